#include "base/games/MjUselessMj.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/PersonPai.h"
#include "tests/games/MjRulesTestUtil.h"

namespace {

using orvtest::Tiles, orvtest::Describe, orvtest::RandomMjHands, orvtest::kE, orvtest::kS, orvtest::kW, orvtest::kN,
    orvtest::kZ, orvtest::MjHuBrute;

enum Variant { kDaZhong, kWenZhou, kXuZhou };
const char* const kVariantNames[] = {"DaZhong", "WenZhou", "XuZhou"};

BYTE Choose(Variant v, BYTE* counts) {
  switch (v) {
    case kDaZhong: return GetAUselessMj_DaZhong(counts);
    case kWenZhou: return GetAUselessMj_WenZhou(counts, 0);
    default: return GetAUselessMj_XuZhou(counts, 7);
  }
}

// The choice on a copy of the hand.
BYTE ChooseOnCopy(Variant v, const Tiles& hand) {
  Tiles copy = hand;
  return Choose(v, copy.c);
}

// How far a hand is from winning: the fewest jokers that, added, make it a
// standard hand (more than `most` counts as most + 1).
int Distance(const BYTE* counts, int most = 8) {
  const int total = GetMjTotalNum(counts);
  for (int j = 0; j <= most; ++j) {
    if ((total + j) % 3 == 2 && total + j <= 17 && MjHuBrute::Wins(counts, j)) return j;
  }
  return most + 1;
}

}  // namespace

TEST(MjUselessMj, HandsOnATable) {
  const struct {
    const char* what;
    Tiles hand;
    BYTE answer[3];  // 大众, 温州, 徐州
  } cases[] = {
      {"an empty hand", Tiles(), {0, 0, 0}},
      {"a lone honour first, the lowest", Tiles({1, 2, 3, 5, 6, 7, 11, 12, 13, 22, 22, 23, kN, kZ}), {kN, kN, kN}},
      {"a lone flower counts as an honour", Tiles({1, 2, 3, 5, 6, 7, 11, 12, 13, 22, 22, 23, 47}), {47, 47, 47}},
      {"a lone suit tile", Tiles({1, 2, 3, 5, 6, 7, 11, 12, 13, 22, 22, 26, 29, kE, kE}), {26, 26, 26}},
      {"9万 beside 7万 is not lone", Tiles({27, 29, 1, 1, 1, 5, 5}), {27, 27, 27}},
      {"the partial order of the variants", Tiles({1, 2, 4, 6}), {4, 1, 1}},
      {"a leftover after the groups", Tiles({1, 2, 3, 3, 4, 4, 5, 11, 11, 11, 12, 14}), {4, 4, 4}},
      {"four of a type leaves one", Tiles({5, 5, 5, 5, kE, kE, kE}), {5, 5, 5}},
      {"runs before triplets", Tiles({5, 5, 5, 5, 6, 7, 8, kE, kE}), {8, 8, 8}},
      {"nothing left: the group stripped last", Tiles({1, 2, 3, 11, 11, 11, kE, kE}), {kE, kE, kE}},
      // Partials stay inside a suit: no honours, no 9饼 with 1条.
      {"honours make no partials", Tiles({kE, kE, kE, kE, kS, kS, kS, kS, kW, kW, kW, kW}), {kE, kE, kE}},
      {"no partial across suits", Tiles({9, 9, 9, 9, 11, 11, 11, 11, 12, 12, 12, 12}), {9, 9, 9}},
      {"the last types of the array", Tiles({47, 47, 47, 47, 48, 48, 48, 48, 49, 49, 49, 49}), {47, 47, 47}},
  };
  for (const auto& c : cases) {
    for (Variant v : {kDaZhong, kWenZhou, kXuZhou}) {
      SCOPED_TRACE(std::string(c.what) + " " + kVariantNames[v]);
      // Exactly 50 bytes on the heap: a read past the array is caught by the
      // sanitizer build.
      std::unique_ptr<BYTE[]> counts(new BYTE[MJ_TYPE_COUNT]);
      memcpy(counts.get(), c.hand.c, MJ_TYPE_COUNT);
      const BYTE answer = Choose(v, counts.get());
      EXPECT_EQ(c.answer[v], answer);
      if (answer != 0) {
        EXPECT_GT(c.hand.c[answer], 0);
      }
    }
  }
  EXPECT_EQ(0, GetAUselessMj_DaZhong(nullptr));
  EXPECT_EQ(0, GetAUselessMj_WenZhou(nullptr, 0));
  EXPECT_EQ(0, GetAUselessMj_XuZhou(nullptr, 0));
}

TEST(MjUselessMj, StrayBytesInEmptySlotsAreIgnored) {
  Tiles hand({1, 2, 4, 6});
  hand.c[0] = hand.c[10] = hand.c[30] = hand.c[39] = 1;
  EXPECT_EQ(4, ChooseOnCopy(kDaZhong, hand));
  EXPECT_EQ(1, ChooseOnCopy(kWenZhou, hand));
  // 8饼 9饼 9饼 beside a stray byte at 10: no run, the 9饼 are a pair.
  Tiles edge({8, 9, 9});
  edge.c[10] = 1;
  EXPECT_EQ(8, ChooseOnCopy(kDaZhong, edge));
  Tiles only;
  only.c[20] = 3;
  EXPECT_EQ(0, ChooseOnCopy(kXuZhou, only));
}

