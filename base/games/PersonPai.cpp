/*
 * Holds one player's tiles for a hand: a hand kept sorted by id in m_byHandPai, a separately held
 * drawn tile, per-type counts in m_byPaiType, discards, and up to kEatMax melds. Adding or
 * removing a tile normally updates the counts through AddPersonHandPaiType and
 * DelPersonHandPaiType, which the joker variants redefine to keep jokers out of the counts. The
 * drawn tile joins the hand only through ChangeMoPaiToShouPai. Stored counts are clamped or
 * range-checked before they index an array. The 徐州 and 温州 players keep their joker tiles as blocks
 * at the front of the hand, and the flower player keeps flowers in a sorted list of their own.
 */
#include "base/games/PersonPai.h"

#include <cstring>

#include "base/ErrorLogSystem.h"
#include "base/games/OrvGameType.h"

namespace {

// The log target used by every warning in this file.
const char kPersonPaiLogFile[] = ".\\PersonPai";

// The type of a tile id, 0 for an invalid id.
BYTE TypeOfId(BYTE id) { return IsValidMjID(id) ? static_cast<BYTE>(id >> 2) : 0; }

// A count kept within [0, most].
int Within(int n, int most) { return n < 0 ? 0 : n > most ? most : n; }

// Four zero ids that GetEat returns for an out-of-range index, so callers can always read four
// bytes.
const BYTE kNoMeld[4] = {};

}  // namespace

// ---- SPersonPai_13

SPersonPai_13::SPersonPai_13() { SPersonPai_13::Reset(); }

void SPersonPai_13::Reset() {
  m_byTing = m_byHu = m_byMoPai = 0;
  memset(m_byPaiType, 0, sizeof(m_byPaiType));
  memset(m_byHandPai, 0, sizeof(m_byHandPai));
  m_cHandNum = 0;
  memset(m_byPostPai, 0, sizeof(m_byPostPai));
  m_nPostNum = 0;
  ClearAllEat();
}

// Clamps the stored count so it can neither go negative nor index past the hand.
int SPersonPai_13::HandNum() const { return Within(m_cHandNum, kHandMax); }

BOOL SPersonPai_13::SetMoPai(BYTE id) {
  // Only one drawn tile is held at a time, so a second SetMoPai before DelMoPai or
  // ChangeMoPaiToShouPai fails. The drawn tile counts toward the type counts but is not stored in
  // m_byHandPai.
  if (m_byMoPai != 0 || !IsValidMjID(id)) return 0;
  AddPersonHandPaiType(TypeOfId(id));
  m_byMoPai = id;
  return 1;
}

BOOL SPersonPai_13::DelMoPai() {
  if (m_byMoPai != 0) {
    DelPersonHandPaiType(TypeOfId(m_byMoPai));
    m_byMoPai = 0;
  }
  // Returns 1 even when no drawn tile is held.
  return 1;
}

void SPersonPai_13::AddPersonHandPaiType(BYTE type) {
  // A type at or past the array's size is ignored rather than written out of range.
  if (type < sizeof(m_byPaiType)) ++m_byPaiType[type];
}

void SPersonPai_13::DelPersonHandPaiType(BYTE type) {
  if (type < sizeof(m_byPaiType)) --m_byPaiType[type];
}

void SPersonPai_13::ChangeMoPaiToShouPai() {
  const BYTE id = m_byMoPai;
  if (id == 0) return;
  // DelMoPai removes the type count and AddPersonHandPai adds it back, so a success leaves the
  // counts unchanged. If the hand is full, the drawn slot is already cleared and only a warning is
  // logged.
  DelMoPai();
  if (!AddPersonHandPai(id)) {
    OutputWarning(kLogWarning, kPersonPaiLogFile, __LINE__, "摸牌<%d>无法加入手牌<%d>", id, m_cHandNum);
  }
}

