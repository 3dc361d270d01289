// The reference scenes of a card table: a 1024 x 768 background and 300
// card-sized pictures with per-pixel alpha, drawn by the software device
// the way the scene tree draws them, beside pixman compositing the same
// pictures in the same run. Four tables: opaque cards with transparent
// corners, cards translucent all over, cards scaled 1.4 times with
// bilinear filtering, and opaque cards of which six are scaled. Also the
// decode time of a 1024 x 768 PNG and JPEG. Each table's counters give
// both sides' frames per second and the device's speed as a share of
// pixman's (soft_over_pixman), with the device's widest row loops and
// again held to SSE2.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/MemoryFrame.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/RasterSpans.h"
#include "platform/gfx/gfx.h"
#include "tests/support/PictureFiles.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kCardW = 71, kCardH = 96;
constexpr int kCards = 300;
constexpr int kCardKinds = 8;
// A node's size rate, and its picture's size as the scene tree sizes it.
constexpr float kRate = 1.4f;
constexpr int kScaledW = static_cast<int>(kCardW * kRate), kScaledH = static_cast<int>(kCardH * kRate);

enum class Table { kOpaque, kTranslucent, kScaled, kMixed };

struct Vertex {
  float x, y, z, rhw, u, v;
};

std::vector<DWORD> Background() {
  std::vector<DWORD> px(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const DWORD g = static_cast<DWORD>((x * 7 + y * 3 + ((x ^ y) & 15)) & 0xFF);
      px[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | (g / 4 << 16) | (g / 2 + 40) << 8 | (g / 3);
    }
  }
  return px;
}

// A card with rounded, soft corners: transparent outside, partly
// transparent on its rim, opaque inside; or, `translucent`, every pixel
// of it partly transparent.
std::vector<DWORD> Card(int kind, bool translucent) {
  std::vector<DWORD> px(static_cast<size_t>(kCardW) * kCardH);
  for (int y = 0; y < kCardH; ++y) {
    for (int x = 0; x < kCardW; ++x) {
      const int dx = std::max({0, 6 - x, x - (kCardW - 7)}), dy = std::max({0, 6 - y, y - (kCardH - 7)});
      const int d2 = dx * dx + dy * dy;
      DWORD a = d2 > 36 ? 0 : (d2 > 25 ? 0x80 : 0xFF);
      if (translucent) a = 0x40 + static_cast<DWORD>((x * 3 + y * 5 + kind * 11) % 0xA0);
      const DWORD face = (x > 8 && x < 30 && y > 8 && y < 40) ? (0x202020u * (kind + 1)) & 0xFFFFFFu : 0xF8F4E8u;
      px[static_cast<size_t>(y) * kCardW + x] = (a << 24) | face;
    }
  }
  return px;
}

struct Placement {
  int x, y, kind;
  bool scaled;
};

std::vector<Placement> Places(Table table) {
  std::vector<Placement> p;
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  for (int i = 0; i < kCards; ++i) {
    // Six of the mixed table's cards, spread through the drawing order.
    const bool scaled = table == Table::kScaled || (table == Table::kMixed && i % 50 == 25);
    const int w = scaled ? kScaledW : kCardW, h = scaled ? kScaledH : kCardH;
    p.push_back({next(kWidth - w), next(kHeight - h), i % kCardKinds, scaled});
  }
  return p;
}

IDirect3DTexture8* MakeTexture(IDirect3DDevice8* d, int w, int h, const std::vector<DWORD>& px) {
  IDirect3DTexture8* t = nullptr;
  d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < h; ++y) std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &px[y * w], w * 4);
  t->UnlockRect(0);
  return t;
}

// A picture's quad as the animated pictures fill it: u = x / (W - 1) of
// a picture W texels wide, drawn w pixels wide.
IDirect3DVertexBuffer8* MakeQuad(IDirect3DDevice8* d, int x, int y, int w, int h, int texW, int texH) {
  IDirect3DVertexBuffer8* vb = nullptr;
  d->CreateVertexBuffer(96, 0, D3DFVF_XYZRHW | D3DFVF_TEX1, D3DPOOL_DEFAULT, &vb);
  const float l = static_cast<float>(x), t = static_cast<float>(y), r = l + w, b = t + h;
  const float u = texW / (texW - 1.0f), v = texH / (texH - 1.0f);
  const Vertex q[4] = {{l, t, 0.5f, 1, 0, 0}, {r, t, 0.5f, 1, u, 0}, {l, b, 0.5f, 1, 0, v}, {r, b, 0.5f, 1, u, v}};
  BYTE* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, q, sizeof(q));
  vb->Unlock();
  return vb;
}

