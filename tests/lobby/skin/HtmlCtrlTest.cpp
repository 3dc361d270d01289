// The web pane: pages fetched from a local server and drawn (text in GBK
// and UTF-8 pages, a picture, a table, links), links followed within the
// pane and requested as browsers request them (characters GBK lacks
// included), "app:" links handed to the hook instead, the line and the
// pointer shown while a page is opened (over the page before, and where no
// window covers the pane), the message for a page that cannot be fetched,
// scrolling (a tall page a band at a time), the pointer over links, a
// hover that moves what the page holds (its links and height follow it),
// and taking a static's place. Pages are made and drawn by the page process
// beside the tests.
#include "lobby/skin/HtmlCtrl.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "lobby/popups/MessageBoxDlg.h"
#include "lobby/webpage/HtmlPage.h"
#include "tests/lobby/skin/GifFiles.h"
#include "tests/lobby/skin/PaneTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogWatch.h"

using panetest::CHostWnd;
using panetest::InkIn;
using panetest::PumpUntil;
using panetest::ShownAt;

namespace {

// This file's plain literals are GBK, its u8 literals UTF-8: each page is
// served in the encoding it declares.
const char kShopPage[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>碧澜苑商城</title><style>"
    "body { margin: 0; font-size: 12px; font-family: 宋体; background-color: #f0f8ff; }"
    "h1 { font-size: 16px; color: #003399; margin: 8px; }"
    "p { margin: 8px; }"
    "table { border-collapse: collapse; margin: 8px; }"
    "td, th { border: 1px solid #6699cc; padding: 3px 6px; }"
    "th { background-color: #cce0ff; }"
    "#pic { position: absolute; left: 300px; top: 12px; }"
    "#next { position: absolute; left: 8px; top: 200px; }"
    "#buy { position: absolute; left: 160px; top: 200px; }"
    "ul { margin: 8px; padding-left: 20px; }"
    "</style></head><body>"
    "<h1>碧澜苑道具商城</h1>"
    "<p>欢迎光临！本周特价道具如下：</p>"
    "<table><tr><th>道具</th><th>价格</th><th>说明</th></tr>"
    "<tr><td>千里传音</td><td>10 银子</td><td>向整个房间广播一句话</td></tr>"
    "<tr><td>免输卡</td><td>50 银子</td><td>输了不扣分</td></tr></table>"
    "<ul><li>每天登录送 <b>1</b> 银子</li><li><i>新手</i>礼包限时领取</li></ul>"
    "<img id=\"pic\" src=\"/pic.gif\" width=\"64\" height=\"48\">"
    "<a id=\"next\" href=\"utf8.html\">下一页（UTF-8）</a>"
    "<a id=\"buy\" href=\"app:buy?id=1008\">购买千里传音</a>"
    "</body></html>";

const char kUtf8Page[] =
    u8"<html><head><meta charset=\"utf-8\"><title>UTF-8 页面</title><style>"
    u8"body { margin: 0; font-size: 14px; background-color: #fff8e0; }"
    u8"div { margin: 10px; }"
    u8"#back { position: absolute; left: 10px; top: 200px; }"
    u8"</style></head><body>"
    u8"<div><b>这是一页 UTF-8 编码的网页</b></div>"
    u8"<div>中文、English、数字 12345 和符号 © ® — “引号”</div>"
    u8"<div style=\"color:#cc0000\">红色的一行字</div>"
    u8"<a id=\"back\" href=\"/shop.html\">返回商城</a>"
    u8"</body></html>";

// The links of the hover tests.
constexpr COLORREF kLinkGreen = RGB(0, 255, 0);
constexpr COLORREF kShopBackground = RGB(0xF0, 0xF8, 0xFF);
constexpr COLORREF kUtf8Background = RGB(0xFF, 0xF8, 0xE0);

class HtmlCtrlTest : public panetest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(orvtest::BuiltProgram(kHtmlPageProgram)))
        << "the page process " << kHtmlPageProgram << " is not built beside the tests";
    LocalReply shop;
    shop.body = kShopPage;
    server.Set("/shop.html", shop);
    LocalReply utf8;
    utf8.body = kUtf8Page;
    server.Set("/utf8.html", utf8);
    LocalReply pic;
    // A picture of two halves: yellow over cyan.
    giftest::Frame f = giftest::Solid(0, 0, 64, 48, 0);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) f.pixels.push_back(y < 24 ? 5 : 7);
    }
    pic.body = giftest::MakeGif(64, 48, {f});
    server.Set("/pic.gif", pic);
    ASSERT_TRUE(host.Make(20, 20, 420, 260));
    ASSERT_TRUE(pane.Create(CRect(10, 10, 410, 250), &host, 1500));
  }

  bool Loaded() { return PumpUntil([&] { return !pane.GetBusy(); }); }
  void Open(const std::string& path) {
    pane.Navigate(server.Url(path).c_str());
    ASSERT_TRUE(Loaded());
  }
  // `html` served at `path`, and opened.
  void OpenPage(const std::string& path, const std::string& html) {
    LocalReply reply;
    reply.body = html;
    server.Set(path, reply);
    Open(path);
  }
  // Clicks at a point of the pane's client area.
  void ClickPane(int x, int y) { panetest::ClickClient(pane.m_hWnd, x, y); }
  // Moves the pointer to a point of the pane's client area.
  void MovePointer(int x, int y) {
    POINT p{x, y};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    platform::ui::PumpMessages();
  }
  // The page's height as the pane's scroll range gives it.
  int ScrolledHeight() {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    pane.GetScrollInfo(SB_VERT, &si);
    return si.nMax + 1;
  }
  int ClientWidth() {
    CRect client;
    pane.GetClientRect(&client);
    return client.Width();
  }
  void SaveGallery(const char* name) {
    UpdateWindow(host.m_hWnd);
    HDC dc = GetDC(host.m_hWnd);
    EXPECT_TRUE(platform::SaveDCPng(dc, orvtest::GalleryPath(name)));
    ReleaseDC(host.m_hWnd, dc);
  }

  using LocalReply = orvtest::LocalHttpServer::Reply;
  orvtest::LocalHttpServer server;
  CHostWnd host;
  panetest::CRecordingPane pane;
};

