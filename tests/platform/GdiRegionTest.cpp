#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<RECT> Rects(HRGN rgn) {
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> buf(size);
  EXPECT_EQ(size, GetRegionData(rgn, size, reinterpret_cast<RGNDATA*>(buf.data())));
  RGNDATAHEADER head;
  memcpy(&head, buf.data(), sizeof head);
  std::vector<RECT> out(head.nCount);
  if (head.nCount != 0) memcpy(out.data(), buf.data() + sizeof head, sizeof(RECT) * head.nCount);
  return out;
}

bool Same(const RECT& a, const RECT& b) { return CRect(a) == CRect(b); }

}  // namespace

TEST(GdiRegion, RegionDataHasTheCacheFileLayout) {
  HRGN a = CreateRectRgn(0, 0, 10, 2);
  HRGN b = CreateRectRgn(5, 1, 15, 3);
  HRGN u = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(COMPLEXREGION, CombineRgn(u, a, b, RGN_OR));
  const DWORD size = GetRegionData(u, 0, nullptr);
  ASSERT_EQ(32u + 16u * 3u, size);
  EXPECT_EQ(0u, GetRegionData(u, size - 1, reinterpret_cast<RGNDATA*>(std::vector<char>(size).data())));
  std::vector<char> buf(size);
  ASSERT_EQ(size, GetRegionData(u, size, reinterpret_cast<RGNDATA*>(buf.data())));
  RGNDATAHEADER head;
  memcpy(&head, buf.data(), sizeof head);
  EXPECT_EQ(32u, head.dwSize);
  EXPECT_EQ(1u, head.iType);
  EXPECT_EQ(3u, head.nCount);
  EXPECT_EQ(48u, head.nRgnSize);
  EXPECT_TRUE(Same(RECT{0, 0, 15, 3}, head.rcBound));
  // Bands from the top, left to right within a band.
  const std::vector<RECT> r = Rects(u);
  EXPECT_TRUE(Same(RECT{0, 0, 10, 1}, r[0]));
  EXPECT_TRUE(Same(RECT{0, 1, 15, 2}, r[1]));
  EXPECT_TRUE(Same(RECT{5, 2, 15, 3}, r[2]));

  HRGN back = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data()));
  ASSERT_NE(nullptr, back);
  EXPECT_TRUE(EqualRgn(u, back));
  for (HRGN h : {a, b, u, back}) DeleteObject(h);
}

TEST(GdiRegion, RowRunsFromABitmapMergeIntoBands) {
  // Runs of opaque pixels added row by row, as a shape bitmap makes them.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  const int runs[][3] = {{0, 2, 6}, {1, 1, 7}, {2, 1, 7}, {3, 2, 3}, {3, 5, 6}};
  for (const auto& run : runs) {
    HRGN r = CreateRectRgn(run[1], run[0], run[2], run[0] + 1);
    CombineRgn(shape, shape, r, RGN_OR);
    DeleteObject(r);
  }
  const std::vector<RECT> r = Rects(shape);
  ASSERT_EQ(4u, r.size());
  EXPECT_TRUE(Same(RECT{2, 0, 6, 1}, r[0]));
  EXPECT_TRUE(Same(RECT{1, 1, 7, 3}, r[1]));  // two equal rows merge
  EXPECT_TRUE(Same(RECT{2, 3, 3, 4}, r[2]));
  EXPECT_TRUE(Same(RECT{5, 3, 6, 4}, r[3]));
  EXPECT_TRUE(PtInRegion(shape, 1, 2));
  EXPECT_FALSE(PtInRegion(shape, 3, 3));
  RECT probe{3, 3, 5, 4};
  EXPECT_FALSE(RectInRegion(shape, &probe));
  probe = RECT{0, 0, 3, 1};
  EXPECT_TRUE(RectInRegion(shape, &probe));
  EXPECT_EQ(COMPLEXREGION, OffsetRgn(shape, 10, 20));
  EXPECT_TRUE(PtInRegion(shape, 11, 22));
  RECT box;
  EXPECT_EQ(COMPLEXREGION, GetRgnBox(shape, &box));
  EXPECT_TRUE(Same(RECT{11, 20, 17, 24}, box));
  DeleteObject(shape);
}

TEST(GdiRegion, CombinationsAndCurvedOutlines) {
  HRGN a = CreateRectRgn(0, 0, 4, 1);
  HRGN b = CreateRectRgn(2, 0, 6, 1);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    std::vector<int> inside;  // x of the pixels inside, y 0
  };
  const Case cases[] = {{RGN_AND, {2, 3}}, {RGN_DIFF, {0, 1}}, {RGN_XOR, {0, 1, 4, 5}}, {RGN_OR, {0, 1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    CombineRgn(d, a, b, c.mode);
    std::vector<int> in;
    for (int x = 0; x < 7; ++x) {
      if (PtInRegion(d, x, 0)) in.push_back(x);
    }
    EXPECT_EQ(c.inside, in) << "mode " << c.mode;
  }
  EXPECT_EQ(NULLREGION, CombineRgn(d, a, a, RGN_DIFF));

  // An ellipse asked for as the skin window asks, in (0,0,W+1,H+1): the
  // right column and bottom row are left out, so it covers W x H pixels;
  // the centre is in, the corners are out.
  HRGN e = CreateEllipticRgn(0, 0, 41, 21);
  EXPECT_TRUE(PtInRegion(e, 20, 10));
  EXPECT_TRUE(PtInRegion(e, 0, 10));
  EXPECT_TRUE(PtInRegion(e, 39, 10));
  EXPECT_FALSE(PtInRegion(e, 40, 10));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 39, 19));
  HRGN rr = CreateRoundRectRgn(0, 0, 31, 21, 10, 10);
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_TRUE(PtInRegion(rr, 5, 0));
  EXPECT_TRUE(PtInRegion(rr, 0, 10));
  EXPECT_TRUE(PtInRegion(rr, 15, 10));
  for (HRGN h : {a, b, d, e, rr}) DeleteObject(h);
}

