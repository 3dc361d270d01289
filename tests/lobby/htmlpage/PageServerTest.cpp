// The page process (OrvHtmlPage) itself, spoken to over its channel as a
// pane speaks to it: a layout answer that fits its frame whatever the page
// links, one deadline for a page and all it links with busy answers until
// then, a pointer event answered with the page's layout when it moved what
// the page holds, and a process that ends as soon as its pane has gone.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/PageChannel.h"
#include "lobby/htmlpage/PageSandbox.h"
#include "tests/lobby/htmlpage/ConfinedChild.h"
#include "tests/lobby/htmlpage/RealPageProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using ServerTestClock = std::chrono::steady_clock;

int ServerTestMsSince(ServerTestClock::time_point t) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(ServerTestClock::now() - t).count());
}

// The pane's side of one page process, bare: started as a pane starts it
// (its channel and picture memory on descriptors 3 and 4, the locale and
// the sanitizers' settings of the environment), its answers read as
// frames.
class BarePageProcess {
 public:
  // Its pages and what they link are on the servers of `urls`; with
  // `hosts`, that hosts file's names resolve for it.
  bool Start(const std::vector<std::string>& urls, const std::string& hosts = std::string()) {
    return m_side.Start([&](int channel, void** pictures) {
      return realpage::Spawn(channel, pictures, realpage::ServersOf(urls), hosts);
    });
  }

  // Asks for `url` in a pane of 400 x 240 (a scroll bar of 16), from now.
  void Open(const std::string& url) {
    m_opened = ServerTestClock::now();
    m_lastFrame = m_opened;
    Send(pagechannel::Frame(pagechannel::kOpen, pagechannel::OpenRecord{1, 400, 240, 16}, url));
  }

  // Reads what has come, waiting at most `ms` for it: the layout, the
  // first picture after it, the longest wait between two frames before
  // the layout.
  void Take(int ms) {
    if (m_side.channel < 0) return;
    realpage::ReadFrames(m_side.channel, ms, &m_reader, [this](DWORD type, const std::string& payload) {
      if (!m_laidOut) {
        longestSilenceMs = std::max(longestSilenceMs, ServerTestMsSince(m_lastFrame));
        m_lastFrame = ServerTestClock::now();
      }
      if (type == pagechannel::kLayout && !m_laidOut) {
        m_laidOut = true;
        m_layoutError = pagechannel::ParseLayout(payload, &m_layout);
      } else if (type == pagechannel::kPicture && m_laidOut && !m_pictured) {
        m_pictured = pagechannel::ParsePicture(payload, &m_picture).empty() && m_picture.slot < pagechannel::kSlots;
      } else if (type != pagechannel::kBusy && type != pagechannel::kConfinement && !m_laidOut) {
        m_layoutError = "a frame of type " + std::to_string(type) + " before the layout";
      }
    });
  }
  bool LaidOut() const { return m_laidOut; }
  int MsSinceOpened() const { return ServerTestMsSince(m_opened); }
  // Waits at most `ms` from the open for the layout: "" and the layout,
  // else what came instead.
  std::string Layout(int ms, pagechannel::PageLayout* layout) {
    while (!m_laidOut && m_reader.Error().empty() && ServerTestMsSince(m_opened) < ms) {
      Take(std::max(1, ms - ServerTestMsSince(m_opened)));
    }
    if (!m_laidOut) return "no layout within " + std::to_string(ms) + " ms " + m_reader.Error();
    *layout = m_layout;
    return m_layoutError;
  }
  // After the layout: the first picture's colour at (x, y) of the page;
  // white off it.
  bool Pictured(int ms) {
    const ServerTestClock::time_point start = ServerTestClock::now();
    while (!m_pictured && ServerTestMsSince(start) < ms) Take(10);
    return m_pictured;
  }
  COLORREF Pixel(int x, int y) const { return m_side.Pixel(m_picture, x, y); }

