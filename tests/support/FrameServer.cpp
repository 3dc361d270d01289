/*
 * A loopback TCP server for tests that speaks the lobby framing. A thread started by the
 * constructor accepts connections, cuts each one's bytes into fixed-size frames, joins them with
 * that connection's FrameReader, answers logins, reconnects and pings, and echoes other client
 * commands while echo is on. Test threads set the answers, send messages, and read counts and kept
 * messages: settings, the connection list, counts and kept messages sit under mutex_, while each
 * connection's socket and sequence sit under its own write mutex, so test sends and the thread's
 * answers never interleave frames. Connections keep their accept-order index and stay listed after
 * they close.
 */
#include "tests/support/FrameServer.h"
#include "tests/support/FrameCodec.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace orvtest {

namespace {

using Clock = std::chrono::steady_clock;

// The login answer's body: 460 bytes, the user's id at the start of the
// user record (offset 320).
constexpr size_t kLoginAnswerSize = 460;
constexpr size_t kLoginAnswerUserID = 320;

// The value's bytes in host order.
std::string Uint32(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

// Echo covers client-to-server commands except the echo replies and the logoffs.
bool IsEchoed(WORD command) {
  if (!ORV_IsClientToServerCommand(command)) return false;
  switch (command) {
    case CMD_ECHO_REPLY_A:
    case CMD_ECHO_REPLY_B:
    case CMD_TREE_LOGOFF:
    case CMD_LOBBY_LOGOFF:
    case CMD_GAME_LOGOFF:
      return false;
    default:
      return true;
  }
}

}  // namespace

// Held by shared_ptr, so a test thread that has looked one up keeps it valid while the server
// thread works with it.
struct FrameServer::Connection {
  int index = -1;
  int fd = -1;  // closed by the server's thread only, under `write`
  // Dropped or closed; after Drop, fd stays set until the server thread sees the end and closes
  // it.
  std::atomic<bool> open{true};
  // Bytes received that do not yet make a whole frame; touched by the server thread only.
  std::string buffer;
  std::mutex write;
  DWORD sequence = 1;  // under `write`
  std::vector<std::string> frames;  // under the server's mutex
  FrameReader reader;  // server thread only
};

FrameServer::FrameServer() : listener_(-1), port_(0), wake_{-1, -1} {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  // Binding port 0 lets the kernel pick a free port, which getsockname then reads back.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Run(); });
}

FrameServer::~FrameServer() {
  // stop_ is set before the wake byte, so the loop sees it as soon as poll returns.
  stop_.store(true);
  const char byte = 0;
  (void)!write(wake_[1], &byte, 1);
  thread_.join();
  for (auto& c : connections_)
    if (c->fd >= 0) close(c->fd);
  // listening_ is false once StopListening's request has closed the listener.
  if (listening_) close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

sockaddr_in FrameServer::address() const {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port_));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

void FrameServer::SetLoginAnswer(WORD success, DWORD userID) {
  std::lock_guard<std::mutex> lock(mutex_);
  loginSuccess_ = success;
  userID_ = userID;
}

void FrameServer::SetReconnectAnswer(WORD accepted) {
  std::lock_guard<std::mutex> lock(mutex_);
  reconnectAnswer_ = accepted;
}

void FrameServer::SetEcho(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  echo_ = on;
}

void FrameServer::SetKeepMessages(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  keep_ = on;
}

// Returns shared ownership, so the connection outlives the lock; an index out of range gives
// nullptr.
std::shared_ptr<FrameServer::Connection> FrameServer::Find(int connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (connection < 0 || connection >= static_cast<int>(connections_.size())) return nullptr;
  return connections_[static_cast<size_t>(connection)];
}

int FrameServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(connections_.size());
}

bool FrameServer::IsOpen(int connection) const {
  auto c = Find(connection);
  return c != nullptr && c->open.load();
}

std::vector<ServerMessage> FrameServer::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

std::vector<std::string> FrameServer::Frames(int connection) const {
  auto c = Find(connection);
  // Find takes and releases mutex_ first; the frames are then copied under it again.
  std::lock_guard<std::mutex> lock(mutex_);
  return c != nullptr ? c->frames : std::vector<std::string>();
}

int FrameServer::Count(WORD command) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = counts_.find(command);
  return found != counts_.end() ? found->second : 0;
}

