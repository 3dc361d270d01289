// The game-selection window on the desktop, with the real g_LobbyPlayer
// against the local test double of the platform's servers: the tree the
// server sends shown in the tree control, a double click on a room that
// enters it (or shows the answer's text), the X button's logout, the page
// buttons and "app:" links, the own-player panel and pop-up, and the
// window's placement. What the logic decides is tested with
// CGameSelectLogic itself; these tests check that the window carries it.
#include "lobby/select/GameSelectDlg.h"

#include <arpa/inet.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "base/OrvNetMsgHelper.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/select/Loading.h"
#include "lobby/skin/SkinScrollWnd.h"
#include "netclient/AceGameClient.h"
#include "netclient/NetClientMng.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/GameSelectWindowTest.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/LogWatch.h"
#include "tests/support/RoomTreeNode.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::DoubleMessage;
using orvtest::LobbyServerDouble;
using orvtest::TreeNode;
using orvtest::WireMessage;
using platform::ui::Click;
using platform::ui::MouseMove;

using lobbytest::kRoom2;

// The double's data set with a few more games, zones and rooms.
orvtest::LobbyDemoData Demo() {
  orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
  demo.tree.push_back(TreeNode(20, 1, 1, 1, "麻将", 0, 0));
  demo.tree.push_back(TreeNode(21, 20, 2, 4, "大众麻将", 0, 0, 1002, "Dazhong"));
  demo.tree.push_back(TreeNode(211, 21, 3, 2, "新手区", 37, 400, 1002, "Dazhong"));
  demo.tree.push_back(TreeNode(212, 21, 3, 2, "高手区", 12, 400, 1002, "Dazhong"));
  demo.tree.push_back(TreeNode(22, 20, 2, 4, "温州台炮麻将", 0, 0, 1004, "Wenzhou"));
  demo.tree.push_back(TreeNode(221, 22, 3, 2, "一区", 58, 58, 1004, "Wenzhou"));
  demo.tree.push_back(TreeNode(30, 1, 1, 4, "跑得快", 0, 0, 2001, "Paodekuai"));
  demo.tree.push_back(TreeNode(301, 30, 2, 2, "欢乐场", 9, 200, 2001, "Paodekuai"));
  return demo;
}

// The double counts only the players of its own rooms; the tests give
// every room a count, as a server's full tree would.
void GiveCounts(CGameSelectDlg& dlg) {
  std::vector<SSToCRoomTreeData> records = dlg.GetLogic().GetTree().GetRecords();
  const std::pair<WORD, DWORD> counts[] = {{101, 6}, {103, 4}, {211, 37}, {212, 12}, {221, 58}, {301, 9}};
  for (SSToCRoomTreeData& r : records)
    for (const auto& c : counts)
      if (r.wNodeID == c.first) r.dwPlayers = c.second;
  dlg.GetLogic().OnRoomTreeList(records);
}

// Game selection's host, writing what it is asked into `calls`; the
// own-player pop-up is `popup`, and the texts it is given are kept.
class RecordingSelectHost : public IGameSelectHost {
 public:
  explicit RecordingSelectHost(std::vector<std::string>& calls) : calls_(calls) {}

  bool HasRoom() const override { return roomMade; }
  void CreateRoom() override {
    roomMade = true;
    calls_.push_back("createRoom");
  }
  void ResetRoom() override { calls_.push_back("resetRoom " + g_pLobbyData->m_strRoomPath.str()); }
  void ShowEnteredRoom() override { calls_.push_back("showRoom"); }
  void OpenWebPage(const CString& url) override { calls_.push_back("openUrl " + url.str()); }
  void ShowShop(const CRect& r) override {
    calls_.push_back("showShop " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                     std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
  }
  CWnd* OwnInfoWindow() override { return popup; }
  void SetOwnInfo(const SOwnPlayerTexts& texts) override { given.push_back(texts); }

  bool roomMade = false;
  CWnd* popup = nullptr;
  std::vector<SOwnPlayerTexts> given;

 private:
  std::vector<std::string>& calls_;
};

class GameSelectDlgTest : public lobbytest::LobbyWindowTest {
 protected:
  void SetUp() override {
    LobbyWindowTest::SetUp();
    data_.m_strProgramFolder = platform::GetProgramFolder();
    data_.m_dwUserID = 4321;
    ORV_SafeStrCpy(data_.m_UserData.szNickName, sizeof data_.m_UserData.szNickName, "逍遥散人");
    data_.m_UserData.sPointA.dScore = 1234.5;
    data_.m_UserData.sPointA.nWinCount = 12;
    data_.m_UserData.sPointA.nLoseCount = 7;
    data_.m_UserData.sPointA.nDrawCount = 2;
    data_.m_UserData.nExp = 3600;
    shell_.state = LOBBY_STATE_GAME_SELECT;
  }

