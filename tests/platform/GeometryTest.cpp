/*
 * Unit tests for the rectangle, point and size types and the clamp helpers of the core geometry
 * header. They check that rectangles exclude their right and bottom edges, and how intersection
 * and union behave. They also check that offsets, inflations, moves, widths, centres and point
 * sums saturate at the int range instead of wrapping. Last, they check that coordinates clamp to
 * plus or minus kCoordLimit and extents to zero through kCoordLimit. Each test builds its own
 * values, so none shares state with another.
 */
#include "platform/core/Geometry.h"

#include <gtest/gtest.h>

// A rectangle is half-open: (10,20)-(30,40) holds x 10..29 and y 20..39, so its width is 30 - 10 =
// 20 and its centre is (20, 30).
TEST(Geometry, RectanglesExcludeTheirRightAndBottomEdges) {
  const CRect r(10, 20, 30, 40);
  EXPECT_EQ(20, r.Width());
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 40)));
  EXPECT_EQ(CPoint(20, 30), r.CenterPoint());
}

TEST(Geometry, IntersectionAndUnion) {
  CRect i;
  // The overlap of 0..10 and 5..20 on both axes is 5..10.
  EXPECT_TRUE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
  EXPECT_EQ(CRect(5, 5, 10, 10), i);
  // Rectangles that only touch at x = 10 share no pixel, so the intersection fails and leaves the
  // result null.
  EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
  EXPECT_TRUE(i.IsRectNull());
  CRect u;
  // An empty operand adds nothing to a union, so the result is just the other rectangle.
  EXPECT_TRUE(u.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));
  EXPECT_EQ(CRect(1, 2, 3, 4), u);
  EXPECT_TRUE(u.UnionRect(CRect(0, 0, 2, 2), CRect(5, 5, 6, 6)));
  EXPECT_EQ(CRect(0, 0, 6, 6), u);
  // NormalizeRect swaps inverted edges, so left <= right and top <= bottom.
  CRect n(5, 5, 1, 1);
  n.NormalizeRect();
  EXPECT_EQ(CRect(1, 1, 5, 5), n);
}

