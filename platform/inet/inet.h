// Internet downloads: the class library's internet session with its HTTP
// and FTP connections and files, as the downloader uses them, on libcurl.
//
// [SECTION] Constants   ports, service types, options, flags, queries, errors
// [SECTION] Addresses   AfxParseURL
// [SECTION] Errors      CInternetException
// [SECTION] Session     CInternetSession
// [SECTION] Files       CInternetFile, CHttpFile
// [SECTION] Connections CHttpConnection, CFtpConnection, CFtpFileFind
// [SECTION] Batches     InternetBatch: many GETs side by side, one time limit
//
// What a download can rely on:
// - Only http, https and ftp are spoken; redirects are never followed;
//   https certificates are verified.
// - Read fills the block it is given and answers 0 at the end of the data.
//   It throws CInternetException when the transfer failed, so a failed
//   download can never pass for a complete file: an HTTP answer other than
//   200 (its body is not the file), a transfer that ended short of its
//   announced length (cut off), no data for the receive time-out, or a
//   broken connection. Bytes read before the failure was noticed are handed
//   out first.
// - A transfer holds at most kInternetBufferLimit bytes that came in but
//   were not read yet: while that much waits, the server is not read
//   further, so a download's memory stays the same whatever its size and
//   however small the reader's blocks.
// - A session's stop check (SetStopCheck) ends its transfers early.
// - Every failure throws CInternetException by value: catch it by
//   reference. Objects a call returns belong to the caller (delete them).
// - Server names and paths never change the request: a server name is a
//   host name or address only, and characters that would end a path, or
//   any control character, are refused or escaped.
//
// Limits: http, https and passive ftp only; redirects are not followed.
// Depends on: libcurl; platform/core.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"

// [SECTION] Constants

typedef WORD INTERNET_PORT;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;  // the service's usual port
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// Service types AfxParseURL reports.
constexpr DWORD AFX_INET_SERVICE_UNK = 0;
constexpr DWORD AFX_INET_SERVICE_FTP = 1;
constexpr DWORD AFX_INET_SERVICE_HTTP = 3;
constexpr DWORD AFX_INET_SERVICE_HTTPS = 4;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;

// Session options, in milliseconds. A connect time-out bounds making the
// connection; a receive time-out bounds each wait for the server's next
// bytes.
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

// Request flags. Each request is made afresh, so the cache and connection
// flags ask for what is done anyway; SECURE makes an HTTP connection https.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_EXISTING_CONNECT = 0x20000000;
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;
constexpr DWORD INTERNET_FLAG_NEED_FILE = 0x00000010;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FTP_TRANSFER_TYPE_ASCII = 0x1;
constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 0x2;

// What CHttpFile::QueryInfo can answer.
constexpr DWORD HTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;

constexpr DWORD HTTP_STATUS_OK = 200;
constexpr DWORD HTTP_STATUS_NOT_FOUND = 404;

// Error codes of CInternetException.
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_EXTENDED_ERROR = 12003;  // the server refused: HTTP status, FTP reply
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPERATION = 12016;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;  // the session's stop check said stop
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;  // the transfer broke off
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;

// [SECTION] Addresses

// Splits an http, https or ftp address into its service type, server name,
// object (the path with its query, "/" when empty; the fragment dropped)
// and port (the service's usual one when none is given). User names in the
// address are dropped. FALSE for any other scheme, a missing or malformed
// server name or port, and blanks or control characters anywhere.
BOOL AfxParseURL(LPCTSTR url, DWORD& serviceType, CString& server, CString& object, INTERNET_PORT& port);

// [SECTION] Errors

class CInternetException : public std::exception {
 public:
  explicit CInternetException(DWORD error, std::string detail = std::string());
  const char* what() const noexcept override { return detail_.c_str(); }
  // The detail text, cut to fit and always terminated.
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext = nullptr) const;

  DWORD m_dwError;
  DWORD_PTR m_dwContext = 1;

 private:
  std::string detail_;
};

// [SECTION] Session

