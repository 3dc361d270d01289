// Decodes a PPM picture from untrusted bytes: a picture decoded has the
// pixels its size needs, the size its header reader gives, and the same
// pixels through a byte source.
#include <cstdint>

#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::gfx::Picture picture;
  if (!platform::gfx::DecodePpm(data, size, &picture)) return 0;
  if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) __builtin_trap();
  int64_t width = 0, height = 0;
  if (platform::image::PpmSides(data, size, &width, &height) != platform::image::HeaderRead::kSides ||
      width != picture.width || height != picture.height) {
    __builtin_trap();
  }
  platform::image::Image streamed;
  const int side = static_cast<int>(platform::gfx::kMaxPictureSide);
  if (!platform::image::DecodePpm(platform::image::MemoryBytes(data, size), size, side, &streamed, nullptr) ||
      streamed.px != picture.pixels) {
    __builtin_trap();
  }
  return 0;
}
