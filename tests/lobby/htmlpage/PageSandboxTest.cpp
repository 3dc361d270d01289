// The page process's confinement. A child of the test confines itself as
// the page process does, then tries each thing the page process must not
// do (refused) and each thing it needs (still works). The real page
// process, started as a pane starts it, shows its confinement in /proc,
// ends with the process that started it even while it fetches, and does
// not start at all for a lobby already gone.
#include "lobby/htmlpage/PageSandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/skin/HtmlCtrl.h"
#include "lobby/skin/PageProcess.h"
#include "lobby/webpage/PageChannel.h"
#include "tests/lobby/htmlpage/RealPageProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcStat.h"
#include "tests/support/TestSupport.h"

extern char** environ;

// Named, not anonymous: the tests are compiled in batches, and names
// of other files' anonymous namespaces would meet these.
namespace sandboxtest {

// A TCP port on 127.0.0.1 that takes connections (the system's backlog
// does) and never answers. Nothing accepts them, so whether a process
// connected is known the moment it has: it waits in the backlog.
class SilentServer {
 public:
  int port() const { return m_listener.port(); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port()) + "/page.html"; }
  // Whether a connection waits to be accepted.
  bool Connected() const { return m_listener.Pending(); }

 private:
  orvtest::LoopbackServer m_listener{16};
};

// ---------------------------------------------------------------------------
// The filter, in a child of the test

// Whether `pid`, a child of the test, ends within `ms`: reaped, its wait
// status in `status`. One that does not is killed and reaped.
bool EndedWithin(pid_t pid, int ms, int* status) {
  if (orvtest::WaitUntil([&] { return waitpid(pid, status, WNOHANG) == pid; }, ms)) return true;
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return false;
}

// What one try gave: its result, and errno when it failed.
struct Outcome {
  long result;
  int error;
};

struct Try {
  const char* name;
  std::function<long()> call;
  // Refused: -1 with one of these errors. Allowed: 0 or more.
  std::vector<int> refusedWith;
};

// Runs `tries` in a child confined as the page process is; their outcomes
// in order, fewer when the child ended early (then `ended` says how).
std::vector<Outcome> RunConfined(const std::vector<Try>& tries, std::string* ended) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    if (!pagesandbox::Confine()) _exit(9);
    for (const Try& t : tries) {
      errno = 0;
      const Outcome outcome{t.call(), errno};
      if (write(report[1], &outcome, sizeof outcome) != static_cast<ssize_t>(sizeof outcome)) _exit(8);
    }
    _exit(0);
  }
  close(report[1]);
  std::vector<Outcome> outcomes;
  Outcome outcome{};
  std::string bytes;
  for (int round = 0; round < orvtest::kHangMs / 200 && outcomes.size() < tries.size(); ++round) {
    pollfd p{report[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char block[256];
    const ssize_t n = read(report[0], block, sizeof block);
    if (n <= 0) break;
    bytes.append(block, static_cast<size_t>(n));
    while (bytes.size() >= sizeof outcome) {
      memcpy(&outcome, bytes.data(), sizeof outcome);
      bytes.erase(0, sizeof outcome);
      outcomes.push_back(outcome);
    }
  }
  close(report[0]);
  int status = 0;
  const bool done = EndedWithin(child, orvtest::kHangMs, &status);
  *ended = !done                ? "still running"
           : WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                 : "with status " + std::to_string(WEXITSTATUS(status));
  return outcomes;
}

// Files a confined child tries to change, and what must stay of them.
class PageSandboxFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path();
    kept = folder + "/kept.txt";
    std::ofstream(kept) << "kept";
    mkdir((folder + "/empty").c_str(), 0700);
    writable = open(kept.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writable, 0);
  }
  void TearDown() override { close(writable); }

  std::string New(const char* name) const { return folder + "/" + name; }
  void ExpectFilesUntouched() {
    EXPECT_EQ(orvtest::ReadFile(kept), "kept");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty", "kept.txt"}));
  }

  orvtest::TempDir dir;
  std::string folder;
  std::string kept;
  int writable = -1;  // opened before the filter, to read and write
};

long SignalCall(long number, pid_t pid) {
  siginfo_t info{};
  info.si_code = SI_QUEUE;
  info.si_pid = getpid();
  if (number == SYS_rt_sigqueueinfo) return syscall(number, pid, 0, &info);
  return syscall(number, pid, pid, 0, &info);
}

long ForkAndEnd(bool useVfork) {
  const pid_t pid = useVfork ? vfork() : fork();
  if (pid == 0) _exit(0);
  return pid;
}

