// The lobby's side of a page process: starting it, its channel thread and
// the watchdog.
//
// [SECTION] Starting the process
// [SECTION] The channel thread
// [SECTION] Answers
// [SECTION] The pane's side
#include "lobby/pagehost/PageProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/ErrorLogSystem.h"
#include "lobby/webpage/HtmlPage.h"
#include "platform/core/Process.h"
#include "platform/inet/inet.h"

namespace {

// What of the lobby's environment the page process gets: the locale,
// fontconfig's own settings and the folders it looks in for the user's
// fonts, configuration and caches, so text is found and drawn as in the
// lobby, and the sanitizers' settings of a test run. Not HOME, which
// would make the user's home the process's own (libraries look there for
// their settings): the lobby's home goes under a name of its own, for the
// process to keep apart and to find the user's fonts in. Not the proxy
// settings: pages are fetched directly. Nothing else: no automatic login,
// nothing of the game link.
const char* const kPassedEnvironment[] = {
    "LANG",           "LC_ALL",          "LC_CTYPE",      "FONTCONFIG_FILE", "FONTCONFIG_PATH",
    "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ASAN_OPTIONS",    "UBSAN_OPTIONS",
    "LSAN_OPTIONS",   "TSAN_OPTIONS"};

std::atomic<UINT_PTR> g_nextId{1};
std::atomic<DWORD> g_cpuBudgetForTests{0};
// The kernel's lack of Landlock, or of its network rules, is logged once
// a run, by the first process that tells it; so is a TLS of libcurl's
// that is not OpenSSL's, by the first process to report.
std::atomic<bool> g_toldNoLandlock{false};
std::atomic<bool> g_toldTls{false};

std::mutex& SiteLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::vector<std::string>& LobbyPages() {
  static auto* pages = new std::vector<std::string>;
  return *pages;
}
std::vector<std::string>& ServersForTests() {
  static auto* servers = new std::vector<std::string>;
  return *servers;
}

const char kPageProcessSource[] = ".\\PageProcess";
// A page's address names it in a log line in at most this many bytes.
constexpr size_t kLoggedAddressBytes = 256;
// How long a process the pane ended has to tell the calls refused since
// its last frame, once the pane has closed its side of the channel: one
// that is not laying a page out ends at once.
constexpr int kLastWordMs = 1000;
const char kPaneEnded[] = "the pane ended it";
// How long EndAll waits for the channel threads in all: each hears its
// process for kLastWordMs at most, then kills it and logs what it told;
// the rest is room for a loaded machine.
constexpr DWORD kEndAllMs = kLastWordMs + 4000;
// The longest time from a pane ending its process to the process being
// gone, since a test last asked (-1: none).
std::atomic<LONG> g_longestEndingMs{-1};
// How often the channel thread reads the process's processor time, while
// a request waits for its answer and while none does, where no timer on
// the process's clock can wake it (see WatchCpu).
constexpr int kCpuReadWorkingMs = 100;
constexpr int kCpuReadIdleMs = 500;

// The signal a timer on a page process's clock sends the channel thread
// that watches it: blocked in that thread and read from a signalfd, never
// handled, and sent to no other thread.
int CpuTimerSignal() { return SIGRTMIN + 3; }

std::mutex& SessionsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
// Sessions ended by their panes, until their threads are done. Never
// destroyed: a thread still running at exit must not be joined by a
// static destructor.
std::vector<std::shared_ptr<CPageProcess>>& EndedSessions() {
  static auto* sessions = new std::vector<std::shared_ptr<CPageProcess>>;
  return *sessions;
}
// Every session started, so that at exit each process is ended and its
// thread waited for a while: none outlives what it uses.
std::vector<std::weak_ptr<CPageProcess>>& AllSessions() {
  static auto* sessions = new std::vector<std::weak_ptr<CPageProcess>>;
  return *sessions;
}

// A picture is copied out of the shared memory this much at a time.
constexpr size_t kCopyPieceBytes = size_t{256} << 10;

DWORD Now() { return GetTickCount(); }
LONG Since(DWORD tick) { return static_cast<LONG>(Now() - tick); }
// Processor time, and busy answers, are counted against the real clock,
// as the process spends and sends them, even where a test has faked the
// tick count.
DWORD RealNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<DWORD>(static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000);
}

std::string SignalName(int sig) {
  const char* name = sigabbrev_np(sig);
  return std::string("SIG") + (name != nullptr ? name : std::to_string(sig).c_str());
}

// Why a process that ended by itself ended.
std::string EndedBy(int status) {
  if (WIFEXITED(status)) {
    const std::string code = std::to_string(WEXITSTATUS(status));
    const char* cause = pagechannel::PageExitCause(WEXITSTATUS(status));
    if (cause != nullptr) return std::string(cause) + " (exit code " + code + ")";
    return "the page process ended with exit code " + code;
  }
  if (!WIFSIGNALED(status)) return "the page process ended";
  return "the page process was ended by " + SignalName(WTERMSIG(status));
}

// The bytes a log line of the page process's has for what follows `head`
// (GBK): a line holds CLogSystem::kTextSize bytes with its terminator,
// its level's mark ("[警告]") and `head` among them, a line break in
// `head` written as two characters. At least 64.
size_t LineRoom(const std::string& head) {
  const size_t written = head.size() + static_cast<size_t>(std::count(head.begin(), head.end(), '\n') +
                                                           std::count(head.begin(), head.end(), '\r'));
  constexpr size_t kLineBytes = CLogSystem::kTextSize - 1 - 8;
  return written + 64 < kLineBytes ? kLineBytes - written : 64;
}

// A page's address at the head of a log line: its first bytes, cut at a
// character's end.
std::string LoggedAddress(const std::string& url) {
  return platform::Utf8ToGbk(pagechannel::CleanUtf8(url, kLoggedAddressBytes));
}

