// Copies between DCs with the raster operations the toolkit uses, pixel
// access and raw bitmap bits.
//
// Limits: SRCCOPY, SRCAND and SRCPAINT only; nearest-pixel stretching.
// Depends on: GdiPrivate.h.
#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiPrivate.h"

using namespace platform::gdi;

namespace {

// How the source pixel format relates to the destination's. MakeConverter picks it by comparing
// the two bitmaps' mono flags.
enum class Conv { Same, ColourToMono, MonoToColour };
enum class Rop { Copy, And, Or };

// Maps the three supported raster codes onto Rop. Any other code returns false, and BitBlt and
// StretchBlt then fail with FALSE before touching any pixel.
bool RopOf(DWORD rop, Rop* out) {
  switch (rop) {
    case SRCCOPY: *out = Rop::Copy; return true;
    case SRCAND: *out = Rop::And; return true;
    case SRCPAINT: *out = Rop::Or; return true;
    default: return false;
  }
}

struct Converter {
  Conv conv = Conv::Same;
  uint32_t key = 0;    // colour to mono: the source background colour
  uint32_t one = 0;    // mono to colour: destination background colour
  uint32_t zero = 0;   // mono to colour: destination text colour
  // In ColourToMono, a source pixel equal to key becomes white (0xFFFFFF) and every other pixel
  // becomes 0. In MonoToColour, any nonzero pixel becomes one and 0 becomes zero.
  uint32_t operator()(uint32_t s) const {
    switch (conv) {
      case Conv::Same: return s;
      case Conv::ColourToMono: return s == key ? 0xFFFFFFu : 0u;
      case Conv::MonoToColour: return s != 0 ? one : zero;
    }
    return s;
  }
};

Converter MakeConverter(const DcObject* dst, const DcObject* src) {
  Converter c;
  // When both bitmaps are mono or both are colour, the default Same converter passes pixels
  // through unchanged.
  if (src->bitmap->mono == dst->bitmap->mono) return c;
  if (dst->bitmap->mono) {
    c.conv = Conv::ColourToMono;
    c.key = ToPixel(src->bk);
  } else {
    c.conv = Conv::MonoToColour;
    c.one = ToPixel(dst->bk);
    c.zero = ToPixel(dst->text);
  }
  return c;
}

// R is a template argument, so only one of the three statements applies in each instantiation.
template <Rop R>
inline void Apply(uint32_t* d, uint32_t s) {
  if (R == Rop::Copy) *d = s;
  if (R == Rop::And) *d &= s;
  if (R == Rop::Or) *d |= s;
}

template <Rop R>
void Row(uint32_t* d, const uint32_t* s, int n, const Converter& c) {
  // A same-format copy is a single memmove of n * 4 bytes. The AND and OR modes, and any format
  // conversion, go pixel by pixel through Apply.
  if (c.conv == Conv::Same) {
    if (R == Rop::Copy) {
      memmove(d, s, static_cast<size_t>(n) * 4);
      return;
    }
    for (int i = 0; i < n; ++i) Apply<R>(d + i, s[i]);
    return;
  }
  for (int i = 0; i < n; ++i) Apply<R>(d + i, c(s[i]));
}

// Turns the runtime Rop into the matching Row instantiation, so the per-pixel loop carries no
// switch.
void RowOp(Rop r, uint32_t* d, const uint32_t* s, int n, const Converter& c) {
  switch (r) {
    case Rop::Copy: Row<Rop::Copy>(d, s, n, c); break;
    case Rop::And: Row<Rop::And>(d, s, n, c); break;
    case Rop::Or: Row<Rop::Or>(d, s, n, c); break;
  }
}

template <Rop R>
void StretchRow(uint32_t* d, const uint32_t* srow, const int* sx, int n, const Converter& c) {
  for (int i = 0; i < n; ++i) {
    // A negative entry in sx marks a column outside the source; that destination pixel keeps its
    // old value.
    if (sx[i] >= 0) Apply<R>(d + i, c(srow[sx[i]]));
  }
}

// A copy of the source pixels when source and destination share a bitmap,
// so overlapping copies read what was there before.
struct SourceView {
  const uint32_t* px = nullptr;
  int stride = 0;
  std::vector<uint32_t> copy;
};

// When src and dst differ, px points straight into the source bitmap with no copy. The stride is
// in pixels, not bytes.
SourceView ViewOf(BitmapObject* src, BitmapObject* dst) {
  SourceView v;
  v.stride = src->width;
  if (src == dst) {
    v.copy = src->px;
    v.px = v.copy.data();
  } else {
    v.px = src->px.data();
  }
  return v;
}

}  // namespace

