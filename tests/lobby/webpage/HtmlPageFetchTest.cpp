// A page and all it links fetched by one deadline: what has not come by
// then is left out (a sheet unused, a picture blank) and counted once, the
// rest is used, and so is what the page links past what it may hold or
// cannot use; a page that has not come itself is the error page; the stop
// check ends a load wherever it waits.
#include "lobby/webpage/HtmlPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/lobby/webpage/HostilePages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ScopedEnv.h"

namespace {

using hostilepages::Repeat;

// Short, so that a test waits little for what never comes.
constexpr DWORD kFetchDeadlineMs = 1000;
const COLORREF kFetchSheetRed = RGB(255, 0, 0);

class HtmlPageFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    orvtest::LocalHttpServer::Reply sheet;
    sheet.body = "body { background-color: #ff0000 }";
    site.Set("/red.css", sheet);
    orvtest::LocalHttpServer::Reply picture;
    picture.body = orvtest::MakeJpeg(20, 10, 90, [](int, int) { return 0x00C000u; });
    site.Set("/here.jpg", picture);
    orvtest::LocalHttpServer::Reply hover;
    hover.body = orvtest::MakeBmp24(8, 8, [](int, int) { return 0x0000C0u; });
    site.Set("/hover.bmp", hover);
    dripping.Set("/drip.css", orvtest::LocalHttpServer::Dripping(std::string(4000, ' '), 50));
    dripping.Set("/drip.html", orvtest::LocalHttpServer::Dripping("<html><body>" + std::string(4000, 'x'), 50));
  }

  // The colour the page shows at (x, y), laid out and drawn at 400 x 240.
  static COLORREF Shown(CHtmlPage& page, int x, int y) {
    COLORREF shown = 0;
    Drawn(page, [&](HDC dc) { shown = GetPixel(dc, x, y); });
    return shown;
  }
  // The page laid out and drawn at 400 x 240, for `look` to look at.
  static void Drawn(CHtmlPage& page, const std::function<void(HDC)>& look) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(400, 240, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 400, 240};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(page.LayOut(400));
    EXPECT_TRUE(page.Draw(dc, 0, 0, litehtml::position(0, 0, 400, 240)));
    // GetPixel reads only within the clip the page's drawing left.
    SelectClipRgn(dc, nullptr);
    look(dc);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // How many pixels of `rect` show `colour`, laid out and drawn as Shown.
  static int ShownIn(CHtmlPage& page, const RECT& rect, COLORREF colour) {
    int shown = 0;
    Drawn(page, [&](HDC dc) {
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) shown += GetPixel(dc, x, y) == colour ? 1 : 0;
      }
    });
    return shown;
  }
  static bool HasPicture(CHtmlPage& page, const std::string& url) {
    litehtml::size size;
    page.Container().get_image_size(url.c_str(), nullptr, size);
    return size.width > 0;
  }
  // A page of the site with `head`, and `body` after a picture that comes.
  static std::string PageWith(const std::string& head, const std::string& body) {
    return "<html><head>" + head + "</head><body><img src=\"/here.jpg\">" + body + "</body></html>";
  }
  // A page of `head` and `body` that leaves out `givenUp` of what it
  // links, for the reasons `why`.
  struct LeftOut {
    const char* name;
    std::string head;
    std::string body;
    DWORD givenUp;
    std::string why;
    // Where the page shows red: what its sheets style there came.
    std::vector<POINT> red = {};
  };
  // The page made, within the lobby's deadline: it shows, with the picture
  // that came, and leaves out what `c` says.
  void ExpectLeftOut(const LeftOut& c) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CHtmlPage> page =
        CHtmlPage::FromBytes(site.Url("/page.html"), PageWith(c.head, c.body), "", 400, 240, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Failed()) << page->FailureWhy();
    EXPECT_EQ(page->GivenUp(), c.givenUp);
    EXPECT_EQ(page->LeftOutWhy(), c.why);
    EXPECT_TRUE(HasPicture(*page, site.Url("/here.jpg")));
    for (const POINT& at : c.red) EXPECT_EQ(Shown(*page, at.x, at.y), kFetchSheetRed) << at.x << ", " << at.y;
  }

  orvtest::ScopedEnv noProxy{"no_proxy", "*"};
  orvtest::LocalHttpServer site;
  orvtest::LocalHttpServer dripping;
  orvtest::SilentHttpServer silent;
};

