// The rasteriser's row loops in their three forms (RasterSpans.h), and the
// choice among them.
//
// [SECTION] Plain C++          the reference every wider form matches
// [SECTION] SSE2               four pixels at a time, the x86-64 baseline
// [SECTION] AVX2               eight pixels at a time, compiled for AVX2 alone
// [SECTION] Choosing a level
//
// Exactness: blending computes round((s * a + d * (255 - a)) / 255) per
// channel as floor((x + 127) / 255), and x / 255 for any 16-bit x is
// (x * 0x8081) >> 23, which the high half of a 16-bit multiply gives.
// Bilinear filtering sums four texels weighted (256 - fx or fx) times
// (256 - fy or fy); the sum is the same whichever direction is filtered
// first, so a texture row is filtered across once (in 16 bits: at most
// 255 * 256) and reused by every target row that samples it, and the
// filtering down takes 32 bits by multiply-adding pairs of 16-bit words
// moved into the signed range.
//
// Limits: x86-64 only: SSE2 is taken for granted, AVX2 is looked for at
//   run time.
// Depends on: Raster.h (BlendSrcAlpha, Div255); SSE2 and AVX2 intrinsics.
#include "platform/gfx/RasterSpans.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "platform/gfx/Raster.h"

namespace platform {
namespace gfx {

namespace {

// [SECTION] Plain C++

void OverScalar(DWORD* dst, const DWORD* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = BlendSrcAlpha(src[i], dst[i]);
}

void OverRowsScalar(DWORD* dst, int pitch, const TexelRun* runs, int n, int h) {
  for (int y = 0; y < h; ++y) OverScalar(dst + static_cast<ptrdiff_t>(y) * pitch, runs[y].src, n);
}

void OverGatherScalar(DWORD* dst, const DWORD* row, const int* cols, int n) {
  for (int i = 0; i < n; ++i) dst[i] = BlendSrcAlpha(row[cols[i]], dst[i]);
}

inline void LerpColumnsPixel(uint16_t* out, DWORD t0, DWORD t1, uint32_t f) {
  for (int c = 0; c < 4; ++c) {
    const uint32_t a = (t0 >> (8 * c)) & 0xFF, b = (t1 >> (8 * c)) & 0xFF;
    out[c] = static_cast<uint16_t>(a * (256 - f) + b * f);
  }
}

void LerpColumnsScalar(uint16_t* out, const DWORD* row, const int* x0, const int* x1, const uint16_t* f4, int n,
                       DWORD alpha) {
  for (int i = 0; i < n; ++i) LerpColumnsPixel(out + 4 * i, row[x0[i]] | alpha, row[x1[i]] | alpha, f4[4 * i]);
}

inline DWORD LerpRowsPixel(const uint16_t* h0, const uint16_t* h1, uint32_t fy) {
  DWORD out = 0;
  for (int c = 0; c < 4; ++c) out |= ((h0[c] * (256 - fy) + h1[c] * fy + 32768) >> 16) << (8 * c);
  return out;
}

void LerpRowsOverScalar(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n) {
  for (int i = 0; i < n; ++i) dst[i] = BlendSrcAlpha(LerpRowsPixel(h0 + 4 * i, h1 + 4 * i, fy), dst[i]);
}

void LerpRowsStoreScalar(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n, DWORD alpha) {
  for (int i = 0; i < n; ++i) dst[i] = LerpRowsPixel(h0 + 4 * i, h1 + 4 * i, fy) | alpha;
}

// [SECTION] SSE2

// Channels as 16-bit words: floor(x / 255).
inline __m128i Div255Sse2(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// s * a + d * (255 - a) + 127 stays below 65536.
inline __m128i BlendWordsSse2(__m128i s, __m128i d, __m128i a) {
  const __m128i na = _mm_xor_si128(a, _mm_set1_epi16(255));
  const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)), _mm_set1_epi16(127));
  return Div255Sse2(x);
}

inline __m128i AlphaWordsSse2(__m128i words) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Four source pixels over four destination pixels, each by its own alpha.
inline __m128i BlendFourSse2(__m128i src, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sl = _mm_unpacklo_epi8(src, zero), sh = _mm_unpackhi_epi8(src, zero);
  const __m128i dl = _mm_unpacklo_epi8(dst, zero), dh = _mm_unpackhi_epi8(dst, zero);
  return _mm_packus_epi16(BlendWordsSse2(sl, dl, AlphaWordsSse2(sl)), BlendWordsSse2(sh, dh, AlphaWordsSse2(sh)));
}

// The same, sparing the arithmetic when all four are opaque or all clear.
inline __m128i OverFourSse2(__m128i src, __m128i dst) {
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i alpha = _mm_and_si128(src, alphaMask);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) return src;
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return dst;
  return BlendFourSse2(src, dst);
}

