// Frame time of a full game scene as a game program steps it: a 1024 x 768
// game window (device, background colour, main frame with its stretched
// background) holding 1,500 nodes, of which some 330 show pictures of the
// game test package (faces, buttons, digits, prop items, the clock), a few
// show names, and most are hidden controls with parts, as a game keeps
// them. Each frame is one RunOnce: device check, timing, FrameMove of the
// tree, clear, Render, Present into the memory host window.
//
// Beside it, in the same run: pixman composites the same pictures at the
// same places (the background scaled as the main frame stretches it, the
// rest laid over it), the reference the graphics benchmark uses. The
// counters give both frame times and the scene's time as a multiple of
// pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <memory>
#include <map>
#include <vector>

#include "gamesdk/ControlBase.h"
#include "gamesdk/GameWnd.h"
#include "gamesdk/OrvPic.h"
#include "tests/support/GameTestHost.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kNodes = 1500;
constexpr WORD kGame = 2002;

struct Shown {
  DWORD id;
  CRect at;  // on the screen
};

// The scene: built through the game test host, pictures made by the
// resource manager from the test package.
class Scene {
 public:
  Scene() : host_(kGame, kWidth, kHeight) {
    if (!host_.Build(wnd_, CRect(0, 0, kWidth, kHeight))) return;
    built_ = true;
    const DWORD frame = static_cast<DWORD>(GetChildWndPicID(3, 0));
    shown_.push_back({frame, CRect(0, 0, kWidth, kHeight)});
    Build();
    host_.Frames(1);  // device objects and name textures made once
  }

  bool Built() const { return built_; }
  int NodeCount() const { return 2 + static_cast<int>(nodes_.size()); }  // the root, the main frame, the rest
  int PictureCount() const { return static_cast<int>(shown_.size()); }
  const std::vector<Shown>& Pictures() const { return shown_; }
  const orvtest::GameTestPackage& Package() const { return host_.Package(); }

  void Frame() {
    host_.Clock().Advance(30);
    wnd_.RunOnce();
    benchmark::DoNotOptimize(host_.Pixel(kWidth / 2, kHeight / 2));
  }

 private:
  CControlBase* Add(CBaseWnd* father, CRect rect, ENUM_WND_LAYER layer = WND_LAYER_7) {
    nodes_.push_back(std::make_unique<CControlBase>());
    CControlBase* n = nodes_.back().get();
    n->Build(static_cast<DWORD>(nodes_.size()), "", rect, father, layer);
    return n;
  }

  // A node showing the picture at its top-left corner.
  void Picture(CBaseWnd* father, CPoint at, DWORD id, ENUM_WND_LAYER layer = WND_LAYER_5) {
    const CSize size = Package().PictureSize(id);
    CControlBase* n = Add(father, CRect(at, size), layer);
    n->SetBgPic(id, TRUE);
    n->ModifyAttr(WND_ATTR_BGPIC, 0);
    n->SetBgPicMode(3);
    const CRect world = n->GetWorldRect();
    shown_.push_back({id, CRect(world.TopLeft(), size)});
  }

  void Hidden(CBaseWnd* father, int count, int children) {
    for (int i = 0; i < count && NodeCount() < kNodes; ++i) {
      CControlBase* n = Add(father, CRect(CPoint(10 + i % 20 * 40, 10 + i / 20 * 30), CSize(36, 24)), WND_LAYER_3);
      n->SetShowWindowType(1);
      for (int c = 0; c < children && NodeCount() < kNodes; ++c) Add(n, CRect(CPoint(c * 10, 0), CSize(10, 20)));
    }
  }

  void Build() {
    // Four seats: a fan of faces (as cards), digits and a row of buttons.
    for (int seat = 0; seat < 4; ++seat) {
      const CRect area = seat == 0   ? CRect(780, 100, 1010, 640)
                         : seat == 1 ? CRect(110, 560, 900, 760)
                         : seat == 2 ? CRect(14, 100, 244, 640)
                                     : CRect(110, 8, 900, 208);
      CControlBase* panel = Add(&wnd_, area, WND_LAYER_5);
      const bool across = seat % 2 == 1;
      for (int i = 0; i < 14; ++i) {
        const DWORD face = static_cast<DWORD>(GetPKFaceInfoPicID(static_cast<BYTE>(i % 2), static_cast<BYTE>(1 + i % 8)));
        Picture(panel, across ? CPoint(100 + i * 30, 20) : CPoint(20 + i % 2 * 60, 10 + i * 28), face, WND_LAYER_4);
      }
      for (int i = 0; i < 24; ++i) {
        const DWORD digit = static_cast<DWORD>(GetNumberPicID(static_cast<BYTE>(i % 10), static_cast<BYTE>(1 + seat)));
        Picture(panel, across ? CPoint(560 + i % 8 * 22, 10 + i / 8 * 30) : CPoint(170 + i / 12 * 24, 10 + i % 12 * 30),
                digit);
      }
      for (int i = 0; i < 20; ++i) {
        const DWORD button = static_cast<DWORD>(GetButtonPicID(static_cast<BYTE>(i % 3), static_cast<BYTE>(10 + i % 7)));
        Picture(panel, across ? CPoint(i % 10 * 76, 110 + i / 10 * 32) : CPoint(i % 2 * 76, 420 + i / 2 * 10), button,
                WND_LAYER_3);
      }
      // Names and points, with a border.
      CControlBase* info = Add(&wnd_, CRect(CPoint(seat * 240 + 40, 330), CSize(180, 44)), WND_LAYER_2);
      info->SetBgColor(0xC0203040u);
      info->ModifyAttr(WND_ATTR_BGCOLOR | WND_ATTR_SIDELINE, 0);
      info->SetSideLineColor(0xFFFFFFFFu);
      Add(info, CRect(4, 4, 176, 20))->SetName("玩家名字", TRUE);
      Add(info, CRect(4, 24, 176, 40))->SetName("12345.0", TRUE);
      Hidden(panel, 8, 3);
    }
    // The centre: the clock, the pot's digits, the prop bar.
    Picture(&wnd_, CPoint(484, 240), static_cast<DWORD>(GetClockPicID()), WND_LAYER_1);
    for (int i = 0; i < 50; ++i) {
      Picture(&wnd_, CPoint(300 + i % 25 * 22, 400 + i / 25 * 30),
              static_cast<DWORD>(GetNumberPicID(static_cast<BYTE>(i % 10), 5)), WND_LAYER_1);
    }
    CControlBase* bar = Add(&wnd_, CRect(250, 480, 1010, 524), WND_LAYER_1);
    for (int i = 0; i < 18; ++i) {
      Picture(bar, CPoint(i * 42, 2), static_cast<DWORD>(GetPropItemPicID(1001 + i % 8, static_cast<BYTE>(i / 8 % 2))));
    }
    // Windows and controls that wait hidden.
    CControlBase* result = Add(&wnd_, CRect(300, 150, 710, 570), WND_LAYER_0);
    result->SetShowWindowType(1);
    Hidden(result, 50, 3);
    while (NodeCount() < kNodes) Hidden(&wnd_, 1, 4);
  }

