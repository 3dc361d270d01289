/*
 * Implements both mahjong walls through shared templates, so the 136-slot and 144-slot walls run
 * the same code and differ only in kTiles. A hand resets the wall and fills m_byPai from a
 * shuffled order that each wall size keeps for the whole process. GetMoPai then draws forward from
 * m_nZhuaPos, and GetBuPai takes replacement tiles counting back from m_nEndPos; each clears the
 * slot it takes to 0. Every position passes through Slot before it indexes m_byPai, which keeps
 * each access inside the array. The variant walls add a draw-game rule counted in stacks and a
 * joker type read from an indicator tile.
 */
#include "base/games/PaiCheng.h"

#include <cstring>
#include <utility>

#include "base/games/OrvGameType.h"
#include "base/games/OrvShuffle.h"

namespace {

// The two walls differ only in size; these work on either.

// The slot a position names (positions from a server may be anything).
template <class W>
int Slot(int pos) {
  // Wraps any position, negative ones included, into [0, kTiles). For 136 slots, -1 % 136 is -1;
  // adding 136 gives 135. A position of 140 gives 4.
  const int n = W::kTiles;
  return ((pos % n) + n) % n;
}

template <class W>
void ResetWall(W& w) {
  memset(w.m_byPai, 0, sizeof(w.m_byPai));
  memset(w.m_byPaiBit, 0, sizeof(w.m_byPaiBit));
  // The state bytes take kPaiChengStateDefault rather than zeros.
  memcpy(w.m_byState, kPaiChengStateDefault, sizeof(w.m_byState));
  w.m_byHuPos = MJ_NO_SEAT;
}

// Ids 4-151 (types 1-37, four copies each); then the flowers when they fit.
template <class W>
void LayTiles(W& w) {
  // Walks ids upward from 4 and keeps each valid id whose type (id >> 2) is at most MJ_FA or is a
  // flower. It stops as soon as n reaches kTiles, so the smaller wall stops earlier.
  int n = 0;
  for (int id = 4; id < 256 && n < W::kTiles; ++id) {
    const bool flower = IsMjType_Hua(static_cast<BYTE>(id >> 2));
    if (IsValidMjID(static_cast<WORD>(id)) && (id >> 2 <= MJ_FA || flower)) w.m_byPai[n++] = static_cast<BYTE>(id);
  }
}

template <class W>
void MoveNext(W& w) {
  // Normalizes the position before stepping, so a stored out-of-range value still lands on a valid
  // slot; 135 steps to 0 on the 136 wall.
  w.m_nZhuaPos = static_cast<short>((Slot<W>(w.m_nZhuaPos) + 1) % W::kTiles);
}

template <class W>
BYTE MoPai(W& w) {
  // Scans at most one lap, so an empty wall ends with 0 instead of looping. The position moves
  // through the virtual CurZhuaPosMoveNext before the check, so empty slots are skipped and the
  // position ends just past the slot taken.
  for (int k = 0; k < W::kTiles; ++k) {
    const int slot = Slot<W>(w.m_nZhuaPos);
    const BYTE id = w.m_byPai[slot];
    w.CurZhuaPosMoveNext();
    if (id != 0) {
      w.m_byPai[slot] = 0;
      return id;
    }
  }
  return 0;
}

template <class W>
BYTE BuPai(W& w, int n, short& slot) {
  // An n below 1 can never match, so it returns 0 at once and leaves slot untouched.
  if (n < 1) return 0;
  int s = Slot<W>(w.m_nEndPos);
  for (int k = 0, found = 0; k < W::kTiles; ++k) {
    // Steps back before reading, so the end slot itself is never taken. With end 10 and n 2, if
    // slot 9 is empty and slots 8 and 7 hold tiles, slot 7 is taken. slot is written only on
    // success.
    s = (s + W::kTiles - 1) % W::kTiles;
    if (w.m_byPai[s] != 0 && ++found == n) {
      const BYTE id = w.m_byPai[s];
      w.m_byPai[s] = 0;
      slot = static_cast<short>(s);
      return id;
    }
  }
  return 0;
}

template <class W>
void FlushBits(W& w) {
  memset(w.m_byPaiBit, 0, sizeof(w.m_byPaiBit));
  // Slot i maps to bit i & 7 of byte i >> 3; 136 and 144 slots fill exactly 17 and 18 bytes.
  for (int i = 0; i < W::kTiles; ++i) {
    if (w.m_byPai[i] != 0) w.m_byPaiBit[i >> 3] = static_cast<BYTE>(w.m_byPaiBit[i >> 3] | (1 << (i & 7)));
  }
}

template <class W>
BOOL NextOfType(W& w, BYTE type) {
  const int draw = Slot<W>(w.m_nZhuaPos);
  // The live wall never holds more than the whole wall.
  int last = w.End();
  // End adds a whole lap when the two positions are equal; the cap holds the scan to one lap when
  // stored positions lie outside the wall.
  if (last - w.Begin() > W::kTiles) last = w.Begin() + W::kTiles;
  // Scans from the slot after the draw slot up to the one before the end. On the 136 wall, Begin
  // 130 and end 5 give End 141, so slots 131-135 then 0-4 are scanned. The match is swapped with
  // whatever the draw slot holds, so the next GetMoPai takes it.
  for (int pos = w.Begin() + 1; pos < last; ++pos) {
    const int slot = Slot<W>(pos);
    const BYTE id = w.m_byPai[slot];
    const BYTE held = IsValidMjID(id) ? static_cast<BYTE>(id >> 2) : 0;
    if (held == type) {
      std::swap(w.m_byPai[slot], w.m_byPai[draw]);
      return 1;
    }
  }
  return 0;
}

// Fewer than 6 full stacks, counted back stack by stack from the end.
BOOL FewerThanSixStacks(const SPaiCheng_17& w) {
  constexpr int kStacks = SPaiCheng_17::kTiles / 2;
  // Starts at the stack that holds the end slot (end 10 gives stack 5, slots 10 and 11) and moves
  // back one stack at a time, wrapping, over all 68 stacks. It returns 0 as soon as it has seen
  // six stacks holding both tiles.
  int stack = Slot<SPaiCheng_17>(w.m_nEndPos) / 2;
  int full = 0;
  for (int k = 0; k < kStacks; ++k) {
    if (w.m_byPai[2 * stack] != 0 && w.m_byPai[2 * stack + 1] != 0 && ++full == 6) return 0;
    stack = (stack + kStacks - 1) % kStacks;
  }
  return 1;
}

// One order per wall size that every shuffle continues from; a server
// shuffles for many tables at once, so each is used under its lock.
template <class W>
struct ShuffleTemplate {
  CRITICAL_SECTION lock;
  // True until the first Shuffle lays the order in id order.
  bool fresh = true;
  // The running order that each shuffle continues from.
  BYTE tiles[W::kTiles];

