// How the search decides: a hand is cut into four independent parts, the
// three suits and the honours (which never form runs). For each part two
// numbers say everything: m, the fewest jokers that complete it into sets
// alone, and e, the fewest that complete it into sets and the eye (a pair
// of jokers may be the eye). Any larger joker count that keeps the part's
// size a multiple of three works as well (three jokers make a set), so with
// J jokers and 3n + 2 items in all the hand wins exactly when
//   sum of m over the parts + min over the parts of (e - m)  <=  J.
// For a suit, m and e come from a table over all 5^9 count vectors with 0-4
// of each type, built by dynamic programming on the lowest held type and
// kept as its few distinct rows, small enough to stay in the nearest
// caches; a suit that holds more than four of a type (never in a real game)
// is worked out by a bounded recursion instead. Honour types are independent of each other
// and follow from their counts alone.
//
// To record the groups, each part gets exactly the jokers it needs (the eye
// goes where it costs least) and is walked from its lowest tile: of the
// groups that can hold that tile, the first in a fixed order that leaves a
// rest the remaining jokers complete is taken. The needs are exact, so the
// walk never backtracks. Two more tables keep the walk of every suit and of
// every count of the honours 31-37 as one byte per group, so a win is
// recorded without any search and without a branch on what the hand holds:
// the parts' bytes join into one word, which is written out through a table
// of the groups' four bytes.
//
// [SECTION] Group list helpers and totals
// [SECTION] Per-part joker needs
// [SECTION] Scanning a hand
// [SECTION] Recording the groups
// [SECTION] The winning and ready tests
#include "base/games/MjHuPai.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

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
constexpr int kHonourTypes = 7;       // 31-37; the flowers and the joker tile are rare
constexpr int kHonourStates = 78125;  // 5^7
constexpr int kPow5[kSuitTypes] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
// A suit's count vector split at place 6: the head is the number in base 5
// of places 0-5, the tail of places 6-8.
constexpr int kHeads = 15625;  // 5^6
constexpr int kTails = 125;    // 5^3
// Needs are worked out up to this value, and kept up to 5: with four jokers
// or fewer no hand tells 5 and more apart. Count vectors of more than 17
// tiles never occur in a checked hand: their needs say "beyond reach".
constexpr int kNeedCap = 15;
constexpr int kNeedKept = 5;
constexpr int kMaxJokers = 4;
constexpr int kMaxItems = 17;  // tiles and jokers of the largest hand
constexpr int kMaxGroups = 6;  // five sets and the eye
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

// The groups that complete a suit, in the order the walk takes them: the
// form (below) at the lowest tile left. A pair of jokers as the eye comes
// last when no eye form was taken.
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

// The groups of an honour type: its triplets, then what is left of it
// completed by jokers, or made the eye.
enum HonourForm {
  kHonourTriplet,      // {t, t, t}
  kHonourEye,          // {t, t, 0}
  kHonourPairJoker,    // {t, t, J}
  kHonourEyeJoker,     // {t, J, 0}
  kHonourSingleJoker,  // {t, J, J}
  kHonourForms
};

// Every group a hand can be recorded with has a one-byte code: 0 none;
// per suit p, 73p + 1 + place * kForms + form and 73p + 73 for a pair of
// jokers as the eye; per honour type, 220 + place * kHonourForms + form;
// 255 three jokers. A walk lists a part's groups as codes, the first in
// byte 0, with their number in byte 7; the suit table holds the codes of
// suit 0, which become another suit's by adding 73p to each. A win has at
// most six groups, so the codes of all its parts join into one word that
// is written out through the table of the groups' bytes.
constexpr int kSuitCodes = kSuitTypes * kForms + 1;
constexpr int kJokerEyeCode = kSuitCodes;  // of suit 0
constexpr int kFirstHonourCode = 3 * kSuitCodes + 1;
constexpr int kJokerSetCode = 255;
static_assert(kFirstHonourCode + kHonourTypes * kHonourForms <= kJokerSetCode, "codes fit a byte");
constexpr int kWalkCountShift = 56;
constexpr uint64_t kWalkCodes = (1ull << kWalkCountShift) - 1;
constexpr uint64_t kLow = 0x0101010101010101ull;

