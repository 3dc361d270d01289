// Many GETs side by side within one time limit: each file whole or failed
// alone with a reason, a bounded set of transfers at once whose slots come
// back, what is still on its way at the limit given up (a name still being
// looked up too, without waiting for it), the stop check heard, a broken
// loop failing what waits; over https, servers trusted or refused, and
// sessions and connections kept.
#include "platform/inet/inet.h"

#include <dlfcn.h>
#include <netdb.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

// [SECTION] A lookup the test holds
//
// libcurl looks names up with the C library's getaddrinfo on a thread of
// its own. This program's getaddrinfo stands in front of the C library's:
// every name passes through to it but kHeldName, whose lookup waits until
// the test lets it go, as a lookup waits on name servers that do not
// answer.

namespace {

constexpr char kHeldName[] = "held.lookup.test";

struct HeldLookups {
  std::mutex lock;
  std::condition_variable changed;
  bool released = false;
  int started = 0;
  int ended = 0;
};

HeldLookups& Held() {
  static HeldLookups held;
  return held;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
  using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static const Lookup next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (node == nullptr || strcmp(node, kHeldName) != 0) return next(node, service, hints, res);
  HeldLookups& held = Held();
  std::unique_lock<std::mutex> lock(held.lock);
  ++held.started;
  held.changed.notify_all();
  // Bounded, so that a batch that waits for the lookup fails its test
  // instead of hanging it.
  held.changed.wait_for(lock, std::chrono::milliseconds(orvtest::kHangMs), [&] { return held.released; });
  ++held.ended;
  held.changed.notify_all();
  return EAI_NONAME;
}

namespace {

// Holds lookups of kHeldName while it lives; lets them go and waits for
// them to end as it goes.
class HeldLookup {
 public:
  HeldLookup() {
    std::lock_guard<std::mutex> lock(Held().lock);
    Held().released = false;
  }
  ~HeldLookup() {
    HeldLookups& held = Held();
    std::unique_lock<std::mutex> lock(held.lock);
    held.released = true;
    held.changed.notify_all();
    held.changed.wait_for(lock, std::chrono::milliseconds(orvtest::kHangMs),
                          [&] { return held.ended == held.started; });
  }
  int started() {
    std::lock_guard<std::mutex> lock(Held().lock);
    return Held().started;
  }
  // Lookups under way now.
  int waiting() {
    std::lock_guard<std::mutex> lock(Held().lock);
    return Held().started - Held().ended;
  }
};

using Reply = orvtest::LocalHttpServer::Reply;

class InternetBatchTest : public ::testing::Test {
 protected:
  orvtest::ScopedEnv noProxy{"no_proxy", "*"};
  orvtest::LocalHttpServer server;
  platform::InternetSettings settings;
};

TEST_F(InternetBatchTest, EachFileComesWholeOrFailsAlone) {
  Reply css;
  css.body = "p { color: red }";
  css.headers = "Content-Type: text/css\r\n";
  server.Set("/a.css", css);
  Reply big;
  big.body = std::string(5000, 'b');
  server.Set("/big", big);
  Reply cut;
  cut.body = std::string(1000, 'c');
  cut.cutAfter = 300;
  server.Set("/cut", cut);
  Reply moved;
  moved.status = 302;
  moved.body = "elsewhere";
  moved.headers = "Location: /a.css\r\n";
  server.Set("/moved", moved);
  struct Case {
    std::string url;
    std::string body;  // when fetched
    bool fetched;
  };
  const Case cases[] = {
      {server.Url("/a.css"), css.body, true},
      {server.Url("/missing"), "", false},
      {server.Url("/big"), "", false},  // over its limit of 4096
      {server.Url("/cut"), "", false},  // shorter than its length
      {server.Url("/moved"), "", false},  // redirects are not followed
      {"ftp://127.0.0.1/file", "", false},
      {"http://bad host/x", "", false},
      {"not an address", "", false},
  };
  platform::InternetBatch batch(settings);
  for (const Case& c : cases) batch.Add(c.url, 4096);
  EXPECT_TRUE(batch.Run(20000));
  ASSERT_EQ(batch.Results().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    const platform::InternetBatch::Result& r = batch.Results()[i];
    EXPECT_EQ(r.error.empty(), cases[i].fetched) << r.error;
    EXPECT_EQ(r.body, cases[i].body);
    EXPECT_FALSE(r.givenUp);
  }
  EXPECT_EQ(batch.Results()[0].contentType, "text/css");
}

// What a batch may not fetch fails at once, saying why, and reaches no
// server: a host name beyond ASCII, a port browsers never fetch from
// (allowed or not), a port the batch was not allowed.
TEST_F(InternetBatchTest, AddressesItMayNotFetchFailAtOnceSayingWhy) {
  Reply file;
  file.body = "here";
  server.Set("/f", file);
  const std::string port = std::to_string(server.port());
  const std::string beyondAscii = "a host name beyond ASCII: such hosts are not supported";
  struct Case {
    std::string url;
    std::string error;  // empty: fetched
    int refusedPort;    // the port refused, -1 none
  };
  const Case cases[] = {
      {server.Url("/f"), "", -1},
      {u8"http://例子.测试:" + port + "/f", beyondAscii, -1},
      {u8"HTTPS://user@bücher.test/f?q=1", beyondAscii, -1},
      {u8"ftp://例子.测试/f", "not an http or https address", -1},
      {"http://127.0.0.1:25/f", "port 25 is one browsers never fetch from", 25},
      {"http://127.0.0.1:6000/f", "port 6000 is one browsers never fetch from", 6000},
      {"https://127.0.0.1:6667/f", "port 6667 is one browsers never fetch from", 6667},
      {"http://127.0.0.1:53/f", "port 53 is one browsers never fetch from", 53},
      {"http://127.0.0.1:8081/f", "port 8081 is not one this process may connect to", 8081},
  };
  platform::InternetBatch batch(settings);
  batch.AllowPorts({80, 443, 25, 53, server.port()});
  for (const Case& c : cases) batch.Add(c.url, 4096);
  EXPECT_TRUE(batch.Run(20000));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    const platform::InternetBatch::Result& r = batch.Results()[i];
    EXPECT_EQ(r.error, cases[i].error);
    EXPECT_EQ(r.refusedPort, cases[i].refusedPort);
    EXPECT_EQ(r.body, cases[i].error.empty() ? "here" : "");
  }
  EXPECT_EQ(server.requests(), 1);
}

// A name whose lookup could not start its thread (the process may start
// no more threads, or has no memory for one) is given up saying so, not
// as a name that does not resolve, which is libcurl's code for both.
TEST_F(InternetBatchTest, ALookupWhoseThreadCouldNotStartIsGivenUpSayingSo) {
  Reply file;
  file.body = "here";
  server.Set("/here", file);
  struct Case {
    const char* name;
    bool threads;  // threads can start
    std::string error;
  };
  const Case cases[] = {
      {"no thread can start", false, platform::kLookupThreadNotStarted},
      {"threads start", true, "Couldn't resolve host name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pthread_attr_t before;
    ASSERT_EQ(pthread_getattr_default_np(&before), 0);
    pthread_attr_t none;
    pthread_attr_init(&none);
    // No stack that large fits in any address space: no thread of this
    // program starts until the defaults are back.
    ASSERT_EQ(pthread_attr_setstacksize(&none, size_t{1} << 62), 0);
    if (!c.threads) {
      ASSERT_EQ(pthread_setattr_default_np(&none), 0);
    }
    platform::InternetBatch batch(settings);
    batch.Add("http://no.such.name.invalid/p.png", 4096);
    batch.Add(server.Url("/here"), 4096);
    const bool ran = batch.Run(orvtest::kHangMs);
    pthread_setattr_default_np(&before);
    pthread_attr_destroy(&none);
    pthread_attr_destroy(&before);
    EXPECT_TRUE(ran);
    EXPECT_EQ(batch.Results()[0].error, c.error);
    // An address by number needs no lookup.
    EXPECT_EQ(batch.Results()[1].body, "here") << batch.Results()[1].error;
  }
}

// A page's address is sent as browsers send it: what they escape in a
// path or a query escaped, bytes beyond ASCII too, the rest as it stands.
TEST_F(InternetBatchTest, AddressesAreSentAsBrowsersSendThem) {
  struct Case {
    std::string object;  // as the page process resolved it
    std::string sent;    // the request's target
  };
  const Case cases[] = {
      {"/a%zz/100%?b=%", "/a%zz/100%?b=%"},
      {"/p`{}^|\\?q=`{}^|\\'", "/p%60%7B%7D%5E|\\?q=`{}^|\\%27"},
      {"/\"<>?\"<>", "/%22%3C%3E?%22%3C%3E"},
      {u8"/中?文#节", "/%E4%B8%AD?%E6%96%87"},
      {"?q", "/?q"},
  };
  platform::InternetBatch batch(settings);
  for (const Case& c : cases) {
    Reply reply;
    reply.body = c.sent;
    server.Set(c.sent, reply);
    batch.Add(server.Url("") + c.object, 4096);
  }
  EXPECT_TRUE(batch.Run(20000));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].object);
    EXPECT_EQ(batch.Results()[i].error, "");
    EXPECT_EQ(batch.Results()[i].body, cases[i].sent);
  }
}

