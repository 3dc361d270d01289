/*
 * Checks rand against fixed values: seed 1 gives the listed sequence, results stay within 15 bits,
 * and each thread keeps its own state.
 */
#include "platform/core/Crt.h"

#include <thread>

#include <gtest/gtest.h>

TEST(Crt, SeedOneGivesTheOriginalRuntimeSequence) {
  srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int v : expected) EXPECT_EQ(v, rand());
  EXPECT_EQ(0x7FFF, RAND_MAX);
}

TEST(Crt, EachThreadStartsFromSeedOneAndKeepsItsOwnState) {
  srand(12345);
  rand();
  int first = -1;
  std::thread([&] { first = rand(); }).join();
  EXPECT_EQ(41, first);
  srand(1);
  EXPECT_EQ(41, rand());
}
