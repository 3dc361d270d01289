// The lobby's dispatch against the local test double of the platform's
// servers, over loopback, with the real g_LobbyPlayer and network client:
// every handled message reaches its sink, answers reach only dialogs that
// wait for them, short and malformed bodies are survived and logged, and
// a pump entered again from a message box keeps the messages' order.
#include "lobby/core/CLyPlayer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/LobbyData.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "netclient/AceGameClient.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/LogWatch.h"

namespace {

using lobbytest::Events;
using orvtest::LobbyServerDouble;
using orvtest::WireMessage;

using lobbytest::Loopback;

// The lobby releases its player at shutdown, before the network client's
// own objects go; so does this test program.
class ReleasePlayerAtExit : public ::testing::Environment {
 public:
  // Releasing the global player in the environment's TearDown runs once after all tests, so the
  // player goes before the network client's own objects are destroyed at program exit, in the same
  // order as the lobby's shutdown.
  void TearDown() override { g_LobbyPlayer.Release(); }
};
// The comma expression registers the environment during static initialisation; gtest takes
// ownership of the new object, and the bool exists only so the call can run at namespace scope.
const bool registered = (::testing::AddGlobalTestEnvironment(new ReleasePlayerAtExit), true);

using lobbytest::Has;

// A prefix match via rfind(prefix, 0) == 0: "Room.OnUserState 0 " counts "Room.OnUserState 0
// 90002" but not "Room.OnUserState 3 90002", which is how entry events are told from sit-down
// events.
int CountPrefix(const Events& events, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// Turns a wire record into a message body through the server double, under a short name used
// throughout the cases.
template <class R>
std::string Raw(const R& record) {
  return LobbyServerDouble::Raw(record);
}

// Builds a prop record; the name copy is given the field's size, so a long name cannot run past
// szName.
SBaseItem Item(DWORD id, DWORD count, const char* name = "") {
  SBaseItem item;
  item.dwItemID = id;
  item.dwCount = count;
  ORV_SafeStrCpy(item.szName, sizeof item.szName, name);
  return item;
}

// Each test gets a new server double on loopback, the fixture's CLobbyData installed as
// g_pLobbyData, recording sinks and hooked message boxes; tests then drive the real g_LobbyPlayer
// only through Pump, as the root dialog's timer would.
class LobbyDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The network client must build (result 1) before any connection is made; otherwise the test
    // stops here.
    ASSERT_EQ(AceClientBuild(), 1);
    server_ = std::make_unique<LobbyServerDouble>();
    g_pLobbyData = &data_;
    FreshSinks();
    // The modal hook records the text (null as empty), runs onBox_ so a test can act while the box
    // would be open, and answers IDOK; the notice hook records asynchronous notices, which Settle
    // relies on as its marker.
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char*, int) {
          boxes_.push_back(text != nullptr ? text : "");
          if (onBox_) onBox_();
          return IDOK;
        },
        [this](const CString& text, const CString&) { notices_.push_back(text.str()); });
  }

  void TearDown() override {
    // Hooks and sinks are cleared first, so nothing handled while the connections close reaches
    // this fixture's objects, which are destroyed after TearDown.
    SetMessageBoxHooks(nullptr, nullptr);
    g_LobbySinks = SLobbySinks();
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_TREE);
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_LOBBY);
    // After both connections are released, the pump is given a fixed number of passes to handle
    // the releases before the kept-state count is checked.
    for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
    // With the lobby server's connection gone no entry is under way: what
    // was kept for one went to the room or was dropped, logged.
    EXPECT_EQ(g_LobbyPlayer.GetKeptUserStateCount(), 0u);
    // The server double and the client go before g_pLobbyData is cleared; the global user
    // manager's items are cleared because that manager lives on into the next test.
    server_.reset();
    AceClientRelease();
    g_pLobbyData = nullptr;
    if (g_pUserDataMng != nullptr) g_pUserDataMng->ClearItems();
  }

  // New sinks with their defaults (windows ready, nothing awaited).
  void FreshSinks() {
    // Events are cleared before the sinks are rebuilt, since every new sink is handed the same
    // events_ vector to record into.
    events_.clear();
    shell_ = std::make_unique<lobbytest::TestShell>(events_);
    login_ = std::make_unique<lobbytest::TestLogin>(events_);
    select_ = std::make_unique<lobbytest::TestGameSelect>(events_);
    room_ = std::make_unique<lobbytest::TestRoom>(events_);
    // The global sinks point at these objects; a test that replaces one of the unique_ptrs must
    // repoint the matching g_LobbySinks member, or the global is left pointing at the destroyed
    // sink.
    g_LobbySinks.pShell = shell_.get();
    g_LobbySinks.pLogin = login_.get();
    g_LobbySinks.pGameSelect = select_.get();
    g_LobbySinks.pRoom = room_.get();
    boxes_.clear();
    if (g_pUserDataMng != nullptr) g_pUserDataMng->ClearItems();
    // Clearing the current room keeps a case that sets byAutoSeat from affecting the next case.
    data_.m_CurRoom.Clear();
  }

  // Runs the pump as the root dialog's timer would, until `done` holds.
  static bool Pump(const std::function<bool()>& done, int timeoutMs = 30000) {
    // Logic runs before done is checked, so at least one pass always happens; the deadline is
    // checked only after a failed check, and a false result means the condition never held within
    // timeoutMs (30 s by default).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      g_LobbyPlayer.Logic();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void LoginTree(const char* name) {
    // Connects to the double's tree server, marks the login dialog as awaiting (answers nobody
    // waits for are dropped, as EdgeCases shows), sends the login and pumps until the answer is
    // recorded; tree_ then holds the double's id for this connection for later Send calls.
    ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_TREE, Loopback(), server_->port()), 1);
    SCToSLoginData login;
    ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, name);
    login_->awaiting = true;
    ASSERT_NE(SendToServer(CMD_TREE_LOGIN, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                           sizeof login),
              0);
    ASSERT_TRUE(Pump([&] { return !login_->results.empty(); }));
    tree_ = server_->TreeConnection();
    ASSERT_GE(tree_, 0);
  }

  void EnterRoom(WORD roomID, const char* name) {
    // Same steps for the lobby server: the game-selection dialog awaits the answer, and wRoomID
    // picks the room to enter.
    ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_LOBBY, Loopback(), server_->port()), 1);
    SCToSLoginData login;
    ORV_SafeStrCpy(login.szUserName, sizeof login.szUserName, name);
    login.wRoomID = roomID;
    select_->awaiting = true;
    ASSERT_NE(SendToServer(CMD_LOBBY_LOGIN, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                           sizeof login),
              0);
    // The item list is the last of what a room sends on entry.
    ASSERT_TRUE(Pump([&] { return !select_->results.empty() && room_->barFilled; }));
    lobby_ = server_->LobbyConnection();
    ASSERT_GE(lobby_, 0);
  }

  // Waits until everything the connection sent so far was handled: a
  // notice goes last and is waited for.
  void Settle(int connection) {
    // Each call uses a new marker ("#sync1", "#sync2", ...), so a notice from an earlier Settle
    // cannot end this wait; messages on one connection are handled in order, so when the marker
    // shows, everything sent before it has been handled.
    const std::string marker = "#sync" + std::to_string(++syncs_);
    ASSERT_TRUE(server_->Send(connection, WireMessage(CMD_SERVER_NOTICE, LobbyServerDouble::TextBody(marker))));
    ASSERT_TRUE(Pump([&] { return Has(notices_, marker); }));
  }

  // Sending then settling means the checks after Deliver see the message's full effect, or that it
  // had none, which the "nothing happens" cases depend on.
  void Deliver(int connection, const WireMessage& message) {
    ASSERT_TRUE(server_->Send(connection, message));
    Settle(connection);
  }

  // Installed as g_pLobbyData for the whole test and cleared in TearDown, so it must outlive every
  // pump pass.
  CLobbyData data_;
  std::unique_ptr<LobbyServerDouble> server_;
  Events events_;
  std::unique_ptr<lobbytest::TestShell> shell_;
  std::unique_ptr<lobbytest::TestLogin> login_;
  std::unique_ptr<lobbytest::TestGameSelect> select_;
  std::unique_ptr<lobbytest::TestRoom> room_;
  std::vector<std::string> boxes_;
  std::vector<std::string> notices_;
  // Runs inside the modal-box hook; tests use it to snapshot events or to enter the pump again.
  std::function<void()> onBox_;
  // Connection ids stay -1 until LoginTree or EnterRoom set them.
  int tree_ = -1;
  int lobby_ = -1;
  int syncs_ = 0;
};

