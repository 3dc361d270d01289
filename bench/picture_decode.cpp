// Picture files decoded through the picture door, as the program decodes
// them: the file opened once, its header read, then its picture decoded,
// both from its descriptor a piece at a time, so that no file is held in
// memory (a GIF gives its first image, as the door decodes it). Each row
// prints its time (the wall clock's and the processor's) and its peak
// memory over what the process held before, beside its goals measured in
// the same run:
//
// - time: 20 ms and 50 ms for each million pixels the file shows (what
//   the door decodes; 0 for a file refused), whatever the file's size up
//   to the file bound;
// - peak: the pixels shown (4 bytes each) and 16 MB.
//
// Rows: the fuzzers' seeds of every picture reader, each folder's worst
// against its goals (the file named in the label), and hostile files
// written into a folder of the run: GIFs of clear codes of 1 MB and 100
// MB, a GIF behind 100 MB of comments, a 64 x 64 PNG whose image data
// opens with 200 MB of empty deflate blocks, a run-length TGA of 4096 x
// 4096 in 256 KB, a progressive JPEG of 2048 x 2048 as libjpeg writes it,
// with the deepest scans encoders write (a first scan and three
// refinements of every coefficient), and with libjpeg's last scan
// repeated 3 times more (the most read) and 1,000 times (refused), and a
// PPM whose header runs on in 100 MB of comments; and the most data
// lawful encoders give a pixel, a clear code before each pixel of a GIF
// of 1024 x 1024 and a PNG of 2048 x 2048 stored with a flush and a chunk
// a row. Beside them, what filling as much fresh memory as 2048 x 2048
// and 4096 x 4096 pixels costs on this machine, in small pages and in the
// large ones the decoders ask for.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Path.h"
#include "platform/image/PictureDoor.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSupport.h"

namespace image = platform::image;

namespace {

constexpr int kMaxSide = 4096;

double GoalMs(int64_t shown) { return 20.0 + 50.0 * static_cast<double>(shown) / 1e6; }
double GoalMb(int64_t shown) { return static_cast<double>(shown) * 4.0 / (1 << 20) + 16.0; }

struct Figures {
  double ms = 0;
  double cpuMs = 0;
  double peakMb = 0;
  int64_t shown = 0;  // pixels decoded
};

// A use that lets in every picture any reader takes.
image::PictureUse AnyUse() {
  image::PictureUse use;
  use.name = "bench";
  use.formats = image::kEveryPictureFile;
  use.maxSide = kMaxSide;
  return use;
}

// One decode of the file at `path` through a door of its own (nothing
// remembered from another run), or of its bytes from `skip` on (a door
// fuzzer's seed opens with a byte that picks its use).
Figures DecodeFile(const std::string& path, bool bytes, size_t skip = 0) {
  const std::string file = bytes ? orvtest::ReadFile(path) : std::string();
  const auto* data = reinterpret_cast<const uint8_t*>(file.data()) + std::min(skip, file.size());
  const size_t size = file.size() - std::min(skip, file.size());
  // What the last decode freed is given back first: the peak counts from
  // what the process holds.
  malloc_trim(0);
  const long before = orvtest::ProcessMemoryKb("VmRSS:");
  orvtest::ResetPeakMemory();
  Figures f;
  const double cpu = orvtest::ProcessorMs();
  const auto start = std::chrono::steady_clock::now();
  {
    image::PictureDoor door;
    image::Image picture;
    image::PictureAdmission a = bytes ? door.AdmitBytes(data, size, path, AnyUse(), nullptr)
                                      : door.Admit(platform::ToSystemPath(path), AnyUse(), nullptr);
    if (a.Admitted() && (bytes ? door.DecodeBytes(data, size, &a, &picture) : door.Decode(&a, &picture))) {
      f.shown = int64_t{picture.width} * picture.height;
    }
    f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.cpuMs = orvtest::ProcessorMs() - cpu;
  }
  f.peakMb = static_cast<double>(orvtest::ProcessMemoryKb("VmHWM:") - before) / 1024.0;
  return f;
}

void Report(benchmark::State& state, const Figures& f) {
  state.counters["ms"] = f.ms;
  state.counters["cpu_ms"] = f.cpuMs;
  state.counters["goal_ms"] = GoalMs(f.shown);
  state.counters["peak_MB"] = f.peakMb;
  state.counters["goal_MB"] = GoalMb(f.shown);
  state.counters["shown_Mpx"] = static_cast<double>(f.shown) / 1e6;
}

// The slowest of `runs` decodes, and the highest peak.
Figures Worst(const std::string& path, bool bytes, size_t skip, int runs) {
  Figures worst;
  for (int i = 0; i < runs; ++i) {
    const Figures f = DecodeFile(path, bytes, skip);
    if (f.ms >= worst.ms) {
      worst.ms = f.ms;
      worst.cpuMs = f.cpuMs;
    }
    worst.peakMb = std::max(worst.peakMb, f.peakMb);
    worst.shown = f.shown;
  }
  return worst;
}

// Every seed of a fuzzer's folder, three times each, from its bytes as
// the fuzzer reads it: the worst against its goals.
void Seeds(benchmark::State& state, const char* folder) {
  const std::string dir = std::string(ORV_SOURCE_DIR) + "/tests/fuzz/corpus/" + folder;
  const size_t skip = std::string(folder) == "picturedoor" ? 1 : 0;
  for (auto _ : state) {
    Figures worst;
    std::string name;
    double worstRatio = -1;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const Figures f = Worst(entry.path().string(), true, skip, 3);
      const double ratio = std::max(f.ms / GoalMs(f.shown), f.peakMb / GoalMb(f.shown));
      if (ratio > worstRatio) {
        worstRatio = ratio;
        worst = f;
        name = entry.path().filename().string();
      }
    }
    Report(state, worst);
    state.SetLabel(name);
  }
}

