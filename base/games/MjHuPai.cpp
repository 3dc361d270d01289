// How the search decides: a hand is cut into four independent parts, the
// three suits and the honours (which never form runs). For each part two
// numbers say everything: m, the fewest jokers that complete it into sets
// alone, and e, the fewest that complete it into sets and the eye (a pair
// of jokers may be the eye). Any larger joker count that keeps the part's
// size a multiple of three works as well (three jokers make a set), so with
// J jokers and 3n + 2 items in all the hand wins exactly when
//   sum of m over the parts + min over the parts of (e - m)  <=  J.
// For a suit, m and e come from a table over all 5^9 count vectors with 0-4
// of each type, built by dynamic programming on the lowest held type; a suit
// that holds more than four of a type (never in a real game) is worked out
// by a bounded recursion instead. Honour types are independent of each other
// and follow from their counts alone.
//
// To record the groups, each part gets exactly the jokers it needs (the eye
// goes where it costs least) and is walked from its lowest tile: of the
// groups that can hold that tile, the first in a fixed order that leaves a
// rest the remaining jokers complete is taken. The needs are exact, so the
// walk never backtracks; a second table keeps each suit's walk, so a win is
// recorded without any search.
//
// [SECTION] Group list helpers and totals
// [SECTION] Per-part joker needs
// [SECTION] Scanning a hand
// [SECTION] Recording the groups
// [SECTION] The winning and ready tests
#include "base/games/MjHuPai.h"

#include <cstring>

#include "base/games/OrvGameType.h"

// [SECTION] Group list helpers and totals

thread_local SHuGroupMjType g_sHuGroup;

void SHuGroupMjType::Clear() {
  memset(Group, 0, sizeof(Group));
  Count = 0;
}

void ClearHuGroup() { g_sHuGroup.Clear(); }

BOOL PushHuGroup(BYTE a, BYTE b, BYTE c, BYTE d) {
  SHuGroupMjType& hu = g_sHuGroup;
  if (hu.Count < 0 || hu.Count >= MJ_HU_GROUP_MAX) return 0;
  BYTE* g = hu.Group[hu.Count];
  g[0] = a;
  g[1] = b;
  g[2] = c;
  g[3] = d;
  ++hu.Count;
  return 1;
}

void PopHuGroup() {
  SHuGroupMjType& hu = g_sHuGroup;
  if (hu.Count <= 0 || hu.Count > MJ_HU_GROUP_MAX) return;
  --hu.Count;
  memset(hu.Group[hu.Count], 0, sizeof(hu.Group[0]));
}

int GetMjTotalNum(const BYTE* counts) {
  int total = 0;
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) total += counts[t];
  return total;
}

BOOL IsHuPaiNumValid(int jokersPlusOne, int total) {
  if (jokersPlusOne < 1 || jokersPlusOne > 5 || total < 0) return 0;
  const int all = total + jokersPlusOne - 1;
  return all >= 2 && all <= 17 && all % 3 == 2;
}

BOOL IsHaveLonelyMj(const BYTE* counts) {
  for (int t = 31; t < MJ_TYPE_COUNT; ++t) {
    if (counts[t] == 1) return 1;
  }
  for (int t = 1; t < 30; ++t) {
    if (counts[t] == 0 || counts[t - 1] != 0) continue;  // not the start of a block
    if (counts[t + 1] > 0 && counts[t + 2] > 0) continue;
    if (counts[t + 1] > 0) {
      if (counts[t] == 1 || counts[t + 1] == 1) return 1;
    } else if (counts[t] == 1) {
      return 1;
    }
  }
  return 0;
}

