#include "tests/support/LocalHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/LoopbackServer.h"

namespace orvtest {

namespace {

// send may write only part of the buffer, so this loops until everything is sent. MSG_NOSIGNAL
// makes a send to a peer that has gone away fail here instead of raising SIGPIPE; a send that
// fails or writes nothing returns false.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A socket listening on 127.0.0.1 at a port the OS chooses.
int Listen(int backlog, uint16_t* port) {
  int chosen = 0;
  // ListenOnLoopback reports the chosen port as an int, which is narrowed here for the uint16_t
  // field.
  const int fd = ListenOnLoopback(backlog, &chosen);
  *port = static_cast<uint16_t>(chosen);
  return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
  listen_ = Listen(16, &port_);
  // The thread starts only after listen_ and port_ are set, so Run always polls a listening
  // socket.
  thread_.Start([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
  // The thread loops poll for at most 50 ms between stop checks, so Join returns soon after this.
  // The listener is closed only once the thread has ended.
  thread_.RequestStop();
  thread_.Join();
  close(listen_);
}

void LocalHttpServer::Set(const std::string& path, const Reply& reply) {
  std::lock_guard<std::mutex> lock(lock_);
  replies_[path] = reply;
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Release(size_t bytes) {
  std::lock_guard<std::mutex> lock(lock_);
  // One counter shared by every dripping reply. It only grows, and Drip reads it again under the
  // lock on each round.
  released_ += bytes;
}

std::string LocalHttpServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(lock_);
  return lastRequest_;
}

void LocalHttpServer::Run() {
  while (!thread_.StopRequested()) {
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Serve(client);
    close(client);
  }
}

void LocalHttpServer::Serve(int client) {
  std::string head;
  // Reads until the blank line that ends the head, or until 64 KiB has arrived. Body bytes that
  // came in the same reads stay in head; the rest of any body is never read.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd p{client, POLLIN, 0};
    if (thread_.StopRequested()) return;
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    const ssize_t n = recv(client, buf, sizeof(buf), 0);
    if (n <= 0) return;
    head.append(buf, static_cast<size_t>(n));
  }
  // Counted before the path is looked up, so requests for unknown paths are counted too.
  ++requests_;
  const size_t sp1 = head.find(' ');
  const size_t sp2 = head.find(' ', sp1 + 1);
  // The path is the text between the first two spaces. For "GET /a.txt HTTP/1.1", sp1 = 3 and sp2
  // = 10, so substr(4, 6) gives "/a.txt". If there is no second space, the path runs to the end of
  // the head.
  const std::string path = sp1 == std::string::npos ? std::string() : head.substr(sp1 + 1, sp2 - sp1 - 1);
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(lock_);
    lastRequest_ = head;
    const auto it = replies_.find(path);
    if (it != replies_.end()) {
      reply = it->second;
    } else {
      reply.status = 404;
      reply.body = "not found";
    }
  }
  if (reply.stallBeforeHeaders) return HoldOpen(client);
  std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nConnection: close\r\n";
  if (reply.sendLength) answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  answer += reply.headers;
  answer += "\r\n";
  // Body bytes sent with the headers: none when dripping, otherwise the smallest of the body
  // length, cutAfter and stallAfter. For example, a 100-byte body with cutAfter 40 sends 40 bytes.
  // Serve then returns and Run closes the connection, while Content-Length still says 100.
  const size_t sent = reply.drip ? 0 : std::min(reply.body.size(), std::min(reply.cutAfter, reply.stallAfter));
  answer += reply.body.substr(0, sent);
  if (!SendAll(client, answer.data(), answer.size())) return;
  if (reply.drip) return Drip(client, reply);
  // A stalled reply keeps the connection open without sending the rest. A cut reply falls through,
  // and Run closes it.
  if (reply.stallAfter != SIZE_MAX) HoldOpen(client);
}

void LocalHttpServer::Drip(int client, const Reply& reply) {
  const std::string& body = reply.body;
  size_t sent = 0;
  const auto every = std::chrono::milliseconds(reply.dripEveryMs);
  auto nextByte = std::chrono::steady_clock::now() + every;
  // Each round sends the body up to the released count. If nothing new may go out, it waits up to
  // 10 ms for client data, so a stop request or a closed peer ends the loop. When the whole body
  // is sent, Run closes the connection.
  while (sent < body.size()) {
    size_t until;
    {
      std::lock_guard<std::mutex> lock(lock_);
      until = std::min(released_, body.size());
    }
    // The clock adds one byte regardless of Release. With dripEveryMs 100 and nothing released,
    // the first byte goes out after 100 ms and the next falls due at 200 ms. nextByte moves by
    // fixed steps, so after a slow round the overdue bytes go out on the following rounds.
    if (reply.dripEveryMs > 0 && std::chrono::steady_clock::now() >= nextByte) {
      until = std::max(until, sent + 1);
      nextByte += every;
    }
    if (until > sent) {
      if (!SendAll(client, body.data() + sent, until - sent)) return;
      sent = until;
      continue;
    }
    if (thread_.StopRequested()) return;
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char buf[256];
      // Any bytes the client sends are read and thrown away; recv returning 0 or failing means the
      // client closed.
      if (recv(client, buf, sizeof buf, 0) <= 0) return;  // the client went away
    }
  }
}

void LocalHttpServer::HoldOpen(int client) {
  while (!thread_.StopRequested()) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[512];
    if (recv(client, buf, sizeof(buf), 0) <= 0) return;
  }
}

SilentHttpServer::SilentHttpServer() {
  listen_ = Listen(128, &port_);
  thread_.Start([this] { Run(); });
}

SilentHttpServer::~SilentHttpServer() {
  thread_.RequestStop();
  thread_.Join();
  close(listen_);
}

std::string SilentHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SilentHttpServer::Run() {
  // The listener first, then every connection open.
  std::vector<pollfd> polled{{listen_, POLLIN, 0}};
  while (!thread_.StopRequested()) {
    if (poll(polled.data(), polled.size(), 50) <= 0) continue;
    // Walks from the end so that erasing entry i does not move entries still to be visited, and
    // stops before index 0, the listener. Any event, including a hangup or an error, leads to a
    // recv. Data is discarded, and 0 or an error closes and removes the connection.
    for (size_t i = polled.size(); i-- > 1;) {
      if (polled[i].revents == 0) continue;
      char buf[4096];
      if (recv(polled[i].fd, buf, sizeof buf, 0) > 0) continue;
      close(polled[i].fd);
      polled.erase(polled.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if ((polled[0].revents & POLLIN) != 0) {
      const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        polled.push_back({client, POLLIN, 0});
        ++connections_;
        // polled.size() - 1 is the count of open client connections, just after the new one is
        // added.
        mostOpen_ = std::max(mostOpen_.load(), static_cast<int>(polled.size() - 1));
      }
    }
  }
  // Connections still open at stop are closed here. The destructor closes the listener after Join.
  for (size_t i = 1; i < polled.size(); ++i) close(polled[i].fd);
}

}  // namespace orvtest
