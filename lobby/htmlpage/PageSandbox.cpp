// The page process's confinement: the parent-death signal, the refused
// calls it keeps, Landlock over its files, and the seccomp filter, an
// allow-list.
//
// [SECTION] The tie to the lobby
// [SECTION] Refused calls
// [SECTION] Landlock
// [SECTION] The filter
// [SECTION] Confine
#include "lobby/htmlpage/PageSandbox.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <linux/capability.h>
#include <linux/netlink.h>
#include <linux/sched.h>
#include <netinet/in.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Sanitized.h"

namespace pagesandbox {

// ---------------------------------------------------------------------------
// [SECTION] The tie to the lobby
// ---------------------------------------------------------------------------

bool EndWithParent() {
  // The signal comes when the thread that started the process ends (the
  // pane's channel thread, which lives until the process is reaped), and
  // with it when the lobby ends, however it ends. Confine refuses changing
  // it afterwards.
  return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
}

bool ChannelHungUp(int channel) {
  // Only the hang-up is asked for (poll adds a closed or broken socket
  // itself): a request waiting to be read is no answer here.
  pollfd p{channel, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0;
}

bool LetsLeakCheckTrace() { return platform::kSanitized; }

// ---------------------------------------------------------------------------
// [SECTION] Refused calls
// ---------------------------------------------------------------------------

namespace {

// A refused call traps to the process's own handler, which fails it as
// the kernel would have and keeps its number. Where the handler cannot set
// the call's result, the filter fails refused calls itself and none is
// kept.
#if defined(__x86_64__) || defined(__aarch64__)
constexpr bool kTrapsRefusedCalls = true;
#else
constexpr bool kTrapsRefusedCalls = false;
#endif

// Each number once, plus one (0 is an empty slot, and `read`'s number);
// slots are taken in turn, so their order is the order first refused.
constexpr size_t kRememberedCalls = 128;
std::atomic<int> g_refused[kRememberedCalls];
static_assert(std::atomic<int>::is_always_lock_free, "kept from a signal handler");

void Remember(int number) {
  const int stored = number + 1;
  for (std::atomic<int>& slot : g_refused) {
    int seen = slot.load(std::memory_order_acquire);
    if (seen == 0 && slot.compare_exchange_strong(seen, stored, std::memory_order_acq_rel)) return;
    // Taken, by this call (here or in another thread just now) or another.
    if (seen == stored) return;
  }
}

// The si_code of a SIGSYS that seccomp raised.
constexpr int kSeccompSignalCode = 1;

void OnRefusedCall(int, siginfo_t* info, void* context) {
  // A SIGSYS the process sent itself is no refused call: there is no call
  // whose result to set.
  if (info->si_code != kSeccompSignalCode) return;
  Remember(info->si_syscall);
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  uc->uc_mcontext.gregs[REG_RAX] = -EPERM;
#elif defined(__aarch64__)
  uc->uc_mcontext.regs[0] = static_cast<unsigned long long>(-EPERM);
#else
  (void)uc;
#endif
}

bool CatchRefusedCalls() {
  struct sigaction action {};
  action.sa_sigaction = OnRefusedCall;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSYS, &action, nullptr) != 0) return false;
  // A thread that blocks SIGSYS cannot take it: the kernel ends the
  // process instead. Threads made later start with this thread's mask.
  sigset_t sys;
  sigemptyset(&sys);
  sigaddset(&sys, SIGSYS);
  return pthread_sigmask(SIG_UNBLOCK, &sys, nullptr) == 0;
}

}  // namespace

std::vector<int> RefusedCalls() {
  std::vector<int> calls;
  for (const std::atomic<int>& slot : g_refused) {
    const int stored = slot.load(std::memory_order_acquire);
    if (stored == 0) break;
    calls.push_back(stored - 1);
  }
  return calls;
}

// ---------------------------------------------------------------------------
// [SECTION] Landlock
// ---------------------------------------------------------------------------

