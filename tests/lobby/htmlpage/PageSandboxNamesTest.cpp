// Names looked up as on the web, under the page process's filter: in a
// network of the test's own (PrivateNetwork.h), from a name server double
// 20 ms away, its pages and pictures on https names of one server. The C
// library's resolver sends a name's two questions side by side with
// sendmmsg, which the filter refuses: its handler sends them by send, so
// a lookup asks both at once, a lookup and a fetch by name refuse no
// call, and a page of pictures on 64 and on 128 names shows every one.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "lobby/htmlpage/PageSandbox.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/inet/inet.h"
#include "tests/lobby/htmlpage/ConfinedChild.h"
#include "tests/lobby/htmlpage/PrivateNetwork.h"
#include "tests/lobby/htmlpage/RealPageProcess.h"
#include "tests/support/DnsServerDouble.h"
#include "tests/support/HangBound.h"
#include "tests/support/LocalHttpsServer.h"

// Named, not anonymous: the tests are compiled in batches.
namespace sandboxnamestest {

// As far as a name server across a network: long enough that a question
// sent while another waits for its answer shows.
constexpr int kNameServerMs = 20;

class PageSandboxNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!web.ok()) GTEST_SKIP() << "no user and network namespace for a network of the test's own";
    web.names->SetDelay(kNameServerMs);
  }

  privatenet::HttpsNames web;
};

TEST_F(PageSandboxNames, AConfinedLookupAsksBothQuestionsAtOnceAndAFetchByNameRefusesNoCall) {
  web.https->Set("/page.html", "fetched by name", "text/html");
  const privatenet::Network* inside = &web.network;
  const confined::Outcome outcome = confined::Run(
      [] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo("page.names.test", "443", &hints, &found) != 0) return -1L;
        const bool here = found->ai_family == AF_INET &&
                          reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
        freeaddrinfo(found);
        if (!here) return -2L;
        platform::InternetBatch batch(platform::InternetSettings{});
        batch.Add("https://page.names.test/page.html", 1 << 20);
        batch.Run(orvtest::kHangMs);
        const platform::InternetBatch::Result& page = batch.Results().front();
        return page.error.empty() && page.body == "fetched by name" ? 0L : -3L;
      },
      [inside] {
        if (!inside->Enter()) _exit(9);
      });
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.result, 0) << confined::Describe(outcome);
  EXPECT_EQ(outcome.refused, std::vector<int>{}) << confined::Describe(outcome);
  // getaddrinfo's, then libcurl's: both kinds of address, each lookup's
  // second question sent while its first waited for its answer.
  EXPECT_EQ(web.names->questions(orvtest::DnsServerDouble::kTypeA), 2);
  EXPECT_EQ(web.names->questions(orvtest::DnsServerDouble::kTypeAaaa), 2);
  EXPECT_EQ(web.names->besideAnother(), 2);
}

// The pane's side of a page process in the network, bare: its first
// picture's pixels at the points watched.
class NamesPane {
 public:
  explicit NamesPane(const privatenet::Network& network) {
    m_started = m_side.Start([&](int channel, void** pictures) { return network.Spawn(channel, pictures); });
  }

  bool ok() const { return m_started; }
  // Opens `url` in a pane of 400 x 240 and waits for its layout and first
  // picture: "" once they came, else what came instead.
  std::string Open(const std::string& url) {
    if (!m_side.Send(pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, 400, 240, 16}, url))) {
      return "the request not sent";
    }
    const auto start = std::chrono::steady_clock::now();
    bool pictured = false;
    std::string error;
    while (!pictured && error.empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(orvtest::kHangMs)) {
      const auto take = [&](DWORD type, const std::string& payload) {
        if (type == pagechannel::kLayout) {
          error = pagechannel::ParseLayout(payload, &layout);
        } else if (type == pagechannel::kPicture) {
          error = pagechannel::ParsePicture(payload, &m_picture);
          pictured = error.empty();
        }
      };
      const bool open = realpage::ReadFrames(m_side.channel, 100, &m_reader, take);
      if (!open) error = "the process ended";
    }
    return pictured ? "" : error.empty() ? "no picture" : error;
  }
  COLORREF Pixel(int x, int y) const { return m_side.Pixel(m_picture, x, y); }

  pagechannel::PageLayout layout;

 private:
  realpage::PaneSide m_side;
  bool m_started = false;
  pagechannel::FrameReader m_reader;
  pagechannel::PictureRecord m_picture{};
};

// A page with a picture on each of 64, then 128, https names, each looked
// up (A and AAAA) both questions at once: every picture shows.
TEST_F(PageSandboxNames, APageOfPicturesOnManyHttpsNamesShowsEveryOne) {
  for (const int count : {64, 128}) {
    SCOPED_TRACE(std::to_string(count) + " names");
    const realpage::NamesPage page = web.PicturesOnNames(count, std::to_string(count));
    const int asked = web.names->questions(orvtest::DnsServerDouble::kTypeA);
    const int beside = web.names->besideAnother();
    NamesPane pane(web.network);
    ASSERT_TRUE(pane.ok());
    ASSERT_EQ(pane.Open(page.url), "");
    int shown = 0;
    for (const std::pair<int, int>& at : page.middles) {
      shown += pane.Pixel(at.first, at.second) == realpage::NamesPage::kNamePicture;
    }
    const std::string leftOut = pagechannel::GivenUpText(pane.layout.reasons);
    EXPECT_EQ(shown, count) << leftOut;
    EXPECT_EQ(pane.layout.givenUp, 0u) << leftOut;
    EXPECT_GE(web.names->questions(orvtest::DnsServerDouble::kTypeA) - asked, count + 1);
    EXPECT_GE(web.names->besideAnother() - beside, count + 1);
  }
}

}  // namespace sandboxnamestest
