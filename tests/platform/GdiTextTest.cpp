#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include "tests/platform/UiTestSupport.h"

using uitest::Canvas;

namespace {

const COLORREF kTextInk = RGB(200, 0, 0);
const COLORREF kPaper = RGB(255, 255, 255);

// A canvas with a 12-pixel "宋体" selected, red text on white.
class TextCanvas : public Canvas {
 public:
  TextCanvas(int w, int h) : Canvas(w, h, false, kPaper) {
    font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    oldFont = SelectObject(dc, font);
    SetTextColor(dc, kTextInk);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  SIZE Extent(const char* text) {
    SIZE s{};
    GetTextExtentPoint32(dc, text, -1, &s);
    return s;
  }
  int LineHeight() { return Extent("x").cy; }
  HFONT font;
  HGDIOBJ oldFont;
};

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

TEST(GdiText, ExtentsGrowWithTheTextAndCjkHasGlyphs) {
  TextCanvas c(200, 40);
  const SIZE one = c.Extent("a"), two = c.Extent("ab"), cjk = c.Extent("中");
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(two.cx, one.cx);
  EXPECT_GE(one.cy, 12);
  EXPECT_GE(cjk.cx, 10);  // a double-byte character is about an em wide
  TextOut(c.dc, 2, 2, "中文", -1);
  EXPECT_GT(c.Count(kTextInk), 20);
  // A point font of 9 points is 12 pixels at 96 dpi.
  CFont point;
  ASSERT_TRUE(point.CreatePointFont(90, "宋体"));
  LOGFONT lf{};
  point.GetLogFont(&lf);
  EXPECT_EQ(-12, lf.lfHeight);
  EXPECT_STREQ("宋体", lf.lfFaceName);
}

TEST(GdiText, DrawnTextStaysInsideTheComputedRectangle) {
  TextCanvas c(200, 60);
  const char* text = "碧澜苑 Lobby";
  RECT calc{10, 10, 10, 10};
  const int h = DrawText(c.dc, text, -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(c.Extent(text).cx, calc.right - calc.left);
  EXPECT_EQ(h, calc.bottom - calc.top);
  EXPECT_EQ(0, c.Count(kTextInk));  // calculating draws nothing
  RECT r = calc;
  DrawText(c.dc, text, -1, &r, DT_SINGLELINE | DT_LEFT);
  const RECT ink = c.InkBox(kTextInk);
  EXPECT_GT(c.Count(kTextInk), 30);
  EXPECT_TRUE(Inside(ink, calc));
}

TEST(GdiText, CentringAndClippingToTheRectangle) {
  TextCanvas c(200, 60);
  RECT box{20, 10, 180, 50};
  const int width = c.Extent("中文字").cx;
  DrawText(c.dc, "中文字", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const RECT ink = c.InkBox(kTextInk);
  const int left = 20 + (160 - width) / 2, top = 10 + (40 - c.LineHeight()) / 2;
  EXPECT_TRUE(Inside(ink, RECT{left, top, left + width, top + c.LineHeight()}));
  EXPECT_LT(std::abs((ink.left + ink.right) / 2 - 100), 3);

  // Text too wide for its rectangle is cut by it, unless told not to be.
  c.Fill(kPaper);
  RECT narrow{20, 10, 40, 50};
  DrawText(c.dc, "中文字中文字", -1, &narrow, DT_SINGLELINE);
  EXPECT_TRUE(Inside(c.InkBox(kTextInk), narrow));
  c.Fill(kPaper);
  DrawText(c.dc, "中文字中文字", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(c.InkBox(kTextInk).right, 40);
}

TEST(GdiText, EndEllipsisShortensTextThatDoesNotFit) {
  TextCanvas c(300, 30);
  const char* text = "这是一段很长很长的玩家昵称文字";
  const int full = c.Extent(text).cx;
  RECT r{0, 0, full / 2, 20};
  DrawText(c.dc, text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(r.right, full / 2);
  EXPECT_GT(r.right, full / 4);
  r = RECT{0, 0, full / 2, 20};
  DrawText(c.dc, text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(c.InkBox(kTextInk).right, full / 2);
  // Text that fits is left alone.
  RECT wide{0, 0, full + 10, 20};
  DrawText(c.dc, text, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(full, wide.right);
}

// Wrapping is checked against the lines drawn one by one, so the test does
// not depend on the glyphs' shapes.
TEST(GdiText, WordBreakNeverSplitsADoubleByteCharacter) {
  TextCanvas wrapped(120, 80), byLine(120, 80);
  const int lh = wrapped.LineHeight();
  struct Case {
    const char* text;
    const char* fits;  // the first line, whose width is the box width
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"aa中中中", "aa中", {"aa中", "中中"}},
      {"ab cd ef", "ab cd", {"ab cd", "ef"}},
      {"a中b中c", "a中b", {"a中b", "中c"}},
      {"abcdefgh", "abcd", {"abcd", "efgh"}},  // a word alone too wide
      {"中\r\n文", "中中", {"中", "文"}},
  };
  for (const Case& k : cases) {
    wrapped.Fill(kPaper);
    byLine.Fill(kPaper);
    const int width = wrapped.Extent(k.fits).cx;
    RECT calc{0, 0, width, 0};
    DrawText(wrapped.dc, k.text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(lh * static_cast<int>(k.lines.size()), calc.bottom) << k.text;
    EXPECT_LE(calc.right, width) << k.text;
    RECT r{0, 0, width, 80};
    DrawText(wrapped.dc, k.text, -1, &r, DT_WORDBREAK | DT_LEFT);
    for (size_t i = 0; i < k.lines.size(); ++i) TextOut(byLine.dc, 0, lh * static_cast<int>(i), k.lines[i], -1);
    EXPECT_EQ(byLine.Pixels(), wrapped.Pixels()) << k.text;
  }
}

TEST(GdiText, PrefixesOpaqueBackgroundAndCellHeights) {
  TextCanvas a(100, 20), b(100, 20);
  RECT r{0, 0, 100, 20};
  DrawText(a.dc, "&File", -1, &r, DT_SINGLELINE);
  TextOut(b.dc, 0, 0, "File", -1);
  EXPECT_EQ(b.Pixels(), a.Pixels());
  a.Fill(kPaper);
  DrawText(a.dc, "A&&B", -1, &r, DT_SINGLELINE);
  b.Fill(kPaper);
  TextOut(b.dc, 0, 0, "A&B", -1);
  EXPECT_EQ(b.Pixels(), a.Pixels());

  // An opaque background fills the text's box with the background colour.
  a.Fill(kPaper);
  SetBkMode(a.dc, OPAQUE);
  SetBkColor(a.dc, RGB(0, 0, 255));
  TextOut(a.dc, 5, 2, "ab", -1);
  const SIZE s = a.Extent("ab");
  EXPECT_EQ(s.cx * s.cy, a.Count(RGB(0, 0, 255)) + a.Count(kTextInk));

  // A positive height is the whole cell: the line is that high.
  HFONT cell = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 1, 0, 0, 0, 0, 0, 0, "宋体");
  SelectObject(a.dc, cell);
  TEXTMETRIC tm{};
  GetTextMetrics(a.dc, &tm);
  EXPECT_NEAR(20, tm.tmHeight, 2);
  SelectObject(a.dc, a.font);
  DeleteObject(cell);
}
