// The transport over real loopback connections: a server in the test, the
// event thread of the transport, and the test standing in for the network
// thread (it hands received packets over itself).
#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "netclient/AceClientConnector.h"
#include "netclient/AceClientHandler.h"
#include "netclient/AceTaskMng.h"
#include "tests/support/HangBound.h"
#include "tests/support/LogWatch.h"
#include "tests/netclient/NetTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using nettest::FrameSpec;
using nettest::WaitUntil;
using orvtest::SocketPeer;

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pool_.StartPool(1), 0);
    connector_->reactor(pool_.GetReactor());
    ASSERT_EQ(connector_->MyStart(), 1);
  }

  void TearDown() override {
    connector_->CancelConnects();
    pool_.StopPool();
    connector_->CloseAllHandlers();
    connector_->reactor(nullptr);
  }

  int Connect(int port, DWORD timeout = 5000) {
    ACE_INET_Addr address(static_cast<u_short>(port), "127.0.0.1");
    return connector_->ConnectAndWait(address, &owner_, ORV_SERVER_LOBBY, timeout);
  }

  // A connection to the test's server: its slot and the server's end.
  CAceCCharacter* Open(SocketPeer& peer, orvtest::LoopbackServer& server) {
    const int index = Connect(server.port());
    if (index < 0) return nullptr;
    peer = server.Accept();
    return peer.valid() ? connector_->GetSlot(index) : nullptr;
  }
  CAceCCharacter* Open(SocketPeer& peer) { return Open(peer, server_); }

  // Waits until the slot holds `count` received packets, then hands them
  // to the owner and returns them.
  std::vector<std::string> Received(CAceCCharacter* slot, size_t count) {
    WaitUntil([&] { return static_cast<size_t>(slot->GetRecvCount()) >= count; });
    slot->GiveRecvListToClientCharacter();
    return owner_.Take();
  }

  static bool Closed(CAceCCharacter* slot) {
    return WaitUntil([&] { return slot->GetHandler() == nullptr; });
  }

  orvtest::LoopbackServer server_;
  nettest::FakeOwner owner_;
  CAceTaskMng pool_;
  std::unique_ptr<CAceClientConnector> connector_ = std::make_unique<CAceClientConnector>();
};

std::string NumberedFrame(int i) {
  FrameSpec layout;
  layout.sequence = static_cast<DWORD>(i);
  layout.payload = i % (ORV_MAX_FRAME_DATA + 1);
  layout.fill = static_cast<BYTE>(i);
  return nettest::Frame(layout);
}

std::string Numbered(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += NumberedFrame(i);
  return bytes;
}

// Queues numbered frames until some wait behind a write the socket cannot
// take (the peer does not read); returns the frames queued.
std::string FillUntilBlocked(CAceCCharacter* slot) {
  std::string queued;
  for (int i = 0; i < 50000 && slot->GetSendCount() < 10; ++i) {
    const std::string frame = NumberedFrame(i);
    slot->AddSendPack(nettest::PackFromFrame(frame));
    queued += frame;
  }
  return queued;
}

TEST_F(TransportTest, ConnectGivesASlotThatKnowsItsOwnerAndType) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->IsConnected());
  EXPECT_EQ(slot->GetCharacter(), &owner_);
  EXPECT_EQ(slot->GetServerType(), ORV_SERVER_LOBBY);
  ASSERT_NE(slot->GetHandler(), nullptr);
  EXPECT_TRUE(slot->GetHandler()->IsOpen());
}

TEST_F(TransportTest, ConnectWhereNothingListensFails) {
  EXPECT_EQ(Connect(orvtest::ClosedPort()), ACE_CONNECT_FAILED);
}

