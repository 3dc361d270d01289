/*
 * Tests the library's bull (niu niu) card rules and records: card points and order, splitting a
 * five-card hand into a three-card group summing to a multiple of ten plus a two-card rest, the
 * bull number and its multiplier, comparing two shown hands, the dealt pack, and the bytes of the
 * game's records and messages. The small rule functions below are an independent oracle that the
 * library's answers are checked against. One test deals all 3,162,510 five-card hands of the pack,
 * checks each split card by card, and matches the totals per bull number to a census counted from
 * multisets of card types.
 */
#include "base/games/OrvPKData_NN.h"

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/games/GameTestCommon.h"
#include "tests/support/LogCapture.h"

namespace {

using gametest::kSanitized, gametest::H, gametest::D, gametest::C, gametest::S, gametest::Id;
using gametest::Bytes, gametest::Cleared;

// Card ids of the two jokers: divided by 4 they give types 14 and 15, which score ten and rank
// equally above K.
constexpr BYTE kSmall = 56, kBig = 60;

// Points and order written out from the game's rules, apart from the code.
int RulePoints(int type) { return type >= 1 && type <= 9 ? type : (type >= 10 && type <= 15 ? 10 : 0); }
// A hand made only of these types is bull 11 rather than bull 10.
bool AtLeastTen(int type) { return type >= 10 && type <= 15; }

// Builds the hand through AddShouPai so it is ordered as the library orders it; each add must
// return 1, so a short hand shows up as a failure.
SNNShouPai NNHand(std::initializer_list<BYTE> ids) {
  SNNShouPai hand;
  for (BYTE id : ids) EXPECT_EQ(hand.AddShouPai(id), 1);
  return hand;
}

// Reduces card ids to types (id / 4) so groups compare without their suits.
std::vector<int> NNTypes(const BYTE* ids, int n) {
  std::vector<int> types;
  for (int i = 0; i < n; ++i) types.push_back(ids[i] / 4);
  return types;
}

template <typename T>
void ExpectClearRestores(T record) {
  const std::vector<BYTE> fresh = Bytes(T());
  memset(static_cast<void*>(&record), 0x5A, sizeof(T));
  record.Clear();
  EXPECT_EQ(Bytes(record), fresh);
}

// ---------------------------------------------------------------------------
// Cards

TEST(NNCards, PointsAndOrderOfEveryType) {
  // All 256 byte values are tried, so values outside the 16 types must also score 0.
  for (int t = 0; t < 256; ++t) {
    const BYTE type = static_cast<BYTE>(t);
    EXPECT_EQ(GetPkNnFenByType(type), RulePoints(t)) << t;
  }
  // The order by type: A lowest, the jokers equal and on top, 0 below A.
  const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14};
  // The result must be exactly the difference of ranks, not only its sign; e.g. a=15, b=3 gives 14
  // - 3 = 11, and 14 against 15 gives 0.
  for (int a = 0; a <= 15; ++a) {
    for (int b = 0; b <= 15; ++b) {
      EXPECT_EQ(ComparePai_Type_NN(static_cast<BYTE>(a), static_cast<BYTE>(b)), order[a] - order[b]) << a << " " << b;
    }
  }
  // Comparing by card id goes by type as well, so the two jokers tie in either order.
  EXPECT_EQ(ComparePai_NN(kSmall, kBig), 0);
  EXPECT_EQ(ComparePai_NN(kBig, kSmall), 0);
  EXPECT_GT(ComparePai_NN(kSmall, Id(PK_K, S)), 0);
  EXPECT_EQ(ComparePai_NN(Id(PK_Q, H), Id(PK_Q, S)), 0);  // suits ignored
  EXPECT_LT(ComparePai_NN(Id(PK_A, S), Id(PK_2, H)), 0);  // the ace is low
  EXPECT_LT(ComparePai_NN(0, Id(PK_A, H)), 0);
}

