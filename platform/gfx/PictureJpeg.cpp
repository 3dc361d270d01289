// JPEG through libjpeg: grey and colour files read as BGRA rows (0xAARRGGBB
// in memory); CMYK files are refused.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/gfx/Picture.h"

namespace platform {
namespace gfx {

namespace {

struct ErrorJump {
  jpeg_error_mgr base;
  jmp_buf jump;
  bool truncated;
};

void OnError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
// libjpeg pads a file that ends early with grey and only warns; such a
// file is refused like every other truncated picture.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorJump*>(info->err)->truncated = true;
}

// The libjpeg calls that may jump back; no object with a destructor lives
// across the jump.
bool ReadRows(jpeg_decompress_struct* info, ErrorJump* error, const BYTE* data, size_t size, Picture* out) {
  if (setjmp(error->jump) != 0) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  if (!PictureSizeOk(info->image_width, info->image_height)) return false;
  if (info->jpeg_color_space != JCS_GRAYSCALE && info->jpeg_color_space != JCS_YCbCr &&
      info->jpeg_color_space != JCS_RGB) {
    return false;
  }
  out->format = info->jpeg_color_space == JCS_GRAYSCALE ? D3DFMT_L8 : D3DFMT_R8G8B8;
  info->out_color_space = JCS_EXT_BGRA;
  info->mem->max_memory_to_use = 256L << 20;
  jpeg_start_decompress(info);
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  out->pixels.resize(static_cast<size_t>(out->width) * out->height);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(out->pixels.data() + static_cast<size_t>(info->output_scanline) * out->width);
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  return !error->truncated;
}

}  // namespace

bool DecodeJpeg(const BYTE* data, size_t size, Picture* out) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
  jpeg_decompress_struct info{};
  ErrorJump error{};
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = OnError;
  error.base.emit_message = OnMessage;
  const bool ok = ReadRows(&info, &error, data, size, out);
  jpeg_destroy_decompress(&info);
  if (!ok) {
    out->pixels.clear();
    return false;
  }
  for (DWORD& p : out->pixels) p |= 0xFF000000u;
  out->fileFormat = D3DXIFF_JPG;
  return true;
}

}  // namespace gfx
}  // namespace platform
