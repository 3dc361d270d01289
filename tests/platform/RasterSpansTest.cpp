#include "platform/gfx/RasterSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Raster.h"

using platform::gfx::HasSpanLevel;
using platform::gfx::SpanKernels;
using platform::gfx::SpanKernelsAt;
using platform::gfx::SpanLevel;
using platform::gfx::TexelRun;

namespace {

const char* Name(SpanLevel level) {
  switch (level) {
    case SpanLevel::kScalar:
      return "plain";
    case SpanLevel::kSse2:
      return "SSE2";
    default:
      return "AVX2";
  }
}

// The widths every kernel is tried at: each from 1 to 17, so that every
// tail of a four- and eight-pixel loop comes up, and some rows long
// enough for an opaque run to be copied.
std::vector<int> Widths() {
  std::vector<int> w;
  for (int n = 1; n <= 17; ++n) w.push_back(n);
  for (int n : {31, 32, 33, 40, 71, 100}) w.push_back(n);
  return w;
}

// Pixels in streaks of one to twelve that are all clear, all opaque or of
// any alpha (often clear or opaque), so that whole groups of four and
// eight come up of each kind the kernels treat apart.
std::vector<DWORD> RandomPixels(std::mt19937& rng, size_t n) {
  std::vector<DWORD> px(n);
  for (size_t i = 0; i < n;) {
    const uint32_t kind = rng() % 3;
    for (size_t e = std::min(n, i + 1 + rng() % 12); i < e; ++i) {
      const uint32_t pick = kind == 2 ? rng() % 4 : kind;
      const DWORD alpha = pick == 0 ? 0 : (pick == 1 ? 0xFF : rng() % 256);
      px[i] = alpha << 24 | (rng() & 0xFFFFFFu);
    }
  }
  return px;
}

// One row of each kernel's input, with room before it so that rows start
// at every alignment.
struct RowCase {
  int n, offset;
  std::vector<DWORD> src, dst, texRow;
  std::vector<int> cols, x0, x1;
  std::vector<uint16_t> f4, h0, h1;
  uint32_t fy;
  std::vector<TexelRun> runs;  // over rows of `src`, one per case below
  std::vector<std::vector<DWORD>> runRows;
};

RowCase MakeRowCase(std::mt19937& rng, int n, int offset) {
  RowCase c;
  c.n = n;
  c.offset = offset;
  c.src = RandomPixels(rng, static_cast<size_t>(n + offset));
  c.dst = RandomPixels(rng, static_cast<size_t>(n + offset));
  const int texWidth = 1 + static_cast<int>(rng() % 40);
  c.texRow = RandomPixels(rng, static_cast<size_t>(texWidth));
  for (int i = 0; i < n; ++i) {
    c.cols.push_back(static_cast<int>(rng() % texWidth));
    c.x0.push_back(static_cast<int>(rng() % texWidth));
    c.x1.push_back(std::min(texWidth - 1, c.x0.back() + static_cast<int>(rng() % 2)));
    c.f4.insert(c.f4.end(), 4, static_cast<uint16_t>(rng() % 256));
  }
  // Rows filtered across as the rasteriser makes them.
  const SpanKernels& plain = SpanKernelsAt(SpanLevel::kScalar);
  c.h0.resize(static_cast<size_t>(n) * 4);
  c.h1.resize(static_cast<size_t>(n) * 4);
  const std::vector<DWORD> other = RandomPixels(rng, static_cast<size_t>(texWidth));
  plain.lerpColumns(c.h0.data(), c.texRow.data(), c.x0.data(), c.x1.data(), c.f4.data(), n, 0);
  plain.lerpColumns(c.h1.data(), other.data(), c.x0.data(), c.x1.data(), c.f4.data(), n, 0xFF000000u);
  c.fy = rng() % 256;
  // Rows with an opaque run: none, the whole row, ends of one to nine
  // pixels, and runs said to start before the row or end after it.
  for (int k = 0; k < 8; ++k) {
    std::vector<DWORD> row = RandomPixels(rng, static_cast<size_t>(n));
    int a = 0, b = 0;
    switch (k) {
      case 0:
        break;
      case 1:
        a = 0, b = n;
        break;
      case 2:
        a = std::min(n, 1), b = std::max(a, n - 1);
        break;
      case 3:
        a = std::min(n, 4), b = std::max(a, n - 4);
        break;
      case 4:
        a = std::min(n, 9), b = std::max(a, n - 2);
        break;
      case 5:
        a = std::min(n, 3), b = std::max(a, n - 9);
        break;
      default:
        a = static_cast<int>(rng() % (n + 1));
        b = a + static_cast<int>(rng() % (n - a + 1));
        break;
    }
    for (int i = a; i < b; ++i) row[i] |= 0xFF000000u;
    c.runRows.push_back(row);
    c.runs.push_back(TexelRun{nullptr, a == 0 && k == 7 ? -5 : a, b == n && k == 7 ? n + 7 : b});
  }
  for (size_t k = 0; k < c.runs.size(); ++k) c.runs[k].src = c.runRows[k].data();
  return c;
}

std::string Where(SpanLevel level, const RowCase& c, const char* kernel) {
  return std::string(kernel) + " " + Name(level) + " n=" + std::to_string(c.n) + " offset=" + std::to_string(c.offset);
}

// Runs every kernel of `level` and of `reference` over the same rows and
// expects the same pixels and words.
void ExpectSameRows(SpanLevel level, SpanLevel reference) {
  const SpanKernels& k = SpanKernelsAt(level);
  const SpanKernels& r = SpanKernelsAt(reference);
  std::mt19937 rng(20240611);
  for (int n : Widths()) {
    for (int offset = 0; offset < 4; ++offset) {
      const RowCase c = MakeRowCase(rng, n, offset);
      const DWORD* src = c.src.data() + offset;
      std::vector<DWORD> got = c.dst, want = c.dst;
      k.over(got.data() + offset, src, n);
      r.over(want.data() + offset, src, n);
      ASSERT_EQ(want, got) << Where(level, c, "over");

      got = want = c.dst;
      k.overGather(got.data() + offset, c.texRow.data(), c.cols.data(), n);
      r.overGather(want.data() + offset, c.texRow.data(), c.cols.data(), n);
      ASSERT_EQ(want, got) << Where(level, c, "overGather");

      // Every run over rows with a pitch wider than the row.
      const int pitch = n + offset + 3;
      const int h = static_cast<int>(c.runs.size());
      std::vector<DWORD> rowsDst = RandomPixels(rng, static_cast<size_t>(pitch) * h);
      std::vector<DWORD> rowsGot = rowsDst, rowsWant = rowsDst;
      k.overRows(rowsGot.data() + offset, pitch, c.runs.data(), n, h);
      r.overRows(rowsWant.data() + offset, pitch, c.runs.data(), n, h);
      ASSERT_EQ(rowsWant, rowsGot) << Where(level, c, "overRows");

      for (DWORD alpha : {0u, 0xFF000000u}) {
        std::vector<uint16_t> wordsGot(static_cast<size_t>(n + offset) * 4, 7), wordsWant = wordsGot;
        k.lerpColumns(wordsGot.data() + 4 * offset, c.texRow.data(), c.x0.data(), c.x1.data(), c.f4.data(), n, alpha);
        r.lerpColumns(wordsWant.data() + 4 * offset, c.texRow.data(), c.x0.data(), c.x1.data(), c.f4.data(), n,
                      alpha);
        ASSERT_EQ(wordsWant, wordsGot) << Where(level, c, "lerpColumns") << " alpha " << alpha;

        got = want = c.dst;
        k.lerpRowsStore(got.data() + offset, c.h0.data(), c.h1.data(), c.fy, n, alpha);
        r.lerpRowsStore(want.data() + offset, c.h0.data(), c.h1.data(), c.fy, n, alpha);
        ASSERT_EQ(want, got) << Where(level, c, "lerpRowsStore") << " alpha " << alpha;
      }
      for (uint32_t fy : {0u, c.fy, 255u}) {
        got = want = c.dst;
        k.lerpRowsOver(got.data() + offset, c.h0.data(), c.h1.data(), fy, n);
        r.lerpRowsOver(want.data() + offset, c.h0.data(), c.h1.data(), fy, n);
        ASSERT_EQ(want, got) << Where(level, c, "lerpRowsOver") << " fy " << fy;
      }
    }
  }
}

// The level the rasteriser draws with, put back when the test ends.
class SpanLevelScope {
 public:
  SpanLevelScope() : saved_(Current()) {}
  ~SpanLevelScope() { platform::gfx::UseSpanLevel(saved_); }
  static SpanLevel Current() {
    for (SpanLevel l : {SpanLevel::kScalar, SpanLevel::kSse2, SpanLevel::kAvx2}) {
      if (HasSpanLevel(l) && &platform::gfx::Spans() == &SpanKernelsAt(l)) return l;
    }
    return platform::gfx::BestSpanLevel();
  }

