// The software rasteriser: strips of pre-transformed triangles and line
// lists into 0xAARRGGBB pixels, with Direct3D's pixel centres and top-left
// fill rule, texel sampling and blending in integers. A strip of four
// vertices that makes an axis-aligned rectangle (a picture or a fill, what
// the scenes draw most) is drawn by rows through the span loops of
// RasterSpans.h; everything else goes pixel by pixel through the triangle
// path, which the rectangle path matches.
//
// [SECTION] Sampling and shading   texture filters, stage operations, blending
// [SECTION] Triangles              edge functions with the top-left rule
// [SECTION] Rectangles             axis-aligned quads, the common case, by rows
// [SECTION] Lines and fills
//
// Limits: texture stage 0 only (SELECTARG1, SELECTARG2 and MODULATE of the
//   diffuse colour and the texture); point and bilinear filtering without
//   mipmaps; wrap and clamp addressing; ZERO, ONE, SRCALPHA and
//   INVSRCALPHA blend factors; colours and texture coordinates are
//   interpolated in screen space (no perspective); a primitive with a
//   vertex beyond 2^21 pixels is dropped.
// Depends on: Raster.h, RasterSpans.h; SSE2.
#include "platform/gfx/Raster.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/RasterSpans.h"

namespace platform {
namespace gfx {

namespace {

// Positions are snapped to 1/256 of a pixel, as hardware snaps to its
// sub-pixel grid; texel coordinates to 1/65536 of a texel, so that a
// coordinate a hair below a texel edge (i / size computed in floating
// point) still lands on that texel while i + (size - 2) / (size - 1) of a
// 4096-texel picture stays below the next one.
constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
constexpr int kTexBits = 16;
constexpr int64_t kTexSub = 1 << kTexBits;
// Farther than this from the screen a vertex is refused: it keeps the edge
// arithmetic inside 64 bits.
constexpr double kMaxCoord = 1 << 21;

// [SECTION] Sampling and shading

// Nearest integer, halves upwards; `v` well inside the 64-bit range.
inline int64_t RoundToInt(double v) {
  const double h = v + 0.5;
  int64_t i = static_cast<int64_t>(h);
  if (static_cast<double>(i) > h) --i;
  return i;
}

__attribute__((always_inline)) inline int64_t SnapTexel(double t) {
  // t in texels; NaN and far values are pinned, which clamping or wrapping
  // then resolves.
  if (!(t > -1e9)) return -static_cast<int64_t>(1e9) * kTexSub;
  if (t > 1e9) return static_cast<int64_t>(1e9) * kTexSub;
  return RoundToInt(t * kTexSub);
}

// The texel a point sample takes.
__attribute__((always_inline)) inline int64_t TexelIndex(double t) { return SnapTexel(t) >> kTexBits; }

inline int Address(int64_t i, int size, DWORD mode) {
  if (mode == D3DTADDRESS_WRAP) {
    int64_t m = i % size;
    return static_cast<int>(m < 0 ? m + size : m);
  }
  return static_cast<int>(i < 0 ? 0 : (i >= size ? size - 1 : i));
}

inline DWORD Texel(const RasterTexture& t, int x, int y) {
  DWORD c = t.pixels[static_cast<size_t>(y) * t.pitch + x];
  return t.opaque ? (c | 0xFF000000u) : c;
}

DWORD SamplePoint(const RasterTexture& t, const PipelineState& st, double u, double v) {
  const int x = Address(TexelIndex(u * t.width), t.width, st.addressU);
  const int y = Address(TexelIndex(v * t.height), t.height, st.addressV);
  return Texel(t, x, y);
}

// Bilinear weights in 1/256; each channel filtered on its own.
DWORD Lerp4(DWORD c00, DWORD c10, DWORD c01, DWORD c11, uint32_t fx, uint32_t fy) {
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (c00 >> shift) & 0xFF, b = (c10 >> shift) & 0xFF;
    const uint32_t c = (c01 >> shift) & 0xFF, d = (c11 >> shift) & 0xFF;
    const uint32_t top = a * (256 - fx) + b * fx;
    const uint32_t bottom = c * (256 - fx) + d * fx;
    const uint32_t v = (top * (256 - fy) + bottom * fy + 32768) >> 16;
    out |= v << shift;
  }
  return out;
}

// The two texels a bilinear sample takes along one axis, and the weight
// of the second in 1/256, as filtering hardware keeps it. `t` in texels.
struct LinearTap {
  int i0, i1;
  uint32_t f;
};

__attribute__((always_inline)) inline LinearTap TapLinear(double t, int size, DWORD mode) {
  const int64_t s = SnapTexel(t) - kTexSub / 2;
  const int64_t i = s >> kTexBits;
  return {Address(i, size, mode), Address(i + 1, size, mode),
          static_cast<uint32_t>((s & (kTexSub - 1)) >> (kTexBits - 8))};
}

DWORD SampleLinear(const RasterTexture& t, const PipelineState& st, double u, double v) {
  const LinearTap x = TapLinear(u * t.width, t.width, st.addressU);
  const LinearTap y = TapLinear(v * t.height, t.height, st.addressV);
  return Lerp4(Texel(t, x.i0, y.i0), Texel(t, x.i1, y.i0), Texel(t, x.i0, y.i1), Texel(t, x.i1, y.i1), x.f, y.f);
}

bool UsesTexture(const PipelineState& st) {
  if (st.texture == nullptr || st.colorOp == D3DTOP_DISABLE) return false;
  auto reads = [](DWORD op, DWORD a1, DWORD a2) {
    return (op != D3DTOP_SELECTARG2 && a1 == D3DTA_TEXTURE) || (op != D3DTOP_SELECTARG1 && a2 == D3DTA_TEXTURE);
  };
  return reads(st.colorOp, st.colorArg1, st.colorArg2) ||
         (st.alphaOp != D3DTOP_DISABLE && reads(st.alphaOp, st.alphaArg1, st.alphaArg2));
}

inline uint32_t Mul8(uint32_t a, uint32_t b) { return Div255(a * b); }

DWORD Combine(DWORD op, DWORD a, DWORD b, bool alpha) {
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a;
    case D3DTOP_SELECTARG2:
      return b;
    default: {  // D3DTOP_MODULATE
      DWORD out = 0;
      const int first = alpha ? 24 : 0, last = alpha ? 24 : 16;
      for (int shift = first; shift <= last; shift += 8) {
        out |= Mul8((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift;
      }
      return out;
    }
  }
}

// The colour stage 0 hands to blending. `filter` is the magnification or
// minification filter chosen for the primitive.
DWORD Shade(const PipelineState& st, DWORD diffuse, double u, double v, DWORD filter) {
  if (st.colorOp == D3DTOP_DISABLE) return diffuse;
  DWORD texel = 0xFFFFFFFFu;  // no texture bound reads as opaque white
  if (st.texture != nullptr && UsesTexture(st)) {
    texel = filter == D3DTEXF_LINEAR ? SampleLinear(*st.texture, st, u, v) : SamplePoint(*st.texture, st, u, v);
  }
  auto arg = [&](DWORD which) { return which == D3DTA_TEXTURE ? texel : diffuse; };
  const DWORD rgb = Combine(st.colorOp, arg(st.colorArg1), arg(st.colorArg2), false) & 0x00FFFFFFu;
  const DWORD a = st.alphaOp == D3DTOP_DISABLE
                      ? (diffuse & 0xFF000000u)
                      : (Combine(st.alphaOp, arg(st.alphaArg1), arg(st.alphaArg2), true) & 0xFF000000u);
  return rgb | a;
}

inline uint32_t Factor(DWORD blend, uint32_t srcAlpha) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 255;
    case D3DBLEND_SRCALPHA:
      return srcAlpha;
    default:  // D3DBLEND_INVSRCALPHA
      return 255 - srcAlpha;
  }
}

DWORD Blend(const PipelineState& st, DWORD src, DWORD dst) {
  if (!st.blendEnable) return src;
  if (st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA) return BlendSrcAlpha(src, dst);
  const uint32_t a = src >> 24;
  const uint32_t fs = Factor(st.srcBlend, a), fd = Factor(st.destBlend, a);
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c = Div255(((src >> shift) & 0xFF) * fs + ((dst >> shift) & 0xFF) * fd);
    out |= std::min<uint32_t>(c, 255) << shift;
  }
  return out;
}

