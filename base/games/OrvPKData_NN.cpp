/*
 * Scores 牛牛 hands: card points, a search for three cards whose points sum to a multiple of ten,
 * the bull number and multiplier of a shown hand, and the comparison of two shown hands.
 * GetTanPaiFromShouPai splits a five-card hand into that group of three and the other two.
 * GetNiuNumber reads the bull number from the split and stores it in nNiuNumber. GetNnFanNum and
 * ComparePai_NN read that stored number, so GetNiuNumber (or GetNnFanNum with recompute set) must
 * run first. The message records are cleared by zeroing, with seats set to 255.
 */
#include "base/games/OrvPKData_NN.h"

#include <cstring>

#include "base/ErrorLogSystem.h"

namespace {

// Log file name passed to OutputError when a stored bull number is out of range.
const char kNNLogFile[] = ".\\OrvPKData_NN";

// Position of a card type in the 牛牛 order; both jokers share the top.
int Order(BYTE type) {
  // A to K rank by their own type number; the two jokers tie; any other type ranks 0, below every
  // card.
  if (type >= PK_A && type <= PK_K) return type;
  if (type == PK_XIAOWANG || type == PK_DAWANG) return PK_XIAOWANG;
  return 0;
}

// Points of a card id, looked up through its card type, so suits never matter.
int Points(BYTE id) { return GetPkNnFenByType(GetPKTypeByID_1(id)); }

// Clamps a stored count to 0..NN_HAND_CARDS, so a bad count in a record cannot copy or scan past
// the card arrays.
int GroupLimit(int count) {
  if (count < 0) return 0;
  return count > NN_HAND_CARDS ? NN_HAND_CARDS : count;
}

// The multipliers of the bull numbers 0 to 11.
constexpr BYTE kFan[NN_NIU_ALL_TEN + 1] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 5};

// The groups of three hand positions in the order they are tried.
constexpr BYTE kTriples[10][3] = {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 2, 3}, {0, 2, 4},
                                  {0, 3, 4}, {1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};

}  // namespace

// ---------------------------------------------------------------------------
// Cards

int ComparePai_Type_NN(BYTE typeA, BYTE typeB) { return Order(typeA) - Order(typeB); }

// Ids are compared by type only: two cards of one type and different suits give 0.
int ComparePai_NN(BYTE idA, BYTE idB) { return ComparePai_Type_NN(GetPKTypeByID_1(idA), GetPKTypeByID_1(idB)); }

int SNNShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_NN(a, b); }

BYTE GetPkNnFenByType(BYTE type) {
  if (type >= PK_A && type <= PK_10) return type;
  // J through the big joker each score 10; anything outside A to the big joker scores 0.
  if (type >= PK_J && type <= PK_DAWANG) return 10;
  return 0;
}

// Example: 3, 7 and K give 3 + 7 + 10 = 20, which is a multiple of ten, so 1.
int IsPkNn3Pai0(BYTE a, BYTE b, BYTE c) { return (Points(a) + Points(b) + Points(c)) % 10 == 0 ? 1 : 0; }

int IsValidNiuNumber_NN(int niu) { return niu >= NN_NIU_NONE && niu <= NN_NIU_ALL_TEN ? 1 : 0; }

// ---------------------------------------------------------------------------
// The shown hand

void SNNTanPai::Clear() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

// Only a 3 + 2 split whose three cards sum to a multiple of ten has a bull; any other split keeps
// NN_NIU_NONE.
int SNNTanPai::GetNiuNumber() {
  int niu = NN_NIU_NONE;
  if (nCount1 == 3 && nCount2 == 2 && IsPkNn3Pai0(byPai1[0], byPai1[1], byPai1[2])) {
    // Example: a pair of 5 and 8 gives 13 % 10 = 3, so niu is 3.
    niu = (Points(byPai2[0]) + Points(byPai2[1])) % 10;
    // A remainder of 0 is all-ten only when no card of the five ranks below 10 in the 牛牛 order; a
    // joker counts as 10 or higher.
    if (niu == 0) {
      niu = NN_NIU_ALL_TEN;
      const BYTE cards[5] = {byPai1[0], byPai1[1], byPai1[2], byPai2[0], byPai2[1]};
      for (BYTE id : cards) {
        if (ComparePai_Type_NN(GetPKTypeByID_1(id), PK_10) < 0) niu = NN_NIU_NIU;
      }
    }
  }
  // The number is stored even when it is NN_NIU_NONE, so later reads never see a stale value.
  nNiuNumber = niu;
  return niu;
}

