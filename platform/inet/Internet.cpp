// Downloads on libcurl: one transfer per open file, read by pulling (the
// caller's Read drives libcurl), behind the class library's session,
// connection and file objects.
//
// [SECTION] TLS
// [SECTION] Transfers
// [SECTION] Addresses
// [SECTION] Errors
// [SECTION] Session
// [SECTION] Files
// [SECTION] Connections
// [SECTION] Batches
//
// Limits: http, https and passive ftp only; redirects are not followed;
// the trusted certificates are handed to libcurl's TLS as OpenSSL's only
// where libcurl's TLS is the OpenSSL this library is built with (known at
// start): with any other, each connection reads them anew.
// Depends on: libcurl, OpenSSL; inet.h and platform/core.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/inet/inet.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A libcurl of several TLS libraries is asked for OpenSSL's before it
    // starts; one of a single library keeps its own.
    curl_global_sslset(CURLSSLBACKEND_OPENSSL, nullptr, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

// [SECTION] TLS

// Left to itself, libcurl reads the system's whole certificate bundle for
// every new TLS connection (some 145 certificates, 20-40 ms of processor
// time a connection, which a page of pictures on servers that close their
// connections pays over and over) and forgets a server's session with the
// transfer. So the trusted certificates are read into one store, once, and
// lent to each connection, and one share keeps sessions and looked-up
// names for every transfer of the process.
class TrustStore {
 public:
  // Never destroyed: a transfer on another thread may still be connecting
  // as the process ends.
  static TrustStore& Get() {
    static TrustStore* store = new TrustStore;
    return *store;
  }

  // Gives `ctx` the store, built on first use; false when no certificate
  // could be read (the connection then fails rather than trust nothing).
  bool Lend(SSL_CTX* ctx) {
    std::lock_guard<std::mutex> lock(lock_);
    if (store_ == nullptr) store_ = Build(file_);
    if (store_ == nullptr || X509_STORE_up_ref(store_) != 1) return false;
    SSL_CTX_set_cert_store(ctx, store_);
    return true;
  }

  std::string File() {
    std::lock_guard<std::mutex> lock(lock_);
    return file_;
  }

  bool Use(const std::string& file) {
    X509_STORE* store = nullptr;
    if (!file.empty()) {
      store = Build(file);
      if (store == nullptr) return false;
    }
    std::lock_guard<std::mutex> lock(lock_);
    X509_STORE_free(store_);  // connections made with it keep their reference
    store_ = store;           // the system's is built again when next wanted
    file_ = file;
    return true;
  }

 private:
  // The certificates of `file`, or where libcurl itself would look.
  static X509_STORE* Build(const std::string& file) {
    std::string caFile = file;
    std::string caPath;
    if (file.empty()) {
      CURL* easy = curl_easy_init();
      char* where = nullptr;
      if (easy != nullptr && curl_easy_getinfo(easy, CURLINFO_CAINFO, &where) == CURLE_OK && where != nullptr) {
        caFile = where;
      }
      where = nullptr;
      if (easy != nullptr && curl_easy_getinfo(easy, CURLINFO_CAPATH, &where) == CURLE_OK && where != nullptr) {
        caPath = where;
      }
      curl_easy_cleanup(easy);
    }
    X509_STORE* store = X509_STORE_new();
    if (store == nullptr) return nullptr;
    bool loaded = !caFile.empty() && X509_STORE_load_file(store, caFile.c_str()) == 1;
    // The folder is looked in only for an issuer the file lacks.
    if (!caPath.empty() && X509_STORE_load_path(store, caPath.c_str()) == 1) loaded = true;
    if (!loaded) {
      X509_STORE_free(store);
      return nullptr;
    }
    // As libcurl sets its own store: a certificate of the store may end a
    // chain, whether or not it signed itself.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
    return store;
  }

  std::mutex lock_;
  std::string file_;  // empty: the system's
  X509_STORE* store_ = nullptr;
};

CURLcode OnSslContext(CURL*, void* ctx, void*) {
  return TrustStore::Get().Lend(static_cast<SSL_CTX*>(ctx)) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// Sessions and looked-up names, kept for the process and shared by every
// transfer on every thread. Never cleaned up, for the same reason as the
// store.
CURLSH* TransferShare() {
  static std::mutex locks[CURL_LOCK_DATA_LAST];
  static CURLSH* share = [] {
    CURLSH* made = curl_share_init();
    if (made == nullptr) return made;
    curl_share_setopt(made, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void*) {
      locks[data].lock();
    });
    curl_share_setopt(made, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void*) { locks[data].unlock(); });
    curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    return made;
  }();
  return share;
}

