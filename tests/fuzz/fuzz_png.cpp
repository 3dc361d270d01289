// Decodes a PNG picture from untrusted bytes through the shared picture
// reader, at the device's side limit and at the window layer's.
#include <cstdint>
#include <string>

#include "platform/image/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int maxSide : {4096, 32767}) {
    platform::image::Image image;
    std::string error;
    if (platform::image::DecodePng(data, size, maxSide, &image, &error)) {
      if (image.width <= 0 || image.height <= 0 || image.width > maxSide || image.height > maxSide ||
          image.px.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
          image.format == platform::image::PixelFormat::kUnknown) {
        __builtin_trap();
      }
    } else if (error.empty() || !image.px.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