TEST_F(HtmlCtrlTest, ShowsAGbkPageWithItsPictureTableAndLinks) {
  Open("/shop.html");
  EXPECT_STREQ(pane.GetLocationURL(), server.Url("/shop.html").c_str());
  EXPECT_STREQ(pane.GetLocationName(), "碧澜苑商城");
  EXPECT_EQ(ShownAt(pane.m_hWnd, 2, 150), kShopBackground);
  // The picture at its place, both halves.
  EXPECT_EQ(ShownAt(pane.m_hWnd, 330, 20), RGB(255, 255, 0));
  EXPECT_EQ(ShownAt(pane.m_hWnd, 330, 50), RGB(0, 255, 255));
  // The heading's text is drawn in its colour.
  EXPECT_GT(InkIn(pane.m_hWnd, RECT{8, 4, 200, 30}, kShopBackground), 50);
  SaveGallery("skin/webpane.png");
}

TEST_F(HtmlCtrlTest, AClickOnALinkShowsTheNextPage) {
  Open("/shop.html");
  ClickPane(20, 206);
  ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationURL() == server.Url("/utf8.html").c_str(); }));
  EXPECT_STREQ(pane.GetLocationName(), "UTF-8 页面");
  EXPECT_EQ(ShownAt(pane.m_hWnd, 2, 150), kUtf8Background);
  EXPECT_GT(InkIn(pane.m_hWnd, RECT{10, 60, 200, 90}, kUtf8Background), 30);  // the red line
  SaveGallery("skin/webpane_utf8.png");
  // And back by the relative link.
  ClickPane(20, 206);
  ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationURL() == server.Url("/shop.html").c_str(); }));
  EXPECT_EQ(ShownAt(pane.m_hWnd, 2, 150), kShopBackground);
}

TEST_F(HtmlCtrlTest, ALinkWithACharacterGbkLacksIsFetchedPercentEncoded) {
  LocalReply page;
  page.body =
      u8"<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
      u8"<a href=\"/😀x\" style=\"display:block;width:100px;height:40px;background-color:#0000ff\">x</a>"
      u8"</body></html>";
  server.Set("/emoji.html", page);
  LocalReply found;
  found.body = "<html><head><title>found</title></head><body>x</body></html>";
  server.Set("/%F0%9F%98%80x", found);
  Open("/emoji.html");
  ClickPane(20, 20);
  ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationName() == "found"; }));
  EXPECT_EQ(pane.navigations.back(), server.Url("/%F0%9F%98%80x"));
}

// A click on a link, end to end: the page process resolves it, the pane
// passes it through its GBK interface, a new page process fetches it, and
// the server sees the request line a browser would send.
TEST_F(HtmlCtrlTest, AFollowedLinkIsRequestedAsABrowserRequestsIt) {
  struct Case {
    const char* name;
    std::string page;  // the link's page, as served
    std::string href;  // in the page's encoding
    std::string target;
  };
  const std::string gbk = "<html><head><meta charset=\"gbk\"></head>";
  const std::string utf8 = "<html><head><meta charset=\"utf-8\"></head>";
  const Case cases[] = {
      {"a GBK page: its query in GBK", gbk, "/echo/中文?q=中文", "/echo/%E4%B8%AD%E6%96%87?q=%D6%D0%CE%C4"},
      {"a UTF-8 page: its query in UTF-8", utf8, u8"/echo/中文?q=中文",
       "/echo/%E4%B8%AD%E6%96%87?q=%E4%B8%AD%E6%96%87"},
      {"a line break within", gbk, "/a/line\nbreak.html", "/a/linebreak.html"},
      {"characters GBK lacks", gbk, "/&#128512;?q=&#128512;", "/%F0%9F%98%80?q=%26%23128512%3B"},
  };
  LocalReply found;
  found.body = "<html><head><title>found</title></head><body>x</body></html>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalReply page;
    page.body = c.page + "<body style=\"margin:0\"><a href=\"" + c.href +
                "\" style=\"display:block;width:100px;height:40px\">x</a></body></html>";
    server.Set("/from.html", page);
    server.Set(c.target, found);
    Open("/from.html");
    ASSERT_STRNE(pane.GetLocationName(), "found");
    ClickPane(20, 20);
    ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationName() == "found"; }));
    const std::string request = server.LastRequest();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET " + c.target + " HTTP/1.1");
  }
}