inline __m128i Load4(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store4(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

inline void OverOneSse2(DWORD* dst, DWORD src) {
  const __m128i s = _mm_cvtsi32_si128(static_cast<int>(src));
  *dst = static_cast<DWORD>(_mm_cvtsi128_si32(BlendFourSse2(s, _mm_cvtsi32_si128(static_cast<int>(*dst)))));
}

// Rows of four or more end with a group of four that overlaps the one
// before: it is worked out first, from the row as it was, and stored last,
// over pixels the loop gives the same values; so there is no one-pixel
// tail.
void OverSse2(DWORD* dst, const DWORD* src, int n) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) OverOneSse2(dst + i, src[i]);
    return;
  }
  const __m128i last = OverFourSse2(Load4(src + n - 4), Load4(dst + n - 4));
  for (int i = 0; i + 4 < n; i += 4) Store4(dst + i, OverFourSse2(Load4(src + i), Load4(dst + i)));
  Store4(dst + n - 4, last);
}

inline void CopySse2(DWORD* dst, const DWORD* src, int n) {  // n >= 4
  for (int i = 0; i + 4 < n; i += 4) Store4(dst + i, Load4(src + i));
  Store4(dst + n - 4, Load4(src + n - 4));
}

// A row whose opaque run is long enough to be worth copying has its ends
// blended, widened to whole groups (which the opaque texels allow), and
// the run between copied.
void OverRowsSse2(DWORD* dst, int pitch, const TexelRun* runs, int n, int h) {
  for (int y = 0; y < h; ++y, dst += pitch) {
    const DWORD* src = runs[y].src;
    const int a = std::max(0, runs[y].opaqueStart), b = std::min(n, runs[y].opaqueEnd);
    if (b - a < 16) {
      OverSse2(dst, src, n);
      continue;
    }
    if (a > 0 && a <= 4) {
      Store4(dst, OverFourSse2(Load4(src), Load4(dst)));
    } else if (a > 0) {
      OverSse2(dst, src, a);
    }
    const int from = std::min(b, n - 4);
    if (b < n && from == n - 4) {
      Store4(dst + from, OverFourSse2(Load4(src + from), Load4(dst + from)));
    } else if (b < n) {
      OverSse2(dst + from, src + from, n - from);
    }
    CopySse2(dst + a, src + a, b - a);
  }
}

inline __m128i GatherFour(const DWORD* row, const int* cols) {
  return _mm_set_epi32(static_cast<int>(row[cols[3]]), static_cast<int>(row[cols[2]]),
                       static_cast<int>(row[cols[1]]), static_cast<int>(row[cols[0]]));
}

void OverGatherSse2(DWORD* dst, const DWORD* row, const int* cols, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) Store4(dst + i, OverFourSse2(GatherFour(row, cols + i), Load4(dst + i)));
  for (; i < n; ++i) OverOneSse2(dst + i, row[cols[i]]);
}

// Two pixels' texel pairs filtered across: eight words.
inline __m128i LerpColumnsWordsSse2(__m128i t0, __m128i t1, __m128i f) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_unpacklo_epi8(t0, zero), b = _mm_unpacklo_epi8(t1, zero);
  return _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), f)), _mm_mullo_epi16(b, f));
}

// Rows of four or more end with a group that may overlap the one before:
// it stores the same values there.
void LerpColumnsSse2(uint16_t* out, const DWORD* row, const int* x0, const int* x1, const uint16_t* f4, int n,
                     DWORD alpha) {
  if (n < 4) {
    LerpColumnsScalar(out, row, x0, x1, f4, n, alpha);
    return;
  }
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(alpha));
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0;; i += 4) {
    if (i > n - 4) i = n - 4;
    const __m128i t0 = _mm_or_si128(GatherFour(row, x0 + i), alphas);
    const __m128i t1 = _mm_or_si128(GatherFour(row, x1 + i), alphas);
    const __m128i fl = Load4(f4 + 4 * i), fh = Load4(f4 + 4 * i + 8);
    Store4(out + 4 * i, LerpColumnsWordsSse2(t0, t1, fl));
    Store4(out + 4 * i + 8, LerpColumnsWordsSse2(_mm_unpackhi_epi64(t0, zero), _mm_unpackhi_epi64(t1, zero), fh));
    if (i == n - 4) break;
  }
}

