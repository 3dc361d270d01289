#include "base/games/MjHuPai.h"

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvGameType.h"
#include "tests/games/GameTestCommon.h"
#include "tests/games/MjRulesTestUtil.h"
#include "tests/support/MjHuBrute.h"

namespace {

using gametest::kSanitized;
using orvtest::Tiles, orvtest::Describe, orvtest::IsSuitTile, orvtest::MjHuBrute;
using orvtest::kE, orvtest::kS, orvtest::kW, orvtest::kN, orvtest::kZ, orvtest::kB, orvtest::kF;

constexpr BYTE kJoker = MJ_HU_JOKER;

// Whether a group's bytes are one of the recorded forms, and whether it is
// the eye.
bool LegalGroup(const BYTE* g, bool& eye) {
  if (g[3] != 0) return false;
  auto real = [](BYTE b) { return b != kJoker && b != 0; };
  for (int k = 0; k < 3; ++k) {
    if (real(g[k]) && !IsValidMjContentType(g[k])) return false;
  }
  eye = g[2] == 0;
  if (eye) {
    if (g[0] == 0 || g[1] == 0) return false;
    return g[0] == kJoker ? g[1] == kJoker : (g[1] == kJoker || g[1] == g[0]);
  }
  if (g[0] == 0 || g[1] == 0) return false;
  // A triplet: every tile the same type.
  int first = 0;
  bool same = true;
  for (int k = 0; k < 3; ++k) {
    if (real(g[k])) {
      if (first == 0) first = g[k];
      same = same && g[k] == first;
    }
  }
  if (same) return true;
  // A run a, a+1, a+2 inside one suit, place k holding a+k or a joker.
  int a = -1;
  for (int k = 0; k < 3; ++k) {
    if (real(g[k])) {
      if (a < 0) a = g[k] - k;
      if (g[k] != a + k) return false;
    }
  }
  return IsSuitTile(a) && IsSuitTile(a + 2) && a / 10 == (a + 2) / 10;
}

// Groups [from, Count) of g_sHuGroup hold exactly the tiles and jokers
// given, in legal forms, with one eye; places past Count are empty.
::testing::AssertionResult GroupsAccountFor(const BYTE* counts, int jokers, int from = 0) {
  const SHuGroupMjType& hu = g_sHuGroup;
  int left[MJ_TYPE_COUNT];
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) left[t] = counts[t];
  int jokersLeft = jokers, eyes = 0;
  if (hu.Count < from || hu.Count > MJ_HU_GROUP_MAX) return ::testing::AssertionFailure() << "count " << int(hu.Count);
  for (int i = from; i < hu.Count; ++i) {
    const BYTE* g = hu.Group[i];
    bool eye = false;
    if (!LegalGroup(g, eye)) {
      return ::testing::AssertionFailure() << "group " << i << " {" << int(g[0]) << "," << int(g[1]) << ","
                                           << int(g[2]) << "} for " << Describe(counts, jokers);
    }
    eyes += eye;
    for (int k = 0; k < 3; ++k) {
      if (g[k] == kJoker) --jokersLeft;
      else if (g[k] != 0) --left[g[k]];
    }
  }
  for (int i = hu.Count; i < MJ_HU_GROUP_MAX; ++i) {
    for (int k = 0; k < 4; ++k) {
      if (hu.Group[i][k] != 0) return ::testing::AssertionFailure() << "stale bytes in group " << i;
    }
  }
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) {
    if (left[t] != 0) return ::testing::AssertionFailure() << "type " << t << " off by " << left[t] << " for " << Describe(counts, jokers);
  }
  if (jokersLeft != 0) return ::testing::AssertionFailure() << "jokers off by " << jokersLeft << " for " << Describe(counts, jokers);
  if (eyes != 1) return ::testing::AssertionFailure() << eyes << " eyes for " << Describe(counts, jokers);
  return ::testing::AssertionSuccess();
}

// The search on a fresh g_sHuGroup, checked against the reference and, on a
// win, for its groups.
::testing::AssertionResult AgreesWithReference(const BYTE* counts, int jokers) {
  ClearHuGroup();
  const bool expected = MjHuBrute::Wins(counts, jokers);
  const bool got = IsCanHuPai(counts, jokers, 0) != 0;
  if (got != expected) return ::testing::AssertionFailure() << "got " << got << " for " << Describe(counts, jokers);
  if (got) return GroupsAccountFor(counts, jokers);
  return ::testing::AssertionSuccess();
}