namespace {

// [SECTION] Per-part joker needs

constexpr int kSuitTypes = 9;
constexpr int kSuitStates = 1953125;  // 5^9
constexpr int kPow5[kSuitTypes] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
// Table needs are kept up to this value; anything above 4 is past every hand.
// Count vectors of more than 17 tiles never occur in a checked hand: their
// entries say "beyond reach" (15).
constexpr int kNeedCap = 15;
constexpr int kMaxJokers = 4;
constexpr int kMaxItems = 17;  // tiles and jokers of the largest hand
constexpr int kParts = 4;  // three suits, then the honours
constexpr int kHonourPart = 3;
constexpr int kFirstHonour = 31;

// The needs of one part of a hand: sets alone, sets and the eye. The eye
// saves at most one joker (e >= m - 1).
struct PartNeed {
  int m;
  int e;
};

inline int Min(int a, int b) { return a < b ? a : b; }

// The groups that complete a suit, in the order the walk takes them: for
// each, the form (below) at the lowest tile left, three bits each from bit
// 0, and the number of groups in bits 24-27. A pair of jokers as the eye is
// not listed: it comes last when no eye form was taken.
enum SuitForm {
  kTriplet,      // {t, t, t}
  kEye,          // {t, t, 0}
  kRun,          // {t, t+1, t+2}
  kPairJoker,    // {t, t, J}
  kTwoJoker,     // {t, t+1, J}, or {J, t, t+1} for 8 and 9
  kGapJoker,     // {t, J, t+2}
  kEyeJoker,     // {t, J, 0}
  kSingleJoker,  // {t, J, J}
  kForms
};
constexpr int kWalkCountShift = 24;

struct SuitTables {
  BYTE* need;          // per count vector: m in the low nibble, e in the high one
  uint32_t (*walk)[2]; // per count vector: the walk for sets alone, and with the eye
};

// What a form takes at place i of a suit with counts d: its jokers, the
// index it removes, whether it is the eye; false when it does not fit.
inline bool FormFits(int form, const int* d, int i, int& cost, int& removed, bool& eye) {
  const int c = d[i];
  eye = form == kEye || form == kEyeJoker;
  cost = form == kSingleJoker ? 2 : form >= kPairJoker ? 1 : 0;
  removed = kPow5[i];
  switch (form) {
    case kTriplet:
      removed *= 3;
      return c >= 3;
    case kEye:
    case kPairJoker:
      removed *= 2;
      return c >= 2;
    case kRun:
      if (i > 6 || !d[i + 1] || !d[i + 2]) return false;
      removed += kPow5[i + 1] + kPow5[i + 2];
      return true;
    case kTwoJoker:
      if (i > 7 || !d[i + 1]) return false;
      removed += kPow5[i + 1];
      return true;
    case kGapJoker:
      if (i > 6 || !d[i + 2]) return false;
      removed += kPow5[i + 2];
      return true;
    default:
      return true;
  }
}

// Both tables by dynamic programming on the lowest held type: every state
// reaches only smaller indices.
SuitTables BuildSuitTables() {
  SuitTables t{new BYTE[kSuitStates], new uint32_t[kSuitStates][2]};
  int d[kSuitTypes + 1] = {};
  int size = 0;
  t.need[0] = 2 << 4;  // nothing held: no jokers, or two as the eye
  t.walk[0][0] = t.walk[0][1] = 0;
  for (int idx = 1; idx < kSuitStates; ++idx) {
    int i = 0;
    for (; ++d[i] == 5; ++i) d[i] = 0, size -= 4;  // count up in base 5
    ++size;
    if (size > kMaxItems) {  // never part of a hand that is checked
      t.need[idx] = 0xFF;
      t.walk[idx][0] = t.walk[idx][1] = 0;
      continue;
    }
    i = 0;
    while (d[i] == 0) ++i;
    struct {
      bool fits, eye;
      int cost;
      BYTE rest;  // the needs of what the form leaves
      int next;   // its index
    } f[kForms];
    // Every group holding the lowest tile, then a pair of jokers as the eye.
    int m = kNeedCap, e = kNeedCap;
    for (int form = 0; form < kForms; ++form) {
      int removed;
      f[form].fits = FormFits(form, d, i, f[form].cost, removed, f[form].eye);
      if (!f[form].fits) continue;
      f[form].next = idx - removed;
      const BYTE rest = f[form].rest = t.need[idx - removed];
      if (!f[form].eye) m = Min(m, f[form].cost + (rest & 15));
      e = Min(e, f[form].cost + (f[form].eye ? rest & 15 : rest >> 4));
    }
    e = Min(e, m + 2);
    t.need[idx] = static_cast<BYTE>(m | (e << 4));

    // The walks: the first form that leaves a rest the remaining jokers
    // complete exactly.
    for (int withEye = 0; withEye < 2; ++withEye) {
      const int target = withEye ? e : m;
      uint32_t walk = 0;
      for (int form = 0; form < kForms && target <= kMaxJokers; ++form) {
        if (!f[form].fits || (f[form].eye && !withEye)) continue;
        const bool eyeAfter = withEye && !f[form].eye;
        if (f[form].cost + (eyeAfter ? f[form].rest >> 4 : f[form].rest & 15) != target) continue;
        const uint32_t next = t.walk[f[form].next][eyeAfter];
        const uint32_t count = (next >> kWalkCountShift) + 1;
        walk = (count << kWalkCountShift) | ((next << 3) & ((1u << kWalkCountShift) - 1)) | static_cast<uint32_t>(form);
        break;
      }
      t.walk[idx][withEye] = walk;
    }
  }
  return t;
}

// Built once per process, on first use; never freed.
const SuitTables& Tables() {
  static const SuitTables tables = BuildSuitTables();
  return tables;
}

inline const BYTE* SuitTable() { return Tables().need; }

inline PartNeed Unpack(BYTE v) { return {v & 15, v >> 4}; }

inline uint64_t Load8(const BYTE* p) {
  uint64_t v;
  memcpy(&v, p, sizeof(v));
  return v;
}

// The table index of a suit's nine counts, each at most 4.
inline int SuitIndex(const BYTE* c) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Base 5 eight counts at a time: pairs, then quads, then the two halves.
  const uint64_t x = Load8(c);
  const uint64_t y = (x & 0x00FF00FF00FF00FFull) + ((x >> 8) & 0x00FF00FF00FF00FFull) * 5;
  const uint64_t z = (y & 0x0000FFFF0000FFFFull) + ((y >> 16) & 0x0000FFFF0000FFFFull) * 25;
  return static_cast<int>((z & 0xFFFFFFFFull) + (z >> 32) * 625 + c[8] * kPow5[8]);
#else
  int idx = 0;
  for (int i = kSuitTypes - 1; i >= 0; --i) idx = idx * 5 + c[i];
  return idx;
#endif
}

