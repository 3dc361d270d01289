// A small HTTP/1.1 server on 127.0.0.1 (a port the OS chooses) that answers
// each path as the test sets it, including the ways a server goes wrong:
// a transfer cut off before its stated length, an answer that never comes,
// a body that stops half-way, a body that trickles out only as far as the
// test lets it, or a byte at a time on a clock of its own. One connection
// at a time, "Connection: close".
//
// Beside it, a server that never answers: it takes every connection and
// every request, and sends nothing.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/core.h"
#include "tests/support/LoopbackServer.h"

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
    int dripEveryMs = 0;              // with drip: a byte each time, Release or not
  };

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Unknown paths get 404 with a short body.
  void Set(const std::string& path, const Reply& reply);
  // A 200 reply whose body drips: as far as Release allows, or with
  // `everyMs` a byte each time.
  static Reply Dripping(const std::string& body, int everyMs = 0) {
    Reply reply;
    reply.body = body;
    reply.drip = true;
    reply.dripEveryMs = everyMs;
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
  void Drip(int client, const Reply& reply);

  int listen_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::map<std::string, Reply> replies_;
  std::string lastRequest_;
  std::atomic<int> requests_{0};
  size_t released_ = 0;
  platform::Thread thread_;
};

// A server on 127.0.0.1 (a port the OS chooses) that takes every
// connection and reads every request, and never answers: a stalled web
// server, however many connections its clients open. Connections stay
// until the client closes them or the server goes.
class SilentHttpServer {
 public:
  SilentHttpServer();
  ~SilentHttpServer();
  SilentHttpServer(const SilentHttpServer&) = delete;
  SilentHttpServer& operator=(const SilentHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  // Connections taken so far, and the most open at once.
  int connections() const { return connections_.load(); }
  int mostOpen() const { return mostOpen_.load(); }

 private:
  void Run();

  int listen_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<int> mostOpen_{0};
  platform::Thread thread_;
};

}  // namespace orvtest
