#include "platform/inet/inet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

// Bytes that show a shifted or dropped block.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  // Consecutive bytes differ because 131 is odd, and the i/251 term breaks the 256-byte period.
  // For example, byte 0 is 0 and byte 1 is 131, but byte 256 is 1 rather than 0, so a block
  // shifted by 256 still fails the comparison.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return s;
}

// Reads as the downloader does, in blocks of 2048 bytes, into `got`.
void ReadAll(CInternetFile* file, std::string* got) {
  // Read answers 0 only at the end. A failure throws instead, leaving what came before it in got
  // so callers can check it.
  char block[2048];
  while (UINT n = file->Read(block, sizeof(block))) got->append(block, n);
}

// The error of the CInternetException `f` throws, or 0.
template <typename F>
DWORD ErrorOf(F f) {
  try {
    f();
  } catch (const CInternetException& e) {
    // Every thrown exception must also carry a non-empty message.
    EXPECT_NE(std::string(), e.what());
    return e.m_dwError;
  }
  // 0 means f returned without a CInternetException. Any other exception passes through to the
  // test.
  return 0;
}

using orvtest::ClosedPort;
using orvtest::StartPythonServer;

// NO_AUTO_REDIRECT matters to the redirect case, which counts that a 302 is answered but never
// followed.
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NEED_FILE;

class HttpDownloadTest : public ::testing::Test {
 protected:
  // A sent request for `object`, as the downloader makes it.
  std::unique_ptr<CHttpFile> Request(const char* object, INTERNET_PORT port = 0) {
    // A port of 0 means the fixture's server. Each call replaces connection_, so the previous one
    // is destroyed here.
    connection_.reset(session_.GetHttpConnection("127.0.0.1", port != 0 ? port : server_.port()));
    std::unique_ptr<CHttpFile> file(
        connection_->OpenRequest(CHttpConnection::HTTP_VERB_GET, object, nullptr, 1, nullptr, nullptr, kRequestFlags));
    // Sending here means connection and time-out errors throw out of Request, where ErrorOf can
    // catch them.
    file->SendRequest();
    return file;
  }
  static CString Info(CHttpFile* file, DWORD level) {
    CString value = "<none>";
    file->QueryInfo(level, value);
    return value;
  }

  orvtest::ScopedEnv noProxy_{"no_proxy", "*"};
  orvtest::LocalHttpServer server_;
  CInternetSession session_;
  std::unique_ptr<CHttpConnection> connection_;
};