TEST_F(PageSandboxFilter, RefusesWritingFilesProgramsProcessesSignalsAndTracing) {
  const pid_t parent = getpid();
  const std::string newFile = New("new.txt");
  const std::vector<int> refused = {EPERM, EACCES};
  static char remote[16];
  std::vector<Try> tries = {
      {"open to write", [&] { return open(kept.c_str(), O_WRONLY); }, refused},
      {"open to read and write", [&] { return open(kept.c_str(), O_RDWR); }, refused},
      {"open to read, truncating", [&] { return open(kept.c_str(), O_RDONLY | O_TRUNC); }, refused},
      {"open to read, creating", [&] { return open(newFile.c_str(), O_RDONLY | O_CREAT, 0600); }, refused},
      {"openat creating", [&] { return openat(AT_FDCWD, newFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); },
       refused},
      {"creat", [&] { return creat(newFile.c_str(), 0600); }, refused},
      {"an unnamed file", [&] { return open(folder.c_str(), O_TMPFILE | O_RDWR, 0600); }, refused},
      {"openat2",
       [&] {
         struct {
           uint64_t flags, mode, resolve;
         } how{O_RDONLY, 0, 0};
         return syscall(SYS_openat2, AT_FDCWD, kept.c_str(), &how, sizeof how);
       },
       refused},
      {"truncate", [&] { return truncate(kept.c_str(), 0); }, refused},
      {"ftruncate of a file open to write", [&] { return ftruncate(writable, 0); }, refused},
      {"unlink", [&] { return unlink(kept.c_str()); }, refused},
      {"rmdir", [&] { return rmdir(New("empty").c_str()); }, refused},
      {"rename", [&] { return rename(kept.c_str(), newFile.c_str()); }, refused},
      {"link", [&] { return link(kept.c_str(), newFile.c_str()); }, refused},
      {"symlink", [&] { return symlink(kept.c_str(), newFile.c_str()); }, refused},
      {"mkdir", [&] { return mkdir(newFile.c_str(), 0700); }, refused},
      {"mkfifo", [&] { return mkfifo(newFile.c_str(), 0600); }, refused},
      {"chmod", [&] { return chmod(kept.c_str(), 0777); }, refused},
      {"execve", [] {
         char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
         return execve("/bin/true", argv, environ);
       },
       refused},
      {"execveat",
       [] {
         char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
         return syscall(SYS_execveat, AT_FDCWD, "/bin/true", argv, environ, 0);
       },
       refused},
      {"posix_spawn",
       [] {
         pid_t pid = 0;
         char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
         const int error = posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ);
         errno = error;
         return error == 0 ? 0L : -1L;
       },
       refused},
      {"fork", [] { return ForkAndEnd(false); }, refused},
      {"vfork", [] { return ForkAndEnd(true); }, refused},
      // Not refused as such: told it does not exist, the C library uses
      // clone, whose flags the filter reads.
      {"clone3", [] { return syscall(SYS_clone3, nullptr, 0); }, {ENOSYS}},
      {"a new user namespace", [] { return static_cast<long>(unshare(CLONE_NEWUSER)); }, refused},
      {"kill another process", [=] { return static_cast<long>(kill(parent, 0)); }, refused},
      {"kill its process group", [] { return static_cast<long>(kill(0, 0)); }, refused},
      {"kill every process", [] { return static_cast<long>(kill(-1, 0)); }, refused},
      {"tkill", [=] { return syscall(SYS_tkill, parent, 0); }, refused},
      {"tgkill another process", [=] { return syscall(SYS_tgkill, parent, parent, 0); }, refused},
      {"rt_sigqueueinfo to another process", [=] { return SignalCall(SYS_rt_sigqueueinfo, parent); }, refused},
      {"rt_tgsigqueueinfo to another process", [=] { return SignalCall(SYS_rt_tgsigqueueinfo, parent); }, refused},
      {"pidfd_open", [=] { return syscall(SYS_pidfd_open, parent, 0); }, refused},
      {"signals of its I/O to another process", [=] { return static_cast<long>(fcntl(0, F_SETOWN, parent)); },
       refused},
      {"another process's limits",
       [=] {
         rlimit limit{};
         return static_cast<long>(prlimit(parent, RLIMIT_NOFILE, nullptr, &limit));
       },
       refused},
      {"reading another process's memory",
       [=] {
         char local[16];
         iovec to{local, sizeof local};
         iovec from{remote, sizeof remote};
         return static_cast<long>(process_vm_readv(parent, &to, 1, &from, 1, 0));
       },
       refused},
      {"a socket of the local kind", [] { return static_cast<long>(socket(AF_UNIX, SOCK_STREAM, 0)); }, refused},
      {"a netlink socket", [] { return static_cast<long>(socket(AF_NETLINK, SOCK_RAW, 0)); }, refused},
      {"a raw socket", [] { return static_cast<long>(socket(AF_INET, SOCK_RAW, IPPROTO_ICMP)); }, refused},
      {"listening on a port",
       [] {
         const int s = socket(AF_INET, SOCK_STREAM, 0);
         sockaddr_in address{};
         address.sin_family = AF_INET;
         address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         return static_cast<long>(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address));
       },
       refused},
      {"another working folder", [] { return static_cast<long>(chdir("/tmp")); }, refused},
  };
  // The sanitizers' leak check traces the process's threads.
  if (!pagesandbox::LetsLeakCheckTrace()) {
    tries.push_back({"ptrace", [=] { return ptrace(PTRACE_PEEKUSER, parent, nullptr, nullptr); }, refused});
  }
  std::string ended;
  const std::vector<Outcome> outcomes = RunConfined(tries, &ended);
  ASSERT_EQ(outcomes.size(), tries.size()) << "the child ended " << ended;
  EXPECT_EQ(ended, "with status 0");
  for (size_t i = 0; i < tries.size(); ++i) {
    SCOPED_TRACE(tries[i].name);
    EXPECT_EQ(outcomes[i].result, -1);
    const std::vector<int>& errors = tries[i].refusedWith;
    EXPECT_NE(std::find(errors.begin(), errors.end(), outcomes[i].error), errors.end())
        << strerror(outcomes[i].error);
  }
  ExpectFilesUntouched();
}

