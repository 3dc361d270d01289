// Seating: what a click on a seat does in each case, against the local test
// double of the lobby server where a request goes over the wire (free and
// taken seats, passwords right and wrong, tables not ready or out of the
// player's score, the 番 choice and the launch that follows, the automatic
// seats the server chooses), and the rate limit, values from the server
// out of range, the find-a-table search and the 番 chooser's buttons.
#include "lobby/room/SeatRules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <functional>
#include <climits>
#include <cstdint>
#include <limits>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbySinks.h"
#include "lobby/core/MessageBox.h"
#include "netclient/AceGameClient.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/lobby/SeatTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyTestServer.h"

namespace {

using orvtest::LobbyServerDouble;

using lobbytest::kRoom2;  // two seats a table
using lobbytest::SetRate;
using lobbytest::SpyLaunch;

std::array<BYTE, 4> BytesOf(float value) {
  std::array<BYTE, 4> bytes;
  memcpy(bytes.data(), &value, 4);
  return bytes;
}

// The room as seating sees it; every call is written down.
class SeatRoom : public lobbytest::TablesRoom {
 public:
  SeatRoom() : TablesRoom(2) {}
  BYTE GetLoginMode() const override { return loginMode; }
  void HideFanChooser() override { calls.push_back("HideFanChooser"); }
  void PrepareFanChooser(const SFanChooser& value) override {
    chooser = value;
    calls.push_back("PrepareFanChooser");
  }
  void ShowFanChooser() override { calls.push_back("ShowFanChooser"); }
  int AskTablePassword(CString* typed) override {
    calls.push_back("AskTablePassword");
    if (whileAsked) whileAsked();
    *typed = passwordTyped;
    return passwordAnswer;
  }
  void SelectTable(WORD table, int flags, BOOL fromServer) override {
    calls.push_back("SelectTable " + std::to_string(table) + " " + std::to_string(flags) + " " +
                    std::to_string(fromServer));
  }
  void HideStartButton() override { calls.push_back("HideStartButton"); }
  void HideWaitingPanel() override { calls.push_back("HideWaitingPanel"); }

  bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