TEST_F(HtmlPageFetch, WhatHasNotComeByTheDeadlineIsLeftOutAndCountedTheRestIsUsed) {
  const std::string red = "<link rel=stylesheet href=\"/red.css\">";
  const auto silentSheets = [this](int n) {
    std::string links;
    for (int i = 0; i < n; ++i) {
      links += "<link rel=stylesheet href=\"" + silent.Url("/s" + std::to_string(i)) + ".css\">";
    }
    return links;
  };
  std::string silentPictures;
  for (int i = 0; i < 40; ++i) silentPictures += "<img src=\"" + silent.Url("/p" + std::to_string(i)) + ".png\">";
  struct Case {
    const char* name;
    std::string head;
    std::string body;
    DWORD givenUp;
  };
  const Case cases[] = {
      {"20 silent sheets beside one that comes", silentSheets(20) + red, "", 20},
      // Only the first 32 a page links are asked for; the rest are left
      // out too.
      {"40 silent sheets beside one that comes", red + silentSheets(40), "", 40},
      {"a dripping sheet", red + "<link rel=stylesheet href=\"" + dripping.Url("/drip.css") + "\">", "", 1},
      {"a silent sheet linked twice", red + silentSheets(1) + silentSheets(1), "", 1},
      {"a silent sheet the page's own style imports",
       red + "<style>@import url(\"" + silent.Url("/imported.css") + "\");</style>", "", 1},
      {"40 silent pictures beside one that comes", red, silentPictures, 40},
      {"silent sheets and pictures", red + silentSheets(10), silentPictures, 50},
      // Named only as the document is made.
      {"a silent background its style names",
       red + "<style>p { background-image: url(\"" + silent.Url("/bg.png") + "\") }</style>", "<p>x</p>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string html = PageWith(c.head, c.body);
    // A loaded machine may not fetch even the local site within the short
    // deadline: made again with longer ones, up to the lobby's own, while
    // what the site serves came too late. What never comes is given up at
    // any deadline.
    std::unique_ptr<CHtmlPage> page;
    for (DWORD deadline = kFetchDeadlineMs;; deadline = std::min(2 * deadline, pagechannel::kPageDeadlineMs)) {
      page = CHtmlPage::FromBytes(site.Url("/page.html"), html, "", 400, 240, nullptr, deadline);
      const bool siteCame =
          page != nullptr && HasPicture(*page, site.Url("/here.jpg")) && Shown(*page, 300, 200) == kFetchSheetRed;
      if (siteCame || deadline == pagechannel::kPageDeadlineMs) break;
    }
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Failed()) << page->FailureWhy();
    EXPECT_EQ(page->GivenUp(), c.givenUp);
    EXPECT_TRUE(HasPicture(*page, site.Url("/here.jpg")));
    EXPECT_FALSE(HasPicture(*page, silent.Url("/p0.png")));
    EXPECT_EQ(Shown(*page, 300, 200), kFetchSheetRed);
  }
}

TEST_F(HtmlPageFetch, APageThatHasNotComeByTheDeadlineIsTheErrorPage) {
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"a silent server", silent.Url("/page.html")},
      {"a page that drips", dripping.Url("/drip.html")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LogWatch log;
    std::unique_ptr<CHtmlPage> page = CHtmlPage::Load(c.url, 400, 240, nullptr, kFetchDeadlineMs);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Failed());
    EXPECT_FALSE(page->Refused());
    EXPECT_EQ(page->GivenUp(), 0u);
    EXPECT_FALSE(page->FailureWhy().empty());
    EXPECT_EQ(log.Count("网页打开失败"), 1);
  }
}

