// What a peer sent before its connection closed is heard before the close:
// a SOCKS5 proxy that refuses every method and closes or resets at once is
// named as refusing however the refusal and the close reach the owner, and
// a server's last frames are read when the client's stuck write fails
// first on the reset that follows them.
#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "netclient/AceCCharacter.h"
#include "netclient/AceClientHandler.h"
#include "tests/netclient/NetTestUtil.h"
#include "tests/netclient/PlayerTestUtil.h"
#include "tests/support/HangBound.h"
#include "tests/support/LogWatch.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using nettest::TestPlayer;
using orvtest::Bytes;
using orvtest::SocketPeer;

// Runs until `done` holds or the hang bound passes.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Holds the owner's receive lock from a thread of its own until Free, so
// that the network thread cannot hand the slot's packets over meanwhile.
// A hand-over stuck behind it ends when Free is called or at the hang
// bound, whichever comes first.
class OwnerHold {
 public:
  explicit OwnerHold(TestPlayer& player) : player_(player) {
    thread_ = std::thread([this] {
      player_.EnterCriticalSection_Recv();
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::milliseconds(orvtest::kHangMs), [this] { return freed_; });
      player_.LeaveCriticalSection_Recv();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  ~OwnerHold() { Free(); }
  OwnerHold(const OwnerHold&) = delete;
  OwnerHold& operator=(const OwnerHold&) = delete;

  void Free() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      freed_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  TestPlayer& player_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool freed_ = false;
};

class LastWords : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AceClientBuild(), 1); }
  void TearDown() override {
    player_.Release();
    AceClientRelease();
  }

  CNetClientMng* Mng() { return player_.GetMng(); }
  bool SlotClosed(WORD type) {
    CAceCCharacter* slot = Mng()->GetConnection(type);
    return slot != nullptr && slot->GetHandler() == nullptr;
  }

  TestPlayer player_;
};

// How the refusal and the close reach the owner when its connection check
// runs.
enum class Arrival {
  OnTheWay,     // still in the slot or being handed over to the owner
  WithOwner,    // in the owner's list, not handled yet
  AsItComes,    // whenever the pump meets them
};

TEST_F(LastWords, AProxysRefusalIsNamedHoweverItsCloseArrives) {
  orvtest::LoopbackServer proxy;
  Mng()->m_bUseProxy = 1;
  Mng()->SetProxyPara(nettest::Loopback(), proxy.port());
  struct Case {
    const char* name;
    bool reset;  // the proxy resets the connection rather than closing it
    Arrival arrival;
  } cases[] = {
      {"closed, the check before the hand-over", false, Arrival::OnTheWay},
      {"reset, the check before the hand-over", true, Arrival::OnTheWay},
      {"closed, the check before the pump", false, Arrival::WithOwner},
      {"reset, the check before the pump", true, Arrival::WithOwner},
      {"closed, as it comes", false, Arrival::AsItComes},
      {"reset, as it comes", true, Arrival::AsItComes},
  };
  constexpr int kRuns = 10;
  for (const Case& c : cases) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      orvtest::LogWatch log;
      player_.cuts.clear();
      Mng()->ResetProxyPara();
      ASSERT_EQ(Mng()->BuildByServerType(ORV_SERVER_LOBBY, static_cast<int>(inet_addr("10.0.0.1")), 8080), 1);
      SocketPeer peer = proxy.Accept();
      ASSERT_TRUE(peer.valid());
      player_.Logic();  // the greeting leaves
      std::string greeting;
      ASSERT_TRUE(peer.ReadExact(3, greeting));

      // Every method refused, and the connection ended in the same breath.
      const auto refuseAndEnd = [&] {
        ASSERT_TRUE(peer.Send(Bytes({5, 0xFF})));
        if (c.reset)
          peer.Reset();
        else
          peer.Close();
      };
      if (c.arrival == Arrival::OnTheWay) {
        OwnerHold hold(player_);
        refuseAndEnd();
        ASSERT_TRUE(WaitFor([&] { return SlotClosed(ORV_SERVER_LOBBY); }));
        Mng()->CheckCut();
        EXPECT_TRUE(player_.cuts.empty()) << "the close was acted on before the refusal reached the owner";
        EXPECT_TRUE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
      } else if (c.arrival == Arrival::WithOwner) {
        refuseAndEnd();
        ASSERT_TRUE(WaitFor([&] { return player_.RecvCount() > 0 && SlotClosed(ORV_SERVER_LOBBY); }));
        Mng()->CheckCut();
        EXPECT_TRUE(player_.cuts.empty()) << "the close was acted on before the refusal was handled";
      } else {
        refuseAndEnd();
      }
      ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return !player_.cuts.empty(); }, orvtest::kHangMs, 2));
      EXPECT_EQ(log.Count("代理服务器请求失败"), 1);
      EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
      EXPECT_FALSE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
      EXPECT_FALSE(Mng()->IsProxySucceed(ORV_SERVER_LOBBY));
      if (HasFailure()) return;
    }
  }
}