TEST_F(InternetBatchTest, ASilentServerHoldsUpNothingElseAndIsGivenUpAtTheLimit) {
  orvtest::SilentHttpServer silent;
  Reply file;
  file.body = "here";
  server.Set("/here", file);
  // A server that keeps sending, too slowly to end by the limit: never
  // silent for its receive time-out, yet given up.
  orvtest::LocalHttpServer slow;
  slow.Set("/drip", orvtest::LocalHttpServer::Dripping(std::string(1000, 'd'), 50));
  settings.receiveTimeoutMs = 400;
  platform::InternetBatch batch(settings);
  batch.Add(silent.Url("/first"), 4096);
  batch.Add(slow.Url("/drip"), 4096);
  batch.Add(server.Url("/here"), 4096);
  batch.Add(silent.Url("/second"), 4096);
  // Longer than the receive time-out: the silent ones end by it, the
  // dripping one by the limit.
  EXPECT_TRUE(batch.Run(1500));
  const std::vector<platform::InternetBatch::Result>& r = batch.Results();
  EXPECT_EQ(r[2].body, "here");
  EXPECT_TRUE(r[2].error.empty()) << r[2].error;
  for (size_t i : {0u, 1u, 3u}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(r[i].error.empty());
    EXPECT_TRUE(r[i].body.empty());
  }
  EXPECT_FALSE(r[0].givenUp);  // timed out: it ended before the limit
  EXPECT_TRUE(r[1].givenUp);
  EXPECT_FALSE(r[3].givenUp);
}