// ---------------------------------------------------------------------------
// Main paths

TEST_F(LobbyDispatch, LoginAnswerReachesTheLoginDialogBeforeTheBaseMarksTheLogin) {
  // Starts true so that the EXPECT_FALSE below fails if the probe's override never runs.
  bool loggedInWhenAnswered = true;
  // The probe records whether the base already treated the tree login as done at the moment the
  // dialog sink got the answer, then forwards to the recording sink.
  struct Probe : lobbytest::TestLogin {
    using TestLogin::TestLogin;
    bool* seen = nullptr;
    void OnLoginResult(DWORD id, WORD ok, short code, const SSToCLoginData_Rt& body) override {
      *seen = GetLobbyNetMng()->IsLogin(ORV_SERVER_TREE) != FALSE;
      TestLogin::OnLoginResult(id, ok, code, body);
    }
  };
  auto probe = std::make_unique<Probe>(events_);
  probe->seen = &loggedInWhenAnswered;
  // Replacing login_ destroys the first sink, so the global pointer is set again on the next line.
  login_ = std::move(probe);
  g_LobbySinks.pLogin = login_.get();

  LoginTree("玩家甲");
  EXPECT_EQ(events_.front(), "Login.OnLoginResult 1 0");
  // False here and true after the pump shows the dialog sees the answer before the base marks the
  // tree server as logged in.
  EXPECT_FALSE(loggedInWhenAnswered);
  EXPECT_TRUE(GetLobbyNetMng()->IsLogin(ORV_SERVER_TREE));
  EXPECT_EQ(login_->lastUserID, server_->UserIDOf("玩家甲"));
  EXPECT_STREQ(login_->results[0].szDownPath, "http://127.0.0.1/download/");
  EXPECT_STREQ(login_->results[0].sUser.szNickName, "玩家甲");
  // The welcome notice goes to the asynchronous box.
  EXPECT_TRUE(Pump([&] { return !notices_.empty(); }));
  // The double sends a welcome notice after a login; it arrives through the notice hook, not as a
  // modal box.
  EXPECT_NE(notices_[0].find("本地测试替身"), std::string::npos);
}

