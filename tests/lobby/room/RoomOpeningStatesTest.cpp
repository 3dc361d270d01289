// The players that come with a room's answer reach its list whenever the
// room can take them: the room's answer, a batch of 2 players and 10,000
// players in 31 batches are explained in one pump before the room's window
// is made, while it opens and after it opened, with the real g_LobbyPlayer,
// network client and game selection's logic against the local test double
// of the servers. States no room takes and no entry waits for are dropped
// with a warning that counts them.
//
// [SECTION] Fixture
// [SECTION] One pump at each step of the opening
// [SECTION] States dropped
#include "lobby/room/RoomDlg.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/select/GameSelectLogic.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyDemoSet.h"
#include "tests/lobby/LobbyLoopback.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/support/FrameCodec.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/LogWatch.h"

namespace {

using lobbytest::kRoom2;
using lobbytest::kRoom4;
using orvtest::DoubleMessage;
using orvtest::LobbyServerDouble;
using orvtest::WireMessage;

// [SECTION] Fixture

constexpr int kCrowd = 10000;
constexpr int kCrowdBatches = 31;
constexpr DWORD kFirstCrowdID = 500000;
// The first batch: two players seated at table 0 of the 四人房.
constexpr DWORD kSeatedIDs[] = {91001, 91002};

SSToCUserStateData Player(DWORD id, WORD table, WORD seat) {
  SSToCUserStateData u;
  u.byChangeType = 0;
  u.sUser.dwUserID = id;
  ORV_SafeStrCpy(u.sUser.szNickName, sizeof u.sUser.szNickName, ("客" + std::to_string(id % 100000)).c_str());
  u.sUser.nFaceID = static_cast<int>(id % 7);
  u.sUser.sPointA.dScore = static_cast<double>(id % 500);
  u.byUserState = table == kRoomNoTable ? 2 : kUserStateSeated;
  u.wTable = table;
  u.wSeat = seat;
  u.byValue = table == kRoomNoTable ? 0 : 1;
  return u;
}

WireMessage Batch(const std::vector<SSToCUserStateData>& users) {
  return WireMessage(CMD_USER_STATE, LobbyServerDouble::UserBatch(users), static_cast<WORD>(users.size()));
}

// The batch of 2, then the 10,000 in 31 batches as even as they go.
std::vector<WireMessage> RoomPlayers() {
  std::vector<WireMessage> batches = {
      Batch({Player(kSeatedIDs[0], 0, 0), Player(kSeatedIDs[1], 0, 1)})};
  DWORD id = kFirstCrowdID;
  for (int b = 0; b < kCrowdBatches; ++b) {
    const int count = kCrowd / kCrowdBatches + (b < kCrowd % kCrowdBatches ? 1 : 0);
    std::vector<SSToCUserStateData> users;
    for (int i = 0; i < count; ++i) users.push_back(Player(id++, kRoomNoTable, kRoomNoSeat));
    batches.push_back(Batch(users));
  }
  return batches;
}

WireMessage Answer(WORD room, bool accepted) {
  SSToCLoginData_Rt answer;
  answer.wRoomID = room;
  return WireMessage(CMD_LOBBY_LOGIN_ANSWER, LobbyServerDouble::Raw(answer), accepted ? 1 : 0,
                     accepted ? 0 : static_cast<WORD>(-2303));
}

// Game selection's windows, passing its calls on to the room as the
// lobby's wiring does once the room can take them: an answer that comes
// before is shown when the room has opened.
class RoomOpeningView : public lobbytest::TestSelectView {
 public:
  void ResetRoom() override {
    TestSelectView::ResetRoom();
    if (room != nullptr && room->m_hWnd != nullptr) room->ResetForRoom();
  }
  void ShowRoom() override {
    TestSelectView::ShowRoom();
    if (room != nullptr && room->IsWindowReady())
      room->ShowRoom();
    else
      showLater = true;
  }
  CRoomDlg* room = nullptr;
  bool showLater = false;
};

// The room's host: runs `whileOpening` once while the room makes its
// sub-dialogs, in the middle of its opening.
class OpeningHost : public IRoomHost {
 public:
  void CreateSubDialogs(CRoomDlg&) override {
    if (!whileOpening) return;
    std::function<void()> run;
    run.swap(whileOpening);
    run();
  }
  std::function<void()> whileOpening;
};

class RoomOpeningStates : public lobbytest::LobbyWindowTest {
 protected:
  void CloseWindows() override {
    view_.room = nullptr;
    room_.reset();
  }
  void TearDown() override {
    LobbyWindowTest::TearDown();
    // Whatever was kept went to a room or was dropped, logged.
    EXPECT_EQ(g_LobbyPlayer.GetKeptUserStateCount(), 0u);
  }

