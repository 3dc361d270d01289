// Picture files read into 0xAARRGGBB pixels, the sides their headers
// declare, and PNG files written, for both drawing layers: the device's
// textures and the window layer's bitmaps and pictures. Every reader
// treats its file as outside input: a truncated or lying file is a clean
// failure, nothing is read past its end, and the picture's size is checked
// against the caller's side limit, kMaxPixels and what the file can hold
// before anything is allocated for it. Each reads its file through a
// ByteSource a piece at a time (a file's descriptor, or bytes in memory
// read in place), so that no file is ever held whole, and each stops at
// its picture's last pixel: what it reads of a file is bounded by what
// those pixels can need, whatever follows them, and it holds one copy of
// the picture. The formats only the device reads (TGA, PPM, DDS) have
// their header read by one reader each, which their decoder reads them by
// too.
//
// Limits: kMaxPixels and kMaxFileBytes, whatever side limit the caller
//   gives; PNG is the only format written.
// Depends on: libpng, libjpeg; platform/core (RegularFile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::image {

// How the file stores its pixels.
enum class PixelFormat {
  kUnknown,
  kPalette,   // 1, 4 or 8 bits through a colour table
  kGrey,      // 8-bit grey
  kRgb555,    // 16 bits, 5 each, the top bit unused
  kArgb1555,  // 16 bits with one alpha bit
  kRgb565,    // 16 bits, six for green
  kRgb24,     // 8 bits each, no alpha
  kXrgb32,    // 32 bits, the top byte unused
  kArgb32,    // 32 bits with alpha
  kRgb444,    // 16 bits, 4 each, the top four unused
  kArgb4444,  // 16 bits, 4 each with alpha
  kGreyAlpha,  // 8-bit grey with 8 bits of alpha
};

struct Image {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kUnknown;
  std::vector<uint32_t> px;  // rows top-down; formats without alpha read 0xFF
};

// `px` made `count` pixels, all 0, for a decoder to fill: a large picture
// in the system's large pages, which cost far fewer page faults to fill.
void SizePixels(std::vector<uint32_t>* px, size_t count);

// No reader accepts a picture of more pixels than this, whatever its sides.
constexpr int64_t kMaxPixels = int64_t{1} << 26;
// Nor a file larger than this.
constexpr size_t kMaxFileBytes = size_t{256} << 20;

// Bytes of a file or of memory at an offset; false when they are not all
// there.
using ByteSource = std::function<bool(uint64_t offset, size_t size, uint8_t* to)>;
// The `size` bytes at `data`.
ByteSource MemoryBytes(const uint8_t* data, size_t size);
// The bytes of the file open at `fd`, read where they lie (the
// descriptor's own offset is left alone).
ByteSource FileBytes(int fd);