// A link is opened on the web's own ports, on its page's and on those of
// the lobby's pages; one to another port (a local service's, say), or to a
// port browsers never fetch from, is not: no page process asks for it, the
// pane shows its message saying why, and the log says it once. Nor does
// the lobby open a page on a port browsers never fetch from.
TEST_F(HtmlCtrlTest, ALinkIsOpenedOnlyOnThePortsItsPaneMayReach) {
  orvtest::LocalHttpServer lobbyPages;
  orvtest::LocalHttpServer other;
  LocalReply found;
  found.body = "<html><head><title>found</title></head><body>x</body></html>";
  for (orvtest::LocalHttpServer* s : {&server, &lobbyPages, &other}) s->Set("/found.html", found);
  struct LobbyPages {
    explicit LobbyPages(const std::string& url) { CPageProcess::SetLobbyPages({url}); }
    ~LobbyPages() { CPageProcess::SetLobbyPages({}); }
  } named(lobbyPages.Url("/Ad/Sel_Title_Ad.htm"));
  struct Case {
    const char* name;
    std::string link;
    std::string why;  // empty: opened
  };
  const Case cases[] = {
      {"its page's port", server.Url("/found.html"), ""},
      {"a port of the lobby's pages", lobbyPages.Url("/found.html"), ""},
      {"another port", other.Url("/found.html"),
       "port " + std::to_string(other.port()) + " is not 80, 443 nor a port of the lobby's pages"},
      {"a port browsers never fetch from", "http://127.0.0.1:6667/found.html",
       "port 6667 is one browsers never fetch from"},
      // Its port is ftp's: the page process says what is wrong with it.
      {"an address of another scheme", "ftp://127.0.0.1/found.html", "not an http or https address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPage("/from.html", "<html><body style=\"margin:0\"><a href=\"" + c.link +
                               "\" style=\"display:block;width:100px;height:40px\">x</a></body></html>");
    ASSERT_FALSE(pane.ShowsErrorPage());
    orvtest::LogWatch log;
    ClickPane(20, 20);
    ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationURL() == c.link.c_str(); }));
    if (c.why.empty()) {
      ASSERT_TRUE(PumpUntil([&] { return pane.GetLocationName() == "found"; }));
      continue;
    }
    EXPECT_TRUE(pane.ShowsErrorPage());
    EXPECT_EQ(log.Count(c.link + " 网页打开失败: " + c.why), 1) << log.Since();
    // The reason, under the message.
    EXPECT_GT(InkIn(pane.m_hWnd, RECT{0, 40, 400, 60}, RGB(255, 255, 255)), 20);
    if (c.link == other.Url("/found.html")) SaveGallery("skin/webpane_port_refused.png");
  }
  EXPECT_EQ(other.requests(), 0);
  orvtest::LogWatch log;
  pane.Navigate("http://127.0.0.1:6000/");
  ASSERT_TRUE(Loaded());
  EXPECT_TRUE(pane.ShowsErrorPage());
  EXPECT_EQ(log.Count("port 6000 is one browsers never fetch from"), 1) << log.Since();
}

TEST_F(HtmlCtrlTest, WhileAPageIsOpenedThePaneSaysSo) {
  LocalReply stalled;
  stalled.stallBeforeHeaders = true;
  server.Set("/slow.html", stalled);
  const COLORREF white = RGB(255, 255, 255);
  const RECT middle{100, 100, 300, 140};
  const auto pointerOver = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    platform::ui::PumpMessages();
    return GetCursor();
  };
  const HCURSOR busy = LoadCursor(nullptr, IDC_APPSTARTING);
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  pane.Navigate(server.Url("/slow.html").c_str());
  ASSERT_TRUE(pane.GetBusy());
  // A short line across the middle, and nothing else; the busy pointer.
  EXPECT_GT(InkIn(pane.m_hWnd, middle, white), 30);
  EXPECT_EQ(InkIn(pane.m_hWnd, RECT{0, 0, 400, 90}, white), 0);
  EXPECT_EQ(InkIn(pane.m_hWnd, RECT{0, 150, 400, 240}, white), 0);
  EXPECT_EQ(pointerOver(300, 200), busy);
  SaveGallery("skin/webpane_opening.png");
  // Gone with the page.
  Open("/utf8.html");
  EXPECT_EQ(InkIn(pane.m_hWnd, middle, kUtf8Background), 0);
  EXPECT_EQ(GetCursor(), arrow);
  // A page shown stays while the next one is opened, the line over it, and
  // the pointer says so where it is not over a link.
  pane.Navigate(server.Url("/slow.html").c_str());
  ASSERT_TRUE(pane.GetBusy());
  EXPECT_EQ(ShownAt(pane.m_hWnd, 2, 150), kUtf8Background);
  EXPECT_GT(InkIn(pane.m_hWnd, middle, kUtf8Background), 30);
  EXPECT_EQ(GetCursor(), busy);
  // Over a link of the page before too: that page is going.
  EXPECT_EQ(pointerOver(20, 206), busy);
  EXPECT_EQ(pointerOver(300, 200), busy);
  SaveGallery("skin/webpane_opening_over_page.png");
  // Until the next page's first picture.
  LocalReply next;
  next.body = kUtf8Page;
  server.Set("/next.html", next);
  pane.Navigate(server.Url("/next.html").c_str());
  ASSERT_TRUE(Loaded());
  EXPECT_STREQ(pane.GetLocationURL(), server.Url("/next.html").c_str());
  EXPECT_EQ(InkIn(pane.m_hWnd, middle, kUtf8Background), 0);
  EXPECT_EQ(GetCursor(), arrow);
}

