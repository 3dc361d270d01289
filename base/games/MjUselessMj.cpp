#include "base/games/MjUselessMj.h"

#include "base/games/OrvGameType.h"

namespace {

inline bool IsSuit(int t) { return t >= 1 && t <= 29 && t % 10 != 0; }
inline int TileValue(int t) { return t % 10; }

inline bool Valid(int t) { return IsValidMjContentType(static_cast<BYTE>(t)); }

// Held count of type t, 0 for anything that is not a valid type: stray
// bytes in empty slots never count.
inline int HeldAt(const BYTE* c, int t) { return t >= 1 && t < MJ_TYPE_COUNT && Valid(t) ? c[t] : 0; }

// Whether t+d lies in the same suit as t.
inline bool SameSuit(int t, int d) {
  const int v = TileValue(t) + d;
  return v >= 1 && v <= 9;
}

BYTE LoneHonour(const BYTE* c) {
  for (int t = 30; t < MJ_TYPE_COUNT; ++t) {
    if (HeldAt(c, t) == 1) return static_cast<BYTE>(t);
  }
  return 0;
}

BYTE LoneSuitTile(const BYTE* c) {
  for (int t = 1; t < 30; ++t) {
    if (HeldAt(c, t) != 1) continue;
    bool near = false;
    for (int d : {-2, -1, 1, 2}) near = near || (SameSuit(t, d) && HeldAt(c, t + d) > 0);
    if (!near) return static_cast<BYTE>(t);
  }
  return 0;
}

// The kinds of group, stripped in this order; the variant picks which
// partial comes first.
enum Kind { kStripRun, kStripTriplet, kStripPair, kStripAdjacent, kStripGapped };

// Tries to strip one group of `kind` at t; true when it did.
bool StripAt(BYTE* c, int t, Kind kind) {
  const int n = HeldAt(c, t);
  if (n == 0) return false;
  switch (kind) {
    case kStripRun:
      if (!IsSuit(t) || !SameSuit(t, 2) || HeldAt(c, t + 1) == 0 || HeldAt(c, t + 2) == 0) return false;
      --c[t], --c[t + 1], --c[t + 2];
      return true;
    case kStripTriplet:
      if (n < 3) return false;
      c[t] = static_cast<BYTE>(n - 3);
      return true;
    case kStripPair:
      if (n < 2) return false;
      c[t] = static_cast<BYTE>(n - 2);
      return true;
    case kStripAdjacent:
      if (!IsSuit(t) || !SameSuit(t, 1) || HeldAt(c, t + 1) == 0) return false;
      --c[t], --c[t + 1];
      return true;
    case kStripGapped:
      if (!IsSuit(t) || !SameSuit(t, 2) || HeldAt(c, t + 2) == 0) return false;
      --c[t], --c[t + 2];
      return true;
  }
  return false;
}

// Strips greedily, each kind from the lowest type up until none is left,
// and answers the lowest type left over, or else the lowest type of the
// group stripped last.
BYTE Strip(BYTE* c, bool gappedFirst) {
  const Kind order[] = {kStripRun, kStripTriplet, kStripPair, gappedFirst ? kStripGapped : kStripAdjacent, gappedFirst ? kStripAdjacent : kStripGapped};
  BYTE last = 0;
  for (Kind kind : order) {
    for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
      while (StripAt(c, t, kind)) last = static_cast<BYTE>(t);
    }
  }
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    if (HeldAt(c, t) > 0) return static_cast<BYTE>(t);
  }
  return last;
}

BYTE Choose(BYTE* counts, bool gappedFirst) {
  if (counts == nullptr) return 0;
  if (const BYTE t = LoneHonour(counts)) return t;
  if (const BYTE t = LoneSuitTile(counts)) return t;
  return Strip(counts, gappedFirst);
}

}  // namespace

BYTE GetAUselessMj_DaZhong(BYTE* counts) { return Choose(counts, false); }
BYTE GetAUselessMj_WenZhou(BYTE* counts, int /*unused*/) { return Choose(counts, true); }
BYTE GetAUselessMj_XuZhou(BYTE* counts, int /*unused*/) { return Choose(counts, true); }