void SPersonPai_13::InsertAt(int at, BYTE id) {
  const int n = HandNum();
  // at is clamped to [0, n]. Callers must first check that the hand is below kHandMax, because the
  // shift writes slot n. For example, hand {8, 20} with at 1 and id 12 becomes {8, 12, 20}.
  at = Within(at, n);
  memmove(m_byHandPai + at + 1, m_byHandPai + at, static_cast<size_t>(n - at));
  m_byHandPai[at] = id;
  m_cHandNum = static_cast<signed char>(n + 1);
}

BOOL SPersonPai_13::AddPersonHandPai(BYTE id) {
  const int n = HandNum();
  if (n >= kHandMax || !IsValidMjID(id)) return 0;
  int at = 0;
  while (at < n && m_byHandPai[at] <= id) ++at;
  InsertAt(at, id);
  AddPersonHandPaiType(TypeOfId(id));
  return 1;
}

BOOL SPersonPai_13::DelPersonHandPai(BYTE id) {
  const int n = HandNum();
  int i = 0;
  while (i < n && m_byHandPai[i] != id) ++i;
  if (i == n) return 0;
  memmove(m_byHandPai + i, m_byHandPai + i + 1, static_cast<size_t>(n - i - 1));
  // The freed last slot is zeroed so every slot past the count stays 0.
  m_byHandPai[n - 1] = 0;
  m_cHandNum = static_cast<signed char>(n - 1);
  DelPersonHandPaiType(TypeOfId(id));
  return 1;
}

BYTE SPersonPai_13::GetMjIDByType(BYTE type) {
  // The drawn tile is checked before the hand; after that, hand order yields the lowest matching
  // id.
  if (m_byMoPai != 0 && TypeOfId(m_byMoPai) == type) return m_byMoPai;
  for (int i = 0; i < HandNum(); ++i) {
    if (TypeOfId(m_byHandPai[i]) == type) return m_byHandPai[i];
  }
  return 0;
}

BYTE SPersonPai_13::DelPersonHandPai_ByType(BYTE type, int n) {
  if (n < 1 || n > 4) return 0;
  // An invalid type falls back to base 0, so ids 0-3 are tried. Each of the four copies is tried
  // once: for type 5 with n 2 and a hand holding 21 and 23, 20 fails, 21 and 23 are removed, and
  // 23 is returned. If fewer than n are found, the tiles already removed stay out and 0 is
  // returned.
  const int base = IsValidMjContentType(type) ? type * 4 : 0;
  int removed = 0;
  for (int k = 0; k < 4; ++k) {
    const BYTE id = static_cast<BYTE>(base + k);
    if (DelPersonHandPai(id) && ++removed == n) return id;
  }
  if (removed > 0) {
    OutputWarning(kLogWarning, kPersonPaiLogFile, __LINE__, "删除<%d>张<%d>只找到<%d>张, 已删除", n, type, removed);
  }
  return 0;
}

BYTE SPersonPai_13::GetLastHandPai() const {
  // In the sorted hand the last slot holds the highest id.
  return m_cHandNum >= 1 && m_cHandNum <= kHandMax ? m_byHandPai[m_cHandNum - 1] : 0;
}

void SPersonPai_13::ClearAllPersonHandPai() {
  memset(m_byPaiType, 0, sizeof(m_byPaiType));
  memset(m_byHandPai, 0, sizeof(m_byHandPai));
  m_cHandNum = 0;
}

BOOL SPersonPai_13::AddPostPai(BYTE id) {
  // Discards are appended in order; the id is not checked.
  if (m_nPostNum < 0 || m_nPostNum >= kPostMax) return 0;
  m_byPostPai[m_nPostNum++] = id;
  return 1;
}

BOOL SPersonPai_13::DelLastPostPai() {
  if (m_nPostNum < 1 || m_nPostNum > kPostMax) return 0;
  m_byPostPai[--m_nPostNum] = 0;
  return 1;
}

BYTE SPersonPai_13::GetLastPostPai() {
  return m_nPostNum >= 1 && m_nPostNum <= kPostMax ? m_byPostPai[m_nPostNum - 1] : 0;
}

void SPersonPai_13::ClearAllPostPai() {
  memset(m_byPostPai, 0, sizeof(m_byPostPai));
  m_nPostNum = 0;
}