// Magnification while a screen pixel spans at most one texel.
DWORD ChooseFilter(const PipelineState& st, double texelsPerPixel) {
  const DWORD f = texelsPerPixel > 1.0 ? st.minFilter : st.magFilter;
  return f == D3DTEXF_LINEAR ? D3DTEXF_LINEAR : D3DTEXF_POINT;
}

bool Finite(const RasterVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) < kMaxCoord && std::fabs(v.y) < kMaxCoord;
}

inline int64_t SnapPos(float p) { return RoundToInt(static_cast<double>(p) * kSub); }

// Smallest pixel whose centre (integer coordinate) is at or after `fixed`.
inline int64_t CeilPixel(int64_t fixed) {
  return fixed >= 0 ? (fixed + kSub - 1) >> kSubBits : -((-fixed) >> kSubBits);
}

DWORD LerpColor(DWORD c0, DWORD c1, DWORD c2, double w0, double w1, double w2) {
  if (c0 == c1 && c1 == c2) return c0;
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = w0 * ((c0 >> shift) & 0xFF) + w1 * ((c1 >> shift) & 0xFF) + w2 * ((c2 >> shift) & 0xFF);
    const long c = std::lround(std::min(255.0, std::max(0.0, v)));
    out |= static_cast<DWORD>(c) << shift;
  }
  return out;
}

