// JPEG and PNG through the shared readers, at the drawing layer's side.
//
// Limits: see Codecs.h.
// Depends on: platform/image.
#include "platform/gdi/Codecs.h"

namespace platform::gdi {

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error) {
  return image::DecodeJpeg(data, size, kMaxImageSide, out, error);
}

bool DecodePng(const uint8_t* data, size_t size, Image* out, std::string* error) {
  return image::DecodePng(data, size, kMaxImageSide, out, error);
}

}  // namespace platform::gdi
