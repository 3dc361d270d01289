// The root dialog's network pump against the local test double of the
// platform's servers, over loopback, with the real g_LobbyPlayer and the
// skinned message box: keep-alives are answered while a modal box is open,
// a box opened by a handler, whose loop runs the pump again, leaves the
// messages in their order, and a quit asked from another thread logs off
// and then ends every dialog and box.
#include "lobby/app/FatherDlg.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "base/ERString.h"
#include "lobby/app/OrvLobbyApp.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/TickDeadline.h"
#include "lobby/popups/MessageBoxDlg.h"
#include "netclient/AceGameClient.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"

namespace {

using orvtest::LobbyServerDouble;
using orvtest::WireMessage;

using lobbyuitest::kHiddenDialog;

// The login dialog of the loop, standing in: a timer drives the test's
// script from inside the dialog's modal loop, then the lobby quits.
class CScriptDlg : public CDialog {
 public:
  explicit CScriptDlg(std::function<bool()> step) : step_(std::move(step)) { m_lpDialogTemplate = &kHiddenDialog; }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    actor_.Start([this] {
      if (!step_()) return;
      GetLobbyApp()->SetLobbyState(LOBBY_STATE_QUIT);
      EndDialog(IDCANCEL);
    });
    return TRUE;
  }

 private:
  std::function<bool()> step_;
  lobbyuitest::CTimerActor actor_;
};

class RootPump : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_EQ(AceClientBuild(), 1);
    // No welcome notice: the only box is the test's own.
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    demo.notice.clear();
    server_ = std::make_unique<LobbyServerDouble>(demo);
    InstallMessageBoxDlg();
    login_ = std::make_unique<lobbytest::TestLogin>(events_);
    room_ = std::make_unique<lobbytest::TestRoom>(events_);
    select_ = std::make_unique<lobbytest::TestGameSelect>(events_);
    g_LobbySinks.pShell = &app_;
    g_LobbySinks.pLogin = login_.get();
    g_LobbySinks.pGameSelect = select_.get();
    g_LobbySinks.pRoom = room_.get();
  }
  void TearDown() override {
    RemoveMessageBoxDlg();
    g_LobbySinks = SLobbySinks();
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
    for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
    server_.reset();
    AceClientRelease();
    DesktopTest::TearDown();
  }

  // Logs in to the tree server, pumping as the timer would.
  void LoginTree() {
    ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_TREE, static_cast<int>(inet_addr("127.0.0.1")),
                                                  server_->port()),
              1);
    SCToSLoginData login;
    ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, "玩家甲");
    login_->awaiting = true;
    ASSERT_NE(SendToServer(CMD_TREE_LOGIN, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                           sizeof login),
              0);
    ASSERT_TRUE(wintest::WaitFor([&] {
      g_LobbyPlayer.Logic();
      return !login_->results.empty();
    }));
    tree_ = server_->TreeConnection();
    events_.clear();
  }

  // The root loop with the script as its login dialog.
  void RunRoot(std::function<bool()> script) {
    app_.SetLobbyState(LOBBY_STATE_LOGIN);
    app_.m_pLoginDlg = std::make_unique<CScriptDlg>(std::move(script));
    CFatherDlg father(&app_);
    app_.m_pMainWnd = &father;
    father.DoModal();
    app_.m_pMainWnd = nullptr;
  }

  COrvLobbyApp app_;
  std::unique_ptr<LobbyServerDouble> server_;
  lobbytest::Events events_;
  std::unique_ptr<lobbytest::TestLogin> login_;
  std::unique_ptr<lobbytest::TestRoom> room_;
  std::unique_ptr<lobbytest::TestGameSelect> select_;
  int tree_ = -1;
};