// A table on the software device, set up as the scene tree leaves it.
class SoftScene {
 public:
  explicit SoftScene(Table table) : frame_(kWidth, kHeight), places_(Places(table)) {
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, frame_.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                       &d_);
    background_ = MakeTexture(d_, kWidth, kHeight, Background());
    backgroundQuad_ = MakeQuad(d_, 0, 0, kWidth, kHeight, kWidth, kHeight);
    for (int k = 0; k < kCardKinds; ++k) {
      cards_.push_back(MakeTexture(d_, kCardW, kCardH, Card(k, table == Table::kTranslucent)));
    }
    for (const Placement& p : places_) {
      quads_.push_back(MakeQuad(d_, p.x, p.y, p.scaled ? kScaledW : kCardW, p.scaled ? kScaledH : kCardH, kCardW,
                                kCardH));
    }
    // The game window's states.
    d_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    d_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    d_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    d_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  }
  ~SoftScene() {
    d_->SetTexture(0, nullptr);
    d_->SetStreamSource(0, nullptr, 0);
    for (auto* q : quads_) q->Release();
    for (auto* c : cards_) c->Release();
    backgroundQuad_->Release();
    background_->Release();
    d_->Release();
    d3d_->Release();
  }

  // One frame as the game window renders it: clear, every picture with
  // its stage states (a scaled one filtered), present.
  void Frame() {
    d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d_->BeginScene();
    for (int i = -1; i < kCards; ++i) {
      const bool scaled = i >= 0 && places_[i].scaled;
      if (scaled) {
        d_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        d_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
      }
      d_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      d_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      d_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      d_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      d_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
      d_->SetStreamSource(0, i < 0 ? backgroundQuad_ : quads_[i], sizeof(Vertex));
      d_->SetTexture(0, i < 0 ? background_ : cards_[places_[i].kind]);
      d_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
      if (scaled) {
        d_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        d_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
      }
    }
    d_->EndScene();
    d_->Present(nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(frame_.Pixel(kWidth / 2, kHeight / 2));
  }

 private:
  platform::gfx::MemoryFrame frame_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* d_ = nullptr;
  IDirect3DTexture8* background_ = nullptr;
  IDirect3DVertexBuffer8* backgroundQuad_ = nullptr;
  std::vector<IDirect3DTexture8*> cards_;
  std::vector<IDirect3DVertexBuffer8*> quads_;
  const std::vector<Placement> places_;
};

// pixman wants premultiplied alpha; the pictures are converted once.
std::vector<uint32_t> Premultiplied(const std::vector<DWORD>& px) {
  std::vector<uint32_t> out(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t a = px[i] >> 24;
    uint32_t c = a << 24;
    for (int s = 0; s < 24; s += 8) c |= (((px[i] >> s) & 0xFF) * a + 127) / 255 << s;
    out[i] = c;
  }
  return out;
}

// The same pictures composited by pixman: the background copied, every
// card laid over it; a scaled card through a transform that samples where
// the device does, bilinear, its edge texels repeated as clamping does.
class PixmanScene {
 public:
  explicit PixmanScene(Table table)
      : bgPixels_(Premultiplied(Background())), target_(static_cast<size_t>(kWidth) * kHeight), places_(Places(table)) {
    for (int k = 0; k < kCardKinds; ++k) cardPixels_.push_back(Premultiplied(Card(k, table == Table::kTranslucent)));
    dst_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, target_.data(), kWidth * 4);
    bg_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, bgPixels_.data(), kWidth * 4);
    // The device's texel position at pixel i is i * k: pixman samples at
    // pixel centres, i + 0.5.
    const double kx = static_cast<double>(kCardW) * kCardW / ((kCardW - 1.0) * kScaledW);
    const double ky = static_cast<double>(kCardH) * kCardH / ((kCardH - 1.0) * kScaledH);
    pixman_transform_t scale;
    pixman_transform_init_identity(&scale);
    scale.matrix[0][0] = pixman_double_to_fixed(kx);
    scale.matrix[0][2] = pixman_double_to_fixed(-0.5 * kx);
    scale.matrix[1][1] = pixman_double_to_fixed(ky);
    scale.matrix[1][2] = pixman_double_to_fixed(-0.5 * ky);
    for (auto& c : cardPixels_) {
      cards_.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kCardW, kCardH, c.data(), kCardW * 4));
      pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCardW, kCardH, c.data(), kCardW * 4);
      pixman_image_set_transform(s, &scale);
      pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
      scaled_.push_back(s);
    }
  }
  ~PixmanScene() {
    for (auto* c : cards_) pixman_image_unref(c);
    for (auto* c : scaled_) pixman_image_unref(c);
    pixman_image_unref(bg_);
    pixman_image_unref(dst_);
  }

  void Frame() {
    pixman_image_composite32(PIXMAN_OP_SRC, bg_, nullptr, dst_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    for (const Placement& p : places_) {
      if (p.scaled) {
        pixman_image_composite32(PIXMAN_OP_OVER, scaled_[p.kind], nullptr, dst_, 0, 0, 0, 0, p.x, p.y, kScaledW,
                                 kScaledH);
      } else {
        pixman_image_composite32(PIXMAN_OP_OVER, cards_[p.kind], nullptr, dst_, 0, 0, 0, 0, p.x, p.y, kCardW,
                                 kCardH);
      }
    }
    benchmark::DoNotOptimize(target_[kWidth * kHeight / 2]);
  }

 private:
  std::vector<uint32_t> bgPixels_;
  std::vector<std::vector<uint32_t>> cardPixels_;
  std::vector<uint32_t> target_;
  pixman_image_t* dst_ = nullptr;
  pixman_image_t* bg_ = nullptr;
  std::vector<pixman_image_t*> cards_;
  std::vector<pixman_image_t*> scaled_;
  const std::vector<Placement> places_;
};