  // Sends the pane's request `frame`.
  void Send(const std::string& frame) { m_side.Send(frame); }
  // Reads, within `ms`, the answer to the request `serial` after the
  // layout: the types of its frames in order, and the last layout and
  // picture among them. Each picture's slot is given back at the next
  // call, as the pane gives it back once it has copied it; Pixel reads the
  // last one meanwhile. False when it did not come whole.
  bool Answer(DWORD serial, int ms, std::vector<DWORD>* types, pagechannel::PageLayout* layout) {
    if (m_pictured && !m_released) {
      Send(pagechannel::Frame(pagechannel::kRelease, pagechannel::ReleaseRecord{m_picture.slot}));
      m_released = true;
    }
    types->clear();
    bool answered = false;
    const ServerTestClock::time_point start = ServerTestClock::now();
    while (!answered && m_side.channel >= 0 && ServerTestMsSince(start) < ms) {
      realpage::ReadFrames(m_side.channel, 10, &m_reader, [&](DWORD type, const std::string& payload) {
        if (type == pagechannel::kBusy || type == pagechannel::kConfinement) return;
        types->push_back(type);
        if (type == pagechannel::kLayout) {
          EXPECT_EQ(pagechannel::ParseLayout(payload, layout), "");
        } else if (type == pagechannel::kPicture) {
          EXPECT_EQ(pagechannel::ParsePicture(payload, &m_picture), "");
          m_pictured = true;
          m_released = false;
          answered = m_picture.serial == serial;
        } else if (type == pagechannel::kDone) {
          pagechannel::DoneRecord done{};
          EXPECT_EQ(pagechannel::ParseDone(payload, &done), "");
          answered = done.serial == serial;
        }
      });
    }
    return answered;
  }
  const pagechannel::PictureRecord& Picture() const { return m_picture; }

  // The pane goes: its end of the channel closed, or no longer read.
  void Close() {
    close(m_side.channel);
    m_side.channel = -1;
  }
  void StopReading() { shutdown(m_side.channel, SHUT_RD); }
  // Whether the process has ended within `ms`.
  bool EndedWithin(int ms) {
    const bool ended = orvtest::WaitUntil([this] { return waitpid(m_side.pid, nullptr, WNOHANG) == m_side.pid; }, ms);
    if (ended) m_side.pid = -1;
    return ended;
  }

  int longestSilenceMs = 0;

 private:
  realpage::PaneSide m_side;
  pagechannel::FrameReader m_reader;
  ServerTestClock::time_point m_opened;
  ServerTestClock::time_point m_lastFrame;
  bool m_laidOut = false;
  pagechannel::PageLayout m_layout;
  std::string m_layoutError;
  bool m_pictured = false;
  bool m_released = false;
  pagechannel::PictureRecord m_picture{};
};

class PageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(orvtest::BuiltProgram(kHtmlPageProgram)))
        << "the page process " << kHtmlPageProgram << " is not built beside the tests";
    orvtest::LocalHttpServer::Reply sheet;
    sheet.body = "body { background-color: #ff0000 }";
    site.Set("/red.css", sheet);
    orvtest::LocalHttpServer::Reply picture;
    picture.body = orvtest::MakeJpeg(40, 20, 90, [](int, int) { return 0x00C000u; });
    site.Set("/here.jpg", picture);
  }
  // Allowed to connect to the site and the servers of `others`; the names
  // of the hosts file `hosts`, when given, resolve for it.
  std::unique_ptr<BarePageProcess> Started(std::vector<std::string> others = {},
                                           const std::string& hosts = std::string()) {
    auto process = std::make_unique<BarePageProcess>();
    others.push_back(site.Url("/"));
    EXPECT_TRUE(process->Start(others, hosts));
    return process;
  }
  std::string Page(const std::string& path, const std::string& html) {
    orvtest::LocalHttpServer::Reply page;
    page.body = html;
    site.Set(path, page);
    return site.Url(path);
  }

  orvtest::LocalHttpServer site;
};

