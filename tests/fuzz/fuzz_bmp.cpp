// Reads a Windows bitmap file from untrusted bytes through the one BMP
// reader, as the window layer (its size limit, opaque) and as the device
// (its size limit, the file's own pixel format) use it: a picture decoded
// has the size its header reader gives.
#include <cstdint>

#include "platform/gfx/Picture.h"
#include "platform/gdi/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t width = 0, height = 0;
  const bool sides = platform::image::BmpSides(data, size, &width, &height) == platform::image::HeaderRead::kSides;
  platform::gdi::Image image;
  if (platform::gdi::DecodeBmp(data, size, &image, nullptr)) {
    if (image.px.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) || !sides ||
        width != image.width || height != image.height) {
      __builtin_trap();
    }
    for (uint32_t p : image.px) {
      if ((p >> 24) != 0xFF) __builtin_trap();
    }
  }
  platform::gfx::Picture picture;
  if (platform::gfx::DecodeBmp(data, size, &picture) &&
      (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height ||
       picture.width > platform::gfx::kMaxPictureSide || picture.height > platform::gfx::kMaxPictureSide ||
       picture.format == D3DFMT_UNKNOWN)) {
    __builtin_trap();
  }
  return 0;
}
