// 斗地主 rules: classification of every play type, comparisons, the small
// tests, sorting, the hint plays (fixed cases and properties over random
// deals) and the message records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "base/games/OrvPKData_Laird.h"
#include "base/games/OrvPKMsgStruct_Laird.h"
#include "tests/games/GameTestCommon.h"
#include "tests/games/LairdTestUtil.h"
#include "tests/support/CardPlayProps.h"

namespace {

using gametest::J, gametest::Q, gametest::K, gametest::A, gametest::T2, gametest::SJ, gametest::BJ;
using lairdtest::LairdIds, lairdtest::LairdHand, lairdtest::LairdClassified, lairdtest::ClassifyLaird,
    lairdtest::CompareLaird;

// Builds a play by appending each id at the running count. It sets no type or value, so callers
// that need them classify the result, as LairdClassified does for the tables below.
SPK_3R1P_ChuPai LairdPlayOf(const std::vector<BYTE>& ids) {
  SPK_3R1P_ChuPai play;
  for (BYTE id : ids) play.cards[play.count++] = id;
  return play;
}
// Builds the same play from card types rather than ids, converting them through LairdIds.
SPK_3R1P_ChuPai LairdPlayOf(std::initializer_list<int> types) { return LairdPlayOf(LairdIds(types)); }

// The card types of a play or hand, weakest first ("3 3 4").
template <typename T>
std::string LairdTypes(const T& holder) {
  // The count is clamped to 0..20 before copying, so plays and hands whose count a test set out of
  // range (-1, 21, 40) still print without reading past the cards. Each id's card type is id >> 2,
  // so ids 4..7 print as 1 (the A) and 60 prints as 15.
  std::vector<BYTE> ids(holder.cards, holder.cards + std::max(0, std::min(holder.count, 20)));
  // Sorting by ComparePai_Laird puts cards in playing strength, not in type-number order: a hand
  // of 3, A and 2 prints "3 1 2".
  std::sort(ids.begin(), ids.end(), [](BYTE a, BYTE b) { return ComparePai_Laird(a, b) < 0; });
  std::string s;
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? " " : "") + std::to_string(ids[i] >> 2);
  return s;
}


// ---------------------------------------------------------------------------
// Classification
// ---------------------------------------------------------------------------

struct LairdTypeCase {
  // Card ids of the play, as LairdIds makes them, or raw where the case tests ids outside the
  // pack.
  std::vector<BYTE> ids;
  // Expected type code. The table fixes 1 single, 2 pair, 3 triple, 4 triple with one, 5 triple
  // with a pair, 6 four of a kind, 7 four with two, 8 four with two pairs, 9 straight, 10 pairs
  // run, 11 plane, 12 plane with singles, 13 plane with pairs, 14 the two jokers, and 0 for no
  // play.
  int type;
  // Expected value: the deciding card type, or 0 when there is no play. For a straight it is the
  // top card (3..7 gives 7). For two fours it is the higher four (3333 5555 gives 5).
  int value;
};

// Each case is classified from a fresh play. Near misses sit beside every type, such as 2s closing
// a pairs run, a four among a plane's pairs, or two runs of triples set apart.
TEST(LairdRules, ClassifiesEveryPlayType) {
  const LairdTypeCase cases[] = {
      {LairdIds({5}), 1, 5},
      {LairdIds({SJ}), 1, SJ},
      {LairdIds({7, 7}), 2, 7},
      {LairdIds({SJ, BJ}), 14, BJ},
      {LairdIds({BJ, SJ}), 14, BJ},
      {LairdIds({7, 8}), 0, 0},
      {LairdIds({9, 9, 9}), 3, 9},
      {LairdIds({9, 9, 8}), 0, 0},
      {LairdIds({9, 9, 9, 4}), 4, 9},
      {LairdIds({4, 9, 9, 9}), 4, 9},
      {LairdIds({T2, T2, T2, T2}), 6, T2},
      {LairdIds({5, 5, 5, 5}), 6, 5},
      {LairdIds({3, 3, 4, 4}), 0, 0},
      {LairdIds({8, 8, 8, 3, 3}), 5, 8},
      {LairdIds({8, 8, 8, SJ, BJ}), 0, 0},
      {LairdIds({3, 4, 5, 6, 7}), 9, 7},
      {LairdIds({10, J, Q, K, A}), 9, A},
      {LairdIds({J, Q, K, A, T2}), 0, 0},
      {LairdIds({A, T2, 3, 4, 5}), 0, 0},
      {LairdIds({3, 4, 5, 6, 7, 8, 9, 10, J, Q, K, A}), 9, A},
      {LairdIds({3, 4, 5, 6, 8}), 0, 0},
      {LairdIds({6, 6, 6, 6, 3, 9}), 7, 6},
      {LairdIds({6, 6, 6, 6, 3, 3}), 7, 6},
      {LairdIds({6, 6, 6, 6, SJ, BJ}), 7, 6},
      {LairdIds({3, 3, 3, 3, 5, 5, 5, 5}), 8, 5},
      {LairdIds({3, 3, 3, 3, 4, 4, 5, 5}), 8, 3},
      {LairdIds({3, 3, 3, 3, 4, 4, 5, 6}), 0, 0},
      {LairdIds({3, 3, 4, 4, 5, 5}), 10, 5},
      {LairdIds({Q, Q, K, K, A, A}), 10, A},
      {LairdIds({K, K, A, A, T2, T2}), 0, 0},
      {LairdIds({3, 3, 4, 4, 6, 6}), 0, 0},
      {LairdIds({3, 3, 3, 4, 4, 4}), 11, 4},
      {LairdIds({K, K, K, A, A, A}), 11, A},
      {LairdIds({A, A, A, T2, T2, T2}), 0, 0},
      {LairdIds({3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}), 11, 6},
      {LairdIds({3, 3, 3, 4, 4, 4, 5, 6}), 12, 4},
      {LairdIds({3, 3, 3, 4, 4, 4, SJ, BJ}), 12, 4},
      {LairdIds({3, 3, 3, 4, 4, 4, 4, 9}), 12, 4},
      // The third triple stands apart from the run: it is three attached cards.
      {LairdIds({3, 3, 3, 4, 4, 4, 5, 5, 5, 9, 9, 9}), 12, 5},
      {LairdIds({3, 3, 3, 4, 4, 4, 5, 5, 6, 6}), 13, 4},
      {LairdIds({3, 3, 3, 4, 4, 4, 6, 6, 6, 6}), 13, 4},
      {LairdIds({3, 3, 3, 4, 4, 4, 5, 5, 6, 7}), 0, 0},
      {LairdIds({3, 3, 3, 3, 4, 4, 4, 5, 5, 6}), 0, 0},
      {LairdIds({3, 3, 3, 4, 4, 4, 5, 5, 5, 5}), 0, 0},
      // Two runs apart are no plane.
      {LairdIds({3, 3, 3, 4, 4, 4, 8, 8, 8, 9, 9, 9}), 0, 0},
      // The 2s neither extend nor break a run.
      {LairdIds({K, K, K, A, A, A, T2, T2, T2}), 0, 0},
      {LairdIds({K, K, K, A, A, A, T2, T2}), 12, A},
      // Cards that are no cards of the pack.
      {{0}, 0, 0},
      {{3}, 0, 0},
      {{57}, 0, 0},
      {{20, 61}, 0, 0},
  };
  for (const LairdTypeCase& c : cases) {
    SPK_3R1P_ChuPai play = LairdPlayOf(c.ids);
    // Both fields are preset to 99 so the checks show that classification writes them every time,
    // zeroing them when the cards make no play.
    play.type = play.value = 99;
    // The return value and the type written into the play must agree.
    EXPECT_EQ(GetChuPaiType_Laird(play), c.type) << LairdTypes(play);
    EXPECT_EQ(play.type, c.type) << LairdTypes(play);
    EXPECT_EQ(play.value, c.value) << LairdTypes(play);
  }
}

