// A real SOCKS5 proxy for tests: the microsocks program, started on
// 127.0.0.1 with a free port, with or without a user and password, and
// stopped with the object. It dies with the test process however that
// ends, and keeps off the test's output.
//
// A port found free may be taken by another program before the proxy binds
// it. The proxy counts as started only once its own socket alone listens
// there and it answers a SOCKS greeting as configured; a port another
// program holds is given up for the next one offered.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace orvtest {

class SocketPeer;

class MicroSocks {
 public:
  // The port each try offers the proxy.
  using PortChooser = std::function<int()>;
  // How many ports are offered before the proxy gives up.
  static constexpr int kTries = 8;

  // Empty user: no authentication. Without `choose`, ports found free.
  explicit MicroSocks(const std::string& user = "", const std::string& password = "", PortChooser choose = {});
  // Offers `first`, a port a neighbour holds, then ports found free.
  static PortChooser OfferFirst(int first);
  ~MicroSocks();
  MicroSocks(const MicroSocks&) = delete;
  MicroSocks& operator=(const MicroSocks&) = delete;

  // False when the proxy could not be started (then port() is 0 and why()
  // says what went wrong).
  bool running() const { return port_ != 0; }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& why() const { return why_; }

 private:
  enum class Try { kListening, kTaken, kFailed };
  Try StartOn(const std::string& program, int port, std::string* note);
  bool Greeted(int port);
  void Stop();

  std::string user_;
  std::string password_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string why_;
};

// Greets the SOCKS 5 proxy at the other end of `peer` as a client does:
// without authentication when `user` is empty, else by the user and
// password method with those credentials. Whether the proxy took them.
bool SocksGreeting(SocketPeer& peer, const std::string& user, const std::string& password);

}  // namespace orvtest
