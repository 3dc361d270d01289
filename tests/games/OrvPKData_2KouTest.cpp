// 双扣 (2003, no wild cards) and 百变双扣 (2004, the four-seat 二人百变双扣).
#include "base/games/OrvPKData_2Kou.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "tests/games/GameTestCommon.h"
#include "tests/games/KouOracle.h"
#include "tests/games/KouSim.h"
#include "tests/support/CardPlayProps.h"

namespace {

using kouoracle::Game;

using gametest::A, gametest::J, gametest::Q, gametest::K, gametest::SW, gametest::BW;

// Unlike Play2B, this builder classifies with the no-wild 双扣 rules before it returns, so type,
// value and xiang are ready to read.
SPK_4R2P_ChuPai Play2K(const std::vector<BYTE>& ids) {
  SPK_4R2P_ChuPai play;
  for (BYTE id : ids) play.AddPai(id);
  GetChuPaiType_2Kou(play);
  return play;
}

// Adds the ids to a 双扣 hand in the given order, without classifying anything.
S2KouShouPai Hand2K(const std::vector<BYTE>& ids) {
  S2KouShouPai hand;
  for (BYTE id : ids) hand.AddShouPai(id);
  return hand;
}

// Turns ids into oracle card types for failure messages; no joker marker is needed, since nothing
// is wild here.
std::string Ids2K(const std::vector<BYTE>& ids) {
  std::string s;
  for (BYTE id : ids) s += std::to_string(kouoracle::TypeOf(id)) + " ";
  return s;
}

// ---------------------------------------------------------------------------
// 双扣

struct ClassCase2K {
  const char* name;
  std::vector<BYTE> ids;
  // The expected classification, all zeros for a refused play.
  int type, value, xiang;
};

TEST(Rules2K, ClassifiesTheDefinedPlays) {
  using kouoracle::Cards;
  // The same shapes as in the wild-joker rules give different results here: no joker stands in for
  // another card, SW with BW is not a pair, and three jokers are not a play. The type numbers also
  // differ: a straight is 9 and four jokers are 17.
  const ClassCase2K cases[] = {
      {"small and big joker", Cards({SW, BW}), 0, 0, 0},
      {"two big jokers", Cards({BW, BW}), 2, BW, 0},
      {"big joker is no wild card", Cards({7, 7, 7, 7, 7, BW}), 0, 0, 0},
      {"eight-card bomb", Cards({7, 7, 7, 7, 7, 7, 7, 7}), 8, 7, 8},
      {"linked bomb", Cards({Q, Q, Q, Q, K, K, K, K, A, A, A, A}), 12, A, 7},
      {"bombs of different sizes", Cards({5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 8, 8, 8, 8}), 0, 0, 0},
      {"four jokers", Cards({SW, SW, BW, BW}), 17, BW, 7},
      {"three jokers", Cards({SW, SW, BW}), 0, 0, 0},
      {"straight", Cards({10, J, Q, K, A}), 9, A, 0},
      {"pair straight", Cards({3, 3, 4, 4, 5, 5}), 10, 5, 0},
      {"triple straight", Cards({9, 9, 9, 10, 10, 10, J, J, J}), 11, J, 0},
      {"linked bomb of fives round the corner", Cards({K, K, K, K, K, A, A, A, A, A, 2, 2, 2, 2, 2}), 13, 2, 8},
  };
  for (const ClassCase2K& c : cases) {
    SPK_4R2P_ChuPai play = Play2K(c.ids);
    EXPECT_EQ(play.type, c.type) << c.name;
    EXPECT_EQ(play.value, c.value) << c.name;
    EXPECT_EQ(play.xiang, c.xiang) << c.name;
  }
  // Nine cards are never a plain bomb: two packs hold eight of a type.
  SPK_4R2P_ChuPai nine = Play2K(Cards({7, 7, 7, 7, 7, 7, 7, 7}));
  // A ninth 7 is added to the classified eight-card bomb, and the play is then classified again.
  nine.AddPai(Cards({7})[0]);
  EXPECT_EQ(GetChuPaiType_2Kou(nine), 0);
}

TEST(Rules2K, AgreesWithTheOracleOnWindows) {
  const std::vector<std::vector<std::pair<int, int>>> windows = {
      {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}},
      {{9, 2}, {10, 2}, {J, 2}, {Q, 2}, {K, 2}, {A, 2}},
      {{J, 3}, {Q, 3}, {K, 3}, {A, 3}, {2, 2}},
      {{Q, 8}, {K, 8}, {A, 8}},
      {{K, 8}, {A, 8}, {2, 8}},
      {{A, 5}, {2, 5}, {3, 5}, {4, 5}},
      {{2, 3}, {SW, 2}, {BW, 2}, {A, 2}},
  };
  // Only classification is checked here; there is no reversal pass and no floor on the number of
  // valid plays.
  int checked = 0;
  for (const auto& window : windows) {
    kouoracle::ForEachWindowPlay(window, [&](const std::vector<BYTE>& ids) {
      const kouoracle::Expectation e = kouoracle::Expect(Game::k2K, ids);
      SPK_4R2P_ChuPai play = Play2K(ids);
      const kouoracle::Play got{play.type, play.value, play.xiang};
      ASSERT_EQ(got, e.play) << Ids2K(ids) << ": got " << kouoracle::Describe(got) << ", the definitions give "
                             << kouoracle::Describe(e.play);
      ++checked;
    });
  }
  EXPECT_GT(checked, 4000);
}