// Far values saturate at the int range, where wrapping would turn a far
// rectangle inside out (and be undefined); near values are unchanged.
TEST(Geometry, SumsOfFarValuesSaturateInsteadOfWrapping) {
  // Each case builds its rectangle in a lambda so that the operation and the value it should give
  // sit side by side.
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  struct Case {
    const char* what;
    CRect got, expected;
  } cases[] = {
      {"offset past the right", [] { CRect r(kMax - 5, 0, kMax, 4); r.OffsetRect(10, 0); return r; }(),
       CRect(kMax, 0, kMax, 4)},
      {"offset past the top", [] { CRect r(0, kMin + 3, 4, 0); r.OffsetRect(CPoint(0, -4)); return r; }(),
       CRect(0, kMin, 4, -4)},
      {"inflated to the whole range", [] { CRect r(-1, -1, 1, 1); r.InflateRect(kMax, kMax); return r; }(),
       CRect(kMin, kMin, kMax, kMax)},
      {"inflated by sides", [] { CRect r(0, 0, 1, 1); r.InflateRect(kMax, 0, kMax, 0); return r; }(),
       CRect(-kMax, 0, kMax, 1)},
      {"deflated by INT_MIN", [] { CRect r(0, 0, 10, 10); r.DeflateRect(kMin, kMin); return r; }(),
       CRect(kMin, kMin, kMax, kMax)},
      {"deflated by sides", [] { CRect r(0, 0, 10, 10); r.DeflateRect(1, 2, 3, kMin); return r; }(),
       CRect(1, 2, 7, kMax)},
      {"moved far right", [] { CRect r(-100, 0, 100, 10); r.MoveToXY(kMax - 50, kMin); return r; }(),
       CRect(kMax - 50, kMin, kMax, kMin + 10)},
      {"moved back from afar", [] { CRect r(kMin, 0, kMax, 10); r.MoveToX(0); return r; }(), CRect(0, 0, kMax, 10)},
      {"moved near", [] { CRect r(5, 6, 15, 26); r.MoveToXY(-3, 4); return r; }(), CRect(-3, 4, 7, 24)},
      {"sized from a far corner", CRect(CPoint(kMax - 1, kMin), CSize(kMax, 5)), CRect(kMax - 1, kMin, kMax, kMin + 5)},
  };
  // The message names the case, because a bare rectangle would not tell which operation went
  // wrong.
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got) << c.what;

  // Width, height and centre are checked where the plain difference or sum overflows. The full
  // range gives kMax - kMin, which saturates to kMax, and its centre is still exactly 0.
  struct Extent {
    CRect r;
    int width, height;
    CPoint centre;
  } extents[] = {
      {CRect(kMin, kMin, kMax, kMax), kMax, kMax, CPoint(0, 0)},
      {CRect(kMax, kMax, kMin, kMin), kMin, kMin, CPoint(0, 0)},
      {CRect(kMax - 1, -5, kMax, 5), 1, 10, CPoint(kMax - 1, 0)},
      {CRect(-268435456, 0, 268435456, 3), 536870912, 3, CPoint(0, 1)},
  };
  for (const Extent& e : extents) {
    EXPECT_EQ(e.width, e.r.Width()) << e.r.left << ".." << e.r.right;
    EXPECT_EQ(e.height, e.r.Height()) << e.r.top << ".." << e.r.bottom;
    EXPECT_EQ(e.centre, e.r.CenterPoint()) << e.r.left << ".." << e.r.right;
  }

  // kMax + 1 saturates to kMax, and kMin + 1 - 2 saturates to kMin.
  EXPECT_EQ(CPoint(kMax, kMin), CPoint(kMax, kMin + 1) + CPoint(1, -2));
  // -2 - kMax falls below kMin and 2 - kMin exceeds kMax, so each component clamps.
  EXPECT_EQ(CPoint(kMin, kMax), CPoint(-2, 2) - CPoint(kMax, kMin));
  CPoint p(kMax, kMin);
  p += CPoint(kMax, kMin);
  EXPECT_EQ(CPoint(kMax, kMin), p);
  p -= CPoint(kMin, kMax);
  EXPECT_EQ(CPoint(kMax, kMin), p);
  // kMax + kMin and kMin + kMax are both -1 and need no clamping, so saturation only acts where a
  // sum leaves the range.
  p.Offset(kMin, kMax);
  EXPECT_EQ(CPoint(-1, -1), p);
}

TEST(Geometry, OutsideValuesAreClampedToWhatAScreenHolds) {
  // ClampCoord bounds a value to [-kLimit, kLimit]. ClampExtent bounds it to [0, kLimit], so
  // negative sizes become 0.
  constexpr int kLimit = platform::kCoordLimit;
  struct Case {
    int value, coord, extent;
  } cases[] = {
      {INT32_MIN, -kLimit, 0}, {-268435456, -kLimit, 0}, {-kLimit - 1, -kLimit, 0}, {-kLimit, -kLimit, 0},
      {-1, -1, 0},             {0, 0, 0},                {1024, 1024, 1024},        {kLimit, kLimit, kLimit},
      {kLimit + 1, kLimit, kLimit}, {268435456, kLimit, kLimit}, {INT32_MAX, kLimit, kLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.coord, platform::ClampCoord(c.value)) << c.value;
    EXPECT_EQ(c.extent, platform::ClampExtent(c.value)) << c.value;
  }
  // ClampPoint, ClampSize and ClampRect clamp each component on its own, with ClampSize treating
  // both fields as extents.
  EXPECT_EQ(CPoint(-kLimit, 7), platform::ClampPoint(CPoint(INT32_MIN, 7)));
  EXPECT_EQ(CSize(kLimit, 0), platform::ClampSize(CSize(INT32_MAX, -5)));
  EXPECT_EQ(CRect(-kLimit, 3, kLimit, kLimit), platform::ClampRect(CRect(INT32_MIN, 3, INT32_MAX, 268435456)));
  // Sums of clamped values stay exact.
  const CRect far = platform::ClampRect(CRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  // A fully clamped rectangle is 2 * kLimit wide. This exact width only holds if 2 * kLimit fits
  // in an int.
  EXPECT_EQ(2 * kLimit, far.Width());
}