TEST_F(PageServerTest, APageLinkingMoreThanAFrameHoldsShowsWithTheFirstLinksThatFit) {
  struct Case {
    const char* name;
    std::string url;
    int links;
    std::string prefix;  // of each link's address, before its number
  };
  // 1,100 addresses of 2,000 bytes each, in a page of 27 KB; 700 relative
  // ones under an address of 3,500 bytes.
  const std::string base = site.Url("/" + std::string(2000 - site.Url("/").size() - 5, 'b') + "/");
  std::string manyLong = "<html><head><title>long links</title><base href=\"" + base + "\"></head><body>";
  for (int i = 0; i < 1100; ++i) manyLong += "<a href=\"" + std::to_string(i) + "\">" + std::to_string(i) + "</a> ";
  const std::string folder = "/" + std::string(3500 - site.Url("/").size() - 11, 'f') + "/";
  std::string relative = "<html><head><title>relative links</title></head><body>";
  for (int i = 0; i < 700; ++i) relative += "<a href=\"" + std::to_string(i) + "\">" + std::to_string(i) + "</a> ";
  const Case cases[] = {
      {"long links", Page("/long.html", manyLong), 1100, base},
      {"relative links", Page(folder + "page.html", relative), 700, site.Url(folder)},
  };
  std::vector<std::unique_ptr<BarePageProcess>> processes;
  for (const Case& c : cases) {
    processes.push_back(Started());
    processes.back()->Open(c.url);
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    pagechannel::PageLayout layout;
    ASSERT_EQ(processes[k]->Layout(orvtest::kHangMs, &layout), "");
    EXPECT_EQ(layout.flags, 0u) << layout.why;
    EXPECT_EQ(layout.title, c.name);
    ASSERT_FALSE(layout.links.empty());
    ASSERT_LT(layout.links.size(), static_cast<size_t>(c.links));
    // The first ones, in order, each with its area, as many as fit.
    size_t used = sizeof(pagechannel::LayoutRecord) + layout.title.size() + layout.why.size();
    for (size_t i = 0; i < layout.links.size(); ++i) {
      ASSERT_EQ(layout.links[i], c.prefix + std::to_string(i));
      used += sizeof(DWORD) + layout.links[i].size();
    }
    std::vector<int> areas(layout.links.size(), 0);
    for (const pagechannel::LinkArea& a : layout.areas) ++areas[a.link];
    for (size_t i = 0; i < layout.links.size(); ++i) EXPECT_GT(areas[i], 0) << i;
    used += layout.areas.size() * sizeof(pagechannel::LinkArea);
    const std::string next = c.prefix + std::to_string(layout.links.size());
    EXPECT_GT(used + sizeof(DWORD) + next.size() + sizeof(pagechannel::LinkArea), pagechannel::kMaxFramePayload);
  }
}