TEST(Rules2K, Comparison) {
  using kouoracle::Cards;
  // Seven 3s beat the four jokers, the four jokers beat six aces, and a linked bomb also beats
  // them, so the four jokers rank between six- and seven-card bombs.
  SPK_4R2P_ChuPai seven = Play2K(Cards({3, 3, 3, 3, 3, 3, 3})), tian = Play2K(Cards({SW, SW, BW, BW})),
                  six = Play2K(Cards({A, A, A, A, A, A})), linked = Play2K(Cards({Q, Q, Q, Q, K, K, K, K, A, A, A, A}));
  EXPECT_GT(ComparePai_2Kou(seven, tian), 0);
  EXPECT_GT(ComparePai_2Kou(tian, six), 0);
  EXPECT_GT(ComparePai_2Kou(linked, tian), 0);
  EXPECT_LT(ComparePai_2Kou(six, tian), 0);
  SPK_4R2P_ChuPai big = Play2K(Cards({BW})), two = Play2K(Cards({2}));
  EXPECT_GT(ComparePai_2Kou(big, two), 0);
  EXPECT_GT(ComparePai_2Kou(BYTE(60), BYTE(56)), 0);  // the big joker is simply the top card
  EXPECT_EQ(IsDaPai_2Kou(tian), 1);
  SPK_4R2P_ChuPai run = Play2K(Cards({7, 8, 9, 10, J}));
  // A 7-to-J straight counts as big, just as in the wild-joker rules.
  EXPECT_EQ(IsDaPai_2Kou(run), 1);
  EXPECT_EQ(IsCanShun_2Kou(PK_2), 0);
}

