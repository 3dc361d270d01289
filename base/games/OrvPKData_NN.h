// Game 2008 牛牛: up to four seats, one pack of 54 cards, five cards each,
// shown as a group of three and a group of two. When the three cards'
// points add up to a multiple of ten the hand has a bull (牛), whose number is
// the points of the other two cards; the number decides the winner and the
// stake multiplier. There is no hint play and no computer player.
//
// [SECTION] Cards, deck and hand
// [SECTION] The shown hand
// [SECTION] Message records
//
// Card order (by type, suits ignored): A lowest, 2 .. 10, J, Q, K, then the
// two jokers, which are equal; type 0 (no card) is below A. Points: A to 10
// their face value, J, Q, K and the jokers 10.
#pragma once

#include <cstddef>

#include "base/games/OrvPKData.h"

// ---------------------------------------------------------------------------
// [SECTION] Cards, deck and hand
// ---------------------------------------------------------------------------

constexpr int NN_HAND_CARDS = 5;

// Bull numbers: 0 no bull, 1 to 9, 10 牛牛, 11 every card 10 or above.
constexpr int NN_NIU_NONE = 0;
constexpr int NN_NIU_NIU = 10;
constexpr int NN_NIU_ALL_TEN = 11;

struct SNNPaiCheng : public SPK_1P_PaiCheng {};

// Kept in descending 牛牛 order.
struct SNNShouPai : public SPK_4R1P_ShouPai {
  int CompareShouPai(BYTE a, BYTE b) override;
};

// order(type a) - order(type b); 0 for two jokers.
int ComparePai_Type_NN(BYTE typeA, BYTE typeB);
int ComparePai_NN(BYTE idA, BYTE idB);
BYTE GetPkNnFenByType(BYTE type);
// 1 when the three cards' points add up to a multiple of 10 (0 included).
int IsPkNn3Pai0(BYTE a, BYTE b, BYTE c);

// ---------------------------------------------------------------------------
// [SECTION] The shown hand
// ---------------------------------------------------------------------------

#pragma pack(push, 1)

// 22 bytes; also the body of the client's show-down message, so every field
// may hold anything: the counts are never trusted past the groups' five
// slots, and a bull number outside 0 to 11 has no multiplier and never wins.
struct SNNTanPai {
  int nCount1;      // 3 with a bull, 5 without, 0 empty
  BYTE byPai1[5];
  int nCount2;      // 2 with a bull, else 0
  BYTE byPai2[5];
  int nNiuNumber;   // see NN_NIU_*

  SNNTanPai() { Clear(); }
  void Clear();

  // Computes, stores and returns the bull number.
  int GetNiuNumber();
  // The multiplier of the stored bull number (computed first when
  // `recompute` is non-zero): 1 to 5, or 0 for a stored number outside
  // 0 to 11, which is logged.
  BYTE GetNnFanNum(int recompute);
  // The highest card type shown; a joker never replaces a joker.
  BYTE GetMaxPkType();
};

#pragma pack(pop)

static_assert(sizeof(SNNTanPai) == 22, "shown hand");
static_assert(offsetof(SNNTanPai, nCount2) == 9, "second group after the first");
static_assert(offsetof(SNNTanPai, nNiuNumber) == 18, "bull number last");

// 1 when the bull number lies in 0 to 11.
int IsValidNiuNumber_NN(int niu);

// Splits a five-card hand into its shown groups (bull number left 0); 0 with
// `out` cleared for a hand that does not hold exactly five cards.
int GetTanPaiFromShouPai(SNNShouPai& hand, SNNTanPai& out);

// 1 when a beats b by the stored bull numbers, then by the highest card
// type; -1 otherwise (ties go to b). A stored number outside 0 to 11 ranks
// below every valid one.
int ComparePai_NN(SNNTanPai& a, SNNTanPai& b);

// ---------------------------------------------------------------------------
// [SECTION] Message records
// ---------------------------------------------------------------------------
//
// Packed, little-endian, sent as their bytes; the constructor and Clear give
// the defaults, copies are byte for byte. Bytes the rules give no meaning
// carry what the server and the game programs put there.

#pragma pack(push, 1)

// 8 bytes: the table's state.
struct SPkTableState_NN {
  BYTE byState;     // 0
  BYTE bySeat;      // 255
  WORD wValue;      // 0
  DWORD dwSelect;   // selection marks, 0

  SPkTableState_NN() { Clear(); }
  void Clear() {
    byState = 0;
    bySeat = 255;
    wValue = 0;
    dwSelect = 0;
  }
  void SetAllNoSelect() { dwSelect = 0; }
};

// 9 bytes: a five-card hand.
struct SMsgSToC_PK_NN_ShouPai {
  int count;
  BYTE cards[NN_HAND_CARDS];

  SMsgSToC_PK_NN_ShouPai() { Clear(); }
  void Clear();
  void SetShouPai(const SNNShouPai& hand);
  // 1 when the image holds 0 to 5 one-pack cards, which go into the hand in
  // 牛牛 order; else 0 with the hand reset.
  int GetShouPai(SNNShouPai& hand) const;
};

// 3 bytes: a seat is asked to call the banker.
struct SMsgSToCJiaoZhuang_NN {
  BYTE bySeat = 255;
  WORD wValue = 0;
  void Clear() { *this = SMsgSToCJiaoZhuang_NN(); }
};