TEST(AfxParseURL, SplitsHttpHttpsAndFtpAddresses) {
  // Default ports are 80 and 21, the fragment is dropped, a query with no path gains "/", brackets
  // come off an IPv6 host, and non-ASCII path bytes pass through. Refused are an empty host, an
  // empty, zero, out-of-range or non-numeric port, an escaped host, a space or CR LF in the path,
  // and an unclosed bracket.
  struct Case {
    const char* url;
    BOOL ok;
    DWORD type;
    const char* server;
    const char* object;
    INTERNET_PORT port;
  } cases[] = {
      {"http://dl.example.com/games/Setup_Game.exe", TRUE, AFX_INET_SERVICE_HTTP, "dl.example.com",
       "/games/Setup_Game.exe", 80},
      {"HTTPS://Example.com:8443/a?b=1#top", TRUE, AFX_INET_SERVICE_HTTPS, "Example.com", "/a?b=1", 8443},
      {"ftp://user:pw@127.0.0.1:2121/pub/f.bin", TRUE, AFX_INET_SERVICE_FTP, "127.0.0.1", "/pub/f.bin", 2121},
      {"ftp://mirror", TRUE, AFX_INET_SERVICE_FTP, "mirror", "/", 21},
      {"http://h?q", TRUE, AFX_INET_SERVICE_HTTP, "h", "/?q", 80},
      {"http://[::1]:81/x", TRUE, AFX_INET_SERVICE_HTTP, "::1", "/x", 81},
      {"http://h/碧澜苑.exe", TRUE, AFX_INET_SERVICE_HTTP, "h", "/碧澜苑.exe", 80},
      {"file:///etc/passwd", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"gopher://h/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"dl.example.com/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http:///x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h:/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h:0/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h:65536/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h:8o/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h%2F/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h/a b", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://h/a\r\nHost: x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
      {"http://[::1/x", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
  };
  for (const auto& c : cases) {
    // Starting at 99 shows that a failed parse really sets AFX_INET_SERVICE_UNK rather than
    // leaving type as it was.
    DWORD type = 99;
    CString server = "", object = "";
    INTERNET_PORT port = 0;
    EXPECT_EQ(c.ok, AfxParseURL(c.url, type, server, object, port)) << c.url;
    EXPECT_EQ(c.type, type) << c.url;
    EXPECT_STREQ(c.server, server) << c.url;
    EXPECT_STREQ(c.object, object) << c.url;
    EXPECT_EQ(c.port, port) << c.url;
  }
}

TEST_F(HttpDownloadTest, FileIsReadWithItsStatusAndLength) {
  // 100000 bytes is 48 full 2048-byte blocks and a last one of 1696.
  const std::string body = Pattern(100000);
  server_.Set("/games/Setup_Game.exe", {200, body});
  auto file = Request("/games/Setup_Game.exe");
  EXPECT_STREQ("200", Info(file.get(), HTTP_QUERY_STATUS_CODE));
  EXPECT_STREQ("100000", Info(file.get(), HTTP_QUERY_CONTENT_LENGTH));
  DWORD status = 0;
  EXPECT_TRUE(file->QueryInfoStatusCode(status));
  EXPECT_EQ(HTTP_STATUS_OK, status);
  std::string got;
  ReadAll(file.get(), &got);
  EXPECT_EQ(body, got);
  // Once the body has ended, Read keeps answering 0.
  EXPECT_EQ(0u, file->Read(&status, sizeof(status)));
  // The request must begin with exactly this HTTP/1.1 request line.
  EXPECT_EQ(0u, server_.LastRequest().find("GET /games/Setup_Game.exe HTTP/1.1\r\n"));

  // Without a length the data ends with the connection.
  server_.Set("/nolength", {200, "abc", false});
  file = Request("/nolength");
  EXPECT_STREQ("<none>", Info(file.get(), HTTP_QUERY_CONTENT_LENGTH));
  got.clear();
  ReadAll(file.get(), &got);
  EXPECT_EQ("abc", got);
}

// A big answer read in small or large blocks, with or without its length:
// the transfer never holds more than its bound for the reader, and every
// block is whole and in place.
TEST_F(HttpDownloadTest, BufferStaysBoundedWhateverTheSize) {
  // The extra 123 bytes make the last block short for every block size, for example 123 bytes
  // after the full 256-byte blocks.
  const std::string body = Pattern(8 * 1024 * 1024 + 123);
  const struct {
    bool length;
    size_t block;
  } cases[] = {{false, 256}, {true, 256}, {false, 2048}, {false, 1024 * 1024}, {true, 1024 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.block) + (c.length ? " with length" : " without length"));
    orvtest::LocalHttpServer::Reply reply{200, body, c.length};
    server_.Set("/big", reply);
    auto file = Request("/big");
    std::string got;
    std::vector<char> block(c.block);
    while (UINT n = file->Read(block.data(), static_cast<UINT>(block.size()))) {
      // Every Read before the end fills the whole block, even at 1 MiB, so Read waits for a full
      // block rather than answering with whatever has arrived.
      ASSERT_TRUE(n == block.size() || got.size() + n == body.size()) << "a short block before the end";
      got.append(block.data(), n);
    }
    EXPECT_TRUE(got == body);
    // A peak above 0 shows the transfer buffered at all. The upper bound holds even with 1 MiB
    // reads and no length.
    EXPECT_GT(file->GetBufferedPeak(), 0u);
    EXPECT_LE(file->GetBufferedPeak(), platform::kInternetBufferLimit);
  }
}

TEST_F(HttpDownloadTest, PathsAreEscapedAndCannotChangeTheRequest) {
  // The server answers only the escaped form: the space, the non-ASCII character and the angle
  // brackets escaped, and the query kept as it stands.
  server_.Set("/dir/a%20b%B1%CC%3Cx%3E.exe?v=1", {200, "ok"});
  auto file = Request("/dir/a b碧<x>.exe?v=1");
  std::string got;
  ReadAll(file.get(), &got);
  EXPECT_EQ("ok", got);

  connection_.reset(session_.GetHttpConnection("127.0.0.1", server_.port()));
  // CR LF, tab and DEL in an object make OpenRequest throw before anything is sent.
  const char* badObjects[] = {"/a\r\nX-Injected: 1", "/a\tb", "/a\x7f"};
  for (const char* object : badObjects) {
    EXPECT_EQ(ERROR_INTERNET_INVALID_URL,
              ErrorOf([&] { delete connection_->OpenRequest(CHttpConnection::HTTP_VERB_GET, object); }));
  }
  // These names are accepted by GetHttpConnection and refused only when OpenRequest builds the
  // request.
  const char* badServers[] = {"evil.example/x?", "user@host", "host:80", "", "a b"};
  for (const char* server : badServers) {
    std::unique_ptr<CHttpConnection> c(session_.GetHttpConnection(server, server_.port()));
    EXPECT_EQ(ERROR_INTERNET_INVALID_URL, ErrorOf([&] { delete c->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/"); }))
        << server;
  }
  EXPECT_EQ(ERROR_INTERNET_INVALID_OPERATION, ErrorOf([&] { delete connection_->OpenRequest(0, "/"); }));  // not GET
  // Only the first, escaped request reached the server.
  EXPECT_EQ(1, server_.requests());
}

TEST_F(HttpDownloadTest, AnswersOtherThan200AreNeverTakenForTheFile) {
  server_.Set("/moved", {302, "elsewhere"});
  server_.Set("/broken", {500, "error page"});
  server_.Set("/private", {403, "go away"});
  const struct {
    const char* object;
    const char* status;
  } cases[] = {{"/missing", "404"}, {"/moved", "302"}, {"/broken", "500"}, {"/private", "403"}};
  for (const auto& c : cases) {
    auto file = Request(c.object);
    EXPECT_STREQ(c.status, Info(file.get(), HTTP_QUERY_STATUS_CODE)) << c.object;
    std::string got;
    // The status can be read, but reading the body throws and hands out no bytes.
    EXPECT_EQ(ERROR_INTERNET_EXTENDED_ERROR, ErrorOf([&] { ReadAll(file.get(), &got); })) << c.object;
    EXPECT_EQ("", got);
  }
  EXPECT_EQ(4, server_.requests());  // the redirect was not followed
}

TEST_F(HttpDownloadTest, TransferCutOffBeforeItsLengthFails) {
  orvtest::LocalHttpServer::Reply reply{200, Pattern(10000)};
  // The server stops after 4000 of its 10000 bytes. Those 4000 arrive, then the read throws.
  reply.cutAfter = 4000;
  server_.Set("/cut", reply);
  auto file = Request("/cut");
  std::string got;
  EXPECT_EQ(ERROR_INTERNET_CONNECTION_ABORTED, ErrorOf([&] { ReadAll(file.get(), &got); }));
  EXPECT_EQ(Pattern(4000), got);
}

TEST_F(HttpDownloadTest, SilentServerTimesOut) {
  session_.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 300);
  // With 300 ms time-outs, the 10 second bound shows these time-outs were used rather than the
  // session's defaults.
  session_.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 300);
  orvtest::LocalHttpServer::Reply silent;
  silent.stallBeforeHeaders = true;
  server_.Set("/silent", silent);
  const auto start = std::chrono::steady_clock::now();
  // A stall before the headers times out inside SendRequest, so inside Request.
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, ErrorOf([&] { Request("/silent"); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  orvtest::LocalHttpServer::Reply stalls{200, Pattern(10000)};
  stalls.stallAfter = 3000;
  server_.Set("/stalls", stalls);
  auto file = Request("/stalls");
  std::string got;
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, ErrorOf([&] { ReadAll(file.get(), &got); }));
  // The 3000 bytes sent before the stall arrive, then the read times out.
  EXPECT_EQ(Pattern(3000), got);
}

TEST_F(HttpDownloadTest, ConnectionFailuresAndMisuseThrow) {
  // A refused connection surfaces at SendRequest.
  EXPECT_EQ(ERROR_INTERNET_CANNOT_CONNECT, ErrorOf([&] { Request("/", ClosedPort()); }));
  // An unknown option answers false instead of throwing.
  EXPECT_FALSE(session_.SetOption(99, 1));

  connection_.reset(session_.GetHttpConnection("127.0.0.1", server_.port()));
  std::unique_ptr<CHttpFile> file(connection_->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/x"));
  char block[16];
  // Reading before SendRequest is refused as a wrong handle state, as are a second send and a read
  // after Close.
  EXPECT_EQ(ERROR_INTERNET_INCORRECT_HANDLE_STATE, ErrorOf([&] { file->Read(block, sizeof(block)); }));
  DWORD status = 0;
  // No status exists before the request is sent.
  EXPECT_FALSE(file->QueryInfoStatusCode(status));
  // Extra request headers are refused.
  EXPECT_EQ(ERROR_INTERNET_INVALID_OPERATION, ErrorOf([&] { file->SendRequest("X-Extra: 1\r\n", 12); }));
  file->SendRequest();
  EXPECT_EQ(ERROR_INTERNET_INCORRECT_HANDLE_STATE, ErrorOf([&] { file->SendRequest(); }));
  file->Close();
  EXPECT_EQ(ERROR_INTERNET_INCORRECT_HANDLE_STATE, ErrorOf([&] { file->Read(block, sizeof(block)); }));

  CInternetException e(ERROR_INTERNET_TIMEOUT, "timed out");
  char text[6];
  // The message is cut to fit the buffer: 6 bytes hold "timed" and its terminator, and the call
  // still answers TRUE.
  EXPECT_TRUE(e.GetErrorMessage(text, sizeof(text)));
  EXPECT_STREQ("timed", text);
}

TEST(HttpsDownload, SpeaksTlsAndRefusesAnUntrustedCertificate) {
  orvtest::ScopedEnv noProxy("no_proxy", "*");
  // Its certificate is signed by an authority of the test's own, which
  // nothing trusts.
  orvtest::TestCertificateAuthority authority;
  orvtest::LocalHttpsServer server(authority);
  server.Set("/file.txt", "secret", "text/plain");
  const INTERNET_PORT port = static_cast<INTERNET_PORT>(server.port());
  ASSERT_NE(0, port);

  CInternetSession session;
  // The secure flag comes before the port in this overload.
  std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", INTERNET_FLAG_SECURE, port));
  std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, "/file.txt"));
  // The refusal surfaces at SendRequest as ERROR_INTERNET_SECURE_FAILURE.
  EXPECT_EQ(ERROR_INTERNET_SECURE_FAILURE, ErrorOf([&] { file->SendRequest(); }));
}

// The trusted certificates are lent to libcurl's TLS as OpenSSL's only
// where its TLS is the OpenSSL this library uses: in use (not in brackets,
// as a libcurl of several names those it does not use), of the same
// version (another copy, or a fork of it, has contexts of its own).
TEST(HttpsDownload, TheCertificatesAreLentOnlyToTheOpenSslInUse) {
  struct Case {
    const char* curlTls;
    bool lent;
  };
  // Certificates are lent only when the TLS named outside brackets is OpenSSL at exactly the given
  // version. Bracketed names are ignored, and any suffix, other version, other library or empty
  // name is refused.
  const Case cases[] = {
      {"OpenSSL/3.0.11", true},
      {"OpenSSL/3.0.11 (GnuTLS/3.7.9)", true},
      {"(GnuTLS/3.7.9) OpenSSL/3.0.11", true},
      {"(OpenSSL/3.0.11) GnuTLS/3.7.9", false},
      {"GnuTLS/3.7.9", false},
      {"OpenSSL/3.0.12", false},
      {"OpenSSL/1.1.1w", false},
      {"OpenSSL/3.0.11+quic", false},
      {"LibreSSL/3.8.2", false},
      {"BoringSSL", false},
      {"wolfSSL/5.6.4", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curlTls);
    EXPECT_EQ(platform::TlsIsOpenSsl(c.curlTls, "3.0.11"), c.lent);
  }
  // This system's libcurl on the system's OpenSSL, which this library uses
  // too, is lent them.
  const std::string tls = platform::InternetTlsName();
  // The check runs only where libcurl names a single TLS and that TLS is OpenSSL.
  if (tls.find('(') != std::string::npos || tls.rfind("OpenSSL/", 0) != 0) {
    GTEST_SKIP() << "libcurl's TLS here is " << tls;
  }
  EXPECT_TRUE(platform::InternetLendsCertificateStore()) << tls;
}

class FtpDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cut- and stall- copies hold the same body. The failure test expects the first to end
    // early and the second to stop after 50000 bytes.
    ASSERT_EQ(0, mkdir((root_ / "pub").c_str(), 0755));
    orvtest::WriteFile(root_ / "pub/Setup_Game.exe", body_);
    orvtest::WriteFile(root_ / "pub/a b.exe", "spaced");
    orvtest::WriteFile(root_ / "pub/cut-Game.exe", body_);
    orvtest::WriteFile(root_ / "pub/stall-Game.exe", body_);
    // A port of 0 means the server did not start.
    port_ = StartPythonServer(&server_, {ORV_SOURCE_DIR "/tests/support/ftp_server.py", root_.path()});
    ASSERT_NE(0, port_);
    // These 5 second time-outs apply to the connection made next. The failure test lowers the
    // receive time-out and connects again.
    session_.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 5000);
    session_.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 5000);
    connection_.reset(session_.GetFtpConnection("127.0.0.1", nullptr, nullptr, port_, TRUE));
  }
  // A whole download as the downloader makes it: open, find the size, read.
  std::string Download(const char* object, ULONGLONG* length) {
    // The file is opened first, and its size is then found on the same connection, expecting
    // exactly one match.
    std::unique_ptr<CInternetFile> file(connection_->OpenFile(object, GENERIC_READ, FTP_TRANSFER_TYPE_BINARY));
    CFtpFileFind find(connection_.get());
    EXPECT_TRUE(find.FindFile(object, INTERNET_FLAG_RELOAD));
    EXPECT_FALSE(find.FindNextFile());
    *length = find.GetLength();
    std::string got;
    ReadAll(file.get(), &got);
    // FTP reads keep within the same buffer bound as HTTP reads.
    EXPECT_LE(file->GetBufferedPeak(), platform::kInternetBufferLimit);
    return got;
  }

  orvtest::ScopedEnv noProxy_{"no_proxy", "*"};
  std::string body_ = Pattern(100000);
  orvtest::TempDir root_;
  orvtest::ChildProcess server_;
  INTERNET_PORT port_ = 0;
  CInternetSession session_;
  std::unique_ptr<CFtpConnection> connection_;
};

