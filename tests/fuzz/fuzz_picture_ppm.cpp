// Decodes a PPM picture from untrusted bytes.
#include <cstdint>

#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::gfx::Picture picture;
  if (platform::gfx::DecodePpm(data, size, &picture) &&
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    __builtin_trap();
  }
  return 0;
}