// Culling looks at the winding on the screen: with y downwards a positive
// area is clockwise. Odd triangles of a strip are wound the other way.
bool Culled(const PipelineState& st, int64_t area) {
  if (area == 0) return true;
  if (st.cullMode == D3DCULL_CCW) return area < 0;
  if (st.cullMode == D3DCULL_CW) return area > 0;
  return false;
}

// [SECTION] Triangles

void DrawTriangle(const RasterTarget& target, const PipelineState& st, const RasterVertex* a,
                  const RasterVertex* b, const RasterVertex* c, bool odd) {
  if (!Finite(*a) || !Finite(*b) || !Finite(*c)) return;
  int64_t ax = SnapPos(a->x), ay = SnapPos(a->y);
  int64_t bx = SnapPos(b->x), by = SnapPos(b->y);
  int64_t cx = SnapPos(c->x), cy = SnapPos(c->y);
  int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (Culled(st, odd ? -area : area)) return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(bx, cx);
    std::swap(by, cy);
    area = -area;
  }
  // Edges opposite a, b and c; inside is where all three are positive, or
  // zero on a top edge (horizontal, interior below) or a left edge (going
  // up the screen in this winding).
  struct Edge {
    int64_t x0, y0, dx, dy;
    bool topLeft;
  };
  const Edge edges[3] = {{bx, by, cx - bx, cy - by, false},
                         {cx, cy, ax - cx, ay - cy, false},
                         {ax, ay, bx - ax, by - ay, false}};
  Edge e[3];
  for (int i = 0; i < 3; ++i) {
    e[i] = edges[i];
    e[i].topLeft = e[i].dy < 0 || (e[i].dy == 0 && e[i].dx > 0);
  }
  const int64_t minX = std::max<int64_t>(0, CeilPixel(std::min({ax, bx, cx})));
  const int64_t maxX = std::min<int64_t>(target.width - 1, std::max({ax, bx, cx}) >> kSubBits);
  const int64_t minY = std::max<int64_t>(0, CeilPixel(std::min({ay, by, cy})));
  const int64_t maxY = std::min<int64_t>(target.height - 1, std::max({ay, by, cy}) >> kSubBits);
  if (minX > maxX || minY > maxY) return;

  const bool textured = UsesTexture(st);
  DWORD filter = D3DTEXF_POINT;
  if (textured) {
    // Texels per pixel from the texture-coordinate gradients.
    const double fa = static_cast<double>(area);
    const double dudx = ((b->u - a->u) * (cy - ay) - (c->u - a->u) * (by - ay)) / fa * kSub;
    const double dudy = ((c->u - a->u) * (bx - ax) - (b->u - a->u) * (cx - ax)) / fa * kSub;
    const double dvdx = ((b->v - a->v) * (cy - ay) - (c->v - a->v) * (by - ay)) / fa * kSub;
    const double dvdy = ((c->v - a->v) * (bx - ax) - (b->v - a->v) * (cx - ax)) / fa * kSub;
    const double w = st.texture->width, h = st.texture->height;
    filter = ChooseFilter(st, std::max({std::fabs(dudx * w), std::fabs(dudy * w), std::fabs(dvdx * h),
                                        std::fabs(dvdy * h)}));
  }
  const double inv = 1.0 / static_cast<double>(area);
  for (int64_t py = minY; py <= maxY; ++py) {
    DWORD* row = target.pixels + py * target.pitch;
    const int64_t sy = py * kSub;
    for (int64_t px = minX; px <= maxX; ++px) {
      const int64_t sx = px * kSub;
      int64_t w[3];
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        w[i] = e[i].dx * (sy - e[i].y0) - e[i].dy * (sx - e[i].x0);
        inside = w[i] > 0 || (w[i] == 0 && e[i].topLeft);
      }
      if (!inside) continue;
      const double wa = w[0] * inv, wb = w[1] * inv, wc = w[2] * inv;
      const DWORD diffuse = LerpColor(a->color, b->color, c->color, wa, wb, wc);
      const double u = wa * a->u + wb * b->u + wc * c->u;
      const double v = wa * a->v + wb * b->v + wc * c->v;
      row[px] = Blend(st, Shade(st, diffuse, u, v, filter), row[px]);
    }
  }
}

