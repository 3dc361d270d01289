#include "lobby/app/LobbyWiring.h"

#include "base/ErrorLogSystem.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/download/DownloadDlg.h"
#include "lobby/room/FindSeatByCondition.h"
#include "lobby/room/PlayerInfo.h"
#include "lobby/room/RequireSeatPsw.h"
#include "lobby/room/SeatSetDlg.h"
#include "lobby/select/QianLiInputDlg.h"

namespace {

const char kLobbyWiringSource[] = ".\\LobbyWiring";

// The half-body face of a face index the caller checked; none without a
// face library or for -1.
HBITMAP HalfFace(int index) { return g_pFaceImageLib != nullptr ? g_pFaceImageLib->GetHalfFace(index) : nullptr; }

}  // namespace

// [SECTION] CLobbyWiring

CLobbyWiring::CLobbyWiring(CLobbyData* data)
    : m_pData(data), m_Launch(data), m_SeatRules(this, &m_Launch, data), m_Link(&m_Launch, data), m_Props(&m_Launch, this) {
  m_Link.SetRoom(this);
}

CLobbyWiring::~CLobbyWiring() {
  DestroyRoom();
  if (m_pShop != nullptr && m_pShop->m_hWnd != nullptr) m_pShop->DestroyWindow();
  if (m_pMeInfo != nullptr && m_pMeInfo->m_hWnd != nullptr) m_pMeInfo->DestroyWindow();
}

void CLobbyWiring::Connect(CGameSelectDlg* select) {
  m_pSelect = select;
  select->SetHost(this);
  select->SetInstallCheck(&m_Launch);
  // A missing or outdated game program the player agrees to fetch comes
  // through the download dialog, over the desktop.
  // A game is started from the room, a program checked from game
  // selection: the launcher's boxes and its download go over whichever is
  // shown, modal to it.
  m_Launch.SetDownloadDialog([this](const SDownloadRequest& request) {
    CDownloadDlg download(CWnd::FromHandle(LaunchDialog()));
    download.SetRequest(request);
    return static_cast<int>(download.DoModal());
  });
  m_Launch.SetRetryTimer([this] {
    if (m_pSelect != nullptr) m_pSelect->StartRetryTimer();
  });
  m_Launch.SetBoxOwner([this] { return LaunchDialog(); });
}

HWND CLobbyWiring::LaunchDialog() const {
  if (HasRoom() && m_pRoom->IsWindowVisible()) return m_pRoom->m_hWnd;
  return m_pSelect != nullptr ? m_pSelect->m_hWnd : nullptr;
}

// IGameSelectHost

void CLobbyWiring::CreateRoom() {
  if (HasRoom()) return;
  m_pRoom = std::make_unique<CRoomDlg>(m_pSelect);
  m_pRoom->SetHost(this);
  if (!m_pRoom->Create(m_pSelect))
    OutputError(kLogError, kLobbyWiringSource, __LINE__, "房间窗口无法建立");
  // A game started from the room must find the lobby's window.
  MakeLinkWindow();
}

void CLobbyWiring::DestroyRoom() {
  for (CWnd* w : std::initializer_list<CWnd*>{m_pFanChooser.get(), m_pFindSeat.get(), m_pOverlay.get(),
                                               m_pPlayerInfo.get(), m_pChat.get()})
    if (w != nullptr && w->m_hWnd != nullptr) w->DestroyWindow();
  if (m_pRoom != nullptr && m_pRoom->m_hWnd != nullptr) m_pRoom->DestroyWindow();
  if (g_LobbySinks.pRoom == m_pRoom.get()) g_LobbySinks.pRoom = nullptr;
  m_pPlayerPopup.reset();
  m_pFanChooser.reset();
  m_pFindSeat.reset();
  m_pOverlay.reset();
  m_pPlayerInfo.reset();
  m_pChat.reset();
  m_pRoom.reset();
  if (m_pLinkWnd != nullptr && m_pLinkWnd->m_hWnd != nullptr) m_pLinkWnd->DestroyWindow();
  m_Launch.SetLinkWindow(nullptr);
  m_pLinkWnd.reset();
}

void CLobbyWiring::ResetRoom() {
  m_SeatRules.ClearOwnTablePassword();
  // Broadcasts of the room left behind are not the next room's.
  m_Props.GetBroadcastQueue().clear();
  if (HasRoom()) m_pRoom->ResetForRoom();
}

void CLobbyWiring::ShowEnteredRoom() {
  if (!HasRoom()) return;
  m_pRoom->ShowRoom();
  // An automatic-seat room opens under its overlay and find-seat panel.
  if (m_pRoom->IsWindowVisible()) ShowWaitingPanel();
}

