#include "base/games/MjHuPai_WenZhou.h"

#include <cstring>

#include "base/games/MjHuPai.h"
#include "base/games/OrvGameType.h"
#include "base/games/PersonPai.h"

namespace {

constexpr int kMostJokersOfAType = 3;  // not counting the tile in question

// All pungs: every type a pung, one the eye, and the free jokers completing
// what is short. Four of a type can be no part of such a hand.
bool IsDuiDui(const BYTE* c, int jokers) {
  bool eye = false;
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    const int n = c[t];
    if (n == 0 || n == 3) continue;
    if (n >= 4) return false;
    // One or two held: a pair (a single takes a joker to become one), which
    // is the eye, or takes one more joker to become a pung.
    int need = n == 1 ? 1 : 0;
    if (eye) ++need;
    eye = true;
    if (need > jokers) return false;
    jokers -= need;
  }
  return true;
}

// Which of the three suits the tiles use, and whether honours are among them.
void SuitsAndHonours(const BYTE* c, int& suits, bool& honours) {
  suits = 0;
  for (int s = 0; s < 3; ++s) {
    bool any = false;
    for (int v = 1; v <= 9; ++v) any = any || c[10 * s + v] != 0;
    suits += any;
  }
  honours = false;
  for (int t = MJ_FENG_DONG; t <= MJ_FA; ++t) honours = honours || c[t] != 0;
}

}  // namespace

DWORD IsCanHuPai_WenZhou(const BYTE* counts, const BYTE* meldCounts, int jokers1, int jokers2, BYTE type1,
                         BYTE type2, BYTE tileType, int source, BYTE noMenQing, BYTE noDuiDui) {
  if (counts == nullptr || jokers1 < 0 || jokers1 > kMostJokersOfAType || jokers2 < 0 ||
      jokers2 > kMostJokersOfAType || !IsValidMjContentType(type1) || !IsValidMjContentType(type2) ||
      !IsValidMjContentType(tileType)) {
    return 0;
  }
  const bool discard = source == MJ_HU_FROM_DISCARD;
  const BYTE pei1 = ChangeMjHuaSameType(type1), pei2 = ChangeMjHuaSameType(type2);
  const BYTE tile = ChangeMjHuaSameType(tileType);
  // A joker cannot be taken from another player's discard.
  if (tile == pei1) {
    if (discard) return 0;
    ++jokers1;
  } else if (tile == pei2) {
    if (discard) return 0;
    ++jokers2;
  }
  const DWORD how = discard ? MJ_HU_DIANPAO : MJ_HU_ZIMO;

  // Four jokers win at once; with one joker type (only four such tiles in
  // the game) two are enough.
  const int jokers = jokers1 + jokers2;
  const bool onePei = pei1 == pei2;
  if ((!onePei && jokers >= 4 && (jokers1 >= 3 || jokers2 >= 3)) || (onePei && jokers >= 2)) {
    return how | MJ_HU_4PEI;
  }

  // Flowers and 白板 never take part.
  BYTE scratch[MJ_TYPE_COUNT];
  memcpy(scratch, counts, sizeof(scratch));
  if (discard) ++scratch[tile];
  scratch[MJ_BAI] = 0;
  for (int t = MJ_HUA_CHUN; t < MJ_TYPE_COUNT; ++t) scratch[t] = 0;
  BYTE combined[MJ_TYPE_COUNT];
  int melds = 0;
  for (int t = 0; t < MJ_TYPE_COUNT; ++t) {
    const int m = meldCounts != nullptr ? meldCounts[t] : 0;
    melds += m;
    combined[t] = static_cast<BYTE>(scratch[t] + m);
  }

  ClearHuGroup();
  if (!IsCanHuPai(scratch, jokers, 0)) return 0;
  DWORD flags = how;
  const int tiles = GetMjTotalNum(scratch);
  SHuGroupMjType groups = g_sHuGroup;

  // 财神会: three of the jokers play as the tiles they are, the rest stay
  // free. A flower joker type has no tile of its own to play as.
  if (jokers >= 3 && !IsHua_WenZhou(pei1) && !IsHua_WenZhou(pei2)) {
    for (int k = 0; k <= jokers1 && k <= 3; ++k) {
      if (k + jokers2 < 3) continue;
      scratch[pei1] = static_cast<BYTE>(scratch[pei1] + k);
      scratch[pei2] = static_cast<BYTE>(scratch[pei2] + 3 - k);
      ClearHuGroup();
      const BOOL won = IsCanHuPai(scratch, jokers - 3, 0);
      scratch[pei1] = static_cast<BYTE>(scratch[pei1] - k);
      scratch[pei2] = static_cast<BYTE>(scratch[pei2] - (3 - k));
      if (won) {
        flags |= MJ_HU_CAISHENHUI;
        groups = g_sHuGroup;
        break;
      }
    }
  }

  if (tiles + jokers == 2) flags |= MJ_HU_DANDIAO;
  if (jokers == 0) {
    flags |= MJ_HU_YINGPAI;
    if (noMenQing == 0 && melds == 0) flags |= MJ_HU_MENQING;
  }
  if (combined[MJ_FENG_DONG] >= 3 && combined[MJ_FENG_NAN] >= 3 && combined[MJ_FENG_XI] >= 3 &&
      combined[MJ_FENG_BEI] >= 3) {
    flags |= MJ_HU_4FENG;
  }
  int suits;
  bool honours;
  SuitsAndHonours(combined, suits, honours);
  if (suits == 1) flags |= honours ? MJ_HU_HUNYISE : MJ_HU_QINGYISE;
  if (noDuiDui == 0 && IsDuiDui(scratch, jokers)) flags |= MJ_HU_DUIDUI;

  g_sHuGroup = groups;
  return flags;
}

BOOL IsCanTingPai_WenZhou(const BYTE* counts, int jokers) {
  if (counts == nullptr) return 0;
  ClearHuGroup();
  BYTE scratch[MJ_TYPE_COUNT];
  memcpy(scratch, counts, sizeof(scratch));
  return IsCanTingPai(scratch, jokers);
}
