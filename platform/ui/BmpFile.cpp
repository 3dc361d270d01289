// Windows bitmap file reader.
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/ui/Codecs.h"

namespace platform::ui {

namespace {

// File header: "BM", u32 file size, two reserved u16, u32 offset of the
// pixels. The info header follows at 14 and starts with its own size.
constexpr size_t kFileHeader = 14;
// A 12-byte header selects the core layout, which has 16-bit width and height, 3-byte palette
// entries and no compression field.
constexpr uint32_t kCoreHeader = 12;  // older header with 16-bit sizes
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kRgb = 0;        // uncompressed
constexpr uint32_t kBitFields = 3;  // uncompressed with colour masks

// Little-endian reads. The top byte is widened to uint32_t before its shift, so a byte of 0x80 or
// more is never shifted as a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Stores the reason when a string is given and always returns false, so callers can write return
// Fail(...) in one step.
bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

// A colour channel given by a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // shift is the lowest set bit of the mask, and bits is the length of the run of set bits from
  // there: mask 0x03E0 gives shift 5 and bits 5. A zero mask leaves both at 0, so Get returns 0
  // for that channel.
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1u) != 0) ++bits;
  }
  uint32_t Get(uint32_t v) const {
    if (bits == 0) return 0;
    const uint32_t raw = (v & mask) >> shift;
    // Channels of 8 bits or more keep their top 8 bits. Narrower ones are scaled to 0..255 with
    // rounding: with 5 bits, max is 31 and raw 16 gives (4080 + 15) / 31 = 132.
    if (bits >= 8) return raw >> (bits - 8);
    const uint32_t max = (1u << bits) - 1;
    return (raw * 255 + max / 2) / max;
  }
};

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image* out, std::string* error) {
  // The 14-byte file header and the 4-byte info header size must be present before anything is
  // read.
  if (size < kFileHeader + 4 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a bitmap file");
  const uint32_t offBits = U32(data + 10);
  const uint32_t headerSize = U32(data + kFileHeader);
  // After the check above, size - kFileHeader cannot underflow. A header size that runs past the
  // data is rejected.
  if (headerSize < kCoreHeader || headerSize > size - kFileHeader) return Fail(error, "bad info header size");
  const uint8_t* h = data + kFileHeader;
  int64_t width, height;
  int bpp;
  uint32_t compression = kRgb, colorsUsed = 0;
  size_t paletteEntry = 4;
  if (headerSize == kCoreHeader) {
    width = U16(h + 4);
    height = U16(h + 6);
    bpp = U16(h + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < kInfoHeader) return Fail(error, "bad info header size");
    // Info header sizes are signed. A negative height marks rows stored top-down.
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // width and height are int64_t, so width * height cannot overflow before it is compared with the
  // pixel cap.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      width * height > kMaxImagePixels) {
    return Fail(error, "bad bitmap size");
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Fail(error, "bad bit count");
  // Only uncompressed data is read. Bit-field masks are accepted only at 16 and 32 bits.
  if (compression != kRgb && !(compression == kBitFields && (bpp == 16 || bpp == 32))) {
    return Fail(error, "compressed bitmaps are not read");
  }
  size_t tableAt = kFileHeader + headerSize;
  // Colour masks of a bit-field bitmap: after a 40-byte header, else inside
  // the longer header at the same place.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  // The defaults are 5-5-5 for 16 bits and 8-8-8 for 32 bits; they are used when no masks are
  // given.
  if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == kBitFields) {
    // The masks are always read at offset 54. With a plain 40-byte header the colour table follows
    // them, so tableAt moves 12 bytes further.
    const size_t at = kFileHeader + kInfoHeader;
    if (at + 12 > size) return Fail(error, "truncated colour masks");
    for (int i = 0; i < 3; ++i) masks[i] = U32(data + at + 4 * static_cast<size_t>(i));
    if (headerSize == kInfoHeader) tableAt += 12;
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A count of 0 means the full 2^bpp entries. A larger count is cut down to that.
    size_t count = colorsUsed != 0 ? colorsUsed : (1u << bpp);
    if (count > (1u << bpp)) count = 1u << bpp;
    // count is compared with the remaining bytes divided by the entry size, so count *
    // paletteEntry is never formed and cannot overflow.
    if (tableAt > size || count > (size - tableAt) / paletteEntry) return Fail(error, "truncated colour table");
    palette.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = data + tableAt + i * paletteEntry;
      // Entries are stored blue, green, red, and each becomes opaque 0xFFRRGGBB.
      palette[i] = 0xFF000000u | (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
    }
  }
  // Rows are padded to whole 32-bit words. At width 3 and 24 bpp a row holds 72 bits, (72 + 31) /
  // 32 = 3 words, so the stride is 12. The last row needs only its used bytes, (72 + 7) / 8 = 9,
  // so a file without final padding still passes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 31) / 32) * 4;
  const uint64_t lastRow = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 7) / 8;
  if (offBits > size || stride * static_cast<uint64_t>(height - 1) + lastRow > size - offBits) {
    return Fail(error, "truncated pixels");
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->px.assign(static_cast<size_t>(width * height), 0xFF000000u);
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the last image row first, so output row y reads file row height - 1 -
    // y.
    const uint8_t* row = data + offBits + stride * static_cast<uint64_t>(topDown ? y : height - 1 - y);
    uint32_t* o = out->px.data() + y * width;
    for (int64_t x = 0; x < width; ++x) {
      uint32_t c = 0xFF000000u;
      if (bpp <= 8) {
        // Sub-byte pixels are packed from the high bits down. At 4 bpp, x = 3 reads byte 1 with
        // shift 8 - 4 * (1 + 1) = 0, which is the low nibble.
        const int perByte = 8 / bpp;
        const uint8_t byte = row[x / perByte];
        const int shift = 8 - bpp * (static_cast<int>(x % perByte) + 1);
        const uint32_t index = (byte >> shift) & ((1u << bpp) - 1);
        // An index past a short palette leaves the pixel opaque black.
        if (index < palette.size()) c = palette[index];
      } else if (bpp == 24) {
        const uint8_t* p = row + x * 3;
        c |= (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
      } else {
        // 16- and 32-bit pixels go through the masks. Any alpha in the data is dropped and the
        // pixel stays opaque.
        const uint32_t v = bpp == 16 ? U16(row + x * 2) : U32(row + x * 4);
        c |= (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v);
      }
      o[x] = c;
    }
  }
  return true;
}

// Reads in binary mode. An empty file gives an empty vector and returns true.
bool ReadWholeFile(const std::string& osPath, std::vector<uint8_t>* bytes, std::string* error) {
  std::ifstream in(osPath, std::ios::binary);
  if (!in) return Fail(error, "cannot open the file");
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, "cannot read the file");
  return true;
}

}  // namespace platform::ui
