// Reads a Windows bitmap file from untrusted bytes.
#include <cstdint>

#include "platform/ui/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ui::Image image;
  if (platform::ui::DecodeBmp(data, size, &image, nullptr)) {
    if (image.px.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) __builtin_trap();
  }
  return 0;
}
