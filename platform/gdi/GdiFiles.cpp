// Bitmaps from picture files through the picture door, and PNG snapshots
// of bitmaps.
//
// Limits: LoadImage reads BMP files only (Codecs.h), within the drawing
//   layer's side, at the size asked for: a file drawn smaller is read only
//   in the rows that size needs; PNG output is opaque.
// Depends on: Codecs.h, GdiPrivate.h; platform/image (PictureDoor.h).
#include "platform/gdi/Codecs.h"
#include "platform/gdi/GdiPrivate.h"
#include "platform/image/PictureDoor.h"

using namespace platform::gdi;

namespace {

// A bitmap that takes the pixels as they are, without a second copy;
// bitmaps have no alpha.
BitmapObject* Adopt(Image* image) {
  if (image->width <= 0 || image->height <= 0 || image->width > kMaxBitmapSide || image->height > kMaxBitmapSide ||
      int64_t{image->width} * image->height > kMaxBitmapPixels) {
    return nullptr;
  }
  BitmapObject* b = NewBitmap(1, 1, false);
  if (b == nullptr) return nullptr;
  for (uint32_t& p : image->px) p &= 0xFFFFFFu;
  b->width = image->width;
  b->height = image->height;
  b->px = std::move(image->px);
  return b;
}

}  // namespace

HANDLE LoadImage(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (name == nullptr || type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) == 0 || width < 0 || height < 0) {
    return nullptr;
  }
  platform::image::PictureUse use;
  use.name = "位图";
  use.formats = platform::image::kBmpFiles;
  use.maxSide = kMaxImageSide;
  if (width != 0 || height != 0) {
    // One side given: the door takes the other from the file.
    use.fit = platform::image::PictureFit::kScaled;
    use.drawWidth = width;
    use.drawHeight = height;
  }
  return platform::LoadPictureBitmap(name, use, nullptr, nullptr);
}

namespace platform {

HBITMAP LoadPictureBitmap(const char* path, const image::PictureUse& use, image::PictureCollection* collection,
                          image::PictureAdmission* admission, bool quiet) {
  image::PictureAdmission own;
  image::PictureAdmission& a = admission != nullptr ? *admission : own;
  if (path == nullptr) {
    a = image::PictureAdmission();
    return nullptr;
  }
  a = image::PictureDoor::Process().Admit(path, use, collection, quiet);
  return DecodePictureBitmap(&a);
}

HBITMAP DecodePictureBitmap(image::PictureAdmission* admission) {
  Image picture;
  if (admission == nullptr || !admission->Admitted() ||
      !image::PictureDoor::Process().Decode(admission, &picture)) {
    return nullptr;
  }
  BitmapObject* b = Adopt(&picture);
  if (b == nullptr) admission->charge.Release();
  return reinterpret_cast<HBITMAP>(b);
}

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