TEST(LairdRules, ClassificationRefusesCountsOutsideAPlay) {
  // An empty play, a negative count and counts past 20 are all refused, even though the first card
  // slot holds a valid 5.
  for (int count : {0, -1, 21, 1000}) {
    SPK_3R1P_ChuPai play = LairdPlayOf({5});
    play.count = count;
    // Presetting 7 makes a refusal that left the value untouched fail the value check.
    play.type = play.value = 7;
    EXPECT_EQ(GetChuPaiType_Laird(play), 0) << count;
    EXPECT_EQ(play.value, 0) << count;
  }
}

// ---------------------------------------------------------------------------
// Comparison and the small tests
// ---------------------------------------------------------------------------

TEST(LairdRules, ComparesCardsAndTypesByStrength) {
  // Cards compare by strength, where the 2 sits above the A and the jokers sit above the 2. The
  // type number held in id >> 2 does not decide the order.
  EXPECT_GT(ComparePai_Laird(LairdIds({T2})[0], LairdIds({A})[0]), 0);
  EXPECT_GT(ComparePai_Laird(LairdIds({A})[0], LairdIds({K})[0]), 0);
  EXPECT_LT(ComparePai_Laird(LairdIds({SJ})[0], LairdIds({BJ})[0]), 0);
  // Ids 12 and 15 share type 3 (12 >> 2 == 15 >> 2), so they compare equal whatever their low
  // bits.
  EXPECT_EQ(ComparePai_Laird(BYTE{12}, BYTE{15}), 0);  // two 3s
  EXPECT_EQ(ComparePai_Laird(BYTE{12}, BYTE{0}), 1);   // an invalid id counts as type 0
  // 57 is not one of the pack's ids (4..56 and 60), and it ranks below a 3 just as id 0 does.
  EXPECT_EQ(ComparePai_Laird(BYTE{57}, BYTE{12}), -1);
  EXPECT_EQ(ComparePai_Type_Laird(PK_2, PK_A), 1);
  // The type comparison returns the difference of strength ranks rather than a bare sign: a 3
  // against the big joker gives -14, and type 0 sits one rank below the 3.
  EXPECT_EQ(ComparePai_Type_Laird(PK_3, PK_DAWANG), -14);
  EXPECT_EQ(ComparePai_Type_Laird(0, PK_3), -1);
}

struct LairdCompareCase {
  SPK_3R1P_ChuPai a;
  SPK_3R1P_ChuPai b;
  // In exact cases, -1 also stands for plays that cannot meet at all, such as a pair against a
  // single or straights of five and six cards.
  int sign;  // expected sign, or exactly -1 / 1 where the rule says so
  // True when the raw result must equal sign. False when only its sign is checked, as for two
  // plays of one kind that differ in value.
  bool exact;
};

TEST(LairdRules, ComparesPlays) {
  // In the exact cases, the rocket beats any play, a four of a kind beats anything but the rocket,
  // and plays of different kinds or lengths give -1.
  const LairdCompareCase cases[] = {
      {LairdClassified({3, 3, 3, 3}), LairdClassified({SJ, BJ}), -1, true},
      {LairdClassified({SJ, BJ}), LairdClassified({T2, T2, T2, T2}), 1, true},
      {LairdClassified({SJ, BJ}), LairdClassified({5}), 1, true},
      {LairdClassified({3, 3, 3, 3}), LairdClassified({T2}), 1, true},
      {LairdClassified({BJ}), LairdClassified({3, 3, 3, 3}), -1, true},
      {LairdClassified({4, 4, 4, 4}), LairdClassified({3, 3, 3, 3}), 1, false},
      {LairdClassified({3, 3, 3, 3}), LairdClassified({T2, T2, T2, T2}), -1, false},
      {LairdClassified({3, 4, 5, 6, 7}), LairdClassified({3, 4, 5, 6, 7, 8}), -1, true},
      {LairdClassified({4, 5, 6, 7, 8}), LairdClassified({3, 4, 5, 6, 7}), 1, false},
      {LairdClassified({T2}), LairdClassified({A}), 1, false},
      {LairdClassified({BJ}), LairdClassified({SJ}), 1, false},
      {LairdClassified({7, 7}), LairdClassified({5}), -1, true},
      {LairdClassified({7, 7, 7, 3}), LairdClassified({5, 5, 5, 9, 9}), -1, true},
      {LairdClassified({7, 7, 7, 3}), LairdClassified({5, 5, 5, 9}), 1, false},
      {LairdClassified({5, 5, 5, 6, 6, 6, 9, 10}), LairdClassified({3, 3, 3, 4, 4, 4, 5, 5, 5, 9, 10, J}), -1, true},
      {LairdClassified({5, 5, 5, 5, 9, 10}), LairdClassified({3, 3, 3, 3, 4, 4, 6, 6}), -1, true},
      {LairdClassified({9, 9, 9, 9, 3, 3, 4, 4}), LairdClassified({8, 8, 8, 8, 3, 3, 4, 4}), 1, false},
  };
  for (const LairdCompareCase& c : cases) {
    SPK_3R1P_ChuPai a = c.a, b = c.b;
    const int got = ComparePai_Laird(a, b);
    if (c.exact) {
      EXPECT_EQ(got, c.sign) << LairdTypes(a) << " vs " << LairdTypes(b);
    } else {
      EXPECT_EQ(got > 0 ? 1 : (got < 0 ? -1 : 0), c.sign) << LairdTypes(a) << " vs " << LairdTypes(b);
    }
    // Candidates compare by their count, type and value alone.
    SPKChuData ca, cb;
    // Candidates are rebuilt card by card from the classified play. Type and value are copied
    // rather than reclassified, so the candidate overload sees exactly the inputs the play
    // overload saw.
    for (int i = 0; i < a.count; ++i) ca.AddAPk(a.cards[i]);
    for (int i = 0; i < b.count; ++i) cb.AddAPk(b.cards[i]);
    ca.type = a.type;
    ca.value = a.value;
    cb.type = b.type;
    cb.value = b.value;
    EXPECT_EQ(ComparePai_Laird(ca, cb), got) << LairdTypes(a) << " vs " << LairdTypes(b);
  }
}