void SetTlsOptions(CURL* easy) {
  CURLSH* share = TransferShare();
  if (share != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share);
  if (InternetLendsCertificateStore()) {
    if (curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext) == CURLE_OK) {
      // Nothing for libcurl to read: the store comes with the context.
      curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    return;
  }
  // Another TLS reads the certificates itself: the tests' own, when set.
  const std::string file = TrustStore::Get().File();
  if (!file.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, file.c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }
}

}  // namespace

bool TlsIsOpenSsl(const std::string& curlTls, const std::string& openSslVersion) {
  // Names apart by spaces; the one in use is the one not in brackets.
  const std::string ours = "OpenSSL/" + openSslVersion;
  for (size_t from = 0; from <= curlTls.size();) {
    const size_t space = std::min(curlTls.find(' ', from), curlTls.size());
    if (curlTls.compare(from, space - from, ours) == 0 && space - from == ours.size()) return true;
    from = space + 1;
  }
  return false;
}

std::string InternetTlsName() {
  // Of several, those not in use are in brackets.
  GlobalInit();
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info != nullptr && info->ssl_version != nullptr ? info->ssl_version : "";
}

bool InternetLendsCertificateStore() {
  // The same library as this one's, of the same version: another copy
  // (another version, a fork such as quictls) has contexts of its own.
  static const bool lends = TlsIsOpenSsl(InternetTlsName(), OpenSSL_version(OPENSSL_VERSION_STRING));
  return lends;
}

bool TrustInternetCertificates(const std::string& path) {
  GlobalInit();
  return TrustStore::Get().Use(path);
}

// [SECTION] Transfers