TEST_F(LobbyDispatch, RefusedLoginCarriesItsSignedCode) {
  // A negative result is carried as a signed short: the event shows -3003, not its unsigned value,
  // and the tree login stays unmarked.
  server_->SetLoginResult(-3003);
  LoginTree("玩家乙");
  EXPECT_EQ(events_, Events{"Login.OnLoginResult 0 -3003"});
  EXPECT_FALSE(GetLobbyNetMng()->IsLogin(ORV_SERVER_TREE));
}

TEST_F(LobbyDispatch, RoomTreeAndItsPlayerCountUpdates) {
  LoginTree("玩家甲");
  ASSERT_NE(SendToServer(CMD_ROOM_TREE_REQUEST, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, 1, nullptr, 0), 0);
  const size_t nodes = LobbyServerDouble::DefaultDemo().tree.size();
  ASSERT_TRUE(Pump([&] { return select_->tree.size() == nodes; }));
  EXPECT_STREQ(select_->tree[0].szName, "碧澜苑");
  // An id missing from the tree yields -1, so a lost node fails the comparison instead of matching
  // a count of 0.
  auto players = [&](WORD id) {
    for (const SSToCRoomTreeData& node : select_->tree)
      if (node.wNodeID == id) return static_cast<int>(node.dwPlayers);
    return -1;
  };
  EXPECT_EQ(players(101), 0);
  EXPECT_EQ(players(103), 4);
  // Entering a room makes the tree server send its new count (p3 = 2).
  EnterRoom(101, "玩家甲");
  // The count of room 101 goes from 0 to 1 while the tree's size stays the same, so the update
  // changes the node in place rather than appending one.
  EXPECT_TRUE(Pump([&] { return players(101) == 1; }));
  EXPECT_EQ(select_->tree.size(), nodes);
}

TEST_F(LobbyDispatch, EnteringARoomFillsTablesUsersFanAndProps) {
  LoginTree("玩家甲");
  // The room's count entry for 1008 starts at 0; entry fills it to 3 from the item list.
  room_->itemCounts = {{1008, 0}};
  EnterRoom(103, "玩家甲");
  ASSERT_EQ(select_->results.size(), 1u);
  EXPECT_EQ(+select_->results[0].wRoomID, 103);
  EXPECT_EQ(+room_->fan.byCount, 3);
  // Room 103 of the demo set has 40 tables, and table 0's seat 1 holds the data set's player
  // 90002.
  EXPECT_EQ(room_->tables.size(), 40u);
  EXPECT_EQ(+room_->tables[0].dwUserID[1], 90002u);
  // Four seated players of the data set and the player.
  EXPECT_EQ(CountPrefix(events_, "Room.OnUserState 0 "), 5);
  EXPECT_EQ(CountPrefix(events_, "Room.RefreshTableGrid"), 1);
  // The bar gets the one prop the room lists, then is laid out once.
  EXPECT_EQ(room_->bar, std::vector<DWORD>{1008});
  EXPECT_EQ(CountPrefix(events_, "Room.RefreshPropBar"), 1);
  EXPECT_EQ(room_->itemCounts[1008], 3);
  // The user manager keeps both listed props although the bar shows only 1008.
  ASSERT_EQ(g_pUserDataMng->GetItems().size(), 2u);
  // Answer first, then 番, the cleared tables and the rest.
  const auto at = [&](const std::string& e) { return std::find(events_.begin(), events_.end(), e) - events_.begin(); };
  EXPECT_LT(at("GameSelect.OnEnterRoomResult 1 0"), at("Room.SetTableFan 3"));
  EXPECT_LT(at("Room.SetTableFan 3"), at("Room.ClearTableStates"));
  EXPECT_LT(at("Room.ClearTableStates"), at("Room.SetTableState 0"));
}

TEST_F(LobbyDispatch, SittingDownComesBackAsUserStateAndTableState) {
  LoginTree("玩家甲");
  EnterRoom(103, "玩家甲");
  const DWORD me = server_->UserIDOf("玩家甲");
  SCToSTablePsw password;
  ASSERT_NE(SendToServer(CMD_SIT_DOWN, ORV_SERVER_LOBBY, 5, 5, 1, &password, sizeof password), 0);
  // The pump waits until table 5's seat 1 holds the player; the same change comes as user state
  // change 3 with state 4 at table 5.
  ASSERT_TRUE(Pump([&] { return room_->tables[5].dwUserID[1] == me; }));
  EXPECT_TRUE(Has(events_, "Room.OnUserState 3 " + std::to_string(me)));
  EXPECT_EQ(+room_->users.back().byUserState, 4);
  EXPECT_EQ(+room_->users.back().wTable, 5);
  // A taken seat is refused with a system line.
  ASSERT_NE(SendToServer(CMD_SIT_DOWN, ORV_SERVER_LOBBY, 5, 0, 0, &password, sizeof password), 0);
  ASSERT_TRUE(Pump([&] { return room_->chat.size() >= 2; }));
  EXPECT_EQ(room_->chat[0], "[系统消息]: ");
  EXPECT_EQ(room_->chat[1], "您要坐的位置已经有人坐下！请另选位置！\r\n");
  EXPECT_EQ(room_->chatColors[1], RGB(255, 0, 0));
}

