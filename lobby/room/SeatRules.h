// Seating in a room: what a click on a seat does, the table passwords, the
// sit-down request, the 番 (stake multiple) choice of the player who opens
// a table, the launch that follows, the find-a-table search and the
// automatic seats that the server chooses. The room dialog and its small
// dialogs wire these to their controls; what the logic needs of them is
// ISeatRoom.
//
// [SECTION] Scores and rates     GetScoreBlock, GetOwnScore, RoundRate, GetTableRate
// [SECTION] The 番 chooser        BuildFanChooser, LayoutFanChooser, PlaceFanChooser
// [SECTION] Find a table          GetFindSeatCountTexts, GetFindSeatType
// [SECTION] CSeatRules            OnSeatClick, SendSitDown, LaunchPendingGame, ...
//
// A click on a seat (OnSeatClick), in this order:
//  1. In an automatic-seat room, a click that does not come from the server
//     only calls a running game forward.
//  2. While a game runs: "正在游戏中！" and the game is called forward.
//  3. Less than 1000 ms after the last request that passed this step, the
//     request is dropped without a word; so is a click that comes while a
//     box or the password prompt of seating is up (both are modal to the
//     room, but a click from the server still comes): one box at a time.
//  4. The player opens the table when nobody sits there, or only he does;
//     otherwise he joins it, which needs a table whose 番 is chosen (rate
//     above 0.001: "该桌还未准备好") and a score within the table's limits
//     ("您的分数不符合本桌设置"). For an opener the 番 chooser is prepared.
//  5. A table with a password other than the player's own asks for it:
//     cancelled "请您输入密码", wrong "您输入的密码不正确".
//  6. A seat the room's player list shows taken: "该座位已经有人坐下了！".
//  7. The grid selects the table, the opener sees the chooser, and the
//     sit-down request goes out (4201 to the lobby server, p1 = 5, p2 the
//     table, p3 the seat).
//
// The sit-down body (SCToSTablePsw) carries the player's own table
// password, which sets the password of a table he opens. Joining a table
// that has a password, it carries the password the player gave for it, so
// that the server can check it too: the table's password reaches every
// client of the room, so a check in the lobby alone stops nobody.
//
// Values from the server are checked before use: a table index at or above
// the room's table count, a seat at or above the seats per table (at most
// 8), and 番 settings with more than 7 options are ignored (logged).
#pragma once

#include <functional>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "lobby/core/LobbyData.h"
#include "lobby/link/GameLaunch.h"
#include "platform/core/core.h"

// Texts of seating.
extern const char kSeatGameRunningText[];      // "正在游戏中！"
extern const char kTableNotReadyText[];        // "该桌还未准备好"
extern const char kScoreMismatchText[];        // "您的分数不符合本桌设置"
extern const char kSeatHintCaption[];          // "提示"
extern const char kEnterPasswordText[];        // "请您输入密码"
extern const char kWrongPasswordText[];        // "您输入的密码不正确"
extern const char kWrongPasswordCaption[];     // "密码不正确"
extern const char kSeatTakenText[];            // "该座位已经有人坐下了！"
extern const char kPasswordTooLongText[];      // "您输入的密码超过10位字符，请重新输入"
extern const char kInputErrorCaption[];        // "输入错误"
extern const char kAutoSeatGameRunningText[];  // "游戏已经在运行！"
extern const char kNoTableFoundText[];         // "没有符合条件的桌子"
extern const char kNoTableFoundCaption[];      // "没有找到"

// The longest own table password, in bytes.
constexpr int kMaxTablePassword = 10;
// Requests closer together than this are dropped.
constexpr DWORD kSeatRequestIntervalMs = 1000;
// A table whose rate is at most this has no 番 chosen yet.
constexpr float kTableRateNotChosen = 0.001f;
// p1 of the sit-down request.
constexpr WORD kSitDownParam = 5;
// Selection flags handed to the table grid.
constexpr int SEAT_SELECT_FROM_FIND = 1;
constexpr int SEAT_SELECT_OPENER = 2;

// [SECTION] Scores and rates

