#include "base/games/MjHuPai_DaZhong.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/games/MjRulesTestUtil.h"

namespace {

using orvtest::Tiles, orvtest::Describe, orvtest::GroupsHold, orvtest::RandomMjHands, orvtest::kE, orvtest::kS,
    orvtest::kW, orvtest::kN, orvtest::kZ, orvtest::kB, orvtest::kF, orvtest::MjHuBrute, orvtest::kFromDiscard,
    orvtest::kFromDraw;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDaZhongRounds = 20000;
#else
constexpr int kDaZhongRounds = 100000;
#endif


const Tiles kOrphans13({1, 9, 11, 19, 21, 29, kE, kS, kW, kN, kZ, kB, kF});

}  // namespace

TEST(MjHuPaiDaZhong, HandsOnATable) {
  const struct {
    const char* what;
    Tiles hand;
    int tile;
    int source;
    DWORD flags;
    int groups;  // g_sHuGroup.Count on a win, -1 when not checked
  } cases[] = {
      {"thirteen orphans, drawn", kOrphans13.Plus(kF), kF, kFromDraw, 0x42, 0},
      {"thirteen orphans on a discard", kOrphans13, 1, kFromDiscard, 0x41, 0},
      {"two pairs among the orphans", Tiles({1, 1, 9, 9, 11, 19, 21, 29, kE, kS, kW, kN, kZ, kB}), 9, kFromDraw, 0, -1},
      {"an orphan held three times", Tiles({1, 1, 1, 9, 11, 19, 21, 29, kE, kS, kW, kN, kZ}), kB, kFromDiscard, 0, -1},
      {"a simple among the orphans", kOrphans13.Plus(5), 5, kFromDraw, 0, -1},
      {"seven pairs, one type four times", Tiles({1, 1, 1, 1, 3, 3, 5, 5, 7, 7, kE, kE, kZ}), kZ, kFromDiscard, 0x21, 7},
      {"seven pairs that are also a standard hand", Tiles({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}), 7, kFromDraw, 0x22, 7},
      {"six pairs and a triplet", Tiles({1, 1, 1, 3, 3, 5, 5, 7, 7, kE, kE, kZ, kZ, 9}), 9, kFromDraw, 0, -1},
      {"a standard hand, drawn", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 22, kFromDraw, 0x2, 5},
      {"a standard hand on a discard", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22}), 22, kFromDiscard, 0x1, 5},
      {"a standard hand beside melds", Tiles({1, 1, 2, 2, 3, 3, kE, kE, kF, kF}), kF, kFromDiscard, 0x1, 4},
      {"thirteen tiles drawn never win", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22}), 22, kFromDraw, 0, -1},
      {"an invalid tile type", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 0, kFromDraw, 0, -1},
      {"type 38", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 38, kFromDraw, 0, -1},
      {"no win", Tiles({1, 2, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 23, kFromDiscard, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Tiles before = c.hand;
    ClearHuGroup();
    PushHuGroup(9, 9, 9);  // what an earlier test left
    const DWORD flags = IsCanHuPai_DaZhong(c.hand.c, static_cast<BYTE>(c.tile), c.source);
    EXPECT_EQ(c.flags, flags);
    EXPECT_EQ(0, memcmp(before.c, c.hand.c, sizeof(before.c)));
    if (c.groups > 0) {
      EXPECT_EQ(c.groups, g_sHuGroup.Count);
      const Tiles all = c.source == kFromDiscard ? c.hand.Plus(c.tile) : c.hand;
      EXPECT_TRUE(GroupsHold(all.c, 0));
    } else if (c.groups == 0) {
      EXPECT_EQ(1, g_sHuGroup.Count);  // thirteen orphans leave the groups alone
    }
  }
  EXPECT_EQ(0u, IsCanHuPai_DaZhong(nullptr, 1, kFromDraw));
}

TEST(MjHuPaiDaZhong, SevenPairsRecordsEachPair) {
  const Tiles hand({1, 1, 1, 1, 3, 3, 5, 5, 7, 7, kE, kE, kZ});
  ASSERT_EQ(0x21u, IsCanHuPai_DaZhong(hand.c, kZ, kFromDiscard));
  const BYTE expected[7][4] = {{1, 1, 0, 0}, {1, 1, 0, 0}, {3, 3, 0, 0}, {5, 5, 0, 0},
                               {7, 7, 0, 0}, {kE, kE, 0, 0}, {kZ, kZ, 0, 0}};
  ASSERT_EQ(7, g_sHuGroup.Count);
  EXPECT_EQ(0, memcmp(expected, g_sHuGroup.Group, sizeof(expected)));
}

TEST(MjHuPaiDaZhong, ReadyHands) {
  const struct {
    Tiles hand;
    bool ready;
  } cases[] = {
      {Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22}), true},
      {Tiles({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}), true},
      {kOrphans13, false},  // special hands are not considered
      {Tiles({1, 1, 3, 3, 5, 5, 7, 7, kE, kE, kZ, kZ, 9}), false},
      {Tiles({1, 4, 7, 12, 15, 18, 23, 26, 29, kE, kS, kW, kN}), false},
      // The only wait a fifth copy of a tile the hand holds four times: no
      // joker stands in for it in this game.
      {Tiles({1, 1, 1, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19}), false},
      {Tiles({kE, kE, kE, kE, 1, 2, 3, 4, 5, 6, 7, 8, 9}), false},
      {Tiles({kE, kE, kE, kE, 1, 2, 3, 4, 5, 6, 7, 8, 8}), false},
      // Four of a tile held beside a wait that is still to be had.
      {Tiles({1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}), true},
      {Tiles({1, 1, 1, 1, 2, 3, 5, 6, 7, kZ, kZ, kZ, 9}), true},
      {Tiles({1, 1, 1, 1, 2, 3, 11, 12, 13, 14, 15, 16, 17}), true},
      // The wait held three times: its last copy is still in the wall.
      {Tiles({kE, kE, kE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}), true},
  };
  for (const auto& c : cases) {
    ClearHuGroup();
    EXPECT_EQ(c.ready, IsCanTingPai_DaZhong(c.hand.c) != 0) << Describe(c.hand.c);
  }
  EXPECT_FALSE(IsCanTingPai_DaZhong(nullptr));
}

