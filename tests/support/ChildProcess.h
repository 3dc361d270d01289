// Programs that tests start themselves: helper programs and local servers.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/HangBound.h"

namespace orvtest {

class ChildProcess {
 public:
  ChildProcess() = default;
  // Kills a program that still runs and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (searched in PATH when it has no '/'); with
  // `captureOutput` its standard output is read through ReadLine, and with
  // `captureErrors` too its standard error, mixed in as written.
  bool Start(const std::vector<std::string>& argv, bool captureOutput = false, bool captureErrors = false);
  // One line of its output without the line break, waiting at most `ms`.
  bool ReadLine(std::string* line, int ms);
  // Waits at most `ms` for it to end: its exit status, or -1.
  int Wait(int ms);
  void Kill();
  // Sends `signal` to the program while it has not been waited for; false
  // once it has (its pid of -1 would reach every process of the user).
  bool Signal(int signal);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

// Who listens at a TCP port of this machine's network, for a fixture that
// offered the port to a program it started and must know the program took
// it: another process may have bound a port found free before the program
// could.
enum class PortHolder {
  kNobody,  // no socket listens there (yet)
  kChild,   // sockets of the program alone listen there
  kOther,   // a socket the program does not hold listens there
};
// Read from the program's network tables and descriptors in /proc: every
// TCP listener at `port`, IPv4 or IPv6 and whatever its address, is the
// program's when one of the program's descriptors is that socket.
PortHolder WhoListens(pid_t pid, int port);

// Polls `ready` every 10 ms for at most `ms`; its last answer.
bool WaitUntil(const std::function<bool()>& ready, int ms);

// Operating-system path of a program built beside the running test.
std::string BuiltProgram(const std::string& name);

// Starts one of the test servers written in Python (`args` are the script
// and its arguments), which prints its port first; that port, 0 when it
// did not start.
int StartPythonServer(ChildProcess* server, std::vector<std::string> args);

// Starts the web pages double built beside the running program, quiet,
// with `args`; the port it serves on, read from the line that names its
// address, 0 when it did not start.
int StartWebPagesDouble(ChildProcess* server, const std::vector<std::string>& args = {});

}  // namespace orvtest
