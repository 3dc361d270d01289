// Picture files made in memory for the picture tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <zlib.h>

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
// or a progressive one of libjpeg's scans, or of the scans of `script`.
inline std::string MakeJpeg(int width, int height, int quality, const std::function<uint32_t(int, int)>& rgb,
                            bool progressive = false, const std::vector<jpeg_scan_info>* script = nullptr) {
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
  if (script != nullptr) {
    c.scan_info = script->data();
    c.num_scans = static_cast<int>(script->size());
  }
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

// A true-colour TGA of 32-bit pixels with alpha, every one `argb`, rows
// from the top: run-length encoded (packets of 128 pixels, so that a large
// picture is a small file) or plain.
inline std::string MakeTga(int width, int height, uint32_t argb, bool runLength = true) {
  std::string s(2, '\0');  // no id, no colour map
  s += static_cast<char>(runLength ? 10 : 2);
  s.append(9, '\0');  // the colour map's fields, the origin
  Put16(s, static_cast<uint32_t>(width));
  Put16(s, static_cast<uint32_t>(height));
  s += static_cast<char>(32);
  s += static_cast<char>(0x28);  // 8 alpha bits, top origin
  for (size_t left = static_cast<size_t>(width) * static_cast<size_t>(height); left > 0;) {
    const size_t run = runLength ? std::min<size_t>(left, 128) : 1;
    if (runLength) s += static_cast<char>(0x80 | (run - 1));
    Put32(s, argb);
    left -= run;
  }
  return s;
}

// A binary PPM (P6) of 8-bit samples, every pixel `rgb` (0xRRGGBB).
inline std::string MakePpm(int width, int height, uint32_t rgb) {
  std::string s = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const char pixel[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) s.append(pixel, 3);
  return s;
}

// A DDS of 32-bit ARGB pixels, every one `argb`: its signature, the
// header's length, flags, height, width, pitch, depth, levels, 44 bytes
// unused, the pixel format (`pixelFlags`: 0x41 RGB with alpha, 0x04 a
// four-character code, which is compressed) and the caps.
inline std::string MakeDds(uint32_t width, uint32_t height, uint32_t argb, uint32_t pixelFlags = 0x41) {
  std::string s = "DDS ";
  for (uint32_t v : {124u, 0x100Fu, height, width, width * 4, 0u, 1u}) Put32(s, v);
  s.append(44, '\0');
  for (uint32_t v : {32u, pixelFlags, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 0x1000u}) {
    Put32(s, v);
  }
  s.append(4 + 124 - s.size(), '\0');
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) Put32(s, argb);
  return s;
}

// A bitmap file's headers: the file header and a 40-byte info header of
// `bits` a pixel, before `palette` colour entries and `pixelBytes` of rows.
inline std::string BmpHeaders(int width, int height, int bits, size_t palette, size_t pixelBytes) {
  const uint32_t offset = static_cast<uint32_t>(54 + 4 * palette);
  std::string s = "BM";
  Put32(s, static_cast<uint32_t>(offset + pixelBytes));
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bits));
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  return s;
}

// A 1-bit BMP of width x height, every pixel the palette's first colour
// (0xRRGGBB); with `headerOnly` its 62 bytes of headers and palette alone,
// declaring the size without a pixel behind it.
inline std::string MakeMonoBmp(int width, int height, bool headerOnly = false, uint32_t colour = 0) {
  const size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t pixels = stride * static_cast<size_t>(height < 0 ? -height : height);
  std::string s = BmpHeaders(width, height, 1, 2, pixels);
  Put32(s, colour & 0xFFFFFF);
  Put32(s, 0xFFFFFF);
  if (!headerOnly) s.append(pixels, '\0');
  return s;
}

// A 24-bit BMP of the picture `rgb` gives (0xRRGGBB at x, y), rows
// bottom-up as most files store them.
inline std::string MakeBmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::string s = BmpHeaders(width, height, 24, 0, stride * static_cast<size_t>(height));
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

