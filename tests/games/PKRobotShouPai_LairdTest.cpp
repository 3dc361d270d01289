// The 斗地主 computer player: splitting hands, completing candidates, the
// choosing operations (fixed cases and properties over random deals), and
// whole three-seat games between computer players.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "base/games/OrvPKData_Laird.h"
#include "tests/games/GameTestCommon.h"
#include "tests/games/LairdSim.h"
#include "tests/games/LairdTestUtil.h"
#include "tests/support/CardPlayProps.h"

namespace {

using gametest::J, gametest::Q, gametest::K, gametest::A, gametest::T2, gametest::SJ, gametest::BJ;
using lairdtest::LairdIds, lairdtest::LairdHand, lairdtest::LairdClassified, lairdtest::ClassifyLaird,
    lairdtest::CompareLaird;

// Card types weakest first ("3 3 4").
std::string LairdCandTypes(const SPKChuData& cand) {
  // Each card id goes in, so a completed candidate prints the cards it took on as well as its main
  // kind.
  std::vector<BYTE> ids;
  for (const SPokerData& c : cand.cards) ids.push_back(c.id);
  // The comparator's "less than zero" sorts ascending by ComparePai_Laird, which gives the
  // "weakest first" order the expected strings are written in.
  std::sort(ids.begin(), ids.end(), [](BYTE a, BYTE b) { return ComparePai_Laird(a, b) < 0; });
  std::string s;
  // Each id is printed as id >> 2, so ids that differ only in their low two bits print the same
  // number. The separator goes before every number but the first, leaving no trailing space.
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? " " : "") + std::to_string(ids[i] >> 2);
  return s;
}

// "type:value:cards" of every candidate, in store order.
std::string LairdSummary(const CPKRobotShouPai& robot) {
  // Unlike a summary with a space after each entry, this one joins entries with single spaces and
  // has no trailing space, so expected strings end on a digit.
  std::string s;
  // The expected strings depend on the order in which the candidates container yields its entries,
  // and on each entry's vector order.
  for (const auto& entry : robot.candidates) {
    for (const SPKChuData& c : entry.second) {
      s += (s.empty() ? "" : " ") + std::to_string(c.type) + ":" + std::to_string(c.value) + ":" +
           std::to_string(c.GetCount());
    }
  }
  return s;
}

// Converts a chosen candidate into the play form the legality checks take. The candidate is passed
// by non-const reference, as ChangeChuPaiType_Laird receives it.
SPK_3R1P_ChuPai AsPlay(SPKChuData& cand) {
  SPK_3R1P_ChuPai play;
  ChangeChuPaiType_Laird(cand, play);
  return play;
}

// ---------------------------------------------------------------------------
// Splitting and completing
// ---------------------------------------------------------------------------

TEST(LairdRobot, SplitsHandsIntoCandidates) {
  // One hand and the LairdSummary it must parse to.
  struct Case {
    const char* what;
    SLairdShouPai hand;
    const char* store;
  };
  // Reading "1:5:1 14:15:2": a type-1 candidate of value 5 with one card, then a type-14 candidate
  // of value 15 with both jokers. Three consecutive pairs become one type-10 candidate of six
  // cards valued by its top pair, 5; two pairs stay two type-2 candidates.
  const Case cases[] = {
      {"both jokers are a rocket", LairdHand({SJ, BJ, 5}), "1:5:1 14:15:2"},
      {"one joker is a single", LairdHand({SJ, 5}), "1:5:1 1:14:1"},
      {"two pairs are no pairs run", LairdHand({3, 3, 4, 4}), "2:3:2 2:4:2"},
      {"three pairs are", LairdHand({3, 3, 4, 4, 5, 5}), "10:5:6"},
      {"a straight, the 2 apart", LairdHand({3, 4, 5, 6, 7, T2}), "1:2:1 9:7:5"},
      {"a plane and a bomb", LairdHand({3, 3, 3, 4, 4, 4, 9, 9, 9, 9}), "6:9:4 11:4:6"},
      {"the 2s by themselves", LairdHand({T2, T2, T2, A, A, A}), "3:1:3 3:2:3"},
  };
  // Each case gets a fresh robot, so no store carries over between hands.
  for (const Case& c : cases) {
    CPKRobotShouPai_Laird robot;
    ASSERT_EQ(robot.ParseShouPai(c.hand), 1) << c.what;
    EXPECT_EQ(LairdSummary(robot), c.store) << c.what;
  }
  // Id 58 is outside the pack used by the random test below, which runs 4 to 56 plus 60.
  CPKRobotShouPai_Laird robot;
  SPK_3R1P_ShouPai bad;
  bad.count = 1;
  bad.cards[0] = 58;
  EXPECT_EQ(robot.ParseShouPai(bad), -1);
  // A refused parse leaves no candidates to choose from.
  EXPECT_EQ(robot.GetPkNum_Chu(), 0u);
}

