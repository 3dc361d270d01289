// TGA files: colour-mapped (8-bit indices), true-colour (15, 16, 24 and 32
// bits) and grey (8 bits), plain or run-length encoded, any origin corner.
// The header is read once, by the reader that both the decoder and
// TgaSides use: with no signature, its types and depths are what tell a
// TGA from any other bytes.
//
// Limits: indices of 8 bits only; alpha as the header's attribute bits
//   declare it; the footer and extension area are not read, nor anything
//   after the last pixel.
// Depends on: Image.h (ByteReader, MaskChannel).
#include <algorithm>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

// The 18-byte header: id length, colour-map type, image type (low three
// bits the kind, bit 3 run-length), the colour map's first entry, length
// and depth, the origin, width, height, depth and the descriptor (alpha
// bits, origin corner).
constexpr size_t kTgaHeaderBytes = 18;
struct TgaHeader {
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t imageType = 0;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapDepth = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 0;
  uint8_t descriptor = 0;
  int Kind() const { return imageType & 7; }
  bool RunLength() const { return (imageType & 8) != 0; }
};

HeaderRead ReadTgaHeader(const uint8_t* d, size_t n, TgaHeader* h) {
  if (n < kTgaHeaderBytes) return HeaderRead::kShort;
  h->idLength = d[0];
  h->mapType = d[1];
  h->imageType = d[2];
  h->mapFirst = static_cast<uint16_t>(Le16(d + 3));
  h->mapLength = static_cast<uint16_t>(Le16(d + 5));
  h->mapDepth = d[7];
  h->width = static_cast<uint16_t>(Le16(d + 12));
  h->height = static_cast<uint16_t>(Le16(d + 14));
  h->depth = d[16];
  h->descriptor = d[17];
  const int kind = h->Kind();
  if (h->mapType > 1 || (h->imageType & ~0xB) != 0) return HeaderRead::kNone;
  // A true-colour file may carry a colour map too; its entries are read
  // all the same, so their depth must be one we can read.
  const uint8_t m = h->mapDepth;
  if (h->mapType == 1 && m != 15 && m != 16 && m != 24 && m != 32) return HeaderRead::kNone;
  const uint8_t p = h->depth;
  const bool read = (kind == 1 && h->mapType == 1 && p == 8) ||
                    (kind == 2 && (p == 15 || p == 16 || p == 24 || p == 32)) || (kind == 3 && p == 8);
  return read ? HeaderRead::kSides : HeaderRead::kNone;
}

// One pixel of `depth` bits as 0xAARRGGBB; `alpha`: the file declares
// alpha bits.
uint32_t ReadTgaColor(const uint8_t* p, int depth, bool alpha) {
  switch (depth) {
    case 8:
      return 0xFF000000u | (static_cast<uint32_t>(p[0]) * 0x010101u);
    case 15:
    case 16: {
      const uint32_t v = Le16(p);
      const uint32_t a = (depth == 16 && alpha) ? ((v & 0x8000) != 0 ? 0xFFu : 0u) : 0xFFu;
      return (a << 24) | (static_cast<uint32_t>(MaskChannel(v, 0x7C00)) << 16) |
             (static_cast<uint32_t>(MaskChannel(v, 0x03E0)) << 8) | MaskChannel(v, 0x001F);
    }
    case 24:
      return 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    default:
      return (alpha ? static_cast<uint32_t>(p[3]) << 24 : 0xFF000000u) | (static_cast<uint32_t>(p[2]) << 16) |
             (static_cast<uint32_t>(p[1]) << 8) | p[0];
  }
}

PixelFormat TgaFormatOf(const TgaHeader& h, bool alphaBits) {
  switch (h.Kind()) {
    case 1:
      return PixelFormat::kPalette;
    case 3:
      return PixelFormat::kGrey;
    default:
      break;
  }
  switch (h.depth) {
    case 24:
      return PixelFormat::kRgb24;
    case 32:
      return alphaBits ? PixelFormat::kArgb32 : PixelFormat::kXrgb32;
    default:
      return h.depth == 16 && alphaBits ? PixelFormat::kArgb1555 : PixelFormat::kRgb555;
  }
}

}  // namespace

HeaderRead TgaSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  TgaHeader h;
  const HeaderRead got = ReadTgaHeader(d, n, &h);
  if (got == HeaderRead::kSides) {
    *width = h.width;
    *height = h.height;
  }
  return got;
}

