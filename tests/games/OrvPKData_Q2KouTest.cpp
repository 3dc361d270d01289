// 千变双扣 (2006): every joker wild.
#include "base/games/OrvPKData_Q2Kou.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/games/GameTestCommon.h"
#include "tests/games/KouOracle.h"
#include "tests/games/KouSim.h"
#include "tests/support/CardPlayProps.h"

namespace {

using kouoracle::Game;

using gametest::A, gametest::J, gametest::Q, gametest::K, gametest::SW, gametest::BW;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kQ2KGames = 40;
#else
constexpr int kQ2KGames = 300;
#endif

SPK_4R2P_ChuPai PlayQ2K(const std::vector<BYTE>& ids) {
  SPK_4R2P_ChuPai play;
  for (BYTE id : ids) play.AddPai(id);
  GetChuPaiType_Q2Kou(play);
  return play;
}

SQ2KouShouPai HandQ2K(const std::vector<BYTE>& ids) {
  SQ2KouShouPai hand;
  for (BYTE id : ids) hand.AddShouPai(id);
  return hand;
}

std::string IdsQ2K(const std::vector<BYTE>& ids) {
  std::string s;
  for (BYTE id : ids) s += std::to_string(kouoracle::TypeOf(id)) + " ";
  return s;
}

auto ClassifyQ2K = [](SPK_4R2P_ChuPai& p) { return GetChuPaiType_Q2Kou(p); };
auto CompareQ2K = [](SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b) { return ComparePai_Q2Kou(a, b); };

// ---------------------------------------------------------------------------
// Rules

TEST(RulesQ2K, JokersCompareEqualCardByCard) {
  // Single ids are compared card by card. The first pair of ids compare equal, as do the SW and BW
  // types, while the other two checks order a card above and a card below another.
  EXPECT_EQ(ComparePai_Q2Kou(BYTE(56), BYTE(140)), 0);
  EXPECT_EQ(ComparePai_Type_Q2Kou(SW, BW), 0);
  EXPECT_GT(ComparePai_Q2Kou(BYTE(56), BYTE(8)), 0);
  EXPECT_LT(ComparePai_Q2Kou(BYTE(0), BYTE(13)), 0);
  // As plays they compare by the value's order: a pair of big jokers beats a
  // pair of small ones.
  SPK_4R2P_ChuPai big = PlayQ2K(kouoracle::Cards({BW, BW})), small = PlayQ2K(kouoracle::Cards({SW, SW}));
  // A joker pair's value is the joker type itself, so comparing the two plays falls back to the
  // numeric order of BW over SW.
  EXPECT_EQ(big.value, BW);
  EXPECT_EQ(small.value, SW);
  EXPECT_GT(ComparePai_Q2Kou(big, small), 0);
}

TEST(RulesQ2K, APairOfTwoJokerKindsHasOneValue) {
  // Worth the stronger kind whichever card comes first.
  SPK_4R2P_ChuPai a = PlayQ2K({56, 60}), b = PlayQ2K({60, 56});
  EXPECT_EQ(a.type, 2);
  EXPECT_EQ(a.value, BW);
  EXPECT_EQ(b.value, BW);
  // SortShouPai_Q2Kou with mode 1 is expected to place both joker ids ahead of 13. The first two
  // sorted cards then form the joker pair, which must still classify as a type-2 pair worth BW.
  SQ2KouShouPai hand = HandQ2K({56, 140, 13});
  SortShouPai_Q2Kou(hand, 1);
  SPK_4R2P_ChuPai sorted;
  sorted.AddPai(hand.cards[0]);
  sorted.AddPai(hand.cards[1]);
  EXPECT_EQ(GetChuPaiType_Q2Kou(sorted), 2);
  EXPECT_EQ(sorted.value, BW);
}

// A table row holds the type, value and xiang the classifier should give the ids. Xiang is 0 for
// plays that have none.
struct ClassCaseQ2K {
  const char* name;
  std::vector<BYTE> ids;
  int type, value, xiang;
};

TEST(RulesQ2K, ClassifiesTheDefinedPlays) {
  // The expected rows show how the classifier fills jokers in. Plain bombs have type and xiang
  // equal to their card count (4 and 12). A straight takes its joker at the top, so 3-4-5-6-SW is
  // worth 7. At A a joker can only go below, so J-Q-K-A-BW is worth A. A 13-card linked bomb over
  // 4-5-6 is worth its top rank 6 with xiang 7.
  const ClassCaseQ2K cases[] = {
      {"small joker and a 7", kouoracle::Cards({SW, 7}), 2, 7, 0},
      {"two small jokers and a 9", kouoracle::Cards({SW, SW, 9}), 3, 9, 0},
      {"three jokers", kouoracle::Cards({SW, BW, BW}), 23, BW, 6},
      {"four jokers", kouoracle::Cards({SW, SW, BW, BW}), 22, BW, 7},
      {"joker completes a bomb", kouoracle::Cards({5, 5, 5, SW}), 4, 5, 4},
      {"twelve-card bomb", kouoracle::Cards({7, 7, 7, 7, 7, 7, 7, 7, SW, SW, BW, BW}), 12, 7, 12},
      {"linked bomb of mixed sizes", kouoracle::Cards({4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6}), 16, 6, 7},
      {"straight", kouoracle::Cards({3, 4, 5, 6, SW}), 13, 7, 0},
      {"straight to A", kouoracle::Cards({J, Q, K, A, BW}), 13, A, 0},
      {"jokers stand for a whole triple", kouoracle::Cards({3, 3, 3, 5, 5, 5, SW, BW, BW}), 15, 5, 0},
      {"pair straight", kouoracle::Cards({3, 3, 4, SW, 5, 5}), 14, 5, 0},
      {"linked bombs before runs", kouoracle::Cards({3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5}), 16, 5, 7},
      // Returned jokers must not move the value past the run they belong to.
      {"linked bomb A-2-3", kouoracle::Cards({A, SW, SW, BW, 2, 2, 2, 2, 3, 3, 3, BW}), 16, 3, 7},
      // The rules' walk leaves jokers over at the A end out.
      {"K-K-K A-A-A and three jokers", kouoracle::Cards({K, K, K, A, A, A, SW, BW, BW}), 0, 0, 0},
  };
  // Each row goes through PlayQ2K and is checked on all three fields. The row name is streamed so
  // a failing case can be found.
  for (const ClassCaseQ2K& c : cases) {
    SPK_4R2P_ChuPai play = PlayQ2K(c.ids);
    EXPECT_EQ(play.type, c.type) << c.name;
    EXPECT_EQ(play.value, c.value) << c.name;
    EXPECT_EQ(play.xiang, c.xiang) << c.name;
  }
}

TEST(RulesQ2K, AgreesWithTheOracleOnWindows) {
  // Each window is a list of card types paired with counts, for example {3, 5} or {SW, 2}. The
  // oracle enumerates the plays drawn from it.
  const std::vector<std::vector<std::pair<int, int>>> windows = {
      {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {SW, 2}, {BW, 2}},
      {{9, 1}, {10, 1}, {J, 1}, {Q, 1}, {K, 1}, {A, 1}, {SW, 1}, {BW, 2}},
      {{J, 2}, {Q, 2}, {K, 2}, {A, 2}, {SW, 2}, {BW, 2}},
      {{3, 2}, {4, 2}, {5, 2}, {6, 2}, {SW, 1}, {BW, 1}},
      {{Q, 3}, {K, 3}, {A, 3}, {SW, 2}, {BW, 2}},
      {{3, 3}, {4, 3}, {5, 3}, {6, 3}, {SW, 1}, {BW, 1}},
      {{3, 5}, {4, 5}, {5, 5}, {SW, 2}, {BW, 2}},
      {{K, 5}, {A, 5}, {2, 5}, {SW, 1}, {BW, 1}},
      {{Q, 5}, {K, 5}, {A, 5}, {SW, 1}, {BW, 1}},
      {{2, 3}, {A, 2}, {SW, 2}, {BW, 2}},
  };
  // Three counters are kept. checked counts every play tried, valid counts those the classifier
  // accepts, and leftOut counts those the oracle marks as rejected by the rules' walk.
  int checked = 0, valid = 0, leftOut = 0;
  for (const auto& window : windows) {
    kouoracle::ForEachWindowPlay(window, [&](const std::vector<BYTE>& ids) {
      const kouoracle::Expectation e = kouoracle::Expect(Game::kQ2K, ids);
      SPK_4R2P_ChuPai play = PlayQ2K(ids);
      const kouoracle::Play got{play.type, play.value, play.xiang};
      // When the oracle flags partRejects, the classifier must match the oracle's fallback result
      // rather than the play the definitions alone would give.
      const kouoracle::Play want = e.partRejects ? e.fallback : e.play;
      ASSERT_EQ(got, want) << IdsQ2K(ids) << ": got " << kouoracle::Describe(got) << ", the definitions give "
                           << kouoracle::Describe(e.play) << (e.partRejects ? " (left out by the walk)" : "");
      // The order the cards come in changes nothing.
      std::vector<BYTE> reversed(ids.rbegin(), ids.rend());
      // Classifying the reversed sequence must give an identical triple, so no part of the
      // classification may depend on card order.
      SPK_4R2P_ChuPai back = PlayQ2K(reversed);
      ASSERT_EQ((kouoracle::Play{back.type, back.value, back.xiang}), got) << IdsQ2K(ids);
      ++checked;
      valid += got.type != 0;
      leftOut += e.partRejects;
    });
  }
  // The floors prove that the enumeration really ran over many plays, that it produced valid ones,
  // and that it reached at least one left-out case.
  EXPECT_GT(checked, 5000);
  EXPECT_GT(valid, 500);
  EXPECT_GT(leftOut, 0);
}

TEST(RulesQ2K, Comparison) {
  SPK_4R2P_ChuPai twelve = PlayQ2K(kouoracle::Cards({7, 7, 7, 7, 7, 7, 7, 7, SW, SW, BW, BW})),
                  linked = PlayQ2K(kouoracle::Cards({3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5})), tian = PlayQ2K(kouoracle::Cards({SW, SW, BW, BW})),
                  seven = PlayQ2K(kouoracle::Cards({9, 9, 9, 9, 9, 9, 9}));
  // These checks fix an order: the twelve-card bomb beats the linked bomb 3-4-5, the linked bomb
  // beats four jokers, and four jokers lose to seven 9s.
  EXPECT_GT(ComparePai_Q2Kou(twelve, linked), 0);
  EXPECT_LT(ComparePai_Q2Kou(tian, seven), 0);
  EXPECT_GT(ComparePai_Q2Kou(linked, tian), 0);
  // The classified fields and cards are copied into SPKChuData. The SPKChuData overload of
  // ComparePai_Q2Kou must then agree with the play overload.
  SPKChuData a, b;
  a.type = twelve.type, a.value = twelve.value, a.xiang = twelve.xiang;
  b.type = linked.type, b.value = linked.value, b.xiang = linked.xiang;
  for (int i = 0; i < twelve.count; ++i) a.AddAPk(twelve.cards[i]);
  for (int i = 0; i < linked.count; ++i) b.AddAPk(linked.cards[i]);
  EXPECT_GT(ComparePai_Q2Kou(a, b), 0);
  // The joker bomb and the linked bomb both count as big plays. The joker count of the four-joker
  // play is 4.
  EXPECT_EQ(IsDaPai_Q2Kou(tian), 1);
  EXPECT_EQ(IsDaPai_Q2Kou(linked), 1);
  EXPECT_EQ(GetChuPaiWangNum_Q2Kou(tian), 4);
}

TEST(RulesQ2K, ComparisonAgreesWithTheOracle) {
  // Only every third valid play is kept, which keeps the number of pairs down. The pair loop then
  // matches play i against every fifth play starting at i % 5. For example, i = 7 is compared with
  // j = 2, 7, 12 and so on, so about a fifth of all ordered pairs are checked.
  std::vector<SPK_4R2P_ChuPai> plays;
  const std::vector<std::vector<std::pair<int, int>>> windows = {
      {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {SW, 1}, {BW, 1}},
      {{Q, 2}, {K, 2}, {A, 2}, {SW, 1}, {BW, 1}},
      {{4, 6}, {5, 6}, {6, 6}, {SW, 2}, {BW, 2}},
      {{2, 3}, {A, 2}, {SW, 2}, {BW, 2}},
  };
  int k = 0;
  for (const auto& window : windows) {
    kouoracle::ForEachWindowPlay(window, [&](const std::vector<BYTE>& ids) {
      SPK_4R2P_ChuPai p = PlayQ2K(ids);
      if (p.type != 0 && ++k % 3 == 0) plays.push_back(p);
    });
  }
  ASSERT_GT(plays.size(), 200u);
  for (size_t i = 0; i < plays.size(); ++i) {
    for (size_t j = i % 5; j < plays.size(); j += 5) {
      SPK_4R2P_ChuPai& a = plays[i];
      SPK_4R2P_ChuPai& b = plays[j];
      const int want = kouoracle::Compare(Game::kQ2K, {a.type, a.value, a.xiang}, a.count,
                                          {b.type, b.value, b.xiang}, b.count);
      const int got = ComparePai_Q2Kou(a, b);
      // The implementation may return any magnitude, so only its sign is compared with the
      // oracle's -1, 0 or 1.
      ASSERT_EQ(got > 0 ? 1 : (got < 0 ? -1 : 0), want)
          << kouoracle::Describe({a.type, a.value, a.xiang}) << " vs " << kouoracle::Describe({b.type, b.value, b.xiang});
    }
  }
}

TEST(RulesQ2K, Texts) {
  // The counts are indexed by type code. Index 11 prints as an 11相 bomb and index 21 as a 9-card
  // linked bomb. Entries at zero print nothing. Each printed entry ends in two spaces, and the
  // second call shows the joker bombs printed between those two.
  signed char counts[24] = {};
  counts[11] = 1;
  counts[21] = 2;
  CString out;
  GetChuPaiTypeNum_Q2K(out, counts);
  EXPECT_STREQ(out, "11相炸弹1个  9张连环炸弹2个  ");
  counts[22] = 1;
  counts[23] = 2;
  GetChuPaiTypeNum_Q2K(out, counts);
  EXPECT_STREQ(out, "11相炸弹1个  三王炸弹1个  天王炸弹1个  9张连环炸弹2个  ");
  // The xiang counts are indexed by xiang number. Entry 9 with count 3 prints as "9相3个" followed
  // by one space.
  signed char xiang[13] = {};
  xiang[9] = 3;
  GetXiangShuNum_Q2K(out, xiang);
  EXPECT_STREQ(out, "9相3个 ");
  // Seats 0 and 2 form a team and seat 1's teammate is 3. Win type 0 is named 平扣.
  EXPECT_EQ(IsATeam_Q2K(0, 2), 1);
  EXPECT_EQ(GetTeammate_Q2K(1), 3);
  EXPECT_STREQ(GetWinTypeNameByType_Q2K(0), "平扣");
}

// ---------------------------------------------------------------------------
// Hints

TEST(HintsQ2K, WildSinglesOnlyAgainstNonJokers) {
  SPK_4R2P_ChuPai out;
  const SQ2KouShouPai hand = HandQ2K(kouoracle::Cards({3, 5, SW, BW}));
  // The last argument lets jokers be used wild. With it set, a joker answers a single 2; with it
  // clear, this hand has no answer. Even with it set, no joker answers a joker single, because
  // joker values count as equal.
  ASSERT_EQ(GetChuPai_Q2Kou(hand, PlayQ2K(kouoracle::Cards({2})), out, 1), 1);
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.cards[0], 60);  // the first of the wild list
  EXPECT_EQ(out.value, BW);
  EXPECT_EQ(GetChuPai_Q2Kou(hand, PlayQ2K(kouoracle::Cards({2})), out, 0), 0);
  EXPECT_EQ(GetChuPai_Q2Kou(hand, PlayQ2K(kouoracle::Cards({SW})), out, 1), 0);
  // Against a pair of 9s: a held single with a joker.
  ASSERT_EQ(GetChuPai_Q2Kou(HandQ2K(kouoracle::Cards({3, K, SW})), PlayQ2K(kouoracle::Cards({9, 9})), out, 1), 1);
  EXPECT_EQ(out.type, 2);
  EXPECT_EQ(out.value, K);
}