// Every page answers its layout by the deadline and the answer limit after
// it, as the pane waits for it, with busy answers meanwhile often enough
// for the pane's watchdog; what it linked that had not come is counted.
// The pages wait out the deadline side by side.
TEST_F(PageServerTest, APageAndAllItLinksAreGivenUpAtOneDeadline) {
  orvtest::SilentHttpServer silent;
  orvtest::LocalHttpServer dripping;
  dripping.Set("/drip.css", orvtest::LocalHttpServer::Dripping(std::string(100000, ' '), 1000));
  orvtest::LocalHttpServer slowPage;
  slowPage.Set("/page.html", orvtest::LocalHttpServer::Dripping("<html><body>" + std::string(100000, 'x'), 1000));
  std::string silentLinks = "<link rel=stylesheet href=\"/red.css\">";
  for (int i = 0; i < 20; ++i) {
    silentLinks += "<link rel=stylesheet href=\"" + silent.Url("/s" + std::to_string(i)) + ".css\">";
  }
  std::string silentPictures = "<img src=\"/here.jpg\">";
  for (int i = 0; i < 100; ++i) silentPictures += "<img src=\"" + silent.Url("/p" + std::to_string(i)) + ".png\">";
  struct Case {
    const char* name;
    std::string url;
    bool shown;  // else the error page
    DWORD givenUp;
  };
  const Case cases[] = {
      {"20 sheets and 100 pictures on a server that never answers",
       Page("/silent.html", "<html><head>" + silentLinks + "</head><body>" + silentPictures), true, 120},
      {"a sheet dripping a byte a second",
       Page("/drip.html", "<html><head><link rel=stylesheet href=\"/red.css\"><link rel=stylesheet href=\"" +
                              dripping.Url("/drip.css") + "\"></head><body><img src=\"/here.jpg\">"),
       true, 1},
      {"a page sent a byte a second", slowPage.Url("/page.html"), false, 0},
      {"a page on a server that never answers", silent.Url("/page.html"), false, 0},
  };
  std::vector<std::unique_ptr<BarePageProcess>> processes;
  for (const Case& c : cases) {
    processes.push_back(Started({silent.Url("/"), dripping.Url("/"), slowPage.Url("/")}));
    processes.back()->Open(c.url);
  }
  // Read side by side, as each pane reads its own.
  const int answerBy = static_cast<int>(pagechannel::kPageDeadlineMs + pagechannel::AnswerLimitMs());
  const ServerTestClock::time_point opened = ServerTestClock::now();
  for (bool waiting = true; waiting && ServerTestMsSince(opened) < answerBy + 1000;) {
    waiting = false;
    for (const std::unique_ptr<BarePageProcess>& process : processes) {
      process->Take(10);
      waiting = waiting || !process->LaidOut();
    }
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    BarePageProcess& process = *processes[k];
    pagechannel::PageLayout layout;
    ASSERT_EQ(process.Layout(answerBy, &layout), "");
    EXPECT_LT(process.longestSilenceMs, static_cast<int>(pagechannel::AnswerLimitMs()));
    EXPECT_EQ((layout.flags & pagechannel::kFailed) == 0, c.shown) << layout.why;
    EXPECT_EQ(layout.givenUp, c.givenUp);
    if (!c.shown) continue;
    // The sheet that came is used, and the picture that came is drawn
    // (green, at the body's margin).
    ASSERT_TRUE(process.Pictured(orvtest::kHangMs));
    EXPECT_EQ(process.Pixel(300, 200), RGB(255, 0, 0));
    const COLORREF picture = process.Pixel(20, 15);
    EXPECT_TRUE(GetGValue(picture) > 150 && GetRValue(picture) < 80) << std::hex << picture;
  }
}