 private:
  SpanLevel saved_;
};

// A picture as the device hands it to the rasteriser: each row's longest
// opaque run worked out.
struct TestTexture {
  std::vector<DWORD> pixels;
  std::vector<uint32_t> spans;
  platform::gfx::RasterTexture raster{};
};

void MakeTexture(std::mt19937& rng, int w, int h, int kind, TestTexture* t) {
  t->pixels = RandomPixels(rng, static_cast<size_t>(w) * h);
  if (kind == 1) {
    // Card-like: opaque but for a few pixels at each end of a row.
    for (int y = 0; y < h; ++y) {
      const int l = static_cast<int>(rng() % 4), r = static_cast<int>(rng() % 4);
      for (int x = l; x < w - r; ++x) t->pixels[static_cast<size_t>(y) * w + x] |= 0xFF000000u;
    }
  } else if (kind == 2) {
    // Translucent all over.
    for (DWORD& p : t->pixels) p = (p & 0xFFFFFFu) | (1 + rng() % 254) << 24;
  }
  t->spans.assign(static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    int best = 0, bestStart = 0;
    for (int x = 0; x < w;) {
      int e = x;
      while (e < w && (t->pixels[static_cast<size_t>(y) * w + e] >> 24) == 0xFF) ++e;
      if (e - x > best) best = e - x, bestStart = x;
      x = e + 1;
    }
    t->spans[y] = static_cast<uint32_t>(bestStart) | static_cast<uint32_t>(bestStart + best) << 16;
  }
  t->raster = platform::gfx::RasterTexture{t->pixels.data(), w, h, w, kind == 3, t->spans.data()};
}

}  // namespace

