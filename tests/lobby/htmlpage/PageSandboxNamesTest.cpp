// Names looked up as on the web, by the page process: in a network of the
// test's own (PrivateNetwork.h), from a name server double 20 ms away
// that holds an answer until the other question of its name came,
// its pages and pictures on https names of one server. The C library's
// resolver sends a name's two questions side by side with sendmmsg, which
// the filter refuses: its handler sends them by send, so a lookup asks
// both at once, a fetch by name refuses no call, and a page of pictures
// on 64 and on 128 names shows every one. The page process is a program
// of its own (not a child of the test's, which could make no thread of
// its own under ThreadSanitizer once the test's servers run).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "lobby/webpage/PageChannel.h"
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
// How long an answer waits for the other question of its name.
constexpr int kPartnerBoundMs = 2000;

class PageSandboxNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!web.ok()) GTEST_SKIP() << "no user and network namespace for a network of the test's own";
    web.names->SetDelay(kNameServerMs);
    // Side by side means the second question came before the first was
    // answered, however slowly a loaded machine runs the page process.
    web.names->HoldForPartner(kPartnerBoundMs);
  }

  privatenet::HttpsNames web;
};

// The pane's side of a page process in the network, bare: its first
// picture's pixels at the points watched, and how it says it is confined.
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
        } else if (type == pagechannel::kConfinement) {
          error = pagechannel::ParseConfinement(payload, &confinement);
          told = error.empty();
        }
      };
      const bool open = realpage::ReadFrames(m_side.channel, 100, &m_reader, take);
      if (!open) error = "the process ended";
    }
    return pictured ? "" : error.empty() ? "no picture" : error;
  }
  COLORREF Pixel(int x, int y) const { return m_side.Pixel(m_picture, x, y); }

  pagechannel::PageLayout layout;
  // The last report of how it is confined, once one came.
  pagechannel::Confinement confinement;
  bool told = false;

 private:
  realpage::PaneSide m_side;
  bool m_started = false;
  pagechannel::FrameReader m_reader;
  pagechannel::PictureRecord m_picture{};
};

// A page process of the network fetches a page by its name: the name's
// two questions (A and AAAA) go at once, the second while the first waits
// for its answer, and no call is refused.
TEST_F(PageSandboxNames, APageProcessAsksANamesTwoQuestionsAtOnceAndRefusesNoCall) {
  web.https->Set("/page.html", "<html><head><title>fetched by name</title></head><body>x</body></html>",
                 "text/html");
  NamesPane pane(web.network);
  ASSERT_TRUE(pane.ok());
  ASSERT_EQ(pane.Open("https://page.names.test/page.html"), "");
  EXPECT_EQ(pane.layout.title, "fetched by name");
  ASSERT_TRUE(pane.told);
  EXPECT_EQ(pane.confinement.refused, std::vector<LONG>{});
  EXPECT_EQ(pane.confinement.unnamed, 0u);
  EXPECT_EQ(web.names->questions(orvtest::DnsServerDouble::kTypeA), 1);
  EXPECT_EQ(web.names->questions(orvtest::DnsServerDouble::kTypeAaaa), 1);
  EXPECT_EQ(web.names->besideAnother(), 1);
}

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