// The score block that counts: A (offset 66) with login mode 2, else B.
const SUserPointData& GetScoreBlock(const SSToCUserData& user, BYTE loginMode);
double GetOwnScore(const SSToCUserData& user, BYTE loginMode);
// A rate rounded half away from zero (2.5 gives 3); 0 for a value that is
// not a finite number, and limited to the range of int.
int RoundRate(float rate);
// The table's 番 rate (its f32 at offset 37).
float GetTableRate(const SSToCTableStateData& table);
// 番 settings the lobby can use: at most 7 options.
bool IsValidTableFan(const SSToCTableFan& fan);

// [SECTION] The 番 chooser

constexpr int kFanButtonCount = 8;   // options 0 to 6, and 7 the negative-score option
constexpr int kNegativeFanButton = 7;

struct SFanButton {
  CString strText;
  BOOL bShown = FALSE;
  BOOL bEnabled = FALSE;
};

// What the chooser shows a player who opens a table.
struct SFanChooser {
  SFanButton buttons[kFanButtonCount];
  BOOL bHasNegative = FALSE;  // the negative-score option exists
};

// Button i (below the option count) shows "%d番" with the option's rate
// rounded, enabled when the player's score reaches the option's lowest
// score; button 7 shows "负分" when the negative-score option exists,
// enabled when the score is at most its limit. Invalid settings give no
// buttons.
SFanChooser BuildFanChooser(const SSToCTableFan& fan, double score);
// The buttons' places in the chooser, 25 × 12 each: the options from
// x = 100 (127 when the negative-score button stands at 100), 27 apart,
// at y = 7.
void LayoutFanChooser(BOOL hasNegative, CRect buttons[kFanButtonCount]);
constexpr int kFanChooserWidth = 330;
constexpr int kFanChooserHeight = 25;
// The chooser's place for a table's cell (screen coordinates; empty when
// the table is not in view): centred under the cell, or over it where
// `bounds` (the grid's area, itself within the screen) leave no room
// under it, and moved inside `bounds` as far as they allow.
CRect PlaceFanChooser(const CRect& table, const CRect& bounds);

// [SECTION] Find a table

// The find-table dialog's lists: the conditions "至少有", "只有", "最多有",
// and the counts "1" to the seats per table for 2, 3 or 4 seats (else
// none).
extern const char* const kFindSeatConditions[3];
std::vector<CString> GetFindSeatCountTexts(int seatsPerTable);
// The search type of a choice: count index + 5 for "至少有", + 1 for
// "只有", + 9 for "最多有".
int GetFindSeatType(int conditionIndex, int countIndex);

// [SECTION] CSeatRules

// What seating needs of the room, its table grid and its small dialogs.
class ISeatRoom {
 public:
  virtual ~ISeatRoom() = default;
  // The table record at `index`, NULL when the index is not below the
  // table count.
  virtual const SSToCTableStateData* GetTable(int index) const = 0;
  virtual int GetTableCount() const = 0;
  // The room record's seats per table.
  virtual int GetSeatsPerTable() const = 0;
  // The room's player list shows a player seated there (state 3 to 6).
  virtual bool IsSeatTaken(WORD table, WORD seat) const = 0;
  // The last 番 settings of the room.
  virtual const SSToCTableFan& GetTableFan() const = 0;
  // The login mode (selects the score block).
  virtual BYTE GetLoginMode() const = 0;
  // The room's window, which owns seating's boxes: they are modal to it,
  // so its seats and keys wait for the answer. NULL without one.
  virtual HWND GetBoxOwner() const = 0;

  virtual void HideFanChooser() = 0;
  virtual void PrepareFanChooser(const SFanChooser& chooser) = 0;
  // Shows the chooser at the selected table's start-button position.
  virtual void ShowFanChooser() = 0;
  // Runs the password prompt modally: IDOK with the typed text, or
  // IDCANCEL.
  virtual int AskTablePassword(CString* typed) = 0;
  // The grid selects the table (flags SEAT_SELECT_*).
  virtual void SelectTable(WORD table, int flags, BOOL fromServer) = 0;
  virtual void HideStartButton() = 0;
  // Hides the waiting overlay and the find-seat panel; the room takes the
  // focus.
  virtual void HideWaitingPanel() = 0;
};

