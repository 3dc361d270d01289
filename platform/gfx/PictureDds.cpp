// DDS files with uncompressed pixels: RGB of 16, 24 or 32 bits by bit
// masks, and luminance of 8 or 16 bits, each with or without alpha.
//
// Limits: the top level of a two-dimensional texture only; compressed,
//   cube and volume files are refused; every channel comes out as 8 bits.
// Depends on: Picture.h (the shared ByteReader and MaskChannel).
#include "platform/gfx/Picture.h"

namespace platform {
namespace gfx {

namespace {

// Pixel-format flags and the header's capability bits.
constexpr DWORD kAlphaPixels = 0x1;
// These flags refuse a file: a FourCC pixel format, or the cube-map or volume bits in caps2.
constexpr DWORD kFourCC = 0x4;
constexpr DWORD kRgb = 0x40;
constexpr DWORD kLuminance = 0x20000;
constexpr DWORD kCubeMap = 0x200;
constexpr DWORD kVolume = 0x200000;

// Names the device format for an exact bit count and mask set. Any other layout is still decoded
// through MaskChannel but reported as D3DFMT_UNKNOWN.
D3DFORMAT FormatOfMasks(DWORD bits, const DWORD m[4]) {
  auto is = [&](DWORD r, DWORD g, DWORD b, DWORD a) { return m[0] == r && m[1] == g && m[2] == b && m[3] == a; };
  if (bits == 32 && is(0xFF0000, 0xFF00, 0xFF, 0xFF000000)) return D3DFMT_A8R8G8B8;
  if (bits == 32 && is(0xFF0000, 0xFF00, 0xFF, 0)) return D3DFMT_X8R8G8B8;
  if (bits == 24 && is(0xFF0000, 0xFF00, 0xFF, 0)) return D3DFMT_R8G8B8;
  if (bits == 16 && is(0xF800, 0x07E0, 0x001F, 0)) return D3DFMT_R5G6B5;
  if (bits == 16 && is(0x7C00, 0x03E0, 0x001F, 0x8000)) return D3DFMT_A1R5G5B5;
  if (bits == 16 && is(0x7C00, 0x03E0, 0x001F, 0)) return D3DFMT_X1R5G5B5;
  if (bits == 16 && is(0x0F00, 0x00F0, 0x000F, 0xF000)) return D3DFMT_A4R4G4B4;
  if (bits == 16 && is(0x0F00, 0x00F0, 0x000F, 0)) return D3DFMT_X4R4G4B4;
  return D3DFMT_UNKNOWN;
}

}  // namespace

// Reads the 4-byte magic and the 124-byte header in order, then takes the top-level pixels that
// follow it. Pixels are tightly packed, count * bytes with no row padding.
bool DecodeDds(const BYTE* data, size_t size, Picture* out) {
  ByteReader r(data, size);
  DWORD magic = 0, headerSize = 0, flags = 0, height = 0, width = 0, pitch = 0, depth = 0, mips = 0;
  if (!r.U32(&magic) || magic != 0x20534444u) return false;  // "DDS "
  if (!r.U32(&headerSize) || headerSize != 124 || !r.U32(&flags) || !r.U32(&height) || !r.U32(&width) ||
      !r.U32(&pitch) || !r.U32(&depth) || !r.U32(&mips) || !r.Skip(44)) {
    return false;
  }
  DWORD pfSize = 0, pfFlags = 0, fourCC = 0, bits = 0, masks[4] = {0, 0, 0, 0}, caps1 = 0, caps2 = 0;
  if (!r.U32(&pfSize) || pfSize != 32 || !r.U32(&pfFlags) || !r.U32(&fourCC) || !r.U32(&bits)) return false;
  for (DWORD& m : masks) {
    if (!r.U32(&m)) return false;
  }
  // Seek lands at byte 128, where the pixels start, whatever of the header's tail was left unread.
  if (!r.U32(&caps1) || !r.U32(&caps2) || !r.Seek(4 + 124)) return false;
  if ((pfFlags & kFourCC) != 0 || (caps2 & (kCubeMap | kVolume)) != 0) return false;
  if (!PictureSizeOk(width, height)) return false;
  const bool luminance = (pfFlags & kLuminance) != 0;
  if ((pfFlags & kRgb) == 0 && !luminance) return false;
  if (luminance ? (bits != 8 && bits != 16) : (bits != 16 && bits != 24 && bits != 32)) return false;
  // Without the alpha flag, any alpha mask is dropped, so pixels read as opaque.
  if ((pfFlags & kAlphaPixels) == 0) masks[3] = 0;
  if (!luminance && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)) return false;
  if (luminance && masks[0] == 0) return false;
  // bytes is 1 to 4 after the bit checks above, and count is at most 4096 * 4096, so count * bytes
  // cannot overflow.
  const size_t bytes = bits / 8;
  const size_t count = static_cast<size_t>(width) * height;
  if (!r.Has(count * bytes)) return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->fileFormat = D3DXIFF_DDS;
  out->format = luminance ? (masks[3] != 0 ? D3DFMT_A8L8 : D3DFMT_L8) : FormatOfMasks(bits, masks);
  out->pixels.resize(count);
  const BYTE* p = r.Here();
  for (size_t i = 0; i < count; ++i, p += bytes) {
    DWORD v = 0;
    // Little-endian: byte k fills bits 8k to 8k + 7.
    for (size_t k = 0; k < bytes; ++k) v |= static_cast<DWORD>(p[k]) << (8 * k);
    const DWORD a = masks[3] != 0 ? MaskChannel(v, masks[3]) : 0xFF;
    if (luminance) {
      // One scaled value is copied to red, green and blue. For example, a 16-bit luminance pixel
      // with mask 0xFF, value 0x80 and no alpha gives 0xFF808080.
      out->pixels[i] = (a << 24) | (static_cast<DWORD>(MaskChannel(v, masks[0])) * 0x010101u);
    } else {
      out->pixels[i] = (a << 24) | (static_cast<DWORD>(MaskChannel(v, masks[0])) << 16) |
                       (static_cast<DWORD>(MaskChannel(v, masks[1])) << 8) | MaskChannel(v, masks[2]);
    }
  }
  return true;
}

}  // namespace gfx
}  // namespace platform
