// The lobby protocol records: every record that travels as its packed
// bytes, the records kept for the servers, and the five records that
// travel through the archive in batches (room tree, table state, user
// state, prop, level title).
//
// [SECTION] Text fields
// [SECTION] Users and statistics
// [SECTION] Login
// [SECTION] Rooms, seats and notices
// [SECTION] Chat
// [SECTION] Props and level titles
// [SECTION] Records kept for the servers
// [SECTION] Archive records
//
// Every record is packed and little-endian; its layout is the wire format
// and is checked below. Texts are fixed-size GBK fields, NUL-terminated
// when shorter than the field: writers fill them with ORV_SafeStrCpy, and
// readers of received records take them through ORV_FieldText, since a
// peer may fill a field to its last byte. The constructor sets a record's
// defaults, Clear restores them, and assignment copies the bytes.
//
// The login records carry the password digest and table passwords: they
// are never logged or dumped, whole or in part.
#pragma once

#include <cstddef>
#include <cstring>

#include "base/FileVersion.h"
#include "platform/core/core.h"

class COrvArchive;

// ---------------------------------------------------------------------------
// [SECTION] Text fields

// The text of a fixed-size field, never read past the field.
template <size_t N>
CString ORV_FieldText(const char (&field)[N]) {
  return CString(field, static_cast<int>(strnlen(field, N)));
}

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// [SECTION] Users and statistics

// One block of game statistics.
struct SUserPointData {
  double dScore;
  int nPlayCount;
  int nWinCount;
  int nLoseCount;
  int nDrawCount;
  int nBreakCount;  // games left unfinished

  SUserPointData() { Clear(); }
  void Clear();
  // Percentages of the games played, truncated; 0 before the first game.
  int GetWinRate() const;
  int GetBreakRate() const;
};

// A user as the servers describe it.
struct SSToCUserData {
  DWORD dwUserID;
  char szNickName[50];
  int nFaceID;
  DWORD dwOnlineTime;  // seconds
  int nExp;
  SUserPointData sPointA;  // its score names the level title
  SUserPointData sPointB;
  DWORD dwValue;
  BYTE byFlag[4];
  WORD wNetSpeed;

  SSToCUserData() { Clear(); }
  void Clear();
};

// ---------------------------------------------------------------------------
// [SECTION] Login

// The login request to the tree server (6901), the lobby server (6902) and,
// handed over by the lobby, the game server.
struct SCToSLoginData {
  DWORD dwUserID;        // 0xFFFFFFFF at the first login
  char szUserName[50];
  char szPswMD5[36];     // MD5 digest of the password as text
  WORD wRoomID;
  WORD wGameID;          // the room's game id, filled on entering a room
  WORD wTable;
  WORD wSeat;
  BYTE bySitKind;
  SFileVersion sVersion;  // the sending program's version
  BYTE byReserved;
  BYTE byLoginMode;
  ULONGLONG u64MacAddr;  // hardware address of the first network adapter
  BYTE byIntroType;
  DWORD dwIntroID;
  BYTE byReserved2;
  char szTablePsw[12];
  BYTE byFan[4];         // the chosen 番 option's f32 rate, as its bytes

  SCToSLoginData() { Clear(); }
  void Clear();
};

// The login and room-login answer (3901, 3902).
struct SSToCLoginData_Rt {
  char szDownPath[256];   // download address prefix, ending in '/'
  char szUpdateFile[64];
  SSToCUserData sUser;
  WORD wRoomID;           // from the room-login answer
  BYTE byUnused[6];

  SSToCLoginData_Rt() { Clear(); }
  void Clear();
};

// The first two fields of the login answer alone.
struct SSToCDownPath {
  char szDownPath[256];
  char szUpdateFile[64];

  SSToCDownPath() { Clear(); }
  void Clear();
};

// The reconnect request (6911).
struct SCToSCutReConnect {
  WORD wServerType;  // the server type being resumed
  DWORD dwGlobalID;
  DWORD dwReserved;

  SCToSCutReConnect() { Clear(); }
  void Clear();
};

// Its answer (3911).
struct SSToCCutReConnect {
  DWORD dwServerType;
  WORD wUnused;