TEST_F(TransportTest, FramesAreAssembledAcrossReadsAndSeveralComeFromOneRead) {
  // Chunks sent one after another; after each, the frames complete so far.
  const std::vector<std::vector<int>> runs = {
      {300, 300, 420}, {510}, {1530}, {1, 509, 1020}, {100, 1000, 430}, {509, 1, 509, 1}};
  for (const auto& chunks : runs) {
    SocketPeer peer;
    CAceCCharacter* slot = Open(peer);
    ASSERT_NE(slot, nullptr);
    int total = 0;
    for (int chunk : chunks) total += chunk;
    const std::string stream = Numbered(total / ORV_FRAME_SIZE);
    std::vector<std::string> got;
    int sent = 0;
    for (int chunk : chunks) {
      ASSERT_TRUE(peer.Send(stream.substr(static_cast<size_t>(sent), static_cast<size_t>(chunk))));
      sent += chunk;
      const size_t complete = static_cast<size_t>(sent / ORV_FRAME_SIZE);
      auto more = Received(slot, complete - got.size());
      got.insert(got.end(), more.begin(), more.end());
      EXPECT_EQ(got.size(), complete);
    }
    ASSERT_EQ(got.size(), stream.size() / ORV_FRAME_SIZE);
    for (size_t i = 0; i < got.size(); ++i) {
      std::string expected = stream.substr(i * ORV_FRAME_SIZE, ORV_FRAME_SIZE);
      reinterpret_cast<ORV_PK_HEADER*>(&expected[0])->wServerType = ORV_SERVER_LOBBY;
      EXPECT_EQ(got[i], expected) << "frame " << i;
    }
    slot->Release();
  }
}

TEST_F(TransportTest, AnInvalidFrameIsDroppedAndTheConnectionStays) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  orvtest::LogWatch log;
  FrameSpec bad;
  bad.size = 600;
  FrameSpec good;
  good.command = CMD_TABLE_FAN;
  ASSERT_TRUE(peer.Send(nettest::Frame(bad) + nettest::Frame(good)));
  const auto got = Received(slot, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(nettest::HeaderOf(got[0]).wCommand, CMD_TABLE_FAN);
  EXPECT_NE(slot->GetHandler(), nullptr);
  EXPECT_EQ(log.Count("收到无效消息包，PackSize 错误，有外挂了！<600>！"), 1);
}

TEST_F(TransportTest, AProxyAnswerBecomesOneReplyPacket) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  slot->SetProxyMode(TRUE);
  ASSERT_TRUE(peer.Send(orvtest::Bytes({0x05, 0x00})));
  const auto got = Received(slot, 1);
  ASSERT_EQ(got.size(), 1u);
  const ORV_PK_HEADER& header = nettest::HeaderOf(got[0]);
  EXPECT_EQ(header.wCommand, CMD_PROXY_REPLY);
  EXPECT_EQ(header.wSize, 26);
  EXPECT_EQ(header.wPartIndex, 26);
  EXPECT_EQ(header.wPartFlag, ORV_PART_SINGLE);
  EXPECT_EQ(DWORD{header.dwSequence}, ORV_SEQUENCE_NONE);
  EXPECT_EQ(got[0].substr(24, 2), orvtest::Bytes({0x05, 0x00}));

  // Out of proxy mode the same connection reads frames again.
  slot->SetProxyMode(FALSE);
  ASSERT_TRUE(peer.Send(nettest::FrameWithSequence(1)));
  EXPECT_EQ(Received(slot, 1).size(), 1u);
}

TEST_F(TransportTest, PacketsAreWrittenAsWholeFramesInOrder) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  std::string expected;
  for (int payload : {0, 10, 200, ORV_MAX_FRAME_DATA}) {
    FrameSpec layout;
    layout.command = CMD_PING;
    layout.payload = payload;
    slot->AddSendPack(nettest::Pack(layout));
    expected += nettest::Frame(layout);  // zero filler
  }
  std::string got;
  ASSERT_TRUE(peer.ReadExact(expected.size(), got));
  EXPECT_EQ(got, expected);
}

