/*
 * Checks the 徐州 winning test IsCanHuPai_XuZhou and the ready test IsCanTingPai_XuZhou in three
 * ways: against a table of hands with the exact flag word each must return, against a table of
 * ready and unready hands, and against random hands checked with the brute-force reference
 * MjHuBrute. Before each winning test the global g_sHuGroup is cleared. Afterwards the test checks
 * that the groups it holds cover every played tile and joker. For an ordinary win, the first group
 * must be a run with the winning tile in its middle. Every hand passed in must come back
 * unchanged.
 */
#include "base/games/MjHuPai_XuZhou.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/games/MjRulesTestUtil.h"

namespace {

using orvtest::Tiles, orvtest::Describe, orvtest::GroupsHold, orvtest::RandomMjHands, orvtest::kE, orvtest::kS,
    orvtest::kW, orvtest::kN, orvtest::kZ, orvtest::kB, orvtest::kF, orvtest::IsSuitTile, orvtest::MjHuBrute,
    orvtest::kFromDiscard, orvtest::kFromDraw;

#if defined(__SANITIZE_ADDRESS__)
// Fewer random rounds under AddressSanitizer, where each check runs much slower.
constexpr int kXuZhouRounds = 10000;
#else
constexpr int kXuZhouRounds = 60000;
#endif


// One table row: a label, the held counts, the jokers held outside those counts, the joker type,
// the winning tile, where that tile came from, and the whole flag word expected, 0 meaning no win.
struct XuZhouRow {
  const char* what;
  Tiles hand;
  int jokers;
  BYTE jokerType;
  BYTE tile;
  int source;
  DWORD flags;
};

// Fourteen different tiles in knitted suits: dots 1-4-7, bamboo 2-5-8,
// characters 3-6-9 (two of them).
const Tiles kKnitted({kE, kS, kW, kN, kZ, kF, 1, 4, 7, 12, 15, 18, 23, 26});
// 123 111条 212223 7万7万 and a 4饼 and 6饼 waiting on the 5饼 between.
const Tiles kWaitsOn5({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 4, 6});
// Six pairs: one more pair, of tiles or jokers, makes the seven.
const Tiles kSixPairs({1, 1, 3, 3, 11, 11, 19, 19, 22, 22, kE, kE});

}  // namespace