// What fails to come, for whatever reason, is left out and counted as
// what has not come by the deadline is, and the page tells why in short.
TEST_F(HtmlPageFetch, WhatFailsToComeIsLeftOutAndCountedWithWhy) {
  const int closed = orvtest::ClosedPort();
  const std::string onClosed = "http://127.0.0.1:" + std::to_string(closed) + "/p.png";
  // As in the page process: only its ports are fetched from.
  struct Ports {
    explicit Ports(const std::vector<uint16_t>& ports) { CHtmlPage::FetchOnlyFrom(ports); }
    ~Ports() { CHtmlPage::FetchOnlyFrom({}); }
  } ports({80, 443, site.port(), static_cast<uint16_t>(closed)});
  const std::string notAllowed = "on ports not allowed: " + std::to_string(dripping.port());
  const LeftOut cases[] = {
      {"a missing picture", "", "<img src=\"/missing.png\">", 1, "1 HTTP status 404"},
      {"a missing sheet and two missing pictures", "<link rel=stylesheet href=\"/missing.css\">",
       "<img src=\"/a.png\"><img src=\"/b.png\">", 3, "3 HTTP status 404"},
      {"a picture on a port nothing listens on", "", "<img src=\"" + onClosed + "\">", 1,
       "1 Couldn't connect to server"},
      {"a picture on a port browsers never fetch from", "", "<img src=\"http://127.0.0.1:6667/p.png\">", 1,
       "1 on ports browsers never fetch from: 6667"},
      {"a sheet on a port the process may not connect to, and two missing pictures",
       "<link rel=stylesheet href=\"" + dripping.Url("/drip.css") + "\">",
       "<img src=\"/a.png\"><img src=\"/b.png\">", 3, "2 HTTP status 404; 1 " + notAllowed},
      // One reason for every port refused, each port named once.
      {"pictures on three ports not allowed, two on one of them", "",
       "<img src=\"http://127.0.0.1:8080/a.png\"><img src=\"http://127.0.0.1:8443/a.png\">"
       "<img src=\"http://127.0.0.1:6379/a.png\"><img src=\"http://127.0.0.1:8080/b.png\">"
       "<img src=\"http://127.0.0.1:25/a.png\">",
       5, "4 on ports not allowed: 8080, 8443, 6379; 1 on ports browsers never fetch from: 25"},
      // Fetched with the page, though they show only under the pointer.
      {"a missing picture only a :hover style names", "<style>p:hover { background: url(/hover-missing.png) }</style>",
       "<p>x</p>", 1, "1 HTTP status 404"},
      {"a missing list image only an :active style names",
       "<style>li:active { list-style-image: url(\"/active-missing.png\") }</style>", "<ul><li>x</ul>", 1,
       "1 HTTP status 404"},
      {"a missing picture the page names and its :hover style names again",
       "<style>p:hover { background-image: url(/missing.png) }</style>", "<p><img src=\"/missing.png\">", 1,
       "1 HTTP status 404"},
  };
  for (const LeftOut& c : cases) ExpectLeftOut(c);
  EXPECT_EQ(dripping.requests(), 0);
}

