// Regions on pixman's banded rectangle sets, which keep the same order as
// the platform's region export: bands from top to bottom, rectangles from
// left to right within a band, vertically adjacent equal bands merged.
//
// Limits: rectangles, ellipses and rounded rectangles and their
//   combinations; no polygon regions.
// Depends on: pixman; GdiPrivate.h.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/GdiPrivate.h"

using namespace platform::gdi;

namespace {

// Coordinates are limited to 28 bits, as on the original platform, so no
// width or offset overflows.
constexpr int kCoordLimit = 1 << 27;
// Curved regions are built row by row.
constexpr int kMaxCurvedRows = 1 << 16;

bool InRange(int64_t v) { return v >= -kCoordLimit && v <= kCoordLimit; }

// Allocates a region object and registers it so its handle is recognised later. The object's
// initial region is finalised before being rebuilt from the boxes. An empty list leaves it empty,
// and if pixman cannot build the region the region is reset to empty rather than null being
// returned.
HRGN Make(const std::vector<pixman_box32_t>& boxes) {
  auto* r = new RegionObject;
  if (!boxes.empty()) {
    pixman_region32_fini(&r->rgn);
    // pixman builds its banded, merged form from the boxes, so Curved can pass one single-row box
    // per pixel row and let equal neighbouring rows join into one band.
    if (!pixman_region32_init_rects(&r->rgn, boxes.data(), static_cast<int>(boxes.size()))) {
      pixman_region32_init(&r->rgn);
    }
  }
  Register(r);
  return reinterpret_cast<HRGN>(r);
}

// The kind returned by the combining and query calls, taken from the rectangle count: 0 gives
// NULLREGION, 1 gives SIMPLEREGION and more gives COMPLEXREGION.
int KindOf(pixman_region32_t* r) {
  const int n = pixman_region32_n_rects(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Normalise(int& left, int& top, int& right, int& bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

// Despite its name, nothing is clamped: the edges are put in order and the result reports whether
// all four lie within ±2^27. For example, (10, 20, 0, 5) becomes (0, 5, 10, 20).
bool Clamp(int& left, int& top, int& right, int& bottom) {
  Normalise(left, top, right, bottom);
  return InRange(left) && InRange(top) && InRange(right) && InRange(bottom);
}

// Horizontal extent [x1, x2) of the pixels whose centres lie within
// [from, to].
bool Span(double from, double to, int* x1, int* x2) {
  // Pixel k has its centre at k + 0.5. For from 2.0 and to 5.0: a = ceil(1.5) = 2 and b =
  // floor(4.5) + 1 = 5, giving pixels 2 to 4, whose centres 2.5 to 4.5 lie inside.
  const int a = static_cast<int>(std::ceil(from - 0.5));
  const int b = static_cast<int>(std::floor(to - 0.5)) + 1;
  // No pixel centre falls inside, e.g. from 2.6 to 3.4 gives a = ceil(2.1) = 3 and b = floor(2.9)
  // + 1 = 3.
  if (a >= b) return false;
  *x1 = a;
  *x2 = b;
  return true;
}

// Rows of a rectangle whose four corners are quarter ellipses ew x eh
// (an ellipse when they span the whole rectangle).
HRGN Curved(int left, int top, int right, int bottom, int ew, int eh) {
  // Out-of-range coordinates give null, while a zero-area rectangle gives an empty region.
  if (!Clamp(left, top, right, bottom)) return nullptr;
  const int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return Make({});
  // Each row becomes a box, so a height over 65536 is refused with null.
  if (h > kMaxCurvedRows) return nullptr;
  // Corner sizes become non-negative and no larger than the rectangle, so a corner as wide as the
  // rectangle turns it into a full ellipse.
  ew = std::clamp(std::abs(ew), 0, w);
  eh = std::clamp(std::abs(eh), 0, h);
  const double rx = ew / 2.0, ry = eh / 2.0;
  std::vector<pixman_box32_t> boxes;
  for (int y = top; y < bottom; ++y) {
    // Each row is tested at its pixel centre.
    const double py = y + 0.5;
    double inset = 0;
    // When either corner dimension is zero, every row spans the full width and the result is a
    // plain rectangle.
    if (ry > 0 && rx > 0) {
      double dy = 0;
      // dy is the distance into the top or bottom corner ellipse, as a fraction of its vertical
      // radius. It stays 0 in the straight middle band.
      if (py < top + ry) dy = (top + ry - py) / ry;
      else if (py > bottom - ry) dy = (py - (bottom - ry)) / ry;
      // Rows at or beyond the ellipse's vertical edge contribute nothing.
      if (dy >= 1) continue;
      // The curve's horizontal distance from the side at this height: rx = 5 and dy = 0.6 give 5 −
      // 5·sqrt(0.64) = 1.
      inset = rx - rx * std::sqrt(1 - dy * dy);
    }
    int x1, x2;
    if (Span(left + inset, right - inset, &x1, &x2)) boxes.push_back(pixman_box32_t{x1, y, x2, y + 1});
  }
  return Make(boxes);
}

}  // namespace

// Reversed edges are swapped first. Out-of-range coordinates give null, and zero width or height
// gives an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (!Clamp(left, top, right, bottom)) return nullptr;
  if (left == right || top == bottom) return Make({});
  return Make({pixman_box32_t{left, top, right, bottom}});
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r == nullptr ? nullptr : CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

// Ellipses and rounded rectangles leave out the right column and the bottom
// row of their rectangle, as the platform's curved regions always have:
// skinned windows ask for (0, 0, width + 1, height + 1) and get exactly
// their own pixels, with the four corners alike, as the skins paint them.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (!Clamp(left, top, right, bottom)) return nullptr;
  if (left == right || top == bottom) return Make({});
  // Example: (0, 0, 11, 11) runs Curved over (0, 0, 10, 10) with corners 11 wide. Curved clamps
  // them to 10, so the radii are 5 and the result is a full 10 × 10 ellipse.
  return Curved(left, top, right - 1, bottom - 1, right - left, bottom - top);
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r == nullptr ? nullptr : CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
  if (!Clamp(left, top, right, bottom)) return nullptr;
  if (left == right || top == bottom) return Make({});
  // The same one-pixel trim applies. A rectangle one pixel wide or high trims to zero size and
  // gives an empty region.
  return Curved(left, top, right - 1, bottom - 1, ew, eh);
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
  RegionObject* r = AsRegion(h);
  if (r == nullptr || !Clamp(left, top, right, bottom)) return FALSE;
  // The old region is released before reinitialising. On a bad handle or bad coordinates FALSE is
  // returned and the region is left unchanged.
  pixman_region32_fini(&r->rgn);
  if (left == right || top == bottom) {
    pixman_region32_init(&r->rgn);
  } else {
    pixman_region32_init_rect(&r->rgn, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top));
  }
  return TRUE;
}

int CombineRgn(HRGN hdst, HRGN ha, HRGN hb, int mode) {
  RegionObject* d = AsRegion(hdst);
  RegionObject* a = AsRegion(ha);
  // For RGN_COPY the second handle is never looked up, so any value, null included, is accepted.
  RegionObject* b = mode == RGN_COPY ? nullptr : AsRegion(hb);
  if (d == nullptr || a == nullptr || (mode != RGN_COPY && b == nullptr)) return ERROR;
  bool ok = true;
  switch (mode) {
    case RGN_COPY: ok = pixman_region32_copy(&d->rgn, &a->rgn); break;
    case RGN_AND: ok = pixman_region32_intersect(&d->rgn, &a->rgn, &b->rgn); break;
    case RGN_OR: ok = pixman_region32_union(&d->rgn, &a->rgn, &b->rgn); break;
    case RGN_DIFF: ok = pixman_region32_subtract(&d->rgn, &a->rgn, &b->rgn); break;
    // XOR is built as (a − b) ∪ (b − a) in two temporaries. Both differences are complete before d
    // is written, and the temporaries are finalised whether or not a step failed.
    case RGN_XOR: {
      pixman_region32_t ab, ba;
      pixman_region32_init(&ab);
      pixman_region32_init(&ba);
      ok = pixman_region32_subtract(&ab, &a->rgn, &b->rgn) && pixman_region32_subtract(&ba, &b->rgn, &a->rgn) &&
           pixman_region32_union(&d->rgn, &ab, &ba);
      pixman_region32_fini(&ab);
      pixman_region32_fini(&ba);
      break;
    }
    default: return ERROR;
  }
  return ok ? KindOf(&d->rgn) : ERROR;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  RegionObject* r = AsRegion(h);
  if (r == nullptr) return ERROR;
  const pixman_box32_t* e = pixman_region32_extents(&r->rgn);
  // An empty region moves without checks. Otherwise all four moved extents, summed in 64 bits,
  // must stay within ±2^27, or ERROR is returned with the region unmoved.
  if (pixman_region32_not_empty(&r->rgn) &&
      (!InRange(int64_t{e->x1} + dx) || !InRange(int64_t{e->x2} + dx) || !InRange(int64_t{e->y1} + dy) ||
       !InRange(int64_t{e->y2} + dy))) {
    return ERROR;
  }
  pixman_region32_translate(&r->rgn, dx, dy);
  return KindOf(&r->rgn);
}

int GetRgnBox(HRGN h, LPRECT rect) {
  RegionObject* r = AsRegion(h);
  if (r == nullptr || rect == nullptr) return ERROR;
  // An empty region reports an all-zero rectangle.
  if (!pixman_region32_not_empty(&r->rgn)) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  const pixman_box32_t* e = pixman_region32_extents(&r->rgn);
  *rect = RECT{e->x1, e->y1, e->x2, e->y2};
  return KindOf(&r->rgn);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  RegionObject* r = AsRegion(h);
  // pixman tests the pixel against each box's half-open range, so a point on a box's right or
  // bottom edge is outside.
  return r != nullptr && pixman_region32_contains_point(&r->rgn, x, y, nullptr);
}

BOOL RectInRegion(HRGN h, const RECT* rect) {
  RegionObject* r = AsRegion(h);
  if (r == nullptr || rect == nullptr) return FALSE;
  int l = rect->left, t = rect->top, rr = rect->right, b = rect->bottom;
  // Reversed rectangles are put in order first. An empty rectangle, or one with out-of-range
  // coordinates, is never reported as inside.
  if (!Clamp(l, t, rr, b) || l == rr || t == b) return FALSE;
  pixman_box32_t box{l, t, rr, b};
  // Partial overlap counts as well as full containment.
  return pixman_region32_contains_rectangle(&r->rgn, &box) != PIXMAN_REGION_OUT;
}

BOOL EqualRgn(HRGN ha, HRGN hb) {
  RegionObject* a = AsRegion(ha);
  RegionObject* b = AsRegion(hb);
  return a != nullptr && b != nullptr && pixman_region32_equal(&a->rgn, &b->rgn);
}

DWORD GetRegionData(HRGN h, DWORD bytes, LPRGNDATA data) {
  RegionObject* r = AsRegion(h);
  if (r == nullptr) return 0;
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r->rgn, &n);
  // The header plus one RECT per box; for three boxes that is sizeof(RGNDATAHEADER) + 3 *
  // sizeof(RECT). A null buffer only asks for this size.
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * static_cast<size_t>(n));
  if (data == nullptr) return needed;
  if (bytes < needed) return 0;
  RGNDATAHEADER head{};
  head.dwSize = sizeof(RGNDATAHEADER);
  head.iType = RDH_RECTANGLES;
  head.nCount = static_cast<DWORD>(n);
  head.nRgnSize = static_cast<DWORD>(sizeof(RECT) * static_cast<size_t>(n));
  // For an empty region rcBound stays all zero.
  if (n > 0) {
    const pixman_box32_t* e = pixman_region32_extents(&r->rgn);
    head.rcBound = RECT{e->x1, e->y1, e->x2, e->y2};
  }
  auto* out = reinterpret_cast<char*>(data);
  memcpy(out, &head, sizeof head);
  // Rectangles are written in pixman's order, bands from top to bottom and left to right within a
  // band, at byte offsets past the header.
  for (int i = 0; i < n; ++i) {
    const RECT rc{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
    memcpy(out + sizeof head + sizeof(RECT) * static_cast<size_t>(i), &rc, sizeof rc);
  }
  return bytes;
}