TEST(Rules2K, HintsAnswerWithTheBigJokerAsACard) {
  using kouoracle::Cards;
  SPK_4R2P_ChuPai out;
  // The big joker answers a single 2 as an ordinary top single.
  ASSERT_EQ(GetChuPai_2Kou(Hand2K(Cards({3, 5, 9, BW})), Play2K(Cards({2})), out), 1);
  EXPECT_EQ(out.count, 1);
  EXPECT_TRUE(IsPKID_2_DaWang(out.cards[0]));
  // No wild answers: a pair of 5 is not answered by a single and a joker.
  EXPECT_EQ(GetChuPai_2Kou(Hand2K(Cards({3, 9, BW})), Play2K(Cards({5, 5})), out), 0);
  // The hand holds no pair, so the expected answer is the four 9s, with the type number 4 that
  // follows the card count as the eight-card bomb case does.
  ASSERT_EQ(GetChuPai_2Kou(Hand2K(Cards({3, 9, 9, 9, 9})), Play2K(Cards({5, 5})), out), 1);
  EXPECT_EQ(out.type, 4);
  // The four jokers against a six-card bomb.
  ASSERT_EQ(GetChuPai_2Kou(Hand2K(Cards({SW, SW, BW, BW, 3})), Play2K(Cards({A, A, A, A, A, A})), out), 1);
  EXPECT_EQ(out.type, 17);
  // Leading with avoid 0 from 3-3-4-4-5-5 plus a 9 picks the pair straight (type 10) rather than a
  // single.
  ASSERT_EQ(GetFaPai_2Kou(Hand2K(Cards({3, 3, 4, 4, 5, 5, 9})), out, 0), 1);
  EXPECT_EQ(out.type, 10);
}

TEST(Rules2K, TeamsAndTexts) {
  EXPECT_EQ(IsATeam_2K(0, 2), 1);
  EXPECT_EQ(IsATeam_2K(1, 3), 1);
  // A seat is on a team with itself. Seat 4 is outside the four seats, so it gives 0, and its
  // teammate comes back as 255.
  EXPECT_EQ(IsATeam_2K(2, 2), 1);
  EXPECT_EQ(IsATeam_2K(0, 1), 0);
  EXPECT_EQ(IsATeam_2K(4, 0), 0);
  EXPECT_EQ(GetTeammate_2K(0), 2);
  EXPECT_EQ(GetTeammate_2K(1), 3);
  EXPECT_EQ(GetTeammate_2K(3), 1);
  EXPECT_EQ(GetTeammate_2K(4), 255);
  EXPECT_STREQ(GetWinTypeNameByType_2K(2), "双扣");
  signed char counts[18] = {};
  counts[8] = 1;
  counts[17] = 1;
  counts[12] = 2;
  counts[16] = 1;
  CString out;
  // The expected text lists the four-joker entry (index 17) before the linked-bomb entries at
  // indices 12 and 16.
  GetChuPaiTypeNum_2K(out, counts);
  EXPECT_STREQ(out, "8相炸弹1个  天王炸弹1个  4张连环炸弹2个  8张连环炸弹1个  ");
}

TEST(Rules2K, EveryHintIsLegal) {
  // A fixed seed makes any failing deal repeat exactly.
  std::mt19937 rng(2003);
  auto classify = [](SPK_4R2P_ChuPai& p) { return GetChuPaiType_2Kou(p); };
  auto compare = [](SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b) { return ComparePai_2Kou(a, b); };
  std::vector<SPK_4R2P_ChuPai> lasts;
  for (int i = 0; i < 400; ++i) {
    std::vector<BYTE> deck = kousim::DoublePack();
    std::shuffle(deck.begin(), deck.end(), rng);
    // Each hand is 1 to 27 cards from a shuffled double pack.
    S2KouShouPai hand = Hand2K(std::vector<BYTE>(deck.begin(), deck.begin() + 1 + rng() % 27));
    SPK_4R2P_ChuPai out;
    // Leads are tried for every avoid value from 0 to 3, and each legal lead is kept, so later
    // hands are also tested against leads from earlier hands.
    for (int avoid = 0; avoid <= 3; ++avoid) {
      if (GetFaPai_2Kou(hand, out, static_cast<BYTE>(avoid))) {
        ASSERT_TRUE(orvtest::IsLegalLead(hand, out, classify));
        lasts.push_back(out);
      }
    }
    // Up to 20 answers per hand, each against a lead drawn from everything collected so far.
    for (int k = 0; k < 20 && !lasts.empty(); ++k) {
      const SPK_4R2P_ChuPai& last = lasts[rng() % lasts.size()];
      if (GetChuPai_2Kou(hand, last, out)) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare));
      }
      if (GetChuPai_DanDui_2Kou(hand, last, out)) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// 百变双扣: the rules of 二人百变双扣 under the game's own names.

