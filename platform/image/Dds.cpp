// DDS files with uncompressed pixels: RGB of 16, 24 or 32 bits by bit
// masks, and luminance of 8 or 16 bits, each with or without alpha. The
// header is read once, by the reader that both the decoder and DdsSides
// use; what it says of the pixels is the decoder's to refuse.
//
// Limits: the top level of a two-dimensional texture only; compressed,
//   cube and volume files are refused; every channel comes out as 8 bits.
// Depends on: Image.h (ByteReader, SourceReader, MaskChannel).
#include <algorithm>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

// Pixel-format flags and the header's capability bits.
constexpr uint32_t kDdsAlphaPixels = 0x1;
constexpr uint32_t kDdsFourCC = 0x4;
constexpr uint32_t kDdsRgb = 0x40;
constexpr uint32_t kDdsLuminance = 0x20000;
constexpr uint32_t kDdsCubeMap = 0x200;
constexpr uint32_t kDdsVolume = 0x200000;
// "DDS ", then a header of 124 bytes: the pixels follow at 128.
constexpr uint32_t kDdsMagic = 0x20534444u;
constexpr uint32_t kDdsHeaderLength = 124;
constexpr size_t kDdsPixelsAt = 4 + kDdsHeaderLength;

struct DdsHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pfFlags = 0;
  uint32_t bits = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  uint32_t caps2 = 0;
};

// The signature, the header's length, flags, height, width, pitch, depth,
// levels, 44 bytes unused, the pixel format (its length of 32, flags,
// four-character code, bits and four masks), then the capabilities.
HeaderRead ReadDdsHeader(const uint8_t* d, size_t n, DdsHeader* h) {
  ByteReader r(d, n);
  uint32_t magic = 0, length = 0, flags = 0, pitch = 0, depth = 0, levels = 0, pfLength = 0, fourCC = 0, caps1 = 0;
  if (!r.U32(&magic)) return HeaderRead::kShort;
  if (magic != kDdsMagic) return HeaderRead::kNone;
  if (!r.U32(&length)) return HeaderRead::kShort;
  if (length != kDdsHeaderLength) return HeaderRead::kNone;
  if (!r.U32(&flags) || !r.U32(&h->height) || !r.U32(&h->width) || !r.U32(&pitch) || !r.U32(&depth) ||
      !r.U32(&levels) || !r.Skip(44) || !r.U32(&pfLength)) {
    return HeaderRead::kShort;
  }
  if (pfLength != 32) return HeaderRead::kNone;
  if (!r.U32(&h->pfFlags) || !r.U32(&fourCC) || !r.U32(&h->bits)) return HeaderRead::kShort;
  for (uint32_t& m : h->masks) {
    if (!r.U32(&m)) return HeaderRead::kShort;
  }
  if (!r.U32(&caps1) || !r.U32(&h->caps2) || n < kDdsPixelsAt) return HeaderRead::kShort;
  return HeaderRead::kSides;
}

PixelFormat DdsFormatOfMasks(uint32_t bits, const uint32_t m[4]) {
  auto is = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return m[0] == r && m[1] == g && m[2] == b && m[3] == a;
  };
  if (bits == 32 && is(0xFF0000, 0xFF00, 0xFF, 0xFF000000)) return PixelFormat::kArgb32;
  if (bits == 32 && is(0xFF0000, 0xFF00, 0xFF, 0)) return PixelFormat::kXrgb32;
  if (bits == 24 && is(0xFF0000, 0xFF00, 0xFF, 0)) return PixelFormat::kRgb24;
  if (bits == 16 && is(0xF800, 0x07E0, 0x001F, 0)) return PixelFormat::kRgb565;
  if (bits == 16 && is(0x7C00, 0x03E0, 0x001F, 0x8000)) return PixelFormat::kArgb1555;
  if (bits == 16 && is(0x7C00, 0x03E0, 0x001F, 0)) return PixelFormat::kRgb555;
  if (bits == 16 && is(0x0F00, 0x00F0, 0x000F, 0xF000)) return PixelFormat::kArgb4444;
  if (bits == 16 && is(0x0F00, 0x00F0, 0x000F, 0)) return PixelFormat::kRgb444;
  // Other masks are read all the same, by their channels.
  return PixelFormat::kUnknown;
}

}  // namespace

HeaderRead DdsSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  DdsHeader h;
  const HeaderRead got = ReadDdsHeader(d, n, &h);
  if (got == HeaderRead::kSides) {
    *width = h.width;
    *height = h.height;
  }
  return got;
}

namespace {

bool ReadDds(SourceReader& r, int maxSide, Image* out, std::string* error) {
  DdsHeader h;
  const uint8_t* head = r.Take(static_cast<size_t>(std::min<uint64_t>(r.Size(), kDdsPixelsAt)));
  if (head == nullptr || ReadDdsHeader(head, r.Pos(), &h) != HeaderRead::kSides) {
    return Refuse(error, "not a DDS header this reader reads");
  }
  if ((h.pfFlags & kDdsFourCC) != 0) return Refuse(error, "compressed DDS files are not read");
  if ((h.caps2 & (kDdsCubeMap | kDdsVolume)) != 0) return Refuse(error, "cube and volume DDS files are not read");
  const int64_t width = h.width, height = h.height;
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || width * height > kMaxPixels) {
    return Refuse(error, "bad DDS size");
  }
  const bool luminance = (h.pfFlags & kDdsLuminance) != 0;
  if ((h.pfFlags & kDdsRgb) == 0 && !luminance) return Refuse(error, "DDS pixels neither RGB nor luminance");
  const uint32_t bits = h.bits;
  if (luminance ? (bits != 8 && bits != 16) : (bits != 16 && bits != 24 && bits != 32)) {
    return Refuse(error, "bad DDS bit count");
  }
  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  if ((h.pfFlags & kDdsAlphaPixels) == 0) masks[3] = 0;
  if ((!luminance && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0)) || (luminance && masks[0] == 0)) {
    return Refuse(error, "bad DDS colour masks");
  }
  const size_t bytes = bits / 8;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The top level's pixels follow the header; nothing after them is read.
  if (!r.Has(uint64_t{count} * bytes)) return Refuse(error, "truncated DDS pixels");
  std::vector<uint32_t> px;
  SizePixels(&px, count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = r.Take(bytes);
    if (p == nullptr) return Refuse(error, "truncated DDS pixels");
    uint32_t v = 0;
    for (size_t k = 0; k < bytes; ++k) v |= static_cast<uint32_t>(p[k]) << (8 * k);
    const uint32_t a = masks[3] != 0 ? MaskChannel(v, masks[3]) : 0xFF;
    if (luminance) {
      px[i] = (a << 24) | (static_cast<uint32_t>(MaskChannel(v, masks[0])) * 0x010101u);
    } else {
      px[i] = (a << 24) | (static_cast<uint32_t>(MaskChannel(v, masks[0])) << 16) |
              (static_cast<uint32_t>(MaskChannel(v, masks[1])) << 8) | MaskChannel(v, masks[2]);
    }
  }
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->format = luminance ? (masks[3] != 0 ? PixelFormat::kGreyAlpha : PixelFormat::kGrey) : DdsFormatOfMasks(bits, masks);
  out->px = std::move(px);
  return true;
}

}  // namespace

bool DecodeDds(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(read, size);
  return ReadDds(r, maxSide, out, error);
}

bool DecodeDds(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(data, size);
  return ReadDds(r, maxSide, out, error);
}

}  // namespace platform::image