// The pointer at rest where a pane that opens its first page comes to be
// seen (its dialog shown at start, or a box over it closed): the busy
// pointer, without the pointer moving.
TEST_F(HtmlCtrlTest, APaneOpeningItsPageShowsTheBusyPointerWhereThePointerRests) {
  LocalReply stalled;
  stalled.stallBeforeHeaders = true;
  server.Set("/slow.html", stalled);
  const HCURSOR busy = LoadCursor(nullptr, IDC_APPSTARTING);
  CWnd cover;
  struct Case {
    const char* what;
    std::function<void()> hide, show;
  };
  const Case cases[] = {
      {"its dialog shown", [&] { host.ShowWindow(SW_HIDE); }, [&] { host.ShowWindow(SW_SHOW); }},
      {"a box over it closed",
       [&] {
         CRect r;
         pane.GetWindowRect(&r);
         ASSERT_TRUE(cover.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, r, nullptr, 0));
       },
       [&] { cover.DestroyWindow(); }},
  };
  POINT rest{300, 200};
  ClientToScreen(pane.m_hWnd, &rest);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("/utf8.html");
    c.hide();
    platform::ui::MouseMove(rest.x, rest.y);
    platform::ui::PumpMessages();
    ASSERT_NE(GetCursor(), busy);
    pane.Navigate(server.Url("/slow.html").c_str());
    platform::ui::PumpMessages();
    ASSERT_TRUE(pane.GetBusy());
    c.show();
    platform::ui::PumpMessages();
    EXPECT_EQ(GetCursor(), busy);
  }
}

// Windows may stand over a pane that opens a page (the welcome box over the
// start page): the line stands where the pane is seen, and moves with
// what covers it.
TEST_F(HtmlCtrlTest, TheLineSayingAPageIsOpenedStandsWhereThePaneIsSeen) {
  InstallMessageBoxDlg();
  struct Cover {
    bool sibling;  // a window of the pane's dialog, else a window of its own
    CRect rect;    // its window, in the pane's client coordinates
  };
  struct Case {
    const char* name;
    std::vector<Cover> covers;
    bool welcomeBox;  // the lobby's message box over the pane's middle
    CRect seen;       // where the line is then seen, client coordinates
    const char* gallery;
  };
  const Case cases[] = {
      {"the welcome box", {}, true, CRect(), "skin/webpane_opening_covered.png"},
      {"nothing over the pane", {}, false, CRect(0, 100, 400, 140), nullptr},
      {"a window of the dialog over the middle", {{true, CRect(-10, 60, 410, 190)}}, false, CRect(0, 0, 400, 60),
       nullptr},
      {"a window of its own over the top", {{false, CRect(-30, -30, 430, 140)}}, false, CRect(0, 140, 400, 240),
       nullptr},
      {"windows over all but a corner",
       {{true, CRect(0, 0, 400, 190)}, {false, CRect(0, 150, 240, 300)}}, false, CRect(240, 190, 400, 240), nullptr},
  };
  LocalReply stalled;
  stalled.stallBeforeHeaders = true;
  server.Set("/slow.html", stalled);
  pane.Navigate(server.Url("/slow.html").c_str());
  ASSERT_TRUE(pane.GetBusy());
  CPoint origin(0, 0);
  pane.ClientToScreen(&origin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<CWnd>> windows;
    for (const Cover& cover : c.covers) {
      auto w = std::make_unique<CWnd>();
      CRect r = cover.rect;
      r.OffsetRect(origin);
      if (cover.sibling) host.ScreenToClient(&r);
      ASSERT_TRUE(w->CreateEx(0, "Static", "", (cover.sibling ? WS_CHILD : WS_POPUP) | WS_VISIBLE | SS_BLACKRECT, r,
                              cover.sibling ? &host : nullptr, 0));
      w->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      windows.push_back(std::move(w));
    }
    CRect seen = c.seen;
    if (c.welcomeBox) {
      ShowMessageBoxAsync("欢迎来到碧澜苑（本地测试替身服务器，并非平台服务器）。", "");
      ASSERT_TRUE(PumpUntil([&] { return GetMessageBoxHost()->GetOpenBoxes().size() == 1; }));
      CWnd* box = GetMessageBoxHost()->GetOpenBoxes().front();
      CRect r;
      box->GetWindowRect(&r);
      // Over the pane's middle, as the lobby's notice stands over game
      // selection's start page.
      box->SetWindowPos(nullptr, origin.x + 200 - r.Width() / 2, origin.y + 120 - r.Height() / 2, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      box->GetWindowRect(&r);
      r.OffsetRect(-origin.x, -origin.y);
      // The larger band the box leaves, above or below it.
      seen = r.top >= 240 - r.bottom ? CRect(0, 0, 400, r.top) : CRect(0, r.bottom, 400, 240);
    }
    // What the desktop shows of the line within `seen`: its grey text (the
    // covers are black, the box blue, the pane white).
    const auto seenInk = [&] {
      platform::ui::ComposeDesktop();
      HDC dc = GetDC(nullptr);
      int n = 0;
      for (int y = seen.top; y < seen.bottom; ++y) {
        for (int x = seen.left; x < seen.right; ++x) {
          const COLORREF p = GetPixel(dc, origin.x + x, origin.y + y);
          n += GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p) && GetRValue(p) > 32 && GetRValue(p) < 240;
        }
      }
      ReleaseDC(nullptr, dc);
      return n;
    };
    EXPECT_TRUE(PumpUntil([&] { return seenInk() > 30; }));
    if (c.gallery != nullptr) {
      platform::ui::ComposeDesktop();
      EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(c.gallery)));
    }
    for (auto& w : windows) w->DestroyWindow();
    GetMessageBoxHost()->CloseAll();
    platform::ui::PumpMessages();
  }
  RemoveMessageBoxDlg();
}