HRGN ExtCreateRegion(const void* transform, DWORD bytes, const RGNDATA* data) {
  // Only untransformed RDH_RECTANGLES data with a full header is accepted.
  if (transform != nullptr || data == nullptr || bytes < sizeof(RGNDATAHEADER)) return nullptr;
  RGNDATAHEADER head;
  memcpy(&head, data, sizeof head);
  if (head.dwSize != sizeof(RGNDATAHEADER) || head.iType != RDH_RECTANGLES) return nullptr;
  // The count is checked by division so that a large nCount cannot overflow the size test.
  if (head.nCount > (bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return nullptr;
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(head.nCount);
  const auto* rects = reinterpret_cast<const char*>(data) + sizeof(RGNDATAHEADER);
  for (DWORD i = 0; i < head.nCount; ++i) {
    RECT rc;
    memcpy(&rc, rects + sizeof(RECT) * i, sizeof rc);
    // One out-of-range rectangle rejects the whole region, while empty or reversed rectangles are
    // skipped.
    if (!InRange(rc.left) || !InRange(rc.top) || !InRange(rc.right) || !InRange(rc.bottom)) return nullptr;
    if (rc.left < rc.right && rc.top < rc.bottom) boxes.push_back(pixman_box32_t{rc.left, rc.top, rc.right, rc.bottom});
  }
  return Make(boxes);
}
