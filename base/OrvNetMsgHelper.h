// Result texts and small record helpers: the user-visible texts of login,
// room-entry and sit-down results, game names, the experience shown, game
// counts, the hardware address for the login record, the servers' fan
// settings, and the peer-to-peer records the library exports.
#pragma once

#include "platform/core/core.h"

struct SSToCTableFan;

// The text shown for a failed login, room entry or sit-down.
const char* GetLoginReturnErrorCode(SHORT code);
const char* GetRegisterReturnErrorCode(SHORT code);

// The host of the platform's web pages ("http://host/", ending with '/'),
// used for the payment page that one result text links to. Set it at
// start-up from the program's settings; it starts empty, which leaves the
// page's path alone. At most 255 bytes are kept.
void SetWebHost(const char* host);
const char* GetWebHost();
// Path of the payment page below the web host.
extern const char kPayPagePath[];

// The display name of a game id ("未命名游戏" for an unknown one).
const char* GetGameNameByID(WORD gameId);
// 1 for 1001-1004 and 2001-2010.
int IsGameIDValid(WORD gameId);
// Experience as shown to the user.
int GetShowExp(int experience);
// Counts one game result: 1 win, 2 loss, 3 draw, 4 break; 5 a win that
// counts as two games.
void ChangePointByType(BYTE result, int& games, int& wins, int& losses, int& draws, int& breaks);
// The network adapter's 6-byte hardware address in the low 48 bits, 0 when
// there is none.
LONGLONG GetMyMacAddress();

// Fills `fan` with the fan settings of a game from the process's server
// settings' fan table (servers only; a header row, then one row per game):
// 1 when the game's row was found, else 0 (also without server settings).
// Kind 2 tables take the special entry and the first seven entries, other
// kinds the second seven.
int GetSToCTableFan(WORD gameId, BYTE kind, SSToCTableFan& fan);

#pragma pack(push, 1)

// Header of a peer-to-peer packet. What the fields carry is the peers'
// business; the library only gives them their start values.
struct P2P_PK_HEADER {
  WORD wKind;        // 0
  WORD wParam1;      // 0xFFFF
  WORD wParam2;      // 0xFFFF
  WORD wParam3;      // 0xFFFF
  DWORD dwValue1;    // 0xFFFFFFFF
  DWORD dwValue2;    // 0xFFFFFFFF
  DWORD dwValue3;    // 0

  P2P_PK_HEADER() { Clear(); }
  void Clear();
};

// A peer-to-peer connection candidate: seven texts and four numbers, all
// zero at first.
struct SP2P_Candidate {
  char szText0[10];
  char szText1[10];
  char szText2[20];
  DWORD dwValue0;
  WORD wValue1;
  DWORD dwValue2;
  char szText3[20];
  char szText4[20];
  char szText5[10];
  char szText6[10];
  DWORD dwValue3;

  SP2P_Candidate() { Clear(); }
  void Clear();
  // Terminates every text at its last byte.
  void SafeStr();
};

#pragma pack(pop)

static_assert(sizeof(P2P_PK_HEADER) == 20, "wire size");
static_assert(offsetof(P2P_PK_HEADER, dwValue1) == 8 && offsetof(P2P_PK_HEADER, dwValue3) == 16, "layout");
static_assert(sizeof(SP2P_Candidate) == 114, "wire size");
static_assert(offsetof(SP2P_Candidate, dwValue0) == 40 && offsetof(SP2P_Candidate, wValue1) == 44, "layout");
static_assert(offsetof(SP2P_Candidate, dwValue2) == 46 && offsetof(SP2P_Candidate, szText3) == 50, "layout");
static_assert(offsetof(SP2P_Candidate, szText5) == 90 && offsetof(SP2P_Candidate, dwValue3) == 110, "layout");

// Size of a peer-to-peer packet.
constexpr int kP2PPackSize = 400;
// A new packet that starts with a fresh header; NULL when memory is short.
char* CreateP2PPack();
// Frees the packet and sets the pointer to NULL; always true.
bool DestroyP2PPack(char*& packet);
