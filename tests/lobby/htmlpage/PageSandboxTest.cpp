// The page process's calls. A child of the test confines itself as the
// page process does, then tries one thing the page process must not do
// (refused, and named among its refused calls) or one it needs (still
// works); each rule that reads a call's arguments is tried with every
// form it allows and the forms beside them it refuses. The real page
// process, started as a pane starts it, shows its confinement in /proc,
// ends with the process that started it even while it fetches, and does
// not start at all for a lobby already gone. What it may read is
// PageSandboxFilesTest's.
#include "lobby/htmlpage/PageSandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/seccomp.h>
#include <linux/netlink.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/core/Sanitized.h"
#include "tests/lobby/htmlpage/ConfinedChild.h"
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

// A UDP socket on 127.0.0.1, on a port the OS chooses, that receives.
struct DatagramSocket {
  DatagramSocket() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  ~DatagramSocket() {
    if (fd >= 0) close(fd);
  }
  DatagramSocket(const DatagramSocket&) = delete;
  DatagramSocket& operator=(const DatagramSocket&) = delete;

  int fd = -1;
  int port = 0;
};

using orvtest::Loopback;

// The port `fd` is bound to, 0 for none.
int PortOf(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? ntohs(address.sin_port) : -1;
}

// A byte sent to `port` on 127.0.0.1 from a new UDP socket, connected to it
// first (then sent without an address) or not: what send or sendto
// returned.
long SendDatagram(int port, bool connectFirst) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -2;
  const sockaddr_in to = Loopback(port);
  const auto* address = reinterpret_cast<const sockaddr*>(&to);
  if (connectFirst && connect(s, address, sizeof to) != 0) return -3;
  return connectFirst ? send(s, "x", 1, 0) : sendto(s, "x", 1, 0, address, sizeof to);
}

// ---------------------------------------------------------------------------
// The filter, in a child of the test

using confined::EndedWithin;

struct Try {
  const char* name;
  std::function<long()> call;
  // Refused: -1 with one of these errors. Allowed: 0 or more.
  std::vector<int> refusedWith;
  // Made with every signal blocked (posix_spawn blocks them around its
  // clone): the refused call cannot reach the process's handler, and ends
  // the process instead.
  bool mayEndTheProcess = false;
};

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

long SignalCall(long number, pid_t pid, long upper = 0) {
  siginfo_t info{};
  info.si_code = SI_QUEUE;
  info.si_pid = getpid();
  if (number == SYS_rt_sigqueueinfo) return syscall(number, upper | pid, 0, &info);
  return syscall(number, upper | pid, pid, 0, &info);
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
      {"an anonymous file", [&] { return open(folder.c_str(), O_TMPFILE | O_RDWR, 0600); }, refused},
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
       refused, true},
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
      {"another process's processor clock",
       [=] {
         // As clock_getcpuclockid makes it (which tries it with
         // clock_getres).
         const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(parent) << 3) | 2);
         timespec t{};
         return static_cast<long>(clock_gettime(clock, &t));
       },
       refused},
      {"another process's processor clock asked for",
       [=] {
         clockid_t clock{};
         errno = clock_getcpuclockid(parent, &clock);
         return errno == 0 ? 0L : -1L;
       },
       refused},
      {"another process's processors",
       [=] {
         cpu_set_t set;
         return static_cast<long>(sched_getaffinity(parent, sizeof set, &set));
       },
       {ENOSYS}},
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
      // (The resolver's own tries, a local stream and netlink's routes, are
      // refused uncounted: see the argument table.)
      {"a socket of the local kind", [] { return static_cast<long>(socket(AF_UNIX, SOCK_DGRAM, 0)); }, refused},
      {"a netlink socket", [] { return static_cast<long>(socket(AF_NETLINK, SOCK_RAW, NETLINK_AUDIT)); }, refused},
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
  for (const Try& t : tries) {
    SCOPED_TRACE(t.name);
    const confined::Outcome outcome = confined::Run(t.call);
    if (t.mayEndTheProcess && outcome.ended == "by signal " + std::to_string(SIGSYS)) continue;
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.ended, "with status 0");
    EXPECT_EQ(outcome.result, -1);
    const std::vector<int>& errors = t.refusedWith;
    EXPECT_NE(std::find(errors.begin(), errors.end(), outcome.error), errors.end()) << strerror(outcome.error);
    // What the filter refuses, it names; Landlock refuses with EACCES.
    if (outcome.error == EPERM) {
      EXPECT_FALSE(outcome.refused.empty()) << confined::Describe(outcome);
    }
  }
  ExpectFilesUntouched();
}

