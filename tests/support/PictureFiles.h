// Picture files made in memory for the picture tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace orvtest {

// Little-endian fields appended to a file being made.
inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A baseline colour JPEG of the picture `rgb` gives (0x..RRGGBB at x, y),
// or a progressive one of libjpeg's scans.
inline std::string MakeJpeg(int width, int height, int quality, const std::function<uint32_t(int, int)>& rgb,
                            bool progressive = false) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = rgb(x, y);
      row[3 * static_cast<size_t>(x)] = static_cast<JSAMPLE>(p >> 16);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<JSAMPLE>(p >> 8);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<JSAMPLE>(p);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string s(reinterpret_cast<char*>(out), size);
  std::free(out);
  return s;
}

// A 1-bit BMP of width x height, every pixel the palette's first colour
// (0xRRGGBB); with `headerOnly` its 62 bytes of headers and palette alone,
// declaring the size without a pixel behind it.
inline std::string MakeMonoBmp(int width, int height, bool headerOnly = false, uint32_t colour = 0) {
  const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t pixels = stride * static_cast<size_t>(height < 0 ? -height : height);
  std::string s = "BM";
  Put32(s, static_cast<uint32_t>(62 + pixels));
  Put32(s, 0);
  Put32(s, 62);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, 1);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  Put32(s, colour & 0xFFFFFF);
  Put32(s, 0xFFFFFF);
  if (!headerOnly) s.append(pixels, '\0');
  return s;
}

// A 24-bit BMP of the picture `rgb` gives (0xRRGGBB at x, y), rows
// bottom-up as most files store them.
inline std::string MakeBmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::string s = "BM";
  Put32(s, static_cast<uint32_t>(54 + stride * static_cast<size_t>(height)));
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  std::string row(stride, '\0');
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = rgb(x, y);
      row[3 * static_cast<size_t>(x)] = static_cast<char>(p & 0xFF);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
    s += row;
  }
  return s;
}

// The first bytes of a GIF whose screen and one image declare width x
// height, with an empty image behind them: what its header says, nothing a
// decoder makes a picture of.
inline std::string MakeGifHeader(int width, int height) {
  std::string s = "GIF89a";
  Put16(s, static_cast<uint32_t>(width));
  Put16(s, static_cast<uint32_t>(height));
  s += std::string("\x80\x00\x00\xFF\x00\x00\x00\x00\xFF\x2C", 10);
  Put32(s, 0);
  Put16(s, static_cast<uint32_t>(width));
  Put16(s, static_cast<uint32_t>(height));
  s += std::string("\x00\x02\x00\x3B", 4);
  return s;
}

}  // namespace orvtest
