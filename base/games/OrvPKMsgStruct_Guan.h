// The message records of the 48-card games: 关牌 (2005), game 2010 (the
// same records under the suffix _Ngn, and its stake records) and 跑得快
// (2001, three seats), and the match record of 关牌 and game 2010.
//
// Every record is packed and little-endian and travels as its bytes; the
// constructor gives its cleared state and Clear restores it; copies are
// byte for byte. A play inside a record is the 30-byte image
// SMsgPK_3R1P_ChuPai (its first four bytes are written 0 and never read), a
// hand the 24-byte SMsgSToC_PK_3R1P_ShouPai; convert them to and from the
// in-memory play and hand with their Set/Get operations, which refuse
// images that are no valid cards.
//
// The bytes without a name in the rules carry what the game server and the
// game programs put there; their names here only say which they are.
//
// [SECTION] Table state, deal and turn
// [SECTION] Plays
// [SECTION] Spectator snapshots and settlements
// [SECTION] Stakes of game 2010
// [SECTION] Match record
#pragma once

#include <cstddef>
#include <cstring>

#include "base/games/OrvPKData.h"

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// [SECTION] Table state, deal and turn
// ---------------------------------------------------------------------------

// 35 bytes: the state of a table and the last play on it.
struct SPkTableState_Guan {
  BYTE byState;       // 0
  BYTE bySeat;        // 255
  BYTE byChuPaiSeat;  // 255
  SMsgPK_3R1P_ChuPai sLastChuPai;
  WORD wValue;        // 0

  SPkTableState_Guan() { Clear(); }
  void Clear() {
    byState = 0;
    bySeat = 255;
    byChuPaiSeat = 255;
    sLastChuPai.Clear();
    wValue = 0;
  }
};
using SPkTableState_Ngn = SPkTableState_Guan;
using SPkTableState_Tantivy = SPkTableState_Guan;

// 29 bytes: the deal sent to one seat.
struct SMsgSToCKaiPai_Guan {
  SMsgSToC_PK_3R1P_ShouPai sShouPai;
  BYTE byValue;   // 1
  DWORD dwValue;  // 0

  SMsgSToCKaiPai_Guan() { Clear(); }
  void Clear() {
    sShouPai.Clear();
    byValue = 1;
    dwValue = 0;
  }
};
using SMsgSToCKaiPai_Ngn = SMsgSToCKaiPai_Guan;
using SMsgSToCKaiPai_Tantivy = SMsgSToCKaiPai_Guan;

// 1 byte: a seat's turn to play.
struct SMsgSToCChuPai_Guan {
  BYTE byPai;  // 0

  SMsgSToCChuPai_Guan() { Clear(); }
  void Clear() { byPai = 0; }
};
using SMsgSToCChuPai_Ngn = SMsgSToCChuPai_Guan;
using SMsgSToCChuPai_Tantivy = SMsgSToCChuPai_Guan;

// ---------------------------------------------------------------------------
// [SECTION] Plays
// ---------------------------------------------------------------------------

// 32 bytes: a play announced to the table.
struct SMsgSToCChuPaiBroad_Guan {
  BYTE bySeat;   // 255
  BYTE byState;  // 0
  SMsgPK_3R1P_ChuPai sChuPai;

  SMsgSToCChuPaiBroad_Guan() { Clear(); }
  void Clear() {
    bySeat = 255;
    byState = 0;
    sChuPai.Clear();
  }
};
using SMsgSToCChuPaiBroad_Ngn = SMsgSToCChuPaiBroad_Guan;
using SMsgSToCChuPaiBroad_Tantivy = SMsgSToCChuPaiBroad_Guan;

// 31 bytes: a play sent by a client.
struct SMsgCToSChuPai_Guan {
  BYTE byState;  // 0
  SMsgPK_3R1P_ChuPai sChuPai;

  SMsgCToSChuPai_Guan() { Clear(); }
  void Clear() {
    byState = 0;
    sChuPai.Clear();
  }
};
using SMsgCToSChuPai_Ngn = SMsgCToSChuPai_Guan;
using SMsgCToSChuPai_Tantivy = SMsgCToSChuPai_Guan;

// ---------------------------------------------------------------------------
// [SECTION] Spectator snapshots and settlements
// ---------------------------------------------------------------------------