TEST_F(PageSandboxFilter, LeavesWhatAPageNeeds) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  const int port = server.port();
  const DatagramSocket datagrams;
  ASSERT_NE(datagrams.port, 0);
  const int datagramPort = datagrams.port;
  static volatile sig_atomic_t raised = 0;
  std::vector<Try> tries = {
      {"reading a file of the system's",
       [] {
         const int fd = open("/etc/fonts/fonts.conf", O_RDONLY | O_CLOEXEC);
         char text[5] = {};
         const long n = fd < 0 ? -1 : read(fd, text, sizeof text);
         if (fd >= 0) close(fd);
         return n == 5 && memcmp(text, "<?xml", 5) == 0 ? 0L : -1L;
       },
       {}},
      {"a folder's names",
       [] {
         std::error_code error;
         std::filesystem::directory_iterator names("/usr/share/fonts", error);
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
      {"reading its own limit",
       [] {
         rlimit limit{};
         return static_cast<long>(getrlimit(RLIMIT_NOFILE, &limit));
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
      {"a datagram through a connected socket", [=] { return SendDatagram(datagramPort, true); }, {}},
      {"its own processor clocks",
       [] {
         clockid_t own{};
         clockid_t thread{};
         timespec t{};
         if (clock_getcpuclockid(getpid(), &own) != 0 || pthread_getcpuclockid(pthread_self(), &thread) != 0) {
           return -2L;
         }
         for (const clockid_t clock : {clockid_t{CLOCK_PROCESS_CPUTIME_ID}, clockid_t{CLOCK_THREAD_CPUTIME_ID}, own,
                                       thread, clockid_t{CLOCK_MONOTONIC}}) {
           if (clock_gettime(clock, &t) != 0 || clock_getres(clock, &t) != 0) return -1L;
         }
         return 0L;
       },
       {}},
      {"its processors",
       [] {
         cpu_set_t set;
         return static_cast<long>(sched_getaffinity(0, sizeof set, &set) |
                                  sched_getaffinity(getpid(), sizeof set, &set));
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
  for (const Try& t : tries) {
    SCOPED_TRACE(t.name);
    // The server's port is one the lobby names.
    const confined::Outcome outcome = confined::Run(t.call, {}, {static_cast<uint16_t>(port)});
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.ended, "with status 0");
    EXPECT_GE(outcome.result, 0) << confined::Describe(outcome);
  }
  char datagram[8];
  EXPECT_EQ(recv(datagrams.fd, datagram, sizeof datagram, MSG_DONTWAIT), 1) << "no datagram came";
}

// ---------------------------------------------------------------------------
// The rules that read arguments: each allowed form and refused form
// tried, so that a rule loosened or narrowed shows.

struct Form {
  const char* name;
  long number;  // the call the rule decides
  std::function<long()> call;
  bool allowed;
  // Refused uncounted, neither named nor counted: what every name lookup
  // tries, and what the C library takes as a call the kernel lacks (with
  // ENOSYS).
  bool uncounted = false;
  int error = EPERM;
};

int DevNull() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

long Fcntl(int command, long argument = 0) {
  const int fd = DevNull();
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  const bool locks = command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK ||
                     command == F_OFD_SETLKW || command == F_OFD_GETLK;
  return locks ? fcntl(fd, command, &lock) : fcntl(fd, command, argument);
}

long Ioctl(unsigned long request) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -2;
  int value = 0;
  return syscall(SYS_ioctl, pair[0], request, &value);
}

long Prctl(int option, unsigned long argument = 0) {
  char name[16] = "page";
  if (option == PR_SET_NAME || option == PR_GET_NAME) return prctl(option, name, 0, 0, 0);
  if (option == PR_GET_PDEATHSIG) return prctl(option, &argument, 0, 0, 0);
  return prctl(option, argument, 0, 0, 0);
}

// A task made by clone with `flags`, which ends at once; reaped.
long Clone(int flags) {
  static char stack[64 * 1024];
  const int pid = clone([](void*) -> int { return static_cast<int>(syscall(SYS_exit, 0)); },
                        stack + sizeof stack, flags, nullptr);
  if (pid > 0) waitpid(pid, nullptr, __WALL);
  return pid;
}

long Limits(pid_t pid, bool set, long upper = 0) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -2;
  return syscall(SYS_prlimit64, upper | pid, RLIMIT_NOFILE, set ? &limit : nullptr, set ? nullptr : &limit);
}

long Open(int flags, const char* path = "/dev/null") { return syscall(SYS_openat, AT_FDCWD, path, flags, 0600); }

// A socket option of `level` and `name` set (or read) on a new socket of
// `family` and `type` (a local stream pair's for AF_UNIX), with `upper` in
// the upper half of the level and `upperName` in the name's. The value
// is a zeroed block, or `text` where given.
long SocketOption(long call, int family, int type, int level, int name, long upper = 0, long upperName = 0,
                  const char* text = nullptr) {
  int s = -1;
  int pair[2];
  if (family == AF_UNIX) {
    s = socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, pair) == 0 ? pair[0] : -1;
  } else {
    s = socket(family, type | SOCK_CLOEXEC, 0);
  }
  if (s < 0) return -2;
  char value[256] = {};
  if (text != nullptr) strncpy(value, text, sizeof value - 1);
  socklen_t size = text != nullptr ? static_cast<socklen_t>(strlen(text)) : sizeof(int);
  if (call == SYS_getsockopt) return syscall(call, s, upper | level, upperName | name, value, &size);
  return syscall(call, s, upper | level, upperName | name, value, size);
}

// A byte sent with sendto by a new socket of `type`, to an address (one
// that takes it) or none.
long Sendto(int type, bool toAnAddress) {
  const int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  const sockaddr_in to = Loopback(9);
  return syscall(SYS_sendto, s, "x", 1, MSG_DONTWAIT | MSG_NOSIGNAL, toAnAddress ? &to : nullptr,
                 toAnAddress ? sizeof to : 0);
}

// A process's clock of processor time by its pid (0: the caller's own),
// as the kernel numbers it: `kind` 2 all of it, 1 in user mode.
clockid_t ProcessClock(pid_t pid, int kind = 2) {
  return static_cast<clockid_t>((~static_cast<unsigned>(pid) << 3) | kind);
}
clockid_t ThreadClock() {
  clockid_t clock{};
  return pthread_getcpuclockid(pthread_self(), &clock) == 0 ? clock : CLOCK_THREAD_CPUTIME_ID;
}

// `call` (clock_gettime, clock_getres or clock_nanosleep, for no time) on
// `clock`, with `upper` in the upper half of its id.
long Clock(long call, clockid_t clock, long upper = 0) {
  timespec t{};
  const long id = upper | static_cast<long>(static_cast<unsigned>(clock));
  if (call == SYS_clock_nanosleep) return syscall(call, id, TIMER_ABSTIME, &t, nullptr);
  return syscall(call, id, &t);
}

long Affinity(pid_t pid, long upper = 0) {
  cpu_set_t set;
  return syscall(SYS_sched_getaffinity, upper | pid, sizeof set, &set);
}

// rt_sigaction of `signal` (with `upper` in the upper half of its
// number), setting it to be ignored or only asking what it is.
long SignalAction(int signal, bool set, long upper = 0) {
  struct {
    void* handler;
    unsigned long flags;
    void* restorer;
    uint64_t mask;
  } action{reinterpret_cast<void*>(SIG_IGN), 0, nullptr, 0}, old{};
  return syscall(SYS_rt_sigaction, upper | signal, set ? &action : nullptr, &old, sizeof action.mask);
}

// Each form tried in a child of its own, that goes on afterwards.
void ExpectForms(const std::vector<Form>& forms) {
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const confined::Outcome outcome = confined::Run(form.call);
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.ended, "with status 0");
    if (form.allowed) {
      EXPECT_FALSE(outcome.Refused(form.number)) << confined::Describe(outcome);
    } else if (form.uncounted) {
      EXPECT_TRUE(outcome.result == -1 && outcome.error == form.error && !outcome.Refused(form.number))
          << confined::Describe(outcome);
    } else {
      EXPECT_TRUE(outcome.RefusedByFilter(form.number)) << confined::Describe(outcome);
    }
  }
}

