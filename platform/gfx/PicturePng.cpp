// PNG through libpng: every colour type and depth, transparency chunks and
// interlacing, read as 8-bit BGRA rows (0xAARRGGBB in memory).
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/gfx/Picture.h"

namespace platform {
namespace gfx {

namespace {

// The read cursor over the whole file in memory. ReadFromMemory advances pos, and pos never passes
// size.
struct MemoryInput {
  const BYTE* data;
  size_t size;
  size_t pos;
};

// libpng's read callback. A request past the end raises a libpng error, which jumps back to the
// setjmp in ReadRows, so nothing is read past the file's end.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > in->size - in->pos) png_error(png, "truncated");
  std::memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

// libpng's error handler must not return, so it jumps back to the setjmp in ReadRows. Warnings are
// ignored.
void OnError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void OnWarning(png_structp, png_const_charp) {}

// The libpng calls that may jump back; kept apart so that no object with a
// destructor lives across the jump.
bool ReadRows(png_structp png, png_infop info, MemoryInput* input, Picture* out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, input, ReadFromMemory);
  // Sides above kMaxPictureSide make png_read_info fail, and chunk allocations are capped at 8
  // MiB.
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxPictureSide), static_cast<png_uint_32>(kMaxPictureSide));
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // The format records the file's own layout and is chosen before the transforms below change what
  // the rows hold.
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    out->format = D3DFMT_P8;
  } else if ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || trns) {
    out->format = D3DFMT_A8R8G8B8;
  } else if (colorType == PNG_COLOR_TYPE_GRAY) {
    out->format = D3DFMT_L8;
  } else {
    out->format = D3DFMT_R8G8B8;
  }
  // Palette, low-depth and tRNS data expand to 8-bit channels, 16-bit samples strip to 8, grey
  // becomes RGB, a 0xFF alpha is added where none exists, and blue is stored first. Together these
  // make each pixel one little-endian 0xAARRGGBB DWORD.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Guards the row writes below: each row must be exactly one DWORD per pixel.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->pixels.resize(static_cast<size_t>(width) * height);
  // An interlaced file is read as several passes over every row, each pass adding its pixels into
  // the same rows.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(out->pixels.data() + static_cast<size_t>(y) * width), nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const BYTE* data, size_t size, Picture* out) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  MemoryInput input{data, size, 0};
  const bool ok = info != nullptr && ReadRows(png, info, &input, out);
  // Frees both structs on every path, including after a jump out of ReadRows.
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) {
    out->pixels.clear();
    return false;
  }
  out->fileFormat = D3DXIFF_PNG;
  return true;
}

}  // namespace gfx
}  // namespace platform
