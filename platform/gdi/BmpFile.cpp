// Windows bitmap files, read for GDI bitmaps and pictures.
//
// Limits: see Codecs.h.
// Depends on: platform/image.
#include "platform/gdi/Codecs.h"

namespace platform::gdi {

bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error) {
  if (!image::DecodeBmp(data, size, kMaxImageSide, out, error)) return false;
  for (uint32_t& p : out->px) p |= 0xFF000000u;
  return true;
}

}  // namespace platform::gdi
