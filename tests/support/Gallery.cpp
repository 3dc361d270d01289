// The gallery folder, and the checks on every picture written there.
//
// [SECTION] The folder
// [SECTION] The checks       the table of what no picture may show
// [SECTION] The test hook    a gtest listener, installed when the program starts
#include "tests/support/Gallery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "platform/core/Gbk.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/Image.h"

namespace orvtest {

namespace fs = std::filesystem;

namespace {

// What the running test wrote and what the statics reported meanwhile.
struct GalleryWatch {
  std::mutex mutex;
  std::vector<std::string> pictures;
  std::set<std::string> textReports;
};

GalleryWatch& Watch() {
  static auto* watch = new GalleryWatch;  // statics may paint during exit
  return *watch;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The folder
// ---------------------------------------------------------------------------

std::string GalleryFolder() {
  fs::path folder;
  if (const char* env = std::getenv("ORV_GALLERY_DIR"); env && *env) {
    folder = env;
  } else {
    // Test programs live in <build>/bin; the program folder itself may be
    // redirected by a test, so the executable's own path decides.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    folder = ec ? fs::temp_directory_path() / "orv-gallery" : exe.parent_path().parent_path() / "gallery";
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder.string();
}

std::string GalleryPath(const std::string& name) {
  const fs::path path = fs::path(GalleryFolder()) / name;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  {
    std::lock_guard<std::mutex> lock(Watch().mutex);
    Watch().pictures.push_back(path.string());
  }
  return path.string();
}

// ---------------------------------------------------------------------------
// [SECTION] The checks
// ---------------------------------------------------------------------------

namespace {

// The transparent colour of every skin ([Shape] ColorKey): where it shows,
// a window's shape and what its skin paints disagree.
constexpr uint32_t kSkinColourKey = 0xFF00FF;

struct PictureRule {
  const char* name;
  // A fault of the picture, or nothing.
  std::function<std::optional<std::string>(const platform::image::Image&)> check;
};

std::optional<std::string> ColourKeyShows(const platform::image::Image& picture) {
  int count = 0;
  std::string first;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if ((picture.px[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)] &
           0xFFFFFF) != kSkinColourKey) {
        continue;
      }
      if (++count <= 8) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  if (count == 0) return std::nullopt;
  return std::to_string(count) + " pixels of the skins' colour key (255,0,255), at" + first +
         (count > 8 ? " ..." : "");
}

const PictureRule kPictureRules[] = {
    {"no colour key", ColourKeyShows},
};

void TextDoesNotFit(const std::string& report) {
  std::lock_guard<std::mutex> lock(Watch().mutex);
  Watch().textReports.insert(platform::GbkToUtf8(report));
}

}  // namespace

std::vector<std::string> CheckGalleryPicture(const std::string& osPath) {
  std::vector<uint8_t> bytes;
  platform::image::Image picture;
  if (!platform::image::ReadPictureFile(osPath, &bytes, nullptr) ||
      !platform::image::DecodePng(bytes.data(), bytes.size(), 1 << 15, &picture, nullptr)) {
    return {};
  }
  std::vector<std::string> faults;
  for (const PictureRule& rule : kPictureRules) {
    if (auto fault = rule.check(picture)) faults.push_back(std::string(rule.name) + ": " + *fault);
  }
  return faults;
}

std::vector<std::string> TakeTextFitReports() {
  std::lock_guard<std::mutex> lock(Watch().mutex);
  std::vector<std::string> taken(Watch().textReports.begin(), Watch().textReports.end());
  Watch().textReports.clear();
  return taken;
}

// ---------------------------------------------------------------------------
// [SECTION] The test hook
// ---------------------------------------------------------------------------

namespace {

class GalleryCheck : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { Take(); }
  void OnTestEnd(const testing::TestInfo&) override { CheckWhatWasWritten(); }
  // Pictures written outside any test (a suite's set-up) count too.
  void OnTestProgramEnd(const testing::UnitTest&) override { CheckWhatWasWritten(); }

 private:
  static std::pair<std::vector<std::string>, std::set<std::string>> Take() {
    std::lock_guard<std::mutex> lock(Watch().mutex);
    std::pair<std::vector<std::string>, std::set<std::string>> taken(std::move(Watch().pictures),
                                                                    std::move(Watch().textReports));
    Watch().pictures.clear();
    Watch().textReports.clear();
    return taken;
  }

  static void CheckWhatWasWritten() {
    const auto [pictures, texts] = Take();
    if (pictures.empty()) return;
    for (const std::string& picture : std::set<std::string>(pictures.begin(), pictures.end())) {
      for (const std::string& fault : CheckGalleryPicture(picture)) ADD_FAILURE() << picture << ": " << fault;
    }
    for (const std::string& text : texts) ADD_FAILURE() << "while the pictures were taken, " << text;
  }
};

// Every program that writes gallery pictures checks them.
[[maybe_unused]] const bool g_galleryChecked = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new GalleryCheck);
  platform::SetTextFitSink(TextDoesNotFit);
  return true;
}();

}  // namespace

}  // namespace orvtest
