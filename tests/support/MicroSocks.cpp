#include "tests/support/MicroSocks.h"

#include <vector>

#include "tests/support/LoopbackServer.h"

namespace orvtest {

MicroSocks::MicroSocks(const std::string& user, const std::string& password) {
  // A port found free may be taken before the proxy binds it: a proxy that
  // ends at once is tried again on another.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    const int port = UnusedLoopbackPort();
    std::vector<std::string> argv = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
    if (!user.empty()) argv.insert(argv.end(), {"-u", user, "-P", password});
    auto process = std::make_unique<ChildProcess>();
    if (!process->Start(argv)) return;
    const bool up = WaitUntil(
        [&] {
          if (process->Wait(0) != -1) return true;  // it ended
          return ConnectLoopback(port).valid();
        },
        5000);
    if (up && process->pid() > 0) {
      process_ = std::move(process);
      port_ = port;
    }
  }
}

MicroSocks::~MicroSocks() = default;

}  // namespace orvtest