// What the page links that it cannot hold or use is left out and counted
// as what does not come is: past the pictures and style sheets a page may
// hold, at an address that does not parse, refused as it is decoded.
TEST_F(HtmlPageFetch, WhatThePageCannotHoldOrUseIsLeftOutAndCountedWithWhy) {
  const auto repeated = [](int n, const std::function<std::string(int)>& one) {
    std::string out;
    for (int i = 0; i < n; ++i) out += one(i);
    return out;
  };
  const auto missingPicture = [](int i) { return "<img src=\"/m" + std::to_string(i) + ".png\">"; };
  const auto missingSheet = [](int i) { return "<link rel=stylesheet href=\"/m" + std::to_string(i) + ".css\">"; };
  const std::string red = "<link rel=stylesheet href=\"/red.css\">";
  const auto serve = [this](const std::string& path, const std::string& body) {
    orvtest::LocalHttpServer::Reply reply;
    reply.body = body;
    site.Set(path, reply);
    return "<img src=\"" + path + "\">";
  };
  const std::string pictures =
      serve("/corrupt.png", orvtest::PngHead(64, 64) + orvtest::PngChunk("IDAT", "not deflate at all") +
                                orvtest::PngChunk("IEND", "")) +
      serve("/huge.png", orvtest::PngHead(3000, 3000) + orvtest::PngChunk("IEND", "")) +
      serve("/text.png", "a picture this is not") + serve("/empty.png", "");
  // 20 sheets, each placing a red square of its own in a row, each linked
  // twice.
  std::string twice;
  std::vector<POINT> squares;
  for (int i = 0; i < 20; ++i) {
    const std::string path = "/square" + std::to_string(i) + ".css";
    orvtest::LocalHttpServer::Reply sheet;
    sheet.body = ".s" + std::to_string(i) + " { position: absolute; left: " + std::to_string(20 * i) +
                 "px; top: 200px; width: 20px; height: 20px; background-color: #ff0000 }";
    site.Set(path, sheet);
    twice += "<link rel=stylesheet href=\"" + path + "\"><link rel=stylesheet href=\"" + path + "\">";
    squares.push_back({20 * i + 10, 210});
  }
  const std::string squareDivs = repeated(20, [](int i) { return "<div class=s" + std::to_string(i) + "></div>"; });
  // Sheets that import themselves, or each other.
  const auto importing = [this](const std::string& path, const std::string& imported) {
    orvtest::LocalHttpServer::Reply sheet;
    sheet.body = "@import url(\"" + imported + "\");\nbody { background-color: #ff0000 }";
    site.Set(path, sheet);
    return "<link rel=stylesheet href=\"" + path + "\">";
  };
  const std::string importsItself = importing("/itself.css", "/itself.css");
  importing("/other.css", "/each.css");
  const std::string importEachOther = importing("/each.css", "/other.css");
  const LeftOut cases[] = {
      {"20 style sheets each linked twice", twice, squareDivs, 0, "", squares},
      {"a sheet that imports itself", importsItself, "", 0, "", {{300, 200}}},
      {"two sheets that import each other", importEachOther, "", 0, "", {{300, 200}}},
      // Those its pointer states name are asked for after the page's own.
      {"300 pictures and two more its :hover styles name",
       "<style>p:hover { background: url(/h0.png) } li:hover { list-style-image: url(/h1.png) }</style>",
       repeated(299, missingPicture) + "<p>x</p><ul><li>y</ul>", 301,
       "255 HTTP status 404; 46 past the 256 pictures a page may hold"},
      // The one that comes, 255 that are missing, 44 past them.
      {"300 pictures", "", repeated(299, missingPicture), 299,
       "255 HTTP status 404; 44 past the 256 pictures a page may hold"},
      {"a picture named again past the bound", "", repeated(299, missingPicture) + missingPicture(3) + missingPicture(290),
       299,
       "255 HTTP status 404; 44 past the 256 pictures a page may hold"},
      {"40 style sheets", red + repeated(39, missingSheet), "", 39,
       "31 HTTP status 404; 8 past the 32 style sheets a page may hold"},
      // Linked again past the bound, a sheet that was used is not left out.
      {"a sheet linked 40 times", repeated(40, [&red](int) { return red; }), "", 0, ""},
      {"addresses that do not parse", "<link rel=stylesheet href=\"http://127.0.0.1:70000/s.css\">",
       "<img src=\"http://127.0.0.1:99999/p.png\"><img src=\"http://[::1/p.png\">"
       "<img src=\"http://127.0.0.1:99999/p.png\">",
       3, "3 at an address that does not parse"},
      {"pictures refused at decode", "", pictures, 4,
       "2 refused at decode: no picture of a format read here; 1 refused at decode: corrupt; 1 refused at decode: "
       "more pixels than one picture may have"},
  };
  for (const LeftOut& c : cases) ExpectLeftOut(c);
}

