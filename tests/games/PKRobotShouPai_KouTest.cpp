// The 双扣 family's computer player: splits of hands, the choosing
// operations on the rules' examples, and full games between computer
// players of 二人百变双扣, 双扣 and 百变双扣.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"
#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "tests/games/GameTestCommon.h"
#include "tests/games/KouOracle.h"
#include "tests/games/KouSim.h"
#include "tests/games/KouTestUtil.h"
#include "tests/support/CardPlayProps.h"
#include "tests/support/LogCapture.h"

namespace {

using gametest::A, gametest::J, gametest::Q, gametest::K, gametest::SW, gametest::BW;
using koutest::Classify2B;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKouRobotGames = 40;
#else
constexpr int kKouRobotGames = 300;
#endif

S2B_2KouShouPai RobotHand2B(std::initializer_list<int> types) {
  S2B_2KouShouPai hand;
  for (BYTE id : kouoracle::Cards(types)) hand.AddShouPai(id);
  return hand;
}

// A summary of the store: "type:value:cards" for every candidate.
std::string KouSummary(CPKRobotShouPai& robot) {
  std::string s;
  for (const auto& entry : robot.candidates) {
    for (const SPKChuData& c : entry.second) {
      s += std::to_string(c.type) + ":" + std::to_string(c.value) + ":" + std::to_string(c.GetCount()) + " ";
    }
  }
  return s;
}

template <typename Robot>
struct KouParsed {
  Robot robot;
  explicit KouParsed(const SPK_4R2P_ShouPai& hand) { EXPECT_EQ(robot.ParseShouPai(hand), 1); }
};

// ---------------------------------------------------------------------------
// Splitting hands

struct KouSplitCase {
  const char* name;
  std::vector<int> hand;
  const char* store;  // KouSummary() of the parsed store
};

TEST(Robot2B, SplitsHands) {
  const KouSplitCase cases[] = {
      // The row 3-7 stays (only the 3 is held again outside it).
      {"straight and a spare", {3, 3, 4, 5, 6, 7}, "1:3:1 11:7:5 "},
      // Two equal straights merge into one pair straight.
      {"two straights", {3, 3, 4, 4, 5, 5, 6, 6, 7, 7}, "12:7:10 "},
      // Three merge into a triple straight, four into a linked bomb of the
      // strength its cards have.
      {"three straights", {3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7}, "13:7:15 "},
      {"four straights", {3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7}, "14:7:20 "},
      // Wild jokers join the most-held order.
      {"jokers and a pair", {9, 9, BW, BW}, "4:9:4 "},
      {"joker and a triple", {5, 5, 5, BW, K}, "1:13:1 4:5:4 "},
      {"eight of a kind", {5, 5, 5, 5, 5, 5, 5, 5, 9}, "1:9:1 8:5:8 "},
      {"joker bombs", {SW, SW, BW, BW, 3}, "1:3:1 19:15:4 "},
      {"three jokers", {SW, BW, BW, 4, 4}, "2:4:2 20:15:3 "},
      {"lone jokers", {BW, BW}, "2:15:2 "},
      {"pairs row", {5, 5, 6, 6, 7, 7, K}, "1:13:1 12:7:6 "},
      {"2s and jokers apart", {2, 2, SW, A, A}, "1:14:1 2:1:2 2:2:2 "},
  };
  for (const KouSplitCase& c : cases) {
    S2B_2KouShouPai hand;
    std::vector<BYTE> ids;
    {
      int used[16] = {};
      for (int t : c.hand) {
        const int k = used[t]++;
        ids.push_back(static_cast<BYTE>(t >= 14 ? t * 4 + (k % 2) * 80 : t * 4 + k % 4 + (k / 4) * 80));
      }
    }
    for (BYTE id : ids) hand.AddShouPai(id);
    CPKRobotShouPai_2B_2K robot;
    ASSERT_EQ(robot.ParseShouPai(hand), 1) << c.name;
    EXPECT_EQ(KouSummary(robot), c.store) << c.name;
    EXPECT_TRUE(orvtest::StoreMatchesClassifier<SPK_4R2P_ChuPai>(robot, Classify2B)) << c.name;
    EXPECT_TRUE(orvtest::StoreHoldsHand(robot, hand)) << c.name;
    // Parsing again gives the same store.
    const std::string first = KouSummary(robot);
    robot.ParseShouPai(hand);
    EXPECT_EQ(KouSummary(robot), first) << c.name;
  }
}

TEST(Robot2B, RefusesInvalidCards) {
  SPK_4R2P_ShouPai hand;
  hand.count = 2;
  hand.cards[0] = 13;
  hand.cards[1] = 57;
  CPKRobotShouPai_2B_2K robot;
  EXPECT_EQ(robot.ParseShouPai(hand), -1);
  hand.count = 40;
  EXPECT_EQ(robot.ParseShouPai(hand), -1);
}

// ---------------------------------------------------------------------------
// Choosing

TEST(Robot2B, CutCandidatesTakeWhatTheirCardsMake) {
  // A single 5 against only a pair of aces: the pair is cut to one ace.
  KouParsed<CPKRobotShouPai_2B_2K> p(RobotHand2B({A, A}));
  SPK_4R2P_ChuPai five;
  five.AddPai(kouoracle::Cards({5})[0]);
  GetChuPaiType_2B_2Kou(five);
  SPKChuData* cand = p.robot.GetPKChuData_Ta(five, 0);
  ASSERT_NE(cand, nullptr);
  EXPECT_EQ(cand->GetCount(), 1);
  EXPECT_EQ(cand->type, 1);
  EXPECT_EQ(cand->value, A);

  // A straight 3-7 cut to its bottom card is a single 3.
  KouParsed<CPKRobotShouPai_2B_2K> run(RobotHand2B({3, 4, 5, 6, 7}));
  SPKChuData ref;
  for (BYTE id : kouoracle::Cards({4, 5, 6, 7, 8})) ref.AddAPk(id);
  ref.type = 11;
  ref.value = 8;
  SPKChuData* low = run.robot.GetPKChuData_No(ref, 0);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->GetCount(), 1);
  EXPECT_EQ(low->type, 1);
  EXPECT_EQ(low->value, 3);

