// A folder of the fuzzer's process for the files it makes from its input.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace orvfuzz {

// "/tmp/orv-fuzz-<what>-XXXXXX", made on the first call (later calls give
// the same folder) and removed with what it holds when the process exits.
inline const std::string& ScratchFolder(const char* what) {
  static std::string folder;
  if (folder.empty()) {
    std::string name = std::string("/tmp/orv-fuzz-") + what + "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) abort();
    folder = name;
    // Registered after `folder` was made, so it runs before `folder` goes.
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    });
  }
  return folder;
}

}  // namespace orvfuzz