  BYTE loginMode = 2;
  // Runs while the prompt is up, as the room's clicks do in its loop.
  std::function<void()> whileAsked;
  CString passwordTyped;
  int passwordAnswer = IDOK;
  SFanChooser chooser;
};

// The lobby's room sink, passing the server's seat choice to seating.
class AutoSeatRoom : public lobbytest::TestRoom {
 public:
  using TestRoom::TestRoom;
  void OnSeatClick(WORD table, WORD seat, BOOL fromServer) override {
    TestRoom::OnSeatClick(table, seat, fromServer);
    if (rules != nullptr) results.push_back(rules->OnSeatClick(table, seat, fromServer));
  }
  CSeatRules* rules = nullptr;
  std::vector<int> results;
};

// The player in a room of the lobby server double. (The release of the
// lobby player at exit is registered by the dispatch tests of this
// program.)
class SeatRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AceClientBuild(), 1);
    orvtest::LobbyDemoData demo = LobbyServerDouble::DefaultDemo();
    std::vector<SSToCTableStateData>& tables = demo.rooms[kRoom2].tables;
    // 1 and 7: opened by someone else, password "abc"; 2: opened, no
    // password; 3: a player sits but has chosen no 番; 4: for scores of
    // 5000 and more.
    for (WORD t : {1, 2, 3, 4, 7}) {
      tables[t].dwUserID[0] = 90100u + t;
      tables[t].byPlayerCount = 1;
      SetRate(tables[t], t == 3 ? 0.001f : 2.0f);
    }
    for (WORD t : {1, 7}) {
      tables[t].byHasPsw = 1;
      strcpy(tables[t].szPsw, "abc");
    }
    tables[4].nMinScore = 5000;
    room_.tables = tables;
    room_.fan = demo.rooms[kRoom2].fan;
    server_ = std::make_unique<LobbyServerDouble>(demo);

    data_.m_UserData.sPointA.dScore = 1000;
    data_.m_UserData.sPointB.dScore = -50;
    g_pLobbyData = &data_;
    events_.clear();
    sink_ = std::make_unique<AutoSeatRoom>(events_);
    g_LobbySinks.pRoom = sink_.get();
    rules_.SetClock([this] { return now_; });
    // Every box of seating belongs to the room's window.
    room_.owner = reinterpret_cast<HWND>(uintptr_t{0x5EA7});
    SetMessageBoxHooks(
        [this](HWND parent, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text != nullptr ? text : "") + "|" + (caption != nullptr ? caption : ""));
          EXPECT_EQ(parent, room_.owner) << boxes_.back();
          return IDOK;
        },
        [](const CString&, const CString&) {});
    EnterRoom();
  }

  void TearDown() override {
    // Everything this test queued reaches the server before the next test
    // connects: requests wait for a connection, and a ping goes last.
    const BYTE ping[2] = {1, 0};
    SendToServer(CMD_PING, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, ping, sizeof ping);
    EXPECT_TRUE(Pump([&] { return server_->Count(CMD_PING) == 1; }));
    SetMessageBoxHooks(nullptr, nullptr);
    g_LobbySinks = SLobbySinks();
    GetLobbyNetMng()->ReleaseByServerType(ORV_SERVER_LOBBY);
    for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
    server_.reset();
    AceClientRelease();
    g_pLobbyData = nullptr;
  }

  // Runs the pump as the root dialog's timer would, until `done` holds.
  static bool Pump(const std::function<bool()>& done, int timeoutMs = 30000) {
    return orvtest::WaitUntil(
        [&] {
          g_LobbyPlayer.Logic();
          return done();
        },
        timeoutMs);
  }

  // Enters the room of the data set as 玩家甲, the player's id as the
  // server gave it.
  void EnterRoom() {
    ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_LOBBY, static_cast<int>(inet_addr("127.0.0.1")),
                                                  server_->port()),
              1);
    SCToSLoginData login;
    strcpy(login.szUserName, "玩家甲");
    login.wRoomID = kRoom2;
    ASSERT_NE(SendToServer(CMD_LOBBY_LOGIN, ORV_SERVER_LOBBY, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                           sizeof login),
              0);
    ASSERT_TRUE(Pump([&] { return server_->LobbyConnection() >= 0 && !sink_->tables.empty(); }));
    data_.m_dwUserID = server_->UserIDOf("玩家甲");
  }

  // The sit-down requests the server received, as "table seat password".
  std::vector<std::string> SitDowns() const {
    std::vector<std::string> out;
    for (const orvtest::DoubleMessage& m : server_->Messages()) {
      if (m.header.wCommand != CMD_SIT_DOWN) continue;
      EXPECT_EQ(m.header.wParam1, kSitDownParam);
      EXPECT_EQ(m.payload.size(), sizeof(SCToSTablePsw));
      SCToSTablePsw body;
      memcpy(&body, m.payload.data(), std::min(m.payload.size(), sizeof body));
      std::string password = body.byHasPsw != 0 ? ORV_FieldText(body.szPsw).str() : "-";
      if (body.byHasPsw == 0 && std::string(reinterpret_cast<const char*>(&body), sizeof body) != std::string(13, '\0'))
        password = "(not zero)";
      out.push_back(std::to_string(m.header.wParam2) + " " + std::to_string(m.header.wParam3) + " " + password);
    }
    return out;
  }

  // Where the server's table state has the player.
  bool SeatedAt(WORD table, WORD seat) const {
    const auto found = sink_->tables.find(table);
    return found != sink_->tables.end() && found->second.dwUserID[seat] == data_.m_dwUserID;
  }

  CLobbyData data_;
  std::unique_ptr<LobbyServerDouble> server_;
  lobbytest::Events events_;
  std::unique_ptr<AutoSeatRoom> sink_;
  SeatRoom room_;
  SpyLaunch launch_{&data_};
  CSeatRules rules_{&room_, &launch_, &data_};
  DWORD now_ = 50000;
  std::vector<std::string> boxes_;
};

// ---------------------------------------------------------------------------
// Seat clicks over the wire

