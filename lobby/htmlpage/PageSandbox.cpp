// The page process's confinement: the parent-death signal, the refused
// calls it keeps, Landlock over its files and its connections, and the
// seccomp filter, an allow-list.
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
#include <linux/futex.h>
#include <linux/netlink.h>
#include <linux/sched.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <resolv.h>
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
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Sanitized.h"

#if ORV_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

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

bool LetsLeakCheckTrace() { return platform::kLeakChecked; }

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

// The numbers refused so far, below kCallNumbers (every call the kernel
// has, on either architecture, with room for decades of new ones), so
// that those past the slots are counted once each; a number beyond, which
// no call has, is counted at each refusal.
constexpr int kCallNumbers = 1024;
std::atomic<uint64_t> g_seen[kCallNumbers / 64];
std::atomic<size_t> g_unnamed{0};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "kept from a signal handler");

// Changes each time what RefusedCalls or UnnamedRefusedCalls answer
// grows, and at WakeRefusalWaiters; threads wait for it to change on a
// futex, which the handler may wake.
std::atomic<uint32_t> g_refusalMark{0};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "a futex word");

uint32_t* MarkWord() { return reinterpret_cast<uint32_t*>(&g_refusalMark); }

void MoveMark() {
  g_refusalMark.fetch_add(1, std::memory_order_seq_cst);
  syscall(SYS_futex, MarkWord(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Whether the refused call `number` is news: named or counted for the
// first time (a number past kCallNumbers counts each time).
bool Remember(int number) {
  if (number >= 0 && number < kCallNumbers) {
    const uint64_t bit = uint64_t{1} << (number % 64);
    if ((g_seen[number / 64].fetch_or(bit, std::memory_order_acq_rel) & bit) != 0) return false;
  }
  const int stored = number + 1;
  for (std::atomic<int>& slot : g_refused) {
    int seen = slot.load(std::memory_order_acquire);
    if (seen == 0 && slot.compare_exchange_strong(seen, stored, std::memory_order_acq_rel)) return true;
    // Taken, by this call (here or in another thread just now) or another.
    if (seen == stored) return false;
  }
  g_unnamed.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// The si_code of a SIGSYS that seccomp raised.
constexpr int kSeccompSignalCode = 1;

// The most messages one sendmmsg sends, as the kernel takes them.
constexpr unsigned kMostMessages = 1024;

// sendmmsg in the one form that carries nothing send cannot: every
// message without an address, without control messages, of one piece.
// The C library's resolver sends a name's two questions (A and AAAA)
// side by side so, on a socket it connected to the name server, and has
// no other way on this kernel. Each message goes by send, as the kernel
// would send it; the result is the kernel's sendmmsg's: how many went,
// each message's msg_len set, or the first one's error. False, nothing
// sent, for any other form: the call is refused as any other. (Run in
// the signal handler: system calls only, errno kept. Messages the process
// does not hold end it as any bad read of its own memory does, where the
// kernel would answer EFAULT.)
bool SendEachAsSend(long fd, long vector, long count, long flags, long* result) {
  auto* messages = reinterpret_cast<mmsghdr*>(vector);
  const unsigned n = std::min(static_cast<unsigned>(count), kMostMessages);
  if (messages == nullptr && n > 0) return false;
  for (unsigned i = 0; i < n; ++i) {
    const msghdr& m = messages[i].msg_hdr;
    if (m.msg_name != nullptr || m.msg_namelen != 0 || m.msg_control != nullptr || m.msg_controllen != 0 ||
        m.msg_iovlen != 1 || m.msg_iov == nullptr) {
      return false;
    }
  }
  const int error = errno;
  unsigned sent = 0;
  long failed = 0;
  for (; sent < n; ++sent) {
    const iovec& piece = messages[sent].msg_hdr.msg_iov[0];
    const long bytes = syscall(SYS_sendto, fd, piece.iov_base, piece.iov_len, flags, nullptr, 0);
    if (bytes < 0) {
      failed = -errno;
      break;
    }
    messages[sent].msg_len = static_cast<unsigned>(bytes);
  }
  errno = error;
  *result = sent > 0 || n == 0 ? static_cast<long>(sent) : failed;
  return true;
}

void OnRefusedCall(int, siginfo_t* info, void* context) {
  // A SIGSYS the process sent itself is no refused call: there is no call
  // whose result to set.
  if (info->si_code != kSeccompSignalCode) return;
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  greg_t* const registers = uc->uc_mcontext.gregs;
  const long arguments[] = {registers[REG_RDI], registers[REG_RSI], registers[REG_RDX], registers[REG_R10]};
#elif defined(__aarch64__)
  const long arguments[] = {static_cast<long>(uc->uc_mcontext.regs[0]), static_cast<long>(uc->uc_mcontext.regs[1]),
                            static_cast<long>(uc->uc_mcontext.regs[2]), static_cast<long>(uc->uc_mcontext.regs[3])};
#endif
  long result = -EPERM;
#if defined(__x86_64__) || defined(__aarch64__)
  const bool performed = info->si_syscall == SYS_sendmmsg &&
                         SendEachAsSend(arguments[0], arguments[1], arguments[2], arguments[3], &result);
#else
  const bool performed = false;
#endif
  // A thread of the process's own tells the pane (see RefusalMark).
  if (!performed && Remember(info->si_syscall)) MoveMark();
#if defined(__x86_64__)
  uc->uc_mcontext.gregs[REG_RAX] = result;
#elif defined(__aarch64__)
  uc->uc_mcontext.regs[0] = static_cast<unsigned long long>(result);
#else
  (void)uc;
  (void)result;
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

size_t UnnamedRefusedCalls() { return g_unnamed.load(std::memory_order_relaxed); }

uint32_t RefusalMark() { return g_refusalMark.load(std::memory_order_seq_cst); }

void AwaitRefusalAfter(uint32_t mark) {
  while (RefusalMark() == mark) {
    syscall(SYS_futex, MarkWord(), FUTEX_WAIT_PRIVATE, mark, nullptr, nullptr, 0);
  }
}

void WakeRefusalWaiters() { MoveMark(); }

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
struct NetPortAttr {
  uint64_t allowed;
  uint64_t port;
};
static_assert(sizeof(NetPortAttr) == 16, "the kernel's layout");

constexpr uint32_t kAskVersion = 1u << 0;
constexpr int kRulePathBeneath = 1;
constexpr int kRuleNetPort = 2;

constexpr uint64_t kFsReadFile = 1ull << 2;
constexpr uint64_t kFsReadDir = 1ull << 3;
constexpr uint64_t kFsAbi1 = (1ull << 13) - 1;  // execute, write, read, make and remove of every kind
constexpr uint64_t kFsRefer = 1ull << 13;       // ABI 2: links and renames across folders
constexpr uint64_t kFsTruncate = 1ull << 14;    // ABI 3
constexpr uint64_t kFsIoctlDev = 1ull << 15;    // ABI 5
constexpr uint64_t kNetBindTcp = 1ull << 0;     // ABI 4
constexpr uint64_t kNetConnectTcp = 1ull << 1;  // ABI 4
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

// The parts of `text` between its `separator`s, empty ones included.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  for (size_t from = 0; from <= text.size();) {
    const size_t at = std::min(text.find(separator, from), text.size());
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return parts;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool AtOrAbove(const std::string& folder, const std::string& path) {
  if (folder == "/" || folder == path) return true;
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The user's home as the system's user database has it, whatever the
// environment says.
std::string DatabaseHome() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

// The home fontconfig takes the user's fonts from: the process's own HOME
// (the tests'), else the lobby's, else the user database's.
std::string FontHome() {
  for (const std::string& home : {Env("HOME"), Env(pagechannel::kLobbyHomeVariable)}) {
    if (!home.empty()) return home;
  }
  return DatabaseHome();
}

// What no rule may reach, the folder itself or anything in it: a rule on a
// folder above one of these would let the process read it.
std::vector<std::string> KeptApart() {
  std::vector<std::string> apart = {"/home", "/root", "/tmp", "/var/tmp", "/dev/shm", "/run/user", "/proc"};
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // The lobby's folder, which the page program shares.
  if (n > 0) apart.push_back(FolderOf(std::string(exe, static_cast<size_t>(n))));
  // Every home the process may be told of, and the one the system knows.
  for (const char* name : {"HOME", pagechannel::kLobbyHomeVariable, "XDG_RUNTIME_DIR"}) {
    if (!Env(name).empty()) apart.push_back(Env(name));
  }
  const std::string home = DatabaseHome();
  if (!home.empty()) apart.push_back(home);
  for (std::string& path : apart) {
    const std::string real = RealPath(path);
    if (!real.empty()) path = real;
  }
  return apart;
}

// Whether a rule on `real` (a real path) would reach what is kept apart.
bool ReachesKeptApart(const std::string& real, const std::vector<std::string>& apart) {
  for (const std::string& kept : apart) {
    if (AtOrAbove(real, kept)) return true;
  }
  return false;
}

// A place the process may read: a file, or a folder and everything
// beneath it (`listOnly`: the names in the folder and its folders, none
// of their files).
struct Place {
  std::string path;
  bool listOnly = false;
};

// How much of a file the environment names is read to tell whether it is
// fontconfig's configuration: its prolog, however long, must end within it.
constexpr size_t kConfigurationBytes = 1 << 20;

// An XML prolog read as an XML parser reads it (fontconfig's, expat),
// from `at` in `text`; each step answers where what starts at `at` ends,
// npos when it does not end in `text` or is no such thing.
class Prolog {
 public:
  explicit Prolog(const std::string& text) : m_text(text) {}

  bool Starts(size_t at, const char* with) const {
    return at <= m_text.size() && m_text.compare(at, strlen(with), with) == 0;
  }
  size_t PastSpace(size_t at) const {
    const size_t past = m_text.find_first_not_of(" \t\r\n", at);
    return past == std::string::npos ? m_text.size() : past;
  }
  // A comment: "<!--" to "-->".
  size_t PastComment(size_t at) const { return Past(m_text.find("-->", at + 4), 3); }
  // A processing instruction: "<?" and its target, to "?>". Its target
  // is a name, and not `xml` in any case: that is the declaration, which
  // comes first or not at all.
  size_t PastInstruction(size_t at) const {
    const size_t name = at + 2;
    const size_t nameEnd = std::min(m_text.find_first_of(" \t\r\n?", name), m_text.size());
    if (nameEnd == name) return std::string::npos;
    std::string target = m_text.substr(name, nameEnd - name);
    std::transform(target.begin(), target.end(), target.begin(), [](unsigned char c) { return tolower(c); });
    if (target == "xml") return std::string::npos;
    return Past(m_text.find("?>", nameEnd), 2);
  }
  // The declaration: "<?xml" and white space, to "?>".
  size_t PastDeclaration(size_t at) const {
    if (!Starts(at, "<?xml") || std::string(" \t\r\n").find(CharAt(at + 5)) == std::string::npos) return at;
    return Past(m_text.find("?>", at + 5), 2);
  }
  // A doctype, from "<!DOCTYPE": its `>` closes it outside quotes and its
  // internal subset, whose comments and processing instructions hold
  // what they like.
  size_t PastDoctype(size_t at) const {
    bool subset = false;
    for (at += 9; at < m_text.size();) {
      const char c = m_text[at];
      if (c == '"' || c == '\'') {
        at = Past(m_text.find(c, at + 1), 1);
      } else if (subset && Starts(at, "<!--")) {
        at = PastComment(at);
      } else if (subset && Starts(at, "<?")) {
        at = PastInstruction(at);
      } else if (c == '[' || c == ']') {
        subset = c == '[';
        ++at;
      } else if (c == '>' && !subset) {
        return at + 1;
      } else {
        ++at;
      }
      if (at == std::string::npos) return at;
    }
    return std::string::npos;
  }

 private:
  size_t Past(size_t found, size_t length) const { return found == std::string::npos ? found : found + length; }
  char CharAt(size_t at) const { return at < m_text.size() ? m_text[at] : '\0'; }

  const std::string& m_text;
};

}  // namespace

bool IsFontConfigurationText(const std::string& text) {
  const Prolog prolog(text);
  size_t at = prolog.Starts(0, "\xEF\xBB\xBF") ? 3 : 0;
  at = prolog.PastDeclaration(at);
  bool doctype = false;
  while (at != std::string::npos) {
    at = prolog.PastSpace(at);
    if (prolog.Starts(at, "<!--")) {
      at = prolog.PastComment(at);
    } else if (prolog.Starts(at, "<?")) {
      at = prolog.PastInstruction(at);
    } else if (!doctype && prolog.Starts(at, "<!DOCTYPE")) {
      doctype = true;
      at = prolog.PastDoctype(at);
    } else {
      break;
    }
  }
  if (at == std::string::npos) return false;
  // The name whole: white space, `>` or `/>` after it.
  const size_t after = at + strlen("<fontconfig");
  return prolog.Starts(at, "<fontconfig") && after < text.size() &&
         std::string(" \t\r\n/>").find(text[after]) != std::string::npos;
}

namespace {

// Whether `path` is fontconfig's configuration, as far as its first
// kConfigurationBytes tell. (A device or a pipe is none, and is not
// waited for.)
bool IsFontConfiguration(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  std::string head;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    head.resize(std::min(static_cast<size_t>(st.st_size), kConfigurationBytes));
    size_t got = 0;
    while (got < head.size()) {
      const ssize_t n = read(fd, &head[got], head.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    head.resize(got);
  }
  close(fd);
  return IsFontConfigurationText(head);
}

// A file's identity, whatever path reaches it: its device and inode. A
// second mount of a folder, or a link to a folder above it, reaches the
// same identity by another path.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity& other) const { return device == other.device && inode == other.inode; }
};

bool IdentityOf(const std::string& path, Identity* identity) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *identity = {st.st_dev, st.st_ino};
  return true;
}

// `real`, a path without links, and each folder above it, to /.
std::vector<std::string> AtAndAbove(const std::string& real) {
  std::vector<std::string> folders;
  for (std::string at = real; !at.empty(); at = FolderOf(at)) {
    folders.push_back(at);
    if (at == "/") break;
  }
  return folders;
}

// Where a home keeps the user's keys and secrets: kept apart as a whole,
// nothing at, above or in them, though the home around them holds the
// user's fonts.
const char* const kKeyPlaces[] = {".ssh", ".gnupg", ".pki", ".password-store", ".local/share/keyrings"};

// The places kept apart, known by identity: the homes, the lobby's folder
// and the others KeptApart names, and the places of the keys in each home.
// `home` is the home the user's fonts are taken from.
class KeptPlaces {
 public:
  KeptPlaces(const std::vector<std::string>& apart, const std::string& home) : m_apart(apart) {
    std::vector<Identity> homeAndAbove;
    for (const std::string& folder : AtAndAbove(RealPath(home))) {
      Identity identity;
      if (IdentityOf(folder, &identity)) homeAndAbove.push_back(identity);
    }
    Identity theHome;
    const bool homeKnown = IdentityOf(home, &theHome);
    const auto keep = [&](const std::string& path, bool wholly) {
      Kept kept;
      if (!IdentityOf(path, &kept.identity)) return;
      kept.wholly = wholly;
      kept.theHome = homeKnown && kept.identity == theHome;
      kept.homeOrAbove = std::find(homeAndAbove.begin(), homeAndAbove.end(), kept.identity) != homeAndAbove.end();
      m_kept.push_back(kept);
      for (const std::string& folder : AtAndAbove(RealPath(path))) {
        Identity identity;
        if (IdentityOf(folder, &identity)) m_atOrAbove.push_back(identity);
      }
    };
    for (const std::string& path : apart) keep(path, false);
    for (const std::string& each : {Env("HOME"), Env(pagechannel::kLobbyHomeVariable), DatabaseHome()}) {
      if (each.empty()) continue;
      for (const char* keys : kKeyPlaces) keep(each + "/" + keys, true);
    }
  }

  // Whether a rule on `real` (a real path) would reach a kept place: it
  // is one, or a folder above one, by whatever path.
  bool Holds(const std::string& real) const {
    Identity identity;
    if (IdentityOf(real, &identity) &&
        std::find(m_atOrAbove.begin(), m_atOrAbove.end(), identity) != m_atOrAbove.end()) {
      return true;
    }
    // Those missing now, by path.
    return ReachesKeptApart(real, m_apart);
  }
  // Whether `path` is a kept place itself, by whatever path.
  bool IsKept(const std::string& path) const {
    Identity identity;
    if (!IdentityOf(path, &identity)) return false;
    for (const Kept& kept : m_kept) {
      if (kept.identity == identity) return true;
    }
    return false;
  }
  // The kept places `real` (a real path) lies in: it, or a folder above
  // it, is one.
  struct Within {
    bool any = false;
    bool theHome = false;    // the home
    bool elsewhere = false;  // one that is neither the home nor above it
    bool wholly = false;     // one of the keys
  };
  Within In(const std::string& real) const {
    Within within;
    for (const std::string& folder : AtAndAbove(real)) {
      Identity identity;
      if (!IdentityOf(folder, &identity)) continue;
      for (const Kept& kept : m_kept) {
        if (!(kept.identity == identity)) continue;
        within.any = true;
        within.theHome = within.theHome || kept.theHome;
        within.elsewhere = within.elsewhere || !kept.homeOrAbove;
        within.wholly = within.wholly || kept.wholly;
      }
    }
    return within;
  }

 private:
  struct Kept {
    Identity identity;
    bool wholly = false;
    bool theHome = false;
    bool homeOrAbove = false;
  };
  const std::vector<std::string>& m_apart;
  std::vector<Kept> m_kept;
  // Every kept place and each folder above it.
  std::vector<Identity> m_atOrAbove;
};

// The way to a place named for fontconfig, walked a name at a time as the
// kernel walks it, each link on it judged where it leads: a link whose
// target lies in a kept place gives nothing (a conf.d that is a link to
// ~/.ssh, or to a link to it, or to it through a second mount of the
// home), unless the target is a kept place itself (a home that is a link),
// to which it leads, not into it, the way going on from there. A link of
// the user's own font folders (`intoTheHome`) may lead into the home, to
// a dotfiles folder say, but into no other kept place.
class FontWay {
 public:
  FontWay(const KeptPlaces& kept, bool intoTheHome) : m_kept(kept), m_intoTheHome(intoTheHome) {}

  // Where `path` leads from `from` (a real folder) when relative: a real
  // path, or "" when it is missing or a link on the way may not be taken.
  std::string From(const std::string& from, const std::string& path) {
    std::string at = !path.empty() && path[0] == '/' ? "/" : from;
    for (const std::string& part : Split(path, '/')) {
      if (part.empty() || part == ".") continue;
      struct stat st {};
      if (part == "..") {
        if (stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
        at = FolderOf(at);
        continue;
      }
      const std::string next = (at == "/" ? "" : at) + "/" + part;
      if (lstat(next.c_str(), &st) != 0) return "";
      if (S_ISLNK(st.st_mode)) {
        if (!Follow(next, &at)) return "";
      } else {
        at = next;
      }
    }
    return at;
  }

 private:
  // As many links as the kernel follows on one way.
  static constexpr int kMostLinks = 40;

  // Follows `link`, judged where its text leads: the folder its last name
  // is in (every link on the way to that folder judged in turn), and that
  // name, which may be a link again.
  bool Follow(const std::string& link, std::string* at) {
    if (++m_links > kMostLinks) return false;
    char text[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), text, sizeof text);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof text)) return false;
    const std::string target(text, static_cast<size_t>(n));
    const std::string from = FolderOf(link);
    const size_t slash = target.rfind('/');
    const std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string named;
    if (last.empty() || last == "." || last == "..") {
      // It names a folder by the folders around it: judged where it is.
      named = From(from, target);
    } else {
      const std::string within = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
      const std::string folder = From(from, within);
      if (!folder.empty()) named = (folder == "/" ? "" : folder) + "/" + last;
    }
    if (named.empty()) return false;
    if (!m_kept.IsKept(named)) {
      const KeptPlaces::Within within = m_kept.In(FolderOf(named));
      if (within.any && !(m_intoTheHome && within.theHome && !within.elsewhere)) return false;
    }
    struct stat st {};
    if (lstat(named.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return Follow(named, at);
    *at = named;
    return true;
  }

  const KeptPlaces& m_kept;
  const bool m_intoTheHome;
  int m_links = 0;
};

// Where `path`, a place the home or the environment names for fontconfig,
// really is, for a rule: "" when it is missing, at or above a kept place
// (a home, the lobby's folder, the root), in a place of the keys, or when
// a link on the way may not be taken (FontWay). `path` is from / when
// relative: the working folder.
std::string TakenForFonts(const std::string& path, const KeptPlaces& kept, bool intoTheHome = false) {
  if (path.empty()) return "";
  const std::string real = FontWay(kept, intoTheHome).From("/", path);
  return real.empty() || kept.Holds(real) || kept.In(real).wholly ? "" : real;
}

// A folder of fontconfig's configuration named by the environment (taken,
// a real path), read as fontconfig reads one: its fonts.conf, and the
// files of its conf.d that fontconfig loads ([0-9]*.conf) where they are
// configuration, conf.d listed to find them. Nothing else in the folder,
// not even its names: and since a folder's names may be listed only with
// those of every folder beneath it, a conf.d that holds a folder is not
// read at all.
void AddConfigurationFolder(const std::string& folder, const KeptPlaces& kept, std::vector<Place>* places) {
  const std::string main = TakenForFonts(folder + "/fonts.conf", kept);
  if (!main.empty() && IsFontConfiguration(main)) places->push_back({main});
  const std::string include = TakenForFonts(folder + "/conf.d", kept);
  DIR* entries = include.empty() ? nullptr : opendir(include.c_str());
  if (entries == nullptr) return;
  std::vector<Place> files = {{include, true}};
  bool holdsAFolder = false;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    struct stat st {};
    if (name == "." || name == ".." || fstatat(dirfd(entries), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    holdsAFolder = holdsAFolder || S_ISDIR(st.st_mode);
    const bool loaded = name[0] >= '0' && name[0] <= '9' && name.size() > 5 &&
                        name.compare(name.size() - 5, 5, ".conf") == 0;
    const std::string file = loaded ? TakenForFonts(include + "/" + name, kept) : "";
    if (!file.empty() && IsFontConfiguration(file)) files.push_back({file});
  }
  closedir(entries);
  if (!holdsAFolder) places->insert(places->end(), files.begin(), files.end());
}

// Font configuration the environment names, taken only for what it is:
// FONTCONFIG_FILE's file, or a folder it names as a configuration folder;
// each FONTCONFIG_PATH folder (where fontconfig looks for its
// configuration) as a configuration folder.
void AddEnvironmentFontConfiguration(const KeptPlaces& kept, std::vector<Place>* places) {
  const std::string file = TakenForFonts(Env("FONTCONFIG_FILE"), kept);
  struct stat st {};
  if (!file.empty() && stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      AddConfigurationFolder(file, kept, places);
    } else if (IsFontConfiguration(file)) {
      places->push_back({file});
    }
  }
  for (const std::string& named : Split(Env("FONTCONFIG_PATH"), ':')) {
    const std::string folder = TakenForFonts(named, kept);
    if (!folder.empty()) AddConfigurationFolder(folder, kept, places);
  }
}

// The user's fonts and font configuration and caches, where fontconfig
// looks for them: beneath the home and the XDG folders.
void AddUserFontPlaces(const std::string& home, const KeptPlaces& kept, std::vector<Place>* places) {
  if (home.empty()) return;
  const auto xdg = [&home](const char* name, const char* otherwise) {
    const std::string value = Env(name);
    return value.empty() ? home + otherwise : value;
  };
  const std::string folders[] = {xdg("XDG_CACHE_HOME", "/.cache") + "/fontconfig",
                                 xdg("XDG_CONFIG_HOME", "/.config") + "/fontconfig",
                                 xdg("XDG_DATA_HOME", "/.local/share") + "/fonts",
                                 home + "/.fontconfig",
                                 home + "/.fonts",
                                 home + "/.fonts.conf.d"};
  for (const std::string& folder : folders) {
    const std::string real = TakenForFonts(folder, kept, true);
    if (!real.empty()) places->push_back({real});
  }
  const std::string configuration = TakenForFonts(home + "/.fonts.conf", kept, true);
  if (!configuration.empty() && IsFontConfiguration(configuration)) places->push_back({configuration});
}

// Whether `folder` holds the resolver's state only, as the folders of
// systemd-resolved (/run/systemd/resolve) and resolvconf (/run/resolvconf)
// do: of files, resolver files and the flags of their updates; of
// folders, the resolver's state by network link; sockets besides, which
// the process cannot reach.
bool HoldsOnlyResolverFiles(const std::string& folder) {
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return false;
  bool only = true;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    struct stat st {};
    if (name == "." || name == ".." || fstatat(dirfd(entries), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
      only = only && (name == "resolv.conf" || name == "stub-resolv.conf" || name == "hosts" ||
                      name == "enable-updates" || name == "postponed-update");
    } else if (S_ISDIR(st.st_mode)) {
      only = only && (name == "netif" || name == "interface");
    }
  }
  closedir(entries);
  return only;
}

// The resolver's and the name service's files. One the system keeps in a
// folder of its own under /run (a symlink from /etc leading there) is
// ruled by that folder, so that the file the system puts in its place by
// rename (a network change) is read too; any other by the file itself.
void AddResolverFiles(const std::vector<std::string>& apart, std::vector<Place>* places) {
  for (const char* path : {"/etc/resolv.conf", "/etc/hosts", "/etc/host.conf", "/etc/nsswitch.conf", "/etc/gai.conf",
                           "/etc/services", "/etc/protocols"}) {
    const std::string real = RealPath(path);
    if (real.empty()) continue;
    const std::string folder = FolderOf(real);
    bool inRun = false;
    for (const char* run : {"/run/", "/var/run/"}) {
      inRun = inRun || (folder.compare(0, strlen(run), run) == 0 && folder.size() > strlen(run));
    }
    // Not the runtime folders, nor anything beneath what is kept apart:
    // but a home of / holds the whole system, whose resolver folder is
    // no part of the home.
    bool beneathKept = false;
    for (const std::string& kept : apart) beneathKept = beneathKept || (kept != "/" && AtOrAbove(kept, folder));
    places->push_back({inRun && !beneathKept && HoldsOnlyResolverFiles(folder) ? folder : real});
  }
}

// The folders and files a page's libraries read, where they are on this
// system.
std::vector<Place> ReadablePlaces(const std::vector<std::string>& apart) {
  std::vector<Place> places;
  for (const char* path : {
           // Fonts, and fontconfig's configuration and caches.
           "/etc/fonts", "/usr/share/fontconfig", "/usr/share/fonts", "/usr/local/share/fonts",
           "/usr/share/X11/fonts", "/var/cache/fontconfig",
           // Certificates and OpenSSL's configuration (/usr/lib/ssl holds
           // links to them), and the public suffixes libcurl's cookies look
           // up.
           "/etc/ssl/certs", "/etc/ssl/openssl.cnf", "/usr/lib/ssl", "/usr/share/ca-certificates",
           "/usr/local/share/ca-certificates", "/etc/pki/tls", "/etc/pki/ca-trust/extracted", "/usr/share/publicsuffix",
           // Locales, time zones, character sets (gconv) and shared
           // libraries (the name service's modules load late).
           "/usr/lib/locale", "/usr/share/locale", "/etc/localtime", "/etc/timezone", "/usr/share/zoneinfo",
           "/etc/ld.so.cache", "/lib", "/lib64", "/usr/lib", "/usr/lib64", "/usr/local/lib",
           // What the process may read of the kernel's devices.
           "/dev/null", "/dev/urandom"}) {
    places.push_back({path});
  }
  AddResolverFiles(apart, &places);
  // The C library's folder, where the modules it loads late lie.
  Dl_info libc{};
  if (dladdr(reinterpret_cast<void*>(&getenv), &libc) != 0 && libc.dli_fname != nullptr) {
    places.push_back({FolderOf(libc.dli_fname)});
  }
  const std::string home = FontHome();
  const KeptPlaces kept(apart, home);
  AddUserFontPlaces(home, kept, &places);
  AddEnvironmentFontConfiguration(kept, &places);
  // The sanitizers name a report's functions from the program's and its
  // libraries' own files: in their build, those files (not their folders).
  if (platform::kSanitized) {
    places.push_back({"/proc/self/exe"});
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
          if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
            static_cast<std::vector<Place>*>(list)->push_back({info->dlpi_name});
          }
          return 0;
        },
        &places);
  }
  return places;
}

// The entries of its own /proc the libraries may read: its status and
// memory (the C library reads the first thread's stack's bounds from
// maps, the sanitizers its memory for their reports); not its network
// tables (net), its mounts, its descriptors or its environment. In the
// leak checker's build, its threads too (task), which the checker lists
// and reads the first one's status of.
std::vector<Place> OwnProcEntries() {
  const std::string self = "/proc/" + std::to_string(getpid());
  std::vector<Place> entries;
  for (const char* name : {"/status", "/stat", "/statm", "/maps"}) entries.push_back({self + name});
  if (LetsLeakCheckTrace()) {
    entries.push_back({self + "/task", true});
    entries.push_back({self + "/task/" + std::to_string(getpid()) + "/status"});
  }
  return entries;
}

// Descriptors of the /proc entries ruled, kept for the process's life:
// /proc makes an entry anew (a new inode, which no rule names) once the
// kernel has let go of the old one, unless something holds it.
std::vector<int>& HeldProcEntries() {
  static auto* held = new std::vector<int>;
  return *held;
}

// Allows reading `place`. A place that is missing, that reaches what is
// kept apart, or that the kernel takes no rule for, is left out: the
// process reads less, never more. `hold` keeps the place's descriptor.
void AllowReading(int ruleset, const Place& place, const std::vector<std::string>& apart, bool hold = false) {
  const std::string real = RealPath(place.path);
  if (real.empty() || ReachesKeptApart(real, apart)) return;
  const int fd = open(real.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    const uint64_t allowed = !S_ISDIR(st.st_mode) ? kFsReadFile
                             : place.listOnly      ? kFsReadDir
                                                   : kFsReadFile | kFsReadDir;
    const PathBeneathAttr rule{allowed, fd};
    syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0);
  }
  if (hold) {
    HeldProcEntries().push_back(fd);
  } else {
    close(fd);
  }
}

// The process's own /proc entries: ruled by their real paths, which are
// beneath /proc, kept apart from every other rule.
void AllowReadingOwnProc(int ruleset) {
  for (const Place& entry : OwnProcEntries()) AllowReading(ruleset, entry, {}, true);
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
bool ConfineWithLandlock(const std::vector<uint16_t>& ports) {
  const int abi = std::min({KernelLandlockAbi(), kKnownLandlockAbi, g_landlockCap.load()});
  if (abi <= 0) return true;
  // A thread that runs already would stay free of it.
  if (ThreadCount() != 1) return false;
  RulesetAttr attr{HandledFs(abi), 0, 0};
  size_t size = sizeof attr.handledFs;
  if (abi >= static_cast<int>(pagechannel::kLandlockNetworkAbi)) {
    // Binding to no port; connecting to those listed only.
    attr.handledNet = kNetBindTcp | kNetConnectTcp;
    size = offsetof(RulesetAttr, scoped);
  }
  if (abi >= 6) {
    // Neither signals nor abstract sockets reach past the process.
    attr.scoped = kScopeAbstractUnixSocket | kScopeSignal;
    size = sizeof attr;
  }
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, size, 0));
  if (ruleset < 0) return false;
  bool ok = true;
  const std::vector<std::string> apart = KeptApart();
  for (const Place& place : ReadablePlaces(apart)) AllowReading(ruleset, place, apart);
  AllowReadingOwnProc(ruleset);
  if (abi >= static_cast<int>(pagechannel::kLandlockNetworkAbi)) {
    std::vector<uint16_t> allowed(std::begin(kWebPorts), std::end(kWebPorts));
    allowed.insert(allowed.end(), ports.begin(), ports.end());
    for (const uint16_t port : allowed) {
      const NetPortAttr rule{kNetConnectTcp, port};
      ok = ok && syscall(SYS_landlock_add_rule, ruleset, kRuleNetPort, &rule, 0) == 0;
    }
  }
  ok = ok && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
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
  // Allowed when integer argument `arg` is one of `values`.
  void AllowWhenOneOf(const char* call, unsigned arg, std::initializer_list<scmp_datum_t> values);
  // Allowed when integer argument `arg` is none of `values`.
  void AllowWhenNoneOf(const char* call, unsigned arg, std::initializer_list<scmp_datum_t> values) {
    AddWhenNoneOf(SCMP_ACT_ALLOW, call, arg, values);
  }
  // Fails with `error`, uncounted, when integer argument `arg` is none of
  // `values`.
  void FailWhenNoneOf(const char* call, int error, unsigned arg, std::initializer_list<scmp_datum_t> values) {
    AddWhenNoneOf(SCMP_ACT_ERRNO(error), call, arg, values);
  }
  void Fail(const char* call, int error) { Add(SCMP_ACT_ERRNO(error), call, {}); }
  // Refused as any other call, but uncounted (neither named nor counted):
  // a refusal every lawful process meets would hide the one a library
  // update brings.
  void RefuseUncountedWhen(const char* call, std::initializer_list<scmp_arg_cmp> conditions) {
    Add(SCMP_ACT_ERRNO(EPERM), call, std::vector<scmp_arg_cmp>(conditions));
  }
  bool Load() { return m_ctx != nullptr && m_ok && seccomp_load(m_ctx) == 0; }

 private:
  void AddWhenNoneOf(uint32_t action, const char* call, unsigned arg, std::initializer_list<scmp_datum_t> values);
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

// Integer arguments are compared as the kernel reads them: an int's upper
// half, which the kernel drops, is masked off, so that no value the
// kernel never sees decides. (libseccomp compares all 64 bits of an
// argument, its own 32-bit forms included.) Pointers and longs are
// compared whole.
constexpr scmp_datum_t kLowHalf = 0xFFFFFFFFu;

scmp_arg_cmp Masked(unsigned arg, scmp_datum_t mask, scmp_datum_t value) {
  return scmp_arg_cmp{arg, SCMP_CMP_MASKED_EQ, mask & kLowHalf, value & mask & kLowHalf};
}
scmp_arg_cmp Int(unsigned arg, scmp_datum_t value) { return Masked(arg, kLowHalf, value); }
scmp_arg_cmp Long(unsigned arg, scmp_datum_t value) { return scmp_arg_cmp{arg, SCMP_CMP_EQ, value, 0}; }

void Filter::AllowWhenOneOf(const char* call, unsigned arg, std::initializer_list<scmp_datum_t> values) {
  for (const scmp_datum_t value : values) Add(SCMP_ACT_ALLOW, call, {Int(arg, value)});
}

void Filter::AddWhenNoneOf(uint32_t action, const char* call, unsigned arg,
                           std::initializer_list<scmp_datum_t> values) {
  // Masked compares test equality only, so the values that are none of
  // these are cut into blocks that share their top bits and hold none of
  // them, one rule a block (some 32 rules for each value).
  std::vector<scmp_datum_t> excluded;
  for (const scmp_datum_t value : values) excluded.push_back(value & kLowHalf);
  const std::function<void(scmp_datum_t, int)> cover = [&](scmp_datum_t prefix, int bits) {
    const scmp_datum_t mask = bits == 0 ? 0 : kLowHalf & ~((scmp_datum_t{1} << (32 - bits)) - 1);
    const bool holdsOne = std::any_of(excluded.begin(), excluded.end(),
                                      [&](scmp_datum_t value) { return (value & mask) == prefix; });
    if (!holdsOne) {
      Add(action, call, {Masked(arg, mask, prefix)});
    } else if (bits < 32) {
      cover(prefix, bits + 1);
      cover(prefix | (scmp_datum_t{1} << (31 - bits)), bits + 1);
    }
  };
  cover(0, 0);
}

// A socket type with its flags taken off, as the kernel reads it.
constexpr scmp_datum_t kSocketTypeBits = kLowHalf & ~static_cast<scmp_datum_t>(SOCK_CLOEXEC | SOCK_NONBLOCK);

// Clocks of processor time name a process or a thread (a negative id:
// the pid's complement shifted by 3, bit 2 for a thread, the kind in bits
// 0-1). Threads' clocks the kernel keeps to the caller's own threads;
// a process's clock is any process's, so only the caller's own is
// allowed, by its pid or by 0.
constexpr scmp_datum_t kCpuClock = 0x80000000u;
constexpr scmp_datum_t kThreadCpuClock = 0x80000000u | 4;

void AllowClocks(Filter& f, const char* call) {
  f.AllowWhen(call, {Masked(0, kCpuClock, 0)});
  f.AllowWhen(call, {Masked(0, kThreadCpuClock, kThreadCpuClock)});
  for (const pid_t pid : {pid_t{0}, getpid()}) {
    for (const scmp_datum_t kind : {0, 1, 2}) {
      f.AllowWhen(call, {Int(0, (static_cast<scmp_datum_t>(~pid) << 3) | kind)});
    }
  }
}

void AllowMemoryAndTime(Filter& f) {
  f.Allow({"brk", "mmap", "munmap", "mremap", "mprotect", "madvise"});
  // Timers and clocks of its own; its limits read, never set (they are
  // set before the process confines itself, and a page must not lift a
  // soft one to its hard limit). glibc reads them with prlimit64 and no
  // new limit.
  f.Allow({"gettimeofday", "time", "nanosleep", "getitimer", "setitimer", "getrusage", "times", "sysinfo", "uname",
           "getrandom", "getrlimit"});
  for (const char* call : {"clock_gettime", "clock_getres", "clock_nanosleep"}) AllowClocks(f, call);
  const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
  f.AllowWhen("prlimit64", {Int(0, 0), Long(2, 0)});
  f.AllowWhen("prlimit64", {Int(0, self), Long(2, 0)});
}

void AllowReadingFiles(Filter& f) {
  // Opened only to read: not for writing, not created (O_CREAT makes a
  // file even when opening it to read), not truncated (O_TRUNC empties a
  // file opened to read, where the file may be written), no anonymous file
  // (O_TMPFILE).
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

// The socket options a page's fetches set and read, each by its level and
// name, as libcurl, OpenSSL and the C library's resolver use them on
// lawful pages (over http and https, IPv4 and IPv6, by name and by
// address, the resolver over UDP and TCP): libcurl turns Nagle off and
// reads how a connection it made without waiting went; the resolver asks
// for ICMP's errors on its datagram sockets, and gives up on its server
// when refused them. OpenSSL sets none. Any other option (zero-copy
// sends, multicast groups, TCP's signatures or congestion control, UDP's
// segmentation) reaches kernel code no page needs.
void AllowSocketOptions(Filter& f) {
  const struct {
    const char* call;
    scmp_datum_t level;
    scmp_datum_t name;
  } options[] = {
      {"setsockopt", IPPROTO_TCP, TCP_NODELAY},  // libcurl
      {"getsockopt", SOL_SOCKET, SO_ERROR},      // libcurl
      {"setsockopt", SOL_IP, IP_RECVERR},        // the resolver, to a server over IPv4
      {"setsockopt", SOL_IPV6, IPV6_RECVERR},    // the resolver, to a server over IPv6
  };
  for (const auto& option : options) f.AllowWhen(option.call, {Int(1, option.level), Int(2, option.name)});
}

void AllowNetwork(Filter& f) {
  // Network sockets of streams and datagrams, of TCP and UDP: not MPTCP,
  // UDP-Lite, SCTP, ICMP or raw ones. No socket of the local kind, so no
  // local service is reached through its socket file or abstract name
  // (the lobby's window mailboxes, the session's message bus, the
  // display); the resolver does without nscd's.
  for (const scmp_datum_t family : {AF_INET, AF_INET6}) {
    for (const scmp_datum_t protocol : {scmp_datum_t{0}, scmp_datum_t{IPPROTO_TCP}}) {
      f.AllowWhen("socket", {Int(0, family), Masked(1, kSocketTypeBits, SOCK_STREAM), Int(2, protocol)});
    }
    for (const scmp_datum_t protocol : {scmp_datum_t{0}, scmp_datum_t{IPPROTO_UDP}}) {
      f.AllowWhen("socket", {Int(0, family), Masked(1, kSocketTypeBits, SOCK_DGRAM), Int(2, protocol)});
    }
  }
  // Every name lookup first tries nscd's socket and asks the kernel over
  // netlink which addresses the machine has; refused both, the C library
  // reads the files and takes both kinds of address as there.
  f.RefuseUncountedWhen("socket", {Int(0, AF_UNIX), Masked(1, kSocketTypeBits, SOCK_STREAM), Int(2, 0)});
  f.RefuseUncountedWhen("socket", {Int(0, AF_NETLINK), Masked(1, kSocketTypeBits, SOCK_RAW), Int(2, NETLINK_ROUTE)});
  // Connected pairs of the stream kind (libcurl's wake-ups): a stream pair
  // sends to no address but its other end. A local datagram pair would
  // send to any socket file or abstract name.
  f.AllowWhen("socketpair", {Int(0, AF_UNIX), Masked(1, kSocketTypeBits, SOCK_STREAM), Int(2, 0)});
  // A datagram goes to the address its socket connected to (the resolver
  // connects its own): sendto names none. Sent to an address, a stream
  // pair refuses it (EISCONN): nothing local. No sendmsg or sendmmsg: the
  // filter cannot read their message header, whose address would go
  // anywhere and whose control messages set per datagram what the socket
  // options below refuse (UDP's segmentation, the source address, IP
  // options, TTL, priority). Nothing lawful sends so but the resolver, a
  // name's two questions side by side by sendmmsg: the handler of refused
  // calls sends those with send (SendEachAsSend), where it can, so that
  // no message header reaches the kernel.
  f.AllowWhen("sendto", {Long(4, 0)});
  f.Allow({"connect", "getsockname", "getpeername", "recvfrom", "recvmsg", "recvmmsg", "shutdown"});
  AllowSocketOptions(f);
  f.Allow({"poll", "ppoll", "select", "pselect6", "epoll_create", "epoll_create1", "epoll_ctl", "epoll_wait",
           "epoll_pwait", "epoll_pwait2", "eventfd", "eventfd2", "pipe", "pipe2"});
}

// Namespaces a clone could make: none.
constexpr scmp_datum_t kNewNamespaces =
    CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;

void AllowThreadsAndSignals(Filter& f) {
  const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
  // Threads only: clone without CLONE_THREAD makes a process. clone3 keeps
  // its flags where the filter cannot read them; the C library, told it
  // does not exist, uses clone. (The kernel reads clone's flags' low half.)
  f.AllowWhen("clone", {Masked(0, CLONE_THREAD | kNewNamespaces, CLONE_THREAD)});
  f.Fail("clone3", ENOSYS);
  f.Allow({"futex", "set_robust_list", "set_tid_address", "rseq", "sched_yield", "exit", "exit_group",
           "restart_syscall", "gettid", "getpid", "getppid", "getuid", "geteuid", "getgid", "getegid", "getresuid",
           "getresgid", "getgroups"});
  // Its own processors (by 0, or by its pid: the first thread's). Any
  // other pid, another process's or a thread of its own (which the filter
  // cannot tell apart), is answered as by a kernel without the call, which
  // the C library takes in its stride (pthread_getattr_np, the
  // sanitizers' every thread).
  f.AllowWhenOneOf("sched_getaffinity", 0, {0, self});
  f.FailWhenNoneOf("sched_getaffinity", ENOSYS, 0, {0, self});
  f.Allow({"rt_sigprocmask", "rt_sigreturn", "sigaltstack", "rt_sigsuspend", "rt_sigtimedwait", "rt_sigpending"});
  // Any handler but SIGSYS's, which names the refused calls: a library
  // that took it would end the process at its next refused call. (A
  // process set on it can still block SIGSYS; it then ends the same way.)
  f.AllowWhenNoneOf("rt_sigaction", 0, {SIGSYS});
  f.AllowWhen("rt_sigaction", {Int(0, SIGSYS), Long(1, 0)});
  // Signals to itself (raise, abort, a thread of its own) and to no other
  // process: tkill names a thread without its process, so it is refused.
  for (const char* call : {"kill", "tgkill", "rt_sigqueueinfo", "rt_tgsigqueueinfo"}) {
    f.AllowWhen(call, {Int(0, self)});
  }
  // Its name and what it can tell of itself; the parent-death signal
  // cannot be changed, nor anything else set.
  f.AllowWhenOneOf("prctl", 0, {PR_SET_NAME, PR_GET_NAME, PR_GET_DUMPABLE, PR_GET_PDEATHSIG});
}

// The leak checker's build only. As the process exits, the checker makes
// a task that shares its memory but is not one of its threads (clone with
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
  // The signal is a long to the kernel.
  f.AllowWhen("prctl", {Int(0, PR_SET_PDEATHSIG), Long(1, SIGKILL)});
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Confine
// ---------------------------------------------------------------------------

std::vector<uint16_t> PortsFromArguments(int argc, const char* const* argv) {
  std::vector<uint16_t> ports;
  const size_t prefix = strlen(pagechannel::kPortsArgument);
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] != nullptr ? argv[i] : "";
    if (argument.compare(0, prefix, pagechannel::kPortsArgument) != 0) continue;
    for (const std::string& number : Split(argument.substr(prefix), ',')) {
      if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) continue;
      const int port = std::stoi(number);
      if (port > 0 && port <= 65535) ports.push_back(static_cast<uint16_t>(port));
    }
  }
  return ports;
}