// Pairs of words from the two rows, moved into the signed range, times
// the pair (256 - fy, fy): the sum less 32768 * 256, which the rounding
// term puts back.
inline __m128i RowWeightsSse2(uint32_t fy) { return _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy))); }
constexpr int kRowRound = 32768 * 256 + 32768;

// Two pixels filtered down: eight channels as words.
inline __m128i LerpRowsTwoSse2(const uint16_t* h0, const uint16_t* h1, __m128i w) {
  const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i a = _mm_xor_si128(Load4(h0), bias), b = _mm_xor_si128(Load4(h1), bias);
  const __m128i round = _mm_set1_epi32(kRowRound);
  const __m128i lo = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), w), round), 16);
  const __m128i hi = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), w), round), 16);
  return _mm_packs_epi32(lo, hi);
}

inline __m128i LerpRowsFourSse2(const uint16_t* h0, const uint16_t* h1, __m128i w) {
  return _mm_packus_epi16(LerpRowsTwoSse2(h0, h1, w), LerpRowsTwoSse2(h0 + 8, h1 + 8, w));
}

void LerpRowsOverSse2(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n) {
  if (n < 4) {
    LerpRowsOverScalar(dst, h0, h1, fy, n);
    return;
  }
  const __m128i w = RowWeightsSse2(fy);
  const int l = n - 4;
  const __m128i last = OverFourSse2(LerpRowsFourSse2(h0 + 4 * l, h1 + 4 * l, w), Load4(dst + l));
  for (int i = 0; i < l; i += 4) {
    Store4(dst + i, OverFourSse2(LerpRowsFourSse2(h0 + 4 * i, h1 + 4 * i, w), Load4(dst + i)));
  }
  Store4(dst + l, last);
}

void LerpRowsStoreSse2(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n, DWORD alpha) {
  if (n < 4) {
    LerpRowsStoreScalar(dst, h0, h1, fy, n, alpha);
    return;
  }
  const __m128i w = RowWeightsSse2(fy);
  const __m128i alphas = _mm_set1_epi32(static_cast<int>(alpha));
  for (int i = 0;; i += 4) {
    if (i > n - 4) i = n - 4;
    Store4(dst + i, _mm_or_si128(LerpRowsFourSse2(h0 + 4 * i, h1 + 4 * i, w), alphas));
    if (i == n - 4) break;
  }
}

// [SECTION] AVX2

#define ORV_AVX2 __attribute__((target("avx2")))
#define ORV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

ORV_AVX2_INLINE __m256i Load8(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
ORV_AVX2_INLINE void Store8(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

ORV_AVX2_INLINE __m256i BlendWordsAvx2(__m256i s, __m256i d, __m256i a) {
  const __m256i na = _mm256_xor_si256(a, _mm256_set1_epi16(255));
  const __m256i x =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, na)), _mm256_set1_epi16(127));
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

ORV_AVX2_INLINE __m256i BlendEightAvx2(__m256i src, __m256i dst) {
  const __m256i zero = _mm256_setzero_si256();
  // Each pixel's alpha byte into the four words of its channels, for the
  // low and the high two pixels of each 128-bit lane.
  const __m256i alphaLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                           3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i alphaHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                                           -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  const __m256i lo = BlendWordsAvx2(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero),
                                    _mm256_shuffle_epi8(src, alphaLo));
  const __m256i hi = BlendWordsAvx2(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero),
                                    _mm256_shuffle_epi8(src, alphaHi));
  return _mm256_packus_epi16(lo, hi);
}

ORV_AVX2_INLINE __m256i OverEightAvx2(__m256i src, __m256i dst) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (_mm256_testc_si256(src, alphaMask)) return src;  // every alpha bit set
  if (_mm256_testz_si256(src, alphaMask)) return dst;  // none
  return BlendEightAvx2(src, dst);
}

