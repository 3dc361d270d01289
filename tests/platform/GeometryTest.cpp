#include "platform/core/Geometry.h"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
  EXPECT_EQ(CRect(5, 5, 10, 10), i);
  EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
  EXPECT_TRUE(i.IsRectNull());
  CRect u;
  EXPECT_TRUE(u.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));
  EXPECT_EQ(CRect(1, 2, 3, 4), u);
  EXPECT_TRUE(u.UnionRect(CRect(0, 0, 2, 2), CRect(5, 5, 6, 6)));
  EXPECT_EQ(CRect(0, 0, 6, 6), u);
  CRect n(5, 5, 1, 1);
  n.NormalizeRect();
  EXPECT_EQ(CRect(1, 1, 5, 5), n);
}
