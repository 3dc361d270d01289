// The lobby's windows connected to each other: game selection reaches the
// room, the own-player pop-up and the shop through its host
// (IGameSelectHost); the room reaches seating, its sub-dialogs, the chat
// area, the game launch and the props through its own (IRoomHost).
// CLobbyWiring is both hosts, and owns everything game selection does not:
// the room and what hangs off it, the launcher and its link window.
//
// The room is made once, hidden, when game selection opens (CreateRoom),
// and the link window with it, so that a game started from the room always
// finds the lobby's window. The sub-dialogs of seating (番 chooser,
// overlay, find-seat panel), the chat area and the player pop-up are made
// while the room is built, before anything there can fail.
//
// Prop results go to CRoomProps, whose broadcast queue feeds the room's
// broadcast pop-up; the dispatch shows the same lines in the chat area.
//
// [SECTION] CLobbyWiring
// [SECTION] CLobbyGameSelectDlg
#pragma once

#include <memory>

#include "lobby/link/CopyDataDlg.h"
#include "lobby/link/CopyDataLink.h"
#include "lobby/link/GameLaunch.h"
#include "lobby/popups/AlphaDlg.h"
#include "lobby/popups/MeInfoDlg.h"
#include "lobby/popups/PlayerInfoDlg.h"
#include "lobby/popups/ShopDlg.h"
#include "lobby/room/FindSeatDlg.h"
#include "lobby/room/RoomChatWnd.h"
#include "lobby/room/RoomDlg.h"
#include "lobby/room/RoomPlayerPopup.h"
#include "lobby/room/RoomProps.h"
#include "lobby/room/SeatRules.h"
#include "lobby/room/SetBeiFanDlg.h"
#include "lobby/select/GameSelectDlg.h"

// [SECTION] CLobbyWiring

