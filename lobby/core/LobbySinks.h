// The places a server message can reach, as the lobby's dispatch
// (CCLyPlayer::ClientMsgExplain) sees them. The application object and the
// dialogs implement these interfaces and register themselves in
// g_LobbySinks; the dispatch calls nothing else of theirs.
//
// A dialog receives a message only while IsWindowReady() says its window
// exists, and for the answers it asked for only while it waits for them;
// otherwise the message is dropped (and logged). So a login answer that
// comes after the login dialog closed, a room-entry answer nobody asked
// for, or table updates before the room window exists change nothing.
// Player states are the exception: those that come for the room being
// entered before its window can take them are kept by the player and
// given to the room once it has prepared for that room. The player's
// inventory (g_pUserDataMng) takes prop messages whether or not a room is
// shown.
//
// Once the lobby is quitting (LobbyState 0, for example after a kick), no
// dialog receives anything more.
//
// Every call comes on the UI thread from inside CCLyPlayer::Logic. Texts
// in the records handed over are terminated within their fields.
#pragma once

#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "platform/core/core.h"

// What the root loop shows next (the application's LobbyState).
constexpr int LOBBY_STATE_QUIT = 0;
constexpr int LOBBY_STATE_LOGIN = 1;
constexpr int LOBBY_STATE_GAME_SELECT = 2;

// The application object: LobbyState and the dialog the root loop runs.
class ILobbyShell {
 public:
  virtual ~ILobbyShell() = default;
  virtual int GetLobbyState() const = 0;
  virtual void SetLobbyState(int state) = 0;
  // Ends the modal run of the dialog the root loop is running (login or
  // game selection) with `result`; nothing when none runs.
  virtual void EndCurrentModal(int result) = 0;
};

// The login dialog: the login answer (3901) and the proxy test (3801).
class ILoginSink {
 public:
  virtual ~ILoginSink() = default;
  virtual bool IsWindowReady() const = 0;
  // A login request was sent from the open dialog and its answer has not
  // been handled yet. Stays true after the dialog's own time-out, so that
  // a late answer is still taken while the dialog is open.
  virtual bool IsAwaitingLoginAnswer() const = 0;
  // The login answer: the header's user id, p1 (non-zero: success), p2
  // (the result code) and the 460-byte body.
  virtual void OnLoginResult(DWORD userID, WORD success, short code, const SSToCLoginData_Rt& body) = 0;
  // A proxy test (6801) was sent and not answered yet.
  virtual bool IsProxyTestPending() const = 0;
  virtual void ClearProxyTestPending() = 0;
};

// A room's player count, from a room-tree update (1101 with p3 = 2).
struct SRoomPlayerCount {
  WORD wNodeID;      // the id written before the record
  DWORD dwPlayers;
};

// The game-selection dialog: the room tree (1101) and the room-entry
// answer (3902).
class IGameSelectSink {
 public:
  virtual ~IGameSelectSink() = default;
  virtual bool IsWindowReady() const = 0;
  // A full room tree (p3 = 1), records in arrival order: the dialog's list
  // is replaced by them and the tree rebuilt.
  virtual void OnRoomTreeList(const std::vector<SSToCRoomTreeData>& records) = 0;
  // Player counts (p3 = 2): every listed node of the id takes the count;
  // ids not listed change nothing. Then the totals are recomputed.
  virtual void OnRoomTreeUpdate(const std::vector<SRoomPlayerCount>& counts) = 0;
  // A room login (6902) was sent and its answer has not arrived.
  virtual bool IsAwaitingEnterRoomAnswer() const = 0;
  // The room-entry answer: p1 (non-zero: success), p2 (the result code)
  // and the 460-byte body (the room's id at offset 452).
  virtual void OnEnterRoomResult(WORD success, short code, const SSToCLoginData_Rt& body) = 0;
};

// The room dialog: users, tables, 番, seats, props and chat lines.
class IRoomSink {
 public:
  virtual ~IRoomSink() = default;
  virtual bool IsWindowReady() const = 0;

  // One user-state change (1201) with its change type (0-4); after the
  // batch, RefreshTableGrid.
  virtual void OnUserState(BYTE changeType, const SSToCUserStateData& record) = 0;
  // The table grid lays its tables out again.
  virtual void RefreshTableGrid() = 0;
  // Table states (1204): all cleared first when p2 is non-zero, then each
  // record stored at the table id read before it (ids beyond the room's
  // table count are the room's to ignore).
  virtual void ClearTableStates() = 0;
  virtual void SetTableState(WORD index, const SSToCTableStateData& record) = 0;
  // The room's 番 settings (1205), as they arrived.
  virtual void SetTableFan(const SSToCTableFan& fan) = 0;
  // The server chose a seat (1203, automatic-seat rooms only): as if the
  // player had clicked it, marked as the server's choice.
  virtual void OnSeatClick(WORD table, WORD seat, BOOL fromServer) = 0;

  // Props. The item list (1012) calls UpdateRoomItem for every item; while
  // the props bar has not been filled, AddPropBarItem for every item the
  // room lists, and after the list RefreshPropBar, which lays the bar out,
  // redraws it and marks it filled.
  // The room's entries of this id take the item's count, flag byte, first
  // value after the flag and name: true when the room lists the id.
  virtual bool UpdateRoomItem(const SBaseItem& item) = 0;
  virtual bool IsPropBarFilled() const = 0;
  virtual void AddPropBarItem(DWORD itemID, int count, const CString& name) = 0;
  virtual void RefreshPropBar() = 0;
  // Count changes of the room's list and the bar (1013-1016).
  virtual void DecreaseItemCount(DWORD itemID, int count) = 0;
  virtual void IncreaseItemCount(DWORD itemID, int count) = 0;
  virtual void ItemGiven(DWORD itemID) = 0;
  virtual void ItemReceived(DWORD itemID) = 0;
  // A prop was used (1013; the text is the record's text), or a broadcast
  // line arrived (1002 of type 6, as item 1008 with the line).
  virtual void OnPropMessage(DWORD itemID, const CString& text) = 0;

  // Chat. The room keeps the latest broadcast line (1002 of type 6).
  virtual void SetBroadcastText(const CString& line) = 0;
  // Appends to the room's chat box in a colour.
  virtual void AppendChatText(const CString& text, COLORREF color) = 0;
};

// Where the dispatch finds them; a NULL sink receives nothing. Without a
// shell, a built-in one keeps LobbyState (GetLobbyShell).
struct SLobbySinks {
  ILobbyShell* pShell = nullptr;
  ILoginSink* pLogin = nullptr;
  IGameSelectSink* pGameSelect = nullptr;
  IRoomSink* pRoom = nullptr;
};

extern SLobbySinks g_LobbySinks;

// The registered shell, or the built-in one.
ILobbyShell& GetLobbyShell();
