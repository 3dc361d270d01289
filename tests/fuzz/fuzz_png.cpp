// Decodes a PNG picture from untrusted bytes through the shared picture
// reader, at the device's side limit and at the window layer's, from
// memory and through a byte source: a picture decoded has the size its
// header reader gives, and the same pixels either way.
#include <cstdint>
#include <string>

#include "platform/image/Image.h"

namespace image = platform::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t width = 0, height = 0;
  const bool sides = image::PngSides(data, size, &width, &height) == image::HeaderRead::kSides;
  for (int maxSide : {4096, 32767}) {
    image::Image picture;
    std::string error;
    if (image::DecodePng(data, size, maxSide, &picture, &error)) {
      if (picture.width <= 0 || picture.height <= 0 || picture.width > maxSide || picture.height > maxSide ||
          picture.px.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) ||
          picture.format == image::PixelFormat::kUnknown || !sides || width != picture.width ||
          height != picture.height) {
        __builtin_trap();
      }
    } else if (error.empty() || !picture.px.empty()) {
      __builtin_trap();
    }
    image::Image streamed;
    std::string why;
    if (image::DecodePng(image::MemoryBytes(data, size), size, maxSide, &streamed, &why) != error.empty() ||
        streamed.px != picture.px || why != error) {
      __builtin_trap();
    }
  }
  return 0;
}