namespace {

// The kernel's Landlock interface, as far as this code uses it; the
// system's headers may know fewer of its versions.
#ifndef SYS_landlock_create_ruleset
#define SYS_landlock_create_ruleset 444
#define SYS_landlock_add_rule 445
#define SYS_landlock_restrict_self 446
#endif

// The highest ABI whose rights this code knows.
constexpr int kKnownLandlockAbi = 7;

struct RulesetAttr {
  uint64_t handledFs;
  uint64_t handledNet;  // from ABI 4
  uint64_t scoped;      // from ABI 6
};
struct PathBeneathAttr {
  uint64_t allowed;
  int32_t parentFd;
} __attribute__((packed));
static_assert(sizeof(PathBeneathAttr) == 12, "the kernel's layout");

constexpr uint32_t kAskVersion = 1u << 0;
constexpr int kRulePathBeneath = 1;

constexpr uint64_t kFsReadFile = 1ull << 2;
constexpr uint64_t kFsReadDir = 1ull << 3;
constexpr uint64_t kFsAbi1 = (1ull << 13) - 1;  // execute, write, read, make and remove of every kind
constexpr uint64_t kFsRefer = 1ull << 13;       // ABI 2: links and renames across folders
constexpr uint64_t kFsTruncate = 1ull << 14;    // ABI 3
constexpr uint64_t kFsIoctlDev = 1ull << 15;    // ABI 5
constexpr uint64_t kNetBindTcp = 1ull << 0;     // ABI 4
constexpr uint64_t kScopeAbstractUnixSocket = 1ull << 0;  // ABI 6
constexpr uint64_t kScopeSignal = 1ull << 1;              // ABI 6

std::atomic<int> g_landlockAbi{0};
std::atomic<int> g_landlockCap{INT_MAX};

int KernelLandlockAbi() {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, kAskVersion);
  return abi > 0 ? static_cast<int>(abi) : 0;
}

// Every file right the ABI knows: none is allowed but reading, beneath the
// folders listed.
uint64_t HandledFs(int abi) {
  uint64_t rights = kFsAbi1;
  if (abi >= 2) rights |= kFsRefer;
  if (abi >= 3) rights |= kFsTruncate;
  if (abi >= 5) rights |= kFsIoctlDev;
  return rights;
}

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// What no rule may reach, the folder itself or anything in it: a rule on a
// folder above one of these would let the process read it.
std::vector<std::string> KeptApart() {
  std::vector<std::string> apart = {"/home", "/root", "/tmp", "/var/tmp", "/dev/shm", "/run/user", "/proc"};
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // The lobby's folder, which the page program shares.
  if (n > 0) apart.push_back(FolderOf(std::string(exe, static_cast<size_t>(n))));
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR"}) {
    if (!Env(name).empty()) apart.push_back(Env(name));
  }
  for (std::string& path : apart) {
    const std::string real = RealPath(path);
    if (!real.empty()) path = real;
  }
  return apart;
}