  // Logged in to the double, game selection's logic open with the tree.
  // The double answers a room login with `script` on the login's
  // connection, and counts the frames it sent.
  void Open(const std::function<std::vector<WireMessage>(WORD room)>& script) {
    script_ = script;
    lobbytest::LoginToDouble(server_, LobbyServerDouble::DefaultDemo(), "玩家甲", login_);
    ASSERT_FALSE(login_.results.empty());
    data_.m_UserData.dwUserID = server_->UserIDOf("玩家甲");
    server_->SetHandler([this](LobbyServerDouble& server, const DoubleMessage& m) {
      if (m.header.wCommand != CMD_LOBBY_LOGIN) return false;
      SCToSLoginData login;
      std::memcpy(static_cast<void*>(&login), m.payload.data(), std::min(m.payload.size(), sizeof login));
      int frames = 0;
      DWORD sequence = 0;
      for (const WireMessage& message : script_(login.wRoomID)) {
        frames += static_cast<int>(
            orvtest::MessageFrames(message, orvtest::FrameOrigin{ORV_SERVER_LOBBY, 0, &sequence}).size());
        EXPECT_TRUE(server.Send(m.connection, message));
      }
      sent_.fetch_add(frames);
      ++logins_;
      return true;
    });
    g_LobbySinks.pGameSelect = &logic_;
    ASSERT_NE(logic_.Open(), 0);
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return view_.rebuilt >= 1; }));
  }

  // Makes the room's window; an answer that came before is shown now.
  void MakeRoom() {
    if (room_ == nullptr) room_ = std::make_unique<CRoomDlg>();
    room_->SetHost(&host_);
    view_.room = room_.get();
    ASSERT_TRUE(room_->Create());
    ASSERT_TRUE(room_->IsOpened());
    if (view_.showLater) {
      view_.showLater = false;
      room_->ShowRoom();
    }
  }

  // Enters `room`: the login leaves in one pump, and the pump waits until
  // everything the double answered has arrived, none of it explained.
  void EnterAndReceive(WORD room) {
    const int logins = logins_.load();
    const int sentBefore = sent_.load();
    ASSERT_EQ(g_LobbyPlayer.GetReceivedCount(), 0);
    ASSERT_EQ(logic_.EnterRoom(room), 1);
    // The pump takes what came before it sends: nothing of the answer.
    g_LobbyPlayer.Logic();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
    while (logins_.load() == logins || g_LobbyPlayer.GetReceivedCount() < sent_.load() - sentBefore) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the room's answer did not arrive whole";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void ExpectEveryPlayer() {
    const size_t players = 2 + kCrowd;
    EXPECT_EQ(room_->GetData().GetUserCount(), players);
    CPlayerListCtrl& list = room_->GetPlayerList();
    EXPECT_EQ(list.GetItemCount(), static_cast<int>(players));
    for (DWORD id : {kSeatedIDs[0], kSeatedIDs[1], kFirstCrowdID, kFirstCrowdID + kCrowd / 2, kFirstCrowdID + kCrowd - 1})
      EXPECT_GE(list.FindPlayerRow(id), 0) << id;
    // The room prepared for the 四人房 before its players came.
    EXPECT_EQ(room_->GetData().GetTableCount(), 40);
    const SSToCUserStateData* seated = room_->FindSeatedUser(0, 1);
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(+seated->sUser.dwUserID, kSeatedIDs[1]);
  }

  RoomOpeningView view_;
  lobbytest::TestInstallCheck install_;
  CGameSelectLogic logic_{&view_, &install_};
  OpeningHost host_;  // outlives room_
  std::unique_ptr<CRoomDlg> room_;
  std::function<std::vector<WireMessage>(WORD room)> script_;
  std::atomic<int> sent_{0};
  std::atomic<int> logins_{0};
};

// [SECTION] One pump at each step of the opening

enum class Step { BeforeItsWindow, WhileItOpens, AfterItOpened };

class RoomOpeningStep : public RoomOpeningStates, public ::testing::WithParamInterface<Step> {};

