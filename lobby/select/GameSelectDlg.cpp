// The game-selection window.
//
// [SECTION] Settings
// [SECTION] Web panes
// [SECTION] Opening
// [SECTION] Tree
// [SECTION] Own player
// [SECTION] Buttons, links and timers
// [SECTION] Placement and dragging
// [SECTION] IGameSelectView
// [SECTION] Closing
#include "lobby/select/GameSelectDlg.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "base/FileVersion.h"
#include "base/OrvNetMsgHelper.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/SafeName.h"
#include "lobby/pagehost/PageProcess.h"
#include "lobby/select/Loading.h"
#include "lobby/skin/SkinBitmap.h"
#include "lobby/skin/SkinScrollWnd.h"

namespace {

// Source name passed to this file's log calls.
const char kGameSelectDlgSource[] = ".\\GameSelectDlg";

// The mask colour of the logo list; a logo that fails to load is filled with it, so its row draws
// nothing.
constexpr COLORREF kLogoKey = RGB(1, 254, 127);
constexpr int kLogoSize = 16;
// Period of the timer that closes the own-player pop-up once the cursor leaves it and the panel.
constexpr DWORD kOwnInfoPollMs = 100;
// Period of TIMER_LOGOUT, which drives m_Logic.OnTimer and notices when a logout has finished.
constexpr DWORD kLogoutPollMs = 500;
// Period of TIMER_RETRY, which keeps running until m_Logic.OnRetryTimer reports done.
constexpr DWORD kRetryPollMs = 1000;
// The own-player pop-up.
constexpr int kOwnInfoW = 246;
// SetOwnInfoShown places the pop-up at the panel's left edge, starting 3 pixels above the panel's
// bottom.
constexpr int kOwnInfoH = 306;
// The shop, from the window's top-left corner.
constexpr int kShopX = 158, kShopY = 124, kShopW = 749, kShopH = 542;

constexpr DWORD kGameSelectDlgButton = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kGameSelectDlgStatic = WS_VISIBLE;

// The resource's controls; LayoutControls places them.
const DLGITEM kGameSelectDlgItems[] = {
    {"Static", CGameSelectDlg::IDC_CAPTION, kGameSelectDlgStatic, 0, "标题栏背景", {0, 0, 1024, 106}},
    {"Static", CGameSelectDlg::IDC_LOGO, kGameSelectDlgStatic, 0, "LOGO", {0, 0, 160, 60}},
    {"Static", CGameSelectDlg::IDC_VERSION, kGameSelectDlgStatic, 0, "Version", {160, 80, 260, 94}},
    {"Button", CGameSelectDlg::IDC_MONEY, kGameSelectDlgButton, 0, "冲值", {534, 25, 584, 75}},
    {"Button", CGameSelectDlg::IDC_FRONT_PAGE, kGameSelectDlgButton, 0, "主页", {590, 25, 640, 75}},
    {"Button", CGameSelectDlg::IDC_BBS, kGameSelectDlgButton, 0, "论坛", {646, 25, 696, 75}},
    {"Button", CGameSelectDlg::IDC_QQ, kGameSelectDlgButton, 0, "QQ", {702, 25, 752, 75}},
    {"Button", CGameSelectDlg::IDC_CHANGE_PI, kGameSelectDlgButton, 0, "更改个人资料", {758, 25, 808, 75}},
    {"Button", CGameSelectDlg::IDC_SHOP, kGameSelectDlgButton, 0, "商城", {814, 25, 864, 75}},
    {"Button", CGameSelectDlg::IDC_WIN_MIN, kGameSelectDlgButton, 0, "_", {938, 17, 966, 37}},
    {"Button", CGameSelectDlg::IDC_WIN_CHANGE, kGameSelectDlgButton, 0, "口", {955, 17, 983, 37}},
    {"Button", CGameSelectDlg::IDC_WIN_CLOSE, kGameSelectDlgButton, 0, "X", {973, 17, 1001, 37}},
    {"Button", CGameSelectDlg::IDC_OPEN_INFO, kGameSelectDlgButton, 0, "下拉玩家信息", {197, 137, 247, 157}},
    {"Button", CGameSelectDlg::IDC_CLOSE_INFO, kGameSelectDlgButton, 0, "下拉玩家信息", {197, 137, 247, 157}},
    {"Static", CGameSelectDlg::IDC_FACE, kGameSelectDlgStatic, 0, "头像", {37, 138, 69, 170}},
    {"Static", CGameSelectDlg::IDC_NICKNAME, kGameSelectDlgStatic, 0, "昵称:", {89, 138, 195, 154}},
    {"Static", CGameSelectDlg::IDC_LEVEL, kGameSelectDlgStatic, 0, "积分:", {89, 158, 195, 174}},
    {"Static", CGameSelectDlg::IDC_TABLE, kGameSelectDlgStatic, 0, "下拉背景", {12, 117, 258, 196}},
    {"SysTreeView32", CGameSelectDlg::IDC_TREE,
     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, "",
     {12, 196, 258, 667}},
    {"Static", CGameSelectDlg::IDC_PANE_A, kGameSelectDlgStatic, 0, "广告位", {12, 667, 258, 727}},
    {"Static", CGameSelectDlg::IDC_PANE_B, kGameSelectDlgStatic, 0, "内嵌网页", {271, 118, 1016, 728}},
};

// Whether the text starts with a URL scheme: a letter, then letters, digits, '+', '-' or '.', then
// ':'. "app:pay" passes; "/x", "1a:" and "" do not, so Resolve prefixes them with the site.
bool GameSelectDlgHasScheme(const char* text) {
  const char* p = text;
  if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) return false;
  while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '+' ||
         *p == '-' || *p == '.')
    ++p;
  return *p == ':';
}