TEST(NNCards, ThreeCardTens) {
  // True when the three points sum to a multiple of ten: 10+10+10 = 30, 7+2+1 = 10, 9+9+2 = 20;
  // 9+9+3 = 21 and 1+1+1 = 3 fail.
  EXPECT_EQ(IsPkNn3Pai0(Id(PK_10, H), Id(PK_J, D), Id(PK_K, C)), 1);  // 30
  EXPECT_EQ(IsPkNn3Pai0(Id(7, H), Id(2, D), Id(PK_A, C)), 1);         // 10
  EXPECT_EQ(IsPkNn3Pai0(Id(9, H), Id(9, D), Id(2, C)), 1);            // 20
  EXPECT_EQ(IsPkNn3Pai0(kSmall, kBig, Id(PK_Q, S)), 1);
  EXPECT_EQ(IsPkNn3Pai0(Id(9, H), Id(9, D), Id(3, C)), 0);
  EXPECT_EQ(IsPkNn3Pai0(Id(PK_A, H), Id(PK_A, D), Id(PK_A, C)), 0);
}

TEST(NNCards, HandKeepsDescendingOrder) {
  // Added in mixed order; the held order is descending by type, with both jokers first and equal
  // cards in the order they arrived.
  SNNShouPai hand = NNHand({Id(PK_A, S), Id(PK_K, H), kBig, Id(PK_10, D), kSmall, Id(PK_K, S)});
  // Equal cards keep the order they came in.
  const BYTE expected[] = {kBig, kSmall, Id(PK_K, H), Id(PK_K, S), Id(PK_10, D), Id(PK_A, S)};
  // Stops here if a card was dropped, so the loop never reads past the count.
  ASSERT_EQ(hand.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(hand.cards[i], expected[i]) << i;
}

// ---------------------------------------------------------------------------
// Splitting, bull numbers and multipliers

struct NNSplitCase {
  const char* name;
  std::vector<BYTE> hand;  // added in this order
  // An empty group2 means no bull, and group1 then holds all five cards.
  std::vector<int> group1, group2;  // types, hand order
  // 0 is no bull, 1..9 is the remainder, 10 is a remainder of 0 with a low card, 11 is all cards
  // worth ten.
  int niu;
  int fan;
};

TEST(NNTanPai, SplitsBullsAndMultipliers) {
  // The three-card group is the first triple in held order whose points make a multiple of ten;
  // e.g. bull four is K Q 8 4 2: K+Q+8, K+Q+4, K+Q+2 and K+8+4 fail, K+8+2 = 20 is taken, and Q+4
  // = 14 leaves 4.
  const NNSplitCase cases[] = {
      {"牛牛", {Id(10, H), Id(7, D), Id(5, C), Id(5, S), Id(3, H)}, {10, 7, 3}, {5, 5}, 10, 4},
      {"all ten or above", {Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(10, S), Id(10, H)}, {13, 12, 11}, {10, 10}, 11, 5},
      {"jokers count as ten", {kBig, kSmall, Id(PK_K, C), Id(PK_J, S), Id(10, D)}, {15, 14, 13}, {11, 10}, 11, 5},
      {"no bull", {Id(4, H), Id(3, D), Id(2, C), Id(PK_A, S), Id(PK_A, H)}, {4, 3, 2, 1, 1}, {}, 0, 1},
      {"bull five", {Id(9, H), Id(6, D), Id(5, C), Id(3, S), Id(2, H)}, {9, 6, 5}, {3, 2}, 5, 1},
      {"bull four", {Id(PK_K, H), Id(PK_Q, D), Id(8, C), Id(4, S), Id(2, H)}, {13, 8, 2}, {12, 4}, 4, 1},
      {"bull seven", {Id(PK_K, H), Id(PK_Q, D), Id(10, C), Id(4, S), Id(3, H)}, {13, 12, 10}, {4, 3}, 7, 2},
      {"bull eight", {Id(PK_K, H), Id(7, D), Id(5, C), Id(3, S), Id(3, H)}, {13, 7, 3}, {5, 3}, 8, 2},
      {"bull nine", {Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(5, S), Id(4, H)}, {13, 12, 11}, {5, 4}, 9, 3},
      {"bull one", {Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(6, S), Id(5, H)}, {13, 12, 11}, {6, 5}, 1, 1},
      {"tens with a low card", {Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(10, S), Id(PK_A, H)}, {13, 12, 11}, {10, 1}, 1, 1},
      {"牛牛 with a low pair", {Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(5, S), Id(5, H)}, {13, 12, 11}, {5, 5}, 10, 4},
  };
  for (const NNSplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SNNShouPai hand;
    for (BYTE id : c.hand) ASSERT_EQ(hand.AddShouPai(id), 1);
    SNNTanPai tan;
    // Splitting must reset the stored number to 0; GetNiuNumber then computes it and stores it
    // again.
    tan.nNiuNumber = 77;  // stale: splitting clears it
    ASSERT_EQ(GetTanPaiFromShouPai(hand, tan), 1);
    EXPECT_EQ(int{tan.nNiuNumber}, 0);
    EXPECT_EQ(NNTypes(tan.byPai1, tan.nCount1), c.group1);
    EXPECT_EQ(NNTypes(tan.byPai2, tan.nCount2), c.group2);
    // A bull gives groups of three and two, otherwise group 1 holds all five.
    EXPECT_EQ(int{tan.nCount1}, c.group2.empty() ? 5 : 3);
    EXPECT_EQ(tan.GetNiuNumber(), c.niu);
    EXPECT_EQ(int{tan.nNiuNumber}, c.niu);
    EXPECT_EQ(tan.GetNnFanNum(0), c.fan);
  }
}

TEST(NNTanPai, OnlyFiveCardHandsSplit) {
  SNNShouPai four = NNHand({Id(10, H), Id(7, D), Id(5, C), Id(3, H)});
  SNNTanPai tan;
  // The 0x33 fill shows that a refused split still resets the record to its constructed bytes.
  memset(static_cast<void*>(&tan), 0x33, sizeof(tan));
  EXPECT_EQ(GetTanPaiFromShouPai(four, tan), 0);
  EXPECT_EQ(Bytes(tan), Bytes(SNNTanPai()));

  SNNShouPai six = NNHand({Id(10, H), Id(7, D), Id(5, C), Id(3, H), Id(2, H), Id(9, S)});
  EXPECT_EQ(GetTanPaiFromShouPai(six, tan), 0);
  SNNShouPai forged;
  // A count of 1000 with no cards behind it must be refused.
  forged.count = 1000;  // a count set from outside
  EXPECT_EQ(GetTanPaiFromShouPai(forged, tan), 0);
}

TEST(NNTanPai, MultiplierOfEveryStoredNumber) {
  // Multipliers: bulls 0 to 6 give 1, 7 and 8 give 2, 9 gives 3, 10 gives 4 and 11 gives 5.
  const std::map<int, int> fan = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                                  {6, 1}, {7, 2}, {8, 2}, {9, 3}, {10, 4}, {11, 5}};
  for (const auto& entry : fan) {
    SNNTanPai tan;
    tan.nNiuNumber = entry.first;
    EXPECT_EQ(tan.GetNnFanNum(0), entry.second) << entry.first;
    EXPECT_EQ(IsValidNiuNumber_NN(entry.first), 1);
  }
  // Never computed: no bull, multiplier 1.
  SNNTanPai fresh;
  EXPECT_EQ(fresh.GetNnFanNum(0), 1);
}