  SSToCCutReConnect() { Clear(); }
  void Clear();
};

// ---------------------------------------------------------------------------
// [SECTION] Rooms, seats and notices

// The sit-down body (4201).
struct SCToSTablePsw {
  BYTE byHasPsw;  // 1 when a password follows
  char szPsw[12];

  SCToSTablePsw() { Clear(); }
  void Clear();
};

// The automatic seat (1203).
struct SSToCFindSeat {
  WORD wUnused1;
  WORD wUnused2;
  WORD wTable;
  WORD wSeat;

  SSToCFindSeat() { Clear(); }
  void Clear();
};

// A server's message box text (kick 1009, alert 1005, notices).
struct SSToCMessagebox {
  BYTE byType;
  char szText[300];

  SSToCMessagebox() { Clear(); }
  void Clear();
  CString GetText() const { return ORV_FieldText(szText); }
};

struct SSToCKickUser : public SSToCMessagebox {};

// The 番 options of a room (1205).
struct SSToCTableFan {
  static constexpr int kMaxEntries = 7;

  BYTE byCount;                 // options, 0 to 7
  DWORD dwID[kMaxEntries];      // read as the s32 lowest score an option needs
  float fRate[kMaxEntries];
  DWORD dwValue[kMaxEntries];
  BYTE byHasSpecial;            // 1 when the negative-score option exists
  DWORD dwSpecialID;            // read as the s32 highest score that may choose it
  float fSpecialRate;
  DWORD dwSpecialValue;

  SSToCTableFan() { Clear(); }
  void Clear();
  // The options that exist: a peer's count beyond the arrays is cut.
  int GetCount() const { return byCount > kMaxEntries ? kMaxEntries : byCount; }
};

// ---------------------------------------------------------------------------
// [SECTION] Chat

// One chat or system line (1002).
struct SChatData {
  DWORD dwSenderID;
  char szNickName[50];
  WORD wRoute[3];
  BYTE byRoute;
  DWORD dwRouteID;
  WORD wChatType;  // 2 room chat; 3, 4 operator lines (4 also system); 6 broadcast
  char szText[206];
  DWORD dwTargetID;

  SChatData() { Clear(); }
  void Clear();
  // At most 205 characters are kept.
  void SetText(const char* text);
  CString GetText() const { return ORV_FieldText(szText); }
};

// ---------------------------------------------------------------------------
// [SECTION] Props and level titles

// One prop. Travels as its bytes inside the records below, and through the
// archive in prop batches.
struct SBaseItem {
  static constexpr int kMaxNameLength = 31;

  DWORD dwItemID;
  char szName[32];
  DWORD dwCount;
  DWORD dwValue1;
  DWORD dwValue2;
  BYTE byFlag;
  DWORD dwValue3;
  DWORD dwValue4;
  ULONGLONG u64Value;

  SBaseItem() { Clear(); }
  void Clear();
  // Writes or reads by the archive's direction: 1, or 0 when the input
  // ran out.
  int Serialize(COrvArchive& ar);
};

// The text that goes with a prop (the broadcast text of prop 1008).
struct SUseItem_Add {
  char szText[100];

  SUseItem_Add() { Clear(); }
  void Clear();
};

// Using a prop (4008) and its answer (1013).
struct SUseItem {
  SBaseItem sItem;
  SUseItem_Add sAdd;

  void Clear();
};

// A prop given to another user (1014, 1015).
struct SGiveItem {
  SBaseItem sItem;
  DWORD dwOtherUserID;

  SGiveItem() : dwOtherUserID(0xFFFFFFFFu) {}
  void Clear();
};

struct SGiveItemToAll {
  SBaseItem sItem;
  DWORD dwValue1;
  DWORD dwValue2;

  SGiveItemToAll() : dwValue1(0xFFFFFFFFu), dwValue2(0xFFFFFFFFu) {}
  void Clear();
};

// A prop bought (1016).
struct SBuyItem {
  DWORD dwItemID;
  DWORD dwValue[3];

  SBuyItem() { Clear(); }
  void Clear();
};

struct SHaveItem {
  static constexpr int kMaxItems = 20;

