#include "netclient/AceGameClient.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HangBound.h"
#include "tests/support/LogWatch.h"
#include "tests/netclient/NetTestUtil.h"
#include "tests/support/LoopbackServer.h"

namespace {

using nettest::FrameSpec;
using nettest::WaitUntil;

TEST(AceGameClientTest, BuildNeedsAThread) {
  auto client = std::make_unique<CAceGameClient>();
  EXPECT_EQ(client->Build(0), ACE_BUILD_BAD_THREADS);
  EXPECT_EQ(client->Connect(CString("127.0.0.1"), 1), ACE_CONNECT_NOT_STARTED) << "nothing was started";
}

// A running client connected to a server of the test's own as a game
// server's connection for `owner`, and the server's end of it.
struct Link {
  orvtest::LoopbackServer server;
  std::unique_ptr<CAceGameClient> client = std::make_unique<CAceGameClient>();
  int index = -1;
  orvtest::SocketPeer peer;

  void Open(nettest::FakeOwner* owner) {
    ASSERT_EQ(client->Build(1), 1);
    index = client->Connect(CString("127.0.0.1"), server.port(), owner, ORV_SERVER_GAME);
    ASSERT_GE(index, 0);
    peer = server.Accept();
    ASSERT_TRUE(peer.valid());
  }
};

TEST(AceGameClientTest, TheNetworkThreadHandsFramesToTheOwner) {
  nettest::FakeOwner owner;
  Link link;
  ASSERT_NO_FATAL_FAILURE(link.Open(&owner));
  auto& [server, client, index, peer] = link;
  std::string frames;
  for (DWORD sequence = 1; sequence <= 3; ++sequence) frames += nettest::FrameWithSequence(sequence);
  ASSERT_TRUE(peer.Send(frames));
  ASSERT_TRUE(WaitUntil([&] { return owner.Count() == 3; }));
  const auto got = owner.Take();
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(DWORD{nettest::HeaderOf(got[i]).dwSequence}, i + 1);
    EXPECT_EQ(nettest::HeaderOf(got[i]).wServerType, ORV_SERVER_GAME);
  }

  FrameSpec reply;
  reply.command = CMD_ECHO_REPLY_A;
  client->GetSlot(index)->AddSendPack(nettest::Pack(reply));
  std::string written;
  ASSERT_TRUE(peer.ReadExact(ORV_FRAME_SIZE, written));
  EXPECT_EQ(written, nettest::Frame(reply));

  // Stopping waits for the network thread, which closes every connection
  // on its way out.
  client->Release();
  EXPECT_EQ(client->GetSlot(index)->GetHandler(), nullptr);
  EXPECT_TRUE(peer.WaitClosed());
  EXPECT_EQ(client->Connect(CString("127.0.0.1"), server.port()), ACE_CONNECT_NOT_STARTED);
}

// The network thread sleeps between arrivals (its next purge is 30 s
// away): each frame that arrives meanwhile must wake it, and reach the
// owner well before the purge would pass by.
TEST(AceGameClientTest, FramesArrivingWhileTheNetworkThreadSleepsWakeIt) {
  nettest::FakeOwner owner;
  Link link;
  ASSERT_NO_FATAL_FAILURE(link.Open(&owner));
  for (DWORD sequence = 1; sequence <= 3; ++sequence) {
    ASSERT_TRUE(link.peer.Send(nettest::FrameWithSequence(sequence)));
    ASSERT_TRUE(WaitUntil([&] { return owner.Count() == sequence; }, orvtest::kHangMs)) << "frame " << sequence;
  }
  link.client->Release();
}

// The threads of this process waiting in epoll: the event thread at rest.
std::vector<pid_t> ThreadsInEpoll() {
  std::vector<pid_t> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "syscall");
    long number = -1;
    if (!(in >> number)) continue;
    bool epoll = number == SYS_epoll_pwait;
#if defined(SYS_epoll_wait)
    epoll = epoll || number == SYS_epoll_wait;
#endif
    if (epoll) found.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
  }
  return found;
}

// A signal that interrupts the event thread's wait, as a stop and a
// continue (Ctrl-Z, then fg) or a debugger attaching do, leaves its loop
// running: frames still arrive.
TEST(AceGameClientTest, TheEventLoopOutlivesASignalThatInterruptsItsWait) {
  nettest::FakeOwner owner;
  Link link;
  ASSERT_NO_FATAL_FAILURE(link.Open(&owner));
  std::vector<pid_t> waiting;
  ASSERT_TRUE(WaitUntil([&] { return !(waiting = ThreadsInEpoll()).empty(); }, orvtest::kHangMs));
  struct sigaction quiet {}, old {};
  quiet.sa_handler = [](int) {};
  sigemptyset(&quiet.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &quiet, &old), 0);
  for (const pid_t tid : waiting) syscall(SYS_tgkill, getpid(), tid, SIGUSR1);
  ASSERT_TRUE(link.peer.Send(nettest::FrameWithSequence(1)));
  EXPECT_TRUE(WaitUntil([&] { return owner.Count() == 1; }, orvtest::kHangMs));
  link.client->Release();
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(AceGameClientTest, HostsByNameAndBadPorts) {
  orvtest::LoopbackServer server;
  auto client = std::make_unique<CAceGameClient>();
  ASSERT_EQ(client->Build(1), 1);
  EXPECT_GE(client->Connect(CString("localhost"), server.port()), 0);
  EXPECT_GE(client->Connect(server.address()), 0);
  EXPECT_EQ(client->Connect(CString("127.0.0.1"), 70000), ACE_CONNECT_NOT_STARTED);
  EXPECT_EQ(client->Connect(CString("127.0.0.1"), orvtest::ClosedPort()), ACE_CONNECT_FAILED);
}

TEST(AceGameClientTest, ASecondBuildReplacesTheFirst) {
  orvtest::LoopbackServer server;
  auto client = std::make_unique<CAceGameClient>();
  ASSERT_EQ(client->Build(1), 1);
  const int first = client->Connect(CString("127.0.0.1"), server.port());
  ASSERT_GE(first, 0);
  orvtest::SocketPeer peer = server.Accept();
  ASSERT_EQ(client->Build(1), 1);
  EXPECT_TRUE(peer.WaitClosed()) << "the first service's connections end with it";
  EXPECT_GE(client->Connect(CString("127.0.0.1"), server.port()), 0);
}

TEST(AceGameClientTest, TheLibrarysServiceStartsAndStops) {
  EXPECT_EQ(AceClientBuild(), 1);
  orvtest::LoopbackServer server;
  EXPECT_GE(GetAceGameClient().Connect(server.address()), 0);
  EXPECT_EQ(AceClientRelease(), 1);
  EXPECT_EQ(AceClientRelease(), 1);
}

TEST(AceGameClientTest, AnEventThreadThatCannotStartFailsTheBuild) {
  // With no file descriptor left, the reactor cannot be made.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own checks need file descriptors";
#endif
  auto client = std::make_unique<CAceGameClient>();
  GetAceGameClient();
  orvtest::LogWatch log;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int probe = open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  close(probe);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(probe);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int result = client->Build(1);
  const int library = AceClientBuild();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(result, ACE_BUILD_NO_EVENT_THREAD);
  EXPECT_EQ(library, 0);
  EXPECT_EQ(log.Count("Ace::Build 失败<-1001>"), 1);
  AceClientRelease();
}

}  // namespace