// Checks every millisecond and once more at the deadline, so a condition met at the last moment
// still counts.
bool FrameServer::WaitFor(const std::function<bool()>& ready, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ready()) {
    if (Clock::now() >= deadline) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool FrameServer::WaitForCount(WORD command, int count, int timeoutMs) const {
  return WaitFor([&] { return Count(command) >= count; }, timeoutMs);
}

// ---------------------------------------------------------------------------
// Sending

std::vector<std::string> FrameServer::FramesOf(Connection& c, const WireMessage& message) {
  // The user id is copied under mutex_, so frames carry the setting at the moment of the send.
  DWORD userID;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    userID = userID_;
  }
  // Server type 0; the sequence advances under c.write, which the caller holds.
  return MessageFrames(message, FrameOrigin{0, userID, &c.sequence});
}

bool FrameServer::SendFrames(Connection& c, const std::vector<std::string>& frames) {
  std::string bytes;
  for (const std::string& frame : frames) bytes += frame;
  // All frames go out in one write, back to back.
  return SendAll(c.fd, bytes);
}

bool FrameServer::Send(int connection, const WireMessage& message) {
  auto c = Find(connection);
  if (c == nullptr) return false;
  // The write lock spans both building and sending, so sequence numbers leave in order.
  std::lock_guard<std::mutex> lock(c->write);
  return SendFrames(*c, FramesOf(*c, message));
}

bool FrameServer::SendPacked(int connection, const std::vector<WireMessage>& messages) {
  auto c = Find(connection);
  if (c == nullptr || messages.empty()) return false;
  DWORD userID;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    userID = userID_;
  }
  std::lock_guard<std::mutex> lock(c->write);
  const std::string frame = PackedFrame(messages, FrameOrigin{0, userID, &c->sequence});
  // Messages too large for one frame send nothing and return false.
  if (frame.empty()) return false;
  return SendFrames(*c, {frame});
}

bool FrameServer::SendRaw(int connection, const std::string& bytes) {
  auto c = Find(connection);
  if (c == nullptr) return false;
  std::lock_guard<std::mutex> lock(c->write);
  // The bytes go out as given: no padding and no sequence number.
  return SendFrames(*c, {bytes});
}

void FrameServer::Drop(int connection) {
  auto c = Find(connection);
  if (c == nullptr) return;
  std::lock_guard<std::mutex> lock(c->write);
  // The server's thread sees the end and closes the socket.
  if (c->fd >= 0) shutdown(c->fd, SHUT_RDWR);
  c->open.store(false);
}

void FrameServer::StopListening() {
  std::unique_lock<std::mutex> lock(mutex_);
  stopListening_ = true;
  const char byte = 0;
  (void)!write(wake_[1], &byte, 1);
  // Waits up to a hang's bound for the thread to close the listener, and returns either way.
  changed_.wait_for(lock, std::chrono::milliseconds(kHangMs), [this] { return !listening_; });
}

// ---------------------------------------------------------------------------
// The server's thread

void FrameServer::Run() {
  while (!stop_.load()) {
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Connection>> polled;
    fds.push_back({wake_[0], POLLIN, 0});
    bool listening;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The listener is closed on the server thread, between polls, so no poll is waiting on it.
      if (stopListening_ && listening_) {
        close(listener_);
        listening_ = false;
        changed_.notify_all();
      }
      listening = listening_;
      if (listening) fds.push_back({listener_, POLLIN, 0});
      // The descriptors are a snapshot taken under the lock; polled lines up with fds from the
      // first connection slot on.
      for (auto& c : connections_)
        if (c->fd >= 0) {
          fds.push_back({c->fd, POLLIN, 0});
          polled.push_back(c);
        }
    }
    // The 100 ms timeout checks stop_ at least that often.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    if (fds[0].revents != 0) {
      char drain[64];
      // The pipe is non-blocking, so draining stops once it is empty.
      while (read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    // fds holds the pipe first, then the listener when there is one, then the connections.
    const size_t first = listening ? 2 : 1;
    // A connection accepted now joins the snapshot on the next round.
    if (listening && fds[1].revents != 0) Accept();
    for (size_t i = first; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Connection& c = *polled[i - first];
      // false means the peer closed or the socket failed; closing under the write lock keeps
      // senders from writing to a closed descriptor, since SendAll refuses an fd of -1.
      if (!ReadFrom(c)) {
        std::lock_guard<std::mutex> lock(c.write);
        close(c.fd);
        c.fd = -1;
        c.open.store(false);
      }
    }
  }
}

