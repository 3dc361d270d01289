// BMP and DIB files: the core and the Windows info headers (12, 40 and up
// to 124 bytes), 1, 4 and 8 bits through a palette, 16 and 32 bits plain
// or through bit masks, 24 bits; rows bottom-up or top-down. Run-length
// compressed files are refused.
#include <cstdint>

#include "platform/gfx/Picture.h"

namespace platform {
namespace gfx {

namespace {

// Compression values of the info header.
constexpr DWORD kPlain = 0;
// Besides kPlain, these are the only compression values accepted. Each takes channel positions
// from bit masks; the second adds an alpha mask.
constexpr DWORD kBitFields = 3;
constexpr DWORD kAlphaBitFields = 6;

}  // namespace

// Reads the 14-byte file header and then the info header through the bounds-checked ByteReader.
// Every field is checked before any pixel is touched, and `out` is written only after all checks
// pass, top row first.
bool DecodeBmp(const BYTE* data, size_t size, Picture* out) {
  ByteReader r(data, size);
  BYTE b0 = 0, b1 = 0;
  DWORD fileSize = 0, reserved = 0, offBits = 0, headerSize = 0;
  if (!r.U8(&b0) || !r.U8(&b1) || b0 != 'B' || b1 != 'M') return false;
  if (!r.U32(&fileSize) || !r.U32(&reserved) || !r.U32(&offBits) || !r.U32(&headerSize)) return false;
  long long width = 0, height = 0;
  WORD planes = 0, bpp = 0;
  DWORD compression = kPlain, colorsUsed = 0;
  DWORD masks[4] = {0, 0, 0, 0};
  // Palette entries are four bytes (blue, green, red, unused) in the Windows info headers and
  // three bytes in the 12-byte core header.
  size_t paletteEntry = 4;
  // The core header has unsigned 16-bit sides, so its rows are never top-down, compression stays
  // kPlain and colorsUsed stays 0.
  if (headerSize == 12) {
    WORD w = 0, h = 0;
    if (!r.U16(&w) || !r.U16(&h) || !r.U16(&planes) || !r.U16(&bpp)) return false;
    width = w;
    height = h;
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    DWORD w = 0, h = 0, sizeImage = 0, xppm = 0, yppm = 0, important = 0;
    if (!r.U32(&w) || !r.U32(&h) || !r.U16(&planes) || !r.U16(&bpp) || !r.U32(&compression) ||
        !r.U32(&sizeImage) || !r.U32(&xppm) || !r.U32(&yppm) || !r.U32(&colorsUsed) || !r.U32(&important)) {
      return false;
    }
    // Sides are signed 32-bit values, and a negative height marks rows stored top-down.
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    // Masks sit inside a longer header, or follow a 40-byte one.
    const int maskCount = headerSize >= 56 ? 4 : (headerSize >= 52 ? 3 : (compression == kAlphaBitFields ? 4 : 3));
    // Masks are read for bit-field files, and from any header of 52 bytes or more even when the
    // file is plain. The next step zeroes them for plain files, so the 16-bit default below
    // applies and no alpha mask is seen.
    if (fields || headerSize >= 52) {
      for (int i = 0; i < maskCount; ++i) {
        if (!r.U32(&masks[i])) return false;
      }
    }
    if (!fields) masks[0] = masks[1] = masks[2] = masks[3] = 0;
    // Moves past the whole info header, plus the masks that follow a 40-byte one, to where the
    // palette starts. For example, a 40-byte header with kAlphaBitFields seeks to 14 + 40 + 16 =
    // 70.
    if (!r.Seek(14 + headerSize + (headerSize == 40 && fields ? 4 * maskCount : 0))) return false;
  } else {
    return false;
  }
  if (planes != 1) return false;
  if (compression != kPlain && compression != kBitFields && compression != kAlphaBitFields) return false;
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // Checked after the sign is removed, so the side limit holds for top-down files too. A height of
  // INT32_MIN negates to 2147483648 in long long and is refused here.
  if (!PictureSizeOk(width, height)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if ((compression != kPlain) && bpp != 16 && bpp != 32) return false;

  std::vector<DWORD> palette;
  if (bpp <= 8) {
    // Every index a row can hold gets a slot, so no lookup leaves the palette. Slots beyond the
    // listed colours stay opaque black, and a colorsUsed of 0 or above 2^bpp means all 2^bpp.
    const DWORD maxColors = 1u << bpp;
    const DWORD count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    palette.assign(maxColors, 0xFF000000u);
    for (DWORD i = 0; i < count; ++i) {
      if (!r.Has(paletteEntry)) return false;
      const BYTE* p = r.Here();
      palette[i] = 0xFF000000u | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
      r.Skip(paletteEntry);
    }
  }
  // Plain 16-bit pixels hold 5 bits each of red, green and blue in their low 15 bits.
  if (bpp == 16 && compression == kPlain) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  const bool useMasks = bpp == 16 || (bpp == 32 && compression != kPlain);
  // A zero colour mask gives MaskChannel no field to scale, so such files are refused.
  if (useMasks && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)) return false;

  // Rows are padded to a multiple of four bytes. For example, width 3 at 24 bits gives (72 + 31) /
  // 32 * 4 = 12 bytes, not 9.
  const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  // Pixels must start after the headers and palette and lie wholly inside the data. `size -
  // offBits` is taken only once offBits <= size is known, so it cannot wrap.
  if (offBits < r.Pos() || offBits > size || stride * static_cast<size_t>(height) > size - offBits) return false;

  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->fileFormat = D3DXIFF_BMP;
  if (bpp <= 8) {
    out->format = D3DFMT_P8;
  } else if (bpp == 24) {
    out->format = D3DFMT_R8G8B8;
  } else if (bpp == 16) {
    // A six-bit green mask means 565; otherwise an alpha mask means 1555, and none means 555.
    out->format = masks[1] == 0x07E0 ? D3DFMT_R5G6B5 : (masks[3] != 0 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5);
  } else {
    out->format = useMasks && masks[3] != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  }
  out->pixels.assign(static_cast<size_t>(width) * height, 0);
  for (long long y = 0; y < height; ++y) {
    // Stored rows are bottom-up unless topDown, so output row y reads stored row height - 1 - y.
    // For example, with height 4, y = 0 reads stored row 3.
    const BYTE* row = data + offBits + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    DWORD* dst = out->pixels.data() + static_cast<size_t>(y) * width;
    for (long long x = 0; x < width; ++x) {
      DWORD c = 0;
      switch (bpp) {
        case 1:
          // The leftmost pixel sits in the byte's high bit, or in the high nibble at 4 bits.
          c = palette[(row[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          c = palette[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
          break;
        case 8:
          c = palette[row[x]];
          break;
        case 24:
          c = 0xFF000000u | (static_cast<DWORD>(row[x * 3 + 2]) << 16) | (static_cast<DWORD>(row[x * 3 + 1]) << 8) |
              row[x * 3];
          break;
        default: {
          const DWORD v = bpp == 16 ? static_cast<DWORD>(row[x * 2] | (row[x * 2 + 1] << 8))
                                    : static_cast<DWORD>(row[x * 4]) | (static_cast<DWORD>(row[x * 4 + 1]) << 8) |
                                          (static_cast<DWORD>(row[x * 4 + 2]) << 16) |
                                          (static_cast<DWORD>(row[x * 4 + 3]) << 24);
          if (!useMasks) {
            // Plain 32-bit pixels ignore their top byte and read as opaque.
            c = 0xFF000000u | (v & 0x00FFFFFFu);
          } else {
            // Without an alpha mask, pixels read as opaque.
            const DWORD a = masks[3] != 0 ? MaskChannel(v, masks[3]) : 0xFF;
            c = (a << 24) | (static_cast<DWORD>(MaskChannel(v, masks[0])) << 16) |
                (static_cast<DWORD>(MaskChannel(v, masks[1])) << 8) | MaskChannel(v, masks[2]);
          }
        }
      }
      dst[x] = c;
    }
  }
  return true;
}

// Scales the masked field to 0..255 with rounding. It shifts the field down to bit 0, then
// computes (v * 255 + m / 2) / m. For example, mask 0x03E0 on 0x0200 gives m = 31 and v = 16, so
// (4080 + 15) / 31 = 132. uint64_t keeps v * 255 from overflowing for 32-bit masks. A zero mask
// answers 0 before __builtin_ctz is reached.
BYTE MaskChannel(DWORD value, DWORD mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctz(mask);
  const uint64_t m = mask >> shift;
  const uint64_t v = (value & mask) >> shift;
  return static_cast<BYTE>((v * 255 + m / 2) / m);
}

}  // namespace gfx
}  // namespace platform