TEST(RulesB2K, SameRulesAs2007) {
  // Each round puts the same ids into the four-seat hand and the two-seat hand, and checks that
  // every entry point returns the same result and the same cards.
  std::mt19937 rng(2004);
  const std::vector<BYTE> deck = kousim::DoublePack();
  for (int i = 0; i < 300; ++i) {
    std::vector<BYTE> cards = deck;
    std::shuffle(cards.begin(), cards.end(), rng);
    const std::vector<BYTE> handIds(cards.begin(), cards.begin() + 1 + rng() % 27);
    SB2KouShouPai four;
    S2B_2KouShouPai two;
    for (BYTE id : handIds) {
      four.AddShouPai(id);
      two.AddShouPai(id);
    }
    // Comparing the cards as byte strings checks order as well as contents, so both hand types
    // must keep the same order after the cards are added.
    ASSERT_EQ(std::string(four.cards, four.cards + four.count), std::string(two.cards, two.cards + two.count));
    EXPECT_EQ(GetChuPaiDaWangNum_B2Kou(four), GetChuPaiDaWangNum_2B_2Kou(two));
    EXPECT_EQ(IsAllZhaDan_B2Kou(four), IsAllZhaDan_2B_2Kou(two));
    SPK_4R2P_ChuPai a, b, lastA, lastB;
    const int avoid = static_cast<int>(rng() % 4);
    // The extra argument 1 is passed the same way to both lead functions.
    ASSERT_EQ(GetFaPai_B2Kou(four, a, static_cast<BYTE>(avoid), 1), GetFaPai_2B_2Kou(two, b, static_cast<BYTE>(avoid), 1));
    ASSERT_EQ(std::string(a.cards, a.cards + a.count), std::string(b.cards, b.cards + b.count));
    // The lead, classified by both, and answered by both.
    lastA = a;
    lastB = b;
    EXPECT_EQ(GetChuPaiType_B2Kou(lastA), GetChuPaiType_2B_2Kou(lastB));
    EXPECT_EQ(IsDaPai_B2Kou(lastA), IsDaPai_2B_2Kou(lastB));
    // An empty lead leaves nothing to answer.
    if (a.count == 0) continue;
    // Both answers overwrite a and b, which are then compared with the leads they answer.
    ASSERT_EQ(GetChuPai_B2Kou(four, lastA, a, 1), GetChuPai_2B_2Kou(two, lastB, b, 1));
    ASSERT_EQ(std::string(a.cards, a.cards + a.count), std::string(b.cards, b.cards + b.count));
    EXPECT_EQ(ComparePai_B2Kou(a, lastA), ComparePai_2B_2Kou(b, lastB));
    ASSERT_EQ(GetChuPai_DanDui_B2Kou(four, lastA, a), GetChuPai_DanDui_2B_2Kou(two, lastB, b));
    // After sorting both hands in mode 0, their card order must still match.
    SortShouPai_B2Kou(four, 0);
    SortShouPai_2B_2Kou(two, 0);
    ASSERT_EQ(std::string(four.cards, four.cards + four.count), std::string(two.cards, two.cards + two.count));
  }
  EXPECT_EQ(IsATeam_B2K(1, 3), 1);
  EXPECT_EQ(GetTeammate_B2K(2), 0);
  EXPECT_STREQ(GetWinTypeNameByType_B2K(1), "单扣");
  signed char counts[21] = {};
  counts[20] = 1;
  CString out;
  GetChuPaiTypeNum_B2K(out, counts);
  EXPECT_STREQ(out, "三王炸弹1个  ");
  signed char xiang[13] = {};
  xiang[6] = 1;
  GetXiangShuNum_B2K(out, xiang);
  EXPECT_STREQ(out, "6相1个 ");
}

}  // namespace
