/*
 * Checks the GBK byte decoder, font face matching and GDI text measuring against one another. The
 * per-character reader must agree with whole-text conversion for every single byte and every lead
 * and trail pair. A Chinese family name that is not installed must still resolve to a face with
 * Chinese coverage, and a pair that does not convert must measure as one '?'.
 */
#include "platform/font/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Gbk.h"
#include "platform/gdi/gdi.h"

namespace {

// Reads one character at a time with GbkNextChar, which reports how many bytes it used and the
// code point. Passing the bytes left keeps a lead byte at the end from reading past the text.
std::u32string DecodeGbk(const std::string& text) {
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t n = platform::font::GbkNextChar(s + at, text.size() - at, &cp);
    EXPECT_TRUE(n == 1 || n == 2);
    at += n;
    out.push_back(cp);
  }
  return out;
}

}  // namespace

TEST(Font, GbkCharactersReadAsTheWholeTextConverts) {
  // Every byte alone, and every lead byte before every byte, each group
  // closed by an ASCII letter so that it stands on its own.
  std::string text;
  // 256 single bytes, each followed by 'x', so that no byte can pair with the next one.
  for (int b = 0; b < 256; ++b) {
    text += static_cast<char>(b);
    text += 'x';
  }
  // Lead bytes 0x81 to 0xFE with every possible second byte: 126 × 256 = 32256 pairs, each closed
  // by 'x'.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int next = 0; next < 256; ++next) {
      text += static_cast<char>(lead);
      text += static_cast<char>(next);
      text += 'x';
    }
  }
  text += "\xD6\xD0\x81";  // 中, then a lead byte at the very end
  const std::u32string expected = platform::GbkToUtf32(text);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(DecodeGbk(text) == expected);
  EXPECT_TRUE(DecodeGbk("\xD6\xD0\x81\x7F\x80") == std::u32string(U"中?\u20AC"))
      << "a pair that does not convert is one stand-in, 0x80 the euro sign";
}

TEST(Font, AnUninstalledChineseFamilyGetsAFaceThatCoversChinese) {
  ASSERT_TRUE(platform::font::InitFontconfig());
  platform::font::FaceFile face;
  ASSERT_TRUE(platform::font::MatchFace(platform::GbkToUtf8("宋体"), &face));
  EXPECT_FALSE(face.path.empty());
  EXPECT_TRUE(face.coversCjk);
}

// With a GB2312 font selected, "a\x81\x7Fb" must be exactly as wide as "a?b". If the broken pair
// were measured as two characters, the widths would differ.
TEST(Font, GdiTextMeasuresABrokenPairAsOneStandIn) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE broken{}, standIn{};
  GetTextExtentPoint32(dc, "a\x81\x7F" "b", -1, &broken);
  GetTextExtentPoint32(dc, "a?b", -1, &standIn);
  EXPECT_EQ(standIn.cx, broken.cx);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}