// A client's show-down message carries its own bull number; a number that
// is no bull number is never used to look up a multiplier, has none, is
// logged, and never wins.
TEST(NNTanPai, ClientBullNumberOutsideTheRangeIsRefused) {
  orvtest::LogCapture log;
  // Negative values, values above 11 and the int extremes; each has multiplier 0, not the 1 of no
  // bull.
  for (int bogus : {-1, 12, 13, 255, 1000, INT_MAX, INT_MIN}) {
    SMsgCToSTanPai_NN msg;
    msg.sTanPai.nNiuNumber = bogus;
    EXPECT_EQ(IsValidNiuNumber_NN(bogus), 0);
    EXPECT_EQ(msg.sTanPai.GetNnFanNum(0), 0) << bogus;

    // This honest hand scores 1+1+2+3+4 with no triple reaching a multiple of ten, so GetNiuNumber
    // stores 0.
    SNNTanPai none;  // no bull at all
    none.nCount1 = 5;
    const BYTE low[] = {Id(4, H), Id(3, D), Id(2, C), Id(PK_A, S), Id(PK_A, H)};
    memcpy(none.byPai1, low, 5);
    none.GetNiuNumber();
    msg.sTanPai.nCount1 = 5;
    memcpy(msg.sTanPai.byPai1, low, 5);
    // The big joker would win a tie on the highest card, yet the message still loses with exactly
    // -1, and the reverse gives exactly 1.
    msg.sTanPai.byPai1[0] = kBig;  // even with the higher card
    EXPECT_EQ(ComparePai_NN(msg.sTanPai, none), -1) << bogus;
    EXPECT_EQ(ComparePai_NN(none, msg.sTanPai), 1) << bogus;
  }
  // Recomputing from the cards replaces a made-up number.
  SMsgCToSTanPai_NN msg;
  SNNShouPai hand = NNHand({Id(10, H), Id(7, D), Id(5, C), Id(5, S), Id(3, H)});
  // 10+7+3 = 20 and 5+5 = 10 give bull 10; recomputing with argument 1 replaces the 99, returns
  // multiplier 4 and stores 10.
  GetTanPaiFromShouPai(hand, msg.sTanPai);
  msg.sTanPai.nNiuNumber = 99;
  EXPECT_EQ(msg.sTanPai.GetNnFanNum(1), 4);
  EXPECT_EQ(int{msg.sTanPai.nNiuNumber}, 10);
  // Checked only when the capture reports ok(); the captured text must then name OrvPKData_NN.
  if (log.ok()) {
    EXPECT_NE(log.Finish().find("OrvPKData_NN"), std::string::npos);
  }
}

