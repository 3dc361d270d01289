// Small fixtures for the drawing-layer tests: a bitmap in a memory DC, and
// BMP files made byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace uitest {

// A bitmap of the given kind selected into its own memory DC.
class Canvas {
 public:
  Canvas(int width, int height, bool mono = false, COLORREF fill = RGB(255, 255, 255)) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = mono ? CreateBitmap(width, height, 1, 1, nullptr) : CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    Fill(fill);
    w = width;
    h = height;
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    RECT r{0, 0, 1 << 15, 1 << 15};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  // Pixels as stored, whatever the DC's clip region.
  COLORREF At(int x, int y) const { return Pixels()[static_cast<size_t>(y * w + x)]; }
  std::vector<COLORREF> Pixels() const {
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidthBytes * bm.bmHeight));
    GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y) {
      const BYTE* row = bits.data() + y * bm.bmWidthBytes;
      for (int x = 0; x < w; ++x) {
        if (bm.bmBitsPixel == 1) {
          out.push_back((row[x / 8] & (0x80 >> (x % 8))) != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        } else {
          out.push_back(RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
        }
      }
    }
    return out;
  }
  // Row y as a string of one letter a pixel, from a legend of colours.
  std::string Row(int y, const std::vector<std::pair<COLORREF, char>>& legend) const {
    std::string s;
    const std::vector<COLORREF> px = Pixels();
    for (int x = 0; x < w; ++x) {
      char c = '?';
      for (const auto& e : legend) {
        if (e.first == px[static_cast<size_t>(y * w + x)]) c = e.second;
      }
      s.push_back(c);
    }
    return s;
  }
  // Bounding box of the pixels of colour c; empty when there are none.
  RECT InkBox(COLORREF c) const {
    RECT r{w, h, 0, 0};
    const std::vector<COLORREF> px = Pixels();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (px[static_cast<size_t>(y * w + x)] != c) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    }
    return r;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (COLORREF p : Pixels()) n += p == c ? 1 : 0;
    return n;
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int w = 0;
  int h = 0;
};

inline void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A BMP file of `pixels` (COLORREF, rows top-down) at the given bit count.
// Up to 8 bits the palette is `palette` and pixels are looked up in it;
// 16 bits is 5-6-5 with colour masks; 24 and 32 bits are plain.
inline std::string MakeBmp(int width, int height, int bpp, const std::vector<COLORREF>& pixels, bool topDown = false,
                           const std::vector<COLORREF>& palette = {}) {
  const bool masks = bpp == 16;
  const size_t header = 14 + 40 + (masks ? 12 : 0) + palette.size() * 4;
  const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
  std::string s(header + stride * static_cast<size_t>(height), '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 2, static_cast<uint32_t>(s.size()));
  Put32(s, 10, static_cast<uint32_t>(header));
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<uint32_t>(width));
  Put32(s, 22, static_cast<uint32_t>(topDown ? -height : height));
  Put16(s, 26, 1);
  Put16(s, 28, static_cast<uint16_t>(bpp));
  Put32(s, 30, masks ? 3 : 0);
  Put32(s, 46, static_cast<uint32_t>(palette.size()));
  size_t at = 54;
  if (masks) {
    Put32(s, at, 0xF800);
    Put32(s, at + 4, 0x07E0);
    Put32(s, at + 8, 0x001F);
    at += 12;
  }
  for (COLORREF c : palette) {
    s[at++] = static_cast<char>(GetBValue(c));
    s[at++] = static_cast<char>(GetGValue(c));
    s[at++] = static_cast<char>(GetRValue(c));
    s[at++] = 0;
  }
  for (int y = 0; y < height; ++y) {
    const size_t row = header + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixels[static_cast<size_t>(y * width + x)];
      if (bpp <= 8) {
        size_t index = 0;
        while (index < palette.size() && palette[index] != c) ++index;
        const size_t perByte = static_cast<size_t>(8 / bpp);
        const int shift = 8 - bpp * (static_cast<int>(static_cast<size_t>(x) % perByte) + 1);
        s[row + static_cast<size_t>(x) / perByte] |= static_cast<char>(index << shift);
      } else if (bpp == 16) {
        const uint16_t v = static_cast<uint16_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
        Put16(s, row + static_cast<size_t>(x) * 2, v);
      } else {
        const size_t p = row + static_cast<size_t>(x) * static_cast<size_t>(bpp / 8);
        s[p] = static_cast<char>(GetBValue(c));
        s[p + 1] = static_cast<char>(GetGValue(c));
        s[p + 2] = static_cast<char>(GetRValue(c));
      }
    }
  }
  return s;
}

}  // namespace uitest
