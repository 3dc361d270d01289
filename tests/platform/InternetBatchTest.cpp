// Many GETs side by side within one time limit: each file whole or failed
// alone, a bounded set of transfers at once, what is still on its way at
// the limit given up, the stop check heard.
#include "platform/inet/inet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScopedEnv.h"

namespace {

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

}  // namespace
