// A real SOCKS5 proxy for tests: the microsocks program, started on
// 127.0.0.1 with a free port, with or without a user and password, and
// stopped with the object. It dies with the test process however that
// ends, and keeps off the test's output.
#pragma once

#include <sys/types.h>

#include <string>

namespace orvtest {

class MicroSocks {
 public:
  // Empty user: no authentication.
  explicit MicroSocks(const std::string& user = "", const std::string& password = "");
  ~MicroSocks();
  MicroSocks(const MicroSocks&) = delete;
  MicroSocks& operator=(const MicroSocks&) = delete;

  // False when the proxy could not be started (then port() is 0).
  bool running() const { return port_ != 0; }
  int port() const { return port_; }

 private:
  void Stop();

  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace orvtest