TEST(PageSandboxArguments, EachRuleAllowsItsFormsAndRefusesTheRest) {
  const pid_t parent = getpid();
  const pid_t group = getpgrp();
  const bool leakCheck = pagesandbox::LetsLeakCheckTrace();
  const int stream = SOCK_STREAM;
  const int datagram = SOCK_DGRAM;
  const int flags = SOCK_CLOEXEC | SOCK_NONBLOCK;
  const auto sock = [](int family, int type, int protocol) {
    return [=] { return static_cast<long>(socket(family, type, protocol)); };
  };
  const auto pair = [](int family, int type, int protocol) {
    return [=] {
      int ends[2];
      return static_cast<long>(socketpair(family, type, protocol, ends));
    };
  };
  const long set = SYS_setsockopt;
  const long get = SYS_getsockopt;
  const auto opt = [](long call, int family, int type, int level, int name) {
    return [=] { return SocketOption(call, family, type, level, name); };
  };
  std::vector<Form> forms = {
      {"TCP", SYS_socket, sock(AF_INET, stream, 0), true},
      {"TCP named, with flags", SYS_socket, sock(AF_INET, stream | flags, IPPROTO_TCP), true},
      {"TCP over IPv6", SYS_socket, sock(AF_INET6, stream, IPPROTO_TCP), true},
      {"UDP", SYS_socket, sock(AF_INET, datagram | SOCK_CLOEXEC, 0), true},
      {"UDP over IPv6 named", SYS_socket, sock(AF_INET6, datagram, IPPROTO_UDP), true},
      {"MPTCP", SYS_socket, sock(AF_INET, stream, 262 /* IPPROTO_MPTCP */), false},
      {"MPTCP over IPv6", SYS_socket, sock(AF_INET6, stream | flags, 262), false},
      {"UDP-Lite", SYS_socket, sock(AF_INET, datagram, IPPROTO_UDPLITE), false},
      {"a stream of UDP", SYS_socket, sock(AF_INET, stream, IPPROTO_UDP), false},
      {"datagrams of TCP", SYS_socket, sock(AF_INET6, datagram, IPPROTO_TCP), false},
      {"ICMP datagrams (ping)", SYS_socket, sock(AF_INET, datagram, IPPROTO_ICMP), false},
      {"SCTP", SYS_socket, sock(AF_INET, SOCK_SEQPACKET, IPPROTO_SCTP), false},
      {"raw", SYS_socket, sock(AF_INET6, SOCK_RAW, IPPROTO_ICMPV6), false},
      {"local stream (nscd's)", SYS_socket, sock(AF_UNIX, stream | SOCK_CLOEXEC, 0), false, true},
      {"local stream of protocol 1", SYS_socket, sock(AF_UNIX, stream, 1), false},
      {"local datagrams", SYS_socket, sock(AF_UNIX, datagram, 0), false},
      {"netlink's routes (the resolver's)", SYS_socket, sock(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE),
       false, true},
      {"netlink's audit", SYS_socket, sock(AF_NETLINK, SOCK_RAW, NETLINK_AUDIT), false},
      {"netlink's routes as datagrams", SYS_socket, sock(AF_NETLINK, datagram, NETLINK_ROUTE), false},
      {"packet", SYS_socket, sock(AF_PACKET, datagram, 0), false},

      {"a local stream pair", SYS_socketpair, pair(AF_UNIX, stream, 0), true},
      {"a local stream pair with flags", SYS_socketpair, pair(AF_UNIX, stream | flags, 0), true},
      {"a local datagram pair", SYS_socketpair, pair(AF_UNIX, datagram, 0), false},
      {"a local datagram pair with flags", SYS_socketpair, pair(AF_UNIX, datagram | SOCK_CLOEXEC, 0), false},
      {"a local packet pair", SYS_socketpair, pair(AF_UNIX, SOCK_SEQPACKET, 0), false},
      {"a local stream pair of protocol 1", SYS_socketpair, pair(AF_UNIX, stream, 1), false},
      {"a TCP pair", SYS_socketpair, pair(AF_INET, stream, 0), false},

      {"F_GETFD", SYS_fcntl, [] { return Fcntl(F_GETFD); }, true},
      {"F_SETFD", SYS_fcntl, [] { return Fcntl(F_SETFD, FD_CLOEXEC); }, true},
      {"F_GETFL", SYS_fcntl, [] { return Fcntl(F_GETFL); }, true},
      {"F_SETFL", SYS_fcntl, [] { return Fcntl(F_SETFL, O_NONBLOCK); }, true},
      {"F_DUPFD", SYS_fcntl, [] { return Fcntl(F_DUPFD, 10); }, true},
      {"F_DUPFD_CLOEXEC", SYS_fcntl, [] { return Fcntl(F_DUPFD_CLOEXEC, 10); }, true},
      {"F_GET_SEALS", SYS_fcntl, [] { return Fcntl(F_GET_SEALS); }, true},
      {"F_SETLK", SYS_fcntl, [] { return Fcntl(F_SETLK); }, false},
      {"F_SETLKW", SYS_fcntl, [] { return Fcntl(F_SETLKW); }, false},
      {"F_GETLK", SYS_fcntl, [] { return Fcntl(F_GETLK); }, false},
      {"F_OFD_SETLK", SYS_fcntl, [] { return Fcntl(F_OFD_SETLK); }, false},
      {"F_OFD_SETLKW", SYS_fcntl, [] { return Fcntl(F_OFD_SETLKW); }, false},
      {"F_OFD_GETLK", SYS_fcntl, [] { return Fcntl(F_OFD_GETLK); }, false},
      {"F_SETOWN", SYS_fcntl, [=] { return Fcntl(F_SETOWN, parent); }, false},
      {"F_SETOWN_EX", SYS_fcntl, [] { return Fcntl(F_SETOWN_EX); }, false},
      {"F_SETSIG", SYS_fcntl, [] { return Fcntl(F_SETSIG, SIGUSR1); }, false},
      {"F_SETLEASE", SYS_fcntl, [] { return Fcntl(F_SETLEASE, F_RDLCK); }, false},
      {"F_NOTIFY", SYS_fcntl, [] { return Fcntl(F_NOTIFY, DN_ACCESS); }, false},
      {"F_ADD_SEALS", SYS_fcntl, [] { return Fcntl(F_ADD_SEALS, F_SEAL_SEAL); }, false},
      {"F_SETPIPE_SZ", SYS_fcntl, [] { return Fcntl(F_SETPIPE_SZ, 1 << 20); }, false},
      {"flock", SYS_flock, [] { return static_cast<long>(flock(DevNull(), LOCK_SH | LOCK_NB)); }, false},

      {"FIONREAD", SYS_ioctl, [] { return Ioctl(FIONREAD); }, true},
      {"FIONBIO", SYS_ioctl, [] { return Ioctl(FIONBIO); }, true},
      {"TCGETS", SYS_ioctl, [] { return Ioctl(TCGETS); }, true},
      {"TCSETS", SYS_ioctl, [] { return Ioctl(TCSETS); }, false},
      {"TIOCSTI", SYS_ioctl, [] { return Ioctl(TIOCSTI); }, false},
      {"TIOCLINUX", SYS_ioctl, [] { return Ioctl(TIOCLINUX); }, false},
      {"TIOCNOTTY", SYS_ioctl, [] { return Ioctl(TIOCNOTTY); }, false},
      {"TIOCSCTTY", SYS_ioctl, [] { return Ioctl(TIOCSCTTY); }, false},
      {"TIOCGWINSZ", SYS_ioctl, [] { return Ioctl(TIOCGWINSZ); }, false},
      {"FIOASYNC", SYS_ioctl, [] { return Ioctl(FIOASYNC); }, false},
      {"FIOCLEX", SYS_ioctl, [] { return Ioctl(FIOCLEX); }, false},
      {"SIOCGIFCONF", SYS_ioctl, [] { return Ioctl(SIOCGIFCONF); }, false},

      {"PR_SET_NAME", SYS_prctl, [] { return Prctl(PR_SET_NAME); }, true},
      {"PR_GET_NAME", SYS_prctl, [] { return Prctl(PR_GET_NAME); }, true},
      {"PR_GET_DUMPABLE", SYS_prctl, [] { return Prctl(PR_GET_DUMPABLE); }, true},
      {"PR_GET_PDEATHSIG", SYS_prctl, [] { return Prctl(PR_GET_PDEATHSIG); }, true},
      {"PR_SET_PDEATHSIG to none", SYS_prctl, [] { return Prctl(PR_SET_PDEATHSIG, 0); }, false},
      {"PR_SET_PDEATHSIG to SIGTERM", SYS_prctl, [] { return Prctl(PR_SET_PDEATHSIG, SIGTERM); }, false},
      // The leak checker's task ties itself to the process so.
      {"PR_SET_PDEATHSIG to SIGKILL", SYS_prctl, [] { return Prctl(PR_SET_PDEATHSIG, SIGKILL); }, leakCheck},
      {"PR_SET_PTRACER", SYS_prctl, [=] { return Prctl(PR_SET_PTRACER, parent); }, leakCheck},
      {"PR_SET_DUMPABLE", SYS_prctl, [] { return Prctl(PR_SET_DUMPABLE, 0); }, false},
      {"PR_SET_CHILD_SUBREAPER", SYS_prctl, [] { return Prctl(PR_SET_CHILD_SUBREAPER, 1); }, false},
      {"PR_SET_NO_NEW_PRIVS", SYS_prctl, [] { return Prctl(PR_SET_NO_NEW_PRIVS, 1); }, false},
      {"PR_SET_SECCOMP", SYS_prctl, [] { return Prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT); }, false},
      {"PR_SET_MM", SYS_prctl, [] { return Prctl(PR_SET_MM, PR_SET_MM_START_BRK); }, false},
      {"PR_CAP_AMBIENT", SYS_prctl, [] { return Prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL); }, false},
      {"PR_SET_TIMERSLACK", SYS_prctl, [] { return Prctl(PR_SET_TIMERSLACK, 1); }, false},

      {"a thread", SYS_clone,
       [] {
         bool ran = false;
         std::thread([&ran] { ran = true; }).join();
         return ran ? 0L : -1L;
       },
       true},
      {"a process", SYS_clone, [] { return Clone(SIGCHLD); }, false},
      {"a process sharing memory (vfork)", SYS_clone, [] { return Clone(CLONE_VM | CLONE_VFORK | SIGCHLD); }, false},
      {"a task sharing memory, untraced (the leak checker's)", SYS_clone,
       [] { return Clone(CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_UNTRACED); }, leakCheck},
      {"a thread in a network namespace of its own", SYS_clone,
       [] { return Clone(CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_NEWNET); }, false},
      {"a process in a user namespace of its own", SYS_clone, [] { return Clone(CLONE_NEWUSER | SIGCHLD); }, false},

      {"kill itself", SYS_kill, [] { return static_cast<long>(kill(getpid(), 0)); }, true},
      {"kill another process", SYS_kill, [=] { return static_cast<long>(kill(parent, 0)); }, false},
      {"kill its process group", SYS_kill, [] { return static_cast<long>(kill(0, 0)); }, false},
      {"kill its process group by number", SYS_kill, [=] { return static_cast<long>(kill(-group, 0)); }, false},
      {"kill every process", SYS_kill, [] { return static_cast<long>(kill(-1, 0)); }, false},
      {"tgkill a thread of its own", SYS_tgkill, [] { return syscall(SYS_tgkill, getpid(), gettid(), 0); }, true},
      {"tgkill another process", SYS_tgkill, [=] { return syscall(SYS_tgkill, parent, parent, 0); }, false},
      {"tkill a thread of its own", SYS_tkill, [] { return syscall(SYS_tkill, gettid(), 0); }, false},
      {"rt_sigqueueinfo to itself", SYS_rt_sigqueueinfo, [] { return SignalCall(SYS_rt_sigqueueinfo, getpid()); },
       true},
      {"rt_sigqueueinfo to another process", SYS_rt_sigqueueinfo,
       [=] { return SignalCall(SYS_rt_sigqueueinfo, parent); }, false},
      {"rt_tgsigqueueinfo to itself", SYS_rt_tgsigqueueinfo,
       [] { return SignalCall(SYS_rt_tgsigqueueinfo, getpid()); }, true},
      {"rt_tgsigqueueinfo to another process", SYS_rt_tgsigqueueinfo,
       [=] { return SignalCall(SYS_rt_tgsigqueueinfo, parent); }, false},

      {"its limits read", SYS_prlimit64, [] { return Limits(0, false); }, true},
      {"its limits read by its number", SYS_prlimit64, [] { return Limits(getpid(), false); }, true},
      {"its limits set", SYS_prlimit64, [] { return Limits(0, true); }, false},
      {"its limits set by its number", SYS_prlimit64, [] { return Limits(getpid(), true); }, false},
      {"another process's limits read", SYS_prlimit64, [=] { return Limits(parent, false); }, false},
      {"another process's limits set", SYS_prlimit64, [=] { return Limits(parent, true); }, false},
      {"getrlimit", SYS_getrlimit,
       [] {
         rlimit limit{};
         return syscall(SYS_getrlimit, RLIMIT_NOFILE, &limit);
       },
       true},
      {"setrlimit", SYS_setrlimit,
       [] {
         const rlimit none{0, 0};
         return syscall(SYS_setrlimit, RLIMIT_CORE, &none);
       },
       false},

      {"openat to read", SYS_openat, [] { return Open(O_RDONLY); }, true},
      {"openat to read, with flags", SYS_openat, [] { return Open(O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); },
       true},
      {"openat a folder", SYS_openat, [] { return Open(O_RDONLY | O_DIRECTORY, "/proc/self"); }, true},
      {"openat for a path only", SYS_openat, [] { return Open(O_PATH | O_NOFOLLOW); }, true},
      {"openat to write", SYS_openat, [] { return Open(O_WRONLY); }, false},
      {"openat to read and write", SYS_openat, [] { return Open(O_RDWR); }, false},
      {"openat of access mode 3", SYS_openat, [] { return Open(O_ACCMODE); }, false},
      {"openat creating", SYS_openat, [] { return Open(O_RDONLY | O_CREAT); }, false},
      {"openat truncating", SYS_openat, [] { return Open(O_RDONLY | O_TRUNC); }, false},
      {"openat an anonymous file", SYS_openat, [] { return Open(O_TMPFILE | O_RDWR, "/tmp"); }, false},
      {"openat an anonymous file to read", SYS_openat, [] { return Open(O_TMPFILE & ~O_DIRECTORY, "/tmp"); }, false},
