// 跑得快 rules: where they differ from 关牌 (no three-aces bomb, straights and
// pairs runs by strength, bombs ranked as one class), the hints, and
// simulated three-seat games.
#include "base/games/OrvPKData_Tantivy.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_Guan.h"
#include "tests/games/ClimbTestUtil.h"
#include "tests/support/CardGameSim.h"
#include "tests/support/CardPlayProps.h"

namespace {

using gametest::A, gametest::J, gametest::Q, gametest::K;
using climbtest::IdsOfType, climbtest::Cards, climbtest::PlayOf, climbtest::HandOf, climbtest::Types;
using climbtest::StraightValue, climbtest::Deal, climbtest::RandomPlay48, climbtest::Pack48;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the random tests run a tenth of their rounds and games.
constexpr int kTantivyRounds = 300;
constexpr int kTantivyGames = 100;
#else
constexpr int kTantivyRounds = 3000;
constexpr int kTantivyGames = 1000;
#endif

// These helpers build a play from card types and classify it, build a hand, and wrap the comparer
// as a plain function so the generic checkers can take it.
SPK_3R1P_ChuPai TantivyPlay(std::initializer_list<int> types) { return PlayOf(Cards(types), GetChuPaiType_Tantivy); }
STantivyShouPai TantivyHand(std::initializer_list<int> types) { return HandOf<STantivyShouPai>(Cards(types)); }
int CompareTantivy(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return ComparePai_Tantivy(a, b); }

TEST(TantivyDeck, SharesThePackWithItsOwnTemplate) {
  // Every byte id is valid for 跑得快 exactly when it is valid for 关牌, so the two games use the same
  // 48 card ids.
  for (int id = 0; id < 256; ++id) {
    EXPECT_EQ(IsValidPKID_Tantivy(static_cast<BYTE>(id)), IsValidPKID_Guan(static_cast<BYTE>(id))) << id;
  }
  EXPECT_EQ(IsValidPKType_Tantivy(1), 1);
  EXPECT_EQ(IsValidPKType_Tantivy(14), 0);
  // Washing a 关牌 deck first and saving its static array lets the test check that washing a 跑得快
  // deck leaves that array untouched.
  srand(7);
  SGuanPaiCheng guan;
  guan.WashPaiCheng();
  const std::vector<BYTE> before(SGuanPaiCheng::s_ayPaiCheng_Guan, SGuanPaiCheng::s_ayPaiCheng_Guan + 48);
  STantivyPaiCheng deck;
  // A new deck is empty until washed. After one wash s_bFirstRand_Tantivy is 0 and all 48 cards
  // are present.
  EXPECT_EQ(deck.GetPaiChengNum(), 0);
  deck.WashPaiCheng();
  EXPECT_EQ(STantivyPaiCheng::s_bFirstRand_Tantivy, 0);
  ASSERT_EQ(deck.GetPaiChengNum(), 48);
  std::set<int> dealt;
  // Drawing all 48 cards with QiPai must give 48 distinct ids.
  for (int i = 0; i < 48; ++i) dealt.insert(deck.QiPai());
  EXPECT_EQ(dealt.size(), 48u);
  EXPECT_EQ(std::vector<BYTE>(SGuanPaiCheng::s_ayPaiCheng_Guan, SGuanPaiCheng::s_ayPaiCheng_Guan + 48), before);

  STantivyShouPai hand;
  // AddShouPai returns 0 for id 7 and 1 for each card added. The hand keeps its cards by
  // descending strength, so 4, 2, A read back as 2, A (printed 1), 4.
  EXPECT_EQ(hand.AddShouPai(7), 0);
  for (BYTE id : Cards({4, 2, A})) EXPECT_EQ(hand.AddShouPai(id), 1);
  EXPECT_EQ(Types(hand), "2 1 4");
  EXPECT_EQ(ComparePai_Tantivy(BYTE(11), BYTE(4)), 1);
}

TEST(TantivyRules, ClassifiesWhereItDiffers) {
  struct Case {
    const char* name;
    std::vector<BYTE> ids;
    int tantivy;  // type in 跑得快
    int value;
    int guan;  // type in 关牌, for contrast
  };
  // The rows show what 关牌 accepts and 跑得快 refuses. 关牌 takes three aces as type 6 and three aces
  // with a card as type 7. It also takes two pairs as type 10, and runs through A or 2 as
  // straights of type 9.
  const Case cases[] = {
      {"three aces are a triple", Cards({A, A, A}), 3, A, 6},
      {"three aces and one are nothing", Cards({A, A, A, 5}), 0, 0, 7},
      {"three aces and a pair", Cards({A, A, A, K, K}), 5, A, 5},
      {"two pairs are nothing", Cards({3, 3, 4, 4}), 0, 0, 10},
      {"three pairs", Cards({3, 3, 4, 4, 5, 5}), 10, 5, 10},
      {"pairs to the ace", Cards({Q, Q, K, K, A, A}), 10, A, 10},
      {"pairs apart", Cards({3, 3, 4, 4, 6, 6}), 0, 0, 0},
      {"A-2-3-4-5", Cards({A, 2, 3, 4, 5}), 0, 0, 9},
      {"2-3-4-5-6", Cards({2, 3, 4, 5, 6}), 0, 0, 9},
      {"10-J-Q-K-A", Cards({10, J, Q, K, A}), 9, A, 9},
      {"3 to A", Cards({3, 4, 5, 6, 7, 8, 9, 10, J, Q, K, A}), 9, A, 9},
      {"a gap", Cards({3, 4, 5, 6, 8}), 0, 0, 0},
      {"bomb", Cards({9, 9, 9, 9}), 6, 9, 6},
      {"bomb with a single", Cards({9, 9, 9, 9, 3}), 7, 9, 7},
      {"full house", Cards({9, 9, 9, 3, 3}), 5, 9, 5},
      {"triples run", Cards({3, 3, 3, 4, 4, 4}), 11, 4, 11},
      {"triples run with pairs", Cards({3, 3, 3, 4, 4, 4, 5, 5, 6, 6}), 13, 4, 13},
      {"single", Cards({2}), 1, 2, 1},
      {"pair", Cards({A, A}), 2, A, 2},
  };
  for (const Case& c : cases) {
    SPK_3R1P_ChuPai play = PlayOf(c.ids, GetChuPaiType_Tantivy);
    EXPECT_EQ(play.type, c.tantivy) << c.name;
    EXPECT_EQ(play.value, c.value) << c.name;
    EXPECT_EQ(PlayOf(c.ids, GetChuPaiType_Guan).type, c.guan) << c.name;
  }
  SPK_3R1P_ChuPai none;
  // A play with no cards classifies as 0.
  EXPECT_EQ(GetChuPaiType_Tantivy(none), 0);
}

TEST(TantivyRules, StraightsAgreeWithTheDefinitionOverEveryTypeSet) {
  int straights = 0;
  // The mask walks every even number below 1 << 14. Bit 0 therefore stays clear, and bits 1 to 13
  // choose which card types contribute one card each, giving 8191 sets.
  for (unsigned mask = 2; mask < (1u << 14); mask += 2) {
    std::vector<BYTE> ids;
    for (int t = 1; t <= 13; ++t) {
      if (mask & (1u << t)) ids.push_back(IdsOfType(t, true)[0]);
    }
    SPK_3R1P_ChuPai play = PlayOf(ids, GetChuPaiType_Tantivy);
    const int value = StraightValue(mask, false);
    // A single card must be type 1 with value id >> 2. Any larger set must be a straight (type 9)
    // exactly when StraightValue finds a run in the mask, and type 0 otherwise.
    const int type = ids.size() == 1 ? 1 : (value != 0 ? 9 : 0);
    const int expectValue = ids.size() == 1 ? (ids[0] >> 2) : value;
    ASSERT_EQ(play.type, type) << Types(play);
    ASSERT_EQ(play.value, expectValue) << Types(play);
    straights += value != 0;
  }
  // Runs of 5 to 12 along the twelve strengths 3 to A.
  EXPECT_EQ(straights, 8 + 7 + 6 + 5 + 4 + 3 + 2 + 1);
}

TEST(TantivyRules, RanksBombsAsOneClass) {
  struct Case {
    const char* name;
    SPK_3R1P_ChuPai a, b;
    int sign;
  };
  // Bombs, with or without a single, rank by value alone, and any bomb beats a straight. A pairs
  // run is only beaten by a higher run of the same length, so the longer run gets -1.
  const Case cases[] = {
      {"bomb with a single of 9s over a bomb of 6s", TantivyPlay({9, 9, 9, 9, 3}), TantivyPlay({6, 6, 6, 6}), 1},
      {"bomb of 9s over a bomb of 7s with a K", TantivyPlay({9, 9, 9, 9}), TantivyPlay({7, 7, 7, 7, K}), 1},
      {"bomb of 3s under a bomb with a single of 4s", TantivyPlay({3, 3, 3, 3}), TantivyPlay({4, 4, 4, 4, 5}), -1},
      {"equal values", TantivyPlay({8, 8, 8, 8}), TantivyPlay({8, 8, 8, 8}), 0},
      {"any bomb over a long straight", TantivyPlay({3, 3, 3, 3, 4}), TantivyPlay({3, 4, 5, 6, 7, 8, 9, 10, J, Q, K, A}), 1},
      {"straight under bomb", TantivyPlay({3, 4, 5, 6, 7}), TantivyPlay({3, 3, 3, 3}), -1},
      {"longer pairs run cannot answer", TantivyPlay({4, 4, 5, 5, 6, 6, 7, 7}), TantivyPlay({3, 3, 4, 4, 5, 5}), -1},
      {"higher pairs run", TantivyPlay({4, 4, 5, 5, 6, 6}), TantivyPlay({3, 3, 4, 4, 5, 5}), 1},
  };
  for (const Case& c : cases) {
    // The rows are copied because ComparePai_Tantivy takes non-const references.
    SPK_3R1P_ChuPai a = c.a, b = c.b;
    const int got = ComparePai_Tantivy(a, b);
    EXPECT_EQ(got > 0 ? 1 : (got == 0 ? 0 : -1), c.sign) << c.name;
  }
  SPK_3R1P_ChuPai big = TantivyPlay({K, K, K, 3, 3}), small = TantivyPlay({4, 4, 4, 3, 3});
  // The triple of Ks with a pair counts as a big play and the triple of 4s with a pair does not.
  // IsValidPai_Tantivy returns 1 for this argument order.
  EXPECT_EQ(IsDaPai_Tantivy(big), 1);
  EXPECT_EQ(IsDaPai_Tantivy(small), 0);
  EXPECT_EQ(IsValidPai_Tantivy(small, big), 1);
  SPK_3R1P_ChuPai play;
  for (BYTE id : Cards({3, 2, A})) play.cards[play.count++] = id;
  // SortChuPai_Tantivy reorders the raw cards 3, 2, A by strength into 2, A, 3.
  EXPECT_EQ(SortChuPai_Tantivy(play), 1);
  EXPECT_EQ(Types(play), "2 1 3");
}

TEST(TantivyHints, AnswerAndLeadExamples) {
  struct Case {
    const char* name;
    STantivyShouPai hand;
    SPK_3R1P_ChuPai last;
    const char* answer;
    int type;
  };
  // An empty answer string means no hint may be found: the call must return 0 and leave out with
  // no cards and type 0.
  const Case answers[] = {
      {"no three-aces bomb", TantivyHand({5, 5, 5, 5, A, A, A}), TantivyPlay({6, 6, 6, 6}), "", 0},
      {"a higher bomb", TantivyHand({9, 9, 9, 9, 3}), TantivyPlay({6, 6, 6, 6}), "9 9 9 9", 6},
      {"a shorter hand still answers a bomb", TantivyHand({9, 9, 9, 9}), TantivyPlay({6, 6, 6, 6, K}), "9 9 9 9", 6},
      {"not over a higher bomb with a single", TantivyHand({5, 5, 5, 5}), TantivyPlay({6, 6, 6, 6, K}), "", 0},
      {"three aces answer a triple", TantivyHand({A, A, A, 4}), TantivyPlay({K, K, K}), "1 1 1", 3},
      {"straight", TantivyHand({4, 5, 6, 7, 8}), TantivyPlay({3, 4, 5, 6, 7}), "4 5 6 7 8", 9},
      {"the 2 stands in no straight", TantivyHand({2, 3, 4, 5, 6, 7}), TantivyPlay({3, 4, 5, 6, 7}), "", 0},
      {"three pairs", TantivyHand({6, 6, 7, 7, 8, 8, 3}), TantivyPlay({3, 3, 4, 4, 5, 5}), "6 6 7 7 8 8", 10},
      {"a bomb for anything else", TantivyHand({4, 4, 4, 4, 3}), TantivyPlay({3, 4, 5, 6, 7, 8}), "4 4 4 4", 6},
  };
  for (const Case& c : answers) {
    SPK_3R1P_ChuPai out;
    const int found = GetChuPai_Tantivy(c.hand, c.last, out);
    EXPECT_EQ(found, c.answer[0] != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(Types(out), c.answer) << c.name;
    EXPECT_EQ(out.type, c.type) << c.name;
  }
  // A malformed straight of five whose value is below five strengths.
  SPK_3R1P_ChuPai odd = TantivyPlay({3, 4, 5, 6, 7});
  odd.value = 5;
  SPK_3R1P_ChuPai out;
  EXPECT_EQ(GetChuPai_Tantivy(TantivyHand({8, 9, 10, J, Q}), odd, out), 0);

  STantivyShouPai twoPairs = TantivyHand({3, 3, 4, 4, 9, K});
  // In lead mode 0, two pairs are no play in 跑得快, so the lowest lone card is led. 关牌 leads the
  // same pairs. Three pairs are led as a type-10 run, and mode 1 leads the whole three-ace hand as
  // a triple.
  ASSERT_EQ(GetFaPai_Tantivy(twoPairs, out, 0), 1);
  EXPECT_EQ(Types(out), "9") << "two pairs are no run here: the lowest lone card";
  SGuanShouPai same = HandOf<SGuanShouPai>(Cards({3, 3, 4, 4, 9, K}));
  ASSERT_EQ(GetFaPai_Guan(same, out, 0), 1);
  EXPECT_EQ(Types(out), "3 3 4 4");
  ASSERT_EQ(GetFaPai_Tantivy(TantivyHand({3, 3, 4, 4, 5, 5, K}), out, 0), 1);
  EXPECT_EQ(Types(out), "3 3 4 4 5 5");
  EXPECT_EQ(out.type, 10);
  ASSERT_EQ(GetFaPai_Tantivy(TantivyHand({A, A, A}), out, 1), 1);
  EXPECT_EQ(out.type, 3) << "the whole hand, a triple";

  // Against a single 3, this hint gives the K and leaves the pair of aces whole.
  ASSERT_EQ(GetChuPai_DanDui_Tantivy(TantivyHand({4, 9, K, A, A}), TantivyPlay({3}), out), 1);
  EXPECT_EQ(Types(out), "13");
}

// Random hands against plays of every type of the game: every hint found is
// a play from the hand that the classifier accepts as itself and that beats
// what it answers.
TEST(TantivyHints, EveryHintIsALegalPlay) {
  std::mt19937 rng(2001);
  int answered = 0;
  for (int round = 0; round < kTantivyRounds; ++round) {
    // Each round deals three 16-card hands. Seat 1 leads in mode round % 4, and seats 0 and 2
    // answer with both hint functions.
    std::vector<STantivyShouPai> hands = Deal<STantivyShouPai>(rng, Pack48(), 3, 16);
    SPK_3R1P_ChuPai last;
    const BYTE mode = static_cast<BYTE>(round % 4);
    if (GetFaPai_Tantivy(hands[1], last, mode) != 1) continue;
    ASSERT_TRUE(orvtest::IsLegalLead(hands[1], last, GetChuPaiType_Tantivy));
    for (int h : {0, 2}) {
      SPK_3R1P_ChuPai out;
      if (GetChuPai_Tantivy(hands[h], last, out) == 1) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hands[h], out, last, GetChuPaiType_Tantivy, CompareTantivy));
        ++answered;
      }
      if (GetChuPai_DanDui_Tantivy(hands[h], last, out) == 1) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hands[h], out, last, GetChuPaiType_Tantivy, CompareTantivy));
      }
    }
  }
  // More than half the rounds must produce at least one answer, which shows the dealt leads are
  // usually answerable.
  EXPECT_GT(answered, kTantivyRounds / 2);
}

