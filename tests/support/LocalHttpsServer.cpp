#include "tests/support/LocalHttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "tests/support/LoopbackServer.h"

namespace orvtest {

namespace {

[[noreturn]] void Fail(const char* what) {
  char detail[256];
  // Appends the text of the oldest error in OpenSSL's queue for this thread to the message of the
  // exception.
  ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
  throw std::runtime_error(std::string(what) + ": " + detail);
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // With issuer and subject set in the context, "hash" can hash the subject's public key and
  // "keyid" can copy the issuer's subject key identifier. The authority adds that identifier to
  // itself before any Issue call. X509_add_ext stores a copy, so the extension is freed here.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr || X509_add_ext(cert, ext, -1) != 1) Fail("certificate extension");
  X509_EXTENSION_free(ext);
}

// A certificate for `key` named `commonName`; self-signed without an issuer.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer) {
  X509* cert = X509_new();
  if (cert == nullptr) Fail("certificate");
  // Version value 2 means X.509 v3, which extensions need. The certificate is valid from one day
  // before now to seven days after. It is left unsigned: callers add extensions first and then
  // call Sign, because any change after signing would break the signature.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -24L * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : cert;
  // For a self-signed certificate, the issuer name is the certificate's own subject.
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  return cert;
}

void Sign(X509* cert, EVP_PKEY* key) {
  if (X509_sign(cert, key, EVP_sha256()) == 0) Fail("signing");
}

EVP_PKEY* NewKey() {
  // Each call makes a new P-256 key that the caller owns.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) Fail("key");
  return key;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority() {
  key_ = NewKey();
  cert_ = MakeCertificate(key_, "Orv test authority", 1, nullptr);
  AddExtension(cert_, cert_, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert_, cert_, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(cert_, cert_, NID_subject_key_identifier, "hash");
  Sign(cert_, key_);
  caFile_ = dir_ / "ca.pem";
  FILE* f = fopen(caFile_.c_str(), "w");
  if (f == nullptr || PEM_write_X509(f, cert_) != 1) Fail("writing the authority");
  fclose(f);
}

TestCertificateAuthority::~TestCertificateAuthority() {
  X509_free(cert_);
  EVP_PKEY_free(key_);
}

void TestCertificateAuthority::Issue(const std::string& ipAddress, EVP_PKEY** key, X509** cert,
                                     const std::string& altNames) const {
  // Shared by all authorities and starts at 2, because the authority itself uses serial 1. Being
  // atomic, concurrent Issue calls in the process get different serials.
  static std::atomic<long> serial{2};
  *key = NewKey();
  *cert = MakeCertificate(*key, ipAddress.c_str(), serial++, cert_);
  AddExtension(*cert, cert_, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(*cert, cert_, NID_key_usage, "critical,digitalSignature");
  AddExtension(*cert, cert_, NID_ext_key_usage, "serverAuth");
  AddExtension(*cert, cert_, NID_authority_key_identifier, "keyid");
  AddExtension(*cert, cert_, NID_subject_alt_name, (altNames.empty() ? "IP:" + ipAddress : altNames).c_str());
  Sign(*cert, key_);
}

// Owned by connections_. Its thread uses fd and ssl, and sets done after Serve returns so that
// Reap can join the thread without waiting.
struct LocalHttpsServer::Connection {
  int fd = -1;
  SSL* ssl = nullptr;
  std::atomic<bool> done{false};
  std::thread thread;
};

LocalHttpsServer::LocalHttpsServer(const TestCertificateAuthority& ca, int servers, bool closeEach)
    : closeEach_(closeEach) {
  // Each listener has its own port, and port(server) and Url(path, server) index them in this
  // order. All listeners share one certificate and one set of files.
  for (int i = 0; i < servers; ++i) {
    int port = 0;
    listeners_.push_back(ListenOnLoopback(64, &port));
    ports_.push_back(port);
  }
  Start(ca, "");
}

LocalHttpsServer::LocalHttpsServer(const TestCertificateAuthority& ca, const std::vector<int>& listeners,
                                   const std::string& altNames, bool closeEach)
    : closeEach_(closeEach), listeners_(listeners) {
  // Ports of the listeners passed in come from getsockname, or 0 if that call fails. The
  // destructor closes these sockets too.
  for (const int fd : listeners_) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ports_.push_back(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? ntohs(address.sin_port)
                                                                                         : 0);
  }
  Start(ca, altNames);
}

void LocalHttpsServer::Start(const TestCertificateAuthority& ca, const std::string& altNames) {
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (ctx_ == nullptr) Fail("server context");
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  ca.Issue("127.0.0.1", &key, &cert, altNames);
  // The context keeps its own references to the certificate and the key, so the local ones are
  // freed either way.
  const bool ok = SSL_CTX_use_certificate(ctx_, cert) == 1 && SSL_CTX_use_PrivateKey(ctx_, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) Fail("server certificate");
  // The acceptor starts last, once ctx_ holds the certificate.
  acceptor_ = std::thread([this] { Accept(); });
}

LocalHttpsServer::~LocalHttpsServer() {
  // stop_ ends the acceptor loop and every Wait within about 50 ms. The acceptor is joined first,
  // so connections_ no longer changes. Reap(true) then joins every connection thread, and ctx_ is
  // freed only after the last SSL object is gone.
  stop_ = true;
  acceptor_.join();
  Reap(true);
  for (int fd : listeners_) close(fd);
  SSL_CTX_free(ctx_);
}

void LocalHttpsServer::Set(const std::string& path, const std::string& body, const std::string& contentType) {
  std::lock_guard<std::mutex> lock(lock_);
  // Every Serve thread reads files_ under the same lock, so answers can change while connections
  // are open.
  files_[path] = {body, contentType};
}

std::string LocalHttpsServer::Url(const std::string& path, int server) const {
  return "https://127.0.0.1:" + std::to_string(port(server)) + path;
}

void LocalHttpsServer::Accept() {
  // A client that goes away mid-answer (one that refused the certificate)
  // must not end the program: TLS writes to the socket plainly, so the
  // signal is blocked here and in the threads this one starts, and the
  // write fails instead.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  std::vector<pollfd> polled;
  for (int fd : listeners_) polled.push_back({fd, POLLIN, 0});
  while (!stop_) {
    // Only threads that have set done are joined, so this never blocks the acceptor. Only the
    // acceptor and, after it has ended, the destructor touch connections_.
    Reap(false);
    if (poll(polled.data(), polled.size(), 50) <= 0) continue;
    for (const pollfd& p : polled) {
      if ((p.revents & POLLIN) == 0) continue;
      // The socket is non-blocking, so SSL calls return WANT_READ or WANT_WRITE instead of
      // blocking, and Wait polls with stop checks.
      const int fd = accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      auto connection = std::make_unique<Connection>();
      connection->fd = fd;
      // This raw pointer stays valid for the thread, because the unique_ptr stays in connections_
      // until Reap has joined that thread.
      Connection* c = connection.get();
      connections_.push_back(std::move(connection));
      c->thread = std::thread([this, c] {
        Serve(c);
        c->done = true;
      });
    }
  }
}

void LocalHttpsServer::Reap(bool all) {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (!all && !(*it)->done) {
      ++it;
      continue;
    }
    (*it)->thread.join();
    it = connections_.erase(it);
  }
}

bool LocalHttpsServer::Wait(Connection* c, int sslError) {
  // WANT_WRITE waits for the socket to accept data; every other case waits for data to read.
  const short events = sslError == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
  while (!stop_) {
    pollfd p{c->fd, events, 0};
    // Any poll result other than a timeout returns true, an error included, and the caller's next
    // SSL call decides what happens. False is returned only once the server is stopping.
    if (poll(&p, 1, 50) != 0) return true;
  }
  return false;
}

bool LocalHttpsServer::ReadHead(Connection* c, std::string* head) {
  head->clear();
  while (head->find("\r\n\r\n") == std::string::npos) {
    // The size is checked before each read, so a head can reach a little over 64 KiB plus one read
    // before it is refused.
    if (head->size() > 65536) return false;
    char buf[4096];
    const int n = SSL_read(c->ssl, buf, sizeof buf);
    if (n > 0) {
      head->append(buf, static_cast<size_t>(n));
      continue;
    }
    const int error = SSL_get_error(c->ssl, n);
    // A closed connection or a failed read ends here, which also ends the keep-alive loop in
    // Serve.
    if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || !Wait(c, error)) return false;
  }
  return true;
}

bool LocalHttpsServer::Write(Connection* c, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const int n = SSL_write(c->ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    const int error = SSL_get_error(c->ssl, n);
    if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || !Wait(c, error)) return false;
  }
  return true;
}