#ifdef SYS_open
      {"open to read", SYS_open, [] { return syscall(SYS_open, "/dev/null", O_RDONLY | O_CLOEXEC); }, true},
      {"open to write", SYS_open, [] { return syscall(SYS_open, "/dev/null", O_WRONLY); }, false},
      {"open to read and write", SYS_open, [] { return syscall(SYS_open, "/dev/null", O_RDWR); }, false},
      {"open creating", SYS_open, [] { return syscall(SYS_open, "/dev/null", O_RDONLY | O_CREAT, 0600); }, false},
      {"open truncating", SYS_open, [] { return syscall(SYS_open, "/dev/null", O_RDONLY | O_TRUNC); }, false},
      {"open an anonymous file", SYS_open, [] { return syscall(SYS_open, "/tmp", O_TMPFILE | O_RDWR, 0600); }, false},
#endif

      {"sendto without an address", SYS_sendto, [] { return Sendto(SOCK_DGRAM, false); }, true},
      {"sendto an address", SYS_sendto, [] { return Sendto(SOCK_DGRAM, true); }, false},
      {"sendto an address from a stream", SYS_sendto, [] { return Sendto(SOCK_STREAM, true); }, false},

      {"clock_gettime of the monotonic clock", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, CLOCK_MONOTONIC); }, true},
      {"clock_gettime of its processor time", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, CLOCK_PROCESS_CPUTIME_ID); }, true},
      {"clock_gettime of its processor time by its pid", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, ProcessClock(getpid())); }, true},
      {"clock_gettime of its processor time by pid 0", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, ProcessClock(0)); }, true},
      {"clock_gettime of its user time by its pid", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, ProcessClock(getpid(), 1)); }, true},
      {"clock_gettime of a thread of its own", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, ThreadClock()); }, true},
      {"clock_gettime of another process's processor time", SYS_clock_gettime,
       [=] { return Clock(SYS_clock_gettime, ProcessClock(parent)); }, false},
      {"clock_gettime of another process's user time", SYS_clock_gettime,
       [=] { return Clock(SYS_clock_gettime, ProcessClock(parent, 1)); }, false},
      {"clock_getres of another process's processor time", SYS_clock_getres,
       [=] { return Clock(SYS_clock_getres, ProcessClock(parent)); }, false},
      {"clock_nanosleep on another process's processor time", SYS_clock_nanosleep,
       [=] { return Clock(SYS_clock_nanosleep, ProcessClock(parent)); }, false},
      {"clock_nanosleep on the monotonic clock", SYS_clock_nanosleep,
       [] { return Clock(SYS_clock_nanosleep, CLOCK_MONOTONIC); }, true},

      {"sched_getaffinity of itself", SYS_sched_getaffinity, [] { return Affinity(0); }, true},
      {"sched_getaffinity of itself by its pid", SYS_sched_getaffinity, [] { return Affinity(getpid()); }, true},
      {"sched_getaffinity of another process", SYS_sched_getaffinity, [=] { return Affinity(parent); }, false, true,
       ENOSYS},
      {"sched_getaffinity of another process, its pid's complement", SYS_sched_getaffinity,
       [=] { return Affinity(static_cast<pid_t>(~static_cast<unsigned>(getpid()))); }, false, true, ENOSYS},
      {"the attributes of a thread of its own", SYS_sched_getaffinity,
       [] {
         long result = -1;
         std::thread([&result] {
           pthread_attr_t attr;
           result = pthread_getattr_np(pthread_self(), &attr);
           if (result == 0) pthread_attr_destroy(&attr);
         }).join();
         return result;
       },
       true},

      // libcurl's, and the resolver's over IPv4 and IPv6: allowed.
      {"TCP_NODELAY set", SYS_setsockopt, opt(set, AF_INET, stream, IPPROTO_TCP, TCP_NODELAY), true},
      {"TCP_NODELAY set over IPv6", SYS_setsockopt, opt(set, AF_INET6, stream, IPPROTO_TCP, TCP_NODELAY), true},
      {"SO_ERROR read", SYS_getsockopt, opt(get, AF_INET, stream, SOL_SOCKET, SO_ERROR), true},
      {"IP_RECVERR set", SYS_setsockopt, opt(set, AF_INET, datagram, SOL_IP, IP_RECVERR), true},
      {"IPV6_RECVERR set", SYS_setsockopt, opt(set, AF_INET6, datagram, SOL_IPV6, IPV6_RECVERR), true},
      // What the kernel lets any socket do, that no page needs.
      {"SO_ZEROCOPY", SYS_setsockopt, opt(set, AF_INET, stream, SOL_SOCKET, SO_ZEROCOPY), false},
      {"TCP_MD5SIG", SYS_setsockopt, opt(set, AF_INET, stream, IPPROTO_TCP, TCP_MD5SIG), false},
      {"TCP_CONGESTION", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_CONGESTION, 0, 0, "reno"); },
       false},
      {"TCP_ULP (the kernel's TLS)", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_ULP, 0, 0, "tls"); }, false},
      {"IP_ADD_MEMBERSHIP", SYS_setsockopt, opt(set, AF_INET, datagram, SOL_IP, IP_ADD_MEMBERSHIP), false},
      {"IPV6_ADD_MEMBERSHIP", SYS_setsockopt, opt(set, AF_INET6, datagram, SOL_IPV6, IPV6_ADD_MEMBERSHIP), false},
      {"UDP_SEGMENT", SYS_setsockopt, opt(set, AF_INET, datagram, SOL_UDP, UDP_SEGMENT), false},
      {"SO_REUSEADDR", SYS_setsockopt, opt(set, AF_INET, stream, SOL_SOCKET, SO_REUSEADDR), false},
      {"SO_BINDTODEVICE", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_DGRAM, SOL_SOCKET, SO_BINDTODEVICE, 0, 0, "lo"); },
       false},
      {"SO_ATTACH_FILTER", SYS_setsockopt, opt(set, AF_INET, datagram, SOL_SOCKET, SO_ATTACH_FILTER), false},
      {"SO_SNDBUF", SYS_setsockopt, opt(set, AF_INET, stream, SOL_SOCKET, SO_SNDBUF), false},
      {"IP_RECVERR read", SYS_getsockopt, opt(get, AF_INET, datagram, SOL_IP, IP_RECVERR), false},
      {"TCP_INFO read", SYS_getsockopt, opt(get, AF_INET, stream, IPPROTO_TCP, TCP_INFO), false},
      {"a stream pair's peer read (SO_PEERCRED)", SYS_getsockopt, opt(get, AF_UNIX, stream, SOL_SOCKET, SO_PEERCRED),
       false},
      {"SO_ERROR set", SYS_setsockopt, opt(set, AF_INET, stream, SOL_SOCKET, SO_ERROR), false},
      // An allowed name at another level is another option.
      {"TCP_NODELAY's number at the socket's level", SYS_setsockopt,
       opt(set, AF_INET, stream, SOL_SOCKET, TCP_NODELAY), false},
      {"IP_RECVERR's number at the socket's level", SYS_setsockopt,
       opt(set, AF_INET, datagram, SOL_SOCKET, IP_RECVERR), false},
      {"IPV6_RECVERR's number at IPv4's level", SYS_setsockopt, opt(set, AF_INET, datagram, SOL_IP, IPV6_RECVERR),
       false},
      {"SO_ERROR's number at TCP's level, read", SYS_getsockopt, opt(get, AF_INET, stream, IPPROTO_TCP, SO_ERROR),
       false},

      {"rt_sigaction of SIGUSR1", SYS_rt_sigaction, [] { return SignalAction(SIGUSR1, true); }, true},
      {"rt_sigaction asking SIGSYS's", SYS_rt_sigaction, [] { return SignalAction(SIGSYS, false); }, true},
      {"rt_sigaction setting SIGSYS's", SYS_rt_sigaction, [] { return SignalAction(SIGSYS, true); }, false},
  };
  ExpectForms(forms);
}

