// What the game-selection dialog does, apart from its windows: it keeps the
// room tree (RoomTree.h), asks for it, enters rooms, takes the room-entry
// answer, logs out, and answers tree clicks. The dialog (CGameSelectDlg)
// implements IGameSelectView for the few things only a window can do, and
// registers this object as the dispatch's IGameSelectSink.
//
// Entering a room (EnterRoom): the room must exist and be a room; nothing
// while a game program downloads ("正在下载游戏，不能进入房间！") or while an
// entry waits for its answer; the room's program must be installed and
// current (IGameInstallCheck, which may offer a download; a program not
// ready keeps the player out and its game id is kept for the retry timer);
// a full room is refused ("该区人数已满！请选择其他区进入！"). Then the old
// lobby-server connection goes, the login's proxy choice is set again, the
// room's lobby server (server type 1) is connected ("连接服务器失败！请稍后
// 再试！" when that fails) and the room login 6902 goes out; the room record
// and its path become the lobby data's current room, and the room window
// is prepared.
//
// An entry that gets no answer within kEnterRoomTimeout (a server that
// never answers, a proxy handshake that failed) is given up: the lobby
// connection is released and the connection failure text shown, so that
// the player can try again; an answer that comes later is dropped by the
// dispatch.
//
// Timers are tick deadlines (TickDeadline.h): the dialog's timer 0 calls
// OnTimer every 500 ms, its timer 1 (started by the launcher after a
// download) calls OnRetryTimer every second.
//
// [SECTION] Game program and logos  CompareGameVersion, g_GameLogoTable
// [SECTION] Interfaces              IGameInstallCheck, IGameSelectView
// [SECTION] The logic               CGameSelectLogic
#pragma once

#include <vector>

#include "base/ExcelTextTable.h"
#include "base/FileVersion.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/core/TickDeadline.h"
#include "lobby/select/AppLink.h"
#include "lobby/select/RoomTree.h"
#include "platform/core/core.h"

// [SECTION] Game program and logos

// 0 when the game program programFolder + name + "\" + name + ".exe" is
// there and its version words 1 and 2 equal the required version's; 1
// otherwise (a missing file, a file without a version, and a name that is
// no plain base name (SafeName.h) within a room record's name field
// included). Without a folder, the lobby data's program folder.
int CompareGameVersion(const char* gameName, const SFileVersion& required);
int CompareGameVersion(const char* gameName, const SFileVersion& required, const CString& programFolder);

// "GameLogo\game_logo.txt": a header row, then a game id (column 0) and a
// bitmap of the "GameLogo\" folder (column 1) a row; at most 200 rows.
extern CExcelTextTable g_GameLogoTable;
extern const char kGameLogoTableFile[];
// Reads the table below the program folder, replacing what it held: 1, or
// 0 (the table left empty) when it cannot be read.
int LoadGameLogoTable(const CString& programFolder);
// The logo image of a game id in the tree's image list: the table row of
// the id less one (image i is the bitmap of row i + 1), 0 when no row
// holds it.
int GetGameLogoImage(WORD gameID);

// [SECTION] Interfaces

// The launcher's check of a game program (game launch), which offers a
// missing or outdated program for download and runs the download.
class IGameInstallCheck {
 public:
  virtual ~IGameInstallCheck() = default;
  // 0 when the installed program `gameName` is current (its version words
  // 1 and 2 equal `requiredWord1` and `requiredWord2`); 1 otherwise,
  // whatever the player chose. While a download it runs is under way,
  // *downloading is TRUE; it is FALSE again when this returns.
  virtual int CheckGameVersion(const char* gameName, WORD requiredWord1, WORD requiredWord2, BOOL* downloading) = 0;
};

// What the logic asks of the dialog's windows.
class IGameSelectView {
 public:
  virtual ~IGameSelectView() = default;
  // The dialog's window exists.
  virtual bool IsWindowReady() const = 0;
  // The parent of the dialog's message boxes.
  virtual HWND GetDialogWindow() const = 0;
  // The tree's items changed: delete every item of the tree control and
  // insert the items of `tree` in their order, each at the end of its
  // parent's children (expanded when marked), then select
  // GetSelectedAfterBuild().
  virtual void OnTreeRebuilt(const CRoomTree& tree) = 0;
  virtual void HideDialog() = 0;
  // The room window, when it exists: prepare it for the current room of the
  // lobby data (ResetForRoom), or show it (ShowRoom).
  virtual void ResetRoom() = 0;
  virtual void ShowRoom() = 0;
  // The login dialog's login mode, which the room reads.
  virtual BYTE GetLoginMode() const = 0;
  virtual void SetLoginMode(BYTE mode) = 0;
};

