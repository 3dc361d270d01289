/*
 * Starts the microsocks SOCKS5 proxy as a child and confirms that it serves a port. The
 * constructor finds the program on PATH, then asks the chooser for up to kTries ports. For each
 * one, StartOn spawns the proxy and waits until it exits, someone listens there, or time runs out,
 * then checks who owns the socket and whether the proxy answers a SOCKS greeting. A taken port
 * moves on to the next; any other failure stops with why_ set. port_ becomes nonzero only on
 * success, and Stop kills and reaps the child.
 */
#include "tests/support/MicroSocks.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/core/Process.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"

namespace orvtest {

namespace {

// The program's path from PATH, found before forking.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With no PATH set, a fixed list of folders is searched.
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// Starts the program with its output going nowhere, killed when this
// process ends; returns once the program runs (its descriptors are then
// its own: none of the test's reaches it, for a listener the test holds
// would pass for the program's). -1 on failure.
pid_t Spawn(const std::string& program, const std::vector<std::string>& argv) {
  // Arguments and the descriptor limit are gathered before fork, since the child may then make
  // only async-signal-safe calls.
  std::vector<char*> args = platform::ExecList(argv);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const int most = limit.rlim_cur < 65536 ? static_cast<int>(limit.rlim_cur) : 65536;
  // Its write end closes when exec succeeds, and says 1 when it fails.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    // Marks every descriptor from 3 up as close-on-exec; where close_range fails, the loop marks
    // them one at a time up to the limit.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
      for (int fd = 3; fd < most; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    execv(program.c_str(), args.data());
    const char failed = 1;
    (void)!write(started[1], &failed, 1);
    _exit(127);
  }
  // The parent drops its write end, so the child's is the last one and exec closing it gives
  // end-of-file.
  close(started[1]);
  char failed = 0;
  ssize_t n = -1;
  pollfd p{started[0], POLLIN, 0};
  // n ends as 0 when exec succeeded (end-of-file), 1 when the child wrote its failure byte, and -1
  // when nothing came within kHangMs or fork failed.
  if (pid > 0 && poll(&p, 1, kHangMs) == 1) n = read(started[0], &failed, 1);
  close(started[0]);
  // Any outcome but a clean exec kills and reaps the child; a failed fork falls through and
  // returns its -1.
  if (pid > 0 && n != 0) {
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    return -1;
  }
  return pid;
}

// The exit status of `pid` once it has ended, -1 while it runs.
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return -1;
  // A child killed by a signal reports 128 plus the signal number, so SIGKILL gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

MicroSocks::MicroSocks(const std::string& user, const std::string& password, PortChooser choose)
    : user_(user), password_(password) {
  const std::string program = FindProgram("microsocks");
  if (program.empty()) {
    why_ = "microsocks is not in PATH";
    return;
  }
  if (!choose) choose = UnusedLoopbackPort;
  std::string taken;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const int port = choose();
    // A chooser result outside the TCP port range ends all tries.
    if (port <= 0 || port > 0xFFFF) {
      why_ = "no port to offer microsocks (" + std::to_string(port) + ")";
      return;
    }
    std::string note;
    switch (StartOn(program, port, &note)) {
      case Try::kListening:
        port_ = port;
        return;
      case Try::kFailed:
        why_ = note;
        return;
      case Try::kTaken:
        // Collects each taken port with its note, as "40001 (another program listens there); 40002
        // ...", for the final message.
        taken += (taken.empty() ? "" : "; ") + std::to_string(port) + " " + note;
        break;
    }
  }
  why_ = "microsocks found every port it was offered taken: " + taken;
}

MicroSocks::~MicroSocks() { Stop(); }

MicroSocks::Try MicroSocks::StartOn(const std::string& program, int port, std::string* note) {
  std::vector<std::string> argv = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
  if (!user_.empty()) argv.insert(argv.end(), {"-u", user_, "-P", password_});
  pid_ = Spawn(program, argv);
  if (pid_ < 0) {
    *note = "microsocks could not be started";
    return Try::kFailed;
  }
  // Whatever answers a connection there may be another program's: only
  // the listening socket's owner tells.
  int status = -1;
  PortHolder holder = PortHolder::kNobody;
  const bool settled = WaitUntil(
      [&] {
        status = ExitStatus(pid_);
        if (status < 0) holder = WhoListens(pid_, port);
        return status >= 0 || holder != PortHolder::kNobody;
      },
      kHangMs);
  if (status >= 0) {
    // ExitStatus has already reaped the child, so only the field is cleared; the port counts as
    // taken because the proxy ended before listening.
    pid_ = -1;
    *note = "(microsocks ended with status " + std::to_string(status) + " before it listened)";
    return Try::kTaken;
  }
  if (!settled) {
    Stop();
    *note = "microsocks neither listened on port " + std::to_string(port) + " nor ended within " +
            std::to_string(kHangMs / 1000) + " s";
    return Try::kFailed;
  }
  if (holder == PortHolder::kOther) {
    Stop();
    *note = "(another program listens there)";
    return Try::kTaken;
  }
  // A refused greeting on a port the proxy itself holds is not a port problem, so no further port
  // is tried.
  if (!Greeted(port)) {
    Stop();
    *note = "microsocks on port " + std::to_string(port) + " did not answer a SOCKS greeting " +
            (user_.empty() ? "without authentication" : "with user \"" + user_ + "\"");
    return Try::kFailed;
  }
  return Try::kListening;
}

bool MicroSocks::Greeted(int port) {
  SocketPeer peer = ConnectLoopback(port);
  return peer.valid() && SocksGreeting(peer, user_, password_);
}

MicroSocks::PortChooser MicroSocks::OfferFirst(int first) {
  // The mutable counter makes only the first call return `first`.
  return [first, offered = 0]() mutable { return offered++ == 0 ? first : UnusedLoopbackPort(); };
}

bool SocksGreeting(SocketPeer& peer, const std::string& user, const std::string& password) {
  std::string reply;
  if (user.empty()) {
    // The length is given because the bytes include a zero, where a plain C string would end.
    return peer.Send(std::string("\x05\x01\x00", 3)) && peer.ReadExact(2, reply) &&
           reply == std::string("\x05\x00", 2);
  }
  // The user and password method, then the credentials it asks for.
  const std::string credentials = std::string(1, '\x01') + static_cast<char>(user.size()) + user +
                                  static_cast<char>(password.size()) + password;
  return peer.Send("\x05\x01\x02") && peer.ReadExact(2, reply) && reply == "\x05\x02" && peer.Send(credentials) &&
         peer.ReadExact(2, reply) && reply == std::string("\x01\x00", 2);
}

void MicroSocks::Stop() {
  if (pid_ < 0) return;
  // waitpid after the kill reaps the child so no zombie remains; setting pid_ to -1 makes later
  // calls do nothing.
  kill(pid_, SIGKILL);
  int status;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace orvtest