TEST_F(SeatRulesTest, SeatRequestsInEachCase) {
  struct Case {
    const char* what;
    WORD table;
    WORD seat;
    const char* own;       // own table password
    int answer;            // the password prompt's
    const char* typed;
    int result;
    const char* box;       // "" none
    const char* sent;      // "" nothing; else "table seat password"
    bool asked;            // the prompt ran
    bool opens;
  };
  const Case cases[] = {
      {"free table", 0, 1, "", IDOK, "", CSeatRules::SEAT_CLICK_SENT, "", "0 1 -", false, true},
      {"free table with an own password", 5, 0, "xyz", IDOK, "", CSeatRules::SEAT_CLICK_SENT, "", "5 0 xyz", false,
       true},
      {"seat taken", 2, 0, "", IDOK, "", CSeatRules::SEAT_CLICK_REFUSED, "该座位已经有人坐下了！|", "", false, false},
      {"free seat at an opened table", 2, 1, "", IDOK, "", CSeatRules::SEAT_CLICK_SENT, "", "2 1 -", false, false},
      {"password right", 1, 1, "", IDOK, "abc", CSeatRules::SEAT_CLICK_SENT, "", "1 1 abc", true, false},
      {"password wrong", 1, 1, "", IDOK, "abd", CSeatRules::SEAT_CLICK_REFUSED, "您输入的密码不正确|密码不正确", "",
       true, false},
      {"password not given", 1, 1, "", IDCANCEL, "abc", CSeatRules::SEAT_CLICK_REFUSED, "请您输入密码|密码不正确", "",
       true, false},
      {"password differs in case", 1, 1, "", IDOK, "ABC", CSeatRules::SEAT_CLICK_REFUSED,
       "您输入的密码不正确|密码不正确", "", true, false},
      {"own password is the table's", 7, 1, "abc", IDOK, "", CSeatRules::SEAT_CLICK_SENT, "", "7 1 abc", false,
       false},
      {"no 番 chosen yet", 3, 1, "", IDOK, "", CSeatRules::SEAT_CLICK_REFUSED, "该桌还未准备好|提示", "", false, false},
      {"score below the table's", 4, 1, "", IDOK, "", CSeatRules::SEAT_CLICK_REFUSED, "您的分数不符合本桌设置|提示", "",
       false, false},
  };
  std::vector<std::string> sent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now_ += kSeatRequestIntervalMs;
    boxes_.clear();
    room_.calls.clear();
    ASSERT_TRUE(rules_.SetOwnTablePassword(c.own));
    room_.passwordAnswer = c.answer;
    room_.passwordTyped = c.typed;
    EXPECT_EQ(rules_.OnSeatClick(c.table, c.seat, FALSE), c.result);
    EXPECT_EQ(boxes_, c.box[0] != '\0' ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(room_.Called("AskTablePassword"), c.asked);
    EXPECT_TRUE(rules_.GetTypedTablePassword().IsEmpty());
    EXPECT_EQ(room_.Called("PrepareFanChooser"), c.opens);
    EXPECT_EQ(room_.Called("ShowFanChooser"), c.opens && c.result == CSeatRules::SEAT_CLICK_SENT);
    if (c.sent[0] == '\0') {
      EXPECT_FALSE(room_.Called("SelectTable " + std::to_string(c.table) + " 0 0"));
      continue;
    }
    EXPECT_TRUE(room_.Called("SelectTable " + std::to_string(c.table) + (c.opens ? " 2 0" : " 0 0")));
    EXPECT_EQ(rules_.GetPendingTable(), c.table);
    EXPECT_EQ(rules_.GetPendingSeat(), c.seat);
    EXPECT_EQ(rules_.GetPendingKind(), 1);
    sent.push_back(c.sent);
    // The server seats the player: passwords it checks itself pass too.
    ASSERT_TRUE(Pump([&] { return SeatedAt(c.table, c.seat); })) << c.sent;
  }
  EXPECT_EQ(SitDowns(), sent);
  // Nothing the server refused: no system line came back.
  EXPECT_TRUE(sink_->chat.empty());
}