  // Splits for pairs and triples keep the top of the run.
  KouParsed<CPKRobotShouPai_2B_2K> pairs(RobotHand2B({8, 8, 9, 9, 10, 10}));
  SPK_4R2P_ChuPai pair5;
  for (BYTE id : kouoracle::Cards({5, 5})) pair5.AddPai(id);
  GetChuPaiType_2B_2Kou(pair5);
  cand = pairs.robot.GetPKChuData_Ta(pair5, 1);
  ASSERT_NE(cand, nullptr);
  EXPECT_EQ(cand->type, 2);
  EXPECT_EQ(cand->value, 10);
  EXPECT_EQ(pairs.robot.GetPKChuData_Ta(pair5, 0), nullptr);
}

// A cut whose cards make no play is refused, logged, and leaves the filed
// candidate whole: a later choice must not hand out cards its type no longer
// describes.
struct CuttingRobot2B : CPKRobotShouPai_2B_2K {
  using CPKRobotShouPai_2B_2K::Cut;
};

TEST(Robot2B, RefusedCutsLeaveTheCandidateWhole) {
  CuttingRobot2B robot;
  ASSERT_EQ(robot.ParseShouPai(RobotHand2B({3, 4, 5, 6, 7})), 1);
  SPKChuData* run = robot.GetPKChuData_Lian();
  ASSERT_NE(run, nullptr);
  const SPKChuData before = *run;
  orvtest::LogCapture log;
  EXPECT_EQ(robot.Cut(run, 0, 2), nullptr);
  EXPECT_EQ(run->GetCount(), 5);
  EXPECT_EQ(run->type, before.type);
  EXPECT_EQ(run->value, before.value);
  EXPECT_EQ(robot.GetPkNum(), 5u);
  if (log.ok()) {
    EXPECT_NE(log.Finish().find("<2>"), std::string::npos);
  }
  // A cut that makes a play takes its class.
  ASSERT_NE(robot.Cut(run, 4, 1), nullptr);
  EXPECT_EQ(run->type, 1);
  EXPECT_EQ(run->value, 7);
}

