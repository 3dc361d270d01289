// PNG through libpng: read as 8-bit BGRA rows (0xAARRGGBB in memory);
// written as 8-bit RGB or RGBA. The file is read a piece at a time: its
// chunks are walked here, each checked against the file before libpng sees
// it, and only the header, palette, transparency and image data (and
// critical chunks libpng refuses) are handed on; the rest are passed over
// unread. The header must be the first chunk, as the header's reader
// (PngSides) reads it: a file with anything before it is refused by both.
// The picture's size is checked against what the file can inflate to, so
// a lying header allocates nothing. What is read is bounded by the
// picture, not by the file: reading ends with the last row, whatever
// follows it, and no more image data is read than the rows can need
// (kImageDataRoom and PngDataCap), so a stream of empty deflate blocks
// is refused at once.
//
// Limits: 16-bit samples are cut to 8; the chunks after the last row,
//   their checksums and the image data's own checksum are not read, nor
//   are text, colour profile or any other ancillary chunks but the
//   transparency one; at most kMetadataChunks of them and kMetadataBytes
//   before the last row; written files carry no gamma or colour-space
//   chunks.
// Depends on: libpng; Image.h (SourceReader).
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

// Ancillary chunks passed over before the last row: far more than the
// metadata encoders write (a colour profile, text, EXIF: kilobytes; XMP a
// few MB at most). Each costs a read of its header however short it is.
constexpr uint64_t kMetadataBytes = uint64_t{16} << 20;
constexpr int kMetadataChunks = 4096;
// Image data beyond what the rows can need (PngDataCap): the stream's
// header and checksum, the last chunk. An image data chunk counts at
// least kImageChunkData bytes of data besides its 12 of length, type and
// checksum: a short one costs libpng as much as that much data does.
constexpr uint64_t kImageDataRoom = uint64_t{16} << 10;
constexpr uint64_t kImageChunkData = 64;
constexpr uint64_t kImageChunkBytes = 12 + kImageChunkData;

struct PngInput {
  SourceReader* r;
  png_uint_32 height = 0;     // rows of the picture, once its header is read
  bool rowsRead = false;      // every row is in the picture
  bool first = true;          // the first chunk, which libpng checks is the header
  uint8_t head[8] = {};       // the chunk's length and type
  size_t headLeft = 0;        // of them still to hand on
  uint64_t chunkLeft = 0;     // of its data and checksum still to hand on
  bool imageData = false;     // the chunk handed on holds image data
  uint64_t imageBytes = 0;    // image data chunks handed on, framing included
  uint64_t imageCap = UINT64_MAX;
  uint64_t metadataBytes = 0;
  int metadataChunks = 0;
  const char* why = nullptr;  // a refusal this reader names
};

void Stop(png_structp png, PngInput* in, const char* why) {
  in->why = why;
  png_error(png, why);
}

// Up to the next chunk libpng is given, checking each chunk's length
// against the file: libpng takes it as the size of a buffer to read it
// into. Ancillary chunks but the transparency one are passed over unread.
void NextChunk(png_structp png, PngInput* in) {
  for (;;) {
    const uint64_t left = in->r->Left();
    if (left == 0) png_error(png, "truncated");
    if (left < 12 || !in->r->Read(in->head, 8)) Stop(png, in, "PNG chunk longer than the file");
    const uint32_t length = Be32(in->head);
    if (length > 0x7FFFFFFFu || uint64_t{length} + 4 > in->r->Left()) Stop(png, in, "PNG chunk longer than the file");
    const uint8_t* type = in->head + 4;
    // The header comes first in a PNG; libpng would pass over what comes
    // before it, where the header's reader finds no size.
    if (in->first && std::memcmp(type, "IHDR", 4) != 0) {
      Stop(png, in, "PNG without its header first");
    }
    const bool critical = (type[0] & 0x20) == 0;
    if (in->first || critical || std::memcmp(type, "tRNS", 4) == 0) {
      in->first = false;
      in->headLeft = 8;
      in->chunkLeft = uint64_t{length} + 4;
      in->imageData = std::memcmp(type, "IDAT", 4) == 0;
      if (in->imageData && (in->imageBytes += 8 + std::max<uint64_t>(length, kImageChunkData) - length) > in->imageCap) {
        Stop(png, in, "PNG image data beyond what its pixels can need");
      }
      return;
    }
    in->metadataBytes += 12 + uint64_t{length};
    if (++in->metadataChunks > kMetadataChunks || in->metadataBytes > kMetadataBytes) {
      Stop(png, in, "PNG metadata beyond what a picture carries");
    }
    in->r->Skip(uint64_t{length} + 4);
  }
}

// libpng goes on after the last row to inflate the rest of the image data
// to its end, however much that is (a few bytes can inflate to gigabytes
// that no row needs). Its first read after the last row ends the reading
// instead: the picture is whole by then.
void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (in->height != 0 && (png_get_current_pass_number(png) > 6 || png_get_current_row_number(png) >= in->height)) {
    in->rowsRead = true;
    png_error(png, "rows read");
  }
  while (length > 0) {
    if (in->headLeft == 0 && in->chunkLeft == 0) NextChunk(png, in);
    size_t n = 0;
    if (in->headLeft > 0) {
      n = std::min(length, in->headLeft);
      std::memcpy(out, in->head + 8 - in->headLeft, n);
      in->headLeft -= n;
    } else {
      n = static_cast<size_t>(std::min<uint64_t>(length, in->chunkLeft));
      if (in->imageData && (in->imageBytes += n) > in->imageCap) {
        Stop(png, in, "PNG image data beyond what its pixels can need");
      }
      if (!in->r->Read(out, n)) png_error(png, "truncated");
      in->chunkLeft -= n;
    }
    out += n;
    length -= n;
  }
}

void OnPngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void OnWarning(png_structp, png_const_charp) {}

// Deflate cannot expand its input more than this (258-byte matches in
// two bits each, less the stream's own bytes); a picture whose pixels need
// more than its file can inflate to is lying about its size.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kImageDataReadBytes = 1024;

// The most image data a lawful file's pixels can take: their raw rows (a
// filter byte each, in every pass of an interlaced file) in deflate's
// longest codes (15 bits a byte: twice the rows); for each row an empty
// block of 5 bytes and a chunk of its own, as encoders that flush every
// row write them; then the room above. Past it the data is empty blocks,
// short chunks or junk that no row needs.
uint64_t PngDataCap(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced) {
  uint64_t raw = 0, rows = 0;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const uint64_t w = interlaced ? PNG_PASS_COLS(width, pass) : width;
    const uint64_t h = interlaced ? PNG_PASS_ROWS(height, pass) : height;
    if (w == 0 || h == 0) continue;
    rows += h;
    raw += h * (1 + (w * bitsPerPixel + 7) / 8);
  }
  return 2 * raw + rows * (5 + kImageChunkBytes) + kImageDataRoom;
}

// The libpng calls that may jump back; kept apart so that no object with a
// destructor lives across the jump.
bool ReadPngRows(png_structp png, png_infop info, PngInput* input, int maxSide, Image* out, const char** why) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    if (input->why != nullptr) *why = input->why;
    return input->rowsRead;
  }
  png_set_read_fn(png, input, ReadFromSource);
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_set_chunk_malloc_max(png, 8u << 20);
  // What ancillary chunks reach libpng (the transparency one) it reads;
  // nothing here uses any other.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // libpng reads image data this much at a time, and after the last row it
  // still inflates what it has read before it reads again (ReadFromSource):
  // a kilobyte inflates to a megabyte at most, where its default of 8 KB
  // could make 8 MB.
  png_set_compression_buffer_size(png, kImageDataReadBytes);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  // The file's own pixel bits, however interlaced, must come out of what
  // it holds; only then is the picture allocated.
  const uint64_t bitsPerPixel = png_get_channels(png, info) * static_cast<uint64_t>(depth);
  const uint64_t bits = uint64_t{width} * height * bitsPerPixel;
  if (int64_t{width} * height > kMaxPixels || (bits + 7) / 8 > input->r->Size() * kMaxInflateRatio) {
    *why = "bad PNG size";
    return false;
  }
  input->imageCap = PngDataCap(width, height, bitsPerPixel, interlace != PNG_INTERLACE_NONE);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    out->format = PixelFormat::kPalette;
  } else if ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns) {
    out->format = PixelFormat::kArgb32;
  } else if (colorType == PNG_COLOR_TYPE_GRAY) {
    out->format = PixelFormat::kGrey;
  } else {
    out->format = PixelFormat::kRgb24;
  }
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  SizePixels(&out->px, static_cast<size_t>(width) * height);
  input->height = height;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(out->px.data() + static_cast<size_t>(y) * width), nullptr);
    }
  }
  // Nothing after the rows is read (see ReadFromSource).
  return true;
}

bool ReadPng(SourceReader& r, int maxSide, Image* out, std::string* error) {
  uint8_t signature[8];
  if (!r.Read(signature, 8) || png_sig_cmp(signature, 0, 8) != 0) return Refuse(error, "not a PNG file");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnWarning);
  if (png == nullptr) return Refuse(error, "out of memory");
  png_infop info = png_create_info_struct(png);
  PngInput input;
  input.r = &r;
  png_set_sig_bytes(png, 8);
  const char* why = "bad PNG data";
  const bool ok = info != nullptr && ReadPngRows(png, info, &input, maxSide, out, &why);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    out->px.clear();
    if (error != nullptr) *error = why;
    return false;
  }
  return true;
}

// The libpng calls of a write, which may jump back.
bool WriteRows(png_structp png, png_infop info, FILE* file, const uint32_t* px, int width, int height, int pitch,
               bool alpha, png_bytep row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t channels = alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = px + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < width; ++x) {
      png_bytep p = row + channels * static_cast<size_t>(x);
      p[0] = static_cast<png_byte>(src[x] >> 16);
      p[1] = static_cast<png_byte>(src[x] >> 8);
      p[2] = static_cast<png_byte>(src[x]);
      if (alpha) p[3] = static_cast<png_byte>(src[x] >> 24);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const ByteSource& read, uint64_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(read, size);
  return ReadPng(r, maxSide, out, error);
}

bool DecodePng(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  SourceReader r(data, size);
  return ReadPng(r, maxSide, out, error);
}

bool WritePng(const std::string& osPath, const uint32_t* px, int width, int height, int pitch, bool alpha) {
  if (width <= 0 || height <= 0 || px == nullptr) return false;
  FILE* file = std::fopen(osPath.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(width) * (alpha ? 4 : 3));
  const bool ok = png != nullptr && info != nullptr &&
                  WriteRows(png, info, file, px, width, height, pitch, alpha, row.data());
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

}  // namespace platform::image
