/*
 * Starts and tends child processes for tests. Start spawns a program, optionally piping its stdout
 * (and stderr) into a descriptor that ReadLine reads line by line against a deadline, with partial
 * lines kept in pending_. Wait polls waitpid and turns the status into an exit code, or 128 plus
 * the signal. Kill and the destructor send SIGKILL and then reap the child. WhoListens uses /proc
 * to tell whether a port is held by the child, by another process or by nobody, and the helpers
 * below wait for conditions and start servers that print their port.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Process.h"

extern char** environ;

namespace orvtest {

ChildProcess::~ChildProcess() {
  Kill();
  if (out_ >= 0) close(out_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool captureOutput, bool captureErrors) {
  std::vector<char*> args = platform::ExecList(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (captureOutput) {
    // O_CLOEXEC keeps both pipe ends out of any program this process spawns; the child's dup2
    // copies on descriptors 1 and 2 do not carry the flag, so only they survive.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    if (captureErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  }
  // A test's programs answer Ctrl-C and kill as they would from a
  // terminal, whatever this process was started with.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &quit);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const int err = posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (captureOutput) {
    // The parent drops its write end so that read returns 0 once the child closes the pipe;
    // otherwise ReadLine could never see end of file.
    close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  // POSIX leaves the pid unspecified on failure; -1 makes Wait, Kill and Signal treat the object
  // as having no child.
  if (err != 0) pid_ = -1;
  return err == 0;
}

bool ChildProcess::ReadLine(std::string* line, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    // Buffered lines are handed out before any new read, so one 512-byte read holding several
    // lines serves several calls.
    const size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      *line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (out_ < 0 || left <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    // A timeout or an interrupted poll loops back to the deadline check above, which ends the
    // call.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    const ssize_t n = read(out_, buf, sizeof(buf));
    // On end of file or error, a last line without a newline stays in pending_ and is never
    // returned.
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

int ChildProcess::Wait(int ms) {
  if (pid_ < 0) return -1;
  int status = -1;
  const bool ended = WaitUntil(
      [&] {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        return r == pid_ || r < 0;
      },
      ms);
  if (!ended) return -1;
  pid_ = -1;
  // Example: exit(3) gives 3, and SIGKILL (9) gives 137, as a shell reports it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ChildProcess::Kill() {
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this reap normally succeeds and clears pid_.
  Wait(kHangMs);
}

bool ChildProcess::Signal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

namespace {

// The inodes of the TCP sockets listening at `port` in one of the kernel's
// tables (net/tcp or net/tcp6): a heading, then a line a socket, "sl
// local remote st queues timer retransmits uid timeout inode ...", the
// local port in hex after the address's colon, state 0A for listening.
// False when the table cannot be read.
bool ListenersIn(const std::string& table, int port, std::vector<std::string>* inodes) {
  std::ifstream in(table);
  if (!in) return false;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
      continue;
    const size_t colon = local.rfind(':');
    if (state != "0A" || colon == std::string::npos) continue;
    // Example: local "0100007F:1F90" yields port 0x1F90, which is 8080.
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) inodes->push_back(inode);
  }
  return true;
}

// The inodes of the sockets among the descriptors of `pid`.
std::set<std::string> SocketsOf(pid_t pid) {
  std::set<std::string> sockets;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd/";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return sockets;
  while (const dirent* entry = readdir(dir)) {
    char target[64];
    const ssize_t n = readlink((folder + entry->d_name).c_str(), target, sizeof target);
    const std::string link(target, n > 0 ? static_cast<size_t>(n) : 0);
    // A socket link reads "socket:[12345]"; stripping the 8-character prefix and the closing
    // bracket leaves the inode.
    if (link.size() > 9 && link.compare(0, 8, "socket:[") == 0) sockets.insert(link.substr(8, link.size() - 9));
  }
  closedir(dir);
  return sockets;
}

}  // namespace

PortHolder WhoListens(pid_t pid, int port) {
  // The program's own tables, its network being the one it listens in;
  // once it has ended they are gone, and ours (the same network) remain.
  std::string net = "/proc/" + std::to_string(pid) + "/net/";
  std::vector<std::string> listeners;
  if (!ListenersIn(net + "tcp", port, &listeners)) {
    net = "/proc/self/net/";
    ListenersIn(net + "tcp", port, &listeners);
  }
  ListenersIn(net + "tcp6", port, &listeners);
  if (listeners.empty()) return PortHolder::kNobody;
  const std::set<std::string> own = SocketsOf(pid);
  for (const std::string& inode : listeners) {
    // A single listener the child does not own means another process holds the port, even if the
    // child holds one as well.
    if (own.count(inode) == 0) return PortHolder::kOther;
  }
  return PortHolder::kChild;
}

bool WaitUntil(const std::function<bool()>& ready, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!ready()) {
    // Checking once more at the deadline still counts a condition that became true during the last
    // sleep.
    if (std::chrono::steady_clock::now() >= deadline) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string BuiltProgram(const std::string& name) {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return name;
  std::string path(exe, static_cast<size_t>(n));
  // Example: a test binary at /build/tests/road_test gives /build/tests/ followed by name.
  return path.substr(0, path.rfind('/') + 1) + name;
}

int StartPythonServer(ChildProcess* server, std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/python3");
  std::string line;
  if (!server->Start(args, true) || !server->ReadLine(&line, kHangMs)) return 0;
  // The server's first line must start with its port; atoi gives 0 for a non-numeric line, the
  // same value as a failed start.
  return atoi(line.c_str());
}

int StartWebPagesDouble(ChildProcess* server, const std::vector<std::string>& args) {
  std::vector<std::string> argv{BuiltProgram("orv_web_pages_double"), "--quiet"};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!server->Start(argv, true)) return 0;
  std::string line;
  while (server->ReadLine(&line, kHangMs)) {
    const size_t at = line.find("http://127.0.0.1:");
    if (at != std::string::npos) return atoi(line.c_str() + at + 17);
  }
  return 0;
}

}  // namespace orvtest