namespace platform {
// See the top of this file: the most bytes a transfer holds for its reader.
constexpr size_t kInternetBufferLimit = 64 * 1024;

struct InternetSettings {
  DWORD connectTimeoutMs = 60000;
  DWORD receiveTimeoutMs = 60000;
  std::string agent;
  std::function<bool()> stop;  // asked while a transfer waits; true ends it
};
class InternetTransfer;

// For tests: https transfers trust only the certificates of the PEM file
// `path` from now on, in place of the system's (an empty path: the
// system's again). False when the file gives no certificate; then nothing
// changes. Sessions servers already gave are kept.
bool TrustInternetCertificates(const std::string& path);

// Whether https transfers are lent the trusted certificates read once for
// the process: only where libcurl's TLS is the OpenSSL this library uses,
// decided once. Otherwise each connection reads the certificates itself.
bool InternetLendsCertificateStore();
// libcurl's TLS as it names itself ("OpenSSL/3.0.11"), for the log.
std::string InternetTlsName();
// Whether libcurl's TLS `curlTls`, as libcurl names it (of several, those
// not in use in brackets: "(OpenSSL/3.0.11) GnuTLS/3.7.9"), is in use and
// OpenSSL of version `openSslVersion` ("3.0.11").
bool TlsIsOpenSsl(const std::string& curlTls, const std::string& openSslVersion);
}  // namespace platform

class CHttpConnection;
class CFtpConnection;

// Connections take the session's options as they are when made.
class CInternetSession {
 public:
  explicit CInternetSession(LPCTSTR agent = nullptr, DWORD_PTR context = 1,
                            DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, LPCTSTR proxyName = nullptr,
                            LPCTSTR proxyBypass = nullptr, DWORD flags = 0);
  virtual ~CInternetSession();
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  // The two time-outs above; FALSE for any other option.
  BOOL SetOption(DWORD option, DWORD value, DWORD flags = 0);
  // Lets another thread end this session's transfers early, so a worker
  // that downloads can be stopped without waiting out a time-out: while a
  // transfer waits it asks `stop` at least every 100 ms, and once that
  // answers true the transfer ends and its call throws
  // ERROR_INTERNET_OPERATION_CANCELLED. `stop` is called on the thread
  // that reads.
  void SetStopCheck(std::function<bool()> stop);
  // No connection is made until a request is sent.
  CHttpConnection* GetHttpConnection(LPCTSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER);
  CHttpConnection* GetHttpConnection(LPCTSTR server, DWORD flags, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER);
  // Connects and logs in (anonymously without a user name) to check that
  // the server answers; throws when it does not. Transfers are always
  // passive.
  CFtpConnection* GetFtpConnection(LPCTSTR server, LPCTSTR userName = nullptr, LPCTSTR password = nullptr,
                                   INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER, BOOL passive = TRUE);
  virtual void Close();

 private:
  platform::InternetSettings settings_;
};

// [SECTION] Files

class CInternetFile {
 public:
  virtual ~CInternetFile();
  CInternetFile(const CInternetFile&) = delete;
  CInternetFile& operator=(const CInternetFile&) = delete;

  // Up to `count` bytes: fewer only at the end of the data; 0 at its end.
  // Throws as described at the top of this file.
  virtual UINT Read(void* buffer, UINT count);
  virtual void Close();
  // Not in the class library: the most bytes this file's transfer has held
  // at once for its reader (at most kInternetBufferLimit).
  size_t GetBufferedPeak() const;

 protected:
  friend class CFtpConnection;
  explicit CInternetFile(std::unique_ptr<platform::InternetTransfer> transfer);
  std::unique_ptr<platform::InternetTransfer> transfer_;
};

class CHttpFile : public CInternetFile {
 public:
  // Sends the request and waits for the answer's status and headers (extra
  // headers and a body are not sent: only GET is made). Throws when no
  // answer comes; any answer, 404 included, returns TRUE.
  BOOL SendRequest(LPCTSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
                   DWORD optionalLength = 0);
  // After SendRequest: the status code.
  BOOL QueryInfoStatusCode(DWORD& statusCode) const;
  // After SendRequest: HTTP_QUERY_STATUS_CODE as decimal text, or the
  // Content-Length or Content-Type header's text; FALSE when there is none.
  BOOL QueryInfo(DWORD infoLevel, CString& value, LPDWORD index = nullptr) const;

 private:
  friend class CHttpConnection;
  explicit CHttpFile(std::unique_ptr<platform::InternetTransfer> transfer);
};