  void Shuffle(W* wall) {
    if (wall == nullptr) return;
    // The guard keeps the read, shuffle and copy together while other tables shuffle the same
    // order.
    platform::CsGuard guard(lock);
    if (fresh) {
      W laid;
      // The qualified call lays tiles with the wall's own InitPaiCheng rather than any override.
      laid.W::InitPaiCheng();
      memcpy(tiles, laid.m_byPai, sizeof(tiles));
      fresh = false;
    }
    // Reshuffling the kept order, not a freshly laid one, makes each deal depend on every earlier
    // shuffle of this wall size. Only m_byPai is written.
    ShuffleBytes(tiles, W::kTiles);
    memcpy(wall->m_byPai, tiles, sizeof(tiles));
  }
};

template <class W>
ShuffleTemplate<W>& TemplateOf() {
  // A function-local static gives one template per wall type, built on first use.
  static ShuffleTemplate<W> order;
  return order;
}

}  // namespace

// ---- SPaiCheng_17

SPaiCheng_17::SPaiCheng_17() : m_nEndPos(0), m_nZhuaPos(0) { ResetWall(*this); }

void SPaiCheng_17::Reset() {
  ResetWall(*this);
  // Both positions go to 0, so draw and end coincide and End reports a full lap.
  m_nEndPos = m_nZhuaPos = 0;
}

