// A slow, independent reading of the 双扣 family's play definitions, to
// check the classification against: every assignment of the wild cards to a
// card type is tried, the resulting natural cards are matched against the
// definitions, and the interpretation the rules prefer is kept (the first
// play kind in the rules' order of tests, then the strongest value).
//
// Where the rules' own walk leaves a pattern out on purpose, Expect() says
// so through `partRejects`: pair and triple straights of 千变双扣 that reach
// the A end with more jokers left over than the walk puts below the run.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace kouoracle {

enum class Game { k2B, k2K, kQ2K };

struct Rules {
  int wild;  // 0 none, 1 big jokers, 2 all jokers
  int bombMax;
  int danShun;
  int linkBase;
  int linkMin;
  int linkMax;
  int tian;
  int san;
};

inline Rules RulesOf(Game g) {
  switch (g) {
    case Game::k2B: return {1, 10, 11, 10, 4, 8, 19, 20};
    case Game::k2K: return {0, 8, 9, 8, 4, 8, 17, 0};
    default: return {2, 12, 13, 12, 4, 9, 22, 23};
  }
}

// 3 < ... < K < A < 2 < small joker < big joker.
inline int OrderOf(int type) {
  static const int kOrder[16] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};
  return type >= 0 && type < 16 ? kOrder[type] : 0;
}
inline int TypeAt(int order) {
  static const int kType[16] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 14, 15};
  return kType[order];
}

inline int TypeOf(BYTE id) { return (id % 80) >> 2; }
inline bool IsJoker(BYTE id) { return TypeOf(id) >= 14; }
inline bool IsWild(const Rules& r, BYTE id) {
  if (r.wild == 1) return TypeOf(id) == 15;
  if (r.wild == 2) return IsJoker(id);
  return false;
}

struct Play {
  int type = 0;
  int value = 0;
  int xiang = 0;
  bool operator==(const Play& o) const { return type == o.type && value == o.value && xiang == o.xiang; }
};

inline std::string Describe(const Play& p) {
  return "type " + std::to_string(p.type) + " value " + std::to_string(p.value) + " xiang " +
         std::to_string(p.xiang);
}

struct Expectation {
  Play play;
  bool partRejects = false;  // the best reading is one the rules' walk leaves out
  Play fallback;             // then: the best reading the walk keeps
};

namespace detail {

// Rank of a play kind in the rules' order of tests (lower first).
inline int Rank(const Rules& r, int type, int n) {
  (void)n;
  if (type <= 3) return 0;
  if (type == r.tian || (r.san != 0 && type == r.san)) return 0;
  if (type >= 4 && type <= r.bombMax) return 1;
  const bool linked = type >= r.linkBase + r.linkMin && type <= r.linkBase + r.linkMax;
  if (r.wild == 2) return linked ? 2 : 3 + (type - r.danShun);
  return linked ? 6 : 2 + (type - r.danShun);
}

struct Reading {
  Play play;
  int rank;
  int sizeKey;  // for linked bombs, the order the sizes are tried in
  bool partRejects;
};

inline bool Better(const Reading& a, const Reading& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.sizeKey != b.sizeKey) return a.sizeKey < b.sizeKey;
  return OrderOf(a.play.value) > OrderOf(b.play.value);
}

// The sequence linked bombs run along.
inline const std::vector<int>& LinkSequence() {
  static const std::vector<int> seq = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 3, 4, 5};
  return seq;
}

