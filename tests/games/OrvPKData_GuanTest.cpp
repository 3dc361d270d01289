// 关牌 and game 2010 rules: the 48-card deck and hand, classification,
// comparison, sorting, the hint plays and the small pickers.
#include "base/games/OrvPKData_Guan.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_Ngn.h"
#include "base/games/OrvPKData_Tantivy.h"
#include "tests/games/ClimbTestUtil.h"
#include "tests/support/CardPlayProps.h"

namespace {

using gametest::A, gametest::J, gametest::Q, gametest::K;
using climbtest::IdsOfType, climbtest::Cards, climbtest::PlayOf, climbtest::HandOf, climbtest::Types;
using climbtest::StraightValue, climbtest::Deal, climbtest::RandomPlay48, climbtest::Pack48;
using climbtest::GuanPlay, climbtest::GuanHand, climbtest::CompareGuan;

#if defined(__SANITIZE_ADDRESS__)
// Fewer random rounds run under AddressSanitizer, where each round is slower; both random hint
// tests scale their loops by this value.
constexpr int kGuanRounds = 300;
#else
constexpr int kGuanRounds = 3000;
#endif


// ---------------------------------------------------------------------------
// Deck and hand

TEST(GuanDeck, HoldsTheFortyEightCards) {
  std::set<int> valid;
  // Scans every byte id; exactly 48 of them must be valid.
  for (int id = 0; id < 256; ++id) {
    if (IsValidPKID_Guan(static_cast<BYTE>(id))) valid.insert(id);
  }
  ASSERT_EQ(valid.size(), 48u);
  EXPECT_EQ(valid.count(7), 0u) << "no ace of spades";
  EXPECT_EQ(valid.count(11), 1u) << "the 2 of spades";
  for (int id : {8, 9, 10, 56, 60, 3}) EXPECT_EQ(valid.count(id), 0u) << id;
  EXPECT_EQ(IsValidPKType_Guan(0), 0);
  EXPECT_EQ(IsValidPKType_Guan(13), 1);
  EXPECT_EQ(IsValidPKType_Guan(14), 0);
  // The game-2010 type lookup agrees with the 关牌 pack: 11 is a 2, and the absent 7 gives 0.
  EXPECT_EQ(GetPKTypeByID_Ngn(11), PK_2);
  EXPECT_EQ(GetPKTypeByID_Ngn(7), 0);

  SGuanPaiCheng deck;
  // A new deck deals nothing. InitPaiCheng then fills cards in a fixed order but leaves the deal
  // indices at zero, so only WashPaiCheng makes the cards dealable.
  EXPECT_EQ(deck.GetPaiChengNum(), 0) << "empty until washed";
  EXPECT_EQ(deck.QiPai(), 0);
  deck.InitPaiCheng();
  EXPECT_EQ(deck.cards[0], 4);
  EXPECT_EQ(deck.cards[3], 11);
  EXPECT_EQ(deck.cards[47], 55);
  EXPECT_EQ(deck.GetPaiChengNum(), 0) << "InitPaiCheng leaves the indices";

  // Every wash must deal each of the 48 valid ids exactly once, and then return 0.
  for (int wash = 0; wash < 3; ++wash) {
    deck.WashPaiCheng();
    ASSERT_EQ(deck.GetPaiChengNum(), 48);
    std::set<int> dealt;
    for (int i = 0; i < 48; ++i) dealt.insert(deck.QiPai());
    EXPECT_EQ(dealt, valid);
    EXPECT_EQ(deck.QiPai(), 0);
  }
  // A copy keeps the deal position.
  SGuanPaiCheng copy = deck;
  EXPECT_EQ(copy.next, deck.next);
  EXPECT_EQ(copy.end, deck.end);
}

TEST(GuanDeck, EachGameWashesItsOwnTemplate) {
  // Washing the decks of game 2010 and 跑得快 leaves the order the next 关牌
  // wash starts from.
  srand(11);
  SGuanPaiCheng guan;
  guan.WashPaiCheng();
  // s_ayPaiCheng_Guan is a static template shared by every 关牌 deck. Washing the game-2010 and 跑得快
  // decks must leave it unchanged and leave s_bFirstRand_Ngn at 0.
  std::vector<BYTE> before(SGuanPaiCheng::s_ayPaiCheng_Guan, SGuanPaiCheng::s_ayPaiCheng_Guan + 48);
  SNgnPaiCheng ngn;
  ngn.WashPaiCheng();
  STantivyPaiCheng tantivy;
  tantivy.WashPaiCheng();
  EXPECT_EQ(std::vector<BYTE>(SGuanPaiCheng::s_ayPaiCheng_Guan, SGuanPaiCheng::s_ayPaiCheng_Guan + 48), before);
  EXPECT_EQ(SNgnPaiCheng::s_bFirstRand_Ngn, 0);
  // The same rand sequence deals the same from the same template.
  std::vector<BYTE> tmpl = before;
  srand(5);
  guan.WashPaiCheng();
  std::vector<BYTE> first(guan.cards, guan.cards + 48);
  // Restoring the template and reseeding with the same value must reproduce the deal, so the wash
  // depends only on the template and the rand sequence.
  std::copy(tmpl.begin(), tmpl.end(), SGuanPaiCheng::s_ayPaiCheng_Guan);
  srand(5);
  guan.WashPaiCheng();
  EXPECT_EQ(std::vector<BYTE>(guan.cards, guan.cards + 48), first);
}

TEST(GuanHand, KeepsTheGameOrderAndRefusesOtherCards) {
  SGuanShouPai hand;
  EXPECT_EQ(hand.AddShouPai(7), 0) << "the ace of spades is not in the pack";
  EXPECT_EQ(hand.AddShouPai(56), 0);
  EXPECT_EQ(hand.AddShouPai(8), 0) << "the 2 of hearts is not in the pack";
  // The cards are added in scrambled order, and the hand keeps them strongest first.
  for (BYTE id : Cards({3, K, 2, A, 9})) EXPECT_EQ(hand.AddShouPai(id), 1);
  EXPECT_EQ(Types(hand), "2 1 13 9 3") << "2, A, K, 9, 3: strongest first";
  EXPECT_EQ(ComparePai_Guan(BYTE(11), BYTE(4)), 1);
  EXPECT_EQ(ComparePai_Guan(BYTE(12), BYTE(7)), 1) << "an id outside the pack has strength 0";
  // Type comparison returns a strength difference rather than a plain sign (A against K gives 1, 3
  // against 2 gives -12), so callers should test only the sign.
  EXPECT_EQ(ComparePai_Type_Guan(PK_A, PK_K), 1);
  EXPECT_EQ(ComparePai_Type_Guan(PK_3, PK_2), -12);
}

// ---------------------------------------------------------------------------
// Classification

struct GuanClassCase {
  const char* name;
  std::vector<BYTE> ids;
  // The expected type number and value, or 0 and 0 for a refused play.
  int type, value;
};

TEST(GuanRules, ClassifiesTheDefinedPlays) {
  // Type numbers: 1 single, 2 pair, 3 triple, 5 full house (valued by its triple), 6 bomb (four of
  // a kind or three aces), 7 bomb with a single, 9 straight, 10 pairs run, 11 triples run, 13
  // triples run with pairs. A straight ending on the A is valued A.
  const GuanClassCase cases[] = {
      {"single", Cards({9}), 1, 9},
      {"pair", Cards({Q, Q}), 2, Q},
      {"two different cards", Cards({Q, K}), 0, 0},
      {"triple", Cards({5, 5, 5}), 3, 5},
      {"three aces are a bomb", Cards({A, A, A}), 6, A},
      {"three aces and a five", Cards({A, A, A, 5}), 7, A},
      {"three aces and a pair of kings", Cards({A, A, A, K, K}), 5, A},
      {"four of a kind", Cards({8, 8, 8, 8}), 6, 8},
      {"four and a single", Cards({8, 8, 8, 8, 3}), 7, 8},
      {"three and one", Cards({3, 3, 3, 4}), 0, 0},
      {"full house", Cards({3, 3, 3, 9, 9}), 5, 3},
      {"three, single, single", Cards({3, 3, 3, 9, 10}), 0, 0},
      {"two pairs in a row", Cards({3, 3, 4, 4}), 10, 4},
      {"two pairs apart", Cards({3, 3, 5, 5}), 0, 0},
      {"pairs run to the ace", Cards({K, K, A, A}), 10, A},
      {"a pair and the 2", Cards({A, A, 2}), 0, 0},
      {"triples run", Cards({3, 3, 3, 4, 4, 4}), 11, 4},
      {"triples run of three", Cards({9, 9, 9, 10, 10, 10, J, J, J}), 11, J},
      {"triples run with pairs", Cards({3, 3, 3, 4, 4, 4, 5, 5, 6, 6}), 13, 4},
      {"a four as two pairs", Cards({3, 3, 3, 4, 4, 4, 6, 6, 6, 6}), 13, 4},
      {"a four next to the run", Cards({3, 3, 3, 4, 4, 4, 5, 5, 5, 5}), 0, 0},
      {"a four inside the run", Cards({3, 3, 3, 3, 4, 4, 4, 5, 5}), 0, 0},
      {"triples run and a single", Cards({3, 3, 3, 4, 4, 4, 9}), 0, 0},
      {"run with pairs and a single", Cards({3, 3, 3, 4, 4, 4, 5, 5, 6, 7}), 0, 0},
      {"straight", Cards({3, 4, 5, 6, 7}), 9, 7},
      {"lowest straight", Cards({A, 2, 3, 4, 5}), 9, 5},
      {"straight through the 2", Cards({2, 3, 4, 5, 6}), 9, 6},
      {"highest straight", Cards({10, J, Q, K, A}), 9, A},
      {"round the corner", Cards({J, Q, K, A, 2}), 0, 0},
      {"round the corner again", Cards({K, A, 2, 3, 4}), 0, 0},
      {"thirteen cards", Cards({A, 2, 3, 4, 5, 6, 7, 8, 9, 10, J, Q, K}), 9, A},
      {"a card outside the pack", {7}, 0, 0},
      {"a joker", {56}, 0, 0},
  };
  for (const GuanClassCase& c : cases) {
    SPK_3R1P_ChuPai play = PlayOf(c.ids, GetChuPaiType_Guan);
    EXPECT_EQ(play.type, c.type) << c.name;
    EXPECT_EQ(play.value, c.value) << c.name;
    // Game 2010 classifies alike.
    SPK_3R1P_ChuPai twin = PlayOf(c.ids, GetChuPaiType_Ngn);
    EXPECT_EQ(twin.type, c.type) << c.name;
    EXPECT_EQ(twin.value, c.value) << c.name;
  }
  SPK_3R1P_ChuPai empty;
  // An empty play is refused, and its stale type is cleared to 0.
  empty.type = 5;
  EXPECT_EQ(GetChuPaiType_Guan(empty), 0);
  EXPECT_EQ(empty.type, 0);
  SPK_3R1P_ChuPai overfull = GuanPlay({3});
  // 21 cards is beyond the limit and is refused.
  overfull.count = 21;
  EXPECT_EQ(GetChuPaiType_Guan(overfull), 0);
}

TEST(GuanRules, StraightsAgreeWithTheDefinitionOverEveryTypeSet) {
  int straights = 0;
  // Only even masks are used, since bit 0 is not a type. Each set bit t from 1 to 13 adds one card
  // of type t, so every set of distinct types is tried exactly once.
  for (unsigned mask = 2; mask < (1u << 14); mask += 2) {
    std::vector<BYTE> ids;
    for (int t = 1; t <= 13; ++t) {
      if (mask & (1u << t)) ids.push_back(IdsOfType(t, true)[0]);
    }
    SPK_3R1P_ChuPai play = PlayOf(ids, GetChuPaiType_Guan);
    const int value = StraightValue(mask, true);
    // A lone card is a single valued by its type (id >> 2). Any larger set is a straight exactly
    // when StraightValue finds one, and is refused otherwise.
    const int type = ids.size() == 1 ? 1 : (value != 0 ? 9 : 0);
    const int expectValue = ids.size() == 1 ? (ids[0] >> 2) : value;
    ASSERT_EQ(play.type, type) << Types(play);
    ASSERT_EQ(play.value, expectValue) << Types(play);
    straights += value != 0;
  }
  // Runs of 5 to 13 along A..K (45), and the ones ending on the high ace
  // from 10-J-Q-K-A down to 2..K-A (9), less A..K, which is both.
  EXPECT_EQ(straights, 45 + 9 - 1);
}

// ---------------------------------------------------------------------------
// Comparison, shape test, big plays, sorting

TEST(GuanRules, ComparesPlays) {
  struct Case {
    const char* name;
    SPK_3R1P_ChuPai a, b;
    int sign;  // 1: a beats b, 0: equal, -1: a does not beat b
  };
  // A four of 3s beats a bomb with a single even when that bomb is kings, so plain bombs outrank
  // bombs with a single, while three aces beat four kings.
  const Case cases[] = {
      {"a four of 3s over a bomb with a single of kings", GuanPlay({3, 3, 3, 3}), GuanPlay({K, K, K, K, 4}), 1},
      {"a bomb with a single under a bomb", GuanPlay({K, K, K, K, 4}), GuanPlay({3, 3, 3, 3}), -1},
      {"a bomb with a single over a straight", GuanPlay({5, 5, 5, 5, 3}), GuanPlay({9, 10, J, Q, K}), 1},
      {"three aces over four kings", GuanPlay({A, A, A}), GuanPlay({K, K, K, K}), 1},
      {"bombs by value", GuanPlay({4, 4, 4, 4}), GuanPlay({9, 9, 9, 9}), -1},
      {"longer straight cannot answer", GuanPlay({3, 4, 5, 6, 7, 8, 9}), GuanPlay({3, 4, 5, 6, 7}), -1},
      {"higher straight", GuanPlay({10, J, Q, K, A}), GuanPlay({9, 10, J, Q, K}), 1},
      {"lowest straight", GuanPlay({A, 2, 3, 4, 5}), GuanPlay({3, 4, 5, 6, 7}), -1},
      {"2 over ace", GuanPlay({2}), GuanPlay({A}), 1},
      {"equal pairs", GuanPlay({7, 7}), GuanPlay({7, 7}), 0},
      {"pair against single", GuanPlay({7, 7}), GuanPlay({3}), -1},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai a = c.a, b = c.b;
    // Only the sign is checked here, but ComparePai_Ngn must return the very same number.
    const int got = ComparePai_Guan(a, b);
    EXPECT_EQ(got > 0 ? 1 : (got == 0 ? 0 : -1), c.sign) << c.name;
    SPK_3R1P_ChuPai a2 = c.a, b2 = c.b;
    EXPECT_EQ(ComparePai_Ngn(a2, b2), got) << c.name;
  }
  SPK_3R1P_ChuPai straight = GuanPlay({3, 4, 5, 6, 7}), four = GuanPlay({8, 8, 8, 8}), pair = GuanPlay({3, 3});
  // These results suggest a shape check rather than a rank check: a straight with a four gives 1,
  // a pair of 3s with a pair of 9s gives 1, and a pair with a straight gives 0.
  EXPECT_EQ(IsValidPai_Guan(straight, four), 1);
  EXPECT_EQ(IsValidPai_Guan(pair, straight), 0);
  SPK_3R1P_ChuPai pair2 = GuanPlay({9, 9});
  EXPECT_EQ(IsValidPai_Guan(pair, pair2), 1);

  SPKChuData ca, cb;
  // In the SPKChuData overload, value alone decides between singles, so the 2 (id 11) beats the A
  // (id 4).
  ca.type = cb.type = 1;
  ca.value = PK_2;
  cb.value = PK_A;
  ca.AddAPk(11);
  cb.AddAPk(4);
  EXPECT_GT(ComparePai_Guan(ca, cb), 0);
}

TEST(GuanRules, BigPlaysGoByTypeNumber) {
  struct Case {
    SPK_3R1P_ChuPai play;
    int big;
  };
  // A K counts as big but an A (1) and a 2 do not. A full house of Ks counts. A straight to the A
  // is valued A and does not count. Bombs of both kinds count, and a pairs run valued 4 does not.
  const Case cases[] = {
      {GuanPlay({A}), 0},      {GuanPlay({K}), 1},           {GuanPlay({2}), 0},
      {GuanPlay({K, K, K, 3, 3}), 1},  {GuanPlay({10, J, Q, K, A}), 0}, {GuanPlay({9, 10, J, Q, K}), 1},
      {GuanPlay({3, 3, 3, 3}), 1},     {GuanPlay({A, A, A, 5}), 1},     {GuanPlay({3, 3, 4, 4}), 0},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai p = c.play;
    EXPECT_EQ(IsDaPai_Guan(p), c.big) << Types(p);
  }
}

TEST(GuanRules, Sorts) {
  SPK_3R1P_ChuPai play;
  // The cards are filled in directly, without classification; sorting works on cards alone.
  for (BYTE id : Cards({3, 2, K, A, 3})) play.cards[play.count++] = id;
  EXPECT_EQ(SortChuPai_Guan(play), 1);
  EXPECT_EQ(Types(play), "2 1 13 3 3");
  SPK_3R1P_ShouPai hand;
  for (BYTE id : Cards({9, 2, 4})) hand.cards[hand.count++] = id;
  // Mode 0 sorts weakest first and mode 1 strongest first. Mode 7 returns 1 and leaves the order
  // unchanged.
  EXPECT_EQ(SortShouPai_Guan(hand, 0), 1);
  EXPECT_EQ(Types(hand), "4 9 2");
  EXPECT_EQ(SortShouPai_Guan(hand, 1), 1);
  EXPECT_EQ(Types(hand), "2 9 4");
  EXPECT_EQ(SortShouPai_Guan(hand, 7), 1);
  EXPECT_EQ(Types(hand), "2 9 4");
  // A count of 21 and a negative count are both refused.
  hand.count = 21;
  EXPECT_EQ(SortShouPai_Guan(hand, 1), 0);
  play.count = -1;
  EXPECT_EQ(SortChuPai_Guan(play), 0);
}

TEST(GuanRules, PenaltyForCardsLeft) {
  // The penalty equals the number of cards left up to 12, then jumps: 13 gives 26, 14 gives 30, 15
  // gives 40, 16 gives 50, and 17 gives 0.
  const int expected[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 26, 30, 40, 50, 0};
  for (int n = 0; n < 18; ++n) EXPECT_EQ(GetFanSuoPai_Guan(static_cast<BYTE>(n)), expected[n]) << n;
  EXPECT_EQ(GetFanSuoPai_Ngn(16), 50);
}

TEST(GuanRules, PicksWeakAndStrongTypes) {
  BYTE weak[10], strong[10];
  SGuanShouPai hand = GuanHand({3, 5, 6, 7, 8, 9, 2, A, A, K, J, J});
  // These calls are refused: asking for 0 or 11 types, passing a null weak buffer, and a hand
  // holding an id outside the pack.
  EXPECT_EQ(GetLanPai_Guan(hand, weak, strong, 0), 0);
  EXPECT_EQ(GetLanPai_Guan(hand, weak, strong, 11), 0);
  EXPECT_EQ(GetLanPai_Guan(hand, nullptr, strong, 3), 0);
  SPK_3R1P_ShouPai bad;
  bad.count = 1;
  bad.cards[0] = 2;
  EXPECT_EQ(GetLanPai_Guan(bad, weak, strong, 3), 0);

  // srand fixes the random choice among equal candidates, so the expected picks repeat on every
  // run.
  srand(3);
  ASSERT_EQ(GetLanPai_Guan(hand, weak, strong, 4), 1);
  // The lone 7 between 5-6 and 8-9 is kept back as strong, never weak.
  EXPECT_EQ(strong[0], 7);
  std::multiset<int> strongHeld;
  for (int i = 1; i < 4; ++i) strongHeld.insert(strong[i]);
  for (int t : strongHeld) EXPECT_TRUE(t == 2 || t == A || t == K) << t;
  EXPECT_LE(strongHeld.count(A), 2u);
  for (int i = 0; i < 4; ++i) {
    // Every weak pick lies between 3 and J and is never the 7 held back as strong.
    EXPECT_GE(weak[i], 3);
    EXPECT_LE(weak[i], J);
    EXPECT_NE(weak[i], 7);
  }
  // No type is missing outside a run (4 has 5-6 above it, 10 has 8-9 below
  // it), so the first weak type is the lone 3.
  EXPECT_EQ(weak[0], 3);
  // With the same seed, the game-2010 picker must choose the same weak types.
  srand(3);
  BYTE weak2[10], strong2[10];
  ASSERT_EQ(GetLanPai_Ngn(hand, weak2, strong2, 4), 1);
  EXPECT_EQ(std::vector<BYTE>(weak, weak + 4), std::vector<BYTE>(weak2, weak2 + 4));
}

// ---------------------------------------------------------------------------
// Hint plays

TEST(GuanHints, AnswerExamples) {
  struct Case {
    const char* name;
    SGuanShouPai hand;
    SPK_3R1P_ChuPai last;
    const char* answer;  // Types() of the answer, "" for none
    int type;
  };
  const Case cases[] = {
      {"a lone card before a card of a pair", GuanHand({6, 6, 7, Q}), GuanPlay({5}), "7", 1},
      {"pairs before triples", GuanHand({9, 9, 9, J, J}), GuanPlay({8, 8}), "11 11", 2},
      {"a four is never broken for a single", GuanHand({6, 6, 6, 6, 3}), GuanPlay({5}), "6 6 6 6", 6},
      {"straight from just above", GuanHand({4, 5, 6, 7, 8, 9}), GuanPlay({3, 4, 5, 6, 7}), "4 5 6 7 8", 9},
      {"no straight above the ace end", GuanHand({10, J, Q, K, A, 9}), GuanPlay({10, J, Q, K, A}), "", 0},
      {"full house with the lowest pair", GuanHand({7, 7, 7, 4, 4, K, K}), GuanPlay({5, 5, 5, 3, 3}), "7 7 7 4 4", 5},
      {"a pair from a triple", GuanHand({7, 7, 7, 9, 9, 9, 3}), GuanPlay({5, 5, 5, 3, 3}), "7 7 7 9 9", 5},
      {"no pair for the triple", GuanHand({7, 7, 7, 3, 4, 5}), GuanPlay({5, 5, 5, 3, 3}), "", 0},
      {"bomb over bomb", GuanHand({9, 9, 9, 9, 3}), GuanPlay({5, 5, 5, 5}), "9 9 9 9", 6},
      {"three aces over a bomb", GuanHand({A, A, A, 3}), GuanPlay({K, K, K, K}), "1 1 1", 6},
      {"bomb over a bomb with a single", GuanHand({3, 3, 3, 3, 5}), GuanPlay({K, K, K, K, 4}), "3 3 3 3", 6},
      {"a bomb for a long straight from a short hand", GuanHand({4, 4, 4, 4}), GuanPlay({3, 4, 5, 6, 7, 8}), "4 4 4 4", 6},
      {"three aces are not a fallback", GuanHand({A, A, A}), GuanPlay({3, 4, 5, 6, 7}), "", 0},
      {"a shorter hand still answers a bomb", GuanHand({A, A, A}), GuanPlay({5, 5, 5, 5}), "1 1 1", 6},
      {"pairs run", GuanHand({9, 9, 10, 10, 10, 3}), GuanPlay({3, 3, 4, 4}), "9 9 10 10", 10},
      {"triples run", GuanHand({5, 5, 5, 6, 6, 6, 6}), GuanPlay({3, 3, 3, 4, 4, 4}), "5 5 5 6 6 6", 11},
      // The run 5-6 with the 7s as two pairs would be 5-6-7 with a four:
      // no play. The four of 7s answers instead.
      {"no pairs from a four next to the run", GuanHand({5, 5, 5, 6, 6, 6, 7, 7, 7, 7}),
       GuanPlay({3, 3, 3, 4, 4, 4, 9, 9, 10, 10}), "7 7 7 7", 6},
      {"pairs from a four away from the run", GuanHand({5, 5, 5, 6, 6, 6, J, J, J, J}),
       GuanPlay({3, 3, 3, 4, 4, 4, 9, 9, 10, 10}), "11 11 11 11 5 5 5 6 6 6", 13},
      {"no answer to an invalid play", GuanHand({5, 5, 5, 5}), GuanPlay({3, 4}), "", 0},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai out;
    // found must be 1 exactly when an answer is expected. When there is none, out is expected to
    // have type 0 and no cards.
    const int found = GetChuPai_Guan(c.hand, c.last, out);
    EXPECT_EQ(found, c.answer[0] != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(Types(out), c.answer) << c.name;
    EXPECT_EQ(out.type, c.type) << c.name;
    if (found) {
      // The answer must come from the hand, classify as itself under GetChuPaiType_Guan, and beat
      // the last play under CompareGuan.
      EXPECT_TRUE(orvtest::IsLegalAnswer(c.hand, out, c.last, GetChuPaiType_Guan, CompareGuan)) << c.name;
    }
    SPK_3R1P_ChuPai twin;
    // The game-2010 hint must return the same result and the same cards.
    EXPECT_EQ(GetChuPai_Ngn(c.hand, c.last, twin), found) << c.name;
    EXPECT_EQ(Types(twin), c.answer) << c.name;
  }
}

TEST(GuanHints, BigCardAnswers) {
  SPK_3R1P_ChuPai out;
  EXPECT_EQ(GetChuPai_DanDui_Guan(GuanHand({4, 9, K, A, A}), GuanPlay({3}), out), 1);
  EXPECT_EQ(Types(out), "13") << "the highest strength at Q or above held once";
  EXPECT_EQ(GetChuPai_DanDui_Guan(GuanHand({4, 9, J}), GuanPlay({3}), out), 0) << "nothing at Q or above";
  // Against a pair of Qs, the hint breaks the three As to give a pair of As.
  EXPECT_EQ(GetChuPai_DanDui_Guan(GuanHand({Q, Q, A, A, A}), GuanPlay({Q, Q}), out), 1);
  EXPECT_EQ(Types(out), "1 1");
  EXPECT_EQ(out.type, 2);
  EXPECT_EQ(GetChuPai_DanDui_Guan(GuanHand({K}), GuanPlay({3, 3}), out), 0) << "the hand is shorter";
  EXPECT_EQ(GetChuPai_DanDui_Guan(GuanHand({K, K, K}), GuanPlay({3, 3, 3}), out), 0) << "only singles and pairs";
}

TEST(GuanHints, LeadExamples) {
  struct Case {
    const char* name;
    SGuanShouPai hand;
    BYTE mode;
    const char* lead;
    int type;
  };
  // Mode 0 leads the whole hand when it classifies; otherwise it prefers runs and combinations and
  // falls back to the lowest single. Mode 1 leads no plain single, and mode 2 allows one only as a
  // last resort.
  const Case cases[] = {
      {"the whole hand", GuanHand({3, 3, 3, 4, 4, 4, 5, 5, 6, 6}), 0, "6 6 5 5 4 4 4 3 3 3", 13},
      {"two pairs lead as a run", GuanHand({3, 3, 4, 4, 9, K}), 0, "3 3 4 4", 10},
      {"two triples lead as a pairs run", GuanHand({5, 5, 5, 6, 6, 6, 9, K}), 0, "5 5 6 6", 10},
      {"straight", GuanHand({3, 4, 5, 6, 7, 9, 9, K}), 0, "3 4 5 6 7", 9},
      {"triple with the lowest pair", GuanHand({5, 5, 5, 9, 9, Q, Q, K}), 0, "5 5 5 9 9", 5},
      {"lowest single", GuanHand({4, 9, 9, K}), 0, "4", 1},
      {"no single with mode 1", GuanHand({3, 5, 9, K}), 1, "", 0},
      {"a last-resort single with mode 2", GuanHand({3, 3, 5, 5}), 2, "3", 1},
      {"the three aces as a bomb", GuanHand({A, A, A, K, 2}), 1, "1 1 1", 6},
      {"high pair with mode 1", GuanHand({K, K, 2, 3}), 1, "13 13", 2},
      {"four", GuanHand({4, 4, 4, 4, K, 2}), 1, "4 4 4 4", 6},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai out;
    const int found = GetFaPai_Guan(c.hand, out, c.mode);
    EXPECT_EQ(found, c.lead[0] != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(Types(out), c.lead) << c.name;
    EXPECT_EQ(out.type, c.type) << c.name;
    if (found) {
      EXPECT_TRUE(orvtest::IsLegalLead(c.hand, out, GetChuPaiType_Guan)) << c.name;
    }
  }
  SPK_3R1P_ChuPai out;
  // An empty hand gives no lead.
  EXPECT_EQ(GetFaPai_Guan(SGuanShouPai(), out, 0), 0);
  SPK_3R1P_ShouPai bad;
  bad.count = 2;
  bad.cards[0] = 20;
  bad.cards[1] = 7;
  EXPECT_EQ(GetFaPai_Guan(bad, out, 3), 0) << "a card outside the pack";
}

// Random hands against random plays of the game: every hint that is found is
// a legal answer (or lead) from the hand.
TEST(GuanHints, EveryHintIsALegalPlay) {
  std::mt19937 rng(2005);
  int answered = 0, bombs = 0;
  for (int round = 0; round < kGuanRounds; ++round) {
    // Three 16-card hands from the 48-card pack: hand 1 leads in mode round%4, and hands 0 and 2
    // answer.
    std::vector<SGuanShouPai> hands = Deal<SGuanShouPai>(rng, Pack48(), 3, 16);
    // A play to answer: the other hand's lead, any mode.
    SPK_3R1P_ChuPai last;
    const BYTE mode = static_cast<BYTE>(round % 4);
    // Rounds where hand 1 finds no lead in this mode are skipped.
    if (GetFaPai_Guan(hands[1], last, mode) != 1) continue;
    ASSERT_TRUE(orvtest::IsLegalLead(hands[1], last, GetChuPaiType_Guan));
    for (int h : {0, 2}) {
      SPK_3R1P_ChuPai out;
      if (GetChuPai_Guan(hands[h], last, out) == 1) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hands[h], out, last, GetChuPaiType_Guan, CompareGuan));
        ++answered;
        bombs += out.type == 6;
      }
      if (GetChuPai_DanDui_Guan(hands[h], last, out) == 1) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hands[h], out, last, GetChuPaiType_Guan, CompareGuan));
      }
    }
    // Smaller hands: the tail of a game.
    SGuanShouPai small;
    // The first 1 to 7 cards of hand 2 stand in for an endgame hand.
    for (int i = 0; i < 1 + round % 7; ++i) small.AddShouPai(hands[2].cards[i]);
    SPK_3R1P_ChuPai out;
    if (GetFaPai_Guan(small, out, mode) == 1) {
      ASSERT_TRUE(orvtest::IsLegalLead(small, out, GetChuPaiType_Guan));
    }
  }
  // At least half the rounds must produce an answer, and at least one answer must be a bomb (type
  // 6), so the legality checks run on real answers.
  EXPECT_GT(answered, kGuanRounds / 2);
  EXPECT_GT(bombs, 0);
}