// CheckPaiType_Laird only tests whether a card count suits a type code; it never looks at the
// cards themselves.
TEST(LairdRules, ChecksCardCountsOfPlayTypes) {
  struct Case {
    int type;
    std::vector<int> fit;
    std::vector<int> misfit;
  };
  // Fixed kinds take one count; a four of a kind (type 6) takes 4. Runs take counts in steps:
  // straights 5 or more, pairs runs even counts from 6, planes multiples of 3 from 6, planes with
  // singles multiples of 4 from 8, and planes with pairs multiples of 5 from 10, all up to 20.
  // Type 0 and codes past 14 fit only an empty play.
  const Case cases[] = {
      {0, {0}, {1, 2}},          {1, {1}, {0, 2}},           {2, {2}, {1, 3}},
      {3, {3}, {2, 4}},          {4, {4}, {3, 5}},           {5, {5}, {4, 6}},
      {6, {4}, {3, 5}},          {7, {6}, {5, 8}},           {8, {8}, {6, 10}},
      {9, {5, 12, 20}, {4, 0}},  {10, {6, 8, 20}, {4, 7}},   {11, {6, 9, 18}, {3, 7}},
      {12, {8, 12, 20}, {4, 9}}, {13, {10, 15, 20}, {5, 12}}, {14, {2}, {1, 4}},
      {15, {0}, {1}},            {200, {0}, {2}},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai play;
    play.type = static_cast<BYTE>(c.type);
    for (int n : c.fit) {
      play.count = n;
      EXPECT_EQ(CheckPaiType_Laird(play), 1) << c.type << " with " << n;
    }
    for (int n : c.misfit) {
      play.count = n;
      EXPECT_EQ(CheckPaiType_Laird(play), 0) << c.type << " with " << n;
    }
  }
  // A count past 20 is refused even though 21 would otherwise suit a straight.
  SPK_3R1P_ChuPai huge;
  huge.type = 9;
  huge.count = 21;
  EXPECT_EQ(CheckPaiType_Laird(huge), 0);
}

TEST(LairdRules, TellsComparablePlaysAndBigPlays) {
  SPK_3R1P_ChuPai single = LairdClassified({5}), pair = LairdClassified({5, 5}), bomb = LairdClassified({3, 3, 3, 3}),
                  rocket = LairdClassified({SJ, BJ}), run5 = LairdClassified({3, 4, 5, 6, 7}),
                  run6 = LairdClassified({3, 4, 5, 6, 7, 8});
  // IsValidPai_Laird tells whether two plays can meet. Plays of one type and count can, and so can
  // any pair where one side is a four of a kind or the rocket. A single cannot meet a pair, and a
  // five-card straight cannot meet a six-card one.
  EXPECT_EQ(IsValidPai_Laird(single, pair), 0);
  SPK_3R1P_ChuPai nine = LairdClassified({9});
  EXPECT_EQ(IsValidPai_Laird(single, nine), 1);
  EXPECT_EQ(IsValidPai_Laird(run5, run6), 0);
  EXPECT_EQ(IsValidPai_Laird(single, bomb), 1);
  EXPECT_EQ(IsValidPai_Laird(rocket, run6), 1);

  struct Case {
    SPK_3R1P_ChuPai play;
    int big;
  };
  // The table fixes which plays IsDaPai_Laird counts as big, for singles, pairs, triples with
  // kickers, bombs, straights and planes.
  const Case cases[] = {
      {LairdClassified({K}), 1},           {LairdClassified({A}), 0},
      {LairdClassified({T2, T2}), 0},      {LairdClassified({SJ}), 1},
      {LairdClassified({K, K, K, 3}), 1},  {LairdClassified({Q, Q, Q, 3, 3}), 0},
      {LairdClassified({K, K, K, K, 3, 4}), 1},
      {LairdClassified({3, 3, 3, 3}), 1},  {LairdClassified({SJ, BJ}), 1},
      {LairdClassified({7, 8, 9, 10, J}), 1}, {LairdClassified({10, J, Q, K, A}), 0},
      {LairdClassified({3, 4, 5, 6, 7}), 0},  {LairdClassified({8, 8, 8, 9, 9, 9, 10, 10, 10}), 0},
      {LairdClassified({9, 9, 9, 10, 10, 10, J, J, J}), 1},
      {LairdClassified({10, 10, 10, J, J, J, 3, 4}), 1},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai play = c.play;
    EXPECT_EQ(IsDaPai_Laird(play), c.big) << LairdTypes(play);
  }
  // A default play, with no cards, is not big.
  SPK_3R1P_ChuPai none;
  EXPECT_EQ(IsDaPai_Laird(none), 0);

  // The first hand counts five of its seven cards, and the second counts none of 3, 4 and K.
  EXPECT_EQ(GetDaPaiNum_Laird(LairdHand({3, K, A, A, T2, SJ, BJ})), 5);
  EXPECT_EQ(GetDaPaiNum_Laird(LairdHand({3, 4, K})), 0);
}

TEST(LairdRules, TellsPartnersAndStraightCards) {
  struct Case {
    // Two seats, the landlord's seat, and whether the first two seats are on one side.
    int a, b, landlord, team;
  };
  // Seats 1 and 2 side together against landlord 0, and a seat sides with itself. Seat 3 and
  // landlord 255 yield 0.
  const Case cases[] = {
      {0, 0, 0, 1}, {1, 2, 0, 1}, {0, 1, 0, 0}, {2, 0, 0, 0}, {1, 1, 2, 1},
      {3, 3, 0, 0}, {0, 1, 3, 0}, {1, 2, 255, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsATeam_Laird(static_cast<BYTE>(c.a), static_cast<BYTE>(c.b), static_cast<BYTE>(c.landlord)), c.team)
        << c.a << " " << c.b << " " << c.landlord;
  }
  std::string can;
  // One character per card type 0..16. Types 3..13 and the A (type 1) can be in a straight; the 2
  // (type 2), the jokers (14 and 15), 0 and 16 cannot.
  for (int t = 0; t <= 16; ++t) can += IsCanShun_Laird(static_cast<BYTE>(t)) ? '1' : '0';
  EXPECT_EQ(can, "01011111111111000");
}