// [SECTION] Connections

class CInternetConnection {
 public:
  virtual ~CInternetConnection();
  CInternetConnection(const CInternetConnection&) = delete;
  CInternetConnection& operator=(const CInternetConnection&) = delete;
  CString GetServerName() const { return server_; }
  virtual void Close() {}

 protected:
  CInternetConnection(const platform::InternetSettings& settings, const std::string& server, INTERNET_PORT port);
  platform::InternetSettings settings_;
  std::string server_;
  INTERNET_PORT port_;
};

class CHttpConnection : public CInternetConnection {
 public:
  enum { HTTP_VERB_GET = 1 };

  // A GET request for `object` (other verbs throw
  // ERROR_INTERNET_INVALID_OPERATION). Nothing is sent yet.
  CHttpFile* OpenRequest(int verb, LPCTSTR object, LPCTSTR referer = nullptr, DWORD_PTR context = 1,
                         LPCTSTR* acceptTypes = nullptr, LPCTSTR version = nullptr,
                         DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);

 private:
  friend class CInternetSession;
  CHttpConnection(const platform::InternetSettings& settings, const std::string& server, INTERNET_PORT port,
                  bool secure);
  bool secure_;
};

class CFtpConnection : public CInternetConnection {
 public:
  // Opens `fileName` for reading: the server is asked for its size, and a
  // missing file throws. The transfer that follows must bring exactly that
  // many bytes. Writing (any access but GENERIC_READ) is not offered.
  CInternetFile* OpenFile(LPCTSTR fileName, DWORD access = GENERIC_READ, DWORD flags = FTP_TRANSFER_TYPE_BINARY,
                          DWORD_PTR context = 1);

 private:
  friend class CInternetSession;
  friend class CFtpFileFind;
  CFtpConnection(const platform::InternetSettings& settings, const std::string& server, INTERNET_PORT port,
                 const std::string& user, const std::string& password);
  std::string Url(const std::string& path) const;
  // The size of a file on the server, asked afresh; -1 when there is none.
  long long QuerySize(const std::string& path) const;
  std::string user_;
  std::string password_;
};

// Finds one named file on an FTP server and tells its length (wildcards
// are not offered: a name with '*' or '?' finds nothing).
class CFtpFileFind {
 public:
  explicit CFtpFileFind(CFtpConnection* connection, DWORD_PTR context = 1);
  virtual ~CFtpFileFind();
  CFtpFileFind(const CFtpFileFind&) = delete;
  CFtpFileFind& operator=(const CFtpFileFind&) = delete;

  // TRUE when the file exists; then FindNextFile moves to it (and answers
  // FALSE: there is no file after it).
  BOOL FindFile(LPCTSTR name = nullptr, DWORD flags = INTERNET_FLAG_RELOAD);
  BOOL FindNextFile();
  // Length of the file FindNextFile moved to; 0 before.
  ULONGLONG GetLength() const;
  void Close();

 private:
  CFtpConnection* connection_;
  long long found_ = -1;
  long long current_ = -1;
};

// [SECTION] Batches