BOOL BitBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int xSrc, int ySrc, DWORD rop) {
  DcObject* dst = AsDC(hdst);
  DcObject* src = AsDC(hsrc);
  Rop r;
  // An unknown DC, a DC without a selected bitmap, or an unsupported raster code fails. A positive
  // but empty area succeeds without drawing.
  if (dst == nullptr || src == nullptr || !RopOf(rop, &r)) return FALSE;
  if (dst->bitmap == nullptr || src->bitmap == nullptr) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  // Surface pixels; the copied area shrinks to what the source holds.
  const int64_t sx0 = int64_t{xSrc} + src->origin.x, sy0 = int64_t{ySrc} + src->origin.y;
  const int64_t dx0 = int64_t{x} + dst->origin.x, dy0 = int64_t{y} + dst->origin.y;
  // left/top/right/bottom are offsets inside the requested rectangle where the source really has
  // pixels. For example, with sx0 = -3, width = 10 and a 5-pixel-wide source: left = 3 and right =
  // min(10, 8) = 5, so only destination columns dx0+3 to dx0+5 are copied.
  int64_t left = std::max<int64_t>(0, -sx0), top = std::max<int64_t>(0, -sy0);
  int64_t right = std::min<int64_t>(width, src->bitmap->width - sx0);
  int64_t bottom = std::min<int64_t>(height, src->bitmap->height - sy0);
  if (left >= right || top >= bottom) return TRUE;
  // The surface coordinates are clamped to int32 before they go into the pixman box, so origins
  // near the int limits cannot wrap.
  const pixman_box32_t area{static_cast<int32_t>(std::clamp<int64_t>(dx0 + left, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(dy0 + top, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(dx0 + right, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(dy0 + bottom, INT32_MIN, INT32_MAX))};
  std::vector<pixman_box32_t> boxes;
  // ClipBoxes yields the parts of area the DC may draw into. When it returns false, nothing is
  // drawn and the call still reports success.
  if (!ClipBoxes(dst, area, &boxes)) return TRUE;
  const Converter c = MakeConverter(dst, src);
  const SourceView view = ViewOf(src->bitmap, dst->bitmap);
  for (const auto& b : boxes) {
    for (int yy = b.y1; yy < b.y2; ++yy) {
      // Maps a destination surface row back to its source row by the same offset that links dy0 to
      // sy0; columns use dx0 to sx0 likewise.
      const int64_t srow = yy - dy0 + sy0;
      const uint32_t* s = view.px + srow * view.stride + (b.x1 - dx0 + sx0);
      RowOp(r, dst->bitmap->Row(yy) + b.x1, s, b.x2 - b.x1, c);
    }
  }
  return TRUE;
}

BOOL StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop) {
  // Equal positive extents need no scaling, so the call goes to the faster BitBlt path. Negative
  // (mirrored) or differing extents continue below.
  if (width == widthSrc && height == heightSrc && width > 0 && height > 0) {
    return BitBlt(hdst, x, y, width, height, hsrc, xSrc, ySrc, rop);
  }
  DcObject* dst = AsDC(hdst);
  DcObject* src = AsDC(hsrc);
  Rop r;
  if (dst == nullptr || src == nullptr || !RopOf(rop, &r)) return FALSE;
  if (dst->bitmap == nullptr || src->bitmap == nullptr) return FALSE;
  if (width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0) return TRUE;
  bool flipX = false, flipY = false;
  // Turns a negative extent into a positive one that starts at the other end, and toggles the axis
  // flip. For example, x = 10, width = -4 becomes x = 6, width = 4 with flip set. Because the
  // source and destination toggle the same flag, mirroring both cancels out.
  auto normalise = [](int& pos, int& extent, bool& flip) {
    if (extent < 0) {
      pos += extent;
      extent = -extent;
      flip = !flip;
    }
  };
  normalise(x, width, flipX);
  normalise(y, height, flipY);
  normalise(xSrc, widthSrc, flipX);
  normalise(ySrc, heightSrc, flipY);
  const int64_t dx0 = int64_t{x} + dst->origin.x, dy0 = int64_t{y} + dst->origin.y;
  const pixman_box32_t area{static_cast<int32_t>(std::clamp<int64_t>(dx0, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(dy0, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(dx0 + width, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(dy0 + height, INT32_MIN, INT32_MAX))};
  std::vector<pixman_box32_t> boxes;
  if (!ClipBoxes(dst, area, &boxes)) return TRUE;
  const Converter c = MakeConverter(dst, src);
  const SourceView view = ViewOf(src->bitmap, dst->bitmap);
  const int64_t sx0 = int64_t{xSrc} + src->origin.x, sy0 = int64_t{ySrc} + src->origin.y;
  // Source column (or -1 outside the source) of each destination column;
  // destination i samples source floor(i * widthSrc / width).
  auto sourceIndex = [](int64_t i, int64_t n, int64_t nSrc, bool flip, int64_t origin, int64_t limit) -> int {
    // Example: n = 4 and nSrc = 2 give k * 2 / 4 = 0, 0, 1, 1. With flip, k runs 3, 2, 1, 0 and
    // gives 1, 1, 0, 0.
    const int64_t k = flip ? n - 1 - i : i;
    const int64_t s = origin + k * nSrc / n;
    return (s < 0 || s >= limit) ? -1 : static_cast<int>(s);
  };
  for (const auto& b : boxes) {
    const int n = b.x2 - b.x1;
    // The column map depends only on the box's x range, so it is built once per box and reused for
    // every row.
    std::vector<int> sx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      sx[static_cast<size_t>(i)] = sourceIndex(b.x1 + i - dx0, width, widthSrc, flipX, sx0, src->bitmap->width);
    }
    for (int yy = b.y1; yy < b.y2; ++yy) {
      const int sy = sourceIndex(yy - dy0, height, heightSrc, flipY, sy0, src->bitmap->height);
      // Destination rows whose sample falls outside the source bitmap are left untouched.
      if (sy < 0) continue;
      const uint32_t* srow = view.px + static_cast<int64_t>(sy) * view.stride;
      uint32_t* d = dst->bitmap->Row(yy) + b.x1;
      switch (r) {
        case Rop::Copy: StretchRow<Rop::Copy>(d, srow, sx.data(), n, c); break;
        case Rop::And: StretchRow<Rop::And>(d, srow, sx.data(), n, c); break;
        case Rop::Or: StretchRow<Rop::Or>(d, srow, sx.data(), n, c); break;
      }
    }
  }
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return CLR_INVALID;
  // Only the one-pixel box at the surface position is clipped. CLR_INVALID covers both an unknown
  // DC and a pixel outside the drawable area.
  const int sx = x + dc->origin.x, sy = y + dc->origin.y;
  std::vector<pixman_box32_t> boxes;
  if (!ClipBoxes(dc, pixman_box32_t{sx, sy, sx + 1, sy + 1}, &boxes)) return CLR_INVALID;
  return ToColour(dc->bitmap->Row(sy)[sx]);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  DcObject* dc = AsDC(hdc);
  if (dc == nullptr) return CLR_INVALID;
  const int sx = x + dc->origin.x, sy = y + dc->origin.y;
  std::vector<pixman_box32_t> boxes;
  if (!ClipBoxes(dc, pixman_box32_t{sx, sy, sx + 1, sy + 1}, &boxes)) return CLR_INVALID;
  // PixelFor converts the colour into the bitmap's own format. The return value is the colour
  // actually stored, which can differ from the one requested.
  const uint32_t p = PixelFor(dc->bitmap, colour);
  dc->bitmap->Row(sy)[sx] = p;
  return ToColour(p);
}

namespace {
// Colour rows take 4 bytes per pixel. Mono rows take one bit per pixel, padded to a multiple of 2
// bytes; for example, width 20 gives (35 / 16) * 2 = 4 bytes.
LONG StrideOf(const BitmapObject* b) { return b->mono ? ((b->width + 15) / 16) * 2 : b->width * 4; }
}  // namespace

LONG GetBitmapBits(HBITMAP hbm, LONG bytes, void* bits) {
  BitmapObject* b = AsBitmap(hbm);
  if (b == nullptr || bytes < 0) return 0;
  const LONG stride = StrideOf(b);
  const LONG total = stride * b->height;
  // A null buffer asks for the size only. The full byte count is returned regardless of bytes.
  if (bits == nullptr) return total;
  // Only whole rows that fit in bytes are written; a partial final row is not written at all.
  const LONG rows = std::min<LONG>(b->height, bytes / stride);
  auto* out = static_cast<BYTE*>(bits);
  for (LONG y = 0; y < rows; ++y) {
    BYTE* o = out + y * stride;
    const uint32_t* row = b->Row(y);
    if (!b->mono) {
      memcpy(o, row, static_cast<size_t>(stride));
      continue;
    }
    memset(o, 0, static_cast<size_t>(stride));
    for (int x = 0; x < b->width; ++x) {
      // Bits are packed most significant first, and any nonzero pixel sets its bit. For example, x
      // = 9 sets 0x40 in byte 1.
      if (row[x] != 0) o[x / 8] = static_cast<BYTE>(o[x / 8] | (0x80 >> (x % 8)));
    }
  }
  return rows * stride;
}

LONG SetBitmapBits(HBITMAP hbm, DWORD bytes, const void* bits) {
  BitmapObject* b = AsBitmap(hbm);
  if (b == nullptr || bits == nullptr) return 0;
  const LONG stride = StrideOf(b);
  const LONG rows = static_cast<LONG>(std::min<DWORD>(static_cast<DWORD>(b->height), bytes / static_cast<DWORD>(stride)));
  const auto* in = static_cast<const BYTE*>(bits);
  for (LONG y = 0; y < rows; ++y) {
    const BYTE* i = in + y * stride;
    uint32_t* row = b->Row(y);
    if (!b->mono) {
      memcpy(row, i, static_cast<size_t>(stride));
      // Clears the top byte of every incoming colour pixel, so only the low 24 bits are kept.
      for (int x = 0; x < b->width; ++x) row[x] &= 0xFFFFFFu;
      continue;
    }
    // Each set bit becomes white (0xFFFFFF) and each clear bit becomes 0, using the same
    // most-significant-first order as GetBitmapBits.
    for (int x = 0; x < b->width; ++x) row[x] = (i[x / 8] & (0x80 >> (x % 8))) != 0 ? 0xFFFFFFu : 0u;
  }
  return rows * stride;
}