TEST(MjHuPaiXuZhou, HandsOnATable) {
  // Rows are grouped by the rule they exercise; each expected word is compared whole, so a missing
  // or extra bit fails the row.
  const XuZhouRow rows[] = {
      // Four jokers.
      {"a joker from a discard", kWaitsOn5, 0, kZ, kZ, kFromDiscard, 0},
      {"three jokers and the fourth drawn", Tiles({1, 2, 3, 5, 9, kE, kS, kW, kN, 11}), 3, kZ, kZ, kFromDraw, 0xE},
      {"four jokers and a drawn tile", Tiles({1, 2, 3, 5, 9, kE, kS, kW, kN, 11}), 4, kZ, 11, kFromDraw, 0xE},
      {"four jokers and a discard", Tiles({1, 2, 3, 5, 9, kE, kS, kW, kN}), 4, kZ, 11, kFromDiscard, 0x9},
      {"a fifth joker cannot be", Tiles({1, 2, 3, 5, 9, kE, kS, kW, kN}), 4, kZ, kZ, kFromDraw, 0},
      // 打乱.
      {"打乱 drawn", kKnitted, 0, 9, kE, kFromDraw, 0x42},
      {"打乱 on a discard", kKnitted, 0, 9, 23, kFromDiscard, 0},  // the discard makes fifteen
      {"打乱 on a discard of the last kind", Tiles({kE, kS, kW, kN, kZ, kF, 1, 4, 7, 12, 15, 18, 23}), 0, 9, 26, kFromDiscard,
       0x41},
      {"打乱 with a joker", Tiles({kE, kS, kW, kN, kZ, kF, 1, 4, 7, 12, 15, 18, 23}), 1, 9, 23, kFromDraw, 0x42},
      {"打乱 needs different classes per suit", Tiles({kE, kS, kW, kN, kZ, kF, 1, 4, 7, 11, 14, 17, 23, 26}), 0, 9,
       kE, kFromDraw, 0},
      {"打乱 needs one class in a suit", Tiles({kE, kS, kW, kN, kZ, kF, 1, 5, 7, 12, 15, 18, 23, 26}), 0, 9, kE, kFromDraw, 0},
      // The middle-tile rule.
      {"the middle of a run, drawn", kWaitsOn5.Plus(5), 0, kZ, 5, kFromDraw, 0x2},
      {"the middle of a run, on a discard", kWaitsOn5, 0, kZ, 5, kFromDiscard, 0x1},
      {"a win on 三饼 is refused", Tiles({1, 2, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 0, kZ, 3, kFromDiscard, 0},
      {"a win on 九条 is refused", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 17, 18}), 0, kZ, 19, kFromDiscard, 0},
      {"a win on an honour is refused", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, kE}), 0, kZ, kE, kFromDiscard, 0},
      {"a middle value that only ends a run", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 0, kZ, 4, kFromDraw, 0},
      {"a missing neighbour taken by a joker", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 4}), 1, kZ, 5, kFromDiscard, 0x1},
      {"a missing neighbour and no joker", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 4, 4}), 0, kZ, 5, kFromDiscard, 0},
      // 跑配.
      {"a drawn tile between two jokers", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 5}), 2, kZ, 5, kFromDraw, 0x6},
      {"the same on a discard", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27}), 2, kZ, 5, kFromDiscard, 0x1},
      {"the same from another source", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 5}), 2, kZ, 5, 3, 0x2},
      {"a drawn joker with two more", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27}), 2, kZ, kZ, kFromDraw, 0x6},
      // A drawn joker as the middle.
      {"a drawn joker between two tiles", kWaitsOn5, 0, kZ, kZ, kFromDraw, 0x2},
      {"a drawn joker beside a tile and a joker", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 4}), 1, kZ, kZ, kFromDraw,
       0x2},
      {"a drawn joker that fits no middle", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, kE, kS}), 0, kZ, kZ, kFromDraw, 0},
      // Seven pairs.
      {"seven pairs drawn", kSixPairs.Plus(5).Plus(5), 0, kZ, 5, kFromDraw, 0x22},
      {"seven pairs on a discard", kSixPairs.Plus(5), 0, kZ, 5, kFromDiscard, 0x21},
      {"seven pairs with a joker", kSixPairs.Plus(5), 1, kZ, 5, kFromDraw, 0x26},
      {"seven pairs with a joker, on a discard", kSixPairs, 1, kZ, 5, kFromDiscard, 0x25},
      {"seven pairs completed by the drawn joker", kSixPairs.Plus(7), 0, kZ, kZ, kFromDraw, 0x22},
      {"seven pairs with two jokers, one drawn", kSixPairs, 1, kZ, kZ, kFromDraw, 0x26},
      {"a type held four times is two pairs", Tiles({1, 1, 1, 1, 3, 3, 11, 11, 19, 19, 22, 22, 5, 5}), 0, kZ, 5, kFromDraw,
       0x22},
      {"seven pairs on a tile that is no middle", kSixPairs.Plus(3).Plus(3), 0, kZ, 3, kFromDraw, 0},
      {"with a meld exposed, jokers make no seven pairs", Tiles({1, 1, 3, 3, 11, 11, 5, 5}), 3, kZ, 5, kFromDraw, 0},
      // 白板 plays as the joker type's face.
      {"a discarded 白板 as a 五饼", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 4, 6}), 0, 5, kB, kFromDiscard, 0x1},
      {"a discarded 白板 as a 三饼 is no middle", Tiles({1, 2, 11, 11, 11, 21, 22, 23, 27, 27, 4, 5, 6}), 0, 3, kB, kFromDiscard,
       0},
      // Arguments out of range.
      {"null", Tiles(), 0, kZ, 5, kFromDraw, 0},
      {"five jokers", kWaitsOn5, 5, kZ, 5, kFromDiscard, 0},
      {"a negative joker count", kWaitsOn5, -1, kZ, 5, kFromDiscard, 0},
      {"an invalid joker type", kWaitsOn5, 0, 0, 5, kFromDiscard, 0},
      {"an invalid tile type", kWaitsOn5, 0, kZ, 38, kFromDiscard, 0},
  };
  for (const XuZhouRow& r : rows) {
    SCOPED_TRACE(r.what);
    const Tiles hand = r.hand;
    // An empty hand is passed as a null pointer, which the "null" row expects to give 0.
    const BYTE* counts = r.hand.Total() == 0 ? nullptr : r.hand.c;
    ClearHuGroup();
    // A stray group is planted first, so passing rows show the function resets g_sHuGroup itself:
    // 打乱 must leave Count 0, and other wins would fail GroupsHold on the extra three 东风.
    PushHuGroup(31, 31, 31);
    const DWORD flags = IsCanHuPai_XuZhou(counts, r.jokers, r.jokerType, r.tile, r.source);
    EXPECT_EQ(r.flags, flags) << std::hex << flags;
    // The copy taken above proves the function left the counts as it found them.
    EXPECT_EQ(0, memcmp(hand.c, r.hand.c, sizeof(hand.c)));
    // No groups are checked for a failed hand or a four-joker win.
    if (flags == 0 || (flags & MJ_HU_4PEI) != 0) continue;
    const bool jokerTile = r.tile == r.jokerType;
    // A winning tile of the joker type counts as one more joker, e.g. three held jokers and a
    // drawn 红中 give four.
    const int jokers = r.jokers + jokerTile;
    if ((flags & MJ_HU_DALUAN) != 0) {
      EXPECT_EQ(0, g_sHuGroup.Count);
      continue;
    }
    // The groups hold every tile and joker.
    Tiles played = r.hand;
    // A discard is outside the counts, so it is added back; a 白板 counts as the joker type's face,
    // e.g. joker type 5 adds the 白板 to c[5].
    if (r.source == kFromDiscard) ++played.c[r.tile == kB ? r.jokerType : r.tile];
    EXPECT_TRUE(GroupsHold(played.c, jokers));
    if ((flags & MJ_HU_7DUI) != 0) {
      EXPECT_EQ(7, g_sHuGroup.Count);
    } else {
      // The first group is the run with the winning tile in its middle.
      const BYTE* g = g_sHuGroup.Group[0];
      const BYTE middle = r.tile == kB ? r.jokerType : r.tile;
      // For kWaitsOn5 on a discarded 5 the middle byte must be 5; for a drawn joker it must be
      // MJ_HU_JOKER.
      EXPECT_EQ(jokerTile ? MJ_HU_JOKER : middle, g[1]);
    }
  }
}