TEST_F(RootPump, KeepAlivesAreAnsweredWhileAModalBoxIsOpen) {
  LoginTree();
  server_->SetKeepAliveInterval(30);
  int answeredWhenOpened = -1;
  int answeredWhenClosed = -1;
  int result = 0;
  bool boxShown = false;
  RunRoot([&] {
    if (boxShown) return true;
    boxShown = true;
    // A box of the UI thread, open while keep-alives keep coming; a timer
    // of its own loop closes it once three more have been answered.
    lobbyuitest::CTimerActor closer;
    CTickDeadline deadline;
    deadline.Start(orvtest::kHangMs);
    closer.Start([&] {
      const auto boxes = lobbyuitest::OpenBoxes();
      if (boxes.empty()) return;
      const int answered = server_->Count(CMD_ECHO_REPLY_A);
      if (answeredWhenOpened < 0) answeredWhenOpened = answered;
      if (answered >= answeredWhenOpened + 3 || deadline.HasPassed()) {
        answeredWhenClosed = answered;
        boxes.front()->PostMessage(WM_COMMAND, IDOK);
      }
    });
    result = ShowMessageBox(nullptr, "正在连接服务器，请稍候……", "", LOBBY_MB_OK);
    return true;
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_GE(answeredWhenOpened, 0);
  EXPECT_GE(answeredWhenClosed, answeredWhenOpened + 3) << "the pump stopped while the box was open";
  EXPECT_TRUE(server_->IsOpen(tree_));
}

TEST_F(RootPump, ABoxOpenedByAHandlerKeepsTheMessagesInOrder) {
  LoginTree();
  login_->proxyTest = true;
  const auto bought = [](DWORD id) {
    SBuyItem buy;
    buy.dwItemID = id;
    buy.dwValue[0] = 1;
    return WireMessage(CMD_ITEM_ADDED, LobbyServerDouble::Raw(buy), 1);
  };
  // One frame: the proxy test's answer, second of four, opens a box from
  // inside the pump; the box's loop runs the pump again, and a newer
  // message arrives meanwhile.
  ASSERT_TRUE(server_->SendPacked(
      tree_, {bought(2001), WireMessage(CMD_PING_ANSWER, std::string(4, '\0')), bought(2002), bought(2003)}));
  std::vector<std::string> seenWhileOpen;
  bool sentNewer = false;
  CTickDeadline deadline;
  deadline.Start(orvtest::kHangMs);
  RunRoot([&] {
    const auto boxes = lobbyuitest::OpenBoxes();
    if (boxes.empty()) return deadline.HasPassed() || !seenWhileOpen.empty();
    if (!sentNewer) {
      sentNewer = true;
      EXPECT_TRUE(server_->Send(tree_, bought(2004)));
    }
    const auto count = std::count_if(events_.begin(), events_.end(), [](const std::string& e) {
      return e.rfind("Room.IncreaseItemCount", 0) == 0;
    });
    if (count == 4 || deadline.HasPassed()) {
      seenWhileOpen = events_;
      EXPECT_STREQ(boxes.front()->GetMessage(), "检测成功");
      boxes.front()->PostMessage(WM_COMMAND, IDOK);
    }
    return false;
  });
  const lobbytest::Events expected{"Room.IncreaseItemCount 2001", "Room.IncreaseItemCount 2002",
                                   "Room.IncreaseItemCount 2003", "Room.IncreaseItemCount 2004"};
  EXPECT_EQ(seenWhileOpen, expected);
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(g_LobbyPlayer.GetWaitingCount(), 0u);
}

// As a signal asks: while a box is open over the login dialog, from
// another thread. The server hears the log-off while the box is still
// there; then the box, the dialog and the root loop end.
TEST_F(RootPump, AQuitAskedFromAnotherThreadLogsOffThenEndsEveryLoop) {
  LoginTree();
  int result = 0;
  bool boxShown = false;
  bool loggedOffWhileOpen = false;
  std::thread asker;
  RunRoot([&] {
    if (boxShown) return false;
    boxShown = true;
    lobbyuitest::CTimerActor watcher;
    watcher.Start([&] {
      if (!lobbyuitest::OpenBoxes().empty() && server_->Count(CMD_TREE_LOGOFF) > 0) loggedOffWhileOpen = true;
    });
    asker = std::thread([this] { app_.AskToQuit(); });
    result = ShowMessageBox(nullptr, "确定要离开吗？", "", LOBBY_MB_YESNO);
    return false;
  });
  asker.join();
  EXPECT_TRUE(loggedOffWhileOpen);
  EXPECT_NE(result, IDYES);
  EXPECT_EQ(app_.GetLobbyState(), LOBBY_STATE_QUIT);
  EXPECT_EQ(server_->Count(CMD_TREE_LOGOFF), 1);
  EXPECT_TRUE(lobbyuitest::OpenBoxes().empty());
}

TEST_F(RootPump, TheLinkNameTakesItsRandomPartFromTheSystemNotTheRuntimeGenerator) {
  // What the runtime's generator would give from a known seed: a name
  // made with it could be guessed by anyone who knows the seed.
  srand(7);
  const int guessed = rand();
  srand(7);
  RunRoot([] { return true; });
  const std::string name = app_.m_LobbyData.m_strLinkName.str();
  const std::string prefix = "OrvGame_" + std::to_string(GetCurrentProcessId()) + "_";
  ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
  const std::string random = name.substr(prefix.size());
  ASSERT_FALSE(random.empty());
  EXPECT_EQ(random.find_first_not_of("0123456789"), std::string::npos) << "never negative: " << name;
  EXPECT_NE(random, std::to_string(guessed));
  EXPECT_EQ(app_.m_LobbyData.m_strGameWndName, app_.m_LobbyData.m_strLinkName + "_Lobby");
  EXPECT_EQ(app_.m_LobbyData.m_strGameMutexName, CString("GameMutexName_") + app_.m_LobbyData.m_strLinkName);
  // The runtime generator was left alone.
  EXPECT_EQ(rand(), guessed);
}

}  // namespace
