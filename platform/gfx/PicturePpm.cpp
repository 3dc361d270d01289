// PPM files: binary (P6) and text (P3), samples up to 16 bits.
//
// Limits: colour files only (no PGM or PBM); one picture a file; samples
//   scale to 8 bits; header numbers above 1000000 are refused.
// Depends on: Picture.h.
#include <cctype>

#include "platform/gfx/Picture.h"

namespace platform {
namespace gfx {

namespace {

// Skips white space and comments, then reads a decimal number.
bool ReadNumber(ByteReader& r, long long* value) {
  BYTE c = 0;
  for (;;) {
    if (!r.U8(&c)) return false;
    if (c == '#') {
      while (r.U8(&c) && c != '\n' && c != '\r') {
      }
      continue;
    }
    if (!std::isspace(c)) break;
  }
  if (!std::isdigit(c)) return false;
  long long v = 0;
  for (;;) {
    v = v * 10 + (c - '0');
    if (v > 1000000) return false;
    if (!r.Has(1) || !std::isdigit(*r.Here())) break;
    r.U8(&c);
  }
  *value = v;
  return true;
}

}  // namespace

bool DecodePpm(const BYTE* data, size_t size, Picture* out) {
  ByteReader r(data, size);
  BYTE p = 0, kind = 0;
  if (!r.U8(&p) || !r.U8(&kind) || p != 'P' || (kind != '6' && kind != '3')) return false;
  long long width = 0, height = 0, maxValue = 0;
  if (!ReadNumber(r, &width) || !ReadNumber(r, &height) || !ReadNumber(r, &maxValue)) return false;
  if (!PictureSizeOk(width, height) || maxValue < 1 || maxValue > 65535) return false;
  const size_t count = static_cast<size_t>(width) * height;
  const size_t sample = maxValue > 255 ? 2 : 1;
  if (kind == '6') {
    BYTE ws = 0;
    if (!r.U8(&ws) || !std::isspace(ws)) return false;  // one byte ends the header
  }
  // The samples must be there before the picture is allocated: binary ones
  // whole, text ones a digit and a separator each at the least.
  if (!r.Has(kind == '6' ? count * 3 * sample : count * 3 * 2 - 1)) return false;
  std::vector<DWORD> pixels(count);
  auto scale = [maxValue](long long v) { return static_cast<DWORD>((v * 255 + maxValue / 2) / maxValue); };
  if (kind == '6') {
    const BYTE* s = r.Here();
    for (size_t i = 0; i < count; ++i) {
      DWORD c[3];
      for (int k = 0; k < 3; ++k, s += sample) {
        long long v = sample == 2 ? (s[0] << 8 | s[1]) : s[0];
        if (v > maxValue) v = maxValue;
        c[k] = scale(v);
      }
      pixels[i] = 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      DWORD c[3];
      for (int k = 0; k < 3; ++k) {
        long long v = 0;
        if (!ReadNumber(r, &v)) return false;
        c[k] = scale(v > maxValue ? maxValue : v);
      }
      pixels[i] = 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
    }
  }
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->format = D3DFMT_R8G8B8;
  out->fileFormat = D3DXIFF_PPM;
  out->pixels = std::move(pixels);
  return true;
}

}  // namespace gfx
}  // namespace platform
