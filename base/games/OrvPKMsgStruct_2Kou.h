// The message records of the 双扣 family: table state, deal, multiple,
// turn, play, spectator snapshot and settlement of 二人百变双扣 (2007),
// 双扣 (2003), 百变双扣 (2004) and 千变双扣 (2006).
//
// Every record is packed and little-endian and travels as its bytes; the
// constructor gives its cleared state and Clear (where a record has one)
// restores it; copies are byte for byte. A play inside a record is the
// 47-byte image SMsgPK_4R2P_ChuPai (its first four bytes are always written
// 0 and never read), a hand the 39-byte SMsgSToC_PK_4R2P_ShouPai; convert
// them to and from the in-memory play and hand with their Set/Get
// operations, which refuse images that are no valid cards.
//
// The bytes without a name in the rules carry what the game server and the
// game programs put there; their names here only say which they are.
//
// [SECTION] Table state, deal and turn
// [SECTION] Plays
// [SECTION] Spectator snapshot
// [SECTION] Settlement
#pragma once

#include <cstddef>

#include "base/games/OrvPKData.h"

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// [SECTION] Table state, deal and turn
// ---------------------------------------------------------------------------

// 52 bytes: the state of a table and the last play on it.
struct SPkTableState_2B_2Kou {
  BYTE byState;            // 0
  BYTE bySeat;             // 255
  BYTE byChuPaiSeat;       // 255
  SMsgPK_4R2P_ChuPai sLastChuPai;
  WORD wValue;             // 0

  SPkTableState_2B_2Kou() { Clear(); }
  void Clear() {
    byState = 0;
    bySeat = 255;
    byChuPaiSeat = 255;
    sLastChuPai.Clear();
    wValue = 0;
  }
};
using SPkTableState_2Kou = SPkTableState_2B_2Kou;
using SPkTableState_B2Kou = SPkTableState_2B_2Kou;
using SPkTableState_Q2Kou = SPkTableState_2B_2Kou;

// 6 bytes: the deal animation of game 2007.
struct SMsgSToCKaiPai_Gif_2B_2Kou {
  BYTE byState = 0;
  BYTE bySeat = 255;
  DWORD dwValue = 0;
};

// 2 bytes: the deal animation of the four-seat games.
struct SMsgSToCKaiPai_Gif_2Kou {
  BYTE byState = 0;
  BYTE bySeat = 255;
};
using SMsgSToCKaiPai_Gif_B2Kou = SMsgSToCKaiPai_Gif_2Kou;
using SMsgSToCKaiPai_Gif_Q2Kou = SMsgSToCKaiPai_Gif_2Kou;

// 46 bytes: the deal sent to one seat. The last byte clears to 0 in game
// 2007 and to 255 in the four-seat games.
template <BYTE kLastCleared>
struct SMsgSToCKaiPai_Kou {
  SMsgSToC_PK_4R2P_ShouPai sShouPai;
  DWORD dwValue;
  BYTE byState;
  BYTE bySeat;
  BYTE byLast;

  SMsgSToCKaiPai_Kou() { Clear(); }
  void Clear() {
    sShouPai.Clear();
    dwValue = 0;
    byState = 0;
    bySeat = 255;
    byLast = kLastCleared;
  }
};
using SMsgSToCKaiPai_2B_2Kou = SMsgSToCKaiPai_Kou<0>;
using SMsgSToCKaiPai_2Kou = SMsgSToCKaiPai_Kou<255>;
using SMsgSToCKaiPai_B2Kou = SMsgSToCKaiPai_Kou<255>;
using SMsgSToCKaiPai_Q2Kou = SMsgSToCKaiPai_Kou<255>;

// 1 byte: the multiple.
struct SMsgSToCBeiShu_2B_2Kou {
  BYTE byBeiShu;

  SMsgSToCBeiShu_2B_2Kou() { Clear(); }
  void Clear() { byBeiShu = 1; }
};
using SMsgSToCBeiShu_2Kou = SMsgSToCBeiShu_2B_2Kou;
using SMsgSToCBeiShu_B2Kou = SMsgSToCBeiShu_2B_2Kou;
using SMsgSToCBeiShu_Q2Kou = SMsgSToCBeiShu_2B_2Kou;

