// Helpers shared by the tests of the variant winning rules and the discard
// choice: hands written as lists of tile types, a check of what a winning
// test left in g_sHuGroup, and random hands.
#pragma once

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/games/MjHuPai.h"
#include "base/games/OrvGameType.h"
#include "tests/support/MjHuBrute.h"

namespace orvtest {

constexpr BYTE kE = MJ_FENG_DONG, kS = MJ_FENG_NAN, kW = MJ_FENG_XI, kN = MJ_FENG_BEI;
constexpr BYTE kZ = MJ_ZHONG, kB = MJ_BAI, kF = MJ_FA;

// Where the winning tile came from.
constexpr int kFromDiscard = MJ_HU_FROM_DISCARD, kFromDraw = MJ_HU_FROM_DRAW;

// A tile-count array written as the types held, one entry per tile.
struct Tiles {
  BYTE c[MJ_TYPE_COUNT] = {};
  Tiles() = default;
  Tiles(std::initializer_list<int> types) {
    for (int t : types) ++c[t];
  }
  Tiles Plus(int t) const {
    Tiles out = *this;
    ++out.c[t];
    return out;
  }
  int Total() const { return GetMjTotalNum(c); }
};

inline std::string Describe(const BYTE* counts, int jokers = 0) {
  std::string s;
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) {
    for (int k = 0; k < counts[t]; ++k) s += std::to_string(t) + " ";
  }
  return s + "+ " + std::to_string(jokers) + " jokers";
}

inline bool IsSuitTile(int t) { return t >= 1 && t <= 29 && t % 10 != 0; }

// Whether the groups in g_sHuGroup hold exactly these tiles and this many
// jokers.
inline ::testing::AssertionResult GroupsHold(const BYTE* counts, int jokers) {
  int left[MJ_TYPE_COUNT];
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) left[t] = counts[t];
  int jokersLeft = jokers;
  const SHuGroupMjType& hu = g_sHuGroup;
  if (hu.Count < 0 || hu.Count > MJ_HU_GROUP_MAX) return ::testing::AssertionFailure() << "count " << int(hu.Count);
  for (int i = 0; i < hu.Count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const BYTE b = hu.Group[i][k];
      if (b == MJ_HU_JOKER) --jokersLeft;
      else if (b != 0 && b < MJ_TYPE_COUNT) --left[b];
      else if (b != 0) return ::testing::AssertionFailure() << "byte " << int(b) << " in group " << i;
    }
  }
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) {
    if (left[t] != 0) return ::testing::AssertionFailure() << "type " << t << " off by " << left[t] << " for " << Describe(counts, jokers);
  }
  if (jokersLeft != 0) return ::testing::AssertionFailure() << "jokers off by " << jokersLeft << " for " << Describe(counts, jokers);
  return ::testing::AssertionSuccess();
}

// Random hands for the property tests: tiles drawn from the 136-tile set
// (at most four of a type), about half of them built from groups so that
// wins are common. `items` tiles and jokers in all.
struct RandomMjHands {
  std::mt19937 rng;
  explicit RandomMjHands(unsigned seed) : rng(seed) {}

  int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  int AnyType() {
    for (;;) {
      const int t = 1 + Pick(37);
      if (IsValidMjContentType(static_cast<BYTE>(t))) return t;
    }
  }

  // A suit type, mostly; honours now and then.
  int MostlySuit(int suits) {
    if (Pick(6) == 0) return MJ_FENG_DONG + Pick(7);
    return 1 + 10 * Pick(suits) + Pick(9);
  }

  void Make(BYTE* c, int tiles, int suits = 3) {
    memset(c, 0, MJ_TYPE_COUNT);
    int n = 0;
    auto add = [&](int t) {
      if (n < tiles && c[t] < 4) ++c[t], ++n;
    };
    if (Pick(2) == 0) {
      while (n < tiles) add(Pick(3) == 0 ? AnyType() : MostlySuit(suits));
      return;
    }
    const int eye = MostlySuit(suits);
    add(eye), add(eye);
    for (int guard = 0; n < tiles && guard < 100; ++guard) {
      const int t = MostlySuit(suits);
      if (IsSuitTile(t) && t % 10 <= 7 && Pick(3) != 0) add(t), add(t + 1), add(t + 2);
      else add(t), add(t), add(t);
    }
    while (n < tiles) add(AnyType());
    // Now and then one tile changed.
    if (Pick(3) == 0) {
      const int t = AnyType();
      if (c[t] > 0) {
        --c[t];
        const int u = AnyType();
        if (c[u] < 4) ++c[u];
        else ++c[t];
      }
    }
  }
};

}  // namespace orvtest