// {"socket, kill, call 4242"}: the calls by this architecture's names,
// then how many went `unnamed` when some did, as many on a line as `room`
// bytes hold (at least one a line).
std::vector<std::string> CallNames(const std::vector<LONG>& numbers, DWORD unnamed, size_t room) {
  std::vector<std::string> names;
  for (const LONG number : numbers) {
    char* resolved = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, number);
    names.push_back(resolved != nullptr ? std::string(resolved) : "call " + std::to_string(number));
    free(resolved);
  }
  if (unnamed > 0) names.push_back("另有 " + std::to_string(unnamed) + " 个被拒绝的系统调用未列出名称");
  std::vector<std::string> lines(1);
  for (const std::string& name : names) {
    if (!lines.back().empty() && lines.back().size() + 2 + name.size() > room) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ", ";
    lines.back() += name;
  }
  return lines;
}

// The port a fetch of `url` connects to (its scheme's when it names none),
// 0 when it is no address to fetch; `service`, when given, is told its
// scheme (AFX_INET_SERVICE_*).
INTERNET_PORT PortOf(const std::string& url, DWORD* service = nullptr) {
  // The part before the path: the rest may hold what the parser refuses
  // (spaces), and a backslash ends it as a slash does.
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return 0;
  const std::string origin = url.substr(0, url.find_first_of("/?#\\", scheme + 3));
  DWORD type = 0;
  CString server;
  CString object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(origin.c_str(), type, server, object, port)) return 0;
  if (service != nullptr) *service = type;
  return port;
}