TEST_F(LobbyDispatch, ServerChosenSeatReachesTheRoomOfAnAutomaticSeatRoom) {
  LoginTree("玩家甲");
  EnterRoom(102, "玩家甲");
  // The flag is set after entering, so it is in force when the find-seat answer arrives.
  data_.m_CurRoom.byAutoSeat = 1;
  ASSERT_NE(SendToServer(CMD_FIND_SEAT, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, nullptr, 0),
            0);
  ASSERT_TRUE(Pump([&] { return CountPrefix(events_, "Room.OnSeatClick") == 1; }));
  EXPECT_TRUE(Has(events_, "Room.OnSeatClick 0 0 1"));
}

TEST_F(LobbyDispatch, UsingTheBroadcastPropCountsItAndShowsTheLine) {
  LoginTree("玩家甲");
  room_->itemCounts = {{1008, 0}};
  EnterRoom(103, "玩家甲");
  // UseItem returns 1 when the use is sent; the double's answer then lowers the count from 3 to 2
  // and the line appears in blue in the chat.
  ASSERT_EQ(g_pUserDataMng->UseItem(ITEM_ID_QIANLI, "大家好"), 1);
  const std::string line = "玩家甲: 大家好";
  ASSERT_TRUE(Pump([&] { return Has(room_->chat, line + "\n"); }));
  EXPECT_EQ(+g_pUserDataMng->FindItem(ITEM_ID_QIANLI)->dwCount, 2u);
  EXPECT_EQ(room_->itemCounts[1008], 2);
  EXPECT_EQ(room_->broadcast, line);
  EXPECT_EQ(room_->chatColors.back(), RGB(0, 0, 255));
  // The use answer does not reach the prop-result handler; the line does.
  EXPECT_EQ(CountPrefix(events_, "Room.OnPropMessage"), 1);
  EXPECT_TRUE(Has(events_, "Room.OnPropMessage 1008 " + line));
  // None left: nothing is sent.
  g_pUserDataMng->FindItem(ITEM_ID_QIANLI)->dwCount = 0;
  EXPECT_EQ(g_pUserDataMng->UseItem(ITEM_ID_QIANLI, "再来"), 0);
}

TEST_F(LobbyDispatch, KickLogsOffFromBothServersAndQuitsBeforeShowingItsText) {
  LoginTree("玩家甲");
  EnterRoom(103, "玩家甲");
  // What the tree server sent after the login (the room tree) is handled
  // before the events are counted from here.
  Settle(tree_);
  // The snapshot is taken inside the box hook; it holding exactly the state change and the modal's
  // end proves both happen before the text is shown.
  std::vector<std::string> eventsWhenShown;
  onBox_ = [&] { eventsWhenShown = events_; };
  // With the dialog awaiting, the login answer sent right after the kick would reach it; results
  // staying at one (the answer from LoginTree) proves the kick cut it off.
  login_->awaiting = true;
  // Cleared so the snapshot holds only what the kick caused.
  events_.clear();
  ASSERT_TRUE(server_->Send(tree_, WireMessage(CMD_KICK, LobbyServerDouble::TextBody("您的帐号在别处登录"))));
  // An answer right behind the kick reaches nobody.
  ASSERT_TRUE(server_->Send(tree_, WireMessage(CMD_TREE_LOGIN_ANSWER, Raw(SSToCLoginData_Rt()), 1, 0)));
  Settle(tree_);
  EXPECT_EQ(boxes_, std::vector<std::string>{"您的帐号在别处登录"});
  EXPECT_EQ(shell_->state, LOBBY_STATE_QUIT);
  EXPECT_EQ(eventsWhenShown, (Events{"Shell.SetLobbyState 0", "Shell.EndCurrentModal 1"}));
  EXPECT_EQ(login_->results.size(), 1u);
  // The kick leads to logoffs on both the tree server and the lobby server.
  EXPECT_TRUE(Pump([&] { return server_->Count(CMD_TREE_LOGOFF) > 0; }));
  EXPECT_TRUE(Pump([&] { return server_->Count(CMD_LOBBY_LOGOFF) > 0; }));
  // A second kick while leaving shows nothing more.
  Deliver(tree_, WireMessage(CMD_KICK, LobbyServerDouble::TextBody("again")));
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(LobbyDispatch, KeepAlivesAreAnsweredByTheBase) {
  LoginTree("玩家甲");
  // The echo request is answered by the base alone: no sink event, only the double counting one
  // reply.
  ASSERT_TRUE(server_->Send(tree_, WireMessage(CMD_ECHO_REQUEST_A)));
  EXPECT_TRUE(Pump([&] { return server_->Count(CMD_ECHO_REPLY_A) == 1; }));
}

TEST_F(LobbyDispatch, CommandsOutsideTheServerRangeAreRefusedAndLogged) {
  orvtest::LogWatch log;
  struct Case {
    WORD command;
    int result;
  };
  // The boundaries on both sides: 1000 and 3999 are refused with 0 and logged, 1001 and 3998
  // accepted with 1.
  for (const Case& c : {Case{1000, 0}, Case{3999, 0}, Case{1001, 1}, Case{3998, 1}}) {
    SCOPED_TRACE(c.command);
    // A zeroed, aligned packet buffer with the header placed by placement new; wSize covers the
    // header only, so the message has no body.
    alignas(8) BYTE buffer[ORV_PACKET_BUFFER_SIZE] = {};
    auto* pack = new (buffer) ORV_PK_HEADER;
    pack->wPartFlag = ORV_PART_SINGLE;
    pack->wSize = ORV_PK_HEADER_SIZE;
    pack->wCommand = c.command;
    EXPECT_EQ(g_LobbyPlayer.ClientMsgExplain(pack), c.result);
  }
  EXPECT_EQ(log.Count("消息类型非法<1000>"), 1);
  EXPECT_EQ(log.Count("消息类型非法<3999>"), 1);
  EXPECT_EQ(log.Count("消息类型非法<1001>"), 0);
  // Over the wire too: logged, nothing else happens.
  LoginTree("玩家甲");
  events_.clear();
  // Over the wire, command 1000 is refused before any handler, so no event fires; the log count of
  // 2 includes the direct call above.
  Deliver(tree_, WireMessage(1000, Raw(SSToCTableFan())));
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(log.Count("消息类型非法<1000>"), 2);
}

TEST_F(LobbyDispatch, LostConnectionIsOnlyLogged) {
  orvtest::LogWatch log;
  // Connects without logging in, waits until the double sees the connection, then drops it; the
  // disconnect is only logged, with no sink event and no box.
  ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_TREE, Loopback(), server_->port()), 1);
  ASSERT_TRUE(Pump([&] { return server_->Connections() == 1; }));
  server_->Drop(0);
  ASSERT_TRUE(Pump([&] { return GetLobbyNetMng()->IsBuildByServerType(ORV_SERVER_TREE) == FALSE; }));
  EXPECT_EQ(log.Count("服务器(树服务器)断开连接"), 1);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(boxes_.empty());
}