// Fewest jokers that complete a suit's counts (any values) into sets, with
// the eye when `eye`; a value above `budget` comes back as some value above
// it. d is changed and put back.
int SlowSuitNeed(BYTE* d, bool eye, int budget) {
  int i = 0;
  while (i < kSuitTypes && d[i] == 0) ++i;
  if (i == kSuitTypes) return eye ? 2 : 0;
  int best = budget + 1;
  auto tryGroup = [&](int cost, int i1, int i2, int i3, bool eyeAfter) {
    if (cost >= best) return;
    --d[i1];
    if (i2 >= 0) --d[i2];
    if (i3 >= 0) --d[i3];
    best = Min(best, cost + SlowSuitNeed(d, eyeAfter, best - 1 - cost));
    ++d[i1];
    if (i2 >= 0) ++d[i2];
    if (i3 >= 0) ++d[i3];
  };
  const int c = d[i];
  if (c >= 3) tryGroup(0, i, i, i, eye);
  if (eye && c >= 2) tryGroup(0, i, i, -1, false);
  if (i <= 6 && d[i + 1] > 0 && d[i + 2] > 0) tryGroup(0, i, i + 1, i + 2, eye);
  if (c >= 2) tryGroup(1, i, i, -1, eye);
  if (i <= 7 && d[i + 1] > 0) tryGroup(1, i, i + 1, -1, eye);
  if (i <= 6 && d[i + 2] > 0) tryGroup(1, i, i + 2, -1, eye);
  if (eye) tryGroup(1, i, -1, -1, false);
  tryGroup(2, i, -1, -1, eye);
  if (eye && best > 2) best = Min(best, 2 + SlowSuitNeed(d, false, best - 3));
  return best;
}

// A suit's needs, whatever its counts; exact up to 4 each, so anything
// above stands for all such values.
PartNeed AnySuitNeeds(const BYTE* c) {
  bool small = true;
  for (int i = 0; i < kSuitTypes; ++i) small = small && c[i] <= 4;
  if (small) return Unpack(SuitTable()[SuitIndex(c)]);
  BYTE d[kSuitTypes];
  memcpy(d, c, sizeof(d));
  return {SlowSuitNeed(d, false, kMaxJokers), SlowSuitNeed(d, true, kMaxJokers)};
}

// An honour type held c times.
inline int HonourM(int c) { return c % 3 == 0 ? 0 : 3 - c % 3; }
inline int HonourE(int c) { return 2 - c % 3; }