// Whether a tile still to be had completes the hand, by the reference.
// Ready: one more tile of any kind wins. The joker tile is one of the kinds
// and stands for any other, so this is a win with one joker more.
bool ReferenceTing(const BYTE* counts, int jokers) { return MjHuBrute::Wins(counts, jokers + 1); }

}  // namespace

TEST(MjHuPai, TotalsCheck) {
  const int valid[5][6] = {{2, 5, 8, 11, 14, 17}, {1, 4, 7, 10, 13, 16}, {0, 3, 6, 9, 12, 15},
                           {2, 5, 8, 11, 14, 99}, {1, 4, 7, 10, 13, 99}};
  for (int jokers = 0; jokers <= 4; ++jokers) {
    for (int total = -3; total <= 20; ++total) {
      bool expected = false;
      for (int v : valid[jokers]) expected = expected || v == total;
      EXPECT_EQ(expected, IsHuPaiNumValid(jokers + 1, total) != 0) << jokers << " jokers, " << total << " tiles";
    }
  }
  EXPECT_FALSE(IsHuPaiNumValid(0, 2));
  EXPECT_FALSE(IsHuPaiNumValid(6, 11));
  EXPECT_EQ(0, GetMjTotalNum(Tiles().c));
  EXPECT_EQ(5, GetMjTotalNum(Tiles({1, 1, 29, 37, 49}).c));
}