// Prefers the lobby data's folder, and falls back to the platform's folder when there is no lobby
// data yet.
CString GameSelectDlgProgramFolder() {
  return g_pLobbyData != nullptr ? g_pLobbyData->m_strProgramFolder : CString(platform::GetProgramFolder());
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Settings

CString SGameSelectPages::Resolve(const CString& page) const {
  // Plain concatenation with no separator added: site "S" and page "a.htm" give "Sa.htm".
  if (GameSelectDlgHasScheme(page)) return page;
  return strSite + page;
}

CString SGameSelectPages::IntroPage(WORD gameID) const {
  // The setting is text, never a format: only "%d" is replaced.
  CString number;
  // Example: strIntro "intro.htm?id=%d" with game 12 gives "intro.htm?id=12", which is then
  // resolved against the site. Only the first "%d" is replaced, and a setting without one is used
  // unchanged.
  number.Format("%u", static_cast<unsigned>(gameID));
  std::string text = strIntro.str();
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, number.str());
  return Resolve(CString(text.c_str()));
}

// Each key of section WebPage in data\LobbyCfg.ini replaces its field. The field's current value
// is the default, so a missing key keeps it.
SGameSelectPages LoadGameSelectPages(const CString& programFolder) {
  SGameSelectPages pages;
  const CString file = programFolder + "data\\LobbyCfg.ini";
  struct Key {
    const char* name;
    CString* value;
  };
  const Key keys[] = {{"Site", &pages.strSite},       {"Ad", &pages.strAd},   {"Start", &pages.strStart},
                      {"Intro", &pages.strIntro},     {"Pay", &pages.strPay}, {"Home", &pages.strHome},
                      {"Bbs", &pages.strBbs},         {"QQ", &pages.strQQ},   {"Profile", &pages.strProfile}};
  for (const Key& key : keys) {
    // GetPrivateProfileString cuts a value longer than 511 characters to fit the buffer.
    char buffer[512] = {};
    GetPrivateProfileString("WebPage", key.name, *key.value, buffer, sizeof buffer, file);
    *key.value = buffer;
  }
  return pages;
}

// ---------------------------------------------------------------------------
// [SECTION] Web panes

// A web pane whose "app:" links go to the dialog.
class CGameSelectPane : public CHtmlCtrl {
 public:
  explicit CGameSelectPane(CGameSelectDlg* owner) : m_pOwner(owner) {}
  // Every app: link of either pane reaches OnAppLink, which parses the link and acts on it.
  void OnAppLink(LPCTSTR text) override { m_pOwner->OnAppLink(text); }

 private:
  CGameSelectDlg* m_pOwner;
};

// ---------------------------------------------------------------------------
// [SECTION] Opening

BEGIN_MESSAGE_MAP(CGameSelectDlg, CSkinDialog)
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_COMMAND_RANGE(CGameSelectDlg::IDC_FRONT_PAGE, CGameSelectDlg::IDC_BBS, &CGameSelectDlg::OnPageButton)
  ON_COMMAND(CGameSelectDlg::IDC_MONEY, &CGameSelectDlg::OnMoney)
  ON_COMMAND_RANGE(CGameSelectDlg::IDC_QQ, CGameSelectDlg::IDC_CHANGE_PI, &CGameSelectDlg::OnPageButton)
  ON_COMMAND(CGameSelectDlg::IDC_SHOP, &CGameSelectDlg::OnShop)
  ON_COMMAND(CGameSelectDlg::IDC_WIN_MIN, &CGameSelectDlg::OnMinimise)
  ON_COMMAND(CGameSelectDlg::IDC_WIN_CLOSE, &CGameSelectDlg::OnWindowClose)
  ON_COMMAND(CGameSelectDlg::IDC_OPEN_INFO, &CGameSelectDlg::OnOwnInfoButton)
  ON_COMMAND(CGameSelectDlg::IDC_CLOSE_INFO, &CGameSelectDlg::OnOwnInfoButton)
END_MESSAGE_MAP()

CGameSelectDlg::CGameSelectDlg(CWnd* parent)
    : CSkinDialog(IDD, parent),
      m_Logic(this),
      m_hFace(nullptr),
      m_bMovable(false),
      m_bOwnInfoShown(false),
      m_byLoginMode(2) {
  // The template is built in memory so that Create can make the window from it; the page settings
  // are read once for each dialog object.
  SetTemplate(WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0, kCaption, {0, 0, kWidth, kHeight}, kGameSelectDlgItems);
  m_Pages = LoadGameSelectPages(GameSelectDlgProgramFolder());
  // Page processes may connect to the ports of the pages the settings
  // name, whatever page they show.
  CPageProcess::SetLobbyPages({m_Pages.strSite.str(), m_Pages.Resolve(m_Pages.strAd).str(),
                               m_Pages.Resolve(m_Pages.strStart).str(), m_Pages.IntroPage(0).str()});
}