TEST(Robot2B, LongerRunsAreCutFromTheBottom) {
  KouParsed<CPKRobotShouPai_2B_2K> p(RobotHand2B({4, 5, 6, 7, 8, 9}));
  SPK_4R2P_ChuPai last;
  for (BYTE id : kouoracle::Cards({3, 4, 5, 6, 7})) last.AddPai(id);
  GetChuPaiType_2B_2Kou(last);
  SPKChuData* cand = p.robot.GetPKChuData_Ta(last, 0);
  ASSERT_NE(cand, nullptr);
  EXPECT_EQ(cand->GetCount(), 5);
  EXPECT_EQ(cand->value, 9);
  EXPECT_EQ(GetPKTypeByID_2(cand->cards[0].id), 5);
}

TEST(Robot2B, CheapAnswersStopAboveQ) {
  KouParsed<CPKRobotShouPai_2B_2K> p(RobotHand2B({4, 9, K, 3, 3, 3}));
  SPK_4R2P_ChuPai single;
  single.AddPai(kouoracle::Cards({5})[0]);
  GetChuPaiType_2B_2Kou(single);
  SPKChuData* cand = p.robot.GetPKChuData_Zi(single);
  ASSERT_NE(cand, nullptr);
  EXPECT_EQ(cand->value, 9);
  single.value = 9;
  EXPECT_EQ(p.robot.GetPKChuData_Zi(single), nullptr);  // the K is above Q
}

TEST(Robot2B, OnlyThe2007PlayerAnswersRunsCheaply) {
  SPK_4R2P_ChuPai last;
  for (BYTE id : kouoracle::Cards({3, 4, 5, 6, 7})) last.AddPai(id);
  GetChuPaiType_2B_2Kou(last);
  KouParsed<CPKRobotShouPai_2B_2K> two(RobotHand2B({5, 6, 7, 8, 9, K}));
  SPKChuData* cand = two.robot.GetPKChuData_Zi(last);
  ASSERT_NE(cand, nullptr);
  EXPECT_EQ(cand->value, 9);
  KouParsed<CPKRobotShouPai_B2K> four(RobotHand2B({5, 6, 7, 8, 9, K}));
  EXPECT_EQ(four.robot.GetPKChuData_Zi(last), nullptr);
}

TEST(Robot2B, LeadsAndCounts) {
  KouParsed<CPKRobotShouPai_2B_2K> p(RobotHand2B({3, 4, 5, 6, 7, 9, 9, K, K, K, A, 2, 2, 2, 2, 2}));
  // A run first.
  ASSERT_NE(p.robot.GetPKChuData_Good(), nullptr);
  EXPECT_EQ(p.robot.GetPKChuData_Good()->type, 11);
  EXPECT_EQ(p.robot.GetPkNum_Zha(), 1);
  EXPECT_EQ(p.robot.GetPkNum_Min(Q), 2);  // the straight to 7 and the pair of 9s
  EXPECT_EQ(p.robot.GetPkType_Max(1), A);
  EXPECT_EQ(p.robot.GetPkType_Max(3), K);
  EXPECT_EQ(p.robot.GetPkType_Max_P(2), 9);
  EXPECT_EQ(p.robot.GetPkType_Min(5), 2);
  EXPECT_EQ(p.robot.GetPkType_Min(7), 0);
  EXPECT_EQ(p.robot.GetPkNum_Chu_One(11), 1);
  EXPECT_EQ(p.robot.GetPKChuData_Zha()->type, 5);
  EXPECT_EQ(p.robot.GetPKChuData_Lian()->value, 7);
  // Avoiding runs and pairs: the pair of 9s is the first low enough... not
  // when pairs are avoided too.
  SPKChuData* lead = p.robot.GetPKChuData_No(11, 2, 0);
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->type, 3);
  EXPECT_EQ(p.robot.GetPKChuData_No(0, 0, 0), nullptr);
  // A lower candidate of the same type than a reference.
  SPKChuData ref;
  ref.type = 2;
  ref.value = Q;
  ASSERT_NE(p.robot.GetPKChuData_Can(ref), nullptr);
  ref.value = 8;
  EXPECT_EQ(p.robot.GetPKChuData_Can(ref), nullptr);
}

TEST(Robot2B, BombsInTheirOrder) {
  KouParsed<CPKRobotShouPai_2B_2K> p(RobotHand2B({SW, SW, BW, 4, 4, 4, 4, 4, 4, 4, 9, 9, 9, 9}));
  EXPECT_EQ(p.robot.GetPkNum_Zha(), 3);
  EXPECT_EQ(p.robot.GetPKChuData_Zha()->type, 4);
  SPK_4R2P_ChuPai six;
  for (BYTE id : kouoracle::Cards({3, 3, 3, 3, 3, 3})) six.AddPai(id);
  GetChuPaiType_2B_2Kou(six);
  // The 7-card bomb beats it before 三王炸弹 is tried.
  SPKChuData* bomb = p.robot.GetPKChuData_Zha(six);
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->type, 7);
}

