/*
 * Tests the 温州 win check IsCanHuPai_WenZhou and the ready check IsCanTingPai_WenZhou. A table of
 * hands, melds, joker counts and joker types pins each exact flag word, checks that the hand and
 * meld arrays come back unchanged, and checks that the recorded groups in g_sHuGroup cover every
 * played tile and joker. Random hands are then compared against the brute-force reference
 * MjHuBrute and against the local all-pungs search AllPungs. Two threads at once check that each
 * one keeps its own groups.
 */
#include "base/games/MjHuPai_WenZhou.h"

#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "tests/games/MjRulesTestUtil.h"

namespace {

using orvtest::Tiles, orvtest::Describe, orvtest::GroupsHold, orvtest::RandomMjHands, orvtest::kE, orvtest::kS,
    orvtest::kW, orvtest::kN, orvtest::kB, orvtest::kF, orvtest::MjHuBrute, orvtest::kFromDiscard, orvtest::kFromDraw;

#if defined(__SANITIZE_ADDRESS__)
// Fewer rounds under AddressSanitizer, where each round runs slower; the random test still expects
// more than a tenth of these rounds to win.
constexpr int kWenZhouRounds = 10000;
#else
constexpr int kWenZhouRounds = 60000;
#endif

// Joker types of most rows: 五万 and 六万.
constexpr BYTE P1 = 25, P2 = 26;

// One table case: jokers1 and jokers2 are the jokers held of type1 and type2, melds holds the
// exposed tiles, noMenQing and noDuiDui are passed as the last two arguments, and flags is the
// exact result expected.
struct WenZhouRow {
  const char* what;
  Tiles hand;
  Tiles melds;
  int jokers1, jokers2;
  BYTE type1, type2;
  BYTE tile;
  int source;
  BYTE noMenQing, noDuiDui;
  DWORD flags;
};

const Tiles kDots({1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9});  // 123 123 456 789 99

}  // namespace

