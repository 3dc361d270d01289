// A band of a page drawn, and the pointer over it, take only the part of
// the page near them: the pictures, and what the pointer changes, must be
// those litehtml makes going over the whole page (laid out afresh after a
// restyle), whatever reaches out of its box (floats, positioned and fixed
// elements, inline boxes of padded spans, list markers, table cells,
// glyphs taller than their lines), and whatever a pointer state styles
// (far down a long page, in siblings, in sizes and generated content).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lobby/webpage/HtmlPage.h"
#include "lobby/webpage/PageLinks.h"
#include "tests/lobby/webpage/HostilePages.h"

namespace {

using hostilepages::Repeat;

constexpr int kWidth = 400;
// Thin bands, often: many of their edges fall just beside what reaches
// out of a box.
constexpr int kBand = 64;
constexpr int kBandStep = 37;

// A picture of one band of a page: drawn by CHtmlPage::Draw, or by
// litehtml over the whole page.
class Band {
 public:
  Band() : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateBitmap(kWidth, kBand, 1, 32, nullptr)) {
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Band() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  std::vector<uint32_t> Drawn(CHtmlPage& page, int top, bool whole) {
    RECT all{0, 0, kWidth, kBand};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const litehtml::position clip(0, 0, kWidth, kBand);
    if (whole) {
      EXPECT_TRUE(page.Guarded([&](litehtml::document& document) {
        document.draw(reinterpret_cast<litehtml::uint_ptr>(m_dc), 0, -top, &clip);
      }));
    } else {
      EXPECT_TRUE(page.Draw(m_dc, 0, -top, clip));
    }
    SelectClipRgn(m_dc, nullptr);
    std::vector<uint32_t> bits(static_cast<size_t>(kWidth) * kBand);
    GetBitmapBits(m_bitmap, kWidth * kBand * 4, bits.data());
    return bits;
  }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// Read as UTF-8, or as the page itself says when `contentType` says
// nothing of it.
std::unique_ptr<CHtmlPage> Made(const std::string& html, const char* contentType = "text/html; charset=utf-8") {
  std::unique_ptr<CHtmlPage> page =
      CHtmlPage::FromBytes("http://127.0.0.1:9/page.html", html, contentType, kWidth, kBand, nullptr);
  EXPECT_TRUE(page != nullptr && !page->Failed()) << (page ? page->FailureWhy() : "no page");
  if (page != nullptr) {
    EXPECT_TRUE(page->LayOut(kWidth));
  }
  return page;
}

bool AllWhite(const std::vector<uint32_t>& bits) {
  for (const uint32_t p : bits) {
    if ((p & 0xFFFFFF) != 0xFFFFFF) return false;
  }
  return true;
}

// Pages whose painting reaches out of the boxes of their elements.
struct Page {
  const char* name;
  std::string html;
};
std::vector<Page> ReachingPages() {
  const std::string words = Repeat("words that wrap over lines ", 12);
  return {
      {"floats, positioned and fixed elements, negative margins",
       "<html><body style=\"margin:0\"><div style=\"height:900px;background:#eeeeff\">first" +
           std::string("<div style=\"float:left;width:100px;height:1500px;background:#ffcccc\">tall float</div></div>") +
           "<p style=\"position:relative;top:-300px;background:#ccffcc\">moved up " + words + "</p>" +
           "<div style=\"position:relative\"><div style=\"position:absolute;top:1200px;left:30px;width:80px;"
           "height:40px;background:#0000ff\">far</div></div>"
           "<div style=\"position:fixed;top:10px;left:200px;width:60px;height:30px;background:#880088\">fixed</div>"
           "<div style=\"margin-top:1600px;margin-bottom:-400px;height:50px;background:#ffff00\">pulled</div>"
           "<div style=\"height:600px;background:#00ffff\">after</div>"
           "<p style=\"position:relative;z-index:3;top:-700px;background:#ffcc00\">stacked</p>" +
           Repeat("<p>" + words + "</p>", 20)},
      {"a fixed box holding elements of its own",
       "<html><body style=\"margin:0\"><div style=\"position:fixed;top:0;left:0;width:220px;"
       "background:#ffeecc\"><a href=\"/x\">a link</a> <i>and <b>words</b></i><p><b>a paragraph</b></p></div>" +
           Repeat("<p>" + words + "</p>", 20)},
      {"padded spans across lines, inline blocks, generated content",
       "<html><head><style>p::before { content: \"> \" } i { display: inline-block; height: 150px; width: 40px;"
       " background: #dddddd }</style></head><body>" +
           Repeat("<p style=\"margin-top:500px\">text <span style=\"padding:200px 0;background:#ffcccc;"
                  "border:3px solid #cc0000\"><b>bold</b> a span " +
                      words + words + words + "<b>bold " + words + "</b></span> end</p>",
                  3) +
           Repeat("<p style=\"margin-top:500px\"><span style=\"padding:200px 0;background:#ccffcc\">" + words +
                      words + words + "</span></p>",
                  3) +
           Repeat("<p>an inline <i>block</i> among words</p>", 4)},
      {"list markers below empty items of tall lines",
       "<html><body>" +
           Repeat("<ul><li>item " + words + "</li><li style=\"line-height:300px\"></li></ul>"
                  "<div style=\"height:400px\"></div>",
                  4)},
      {"numbers above their lines",
       "<html><body><ol style=\"margin-left:100px;font-size:60px;line-height:2px\">" +
           Repeat("<li style=\"margin-bottom:137px\"></li>", 20) + "</ol><ul style=\"list-style-position:inside\">" +
           Repeat("<li>inside</li>", 10) + "</ul>"},
      {"padding and borders beyond the content",
       "<html><body>" +
           Repeat("<div style=\"padding:60px 0;border-top:25px solid #888888;border-bottom:25px solid #444444;"
                  "background:#eeeeff;margin:30px 0\">text</div>",
                  10)},
      {"tables: spans down, nested, collapsed borders",
       "<html><body><table border=1 style=\"border-collapse:collapse\">" +
           Repeat("<tr><td rowspan=3 style=\"background:#ccccff\">down</td><td>" + words +
                      "</td></tr><tr><td><table border=1><tr><td>inner</td></tr></table></td></tr><tr>"
                      "<td style=\"background:#ffffcc\">third</td></tr>",
                  25) +
           "</table>"},
      {"glyphs taller than their lines, hidden overflow",
       "<html><body>" +
           Repeat("<div style=\"height:200px\"></div><p style=\"font-size:120px;line-height:10px\">"
                  "\xE4\xB8\xAD\xE6\x96\x87 Ag</p><div style=\"height:100px;overflow:hidden\">"
                  "<div style=\"height:900px;background:#ccccff\">" +
                      words + "</div></div>",
                  8)},
  };
}

TEST(HtmlPageDraw, ABandIsDrawnAsLitehtmlDrawsItOverTheWholePage) {
  std::vector<Page> pages = ReachingPages();
  pages.push_back({"a long notice", hostilepages::LongNotice(8)});
  Band band;
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    std::unique_ptr<CHtmlPage> page = Made(p.html);
    ASSERT_TRUE(page != nullptr);
    // Laid out again narrower, everything moves down.
    for (const int width : {kWidth, kWidth * 2 / 3}) {
      SCOPED_TRACE(width);
      ASSERT_TRUE(page->LayOut(width));
      const int height = page->Document().height();
      ASSERT_GT(height, 10 * kBand);
      int drawn = 0;
      int bands = 0;
      for (int top = -kBand; top < height + kBand; top += kBandStep, ++bands) {
        SCOPED_TRACE(top);
        const std::vector<uint32_t> whole = band.Drawn(*page, top, true);
        ASSERT_EQ(band.Drawn(*page, top, false), whole);
        drawn += AllWhite(whole) ? 0 : 1;
      }
      // The bands hold what the page shows.
      EXPECT_GT(drawn, bands / 3);
    }
  }
}

// One step of the pointer: an event at a point of the page.
struct Step {
  pagechannel::PointerKind kind;
  int x;
  int y;
};

// The pointer along a path, as the pane tells it, given to CHtmlPage and,
// on a page of its own, to litehtml's handlers: each step changes the page
// the same (or nothing), and a band drawn after it is the same picture.
void FollowPath(const std::string& html, const std::vector<Step>& path, int top, int* changes) {
  std::unique_ptr<CHtmlPage> page = Made(html);
  std::unique_ptr<CHtmlPage> litehtmlsOwn = Made(html);
  ASSERT_TRUE(page != nullptr && litehtmlsOwn != nullptr);
  Band band;
  for (size_t i = 0; i < path.size(); ++i) {
    const Step& s = path[i];
    SCOPED_TRACE("step " + std::to_string(i));
    bool changed = false;
    ASSERT_TRUE(page->Pointer(s.kind, s.x, s.y, s.x, s.y - top, &changed));
    bool itsChanged = false;
    ASSERT_TRUE(litehtmlsOwn->Guarded([&](litehtml::document& d) {
      litehtml::position::vector redraw;
      switch (s.kind) {
        case pagechannel::kMove: itsChanged = d.on_mouse_over(s.x, s.y, s.x, s.y - top, redraw); break;
        case pagechannel::kLeave: itsChanged = d.on_mouse_leave(redraw); break;
        case pagechannel::kDown: itsChanged = d.on_lbutton_down(s.x, s.y, s.x, s.y - top, redraw); break;
        case pagechannel::kUp: itsChanged = d.on_lbutton_up(s.x, s.y, s.x, s.y - top, redraw); break;
      }
    }));
    ASSERT_EQ(changed, itsChanged);
    // Restyled: laid out afresh as it now is.
    if (itsChanged) {
      ASSERT_TRUE(litehtmlsOwn->LayOut(kWidth));
    }
    *changes += changed ? 1 : 0;
    if (changed || i + 1 == path.size()) {
      ASSERT_EQ(band.Drawn(*page, top, false), band.Drawn(*litehtmlsOwn, top, true));
    }
  }
}

TEST(HtmlPageDraw, ThePointerChangesWhatLitehtmlChangesOverTheWholePage) {
  const std::string body =
      "<div class=box style=\"height:420px\"><p>a paragraph <a href=\"/one\">the first link</a> and more words"
      " after it</p><p>another <a href=\"/two\">second link</a></p></div><ul><li>one item</li><li>two"
      " <a href=\"/three\">third link</a></li></ul>" +
      Repeat("<p>filler words to make the page long enough</p>", 30) + "<p><a href=\"/far\">far link</a></p>";
  const std::string styled =
      "<html><head><style>a:hover { color: #ff0000; background-color: #ffff00 } div.box:hover p { color: #0000ff }"
      " li:hover { background-color: #ccffcc } a:active { color: #00ff00 } a:visited { color: #880088 }"
      " a:hover::after { content: \"+\" }"
      "</style></head><body>" +
      body;
  std::vector<Step> path;
  // Along the first lines, over words and links, then back and forth
  // within one element, down the list, far away and back.
  for (int x = 5; x < 390; x += 7) path.push_back({pagechannel::kMove, x, 33});
  for (int x = 5; x < 390; x += 11) path.push_back({pagechannel::kMove, x, 84});
  for (int i = 0; i < 6; ++i) path.push_back({pagechannel::kMove, 130 + i, 33});
  for (int y = 400; y < 520; y += 6) path.push_back({pagechannel::kMove, 60, y});
  path.push_back({pagechannel::kMove, 20, 1500});
  path.push_back({pagechannel::kMove, 130, 33});
  path.push_back({pagechannel::kLeave, 0, 0});
  path.push_back({pagechannel::kMove, 130, 33});
  path.push_back({pagechannel::kDown, 131, 33});
  path.push_back({pagechannel::kMove, 132, 33});
  path.push_back({pagechannel::kUp, 132, 33});
  path.push_back({pagechannel::kMove, 133, 33});
  path.push_back({pagechannel::kMove, 200, 300});
  for (int top : {0, 310}) {
    SCOPED_TRACE(top);
    int changes = 0;
    FollowPath(styled, path, top, &changes);
    EXPECT_GE(changes, 15);
  }
  // Without pointer states in its styles, nothing the pointer does shows.
  int changes = 0;
  FollowPath("<html><head><style>a { color: #0000ee }</style></head><body>" + body, path, 0, &changes);
  EXPECT_EQ(changes, 0);
}

// Where the pointer is over the link to `path`: the middle of its first
// rectangle, as the pane gets it.
struct Point {
  int x;
  int y;
};
Point OverLink(CHtmlPage& page, const std::string& path) {
  const PageLinks links = CollectPageLinks(page.Container(), page.Document().root());
  for (const pagechannel::LinkArea& a : links.areas) {
    const std::string& address = links.links[a.link];
    if (address.size() >= path.size() && address.compare(address.size() - path.size(), path.size(), path) == 0) {
      return {(a.left + a.right) / 2, (a.top + a.bottom) / 2};
    }
  }
  ADD_FAILURE() << "no link to " << path;
  return {0, 0};
}

// `page` made anew and told, through litehtml's own handler, that the
// pointer moved to `p`, then laid out afresh.
std::unique_ptr<CHtmlPage> FreshlyHovered(const std::string& html, Point p,
                                          const char* contentType = "text/html; charset=utf-8") {
  std::unique_ptr<CHtmlPage> page = Made(html, contentType);
  if (page == nullptr) return page;
  EXPECT_TRUE(page->Guarded([&](litehtml::document& d) {
    litehtml::position::vector redraw;
    d.on_mouse_over(p.x, p.y, p.x, p.y, redraw);
  }));
  EXPECT_TRUE(page->LayOut(kWidth));
  return page;
}

// The tops of the bands, down the whole page, where the picture CHtmlPage
// draws differs from that litehtml draws of `reference` over its whole
// page.
std::vector<int> BandsDiffering(CHtmlPage& page, CHtmlPage& reference) {
  Band band;
  std::vector<int> tops;
  const int height = std::max(page.Document().height(), reference.Document().height());
  for (int top = 0; top < height; top += kBand) {
    if (band.Drawn(page, top, false) != band.Drawn(reference, top, true)) tops.push_back(top);
  }
  return tops;
}

TEST(HtmlPageDraw, AHoverFarDownALongPageRestylesAndRedrawsOnlyWhatItTouched) {
  // A GBK notice whose links turn orange and underlined under the pointer.
  const std::string html = hostilepages::LongNotice(12);
  std::unique_ptr<CHtmlPage> page = Made(html, "text/html");
  std::unique_ptr<CHtmlPage> unhovered = Made(html, "text/html");
  ASSERT_TRUE(page != nullptr && unhovered != nullptr);
  const Point link = OverLink(*page, "/notice/11_3.html");
  ASSERT_GT(link.y, page->Document().height() * 9 / 10);
  // Along the line to the link, over it, and off it again to the words
  // before it; then to another far up, and away from the page.
  const struct {
    Point at;
    bool hovered;
  } path[] = {{{link.x - 60, link.y}, false}, {link, true}, {{link.x + 2, link.y}, true},
              {{link.x - 60, link.y}, false}, {link, true}, {OverLink(*page, "/notice/0_1.html"), false}};
  for (size_t i = 0; i < std::size(path); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Point p = path[i].at;
    bool changed = false;
    ASSERT_TRUE(page->Pointer(pagechannel::kMove, p.x, p.y, p.x, kBand / 2, &changed));
    std::unique_ptr<CHtmlPage> fresh = FreshlyHovered(html, p, "text/html");
    ASSERT_TRUE(fresh != nullptr);
    EXPECT_TRUE(BandsDiffering(*page, *fresh).empty());
    // Hovered, the link's own rows alone differ from the page untouched.
    const std::vector<int> hovered = BandsDiffering(*page, *unhovered);
    if (path[i].hovered) {
      ASSERT_FALSE(hovered.empty());
      for (const int top : hovered) EXPECT_LT(std::abs(top + kBand / 2 - link.y), kBand);
    } else if (i + 1 < std::size(path)) {
      EXPECT_TRUE(hovered.empty());
    }
  }
  bool changed = false;
  bool laidOut = true;
  ASSERT_TRUE(page->Pointer(pagechannel::kLeave, 0, 0, 0, 0, &changed, &laidOut));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(laidOut) << "a colour and an underline move nothing";
  EXPECT_TRUE(BandsDiffering(*page, *unhovered).empty());
}

// Pages whose pointer states change sizes and places: each has a link to
// "/target" to hover, with more of the page after it.
std::vector<Page> MovingHovers() {
  const std::string words = Repeat("words that wrap over lines ", 6);
  const std::string after = Repeat("<p>" + words + "<a href=\"/other\">other link</a></p>", 12);
  return {
      {"a link that grows",
       "<html><head><style>a:hover { font-size: 28px; padding: 6px; border: 3px solid #cc0000 }</style></head><body>"
       "<p>" + words + "<a href=\"/target\">the target</a> " + words + "</p>" + after},
      {"a link made a block",
       "<html><head><style>a:hover { display: inline-block; width: 300px; height: 80px; font-weight: bold }"
       "</style></head><body><p>" + Repeat("word ", 9) + "<a href=\"/target\">" + Repeat("link ", 12) + "</a>" +
           words + "</p>" + after},
      {"a menu shown",
       "<html><head><style>.menu ul { display: none } .menu:hover ul { display: block; background: #eeeeff }"
       "</style></head><body><div class=menu><a href=\"/target\">menu</a><ul><li>first</li><li>second</li>"
       "<li>third</li></ul></div>" + after},
      {"generated content",
       "<html><head><style>a:hover { color: #cc0000 } a:hover::before { content: \"[\" } a:hover::after {"
       " content: \" and a note long enough to take a line of its own, or most of one\" }"
       " p::after { content: \".\" }</style></head><body><p>" +
           words + "<a href=\"/target\">the target</a></p>" + after},
      {"siblings after a heading",
       "<html><head><style>h3:hover ~ p { margin-left: 60px; font-size: 18px } h3:hover + p { color: #cc0000 }"
       "</style></head><body><p>" + words + "</p><h3><a href=\"/target\">heading</a></h3>" + after},
      {"a fixed box and a float taken out",
       "<html><head><style>a:hover { float: right; width: 120px } div.box:hover i { position: fixed; top: 0;"
       " left: 0; width: 50px; height: 20px; background: #00cc00 }</style></head><body><div class=box><p>" + words +
           "<a href=\"/target\">the target</a><i>i</i></p></div>" + after},
  };
}

TEST(HtmlPageDraw, AHoverThatMovesThingsLaysThePageOutAgain) {
  for (const Page& c : MovingHovers()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CHtmlPage> page = Made(c.html);
    std::unique_ptr<CHtmlPage> unhovered = Made(c.html);
    ASSERT_TRUE(page != nullptr && unhovered != nullptr);
    const Point target = OverLink(*page, "/target");
    bool changed = false;
    bool laidOut = false;
    ASSERT_TRUE(page->Pointer(pagechannel::kMove, target.x, target.y, target.x, target.y, &changed, &laidOut));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(laidOut);
    std::unique_ptr<CHtmlPage> fresh = FreshlyHovered(c.html, target);
    ASSERT_TRUE(fresh != nullptr);
    EXPECT_EQ(page->Document().height(), fresh->Document().height());
    EXPECT_TRUE(BandsDiffering(*page, *fresh).empty());
    // What comes after the target moved.
    const std::vector<int> moved = BandsDiffering(*page, *unhovered);
    ASSERT_FALSE(moved.empty());
    EXPECT_GT(moved.back(), target.y + 2 * kBand);
    // Away to the page's last words, and back as it was there.
    const Point away{2, unhovered->Document().height() - 2};
    ASSERT_TRUE(page->Pointer(pagechannel::kMove, away.x, away.y, away.x, away.y, &changed, &laidOut));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(laidOut);
    std::unique_ptr<CHtmlPage> freshAway = FreshlyHovered(c.html, away);
    ASSERT_TRUE(freshAway != nullptr);
    EXPECT_TRUE(BandsDiffering(*page, *freshAway).empty());
    EXPECT_TRUE(BandsDiffering(*page, *unhovered).empty());
  }
}

}  // namespace
