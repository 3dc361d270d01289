// What many of the card and tile tests share: the card types hands are
// written with, suits and ids, the byte images of records, and whether the
// build is sanitized (the random rounds are fewer then).
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "base/games/OrvGameType.h"
#include "platform/core/Sanitized.h"

namespace gametest {

using platform::kSanitized;

// Card types by name; the 斗地主 tests call the 2 and the jokers T2, SJ, BJ.
constexpr int A = PK_A, J = PK_J, Q = PK_Q, K = PK_K, SW = PK_XIAOWANG, BW = PK_DAWANG;
constexpr int T2 = PK_2, SJ = PK_XIAOWANG, BJ = PK_DAWANG;

enum Suit { H = 0, D = 1, C = 2, S = 3 };

// The id of a card of a type: the suit, or for tiles the copy.
constexpr BYTE Id(int type, int suit = 0) { return static_cast<BYTE>(type * 4 + suit); }

template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof(T));
}

// The bytes a cleared record should hold: zero but at the given offsets.
inline std::vector<BYTE> Cleared(size_t size, std::map<size_t, BYTE> set) {
  std::vector<BYTE> bytes(size, 0);
  for (const auto& entry : set) bytes[entry.first] = entry.second;
  return bytes;
}

}  // namespace gametest
