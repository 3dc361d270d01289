/*
 * Deadline-bounded socket helpers. Each operation turns its millisecond time-out into a deadline,
 * polls until the socket is ready, then sends or receives with MSG_DONTWAIT, so a partial transfer
 * cannot block past the deadline. SocketPeer owns one descriptor and closes it once. The listening
 * helpers bind port 0 and read the chosen port back with getsockname.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <stdexcept>

namespace orvtest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll treats a negative time-out as waiting forever; once the deadline
// has passed, poll only checks readiness.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd; false on time-out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, MsLeft(deadline));
    // Readiness includes error and hang-up, so the send or recv that follows is what reports them.
    if (n > 0) return true;
    if (n == 0) return false;
    // A signal interrupting poll retries with the time left recomputed; any other error is
    // reported as a time-out.
    if (errno != EINTR) return false;
  }
}

}  // namespace

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

SocketPeer::~SocketPeer() { Close(); }

// Closes its own descriptor before taking the other's; the self check keeps a self-move from
// closing the descriptor it would keep.
SocketPeer& SocketPeer::operator=(SocketPeer&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool SocketPeer::Send(const std::string& bytes, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (done < bytes.size()) {
    if (!WaitFor(fd_, POLLOUT, deadline)) return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return rather than SIGPIPE ending
    // the test process.
    const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool SocketPeer::ReadExact(size_t count, std::string& out, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  out.clear();
  char buffer[65536];
  while (out.size() < count) {
    if (!WaitFor(fd_, POLLIN, deadline)) return false;
    // Never asks for more than remains, so bytes past `count` stay in the socket for the next
    // read.
    const size_t want = std::min(sizeof buffer, count - out.size());
    const ssize_t n = recv(fd_, buffer, want, MSG_DONTWAIT);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      return false;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::string SocketPeer::ReadAvailable() {
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero (peer closed), nothing pending and errors all end the loop alike.
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

bool SocketPeer::WaitClosed(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[65536];
  for (;;) {
    if (!WaitFor(fd_, POLLIN, deadline)) return false;
    const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return true;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;  // reset
  }
}

void SocketPeer::Close() {
  if (fd_ >= 0) close(fd_);
  // Set to -1 so a later Close or the destructor never closes a descriptor number reused since.
  fd_ = -1;
}

void SocketPeer::Reset() {
  if (fd_ < 0) return;
  // Lingering on with a zero time makes close discard unsent data and send a reset.
  linger l{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  Close();
}

LoopbackServer::LoopbackServer(int backlog, int receiveBuffer) : fd_(-1), port_(0) {
  fd_ = ListenOnLoopback(backlog, &port_, receiveBuffer);
}

LoopbackServer::~LoopbackServer() {
  if (fd_ >= 0) close(fd_);
}

sockaddr_in LoopbackServer::address() const { return Loopback(port_); }

SocketPeer LoopbackServer::Accept(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (!WaitFor(fd_, POLLIN, deadline)) return SocketPeer();
  // A failed accept gives -1 and so an invalid peer; SOCK_CLOEXEC keeps the connection out of
  // programs this process starts.
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  return SocketPeer(fd);
}

bool LoopbackServer::Pending() const {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

int ListenOnLoopback(int backlog, int* port, int receiveBuffer) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  // Set on the listener before listen, since accepted sockets take their buffer from it.
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  // Port 0 lets the kernel choose; getsockname then reads the chosen port, say 41234, back into
  // `a`.
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  *port = ntohs(a.sin_port);
  return fd;
}

namespace {

// A socket bound to 127.0.0.1 at a port the system chooses, never
// listening; -1 when none could be bound.
int BoundLoopbackSocket(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

int ClosedPort() {
  // Held to the process's end: a port is a few bytes of the kernel's, and
  // a test hands it to threads and programs that may still try it after
  // the test.
  int port = 0;
  // Returns 0 when no socket could be bound; the descriptor is never closed, so a connect there is
  // refused.
  return BoundLoopbackSocket(&port) < 0 ? 0 : port;
}

int UnusedLoopbackPort() {
  // Bound and closed again: nothing listens there afterwards.
  int port = 0;
  const int fd = BoundLoopbackSocket(&port);
  if (fd >= 0) close(fd);
  return port;
}

SocketPeer ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(port);
  // Blocking connect with no time limit; a port with no listener is refused.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return SocketPeer();
  }
  return SocketPeer(fd);
}

}  // namespace orvtest