TEST(LairdRules, SortsStrongestOrWeakestFirst) {
  // LairdHand returns the hand already sorted. The checks pin both the weakest-first printout and
  // the stored strongest-first order.
  SLairdShouPai kept = LairdHand({3, T2, A, BJ, 10, SJ, K});
  EXPECT_EQ(LairdTypes(kept), "3 10 13 1 2 14 15");
  EXPECT_EQ(kept.cards[0], 60);  // the hand itself keeps the strongest first
  EXPECT_EQ(kept.cards[6] >> 2, 3);

  SPK_3R1P_ShouPai hand;
  for (BYTE id : LairdIds({3, T2, A, BJ, 10})) hand.cards[hand.count++] = id;
  // Mode 1 sorts strongest first and mode 0 sorts weakest first; each returns 1.
  ASSERT_EQ(SortShouPai_Laird(hand, 1), 1);
  EXPECT_EQ(std::vector<BYTE>(hand.cards, hand.cards + 5), LairdIds({BJ, T2, A, 10, 3}));
  ASSERT_EQ(SortShouPai_Laird(hand, 0), 1);
  EXPECT_EQ(std::vector<BYTE>(hand.cards, hand.cards + 5), LairdIds({3, 10, A, T2, BJ}));
  const SPK_3R1P_ShouPai before = hand;
  // Mode 2 returns 1 yet leaves the cards in their previous order.
  EXPECT_EQ(SortShouPai_Laird(hand, 2), 1);
  EXPECT_EQ(memcmp(hand.cards, before.cards, sizeof(hand.cards)), 0);
  hand.count = 21;
  // A count past 20 is refused with 0 before any sorting.
  EXPECT_EQ(SortShouPai_Laird(hand, 1), 0);

  SPK_3R1P_ChuPai play = LairdPlayOf({4, SJ, 9, A});
  // A play is sorted strongest first, so the small joker leads and the 4 comes last.
  ASSERT_EQ(SortChuPai_Laird(play), 1);
  EXPECT_EQ(std::vector<BYTE>(play.cards, play.cards + 4), LairdIds({SJ, A, 9, 4}));
  play.count = -1;
  EXPECT_EQ(SortChuPai_Laird(play), 0);
}

TEST(LairdRules, DealsTheFullPack) {
  SLairdPaiCheng deck;
  // Dealing returns 0 when no card is left; the same sentinel ends the loop below.
  EXPECT_EQ(deck.QiPai(), 0);  // empty until washed
  deck.WashPaiCheng();
  std::vector<BYTE> dealt;
  // Deals until the 0 sentinel. Once sorted, the dealt ids must be the 54 ids of the pack, each
  // exactly once: 4..55 for the thirteen ranks, 56 for the small joker and 60 for the big one.
  for (BYTE id = deck.QiPai(); id != 0; id = deck.QiPai()) dealt.push_back(id);
  std::sort(dealt.begin(), dealt.end());
  std::vector<BYTE> pack;
  for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id));
  pack.push_back(60);
  EXPECT_EQ(dealt, pack);
}

TEST(LairdRules, TurnsCandidatesIntoPlaysUnclassified) {
  SPKChuData cand;
  // The candidate holds a triple with one card, and its type and value are set by hand.
  for (BYTE id : LairdIds({9, 9, 9, 3})) cand.AddAPk(id);
  cand.type = 4;
  cand.value = 9;
  // The output play is preset with two other cards to show that the conversion replaces its count
  // and cards.
  SPK_3R1P_ChuPai out = LairdPlayOf({5, 6});
  ChangeChuPaiType_Laird(cand, out);
  EXPECT_EQ(out.count, 4);
  EXPECT_EQ(out.type, 4);
  EXPECT_EQ(out.value, 9);
  EXPECT_EQ(std::vector<BYTE>(out.cards, out.cards + 4), LairdIds({9, 9, 9, 3}));
  EXPECT_EQ(out.cards[4], 0);

  // The type is copied without being checked against the cards, so four cards marked as a pair
  // come out as a pair.
  cand.type = 2;  // taken as it stands
  ChangeChuPaiType_Laird(cand, out);
  EXPECT_EQ(out.type, 2);

  SPKChuData big;
  // Twenty-one cards are more than a play may hold; the conversion then yields an empty play of
  // type 0.
  for (int i = 0; i < 21; ++i) big.AddAPk(static_cast<BYTE>(4 + i));
  big.type = 9;
  ChangeChuPaiType_Laird(big, out);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(out.type, 0);
}

TEST(LairdRules, PicksWeakAndStrongTypes) {
  // Fixes the C library seed so the run repeats if the picks draw on rand().
  srand(7);
  BYTE weak[3] = {}, strong[3] = {};
  SPK_3R1P_ShouPai hand = LairdHand({3, 3, 5, 9, 9, J, A, T2, BJ});
  // Asks for three weak and three strong card types from the hand. The checks accept any weak type
  // from 3 to J and any strong type among K, A, 2 and the big joker.
  ASSERT_EQ(GetLanPai_Laird(hand, weak, strong, 3), 1);
  for (BYTE t : weak) EXPECT_TRUE(t >= PK_3 && t <= PK_J) << int(t);
  for (BYTE t : strong) EXPECT_TRUE(t == PK_A || t == PK_2 || t == PK_DAWANG || t == PK_K) << int(t);
  // A request for zero types, or a null output, is refused with 0.
  EXPECT_EQ(GetLanPai_Laird(hand, weak, strong, 0), 0);
  EXPECT_EQ(GetLanPai_Laird(hand, nullptr, strong, 3), 0);
}

// ---------------------------------------------------------------------------
// Hint plays
// ---------------------------------------------------------------------------

struct HintCase {
  // Label printed when a case fails.
  const char* what;
  // Hand of the answering player, built sorted by LairdHand.
  SLairdShouPai hand;
  // The play to beat, mostly classified so that its type and value are set.
  SPK_3R1P_ChuPai last;
  const char* answer;  // card types weakest first; "" for none
  int type;
  int value;
};