// ---------------------------------------------------------------------------
// The message cases worth keeping an eye on, and the answers that reach
// only a dialog that waits for them.

TEST_F(LobbyDispatch, EdgeCases) {
  LoginTree("玩家甲");
  const std::vector<SSToCRoomTreeData> demoTree = LobbyServerDouble::DefaultDemo().tree;
  // A copy of the last demo node with an id (999) the tree lacks and a count of 5, so any wrong
  // match would change a count.
  SSToCRoomTreeData unknown = demoTree.back();
  unknown.byKind = 2;
  unknown.wNodeID = 999;
  unknown.dwPlayers = 5;
  SChatData full = LobbyServerDouble::ChatLine(4, "系统", "");
  // The text field is filled whole, with no terminator, and the chat check below expects 205
  // characters of it.
  std::memset(full.szText, 'a', sizeof full.szText);
  SUseItem used1007;
  used1007.sItem = Item(1007, 0);
  SUseItem used1008;
  used1008.sItem = Item(1008, 0);
  SBuyItem bought;
  bought.dwItemID = 1009;
  // The first value becomes the new record's count, 4.
  bought.dwValue[0] = 4;
  SSToCFindSeat seat;
  seat.wTable = 3;
  seat.wSeat = 1;

  struct Case {
    const char* name;
    std::function<void()> prepare;
    WireMessage message;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"1101 with p2 = 0 is ignored", [] {}, WireMessage(CMD_ROOM_TREE, LobbyServerDouble::TreeBatch(demoTree),
                                                         static_cast<WORD>(demoTree.size()), 0, 1),
       [&] { EXPECT_TRUE(events_.empty()); }},
      {"1101 update of an unknown node changes nothing", [&] { select_->tree = demoTree; },
       WireMessage(CMD_ROOM_TREE, LobbyServerDouble::TreeBatch({unknown}), 1, 1, 2),
       [&] {
         // The tree is preset to the demo set; after the update for node 999 both its size and
         // every count are unchanged.
         ASSERT_EQ(select_->tree.size(), demoTree.size());
         for (size_t i = 0; i < demoTree.size(); ++i) EXPECT_EQ(+select_->tree[i].dwPlayers, +demoTree[i].dwPlayers);
       }},
      {"1013 with p1 other than 1 changes no count", [] { g_pUserDataMng->AddItem(Item(1007, 2)); },
       WireMessage(CMD_ITEM_USED, Raw(used1007), 0),
       [&] {
         // With p1 other than 1 the count stays at 2 and no event fires.
         EXPECT_EQ(+g_pUserDataMng->FindItem(1007)->dwCount, 2u);
         EXPECT_TRUE(events_.empty());
       }},
      {"1013 for 1008 counts but reaches no prop-result handler",
       [&] {
         g_pUserDataMng->AddItem(Item(1008, 3));
         room_->itemCounts = {{1008, 3}};
       },
       WireMessage(CMD_ITEM_USED, Raw(used1008), 1),
       [&] {
         // The count drops from 3 to 2 and only the count event fires, unlike 1007, which also
         // reaches the prop-result handler.
         EXPECT_EQ(+g_pUserDataMng->FindItem(1008)->dwCount, 2u);
         EXPECT_EQ(events_, Events{"Room.DecreaseItemCount 1008"});
       }},
      {"1013 for another prop reaches the prop-result handler", [] { g_pUserDataMng->AddItem(Item(1007, 1)); },
       WireMessage(CMD_ITEM_USED, Raw(used1007), 1),
       [&] { EXPECT_EQ(events_, (Events{"Room.DecreaseItemCount 1007", "Room.OnPropMessage 1007 "})); }},
      {"1016 for a prop the player lacks adds a record", [] {}, WireMessage(CMD_ITEM_ADDED, Raw(bought), 1),
       [&] {
         ASSERT_NE(g_pUserDataMng->FindItem(1009), nullptr);
         EXPECT_EQ(+g_pUserDataMng->FindItem(1009)->dwCount, 4u);
         EXPECT_EQ(events_, Events{"Room.IncreaseItemCount 1009"});
       }},
      {"1012 a second time updates the room's list, not the bar",
       [&] {
         // barFilled marks the list as a second one: counts are updated (1007 to 5) while the bar
         // stays empty.
         room_->barFilled = true;
         room_->itemCounts = {{1007, 0}};
       },
       WireMessage(CMD_ITEM_LIST, LobbyServerDouble::ItemBatch({Item(1007, 5)}), 1),
       [&] {
         EXPECT_EQ(room_->itemCounts[1007], 5);
         EXPECT_TRUE(room_->bar.empty());
         EXPECT_TRUE(events_.empty());
       }},
      {"1203 outside an automatic-seat room is ignored", [] {}, WireMessage(CMD_SEAT_ASSIGNED, Raw(seat)),
       [&] { EXPECT_TRUE(events_.empty()); }},
      {"1203 in an automatic-seat room clicks the seat", [&] { data_.m_CurRoom.byAutoSeat = 1; },
       WireMessage(CMD_SEAT_ASSIGNED, Raw(seat)), [&] { EXPECT_EQ(events_, Events{"Room.OnSeatClick 3 1 1"}); }},
      {"1002 whose text fills its field shows 205 characters", [] {}, WireMessage(CMD_CHAT_BROADCAST, Raw(full)),
       [&] {
         // Two chat lines: the system prefix and the text cut to 205 characters.
         ASSERT_EQ(room_->chat.size(), 2u);
         EXPECT_EQ(room_->chat[1], std::string(205, 'a') + "\r\n");
       }},
      {"1002 of an ordinary chat type shows nothing", [] {},
       WireMessage(CMD_CHAT_BROADCAST, Raw(LobbyServerDouble::ChatLine(2, "某人", "你好"))),
       [&] { EXPECT_TRUE(room_->chat.empty()); }},
      {"3801 without a pending proxy test shows nothing", [] {}, WireMessage(CMD_PING_ANSWER, std::string(4, '\0')),
       [&] { EXPECT_TRUE(boxes_.empty()); }},
      {"3801 with a pending proxy test shows the success", [&] { login_->proxyTest = true; },
       WireMessage(CMD_PING_ANSWER, std::string(4, '\0')),
       [&] {
         // The pending flag is cleared after the success box is shown.
         EXPECT_EQ(boxes_, std::vector<std::string>{"检测成功"});
         EXPECT_FALSE(login_->proxyTest);
       }},
      {"a late login answer reaches no dialog", [&] { login_->awaiting = false; },
       WireMessage(CMD_TREE_LOGIN_ANSWER, Raw(SSToCLoginData_Rt()), 1, 0), [&] { EXPECT_TRUE(events_.empty()); }},
      {"a login answer after the dialog closed reaches nobody",
       [&] {
         // Awaiting but with its window gone, the dialog gets nothing.
         login_->awaiting = true;
         login_->ready = false;
       },
       WireMessage(CMD_TREE_LOGIN_ANSWER, Raw(SSToCLoginData_Rt()), 1, 0), [&] { EXPECT_TRUE(events_.empty()); }},
      {"a room answer nobody asked for reaches nobody", [] {},
       WireMessage(CMD_LOBBY_LOGIN_ANSWER, Raw(SSToCLoginData_Rt()), 1, 0), [&] { EXPECT_TRUE(events_.empty()); }},
      {"props before the room exists stay in the inventory", [&] { room_->ready = false; },
       WireMessage(CMD_ITEM_LIST, LobbyServerDouble::ItemBatch({Item(1007, 1), Item(1008, 2)}), 2),
       [&] {
         // With the room's window not ready, the props are still stored but no room event fires.
         EXPECT_EQ(g_pUserDataMng->GetItems().size(), 2u);
         EXPECT_TRUE(events_.empty());
       }},
      {"room updates without the room's window reach nobody", [&] { room_->ready = false; },
       WireMessage(CMD_TABLE_FAN, Raw(SSToCTableFan())), [&] { EXPECT_TRUE(events_.empty()); }},
  };
  // FreshSinks resets events, boxes, items and the room for each case, while the tree login and
  // the collected notices carry on from case to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSinks();
    c.prepare();
    Deliver(tree_, c.message);
    c.check();
  }
}

