// JPEG through libjpeg, read straight into BGRA rows (0xAARRGGBB in memory),
// whole or reduced by libjpeg to 1/2, 1/4 or 1/8 of its size.
//
// Limits: grey, YCbCr and RGB files (CMYK and YCCK are refused); a file
//   that ends early is refused, not padded; at most 4096 pixels per byte
//   of the file and 64 scans; libjpeg is told to keep its working memory
//   under 256 MB.
// Depends on: libjpeg (with its BGRA extension); Image.h.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

struct ErrorJump {
  jpeg_error_mgr base;
  jmp_buf jump;
  bool truncated;
  bool tooManyScans;
  jpeg_progress_mgr progress;
};

// Each scan of a file of several scans costs the whole picture's blocks
// however few bytes it holds, and libjpeg only warns of scans that refine
// nothing: past this many the file is refused. An encoder's progressive
// files have 6 to 10 scans, a baseline one a scan or one a component.
constexpr int kMaxScans = 64;

void OnJpegError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void OnProgress(j_common_ptr info) {
  if (!info->is_decompressor || reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
  auto* error = reinterpret_cast<ErrorJump*>(info->err);
  error->tooManyScans = true;
  longjmp(error->jump, 1);
}
// libjpeg pads a file that ends early with grey and only warns; such a
// file is refused like every other truncated picture.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorJump*>(info->err)->truncated = true;
}

// Even a flat picture takes a bit or so for each 8 x 8 block; one that
// claims far more pixels than its bytes can hold is refused before any
// allocation.
constexpr int64_t kMaxPixelsPerByte = 4096;

// The libjpeg calls that may jump back; no object with a destructor lives
// across the jump.
// `minWidth` x `minHeight` above 0: decoded at the smallest of 1/2, 1/4
// and 1/8 that still covers it.
bool ReadJpegRows(jpeg_decompress_struct* info, ErrorJump* error, const uint8_t* data, size_t size, int maxSide,
                  int minWidth, int minHeight, Image* out, const char** why) {
  *why = "bad JPEG data";
  if (setjmp(error->jump) != 0) {
    if (error->tooManyScans) *why = "too many JPEG scans";
    return false;
  }
  jpeg_create_decompress(info);
  // Set once created: creating clears it.
  info->progress = &error->progress;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  const int64_t w = info->image_width, h = info->image_height;
  if (w == 0 || h == 0 || w > maxSide || h > maxSide || w * h > kMaxPixels ||
      w * h > static_cast<int64_t>(size) * kMaxPixelsPerByte) {
    *why = "bad JPEG size";
    return false;
  }
  if (info->jpeg_color_space != JCS_GRAYSCALE && info->jpeg_color_space != JCS_YCbCr &&
      info->jpeg_color_space != JCS_RGB) {
    *why = "JPEG colour space not read";
    return false;
  }
  out->format = info->jpeg_color_space == JCS_GRAYSCALE ? PixelFormat::kGrey : PixelFormat::kRgb24;
  info->out_color_space = JCS_EXT_BGRA;
  info->mem->max_memory_to_use = 256L << 20;
  if (minWidth > 0 && minHeight > 0) {
    // libjpeg rounds a reduced side up.
    for (unsigned denom = 8; denom > 1; denom /= 2) {
      if ((w + denom - 1) / denom >= minWidth && (h + denom - 1) / denom >= minHeight) {
        info->scale_num = 1;
        info->scale_denom = denom;
        break;
      }
    }
  }
  jpeg_start_decompress(info);
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  out->px.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height));
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->px.data() +
                                              static_cast<size_t>(info->output_scanline) * out->width);
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  if (error->truncated) *why = "truncated JPEG data";
  return !error->truncated;
}

bool Decode(const uint8_t* data, size_t size, int maxSide, int minWidth, int minHeight, Image* out,
            std::string* error) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Refuse(error, "not a JPEG file");
  jpeg_decompress_struct info{};
  ErrorJump jump{};
  info.err = jpeg_std_error(&jump.base);
  jump.base.error_exit = OnJpegError;
  jump.base.emit_message = OnMessage;
  jump.progress.progress_monitor = OnProgress;
  const char* why = nullptr;
  const bool ok = ReadJpegRows(&info, &jump, data, size, maxSide, minWidth, minHeight, out, &why);
  jpeg_destroy_decompress(&info);
  if (!ok) {
    out->px.clear();
    if (error != nullptr) *error = why;
    return false;
  }
  for (uint32_t& p : out->px) p |= 0xFF000000u;
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, Image* out, std::string* error) {
  return Decode(data, size, maxSide, 0, 0, out, error);
}

bool DecodeJpegReduced(const uint8_t* data, size_t size, int maxSide, int minWidth, int minHeight, Image* out,
                       std::string* error) {
  return Decode(data, size, maxSide, minWidth, minHeight, out, error);
}

}  // namespace platform::image
