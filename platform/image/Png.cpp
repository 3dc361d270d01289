// PNG through libpng: read as 8-bit BGRA rows (0xAARRGGBB in memory);
// written as 8-bit RGB or RGBA. Chunk lengths are checked against the file
// before libpng sees them, and the picture's size against what its image
// data can inflate to, so a lying header allocates nothing. What is
// inflated is bounded by the picture, not by the file: reading ends with
// the last row, whatever compressed data follows it, and no chunk but the
// image data is inflated at all.
//
// Limits: 16-bit samples are cut to 8; libpng allocates at most 8 MB for
//   any one chunk; the chunks after the image data, their checksums and
//   the image data's own checksum are not read, nor are text, colour
//   profile or any other chunks but the header, palette, transparency and
//   image data; written files carry no gamma or colour-space chunks.
// Depends on: libpng; Image.h.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t pos;
  png_uint_32 height;     // rows of the picture, once its header is read
  bool rowsRead = false;  // every row is in the picture
};

// libpng goes on after the last row to inflate the rest of the image data
// to its end, however much that is (a few bytes can inflate to gigabytes
// that no row needs). Its first read after the last row ends the reading
// instead: the picture is whole by then.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (in->height != 0 && (png_get_current_pass_number(png) > 6 || png_get_current_row_number(png) >= in->height)) {
    in->rowsRead = true;
    png_error(png, "rows read");
  }
  if (length > in->size - in->pos) png_error(png, "truncated");
  std::memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

void OnPngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void OnWarning(png_structp, png_const_charp) {}

// Deflate cannot expand its input more than this (258-byte matches in
// two bits each, less the stream's own bytes); a picture whose pixels need
// more than its image data can inflate to is lying about its size.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kImageDataReadBytes = 1024;

// Walks the chunks after the signature up to IEND before libpng sees any:
// libpng takes a chunk's length as the size of a buffer to read it into,
// so a chunk longer than what is left of the file is refused here. Sums
// the image data bytes.
bool ScanChunks(const uint8_t* data, size_t size, uint64_t* imageBytes) {
  *imageBytes = 0;
  size_t pos = 8;
  while (pos < size) {
    if (size - pos < 12) return false;
    const uint32_t length = Be32(data + pos);
    if (length > size - pos - 12) return false;
    const uint8_t* type = data + pos + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) *imageBytes += length;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    pos += 12 + static_cast<size_t>(length);
  }
  // No IEND: libpng decides whether what is there is a whole picture.
  return true;
}

// The libpng calls that may jump back; kept apart so that no object with a
// destructor lives across the jump.
bool ReadPngRows(png_structp png, png_infop info, MemoryInput* input, uint64_t imageBytes, int maxSide, Image* out,
              const char** why) {
  if (setjmp(png_jmpbuf(png)) != 0) return input->rowsRead;
  png_set_read_fn(png, input, ReadFromMemory);
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_set_chunk_malloc_max(png, 8u << 20);
  // Text and colour-profile chunks may each inflate to the 8 MB above, a
  // thousand times over in one file, and nothing here uses them: every
  // chunk but the header, palette, transparency and image data is passed
  // over unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // libpng reads image data this much at a time, and after the last row it
  // still inflates what it has read before it reads again (ReadFromMemory):
  // a kilobyte inflates to a megabyte at most, where its default of 8 KB
  // could make 8 MB.
  png_set_compression_buffer_size(png, kImageDataReadBytes);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  // The file's own pixel bits, however interlaced, must come out of its
  // image data; only then is the picture allocated.
  const uint64_t bits = uint64_t{width} * height * png_get_channels(png, info) * static_cast<uint64_t>(depth);
  if (int64_t{width} * height > kMaxPixels || (bits + 7) / 8 > imageBytes * kMaxInflateRatio) {
    *why = "bad PNG size";
    return false;
  }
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
  out->px.resize(static_cast<size_t>(width) * height);
  input->height = height;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(out->px.data() + static_cast<size_t>(y) * width), nullptr);
    }
  }
  // Nothing after the rows is read (see ReadFromMemory).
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

bool DecodePng(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Refuse(error, "not a PNG file");
  uint64_t imageBytes = 0;
  if (!ScanChunks(data, size, &imageBytes)) return Refuse(error, "PNG chunk longer than the file");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnWarning);
  if (png == nullptr) return Refuse(error, "out of memory");
  png_infop info = png_create_info_struct(png);
  MemoryInput input{data, size, 0, 0};
  const char* why = "bad PNG data";
  const bool ok = info != nullptr && ReadPngRows(png, info, &input, imageBytes, maxSide, out, &why);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    out->px.clear();
    if (error != nullptr) *error = why;
    return false;
  }
  return true;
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