TEST(GdiRegion, MalformedRegionDataIsRefused) {
  struct Case {
    const char* what;
    DWORD dwSize, iType, nCount;
    RECT rect;
    DWORD bytes;  // bytes claimed by the caller
  };
  const Case cases[] = {
      {"header size", 28, 1, 1, {0, 0, 1, 1}, 48},
      {"type", 32, 2, 1, {0, 0, 1, 1}, 48},
      {"count past the data", 32, 1, 3, {0, 0, 1, 1}, 48},
      {"short header", 32, 1, 0, {0, 0, 0, 0}, 20},
      {"coordinates out of range", 32, 1, 1, {0, 0, 0x7FFFFFFF, 1}, 48},
  };
  for (const Case& c : cases) {
    std::vector<char> buf(48, 0);
    RGNDATAHEADER head{c.dwSize, c.iType, c.nCount, 16 * c.nCount, RECT{0, 0, 0, 0}};
    memcpy(buf.data(), &head, sizeof head);
    memcpy(buf.data() + 32, &c.rect, sizeof c.rect);
    EXPECT_EQ(nullptr, ExtCreateRegion(nullptr, c.bytes, reinterpret_cast<RGNDATA*>(buf.data()))) << c.what;
  }
  // An empty rectangle, rectangles out of order, and a lying bound are
  // taken as the union of what is there.
  const RECT rects[3] = {{5, 5, 6, 6}, {3, 3, 3, 9}, {0, 0, 2, 2}};
  std::vector<char> buf(32 + sizeof rects);
  RGNDATAHEADER head{32, 1, 3, sizeof rects, RECT{0, 0, 1, 1}};
  memcpy(buf.data(), &head, sizeof head);
  memcpy(buf.data() + 32, rects, sizeof rects);
  HRGN r = ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), reinterpret_cast<RGNDATA*>(buf.data()));
  ASSERT_NE(nullptr, r);
  EXPECT_TRUE(PtInRegion(r, 5, 5));
  EXPECT_TRUE(PtInRegion(r, 1, 1));
  EXPECT_FALSE(PtInRegion(r, 3, 3));
  DeleteObject(r);
}

// Curved regions as skinned windows ask for them, (0, 0, W + 1, H + 1):
// exactly the window's W x H pixels, and the four corners mirror one
// another, so a skin painted with its corners alike shows none of its
// colour key at any corner.
TEST(GdiRegion, CurvedRegionsCoverTheirWindowWithFourCornersAlike) {
  struct Case {
    const char* what;
    int width, height, ew, eh;  // ew < 0: an ellipse
  };
  const Case cases[] = {
      {"dialog corners (10,10)", 240, 80, 10, 10},  {"picker corners (6,6)", 244, 172, 6, 6},
      {"find seat corners (14,14)", 300, 110, 14, 14}, {"odd corners (7,5)", 31, 17, 7, 5},
      {"ellipse", 41, 21, -1, -1},                      {"circle", 20, 20, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HRGN r = c.ew < 0 ? CreateEllipticRgn(0, 0, c.width + 1, c.height + 1)
                      : CreateRoundRectRgn(0, 0, c.width + 1, c.height + 1, c.ew, c.eh);
    ASSERT_NE(nullptr, r);
    RECT box{};
    GetRgnBox(r, &box);
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(0, box.top);
    EXPECT_EQ(c.width, box.right);
    EXPECT_EQ(c.height, box.bottom);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const BOOL in = PtInRegion(r, x, y);
        ASSERT_EQ(in, PtInRegion(r, c.width - 1 - x, y)) << x << "," << y;
        ASSERT_EQ(in, PtInRegion(r, x, c.height - 1 - y)) << x << "," << y;
      }
    }
    if (c.ew > 0) {
      EXPECT_FALSE(PtInRegion(r, c.width - 1, c.height - 1));  // the corner is cut
      EXPECT_TRUE(PtInRegion(r, c.width - 1, c.height / 2));   // the sides are whole
      EXPECT_TRUE(PtInRegion(r, c.width / 2, c.height - 1));
    }
    DeleteObject(r);
  }
  // Empty and reversed rectangles.
  HRGN empty = CreateRoundRectRgn(5, 5, 5, 9, 4, 4);
  RECT box{};
  EXPECT_EQ(NULLREGION, GetRgnBox(empty, &box));
  HRGN reversed = CreateRoundRectRgn(11, 11, 0, 0, 4, 4);
  GetRgnBox(reversed, &box);
  EXPECT_EQ(10, box.right);
  for (HRGN h : {empty, reversed}) DeleteObject(h);
}
