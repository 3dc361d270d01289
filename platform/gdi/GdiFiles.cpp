// Bitmaps from BMP files, and PNG snapshots of bitmaps.
//
// Limits: BMP files through Codecs.h; PNG output is opaque.
// Depends on: Codecs.h, GdiPrivate.h; platform/core (Path.h).
#include "platform/core/Path.h"
#include "platform/gdi/Codecs.h"
#include "platform/gdi/GdiPrivate.h"

using namespace platform::gdi;

HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (name == nullptr || type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) == 0 || width < 0 || height < 0) {
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  Image image;
  if (!platform::image::ReadPictureFile(platform::MapPath(name), &bytes, nullptr) ||
      !DecodeBmp(bytes.data(), bytes.size(), &image, nullptr)) {
    return nullptr;
  }
  const int w = width != 0 ? width : image.width;
  const int h = height != 0 ? height : image.height;
  BitmapObject* b = NewBitmap(w, h, false);
  if (b == nullptr) return nullptr;
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(int64_t{y} * image.height / h);
    const uint32_t* s = image.px.data() + static_cast<size_t>(sy) * static_cast<size_t>(image.width);
    uint32_t* d = b->Row(y);
    for (int x = 0; x < w; ++x) d[x] = s[int64_t{x} * image.width / w] & 0xFFFFFFu;
  }
  return b;
}

namespace platform {

bool SaveBitmapPng(HBITMAP bitmap, const std::string& osPath) {
  BitmapObject* b = AsBitmap(bitmap);
  return b != nullptr && platform::image::WritePng(osPath, b->px.data(), b->width, b->height, b->width, false);
}

bool SaveDCPng(HDC dc, const std::string& osPath) {
  DcObject* d = AsDC(dc);
  return d != nullptr && d->bitmap != nullptr &&
         platform::image::WritePng(osPath, d->bitmap->px.data(), d->bitmap->width, d->bitmap->height,
                                   d->bitmap->width, false);
}

}  // namespace platform