TEST(MjHuPaiXuZhou, ReadyHands) {
  const struct {
    const char* what;
    Tiles hand;
    int jokers;
    bool ready;
  } cases[] = {
      {"two neighbours around a middle", kWaitsOn5, 0, true},
      {"ready, but only on an end", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 2, 3}), 0, false},
      {"ready only on 三饼", Tiles({1, 2, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22}), 0, false},
      {"one neighbour and a joker", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, 4}), 1, true},
      {"two jokers", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27}), 2, true},
      {"a pair wait is not a middle", Tiles({1, 2, 3, 11, 11, 11, 21, 22, 23, 27, 27, kE, kE}), 0, false},
      {"not ready", Tiles({1, 4, 7, 12, 15, 18, 23, 26, 29, kE, kS, kW, kN}), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Tiles hand = c.hand;
    // Any nonzero result counts as ready; the counts must again come back unchanged.
    EXPECT_EQ(c.ready, IsCanTingPai_XuZhou(c.hand.c, c.jokers) != 0);
    EXPECT_EQ(0, memcmp(hand.c, c.hand.c, sizeof(hand.c)));
  }
  // A null hand and a negative joker count are both refused.
  EXPECT_FALSE(IsCanTingPai_XuZhou(nullptr, 0));
  EXPECT_FALSE(IsCanTingPai_XuZhou(kWaitsOn5.c, -1));
}

namespace {

// Whether the tile (a joker when jokerTile) can sit in the middle of a run,
// its neighbours held tiles or jokers, with the rest a standard hand: by
// trying every choice against the reference.
bool MiddleOfARun(BYTE* c, int jokers, int tile, bool jokerTile) {
  // jokers includes the drawn joker when jokerTile is set.
  int restJokers = jokers;
  if (jokerTile) {
    --restJokers;  // the drawn joker is the middle
  } else {
    // A held tile can be a middle only as a suit value 4 to 8 that is held, e.g. a 三饼 or any
    // honour returns false at once.
    if (!IsSuitTile(tile) || tile % 10 < 4 || tile % 10 > 8 || c[tile] == 0) return false;
    --c[tile];
  }
  bool won = false;
  // With a drawn joker every suit and middle value 4 to 8 is tried; with a held tile, only its own
  // place.
  for (int s = 0; s < 3 && !won; ++s) {
    for (int m = 4; m <= 8 && !won; ++m) {
      const int mid = 10 * s + m;
      if (!jokerTile && mid != tile) continue;
      // Each mask picks which neighbours are held tiles; the rest are jokers, e.g. mask 1 holds
      // the low neighbour and spends one joker on the high one.
      for (int mask = 0; mask < 4 && !won; ++mask) {  // bit 0: low neighbour held, bit 1: high
        const int lo = mid - 1, hi = mid + 1;
        const bool loHeld = mask & 1, hiHeld = mask & 2;
        const int need = !loHeld + !hiHeld;
        if (need > restJokers || (loHeld && c[lo] == 0) || (hiHeld && c[hi] == 0)) continue;
        if (loHeld) --c[lo];
        if (hiHeld) --c[hi];
        // The rest of the hand, without the run, must make a standard hand with the jokers still
        // left.
        won = MjHuBrute::Wins(c, restJokers - need);
        if (loHeld) ++c[lo];
        if (hiHeld) ++c[hi];
      }
    }
  }
  // The tile is put back so the caller's counts end as they began.
  if (!jokerTile) ++c[tile];
  return won;
}

}  // namespace