TEST(NNTanPai, ForgedCountsNeverReachPastTheGroups) {
  SNNTanPai tan;
  // Counts of 1000 are held to the five card slots: the highest type found is 3, and no bull is
  // found because the counts are not 3 and 2.
  tan.nCount1 = 1000;
  tan.nCount2 = 1000;
  memset(tan.byPai1, Id(PK_2, H), 5);
  memset(tan.byPai2, Id(PK_3, H), 5);
  EXPECT_EQ(tan.GetMaxPkType(), PK_3);
  EXPECT_EQ(tan.GetNiuNumber(), 0);  // not a three and a two
  // Negative counts read no cards, so the highest type is 0.
  tan.nCount1 = -7;
  tan.nCount2 = INT_MIN;
  EXPECT_EQ(tan.GetMaxPkType(), 0);
  tan.nCount1 = 3;
  tan.nCount2 = 2;
  // Group 1 scores 0+10+10 = 20 and group 2 scores 3+3 = 6, so the bull is 6 and the highest type
  // is K.
  tan.byPai1[0] = 200;  // no card: 0 points, type 0
  tan.byPai1[1] = Id(PK_K, H);
  tan.byPai1[2] = Id(PK_Q, H);
  EXPECT_EQ(tan.GetNiuNumber(), 6);
  EXPECT_EQ(tan.GetMaxPkType(), PK_K);
}

TEST(NNTanPai, HighestCardType) {
  // The highest type across both groups; jokers tie, so the first joker met wins: kBig leads group
  // 2 in case three, while kSmall sits in group 1 ahead of kBig in case four.
  struct Case {
    std::vector<BYTE> g1, g2;
    BYTE max;
  } cases[] = {
      {{Id(PK_A, H)}, {}, PK_A},
      {{Id(PK_2, H), Id(PK_K, S), Id(PK_5, D)}, {Id(PK_Q, H), Id(PK_A, C)}, PK_K},
      {{Id(PK_2, H), Id(PK_3, S), Id(PK_5, D)}, {kBig, kSmall}, PK_DAWANG},
      {{Id(PK_2, H), kSmall, Id(PK_5, D)}, {kBig, Id(PK_K, H)}, PK_XIAOWANG},  // a joker keeps its place
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    SNNTanPai tan;
    tan.nCount1 = static_cast<int>(c.g1.size());
    tan.nCount2 = static_cast<int>(c.g2.size());
    if (!c.g1.empty()) memcpy(tan.byPai1, c.g1.data(), c.g1.size());
    if (!c.g2.empty()) memcpy(tan.byPai2, c.g2.data(), c.g2.size());
    EXPECT_EQ(tan.GetMaxPkType(), c.max);
  }
}

