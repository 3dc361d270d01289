/*
 * Checks the device font path: a GDI point font becomes a device font, text is drawn into a
 * cleared render-target texture, and the pixels are measured. DrawInto does the drawing and
 * returns the pixels along with the height DrawTextA reports. Measure turns those pixels into a
 * lit-pixel count, a bounding box and a flag that is true only if every lit pixel is exactly the
 * ink colour. The tests compare these figures across font sizes, line breaks and clipping
 * rectangles, and check which inputs font creation and DrawTextA refuse.
 */
#include "platform/gfx/gfx.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/support/GfxScene.h"

namespace {

// Opaque ink that Measure compares against exactly; any blended or anti-aliased glyph pixel would
// differ from it and clear onlyInk.
constexpr DWORD kFontInk = 0xFF20C040u;

// Draws `text` into a cleared render-target texture the way the scene
// draws a node's name, and returns its pixels.
std::vector<DWORD> DrawInto(int tenthsOfPoint, const char* text, RECT rect, int w, int h, INT* height) {
  // Measure indexes the returned pixels as y * w + x, so callers must pass it the same w given
  // here.
  orvtest::GfxScene s(w, h);
  // As the scene makes its fonts: a point font, the device font from it,
  // the point font deleted.
  CFont gdi;
  EXPECT_TRUE(gdi.CreatePointFont(tenthsOfPoint, "宋体"));
  ID3DXFont* font = nullptr;
  EXPECT_EQ(D3D_OK, D3DXCreateFont(s.device(), static_cast<HFONT>(gdi), &font));
  // Drawing still happens after this, so the device font must not need the GDI object to stay
  // alive.
  gdi.DeleteObject();
  IDirect3DTexture8* rt = nullptr;
  s.device()->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt);
  IDirect3DSurface8* level = nullptr;
  rt->GetSurfaceLevel(0, &level);
  s.device()->SetRenderTarget(level, nullptr);
  level->Release();
  // Clearing to zero makes every untouched pixel 0, which Measure skips as no ink.
  s.device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
  *height = font->DrawTextA(text, -1, &rect, 0, kFontInk);
  std::vector<DWORD> px = s.Target();
  font->Release();
  rt->Release();
  return px;
}

struct Ink {
  int count = 0;
  // The box starts inverted, with left and top far past any picture and right and bottom at -1, so
  // the first lit pixel sets all four sides; with no ink it stays inverted.
  RECT box{1 << 20, 1 << 20, -1, -1};
  bool onlyInk = true;
};

Ink Measure(const std::vector<DWORD>& px, int w) {
  Ink ink;
  for (size_t i = 0; i < px.size(); ++i) {
    if (px[i] == 0) continue;
    const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
    ++ink.count;
    ink.onlyInk = ink.onlyInk && px[i] == kFontInk;
    // Right and bottom are exclusive: a lone pixel at (3,5) gives the box {3,5,4,6}.
    ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                   std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
  }
  return ink;
}

}  // namespace


TEST(GfxFont, TextStaysInsideItsRectangleInItsColour) {
  for (int tenths : {90, 98}) {
    INT height = 0;
    const RECT rect{1, 1, 62, 30};
    const std::vector<DWORD> px = DrawInto(tenths, "中文 Ab9", rect, 64, 32, &height);
    const Ink ink = Measure(px, 64);
    EXPECT_GT(ink.count, 40) << tenths;
    EXPECT_TRUE(ink.onlyInk) << "one-bit glyphs in the exact colour";
    EXPECT_GE(ink.box.left, rect.left);
    EXPECT_GE(ink.box.top, rect.top);
    EXPECT_LE(ink.box.right, rect.right);
    EXPECT_LE(ink.box.bottom, rect.bottom);
    // A line is about the font's pixel height; the glyphs fit in it.
    const int em = tenths == 90 ? 12 : 13;  // 9 and 9.8 points at 96 dpi
    EXPECT_GE(height, em);
    // For 9 points the line height must be 12 to 18 pixels; for 9.8 points, 13 to 19.
    EXPECT_LE(height, em + em / 2);
    EXPECT_LE(ink.box.bottom - ink.box.top, height);
  }
}

TEST(GfxFont, LinesBreakAtLineBreaksAndClipAtTheRectangle) {
  INT oneHeight = 0, twoHeight = 0;
  const std::vector<DWORD> one = DrawInto(90, "牌", RECT{0, 0, 40, 40}, 40, 40, &oneHeight);
  const std::vector<DWORD> two = DrawInto(90, "牌\r\n牌", RECT{0, 0, 40, 40}, 40, 40, &twoHeight);
  // Two lines must give exactly twice the height and twice the ink, and the second glyph sits one
  // line height lower with the same left edge.
  EXPECT_EQ(2 * oneHeight, twoHeight);
  const Ink a = Measure(one, 40), b = Measure(two, 40);
  EXPECT_EQ(2 * a.count, b.count);
  EXPECT_EQ(a.box.left, b.box.left) << "the second line starts at the left again";
  EXPECT_EQ(a.box.bottom + oneHeight, b.box.bottom);

  INT clippedHeight = 0;
  // Four glyphs cannot fit in a 12 by 6 rectangle, so any ink outside it would show the rectangle
  // is not clipping.
  const std::vector<DWORD> clipped = DrawInto(90, "牌牌牌牌", RECT{2, 2, 14, 8}, 40, 40, &clippedHeight);
  const Ink c = Measure(clipped, 40);
  EXPECT_GT(c.count, 0);
  EXPECT_GE(c.box.left, 2);
  EXPECT_GE(c.box.top, 2);
  EXPECT_LE(c.box.right, 14);
  EXPECT_LE(c.box.bottom, 8);
}

TEST(GfxFont, RefusesWhatItCannotDraw) {
  orvtest::GfxScene s(8, 8);
  ID3DXFont* font = nullptr;
  // Both a null handle and a bitmap handle passed as a font are refused with D3DERR_INVALIDCALL.
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFont(s.device(), nullptr, &font));
  CBitmap bitmap;
  bitmap.CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFont(s.device(), reinterpret_cast<HFONT>(bitmap.m_hObject), &font))
      << "not a font";
  CFont gdi;
  gdi.CreatePointFont(90, "宋体");
  ASSERT_EQ(D3D_OK, D3DXCreateFont(s.device(), static_cast<HFONT>(gdi), &font));
  gdi.DeleteObject();
  RECT r{0, 0, 8, 8};
  EXPECT_EQ(0, font->DrawTextA("x", -1, &r, 0x1 /* centred */, kFontInk)) << "only left and top alignment";
  // A null string draws nothing and reports a height of 0.
  EXPECT_EQ(0, font->DrawTextA(nullptr, -1, &r, 0, kFontInk));
  EXPECT_GT(font->DrawTextA("\x81", 1, &r, 0, kFontInk), 0) << "a lone lead byte is drawn as a stand-in";
  font->Release();
}