namespace {

// Pixels in the file's order, put where its origin corner says they go in
// the picture's rows from the top: the picture is the only copy of them.
class TgaRows {
 public:
  TgaRows(const TgaHeader& h, std::vector<uint32_t>* px)
      : width_(h.width), height_(h.height), top_((h.descriptor & 0x20) != 0), right_((h.descriptor & 0x10) != 0),
        px_(px) {
    Start();
  }
  void Put(uint32_t c) {
    line_[right_ ? width_ - 1 - x_ : x_] = c;
    if (++x_ == width_) {
      x_ = 0;
      ++y_;
      if (y_ < height_) Start();
    }
  }

 private:
  void Start() { line_ = px_->data() + static_cast<size_t>(top_ ? y_ : height_ - 1 - y_) * width_; }

  const size_t width_, height_;
  const bool top_, right_;
  std::vector<uint32_t>* px_;
  uint32_t* line_ = nullptr;
  size_t x_ = 0, y_ = 0;
};

// Reads to the last pixel and no further: what a TGA reads is its pixels'
// own bytes, at most a header byte and a pixel each.
bool ReadTga(SourceReader& r, int maxSide, Image* out, std::string* error) {
  TgaHeader h;
  const uint8_t* head = r.Take(kTgaHeaderBytes);
  if (head == nullptr || ReadTgaHeader(head, kTgaHeaderBytes, &h) != HeaderRead::kSides) {
    return Refuse(error, "not a TGA file this reader reads");
  }
  const int width = h.width, height = h.height;
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || int64_t{width} * height > kMaxPixels) {
    return Refuse(error, "bad TGA size");
  }
  if (!r.Skip(h.idLength)) return Refuse(error, "truncated TGA id");
  const int kind = h.Kind();
  const bool alphaBits = (h.descriptor & 0x0F) != 0;
  std::vector<uint32_t> map;
  if (h.mapType == 1) {
    const size_t entry = (h.mapDepth + 7) / 8;
    if (!r.Has(entry * h.mapLength)) return Refuse(error, "truncated TGA colour map");
    // Indices are single bytes: entries past 255 are never looked up, and
    // a map that starts far out costs nothing.
    map.resize(std::min<size_t>(static_cast<size_t>(h.mapFirst) + h.mapLength, 256), 0xFF000000u);
    for (uint16_t i = 0; i < h.mapLength; ++i) {
      const uint8_t* p = r.Take(entry);
      if (p == nullptr) return Refuse(error, "truncated TGA colour map");
      const size_t at = static_cast<size_t>(h.mapFirst) + i;
      if (at < map.size()) map[at] = ReadTgaColor(p, h.mapDepth, alphaBits);
    }
  }
  const size_t bytes = (h.depth + 7) / 8;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The pixels must be there before the picture is allocated: plain ones
  // whole; run-length ones as at most 128 pixels from each packet of a
  // header byte and one pixel.
  const uint64_t left = r.Left();
  if (h.RunLength() ? count > left / (bytes + 1) * 128 : !r.Has(uint64_t{count} * bytes)) {
    return Refuse(error, "truncated TGA pixels");
  }
  std::vector<uint32_t> px;
  SizePixels(&px, count);
  TgaRows rows(h, &px);
  auto colour = [&](uint32_t* c) {
    const uint8_t* p = r.Take(bytes);
    if (p == nullptr) return Refuse(error, "truncated TGA pixels");
    if (kind != 1) {
      *c = ReadTgaColor(p, h.depth, alphaBits);
    } else if (p[0] < map.size()) {
      *c = map[p[0]];
    } else {
      return Refuse(error, "a TGA index past its colour map");
    }
    return true;
  };
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    bool repeat = false;
    if (h.RunLength()) {
      uint8_t header = 0;
      if (!r.U8(&header)) return Refuse(error, "truncated TGA pixels");
      run = (header & 0x7F) + 1u;
      repeat = (header & 0x80) != 0;
      if (run > count - i) return Refuse(error, "a TGA run past the picture");
    }
    uint32_t c = 0;
    for (size_t k = 0; k < run; ++k) {
      if ((k == 0 || !repeat) && !colour(&c)) return false;
      rows.Put(c);
    }
    i += run;
  }
  out->width = width;
  out->height = height;
  out->format = TgaFormatOf(h, alphaBits);
  out->px = std::move(px);
  return true;
}

}  // namespace

bool DecodeTga(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(read, size);
  return ReadTga(r, maxSide, out, error);
}

bool DecodeTga(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(data, size);
  return ReadTga(r, maxSide, out, error);
}

}  // namespace platform::image