// 1 byte: a seat's turn to play.
struct SMsgSToCChuPai_2B_2Kou {
  BYTE byValue = 0;
};
using SMsgSToCChuPai_2Kou = SMsgSToCChuPai_2B_2Kou;
using SMsgSToCChuPai_B2Kou = SMsgSToCChuPai_2B_2Kou;
using SMsgSToCChuPai_Q2Kou = SMsgSToCChuPai_2B_2Kou;

// ---------------------------------------------------------------------------
// [SECTION] Plays
// ---------------------------------------------------------------------------

// 49 bytes: a play announced to the table.
struct SMsgSToCChuPaiBroad_2B_2Kou {
  BYTE bySeat;   // 255
  BYTE byState;  // 0
  SMsgPK_4R2P_ChuPai sChuPai;

  SMsgSToCChuPaiBroad_2B_2Kou() { Clear(); }
  void Clear() {
    bySeat = 255;
    byState = 0;
    sChuPai.Clear();
  }
};
using SMsgSToCChuPaiBroad_2Kou = SMsgSToCChuPaiBroad_2B_2Kou;
using SMsgSToCChuPaiBroad_B2Kou = SMsgSToCChuPaiBroad_2B_2Kou;
using SMsgSToCChuPaiBroad_Q2Kou = SMsgSToCChuPaiBroad_2B_2Kou;

// 48 bytes: a play sent by a client.
struct SMsgCToSChuPai_2B_2Kou {
  BYTE byState;  // 0
  SMsgPK_4R2P_ChuPai sChuPai;

  SMsgCToSChuPai_2B_2Kou() { Clear(); }
  void Clear() {
    byState = 0;
    sChuPai.Clear();
  }
};
using SMsgCToSChuPai_2Kou = SMsgCToSChuPai_2B_2Kou;
using SMsgCToSChuPai_B2Kou = SMsgCToSChuPai_2B_2Kou;
using SMsgCToSChuPai_Q2Kou = SMsgCToSChuPai_2B_2Kou;

// ---------------------------------------------------------------------------
// [SECTION] Spectator snapshot
// ---------------------------------------------------------------------------

// 94 bytes (two seats) or 96 (four seats).
template <int kSeats>
struct SMsgSToCPangGuan_Kou {
  SPkTableState_2B_2Kou sTableState;
  SMsgSToC_PK_4R2P_ShouPai sShouPai;
  BYTE bySeatState[kSeats];  // 0
  BYTE byValue;              // 1

  SMsgSToCPangGuan_Kou() { Clear(); }
  void Clear() {
    sTableState.Clear();
    sShouPai.Clear();
    for (BYTE& b : bySeatState) b = 0;
    byValue = 1;
  }
};
using SMsgSToCPangGuan_2B_2Kou = SMsgSToCPangGuan_Kou<2>;
using SMsgSToCPangGuan_2Kou = SMsgSToCPangGuan_Kou<4>;
using SMsgSToCPangGuan_B2Kou = SMsgSToCPangGuan_Kou<4>;
using SMsgSToCPangGuan_Q2Kou = SMsgSToCPangGuan_Kou<4>;

// ---------------------------------------------------------------------------
// [SECTION] Settlement
// ---------------------------------------------------------------------------

// Per seat: the hand left, a score, the bombs played by play type (kTypes
// counts, what the game's GetChuPaiTypeNum takes) and by strength (13
// counts, what GetXiangShuNum takes).
template <int kSeats, int kTypes>
struct SMsgSToCJieSuan_Kou {
  BYTE byWinSeat;  // 255
  BYTE byWinType;  // 0
  SMsgSToC_PK_4R2P_ShouPai sShouPai[kSeats];
  int nScore[kSeats];
  signed char byTypeNum[kSeats][kTypes];
  signed char byXiangNum[kSeats][13];