TEST(MjHuPaiWenZhou, HandsOnATable) {
  const WenZhouRow rows[] = {
      // The tile in question is a joker.
      {"a joker from a discard", kDots, {}, 0, 0, 9, P2, 9, kFromDiscard, 0, 0, 0},
      {"the second of 春夏秋冬 drawn wins at once", Tiles({1, 2}), {}, 1, 0, 41, 42, 43, kFromDraw, 0, 0, 0xA},
      {"one of 春夏秋冬 and one of 梅兰竹菊 do not", Tiles({1, 2}), {}, 1, 0, 41, 45, 46, kFromDraw, 0, 0, 0},
      {"three of one type and the fourth of the other, drawn", Tiles({1, 5, 9}), {}, 3, 0, P1, P2, P2, kFromDraw, 0, 0, 0xA},
      {"four jokers held, on a discard", Tiles({1, 5, 9}), {}, 3, 1, P1, P2, 17, kFromDiscard, 0, 0, 0x9},
      {"two of each: the search decides, no win", Tiles({1, 5, 9, 13, 17, 22, 28, kE, kS, kN}), {},
       2, 2, P1, P2, kN, kFromDraw, 0, 0, 0},
      {"two of each: the search decides, a win", Tiles({1, 2, 3, 11, 12, 13, 21, 22, 23, kN}), {},
       2, 2, P1, P2, kN, kFromDraw, 0, 0, 0x2},
      // Plain hands and their features.
      {"one suit, no jokers, concealed", kDots, {}, 0, 0, P1, P2, 9, kFromDraw, 0, 0, 0x4502},
      {"the same with 门清 denied", kDots, {}, 0, 0, P1, P2, 9, kFromDraw, 1, 0, 0x4102},
      {"a joker in place of a tile", Tiles({1, 2, 3, 1, 2, 3, 4, 6, 7, 8, 9, 9, 9}), {},
       1, 0, P1, P2, 9, kFromDraw, 0, 0, 0x102},
      {"one suit and honours beside melds", Tiles({1, 2, 3, kE}), Tiles({4, 5, 6, kF, kF, kF, 7, 8, 9}),
       0, 0, P1, P2, kE, kFromDiscard, 0, 0, 0x4201},
      {"two suits", Tiles({1, 2, 3, kE, kE}), Tiles({14, 15, 16}), 0, 0, P1, P2, 3, kFromDraw, 0, 0, 0x4002},
      {"four wind triplets, all pungs", Tiles({kE, kE, kE, kS, kS, kS, kW, kW, kW, kN, kN, kN, 1, 1}), {},
       0, 0, P1, P2, 1, kFromDraw, 0, 0, 0xD602},
      {"four winds counted with the melds", Tiles({kW, kW, kW, kN, kN, kN, 1}), Tiles({kE, kE, kE, kS, kS, kS}),
       0, 0, P1, P2, 1, kFromDiscard, 0, 0, 0xD201},
      {"all pungs with jokers", Tiles({1, 1, 1, 5, 5, 19, 19, 19, kE, kE, kE, kF}), {},
       1, 1, P1, P2, kF, kFromDraw, 0, 0, 0x8002},
      {"all pungs not asked for", Tiles({1, 1, 1, 5, 5, 19, 19, 19, kE, kE, kE, kF}), {},
       1, 1, P1, P2, kF, kFromDraw, 0, 1, 0x2},
      {"four of a type is no pung", Tiles({1, 1, 1, 1, 2, 3, 5, 5, 5, kE, kE, kE, 9, 9}), {},
       0, 0, P1, P2, 9, kFromDraw, 0, 0, 0x4602},
      {"a single wait", Tiles({5, 5}), Tiles({1, 1, 1, 4, 4, 4, 11, 11, 11, 22, 22, 22}),
       0, 0, P1, P2, 5, kFromDraw, 0, 0, 0xC802},
      {"a single wait with a joker", Tiles({5}), Tiles({1, 2, 3, 4, 5, 6, 11, 11, 11, 22, 22, 22}),
       1, 0, P1, P2, 5, kFromDraw, 0, 0, 0x8802},
      {"财神会: three jokers as their own tiles", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 28}), {},
       2, 1, P1, P2, 28, kFromDraw, 0, 0, 0x2002},
      {"no 财神会 when the tiles do not fit", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 21}), {},
       2, 1, P1, P2, 21, kFromDraw, 0, 0, 0x2},
      {"no 财神会 with a flower joker type", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 28}), {},
       2, 1, 41, P2, 28, kFromDraw, 0, 0, 0x2},
      // Flowers and 白板 never play.
      {"a discarded 白板", Tiles({1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}), {}, 0, 0, P1, P2, kB, kFromDiscard, 0, 0, 0},
      {"白板 and flowers in the counts are left out", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22, 22, kB, 47}),
       {}, 0, 0, P1, P2, 22, kFromDraw, 0, 0, 0x4402},
      {"a plain loss", Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22}), {}, 0, 0, P1, P2, 23, kFromDiscard, 0, 0, 0},
      // Arguments out of range.
      {"four jokers of a type held", kDots, {}, 4, 0, P1, P2, 9, kFromDraw, 0, 0, 0},
      {"a negative joker count", kDots, {}, 0, -1, P1, P2, 9, kFromDraw, 0, 0, 0},
      {"an invalid joker type", kDots, {}, 0, 0, 0, P2, 9, kFromDraw, 0, 0, 0},
      {"an invalid tile type", kDots, {}, 0, 0, P1, P2, 38, kFromDraw, 0, 0, 0},
  };
  for (const WenZhouRow& r : rows) {
    SCOPED_TRACE(r.what);
    const Tiles hand = r.hand, melds = r.melds;
    ClearHuGroup();
    // A leftover group before each call shows whether a win touched the groups: an instant win
    // must leave Count at 1.
    PushHuGroup(31, 31, 31);
    const DWORD flags = IsCanHuPai_WenZhou(r.hand.c, r.melds.c, r.jokers1, r.jokers2, r.type1, r.type2, r.tile,
                                           r.source, r.noMenQing, r.noDuiDui);
    EXPECT_EQ(r.flags, flags) << std::hex << flags;
    EXPECT_EQ(0, memcmp(hand.c, r.hand.c, sizeof(hand.c)));
    EXPECT_EQ(0, memcmp(melds.c, r.melds.c, sizeof(melds.c)));
    if ((flags & MJ_HU_4PEI) != 0) {
      EXPECT_EQ(1, g_sHuGroup.Count);  // an instant win leaves the groups alone
    } else if (flags != 0) {
      // The groups hold the hand and every joker; 财神会 plays three of
      // them as tiles.
      Tiles played = r.source == kFromDiscard ? r.hand.Plus(r.tile) : r.hand;
      // 白板 and every type from 41 up are never played, so they are cleared before the groups are
      // checked.
      played.c[kB] = 0;
      for (int t = 41; t < MJ_TYPE_COUNT; ++t) played.c[t] = 0;
      // Jokers are those held of both types, plus one when the tile in question is itself a joker
      // type; for "a single wait with a joker" that is 1 + 0 + 0 = 1.
      int jokers = r.jokers1 + r.jokers2 + (r.tile == r.type1 || r.tile == r.type2);
      if ((flags & MJ_HU_CAISHENHUI) != 0) {
        // The table's 财神会 row holds two of P1 and one of P2, and those three play as their own
        // tiles, so they move from the joker count into the tile counts.
        played.c[P1] += 2, played.c[P2] += 1, jokers -= 3;
      }
      EXPECT_TRUE(GroupsHold(played.c, jokers));
    }
  }
  // A null hand never wins, whatever the other arguments are.
  EXPECT_EQ(0u, IsCanHuPai_WenZhou(nullptr, nullptr, 0, 0, P1, P2, 9, kFromDraw, 0, 0));
  // No meld array: no melds.
  EXPECT_EQ(0x4502u, IsCanHuPai_WenZhou(kDots.c, nullptr, 0, 0, P1, P2, 9, kFromDraw, 0, 0));
}