namespace {

// Why a transfer failed with `code`, in libcurl's words, where `buffer`
// holds libcurl's own message about it (CURLOPT_ERRORBUFFER). libcurl
// gives up a name whose lookup thread could not start (a limit on the
// process's threads or memory) as a name that does not resolve; only its
// message tells the two apart.
std::string TransferError(CURLcode code, const char* buffer) {
  if (code == CURLE_COULDNT_RESOLVE_HOST && strstr(buffer, "thread failed to start") != nullptr) {
    return kLookupThreadNotStarted;
  }
  return curl_easy_strerror(code);
}

DWORD ErrorFromCurl(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_QUOTE_ERROR:
      return ERROR_INTERNET_EXTENDED_ERROR;
    case CURLE_WEIRD_SERVER_REPLY:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    default:
      return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// A host name, an IPv4 address or an IPv6 address (without brackets):
// nothing that could carry a path, a port or a user into the address.
bool IsValidHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.find(':') != std::string::npos) {
    return host.find_first_not_of("0123456789abcdefABCDEF:.") == std::string::npos;
  }
  return std::all_of(host.begin(), host.end(), IsHostChar);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// How an object goes into an address.
enum class Escaping {
  // A connection's: characters with a meaning there, blanks and bytes
  // beyond ASCII escaped; an existing escape passes.
  kConnection,
  kFtp,  // the same, and '?'
  // As browsers send a web page's: in the path what they escape there
  // ('"', '<', '>', '`', '{', '}', '^'), in the query what they escape
  // there ('"', '<', '>', '\''), blanks and bytes beyond ASCII; the rest as
  // it stands, a '%' that starts no escape and a backslash included.
  kWebPage,
};

// The object as it goes into an address, escaped as `how` says. Control
// characters are refused (they could end a command to the server).
std::string EscapeObject(const std::string& object, Escaping how) {
  std::string out = (object.empty() || object[0] != '/') ? "/" : "";
  const size_t query = object.find('?');
  for (size_t i = 0; i < object.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(object[i]);
    if (c < 0x20 || c == 0x7F) throw CInternetException(ERROR_INTERNET_INVALID_URL, "control character in path");
    bool escape = c == ' ' || c >= 0x80 || c == '#';
    if (how == Escaping::kWebPage) {
      escape = escape || strchr(i >= query ? "\"<>'" : "\"<>`{}^", c) != nullptr;
    } else {
      escape = escape || strchr("\"<>\\^`{|}", c) != nullptr || (how == Escaping::kFtp && c == '?') ||
               (c == '%' && !(i + 2 < object.size() && IsHex(object[i + 1]) && IsHex(object[i + 2])));
    }
    if (escape) {
      static const char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string BuildUrl(const char* scheme, const std::string& host, INTERNET_PORT port, const std::string& object,
                     Escaping how) {
  if (!IsValidHost(host)) throw CInternetException(ERROR_INTERNET_INVALID_URL, "bad server name");
  const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return std::string(scheme) + "://" + name + ":" + std::to_string(port) + EscapeObject(object, how);
}

// The options every transfer starts with: its address and the protocols
// it may speak, no redirects, no signals, the process's TLS store and
// share, the settings' connect time-out
// and agent, its owner's callbacks for the body, the head and the
// connection made, each called with `owner`, and its owner's buffer of
// CURL_ERROR_SIZE bytes for libcurl's message about a failure.
void SetTransferOptions(CURL* easy, const std::string& url, const char* protocols, const InternetSettings& settings,
                        void* owner, curl_write_callback onData, curl_write_callback onHeader,
                        curl_prereq_callback onConnected, char* errorBuffer) {
  errorBuffer[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A transfer ended while its server's name is still being looked up
  // leaves the lookup to finish on its own instead of waiting for it.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  SetTlsOptions(easy);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
  if (!settings.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, owner);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, owner);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, owner);
}

}  // namespace

// One transfer, read by pulling: the caller's Read drives libcurl until the
// bytes it asked for are there, so nothing runs between the caller's calls.
class InternetTransfer {
 public:
  InternetTransfer(const std::string& url, const InternetSettings& settings, bool http)
      : settings_(settings), http_(http) {
    GlobalInit();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (easy_ == nullptr || multi_ == nullptr) throw CInternetException(ERROR_NOT_ENOUGH_MEMORY, "out of memory");
    SetTransferOptions(easy_, url, "http,https,ftp", settings, this, &InternetTransfer::OnData,
                       &InternetTransfer::OnHeader, &InternetTransfer::OnConnected, errorBuffer_);
  }

  ~InternetTransfer() {
    if (added_) curl_multi_remove_handle(multi_, easy_);
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
  }

  CURL* easy() { return easy_; }
  bool started() const { return added_; }
  long status() const { return status_; }
  const std::map<std::string, std::string>& headers() const { return headers_; }
  void ExpectLength(long long length) { expected_ = length; }

  void Start() {
    if (added_) return;
    curl_multi_add_handle(multi_, easy_);
    added_ = true;
  }

  // Drives the transfer until its answer's head is complete (HTTP) or it
  // has ended; throws when no answer came.
  void WaitForHead() {
    Start();
    const Clock::time_point since = Clock::now();
    while (!headDone_ && !done_) Step(since);
    if (!headDone_ && result_ != CURLE_OK) Fail();
    if (http_ && !headDone_) throw CInternetException(ERROR_HTTP_INVALID_SERVER_RESPONSE, "no answer");
  }

  // Drives the transfer to its end; what it brings is dropped (only its
  // outcome is wanted).
  CURLcode Finish() {
    Start();
    const Clock::time_point since = Clock::now();
    while (!done_) {
      data_.clear();
      readPos_ = 0;
      Step(since);
    }
    return result_;
  }

  // Fills `buffer` straight from what has come in, and drives the transfer
  // only once all of that is taken: what is kept between calls is only
  // what the caller's block had no room for.
  UINT Read(void* buffer, UINT count) {
    if (!added_) throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, "request not sent");
    if (http_) {
      WaitForHead();
      if (status_ != 200) {
        throw CInternetException(ERROR_INTERNET_EXTENDED_ERROR, "HTTP status " + std::to_string(status_));
      }
    }
    char* out = static_cast<char*>(buffer);
    size_t filled = 0;
    const Clock::time_point since = Clock::now();
    for (;;) {
      const size_t n = std::min<size_t>(count - filled, data_.size() - readPos_);
      if (n != 0) memcpy(out + filled, data_.data() + readPos_, n);
      filled += n;
      readPos_ += n;
      if (readPos_ == data_.size()) {
        data_.clear();
        readPos_ = 0;
      }
      if (filled == count || done_) break;
      Step(since);
    }
    if (filled == 0 && count != 0) {
      if (result_ != CURLE_OK) Fail();
      if (expected_ >= 0 && received_ != expected_) {
        throw CInternetException(ERROR_INTERNET_CONNECTION_ABORTED,
                                 "got " + std::to_string(received_) + " of " + std::to_string(expected_) + " bytes");
      }
    }
    return static_cast<UINT>(filled);
  }

  size_t bufferedPeak() const { return peak_; }
  // Why the transfer failed, once Finish answered an error.
  std::string error() const { return TransferError(result_, errorBuffer_); }

 private:
  // Takes what libcurl brings unless the reader is too far behind: then the
  // transfer pauses (libcurl keeps this piece and reads no more) until the
  // reader has taken what waits (Step goes on).
  static size_t OnData(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<InternetTransfer*>(self);
    const size_t bytes = size * count;
    if (t->readPos_ != 0) {
      t->data_.erase(0, t->readPos_);
      t->readPos_ = 0;
    }
    if (!t->data_.empty() && t->data_.size() + bytes > kInternetBufferLimit) {
      t->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    t->data_.append(data, bytes);
    t->peak_ = std::max(t->peak_, t->data_.size());
    t->received_ += static_cast<long long>(bytes);
    t->lastActivity_ = Clock::now();
    return bytes;
  }

  // The connection is made: from now on the server's silence counts
  // against the receive time-out alone.
  static int OnConnected(void* self, char*, char*, int, int) {
    static_cast<InternetTransfer*>(self)->lastActivity_ = Clock::now();
    return CURL_PREREQFUNC_OK;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<InternetTransfer*>(self);
    const std::string line(data, size * count);
    t->lastActivity_ = Clock::now();
    if (!t->http_) return size * count;
    if (line.compare(0, 5, "HTTP/") == 0) {
      t->headers_.clear();
    } else if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(t->easy_, CURLINFO_RESPONSE_CODE, &code);
      if (code >= 200) {  // not an interim answer
        t->status_ = code;
        t->headDone_ = true;
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0) t->expected_ = length;
      }
    } else {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        const size_t end = line.find_last_not_of(" \t\r\n");
        t->headers_[name] = (start == std::string::npos || end < start) ? "" : line.substr(start, end - start + 1);
      }
    }
    return size * count;
  }

  // One round of work, waiting at most 100 ms for the network. Ends the
  // transfer with a time-out when the server stayed silent too long while
  // we waited since `since`.
  void Step(Clock::time_point since) {
    if (settings_.stop && settings_.stop()) {
      result_ = CURLE_ABORTED_BY_CALLBACK;
      done_ = true;
      return;
    }
    if (paused_) {
      // Only called once the reader took everything: the piece libcurl
      // kept comes in now, and reading goes on.
      paused_ = false;
      curl_easy_pause(easy_, CURLPAUSE_CONT);
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) {
        result_ = msg->data.result;
        done_ = true;
      }
    }
    // Bytes for the reader end the round: waiting now would only hold up a
    // paused transfer, which the network cannot wake.
    if (done_ || !data_.empty()) return;
    // Until the connection is made, making it may take its own time.
    const DWORD allowed = settings_.receiveTimeoutMs + (connected() ? 0 : settings_.connectTimeoutMs);
    const Clock::time_point from = std::max(since, lastActivity_);
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
    if (idle >= static_cast<long long>(allowed)) {
      result_ = CURLE_OPERATION_TIMEDOUT;
      done_ = true;
      return;
    }
    const long long wait = std::min<long long>(100, static_cast<long long>(allowed) - idle);
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::max<long long>(wait, 1)), nullptr);
  }

  // Set once the connection is made or anything came.
  bool connected() const { return lastActivity_ != Clock::time_point(); }

  [[noreturn]] void Fail() const { throw CInternetException(ErrorFromCurl(result_), error()); }

  InternetSettings settings_;
  bool http_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  bool added_ = false;
  bool done_ = false;
  bool headDone_ = false;
  CURLcode result_ = CURLE_OK;
  long status_ = 0;
  std::map<std::string, std::string> headers_;
  std::string data_;  // what came in; the reader has taken the part before readPos_
  size_t readPos_ = 0;
  size_t peak_ = 0;
  bool paused_ = false;
  long long received_ = 0;
  long long expected_ = -1;
  Clock::time_point lastActivity_;
  char errorBuffer_[CURL_ERROR_SIZE];
};

}  // namespace platform

