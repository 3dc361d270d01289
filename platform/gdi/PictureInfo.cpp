// The size a picture file declares, from its header, without decoding it:
// what lets a caller hold pictures to a bound before they cost anything.
//
// Limits: BMP, JPEG, PNG and GIF, the formats LoadImage and OleLoadPicture
//   read; the sizes are what the file says, which its decoder may still
//   refuse. A GIF's images are counted from their descriptors, walked
//   through the blocks as the decoder walks them.
// Depends on: Gdi.h; platform/core (Path.h, RegularFile.h), platform/image
//   (its file bound).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Path.h"
#include "platform/core/RegularFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/Image.h"

namespace platform {

namespace {

// What the bytes held of the answer: all of it, not yet all of it (more of
// the file may give it), or nothing this reader knows.
enum class Got { kInfo, kShort, kNone };

// The first bytes of a file, which hold the header of every format but a
// GIF's images and a JPEG's frame header behind large metadata.
constexpr size_t kHeadBytes = size_t{64} << 10;

uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }
uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }

Got Sized(int64_t width, int64_t height, PictureInfo* info) {
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return Got::kNone;
  info->width = static_cast<int>(width);
  info->height = static_cast<int>(height);
  info->frames = 1;
  info->framePixels = width * height;
  return Got::kInfo;
}

// File header (14 bytes), then the info header: 12 bytes with 16-bit
// sides, or 40 and more with signed 32-bit ones (a negative height runs
// top-down).
Got BmpInfo(const uint8_t* d, size_t n, PictureInfo* info) {
  if (n < 18) return Got::kShort;
  const uint32_t header = Le32(d + 14);
  if (header == 12) return n < 22 ? Got::kShort : Sized(Le16(d + 18), Le16(d + 20), info);
  if (header < 40) return Got::kNone;
  if (n < 26) return Got::kShort;
  const int64_t height = static_cast<int32_t>(Le32(d + 22));
  return Sized(static_cast<int32_t>(Le32(d + 18)), height < 0 ? -height : height, info);
}

// The signature, then the IHDR chunk: its length, its type, width, height.
Got PngInfo(const uint8_t* d, size_t n, PictureInfo* info) {
  if (n < 24) return Got::kShort;
  if (memcmp(d + 12, "IHDR", 4) != 0) return Got::kNone;
  return Sized(Be32(d + 16), Be32(d + 20), info);
}

// Segments with lengths up to a start-of-frame segment, which holds the
// precision, then height and width.
Got JpegInfo(const uint8_t* d, size_t n, PictureInfo* info) {
  size_t at = 2;
  for (;;) {
    if (at + 4 > n) return Got::kShort;
    // Bytes between segments that are no marker, fill bytes and stuffed
    // zeros are passed over, as the decoder passes over them.
    if (d[at] != 0xFF || d[at + 1] == 0xFF || d[at + 1] == 0x00) {
      ++at;
      continue;
    }
    const uint8_t marker = d[at + 1];
    // Markers without a length: the start and end of the image, restarts.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return Got::kNone;  // no frame before the scan
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return at + 9 > n ? Got::kShort : Sized(Be16(d + at + 7), Be16(d + at + 5), info);
    // A length below its own two bytes holds nothing more, as the decoder
    // reads it.
    at += 2 + std::max<size_t>(Be16(d + at + 2), 2);
  }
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
Got GifInfo(const uint8_t* d, size_t n, PictureInfo* info) {
  if (n < 13) return Got::kShort;
  info->width = static_cast<int>(Le16(d + 6));
  info->height = static_cast<int>(Le16(d + 8));
  info->frames = 0;
  info->framePixels = 0;
  size_t at = 13 + ColourTable(d[10]);
  for (;;) {
    if (at >= n) return Got::kShort;
    const uint8_t block = d[at];
    if (block == 0x3B) return Got::kInfo;
    if (block == 0x21) {
      if (at + 2 > n) return Got::kShort;
      const size_t end = SkipSubBlocks(d, n, at + 2);
      if (end == 0) return Got::kShort;
      at = end;
    } else if (block == 0x2C) {
      if (at + 10 > n) return Got::kShort;
      ++info->frames;
      info->framePixels += int64_t{Le16(d + at + 5)} * Le16(d + at + 7);
      const size_t end = SkipSubBlocks(d, n, at + 10 + ColourTable(d[at + 9]) + 1);
      if (end == 0) return Got::kShort;
      at = end;
    } else {
      return Got::kInfo;
    }
  }
}

Got Read(const uint8_t* d, size_t n, PictureInfo* info) {
  *info = PictureInfo();
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return BmpInfo(d, n, info);
  if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return PngInfo(d, n, info);
  if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return JpegInfo(d, n, info);
  // Any version after "GIF", as the decoder takes it.
  if (n >= 3 && memcmp(d, "GIF", 3) == 0) return GifInfo(d, n, info);
  return n < 8 ? Got::kShort : Got::kNone;
}

// All the bytes there are: a GIF that ends before its trailer holds the
// images counted so far, as its decoder keeps what it read.
bool Final(Got got, const PictureInfo& info) { return got == Got::kInfo || (got == Got::kShort && info.frames > 0); }

}  // namespace

bool ReadPictureInfo(const void* data, size_t size, PictureInfo* info) {
  if (data == nullptr || info == nullptr) return false;
  return Final(Read(static_cast<const uint8_t*>(data), size, info), *info);
}

bool ReadPictureFileInfo(const char* path, PictureInfo* info) {
  if (path == nullptr || info == nullptr) return false;
  const std::string os = MapPath(path);
  uint64_t size = 0;
  RegularFileResult result = RegularFileResult::kError;
  FILE* file = OpenRegularFile(os, &size, &result);
  if (file == nullptr) return false;
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, kHeadBytes)));
  const bool read = fread(head.data(), 1, head.size(), file) == head.size();
  fclose(file);
  if (!read) return false;
  const Got got = Read(head.data(), head.size(), info);
  if (got == Got::kInfo) return true;
  if (got == Got::kNone || head.size() == size) return Final(got, *info);
  // The answer lies further in: the whole file, as its decoder reads it.
  std::vector<uint8_t> whole;
  if (ReadRegularFile(os, image::kMaxFileBytes, &whole) != RegularFileResult::kOk) return false;
  return Final(Read(whole.data(), whole.size(), info), *info);
}

}  // namespace platform