TEST(MjHuPaiWenZhou, ReadyHands) {
  const struct {
    Tiles hand;
    int jokers;
    bool ready;
  } cases[] = {
      {Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 22}), 0, true},
      {Tiles({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11}), 1, true},
      {Tiles({1, 4, 7, 12, 15, 18, 23, 26, 29, kE, kS, kW, kN}), 0, false},
      {Tiles({1, 4, 7, 12, 15, 18, 23, 26, 29, kE, kS, kW, kN}), 4, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.ready, IsCanTingPai_WenZhou(c.hand.c, c.jokers) != 0) << Describe(c.hand.c, c.jokers);
  }
  EXPECT_FALSE(IsCanTingPai_WenZhou(nullptr, 0));
}

namespace {

// All pungs and one eye, jokers filling any place, by plain search. The
// rules never count four of a type held in the hand (not declared as a
// kong) as all pungs.
bool AllPungs(BYTE* c, int jokers, bool eye) {
  // Four of a type held in the hand rules out all pungs before any search.
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    if (c[t] >= 4) return false;
  }
  int t = 1;
  while (t < MJ_TYPE_COUNT && c[t] == 0) ++t;
  // Once every real tile is used, leftover jokers must make whole pungs if the eye is taken, or
  // else an eye alone (2) or an eye and a pung (5).
  if (t == MJ_TYPE_COUNT) return eye ? jokers % 3 == 0 : jokers == 2 || jokers == 5;
  bool ok = false;
  // Takes k of the lowest held type and fills the pung with 3 - k jokers; a single held tile uses
  // two jokers.
  for (int k = 1; k <= 3 && k <= c[t] && !ok; ++k) {
    c[t] = static_cast<BYTE>(c[t] - k);
    if (3 - k <= jokers) ok = AllPungs(c, jokers - (3 - k), eye);
    // While there is no eye yet, one or two of the type may instead form the eye, with 2 - k
    // jokers.
    if (!ok && !eye && k <= 2 && 2 - k <= jokers) ok = AllPungs(c, jokers - (2 - k), true);
    // Counts are restored after each try, so later values of k and the caller see the array as it
    // was; the 财神会 check below reuses it.
    c[t] = static_cast<BYTE>(c[t] + k);
  }
  return ok;
}

}  // namespace

