#include "base/games/MjHuPai_XuZhou.h"

#include <cstring>

#include "base/games/MjHuPai.h"
#include "base/games/OrvGameType.h"

namespace {

constexpr BYTE J = MJ_HU_JOKER;
constexpr int kXuZhouMaxJokers = 4;
constexpr int kXuZhouFullHand = 14;

inline BYTE Type(int t) { return static_cast<BYTE>(t); }

// 打乱: fourteen different tiles counting the jokers, each held once; each
// suit's values come from one of the classes 1-4-7, 2-5-8, 3-6-9, and no two
// suits share a class; honours may be any.
bool IsDaLuan(const BYTE* c, int jokers) {
  int kinds = 0;
  int classOfSuit[3] = {-1, -1, -1};
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    if (c[t] == 0) continue;
    if (c[t] != 1 || !IsValidMjContentType(Type(t))) return false;
    ++kinds;
    if (t > 29) continue;
    const int suit = t / 10, cls = t % 10 % 3;
    if (classOfSuit[suit] < 0) classOfSuit[suit] = cls;
    else if (classOfSuit[suit] != cls) return false;
  }
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      if (classOfSuit[a] >= 0 && classOfSuit[a] == classOfSuit[b]) return false;
    }
  }
  return kinds + jokers == kXuZhouFullHand;
}

// The pairs held (four of a type are two); -1 when a type is held more
// than four times, which no seven pairs can hold.
int CountPairs(const BYTE* c) {
  int pairs = 0;
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    if (c[t] > 4) return -1;
    pairs += c[t] / 2;
  }
  return pairs;
}

bool HasInvalidTiles(const BYTE* c) {
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) {
    if (c[t] != 0 && !IsValidMjContentType(Type(t))) return true;
  }
  return false;
}

// The pairs of seven pairs, type by type, then any pair of jokers.
void PushQiDui(const BYTE* c, int jokers) {
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    const BYTE tt = Type(t);
    switch (c[t]) {
      case 1: PushHuGroup(tt, J, 0), --jokers; break;
      case 2: PushHuGroup(tt, tt, 0); break;
      case 3: PushHuGroup(tt, J, 0), PushHuGroup(tt, tt, 0), --jokers; break;
      case 4: PushHuGroup(tt, tt, 0), PushHuGroup(tt, tt, 0); break;
      default: break;
    }
  }
  for (; jokers >= 2; jokers -= 2) PushHuGroup(J, J, 0);
}

// Takes one tile of type t out of c, when held.
inline bool Take(BYTE* c, int t) {
  if (c[t] == 0) return false;
  --c[t];
  return true;
}

// The drawn joker as the middle of a run: between two held tiles, or beside
// one held tile with one more joker; the rest wins with the jokers left.
bool JokerInTheMiddle(BYTE* c, int jokers) {
  for (int s = 0; s < 3; ++s) {
    for (int m = 4; m <= 8; ++m) {
      const int lo = 10 * s + m - 1, hi = 10 * s + m + 1;
      if (c[lo] == 0 || c[hi] == 0) continue;
      --c[lo], --c[hi];
      ClearHuGroup();
      PushHuGroup(Type(lo), J, Type(hi));
      const BOOL won = IsCanHuPai(c, jokers - 1, 1);
      ++c[lo], ++c[hi];
      if (won) return true;
    }
  }
  if (jokers - 1 < 1) return false;
  for (int s = 0; s < 3; ++s) {
    for (int v = 3; v <= 9; ++v) {
      const int t = 10 * s + v;
      if (c[t] == 0) continue;
      --c[t];
      ClearHuGroup();
      PushHuGroup(J, J, Type(t));
      const BOOL won = IsCanHuPai(c, jokers - 2, 1);
      ++c[t];
      if (won) return true;
    }
  }
  return false;
}

// Tile t in the middle of a run: its held neighbours, jokers for the
// missing ones; the rest wins with the jokers left. Using a held neighbour
// is never worse than a joker in its place, since the joker could stand in
// for that tile elsewhere.
bool TileInTheMiddle(BYTE* c, int jokers, int t) {
  if (!Take(c, t)) return false;
  const bool lo = Take(c, t - 1), hi = Take(c, t + 1);
  const int left = jokers - !lo - !hi;
  bool won = false;
  if (left >= 0) {
    ClearHuGroup();
    PushHuGroup(lo ? Type(t - 1) : J, Type(t), hi ? Type(t + 1) : J);
    won = IsCanHuPai(c, left, 1) != 0;
  }
  ++c[t];
  if (lo) ++c[t - 1];
  if (hi) ++c[t + 1];
  return won;
}

}  // namespace