BOOL SPersonPai_13::AddPersonEat(BYTE seat, int kind, BYTE id0, BYTE id1, BYTE id2, BYTE id3) {
  constexpr int kMeldKinds = 2 | 4 | 8 | 16;
  // kind needs at least one of bits 2, 4, 8 or 16, and seat must be 0-3. The meld is appended with
  // all four ids as given.
  if ((kind & kMeldKinds) == 0 || m_cEatNum < 0 || m_cEatNum >= kEatMax || seat >= 4) return 0;
  const int i = m_cEatNum++;
  m_byEatType[i] = static_cast<BYTE>(kind);
  m_byEatPai[i][0] = id0;
  m_byEatPai[i][1] = id1;
  m_byEatPai[i][2] = id2;
  m_byEatPai[i][3] = id3;
  m_byEatPos[i] = seat;
  return 1;
}

BOOL SPersonPai_13::ChangePengToGang(BYTE id) {
  const BYTE type = TypeOfId(id);
  for (int i = 0; i < Within(m_cEatNum, kEatMax); ++i) {
    // Only the first PENG meld whose first tile has this type is upgraded; its fourth slot takes
    // the new id.
    if (m_byEatType[i] == MJ_ACTION_PENG && TypeOfId(m_byEatPai[i][0]) == type) {
      m_byEatPai[i][3] = id;
      m_byEatType[i] = MJ_ACTION_MINGGANG;
      return 1;
    }
  }
  return 0;
}

void SPersonPai_13::ClearAllEat() {
  memset(m_byEatType, 0, sizeof(m_byEatType));
  memset(m_byEatPai, 0, sizeof(m_byEatPai));
  memset(m_byEatPos, 0, sizeof(m_byEatPos));
  m_cEatNum = 0;
}

BOOL SPersonPai_13::IsHaveChi() const {
  for (int i = 0; i < Within(m_cEatNum, kEatMax); ++i) {
    if (m_byEatType[i] == MJ_ACTION_CHI) return 1;
  }
  return 0;
}

BOOL SPersonPai_13::GetHandPaiType_Chi(BYTE* counts) const {
  if (counts == nullptr) return 0;
  // The caller must supply MJ_TYPE_COUNT bytes. A MINGGANG or ANGANG meld adds 4 and a PENG meld
  // adds 3 to its first tile's type, and a CHI meld adds 1 to each of its three types. A meld of
  // any other kind returns 0 with the counts only partly filled.
  memset(counts, 0, MJ_TYPE_COUNT);
  for (int i = 0; i < Within(m_cEatNum, kEatMax); ++i) {
    const BYTE* ids = m_byEatPai[i];
    switch (m_byEatType[i]) {
      case MJ_ACTION_MINGGANG:
      case MJ_ACTION_ANGANG: counts[TypeOfId(ids[0])] += 4; break;
      case MJ_ACTION_PENG: counts[TypeOfId(ids[0])] += 3; break;
      case MJ_ACTION_CHI:
        for (int k = 0; k < 3; ++k) ++counts[TypeOfId(ids[k])];
        break;
      default: return 0;
    }
  }
  return 1;
}

const BYTE* SPersonPai_13::GetEat(int i) const {
  // An out-of-range index logs a warning and returns kNoMeld instead of reading past the melds;
  // the two getters below return 0 and seat 255 the same way.
  if (i < 0 || i >= Within(m_cEatNum, kEatMax)) {
    OutputWarning(kLogWarning, kPersonPaiLogFile, __LINE__, "副露序号<%d>超出<%d>", i, m_cEatNum);
    return kNoMeld;
  }
  return m_byEatPai[i];
}

BYTE SPersonPai_13::GetEatTypes(int i) const {
  if (i < 0 || i >= Within(m_cEatNum, kEatMax)) {
    OutputWarning(kLogWarning, kPersonPaiLogFile, __LINE__, "副露序号<%d>超出<%d>", i, m_cEatNum);
    return 0;
  }
  return m_byEatType[i];
}

