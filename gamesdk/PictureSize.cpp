#include "gamesdk/PictureSize.h"

#include "platform/image/Image.h"
#include "platform/image/PictureDoor.h"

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
  // Through the picture door, which opens the file once and remembers what
  // its header said for the textures that read it next.
  image::PictureHead head;
  bool opened = false;
  std::pair<int64_t, int64_t> stated;
  image::PictureDoor::Process().ReadHead(osPath, &head, &opened, &stated);
  if (!opened) return PictureSizeResult::kMissing;
  // Sides past what any reader takes are the header's all the same, for
  // the caller to weigh; a GIF, which the device does not read, states
  // none here.
  if (stated.first <= 0 || stated.second <= 0 || stated.first > 0xFFFFFFFFll || stated.second > 0xFFFFFFFFll) {
    return PictureSizeResult::kUnreadable;
  }
  *width = static_cast<DWORD>(stated.first);
  *height = static_cast<DWORD>(stated.second);
  return PictureSizeResult::kOk;
}
