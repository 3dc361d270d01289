// GIF files read into their images, each with what its graphic control
// extension said, for the window layer's pictures and animations; and the
// walk through a GIF's blocks that this decoder and the header reader
// (GifImages) both make, so that they count the same images and stop at
// the same place. The image data is decoded here: a clear code only resets
// two counters (a decoder that clears its whole table on each spends a
// second and more on a megabyte of them), an image ends at its last pixel,
// and no image reads more data than its pixels can need.
//
// Limits: GIFs of up to 4096 images unless the caller asks for fewer; an
//   image up to kMaxGifSide a side, all of them together up to kMaxPixels
//   or fewer as the caller asks;
//   an image's data up to GifDataCap of its pixels, the extensions
//   together up to kExtensionRoom and kExtensionPerImage an image: at
//   either bound the file ends for the decoder and the walk alike.
// Depends on: Image.h (SourceReader), PictureHeader.h.
#include <algorithm>
#include <memory>

#include "platform/image/Image.h"
#include "platform/image/PictureHeader.h"

namespace platform::image {

namespace {

// Extensions (comments, application data, plain text) are metadata: a
// file's together may take this much, and each image's graphic control
// extension (8 bytes) the bytes below. Encoders write a few hundred bytes
// of them, a colour profile or XMP some kilobytes.
constexpr uint64_t kExtensionRoom = uint64_t{1} << 20;
constexpr uint64_t kExtensionPerImage = 16;

// The most data an image of `pixels` can need: every code but a clear
// code stands for a pixel or more, an encoder clears its table at most
// once a code, and codes are at most 12 bits, so two codes a pixel with a
// clear and an end code (3 bytes a pixel); a length byte for each 255
// bytes, the code size, the terminator, and a sub-block of slack.
uint64_t GifDataCap(int64_t pixels) {
  const uint64_t codes = 2 * static_cast<uint64_t>(pixels) + 2;
  const uint64_t bytes = (codes * 12 + 7) / 8;
  return bytes + bytes / 255 + 1 + 2 + 256;
}

// An LZW code stands for at most 4096 pixels and is at least 2 bits, so an
// image larger than that many pixels a byte of what is left lies about its
// size; refusing it first spares allocating for it.
constexpr int64_t kMaxGifPixelsPerByte = 8 * 4096 / 2 + 1;

size_t ColourTableBytes(uint8_t packed) { return (packed & 0x80) != 0 ? size_t{3} << ((packed & 7) + 1) : 0; }

// A colour table's entries as 0xFF..RRGGBB.
bool ReadColours(SourceReader& r, uint8_t packed, std::vector<uint32_t>* colours) {
  const size_t bytes = ColourTableBytes(packed);
  if (colours == nullptr) return r.Skip(bytes);
  colours->clear();
  for (size_t i = 0; i < bytes; i += 3) {
    const uint8_t* c = r.Take(3);
    if (c == nullptr) return false;
    colours->push_back(0xFF000000u | (static_cast<uint32_t>(c[0]) << 16) | (static_cast<uint32_t>(c[1]) << 8) | c[2]);
  }
  return true;
}

struct GifImageHead {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  bool ownColours = false;  // a local colour table
};

// Graphic control extension: packed byte (disposal in bits 2..4,
// transparency flag in bit 0), u16 delay, transparent index.
struct GifControl {
  int delay = -1;
  int disposal = 0;
  int transparent = -1;
};

// The blocks of a GIF after its screen: extensions (0x21, a label,
// sub-blocks), images (0x2C, a 9-byte descriptor, a local colour table,
// the code size, sub-blocks), the trailer (0x3B).
class GifWalk {
 public:
  explicit GifWalk(SourceReader& r) : r_(r) {}