// Each rule that reads an integer argument reads its low half, as the
// kernel does: the forms above with the upper half of that argument set
// are allowed or refused as they are without it.
TEST(PageSandboxArguments, EachRuleReadsAnIntegersLowHalfAsTheKernelDoes) {
  const pid_t parent = getpid();
  constexpr long kUpper = 1L << 32;
  const auto sock = [](long family, long type, long protocol) {
    return [=] { return syscall(SYS_socket, family, type, protocol); };
  };
  const auto pair = [](long family, long type, long protocol) {
    return [=] {
      int ends[2];
      return syscall(SYS_socketpair, family, type, protocol, ends);
    };
  };
  std::vector<Form> forms = {
      {"TCP, its family", SYS_socket, sock(kUpper | AF_INET, SOCK_STREAM, 0), true},
      {"TCP, its type", SYS_socket, sock(AF_INET, kUpper | SOCK_STREAM, 0), true},
      {"TCP, its protocol", SYS_socket, sock(AF_INET6, SOCK_STREAM, kUpper | IPPROTO_TCP), true},
      {"local datagrams, their family", SYS_socket, sock(kUpper | AF_UNIX, SOCK_DGRAM, 0), false},
      {"raw, its type", SYS_socket, sock(AF_INET, kUpper | SOCK_RAW, IPPROTO_ICMP), false},
      {"nscd's local stream, its family", SYS_socket, sock(kUpper | AF_UNIX, SOCK_STREAM, 0), false, true},
      {"a local stream pair, its family", SYS_socketpair, pair(kUpper | AF_UNIX, SOCK_STREAM, 0), true},
      {"a local datagram pair, its type", SYS_socketpair, pair(AF_UNIX, kUpper | SOCK_DGRAM, 0), false},

      {"F_GETFD", SYS_fcntl, [] { return syscall(SYS_fcntl, DevNull(), kUpper | F_GETFD); }, true},
      {"F_SETOWN", SYS_fcntl, [=] { return syscall(SYS_fcntl, DevNull(), kUpper | F_SETOWN, parent); }, false},
      {"F_SETLK", SYS_fcntl,
       [] {
         struct flock lock {};
         lock.l_type = F_RDLCK;
         return syscall(SYS_fcntl, DevNull(), kUpper | F_SETLK, &lock);
       },
       false},
      {"FIONREAD", SYS_ioctl, [] { return Ioctl(kUpper | FIONREAD); }, true},
      {"TIOCSTI", SYS_ioctl, [] { return Ioctl(kUpper | TIOCSTI); }, false},

      {"PR_SET_NAME", SYS_prctl, [] { return syscall(SYS_prctl, kUpper | PR_SET_NAME, "page", 0, 0, 0); }, true},
      {"PR_SET_DUMPABLE", SYS_prctl, [] { return syscall(SYS_prctl, kUpper | PR_SET_DUMPABLE, 0, 0, 0, 0); }, false},
      {"PR_SET_PDEATHSIG", SYS_prctl, [] { return syscall(SYS_prctl, kUpper | PR_SET_PDEATHSIG, 0, 0, 0, 0); },
       false},

      {"a process", SYS_clone,
       [] {
         const long pid = syscall(SYS_clone, kUpper | SIGCHLD, 0, nullptr, nullptr, 0);
         if (pid == 0) _exit(0);
         if (pid > 0) waitpid(static_cast<pid_t>(pid), nullptr, 0);
         return pid;
       },
       false},

      {"kill itself", SYS_kill, [] { return syscall(SYS_kill, kUpper | getpid(), 0); }, true},
      {"kill another process", SYS_kill, [=] { return syscall(SYS_kill, kUpper | parent, 0); }, false},
      {"tgkill a thread of its own", SYS_tgkill, [] { return syscall(SYS_tgkill, kUpper | getpid(), gettid(), 0); },
       true},
      {"tgkill another process", SYS_tgkill, [=] { return syscall(SYS_tgkill, kUpper | parent, parent, 0); }, false},
      {"rt_sigqueueinfo to itself", SYS_rt_sigqueueinfo,
       [] { return SignalCall(SYS_rt_sigqueueinfo, getpid(), kUpper); }, true},
      {"rt_sigqueueinfo to another process", SYS_rt_sigqueueinfo,
       [=] { return SignalCall(SYS_rt_sigqueueinfo, parent, kUpper); }, false},
      {"rt_tgsigqueueinfo to another process", SYS_rt_tgsigqueueinfo,
       [=] { return SignalCall(SYS_rt_tgsigqueueinfo, parent, kUpper); }, false},

      {"its limits read", SYS_prlimit64, [] { return Limits(getpid(), false, kUpper); }, true},
      {"its limits read by 0", SYS_prlimit64, [] { return Limits(0, false, kUpper); }, true},
      {"another process's limits read", SYS_prlimit64, [=] { return Limits(parent, false, kUpper); }, false},

      {"rt_sigaction setting SIGUSR1's", SYS_rt_sigaction, [] { return SignalAction(SIGUSR1, true, kUpper); }, true},
      // A process that took SIGSYS for itself would hide its refused calls.
      {"rt_sigaction setting SIGSYS's", SYS_rt_sigaction, [] { return SignalAction(SIGSYS, true, kUpper); }, false},

      {"TCP_NODELAY set, its level", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_NODELAY, kUpper); }, true},
      {"TCP_NODELAY set, its name", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_STREAM, IPPROTO_TCP, TCP_NODELAY, 0, kUpper); }, true},
      {"SO_ERROR read, its name", SYS_getsockopt,
       [] { return SocketOption(SYS_getsockopt, AF_INET, SOCK_STREAM, SOL_SOCKET, SO_ERROR, 0, kUpper); }, true},
      {"SO_ZEROCOPY, its level", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_STREAM, SOL_SOCKET, SO_ZEROCOPY, kUpper); }, false},
      {"UDP_SEGMENT, its name", SYS_setsockopt,
       [] { return SocketOption(SYS_setsockopt, AF_INET, SOCK_DGRAM, SOL_UDP, UDP_SEGMENT, 0, kUpper); }, false},

      {"openat to read", SYS_openat, [] { return Open(static_cast<int>(O_RDONLY)); }, true},
      {"openat to read, its flags", SYS_openat,
       [] { return syscall(SYS_openat, AT_FDCWD, "/dev/null", kUpper | O_RDONLY, 0); }, true},
      {"openat to write, its flags", SYS_openat,
       [] { return syscall(SYS_openat, AT_FDCWD, "/dev/null", kUpper | O_WRONLY, 0); }, false},

      {"clock_gettime of the monotonic clock", SYS_clock_gettime,
       [] { return Clock(SYS_clock_gettime, CLOCK_MONOTONIC, kUpper); }, true},
      {"clock_gettime of another process's processor time", SYS_clock_gettime,
       [=] { return Clock(SYS_clock_gettime, ProcessClock(parent), kUpper); }, false},
      {"sched_getaffinity of itself", SYS_sched_getaffinity, [] { return Affinity(0, kUpper); }, true},
      {"sched_getaffinity of another process", SYS_sched_getaffinity, [=] { return Affinity(parent, kUpper); },
       false, true, ENOSYS},
      // SIGSYS's number with bit 31 set: no signal, which the kernel
      // refuses itself.
      {"rt_sigaction of a number whose low half is no signal", SYS_rt_sigaction,
       [] { return SignalAction(SIGSYS, true, kUpper | (1L << 31)); }, true},
  };
  ExpectForms(forms);
}

