// The sides BMP, PNG and JPEG files declare in their headers, read as the
// decoders of this layer read the same fields, and the reading of a
// file's header bytes: its head, then the whole file only when the answer
// lies further in.
//
// Limits: a file's header is looked for in its first kHeadBytes, then in
//   the whole file up to kMaxFileBytes.
// Depends on: Image.h; platform/core (RegularFile.h).
#include <algorithm>
#include <cstring>

#include "platform/core/RegularFile.h"
#include "platform/image/Image.h"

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

bool ReadPictureHead(const std::string& osPath, const HeaderReader& read, HeaderRead* got) {
  uint64_t size = 0;
  RegularFileResult opened = RegularFileResult::kError;
  FILE* file = OpenRegularFile(osPath, &size, &opened);
  if (file == nullptr) return false;
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, kHeadBytes)));
  const bool whole = fread(head.data(), 1, head.size(), file) == head.size();
  fclose(file);
  if (!whole) {
    *got = HeaderRead::kNone;
    return true;
  }
  *got = read(head.data(), head.size());
  if (*got != HeaderRead::kShort || head.size() == size) return true;
  // The answer lies further in: the whole file, as its decoder reads it.
  std::vector<uint8_t> all;
  *got = ReadRegularFile(osPath, kMaxFileBytes, &all) == RegularFileResult::kOk ? read(all.data(), all.size())
                                                                                 : HeaderRead::kNone;
  return true;
}

}  // namespace platform::image