// The hostile files, written once.
const orvtest::TempDir& Files() {
  static const auto* dir = [] {
    auto* d = new orvtest::TempDir;
    orvtest::WriteFile(*d / "clear-1mb.gif", orvtest::MakeClearCodeGif(16, size_t{1} << 20));
    orvtest::WriteFile(*d / "clear-100mb.gif", orvtest::MakeClearCodeGif(16, size_t{100} << 20));
    std::string comment = orvtest::MakeClearCodeGif(16, 0);
    const size_t screen = 13 + 12;  // signature, screen and its table
    std::string blocks = "\x21\xFE";
    for (size_t left = size_t{100} << 20; left > 0; left -= std::min<size_t>(left, 255)) {
      const size_t n = std::min<size_t>(left, 255);
      blocks += static_cast<char>(n);
      blocks.append(n, 'c');
    }
    blocks += '\0';
    comment.insert(screen, blocks);
    orvtest::WriteFile(*d / "comment-100mb.gif", comment);
    orvtest::WriteFile(*d / "empty-blocks-200mb.png",
                       orvtest::MakeStoredPng(64, 64, 0x336699FFu, size_t{40} << 20, false, false));
    orvtest::WriteFile(*d / "rle-4096.tga", orvtest::MakeGreyTga(4096, 4096, 0x80));
    orvtest::WriteFile(*d / "clear-a-pixel-1024.gif", orvtest::MakeClearCodeGif(1024, 0));
    orvtest::WriteFile(*d / "stored-2048.png", orvtest::MakeStoredPng(2048, 2048, 0x336699FFu, 0, true, true));
    const auto texture = [](int x, int y) { return (x * 97u) ^ (y * 131u << 8); };
    const std::string progressive = orvtest::MakeJpeg(2048, 2048, 90, texture, true);
    const size_t lastScan = progressive.rfind("\xFF\xDA");
    const std::string scan = progressive.substr(lastScan, progressive.size() - 2 - lastScan);
    for (const int more : {3, 1000}) {
      std::string jpeg = progressive.substr(0, progressive.size() - 2);
      for (int i = 0; i < more; ++i) jpeg += scan;
      orvtest::WriteFile(*d / ("scans-" + std::to_string(more) + "-more.jpg"), jpeg + "\xFF\xD9");
    }
    // A first scan and three refinements of every coefficient.
    const std::vector<jpeg_scan_info> deepest = {
        {3, {0, 1, 2, 0}, 0, 0, 0, 1}, {3, {0, 1, 2, 0}, 0, 0, 1, 0}, {1, {0}, 1, 63, 0, 3}, {1, {0}, 1, 63, 3, 2},
        {1, {0}, 1, 63, 2, 1},         {1, {0}, 1, 63, 1, 0},         {1, {1}, 1, 63, 0, 2}, {1, {1}, 1, 63, 2, 1},
        {1, {1}, 1, 63, 1, 0},         {1, {2}, 1, 63, 0, 2},         {1, {2}, 1, 63, 2, 1}, {1, {2}, 1, 63, 1, 0}};
    orvtest::WriteFile(*d / "deepest-2048.jpg", orvtest::MakeJpeg(2048, 2048, 90, texture, true, &deepest));
    orvtest::WriteFile(*d / "plain-2048.jpg", progressive);
    std::string ppm = "P6\n";
    for (size_t left = size_t{100} << 20; left > 0; left -= std::min<size_t>(left, 80)) {
      ppm += "#" + std::string(std::min<size_t>(left, 80) - 2, 'c') + "\n";
    }
    orvtest::WriteFile(*d / "comments-100mb.ppm", ppm + "16 16\n255\n" + std::string(16 * 16 * 3, '\x7F'));
    return d;
  }();
  return *dir;
}

