#include "gamesdk/PictureSize.h"

#include "platform/image/Image.h"

namespace {

namespace image = platform::image;
using image::HeaderRead;

HeaderRead Read(const BYTE* d, size_t n, DWORD* w, DWORD* h) {
  *w = *h = 0;
  HeaderRead (*sides)(const uint8_t*, size_t, int64_t*, int64_t*) = nullptr;
  switch (image::PictureFormatOf(d, n, image::kDeviceFiles)) {
    case image::PictureFormat::kBmp:
      sides = image::BmpSides;
      break;
    case image::PictureFormat::kPng:
      sides = image::PngSides;
      break;
    case image::PictureFormat::kJpeg:
      sides = image::JpegSides;
      break;
    case image::PictureFormat::kTga:
      sides = image::TgaSides;
      break;
    case image::PictureFormat::kPpm:
      sides = image::PpmSides;
      break;
    case image::PictureFormat::kDds:
      sides = image::DdsSides;
      break;
    default:
      return HeaderRead::kNone;  // a GIF, which the device does not read
  }
  int64_t width = 0, height = 0;
  const HeaderRead got = sides(d, n, &width, &height);
  if (got != HeaderRead::kSides) return got;
  if (width <= 0 || height <= 0 || width > 0xFFFFFFFFll || height > 0xFFFFFFFFll) return HeaderRead::kNone;
  *w = static_cast<DWORD>(width);
  *h = static_cast<DWORD>(height);
  return HeaderRead::kSides;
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
  if (!image::ReadPictureHead(platform::MapPath(path), read, &got)) return PictureSizeResult::kMissing;
  if (got == HeaderRead::kSides) return PictureSizeResult::kOk;
  *width = *height = 0;
  return PictureSizeResult::kUnreadable;
}
