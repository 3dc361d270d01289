#include "gamesdk/PictureSize.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/image/Image.h"

namespace {

using platform::image::HeaderRead;
using platform::image::Le16;
using platform::image::Le32;

HeaderRead Sides(int64_t width, int64_t height, DWORD* w, DWORD* h) {
  if (width <= 0 || height <= 0 || width > 0xFFFFFFFFll || height > 0xFFFFFFFFll) return HeaderRead::kNone;
  *w = static_cast<DWORD>(width);
  *h = static_cast<DWORD>(height);
  return HeaderRead::kSides;
}

// The formats the device reads through platform/image: their sides as
// its header reader gives them.
HeaderRead Shared(HeaderRead (*sides)(const uint8_t*, size_t, int64_t*, int64_t*), const BYTE* d, size_t n,
                  DWORD* w, DWORD* h) {
  int64_t width = 0, height = 0;
  const HeaderRead got = sides(d, n, &width, &height);
  return got == HeaderRead::kSides ? Sides(width, height, w, h) : got;
}

// "DDS ", then the 124-byte header: its length, flags, height and width.
HeaderRead DdsSize(const BYTE* d, size_t n, DWORD* w, DWORD* h) {
  if (n < 20) return HeaderRead::kShort;
  if (Le32(d + 4) != 124) return HeaderRead::kNone;
  return Sides(Le32(d + 16), Le32(d + 12), w, h);
}

// "P6" or "P3", then width and height as decimal text, with blanks and
// "#" comments between, each number at most 1000000 as the device reads
// them.
HeaderRead PpmSize(const BYTE* d, size_t n, DWORD* w, DWORD* h) {
  const size_t end = std::min(n, kPpmHeadBytes);
  size_t at = 2;
  int64_t sides[2] = {0, 0};
  for (int64_t& side : sides) {
    while (at < end && (d[at] == '#' || std::isspace(d[at]))) {
      if (d[at] == '#') {
        while (at < end && d[at] != '\n' && d[at] != '\r') ++at;
      } else {
        ++at;
      }
    }
    if (at == end || !std::isdigit(d[at])) return HeaderRead::kNone;
    for (; at < end && std::isdigit(d[at]); ++at) {
      side = side * 10 + (d[at] - '0');
      if (side > 1000000) return HeaderRead::kNone;
    }
  }
  return Sides(sides[0], sides[1], w, h);
}

// The 18-byte header: width and height at 12 and 14.
HeaderRead TgaSize(const BYTE* d, size_t n, DWORD* w, DWORD* h) {
  if (n < 18) return HeaderRead::kShort;
  return Sides(Le16(d + 12), Le16(d + 14), w, h);
}

HeaderRead Read(const BYTE* d, size_t n, DWORD* w, DWORD* h) {
  *w = *h = 0;
  auto is = [&](const char* text, size_t k) { return n >= k && std::memcmp(d, text, k) == 0; };
  if (is("BM", 2)) return Shared(platform::image::BmpSides, d, n, w, h);
  if (is("\x89PNG", 4)) return Shared(platform::image::PngSides, d, n, w, h);
  if (is("\xFF\xD8", 2)) return Shared(platform::image::JpegSides, d, n, w, h);
  if (is("DDS ", 4)) return DdsSize(d, n, w, h);
  if (is("P6", 2) || is("P3", 2)) return PpmSize(d, n, w, h);
  return TgaSize(d, n, w, h);
}

}  // namespace

PictureSizeResult ReadPictureSize(const BYTE* data, size_t size, DWORD* width, DWORD* height) {
  return Read(data, size, width, height) == HeaderRead::kSides ? PictureSizeResult::kOk
                                                                : PictureSizeResult::kUnreadable;
}

PictureSizeResult ReadPictureFileSize(const char* path, DWORD* width, DWORD* height) {
  *width = *height = 0;
  if (path == nullptr) return PictureSizeResult::kMissing;
  HeaderRead got = HeaderRead::kNone;
  const auto read = [width, height](const uint8_t* d, size_t n) { return Read(d, n, width, height); };
  if (!platform::image::ReadPictureHead(platform::MapPath(path), read, &got)) return PictureSizeResult::kMissing;
  if (got == HeaderRead::kSides) return PictureSizeResult::kOk;
  *width = *height = 0;
  return PictureSizeResult::kUnreadable;
}