// Readings of natural cards: cnt = real + joker per type, real, joker apart.
inline void Readings(const Rules& r, const int* real, const int* joker, int n, std::vector<Reading>& out) {
  int cnt[16];
  for (int t = 0; t < 16; ++t) cnt[t] = real[t] + joker[t];
  int realTotal = 0;
  for (int t = 1; t < 16; ++t) realTotal += real[t];
  // Groups of one type: pair, triple, plain bomb.
  for (int t = 1; t <= 15; ++t) {
    if (cnt[t] != n) continue;
    if (n == 2) out.push_back({{2, t, 0}, 0, 0, false});
    if (n == 3) out.push_back({{3, t, 0}, 0, 0, false});
    if (n >= 4 && n <= r.bombMax && realTotal > 0) out.push_back({{n, t, n}, 1, 0, false});
  }
  if (n < 5) return;
  // Runs: every card on consecutive orders within 3..A, `per` an order.
  for (int per = 1; per <= 3; ++per) {
    const int minCards = per == 1 ? 5 : (per == 2 ? 6 : 9);
    const int maxCards = r.wild == 0 ? 35 : (per == 1 ? 12 : (per == 2 ? 24 : 35));
    if (n < minCards || n > maxCards || n % per != 0) continue;
    int lo = 0, hi = 0;
    bool ok = true;
    for (int o = 1; o <= 15 && ok; ++o) {
      const int c = cnt[TypeAt(o)];
      if (c == 0) continue;
      if (o > 12 || c != per) ok = false;
      if (lo == 0) lo = o;
      if (hi != 0 && o != hi + 1) ok = false;
      hi = o;
    }
    if (!ok || (hi - lo + 1) * per != n) continue;
    // 二人百变 and 百变: jokers only complete orders that hold a real card
    // in triple straights.
    bool partRejects = false;
    if (per == 3 && r.wild == 1) {
      for (int o = lo; o <= hi; ++o) ok = ok && (joker[TypeAt(o)] == 0 || real[TypeAt(o)] > 0);
      if (!ok) continue;
    }
    // Jokers below the lowest real card: the walk only puts them there at
    // the A end, all of them for straights, one pair for pair straights,
    // none for triple straights.
    int realLo = 0;
    for (int o = lo; o <= hi && realLo == 0; ++o) {
      if (real[TypeAt(o)] > 0) realLo = o;
    }
    int below = 0;
    for (int o = lo; o < realLo; ++o) below += joker[TypeAt(o)];
    if (below > 0) {
      if (per == 2 && below != 2) partRejects = true;
      if (per == 3) partRejects = true;
    }
    out.push_back({{r.danShun + per - 1, TypeAt(hi), 0}, Rank(r, r.danShun + per - 1, n), 0, partRejects});
  }
  // Linked bombs along the sequence: every type present must lie in one
  // window of it.
  if (n < 3 * r.linkMin) return;
  const std::vector<int>& seq = LinkSequence();
  int present = 0;
  for (int t = 1; t <= 15; ++t) present += cnt[t] > 0 ? 1 : 0;
  if (present < 3 || cnt[14] > 0 || cnt[15] > 0) return;
  for (size_t from = 0; from < seq.size(); ++from) {
    if (cnt[seq[from]] == 0) continue;
    const size_t to = from + static_cast<size_t>(present) - 1;
    if (to >= seq.size()) continue;
    bool ok = true;
    std::vector<bool> seen(16, false);
    for (size_t i = from; i <= to && ok; ++i) {
      ok = cnt[seq[i]] > 0 && !seen[seq[i]];
      seen[seq[i]] = true;
    }
    if (!ok) continue;
    for (int s = r.linkMin; s <= r.linkMax; ++s) {
      if (n < 3 * s) continue;
      bool fits = true;
      for (size_t i = from; i <= to && fits; ++i) {
        const int t = seq[i];
        const int c = cnt[t];
        if (r.wild == 2) {
          // At least s; jokers only bring a short type to exactly s, and a
          // type of jokers alone never opens the run.
          fits = c >= s && (joker[t] == 0 || c == s) && !(real[t] == 0 && i == from);
        } else {
          fits = c == s;
        }
      }
      if (!fits) continue;
      const int bombs = present;
      const int type = s + r.linkBase;
      const int xiang = r.wild == 2 ? s + bombs : n / s + s;
      const int sizeKey = r.wild == 2 ? -s : s;
      out.push_back({{type, seq[to], xiang}, Rank(r, type, n), sizeKey, false});
    }
  }
}

}  // namespace detail