// IRoomHost

void CLobbyWiring::OnSeatClick(CRoomDlg&, WORD table, WORD seat, BOOL fromServer) {
  m_SeatRules.OnSeatClick(table, seat, fromServer);
}

void CLobbyWiring::LaunchPendingGame(CRoomDlg&) { m_SeatRules.LaunchPendingGame(); }

void CLobbyWiring::AppendChat(const CString& text, COLORREF color) {
  if (m_pChat != nullptr && m_pChat->m_hWnd != nullptr) m_pChat->AppendChatText(text, color);
}

bool CLobbyWiring::IsGameRunning() { return m_Launch.IsGameRunning() != 0; }

void CLobbyWiring::SendToGame() { m_Launch.SendToGame(); }

void CLobbyWiring::ShowGameSelect() {
  HideWaitingPanel();
  HideFanChooser();
  if (m_pSelect == nullptr || m_pSelect->m_hWnd == nullptr) return;
  m_pSelect->ShowWindow(SW_SHOWNOACTIVATE);
  // The room that went had the keyboard: with no window of the lobby
  // active now, game selection takes it, as the room took it from game
  // selection, rather than leaving the keys to no one until a click.
  const HWND active = ::GetActiveWindow();
  if (active == nullptr || !::IsWindowVisible(active)) m_pSelect->SetActiveWindow();
}

void CLobbyWiring::OwnPlayerChanged() {
  if (m_pSelect != nullptr && m_pSelect->m_hWnd != nullptr) m_pSelect->ShowOwnPlayer();
}

void CLobbyWiring::EndLobby() {
  if (m_pSelect != nullptr && m_pSelect->m_hWnd != nullptr) m_pSelect->EndDialog(IDOK);
}

int CLobbyWiring::ConfirmItemUse(CRoomDlg&, DWORD itemID) {
  return m_Props.ConfirmItemUse(itemID, GetLoginMode(), m_pData->m_UserData);
}

void CLobbyWiring::StartItemUse(CRoomDlg&, DWORD itemID) { m_Props.StartItemUse(itemID); }

void CLobbyWiring::OnPropMessage(DWORD itemID, const CString& text) { m_Props.OnPropMessage(itemID, text); }

void CLobbyWiring::ShowSeatSettings(CRoomDlg& room) {
  CSeatSetDlg dlg(&m_SeatRules, &room);
  if (dlg.DoModal() == IDOK) room.m_strOwnTablePsw = m_SeatRules.GetOwnTablePassword();
}

void CLobbyWiring::ShowFindSeat(CRoomDlg& room) {
  CFindSeatByCondition dlg(&m_SeatRules, GetSeatsPerTable(), &room);
  dlg.DoModal();
}

// Everything here is made before the room's steps that can fail, and
// hidden; the room shows each when seating or the chat needs it.
void CLobbyWiring::CreateSubDialogs(CRoomDlg& room) {
  if (CQianLiChatDlg* popup = room.GetBroadcastPopup()) popup->SetQueue(&m_Props.GetBroadcastQueue());
  m_pFanChooser = std::make_unique<CSetBeiFanDlg>(&m_SeatRules, &room);
  m_pFanChooser->Create(&room);
  m_pOverlay = std::make_unique<CAlphaDlg>(&room);
  m_pOverlay->Create(&room);
  m_pOverlay->SetWheelTarget(&room.GetGrid());
  m_pFindSeat = std::make_unique<CFindSeatDlg>(&m_SeatRules, &room);
  m_pFindSeat->Create(&room);
  m_pFindSeat->SetWheelTarget(&room.GetGrid());
  m_pFindSeat->OnReturn = [this] { ReturnFromFindSeat(); };
  m_pPlayerInfo = std::make_unique<CPlayerInfoDlg>(&room);
  m_pPlayerInfo->Create(IDD_PLAYER_INFO, &room);
  if (m_pPlayerInfo->m_hWnd != nullptr) m_pPlayerInfo->ShowWindow(SW_HIDE);
  CPlayerInfoDlg* info = m_pPlayerInfo.get();
  m_pPlayerPopup = std::make_unique<CRoomPlayerPopup>(
      info, [info](HBITMAP face, const CString texts[5]) { info->SetInfo(face, texts); }, &HalfFace);
  // The chat area stands where the room's chat background is.
  CRect area(0, 0, 0, 0);
  if (CWnd* back = room.GetDlgItem(CRoomDlg::IDC_CHAT_BACK)) {
    back->GetWindowRect(&area);
    room.ScreenToClient(&area);
  }
  CreateChatArea(room, area);
  room.SetSubDialogs({m_pOverlay.get(), m_pFindSeat.get(), m_pFanChooser.get(), m_pPlayerInfo.get(), m_pChat.get()});
}