TEST_F(HtmlCtrlTest, AnAppLinkGoesToTheHookAndNowhereElse) {
  Open("/shop.html");
  const int requests = server.requests();
  pane.navigations.clear();
  ClickPane(170, 206);
  ASSERT_TRUE(PumpUntil([&] { return !pane.appLinks.empty(); }));
  ASSERT_EQ(pane.appLinks, std::vector<std::string>{"buy?id=1008"});
  EXPECT_EQ(pane.navigations, std::vector<std::string>{"app:buy?id=1008"});
  EXPECT_FALSE(pane.GetBusy());
  EXPECT_STREQ(pane.GetLocationURL(), server.Url("/shop.html").c_str());
  EXPECT_EQ(server.requests(), requests);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 2, 150), kShopBackground);
}

TEST_F(HtmlCtrlTest, AppAddressesInAnyCaseAreCancelledOthersNavigate) {
  struct Case {
    const char* address;
    const char* hookText;  // nullptr: navigates
  };
  const Case cases[] = {
      {"APP:Shop?item=2", "Shop?item=2"},
      {"App:", ""},
      {"app:打开商城", "打开商城"},
      {"apple.html", nullptr},
      {"javascript:void(0)", "-"},  // no script runs, the page stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    pane.appLinks.clear();
    const bool absolute = std::string(c.address).find(':') != std::string::npos;
    const std::string address = absolute ? c.address : server.Url(std::string("/") + c.address);
    pane.Navigate(address.c_str());
    ASSERT_TRUE(Loaded());
    if (c.hookText != nullptr && std::string(c.hookText) == "-") {
      EXPECT_TRUE(pane.appLinks.empty());
      EXPECT_STRNE(pane.GetLocationURL(), address.c_str());
    } else if (c.hookText != nullptr) {
      EXPECT_EQ(pane.appLinks, std::vector<std::string>{c.hookText});
    } else {
      EXPECT_TRUE(pane.appLinks.empty());
      EXPECT_STREQ(pane.GetLocationURL(), address.c_str());
    }
  }
}

TEST_F(HtmlCtrlTest, APageThatCannotBeFetchedShowsAShortMessage) {
  // A port nobody listens on: bound, then closed again.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length), 0);
  close(s);
  const std::string dead = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/index.html";

  for (const std::string& address : {dead, server.Url("/missing.html"), std::string("ftp://127.0.0.1/x.html")}) {
    SCOPED_TRACE(address);
    pane.Navigate(address.c_str());
    ASSERT_TRUE(Loaded());
    EXPECT_STREQ(pane.GetLocationName(), "无法打开网页");
    EXPECT_GT(InkIn(pane.m_hWnd, RECT{0, 0, 400, 60}, RGB(255, 255, 255)), 50);
  }
  SaveGallery("skin/webpane_error.png");
}

TEST_F(HtmlCtrlTest, ThePageScrollsWithTheWheelAndTheBar) {
  std::string tall = "<html><body style=\"margin:0\">";
  for (int i = 0; i < 60; ++i) {
    tall += "<div style=\"height:20px;background-color:" + std::string(i % 2 == 0 ? "#ff0000" : "#0000ff") +
            "\">" + std::to_string(i) + "</div>";
  }
  tall += "</body></html>";
  LocalReply reply;
  reply.body = tall;
  server.Set("/tall.html", reply);
  Open("/tall.html");
  CRect client;
  pane.GetClientRect(&client);
  EXPECT_LT(client.Width(), 400);  // the bar took its room
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 5), RGB(255, 0, 0));

  POINT p{50, 50};
  ClientToScreen(pane.m_hWnd, &p);
  platform::ui::MouseMove(p.x, p.y);
  platform::ui::MouseWheel(-WHEEL_DELTA);  // one notch towards the user: down
  platform::ui::PumpMessages();
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 60);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 5), RGB(0, 0, 255));  // row 3 at the top

  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(pane.GetScrollInfo(SB_VERT, &si));
  EXPECT_GE(si.nMax + 1, 60 * 20);
  EXPECT_EQ(static_cast<int>(si.nPage), client.Height());
  const int bottom = si.nMax - static_cast<int>(si.nPage) + 1;
  pane.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), bottom);
  pane.SendMessage(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), bottom - 20);
  pane.SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 0);
}

