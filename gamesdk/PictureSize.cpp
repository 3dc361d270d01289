#include "gamesdk/PictureSize.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The picture formats' numbers, as their files store them.
DWORD Le16(const BYTE* p) { return static_cast<DWORD>(p[0] | (p[1] << 8)); }
DWORD Le32(const BYTE* p) { return Le16(p) | (Le16(p + 2) << 16); }
DWORD Be16(const BYTE* p) { return static_cast<DWORD>((p[0] << 8) | p[1]); }
DWORD Be32(const BYTE* p) { return (Be16(p) << 16) | Be16(p + 2); }

PictureSizeResult Sides(int64_t width, int64_t height, DWORD* w, DWORD* h) {
  if (width <= 0 || height <= 0 || width > 0xFFFFFFFFll || height > 0xFFFFFFFFll) {
    return PictureSizeResult::kUnreadable;
  }
  *w = static_cast<DWORD>(width);
  *h = static_cast<DWORD>(height);
  return PictureSizeResult::kOk;
}

// The file header (14 bytes), then the info header's length and the
// sides: 16-bit in the old 12-byte header, 32-bit signed in the longer
// ones, where a negative height means rows from the top.
PictureSizeResult BmpSize(const PictureBytes& read, DWORD* w, DWORD* h) {
  BYTE head[26];
  if (!read(0, sizeof(head), head)) return PictureSizeResult::kUnreadable;
  const DWORD infoSize = Le32(head + 14);
  if (infoSize == 12) return Sides(Le16(head + 18), Le16(head + 20), w, h);
  if (infoSize < 40 || infoSize > 124) return PictureSizeResult::kUnreadable;
  const int64_t height = static_cast<int32_t>(Le32(head + 22));
  return Sides(static_cast<int32_t>(Le32(head + 18)), height < 0 ? -height : height, w, h);
}

// The signature, then the IHDR chunk first: its length, name, width and
// height (big-endian).
PictureSizeResult PngSize(const PictureBytes& read, DWORD* w, DWORD* h) {
  BYTE head[24];
  if (!read(0, sizeof(head), head) || std::memcmp(head + 12, "IHDR", 4) != 0) return PictureSizeResult::kUnreadable;
  return Sides(Be32(head + 16), Be32(head + 20), w, h);
}

// Marker segments after the start of the image, each 0xFF, its marker and
// (for all but the bare markers) a big-endian length that counts itself;
// the first start-of-frame segment gives the height and width, and the
// scan may not come before it.
PictureSizeResult JpegSize(const PictureBytes& read, DWORD* w, DWORD* h) {
  uint64_t at = 2;
  for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
    BYTE marker[2];
    if (!read(at, 2, marker) || marker[0] != 0xFF) return PictureSizeResult::kUnreadable;
    at += 2;
    const BYTE m = marker[1];
    if (m == 0xFF) {  // fill before the marker
      --at;
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
    if (m == 0xD8 || m == 0xD9 || m == 0xDA) return PictureSizeResult::kUnreadable;
    BYTE length[2];
    if (!read(at, 2, length) || Be16(length) < 2) return PictureSizeResult::kUnreadable;
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      BYTE sof[5];  // precision, height, width
      if (Be16(length) < 7 || !read(at + 2, sizeof(sof), sof)) return PictureSizeResult::kUnreadable;
      return Sides(Be16(sof + 3), Be16(sof + 1), w, h);
    }
    at += Be16(length);
  }
  return PictureSizeResult::kUnreadable;
}

// "DDS ", then the 124-byte header: its length, flags, height and width.
PictureSizeResult DdsSize(const PictureBytes& read, DWORD* w, DWORD* h) {
  BYTE head[20];
  if (!read(0, sizeof(head), head) || Le32(head + 4) != 124) return PictureSizeResult::kUnreadable;
  return Sides(Le32(head + 16), Le32(head + 12), w, h);
}

// "P6" or "P3", then width and height as decimal text, with blanks and
// "#" comments between, each number at most 1000000 as the device reads
// them.
PictureSizeResult PpmSize(const PictureBytes& read, DWORD* w, DWORD* h) {
  uint64_t at = 2;
  BYTE c = 0;
  auto next = [&]() { return at < kPpmHeadBytes && read(at, 1, &c); };
  int64_t sides[2] = {0, 0};
  for (int64_t& side : sides) {
    bool more = next();
    while (more && (c == '#' || std::isspace(c))) {
      if (c == '#') {
        while (more && c != '\n' && c != '\r') {
          ++at;
          more = next();
        }
      } else {
        ++at;
        more = next();
      }
    }
    if (!more || !std::isdigit(c)) return PictureSizeResult::kUnreadable;
    for (; more && std::isdigit(c); ++at, more = next()) {
      side = side * 10 + (c - '0');
      if (side > 1000000) return PictureSizeResult::kUnreadable;
    }
  }
  return Sides(sides[0], sides[1], w, h);
}

// The 18-byte header: width and height at 12 and 14.
PictureSizeResult TgaSize(const PictureBytes& read, DWORD* w, DWORD* h) {
  BYTE head[18];
  if (!read(0, sizeof(head), head)) return PictureSizeResult::kUnreadable;
  return Sides(Le16(head + 12), Le16(head + 14), w, h);
}

}  // namespace

PictureSizeResult ReadPictureSize(const PictureBytes& read, DWORD* width, DWORD* height) {
  *width = *height = 0;
  BYTE sign[8] = {};
  size_t have = sizeof(sign);
  while (have > 0 && !read(0, have, sign)) --have;
  auto is = [&](const char* text, size_t n) { return have >= n && std::memcmp(sign, text, n) == 0; };
  if (is("BM", 2)) return BmpSize(read, width, height);
  if (is("\x89PNG", 4)) return PngSize(read, width, height);
  if (is("\xFF\xD8", 2)) return JpegSize(read, width, height);
  if (is("DDS ", 4)) return DdsSize(read, width, height);
  if (is("P6", 2) || is("P3", 2)) return PpmSize(read, width, height);
  return TgaSize(read, width, height);
}

PictureSizeResult ReadPictureSize(const BYTE* data, size_t size, DWORD* width, DWORD* height) {
  return ReadPictureSize(
      [data, size](uint64_t offset, size_t n, BYTE* out) {
        if (offset > size || n > size - offset) return false;
        if (n > 0) std::memcpy(out, data + offset, n);
        return true;
      },
      width, height);
}

PictureSizeResult ReadPictureFileSize(const char* path, DWORD* width, DWORD* height) {
  *width = *height = 0;
  if (path == nullptr) return PictureSizeResult::kMissing;
  platform::RegularFileResult opened = platform::RegularFileResult::kOk;
  uint64_t size = 0;
  FILE* file = platform::OpenRegularFile(platform::MapPath(path), &size, &opened);
  if (file == nullptr) return PictureSizeResult::kMissing;
  const PictureSizeResult result = ReadPictureSize(
      [file, size](uint64_t offset, size_t n, BYTE* out) {
        if (offset > size || n > size - offset) return false;
        return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && fread(out, 1, n, file) == n;
      },
      width, height);
  fclose(file);
  return result;
}