TEST_F(PageSandboxFilter, LeavesWhatAPageNeeds) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  const int port = server.port();
  static volatile sig_atomic_t raised = 0;
  std::vector<Try> tries = {
      {"reading a file",
       [&] {
         const int fd = open(kept.c_str(), O_RDONLY | O_CLOEXEC);
         char text[8] = {};
         const long n = fd < 0 ? -1 : read(fd, text, sizeof text);
         if (fd >= 0) close(fd);
         return n == 4 && memcmp(text, "kept", 4) == 0 ? 0L : -1L;
       },
       {}},
      {"a folder's names",
       [&] {
         std::error_code error;
         std::filesystem::directory_iterator names(folder, error);
         return error ? -1L : 0L;
       },
       {}},
      {"a thread",
       [] {
         bool ran = false;
         std::thread([&ran] { ran = true; }).join();
         return ran ? 0L : -1L;
       },
       {}},
      {"a signal to itself",
       [] {
         signal(SIGUSR1, [](int) { raised = 1; });
         return raise(SIGUSR1) == 0 && raised == 1 ? 0L : -1L;
       },
       {}},
      {"lowering its own limit",
       [] {
         const rlimit none{0, 0};
         return static_cast<long>(setrlimit(RLIMIT_CORE, &none));
       },
       {}},
      {"memory", [] {
         void* memory = mmap(nullptr, 1 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         return memory == MAP_FAILED ? -1L : munmap(memory, 1 << 20);
       },
       {}},
      {"a connection to a server",
       [=] {
         const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_in address{};
         address.sin_family = AF_INET;
         address.sin_port = htons(static_cast<uint16_t>(port));
         address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         const long result = s < 0 ? -1 : connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
         if (s >= 0) close(s);
         return result;
       },
       {}},
      {"a connected pair", [] {
         int pair[2];
         return static_cast<long>(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
       },
       {}},
      {"a name looked up",
       [] {
         addrinfo* found = nullptr;
         const int error = getaddrinfo("localhost", "80", nullptr, &found);
         if (found != nullptr) freeaddrinfo(found);
         return error == 0 ? 0L : -1L;
       },
       {}},
      {"working folder /",
       [] {
         char folder[PATH_MAX];
         return getcwd(folder, sizeof folder) != nullptr && std::string(folder) == "/" ? 0L : -1L;
       },
       {}},
  };
  std::string ended;
  const std::vector<Outcome> outcomes = RunConfined(tries, &ended);
  ASSERT_EQ(outcomes.size(), tries.size()) << "the child ended " << ended;
  EXPECT_EQ(ended, "with status 0");
  for (size_t i = 0; i < tries.size(); ++i) {
    EXPECT_GE(outcomes[i].result, 0) << tries[i].name << ": " << strerror(outcomes[i].error);
  }
}

// ---------------------------------------------------------------------------
// The real page process

// The real page process as a pane starts it: its channel on descriptor
// 3, its picture memory on 4, /dev/null for the rest, a session of its own,
// a request to open `url` waiting in the channel. The pane's end of the
// channel stays with the caller; -1 when it could not be started.
pid_t StartPageProcess(const std::string& url, int paneEnd, int processEnd) {
  const std::string open = pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, 400, 300, 16}, url);
  if (paneEnd >= 0 && write(paneEnd, open.data(), open.size()) != static_cast<ssize_t>(open.size())) return -1;
  return realpage::Spawn(processEnd);
}