// The pane shows that it has the focus by a dotted frame inside its
// edge, gone with the focus; while it has it, the keys scroll the page.
TEST_F(HtmlCtrlTest, TheFocusedPaneShowsAFrameAndScrollsByTheKeys) {
  LocalReply reply;
  reply.body = "<html><body style=\"margin:0\"><div style=\"height:2000px;background-color:#ffffff\">x</div></body></html>";
  server.Set("/long.html", reply);
  Open("/long.html");
  CButton other;
  ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 252, 8, 260), &host, 7));  // takes the focus away
  CRect client;
  pane.GetClientRect(&client);
  const COLORREF white = RGB(255, 255, 255);
  // The frame's dots along the pane's top, a pixel in.
  const auto frame = [&] { return InkIn(pane.m_hWnd, RECT{20, 1, client.right - 20, 2}, white); };
  other.SetFocus();
  platform::ui::PumpMessages();
  EXPECT_EQ(frame(), 0);
  ClickPane(client.right / 2, 100);
  ASSERT_EQ(GetFocus(), pane.m_hWnd);
  EXPECT_GT(frame(), 0);
  SaveGallery("skin/webpane_focused.png");

  const int page = client.Height() - 20;
  const int end = 2000 - client.Height();
  struct Step {
    UINT key;
    int at;  // where the page is scrolled to after it
  };
  const Step steps[] = {{VK_DOWN, 20},         {VK_DOWN, 40},   {VK_UP, 20},   {VK_NEXT, 20 + page},
                        {VK_PRIOR, 20},        {VK_END, end},   {VK_DOWN, end}, {VK_HOME, 0},
                        {VK_UP, 0},            {VK_NEXT, page}};
  for (const Step& step : steps) {
    platform::ui::KeyDown(step.key);
    platform::ui::KeyUp(step.key);
    platform::ui::PumpMessages();
    EXPECT_EQ(pane.GetScrollPos(SB_VERT), step.at) << "key " << step.key;
  }
  EXPECT_GT(frame(), 0) << "the frame stays where it is as the page scrolls";
  other.SetFocus();
  platform::ui::PumpMessages();
  EXPECT_EQ(frame(), 0);
  // Without the focus the keys are not the pane's.
  platform::ui::KeyDown(VK_HOME);
  platform::ui::KeyUp(VK_HOME);
  platform::ui::PumpMessages();
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), page);
}

TEST_F(HtmlCtrlTest, ATallPageScrollsWithinItsBandAndAsksForTheNextOne) {
  // 500 rows of 20 pixels, red and blue by turns: far taller than a band.
  std::string tall = "<html><body style=\"margin:0\">";
  for (int i = 0; i < 500; ++i) {
    tall += "<div style=\"height:20px;background-color:" + std::string(i % 2 == 0 ? "#ff0000" : "#0000ff") + "\"></div>";
  }
  LocalReply reply;
  reply.body = tall + "</body></html>";
  server.Set("/tall.html", reply);
  Open("/tall.html");
  const auto rowColour = [&](int y) { return ((pane.GetScrollPos(SB_VERT) + y) / 20) % 2 == 0 ? panetest::kRed : panetest::kBlue; };
  EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 5), panetest::kRed);

  // Past the band the pane shows white at once, without waiting, and the
  // page once its band has come.
  pane.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 500 * 20 - 240);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 230), RGB(255, 255, 255));
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 100, 230) == rowColour(230); }));
  EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 5), rowColour(5));
  // Within the band, scrolling shows the page at once.
  for (int step = 0; step < 5; ++step) {
    pane.SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 10), rowColour(10)) << step;
  }
  // And back at the top, after a thumb's jump.
  pane.SendMessage(WM_VSCROLL, SB_TOP);
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 100, 5) == panetest::kRed; }));
  EXPECT_EQ(ShownAt(pane.m_hWnd, 100, 25), panetest::kBlue);
  SaveGallery("skin/webpane_tall.png");
}

TEST_F(HtmlCtrlTest, ThePointerOverALinkIsAHandAndItsHoverStyleFollows) {
  LocalReply reply;
  reply.body =
      "<html><head><style>a { display:block; position:absolute; left:50px; top:50px; width:100px; height:40px;"
      " background-color:#0000ff } a:hover { background-color:#00ff00 }</style></head>"
      "<body style=\"background-color:#ffffff\"><a href=\"/next.html\">link</a></body></html>";
  server.Set("/hover.html", reply);
  Open("/hover.html");
  EXPECT_EQ(ShownAt(pane.m_hWnd, 140, 85), panetest::kBlue);
  const auto moveTo = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(pane.m_hWnd, &p);
    platform::ui::MouseMove(p.x, p.y);
    platform::ui::PumpMessages();
  };
  moveTo(60, 60);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 140, 85) == RGB(0, 255, 0); }));
  moveTo(300, 200);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 140, 85) == panetest::kBlue; }));
}

// A menu shown on hover: its links are the pane's while it shows, and
// followed by a click, though the press lays the menu out anew; once the
// pointer has left it, the places they had lead nowhere.
TEST_F(HtmlCtrlTest, ALinkInAMenuShownOnHoverIsFollowedAndNotOnceTheMenuHasGone) {
  OpenPage(
      "/menu.html",
      "<html><head><style>body { margin: 0; background-color: #ffffff }"
      " .menu { position: absolute; left: 20px; top: 20px; width: 120px; background-color: #0000ff }"
      " .menu p { margin: 0; height: 30px } .menu ul { display: none; margin: 0; padding: 0 }"
      " .menu:hover ul { display: block } .menu li { display: block }"
      " .menu a { display: block; height: 30px; background-color: #00ff00 } .menu a:active { height: 40px }"
      "</style></head><body>"
      "<div class=menu><p>menu</p><ul><li><a href=\"/shop.html\">shop</a></li>"
      "<li><a href=\"/utf8.html\">utf8</a></li></ul></div></body></html>");
  const COLORREF white = RGB(255, 255, 255);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 120, 65), white);
  const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  // Over the menu's title, then down it to its second link.
  MovePointer(40, 30);
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 120, 65) == kLinkGreen; }));
  MovePointer(40, 95);
  EXPECT_EQ(GetCursor(), hand);
  SaveGallery("skin/webpane_hover_menu.png");
  // Away: the menu goes, and its links with it.
  MovePointer(300, 200);
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 120, 95) == white; }));
  MovePointer(40, 95);
  EXPECT_EQ(GetCursor(), arrow);
  ClickPane(40, 95);
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(pane.navigations.size(), 1u);
  EXPECT_FALSE(pane.GetBusy());
  // Back over the title, and a click on its second link, which grows
  // while it is pressed: the same link, laid out anew.
  MovePointer(40, 30);
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 120, 95) == kLinkGreen; }));
  MovePointer(40, 95);
  platform::ui::MouseButton(0, true);
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 120, 115) == kLinkGreen; }));
  platform::ui::MouseButton(0, false);
  ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationName() == "UTF-8 页面"; }));
  EXPECT_EQ(pane.navigations.back(), server.Url("/utf8.html"));
}