ORV_AVX2 void OverAvx2(DWORD* dst, const DWORD* src, int n) {
  if (n < 8) {
    OverSse2(dst, src, n);
    return;
  }
  const __m256i last = OverEightAvx2(Load8(src + n - 8), Load8(dst + n - 8));
  for (int i = 0; i + 8 < n; i += 8) Store8(dst + i, OverEightAvx2(Load8(src + i), Load8(dst + i)));
  Store8(dst + n - 8, last);
}

ORV_AVX2_INLINE void CopyAvx2(DWORD* dst, const DWORD* src, int n) {  // n >= 8
  for (int i = 0; i + 8 < n; i += 8) Store8(dst + i, Load8(src + i));
  Store8(dst + n - 8, Load8(src + n - 8));
}

ORV_AVX2 void OverRowsAvx2(DWORD* dst, int pitch, const TexelRun* runs, int n, int h) {
  for (int y = 0; y < h; ++y, dst += pitch) {
    const DWORD* src = runs[y].src;
    const int a = std::max(0, runs[y].opaqueStart), b = std::min(n, runs[y].opaqueEnd);
    if (b - a < 32) {
      OverAvx2(dst, src, n);
      continue;
    }
    if (a <= 4 && n - b <= 4) {
      // Both ends, four pixels each, in one register.
      if (a > 0 || b < n) {
        const __m256i s = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + n - 4),
                                              reinterpret_cast<const __m128i*>(src));
        const __m256i d = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(dst + n - 4),
                                              reinterpret_cast<const __m128i*>(dst));
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(dst + n - 4), reinterpret_cast<__m128i*>(dst),
                             OverEightAvx2(s, d));
      }
    } else {
      if (a > 0 && a <= 8) {
        Store8(dst, OverEightAvx2(Load8(src), Load8(dst)));
      } else if (a > 0) {
        OverAvx2(dst, src, a);
      }
      const int from = std::min(b, n - 8);
      if (b < n && from == n - 8) {
        Store8(dst + from, OverEightAvx2(Load8(src + from), Load8(dst + from)));
      } else if (b < n) {
        OverAvx2(dst + from, src + from, n - from);
      }
    }
    CopyAvx2(dst + a, src + a, b - a);
  }
}

ORV_AVX2_INLINE __m256i GatherEight(const DWORD* row, const int* cols) {
  return _mm256_setr_epi32(static_cast<int>(row[cols[0]]), static_cast<int>(row[cols[1]]),
                           static_cast<int>(row[cols[2]]), static_cast<int>(row[cols[3]]),
                           static_cast<int>(row[cols[4]]), static_cast<int>(row[cols[5]]),
                           static_cast<int>(row[cols[6]]), static_cast<int>(row[cols[7]]));
}

ORV_AVX2 void OverGatherAvx2(DWORD* dst, const DWORD* row, const int* cols, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(dst + i, OverEightAvx2(GatherEight(row, cols + i), Load8(dst + i)));
  OverGatherSse2(dst + i, row, cols + i, n - i);
}

ORV_AVX2 void LerpColumnsAvx2(uint16_t* out, const DWORD* row, const int* x0, const int* x1, const uint16_t* f4,
                              int n, DWORD alpha) {
  if (n < 8) {
    LerpColumnsSse2(out, row, x0, x1, f4, n, alpha);
    return;
  }
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(alpha));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c256 = _mm256_set1_epi16(256);
  for (int i = 0;; i += 8) {
    if (i > n - 8) i = n - 8;
    // Pixels 0-1 and 2-3 into the low halves of the two lanes, 4-5 and 6-7
    // into the high halves, so that widening to words keeps them in order.
    const __m256i t0 = _mm256_permute4x64_epi64(_mm256_or_si256(GatherEight(row, x0 + i), alphas), 0xD8);
    const __m256i t1 = _mm256_permute4x64_epi64(_mm256_or_si256(GatherEight(row, x1 + i), alphas), 0xD8);
    const __m256i fl = Load8(f4 + 4 * i), fh = Load8(f4 + 4 * i + 16);
    const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t0, zero), _mm256_sub_epi16(c256, fl)),
                                        _mm256_mullo_epi16(_mm256_unpacklo_epi8(t1, zero), fl));
    const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t0, zero), _mm256_sub_epi16(c256, fh)),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(t1, zero), fh));
    Store8(out + 4 * i, lo);
    Store8(out + 4 * i + 16, hi);
    if (i == n - 8) break;
  }
}

