// Reads the size a picture declares in its header from untrusted bytes,
// and holds it against what the decoders make of the same bytes: a picture
// they decode is never larger than its header said, nor a GIF of more
// images or pixels, so a bound checked on the header holds for the decoding.
#include <cstdint>

#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::PictureInfo info;
  const bool read = platform::ReadPictureInfo(data, size, &info);
  if (read && (info.frames < 0 || info.framePixels < 0)) __builtin_trap();
  platform::gdi::GifPicture gif;
  if (platform::image::DecodeGif(data, size, &gif, nullptr, 64)) {
    if (!read || gif.width != info.width || gif.height != info.height ||
        static_cast<int>(gif.frames.size()) > info.frames) {
      __builtin_trap();
    }
    int64_t pixels = 0;
    for (const auto& f : gif.frames) pixels += int64_t{f.image.width} * f.image.height;
    if (pixels > info.framePixels) __builtin_trap();
    return 0;
  }
  platform::gdi::Image image;
  if (platform::gdi::DecodeBmp(data, size, &image, nullptr) || platform::gdi::DecodePng(data, size, &image, nullptr) ||
      platform::gdi::DecodeJpeg(data, size, &image, nullptr)) {
    if (!read || image.width != info.width || image.height != info.height || info.frames != 1) __builtin_trap();
  }
  return 0;
}
