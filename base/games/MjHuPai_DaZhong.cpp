#include "base/games/MjHuPai_DaZhong.h"

#include <cstring>

#include "base/games/MjHuPai.h"
#include "base/games/OrvGameType.h"

namespace {

constexpr int kDaZhongFullHand = 14;
constexpr int kCopies = 4;  // of every tile in the wall

// Every held type a terminal or an honour, none held more than twice and
// exactly one twice: with fourteen tiles, all thirteen are there.
bool IsShiSanYao(const BYTE* c) {
  int pairs = 0;
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    if (c[t] == 0) continue;
    const bool orphan = (t < 30 && (t % 10 == 1 || t % 10 == 9)) || (t >= MJ_FENG_DONG && t <= MJ_FA);
    if (!orphan || c[t] > 2) return false;
    pairs += c[t] == 2;
  }
  return pairs == 1;
}

// Every type held 0, 2 or 4 times (four counting as two pairs), seven pairs
// in all; the pairs are recorded in type order.
bool IsQiDui(const BYTE* c) {
  int pairs = 0;
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    if (c[t] % 2 != 0 || c[t] > 4) return false;
    if (c[t] != 0 && !IsValidMjContentType(static_cast<BYTE>(t))) return false;
    pairs += c[t] / 2;
  }
  if (pairs < 7) return false;
  for (int t = 1; t < MJ_TYPE_COUNT; ++t) {
    const BYTE tt = static_cast<BYTE>(t);
    for (int k = 0; k < c[t] / 2; ++k) PushHuGroup(tt, tt, 0);
  }
  return true;
}

}  // namespace

DWORD IsCanHuPai_DaZhong(const BYTE* counts, BYTE tileType, int source) {
  if (counts == nullptr || !IsValidMjContentType(tileType)) return 0;
  BYTE scratch[MJ_TYPE_COUNT];
  memcpy(scratch, counts, sizeof(scratch));
  if (source == MJ_HU_FROM_DISCARD) ++scratch[tileType];
  const DWORD how = source == MJ_HU_FROM_DISCARD ? MJ_HU_DIANPAO : MJ_HU_ZIMO;

  if (GetMjTotalNum(scratch) == kDaZhongFullHand) {
    if (IsShiSanYao(scratch)) return how | MJ_HU_DALUAN;  // this game's 十三幺
    ClearHuGroup();
    if (IsQiDui(scratch)) return how | MJ_HU_7DUI;
  }
  ClearHuGroup();
  return IsCanHuPai(scratch, 0, 0) ? how : 0;
}

BOOL IsCanTingPai_DaZhong(const BYTE* counts) {
  if (counts == nullptr) return 0;
  ClearHuGroup();
  BYTE scratch[MJ_TYPE_COUNT];
  memcpy(scratch, counts, sizeof(scratch));
  if (!IsCanTingPai(scratch, 0)) return 0;
  // The shared check counts a wait whose four copies the hand already holds,
  // since a drawn joker would end it; this game has no jokers, so such a
  // hand can never win. A wait counts only while a copy of it is to be had.
  for (int t = 1; t <= MJ_FA; ++t) {  // suits and honours: the game has no flowers
    if (t % 10 == 0 || scratch[t] >= kCopies) continue;
    ++scratch[t];
    const BOOL wins = IsCanHuPai(scratch, 0, 0);
    --scratch[t];
    if (wins) {
      ClearHuGroup();  // the ready test leaves no groups behind
      return 1;
    }
  }
  return 0;
}