// What the rules should make of these cards, in the order given.
inline Expectation Expect(Game g, const std::vector<BYTE>& ids) {
  const Rules r = RulesOf(g);
  Expectation e;
  const int n = static_cast<int>(ids.size());
  if (n < 1 || n > 35) return e;
  int real[16] = {};
  std::vector<int> wildTypes;
  bool allJokers = true;
  for (BYTE id : ids) {
    if (!IsJoker(id)) allJokers = false;
    if (IsWild(r, id)) {
      wildTypes.push_back(TypeOf(id));
    } else {
      ++real[TypeOf(id)];
    }
  }
  if (n == 1) {
    e.play = {1, TypeOf(ids[0]), 0};
    return e;
  }
  if (n == 2 && wildTypes.size() == 2) {
    // Two wild cards stand for themselves: the stronger kind.
    e.play = {2, std::max(wildTypes[0], wildTypes[1]), 0};
    return e;
  }
  if (n == 3 && allJokers && r.san != 0) {
    e.play = {r.san, 15, 6};
    return e;
  }
  if (n == 4 && allJokers) {
    e.play = {r.tian, 15, 7};
    return e;
  }
  std::vector<detail::Reading> readings;
  const int J = static_cast<int>(wildTypes.size());
  // Every multiset of J types for the wild cards.
  std::vector<int> pick(J, 1);
  for (;;) {
    int joker[16] = {};
    for (int t : pick) ++joker[t];
    detail::Readings(r, real, joker, n, readings);
    int k = J - 1;
    while (k >= 0 && pick[k] == 15) --k;
    if (k < 0) break;
    ++pick[k];
    for (int i = k + 1; i < J; ++i) pick[i] = pick[k];
  }
  const detail::Reading* best = nullptr;
  const detail::Reading* kept = nullptr;
  for (const detail::Reading& reading : readings) {
    if (best == nullptr || detail::Better(reading, *best)) best = &reading;
    if (!reading.partRejects && (kept == nullptr || detail::Better(reading, *kept))) kept = &reading;
  }
  if (best == nullptr) return e;
  e.play = best->play;
  e.partRejects = best->partRejects;
  if (kept != nullptr) e.fallback = kept->play;
  return e;
}

// Card ids for a list of types: copies of each type in both packs.
inline std::vector<BYTE> Cards(std::initializer_list<int> types) {
  int used[16] = {};
  std::vector<BYTE> ids;
  for (int t : types) {
    const int k = used[t]++;
    if (t >= 14) {
      ids.push_back(static_cast<BYTE>(t * 4 + (k % 2) * 80));
    } else {
      ids.push_back(static_cast<BYTE>(t * 4 + k % 4 + (k / 4) * 80));
    }
  }
  return ids;
}

// The rules' comparison read from the definitions: bombs over everything,
// bombs by strength, then card count, then value; other plays only against
// the same kind and count.
inline int Compare(Game g, const Play& a, int countA, const Play& b, int countB) {
  const Rules r = RulesOf(g);
  auto bomb = [&r](int type) {
    return (type >= 4 && type <= r.bombMax) || (type >= r.linkBase + r.linkMin && type <= r.linkBase + r.linkMax) ||
           type == r.tian || (r.san != 0 && type == r.san);
  };
  if (bomb(a.type) && bomb(b.type)) {
    if (a.xiang != b.xiang) return a.xiang > b.xiang ? 1 : -1;
    if (countA != countB) return countA > countB ? 1 : -1;
    return OrderOf(a.value) > OrderOf(b.value) ? 1 : (OrderOf(a.value) < OrderOf(b.value) ? -1 : 0);
  }
  if (bomb(a.type)) return 1;
  if (bomb(b.type)) return -1;
  if (a.type != b.type || countA != countB) return -1;
  return OrderOf(a.value) > OrderOf(b.value) ? 1 : (OrderOf(a.value) < OrderOf(b.value) ? -1 : 0);
}

// Every play a window of card types makes: each entry gives a type and the
// most copies of it to try (0 .. max), jokers included as types 14 and 15.
template <typename Fn>
void ForEachWindowPlay(const std::vector<std::pair<int, int>>& window, Fn fn) {
  std::vector<int> count(window.size(), 0);
  for (;;) {
    std::vector<int> types;
    for (size_t i = 0; i < window.size(); ++i) {
      for (int k = 0; k < count[i]; ++k) types.push_back(window[i].first);
    }
    if (!types.empty() && types.size() <= 35) {
      int used[16] = {};
      std::vector<BYTE> ids;
      for (int t : types) {
        const int k = used[t]++;
        ids.push_back(static_cast<BYTE>(t >= 14 ? t * 4 + (k % 2) * 80 : t * 4 + k % 4 + (k / 4) * 80));
      }
      fn(ids);
    }
    size_t i = 0;
    while (i < window.size() && count[i] == window[i].second) count[i++] = 0;
    if (i == window.size()) break;
    ++count[i];
  }
}

}  // namespace kouoracle
