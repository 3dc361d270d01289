// Game 2009 梭哈: five-card stud for up to four seats with a pack of 28
// cards, the aces and the eights to kings. A player's first card (slot 0 of
// the hand) is dealt face down, the others face up. There is no hint play
// and no computer player.
//
// [SECTION] Cards and deck
// [SECTION] Hand
// [SECTION] Ranking and comparison
// [SECTION] Message records
//
// Card order: by rank 8 < 9 < 10 < J < Q < K < A, then by suit spades >
// hearts > clubs > diamonds. Hand ranks, lowest first: 1 high card, 2 one
// pair, 3 two pairs, 4 three of a kind, 5 straight, 6 flush, 7 full house,
// 8 four of a kind, 9 straight flush; A-8-9-10-J is the lowest straight.
#pragma once

#include <cstddef>

#include "base/games/OrvPKData.h"

// ---------------------------------------------------------------------------
// [SECTION] Cards and deck
// ---------------------------------------------------------------------------

constexpr int SH_PACK_CARDS = 28;
constexpr int SH_HAND_CARDS = 5;
// The lowest card of the pack, the eight of diamonds: what a hidden card
// is taken to be when only one side's hole card is known.
constexpr BYTE SH_LOWEST_ID = 33;

enum ENUM_SH_SHOUPAI_TYPE : BYTE {
  SH_TYPE_NONE = 0,       // not evaluated or invalid
  SH_TYPE_GAOPAI = 1,     // high card
  SH_TYPE_DUIZI = 2,      // one pair
  SH_TYPE_LIANGDUI = 3,   // two pairs
  SH_TYPE_SANTIAO = 4,    // three of a kind
  SH_TYPE_SHUNZI = 5,     // straight
  SH_TYPE_TONGHUA = 6,    // flush
  SH_TYPE_HULU = 7,       // full house
  SH_TYPE_TIEZHI = 8,     // four of a kind
  SH_TYPE_TONGHUASHUN = 9 // straight flush
};

// Ids 4-7 (aces) and 32-55 (eight to king).
int IsValidPKID_SH(BYTE id);
// Types 1 and 8 to 13.
int IsValidPKType_SH(BYTE type);
// 1 with the type and suit of a one-pack id; else 0 with type 0, suit 255.
int GetPKTypeAndHua_SH(BYTE id, BYTE& type, BYTE& suit);

// -1 when a is 0, 1 when b is 0; else by rank, then the difference of the
// suit strengths.
int ComparePai_SH(BYTE a, BYTE b);
// The difference of the rank positions only (8 = 1 ... A = 7, others 0).
int ComparePai_SH_NoHua(BYTE a, BYTE b);

// The 28-card deck; dealing is the base deck's.
struct SSHPaiCheng : public SPK_1P_PaiCheng {
  static BYTE s_ayPaiCheng_SH[SH_PACK_CARDS];
  static int s_bFirstRand_SH;

  // The aces 4-7, then 32-55; the slots after them 0.
  void InitPaiCheng() override;
  void WashPaiCheng() override;
};

// ---------------------------------------------------------------------------
// [SECTION] Hand
// ---------------------------------------------------------------------------

// Cards stay in dealing order (slot 0 the hole card) until SortShouPai.
// The three bytes after the cards hold the last evaluation.
struct SSHShouPai : public SPK_4R1P_ShouPai {
  BYTE byType = SH_TYPE_NONE;  // hand rank
  BYTE byValue = 0;            // value card
  BYTE byValue2 = 0;           // second value card (two pairs)

  // Appends; 0 when full or `id` is no two-pack card.
  int AddShouPai(BYTE id) override;
  int CompareShouPai(BYTE a, BYTE b) override;

  // Removes a slot and closes the gap; 0 when the index is not held.
  virtual int DelShouPaiByIndex(BYTE index);
  // The card in a slot, 0 when the index is not held.
  virtual BYTE GetShouPaiIDByIndex(BYTE index);
  // The highest card by the full card order, skipping the excluded type
  // (0 skips nothing valid); 0 for an empty hand.
  virtual BYTE GetMaxShouPaiID(BYTE excludedType);
  // The highest card of that type, or 0.
  virtual BYTE GetMaxShouPaiID_TheType(BYTE type);

  // Descending full card order, for hands of 0 to 5 cards.
  void SortShouPai();
};

// ---------------------------------------------------------------------------
// [SECTION] Ranking and comparison
// ---------------------------------------------------------------------------

// The rank of a hand of 1 to 5 梭哈 cards, counted with or without the hole
// card; also stores it and the value cards in the hand. Value cards are
// looked for among all the cards held. 0 for any other hand.
BYTE GetShouPaiType_SH(SSHShouPai& hand, int withHole);

// Positive when a beats b, negative when b beats a, 0 for equal or
// incomparable hands (fewer than two cards or different counts). Without
// `withHole` both hole cards are left out; with `onlyBHides` only b's is,
// and b's hidden card is taken to be the lowest of the pack.
int ComparePai_SH(SSHShouPai a, SSHShouPai b, int withHole, int onlyBHides);

// Whether the cards held can still become a straight and a flush: both 0
// unless the hand holds 1 to 5 梭哈 cards; a second suit rules the flush
// out, a repeated rank or ranks too far apart (the ace may stand low, for
// A-8-9-10-J) the straight.
void IsShouPaiCan_SH(SSHShouPai& hand, int& straight, int& flush);

// ---------------------------------------------------------------------------
// [SECTION] Message records
// ---------------------------------------------------------------------------
//
// Packed, little-endian, sent as their bytes; the constructor and Clear give
// the defaults, copies are byte for byte. Bytes the rules give no meaning
// carry what the server and the game programs put there.

