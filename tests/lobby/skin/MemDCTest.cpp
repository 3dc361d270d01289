// The double-buffer DC: what is drawn through it reaches the target in one
// copy when it goes, at the same coordinates, and nothing outside its
// rectangle changes.
#include "lobby/skin/MemDC.h"

#include <gtest/gtest.h>

namespace {

class Target {
 public:
  Target() {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(40, 30, 1, 32, nullptr);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
  }
  ~Target() { dc.SelectObject(old); }
  CDC dc;
  CBitmap bitmap;
  CBitmap* old;
};

TEST(MemDC, DrawingReachesTheTargetOnlyWhenItGoes) {
  Target t;
  {
    CMemDC memory(&t.dc, CRect(0, 0, 20, 10));
    memory.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
    memory.FillSolidRect(5, 2, 4, 4, RGB(0, 0, 255));
    EXPECT_EQ(t.dc.GetPixel(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(memory.GetPixel(6, 3), RGB(0, 0, 255));
  }
  EXPECT_EQ(t.dc.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(t.dc.GetPixel(6, 3), RGB(0, 0, 255));
  EXPECT_EQ(t.dc.GetPixel(20, 5), RGB(255, 255, 255));
  EXPECT_EQ(t.dc.GetPixel(5, 10), RGB(255, 255, 255));
}

TEST(MemDC, ARectangleAwayFromTheOriginKeepsTheTargetsCoordinates) {
  Target t;
  {
    CMemDC memory(&t.dc, CRect(10, 8, 30, 20));
    memory.FillSolidRect(0, 0, 40, 30, RGB(0, 128, 0));  // spills past the rectangle
    memory.SetPixel(12, 9, RGB(255, 0, 0));
    EXPECT_EQ(t.dc.GetPixel(12, 9), RGB(255, 255, 255));
  }
  EXPECT_EQ(t.dc.GetPixel(12, 9), RGB(255, 0, 0));
  EXPECT_EQ(t.dc.GetPixel(29, 19), RGB(0, 128, 0));
  for (POINT p : {POINT{9, 9}, POINT{30, 10}, POINT{15, 7}, POINT{15, 20}}) {
    EXPECT_EQ(t.dc.GetPixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
  }
}

}  // namespace