// [SECTION] Rectangles

void RowSolid(DWORD* dst, DWORD color, int n, const PipelineState& st) {
  const uint32_t a = color >> 24;
  if (!st.blendEnable || (st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA && a == 255)) {
    std::fill(dst, dst + n, color);
    return;
  }
  if (st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA && a == 0) return;
  for (int i = 0; i < n; ++i) dst[i] = Blend(st, color, dst[i]);
}

// Two triangles of a strip that make one axis-aligned rectangle with
// texture coordinates running along its sides, worked out for drawing.
struct RectPlan {
  bool culled = false;
  int64_t xs = 0, xe = 0, ys = 0, ye = 0;  // pixels covered, within the target
  bool full = false;                       // the rectangle covers the whole target
  double u0 = 0, v0 = 0;                   // at the centre of the first column and row
  double dudx = 0, dvdy = 0;               // per pixel
  DWORD color = 0;
};

bool PlanRectangle(int width, int height, const PipelineState& st, const RasterVertex* v, RectPlan* plan) {
  for (int i = 0; i < 4; ++i) {
    if (!Finite(v[i])) return false;
  }
  const int64_t x0 = SnapPos(v[0].x), x1 = SnapPos(v[1].x), x2 = SnapPos(v[2].x), x3 = SnapPos(v[3].x);
  const int64_t y0 = SnapPos(v[0].y), y1 = SnapPos(v[1].y), y2 = SnapPos(v[2].y), y3 = SnapPos(v[3].y);
  if (x0 != x2 || x1 != x3 || y0 != y1 || y2 != y3 || x0 == x1 || y0 == y2) return false;
  if (v[0].u != v[2].u || v[1].u != v[3].u || v[0].v != v[1].v || v[2].v != v[3].v) return false;
  if (v[0].color != v[1].color || v[0].color != v[2].color || v[0].color != v[3].color) return false;
  // Both triangles have the winding of the first (the odd one is flipped).
  plan->culled = Culled(st, (x1 - x0) * (y2 - y0));
  const int64_t left = CeilPixel(std::min(x0, x1)), right = CeilPixel(std::max(x0, x1));
  const int64_t top = CeilPixel(std::min(y0, y2)), bottom = CeilPixel(std::max(y0, y2));
  plan->xs = std::max<int64_t>(0, left);
  plan->xe = std::min<int64_t>(width, right);
  plan->ys = std::max<int64_t>(0, top);
  plan->ye = std::min<int64_t>(height, bottom);
  plan->full = left <= 0 && top <= 0 && right >= width && bottom >= height;
  plan->dudx = (static_cast<double>(v[1].u) - v[0].u) / static_cast<double>(x1 - x0) * kSub;
  plan->dvdy = (static_cast<double>(v[2].v) - v[0].v) / static_cast<double>(y2 - y0) * kSub;
  plan->u0 = v[0].u + static_cast<double>(plan->xs * kSub - x0) / kSub * plan->dudx;
  plan->v0 = v[0].v + static_cast<double>(plan->ys * kSub - y0) / kSub * plan->dvdy;
  plan->color = v[0].color;
  return true;
}

