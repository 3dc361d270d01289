// Helpers for the tests of the one-pack climbing games: cards by type, plays
// and hands, an independent reading of what a straight is, store summaries
// and random deals.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "base/games/OrvPKData_Climb.h"

namespace climbtest {

constexpr int A = PK_A, J = PK_J, Q = PK_Q, K = PK_K, SW = PK_XIAOWANG, BW = PK_DAWANG;

// The ids of one type in a pack: the 48-card pack has three aces (no ace of
// spades) and the 2 of spades only.
inline std::vector<BYTE> IdsOfType(int type, bool pack48) {
  std::vector<BYTE> ids;
  if (type == SW || type == BW) {
    if (!pack48) ids.push_back(static_cast<BYTE>(type * 4));
    return ids;
  }
  for (int suit = 0; suit < 4; ++suit) {
    const BYTE id = static_cast<BYTE>(type * 4 + suit);
    if (!pack48 || climb::IsValidId48(id)) ids.push_back(id);
  }
  return ids;
}

// Card ids for the types, the k-th card of a type taking its k-th id.
inline std::vector<BYTE> Cards(std::initializer_list<int> types, bool pack48 = true) {
  std::vector<BYTE> out;
  int used[16] = {};
  for (int t : types) {
    const std::vector<BYTE> ids = IdsOfType(t, pack48);
    out.push_back(ids.at(static_cast<size_t>(used[t]++)));
  }
  return out;
}
inline std::vector<BYTE> Cards54(std::initializer_list<int> types) { return Cards(types, false); }

// A play of the cards, classified by `classify`.
template <typename Classify>
SPK_3R1P_ChuPai PlayOf(const std::vector<BYTE>& ids, Classify classify) {
  SPK_3R1P_ChuPai play;
  for (BYTE id : ids) play.cards[play.count++] = id;
  classify(play);
  return play;
}

// A hand of the class holding the cards.
template <typename Hand>
Hand HandOf(const std::vector<BYTE>& ids) {
  Hand hand;
  for (BYTE id : ids) hand.AddShouPai(id);
  return hand;
}

// The card types of a play or hand, in card order, as text ("3 3 4").
template <typename T>
std::string Types(const T& holder) {
  std::string s;
  for (int i = 0; i < holder.count; ++i) s += (i ? " " : "") + std::to_string(holder.cards[i] >> 2);
  return s;
}

// "type:value:cards " for every candidate of a store, in store order.
inline std::string Summary(const CPKRobotShouPai& robot) {
  std::string s;
  for (const auto& entry : robot.candidates) {
    for (const SPKChuData& c : entry.second) {
      s += std::to_string(c.type) + ":" + std::to_string(c.value) + ":" + std::to_string(c.GetCount()) + " ";
    }
  }
  return s;
}

// What a set of types (one card each) makes as a straight, read from the
// definitions. `aceBothEnds`: the straights of 关牌, which run along A, 2,
// 3, ..., K, A (never round the corner through K-A-2); otherwise five or
// more of 3, ..., K, A without the 2. 0 when the set is no straight, else
// the type of its highest card (the ace when it ends on the ace).
inline int StraightValue(unsigned mask, bool aceBothEnds) {
  std::vector<int> types;
  for (int t = 1; t <= 13; ++t) {
    if (mask & (1u << t)) types.push_back(t);
  }
  if (types.size() < 5) return 0;
  // Positions along a line; consecutive positions make a straight.
  auto contiguous = [](std::vector<int> pos) {
    std::sort(pos.begin(), pos.end());
    return pos.back() - pos.front() + 1 == static_cast<int>(pos.size());
  };
  if (aceBothEnds) {
    std::vector<int> high;  // the ace above the K
    for (int t : types) high.push_back(t == A ? 14 : t);
    if (contiguous(high)) return types.front() == A ? A : types.back();
    if (contiguous(types)) return types.back();
    return 0;
  }
  std::vector<int> strength;
  for (int t : types) {
    if (t == 2) return 0;
    strength.push_back(t == A ? 12 : t - 2);
  }
  if (!contiguous(strength)) return 0;
  return types.front() == A ? A : types.back();
}

// A shuffled pack of the given ids, dealt `perSeat` cards a seat.
template <typename Hand>
std::vector<Hand> Deal(std::mt19937& rng, std::vector<BYTE> deck, int seats, int perSeat) {
  std::shuffle(deck.begin(), deck.end(), rng);
  std::vector<Hand> hands(static_cast<size_t>(seats));
  for (int s = 0; s < seats; ++s) {
    for (int i = 0; i < perSeat; ++i) hands[static_cast<size_t>(s)].AddShouPai(deck[static_cast<size_t>(s * perSeat + i)]);
  }
  return hands;
}

inline std::vector<BYTE> Pack48() {
  std::vector<BYTE> ids(48);
  climb::Fill48(ids.data());
  return ids;
}

inline std::vector<BYTE> Pack54() {
  std::vector<BYTE> ids;
  for (int id = 4; id <= 55; ++id) ids.push_back(static_cast<BYTE>(id));
  ids.push_back(56);
  ids.push_back(60);
  return ids;
}

}  // namespace climbtest