void CLobbyWiring::CreateChatArea(CRoomDlg& room, const CRect& area) {
  m_pChat = std::make_unique<CRoomChatWnd>(m_pData);
  if (!m_pChat->Create(&room, area)) OutputError(kLogError, kLobbyWiringSource, __LINE__, "聊天区无法建立");
}

void CLobbyWiring::MakeLinkWindow() {
  if (m_pLinkWnd != nullptr && m_pLinkWnd->m_hWnd != nullptr) return;
  // The root dialog names the link at start-up; a lobby run without it
  // names it here.
  if (m_pData->m_strLinkName.IsEmpty()) BuildLinkNames(m_pData);
  m_pLinkWnd = std::make_unique<CCopyDataDlg>(&m_Link);
  if (!m_pLinkWnd->CreateLinkWindow(m_pData->m_strLinkName, &m_Launch))
    OutputError(kLogError, kLobbyWiringSource, __LINE__, "游戏连接窗口无法建立：%s", m_pData->m_strLinkName.GetString());
}

void CLobbyWiring::ReturnFromFindSeat() {
  if (!HasRoom()) return;
  m_pRoom->m_strOwnTablePsw.Empty();
  m_SeatRules.ClearOwnTablePassword();
  m_pRoom->ReturnToGameSelect();
}

void CLobbyWiring::ShowPlayerInfo(CRoomDlg& room, int row) {
  CPlayerListCtrl& list = room.GetPlayerList();
  const SPlayerListRow* record = list.GetRowRecord(row);
  if (record == nullptr || m_pPlayerPopup == nullptr) return;
  const BYTE mode = GetLoginMode();
  CRect listRect, rowRect;
  list.GetWindowRect(&listRect);
  list.GetItemRect(row, &rowRect, LVIR_BOUNDS);
  list.ClientToScreen(&rowRect);
  // Seated, ready, playing or watching: the player is at a table.
  const bool atTable = record->byState >= 3 && record->byState <= 6;
  const WORD table = atTable ? record->wTable : static_cast<WORD>(0xFFFF);
  m_pPlayerPopup->Show(record->sUser, table, GetPlayerStatusText(record->byState, record->bySeated), mode,
                       g_pFaceImageLib != nullptr ? g_pFaceImageLib->GetFaceCount() : 0, GetPlayerLevelName(GetPlayerPoints(*record, mode).dScore), listRect,
                       rowRect.top);
}

// The room's page buttons name their page; the addresses are game
// selection's settings.
void CLobbyWiring::OpenPage(const CString& page) {
  CString url = page;
  if (m_pSelect != nullptr) {
    const SGameSelectPages& pages = m_pSelect->m_Pages;
    if (page == "home")
      url = pages.strHome;
    else if (page == "bbs")
      url = pages.strBbs;
    else if (page == "qq")
      url = pages.strQQ;
    if (url.IsEmpty()) return;
    url = pages.Resolve(url);
  }
  OpenUrl(url);
}

CWnd* CLobbyWiring::OwnInfoWindow() {
  if (m_pMeInfo == nullptr) {
    m_pMeInfo = std::make_unique<CMeInfoDlg>(m_pSelect);
    m_pMeInfo->Create(IDD_ME_INFO, m_pSelect);
    if (m_pMeInfo->m_hWnd != nullptr) m_pMeInfo->ShowWindow(SW_HIDE);
  }
  return m_pMeInfo->m_hWnd != nullptr ? m_pMeInfo.get() : nullptr;
}

void CLobbyWiring::SetOwnInfo(const SOwnPlayerTexts& texts) {
  if (OwnInfoWindow() == nullptr) return;
  m_pMeInfo->SetInfo(HalfFace(texts.nHalfFace), texts.strText);
}

void CLobbyWiring::ShowShop(const CRect& window) {
  if (m_pShop == nullptr) {
    m_pShop = std::make_unique<CShopDlg>(m_pSelect);
    m_pShop->Create(IDD_SHOP, m_pSelect);
  }
  if (m_pShop->m_hWnd == nullptr) return;
  m_pShop->ShowAt(window);
}

// ISeatRoom

