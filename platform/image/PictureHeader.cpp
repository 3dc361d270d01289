// The sides BMP, PNG and JPEG files declare in their headers, read as the
// decoders of this layer read the same fields; the images of a GIF counted
// from their descriptors as the drawing layer's decoder walks its blocks;
// and a file's format told by its first bytes, for every reader of
// pictures. The TGA, PPM and DDS headers are read beside their decoders
// (Tga.cpp, Ppm.cpp, Dds.cpp), by the same code; files are read for their
// headers by the picture door (PictureFile.cpp).
//
// Limits: the bytes given.
// Depends on: Image.h, PictureDoor.h.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/image/Image.h"
#include "platform/image/PictureDoor.h"

namespace platform::image {

namespace {

HeaderRead Sides(int64_t w, int64_t h, int64_t* width, int64_t* height) {
  *width = w;
  *height = h;
  return HeaderRead::kSides;
}

}  // namespace

// File header (14 bytes), then the info header: 12 bytes with 16-bit
// sides, or 40 up to 124 with signed 32-bit ones (a negative height runs
// top-down); the decoder reads no other length.
HeaderRead BmpSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  if (n < 18) return HeaderRead::kShort;
  const uint32_t header = Le32(d + 14);
  if (header == 12) return n < 22 ? HeaderRead::kShort : Sides(Le16(d + 18), Le16(d + 20), width, height);
  if (header < 40 || header > 124) return HeaderRead::kNone;
  if (n < 26) return HeaderRead::kShort;
  const int64_t rows = static_cast<int32_t>(Le32(d + 22));
  return Sides(static_cast<int32_t>(Le32(d + 18)), rows < 0 ? -rows : rows, width, height);
}

// The signature, then the IHDR chunk first: its length, its type, width,
// height (big-endian).
HeaderRead PngSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  if (n < 24) return HeaderRead::kShort;
  if (std::memcmp(d + 12, "IHDR", 4) != 0) return HeaderRead::kNone;
  return Sides(Be32(d + 16), Be32(d + 20), width, height);
}

// Segments after the start of the image, each 0xFF, its marker and (for
// all but the bare markers) a big-endian length that counts itself, up to
// the first start-of-frame segment: its precision, then height and width.
HeaderRead JpegSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  size_t at = 2;
  for (;;) {
    if (at + 4 > n) return HeaderRead::kShort;
    // Bytes between segments that are no marker, fill bytes and stuffed
    // zeros are passed over, as the decoder passes over them.
    if (d[at] != 0xFF || d[at + 1] == 0xFF || d[at + 1] == 0x00) {
      ++at;
      continue;
    }
    const uint8_t marker = d[at + 1];
    // Markers without a length: restarts and the temporary marker.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    // A second start of the image, its end or the scan before any frame:
    // the decoder refuses the file.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return HeaderRead::kNone;
    const uint32_t length = Be16(d + at + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7) return HeaderRead::kNone;  // shorter than its own fields
      return at + 9 > n ? HeaderRead::kShort : Sides(Be16(d + at + 7), Be16(d + at + 5), width, height);
    }
    // A length below its own two bytes holds nothing more, as the decoder
    // reads it.
    at += 2 + std::max<size_t>(length, 2);
  }
}

namespace {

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
HeaderRead GifHead(const uint8_t* d, size_t n, PictureHead* head) {
  if (n < 13) return HeaderRead::kShort;
  head->width = static_cast<int>(Le16(d + 6));
  head->height = static_cast<int>(Le16(d + 8));
  head->frames = 0;
  head->framePixels = 0;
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
      ++head->frames;
      head->framePixels += int64_t{Le16(d + at + 5)} * Le16(d + at + 7);
      const size_t end = SkipSubBlocks(d, n, at + 10 + ColourTable(d[at + 9]) + 1);
      if (end == 0) return HeaderRead::kShort;
      at = end;
    } else {
      return HeaderRead::kSides;
    }
  }
}

// One image of the sides its format's header reader gives.
HeaderRead OneImage(const uint8_t* d, size_t n, PictureHead* head) {
  int64_t width = 0, height = 0;
  const HeaderRead got = PictureSides(head->format, d, n, &width, &height);
  if (got != HeaderRead::kSides) return got;
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return HeaderRead::kNone;
  head->width = static_cast<int>(width);
  head->height = static_cast<int>(height);
  head->frames = 1;
  head->framePixels = width * height;
  return HeaderRead::kSides;
}

// All the bytes there are: a GIF that ends before its trailer holds the
// images counted so far, as its decoder keeps what it read.
bool Final(HeaderRead got, const PictureHead& head) {
  return got == HeaderRead::kSides || (got == HeaderRead::kShort && head.frames > 0);
}

}  // namespace

PictureFormat PictureFormatOf(const uint8_t* d, size_t n, unsigned formats) {
  auto is = [d, n](const char* signature, size_t length) {
    return n >= length && std::memcmp(d, signature, length) == 0;
  };
  if (is("BM", 2)) return PictureFormat::kBmp;
  if (is("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPng;
  if (is("\xFF\xD8", 2)) return PictureFormat::kJpeg;
  // Any version after "GIF", as the decoder takes it.
  if (is("GIF", 3)) return PictureFormat::kGif;
  if ((formats & kDdsFiles) != 0 && is("DDS ", 4)) return PictureFormat::kDds;
  if ((formats & kPpmFiles) != 0 && (is("P6", 2) || is("P3", 2))) return PictureFormat::kPpm;
  if ((formats & kTgaFiles) != 0) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
}

HeaderRead PictureSides(PictureFormat format, const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  switch (format) {
    case PictureFormat::kBmp:
      return BmpSides(d, n, width, height);
    case PictureFormat::kPng:
      return PngSides(d, n, width, height);
    case PictureFormat::kJpeg:
      return JpegSides(d, n, width, height);
    case PictureFormat::kTga:
      return TgaSides(d, n, width, height);
    case PictureFormat::kPpm:
      return PpmSides(d, n, width, height);
    case PictureFormat::kDds:
      return DdsSides(d, n, width, height);
    case PictureFormat::kGif:
    case PictureFormat::kUnknown:
      break;
  }
  return HeaderRead::kNone;
}

HeaderRead ReadPictureHeadBytes(const uint8_t* d, size_t n, PictureHead* head, unsigned formats) {
  *head = PictureHead();
  head->format = PictureFormatOf(d, n, formats);
  if (head->format == PictureFormat::kGif) return GifHead(d, n, head);
  if (head->format == PictureFormat::kUnknown) return n < 8 ? HeaderRead::kShort : HeaderRead::kNone;
  return OneImage(d, n, head);
}

bool ReadWholePictureHead(const uint8_t* d, size_t n, PictureHead* head, unsigned formats) {
  return Final(ReadPictureHeadBytes(d, n, head, formats), *head);
}

}  // namespace platform::image
