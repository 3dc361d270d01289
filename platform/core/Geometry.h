// Points, sizes and rectangles as the original's class library has them.
// A rectangle holds its left/top edges and excludes its right/bottom ones.
//
// Their arithmetic saturates at the int range instead of wrapping: values
// read from files and messages reach it, and a sum past the range would be
// undefined. Readers of outside geometry bound it first with the clamps at
// the end (platform::kCoordLimit), so that their own sums stay exact.
//
// Limits: integer coordinates only.
// Depends on: WinTypes.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace platform {

// A 64-bit result brought into the int range.
constexpr int SaturateInt(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}
constexpr int SaturatedAdd(int a, int b) { return SaturateInt(static_cast<int64_t>(a) + b); }
constexpr int SaturatedSub(int a, int b) { return SaturateInt(static_cast<int64_t>(a) - b); }

}  // namespace platform

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT
  void Offset(int dx, int dy) { x = platform::SaturatedAdd(x, dx), y = platform::SaturatedAdd(y, dy); }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(const POINT& o) const { return CPoint(platform::SaturatedAdd(x, o.x), platform::SaturatedAdd(y, o.y)); }
  CPoint operator-(const POINT& o) const { return CPoint(platform::SaturatedSub(x, o.x), platform::SaturatedSub(y, o.y)); }
  CPoint& operator+=(const POINT& o) { return *this = *this + o; }
  CPoint& operator-=(const POINT& o) { return *this = *this - o; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  CRect(POINT topLeft, SIZE size)
      : RECT{topLeft.x, topLeft.y, platform::SaturatedAdd(topLeft.x, size.cx), platform::SaturatedAdd(topLeft.y, size.cy)} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return platform::SaturatedSub(right, left); }
  int Height() const { return platform::SaturatedSub(bottom, top); }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // The halved 64-bit sum always fits.
  CPoint CenterPoint() const {
    return CPoint(static_cast<int>((static_cast<int64_t>(left) + right) / 2),
                  static_cast<int>((static_cast<int64_t>(top) + bottom) / 2));
  }

  operator LPRECT() { return this; }          // NOLINT
  operator LPCRECT() const { return this; }   // NOLINT

  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool EqualRect(const RECT& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
  bool operator==(const RECT& o) const { return EqualRect(o); }
  bool operator!=(const RECT& o) const { return !EqualRect(o); }

  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT& o) { *static_cast<RECT*>(this) = o; }
  void OffsetRect(int dx, int dy) {
    SetRect64(int64_t{left} + dx, int64_t{top} + dy, int64_t{right} + dx, int64_t{bottom} + dy);
  }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(int l, int t, int r, int b) {
    SetRect64(int64_t{left} - l, int64_t{top} - t, int64_t{right} + r, int64_t{bottom} + b);
  }
  // Not InflateRect of the negated amounts: INT_MIN has no negation.
  void DeflateRect(int dx, int dy) { DeflateRect(dx, dy, dx, dy); }
  void DeflateRect(int l, int t, int r, int b) {
    SetRect64(int64_t{left} + l, int64_t{top} + t, int64_t{right} - r, int64_t{bottom} - b);
  }
  // The top-left corner to (x, y), the size kept (as far as the int range
  // lets the far edges follow).
  void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
  void MoveToX(int x) { right = platform::SaturateInt(int64_t{right} - left + x), left = x; }
  void MoveToY(int y) { bottom = platform::SaturateInt(int64_t{bottom} - top + y), top = y; }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Empty (all zero) and false when the two do not overlap.
  bool IntersectRect(const RECT& a, const RECT& b) {
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }
  // An empty rectangle adds nothing.
  bool UnionRect(const RECT& a, const RECT& b) {
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) {
      *this = rb;
    } else if (rb.IsRectEmpty()) {
      *this = ra;
    } else {
      SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
    }
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }

 private:
  void SetRect64(int64_t l, int64_t t, int64_t r, int64_t b) {
    SetRect(platform::SaturateInt(l), platform::SaturateInt(t), platform::SaturateInt(r), platform::SaturateInt(b));
  }
};

namespace platform {

// The farthest from the origin that a coordinate read from outside (a
// layout or skin file) is taken, and the largest size: 2^20 pixels, 68
// times the width of a 16K screen, so no real screen or file needs more.
// Sums of a few thousand such values stay inside int, and the difference of
// two (2^21) is exact in the 32-bit float that the game windows'
// placement interpolates in.
constexpr int kCoordLimit = 1 << 20;

constexpr int ClampCoord(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }
constexpr int ClampExtent(int v) { return std::clamp(v, 0, kCoordLimit); }
inline CPoint ClampPoint(POINT p) { return CPoint(ClampCoord(p.x), ClampCoord(p.y)); }
inline CSize ClampSize(SIZE s) { return CSize(ClampExtent(s.cx), ClampExtent(s.cy)); }
// Each edge clamped: a rectangle stays normal (or empty) if it was.
inline CRect ClampRect(const RECT& r) {
  return CRect(ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom));
}

}  // namespace platform
