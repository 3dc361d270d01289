/*
 * Checks the copy-data channel: a process opens a mailbox under a title as a Unix datagram socket
 * file in the run-time folder, and others find it, send coded messages to it, and have them
 * dispatched to its receiver. The fixture points XDG_RUNTIME_DIR at a fresh temporary folder, and
 * a helper program plays the other process. The tests cover titles held by live and dead
 * processes, sweeping of stale sockets, closing that removes only its own socket, title and size
 * limits, senders of another user, and the datagram format.
 */
#include "platform/core/CopyData.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/UserFolders.h"
#include "platform/core/core.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

class CopyDataTest : public ::testing::Test {
 protected:
  // Dispatches until `count` messages arrived or 10 s passed.
  void Receive(platform::CopyDataMailbox* box, size_t count) {
    // At most 100 polls of 100 ms, 10 s in all; Dispatch runs after each poll, and the loop stops
    // once count messages have arrived.
    for (int i = 0; i < 100 && got_.size() < count; ++i) {
      pollfd p{box->Descriptor(), POLLIN, 0};
      poll(&p, 1, 100);
      box->Dispatch();
    }
  }
  platform::CopyDataMailbox::Receiver Collect() {
    // Appends each delivered message to got_.
    return [this](const platform::CopyDataMessage& m) { got_.push_back(m); };
  }
  static COPYDATASTRUCT Message(ULONG_PTR code, const std::string& data = std::string()) {
    // Points into data, so the string must outlive the send; the tests pass it within the same
    // expression.
    return COPYDATASTRUCT{code, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
  }

  std::vector<platform::CopyDataMessage> got_;
  orvtest::TempDir dir_;
  // Declared after dir_, so it is built with the folder's path already set.
  orvtest::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path()};
};

