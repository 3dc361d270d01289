// Picture files read into 0xAARRGGBB pixels, the sides their headers
// declare, and PNG files written, for both drawing layers: the device's
// textures and the window layer's bitmaps and pictures. Every reader
// takes the whole file in memory and treats it as outside input: a
// truncated or lying file is a clean failure, nothing is read past its
// end, and the picture's size is checked against the caller's side limit,
// kMaxPixels and what the file can hold before anything is allocated for
// it. The formats only the device reads (TGA, PPM, DDS) have their header
// read by one reader each, which their decoder reads them by too.
//
// Limits: kMaxPixels and kMaxFileBytes, whatever side limit the caller
//   gives; PNG is the only format written.
// Depends on: libpng, libjpeg, giflib; platform/core (RegularFile.h).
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

// No reader accepts a picture of more pixels than this, whatever its sides.
constexpr int64_t kMaxPixels = int64_t{1} << 26;
// Nor a file larger than this.
constexpr size_t kMaxFileBytes = size_t{256} << 20;

// Each refuses a picture wider or taller than `maxSide`; `error` (may be
// null) gets why a file was refused.
//
// Windows bitmap files: the core and the info headers (12, 40 and up to
// 124 bytes), 1, 4 and 8 bits through a colour table, 16 and 32 bits plain
// or through bit masks, 24 bits; rows bottom-up or top-down. Run-length
// compressed files are refused.
bool DecodeBmp(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// JPEG: grey and colour files; CMYK files are refused.
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// The same decoded by libjpeg at the smallest of 1/1, 1/2, 1/4 and 1/8 of
// its size that is still at least `minWidth` x `minHeight`.
bool DecodeJpegReduced(const uint8_t* data, size_t size, int maxSide, int minWidth, int minHeight, Image* out,
                       std::string* error);
// PNG: every colour type and depth, transparency chunks and interlacing.
bool DecodePng(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// TGA: colour-mapped (8-bit indices), true-colour (15, 16, 24 and 32 bits)
// and grey (8 bits), plain or run-length encoded, any origin corner.
bool DecodeTga(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// PPM: binary (P6) and text (P3), samples up to 16 bits, scaled to 8.
bool DecodePpm(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error);
// DDS: the top level of a two-dimensional texture of uncompressed RGB (16,
// 24 or 32 bits by bit masks) or luminance (8 or 16 bits), each with or
// without alpha. Compressed, cube and volume files are refused.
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
// GIF: up to `maxFrames` images, and the images read before a fault.
bool DecodeGif(const uint8_t* data, size_t size, GifPicture* out, std::string* error, int maxFrames = 4096);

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

// Bytes of a file or of memory at an offset; false when they are not all
// there.
using ByteSource = std::function<bool(uint64_t offset, size_t size, uint8_t* to)>;
// The `size` bytes at `data`.
ByteSource MemoryBytes(const uint8_t* data, size_t size);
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
// The sides of a still picture of `format` (as PictureFormatOf tells it)
// by that format's reader above; kNone for a GIF, whose images the picture
// door counts, and for kUnknown.
HeaderRead PictureSides(PictureFormat format, const uint8_t* data, size_t size, int64_t* width, int64_t* height);

// The first bytes of a file, which hold the header of every format but
// what large metadata or a GIF's images push further: the picture door
// reads the whole file only when the answer lies past them.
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

// The channel `mask` picks from `value`, scaled to 8 bits with rounding (0
// when the mask is empty). Never above 255, whatever the mask's shape.
uint8_t MaskChannel(uint32_t value, uint32_t mask);

}  // namespace platform::image
