// PPM files: binary (P6) and text (P3), samples up to 16 bits. The header
// (the kind, width, height and largest sample, with blanks and comments
// between) is read once, by the reader that both the decoder and PpmSides
// use.
//
// Limits: colour files only (no PGM or PBM); one picture a file; samples
//   scale to 8 bits; header numbers above 1000000 are refused; the header
//   ends within the first kHeadBytes (comments that run on past them are
//   refused); text samples take at most kTextSampleBytes each.
// Depends on: Image.h (ByteReader, SourceReader).
#include <algorithm>
#include <cctype>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

constexpr int64_t kMaxPpmNumber = 1000000;

// A text sample's digits (at most five, for 65535) with the blanks
// between it and the next: ample for what an encoder writes (lines of at
// most 70 characters), and the bound on what text samples read.
constexpr uint64_t kTextSampleBytes = 16;

// Skips white space and comments, then reads a decimal number: kSides for
// one that another byte ends; kShort when the bytes end before a number,
// or in its digits (more may follow in bytes not here; `value` holds those
// read, and is -1 without any); kNone when no number stands there or it is
// too large.
template <class Reader>
HeaderRead ReadPpmNumber(Reader& r, int64_t* value) {
  *value = -1;
  uint8_t c = 0;
  for (;;) {
    if (!r.U8(&c)) return HeaderRead::kShort;
    if (c == '#') {
      while (r.U8(&c) && c != '\n' && c != '\r') {
      }
      continue;
    }
    if (!std::isspace(c)) break;
  }
  if (!std::isdigit(c)) return HeaderRead::kNone;
  int64_t v = 0;
  for (;;) {
    v = v * 10 + (c - '0');
    if (v > kMaxPpmNumber) return HeaderRead::kNone;
    uint8_t next = 0;
    if (!r.Peek(&next)) {
      *value = v;
      return HeaderRead::kShort;
    }
    if (!std::isdigit(next)) break;
    r.U8(&c);
  }
  *value = v;
  return HeaderRead::kSides;
}

struct PpmHeader {
  bool binary = false;
  int64_t width = 0;
  int64_t height = 0;
  int64_t maxValue = 0;
};

// The header, and `r` at the first sample.
HeaderRead ReadPpmHeader(ByteReader& r, PpmHeader* h) {
  uint8_t p = 0, kind = 0;
  if (!r.U8(&p) || !r.U8(&kind)) return HeaderRead::kShort;
  if (p != 'P' || (kind != '6' && kind != '3')) return HeaderRead::kNone;
  h->binary = kind == '6';
  for (int64_t* number : {&h->width, &h->height, &h->maxValue}) {
    const HeaderRead got = ReadPpmNumber(r, number);
    if (got != HeaderRead::kSides) return got;
  }
  if (h->maxValue < 1 || h->maxValue > 65535) return HeaderRead::kNone;
  if (h->binary) {
    // One blank ends the header.
    uint8_t blank = 0;
    if (!r.U8(&blank)) return HeaderRead::kShort;
    if (!std::isspace(blank)) return HeaderRead::kNone;
  }
  return HeaderRead::kSides;
}

// The header from a file's first bytes: it must end within kHeadBytes,
// so that a header whose comments run on is refused from them.
HeaderRead ReadPpmHead(const uint8_t* d, size_t n, PpmHeader* h, size_t* end) {
  ByteReader r(d, std::min(n, kHeadBytes));
  const HeaderRead got = ReadPpmHeader(r, h);
  *end = r.Pos();
  return got == HeaderRead::kShort && n >= kHeadBytes ? HeaderRead::kNone : got;
}

bool ReadPpm(SourceReader& r, int maxSide, Image* out, std::string* error) {
  const size_t headBytes = static_cast<size_t>(std::min<uint64_t>(r.Size(), kHeadBytes));
  const uint8_t* head = r.Take(headBytes);
  PpmHeader h;
  size_t end = 0;
  if (head == nullptr || ReadPpmHead(head, headBytes, &h, &end) != HeaderRead::kSides || !r.Seek(end)) {
    return Refuse(error, "not a PPM header this reader reads");
  }
  if (h.width <= 0 || h.height <= 0 || h.width > maxSide || h.height > maxSide || h.width * h.height > kMaxPixels) {
    return Refuse(error, "bad PPM size");
  }
  const size_t count = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  const size_t sample = h.maxValue > 255 ? 2 : 1;
  // The samples must be there before the picture is allocated: binary ones
  // whole, text ones a digit and a separator each at the least.
  if (!r.Has(h.binary ? count * 3 * sample : count * 3 * 2 - 1)) return Refuse(error, "truncated PPM samples");
  std::vector<uint32_t> pixels;
  SizePixels(&pixels, count);
  const int64_t maxValue = h.maxValue;
  auto scale = [maxValue](int64_t v) {
    return static_cast<uint32_t>((std::min(v, maxValue) * 255 + maxValue / 2) / maxValue);
  };
  if (h.binary) {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* s = r.Take(3 * sample);
      uint32_t c[3];
      for (int k = 0; k < 3; ++k, s += sample) c[k] = scale(sample == 2 ? Be16(s) : s[0]);
      pixels[i] = 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
    }
  } else {
    r.Limit(r.Pos() + uint64_t{count} * 3 * kTextSampleBytes);
    for (size_t i = 0; i < count; ++i) {
      uint32_t c[3];
      for (int k = 0; k < 3; ++k) {
        int64_t v = 0;
        // The last sample may end the file.
        const HeaderRead got = ReadPpmNumber(r, &v);
        const bool last = i + 1 == count && k == 2;
        if (r.Capped()) return Refuse(error, "PPM samples beyond what its pixels can need");
        if (got == HeaderRead::kNone || (got == HeaderRead::kShort && !(last && v >= 0))) {
          return Refuse(error, "bad PPM sample");
        }
        c[k] = scale(v);
      }
      pixels[i] = 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2];
    }
  }
  out->width = static_cast<int>(h.width);
  out->height = static_cast<int>(h.height);
  out->format = PixelFormat::kRgb24;
  out->px = std::move(pixels);
  return true;
}

}  // namespace

HeaderRead PpmSides(const uint8_t* d, size_t n, int64_t* width, int64_t* height) {
  PpmHeader h;
  size_t end = 0;
  const HeaderRead got = ReadPpmHead(d, n, &h, &end);
  if (got == HeaderRead::kSides) {
    *width = h.width;
    *height = h.height;
  }
  return got;
}

bool DecodePpm(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(read, size);
  return ReadPpm(r, maxSide, out, error);
}

bool DecodePpm(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(data, size);
  return ReadPpm(r, maxSide, out, error);
}

}  // namespace platform::image