TEST(LairdRobot, CompletesTriplesFoursAndPlanes) {
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({5, 5, 5, 3, 9}));
    // GetPKChuData_Min is asked by type: 3 here, later 6 for four of a kind and 11 for a plane.
    SPKChuData* triple = robot.GetPKChuData_Min(3);
    ASSERT_NE(triple, nullptr);
    // Of the spare 3 and 9, the lower one, the 3, is attached, and the candidate's type moves from
    // 3 to 4.
    EXPECT_EQ(robot.AddPKBuData_Must(*triple, 4, PK_K), 1);
    EXPECT_EQ(LairdCandTypes(*triple), "3 5 5 5");
    EXPECT_EQ(triple->type, 4);
  }
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({4, 4, 4, 5, 5, 5, 3, 3, 8, 8, 9, 9, 10, 10, J, J}));
    SPKChuData* plane = robot.GetPKChuData_Min(11);
    ASSERT_NE(plane, nullptr);
    // The plane takes two pairs: the 3s and the 8s, the lowest pair of the 8-to-J pairs. Its value
    // stays 5, the top triple.
    EXPECT_EQ(robot.AddPKBuData_Must(*plane, 13, PK_K), 1);
    EXPECT_EQ(LairdCandTypes(*plane), "3 3 4 4 4 5 5 5 8 8");
    EXPECT_EQ(plane->type, 13);
    EXPECT_EQ(plane->value, 5);
  }
  {
    // A pairs run of three pairs keeps them; nothing else gives a pair.
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({4, 4, 4, 5, 5, 5, 8, 8, 9, 9, 10, 10}));
    SPKChuData* plane = robot.GetPKChuData_Min(11);
    ASSERT_NE(plane, nullptr);
    // A return of 0 means nothing was attached and the candidate kept its six cards and type 11.
    EXPECT_EQ(robot.AddPKBuData_Must(*plane, 13, PK_K), 0);
    EXPECT_EQ(plane->GetCount(), 6);
    EXPECT_EQ(plane->type, 11);
  }
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({9, 9, 9, 9, 3, 5, K}));
    SPKChuData* bomb = robot.GetPKChuData_Min(6);
    ASSERT_NE(bomb, nullptr);
    // With bound PK_Q the K cannot be used, so the 3 and 5 go with the four 9s.
    EXPECT_EQ(robot.AddPKBuData_Must(*bomb, 7, PK_Q), 1);
    EXPECT_EQ(LairdCandTypes(*bomb), "3 5 9 9 9 9");
    EXPECT_EQ(bomb->type, 7);
    // Nothing to do for kinds without cards to add; nothing else completes
    // a completed candidate.
    EXPECT_EQ(robot.AddPKBuData_Must(*bomb, 9, PK_Q), 1);
    // AddPKBuData_May returns 0 because the candidate is already type 7.
    EXPECT_EQ(robot.AddPKBuData_May(*bomb, PK_Q), 0);
  }
  {
    // Cards above the bound do not qualify: the four falls back to pairs
    // and finds none.
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({9, 9, 9, 9, K, A}));
    SPKChuData* bomb = robot.GetPKChuData_Min(6);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(robot.AddPKBuData_May(*bomb, PK_Q), 0);
    EXPECT_EQ(LairdCandTypes(*bomb), "9 9 9 9");
    // Raising the bound to PK_A lets the K and the A qualify, so the four becomes type 7.
    EXPECT_EQ(robot.AddPKBuData_May(*bomb, PK_A), 1);
    EXPECT_EQ(bomb->type, 7);
  }
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({6, 6, 6, 7, 7, 7, 3, 4, K}));
    SPKChuData* plane = robot.GetPKChuData_Min(11);
    ASSERT_NE(plane, nullptr);
    // A two-triple plane takes two single cards; the 3 and 4 are taken although the K is within
    // the bound.
    EXPECT_EQ(robot.AddPKBuData_May(*plane, PK_K), 1);
    EXPECT_EQ(LairdCandTypes(*plane), "3 4 6 6 6 7 7 7");
    EXPECT_EQ(plane->type, 12);
  }
}

