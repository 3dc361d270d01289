#include "tests/lobby/DownloadTestSupport.h"

#include <filesystem>
#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace orvtest {

namespace {

// Lets unique_ptr release keys through EVP_PKEY_free.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The pointer is empty when OpenSSL refuses the seed, and every caller checks for that.
PkeyPtr KeyOf(const std::string& seed) {
  return PkeyPtr(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
}

std::string Base64(const std::string& bytes) {
  // Room for 4 characters per started 3 bytes plus the terminating zero EVP_EncodeBlock writes; 32
  // key bytes give 4*11+1 = 45, and the resize trims to the 44 reported.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

// Signing

TestSigner::TestSigner(unsigned char seed) : seed_(32, static_cast<char>(seed)) {}

std::string TestSigner::PublicKeyBase64() const {
  const PkeyPtr key = KeyOf(seed_);
  unsigned char raw[32];
  size_t size = sizeof raw;
  // Any failure gives an empty string rather than a partial key.
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &size) != 1) return std::string();
  return Base64(std::string(reinterpret_cast<char*>(raw), size));
}

std::string TestSigner::PublicKeyPem() const {
  const PkeyPtr key = KeyOf(seed_);
  BIO* bio = BIO_new(BIO_s_mem());
  std::string pem;
  if (key && bio != nullptr && PEM_write_bio_PUBKEY(bio, key.get()) == 1) {
    char* data = nullptr;
    // The pointer is into the BIO's own buffer, so the text is copied out before BIO_free.
    const long n = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<size_t>(n));
  }
  BIO_free(bio);
  return pem;
}

std::string TestSigner::Sign(const std::string& name, const std::string& data) const {
  // The zero byte keeps the name/data boundary unambiguous.
  return SignMessage(name + std::string(1, '\0') + data);
}

std::string TestSigner::SignMessage(const std::string& data) const {
  const PkeyPtr key = KeyOf(seed_);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::string signature(64, '\0');
  size_t size = signature.size();
  // Ed25519 signs in one shot with no digest; any failed step gives an empty signature.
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
  // Starts with a list holding only its header row.
  SetMirrors({});
}

void ProgramFolder::SetPublicKey(const std::string& key) {
  publicKey_ = key;
  WriteConfig();
}

void ProgramFolder::SetMaxDownloadKB(const std::string& kb) {
  maxDownloadKB_ = kb;
  WriteConfig();
}

// Rewrites the whole file each time, so both settings survive whichever setter ran last.
void ProgramFolder::WriteConfig() {
  std::string ini = "[Update]\r\n";
  if (!publicKey_.empty()) ini += "PublicKey=" + publicKey_ + "\r\n";
  if (!maxDownloadKB_.empty()) ini += "MaxDownloadKB=" + maxDownloadKB_ + "\r\n";
  WriteFile(dir_ / "data/LobbyCfg.ini", ini);
}

void ProgramFolder::SetMirrors(const std::vector<std::string>& prefixes) {
  std::string table = "序号\t地址\t说明\r\n";
  int row = 1;
  // Rows are numbered from 1, tab-separated, after the header.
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

std::string Pattern(size_t size, char seed) {
  std::string out(size, '\0');
  // Since 7*2048 is a multiple of 256, 7*i alone would repeat every 2048 bytes; the i/2048 term
  // shifts each block, e.g. byte 2048 is seed+1 where byte 0 is seed.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + i * 7 + i / 2048);
  return out;
}

void ServeSigned(LocalHttpServer& server, const TestSigner& signer, const std::string& path, const std::string& body) {
  std::string name;
  // Decodes %XX escapes of the last path part; "/f/a%20b.zip" signs as "a b.zip". Without a '/',
  // npos+1 wraps to 0 and the whole path is used.
  for (size_t i = path.rfind('/') + 1; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      name += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      name += path[i];
    }
  }
  LocalHttpServer::Reply reply;
  reply.body = body;
  server.Set(path, reply);
  reply.body = signer.Sign(name, body);
  // Served beside the body with the same reply fields.
  server.Set(path + ".sig", reply);
}

}  // namespace orvtest