TEST(HintsQ2K, JokerBombsAndLinkedBombs) {
  SPK_4R2P_ChuPai out;
  // Six 5s make a six-card bomb. Both four jokers (type 22) and the 13-card Q-K-A linked bomb
  // (xiang 7) answer it.
  const SPK_4R2P_ChuPai six = PlayQ2K(kouoracle::Cards({5, 5, 5, 5, 5, 5}));
  ASSERT_EQ(GetChuPai_Q2Kou(HandQ2K(kouoracle::Cards({SW, SW, BW, BW, 3})), six, out, 0), 1);
  EXPECT_EQ(out.type, 22);
  ASSERT_EQ(GetChuPai_Q2Kou(HandQ2K(kouoracle::Cards({Q, Q, Q, Q, Q, K, K, K, K, A, A, A, A, 3})), six, out, 0), 1);
  EXPECT_EQ(out.type, 16);
  EXPECT_EQ(out.count, 13);
  EXPECT_EQ(out.xiang, 7);
  // With avoid 0 and wild 1, the lead turns 3-3-4-4-5 plus a joker into a pair straight of type
  // 14.
  ASSERT_EQ(GetFaPai_Q2Kou(HandQ2K(kouoracle::Cards({3, 3, 4, 4, 5, SW, 9})), out, 0, 1), 1);
  EXPECT_EQ(out.type, 14);
}

