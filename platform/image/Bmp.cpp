// Windows bitmap files, read a row at a time from wherever their bytes are
// (memory or a file), whole or only the rows a smaller size needs, and
// MaskChannel, which the device's TGA and DDS readers share for their
// bit-mask pixels.
//
// Limits: the core header and info headers of 40 up to 124 bytes; 1, 4, 8,
//   16, 24 and 32 bits; run-length compressed files are refused; indexes
//   past the colour table read black; alpha only through an alpha mask.
// Depends on: Image.h.
#include <algorithm>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

// File header: "BM", u32 file size, two reserved u16, u32 offset of the
// pixels. The info header follows at 14 and starts with its own size.
constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;  // older header with 16-bit sizes
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kLongestHeader = 124;
// Compression values of the info header.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kBitFields = 3;       // uncompressed with colour masks
constexpr uint32_t kAlphaBitFields = 6;  // the same with an alpha mask

// What the headers say of the pixels: enough to read any row alone.
struct BmpLayout {
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  uint16_t bpp = 0;
  bool useMasks = false;
  uint32_t masks[4] = {0, 0, 0, 0};
  std::vector<uint32_t> palette;
  uint64_t offBits = 0;
  uint64_t stride = 0;
  uint64_t lastRow = 0;  // the bytes of a row without its padding
  PixelFormat format = PixelFormat::kUnknown;
};

// The headers and the colour table, from `data` (the file's first bytes,
// which hold them all in the first 2 KB) of a file of `fileSize` bytes.
// `whole`: the picture is to be decoded at its own size, and is refused
// past kMaxPixels.
bool ReadLayout(const uint8_t* data, size_t size, uint64_t fileSize, int maxSide, bool whole, BmpLayout* l,
                std::string* error) {
  ByteReader r(data, size);
  uint8_t b0 = 0, b1 = 0;
  uint32_t fileSizeField = 0, reserved = 0, offBits = 0, headerSize = 0;
  if (!r.U8(&b0) || !r.U8(&b1) || b0 != 'B' || b1 != 'M') return Refuse(error, "not a bitmap file");
  if (!r.U32(&fileSizeField) || !r.U32(&reserved) || !r.U32(&offBits) || !r.U32(&headerSize)) {
    return Refuse(error, "truncated file header");
  }
  int64_t width = 0, height = 0;
  uint16_t planes = 0, bpp = 0;
  uint32_t compression = kPlain, colorsUsed = 0;
  uint32_t* masks = l->masks;
  size_t paletteEntry = 4;
  if (headerSize == kCoreHeader) {
    uint16_t w = 0, h = 0;
    if (!r.U16(&w) || !r.U16(&h) || !r.U16(&planes) || !r.U16(&bpp)) return Refuse(error, "truncated info header");
    width = w;
    height = h;
    paletteEntry = 3;
  } else if (headerSize >= kInfoHeader && headerSize <= kLongestHeader) {
    uint32_t w = 0, h = 0, sizeImage = 0, xppm = 0, yppm = 0, important = 0;
    if (!r.U32(&w) || !r.U32(&h) || !r.U16(&planes) || !r.U16(&bpp) || !r.U32(&compression) ||
        !r.U32(&sizeImage) || !r.U32(&xppm) || !r.U32(&yppm) || !r.U32(&colorsUsed) || !r.U32(&important)) {
      return Refuse(error, "truncated info header");
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    // Masks sit inside a longer header, or follow a 40-byte one.
    const int maskCount = headerSize >= 56 ? 4 : (headerSize >= 52 ? 3 : (compression == kAlphaBitFields ? 4 : 3));
    if (fields || headerSize >= 52) {
      for (int i = 0; i < maskCount; ++i) {
        if (!r.U32(&masks[i])) return Refuse(error, "truncated colour masks");
      }
    }
    if (!fields) masks[0] = masks[1] = masks[2] = masks[3] = 0;
    if (!r.Seek(kFileHeader + headerSize + (headerSize == kInfoHeader && fields ? 4 * maskCount : 0))) {
      return Refuse(error, "truncated info header");
    }
  } else {
    return Refuse(error, "bad info header size");
  }
  if (planes != 1) return Refuse(error, "bad plane count");
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || (whole && width * height > kMaxPixels)) {
    return Refuse(error, "bad bitmap size");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Refuse(error, "bad bit count");
  if (compression != kPlain &&
      !((compression == kBitFields || compression == kAlphaBitFields) && (bpp == 16 || bpp == 32))) {
    return Refuse(error, "compressed bitmaps are not read");
  }

  if (bpp <= 8) {
    // Indexes past the colours the file gives read black.
    const uint32_t maxColors = 1u << bpp;
    const uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    l->palette.assign(maxColors, 0xFF000000u);
    for (uint32_t i = 0; i < count; ++i) {
      if (!r.Has(paletteEntry)) return Refuse(error, "truncated colour table");
      const uint8_t* p = r.Here();
      l->palette[i] = 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
      r.Skip(paletteEntry);
    }
  }
  if (bpp == 16 && compression == kPlain) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  const bool useMasks = bpp == 16 || (bpp == 32 && compression != kPlain);
  if (useMasks && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)) return Refuse(error, "empty colour mask");

  // The last row may lack its padding, nothing more.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  const uint64_t lastRow = (static_cast<uint64_t>(width) * bpp + 7) / 8;
  if (offBits < r.Pos() || offBits > fileSize ||
      stride * static_cast<uint64_t>(height - 1) + lastRow > fileSize - offBits) {
    return Refuse(error, "truncated pixels");
  }

  l->width = width;
  l->height = height;
  l->topDown = topDown;
  l->bpp = bpp;
  l->useMasks = useMasks;
  l->offBits = offBits;
  l->stride = stride;
  l->lastRow = lastRow;
  if (bpp <= 8) {
    l->format = PixelFormat::kPalette;
  } else if (bpp == 24) {
    l->format = PixelFormat::kRgb24;
  } else if (bpp == 16) {
    l->format = masks[1] == 0x07E0 ? PixelFormat::kRgb565
                                   : (masks[3] != 0 ? PixelFormat::kArgb1555 : PixelFormat::kRgb555);
  } else {
    l->format = useMasks && masks[3] != 0 ? PixelFormat::kArgb32 : PixelFormat::kXrgb32;
  }
  return true;
}

