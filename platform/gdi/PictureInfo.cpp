// The size a picture file declares, from its header, without decoding it:
// what lets a caller hold pictures to a bound before they cost anything.
//
// Limits: BMP, JPEG, PNG and GIF, the formats LoadImage and OleLoadPicture
//   read; the sizes are what the file says, which its decoder may still
//   refuse. BMP, JPEG and PNG are read by platform/image's header reader,
//   which the device's resource manager shares; a GIF's images are counted
//   here from their descriptors, walked through the blocks as the decoder
//   walks them.
// Depends on: Gdi.h; platform/core (Path.h), platform/image (its header
//   reader).
#include <cstring>

#include "platform/core/Path.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/Image.h"

namespace platform {

namespace {

using image::HeaderRead;
using image::Le16;

HeaderRead Sized(int64_t width, int64_t height, PictureInfo* info) {
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return HeaderRead::kNone;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->frames = 1;
  info->framePixels = width * height;
  return HeaderRead::kSides;
}

// One image of the sides the shared header reader gives.
HeaderRead OneImage(HeaderRead (*sides)(const uint8_t*, size_t, int64_t*, int64_t*), const uint8_t* d, size_t n,
             PictureInfo* info) {
  int64_t width = 0, height = 0;
  const HeaderRead got = sides(d, n, &width, &height);
  return got == HeaderRead::kSides ? Sized(width, height, info) : got;
}

// The end of the sub-block run at `at` (past its zero byte), or 0 when
// the data end first.
size_t SkipSubBlocks(const uint8_t* d, size_t n, size_t at) {
  while (at < n) {
    const uint8_t length = d[at];
    at += 1 + size_t{length};
    if (length == 0) return at <= n ? at : 0;
  }
  return 0;
}

size_t ColourTable(uint8_t packed) { return (packed & 0x80) != 0 ? size_t{3} << ((packed & 7) + 1) : 0; }

// Signature and logical screen (13 bytes), the global colour table, then
// blocks: extensions (0x21, a label, sub-blocks), images (0x2C, a 9-byte
// descriptor, a local colour table, the code size, sub-blocks), the
// trailer (0x3B). Images are counted until the trailer, or until a block
// this walk (and the decoder) cannot read, where the decoder stops too.
HeaderRead GifInfo(const uint8_t* d, size_t n, PictureInfo* info) {
  if (n < 13) return HeaderRead::kShort;
  info->width = static_cast<int>(Le16(d + 6));
  info->height = static_cast<int>(Le16(d + 8));
  info->frames = 0;
  info->framePixels = 0;
  size_t at = 13 + ColourTable(d[10]);
  for (;;) {
    if (at >= n) return HeaderRead::kShort;
    const uint8_t block = d[at];
    if (block == 0x3B) return HeaderRead::kSides;
    if (block == 0x21) {
      if (at + 2 > n) return HeaderRead::kShort;
      const size_t end = SkipSubBlocks(d, n, at + 2);
      if (end == 0) return HeaderRead::kShort;
      at = end;
    } else if (block == 0x2C) {
      if (at + 10 > n) return HeaderRead::kShort;
      ++info->frames;
      info->framePixels += int64_t{Le16(d + at + 5)} * Le16(d + at + 7);
      const size_t end = SkipSubBlocks(d, n, at + 10 + ColourTable(d[at + 9]) + 1);
      if (end == 0) return HeaderRead::kShort;
      at = end;
    } else {
      return HeaderRead::kSides;
    }
  }
}

HeaderRead Read(const uint8_t* d, size_t n, PictureInfo* info) {
  *info = PictureInfo();
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return OneImage(image::BmpSides, d, n, info);
  if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return OneImage(image::PngSides, d, n, info);
  if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return OneImage(image::JpegSides, d, n, info);
  // Any version after "GIF", as the decoder takes it.
  if (n >= 3 && memcmp(d, "GIF", 3) == 0) return GifInfo(d, n, info);
  return n < 8 ? HeaderRead::kShort : HeaderRead::kNone;
}

// All the bytes there are: a GIF that ends before its trailer holds the
// images counted so far, as its decoder keeps what it read.
bool Final(HeaderRead got, const PictureInfo& info) {
  return got == HeaderRead::kSides || (got == HeaderRead::kShort && info.frames > 0);
}

}  // namespace

bool ReadPictureInfo(const void* data, size_t size, PictureInfo* info) {
  if (data == nullptr || info == nullptr) return false;
  return Final(Read(static_cast<const uint8_t*>(data), size, info), *info);
}

bool ReadPictureFileInfo(const char* path, PictureInfo* info) {
  if (path == nullptr || info == nullptr) return false;
  HeaderRead got = HeaderRead::kNone;
  const auto read = [info](const uint8_t* d, size_t n) { return Read(d, n, info); };
  return image::ReadPictureHead(MapPath(path), read, &got) && Final(got, *info);
}

}  // namespace platform