TEST(TantivyHints, PlayWholeThreeSeatGames) {
  std::mt19937 rng(2001);
  orvtest::CardTable<STantivyShouPai, SPK_3R1P_ChuPai> table;
  table.seats = 3;
  table.classify = GetChuPaiType_Tantivy;
  table.compare = CompareTantivy;
  // Every lead uses mode 3. The game counts as over as soon as the vector handed to over is
  // non-empty.
  table.lead = [](int, const STantivyShouPai& hand, SPK_3R1P_ChuPai& out) {
    return GetFaPai_Tantivy(hand, out, 3) == 1;
  };
  table.answer = [](int, const STantivyShouPai& hand, const SPK_3R1P_ChuPai& last, int, SPK_3R1P_ChuPai& out) {
    return GetChuPai_Tantivy(hand, last, out) == 1;
  };
  table.over = [](const std::vector<int>& out) { return !out.empty(); };
  for (int game = 0; game < kTantivyGames; ++game) {
    std::vector<STantivyShouPai> hands = Deal<STantivyShouPai>(rng, Pack48(), 3, 16);
    // The starting seat rotates with game % 3. Each game must finish with no illegal play
    // reported.
    orvtest::GameOutcome result = table.Run(hands, game % 3);
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    ASSERT_TRUE(result.ended);
  }
}