// ---------------------------------------------------------------------------
// Local sockets: a stream pair is the only kind, and it reaches no other
// socket, by its file or its abstract name.

TEST(PageSandboxSockets, NoSocketItMaySendToAnAddressReachesALocalOne) {
  orvtest::TempDir dir;
  sockaddr_un named{};
  named.sun_family = AF_UNIX;
  const std::string path = dir / "mailbox";
  ASSERT_LT(path.size(), sizeof named.sun_path);
  memcpy(named.sun_path, path.c_str(), path.size());
  sockaddr_un abstract{};
  abstract.sun_family = AF_UNIX;
  const std::string name = "orvtest-sandbox-mailbox-" + std::to_string(getpid());
  memcpy(abstract.sun_path + 1, name.c_str(), name.size());
  const socklen_t abstractSize = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  int mailboxes[2] = {socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0), socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
  ASSERT_EQ(bind(mailboxes[0], reinterpret_cast<sockaddr*>(&named), sizeof named), 0);
  ASSERT_EQ(bind(mailboxes[1], reinterpret_cast<sockaddr*>(&abstract), abstractSize), 0);

  const auto sendTo = [](int family, const sockaddr_un& to, socklen_t size) {
    return [=] {
      int ends[2] = {-1, -1};
      if (family == AF_UNIX && socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -2L;
      if (family == AF_INET) ends[0] = socket(AF_INET, SOCK_DGRAM, 0);
      return static_cast<long>(sendto(ends[0], "x", 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), size));
    };
  };
  const auto sendMessage = [](const sockaddr_un& to, socklen_t size) {
    return [=] {
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -2L;
      char byte = 'x';
      iovec data{&byte, 1};
      msghdr message{};
      message.msg_name = const_cast<sockaddr_un*>(&to);
      message.msg_namelen = size;
      message.msg_iov = &data;
      message.msg_iovlen = 1;
      return static_cast<long>(sendmsg(ends[0], &message, MSG_NOSIGNAL));
    };
  };
  const struct {
    const char* name;
    std::function<long()> call;
  } tries[] = {
      {"a stream pair to a socket file", sendTo(AF_UNIX, named, sizeof named)},
      {"a stream pair to an abstract name", sendTo(AF_UNIX, abstract, abstractSize)},
      {"a stream pair's message to a socket file", sendMessage(named, sizeof named)},
      {"a stream pair's message to an abstract name", sendMessage(abstract, abstractSize)},
      {"a UDP socket to a socket file", sendTo(AF_INET, named, sizeof named)},
  };
  for (const auto& t : tries) {
    SCOPED_TRACE(t.name);
    const confined::Outcome outcome = confined::Run(t.call);
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.result, -1) << confined::Describe(outcome);
    for (const int mailbox : mailboxes) {
      char byte = 0;
      EXPECT_EQ(recv(mailbox, &byte, 1, MSG_DONTWAIT), -1) << "delivered";
    }
  }
  for (const int mailbox : mailboxes) close(mailbox);
}

// Datagrams go out only through a socket connected to where they go: the
// resolver's way. Sent to an address from a socket that is not connected,
// one is refused before the kernel gives the socket a port (which would
// take anyone's datagrams); a connected socket takes only its peer's.
TEST(PageSandboxSockets, DatagramsGoOnlyThroughAConnectedSocketWhichTakesNoStrangers) {
  const DatagramSocket receiver;
  ASSERT_NE(receiver.port, 0);
  const int to = receiver.port;
  struct Case {
    const char* name;
    std::function<long()> call;
    long result;
    int error;
    bool delivered;
  };
  const Case cases[] = {
      {"sent to an address", [to] { return SendDatagram(to, false); }, -1, EPERM, false},
      {"sent to an address, then the socket's port",
       [to] {
         const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
         const sockaddr_in address = Loopback(to);
         sendto(s, "x", 1, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         return static_cast<long>(PortOf(s));
       },
       0, EPERM, false},
      {"sent through a connected socket", [to] { return SendDatagram(to, true); }, 1, 0, true},
      {"a stranger's datagram to a connected socket",
       [to] {
         const int connected = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
         const sockaddr_in peer = Loopback(to);
         if (connect(connected, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) return -2L;
         // Another socket of the process plays the stranger.
         if (SendDatagram(PortOf(connected), true) != 1) return -3L;
         char byte;
         errno = 0;
         return static_cast<long>(recv(connected, &byte, 1, MSG_DONTWAIT));
       },
       -1, EAGAIN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const confined::Outcome outcome = confined::Run(c.call);
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.ended, "with status 0");
    EXPECT_EQ(outcome.result, c.result) << confined::Describe(outcome);
    if (c.result == -1) {
      EXPECT_EQ(outcome.error, c.error) << confined::Describe(outcome);
    }
    EXPECT_EQ(outcome.Refused(SYS_sendto), c.error == EPERM) << confined::Describe(outcome);
    char byte;
    EXPECT_EQ(recv(receiver.fd, &byte, 1, MSG_DONTWAIT) == 1, c.delivered);
  }
}

// A control message of a datagram: its level, type and data.
struct ControlMessage {
  int level;
  int type;
  std::string data;
};

template <typename T>
std::string Bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// How a message is sent: by sendmsg, or by sendmmsg (one message) as it
// stands, with the address its socket is connected to, or in two pieces.
enum class Way { kSendmsg, kSendmmsg, kSendmmsgAddressed, kSendmmsgInTwoPieces };

// `payload` bytes sent to 127.0.0.1:`port` through a new UDP socket of
// `family` (IPv6's names it as an IPv4 address mapped) connected there,
// with `control`, the `way` given: what the call returned.
long SendMessage(int family, int port, size_t payload, const std::vector<ControlMessage>& control, Way way) {
  const int s = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -2;
  sockaddr_storage to{};
  socklen_t size = 0;
  if (family == AF_INET) {
    const sockaddr_in v4 = Loopback(port);
    memcpy(&to, &v4, sizeof v4);
    size = sizeof v4;
  } else {
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &v6.sin6_addr);
    memcpy(&to, &v6, sizeof v6);
    size = sizeof v6;
  }
  if (connect(s, reinterpret_cast<const sockaddr*>(&to), size) != 0) return -3;
  std::string bytes(payload, 'x');
  iovec data[2] = {{bytes.data(), bytes.size() / 2}, {bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2}};
  if (way != Way::kSendmmsgInTwoPieces) data[0].iov_len = bytes.size();
  std::vector<char> buffer;
  for (const ControlMessage& c : control) buffer.resize(buffer.size() + CMSG_SPACE(c.data.size()));
  msghdr message{};
  message.msg_iov = data;
  message.msg_iovlen = way == Way::kSendmmsgInTwoPieces ? 2 : 1;
  if (way == Way::kSendmmsgAddressed) {
    message.msg_name = &to;
    message.msg_namelen = size;
  }
  if (!buffer.empty()) {
    message.msg_control = buffer.data();
    message.msg_controllen = buffer.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    for (const ControlMessage& c : control) {
      header->cmsg_level = c.level;
      header->cmsg_type = c.type;
      header->cmsg_len = CMSG_LEN(c.data.size());
      memcpy(CMSG_DATA(header), c.data.data(), c.data.size());
      header = CMSG_NXTHDR(&message, header);
    }
  }
  mmsghdr one{message, 0};
  const long result = way == Way::kSendmsg ? sendmsg(s, &message, 0) : sendmmsg(s, &one, 1, 0);
  const int error = errno;
  close(s);
  errno = error;
  return result;
}

// The datagrams `fd` receives: once `expected` have come (waited for), those
// that came beside them.
int Datagrams(int fd, int expected) {
  int count = 0;
  std::vector<char> block(65536);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, count < expected ? orvtest::kHangMs : 0) != 1) return count;
    if (recv(fd, block.data(), block.size(), MSG_DONTWAIT) < 0) return count;
    ++count;
  }
}

