// Entering a room and logging out, with the real g_LobbyPlayer and network
// client against the local test double of the platform's servers, over
// loopback: the room login's record, every answer text of 3902, the
// connection and proxy of the room, an entry that is never answered, and
// the delayed end of a logout.
#include "lobby/select/GameSelectLogic.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
#include "lobby/core/MessageBox.h"
#include "netclient/AceGameClient.h"
#include "netclient/NetClientMng.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MicroSocks.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::DoubleMessage;
using orvtest::LobbyServerDouble;
using orvtest::WireMessage;

using lobbytest::kRoom2;
// The root dialog's pump interval.
constexpr int kLobbyPumpMs = 125;

using lobbytest::Has;
using lobbytest::Loopback;

// Fixture for one logged-in lobby: SetUp builds the network client, starts the server double with
// its room kRoom2 switched to login mode 5, and points the global lobby data and sinks at its own
// members. TearDown undoes this in about the reverse order, and stops the server only after the
// client's connections are released.
class GameSelectEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // AceClientBuild has to report 1 before anything connects; AceClientRelease in TearDown pairs
    // with it and runs only after the server is gone.
    ASSERT_EQ(AceClientBuild(), 1);
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    // Setting mode 5 only on kRoom2 lets the entry test see view_.loginMode go from its preset 2
    // to the room's own value after the answer.
    for (SSToCRoomTreeData& node : demo.tree)
      if (node.wNodeID == kRoom2) node.byLoginMode = 5;
    server_ = std::make_unique<LobbyServerDouble>(demo);

    // The program folder is an empty temporary directory, so no game program is installed and the
    // game's text carries the download hint.
    data_.m_strProgramFolder = platform::ToSystemPath(dir_.path()) + "\\";
    // The user ID 4321, the name, the password hash and intro 3/77 come back byte for byte in the
    // expected room login record.
    data_.m_dwUserID = 4321;
    data_.m_strUserName = "玩家甲";
    // 33 bytes are 32 hex characters plus the terminator.
    std::memcpy(data_.m_szPswMD5, "0123456789abcdef0123456789abcdef", 33);
    data_.m_byIntroType = 3;
    data_.m_nIntroID = 77;
    // TearDown sets this back to nullptr, so the global never outlives the fixture's data.
    g_pLobbyData = &data_;

    shell_.state = LOBBY_STATE_GAME_SELECT;
    g_LobbySinks.pShell = &shell_;
    g_LobbySinks.pLogin = &login_;
    g_LobbySinks.pGameSelect = &logic_;
    g_LobbySinks.pRoom = &room_;
    // The box hook records each text and checks that every box belongs to the view's window with
    // an empty caption. It always answers IDOK, so no test blocks on a dialog. The second hook
    // only collects notices.
    SetMessageBoxHooks(
        [this](HWND parent, const char* text, const char* caption, int) {
          boxes_.push_back(text != nullptr ? text : "");
          EXPECT_EQ(parent, view_.window);
          EXPECT_STREQ(caption, "");
          return IDOK;
        },
        [this](const CString& text, const CString&) { notices_.push_back(text.str()); });
  }

  void TearDown() override {
    SetMessageBoxHooks(nullptr, nullptr);
    // The net manager outlives each test, so both connections and the proxy settings of the proxy
    // test are cleared here. The 16 pump calls after the releases run while the server double
    // still exists.
    g_LobbySinks = SLobbySinks();
    CNetClientMng* mng = GetLobbyNetMng();
    mng->ReleaseByServerType(ORV_SERVER_TREE);
    mng->ReleaseByServerType(ORV_SERVER_LOBBY);
    mng->m_bUseProxy = 0;
    mng->SetProxyAuth(nullptr, nullptr);
    for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
    server_.reset();
    AceClientRelease();
    g_pLobbyData = nullptr;
  }

  // Runs the pump until `done` holds, every `paceMs` as the root dialog's
  // timer does at its own pace. A proxy handshake has a few pump calls to
  // finish in; those tests pump at the lobby's pace.
  static bool Pump(const std::function<bool()>& done, int timeoutMs = 30000, int paceMs = 2) {
    // A steady clock keeps the bound independent of changes to the wall clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The pump runs before `done` is checked, so there is always at least one call. The deadline
      // is checked after `done`, so a condition met on the last pass still succeeds.
      g_LobbyPlayer.Logic();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
    }
  }

  // Logs in to the tree server and opens game selection.
  void LoginAndOpen() {
    ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_TREE, Loopback(), server_->port()), 1);
    SCToSLoginData login;
    ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, data_.m_strUserName);
    // The login sink is marked as waiting before the request leaves.
    login_.awaiting = true;
    ASSERT_NE(SendToServer(CMD_TREE_LOGIN, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                           sizeof login),
              0);
    ASSERT_TRUE(Pump([&] { return !login_.results.empty(); }));
    ASSERT_NE(logic_.Open(), 0);
    // Exactly one rebuild means the single tree list has reached the view; later checks rely on it
    // staying at 1.
    ASSERT_TRUE(Pump([&] { return view_.rebuilt == 1; }));
  }

  // Clearing the events first makes Has see only this entry's ShowRoom. kHangMs bounds the wait,
  // and paceMs lets proxy cases pump at the lobby's 125 ms.
  void EnterAndWait(WORD room, int paceMs = 2) {
    view_.events.clear();
    ASSERT_EQ(logic_.EnterRoom(room), 1);
    ASSERT_TRUE(Pump([&] { return Has(view_.events, "ShowRoom"); }, orvtest::kHangMs, paceMs));
  }

  // Builds a fresh filtered copy of everything the double has received, in arrival order, so a
  // Pump condition sees new arrivals on each call.
  std::vector<DoubleMessage> Sent(WORD command) const {
    std::vector<DoubleMessage> found;
    for (const DoubleMessage& m : server_->Messages())
      if (m.header.wCommand == command) found.push_back(m);
    return found;
  }

  orvtest::TempDir dir_;
  CLobbyData data_;
  std::unique_ptr<LobbyServerDouble> server_;
  lobbytest::Events events_;
  lobbytest::TestShell shell_{events_};
  lobbytest::TestLogin login_{events_};
  lobbytest::TestRoom room_{events_};
  lobbytest::TestSelectView view_;
  lobbytest::TestInstallCheck install_;
  // Declared after view_ and install_, so both exist before the constructor takes their addresses.
  CGameSelectLogic logic_{&view_, &install_};
  std::vector<std::string> boxes_;
  std::vector<std::string> notices_;
};

