#include "platform/core/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr size_t kQuitSignalCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

// From the handler to the watcher. Made once and kept for the process's
// life: a handler still running on another thread as a watch stops never
// writes to a descriptor that was closed or given to something else.
int g_pipe[2] = {-1, -1};
// Signals taken during the watch; the handler counts without a lock.
std::atomic<int> g_taken{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");
std::atomic<bool> g_stopping{false};

struct Watch {
  std::mutex lock;
  bool on = false;
  std::thread thread;
  bool installed[kQuitSignalCount] = {};
  struct sigaction before[kQuitSignalCount] = {};
};

Watch& TheWatch() {
  static auto* watch = new Watch;
  return *watch;
}

void OnQuitSignal(int sig) {
  const int saved = errno;
  if (g_taken.fetch_add(1) == 0) {
    const unsigned char byte = static_cast<unsigned char>(sig);
    const ssize_t written = write(g_pipe[1], &byte, 1);
    (void)written;
  } else {
    // The program is quitting already: it ends now, as the signal would
    // have ended it (the signal is blocked in here, so it lands on return).
    signal(sig, SIG_DFL);
    raise(sig);
  }
  errno = saved;
}

bool MakePipe() {
  if (g_pipe[0] >= 0) {
    // Whatever a handler of an earlier watch wrote late goes unread.
    const int flags = fcntl(g_pipe[0], F_GETFL);
    fcntl(g_pipe[0], F_SETFL, flags | O_NONBLOCK);
    unsigned char byte;
    while (read(g_pipe[0], &byte, 1) == 1) {
    }
    fcntl(g_pipe[0], F_SETFL, flags);
    return true;
  }
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return false;
  // The handler must never block.
  fcntl(g_pipe[1], F_SETFL, fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
  return true;
}

void RunWatcher(const std::function<void(int)>& onSignal) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = read(g_pipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    // A zero byte ends the watch.
    if (n <= 0 || byte == 0) return;
    if (!g_stopping.load()) onSignal(byte);
  }
}

}  // namespace

bool WatchQuitSignals(std::function<void(int signal)> onSignal) {
  Watch& watch = TheWatch();
  std::lock_guard<std::mutex> guard(watch.lock);
  if (watch.on || !onSignal || !MakePipe()) return false;
  g_taken = 0;
  g_stopping = false;
  try {
    watch.thread = std::thread(RunWatcher, std::move(onSignal));
  } catch (const std::system_error&) {
    return false;
  }
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kQuitSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kQuitSignalCount; ++i) {
    watch.installed[i] = false;
    if (sigaction(kQuitSignals[i], nullptr, &watch.before[i]) != 0) continue;
    if (watch.before[i].sa_handler == SIG_IGN) continue;
    watch.installed[i] = sigaction(kQuitSignals[i], &action, nullptr) == 0;
  }
  watch.on = true;
  return true;
}

void StopWatchingQuitSignals() {
  Watch& watch = TheWatch();
  std::lock_guard<std::mutex> guard(watch.lock);
  if (!watch.on) return;
  for (size_t i = 0; i < kQuitSignalCount; ++i)
    if (watch.installed[i]) sigaction(kQuitSignals[i], &watch.before[i], nullptr);
  g_stopping = true;
  const unsigned char end = 0;
  while (write(g_pipe[1], &end, 1) != 1 && errno == EINTR) {
  }
  watch.thread.join();
  watch.on = false;
}

}  // namespace platform