// No message header reaches the kernel: sendmsg is refused whatever it
// carries, and so is sendmmsg unless its messages carry nothing but their
// bytes (no address, no control message, one piece each), which then go
// as sends, so that no control message sets for a datagram what the
// socket options refuse. Each message is first sent by the test itself,
// unconfined, to show what the kernel makes of it: one send of 10,000
// bytes is cut into 10 datagrams by UDP's segmentation, the others go as
// one (a kernel that does not know one of them refuses it itself).
TEST(PageSandboxSockets, NoMessageHeaderReachesTheKernelWhateverItsControlMessages) {
  const DatagramSocket receiver;
  ASSERT_NE(receiver.port, 0);
  in_pktinfo source{};
  source.ipi_spec_dst.s_addr = htonl(INADDR_LOOPBACK);
  const char options[] = {IPOPT_NOOP, IPOPT_NOOP, IPOPT_NOOP, IPOPT_END};
  const struct {
    const char* name;
    int family;
    size_t payload;
    std::vector<ControlMessage> control;
    Way way;
    int datagrams;  // unconfined
  } cases[] = {
      {"a plain message", AF_INET, 100, {}, Way::kSendmsg, 1},
      {"a plain message by sendmmsg", AF_INET, 100, {}, Way::kSendmmsg, 1},
      {"an addressed message by sendmmsg", AF_INET, 100, {}, Way::kSendmmsgAddressed, 1},
      {"a message in two pieces by sendmmsg", AF_INET, 100, {}, Way::kSendmmsgInTwoPieces, 1},
      {"UDP_SEGMENT", AF_INET, 10000, {{SOL_UDP, UDP_SEGMENT, Bytes(uint16_t{1000})}}, Way::kSendmsg, 10},
      {"UDP_SEGMENT by sendmmsg", AF_INET, 10000, {{SOL_UDP, UDP_SEGMENT, Bytes(uint16_t{1000})}}, Way::kSendmmsg,
       10},
      {"IP_PKTINFO", AF_INET, 100, {{SOL_IP, IP_PKTINFO, Bytes(source)}}, Way::kSendmsg, 1},
      {"IP_RETOPTS", AF_INET, 100, {{SOL_IP, IP_RETOPTS, std::string(options, sizeof options)}}, Way::kSendmsg, 1},
      {"IP_TTL", AF_INET, 100, {{SOL_IP, IP_TTL, Bytes(int{5})}}, Way::kSendmsg, 1},
      {"IP_TTL by sendmmsg", AF_INET, 100, {{SOL_IP, IP_TTL, Bytes(int{5})}}, Way::kSendmmsg, 1},
      {"IP_TOS", AF_INET, 100, {{SOL_IP, IP_TOS, Bytes(int{0x10})}}, Way::kSendmsg, 1},
      {"SO_PRIORITY", AF_INET, 100, {{SOL_SOCKET, SO_PRIORITY, Bytes(uint32_t{6})}}, Way::kSendmsg, 1},
      {"IPV6_HOPLIMIT", AF_INET6, 100, {{SOL_IPV6, IPV6_HOPLIMIT, Bytes(int{5})}}, Way::kSendmsg, 1},
      {"IPV6_DONTFRAG", AF_INET6, 100, {{SOL_IPV6, IPV6_DONTFRAG, Bytes(int{1})}}, Way::kSendmsg, 1},
  };
  const int to = receiver.port;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const long sent = SendMessage(c.family, to, c.payload, c.control, c.way);
    const int error = errno;
    if (c.control.empty() || c.control.front().type == UDP_SEGMENT) {
      ASSERT_GE(sent, 0) << strerror(error);
    }
    if (sent >= 0) {
      EXPECT_EQ(Datagrams(receiver.fd, c.datagrams), c.datagrams) << "unconfined";
    }
    const confined::Outcome outcome =
        confined::Run([&c, to] { return SendMessage(c.family, to, c.payload, c.control, c.way); });
    if (c.way == Way::kSendmmsg && c.control.empty()) {
      // Sent by send, as the kernel sends it.
      ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
      EXPECT_EQ(outcome.result, 1) << confined::Describe(outcome);
      EXPECT_EQ(outcome.refused, std::vector<int>{}) << confined::Describe(outcome);
      EXPECT_EQ(Datagrams(receiver.fd, c.datagrams), c.datagrams) << "confined";
      continue;
    }
    EXPECT_TRUE(outcome.RefusedByFilter(c.way == Way::kSendmsg ? SYS_sendmsg : SYS_sendmmsg))
        << confined::Describe(outcome);
    EXPECT_EQ(Datagrams(receiver.fd, 0), 0) << "confined";
  }
}

// sendmmsg whose messages carry nothing but their bytes, as the C
// library's resolver sends a name's two questions, answers confined as
// the kernel answers it unconfined: how many messages went, each one's
// length, the first one's error; and each message is a datagram.
TEST(PageSandboxSockets, AHeaderlessSendmmsgAnswersAsTheKernelDoes) {
  const DatagramSocket receiver;
  ASSERT_NE(receiver.port, 0);
  const int to = receiver.port;
  const struct {
    const char* name;
    std::vector<size_t> payloads;
    bool connected;
    int datagrams;
  } cases[] = {
      {"two messages", {100, 200}, true, 2},
      {"none", {}, true, 0},
      {"on a socket connected nowhere", {100, 200}, false, 0},
      {"the second past what a datagram holds", {100, 70000}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What it returned, with the first two messages' lengths, or -1.
    const auto send = [&c, to]() -> long {
      const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      const sockaddr_in address = Loopback(to);
      if (s < 0 || (c.connected && connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)) {
        return -2;
      }
      std::vector<std::string> bytes;
      for (const size_t n : c.payloads) bytes.emplace_back(n, 'q');
      std::vector<iovec> pieces(bytes.size());
      std::vector<mmsghdr> messages(bytes.size());
      for (size_t i = 0; i < bytes.size(); ++i) {
        pieces[i] = iovec{bytes[i].data(), bytes[i].size()};
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_len = 0;
      }
      const long result = sendmmsg(s, messages.data(), static_cast<unsigned>(messages.size()), MSG_NOSIGNAL);
      const int error = errno;
      close(s);
      errno = error;
      if (result < 0) return result;
      long told = result;
      for (size_t i = 0; i < std::min<size_t>(messages.size(), 2); ++i) told += long{messages[i].msg_len} << (4 + 20 * i);
      return told;
    };
    errno = 0;
    const long kernels = send();
    const int kernelsError = kernels < 0 ? errno : 0;
    EXPECT_EQ(Datagrams(receiver.fd, c.datagrams), c.datagrams) << "unconfined";
    const confined::Outcome outcome = confined::Run(send);
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.result, kernels) << confined::Describe(outcome);
    if (kernels < 0) {
      EXPECT_EQ(outcome.error, kernelsError) << confined::Describe(outcome);
    }
    EXPECT_EQ(outcome.refused, std::vector<int>{}) << confined::Describe(outcome);
    EXPECT_EQ(Datagrams(receiver.fd, c.datagrams), c.datagrams) << "confined";
  }
}

