// The row loops of the software rasteriser: the work done for every pixel
// of an axis-aligned rectangle (texels laid over the target by their
// alpha, bilinear filtering in two passes). Each comes as plain C++, the
// reference the others match bit for bit; as SSE2, the x86-64 baseline;
// and as AVX2, chosen at run time where the processor and the system have
// it.
//
// Limits: 32-bit 0xAARRGGBB pixels, filter weights in 1/256.
// Depends on: gfx.h; Raster.h for the blend the loops reproduce.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx.h"

namespace platform {
namespace gfx {

enum class SpanLevel { kScalar, kSse2, kAvx2 };

// One row of texels to lay over a target row: `src` its first texel, and
// src[opaqueStart] up to src[opaqueEnd] (exclusive) known to be opaque, so
// that they may be copied (an opaque texel blends to itself).
struct TexelRun {
  const DWORD* src;
  int opaqueStart, opaqueEnd;
};

// Channels of a filtered pixel sit in four 16-bit words, blue first (the
// order of the pixel's bytes in memory).
struct SpanKernels {
  // dst[i] = BlendSrcAlpha(src[i], dst[i]) for i < n.
  void (*over)(DWORD* dst, const DWORD* src, int n);
  // `over` for h rows of n pixels, row y from runs[y] onto dst + y * pitch.
  void (*overRows)(DWORD* dst, int pitch, const TexelRun* runs, int n, int h);
  // dst[i] = BlendSrcAlpha(row[cols[i]], dst[i]) for i < n.
  void (*overGather)(DWORD* dst, const DWORD* row, const int* cols, int n);
  // One texture row filtered across: out[4i + c] = t0 * (256 - f) + t1 * f
  // with t0 and t1 channel c of row[x0[i]] | alpha and row[x1[i]] | alpha,
  // and f = f4[4i] (f4 holds each pixel's weight four times, 0 to 255).
  void (*lerpColumns)(uint16_t* out, const DWORD* row, const int* x0, const int* x1, const uint16_t* f4, int n,
                      DWORD alpha);
  // Two rows filtered across, filtered down: each channel
  // (h0 * (256 - fy) + h1 * fy + 32768) >> 16, then blended over dst by its
  // own alpha (lerpRowsOver) or stored with `alpha` or'ed in
  // (lerpRowsStore).
  void (*lerpRowsOver)(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n);
  void (*lerpRowsStore)(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n, DWORD alpha);
};

// Whether this processor can run the level's kernels.
bool HasSpanLevel(SpanLevel level);
SpanLevel BestSpanLevel();
// The kernels of a level this processor has.
const SpanKernels& SpanKernelsAt(SpanLevel level);

// The kernels the rasteriser draws with: the best level, unless a test
// chose another (a level the processor lacks is refused, and false).
const SpanKernels& Spans();
bool UseSpanLevel(SpanLevel level);

}  // namespace gfx
}  // namespace platform