void LocalHttpsServer::Serve(Connection* c) {
  c->ssl = SSL_new(ctx_);
  SSL_set_fd(c->ssl, c->fd);
  // The handshake repeats until it succeeds. A client that refuses the certificate makes it fail,
  // and the connection is then freed and closed without being counted.
  for (;;) {
    const int r = SSL_accept(c->ssl);
    if (r == 1) break;
    const int error = SSL_get_error(c->ssl, r);
    if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || !Wait(c, error)) {
      SSL_free(c->ssl);
      close(c->fd);
      return;
    }
  }
  // handshakes_ counts completed handshakes and resumed_ those that resumed an earlier session, so
  // tests can see whether a client reused its sessions.
  ++handshakes_;
  if (SSL_session_reused(c->ssl) == 1) ++resumed_;
  std::string head;
  // Several requests may come on one connection; ReadHead clears head before each one.
  while (ReadHead(c, &head)) {
    ++requests_;
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos ? std::string() : head.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string status = "200 OK";
    std::pair<std::string, std::string> file;
    {
      std::lock_guard<std::mutex> lock(lock_);
      const auto it = files_.find(path);
      if (it != files_.end()) {
        file = it->second;
      } else {
        status = "404 Not Found";
        file = {"not found", "text/plain"};
      }
    }
    // Content-Length is always sent so that a client can find the end of the body on a connection
    // kept open. With closeEach_, "Connection: close" is added and the loop ends after the first
    // answer.
    const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: " + file.second +
                               "\r\nContent-Length: " + std::to_string(file.first.size()) +
                               (closeEach_ ? "\r\nConnection: close" : "") + "\r\n\r\n" + file.first;
    if (!Write(c, answer) || closeEach_) break;
  }
  // Sends this side's close notice without waiting for the client's, then frees the SSL object and
  // closes the socket.
  SSL_shutdown(c->ssl);
  SSL_free(c->ssl);
  close(c->fd);
}

}  // namespace orvtest