// Plays of every kind against random hands of any size: every answer found
// is from the hand, classified as itself and beats the play; the runs with
// pairs are answered too.
TEST(TantivyHints, AnswersEveryKindOfPlay) {
  std::mt19937 rng(1435);
  std::map<int, int> answeredByType;
  for (int round = 0; round < 4 * kTantivyRounds; ++round) {
    // Random plays that classify as 0 are dropped. Hands run from 5 to 20 cards, since 5 + round %
    // 16 is used.
    SPK_3R1P_ChuPai last = RandomPlay48(rng, GetChuPaiType_Tantivy);
    if (last.type == 0) continue;
    std::vector<STantivyShouPai> hands = Deal<STantivyShouPai>(rng, Pack48(), 1, 5 + round % 16);
    SPK_3R1P_ChuPai out;
    if (GetChuPai_Tantivy(hands[0], last, out) == 1) {
      ASSERT_TRUE(orvtest::IsLegalAnswer(hands[0], out, last, GetChuPaiType_Tantivy, CompareTantivy));
      ++answeredByType[last.type];
    }
    if (GetChuPai_DanDui_Tantivy(hands[0], last, out) == 1) {
      ASSERT_TRUE(orvtest::IsLegalAnswer(hands[0], out, last, GetChuPaiType_Tantivy, CompareTantivy));
    }
  }
  // Each listed type must be answered at least once. This proves the random plays reach every
  // kind, including runs with pairs (type 13).
  for (int type : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13}) EXPECT_GT(answeredByType[type], 0) << type;
}

}  // namespace
