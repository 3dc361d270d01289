// The room window: the tables of the room the player entered as a
// scrolling grid, the player list, a place for the chat area, the props
// bar and the buttons for the platform's pages. It is made once, hidden,
// when game selection opens, and reused for every room.
//
// What it keeps of the room (users, tables, 番 settings) is CRoomData's;
// server messages arrive through IRoomSink. Seating, the chat area and the
// game launch are other windows' and reached through the room's host,
// IRoomHost (what happens without one is said there).
//
// The room opens or refuses as a whole: everything that other parts of the
// room reach (grid, player list, props bar, broadcast pop-up, the host's
// sub-dialogs) is made before any step that can fail (the props list of
// "Skin_Item.ini", the scroll-bar bitmaps). A room whose opening failed is
// not shown: ShowRoom then tells the player, leaves the lobby server and
// shows game selection again.
//
// Game selection reaches the room through its IGameSelectHost: CreateRoom
// makes it (Create, game selection its parent), ResetRoom is ResetForRoom,
// ShowEnteredRoom ShowRoom, DestroyRoom destroys it; the room's host's
// ShowGameSelect shows game selection again without activating it, EndLobby
// ends game selection's modal run with IDOK.
//
// [SECTION] Host       IRoomHost
// [SECTION] Dialog     CRoomDlg
#pragma once

#include <memory>
#include <vector>

#include "lobby/core/ChatRules.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/room/CtrlRoomTable.h"
#include "lobby/room/RoomData.h"
#include "lobby/select/LobbyBanner.h"
#include "lobby/select/QianLiChatDlg.h"
#include "lobby/select/StcPropWnd.h"
#include "lobby/skin/PlayerListCtrl.h"
#include "lobby/skin/SkinScrollWnd.h"

class CRoomDlg;

// [SECTION] Host

// What the room asks of the windows around it. Every call has a default
// that does what the room does without a host: nothing, ConfirmItemUse
// answers 1 (go on), IsGameRunning false.
class IRoomHost {
 public:
  virtual ~IRoomHost() = default;
  // Seating: a seat clicked (or chosen by the server), the start button,
  // and the room's sub-dialogs of seating and chat, made hidden while the
  // room is built (before anything can fail).
  virtual void OnSeatClick(CRoomDlg& /*room*/, WORD /*table*/, WORD /*seat*/, BOOL /*fromServer*/) {}
  virtual void LaunchPendingGame(CRoomDlg& /*room*/) {}
  virtual void CreateSubDialogs(CRoomDlg& /*room*/) {}
  // The chat area at its place in the room, and the lines for it.
  virtual void CreateChatArea(CRoomDlg& /*room*/, const CRect& /*area*/) {}
  virtual void AppendChat(const CString& /*text*/, COLORREF /*color*/) {}
  // The game program: whether it runs, and calling it to the front.
  virtual bool IsGameRunning() { return false; }
  virtual void SendToGame() {}
  // Game selection: shown again after a return; the own player changed.
  virtual void ShowGameSelect() {}
  virtual void OwnPlayerChanged() {}
  // Ends the lobby after a quit (game selection's modal run, LobbyState 0).
  virtual void EndLobby() {}
  // Props: confirming a prop's use (1 to go on) and using it, and what a
  // used prop shows (a broadcast line goes to the broadcast pop-up's
  // queue, see GetBroadcastPopup).
  virtual int ConfirmItemUse(CRoomDlg& /*room*/, DWORD /*itemID*/) { return 1; }
  virtual void StartItemUse(CRoomDlg& /*room*/, DWORD /*itemID*/) {}
  virtual void OnPropMessage(DWORD /*itemID*/, const CString& /*text*/) {}
  // A page of the platform's (the room's page buttons name it: "home",
  // "bbs", "qq" or an address) in the user's browser.
  virtual void OpenPage(const CString& /*page*/) {}
  // A double click on a row of the player list (the player pop-up).
  virtual void ShowPlayerInfo(CRoomDlg& /*room*/, int /*row*/) {}
  // The seat-settings and find-a-table buttons.
  virtual void ShowSeatSettings(CRoomDlg& /*room*/) {}
  virtual void ShowFindSeat(CRoomDlg& /*room*/) {}
};

// The sub-dialogs other parts of the lobby make while the room is built:
// the room places them and hides them when the player leaves.
struct SRoomSubDialogs {
  CWnd* pOverlay = nullptr;     // automatic-seat rooms: covers the grid
  CWnd* pFindSeat = nullptr;    // and the find-seat panel in its middle
  CWnd* pFanChooser = nullptr;  // the 番 chooser
  CWnd* pPlayerInfo = nullptr;  // the player pop-up
  IChatBox* pChat = nullptr;    // the chat area, for its three pickers
};