  DWORD dwItemID[kMaxItems];
  DWORD dwCount[kMaxItems];
  ULONGLONG u64Value[kMaxItems];

  SHaveItem() { Clear(); }
  void Clear();
};

// One level title of the level table (1006). Only the first 42 bytes
// travel; the rate and flag keep their values.
struct SLevelCodeData {
  DWORD dwLevelID;
  char szTitle[30];
  int nScore;  // threshold
  int nValue;
  float fRate;
  BYTE byFlag;

  SLevelCodeData() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar);
};

// Six numbers kept as the text "%d,%d,%d,%d,%d,%d".
struct SLoginSaveData {
  int nValue[6];

  SLoginSaveData() { Clear(); }
  void Clear();
  void ToString(char* text, int size) const;
  // Fields that do not parse keep their values.
  void ToData(const char* text);
};

// ---------------------------------------------------------------------------
// [SECTION] Records kept for the servers (the client never sends or reads
// them)

struct SChangeBlyCoinData {
  DWORD dwValue1;
  DWORD dwValue2;
  WORD wValue;
  BYTE byKind;
  DWORD dwUserID;
  char szName[50];
  char szText1[16];
  char szText2[950];
  BYTE byValue1;
  BYTE byValue2;
  DWORD dwValue3;

  SChangeBlyCoinData() { Clear(); }
  void Clear();
};

struct SChangePointData {
  double dValue1;
  double dValue2;
  WORD wValue;
  BYTE byKind;
  DWORD dwUserID;
  char szName[50];
  char szText1[16];
  char szText2[950];
  BYTE byValue1;
  BYTE byValue2;
  DWORD dwValue3;

  SChangePointData() { Clear(); }
  void Clear();
};

struct SUserOnlineData {
  DWORD dwUserID;
  char szName[50];
  BYTE byValue1;
  char szText[16];
  DWORD dwValue[5];
  BYTE byValue2;
  BYTE byValue3;
  DWORD dwValue6;
  DWORD dwValue7;

  SUserOnlineData() { Clear(); }
  void Clear();
};

struct SServerCharacterData {
  DWORD dwValue1;
  DWORD dwValue2;
  BYTE byValue1;
  SSToCUserData sUser;
  WORD wRoomID;
  WORD wValue;
  WORD wTable;
  WORD wSeat;
  BYTE byValue2;
  BYTE byValue3;
  BYTE byLoginMode;
  BYTE byValue4;
  BYTE byValue5;
  ULONGLONG u64MacAddr;
  BYTE byIntroType;
  DWORD dwIntroID;
  BYTE byValue6;
  char szTablePsw[12];
  DWORD dwFan;

  SServerCharacterData() { Clear(); }
  void Clear();
};

// Records whose fields only the servers know; they are copied whole.
struct SCToSRegisterData {
  BYTE byData[191] = {};
};
struct SSToCRegisterData {
  BYTE byData[66] = {};
};
struct SSToCZaDan {
  BYTE byData[49] = {};
};
struct SSToCTellInGame {
  BYTE byData[28] = {};
};
struct SCToSP2PConnect {
  DWORD dwValue = 0xFFFFFFFFu;
};
struct SSToCP2PConnect {
  DWORD dwValue = 0xFFFFFFFFu;
};

// ---------------------------------------------------------------------------
// [SECTION] Archive records
//
// Serialize writes or reads the record by the archive's direction and
// returns 1, or 0 for a kind it does not know (nothing more is read or
// written then) and, when reading, for input that ran out. Only the fields
// the kind needs travel; the others keep their values.

// One node of the room tree, or a player-count update.
struct SSToCRoomTreeData {
  BYTE byKind;        // 1 node, 2 player-count update
  BYTE byNodeType;    // 0 to 4: 1 a node with a text, 2 a room, 4 a game node
  WORD wNodeID;
  WORD wParentID;
  WORD wDepth;
  char szName[30];
  float fRate;
  WORD wGameID;       // names the game's page, goes into the login record
  DWORD dwServerIP;   // IPv4, network order
  WORD wServerPort;
  SFileVersion sVersion;  // the program version the node requires
  DWORD dwGameNumber;
  DWORD dwPlayers;
  DWORD dwCapacity;
  BYTE byValue1;
  BYTE byValue2;
  WORD wValue;
  char szGameName[20];  // the game program's folder and file name
  char szText[50];      // node type 1
  BYTE byLoginMode;
  // Server-side values; they never travel.
  WORD wServerValue1;
  DWORD dwServerValue2;
  DWORD dwServerValue3;
  int nServerValue4;
  BYTE byServerValue5;
  DWORD dwServerValue6[5];
  BYTE byAutoSeat;      // 1 for a room with automatic seating
  BYTE byLaunchValue;   // handed to the game program