TEST_F(SeatRulesTest, TheOpenerChoosesThe番AndTheGameStartsWithIt) {
  ASSERT_EQ(rules_.OnSeatClick(6, 0, FALSE), CSeatRules::SEAT_CLICK_SENT);
  // 1000 points: options of 0 and 1000 points are open, 5000 is not.
  EXPECT_EQ(room_.chooser.buttons[0].strText, "1番");
  EXPECT_EQ(room_.chooser.buttons[1].strText, "2番");
  EXPECT_EQ(room_.chooser.buttons[2].strText, "3番");
  EXPECT_TRUE(room_.chooser.buttons[0].bEnabled && room_.chooser.buttons[1].bEnabled);
  EXPECT_FALSE(room_.chooser.buttons[2].bEnabled);
  EXPECT_FALSE(room_.chooser.buttons[3].bShown);
  EXPECT_FALSE(room_.chooser.bHasNegative);

  // Buttons the settings do not offer do nothing.
  EXPECT_EQ(rules_.ChooseFan(3), 0);
  EXPECT_EQ(rules_.ChooseFan(kNegativeFanButton), 0);
  EXPECT_TRUE(launch_.launches.empty());

  room_.calls.clear();
  EXPECT_EQ(rules_.ChooseFan(1), 1);
  ASSERT_EQ(launch_.launches.size(), 1u);
  const SpyLaunch::Launch& l = launch_.launches[0];
  EXPECT_EQ(l.table, 6);
  EXPECT_EQ(l.seat, 0);
  EXPECT_EQ(l.kind, 1);
  EXPECT_EQ(l.fan, BytesOf(2.0f));
  EXPECT_EQ(l.loginMode, 2);
  EXPECT_EQ(room_.calls, (std::vector<std::string>{"HideStartButton", "HideFanChooser"}));
  // The seat is forgotten, the 番 value kept.
  EXPECT_EQ(rules_.GetPendingTable(), 0xFFFF);
  EXPECT_EQ(rules_.GetPendingKind(), 0);
  EXPECT_EQ(0, memcmp(rules_.GetPendingFan(), BytesOf(2.0f).data(), 4));

  // The negative-score option hands the game its own four bytes.
  room_.fan.byHasSpecial = 1;
  room_.fan.dwSpecialID = 2000;
  room_.fan.fSpecialRate = 7.25f;
  EXPECT_EQ(rules_.ChooseFan(kNegativeFanButton), 1);
  EXPECT_EQ(launch_.launches.back().fan, BytesOf(7.25f));

  // A player who joins gets the start button instead; it launches with
  // the 番 value as it stands.
  now_ += kSeatRequestIntervalMs;
  ASSERT_EQ(rules_.OnSeatClick(2, 1, FALSE), CSeatRules::SEAT_CLICK_SENT);
  EXPECT_EQ(rules_.LaunchPendingGame(), 1);
  EXPECT_EQ(launch_.launches.back().table, 2);
  EXPECT_EQ(launch_.launches.back().seat, 1);
  EXPECT_EQ(launch_.launches.back().fan, BytesOf(7.25f));
}

TEST_F(SeatRulesTest, AutomaticSeatsComeFromTheServer) {
  data_.m_CurRoom.byAutoSeat = 1;
  sink_->rules = &rules_;
  // The player's own clicks only call a running game forward.
  EXPECT_EQ(rules_.OnSeatClick(0, 0, FALSE), CSeatRules::SEAT_CLICK_GAME_CALLED);
  EXPECT_EQ(launch_.called, 1);
  EXPECT_TRUE(boxes_.empty());

  rules_.RequestAutoSeat();
  EXPECT_TRUE(room_.Called("HideWaitingPanel"));
  ASSERT_TRUE(Pump([&] { return server_->Count(CMD_FIND_SEAT) == 1; }));
  // The server's choice (an opened table first) is taken like a click.
  ASSERT_TRUE(Pump([&] { return !sink_->results.empty(); }));
  EXPECT_EQ(sink_->results[0], CSeatRules::SEAT_CLICK_SENT);
  EXPECT_TRUE(room_.Called("SelectTable 2 0 1"));
  ASSERT_TRUE(Pump([&] { return SeatedAt(2, 1); }));
  EXPECT_EQ(SitDowns(), std::vector<std::string>{"2 1 -"});

  // While the game runs, the panel's button calls it forward.
  launch_.running = true;
  room_.calls.clear();
  rules_.RequestAutoSeat();
  EXPECT_EQ(boxes_, std::vector<std::string>{"游戏已经在运行！|"});
  EXPECT_EQ(launch_.called, 2);
  EXPECT_TRUE(room_.Called("HideWaitingPanel"));
  EXPECT_EQ(server_->Count(CMD_FIND_SEAT), 1);
}