inline int SuitCode(int place, int form) { return 1 + place * kForms + form; }
inline int HonourCode(int place, int form) { return kFirstHonourCode + place * kHonourForms + form; }
inline int WalkCount(uint64_t walk) { return static_cast<int>(walk >> kWalkCountShift); }

// A walk that starts with `code` and goes on with `next`; walks of more
// than seven groups (never part of a hand that is checked) are cut short.
inline uint64_t Prepend(int code, uint64_t next) {
  const uint64_t count = static_cast<uint64_t>(Min(WalkCount(next) + 1, 7));
  return count << kWalkCountShift | ((next << 8) & kWalkCodes) | static_cast<uint64_t>(code);
}

// What a suit's head leads to: where the row of its needs starts, and its
// rank among the heads by their number of tiles.
struct Head {
  uint16_t row;  // some 500 rows of 125: the offsets fit
  uint16_t rank;
};

struct Tables {
  Head* head;
  // A suit's needs, m in the low nibble and e in the high one, at
  // needRow[head.row + tail]. Far fewer rows differ than there are heads
  // (some 500 of 15625), so the needs take some 90 KB.
  BYTE* needRow;
  // Per suit count vector of at most 17 tiles, at tailBase[tail] +
  // head.rank: the walk for sets alone, and with the eye. Ranked by their
  // number of tiles, the heads that fit beside a tail come first, and the
  // vectors of more tiles take no room.
  uint64_t (*walk)[2];
  int tailBase[kTails];
  uint64_t (*honourWalk)[2];  // the same for the counts of 31-37
  uint32_t group[256];        // per code: the group's bytes, byte 0 lowest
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

inline uint32_t GroupBytes(int a, int b, int c) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16;
}

// The bytes of a suit form at tile t (place `place` of its suit).
uint32_t SuitGroup(int form, int place, int t) {
  constexpr int J = MJ_HU_JOKER;
  switch (form) {
    case kTriplet: return GroupBytes(t, t, t);
    case kEye: return GroupBytes(t, t, 0);
    case kRun: return GroupBytes(t, t + 1, t + 2);
    case kPairJoker: return GroupBytes(t, t, J);
    // The joker takes the missing place: above, or below 8 and 9.
    case kTwoJoker: return place <= 6 ? GroupBytes(t, t + 1, J) : GroupBytes(J, t, t + 1);
    case kGapJoker: return GroupBytes(t, J, t + 2);
    case kEyeJoker: return GroupBytes(t, J, 0);
    default: return GroupBytes(t, J, J);
  }
}

uint32_t HonourGroup(int form, int t) {
  constexpr int J = MJ_HU_JOKER;
  switch (form) {
    case kHonourTriplet: return GroupBytes(t, t, t);
    case kHonourEye: return GroupBytes(t, t, 0);
    case kHonourPairJoker: return GroupBytes(t, t, J);
    case kHonourEyeJoker: return GroupBytes(t, J, 0);
    default: return GroupBytes(t, J, J);
  }
}

// The forms of what is left of an honour type held c times once its
// triplets are taken (c % 3 of 1 or 2), as the eye or not.
inline int HonourRest(int c, bool eye) {
  return c % 3 == 2 ? (eye ? kHonourEye : kHonourPairJoker) : (eye ? kHonourEyeJoker : kHonourSingleJoker);
}

// Tiles in a head or tail: the sum of its base 5 digits.
int DigitSum(int n) {
  int sum = 0;
  for (; n > 0; n /= 5) sum += n % 5;
  return sum;
}