  // "GIF", any version, the logical screen (13 bytes) and its colour
  // table (into `colours` when given).
  HeaderRead Open(int* width, int* height, std::vector<uint32_t>* colours) {
    const uint8_t* s = r_.Take(13);
    if (s == nullptr) return HeaderRead::kShort;
    if (s[0] != 'G' || s[1] != 'I' || s[2] != 'F') return HeaderRead::kNone;
    *width = static_cast<int>(Le16(s + 6));
    *height = static_cast<int>(Le16(s + 8));
    return ReadColours(r_, s[10], colours) ? HeaderRead::kSides : HeaderRead::kShort;
  }

  // Past the extensions before the next image to its descriptor and colour
  // table, and the reader at its code size: kSides. kShort when the file
  // ends first; kNone at the trailer, a block no GIF holds, or past the
  // extensions' room: where the file ends for its readers.
  HeaderRead NextImage(GifImageHead* image, std::vector<uint32_t>* colours, GifControl* control) {
    for (;;) {
      uint8_t block = 0;
      if (!r_.U8(&block)) return HeaderRead::kShort;
      if (block == 0x2C) break;
      if (block != 0x21) return HeaderRead::kNone;
      const HeaderRead passed = PassExtension(control);
      if (passed != HeaderRead::kSides) return passed;
    }
    const uint8_t* d = r_.Take(9);
    if (d == nullptr) return HeaderRead::kShort;
    image->left = static_cast<int>(Le16(d));
    image->top = static_cast<int>(Le16(d + 2));
    image->width = static_cast<int>(Le16(d + 4));
    image->height = static_cast<int>(Le16(d + 6));
    image->interlaced = (d[8] & 0x40) != 0;
    image->ownColours = (d[8] & 0x80) != 0;
    if (!ReadColours(r_, d[8], image->ownColours ? colours : nullptr)) return HeaderRead::kShort;
    ++images_;
    return HeaderRead::kSides;
  }

  // The image's data from here (its code size) may take what its pixels
  // can need, no more; Leave lifts the bound.
  void Enter(const GifImageHead& image) {
    r_.Limit(r_.Pos() + GifDataCap(int64_t{image.width} * image.height));
  }
  void Leave() { r_.Limit(UINT64_MAX); }

 private:
  // An extension after its introducer: kSides past it, kShort when the
  // file ends in it, kNone past the extensions' room.
  HeaderRead PassExtension(GifControl* control) {
    const uint64_t start = r_.Pos() - 1;
    const uint64_t room = kExtensionRoom + kExtensionPerImage * static_cast<uint64_t>(images_);
    uint8_t label = 0;
    if (!r_.U8(&label)) return HeaderRead::kShort;
    for (bool first = true;; first = false) {
      uint8_t length = 0;
      if (!r_.U8(&length)) return HeaderRead::kShort;
      if (length == 0) break;
      if (extensions_ + (r_.Pos() + length - start) > room) return HeaderRead::kNone;
      const uint8_t* b = r_.Take(length);
      if (b == nullptr) return HeaderRead::kShort;
      if (first && label == 0xF9 && length >= 4 && control != nullptr) {
        control->disposal = (b[0] >> 2) & 7;
        control->delay = static_cast<int>(Le16(b + 1));
        control->transparent = (b[0] & 1) != 0 ? b[3] : -1;
      }
    }
    extensions_ += r_.Pos() - start;
    return HeaderRead::kSides;
  }

  SourceReader& r_;
  int images_ = 0;
  uint64_t extensions_ = 0;
};

// An image's data: sub-blocks of up to 255 bytes, to an empty one.
class GifData {
 public:
  explicit GifData(SourceReader& r) : r_(r) {}
  // The next byte; false at the data's end, the file's or the bound's.
  bool Byte(uint8_t* b) {
    while (left_ == 0) {
      if (ended_ || !r_.U8(&left_)) return false;
      ended_ = left_ == 0;
    }
    --left_;
    return r_.U8(b);
  }
  // To the data's end, unread: false when the file or the bound comes
  // first.
  bool Finish() {
    while (!ended_) {
      if (!r_.Skip(left_) || !r_.U8(&left_)) return false;
      ended_ = left_ == 0;
    }
    return true;
  }

