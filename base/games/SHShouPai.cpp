/*
 * Ranks and compares five-card stud hands of the 28-card pack. Each card id becomes a rank
 * position from 1 to 7 and a suit strength, and every comparison reads these two values. Hands
 * keep their cards in dealing order. GetShouPaiType_SH counts the positions, tests for a straight
 * or flush when five cards are counted, and otherwise looks for groups of equal rank; it stores
 * the rank and the value cards in the hand. The hand-level ComparePai_SH works on copies: it drops
 * hole cards, sorts, ranks, and breaks ties by value cards or card by card. The message records
 * are cleared byte by byte, and a few fields are then given their defaults.
 */
#include "base/games/SHShouPai.h"

#include <cstring>

namespace {

constexpr BYTE kNoSuit = 0xFF;
constexpr int kPositions = 8;  // rank positions 0 (no 梭哈 card), 8 = 1 ... A = 7
constexpr int kAcePosition = 7;

int RankPosition(BYTE type) {
  if (type >= PK_8 && type <= PK_K) return type - PK_8 + 1;
  return type == PK_A ? kAcePosition : 0;
}

// Inverse of RankPosition for positions 1 to 7, the only ones callers pass; position 0 yields no
// card type.
BYTE TypeAtPosition(int position) {
  return position == kAcePosition ? static_cast<BYTE>(PK_A) : static_cast<BYTE>(PK_8 + position - 1);
}

// Spades 4, hearts 3, clubs 2, diamonds 1, no suit 0.
int SuitStrength(BYTE suit) {
  switch (suit) {
    case PK_SUIT_HEITAO: return 4;
    case PK_SUIT_HONGTAO: return 3;
    case PK_SUIT_MEIHUA: return 2;
    case PK_SUIT_FANGPIAN: return 1;
    default: return 0;
  }
}

int PositionOf(BYTE id) { return RankPosition(GetPKTypeByID_1(id)); }

// Clamps a hand's count to 0..PK_1P_HAND, so loops over cards stay inside the array even when the
// count is corrupt.
int HeldCards(int count) {
  if (count < 0) return 0;
  return count > PK_1P_HAND ? PK_1P_HAND : count;
}

void SetResult(SSHShouPai& hand, BYTE type, BYTE value, BYTE value2 = 0) {
  hand.byType = type;
  hand.byValue = value;
  hand.byValue2 = value2;
}

// The first slot whose ranks differ decides; a's count says how many.
int CompareSlotsByRank(const SSHShouPai& a, const SSHShouPai& b) {
  // Callers give both hands the same count, so the slots line up.
  const int n = HeldCards(a.count);
  for (int i = 0; i < n; ++i) {
    const int d = ComparePai_SH_NoHua(a.cards[i], b.cards[i]);
    if (d != 0) return d;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cards and deck

int IsValidPKID_SH(BYTE id) { return (id >= 4 && id <= 7) || (id >= 32 && id <= 55) ? 1 : 0; }

int IsValidPKType_SH(BYTE type) { return type == PK_A || (type >= PK_8 && type <= PK_K) ? 1 : 0; }

// An id splits into type and suit by its bits: id 33 gives type 8 and suit 1.
int GetPKTypeAndHua_SH(BYTE id, BYTE& type, BYTE& suit) {
  if (!IsValidPKID_1(id)) {
    type = 0;
    suit = kNoSuit;
    return 0;
  }
  type = static_cast<BYTE>(id >> 2);
  suit = static_cast<BYTE>(id & 3);
  return 1;
}

// An empty slot (0) loses to any card, which lets the maximum searches start from 0. When both ids
// are 0 the result is -1.
int ComparePai_SH(BYTE a, BYTE b) {
  if (a == 0) return -1;
  if (b == 0) return 1;
  BYTE typeA, suitA, typeB, suitB;
  GetPKTypeAndHua_SH(a, typeA, suitA);
  GetPKTypeAndHua_SH(b, typeB, suitB);
  const int posA = RankPosition(typeA), posB = RankPosition(typeB);
  // Rank position decides first, so an ace beats a king whatever the suits. Equal ids give 0.
  if (posA != posB) return posA > posB ? 1 : -1;
  return SuitStrength(suitA) - SuitStrength(suitB);
}

int ComparePai_SH_NoHua(BYTE a, BYTE b) { return PositionOf(a) - PositionOf(b); }

BYTE SSHPaiCheng::s_ayPaiCheng_SH[SH_PACK_CARDS];
int SSHPaiCheng::s_bFirstRand_SH = 1;

void SSHPaiCheng::InitPaiCheng() {
  memset(cards, 0, sizeof(cards));
  int k = 0;
  // The four aces and then 24 cards from eight to king: 28 ids, exactly SH_PACK_CARDS.
  for (int id = 4; id <= 7; ++id) cards[k++] = static_cast<BYTE>(id);
  for (int id = 32; id <= 55; ++id) cards[k++] = static_cast<BYTE>(id);
}

void SSHPaiCheng::WashPaiCheng() { WashWithTemplate(s_ayPaiCheng_SH, s_bFirstRand_SH, SH_PACK_CARDS); }

// ---------------------------------------------------------------------------
// Hand

int SSHShouPai::AddShouPai(BYTE id) {
  if (count < 0 || count >= PK_1P_HAND || !IsValidPKID_2(id)) return 0;
  cards[count++] = id;
  return 1;
}

int SSHShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_SH(a, b); }

int SSHShouPai::DelShouPaiByIndex(BYTE index) {
  // index is unsigned, and a negative count also fails index >= count. The later cards shift down
  // one slot and the freed last slot is zeroed.
  if (count > PK_1P_HAND || index >= count) return 0;
  for (int i = index; i + 1 < count; ++i) cards[i] = cards[i + 1];
  cards[--count] = 0;
  return 1;
}

BYTE SSHShouPai::GetShouPaiIDByIndex(BYTE index) { return index < HeldCards(count) ? cards[index] : 0; }

BYTE SSHShouPai::GetMaxShouPaiID(BYTE excludedType) {
  BYTE best = 0;
  for (int i = 0; i < HeldCards(count); ++i) {
    if (GetPKTypeByID_1(cards[i]) == excludedType) continue;
    if (ComparePai_SH(cards[i], best) > 0) best = cards[i];
  }
  return best;
}

BYTE SSHShouPai::GetMaxShouPaiID_TheType(BYTE type) {
  BYTE best = 0;
  for (int i = 0; i < HeldCards(count); ++i) {
    if (GetPKTypeByID_1(cards[i]) != type) continue;
    if (ComparePai_SH(cards[i], best) > 0) best = cards[i];
  }
  return best;
}

void SSHShouPai::SortShouPai() {
  // Insertion sort, strongest card first. It moves a card only past strictly weaker ones, so equal
  // cards keep their order.
  if (count < 0 || count > SH_HAND_CARDS) return;
  for (int i = 1; i < count; ++i) {
    const BYTE id = cards[i];
    int j = i;
    for (; j > 0 && ComparePai_SH(id, cards[j - 1]) > 0; --j) cards[j] = cards[j - 1];
    cards[j] = id;
  }
}

// ---------------------------------------------------------------------------
// Ranking and comparison

BYTE GetShouPaiType_SH(SSHShouPai& hand, int withHole) {
  // Cleared first, so every early return leaves SH_TYPE_NONE in the hand.
  SetResult(hand, SH_TYPE_NONE, 0);
  const int n = hand.count;
  if (n < 1 || n > SH_HAND_CARDS) return SH_TYPE_NONE;

  const int first = withHole ? 0 : 1;
  int num[kPositions] = {};
  bool oneSuit = true;
  BYTE firstSuit = kNoSuit;
  for (int i = first; i < n; ++i) {
    BYTE type, suit;
    // One card outside the 梭哈 pack makes the whole hand unranked.
    if (!IsValidPKID_SH(hand.cards[i]) || !GetPKTypeAndHua_SH(hand.cards[i], type, suit)) return SH_TYPE_NONE;
    if (i == first) {
      firstSuit = suit;
    } else if (suit != firstSuit) {
      oneSuit = false;
    }
    ++num[RankPosition(type)];
  }

  // Straights and flushes need five counted cards; four or fewer can only form groups.
  if (n - first == SH_HAND_CARDS) {
    const int lowFour = num[1] == 1 && num[2] == 1 && num[3] == 1 && num[4] == 1;
    BYTE straightValue = 0;
    // A-8-9-10-J: positions 1 to 4 plus the ace. Its value card skips the ace, so the jack stands
    // for the straight.
    if (lowFour && num[kAcePosition] == 1) {
      straightValue = hand.GetMaxShouPaiID(PK_A);  // the ace stands low
    } else {
      // Tries low positions 1, 2 and 3, the runs 8-Q, 9-K and 10-A, and stops at the first run
      // found.
      for (int low = 1; low + 4 <= kAcePosition && straightValue == 0; ++low) {
        bool run = true;
        for (int p = low; p < low + 5; ++p) run = run && num[p] == 1;
        if (run) straightValue = hand.GetMaxShouPaiID(0);
      }
    }
    if (straightValue != 0) {
      SetResult(hand, oneSuit ? SH_TYPE_TONGHUASHUN : SH_TYPE_SHUNZI, straightValue);
      return hand.byType;
    }
    if (oneSuit) {
      SetResult(hand, SH_TYPE_TONGHUA, hand.GetMaxShouPaiID(0));
      return hand.byType;
    }
  }

  int three = 0, pair = 0;
  for (int p = 1; p < kPositions; ++p) {
    const BYTE type = TypeAtPosition(p);
    if (num[p] == 4) {
      // type * 4 is an id of that type with suit bits 0. Ties use it only through the
      // rank-position comparison, so its suit never matters.
      SetResult(hand, SH_TYPE_TIEZHI, static_cast<BYTE>(type * 4));
      return hand.byType;
    }
    if (num[p] == 3) three = p;
    if (num[p] == 2) {
      // Positions rise, so the second pair found is the higher one. It goes in byValue and the
      // lower pair in byValue2.
      if (pair != 0) {
        SetResult(hand, SH_TYPE_LIANGDUI, hand.GetMaxShouPaiID_TheType(type),
                  hand.GetMaxShouPaiID_TheType(TypeAtPosition(pair)));
        return hand.byType;
      }
      pair = p;
    }
  }
  // With five cards a three and a second pair cannot both appear alongside two pairs, so three
  // plus one pair is a full house.
  if (three != 0) {
    SetResult(hand, pair != 0 ? SH_TYPE_HULU : SH_TYPE_SANTIAO, static_cast<BYTE>(TypeAtPosition(three) * 4));
  } else if (pair != 0) {
    SetResult(hand, SH_TYPE_DUIZI, hand.GetMaxShouPaiID_TheType(TypeAtPosition(pair)));
  } else {
    SetResult(hand, SH_TYPE_GAOPAI, hand.GetMaxShouPaiID(0));
  }
  return hand.byType;
}

int ComparePai_SH(SSHShouPai a, SSHShouPai b, int withHole, int onlyBHides) {
  // Hands come by value: removing and sorting change only these copies, never the caller's hands.
  if (a.count < 2 || b.count < 2 || a.count != b.count || a.count > PK_1P_HAND) return 0;
  if (onlyBHides) {
    b.DelShouPaiByIndex(0);
  } else if (!withHole) {
    a.DelShouPaiByIndex(0);
    b.DelShouPaiByIndex(0);
  }
  a.SortShouPai();
  b.SortShouPai();
  // Hole cards are already removed, so both copies are ranked with every remaining card.
  const int rank = GetShouPaiType_SH(a, 1);
  const int rankB = GetShouPaiType_SH(b, 1);
  if (rank != rankB) return rank > rankB ? 1 : -1;
  // Appended after sorting, the pack's lowest card ends up last, where it sorts anyway. b's count
  // then matches a's for the slot comparison.
  if (onlyBHides) b.AddShouPai(SH_LOWEST_ID);  // the hidden card at its weakest

  int d = 0;
  switch (rank) {
    case SH_TYPE_GAOPAI:
    case SH_TYPE_TONGHUA:
      d = CompareSlotsByRank(a, b);
      // Both copies are sorted, so cards[0] is each top card; it settles hands whose ranks match
      // slot by slot.
      return d != 0 ? d : ComparePai_SH(a.cards[0], b.cards[0]);
    case SH_TYPE_DUIZI:
      d = ComparePai_SH_NoHua(a.byValue, b.byValue);
      if (d == 0) d = CompareSlotsByRank(a, b);
      return d != 0 ? d : ComparePai_SH(a.byValue, b.byValue);
    case SH_TYPE_LIANGDUI:
      d = ComparePai_SH_NoHua(a.byValue, b.byValue);
      if (d == 0) d = ComparePai_SH_NoHua(a.byValue2, b.byValue2);
      if (d == 0) d = CompareSlotsByRank(a, b);
      return d != 0 ? d : ComparePai_SH(a.byValue, b.byValue);
    case SH_TYPE_SANTIAO:
    case SH_TYPE_HULU:
    case SH_TYPE_TIEZHI:
      // Decided by rank alone: two hands from the one 28-card pack cannot both hold three cards of
      // the same rank.
      return ComparePai_SH_NoHua(a.byValue, b.byValue);
    case SH_TYPE_SHUNZI:
    case SH_TYPE_TONGHUASHUN:
      // Straights compare their value cards by the full card order, suit included.
      return ComparePai_SH(a.byValue, b.byValue);
    default:
      return 0;
  }
}

void IsShouPaiCan_SH(SSHShouPai& hand, int& straight, int& flush) {
  straight = flush = 0;
  const int n = hand.count;
  if (n < 1 || n > SH_HAND_CARDS) return;
  for (int i = 0; i < n; ++i) {
    if (!IsValidPKID_SH(hand.cards[i])) return;
  }
  straight = flush = 1;
  bool seen[kPositions] = {};
  int low = kPositions, high = 0;   // ace high
  int lowAce = kPositions, highAce = 0;  // ace low (position 0)
  for (int i = 0; i < n; ++i) {
    // The suit is the id's low two bits, compared with the first card's.
    if ((hand.cards[i] & 3) != (hand.cards[0] & 3)) flush = 0;
    const int p = PositionOf(hand.cards[i]);
    if (seen[p]) straight = 0;
    seen[p] = true;
    // The ace also counts as position 0, for the low straight.
    const int pLow = p == kAcePosition ? 0 : p;
    if (p < low) low = p;
    if (p > high) high = p;
    if (pLow < lowAce) lowAce = pLow;
    if (pLow > highAce) highAce = pLow;
  }
  // A straight is ruled out only when both spans reach 5. For an 8 and an ace the ace-high span is
  // 6 but the ace-low span is 1, so A-8-9-10-J stays possible.
  if (high - low >= 5 && highAce - lowAce >= 5) straight = 0;
}

// ---------------------------------------------------------------------------
// Records

void SMsgSToC_PK_SH_ShouPai::Clear() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

void SMsgSToC_PK_SH_ShouPai::SetShouPai(const SSHShouPai& hand) {
  Clear();
  // Clamped to 0..5 before copying, so memcpy never reads past the hand.
  const int n = hand.count < 0 ? 0 : (hand.count > SH_HAND_CARDS ? SH_HAND_CARDS : hand.count);
  count = n;
  memcpy(cards, hand.cards, static_cast<size_t>(n));
}

int SMsgSToC_PK_SH_ShouPai::GetShouPai(SSHShouPai& hand) const {
  // Reset first, so a failed read leaves an empty hand.
  hand.Reset();
  const int n = count;
  if (n < 0 || n > SH_HAND_CARDS) return 0;
  for (int i = 0; i < n; ++i) {
    // Every card is checked before any is added, so a bad image adds nothing.
    if (!IsValidPKID_SH(cards[i])) return 0;
  }
  for (int i = 0; i < n; ++i) hand.AddShouPai(cards[i]);
  return 1;
}

void SPkTableState_SH::Clear() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  // After zeroing, the two seats default to 255 and byValue2 to 1.
  bySeat = bySeat2 = 255;
  byValue2 = 1;
}

void SMsgSToCKaiPai_SH::Clear() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

void SMsgSToCQiPai_SH::Clear() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

void SMsgSToCXiaZhu_SH::Clear() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

void SMsgSToCXiaZhu_SH::SetAllXiaZhuCanSel(BYTE flag) { memset(byCanSel, flag, sizeof(byCanSel)); }

void SMsgCToSXiaZhu_SH::Clear() {
  // Only these two fields are set; the stake defaults to -1.
  nXiaZhu = -1;
  memset(byValue, 0, sizeof(byValue));
}

void SMsgSToCJieSuan_SH::Clear() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  bySeat = 255;
}

void SMsgSToCPangGuan_SH::Clear() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  bySeat = 255;
}
