// Helpers for the tests of the one-pack climbing games: cards by type, plays
// and hands, an independent reading of what a straight is, store summaries
// and random deals.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/games/OrvPKData_Climb.h"
#include "base/games/OrvPKData_Guan.h"
#include "tests/games/GameTestCommon.h"

namespace climbtest {

using gametest::A, gametest::J, gametest::Q, gametest::K, gametest::SW, gametest::BW;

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

// The card type of a strength of the 48-card games (3 to K, A, 2).
inline int TypeOfStrength48(int strength) { return strength == 12 ? A : (strength == 13 ? 2 : strength + 2); }

// A random play of the 48-card pack of a shape every one of its games
// knows: single, pair, triple, full house, bomb, bomb with a single,
// straight, pairs run, triples run, triples run with pairs. The shape may
// ask for cards the pack does not hold (a pair of 2s): then the play is
// what could be taken, and the game's classifier decides what it is.
template <typename Classify>
SPK_3R1P_ChuPai RandomPlay48(std::mt19937& rng, Classify classify) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::pair<int, int>> groups;  // strength, cards
  const int shape = pick(0, 9);
  const int s = pick(1, 13);
  auto other = [&](int avoidLo, int avoidHi) {
    int t;
    do t = pick(1, 13);
    while (t >= avoidLo && t <= avoidHi);
    return t;
  };
  auto run = [&](int minLen, int maxLen, int per) {
    const int len = pick(minLen, maxLen);
    const int lo = pick(1, 13 - len);
    for (int k = lo; k < lo + len; ++k) groups.push_back({k, per});
    return lo;
  };
  switch (shape) {
    case 0: groups = {{s, 1}}; break;
    case 1: groups = {{s, 2}}; break;
    case 2: groups = {{s, 3}}; break;
    case 3: groups = {{s, 3}, {other(s, s), 2}}; break;
    case 4: groups = {{s, 4}}; break;
    case 5: groups = {{s, 4}, {other(s, s), 1}}; break;
    case 6: run(5, 12, 1); break;
    case 7: run(2, 6, 2); break;
    case 8: run(2, 4, 3); break;
    default: {
      const int lo = run(2, 3, 3);
      const int g = static_cast<int>(groups.size());
      for (int k = 0; k < g; ++k) groups.push_back({other(lo - 1, lo + g), 2});
      break;
    }
  }
  std::vector<BYTE> ids;
  int used[16] = {};
  for (const auto& grp : groups) {
    const int type = TypeOfStrength48(grp.first);
    const std::vector<BYTE> held = IdsOfType(type, true);
    for (int k = 0; k < grp.second && used[type] < static_cast<int>(held.size()); ++k) {
      ids.push_back(held[static_cast<size_t>(used[type]++)]);
    }
  }
  if (ids.size() > PK_1P_HAND) ids.resize(PK_1P_HAND);
  return PlayOf(ids, classify);
}

// 关牌 plays and hands by card types, and its comparison as a callable.
inline SPK_3R1P_ChuPai GuanPlay(std::initializer_list<int> types) { return PlayOf(Cards(types), GetChuPaiType_Guan); }
inline SGuanShouPai GuanHand(std::initializer_list<int> types) { return HandOf<SGuanShouPai>(Cards(types)); }
inline int CompareGuan(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return ComparePai_Guan(a, b); }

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
