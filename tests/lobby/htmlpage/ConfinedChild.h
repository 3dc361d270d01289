// A call tried in a child of the test that confines itself as the page
// process does: what it returned, which calls the filter refused it, and
// how the child ended. Each try gets a child of its own, so that no try
// sees what another left, and one that ends its process ends only its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/htmlpage/PageSandbox.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"

namespace confined {

// Whether `pid`, a child of the test, ends within `ms`: reaped, its wait
// status in `status`. One that does not is killed and reaped.
inline bool EndedWithin(pid_t pid, int ms, int* status) {
  if (orvtest::WaitUntil([&] { return waitpid(pid, status, WNOHANG) == pid; }, ms)) return true;
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return false;
}

struct Outcome {
  bool confined = false;  // Confine succeeded
  bool reported = false;  // the call returned and the child told its result
  long result = 0;
  int error = 0;              // errno when the call failed
  std::vector<int> refused;   // RefusedCalls() after the call
  int landlockAbi = 0;        // LandlockAbi() after Confine
  std::string ended;          // "with status 0", "by signal 31", "still running"

  // Whether the filter refused call `number`.
  bool Refused(long number) const {
    return std::find(refused.begin(), refused.end(), static_cast<int>(number)) != refused.end();
  }
  // Refused with EPERM by the filter, which named `number`, and the child
  // went on.
  bool RefusedByFilter(long number) const {
    return reported && result == -1 && error == EPERM && Refused(number) && ended == "with status 0";
  }
};

namespace detail {

// Whether every thread of the test but the caller waits in a call that
// holds no lock of the memory allocator's (a server polling, a thread
// waiting on a condition). fork copies the calling thread alone: a lock
// another held at that moment stays held in the child for good, and the
// sanitizers' allocator takes none around fork.
inline bool OtherThreadsWait() {
  static const long kWaits[] = {SYS_poll,          SYS_ppoll,   SYS_epoll_wait, SYS_epoll_pwait, SYS_accept,
                                SYS_accept4,       SYS_read,    SYS_recvfrom,   SYS_nanosleep,   SYS_clock_nanosleep,
                                SYS_futex,         SYS_select,  SYS_pselect6,   SYS_wait4,       SYS_pause,
                                SYS_rt_sigtimedwait};
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return true;
  const std::string self = std::to_string(gettid());
  bool waiting = true;
  while (const dirent* entry = readdir(tasks)) {
    const std::string task = entry->d_name;
    if (task[0] == '.' || task == self) continue;
    std::string call;
    std::ifstream("/proc/self/task/" + task + "/syscall") >> call;
    // "running", or the number of the call it is in; a thread that has
    // ended has none.
    if (call.empty()) continue;
    const long number = call.find_first_not_of("-0123456789") == std::string::npos ? atol(call.c_str()) : -2;
    waiting = waiting && std::find(std::begin(kWaits), std::end(kWaits), number) != std::end(kWaits);
  }
  closedir(tasks);
  return waiting;
}

// What the child writes: fixed fields, then the refused numbers.
struct Report {
  int confined;
  int reported;
  long result;
  int error;
  int landlockAbi;
  int count;
};

inline void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) _exit(8);
    p += n;
    size -= static_cast<size_t>(n);
  }
}

inline void Tell(int fd, Report report, const std::vector<int>& refused) {
  report.count = static_cast<int>(refused.size());
  WriteAll(fd, &report, sizeof report);
  if (!refused.empty()) WriteAll(fd, refused.data(), refused.size() * sizeof(int));
}

}  // namespace detail

// Runs `call` in a child that first runs `prepare` (its environment, a
// thread of its own), then confines itself, allowed to connect to `ports`
// beside the web's. The child ends with status 0 once it has told its
// outcome.
inline Outcome Run(const std::function<long()>& call, const std::function<void()>& prepare = {},
                   const std::vector<uint16_t>& ports = {}) {
  Outcome outcome;
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) {
    outcome.ended = "never started";
    return outcome;
  }
  // ThreadSanitizer starts a thread of its own in a forked child, which
  // Confine ends through the sanitizers' hook for sandboxes: the hook
  // knows of it once the process has made a thread.
  static const bool madeAThread = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)madeAThread;
  orvtest::WaitUntil(detail::OtherThreadsWait, orvtest::kHangMs);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe[0]);
    if (prepare) prepare();
    detail::Report report{};
    report.confined = pagesandbox::Confine(ports) ? 1 : 0;
    report.landlockAbi = pagesandbox::LandlockAbi();
    if (report.confined == 0) {
      detail::Tell(pipe[1], report, {});
      _exit(0);
    }
    errno = 0;
    report.result = call();
    report.error = errno;
    report.reported = 1;
    detail::Tell(pipe[1], report, pagesandbox::RefusedCalls());
    _exit(0);
  }
  close(pipe[1]);
  std::string bytes;
  for (int round = 0; round < orvtest::kHangMs / 200; ++round) {
    pollfd p{pipe[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char block[512];
    const ssize_t n = read(pipe[0], block, sizeof block);
    if (n <= 0) break;
    bytes.append(block, static_cast<size_t>(n));
  }
  close(pipe[0]);
  int status = 0;
  const bool done = child > 0 && EndedWithin(child, orvtest::kHangMs, &status);
  outcome.ended = !done                ? "still running"
                  : WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                        : "with status " + std::to_string(WEXITSTATUS(status));
  detail::Report report{};
  if (bytes.size() < sizeof report) return outcome;
  memcpy(&report, bytes.data(), sizeof report);
  outcome.confined = report.confined != 0;
  outcome.reported = report.reported != 0;
  outcome.result = report.result;
  outcome.error = report.error;
  outcome.landlockAbi = report.landlockAbi;
  if (report.count > 0 && bytes.size() == sizeof report + static_cast<size_t>(report.count) * sizeof(int)) {
    outcome.refused.resize(static_cast<size_t>(report.count));
    memcpy(outcome.refused.data(), bytes.data() + sizeof report, outcome.refused.size() * sizeof(int));
  }
  return outcome;
}

// Why an outcome is what it is, for a failure message.
inline std::string Describe(const Outcome& o) {
  std::string text = std::string(o.confined ? "confined" : "not confined") + ", ";
  text += o.reported ? "returned " + std::to_string(o.result) + " (" + strerror(o.error) + ")" : "no result";
  text += ", refused calls {";
  for (const int number : o.refused) text += " " + std::to_string(number);
  return text + " }, ended " + o.ended;
}

// The Landlock ABI this kernel offers, 0 without.
inline int KernelLandlockAbi() {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, 1u /* the version */);
  return abi > 0 ? static_cast<int>(abi) : 0;
}

}  // namespace confined