TEST_F(CopyDataTest, LobbyAndGameFindEachOtherAndExchangeMessages) {
  // The pid makes the title unique to this run; the helper opens the title with "_Lobby" appended.
  const std::string link = "OrvGame_" + std::to_string(getpid()) + "_41";
  const std::string game = link + "_Lobby";
  platform::CopyDataMailbox lobby;
  ASSERT_TRUE(lobby.Open(link, Collect()));
  EXPECT_FALSE(platform::FindCopyDataWindow(game));

  const std::string out = dir_ / "game.out";
  orvtest::ChildProcess helper;
  // The helper opens the game title, sends code 2005 with "from helper" to the link, then waits
  // for one answer and writes its code, sender title and data to out.
  ASSERT_TRUE(helper.Start({orvtest::BuiltProgram("orv_proc_helper"), "copydata", game, link, out}));
  Receive(&lobby, 1);
  ASSERT_EQ(1u, got_.size());
  EXPECT_EQ(2005u, got_[0].code);
  EXPECT_EQ(game, got_[0].senderTitle);
  EXPECT_EQ("from helper", got_[0].data);
  EXPECT_EQ(static_cast<DWORD>(helper.pid()), got_[0].senderProcessId);

  ASSERT_TRUE(platform::FindCopyDataWindow(game));
  EXPECT_TRUE(platform::SendCopyData(game, link, Message(1001, std::string("x\0y", 3))));
  EXPECT_EQ(0, helper.Wait(orvtest::kHangMs));
  // The data keeps its embedded zero byte: all 3 bytes arrive.
  EXPECT_EQ("1001 " + link + " " + std::string("x\0y", 3), orvtest::ReadFile(out));

  // The game is gone: it cannot be found and a message fails cleanly.
  EXPECT_FALSE(platform::FindCopyDataWindow(game));
  SetLastError(0);
  EXPECT_FALSE(platform::SendCopyData(game, link, Message(1001)));
  // Sending to a title nobody holds fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(CopyDataTest, TitleOfADeadProcessIsFreeAgainButALiveOneIsNot) {
  const std::string title = "OrvGame_1_2_Lobby";
  orvtest::ChildProcess helper;
  // The helper opens the title, then waits for an answer that never comes.
  ASSERT_TRUE(helper.Start({orvtest::BuiltProgram("orv_proc_helper"), "copydata", title, "nobody", dir_ / "x"}));
  ASSERT_TRUE(orvtest::WaitUntil([&] { return platform::FindCopyDataWindow(title); }, orvtest::kHangMs));
  platform::CopyDataMailbox box;
  SetLastError(0);
  // A title held by a live process cannot be opened again, and the error says so.
  EXPECT_FALSE(box.Open(title, Collect()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());

  helper.Kill();  // its socket file stays behind
  // The leftover socket file of a dead process neither counts as found nor takes messages.
  EXPECT_FALSE(platform::FindCopyDataWindow(title));
  EXPECT_FALSE(platform::SendCopyData(title, "", Message(1)));
  // Opening over the stale file succeeds.
  ASSERT_TRUE(box.Open(title, Collect()));
  EXPECT_TRUE(platform::SendCopyData(title, "", Message(7)));
  Receive(&box, 1);
  ASSERT_EQ(1u, got_.size());
  EXPECT_EQ(7u, got_[0].code);
  box.Close();
  EXPECT_FALSE(platform::FindCopyDataWindow(title));
}

// A process that ends with a window open removes its socket; one that is
// killed leaves it, and the next process to open a window sweeps it, but
// never a socket somebody receives on, nor anything that is no socket.
TEST_F(CopyDataTest, SocketsOfEndedProcessesGoAndLiveOnesStay) {
  const std::string folder = platform::RuntimeFolder();
  ASSERT_FALSE(folder.empty());
  // Maps a title to its socket path, folder/win. followed by the name ObjectFileName builds.
  auto file = [&](const std::string& title) { return folder + "/" + platform::ObjectFileName("win.", title, 200); };
  auto exists = [](const std::string& path) { return access(path.c_str(), F_OK) == 0; };
  const std::string helper = orvtest::BuiltProgram("orv_proc_helper");

  orvtest::ChildProcess killed;
  ASSERT_TRUE(killed.Start({helper, "copydata", "killed", "nobody", dir_ / "x"}));
  ASSERT_TRUE(orvtest::WaitUntil([&] { return platform::FindCopyDataWindow("killed"); }, orvtest::kHangMs));
  killed.Kill();
  ASSERT_TRUE(exists(file("killed")));
  // Bound by a socket of its own, not through a mailbox: still live.
  const int live = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(live, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, file("live").c_str(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(0, bind(live, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
  // A plain file with a socket-style name, which the sweep must not touch.
  orvtest::WriteFile(file("plain"), "kept");

  orvtest::ChildProcess ended;
  // This helper opens a window under "ended", writes "open" to the ready file and returns
  // normally.
  ASSERT_TRUE(ended.Start({helper, "window-return", "ended", dir_ / "ended.ready"}));
  EXPECT_EQ(0, ended.Wait(orvtest::kHangMs));
  EXPECT_EQ("open", orvtest::ReadFile(dir_ / "ended.ready"));
  // The normal exit removed its own socket, and its open swept the killed process's. The bound
  // socket and the plain file stay.
  EXPECT_FALSE(exists(file("ended")));
  EXPECT_FALSE(exists(file("killed")));
  EXPECT_TRUE(exists(file("live")));
  EXPECT_TRUE(platform::FindCopyDataWindow("live"));
  EXPECT_EQ("kept", orvtest::ReadFile(file("plain")));
  close(live);
}

// A mailbox whose socket was removed behind its back and whose title was
// taken again leaves the new owner's socket alone when it closes.
TEST_F(CopyDataTest, ClosingRemovesOnlyTheMailboxsOwnSocket) {
  platform::CopyDataMailbox old;
  ASSERT_TRUE(old.Open("taken", Collect()));
  // For a short title the socket file is simply win.taken in the run-time folder.
  const std::string path = platform::RuntimeFolder() + "/win.taken";
  ASSERT_EQ(0, unlink(path.c_str()));
  platform::CopyDataMailbox taker;
  ASSERT_TRUE(taker.Open("taken", Collect()));
  // Closing old must not remove taker's socket, which now sits at the same path.
  old.Close();
  EXPECT_TRUE(platform::FindCopyDataWindow("taken"));
  taker.Close();
  EXPECT_FALSE(platform::FindCopyDataWindow("taken"));
  // Closing the real owner does remove the file.
  EXPECT_NE(0, access(path.c_str(), F_OK));
}

TEST_F(CopyDataTest, TitlesOfAnyBytesAndLengthWork) {
  // Titles with non-ASCII bytes, path separators and "..", 300 bytes, and the maximum length; each
  // needs its own working mailbox.
  const std::vector<std::string> titles = {"碧澜苑 - 下载", "a/b\\..", std::string(300, 'T'),
                                           std::string(platform::kMaxCopyDataTitle, 'L')};
  std::vector<std::unique_ptr<platform::CopyDataMailbox>> boxes;
  for (const auto& t : titles) {
    boxes.push_back(std::make_unique<platform::CopyDataMailbox>());
    ASSERT_TRUE(boxes.back()->Open(t, Collect())) << t.size();
  }
  for (size_t i = 0; i < titles.size(); ++i) {
    // Code i goes to title i and must reach box i.
    ASSERT_TRUE(platform::SendCopyData(titles[i], "", Message(i)));
    got_.clear();
    Receive(boxes[i].get(), 1);
    ASSERT_EQ(1u, got_.size());
    EXPECT_EQ(i, got_[0].code);
  }
  // Only the run-time folder holds them.
  struct stat st;
  // The '/' in "a/b\.." did not make a subfolder under the run-time folder.
  EXPECT_NE(0, stat((dir_.path() + "/orv/win.a").c_str(), &st));
  platform::CopyDataMailbox box;
  // Empty titles and titles one byte over kMaxCopyDataTitle are refused.
  EXPECT_FALSE(box.Open("", Collect()));
  EXPECT_FALSE(box.Open(std::string(platform::kMaxCopyDataTitle + 1, 'L'), Collect()));
  EXPECT_FALSE(platform::FindCopyDataWindow("unknown"));
}

TEST_F(CopyDataTest, LimitsAndClosingFromTheReceiver) {
  platform::CopyDataMailbox box;
  ASSERT_TRUE(box.Open("limits", [&](const platform::CopyDataMessage& m) {
    got_.push_back(m);
    // Closing inside the receiver must be allowed.
    box.Close();  // a window destroyed by its own message
  }));
  const std::string biggest(platform::kMaxCopyData, 'd');
  // Exactly kMaxCopyData bytes is accepted; one more is refused with ERROR_INVALID_PARAMETER, and
  // so is a null pointer with a size of 10.
  EXPECT_TRUE(platform::SendCopyData("limits", "", Message(1, biggest)));
  EXPECT_TRUE(platform::SendCopyData("limits", "", Message(2)));
  EXPECT_FALSE(platform::SendCopyData("limits", "", Message(3, biggest + "d")));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  COPYDATASTRUCT missing{4, 10, nullptr};
  EXPECT_FALSE(platform::SendCopyData("limits", "", missing));
  // Only the first message is dispatched: its receiver closed the box, so message 2 is never
  // delivered, and a closed box dispatches 0.
  EXPECT_EQ(1, box.Dispatch());
  ASSERT_EQ(1u, got_.size());
  EXPECT_EQ(biggest, got_[0].data);
  EXPECT_FALSE(box.IsOpen());
  EXPECT_EQ(0, box.Dispatch());
}

TEST_F(CopyDataTest, MessagesFromAnotherUserAreDropped) {
  // Changing to another user id needs root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  platform::CopyDataMailbox box;
  ASSERT_TRUE(box.Open("mine", Collect()));
  // Open the way on purpose, so only the sender check stands.
  const std::string folder = platform::RuntimeFolder();
  ASSERT_EQ(0, chmod(dir_.path().c_str(), 0755));
  ASSERT_EQ(0, chmod(folder.c_str(), 0777));
  ASSERT_EQ(0, chmod((folder + "/win.mine").c_str(), 0777));
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // The child drops to another user and group, then builds a valid datagram and sends it with
    // sendto, bypassing SendCopyData. It exits 0 only if the whole datagram went out, so the drop
    // must be the receiver's doing.
    const std::string datagram = platform::EncodeCopyData("mine", "", 1001, nullptr, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strncpy(addr.sun_path, (folder + "/win.mine").c_str(), sizeof(addr.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    const ssize_t n = sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    _exit(n == static_cast<ssize_t>(datagram.size()) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The datagram arrived, yet nothing is delivered.
  EXPECT_EQ(0, box.Dispatch());
  // Our own messages still arrive (once the folder is private again).
  ASSERT_EQ(0, chmod(folder.c_str(), 0700));
  EXPECT_TRUE(platform::SendCopyData("mine", "", Message(2)));
  EXPECT_EQ(1, box.Dispatch());
}

TEST(CopyDataWire, OnlyWholeWellFormedDatagramsAreRead) {
  const std::string good = platform::EncodeCopyData("target", "sender", 2005, "data", 4);
  std::string target;
  platform::CopyDataMessage m;
  // A datagram that is encoded and then decoded gives back the target, the sender, the code and
  // the data.
  ASSERT_TRUE(platform::DecodeCopyData(good.data(), good.size(), &target, &m));
  EXPECT_EQ("target", target);
  EXPECT_EQ("sender", m.senderTitle);
  EXPECT_EQ(2005u, m.code);
  EXPECT_EQ("data", m.data);

  auto withByte = [&](size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  // Each copy spoils one thing: the length, a whole head (19 bytes is too short), the leading tag
  // at byte 0, the data size at byte 12, or the title length at byte 17. Every copy must be
  // refused.
  const std::string bad[] = {
      good.substr(0, good.size() - 1),  // short
      good + "x",                       // long
      good.substr(0, 19),               // no whole head
      withByte(0, 'X'),                 // not ours
      withByte(12, 5),                  // data size disagrees
      withByte(17, 0x10),               // title over the limit
  };
  for (const auto& b : bad) EXPECT_FALSE(platform::DecodeCopyData(b.data(), b.size(), &target, &m));
  // A null buffer of length 0 is refused too.
  EXPECT_FALSE(platform::DecodeCopyData(nullptr, 0, &target, &m));
}

}  // namespace