// A hover that opens a box makes the page taller than the pane: the pane
// gets the scroll bar and the page's whole height, a link the box pushed
// down is no longer where it was, and all goes back as the pointer
// leaves.
TEST_F(HtmlCtrlTest, AHoverThatMakesThePageTallerGivesThePaneItsScrollRangeUntilItEnds) {
  OpenPage(
      "/opens.html",
      "<html><head><style>body { margin: 0; background-color: #ffffff } .box { background-color: #0000ff }"
      " .head { height: 60px } .more { display: none; height: 400px } .box:hover .more { display: block }"
      " a { display: block; height: 30px; background-color: #00ff00 }</style></head><body>"
      "<div class=box><div class=head></div><div class=more></div></div><a href=\"/shop.html\">shop</a>"
      "</body></html>");
  EXPECT_EQ(ScrolledHeight(), 90);
  EXPECT_EQ(ClientWidth(), 400);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 75), kLinkGreen);

  MovePointer(200, 30);
  ASSERT_TRUE(PumpUntil([&] { return ScrolledHeight() == 490; }));
  EXPECT_LT(ClientWidth(), 400);  // the bar took its room
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 200), panetest::kBlue);
  // The page's end, and the link there.
  pane.SendMessage(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 490 - 240);
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(pane.m_hWnd, 200, 225) == kLinkGreen; }));
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 200), panetest::kBlue);
  SaveGallery("skin/webpane_hover_taller.png");
  // Where the link was, the box: nothing to follow.
  pane.SendMessage(WM_VSCROLL, SB_TOP);
  MovePointer(200, 75);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  ClickPane(200, 75);
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(pane.navigations.size(), 1u);
  EXPECT_EQ(ScrolledHeight(), 490);

  // Away from the pane: the box closes, and the page is as it was.
  POINT outside{5, 5};
  ClientToScreen(host.m_hWnd, &outside);
  platform::ui::MouseMove(outside.x, outside.y);
  ASSERT_TRUE(PumpUntil([&] { return ScrolledHeight() == 90 && ClientWidth() == 400; }));
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 0);
  EXPECT_EQ(ShownAt(pane.m_hWnd, 200, 75), kLinkGreen);
  ClickPane(200, 75);
  ASSERT_TRUE(PumpUntil([&] { return !pane.GetBusy() && pane.GetLocationName() == "碧澜苑商城"; }));
  EXPECT_EQ(pane.navigations.back(), server.Url("/shop.html"));
}

// A click on a link to a page that is slow to come, the pointer left on
// the link: the busy pointer from the click until the new page's first
// picture, then the new page's own, where the pointer is, without a move.
TEST_F(HtmlCtrlTest, AClickOnALinkShowsTheBusyPointerUntilTheNextPageShows) {
  const std::string link =
      "<html><head><style>a { display:block; position:absolute; left:50px; top:50px; width:100px; height:40px;"
      " background-color:#0000ff }</style></head><body><a href=\"/next.html\">link</a></body></html>";
  LocalReply first;
  first.body = link;
  server.Set("/first.html", first);
  server.Set("/next.html", orvtest::LocalHttpServer::Dripping(link));
  Open("/first.html");
  const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  const HCURSOR busy = LoadCursor(nullptr, IDC_APPSTARTING);
  POINT onLink{60, 60};
  ClientToScreen(pane.m_hWnd, &onLink);
  platform::ui::MouseMove(onLink.x, onLink.y);
  platform::ui::PumpMessages();
  ASSERT_EQ(GetCursor(), hand);
  platform::ui::Click(onLink.x, onLink.y);
  platform::ui::PumpMessages();
  ASSERT_TRUE(pane.GetBusy());
  EXPECT_EQ(GetCursor(), busy);
  // The page process has the request, and the page is still coming.
  ASSERT_TRUE(PumpUntil([&] { return server.requests() >= 2; }));
  PumpUntil([] { return false; }, 200);
  ASSERT_TRUE(pane.GetBusy());
  EXPECT_EQ(GetCursor(), busy);
  server.Release(link.size());
  ASSERT_TRUE(Loaded());
  EXPECT_STREQ(pane.GetLocationURL(), server.Url("/next.html").c_str());
  EXPECT_EQ(GetCursor(), hand);
}

TEST_F(HtmlCtrlTest, ANewNavigationSupersedesOneStillLoading) {
  LocalReply stalled;
  stalled.stallBeforeHeaders = true;
  server.Set("/slow.html", stalled);
  pane.Navigate(server.Url("/slow.html").c_str());
  EXPECT_TRUE(pane.GetBusy());
  pane.Navigate(server.Url("/utf8.html").c_str());
  ASSERT_TRUE(Loaded());
  EXPECT_STREQ(pane.GetLocationName(), "UTF-8 页面");
  // A pane destroyed while its page hangs stops its loading thread.
  pane.Navigate(server.Url("/slow.html").c_str());
  EXPECT_TRUE(pane.GetBusy());
  pane.DestroyWindow();
  EXPECT_FALSE(IsWindow(pane.m_hWnd));
}

