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

  // An ellipse inscribed in (0,0,W+1,H+1) as the skin window asks for it:
  // the centre is in, the corners are out, and it is left-right symmetric.
  HRGN e = CreateEllipticRgn(0, 0, 41, 21);
  EXPECT_TRUE(PtInRegion(e, 20, 10));
  EXPECT_TRUE(PtInRegion(e, 0, 10));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 40, 20));
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 41; ++x) EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 40 - x, y)) << x << "," << y;
  }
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
