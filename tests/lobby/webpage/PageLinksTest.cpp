// The links a page process sends with a page, against litehtml's own
// hit testing: at every point of the page a click in the pane follows the
// link litehtml would have followed.
#include "lobby/webpage/PageLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/webpage/HtmlPage.h"
#include "lobby/webpage/LinkHitTest.h"

namespace {

// The address litehtml follows for a click at (x, y) of the page, or "".
std::string ClickedByLitehtml(CHtmlPage& page, int x, int y) {
  std::string clicked;
  page.Container().m_onAnchorClick = [&clicked](const std::string& url) { clicked = url; };
  litehtml::position::vector redraw;
  page.Document().on_mouse_over(x, y, x, y, redraw);
  page.Document().on_lbutton_down(x, y, x, y, redraw);
  page.Document().on_lbutton_up(x, y, x, y, redraw);
  page.Container().m_onAnchorClick = nullptr;
  return clicked;
}

TEST(PageLinks, AClickFollowsTheLinkLitehtmlFollows) {
  struct Case {
    const char* name;
    const char* html;
  };
  const Case cases[] = {
      {"a link in a line", "<p>Before <a href=\"/one.html\">the link</a> after.</p>"},
      {"a link over two lines",
       "<p style=\"width:120px\">Some words before <a href=\"/two.html\">a link of many words that wraps</a> and "
       "more.</p>"},
      {"a block link", "<a href=\"/block.html\" style=\"display:block;width:200px;height:40px;padding:5px\">x</a>"},
      {"a link in a table cell",
       "<table border=1><tr><td>cell</td><td><a href=\"/cell.html\">linked cell</a></td></tr></table>"},
      {"a positioned link", "<a href=\"/abs.html\" style=\"position:absolute;left:150px;top:120px\">far</a>"},
      {"bold words in a link", "<p><a href=\"/bold.html\">plain <b>bold</b> <i>italic</i></a></p>"},
      {"links side by side", "<p><a href=\"/a.html\">first</a> <a href=\"/b.html\">second</a></p>"},
      {"a link in a list", "<ul><li>item <a href=\"/li.html\">listed</a></li></ul>"},
      {"an anchor within the page and none", "<p><a href=\"#top\">top</a> <a name=\"x\">named</a></p>"},
      {"a picture in a link", "<p>see <a href=\"/pic.html\"><img width=60 height=40> the picture</a></p>"},
      {"a floated link", "<a href=\"/float.html\" style=\"float:right;width:80px;height:30px\">right</a><p>text</p>"},
      {"a link over a link",
       "<p><a href=\"/under.html\">under under under under</a></p>"
       "<a href=\"/over.html\" style=\"position:absolute;left:30px;top:10px;width:40px;height:30px\">o</a>"},
      {"an inline link with padding", "<p>a <a href=\"/pad.html\" style=\"padding:6px;border:2px solid\">pad</a></p>"},
      {"a link in an inline block",
       "<div style=\"display:inline-block;margin:20px\"><a href=\"/ib.html\">ib</a></div>"},
      {"a link below the first screen", "<div style=\"height:300px\"></div><p><a href=\"/down.html\">down</a></p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string html =
        std::string("<html><body style=\"margin:8px;font-size:14px\">") + c.html + "</body></html>";
    std::unique_ptr<CHtmlPage> page = CHtmlPage::FromBytes("http://127.0.0.1:1/p.html", html, "", 400, 240, nullptr);
    ASSERT_FALSE(page->Failed());
    page->Document().render(400);
    const PageLinks links = CollectPageLinks(page->Container(), page->Document().root());
    int linked = 0;
    int wrong = 0;
    for (int y = 0; y < page->Document().height() + 10; y += 2) {
      for (int x = 0; x < 400; x += 2) {
        const std::string expected = ClickedByLitehtml(*page, x, y);
        const int at = PageLinkAt(links.areas, x, y);
        const std::string ours = at >= 0 ? links.links[static_cast<size_t>(at)] : std::string();
        if (!expected.empty()) ++linked;
        if (ours != expected && ++wrong <= 3) {
          ADD_FAILURE() << "at " << x << "," << y << " litehtml follows '" << expected << "', the pane '" << ours
                        << "'";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(linked > 0, links.links.size() > 0);
  }
}

// A link's address as the page process sends it, from the page as served:
// what a browser would fetch for it, tabs and line breaks gone, quotes,
// stray percent signs and control characters kept, backslashes and dot
// segments resolved, the query in the page's encoding, the path in UTF-8
// (the fetch percent-encodes it). This file's plain literals are GBK, its
// u8 literals UTF-8.
TEST(PageLinks, AddressesAreTakenAsBrowsersTakeThem) {
  const std::string gbk = "text/html; charset=GBK";
  const std::string utf8 = "text/html; charset=utf-8";
  struct Case {
    const char* name;
    std::string contentType;
    std::string href;  // in the page's encoding
    std::string link;  // UTF-8
  };
  const Case cases[] = {
      {"GBK page: path in UTF-8, query in GBK", gbk, "/echo/中文?q=中文",
       u8"http://127.0.0.1:1/echo/中文?q=%D6%D0%CE%C4"},
      {"UTF-8 page: both in UTF-8", utf8, u8"/echo/中文?q=中文", u8"http://127.0.0.1:1/echo/中文?q=中文"},
      {"a line break inside", gbk, "/a/line\nbreak.html", "http://127.0.0.1:1/a/linebreak.html"},
      {"tabs and breaks around and within", utf8, "\t x.ht\tml?a=\r\n1 \n", "http://127.0.0.1:1/dir/x.html?a=1"},
      {"spaces within", gbk, "/a b.html?q=中 文", "http://127.0.0.1:1/a%20b.html?q=%D6%D0%20%CE%C4"},
      {"a query alone", gbk, "?q=碧澜苑", "http://127.0.0.1:1/dir/p.html?q=%B1%CC%C0%BD%D4%B7"},
      {"an absolute address, its fragment kept in UTF-8", gbk, "HTTP://127.0.0.1:2/s?k=中#节",
       u8"http://127.0.0.1:2/s?k=%D6%D0#节"},
      {"a character GBK lacks, as the reference browsers send", gbk, "/s?e=&#128512;x",
       "http://127.0.0.1:1/s?e=%26%23128512%3Bx"},
      {"a query already encoded", gbk, "/s?q=%D6%D0&r=%E4%B8%AD", "http://127.0.0.1:1/s?q=%D6%D0&r=%E4%B8%AD"},
      {"an app: link keeps its text", gbk, "app:buy?name=中文\n", u8"app:buy?name=中文"},
      {"quotes in the query", utf8, "/q?x='a'", "http://127.0.0.1:1/q?x=%27a%27"},
      {"quotes in the path", utf8, "&quot;/end'&quot;", "http://127.0.0.1:1/dir/%22/end'%22"},
      {"backslashes are slashes, in the query they stay", gbk, "..\\up\\x.html?a\\b",
       "http://127.0.0.1:1/up/x.html?a\\b"},
      {"a stray percent sign stays", utf8, "/100%/a%zz?b=%", "http://127.0.0.1:1/100%/a%zz?b=%"},
      {"dot segments written as escapes", utf8, "%2e%2E/a/%2E/%2e./x", "http://127.0.0.1:1/x"},
      {"characters the path escapes and the query keeps", utf8, "/p`{}|?a=`{}|",
       "http://127.0.0.1:1/p%60%7B%7D|?a=`{}|"},
      {"control characters as their bytes", utf8, "/c\001d\013\177?e\037f", "http://127.0.0.1:1/c%01d%0B%7F?e%1Ff"},
      {"control characters as references", gbk, "/c&#1;d&#127;?e&#x1f;f", "http://127.0.0.1:1/c%01d%7F?e%1Ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string html = "<html><body style=\"margin:0\"><a href=\"" + c.href +
                             "\" style=\"display:block;width:50px;height:20px\">x</a></body></html>";
    std::unique_ptr<CHtmlPage> page =
        CHtmlPage::FromBytes("http://127.0.0.1:1/dir/p.html", html, c.contentType, 400, 240, nullptr);
    ASSERT_FALSE(page->Failed());
    page->Document().render(400);
    const PageLinks links = CollectPageLinks(page->Container(), page->Document().root());
    ASSERT_EQ(links.links.size(), 1u);
    EXPECT_EQ(links.links[0], c.link);
    EXPECT_EQ(PageLinkAt(links.areas, 10, 10), 0);
  }
}

}  // namespace

namespace {

TEST(PageLinks, KeepsTheirBounds) {
  std::string html = "<html><body><p><a href=\"/" + std::string(pagechannel::kMaxAddressBytes, 'x') + "\">long</a>";
  for (size_t i = 0; i < pagechannel::kMaxLinks + 100; ++i) {
    html += "<a href=\"/" + std::to_string(i) + "\">l</a> ";
  }
  std::unique_ptr<CHtmlPage> page = CHtmlPage::FromBytes("http://127.0.0.1:1/p.html", html, "", 400, 240, nullptr);
  ASSERT_FALSE(page->Failed());
  page->Document().render(400);
  const PageLinks links = CollectPageLinks(page->Container(), page->Document().root());
  ASSERT_EQ(links.links.size(), pagechannel::kMaxLinks);
  EXPECT_EQ(links.links.front(), "http://127.0.0.1:1/0");  // the address too long to follow is left out
  EXPECT_LE(links.areas.size(), pagechannel::kMaxLinkAreas);
  for (const pagechannel::LinkArea& a : links.areas) EXPECT_LT(a.link, links.links.size());
}

// Links past the room of a layout answer go whole, the first ones stay:
// each address costs its bytes and its length, each area 20 bytes.
TEST(PageLinks, AsManyAsFitAFrameAreKeptWhole) {
  using pagechannel::LinkArea;
  const auto area = [](DWORD link, LONG top) { return LinkArea{0, top, 10, top + 10, link}; };
  // Three links of 10 bytes (14 with their lengths); the third's area
  // lies first, over the others' later.
  PageLinks page;
  page.links = {"http://a/", "http://b/", "http://c/"};
  for (std::string& link : page.links) link.resize(10, 'x');
  page.areas = {area(2, 0), area(0, 10), area(1, 20), area(0, 30)};
  struct Case {
    const char* name;
    size_t room;
    size_t links;
    std::vector<DWORD> areas;  // the links of the areas kept, in order
  };
  const Case cases[] = {
      {"room for all", 3 * 14 + 4 * 20, 3, {2, 0, 1, 0}},
      {"a byte short of all", 3 * 14 + 4 * 20 - 1, 2, {0, 1, 0}},
      {"room for the first and its areas", 14 + 2 * 20, 1, {0, 0}},
      {"room for the first address but not its areas", 14 + 20, 0, {}},
      {"no room", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageLinks kept = page;
    FitPageLinks(c.room, &kept);
    ASSERT_EQ(kept.links.size(), c.links);
    for (size_t i = 0; i < c.links; ++i) EXPECT_EQ(kept.links[i], page.links[i]);
    std::vector<DWORD> areas;
    for (const LinkArea& a : kept.areas) areas.push_back(a.link);
    EXPECT_EQ(areas, c.areas);
  }
}

}  // namespace