// Random thirteen-tile hands: ready exactly when some tile of which the
// hand holds fewer than four completes a standard hand by the reference.
TEST(MjHuPaiDaZhong, ReadyHandsAgreeWithTheReference) {
  RandomMjHands hands(8102u);
  int ready = 0, fifthOnly = 0;
  for (int i = 0; i < kDaZhongRounds / 20; ++i) {
    BYTE c[MJ_TYPE_COUNT];
    hands.Make(c, 13);
    bool expected = false, fifth = false;
    for (int t = 1; t <= MJ_FA; ++t) {
      if (!IsValidMjContentType(static_cast<BYTE>(t))) continue;
      ++c[t];
      const bool wins = MjHuBrute::Wins(c, 0);
      --c[t];
      if (wins && c[t] < 4) expected = true;
      if (wins && c[t] == 4) fifth = true;
    }
    ASSERT_EQ(expected, IsCanTingPai_DaZhong(c) != 0) << Describe(c);
    ready += expected;
    fifthOnly += fifth && !expected;
  }
  EXPECT_GT(ready, kDaZhongRounds / 200);
  EXPECT_GT(fifthOnly, 0);
}

// Random fourteen-tile hands: a win without a special-hand bit is a
// standard hand by the reference, and every standard hand wins.
TEST(MjHuPaiDaZhong, RandomHandsAgreeWithTheReference) {
  RandomMjHands hands(8101u);
  int wins = 0, special = 0;
  for (int i = 0; i < kDaZhongRounds; ++i) {
    BYTE c[MJ_TYPE_COUNT];
    hands.Make(c, 14);
    // The last tile of some held type is the one in question.
    int tile = 1;
    for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
      if (c[t] > 0) tile = t;
    }
    const bool discard = i % 2 == 0;
    if (discard) --c[tile];
    const DWORD flags = IsCanHuPai_DaZhong(c, static_cast<BYTE>(tile), discard ? kFromDiscard : kFromDraw);
    if (discard) ++c[tile];
    const bool standard = MjHuBrute::Wins(c, 0);
    ASSERT_EQ(discard ? (flags & 0x2) : (flags & 0x1), 0u);
    if (flags != 0 && (flags & (MJ_HU_DALUAN | MJ_HU_7DUI)) == 0) {
      ASSERT_TRUE(standard) << Describe(c);
      ASSERT_TRUE(GroupsHold(c, 0));
    }
    if (standard) {
      ASSERT_NE(0u, flags) << Describe(c);
    }
    wins += flags != 0;
    special += (flags & (MJ_HU_DALUAN | MJ_HU_7DUI)) != 0;
  }
  EXPECT_GT(wins, kDaZhongRounds / 10);
  EXPECT_GT(special, 0);
}
