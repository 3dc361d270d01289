// The winning-hand search of the standard form: a tile-count array plus up
// to four jokers is a win when it splits into sets (a triplet, or a run of
// three consecutive types inside one suit) and one pair, the eye; 3n + 2
// tiles, at most 17 counting the jokers. A joker may stand in any place of
// any group. Honours, flowers and the joker tile's own type never form runs.
//
// The search is complete: every hand that splits so is found. It decides
// with per-suit tables of the fewest jokers each suit needs and of the groups
// that complete it (built once per process, on first use: about 16 MB, well
// under a second), and leaves one decomposition in `g_sHuGroup`.
//
// State is per thread: each thread has its own `g_sHuGroup`, so tables
// evaluated at once on different threads do not disturb each other.
#pragma once

#include "platform/core/core.h"

// In a group, 100 marks the place a joker stands in and 0 an empty place.
constexpr BYTE MJ_HU_JOKER = 100;
constexpr int MJ_HU_GROUP_MAX = 10;

// Where the tile a variant's winning test asks about came from: drawn by the
// player (already in the counts) or another player's discard (not yet in).
constexpr int MJ_HU_FROM_DRAW = 1;
constexpr int MJ_HU_FROM_DISCARD = 2;

#pragma pack(push, 1)
// One decomposition: up to 10 groups of three tile types, byte 3 always 0.
// A pair has 0 in its third place ({t, t, 0}, {t, 100, 0}); a triplet is
// {t, t, t}; a run {t, t+1, t+2}; a joker fills its missing place ({t, t,
// 100}, {t, 100, t+2}, {100, t, t+1}, {t, 100, 100}, {100, 100, 100}).
struct SHuGroupMjType {
  BYTE Group[MJ_HU_GROUP_MAX][4];
  signed char Count;

  // Constant-initialised, so each thread's copy needs no set-up call.
  constexpr SHuGroupMjType() : Group{}, Count(0) {}
  void Clear();
};
#pragma pack(pop)
static_assert(sizeof(SHuGroupMjType) == 41, "saved inside the settlement record");

// The decomposition the last successful test on this thread found.
extern thread_local SHuGroupMjType g_sHuGroup;

void ClearHuGroup();
// Appends one group; 0 (nothing written) when all 10 places are in use.
BOOL PushHuGroup(BYTE a, BYTE b, BYTE c, BYTE d = 0);
// Drops the last group (clearing its bytes); nothing when there is none.
void PopHuGroup();

// Sum of slots 1-49.
int GetMjTotalNum(const BYTE* counts);
// Whether `total` tiles and jokersPlusOne - 1 jokers (0-4) can make a
// standard hand: 2, 5, 8, 11, 14 or 17 in all.
BOOL IsHuPaiNumValid(int jokersPlusOne, int total);
// A quick necessary test for a win without jokers: 1 when some tile can
// belong to no group (an honour held once, or a suit tile held once with
// no neighbour to make a run, or one of a block of two adjacent types held
// once).
BOOL IsHaveLonelyMj(const BYTE* counts);

// Whether the 50-byte tile-count array plus `jokers` (0-4) is a standard
// winning hand. `level` is accepted for the callers and has no effect. On
// success the groups found are appended to `g_sHuGroup` (callers clear it
// first), every tile and joker in exactly one group; on failure
// `g_sHuGroup` is as it was. Tiles of an invalid type never win, and a
// decomposition that does not fit the groups left in `g_sHuGroup` counts as
// a failure. The array is not changed.
BOOL IsCanHuPai(const BYTE* counts, int jokers, int level);

// Whether one more tile of any kind would make a winning hand with
// `jokers` (0-3). The joker tile is one of the kinds and stands for every
// other, so this is a win with one joker more (a wait whose four copies are
// all held counts too). Four jokers answer 1 at once, and any other count
// outside 0-4 gives 0. `g_sHuGroup` is left as it was.
BOOL IsCanTingPai(const BYTE* counts, int jokers);