const SSToCTableStateData* CLobbyWiring::GetTable(int index) const {
  return HasRoom() ? m_pRoom->GetData().GetTable(index) : nullptr;
}

int CLobbyWiring::GetTableCount() const { return HasRoom() ? m_pRoom->GetData().GetTableCount() : 0; }

int CLobbyWiring::GetSeatsPerTable() const { return m_pData->m_CurRoom.byValue2; }

bool CLobbyWiring::IsSeatTaken(WORD table, WORD seat) const {
  return HasRoom() && m_pRoom->GetData().FindSeatedUser(table, seat) != nullptr;
}

const SSToCTableFan& CLobbyWiring::GetTableFan() const {
  static const SSToCTableFan kNone{};
  return m_pRoom != nullptr ? m_pRoom->GetData().m_Fan : kNone;
}

BYTE CLobbyWiring::GetLoginMode() const {
  return m_pSelect != nullptr ? static_cast<const IGameSelectView*>(m_pSelect)->GetLoginMode() : 0;
}

void CLobbyWiring::HideFanChooser() {
  if (m_pFanChooser != nullptr && m_pFanChooser->m_hWnd != nullptr) m_pFanChooser->ShowWindow(SW_HIDE);
}

void CLobbyWiring::PrepareFanChooser(const SFanChooser& chooser) {
  if (m_pFanChooser != nullptr && m_pFanChooser->m_hWnd != nullptr) m_pFanChooser->Prepare(chooser);
}

void CLobbyWiring::ShowFanChooser() {
  if (m_pFanChooser != nullptr && m_pFanChooser->m_hWnd != nullptr && HasRoom())
    m_pFanChooser->ShowAt(m_pRoom->GetGrid().GetTableOnScreen(m_pRoom->GetGrid().GetSelectedTable()),
                          m_pRoom->GetGrid().GetViewportOnScreen());
}

int CLobbyWiring::AskTablePassword(CString* typed) { return CRequireSeatPsw::Ask(m_pRoom.get(), typed); }

void CLobbyWiring::SelectTable(WORD table, int flags, BOOL fromServer) {
  if (HasRoom()) m_pRoom->GetGrid().SelectTable(table, fromServer, flags);
}

void CLobbyWiring::HideStartButton() {
  if (!HasRoom()) return;
  m_pRoom->GetGrid().SetStartVisible(FALSE);
  m_pRoom->GetGrid().Invalidate(FALSE);
}

void CLobbyWiring::HideWaitingPanel() {
  if (m_pOverlay != nullptr && m_pOverlay->m_hWnd != nullptr) m_pOverlay->ShowWindow(SW_HIDE);
  if (m_pFindSeat != nullptr && m_pFindSeat->m_hWnd != nullptr) m_pFindSeat->ShowWindow(SW_HIDE);
  if (HasRoom() && m_pRoom->IsWindowVisible()) m_pRoom->SetFocus();
}

// IGameLinkRoom

void CLobbyWiring::ShowWaitingPanel() {
  if (HasRoom()) m_pRoom->ShowWaitingPanel();
}

void CLobbyWiring::ShowRoom() {
  if (!HasRoom()) return;
  m_pRoom->ShowWindow(SW_RESTORE);
  m_pRoom->ShowWindow(SW_SHOW);
}

// IRoomPropsUi

void CLobbyWiring::SetPropBarCount(DWORD itemID, int count) {
  if (HasRoom() && count >= 0) m_pRoom->GetPropBar().SetItemCount(itemID, count);
}

void CLobbyWiring::StartBroadcastPolling() {
  CQianLiChatDlg* popup = HasRoom() ? m_pRoom->GetBroadcastPopup() : nullptr;
  if (popup != nullptr && popup->m_hWnd != nullptr) popup->StartPolling();
}

void CLobbyWiring::RunBroadcastInput() {
  CQianLiInputDlg input(m_pRoom.get());
  input.OnConfirm = [this](const CString& text) { m_Props.UseRoomItem(1008, text); };
  input.DoModal();
}

// [SECTION] CLobbyGameSelectDlg

CLobbyGameSelectDlg::CLobbyGameSelectDlg(CLobbyData* data, CWnd* parent) : CGameSelectDlg(parent), m_Wiring(data) {
  m_Wiring.Connect(this);
}

// The room and the pop-ups are game selection's children: they go before
// its window does.
CLobbyGameSelectDlg::~CLobbyGameSelectDlg() {
  m_Wiring.DestroyRoom();
  // The wiring, a member, is gone before game selection's own destructor
  // runs: nothing may reach it from there.
  SetHost(nullptr);
}
