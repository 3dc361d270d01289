// Ed25519 signatures of downloaded programs, checked with OpenSSL's
// libcrypto (EVP_DigestVerify over the whole file: Ed25519 signs the
// message itself, not a digest of it).
#include "lobby/download/DownloadSignature.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "base/ErrorLogSystem.h"

const char kBuiltInDownloadPublicKey[] = "IM+9pgOwyeiTspCVAb3iD+01KoCHBF6tuoFC5lPzAcI=";
const char kBadSignatureText[] = "下载的文件签名无效，已删除。";

namespace {

const char kDownloadSignatureSource[] = ".\\DownloadDlg";
const char kDownloadSignatureConfigFile[] = "data\\LobbyCfg.ini";
constexpr size_t kPublicKeySize = 32;
constexpr size_t kSignatureSize = 64;

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The base64 text of a key setting: PEM armour lines and white space go.
std::string KeyBase64(const char* text) {
  std::string value = text != nullptr ? text : "";
  for (const char* armour : {"-----BEGIN PUBLIC KEY-----", "-----END PUBLIC KEY-----"}) {
    const size_t at = value.find(armour);
    if (at != std::string::npos) value.erase(at, strlen(armour));
  }
  std::string out;
  for (char c : value) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

bool DecodeBase64(const std::string& text, std::vector<unsigned char>* bytes) {
  if (text.empty() || text.size() % 4 != 0) return false;
  bytes->assign(text.size() / 4 * 3, 0);
  const int n = EVP_DecodeBlock(bytes->data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return false;
  size_t padding = 0;
  if (text[text.size() - 1] == '=') ++padding;
  if (text[text.size() - 2] == '=') ++padding;
  bytes->resize(static_cast<size_t>(n) - padding);
  return true;
}

// The Ed25519 key of a setting's value, or NULL.
PkeyPtr ParsePublicKey(const char* text) {
  std::vector<unsigned char> der;
  if (!DecodeBase64(KeyBase64(text), &der)) return nullptr;
  if (der.size() == kPublicKeySize) {
    return PkeyPtr(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, der.data(), der.size()));
  }
  const unsigned char* p = der.data();
  PkeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
  if (!key || p != der.data() + der.size() || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
  return key;
}

// A whole file, mapped for reading; empty files map to nothing.
class MappedFile {
 public:
  explicit MappedFile(const std::string& osPath) {
    fd_ = open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    size_ = static_cast<size_t>(st.st_size);
    if (size_ > 0) {
      void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
      if (data == MAP_FAILED) return;
      data_ = data;
    }
    ok_ = true;
  }
  ~MappedFile() {
    if (data_ != nullptr) munmap(data_, size_);
    if (fd_ >= 0) close(fd_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  const unsigned char* data() const { return static_cast<const unsigned char*>(data_); }
  size_t size() const { return size_; }

 private:
  int fd_ = -1;
  void* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
};

// The signature file's bytes: exactly kSignatureSize of them.
bool ReadSignature(const std::string& osPath, unsigned char* signature) {
  const int fd = open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  unsigned char buffer[kSignatureSize + 1];
  size_t got = 0;
  while (got < sizeof buffer) {
    const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got != kSignatureSize) return false;
  memcpy(signature, buffer, kSignatureSize);
  return true;
}

const char* CheckName(int result) {
  switch (result) {
    case SIGNATURE_NO_FILE:
      return "文件无法读取";
    case SIGNATURE_MISSING:
      return "没有签名文件";
    case SIGNATURE_BAD_KEY:
      return "公钥设置无效";
    case SIGNATURE_INVALID:
      return "签名不符";
    default:
      return "签名有效";
  }
}

}  // namespace

CString GetDownloadPublicKey(const CString& programFolder) {
  char value[1024] = {};
  const CString path = programFolder + kDownloadSignatureConfigFile;
  GetPrivateProfileString("Update", "PublicKey", "", value, sizeof value, path);
  return value[0] != '\0' ? CString(value) : CString(kBuiltInDownloadPublicKey);
}

CString GetSignaturePath(const char* filePath) { return CString(filePath != nullptr ? filePath : "") + ".sig"; }

int VerifyDownloadSignature(const char* filePath, const char* publicKey) {
  if (filePath == nullptr || filePath[0] == '\0') return SIGNATURE_NO_FILE;
  const MappedFile file(platform::MapPath(filePath));
  if (!file.ok()) return SIGNATURE_NO_FILE;
  unsigned char signature[kSignatureSize];
  if (!ReadSignature(platform::MapPath(GetSignaturePath(filePath).str()), signature)) return SIGNATURE_MISSING;
  const PkeyPtr key = ParsePublicKey(publicKey);
  if (!key) return SIGNATURE_BAD_KEY;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return SIGNATURE_BAD_KEY;
  static const unsigned char kNothing = 0;
  const int verified =
      EVP_DigestVerify(ctx.get(), signature, kSignatureSize, file.size() > 0 ? file.data() : &kNothing, file.size());
  return verified == 1 ? SIGNATURE_VALID : SIGNATURE_INVALID;
}

void DeleteDownloadedFile(const char* filePath) {
  if (filePath == nullptr || filePath[0] == '\0') return;
  unlink(platform::MapPath(filePath).c_str());
  unlink(platform::MapPath(GetSignaturePath(filePath).str()).c_str());
}

int CheckDownloadedFile(const char* filePath, const CString& programFolder) {
  const int result = VerifyDownloadSignature(filePath, GetDownloadPublicKey(programFolder));
  if (result != SIGNATURE_VALID) {
    OutputError(0xE0010000, kDownloadSignatureSource, __LINE__, "下载的文件未通过签名校验(%s)，已删除：%s", CheckName(result),
                filePath != nullptr ? filePath : "");
    DeleteDownloadedFile(filePath);
  }
  return result;
}