BYTE SPersonPai_13::GetEatPlayerPos(int i) const {
  if (i < 0 || i >= Within(m_cEatNum, kEatMax)) {
    OutputWarning(kLogWarning, kPersonPaiLogFile, __LINE__, "副露序号<%d>超出<%d>", i, m_cEatNum);
    return 255;
  }
  return m_byEatPos[i];
}

// ---- SPersonPai_13_Hua

SPersonPai_13_Hua::SPersonPai_13_Hua() : m_byHua{}, m_cHuaNum(0) {}

void SPersonPai_13_Hua::Reset() {
  memset(m_byHua, 0, sizeof(m_byHua));
  m_cHuaNum = 0;
  SPersonPai_13::Reset();
}

BOOL SPersonPai_13_Hua::AddHua(BYTE id) {
  const int n = Within(m_cHuaNum, kHuaMax);
  // Flowers go into their own ascending list using the same insertion as the hand, and they never
  // touch the type counts.
  if (!IsValidMjID(id) || n >= kHuaMax) return 0;
  int at = 0;
  while (at < n && m_byHua[at] <= id) ++at;
  memmove(m_byHua + at + 1, m_byHua + at, static_cast<size_t>(n - at));
  m_byHua[at] = id;
  m_cHuaNum = static_cast<signed char>(n + 1);
  return 1;
}

int SPersonPai_13_Hua::GetHuaNum_Bai() const {
  int n = 0;
  // Counts entries of type MJ_BAI, since AddHua accepts any valid id into this list.
  for (int i = 0; i < Within(m_cHuaNum, kHuaMax); ++i) n += TypeOfId(m_byHua[i]) == MJ_BAI;
  return n;
}

int SPersonPai_13_Hua::GetHuaNum_Hong() const {
  int n = 0;
  // Compares the folded kind, so every flower that folds to MJ_HUA_CHUN counts; the next method
  // does the same for MJ_HUA_MEI.
  for (int i = 0; i < Within(m_cHuaNum, kHuaMax); ++i) n += ChangeMjHuaSameType(TypeOfId(m_byHua[i])) == MJ_HUA_CHUN;
  return n;
}

int SPersonPai_13_Hua::GetHuaNum_Hei() const {
  int n = 0;
  for (int i = 0; i < Within(m_cHuaNum, kHuaMax); ++i) n += ChangeMjHuaSameType(TypeOfId(m_byHua[i])) == MJ_HUA_MEI;
  return n;
}

// ---- SPersonPai_XuZhou

SPersonPai_XuZhou::SPersonPai_XuZhou() : m_byPeiZi(0), m_byPeiZiNum(0) {}

void SPersonPai_XuZhou::Reset() {
  m_byPeiZi = m_byPeiZiNum = 0;
  SPersonPai_13::Reset();
}

BYTE SPersonPai_XuZhou::TypeOf(BYTE id) const { return TypeOfId(id); }

// A 白板 is counted under J; with no joker type set (0) it keeps its own
// slot, so slot 0 of the counts stays empty.
void SPersonPai_XuZhou::AddPersonHandPaiType(BYTE type) {
  // Tiles of the joker type are never counted; with no joker set, this skips type 0.
  if (type == m_byPeiZi) return;
  if (type == MJ_BAI && IsValidMjContentType(m_byPeiZi)) type = m_byPeiZi;
  SPersonPai_13::AddPersonHandPaiType(type);
}

void SPersonPai_XuZhou::DelPersonHandPaiType(BYTE type) {
  if (type == m_byPeiZi) return;
  if (type == MJ_BAI && IsValidMjContentType(m_byPeiZi)) type = m_byPeiZi;
  SPersonPai_13::DelPersonHandPaiType(type);
}

int SPersonPai_XuZhou::SortKey(BYTE id) const {
  // Sorts a 白板 where a tile of the joker type would go, keeping its copy bits. With joker type 5,
  // a 白板 of copy 2 gets key 22.
  if (TypeOf(id) == MJ_BAI && IsValidMjContentType(m_byPeiZi)) return m_byPeiZi * 4 + (id & 3);
  return id;
}

