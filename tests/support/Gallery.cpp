#include "tests/support/Gallery.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvtest {

namespace fs = std::filesystem;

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
  return path.string();
}

}  // namespace orvtest
