// The 关牌 computer player (and game 2010's, the same code): splitting a
// hand, completing candidates, the choosing operations, the bomb decision,
// and simulated games between two computer players.
#include "base/games/OrvPKData_Guan.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_Ngn.h"
#include "tests/games/ClimbTestUtil.h"
#include "tests/support/CardGameSim.h"
#include "tests/support/CardPlayProps.h"
#include "tests/support/LogCapture.h"

namespace {

using gametest::A, gametest::J, gametest::Q, gametest::K;
using climbtest::Cards, climbtest::PlayOf, climbtest::HandOf, climbtest::Summary, climbtest::Deal, climbtest::Pack48;
using climbtest::GuanPlay, climbtest::GuanHand, climbtest::CompareGuan;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the random rounds and the simulated games drop to a tenth, 200 and 100.
constexpr int kGuanRobotRounds = 200;
constexpr int kGuanRobotGames = 100;
#else
constexpr int kGuanRobotRounds = 2000;
constexpr int kGuanRobotGames = 1000;
#endif


// "type:value:cards" of one candidate, "-" for none.
std::string One(const SPKChuData* cand) {
  // A null candidate prints "-". Otherwise the third field is the card count, so a five-card
  // straight topped by 7 prints "9:7:5".
  if (cand == nullptr) return "-";
  return std::to_string(cand->type) + ":" + std::to_string(cand->value) + ":" + std::to_string(cand->GetCount());
}

// The card types of a candidate, in its order.
std::string CandTypes(const SPKChuData* cand) {
  if (cand == nullptr) return "-";
  std::string s;
  // Shifting the id right by two gives the card type, with four ids to a type, so the pair of 5
  // prints "5 5".
  for (const SPokerData& card : cand->cards) s += (s.empty() ? "" : " ") + std::to_string(card.id >> 2);
  return s;
}

// Robot is the 关牌 player with its base's List made public, and it adds no behaviour.
struct Robot : CPKRobotShouPai_Guan {
  using CPKRobotShouPai_Guan::List;
};

Robot GuanParsed(std::initializer_list<int> types) {
  Robot robot;
  // The parse is checked with EXPECT, so a failed parse is reported while the robot is still
  // returned for the caller's own checks.
  EXPECT_EQ(robot.ParseShouPai(GuanHand(types)), 1);
  return robot;
}

// ---------------------------------------------------------------------------
// Splitting a hand

TEST(GuanRobot, SplitsHands) {
  struct Case {
    const char* name;
    SGuanShouPai hand;
    const char* store;  // Summary(): "type:value:cards " by type, lowest first
  };
  // Summary lists candidates by type, lowest first. For example, 3 4 5 6 7 7 8 files the straight
  // 3 to 8 (type 9, value 8, six cards) and leaves one 7 as a single.
  const Case cases[] = {
      {"the 8 joins after the lone 7 stopped the growth", GuanHand({3, 4, 5, 6, 7, 7, 8}), "1:7:1 9:8:6 "},
      {"a long straight trimmed back to what it needs", GuanHand({3, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10}),
       "9:7:5 10:10:6 "},
      {"two straights rather than a pairs run", GuanHand({3, 3, 4, 4, 5, 5, 6, 6, 7, 7}), "9:7:5 9:7:5 "},
      {"a straight dissolved into a triples run", GuanHand({3, 3, 3, 4, 4, 4, 5, 5, 6, 7}), "1:6:1 1:7:1 2:5:2 11:4:6 "},
      {"the 2 stays on its own", GuanHand({2, 3, 4, 5, 6, 7}), "1:2:1 9:7:5 "},
      {"the ace ends a straight", GuanHand({10, J, Q, K, A}), "9:1:5 "},
      {"pairs run linked over a triple", GuanHand({5, 5, 6, 6, 6, 7, 7}), "1:6:1 10:7:6 "},
      {"triples run", GuanHand({9, 9, 9, 10, 10, 10, 3}), "1:3:1 11:10:6 "},
      {"four of a kind", GuanHand({8, 8, 8, 8, K}), "1:13:1 6:8:4 "},
      // The three aces alone are a bomb in this game, and are filed as one.
      {"the three aces", GuanHand({A, A, A, 4}), "1:4:1 6:1:3 "},
      {"empty hand", SGuanShouPai(), ""},
  };
  for (const Case& c : cases) {
    Robot robot;
    // Each case also checks that the store holds exactly the hand's cards, and that every
    // candidate classifies under GetChuPaiType_Guan as the type it is filed under.
    ASSERT_EQ(robot.ParseShouPai(c.hand), 1) << c.name;
    EXPECT_EQ(Summary(robot), c.store) << c.name;
    EXPECT_TRUE(orvtest::StoreHoldsHand(robot, c.hand)) << c.name;
    EXPECT_TRUE((orvtest::StoreMatchesClassifier<SPK_3R1P_ChuPai>(robot, GetChuPaiType_Guan))) << c.name;
  }
}

TEST(GuanRobot, RefusesCardsOutsideThePack) {
  Robot robot;
  // The first parse fills the store, so the refused parse below must also empty it.
  ASSERT_EQ(robot.ParseShouPai(GuanHand({3, 4})), 1);
  SPK_3R1P_ShouPai bad;
  bad.count = 2;
  bad.cards[0] = 12;
  bad.cards[1] = 7;  // the ace of spades
  EXPECT_EQ(robot.ParseShouPai(bad), -1);
  EXPECT_EQ(robot.GetPkNum(), 0u) << "the store is left empty";
  // A count of 21 is refused with the same -1.
  bad.count = 21;
  EXPECT_EQ(robot.ParseShouPai(bad), -1);
}

TEST(GuanRobot, EverySplitFilesTheHandAsTheClassifierSeesIt) {
  std::mt19937 rng(141);
  for (int round = 0; round < kGuanRobotRounds; ++round) {
    // Each round deals one hand from the 48-card pack, with its size cycling from 1 to 20 cards.
    std::vector<SGuanShouPai> hands = Deal<SGuanShouPai>(rng, Pack48(), 1, 1 + round % 20);
    Robot robot;
    ASSERT_EQ(robot.ParseShouPai(hands[0]), 1);
    ASSERT_TRUE(orvtest::StoreHoldsHand(robot, hands[0]));
    ASSERT_TRUE((orvtest::StoreMatchesClassifier<SPK_3R1P_ChuPai>(robot, GetChuPaiType_Guan)));
    // Only single-card candidates may hold a 2, and any larger candidate that contains one fails
    // the round.
    for (const auto& entry : robot.candidates) {
      for (const SPKChuData& cand : entry.second) {
        if (cand.GetCount() == 1) continue;
        for (const SPokerData& card : cand.cards) ASSERT_NE(card.id >> 2, PK_2) << "the 2 stays alone";
      }
    }
    // The game 2010 player must file the same hand into an identical summary.
    CPKRobotShouPai_Ngn twin;
    ASSERT_EQ(twin.ParseShouPai(hands[0]), 1);
    ASSERT_EQ(Summary(twin), Summary(robot)) << "game 2010 splits alike";
  }
}

// Filing what the counts promise but the hand lacks, or a run too short to
// be one, is logged and files nothing; the parse of real hands logs nothing.
TEST(GuanRobot, LogsImpossibleFilings) {
  orvtest::LogCapture log;
  Robot robot;
  SPK_3R1P_ShouPai hand = GuanHand({3, 4, 5, 6});
  // The count arrays are indexed by type, with index 1 for the 3. This one asks for one each of 3
  // to 7, but the hand stops at 6.
  BYTE five[16] = {0, 1, 1, 1, 1, 1};
  robot.AddChuPai(hand, five, 9);
  EXPECT_EQ(robot.GetPkNum(), 0u);
  hand = GuanHand({3, 4, 5});
  BYTE three[16] = {0, 1, 1, 1};
  // Three singles in a row are too short to be filed as a straight, type 9.
  robot.AddChuPai(hand, three, 9);
  hand = GuanHand({3, 3});
  BYTE pairs[16] = {0, 2};
  // One pair cannot make a pairs run (type 10), and below it one triple cannot make a triples run
  // (type 11), so neither call files anything.
  robot.AddChuPai(hand, pairs, 10);
  hand = GuanHand({3, 3, 3});
  BYTE triples[16] = {0, 3};
  robot.AddChuPai(hand, triples, 11);
  EXPECT_EQ(robot.GetPkNum(), 0u);
  hand = GuanHand({3, 4});
  BYTE groups[16] = {0, 1, 1, 2};
  // Type 0 files each group as it stands: the 3 and the 4 are filed as singles before the missing
  // pair of 5 stops the filing.
  robot.AddChuPai(hand, groups, 0);
  EXPECT_EQ(Summary(robot), "1:3:1 1:4:1 ") << "the groups before the missing one are filed";

  std::mt19937 rng(7);
  // These 200 parses of dealt hands must add nothing to the log, which keeps the total within the
  // line limit checked below.
  for (int round = 0; round < 200; ++round) {
    Robot quiet;
    quiet.ParseShouPai(Deal<SGuanShouPai>(rng, Pack48(), 1, 1 + round % 20)[0]);
  }
  // When the capture cannot be set up, the checks on the text are skipped.
  if (!log.ok()) return;
  const std::string text = log.Finish();
  EXPECT_NE(text.find("\xd4\xf5\xc3\xb4\xbf\xc9\xc4\xdc\xd5\xd2\xb2\xbb\xb5\xbd<7>"), std::string::npos) << text;
  EXPECT_NE(text.find("<3>"), std::string::npos);
  EXPECT_NE(text.find("\xb5\xa5\xcb\xb3\xd3\xd0\xb4\xed\xce\xf3<3>"), std::string::npos);
  EXPECT_NE(text.find("\xcb\xab\xcb\xb3\xd3\xd0\xb4\xed\xce\xf3<2>"), std::string::npos);
  EXPECT_NE(text.find("\xc8\xfd\xcb\xb3\xd3\xd0\xb4\xed\xce\xf3<3>"), std::string::npos);
  EXPECT_EQ(text.find("OrvPKData_Ngn"), std::string::npos);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // Five impossible filings were logged above, and 12 lines is the limit for all of them together.
  EXPECT_LE(lines, 12u) << "only the impossible filings are logged:\n" << text;
}

// ---------------------------------------------------------------------------
// Completing candidates

TEST(GuanRobot, CompletesCandidates) {
  {
    Robot robot = GuanParsed({3, 3, 5, 5, 5, K, K});
    SPKChuData* triple = robot.GetPKChuData_Min(3);
    // Type 5 is a triple with a pair, and with bound K the lowest pair, 3 3, is added behind the
    // triple.
    ASSERT_EQ(robot.AddPKBuData_Must(*triple, 5, K), 1);
    EXPECT_EQ(One(triple), "5:5:5");
    EXPECT_EQ(CandTypes(triple), "5 5 5 3 3");
    EXPECT_EQ(One(robot.GetPKChuData_Min(2)), "2:3:2") << "the pair is copied, not moved";
  }
  {
    // The pairs K-K and A-A form a run of two pairs, which cannot spare one.
    Robot robot = GuanParsed({5, 5, 5, K, K, A, A});
    SPKChuData* triple = robot.GetPKChuData_Min(3);
    EXPECT_EQ(robot.AddPKBuData_Must(*triple, 5, Q), 0);
    EXPECT_EQ(One(triple), "3:5:3");
  }
  {
    // The low pair of a run of three pairs may go.
    Robot robot = GuanParsed({5, 5, 5, 8, 8, 9, 9, 10, 10});
    SPKChuData* triple = robot.GetPKChuData_Min(3);
    // The pair 8 8 is taken, which leaves 9 9 and 10 10 in the run.
    ASSERT_EQ(robot.AddPKBuData_Must(*triple, 5, K), 1);
    EXPECT_EQ(CandTypes(triple), "5 5 5 8 8");
  }
  {
    Robot robot = GuanParsed({3, 3, 4, 4, 4, 5, 5, 5, 8, 8, 9, 9, 10, 10});
    // The hand files as the pair 3 3, the pairs run 8 to 10 and the triples run 4 to 5.
    ASSERT_EQ(Summary(robot), "2:3:2 10:10:6 11:5:6 ");
    SPKChuData* run = robot.GetPKChuData_Min(11);
    // Type 13 takes two pairs for a run of two triples: the lone pair 3 3 and the low pair 8 8 of
    // the pairs run, ten cards in all, with value 5.
    ASSERT_EQ(robot.AddPKBuData_Must(*run, 13, K), 1);
    EXPECT_EQ(One(run), "13:5:10");
    EXPECT_EQ(CandTypes(run), "4 4 4 5 5 5 3 3 8 8");
  }
  {
    Robot robot = GuanParsed({3, 3, 4, 4, 4, 5, 5, 5, J});
    SPKChuData* run = robot.GetPKChuData_Min(11);
    // Only one pair is free and J is a single, so the two pairs needed cannot be found and 0 is
    // returned.
    EXPECT_EQ(robot.AddPKBuData_Must(*run, 13, K), 0);
    EXPECT_EQ(One(run), "11:5:6") << "the run keeps its six cards";
  }
  {
    // A four takes the lowest single when it qualifies, else a card of the
    // lowest pair.
    Robot robot = GuanParsed({9, 9, 9, 9, 3, K, K});
    SPKChuData* four = robot.GetPKChuData_Min(6);
    // Type 7 is a four with one card added. Here the single 3 is taken, which gives value 9 and
    // five cards.
    ASSERT_EQ(robot.AddPKBuData_Must(*four, 7, K), 1);
    EXPECT_EQ(CandTypes(four), "9 9 9 9 3");
    EXPECT_EQ(One(four), "7:9:5");
    Robot high = GuanParsed({9, 9, 9, 9, A, 4, 4});
    four = high.GetPKChuData_Min(6);
    // With bound 8 the single A does not qualify, so one 4 is taken from the lowest pair.
    ASSERT_EQ(high.AddPKBuData_Must(*four, 7, 8), 1);
    EXPECT_EQ(CandTypes(four), "9 9 9 9 4");
    Robot none = GuanParsed({9, 9, 9, 9, A});
    four = none.GetPKChuData_Min(6);
    // Only the A is left and it ranks above K, so nothing qualifies and the four stays as it was
    // filed.
    EXPECT_EQ(none.AddPKBuData_Must(*four, 7, K), 0);
    EXPECT_EQ(One(four), "6:9:4");
  }
  {
    // The three aces take one card: the bomb with a single of value A.
    Robot robot = GuanParsed({A, A, A, 4});
    SPKChuData* aces = robot.GetPKChuData_Min(6);
    ASSERT_EQ(robot.AddPKBuData_Must(*aces, 7, K), 1);
    EXPECT_EQ(One(aces), "7:1:4");
  }
  {
    Robot robot = GuanParsed({3, 3, 5, 5, 5, 9});
    SPKChuData* triple = robot.GetPKChuData_Min(3);
    EXPECT_EQ(robot.AddPKBuData_Must(*triple, 9, K), 1) << "kinds without completion leave it";
    EXPECT_EQ(One(triple), "3:5:3");
    // AddPKBuData_May chooses the completion itself: the triple takes the pair 3 3 and becomes
    // type 5.
    EXPECT_EQ(robot.AddPKBuData_May(*triple, K), 1);
    EXPECT_EQ(One(triple), "5:5:5");
    EXPECT_EQ(robot.AddPKBuData_May(*triple, K), 0) << "already complete";
    // A single also gets 1 back from AddPKBuData_May.
    EXPECT_EQ(robot.AddPKBuData_May(*robot.GetPKChuData_Min(1), K), 1);
  }
}

// ---------------------------------------------------------------------------
// Choosing operations

TEST(GuanRobot, LooksCandidatesUp) {
  // The hand files as the singles 3, J, A and 2, the pairs of 5 and K, and the triple of 9.
  Robot robot = GuanParsed({3, 5, 5, 9, 9, 9, J, K, K, A, 2});
  EXPECT_EQ(One(robot.GetPKChuData_Min(1)), "1:3:1");
  // The 2 ranks highest, so the strongest single prints its value, 2.
  EXPECT_EQ(One(robot.GetPKChuData_Max(1)), "1:2:1");
  // Over type 2, Max_P and Min give the highest and lowest pair types, K and 5.
  EXPECT_EQ(robot.GetPkType_Max_P(2), K);
  EXPECT_EQ(robot.GetPkType_Min(2), 5);
  EXPECT_EQ(robot.GetPkType_Max(1), 2) << "the 2 single is the strongest";
  // No triples run exists, so the type query returns 0.
  EXPECT_EQ(robot.GetPkType_Max_P(11), 0);
  EXPECT_EQ(robot.GetPkNum_Zha(), 0u);
  EXPECT_EQ(robot.GetPkNum_Min(Q), 4u) << "3, J, 5-5 and 9-9-9; nothing above Q";
  EXPECT_EQ(robot.GetPKChuData_Lian(), nullptr);
  EXPECT_EQ(robot.GetPKChuData_Zha(), nullptr);

  Robot pairs = GuanParsed({4, Q, Q, A, A, A});
  EXPECT_EQ(pairs.GetPkType_Max(1), Q) << "the three aces file as a bomb; the pair of Q wins over the 4";
  Robot triple = GuanParsed({4, Q, Q, K, K, K});
  // Here the triple of K gives the highest type, above the pair of Q.
  EXPECT_EQ(triple.GetPkType_Max(1), K);
}

TEST(GuanRobot, ChoosesLeads) {
  struct Case {
    const char* name;
    SGuanShouPai hand;
    const char* good;
  };
  // Each case leads by the rule its name gives. For example, K A A 2 files the single K, the pair
  // of A and the single 2, and the weakest of the three up to K is the single K, value 13.
  const Case cases[] = {
      {"a run first", GuanHand({3, 9, 9, 10, 10, K}), "10:10:4"},
      {"the lowest single up to Q", GuanHand({5, 9, 9, 9, K, K}), "1:5:1"},
      {"a triple when the singles are high", GuanHand({K, 9, 9, 9, 5, 5}), "3:9:3"},
      {"the weakest of the three up to K", GuanHand({K, A, A, 2}), "1:13:1"},
      {"anything", GuanHand({A, 2}), "1:1:1"},
      {"bombs last", GuanHand({7, 7, 7, 7}), "6:7:4"},
  };
  for (const Case& c : cases) {
    Robot robot;
    ASSERT_EQ(robot.ParseShouPai(c.hand), 1);
    EXPECT_EQ(One(robot.GetPKChuData_Good()), c.good) << c.name;
  }
  Robot empty;
  // An empty store has no lead.
  EXPECT_EQ(empty.GetPKChuData_Good(), nullptr);

  // The hand files as the straight 3 to 7, the pair of 9, the single Q and the triple of K.
  Robot robot = GuanParsed({3, 4, 5, 6, 7, 9, 9, Q, K, K, K});
  EXPECT_EQ(robot.GetPKChuData_No(0, 0, 0), nullptr);
  EXPECT_EQ(One(robot.GetPKChuData_No(9, 0, 0)), "2:9:2") << "bound 6 gives nothing, bound 9 the pair";
  EXPECT_EQ(One(robot.GetPKChuData_No(9, 2, 1)), "3:13:3");
  EXPECT_EQ(One(robot.GetPKChuData_No(9, 2, 3)), "1:12:1") << "the lone Q passes only the bound K";
}

TEST(GuanRobot, LeadsAvoidingAType) {
  {
    Robot robot = GuanParsed({4, 9, 9, K});
    // The given candidate is the single 4, and the lead avoids its type by returning the pair of
    // 9.
    SPKChuData given = *robot.GetPKChuData_Min(1);
    EXPECT_EQ(One(robot.GetPKChuData_No(given, 0)), "2:9:2");
  }
  {
    // Nothing of another type: a pair leads one card of the lowest candidate.
    Robot robot = GuanParsed({5, 5, 9, 9});
    SPKChuData given = *robot.GetPKChuData_Min(2);
    SPKChuData* lead = robot.GetPKChuData_No(given, 0);
    EXPECT_EQ(One(lead), "1:5:1") << "cut to one card and typed by it";
  }
  {
    // A single given and nothing of another type: the lowest single not
    // below it.
    Robot robot = GuanParsed({4, 8, 3, 3, 3, 3});
    SPKChuData given;
    given.type = 1;
    given.value = 6;
    // Cards({6})[0] supplies a card id of type 6 for the given single.
    given.AddAPk(Cards({6})[0]);
    EXPECT_EQ(One(robot.GetPKChuData_No(given, 0)), "1:8:1");
  }
  {
    Robot robot = GuanParsed({4, 4, 4, 4, A});
    SPKChuData given;
    given.type = 1;
    given.value = 2;
    // Id 11 is a card of type 2 (11 >> 2), so the given single is a 2, which the A cannot beat.
    given.AddAPk(11);
    EXPECT_EQ(One(robot.GetPKChuData_No(given, 0)), "6:4:4") << "one bomb, nothing low";
    // A fresh parse gives the second call the same store the first one had.
    Robot again = GuanParsed({4, 4, 4, 4, A});
    EXPECT_EQ(One(again.GetPKChuData_No(given, 1)), "6:4:4");
    SPKChuData bomb = *again.GetPKChuData_Zha();
    EXPECT_EQ(again.GetPKChuData_No(bomb, 1), nullptr);
  }
}

TEST(GuanRobot, AnswersTheOpponent) {
  struct Case {
    const char* name;
    SGuanShouPai hand;
    SPK_3R1P_ChuPai last;
    int force;
    const char* answer;  // One() of the answer
    const char* cards;   // its card types
  };
  // With force 0, pairs above Q and triples may still be broken. Force 1 is what lets a straight
  // or a run give up part of itself. In the longer-straight case, 4 to 9 answers 3 to 7 with 5 to
  // 9, value 9.
  const Case cases[] = {
      {"the lowest single above", GuanHand({4, 9, Q, K}), GuanPlay({8}), 0, "1:9:1", "9"},
      // The pair cut to one card is a single and says so.
      {"a high pair broken for a single", GuanHand({3, A, A}), GuanPlay({K}), 0, "1:1:1", "1"},
      {"a pair not above Q is kept", GuanHand({3, Q, Q}), GuanPlay({J}), 0, "-", "-"},
      {"a triple broken for a single", GuanHand({3, 9, 9, 9}), GuanPlay({8}), 0, "1:9:1", "9"},
      {"a straight gives its top card under force", GuanHand({3, 4, 5, 6, 7, 8}), GuanPlay({7}), 1, "1:8:1", "8"},
      {"not without force", GuanHand({3, 4, 5, 6, 7, 8}), GuanPlay({7}), 0, "-", "-"},
      {"the lowest pair above", GuanHand({6, 6, 9, 9, K}), GuanPlay({5, 5}), 0, "2:6:2", "6 6"},
      {"a triple cut to a pair under force", GuanHand({3, 9, 9, 9}), GuanPlay({5, 5}), 1, "2:9:2", "9 9"},
      {"a pairs run gives its top pair under force", GuanHand({7, 7, 8, 8, 9, 9, 3}), GuanPlay({5, 5}), 1, "2:9:2", "9 9"},
      {"a triples run gives its top triple under force", GuanHand({7, 7, 7, 8, 8, 8, 3}), GuanPlay({5, 5, 5}), 1, "3:8:3",
       "8 8 8"},
      {"a straight of the same length", GuanHand({4, 5, 6, 7, 8, K}), GuanPlay({3, 4, 5, 6, 7}), 0, "9:8:5", "4 5 6 7 8"},
      {"a straight one card longer, cut from below", GuanHand({4, 5, 6, 7, 8, 9}), GuanPlay({3, 4, 5, 6, 7}), 0, "9:9:5",
       "5 6 7 8 9"},
      {"a pairs run two cards longer", GuanHand({5, 5, 6, 6, 7, 7}), GuanPlay({3, 3, 4, 4}), 0, "10:7:4", "6 6 7 7"},
      {"no full house is filed to answer one", GuanHand({7, 7, 7, 4, 4}), GuanPlay({5, 5, 5, 3, 3}), 0, "-", "-"},
      {"no answer to a bomb here", GuanHand({9, 9, 9, 9}), GuanPlay({5, 5, 5, 5}), 1, "-", "-"},
  };
  for (const Case& c : cases) {
    Robot robot;
    ASSERT_EQ(robot.ParseShouPai(c.hand), 1) << c.name;
    // GetPKChuData_Ta takes the last play by non-const reference, so it is given a copy of the
    // case's play.
    SPK_3R1P_ChuPai last = c.last;
    SPKChuData* got = robot.GetPKChuData_Ta(last, c.force);
    EXPECT_EQ(One(got), c.answer) << c.name;
    EXPECT_EQ(CandTypes(got), c.cards) << c.name;
    if (got != nullptr) {
      SPK_3R1P_ChuPai play;
      // The chosen candidate becomes a play, which must come from the hand, classify as filed, and
      // beat the last play.
      ChangeChuPaiType_Guan(*got, play);
      EXPECT_TRUE(orvtest::IsLegalAnswer(c.hand, play, c.last, GetChuPaiType_Guan, CompareGuan)) << c.name;
    }
  }
}

TEST(GuanRobot, CheapAnswersBombsAndLowerCandidates) {
  {
    Robot robot = GuanParsed({4, 9, K});
    SPK_3R1P_ChuPai last = GuanPlay({5});
    // GetPKChuData_Zi answers a 5 with the 9, the lowest single above it.
    EXPECT_EQ(One(robot.GetPKChuData_Zi(last)), "1:9:1");
    last = GuanPlay({Q});
    EXPECT_EQ(robot.GetPKChuData_Zi(last), nullptr) << "nothing up to Q above it";
  }
  {
    // A triple answers a triple; the cheap answer completes nothing here.
    Robot robot = GuanParsed({9, 9, 9, 3, 3});
    SPK_3R1P_ChuPai last = GuanPlay({5, 5, 5});
    EXPECT_EQ(One(robot.GetPKChuData_Zi(last)), "3:9:3");
  }
  {
    // The hand files as the straight 4 to 8, the four 9s and the three aces, which are filed as a
    // bomb of value 1.
    Robot robot = GuanParsed({4, 5, 6, 7, 8, 9, 9, 9, 9, A, A, A});
    SPK_3R1P_ChuPai last = GuanPlay({3, 4, 5, 6, 7});
    EXPECT_EQ(One(robot.GetPKChuData_Zi(last)), "9:8:5");
    SPK_3R1P_ChuPai bomb = GuanPlay({K, K, K, K});
    EXPECT_EQ(One(robot.GetPKChuData_Zha(bomb)), "6:1:3") << "the three aces over four kings";
    SPK_3R1P_ChuPai small = GuanPlay({5, 5, 5, 5});
    // Against four 5s, the lowest bomb that beats them, the four 9s, is chosen over the aces.
    EXPECT_EQ(One(robot.GetPKChuData_Zha(small)), "6:9:4");
    // With no play to beat, the bomb returned is again the four 9s.
    EXPECT_EQ(One(robot.GetPKChuData_Zha()), "6:9:4");
    SPK_3R1P_ChuPai aces = GuanPlay({A, A, A});
    // Nothing in the hand beats the three aces played as a bomb.
    EXPECT_EQ(robot.GetPKChuData_Zha(aces), nullptr);
  }
  {
    Robot robot = GuanParsed({4, 9, K});
    SPKChuData given = *robot.GetPKChuData_Max(1);
    // GetPKChuData_Can looks below the given candidate within its type: given the single K, it
    // returns the lowest single, 4.
    EXPECT_EQ(One(robot.GetPKChuData_Can(given)), "1:4:1");
    SPKChuData low = *robot.GetPKChuData_Min(1);
    EXPECT_EQ(robot.GetPKChuData_Can(low), nullptr) << "nothing below the lowest";
    Robot triples = GuanParsed({5, 5, 5, 9, 9, 9, 3, 3});
    given = *triples.GetPKChuData_Max(3);
    EXPECT_EQ(One(triples.GetPKChuData_Can(given)), "3:5:3") << "a triple is no kind to complete";
  }
}

TEST(GuanRobot, DecidesOnBombs) {
  struct Case {
    const char* name;
    SGuanShouPai hand;
    DWORD host;
    int use;
  };
  // IsCanUseZha returns 1 to spend a bomb. For the same hands, host counts 6, 10 and 10 give 1
  // while 1, 3 and 5 give 0, for hands of 11, 15 and 16 cards.
  const Case cases[] = {
      {"one bomb and nothing low", GuanHand({5, 5, 5, 5, K, A}), 0, 1},
      {"no bomb and nothing low", GuanHand({K, A, 2}), 0, 1},
      {"no bomb, low cards", GuanHand({3, 4, 9}), 0, 0},
      // Two bombs, three low candidates, 11 cards: the host count decides.
      {"two bombs, a short hand, host 6", GuanHand({5, 5, 5, 5, 6, 6, 6, 6, 3, 8, J}), 6, 1},
      {"two bombs, a short hand, host 1", GuanHand({5, 5, 5, 5, 6, 6, 6, 6, 3, 8, J}), 1, 0},
      {"two bombs, a long hand, host 10",
       GuanHand({5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 8, 8, J, J, 10}), 10, 1},
      {"two bombs, a long hand, host 3",
       GuanHand({5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 8, 8, J, J, 10}), 3, 0},
      {"one bomb, sixteen cards, host 10",
       GuanHand({5, 5, 5, 5, 3, 3, 8, 8, J, J, 10, 10, Q, K, K, 2}), 10, 1},
      {"one bomb, sixteen cards, host 5",
       GuanHand({5, 5, 5, 5, 3, 3, 8, 8, J, J, 10, 10, Q, K, K, 2}), 5, 0},
  };
  for (const Case& c : cases) {
    Robot robot;
    ASSERT_EQ(robot.ParseShouPai(c.hand), 1) << c.name;
    // hostCount is set after the parse and before the decision is asked for.
    robot.hostCount = c.host;
    EXPECT_EQ(robot.IsCanUseZha(), c.use) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Properties of the choices

// Random hands against random leads of the game: whatever the player
// chooses, turned into a play, is from the hand and classifies as itself,
// and an answer beats what it answers.
TEST(GuanRobot, EveryChoiceIsALegalPlay) {
  std::mt19937 rng(5141);
  int answers = 0;
  for (int round = 0; round < kGuanRobotRounds; ++round) {
    // Each round deals two hands of 1 to 20 cards. The second hand makes the last play through
    // GetFaPai_Guan with a last argument of 0 to 3, and rounds where that gives no play are
    // skipped.
    std::vector<SGuanShouPai> hands = Deal<SGuanShouPai>(rng, Pack48(), 2, 1 + round % 20);
    SPK_3R1P_ChuPai last;
    if (GetFaPai_Guan(hands[1], last, static_cast<BYTE>(round % 4)) != 1) continue;
    const SGuanShouPai& hand = hands[0];
    // Null means the operation chose nothing, which counts as neither a pass nor a failure.
    const auto legalAnswer = [&](SPKChuData* cand, const char* what) {
      if (cand == nullptr) return;
      SPK_3R1P_ChuPai play;
      ChangeChuPaiType_Guan(*cand, play);
      ++answers;
      EXPECT_TRUE(orvtest::IsLegalAnswer(hand, play, last, GetChuPaiType_Guan, CompareGuan)) << what;
    };
    const auto legalLead = [&](SPKChuData* cand, const char* what) {
      if (cand == nullptr) return;
      SPK_3R1P_ChuPai play;
      ChangeChuPaiType_Guan(*cand, play);
      EXPECT_TRUE(orvtest::IsLegalLead(hand, play, GetChuPaiType_Guan)) << what;
    };
    // Each operation works on a fresh parse, because the choosing operations leave the store
    // changed. prev is a fresh copy because the answering calls take the play by non-const
    // reference.
    for (int op = 0; op < 10; ++op) {
      Robot robot;
      ASSERT_EQ(robot.ParseShouPai(hand), 1);
      SPK_3R1P_ChuPai prev = last;
      switch (op) {
        case 0: legalAnswer(robot.GetPKChuData_Ta(prev, 0), "Ta"); break;
        case 1: legalAnswer(robot.GetPKChuData_Ta(prev, 1), "Ta forced"); break;
        case 2: legalAnswer(robot.GetPKChuData_Zi(prev), "Zi"); break;
        case 3: legalAnswer(robot.GetPKChuData_Zha(prev), "Zha"); break;
        case 4: {
          SPKChuData* good = robot.GetPKChuData_Good();
          // The lead is completed with bound K or 2, chosen by round parity, before it is checked.
          if (good != nullptr) robot.AddPKBuData_May(*good, static_cast<BYTE>(round % 2 ? K : PK_2));
          legalLead(good, "Good");
          break;
        }
        case 5: legalLead(robot.GetPKChuData_No(1, 2, 0), "No"); break;
        case 6: legalLead(robot.GetPKChuData_Lian(), "Lian"); break;
        case 7:
        case 8: {
          SPKChuData* given = robot.GetPKChuData_Front();
          if (given == nullptr) break;
          SPKChuData copy = *given;
          // Operation 7 passes 0 and operation 8 passes 1 as the second argument.
          legalLead(robot.GetPKChuData_No(copy, op - 7), "No given");
          break;
        }
        default: {
          // The given candidate is the strongest of type 1, 2 or 3, cycling with the round.
          SPKChuData* given = robot.GetPKChuData_Max(static_cast<BYTE>(1 + round % 3));
          if (given == nullptr) break;
          SPKChuData copy = *given;
          legalLead(robot.GetPKChuData_Can(copy), "Can");
        }
      }
    }
  }
  // More than a quarter of the rounds must produce a checked answer, so returning nullptr
  // everywhere cannot satisfy the test.
  EXPECT_GT(answers, kGuanRobotRounds / 4);
}

// ---------------------------------------------------------------------------
// Simulated games

// The host's use of the building blocks: lead a run or the cheapest group,
// completed; answer cheaply, then by breaking candidates, then with a bomb
// when the player judges it worth it.
template <typename Player, typename ChangeType>
orvtest::CardTable<SGuanShouPai, SPK_3R1P_ChuPai> RobotTable(ChangeType change) {
  orvtest::CardTable<SGuanShouPai, SPK_3R1P_ChuPai> table;
  table.seats = 2;
  table.classify = GetChuPaiType_Guan;
  table.compare = CompareGuan;
  // A lead parses the hand afresh, takes the Good candidate, completes it with bound K and
  // converts it with the given change function. A failed parse or an empty result means no play.
  table.lead = [change](int, const SGuanShouPai& hand, SPK_3R1P_ChuPai& out) {
    Player robot;
    if (robot.ParseShouPai(hand) != 1) return false;
    SPKChuData* cand = robot.GetPKChuData_Good();
    if (cand == nullptr) return false;
    robot.AddPKBuData_May(*cand, K);
    change(*cand, out);
    return out.count > 0;
  };
  table.answer = [change](int, const SGuanShouPai& hand, const SPK_3R1P_ChuPai& last, int, SPK_3R1P_ChuPai& out) {
    Player robot;
    if (robot.ParseShouPai(hand) != 1) return false;
    SPK_3R1P_ChuPai prev = last;
    // Answers fall back in order: the cheap Zi answer, then Ta with force, then a bomb if
    // IsCanUseZha agrees. Each fallback re-parses the hand first, so changes the earlier attempt
    // made to the store do not carry over.
    SPKChuData* cand = robot.GetPKChuData_Zi(prev);
    if (cand == nullptr) {
      robot.ParseShouPai(hand);
      cand = robot.GetPKChuData_Ta(prev, 1);
    }
    if (cand == nullptr) {
      robot.ParseShouPai(hand);
      if (robot.IsCanUseZha()) cand = robot.GetPKChuData_Zha(prev);
    }
    if (cand == nullptr) return false;
    change(*cand, out);
    return true;
  };
  // A game ends as soon as one seat has played out.
  table.over = [](const std::vector<int>& out) { return !out.empty(); };
  return table;
}

TEST(GuanRobot, PlaysWholeGames) {
  std::mt19937 rng(2005);
  // rand is seeded as well as rng, so anything that draws on rand repeats from run to run.
  srand(2005);
  const auto table = RobotTable<Robot>(ChangeChuPaiType_Guan);
  const auto twinTable = RobotTable<CPKRobotShouPai_Ngn>(ChangeChuPaiType_Ngn);
  int wins[2] = {};
  for (int game = 0; game < kGuanRobotGames; ++game) {
    std::vector<SGuanShouPai> hands = Deal<SGuanShouPai>(rng, Pack48(), 2, 16);
    // Odd games use the game 2010 table and even games the 关牌 one, and game % 2 is also passed to
    // Run.
    orvtest::GameOutcome result = (game % 2 ? twinTable : table).Run(hands, game % 2);
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    ASSERT_TRUE(result.ended) << "game " << game << " after " << result.plays << " plays";
    // The first seat in finishOrder is the winner, and each seat must win at least one game.
    ++wins[result.finishOrder[0]];
  }
  EXPECT_GT(wins[0], 0);
  EXPECT_GT(wins[1], 0);
}

// Hint-driven play: the lead and follow hints alone finish every game.
TEST(GuanHints, PlayWholeGames) {
  std::mt19937 rng(2010);
  orvtest::CardTable<SGuanShouPai, SPK_3R1P_ChuPai> table;
  table.seats = 2;
  table.classify = GetChuPaiType_Guan;
  table.compare = CompareGuan;
  table.lead = [](int seat, const SGuanShouPai& hand, SPK_3R1P_ChuPai& out) {
    // Seat 0 passes 3 and seat 1 passes 2 as the last argument of GetFaPai_Guan, so both values
    // are exercised in every game.
    return GetFaPai_Guan(hand, out, static_cast<BYTE>(seat == 0 ? 3 : 2)) == 1;
  };
  table.answer = [](int, const SGuanShouPai& hand, const SPK_3R1P_ChuPai& last, int, SPK_3R1P_ChuPai& out) {
    // GetChuPai_Guan returning 1 gives the follow play, and anything else counts as no play.
    return GetChuPai_Guan(hand, last, out) == 1;
  };
  table.over = [](const std::vector<int>& out) { return !out.empty(); };
  for (int game = 0; game < kGuanRobotGames; ++game) {
    std::vector<SGuanShouPai> hands = Deal<SGuanShouPai>(rng, Pack48(), 2, 16);
    orvtest::GameOutcome result = table.Run(hands, game % 2);
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    ASSERT_TRUE(result.ended);
  }
}

}  // namespace