// 63 bytes (关牌, 2010) or 62 (跑得快): the table state, the hand of the seat
// watched, and per-seat bytes.
template <int kSeats, int kTail>
struct SMsgSToCPangGuan_1P {
  SPkTableState_Guan sTableState;
  SMsgSToC_PK_3R1P_ShouPai sShouPai;
  BYTE bySeatState[kSeats];  // 0
  BYTE byValue[kTail];       // 0

  SMsgSToCPangGuan_1P() { Clear(); }
  void Clear() {
    sTableState.Clear();
    sShouPai.Clear();
    memset(bySeatState, 0, sizeof(bySeatState));
    memset(byValue, 0, sizeof(byValue));
  }
};
using SMsgSToCPangGuan_Guan = SMsgSToCPangGuan_1P<2, 2>;
using SMsgSToCPangGuan_Ngn = SMsgSToCPangGuan_Guan;

// 62 bytes: the three-seat snapshot of 跑得快.
struct SMsgSToCPangGuan_Tantivy {
  SPkTableState_Tantivy sTableState;
  SMsgSToC_PK_3R1P_ShouPai sShouPai;
  BYTE bySeatState[3];  // 0

  SMsgSToCPangGuan_Tantivy() { Clear(); }
  void Clear() {
    sTableState.Clear();
    sShouPai.Clear();
    memset(bySeatState, 0, sizeof(bySeatState));
  }
};

// 61 bytes: the end of a hand of 关牌 or game 2010.
struct SMsgSToCJieSuan_Guan {
  BYTE byWinSeat;  // 255
  SMsgSToC_PK_3R1P_ShouPai sShouPai[2];
  BYTE bySeatValue[2];  // 0
  BYTE byValue1;        // 0
  BYTE byValue2;        // 0
  int nScore[2];        // 0

  SMsgSToCJieSuan_Guan() { Clear(); }
  void Clear() {
    byWinSeat = 255;
    for (SMsgSToC_PK_3R1P_ShouPai& hand : sShouPai) hand.Clear();
    bySeatValue[0] = bySeatValue[1] = 0;
    byValue1 = byValue2 = 0;
    nScore[0] = nScore[1] = 0;
  }
};
using SMsgSToCJieSuan_Ngn = SMsgSToCJieSuan_Guan;

// 85 bytes: the end of a hand of a three-seat one-pack game (跑得快 and
// 斗地主): each seat's hand left and score.
struct SMsgSToCJieSuan_Tantivy {
  BYTE byWinSeat;  // 255
  SMsgSToC_PK_3R1P_ShouPai sShouPai[3];
  int nScore[3];  // 0

  SMsgSToCJieSuan_Tantivy() { Clear(); }
  void Clear() {
    byWinSeat = 255;
    for (SMsgSToC_PK_3R1P_ShouPai& hand : sShouPai) hand.Clear();
    nScore[0] = nScore[1] = nScore[2] = 0;
  }
};

// ---------------------------------------------------------------------------
// [SECTION] Stakes of game 2010
// ---------------------------------------------------------------------------

// 8 bytes: the stakes a seat may put; the stake keypad of the game scene
// takes it by value and accepts an amount between the two, inclusive.
struct SMsgSToCXiaZhu_Ngn {
  DWORD dwMaxZhu;  // highest allowed stake, 0
  DWORD dwMinZhu;  // lowest allowed stake, 0

  SMsgSToCXiaZhu_Ngn() { Clear(); }
  void Clear() { dwMaxZhu = dwMinZhu = 0; }
};

// 5 bytes: a stake announced to the table.
struct SMsgSToCXiaZhuBroad_Ngn {
  DWORD dwZhu;  // 0
  BYTE bySeat;  // the seat that staked, 255 = none

  SMsgSToCXiaZhuBroad_Ngn() { Clear(); }
  void Clear() {
    dwZhu = 0;
    bySeat = 255;
  }
};

// 4 bytes: a stake sent by a client.
struct SMsgCToSXiaZhu_Ngn {
  DWORD dwZhu;  // 0

  SMsgCToSXiaZhu_Ngn() { Clear(); }
  void Clear() { dwZhu = 0; }
};

// ---------------------------------------------------------------------------
// [SECTION] Match record
// ---------------------------------------------------------------------------

// 101 bytes: the winner and a count (what the caller records: the cards
// left, a penalty...) of each hand of one match, up to 50 hands.
struct SPkJuInfo_Ngn {
  static constexpr int kMaxPan = 50;