// Two shown hands by their bull numbers and highest cards.
TEST(NNTanPai, Comparison) {
  // Splits the hand and stores its bull so that the comparison reads stored numbers.
  auto shown = [](std::initializer_list<BYTE> ids) {
    SNNShouPai hand = NNHand(ids);
    SNNTanPai tan;
    GetTanPaiFromShouPai(hand, tan);
    tan.GetNiuNumber();
    return tan;
  };
  struct Case {
    const char* name;
    SNNTanPai a, b;
    int expected;
  } cases[] = {
      {"higher bull wins", shown({Id(9, H), Id(6, D), Id(5, C), Id(3, S), Id(4, H)}),
       shown({Id(9, S), Id(6, H), Id(5, S), Id(3, D), Id(2, H)}), 1},  // 7 against 5
      {"lower bull loses", shown({Id(9, S), Id(6, H), Id(5, S), Id(3, D), Id(2, H)}),
       shown({Id(9, H), Id(6, D), Id(5, C), Id(3, S), Id(4, H)}), -1},
      {"equal bulls, equal K: the second wins", shown({Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(3, S), Id(2, H)}),
       shown({Id(PK_K, S), Id(PK_Q, S), Id(PK_J, S), Id(4, D), Id(PK_A, H)}), -1},
      {"equal bulls, equal K, other way", shown({Id(PK_K, S), Id(PK_Q, S), Id(PK_J, S), Id(4, D), Id(PK_A, H)}),
       shown({Id(PK_K, H), Id(PK_Q, D), Id(PK_J, C), Id(3, S), Id(2, H)}), -1},
      {"jokers are equal", shown({kSmall, Id(PK_Q, D), Id(PK_J, C), Id(3, S), Id(2, H)}),
       shown({kBig, Id(PK_Q, S), Id(PK_J, S), Id(4, D), Id(PK_A, H)}), -1},
      {"jokers are equal, other way", shown({kBig, Id(PK_Q, S), Id(PK_J, S), Id(4, D), Id(PK_A, H)}),
       shown({kSmall, Id(PK_Q, D), Id(PK_J, C), Id(3, S), Id(2, H)}), -1},
      {"equal bulls, higher card wins", shown({kSmall, Id(PK_Q, D), Id(PK_J, C), Id(3, S), Id(2, H)}),
       shown({Id(PK_K, S), Id(PK_Q, S), Id(PK_J, S), Id(4, D), Id(PK_A, H)}), 1},
      {"no bull against no bull", shown({Id(4, H), Id(3, D), Id(2, C), Id(PK_A, S), Id(PK_A, H)}),
       shown({Id(4, S), Id(3, S), Id(2, S), Id(PK_A, D), Id(PK_A, C)}), -1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComparePai_NN(c.a, c.b), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Every five-card hand of one pack

struct Census {
  // Indexed by bull number 0..11.
  long long byNiu[12] = {};
  long long total = 0;
};

// Counts by bull number from the multisets of card types, each weighted by
// the ways the pack deals it: no hand is built.
Census CensusByTypes() {
  Census census;
  // Four copies of each type 1..13 and one of each joker: 54 cards.
  int copies[16] = {};
  for (int t = 1; t <= 13; ++t) copies[t] = 4;
  copies[14] = copies[15] = 1;
  // Each step stays exact because r holds C(n, i) and C(n, i)·(n − i) = C(n, i+1)·(i + 1); e.g.
  // choose(4, 2) runs 1·4/1 = 4, then 4·3/2 = 6.
  auto choose = [](int n, int k) {
    long long r = 1;
    for (int i = 0; i < k; ++i) r = r * (n - i) / (i + 1);
    return r;
  };
  int m[16] = {};
  // Recursive walk over the multiplicities of types 1..15 summing to 5.
  std::function<void(int, int)> walk = [&](int type, int left) {
    if (type == 16) {
      // Only multisets of exactly five cards count; their weight is the product of the choices per
      // type, e.g. two K with three different low types gives 6·4·4·4.
      if (left != 0) return;
      std::vector<int> types;
      long long ways = 1;
      for (int t = 1; t <= 15; ++t) {
        for (int k = 0; k < m[t]; ++k) types.push_back(t);
        ways *= choose(copies[t], m[t]);
      }
      int total = 0;
      bool allTen = true;
      for (int t : types) {
        total += RulePoints(t);
        allTen = allTen && AtLeastTen(t);
      }
      // Any three of the five will do here, since the split chosen does not change the number.
      bool bull = false;
      for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
          for (int k = j + 1; k < 5; ++k)
            bull = bull || (RulePoints(types[i]) + RulePoints(types[j]) + RulePoints(types[k])) % 10 == 0;
      // The triple sums to a multiple of ten, so the pair's remainder equals total % 10; a
      // remainder of 0 gives 10, or 11 when all five are worth ten.
      const int niu = !bull ? 0 : (total % 10 != 0 ? total % 10 : (allTen ? 11 : 10));
      census.byNiu[niu] += ways;
      census.total += ways;
      return;
    }
    for (int k = 0; k <= copies[type] && k <= left; ++k) {
      m[type] = k;
      walk(type + 1, left - k);
    }
    // Reset so the walks of later branches see no count left over for this type.
    m[type] = 0;
  };
  walk(1, 5);
  return census;
}

// Each hand is dealt, split and numbered by the library and checked card by
// card against the rules; the sanitizer build checks every ninth hand.
TEST(NNTanPai, EveryHandOfOnePack) {
  std::vector<BYTE> pack;
  // Ids 4..56 and kBig: the same 54 ids that the deck test expects.
  for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id));
  pack.push_back(kBig);
  const int n = static_cast<int>(pack.size());
  // The sanitizer build visits every ninth hand to keep the run short.
  const int stride = kSanitized ? 9 : 1;

  Census census;
  long long index = 0;
  int failures = 0;
  int idx[5];
  for (idx[0] = 0; idx[0] < n; ++idx[0])
    for (idx[1] = idx[0] + 1; idx[1] < n; ++idx[1])
      for (idx[2] = idx[1] + 1; idx[2] < n; ++idx[2])
        for (idx[3] = idx[2] + 1; idx[3] < n; ++idx[3])
          for (idx[4] = idx[3] + 1; idx[4] < n; ++idx[4]) {
            // index counts every combination, skipped or not, so the total can still be checked at
            // the end.
            if (index++ % stride != 0) continue;
            SNNShouPai hand;
            for (int i : idx) hand.AddShouPai(pack[i]);
            SNNTanPai tan;
            GetTanPaiFromShouPai(hand, tan);
            const int niu = tan.GetNiuNumber();
            ++census.total;
            // Guarded so an out-of-range number cannot index past byNiu; it still fails against
            // want.
            if (niu >= 0 && niu <= 11) ++census.byNiu[niu];

            // The rules on the hand as it is held.
            const BYTE* c = hand.cards;
            int points[5], total = 0;
            bool allTen = true;
            for (int i = 0; i < 5; ++i) {
              points[i] = RulePoints(c[i] / 4);
              total += points[i];
              allTen = allTen && AtLeastTen(c[i] / 4);
            }
            // The first triple in position order i < j < k, which is the split the library must
            // choose.
            int first[3] = {-1, -1, -1};
            for (int i = 0; i < 5 && first[0] < 0; ++i)
              for (int j = i + 1; j < 5 && first[0] < 0; ++j)
                for (int k = j + 1; k < 5 && first[0] < 0; ++k)
                  if ((points[i] + points[j] + points[k]) % 10 == 0) {
                    first[0] = i;
                    first[1] = j;
                    first[2] = k;
                  }
            const bool bull = first[0] >= 0;
            const int want = !bull ? 0 : (total % 10 != 0 ? total % 10 : (allTen ? 11 : 10));
            bool ok = niu == want;
            // Each group must hold the held cards in held order, the triple in group 1 and the
            // other two in group 2.
            if (bull) {
              ok = ok && tan.nCount1 == 3 && tan.nCount2 == 2;
              int k1 = 0, k2 = 0;
              for (int pos = 0; pos < 5; ++pos) {
                const bool inFirst = pos == first[0] || pos == first[1] || pos == first[2];
                ok = ok && (inFirst ? tan.byPai1[k1++] : tan.byPai2[k2++]) == c[pos];
              }
            } else {
              ok = ok && tan.nCount1 == 5 && tan.nCount2 == 0 && memcmp(tan.byPai1, c, 5) == 0;
            }
            // The held order is descending, so the first card is the highest.
            ok = ok && ComparePai_Type_NN(tan.GetMaxPkType(), static_cast<BYTE>(c[0] / 4)) == 0;
            static const int kFan[12] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 5};
            ok = ok && tan.GetNnFanNum(0) == kFan[want];
            // Only the first ten failures are printed, but all of them are counted.
            if (!ok && ++failures <= 10) {
              ADD_FAILURE() << "hand " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << " " << int(c[3])
                            << " " << int(c[4]) << ": bull " << niu << ", expected " << want;
            }
          }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(index, 3162510);  // 54 choose 5

  // The census is compared only when every hand was visited.
  if (stride == 1) {
    const Census expected = CensusByTypes();
    EXPECT_EQ(expected.total, 3162510);
    EXPECT_EQ(census.total, expected.total);
    for (int niu = 0; niu <= 11; ++niu) EXPECT_EQ(census.byNiu[niu], expected.byNiu[niu]) << "bull " << niu;
  }
}