using platform::InternetTransfer;

// [SECTION] Addresses

BOOL AfxParseURL(LPCTSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port) {
  serviceType = AFX_INET_SERVICE_UNK;
  if (url == nullptr) return FALSE;
  const std::string text = url;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F) return FALSE;
  }
  const size_t sep = text.find("://");
  if (sep == std::string::npos) return FALSE;
  std::string scheme = text.substr(0, sep);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  DWORD type;
  INTERNET_PORT usual;
  if (scheme == "http") {
    type = AFX_INET_SERVICE_HTTP;
    usual = INTERNET_DEFAULT_HTTP_PORT;
  } else if (scheme == "https") {
    type = AFX_INET_SERVICE_HTTPS;
    usual = INTERNET_DEFAULT_HTTPS_PORT;
  } else if (scheme == "ftp") {
    type = AFX_INET_SERVICE_FTP;
    usual = INTERNET_DEFAULT_FTP_PORT;
  } else {
    return FALSE;
  }
  const size_t start = sep + 3;
  const size_t end = std::min(text.find_first_of("/?#", start), text.size());
  std::string authority = text.substr(start, end - start);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  std::string host;
  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return FALSE;
    host = authority.substr(1, close - 1);
    if (host.find(':') == std::string::npos) return FALSE;
    const std::string rest = authority.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return FALSE;
    if (!rest.empty()) portText = rest.substr(1);
    if (!rest.empty() && portText.empty()) return FALSE;
  } else {
    const size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return FALSE;
    }
    if (host.find(':') != std::string::npos) return FALSE;
  }
  if (!platform::IsValidHost(host)) return FALSE;
  unsigned long number = usual;
  if (!portText.empty()) {
    if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return FALSE;
    number = std::stoul(portText);
    if (number == 0 || number > 65535) return FALSE;
  }
  std::string path = text.substr(end);
  const size_t hash = path.find('#');
  if (hash != std::string::npos) path.erase(hash);
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  serviceType = type;
  server = host;
  object = path;
  port = static_cast<INTERNET_PORT>(number);
  return TRUE;
}