// [SECTION] Dialog

class CRoomDlg : public CSkinDialog, public IRoomSink, public IRoomTableView, public IPropBarOwner {
 public:
  enum { IDD = 155 };
  enum {
    IDC_MONEY = CLobbyBanner::IDC_MONEY,
    IDC_TOOLBAR = 1063,
    IDC_TABLE = 1064,
    IDC_PLAYER_LIST = 1012,
    IDC_RETURN = 1032,
    IDC_PATH = 1080,
    IDC_QQ = CLobbyBanner::IDC_QQ,
    IDC_CHANGE_PI = CLobbyBanner::IDC_CHANGE_PI,
    IDC_CHAT_BACK = 1078,
    IDC_LOGO = CLobbyBanner::IDC_LOGO,
    IDC_WIN_MIN = CLobbyBanner::IDC_WIN_MIN,
    IDC_WIN_CHANGE = CLobbyBanner::IDC_WIN_CHANGE,
    IDC_WIN_CLOSE = CLobbyBanner::IDC_WIN_CLOSE,
    IDC_CAPTION = CLobbyBanner::IDC_CAPTION,
    IDC_FRONT_PAGE = CLobbyBanner::IDC_FRONT_PAGE,
    IDC_BBS = CLobbyBanner::IDC_BBS,
    IDC_SEAT_SET = 1088,
    IDC_FIND_SEAT = 1089,
    IDC_VERSION = CLobbyBanner::IDC_VERSION,
    IDC_SHOP = CLobbyBanner::IDC_SHOP,
    IDC_PROP_BAR = 1097,
  };
  enum { TIMER_QUIT = 0 };
  // Posted once after table states change: the grid shows them.
  static constexpr UINT WM_ROOM_TABLES_CHANGED = WM_APP + 35;
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 736;
  static constexpr DWORD kQuitDelayMs = 1000;
  static constexpr char kCaption[] = "碧澜苑 - 大厅";
  static constexpr char kSkinFile[] = "Skin_Room.ini";
  static constexpr char kCannotOpenText[] = "房间界面无法打开，请重新安装大厅程序。";
  static constexpr char kReturnWhilePlaying[] = "请先退出游戏，再返回游戏选择界面！";
  static constexpr char kQuitWhilePlaying[] = "请先退出游戏，再退出大厅！";
  static constexpr char kPropWhilePlaying[] = "请先退出游戏！";

  explicit CRoomDlg(CWnd* parent = nullptr);
  ~CRoomDlg() override;

  // Hidden and modeless: the way game selection makes it.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  // Whether the room opened as a whole.
  bool IsOpened() const { return m_bOpened; }

  // The windows around the room (NULL: none); it outlives the room's use
  // of it.
  void SetHost(IRoomHost* host) { m_pHost = host; }
  IRoomHost* GetHost() const { return m_pHost; }

  // Game selection's calls: a room is about to be entered (the lobby data
  // holds its record), and the lobby server accepted it. The room prepares
  // once per entry (the dispatch's room entry): a second call for the
  // entry it prepared for keeps its players and tables. A room whose
  // window is made while an entry is under way prepares for it itself.
  void ResetForRoom();
  void ShowRoom();
  // In an automatic-seat room: the room shown, the overlay and the
  // find-seat panel over its grid. The room's seat buttons are off there
  // and on elsewhere.
  void ShowWaitingPanel();
  // The overlay over the grid less its scroll bar, the panel centred on it
  // (whether shown or not); every move of the room does it again.
  void PositionWaitingPanel();
  // That area, on the screen.
  CRect GetWaitingArea() const;
  void SetSubDialogs(const SRoomSubDialogs& subs);
  // Back to game selection, and quitting the lobby.
  void ReturnToGameSelect();
  void QuitFromRoom();
  bool IsQuitPending() const { return m_bQuitPending; }
  // Timer 0's work at `now`: ends the lobby once a quit's delay passed.
  void OnQuitTimer(DWORD now);
  void LayoutRoomControls();

  CRoomData& GetData() { return m_Data; }
  CCtrlRoomTable& GetGrid() { return m_Grid; }
  CPlayerListCtrl& GetPlayerList() { return m_PlayerList; }
  CStcPropWnd& GetPropBar() { return m_PropBar; }
  // The broadcast pop-up (hidden until a line comes); it takes its lines
  // from the queue its owner hands it.
  CQianLiChatDlg* GetBroadcastPopup() const { return m_pBroadcast.get(); }
  // The last broadcast line of the room.
  const CString& GetBroadcastText() const { return m_strBroadcastText; }
  CString GetPathText() const;
  bool IsMovable() const { return m_bMovable; }
  // The own table password (set by the seat settings).
  CString m_strOwnTablePsw;

