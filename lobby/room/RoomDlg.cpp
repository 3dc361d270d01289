// The room window.
//
// [SECTION] Resource
// [SECTION] Opening
// [SECTION] Layout
// [SECTION] Entering and leaving
// [SECTION] Users, tables and 番
// [SECTION] Seats and props
// [SECTION] Mouse and timer
#include "lobby/room/RoomDlg.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "base/FileVersion.h"
#include "base/OrvNetMsgHelper.h"
#include "base/WinIniFile.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/room/RoomProps.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

const char kRoomDlgSource[] = ".\\RoomDlg";

// The player list's tiled background, in the skin folder.
const char kListBackground[] = "Room_Zhuan.bmp";
// The colour that is transparent in the small faces.
constexpr COLORREF kSmallFaceMask = 0x808000;
// OnQuitTimer compares the quit deadline at this interval, so the room closes up to this much
// later than the deadline.
constexpr DWORD kQuitPollMs = 500;
// The broadcast pop-up, from the window's top-left corner.
constexpr int kBroadcastX = 252, kBroadcastY = 159, kBroadcastW = 520, kBroadcastH = 97;
// Game selection's room-tree request and status after a return.
constexpr WORD kTreeRequestUpdate = 2;
constexpr WORD kStatusLeftRoom = 4;

// Styles shared by the template's buttons and statics.
constexpr DWORD kRoomDlgButton = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kRoomDlgStatic = WS_VISIBLE;

// [SECTION] Resource

const DLGITEM kRoomDlgItems[] = {
    {"Static", CRoomDlg::IDC_CAPTION, kRoomDlgStatic, 0, "标题栏背景", {0, 0, 1024, 106}},
    {"Static", CRoomDlg::IDC_LOGO, kRoomDlgStatic, 0, "LOGO", {0, 0, 160, 60}},
    {"Static", CRoomDlg::IDC_VERSION, kRoomDlgStatic, 0, "Version", {160, 80, 260, 94}},
    {"Button", CRoomDlg::IDC_MONEY, kRoomDlgButton, 0, "冲值", {534, 25, 584, 75}},
    {"Button", CRoomDlg::IDC_FRONT_PAGE, kRoomDlgButton, 0, "主页", {590, 25, 640, 75}},
    {"Button", CRoomDlg::IDC_BBS, kRoomDlgButton, 0, "论坛", {646, 25, 696, 75}},
    {"Button", CRoomDlg::IDC_QQ, kRoomDlgButton, 0, "QQ", {702, 25, 752, 75}},
    {"Button", CRoomDlg::IDC_CHANGE_PI, kRoomDlgButton, 0, "更新个人资料", {758, 25, 808, 75}},
    {"Button", CRoomDlg::IDC_SHOP, kRoomDlgButton, 0, "商城", {814, 25, 864, 75}},
    {"Button", CRoomDlg::IDC_WIN_MIN, kRoomDlgButton, 0, "_", {938, 17, 966, 37}},
    {"Button", CRoomDlg::IDC_WIN_CHANGE, kRoomDlgButton, 0, "口", {955, 17, 983, 37}},
    {"Button", CRoomDlg::IDC_WIN_CLOSE, kRoomDlgButton, 0, "X", {973, 17, 1001, 37}},
    {"Static", CRoomDlg::IDC_TOOLBAR, kRoomDlgStatic, 0, "", {8, 118, 768, 151}},
    {"Static", CRoomDlg::IDC_PATH, kRoomDlgStatic, 0, "", {16, 129, 500, 145}},
    {"Button", CRoomDlg::IDC_SEAT_SET, kRoomDlgButton, 0, "桌子相关", {536, 125, 606, 147}},
    {"Button", CRoomDlg::IDC_FIND_SEAT, kRoomDlgButton, 0, "找座", {610, 125, 680, 147}},
    {"Button", CRoomDlg::IDC_RETURN, kRoomDlgButton, 0, "返回", {684, 125, 754, 147}},
    {"Static", CRoomDlg::IDC_TABLE, kRoomDlgStatic | SS_OWNERDRAW, 0, "", {8, 151, 768, 727}},
    {"SysListView32", CRoomDlg::IDC_PLAYER_LIST, WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL, 0, "",
     {784, 118, 1012, 465}},
    {"Static", CRoomDlg::IDC_PROP_BAR, kRoomDlgStatic | SS_OWNERDRAW, 0, "", {784, 465, 1013, 568}},
    {"Static", CRoomDlg::IDC_CHAT_BACK, kRoomDlgStatic, 0, "", {784, 569, 1012, 727}},
};

}  // namespace