// [SECTION] Errors

CInternetException::CInternetException(DWORD error, std::string detail)
    : m_dwError(error), detail_(std::move(detail)) {}

BOOL CInternetException::GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  if (error == nullptr || maxError == 0) return FALSE;
  const size_t n = std::min<size_t>(detail_.size(), maxError - 1);
  memcpy(error, detail_.data(), n);
  error[n] = '\0';
  return TRUE;
}

// [SECTION] Session

CInternetSession::CInternetSession(LPCTSTR agent, DWORD_PTR, DWORD, LPCTSTR, LPCTSTR, DWORD) {
  platform::GlobalInit();
  if (agent != nullptr) settings_.agent = agent;
}

CInternetSession::~CInternetSession() = default;

BOOL CInternetSession::SetOption(DWORD option, DWORD value, DWORD) {
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      settings_.connectTimeoutMs = value;
      return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      settings_.receiveTimeoutMs = value;
      return TRUE;
    default:
      return FALSE;
  }
}

void CInternetSession::SetStopCheck(std::function<bool()> stop) { settings_.stop = std::move(stop); }

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR server, INTERNET_PORT port) {
  return GetHttpConnection(server, 0u, port);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR server, DWORD flags, INTERNET_PORT port) {
  const bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  if (port == INTERNET_INVALID_PORT_NUMBER) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  return new CHttpConnection(settings_, server != nullptr ? server : "", port, secure);
}

CFtpConnection* CInternetSession::GetFtpConnection(LPCTSTR server, LPCTSTR userName, LPCTSTR password,
                                                   INTERNET_PORT port, BOOL) {
  if (port == INTERNET_INVALID_PORT_NUMBER) port = INTERNET_DEFAULT_FTP_PORT;
  std::unique_ptr<CFtpConnection> connection(new CFtpConnection(settings_, server != nullptr ? server : "", port,
                                                                userName != nullptr ? userName : "",
                                                                password != nullptr ? password : ""));
  // Logging in and looking at the starting folder proves the server serves.
  InternetTransfer check(connection->Url("/"), settings_, false);
  curl_easy_setopt(check.easy(), CURLOPT_NOBODY, 1L);
  if (!connection->user_.empty()) {
    curl_easy_setopt(check.easy(), CURLOPT_USERNAME, connection->user_.c_str());
    curl_easy_setopt(check.easy(), CURLOPT_PASSWORD, connection->password_.c_str());
  }
  const CURLcode result = check.Finish();
  if (result != CURLE_OK) throw CInternetException(platform::ErrorFromCurl(result), check.error());
  return connection.release();
}

void CInternetSession::Close() {}

// [SECTION] Files

CInternetFile::CInternetFile(std::unique_ptr<InternetTransfer> transfer) : transfer_(std::move(transfer)) {}

CInternetFile::~CInternetFile() = default;

UINT CInternetFile::Read(void* buffer, UINT count) {
  if (!transfer_) throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, "file closed");
  if (buffer == nullptr && count != 0) throw CInternetException(ERROR_INVALID_PARAMETER, "no buffer");
  return transfer_->Read(buffer, count);
}

void CInternetFile::Close() { transfer_.reset(); }

size_t CInternetFile::GetBufferedPeak() const { return transfer_ ? transfer_->bufferedPeak() : 0; }

CHttpFile::CHttpFile(std::unique_ptr<InternetTransfer> transfer) : CInternetFile(std::move(transfer)) {}

BOOL CHttpFile::SendRequest(LPCTSTR headers, DWORD, LPVOID optional, DWORD optionalLength) {
  if (!transfer_ || transfer_->started()) {
    throw CInternetException(ERROR_INTERNET_INCORRECT_HANDLE_STATE, "request already sent");
  }
  if ((headers != nullptr && headers[0] != '\0') || (optional != nullptr && optionalLength != 0)) {
    throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "only plain GET requests are made");
  }
  transfer_->WaitForHead();
  return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& statusCode) const {
  if (!transfer_ || transfer_->status() == 0) return FALSE;
  statusCode = static_cast<DWORD>(transfer_->status());
  return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD infoLevel, CString& value, LPDWORD) const {
  if (!transfer_ || transfer_->status() == 0) return FALSE;
  if (infoLevel == HTTP_QUERY_STATUS_CODE) {
    value = std::to_string(transfer_->status());
    return TRUE;
  }
  if (infoLevel == HTTP_QUERY_CONTENT_LENGTH || infoLevel == HTTP_QUERY_CONTENT_TYPE) {
    const auto it = transfer_->headers().find(infoLevel == HTTP_QUERY_CONTENT_TYPE ? "content-type" : "content-length");
    if (it == transfer_->headers().end()) return FALSE;
    value = it->second;
    return TRUE;
  }
  return FALSE;
}