// The honours' needs: each type apart, the eye where it saves most.
PartNeed AnyHonourNeeds(const BYTE* counts) {
  int m = 0, delta = 2;
  for (int t = kFirstHonour; t < MJ_TYPE_COUNT; ++t) {
    const int c = counts[t];
    if (c == 0) continue;
    m += HonourM(c);
    delta = Min(delta, HonourE(c) - HonourM(c));
  }
  return {m, m + delta};
}

constexpr uint64_t kLow = 0x0101010101010101ull;

// Sum of the bytes of v when it is below 256.
inline int ByteSum(uint64_t v) { return static_cast<int>((v * kLow) >> 56); }

// The honours' needs when no count is above 4, eight types at a time: m is
// 2 for a type held once or four times, 1 for twice, 0 for 0 and 3 times;
// the eye saves one joker on a type held once, twice or four times.
inline PartNeed HonourNeeds(const BYTE* c) {
  int m = 0;
  uint64_t saves = 0;
  for (int t : {kFirstHonour, static_cast<int>(MJ_HUA_CHUN)}) {
    const uint64_t w = Load8(c + t);  // 31-38 (38 is empty) and 41-48
    const uint64_t b0 = w & kLow, b1 = (w >> 1) & kLow, b2 = (w >> 2) & kLow;
    m += ByteSum(((b0 & ~b1) << 1) + (b1 & ~b0) + (b2 << 1));
    saves |= (b0 ^ b1) | b2;
  }
  const int last = c[MJ_CAISHEN];
  m += HonourM(last);
  const bool save = saves != 0 || last % 3 != 0;
  return {m, m + (save ? -1 : 2)};
}

// Jokers the whole hand needs: each part's sets, and the eye where it costs
// least.
inline int HandNeed(const PartNeed* parts) {
  int sum = 0, delta = 2;
  for (int p = 0; p < kParts; ++p) {
    sum += parts[p].m;
    delta = Min(delta, parts[p].e - parts[p].m);
  }
  return sum + delta;
}

// [SECTION] Scanning a hand

struct HandScan {
  int total;
  bool invalid;  // tiles of a type that names nothing
  bool small;    // no count above 4: the fast forms apply
  int idx[3];    // each suit's table index (when small)
  PartNeed parts[kParts];
};

// Totals and validity, eight counts at a time when none is above 4.
inline void ScanTotals(const BYTE* c, HandScan& s) {
  s.invalid = (c[0] | c[10] | c[20] | c[30] | c[38] | c[39] | c[40]) != 0;
  uint64_t over = 0, sum = 0;
  for (int k = 0; k < 48; k += 8) {
    const uint64_t w = Load8(c + k);
    over |= ((w & 0x7F7F7F7F7F7F7F7Full) + 0x7B7B7B7B7B7B7B7Bull) | w;  // high bit: above 4
    sum += w;  // no byte passes 6 * 4
  }
  s.small = (over & (kLow << 7)) == 0 && c[48] <= 4 && c[49] <= 4;
  if (s.small) {
    s.total = ByteSum(sum) + c[48] + c[49];
  } else {
    s.total = 0;
    for (int t = 1; t < MJ_TYPE_COUNT; ++t) s.total += c[t];
  }
}

// The needs of every part; false as soon as the honours alone show the
// jokers cannot be enough (the other parts are then left unset).
inline bool ScanParts(const BYTE* c, HandScan& s, int jokers) {
  s.parts[kHonourPart] = s.small ? HonourNeeds(c) : AnyHonourNeeds(c);
  if (s.parts[kHonourPart].m - 1 > jokers) return false;
  if (s.small) {
    const BYTE* table = SuitTable();
    for (int p = 0; p < 3; ++p) {
      s.idx[p] = SuitIndex(c + 1 + 10 * p);
      s.parts[p] = Unpack(table[s.idx[p]]);
    }
  } else {
    for (int p = 0; p < 3; ++p) s.parts[p] = AnySuitNeeds(c + 1 + 10 * p);
  }
  return true;
}

// [SECTION] Recording the groups
//
// Each part is walked from its lowest tile, taking there the first group
// (triplet, eye, run, then the forms with jokers, in the order of
// SuitForm) after which the part can still be completed with the jokers
// left; each part gets exactly the jokers it needs. The suit table lists
// that walk for every count vector; the honours follow from their counts.