TEST(MjHuPai, LonelyTiles) {
  const struct {
    Tiles hand;
    bool lonely;
  } cases[] = {
      {Tiles(), false},
      {Tiles({kE}), true},                   // an honour once
      {Tiles({kE, kE, 49, 49}), false},
      {Tiles({49}), true},                  // the joker tile's type is an honour here
      {Tiles({5}), true},                   // a lone suit tile
      {Tiles({5, 5}), false},
      {Tiles({5, 6}), true},                // a block of two, one held once
      {Tiles({5, 5, 6, 6}), false},
      {Tiles({5, 6, 7}), false},            // a block of three is accepted
      {Tiles({5, 7}), true},                // a gap is two blocks
      {Tiles({9, 9, 11}), true},            // 9饼 and 1条 are not neighbours
      {Tiles({29, 29, 31, 31}), false},     // nor are 9万 and 东风
      {Tiles({28, 29}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lonely, IsHaveLonelyMj(c.hand.c) != 0) << Describe(c.hand.c, 0);
}

TEST(MjHuPai, GroupStackIsBounded) {
  ClearHuGroup();
  for (int i = 0; i < MJ_HU_GROUP_MAX; ++i) EXPECT_TRUE(PushHuGroup(1, 2, 3));
  EXPECT_FALSE(PushHuGroup(4, 5, 6));
  EXPECT_EQ(MJ_HU_GROUP_MAX, g_sHuGroup.Count);
  PopHuGroup();
  EXPECT_EQ(MJ_HU_GROUP_MAX - 1, g_sHuGroup.Count);
  EXPECT_EQ(0, g_sHuGroup.Group[MJ_HU_GROUP_MAX - 1][0]);
  ClearHuGroup();
  PopHuGroup();
  EXPECT_EQ(0, g_sHuGroup.Count);
  g_sHuGroup.Count = -3;  // a record read from elsewhere
  EXPECT_FALSE(PushHuGroup(1, 1, 1));
  PopHuGroup();
  EXPECT_EQ(-3, g_sHuGroup.Count);

  SHuGroupMjType copy;
  ClearHuGroup();
  PushHuGroup(7, 8, 9);
  copy = g_sHuGroup;
  EXPECT_EQ(0, memcmp(&copy, &g_sHuGroup, sizeof(copy)));
  copy.Clear();
  EXPECT_EQ(0, copy.Count);
  EXPECT_EQ(0, copy.Group[0][0]);
}

TEST(MjHuPai, HandsOnATable) {
  const struct {
    const char* what;
    Tiles hand;
    int jokers;
    bool wins;
  } cases[] = {
      {"honour triplets and a dots triplet", Tiles({kE, kE, kE, kS, kS, kS, kW, kW, kW, kN, kN, 1, 1, 1}), 0, true},
      {"honours never run", Tiles({kE, kE, kE, kE, kS, kS, kS, kS, kW, kW, kW, kW, kN, kN}), 0, false},
      {"a lone 红中", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, kZ}), 0, false},
      {"a lone 红中 with a joker", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, kZ}), 1, true},
      {"fourteen tiles and a joker", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 1, false},
      {"two jokers alone", Tiles(), 2, true},
      {"one tile and four jokers", Tiles({17}), 4, true},
      {"a pair and three jokers", Tiles({23, 23}), 3, true},
      {"jokers on both sides of runs", Tiles({1, 3, 4, 4, 5, 7, 7, 8, 9}), 2, true},
      {"one tile and two jokers", Tiles({5}), 2, false},
      {"one tile and one joker", Tiles({5}), 1, true},
      {"3n tiles with jokers", Tiles({1, 2, 3, 5}), 2, false},
      {"3n + 1 tiles with jokers", Tiles({1, 2, 3, 5, 5}), 2, false},
      {"no tiles and one joker", Tiles(), 1, false},
      {"no tiles and four jokers", Tiles(), 4, false},
      {"no tiles and no jokers", Tiles(), 0, false},
      {"honours only with jokers", Tiles({kE, kE, kS, kS, kW}), 3, true},
      {"honours only, one short", Tiles({kE, kS, kW, kN, kZ}), 3, false},
      {"an honour beside a joker-completed run", Tiles({8, 9, kE, kE}), 1, true},
      {"no run from 9万 into 东风", Tiles({28, 29, kE, kN, kN}), 0, false},
      {"no run from 9万 into 东风 with a joker", Tiles({29, kE, kN, kN}), 1, false},
      {"no run over the gap between suits", Tiles({9, 11, 12, 5, 5}), 0, false},
      {"a seventeen-tile hand in one suit", Tiles({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6}), 0, true},
      {"a seventeen-tile hand in one suit that fails",
       Tiles({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 9}), 0, false},
      {"seventeen tiles and a joker is too many", Tiles({1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6}), 3,
       false},
      {"four of a kind and a joker", Tiles({kE, kE, kE, kE}), 1, true},
      {"a joker below the lowest tile of a run", Tiles({5, 5, 8, 9}), 1, true},
      {"a joker in the middle of a run", Tiles({21, 23, 26, 26}), 1, true},
      {"flowers make triplets", Tiles({41, 41, 41, 42, 42}), 0, true},
      {"flowers never run", Tiles({41, 42, 43, 44, 44}), 0, false},
      {"nine gates", Tiles({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 5}), 0, true},
      {"more than four of a type", Tiles({3, 3, 3, 3, 3, 4, 5, 6, 6, 6, 6}), 0, true},
      {"more than four of a type with jokers", Tiles({3, 3, 3, 3, 3, 3, 3, 5, 6, 6}), 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearHuGroup();
    EXPECT_EQ(c.wins, IsCanHuPai(c.hand.c, c.jokers, 0) != 0);
    EXPECT_EQ(c.wins, MjHuBrute::Wins(c.hand.c, c.jokers));
    if (c.wins) {
      EXPECT_TRUE(GroupsAccountFor(c.hand.c, c.jokers));
    } else {
      EXPECT_EQ(0, g_sHuGroup.Count);
    }
  }
}