// Frames of the two drawn in turn, so that a busy machine slows both
// alike; each side's frames per second from its own time. `sse2`: the
// device held to its baseline row loops, as on a processor without AVX2.
void Scene(benchmark::State& state, Table table, bool sse2) {
  using platform::gfx::SpanLevel;
  platform::gfx::UseSpanLevel(sse2 ? SpanLevel::kSse2 : platform::gfx::BestSpanLevel());
  SoftScene soft(table);
  PixmanScene pixman(table);
  double softSeconds = 0, pixmanSeconds = 0;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    soft.Frame();
    const auto b = std::chrono::steady_clock::now();
    pixman.Frame();
    const auto c = std::chrono::steady_clock::now();
    softSeconds += std::chrono::duration<double>(b - a).count();
    pixmanSeconds += std::chrono::duration<double>(c - b).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["soft_device_fps"] = frames / softSeconds;
  state.counters["pixman_fps"] = frames / pixmanSeconds;
  state.counters["soft_over_pixman"] = pixmanSeconds / softSeconds;
  platform::gfx::UseSpanLevel(platform::gfx::BestSpanLevel());
}

std::string PngFile() {
  const std::vector<DWORD> px = Background();
  const char* path = "bench_gfx_scene.png";
  platform::gfx::SavePng(path, px.data(), kWidth, kHeight, kWidth);
  FILE* f = std::fopen(path, "rb");
  std::string bytes;
  char buf[65536];
  size_t n;
  while (f != nullptr && (n = std::fread(buf, 1, sizeof(buf), f)) > 0) bytes.append(buf, n);
  if (f != nullptr) std::fclose(f);
  std::remove(path);
  return bytes;
}

std::string JpegFile() {
  const std::vector<DWORD> px = Background();
  return orvtest::MakeJpeg(kWidth, kHeight, 90, [&px](int x, int y) { return px[static_cast<size_t>(y) * kWidth + x]; });
}

void DecodePng(benchmark::State& state) {
  const std::string file = PngFile();
  for (auto _ : state) {
    platform::gfx::Picture p;
    if (!platform::gfx::DecodePng(reinterpret_cast<const BYTE*>(file.data()), file.size(), &p)) {
      state.SkipWithError("PNG did not decode");
    }
    benchmark::DoNotOptimize(p.pixels.data());
  }
}

void DecodeJpeg(benchmark::State& state) {
  const std::string file = JpegFile();
  for (auto _ : state) {
    platform::gfx::Picture p;
    if (!platform::gfx::DecodeJpeg(reinterpret_cast<const BYTE*>(file.data()), file.size(), &p)) {
      state.SkipWithError("JPEG did not decode");
    }
    benchmark::DoNotOptimize(p.pixels.data());
  }
}

}  // namespace

// Each table as the device draws it here, then held to SSE2.
const bool kTablesRegistered = [] {
  const std::pair<const char*, Table> tables[] = {{"scene_1024x768_300_cards", Table::kOpaque},
                                                  {"scene_1024x768_300_translucent_cards", Table::kTranslucent},
                                                  {"scene_1024x768_300_cards_scaled_1.4_bilinear", Table::kScaled},
                                                  {"scene_1024x768_300_cards_6_scaled", Table::kMixed}};
  for (bool sse2 : {false, true}) {
    for (const auto& [name, table] : tables) {
      const std::string full = std::string(name) + (sse2 ? "/soft_device_sse2_and_pixman" : "/soft_device_and_pixman");
      benchmark::RegisterBenchmark(full.c_str(), Scene, table, sse2)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(sse2 ? 1 : 2);
    }
  }
  return true;
}();

BENCHMARK(DecodePng)->Name("decode_1024x768/png")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpeg)->Name("decode_1024x768/jpeg")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