// ---------------------------------------------------------------------------
// Deck

TEST(NNDeck, IsThePlainPack) {
  srand(11);
  SNNPaiCheng deck;
  deck.WashPaiCheng();
  // Sized 61 so that id 60 can be counted.
  std::vector<int> seen(61, 0);
  for (int i = 0; i < 54; ++i) ++seen[deck.QiPai()];
  // A 55th draw from the emptied pack gives 0.
  EXPECT_EQ(deck.QiPai(), 0);
  for (int id = 4; id <= 56; ++id) EXPECT_EQ(seen[id], 1) << id;
  EXPECT_EQ(seen[60], 1);
}

// ---------------------------------------------------------------------------
// Records

TEST(NNRecords, ConstructedAndClearedStates) {
  EXPECT_EQ(Bytes(SNNTanPai()), Cleared(22, {}));
  EXPECT_EQ(Bytes(SPkTableState_NN()), Cleared(8, {{1, 255}}));
  EXPECT_EQ(Bytes(SMsgSToC_PK_NN_ShouPai()), Cleared(9, {}));
  EXPECT_EQ(Bytes(SMsgSToCJiaoZhuang_NN()), Cleared(3, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCJiaoZhuangBroad_NN()), Cleared(2, {{1, 255}}));
  EXPECT_EQ(Bytes(SMsgCToSJiaoZhuang_NN()), Cleared(1, {}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_NN()), Cleared(8, {}));
  EXPECT_EQ(Bytes(SMsgSToCFaPai_NN()), Cleared(11, {}));
  EXPECT_EQ(Bytes(SMsgSToCXiaZhu_NN()), Cleared(14, {}));
  EXPECT_EQ(Bytes(SMsgCToSXiaZhu_NN()), Cleared(4, {}));
  EXPECT_EQ(Bytes(SMsgSToCXiaZhuBroad_NN()), Cleared(5, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCTanPaiReady_NN()), Cleared(1, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgCToSTanPai_NN()), Cleared(22, {}));
  EXPECT_EQ(Bytes(SMsgSToCTanPaiBroad_NN()), Cleared(88, {}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_NN()), Cleared(25, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCPangGuan_NN()), Cleared(40, {{1, 255}, {8, 255}}));

  ExpectClearRestores(SNNTanPai());
  ExpectClearRestores(SPkTableState_NN());
  ExpectClearRestores(SMsgSToC_PK_NN_ShouPai());
  ExpectClearRestores(SMsgSToCJiaoZhuang_NN());
  ExpectClearRestores(SMsgSToCJiaoZhuangBroad_NN());
  ExpectClearRestores(SMsgSToCXiaZhuBroad_NN());
  ExpectClearRestores(SMsgSToCTanPaiReady_NN());
  ExpectClearRestores(SMsgSToCFaPai_NN());
  ExpectClearRestores(SMsgSToCTanPaiBroad_NN());
  ExpectClearRestores(SMsgSToCJieSuan_NN());
  ExpectClearRestores(SMsgSToCPangGuan_NN());

  SPkTableState_NN state;
  state.dwSelect = 0xF0F0;
  state.byState = 3;
  // Only dwSelect is cleared; byState keeps its 3.
  state.SetAllNoSelect();
  EXPECT_EQ(DWORD{state.dwSelect}, 0u);
  EXPECT_EQ(state.byState, 3);
}