BOOL SPaiCheng_17::IsHuangPai() { return 0; }
void SPaiCheng_17::InitPaiCheng() { LayTiles(*this); }
void SPaiCheng_17::WashPaiCheng() { RandPaiCheng_136(this); }
void SPaiCheng_17::CurZhuaPosMoveNext() { MoveNext(*this); }
BYTE SPaiCheng_17::GetMoPai() { return MoPai(*this); }
BYTE SPaiCheng_17::GetBuPai(int n, short& slot) { return BuPai(*this, n, slot); }
void SPaiCheng_17::FlushPaiChengToBit() { FlushBits(*this); }
// WORD indexes are unsigned, so the modulo alone keeps both swaps inside the wall.
void SPaiCheng_17::ChangeMaJiang(WORD a, WORD b) { std::swap(m_byPai[a % kTiles], m_byPai[b % kTiles]); }
BOOL SPaiCheng_17::ChangeNext(BYTE type) { return NextOfType(*this, type); }

// ---- SPaiCheng_18

SPaiCheng_18::SPaiCheng_18() : m_nEndPos(0), m_nZhuaPos(0) { ResetWall(*this); }

void SPaiCheng_18::Reset() {
  ResetWall(*this);
  m_nEndPos = m_nZhuaPos = 0;
}

BOOL SPaiCheng_18::IsHuangPai() { return 0; }

int SPaiCheng_18::GetPaiDunNum() {
  int n = 0;
  // Stack k is slots 2k and 2k+1; a stack counts here only when both slots hold a tile.
  for (int k = 0; k < kTiles / 2; ++k) n += m_byPai[2 * k] != 0 && m_byPai[2 * k + 1] != 0;
  return n;
}

int SPaiCheng_18::GetPaiDunNum_WithDan() {
  int n = 0;
  // Here a stack counts when either of its slots still holds a tile.
  for (int k = 0; k < kTiles / 2; ++k) n += m_byPai[2 * k] != 0 || m_byPai[2 * k + 1] != 0;
  return n;
}

void SPaiCheng_18::InitPaiCheng() { LayTiles(*this); }
void SPaiCheng_18::WashPaiCheng() { RandPaiCheng_144(this); }
void SPaiCheng_18::CurZhuaPosMoveNext() { MoveNext(*this); }
BYTE SPaiCheng_18::GetMoPai() { return MoPai(*this); }
BYTE SPaiCheng_18::GetBuPai(int n, short& slot) { return BuPai(*this, n, slot); }
void SPaiCheng_18::FlushPaiChengToBit() { FlushBits(*this); }
void SPaiCheng_18::ChangeMaJiang(WORD a, WORD b) { std::swap(m_byPai[a % kTiles], m_byPai[b % kTiles]); }
BOOL SPaiCheng_18::ChangeNext(BYTE type) { return NextOfType(*this, type); }

// ---- Shuffles

void RandPaiCheng_136(SPaiCheng_17* wall) { TemplateOf<SPaiCheng_17>().Shuffle(wall); }
void RandPaiCheng_144(SPaiCheng_18* wall) { TemplateOf<SPaiCheng_18>().Shuffle(wall); }

// ---- Variant walls

void SPaiCheng_DaZhong::Reset() { SPaiCheng_17::Reset(); }
BOOL SPaiCheng_DaZhong::IsHuangPai() { return FewerThanSixStacks(*this); }

SPaiCheng_XuZhou::SPaiCheng_XuZhou() : m_byPeiZiPos(0), m_byPeiZi(0), m_byExtra{1, 1} {}

void SPaiCheng_XuZhou::Reset() {
  m_byPeiZiPos = 0;
  m_byPeiZi = 0;
  m_byExtra[0] = m_byExtra[1] = 1;
  // The variant's own fields are reset first, then the base wall.
  SPaiCheng_17::Reset();
}

