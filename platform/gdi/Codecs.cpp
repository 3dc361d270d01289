// The drawing layer's picture files, read from memory through the picture
// door's bytes path at the layer's side.
//
// Limits: see Codecs.h.
// Depends on: platform/image (PictureDoor.h).
#include "platform/gdi/Codecs.h"

#include "platform/image/PictureDoor.h"

namespace platform::gdi {

namespace {

bool DecodeAs(unsigned formats, const uint8_t* data, size_t size, Image* out, std::string* error) {
  image::PictureUse use;
  use.name = "图片";
  use.formats = formats;
  use.maxSide = kMaxImageSide;
  image::PictureHead head;
  if (!image::PictureDoor::DecodeLoose(data, size, use, out, &head, error)) return false;
  // GDI bitmaps have no alpha.
  if (head.format == image::PictureFormat::kBmp) {
    for (uint32_t& p : out->px) p |= 0xFF000000u;
  }
  return true;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error) {
  return DecodeAs(image::kBmpFiles, data, size, out, error);
}

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error) {
  return DecodeAs(image::kJpegFiles, data, size, out, error);
}

bool DecodePng(const uint8_t* data, size_t size, Image* out, std::string* error) {
  return DecodeAs(image::kPngFiles, data, size, out, error);
}

bool DecodePicture(const uint8_t* data, size_t size, Image* out, std::string* error) {
  return DecodeAs(image::kAnyPictureFiles, data, size, out, error);
}

}  // namespace platform::gdi