class CSeatRules {
 public:
  enum ENUM_SEAT_CLICK {
    SEAT_CLICK_IGNORED,     // a table or seat out of range
    SEAT_CLICK_GAME_CALLED, // the game was called forward instead
    SEAT_CLICK_DROPPED,     // within the rate limit, or while a box is up
    SEAT_CLICK_REFUSED,     // refused with a box
    SEAT_CLICK_SENT,        // the sit-down request was sent
  };

  CSeatRules(ISeatRoom* room, CGameLaunch* game, CLobbyData* data);

  // Milliseconds for the rate limit; GetTickCount unless set.
  void SetClock(std::function<DWORD()> clock) { m_Clock = std::move(clock); }

  // A click on a seat (see the top of this file).
  int OnSeatClick(WORD table, WORD seat, BOOL fromServer);
  // Remembers the pending seat and sends 4201: TRUE when queued.
  BOOL SendSitDown(WORD table, WORD seat, BYTE kind);
  // Launches the game for the pending seat with the pending 番 value, then
  // forgets the seat (not the 番 value) and hides the start button.
  int LaunchPendingGame();
  // A 番 chooser button: 0 to 6 an option (its rate's four bytes), 7 the
  // negative-score option (the settings' bytes at offset 90); then the
  // launch, and the chooser hides. Buttons the settings do not offer do
  // nothing.
  int ChooseFan(int button);
  // The find-seat panel's button: 4202, or in an automatic-seat room while
  // a game runs "游戏已经在运行！" and the game called forward; the panel
  // hides either way.
  void RequestAutoSeat();
  // The find-table search (types 1-4 exactly, 5-8 at least, 9-12 at most
  // that many free seats): the table whose seat was clicked, or -1 (with
  // "没有符合条件的桌子" when no table qualified).
  int FindTableByCondition(int type);

  // The seat-settings dialog's OK: FALSE with "您输入的密码超过10位字符，
  // 请重新输入" for a text over 10 bytes (the dialog stays open).
  BOOL SetOwnTablePassword(const char* password);
  // Returning to game selection forgets the own table password.
  void ClearOwnTablePassword() { m_strOwnPassword.Empty(); }

  WORD GetPendingTable() const { return m_wPendingTable; }
  WORD GetPendingSeat() const { return m_wPendingSeat; }
  BYTE GetPendingKind() const { return m_byPendingKind; }
  const BYTE* GetPendingFan() const { return m_byPendingFan; }
  const CString& GetOwnTablePassword() const { return m_strOwnPassword; }
  const CString& GetTypedTablePassword() const { return m_strTypedPassword; }
  BOOL IsFromFind() const { return m_bFromFind; }

 private:
  bool IsAutoSeatRoom() const;
  int SeatsPerTable() const;
  double Score() const;
  bool PassRateLimit();
  bool OpensTable(const SSToCTableStateData& table) const;
  // The password step: TRUE to go on, with the password the request
  // carries for a table that has one.
  BOOL CheckPassword(const SSToCTableStateData& table, CString* given);
  BOOL SendSitDown(WORD table, WORD seat, BYTE kind, const CString& password);
  // The boxes and the prompt of seating, counted while they are up.
  void Tell(const char* text, const char* caption);
  int AskPassword(CString* typed);

  ISeatRoom* m_pRoom;
  CGameLaunch* m_pGame;
  CLobbyData* m_pData;
  std::function<DWORD()> m_Clock;

  WORD m_wPendingTable = 0xFFFF;
  WORD m_wPendingSeat = 0xFFFF;
  BYTE m_byPendingKind = 0;
  BYTE m_byPendingFan[4] = {0, 0, 0, 0};
  CString m_strOwnPassword;
  CString m_strTypedPassword;
  BOOL m_bFromFind = FALSE;
  bool m_bRequested = false;  // a request passed the rate limit before
  DWORD m_dwLastRequest = 0;
  int m_nAsking = 0;  // boxes and prompts of seating up
};