  void CloseWindows() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
  }

  // Boxes belong to the dialog and carry no caption.
  int AnswerBox(HWND parent, const char* caption, int) override {
    EXPECT_EQ(parent, dlg_ != nullptr ? dlg_->m_hWnd : nullptr);
    EXPECT_STREQ(caption, "");
    return IDOK;
  }

  // Logs in to the double's tree server.
  void Connect() { lobbytest::LoginToDouble(server_, Demo(), data_.m_strUserName, login_); }

  // The window, its host recording what it is asked. It asks for the
  // tree at once, so it always has a server: a request queued without a
  // connection would wait in the lobby's one player for the next test's.
  void Open() {
    if (server_ == nullptr) Connect();
    MakeDialog();
  }
  void MakeDialog() {
    dlg_ = std::make_unique<CGameSelectDlg>();
    dlg_->SetInstallCheck(&install_);
    dlg_->SetHost(&host_);
    g_LobbySinks.pGameSelect = &dlg_->GetLogic();
    ASSERT_TRUE(dlg_->Create());
    Pump([&] { return dlg_->GetTree().GetCount() > 0; });
  }

  static void Pump() { platform::ui::PumpMessages(); }
  static bool Pump(const std::function<bool()>& done) { return lobbytest::PumpLobby(done); }

  // The tree's items depth first, indented by level.
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> out;
    CTreeCtrl& tree = dlg_->GetTree();
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int level) {
      for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        out.push_back(std::string(static_cast<size_t>(level) * 2, ' ') + tree.GetItemText(item).str());
        walk(tree.GetChildItem(item), level + 1);
      }
    };
    walk(tree.GetRootItem(), 0);
    return out;
  }

  // The desktop point on an item's label.
  CPoint ItemPoint(WORD nodeID) { return lobbytest::TreeItemPoint(*dlg_, nodeID); }

  void DoubleClick(CPoint p) {
    Click(p.x, p.y);
    Click(p.x, p.y);
  }

  static CPoint Centre(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    return r.CenterPoint();
  }

  void SaveGallery(const char* name) {
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(std::string("lobby/") + name)));
  }

  std::vector<DoubleMessage> Sent(WORD command) const {
    std::vector<DoubleMessage> found;
    for (const DoubleMessage& m : server_->Messages())
      if (m.header.wCommand == command) found.push_back(m);
    return found;
  }

  lobbytest::TestInstallCheck install_;
  std::unique_ptr<CGameSelectDlg> dlg_;
  std::vector<std::string> hooks_;
  RecordingSelectHost host_{hooks_};
};

