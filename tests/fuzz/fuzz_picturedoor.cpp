// Weighs and decodes a picture of any format from untrusted bytes through
// the picture door, as a use drawn at its own size, stretched to a size or
// tiled from its top-left corner (the first byte picks the use and size,
// the rest is the picture): a picture let in decodes to the size the door
// said and charged (a GIF to its first image, within the images counted),
// its charge within the collection's share and budget; a
// BMP read a row at a time at a size is the picture read whole brought to
// that size, pixel for pixel.
#include <algorithm>
#include <cstdint>

#include "platform/image/PictureDoor.h"

namespace image = platform::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  ++data;
  --size;
  image::PictureUse use;
  use.name = "fuzz";
  use.formats = image::kEveryPictureFile;
  use.maxSide = 4096;
  use.fit = static_cast<image::PictureFit>(pick % 3);
  use.drawWidth = 1 + (pick >> 2) % 8 * 9;
  use.drawHeight = 1 + (pick >> 5) * 5;
  use.countFrames = (pick & 0x80) != 0;
  static image::PictureDoor door;
  image::PictureCollection pictures("fuzz", int64_t{1} << 20, int64_t{1} << 18);
  image::PictureAdmission a = door.AdmitBytes(data, size, "input", use, &pictures);
  if (!a.Admitted()) return 0;
  if (a.charge.Pixels() > pictures.Share() || pictures.Spent() > pictures.Budget() || a.width <= 0 || a.height <= 0) {
    __builtin_trap();
  }
  if (use.fit != image::PictureFit::kOwnSize && a.width > use.drawWidth) __builtin_trap();
  image::Image picture;
  if (!door.DecodeBytes(data, size, &a, &picture)) {
    if (pictures.Spent() != 0) __builtin_trap();  // a failure gives its charge back
    return 0;
  }
  // A GIF gives its first image, within the images its header counted.
  const int64_t pixels = int64_t{picture.width} * picture.height;
  const bool sized = a.head.format == image::PictureFormat::kGif
                         ? pixels > 0 && pixels <= std::max(int64_t{a.width} * a.height, a.head.framePixels)
                         : picture.width == a.width && picture.height == a.height;
  if (!sized || picture.px.size() != static_cast<size_t>(pixels)) __builtin_trap();
  if (a.head.format == image::PictureFormat::kBmp && use.fit != image::PictureFit::kOwnSize) {
    image::Image whole;
    if (!image::DecodeBmp(data, size, use.maxSide, &whole, nullptr)) return 0;
    image::FitPicture(&whole, use.fit, use.drawWidth, use.drawHeight);
    if (whole.px != picture.px) __builtin_trap();
  }
  return 0;
}