// With recompute 0 the stored nNiuNumber is used as it stands; an out-of-range value is logged and
// gives multiplier 0.
BYTE SNNTanPai::GetNnFanNum(int recompute) {
  if (recompute) GetNiuNumber();
  const int niu = nNiuNumber;
  if (!IsValidNiuNumber_NN(niu)) {
    OutputError(kLogError, kNNLogFile, __LINE__, "牛数<%d>无效", niu);
    return 0;
  }
  return kFan[niu];
}

// Scans both groups, clamped to the hand size; a type replaces the best only when strictly higher,
// so ties keep the earlier card.
BYTE SNNTanPai::GetMaxPkType() {
  BYTE best = PK_TYPE_NONE;
  const int n1 = GroupLimit(nCount1);
  const int n2 = GroupLimit(nCount2);
  for (int i = 0; i < n1 + n2; ++i) {
    const BYTE type = GetPKTypeByID_1(i < n1 ? byPai1[i] : byPai2[i - n1]);
    if (ComparePai_Type_NN(type, best) > 0) best = type;
  }
  return best;
}

// Tries the ten groups of three in kTriples order and takes the first group that sums to a
// multiple of ten. Its cards go to byPai1 and the other two to byPai2, both in hand order. When no
// group sums to a multiple of ten, all five cards go to byPai1 and nCount2 stays 0, which still
// returns 1 and later scores NN_NIU_NONE.
int GetTanPaiFromShouPai(SNNShouPai& hand, SNNTanPai& out) {
  out.Clear();
  if (hand.count != NN_HAND_CARDS) return 0;
  const BYTE* c = hand.cards;
  for (const BYTE* t : kTriples) {
    if (!IsPkNn3Pai0(c[t[0]], c[t[1]], c[t[2]])) continue;
    int k1 = 0, k2 = 0;
    for (int pos = 0; pos < NN_HAND_CARDS; ++pos) {
      if (pos == t[0] || pos == t[1] || pos == t[2]) {
        out.byPai1[k1++] = c[pos];
      } else {
        out.byPai2[k2++] = c[pos];
      }
    }
    out.nCount1 = 3;
    out.nCount2 = 2;
    return 1;
  }
  memcpy(out.byPai1, c, NN_HAND_CARDS);
  out.nCount1 = NN_HAND_CARDS;
  return 1;
}

// Reads the stored bull numbers without recomputing them. Equal bull numbers fall back to each
// hand's highest card type, and equal top types return -1, never 0.
int ComparePai_NN(SNNTanPai& a, SNNTanPai& b) {
  // A number the shower made up ranks below "no bull".
  const int niuA = IsValidNiuNumber_NN(a.nNiuNumber) ? a.nNiuNumber : -1;
  const int niuB = IsValidNiuNumber_NN(b.nNiuNumber) ? b.nNiuNumber : -1;
  if (niuA != niuB) return niuA > niuB ? 1 : -1;
  return ComparePai_Type_NN(a.GetMaxPkType(), b.GetMaxPkType()) > 0 ? 1 : -1;
}

// ---------------------------------------------------------------------------
// Records

void SMsgSToC_PK_NN_ShouPai::Clear() { memset(static_cast<void*>(this), 0, sizeof(*this)); }

// The count is clamped before the copy, so at most NN_HAND_CARDS cards are stored.
void SMsgSToC_PK_NN_ShouPai::SetShouPai(const SNNShouPai& hand) {
  Clear();
  const int n = GroupLimit(hand.count);
  count = n;
  memcpy(cards, hand.cards, static_cast<size_t>(n));
}

// The hand is reset first, so on a 0 return it stays empty. Any out-of-range count or invalid id
// rejects the whole record before a single card is added.
int SMsgSToC_PK_NN_ShouPai::GetShouPai(SNNShouPai& hand) const {
  hand.Reset();
  const int n = count;
  if (n < 0 || n > NN_HAND_CARDS) return 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValidPKID_1(cards[i])) return 0;
  }
  for (int i = 0; i < n; ++i) hand.AddShouPai(cards[i]);
  return 1;
}

void SMsgSToCJieSuan_NN::Clear() {
  memset(static_cast<void*>(this), 0, sizeof(*this));
  // 255 marks that no seat is set, since zeroing alone would mean seat 0.
  bySeat = 255;
}

// Fields are cleared one by one, with sTableState and sShouPai using their own Clear, rather than
// zeroing the whole record.
void SMsgSToCPangGuan_NN::Clear() {
  sTableState.Clear();
  bySeat = 255;
  dwValue = 0;
  sShouPai.Clear();
  wValue = 0;
  memset(nValue, 0, sizeof(nValue));
}
