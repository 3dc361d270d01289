// Picture files through the shared readers of platform/image, with the D3D
// format each file's pixels are stored in.
//
// Limits: pictures up to kMaxPictureSide a side; what the shared readers
//   refuse (Image.h) is refused here.
// Depends on: Picture.h; platform/image.
#include "platform/gfx/Picture.h"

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

using Reader = bool (*)(const uint8_t*, size_t, int, image::Image*, std::string*);

bool Decode(Reader read, D3DXIMAGE_FILEFORMAT fileFormat, const BYTE* data, size_t size, Picture* out) {
  image::Image decoded;
  if (!read(data, size, static_cast<int>(kMaxPictureSide), &decoded, nullptr)) return false;
  out->width = decoded.width;
  out->height = decoded.height;
  out->format = FormatOfPixels(decoded.format);
  out->fileFormat = fileFormat;
  out->pixels = std::move(decoded.px);
  return true;
}

}  // namespace

bool DecodeBmp(const BYTE* data, size_t size, Picture* out) {
  return Decode(image::DecodeBmp, D3DXIFF_BMP, data, size, out);
}

bool DecodePng(const BYTE* data, size_t size, Picture* out) {
  return Decode(image::DecodePng, D3DXIFF_PNG, data, size, out);
}

bool DecodeJpeg(const BYTE* data, size_t size, Picture* out) {
  return Decode(image::DecodeJpeg, D3DXIFF_JPG, data, size, out);
}

bool DecodeTga(const BYTE* data, size_t size, Picture* out) {
  return Decode(image::DecodeTga, D3DXIFF_TGA, data, size, out);
}

bool DecodePpm(const BYTE* data, size_t size, Picture* out) {
  return Decode(image::DecodePpm, D3DXIFF_PPM, data, size, out);
}

bool DecodeDds(const BYTE* data, size_t size, Picture* out) {
  return Decode(image::DecodeDds, D3DXIFF_DDS, data, size, out);
}

bool DecodePicture(const BYTE* data, size_t size, Picture* out) {
  switch (image::PictureFormatOf(data, size, image::kDeviceFiles)) {
    case image::PictureFormat::kBmp:
      return DecodeBmp(data, size, out);
    case image::PictureFormat::kPng:
      return DecodePng(data, size, out);
    case image::PictureFormat::kJpeg:
      return DecodeJpeg(data, size, out);
    case image::PictureFormat::kDds:
      return DecodeDds(data, size, out);
    case image::PictureFormat::kPpm:
      return DecodePpm(data, size, out);
    case image::PictureFormat::kTga:
      return DecodeTga(data, size, out);
    default:
      return false;  // a GIF, which the device does not read
  }
}

}  // namespace gfx
}  // namespace platform