TEST_P(RoomOpeningStep, TheAnswerAndEveryBatchInOnePumpShowEveryPlayer) {
  const Step step = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open([](WORD room) {
    std::vector<WireMessage> script = {Answer(room, true)};
    for (WireMessage& batch : RoomPlayers()) script.push_back(std::move(batch));
    return script;
  }));
  orvtest::LogWatch log;
  if (step == Step::AfterItOpened) {
    ASSERT_NO_FATAL_FAILURE(MakeRoom());
  }
  ASSERT_NO_FATAL_FAILURE(EnterAndReceive(kRoom4));
  switch (step) {
    case Step::BeforeItsWindow:
      g_LobbyPlayer.Logic();
      EXPECT_EQ(g_LobbyPlayer.GetKeptUserStateCount(), 2u + kCrowd) << "kept until the room can take them";
      ASSERT_NO_FATAL_FAILURE(MakeRoom());
      break;
    case Step::WhileItOpens:
      host_.whileOpening = [] { g_LobbyPlayer.Logic(); };
      ASSERT_NO_FATAL_FAILURE(MakeRoom());
      EXPECT_FALSE(host_.whileOpening) << "the pump did not run while the room opened";
      break;
    case Step::AfterItOpened:
      g_LobbyPlayer.Logic();
      break;
  }
  EXPECT_EQ(g_LobbyPlayer.GetKeptUserStateCount(), 0u);
  EXPECT_EQ(g_LobbyPlayer.GetWaitingCount(), 0u);
  EXPECT_TRUE(room_->IsWindowVisible());
  ASSERT_NO_FATAL_FAILURE(ExpectEveryPlayer());
  if (step == Step::BeforeItsWindow) SaveDesktop("room_players_kept.png");

  // Asked to prepare again for the room being entered, the room keeps them.
  view_.ResetRoom();
  ASSERT_NO_FATAL_FAILURE(ExpectEveryPlayer());
  EXPECT_EQ(log.Count("玩家状态被丢弃"), 0);
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, RoomOpeningStep,
                         ::testing::Values(Step::BeforeItsWindow, Step::WhileItOpens, Step::AfterItOpened),
                         [](const ::testing::TestParamInfo<Step>& info) {
                           switch (info.param) {
                             case Step::BeforeItsWindow:
                               return "BeforeItsWindow";
                             case Step::WhileItOpens:
                               return "WhileItOpens";
                             default:
                               return "AfterItOpened";
                           }
                         });

// [SECTION] States dropped

TEST_F(RoomOpeningStates, StatesNoRoomWillTakeAreDroppedWithTheirCount) {
  const auto batchOf = [](int count, DWORD first) {
    std::vector<SSToCUserStateData> users;
    for (int i = 0; i < count; ++i) users.push_back(Player(first + static_cast<DWORD>(i), kRoomNoTable, kRoomNoSeat));
    return Batch(users);
  };
  std::atomic<bool> accept{true};
  ASSERT_NO_FATAL_FAILURE(Open([&](WORD room) {
    return std::vector<WireMessage>{Answer(room, accept.load()), batchOf(3, 70000), batchOf(4, 71000)};
  }));
  struct Case {
    const char* name;
    bool accepted;
    std::function<void()> meanwhile;  // after the pump, before the room opens
    const char* logged;
  } cases[] = {
      {"a refused entry", false, [] {}, "没有房间接收，也没有正在进入的房间：消息<1201>的3条玩家状态被丢弃"},
      {"an entry the player left", true, [] { g_LobbyPlayer.SendLogOffMsg(ORV_SERVER_LOBBY); },
       "为不再进入的房间保留的7条玩家状态被丢弃"},
      {"an entry followed by another", true,
       [&] {
         accept = false;
         ASSERT_EQ(logic_.EnterRoom(kRoom2), 1);
       },
       "为之前进入的房间保留的7条玩家状态被丢弃"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    accept = c.accepted;
    orvtest::LogWatch log;
    ASSERT_NO_FATAL_FAILURE(EnterAndReceive(kRoom4));
    g_LobbyPlayer.Logic();
    EXPECT_EQ(g_LobbyPlayer.GetKeptUserStateCount(), c.accepted ? 7u : 0u);
    c.meanwhile();
    g_LobbyPlayer.Logic();
    EXPECT_EQ(g_LobbyPlayer.GetKeptUserStateCount(), 0u);
    EXPECT_EQ(log.Count(c.logged), 1) << log.Since();
    if (!c.accepted) {
      EXPECT_EQ(log.Count("的4条玩家状态被丢弃"), 1);
    }
    // A room that opens now holds none of them.
    ASSERT_NO_FATAL_FAILURE(MakeRoom());
    EXPECT_EQ(room_->GetData().FindUser(70000), nullptr);
    EXPECT_EQ(room_->GetPlayerList().FindPlayerRow(71000), -1);
    CloseWindows();
    ASSERT_TRUE(lobbytest::PumpLobby([&] { return !logic_.IsAwaitingEnterRoomAnswer(); }));
    boxes_.clear();
  }
}

}  // namespace
