// Loopback https for tests and benchmarks: a certificate authority of the
// test's own, made in memory and written as PEM for the client to trust,
// and https servers on 127.0.0.1 (ports the OS chooses) whose certificate
// it signs for the address 127.0.0.1 only.
//
// A server answers each path as it is set (200 with its length; 404 for
// others). It either closes every connection after one answer
// ("Connection: close"), as servers that do not keep connections do, or
// keeps it for the client's next request. It counts the connections whose
// handshake completed and how many of them resumed an earlier TLS session,
// which shows a client that keeps its sessions. One thread takes the
// connections, one thread serves each.
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;
typedef struct ssl_ctx_st SSL_CTX;

namespace orvtest {

class TestCertificateAuthority {
 public:
  TestCertificateAuthority();
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  // The authority's certificate as PEM, for the client to trust.
  const std::string& caFile() const { return caFile_; }
  // A fresh key and a certificate it signs for `ipAddress`, or for
  // `altNames` as a certificate lists them ("DNS:*.names.test") when
  // given, valid from a day ago for a week; the caller frees both.
  void Issue(const std::string& ipAddress, EVP_PKEY** key, X509** cert, const std::string& altNames = "") const;

 private:
  TempDir dir_;
  std::string caFile_;
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
};

class LocalHttpsServer {
 public:
  // `servers` servers, each on a port of its own, serving the same paths.
  explicit LocalHttpsServer(const TestCertificateAuthority& ca, int servers = 1, bool closeEach = true);
  // A server on each of `listeners`, listening sockets made elsewhere (in
  // a network of the test's own) that it takes over, its certificate for
  // `altNames` (see Issue).
  LocalHttpsServer(const TestCertificateAuthority& ca, const std::vector<int>& listeners, const std::string& altNames,
                   bool closeEach = true);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  void Set(const std::string& path, const std::string& body, const std::string& contentType = "image/png");
  std::string Url(const std::string& path, int server = 0) const;
  int port(int server = 0) const { return ports_.at(static_cast<size_t>(server)); }
  int servers() const { return static_cast<int>(ports_.size()); }
  // Connections whose handshake completed, and those that resumed a session.
  int handshakes() const { return handshakes_.load(); }
  int resumed() const { return resumed_.load(); }
  int requests() const { return requests_.load(); }

 private:
  struct Connection;
  void Accept();
  void Serve(Connection* connection);
  // Reads one request head; false when the client closed or the server stops.
  bool ReadHead(Connection* connection, std::string* head);
  bool Write(Connection* connection, const std::string& bytes);
  // Waits for the socket as the last TLS call asked; false once stopping.
  bool Wait(Connection* connection, int sslError);
  // Joins the threads of connections that ended.
  void Reap(bool all);

  void Start(const TestCertificateAuthority& ca, const std::string& altNames);

  bool closeEach_;
  SSL_CTX* ctx_ = nullptr;
  std::vector<int> listeners_;
  std::vector<int> ports_;
  mutable std::mutex lock_;
  std::map<std::string, std::pair<std::string, std::string>> files_;  // path: body, type
  std::list<std::unique_ptr<Connection>> connections_;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::atomic<int> resumed_{0};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
};

}  // namespace orvtest