TEST(HintsQ2K, EveryHintIsLegal) {
  std::mt19937 rng(2006);
  std::vector<SPK_4R2P_ChuPai> lasts;
  int answers = 0;
  for (int i = 0; i < 400; ++i) {
    std::vector<BYTE> deck = kousim::DoublePack();
    std::shuffle(deck.begin(), deck.end(), rng);
    // Each hand takes the first 1 to 27 cards of a freshly shuffled double pack, since rng() % 27
    // is 0 to 26 and 1 is added.
    const SQ2KouShouPai hand = HandQ2K(std::vector<BYTE>(deck.begin(), deck.begin() + 1 + rng() % 27));
    SPK_4R2P_ChuPai out;
    // Every lead mode from 0 to 3 is tried with both wild settings. Each lead found must be legal
    // and is stored as a play for later hands to answer.
    for (int avoid = 0; avoid <= 3; ++avoid) {
      for (int wild = 0; wild <= 1; ++wild) {
        if (GetFaPai_Q2Kou(hand, out, static_cast<BYTE>(avoid), wild)) {
          ASSERT_TRUE(orvtest::IsLegalLead(hand, out, ClassifyQ2K));
          lasts.push_back(out);
        }
      }
    }
    // Up to 20 stored leads, taken from any earlier hand, are answered by this hand. Each is tried
    // with both wild settings and with the DanDui hint, and every answer must be legal and beat
    // the lead.
    for (int k = 0; k < 20 && !lasts.empty(); ++k) {
      const SPK_4R2P_ChuPai& last = lasts[rng() % lasts.size()];
      for (int wild = 0; wild <= 1; ++wild) {
        if (GetChuPai_Q2Kou(hand, last, out, wild)) {
          ++answers;
          ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, ClassifyQ2K, CompareQ2K));
        }
      }
      if (GetChuPai_DanDui_Q2Kou(hand, last, out)) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, ClassifyQ2K, CompareQ2K));
      }
    }
  }
  EXPECT_GT(answers, 1000);
}