// Whether stage 0 hands on the texel as it is (its alpha, or an opaque
// diffuse alpha) and blending lays it over the target or copies it.
bool TexelsAsTheyAre(const PipelineState& st, const RectPlan& plan) {
  const bool texelsOnly = st.colorOp == D3DTOP_SELECTARG1 && st.colorArg1 == D3DTA_TEXTURE &&
                          ((st.alphaOp == D3DTOP_SELECTARG1 && st.alphaArg1 == D3DTA_TEXTURE) ||
                           (st.alphaOp == D3DTOP_DISABLE && (plan.color >> 24) == 255));
  const bool overBlend = st.blendEnable && st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA;
  return texelsOnly && (overBlend || !st.blendEnable);
}

// Whether the plan is drawn by laying texels straight onto the target.
bool TexelsOnly(const PipelineState& st, const RectPlan& plan, DWORD filter) {
  return filter == D3DTEXF_POINT && TexelsAsTheyAre(st, plan);
}

DWORD PlanFilter(const PipelineState& st, const RectPlan& plan) {
  const RasterTexture& tex = *st.texture;
  return ChooseFilter(st, std::max(std::fabs(plan.dudx * tex.width), std::fabs(plan.dvdy * tex.height)));
}

// The texel index of each of `n` pixels from texel position t0 stepping
// dt: floor(t + 1/131072), as SnapTexel and TexelIndex give it, in 32-bit
// fixed point when the positions stay in a sane range.
void TexelIndices(double t0, double dt, int n, int size, DWORD mode, int* out) {
  const double t1 = t0 + dt * (n - 1);
  if (t0 > -1e6 && t0 < 1e6 && t1 > -1e6 && t1 < 1e6) {
    const int64_t start = RoundToInt(t0 * 4294967296.0) + (int64_t{1} << 15);
    const int64_t step = RoundToInt(dt * 4294967296.0);
    for (int i = 0; i < n; ++i) out[i] = Address((start + step * i) >> 32, size, mode);
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = Address(TexelIndex(t0 + dt * i), size, mode);
}

bool CoversOpaquely(const PipelineState& st, const RectPlan& plan, int width, int height) {
  if (plan.culled || !plan.full) return false;
  const bool overBlend = st.blendEnable && st.srcBlend == D3DBLEND_SRCALPHA && st.destBlend == D3DBLEND_INVSRCALPHA;
  if (!UsesTexture(st)) {
    const DWORD src = Shade(st, plan.color, 0, 0, D3DTEXF_POINT);
    return !st.blendEnable || (overBlend && (src >> 24) == 255);
  }
  const RasterTexture& tex = *st.texture;
  if (!TexelsOnly(st, plan, PlanFilter(st, plan))) return false;
  if (!st.blendEnable || tex.opaque || st.alphaOp == D3DTOP_DISABLE) return true;
  if (tex.opaqueSpans == nullptr) return false;
  thread_local std::vector<int> cols, rows;
  cols.resize(static_cast<size_t>(width));
  rows.resize(static_cast<size_t>(height));
  TexelIndices(plan.u0 * tex.width, plan.dudx * tex.width, width, tex.width, st.addressU, cols.data());
  TexelIndices(plan.v0 * tex.height, plan.dvdy * tex.height, height, tex.height, st.addressV, rows.data());
  const auto [lo, hi] = std::minmax_element(cols.begin(), cols.end());
  for (int ty : rows) {
    const uint32_t span = tex.opaqueSpans[ty];
    if (*lo < static_cast<int>(span & 0xFFFF) || *hi >= static_cast<int>(span >> 16)) return false;
  }
  return true;
}

// Point-sampled texels onto the target: rows of texels that run one by one
// are blended as runs, their opaque stretches copied; others are copied
// (opaque texels, or no blending) or blended texel by texel.
// TexelIndices kept for the next call, which in a scene of many pictures
// of one size often asks the same again.
struct TexelIndexList {
  double t0 = 0, dt = 0;
  int n = -1, size = 0;
  DWORD mode = 0;
  bool contiguous = false;  // the indices run one by one
  std::vector<int> at;
};

const TexelIndexList& IndicesFor(TexelIndexList& list, double t0, double dt, int n, int size, DWORD mode) {
  if (list.n == n && list.t0 == t0 && list.dt == dt && list.size == size && list.mode == mode) return list;
  list.at.resize(static_cast<size_t>(n));
  TexelIndices(t0, dt, n, size, mode, list.at.data());
  list.contiguous = true;
  for (int i = 1; i < n && list.contiguous; ++i) list.contiguous = list.at[i] == list.at[0] + i;
  list.t0 = t0;
  list.dt = dt;
  list.n = n;
  list.size = size;
  list.mode = mode;
  return list;
}

void DrawTexels(const SpanKernels& k, DWORD* origin, int pitch, int w, int h, const PipelineState& st,
                const RectPlan& plan) {
  const RasterTexture& tex = *st.texture;
  thread_local TexelIndexList colList, rowList;
  const TexelIndexList& colIndex =
      IndicesFor(colList, plan.u0 * tex.width, plan.dudx * tex.width, w, tex.width, st.addressU);
  const TexelIndexList& rowIndex =
      IndicesFor(rowList, plan.v0 * tex.height, plan.dvdy * tex.height, h, tex.height, st.addressV);
  const std::vector<int>& cols = colIndex.at;
  const std::vector<int>& rows = rowIndex.at;
  const bool contiguous = colIndex.contiguous;
  const bool opaque = tex.opaque || st.alphaOp == D3DTOP_DISABLE;
  auto texRow = [&tex](int ty) { return tex.pixels + static_cast<size_t>(ty) * tex.pitch; };
  if (!st.blendEnable || opaque) {
    const DWORD alpha = opaque ? 0xFF000000u : 0;
    for (int y = 0; y < h; ++y) {
      DWORD* dst = origin + static_cast<int64_t>(y) * pitch;
      const DWORD* src = texRow(rows[y]);
      if (contiguous && alpha == 0) {
        std::memcpy(dst, src + cols[0], static_cast<size_t>(w) * 4);
      } else {
        for (int i = 0; i < w; ++i) dst[i] = src[cols[i]] | alpha;
      }
    }
    return;
  }
  if (!contiguous) {
    for (int y = 0; y < h; ++y) k.overGather(origin + static_cast<int64_t>(y) * pitch, texRow(rows[y]), cols.data(), w);
    return;
  }
  thread_local std::vector<TexelRun> runs;
  runs.resize(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uint32_t span = tex.opaqueSpans != nullptr ? tex.opaqueSpans[rows[y]] : 0;
    runs[y] = TexelRun{texRow(rows[y]) + cols[0], static_cast<int>(span & 0xFFFF) - cols[0],
                       static_cast<int>(span >> 16) - cols[0]};
  }
  k.overRows(origin, pitch, runs.data(), w, h);
}

// Texels filtered bilinearly onto the target, where stage 0 hands them on
// as they are. Sample positions are worked out once per column and once
// per row as SampleLinear works them out; each texture row a target row
// samples is filtered across once and kept while target rows still use it.
void DrawBilinear(const SpanKernels& k, DWORD* origin, int pitch, int w, int h, const PipelineState& st,
                  const RectPlan& plan) {
  const RasterTexture& tex = *st.texture;
  thread_local std::vector<int> x0, x1;
  thread_local std::vector<uint16_t> f4, across[2];
  x0.resize(static_cast<size_t>(w));
  x1.resize(static_cast<size_t>(w));
  f4.resize(static_cast<size_t>(w) * 4);
  for (int i = 0; i < w; ++i) {
    const LinearTap tap = TapLinear((plan.u0 + plan.dudx * i) * tex.width, tex.width, st.addressU);
    x0[i] = tap.i0;
    x1[i] = tap.i1;
    std::fill_n(&f4[static_cast<size_t>(i) * 4], 4, static_cast<uint16_t>(tap.f));
  }
  int held[2] = {-1, -1};  // the texture row each buffer holds
  const DWORD texAlpha = tex.opaque ? 0xFF000000u : 0;
  // Texture row `ty` filtered across, into the buffer not holding `keep`.
  auto acrossRow = [&](int ty, int keep) -> const uint16_t* {
    for (int b = 0; b < 2; ++b) {
      if (held[b] == ty) return across[b].data();
    }
    const int b = held[0] == keep ? 1 : 0;
    across[b].resize(static_cast<size_t>(w) * 4);
    k.lerpColumns(across[b].data(), tex.pixels + static_cast<size_t>(ty) * tex.pitch, x0.data(), x1.data(), f4.data(),
                  w, texAlpha);
    held[b] = ty;
    return across[b].data();
  };
  // Opaque texels, or an opaque diffuse alpha in place of theirs, blend to
  // themselves.
  const bool opaque = tex.opaque || st.alphaOp == D3DTOP_DISABLE;
  const bool over = st.blendEnable && !opaque;
  for (int y = 0; y < h; ++y) {
    const LinearTap tap = TapLinear((plan.v0 + plan.dvdy * y) * tex.height, tex.height, st.addressV);
    const uint16_t* h0 = acrossRow(tap.i0, tap.i1);
    const uint16_t* h1 = acrossRow(tap.i1, tap.i0);
    DWORD* row = origin + static_cast<int64_t>(y) * pitch;
    if (over) {
      k.lerpRowsOver(row, h0, h1, tap.f, w);
    } else {
      k.lerpRowsStore(row, h0, h1, tap.f, w, opaque ? 0xFF000000u : 0);
    }
  }
}

bool DrawRectangle(const RasterTarget& target, const PipelineState& st, const RasterVertex* v) {
  RectPlan plan;
  if (!PlanRectangle(target.width, target.height, st, v, &plan)) return false;
  if (plan.culled || plan.xs >= plan.xe || plan.ys >= plan.ye) return true;
  const int w = static_cast<int>(plan.xe - plan.xs), h = static_cast<int>(plan.ye - plan.ys);
  DWORD* const origin = target.pixels + plan.ys * target.pitch + plan.xs;

  if (!UsesTexture(st)) {
    const DWORD src = Shade(st, plan.color, 0, 0, D3DTEXF_POINT);
    for (int y = 0; y < h; ++y) RowSolid(origin + static_cast<int64_t>(y) * target.pitch, src, w, st);
    return true;
  }
  const DWORD filter = PlanFilter(st, plan);
  if (TexelsOnly(st, plan, filter)) {
    DrawTexels(Spans(), origin, target.pitch, w, h, st, plan);
    return true;
  }
  if (filter == D3DTEXF_LINEAR && TexelsAsTheyAre(st, plan)) {
    DrawBilinear(Spans(), origin, target.pitch, w, h, st, plan);
    return true;
  }
  std::vector<double> us(static_cast<size_t>(w));
  for (int i = 0; i < w; ++i) us[i] = plan.u0 + plan.dudx * i;
  for (int y = 0; y < h; ++y) {
    DWORD* row = origin + static_cast<int64_t>(y) * target.pitch;
    const double vv = plan.v0 + plan.dvdy * y;
    for (int i = 0; i < w; ++i) row[i] = Blend(st, Shade(st, plan.color, us[i], vv, filter), row[i]);
  }
  return true;
}

// [SECTION] Lines and fills

void DrawLine(const RasterTarget& target, const PipelineState& st, const RasterVertex& a, const RasterVertex& b) {
  if (!Finite(a) || !Finite(b)) return;
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
  const long start = std::lround(std::floor(major0 + 0.5)), end = std::lround(std::floor(major1 + 0.5));
  if (start == end) return;
  const long step = end > start ? 1 : -1;
  const double length = major1 - major0;
  DWORD filter = D3DTEXF_POINT;
  if (UsesTexture(st)) {
    const double du = std::fabs((static_cast<double>(b.u) - a.u) * st.texture->width / length);
    const double dv = std::fabs((static_cast<double>(b.v) - a.v) * st.texture->height / length);
    filter = ChooseFilter(st, std::max(du, dv));
  }
  for (long m = start; m != end; m += step) {
    const double t = (m - major0) / length;
    const double minor = xMajor ? a.y + t * dy : a.x + t * dx;
    const long n = std::lround(std::floor(minor + 0.5));
    const long px = xMajor ? m : n, py = xMajor ? n : m;
    if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
    const DWORD diffuse = LerpColor(a.color, b.color, b.color, 1 - t, t, 0);
    const double u = a.u + t * (static_cast<double>(b.u) - a.u), v = a.v + t * (static_cast<double>(b.v) - a.v);
    DWORD& dst = target.pixels[py * target.pitch + px];
    dst = Blend(st, Shade(st, diffuse, u, v, filter), dst);
  }
}

}  // namespace

