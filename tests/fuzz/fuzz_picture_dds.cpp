// Decodes a DDS picture from untrusted bytes: a picture decoded has the
// pixels its size needs, and the size its header reader gives.
#include <cstdint>

#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::gfx::Picture picture;
  if (!platform::gfx::DecodeDds(data, size, &picture)) return 0;
  if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) __builtin_trap();
  int64_t width = 0, height = 0;
  if (platform::image::DdsSides(data, size, &width, &height) != platform::image::HeaderRead::kSides ||
      width != picture.width || height != picture.height) {
    __builtin_trap();
  }
  return 0;
}