// ---------------------------------------------------------------------------
// What never reaches the wire

TEST_F(SeatRulesTest, RequestsWithinASecondAreDroppedWhereverTheyComeFrom) {
  EXPECT_EQ(rules_.OnSeatClick(0, 0, FALSE), CSeatRules::SEAT_CLICK_SENT);
  now_ += kSeatRequestIntervalMs - 1;
  room_.calls.clear();
  EXPECT_EQ(rules_.OnSeatClick(5, 0, TRUE), CSeatRules::SEAT_CLICK_DROPPED);
  EXPECT_EQ(rules_.OnSeatClick(5, 0, FALSE), CSeatRules::SEAT_CLICK_DROPPED);
  // The find-table search takes its table, and its click is dropped too.
  EXPECT_EQ(rules_.FindTableByCondition(6), 0);
  EXPECT_TRUE(room_.calls.empty());
  EXPECT_TRUE(boxes_.empty());
  // A refused request still counts.
  now_ += 1;
  EXPECT_EQ(rules_.OnSeatClick(3, 1, FALSE), CSeatRules::SEAT_CLICK_REFUSED);
  EXPECT_EQ(rules_.OnSeatClick(5, 0, FALSE), CSeatRules::SEAT_CLICK_DROPPED);
  now_ += kSeatRequestIntervalMs;
  EXPECT_EQ(rules_.OnSeatClick(5, 0, FALSE), CSeatRules::SEAT_CLICK_SENT);
}

// A box or the password prompt runs a modal loop, in which the room still
// takes clicks: a click then, on the same seat or a free one, opens
// nothing and sends nothing. Once the box is answered, clicks work again.
TEST_F(SeatRulesTest, OneBoxAtATime) {
  struct Case {
    const char* what;
    WORD table, seat;
    const char* typed;  // at the prompt; nullptr: cancelled
    bool running;       // a game runs
    const char* box;
  };
  const Case cases[] = {
      {"seat taken", 2, 0, "", false, "该座位已经有人坐下了！|"},
      {"no 番 chosen yet", 3, 1, "", false, "该桌还未准备好|提示"},
      {"score below the table's", 4, 1, "", false, "您的分数不符合本桌设置|提示"},
      {"password wrong", 1, 1, "abd", false, "您输入的密码不正确|密码不正确"},
      {"password not given", 1, 1, nullptr, false, "请您输入密码|密码不正确"},
      {"a game runs", 0, 0, "", true, "正在游戏中！|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    launch_.running = c.running;
    room_.passwordAnswer = c.typed != nullptr ? IDOK : IDCANCEL;
    room_.passwordTyped = c.typed != nullptr ? c.typed : "";
    boxes_.clear();
    room_.calls.clear();
    std::vector<int> meanwhile;
    // Clicks a second apart, past the rate limit: the same seat, then a
    // free one.
    const auto clickAgain = [&] {
      for (const auto& at : {std::pair<WORD, WORD>{c.table, c.seat}, {0, 1}}) {
        now_ += 2 * kSeatRequestIntervalMs;
        meanwhile.push_back(rules_.OnSeatClick(at.first, at.second, FALSE));
      }
    };
    room_.whileAsked = clickAgain;
    SetMessageBoxHooks(
        [&](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text) + "|" + caption);
          clickAgain();
          return IDOK;
        },
        [](const CString&, const CString&) {});
    now_ += 2 * kSeatRequestIntervalMs;
    rules_.OnSeatClick(c.table, c.seat, FALSE);
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    const size_t asked = c.table == 1 ? 2 : 0;  // the prompt's clicks, then the box's
    EXPECT_EQ(meanwhile, std::vector<int>(asked + 2, CSeatRules::SEAT_CLICK_DROPPED));
    EXPECT_LE(std::count(room_.calls.begin(), room_.calls.end(), "AskTablePassword"), 1);
    EXPECT_EQ(std::count_if(room_.calls.begin(), room_.calls.end(),
                            [](const std::string& call) { return call.rfind("SelectTable", 0) == 0; }),
              0);
    EXPECT_EQ(launch_.called, c.running ? 1 : 0);
    launch_.called = 0;

    // Answered: the next click asks again.
    SetMessageBoxHooks(
        [&](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text) + "|" + caption);
          return IDOK;
        },
        [](const CString&, const CString&) {});
    room_.whileAsked = nullptr;
    now_ += 2 * kSeatRequestIntervalMs;
    rules_.OnSeatClick(c.table, c.seat, FALSE);
    EXPECT_EQ(boxes_, (std::vector<std::string>{c.box, c.box}));
    launch_.called = 0;
  }
}

