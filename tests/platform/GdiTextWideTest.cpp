// UTF-16 text on the drawing layer: the same glyphs and widths as the GBK
// text of the same characters, characters GBK cannot hold, and broken
// surrogates shown as '?'.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include "tests/platform/UiTestSupport.h"

namespace {

class WideText : public ::testing::Test {
 protected:
  void SetUp() override {
    font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    old = SelectObject(gbk.dc, font);
    oldWide = SelectObject(wide.dc, font);
    SetBkMode(gbk.dc, TRANSPARENT);
    SetBkMode(wide.dc, TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(gbk.dc, old);
    SelectObject(wide.dc, oldWide);
    DeleteObject(font);
  }
  SIZE Extent(const char16_t* text) {
    SIZE s{0, 0};
    EXPECT_TRUE(GetTextExtentPoint32W(wide.dc, text, -1, &s));
    return s;
  }
  SIZE Extent(const char* text) {
    SIZE s{0, 0};
    EXPECT_TRUE(GetTextExtentPoint32(gbk.dc, text, -1, &s));
    return s;
  }

  uitest::Canvas gbk{120, 24};
  uitest::Canvas wide{120, 24};
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
  HGDIOBJ oldWide = nullptr;
};

TEST_F(WideText, DrawsAsTheGbkTextOfTheSameCharacters) {
  ASSERT_TRUE(TextOut(gbk.dc, 2, 2, "中文 abc", -1));
  ASSERT_TRUE(TextOutW(wide.dc, 2, 2, u"中文 abc", -1));
  EXPECT_EQ(gbk.Pixels(), wide.Pixels());
  EXPECT_GT(wide.Count(RGB(0, 0, 0)), 20);
  EXPECT_EQ(Extent(u"中文 abc").cx, Extent("中文 abc").cx);
  EXPECT_EQ(Extent(u"中文 abc").cy, Extent("中文 abc").cy);
  // A length stops early; an empty text measures nothing.
  SIZE s{0, 0};
  GetTextExtentPoint32W(wide.dc, u"中文 abc", 2, &s);
  EXPECT_EQ(s.cx, Extent("中文").cx);
  EXPECT_EQ(Extent(u"").cx, 0);
}

TEST_F(WideText, CharactersBeyondGbkAndBrokenSurrogates) {
  // "€" is not in GBK: the GBK layer can only show '?', UTF-16 shows it.
  EXPECT_GT(Extent(u"\u20AC").cx, 0);
  // A surrogate pair is one character; a lone surrogate is a '?'.
  EXPECT_EQ(Extent(u"a\xD800").cx, Extent("a?").cx);
  EXPECT_EQ(Extent(u"\xDC00").cx, Extent("?").cx);
  const SIZE pair = Extent(u"\U0001F600");
  const SIZE two = Extent(u"??");
  EXPECT_LT(pair.cx, two.cx);
  EXPECT_FALSE(TextOutW(nullptr, 0, 0, u"x", -1));
  EXPECT_TRUE(TextOutW(wide.dc, 0, 0, nullptr, 0));
}

}  // namespace