// The logic is unhooked from the lobby sinks only while it is still the one registered, so another
// dialog's registration is left alone.
CGameSelectDlg::~CGameSelectDlg() {
  if (g_LobbySinks.pGameSelect == &m_Logic) g_LobbySinks.pGameSelect = nullptr;
  if (m_hWnd != nullptr) DestroyWindow();
  // The face bitmap is deleted only after the window is gone, since m_stcFace draws it without
  // owning it.
  if (m_hFace != nullptr) DeleteObject(m_hFace);
}

BOOL CGameSelectDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CGameSelectDlg::OnInitDialog() {
  // The splash lives while this procedure runs.
  CLoading loading;
  // The splash is destroyed when loading goes out of scope at return; UpdateWindow paints it now
  // instead of waiting for a message loop.
  if (loading.Create(this)) {
    loading.ShowWindow(SW_SHOWNOACTIVATE);
    loading.UpdateWindow();
  }

  CSkinDialog::OnInitDialog();
  // The room tree and the room-entry answer come to this window's logic.
  g_LobbySinks.pGameSelect = &m_Logic;
  SetWindowText(kCaption);
  LoadSkin(GetSkinFolder(), kSkinFile);
  m_Banner.EndDrag(this);
  m_bOwnInfoShown = false;

  // The tree's scroll-bar bitmap, read at the size it is drawn at; without
  // it (missing, or left out by the picture door) the tree's bars are
  // plain, and the window opens as with it.
  CString scrollPath;
  BOOL refused = FALSE;
  // A picture that was refused is not logged again here; only a plain read failure is.
  if (!LoadScrollBarBitmap("TreeScrollBar", &m_bmpTreeScroll, &scrollPath, &refused) && !refused) {
    OutputError(kLogError, kGameSelectDlgSource, __LINE__, "树形控件的滚动条位图读取失败：%s", scrollPath.GetString());
  }

  // A program without a version shows none.
  m_Banner.ShowVersion(this);

  SkinControls();
  CreatePanes();
  // The host gets the texts as they stand now; ShowOwnPlayer sends them again once they are
  // filled.
  if (m_pHost != nullptr) m_pHost->SetOwnInfo(m_OwnTexts);
  // The pop-up starts closed, so only the open button shows.
  m_btCloseInfo.ShowWindow(SW_HIDE);

  // Without the logo table the window stays open, but the room, the tree's images, the logic and
  // the timers are never set up.
  if (!LoadLogos()) return TRUE;
  // The room window is made only when the host has none yet.
  if (m_pHost != nullptr && !m_pHost->HasRoom()) m_pHost->CreateRoom();
  m_Tree.SetImageList(&m_GameLogos, TVSIL_NORMAL);
  // The skinned bars in place of the tree's own (plain without their
  // bitmap); the frame takes the tree's id and place, and goes with the
  // dialog.
  if (AttachSkinScrollBars(&m_Tree, static_cast<HBITMAP>(m_bmpTreeScroll.m_hObject)) == nullptr)
    OutputError(kLogError, kGameSelectDlgSource, __LINE__, "树形控件的滚动条无法换肤");

  // Started after the tree control and its image list exist, because OnTreeRebuilt drops any tree
  // that arrives while m_Tree has no window.
  m_Logic.Open();
  // TIMER_LOGOUT runs for the window's whole life; OnTimer ends the dialog from it.
  SetTimer(TIMER_LOGOUT, kLogoutPollMs, nullptr);
  ShowOwnPlayer();

  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // A screen of at least 1025 × 769 centres the window and allows dragging it; a smaller screen
  // pins it to the top-left corner. Example: at 1280 × 1024 the top is (1024 − 768) / 2 = 128.
  if (screenW >= 1025 && screenH >= 769) {
    SetWindowPos(nullptr, (screenW - kWidth) / 2, (screenH - 768) / 2, kWidth, kHeight, SWP_NOZORDER);
    m_bMovable = true;
  } else {
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER);
    m_bMovable = false;
  }
  // Runs after the final size is set.
  LayoutControls();
  return TRUE;
}