// The client's write waits on a server that reads nothing, and its reading
// waits on a full queue that the owner has not taken yet; then the server
// sends its last frame and resets. The reset fails the write first; the
// frames still in the socket are read before the connection closes.
TEST_F(LastWords, FramesBeforeAResetAreReadWhenTheStuckWriteFailsFirst) {
  orvtest::LoopbackServer server(8, 4096);
  ASSERT_EQ(Mng()->BuildByServerType(ORV_SERVER_LOBBY, nettest::Loopback(), server.port()), 1);
  SocketPeer peer = server.Accept();
  ASSERT_TRUE(peer.valid());
  CAceCCharacter* slot = Mng()->GetConnection(ORV_SERVER_LOBBY);
  ASSERT_NE(slot, nullptr);
  CAceClientHandler* handler = slot->GetHandler();
  ASSERT_NE(handler, nullptr);

  constexpr int kFlood = ACE_QUEUE_WINDOW + 40;
  constexpr WORD kFloodCommand = 1500, kLastCommand = 1599;
  nettest::FrameSpec flooding;
  flooding.command = kFloodCommand;
  flooding.payload = 8;
  {
    OwnerHold hold(player_);
    // The network thread takes a first frame and waits for the owner with
    // it; what follows stays in the slot, which fills and stops reading.
    ASSERT_TRUE(peer.Send(nettest::Frame(flooding)));
    ASSERT_TRUE(WaitFor([&] { return slot->GetRecvCount() == 0 && slot->HasRecvForOwner(); }));
    std::string flood;
    for (int i = 0; i < kFlood; ++i) flood += nettest::Frame(flooding);
    ASSERT_TRUE(peer.Send(flood));
    ASSERT_TRUE(WaitFor([&] { return handler->IsReadingPaused(); })) << "the queue never filled";

    // Requests until the socket takes no more.
    const std::string body(400, 'w');
    for (int round = 0; !handler->IsWriting(); ++round) {
      ASSERT_LT(round, 10000) << "the write never waited";
      for (int i = 0; i < ACE_QUEUE_WINDOW; ++i)
        player_.SYS_Message(CMD_ROOM_TREE_REQUEST, ORV_SERVER_LOBBY, 1, 1, 1, body.data(),
                            static_cast<WORD>(body.size()));
      player_.SendLogic();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    nettest::FrameSpec last;
    last.command = kLastCommand;
    ASSERT_TRUE(peer.Send(nettest::Frame(last)));
    peer.Reset();
    ASSERT_TRUE(WaitFor([&] { return SlotClosed(ORV_SERVER_LOBBY); }));
  }
  ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return !player_.cuts.empty(); }, orvtest::kHangMs, 2));
  std::vector<WORD> heard;
  for (const nettest::Explained& e : player_.explained) heard.push_back(e.command);
  std::vector<WORD> sent(kFlood + 1, kFloodCommand);
  sent.push_back(kLastCommand);
  EXPECT_EQ(player_.Count(kLastCommand), 1);
  EXPECT_EQ(player_.Count(kFloodCommand), kFlood + 1);
  EXPECT_EQ(heard, sent);
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
}

}  // namespace
