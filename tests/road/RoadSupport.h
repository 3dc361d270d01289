// What the road tests share: reading back the pictures they leave in the
// gallery.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/image/Image.h"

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

}  // namespace roadtest