  orvtest::GameTestHost host_;
  orvtest::SceneRootWnd wnd_;
  bool built_ = false;
  std::vector<std::unique_ptr<CControlBase>> nodes_;
  std::vector<Shown> shown_;
};

// The same pictures composited by pixman into a frame of its own: the
// first (the main frame's background) scaled to the frame with nearest
// sampling, as the device stretches it, the others laid over it.
class PixmanScene {
 public:
  explicit PixmanScene(const Scene& scene) : target_(static_cast<size_t>(kWidth) * kHeight), shown_(scene.Pictures()) {
    dst_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, target_.data(), kWidth * 4);
    for (const Shown& s : shown_) {
      if (images_.count(s.id) != 0) continue;
      const CSize size = scene.Package().PictureSize(s.id);
      pixels_[s.id] = scene.Package().PicturePixels(s.id);  // opaque: premultiplied as they are
      images_[s.id] = pixman_image_create_bits(PIXMAN_a8r8g8b8, size.cx, size.cy, pixels_[s.id].data(), size.cx * 4);
    }
    const Shown& bg = shown_.front();
    const CSize size = scene.Package().PictureSize(bg.id);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(size.cx) / kWidth),
                                pixman_double_to_fixed(static_cast<double>(size.cy) / kHeight));
    background_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, size.cx, size.cy, pixels_[bg.id].data(), size.cx * 4);
    pixman_image_set_transform(background_, &scale);
    pixman_image_set_filter(background_, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  ~PixmanScene() {
    for (auto& i : images_) pixman_image_unref(i.second);
    pixman_image_unref(background_);
    pixman_image_unref(dst_);
  }
  PixmanScene(const PixmanScene&) = delete;
  PixmanScene& operator=(const PixmanScene&) = delete;

  void Frame() {
    pixman_image_composite32(PIXMAN_OP_SRC, background_, nullptr, dst_, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    for (size_t i = 1; i < shown_.size(); ++i) {
      const Shown& s = shown_[i];
      pixman_image_composite32(PIXMAN_OP_OVER, images_[s.id], nullptr, dst_, 0, 0, 0, 0, s.at.left, s.at.top,
                               s.at.Width(), s.at.Height());
    }
    benchmark::DoNotOptimize(target_[kWidth * kHeight / 2]);
  }

 private:
  std::vector<uint32_t> target_;
  std::vector<Shown> shown_;
  std::map<DWORD, std::vector<DWORD>> pixels_;
  std::map<DWORD, pixman_image_t*> images_;
  pixman_image_t* dst_ = nullptr;
  pixman_image_t* background_ = nullptr;
};

// The scene and pixman in turn, so that a busy machine slows both alike.
void GameSceneFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.Built() || scene.NodeCount() != kNodes) {
    state.SkipWithError("the scene did not build as planned");
    return;
  }
  PixmanScene pixman(scene);
  double tree = 0, reference = 0;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    scene.Frame();
    const auto b = std::chrono::steady_clock::now();
    pixman.Frame();
    const auto c = std::chrono::steady_clock::now();
    tree += std::chrono::duration<double>(b - a).count();
    reference += std::chrono::duration<double>(c - b).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["nodes"] = scene.NodeCount();
  state.counters["pictures"] = scene.PictureCount();
  state.counters["scene_frame_ms"] = tree / frames * 1000;
  state.counters["pixman_frame_ms"] = reference / frames * 1000;
  state.counters["scene_over_pixman"] = tree / reference;
}

}  // namespace

BENCHMARK(GameSceneFrame)->Name("game_scene_1024x768_1500_nodes/run_once_and_pixman")->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