TEST_F(TransportTest, ProxyBytesGoOutRawAndBadPacketsAreSkipped) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  orvtest::LogWatch log;
  FrameSpec greeting;
  greeting.command = CMD_PROXY_BYTES;
  greeting.payload = 4;
  ORV_PK_HEADER* pack = nettest::Pack(greeting);
  std::memcpy(pack->GetDataPtr(), "\x05\x02\x00\x02", 4);
  slot->AddSendPack(pack);
  FrameSpec oversized;
  oversized.size = ORV_FRAME_SIZE + 1;
  slot->AddSendPack(nettest::Pack(oversized));
  FrameSpec shortProxy;
  shortProxy.command = CMD_PROXY_BYTES;
  shortProxy.size = 20;
  slot->AddSendPack(nettest::Pack(shortProxy));
  FrameSpec next;
  next.command = CMD_FIND_SEAT;
  slot->AddSendPack(nettest::Pack(next));

  std::string got;
  ASSERT_TRUE(peer.ReadExact(4 + ORV_FRAME_SIZE, got));
  EXPECT_EQ(got.substr(0, 4), orvtest::Bytes({0x05, 0x02, 0x00, 0x02}));
  EXPECT_EQ(got.substr(4), nettest::Frame(next));
  EXPECT_NE(slot->GetHandler(), nullptr);
  EXPECT_EQ(log.Count("Write 失败！ErrCode<-4>"), 2);
}

// Writes that do not fit in the socket are finished by the event thread,
// while a read is pending on the same connection, and every byte arrives.
TEST_F(TransportTest, ReadingAndWritingAtOnceFinishesInTime) {
  orvtest::LoopbackServer server(16, 4096);  // a small window makes writes block
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer, server);
  ASSERT_NE(slot, nullptr);
  const int count = 400;
  const std::string outgoing = FillUntilBlocked(slot);
  const std::string incoming = Numbered(count);
  ASSERT_TRUE(slot->GetHandler()->IsWriting()) << "the peer has not read yet: a write waits";

  std::string got;
  std::thread sender([&] { peer.Send(incoming, orvtest::kHangMs); });
  const bool read = peer.ReadExact(outgoing.size(), got, orvtest::kHangMs);
  sender.join();
  ASSERT_TRUE(read) << "got " << got.size() << " of " << outgoing.size() << " bytes";
  EXPECT_EQ(got, outgoing);

  std::vector<std::string> frames;
  ASSERT_TRUE(WaitUntil(
      [&] {
        slot->GiveRecvListToClientCharacter();
        for (auto& frame : owner_.Take()) frames.push_back(frame);
        return frames.size() >= static_cast<size_t>(count);
      },
      10000));
  for (int i = 0; i < count; ++i) EXPECT_EQ(DWORD{nettest::HeaderOf(frames[static_cast<size_t>(i)]).dwSequence}, static_cast<DWORD>(i));
  EXPECT_TRUE(WaitUntil([&] { return !slot->GetHandler()->IsWriting(); }));
}

TEST_F(TransportTest, AWriteStuckLongerThanTheLimitClosesWhenMoreIsQueued) {
  platform::FakeClock clock(200000);
  orvtest::LoopbackServer server(16, 4096);
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer, server);
  ASSERT_NE(slot, nullptr);
  CAceClientHandler* handler = slot->GetHandler();
  FillUntilBlocked(slot);
  ASSERT_GE(slot->GetSendCount(), 10);
  ASSERT_TRUE(handler->IsWriting());

  orvtest::LogWatch log;
  clock.Advance(ACE_WRITE_TIMEOUT);
  slot->AddSendPack(nettest::Pack(FrameSpec()));
  EXPECT_EQ(slot->GetHandler(), handler);
  clock.Advance(1);
  slot->AddSendPack(nettest::Pack(FrameSpec()));
  EXPECT_EQ(slot->GetHandler(), nullptr);
  EXPECT_FALSE(handler->IsInUse());
  EXPECT_TRUE(slot->IsConnected());
  EXPECT_TRUE(peer.WaitClosed());
  EXPECT_EQ(log.Count("Write 没有返回，断开连接！<-1><" + std::to_string(slot->GetNID()) + ">"), 1);
}

