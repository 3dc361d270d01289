// The message records of 斗地主 (2002): bidding, the landlord and the
// multiplier, the deal, plays, the table state, the spectator snapshot and
// the settlement.
//
// Every record is packed and little-endian and travels as its bytes; the
// constructor gives its cleared state and Clear restores it; copies are
// byte for byte. A play inside a record is the 30-byte image
// SMsgPK_3R1P_ChuPai (its first four bytes are written 0 and never read), a
// hand the 24-byte SMsgSToC_PK_3R1P_ShouPai; convert them to and from the
// in-memory play and hand with their Set/Get operations, which refuse
// images that are no valid cards.
//
// The bytes the rules give only by width and default carry what the game
// server and the game programs put there; their names here only say which
// they are.
//
// [SECTION] Bidding and the landlord
// [SECTION] Deal, turn and plays
// [SECTION] Table state, snapshot and settlement
#pragma once

#include <cstddef>
#include <cstring>

#include "base/games/OrvPKData.h"

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// [SECTION] Bidding and the landlord
// ---------------------------------------------------------------------------

// 3 bytes: a bid announced to the table.
struct SMsgSToCJiaoPaiBroad_Laird {
  BYTE bySeat;    // 255
  BYTE byJiao;    // 0
  BYTE byValue;   // 1

  SMsgSToCJiaoPaiBroad_Laird() { Clear(); }
  void Clear() {
    bySeat = 255;
    byJiao = 0;
    byValue = 1;
  }
};

// 1 byte: a seat's turn to bid.
struct SMsgSToCJiaoPai_Laird {
  BYTE byValue;  // 1

  SMsgSToCJiaoPai_Laird() { Clear(); }
  void Clear() { byValue = 1; }
};

// 2 bytes: a client's bid.
struct SMsgCToSJiaoPai_Rt_Laird {
  BYTE byJiao;   // 0
  BYTE byValue;  // 1

  SMsgCToSJiaoPai_Rt_Laird() { Clear(); }
  void Clear() {
    byJiao = 0;
    byValue = 1;
  }
};

// 5 bytes: the landlord's seat and the three cards put aside for him.
struct SMsgSToCLaird_Laird {
  BYTE byLaird;    // 255
  BYTE byDiPai[3]; // 0
  BYTE byValue;    // 0

  SMsgSToCLaird_Laird() { Clear(); }
  void Clear() {
    byLaird = 255;
    memset(byDiPai, 0, sizeof(byDiPai));
    byValue = 0;
  }
};

// 1 byte: the stake multiplier.
struct SMsgSToCBeiShu_Laird {
  BYTE byBeiShu;  // 1

  SMsgSToCBeiShu_Laird() { Clear(); }
  void Clear() { byBeiShu = 1; }
};

// ---------------------------------------------------------------------------
// [SECTION] Deal, turn and plays
// ---------------------------------------------------------------------------

// 29 bytes: the deal sent to one seat.
struct SMsgSToCKaiPai_Laird {
  SMsgSToC_PK_3R1P_ShouPai sShouPai;
  BYTE byValue;   // 1
  DWORD dwValue;  // 0

  SMsgSToCKaiPai_Laird() { Clear(); }
  void Clear() {
    sShouPai.Clear();
    byValue = 1;
    dwValue = 0;
  }
};

// 31 bytes: a play sent by a client.
struct SMsgCToSChuPai_Laird {
  BYTE byState;  // 0
  SMsgPK_3R1P_ChuPai sChuPai;

  SMsgCToSChuPai_Laird() { Clear(); }
  void Clear() {
    byState = 0;
    sChuPai.Clear();
  }
};

// 1 byte: a seat's turn to play.
struct SMsgSToCChuPai_Laird {
  BYTE byPai;  // 0

  SMsgSToCChuPai_Laird() { Clear(); }
  void Clear() { byPai = 0; }
};

// 32 bytes: a play announced to the table.
struct SMsgSToCChuPaiBroad_Laird {
  BYTE bySeat;   // 255
  BYTE byState;  // 0
  SMsgPK_3R1P_ChuPai sChuPai;