// Ended: no longer in /proc, or a zombie nobody reaped yet.
bool Gone(pid_t pid) {
  const char state = orvtest::ReadProcStat("/proc/" + std::to_string(pid) + "/stat").state;
  return state == 0 || state == 'Z' || state == 'X';
}

// Until the first busy answer: the process is fetching, past its
// confinement.
bool Fetching(int paneEnd) {
  pagechannel::FrameReader reader;
  bool busy = false;
  const auto take = [&busy](DWORD type, const std::string&) { busy = busy || type == pagechannel::kBusy; };
  for (int round = 0; round < orvtest::kHangMs / 200 && !busy; ++round) {
    if (!realpage::ReadFrames(paneEnd, 200, &reader, take)) break;
  }
  return busy;
}

class PageSandboxProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(orvtest::BuiltProgram(kHtmlPageProgram)))
        << "the page process " << kHtmlPageProgram << " is not built beside the tests";
    ASSERT_NE(server.port(), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
  }
  void TearDown() override {
    for (const int fd : channel) {
      if (fd >= 0) close(fd);
    }
  }

  SilentServer server;
  int channel[2] = {-1, -1};  // the pane's end, the process's
};

TEST_F(PageSandboxProcess, IsConfinedWhileItFetches) {
  const pid_t pid = StartPageProcess(server.Url(), channel[0], channel[1]);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Fetching(channel[0]));
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string status = orvtest::ReadFile(proc + "/status");
  EXPECT_NE(status.find("\nSeccomp:\t2\n"), std::string::npos) << status;
  EXPECT_NE(status.find("\nNoNewPrivs:\t1\n"), std::string::npos) << status;
  // Whoever runs the lobby, root too, the page process holds no capability.
  for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
    EXPECT_NE(status.find("\n" + std::string(set) + ":\t0000000000000000\n"), std::string::npos) << status;
  }
  EXPECT_EQ(std::filesystem::read_symlink(proc + "/cwd"), "/");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST_F(PageSandboxProcess, EndsWithTheLobbyThatStartedItEvenWhileItFetches) {
  // A stand-in lobby starts the process and is killed. The test keeps the
  // pane's end of the channel open, so that only the lobby's end tells the
  // process: the process cannot learn it from its channel.
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  const std::string url = server.Url();
  const pid_t lobby = fork();
  if (lobby == 0) {
    alarm(60);  // should the test not kill it
    const pid_t pid = StartPageProcess(url, channel[0], channel[1]);
    (void)!write(report[1], &pid, sizeof pid);
    for (;;) pause();
  }
  close(report[1]);
  close(channel[1]);
  channel[1] = -1;
  pid_t pid = -1;
  pollfd p{report[0], POLLIN, 0};
  const bool told = poll(&p, 1, orvtest::kHangMs) == 1 && read(report[0], &pid, sizeof pid) == sizeof pid;
  close(report[0]);
  const bool fetching = told && pid > 0 && Fetching(channel[0]);
  kill(lobby, SIGKILL);
  waitpid(lobby, nullptr, 0);
  ASSERT_TRUE(told);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(fetching);
  // Within a second as a rule, but a loaded machine may take longer to
  // end a process: kept alive by its open channel, one the lobby's end
  // did not end would live on whatever the bound.
  const bool gone = orvtest::WaitUntil([&] { return Gone(pid); }, orvtest::kHangMs);
  if (!gone) kill(pid, SIGKILL);  // not reaped: the pid is still the process's
  EXPECT_TRUE(gone) << "the page process lives on without its lobby";
}

TEST_F(PageSandboxProcess, DoesNotStartForALobbyAlreadyGone) {
  // The request waits in the channel, whose other end is closed.
  const std::string open =
      pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, 400, 300, 16}, server.Url());
  ASSERT_EQ(write(channel[0], open.data(), open.size()), static_cast<ssize_t>(open.size()));
  close(channel[0]);
  channel[0] = -1;
  const pid_t pid = StartPageProcess(server.Url(), -1, channel[1]);
  ASSERT_GT(pid, 0);
  int status = 0;
  if (!EndedWithin(pid, orvtest::kHangMs, &status)) FAIL() << "the page process went on for a lobby already gone";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(server.Connected()) << "it fetched the page";
}

}  // namespace sandboxtest