// The three command ranges all lead to OnPageButton, which picks the page by id and ignores ids it
// does not list.
BEGIN_MESSAGE_MAP(CRoomDlg, CSkinDialog)
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
  ON_MESSAGE(CRoomDlg::WM_ROOM_TABLES_CHANGED, &CRoomDlg::OnTablesChanged)
  ON_NOTIFY(NM_DBLCLK, CRoomDlg::IDC_PLAYER_LIST, &CRoomDlg::OnPlayerDoubleClick)
  ON_COMMAND(CRoomDlg::IDC_SEAT_SET, &CRoomDlg::OnSeatSettings)
  ON_COMMAND(CRoomDlg::IDC_FIND_SEAT, &CRoomDlg::OnFindSeat)
  ON_COMMAND(CRoomDlg::IDC_RETURN, &CRoomDlg::OnReturn)
  ON_COMMAND(CRoomDlg::IDC_WIN_CLOSE, &CRoomDlg::OnWindowClose)
  ON_COMMAND(CRoomDlg::IDC_WIN_MIN, &CRoomDlg::OnMinimise)
  ON_COMMAND_RANGE(CRoomDlg::IDC_FRONT_PAGE, CRoomDlg::IDC_BBS, &CRoomDlg::OnPageButton)
  ON_COMMAND_RANGE(CRoomDlg::IDC_QQ, CRoomDlg::IDC_CHANGE_PI, &CRoomDlg::OnPageButton)
  ON_COMMAND_RANGE(CRoomDlg::IDC_MONEY, CRoomDlg::IDC_MONEY, &CRoomDlg::OnPageButton)
END_MESSAGE_MAP()

CRoomDlg::CRoomDlg(CWnd* parent)
    : CSkinDialog(IDD, parent),
      m_bOpened(false),
      m_bLayoutReady(false),
      m_bMovable(false),
      m_bQuitPending(false),
      m_dwQuitDeadline(0),
      m_bHovering(FALSE),
      m_bTablesPending(false),
      m_dwPreparedEntry(0) {
  // A popup with no standard caption bar; the banner's drag code is what moves it.
  SetTemplate(WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, kCaption, {0, 0, kWidth, kHeight}, kRoomDlgItems);
}