// [SECTION] Connections

CInternetConnection::CInternetConnection(const platform::InternetSettings& settings, const std::string& server,
                                         INTERNET_PORT port)
    : settings_(settings), server_(server), port_(port) {}

CInternetConnection::~CInternetConnection() = default;

CHttpConnection::CHttpConnection(const platform::InternetSettings& settings, const std::string& server,
                                 INTERNET_PORT port, bool secure)
    : CInternetConnection(settings, server, port), secure_(secure) {}

CHttpFile* CHttpConnection::OpenRequest(int verb, LPCTSTR object, LPCTSTR, DWORD_PTR, LPCTSTR*, LPCTSTR, DWORD flags) {
  if (verb != HTTP_VERB_GET) throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "only GET is made");
  const bool secure = secure_ || (flags & INTERNET_FLAG_SECURE) != 0;
  const std::string url =
      platform::BuildUrl(secure ? "https" : "http", server_, port_, object != nullptr ? object : "/",
                         platform::Escaping::kConnection);
  auto transfer = std::make_unique<InternetTransfer>(url, settings_, true);
  curl_easy_setopt(transfer->easy(), CURLOPT_HTTPGET, 1L);
  return new CHttpFile(std::move(transfer));
}

CFtpConnection::CFtpConnection(const platform::InternetSettings& settings, const std::string& server,
                               INTERNET_PORT port, const std::string& user, const std::string& password)
    : CInternetConnection(settings, server, port), user_(user), password_(password) {}

std::string CFtpConnection::Url(const std::string& path) const {
  return platform::BuildUrl("ftp", server_, port_, path, platform::Escaping::kFtp);
}