TEST_F(TransportTest, APeerThatGoesAwayDetachesTheHandler) {
  for (bool reset : {false, true}) {
    platform::FakeClock clock(300000);
    SocketPeer peer;
    CAceCCharacter* slot = Open(peer);
    ASSERT_NE(slot, nullptr);
    CAceClientHandler* handler = slot->GetHandler();
    if (reset)
      peer.Reset();
    else
      peer.Close();
    ASSERT_TRUE(Closed(slot)) << (reset ? "reset" : "closed");
    EXPECT_TRUE(slot->IsConnected()) << "the slot stays its owner's until released";
    EXPECT_EQ(slot->GetReconnectTime(), 300000u + ACE_RECONNECT_DELAY);
    EXPECT_FALSE(handler->IsInUse());
    EXPECT_EQ(handler->GetReuseTime(), 300000u + ACE_SLOT_REUSE_DELAY);
    // Queueing on a closed connection keeps the packet for a rebuild.
    slot->AddSendPack(nettest::Pack(FrameSpec()));
    EXPECT_EQ(slot->GetSendCount(), 1);
    slot->Release();
  }
}

// A burst far larger than a receive queue (20 of the largest messages)
// that nobody hands on yet waits in the socket: the connection stops
// reading at the queue's window and reads on once the queue was handed to
// the owner, and every frame arrives in order.
TEST_F(TransportTest, ABurstBeyondTheQueueWaitsInTheSocketAndLosesNothing) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  orvtest::LogWatch log;
  const int count = 20 * ORV_MAX_PARTS;
  bool sent = false;
  std::thread burst([&] { sent = peer.Send(Numbered(count), 30000); });
  const bool filled = WaitUntil([&] { return slot->GetRecvCount() >= ACE_QUEUE_WINDOW; });
  // Nothing hands the queue on: reading must stay stopped.
  const bool overran =
      WaitUntil([&] { return slot->GetRecvCount() > ACE_QUEUE_WINDOW || slot->GetHandler() == nullptr; }, 300);
  std::vector<std::string> frames;
  const bool all = WaitUntil(
      [&] {
        slot->GiveRecvListToClientCharacter();
        for (auto& frame : owner_.Take()) frames.push_back(frame);
        return frames.size() >= static_cast<size_t>(count);
      },
      30000);
  burst.join();
  ASSERT_TRUE(filled);
  EXPECT_FALSE(overran) << "read on while the queue was full";
  ASSERT_TRUE(sent);
  ASSERT_TRUE(all) << frames.size() << " of " << count << " frames";
  ASSERT_EQ(frames.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string expected = NumberedFrame(i);
    reinterpret_cast<ORV_PK_HEADER*>(&expected[0])->wServerType = ORV_SERVER_LOBBY;
    EXPECT_TRUE(frames[static_cast<size_t>(i)] == expected) << "frame " << i;
  }
  EXPECT_NE(slot->GetHandler(), nullptr);
  EXPECT_EQ(log.Count("链表长了"), 0);
  EXPECT_EQ(log.Count("未处理的接收包太多"), 0);
}

// A peer that floods an owner who processes nothing, far beyond any legal
// burst, is cut off; what came before stays with the owner, in order.
TEST_F(TransportTest, AFloodTheOwnerCannotKeepUpWithClosesButKeepsWhatCame) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  orvtest::LogWatch log;
  std::thread flood([&] { peer.Send(Numbered(ACE_MAX_UNREAD_PACKS + 4 * ACE_QUEUE_WINDOW), 30000); });
  // The test hands the queue on as the network thread would; the owner
  // never takes anything.
  const bool closed = WaitUntil(
      [&] {
        slot->GiveRecvListToClientCharacter();
        return slot->GetHandler() == nullptr;
      },
      30000);
  flood.join();
  ASSERT_TRUE(closed);
  EXPECT_TRUE(peer.WaitClosed());
  EXPECT_EQ(log.Count("Ace 未处理的接收包太多，断开连接！"), 1);
  slot->GiveRecvListToClientCharacter();
  const auto kept = owner_.Take();
  EXPECT_GT(kept.size(), static_cast<size_t>(ACE_MAX_UNREAD_PACKS));
  EXPECT_LE(kept.size(), static_cast<size_t>(ACE_MAX_UNREAD_PACKS + 2 * ACE_QUEUE_WINDOW));
  for (size_t i = 0; i < kept.size(); ++i)
    ASSERT_EQ(DWORD{nettest::HeaderOf(kept[i]).dwSequence}, static_cast<DWORD>(i)) << "in order, frame " << i;
}