 private:
  SourceReader& r_;
  uint8_t left_ = 0;
  bool ended_ = false;
};

// The string table of an LZW decoder: each code past the clear and end
// codes is an earlier code's string and one pixel more.
struct LzwTable {
  uint16_t prefix[4096];
  uint8_t suffix[4096];
  uint8_t first[4096];  // the string's first pixel
  uint8_t stack[4097];
};

// The rows an image's pixels fill, in the order the file sends them:
// interlaced ones in four passes.
class GifRows {
 public:
  GifRows(int width, int height, bool interlaced, uint32_t* px)
      : width_(width), height_(height), interlaced_(interlaced), px_(px), row_(px) {}
  // Puts a pixel; true once the last row is full.
  bool Put(uint32_t c) {
    row_[x_] = c;
    if (++x_ < width_) return false;
    x_ = 0;
    if (++rows_ == height_) return true;
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    if (!interlaced_) {
      ++y_;
    } else {
      y_ += kStep[pass_];
      while (y_ >= height_ && pass_ < 3) y_ = kStart[++pass_];
    }
    row_ = px_ + static_cast<size_t>(y_) * static_cast<size_t>(width_);
    return false;
  }

 private:
  const int width_, height_;
  const bool interlaced_;
  uint32_t* px_;
  uint32_t* row_;
  int x_ = 0, y_ = 0, rows_ = 0, pass_ = 0;
};

// Decodes an image's data through `colours` (256 entries) to its last
// pixel and no further; null, or why not.
const char* DecodeLzw(GifData& data, int codeSize, GifRows& rows, const uint32_t* colours, LzwTable& t) {
  if (codeSize < 1 || codeSize > 8) return "bad GIF image data";
  const int clear = 1 << codeSize, end = clear + 1;
  for (int i = 0; i < clear; ++i) t.first[i] = static_cast<uint8_t>(i);
  int next = clear + 2, bits = codeSize + 1, prev = -1;
  uint32_t held = 0;
  int heldBits = 0;
  for (;;) {
    while (heldBits < bits) {
      uint8_t b = 0;
      if (!data.Byte(&b)) return "truncated GIF image";
      held |= static_cast<uint32_t>(b) << heldBits;
      heldBits += 8;
    }
    const int code = static_cast<int>(held & ((1u << bits) - 1));
    held >>= bits;
    heldBits -= bits;
    if (code == clear) {
      next = clear + 2;
      bits = codeSize + 1;
      prev = -1;
      continue;
    }
    if (code == end) return "truncated GIF image";
    // The code's string onto the stack, last pixel first.
    int sp = 0, c = code;
    uint8_t lead = 0;
    if (code < clear || (code > end && code < next)) {
      lead = t.first[code];
    } else if (code == next && prev >= 0) {
      // The string being defined: the last one and its own first pixel.
      lead = t.first[prev];
      t.stack[sp++] = lead;
      c = prev;
    } else {
      return "bad GIF image data";
    }
    while (c >= clear) {
      t.stack[sp++] = t.suffix[c];
      c = t.prefix[c];
    }
    t.stack[sp++] = static_cast<uint8_t>(c);
    if (prev >= 0 && next < 4096) {
      t.prefix[next] = static_cast<uint16_t>(prev);
      t.suffix[next] = lead;
      t.first[next] = t.first[prev];
      if (++next == (1 << bits) && bits < 12) ++bits;
    }
    prev = code;
    while (sp > 0) {
      if (rows.Put(colours[t.stack[--sp]])) return nullptr;
    }
  }
}

bool ReadImage(SourceReader& r, GifData& data, const GifImageHead& d, const std::vector<uint32_t>& colourTable,
               GifFrame* frame, LzwTable& table, std::string* error) {
  const int64_t pixels = int64_t{d.width} * d.height;
  const uint64_t fileLeft = r.Size() - std::min(r.Pos(), r.Size());
  if (d.width <= 0 || d.height <= 0 || d.width > kMaxGifSide || d.height > kMaxGifSide || pixels > kMaxPixels ||
      static_cast<uint64_t>(pixels) / kMaxGifPixelsPerByte > fileLeft) {
    return Refuse(error, "bad GIF image size");
  }
  if (colourTable.empty()) return Refuse(error, "GIF image without colour table");
  // Indices past the table read opaque black; the transparent one clear.
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = i == frame->transparent ? 0u
                                         : (static_cast<size_t>(i) < colourTable.size() ? colourTable[i] : 0xFF000000u);
  }
  frame->left = d.left;
  frame->top = d.top;
  frame->image.width = d.width;
  frame->image.height = d.height;
  SizePixels(&frame->image.px, static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  uint8_t codeSize = 0;
  GifRows rows(d.width, d.height, d.interlaced, frame->image.px.data());
  const char* why = r.U8(&codeSize) ? DecodeLzw(data, codeSize, rows, colours, table) : "truncated GIF image";
  if (why == nullptr) return true;
  frame->image.px.clear();
  return Refuse(error, r.Capped() ? "GIF image data beyond what its pixels can need" : why);
}

bool ReadGif(SourceReader& r, GifPicture* out, std::string* error, int maxFrames, int64_t maxPixels) {
  GifWalk walk(r);
  std::vector<uint32_t> global, local;
  int width = 0, height = 0;
  if (walk.Open(&width, &height, &global) != HeaderRead::kSides) return Refuse(error, "not a GIF file");
  out->width = width;
  out->height = height;
  out->frames.clear();
  auto table = std::make_unique<LzwTable>();
  GifControl control;
  int64_t pixels = 0;
  for (;;) {
    GifImageHead d;
    if (walk.NextImage(&d, &local, &control) != HeaderRead::kSides) break;  // what was read stays
    GifFrame frame;
    frame.delay = control.delay;
    frame.disposal = control.disposal;
    frame.transparent = control.transparent;
    control = GifControl();
    pixels += int64_t{d.width} * d.height;
    if (pixels > std::min(maxPixels, kMaxPixels)) break;
    walk.Enter(d);
    GifData data(r);
    if (!ReadImage(r, data, d, d.ownColours ? local : global, &frame, *table, error)) break;
    out->frames.push_back(std::move(frame));
    if (static_cast<int>(out->frames.size()) >= maxFrames) break;
    // The rest of the image's data, unread, before the next block.
    if (!data.Finish()) break;
    walk.Leave();
  }
  if (!out->frames.empty()) return true;
  if (error != nullptr && error->empty()) *error = "GIF without images";
  return false;
}

}  // namespace

HeaderRead GifImages(SourceReader& r, PictureHead* head) {
  GifWalk walk(r);
  head->frames = 0;
  head->framePixels = 0;
  const HeaderRead open = walk.Open(&head->width, &head->height, nullptr);
  if (open != HeaderRead::kSides) return open;
  for (;;) {
    GifImageHead d;
    const HeaderRead got = walk.NextImage(&d, nullptr, nullptr);
    // The trailer, or where the decoder stops too.
    if (got != HeaderRead::kSides) return got == HeaderRead::kShort ? HeaderRead::kShort : HeaderRead::kSides;
    ++head->frames;
    head->framePixels += int64_t{d.width} * d.height;
    walk.Enter(d);
    uint8_t codeSize = 0;
    GifData data(r);
    if (!r.U8(&codeSize) || !data.Finish()) return r.Capped() ? HeaderRead::kSides : HeaderRead::kShort;
    walk.Leave();
  }
}

bool DecodeGif(const ByteSource& read, uint64_t size, GifPicture* out, std::string* error, int maxFrames,
               int64_t maxPixels) {
  SourceReader r(read, size);
  return ReadGif(r, out, error, maxFrames, maxPixels);
}

bool DecodeGif(const uint8_t* data, size_t size, GifPicture* out, std::string* error, int maxFrames,
               int64_t maxPixels) {
  SourceReader r(data, size);
  return ReadGif(r, out, error, maxFrames, maxPixels);
}

}  // namespace platform::image