// ---------------------------------------------------------------------------
// Choosing
// ---------------------------------------------------------------------------

TEST(LairdRobot, ChoosesLeads) {
  {
    CPKRobotShouPai_Laird robot;
    // Neither the ace nor the triple of 2s is led; the pair of Ks is.
    robot.ParseShouPai(LairdHand({A, K, K, T2, T2, T2}));
    SPKChuData* lead = robot.GetPKChuData_Good();
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(LairdCandTypes(*lead), "13 13");
  }
  {
    CPKRobotShouPai_Laird robot;
    // The straight is preferred over the triple of 9s.
    robot.ParseShouPai(LairdHand({3, 4, 5, 6, 7, 9, 9, 9}));
    SPKChuData* lead = robot.GetPKChuData_Good();
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->type, 9);
  }
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({8, 9, 9, 9, Q, Q}));
    SPKChuData* lead = robot.GetPKChuData_Good();
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(LairdCandTypes(*lead), "9 9 9");  // triples before singles
  }
  {
    CPKRobotShouPai_Laird robot;
    // A hand of only the two jokers leads the rocket, type 14.
    robot.ParseShouPai(LairdHand({SJ, BJ}));
    SPKChuData* lead = robot.GetPKChuData_Good();
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->type, 14);
  }
  {
    // Avoiding singles: a pair first; avoiding pairs with no other lead:
    // the lowest pair cut to a single.
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({3, 8, 8}));
    SPKChuData single;
    single.type = 1;
    single.value = 5;
    SPKChuData* lead = robot.GetPKChuData_No(single, 0);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(LairdCandTypes(*lead), "8 8");
    CPKRobotShouPai_Laird pairs;
    pairs.ParseShouPai(LairdHand({8, 8, 9, 9}));
    SPKChuData pair;
    pair.type = 2;
    pair.value = 3;
    lead = pairs.GetPKChuData_No(pair, 0);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(LairdCandTypes(*lead), "8");
    EXPECT_EQ(lead->type, 1);
    // With a bomb reference and 1 as the second argument, no lead is returned for this hand of two
    // pairs.
    SPKChuData bomb;
    bomb.type = 6;
    EXPECT_EQ(pairs.GetPKChuData_No(bomb, 1), nullptr);
  }
}