// Where each count vector's walks go.
void PlaceWalks(Tables& t) {
  constexpr int kMostInHead = 6 * 4;
  int heads[kMostInHead + 1] = {};  // heads by their number of tiles
  for (int head = 0; head < kHeads; ++head) ++heads[DigitSum(head)];
  int first[kMostInHead + 1];  // rank of the first head of each size
  int fit[kMaxItems + 1];      // heads of at most this many tiles
  for (int size = 0, ranked = 0; size <= kMostInHead; ++size) {
    first[size] = ranked;
    ranked += heads[size];
    if (size <= kMaxItems) fit[size] = ranked;
  }
  t.head = new Head[kHeads];
  for (int head = 0; head < kHeads; ++head) t.head[head].rank = static_cast<uint16_t>(first[DigitSum(head)]++);
  int walks = 0;
  for (int tail = 0; tail < kTails; ++tail) {
    t.tailBase[tail] = walks;
    walks += fit[kMaxItems - DigitSum(tail)];
  }
  t.walk = new uint64_t[walks][2];
}

// Where the walks of the suit of table index idx are.
inline int WalkIndex(const Tables& t, int idx) { return t.tailBase[idx / kHeads] + t.head[idx % kHeads].rank; }

// The needs, stored once per distinct row of the tails after a head.
void PlaceNeeds(Tables& t, const BYTE* need) {
  std::vector<BYTE> rows;
  std::unordered_map<std::string, uint16_t> seen;
  std::string row(kTails, '\0');
  for (int head = 0; head < kHeads; ++head) {
    for (int tail = 0; tail < kTails; ++tail) {
      const BYTE v = need[head + kHeads * tail];
      row[tail] = static_cast<char>(Min(v & 15, kNeedKept) | Min(v >> 4, kNeedKept) << 4);
    }
    const auto found = seen.emplace(row, static_cast<uint16_t>(rows.size()));
    if (found.second) rows.insert(rows.end(), row.begin(), row.end());
    t.head[head].row = found.first->second;
  }
  t.needRow = new BYTE[rows.size()];
  memcpy(t.needRow, rows.data(), rows.size());
}

// The suit tables by dynamic programming on the lowest held type: every
// state reaches only smaller indices.
void BuildSuitTables(Tables& t) {
  PlaceWalks(t);
  std::vector<BYTE> need(kSuitStates);
  int d[kSuitTypes + 1] = {};
  int size = 0;
  need[0] = 2 << 4;  // nothing held: no jokers, or two as the eye
  t.walk[WalkIndex(t, 0)][0] = 0;
  t.walk[WalkIndex(t, 0)][1] = Prepend(kJokerEyeCode, 0);
  for (int idx = 1; idx < kSuitStates; ++idx) {
    int i = 0;
    for (; ++d[i] == 5; ++i) d[i] = 0, size -= 4;  // count up in base 5
    ++size;
    if (size > kMaxItems) {  // never part of a hand that is checked
      need[idx] = 0xFF;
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
      const BYTE rest = f[form].rest = need[idx - removed];
      if (!f[form].eye) m = Min(m, f[form].cost + (rest & 15));
      e = Min(e, f[form].cost + (f[form].eye ? rest & 15 : rest >> 4));
    }
    e = Min(e, m + 2);
    need[idx] = static_cast<BYTE>(m | (e << 4));

    // The walks: the first form that leaves a rest the remaining jokers
    // complete exactly.
    uint64_t* walks = t.walk[WalkIndex(t, idx)];
    for (int withEye = 0; withEye < 2; ++withEye) {
      const int target = withEye ? e : m;
      uint64_t walk = 0;
      for (int form = 0; form < kForms && target <= kMaxJokers; ++form) {
        if (!f[form].fits || (f[form].eye && !withEye)) continue;
        const bool eyeAfter = withEye && !f[form].eye;
        if (f[form].cost + (eyeAfter ? f[form].rest >> 4 : f[form].rest & 15) != target) continue;
        walk = Prepend(SuitCode(i, form), t.walk[WalkIndex(t, f[form].next)][eyeAfter]);
        break;
      }
      walks[withEye] = walk;
    }
  }
  PlaceNeeds(t, need.data());
}