  BYTE byWinSeat[kMaxPan];  // 0 or 1; 255 = no entry
  BYTE byNum[kMaxPan];      // 0
  BYTE byPanNum;            // hands recorded, 0 to 50

  SPkJuInfo_Ngn() { Clear(); }
  void Clear() {
    memset(byWinSeat, 255, sizeof(byWinSeat));
    memset(byNum, 0, sizeof(byNum));
    byPanNum = 0;
  }
  int IsFirstPan() const { return byPanNum == 0 ? 1 : 0; }
  // 0 for a seat other than 0 and 1 and once 50 hands are recorded.
  int AddAPan(BYTE winner, BYTE count) {
    if (winner >= 2 || byPanNum >= kMaxPan) return 0;
    byWinSeat[byPanNum] = winner;
    byNum[byPanNum] = count;
    ++byPanNum;
    return 1;
  }
  // The counts of the hands the seat won, as one byte (modulo 256, as the
  // record has always carried it); 0 for a seat other than 0 and 1.
  BYTE GetSuoPaiNum(BYTE seat) const {
    if (seat >= 2) return 0;
    BYTE sum = 0;
    for (int i = 0; i < byPanNum && i < kMaxPan; ++i) {
      if (byWinSeat[i] == seat) sum = static_cast<BYTE>(sum + byNum[i]);
    }
    return sum;
  }
  BYTE GetLastWinnerPos() const { return byPanNum == 0 || byPanNum > kMaxPan ? 255 : byWinSeat[byPanNum - 1]; }
};
using SPkJuInfo_Guan = SPkJuInfo_Ngn;

#pragma pack(pop)

static_assert(sizeof(SPkTableState_Guan) == 35, "table state");
static_assert(offsetof(SPkTableState_Guan, sLastChuPai) == 3, "play after three bytes");
static_assert(offsetof(SPkTableState_Guan, wValue) == 33, "u16 after the play");
static_assert(sizeof(SMsgSToCKaiPai_Guan) == 29, "deal");
static_assert(offsetof(SMsgSToCKaiPai_Guan, dwValue) == 25, "u32 after the hand and a byte");
static_assert(sizeof(SMsgSToCChuPai_Guan) == 1, "turn");
static_assert(sizeof(SMsgSToCChuPaiBroad_Guan) == 32, "play broadcast");
static_assert(offsetof(SMsgSToCChuPaiBroad_Guan, sChuPai) == 2, "play after two bytes");
static_assert(sizeof(SMsgCToSChuPai_Guan) == 31, "client play");
static_assert(sizeof(SMsgSToCPangGuan_Guan) == 63, "two-seat spectator snapshot");
static_assert(offsetof(SMsgSToCPangGuan_Guan, sShouPai) == 35, "hand after the table state");
static_assert(offsetof(SMsgSToCPangGuan_Guan, byValue) == 61, "last two bytes");
static_assert(sizeof(SMsgSToCPangGuan_Tantivy) == 62, "three-seat spectator snapshot");
static_assert(offsetof(SMsgSToCPangGuan_Tantivy, bySeatState) == 59, "seat bytes after the hand");
static_assert(sizeof(SMsgSToCJieSuan_Guan) == 61, "two-seat settlement");
static_assert(offsetof(SMsgSToCJieSuan_Guan, bySeatValue) == 49, "seat bytes after the hands");
static_assert(offsetof(SMsgSToCJieSuan_Guan, nScore) == 53, "scores last");
static_assert(sizeof(SMsgSToCJieSuan_Tantivy) == 85, "three-seat settlement");
static_assert(offsetof(SMsgSToCJieSuan_Tantivy, nScore) == 73, "scores after the hands");
static_assert(sizeof(SMsgSToCXiaZhu_Ngn) == 8, "stake limits");
static_assert(offsetof(SMsgSToCXiaZhu_Ngn, dwMinZhu) == 4, "lowest stake second");
static_assert(sizeof(SMsgSToCXiaZhuBroad_Ngn) == 5, "stake broadcast");
static_assert(sizeof(SMsgCToSXiaZhu_Ngn) == 4, "client stake");
static_assert(sizeof(SPkJuInfo_Ngn) == 101, "match record");
static_assert(offsetof(SPkJuInfo_Ngn, byNum) == 50, "counts after the winners");
static_assert(offsetof(SPkJuInfo_Ngn, byPanNum) == 100, "hand count last");