// Each hint must be the cheapest play of the last's kind, falling back to a four of a kind and
// then to the rocket. A rocket last is never answered, and a last of no type gets no answer.
TEST(LairdHints, AnswersTheCheapestPlayOfTheKind) {
  const HintCase cases[] = {
      {"lone cards before cards of pairs", LairdHand({K, 7, 7, 9, 9, 9}), LairdClassified({5}), "13", 1, K},
      {"pair cards before triple cards", LairdHand({8, 8, 8, 9, 9}), LairdClassified({5, 5}), "9 9", 2, 9},
      {"no pair: a bomb", LairdHand({3, 3, 9, 9, 9, 9}), LairdClassified({5, 5}), "9 9 9 9", 6, 9},
      {"no bomb: the rocket", LairdHand({SJ, BJ, 4}), LairdClassified({T2, T2}), "14 15", 14, BJ},
      {"small joker over a 2", LairdHand({SJ, 4}), LairdClassified({T2}), "14", 1, SJ},
      {"triple", LairdHand({4, 4, 4, 6, 6, 6}), LairdClassified({5, 5, 5}), "6 6 6", 3, 6},
      {"triple with the weakest card", LairdHand({9, 9, 9, 3, K}), LairdClassified({5, 5, 5, 8}), "3 9 9 9", 4, 9},
      {"triple with a pair", LairdHand({9, 9, 9, 4, 4, K, K, K}), LairdClassified({5, 5, 5, 8, 8}), "4 4 9 9 9", 5, 9},
      {"triple with a pair from a triple", LairdHand({9, 9, 9, K, K, K}), LairdClassified({5, 5, 5, 8, 8}), "9 9 9 13 13",
       5, 9},
      {"bomb over bomb", LairdHand({4, 4, 4, 4, 8, 8, 8, 8}), LairdClassified({5, 5, 5, 5}), "8 8 8 8", 6, 8},
      {"rocket over bomb", LairdHand({SJ, BJ, 3, 3, 3, 3}), LairdClassified({5, 5, 5, 5}), "14 15", 14, BJ},
      {"rocket from a hand shorter than the bomb", LairdHand({SJ, BJ}), LairdClassified({3, 3, 3, 3}), "14 15", 14, BJ},
      {"no higher bomb", LairdHand({3, 3, 3, 3, T2}), LairdClassified({5, 5, 5, 5}), "", 0, 0},
      {"four with the two weakest", LairdHand({8, 8, 8, 8, 3, 5, K}), LairdClassified({6, 6, 6, 6, 9, 10}),
       "3 5 8 8 8 8", 7, 8},
      {"four with two pairs", LairdHand({8, 8, 8, 8, 3, 3, 5, 5, 5}), LairdClassified({6, 6, 6, 6, 9, 9, 10, 10}),
       "3 3 5 5 8 8 8 8", 8, 8},
      {"four with a second four", LairdHand({8, 8, 8, 8, 9, 9, 9, 9}), LairdClassified({6, 6, 6, 6, 3, 3, 4, 4}),
       "8 8 8 8 9 9 9 9", 8, 9},
      {"straight from above the lowest", LairdHand({3, 4, 5, 6, 7, 8, 9}), LairdClassified({3, 4, 5, 6, 7}),
       "4 5 6 7 8", 9, 8},
      {"no straight past the A", LairdHand({10, J, Q, K, A, T2}), LairdClassified({10, J, Q, K, A}), "", 0, 0},
      {"pairs run", LairdHand({4, 4, 5, 5, 6, 6, 7, 7}), LairdClassified({3, 3, 4, 4, 5, 5}), "4 4 5 5 6 6", 10, 6},
      {"plane", LairdHand({4, 4, 4, 5, 5, 5}), LairdClassified({3, 3, 3, 4, 4, 4}), "4 4 4 5 5 5", 11, 5},
      {"plane with single cards", LairdHand({3, 6, 6, 6, 7, 7, 7, K}), LairdClassified({3, 3, 3, 4, 4, 4, 9, 10}),
       "3 6 6 6 7 7 7 13", 12, 7},
      {"plane with pairs", LairdHand({3, 3, 6, 6, 6, 7, 7, 7, 9, 9}),
       LairdClassified({3, 3, 3, 4, 4, 4, 8, 8, 10, 10}), "3 3 6 6 6 7 7 7 9 9", 13, 7},
      {"nothing higher: a bomb", LairdHand({3, 3, 3, 3, 4}), LairdClassified({T2}), "3 3 3 3", 6, 3},
      {"nothing at all", LairdHand({3, 4}), LairdClassified({5}), "", 0, 0},
      {"a rocket is never answered", LairdHand({3, 3, 3, 3}), LairdClassified({SJ, BJ}), "", 0, 0},
      {"a short hand still bombs", LairdHand({3, 3, 3, 3}), LairdClassified({5, 6, 7, 8, 9}), "3 3 3 3", 6, 3},
      {"no play type", LairdHand({3, 3, 3, 3}), LairdPlayOf({5, 7}), "", 0, 0},
  };
  for (const HintCase& c : cases) {
    // The output starts with a card, so a failing hint is seen to empty it.
    SPK_3R1P_ChuPai out = LairdPlayOf({4});
    const int found = GetChuPai_Laird(c.hand, c.last, out);
    // The hint returns 1 exactly when the table expects an answer.
    EXPECT_EQ(found, c.answer[0] != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(LairdTypes(out), c.answer) << c.what;
    EXPECT_EQ(out.type, c.type) << c.what;
    EXPECT_EQ(out.value, c.value) << c.what;
  }
}

// Kickers that would spoil the answer are passed over: single cards that
// would make a fourth triple of the plane, and the second pair of a four
// next to the plane.
TEST(LairdHints, KickersNeverSpoilAPlaneAnswer) {
  // Each hand can form its answer in more than one way; the table accepts only the one shape that
  // classifies as the last's kind.
  const HintCase cases[] = {
      {"a third card next to the plane", LairdHand({5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, K}),
       LairdClassified({3, 3, 3, 4, 4, 4, 5, 5, 5, 9, 10, J}), "5 5 5 6 6 6 7 7 7 8 8 13", 12, 7},
      {"a four next to the plane gives one pair", LairdHand({5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 9, 9}),
       LairdClassified({3, 3, 3, 4, 4, 4, 8, 8, 10, 10}), "5 5 5 6 6 6 7 7 9 9", 13, 6},
      {"a four apart from the plane gives two pairs", LairdHand({5, 5, 5, 6, 6, 6, 9, 9, 9, 9}),
       LairdClassified({3, 3, 3, 4, 4, 4, 8, 8, 10, 10}), "5 5 5 6 6 6 9 9 9 9", 13, 6},
  };
  for (const HintCase& c : cases) {
    SPK_3R1P_ChuPai out;
    EXPECT_EQ(GetChuPai_Laird(c.hand, c.last, out), 1) << c.what;
    EXPECT_EQ(LairdTypes(out), c.answer) << c.what;
    EXPECT_EQ(out.type, c.type) << c.what;
    EXPECT_EQ(out.value, c.value) << c.what;
  }
}

TEST(LairdHints, RefusesBadHands) {
  // The output starts with a card so that each refusal is seen to empty it.
  SPK_3R1P_ChuPai out = LairdPlayOf({4});
  SPK_3R1P_ShouPai empty;
  EXPECT_EQ(GetChuPai_Laird(empty, LairdClassified({5}), out), 0);
  EXPECT_EQ(out.count, 0);
  SPK_3R1P_ShouPai bad;
  bad.count = 2;
  bad.cards[0] = 40;
  bad.cards[1] = 2;  // no card of the pack
  // A single card outside the pack spoils the whole hand for every hint function.
  EXPECT_EQ(GetChuPai_Laird(bad, LairdClassified({5}), out), 0);
  EXPECT_EQ(GetFaPai_Laird(bad, out, 0), 0);
  EXPECT_EQ(GetChuPai_DanDui_Laird(bad, LairdClassified({5}), out), 0);
  SPK_3R1P_ShouPai huge = LairdHand({3});
  // A count of 40 is refused even though the first card is a real 3.
  huge.count = 40;
  EXPECT_EQ(GetChuPai_Laird(huge, LairdClassified({5}), out), 0);
  EXPECT_EQ(GetFaPai_Laird(huge, out, 0), 0);
  EXPECT_EQ(GetFaPai_Laird(empty, out, 0), 0);

  // A straight whose top is too low for its length is no play to answer,
  // not even with a bomb.
  SPK_3R1P_ChuPai bogus = LairdPlayOf({3, 4, 5, 6, 7});
  // Type and value are set by hand, skipping classification, so the hint meets a straight value
  // that classification never writes.
  bogus.type = 9;
  bogus.value = PK_4;
  // The hand holds a four of 9s and a straight from 5 to 10, yet nothing is answered.
  EXPECT_EQ(GetChuPai_Laird(LairdHand({9, 9, 9, 9, 5, 6, 7, 8, 10}), bogus, out), 0);
  EXPECT_EQ(out.count, 0);
}

// GetChuPai_DanDui_Laird answers only single and pair lasts, with the plays the table shows; a
// triple last gets no answer.
TEST(LairdHints, AnswersWithBigSinglesAndPairs) {
  const HintCase cases[] = {
      {"the highest lone card of Q or above", LairdHand({4, 9, K, A, A}), LairdClassified({3}), "13", 1, K},
      {"above the last card", LairdHand({Q, A, 4}), LairdClassified({K}), "1", 1, A},
      {"a joker", LairdHand({SJ, 5}), LairdClassified({3}), "14", 1, SJ},
      {"a pair from a triple", LairdHand({Q, Q, T2, T2, T2}), LairdClassified({5, 5}), "12 12", 2, Q},
      {"nothing from Q up", LairdHand({J, J, 4}), LairdClassified({3}), "", 0, 0},
      {"only singles and pairs", LairdHand({K, K, K, A}), LairdClassified({3, 3, 3}), "", 0, 0},
      {"a hand shorter than the pair", LairdHand({A}), LairdClassified({3, 3}), "", 0, 0},
  };
  for (const HintCase& c : cases) {
    SPK_3R1P_ChuPai out;
    EXPECT_EQ(GetChuPai_DanDui_Laird(c.hand, c.last, out), c.answer[0] != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(LairdTypes(out), c.answer) << c.what;
    EXPECT_EQ(out.type, c.type) << c.what;
    EXPECT_EQ(out.value, c.value) << c.what;
  }
}

// GetFaPai_Laird picks a lead. A hand that forms one play is led whole. Otherwise, at 0 the lowest
// single comes before a bomb; at 1 the bomb or the lowest pair goes first and a hand of lone cards
// finds nothing; at 2 a high triple or a high single is led.
TEST(LairdHints, LeadsRunsThenTheLowestGroups) {
  struct Case {
    const char* what;
    SLairdShouPai hand;
    // Third argument of GetFaPai_Laird, 0 to 2 in this table.
    int avoid;
    const char* lead;  // "" for none
    int type;          // the type the hint writes (0 but for the whole hand)
    int playType;      // what the lead classifies as
  };
  const Case cases[] = {
      {"the whole hand", LairdHand({3, 3, 4, 4, 5, 5}), 0, "3 3 4 4 5 5", 10, 10},
      {"the whole hand, a rocket", LairdHand({SJ, BJ}), 1, "14 15", 14, 14},
      {"pairs run", LairdHand({3, 3, 4, 4, 5, 5, 9}), 0, "3 3 4 4 5 5", 0, 10},
      {"straight", LairdHand({3, 4, 5, 6, 7, 8, J, J, T2}), 0, "3 4 5 6 7 8", 0, 9},
      {"plane with single cards", LairdHand({3, 3, 3, 4, 4, 4, 7, 9, K, K}), 0, "3 3 3 4 4 4 7 9", 0, 12},
      {"plane with pairs", LairdHand({3, 3, 3, 4, 4, 4, 7, 7, 9, 9, T2}), 0, "3 3 3 4 4 4 7 7 9 9", 0, 13},
      {"plane with cards of a pair", LairdHand({3, 3, 3, 4, 4, 4, 7, 7, T2}), 0, "3 3 3 4 4 4 7 7", 0, 12},
      {"bare plane", LairdHand({3, 3, 3, 4, 4, 4, 7, T2, T2, T2}), 0, "3 3 3 4 4 4", 0, 11},
      {"triple with a single", LairdHand({5, 5, 5, 9, K, K}), 0, "5 5 5 9", 0, 4},
      {"triple with a pair", LairdHand({5, 5, 5, 9, 9, K}), 0, "5 5 5 9 9", 0, 5},
      {"lowest single", LairdHand({8, 9, 9, 9, 9}), 0, "8", 0, 1},
      {"no singles: the bomb", LairdHand({8, 9, 9, 9, 9}), 1, "9 9 9 9", 0, 6},
      {"lowest pair", LairdHand({4, 4, 8, K}), 1, "4 4", 0, 2},
      {"high triple with a joker", LairdHand({A, A, A, BJ, 3, 3, 4, 4}), 2, "1 1 1 15", 0, 4},
      {"high single", LairdHand({K, A, A}), 0, "13", 0, 1},
      {"last-resort single", LairdHand({K, K, A, A}), 2, "13", 0, 1},
      {"nothing allowed", LairdHand({3, 5, 9, K}), 1, "", 0, 0},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai out = LairdPlayOf({4});
    // A lead is found exactly when the table names one.
    EXPECT_EQ(GetFaPai_Laird(c.hand, out, static_cast<BYTE>(c.avoid)), c.lead[0] != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(LairdTypes(out), c.lead) << c.what;
    EXPECT_EQ(out.type, c.type) << c.what;
    // The lead is classified on a copy, so the type checked above stays as the hint wrote it.
    SPK_3R1P_ChuPai check = out;
    EXPECT_EQ(GetChuPaiType_Laird(check), c.playType) << c.what;
  }
}

// Random hands of every size against lasts led from other random hands.
std::vector<BYTE> LairdPack() {
  // The 54 ids of the pack, the same set the washed deck deals.
  std::vector<BYTE> pack;
  for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id));
  pack.push_back(60);
  return pack;
}

TEST(LairdHints, EveryHintIsALegalPlay) {
  // The fixed seed keeps every random round repeatable.
  std::mt19937 rng(2002);
  std::vector<BYTE> pack = LairdPack();
  int answers = 0, leads = 0;
  for (int round = 0; round < 4000; ++round) {
    std::shuffle(pack.begin(), pack.end(), rng);
    // n and m each fall in 1..20, so the two hands take at most 40 of the 54 shuffled ids and
    // never share a card.
    const int n = 1 + static_cast<int>(rng() % 20), m = 1 + static_cast<int>(rng() % 20);
    SLairdShouPai hand = LairdHand(std::vector<BYTE>(pack.begin(), pack.begin() + n));
    SLairdShouPai other = LairdHand(std::vector<BYTE>(pack.begin() + n, pack.begin() + n + m));

    for (int avoid = 0; avoid <= 3; ++avoid) {
      SPK_3R1P_ChuPai lead;
      const int found = GetFaPai_Laird(hand, lead, static_cast<BYTE>(avoid));
      // With avoid 0 or 3 a lead must always be found; with 1 or 2 none may be.
      if (avoid == 0 || avoid == 3) {
        ASSERT_EQ(found, 1) << LairdTypes(hand);
      }
      if (found == 0) continue;
      ++leads;
      // Every lead must be made of the hand's own cards and must classify as a play.
      ASSERT_TRUE(orvtest::PlayFromHand(hand, lead));
      SPK_3R1P_ChuPai check = lead;
      ASSERT_NE(GetChuPaiType_Laird(check), 0) << LairdTypes(lead);
    }

    SPK_3R1P_ChuPai last;
    if (GetFaPai_Laird(other, last, 0) == 0) continue;
    // Leads carry type 0 unless they use the whole hand, so the other hand's lead is classified
    // before it serves as the last to answer.
    GetChuPaiType_Laird(last);
    SPK_3R1P_ChuPai out;
    if (GetChuPai_Laird(hand, last, out)) {
      ++answers;
      // Any answer must pass IsLegalAnswer, which is given the test's classification and
      // comparison callbacks.
      ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, ClassifyLaird, CompareLaird)) << LairdTypes(hand);
    } else if (last.type == 1) {
      // No answer to a single: no stronger card, no four and no rocket.
      for (int i = 0; i < hand.count; ++i) {
        // With no answer to a single, no card in the hand may outrank the led card.
        ASSERT_LE(ComparePai_Laird(hand.cards[i], last.cards[0]), 0) << LairdTypes(hand) << " vs " << LairdTypes(last);
      }
    }
    // The single-and-pair hint is checked the same way whenever it answers.
    if (GetChuPai_DanDui_Laird(hand, last, out)) {
      ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, ClassifyLaird, CompareLaird)) << LairdTypes(hand);
    }
  }
  // The floors on the counts make sure the random deals reach the hint code often, not only its
  // refusals.
  EXPECT_GT(answers, 1000);
  EXPECT_GT(leads, 10000);
}