// Big-endian fields, as PNG stores them.
inline void PutBe32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// One PNG chunk with its CRC (zlib's); `length` other than the data's size
// makes it lie about its length.
inline std::string PngChunk(const char* type, const std::string& data, int64_t length = -1) {
  std::string s;
  PutBe32(s, static_cast<uint32_t>(length < 0 ? static_cast<int64_t>(data.size()) : length));
  const std::string body = std::string(type, 4) + data;
  s += body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  PutBe32(s, static_cast<uint32_t>(crc));
  return s;
}

// The signature and a header of 8-bit RGBA pixels, in rows or interlaced.
inline std::string PngHead(uint32_t width, uint32_t height, bool interlaced = false) {
  std::string ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00", 4);
  ihdr += static_cast<char>(interlaced ? 1 : 0);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

// A zlib stream of `rows`, flushed at their end (`*rowsEnd` bytes), then
// `surplusMiB` MiB of zeros that no row needs, each MiB the same few bytes
// of deflate, then the stream's end and checksum: a file of about 1 KB a
// GiB of surplus.
inline std::string DeflateWithSurplus(const std::string& rows, int surplusMiB, size_t* rowsEnd) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return std::string();
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  auto run = [&](const std::string& in) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, Z_FULL_FLUSH);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  run(rows);
  *rowsEnd = out.size();
  const std::string mib(size_t{1} << 20, '\0');
  run(mib);
  deflateEnd(&z);
  const std::string block = out.substr(*rowsEnd);
  out.resize(*rowsEnd);
  uLong adler = adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
  const uLong zeros = adler32(1, reinterpret_cast<const Bytef*>(mib.data()), static_cast<uInt>(mib.size()));
  for (int i = 0; i < surplusMiB; ++i) {
    out += block;
    adler = adler32_combine(adler, zeros, static_cast<z_off_t>(mib.size()));
  }
  out += std::string("\x03\x00", 2);  // the last block: empty
  PutBe32(out, static_cast<uint32_t>(adler));
  return out;
}

// The rows of a 64 x 64 RGBA picture of one colour, filter bytes
// included; interlaced, the rows of its seven passes.
inline std::string PlainRows(uint32_t rgba, bool interlaced) {
  const int side = 64;
  std::string pixel;
  PutBe32(pixel, rgba);
  std::string rows;
  auto add = [&](int width, int height) {
    for (int y = 0; y < height; ++y) {
      rows += '\0';
      for (int x = 0; x < width; ++x) rows += pixel;
    }
  };
  if (!interlaced) {
    add(side, side);
    return rows;
  }
  const int x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
  const int y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
  for (int pass = 0; pass < 7; ++pass) add((side - x0[pass] + dx[pass] - 1) / dx[pass], (side - y0[pass] + dy[pass] - 1) / dy[pass]);
  return rows;
}


// A 64 x 64 PNG of one colour whose image data inflates to `surplusMiB`
// MiB of zeros after its rows: a file of about 1 KB a GiB of surplus.
inline std::string MakePngWithSurplus(uint32_t rgba, int surplusMiB) {
  size_t rowsEnd = 0;
  return PngHead(64, 64) + PngChunk("IDAT", DeflateWithSurplus(PlainRows(rgba, false), surplusMiB, &rowsEnd)) +
         PngChunk("IEND", "");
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

// A GIF of side x side pixels (colours 0 black, 1 red, 2 green, 3 blue;
// pixel x, y is (x + y) % 4) whose image data opens with `clearBytes` of
// clear codes, then sends each pixel as a clear code and the pixel's own,
// the most codes a lawful encoder spends on a pixel, then the end code.
inline std::string MakeClearCodeGif(int side, size_t clearBytes) {
  std::string s = "GIF89a";
  Put16(s, static_cast<uint32_t>(side));
  Put16(s, static_cast<uint32_t>(side));
  s += std::string("\x81\x00\x00", 3);  // a global table of 4 colours
  s += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
  s += '\x2C';
  Put32(s, 0);
  Put16(s, static_cast<uint32_t>(side));
  Put16(s, static_cast<uint32_t>(side));
  s += std::string("\x00\x02", 2);  // no local table; codes of 2 bits and up
  // Every code is 3 bits: a clear code keeps them there. Clear is 4, the
  // end 5.
  std::string data;
  uint32_t held = 0;
  int bits = 0;
  auto code = [&](uint32_t c) {
    held |= c << bits;
    bits += 3;
    while (bits >= 8) {
      data += static_cast<char>(held & 0xFF);
      held >>= 8;
      bits -= 8;
    }
  };
  while (data.size() < clearBytes) code(4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      code(4);
      code(static_cast<uint32_t>((x + y) % 4));
    }
  }
  code(5);
  if (bits > 0) data += static_cast<char>(held & 0xFF);
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    s += static_cast<char>(n);
    s += data.substr(at, n);
  }
  s += std::string("\x00\x3B", 2);
  return s;
}