TEST_F(SeatRulesTest, ARunningGameIsCalledForward) {
  launch_.running = true;
  EXPECT_EQ(rules_.OnSeatClick(0, 0, FALSE), CSeatRules::SEAT_CLICK_GAME_CALLED);
  EXPECT_EQ(boxes_, std::vector<std::string>{"正在游戏中！|"});
  EXPECT_EQ(launch_.called, 1);
  EXPECT_EQ(rules_.GetPendingTable(), 0xFFFF);
}

TEST_F(SeatRulesTest, TablesAndSeatsOutOfRangeAreIgnored) {
  room_.tables.resize(3);
  for (WORD table : {3, 40, 0xFFFF}) {
    for (BOOL fromServer : {FALSE, TRUE}) {
      EXPECT_EQ(rules_.OnSeatClick(table, 0, fromServer), CSeatRules::SEAT_CLICK_IGNORED) << table;
    }
  }
  EXPECT_EQ(rules_.OnSeatClick(0, 2, TRUE), CSeatRules::SEAT_CLICK_IGNORED);
  // A room that claims more seats than a table record holds.
  room_.seats = 9;
  EXPECT_EQ(rules_.OnSeatClick(0, 8, TRUE), CSeatRules::SEAT_CLICK_IGNORED);
  EXPECT_TRUE(room_.calls.empty());
  EXPECT_TRUE(boxes_.empty());
  // Nothing of it used up the rate limit.
  EXPECT_EQ(rules_.OnSeatClick(0, 7, TRUE), CSeatRules::SEAT_CLICK_SENT);
}

TEST_F(SeatRulesTest, AMeSeatedAloneTableIsOpenedAgain) {
  data_.m_dwUserID = 90102;  // the one player of table 2
  EXPECT_EQ(rules_.OnSeatClick(2, 1, FALSE), CSeatRules::SEAT_CLICK_SENT);
  EXPECT_TRUE(room_.Called("PrepareFanChooser"));
  EXPECT_TRUE(room_.Called("ShowFanChooser"));
  // Before the login gave an id (-1), the empty seats are not the player's.
  data_.m_dwUserID = 0xFFFFFFFFu;
  room_.calls.clear();
  now_ += kSeatRequestIntervalMs;
  EXPECT_EQ(rules_.OnSeatClick(3, 1, FALSE), CSeatRules::SEAT_CLICK_REFUSED);
  EXPECT_FALSE(room_.Called("PrepareFanChooser"));
}