void CGameSelectDlg::SkinControls() {
  m_Banner.SkinStatics(this, SKIN_SIZE_BOTH);
  m_stcTable.SubclassDlgItem(IDC_TABLE, this);
  ApplyStaticBitmaps(&m_stcTable, "Stc_Table", SKIN_SIZE_KEEP);
  m_stcTable.m_bTitle = FALSE;
  // The three statics share their setup; each member picks its own id.
  for (auto* s : {&m_stcFace, &m_stcNickname, &m_stcLevel}) {
    s->SubclassDlgItem(s == &m_stcFace ? IDC_FACE : s == &m_stcNickname ? IDC_NICKNAME : IDC_LEVEL, this);
    ApplyDefaultStaticFont(s);
    s->m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
  }
  // The face static shows a picture only, never a title.
  m_stcFace.m_bTitle = FALSE;

  // The banner's buttons plus the two pop-up toggles, all skinned by the same loop from their own
  // ini sections.
  std::vector<CLobbyBanner::SButtonSkin> buttons = m_Banner.Buttons();
  buttons.push_back({&m_btOpenInfo, IDC_OPEN_INFO, "Bt_OpenPlayerInfo"});
  buttons.push_back({&m_btCloseInfo, IDC_CLOSE_INFO, "Bt_ClosePlayerInfo"});
  for (const CLobbyBanner::SButtonSkin& b : buttons) {
    b.control->SubclassDlgItem(b.id, this);
    ApplyButtonBitmaps(b.control, b.section, -1);
    ApplyButtonFont(b.control, b.section, -1);
  }
  // The buttons' pictures carry their labels; a button without its
  // picture shows its text plainly.
  for (const CLobbyBanner::SButtonSkin& b : buttons)
    if (!b.control->HasPlainLook()) b.control->SetTextStyle(FALSE, "", 9, 0, 0, 0, 0);
  // The toggles show no text, whatever their pictures.
  m_btOpenInfo.SetWindowText("");
  m_btCloseInfo.SetWindowText("");
  m_Banner.HideUnused();

  // Subclassing the tree marks the window as laid out: LayoutControls and OnTreeRebuilt both wait
  // for it.
  m_Tree.SubclassDlgItem(IDC_TREE, this);
  m_Tree.SetBkColor(RGB(255, 255, 255));
  m_Tree.SetTextColor(RGB(36, 58, 92));
  m_Tree.SetItemHeight(20);
  // A narrower step than the control's own leaves the deepest rooms' long
  // names (with "(请双击下载)") room inside the 246-pixel tree.
  m_Tree.SetIndent(14);
}

// The two panes take the places of the statics IDC_PANE_A and IDC_PANE_B. A pane whose creation
// fails is kept as an object but is never navigated or shown.
void CGameSelectDlg::CreatePanes() {
  m_pPaneA = std::make_unique<CGameSelectPane>(this);
  m_pPaneB = std::make_unique<CGameSelectPane>(this);
  if (m_pPaneA->CreateOverStatic(IDC_PANE_A, this)) {
    m_pPaneA->Navigate(m_Pages.Resolve(m_Pages.strAd));
    m_pPaneA->ShowWindow(SW_SHOW);
  }
  if (m_pPaneB->CreateOverStatic(IDC_PANE_B, this)) {
    m_pPaneB->Navigate(m_Pages.Resolve(m_Pages.strStart));
    m_pPaneB->ShowWindow(SW_SHOW);
  }
}