TEST_F(GameSelectDlgTest, ShowsTheServersTreeAndEntersARoomOnADoubleClick) {
  Connect();
  Open();
  // The room window is made hidden at the first opening; the tree is
  // asked for.
  EXPECT_EQ(hooks_, std::vector<std::string>{"createRoom"});
  ASSERT_TRUE(Pump([&] { return dlg_->GetTree().GetCount() > 0; }));
  GiveCounts(*dlg_);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{
                             "碧澜苑(126人)",
                             "  斗地主(10人)(请双击下载)",
                             "    二人房(6人)",
                             "    三人房（自动找座）(0人)",
                             "    四人房(4人)",
                             "  麻将(107人)",
                             "    大众麻将(49人)(请双击下载)",
                             "      新手区(37人)",
                             "      高手区(12人)",
                             "    温州台炮麻将(58人)(请双击下载)",
                             "      一区(58人)",
                             "  跑得快(9人)(请双击下载)",
                             "    欢乐场(9人)",
                         }));
  // The top item is open and selected.
  CTreeCtrl& tree = dlg_->GetTree();
  EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 1u);
  EXPECT_NE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED), 0u);
  EXPECT_EQ(tree.GetItemState(dlg_->FindTreeItem(20, tree.GetRootItem()), TVIS_EXPANDED), 0u);
  for (WORD node : {10, 20})
    tree.Expand(dlg_->FindTreeItem(node, tree.GetRootItem()), TVE_EXPAND);
  tree.Expand(dlg_->FindTreeItem(21, tree.GetRootItem()), TVE_EXPAND);
  tree.Expand(dlg_->FindTreeItem(22, tree.GetRootItem()), TVE_EXPAND);
  tree.Expand(dlg_->FindTreeItem(30, tree.GetRootItem()), TVE_EXPAND);
  // The tree in the skinned scroll frame, which took its id and place:
  // its vertical bar is shown once the tree is longer than its window.
  auto* frame = dynamic_cast<CSkinScrollWnd*>(dlg_->GetDlgItem(CGameSelectDlg::IDC_TREE));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetControl(), tree.m_hWnd);
  CRect place;
  frame->GetWindowRect(&place);
  dlg_->ScreenToClient(&place);
  EXPECT_EQ(place.TopLeft(), CPoint(12, 196));
  EXPECT_EQ(place.Width(), 246);
  std::vector<SSToCRoomTreeData> records = dlg_->GetLogic().GetTree().GetRecords();
  for (WORD n = 0; n < 16; ++n) {
    const std::string name = "练习区" + std::to_string(n + 1);
    records.push_back(TreeNode(static_cast<WORD>(230 + n), 21, 3, 2, name.c_str(), n, 400, 1002, "Dazhong"));
  }
  dlg_->GetLogic().OnRoomTreeList(records);
  ASSERT_TRUE(Pump([&] { return frame->m_sbVert.IsWindowVisible() != FALSE; }));
  Pump();
  const CPoint room = ItemPoint(kRoom2);
  MouseMove(room.x, room.y);
  Pump();
  SaveGallery("game_select.png");

  hooks_.clear();
  DoubleClick(room);
  ASSERT_TRUE(Pump([&] { return std::count(hooks_.begin(), hooks_.end(), "showRoom") == 1; }));
  EXPECT_EQ(hooks_, (std::vector<std::string>{"resetRoom 碧澜苑 > 斗地主 > 二人房", "showRoom"}));
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_EQ(+data_.m_CurRoom.wNodeID, kRoom2);
  EXPECT_EQ(Sent(CMD_LOBBY_LOGIN).size(), 1u);
  ASSERT_TRUE(Pump([&] { return Sent(CMD_TREE_USER_STATUS).size() == 1; }));
  EXPECT_TRUE(boxes_.empty());
}