// A pointer event whose styles move what the page holds (a box that
// opens on hover) is answered with the page laid out again before its
// picture, of the event's serial: its height and links as they now are,
// beside the scroll bar once it is taller than the pane, and without it
// again once it fits. An event that only paints differently is answered
// with a picture alone, one that changes nothing with "done".
TEST_F(PageServerTest, APointerEventThatMovesWhatThePageHoldsAnswersWithItsLayoutFirst) {
  const std::string url = Page(
      "/hover.html",
      "<html><head><style>body { margin: 0; background-color: #ffffff } .box { background-color: #0000ff }"
      " .head { height: 60px } .more { display: none; height: 400px } .box:hover .more { display: block }"
      " span:hover { color: #ff0000 } a { display: block; height: 30px }</style></head><body>"
      "<div class=box><div class=head><span>words</span> and more words</div><div class=more></div></div>"
      "<a href=\"/after.html\">after</a></body></html>");
  std::unique_ptr<BarePageProcess> process = Started();
  process->Open(url);
  pagechannel::PageLayout layout;
  ASSERT_EQ(process->Layout(orvtest::kHangMs, &layout), "");
  ASSERT_TRUE(process->Pictured(orvtest::kHangMs));
  ASSERT_EQ(layout.width, 400);
  ASSERT_EQ(layout.height, 90);
  const auto linkTop = [](const pagechannel::PageLayout& l) {
    return l.areas.size() == 1 && l.links.size() == 1 ? l.areas[0].top : -1;
  };
  ASSERT_EQ(linkTop(layout), 60);
  using pagechannel::kDone;
  using pagechannel::kLayout;
  using pagechannel::kPicture;
  struct Step {
    const char* name;
    pagechannel::PointerRecord event;  // its serial set below
    std::vector<DWORD> answer;
    int width;  // of the page's layout now
    int height;
    int linkTop;
    COLORREF at300;  // the picture at (200, 300) of the page, where the box opens
  };
  const Step steps[] = {
      {"onto the box: it opens", {0, pagechannel::kMove, 200, 30, 200, 30}, {kLayout, kPicture}, 384, 490, 460,
       RGB(0, 0, 255)},
      {"within the box", {0, pagechannel::kMove, 210, 30, 210, 30}, {kDone}, 384, 490, 460, RGB(0, 0, 255)},
      {"onto its words: their colour", {0, pagechannel::kMove, 10, 8, 10, 8}, {kPicture}, 384, 490, 460,
       RGB(0, 0, 255)},
      {"away from the pane: it closes", {0, pagechannel::kLeave, 0, 0, 0, 0}, {kLayout, kPicture}, 400, 90, 60,
       RGB(255, 255, 255)},
  };
  DWORD serial = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    pagechannel::PointerRecord event = step.event;
    event.serial = ++serial;
    process->Send(pagechannel::Frame(pagechannel::kPointer, event));
    std::vector<DWORD> types;
    ASSERT_TRUE(process->Answer(serial, orvtest::kHangMs, &types, &layout));
    EXPECT_EQ(types, step.answer);
    if (step.answer.front() == kLayout) {
      EXPECT_EQ(layout.serial, serial);
    }
    EXPECT_EQ(layout.width, step.width);
    EXPECT_EQ(layout.height, step.height);
    EXPECT_EQ(linkTop(layout), step.linkTop);
    EXPECT_EQ(layout.flags, 0u);
    const pagechannel::PictureRecord& picture = process->Picture();
    if (step.answer.back() == kPicture) {
      // Packed fields by value.
      EXPECT_EQ(+picture.serial, serial);
      EXPECT_EQ(+picture.layout, layout.serial);
      EXPECT_EQ(+picture.width, step.width);
      // The band covers the page, from its top.
      EXPECT_EQ(+picture.top, 0);
      EXPECT_GE(+picture.height, step.height);
      EXPECT_EQ(process->Pixel(200, 300), step.at300);
    }
  }
}

// A picture on a port neither the web uses nor the lobby names is given up
// as any picture that cannot be fetched, where the kernel's Landlock has
// network rules: the page shows without it.
TEST_F(PageServerTest, APictureOnAPortTheLobbyDoesNotNameIsGivenUp) {
  if (confined::KernelLandlockAbi() < static_cast<int>(pagechannel::kLandlockNetworkAbi)) {
    GTEST_SKIP() << "the kernel's Landlock has no network rules";
  }
  orvtest::LocalHttpServer other;
  orvtest::LocalHttpServer::Reply picture;
  picture.body = orvtest::MakeJpeg(40, 20, 90, [](int, int) { return 0x00C000u; });
  other.Set("/there.jpg", picture);
  const std::string url =
      Page("/elsewhere.html", "<html><head><link rel=stylesheet href=\"/red.css\"></head><body><img src=\"" +
                                  other.Url("/there.jpg") + "\"><img src=\"/here.jpg\">");
  std::unique_ptr<BarePageProcess> process = Started();
  process->Open(url);
  pagechannel::PageLayout layout;
  ASSERT_EQ(process->Layout(orvtest::kHangMs, &layout), "");
  EXPECT_EQ(layout.flags & pagechannel::kFailed, 0u) << layout.why;
  ASSERT_TRUE(process->Pictured(orvtest::kHangMs));
  // The sheet and the picture on the page's own server came, in the first
  // picture's place (a picture given up takes none): beside it, where it
  // would stand had both come, the page's background.
  EXPECT_EQ(process->Pixel(300, 200), RGB(255, 0, 0));
  const COLORREF here = process->Pixel(20, 15);
  EXPECT_TRUE(GetGValue(here) > 150 && GetRValue(here) < 80) << std::hex << here;
  EXPECT_EQ(process->Pixel(70, 15), RGB(255, 0, 0));
  EXPECT_EQ(other.requests(), 0);
}