// Random hands: a win that is none of the special hands has the winning
// tile in the middle of a run of a standard hand, and every such hand wins.
TEST(MjHuPaiXuZhou, RandomHandsAgreeWithTheReference) {
  // A fixed seed keeps every run of the test the same.
  RandomMjHands hands(1001u);
  int wins = 0, middles = 0;
  for (int i = 0; i < kXuZhouRounds; ++i) {
    const int jokers = hands.Pick(4);
    // One round in six the winning tile is a drawn joker; a joker is never a discard.
    const bool jokerTile = hands.Pick(6) == 0;
    const bool discard = !jokerTile && hands.Pick(2) == 0;
    // Hands of 14, 11, 8 or 5 items, less the jokers; e.g. Pick(4) of 1 with two held jokers and a
    // drawn one leaves 14 - 3 - 2 - 1 = 8 tiles.
    const int tiles = (14 - 3 * hands.Pick(4)) - jokers - jokerTile;
    BYTE c[MJ_TYPE_COUNT];
    hands.Make(c, tiles, 1 + hands.Pick(3));
    // Joker type 红中: its tiles are jokers, and no 白板 in this hand.
    c[kZ] = c[kB] = 0;
    int tile = kZ;
    if (!jokerTile) {
      // A held tile, a middle value when there is one.
      tile = 0;
      for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
        if (c[t] > 0 && (tile == 0 || (IsSuitTile(t) && t % 10 >= 4 && t % 10 <= 8 && hands.Pick(2) == 0))) tile = t;
      }
      if (tile == 0) continue;
    }
    // A discard is removed for the call, since the function takes it as outside the hand, then put
    // back so the reference sees the whole hand.
    if (discard) --c[tile];
    ClearHuGroup();
    const DWORD flags = IsCanHuPai_XuZhou(c, jokers, kZ, static_cast<BYTE>(tile), discard ? kFromDiscard : kFromDraw);
    if (discard) ++c[tile];
    const int allJokers = jokers + jokerTile;
    const bool middle = MiddleOfARun(c, allJokers, tile, jokerTile);
    middles += middle;
    // The four-joker flag must appear exactly when four jokers are in play.
    ASSERT_EQ((flags & MJ_HU_4PEI) != 0, allJokers == 4);
    if ((flags & MJ_HU_7DUI) != 0) {
      ASSERT_EQ(14, GetMjTotalNum(c) + allJokers);
    }
    // Any win outside the special hands must be a middle of a run per the reference, a standard
    // win, and have groups covering the hand.
    if (flags != 0 && (flags & (MJ_HU_4PEI | MJ_HU_7DUI | MJ_HU_DALUAN)) == 0) {
      ASSERT_TRUE(middle) << Describe(c, allJokers) << " on " << tile;
      ASSERT_TRUE(MjHuBrute::Wins(c, allJokers));
      ASSERT_TRUE(GroupsHold(c, allJokers));
    }
    // Conversely, every hand the reference finds a middle win for must be accepted.
    if (middle) {
      ASSERT_NE(0u, flags) << Describe(c, allJokers) << " on " << tile;
    }
    wins += flags != 0;
  }
  // Both counts must pass one round in twenty, e.g. over 3000 of 60000, so the random hands really
  // reach wins and middles.
  EXPECT_GT(wins, kXuZhouRounds / 20);
  EXPECT_GT(middles, kXuZhouRounds / 20);
}