TEST(Robot2B, BombDecision) {
  CPKRobotShouPai_2B_2K robot;
  EXPECT_EQ(robot.IsCanUseZha(), 1);  // no bombs and nothing low: 0 >= 0
  robot.ParseShouPai(RobotHand2B({3, 5, 7, 9, J, K, K, K, K}));
  robot.hostCount = 0;
  EXPECT_EQ(robot.IsCanUseZha(), 0);  // one bomb, five low candidates
  robot.ParseShouPai(RobotHand2B({3, K, K, K, K, 9, 9, 9, 9, 7, 7, 7, 7, 6, 6, 6, 6}));
  EXPECT_EQ(robot.IsCanUseZha(), 1);
}

// ---------------------------------------------------------------------------
// Full games

// Checks every parse: the store files what the classifier says, and holds
// exactly the hand's cards.
struct KouStoreCheck : kousim::ParseCheck {
  const SKouRules* rules;
  std::string failure;
  explicit KouStoreCheck(const SKouRules& r) : rules(&r) {}
  bool Check(const CPKRobotShouPai_Kou& robot, const kousim::Hand& hand) override {
    auto classify = [this](SPK_4R2P_ChuPai& p) { return kou::Classify(*rules, p); };
    ::testing::AssertionResult a = orvtest::StoreMatchesClassifier<SPK_4R2P_ChuPai>(robot, classify);
    ::testing::AssertionResult b = orvtest::StoreHoldsHand(robot, hand);
    if (!a && failure.empty()) failure = a.message();
    if (!b && failure.empty()) failure = b.message();
    return a && b;
  }
};

template <typename Robot>
void PlayRobotGames(const SKouRules& rules, int seats, unsigned seed) {
  std::mt19937 rng(seed);
  srand(seed);
  KouStoreCheck check(rules);
  bool failed = false;
  auto table = kousim::RobotTable<Robot>(rules, seats, &check, &failed);
  int plays = 0;
  for (int game = 0; game < kKouRobotGames; ++game) {
    const orvtest::GameOutcome result = table.Run(kousim::Deal(rng, seats, 27), game % seats);
    ASSERT_TRUE(result.failure.empty()) << "game " << game << ": " << result.failure;
    ASSERT_FALSE(failed) << "game " << game << ": " << check.failure;
    ASSERT_TRUE(result.ended) << "game " << game << " did not end in " << table.maxTurns << " turns";
    plays += result.plays;
  }
  EXPECT_GT(plays, kKouRobotGames * 10);
}

TEST(RobotGames, TwoSeat2007) { PlayRobotGames<CPKRobotShouPai_2B_2K>(g_sKouRules_2B_2Kou, 2, 2007); }
TEST(RobotGames, FourSeat2003) { PlayRobotGames<CPKRobotShouPai_2K>(g_sKouRules_2Kou, 4, 2003); }
TEST(RobotGames, FourSeat2004) { PlayRobotGames<CPKRobotShouPai_B2K>(g_sKouRules_B2Kou, 4, 2004); }

void PlayHintGames(const SKouRules& rules, int seats, unsigned seed) {
  std::mt19937 rng(seed);
  auto table = kousim::HintTable(rules, seats);
  for (int game = 0; game < kKouRobotGames; ++game) {
    const orvtest::GameOutcome result = table.Run(kousim::Deal(rng, seats, 27), game % seats);
    ASSERT_TRUE(result.failure.empty()) << "game " << game << ": " << result.failure;
    ASSERT_TRUE(result.ended) << "game " << game;
  }
}

TEST(HintGames, TwoSeat2007) { PlayHintGames(g_sKouRules_2B_2Kou, 2, 72007); }
TEST(HintGames, FourSeat2003) { PlayHintGames(g_sKouRules_2Kou, 4, 72003); }
TEST(HintGames, FourSeat2004) { PlayHintGames(g_sKouRules_B2Kou, 4, 72004); }

}  // namespace
