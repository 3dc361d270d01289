// The page process's confinement: the parent-death signal, and the
// seccomp filter, an allow-list.
//
// [SECTION] The tie to the lobby
// [SECTION] The filter
#include "lobby/htmlpage/PageSandbox.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/sched.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <vector>

#include "platform/core/Sanitized.h"

namespace pagesandbox {

// ---------------------------------------------------------------------------
// [SECTION] The tie to the lobby
// ---------------------------------------------------------------------------

bool EndWithParent() {
  // The signal comes when the thread that started the process ends (the
  // pane's channel thread, which lives until the process is reaped), and
  // with it when the lobby ends, however it ends.
  return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
}

bool ChannelHungUp(int channel) {
  // Only the hang-up is asked for (poll adds a closed or broken socket
  // itself): a request waiting to be read is no answer here.
  pollfd p{channel, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0;
}

bool LetsLeakCheckTrace() { return platform::kSanitized; }

std::vector<int> RefusedCalls() { return {}; }
int LandlockAbi() { return 0; }

// ---------------------------------------------------------------------------
// [SECTION] The filter
// ---------------------------------------------------------------------------

namespace {

// Rules are added by name; a call this architecture does not have (`open`
// on some) is left out, as there is nothing to allow.
class Filter {
 public:
  Filter() : m_ctx(seccomp_init(SCMP_ACT_ERRNO(EPERM))) {
    // Every thread, should a library have made one already.
    if (m_ctx == nullptr || seccomp_attr_set(m_ctx, SCMP_FLTATR_CTL_TSYNC, 1) != 0) m_ok = false;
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

scmp_arg_cmp Masked(unsigned arg, scmp_datum_t mask, scmp_datum_t value) {
  return scmp_arg_cmp{arg, SCMP_CMP_MASKED_EQ, mask, value};
}
scmp_arg_cmp Equal(unsigned arg, scmp_datum_t value) { return scmp_arg_cmp{arg, SCMP_CMP_EQ, value, 0}; }

void AllowMemoryAndTime(Filter& f) {
  f.Allow({"brk", "mmap", "munmap", "mremap", "mprotect", "madvise"});
  f.Allow({"clock_gettime", "clock_getres", "gettimeofday", "time", "nanosleep", "clock_nanosleep", "getitimer",
           "setitimer", "getrusage", "times", "sysinfo", "uname", "getrandom"});
  // Its own limits (the per-request clock lowers them), no other process's.
  f.Allow({"getrlimit", "setrlimit"});
  f.AllowWhen("prlimit64", {Equal(0, 0)});
  f.AllowWhen("prlimit64", {Equal(0, static_cast<scmp_datum_t>(getpid()))});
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
  // process for this one.
  f.AllowWhenOneOf("fcntl", 1,
                   {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD, F_DUPFD_CLOEXEC, F_GETLK, F_SETLK, F_SETLKW,
                    F_GET_SEALS});
  // The resolver asks how much a datagram holds; isatty asks TCGETS.
  f.AllowWhenOneOf("ioctl", 1, {FIONREAD, FIONBIO, TCGETS});
}

void AllowNetwork(Filter& f) {
  // Sockets of the network only, of streams and datagrams: no socket of
  // the local kind, so no local service is reached through its socket file
  // (the session's message bus, the display); the resolver does without
  // nscd's. Connected pairs of the local kind (libcurl's wake-ups) are no
  // way out.
  for (const scmp_datum_t family : {AF_INET, AF_INET6}) {
    for (const scmp_datum_t type : {SOCK_STREAM, SOCK_DGRAM}) {
      f.AllowWhen("socket", {Equal(0, family), Masked(1, 0xF, type)});
    }
  }
  f.AllowWhen("socketpair", {Equal(0, AF_UNIX)});
  f.Allow({"connect", "getsockname", "getpeername", "setsockopt", "getsockopt", "sendto", "sendmsg", "sendmmsg",
           "recvfrom", "recvmsg", "recvmmsg", "shutdown"});
  f.Allow({"poll", "ppoll", "select", "pselect6", "epoll_create", "epoll_create1", "epoll_ctl", "epoll_wait",
           "epoll_pwait", "epoll_pwait2", "eventfd", "eventfd2", "pipe", "pipe2"});
}

void AllowThreadsAndSignals(Filter& f) {
  // Threads only: clone without CLONE_THREAD makes a process. clone3 keeps
  // its flags where the filter cannot read them; the C library, told it
  // does not exist, uses clone.
  f.AllowWhen("clone", {Masked(0, CLONE_THREAD, CLONE_THREAD)});
  f.Fail("clone3", ENOSYS);
  f.Allow({"futex", "set_robust_list", "set_tid_address", "rseq", "sched_yield", "sched_getaffinity", "exit",
           "exit_group", "restart_syscall", "gettid", "getpid", "getppid", "getuid", "geteuid", "getgid", "getegid",
           "getresuid", "getresgid", "getgroups"});
  f.Allow({"rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "rt_sigsuspend", "rt_sigtimedwait",
           "rt_sigpending"});
  // Signals to itself (raise, abort, a thread of its own) and to no other
  // process: tkill names a thread without its process, so it is refused.
  const scmp_datum_t self = static_cast<scmp_datum_t>(getpid());
  for (const char* call : {"kill", "tgkill", "rt_sigqueueinfo", "rt_tgsigqueueinfo"}) {
    f.AllowWhen(call, {Equal(0, self)});
  }
  f.AllowWhenOneOf("prctl", 0, {PR_SET_NAME, PR_GET_NAME, PR_GET_DUMPABLE, PR_SET_PDEATHSIG, PR_GET_PDEATHSIG});
}

// Sanitizer builds only. The leak checker, as the process exits, makes a
// task that shares its memory but is not one of its threads (clone with
// CLONE_VM and CLONE_UNTRACED, without CLONE_THREAD), lets it trace the
// process where the system asks for that (PR_SET_PTRACER) and waits for it
// (wait4); that task stops each thread with ptrace, reads its registers
// and lets it go. Refused any of it, the check gives up and the process
// ends with a status of 1, or hangs. Still no process of its own memory
// (fork), no vfork and no program started.
void AllowLeakCheck(Filter& f) {
  f.AllowWhen("clone", {Masked(0, CLONE_VM | CLONE_UNTRACED | CLONE_THREAD | CLONE_VFORK, CLONE_VM | CLONE_UNTRACED)});
  f.Allow({"ptrace", "wait4"});
  f.AllowWhenOneOf("prctl", 0, {PR_SET_PTRACER});
}

}  // namespace

bool Confine() {
  // Nothing the process does is relative to the folder it was started in.
  if (chdir("/") != 0) return false;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // A lobby run by root would hand its capabilities down: reading any
  // process's memory, any file whatever its mode. The page needs none.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capset, &header, none) != 0) return false;
  Filter filter;
  AllowMemoryAndTime(filter);
  AllowReadingFiles(filter);
  AllowNetwork(filter);
  AllowThreadsAndSignals(filter);
  if (LetsLeakCheckTrace()) AllowLeakCheck(filter);
  return filter.Load();
}

}  // namespace pagesandbox