TEST_F(GameSelectEntry, EntersARoomAndShowsIt) {
  LoginAndOpen();
  // The double's tree; no game program is installed here.
  EXPECT_EQ(view_.texts, (std::vector<std::string>{"碧澜苑(4人)", "斗地主(4人)(请双击下载)", "二人房(0人)",
                                                   "三人房（自动找座）(0人)", "四人房(4人)"}));
  const std::vector<DoubleMessage> requests = Sent(CMD_ROOM_TREE_REQUEST);
  ASSERT_EQ(requests.size(), 1u);
  // The single tree request carries 1 in its third parameter.
  EXPECT_EQ(+requests[0].header.wParam3, 1);

  // The preset 2 is what leaves in the login record's byLoginMode; the answer later replaces it
  // with 5.
  view_.loginMode = 2;
  ASSERT_EQ(logic_.EnterRoom(kRoom2), 1);
  EXPECT_TRUE(logic_.IsAwaitingEnterRoomAnswer());
  EXPECT_EQ(install_.calls, std::vector<std::string>{"Laird 1.0"});
  // The room is prepared before the answer comes.
  EXPECT_EQ(view_.events, std::vector<std::string>{"ResetRoom 碧澜苑 > 斗地主 > 二人房"});
  EXPECT_EQ(data_.m_strRoomPath.str(), "碧澜苑 > 斗地主 > 二人房");
  EXPECT_STREQ(data_.m_CurRoom.szName, "二人房");

  ASSERT_TRUE(Pump([&] { return Has(view_.events, "ShowRoom"); }));
  // After the answer, the dialog is hidden before the room is shown.
  EXPECT_EQ(view_.events, (std::vector<std::string>{"ResetRoom 碧澜苑 > 斗地主 > 二人房", "HideDialog", "ShowRoom"}));
  EXPECT_FALSE(logic_.IsAwaitingEnterRoomAnswer());
  EXPECT_EQ(+data_.m_CurRoom.wNodeID, kRoom2);
  EXPECT_EQ(view_.loginMode, 5);  // the room's own
  EXPECT_TRUE(boxes_.empty());

  // The room login as it left.
  const std::vector<DoubleMessage> logins = Sent(CMD_LOBBY_LOGIN);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(+logins[0].header.wServerType, ORV_SERVER_LOBBY);
  ASSERT_EQ(logins[0].payload.size(), sizeof(SCToSLoginData));
  SCToSLoginData sent;
  std::memcpy(static_cast<void*>(&sent), logins[0].payload.data(), sizeof sent);
  SCToSLoginData expected;
  expected.dwUserID = 4321;
  ORV_SafeStrCpy(expected.szUserName, sizeof expected.szUserName, "玩家甲");
  std::memcpy(expected.szPswMD5, data_.m_szPswMD5, sizeof expected.szPswMD5);
  expected.wRoomID = kRoom2;
  expected.wGameID = 2002;
  expected.byIntroType = 3;
  expected.dwIntroID = 77;
  expected.byLoginMode = 2;
  // memcmp compares every byte of the record, including fields the expected record leaves as
  // constructed.
  EXPECT_EQ(0, std::memcmp(&sent, &expected, sizeof sent));

  // The tree server hears of it, and its count update reaches the tree's
  // counts but not its texts.
  ASSERT_TRUE(Pump([&] { return !Sent(CMD_TREE_USER_STATUS).empty(); }));
  EXPECT_EQ(+Sent(CMD_TREE_USER_STATUS)[0].header.wParam1, 3);
  EXPECT_EQ(+Sent(CMD_TREE_USER_STATUS)[0].header.wServerType, ORV_SERVER_TREE);
  // kRoom2 (二人房, shown with 0 players) goes to 1 and node 1 to 5. Because rebuilt stays 1, the
  // counts change but the texts do not.
  ASSERT_TRUE(Pump([&] { return logic_.GetTree().FindRecord(kRoom2)->dwPlayers == 1; }));
  EXPECT_EQ(+logic_.GetTree().FindRecord(1)->dwPlayers, 5u);
  EXPECT_EQ(view_.rebuilt, 1);
  // The room got its state. It comes on the room's connection, the count
  // on the tree's: neither waits for the other.
  ASSERT_TRUE(Pump([&] { return room_.tables.size() >= 20u; }));
  EXPECT_EQ(room_.tables.size(), 20u);
}