// ---------------------------------------------------------------------------
// Computer player

std::string Q2KSummary(CPKRobotShouPai& robot) {
  std::string s;
  // Writes "type:value:xiang:count " for each stored play, in the store's own iteration order over
  // its grouped lists.
  for (const auto& entry : robot.candidates) {
    for (const SPKChuData& c : entry.second) {
      s += std::to_string(c.type) + ":" + std::to_string(c.value) + ":" + std::to_string(c.xiang) + ":" +
           std::to_string(c.GetCount()) + " ";
    }
  }
  return s;
}

TEST(RobotQ2K, SplitsHands) {
  struct Case {
    const char* name;
    std::vector<BYTE> hand;
    const char* store;  // type:value:xiang:cards
  };
  // The expected store strings show how jokers are grouped. Three jokers stay together as one
  // 3-card play of type 23 with xiang 6, beside the lone 7. Two jokers join a pair of 9s into a
  // 4-card bomb instead of standing apart.
  const Case cases[] = {
      {"three jokers", kouoracle::Cards({SW, BW, BW, 7}), "1:7:0:1 23:15:6:3 "},
      {"two jokers and a pair", kouoracle::Cards({SW, BW, 9, 9}), "4:9:4:4 "},
      {"a 5 and a small joker", kouoracle::Cards({5, SW}), "2:5:0:2 "},
      {"two straights", kouoracle::Cards({3, 3, 4, 4, 5, 5, 6, 6, 7, 7}), "14:7:0:10 "},
      {"three straights", kouoracle::Cards({3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7}), "15:7:0:15 "},
      // Jokers with nothing to join stand alone: two small jokers are a pair
      // of small jokers.
      {"two small jokers", kouoracle::Cards({SW, SW}), "2:14:0:2 "},
  };
  for (const Case& c : cases) {
    CPKRobotShouPai_Q2K robot;
    SQ2KouShouPai hand = HandQ2K(c.hand);
    // ParseShouPai must return 1. Every stored entry must then classify as recorded, and together
    // the entries must hold the hand.
    ASSERT_EQ(robot.ParseShouPai(hand), 1);
    EXPECT_EQ(Q2KSummary(robot), c.store) << c.name;
    EXPECT_TRUE(orvtest::StoreMatchesClassifier<SPK_4R2P_ChuPai>(robot, ClassifyQ2K)) << c.name;
    EXPECT_TRUE(orvtest::StoreHoldsHand(robot, hand)) << c.name;
  }
}