// Four pixels filtered down: sixteen channels as words, in order.
ORV_AVX2_INLINE __m256i LerpRowsFourAvx2(const uint16_t* h0, const uint16_t* h1, __m256i w) {
  const __m256i bias = _mm256_set1_epi16(static_cast<short>(0x8000));
  const __m256i a = _mm256_xor_si256(Load8(h0), bias), b = _mm256_xor_si256(Load8(h1), bias);
  const __m256i round = _mm256_set1_epi32(kRowRound);
  // Per lane: pixels 0 and 2 from the low words, 1 and 3 from the high.
  const __m256i lo = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w), round), 16);
  const __m256i hi = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w), round), 16);
  return _mm256_packs_epi32(lo, hi);
}

ORV_AVX2_INLINE __m256i LerpRowsEightAvx2(const uint16_t* h0, const uint16_t* h1, __m256i w) {
  // Packing lane by lane leaves pixels 0-1, 4-5 | 2-3, 6-7.
  const __m256i packed = _mm256_packus_epi16(LerpRowsFourAvx2(h0, h1, w), LerpRowsFourAvx2(h0 + 16, h1 + 16, w));
  return _mm256_permute4x64_epi64(packed, 0xD8);
}

ORV_AVX2 void LerpRowsOverAvx2(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n) {
  if (n < 8) {
    LerpRowsOverSse2(dst, h0, h1, fy, n);
    return;
  }
  const __m256i w = _mm256_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const int l = n - 8;
  const __m256i last = OverEightAvx2(LerpRowsEightAvx2(h0 + 4 * l, h1 + 4 * l, w), Load8(dst + l));
  for (int i = 0; i < l; i += 8) {
    Store8(dst + i, OverEightAvx2(LerpRowsEightAvx2(h0 + 4 * i, h1 + 4 * i, w), Load8(dst + i)));
  }
  Store8(dst + l, last);
}

ORV_AVX2 void LerpRowsStoreAvx2(DWORD* dst, const uint16_t* h0, const uint16_t* h1, uint32_t fy, int n, DWORD alpha) {
  if (n < 8) {
    LerpRowsStoreSse2(dst, h0, h1, fy, n, alpha);
    return;
  }
  const __m256i w = _mm256_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(alpha));
  for (int i = 0;; i += 8) {
    if (i > n - 8) i = n - 8;
    Store8(dst + i, _mm256_or_si256(LerpRowsEightAvx2(h0 + 4 * i, h1 + 4 * i, w), alphas));
    if (i == n - 8) break;
  }
}

#undef ORV_AVX2
#undef ORV_AVX2_INLINE

// [SECTION] Choosing a level

constexpr SpanKernels kScalar = {OverScalar, OverRowsScalar, OverGatherScalar, LerpColumnsScalar, LerpRowsOverScalar,
                                 LerpRowsStoreScalar};
constexpr SpanKernels kSse2 = {OverSse2, OverRowsSse2, OverGatherSse2, LerpColumnsSse2, LerpRowsOverSse2, LerpRowsStoreSse2};
constexpr SpanKernels kAvx2 = {OverAvx2, OverRowsAvx2, OverGatherAvx2, LerpColumnsAvx2, LerpRowsOverAvx2, LerpRowsStoreAvx2};

std::atomic<const SpanKernels*>& Current() {
  static std::atomic<const SpanKernels*> current{&SpanKernelsAt(BestSpanLevel())};
  return current;
}

}  // namespace

bool HasSpanLevel(SpanLevel level) {
  if (level != SpanLevel::kAvx2) return true;
  // The processor's and the system's word (the wide registers saved on a
  // switch), as the compiler's run-time library reads them.
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
}

SpanLevel BestSpanLevel() { return HasSpanLevel(SpanLevel::kAvx2) ? SpanLevel::kAvx2 : SpanLevel::kSse2; }

const SpanKernels& SpanKernelsAt(SpanLevel level) {
  switch (level) {
    case SpanLevel::kScalar:
      return kScalar;
    case SpanLevel::kAvx2:
      return HasSpanLevel(level) ? kAvx2 : kSse2;
    default:
      return kSse2;
  }
}

const SpanKernels& Spans() { return *Current().load(std::memory_order_relaxed); }

bool UseSpanLevel(SpanLevel level) {
  if (!HasSpanLevel(level)) return false;
  Current().store(&SpanKernelsAt(level), std::memory_order_relaxed);
  return true;
}

}  // namespace gfx
}  // namespace platform
