// A game package's pictures at their bounds, as a game scene builds them:
// each case makes a resource manager over its package, builds every
// animation of it (as a scene's controls build their pictures), then gives
// them all back. Its build time, its peak memory over what the process
// held before, and what is still held once the pictures are given back
// are printed beside the same of one animation of one 4,096 x 4,096 file,
// measured in the same run:
//
// - 32 animations, each of a 4,096 x 4,096 file of its own: every one
//   within the 16 million pixels an animation may show;
// - 32 animations of one 4,096 x 4,096 file, named by 32 records under 32
//   colour keys (one of them the file's own colour).
//
// The files are 1-bit bitmaps of 2 MB, written once into a folder of the
// run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamesdk/ResMng.h"
#include "tests/support/GfxScene.h"
#include "tests/support/PackageRecords.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kSide = 4096;
constexpr int kAnimations = 32;
constexpr DWORD kFirstPicture = 100000, kFirstAnimation = 200000;

// The colour of file i (0xRRGGBB).
DWORD FileColour(int i) { return 0x102030u + static_cast<DWORD>(i) * 0x010203u; }

// The picture files, written once.
const orvtest::TempDir& Files() {
  static const auto* dir = [] {
    auto* d = new orvtest::TempDir;
    std::filesystem::create_directory(*d / "pic");
    for (int i = 0; i < kAnimations; ++i) {
      orvtest::WriteFile(*d / ("pic/f" + std::to_string(i) + ".bmp"),
                         orvtest::MakeMonoBmp(kSide, kSide, false, FileColour(i)));
    }
    return d;
  }();
  return *dir;
}

// The records of one package: `files[k]` and `keys[k]` for record k, an
// animation of one frame for each.
struct Package {
  std::vector<int> files;
  std::vector<DWORD> keys;
};

Package OneAnimation() { return Package{{0}, {0}}; }

Package OwnFiles() {
  Package p;
  for (int i = 0; i < kAnimations; ++i) {
    p.files.push_back(i);
    p.keys.push_back(0);
  }
  return p;
}

Package ColourKeys() {
  Package p;
  for (int i = 0; i < kAnimations; ++i) {
    p.files.push_back(0);
    p.keys.push_back(0xFF000000u | (i == 0 ? FileColour(0) : 0x808080u + static_cast<DWORD>(i)));
  }
  return p;
}

struct Figures {
  double buildMs = 0;
  double peakMb = 0;  // over what the process held before
  double heldMb = 0;  // after the pictures are given back, the manager still alive
  int shown = 0;      // frames with a texture
};

// One round: a manager over the package on `device`, every animation built,
// then given back.
Figures Round(const Package& package, IDirect3DDevice8* device) {
  const long before = orvtest::ProcessMemoryKb("VmRSS:");
  orvtest::ResetPeakMemory();
  Figures f;
  {
    CResMng m;
    m.SetResFileName((platform::ToSystemPath(Files().path()) + "\\").c_str(), "bench.res", "bench.h");
    m.SetPicPath("pic");
    for (size_t k = 0; k < package.files.size(); ++k) {
      orvtest::AddOneFrameAnimation(m, kFirstPicture + static_cast<DWORD>(k),
                                    "f" + std::to_string(package.files[k]) + ".bmp",
                                    kFirstAnimation + static_cast<DWORD>(k), kSide, kSide, package.keys[k]);
    }
    m.SetDevice(device);
    std::vector<COrvPic*> pics;
    const auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < package.files.size(); ++k) {
      pics.push_back(m.BuildOrvPic(kFirstAnimation + static_cast<DWORD>(k), 0, CSize(0, 0)));
    }
    f.buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (COrvPic* pic : pics) f.shown += pic != nullptr && pic->GetNowTexture() != nullptr ? 1 : 0;
    for (COrvPic*& pic : pics) m.ReleaseOrvPic(pic);
    f.peakMb = static_cast<double>(orvtest::ProcessMemoryKb("VmHWM:") - before) / 1024.0;
    f.heldMb = static_cast<double>(orvtest::ProcessMemoryKb("VmRSS:") - before) / 1024.0;
    m.SetDevice(nullptr);
  }
  return f;
}

// The case and the one animation in turn, so that a busy machine slows
// both alike.
void PackageCase(benchmark::State& state, Package (*make)()) {
  Files();
  orvtest::GfxScene scene(16, 16);
  const Package package = make(), one = OneAnimation();
  Figures sum, reference;
  for (auto _ : state) {
    const Figures f = Round(package, scene.device());
    const Figures r = Round(one, scene.device());
    sum.buildMs += f.buildMs;
    sum.peakMb = std::max(sum.peakMb, f.peakMb);
    sum.heldMb = std::max(sum.heldMb, f.heldMb);
    sum.shown = f.shown;
    reference.buildMs += r.buildMs;
    reference.peakMb = std::max(reference.peakMb, r.peakMb);
    reference.heldMb = std::max(reference.heldMb, r.heldMb);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["animations"] = static_cast<double>(package.files.size());
  state.counters["shown"] = sum.shown;
  state.counters["build_ms"] = sum.buildMs / n;
  state.counters["peak_MB"] = sum.peakMb;
  state.counters["held_after_MB"] = sum.heldMb;
  state.counters["one_build_ms"] = reference.buildMs / n;
  state.counters["one_peak_MB"] = reference.peakMb;
  state.counters["one_held_after_MB"] = reference.heldMb;
  state.counters["build_over_one"] = sum.buildMs / reference.buildMs;
  state.counters["peak_over_one"] = reference.peakMb > 0 ? sum.peakMb / reference.peakMb : 0;
}

}  // namespace

BENCHMARK_CAPTURE(PackageCase, own_files, OwnFiles)
    ->Name("game_package/32_animations_of_4096x4096_files_beside_one")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(PackageCase, colour_keys, ColourKeys)
    ->Name("game_package/32_colour_keys_of_one_4096x4096_file_beside_one")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