TEST(RobotQ2K, CheapAnswersNeverTakeRuns) {
  CPKRobotShouPai_Q2K robot;
  // The hand holds the run 5-9 and a K. Against the run 3-7, the _Zi lookup returns nothing, while
  // _Ta with argument 0 still finds a candidate.
  robot.ParseShouPai(HandQ2K(kouoracle::Cards({5, 6, 7, 8, 9, K})));
  SPK_4R2P_ChuPai run = PlayQ2K(kouoracle::Cards({3, 4, 5, 6, 7}));
  EXPECT_EQ(robot.GetPKChuData_Zi(run), nullptr);
  ASSERT_NE(robot.GetPKChuData_Ta(run, 0), nullptr);
  // Joker values count as equal: the single joker is no lower candidate
  // than a joker reference.
  robot.ParseShouPai(HandQ2K(kouoracle::Cards({SW, SW})));
  // The reference is a BW pair. With only the small-joker pair stored, _Can returns null, because
  // the joker values tie and the stored pair is no lower.
  SPKChuData ref;
  ref.type = 2;
  ref.value = BW;
  EXPECT_EQ(robot.GetPKChuData_Can(ref), nullptr);
}

struct Q2KStoreCheck : kousim::ParseCheck {
  std::string failure;
  // The simulator calls Check after parses. Only the first failure message is kept, so the report
  // names the earliest broken store, while each later failure still returns false.
  bool Check(const CPKRobotShouPai_Kou& robot, const kousim::Hand& hand) override {
    ::testing::AssertionResult a = orvtest::StoreMatchesClassifier<SPK_4R2P_ChuPai>(robot, ClassifyQ2K);
    ::testing::AssertionResult b = orvtest::StoreHoldsHand(robot, hand);
    if (!a && failure.empty()) failure = a.message();
    if (!b && failure.empty()) failure = b.message();
    return a && b;
  }
};