TEST(LairdRobot, ChoosesAnswers) {
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({5, 5, 5, 3, J}));
    SPKChuData given;
    given.type = 4;
    given.value = 9;
    for (BYTE id : LairdIds({9, 9, 9, 4})) given.AddAPk(id);
    // The lower triple is returned already completed to the reference's shape: the 3 is attached
    // rather than the J, giving type 4.
    SPKChuData* lower = robot.GetPKChuData_Can(given);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(LairdCandTypes(*lower), "3 5 5 5");
    EXPECT_EQ(lower->type, 4);
  }
  {
    CPKRobotShouPai_Laird robot;
    robot.ParseShouPai(LairdHand({3, 3, 3, 3, SJ, BJ, 9}));
    SPK_3R1P_ChuPai rocket = LairdClassified({SJ, BJ}), bomb = LairdClassified({4, 4, 4, 4});
    // The 3s bomb cannot answer a rocket, nor the 4s bomb through GetPKChuData_Ta.
    EXPECT_EQ(robot.GetPKChuData_Ta(rocket, 1), nullptr);
    EXPECT_EQ(robot.GetPKChuData_Ta(bomb, 1), nullptr);
    EXPECT_EQ(robot.GetPKChuData_Zi(bomb), nullptr);
    // Only GetPKChuData_Zha finds the rocket as the answer to the bomb.
    SPKChuData* zha = robot.GetPKChuData_Zha(bomb);
    ASSERT_NE(zha, nullptr);
    EXPECT_EQ(zha->type, 14);  // the 3s do not beat the 4s
    // The count covers both the bomb of 3s and the rocket.
    EXPECT_EQ(robot.GetPkNum_Zha(), 2u);
  }
  struct Case {
    const char* what;
    SLairdShouPai hand;
    SPK_3R1P_ChuPai last;
    // Selects which chooser a case runs: true uses GetPKChuData_Zi; false uses GetPKChuData_Ta
    // with 1 as its second argument.
    bool cheap;          // GetPKChuData_Zi, else GetPKChuData_Ta with force
    const char* answer;  // "" for none
  };
  // In "no plane of the length" the hand's plane has three triples, 6 to 8, and the last play has
  // two, so no answer is expected.
  const Case cases[] = {
      {"triple with one card", LairdHand({7, 7, 7, 3, K}), LairdClassified({5, 5, 5, 9}), false, "3 7 7 7"},
      {"cheap triple with one card", LairdHand({7, 7, 7, 3, K}), LairdClassified({5, 5, 5, 9}), true, "3 7 7 7"},
      {"cheap answers stop above Q", LairdHand({K, K, K, 3}), LairdClassified({5, 5, 5, 9}), true, ""},
      {"triple with a pair", LairdHand({7, 7, 7, 4, 4, K}), LairdClassified({5, 5, 5, 9, 9}), false, "4 4 7 7 7"},
      {"four with two cards", LairdHand({8, 8, 8, 8, 3, 5, K}), LairdClassified({6, 6, 6, 6, 9, 10}), false,
       "3 5 8 8 8 8"},
      {"plane with single cards", LairdHand({6, 6, 6, 7, 7, 7, 3, 4, K}), LairdClassified({3, 3, 3, 4, 4, 4, 9, 10}), false,
       "3 4 6 6 6 7 7 7"},
      {"plane with pairs", LairdHand({6, 6, 6, 7, 7, 7, 3, 3, 9, 9, 10, 10, J, J, Q, Q}),
       LairdClassified({3, 3, 3, 4, 4, 4, 8, 8, 10, 10}), false, "3 3 6 6 6 7 7 7 9 9"},
      {"a single from a high pair", LairdHand({A, A, 3}), LairdClassified({K}), false, "1"},
      {"a straight cut from a longer one", LairdHand({4, 5, 6, 7, 8, 9}), LairdClassified({3, 4, 5, 6, 7}), false,
       "5 6 7 8 9"},
      {"no plane of the length", LairdHand({6, 6, 6, 7, 7, 7, 8, 8, 8, 3, 4, 5}),
       LairdClassified({3, 3, 3, 4, 4, 4, 9, 10}), false, ""},
  };
  for (const Case& c : cases) {
    CPKRobotShouPai_Laird robot;
    // Each case parses its own hand into a fresh robot.
    robot.ParseShouPai(c.hand);
    // The choosers work on this copy, leaving the case table as written.
    SPK_3R1P_ChuPai last = c.last;
    SPKChuData* got = c.cheap ? robot.GetPKChuData_Zi(last) : robot.GetPKChuData_Ta(last, 1);
    // An empty expected answer means the chooser must return no candidate.
    if (c.answer[0] == 0) {
      EXPECT_EQ(got, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_EQ(LairdCandTypes(*got), c.answer) << c.what;
    // Besides matching the expected cards, every answer must be a legal reply to the last play
    // from this hand.
    SPK_3R1P_ChuPai play = AsPlay(*got);
    EXPECT_TRUE(orvtest::IsLegalAnswer(c.hand, play, last, ClassifyLaird, CompareLaird)) << c.what;
  }
}

TEST(LairdRobot, DecidesOnBombs) {
  CPKRobotShouPai_Laird robot;
  robot.ParseShouPai(LairdHand({9, 9, 9, 9, K, A}));
  // The existing note explains the 1; the second hand below, with many low singles, gives 0.
  EXPECT_EQ(robot.IsCanUseZha(), 1);  // nothing low to get rid of
  robot.ParseShouPai(LairdHand({9, 9, 9, 9, 3, 4, 6, 8, 10, Q, A}));
  EXPECT_EQ(robot.IsCanUseZha(), 0);
}

// Random hands: the store holds the hand as valid plays, and every lead
// and answer the player chooses is a legal play of the hand.
TEST(LairdRobot, EveryChoiceIsALegalPlay) {
  std::mt19937 rng(2002);
  std::vector<BYTE> pack;
  // Ids 4 to 56 plus 60 make a pack of 54 ids.
  for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id));
  pack.push_back(60);
  int answered = 0;
  for (int round = 0; round < 3000; ++round) {
    std::shuffle(pack.begin(), pack.end(), rng);
    // n and m are each 1 to 20, so n + m is at most 40 and both hands come from disjoint slices of
    // the shuffled pack.
    const int n = 1 + static_cast<int>(rng() % 20), m = 1 + static_cast<int>(rng() % 20);
    const SLairdShouPai hand = LairdHand(std::vector<BYTE>(pack.begin(), pack.begin() + n));
    const SLairdShouPai other = LairdHand(std::vector<BYTE>(pack.begin() + n, pack.begin() + n + m));

    CPKRobotShouPai_Laird robot;
    ASSERT_EQ(robot.ParseShouPai(hand), 1);
    // The store must hold exactly the hand's cards and file each candidate under the type the
    // classifier gives it.
    ASSERT_TRUE(orvtest::StoreHoldsHand(robot, hand));
    ASSERT_TRUE(orvtest::StoreMatchesClassifier<SPK_3R1P_ChuPai>(robot, ClassifyLaird));

    SPKChuData* lead = robot.GetPKChuData_Good();
    // Any non-empty hand must yield a lead; the summary is printed when it does not.
    ASSERT_NE(lead, nullptr) << LairdSummary(robot);
    // The lead is completed under bound PK_K before it is checked as a legal lead.
    robot.AddPKBuData_May(*lead, PK_K);
    SPK_3R1P_ChuPai play = AsPlay(*lead);
    ASSERT_TRUE(orvtest::IsLegalLead(hand, play, ClassifyLaird));

    // The other hand leads with its own player; this hand answers it.
    CPKRobotShouPai_Laird leader;
    leader.ParseShouPai(other);
    SPKChuData* theirs = leader.GetPKChuData_Good();
    ASSERT_NE(theirs, nullptr);
    // The leader's bound is PK_K or PK_DAWANG at random, so the last play sometimes carries higher
    // attached cards.
    leader.AddPKBuData_May(*theirs, static_cast<BYTE>(rng() % 2 ? PK_K : PK_DAWANG));
    SPK_3R1P_ChuPai last = AsPlay(*theirs);
    ASSERT_TRUE(orvtest::IsLegalLead(other, last, ClassifyLaird));
    // The three ways are GetPKChuData_Zi, GetPKChuData_Ta with 1, and GetPKChuData_Zha. Each way
    // parses the hand afresh, so cuts made by one chooser do not change what the next one sees.
    for (int way = 0; way < 3; ++way) {
      CPKRobotShouPai_Laird answer;
      answer.ParseShouPai(hand);
      SPKChuData* cand = way == 0 ? answer.GetPKChuData_Zi(last)
                                  : (way == 1 ? answer.GetPKChuData_Ta(last, 1) : answer.GetPKChuData_Zha(last));
      // Having no answer is allowed; only returned answers are counted and checked.
      if (cand == nullptr) continue;
      ++answered;
      SPK_3R1P_ChuPai reply = AsPlay(*cand);
      ASSERT_TRUE(orvtest::IsLegalAnswer(hand, reply, last, ClassifyLaird, CompareLaird)) << way;
    }
    SPKChuData given = *theirs;
    CPKRobotShouPai_Laird lower;
    lower.ParseShouPai(hand);
    // Candidates from GetPKChuData_Can and GetPKChuData_No are leads, so they are checked as leads
    // of the hand, not as answers.
    if (SPKChuData* cand = lower.GetPKChuData_Can(given)) {
      SPK_3R1P_ChuPai low = AsPlay(*cand);
      ASSERT_TRUE(orvtest::IsLegalLead(hand, low, ClassifyLaird));
    }
    if (SPKChuData* cand = lower.GetPKChuData_No(given, static_cast<int>(rng() % 2))) {
      SPK_3R1P_ChuPai other2 = AsPlay(*cand);
      ASSERT_TRUE(orvtest::IsLegalLead(hand, other2, ClassifyLaird));
    }
  }
  // Over 3000 rounds and three ways, at least 500 answers must have been returned and checked.
  EXPECT_GT(answered, 500);
}

