// What the road tests share: reading back the pictures they leave in the
// gallery, reading the programs' output, and the named objects the
// programs leave in a runtime folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "tests/support/ChildProcess.h"

namespace roadtest {

// The number of distinct colours of a PNG file, 0 when it does not read:
// a drawn table or dialog has many, an empty frame one.
inline size_t ColoursOfPng(const std::string& osPath) {
  std::vector<uint8_t> bytes;
  platform::image::Image image;
  if (!platform::image::ReadPictureFile(osPath, &bytes, nullptr) ||
      !platform::image::DecodePng(bytes.data(), bytes.size(), 4096, &image, nullptr)) {
    return 0;
  }
  std::set<uint32_t> colours(image.px.begin(), image.px.end());
  return colours.size();
}

// Reads a program's output until a line holds `text`; every line read goes
// to `seen`.
inline bool ReadUntil(orvtest::ChildProcess& child, const std::string& text, std::string* seen, int ms) {
  std::string line;
  while (child.ReadLine(&line, ms)) {
    *seen += line + "\n";
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// The named mutexes' lock files and the findable windows' sockets in the
// runtime folder below `xdgRuntimeDir` (the folder XDG_RUNTIME_DIR names),
// sorted; the registration lock that every program shares is none of them.
inline std::vector<std::string> NamedObjectFiles(const std::string& xdgRuntimeDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(xdgRuntimeDir + "/orv", ec)) {
    const std::string name = e.path().filename().string();
    if ((name.rfind("mutex.", 0) == 0 || name.rfind("win.", 0) == 0) && name != "win.lock") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace roadtest