TEST(RasterSpans, WiderKernelsMatchThePlainLoops) {
  ExpectSameRows(SpanLevel::kSse2, SpanLevel::kScalar);
  if (HasSpanLevel(SpanLevel::kAvx2)) ExpectSameRows(SpanLevel::kAvx2, SpanLevel::kScalar);
}

TEST(RasterSpans, Avx2KernelsMatchSse2) {
  if (!HasSpanLevel(SpanLevel::kAvx2)) GTEST_SKIP() << "this processor has no AVX2: only SSE2 is used";
  ExpectSameRows(SpanLevel::kAvx2, SpanLevel::kSse2);
}

TEST(RasterSpans, UnavailableLevelsAreRefused) {
  SpanLevelScope scope;
  EXPECT_TRUE(platform::gfx::UseSpanLevel(SpanLevel::kScalar));
  EXPECT_EQ(&SpanKernelsAt(SpanLevel::kScalar), &platform::gfx::Spans());
  EXPECT_EQ(HasSpanLevel(SpanLevel::kAvx2), platform::gfx::UseSpanLevel(SpanLevel::kAvx2));
  EXPECT_EQ(HasSpanLevel(SpanLevel::kAvx2) ? SpanLevel::kAvx2 : SpanLevel::kSse2, platform::gfx::BestSpanLevel());
}