BOOL SPersonPai_XuZhou::AddPersonHandPai(BYTE id) {
  const int n = HandNum();
  if (n >= kHandMax || !IsValidMjID(id)) return 0;
  const BYTE type = TypeOf(id);
  // A joker tile goes to the front and is counted in m_byPeiZiNum instead of the type counts, so
  // the hand opens with a block of m_byPeiZiNum jokers.
  if (type == m_byPeiZi) {
    InsertAt(0, id);
    ++m_byPeiZiNum;
    return 1;
  }
  // Every other tile goes after the joker block, in SortKey order.
  int at = Within(m_byPeiZiNum, n);
  while (at < n && SortKey(m_byHandPai[at]) <= SortKey(id)) ++at;
  InsertAt(at, id);
  AddPersonHandPaiType(type);
  return 1;
}

BOOL SPersonPai_XuZhou::DelPersonHandPai(BYTE id) {
  if (!SPersonPai_13::DelPersonHandPai(id)) return 0;
  // The base removal finds the id anywhere in the hand; this step only adjusts the joker count.
  if (TypeOf(id) == m_byPeiZi && m_byPeiZiNum > 0) --m_byPeiZiNum;
  return 1;
}

BYTE SPersonPai_XuZhou::GetMjIDByType(BYTE type) {
  // Asking for the joker type looks up a 白板, which stands under the joker type in the counts.
  if (type == m_byPeiZi && m_byPeiZi != 0) type = MJ_BAI;
  return SPersonPai_13::GetMjIDByType(type);
}

// Reads the front slot, which holds a joker whenever the count is above 0.
BYTE SPersonPai_XuZhou::GetPeiZiID() const { return m_byPeiZiNum > 0 ? m_byHandPai[0] : 0; }

int SPersonPai_XuZhou::GetPeiZiNum_WithMoPai() const {
  return m_byPeiZiNum + (m_byMoPai != 0 && TypeOf(m_byMoPai) == m_byPeiZi ? 1 : 0);
}

BYTE SPersonPai_XuZhou::Change_Baiban_To_Pei(BYTE id) const {
  // Ids MJ_BAI*4 to MJ_BAI*4+3 become the joker type's id with the same copy, so joker 5 with copy
  // 1 gives 21. With no valid joker the result is the bare copy number 0-3, and other ids pass
  // through unchanged.
  if (id < MJ_BAI * 4 || id > MJ_BAI * 4 + 3) return id;
  const int copy = id - MJ_BAI * 4;
  return static_cast<BYTE>(IsValidMjContentType(m_byPeiZi) ? m_byPeiZi * 4 + copy : copy);
}

BYTE SPersonPai_XuZhou::Change_Pei_To_Baiban(BYTE id) const {
  if (m_byPeiZi == 0 || TypeOf(id) != m_byPeiZi) return id;
  // The reverse: a joker id becomes the 白板 id with the same copy bits.
  return static_cast<BYTE>(MJ_BAI * 4 + (id & 3));
}

BYTE SPersonPai_XuZhou::Change_Baiban_To_Pei_Type(BYTE type) const { return type == MJ_BAI ? m_byPeiZi : type; }

BYTE SPersonPai_XuZhou::Change_Pei_To_Baiban_Type(BYTE type) const {
  return m_byPeiZi != 0 && type == m_byPeiZi ? static_cast<BYTE>(MJ_BAI) : type;
}

void SPersonPai_XuZhou::ClearAllPersonHandPai() {
  SPersonPai_13::ClearAllPersonHandPai();
  // Also clears the joker type, so it must be set again before jokers are filed at the front.
  m_byPeiZi = m_byPeiZiNum = 0;
}

// ---- SPersonPai_WenZhou

SPersonPai_WenZhou::SPersonPai_WenZhou() : m_byPeiZi1(0), m_byPeiZi2(0), m_byPeiZiNum1(0), m_byPeiZiNum2(0), m_byExtra(0) {}

void SPersonPai_WenZhou::Reset() {
  m_byPeiZi1 = m_byPeiZi2 = m_byPeiZiNum1 = m_byPeiZiNum2 = m_byExtra = 0;
  SPersonPai_13_Hua::Reset();
}

