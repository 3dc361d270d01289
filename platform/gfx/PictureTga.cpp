// TGA files: colour-mapped (8-bit indices), true-colour (15, 16, 24 and 32
// bits) and grey (8 bits), plain or run-length encoded, any origin corner.
//
// Limits: indices of 8 bits only; alpha as the header's attribute bits
//   declare it; the footer and extension area are not read.
// Depends on: Picture.h (the shared ByteReader and MaskChannel).
#include <algorithm>

#include "platform/gfx/Picture.h"

namespace platform {
namespace gfx {

namespace {

// One pixel of `depth` bits as 0xAARRGGBB; `alpha`: the file declares
// alpha bits.
DWORD ReadColor(const BYTE* p, int depth, bool alpha) {
  switch (depth) {
    case 8:
      return 0xFF000000u | (static_cast<DWORD>(p[0]) * 0x010101u);
    case 15:
    case 16: {
      const DWORD v = static_cast<DWORD>(p[0] | (p[1] << 8));
      const DWORD a = (depth == 16 && alpha) ? ((v & 0x8000) != 0 ? 0xFFu : 0u) : 0xFFu;
      return (a << 24) | (static_cast<DWORD>(MaskChannel(v, 0x7C00)) << 16) |
             (static_cast<DWORD>(MaskChannel(v, 0x03E0)) << 8) | MaskChannel(v, 0x001F);
    }
    case 24:
      return 0xFF000000u | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
    default:
      return (alpha ? static_cast<DWORD>(p[3]) << 24 : 0xFF000000u) | (static_cast<DWORD>(p[2]) << 16) |
             (static_cast<DWORD>(p[1]) << 8) | p[0];
  }
}

}  // namespace

bool DecodeTga(const BYTE* data, size_t size, Picture* out) {
  ByteReader r(data, size);
  BYTE idLength = 0, mapType = 0, imageType = 0, mapDepth = 0, depth = 0, descriptor = 0;
  WORD mapFirst = 0, mapLength = 0, xOrigin = 0, yOrigin = 0, width = 0, height = 0;
  if (!r.U8(&idLength) || !r.U8(&mapType) || !r.U8(&imageType) || !r.U16(&mapFirst) || !r.U16(&mapLength) ||
      !r.U8(&mapDepth) || !r.U16(&xOrigin) || !r.U16(&yOrigin) || !r.U16(&width) || !r.U16(&height) ||
      !r.U8(&depth) || !r.U8(&descriptor)) {
    return false;
  }
  const int kind = imageType & 7;
  const bool rle = (imageType & 8) != 0;
  if (mapType > 1 || (imageType & ~0xB) != 0 || kind == 0) return false;
  if (!PictureSizeOk(width, height)) return false;
  const bool alphaBits = (descriptor & 0x0F) != 0;
  // A true-colour file may carry a colour map too; its entries are read
  // all the same, so their depth must be one we can read.
  if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) return false;
  if (kind == 1) {
    if (mapType != 1 || depth != 8) return false;
  } else if (kind == 2) {
    if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  } else if (kind == 3) {
    if (depth != 8) return false;
  } else {
    return false;
  }
  if (!r.Skip(idLength)) return false;
  std::vector<DWORD> map;
  if (mapType == 1) {
    const size_t entry = (mapDepth + 7) / 8;
    if (!r.Has(entry * mapLength)) return false;
    // Indices are single bytes: entries past 255 are never looked up, and
    // a map that starts far out costs nothing.
    map.resize(std::min<size_t>(static_cast<size_t>(mapFirst) + mapLength, 256), 0xFF000000u);
    for (WORD i = 0; i < mapLength; ++i) {
      const size_t at = static_cast<size_t>(mapFirst) + i;
      if (at < map.size()) map[at] = ReadColor(r.Here(), mapDepth, alphaBits);
      r.Skip(entry);
    }
  }
  const size_t bytes = (depth + 7) / 8;
  const size_t count = static_cast<size_t>(width) * height;
  // The pixels must be there before the picture is allocated: plain ones
  // whole; run-length ones as at most 128 pixels from each packet of a
  // header byte and one pixel.
  const size_t left = r.Size() - r.Pos();
  if (rle ? count > left / (bytes + 1) * 128 : !r.Has(count * bytes)) return false;
  std::vector<DWORD> pixels(count);
  auto decode = [&](const BYTE* p, DWORD* c) {
    if (kind == 1) {
      if (p[0] >= map.size()) return false;
      *c = map[p[0]];
    } else {
      *c = ReadColor(p, depth, alphaBits);
    }
    return true;
  };
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    bool repeat = false;
    if (rle) {
      BYTE header = 0;
      if (!r.U8(&header)) return false;
      run = (header & 0x7F) + 1u;
      repeat = (header & 0x80) != 0;
      if (run > count - i) return false;
    }
    if (repeat) {
      DWORD c = 0;
      if (!r.Has(bytes) || !decode(r.Here(), &c)) return false;
      r.Skip(bytes);
      for (size_t k = 0; k < run; ++k) pixels[i++] = c;
    } else {
      if (!r.Has(bytes * run)) return false;
      for (size_t k = 0; k < run; ++k) {
        if (!decode(r.Here(), &pixels[i++])) return false;
        r.Skip(bytes);
      }
    }
  }
  const bool topOrigin = (descriptor & 0x20) != 0, rightOrigin = (descriptor & 0x10) != 0;
  out->width = width;
  out->height = height;
  out->fileFormat = D3DXIFF_TGA;
  if (kind == 1) {
    out->format = D3DFMT_P8;
  } else if (kind == 3) {
    out->format = D3DFMT_L8;
  } else if (depth == 24) {
    out->format = D3DFMT_R8G8B8;
  } else if (depth == 32) {
    out->format = alphaBits ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  } else {
    out->format = depth == 16 && alphaBits ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
  }
  out->pixels.resize(count);
  for (int y = 0; y < height; ++y) {
    const int sy = topOrigin ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const int sx = rightOrigin ? width - 1 - x : x;
      out->pixels[static_cast<size_t>(y) * width + x] = pixels[static_cast<size_t>(sy) * width + sx];
    }
  }
  return true;
}

}  // namespace gfx
}  // namespace platform