  // IRoomSink
  bool IsWindowReady() const override { return m_hWnd != nullptr && m_bOpened; }
  void OnUserState(BYTE changeType, const SSToCUserStateData& record) override;
  void RefreshTableGrid() override;
  void ClearTableStates() override;
  void SetTableState(WORD index, const SSToCTableStateData& record) override;
  void SetTableFan(const SSToCTableFan& fan) override;
  void OnSeatClick(WORD table, WORD seat, BOOL fromServer) override;
  bool UpdateRoomItem(const SBaseItem& item) override;
  bool IsPropBarFilled() const override;
  void AddPropBarItem(DWORD itemID, int count, const CString& name) override;
  void RefreshPropBar() override;
  void DecreaseItemCount(DWORD itemID, int count) override;
  void IncreaseItemCount(DWORD itemID, int count) override;
  void ItemGiven(DWORD itemID) override;
  void ItemReceived(DWORD itemID) override;
  void OnPropMessage(DWORD itemID, const CString& text) override;
  void SetBroadcastText(const CString& line) override;
  void AppendChatText(const CString& text, COLORREF color) override;

  // IRoomTableView
  const SSToCTableStateData* GetTable(int index) const override { return m_Data.GetTable(index); }
  const SSToCUserStateData* FindSeatedUser(int table, int seat) const override {
    return m_Data.FindSeatedUser(table, seat);
  }
  CString GetTableName(int index) const override { return m_Data.GetTableName(index); }
  WORD GetRoomGameID() const override;
  BYTE GetScoreMode() const override;
  void LaunchPendingGame() override;
  void OnHoverChanged(BOOL hovering) override { m_bHovering = hovering; }
  BOOL IsHovering() const { return m_bHovering; }

  // IPropBarOwner
  int ConfirmItemUse(DWORD itemID) override;
  void StartItemUse(DWORD itemID) override;

  // The props of "Skin_Item.ini": ids and counts.
  struct SRoomItem {
    DWORD dwItemID = 0xFFFFFFFFu;
    int nCount = 0;
  };
  const std::vector<SRoomItem>& GetItems() const { return m_Items; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // A press anywhere in the room or the windows it owns, but on the player
  // pop-up, closes that pop-up, as a click elsewhere closes a menu.
  BOOL PreTranslateMessage(MSG* msg) override;

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnReturn();
  afx_msg void OnWindowClose();
  afx_msg void OnMinimise();
  afx_msg void OnPageButton(UINT id);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnTablesChanged(WPARAM, LPARAM);
  afx_msg void OnPlayerDoubleClick(NMHDR* header, LRESULT* result);
  afx_msg void OnSeatSettings();
  afx_msg void OnFindSeat();
  DECLARE_MESSAGE_MAP()

 private:
  // The steps of opening; false stops it.
  void MakeSubDialogs();
  // False only for a list file that cannot be read (a broken install); a
  // list the file gives wrong leaves the room without props.
  bool LoadItemList();
  void LoadScrollBarBitmaps();
  void SkinControls();
  void SetupPlayerList();
  void MakeSmallFaceList();
  // The chat pickers, and the overlay, panel, 番 chooser and player pop-up.
  void HideSubDialogs(bool pickers, bool others);
  static bool IsAlive(const CWnd* w) { return w != nullptr && w->m_hWnd != nullptr; }
  // Empties the users and tables for the lobby data's room record.
  void PrepareForRoom();
  void UpdatePlayerRow(BYTE type, const SSToCUserStateData& record);
  bool IsGameRunning() const { return m_pHost != nullptr && m_pHost->IsGameRunning(); }
  void TablesChanged();

  IRoomHost* m_pHost = nullptr;
  CRoomData m_Data;
  std::vector<SRoomItem> m_Items;
  CString m_strBroadcastText;

  CLobbyBanner m_Banner;
  CSkinStatic m_stcToolbar, m_stcPath, m_stcChatBack;
  CSkinButton m_btSeatSet, m_btFindSeat, m_btReturn;
  CCtrlRoomTable m_Grid;
  CPlayerListCtrl m_PlayerList;
  CStcPropWnd m_PropBar;
  std::unique_ptr<CQianLiChatDlg> m_pBroadcast;
  CBitmap m_bmpTableScroll, m_bmpListScroll;
  CImageList m_ilSmallFaces;
  SRoomSubDialogs m_Subs;

  bool m_bOpened;
  bool m_bLayoutReady;
  bool m_bMovable;
  bool m_bQuitPending;
  DWORD m_dwQuitDeadline;
  BOOL m_bHovering;
  bool m_bTablesPending;
  // The room entry the room last prepared for (0: none under way then).
  DWORD m_dwPreparedEntry;
};