TEST_F(TransportTest, ASendQueueBeyondTheLimitClosesButKeepsItsPackets) {
  orvtest::LoopbackServer server(16, 4096);
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer, server);
  ASSERT_NE(slot, nullptr);
  int added = 0;
  while (added < 20000 && slot->GetHandler() != nullptr) {
    slot->AddSendPack(nettest::Pack(FrameSpec()));
    ++added;
  }
  EXPECT_EQ(slot->GetHandler(), nullptr);
  EXPECT_EQ(slot->GetSendCount(), ACE_MAX_QUEUE_PACKS);
}

TEST_F(TransportTest, ReleaseClosesTheConnection) {
  SocketPeer peer;
  CAceCCharacter* slot = Open(peer);
  ASSERT_NE(slot, nullptr);
  slot->AddRecvPack(nettest::Pack(FrameSpec()));
  slot->Release();
  EXPECT_TRUE(peer.WaitClosed());
  EXPECT_FALSE(slot->IsConnected());
  EXPECT_EQ(slot->GetRecvCount(), 0);
}

TEST_F(TransportTest, ConcurrentConnectsEachGetTheirOwnOutcome) {
  const int refused = orvtest::ClosedPort();
  std::vector<int> good(20), bad(20);
  std::thread a([&] {
    for (int& result : good) result = Connect(server_.port());
  });
  std::thread b([&] {
    for (int& result : bad) result = Connect(refused);
  });
  a.join();
  b.join();
  for (int result : bad) EXPECT_EQ(result, ACE_CONNECT_FAILED);
  std::set<int> slots;
  for (int result : good) {
    EXPECT_GE(result, 0);
    slots.insert(result);
  }
  EXPECT_EQ(slots.size(), good.size());
}

TEST_F(TransportTest, AConnectGivenUpIsClosedAndItsSlotReleasedWhenItCompletes) {
  // A full accept queue drops the handshake, so the connect hangs until
  // the queue has room again and the client retries (after about 1 s).
  orvtest::LoopbackServer server(0);
  SocketPeer first = orvtest::ConnectLoopback(server.port());
  ASSERT_TRUE(first.valid());
  std::vector<SocketPeer> fillers;
  int result = ACE_CONNECT_TIMED_OUT;
  for (int i = 0; i < 4 && (result = Connect(server.port(), 300)) >= 0; ++i) {
    connector_->GetSlot(result)->Release();  // the queue had room after all
    fillers.push_back(orvtest::ConnectLoopback(server.port()));
  }
  ASSERT_EQ(result, ACE_CONNECT_TIMED_OUT);

  // Make room: the hanging connect completes late, and is closed at once.
  orvtest::LogWatch log;
  // Every connection the queue held is taken as it comes; the late one is
  // whichever its client closes (the fillers stay open), however long the
  // client takes to see it complete.
  std::vector<SocketPeer> accepted;
  bool lateClosed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
  while (!lateClosed && std::chrono::steady_clock::now() < deadline) {
    SocketPeer peer = server.Accept(100);
    if (peer.valid()) accepted.push_back(std::move(peer));
    for (SocketPeer& p : accepted) lateClosed = lateClosed || p.WaitClosed(0);
  }
  ASSERT_TRUE(lateClosed) << "the late connection was not closed";
  EXPECT_TRUE(WaitUntil([&] {
    for (int i = 0; i < ACE_SLOT_COUNT; ++i)
      if (connector_->GetSlot(i)->IsConnected()) return false;
    return true;
  }));
  EXPECT_EQ(log.Count("连接在等待结束后才完成，已关闭！"), 1);
}

}  // namespace
