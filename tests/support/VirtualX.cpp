/*
 * Starts a private Xvfb or uses the display $DISPLAY names, then points SDL at it through
 * ScopedEnv entries. Start learns the display number through a pipe given to Xvfb's -displayfd,
 * then waits for the server's socket. Failed stops the server before reporting, so a half-started
 * Xvfb is not left running.
 */
#include "tests/support/VirtualX.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/HangBound.h"

extern char** environ;

namespace orvtest {

bool VirtualX::Start(std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) return Failed("no pipe", why);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // The child closes the pipe's read end and sends its stdout and stderr to /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
  const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end, so if Xvfb dies without writing, the read sees end-of-file
  // rather than waiting out the deadline.
  close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(fds[0]);
    return Failed("Xvfb cannot be started", why);
  }
  // The server writes its display number once it takes connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    // Polling in 100 ms slices lets the loop check the kHangMs deadline.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return Failed("Xvfb gave no display number", why);
  // For example, "1\n" becomes "1", the socket /tmp/.X11-unix/X1 and the display ":1".
  number.erase(number.find('\n'));
  const std::string socket = "/tmp/.X11-unix/X" + number;
  struct stat st {};
  // This waits up to 100 × 50 ms, about 5 s, for the socket to appear.
  for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (stat(socket.c_str(), &st) != 0) return Failed("no X socket " + socket, why);
  display = ":" + number;
  return true;
}

void VirtualX::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // This checks up to 100 times, 20 ms apart. On the last try it sends SIGKILL and blocks until
  // the process is reaped.
  for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (i == 99) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  // With pid_ reset, a later Stop or the destructor does nothing.
  pid_ = -1;
}

bool VirtualX::Failed(const std::string& what, std::string* why) {
  Stop();
  *why = what;
  return false;
}

void ShowSdlOn(const std::string& display, std::deque<ScopedEnv>* env) {
  // emplace_back on a deque never moves the entries already in it, so each ScopedEnv restores its
  // variable exactly once.
  env->emplace_back("DISPLAY", display);
  env->emplace_back("SDL_VIDEODRIVER", "x11");
  env->emplace_back("SDL_RENDER_DRIVER", "software");
}

bool TestDisplay::Open(std::string* why) {
  const char* given = std::getenv("DISPLAY");
  std::string display = given != nullptr ? given : "";
  // A set but empty DISPLAY counts as no display.
  if (display.empty()) {
    if (!x_.Start(why)) return false;
    display = x_.display;
  }
  ShowSdlOn(display, &env_);
  return true;
}

}  // namespace orvtest