// Pictures only the page's pointer states name come with the page, and
// show when the pointer brings those states on.
TEST_F(HtmlPageFetch, PicturesItsPointerStatesNameComeWithThePageAndShowUnderThePointer) {
  const COLORREF blue = RGB(0, 0, 0xC0);
  const RECT box{100, 100, 200, 140};
  const std::string placed = "position: absolute; left: 100px; top: 100px; width: 100px; height: 40px";
  struct Case {
    const char* name;
    std::string head;
    std::string body;
    bool pressed;
  };
  const Case cases[] = {
      {"a background on :hover", "<style>.b { " + placed + " } .b:hover { background: url(/hover.bmp) }</style>",
       "<div class=b></div>", false},
      {"a background on :active",
       "<style>.b { " + placed + " } .b:active { background-image: url('hover.bmp') }</style>", "<div class=b></div>",
       true},
      {"a list image on :hover",
       "<style>ul { " + placed + "; margin: 0; padding: 0 } li { height: 40px; list-style-position: inside }"
       " li:hover { list-style-image: url(\"/hover.bmp\") }</style>",
       "<ul><li>x</ul>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CHtmlPage> page =
        CHtmlPage::FromBytes(site.Url("/page.html"), PageWith(c.head, c.body), "", 400, 240, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GivenUp(), 0u) << page->LeftOutWhy();
    EXPECT_TRUE(HasPicture(*page, site.Url("/hover.bmp")));
    EXPECT_EQ(ShownIn(*page, box, blue), 0);
    bool changed = false;
    EXPECT_TRUE(page->Pointer(pagechannel::kMove, 150, 120, 150, 120, &changed));
    if (c.pressed) {
      EXPECT_TRUE(page->Pointer(pagechannel::kDown, 150, 120, 150, 120, &changed));
    }
    EXPECT_GT(ShownIn(*page, box, blue), 0);
  }
}

// A page the process may not fetch is the error page, which says why.
TEST_F(HtmlPageFetch, APageItMayNotFetchIsTheErrorPageSayingWhy) {
  struct Case {
    std::string url;
    std::string why;
  };
  const Case cases[] = {
      {u8"http://例子.测试/页面.html", "a host name beyond ASCII: such hosts are not supported"},
      {"http://127.0.0.1:6000/page.html", "port 6000 is one browsers never fetch from"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    orvtest::LogWatch log;
    std::unique_ptr<CHtmlPage> page = CHtmlPage::Load(c.url, 400, 240, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Failed());
    EXPECT_EQ(page->FailureWhy(), c.why);
    std::string text;
    page->Document().root()->get_text(text);
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
    EXPECT_EQ(log.Count("网页打开失败"), 1);
  }
}

TEST_F(HtmlPageFetch, TheStopCheckEndsALoadWhereverItWaits) {
  orvtest::LocalHttpServer::Reply sheets;
  sheets.body = "<html><head><link rel=stylesheet href=\"" + silent.Url("/a.css") + "\"></head><body>x";
  site.Set("/sheets.html", sheets);
  orvtest::LocalHttpServer::Reply pictures;
  pictures.body = "<html><body><img src=\"" + silent.Url("/a.png") + "\">";
  site.Set("/pictures.html", pictures);
  orvtest::LocalHttpServer::Reply imports;
  imports.body = "<html><head><style>@import url(\"" + silent.Url("/b.css") + "\");</style></head><body>x";
  site.Set("/imports.html", imports);
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {
      {"the page", silent.Url("/page.html")},
      {"its sheets", site.Url("/sheets.html")},
      {"its pictures", site.Url("/pictures.html")},
      {"a sheet it imports", site.Url("/imports.html")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stopped once the silent server has the request; the deadline, a
    // minute away, never comes.
    const int before = silent.connections();
    int asked = 0;
    const CHtmlPage::StopCheck stop = [&] {
      ++asked;
      return silent.connections() > before;
    };
    EXPECT_EQ(CHtmlPage::Load(c.url, 400, 240, stop, 60000), nullptr);
    EXPECT_GT(asked, 0);
  }
}

}  // namespace
