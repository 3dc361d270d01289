// Fixtures of the downloader's tests: a signing key made from a fixed seed,
// a program folder with its mirror list and key setting, signed files on
// the local HTTP server (whose dripping replies move only as the test
// lets them) and the bytes they hold.
#pragma once

#include <string>
#include <vector>

#include "lobby/download/DownloadWorker.h"
#include "platform/core/core.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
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
  // The 64 signature bytes of the file `data` published as `name` (GBK, no
  // folder): the signature of `name`, a zero byte and `data`.
  std::string Sign(const std::string& name, const std::string& data) const;
  // The 64 signature bytes of `message` exactly as it stands.
  std::string SignMessage(const std::string& message) const;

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
  // [Update] PublicKey and MaxDownloadKB of "data\LobbyCfg.ini"; "" leaves
  // the setting out.
  void SetPublicKey(const std::string& key);
  void SetMaxDownloadKB(const std::string& kb);
  // "data\downloadserverlist.txt": a header row, then one row per prefix.
  void SetMirrors(const std::vector<std::string>& prefixes);
  // A request for download\<name> from `url`.
  SDownloadRequest Request(const std::string& name, const std::string& url) const;

 private:
  void WriteConfig();

  TempDir dir_;
  CString folder_;
  std::string publicKey_;
  std::string maxDownloadKB_;
};

// Bytes that differ from block to block, so that a misplaced block shows.
std::string Pattern(size_t size, char seed);

// `body` at `path` of `server`, and its signature by `signer` at
// `path` + ".sig", signed under the path's last part (escapes decoded).
void ServeSigned(LocalHttpServer& server, const TestSigner& signer, const std::string& path, const std::string& body);

}  // namespace orvtest