// A random play of the kind `type` (1 to 13): cards counted per strength,
// then given distinct ids. The kickers are random, so some builds make no
// play of the kind; the caller classifies and keeps what is valid.
SPK_3R1P_ChuPai RandomPlay(std::mt19937& rng, int type) {
  // Counts per strength rank: 1 the 3 through 11 the K, 12 the A, 13 the 2, and 14 and 15 the
  // jokers. Index 0 stays unused.
  int cnt[16] = {};
  // A draw from lo to hi inclusive.
  const auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  // Adds n kickers of per cards each, drawn from ranks outside runLo..runHi.
  const auto kickers = [&](int n, int per, int runLo, int runHi) {
    for (int k = 0; k < n; ++k) {
      // Single kickers may be jokers (ranks up to 15); pairs stop at the 2, rank 13.
      int s = pick(1, per == 1 ? 15 : 13);
      // A draw that lands in the run, or would pass four of a rank (one of a joker), is dropped
      // rather than retried. The play can then end short of kickers and fail to classify.
      if ((s >= runLo && s <= runHi) || cnt[s] + per > (s >= 14 ? 1 : 4)) continue;
      cnt[s] += per;
    }
  };
  switch (type) {
    case 1: cnt[pick(1, 15)] = 1; break;
    case 2: cnt[pick(1, 13)] = 2; break;
    case 3: cnt[pick(1, 13)] = 3; break;
    case 6: cnt[pick(1, 13)] = 4; break;
    case 4:
    case 5: {
      const int s = pick(1, 13);
      cnt[s] = 3;
      // Types 4 and 5 take one kicker of 1 or 2 cards, kept off the triple's rank.
      kickers(1, type - 3, s, s);
      break;
    }
    case 7:
    case 8: {
      const int s = pick(1, 13);
      cnt[s] = 4;
      // Types 7 and 8 take two kickers of 1 or 2 cards each, kept off the four's rank.
      kickers(2, type - 6, s, s);
      break;
    }
    default: {  // runs
      // per is 1, 2 and 3 for types 9, 10 and 11, and 3 for the planes with kickers, types 12 and
      // 13.
      const int per = type <= 11 ? type - 8 : 3;
      const int minLen = per == 1 ? 5 : (per == 2 ? 3 : 2);
      // The length keeps the play within 20 cards. Type 12 carries 3 + 1 cards per rank, so 20 / 4
      // = 5 ranks; type 13 carries 3 + 2, so 4 ranks. A straight is capped at 12 ranks, 3 to A.
      const int maxLen = std::min(12, 20 / (per + (type >= 12 ? type - 11 : 0)));
      const int len = pick(minLen, std::max(minLen, maxLen));
      // The run starts low enough to end by rank 12, the A: a length of 5 starts at 1..8, and a
      // start of 8 gives 10, J, Q, K, A.
      const int lo = pick(1, 12 - len + 1);
      for (int s = lo; s < lo + len; ++s) cnt[s] = per;
      // Planes get one kicker per triple: a single for type 12 and a pair for type 13.
      if (type >= 12) kickers(len, type - 11, lo, lo + len - 1);
      break;
    }
  }
  SPK_3R1P_ChuPai play;
  for (int s = 1; s <= 15; ++s) {
    // Maps each rank back to a card type: rank 1 becomes type 3, 11 becomes 13 (K), 12 becomes 1
    // (A), 13 becomes 2, and 14 and 15 stay as they are.
    const int t = s == 12 ? 1 : (s == 13 ? 2 : (s >= 14 ? s : s + 2));
    // Each id is type * 4 plus the copy number, so cards of one rank get distinct ids; rank 1 with
    // three copies gives 12, 13 and 14.
    for (int k = 0; k < cnt[s] && play.count < 20; ++k) play.cards[play.count++] = static_cast<BYTE>(t * 4 + k);
  }
  return play;
}