TEST(MjHuPai, RecordedGroups) {
  auto groups = [] {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < g_sHuGroup.Count; ++i) {
      const BYTE* g = g_sHuGroup.Group[i];
      out.push_back({g[0], g[1], g[2], g[3]});
    }
    return out;
  };
  using G = std::vector<std::vector<int>>;
  ClearHuGroup();
  ASSERT_TRUE(IsCanHuPai(Tiles().c, 2, 0));
  EXPECT_EQ((G{{kJoker, kJoker, 0, 0}}), groups());
  ClearHuGroup();
  ASSERT_TRUE(IsCanHuPai(Tiles({17}).c, 4, 0));
  EXPECT_EQ((G{{17, kJoker, 0, 0}, {kJoker, kJoker, kJoker, 0}}), groups());
  ClearHuGroup();
  ASSERT_TRUE(IsCanHuPai(Tiles({5, 5, 8, 9}).c, 1, 0));
  EXPECT_EQ((G{{5, 5, 0, 0}, {kJoker, 8, 9, 0}}), groups());
  ClearHuGroup();
  ASSERT_TRUE(IsCanHuPai(Tiles({1, 3, 4, 4, 5, 7, 7, 8, 9}).c, 2, 0));
  EXPECT_EQ((G{{1, kJoker, 3, 0}, {4, 4, 0, 0}, {5, kJoker, 7, 0}, {7, 8, 9, 0}}), groups());
  // Without jokers the lowest tile tries a triplet, then the eye, then a run.
  ClearHuGroup();
  ASSERT_TRUE(IsCanHuPai(Tiles({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 5}).c, 0, 0));
  EXPECT_EQ((G{{1, 1, 1, 0}, {2, 3, 4, 0}, {5, 5, 0, 0}, {6, 7, 8, 0}, {9, 9, 9, 0}}), groups());
  ClearHuGroup();
  ASSERT_TRUE(IsCanHuPai(Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, kZ}).c, 1, 0));
  EXPECT_EQ((std::vector<int>{kZ, kJoker, 0, 0}), groups().back());

  // Groups the caller pushed first stay; the new ones follow them.
  ClearHuGroup();
  PushHuGroup(kJoker, 15, kJoker);
  ASSERT_TRUE(IsCanHuPai(Tiles({kE, kE, kE, 2, 2}).c, 0, 1));
  EXPECT_EQ((G{{kJoker, 15, kJoker, 0}, {2, 2, 0, 0}, {kE, kE, kE, 0}}), groups());
  // A failed test leaves what was there.
  EXPECT_FALSE(IsCanHuPai(Tiles({kE, kS, 2, 2, 9}).c, 0, 1));
  EXPECT_EQ(3, g_sHuGroup.Count);
}

// Honours take their triplets first, then what is left with jokers; the
// eye goes to the first type left with one or two. Flowers and the joker
// tile are walked the same way.
TEST(MjHuPai, RecordedHonourGroups) {
  using G = std::vector<std::vector<int>>;
  struct Case {
    Tiles hand;
    int jokers;
    G groups;
  };
  constexpr BYTE H = MJ_HUA_CHUN, C = MJ_CAISHEN;
  const Case cases[] = {
    {Tiles({kE, kE, kE, kE, kS, kS, 1, 2, 3}), 2, G{{1, 2, 3, 0}, {kE, kE, kE, 0}, {kE, kJoker, 0, 0}, {kS, kS, kJoker, 0}}},
    {Tiles({kB, kB, kB, kF, kF}), 0, G{{kB, kB, kB, 0}, {kF, kF, 0, 0}}},
    {Tiles({kZ, kZ, kZ, kB, kF, kF, kF, kF}), 3, G{{kZ, kZ, kZ, 0}, {kB, kJoker, 0, 0}, {kF, kF, kF, 0}, {kF, kJoker, kJoker, 0}}},
    {Tiles({H, H, H, 1, 1}), 0, G{{1, 1, 0, 0}, {H, H, H, 0}}},
    {Tiles({H, H, H, kE, kE, kE, kE, C, C, 1, 1}), 3,
     G{{1, 1, 0, 0}, {kE, kE, kE, 0}, {kE, kJoker, kJoker, 0}, {H, H, H, 0}, {C, C, kJoker, 0}}},
  };
  for (const Case& c : cases) {
    ClearHuGroup();
    ASSERT_TRUE(IsCanHuPai(c.hand.c, c.jokers, 0)) << Describe(c.hand.c, c.jokers);
    G got;
    for (int i = 0; i < g_sHuGroup.Count; ++i) {
      const BYTE* g = g_sHuGroup.Group[i];
      got.push_back({g[0], g[1], g[2], g[3]});
    }
    EXPECT_EQ(c.groups, got) << Describe(c.hand.c, c.jokers);
  }
}

TEST(MjHuPai, DecompositionThatDoesNotFitIsRefused) {
  // Nine groups left by the caller: a five-group hand does not fit.
  const Tiles hand({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22});
  ClearHuGroup();
  for (int i = 0; i < 9; ++i) PushHuGroup(kE, kE, kE);
  SHuGroupMjType before = g_sHuGroup;
  EXPECT_FALSE(IsCanHuPai(hand.c, 0, 0));
  EXPECT_EQ(0, memcmp(&before, &g_sHuGroup, sizeof(before)));
  // Five groups fit beside five.
  ClearHuGroup();
  for (int i = 0; i < 5; ++i) PushHuGroup(kE, kE, kE);
  EXPECT_TRUE(IsCanHuPai(hand.c, 0, 0));
  EXPECT_TRUE(GroupsAccountFor(hand.c, 0, 5));
}