TEST_F(InternetBatchTest, ABoundedSetRunsAtOnceAndTheRestWaitingAtTheLimitAreGivenUp) {
  // Three servers that never answer, ten files asked of each.
  orvtest::SilentHttpServer silent[3];
  platform::InternetBatch batch(settings);
  for (orvtest::SilentHttpServer& server : silent) {
    for (int i = 0; i < 10; ++i) batch.Add(server.Url("/p" + std::to_string(i) + ".png"), 4096);
  }
  EXPECT_TRUE(batch.Run(1000));
  EXPECT_EQ(batch.PeakRunning(), platform::kInternetBatchAtOnce);
  for (const platform::InternetBatch::Result& r : batch.Results()) {
    EXPECT_TRUE(r.givenUp);
    EXPECT_FALSE(r.error.empty());
  }
  // As many as a server may have, in order; those waiting never connected.
  const size_t per = platform::kInternetBatchPerServer;
  const int expected[3] = {static_cast<int>(per), static_cast<int>(per),
                           static_cast<int>(platform::kInternetBatchAtOnce - 2 * per)};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(orvtest::WaitUntil([&] { return silent[s].connections() >= expected[s]; }, 5000));
    EXPECT_EQ(silent[s].connections(), expected[s]);
  }
}

TEST_F(InternetBatchTest, TheStopCheckEndsTheBatchAndEachPoolBoundsItsBodies) {
  orvtest::SilentHttpServer silent;
  int asked = 0;
  settings.stop = [&asked] { return ++asked > 3; };
  {
    platform::InternetBatch batch(settings);
    batch.Add(silent.Url("/a"), 4096);
    batch.Add(silent.Url("/b"), 4096);
    EXPECT_FALSE(batch.Run(20000));
    for (const platform::InternetBatch::Result& r : batch.Results()) {
      EXPECT_FALSE(r.givenUp);
      EXPECT_FALSE(r.error.empty());
    }
  }
  settings.stop = nullptr;
  // Two files that together take their pool over its limit; a third in a
  // pool of its own.
  Reply file;
  file.body = std::string(600, 'f');
  server.Set("/one", file);
  server.Set("/two", file);
  server.Set("/three", file);
  platform::InternetBatch batch(settings);
  batch.SetPoolLimit(0, 1000);
  batch.SetPoolLimit(1, 1000);
  batch.Add(server.Url("/one"), 4096);
  batch.Add(server.Url("/two"), 4096);
  batch.Add(server.Url("/three"), 4096, 1);
  EXPECT_TRUE(batch.Run(20000));
  const std::vector<platform::InternetBatch::Result>& r = batch.Results();
  EXPECT_EQ(r[0].error.empty() + r[1].error.empty(), 1) << r[0].error << " / " << r[1].error;
  EXPECT_EQ(r[0].body.size() + r[1].body.size(), 600u);
  EXPECT_EQ(r[0].error + r[1].error, "too large");
  EXPECT_EQ(r[2].body, file.body);
}