// The pieces of a zlib stream that stores `rows` (filter bytes included)
// uncompressed, a block a row: first `emptyBlocks` empty blocks (5 bytes
// each, which inflate to nothing), and after each row an empty block where
// `flush`, as an encoder that flushes every row writes. Pieces: the
// stream's header and the empty blocks, each row's block, then the end and
// checksum.
inline std::vector<std::string> StoredRows(const std::vector<std::string>& rows, size_t emptyBlocks, bool flush) {
  const std::string empty("\x00\x00\x00\xFF\xFF", 5);
  std::vector<std::string> pieces(1, std::string("\x78\x01", 2));
  pieces[0].reserve(2 + emptyBlocks * empty.size());
  for (size_t i = 0; i < emptyBlocks; ++i) pieces[0] += empty;
  uLong adler = adler32(0, nullptr, 0);
  for (const std::string& row : rows) {
    std::string block(1, '\0');
    Put16(block, static_cast<uint32_t>(row.size()));
    Put16(block, static_cast<uint32_t>(~row.size() & 0xFFFF));
    block += row;
    if (flush) block += empty;
    pieces.push_back(block);
    adler = adler32(adler, reinterpret_cast<const Bytef*>(row.data()), static_cast<uInt>(row.size()));
  }
  std::string end("\x01\x00\x00\xFF\xFF", 5);
  PutBe32(end, static_cast<uint32_t>(adler));
  pieces.push_back(end);
  return pieces;
}

// A width x height RGBA PNG of one colour (0xRRGGBBAA) stored as
// StoredRows makes it: its image data in one chunk, or a chunk a piece.
inline std::string MakeStoredPng(int width, int height, uint32_t rgba, size_t emptyBlocks, bool flush,
                                 bool chunkEachRow) {
  std::string pixel;
  PutBe32(pixel, rgba);
  std::string row(1, '\0');
  for (int x = 0; x < width; ++x) row += pixel;
  const std::vector<std::string> pieces =
      StoredRows(std::vector<std::string>(static_cast<size_t>(height), row), emptyBlocks, flush);
  std::string png = PngHead(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (chunkEachRow) {
    for (const std::string& piece : pieces) png += PngChunk("IDAT", piece);
  } else {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    png += PngChunk("IDAT", all);
  }
  return png + PngChunk("IEND", "");
}

// A run-length grey TGA of width x height, every pixel `grey`: two bytes
// for each 128 pixels, so 256 KB hold 4096 x 4096.
inline std::string MakeGreyTga(int width, int height, uint8_t grey) {
  std::string s(2, '\0');
  s += static_cast<char>(11);  // grey, run-length
  s.append(9, '\0');
  Put16(s, static_cast<uint32_t>(width));
  Put16(s, static_cast<uint32_t>(height));
  s += static_cast<char>(8);
  s += static_cast<char>(0x20);  // top origin
  for (size_t left = static_cast<size_t>(width) * static_cast<size_t>(height); left > 0;) {
    const size_t run = std::min<size_t>(left, 128);
    s += static_cast<char>(0x80 | (run - 1));
    s += static_cast<char>(grey);
    left -= run;
  }
  return s;
}

}  // namespace orvtest