TEST(MjHuPai, BadArguments) {
  const Tiles hand({1, 2, 3, 5, 5});
  ClearHuGroup();
  EXPECT_FALSE(IsCanHuPai(nullptr, 0, 0));
  EXPECT_FALSE(IsCanHuPai(hand.c, -1, 0));
  EXPECT_FALSE(IsCanHuPai(hand.c, 5, 0));
  EXPECT_FALSE(IsCanTingPai(nullptr, 0));
  EXPECT_FALSE(IsCanTingPai(hand.c, -1));
  EXPECT_FALSE(IsCanTingPai(hand.c, 5));
  EXPECT_TRUE(IsCanTingPai(hand.c, 4));
  EXPECT_TRUE(IsCanTingPai(Tiles().c, 4));
  // Tiles of types that name nothing never take part in a win.
  const Tiles ready({1, 2, 3, 5});
  ASSERT_TRUE(IsCanTingPai(ready.c, 0));
  for (int bad : {0, 10, 20, 30, 38, 39, 40}) {
    Tiles c = hand;
    c.c[bad] = 3;
    EXPECT_FALSE(IsCanHuPai(c.c, 0, 0)) << bad;
    c = ready;
    c.c[bad] = 3;
    EXPECT_FALSE(IsCanTingPai(c.c, 0)) << bad;
  }
  EXPECT_EQ(0, g_sHuGroup.Count);
  // The caller's array is left as it was (the search only reads it).
  const Tiles copy = hand;
  IsCanHuPai(hand.c, 0, 0);
  EXPECT_EQ(0, memcmp(copy.c, hand.c, sizeof(copy.c)));
}

TEST(MjHuPai, ReadyHands) {
  const struct {
    const char* what;
    Tiles hand;
    int jokers;
    bool ready;
  } cases[] = {
      {"nine gates waits on every dot", Tiles({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}), 0, true},
      {"a single wait", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, kZ}), 0, true},
      // The fifth copy does not exist, but a drawn joker completes the hand.
      {"a wait on a tile all four of which are held", Tiles({1, 1, 1, 1, kE, kE, kE, kS, kS, kS, kW, kW, kW}), 0, true},
      {"the same with a copy left", Tiles({1, 1, 1, kE, kE, kE, kS, kS, kS, kW, kW, kW, kN}), 0, true},
      {"four held and another wait", Tiles({1, 1, 1, 1, 2, 3, kE, kE, kE, kS, kS, kS, kW}), 0, true},
      {"four of one type alone", Tiles({5, 5, 5, 5}), 0, true},
      {"not ready", Tiles({1, 4, 7, 12, 15, 18, 23, 26, 29, kE, kS, kW, kN}), 0, false},
      {"one joker makes it ready", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, kZ}), 1, true},
      {"a joker turns four of a kind into a live wait", Tiles({1, 1, 1, 1, kE, kE, kE, kS, kS, kS, kW, kW}), 1, true},
      {"wrong total", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, kZ, kZ}), 0, false},
      {"nothing held and one joker", Tiles(), 1, true},
      {"three jokers and a tile", Tiles({kE}), 3, true},
      {"four jokers answer at once", Tiles({1, 5, 9}), 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearHuGroup();
    PushHuGroup(1, 2, 3);
    EXPECT_EQ(c.ready, IsCanTingPai(c.hand.c, c.jokers) != 0);
    if (c.jokers < 4) {
      EXPECT_EQ(c.ready, ReferenceTing(c.hand.c, c.jokers));
    }
    EXPECT_EQ(1, g_sHuGroup.Count);  // left alone
  }
}