TEST_F(InternetBatchTest, EveryFileComesWholeWhenMoreWaitThanMayRunAtOnce) {
  // More files on one server than it may have at once, and more in all
  // than may run at once: each slot must come back for the next to start.
  struct Case {
    int servers;
    int filesEach;
  };
  const Case cases[] = {
      {1, 2 * static_cast<int>(platform::kInternetBatchPerServer) + 1},
      {3, static_cast<int>(platform::kInternetBatchPerServer) + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.servers);
    std::vector<std::unique_ptr<orvtest::LocalHttpServer>> servers;
    platform::InternetBatch batch(settings);
    std::vector<std::string> bodies;
    for (int s = 0; s < c.servers; ++s) {
      servers.push_back(std::make_unique<orvtest::LocalHttpServer>());
      for (int i = 0; i < c.filesEach; ++i) {
        Reply file;
        file.body = "file " + std::to_string(s) + "/" + std::to_string(i);
        servers.back()->Set("/f" + std::to_string(i), file);
        batch.Add(servers.back()->Url("/f" + std::to_string(i)), 4096);
        bodies.push_back(file.body);
      }
    }
    // Nothing counts as fetched before it is.
    for (const platform::InternetBatch::Result& r : batch.Results()) EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(batch.Run(orvtest::kHangMs));
    ASSERT_EQ(batch.Results().size(), bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
      SCOPED_TRACE(bodies[i]);
      EXPECT_TRUE(batch.Results()[i].error.empty()) << batch.Results()[i].error;
      EXPECT_EQ(batch.Results()[i].body, bodies[i]);
      EXPECT_FALSE(batch.Results()[i].givenUp);
    }
    EXPECT_LE(batch.PeakRunning(), platform::kInternetBatchAtOnce);
  }
}