// The honours' walks: triplets of each type, then what is left of it
// completed by jokers; with the eye, the first type left with one or two
// takes it, or two jokers make it.
void BuildHonourWalks(Tables& t) {
  t.honourWalk = new uint64_t[kHonourStates][2];
  int d[kHonourTypes + 1] = {};
  for (int idx = 0; idx < kHonourStates; ++idx) {
    if (idx > 0) {
      for (int i = 0; ++d[i] == 5; ++i) d[i] = 0;  // count up in base 5
    }
    for (int withEye = 0; withEye < 2; ++withEye) {
      // Gathered backwards: Prepend puts each code in front.
      int codes[2 * kHonourTypes + 1];
      int n = 0;
      bool eye = withEye;
      for (int i = 0; i < kHonourTypes; ++i) {
        if (d[i] >= 3) codes[n++] = HonourCode(i, kHonourTriplet);
        if (d[i] % 3 != 0) {
          codes[n++] = HonourCode(i, HonourRest(d[i], eye));
          eye = false;
        }
      }
      if (eye) codes[n++] = kJokerEyeCode;
      uint64_t walk = 0;
      while (n > 0) walk = Prepend(codes[--n], walk);
      t.honourWalk[idx][withEye] = walk;
    }
  }
}

Tables BuildTables() {
  Tables t{};
  for (int p = 0; p < 3; ++p) {
    const int base = p * kSuitCodes;
    for (int place = 0; place < kSuitTypes; ++place) {
      for (int form = 0; form < kForms; ++form) {
        t.group[base + SuitCode(place, form)] = SuitGroup(form, place, 1 + 10 * p + place);
      }
    }
    t.group[base + kJokerEyeCode] = GroupBytes(MJ_HU_JOKER, MJ_HU_JOKER, 0);
  }
  for (int place = 0; place < kHonourTypes; ++place) {
    for (int form = 0; form < kHonourForms; ++form) {
      t.group[HonourCode(place, form)] = HonourGroup(form, kFirstHonour + place);
    }
  }
  t.group[kJokerSetCode] = GroupBytes(MJ_HU_JOKER, MJ_HU_JOKER, MJ_HU_JOKER);
  BuildSuitTables(t);
  BuildHonourWalks(t);
  return t;
}

// Built once per process, on first use; never freed.
__attribute__((noinline)) const Tables& BuildOnce() {
  static const Tables tables = BuildTables();
  return tables;
}

// The built tables. The building stays out of line, so that the checks
// carry no more than the test whether it is done.
inline const Tables& GetTables() {
  static const Tables& tables = BuildOnce();
  return tables;
}

inline PartNeed Unpack(BYTE v) { return {v & 15, v >> 4}; }

inline uint64_t Load8(const BYTE* p) {
  uint64_t v;
  memcpy(&v, p, sizeof(v));
  return v;
}

// Base 5 of eight counts, each at most 4, the first lowest.
inline int Base5Of8(const BYTE* c) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Pairs, then quads, then the two halves.
  const uint64_t x = Load8(c);
  const uint64_t y = (x & 0x00FF00FF00FF00FFull) + ((x >> 8) & 0x00FF00FF00FF00FFull) * 5;
  const uint64_t z = (y & 0x0000FFFF0000FFFFull) + ((y >> 16) & 0x0000FFFF0000FFFFull) * 25;
  return static_cast<int>((z & 0xFFFFFFFFull) + (z >> 32) * 625);
#else
  int idx = 0;
  for (int i = 7; i >= 0; --i) idx = idx * 5 + c[i];
  return idx;
#endif
}

// A suit's nine counts, each at most 4, as its head and tail.
struct SuitKey {
  int head;
  int tail;
};

inline SuitKey SuitKeyOf(const BYTE* c) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Pairs of places at once, then the pairs.
  const uint64_t x = Load8(c);
  const uint64_t y = (x & 0x00FF00FF00FF00FFull) + ((x >> 8) & 0x00FF00FF00FF00FFull) * 5;
  const uint64_t z = (y & 0x0000FFFF0000FFFFull) + ((y >> 16) & 0x0000FFFF0000FFFFull) * 25;
  const int head = static_cast<int>((z & 0xFFFFFFFFull) + ((y >> 32) & 0xFFFF) * 625);
  return {head, static_cast<int>((y >> 48) + 25 * c[8])};