// Rectangles drawn by rows at every level against the same corners drawn
// as general triangles, pixel by pixel in floating point: seeded pictures
// (mixed alpha, card-like, translucent, X8), widths 1 to 17 and a few long
// ones, clipped at each edge and corner of the target, point-sampled one
// to one, point-sampled scaled, bilinear magnified and minified, with and
// without blending, with the picture's alpha or an opaque diffuse one.
TEST(RasterSpans, RectanglesMatchTheGeneralTrianglesAtEveryLevel) {
  using platform::gfx::RasterVertex;
  SpanLevelScope scope;
  constexpr int kW = 112, kH = 21, kPitch = kW + 5;
  // Where a quad's left and top edges go: inside, across the left or top
  // edge, across the right or bottom one, over both.
  const float lefts[] = {3, -2.5f, 0, 0};
  const float tops[] = {2, -1.5f, 0, 0};
  std::mt19937 rng(77);
  for (SpanLevel level : {SpanLevel::kScalar, SpanLevel::kSse2, SpanLevel::kAvx2}) {
    if (!platform::gfx::UseSpanLevel(level)) continue;
    for (int n : Widths()) {
      for (int place = 0; place < 16; ++place) {
        const int kind = static_cast<int>(rng() % 4);
        const int mapping = static_cast<int>(rng() % 4);  // 1:1 as the scene maps, 1:1 plain, 1.4x, 0.6x
        const int texW = mapping >= 2 ? std::max(1, n * 10 / (mapping == 2 ? 14 : 6)) : n;
        const int texH = 1 + static_cast<int>(rng() % 9);
        TestTexture tex;
        MakeTexture(rng, texW, texH, kind, &tex);
        const int quadH = mapping == 2 ? texH * 14 / 10 + 1 : (mapping == 3 ? std::max(1, texH * 6 / 10) : texH);
        float l = lefts[place % 4], t = tops[place / 4];
        if (place % 4 == 2) l = static_cast<float>(kW - n / 2);  // across the right edge
        if (place / 4 == 2) t = static_cast<float>(kH - quadH / 2);  // across the bottom edge
        if (place % 4 == 3) l = -static_cast<float>(n) / 3, t = static_cast<float>(kH) - 3;
        const float r = l + n, b = t + quadH;
        const float u1 = mapping == 0 ? texW / std::max(texW - 1.0f, 1.0f) : 1.0f;
        const float v1 = mapping == 0 ? texH / std::max(texH - 1.0f, 1.0f) : 1.0f;
        const RasterVertex quad[5] = {{l, t, 0xFFFFFFFFu, 0, 0},
                                      {r, t, 0xFFFFFFFFu, u1, 0},
                                      {l, b, 0xFFFFFFFFu, 0, v1},
                                      {r, b, 0xFFFFFFFFu, u1, v1},
                                      {r, b, 0xFFFFFFFFu, u1, v1}};
        platform::gfx::PipelineState st{};
        st.colorOp = D3DTOP_SELECTARG1;
        st.colorArg1 = D3DTA_TEXTURE;
        st.alphaOp = rng() % 5 == 0 ? D3DTOP_DISABLE : D3DTOP_SELECTARG1;
        st.alphaArg1 = D3DTA_TEXTURE;
        st.addressU = st.addressV = rng() % 4 == 0 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        st.magFilter = st.minFilter = rng() % 2 == 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        st.stage1ColorOp = D3DTOP_DISABLE;
        st.blendEnable = rng() % 6 != 0;
        st.srcBlend = D3DBLEND_SRCALPHA;
        st.destBlend = D3DBLEND_INVSRCALPHA;
        st.cullMode = D3DCULL_NONE;
        st.texture = &tex.raster;
        const std::vector<DWORD> background = RandomPixels(rng, static_cast<size_t>(kPitch) * kH);
        std::vector<DWORD> rows = background, triangles = background;
        platform::gfx::DrawTriangleStrip({rows.data(), kW, kH, kPitch}, st, quad, 4);
        platform::gfx::DrawTriangleStrip({triangles.data(), kW, kH, kPitch}, st, quad, 5);
        for (size_t i = 0; i < rows.size(); ++i) {
          ASSERT_EQ(triangles[i], rows[i])
              << Name(level) << " pixel " << i % kPitch << "," << i / kPitch << " width " << n << " quad " << l << ","
              << t << " - " << r << "," << b << " texture " << texW << "x" << texH << " kind " << kind << " mapping "
              << mapping << " linear " << (st.magFilter == D3DTEXF_LINEAR) << " blend " << st.blendEnable
              << " alphaop " << st.alphaOp << " wrap " << (st.addressU == D3DTADDRESS_WRAP);
        }
      }
    }
  }
}