// The groups found, gathered here and then appended to g_sHuGroup at once.
struct Groups {
  BYTE group[MJ_HU_GROUP_MAX][4];
  int count = 0;
};

inline void Put(Groups& out, BYTE a, BYTE b, BYTE c) {
  BYTE* g = out.group[out.count++];
  g[0] = a;
  g[1] = b;
  g[2] = c;
  g[3] = 0;
}

// Writes the group of `form` at tile t (place i of its suit) and takes its
// tiles out of the suit's counts d.
void PutForm(Groups& out, int form, BYTE* d, int i, BYTE t) {
  const BYTE t1 = static_cast<BYTE>(t + 1), t2 = static_cast<BYTE>(t + 2);
  --d[i];
  switch (form) {
    case kTriplet: d[i] -= 2, Put(out, t, t, t); break;
    case kEye: --d[i], Put(out, t, t, 0); break;
    case kRun: --d[i + 1], --d[i + 2], Put(out, t, t1, t2); break;
    case kPairJoker: --d[i], Put(out, t, t, MJ_HU_JOKER); break;
    case kTwoJoker:
      // The joker takes the missing place: above, or below 8 and 9.
      --d[i + 1];
      if (i <= 6) Put(out, t, t1, MJ_HU_JOKER);
      else Put(out, MJ_HU_JOKER, t, t1);
      break;
    case kGapJoker: --d[i + 2], Put(out, t, MJ_HU_JOKER, t2); break;
    case kEyeJoker: Put(out, t, MJ_HU_JOKER, 0); break;
    default: Put(out, t, MJ_HU_JOKER, MJ_HU_JOKER); break;
  }
}

// A suit whose counts are all at most 4: as its table walk lists it.
void WalkSuit(Groups& out, const BYTE* counts, int part, uint32_t walk, bool eye) {
  const int first = 1 + 10 * part;
  BYTE d[kSuitTypes];
  memcpy(d, counts + first, kSuitTypes);
  const int groups = static_cast<int>(walk >> kWalkCountShift);
  int i = 0;
  for (int k = 0; k < groups; ++k) {
    while (d[i] == 0) ++i;
    const int form = static_cast<int>((walk >> (3 * k)) & 7);
    eye = eye && form != kEye && form != kEyeJoker;
    PutForm(out, form, d, i, static_cast<BYTE>(first + i));
  }
  if (eye) Put(out, MJ_HU_JOKER, MJ_HU_JOKER, 0);
}

// A suit holding more than four of a type: the same walk, each step
// checked by the bounded recursion.
void WalkLargeSuit(Groups& out, const BYTE* counts, int part, int budget, bool eye) {
  const int first = 1 + 10 * part;
  BYTE d[kSuitTypes + 2] = {};  // two empty places past 9: no run leaves the suit
  memcpy(d, counts + first, kSuitTypes);
  for (int i = 0; i < kSuitTypes; ++i) {
    while (d[i] > 0) {
      int form = 0;
      for (; form < kForms; ++form) {
        const bool formEye = form == kEye || form == kEyeJoker;
        const int cost = form == kSingleJoker ? 2 : form >= kPairJoker ? 1 : 0;
        const int copies = form == kTriplet ? 3 : form == kEye || form == kPairJoker ? 2 : 1;
        // Places above i the form takes a tile from.
        const int up1 = form == kRun || form == kTwoJoker ? i + 1 : -1;
        const int up2 = form == kRun || form == kGapJoker ? i + 2 : -1;
        if ((formEye && !eye) || cost > budget || d[i] < copies || (up1 >= 0 && d[up1] == 0) ||
            (up2 >= 0 && d[up2] == 0)) {
          continue;
        }
        d[i] = static_cast<BYTE>(d[i] - copies);
        if (up1 >= 0) --d[up1];
        if (up2 >= 0) --d[up2];
        const bool eyeAfter = eye && !formEye;
        const PartNeed rest = AnySuitNeeds(d);
        d[i] = static_cast<BYTE>(d[i] + copies);
        if (up1 >= 0) ++d[up1];
        if (up2 >= 0) ++d[up2];
        if (cost + (eyeAfter ? rest.e : rest.m) <= budget) {
          budget -= cost;
          eye = eyeAfter;
          break;
        }
      }
      if (form == kForms) return;  // cannot happen for a winning hand
      PutForm(out, form, d, i, static_cast<BYTE>(first + i));
    }
  }
  if (eye) Put(out, MJ_HU_JOKER, MJ_HU_JOKER, 0);
}