// Lasts of every kind, and the answers to them from random hands.
TEST(LairdHints, AnswersToEveryKindAreLegal) {
  std::mt19937 rng(52);
  std::vector<BYTE> pack = LairdPack();
  int kinds[15] = {}, built[15] = {};
  for (int round = 0; round < 40000; ++round) {
    // Types cycle through 1..13 across the rounds, so each kind is tried about 3077 times.
    SPK_3R1P_ChuPai last = RandomPlay(rng, 1 + round % 13);
    // Builds that make no play are dropped. Classification also writes the type used as the tally
    // index.
    if (GetChuPaiType_Laird(last) == 0) continue;
    ++built[last.type];
    // The hand is dealt from the ids not in the last, so the two never share a card.
    std::vector<BYTE> rest;
    for (BYTE id : pack) {
      if (std::find(last.cards, last.cards + last.count, id) == last.cards + last.count) rest.push_back(id);
    }
    std::shuffle(rest.begin(), rest.end(), rng);
    // Hands hold 4 to 20 cards, fewer only if the rest of the pack runs short.
    const int n = std::min(static_cast<int>(rest.size()), 4 + static_cast<int>(rng() % 17));
    SLairdShouPai hand = LairdHand(std::vector<BYTE>(rest.begin(), rest.begin() + n));
    SPK_3R1P_ChuPai out;
    if (GetChuPai_Laird(hand, last, out)) {
      ++kinds[last.type];
      ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, ClassifyLaird, CompareLaird)) << LairdTypes(hand);
    }
  }
  for (int t = 1; t <= 13; ++t) {
    // Each kind must be built often and answered at least once, so no play type goes unexercised.
    EXPECT_GT(built[t], 100) << "few lasts of type " << t;
    EXPECT_GT(kinds[t], 0) << "no answer to type " << t;
  }
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