// ---------------------------------------------------------------------------
// Whole games
// ---------------------------------------------------------------------------

struct LairdStoreCheck : lairdsim::ParseCheck {
  bool Check(CPKRobotShouPai_Laird& robot, const lairdsim::Hand& hand) override {
    // The && skips the classifier check when the store does not hold the hand.
    return orvtest::StoreHoldsHand(robot, hand) &&
           orvtest::StoreMatchesClassifier<SPK_3R1P_ChuPai>(robot, ClassifyLaird);
  }
};

void ExpectSettled(const lairdsim::Game& game, const char* who, int round) {
  // A game must finish without a recorded failure and reach an end before the result is read.
  ASSERT_TRUE(game.outcome.failure.empty()) << who << " " << round << ": " << game.outcome.failure;
  ASSERT_TRUE(game.outcome.ended) << who << " " << round;
  // Packed fields are copied out before they are compared.
  const SMsgSToCJieSuan_Laird& s = game.settlement;
  // The first seat in the finish order is the winner, and the settlement must name the same seat.
  const int winner = game.outcome.finishOrder.front();
  const int recordedWinner = s.byWinner;
  EXPECT_EQ(recordedWinner, winner);
  int left[3], score[3];
  for (int seat = 0; seat < 3; ++seat) {
    left[seat] = s.sShouPai[seat].count;
    score[seat] = s.nScore[seat];
  }
  // The winner has no cards left, while the other two seats still hold some between them.
  EXPECT_EQ(left[winner], 0);
  EXPECT_GT(left[0] + left[1] + left[2], 0);
  // The landlord wins or pays twice the stake; the sides sum to nothing.
  const int stake = game.bid << game.bombs;
  EXPECT_EQ(score[0] + score[1] + score[2], 0);
  EXPECT_EQ(score[game.landlord], (winner == game.landlord ? 2 : -2) * stake);
  for (int seat = 0; seat < 3; ++seat) {
    if (seat != game.landlord) {
      EXPECT_EQ(score[seat], (winner == game.landlord ? -1 : 1) * stake);
    }
  }
}