bool AtOrAbove(const std::string& folder, const std::string& path) {
  if (folder == "/" || folder == path) return true;
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The folders and files a page's libraries read, where they are on this
// system.
std::vector<std::string> ReadablePlaces() {
  std::vector<std::string> places = {
      // Fonts, and fontconfig's configuration and caches.
      "/etc/fonts", "/usr/share/fontconfig", "/usr/share/fonts", "/usr/local/share/fonts", "/usr/share/X11/fonts",
      "/var/cache/fontconfig",
      // Certificates and OpenSSL's configuration (/usr/lib/ssl holds links
      // to them), and the public suffixes libcurl's cookies look up.
      "/etc/ssl/certs", "/etc/ssl/openssl.cnf", "/usr/lib/ssl", "/usr/share/ca-certificates",
      "/usr/local/share/ca-certificates", "/etc/pki/tls", "/etc/pki/ca-trust/extracted", "/usr/share/publicsuffix",
      // The resolver and the name service.
      "/etc/resolv.conf", "/etc/hosts", "/etc/host.conf", "/etc/nsswitch.conf", "/etc/gai.conf", "/etc/services",
      "/etc/protocols",
      // Locales, time zones, character sets (gconv) and shared libraries
      // (the name service's modules load late).
      "/usr/lib/locale", "/usr/share/locale", "/etc/localtime", "/etc/timezone", "/usr/share/zoneinfo",
      "/etc/ld.so.cache", "/lib", "/lib64", "/usr/lib", "/usr/lib64", "/usr/local/lib",
      // What the process may read of the kernel's.
      "/dev/null", "/dev/urandom", "/proc/self"};
  // The C library's folder, where the modules it loads late lie.
  Dl_info libc{};
  if (dladdr(reinterpret_cast<void*>(&getenv), &libc) != 0 && libc.dli_fname != nullptr) {
    places.push_back(FolderOf(libc.dli_fname));
  }
  // The user's fonts and font configuration and caches, where fontconfig
  // looks for them: from $HOME (the root folder without it) and the XDG
  // folders, or the configuration the environment names.
  const std::string home = Env("HOME");
  const auto xdg = [&home](const char* name, const char* otherwise) {
    const std::string value = Env(name);
    return value.empty() ? home + otherwise : value;
  };
  places.push_back(xdg("XDG_CACHE_HOME", "/.cache") + "/fontconfig");
  places.push_back(xdg("XDG_CONFIG_HOME", "/.config") + "/fontconfig");
  places.push_back(xdg("XDG_DATA_HOME", "/.local/share") + "/fonts");
  for (const char* name : {"/.fontconfig", "/.fonts", "/.fonts.conf", "/.fonts.conf.d"}) places.push_back(home + name);
  if (!Env("FONTCONFIG_FILE").empty()) places.push_back(Env("FONTCONFIG_FILE"));
  const std::string configPath = Env("FONTCONFIG_PATH");
  for (size_t from = 0; from <= configPath.size();) {
    const size_t colon = std::min(configPath.find(':', from), configPath.size());
    if (colon > from) places.push_back(configPath.substr(from, colon - from));
    from = colon + 1;
  }
  // The sanitizers name a report's functions from the program's and its
  // libraries' own files: in their build, those files (not their folders).
  if (platform::kSanitized) {
    places.push_back("/proc/self/exe");
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
          if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
            static_cast<std::vector<std::string>*>(list)->push_back(info->dlpi_name);
          }
          return 0;
        },
        &places);
  }
  return places;
}

// Allows reading beneath `path` (or the file itself). A place that is
// missing, that reaches what is kept apart, or that the kernel takes no
// rule for, is left out: the process reads less, never more.
void AllowReading(int ruleset, const std::string& path, const std::vector<std::string>& apart) {
  const std::string real = RealPath(path);
  if (real.empty()) return;
  for (const std::string& kept : apart) {
    if (AtOrAbove(real, kept)) return;
  }
  const int fd = open(real.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    const PathBeneathAttr rule{S_ISDIR(st.st_mode) ? kFsReadFile | kFsReadDir : kFsReadFile, fd};
    syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0);
  }
  close(fd);
}

int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count;
}

// True when the process is under Landlock, or the kernel has none.
bool ConfineFiles() {
  const int abi = std::min({KernelLandlockAbi(), kKnownLandlockAbi, g_landlockCap.load()});
  if (abi <= 0) return true;
  // A thread that runs already would stay free of it.
  if (ThreadCount() != 1) return false;
  RulesetAttr attr{HandledFs(abi), 0, 0};
  size_t size = sizeof attr.handledFs;
  if (abi >= 4) {
    // Connecting stays allowed to any port; binding to none.
    attr.handledNet = kNetBindTcp;
    size = offsetof(RulesetAttr, scoped);
  }
  if (abi >= 6) {
    // Neither signals nor abstract sockets reach past the process.
    attr.scoped = kScopeAbstractUnixSocket | kScopeSignal;
    size = sizeof attr;
  }
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
  if (ruleset < 0) return false;
  const std::vector<std::string> apart = KeptApart();
  for (const std::string& place : ReadablePlaces()) AllowReading(ruleset, place, apart);
  const bool ok = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(ruleset);
  if (ok) g_landlockAbi.store(abi);
  return ok;
}

}  // namespace

int LandlockAbi() { return g_landlockAbi.load(); }

void CapLandlockAbiForTests(int abi) { g_landlockCap.store(abi); }

// ---------------------------------------------------------------------------
// [SECTION] The filter
// ---------------------------------------------------------------------------

