/*
 * Checks the two-pack joker rules through their public functions: card order, play classification,
 * comparison, sorting, the big-play and all-bomb predicates, and the settlement texts.
 * Hand-written cases pin single outcomes. The window tests enumerate every play drawn from small
 * multisets of card types and check classification and comparison against the kouoracle reading of
 * the definitions. A play is built by adding ids and is then classified, which fills the type,
 * value and xiang fields that the comparison tests read back. Comparison is only ever called on
 * plays that have been classified.
 */
#include "base/games/OrvPKData_2B_2Kou.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/games/GameTestCommon.h"
#include "tests/games/KouOracle.h"
#include "tests/games/KouTestUtil.h"
#include "tests/support/CardPlayProps.h"

namespace {

using kouoracle::Game;

using gametest::A, gametest::J, gametest::Q, gametest::K, gametest::SW, gametest::BW;
using koutest::Hand2B, koutest::Classify2B, koutest::Compare2B;

// Builds an unclassified play by adding the ids in the given order; callers must run
// GetChuPaiType_2B_2Kou before they read type, value or xiang.
SPK_4R2P_ChuPai Play2B(const std::vector<BYTE>& ids) {
  SPK_4R2P_ChuPai play;
  for (BYTE id : ids) play.AddPai(id);
  return play;
}

// Turns ids into oracle card types for failure messages, and appends J after every id the oracle
// reports as a joker so that wild cards stand out.
std::string Ids2B(const std::vector<BYTE>& ids) {
  std::string s;
  for (BYTE id : ids) s += std::to_string(kouoracle::TypeOf(id)) + (kouoracle::IsJoker(id) ? "J " : " ");
  return s;
}


// ---------------------------------------------------------------------------
// kouoracle::Cards

TEST(Rules2B, CardOrder) {
  EXPECT_LT(ComparePai_Type_2B_2Kou(PK_3, PK_4), 0);
  EXPECT_GT(ComparePai_Type_2B_2Kou(PK_A, PK_K), 0);
  EXPECT_GT(ComparePai_Type_2B_2Kou(PK_2, PK_A), 0);
  EXPECT_GT(ComparePai_Type_2B_2Kou(BW, SW), 0);
  EXPECT_EQ(ComparePai_2B_2Kou(BYTE(13), BYTE(93)), 0);  // a 3 of either pack
  EXPECT_LT(ComparePai_2B_2Kou(BYTE(0), BYTE(13)), 0);   // an invalid card has order 0
  // Runs may include the A but never the 2 or a joker type, which matches the classification cases
  // below where a 2 breaks a run.
  EXPECT_EQ(IsCanShun_2B_2Kou(PK_A), 1);
  EXPECT_EQ(IsCanShun_2B_2Kou(PK_2), 0);
  EXPECT_EQ(IsCanShun_2B_2Kou(PK_K), 1);
  EXPECT_EQ(IsCanShun_2B_2Kou(SW), 0);
}

// ---------------------------------------------------------------------------
// Classification

struct ClassCase2B {
  const char* name;
  // These are card types, not ids; the test loop turns each one into a distinct id.
  std::vector<int> types;
  // The expected classification; type 0 means the cards are not a play, and then value and xiang
  // are expected to be 0 as well.
  int type, value, xiang;
};

TEST(Rules2B, ClassifiesTheDefinedPlays) {
  const ClassCase2B cases[] = {
      {"big joker single", {BW}, 1, BW, 0},
      {"two big jokers", {BW, BW}, 2, BW, 0},
      {"small and big joker", {SW, BW}, 2, SW, 0},
      {"big and small joker", {BW, SW}, 2, SW, 0},
      {"joker completes a triple", {5, 5, BW}, 3, 5, 0},
      {"two jokers and a card", {BW, 9, BW}, 3, 9, 0},
      {"no triple", {5, 6, BW}, 0, 0, 0},
      {"joker completes a bomb", {7, 7, 7, BW}, 4, 7, 4},
      {"ten-card bomb", {7, 7, 7, 7, 7, 7, 7, 7, BW, BW}, 10, 7, 10},
      {"straight up to 7", {3, 4, 5, 6, BW}, 11, 7, 0},
      {"straight to A", {J, Q, K, A, BW}, 11, A, 0},
      {"jokers below a straight at A", {Q, K, A, BW, BW}, 11, A, 0},
      {"2 never in a run", {2, 3, 4, 5, 6}, 0, 0, 0},
      {"thirteen cards", {3, 4, 5, 6, 7, 8, 9, 10, J, Q, K, A, BW}, 0, 0, 0},
      {"pair straight", {3, 3, 4, 4, 5, BW}, 12, 5, 0},
      {"gap in a pair straight", {3, 3, 5, 5, 6, 6}, 0, 0, 0},
      {"jokers never fill a triple", {3, 3, 3, 4, 4, 4, 6, 6, 6, BW, BW}, 0, 0, 0},
      {"triple straight", {3, 3, BW, 4, 4, 4, 5, 5, BW}, 13, 5, 0},
      {"linked bomb", {Q, Q, Q, Q, K, K, K, K, A, A, A, A}, 14, A, 7},
      {"linked bomb round the corner", {K, K, K, K, A, A, A, A, 2, 2, 2, 2}, 14, 2, 7},
      {"three jokers", {SW, SW, BW}, 20, BW, 6},
      {"four jokers", {SW, SW, BW, BW}, 19, BW, 7},
      // A type held more often than the first bomb size must not stop the
      // next size from taking the play (A-2-3-4 of five-card bombs).
      {"linked bomb of larger bombs", {A, A, A, A, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, BW, BW}, 15, 4, 9},
  };
  for (const ClassCase2B& c : cases) {
    std::vector<BYTE> ids;
    // Holds one counter per type index, recording how many copies of that type have been handed
    // out so far.
    int used[16] = {};
    for (int t : c.types) {
      // The k-th copy of type t gets id t*4 + k%4, plus 80 once k reaches 4, and joker types
      // alternate between t*4 and t*4+80. For example, the fifth 7 in the ten-card bomb gets 7*4 +
      // 0 + 80 = 108.
      const int k = used[t]++;
      ids.push_back(static_cast<BYTE>(t >= 14 ? t * 4 + (k % 2) * 80 : t * 4 + k % 4 + (k / 4) * 80));
    }
    SPK_4R2P_ChuPai play = Play2B(ids);
    // The return value and play.type must agree, and the call must also write value and xiang into
    // the play.
    EXPECT_EQ(GetChuPaiType_2B_2Kou(play), c.type) << c.name;
    EXPECT_EQ(play.type, c.type) << c.name;
    EXPECT_EQ(play.value, c.value) << c.name;
    EXPECT_EQ(play.xiang, c.xiang) << c.name;
  }
}

TEST(Rules2B, RefusesEmptyOverlongAndInvalidPlays) {
  SPK_4R2P_ChuPai play;
  EXPECT_EQ(GetChuPaiType_2B_2Kou(play), 0);
  // An invalid two-card play is given a stale value so the test can see that refusing the play
  // resets value to 0.
  play = Play2B({13, 57});
  play.value = 9;
  EXPECT_EQ(GetChuPaiType_2B_2Kou(play), 0);
  EXPECT_EQ(play.value, 0);
  // A count beyond the play's limit must be refused rather than read.
  play.count = 36;
  EXPECT_EQ(GetChuPaiType_2B_2Kou(play), 0);
}

// Small windows of card types, every count and joker mix, against the
// oracle's reading of the definitions.
std::vector<std::vector<std::pair<int, int>>> Windows2B() {
  // Each window pairs a card type with a copy count. The windows sit on the edges the cases above
  // test: runs up to the A, the K-A-2 corner, mixed bomb sizes, and both joker kinds.
  return {
      {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {BW, 2}},
      {{9, 1}, {10, 1}, {J, 1}, {Q, 1}, {K, 1}, {A, 1}, {BW, 2}},
      {{10, 2}, {J, 2}, {Q, 2}, {K, 2}, {A, 2}, {BW, 2}},
      {{3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {BW, 2}},
      {{3, 3}, {4, 3}, {5, 3}, {6, 3}, {BW, 2}},
      {{J, 3}, {Q, 3}, {K, 3}, {A, 3}, {BW, 2}},
      {{Q, 8}, {K, 8}, {A, 8}, {BW, 2}},
      {{K, 8}, {A, 8}, {2, 8}, {BW, 2}},
      {{A, 5}, {2, 5}, {3, 5}, {4, 5}, {BW, 2}},
      {{3, 6}, {4, 6}, {5, 6}, {BW, 2}},
      {{K, 3}, {A, 3}, {2, 3}, {SW, 2}, {BW, 2}},
  };
}

TEST(Rules2B, AgreesWithTheOracleOnWindows) {
  int checked = 0, valid = 0;
  for (const auto& window : Windows2B()) {
    kouoracle::ForEachWindowPlay(window, [&](const std::vector<BYTE>& ids) {
      const kouoracle::Expectation e = kouoracle::Expect(Game::k2B, ids);
      // The oracle must give a verdict for every window play without setting partRejects.
      ASSERT_FALSE(e.partRejects) << Ids2B(ids);
      SPK_4R2P_ChuPai play = Play2B(ids);
      // The return value is ignored here; the fields the call fills in are compared instead.
      GetChuPaiType_2B_2Kou(play);
      const kouoracle::Play got{play.type, play.value, play.xiang};
      ASSERT_EQ(got, e.play) << Ids2B(ids) << ": got " << kouoracle::Describe(got) << ", the definitions give "
                             << kouoracle::Describe(e.play);
      // The order the cards are given in changes nothing.
      std::vector<BYTE> reversed(ids.rbegin(), ids.rend());
      // Reversing the ids checks that the result does not depend on input order, for example a
      // joker given first instead of last.
      SPK_4R2P_ChuPai back = Play2B(reversed);
      GetChuPaiType_2B_2Kou(back);
      ASSERT_EQ((kouoracle::Play{back.type, back.value, back.xiang}), got) << Ids2B(ids);
      ++checked;
      valid += got.type != 0;
    });
  }
  // These floors catch an enumeration that quietly produces too few plays, or too few valid ones,
  // to prove anything.
  EXPECT_GT(checked, 10000);
  EXPECT_GT(valid, 1000);
}

// ---------------------------------------------------------------------------
// Comparison

TEST(Rules2B, BombsRankByStrengthThenCountThenValue) {
  struct Case {
    std::vector<int> a, b;
    // A positive sign means a beats b. Otherwise exactly -1 is expected, so refusing an unlike or
    // weaker play must return -1 and not some other negative number.
    int sign;
  };
  const std::vector<int> six5 = {5, 5, 5, 5, 5, 5}, sanWang = {SW, SW, BW}, tianWang = {SW, SW, BW, BW},
                         seven3 = {3, 3, 3, 3, 3, 3, 3}, linked = {Q, Q, Q, Q, K, K, K, K, A, A, A, A},
                         eight3 = {3, 3, 3, 3, 3, 3, 3, 3}, six9 = {9, 9, 9, 9, 9, 9};
  const Case cases[] = {
      {six5, sanWang, 1},     // equal xiang 6, more cards
      {tianWang, six5, 1},    // xiang 7 over 6
      {seven3, tianWang, 1},  // equal xiang 7, more cards
      {linked, tianWang, 1},  // xiang 7, 12 cards
      {linked, seven3, 1},
      {eight3, linked, 1},    // xiang 8
      {six9, six5, 1},        // same xiang and count: by value
      {{3, 3, 3, 3}, {A, A}, 1},
      {{A, A}, {3, 3, 3, 3}, -1},
      {{3, 4, 5, 6, 7}, {3, 3, 4, 4, 5, 5}, -1},  // different kinds never compare
      {{4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8}, -1},  // nor different lengths
      {{4, 5, 6, 7, 8}, {3, 4, 5, 6, 7}, 1},
      {{2}, {A}, 1},
      {{BW}, {SW}, 1},
  };
  // Uses the same id scheme as the classification test and returns a play that is already
  // classified.
  auto build = [](const std::vector<int>& types) {
    std::vector<BYTE> ids;
    int used[16] = {};
    for (int t : types) {
      const int k = used[t]++;
      ids.push_back(static_cast<BYTE>(t >= 14 ? t * 4 + (k % 2) * 80 : t * 4 + k % 4 + (k / 4) * 80));
    }
    SPK_4R2P_ChuPai p = Play2B(ids);
    GetChuPaiType_2B_2Kou(p);
    return p;
  };
  for (const Case& c : cases) {
    SPK_4R2P_ChuPai a = build(c.a), b = build(c.b);
    // Both sides must classify, or the comparison would be between refused plays.
    ASSERT_NE(a.type, 0);
    ASSERT_NE(b.type, 0);
    const int d = ComparePai_2B_2Kou(a, b);
    if (c.sign > 0) {
      EXPECT_GT(d, 0) << kouoracle::Describe({a.type, a.value, a.xiang});
    } else {
      EXPECT_EQ(d, -1) << kouoracle::Describe({a.type, a.value, a.xiang});
    }
    // The same cards and classification, copied into SPKChuData, must compare with the identical
    // result, so the two overloads agree.
    SPKChuData ca, cb;
    for (int i = 0; i < a.count; ++i) ca.AddAPk(a.cards[i]);
    for (int i = 0; i < b.count; ++i) cb.AddAPk(b.cards[i]);
    ca.type = a.type, ca.value = a.value, ca.xiang = a.xiang;
    cb.type = b.type, cb.value = b.value, cb.xiang = b.xiang;
    EXPECT_EQ(ComparePai_2B_2Kou(ca, cb), d);
  }
}

// Keeping only every fifth valid window play, and stepping j by 3, holds the quadratic comparison
// loop to a bounded size while still requiring more than 200 plays.
TEST(Rules2B, ComparisonAgreesWithTheOracle) {
  std::vector<SPK_4R2P_ChuPai> plays;
  for (const auto& window : Windows2B()) {
    int k = 0;
    kouoracle::ForEachWindowPlay(window, [&](const std::vector<BYTE>& ids) {
      SPK_4R2P_ChuPai p = Play2B(ids);
      if (GetChuPaiType_2B_2Kou(p) != 0 && ++k % 5 == 0) plays.push_back(p);
    });
  }
  ASSERT_GT(plays.size(), 200u);
  for (size_t i = 0; i < plays.size(); ++i) {
    for (size_t j = 0; j < plays.size(); j += 3) {
      SPK_4R2P_ChuPai& a = plays[i];
      SPK_4R2P_ChuPai& b = plays[j];
      // The oracle also takes card counts, because bombs of equal xiang rank by how many cards
      // they hold.
      const int want = kouoracle::Compare(Game::k2B, {a.type, a.value, a.xiang}, a.count, {b.type, b.value, b.xiang},
                                          b.count);
      const int got = ComparePai_2B_2Kou(a, b);
      // Only the sign of got is compared, so any positive or any negative magnitude passes this
      // check.
      ASSERT_EQ(got > 0 ? 1 : (got < 0 ? -1 : 0), want)
          << kouoracle::Describe({a.type, a.value, a.xiang}) << " vs " << kouoracle::Describe({b.type, b.value, b.xiang});
    }
  }
}

// ---------------------------------------------------------------------------
// Sorting and predicates

TEST(Rules2B, Sorting) {
  SPK_4R2P_ChuPai play = Play2B({13, 60, 8, 52, 93});
  // Sorting works in place; the expected result puts id 60 first, the 2 second and a 3 last.
  EXPECT_EQ(SortChuPai_2B_2Kou(play), 1);
  EXPECT_EQ(play.cards[0], 60);
  EXPECT_EQ(play.cards[1], 8);  // the 2
  EXPECT_EQ(GetPKTypeByID_2(play.cards[4]), PK_3);
  // A count beyond the limit makes sorting return 0.
  play.count = 36;
  EXPECT_EQ(SortChuPai_2B_2Kou(play), 0);

  S2B_2KouShouPai hand = Hand2B({13, 60, 8, 52});
  // Mode 0 puts id 13 first and 60 last, and mode 1 reverses that. Mode 2 returns 1 but leaves the
  // order from mode 1 unchanged.
  EXPECT_EQ(SortShouPai_2B_2Kou(hand, 0), 1);
  EXPECT_EQ(hand.cards[0], 13);
  EXPECT_EQ(hand.cards[3], 60);
  EXPECT_EQ(SortShouPai_2B_2Kou(hand, 1), 1);
  EXPECT_EQ(hand.cards[0], 60);
  EXPECT_EQ(SortShouPai_2B_2Kou(hand, 2), 1);
  EXPECT_EQ(hand.cards[0], 60);  // untouched
  // A negative count is refused.
  hand.count = -1;
  EXPECT_EQ(SortShouPai_2B_2Kou(hand, 1), 0);
}

TEST(Rules2B, BigPlaysCompareTypeNumbers) {
  struct Case {
    std::vector<int> types;
    int big;
  };
  // IsDaPai goes by the type number of the value, not by strength. A K counts, but an A (type 1)
  // and a 2 do not. A straight is judged by its top value, so 7-J counts while 6-10 and 10-A do
  // not.
  const Case cases[] = {
      {{K}, 1},  {{A}, 0},  // an ace is type 1: not big
      {{2, 2}, 0}, {{SW}, 1}, {{Q, Q, Q}, 0}, {{3, 3, 3, 3}, 1}, {{7, 8, 9, 10, J}, 1}, {{6, 7, 8, 9, 10}, 0},
      {{10, J, Q, K, A}, 0},  // a straight to A is valued 1
  };
  for (const Case& c : cases) {
    std::vector<BYTE> ids;
    int used[16] = {};
    // No type here appears more than once, so each id is simply t*4 plus the copy index, with no
    // 80 offset.
    for (int t : c.types) ids.push_back(static_cast<BYTE>(t * 4 + used[t]++));
    SPK_4R2P_ChuPai p = Play2B(ids);
    ASSERT_NE(GetChuPaiType_2B_2Kou(p), 0);
    EXPECT_EQ(IsDaPai_2B_2Kou(p), c.big) << Ids2B(ids);
  }
}

TEST(Rules2B, AllBombsAndJokerCounts) {
  S2B_2KouShouPai hand = Hand2B({13, 14, 15, 93, 60, 140, 56, 136});
  EXPECT_EQ(IsAllZhaDan_2B_2Kou(hand), 0);  // two of each joker kind
  hand = Hand2B({13, 14, 15, 93, 52, 53, 54, 55});
  // Ids 13, 14, 15 and 93 are four 3s (13 and 93 compare equal in CardOrder), and 52 to 55 are
  // four copies of type 13 under the t*4+k scheme, so every card is part of a bomb.
  EXPECT_EQ(IsAllZhaDan_2B_2Kou(hand), 1);
  // Removing one copy leaves three of that type, so the hand is no longer all bombs.
  hand.DelShouPai(55);
  EXPECT_EQ(IsAllZhaDan_2B_2Kou(hand), 0);
  S2B_2KouShouPai empty;
  // An empty hand counts as all bombs.
  EXPECT_EQ(IsAllZhaDan_2B_2Kou(empty), 1);
  hand = Hand2B({60, 140, 56, 13});
  // Ids 60 and 140 are the same type, 80 apart, and both are expected to count.
  EXPECT_EQ(GetChuPaiDaWangNum_2B_2Kou(hand), 2);
  SPK_4R2P_ChuPai play = Play2B({60, 56});
  EXPECT_EQ(GetChuPaiDaWangNum_2B_2Kou(play), 1);
  EXPECT_EQ(IsValidPai_2B_2Kou(play, play), 0);
}

TEST(Rules2B, SettlementTexts) {
  EXPECT_STREQ(GetWinTypeNameByType_2B_2K(0), "平扣");
  EXPECT_STREQ(GetWinTypeNameByType_2B_2K(1), "单扣");
  EXPECT_STREQ(GetWinTypeNameByType_2B_2K(2), "双扣");
  EXPECT_STREQ(GetWinTypeNameByType_2B_2K(3), "错误");

  signed char counts[21] = {};
  counts[4] = 2;
  counts[10] = 1;
  counts[19] = 1;
  counts[20] = 3;
  counts[14] = 1;
  counts[18] = 2;
  // out starts as "old", so the expected string also shows that the text is replaced rather than
  // appended to.
  CString out = "old";
  GetChuPaiTypeNum_2B_2K(out, counts);
  EXPECT_STREQ(out, "4相炸弹2个  10相炸弹1个  三王炸弹1个  天王炸弹1个  4张连环炸弹1个  8张连环炸弹2个  ");

  signed char xiang[13] = {};
  xiang[4] = 5;  // left out
  xiang[5] = 1;
  xiang[12] = 2;
  // Nonzero entries from index 5 onward are listed in index order, each followed by a space.
  GetXiangShuNum_2B_2K(out, xiang);
  EXPECT_STREQ(out, "5相1个 12相2个 ");
  signed char none[13] = {};
  // All zeros produce an empty string that replaces the earlier text.
  GetXiangShuNum_2B_2K(out, none);
  EXPECT_STREQ(out, "");
}

}  // namespace