bool IsSupportedState(const PipelineState& st) {
  auto op = [](DWORD o) {
    return o == D3DTOP_DISABLE || o == D3DTOP_SELECTARG1 || o == D3DTOP_SELECTARG2 || o == D3DTOP_MODULATE;
  };
  auto arg = [](DWORD a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT || a == D3DTA_TEXTURE; };
  auto filter = [](DWORD f) { return f == D3DTEXF_NONE || f == D3DTEXF_POINT || f == D3DTEXF_LINEAR; };
  auto address = [](DWORD a) { return a == D3DTADDRESS_WRAP || a == D3DTADDRESS_CLAMP; };
  auto blend = [](DWORD b) {
    return b == D3DBLEND_ZERO || b == D3DBLEND_ONE || b == D3DBLEND_SRCALPHA || b == D3DBLEND_INVSRCALPHA;
  };
  return op(st.colorOp) && op(st.alphaOp) && arg(st.colorArg1) && arg(st.colorArg2) && arg(st.alphaArg1) &&
         arg(st.alphaArg2) && filter(st.magFilter) && filter(st.minFilter) && address(st.addressU) &&
         address(st.addressV) && st.stage1ColorOp == D3DTOP_DISABLE && blend(st.srcBlend) &&
         blend(st.destBlend) &&
         (st.cullMode == D3DCULL_NONE || st.cullMode == D3DCULL_CW || st.cullMode == D3DCULL_CCW);
}