// The broadcast of every seat's shown hand, as its bytes, read back.
TEST(NNRecords, ShownHandsTravelAsTheirBytes) {
  SMsgSToCTanPaiBroad_NN broad;
  const SNNShouPai hands[2] = {NNHand({Id(10, H), Id(7, D), Id(5, C), Id(5, S), Id(3, H)}),
                               NNHand({Id(4, H), Id(3, D), Id(2, C), Id(PK_A, S), Id(PK_A, H)})};
  for (int seat = 0; seat < 2; ++seat) {
    SNNShouPai hand = hands[seat];
    GetTanPaiFromShouPai(hand, broad.sTanPai[seat]);
    broad.sTanPai[seat].GetNiuNumber();
  }
  std::vector<BYTE> wire = Bytes(broad);
  // Four 22-byte shown hands, one per seat, matching the size of a lone SNNTanPai.
  ASSERT_EQ(wire.size(), 88u);
  // Seat 0's bull number, little-endian at offset 18.
  EXPECT_EQ(wire[18], 10);
  // Seat 1's record starts at byte 22 with its group-1 count.
  EXPECT_EQ(wire[22 + 0], 5);  // seat 1 shows five cards in group 1
  SMsgSToCTanPaiBroad_NN back;
  memcpy(static_cast<void*>(&back), wire.data(), wire.size());
  EXPECT_EQ(Bytes(back), wire);
  // Seat 0's stored 10 gives 4; seat 1 recomputes 0 and gives 1, and bull 10 beats no bull.
  EXPECT_EQ(back.sTanPai[0].GetNnFanNum(0), 4);
  EXPECT_EQ(back.sTanPai[1].GetNnFanNum(1), 1);
  EXPECT_EQ(ComparePai_NN(back.sTanPai[0], back.sTanPai[1]), 1);
}