  SSToCRoomTreeData() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar);
};

// One table of a room.
struct SSToCTableStateData {
  static constexpr int kMaxSeats = 8;

  WORD wTableID;
  BYTE bySeatCount;    // at most 8
  BYTE byPlayerCount;
  DWORD dwUserID[kMaxSeats];
  BYTE byValue;
  BYTE byFan[4];       // the table's 番 rate as f32 bytes (0.001 or less: none yet)
  BYTE byNegative;     // 1 for a negative-score table
  int nMinScore;
  int nMaxScore;
  BYTE byHasPsw;
  char szPsw[12];

  SSToCTableStateData() { Clear(); }
  void Clear();
  // Seats that exist: a count beyond the array is cut.
  int GetSeatCount() const { return bySeatCount > kMaxSeats ? kMaxSeats : bySeatCount; }
  int Serialize(COrvArchive& ar);
};

// One change of a user in the room.
struct SSToCUserStateData {
  BYTE byChangeType;  // 0, 1 appears; 2 leaves; 3 state and statistics; 4 statistics
  SSToCUserData sUser;
  BYTE byUserState;   // 4 seated, 5 ready, 6 playing
  WORD wPosition;
  WORD wTable;
  WORD wSeat;
  BYTE byValue;

  SSToCUserStateData() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar);
};

#pragma pack(pop)

// ---------------------------------------------------------------------------
// Sizes and key offsets: the wire format.

static_assert(sizeof(SUserPointData) == 28, "wire size");
static_assert(offsetof(SUserPointData, nPlayCount) == 8 && offsetof(SUserPointData, nBreakCount) == 24, "layout");

static_assert(sizeof(SSToCUserData) == 132, "wire size");
static_assert(offsetof(SSToCUserData, szNickName) == 4 && offsetof(SSToCUserData, nFaceID) == 54, "layout");
static_assert(offsetof(SSToCUserData, dwOnlineTime) == 58 && offsetof(SSToCUserData, nExp) == 62, "layout");
static_assert(offsetof(SSToCUserData, sPointA) == 66 && offsetof(SSToCUserData, sPointB) == 94, "layout");
static_assert(offsetof(SSToCUserData, dwValue) == 122 && offsetof(SSToCUserData, byFlag) == 126, "layout");
static_assert(offsetof(SSToCUserData, wNetSpeed) == 130, "layout");

static_assert(sizeof(SCToSLoginData) == 139, "wire size");
static_assert(offsetof(SCToSLoginData, szUserName) == 4 && offsetof(SCToSLoginData, szPswMD5) == 54, "layout");
static_assert(offsetof(SCToSLoginData, wRoomID) == 90 && offsetof(SCToSLoginData, wGameID) == 92, "layout");
static_assert(offsetof(SCToSLoginData, wTable) == 94 && offsetof(SCToSLoginData, wSeat) == 96, "layout");
static_assert(offsetof(SCToSLoginData, bySitKind) == 98 && offsetof(SCToSLoginData, sVersion) == 99, "layout");
static_assert(offsetof(SCToSLoginData, byReserved) == 107 && offsetof(SCToSLoginData, byLoginMode) == 108, "layout");
static_assert(offsetof(SCToSLoginData, u64MacAddr) == 109 && offsetof(SCToSLoginData, byIntroType) == 117, "layout");
static_assert(offsetof(SCToSLoginData, dwIntroID) == 118 && offsetof(SCToSLoginData, byReserved2) == 122, "layout");
static_assert(offsetof(SCToSLoginData, szTablePsw) == 123 && offsetof(SCToSLoginData, byFan) == 135, "layout");