// Plays of every kind against random hands of any size: every answer found
// is from the hand, classified as itself and beats the play; the runs with
// pairs are answered too.
TEST(GuanHints, AnswersEveryKindOfPlay) {
  std::mt19937 rng(1405);
  std::map<int, int> answeredByType;
  for (int round = 0; round < 4 * kGuanRounds; ++round) {
    // RandomPlay48 may return a refused play, and that round is skipped.
    SPK_3R1P_ChuPai last = RandomPlay48(rng, GetChuPaiType_Guan);
    if (last.type == 0) continue;
    // A single hand of 5 to 20 cards.
    std::vector<SGuanShouPai> hands = Deal<SGuanShouPai>(rng, Pack48(), 1, 5 + round % 16);
    SPK_3R1P_ChuPai out;
    if (GetChuPai_Guan(hands[0], last, out) == 1) {
      ASSERT_TRUE(orvtest::IsLegalAnswer(hands[0], out, last, GetChuPaiType_Guan, CompareGuan));
      ++answeredByType[last.type];
    }
    if (GetChuPai_DanDui_Guan(hands[0], last, out) == 1) {
      ASSERT_TRUE(orvtest::IsLegalAnswer(hands[0], out, last, GetChuPaiType_Guan, CompareGuan));
    }
  }
  // Every type the classification cases produce must be answered at least once; 4, 8 and 12 never
  // appear as types there.
  for (int type : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13}) EXPECT_GT(answeredByType[type], 0) << type;
}

}  // namespace