CRoomDlg::~CRoomDlg() {
  // Unregistered first, so the lobby's dispatch no longer reaches a room that is being torn down.
  if (g_LobbySinks.pRoom == this) g_LobbySinks.pRoom = nullptr;
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CRoomDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

// [SECTION] Opening

BOOL CRoomDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // Cleared at the start, so a window whose init stops early stays unopened and ShowRoom reports
  // that the room cannot be shown.
  m_bOpened = false;
  m_bLayoutReady = false;
  SetWindowText(kCaption);
  LoadSkin(GetSkinFolder(), kSkinFile);
  m_Banner.ShowVersion(this);
  // Whatever the rest of the room or the dispatch reaches exists before
  // anything below can fail.
  MakeSubDialogs();
  // Without the item list the rest of the init is skipped and m_bOpened stays false, which
  // ShowRoom later treats as a room that could not be built.
  if (!LoadItemList()) return TRUE;
  SkinControls();
  LoadScrollBarBitmaps();
  // If the scroll bitmap failed to load, the grid gets a null handle.
  m_Grid.Init(this, this, static_cast<HBITMAP>(m_bmpTableScroll.m_hObject));
  AttachSkinScrollBars(&m_PlayerList, static_cast<HBITMAP>(m_bmpListScroll.m_hObject));

  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // Only a screen of at least 1025x769 centres the window and allows dragging; smaller screens pin
  // it at the top-left corner and make it unmovable.
  if (screenW >= 1025 && screenH >= 769) {
    SetWindowPos(nullptr, (screenW - kWidth) / 2, (screenH - 768) / 2, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bMovable = true;
  } else {
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bMovable = false;
  }
  SetTimer(TIMER_QUIT, kQuitPollMs, nullptr);
  // Both flags are set before the first layout, because LayoutRoomControls returns at once without
  // m_bLayoutReady.
  m_bOpened = true;
  m_bLayoutReady = true;
  LayoutRoomControls();
  // The room registers with the lobby only after it is laid out, so the dispatch never reaches a
  // half-built room.
  g_LobbySinks.pRoom = this;
  // A room entered before its window was ready prepares for it now, and
  // takes the players who came for it meanwhile.
  if (GetLobbyPlayer()->GetRoomEntry() != 0) ResetForRoom();
  return TRUE;
}

// Creates every window other parts of the room may touch: the grid and player list subclassed, the
// prop bar hidden until RefreshPropBar shows it, the broadcast pop-up created hidden, then the
// host's own sub-dialogs.
void CRoomDlg::MakeSubDialogs() {
  m_Grid.SubclassDlgItem(IDC_TABLE, this);
  m_PlayerList.SubclassDlgItem(IDC_PLAYER_LIST, this);
  SetupPlayerList();
  m_PropBar.SubclassDlgItem(IDC_PROP_BAR, this);
  m_PropBar.Init(this, this);
  m_PropBar.ShowWindow(SW_HIDE);
  m_pBroadcast = std::make_unique<CQianLiChatDlg>(this);
  m_pBroadcast->Create(this, nullptr);
  if (m_pBroadcast->m_hWnd != nullptr) m_pBroadcast->ShowWindow(SW_HIDE);
  m_stcChatBack.SubclassDlgItem(IDC_CHAT_BACK, this);
  if (m_pHost != nullptr) m_pHost->CreateSubDialogs(*this);
}

// Fails only when the skin's item file cannot be opened; every listed id then gets an entry with
// default counts.
bool CRoomDlg::LoadItemList() {
  const CString path = GetSkinFolder() + "Skin_Item.ini";
  CWinIniFile ini;
  if (ini.Init(path, 1) != S_OK) {
    OutputError(kLogError, kRoomDlgSource, __LINE__, "道具列表读取失败：%s", path.GetString());
    return false;
  }
  // Cleared first, so a second load replaces the list rather than adding duplicates.
  m_Items.clear();
  // A list that is refused costs its props, not the room.
  std::vector<DWORD> ids;
  ReadRoomItemIds(ini, &ids);
  for (DWORD id : ids) {
    SRoomItem item;
    item.dwItemID = id;
    m_Items.push_back(item);
  }
  return true;
}

void CRoomDlg::LoadScrollBarBitmaps() {
  // Pass 0 loads the table grid's bar and pass 1 the player list's. Failures are logged only when
  // the loader did not report the file as refused.
  for (int i = 0; i < 2; ++i) {
    // Without it the bar is plain.
    CString path;
    BOOL refused = FALSE;
    if (!LoadScrollBarBitmap(i == 0 ? "TableScrollBar" : "PlayerListScrollBar",
                             i == 0 ? &m_bmpTableScroll : &m_bmpListScroll, &path, &refused) &&
        !refused) {
      OutputError(kLogError, kRoomDlgSource, __LINE__, "滚动条位图读取失败：%s", path.GetString());
    }
  }
}

void CRoomDlg::SkinControls() {
  m_Banner.SkinStatics(this, SKIN_SIZE_KEEP);
  m_stcToolbar.SubclassDlgItem(IDC_TOOLBAR, this);
  ApplyStaticBitmaps(&m_stcToolbar, "Stc_Toolbar", SKIN_SIZE_KEEP);
  m_stcToolbar.m_bTitle = FALSE;
  ApplyStaticBitmaps(&m_stcChatBack, "ChatBack", SKIN_SIZE_KEEP);
  m_stcChatBack.m_bTitle = FALSE;
  ApplyStaticBitmaps(&m_Grid, "Stc_Table", SKIN_SIZE_KEEP);
  m_Grid.m_bTitle = FALSE;
  m_stcPath.SubclassDlgItem(IDC_PATH, this);
  ApplyDefaultStaticFont(&m_stcPath);
  m_stcPath.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;

  // The banner's buttons and the three toolbar buttons are skinned the same way, all with the hand
  // cursor.
  std::vector<CLobbyBanner::SButtonSkin> buttons = m_Banner.Buttons();
  buttons.push_back({&m_btSeatSet, IDC_SEAT_SET, "Bt_Seat_Set"});
  buttons.push_back({&m_btFindSeat, IDC_FIND_SEAT, "Bt_Find_Seat"});
  buttons.push_back({&m_btReturn, IDC_RETURN, "Bt_Return"});
  for (const CLobbyBanner::SButtonSkin& b : buttons) {
    b.control->SubclassDlgItem(b.id, this);
    ApplyButtonBitmaps(b.control, b.section, kSkinHandCursorId);
    // The page buttons' pictures carry their names.
    b.control->SetTextStyle(FALSE, "", 9, 0, 0, 0, 0);
  }
  m_Banner.HideUnused();
}

void CRoomDlg::SetupPlayerList() {
  m_PlayerList.SetTextBkColor(CLR_NONE);
  m_PlayerList.SetExtendedStyle(m_PlayerList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_PlayerList.SetRowColors(RGB(255, 244, 250), RGB(255, 255, 255), RGB(0, 0, 0));
  m_PlayerList.InsertColumns();
  // The list's wheel messages are aimed at the room window.
  m_PlayerList.SetWheelTarget(m_hWnd);
  // The small faces' prefix already starts at the program folder.
  if (g_pLobbyData != nullptr) m_PlayerList.SetFaceCount(g_pLobbyData->m_nFaceNum);
  const CString background = GetSkinFolder() + kListBackground;
  BOOL refused = FALSE;
  if (!m_PlayerList.SetBackgroundPicture(background, &refused) && !refused)
    OutputError(kLogError, kRoomDlgSource, __LINE__, "玩家列表的背景图读取失败：%s", background.GetString());
  MakeSmallFaceList();
  CWinIniFile* ini = GetSkinIni();
  if (ini == nullptr) return;
  CString files[4];
  // Each header picture comes from the skin's PlayerListHeader section; a missing or empty key
  // leaves an empty path for that piece.
  const char* const keys[] = {"BmpStart", "BmpSpan", "BmpEnd", "BmpDown"};
  for (int i = 0; i < 4; ++i) {
    char name[CWinIniFile::kLineSize] = {};
    ini->LoadProfileString(name, sizeof name, "PlayerListHeader", keys[i], "");
    files[i] = name[0] != '\0' ? GetSkinFolder() + name : CString();
  }
  m_PlayerList.GetSortHeader().SetBitmapFiles(files[0], files[1], files[2], files[3]);
}

// One image a small-face picture the face library kept, at the size the
// library made it (the size the list draws), copied from the library's
// picture: faces whose files are one share their image, and a face the
// library left out or whose file is missing has none, so its rows show no
// face. The library counted these copies in its budget.
void CRoomDlg::MakeSmallFaceList() {
  m_ilSmallFaces.DeleteImageList();
  std::vector<int> images;
  if (g_pFaceImageLib != nullptr && g_pLobbyData != nullptr && g_pFaceImageLib->GetFaceCount() > 0) {
    const CSize size = g_pFaceImageLib->GetFaceSize(CFaceImageLib::FACE_SMALL);
    const int faces = g_pFaceImageLib->GetFaceCount();
    // Sizes are at least 1 pixel, so a library reporting a zero size still gets a list.
    if (m_ilSmallFaces.Create(std::max<int>(size.cx, 1), std::max<int>(size.cy, 1), ILC_COLOR24 | ILC_MASK, 0, 0)) {
      images.assign(static_cast<size_t>(faces), -1);
      std::map<HBITMAP, int> imageOf;
      for (int i = 0; i < faces; ++i) {
        HBITMAP face = g_pFaceImageLib->GetSmallFace(i);
        if (face == nullptr) continue;
        // emplace keeps the existing entry for a bitmap already seen. If faces 0 and 3 share one
        // handle, both map to the same image, which is added only once.
        int& image = imageOf.emplace(face, -1).first->second;
        if (image < 0) {
          CBitmap picture;
          // Attached only for the Add call and detached after it, so the temporary CBitmap does
          // not delete the library's bitmap when it goes out of scope.
          picture.Attach(face);
          image = m_ilSmallFaces.Add(&picture, kSmallFaceMask);
          picture.Detach();
        }
        images[static_cast<size_t>(i)] = image;
      }
    }
  }
  // When creation failed, the list gets no image list and an empty mapping.
  CImageList* list = m_ilSmallFaces.m_hImageList != nullptr ? &m_ilSmallFaces : nullptr;
  m_PlayerList.SetFaceImages(list, images);
  m_PlayerList.SetImageList(list, LVSIL_SMALL);
}

// [SECTION] Layout

void CRoomDlg::LayoutRoomControls() {
  if (!m_bLayoutReady || m_hWnd == nullptr) return;
  CRect window;
  GetWindowRect(&window);
  // A window lying wholly above and to the left of the screen origin is not laid out.
  if (window.right < 0 && window.bottom < 0) return;
  CRect client;
  GetClientRect(&client);
  // A negative width keeps the control's size and only moves it; controls without windows are
  // skipped.
  auto place = [](CWnd& w, int x, int y, int cx = -1, int cy = -1) {
    if (w.m_hWnd == nullptr) return;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (cx < 0 ? SWP_NOSIZE : 0);
    w.SetWindowPos(nullptr, x, y, cx, cy, flags);
  };
  m_Banner.Layout(client.Width());
  place(m_btSeatSet, 536, 125);
  place(m_btFindSeat, 610, 125);
  place(m_btReturn, 684, 125);
  place(m_stcPath, 16, 129);
  place(m_stcToolbar, 8, 118, 760, 33);
  // The grid is sized here, which also moves the waiting panel below, because that panel is placed
  // from the grid's rectangle.
  place(m_Grid, 8, 151, 760, 576);
  // The player list sits in its scroll frame, which took its id.
  if (CWnd* frame = GetDlgItem(IDC_PLAYER_LIST)) frame->SetWindowPos(nullptr, 784, 118, 228, 347, SWP_NOZORDER | SWP_NOACTIVATE);
  place(m_PropBar, 784, 465, 229, 103);
  m_PropBar.Layout();
  place(m_stcChatBack, 784, 569, 228, 158);
  // The strips lie under what they hold.
  for (CWnd* strip : {static_cast<CWnd*>(&m_stcChatBack), static_cast<CWnd*>(&m_stcToolbar),
                      static_cast<CWnd*>(&m_Banner.m_stcCaption)})
    if (strip->m_hWnd != nullptr)
      strip->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PositionWaitingPanel();
  if (m_pBroadcast != nullptr && m_pBroadcast->m_hWnd != nullptr) {
    // The broadcast pop-up is placed in screen coordinates from the window's corner: a window at
    // left 100, top 50 puts it at 352, 209.
    m_pBroadcast->SetWindowPos(nullptr, window.left + kBroadcastX, window.top + kBroadcastY, kBroadcastW, kBroadcastH,
                               SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate(FALSE);
}

void CRoomDlg::SetSubDialogs(const SRoomSubDialogs& subs) { m_Subs = subs; }

// The overlay covers the grid but not its scroll bar, which stays in
// reach; the panel keeps its size in the middle of the overlay.
void CRoomDlg::PositionWaitingPanel() {
  if (m_Grid.m_hWnd == nullptr) return;
  const CRect area = GetWaitingArea();
  if (IsAlive(m_Subs.pOverlay))
    m_Subs.pOverlay->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE);
  if (IsAlive(m_Subs.pFindSeat)) {
    CRect panel;
    m_Subs.pFindSeat->GetWindowRect(&panel);
    // Centred in the waiting area: an area 740 wide with a 300-wide panel puts its left edge 220
    // pixels in.
    m_Subs.pFindSeat->SetWindowPos(&CWnd::wndTop, area.left + (area.Width() - panel.Width()) / 2,
                                   area.top + (area.Height() - panel.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

CRect CRoomDlg::GetWaitingArea() const {
  CRect area(0, 0, 0, 0);
  if (m_Grid.m_hWnd == nullptr) return area;
  m_Grid.GetWindowRect(&area);
  area.right -= GetSystemMetrics(SM_CXVSCROLL) + 2;
  return area;
}

// `pickers` hides the chat pickers; `others` hides the overlay, the find-seat panel, the 番 chooser
// and the player-info popup.
void CRoomDlg::HideSubDialogs(bool pickers, bool others) {
  if (pickers && m_Subs.pChat != nullptr) m_Subs.pChat->HidePickers();
  if (!others) return;
  for (CWnd* w : {m_Subs.pOverlay, m_Subs.pFindSeat, m_Subs.pFanChooser, m_Subs.pPlayerInfo})
    if (IsAlive(w)) w->ShowWindow(SW_HIDE);
}

void CRoomDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  // A minimise is skipped so the controls are not laid out to the minimised size.
  if (m_bLayoutReady && type != SIZE_MINIMIZED) LayoutRoomControls();
}

void CRoomDlg::OnMove(int, int) {
  if (!m_bLayoutReady) return;
  // The overlay and the panel of an automatic-seat room go with the room.
  PositionWaitingPanel();
  if (m_pBroadcast == nullptr || m_pBroadcast->m_hWnd == nullptr) return;
  CRect window;
  GetWindowRect(&window);
  m_pBroadcast->SetWindowPos(nullptr, window.left + kBroadcastX, window.top + kBroadcastY, 0, 0,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

CString CRoomDlg::GetPathText() const {
  CString text;
  if (m_stcPath.m_hWnd != nullptr) m_stcPath.GetWindowText(text);
  return text;
}

// [SECTION] Entering and leaving

void CRoomDlg::ResetForRoom() {
  CCLyPlayer* player = GetLobbyPlayer();
  // Entry 0 prepares on every call; a repeated non-zero entry prepares only the first time. The
  // kept user states are handed over on every call either way.
  const DWORD entry = player->GetRoomEntry();
  // The room being entered keeps what already came for it, however often
  // it is asked to prepare; then it takes what was kept until it could.
  if (entry == 0 || entry != m_dwPreparedEntry) {
    m_dwPreparedEntry = entry;
    PrepareForRoom();
  }
  player->GiveKeptUserStates();
}

void CRoomDlg::PrepareForRoom() {
  const SSToCRoomTreeData* room = g_pLobbyData != nullptr ? &g_pLobbyData->m_CurRoom : nullptr;
  // The table count comes from the current room's wValue and the seats per table from byValue2;
  // without lobby data the room gets no tables.
  const WORD tables = room != nullptr ? room->wValue : 0;
  m_Data.Reset(tables);
  if (m_PlayerList.m_hWnd != nullptr) {
    m_PlayerList.RemoveAllPlayers();
    m_PlayerList.SetLoginMode(GetScoreMode());
  }
  // The grid is only rebuilt once the window is open; before then only the data and list are
  // reset.
  if (m_bOpened && !m_Grid.SetTables(m_Data.GetTableCount(), room != nullptr ? room->byValue2 : 0))
    OutputError(kLogError, kRoomDlgSource, __LINE__, "房间的桌子无法显示：%u桌，每桌%u人", static_cast<unsigned>(tables),
                room != nullptr ? static_cast<unsigned>(room->byValue2) : 0u);
  if (m_stcPath.m_hWnd != nullptr) m_stcPath.SetTextAndRedraw(g_pLobbyData != nullptr ? g_pLobbyData->m_strRoomPath : CString());
}

void CRoomDlg::ShowRoom() {
  if (m_hWnd == nullptr || !m_bOpened) {
    // The room could not be built: the player stays in game selection.
    ShowMessageBox(m_hWnd, kCannotOpenText, "", MB_OK);
    GetLobbyPlayer()->SendLogOffMsg(ORV_SERVER_LOBBY);
    if (m_pHost != nullptr) m_pHost->ShowGameSelect();
    return;
  }
  // Restored first so a minimised room comes back, then shown without taking activation.
  ShowWindow(SW_RESTORE);
  ShowWindow(SW_SHOWNOACTIVATE);
  ShowWaitingPanel();
}

void CRoomDlg::ShowWaitingPanel() {
  const bool autoSeat = g_pLobbyData != nullptr && g_pLobbyData->m_CurRoom.byAutoSeat != 0;
  // In an automatic-seat room the server chooses: the grid waits under the
  // overlay and the find-seat panel, and the room's seat buttons are off.
  if (autoSeat && IsAlive(m_Subs.pOverlay) && m_hWnd != nullptr) {
    ShowWindow(SW_RESTORE);
    ShowWindow(SW_SHOWNOACTIVATE);
    PositionWaitingPanel();
    m_Subs.pOverlay->ShowWindow(SW_SHOWNOACTIVATE);
    if (IsAlive(m_Subs.pFindSeat)) m_Subs.pFindSeat->ShowWindow(SW_SHOWNOACTIVATE);
  }
  // The seat buttons are on only in rooms where the player picks their own seat.
  if (m_btSeatSet.m_hWnd != nullptr) m_btSeatSet.EnableWindow(!autoSeat);
  if (m_btFindSeat.m_hWnd != nullptr) m_btFindSeat.EnableWindow(!autoSeat);
}

void CRoomDlg::OnReturn() {
  // The remembered password of the player's own table is dropped on leaving.
  m_strOwnTablePsw.Empty();
  ReturnToGameSelect();
}

void CRoomDlg::ReturnToGameSelect() {
  // While a game runs the player is told and the game is brought forward; the room stays as it is.
  if (IsGameRunning()) {
    ShowMessageBox(m_hWnd, kReturnWhilePlaying, "", MB_OK);
    if (m_pHost != nullptr) m_pHost->SendToGame();
    return;
  }
  // Order: log off the lobby server, ask the tree server for an update, report having left the
  // room, then hide and hand over to game selection.
  GetLobbyPlayer()->SendLogOffMsg(ORV_SERVER_LOBBY);
  SendToServer(CMD_ROOM_TREE_REQUEST, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, kTreeRequestUpdate, nullptr, 0);
  SendToServer(CMD_TREE_USER_STATUS, ORV_SERVER_TREE, kStatusLeftRoom, ORV_PARAM_NONE, ORV_PARAM_NONE, nullptr, 0);
  m_Grid.ClearHover();
  ShowWindow(SW_HIDE);
  if (m_pHost != nullptr) m_pHost->ShowGameSelect();
}

// The quit is deferred: the room hides and logs off both servers at once, and OnQuitTimer ends the
// lobby once the deadline passes.
void CRoomDlg::QuitFromRoom() {
  if (IsGameRunning()) {
    ShowMessageBox(m_hWnd, kQuitWhilePlaying, "", MB_OK);
    if (m_pHost != nullptr) m_pHost->SendToGame();
    return;
  }
  HideSubDialogs(false, true);
  ShowWindow(SW_HIDE);
  m_bQuitPending = true;
  m_dwQuitDeadline = GetTickCount() + kQuitDelayMs;
  HideSubDialogs(true, false);
  if (m_pBroadcast != nullptr && m_pBroadcast->m_hWnd != nullptr) m_pBroadcast->ShowWindow(SW_HIDE);
  GetLobbyPlayer()->SendLogOffMsg(ORV_SERVER_LOBBY);
  GetLobbyPlayer()->SendLogOffMsg(ORV_SERVER_TREE);
}

void CRoomDlg::OnQuitTimer(DWORD now) {
  // The difference is taken as signed, so a tick counter that wraps still works: deadline
  // 0xFFFFFF00 and now 0x50 give 0x150, which is past.
  if (!m_bQuitPending || static_cast<int>(now - m_dwQuitDeadline) < 0) return;
  m_bQuitPending = false;
  if (m_pHost != nullptr) m_pHost->EndLobby();
  GetLobbyShell().SetLobbyState(LOBBY_STATE_QUIT);
  // The base class OnCancel ends the dialog directly; this class's own OnCancel would start
  // another quit.
  CSkinDialog::OnCancel();
}

// Enter, Escape and the close button all lead to the same deferred quit.
void CRoomDlg::OnOK() { QuitFromRoom(); }
void CRoomDlg::OnCancel() { QuitFromRoom(); }
void CRoomDlg::OnWindowClose() { QuitFromRoom(); }
void CRoomDlg::OnMinimise() { ShowWindow(SW_MINIMIZE); }

void CRoomDlg::OnPageButton(UINT id) {
  if (m_pHost == nullptr) return;
  switch (id) {
    case IDC_MONEY: m_pHost->OpenPage("pay.do?para=1"); break;
    case IDC_CHANGE_PI: m_pHost->OpenPage("toUpdate.do"); break;
    case IDC_FRONT_PAGE: m_pHost->OpenPage("home"); break;
    case IDC_BBS: m_pHost->OpenPage("bbs"); break;
    case IDC_QQ: m_pHost->OpenPage("qq"); break;
    default: break;
  }
}

void CRoomDlg::OnDestroy() {
  // The quit timer is stopped first, so no pending quit can fire against a window that is going
  // away.
  KillTimer(TIMER_QUIT);
  if (g_LobbySinks.pRoom == this) g_LobbySinks.pRoom = nullptr;
  m_Data.Reset(0);
  // Cleared so the next room entered after re-creation prepares afresh.
  m_dwPreparedEntry = 0;
  m_Items.clear();
  if (m_pBroadcast != nullptr && m_pBroadcast->m_hWnd != nullptr) m_pBroadcast->DestroyWindow();
  m_pBroadcast.reset();
  m_Subs = SRoomSubDialogs();
  m_bOpened = false;
  m_bLayoutReady = false;
  CSkinDialog::OnDestroy();
}

// [SECTION] Users, tables and 番

WORD CRoomDlg::GetRoomGameID() const { return g_pLobbyData != nullptr ? g_pLobbyData->m_CurRoom.wGameID : 0; }

// Without lobby data the score mode falls back to 2.
BYTE CRoomDlg::GetScoreMode() const { return g_pLobbyData != nullptr ? g_pLobbyData->m_CurRoom.byLoginMode : 2; }

void CRoomDlg::OnUserState(BYTE changeType, const SSToCUserStateData& record) {
  const SSToCUserStateData* row = nullptr;
  // A REMOVE action removes the row by the incoming record's id, which also covers an update for a
  // user the room did not know.
  switch (m_Data.ApplyUserState(changeType, record, &row)) {
    case ROOM_ROW_ADD:
    case ROOM_ROW_UPDATE:
      UpdatePlayerRow(changeType, *row);
      break;
    case ROOM_ROW_REMOVE:
      if (m_PlayerList.m_hWnd != nullptr) m_PlayerList.RemovePlayer(record.sUser.dwUserID);
      break;
    default:
      break;
  }
}

void CRoomDlg::UpdatePlayerRow(BYTE type, const SSToCUserStateData& record) {
  SPlayerListRow row;
  row.sUser = record.sUser;
  row.byState = record.byUserState;
  row.wTable = record.wTable;
  row.wSeat = record.wSeat;
  row.bySeated = record.byValue;
  // A record about the player themselves also replaces the lobby's copy of their user data and
  // notifies the host, even when the list window does not exist.
  const bool own = g_pLobbyData != nullptr && record.sUser.dwUserID == g_pLobbyData->m_UserData.dwUserID;
  if (own) {
    g_pLobbyData->m_UserData = record.sUser;
    if (m_pHost != nullptr) m_pHost->OwnPlayerChanged();
  }
  if (m_PlayerList.m_hWnd == nullptr) return;
  // Adds mark the player's own row; other types rewrite an existing row.
  if (type == 0 || type == 1)
    m_PlayerList.AddOrUpdatePlayer(row, own ? TRUE : FALSE);
  else
    m_PlayerList.UpdatePlayer(row, -1);
}

void CRoomDlg::RefreshTableGrid() { m_Grid.Populate(); }

void CRoomDlg::ClearTableStates() {
  m_Data.ClearTableStates();
  TablesChanged();
}

void CRoomDlg::SetTableState(WORD index, const SSToCTableStateData& record) {
  if (m_Data.SetTableState(index, record)) TablesChanged();
}

// A lock or a 番 label shows without waiting for the next user change; a
// batch of table states redraws the grid once.
void CRoomDlg::TablesChanged() {
  // The flag collapses a burst of changes into one posted message until OnTablesChanged runs.
  if (m_bTablesPending || m_hWnd == nullptr) return;
  m_bTablesPending = true;
  PostMessage(WM_ROOM_TABLES_CHANGED);
}

LRESULT CRoomDlg::OnTablesChanged(WPARAM, LPARAM) {
  // Cleared before populating, so a change made during or after the redraw posts a new message.
  m_bTablesPending = false;
  m_Grid.Populate();
  return 0;
}

void CRoomDlg::SetTableFan(const SSToCTableFan& fan) { m_Data.m_Fan = fan; }

// [SECTION] Seats and props

void CRoomDlg::OnSeatClick(WORD table, WORD seat, BOOL fromServer) {
  // A seat the server names is checked like any other.
  if (table >= m_Data.GetTableCount() || seat >= SSToCTableStateData::kMaxSeats) {
    // The seat is logged and dropped, and the host never sees it.
    OutputError(kLogError, kRoomDlgSource, __LINE__, "座位超出范围：桌%u 座%u", static_cast<unsigned>(table),
                static_cast<unsigned>(seat));
    return;
  }
  if (m_pHost != nullptr) m_pHost->OnSeatClick(*this, table, seat, fromServer);
}

void CRoomDlg::LaunchPendingGame() {
  if (m_pHost != nullptr) m_pHost->LaunchPendingGame(*this);
}

bool CRoomDlg::UpdateRoomItem(const SBaseItem& item) {
  // Every list entry with the item's id gets the new count; the result tells whether the id was
  // listed at all.
  bool listed = false;
  for (SRoomItem& each : m_Items)
    if (each.dwItemID == item.dwItemID) {
      each.nCount = static_cast<int>(item.dwCount);
      listed = true;
    }
  return listed;
}

bool CRoomDlg::IsPropBarFilled() const { return m_PropBar.IsFilled(); }

void CRoomDlg::AddPropBarItem(DWORD itemID, int count, const CString& name) { m_PropBar.AddItem(itemID, count, name); }

void CRoomDlg::RefreshPropBar() {
  m_PropBar.ShowWindow(SW_SHOW);
  m_PropBar.Refresh();
}

void CRoomDlg::DecreaseItemCount(DWORD itemID, int count) {
  for (SRoomItem& each : m_Items)
    if (each.dwItemID == itemID) {
      // Counts stop at zero: 3 minus 5 leaves 0.
      each.nCount = each.nCount > count ? each.nCount - count : 0;
      m_PropBar.SetItemCount(itemID, each.nCount);
    }
}

void CRoomDlg::IncreaseItemCount(DWORD itemID, int count) {
  for (SRoomItem& each : m_Items)
    if (each.dwItemID == itemID) {
      // Each matching entry's new count is pushed to the prop bar too.
      each.nCount += count;
      m_PropBar.SetItemCount(itemID, each.nCount);
    }
}

void CRoomDlg::ItemGiven(DWORD itemID) { DecreaseItemCount(itemID, 1); }
void CRoomDlg::ItemReceived(DWORD itemID) { IncreaseItemCount(itemID, 1); }

// The dispatch shows a broadcast line in the chat area itself.
void CRoomDlg::OnPropMessage(DWORD itemID, const CString& text) {
  if (m_pHost != nullptr) m_pHost->OnPropMessage(itemID, text);
}

void CRoomDlg::SetBroadcastText(const CString& line) { m_strBroadcastText = line; }

void CRoomDlg::AppendChatText(const CString& text, COLORREF color) {
  if (m_pHost != nullptr) m_pHost->AppendChat(text, color);
}

int CRoomDlg::ConfirmItemUse(DWORD itemID) {
  // Item use is refused with 0 while a game runs; without a host it is allowed with 1.
  if (IsGameRunning()) {
    ShowMessageBox(m_hWnd, kPropWhilePlaying, "", MB_OK);
    return 0;
  }
  return m_pHost != nullptr ? m_pHost->ConfirmItemUse(*this, itemID) : 1;
}

void CRoomDlg::StartItemUse(DWORD itemID) {
  if (m_pHost != nullptr) m_pHost->StartItemUse(*this, itemID);
}

// [SECTION] Mouse and timer

void CRoomDlg::OnTimer(UINT_PTR id) {
  // Only the quit timer is handled; other timer ids do nothing.
  if (id == TIMER_QUIT) OnQuitTimer(GetTickCount());
}

void CRoomDlg::OnLButtonDown(UINT flags, CPoint point) {
  // Default handling runs only when the banner does not begin a drag.
  if (!m_Banner.BeginDrag(this, point, m_bMovable)) CSkinDialog::OnLButtonDown(flags, point);
}

void CRoomDlg::OnMouseMove(UINT flags, CPoint point) {
  if (m_Banner.IsDragging()) {
    // An active drag takes every move, even over the grid.
    m_Banner.Drag(this, point, kWidth, kHeight);
    return;
  }
  if (m_Grid.m_hWnd != nullptr) {
    CRect grid;
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    if (grid.PtInRect(point)) {
      // The point is turned into grid coordinates before the grid sees it.
      m_Grid.OnGridMouseMove(flags, point.x - grid.left, point.y - grid.top);
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
      // Asks for WM_MOUSELEAVE, so OnMouseLeave can clear the grid's hover when the pointer leaves
      // the window.
      TrackMouseEvent(&track);
      return;
    }
    if (m_Grid.GetHovered() != nullptr) m_Grid.ClearHover();
  }
  CSkinDialog::OnMouseMove(flags, point);
}

void CRoomDlg::OnLButtonUp(UINT flags, CPoint point) {
  // Any button release in the room closes the chat pickers first.
  HideSubDialogs(true, false);
  if (m_Banner.IsDragging()) {
    m_Banner.EndDrag(this);
    return;
  }
  if (m_Grid.m_hWnd != nullptr) {
    CRect grid;
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    if (grid.PtInRect(point)) m_Grid.OnGridLButtonUp(flags, point.x - grid.left, point.y - grid.top);
  }
  CSkinDialog::OnLButtonUp(flags, point);
}

void CRoomDlg::OnMouseLeave() {
  m_Banner.EndDrag(this);
  m_Grid.ClearHover();
}

BOOL CRoomDlg::OnMouseWheel(UINT, short delta, CPoint) {
  // Only a delta of exactly one notch scrolls: a delta of 240 sent at once moves the grid by
  // nothing.
  if (delta == WHEEL_DELTA) m_Grid.Scroll(SB_LINEUP, 0);
  if (delta == -WHEEL_DELTA) m_Grid.Scroll(SB_LINEDOWN, 0);
  return TRUE;
}

BOOL CRoomDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  HCURSOR hand = m_Grid.GetStartButton().GetHoverCursor();
  // The start button's hover cursor replaces the normal one only while m_bHovering is set and the
  // cursor exists.
  if (m_bHovering && hand != nullptr) {
    ::SetCursor(hand);
    return TRUE;
  }
  return CSkinDialog::OnSetCursor(window, hitTest, message);
}

BOOL CRoomDlg::PreTranslateMessage(MSG* msg) {
  const UINT m = msg != nullptr ? msg->message : 0;
  const bool press = m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK ||
                     m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK || m == WM_NCRBUTTONDOWN;
  CWnd* popup = m_Subs.pPlayerInfo;
  // A press anywhere but on the player-info popup or one of its children hides the popup, and the
  // message still goes on to its target.
  if (press && IsAlive(popup) && popup->IsWindowVisible() && msg->hwnd != popup->m_hWnd &&
      !::IsChild(popup->m_hWnd, msg->hwnd))
    popup->ShowWindow(SW_HIDE);
  return CSkinDialog::PreTranslateMessage(msg);
}

void CRoomDlg::OnPlayerDoubleClick(NMHDR* header, LRESULT* result) {
  const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
  // A double-click below the last row gives -1 and opens nothing.
  if (row >= 0 && m_pHost != nullptr) m_pHost->ShowPlayerInfo(*this, row);
  if (result != nullptr) *result = 0;
}

void CRoomDlg::OnSeatSettings() {
  // The seat buttons only forward to the host, which is told which room asked.
  if (m_pHost != nullptr) m_pHost->ShowSeatSettings(*this);
}

void CRoomDlg::OnFindSeat() {
  if (m_pHost != nullptr) m_pHost->ShowFindSeat(*this);
}
