// Ed25519 signatures of downloaded programs, checked with OpenSSL's
// libcrypto (EVP_DigestVerify over the whole message: Ed25519 signs the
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

// Deleters so the unique_ptr holders free the OpenSSL key and context on every return path of
// ParsePublicKey and VerifyDownloadSignature.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The base64 text of a key setting: PEM armour lines and white space go.
std::string KeyBase64(const char* text) {
  // A null setting becomes empty text, which DecodeBase64 then refuses, so ParsePublicKey answers
  // NULL.
  std::string value = text != nullptr ? text : "";
  // Only the first occurrence of each armour line is cut out; the white space left around it goes
  // in the loop below.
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
  // EVP_DecodeBlock takes whole groups of 4 characters and writes 3 bytes for each, so any other
  // length is refused before it is called.
  if (text.empty() || text.size() % 4 != 0) return false;
  bytes->assign(text.size() / 4 * 3, 0);
  const int n = EVP_DecodeBlock(bytes->data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock counts '=' padding as zero bytes in its result, so they are taken off again:
  // "QUI=" decodes to 3 bytes, one '=' leaves 2.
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
  // Exactly 32 bytes are taken as a raw Ed25519 key; any other length must be a DER
  // SubjectPublicKeyInfo, the body of a PEM "PUBLIC KEY".
  if (der.size() == kPublicKeySize) {
    return PkeyPtr(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, der.data(), der.size()));
  }
  const unsigned char* p = der.data();
  PkeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
  // d2i_PUBKEY moves p past what it parsed, so bytes left after the structure, or a key of another
  // type, make the value refused.
  if (!key || p != der.data() + der.size() || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
  return key;
}

// What a signature covers: `name`, a zero byte, then the whole file, in
// one piece of memory as the one-shot Ed25519 check wants it. The file is
// mapped, not read, right behind the name, so a big download costs no
// memory of its own.
class SignedMessage {
 public:
  // Any failed step returns with data_ still null, so ok() is false; the destructor releases
  // whatever was opened or mapped before that step.
  SignedMessage(const std::string& name, const std::string& osPath) {
    fd_ = open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const size_t fileSize = static_cast<size_t>(st.st_size);
    const size_t prefix = name.size() + 1;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The name's room is rounded up to whole pages so the file can be mapped at a page-aligned
    // address. With a page of 4096 and "a.exe" (prefix 6), head_ is 4096, the name fills bytes
    // 4090 to 4095 and the file starts at 4096.
    head_ = (prefix + page - 1) / page * page;
    mapSize_ = head_ + fileSize;
    // The anonymous mapping reserves the whole range, and the name is written into it; the file
    // mapping below replaces its tail in place.
    void* area = mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return;
    area_ = static_cast<unsigned char*>(area);
    memcpy(area_ + head_ - prefix, name.c_str(), prefix);  // the name and its zero byte
    // An empty file is not mapped, since a mapping of length 0 fails; the message is then just the
    // name and its zero byte.
    if (fileSize > 0 &&
        mmap(area_ + head_, fileSize, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd_, 0) == MAP_FAILED) {
      return;
    }
    data_ = area_ + head_ - prefix;
    size_ = prefix + fileSize;
  }
  ~SignedMessage() {
    // One munmap over the whole range also removes the file mapping placed inside it.
    if (area_ != nullptr) munmap(area_, mapSize_);
    if (fd_ >= 0) close(fd_);
  }
  SignedMessage(const SignedMessage&) = delete;
  SignedMessage& operator=(const SignedMessage&) = delete;

  bool ok() const { return data_ != nullptr; }
  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  int fd_ = -1;
  unsigned char* area_ = nullptr;
  size_t head_ = 0;
  size_t mapSize_ = 0;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

// The last part of a system path ('\\' or '/' between parts; a GBK
// trail byte is no separator).
std::string BaseName(const char* path) {
  const char* start = path;
  // Stepping by GbkCharLen skips over double-byte characters whole, so a trail byte that equals
  // '\\' or '/' never starts a new part.
  for (const char* p = path; *p != '\0'; p += platform::GbkCharLen(p)) {
    if (*p == '\\' || *p == '/') start = p + 1;
  }
  return start;
}

// The signature file's bytes: exactly kDownloadSignatureSize of them.
bool ReadSignature(const std::string& osPath, unsigned char* signature) {
  const int fd = open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  // One byte more than a signature, so a longer file reads 65 bytes and is refused; a read capped
  // at 64 could not tell it from a valid one.
  unsigned char buffer[kDownloadSignatureSize + 1];
  size_t got = 0;
  while (got < sizeof buffer) {
    const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
    // An interrupted read is retried; any other error or the file's end stops the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got != kDownloadSignatureSize) return false;
  memcpy(signature, buffer, kDownloadSignatureSize);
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
      // SIGNATURE_VALID and any unlisted value fall here; CheckDownloadedFile only asks for this
      // text after a failure.
      return "签名有效";
  }
}

}  // namespace

CString GetDownloadPublicKey(const CString& programFolder) {
  char value[1024] = {};
  const CString path = programFolder + kDownloadSignatureConfigFile;
  GetPrivateProfileString("Update", "PublicKey", "", value, sizeof value, path);
  // An empty or missing setting gives the built-in key; a value of 1023 characters or more is cut
  // short by the buffer.
  return value[0] != '\0' ? CString(value) : CString(kBuiltInDownloadPublicKey);
}

CString GetSignaturePath(const char* filePath) { return CString(filePath != nullptr ? filePath : "") + ".sig"; }

int VerifyDownloadSignature(const char* filePath, const char* publicKey) {
  // The checks run in this order: file, signature, then key. A missing signature file is therefore
  // reported even when the key setting is also broken.
  if (filePath == nullptr || filePath[0] == '\0') return SIGNATURE_NO_FILE;
  const SignedMessage message(BaseName(filePath), platform::MapPath(filePath));
  if (!message.ok()) return SIGNATURE_NO_FILE;
  unsigned char signature[kDownloadSignatureSize];
  if (!ReadSignature(platform::MapPath(GetSignaturePath(filePath).str()), signature)) return SIGNATURE_MISSING;
  const PkeyPtr key = ParsePublicKey(publicKey);
  if (!key) return SIGNATURE_BAD_KEY;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Ed25519 takes no separate digest, so the digest type is null and the whole message goes to the
  // one-shot check below.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return SIGNATURE_BAD_KEY;
  const int verified = EVP_DigestVerify(ctx.get(), signature, kDownloadSignatureSize, message.data(), message.size());
  return verified == 1 ? SIGNATURE_VALID : SIGNATURE_INVALID;
}

void DeleteDownloadedFile(const char* filePath) {
  if (filePath == nullptr || filePath[0] == '\0') return;
  // Unlink results are not checked, so a file that is already gone is no failure.
  unlink(platform::MapPath(filePath).c_str());
  unlink(platform::MapPath(GetSignaturePath(filePath).str()).c_str());
}

int CheckDownloadedFile(const char* filePath, const CString& programFolder) {
  const int result = VerifyDownloadSignature(filePath, GetDownloadPublicKey(programFolder));
  if (result != SIGNATURE_VALID) {
    OutputError(kLogError, kDownloadSignatureSource, __LINE__, "下载的文件未通过签名校验(%s)，已删除：%s", CheckName(result),
                filePath != nullptr ? filePath : "");
    // This removes the signature file as well as the download, whatever the reason for the
    // failure.
    DeleteDownloadedFile(filePath);
  }
  return result;
}