static_assert(sizeof(SSToCLoginData_Rt) == 460, "wire size");
static_assert(offsetof(SSToCLoginData_Rt, szUpdateFile) == 256 && offsetof(SSToCLoginData_Rt, sUser) == 320, "layout");
static_assert(offsetof(SSToCLoginData_Rt, wRoomID) == 452 && offsetof(SSToCLoginData_Rt, byUnused) == 454, "layout");
static_assert(sizeof(SSToCDownPath) == 320, "wire size");

static_assert(sizeof(SCToSCutReConnect) == 10, "wire size");
static_assert(offsetof(SCToSCutReConnect, dwGlobalID) == 2 && offsetof(SCToSCutReConnect, dwReserved) == 6, "layout");
static_assert(sizeof(SSToCCutReConnect) == 6, "wire size");
static_assert(sizeof(SCToSTablePsw) == 13 && offsetof(SCToSTablePsw, szPsw) == 1, "wire size");
static_assert(sizeof(SSToCFindSeat) == 8 && offsetof(SSToCFindSeat, wTable) == 4, "wire size");
static_assert(sizeof(SSToCMessagebox) == 301 && sizeof(SSToCKickUser) == 301, "wire size");

static_assert(sizeof(SSToCTableFan) == 98, "wire size");
static_assert(offsetof(SSToCTableFan, dwID) == 1 && offsetof(SSToCTableFan, fRate) == 29, "layout");
static_assert(offsetof(SSToCTableFan, dwValue) == 57 && offsetof(SSToCTableFan, byHasSpecial) == 85, "layout");
static_assert(offsetof(SSToCTableFan, dwSpecialID) == 86 && offsetof(SSToCTableFan, fSpecialRate) == 90, "layout");
static_assert(offsetof(SSToCTableFan, dwSpecialValue) == 94, "layout");

static_assert(sizeof(SChatData) == 277, "wire size");
static_assert(offsetof(SChatData, szNickName) == 4 && offsetof(SChatData, wRoute) == 54, "layout");
static_assert(offsetof(SChatData, byRoute) == 60 && offsetof(SChatData, dwRouteID) == 61, "layout");
static_assert(offsetof(SChatData, wChatType) == 65 && offsetof(SChatData, szText) == 67, "layout");
static_assert(offsetof(SChatData, dwTargetID) == 273, "layout");

static_assert(sizeof(SBaseItem) == 65, "wire size");
static_assert(offsetof(SBaseItem, szName) == 4 && offsetof(SBaseItem, dwCount) == 36, "layout");
static_assert(offsetof(SBaseItem, byFlag) == 48 && offsetof(SBaseItem, dwValue3) == 49, "layout");
static_assert(offsetof(SBaseItem, u64Value) == 57, "layout");
static_assert(sizeof(SUseItem_Add) == 100, "wire size");
static_assert(sizeof(SUseItem) == 165 && offsetof(SUseItem, sAdd) == 65, "wire size");
static_assert(sizeof(SGiveItem) == 69 && offsetof(SGiveItem, dwOtherUserID) == 65, "wire size");
static_assert(sizeof(SGiveItemToAll) == 73 && offsetof(SGiveItemToAll, dwValue2) == 69, "wire size");
static_assert(sizeof(SBuyItem) == 16, "wire size");
static_assert(sizeof(SHaveItem) == 320 && offsetof(SHaveItem, dwCount) == 80 && offsetof(SHaveItem, u64Value) == 160,
              "wire size");

static_assert(sizeof(SLevelCodeData) == 47, "memory size");
static_assert(offsetof(SLevelCodeData, szTitle) == 4 && offsetof(SLevelCodeData, nScore) == 34, "layout");
static_assert(offsetof(SLevelCodeData, nValue) == 38 && offsetof(SLevelCodeData, fRate) == 42, "layout");
static_assert(offsetof(SLevelCodeData, byFlag) == 46, "layout");
static_assert(sizeof(SLoginSaveData) == 24, "size");