// Random hands with 0-4 jokers: the hand wins exactly when the reference finds a standard hand; 财神会 and 对对胡
// are checked by the reference as well.
TEST(MjHuPaiWenZhou, RandomHandsAgreeWithTheReference) {
  RandomMjHands hands(1004u);
  int wins = 0, hui = 0, duidui = 0;
  for (int i = 0; i < kWenZhouRounds; ++i) {
    // Up to two of each type: never four jokers at once.
    const int j1 = hands.Pick(3), j2 = hands.Pick(3), J = j1 + j2;
    // Each skipped group of three takes three tiles, and jokers take the place of tiles: if
    // Pick(4) gives 2 and J is 3, the hand holds 14 - 6 - 3 = 5 tiles.
    const int tiles = (14 - 3 * hands.Pick(4)) - J;
    BYTE c[MJ_TYPE_COUNT];
    hands.Make(c, tiles, 1 + hands.Pick(3));
    // Joker types: 五万 and 六万; none of their tiles sits in the hand, nor
    // does a 白板, which is laid out as a flower.
    c[P1] = c[P2] = c[kB] = 0;
    // The highest held type becomes the tile in question.
    int tile = 0;
    for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
      if (c[t] > 0) tile = t;
    }
    // A hand with no tiles left to hold is skipped.
    if (tile == 0) continue;
    const bool discard = i % 2 == 0;
    // On a discard the tile is taken out before the call and put back after it, so the reference
    // always sees the full hand.
    if (discard) --c[tile];
    const DWORD flags =
        IsCanHuPai_WenZhou(c, nullptr, j1, j2, P1, P2, static_cast<BYTE>(tile), discard ? kFromDiscard : kFromDraw, 0, 0);
    if (discard) ++c[tile];
    const bool expected = MjHuBrute::Wins(c, J);
    ASSERT_EQ(expected, flags != 0) << Describe(c, J);
    if (flags == 0) continue;
    ++wins;
    // 硬牌 and 门清 are each set exactly when no joker is held.
    ASSERT_EQ(J == 0, (flags & MJ_HU_YINGPAI) != 0);
    ASSERT_EQ(J == 0, (flags & MJ_HU_MENQING) != 0);
    BYTE scratch[MJ_TYPE_COUNT];
    memcpy(scratch, c, sizeof(scratch));
    ASSERT_EQ(AllPungs(scratch, J, false), (flags & MJ_HU_DUIDUI) != 0) << Describe(c, J);
    if ((flags & MJ_HU_CAISHENHUI) != 0) {
      ++hui;
      bool any = false;
      // Tries every split of three jokers played as their own tiles, k of P1 and 3 - k of P2,
      // within the numbers held of each type, and asks whether the other J - 3 jokers still
      // complete the hand.
      for (int k = 0; k <= 3 && !any; ++k) {
        const int own1 = k, own2 = 3 - k;
        if (own1 > j1 || own2 > J - j1) continue;
        scratch[P1] = static_cast<BYTE>(own1), scratch[P2] = static_cast<BYTE>(own2);
        any = MjHuBrute::Wins(scratch, J - 3);
      }
      ASSERT_TRUE(any) << Describe(c, J);
    }
    duidui += (flags & MJ_HU_DUIDUI) != 0;
  }
  // Each feature must turn up at least once, or the agreement checks above would prove nothing.
  EXPECT_GT(wins, kWenZhouRounds / 10);
  EXPECT_GT(hui, 0);
  EXPECT_GT(duidui, 0);
}

// Two tables at once on a server: each thread's tests keep their own
// groups, the saved ones included.
TEST(MjHuPaiWenZhou, EachThreadKeepsItsOwnGroups) {
  // Each thread draws its own hands with up to two jokers of P1 and checks its groups only after a
  // yield, so the other thread can run a check in between; groups shared across threads would then
  // show up as failures.
  auto work = [](unsigned seed, int* failures) {
    RandomMjHands hands(seed);
    for (int i = 0; i < 5000; ++i) {
      const int j1 = hands.Pick(3);
      BYTE c[MJ_TYPE_COUNT];
      hands.Make(c, 14 - j1);
      c[P1] = c[P2] = c[kB] = 0;
      int tile = 0;
      for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
        if (c[t] > 0) tile = t;
      }
      if (tile == 0) continue;
      const DWORD flags = IsCanHuPai_WenZhou(c, nullptr, j1, 0, P1, P2, static_cast<BYTE>(tile), kFromDraw, 0, 0);
      std::this_thread::yield();
      // 财神会 wins are skipped, because three of their jokers play as tiles, which GroupsHold(c, j1)
      // does not count.
      if (flags != 0 && (flags & MJ_HU_CAISHENHUI) == 0 && !GroupsHold(c, j1)) ++*failures;
    }
  };
  // Each thread writes only to its own counter, and both are read after the joins.
  int failures[2] = {};
  std::thread a(work, 11u, &failures[0]);
  std::thread b(work, 12u, &failures[1]);
  a.join();
  b.join();
  EXPECT_EQ(0, failures[0]);
  EXPECT_EQ(0, failures[1]);
}