// 2 bytes: a banker call announced.
struct SMsgSToCJiaoZhuangBroad_NN {
  BYTE byValue = 0;
  BYTE bySeat = 255;
  void Clear() { *this = SMsgSToCJiaoZhuangBroad_NN(); }
};

// 1 byte: the client's banker call.
struct SMsgCToSJiaoZhuang_NN {
  BYTE byValue = 0;
  void Clear() { *this = SMsgCToSJiaoZhuang_NN(); }
};

// 8 bytes: a deal starts.
struct SMsgSToCKaiPai_NN {
  DWORD dwValue1 = 0;
  DWORD dwValue2 = 0;
  void Clear() { *this = SMsgSToCKaiPai_NN(); }
};

// 11 bytes: the deal.
struct SMsgSToCFaPai_NN {
  DWORD dwValue1 = 0;
  DWORD dwValue2 = 0;
  BYTE byValue = 0;
  WORD wValue = 0;
  void Clear() { *this = SMsgSToCFaPai_NN(); }
};

// 14 bytes: a seat is asked for its stake.
struct SMsgSToCXiaZhu_NN {
  WORD wValue = 0;
  DWORD dwValue1 = 0;
  DWORD dwValue2 = 0;
  DWORD dwValue3 = 0;
  void Clear() { *this = SMsgSToCXiaZhu_NN(); }
};

// 4 bytes: the client's stake.
struct SMsgCToSXiaZhu_NN {
  DWORD dwXiaZhu = 0;
  void Clear() { *this = SMsgCToSXiaZhu_NN(); }
};

// 5 bytes: a stake announced.
struct SMsgSToCXiaZhuBroad_NN {
  BYTE bySeat = 255;
  DWORD dwXiaZhu = 0;
  void Clear() { *this = SMsgSToCXiaZhuBroad_NN(); }
};

// 1 byte: the seats may show their hands.
struct SMsgSToCTanPaiReady_NN {
  BYTE byValue = 255;
  void Clear() { *this = SMsgSToCTanPaiReady_NN(); }
};

// 22 bytes: the client's shown hand.
struct SMsgCToSTanPai_NN {
  SNNTanPai sTanPai;
  void Clear() { sTanPai.Clear(); }
};

// 88 bytes: every seat's shown hand.
struct SMsgSToCTanPaiBroad_NN {
  SNNTanPai sTanPai[4];
  void Clear() {
    for (SNNTanPai& t : sTanPai) t.Clear();
  }
};

// 25 bytes: the settlement.
struct SMsgSToCJieSuan_NN {
  BYTE bySeat;
  int nScore[4];
  BYTE byValue1[4];
  BYTE byValue2[4];

  SMsgSToCJieSuan_NN() { Clear(); }
  void Clear();
};

// 40 bytes: what a spectator is shown on arrival.
struct SMsgSToCPangGuan_NN {
  SPkTableState_NN sTableState;
  BYTE bySeat;
  DWORD dwValue;
  SMsgSToC_PK_NN_ShouPai sShouPai;
  WORD wValue;
  int nValue[4];

  SMsgSToCPangGuan_NN() { Clear(); }
  void Clear();
};

#pragma pack(pop)

static_assert(sizeof(SPkTableState_NN) == 8, "table state");
static_assert(offsetof(SPkTableState_NN, dwSelect) == 4, "selection marks after four bytes");
static_assert(sizeof(SMsgSToC_PK_NN_ShouPai) == 9, "five-card hand");
static_assert(sizeof(SMsgSToCJiaoZhuang_NN) == 3, "banker call request");
static_assert(sizeof(SMsgSToCJiaoZhuangBroad_NN) == 2, "banker call broadcast");
static_assert(sizeof(SMsgCToSJiaoZhuang_NN) == 1, "banker call answer");
static_assert(sizeof(SMsgSToCKaiPai_NN) == 8, "start of a deal");
static_assert(sizeof(SMsgSToCFaPai_NN) == 11, "deal");
static_assert(offsetof(SMsgSToCFaPai_NN, wValue) == 9, "u16 last");
static_assert(sizeof(SMsgSToCXiaZhu_NN) == 14, "stake request");
static_assert(sizeof(SMsgCToSXiaZhu_NN) == 4, "stake answer");
static_assert(sizeof(SMsgSToCXiaZhuBroad_NN) == 5, "stake broadcast");
static_assert(sizeof(SMsgSToCTanPaiReady_NN) == 1, "show-down ready");
static_assert(sizeof(SMsgCToSTanPai_NN) == 22, "show-down");
static_assert(sizeof(SMsgSToCTanPaiBroad_NN) == 88, "show-down broadcast");
static_assert(sizeof(SMsgSToCJieSuan_NN) == 25, "settlement");
static_assert(offsetof(SMsgSToCJieSuan_NN, byValue1) == 17, "bytes after the scores");
static_assert(sizeof(SMsgSToCPangGuan_NN) == 40, "spectator snapshot");
static_assert(offsetof(SMsgSToCPangGuan_NN, sShouPai) == 13, "hand after the seat and u32");
static_assert(offsetof(SMsgSToCPangGuan_NN, nValue) == 24, "scores last");