BOOL SPersonPai_WenZhou::IsPeiZi(BYTE type) const {
  const BYTE folded = ChangeMjHuaSameType(type);
  return folded == ChangeMjHuaSameType(m_byPeiZi1) || folded == ChangeMjHuaSameType(m_byPeiZi2);
}

BOOL SPersonPai_WenZhou::IsPeiZi1(BYTE type) const { return ChangeMjHuaSameType(type) == ChangeMjHuaSameType(m_byPeiZi1); }

void SPersonPai_WenZhou::AddPersonHandPaiType(BYTE type) {
  if (!IsPeiZi(type)) SPersonPai_13::AddPersonHandPaiType(type);
}

void SPersonPai_WenZhou::DelPersonHandPaiType(BYTE type) {
  if (!IsPeiZi(type)) SPersonPai_13::DelPersonHandPaiType(type);
}

BOOL SPersonPai_WenZhou::AddPersonHandPai(BYTE id) {
  const int n = HandNum();
  // Ids below 4 are rejected along with invalid ones.
  if (n >= kHandMax || !IsValidMjID(id) || id < 4) return 0;
  const BYTE type = TypeOfId(id);
  // The hand holds first-joker tiles at the front, then second-joker tiles, then the rest in
  // ascending order. IsPeiZi1 is tested first, so when both jokers fold to the same kind, every
  // such tile joins the first block.
  if (IsPeiZi1(type)) {
    InsertAt(0, id);
    ++m_byPeiZiNum1;
    return 1;
  }
  if (IsPeiZi(type)) {
    // Inserting at the end of the first block puts the tile at the front of the second; with
    // m_byPeiZiNum1 at 2, it goes into slot 2.
    InsertAt(Within(m_byPeiZiNum1, n), id);
    ++m_byPeiZiNum2;
    return 1;
  }
  int at = Within(m_byPeiZiNum1 + m_byPeiZiNum2, n);
  while (at < n && m_byHandPai[at] <= id) ++at;
  InsertAt(at, id);
  AddPersonHandPaiType(type);
  return 1;
}

BOOL SPersonPai_WenZhou::DelPersonHandPai(BYTE id) {
  if (!SPersonPai_13::DelPersonHandPai(id)) return 0;
  const BYTE type = TypeOfId(id);
  if (IsPeiZi1(type)) {
    // Each joker count is decremented only while above 0.
    if (m_byPeiZiNum1 > 0) --m_byPeiZiNum1;
  } else if (IsPeiZi(type)) {
    if (m_byPeiZiNum2 > 0) --m_byPeiZiNum2;
  }
  return 1;
}

BYTE SPersonPai_WenZhou::GetPeiZiID() const { return GetPeiZiNum() > 0 ? m_byHandPai[0] : 0; }

int SPersonPai_WenZhou::GetPeiZiNum_WithMoPai() const {
  return GetPeiZiNum() + (m_byMoPai != 0 && IsPeiZi(TypeOfId(m_byMoPai)) ? 1 : 0);
}

int SPersonPai_WenZhou::GetPeiZiNum1_WithMoPai() const {
  return m_byPeiZiNum1 + (m_byMoPai != 0 && IsPeiZi1(TypeOfId(m_byMoPai)) ? 1 : 0);
}

int SPersonPai_WenZhou::GetPeiZiNum2_WithMoPai() const {
  const BYTE type = TypeOfId(m_byMoPai);
  // A drawn tile counts toward the second joker only when it is a joker but not of the first kind,
  // which matches how AddPersonHandPai files it.
  return m_byPeiZiNum2 + (m_byMoPai != 0 && IsPeiZi(type) && !IsPeiZi1(type) ? 1 : 0);
}

void SPersonPai_WenZhou::ClearAllPersonHandPai() {
  SPersonPai_13::ClearAllPersonHandPai();
  // m_byExtra is left as it is.
  m_byPeiZi1 = m_byPeiZi2 = m_byPeiZiNum1 = m_byPeiZiNum2 = 0;
}

// Treats a 白板 as a flower alongside the true flower types.
BOOL IsHua_WenZhou(BYTE type) { return type == MJ_BAI || IsMjType_Hua(type); }