  SMsgSToCChuPaiBroad_Laird() { Clear(); }
  void Clear() {
    bySeat = 255;
    byState = 0;
    sChuPai.Clear();
  }
};

// ---------------------------------------------------------------------------
// [SECTION] Table state, snapshot and settlement
// ---------------------------------------------------------------------------

// 35 bytes: the state of a table and the last play on it.
struct SPkTableState_Laird {
  BYTE byState;       // 0
  BYTE bySeat;        // 255
  BYTE byChuPaiSeat;  // 255
  SMsgPK_3R1P_ChuPai sLastChuPai;
  WORD wValue;        // 0

  SPkTableState_Laird() { Clear(); }
  void Clear() {
    byState = 0;
    bySeat = 255;
    byChuPaiSeat = 255;
    sLastChuPai.Clear();
    wValue = 0;
  }
};

// 68 bytes: what a spectator is sent: the table, the landlord, the hand of
// the seat watched and per-seat bytes.
struct SMsgSToCPangGuan_Laird {
  SPkTableState_Laird sTableState;
  SMsgSToCLaird_Laird sLaird;
  SMsgSToC_PK_3R1P_ShouPai sShouPai;
  BYTE bySeatState[3];  // 0
  BYTE byValue;         // 1

  SMsgSToCPangGuan_Laird() { Clear(); }
  void Clear() {
    sTableState.Clear();
    sLaird.Clear();
    sShouPai.Clear();
    memset(bySeatState, 0, sizeof(bySeatState));
    byValue = 1;
  }
};

// 85 bytes: the settlement: every seat's remaining hand and score.
struct SMsgSToCJieSuan_Laird {
  BYTE byWinner;                       // 255
  SMsgSToC_PK_3R1P_ShouPai sShouPai[3];
  int nScore[3];                       // 0

  SMsgSToCJieSuan_Laird() { Clear(); }
  void Clear() {
    byWinner = 255;
    for (SMsgSToC_PK_3R1P_ShouPai& hand : sShouPai) hand.Clear();
    memset(nScore, 0, sizeof(nScore));
  }
};

#pragma pack(pop)

static_assert(sizeof(SMsgSToCJiaoPaiBroad_Laird) == 3, "bid broadcast");
static_assert(sizeof(SMsgSToCJiaoPai_Laird) == 1, "bid turn");
static_assert(sizeof(SMsgCToSJiaoPai_Rt_Laird) == 2, "bid answer");
static_assert(sizeof(SMsgSToCLaird_Laird) == 5, "landlord");
static_assert(sizeof(SMsgSToCBeiShu_Laird) == 1, "multiplier");
static_assert(sizeof(SMsgSToCKaiPai_Laird) == 29, "deal");
static_assert(offsetof(SMsgSToCKaiPai_Laird, dwValue) == 25, "deal tail");
static_assert(sizeof(SMsgCToSChuPai_Laird) == 31, "client play");
static_assert(sizeof(SMsgSToCChuPai_Laird) == 1, "play turn");
static_assert(sizeof(SMsgSToCChuPaiBroad_Laird) == 32, "play broadcast");
static_assert(sizeof(SPkTableState_Laird) == 35, "table state");
static_assert(offsetof(SPkTableState_Laird, wValue) == 33, "table state tail");
static_assert(sizeof(SMsgSToCPangGuan_Laird) == 68, "spectator snapshot");
static_assert(offsetof(SMsgSToCPangGuan_Laird, sLaird) == 35, "snapshot landlord");
static_assert(offsetof(SMsgSToCPangGuan_Laird, sShouPai) == 40, "snapshot hand");
static_assert(offsetof(SMsgSToCPangGuan_Laird, byValue) == 67, "snapshot tail");
static_assert(sizeof(SMsgSToCJieSuan_Laird) == 85, "settlement");
static_assert(offsetof(SMsgSToCJieSuan_Laird, nScore) == 73, "settlement scores");