// Where the kernel's Landlock has network rules, a connection goes only to
// the ports the web uses and those the lobby names; with an older
// Landlock, or none, the filter alone lets it go to any.
TEST(PageSandboxSockets, ConnectsOnlyToTheWebsPortsAndThoseTheLobbyNames) {
  const int kernel = confined::KernelLandlockAbi();
  SilentServer named;
  SilentServer other;
  ASSERT_TRUE(named.port() != 0 && other.port() != 0);
  const auto connectTo = [](int port) {
    return [port] {
      const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in address = Loopback(port);
      return static_cast<long>(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    };
  };
  // (A page of https names https's port again.)
  const std::vector<uint16_t> ports = {static_cast<uint16_t>(named.port()), 443};
  for (const int cap : {INT_MAX, static_cast<int>(pagechannel::kLandlockNetworkAbi) - 1, 0}) {
    const bool rules = std::min(cap, kernel) >= static_cast<int>(pagechannel::kLandlockNetworkAbi);
    SCOPED_TRACE("at most ABI " + std::to_string(cap));
    const auto prepare = [cap] { pagesandbox::CapLandlockAbiForTests(cap); };
    const confined::Outcome toNamed = confined::Run(connectTo(named.port()), prepare, ports);
    ASSERT_TRUE(toNamed.reported) << confined::Describe(toNamed);
    EXPECT_EQ(toNamed.result, 0) << confined::Describe(toNamed);
    const confined::Outcome toOther = confined::Run(connectTo(other.port()), prepare, ports);
    ASSERT_TRUE(toOther.reported) << confined::Describe(toOther);
    if (rules) {
      EXPECT_EQ(toOther.result, -1);
      EXPECT_EQ(toOther.error, EACCES) << confined::Describe(toOther);
      EXPECT_FALSE(other.Connected());
    } else {
      EXPECT_EQ(toOther.result, 0) << confined::Describe(toOther);
    }
  }
  if (kernel < static_cast<int>(pagechannel::kLandlockNetworkAbi)) {
    GTEST_SKIP() << "the kernel's Landlock has no network rules";
  }
}

// The page process's arguments name the ports it may connect to.
TEST(PageSandboxSockets, ThePortsTheArgumentsNameAreTaken) {
  const char* const argv[] = {"OrvHtmlPage", "--ports=16980,8080", "--other=1", "--ports=0,65536,x1,443,,65535",
                              nullptr};
  EXPECT_EQ(pagesandbox::PortsFromArguments(4, argv), (std::vector<uint16_t>{16980, 8080, 443, 65535}));
  EXPECT_EQ(CPageProcess::PageArguments("http://127.0.0.1:16980/page.html"),
            std::vector<std::string>{"--ports=16980"});
  EXPECT_EQ(CPageProcess::PageArguments("https://site.test/a b\\c:9/"), std::vector<std::string>{"--ports=443"});
  EXPECT_EQ(CPageProcess::PageArguments("http://[::1]:8080?q=:9"), std::vector<std::string>{"--ports=8080"});
  EXPECT_EQ(CPageProcess::PageArguments("app:shop"), std::vector<std::string>{});
  // The lobby's pages' ports, each once, but none browsers never fetch
  // from.
  CPageProcess::SetLobbyPages({"http://127.0.0.1:16980/", "http://127.0.0.1:16980/Ad/a.htm", "https://ad.test:8443/",
                               "http://irc.test:6667/"});
  EXPECT_EQ(CPageProcess::PageArguments("http://127.0.0.1:8080/"),
            std::vector<std::string>{"--ports=8080,16980,8443"});
  EXPECT_EQ(CPageProcess::PageArguments("http://127.0.0.1:25/"), std::vector<std::string>{"--ports=16980,8443"});
  CPageProcess::SetLobbyPages({});
}

// Of every TCP port, a page process reaches exactly the web's and those of
// the pages the lobby names: one port more in its list (ssh's 22, say),
// from the page process's own or from what the lobby hands it, is found.
TEST(PageSandboxSockets, ReachesTheListedPortsOfAllPortsAndNoOther) {
  if (confined::KernelLandlockAbi() < static_cast<int>(pagechannel::kLandlockNetworkAbi)) {
    GTEST_SKIP() << "the kernel's Landlock has no network rules";
  }
  CPageProcess::SetLobbyPages({"http://127.0.0.1:16980/", "https://127.0.0.1:16981/Ad/a.htm"});
  const std::vector<std::string> arguments = CPageProcess::PageArguments("http://127.0.0.1:16982/start.html");
  CPageProcess::SetLobbyPages({});
  std::vector<const char*> argv = {kHtmlPageProgram};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const std::vector<uint16_t> ports = pagesandbox::PortsFromArguments(static_cast<int>(argv.size()), argv.data());
  const std::vector<int> listed = {53, 80, 443, 16980, 16981, 16982};
  // A port not listed, reached: its number; a listed one refused: its
  // number negated; 0 when exactly the listed ones are reached. A
  // connection not yet made, or refused by nothing listening, reached the
  // port as far as the process's rules go.
  const auto reached = [listed]() -> long {
    std::vector<bool> found(listed.size(), false);
    for (int port = 1; port <= 65535; ++port) {
      const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (s < 0) return INT_MIN;
      const sockaddr_in address = Loopback(port);
      const bool refused = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                           errno == EACCES;
      close(s);
      if (refused) continue;
      const auto at = std::find(listed.begin(), listed.end(), port);
      if (at == listed.end()) return port;
      found[static_cast<size_t>(at - listed.begin())] = true;
    }
    for (size_t i = 0; i < listed.size(); ++i) {
      if (!found[i]) return -listed[i];
    }
    return 0;
  };
  const confined::Outcome outcome = confined::Run(reached, {}, ports);
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.result, 0) << "port " << std::labs(outcome.result)
                               << (outcome.result > 0 ? " reached, though not listed" : " listed, but refused");
}

// ---------------------------------------------------------------------------
// Refused calls, named

TEST(PageSandboxRefusedCalls, AreNamedOnceEachInTheOrderFirstRefused) {
  EXPECT_TRUE(pagesandbox::RefusedCalls().empty()) << "the test's own process is not confined";
  const pid_t parent = getpid();
  const confined::Outcome outcome = confined::Run([parent] {
    // A SIGSYS the process sends itself is no refused call.
    if (raise(SIGSYS) != 0) return -10L;
    int refusedWithEperm = 0;
    const auto count = [&refusedWithEperm](long result) { refusedWithEperm += result == -1 && errno == EPERM; };
    count(flock(DevNull(), LOCK_SH));
    count(kill(parent, 0));
    // From another thread, as from the first.
    std::thread([&] { count(socket(AF_UNIX, SOCK_DGRAM, 0)); }).join();
    count(flock(DevNull(), LOCK_EX));
    // A library that takes SIGSYS for itself is refused.
    count(signal(SIGSYS, SIG_IGN) == SIG_ERR ? -1 : 0);
    count(kill(parent, 0));
    return static_cast<long>(refusedWithEperm);
  });
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.ended, "with status 0");
  // ThreadSanitizer keeps a process's signal handlers itself: setting one
  // asks nothing of the kernel.
  if (platform::kThreadSanitized) {
    EXPECT_EQ(outcome.result, 5);
    EXPECT_EQ(outcome.refused, (std::vector<int>{SYS_flock, SYS_kill, SYS_socket}));
    return;
  }
  EXPECT_EQ(outcome.result, 6);
  EXPECT_EQ(outcome.refused, (std::vector<int>{SYS_flock, SYS_kill, SYS_socket, SYS_rt_sigaction}));
}

TEST(PageSandboxRefusedCalls, PastTheNamesTheyHoldAreCountedOnceEach) {
  // Numbers no call of the kernel's has yet (its calls end below 600 on
  // either architecture), each refused twice: the first 128 are named,
  // the other 72 counted.
  constexpr int kFirst = 600;
  constexpr int kCalls = 200;
  const confined::Outcome outcome = confined::Run([] {
    for (int round = 0; round < 2; ++round) {
      for (int number = kFirst; number < kFirst + kCalls; ++number) {
        if (syscall(number) != -1 || errno != EPERM) return -1L;
      }
    }
    return static_cast<long>(pagesandbox::UnnamedRefusedCalls());
  });
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.ended, "with status 0");
  std::vector<int> named(128);
  std::iota(named.begin(), named.end(), kFirst);
  EXPECT_EQ(outcome.refused, named);
  EXPECT_EQ(outcome.result, kCalls - 128);
}

TEST(PageSandboxRefusedCalls, ANameLookupNamesNone) {
  // The resolver's tries of nscd and netlink are refused every time: were
  // they named, every page process's log line would carry them.
  const confined::Outcome outcome = confined::Run([] {
    addrinfo hints{};
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo("localhost", "80", &hints, &found);
    if (found != nullptr) freeaddrinfo(found);
    return static_cast<long>(error);
  });
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.refused, std::vector<int>{});
}

#if defined(__x86_64__)
TEST(PageSandboxRefusedCalls, ACallOfAnotherArchitecturesConventionEndsTheWholeProcess) {
  // x32's numbers, from a thread: the whole process ends, not the thread
  // alone, so the call that waits for the thread never returns.
  const confined::Outcome outcome = confined::Run([] {
    std::thread([] { syscall(0x40000000 | SYS_getpid); }).join();
    return 0L;
  });
  EXPECT_FALSE(outcome.reported);
  EXPECT_EQ(outcome.ended, "by signal " + std::to_string(SIGSYS));
}
#endif

// ---------------------------------------------------------------------------
// The real page process

// The real page process as a pane starts it: its channel on descriptor
// 3, its picture memory on 4, /dev/null for the rest, a session of its own,
// a request to open `url` waiting in the channel. The pane's end of the
// channel stays with the caller; -1 when it could not be started.
pid_t StartPageProcess(const std::string& url, int paneEnd, int processEnd) {
  const std::string open = pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, 400, 300, 16}, url);
  if (paneEnd >= 0 && write(paneEnd, open.data(), open.size()) != static_cast<ssize_t>(open.size())) return -1;
  return realpage::Spawn(processEnd, nullptr, CPageProcess::PageArguments(url));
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