long long CFtpConnection::QuerySize(const std::string& path) const {
  InternetTransfer query(Url(path), settings_, false);
  curl_easy_setopt(query.easy(), CURLOPT_NOBODY, 1L);
  if (!user_.empty()) {
    curl_easy_setopt(query.easy(), CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(query.easy(), CURLOPT_PASSWORD, password_.c_str());
  }
  const CURLcode result = query.Finish();
  if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_FTP_COULDNT_RETR_FILE) return -1;
  if (result != CURLE_OK) throw CInternetException(platform::ErrorFromCurl(result), curl_easy_strerror(result));
  curl_off_t length = -1;
  curl_easy_getinfo(query.easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return length;
}

CInternetFile* CFtpConnection::OpenFile(LPCTSTR fileName, DWORD access, DWORD flags, DWORD_PTR) {
  if (access != GENERIC_READ) throw CInternetException(ERROR_INTERNET_INVALID_OPERATION, "files are only read");
  const std::string path = fileName != nullptr ? fileName : "";
  const long long size = QuerySize(path);
  if (size < 0) throw CInternetException(ERROR_INTERNET_EXTENDED_ERROR, "no such file: " + path);
  auto transfer = std::make_unique<InternetTransfer>(Url(path), settings_, false);
  if (!user_.empty()) {
    curl_easy_setopt(transfer->easy(), CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(transfer->easy(), CURLOPT_PASSWORD, password_.c_str());
  }
  if ((flags & FTP_TRANSFER_TYPE_ASCII) != 0) {
    curl_easy_setopt(transfer->easy(), CURLOPT_TRANSFERTEXT, 1L);  // line ends change the length
  } else {
    transfer->ExpectLength(size);
  }
  transfer->Start();
  return new CInternetFile(std::move(transfer));
}

CFtpFileFind::CFtpFileFind(CFtpConnection* connection, DWORD_PTR) : connection_(connection) {}

CFtpFileFind::~CFtpFileFind() = default;

BOOL CFtpFileFind::FindFile(LPCTSTR name, DWORD) {
  Close();
  if (connection_ == nullptr || name == nullptr || name[0] == '\0' || strpbrk(name, "*?") != nullptr) return FALSE;
  found_ = connection_->QuerySize(name);
  return found_ >= 0 ? TRUE : FALSE;
}

BOOL CFtpFileFind::FindNextFile() {
  current_ = found_;
  found_ = -1;
  return FALSE;
}

ULONGLONG CFtpFileFind::GetLength() const { return current_ > 0 ? static_cast<ULONGLONG>(current_) : 0; }

void CFtpFileFind::Close() {
  found_ = -1;
  current_ = -1;
}

// [SECTION] Batches

namespace platform {

namespace {

// Whether `url` is an http or https address whose host, where AfxParseURL
// looks for it, holds a byte beyond ASCII.
bool HostBeyondAscii(const std::string& url) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos || (strncasecmp(url.c_str(), "http", 4) != 0) || (sep != 4 && sep != 5) ||
      (sep == 5 && tolower(static_cast<unsigned char>(url[4])) != 's')) {
    return false;
  }
  std::string authority = url.substr(sep + 3, url.find_first_of("/?#", sep + 3) - (sep + 3));
  authority.erase(0, authority.rfind('@') + 1);
  const std::string host = authority.substr(0, authority.find(':'));
  return std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

bool IsBadPort(INTERNET_PORT port) {
  static const INTERNET_PORT kBad[] = {
      0,    1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,   42,   43,
      53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,  111,  113,  115,  117,  119,
      123,  135,  137,  139,  143,  161,  179,  389,  427,  465,  512,  513,  514,  515,  526,  530,  531,
      532,  540,  548,  554,  556,  563,  587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049,
      3659, 4045, 4190, 5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};
  return std::binary_search(std::begin(kBad), std::end(kBad), port);
}

// One GET of a batch: made when it starts, gone when it ends.
struct InternetBatch::Transfer {
  InternetBatch* batch = nullptr;
  size_t index = 0;
  std::string url;
  std::string server;  // scheme, host and port
  size_t* serverRunning = nullptr;  // the batch's count of those running to it
  size_t limit = 0;
  Pool* pool = nullptr;
  CURL* easy = nullptr;
  bool started = false;
  bool ended = false;
  Clock::time_point startedAt;
  Clock::time_point lastActivity;  // set once connected or anything came
  std::string error;               // what a callback found wrong
  char errorBuffer[CURL_ERROR_SIZE];

  static size_t OnData(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string& body = t->batch->results_[t->index].body;
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
      // Its body is not the file: there is no use reading it.
      t->error = "HTTP status " + std::to_string(status);
      return 0;
    }
    if (bytes > t->limit - body.size() || bytes > t->pool->limit - t->pool->used) {
      t->error = "too large";
      return 0;
    }
    body.append(data, bytes);
    t->pool->used += bytes;
    t->lastActivity = Clock::now();
    return bytes;
  }
  static size_t OnHeader(char*, size_t size, size_t count, void* self) {
    static_cast<Transfer*>(self)->lastActivity = Clock::now();
    return size * count;
  }
  static int OnConnected(void* self, char*, char*, int, int) {
    static_cast<Transfer*>(self)->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
  }
};

InternetBatch::InternetBatch(const InternetSettings& settings) : settings_(settings) { GlobalInit(); }

InternetBatch::~InternetBatch() {
  EndAll("ended", false);
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

size_t InternetBatch::Add(const std::string& url, size_t limit, int pool) {
  auto t = std::make_unique<Transfer>();
  t->batch = this;
  t->index = results_.size();
  t->limit = limit;
  t->pool = &pools_[pool];
  results_.emplace_back();
  DWORD service = 0;
  CString server;
  CString object;
  INTERNET_PORT port = 0;
  const bool web = AfxParseURL(url.c_str(), service, server, object, port) &&
                   (service == AFX_INET_SERVICE_HTTP || service == AFX_INET_SERVICE_HTTPS);
  if (!web && HostBeyondAscii(url)) {
    t->error = "a host name beyond ASCII: such hosts are not supported";
  } else if (!web) {
    t->error = "not an http or https address";
  } else if (IsBadPort(port)) {
    t->error = "port " + std::to_string(port) + " is one browsers never fetch from";
    results_.back().refusedPort = port;
  } else if (!ports_.empty() && std::find(ports_.begin(), ports_.end(), port) == ports_.end()) {
    t->error = "port " + std::to_string(port) + " is not one this process may connect to";
    results_.back().refusedPort = port;
  } else {
    try {
      const char* scheme = service == AFX_INET_SERVICE_HTTPS ? "https" : "http";
      t->url = BuildUrl(scheme, static_cast<const char*>(server), port, object.str(), Escaping::kWebPage);
      t->server = BuildUrl(scheme, static_cast<const char*>(server), port, "/", Escaping::kWebPage);
      t->serverRunning = &per_server_[t->server];
    } catch (const CInternetException& e) {
      t->error = e.what();
    }
  }
  if (!t->error.empty()) {
    results_.back().error = t->error;
    t->ended = true;
  }
  transfers_.push_back(std::move(t));
  return results_.size() - 1;
}

void InternetBatch::StartNext(Clock::time_point now) {
  auto* multi = static_cast<CURLM*>(multi_);
  while (first_waiting_ < transfers_.size() &&
         (transfers_[first_waiting_]->started || transfers_[first_waiting_]->ended)) {
    ++first_waiting_;
  }
  for (size_t i = first_waiting_; i < transfers_.size() && running_ < kInternetBatchAtOnce; ++i) {
    Transfer& t = *transfers_[i];
    if (t.started || t.ended || *t.serverRunning >= kInternetBatchPerServer) continue;
    t.started = true;
    t.easy = curl_easy_init();
    if (t.easy == nullptr) {
      t.error = "out of memory";
      Finish(t, CURLE_OUT_OF_MEMORY);
      continue;
    }
    SetTransferOptions(t.easy, t.url, "http,https", settings_, &t, &Transfer::OnData, &Transfer::OnHeader,
                       &Transfer::OnConnected, t.errorBuffer);
    curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    t.startedAt = now;
    ++running_;
    ++*t.serverRunning;
    peak_running_ = std::max(peak_running_, running_);
    const CURLMcode added = curl_multi_add_handle(multi, t.easy);
    if (added != CURLM_OK) {
      t.error = std::string("could not be started: ") + curl_multi_strerror(added);
      Finish(t, CURLE_FAILED_INIT);
    }
  }
}

// Only a transfer that libcurl reported done without an error, with an
// answer of 200, is fetched; anything else fails with a reason.
void InternetBatch::Finish(Transfer& t, int code) {
  if (t.ended) return;
  Result& r = results_[t.index];
  if (t.error.empty() && code != CURLE_OK) t.error = TransferError(static_cast<CURLcode>(code), t.errorBuffer);
  if (t.error.empty() && t.easy == nullptr) t.error = "never started";
  if (t.error.empty()) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) t.error = "HTTP status " + std::to_string(status);
  }
  if (t.error.empty()) {
    const char* type = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) r.contentType = type;
    r.error.clear();
  } else {
    t.pool->used -= r.body.size();
    std::string().swap(r.body);
    r.error = t.error;
  }
  if (t.easy != nullptr) {
    // With the handle's quick exit, a lookup still under way is left to
    // end on its own thread rather than waited for here.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    --running_;
    --*t.serverRunning;
  }
  t.ended = true;
}

