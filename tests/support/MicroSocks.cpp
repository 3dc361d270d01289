#include "tests/support/MicroSocks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// Starts the program with its output going nowhere, killed when this
// process ends. -1 on failure.
pid_t Spawn(const std::string& program, const std::vector<std::string>& argv) {
  std::vector<char*> args = platform::ExecList(argv);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Only async-signal-safe calls from here to exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  execv(program.c_str(), args.data());
  _exit(127);
}

bool Ended(pid_t pid) {
  int status;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

MicroSocks::MicroSocks(const std::string& user, const std::string& password) {
  const std::string program = FindProgram("microsocks");
  if (program.empty()) return;
  // A port found free may be taken before the proxy binds it: a proxy that
  // ends at once is tried again on another.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    const int port = UnusedLoopbackPort();
    std::vector<std::string> argv = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
    if (!user.empty()) argv.insert(argv.end(), {"-u", user, "-P", password});
    pid_ = Spawn(program, argv);
    if (pid_ < 0) return;
    bool ended = false;
    const bool up = WaitUntil(
        [&] {
          ended = Ended(pid_);
          return ended || ConnectLoopback(port).valid();
        },
        5000);
    if (ended) {
      pid_ = -1;
      continue;
    }
    if (!up) {
      Stop();
      return;
    }
    port_ = port;
  }
}

MicroSocks::~MicroSocks() { Stop(); }

void MicroSocks::Stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  int status;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace orvtest
