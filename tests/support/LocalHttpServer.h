// A small HTTP/1.1 server on 127.0.0.1 (a port the OS chooses) that answers
// each path as the test sets it, including the ways a server goes wrong:
// a transfer cut off before its stated length, an answer that never comes,
// a body that stops half-way, a body that trickles out only as far as the
// test lets it. One connection at a time, "Connection: close".
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/core.h"

namespace orvtest {

class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool sendLength = true;           // a Content-Length header
    size_t cutAfter = SIZE_MAX;       // close after this many body bytes
    size_t stallAfter = SIZE_MAX;     // send this many body bytes, then nothing
    bool stallBeforeHeaders = false;  // read the request, never answer
    std::string headers = {};         // further header lines, each ending "\r\n"
    bool drip = false;                // the body only as far as Release allows
  };

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Unknown paths get 404 with a short body.
  void Set(const std::string& path, const Reply& reply);
  // A 200 reply whose body drips.
  static Reply Dripping(const std::string& body) {
    Reply reply;
    reply.body = body;
    reply.drip = true;
    return reply;
  }
  uint16_t port() const { return port_; }
  std::string Url(const std::string& path) const;
  int requests() const { return requests_.load(); }
  // Lets `bytes` more of every dripping body go out.
  void Release(size_t bytes);
  // The head of the last request as received.
  std::string LastRequest() const;

 private:
  void Run();
  void Serve(int client);
  // Waits until the peer closes or the server stops.
  void HoldOpen(int client);
  void Drip(int client, const std::string& body);

  int listen_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::map<std::string, Reply> replies_;
  std::string lastRequest_;
  std::atomic<int> requests_{0};
  size_t released_ = 0;
  platform::Thread thread_;
};

// A port of 127.0.0.1 on which nothing listens.
int ClosedPort();

}  // namespace orvtest