void InternetBatch::EndAll(const std::string& error, bool givenUp) {
  for (const std::unique_ptr<Transfer>& t : transfers_) {
    if (t->ended) continue;
    t->error = error;
    results_[t->index].givenUp = givenUp;
    Finish(*t, CURLE_OK);
  }
}

bool InternetBatch::Run(DWORD timeLimitMs) {
  if (multi_ == nullptr) multi_ = curl_multi_init();
  auto* multi = static_cast<CURLM*>(multi_);
  if (multi == nullptr) {
    EndAll("out of memory", false);
    return true;
  }
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeLimitMs);
  for (size_t round = 0;; ++round) {
    if (settings_.stop && settings_.stop()) {
      EndAll(curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK), false);
      return false;
    }
    StartNext(Clock::now());
    if (running_ == 0) {
      // None waits either, or it would have started: one that still does
      // is a fault of this batch's own count, and must not pass as fetched.
      EndAll("never started", false);
      return true;
    }
    int running = 0;
    CURLMcode loop = curl_multi_perform(multi, &running);
    if (round >= break_at_) loop = CURLM_INTERNAL_ERROR;
    if (loop != CURLM_OK) return Broken(loop);
    int left = 0;
    bool ended = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      if (t != nullptr) Finish(*t, msg->data.result);
      ended = true;
    }
    const Clock::time_point now = Clock::now();
    for (const std::unique_ptr<Transfer>& running : transfers_) {
      Transfer& t = *running;
      if (!t.started || t.ended) continue;
      // Until the connection is made, making it may take its own time.
      const bool connected = t.lastActivity != Clock::time_point();
      const DWORD allowed = settings_.receiveTimeoutMs + (connected ? 0 : settings_.connectTimeoutMs);
      if (now - std::max(t.startedAt, t.lastActivity) >= std::chrono::milliseconds(allowed)) {
        t.error = curl_easy_strerror(CURLE_OPERATION_TIMEDOUT);
        Finish(t, CURLE_OPERATION_TIMEDOUT);
        ended = true;
      }
    }
    if (now >= end) {
      EndAll("not fetched in time", true);
      return true;
    }
    if (ended) continue;  // free room for the next ones at once
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    loop = curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<long long>(wait, 1, 100)), nullptr);
    if (loop != CURLM_OK) return Broken(loop);
  }
}

bool InternetBatch::Broken(int code) {
  EndAll(std::string("transfers broke off: ") + curl_multi_strerror(static_cast<CURLMcode>(code)), false);
  return true;
}

}  // namespace platform
