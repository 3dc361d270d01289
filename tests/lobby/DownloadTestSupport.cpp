#include "tests/lobby/DownloadTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace orvtest {

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

PkeyPtr KeyOf(const std::string& seed) {
  return PkeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
}

std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Signing

TestSigner::TestSigner(unsigned char seed) : seed_(32, static_cast<char>(seed)) {}

std::string TestSigner::PublicKeyBase64() const {
  const PkeyPtr key = KeyOf(seed_);
  unsigned char raw[32];
  size_t size = sizeof raw;
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &size) != 1) return std::string();
  return Base64(std::string(reinterpret_cast<char*>(raw), size));
}

std::string TestSigner::PublicKeyPem() const {
  const PkeyPtr key = KeyOf(seed_);
  BIO* bio = BIO_new(BIO_s_mem());
  std::string pem;
  if (key && bio != nullptr && PEM_write_bio_PUBKEY(bio, key.get()) == 1) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<size_t>(n));
  }
  BIO_free(bio);
  return pem;
}

std::string TestSigner::Sign(const std::string& data) const {
  const PkeyPtr key = KeyOf(seed_);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::string signature(64, '\0');
  size_t size = signature.size();
  const bool ok = key && ctx != nullptr && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
                  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(&signature[0]), &size,
                                 reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok ? signature : std::string();
}

// The program folder

ProgramFolder::ProgramFolder() {
  std::filesystem::create_directories(dir_ / "data");
  std::filesystem::create_directories(dir_ / "download");
  folder_ = platform::ToSystemPath(dir_.path()) + "\\";
  SetMirrors({});
}

void ProgramFolder::SetPublicKey(const std::string& key) {
  WriteFile(dir_ / "data/LobbyCfg.ini", key.empty() ? "[Update]\r\n" : "[Update]\r\nPublicKey=" + key + "\r\n");
}

void ProgramFolder::SetMirrors(const std::vector<std::string>& prefixes) {
  std::string table = "序号\t地址\t说明\r\n";
  int row = 1;
  for (const std::string& prefix : prefixes) table += std::to_string(row++) + "\t" + prefix + "\t镜像\r\n";
  WriteFile(dir_ / "data/downloadserverlist.txt", table);
}

SDownloadRequest ProgramFolder::Request(const std::string& name, const std::string& url) const {
  SDownloadRequest request;
  request.strFileName = name;
  request.strUrl = url;
  request.strLocalPath = folder_ + "download\\" + name.c_str();
  request.strProgramFolder = folder_;
  return request;
}

int StartPythonServer(ChildProcess* server, std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/python3");
  std::string line;
  if (!server->Start(args, true) || !server->ReadLine(&line, 30000)) return 0;
  return atoi(line.c_str());
}

int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// The trickling server

DripHttpServer::DripHttpServer() {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listen_, 16) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  thread_.Start([this] { Run(); });
}

DripHttpServer::~DripHttpServer() {
  thread_.RequestStop();
  thread_.Join();
  close(listen_);
}

void DripHttpServer::SetFile(const std::string& path, const std::string& body) {
  std::lock_guard<std::mutex> lock(lock_);
  files_[path] = body;
}

void DripHttpServer::SetDrip(const std::string& path, const std::string& body) {
  std::lock_guard<std::mutex> lock(lock_);
  dripPath_ = path;
  dripBody_ = body;
  allowed_ = 0;
}

void DripHttpServer::Release(size_t bytes) {
  std::lock_guard<std::mutex> lock(lock_);
  allowed_ += bytes;
}

std::string DripHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void DripHttpServer::Run() {
  while (!thread_.StopRequested()) {
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Serve(client);
    close(client);
  }
}

void DripHttpServer::Serve(int client) {
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (thread_.StopRequested()) return;
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    const ssize_t n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, static_cast<size_t>(n));
  }
  const size_t sp1 = head.find(' ');
  const size_t sp2 = head.find(' ', sp1 + 1);
  const std::string path = sp1 == std::string::npos ? std::string() : head.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (path == dripPath_) {
      answer = "HTTP/1.1 200 Drip\r\nConnection: close\r\nContent-Length: " + std::to_string(dripBody_.size()) +
               "\r\n\r\n";
    } else {
      const auto it = files_.find(path);
      const bool found = it != files_.end();
      const std::string body = found ? it->second : "not found";
      answer = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
               "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
  }
  if (!SendAll(client, answer.data(), answer.size())) return;
  if (path == dripPath_) Drip(client);
}

void DripHttpServer::Drip(int client) {
  size_t sent = 0;
  for (;;) {
    std::string piece;
    {
      std::lock_guard<std::mutex> lock(lock_);
      const size_t until = std::min(allowed_, dripBody_.size());
      if (until > sent) piece = dripBody_.substr(sent, until - sent);
      if (sent == dripBody_.size()) return;
    }
    if (!piece.empty()) {
      if (!SendAll(client, piece.data(), piece.size())) return;
      sent += piece.size();
      continue;
    }
    if (thread_.StopRequested()) return;
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char buf[256];
      if (recv(client, buf, sizeof buf, 0) <= 0) return;  // the client went away
    }
  }
}

}  // namespace orvtest
