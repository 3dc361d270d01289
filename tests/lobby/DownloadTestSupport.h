// Fixtures of the downloader's tests: a signing key made from a fixed seed,
// a program folder with its mirror list and key setting, a local FTP
// server, and an HTTP server whose download only moves when the test lets
// it (a server that trickles bytes on demand).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lobby/DownloadWorker.h"
#include "platform/core/core.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

// An Ed25519 key pair from a fixed 32-byte seed (the seed's bytes are all
// `seed`).
class TestSigner {
 public:
  explicit TestSigner(unsigned char seed = 7);
  // The public key as the setting takes it: base64 of its 32 bytes.
  std::string PublicKeyBase64() const;
  // The same key as a PEM "PUBLIC KEY" text (with armour and line breaks).
  std::string PublicKeyPem() const;
  // The 64 signature bytes of `data`.
  std::string Sign(const std::string& data) const;

 private:
  std::string seed_;
};

// A program folder in a temporary folder: "data\" with the key setting
// and a mirror list, "download\".
class ProgramFolder {
 public:
  ProgramFolder();
  // System form, ending with '\'.
  const CString& folder() const { return folder_; }
  // Operating-system path of `relative` ('/'-separated) in the folder.
  std::string Os(const std::string& relative) const { return dir_ / relative; }
  // [Update] PublicKey of "data\LobbyCfg.ini"; "" leaves the key out.
  void SetPublicKey(const std::string& key);
  // "data\downloadserverlist.txt": a header row, then one row per prefix.
  void SetMirrors(const std::vector<std::string>& prefixes);
  // A request for download\<name> from `url`.
  SDownloadRequest Request(const std::string& name, const std::string& url) const;

 private:
  TempDir dir_;
  CString folder_;
};

// Starts a Python server of tests/support; its port, 0 on failure.
int StartPythonServer(ChildProcess* server, std::vector<std::string> args);
// A port of 127.0.0.1 on which nothing listens.
int ClosedPort();

// An HTTP server on 127.0.0.1 with whole answers and one trickling
// download: its head (with the length) goes out at once, its body only as
// far as Release allows. One connection at a time; a connection the client
// closes is dropped.
class DripHttpServer {
 public:
  DripHttpServer();
  ~DripHttpServer();
  DripHttpServer(const DripHttpServer&) = delete;
  DripHttpServer& operator=(const DripHttpServer&) = delete;

  // A path answered with 200 and `body`; unknown paths get 404.
  void SetFile(const std::string& path, const std::string& body);
  // The trickling path.
  void SetDrip(const std::string& path, const std::string& body);
  // Lets `bytes` more of the trickling body go out.
  void Release(size_t bytes);
  std::string Url(const std::string& path) const;

 private:
  void Run();
  void Serve(int client);
  void Drip(int client);

  int listen_ = -1;
  int port_ = 0;
  std::mutex lock_;
  std::map<std::string, std::string> files_;
  std::string dripPath_;
  std::string dripBody_;
  size_t allowed_ = 0;
  platform::Thread thread_;
};

}  // namespace orvtest