  SMsgSToCJieSuan_Kou() { Clear(); }
  void Clear() {
    byWinSeat = 255;
    byWinType = 0;
    for (SMsgSToC_PK_4R2P_ShouPai& hand : sShouPai) hand.Clear();
    for (int s = 0; s < kSeats; ++s) {
      nScore[s] = 0;
      for (signed char& c : byTypeNum[s]) c = 0;
      for (signed char& c : byXiangNum[s]) c = 0;
    }
  }
};
using SMsgSToCJieSuan_2B_2Kou = SMsgSToCJieSuan_Kou<2, 21>;
using SMsgSToCJieSuan_2Kou = SMsgSToCJieSuan_Kou<4, 18>;
using SMsgSToCJieSuan_B2Kou = SMsgSToCJieSuan_Kou<4, 21>;
using SMsgSToCJieSuan_Q2Kou = SMsgSToCJieSuan_Kou<4, 24>;

#pragma pack(pop)

static_assert(sizeof(SPkTableState_2B_2Kou) == 52, "table state");
static_assert(offsetof(SPkTableState_2B_2Kou, sLastChuPai) == 3, "play after three bytes");
static_assert(offsetof(SPkTableState_2B_2Kou, wValue) == 50, "u16 after the play");
static_assert(sizeof(SMsgSToCKaiPai_Gif_2B_2Kou) == 6, "2007 deal animation");
static_assert(sizeof(SMsgSToCKaiPai_Gif_2Kou) == 2, "deal animation");
static_assert(sizeof(SMsgSToCKaiPai_2B_2Kou) == 46, "deal");
static_assert(sizeof(SMsgSToCKaiPai_2Kou) == 46, "deal");
static_assert(offsetof(SMsgSToCKaiPai_2Kou, dwValue) == 39, "u32 after the hand");
static_assert(offsetof(SMsgSToCKaiPai_2Kou, byLast) == 45, "last byte");
static_assert(sizeof(SMsgSToCBeiShu_2B_2Kou) == 1, "multiple");
static_assert(sizeof(SMsgSToCChuPai_2B_2Kou) == 1, "turn");
static_assert(sizeof(SMsgSToCChuPaiBroad_2B_2Kou) == 49, "play broadcast");
static_assert(offsetof(SMsgSToCChuPaiBroad_2B_2Kou, sChuPai) == 2, "play after two bytes");
static_assert(sizeof(SMsgCToSChuPai_2B_2Kou) == 48, "client play");
static_assert(sizeof(SMsgSToCPangGuan_2B_2Kou) == 94, "two-seat spectator snapshot");
static_assert(sizeof(SMsgSToCPangGuan_2Kou) == 96, "four-seat spectator snapshot");
static_assert(offsetof(SMsgSToCPangGuan_2Kou, sShouPai) == 52, "hand after the table state");
static_assert(offsetof(SMsgSToCPangGuan_2Kou, byValue) == 95, "last byte");
static_assert(sizeof(SMsgSToCJieSuan_2B_2Kou) == 156, "2007 settlement");
static_assert(sizeof(SMsgSToCJieSuan_2Kou) == 298, "2003 settlement");
static_assert(sizeof(SMsgSToCJieSuan_B2Kou) == 310, "2004 settlement");
static_assert(sizeof(SMsgSToCJieSuan_Q2Kou) == 322, "2006 settlement");
static_assert(offsetof(SMsgSToCJieSuan_2Kou, nScore) == 2 + 39 * 4, "scores after the hands");
static_assert(offsetof(SMsgSToCJieSuan_2Kou, byTypeNum) == 2 + 43 * 4, "bomb counts after the scores");
static_assert(offsetof(SMsgSToCJieSuan_2Kou, byXiangNum) == 2 + (43 + 18) * 4, "strengths last");
static_assert(offsetof(SMsgSToCJieSuan_Q2Kou, byTypeNum) == 174, "2006 bomb counts");
static_assert(offsetof(SMsgSToCJieSuan_Q2Kou, byXiangNum) == 270, "2006 strengths");
