/*
 * Implements the deck, hand, play, candidate and wire-image containers declared in the header.
 * Each deck class fills a shared template in its fixed order on its first wash. Every wash
 * reshuffles that template and copies it in full, after which cards leave from the front (next) or
 * the back (end). The three hand classes share one template whose operations go through the
 * helpers below, which clamp count to the array before reading. Reading a wire image back resets
 * the target first and accepts only an in-range count of valid ids.
 */
#include "base/games/OrvPKData.h"

#include <cstring>

#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvShuffle.h"

// Four ids per type, so the type is id / 4: id 4 gives 1, 55 gives 13, 56 gives 14 and 60 gives
// 15; an id IsValidPKID_1 rejects gives 0.
BYTE GetPKTypeByID_1(BYTE id) { return IsValidPKID_1(id) ? static_cast<BYTE>(id >> 2) : 0; }

namespace {

// The fixed order of one pack into `out` (54 bytes), plus `offset` per id.
void FillOnePack(BYTE* out, BYTE offset) {
  // The 52 ids 4 through 55, then 56 and 60, make exactly 54 bytes, so `out` needs room for
  // PK_1P_CARDS.
  int k = 0;
  for (int id = 4; id <= 55; ++id) out[k++] = static_cast<BYTE>(id + offset);
  out[k++] = static_cast<BYTE>(56 + offset);
  out[k++] = static_cast<BYTE>(60 + offset);
}

// The shuffle templates are process-wide; a server washes decks for many
// tables at once, so every wash takes this lock.
CRITICAL_SECTION& WashLock() {
  static CRITICAL_SECTION lock;
  return lock;
}

// --- hand helpers shared by the three hand classes --------------------------
//
// A hand's count can be set from outside; every helper works on the part of
// the array that exists.

int Held(int count, int capacity) {
  // Clamps to [0, capacity]: a count of -3 reads nothing, and 25 in a 20-card hand reads 20 slots.
  if (count < 0) return 0;
  return count > capacity ? capacity : count;
}

int FindCard(const BYTE* cards, int n, BYTE id) {
  for (int i = 0; i < n; ++i) {
    if (cards[i] == id) return i;
  }
  return -1;
}

template <typename Match>
int FindIf(const BYTE* cards, int n, Match match) {
  for (int i = 0; i < n; ++i) {
    if (match(cards[i])) return i;
  }
  return -1;
}

// Needs 0 <= index < count. It shifts the tail left by one and zeroes the freed last slot, so
// slots past count stay 0.
void RemoveAt(int& count, BYTE* cards, int index) {
  const int n = count;
  for (int i = index; i + 1 < n; ++i) cards[i] = cards[i + 1];
  cards[n - 1] = 0;
  --count;
}

// Inserts before the first held card the new one is stronger than.
template <typename Hand>
int InsertSorted(Hand& hand, int capacity, BYTE id) {
  // A full hand, or one with a negative count, takes nothing and reports 0.
  if (hand.count < 0 || hand.count >= capacity) return 0;
  int at = hand.count;
  // The test is strict >. With compare a - b and cards {30, 20, 10}, inserting 25 stops at i = 1,
  // giving {30, 25, 20, 10}. A second 20 passes the held 20 and lands after it.
  for (int i = 0; i < hand.count; ++i) {
    if (hand.CompareShouPai(id, hand.cards[i]) > 0) {
      at = i;
      break;
    }
  }
  for (int i = hand.count; i > at; --i) hand.cards[i] = hand.cards[i - 1];
  hand.cards[at] = id;
  ++hand.count;
  return 1;
}

template <typename Hand>
int DeleteWhere(Hand& hand, int capacity, int index, BYTE& removed) {
  removed = 0;
  // An index of -1 is the not-found result of FindCard or FindIf. `removed` was already set to 0,
  // so callers see 0 on failure.
  if (index < 0 || hand.count > capacity) return 0;
  removed = hand.cards[index];
  RemoveAt(hand.count, hand.cards, index);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Decks
// ---------------------------------------------------------------------------

BYTE SPK_1P_PaiCheng::s_ayPaiCheng[PK_1P_CARDS];
int SPK_1P_PaiCheng::s_bFirstRand = 1;
BYTE SPK_2P_PaiCheng::s_ayPaiCheng[PK_2P_CARDS];
int SPK_2P_PaiCheng::s_bFirstRand = 1;

SPK_1P_PaiCheng::SPK_1P_PaiCheng() { Reset(); }

void SPK_1P_PaiCheng::Reset() {
  memset(cards, 0, sizeof(cards));
  // next == end means nothing is left, so QiPai and GetPai return 0 until a wash.
  next = end = PK_1P_CARDS;
}

void SPK_1P_PaiCheng::InitPaiCheng() { FillOnePack(cards, 0); }

void SPK_1P_PaiCheng::WashWithTemplate(BYTE* tmpl, int& firstRand, int n) {
  // An n outside 0..54 leaves both the deck and the template untouched.
  if (n < 0 || n > PK_1P_CARDS) return;
  platform::CsGuard guard(WashLock());
  // InitPaiCheng is virtual, so a derived deck writes its own order. The current cards are saved
  // around the call because InitPaiCheng overwrites them.
  if (firstRand) {
    // The class's own fixed order, written by its InitPaiCheng.
    BYTE saved[PK_1P_CARDS];
    memcpy(saved, cards, sizeof(cards));
    InitPaiCheng();
    memcpy(tmpl, cards, static_cast<size_t>(n));
    memcpy(cards, saved, sizeof(cards));
    firstRand = 0;
  }
  // The template is shuffled in place and kept, so each wash starts from the previous wash's
  // order; slots from n onward are zeroed.
  ShuffleBytes(tmpl, n);
  memset(cards, 0, sizeof(cards));
  memcpy(cards, tmpl, static_cast<size_t>(n));
  next = 0;
  end = static_cast<WORD>(n);
}

void SPK_1P_PaiCheng::WashPaiCheng() { WashWithTemplate(s_ayPaiCheng, s_bFirstRand, PK_1P_CARDS); }

BYTE SPK_1P_PaiCheng::GetPai(BYTE index) {
  return (index >= next && index < end && index < PK_1P_CARDS) ? cards[index] : 0;
}

BYTE SPK_1P_PaiCheng::QiPai() {
  // The dealt slot is zeroed and next advances, so GetPai and FindRemaining no longer see it.
  if (next >= end || next >= PK_1P_CARDS) return 0;
  const BYTE id = cards[next];
  cards[next++] = 0;
  return id;
}

BYTE SPK_1P_PaiCheng::QiPai_Xia() {
  // end points one past the last card, so it is decremented before reading.
  if (next >= end || end > PK_1P_CARDS) return 0;
  const BYTE id = cards[--end];
  cards[end] = 0;
  return id;
}

int SPK_1P_PaiCheng::FindRemaining(bool byType, BYTE what) const {
  // Scans only the remaining cards and returns an array index, not an offset from next.
  for (int i = next; i < end && i < PK_1P_CARDS; ++i) {
    if (byType ? GetPKTypeByID_1(cards[i]) == what : cards[i] == what) return i;
  }
  return -1;
}

int SPK_1P_PaiCheng::ChangeNext(BYTE type) {
  const int at = FindRemaining(true, type);
  if (at < 0) return 0;
  // Swapping the match into position next makes it the next QiPai; a match already at next swaps
  // with itself.
  Change(next, static_cast<WORD>(at));
  return 1;
}

int SPK_1P_PaiCheng::ChangeNextByID(BYTE id) {
  const int at = FindRemaining(false, id);
  if (at < 0) return 0;
  Change(next, static_cast<WORD>(at));
  return 1;
}

void SPK_1P_PaiCheng::Change(WORD a, WORD b) {
  // Both indices must lie in [next, min(end, 54)); anything else does nothing.
  const int limit = end < PK_1P_CARDS ? end : PK_1P_CARDS;
  if (a < next || b < next || a >= limit || b >= limit) return;
  const BYTE t = cards[a];
  cards[a] = cards[b];
  cards[b] = t;
}

// After a wash to (0, 54), three QiPai and one QiPai_Xia give 53 - 3 = 50.
WORD SPK_1P_PaiCheng::GetPaiChengNum() { return end > next ? static_cast<WORD>(end - next) : 0; }

SPK_2P_PaiCheng::SPK_2P_PaiCheng() { Reset(); }

void SPK_2P_PaiCheng::Reset() {
  memset(cards, 0, sizeof(cards));
  next = end = PK_2P_CARDS;
}

void SPK_2P_PaiCheng::InitPaiCheng() {
  FillOnePack(cards, 0);
  // The second pack repeats the order with PK_SECOND_PACK added to each id.
  FillOnePack(cards + PK_1P_CARDS, PK_SECOND_PACK);
}

void SPK_2P_PaiCheng::WashPaiCheng() {
  platform::CsGuard guard(WashLock());
  // Same scheme as WashWithTemplate, always 108 cards, with this class's own template and flag.
  if (s_bFirstRand) {
    BYTE saved[PK_2P_CARDS];
    memcpy(saved, cards, sizeof(cards));
    InitPaiCheng();
    memcpy(s_ayPaiCheng, cards, sizeof(cards));
    memcpy(cards, saved, sizeof(cards));
    s_bFirstRand = 0;
  }
  ShuffleBytes(s_ayPaiCheng, PK_2P_CARDS);
  memcpy(cards, s_ayPaiCheng, sizeof(cards));
  next = 0;
  end = PK_2P_CARDS;
}

BYTE SPK_2P_PaiCheng::GetPai(BYTE index) {
  return (index >= next && index < end && index < PK_2P_CARDS) ? cards[index] : 0;
}

BYTE SPK_2P_PaiCheng::QiPai() {
  if (next >= end || next >= PK_2P_CARDS) return 0;
  const BYTE id = cards[next];
  cards[next++] = 0;
  return id;
}

BYTE SPK_2P_PaiCheng::QiPai_Xia() {
  if (next >= end || end > PK_2P_CARDS) return 0;
  const BYTE id = cards[--end];
  cards[end] = 0;
  return id;
}

int SPK_2P_PaiCheng::ChangeNext(BYTE type) {
  // Matches on GetPKTypeByID_2, and this deck has no by-id variant.
  for (int i = next; i < end && i < PK_2P_CARDS; ++i) {
    if (GetPKTypeByID_2(cards[i]) == type) {
      Change(next, static_cast<WORD>(i));
      return 1;
    }
  }
  return 0;
}

void SPK_2P_PaiCheng::Change(WORD a, WORD b) {
  const int limit = end < PK_2P_CARDS ? end : PK_2P_CARDS;
  if (a < next || b < next || a >= limit || b >= limit) return;
  const BYTE t = cards[a];
  cards[a] = cards[b];
  cards[b] = t;
}

WORD SPK_2P_PaiCheng::GetPaiChengNum() { return end > next ? static_cast<WORD>(end - next) : 0; }

// ---------------------------------------------------------------------------
// Hands
// ---------------------------------------------------------------------------

template <typename Traits>
void SPK_ShouPaiOf<Traits>::Reset() {
  count = 0;
  memset(cards, 0, sizeof(cards));
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::IsHaveShouPai(BYTE id) {
  return FindCard(cards, Held(count, Traits::kCapacity), id) >= 0 ? 1 : 0;
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::IsHaveShouPaiByType(BYTE type) {
  return FindIf(cards, Held(count, Traits::kCapacity), [type](BYTE c) { return Traits::TypeOf(c) == type; }) >= 0
             ? 1
             : 0;
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::AddShouPai(BYTE id) {
  if (!Traits::Accepts(id)) return 0;
  // InsertSorted calls CompareShouPai virtually, so a derived game hand's order decides the
  // position.
  return InsertSorted(*this, Traits::kCapacity, id);
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::DelShouPai(BYTE id) {
  BYTE removed;
  // A missing id yields index -1, which DeleteWhere refuses with 0.
  return DeleteAt(FindCard(cards, Held(count, Traits::kCapacity), id), removed);
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::DelShouPaiByType(BYTE type, BYTE& removed) {
  return DeleteAt(FindIf(cards, Held(count, Traits::kCapacity), [type](BYTE c) { return Traits::TypeOf(c) == type; }),
                  removed);
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::CompareShouPai(BYTE a, BYTE b) {
  return Traits::Compare(a, b);
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::FindNoCase(BYTE id) const {
  // Matching modulo 80 lets a card and its second-pack copy match: searching 85 finds a held 5.
  return FindIf(cards, Held(count, Traits::kCapacity), [id](BYTE c) { return c % 80 == id % 80; });
}

template <typename Traits>
int SPK_ShouPaiOf<Traits>::DeleteAt(int index, BYTE& removed) {
  return DeleteWhere(*this, Traits::kCapacity, index, removed);
}

template struct SPK_ShouPaiOf<SPK_Hand_1P>;
template struct SPK_ShouPaiOf<SPK_Hand_4R1P>;
template struct SPK_ShouPaiOf<SPK_Hand_2P>;

int SPK_4R1P_ShouPai::IsHaveShouPaiNoCase(BYTE) { return 0; }

int SPK_4R1P_ShouPai::DelShouPaiNoCase(BYTE id, BYTE& removed) { return DeleteAt(FindNoCase(id), removed); }

int SPK_4R2P_ShouPai::IsHaveShouPaiNoCase(BYTE id) { return FindNoCase(id) >= 0 ? 1 : 0; }

int SPK_4R2P_ShouPai::DelShouPaiNoCase(BYTE id, BYTE& removed) { return DeleteAt(FindNoCase(id), removed); }

// ---------------------------------------------------------------------------
// Plays
// ---------------------------------------------------------------------------

SPK_3R1P_ChuPai::SPK_3R1P_ChuPai() { Reset(); }

void SPK_3R1P_ChuPai::Reset() {
  count = 0;
  memset(cards, 0, sizeof(cards));
  type = value = 0;
}

SPK_4R2P_ChuPai::SPK_4R2P_ChuPai() { Reset(); }

void SPK_4R2P_ChuPai::Reset() {
  count = 0;
  memset(cards, 0, sizeof(cards));
  type = value = xiang = extra = 0;
}

int SPK_4R2P_ChuPai::DelChuPaiByType(BYTE t, BYTE& removed) {
  removed = 0;
  // A count past the array is refused outright rather than clamped.
  if (count > PK_2P_HAND) return 0;
  const int at = FindIf(cards, Held(count, PK_2P_HAND), [t](BYTE c) { return GetPKTypeByID_2(c) == t; });
  if (at < 0) return 0;
  removed = cards[at];
  RemoveAt(count, cards, at);
  return 1;
}

int SPK_4R2P_ChuPai::AddPai(BYTE id) {
  // Appends in arrival order; sorting and classifying are left to the game's rules.
  if (count < 0 || count >= PK_2P_HAND) return 0;
  cards[count++] = id;
  return 1;
}

// ---------------------------------------------------------------------------
// Candidates
// ---------------------------------------------------------------------------

bool SPokerData::operator>(const SPokerData& other) const { return ComparePai_2Kou(id, other.id) > 0; }
bool SPokerData::operator<(const SPokerData& other) const { return ComparePai_2Kou(id, other.id) < 0; }

void SPKChuData::Clear() {
  cards.clear();
  type = value = xiang = extra = 0;
}

int SPKChuData::AddAPk(BYTE id) {
  // 0 is the free-slot value, so it is never stored as a card.
  if (id == 0) return 0;
  cards.emplace_back(id);
  return 1;
}

int SPKChuData::IsValid() const { return type != 0 && !cards.empty() ? 1 : 0; }

// ---------------------------------------------------------------------------
// Wire images
// ---------------------------------------------------------------------------

namespace {

template <typename Image, typename Source>
void CopyCardsOut(Image& image, const Source& source, int capacity) {
  // The image gets the clamped count, and its unused slots are zeroed so no stale bytes are sent.
  const int n = Held(source.count, capacity);
  image.count = n;
  memset(image.cards, 0, sizeof(image.cards));
  memcpy(image.cards, source.cards, static_cast<size_t>(n));
}

// Whether an image's count fits and every id it holds is a card.
template <typename Image>
bool ImageValid(const Image& image, int capacity, BOOL (*valid)(BYTE)) {
  // The count is checked before the loop so the loop never reads past cards. The validator is
  // passed in so one- and two-pack images share this code.
  if (image.count < 0 || image.count > capacity) return false;
  for (int i = 0; i < image.count; ++i) {
    if (!valid(image.cards[i])) return false;
  }
  return true;
}

}  // namespace

void SMsgSToC_PK_3R1P_ShouPai::Clear() { memset(this, 0, sizeof(*this)); }

void SMsgSToC_PK_3R1P_ShouPai::SetShouPai(const SPK_3R1P_ShouPai& hand) { CopyCardsOut(*this, hand, PK_1P_HAND); }

int SMsgSToC_PK_3R1P_ShouPai::GetShouPai(SPK_3R1P_ShouPai& hand) const {
  // Resetting first means a refused image leaves the hand empty rather than half filled; accepted
  // cards keep image order.
  hand.Reset();
  if (!ImageValid(*this, PK_1P_HAND, IsValidPKID_1)) return 0;
  hand.count = count;
  memcpy(hand.cards, cards, static_cast<size_t>(count));
  return 1;
}

void SMsgSToC_PK_4R2P_ShouPai::Clear() { memset(this, 0, sizeof(*this)); }

void SMsgSToC_PK_4R2P_ShouPai::SetShouPai(const SPK_4R2P_ShouPai& hand) { CopyCardsOut(*this, hand, PK_2P_HAND); }

int SMsgSToC_PK_4R2P_ShouPai::GetShouPai(SPK_4R2P_ShouPai& hand) const {
  hand.Reset();
  if (!ImageValid(*this, PK_2P_HAND, IsValidPKID_2)) return 0;
  hand.count = count;
  memcpy(hand.cards, cards, static_cast<size_t>(count));
  return 1;
}

void SMsgPK_3R1P_ChuPai::Clear() { memset(this, 0, sizeof(*this)); }

void SMsgPK_3R1P_ChuPai::SetChuPai(const SPK_3R1P_ChuPai& play) {
  dwPtrSlot = 0;
  CopyCardsOut(*this, play, PK_1P_HAND);
  type = play.type;
  value = play.value;
}

int SMsgPK_3R1P_ChuPai::GetChuPai(SPK_3R1P_ChuPai& play) const {
  // Reset first for the same reason; type and value are copied without checking.
  play.Reset();
  if (!ImageValid(*this, PK_1P_HAND, IsValidPKID_1)) return 0;
  play.count = count;
  memcpy(play.cards, cards, static_cast<size_t>(count));
  play.type = type;
  play.value = value;
  return 1;
}

void SMsgPK_4R2P_ChuPai::Clear() { memset(this, 0, sizeof(*this)); }

void SMsgPK_4R2P_ChuPai::SetChuPai(const SPK_4R2P_ChuPai& play) {
  dwPtrSlot = 0;
  CopyCardsOut(*this, play, PK_2P_HAND);
  type = play.type;
  value = play.value;
  xiang = play.xiang;
  extra = play.extra;
}

int SMsgPK_4R2P_ChuPai::GetChuPai(SPK_4R2P_ChuPai& play) const {
  play.Reset();
  if (!ImageValid(*this, PK_2P_HAND, IsValidPKID_2)) return 0;
  play.count = count;
  memcpy(play.cards, cards, static_cast<size_t>(count));
  play.type = type;
  play.value = value;
  play.xiang = xiang;
  play.extra = extra;
  return 1;
}