// ---------------------------------------------------------------------------
// Short and malformed bodies

TEST_F(LobbyDispatch, ShortAndMalformedBodiesAreSurvivedAndLogged) {
  LoginTree("玩家甲");
  SBaseItem longName = Item(1007, 1, "回天符");
  std::string badItem = LobbyServerDouble::ItemBatch({longName});
  // The one test that changes a raw length byte; the check below requires every stored name to end
  // within its 32-byte field.
  badItem[4] = 40;  // the name's length: more than the field holds
  SSToCRoomTreeData badKind = LobbyServerDouble::DefaultDemo().tree[0];
  SSToCUserStateData oneUser;
  SSToCTableStateData wide;
  wide.bySeatCount = 8;
  std::string wideTable = LobbyServerDouble::TableBatch({wide});
  // Claim 200 seats and add their ids after the eight there are.
  wideTable[2 + 2] = static_cast<char>(200);
  // 192 more four-byte ids (all 0xFF) after the eight real ones make the 200 the count claims; the
  // table kept must still have eight seats.
  wideTable.insert(2 + 4 + 8 * 4, std::string(192 * 4, '\xFF'));
  SSToCMessagebox fullNotice;
  // The whole text field is filled; the check below expects 299 of these characters in the notice.
  std::memset(fullNotice.szText, 'x', sizeof fullNotice.szText);
  SUseItem use;
  use.sItem = Item(1007, 0);
  std::string userBatch = LobbyServerDouble::UserBatch({oneUser});
  // The change type before the record and the record's own.
  std::string badType = userBatch;
  badType[0] = 9;
  badType[5] = 9;
  std::string treeKind3 = LobbyServerDouble::TreeBatch({badKind});
  // The record's kind byte is set to 3, which the tree handler does not accept.
  treeKind3[2] = 3;

  struct Case {
    const char* name;
    std::function<void()> prepare;
    WireMessage message;
    const char* logged;
    std::function<void()> check;
  };
  const auto nothing = [&] { EXPECT_TRUE(events_.empty()); };
  const std::vector<Case> cases = {
      {"short chat line", [] {}, WireMessage(CMD_CHAT_BROADCAST, std::string(100, 'c')), "消息<1002>的数据长度100不足277",
       nothing},
      {"notice without text", [] {}, WireMessage(CMD_SERVER_NOTICE, std::string(1, '\0')),
       "消息<1008>的数据长度1不足2", [&] { EXPECT_FALSE(Has(notices_, "")); }},
      {"short notice", [] {}, WireMessage(CMD_SERVER_NOTICE, std::string(1, '\0') + "short" + std::string(14, 'z')),
       "消息<1008>的数据长度20不足301", [&] { EXPECT_TRUE(Has(notices_, "short" + std::string(14, 'z'))); }},
      {"notice that fills its field", [] {}, WireMessage(CMD_SERVER_NOTICE, Raw(fullNotice)), nullptr,
       [&] { EXPECT_TRUE(Has(notices_, std::string(299, 'x'))); }},
      {"item list shorter than its count", [] {}, WireMessage(CMD_ITEM_LIST, std::string(10, '\x07'), 3),
       "消息<1012>的3条记录无法从10字节的数据中读出", [&] { EXPECT_TRUE(g_pUserDataMng->GetItems().empty()); }},
      {"item whose name is longer than its field", [] {}, WireMessage(CMD_ITEM_LIST, badItem, 1), nullptr,
       [&] {
         // Every stored name has a terminator inside its field although the record claimed a
         // longer name.
         for (const SBaseItem& item : g_pUserDataMng->GetItems()) EXPECT_LT(strnlen(item.szName, 32), 32u);
       }},
      {"use answer without its prop", [] {}, WireMessage(CMD_ITEM_USED, std::string(30, '\0'), 1),
       "消息<1013>的数据长度30不足65", nothing},
      {"use answer without all its text", [] { g_pUserDataMng->AddItem(Item(1007, 1)); },
       WireMessage(CMD_ITEM_USED, Raw(use).substr(0, 100), 1), "消息<1013>的数据长度100不足165",
       [&] {
         // A use answer cut to 100 bytes is logged as short yet still applied: the count goes from
         // 1 to 0 and the prop message arrives with empty text.
         EXPECT_EQ(+g_pUserDataMng->FindItem(1007)->dwCount, 0u);
         EXPECT_TRUE(Has(events_, "Room.OnPropMessage 1007 "));
       }},
      {"short given prop", [] {}, WireMessage(CMD_ITEM_GIVEN, std::string(60, '\0'), 1), "消息<1014>的数据长度60不足69",
       nothing},
      {"empty received prop", [] {}, WireMessage(CMD_ITEM_RECEIVED), "消息<1015>的数据长度0不足69",
       [&] { EXPECT_TRUE(g_pUserDataMng->GetItems().empty()); }},
      {"short bought prop", [] {}, WireMessage(CMD_ITEM_ADDED, std::string(8, '\x01'), 1), "消息<1016>的数据长度8不足16",
       [&] { EXPECT_TRUE(g_pUserDataMng->GetItems().empty()); }},
      {"room tree shorter than its count", [&] { select_->tree = {}; },
       WireMessage(CMD_ROOM_TREE, std::string(5, '\x01'), 2, 1, 1), "消息<1101>的2条记录无法从5字节的数据中读出",
       nothing},
      {"room tree record of an unknown kind", [] {}, WireMessage(CMD_ROOM_TREE, treeKind3, 1, 1, 1),
       "消息<1101>的1条记录无法", nothing},
      {"user states fewer than announced", [] {}, WireMessage(CMD_USER_STATE, userBatch, 2), "消息<1201>的2条记录无法",
       nothing},
      {"user state of an unknown change type", [] {}, WireMessage(CMD_USER_STATE, badType, 1), "消息<1201>的1条记录无法",
       nothing},
      {"short seat assignment", [&] { data_.m_CurRoom.byAutoSeat = 1; },
       WireMessage(CMD_SEAT_ASSIGNED, std::string(7, '\0')), "消息<1203>的数据长度7不足8", nothing},
      {"table states shorter than their count", [] {}, WireMessage(CMD_TABLE_STATE, std::string(3, '\0'), 1, 1),
       "消息<1204>的1条记录无法", nothing},
      {"table claiming 200 seats keeps eight", [] {}, WireMessage(CMD_TABLE_STATE, wideTable, 1, 0), nullptr,
       [&] {
         ASSERT_EQ(room_->tables.size(), 1u);
         EXPECT_EQ(+room_->tables.begin()->second.bySeatCount, 8);
       }},
      {"short 番 settings", [] {}, WireMessage(CMD_TABLE_FAN, std::string(97, '\0')), "消息<1205>的数据长度97不足98",
       nothing},
      {"empty login answer", [&] { login_->awaiting = true; }, WireMessage(CMD_TREE_LOGIN_ANSWER, "", 0, 0xFC19),
       "消息<3901>的数据长度0不足460",
       [&] {
         // As a signed short, 0xFC19 is -999 (65536 - 64537 = 999); the empty answer still reaches
         // the awaiting dialog, with an empty download path.
         ASSERT_EQ(login_->results.size(), 1u);
         EXPECT_EQ(events_, Events{"Login.OnLoginResult 0 -999"});
         EXPECT_STREQ(login_->results[0].szDownPath, "");
       }},
      {"short room answer", [&] { select_->awaiting = true; },
       WireMessage(CMD_LOBBY_LOGIN_ANSWER, std::string(10, 'h'), 1, 0), "消息<3902>的数据长度10不足460",
       [&] {
         // The path holds the 10 bytes that arrived.
         ASSERT_EQ(select_->results.size(), 1u);
         EXPECT_STREQ(select_->results[0].szDownPath, "hhhhhhhhhh");
       }},
      // Last: a kick ends the session.
      {"kick without a body still logs off and quits", [] {}, WireMessage(CMD_KICK), "消息<1009>的数据长度0不足301",
       [&] {
         // The kick goes last because it ends the session on tree_; without a body it still sets
         // the quit state, but shows no box.
         EXPECT_EQ(shell_->state, LOBBY_STATE_QUIT);
         EXPECT_TRUE(boxes_.empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshSinks();
    c.prepare();
    // The watch starts after prepare, so only log lines from the delivery are counted; cases with
    // no expected line check only their effects.
    orvtest::LogWatch log;
    Deliver(tree_, c.message);
    c.check();
    if (c.logged != nullptr) {
      EXPECT_EQ(log.Count(c.logged), 1);
    }
  }
}

// ---------------------------------------------------------------------------
// The pump entered again from a message box

TEST_F(LobbyDispatch, PumpEnteredFromAMessageBoxKeepsTheOrder) {
  LoginTree("玩家甲");
  FreshSinks();
  // With a proxy test pending, the ping answer (the second message of the frame) opens a box.
  login_->proxyTest = true;
  const auto bought = [](DWORD id) {
    SBuyItem buy;
    buy.dwItemID = id;
    buy.dwValue[0] = 1;
    return WireMessage(CMD_ITEM_ADDED, Raw(buy), 1);
  };
  // The box's own loop runs the pump while it is open, and a newer message
  // arrives meanwhile.
  bool nestedDone = false;
  // Inside the box, a newer message is sent and a nested pump runs; it must handle 2002 and 2003
  // from the frame before 2004 for the expected order to hold.
  onBox_ = [&] {
    ASSERT_TRUE(server_->Send(tree_, bought(2004)));
    nestedDone = Pump([&] { return CountPrefix(events_, "Room.IncreaseItemCount") == 4; });
  };
  // One frame: the box opens while handling the second of four messages.
  ASSERT_TRUE(server_->SendPacked(
      tree_, {bought(2001), WireMessage(CMD_PING_ANSWER, std::string(4, '\0')), bought(2002), bought(2003)}));
  ASSERT_TRUE(Pump([&] { return !boxes_.empty(); }));
  EXPECT_TRUE(nestedDone);
  EXPECT_EQ(events_, (Events{"Room.IncreaseItemCount 2001", "Room.IncreaseItemCount 2002",
                             "Room.IncreaseItemCount 2003", "Room.IncreaseItemCount 2004"}));
  // Nothing is left waiting once the nested pump and the outer one have finished.
  EXPECT_EQ(g_LobbyPlayer.GetWaitingCount(), 0u);
}

// The body pointer is returned only when wSize covers the header plus the requested length: with
// header + 8, a length of 8 gives the body, while 9, -1 and a null packet give null.
TEST(LobbyPlayer, GetMsgDataNeedsTheWholeSize) {
  alignas(8) BYTE buffer[ORV_PACKET_BUFFER_SIZE] = {};
  auto* pack = new (buffer) ORV_PK_HEADER;
  pack->wSize = ORV_PK_HEADER_SIZE + 8;
  EXPECT_EQ(GetMsgData(pack, 8), buffer + ORV_PK_HEADER_SIZE);
  EXPECT_EQ(GetMsgData(pack, 9), nullptr);
  EXPECT_EQ(GetMsgData(pack, -1), nullptr);
  EXPECT_EQ(GetMsgData(nullptr, 0), nullptr);
  // The accessors return the global player and that player's own network manager.
  EXPECT_EQ(GetLobbyPlayer(), &g_LobbyPlayer);
  EXPECT_EQ(GetLobbyNetMng(), g_LobbyPlayer.GetMng());
}

}  // namespace