// Each decoder takes a file of `size` bytes through `read`, or the same
// bytes in memory, and refuses a picture wider or taller than `maxSide`;
// `error` (may be null) gets why a file was refused.
//
// Windows bitmap files: the core and the info headers (12, 40 and up to
// 124 bytes), 1, 4 and 8 bits through a colour table, 16 and 32 bits plain
// or through bit masks, 24 bits; rows bottom-up or top-down. Run-length
// compressed files are refused.
bool DecodeBmp(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error);
bool DecodeBmp(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// JPEG: grey and colour files; CMYK files are refused.
bool DecodeJpeg(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// The same decoded by libjpeg at the smallest of 1/1, 1/2, 1/4 and 1/8 of
// its size that is still at least `minWidth` x `minHeight`.
bool DecodeJpegReduced(const ByteSource& read, uint64_t size, int maxSide, int minWidth, int minHeight, Image* out,
                       std::string* error);
bool DecodeJpegReduced(const uint8_t* data, size_t size, int maxSide, int minWidth, int minHeight, Image* out,
                       std::string* error);
// PNG: every colour type and depth, transparency chunks and interlacing.
bool DecodePng(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error);
bool DecodePng(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// TGA: colour-mapped (8-bit indices), true-colour (15, 16, 24 and 32 bits)
// and grey (8 bits), plain or run-length encoded, any origin corner.
bool DecodeTga(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error);
bool DecodeTga(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// PPM: binary (P6) and text (P3), samples up to 16 bits, scaled to 8.
bool DecodePpm(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error);
bool DecodePpm(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// DDS: the top level of a two-dimensional texture of uncompressed RGB (16,
// 24 or 32 bits by bit masks) or luminance (8 or 16 bits), each with or
// without alpha. Compressed, cube and volume files are refused.
bool DecodeDds(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error);
bool DecodeDds(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);

// One image of a GIF with what its graphic control extension said.
struct GifFrame {
  int left = 0;
  int top = 0;
  int delay = -1;        // hundredths of a second; -1 without an extension
  int disposal = 0;      // 0..7
  int transparent = -1;  // colour index, -1 none
  Image image;           // the image's own rectangle; transparent pixels alpha 0
};
struct GifPicture {
  int width = 0;  // logical screen
  int height = 0;
  std::vector<GifFrame> frames;
};
// The longest side of a GIF's image.
constexpr int kMaxGifSide = 32767;
// GIF: up to `maxFrames` images and `maxPixels` in them together (those
// before the bound), and the images read before a fault.
bool DecodeGif(const ByteSource& read, uint64_t size, GifPicture* out, std::string* error, int maxFrames = 4096,
               int64_t maxPixels = kMaxPixels);
bool DecodeGif(const uint8_t* data, size_t size, GifPicture* out, std::string* error, int maxFrames = 4096,
               int64_t maxPixels = kMaxPixels);

// The formats picture files come in, as a file's first bytes tell them.
enum class PictureFormat { kUnknown, kBmp, kPng, kJpeg, kGif, kTga, kPpm, kDds };
// Formats as a set, for what a reader reads: the window layer's
// (kAnyPictureFiles), the device's (kDeviceFiles), and every one this
// layer knows (kEveryPictureFile).
enum : unsigned {
  kBmpFiles = 1u,
  kPngFiles = 2u,
  kJpegFiles = 4u,
  kGifFiles = 8u,
  kTgaFiles = 16u,
  kPpmFiles = 32u,
  kDdsFiles = 64u,
  kAnyPictureFiles = kBmpFiles | kPngFiles | kJpegFiles | kGifFiles,
  kDeviceFiles = kBmpFiles | kPngFiles | kJpegFiles | kTgaFiles | kPpmFiles | kDdsFiles,
  kEveryPictureFile = kAnyPictureFiles | kDeviceFiles,
};
// The format of a file that begins with these bytes. BMP, PNG, JPEG and
// GIF are told by their signatures whatever `formats` holds, so that a
// reader can say a file is of a format it does not read; DDS and PPM by
// theirs only when `formats` holds them; and TGA, which has no signature,
// is anything else when `formats` holds it. kUnknown otherwise.
PictureFormat PictureFormatOf(const uint8_t* data, size_t size, unsigned formats);

// How a picture is brought to the size it is drawn at: its own size, every
// side stretched to the size drawn (by the nearest pixel), or the part of
// it from the top-left corner that the size drawn shows (a tile; a smaller
// picture keeps its own size).
enum class PictureFit { kOwnSize, kScaled, kTopLeft };

// A Windows bitmap of `fileSize` bytes read through `read` a row at a
// time: at its own size, or at `width` x `height` by `fit`, reading only
// the rows that size takes, so that a large file drawn small is never
// decoded whole. Refused past `maxSide` as DecodeBmp refuses, and at its
// own size past kMaxPixels.
bool DecodeBmpRows(const ByteSource& read, uint64_t fileSize, int maxSide, PictureFit fit, int width, int height,
                   Image* out, std::string* error);

// Writes 0xAARRGGBB pixels (`pitch` pixels a row) as an 8-bit PNG file at
// an operating-system path: RGBA, or opaque RGB without `alpha`.
bool WritePng(const std::string& osPath, const uint32_t* px, int width, int height, int pitch, bool alpha);

// The whole file at an operating-system path, for tests and tools that
// read back the pictures they wrote (the program's pictures pass the
// picture door); files above kMaxFileBytes, and anything but a regular
// file (a pipe or a device), are refused unread.
bool ReadPictureFile(const std::string& osPath, std::vector<uint8_t>* bytes, std::string* error);

// The sides a picture file declares, read from its header before a pixel is
// decoded, so that a caller holds it to a bound before it costs anything.
// Each is read from the fields the decoders above take it from, so a file
// they decode never shows one size here and another there; they may still
// refuse what a header declares.
//
// What the bytes held: the sides, not all of the answer yet (more of the
// file may hold it), or nothing the format's decoder reads.
enum class HeaderRead { kSides, kShort, kNone };
// Of bytes whose signature says the format: the sides as the file states
// them (a top-down bitmap's height as its count of rows); kSides may still
// give a side of 0 or below, for the caller to refuse.
HeaderRead BmpSides(const uint8_t* data, size_t size, int64_t* width, int64_t* height);
HeaderRead PngSides(const uint8_t* data, size_t size, int64_t* width, int64_t* height);
// Searched through the segments as the decoder reads them, however far in
// the frame header lies.
HeaderRead JpegSides(const uint8_t* data, size_t size, int64_t* width, int64_t* height);
// The device's own formats, read by the header reader their decoder uses.
// A TGA, which has no signature, is a header whose colour-map and image
// types and depths are ones the decoder reads (kNone otherwise); a PPM's
// header runs on to its largest sample value, which must be 1 to 65535,
// and comments anywhere between; a DDS header is its signature, its length
// of 124 and a pixel format of 32 bytes.
HeaderRead TgaSides(const uint8_t* data, size_t size, int64_t* width, int64_t* height);
HeaderRead PpmSides(const uint8_t* data, size_t size, int64_t* width, int64_t* height);
HeaderRead DdsSides(const uint8_t* data, size_t size, int64_t* width, int64_t* height);
// What a JPEG's readers read of it beyond its coded data: tables, frame
// and scan headers, and the bytes between segments (metadata segments are
// passed over unread, whatever their size). A JPEG needs far less; one
// that holds more before its frame header is no picture.
constexpr uint64_t kJpegMarkerRoom = uint64_t{1} << 20;
// The sides of a still picture of `format` (as PictureFormatOf tells it)
// by that format's reader above; kNone for a GIF, whose images the picture
// door counts, and for kUnknown.
HeaderRead PictureSides(PictureFormat format, const uint8_t* data, size_t size, int64_t* width, int64_t* height);

// The first bytes of a file, which hold the header of every format but
// what large metadata or a GIF's images push further: the picture door
// reads on only when the answer lies past them, and only as far as it
// lies.
constexpr size_t kHeadBytes = size_t{64} << 10;

// A reader's refusal: `why` in `error` (when given), and false.
inline bool Refuse(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

// Numbers as picture files store them, read from bytes known to be there.
inline uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }
inline uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }

// Little-endian reads that never pass the end.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t n) const { return n <= size_ - pos_; }
  bool Seek(size_t pos) {
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  bool Skip(size_t n) { return Has(n) && Seek(pos_ + n); }
  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  const uint8_t* Here() const { return data_ + pos_; }
  bool U8(uint8_t* v) {
    if (!Has(1)) return false;
    *v = data_[pos_++];
    return true;
  }
  bool Peek(uint8_t* v) const {
    if (!Has(1)) return false;
    *v = data_[pos_];
    return true;
  }
  bool U16(uint16_t* v) {
    if (!Has(2)) return false;
    *v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (!Has(4)) return false;
    *v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
         (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A ByteSource read in order through a buffer of its own (or memory read
// in place), so that a decoder holds no more of a file than the buffer
// however large the file is, and reads none of it past a limit it sets:
// what its pixels can need. A read that would pass the limit fails and
// says so (Capped); one past the end, or that the source cannot give,
// fails too.
class SourceReader {
 public:
  static constexpr size_t kBufferBytes = size_t{64} << 10;
  SourceReader(const ByteSource& source, uint64_t size);
  SourceReader(const uint8_t* data, size_t size);
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  // Another reader of the same bytes, from their start.
  SourceReader Again() const {
    return source_ != nullptr ? SourceReader(*source_, size_) : SourceReader(data_, static_cast<size_t>(size_));
  }

  uint64_t Size() const { return size_; }
  uint64_t Pos() const { return pos_; }
  // Reads end at `end` from here on, or at the source's end where that
  // comes first.
  void Limit(uint64_t end) { limit_ = end; }
  uint64_t End() const { return limit_ < size_ ? limit_ : size_; }
  uint64_t Left() const { return pos_ < End() ? End() - pos_ : 0; }
  bool Has(uint64_t n) const { return n <= Left(); }
  // A read failed at the limit, short of the source's end.
  bool Capped() const { return capped_; }

  // The `n` bytes here in a row (n at most kBufferBytes), passed; null
  // when they are not all there.
  const uint8_t* Take(size_t n) {
    if (pos_ >= at_ && pos_ - at_ <= len_ && n <= len_ - (pos_ - at_) && n <= Left()) {
      const uint8_t* p = data_ + (pos_ - at_);
      pos_ += n;
      return p;
    }
    return TakeSlowly(n);
  }
  bool U8(uint8_t* v) {
    const uint8_t* p = Take(1);
    if (p == nullptr) return false;
    *v = *p;
    return true;
  }
  // The `n` bytes here, not passed.
  const uint8_t* Look(size_t n) {
    const uint8_t* p = Take(n);
    if (p != nullptr) pos_ -= n;
    return p;
  }
  // The byte here, not passed.
  bool Peek(uint8_t* v) {
    if (!U8(v)) return false;
    --pos_;
    return true;
  }
  // `n` bytes, however many, into `to`; false when they are not all there.
  bool Read(uint8_t* to, size_t n);
  // What there is of `n` bytes before the end or the limit.
  size_t ReadSome(uint8_t* to, size_t n);
  bool Skip(uint64_t n);
  bool Seek(uint64_t at);

 private:
  const uint8_t* TakeSlowly(size_t n);
  // The buffer filled from here with at least `n` bytes; false when they
  // cannot be read.
  bool Fill(size_t n);
  static constexpr size_t kFirstFillBytes = 4096;
  // A read of `n` bytes here that is not all there.
  bool Short(uint64_t n);

  const ByteSource* source_ = nullptr;
  const uint8_t* data_ = nullptr;  // the buffer, or the memory read in place
  std::vector<uint8_t> buffer_;
  uint64_t at_ = 0;  // the offset of data_[0]
  size_t len_ = 0;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  uint64_t limit_ = UINT64_MAX;
  bool capped_ = false;
};

// The channel `mask` picks from `value`, scaled to 8 bits with rounding (0
// when the mask is empty). Never above 255, whatever the mask's shape.
uint8_t MaskChannel(uint32_t value, uint32_t mask);

}  // namespace platform::image