TEST(LairdGames, ComputerPlayersPlayWholeGames) {
  std::mt19937 rng(2002);
  LairdStoreCheck check;
  lairdsim::RobotSeat robots;
  robots.check = &check;
  int landlordWins = 0, bombs = 0;
  for (int round = 0; round < 300; ++round) {
    const lairdsim::Deal deal = lairdsim::DealPack(rng);
    const lairdsim::Game game = lairdsim::Play3(deal, &robots);
    // The store check runs on every parse; its failure flag is asserted after each round.
    ASSERT_FALSE(robots.failed) << round;
    ExpectSettled(game, "robots", round);
    landlordWins += game.outcome.finishOrder.front() == game.landlord ? 1 : 0;
    bombs += game.bombs;
  }
  // Across 300 deals, the landlord side must win between 31 and 269 of them, and at least one bomb
  // must be played overall.
  EXPECT_GT(landlordWins, 30);
  EXPECT_LT(landlordWins, 270);
  EXPECT_GT(bombs, 0);
}

TEST(LairdGames, HintsPlayWholeGames) {
  std::mt19937 rng(52);
  for (int round = 0; round < 300; ++round) {
    const lairdsim::Deal deal = lairdsim::DealPack(rng);
    // Passing nullptr plays all three seats from hints instead of robot seats; the same settlement
    // checks apply.
    ExpectSettled(lairdsim::Play3(deal, nullptr), "hints", round);
  }
}

}  // namespace
