#include "gamesdk/PictureSize.h"

#include "platform/image/Image.h"

namespace {

namespace image = platform::image;
using image::HeaderRead;

HeaderRead Read(const BYTE* d, size_t n, DWORD* w, DWORD* h) {
  *w = *h = 0;
  // A GIF, which the device does not read, has no sides here.
  int64_t width = 0, height = 0;
  const image::PictureFormat format = image::PictureFormatOf(d, n, image::kDeviceFiles);
  const HeaderRead got = image::PictureSides(format, d, n, &width, &height);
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
  return ReadPictureOsFileSize(platform::MapPath(path), width, height);
}

PictureSizeResult ReadPictureOsFileSize(const std::string& osPath, DWORD* width, DWORD* height) {
  *width = *height = 0;
  HeaderRead got = HeaderRead::kNone;
  const auto read = [width, height](const uint8_t* d, size_t n) { return Read(d, n, width, height); };
  if (!image::ReadPictureHead(osPath, read, &got)) return PictureSizeResult::kMissing;
  if (got == HeaderRead::kSides) return PictureSizeResult::kOk;
  *width = *height = 0;
  return PictureSizeResult::kUnreadable;
}