template <typename T>
std::vector<BYTE> BytesOf(const T& record) {
  // The record's raw bytes, padding included, so layouts can be compared exactly.
  std::vector<BYTE> bytes(sizeof(T));
  memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

// A record's bytes after construction, and again after being scribbled
// over and cleared.
template <typename T>
void ExpectDefaults(const std::vector<std::pair<size_t, BYTE>>& nonZero, const char* what) {
  // All bytes are zero except at the listed offset-and-value pairs.
  std::vector<BYTE> expected(sizeof(T), 0);
  for (const auto& at : nonZero) expected[at.first] = at.second;
  T record;
  EXPECT_EQ(BytesOf(record), expected) << what;
  // Scribbling 0x5A before Clear shows that Clear sets every byte, not only some fields.
  memset(static_cast<void*>(&record), 0x5A, sizeof(T));
  record.Clear();
  EXPECT_EQ(BytesOf(record), expected) << what;
  T copy;
  // After a second scribble, assignment must carry every byte, so the copy matches the source byte
  // for byte.
  memset(static_cast<void*>(&record), 0x33, sizeof(T));
  copy = record;
  EXPECT_EQ(BytesOf(copy), BytesOf(record)) << what;
}

TEST(LairdRecords, SizesAndDefaults) {
  // The sizes pin each record's byte layout; the offsets checked in the next test rely on them.
  EXPECT_EQ(sizeof(SMsgSToCJiaoPaiBroad_Laird), 3u);
  EXPECT_EQ(sizeof(SMsgSToCJiaoPai_Laird), 1u);
  EXPECT_EQ(sizeof(SMsgCToSJiaoPai_Rt_Laird), 2u);
  EXPECT_EQ(sizeof(SMsgSToCLaird_Laird), 5u);
  EXPECT_EQ(sizeof(SMsgSToCBeiShu_Laird), 1u);
  EXPECT_EQ(sizeof(SMsgSToCKaiPai_Laird), 29u);
  EXPECT_EQ(sizeof(SMsgCToSChuPai_Laird), 31u);
  EXPECT_EQ(sizeof(SMsgSToCChuPai_Laird), 1u);
  EXPECT_EQ(sizeof(SMsgSToCChuPaiBroad_Laird), 32u);
  EXPECT_EQ(sizeof(SPkTableState_Laird), 35u);
  EXPECT_EQ(sizeof(SMsgSToCPangGuan_Laird), 68u);
  EXPECT_EQ(sizeof(SMsgSToCJieSuan_Laird), 85u);

  // Each record's non-zero defaults, given as offset and byte pairs; every other byte must be
  // zero.
  ExpectDefaults<SMsgSToCJiaoPaiBroad_Laird>({{0, 255}, {2, 1}}, "bid broadcast");
  ExpectDefaults<SMsgSToCJiaoPai_Laird>({{0, 1}}, "bid turn");
  ExpectDefaults<SMsgCToSJiaoPai_Rt_Laird>({{1, 1}}, "bid answer");
  ExpectDefaults<SMsgSToCLaird_Laird>({{0, 255}}, "landlord");
  ExpectDefaults<SMsgSToCBeiShu_Laird>({{0, 1}}, "multiplier");
  ExpectDefaults<SMsgSToCKaiPai_Laird>({{24, 1}}, "deal");
  ExpectDefaults<SMsgCToSChuPai_Laird>({}, "client play");
  ExpectDefaults<SMsgSToCChuPai_Laird>({}, "play turn");
  ExpectDefaults<SMsgSToCChuPaiBroad_Laird>({{0, 255}}, "play broadcast");
  ExpectDefaults<SPkTableState_Laird>({{1, 255}, {2, 255}}, "table state");
  ExpectDefaults<SMsgSToCPangGuan_Laird>({{1, 255}, {2, 255}, {35, 255}, {67, 1}}, "spectator snapshot");
  ExpectDefaults<SMsgSToCJieSuan_Laird>({{0, 255}}, "settlement");
}

TEST(LairdRecords, CarryPlaysHandsAndScoresAtTheirOffsets) {
  SMsgSToCChuPaiBroad_Laird broad;
  broad.bySeat = 2;
  SPK_3R1P_ChuPai play = LairdClassified({3, 3, 3, 4, 4, 4, 9, 10});
  broad.sChuPai.SetChuPai(play);
  const std::vector<BYTE> bytes = BytesOf(broad);
  // bySeat is the first byte.
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[2] | bytes[3] | bytes[4] | bytes[5], 0);  // the header slot carries nothing
  EXPECT_EQ(bytes[6], 8);                                   // count, little-endian
  // The 20 card slots follow the 4-byte count at 10..29; type and value then take the last two of
  // the 32 bytes.
  EXPECT_EQ(bytes[10], play.cards[0]);
  EXPECT_EQ(bytes[30], 12);  // type
  // The plane 333 444 with 9 and 10 classifies as type 12 with value 4.
  EXPECT_EQ(bytes[31], 4);   // value
  SPK_3R1P_ChuPai back;
  // Reading the play back yields the same cards.
  ASSERT_EQ(broad.sChuPai.GetChuPai(back), 1);
  EXPECT_EQ(LairdTypes(back), LairdTypes(play));

  SMsgSToCJieSuan_Laird settle;
  // Scores are 4-byte little-endian ints from offset 73. -2 fills 73..76, from 0xFE up to 0xFF,
  // and the third score at 81..84 puts its low byte 0x04 first.
  settle.nScore[0] = -2;
  settle.nScore[2] = 0x01020304;
  settle.sShouPai[1].SetShouPai(LairdHand({5, 6}));
  const std::vector<BYTE> s = BytesOf(settle);
  EXPECT_EQ(s[73], 0xFE);
  EXPECT_EQ(s[76], 0xFF);
  EXPECT_EQ(s[81], 0x04);
  EXPECT_EQ(s[84], 0x01);
  // The second hand's count at 25 fits hand records of 24 bytes (a 4-byte count and 20 cards)
  // starting at offset 1, right after the byte that defaults to 255.
  EXPECT_EQ(s[25], 2);  // the second hand's count

  SMsgSToCPangGuan_Laird snap;
  // The landlord record starts at 35, after the 35-byte table state: byLaird at 35, and byDiPai
  // from 36, so index 2 lands at 38.
  snap.sLaird.byLaird = 1;
  snap.sLaird.byDiPai[2] = 60;
  // The spectator's hand follows at 40, with its count at 40..43 and its first card at 44.
  snap.sShouPai.SetShouPai(LairdHand({BJ}));
  const std::vector<BYTE> p = BytesOf(snap);
  EXPECT_EQ(p[35], 1);
  EXPECT_EQ(p[38], 60);
  EXPECT_EQ(p[40], 1);
  EXPECT_EQ(p[44], 60);
}

}  // namespace
