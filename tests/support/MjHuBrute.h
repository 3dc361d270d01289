// A deliberately plain reference for mahjong winning hands: it tries every
// group that can hold the lowest tile left and recurses. Slow, and short
// enough to be checked by reading. The tests compare the real search with
// it, and the benchmark measures it beside the real search.
#pragma once

#include <cstdint>

namespace orvtest {

// counts: 50 slots by tile type (suits 1-9, 11-19, 21-29; honours and
// flowers 31 and up never make runs). jokers stand for any tile.
class MjHuBrute {
 public:
  // Sets and one eye, 3n + 2 items, at most 17.
  static bool Wins(const uint8_t* counts, int jokers) {
    int total = jokers;
    for (int t = 1; t < 50; ++t) total += counts[t];
    if (total < 2 || total > 17 || total % 3 != 2) return false;
    uint8_t c[50];
    for (int t = 0; t < 50; ++t) c[t] = counts[t];
    return Split(c, jokers, true);
  }

  // Sets only (the eye already found elsewhere).
  static bool SetsOnly(const uint8_t* counts, int jokers) {
    uint8_t c[50];
    for (int t = 0; t < 50; ++t) c[t] = counts[t];
    return Split(c, jokers, false);
  }

 private:
  static bool IsSuit(int t) { return t >= 1 && t <= 29 && t % 10 != 0; }

  static bool Split(uint8_t* c, int jokers, bool needEye) {
    int t = 1;
    while (t < 50 && c[t] == 0) ++t;
    if (t == 50) {
      if (needEye) return jokers >= 2 && (jokers - 2) % 3 == 0;
      return jokers % 3 == 0;
    }
    // Triplets and the eye: k real copies of t, the rest jokers.
    for (int k = 1; k <= 3 && k <= c[t]; ++k) {
      if (3 - k <= jokers) {
        c[t] -= k;
        const bool ok = Split(c, jokers - (3 - k), needEye);
        c[t] += k;
        if (ok) return true;
      }
      if (needEye && k <= 2 && 2 - k <= jokers) {
        c[t] -= k;
        const bool ok = Split(c, jokers - (2 - k), false);
        c[t] += k;
        if (ok) return true;
      }
    }
    // Runs a, a+1, a+2 holding t: places below t must be jokers (t is the
    // lowest tile), places above may be a tile or a joker.
    if (!IsSuit(t)) return false;
    for (int a = t - 2; a <= t; ++a) {
      if (!IsSuit(a) || !IsSuit(a + 2) || a / 10 != (a + 2) / 10) continue;
      for (int mask = 0; mask < 8; ++mask) {  // bit k set: place a+k is real
        bool fits = true;
        int used = 0;
        for (int k = 0; k < 3; ++k) {
          const int p = a + k;
          const bool real = (mask >> k) & 1;
          if (p == t && !real) fits = false;
          if (p < t && real) fits = false;
          if (real && c[p] == 0) fits = false;
          if (!real) ++used;
        }
        if (!fits || used > jokers) continue;
        for (int k = 0; k < 3; ++k) {
          if ((mask >> k) & 1) --c[a + k];
        }
        const bool ok = Split(c, jokers - used, needEye);
        for (int k = 0; k < 3; ++k) {
          if ((mask >> k) & 1) ++c[a + k];
        }
        if (ok) return true;
      }
    }
    return false;
  }
};

}  // namespace orvtest