// Without its game list the window stops opening: it shows its skin (and
// the list's absence) and asks for no tree. Without its tree's scroll-bar
// bitmap (missing, or left out by the picture door) the tree's bars are
// plain and the window opens as with it.
TEST_F(GameSelectDlgTest, WithoutItsGameListTheWindowShowsItsSkinOnlyAndWithoutItsTreeBarsTheBarsArePlain) {
  namespace fs = std::filesystem;
  std::string real = platform::GetProgramFolder();
  std::replace(real.begin(), real.end(), '\\', '/');
  struct Case {
    const char* what;
    bool bitmap;  // the skin names the tree's bitmap
    bool logos;   // "GameLogo\" is there
  };
  for (const Case& c : {Case{"no tree bitmap", false, true}, Case{"no game list", true, false}}) {
    const bool opens = c.logos;
    SCOPED_TRACE(c.what);
    orvtest::TempDir folder;
    for (const fs::directory_entry& e : fs::directory_iterator(real)) {
      const std::string name = e.path().filename().string();
      if (name == "Skin" || (name == "GameLogo" && !c.logos)) continue;
      fs::create_symlink(e.path(), folder / name);
    }
    fs::copy(fs::path(real) / "Skin", folder / "Skin", fs::copy_options::recursive);
    if (!c.bitmap) {
      const std::string ini = folder / "Skin/Skin_Game_Select.ini";
      std::string text = orvtest::ReadFile(ini);
      const size_t at = text.find("TreeScrollBar=");
      ASSERT_NE(at, std::string::npos);
      text.erase(at, text.find('\n', at) - at);
      orvtest::WriteFile(ini, text);
    }
    const std::string programFolder = platform::ToSystemPath(folder.path()) + "\\";
    platform::SetProgramFolder(programFolder);
    data_.m_strProgramFolder = programFolder.c_str();
    // The list is read at the first opening that finds it.
    g_GameLogoTable.Reset();
    boxes_.clear();
    if (server_ == nullptr) Connect();
    const size_t asked = Sent(CMD_ROOM_TREE_REQUEST).size();
    dlg_ = std::make_unique<CGameSelectDlg>();
    dlg_->SetInstallCheck(&install_);
    g_LobbySinks.pGameSelect = &dlg_->GetLogic();
    ASSERT_TRUE(dlg_->Create());
    lobbytest::PumpLobby([] { return false; }, 300);
    if (c.logos) {
      EXPECT_TRUE(boxes_.empty());
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], "找不到游戏列表配置文件(" + programFolder + "GameLogo\\game_logo.txt)");
    }
    if (opens) {
      // The tree in its frame, with plain bars. The double has the request
      // once the tree it answered has come, however late its thread ran.
      CWnd* frame = dlg_->GetDlgItem(CGameSelectDlg::IDC_TREE);
      ASSERT_NE(frame, nullptr);
      EXPECT_NE(frame->m_hWnd, dlg_->GetTree().m_hWnd);
      EXPECT_TRUE(lobbytest::PumpLobby([this] { return dlg_->GetTree().GetCount() > 0; }));
      EXPECT_EQ(Sent(CMD_ROOM_TREE_REQUEST).size(), asked + 1);
      dlg_->ShowWindow(SW_SHOW);
      dlg_->GetTree().Expand(dlg_->GetTree().GetRootItem(), TVE_EXPAND);
      lobbytest::PumpLobby([] { return false; }, 100);
      SaveGallery("game_select_plain_tree_bars.png");
    } else {
      EXPECT_EQ(Sent(CMD_ROOM_TREE_REQUEST).size(), asked);
      EXPECT_EQ(dlg_->GetTree().GetCount(), 0u);
    }
    dlg_->DestroyWindow();
    dlg_.reset();
    platform::SetProgramFolder("");
  }
  g_GameLogoTable.Reset();
}

TEST_F(GameSelectDlgTest, ARefusedEntryShowsItsTextOverTheWindow) {
  Connect();
  short code = 0;
  server_->SetHandler([&code](LobbyServerDouble& server, const DoubleMessage& m) {
    if (m.header.wCommand != CMD_LOBBY_LOGIN) return false;
    server.Send(m.connection, WireMessage(CMD_LOBBY_LOGIN_ANSWER, LobbyServerDouble::Raw(SSToCLoginData_Rt()), 0,
                                          static_cast<WORD>(code)));
    return true;
  });
  Open();
  ASSERT_TRUE(Pump([&] { return dlg_->GetTree().GetCount() > 0; }));
  GiveCounts(*dlg_);
  // The whole table of answer texts is the logic's test; here one known
  // code and one unknown reach the box with this window as its parent.
  const std::pair<short, std::string> cases[] = {{-3010, "该帐号被封停！"}, {7, "进入房间失败[7]：未定义错误。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    code = c.first;
    boxes_.clear();
    DoubleClick(ItemPoint(kRoom2));
    ASSERT_TRUE(Pump([&] { return !boxes_.empty(); }));
    EXPECT_EQ(boxes_, std::vector<std::string>{c.second});
    EXPECT_TRUE(dlg_->IsWindowVisible());
  }
  // A full room is refused before anything is sent.
  const size_t logins = Sent(CMD_LOBBY_LOGIN).size();
  boxes_.clear();
  DoubleClick(ItemPoint(221));
  Pump();
  EXPECT_EQ(boxes_, std::vector<std::string>{"该区人数已满！请选择其他区进入！"});
  EXPECT_EQ(Sent(CMD_LOBBY_LOGIN).size(), logins);
}

TEST_F(GameSelectDlgTest, TheCloseButtonLogsOutAndTheLobbyEndsASecondLater) {
  Connect();
  platform::FakeClock clock(50000);
  Open();
  events_.clear();
  ASSERT_TRUE(dlg_->IsWindowVisible());
  CWnd* close = dlg_->GetDlgItem(CGameSelectDlg::IDC_WIN_CLOSE);
  ASSERT_NE(close, nullptr);
  const CPoint p = Centre(*close);
  Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_TRUE(dlg_->GetLogic().IsLogoutPending());
  clock.Advance(500);
  Pump();
  EXPECT_EQ(shell_.state, LOBBY_STATE_GAME_SELECT);
  clock.Advance(500);
  Pump();
  EXPECT_EQ(shell_.state, LOBBY_STATE_QUIT);
  EXPECT_EQ(events_, (lobbytest::Events{"Shell.SetLobbyState 0", "Shell.EndCurrentModal 2"}));
  // The server has the logoff: nothing of it is left in the lobby's one
  // player for the next test's connection.
  ASSERT_TRUE(Pump([&] { return server_->Count(CMD_TREE_LOGOFF) == 1; }));
}

// The root loop's way: DoModal returns once a logout's second has passed.
CGameSelectDlg* g_modal = nullptr;
void CloseWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_modal == nullptr || g_modal->m_hWnd == nullptr || !g_modal->IsWindowVisible()) return;
  KillTimer(nullptr, id);
  g_modal->PostMessage(WM_CLOSE);
}

