/*
 * Exercises the GDI layer's bitmap objects, BitBlt and StretchBlt, clip regions, surface DCs,
 * fills, lines, edges, disabled drawing, raw bitmap bits and system metrics. Most tests paint a
 * small Canvas pixel by pixel, run one operation, then read rows back as strings of legend
 * letters. In those strings each character is one pixel, so "w.w." is white, black, white, black.
 * Monochrome bitmaps take their colours from the DC's text and background colours, so several
 * tests set these before blitting.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include "platform/gdi/GdiPrivate.h"
#include "tests/platform/Colours.h"
#include "tests/platform/UiTestSupport.h"

using uitest::Canvas;
using uitest::kBlack;
using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::kWhite;

namespace {

// kKey is the colour that the masked-drawing test treats as transparent; kBlitLegend maps each
// test colour to the letter Row prints for it.
const COLORREF kKey = RGB(255, 0, 255);
const std::vector<std::pair<COLORREF, char>> kBlitLegend = {
    {kKey, 'k'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kWhite, 'w'}, {kBlack, '.'}};

}  // namespace

TEST(GdiObjects, CompatibleBitmapsFollowTheSelectedBitmap) {
  BITMAP bm{};
  HDC mem = CreateCompatibleDC(nullptr);
  // A fresh memory DC holds a 1 x 1 monochrome bitmap, so its compatible
  // bitmaps are monochrome; a screen-compatible one is colour.
  HBITMAP fromMem = CreateCompatibleBitmap(mem, 8, 4);
  // A null DC means the screen, so this bitmap is 32 bits per pixel even though the memory DC is
  // monochrome.
  HBITMAP fromScreen = CreateCompatibleBitmap(nullptr, 8, 4);
  ASSERT_EQ(static_cast<int>(sizeof bm), GetObject(fromMem, sizeof bm, &bm));
  EXPECT_EQ(1, bm.bmBitsPixel);
  ASSERT_EQ(static_cast<int>(sizeof bm), GetObject(fromScreen, sizeof bm, &bm));
  EXPECT_EQ(32, bm.bmBitsPixel);
  EXPECT_EQ(8, bm.bmWidth);
  EXPECT_EQ(4, bm.bmHeight);
  // Once a colour bitmap is selected into mem, bitmaps compatible with mem are colour too.
  SelectObject(mem, fromScreen);
  HBITMAP colourToo = CreateCompatibleBitmap(mem, 2, 2);
  GetObject(colourToo, sizeof bm, &bm);
  EXPECT_EQ(32, bm.bmBitsPixel);
  // A zero width still yields a 1 × 1 monochrome bitmap, even though mem now holds a colour one.
  HBITMAP empty = CreateCompatibleBitmap(mem, 0, 5);
  GetObject(empty, sizeof bm, &bm);
  EXPECT_EQ(1, bm.bmWidth);
  EXPECT_EQ(1, bm.bmBitsPixel);

  // A selected bitmap cannot go into a second DC nor be deleted.
  HDC other = CreateCompatibleDC(nullptr);
  // fromScreen is still selected into mem, so both selecting it into a second DC and deleting it
  // are refused. Deleting mem releases it.
  EXPECT_EQ(nullptr, SelectObject(other, fromScreen));
  EXPECT_FALSE(DeleteObject(fromScreen));
  DeleteDC(mem);
  EXPECT_NE(nullptr, SelectObject(other, fromScreen));
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(fromScreen));
  EXPECT_FALSE(DeleteObject(fromScreen));  // gone: refused, not a crash
  EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  for (HBITMAP b : {fromMem, colourToo, empty}) EXPECT_TRUE(DeleteObject(b));
  // A negative width and a width of 40000 are both refused with null.
  EXPECT_EQ(nullptr, CreateBitmap(-1, 4, 1, 32, nullptr));
  EXPECT_EQ(nullptr, CreateBitmap(40000, 4, 1, 32, nullptr));
}

TEST(GdiBlit, MonochromeConversionsUseTheDcColours) {
  Canvas colour(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel(colour.dc, x, 0, x % 2 == 0 ? kKey : kRed);
  Canvas mono(4, 1, true, kBlack);
  // Colour to mono: the source's background colour becomes 1 (white).
  SetBkColor(colour.dc, kKey);
  // The source background is kKey, so the pattern key, red, key, red becomes 1, 0, 1, 0, which
  // reads as "w.w.".
  BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ("w.w.", mono.Row(0, kBlitLegend));
  // Mono to colour: 1 becomes the destination's background colour, 0 its
  // text colour.
  Canvas out(4, 1);
  SetBkColor(out.dc, kGreen);
  SetTextColor(out.dc, kBlue);
  BitBlt(out.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ("gbgb", out.Row(0, kBlitLegend));
}

// The skinned controls' transparent drawing: a mask from the key colour,
// the key pixels of the bitmap turned black, then AND the mask and OR the
// bitmap onto the target with the target's default colours.
TEST(GdiBlit, MaskedDrawingLeavesKeyColouredPixelsTransparent) {
  Canvas bitmap(4, 2);
  const COLORREF pattern[2][4] = {{kKey, kRed, kKey, kGreen}, {kRed, kKey, kKey, kKey}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) SetPixel(bitmap.dc, x, y, pattern[y][x]);
  }
  Canvas mask(4, 2, true);
  SetBkColor(bitmap.dc, kKey);
  // The mask gets 1 where the bitmap holds kKey and 0 elsewhere. For row 0 (key, red, key, green)
  // that is 1, 0, 1, 0.
  BitBlt(mask.dc, 0, 0, 4, 2, bitmap.dc, 0, 0, SRCCOPY);
  // Mono to colour maps 1 to the background (black) and 0 to the text colour (white). ANDing the
  // mask then blackens only the key pixels and leaves red and green as they were.
  SetTextColor(bitmap.dc, kWhite);
  SetBkColor(bitmap.dc, kBlack);
  BitBlt(bitmap.dc, 0, 0, 4, 2, mask.dc, 0, 0, SRCAND);
  EXPECT_EQ(".r.g", bitmap.Row(0, kBlitLegend));
  EXPECT_EQ("r...", bitmap.Row(1, kBlitLegend));

  Canvas target(6, 3, false, kBlue);
  // The target keeps the default colours: mask 1 becomes white, so AND keeps the blue, and 0
  // becomes black, which clears the pixel. ORing the bitmap, whose key pixels are now black, then
  // fills only the cleared pixels. Row 1 gets blue, red, blue, green at x 1 to 4.
  BitBlt(target.dc, 1, 1, 4, 2, mask.dc, 0, 0, SRCAND);
  BitBlt(target.dc, 1, 1, 4, 2, bitmap.dc, 0, 0, SRCPAINT);
  EXPECT_EQ("bbbbbb", target.Row(0, kBlitLegend));
  EXPECT_EQ("bbrbgb", target.Row(1, kBlitLegend));
  EXPECT_EQ("brbbbb", target.Row(2, kBlitLegend));
}

TEST(GdiBlit, CopiesAreCutByBothBitmapsAndOverlapSafely) {
  Canvas src(3, 3, false, kRed);
  Canvas dst(4, 4, false, kWhite);
  // Only the part of the source that exists is copied.
  BitBlt(dst.dc, -1, 2, 10, 10, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ("wwww", dst.Row(1, kBlitLegend));
  EXPECT_EQ("rrww", dst.Row(2, kBlitLegend));
  // Starting at source (2,2) leaves a single source pixel, which lands at (0,0).
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 2, 2, SRCCOPY);
  EXPECT_EQ("rwww", dst.Row(0, kBlitLegend));
  // A copy within one bitmap reads the pixels as they were.
  Canvas row(5, 1, false, kWhite);
  SetPixel(row.dc, 0, 0, kRed);
  SetPixel(row.dc, 1, 0, kGreen);
  // The source pixels r, g, w, w are read as they were before the copy, giving "rrgww". A
  // left-to-right copy that read its own output would smear red into "rrrrr".
  BitBlt(row.dc, 1, 0, 4, 1, row.dc, 0, 0, SRCCOPY);
  EXPECT_EQ("rrgww", row.Row(0, kBlitLegend));
  // BitBlt returns FALSE for a raster operation it does not implement.
  EXPECT_FALSE(BitBlt(row.dc, 0, 0, 1, 1, row.dc, 0, 0, 0x00660046u));  // an operation not offered
}

TEST(GdiBlit, StretchSamplesTheNearestPixel) {
  Canvas src(2, 2);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 1, 0, kGreen);
  SetPixel(src.dc, 0, 1, kBlue);
  SetPixel(src.dc, 1, 1, kBlack);
  Canvas big(4, 4);
  SetStretchBltMode(big.dc, COLORONCOLOR);
  // Each source pixel covers a 2 × 2 block when doubled.
  StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ("rrgg", big.Row(0, kBlitLegend));
  EXPECT_EQ("rrgg", big.Row(1, kBlitLegend));
  EXPECT_EQ("bb..", big.Row(3, kBlitLegend));

  Canvas line(6, 1);
  const COLORREF cols[6] = {kRed, kGreen, kBlue, kBlack, kKey, kWhite};
  for (int x = 0; x < 6; ++x) SetPixel(line.dc, x, 0, cols[x]);
  Canvas small(3, 1);
  // When halving, destination column x samples source column 2x: 0, 2 and 4 are red, blue and the
  // key colour.
  StretchBlt(small.dc, 0, 0, 3, 1, line.dc, 0, 0, 6, 1, SRCCOPY);
  EXPECT_EQ("rbk", small.Row(0, kBlitLegend));  // columns 0, 2, 4
  // A negative source width mirrors the copy, reading leftwards from x 3.
  StretchBlt(small.dc, 0, 0, 3, 1, line.dc, 3, 0, -3, 1, SRCCOPY);  // columns 2, 1, 0
  EXPECT_EQ("bgr", small.Row(0, kBlitLegend));
  // One column stretched over a span, as frame edges are.
  Canvas span(5, 2);
  // A single source pixel (column 2, blue) fills the whole 5 × 2 span.
  StretchBlt(span.dc, 0, 0, 5, 2, line.dc, 2, 0, 1, 1, SRCCOPY);
  EXPECT_EQ("bbbbb", span.Row(1, kBlitLegend));
}

TEST(GdiClip, ExcludedAndSelectedClipRegionsLimitDrawing) {
  Canvas c(6, 2, false, kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 6, 2};
  // This cuts columns 1 and 2 of row 0 out of the clip, so the fill leaves them white.
  ExcludeClipRect(c.dc, 1, 0, 3, 1);
  FillRect(c.dc, &all, red);
  EXPECT_EQ("rwwrrr", c.Row(0, kBlitLegend));
  EXPECT_EQ("rrrrrr", c.Row(1, kBlitLegend));
  EXPECT_EQ(CLR_INVALID, GetPixel(c.dc, 1, 0));  // outside the clip region
  SelectClipRgn(c.dc, nullptr);
  c.Fill(kWhite);
  // The region reaches x 10 but the canvas is 6 wide, so only columns 4 and 5 are painted.
  HRGN rgn = CreateRectRgn(4, 0, 10, 1);
  EXPECT_EQ(SIMPLEREGION, SelectClipRgn(c.dc, rgn));
  DeleteObject(rgn);  // the DC keeps its own copy
  FillRect(c.dc, &all, red);
  EXPECT_EQ("wwwwrr", c.Row(0, kBlitLegend));
  // Intersecting with x < 5 leaves only column 4 of row 0, which the clip box (4,0,5,1) confirms.
  IntersectClipRect(c.dc, 0, 0, 5, 2);
  HBRUSH green = CreateSolidBrush(kGreen);
  FillRect(c.dc, &all, green);
  EXPECT_EQ("wwwwgr", c.Row(0, kBlitLegend));
  RECT box;
  EXPECT_EQ(SIMPLEREGION, GetClipBox(c.dc, &box));
  EXPECT_EQ(CRect(4, 0, 5, 1), CRect(box));
  SelectClipRgn(c.dc, nullptr);
  DeleteObject(red);
  DeleteObject(green);
}

TEST(GdiClip, SurfaceDcsDrawAtTheirOriginWithinTheirVisibleRegion) {
  // A window DC: the window's (0,0) at (2,1) of the surface, partly covered.
  Canvas surface(8, 3, false, kWhite);
  HRGN visible = CreateRectRgn(2, 1, 5, 3);
  // The visible region is given in surface coordinates. Filling the window's rectangle (0,0,10,10)
  // therefore paints only columns 2 to 4 of rows 1 and 2, and window (0,0) reads back surface
  // (2,1).
  HDC win = platform::gdi::CreateSurfaceDC(surface.bitmap, POINT{2, 1}, visible);
  ASSERT_NE(nullptr, win);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{0, 0, 10, 10};
  FillRect(win, &r, red);
  EXPECT_EQ("wwwwwwww", surface.Row(0, kBlitLegend));
  EXPECT_EQ("wwrrrwww", surface.Row(1, kBlitLegend));
  EXPECT_EQ(kRed, GetPixel(win, 0, 0));
  EXPECT_EQ(nullptr, SelectObject(win, surface.bitmap));  // the surface stays bound
  DeleteDC(win);
  DeleteObject(visible);
  DeleteObject(red);
}

TEST(GdiFill, RegionsLinesEdgesAndHollowBrushes) {
  Canvas c(7, 7, false, kWhite);
  HRGN ellipse = CreateEllipticRgn(0, 0, 7, 7);
  HBRUSH blue = CreateSolidBrush(kBlue);
  // On a 7 × 7 ellipse the corners are outside, while both the centre and the middle of the left
  // edge are inside.
  FillRgn(c.dc, ellipse, blue);
  EXPECT_EQ(kWhite, c.At(0, 0));
  EXPECT_EQ(kBlue, c.At(3, 3));
  EXPECT_EQ(kBlue, c.At(0, 3));
  DeleteObject(ellipse);

  c.Fill(kWhite);
  RECT r{0, 0, 7, 7};
  // A hollow brush paints nothing, so all 49 pixels stay white.
  FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)));
  EXPECT_EQ(c.w * c.h, c.Count(kWhite));
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ oldPen = SelectObject(c.dc, pen);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 4, 0);  // the end point is not drawn
  EXPECT_EQ("rrrrwww", c.Row(0, kBlitLegend));
  MoveToEx(c.dc, 0, 1, nullptr);
  // The diagonal from (0,1) to (3,4) covers (1,2) and (2,3); like the horizontal line, it stops
  // short of its end point.
  LineTo(c.dc, 3, 4);
  EXPECT_EQ(kRed, c.At(1, 2));
  EXPECT_EQ(kRed, c.At(2, 3));
  EXPECT_EQ(kWhite, c.At(3, 4));
  SelectObject(c.dc, oldPen);
  EXPECT_TRUE(DeleteObject(pen));

  c.Fill(kGreen);
  RECT e{0, 0, 5, 5};
  // EDGE_SUNKEN draws two rings on the 5 × 5 box. The outer one uses shadow at the top-left and
  // highlight at the bottom-right, the inner one dark shadow and light. The centre pixel (2,2) is
  // left green.
  DrawEdge(c.dc, &e, EDGE_SUNKEN, BF_RECT);
  EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), c.At(0, 0));   // outer top-left
  EXPECT_EQ(GetSysColor(COLOR_3DHILIGHT), c.At(4, 4));  // outer bottom-right
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), c.At(1, 1));  // inner top-left
  EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), c.At(3, 3));    // inner bottom-right
  EXPECT_EQ(kGreen, c.At(2, 2));
  DeleteObject(blue);
}

TEST(GdiFill, DisabledStateEmbossesTheDarkPixels) {
  Canvas image(3, 3, false, kWhite);
  SetPixel(image.dc, 1, 1, kRed);
  Canvas grey(5, 5, false, RGB(128, 128, 0));
  // In the disabled state the dark pixel at (1,1) is drawn in the shadow colour, with a highlight
  // copy one pixel down and to the right at (2,2).
  DrawState(grey.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(image.bitmap), 0, 0, 0, 3, 3, DST_BITMAP | DSS_DISABLED);
  EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), grey.At(1, 1));
  EXPECT_EQ(GetSysColor(COLOR_3DHILIGHT), grey.At(2, 2));
  EXPECT_EQ(RGB(128, 128, 0), grey.At(0, 0));  // white pixels leave the target
  EXPECT_EQ(RGB(128, 128, 0), grey.At(3, 3));
  // Here the width and height are 0, yet the whole 3 × 3 bitmap is still drawn in its own colours.
  DrawState(grey.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(image.bitmap), 0, 0, 0, 0, 0, DST_BITMAP);
  EXPECT_EQ(kRed, grey.At(1, 1));
  EXPECT_EQ(kWhite, grey.At(0, 0));
}

TEST(GdiBits, BitmapBitsRoundTrip) {
  // Three one-bit pixels round up to a 16-bit row, so the 2 rows take 4 bytes, and GetBitmapBits
  // returns exactly those 4 bytes.
  const BYTE monoRows[4] = {0xA0, 0x00, 0x40, 0x00};  // 3 x 2, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, monoRows);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  EXPECT_EQ(kWhite, GetPixel(dc, 0, 0));
  EXPECT_EQ(kBlack, GetPixel(dc, 1, 0));
  EXPECT_EQ(kWhite, GetPixel(dc, 1, 1));
  BYTE back[4] = {};
  EXPECT_EQ(4, GetBitmapBits(mono, sizeof back, back));
  EXPECT_EQ(0, memcmp(monoRows, back, 4));
  SelectObject(dc, old);

  HBITMAP colour = CreateBitmap(2, 1, 1, 32, nullptr);
  // Each 32-bit pixel is stored as blue, green, red, then an unused byte, so 0x30, 0x20, 0x10 read
  // back as RGB(0x10, 0x20, 0x30).
  const BYTE bgrx[8] = {0x30, 0x20, 0x10, 0, 0xFF, 0, 0, 0};
  EXPECT_EQ(8, SetBitmapBits(colour, sizeof bgrx, bgrx));
  SelectObject(dc, colour);
  EXPECT_EQ(RGB(0x10, 0x20, 0x30), GetPixel(dc, 0, 0));
  EXPECT_EQ(kBlue, GetPixel(dc, 1, 0));
  EXPECT_EQ(kGreen, SetPixel(dc, 1, 0, kGreen));
  // SetPixel returns the colour it set, and CLR_INVALID for x 2 on a bitmap only 2 wide.
  EXPECT_EQ(CLR_INVALID, SetPixel(dc, 2, 0, kGreen));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(mono);
  DeleteObject(colour);
}

TEST(GdiSystem, FixedMetricsAndScaling) {
  EXPECT_EQ(96, GetDeviceCaps(nullptr, LOGPIXELSX));
  EXPECT_EQ(4, GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(16, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(RGB(255, 255, 255), GetSysColor(COLOR_WINDOW));
  platform::SetScreenSize(1024, 768);
  platform::SetWorkArea(RECT{40, 0, 1024, 768});
  RECT work{};
  EXPECT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(40, work.left);
  EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
  platform::SetScreenSize(1280, 1024);
  // HIMETRIC to pixels and back, rounding half away from zero.
  EXPECT_EQ(529, MulDiv(20, 2540, 96));
  EXPECT_EQ(20, MulDiv(529, 96, 2540));
  EXPECT_EQ(-2, MulDiv(-3, 1, 2));
  EXPECT_EQ(-1, MulDiv(1, 1, 0));
}