// The array is worked on in place: the groups stripped are gone.
TEST(MjUselessMj, WorksOnTheArrayInPlace) {
  Tiles hand({1, 2, 3, 11, 11, 11, 14, 21});
  EXPECT_EQ(14, GetAUselessMj_DaZhong(hand.c));  // 14 and 21 are lone, 14 comes first
  EXPECT_EQ(1, hand.c[1]);                        // answered before any stripping
  Tiles strip({1, 2, 3, 11, 11, 11, kE, kE});
  EXPECT_EQ(kE, GetAUselessMj_WenZhou(strip.c, 0));
  EXPECT_EQ(0, strip.Total());
}

// On the hands the rules give as examples, the choice leaves a hand as close
// to winning as the best single discard does.
TEST(MjUselessMj, NoWorseThanTheBestDiscardOnTheExamples) {
  const Tiles examples[] = {
      Tiles({1, 2, 3, 5, 6, 7, 11, 12, 13, 22, 22, 23, kN, kZ}),  // lone 北风 and 红中
      Tiles({27, 29, 1, 1, 1, 5, 5}),                             // 9万 with 7万
      Tiles({21, 22, 23, 25, 25, 27, 29, 11, 11, 11, 14, 15, 16, 17}),
      Tiles({1, 2, 4, 6}),
      Tiles({1, 2, 4, 6, 11, 12, 13, 22, 22, 22, kE, kE, kE, 9}),
  };
  for (const Tiles& hand : examples) {
    int best = 99;
    for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
      if (hand.c[t] == 0) continue;
      Tiles after = hand;
      --after.c[t];
      const int d = Distance(after.c);
      if (d < best) best = d;
    }
    for (Variant v : {kDaZhong, kWenZhou, kXuZhou}) {
      const BYTE answer = ChooseOnCopy(v, hand);
      ASSERT_GT(hand.c[answer], 0) << Describe(hand.c);
      Tiles after = hand;
      --after.c[answer];
      EXPECT_EQ(best, Distance(after.c)) << kVariantNames[v] << " discards " << int(answer) << " from "
                                         << Describe(hand.c);
    }
  }
}

// The counts of a seat keep the jokers out, so a joker is never the choice:
// the tile the seat gives up is always one it may discard.
TEST(MjUselessMj, NeverAJoker) {
  RandomMjHands hands(5108u);
  for (int i = 0; i < 2000; ++i) {
    // 徐州: joker type J; a 白板 is counted as J's face and is what goes.
    const BYTE J = static_cast<BYTE>(hands.AnyType());
    SPersonPai_XuZhou xz;
    xz.Reset();
    xz.SetPeiZiType(J);
    // 温州: two joker types, one of them a flower now and then.
    const BYTE P1 = static_cast<BYTE>(hands.AnyType());
    const BYTE P2 = static_cast<BYTE>(hands.Pick(4) == 0 ? 41 + hands.Pick(8) : hands.AnyType());
    SPersonPai_WenZhou wz;
    wz.Reset();
    wz.SetPeiZiType1(P1);
    wz.SetPeiZiType2(P2);
    int used[MJ_TYPE_COUNT] = {};
    for (int n = 0; n < 14;) {
      const int t = hands.Pick(5) == 0 ? (hands.Pick(2) ? J : P1) : hands.Pick(8) == 0 ? MJ_BAI : hands.AnyType();
      if (used[t] == 4) continue;
      const BYTE id = static_cast<BYTE>(t * 4 + used[t]++);
      xz.AddPersonHandPai(id);
      wz.AddPersonHandPai(id);
      ++n;
    }
    BYTE counts[MJ_TYPE_COUNT];
    memcpy(counts, xz.GetPersonHandPaiType(), sizeof(counts));
    const BYTE x = GetAUselessMj_XuZhou(counts, 0);
    if (x != 0) {
      const BYTE id = xz.GetMjIDByType(x);
      ASSERT_NE(0, id) << int(x);
      ASSERT_NE(J, id >> 2) << "joker type " << int(J);
    } else {
      ASSERT_EQ(xz.GetPeiZiNum(), xz.GetPersonHandNum());  // nothing but jokers
    }
    memcpy(counts, wz.GetPersonHandPaiType(), sizeof(counts));
    const BYTE w = GetAUselessMj_WenZhou(counts, 0);
    if (w != 0) {
      const BYTE id = wz.GetMjIDByType(w);
      ASSERT_NE(0, id) << int(w);
      ASSERT_FALSE(wz.IsPeiZi(static_cast<BYTE>(id >> 2))) << int(w);
    } else {
      ASSERT_EQ(wz.GetPeiZiNum(), wz.GetPersonHandNum());
    }
  }
}