namespace platform {

// Not in the class library: GETs over http and https fetched side by side
// on the calling thread, for a reader that wants many small files (a web
// page's style sheets and pictures) within one time limit. Each body is
// kept whole in memory, up to a limit of its own and one of the batch, so
// a batch is for files of bounded size, not downloads.
//
// Addresses are taken as AfxParseURL reads them and sent as browsers send
// a web page's: what browsers escape in a path or a query is escaped, and
// every byte beyond ASCII; the rest goes as it stands, a '%' that starts
// no escape and a backslash included (a page's own addresses come made as
// browsers make them). Control characters and servers a connection would
// refuse are refused, and so are a host name beyond ASCII (not supported:
// it is not made punycode), a port browsers never fetch from
// (IsBadPort), and a port the batch was not allowed (AllowPorts), each
// failing at once with an error that says so (and the port apart).
// Redirects are not followed, https certificates are verified, and only an
// answer of 200 whose body came whole counts: every other file has an
// error that says why, those that never started included (a name whose
// lookup could not start its thread says so, kLookupThreadNotStarted). At
// most kInternetBatchAtOnce transfers run at once, and at most
// kInternetBatchPerServer to one server (scheme, host and port), as
// browsers hold them: the rest wait in order, and a server that never
// answers holds up only its own. The settings' connect and receive
// time-outs hold for each transfer from when it starts; the stop check is
// asked at least every 100 ms. A name still
// being looked up holds up nothing: at the time limit it is given up like
// any other, and the batch does not wait for the lookup to end.
//
// TLS costs a new connection little: the trusted certificates are read
// once for the process, and the sessions servers give are kept for the
// process and shared by every transfer, so a second connection to a server
// resumes its session (transfers to one server within a batch also reuse
// its connections where the server keeps them).
constexpr size_t kInternetBatchAtOnce = 16;
constexpr size_t kInternetBatchPerServer = 6;

// Whether browsers never fetch from `port`: the web's fetch standard's
// list of bad ports (SMTP's 25, X11's 6000, IRC's 6667, the name
// service's 53...), whose services a request could be made to speak to.
bool IsBadPort(INTERNET_PORT port);

// Why a transfer failed whose name's lookup could not start the thread it
// runs on (the process may start no more threads, or has no memory for
// one): libcurl's code for it is the one of a name that does not resolve.
constexpr char kLookupThreadNotStarted[] = "the name lookup's thread could not start";

class InternetBatch {
 public:
  struct Result {
    std::string body;  // the whole body, when `error` is empty
    std::string contentType;
    std::string error = "not fetched";  // empty: fetched, whole
    bool givenUp = false;               // still on its way (or waiting) when the time ran out
    // The port of the address when `error` is that its port is refused
    // (one browsers never fetch from, or one not allowed); else -1.
    int refusedPort = -1;
  };

  explicit InternetBatch(const InternetSettings& settings);
  ~InternetBatch();
  InternetBatch(const InternetBatch&) = delete;
  InternetBatch& operator=(const InternetBatch&) = delete;

  // A GET of at most `limit` bytes, its body counted in `pool`; answers
  // its index in Results(). An address that is not http or https, or that
  // a request could not carry, fails at once.
  size_t Add(const std::string& url, size_t limit, int pool = 0);
  // The bodies of a pool together at most this many bytes: a transfer
  // that would take its pool over fails as too large. No limit unless set.
  void SetPoolLimit(int pool, size_t bytes) { pools_[pool].limit = bytes; }
  // The addresses added from now on are fetched only from these ports;
  // one of another port fails at once. Empty (as made): any port but a
  // bad one.
  void AllowPorts(std::vector<INTERNET_PORT> ports) { ports_ = std::move(ports); }
  // Runs every transfer until it has ended, until `timeLimitMs` has passed
  // (those still running or waiting are ended and given up), until the
  // stop check says stop (they are ended as cancelled), or until libcurl's
  // loop fails (they fail with its error). Answers false when stopped.
  bool Run(DWORD timeLimitMs);
  const std::vector<Result>& Results() const { return results_; }
  std::vector<Result>& Results() { return results_; }
  // The most transfers that ran at once.
  size_t PeakRunning() const { return peak_running_; }
  // For tests: libcurl's loop reports an error from its `round`th round on
  // (counted from 0), as a loop that broke would.
  void BreakLoopAt(size_t round) { break_at_ = round; }

 private:
  struct Transfer;
  // Starts those waiting that there is room for, in order.
  void StartNext(std::chrono::steady_clock::time_point now);
  void Finish(Transfer& t, int code);
  // Ends every transfer not ended yet, `error` its reason.
  void EndAll(const std::string& error, bool givenUp);
  // libcurl's loop failed with `code`: what has not ended fails with it.
  bool Broken(int code);

  struct Pool {
    size_t limit = SIZE_MAX;
    size_t used = 0;  // bytes its bodies hold
  };

  InternetSettings settings_;
  std::vector<INTERNET_PORT> ports_;
  std::map<int, Pool> pools_;
  std::vector<Result> results_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  size_t first_waiting_ = 0;  // none before it waits to start
  std::map<std::string, size_t> per_server_;  // transfers running to each
  size_t running_ = 0;
  size_t peak_running_ = 0;
  size_t break_at_ = SIZE_MAX;
  void* multi_ = nullptr;
};

}  // namespace platform