TEST_F(InternetBatchTest, ABrokenLoopFailsEveryFileNotFetched) {
  // Some running, some waiting for their server's slots, when the loop
  // breaks; and a loop that breaks once one file has come.
  orvtest::SilentHttpServer silent;
  Reply file;
  file.body = "here";
  server.Set("/here", file);
  for (size_t breakAt : {size_t{0}, size_t{3}}) {
    SCOPED_TRACE(breakAt);
    platform::InternetBatch batch(settings);
    batch.Add(server.Url("/here"), 4096);
    for (size_t i = 0; i < platform::kInternetBatchPerServer + 2; ++i) batch.Add(silent.Url("/s"), 4096);
    batch.BreakLoopAt(breakAt);
    EXPECT_TRUE(batch.Run(orvtest::kHangMs));
    const std::vector<platform::InternetBatch::Result>& r = batch.Results();
    for (size_t i = 1; i < r.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NE(r[i].error.find("broke off"), std::string::npos) << r[i].error;
      EXPECT_TRUE(r[i].body.empty());
      EXPECT_FALSE(r[i].givenUp);
    }
    // The file that was there before the loop broke stays fetched.
    if (r[0].error.empty()) {
      EXPECT_EQ(r[0].body, "here");
    } else {
      EXPECT_TRUE(r[0].body.empty());
    }
  }
}

TEST_F(InternetBatchTest, ANameStillBeingLookedUpIsGivenUpAtTheLimitWithoutWaitingForIt) {
  HeldLookup held;
  Reply file;
  file.body = "here";
  server.Set("/here", file);
  platform::InternetBatch batch(settings);
  batch.Add(std::string("http://") + kHeldName + "/p.png", 4096);
  batch.Add(server.Url("/here"), 4096);
  EXPECT_TRUE(batch.Run(500));
  if (held.started() == 0) GTEST_SKIP() << "libcurl's lookups do not pass through this program's getaddrinfo here";
  // The batch answered while the lookup still waited.
  EXPECT_EQ(held.waiting(), 1);
  const std::vector<platform::InternetBatch::Result>& r = batch.Results();
  EXPECT_TRUE(r[0].givenUp);
  EXPECT_FALSE(r[0].error.empty());
  EXPECT_TRUE(r[1].error.empty()) << r[1].error;
  EXPECT_EQ(r[1].body, "here");
}

// [SECTION] https

class InternetBatchHttpsTest : public InternetBatchTest {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::TrustInternetCertificates(ca.caFile())); }
  void TearDown() override { platform::TrustInternetCertificates(""); }

  // Fetches `count` files of `https` in one batch; answers how many came whole.
  int FetchAll(orvtest::LocalHttpsServer& https, int count) {
    platform::InternetBatch batch(settings);
    for (int i = 0; i < count; ++i) batch.Add(https.Url("/p" + std::to_string(i) + ".png"), 4096);
    EXPECT_TRUE(batch.Run(orvtest::kHangMs));
    int whole = 0;
    for (int i = 0; i < count; ++i) {
      const platform::InternetBatch::Result& r = batch.Results()[static_cast<size_t>(i)];
      EXPECT_TRUE(r.error.empty()) << r.error;
      whole += r.body == "picture " + std::to_string(i) ? 1 : 0;
    }
    return whole;
  }
  static void SetFiles(orvtest::LocalHttpsServer& https, int count) {
    for (int i = 0; i < count; ++i) https.Set("/p" + std::to_string(i) + ".png", "picture " + std::to_string(i));
  }

  orvtest::TestCertificateAuthority ca;
};