namespace {

// Rules are added by name; a call this architecture does not have (`open`
// on some) is left out, as there is nothing to allow.
class Filter {
 public:
  Filter() : m_ctx(seccomp_init(kTrapsRefusedCalls ? SCMP_ACT_TRAP : SCMP_ACT_ERRNO(EPERM))) {
    // Every thread, should a library have made one already. A call of
    // another architecture's convention (x32's numbers, int 0x80) ends the
    // whole process, not the thread alone.
    if (m_ctx == nullptr || seccomp_attr_set(m_ctx, SCMP_FLTATR_CTL_TSYNC, 1) != 0 ||
        seccomp_attr_set(m_ctx, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) != 0) {
      m_ok = false;
    }
  }
  ~Filter() {
    if (m_ctx != nullptr) seccomp_release(m_ctx);
  }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  void Allow(std::initializer_list<const char*> calls) {
    for (const char* call : calls) Add(SCMP_ACT_ALLOW, call, {});
  }
  // Allowed when every condition holds; one rule per condition set, so
  // several of them allow the call when any holds.
  void AllowWhen(const char* call, std::initializer_list<scmp_arg_cmp> conditions) {
    Add(SCMP_ACT_ALLOW, call, std::vector<scmp_arg_cmp>(conditions));
  }
  // Allowed when argument `arg` is one of `values`.
  void AllowWhenOneOf(const char* call, unsigned arg, std::initializer_list<scmp_datum_t> values) {
    for (const scmp_datum_t value : values) Add(SCMP_ACT_ALLOW, call, {scmp_arg_cmp{arg, SCMP_CMP_EQ, value, 0}});
  }
  void Fail(const char* call, int error) { Add(SCMP_ACT_ERRNO(error), call, {}); }
  // Refused as any other call, but not named: a refusal every lawful
  // process meets would hide the one a library update brings.
  void RefuseUnnamedWhen(const char* call, std::initializer_list<scmp_arg_cmp> conditions) {
    Add(SCMP_ACT_ERRNO(EPERM), call, std::vector<scmp_arg_cmp>(conditions));
  }
  bool Load() { return m_ctx != nullptr && m_ok && seccomp_load(m_ctx) == 0; }

 private:
  void Add(uint32_t action, const char* call, const std::vector<scmp_arg_cmp>& conditions) {
    const int number = seccomp_syscall_resolve_name(call);
    if (number < 0 || m_ctx == nullptr) return;
    if (seccomp_rule_add_array(m_ctx, action, number, static_cast<unsigned>(conditions.size()), conditions.data()) !=
        0) {
      m_ok = false;
    }
  }