TEST_F(HtmlCtrlTest, APaneOfAnotherWidthLaysThePageOutAgain) {
  LocalReply reply;
  reply.body =
      "<html><body style=\"margin:0;background-color:#ffffff\">"
      "<div style=\"float:right;width:20px;height:50px;background-color:#ff0000\"></div></body></html>";
  server.Set("/band.html", reply);
  Open("/band.html");
  EXPECT_EQ(ShownAt(pane.m_hWnd, 390, 25), RGB(255, 0, 0));
  // The box keeps to the right edge, wherever that is.
  for (const int width : {200, 400}) {
    SCOPED_TRACE(width);
    pane.SetWindowPos(nullptr, 0, 0, width, 240, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(ShownAt(pane.m_hWnd, width - 10, 25), RGB(255, 0, 0));
    EXPECT_EQ(ShownAt(pane.m_hWnd, width - 30, 25), RGB(255, 255, 255));
    EXPECT_STREQ(pane.GetLocationURL(), server.Url("/band.html").c_str());
  }
}

TEST_F(HtmlCtrlTest, CreateOverStaticTakesTheStaticsPlace) {
  CStatic placeholder;
  ASSERT_TRUE(placeholder.Create("", WS_CHILD | WS_VISIBLE, CRect(30, 40, 230, 140), &host, 1600));
  CHtmlCtrl other;
  EXPECT_FALSE(other.CreateOverStatic(1601, &host));
  EXPECT_EQ(other.m_hWnd, nullptr);
  EXPECT_EQ(GetDlgItem(host.m_hWnd, 1601), nullptr);

  ASSERT_TRUE(other.CreateOverStatic(1600, &host));
  EXPECT_FALSE(IsWindow(placeholder.m_hWnd));
  EXPECT_EQ(GetDlgItem(host.m_hWnd, 1600), other.m_hWnd);
  CRect r;
  other.GetWindowRect(&r);
  host.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(30, 40, 230, 140));
  EXPECT_TRUE(other.IsWindowVisible());
}

TEST(HtmlTextToUtf8, TakesTheEncodingThePageDeclares) {
  const std::string chinese = "中文";  // GBK in this file's literals
  const std::string utf8 = platform::GbkToUtf8(chinese);
  struct Case {
    const char* name;
    std::string bytes;
    std::string contentType;
    std::string expected;
  };
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + utf8, "", utf8},
      {"header charset", chinese, "text/html; charset=GBK", utf8},
      {"header wins over meta", "<meta charset=\"utf-8\">" + chinese, "text/html;charset=gb2312",
       "<meta charset=\"utf-8\">" + utf8},
      {"meta charset", "<head><meta charset=gb2312>" + chinese, "", "<head><meta charset=gb2312>" + utf8},
      {"meta http-equiv", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GB18030\">" + chinese,
       "text/html", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GB18030\">" + utf8},
      {"meta utf-8", "<meta charset='UTF-8'>" + utf8, "", "<meta charset='UTF-8'>" + utf8},
      {"undeclared UTF-8", "<p>" + utf8, "", "<p>" + utf8},
      {"undeclared GBK", "<p>" + chinese, "", "<p>" + utf8},
      {"unknown charset, GBK bytes", "<p>" + chinese, "text/html; charset=big5x", "<p>" + utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HtmlTextToUtf8(c.bytes, c.contentType), c.expected);
  }
}

TEST_F(HtmlCtrlTest, APagesPicturesHaveABudgetThatNoOnePictureTakesMoreThanAQuarterOf) {
  // One picture past a quarter of the page's budget, left out; then four
  // of four million pixels, which fit; then one more, past the budget and
  // left out.
  LocalReply big;
  big.body = giftest::MakeGif(2100, 2000, {giftest::Solid(0, 0, 2100, 2000, 3)});
  server.Set("/big0.gif", big);
  big.body = giftest::MakeGif(2000, 2000, {giftest::Solid(0, 0, 2000, 2000, 3)});
  for (int i = 1; i <= 5; ++i) server.Set("/big" + std::to_string(i) + ".gif", big);
  LocalReply page;
  page.body = "<html><body style=\"margin:0;background-color:#ffffff\">";
  for (int i = 0; i <= 5; ++i) {
    page.body += "<img src=\"big" + std::to_string(i) + ".gif\" style=\"position:absolute;left:" +
                 std::to_string(60 * i) + "px;top:0;width:50px;height:50px\">";
  }
  page.body += "</body></html>";
  server.Set("/big.html", page);
  Open("/big.html");
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(ShownAt(pane.m_hWnd, 60 * i + 25, 25), i == 0 || i == 5 ? RGB(255, 255, 255) : RGB(0, 0, 255)) << i;
  }
}

TEST_F(HtmlCtrlTest, TheAnswersContentTypeDecidesTheEncoding) {
  LocalReply reply;
  reply.body = "<html><head><title>" + std::string("网页标题") + "</title></head><body>x</body></html>";  // GBK
  reply.headers = "Content-Type: text/html; charset=GBK\r\n";
  server.Set("/typed.html", reply);
  Open("/typed.html");
  EXPECT_STREQ(pane.GetLocationName(), "网页标题");
}

}  // namespace
