// The software rasteriser behind the device: pre-transformed triangles and
// lines into 32-bit 0xAARRGGBB pixels, with the device's pixel-centre,
// fill, sampling and blending rules (see gfx.h).
//
// Limits: the states IsSupportedState accepts; 32-bit targets and
//   textures only.
// Depends on: gfx.h.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx.h"

namespace platform {
namespace gfx {

struct RasterTarget {
  DWORD* pixels;
  int width;
  int height;
  int pitch;  // pixels
};

struct RasterTexture {
  const DWORD* pixels;
  int width;
  int height;
  int pitch;  // pixels
  bool opaque;  // X8R8G8B8: alpha reads as 0xFF
  // Per row, the longest run of opaque texels: start in the low 16 bits,
  // end (exclusive) in the high ones. May be NULL.
  const uint32_t* opaqueSpans;
};

// The states that shape a draw, as the device holds them.
struct PipelineState {
  DWORD colorOp, colorArg1, colorArg2;
  DWORD alphaOp, alphaArg1, alphaArg2;
  DWORD addressU, addressV;
  DWORD magFilter, minFilter;
  DWORD stage1ColorOp;
  DWORD blendEnable, srcBlend, destBlend;
  DWORD cullMode;
  const RasterTexture* texture;  // NULL when none is bound
};

struct RasterVertex {
  float x, y;
  DWORD color;
  float u, v;
};

// False when a state holds a value this rasteriser does not implement.
bool IsSupportedState(const PipelineState& state);

// `vertices` of a strip: count - 2 triangles.
void DrawTriangleStrip(const RasterTarget& target, const PipelineState& state, const RasterVertex* vertices,
                       int count);
// Whether the strip writes every pixel of a width x height target without
// letting any of what was there show through.
bool CoversTargetOpaquely(int width, int height, const PipelineState& state, const RasterVertex* vertices,
                          int count);
// count / 2 lines.
void DrawLineList(const RasterTarget& target, const PipelineState& state, const RasterVertex* vertices,
                  int count);
// Writes `color` into the rectangle, clipped to the target.
void FillRect(const RasterTarget& target, const RECT& rect, DWORD color);

// round(x / 255) for 0 <= x <= 255 * 255 * 2, by the exact multiply for
// a division by 255.
inline uint32_t Div255(uint32_t x) {
  return static_cast<uint32_t>((static_cast<uint64_t>(x + 127) * 0x80808081ull) >> 39);
}

// dst = src * a + dst * (1 - a) on all four channels, a = src alpha.
inline DWORD BlendSrcAlpha(DWORD src, DWORD dst) {
  const uint32_t a = src >> 24;
  if (a == 255) return src;
  if (a == 0) return dst;
  const uint32_t na = 255 - a;
  DWORD out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= Div255(s * a + d * na) << shift;
  }
  return out;
}

}  // namespace gfx
}  // namespace platform
