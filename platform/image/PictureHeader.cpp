// The sides BMP, PNG and JPEG files declare in their headers, read as the
// decoders of this layer read the same fields; a file's format told by its
// first bytes, for every reader of pictures; and what a picture's header
// declares, from bytes or through a ByteSource (the GIF walk is Gif.cpp's,
// beside its decoder). The TGA, PPM and DDS headers are read beside their
// decoders (Tga.cpp, Ppm.cpp, Dds.cpp), by the same code; files are read
// for their headers by the picture door (PictureFile.cpp).
//
// Limits: a JPEG's frame header is looked for through its segments, with
//   at most kJpegMarkerRoom bytes between them.
// Depends on: Image.h, PictureHeader.h.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/image/Image.h"
#include "platform/image/PictureHeader.h"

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

namespace {

// Segments after the start of the image, each 0xFF, its marker and (for
// all but the bare markers) a big-endian length that counts itself, up to
// the first start-of-frame segment: its precision, then height and width.
// Segments are passed over unread; the bytes between them are read one by
// one, as the decoder reads them, and no more of them than it reads.
HeaderRead JpegSidesOf(SourceReader& r, int64_t* width, int64_t* height) {
  if (!r.Seek(2)) return HeaderRead::kShort;
  uint64_t read = 0;
  for (;;) {
    const uint8_t* p = r.Look(4);
    if (p == nullptr) return HeaderRead::kShort;
    if (read > kJpegMarkerRoom) return HeaderRead::kNone;
    // Bytes between segments that are no marker, fill bytes and stuffed
    // zeros are passed over, as the decoder passes over them.
    if (p[0] != 0xFF || p[1] == 0xFF || p[1] == 0x00) {
      r.Skip(1);
      ++read;
      continue;
    }
    const uint8_t marker = p[1];
    // Markers without a length: restarts and the temporary marker.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      r.Skip(2);
      read += 2;
      continue;
    }
    // A second start of the image, its end or the scan before any frame:
    // the decoder refuses the file.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return HeaderRead::kNone;
    const uint32_t length = Be16(p + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7) return HeaderRead::kNone;  // shorter than its own fields
      const uint8_t* f = r.Look(9);
      if (f == nullptr) return HeaderRead::kShort;
      *width = Be16(f + 7);
      *height = Be16(f + 5);
      return HeaderRead::kSides;
    }
    // A length below its own two bytes holds nothing more, as the decoder
    // reads it.
    read += 4;
    if (!r.Skip(2 + std::max<uint64_t>(length, 2))) return HeaderRead::kShort;
  }
}

}  // namespace

HeaderRead JpegSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  SourceReader r(d, n);
  return JpegSidesOf(r, width, height);
}

namespace {

// One image of the sides a header reader gave.
HeaderRead OneImage(HeaderRead got, int64_t width, int64_t height, PictureHead* head) {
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
  if (head->format == PictureFormat::kGif) {
    SourceReader r(d, n);
    return GifImages(r, head);
  }
  if (head->format == PictureFormat::kUnknown) return n < 8 ? HeaderRead::kShort : HeaderRead::kNone;
  int64_t width = 0, height = 0;
  const HeaderRead got = PictureSides(head->format, d, n, &width, &height);
  return OneImage(got, width, height, head);
}

bool ReadWholePictureHead(const uint8_t* d, size_t n, PictureHead* head, unsigned formats) {
  return Final(ReadPictureHeadBytes(d, n, head, formats), *head);
}

bool ReadPictureHeadFrom(const ByteSource& read, uint64_t size, PictureHead* head, unsigned formats) {
  *head = PictureHead();
  SourceReader r(read, size);
  const size_t n = static_cast<size_t>(std::min<uint64_t>(size, kHeadBytes));
  const uint8_t* first = r.Take(n);
  if (first == nullptr) return false;
  head->format = PictureFormatOf(first, n, formats);
  if (head->format == PictureFormat::kUnknown) return false;
  // Walked as far as the answer lies, within the decoder's bounds.
  if (head->format == PictureFormat::kGif) return r.Seek(0) && Final(GifImages(r, head), *head);
  int64_t width = 0, height = 0;
  // A JPEG segment by segment, however far in its frame header lies; every
  // other header lies in the first bytes.
  const HeaderRead got = head->format == PictureFormat::kJpeg ? JpegSidesOf(r, &width, &height)
                                                              : PictureSides(head->format, first, n, &width, &height);
  return Final(OneImage(got, width, height, head), *head);
}

}  // namespace platform::image
