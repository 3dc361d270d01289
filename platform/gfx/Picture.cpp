// Picture files through the picture door's bytes path (the shared readers
// of platform/image), with the D3D format each file's pixels are stored
// in.
//
// Limits: pictures up to kMaxPictureSide a side; what the shared readers
//   refuse (Image.h) is refused here.
// Depends on: Picture.h; platform/image (PictureDoor.h).
#include "platform/gfx/Picture.h"

#include "platform/image/PictureDoor.h"

namespace platform {
namespace gfx {

namespace {

D3DFORMAT FormatOfPixels(image::PixelFormat f) {
  switch (f) {
    case image::PixelFormat::kPalette:
      return D3DFMT_P8;
    case image::PixelFormat::kGrey:
      return D3DFMT_L8;
    case image::PixelFormat::kRgb555:
      return D3DFMT_X1R5G5B5;
    case image::PixelFormat::kArgb1555:
      return D3DFMT_A1R5G5B5;
    case image::PixelFormat::kRgb565:
      return D3DFMT_R5G6B5;
    case image::PixelFormat::kRgb24:
      return D3DFMT_R8G8B8;
    case image::PixelFormat::kXrgb32:
      return D3DFMT_X8R8G8B8;
    case image::PixelFormat::kArgb32:
      return D3DFMT_A8R8G8B8;
    case image::PixelFormat::kRgb444:
      return D3DFMT_X4R4G4B4;
    case image::PixelFormat::kArgb4444:
      return D3DFMT_A4R4G4B4;
    case image::PixelFormat::kGreyAlpha:
      return D3DFMT_A8L8;
    case image::PixelFormat::kUnknown:
      break;
  }
  return D3DFMT_UNKNOWN;
}

D3DXIMAGE_FILEFORMAT FileFormatOf(image::PictureFormat f) {
  switch (f) {
    case image::PictureFormat::kPng:
      return D3DXIFF_PNG;
    case image::PictureFormat::kJpeg:
      return D3DXIFF_JPG;
    case image::PictureFormat::kTga:
      return D3DXIFF_TGA;
    case image::PictureFormat::kPpm:
      return D3DXIFF_PPM;
    case image::PictureFormat::kDds:
      return D3DXIFF_DDS;
    default:
      return D3DXIFF_BMP;
  }
}

// Through the picture door's bytes path, at the device's side.
bool Decode(unsigned formats, const BYTE* data, size_t size, Picture* out) {
  image::PictureUse use;
  use.name = "纹理";
  use.formats = formats;
  use.maxSide = static_cast<int>(kMaxPictureSide);
  image::Image decoded;
  image::PictureHead head;
  if (!image::PictureDoor::DecodeLoose(data, size, use, &decoded, &head, nullptr)) return false;
  TakePicture(&decoded, head.format, out);
  return true;
}

}  // namespace

void TakePicture(image::Image* decoded, image::PictureFormat fileFormat, Picture* out) {
  out->width = decoded->width;
  out->height = decoded->height;
  out->format = FormatOfPixels(decoded->format);
  out->fileFormat = FileFormatOf(fileFormat);
  out->pixels = std::move(decoded->px);
  decoded->px.clear();
  decoded->width = decoded->height = 0;
}

bool DecodeBmp(const BYTE* data, size_t size, Picture* out) { return Decode(image::kBmpFiles, data, size, out); }

bool DecodePng(const BYTE* data, size_t size, Picture* out) { return Decode(image::kPngFiles, data, size, out); }

bool DecodeJpeg(const BYTE* data, size_t size, Picture* out) { return Decode(image::kJpegFiles, data, size, out); }

bool DecodeTga(const BYTE* data, size_t size, Picture* out) { return Decode(image::kTgaFiles, data, size, out); }

bool DecodePpm(const BYTE* data, size_t size, Picture* out) { return Decode(image::kPpmFiles, data, size, out); }

bool DecodeDds(const BYTE* data, size_t size, Picture* out) { return Decode(image::kDdsFiles, data, size, out); }

bool DecodePicture(const BYTE* data, size_t size, Picture* out) {
  // A GIF the device does not read.
  return Decode(image::kDeviceFiles, data, size, out);
}

}  // namespace gfx
}  // namespace platform
