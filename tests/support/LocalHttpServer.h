// A small HTTP/1.1 server on 127.0.0.1 (a port the OS chooses) that answers
// each path as the test sets it, including the ways a server goes wrong:
// a transfer cut off before its stated length, an answer that never comes,
// a body that stops half-way. One connection at a time, "Connection: close".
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
  };

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Unknown paths get 404 with a short body.
  void Set(const std::string& path, const Reply& reply);
  uint16_t port() const { return port_; }
  std::string Url(const std::string& path) const;
  int requests() const { return requests_.load(); }
  // The head of the last request as received.
  std::string LastRequest() const;

 private:
  void Run();
  void Serve(int client);
  // Waits until the peer closes or the server stops.
  void HoldOpen(int client);

  int listen_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::map<std::string, Reply> replies_;
  std::string lastRequest_;
  std::atomic<int> requests_{0};
  platform::Thread thread_;
};

}  // namespace orvtest