TEST_F(GameSelectEntry, EveryAnswerTextOfARefusedEntry) {
  short code = 0;
  // `code` is captured by reference, so each loop case changes the answer without installing a new
  // handler. Every lobby login gets an answer built from a default record.
  server_->SetHandler([&code](LobbyServerDouble& server, const DoubleMessage& m) {
    if (m.header.wCommand != CMD_LOBBY_LOGIN) return false;
    server.Send(m.connection, WireMessage(CMD_LOBBY_LOGIN_ANSWER, LobbyServerDouble::Raw(SSToCLoginData_Rt()), 0,
                                          static_cast<WORD>(code)));
    return true;
  });
  LoginAndOpen();
  // Only the membership refusal has a text built at run time, from the web host and the pay page
  // path.
  const std::string membership = std::string("$该房间为会员专区，请您充值。||") + GetWebHost() + kPayPagePath;
  struct Case {
    short code;
    std::string text;
  } cases[] = {
      {-9999, "VIP用户请冲值！"},
      {-3010, "该帐号被封停！"},
      {-3008, "该角色正在使用中！"},
      {-3007, "该角色正在使用中！"},
      {-3006, "该角色正在使用中！"},
      {-3004, "用户不存在！"},
      {-3003, "密码错误！"},
      {-3002, "密码错误！"},
      {-2307, "竞技模式不能旁观！"},
      {-2306, "玩家不允许旁观或玩家已经离开！"},
      {-2305, "您的分数太少了！不能在该房间进行游戏！"},
      {-2304, "您要坐的位置已经有人坐下！请另选位置！"},
      {-2155, membership},
      {-2134, "碧澜苑游戏正在运行中！"},
      {-2133, "碧澜苑游戏正在运行中！"},
      {-2104, "请到适合您当前功力的功夫区修炼。"},
      {-2004, "重复登录。"},
      {-1003, "重复登录。"},
      {-1111, "客户端版本不匹配。"},
      {-1004, "用户名超长,或者不合法。"},
      {-2303, "进入房间失败[-2303]：未定义错误。"},
      {0, "进入房间失败[0]：未定义错误。"},
      {7, "进入房间失败[7]：未定义错误。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    code = c.code;
    boxes_.clear();
    view_.events.clear();
    ASSERT_EQ(logic_.EnterRoom(kRoom2), 1);
    ASSERT_TRUE(Pump([&] { return !boxes_.empty(); }));
    EXPECT_EQ(boxes_, std::vector<std::string>{c.text});
    EXPECT_FALSE(logic_.IsAwaitingEnterRoomAnswer());
    // The dialog stays, and so does the lobby connection.
    EXPECT_EQ(view_.events, std::vector<std::string>{"ResetRoom 碧澜苑 > 斗地主 > 二人房"});
    EXPECT_TRUE(GetLobbyNetMng()->IsBuildByServerType(ORV_SERVER_LOBBY));
  }
  // No refused entry tells the tree server anything.
  EXPECT_TRUE(Sent(CMD_TREE_USER_STATUS).empty());
}

TEST_F(GameSelectEntry, RoomsThatCannotBeReached) {
  LoginAndOpen();
  // The connection count is taken before the attempts, so the final check proves none of the three
  // rooms reached the double.
  const int connections = server_->Connections();
  std::vector<SSToCRoomTreeData> records = logic_.GetTree().GetRecords();
  for (SSToCRoomTreeData& r : records) {
    // Address 0, port 0 and a closed port are three ways to be unreachable. Each fails inside
    // EnterRoom, which returns 0 with one box.
    if (r.wNodeID == 101) r.dwServerIP = 0;
    if (r.wNodeID == 102) r.wServerPort = 0;
    if (r.wNodeID == 103) r.wServerPort = static_cast<WORD>(orvtest::ClosedPort());
  }
  // Feeding the edited records back as a new list makes the logic use them.
  logic_.OnRoomTreeList(records);
  for (WORD room : {101, 102, 103}) {
    SCOPED_TRACE(room);
    boxes_.clear();
    EXPECT_EQ(logic_.EnterRoom(room), 0);
    EXPECT_EQ(boxes_, std::vector<std::string>{"连接服务器失败！请稍后再试！"});
    EXPECT_FALSE(logic_.IsAwaitingEnterRoomAnswer());
    EXPECT_FALSE(GetLobbyNetMng()->IsBuildByServerType(ORV_SERVER_LOBBY));
  }
  EXPECT_EQ(server_->Connections(), connections);
  EXPECT_TRUE(Sent(CMD_LOBBY_LOGIN).empty());
}

TEST_F(GameSelectEntry, AnEntryNeverAnsweredIsGivenUp) {
  // Returning true for the lobby login with nothing sent leaves the entry waiting forever.
  server_->SetHandler([](LobbyServerDouble&, const DoubleMessage& m) { return m.header.wCommand == CMD_LOBBY_LOGIN; });
  LoginAndOpen();
  // 0xFFFFF000 is 4096 below the wrap, so any timeout of 4096 ms or more wraps the deadline.
  const DWORD start = 0xFFFFF000u;  // the deadline lies past the tick count's wrap
  ASSERT_EQ(logic_.EnterRoom(kRoom2, start), 1);
  ASSERT_TRUE(Pump([&] { return !Sent(CMD_LOBBY_LOGIN).empty(); }));
  // A second entry while the first waits does nothing at all.
  EXPECT_EQ(logic_.EnterRoom(103, start + 10), 0);
  // One tick short of the timeout the entry still waits; at exactly the timeout it gives up.
  logic_.OnTimer(start + CGameSelectLogic::kEnterRoomTimeout - 1);
  EXPECT_TRUE(logic_.IsAwaitingEnterRoomAnswer());
  EXPECT_TRUE(boxes_.empty());

  logic_.OnTimer(start + CGameSelectLogic::kEnterRoomTimeout);
  EXPECT_FALSE(logic_.IsAwaitingEnterRoomAnswer());
  EXPECT_EQ(boxes_, std::vector<std::string>{"连接服务器失败！请稍后再试！"});
  EXPECT_FALSE(GetLobbyNetMng()->IsBuildByServerType(ORV_SERVER_LOBBY));
  // A later tick raises no second box.
  logic_.OnTimer(start + CGameSelectLogic::kEnterRoomTimeout + 500);
  EXPECT_EQ(boxes_.size(), 1u);

  // The player can try again.
  server_->SetHandler(nullptr);
  EnterAndWait(kRoom2);
  EXPECT_EQ(+data_.m_CurRoom.wNodeID, kRoom2);
}

TEST_F(GameSelectEntry, LogoutEndsTheLobbyOneSecondLater) {
  LoginAndOpen();
  // Clearing events_ leaves only what the logout itself causes.
  events_.clear();
  // 0xFFFFFE00 is 512 below the wrap.
  const DWORD start = 0xFFFFFE00u;
  logic_.Logout(start);
  EXPECT_EQ(view_.events, std::vector<std::string>{"HideDialog"});
  EXPECT_TRUE(logic_.IsLogoutPending());
  // The tree logoff goes out at once, and the tree login ends before the delay runs out.
  ASSERT_TRUE(Pump([&] { return server_->Count(CMD_TREE_LOGOFF) == 1; }));
  EXPECT_FALSE(GetLobbyNetMng()->IsLogin(ORV_SERVER_TREE));

  logic_.OnTimer(start + CGameSelectLogic::kLogoutDelay - 1);
  EXPECT_EQ(shell_.state, LOBBY_STATE_GAME_SELECT);
  EXPECT_TRUE(events_.empty());
  logic_.OnTimer(start + CGameSelectLogic::kLogoutDelay);
  EXPECT_EQ(shell_.state, LOBBY_STATE_QUIT);
  EXPECT_EQ(events_, (lobbytest::Events{"Shell.SetLobbyState 0", "Shell.EndCurrentModal 2"}));
  // A tick after the quit repeats nothing: there are still only two shell events.
  logic_.OnTimer(start + CGameSelectLogic::kLogoutDelay + 500);
  EXPECT_EQ(events_.size(), 2u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(GameSelectEntry, TheRoomIsReachedThroughTheProxyOfTheLogin) {
  orvtest::MicroSocks ours;
  // Only the user's proxy asks for credentials, and the lobby data below gives it the matching
  // name and password.
  orvtest::MicroSocks theirs("player", "s3cret");
  ASSERT_TRUE(ours.running());
  ASSERT_TRUE(theirs.running());
  LoginAndOpen();
  CNetClientMng* mng = GetLobbyNetMng();

  struct Case {
    const char* name;
    int useOurProxy;
    int useProxy;
    int viaProxy;
  } cases[] = {
      {"built-in proxy", 1, 0, 1},
      {"the user's proxy", 0, 1, 1},
      {"both: the built-in one", 1, 1, 1},
      {"no proxy", 0, 0, 0},
  };
  data_.m_strOurProxyIP = "127.0.0.1";
  data_.m_nOurProxyPort = ours.port();
  data_.m_strProxyIP = "127.0.0.1";
  data_.m_dwProxyPort = static_cast<DWORD>(theirs.port());
  data_.m_strProxyUser = "player";
  data_.m_strProxyPsw = "s3cret";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data_.m_nUseOurProxy = c.useOurProxy;
    data_.m_nUseProxy = c.useProxy;
    // Pumping at the lobby's 125 ms pace lets the proxy handshake finish within its few pump
    // calls.
    EnterAndWait(kRoom2, kLobbyPumpMs);
    EXPECT_EQ(mng->m_bUseProxy, c.viaProxy);
    EXPECT_EQ(mng->IsProxySucceed(ORV_SERVER_LOBBY), c.viaProxy);
    // The tree server's connection keeps going as it was.
    EXPECT_TRUE(mng->IsLogin(ORV_SERVER_TREE));
    // The tree connection, opened before any proxy was set, stays direct.
    EXPECT_FALSE(mng->IsProxySucceed(ORV_SERVER_TREE));
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