TEST_F(SeatRulesTest, FindATable) {
  // Table 0, 5, 6 and 8.. are empty; 1 to 4 and 7 hold one player each
  // (1 and 7 with a password, 3 not ready, 4 for 5000 points and more).
  struct Case {
    const char* what;
    int type;
    int table;  // -1: none
  };
  const Case cases[] = {
      {"exactly one free seat", 1, 2},       {"exactly two free seats", 2, 0},
      {"at least one", 5, 0},                {"at least two", 6, 0},
      {"at most one", 9, 2},                 {"more free seats than a table has", 3, -2},
      {"an unknown type", 13, -2},           {"nothing qualifies", 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSeatRules rules(&room_, &launch_, &data_);
    rules.SetClock([this] { return now_; });
    boxes_.clear();
    room_.calls.clear();
    if (c.table == -1) {
      // Every table has a player with a password.
      for (SSToCTableStateData& t : room_.tables) t.byHasPsw = 1;
    }
    const int found = rules.FindTableByCondition(c.type);
    EXPECT_EQ(found, c.table < 0 ? -1 : c.table);
    EXPECT_EQ(boxes_, c.table == -1 ? std::vector<std::string>{"没有符合条件的桌子|没有找到"}
                                    : std::vector<std::string>{});
    // The flag stays until the next request, which scrolls to its table.
    if (c.table >= 0) {
      EXPECT_FALSE(rules.IsFromFind());
      EXPECT_TRUE(room_.Called("SelectTable " + std::to_string(c.table) + (c.table == 0 ? " 3 0" : " 1 0")));
    } else {
      EXPECT_TRUE(rules.IsFromFind());
    }
    now_ += kSeatRequestIntervalMs;
  }
}

TEST_F(SeatRulesTest, OwnTablePasswordsHoldTenBytes) {
  EXPECT_TRUE(rules_.SetOwnTablePassword("0123456789"));
  EXPECT_TRUE(rules_.SetOwnTablePassword("密码密码密"));  // ten bytes of GBK
  EXPECT_EQ(rules_.GetOwnTablePassword(), "密码密码密");
  EXPECT_FALSE(rules_.SetOwnTablePassword("0123456789a"));
  EXPECT_EQ(boxes_, std::vector<std::string>{"您输入的密码超过10位字符，请重新输入|输入错误"});
  EXPECT_EQ(rules_.GetOwnTablePassword(), "密码密码密");
  rules_.ClearOwnTablePassword();
  EXPECT_TRUE(rules_.GetOwnTablePassword().IsEmpty());
}

// ---------------------------------------------------------------------------
// The 番 chooser and the find-table lists

TEST(SeatRules, FanChooserButtons) {
  SSToCTableFan fan;
  fan.byCount = 3;
  const int lowest[3] = {0, 1000, 5000};
  const float rates[3] = {1.4f, 2.5f, 1.5f};
  for (int i = 0; i < 3; ++i) {
    fan.dwID[i] = static_cast<DWORD>(lowest[i]);
    fan.fRate[i] = rates[i];
  }
  fan.byHasSpecial = 1;
  fan.dwSpecialID = static_cast<DWORD>(-100);  // open to scores of -100 and less
  struct Case {
    double score;
    bool enabled[3];
    bool negative;
  };
  const Case cases[] = {{-100, {false, false, false}, true}, {-99, {false, false, false}, false},
                        {1000, {true, true, false}, false},  {5000, {true, true, true}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const SFanChooser chooser = BuildFanChooser(fan, c.score);
    EXPECT_EQ(chooser.buttons[0].strText, "1番");
    EXPECT_EQ(chooser.buttons[1].strText, "3番");  // 2.5 rounds away from zero
    EXPECT_EQ(chooser.buttons[2].strText, "2番");
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(chooser.buttons[i].bShown);
      EXPECT_EQ(chooser.buttons[i].bEnabled != FALSE, c.enabled[i]) << i;
    }
    for (int i = 3; i < kNegativeFanButton; ++i) EXPECT_FALSE(chooser.buttons[i].bShown);
    EXPECT_TRUE(chooser.bHasNegative);
    EXPECT_EQ(chooser.buttons[kNegativeFanButton].strText, "负分");
    EXPECT_EQ(chooser.buttons[kNegativeFanButton].bEnabled != FALSE, c.negative);
  }
  // More options than the record holds: the settings are not used.
  fan.byCount = 8;
  EXPECT_FALSE(IsValidTableFan(fan));
  const SFanChooser none = BuildFanChooser(fan, 1000);
  for (const SFanButton& button : none.buttons) EXPECT_FALSE(button.bShown);

  EXPECT_EQ(RoundRate(-2.5f), -3);
  EXPECT_EQ(RoundRate(0.49f), 0);
  EXPECT_EQ(RoundRate(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(RoundRate(1e30f), INT_MAX);
}

TEST(SeatRules, FindTableLists) {
  EXPECT_EQ(GetFindSeatCountTexts(3), (std::vector<CString>{"1", "2", "3"}));
  EXPECT_TRUE(GetFindSeatCountTexts(5).empty());
  EXPECT_TRUE(GetFindSeatCountTexts(1).empty());
  EXPECT_EQ(GetFindSeatType(0, 0), 5);  // 至少有 1
  EXPECT_EQ(GetFindSeatType(1, 2), 3);  // 只有 3
  EXPECT_EQ(GetFindSeatType(2, 3), 12); // 最多有 4
}

}  // namespace