// A picture of the shared memory as a bitmap of the lobby's, copied a
// piece at a time: the lobby keeps only the copy, the pieces of the shared
// memory it read leave its resident memory as it goes.
HBITMAP CopyPicture(const BYTE* bits, int width, int height) {
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  if (bitmap == nullptr) return nullptr;
  HDC into = CreateCompatibleDC(nullptr);
  HDC from = CreateCompatibleDC(nullptr);
  HGDIOBJ oldInto = SelectObject(into, bitmap);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  const int step = std::max(1, static_cast<int>(kCopyPieceBytes / rowBytes));
  const uintptr_t pageMask = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1;
  for (int row = 0; row < height; row += step) {
    const int rows = std::min(step, height - row);
    const BYTE* piece = bits + static_cast<size_t>(row) * rowBytes;
    HBITMAP part = CreateBitmap(width, rows, 1, 32, piece);
    if (part != nullptr) {
      HGDIOBJ oldFrom = SelectObject(from, part);
      BitBlt(into, 0, row, width, rows, from, 0, 0, SRCCOPY);
      SelectObject(from, oldFrom);
      DeleteObject(part);
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(piece) & ~pageMask;
    const uintptr_t end = reinterpret_cast<uintptr_t>(piece + static_cast<size_t>(rows) * rowBytes);
    madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  }
  SelectObject(into, oldInto);
  DeleteDC(from);
  DeleteDC(into);
  return bitmap;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Starting the process
// ---------------------------------------------------------------------------

// What the channel thread holds: the process, its descriptors, the shared
// memory, and what is in flight.
class CPageProcess::Channel {
 public:
  explicit Channel(CPageProcess& owner) : m_owner(owner) {}
  ~Channel() {
    if (m_pictures != MAP_FAILED) munmap(m_pictures, pagechannel::kPictureMemoryBytes);
    if (m_hasCpuTimer) timer_delete(m_cpuTimer);
    if (m_cpuWake >= 0) close(m_cpuWake);
    if (m_socket >= 0) close(m_socket);
    if (m_pidfd >= 0) close(m_pidfd);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // "" when the process runs, else why it could not start.
  std::string Spawn(const std::vector<std::string>& environment, const std::vector<std::string>& arguments);
  // Until the process has ended: why it did.
  std::string Serve();
  // The pane's size as last told to the process (without a scroll bar).
  void PaneSize(int* width, int* paneHeight) const {
    *width = m_paneWidth;
    *paneHeight = m_paneHeight;
  }

 private:
  // Requests and answers until the process is to end: why (kPaneEnded
  // when the pane ends it, "" when it closed its channel).
  std::string Watch();
  // For a process the pane ended: closes the pane's side of the channel
  // and reads for kLastWordMs at most, until the process closes its side,
  // taking only its reports of how it is confined.
  void HearLastWord();
  // Handing requests to the socket.
  void TakeRequests(bool* ending);
  void Write(const Outgoing& item);
  bool Flush();
  // Reading answers; "" or what is wrong with them.
  std::string ReadAnswers(bool* closed);
  std::string Answer(DWORD type, const std::string& payload);
  std::string AnswerBusy(const std::string& payload);
  std::string AnswerLayout(const std::string& payload);
  std::string AnswerPicture(const std::string& payload);
  std::string AnswerDone(const std::string& payload);
  std::string AnswerConfinement(const std::string& payload);
  // The process's processor time so far, in nanoseconds (the last one
  // read when it cannot be read any more).
  uint64_t ProcessCpu();
  // A timer on the process's clock of processor time, to wake this thread
  // through m_cpuWake; false when none can be had.
  bool WatchCpu();
  // Sets the timer to wake this thread once the process's clock comes to
  // `cpuNs`.
  void WakeAtCpu(uint64_t cpuNs);
  // Ends the process and waits for it; why it ended, given what the pane
  // knows (`why`: the pane ended it for that; "" it ended by itself).
  std::string Finish(const std::string& why);
  // Logs the calls of `refused` not logged before, by name.
  void LogRefusedNames(const std::vector<LONG>& refused);
  void Announce();
  // The oldest request has its answer.
  void Answered() {
    if (m_sent.front().serial == m_moveInFlight) m_moveInFlight = 0;
    m_sent.pop_front();
    if (m_sent.empty()) {
      m_cpu.Idle(ProcessCpu(), RealNow());
    } else {
      m_cpu.Working(ProcessCpu(), RealNow());
    }
  }
  // Whether the process may say it is fetching: the page it opens is not
  // laid out yet, and its deadline has not passed.
  bool MayFetch() {
    return !m_sent.empty() && m_sent.front().type == pagechannel::kOpen && !m_sent.front().laidOut && !PastDeadline();
  }
  // Whether the page's deadline has passed since the open was written;
  // once it has, it stays passed.
  bool PastDeadline() {
    if (!m_pastDeadline && m_opened && Since(m_openedAt) >= static_cast<LONG>(m_owner.m_pageDeadlineMs)) {
      m_pastDeadline = true;
    }
    return m_pastDeadline;
  }
  // Milliseconds left for the oldest request's answer (<= 0: none came in
  // time), and why that ends the process.
  LONG AnswerTimeLeft(std::string* why);

  CPageProcess& m_owner;
  pid_t m_pid = -1;
  int m_pidfd = -1;
  clockid_t m_cpuClock = 0;
  bool m_hasCpuClock = false;
  uint64_t m_cpuRead = 0;
  timer_t m_cpuTimer{};
  bool m_hasCpuTimer = false;
  int m_cpuWake = -1;       // signalfd: the timer went off
  uint64_t m_cpuWakeAt = 0;  // where the timer is set; 0 not set
  CPageCpuMeter m_cpu{m_owner.m_cpuBudgetMs};
  DWORD m_startedAt = 0;  // RealNow()
  uint64_t m_busyFrames = 0;
  // What the process last told of its confinement, and the calls named
  // in the log so far.
  std::optional<pagechannel::Confinement> m_confinement;
  std::set<LONG> m_namesLogged;
  int m_socket = -1;
  void* m_pictures = MAP_FAILED;
  std::string m_out;  // written from m_written on
  size_t m_written = 0;
  pagechannel::FrameReader m_reader;
  std::deque<Sent> m_sent;   // requests without their answer yet, oldest first
  DWORD m_moveInFlight = 0;  // serial of the pointer move written, until its answer
  DWORD m_lastHeard = 0;  // the last frame that was a sign of life
  bool m_opened = false;
  DWORD m_openedAt = 0;
  bool m_pastDeadline = false;
  int m_tallestPane = 0;
  int m_paneWidth = 0;
  int m_barWidth = 0;
  int m_paneHeight = 0;
  // The last layout the process sent.
  DWORD m_layoutSerial = 0;
  int m_layoutWidth = 0;
  int m_layoutHeight = 0;
};

int CPageProcess::SpawnPageProgram(const std::string& program, int channel, int pictures,
                                   const std::vector<std::string>& environment, pid_t* pid,
                                   const std::vector<std::string>& arguments) {
  *pid = -1;
  // Above the descriptors they become in the process, so that placing one
  // cannot overwrite the other.
  const int channelFd = fcntl(channel, F_DUPFD_CLOEXEC, 10);
  const int pictureFd = fcntl(pictures, F_DUPFD_CLOEXEC, 10);
  if (channelFd < 0 || pictureFd < 0) {
    const int error = errno;
    if (channelFd >= 0) close(channelFd);
    if (pictureFd >= 0) close(pictureFd);
    return error;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channelFd, pagechannel::kChannelFd);
  posix_spawn_file_actions_adddup2(&actions, pictureFd, pagechannel::kPictureFd);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, pagechannel::kPictureFd + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  // A session of its own: the terminal's signals are the lobby's; the
  // process ends when its channel closes.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  std::vector<std::string> command{program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = platform::ExecList(command);
  std::vector<char*> envp = platform::ExecList(environment);
  const int err = posix_spawn(pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(channelFd);
  close(pictureFd);
  if (err != 0) *pid = -1;
  return err;
}

int CPageProcess::MakePictureMemory() {
  const int memory = static_cast<int>(syscall(SYS_memfd_create, "orv-page-pictures", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (memory < 0) return -1;
  // Sealed at its size: the process may draw into it, but cannot shrink it
  // under the lobby's mapping (reading past its end would kill the lobby).
  if (ftruncate(memory, static_cast<off_t>(pagechannel::kPictureMemoryBytes)) != 0 ||
      fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    const int error = errno;
    close(memory);
    errno = error;
    return -1;
  }
  return memory;
}

std::vector<std::string> CPageProcess::PageEnvironment() {
  std::vector<std::string> environment;
  for (const char* name : kPassedEnvironment) {
    if (const char* value = getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  if (const char* home = getenv("HOME")) {
    environment.push_back(std::string(pagechannel::kLobbyHomeVariable) + "=" + home);
  }
  return environment;
}

namespace {

// The ports a page process of a pane the lobby opened at `lobbyPage` may
// connect to beside the web's, in order, each once.
std::vector<INTERNET_PORT> NamedPorts(const std::string& lobbyPage) {
  std::vector<std::string> servers = {lobbyPage};
  {
    std::lock_guard<std::mutex> hold(SiteLock());
    servers.insert(servers.end(), LobbyPages().begin(), LobbyPages().end());
    servers.insert(servers.end(), ServersForTests().begin(), ServersForTests().end());
  }
  std::vector<INTERNET_PORT> ports;
  for (const std::string& server : servers) {
    const INTERNET_PORT port = PortOf(server);
    const bool taken = std::find(ports.begin(), ports.end(), port) != ports.end();
    if (port != 0 && !platform::IsBadPort(port) && !taken) ports.push_back(port);
  }
  return ports;
}

}  // namespace

std::vector<std::string> CPageProcess::PageArguments(const std::string& lobbyPage) {
  std::string ports;
  for (const INTERNET_PORT port : NamedPorts(lobbyPage)) {
    if (!ports.empty()) ports += ",";
    ports += std::to_string(port);
  }
  if (ports.empty()) return {};
  return {pagechannel::kPortsArgument + ports};
}

std::string CPageProcess::RefusedAddress(const std::string& url, const std::string& lobbyPage) {
  DWORD service = AFX_INET_SERVICE_UNK;
  const INTERNET_PORT port = PortOf(url, &service);
  if (port == 0 || (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)) return std::string();
  if (platform::IsBadPort(port)) return "port " + std::to_string(port) + " is one browsers never fetch from";
  const std::vector<INTERNET_PORT> named = NamedPorts(lobbyPage);
  if (port == INTERNET_DEFAULT_HTTP_PORT || port == INTERNET_DEFAULT_HTTPS_PORT ||
      std::find(named.begin(), named.end(), port) != named.end()) {
    return std::string();
  }
  return "port " + std::to_string(port) + " is not 80, 443 nor a port of the lobby's pages";
}

void CPageProcess::SetLobbyPages(const std::vector<std::string>& urls) {
  std::lock_guard<std::mutex> hold(SiteLock());
  LobbyPages() = urls;
}

void CPageProcess::AllowServersForTests(const std::vector<std::string>& urls) {
  std::lock_guard<std::mutex> hold(SiteLock());
  ServersForTests() = urls;
}

std::string CPageProcess::Channel::Spawn(const std::vector<std::string>& environment,
                                         const std::vector<std::string>& arguments) {
  int pair[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return std::string("no socket: ") + strerror(errno);
  }
  m_socket = pair[0];
  const int memory = MakePictureMemory();
  if (memory >= 0) m_pictures = mmap(nullptr, pagechannel::kPictureMemoryBytes, PROT_READ, MAP_SHARED, memory, 0);
  if (memory < 0 || m_pictures == MAP_FAILED) {
    const int error = errno;
    close(pair[1]);
    if (memory >= 0) close(memory);
    return std::string("no shared memory: ") + strerror(error);
  }
  const int err = SpawnPageProgram(m_owner.m_program, pair[1], memory, environment, &m_pid, arguments);
  close(pair[1]);
  close(memory);
  if (err != 0) {
    m_pid = -1;
    return "the page program " + m_owner.m_program + " could not be started: " + strerror(err);
  }
  m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
  // Our child, unreaped until Finish: the clock cannot become another's.
  m_hasCpuClock = clock_getcpuclockid(m_pid, &m_cpuClock) == 0;
  fcntl(m_socket, F_SETFL, fcntl(m_socket, F_GETFL) | O_NONBLOCK);
  m_lastHeard = Now();
  m_startedAt = RealNow();
  return std::string();
}

// ---------------------------------------------------------------------------
// [SECTION] The channel thread
// ---------------------------------------------------------------------------

std::string CPageProcess::Channel::Serve() {
  std::string why = Watch();
  if (why != kPaneEnded) return Finish(why);
  // Ended by its pane: the process hears the channel's end and tells
  // what it has not told before it is killed.
  const DWORD from = RealNow();
  HearLastWord();
  why = Finish(why);
  const LONG took = std::max<LONG>(0, TickDiff(RealNow(), from));
  LONG longest = g_longestEndingMs.load();
  while (took > longest && !g_longestEndingMs.compare_exchange_weak(longest, took)) {
  }
  return why;
}

void CPageProcess::Channel::HearLastWord() {
  if (shutdown(m_socket, SHUT_WR) != 0) return;
  const DWORD from = RealNow();
  for (;;) {
    const LONG left = kLastWordMs - TickDiff(RealNow(), from);
    if (left <= 0) return;
    pollfd p{m_socket, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char block[65536];
    const ssize_t n = recv(m_socket, block, sizeof block, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return;
    m_reader.Add(block, static_cast<size_t>(n));
    DWORD type = 0;
    std::string payload;
    // Only how it is confined is heard now; a lie ends the hearing.
    while (m_reader.Next(&type, &payload)) {
      if (type == pagechannel::kConfinement && !AnswerConfinement(payload).empty()) return;
    }
    if (!m_reader.Error().empty()) return;
  }
}

std::string CPageProcess::Channel::Watch() {
  // The process's processor time is read at each request, answer and word
  // of the process, and otherwise only when its clock comes to where it
  // could be over a budget: a process that spends nothing, as a page being
  // read does, never wakes this thread. Without a timer on its clock, the
  // time is read as time passes.
  const bool byItsClock = WatchCpu();
  for (;;) {
    bool ending = false;
    TakeRequests(&ending);
    if (ending) return kPaneEnded;
    if (!Flush()) return "";
    const std::string over = m_cpu.Read(ProcessCpu(), RealNow());
    if (!over.empty()) return over;
    LONG timeout = -1;
    if (byItsClock) {
      WakeAtCpu(m_cpu.NextReadCpu());
    } else {
      timeout = m_sent.empty() ? kCpuReadIdleMs : kCpuReadWorkingMs;
    }
    if (!m_sent.empty()) {
      std::string why;
      const LONG left = AnswerTimeLeft(&why);
      if (left <= 0) return why;
      timeout = timeout < 0 ? left : std::min(left, timeout);
    }
    pollfd fds[3] = {{m_socket, static_cast<short>(POLLIN | (m_written < m_out.size() ? POLLOUT : 0)), 0},
                     {m_owner.m_wake, POLLIN, 0},
                     {m_cpuWake, POLLIN, 0}};
    if (poll(fds, 3, static_cast<int>(timeout)) < 0 && errno != EINTR) {
      return "the pane could not watch the page process";
    }
    if ((fds[1].revents & POLLIN) != 0) {
      uint64_t count = 0;
      (void)!read(m_owner.m_wake, &count, sizeof count);
    }
    if ((fds[2].revents & POLLIN) != 0) {
      signalfd_siginfo told{};
      while (read(m_cpuWake, &told, sizeof told) == static_cast<ssize_t>(sizeof told)) {
      }
      m_cpuWakeAt = 0;  // gone off: set again whatever the next reading
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      bool closed = false;
      const std::string lie = ReadAnswers(&closed);
      if (!lie.empty()) return "the page process answered " + lie;
      if (closed) return "";
    }
  }
}

LONG CPageProcess::Channel::AnswerTimeLeft(std::string* why) {
  const DWORD limit = pagechannel::AnswerLimitMs();
  const Sent& front = m_sent.front();
  const DWORD from = static_cast<LONG>(front.at - m_lastHeard) > 0 ? front.at : m_lastHeard;
  // A process at work on the answer is waited for longer; the budget of
  // processor time bounds how long.
  const LONG working = static_cast<LONG>(pagechannel::kWaitPerCpu * m_cpu.ChargedMs());
  LONG left = static_cast<LONG>(limit) + working - Since(from);
  *why = "the page process gave no answer within " + SecondsText(limit);
  // However busy it says it is, the page's layout is due by the page's
  // deadline and an answer's time after it: a process fetching past its
  // deadline is broken or lying.
  if (front.type == pagechannel::kOpen && !front.laidOut) {
    const LONG due = static_cast<LONG>(m_owner.m_pageDeadlineMs + limit) + working - Since(front.at);
    if (due < left) left = due;
    if (left <= 0 && PastDeadline()) {
      *why = "the page process laid out no page by the page's deadline of " + SecondsText(m_owner.m_pageDeadlineMs) +
             " and " + SecondsText(limit) + " more";
    }
  }
  return left;
}

void CPageProcess::Channel::TakeRequests(bool* ending) {
  std::deque<Outgoing> items;
  std::optional<Outgoing> move;
  {
    std::lock_guard<std::mutex> hold(m_owner.m_lock);
    *ending = m_owner.m_ending;
    items.swap(m_owner.m_queue);
    // One move in flight at a time; the newest waits for its answer.
    if (m_moveInFlight == 0 && m_owner.m_move) {
      move = std::move(m_owner.m_move);
      m_owner.m_move.reset();
    }
  }
  for (const Outgoing& item : items) Write(item);
  if (move) {
    Write(*move);
    m_moveInFlight = move->serial;
  }
}

void CPageProcess::Channel::Write(const Outgoing& item) {
  // Pending bytes are at most a few requests; a process that reads none
  // of them is ended by the watchdog soon.
  m_out += item.frame;
  if (item.serial == 0) return;
  if (m_sent.empty()) m_cpu.Working(ProcessCpu(), RealNow());
  const bool layOut = item.type == pagechannel::kOpen || item.type == pagechannel::kResize;
  if (layOut) {
    m_paneWidth = item.width;
    m_barWidth = item.barWidth;
  }
  // A pointer event may lay the page out again, at the width the open or
  // resize before it gave.
  m_sent.push_back(Sent{item.serial, item.type, Now(), m_paneWidth, m_barWidth, false});
  if (item.type == pagechannel::kOpen && !m_opened) {
    m_opened = true;
    m_openedAt = m_sent.back().at;
  }
  m_tallestPane = std::max(m_tallestPane, item.paneHeight);
  if (item.paneHeight > 0) m_paneHeight = item.paneHeight;
}

bool CPageProcess::Channel::Flush() {
  while (m_written < m_out.size()) {
    const ssize_t n = send(m_socket, m_out.data() + m_written, m_out.size() - m_written, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    m_written += static_cast<size_t>(n);
  }
  m_out.clear();
  m_written = 0;
  return true;
}

void CPageProcess::Channel::LogRefusedNames(const std::vector<LONG>& refused) {
  // A library that starts needing a call the filter refuses shows here
  // rather than only as a blank pane: each call once, as soon as it is
  // told, on as many lines as they take.
  std::vector<LONG> fresh;
  for (const LONG call : refused) {
    if (m_namesLogged.insert(call).second) fresh.push_back(call);
  }
  if (fresh.empty()) return;
  const std::string head = LoggedAddress(m_owner.m_url) + " 网页进程有系统调用被拒绝: ";
  for (const std::string& names : CallNames(fresh, 0, LineRoom(head))) {
    OutputWarning(kLogWarning, (head + names).c_str(), kPageProcessSource, __LINE__);
  }
}

std::string CPageProcess::Channel::Finish(const std::string& why) {
  // How many more it refused past the names it holds, once its last word
  // is in: a count grows to the end.
  if (m_confinement && m_confinement->unnamed > 0) {
    const std::string head = LoggedAddress(m_owner.m_url) + " 网页进程有系统调用被拒绝: ";
    OutputWarning(kLogWarning, (head + CallNames({}, m_confinement->unnamed, LineRoom(head)).front()).c_str(),
                  kPageProcessSource, __LINE__);
  }
  // A process that closed its channel is given a moment to end by itself,
  // so that its own reason is known.
  if (why.empty() && m_pidfd >= 0) {
    pollfd p{m_pidfd, POLLIN, 0};
    poll(&p, 1, 500);
  }
  int status = 0;
  pid_t done = waitpid(m_pid, &status, WNOHANG);
  if (done == 0) {
    kill(m_pid, SIGKILL);  // still our unreaped child: the pid cannot be another's
    while ((done = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (why.empty()) return "the page process closed its channel";
    return why;
  }
  if (!why.empty()) return why;
  return done == m_pid ? EndedBy(status) : "the page process ended";
}

void CPageProcess::Channel::Announce() { m_owner.Announce(); }

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

std::string CPageProcess::Channel::ReadAnswers(bool* closed) {
  // A few megabytes at a time, so that a pane ending the process is heard.
  for (int round = 0; round < 64; ++round) {
    char block[65536];
    const ssize_t n = recv(m_socket, block, sizeof block, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      *closed = true;
      break;
    }
    m_reader.Add(block, static_cast<size_t>(n));
    DWORD type = 0;
    std::string payload;
    while (m_reader.Next(&type, &payload)) {
      // Answers are signs of life; busy ones count only while the page
      // may be fetched (see AnswerBusy), reports of confinement never.
      if (type != pagechannel::kBusy && type != pagechannel::kConfinement) m_lastHeard = Now();
      const std::string lie = Answer(type, payload);
      if (!lie.empty()) return lie;
    }
    if (!m_reader.Error().empty()) return m_reader.Error();
  }
  return std::string();
}

std::string CPageProcess::Channel::Answer(DWORD type, const std::string& payload) {
  switch (type) {
    case pagechannel::kBusy: return AnswerBusy(payload);
    case pagechannel::kLayout: return AnswerLayout(payload);
    case pagechannel::kPicture: return AnswerPicture(payload);
    case pagechannel::kDone: return AnswerDone(payload);
    case pagechannel::kConfinement: return AnswerConfinement(payload);
    default: return "a request of its own (type " + std::to_string(type) + ")";
  }
}

std::string CPageProcess::Channel::AnswerBusy(const std::string& payload) {
  if (!payload.empty()) return "a busy frame with a payload";
  // Counted from the start, whatever the process says it is doing: more
  // than a fetch sends is a lie, and would keep this thread reading.
  const LONG living = std::max<LONG>(0, TickDiff(RealNow(), m_startedAt));
  const uint64_t most = pagechannel::kBusyBurst + uint64_t{pagechannel::kMostBusyPerSecond} * living / 1000;
  if (++m_busyFrames > most) {
    return std::to_string(m_busyFrames) + " busy frames in " + SecondsText(living) + ", more than a fetch sends";
  }
  // Nothing is fetched past the page's deadline, nor for a page laid out.
  if (MayFetch()) {
    m_lastHeard = Now();
    m_cpu.Fetching(ProcessCpu(), RealNow());
  }
  return std::string();
}

std::string CPageProcess::Channel::AnswerConfinement(const std::string& payload) {
  pagechannel::Confinement told;
  const std::string wrong = pagechannel::ParseConfinement(payload, &told);
  if (!wrong.empty()) return wrong;
  if (m_confinement) {
    // Confined once; refused calls are not taken back, named or counted,
    // and a report comes only when there are more.
    if (told.landlockAbi != m_confinement->landlockAbi) return "a confinement report of another Landlock ABI";
    if (told.unnamed < m_confinement->unnamed) {
      return "a confinement report of " + std::to_string(told.unnamed) + " unnamed refused calls after one of " +
             std::to_string(m_confinement->unnamed);
    }
    std::vector<LONG> before = m_confinement->refused;
    std::vector<LONG> now = told.refused;
    std::sort(before.begin(), before.end());
    std::sort(now.begin(), now.end());
    const bool more = now.size() > before.size() || told.unnamed > m_confinement->unnamed;
    if (!more || !std::includes(now.begin(), now.end(), before.begin(), before.end())) {
      return "a confinement report that adds no refused call to the one before";
    }
  } else {
    if (told.landlockAbi == 0 && !g_toldNoLandlock.exchange(true)) {
      OutputWarning(kLogWarning,
                    "内核没有 Landlock, 网页进程仅受 seccomp 过滤器限制: the page process is confined by its seccomp "
                    "filter alone",
                    kPageProcessSource, __LINE__);
    } else if (told.landlockAbi > 0 && told.landlockAbi < pagechannel::kLandlockNetworkAbi &&
               !g_toldNoLandlock.exchange(true)) {
      OutputWarning(kLogWarning,
                    ("内核的 Landlock 没有网络规则, 网页进程可连接任何端口: the kernel's Landlock (ABI " +
                     std::to_string(told.landlockAbi) + ") has no network rules, the page process may connect to "
                     "any port")
                        .c_str(),
                    kPageProcessSource, __LINE__);
    }
    if (!platform::InternetLendsCertificateStore() && !g_toldTls.exchange(true)) {
      OutputWarning(kLogWarning,
                    ("libcurl 的 TLS 不是大厅所用的 OpenSSL, 每个连接重新读取证书: libcurl's TLS is " +
                     platform::InternetTlsName() +
                     ", not the OpenSSL the lobby uses: each connection reads the certificates anew")
                        .c_str(),
                    kPageProcessSource, __LINE__);
    }
  }
  LogRefusedNames(told.refused);
  m_confinement = std::move(told);
  return std::string();
}

bool CPageProcess::Channel::WatchCpu() {
  if (!m_hasCpuClock) return false;
  sigset_t signal;
  sigemptyset(&signal);
  sigaddset(&signal, CpuTimerSignal());
  if (pthread_sigmask(SIG_BLOCK, &signal, nullptr) != 0) return false;
  m_cpuWake = signalfd(-1, &signal, SFD_CLOEXEC | SFD_NONBLOCK);
  if (m_cpuWake < 0) return false;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = CpuTimerSignal();
  event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
  m_hasCpuTimer = timer_create(m_cpuClock, &event, &m_cpuTimer) == 0;
  return m_hasCpuTimer;
}

void CPageProcess::Channel::WakeAtCpu(uint64_t cpuNs) {
  if (cpuNs == m_cpuWakeAt) return;
  itimerspec at{};
  at.it_value.tv_sec = static_cast<time_t>(cpuNs / 1000000000);
  at.it_value.tv_nsec = static_cast<long>(cpuNs % 1000000000);
  // Past already: it goes off at once.
  if (timer_settime(m_cpuTimer, TIMER_ABSTIME, &at, nullptr) == 0) m_cpuWakeAt = cpuNs;
}

uint64_t CPageProcess::Channel::ProcessCpu() {
  timespec t{};
  if (m_hasCpuClock && clock_gettime(m_cpuClock, &t) == 0) {
    m_cpuRead = static_cast<uint64_t>(t.tv_sec) * 1000000000 + static_cast<uint64_t>(t.tv_nsec);
  }
  return m_cpuRead;
}

std::string CPageProcess::Channel::AnswerLayout(const std::string& payload) {
  pagechannel::PageLayout layout;
  const std::string wrong = pagechannel::ParseLayout(payload, &layout);
  if (!wrong.empty()) return wrong;
  if (m_sent.empty() || m_sent.front().serial != layout.serial) return "a layout nobody asked for";
  Sent& asked = m_sent.front();
  // An open and a new width are laid out; a pointer event may be, once,
  // when it moved what the page holds; a band never is.
  const bool mayLayOut =
      asked.type == pagechannel::kOpen || asked.type == pagechannel::kResize || asked.type == pagechannel::kPointer;
  if (!mayLayOut || asked.laidOut) return "a layout nobody asked for";
  // At the pane's width, or that less the scroll bar's.
  const bool narrower = asked.width > asked.barWidth && layout.width == asked.width - asked.barWidth;
  if (layout.width != asked.width && !narrower) return "a layout " + std::to_string(layout.width) + " pixels wide";
  asked.laidOut = true;
  m_layoutSerial = layout.serial;
  m_layoutWidth = layout.width;
  m_layoutHeight = layout.height;
  {
    std::lock_guard<std::mutex> hold(m_owner.m_lock);
    m_owner.m_answers.layout = std::move(layout);
  }
  Announce();
  return std::string();
}

std::string CPageProcess::Channel::AnswerPicture(const std::string& payload) {
  pagechannel::PictureRecord r{};
  const std::string wrong = pagechannel::ParsePicture(payload, &r);
  if (!wrong.empty()) return wrong;
  if (m_sent.empty() || m_sent.front().serial != r.serial) return "a picture nobody asked for";
  const Sent asked = m_sent.front();
  if ((asked.type == pagechannel::kOpen || asked.type == pagechannel::kResize) && !asked.laidOut) {
    return "a picture before its layout";
  }
  if (r.layout != m_layoutSerial || r.width != m_layoutWidth) return "a picture of another layout";
  if (r.height > pagechannel::BandHeight(r.width, m_tallestPane)) {
    return "a picture " + std::to_string(r.height) + " rows high";
  }
  if (r.top > std::max(0, m_layoutHeight)) return "a picture below its page";
  Answered();
  // Copied out at once; the slot goes back to the process.
  const BYTE* slot = static_cast<const BYTE*>(m_pictures) + static_cast<size_t>(r.slot) * pagechannel::kSlotBytes;
  HBITMAP bitmap = CopyPicture(slot, r.width, r.height);
  Write(Outgoing{pagechannel::Frame(pagechannel::kRelease, pagechannel::ReleaseRecord{r.slot})});
  if (bitmap == nullptr) return std::string();
  HBITMAP unused = bitmap;  // when the pane ended the process
  {
    std::lock_guard<std::mutex> hold(m_owner.m_lock);
    if (!m_owner.m_ending) {
      unused = m_owner.m_answers.bitmap;  // never shown: a newer one came
      m_owner.m_answers.picture = r;
      m_owner.m_answers.bitmap = bitmap;
    }
  }
  if (unused != nullptr) DeleteObject(unused);
  Announce();
  return std::string();
}

std::string CPageProcess::Channel::AnswerDone(const std::string& payload) {
  pagechannel::DoneRecord r{};
  const std::string wrong = pagechannel::ParseDone(payload, &r);
  if (!wrong.empty()) return wrong;
  if (m_sent.empty() || m_sent.front().serial != r.serial) return "done with what nobody asked for";
  if (m_sent.front().type == pagechannel::kOpen || m_sent.front().type == pagechannel::kResize) {
    return "done with no layout";
  }
  // A layout shows with its picture: one without would leave the pane's
  // links and scroll range apart from what it shows.
  if (m_sent.front().laidOut) return "done with a layout and no picture";
  Answered();
  return std::string();
}

// ---------------------------------------------------------------------------
// [SECTION] The pane's side
// ---------------------------------------------------------------------------

CPageProcess::CPageProcess(std::string program, std::string url, HWND window, UINT message, DWORD pageDeadlineMs,
                           DWORD cpuBudgetMs)
    : m_program(std::move(program)),
      m_url(std::move(url)),
      m_window(window),
      m_message(message),
      m_pageDeadlineMs(std::min(pageDeadlineMs, pagechannel::kPageDeadlineMs)),
      m_cpuBudgetMs(cpuBudgetMs),
      m_id(g_nextId++) {
  m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CPageProcess::~CPageProcess() {
  m_thread.Join();
  if (m_answers.bitmap != nullptr) DeleteObject(m_answers.bitmap);
  if (m_answers.errorPage.bitmap != nullptr) DeleteObject(m_answers.errorPage.bitmap);
  if (m_wake >= 0) close(m_wake);
}

std::shared_ptr<CPageProcess> CPageProcess::Start(const std::string& program, const std::string& url,
                                                  const std::string& lobbyPage, int width, int paneHeight,
                                                  int barWidth, HWND window, UINT message, DWORD pageDeadlineMs) {
  Sweep();
  // libcurl and its TLS are made ready here, on the pane's thread, which
  // lives as long as the lobby, rather than by the channel thread as it
  // reads the first report: OpenSSL keeps state for the thread that starts
  // it, until that thread ends, and a channel thread may end as the lobby
  // does.
  (void)platform::InternetLendsCertificateStore();
  const DWORD forTests = g_cpuBudgetForTests;
  const DWORD budget = forTests != 0 ? std::min(forTests, pagechannel::RequestCpuMs()) : pagechannel::RequestCpuMs();
  std::shared_ptr<CPageProcess> session(new CPageProcess(program, url, window, message, pageDeadlineMs, budget));
  const std::vector<std::string> environment = PageEnvironment();
  const std::vector<std::string> arguments = PageArguments(lobbyPage);
  Outgoing open = session->Request(pagechannel::kOpen, width, paneHeight, barWidth);
  open.frame = pagechannel::Frame(
      pagechannel::kOpen, pagechannel::OpenRecord{open.serial, open.width, open.paneHeight, open.barWidth}, url);
  session->m_queue.push_back(std::move(open));
  static const bool endAtExit = [] {
    atexit(EndAll);
    return true;
  }();
  (void)endAtExit;
  {
    std::lock_guard<std::mutex> hold(SessionsLock());
    auto& all = AllSessions();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& s) { return s.expired(); }), all.end());
    all.push_back(session);
  }
  CPageProcess* self = session.get();
  self->m_thread.Start([self, environment, arguments] {
    pthread_setname_np(pthread_self(), kChannelThreadName);
    std::string why;
    bool neverStarted = false;
    int width = 0;
    int paneHeight = 0;
    {
      Channel channel(*self);
      why = channel.Spawn(environment, arguments);
      neverStarted = !why.empty();
      if (!neverStarted) why = channel.Serve();
      channel.PaneSize(&width, &paneHeight);
    }
    {
      std::lock_guard<std::mutex> hold(self->m_lock);
      if (self->m_ending) return;
    }
    // Made here, so that the pane's thread does not make the first page
    // litehtml makes in the lobby.
    ErrorPicture errorPage = MakeErrorPage(self->m_url, width, paneHeight);
    {
      std::lock_guard<std::mutex> hold(self->m_lock);
      self->m_answers.ended = why;
      self->m_answers.neverStarted = neverStarted;
      self->m_answers.errorPage = errorPage;
    }
    self->Announce();
  });
  return session;
}

void CPageProcess::SetCpuBudgetForTests(DWORD ms) { g_cpuBudgetForTests = ms; }

std::string CPageProcess::GivenUpLine(const std::string& url, const pagechannel::PageLayout& layout) {
  const std::string head = LoggedAddress(url) + " 网页部分资源未能取得, 已略去: ";
  return head + pagechannel::GivenUpSummary(layout, LineRoom(head));
}

void CPageProcess::ForgetNoLandlockNoticeForTests() { g_toldNoLandlock = false; }

void CPageProcess::Announce() {
  // One message until the pane takes what came, so the queue of a pane
  // that is slow to take answers does not grow.
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ending || m_announced) return;
    m_announced = true;
  }
  ::PostMessage(m_window, m_message, m_id, 0);
}

CPageProcess::Outgoing CPageProcess::Request(pagechannel::FrameType type) {
  Outgoing item;
  item.serial = m_nextSerial++;
  item.type = type;
  return item;
}

CPageProcess::Outgoing CPageProcess::Request(pagechannel::FrameType type, int width, int paneHeight, int barWidth) {
  Outgoing item = Request(type);
  item.width = std::clamp(width, 1, pagechannel::kMaxPaneWidth);
  item.barWidth = std::clamp(barWidth, 0, item.width);
  item.paneHeight = std::clamp(paneHeight, 1, pagechannel::kMaxPaneHeight);
  return item;
}

void CPageProcess::WakeThread() {
  const uint64_t one = 1;
  (void)!write(m_wake, &one, sizeof one);
}

void CPageProcess::Queue(Outgoing item) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // A move waiting goes before anything later, so the process sees
    // events in order.
    if (m_move) {
      m_queue.push_back(std::move(*m_move));
      m_move.reset();
    }
    m_queue.push_back(std::move(item));
  }
  WakeThread();
}

DWORD CPageProcess::Resize(int width, int paneHeight, int barWidth, int viewTop) {
  Outgoing item = Request(pagechannel::kResize, width, paneHeight, barWidth);
  item.frame =
      pagechannel::Frame(pagechannel::kResize,
                         pagechannel::ResizeRecord{item.serial, item.width, item.paneHeight, item.barWidth, viewTop});
  const DWORD serial = item.serial;
  Queue(std::move(item));
  return serial;
}

DWORD CPageProcess::View(int top, int paneHeight) {
  Outgoing item = Request(pagechannel::kView);
  item.paneHeight = std::clamp(paneHeight, 1, pagechannel::kMaxPaneHeight);
  item.frame =
      pagechannel::Frame(pagechannel::kView, pagechannel::ViewRecord{item.serial, std::max(0, top), item.paneHeight});
  const DWORD serial = item.serial;
  Queue(std::move(item));
  return serial;
}

void CPageProcess::Pointer(pagechannel::PointerKind kind, int x, int y, int clientX, int clientY) {
  Outgoing item = Request(pagechannel::kPointer);
  item.frame =
      pagechannel::Frame(pagechannel::kPointer, pagechannel::PointerRecord{item.serial, kind, x, y, clientX, clientY});
  if (kind != pagechannel::kMove) {
    Queue(std::move(item));
    return;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_move = std::move(item);
  }
  WakeThread();
}

CPageProcess::Answers CPageProcess::Take() {
  Answers out;
  std::lock_guard<std::mutex> hold(m_lock);
  std::swap(out, m_answers);
  m_announced = false;
  return out;
}

void CPageProcess::End(std::shared_ptr<CPageProcess> session) {
  if (session == nullptr) return;
  session->Stop();
  std::lock_guard<std::mutex> hold(SessionsLock());
  EndedSessions().push_back(std::move(session));
}

void CPageProcess::Stop() {
  Answers dropped;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ending) return;
    m_ending = true;
    std::swap(dropped, m_answers);
  }
  if (dropped.bitmap != nullptr) DeleteObject(dropped.bitmap);
  if (dropped.errorPage.bitmap != nullptr) DeleteObject(dropped.errorPage.bitmap);
  WakeThread();
}

bool CPageProcess::Ended() const { return !m_thread.Running(); }

void CPageProcess::EndAll() {
  std::vector<std::shared_ptr<CPageProcess>> running;
  {
    std::lock_guard<std::mutex> hold(SessionsLock());
    for (const auto& weak : AllSessions()) {
      if (std::shared_ptr<CPageProcess> s = weak.lock()) running.push_back(std::move(s));
    }
  }
  // All told first, so that they are heard side by side; then one wait
  // for them all.
  for (const auto& s : running) s->Stop();
  const DWORD from = RealNow();
  for (const auto& s : running) {
    const LONG left = static_cast<LONG>(kEndAllMs) - TickDiff(RealNow(), from);
    s->m_thread.Join(static_cast<DWORD>(std::max<LONG>(0, left)));
  }
  // One still running is left to finish, never joined here without end.
  {
    std::lock_guard<std::mutex> hold(SessionsLock());
    for (auto& s : running) {
      if (!s->Ended()) EndedSessions().push_back(std::move(s));
    }
  }
  Sweep();
}

LONG CPageProcess::LongestEndingMsForTests() { return g_longestEndingMs.exchange(-1); }

void CPageProcess::Sweep() {
  std::vector<std::shared_ptr<CPageProcess>> done;
  {
    std::lock_guard<std::mutex> hold(SessionsLock());
    auto& sessions = EndedSessions();
    for (auto it = sessions.begin(); it != sessions.end();) {
      if ((*it)->Ended()) {
        done.push_back(std::move(*it));
        it = sessions.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Destroyed here, outside the lock; their threads are done.
}

CPageProcess::ErrorPicture CPageProcess::MakeErrorPage(const std::string& url, int width, int paneHeight,
                                                       const std::string& why) {
  ErrorPicture out;
  out.width = std::clamp(width, 1, pagechannel::kMaxPaneWidth);
  const int height = std::clamp(paneHeight, 1, pagechannel::kMaxPaneHeight);
  std::unique_ptr<CHtmlPage> page =
      CHtmlPage::ErrorPage(url.substr(0, pagechannel::kMaxAddressBytes), out.width, height, why);
  page->Document().render(out.width);
  out.height = std::clamp(page->Document().height(), height, pagechannel::BandHeight(out.width, height));
  out.title = page->Container().GetCaption();
  out.bitmap = CreateBitmap(out.width, out.height, 1, 32, nullptr);
  if (out.bitmap == nullptr) return out;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, out.bitmap);
  RECT all{0, 0, out.width, out.height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const litehtml::position clip(0, 0, out.width, out.height);
  page->Document().draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, 0, &clip);
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}