// The honours: triplets of each type, then what is left of it completed by
// jokers; with the eye, the first type left with one or two takes it, or
// two jokers make it.
void WalkHonours(Groups& out, const BYTE* counts, bool eye) {
  const bool none = (Load8(counts + kFirstHonour) | Load8(counts + MJ_HUA_CHUN) | counts[MJ_CAISHEN]) == 0;
  for (int t = none ? MJ_TYPE_COUNT : kFirstHonour; t < MJ_TYPE_COUNT; ++t) {
    const BYTE tt = static_cast<BYTE>(t);
    for (int c = counts[t]; c > 0; c -= 3) {
      if (c >= 3) {
        Put(out, tt, tt, tt);
      } else if (eye) {
        Put(out, tt, c == 2 ? tt : MJ_HU_JOKER, 0);
        eye = false;
      } else {
        Put(out, tt, c == 2 ? tt : MJ_HU_JOKER, MJ_HU_JOKER);
      }
    }
  }
  if (eye) Put(out, MJ_HU_JOKER, MJ_HU_JOKER, 0);
}

// One decomposition of a hand that wins.
void FindGroups(const BYTE* counts, int jokers, const HandScan& s, Groups& out) {
  const SuitTables& tables = Tables();
  // The eye goes where it costs least, in the lowest such part.
  int eyePart = 0;
  for (int p = 1; p < kParts; ++p) {
    if (s.parts[p].e - s.parts[p].m < s.parts[eyePart].e - s.parts[eyePart].m) eyePart = p;
  }
  int left = jokers;
  for (int p = 0; p < kParts; ++p) {
    const bool eye = p == eyePart;
    const int budget = eye ? s.parts[p].e : s.parts[p].m;
    left -= budget;
    if (p == kHonourPart) {
      WalkHonours(out, counts, eye);
    } else if (!s.small) {
      WalkLargeSuit(out, counts, p, budget, eye);
    } else if (s.idx[p] != 0 || eye) {
      WalkSuit(out, counts, p, tables.walk[s.idx[p]][eye], eye);
    }
  }
  for (; left >= 3; left -= 3) Put(out, MJ_HU_JOKER, MJ_HU_JOKER, MJ_HU_JOKER);
}

inline bool TotalsFit(int total, int jokers) {
  const int all = total + jokers;
  return all >= 2 && all <= kMaxItems && all % 3 == 2;
}

}  // namespace

// [SECTION] The winning and ready tests

BOOL IsCanHuPai(const BYTE* counts, int jokers, int /*level*/) {
  if (counts == nullptr || jokers < 0 || jokers > kMaxJokers) return 0;
  HandScan s;
  ScanTotals(counts, s);
  if (s.invalid || !TotalsFit(s.total, jokers)) return 0;
  if (!ScanParts(counts, s, jokers) || HandNeed(s.parts) > jokers) return 0;

  // Every set holds three, the eye two: this many places must be free.
  const int groups = (s.total + jokers - 2) / 3 + 1;
  SHuGroupMjType& hu = g_sHuGroup;
  if (hu.Count < 0 || hu.Count + groups > MJ_HU_GROUP_MAX) return 0;
  Groups found;
  FindGroups(counts, jokers, s, found);
  memcpy(hu.Group[hu.Count], found.group, sizeof(found.group[0]) * found.count);
  hu.Count = static_cast<signed char>(hu.Count + found.count);
  return 1;
}

BOOL IsCanTingPai(const BYTE* counts, int jokers) {
  if (counts == nullptr || jokers < 0 || jokers > kMaxJokers) return 0;
  if (jokers == kMaxJokers) return 1;
  // "One more tile of any kind" includes the joker tile, which stands for
  // every other: the hand is ready when it wins with one joker more. A wait
  // whose four copies are all held is ready too, since a drawn joker ends it.
  HandScan s;
  ScanTotals(counts, s);
  const int more = jokers + 1;
  if (s.invalid || !TotalsFit(s.total, more)) return 0;
  return (ScanParts(counts, s, more) && HandNeed(s.parts) <= more) ? 1 : 0;
}