namespace {

// The resolver sends a name's two questions (A and AAAA) side by side
// with sendmmsg, which the filter refuses, and does not fall back from it.
// Where refused calls trap, the handler sends them with send; elsewhere
// the resolver is told to ask one question at a time, and sends each with
// send as it waits for the other's answer. Each thread reads the setting
// at its first lookup; this one, which may have looked names up already
// (a test's), reads it again.
bool LetTheResolverAskWithSend() {
  if (kTrapsRefusedCalls) return true;
  const std::string options = Env("RES_OPTIONS");
  const std::string single = options.empty() ? "single-request" : options + " single-request";
  return setenv("RES_OPTIONS", single.c_str(), 1) == 0 && res_init() == 0;
}

}  // namespace

bool Confine(const std::vector<uint16_t>& ports) {
  // Nothing the process does is relative to the folder it was started in.
  if (chdir("/") != 0) return false;
  // fontconfig finds the user's fonts through HOME, which the lobby does
  // not pass.
  if (getenv("HOME") == nullptr) {
    const std::string home = FontHome();
    if (!home.empty() && setenv("HOME", home.c_str(), 1) != 0) return false;
  }
  if (!LetTheResolverAskWithSend()) return false;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
#if ORV_SANITIZED
  // The sanitizers' hook for sandboxes: they keep the process's mappings
  // for their reports, and ThreadSanitizer ends the thread of its own it
  // starts in a forked process, which Landlock would leave free.
  __sanitizer_sandbox_arguments sandbox{0, -1, 0};
  __sanitizer_sandbox_on_notify(&sandbox);
#endif
  // A lobby run by root would hand its capabilities down: reading any
  // process's memory, any file whatever its mode. The page needs none.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capset, &header, none) != 0) return false;
  if (!ConfineWithLandlock(ports)) return false;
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