// Every count vector of one suit with 0-4 of each value, with 0-4 jokers,
// in each of the three suits, against the reference; and the reference's own
// known counts of winning hands.
TEST(MjHuPai, EveryOneSuitHandMatchesTheReference) {
  // The sanitizer build checks every third vector (it runs some 5 times
  // slower).
  const int stride = kSanitized ? 3 : 1;
  int pow5[10] = {1};
  for (int i = 1; i < 10; ++i) pow5[i] = pow5[i - 1] * 5;
  // Reference counts by suit size without jokers: sets only, sets and eye.
  long long setsOnly[15] = {}, withEye[15] = {};
  long long checked = 0;
  for (int idx = 0; idx < pow5[9]; idx += stride) {
    int d[9], total = 0;
    for (int i = 0; i < 9; ++i) {
      d[i] = idx / pow5[i] % 5;
      total += d[i];
    }
    if (total > 17) continue;
    for (int jokers = 0; jokers <= 4; ++jokers) {
      BYTE c[MJ_TYPE_COUNT] = {};
      for (int i = 0; i < 9; ++i) c[1 + i] = static_cast<BYTE>(d[i]);
      const bool expected = MjHuBrute::Wins(c, jokers);
      if (jokers == 0 && total <= 14) {
        if (total % 3 == 2) withEye[total] += expected;
        if (total % 3 == 0) setsOnly[total] += MjHuBrute::SetsOnly(c, 0);
      }
      for (int suit = 0; suit < 3; ++suit) {
        BYTE s[MJ_TYPE_COUNT] = {};
        for (int i = 0; i < 9; ++i) s[1 + 10 * suit + i] = static_cast<BYTE>(d[i]);
        ClearHuGroup();
        const bool got = IsCanHuPai(s, jokers, 0) != 0;
        ASSERT_EQ(expected, got) << Describe(s, jokers);
        if (got) {
          ASSERT_TRUE(GroupsAccountFor(s, jokers));
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000000 / stride);
  if (stride == 1) {
    EXPECT_EQ(13259, withEye[14]);
    // Hands of 14 over the three suits: the eye in one suit, sets in the
    // other two (without jokers every suit's size says where the eye is).
    long long all = 0;
    for (int a = 2; a <= 14; a += 3) {
      for (int b = 0; a + b <= 14; b += 3) all += 3 * withEye[a] * setsOnly[b] * setsOnly[14 - a - b];
    }
    EXPECT_EQ(5237550, all);
  }
}

namespace {

// A random hand: some tiles drawn from a full set of 136 (plus the flowers
// now and then), or a winning hand built from groups and then perhaps
// changed by one tile.
struct RandomHands {
  std::mt19937 rng;
  int most = 4;  // copies of a type at most
  explicit RandomHands(unsigned seed, int mostCopies = 4) : rng(seed), most(mostCopies) {}

  int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  int RandomType(bool flowers) {
    for (;;) {
      const int t = 1 + Pick(flowers ? 48 : 37);
      if (IsValidMjContentType(static_cast<BYTE>(t))) return t;
    }
  }

  void Make(BYTE* c, int& jokers) {
    memset(c, 0, MJ_TYPE_COUNT);
    jokers = Pick(5);
    const int size = 3 * Pick(6) + 2;  // 2 .. 17 items
    const bool flowers = Pick(8) == 0;
    if (Pick(2) == 0) {
      for (int n = jokers; n < size;) {
        const int t = RandomType(flowers);
        if (c[t] < most) ++c[t], ++n;
      }
    } else {
      // Groups of real tiles, then jokers put in place of some of them.
      int items = 0;
      auto add = [&](int t) {
        if (c[t] < most) ++c[t], ++items;
      };
      const int eye = RandomType(flowers);
      add(eye), add(eye);
      while (items < size) {
        const int t = RandomType(flowers);
        if (IsSuitTile(t) && t % 10 <= 7 && Pick(2) == 0) add(t), add(t + 1), add(t + 2);
        else add(t), add(t), add(t);
      }
      for (int k = 0; k < jokers; ++k) {
        const int t = RandomType(flowers);
        if (c[t] > 0) --c[t];
      }
      int total = GetMjTotalNum(c);
      while (total + jokers > size && total > 0) {
        const int t = RandomType(flowers);
        if (c[t] > 0) --c[t], --total;
      }
      if (Pick(3) == 0) {
        const int t = RandomType(flowers);
        if (c[t] > 0) --c[t];
        const int u = RandomType(flowers);
        if (c[u] < most) ++c[u];
      }
    }
  }
};

}  // namespace

TEST(MjHuPai, RandomHandsOverAllSuitsMatchTheReference) {
  RandomHands hands(20240611u);
  const int rounds = kSanitized ? 300000 : 1000000;
  int wins = 0;
  for (int i = 0; i < rounds; ++i) {
    BYTE c[MJ_TYPE_COUNT];
    int jokers;
    hands.Make(c, jokers);
    ASSERT_TRUE(AgreesWithReference(c, jokers));
    wins += g_sHuGroup.Count > 0;
  }
  // Both answers are well represented.
  EXPECT_GT(wins, rounds / 5);
  EXPECT_LT(wins, rounds * 4 / 5);
}

// However many groups the caller left, the search appends the same ones.
TEST(MjHuPai, GroupsDoNotDependOnWhatTheCallerLeft) {
  RandomHands hands(31337u);
  int compared = 0;
  for (int i = 0; i < 100000; ++i) {
    BYTE c[MJ_TYPE_COUNT];
    int jokers;
    hands.Make(c, jokers);
    ClearHuGroup();
    if (!IsCanHuPai(c, jokers, 0)) continue;
    const SHuGroupMjType alone = g_sHuGroup;
    for (int before = 1; before + alone.Count <= MJ_HU_GROUP_MAX; ++before) {
      ClearHuGroup();
      for (int k = 0; k < before; ++k) PushHuGroup(kJoker, kJoker, kJoker);
      ASSERT_TRUE(IsCanHuPai(c, jokers, 0)) << Describe(c, jokers);
      ASSERT_EQ(before + alone.Count, g_sHuGroup.Count) << Describe(c, jokers);
      ASSERT_EQ(0, memcmp(alone.Group, g_sHuGroup.Group[before], sizeof(alone.Group[0]) * alone.Count))
          << Describe(c, jokers) << " after " << before << " groups";
      ASSERT_TRUE(GroupsAccountFor(c, jokers, before));
      ++compared;
    }
  }
  EXPECT_GT(compared, 100000);
}

// Never in a real game, but the search must stay exact.
TEST(MjHuPai, HandsWithMoreThanFourOfATypeMatchTheReference) {
  RandomHands hands(4242u, 9);
  const int rounds = kSanitized ? 20000 : 100000;
  int large = 0;
  for (int i = 0; i < rounds; ++i) {
    BYTE c[MJ_TYPE_COUNT];
    int jokers;
    hands.Make(c, jokers);
    for (int t = 0; t < MJ_TYPE_COUNT; ++t) large += c[t] > 4;
    ASSERT_TRUE(AgreesWithReference(c, jokers));
    if (jokers < 4) {
      ASSERT_EQ(ReferenceTing(c, jokers), IsCanTingPai(c, jokers) != 0) << Describe(c, jokers);
    }
  }
  EXPECT_GT(large, rounds / 50);
}

TEST(MjHuPai, RandomReadyHandsMatchTheReference) {
  RandomHands hands(777u);
  const int rounds = kSanitized ? 5000 : 50000;
  int ready = 0;
  for (int i = 0; i < rounds; ++i) {
    BYTE c[MJ_TYPE_COUNT];
    int jokers;
    hands.Make(c, jokers);
    if (jokers == 4) jokers = i % 4;
    // One item short of a full hand.
    for (int t = 1; t < MJ_TYPE_COUNT && GetMjTotalNum(c) + jokers > 1 && (GetMjTotalNum(c) + jokers) % 3 != 1; ++t) {
      if (c[t] > 0) --c[t];
    }
    const bool expected = ReferenceTing(c, jokers);
    ASSERT_EQ(expected, IsCanTingPai(c, jokers) != 0) << Describe(c, jokers);
    ready += expected;
  }
  EXPECT_GT(ready, rounds / 10);
}

TEST(MjHuPai, EachThreadKeepsItsOwnGroups) {
  auto work = [](unsigned seed, int* failures) {
    RandomHands hands(seed);
    for (int i = 0; i < 20000; ++i) {
      BYTE c[MJ_TYPE_COUNT];
      int jokers;
      hands.Make(c, jokers);
      ClearHuGroup();
      if (IsCanHuPai(c, jokers, 0)) {
        std::this_thread::yield();
        if (!GroupsAccountFor(c, jokers)) ++*failures;
      }
    }
  };
  int failures[2] = {};
  std::thread a(work, 1u, &failures[0]);
  std::thread b(work, 2u, &failures[1]);
  a.join();
  b.join();
  EXPECT_EQ(0, failures[0]);
  EXPECT_EQ(0, failures[1]);
}