bool CoversTargetOpaquely(int width, int height, const PipelineState& st, const RasterVertex* vertices, int count) {
  RectPlan plan;
  return count == 4 && PlanRectangle(width, height, st, vertices, &plan) && CoversOpaquely(st, plan, width, height);
}

void DrawTriangleStrip(const RasterTarget& target, const PipelineState& st, const RasterVertex* vertices,
                       int count) {
  if (count == 4 && DrawRectangle(target, st, vertices)) return;
  for (int i = 0; i + 2 < count; ++i) {
    DrawTriangle(target, st, &vertices[i], &vertices[i + 1], &vertices[i + 2], (i & 1) != 0);
  }
}

void DrawLineList(const RasterTarget& target, const PipelineState& st, const RasterVertex* vertices, int count) {
  for (int i = 0; i + 1 < count; i += 2) DrawLine(target, st, vertices[i], vertices[i + 1]);
}

void FillRect(const RasterTarget& target, const RECT& rect, DWORD color) {
  const int l = std::max<LONG>(0, rect.left), t = std::max<LONG>(0, rect.top);
  const int r = std::min<LONG>(target.width, rect.right), b = std::min<LONG>(target.height, rect.bottom);
  const __m128i four = _mm_set1_epi32(static_cast<int>(color));
  for (int y = t; y < b; ++y) {
    DWORD* row = target.pixels + static_cast<size_t>(y) * target.pitch;
    int x = l;
    for (; x + 4 <= r; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
    for (; x < r; ++x) row[x] = color;
  }
}

}  // namespace gfx
}  // namespace platform