#pragma pack(push, 1)

// 9 bytes: a hand of up to five cards, slot 0 the hole card.
struct SMsgSToC_PK_SH_ShouPai {
  int count;
  BYTE cards[SH_HAND_CARDS];

  SMsgSToC_PK_SH_ShouPai() { Clear(); }
  void Clear();
  void SetShouPai(const SSHShouPai& hand);
  // 1 when the image holds 0 to 5 梭哈 cards, kept in image order; else 0
  // with the hand reset.
  int GetShouPai(SSHShouPai& hand) const;
};

// 39 bytes: the table's state.
struct SPkTableState_SH {
  BYTE byState;
  BYTE bySeat;
  BYTE bySeat2;
  WORD wValue;
  BYTE byValue;
  DWORD dwValue1;
  DWORD dwValue2;
  BYTE byValue2;  // 1
  BYTE byData[16];
  DWORD dwValue3;
  BYTE byData2[4];

  SPkTableState_SH() { Clear(); }
  void Clear();
};

// 72 bytes: the deal starts.
struct SMsgSToCKaiPai_SH {
  SMsgSToC_PK_SH_ShouPai sShouPai[4];
  DWORD dwValue;
  BYTE bySeatValue[4];
  BYTE byData[12];
  BYTE byData2[16];

  SMsgSToCKaiPai_SH() { Clear(); }
  void Clear();
};

// 37 bytes: the cards dealt in a betting turn.
struct SMsgSToCQiPai_SH {
  SMsgSToC_PK_SH_ShouPai sShouPai[4];
  BYTE byValue;

  SMsgSToCQiPai_SH() { Clear(); }
  void Clear();
};

// 24 bytes: a seat is asked for its stake.
struct SMsgSToCXiaZhu_SH {
  BYTE byData[16];
  BYTE byCanSel[4];  // option flags
  BYTE byData2[4];

  SMsgSToCXiaZhu_SH() { Clear(); }
  void Clear();
  void SetAllXiaZhuCanSel(BYTE flag);
};

// 8 bytes: the client's stake.
struct SMsgCToSXiaZhu_SH {
  int nXiaZhu;  // -1
  BYTE byValue[4];

  SMsgCToSXiaZhu_SH() { Clear(); }
  void Clear();
};

// 9 bytes: a stake announced.
struct SMsgSToCXiaZhuBroad_SH {
  BYTE bySeat = 255;
  DWORD dwValue1 = 0;
  DWORD dwValue2 = 0;
  void Clear() { *this = SMsgSToCXiaZhuBroad_SH(); }
};

// 1 byte: a seat folds.
struct SMsgSToCFangQi_SH {
  BYTE bySeat = 255;
  void Clear() { *this = SMsgSToCFangQi_SH(); }
};

// 1 byte: a seat shows its cards.
struct SMsgSToCKanPaiBroad_SH {
  BYTE bySeat = 255;
  void Clear() { *this = SMsgSToCKanPaiBroad_SH(); }
};

// 53 bytes: the settlement.
struct SMsgSToCJieSuan_SH {
  BYTE bySeat;
  int nScore[4];
  SMsgSToC_PK_SH_ShouPai sShouPai[4];

  SMsgSToCJieSuan_SH() { Clear(); }
  void Clear();
};

// 107 bytes: what a spectator is shown on arrival.
struct SMsgSToCPangGuan_SH {
  BYTE bySeat;
  SMsgSToC_PK_SH_ShouPai sShouPai[4];
  BYTE byData[20];
  BYTE byData2[16];
  WORD wValue;
  BYTE byData3[16];
  BYTE byData4[16];

  SMsgSToCPangGuan_SH() { Clear(); }
  void Clear();
};

#pragma pack(pop)

static_assert(sizeof(SMsgSToC_PK_SH_ShouPai) == 9, "five-card hand");
static_assert(sizeof(SPkTableState_SH) == 39, "table state");
static_assert(offsetof(SPkTableState_SH, byValue2) == 14, "the byte that clears to 1");
static_assert(offsetof(SPkTableState_SH, dwValue3) == 31, "u32 after the 16 bytes");
static_assert(sizeof(SMsgSToCKaiPai_SH) == 72, "deal start");
static_assert(offsetof(SMsgSToCKaiPai_SH, dwValue) == 36, "u32 after the hands");
static_assert(sizeof(SMsgSToCQiPai_SH) == 37, "dealt cards");
static_assert(sizeof(SMsgSToCXiaZhu_SH) == 24, "stake request");
static_assert(offsetof(SMsgSToCXiaZhu_SH, byCanSel) == 16, "option flags after 16 bytes");
static_assert(sizeof(SMsgCToSXiaZhu_SH) == 8, "stake answer");
static_assert(sizeof(SMsgSToCXiaZhuBroad_SH) == 9, "stake broadcast");
static_assert(sizeof(SMsgSToCFangQi_SH) == 1, "fold");
static_assert(sizeof(SMsgSToCKanPaiBroad_SH) == 1, "show-cards broadcast");
static_assert(sizeof(SMsgSToCJieSuan_SH) == 53, "settlement");
static_assert(offsetof(SMsgSToCJieSuan_SH, sShouPai) == 17, "hands after the scores");
static_assert(sizeof(SMsgSToCPangGuan_SH) == 107, "spectator snapshot");
static_assert(offsetof(SMsgSToCPangGuan_SH, wValue) == 73, "u16 after 36 bytes");
