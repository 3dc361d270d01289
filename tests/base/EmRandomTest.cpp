#include "base/EmRandom.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

TEST(RandomInRange, SmallSpansUseTheRemainder) {
  srand(1);  // rand() gives 41, 18467, 6334 ...
  EXPECT_EQ(3 + 41 % 7, RandomInRange(9, 3));
  EXPECT_EQ(3 + 18467 % 7, RandomInRange(3, 9));
  EXPECT_EQ(5, RandomInRange(5, 5));
}

TEST(RandomInRange, WideSpansScaleAndStayInRange) {
  srand(7);
  for (int i = 0; i < 2000; ++i) {
    const int v = RandomInRange(0, 100000);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100000);
    const int w = RandomInRange(INT_MIN, INT_MAX);  // would overflow in 32 bits
    EXPECT_GE(static_cast<int64_t>(w), INT_MIN);
  }
  // Scaling on known draws: rand() gives 41 first after srand(1).
  srand(1);
  EXPECT_EQ(static_cast<int>(41LL * 8191 / 32767), RandomInRange(0, 8191));
  srand(1);
  EXPECT_EQ(-1000000 + static_cast<int>(41LL * 2000000 / 32767), RandomInRange(1000000, -1000000));
}

TEST(RandomInRange, SmallSpanCoversEveryValue) {
  srand(99);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(RandomInRange(-2, 2));
  EXPECT_EQ((std::set<int>{-2, -1, 0, 1, 2}), seen);
}

TEST(EmRandom, SameSeedSameSequence) {
  EmRandom a, b;
  a.Seed(1234);
  b.Seed(1234);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(a.GetWord(), b.GetWord());
  b.Seed(1235);
  int same = 0;
  for (int i = 0; i < 1000; ++i) same += a.GetDWord() == b.GetDWord();
  EXPECT_LT(same, 5);
}

TEST(EmRandom, DoubleWordsAreTwoWordsLowHalfFirst) {
  EmRandom a, b;
  a.Seed(42);
  b.Seed(42);
  // Seeding does not reset the index: both start a fresh batch on first draw.
  const DWORD lo = a.GetWord();
  const DWORD hi = a.GetWord();
  EXPECT_EQ(lo | (hi << 16), b.GetDWord());
}

TEST(EmRandom, DoubleWordNeedsTwoWordsLeftInTheBatch) {
  EmRandom a, b;
  a.Seed(5);
  b.Seed(5);
  for (DWORD i = 0; i < EmRandom::kBatchWords - 1; ++i) a.GetWord();  // 1 word left
  for (DWORD i = 0; i < EmRandom::kBatchWords; ++i) b.GetWord();      // batch used up
  // Both start the next batch: the last word of the first is skipped by a.
  EXPECT_EQ(b.GetDWord(), a.GetDWord());
}

TEST(EmRandom, GetSeedGivesAValueThatContinuesTheRegister) {
  EmRandom a;
  a.Seed(77);
  EmRandom b;
  b.Seed(a.GetSeed());  // b's batch is the batch a makes next
  for (DWORD i = 0; i < EmRandom::kBatchWords; ++i) a.GetWord();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.GetWord(), b.GetWord());
}