static_assert(sizeof(SChangeBlyCoinData) == 1037, "wire size");
static_assert(offsetof(SChangeBlyCoinData, dwUserID) == 11 && offsetof(SChangeBlyCoinData, szText2) == 81, "layout");
static_assert(offsetof(SChangeBlyCoinData, dwValue3) == 1033, "layout");
static_assert(sizeof(SChangePointData) == 1045, "wire size");
static_assert(offsetof(SChangePointData, dwUserID) == 19 && offsetof(SChangePointData, szText2) == 89, "layout");
static_assert(offsetof(SChangePointData, dwValue3) == 1041, "layout");
static_assert(sizeof(SUserOnlineData) == 101, "wire size");
static_assert(offsetof(SUserOnlineData, dwValue) == 71 && offsetof(SUserOnlineData, dwValue7) == 97, "layout");
static_assert(sizeof(SServerCharacterData) == 184, "wire size");
static_assert(offsetof(SServerCharacterData, sUser) == 9 && offsetof(SServerCharacterData, wRoomID) == 141, "layout");
static_assert(offsetof(SServerCharacterData, byLoginMode) == 151 && offsetof(SServerCharacterData, u64MacAddr) == 154,
              "layout");
static_assert(offsetof(SServerCharacterData, dwIntroID) == 163 && offsetof(SServerCharacterData, szTablePsw) == 168,
              "layout");
static_assert(offsetof(SServerCharacterData, dwFan) == 180, "layout");
static_assert(sizeof(SCToSRegisterData) == 191 && sizeof(SSToCRegisterData) == 66, "wire size");
static_assert(sizeof(SSToCZaDan) == 49 && sizeof(SSToCTellInGame) == 28, "wire size");
static_assert(sizeof(SCToSP2PConnect) == 4 && sizeof(SSToCP2PConnect) == 4, "wire size");

static_assert(sizeof(SSToCRoomTreeData) == 182, "memory size");
static_assert(offsetof(SSToCRoomTreeData, wNodeID) == 2 && offsetof(SSToCRoomTreeData, szName) == 8, "layout");
static_assert(offsetof(SSToCRoomTreeData, fRate) == 38 && offsetof(SSToCRoomTreeData, wGameID) == 42, "layout");
static_assert(offsetof(SSToCRoomTreeData, dwServerIP) == 44 && offsetof(SSToCRoomTreeData, sVersion) == 50, "layout");
static_assert(offsetof(SSToCRoomTreeData, dwGameNumber) == 58 && offsetof(SSToCRoomTreeData, dwPlayers) == 62,
              "layout");
static_assert(offsetof(SSToCRoomTreeData, byValue1) == 70 && offsetof(SSToCRoomTreeData, szGameName) == 74, "layout");
static_assert(offsetof(SSToCRoomTreeData, szText) == 94 && offsetof(SSToCRoomTreeData, byLoginMode) == 144, "layout");
static_assert(offsetof(SSToCRoomTreeData, nServerValue4) == 155 && offsetof(SSToCRoomTreeData, dwServerValue6) == 160,
              "layout");
static_assert(offsetof(SSToCRoomTreeData, byAutoSeat) == 180 && offsetof(SSToCRoomTreeData, byLaunchValue) == 181,
              "layout");

static_assert(sizeof(SSToCTableStateData) == 63, "memory size");
static_assert(offsetof(SSToCTableStateData, dwUserID) == 4 && offsetof(SSToCTableStateData, byValue) == 36, "layout");
static_assert(offsetof(SSToCTableStateData, byFan) == 37 && offsetof(SSToCTableStateData, byNegative) == 41, "layout");
static_assert(offsetof(SSToCTableStateData, nMinScore) == 42 && offsetof(SSToCTableStateData, byHasPsw) == 50,
              "layout");
static_assert(offsetof(SSToCTableStateData, szPsw) == 51, "layout");

static_assert(sizeof(SSToCUserStateData) == 141, "memory size");
static_assert(offsetof(SSToCUserStateData, sUser) == 1 && offsetof(SSToCUserStateData, byUserState) == 133, "layout");
static_assert(offsetof(SSToCUserStateData, wPosition) == 134 && offsetof(SSToCUserStateData, wTable) == 136, "layout");
static_assert(offsetof(SSToCUserStateData, wSeat) == 138 && offsetof(SSToCUserStateData, byValue) == 140, "layout");