DWORD IsCanHuPai_XuZhou(const BYTE* counts, int jokers, BYTE jokerType, BYTE tileType, int source) {
  if (counts == nullptr || jokers < 0 || jokers > kXuZhouMaxJokers || !IsValidMjContentType(jokerType) ||
      !IsValidMjContentType(tileType)) {
    return 0;
  }
  const bool discard = source == MJ_HU_FROM_DISCARD;
  const bool jokerTile = tileType == jokerType;
  if (jokerTile) {
    if (discard) return 0;  // a joker cannot be taken from a discard
    // Only four jokers exist: a fifth is a hand that cannot be.
    if (++jokers > kXuZhouMaxJokers) return 0;
  }
  if (jokers == kXuZhouMaxJokers) return discard ? MJ_HU_DIANPAO | MJ_HU_4PEI : MJ_HU_ZIMO | MJ_HU_PAOPEI | MJ_HU_4PEI;
  const DWORD how = discard ? MJ_HU_DIANPAO : MJ_HU_ZIMO;

  if (tileType == MJ_BAI) tileType = jokerType;  // the joker's face, not a joker
  BYTE scratch[MJ_TYPE_COUNT];
  memcpy(scratch, counts, sizeof(scratch));
  if (discard) ++scratch[tileType];
  if (HasInvalidTiles(scratch)) return 0;

  ClearHuGroup();
  if (IsDaLuan(scratch, jokers)) return how | MJ_HU_DALUAN;

  if (!jokerTile && (tileType > 30 || tileType % 10 < 4 || tileType % 10 > 8)) return 0;

  // 跑配: the drawn tile completed by two jokers (a drawn joker by two more).
  if (source == MJ_HU_FROM_DRAW) {
    ClearHuGroup();
    if (jokerTile) {
      if (jokers >= 3) {
        PushHuGroup(J, J, J);
        if (IsCanHuPai(scratch, jokers - 3, 1)) return MJ_HU_ZIMO | MJ_HU_PAOPEI;
      }
    } else if (jokers >= 2 && scratch[tileType] > 0) {
      --scratch[tileType];
      PushHuGroup(J, tileType, J);
      const BOOL won = IsCanHuPai(scratch, jokers - 2, 1);
      ++scratch[tileType];
      if (won) return MJ_HU_ZIMO | MJ_HU_PAOPEI;
    }
  }

  // Seven pairs: each single (and the odd one of three) is paired with a
  // joker, which with fourteen items in all is pairs + jokers >= 7. Only a
  // fully concealed hand of fourteen can be one: fewer tiles would let
  // jokers stand for pairs that are not there. With a joker to spare beside
  // the drawn one it is 跑配 as well.
  ClearHuGroup();
  const int pairs = CountPairs(scratch);
  if (pairs >= 0 && GetMjTotalNum(scratch) + jokers == kXuZhouFullHand && pairs + jokers >= 7) {
    DWORD flags = how | MJ_HU_7DUI;
    const int spare = jokerTile ? jokers - 1 : jokers;
    if (spare >= 1 && pairs + spare >= 7) flags |= MJ_HU_PAOPEI;
    PushQiDui(scratch, jokers);
    return flags;
  }

  // The winning tile in the middle of a run.
  const bool won = jokerTile ? JokerInTheMiddle(scratch, jokers) : TileInTheMiddle(scratch, jokers, tileType);
  if (won) return how;
  ClearHuGroup();
  return 0;
}

BOOL IsCanTingPai_XuZhou(const BYTE* counts, int jokers) {
  if (counts == nullptr || jokers < 0 || jokers > kXuZhouMaxJokers) return 0;
  BYTE scratch[MJ_TYPE_COUNT];
  memcpy(scratch, counts, sizeof(scratch));
  // Two held neighbours around a missing middle.
  for (int s = 0; s < 3; ++s) {
    for (int m = 4; m <= 8; ++m) {
      const int lo = 10 * s + m - 1, hi = 10 * s + m + 1;
      if (scratch[lo] == 0 || scratch[hi] == 0) continue;
      --scratch[lo], --scratch[hi];
      ClearHuGroup();
      const BOOL won = IsCanHuPai(scratch, jokers, 0);
      ++scratch[lo], ++scratch[hi];
      if (won) return 1;
    }
  }
  // One held neighbour and a joker.
  if (jokers >= 1) {
    for (int s = 0; s < 3; ++s) {
      for (int v = 3; v <= 9; ++v) {
        const int t = 10 * s + v;
        if (scratch[t] == 0) continue;
        --scratch[t];
        ClearHuGroup();
        const BOOL won = IsCanHuPai(scratch, jokers - 1, 0);
        ++scratch[t];
        if (won) return 1;
      }
    }
  }
  // Two jokers around the middle.
  if (jokers >= 2) {
    ClearHuGroup();
    return IsCanHuPai(scratch, jokers - 2, 0);
  }
  return 0;
}