BOOL SPaiCheng_XuZhou::IsHuangPai() { return FewerThanSixStacks(*this); }

BYTE SPaiCheng_XuZhou::CalcPeiZi(int n) {
  // Counts back 2n slots, that is n stacks, from the end position: end 10 with n 3 gives slot 4. n
  // is reduced modulo kTiles and Slot wraps negatives, so end 10 with n 70 gives -130, which is
  // slot 6. An empty slot returns 0 and keeps the previous indicator and joker.
  const int slot = Slot<SPaiCheng_17>(m_nEndPos - 2 * (n % kTiles));
  const BYTE id = m_byPai[slot];
  if (id == 0) return 0;
  m_byPeiZiPos = static_cast<BYTE>(slot);
  // An invalid id yields type 0, which maps to joker 0.
  m_byPeiZi = GetPeiZiBySelectPai_XuZhou(IsValidMjID(id) ? static_cast<BYTE>(id >> 2) : 0);
  return m_byPeiZi;
}

SPaiCheng_WenZhou::SPaiCheng_WenZhou() : m_byPeiZi1(0), m_byPeiZi2(0), m_byExtra{0, 0} {}

void SPaiCheng_WenZhou::Reset() {
  m_byPeiZi1 = m_byPeiZi2 = 0;
  m_byExtra[0] = m_byExtra[1] = 0;
  SPaiCheng_18::Reset();
}

// Both jokers are folded first, so flowers of one kind count as a single joker type.
BOOL SPaiCheng_WenZhou::IsOnePei() const { return ChangeMjHuaSameType(m_byPeiZi1) == ChangeMjHuaSameType(m_byPeiZi2); }

BOOL SPaiCheng_WenZhou::IsPeiZi(BYTE type) const {
  const BYTE folded = ChangeMjHuaSameType(type);
  return folded == ChangeMjHuaSameType(m_byPeiZi1) || folded == ChangeMjHuaSameType(m_byPeiZi2);
}

BYTE GetBeginPaiPerson_XuZhou(BYTE dealer, int dice) {
  // Dice 1, 5 and 9 keep the dealer, and dice of 0 or less give k ≤ 0, which also keeps the
  // dealer. Dice 7 with dealer 0 gives k 2, stepping 0 → 3 → 2.
  const int k = (dice - 1) % 4;  // keeps the sign of dice - 1
  BYTE seat = dealer;
  // Each step moves one seat back, wrapping; a seat above 3 becomes 4 on the first step.
  for (int step = 0; step < k; ++step) seat = seat > 3 ? 4 : static_cast<BYTE>((seat + 3) % 4);
  return seat;
}

BYTE GetBeginPaiPerson_DaZhong(BYTE dealer, int dice) { return GetBeginPaiPerson_XuZhou(dealer, dice); }
BYTE GetBeginPaiPerson_WenZhou(BYTE dealer, int dice) { return GetBeginPaiPerson_XuZhou(dealer, dice); }

BYTE GetPeiZiBySelectPai_XuZhou(BYTE type) {
  // Types 1-29 that are not multiples of 10 are treated as suit values. A 9 wraps to its suit's 1
  // (19 → 11), and any other value steps up by one (5 → 6).
  if (type >= 1 && type <= 29 && type % 10 != 0) return type % 10 == 9 ? static_cast<BYTE>(type - 8) : static_cast<BYTE>(type + 1);
  switch (type) {
    case MJ_FENG_DONG: return MJ_FENG_NAN;
    case MJ_FENG_NAN: return MJ_FENG_XI;
    case MJ_FENG_XI: return MJ_FENG_BEI;
    case MJ_FENG_BEI: return MJ_FENG_DONG;
    case MJ_ZHONG: return MJ_FA;
    case MJ_FA: return MJ_BAI;
    case MJ_BAI: return MJ_ZHONG;
    default: return 0;
  }
}