TEST(RobotQ2K, FullGames) {
  std::mt19937 rng(62006);
  // The C library generator is seeded too, so runs repeat even where rand is drawn from. rng alone
  // drives the deals.
  srand(2006);
  Q2KStoreCheck check;
  bool failed = false;
  // check and failed go in by pointer, so store mismatches found inside robot games reach the
  // assertions below. The hint table plays the same rules with hint-driven seats.
  auto robots = kousim::RobotTable<CPKRobotShouPai_Q2K>(g_sKouRules_Q2Kou, 4, &check, &failed);
  auto hints = kousim::HintTable(g_sKouRules_Q2Kou, 4);
  for (int game = 0; game < kQ2KGames; ++game) {
    // Each iteration deals 27 cards to each of four seats twice, once for robots and once for
    // hints. The starting seat rotates with game % 4, and both games must end without failure.
    orvtest::GameOutcome result = robots.Run(kousim::Deal(rng, 4, 27), game % 4);
    ASSERT_TRUE(result.failure.empty()) << "game " << game << ": " << result.failure;
    ASSERT_FALSE(failed) << "game " << game << ": " << check.failure;
    ASSERT_TRUE(result.ended) << "game " << game;
    result = hints.Run(kousim::Deal(rng, 4, 27), game % 4);
    ASSERT_TRUE(result.failure.empty()) << "hint game " << game << ": " << result.failure;
    ASSERT_TRUE(result.ended) << "hint game " << game;
  }
}

}  // namespace