void FrameServer::Accept() {
  // Accepted sockets are non-blocking, as ReadFrom and SendAll expect.
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  std::lock_guard<std::mutex> lock(mutex_);
  // The index is the connection's position in connections_, which tests pass as `connection`.
  c->index = static_cast<int>(connections_.size());
  connections_.push_back(c);
}

bool FrameServer::ReadFrom(Connection& c) {
  char buffer[65536];
  for (;;) {
    // Reads until the socket has nothing more to give.
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      c.buffer.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      size_t at = 0;
      // Whole frames are decoded and a partial tail is kept: 2.5 frames' worth decodes two frames
      // and leaves half of one.
      while (c.buffer.size() - at >= static_cast<size_t>(ORV_FRAME_SIZE)) {
        Decode(c, c.buffer.substr(at, ORV_FRAME_SIZE));
        at += ORV_FRAME_SIZE;
      }
      c.buffer.erase(0, at);
      return true;
    }
    // Any other error is treated like the peer closing.
    break;
  }
  // Closed: what came before the end still counts.
  while (c.buffer.size() >= static_cast<size_t>(ORV_FRAME_SIZE)) {
    Decode(c, c.buffer.substr(0, ORV_FRAME_SIZE));
    c.buffer.erase(0, ORV_FRAME_SIZE);
  }
  return false;
}

void FrameServer::Decode(Connection& c, const std::string& frame) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // While keep_ is on, each raw frame is recorded before it is taken apart.
    if (keep_) c.frames.push_back(frame);
  }
  const bool ok = c.reader.Take(frame, [&](const ORV_PK_HEADER& header, std::string payload, WORD form) {
    ServerMessage m;
    m.connection = c.index;
    m.form = form;
    m.header = header;
    m.payload = std::move(payload);
    OnMessage(c, m);
  });
  // errors_ counts frames that Take rejected.
  if (!ok) ++errors_;
}

void FrameServer::OnMessage(Connection& c, ServerMessage message) {
  WORD loginSuccess;
  DWORD userID;
  WORD reconnectAnswer;
  bool echo;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[message.header.wCommand];
    if (keep_) messages_.push_back(message);
    loginSuccess = loginSuccess_;
    userID = userID_;
    reconnectAnswer = reconnectAnswer_;
    echo = echo_;
  }
  ++messageCount_;
  WireMessage answer;
  const WORD command = message.header.wCommand;
  if (command == CMD_TREE_LOGIN || command == CMD_LOBBY_LOGIN) {
    answer.command = command == CMD_TREE_LOGIN ? CMD_TREE_LOGIN_ANSWER : CMD_LOBBY_LOGIN_ANSWER;
    answer.param1 = loginSuccess;
    answer.param2 = 0;
    // The login answer is a zeroed body with the configured user id at offset 320.
    answer.payload.assign(kLoginAnswerSize, '\0');
    std::memcpy(&answer.payload[kLoginAnswerUserID], &userID, sizeof userID);
  } else if (command == CMD_RECONNECT) {
    // The reconnect type is the body's first two bytes, 0xFFFF when the body is shorter; it
    // returns widened to four bytes and followed by two zero bytes.
    WORD type = 0xFFFF;
    if (message.payload.size() >= sizeof type) std::memcpy(&type, message.payload.data(), sizeof type);
    answer.command = CMD_RECONNECT_ANSWER;
    answer.param1 = reconnectAnswer;
    answer.payload = Uint32(type) + std::string(2, '\0');
  } else if (command == CMD_PING) {
    answer.command = CMD_PING_ANSWER;
    answer.payload = message.payload;
  } else if (echo && IsEchoed(command)) {
    // An echoed command comes back 3000 lower, with its parameters and body unchanged.
    answer.command = static_cast<WORD>(command - 3000);
    answer.param1 = message.header.wParam1;
    answer.param2 = message.header.wParam2;
    answer.param3 = message.header.wParam3;
    answer.payload = message.payload;
  } else {
    // Any other message gets no answer.
    return;
  }
  // The answer leaves from the server thread under the connection's write lock, so its frames do
  // not interleave with a test's send.
  std::lock_guard<std::mutex> lock(c.write);
  SendFrames(c, FramesOf(c, answer));
}

}  // namespace orvtest
