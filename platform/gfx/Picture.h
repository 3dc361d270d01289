// Picture files decoded into 0xAARRGGBB pixels for the texture loader.
// Every reader takes the whole file in memory, treats it as outside input
// (a truncated or lying file is refused, nothing is read past its end) and
// refuses pictures above kMaxPictureSide on a side. Every format is read
// through the picture door, by the readers of platform/image; here each
// file's pixel format is named as the device names it.
//
// Limits: pictures up to kMaxPictureSide a side.
// Depends on: platform/image.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/image/Image.h"

namespace platform {
namespace gfx {

struct Picture {
  int width = 0;
  int height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;  // the file's own pixel format
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
  std::vector<DWORD> pixels;  // rows top to bottom; formats without alpha read 0xFF
};

bool DecodeBmp(const BYTE* data, size_t size, Picture* out);
bool DecodeTga(const BYTE* data, size_t size, Picture* out);
bool DecodePpm(const BYTE* data, size_t size, Picture* out);
bool DecodeDds(const BYTE* data, size_t size, Picture* out);
bool DecodePng(const BYTE* data, size_t size, Picture* out);
bool DecodeJpeg(const BYTE* data, size_t size, Picture* out);

// By the file's signature; a file without one is tried as TGA.
bool DecodePicture(const BYTE* data, size_t size, Picture* out);
// A picture the door decoded, as the device names it (its pixels moved).
void TakePicture(image::Image* decoded, image::PictureFormat fileFormat, Picture* out);

// The longest side of a picture the device takes.
constexpr long long kMaxPictureSide = 4096;
inline bool PictureSizeOk(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

}  // namespace gfx
}  // namespace platform