// [SECTION] The logic

class CGameSelectLogic : public IGameSelectSink {
 public:
  // How long a room entry waits for its answer.
  static constexpr DWORD kEnterRoomTimeout = 30000;
  // How long the hidden dialog waits after a logout before the lobby ends.
  static constexpr DWORD kLogoutDelay = 1000;
  // The retry value when no program is awaited.
  static constexpr WORD kNoRetry = 0xFFFF;

  // `install` NULL: a program counts as ready when CompareGameVersion says
  // it is current, and nothing is offered.
  explicit CGameSelectLogic(IGameSelectView* view, IGameInstallCheck* install = nullptr);

  void SetInstallCheck(IGameInstallCheck* install) { m_pInstall = install; }

  // The dialog opened: the flags are cleared and the full tree is asked
  // for (4101 to the tree server, p3 = 1). 1 when the request was queued.
  int Open();

  // IGameSelectSink
  bool IsWindowReady() const override;
  void OnRoomTreeList(const std::vector<SSToCRoomTreeData>& records) override;
  void OnRoomTreeUpdate(const std::vector<SRoomPlayerCount>& counts) override;
  bool IsAwaitingEnterRoomAnswer() const override { return m_bEnterPending; }
  // Success: 4102 (p1 = 3) to the tree server, the dialog hidden, the
  // current room's id from the answer, the login mode from the room, the
  // room shown. Failure: the code's text (or "进入房间失败[%d]：%s" for an
  // unknown code) in a box; the lobby connection stays.
  void OnEnterRoomResult(WORD success, short code, const SSToCLoginData_Rt& body) override;

  // The room login (above): 1 when 6902 was sent, else 0.
  int EnterRoom(WORD nodeID, DWORD now = GetTickCount());

  // A click on a tree item: pane B's start page for node 0, the game's
  // introduction for a game node, nothing otherwise.
  SAppCommand OnTreeClick(int item) const;
  // A double click on a tree item, or a web pane's "enter" for a node:
  // while downloading the download text; a game node runs the program
  // check (a program not ready becomes the retry); a room is entered.
  void OnTreeDoubleClick(int item, DWORD now = GetTickCount());
  void OnNodeDoubleClick(WORD nodeID, DWORD now = GetTickCount());

  // Window-close or the X button: the dialog hidden, log-off from the tree
  // server, and the lobby ends kLogoutDelay later (OnTimer).
  void Logout(DWORD now = GetTickCount());
  // Timer 0: ends the lobby once a logout's delay has passed (LobbyState
  // 0, the dialog's modal run ended), and gives up an unanswered entry.
  void OnTimer(DWORD now = GetTickCount());
  // Timer 1: true (the timer stops) once the awaited game's program is
  // current for one of its records; the tree is then rebuilt.
  bool OnRetryTimer();

  const CRoomTree& GetTree() const { return m_Tree; }
  bool IsDownloading() const { return m_bDownloading != FALSE; }
  bool IsEnterPending() const { return m_bEnterPending; }
  bool IsLogoutPending() const { return m_bLogoutPending; }
  WORD GetRetryGameID() const { return m_wRetryGameID; }

 private:
  int ShowMessage(const char* text);
  // Runs the program check for a record: true when ready, else the game
  // id becomes the retry value.
  bool CheckProgram(const SSToCRoomTreeData& record);
  void SetProxyForLobby();
  void Rebuilt();

  IGameSelectView* m_pView;
  IGameInstallCheck* m_pInstall;
  CRoomTree m_Tree;

  BOOL m_bDownloading;
  bool m_bEnterPending;
  CTickDeadline m_EnterDeadline;
  bool m_bLogoutPending;
  CTickDeadline m_LogoutDeadline;
  WORD m_wRetryGameID;
};