TEST_F(FtpDownloadTest, FilesAreReadWithTheirLength) {
  ULONGLONG length = 0;
  EXPECT_EQ(body_, Download("/pub/Setup_Game.exe", &length));
  EXPECT_EQ(100000u, length);
  EXPECT_EQ("spaced", Download("/pub/a b.exe", &length));
  EXPECT_EQ(6u, length);

  CFtpFileFind find(connection_.get());
  // A wildcard is not expanded and a missing file is not found. After a failed find, GetLength
  // answers 0.
  EXPECT_FALSE(find.FindFile("/pub/*.exe"));
  EXPECT_FALSE(find.FindFile("/pub/missing.exe"));
  EXPECT_EQ(0u, find.GetLength());
  // Opening with this access value is refused locally rather than tried on the server.
  EXPECT_EQ(ERROR_INTERNET_INVALID_OPERATION, ErrorOf([&] { connection_->OpenFile("/pub/new", 0x40000000); }));
}

TEST_F(FtpDownloadTest, MissingCutOffAndSilentTransfersFail) {
  // A missing file fails at OpenFile, before any read.
  EXPECT_EQ(ERROR_INTERNET_EXTENDED_ERROR, ErrorOf([&] { delete connection_->OpenFile("/pub/missing.exe"); }));

  ULONGLONG length = 0;
  std::string got;
  EXPECT_EQ(ERROR_INTERNET_CONNECTION_ABORTED, ErrorOf([&] { got = Download("/pub/cut-Game.exe", &length); }));

  session_.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 300);
  // The lowered receive time-out is taken up by a connection made after it is set.
  connection_.reset(session_.GetFtpConnection("127.0.0.1", nullptr, nullptr, port_, TRUE));
  std::unique_ptr<CInternetFile> file(connection_->OpenFile("/pub/stall-Game.exe"));
  got.clear();
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, ErrorOf([&] { ReadAll(file.get(), &got); }));
  // The first 50000 bytes arrive before the server stalls.
  EXPECT_EQ(body_.substr(0, 50000), got);

  // A refused FTP connection throws from GetFtpConnection itself.
  EXPECT_EQ(ERROR_INTERNET_CANNOT_CONNECT,
            ErrorOf([&] { delete session_.GetFtpConnection("127.0.0.1", nullptr, nullptr, ClosedPort()); }));
}

}  // namespace