class CLobbyWiring : public IGameSelectHost,
                     public IRoomHost,
                     public ISeatRoom,
                     public IGameLinkRoom,
                     public IRoomPropsUi {
 public:
  explicit CLobbyWiring(CLobbyData* data);
  ~CLobbyWiring() override;
  CLobbyWiring(const CLobbyWiring&) = delete;
  CLobbyWiring& operator=(const CLobbyWiring&) = delete;

  // Becomes game selection's host and hands it the launcher's program
  // check, whose downloads run in the download dialog; `select` outlives
  // nothing of this object's windows.
  void Connect(CGameSelectDlg* select);

  // IGameSelectHost
  bool HasRoom() const override { return m_pRoom != nullptr && m_pRoom->m_hWnd != nullptr; }
  void CreateRoom() override;
  void ResetRoom() override;
  void ShowEnteredRoom() override;
  void DestroyRoom() override;
  CWnd* OwnInfoWindow() override;
  void SetOwnInfo(const SOwnPlayerTexts& texts) override;
  void ShowShop(const CRect& window) override;

  // IRoomHost
  void OnSeatClick(CRoomDlg& room, WORD table, WORD seat, BOOL fromServer) override;
  void LaunchPendingGame(CRoomDlg& room) override;
  void CreateSubDialogs(CRoomDlg& room) override;
  void CreateChatArea(CRoomDlg& room, const CRect& area) override;
  void AppendChat(const CString& text, COLORREF color) override;
  bool IsGameRunning() override;
  void SendToGame() override;
  void ShowGameSelect() override;
  void OwnPlayerChanged() override;
  void EndLobby() override;
  int ConfirmItemUse(CRoomDlg& room, DWORD itemID) override;
  void StartItemUse(CRoomDlg& room, DWORD itemID) override;
  void OnPropMessage(DWORD itemID, const CString& text) override;
  void OpenPage(const CString& page) override;
  void ShowPlayerInfo(CRoomDlg& room, int row) override;
  void ShowSeatSettings(CRoomDlg& room) override;
  void ShowFindSeat(CRoomDlg& room) override;

  // The player pop-up for a row of the room's player list.
  void ShowPlayerInfo(int row) {
    if (HasRoom()) ShowPlayerInfo(*m_pRoom, row);
  }

  CRoomDlg* GetRoom() const { return m_pRoom.get(); }
  CGameLaunch& GetLaunch() { return m_Launch; }
  CSeatRules& GetSeatRules() { return m_SeatRules; }
  CRoomProps& GetProps() { return m_Props; }
  CCopyDataDlg* GetLinkWindow() const { return m_pLinkWnd.get(); }
  CRoomChatWnd* GetChat() const { return m_pChat.get(); }
  CSetBeiFanDlg* GetFanChooser() const { return m_pFanChooser.get(); }
  CAlphaDlg* GetOverlay() const { return m_pOverlay.get(); }
  CFindSeatDlg* GetFindSeat() const { return m_pFindSeat.get(); }
  CPlayerInfoDlg* GetPlayerInfo() const { return m_pPlayerInfo.get(); }
  CRoomPlayerPopup* GetPlayerPopup() const { return m_pPlayerPopup.get(); }
  CMeInfoDlg* GetMeInfo() const { return m_pMeInfo.get(); }
  CShopDlg* GetShop() const { return m_pShop.get(); }

  // ISeatRoom
  const SSToCTableStateData* GetTable(int index) const override;
  int GetTableCount() const override;
  int GetSeatsPerTable() const override;
  bool IsSeatTaken(WORD table, WORD seat) const override;
  const SSToCTableFan& GetTableFan() const override;
  BYTE GetLoginMode() const override;
  // Seating's and the props' boxes: the room's.
  HWND GetBoxOwner() const override { return HasRoom() ? m_pRoom->m_hWnd : nullptr; }
  void HideFanChooser() override;
  void PrepareFanChooser(const SFanChooser& chooser) override;
  void ShowFanChooser() override;
  int AskTablePassword(CString* typed) override;
  void SelectTable(WORD table, int flags, BOOL fromServer) override;
  void HideStartButton() override;
  void HideWaitingPanel() override;

  // IGameLinkRoom
  bool IsRoomWindowReady() const override { return HasRoom(); }
  bool IsRoomVisible() const override { return HasRoom() && m_pRoom->IsWindowVisible(); }
  void ShowWaitingPanel() override;
  void ShowRoom() override;

  // IRoomPropsUi
  void SetPropBarCount(DWORD itemID, int count) override;
  void RunBroadcastInput() override;
  void StartBroadcastPolling() override;

 private:
  // The dialog a launch or a program check comes from: the room while it
  // is shown, else game selection.
  HWND LaunchDialog() const;
  void MakeLinkWindow();
  void ReturnFromFindSeat();

  CLobbyData* m_pData;
  CGameSelectDlg* m_pSelect = nullptr;
  CGameLaunch m_Launch;
  CSeatRules m_SeatRules;
  CCopyDataLink m_Link;
  CRoomProps m_Props;
  std::unique_ptr<CCopyDataDlg> m_pLinkWnd;
  std::unique_ptr<CRoomDlg> m_pRoom;
  std::unique_ptr<CRoomChatWnd> m_pChat;
  std::unique_ptr<CSetBeiFanDlg> m_pFanChooser;
  std::unique_ptr<CAlphaDlg> m_pOverlay;
  std::unique_ptr<CFindSeatDlg> m_pFindSeat;
  std::unique_ptr<CPlayerInfoDlg> m_pPlayerInfo;
  std::unique_ptr<CRoomPlayerPopup> m_pPlayerPopup;
  std::unique_ptr<CMeInfoDlg> m_pMeInfo;
  std::unique_ptr<CShopDlg> m_pShop;
};

// [SECTION] CLobbyGameSelectDlg

// Game selection as the root loop runs it: connected to the room and the
// pop-ups, which live as long as it does.
class CLobbyGameSelectDlg : public CGameSelectDlg {
 public:
  explicit CLobbyGameSelectDlg(CLobbyData* data, CWnd* parent = nullptr);
  ~CLobbyGameSelectDlg() override;
  CLobbyWiring& GetWiring() { return m_Wiring; }

 private:
  CLobbyWiring m_Wiring;
};