#else
  int head = 0, tail = 0;
  for (int i = 5; i >= 0; --i) head = head * 5 + c[i];
  for (int i = 8; i >= 6; --i) tail = tail * 5 + c[i];
  return {head, tail};
#endif
}

inline BYTE SuitNeed(const Tables& t, SuitKey k) { return t.needRow[t.head[k.head].row + k.tail]; }
inline const uint64_t* SuitWalks(const Tables& t, SuitKey k) {
  return t.walk[t.tailBase[k.tail] + t.head[k.head].rank];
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
__attribute__((noinline, cold)) PartNeed AnySuitNeeds(const BYTE* c) {
  bool small = true;
  for (int i = 0; i < kSuitTypes; ++i) small = small && c[i] <= 4;
  if (small) return Unpack(SuitNeed(GetTables(), SuitKeyOf(c)));
  BYTE d[kSuitTypes];
  memcpy(d, c, sizeof(d));
  return {SlowSuitNeed(d, false, kMaxJokers), SlowSuitNeed(d, true, kMaxJokers)};
}

// An honour type held c times.
inline int HonourM(int c) { return c % 3 == 0 ? 0 : 3 - c % 3; }
inline int HonourE(int c) { return 2 - c % 3; }

// The honours' needs: each type apart, the eye where it saves most.
__attribute__((noinline, cold)) PartNeed AnyHonourNeeds(const BYTE* counts) {
  int m = 0, delta = 2;
  for (int t = kFirstHonour; t < MJ_TYPE_COUNT; ++t) {
    const int c = counts[t];
    if (c == 0) continue;
    m += HonourM(c);
    delta = Min(delta, HonourE(c) - HonourM(c));
  }
  return {m, m + delta};
}

// Sum of the bytes of v when it is below 256.
inline int ByteSum(uint64_t v) { return static_cast<int>((v * kLow) >> 56); }

// Whether a hand holds a flower or the joker tile: never in most games.
inline bool HoldsFlowers(const BYTE* c) { return (Load8(c + MJ_HUA_CHUN) | c[MJ_CAISHEN]) != 0; }

// The honours' needs when no count is above 4, 31-37 at once: m is 2 for a
// type held once or four times, 1 for twice, 0 for 0 and 3 times; the eye
// saves one joker on a type held once, twice or four times.
inline PartNeed HonourNeeds(const BYTE* c) {
  if (HoldsFlowers(c)) return AnyHonourNeeds(c);
  const uint64_t w = Load8(c + kFirstHonour);  // 38 is empty
  const uint64_t b0 = w & kLow, b1 = (w >> 1) & kLow, b2 = (w >> 2) & kLow;
  const uint64_t odd = b0 ^ b1;  // held once or twice
  const int m = ByteSum(odd + (odd & b0) + (b2 << 1));
  return {m, m + ((odd | b2) != 0 ? -1 : 2)};
}

// The part that takes the eye: where it costs least, the lowest such part.
inline int EyePart(const PartNeed* parts) {
  int eyePart = 0, delta = parts[0].e - parts[0].m;
#pragma GCC unroll 4
  for (int p = 1; p < kParts; ++p) {
    const int d = parts[p].e - parts[p].m;
    eyePart = d < delta ? p : eyePart;
    delta = Min(delta, d);
  }
  return eyePart;
}

// Jokers the whole hand needs: each part's sets, and the eye where it costs
// least.
inline int HandNeed(const PartNeed* parts) {
  int sum = 0, delta = 2;
#pragma GCC unroll 4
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
  SuitKey key[3];  // each suit's table keys (when small)
  PartNeed parts[kParts];
};

// The high bit of each byte of w above 4. A byte from 0x85 up carries
// into the next, which can only add to an answer that is already yes.
inline uint64_t Above4(uint64_t w) { return (w + 0x7B7B7B7B7B7B7B7Bull) | w; }

// Totals and validity, eight counts at a time when none is above 4.
inline void ScanTotals(const BYTE* c, HandScan& s) {
  s.invalid = (c[0] | c[10] | c[20] | c[30] | c[38] | c[39] | c[40]) != 0;
  const uint64_t w0 = Load8(c), w1 = Load8(c + 8), w2 = Load8(c + 16);
  const uint64_t w3 = Load8(c + 24), w4 = Load8(c + 32), w5 = Load8(c + 40);
  const uint64_t over = Above4(w0) | Above4(w1) | Above4(w2) | Above4(w3) | Above4(w4) | Above4(w5);
  const uint64_t sum = w0 + w1 + w2 + w3 + w4 + w5;  // no byte passes 6 * 4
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
__attribute__((always_inline)) inline bool ScanParts(const BYTE* c, HandScan& s, int jokers, const Tables& t) {
  s.parts[kHonourPart] = s.small ? HonourNeeds(c) : AnyHonourNeeds(c);
  if (s.parts[kHonourPart].m - 1 > jokers) return false;
  if (s.small) {
#pragma GCC unroll 3
    for (int p = 0; p < 3; ++p) {
      s.key[p] = SuitKeyOf(c + 1 + 10 * p);
      s.parts[p] = Unpack(SuitNeed(t, s.key[p]));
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
// left; each part gets exactly the jokers it needs. The tables list that
// walk for every count vector of a suit and of the honours 31-37; a hand
// with flowers or the joker tile, or with more than four of a type, is
// walked here.

// The codes of a suit 0 walk as the codes of suit p.
inline uint64_t InSuit(uint64_t codes, int p) {
  const uint64_t held = ((codes + 0x7F7F7F7F7F7F7F7Full) & (kLow << 7)) >> 7;  // codes are below 128
  return codes + held * static_cast<uint64_t>(p * kSuitCodes);
}

// The codes of every group of a hand whose counts are all at most 4 and
// that holds no flower or joker tile, first in byte 0.
inline uint64_t HandCodes(const BYTE* counts, const HandScan& s, const Tables& t, int eyePart, int left) {
  uint64_t walk[kParts];
#pragma GCC unroll 3
  for (int p = 0; p < 3; ++p) walk[p] = SuitWalks(t, s.key[p])[p == eyePart];
  walk[kHonourPart] = t.honourWalk[Base5Of8(counts + kFirstHonour)][eyePart == kHonourPart];
  uint64_t codes = 0;
  int shift = 0;
#pragma GCC unroll 4
  for (int p = 0; p < kParts; ++p) {
    const uint64_t part = walk[p] & kWalkCodes;
    codes |= (p == 0 || p == kHonourPart ? part : InSuit(part, p)) << (shift & 63);
    shift += 8 * WalkCount(walk[p]);
  }
  // At most four jokers: one set of three is left over at most.
  return codes | static_cast<uint64_t>(left >= 3 ? kJokerSetCode : 0) << (shift & 63);
}

// Appends groups to g_sHuGroup, for the hands off the fast path.
struct Groups {
  BYTE (*next)[4];
  void Put(uint32_t bytes) { memcpy(*next++, &bytes, sizeof(bytes)); }
};

// A suit holding more than four of a type: the same walk, each step
// checked by the bounded recursion.
void WalkLargeSuit(Groups& out, const uint32_t* group, const BYTE* counts, int part, int budget, bool eye) {
  BYTE d[kSuitTypes + 2] = {};  // two empty places past 9: no run leaves the suit
  memcpy(d, counts + 1 + 10 * part, kSuitTypes);
  group += part * kSuitCodes;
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
        if (cost + (eyeAfter ? rest.e : rest.m) <= budget) {
          budget -= cost;
          eye = eyeAfter;
          break;  // its tiles stay taken
        }
        d[i] = static_cast<BYTE>(d[i] + copies);
        if (up1 >= 0) ++d[up1];
        if (up2 >= 0) ++d[up2];
      }
      if (form == kForms) return;  // cannot happen for a winning hand
      out.Put(group[SuitCode(i, form)]);
    }
  }
  if (eye) out.Put(group[kJokerEyeCode]);
}

// Any hand that wins, one group at a time: as the fast path, but with
// flowers and the joker tile among the honours, and suits of any counts.
__attribute__((noinline, cold)) void PutGroups(const BYTE* counts, const HandScan& s, const Tables& t, int eyePart,
                                               int left, Groups& out) {
  for (int p = 0; p < 3; ++p) {
    const bool eye = p == eyePart;
    if (s.small) {
      for (uint64_t codes = InSuit(SuitWalks(t, s.key[p])[eye] & kWalkCodes, p); codes != 0; codes >>= 8) {
        out.Put(t.group[codes & 0xFF]);
      }
    } else {
      WalkLargeSuit(out, t.group, counts, p, eye ? s.parts[p].e : s.parts[p].m, eye);
    }
  }
  bool eye = eyePart == kHonourPart;
  for (int tt = kFirstHonour; tt < MJ_TYPE_COUNT; ++tt) {
    for (int c = counts[tt]; c >= 3; c -= 3) out.Put(HonourGroup(kHonourTriplet, tt));
    if (counts[tt] % 3 != 0) {
      out.Put(HonourGroup(HonourRest(counts[tt], eye), tt));
      eye = false;
    }
  }
  if (eye) out.Put(t.group[kJokerEyeCode]);
  if (left >= 3) out.Put(t.group[kJokerSetCode]);
}

// 2, 5, 8, 11, 14 or 17 items.
inline bool TotalsFit(int total, int jokers) {
  constexpr uint32_t kSizes = 1u << 2 | 1u << 5 | 1u << 8 | 1u << 11 | 1u << 14 | 1u << kMaxItems;
  const unsigned all = static_cast<unsigned>(total + jokers);
  return all < 32 && (kSizes >> all & 1) != 0;
}

}  // namespace

// [SECTION] The winning and ready tests

BOOL IsCanHuPai(const BYTE* counts, int jokers, int /*level*/) {
  if (counts == nullptr || jokers < 0 || jokers > kMaxJokers) return 0;
  const Tables& t = GetTables();
  HandScan s;
  ScanTotals(counts, s);
  if (s.invalid || !TotalsFit(s.total, jokers)) return 0;
  if (!ScanParts(counts, s, jokers, t)) return 0;
  const int need = HandNeed(s.parts);
  if (need > jokers) return 0;

  // Every set holds three, the eye two: this many places must be free.
  const int groups = (s.total + jokers - 2) / 3 + 1;
  SHuGroupMjType* huAddress = &g_sHuGroup;
  // Opaque from here on: otherwise the compiler looks the thread's copy up
  // anew at each use, a library call each time.
  asm("" : "+r"(huAddress));
  SHuGroupMjType& hu = *huAddress;
  if (hu.Count < 0 || hu.Count + groups > MJ_HU_GROUP_MAX) return 0;
  const int eyePart = EyePart(s.parts);
  const int left = jokers - need;
  BYTE(*out)[4] = hu.Group + hu.Count;
  if (s.small && !HoldsFlowers(counts) && hu.Count <= MJ_HU_GROUP_MAX - kMaxGroups) {
    // All six places are written, those past the groups with zeros.
    const uint64_t codes = HandCodes(counts, s, t, eyePart, left);
#pragma GCC unroll 6
    for (int k = 0; k < kMaxGroups; ++k) memcpy(out[k], &t.group[codes >> (8 * k) & 0xFF], sizeof(out[k]));
    hu.Count = static_cast<signed char>(hu.Count + groups);
  } else {
    Groups put{out};
    PutGroups(counts, s, t, eyePart, left, put);
    hu.Count = static_cast<signed char>(put.next - hu.Group);
  }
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
  return (ScanParts(counts, s, more, GetTables()) && HandNeed(s.parts) <= more) ? 1 : 0;
}