// What filling a picture's worth of fresh memory costs on this machine,
// which every decode of that many pixels pays beside its decoding: in
// small pages, and in the large ones the decoders ask for (SizePixels).
void FreshPixels(benchmark::State& state, bool largePages) {
  const int64_t pixels = state.range(0) * state.range(0);
  for (auto _ : state) {
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint32_t> px;
    if (largePages) {
      image::SizePixels(&px, static_cast<size_t>(pixels));
    } else {
      px.resize(static_cast<size_t>(pixels));
    }
    benchmark::DoNotOptimize(px.data());
    state.counters["ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["goal_ms"] = GoalMs(pixels);
}

void Hostile(benchmark::State& state, const char* name) {
  const std::string path = Files() / name;
  for (auto _ : state) Report(state, Worst(path, false, 0, 5));
  state.SetLabel(std::to_string(std::filesystem::file_size(path) >> 10) + " KB");
}

}  // namespace

#define ORV_SEEDS(folder) \
  BENCHMARK_CAPTURE(Seeds, folder, #folder)->Name("picture_decode/seeds/" #folder)->Iterations(1)
ORV_SEEDS(bmp);
ORV_SEEDS(png);
ORV_SEEDS(jpeg);
ORV_SEEDS(gif);
ORV_SEEDS(picture_tga);
ORV_SEEDS(picture_ppm);
ORV_SEEDS(picture_dds);
ORV_SEEDS(pictureinfo);
ORV_SEEDS(picturedoor);
ORV_SEEDS(picturesize);

#define ORV_HOSTILE(name, file) \
  BENCHMARK_CAPTURE(Hostile, name, file)->Name("picture_decode/" #name)->Iterations(1)
ORV_HOSTILE(gif_16x16_of_1mb_of_clear_codes, "clear-1mb.gif");
ORV_HOSTILE(gif_16x16_of_100mb_of_clear_codes, "clear-100mb.gif");
ORV_HOSTILE(gif_16x16_behind_100mb_of_comments, "comment-100mb.gif");
ORV_HOSTILE(png_64x64_behind_200mb_of_empty_deflate_blocks, "empty-blocks-200mb.png");
ORV_HOSTILE(tga_4096x4096_in_256kb_of_runs, "rle-4096.tga");
ORV_HOSTILE(jpeg_2048x2048_progressive, "plain-2048.jpg");
ORV_HOSTILE(jpeg_2048x2048_of_the_deepest_scans_encoders_write, "deepest-2048.jpg");
ORV_HOSTILE(jpeg_2048x2048_its_last_scan_3_times_more, "scans-3-more.jpg");
ORV_HOSTILE(jpeg_2048x2048_its_last_scan_1000_times_more, "scans-1000-more.jpg");
ORV_HOSTILE(ppm_behind_100mb_of_comments, "comments-100mb.ppm");
// The most data lawful encoders give a pixel: a clear code before each
// GIF pixel, PNG rows stored with a flush and a chunk a row.
ORV_HOSTILE(gif_1024x1024_of_a_clear_code_a_pixel, "clear-a-pixel-1024.gif");
ORV_HOSTILE(png_2048x2048_stored_a_chunk_and_a_flush_a_row, "stored-2048.png");
BENCHMARK_CAPTURE(FreshPixels, small, false)
    ->Name("picture_decode/reference/pixels_in_small_pages")
    ->Arg(2048)
    ->Arg(4096)
    ->Iterations(1);
BENCHMARK_CAPTURE(FreshPixels, large, true)
    ->Name("picture_decode/reference/pixels_in_large_pages")
    ->Arg(2048)
    ->Arg(4096)
    ->Iterations(1);

BENCHMARK_MAIN();