bool CGameSelectDlg::LoadLogos() {
  // The table is read once a run, at the first opening that finds it; its
  // bitmaps go into every opening's list.
  const CString folder = GameSelectDlgProgramFolder();
  // A table with no lines counts as not loaded yet. If loading still yields no lines, a message
  // box shows and OnInitDialog stops early.
  if (g_GameLogoTable.GetNumLines() == 0) {
    if (LoadGameLogoTable(folder) == 0) {
      CString text;
      text.Format("找不到游戏列表配置文件(%s)", (folder + kGameLogoTableFile).GetString());
      ShowMessageBox(m_hWnd, text, "", LOBBY_MB_OK);
      return false;
    }
  }
  // Create gets at least one slot. Row 0 is skipped below, so a table of n lines gives n − 1
  // images, and image k comes from row k + 1.
  const int rows = std::max(g_GameLogoTable.GetNumLines(), 1);
  m_GameLogos.Create(kLogoSize, kLogoSize, ILC_COLOR24 | ILC_MASK, rows, 1);
  for (int row = 1; row < g_GameLogoTable.GetNumLines(); ++row) {
    char name[MAX_PATH] = {};
    // Column 1 of the row names the file; a missing cell reads as "".
    g_GameLogoTable.Get(row, 1, name, sizeof name, "");
    CBitmap bitmap;
    BOOL refused = FALSE;
    // The table names files of "GameLogo\" only; each is read at the size
    // the list draws it, one image a row.
    if (IsSafeBaseName(name, sizeof name)) {
      bitmap.Attach(LoadSkinPicture(folder + "GameLogo\\" + name,
                                    SkinPictureUse("游戏图标", kLogoSize, kLogoSize, platform::image::PictureFit::kScaled),
                                    &refused));
    }
    // A missing picture keeps the later rows at their places; one the door
    // left out it has logged.
    if (bitmap.m_hObject == nullptr) {
      if (!refused) OutputError(kLogError, kGameSelectDlgSource, __LINE__, "游戏图标读取失败：第%d行", row);
      // The filler is all key colour, so its image is fully masked and the image indices stay in
      // step with the rows.
      MakeFilledBitmap(&bitmap, kLogoSize, kLogoSize, kLogoKey);
    }
    m_GameLogos.Add(&bitmap, kLogoKey);
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Tree

HTREEITEM CGameSelectDlg::FindTreeItem(WORD nodeID, HTREEITEM start) const {
  // Depth-first over each sibling and its subtree, returning the first item whose data equals
  // nodeID. When ids repeat, the first one in tree order wins.
  for (HTREEITEM item = start; item != nullptr; item = m_Tree.GetNextSiblingItem(item)) {
    if (m_Tree.GetItemData(item) == nodeID) return item;
    if (HTREEITEM found = FindTreeItem(nodeID, m_Tree.GetChildItem(item))) return found;
  }
  return nullptr;
}

// What the player made of the tree: the branches opened or closed, the
// chosen item and the top row, each by node id.
struct STreeViewState {
  // Keyed by node id and holding only items that have children; the value is true when that branch
  // was expanded.
  std::map<DWORD_PTR, bool> expanded;  // nodes with children
  DWORD_PTR selected = 0;
  DWORD_PTR top = 0;
  // Stays false when the control was empty, so a first tree keeps its own expansion and selection.
  bool kept = false;
};

namespace {

void KeepBranches(const CTreeCtrl& tree, HTREEITEM start, STreeViewState* state) {
  for (HTREEITEM item = start; item != nullptr; item = tree.GetNextSiblingItem(item)) {
    HTREEITEM child = tree.GetChildItem(item);
    if (child == nullptr) continue;
    // The state is recorded before recursing, so every level with children is kept.
    state->expanded[tree.GetItemData(item)] = (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    KeepBranches(tree, child, state);
  }
}

}  // namespace

void CGameSelectDlg::OnTreeRebuilt(const CRoomTree& tree) {
  // A tree that arrives before the control exists is dropped.
  if (m_Tree.m_hWnd == nullptr) return;
  // A tree that comes again (after leaving a room, once a game was
  // installed) keeps what the player made of the last one: a double click
  // under way still means the item it began on, and the rooms he opened
  // stay in sight.
  STreeViewState state;
  if (HTREEITEM root = m_Tree.GetRootItem()) {
    KeepBranches(m_Tree, root, &state);
    if (HTREEITEM selected = m_Tree.GetSelectedItem()) state.selected = m_Tree.GetItemData(selected);
    if (HTREEITEM top = m_Tree.GetFirstVisibleItem()) state.top = m_Tree.GetItemData(top);
    state.kept = true;
  }
  m_Tree.DeleteAllItems();
  const std::vector<SRoomTreeItem>& items = tree.GetItems();
  // The items come parents first; each control item is kept by index.
  std::vector<HTREEITEM> made(items.size(), nullptr);
  for (size_t i = 0; i < items.size(); ++i) {
    const SRoomTreeItem& item = items[i];
    const SSToCRoomTreeData* record = tree.GetItemRecord(static_cast<int>(i));
    HTREEITEM parent = TVI_ROOT;
    if (item.nParent >= 0) {
      // An item whose parent index is not earlier than its own, or whose parent was skipped, is
      // skipped along with its whole subtree. Example: with parents −1, 0 and 5 at indices 0..2,
      // item 2 names a later index and is left out.
      if (static_cast<size_t>(item.nParent) >= i || made[static_cast<size_t>(item.nParent)] == nullptr) continue;
      parent = made[static_cast<size_t>(item.nParent)];
    }
    // The node id becomes the item data that FindTreeItem and the click handlers read; an item
    // without a record gets 0.
    made[i] = m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, item.strText, item.nImage,
                                item.nImage, 0, 0, record != nullptr ? record->wNodeID : 0, parent, TVI_LAST);
  }
  // Expansion runs only after every item is inserted, so each branch already has its children.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].bExpanded && made[i] != nullptr) m_Tree.Expand(made[i], TVE_EXPAND);
  // The tree's own selection comes first; a kept view then overrides it in RestoreTreeView.
  const int selected = tree.GetSelectedAfterBuild();
  if (selected >= 0 && static_cast<size_t>(selected) < made.size() && made[static_cast<size_t>(selected)] != nullptr)
    m_Tree.SelectItem(made[static_cast<size_t>(selected)]);
  if (state.kept) RestoreTreeView(state);
}

void CGameSelectDlg::RestoreTreeView(const STreeViewState& state) {
  HTREEITEM root = m_Tree.GetRootItem();
  for (const auto& branch : state.expanded) {
    // Branches that are gone, or that no longer have children, keep the state they were built
    // with.
    HTREEITEM item = FindTreeItem(static_cast<WORD>(branch.first), root);
    if (item != nullptr && m_Tree.GetChildItem(item) != nullptr)
      m_Tree.Expand(item, branch.second ? TVE_EXPAND : TVE_COLLAPSE);
  }
  // Expansion is restored first, so the kept top and selected items are reachable when they are
  // set.
  if (HTREEITEM top = FindTreeItem(static_cast<WORD>(state.top), root)) m_Tree.Select(top, TVGN_FIRSTVISIBLE);
  if (HTREEITEM selected = FindTreeItem(static_cast<WORD>(state.selected), root)) m_Tree.SelectItem(selected);
}

BOOL CGameSelectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  // Only clicks and double clicks from the tree are handled here; every other notification goes to
  // the base.
  if (header == nullptr || header->idFrom != IDC_TREE) return CSkinDialog::OnNotify(wParam, lParam, result);
  if (header->code != NM_CLICK && header->code != NM_DBLCLK) return CSkinDialog::OnNotify(wParam, lParam, result);
  CPoint point;
  // The notification carries no point, so the cursor's position is converted to tree coordinates
  // and hit-tested.
  GetCursorPos(&point);
  m_Tree.ScreenToClient(&point);
  UINT flags = 0;
  HTREEITEM hit = m_Tree.HitTest(point, &flags);
  if (header->code == NM_CLICK) {
    // A click that misses an item's icon, label or state icon is swallowed without reaching the
    // base.
    if (hit == nullptr || (flags & TVHT_ONITEM) == 0) return TRUE;
    m_Tree.SelectItem(hit);
    // The control's node id is mapped to the logic tree's item index. The logic's answer can send
    // pane B to the start page or to a game's introduction.
    const int item = m_Logic.GetTree().FindItem(static_cast<WORD>(m_Tree.GetItemData(hit)));
    const SAppCommand command = m_Logic.OnTreeClick(item);
    if (command.eCommand == APP_CMD_START_PAGE && m_pPaneB != nullptr) {
      m_pPaneB->Navigate(m_Pages.Resolve(m_Pages.strStart));
    } else if (command.eCommand == APP_CMD_GAME_INTRO && m_pPaneB != nullptr) {
      m_pPaneB->Navigate(m_Pages.IntroPage(command.wValue));
    }
    return TRUE;
  }
  // A double click acts on the selected item; the tree still opens or
  // closes it.
  HTREEITEM selected = m_Tree.GetSelectedItem();
  // While a download runs, a double click goes to the logic with no item (−1), whatever is
  // selected.
  if (m_Logic.IsDownloading()) {
    m_Logic.OnTreeDoubleClick(-1);
  } else if (selected != nullptr) {
    m_Logic.OnNodeDoubleClick(static_cast<WORD>(m_Tree.GetItemData(selected)));
  }
  *result = 0;
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] Own player

void CGameSelectDlg::ShowOwnPlayer() {
  // Without lobby data nothing changes, not even the host's texts.
  if (g_pLobbyData == nullptr) return;
  const SSToCUserData& user = g_pLobbyData->m_UserData;
  const int faces = g_pFaceImageLib != nullptr ? g_pFaceImageLib->GetFaceCount() : 0;
  const int face = user.nFaceID;
  // The old face is freed before a new one is loaded; if loading fails, m_hFace stays null and the
  // static hides.
  if (m_hFace != nullptr) {
    DeleteObject(m_hFace);
    m_hFace = nullptr;
  }
  if (faces > 0 && face >= 0) {
    // At the face size, its file held to the faces' bound.
    m_hFace = g_pFaceImageLib->LoadFaceCopy(CFaceImageLib::FACE_NORMAL, face % faces + 1);
  }
  if (m_stcFace.m_hWnd != nullptr) {
    if (m_hFace != nullptr) {
      // The static shares the picture: this dialog keeps it. Faces are
      // see-through where the face library's masks are.
      m_stcFace.m_bOwnBitmaps = FALSE;
      m_stcFace.SetBitmaps(CFaceImageLib::kFaceKey, SKIN_SIZE_KEEP, m_hFace, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr);
      m_stcFace.ShowWindow(SW_SHOW);
      m_stcFace.Invalidate();
    } else {
      m_stcFace.ShowWindow(SW_HIDE);
    }
  }

  // levelName and level start as the fallback name and the raw score, and are passed in for
  // GetGongFuName to fill.
  CString levelName = "学徒";
  double level = user.sPointA.dScore;
  GetLobbyPlayer()->GetGongFuName(user.sPointA.dScore, levelName, level, "学徒");
  const CString nickname = ORV_FieldText(user.szNickName);
  CString text;
  if (m_stcNickname.m_hWnd != nullptr) {
    text.Format("昵称:%s", nickname.GetString());
    m_stcNickname.SetTextAndRedraw(text);
  }
  if (m_stcLevel.m_hWnd != nullptr) {
    text.Format("功力:%.1f", level);
    m_stcLevel.SetTextAndRedraw(text);
  }

  // The pop-up's texts go to the host, which shows them; the fifth line is cleared on each call.
  m_OwnTexts.nHalfFace = g_pFaceImageLib != nullptr ? g_pFaceImageLib->GetHalfFaceIndex(face) : -1;
  m_OwnTexts.strText[0].Format("%s\n\n(%s)", nickname.GetString(), levelName.GetString());
  m_OwnTexts.strText[1].Format("功力：%.1f", level);
  m_OwnTexts.strText[2].Format("赢：%d 输：%d 和：%d", user.sPointA.nWinCount, user.sPointA.nLoseCount,
                               user.sPointA.nDrawCount);
  m_OwnTexts.strText[3].Format("江湖阅历：%d", GetShowExp(user.nExp));
  m_OwnTexts.strText[4] = "";
  if (m_pHost != nullptr) m_pHost->SetOwnInfo(m_OwnTexts);
}

// Both toggle buttons land here and flip the state.
void CGameSelectDlg::OnOwnInfoButton() { SetOwnInfoShown(!m_bOwnInfoShown); }

void CGameSelectDlg::SetOwnInfoShown(bool shown) {
  m_bOwnInfoShown = shown;
  // The pop-up window belongs to the host; without a host, only the buttons and the timer change.
  CWnd* popup = m_pHost != nullptr ? m_pHost->OwnInfoWindow() : nullptr;
  m_btOpenInfo.ShowWindow(shown ? SW_HIDE : SW_SHOW);
  m_btCloseInfo.ShowWindow(shown ? SW_SHOW : SW_HIDE);
  if (shown) {
    CRect panel;
    m_stcTable.GetWindowRect(&panel);
    // Shown topmost at the panel's left edge, overlapping the panel's bottom by 3 pixels, without
    // taking activation.
    if (popup != nullptr && popup->m_hWnd != nullptr)
      popup->SetWindowPos(&CWnd::wndTopMost, panel.left, panel.bottom - 3, kOwnInfoW, kOwnInfoH,
                          SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The poll closes the pop-up once the cursor is over neither the pop-up nor the panel.
    SetTimer(TIMER_OWN_INFO, kOwnInfoPollMs, nullptr);
  } else {
    if (popup != nullptr && popup->m_hWnd != nullptr) popup->ShowWindow(SW_HIDE);
    KillTimer(TIMER_OWN_INFO);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Buttons, links and timers

void CGameSelectDlg::OpenPage(const CString& address) {
  // A relative setting is joined to the site first. The host opens the page, or OpenUrl does when
  // there is no host.
  const CString url = m_Pages.Resolve(address);
  if (m_pHost != nullptr)
    m_pHost->OpenWebPage(url);
  else
    OpenUrl(url);
}

void CGameSelectDlg::OnPageButton(UINT id) {
  switch (id) {
    case IDC_FRONT_PAGE: OpenPage(m_Pages.strHome); break;
    case IDC_BBS: OpenPage(m_Pages.strBbs); break;
    case IDC_QQ: OpenPage(m_Pages.strQQ); break;
    case IDC_CHANGE_PI: OpenPage(m_Pages.strProfile); break;
    // Any other id does nothing.
    default: break;
  }
}

void CGameSelectDlg::OnMoney() { OpenPage(m_Pages.strPay); }

void CGameSelectDlg::OnShop() {
  CRect window;
  GetWindowRect(&window);
  // Example: with the window at (100, 50), the shop spans (258, 174) to (1007, 716). Nothing
  // happens without a host.
  if (m_pHost != nullptr)
    m_pHost->ShowShop(CRect(window.left + kShopX, window.top + kShopY, window.left + kShopX + kShopW,
                            window.top + kShopY + kShopH));
}

void CGameSelectDlg::OnMinimise() { ShowWindow(SW_MINIMIZE); }

// The close button and WM_CLOSE only start the logout; the window ends later, from TIMER_LOGOUT.
void CGameSelectDlg::OnWindowClose() { m_Logic.Logout(); }

void CGameSelectDlg::OnClose() { m_Logic.Logout(); }

void CGameSelectDlg::OnAppLink(const char* text) {
  // Each parsed command reuses the handler of the button or tree action it stands for; pane B
  // changes are skipped when there is no pane.
  const SAppCommand command = ParseAppLink(text);
  switch (command.eCommand) {
    case APP_CMD_PAY: OnMoney(); break;
    case APP_CMD_HOME: OnPageButton(IDC_FRONT_PAGE); break;
    case APP_CMD_BBS: OnPageButton(IDC_BBS); break;
    case APP_CMD_QQ: OnPageButton(IDC_QQ); break;
    case APP_CMD_PROFILE: OnPageButton(IDC_CHANGE_PI); break;
    case APP_CMD_SHOP: OnShop(); break;
    case APP_CMD_START_PAGE:
      if (m_pPaneB != nullptr) m_pPaneB->Navigate(m_Pages.Resolve(m_Pages.strStart));
      break;
    case APP_CMD_GAME_INTRO:
      if (m_pPaneB != nullptr) m_pPaneB->Navigate(m_Pages.IntroPage(command.wValue));
      break;
    // The node id from the link goes straight to the logic, as a double click on that node would.
    case APP_CMD_ENTER: m_Logic.OnNodeDoubleClick(command.wValue); break;
    case APP_CMD_NONE: break;  // ParseAppLink logged it
  }
}

void CGameSelectDlg::StartRetryTimer() {
  // Nothing starts before the window exists; a repeated call restarts the same timer.
  if (m_hWnd != nullptr) SetTimer(TIMER_RETRY, kRetryPollMs, nullptr);
}

void CGameSelectDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    case TIMER_LOGOUT: {
      // Pending is read before OnTimer, so this tick can see the moment the logout's delay runs
      // out.
      const bool loggingOut = m_Logic.IsLogoutPending();
      m_Logic.OnTimer();
      // The logout's delay passed: the lobby ends (the root loop's shell
      // was told; a dialog run on its own ends here too).
      if (loggingOut && !m_Logic.IsLogoutPending()) {
        // Timers are stopped before EndDialog, so none fires on the ending window.
        DestroyOwned();
        EndDialog(IDCANCEL);
      }
      break;
    }
    case TIMER_RETRY:
      // Retries stop as soon as the logic reports done.
      if (m_Logic.OnRetryTimer()) KillTimer(TIMER_RETRY);
      break;
    case TIMER_OWN_INFO: {
      CPoint cursor;
      GetCursorPos(&cursor);
      CWnd* popup = m_pHost != nullptr ? m_pHost->OwnInfoWindow() : nullptr;
      CRect panel, pop;
      m_stcTable.GetWindowRect(&panel);
      // The comma expression fills pop only when the pop-up window exists.
      const bool overPopup = popup != nullptr && popup->m_hWnd != nullptr && (popup->GetWindowRect(&pop), true) &&
                             pop.PtInRect(cursor);
      if (!overPopup && !panel.PtInRect(cursor)) SetOwnInfoShown(false);
      break;
    }
    default: CSkinDialog::OnTimer(id); break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Placement and dragging

void CGameSelectDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  CRect window;
  GetWindowRect(&window);
  // Minimised: the window lies wholly at negative coordinates.
  if (window.right < 0 && window.bottom < 0) return;
  LayoutControls();
}

void CGameSelectDlg::LayoutControls() {
  // Nothing is placed before SkinControls has subclassed the tree.
  if (m_Tree.m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  // A cx below zero keeps the control's size and only moves it; a control without a window is
  // skipped.
  auto place = [](CWnd& w, int x, int y, int cx, int cy) {
    if (w.m_hWnd == nullptr) return;
    if (cx < 0)
      w.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      w.SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  m_Banner.Layout(client.Width());
  place(m_stcFace, 37, 138, 32, 32);
  place(m_stcNickname, 89, 138, -1, -1);
  place(m_stcLevel, 89, 158, -1, -1);
  place(m_btOpenInfo, 197, 137, -1, -1);
  place(m_btCloseInfo, 197, 137, -1, -1);
  place(m_stcTable, 12, 117, 246, 79);
  // The tree, or the skinned scroll frame that holds it under its id.
  if (CWnd* tree = GetDlgItem(IDC_TREE)) place(*tree, 12, 196, 246, std::max(h - 265, 0));
  // Pane A stays pinned 9 pixels above the bottom edge.
  if (m_pPaneA != nullptr) place(*m_pPaneA, 12, h - 69, 246, 60);
  if (m_pPaneB != nullptr) place(*m_pPaneB, 271, 118, 745, 610);
  // The panel lies under what it holds.
  if (m_stcTable.m_hWnd != nullptr)
    m_stcTable.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The caption background goes to the bottom after the panel, so it ends up lowest of all.
  if (m_Banner.m_stcCaption.m_hWnd != nullptr)
    m_Banner.m_stcCaption.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CGameSelectDlg::OnLButtonDown(UINT flags, CPoint point) {
  // When BeginDrag declines (it is told whether the window may move), the press goes to CDialog's
  // handler.
  if (!m_Banner.BeginDrag(this, point, m_bMovable)) CDialog::OnLButtonDown(flags, point);
}

void CGameSelectDlg::OnMouseMove(UINT flags, CPoint point) {
  if (m_Banner.IsDragging())
    m_Banner.Drag(this, point, kWidth, kHeight);
  else
    CSkinDialog::OnMouseMove(flags, point);
}

void CGameSelectDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (m_Banner.IsDragging())
    m_Banner.EndDrag(this);
  else
    CSkinDialog::OnLButtonUp(flags, point);
}

// Leaving the window ends any drag, so a button released outside it cannot leave one running.
void CGameSelectDlg::OnMouseLeave() { m_Banner.EndDrag(this); }

// ---------------------------------------------------------------------------
// [SECTION] IGameSelectView

void CGameSelectDlg::HideDialog() {
  if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

void CGameSelectDlg::ResetRoom() {
  if (m_pHost != nullptr && m_pHost->HasRoom()) m_pHost->ResetRoom();
}

void CGameSelectDlg::ShowRoom() {
  if (m_pHost != nullptr && m_pHost->HasRoom()) m_pHost->ShowEnteredRoom();
}

// With a host, the host answers and gets the stored mode as its fallback; without one, the stored
// mode is returned.
BYTE CGameSelectDlg::GetLoginMode() const { return m_pHost != nullptr ? m_pHost->LoginMode(m_byLoginMode) : m_byLoginMode; }

void CGameSelectDlg::SetLoginMode(BYTE mode) {
  // With a host, the change goes to the host together with the stored mode; only without a host is
  // the stored mode replaced.
  if (m_pHost != nullptr)
    m_pHost->ChangeLoginMode(mode, m_byLoginMode);
  else
    m_byLoginMode = mode;
}

CHtmlCtrl* CGameSelectDlg::GetPaneA() const { return m_pPaneA.get(); }
CHtmlCtrl* CGameSelectDlg::GetPaneB() const { return m_pPaneB.get(); }

// ---------------------------------------------------------------------------
// [SECTION] Closing

void CGameSelectDlg::OnOK() { OnCancel(); }

// Enter and Esc end game selection, and the lobby, as its close does: the
// servers hear the player leave, and the lobby ends once the log-off had
// its time.
void CGameSelectDlg::OnCancel() {
  // A second Enter or Esc during a logout does nothing.
  if (!m_Logic.IsLogoutPending()) m_Logic.Logout();
}

// Runs just before EndDialog: all three timers stop and any drag ends.
void CGameSelectDlg::DestroyOwned() {
  KillTimer(TIMER_LOGOUT);
  KillTimer(TIMER_RETRY);
  KillTimer(TIMER_OWN_INFO);
  m_Banner.EndDrag(this);
}