TEST_F(InternetBatchHttpsTest, OnlyServersTheTrustedCertificatesVouchForAreFetched) {
  orvtest::LocalHttpsServer trusted(ca);
  orvtest::TestCertificateAuthority otherCa;
  orvtest::LocalHttpsServer stranger(otherCa);
  trusted.Set("/a.png", "picture");
  stranger.Set("/a.png", "picture");
  struct Case {
    std::string url;
    bool fetched;
  };
  std::string named = trusted.Url("/a.png");
  named.replace(named.find("127.0.0.1"), 9, "localhost");  // the certificate names 127.0.0.1 only
  const Case cases[] = {
      {trusted.Url("/a.png"), true},
      {stranger.Url("/a.png"), false},
      {named, false},
  };
  platform::InternetBatch batch(settings);
  for (const Case& c : cases) batch.Add(c.url, 4096);
  EXPECT_TRUE(batch.Run(orvtest::kHangMs));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].url);
    const platform::InternetBatch::Result& r = batch.Results()[i];
    EXPECT_EQ(r.error.empty(), cases[i].fetched) << r.error;
    if (!cases[i].fetched) {
      EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    }
    EXPECT_EQ(r.body, cases[i].fetched ? "picture" : "");
  }

  // The certificates were read once: a new server is trusted with the file
  // gone. The system's certificates do not vouch for the test's servers.
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "ca.pem", orvtest::ReadFile(ca.caFile()));
  ASSERT_TRUE(platform::TrustInternetCertificates(dir / "ca.pem"));
  ASSERT_EQ(0, unlink((dir / "ca.pem").c_str()));
  EXPECT_FALSE(platform::TrustInternetCertificates(dir / "ca.pem"));
  orvtest::LocalHttpsServer later(ca);
  later.Set("/a.png", "picture");
  platform::InternetBatch trustedBatch(settings);
  trustedBatch.Add(later.Url("/a.png"), 4096);
  EXPECT_TRUE(trustedBatch.Run(orvtest::kHangMs));
  EXPECT_TRUE(trustedBatch.Results()[0].error.empty()) << trustedBatch.Results()[0].error;

  ASSERT_TRUE(platform::TrustInternetCertificates(""));
  orvtest::LocalHttpsServer unknown(ca);
  unknown.Set("/a.png", "picture");
  platform::InternetBatch systemBatch(settings);
  systemBatch.Add(unknown.Url("/a.png"), 4096);
  EXPECT_TRUE(systemBatch.Run(orvtest::kHangMs));
  EXPECT_FALSE(systemBatch.Results()[0].error.empty());
  EXPECT_TRUE(systemBatch.Results()[0].body.empty());
}

TEST_F(InternetBatchHttpsTest, SessionsAreKeptForTheProcessAndConnectionsWhereTheServerKeepsThem) {
  const int files = 3 * static_cast<int>(platform::kInternetBatchPerServer);
  {
    // A server that closes each connection: a connection that starts once
    // one has ended resumes a session, and the next batch does too. (A
    // session of TLS 1.3 serves one resumption: connections that start
    // together before any ended make sessions of their own.)
    orvtest::LocalHttpsServer closing(ca, 1, true);
    SetFiles(closing, files);
    EXPECT_EQ(FetchAll(closing, files), files);
    EXPECT_EQ(closing.handshakes(), files);
    EXPECT_GE(closing.resumed(), 1);
    for (int batch = 1; batch <= 2; ++batch) {
      SCOPED_TRACE(batch);
      const int resumed = closing.resumed();
      EXPECT_EQ(FetchAll(closing, 1), 1);
      EXPECT_EQ(closing.resumed(), resumed + 1);
    }
  }
  {
    // A server that keeps them: no more connections than may run at once.
    orvtest::LocalHttpsServer keeping(ca, 1, false);
    SetFiles(keeping, files);
    EXPECT_EQ(FetchAll(keeping, files), files);
    EXPECT_EQ(keeping.requests(), files);
    EXPECT_LE(keeping.handshakes(), static_cast<int>(platform::kInternetBatchPerServer));
  }
}

}  // namespace
