// Picture files decoded into 0xAARRGGBB pixels for the texture loader.
// Every reader takes the whole file in memory, treats it as outside input
// (a truncated or lying file is refused, nothing is read past its end) and
// refuses pictures above kMaxPictureSide on a side.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gfx/gfx.h"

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

// Little-endian reads that never pass the end.
class ByteReader {
 public:
  ByteReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t n) const { return n <= size_ - pos_; }
  bool Seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  bool Skip(size_t n) { return Has(n) && Seek(pos_ + n); }
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  const BYTE* Here() const { return data_ + pos_; }
  bool U8(BYTE* v) {
    if (!Has(1)) return false;
    *v = data_[pos_++];
    return true;
  }
  bool U16(WORD* v) {
    if (!Has(2)) return false;
    *v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(DWORD* v) {
    if (!Has(4)) return false;
    *v = static_cast<DWORD>(data_[pos_]) | (static_cast<DWORD>(data_[pos_ + 1]) << 8) |
         (static_cast<DWORD>(data_[pos_ + 2]) << 16) | (static_cast<DWORD>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Helpers shared by the readers.
constexpr long long kMaxPictureSide = 4096;
inline bool PictureSizeOk(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

// The channel `mask` picks from `value`, scaled to 8 bits (0 when the mask
// is empty).
BYTE MaskChannel(DWORD value, DWORD mask);

}  // namespace gfx
}  // namespace platform