TEST(NNRecords, HandImage) {
  SNNShouPai hand = NNHand({Id(10, H), kBig, Id(5, C), Id(PK_A, S), Id(3, H)});
  SMsgSToC_PK_NN_ShouPai image;
  image.SetShouPai(hand);
  EXPECT_EQ(int{image.count}, 5);
  SNNShouPai back;
  // GetShouPai rebuilds the hand in held order from the image's count and cards.
  ASSERT_EQ(image.GetShouPai(back), 1);
  EXPECT_EQ(back.count, 5);
  EXPECT_EQ(memcmp(back.cards, hand.cards, sizeof(hand.cards)), 0);

  // Cards arriving out of order are held in order.
  const BYTE shuffled[] = {Id(3, H), Id(PK_A, S), kBig, Id(5, C), Id(10, H)};
  memcpy(image.cards, shuffled, 5);
  ASSERT_EQ(image.GetShouPai(back), 1);
  EXPECT_EQ(memcmp(back.cards, hand.cards, 5), 0);

  struct Bad {
    int count;
    BYTE card;
  } bad[] = {{6, Id(2, H)}, {-1, Id(2, H)}, {INT_MAX, Id(2, H)}, {5, 0}, {5, 57}, {5, 84}};
  for (const Bad& b : bad) {
    SMsgSToC_PK_NN_ShouPai img;
    img.count = b.count;
    memset(img.cards, Id(2, H), 5);
    img.cards[4] = b.card;
    SNNShouPai out = hand;
    EXPECT_EQ(img.GetShouPai(out), 0) << b.count << " " << int(b.card);
    EXPECT_EQ(out.count, 0);
  }

  SNNShouPai big;
  // Twenty cards, ids 4..23; the image carries only five.
  for (int id = 4; id < 24; ++id) big.AddShouPai(static_cast<BYTE>(id));
  image.SetShouPai(big);  // more than five cards: only five travel
  EXPECT_EQ(int{image.count}, 5);
}

}  // namespace