  scmp_filter_ctx m_ctx;
  bool m_ok = true;
};

// Arguments are compared as the kernel reads them where that matters: an
// int argument's upper half, which the kernel drops, is masked off, so
// that no value it cannot see decides.
scmp_arg_cmp Masked(unsigned arg, scmp_datum_t mask, scmp_datum_t value) {
  return scmp_arg_cmp{arg, SCMP_CMP_MASKED_EQ, mask, value};
}
scmp_arg_cmp Equal(unsigned arg, scmp_datum_t value) { return scmp_arg_cmp{arg, SCMP_CMP_EQ, value, 0}; }
scmp_arg_cmp NotEqual(unsigned arg, scmp_datum_t value) { return scmp_arg_cmp{arg, SCMP_CMP_NE, value, 0}; }

// A socket type with its flags taken off, as the kernel reads it.
constexpr scmp_datum_t kSocketTypeBits = 0xFFFFFFFFu & ~static_cast<scmp_datum_t>(SOCK_CLOEXEC | SOCK_NONBLOCK);

void AllowMemoryAndTime(Filter& f) {
  f.Allow({"brk", "mmap", "munmap", "mremap", "mprotect", "madvise"});
  // Timers and clocks of its own; its limits read, never set (they are
  // set before the process confines itself, and a page must not lift a
  // soft one to its hard limit). glibc reads them with prlimit64 and no
  // new limit.
  f.Allow({"clock_gettime", "clock_getres", "gettimeofday", "time", "nanosleep", "clock_nanosleep", "getitimer",
           "setitimer", "getrusage", "times", "sysinfo", "uname", "getrandom", "getrlimit"});
  f.AllowWhen("prlimit64", {Equal(0, 0), Equal(2, 0)});
  f.AllowWhen("prlimit64", {Equal(0, static_cast<scmp_datum_t>(getpid())), Equal(2, 0)});
}

void AllowReadingFiles(Filter& f) {
  // Opened only to read: not for writing, not created (O_CREAT makes a
  // file even when opening it to read), not truncated (O_TRUNC empties a
  // file opened to read, where the file may be written), no unnamed file.
  const scmp_datum_t writes = O_ACCMODE | O_CREAT | O_TRUNC | (O_TMPFILE & ~O_DIRECTORY);
  f.AllowWhen("open", {Masked(1, writes, O_RDONLY)});
  f.AllowWhen("openat", {Masked(2, writes, O_RDONLY)});
  f.Allow({"read", "readv", "pread64", "preadv", "preadv2", "lseek", "close", "fstat", "stat", "lstat", "newfstatat",
           "statx", "statfs", "fstatfs", "access", "faccessat", "faccessat2", "readlink", "readlinkat", "getdents",
           "getdents64", "fadvise64", "getcwd", "dup", "dup2", "dup3"});
  // What is open already: the channel, the picture memory, /dev/null.
  f.Allow({"write", "writev"});
  // Not F_SETOWN or F_SETSIG, which would have the kernel signal another
  // process for this one, and no lock of any kind: a lock on a file the
  // process may read holds up its user's writers (the lobby's
  // single-instance file among them).
  f.AllowWhenOneOf("fcntl", 1, {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD, F_DUPFD_CLOEXEC, F_GET_SEALS});
  // The resolver asks how much a datagram holds; isatty asks TCGETS.
  f.AllowWhenOneOf("ioctl", 1, {FIONREAD, FIONBIO, TCGETS});
}

void AllowNetwork(Filter& f) {
  // Network sockets of streams and datagrams, of TCP and UDP: not MPTCP,
  // UDP-Lite, SCTP, ICMP or raw ones. No socket of the local kind, so no
  // local service is reached through its socket file or abstract name
  // (the lobby's window mailboxes, the session's message bus, the
  // display); the resolver does without nscd's.
  for (const scmp_datum_t family : {AF_INET, AF_INET6}) {
    for (const scmp_datum_t protocol : {scmp_datum_t{0}, scmp_datum_t{IPPROTO_TCP}}) {
      f.AllowWhen("socket", {Equal(0, family), Masked(1, kSocketTypeBits, SOCK_STREAM), Equal(2, protocol)});
    }
    for (const scmp_datum_t protocol : {scmp_datum_t{0}, scmp_datum_t{IPPROTO_UDP}}) {
      f.AllowWhen("socket", {Equal(0, family), Masked(1, kSocketTypeBits, SOCK_DGRAM), Equal(2, protocol)});
    }
  }
  // Every name lookup first tries nscd's socket and asks the kernel over
  // netlink which addresses the machine has; refused both, the C library
  // reads the files and takes both kinds of address as there.
  f.RefuseUnnamedWhen("socket", {Equal(0, AF_UNIX), Masked(1, kSocketTypeBits, SOCK_STREAM), Equal(2, 0)});
  f.RefuseUnnamedWhen("socket", {Equal(0, AF_NETLINK), Masked(1, kSocketTypeBits, SOCK_RAW), Equal(2, NETLINK_ROUTE)});
  // Connected pairs of the stream kind (libcurl's wake-ups): a stream pair
  // sends to no address but its other end. A local datagram pair would
  // send to any socket file or abstract name.
  f.AllowWhen("socketpair", {Equal(0, AF_UNIX), Masked(1, kSocketTypeBits, SOCK_STREAM), Equal(2, 0)});
  // Sent to an address, a network socket reaches the network and a stream
  // pair refuses it (EISCONN): nothing local.
  f.Allow({"connect", "getsockname", "getpeername", "setsockopt", "getsockopt", "sendto", "sendmsg", "sendmmsg",
           "recvfrom", "recvmsg", "recvmmsg", "shutdown"});
  f.Allow({"poll", "ppoll", "select", "pselect6", "epoll_create", "epoll_create1", "epoll_ctl", "epoll_wait",
           "epoll_pwait", "epoll_pwait2", "eventfd", "eventfd2", "pipe", "pipe2"});
}

// Namespaces a clone could make: none.
constexpr scmp_datum_t kNewNamespaces =
    CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;

void AllowThreadsAndSignals(Filter& f) {
  // Threads only: clone without CLONE_THREAD makes a process. clone3 keeps
  // its flags where the filter cannot read them; the C library, told it
  // does not exist, uses clone.
  f.AllowWhen("clone", {Masked(0, CLONE_THREAD | kNewNamespaces, CLONE_THREAD)});
  f.Fail("clone3", ENOSYS);
  f.Allow({"futex", "set_robust_list", "set_tid_address", "rseq", "sched_yield", "sched_getaffinity", "exit",
           "exit_group", "restart_syscall", "gettid", "getpid", "getppid", "getuid", "geteuid", "getgid", "getegid",
           "getresuid", "getresgid", "getgroups"});
  f.Allow({"rt_sigprocmask", "rt_sigreturn", "sigaltstack", "rt_sigsuspend", "rt_sigtimedwait", "rt_sigpending"});
  // Any handler but SIGSYS's, which names the refused calls: a library
  // that took it would end the process at its next refused call. (A
  // process set on it can still block SIGSYS; it then ends the same way.)
  f.AllowWhen("rt_sigaction", {NotEqual(0, SIGSYS)});
  f.AllowWhen("rt_sigaction", {Equal(0, SIGSYS), Equal(1, 0)});
  // Signals to itself (raise, abort, a thread of its own) and to no other
  // process: tkill names a thread without its process, so it is refused.
  const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
  for (const char* call : {"kill", "tgkill", "rt_sigqueueinfo", "rt_tgsigqueueinfo"}) {
    f.AllowWhen(call, {Equal(0, self)});
  }
  // Its name and what it can tell of itself; the parent-death signal
  // cannot be changed, nor anything else set.
  f.AllowWhenOneOf("prctl", 0, {PR_SET_NAME, PR_GET_NAME, PR_GET_DUMPABLE, PR_GET_PDEATHSIG});
}

// Sanitizer builds only. The leak checker, as the process exits, makes a
// task that shares its memory but is not one of its threads (clone with
// CLONE_VM and CLONE_UNTRACED, without CLONE_THREAD), lets it trace the
// process where the system asks for that (PR_SET_PTRACER) and waits for it
// (wait4); that task ties itself to the process with a parent-death
// SIGKILL, stops each thread with ptrace, reads its registers and lets it
// go. Refused any of it, the check gives up and the process ends with a
// status of 1, or hangs. Still no process of its own memory (fork), no
// vfork and no program started.
void AllowLeakCheck(Filter& f) {
  f.AllowWhen("clone", {Masked(0, CLONE_VM | CLONE_UNTRACED | CLONE_THREAD | CLONE_VFORK | kNewNamespaces,
                               CLONE_VM | CLONE_UNTRACED)});
  f.Allow({"ptrace", "wait4"});
  f.AllowWhenOneOf("prctl", 0, {PR_SET_PTRACER});
  f.AllowWhen("prctl", {Equal(0, PR_SET_PDEATHSIG), Equal(1, SIGKILL)});
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Confine
// ---------------------------------------------------------------------------

bool Confine() {
  // Nothing the process does is relative to the folder it was started in.
  if (chdir("/") != 0) return false;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // A lobby run by root would hand its capabilities down: reading any
  // process's memory, any file whatever its mode. The page needs none.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capset, &header, none) != 0) return false;
  if (!ConfineFiles()) return false;
  if (kTrapsRefusedCalls && !CatchRefusedCalls()) return false;
  Filter filter;
  AllowMemoryAndTime(filter);
  AllowReadingFiles(filter);
  AllowNetwork(filter);
  AllowThreadsAndSignals(filter);
  if (LetsLeakCheckTrace()) AllowLeakCheck(filter);
  return filter.Load();
}

}  // namespace pagesandbox