// Pixel x of a row as the file stores it.
uint32_t PixelAt(const BmpLayout& l, const uint8_t* row, int64_t x) {
  switch (l.bpp) {
    case 1:
      return l.palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4:
      return l.palette[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF];
    case 8:
      return l.palette[row[x]];
    case 24:
      return 0xFF000000u | (static_cast<uint32_t>(row[x * 3 + 2]) << 16) |
             (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3];
    default: {
      const uint32_t v = l.bpp == 16 ? static_cast<uint32_t>(row[x * 2] | (row[x * 2 + 1] << 8))
                                     : static_cast<uint32_t>(row[x * 4]) |
                                           (static_cast<uint32_t>(row[x * 4 + 1]) << 8) |
                                           (static_cast<uint32_t>(row[x * 4 + 2]) << 16) |
                                           (static_cast<uint32_t>(row[x * 4 + 3]) << 24);
      if (!l.useMasks) return 0xFF000000u | (v & 0x00FFFFFFu);
      const uint32_t a = l.masks[3] != 0 ? MaskChannel(v, l.masks[3]) : 0xFF;
      return (a << 24) | (static_cast<uint32_t>(MaskChannel(v, l.masks[0])) << 16) |
             (static_cast<uint32_t>(MaskChannel(v, l.masks[1])) << 8) | MaskChannel(v, l.masks[2]);
    }
  }
}

// The headers lie in the first bytes: the longest header, its masks and a
// colour table of 256 entries.
constexpr size_t kLayoutBytes = 2048;

}  // namespace

bool DecodeBmpRows(const ByteSource& read, uint64_t fileSize, int maxSide, PictureFit fit, int width, int height,
                   Image* out, std::string* error) {
  const bool own = fit == PictureFit::kOwnSize;
  if (!own && (width <= 0 || height <= 0)) return Refuse(error, "no size to draw at");
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(fileSize, kLayoutBytes)));
  if (!read(0, head.size(), head.data())) return Refuse(error, "cannot read the file");
  BmpLayout l;
  if (!ReadLayout(head.data(), head.size(), fileSize, maxSide, own, &l, error)) return false;
  const int64_t w = own ? l.width : (fit == PictureFit::kScaled ? width : std::min<int64_t>(width, l.width));
  const int64_t h = own ? l.height : (fit == PictureFit::kScaled ? height : std::min<int64_t>(height, l.height));
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->format = l.format;
  SizePixels(&out->px, static_cast<size_t>(w * h));
  std::vector<uint8_t> row(static_cast<size_t>(l.lastRow));
  int64_t loaded = -1;
  for (int64_t y = 0; y < h; ++y) {
    const int64_t sy = fit == PictureFit::kScaled ? y * l.height / h : y;
    if (sy != loaded) {
      const uint64_t at = l.offBits + l.stride * static_cast<uint64_t>(l.topDown ? sy : l.height - 1 - sy);
      if (!read(at, row.size(), row.data())) {
        out->px.clear();
        return Refuse(error, "cannot read the file");
      }
      loaded = sy;
    }
    uint32_t* dst = out->px.data() + y * w;
    if (fit == PictureFit::kScaled) {
      for (int64_t x = 0; x < w; ++x) dst[x] = PixelAt(l, row.data(), x * l.width / w);
    } else {
      for (int64_t x = 0; x < w; ++x) dst[x] = PixelAt(l, row.data(), x);
    }
  }
  return true;
}

bool DecodeBmp(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error) {
  return DecodeBmpRows(read, size, maxSide, PictureFit::kOwnSize, 0, 0, out, error);
}

bool DecodeBmp(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  return DecodeBmpRows(MemoryBytes(data, size), size, maxSide, PictureFit::kOwnSize, 0, 0, out, error);
}

uint8_t MaskChannel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctz(mask);
  const uint64_t m = mask >> shift;
  const uint64_t v = (value & mask) >> shift;
  return static_cast<uint8_t>((v * 255 + m / 2) / m);
}

}  // namespace platform::image
