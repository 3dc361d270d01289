// A TCP server on 127.0.0.1 with a port the operating system chooses, and
// the peer end of each connection it accepts, for tests that talk to the
// network client. Everything blocks for at most the time it is given.
#pragma once

#include <netinet/in.h>

#include <string>

#include "tests/support/HangBound.h"

namespace orvtest {

// One accepted connection (or any connected socket).
class SocketPeer {
 public:
  explicit SocketPeer(int fd = -1) : fd_(fd) {}
  ~SocketPeer();
  SocketPeer(SocketPeer&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  SocketPeer& operator=(SocketPeer&& other) noexcept;
  SocketPeer(const SocketPeer&) = delete;
  SocketPeer& operator=(const SocketPeer&) = delete;

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Sends all bytes; false when that is not done within the time.
  bool Send(const std::string& bytes, int timeoutMs = kHangMs);
  // Reads exactly `count` bytes; false on time-out or when the other end
  // closes first (`out` then holds what came).
  bool ReadExact(size_t count, std::string& out, int timeoutMs = kHangMs);
  // Whatever is readable now, without waiting.
  std::string ReadAvailable();
  // Reads and discards until the other end closes; false on time-out.
  bool WaitClosed(int timeoutMs = kHangMs);
  void Close();
  // Closes with a reset instead of an orderly end.
  void Reset();

 private:
  int fd_;
};

class LoopbackServer {
 public:
  // `backlog` as for listen(); `receiveBuffer` > 0 sets the receive
  // buffer that accepted sockets inherit.
  explicit LoopbackServer(int backlog = 128, int receiveBuffer = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  sockaddr_in address() const;
  // The next connection, or an invalid peer when none comes in time.
  SocketPeer Accept(int timeoutMs = kHangMs);
  // Whether a connection waits to be accepted, without waiting.
  bool Pending() const;

 private:
  int fd_;
  int port_;
};

// A socket listening on 127.0.0.1 at a port the operating system chooses,
// and that port; `receiveBuffer` > 0 sets the receive buffer of the
// sockets it accepts. Throws when it cannot listen.
int ListenOnLoopback(int backlog, int* port, int receiveBuffer = 0);
// A loopback port free to bind now, for a server of the test's to take;
// another process may take it first.
int UnusedLoopbackPort();
// A loopback port that refuses every connection while this process lives:
// bound by a socket that never listens, so no other program running
// beside the test can listen there.
int ClosedPort();
// 127.0.0.1 at `port`, as a socket address.
sockaddr_in Loopback(int port);
// A plain blocking connect to 127.0.0.1:port (the peer of a test's own).
SocketPeer ConnectLoopback(int port);

}  // namespace orvtest