// A page with a picture on each of 64 host names shows every one, time
// after time. libcurl looks each name up on a thread of its own, and the
// process's address space is bounded: a lookup that could not start its
// thread failed as if its name did not resolve, and its picture was lost
// without being counted. Whatever is not shown is counted.
TEST_F(PageServerTest, APageOfPicturesOnManyHostNamesShowsEveryOne) {
  if (!realpage::MayMakeNamespaces()) GTEST_SKIP() << "no user namespace to give the page process a hosts file";
  constexpr int kNames = 64;
  const realpage::NamesPage page = realpage::PicturesOnNames(site, kNames);
  const std::string url = Page("/names.html", page.html);
  const orvtest::TempDir folder;
  orvtest::WriteFile(folder / "hosts", page.hosts);
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::unique_ptr<BarePageProcess> process = Started({}, folder / "hosts");
    process->Open(url);
    pagechannel::PageLayout layout;
    ASSERT_EQ(process->Layout(orvtest::kHangMs, &layout), "");
    ASSERT_TRUE(process->Pictured(orvtest::kHangMs));
    int shown = 0;
    for (const std::pair<int, int>& at : page.middles) {
      shown += process->Pixel(at.first, at.second) == realpage::NamesPage::kNamePicture;
    }
    EXPECT_EQ(shown + static_cast<int>(layout.givenUp), kNames) << pagechannel::GivenUpText(layout.reasons);
    EXPECT_EQ(shown, kNames) << pagechannel::GivenUpText(layout.reasons);
  }
}

// A pane that goes while its page's sheet drips, whether it closes the
// channel (as when the lobby is killed) or stops reading it (so that the
// process's next answer cannot be sent): the process ends on its own
// notice, within a second as a rule, and at any rate before its page's
// deadline, when the answer it then owes would have ended it anyway.
TEST_F(PageServerTest, AProcessEndsWhenItsPaneGoesWhileItFetches) {
  orvtest::LocalHttpServer dripping;
  dripping.Set("/drip.css", orvtest::LocalHttpServer::Dripping(std::string(100000, ' '), 200));
  const std::string url =
      Page("/page.html", "<html><head><link rel=stylesheet href=\"" + dripping.Url("/drip.css") + "\"></head><body>x");
  struct Case {
    const char* name;
    void (BarePageProcess::*goes)();
  };
  const Case cases[] = {
      {"the channel closed", &BarePageProcess::Close},
      {"the channel no longer read", &BarePageProcess::StopReading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int asked = dripping.requests();
    std::unique_ptr<BarePageProcess> process = Started({dripping.Url("/")});
    process->Open(url);
    ASSERT_TRUE(orvtest::WaitUntil([&] { return dripping.requests() > asked; }, orvtest::kHangMs));
    ((*process).*c.goes)();
    // Its deadline counts from the request, which it read after the open.
    const int beforeItsDeadline = static_cast<int>(pagechannel::kPageDeadlineMs) - process->MsSinceOpened();
    EXPECT_TRUE(process->EndedWithin(std::max(0, beforeItsDeadline)));
  }
}

}  // namespace