TEST_F(GameSelectDlgTest, RunsModallyUntilTheLogoutEndsIt) {
  Connect();
  CGameSelectDlg dlg;
  g_modal = &dlg;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseWhenShown);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  KillTimer(nullptr, timer);
  g_modal = nullptr;
  EXPECT_EQ(shell_.state, LOBBY_STATE_QUIT);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  // Its opening made it the dispatch's game selection; gone with it.
  EXPECT_EQ(g_LobbySinks.pGameSelect, &dlg.GetLogic());
  ASSERT_TRUE(Pump([&] { return server_->Count(CMD_TREE_LOGOFF) == 1; }));
}

TEST_F(GameSelectDlgTest, WindowCloseMessageLogsOutToo) {
  Open();
  dlg_->SendMessage(WM_CLOSE);
  EXPECT_FALSE(dlg_->IsWindowVisible());
  EXPECT_TRUE(dlg_->GetLogic().IsLogoutPending());
  ASSERT_TRUE(Pump([&] { return server_->Count(CMD_TREE_LOGOFF) == 1; }));
}

// Enter and Esc end game selection, and with it the lobby, as they always
// did, but as its close does: the servers hear the player leave first.
// Said after a click in the web pane, where the keys reach the dialog.
TEST_F(GameSelectDlgTest, EnterAndEscapeLogOffAsTheCloseDoes) {
  const std::pair<const char*, UINT> keys[] = {{"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key.first);
    CloseWindows();
    lobbytest::ReleaseDouble(server_);
    shell_.state = LOBBY_STATE_GAME_SELECT;
    Connect();
    platform::FakeClock clock(50000);
    Open();
    events_.clear();
    const CPoint pane = Centre(*dlg_->GetPaneB());
    Click(pane.x, pane.y);
    Pump();
    platform::ui::KeyDown(key.second);
    platform::ui::KeyUp(key.second);
    Pump();
    EXPECT_FALSE(dlg_->IsWindowVisible());
    EXPECT_TRUE(dlg_->GetLogic().IsLogoutPending());
    ASSERT_TRUE(Pump([&] { return server_->Count(CMD_TREE_LOGOFF) == 1; }));
    clock.Advance(1000);
    Pump();
    EXPECT_EQ(shell_.state, LOBBY_STATE_QUIT);
    EXPECT_EQ(events_, (lobbytest::Events{"Shell.SetLobbyState 0", "Shell.EndCurrentModal 2"}));
  }
}

TEST_F(GameSelectDlgTest, PageButtonsAndAppLinks) {
  Open();
  dlg_->m_Pages.strSite = "https://www.example.test/";
  dlg_->m_Pages.strQQ = "https://im.example.test/chat?id=1";
  const std::pair<UINT, std::string> buttons[] = {
      {CGameSelectDlg::IDC_MONEY, "openUrl https://www.example.test/pay.do?para=1"},
      {CGameSelectDlg::IDC_FRONT_PAGE, "openUrl https://www.example.test/"},
      {CGameSelectDlg::IDC_BBS, "openUrl https://www.example.test/bbs/"},
      {CGameSelectDlg::IDC_QQ, "openUrl https://im.example.test/chat?id=1"},
      {CGameSelectDlg::IDC_CHANGE_PI, "openUrl https://www.example.test/toUpdate.do"},
  };
  for (const auto& b : buttons) {
    hooks_.clear();
    const CPoint p = Centre(*dlg_->GetDlgItem(b.first));
    Click(p.x, p.y);
    Pump();
    EXPECT_EQ(hooks_, std::vector<std::string>{b.second}) << b.first;
  }
  // The shop button is hidden; the pages reach the shop by a link.
  EXPECT_FALSE(dlg_->GetDlgItem(CGameSelectDlg::IDC_SHOP)->IsWindowVisible());
  EXPECT_FALSE(dlg_->GetDlgItem(CGameSelectDlg::IDC_WIN_CHANGE)->IsWindowVisible());

  orvtest::LogWatch log;
  hooks_.clear();
  dlg_->GetPaneA()->Navigate("app:shop");
  dlg_->GetPaneA()->Navigate("APP:pay");
  dlg_->GetPaneB()->Navigate("app:intro:2002");
  EXPECT_EQ(dlg_->GetPaneB()->GetLocationURL().str(), "https://www.example.test/lobbyIntro/gid2002.htm");
  dlg_->GetPaneB()->Navigate("app:start");
  EXPECT_EQ(dlg_->GetPaneB()->GetLocationURL().str(), "https://www.example.test/inerui.do");
  // Not commands: nothing happens, and each is logged.
  for (const char* bad : {"app:logout", "app:close", "app:pay;rm", "app:enter:101x", "app:intro:%n"})
    dlg_->GetPaneA()->Navigate(bad);
  EXPECT_EQ(hooks_, (std::vector<std::string>{"showShop 158,124 749x542",
                                              "openUrl https://www.example.test/pay.do?para=1"}));
  EXPECT_EQ(dlg_->GetPaneB()->GetLocationURL().str(), "https://www.example.test/inerui.do");
  EXPECT_EQ(log.Count("不是大厅的命令"), 5);
  EXPECT_TRUE(dlg_->IsWindowVisible());
  EXPECT_FALSE(dlg_->GetLogic().IsLogoutPending());
}

TEST_F(GameSelectDlgTest, OwnPlayerPanelAndItsPopUp) {
  Connect();
  platform::FakeClock clock(1000);
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, nullptr, "pop-up", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  const std::vector<SOwnPlayerTexts>& given = host_.given;
  dlg_ = nullptr;
  // The host is set before the window is made.
  auto dlg = std::make_unique<CGameSelectDlg>();
  host_.popup = &popup;
  dlg->SetHost(&host_);
  dlg_ = std::move(dlg);
  g_LobbySinks.pGameSelect = &dlg_->GetLogic();
  ASSERT_TRUE(dlg_->Create());
  Pump([&] { return dlg_->GetTree().GetCount() > 0; });
  CString text;
  dlg_->GetDlgItem(CGameSelectDlg::IDC_NICKNAME)->GetWindowText(text);
  EXPECT_EQ(text.str(), "昵称:逍遥散人");
  dlg_->GetDlgItem(CGameSelectDlg::IDC_LEVEL)->GetWindowText(text);
  EXPECT_EQ(text.str(), "功力:1234.5");
  // No faces are configured: the face is hidden.
  EXPECT_FALSE(dlg_->GetDlgItem(CGameSelectDlg::IDC_FACE)->IsWindowVisible());
  ASSERT_FALSE(given.empty());
  const SOwnPlayerTexts& t = given.back();
  EXPECT_EQ(t.strText[0].str(), "逍遥散人\n\n(学徒)");
  EXPECT_EQ(t.strText[1].str(), "功力：1234.5");
  EXPECT_EQ(t.strText[2].str(), "赢：12 输：7 和：2");
  EXPECT_EQ(t.strText[3].str(), "江湖阅历：" + std::to_string(GetShowExp(3600)));
  EXPECT_EQ(t.strText[4].str(), "");
  EXPECT_EQ(t.nHalfFace, -1);

  CWnd* open = dlg_->GetDlgItem(CGameSelectDlg::IDC_OPEN_INFO);
  CWnd* close = dlg_->GetDlgItem(CGameSelectDlg::IDC_CLOSE_INFO);
  EXPECT_TRUE(open->IsWindowVisible());
  EXPECT_FALSE(close->IsWindowVisible());
  const CPoint p = Centre(*open);
  Click(p.x, p.y);
  Pump();
  EXPECT_TRUE(dlg_->IsOwnInfoShown());
  EXPECT_FALSE(open->IsWindowVisible());
  EXPECT_TRUE(close->IsWindowVisible());
  CRect panel, pop;
  dlg_->GetDlgItem(CGameSelectDlg::IDC_TABLE)->GetWindowRect(&panel);
  popup.GetWindowRect(&pop);
  EXPECT_TRUE(popup.IsWindowVisible());
  EXPECT_EQ(pop, CRect(panel.left, panel.bottom - 3, panel.left + 246, panel.bottom - 3 + 306));
  // While the pointer stays over the panel or the pop-up, it stays.
  MouseMove(pop.left + 20, pop.top + 100);
  clock.Advance(100);
  Pump();
  EXPECT_TRUE(dlg_->IsOwnInfoShown());
  // Away from both: closed at the next tick.
  MouseMove(800, 400);
  clock.Advance(100);
  Pump();
  EXPECT_FALSE(dlg_->IsOwnInfoShown());
  EXPECT_FALSE(popup.IsWindowVisible());
  EXPECT_TRUE(open->IsWindowVisible());
  EXPECT_FALSE(close->IsWindowVisible());
  popup.DestroyWindow();
}

// Tab goes along the banner's buttons, then down the left column (the
// player panel's button, the room tree inside its skinned scroll bars, the
// advert) and on to the web pane; Shift+Tab goes back.
TEST_F(GameSelectDlgTest, TabGoesAlongTheBannerThenDownTheColumns) {
  Open();
  const std::vector<int> cycle = {CGameSelectDlg::IDC_MONEY,  CGameSelectDlg::IDC_FRONT_PAGE,
                                  CGameSelectDlg::IDC_BBS,    CGameSelectDlg::IDC_QQ,
                                  CGameSelectDlg::IDC_CHANGE_PI, CGameSelectDlg::IDC_WIN_MIN,
                                  CGameSelectDlg::IDC_WIN_CLOSE, CGameSelectDlg::IDC_OPEN_INFO,
                                  CGameSelectDlg::IDC_TREE,   CGameSelectDlg::IDC_PANE_A,
                                  CGameSelectDlg::IDC_PANE_B};
  dlg_->GetDlgItem(CGameSelectDlg::IDC_MONEY)->SetFocus();
  std::vector<int> forward(cycle.begin() + 1, cycle.end());
  forward.push_back(cycle[0]);
  EXPECT_EQ(wintest::TabWalk(dlg_->m_hWnd, false, static_cast<int>(forward.size())), forward);
  const std::vector<int> back(cycle.rbegin(), cycle.rend());
  EXPECT_EQ(wintest::TabWalk(dlg_->m_hWnd, true, static_cast<int>(back.size())), back);
  dlg_->GetDlgItem(CGameSelectDlg::IDC_OPEN_INFO)->SetFocus();
  wintest::TabWalk(dlg_->m_hWnd, false, 1);
  EXPECT_EQ(GetFocus(), dlg_->GetTree().m_hWnd) << "the tree itself, not its frame";
}

TEST_F(GameSelectDlgTest, PlacementAndDraggingByTheCaptionBar) {
  // A screen of exactly 1024 x 768: at (0, 0) and fixed.
  Open();
  CRect w;
  dlg_->GetWindowRect(&w);
  EXPECT_EQ(w, CRect(0, 0, 1024, 736));
  EXPECT_FALSE(dlg_->IsMovable());
  CRect tree;
  dlg_->GetTree().GetWindowRect(&tree);
  EXPECT_EQ(tree, CRect(12, 196, 12 + 246, 736 - 69));
  CRect paneA, paneB;
  dlg_->GetPaneA()->GetWindowRect(&paneA);
  dlg_->GetPaneB()->GetWindowRect(&paneB);
  EXPECT_EQ(paneA, CRect(12, 736 - 69, 12 + 246, 736 - 9));
  EXPECT_EQ(paneB, CRect(271, 118, 271 + 745, 118 + 610));
  platform::ui::MouseMove(500, 50);
  platform::ui::MouseButton(0, true);
  platform::ui::MouseMove(520, 60);
  platform::ui::MouseButton(0, false);
  Pump();
  dlg_->GetWindowRect(&w);
  EXPECT_EQ(w.TopLeft(), CPoint(0, 0));
  dlg_->DestroyWindow();

  // A larger screen: centred as if 768 high, and dragged by the caption bar.
  platform::ui::SetDesktopSize(1280, 1024);
  MakeDialog();
  dlg_->GetWindowRect(&w);
  EXPECT_EQ(w, CRect(128, 128, 128 + 1024, 128 + 736));
  EXPECT_TRUE(dlg_->IsMovable());
  platform::ui::MouseMove(128 + 400, 128 + 50);
  platform::ui::MouseButton(0, true);
  platform::ui::MouseMove(128 + 430, 128 + 70);
  platform::ui::MouseMove(128 + 460, 128 + 90);
  platform::ui::MouseButton(0, false);
  platform::ui::MouseMove(128 + 500, 128 + 200);
  Pump();
  dlg_->GetWindowRect(&w);
  EXPECT_EQ(w, CRect(188, 168, 188 + 1024, 168 + 736));
  // Below the caption bar nothing drags.
  platform::ui::MouseMove(188 + 600, 168 + 300);
  platform::ui::MouseButton(0, true);
  platform::ui::MouseMove(188 + 650, 168 + 350);
  platform::ui::MouseButton(0, false);
  Pump();
  dlg_->GetWindowRect(&w);
  EXPECT_EQ(w.TopLeft(), CPoint(188, 168));
}

TEST_F(GameSelectDlgTest, TheSplashShowsItsSkin) {
  CLoading loading;
  ASSERT_TRUE(loading.Create(static_cast<CWnd*>(nullptr)));
  loading.ShowWindow(SW_SHOWNOACTIVATE);
  Pump();
  CRect w;
  loading.GetWindowRect(&w);
  EXPECT_EQ(w.Size(), CSize(240, 80));
  EXPECT_TRUE(loading.IsSkinned());
  SaveGallery("loading.png");
  loading.DestroyWindow();
}

// The window gives every page process the ports of the pages its settings
// name for its panes (the site, the advert, the start and the
// introduction pages), and not those of the pages it opens in the user's
// browser.
TEST_F(GameSelectDlgTest, PageProcessesMayReachThePortsOfThePagesTheSettingsNameForItsPanes) {
  orvtest::TempDir dir;
  std::filesystem::create_directories(dir / "data");
  orvtest::WriteFile(dir / "data/LobbyCfg.ini",
                     "[WebPage]\r\nSite=http://site.test:16980/\r\nAd=https://ad.test:16981/a.htm\r\n"
                     "Start=start.do\r\nIntro=http://intro.test:16982/%d.htm\r\nPay=http://pay.test:16983/\r\n"
                     "Bbs=http://bbs.test:16984/\r\n");
  const CString programFolder = data_.m_strProgramFolder;
  data_.m_strProgramFolder = (platform::ToSystemPath(dir.path()) + "\\").c_str();
  const CGameSelectDlg dialog;
  data_.m_strProgramFolder = programFolder;
  EXPECT_EQ(CPageProcess::PageArguments("http://127.0.0.1:16990/"),
            std::vector<std::string>{"--ports=16990,16980,16981,16982"});
  CPageProcess::SetLobbyPages({});
}

TEST(GameSelectPages, AddressesFromTheSettings) {
  orvtest::TempDir dir;
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
  std::filesystem::create_directories(dir / "data");
  orvtest::WriteFile(dir / "data/LobbyCfg.ini",
                     "[WebPage]\r\nSite=https://bly.example.test/\r\nIntro=intro/%d/%s%n.htm\r\n"
                     "Pay=https://pay.example.test/go\r\n");
  const SGameSelectPages pages = LoadGameSelectPages(folder.c_str());
  EXPECT_EQ(pages.Resolve(pages.strStart).str(), "https://bly.example.test/inerui.do");
  EXPECT_EQ(pages.Resolve(pages.strPay).str(), "https://pay.example.test/go");
  // The intro setting is text: only its "%d" becomes the game id.
  EXPECT_EQ(pages.IntroPage(2002).str(), "https://bly.example.test/intro/2002/%s%n.htm");
  const SGameSelectPages defaults = LoadGameSelectPages((folder + "nowhere\\").c_str());
  EXPECT_EQ(defaults.IntroPage(1001).str(), "http://localhost/lobbyIntro/gid1001.htm");
}

}  // namespace
