// GIF frames (giflib), JPEG (libjpeg) and PNG writing (libpng).
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/ui/Codecs.h"

namespace platform::ui {

namespace {

// Records the reason only when the caller passed somewhere to put it, and returns false so a
// caller can write return Fail(...).
bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

// ---------------------------------------------------------------------------
// GIF
// ---------------------------------------------------------------------------

struct MemoryReader {
  // Read position in data; ReadGifBytes clamps each read, so it never passes size.
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Serves giflib's reads from memory: copies the smaller of wanted and the bytes left, so near the
// end it returns a short count and at the end 0.
int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  if (wanted <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(wanted), r->size - r->pos);
  memcpy(buffer, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

// Holds the handle from DGifOpen so that every return from DecodeGif closes it, the error returns
// included.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int err = 0;
    if (gif != nullptr) DGifCloseFile(gif, &err);
  }
};

// Graphic control extension: packed byte (disposal in bits 2..4,
// transparency flag in bit 0), u16 delay, transparent index.
void ReadControl(const GifByteType* ext, GifFrame* pending) {
  // ext[0] is the block length; at least 4 bytes are needed before ext[1] to ext[4] are read.
  // Example: packed byte 0x09 gives disposal 2 and sets the flag, so ext[4] becomes the
  // transparent index; ext[2]=10 with ext[3]=0 gives a delay of 10.
  if (ext == nullptr || ext[0] < 4) return;
  pending->disposal = (ext[1] >> 2) & 7;
  pending->delay = ext[2] | (ext[3] << 8);
  pending->transparent = (ext[1] & 1) != 0 ? ext[4] : -1;
}

// An LZW code is at least 3 bits and stands for at most 4096 pixels, so an
// image larger than that many pixels a byte of what is left lies about its
// size; refusing it first spares allocating for it.
constexpr int64_t kMaxGifPixelsPerByte = 8 * 4096 / 3 + 1;

// Checks the size first, then picks the image's own colour table or else the global one. Pixels
// start opaque black, so an index beyond the table's ColorCount leaves that pixel black.
// frame->transparent must already hold the index carried over from a control extension, or -1.
bool ReadImage(GifFileType* gif, GifFrame* frame, size_t bytesLeft, std::string* error) {
  const GifImageDesc& d = gif->Image;
  if (d.Width <= 0 || d.Height <= 0 || d.Width > kMaxImageSide || d.Height > kMaxImageSide ||
      int64_t{d.Width} * d.Height > kMaxImagePixels ||
      int64_t{d.Width} * d.Height > static_cast<int64_t>(bytesLeft) * kMaxGifPixelsPerByte) {
    return Fail(error, "bad GIF image size");
  }
  const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
  if (map == nullptr) return Fail(error, "GIF image without colour table");
  frame->left = d.Left;
  frame->top = d.Top;
  frame->image.width = d.Width;
  frame->image.height = d.Height;
  frame->image.px.assign(static_cast<size_t>(d.Width) * static_cast<size_t>(d.Height), 0xFF000000u);
  std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
  // Interlaced images arrive in four passes of rows.
  static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
    for (int y = start; y < d.Height; y += step) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return Fail(error, "truncated GIF image");
      uint32_t* o = frame->image.px.data() + static_cast<size_t>(y) * static_cast<size_t>(d.Width);
      for (int x = 0; x < d.Width; ++x) {
        const int index = line[static_cast<size_t>(x)];
        // With no transparency the value is -1, which no read index equals, so nothing becomes
        // clear.
        if (index == frame->transparent) {
          o[x] = 0;
        } else if (index < map->ColorCount) {
          const GifColorType& c = map->Colors[index];
          o[x] = 0xFF000000u | (static_cast<uint32_t>(c.Red) << 16) | (static_cast<uint32_t>(c.Green) << 8) | c.Blue;
        }
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// JPEG and PNG errors end in a jump back to the call.
// ---------------------------------------------------------------------------

struct JpegError {
  // Comes first so that the jpeg_error_mgr pointer libjpeg stores in info->err can be cast back to
  // the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// Replaces libjpeg's exit-on-error with a jump back to the setjmp in DecodeJpeg; JpegQuiet drops
// its messages.
void JpegExit(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr) {}

// Jumps to the point WritePng set with setjmp on png_jmpbuf; warnings are ignored.
void PngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

// Any read error stops the loop, but frames already decoded are kept and count as success. The
// size of all frames together is capped by kMaxImagePixels. The limit is checked only after a
// push, so a maxFrames of 0 or less still yields one frame.
bool DecodeGif(const uint8_t* data, size_t size, GifPicture* out, std::string* error, int maxFrames) {
  MemoryReader reader{data, size, 0};
  int err = 0;
  GifCloser closer{DGifOpen(&reader, ReadGifBytes, &err)};
  GifFileType* gif = closer.gif;
  if (gif == nullptr) return Fail(error, "not a GIF file");
  out->width = gif->SWidth;
  out->height = gif->SHeight;
  out->frames.clear();
  GifFrame pending;
  int64_t pixels = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;  // what was read stays
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      // A control extension applies only to the next image; pending is reset so later frames do
      // not inherit it.
      GifFrame frame = pending;
      pending = GifFrame();
      pixels += int64_t{gif->Image.Width} * gif->Image.Height;
      if (pixels > kMaxImagePixels) break;
      if (!ReadImage(gif, &frame, reader.size - reader.pos, error)) break;
      out->frames.push_back(std::move(frame));
      if (static_cast<int>(out->frames.size()) >= maxFrames) break;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) break;
      if (code == GRAPHICS_EXT_FUNC_CODE) ReadControl(ext, &pending);
      // Reads the extension's remaining sub-blocks until none are left. On an error, code is set
      // to -1, which ends the outer loop below.
      while (ext != nullptr) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
          ext = nullptr;
          code = -1;
        }
      }
      if (code == -1) break;
    } else {
      break;
    }
  }
  if (!out->frames.empty()) return true;
  // A more specific reason set earlier, such as "bad GIF image size", is kept. A text the caller
  // left in error is also kept, since error is never cleared here.
  if (error != nullptr && error->empty()) *error = "GIF without images";
  return false;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Image* out, std::string* error) {
  // Requires the 0xFF 0xD8 start-of-image marker before handing anything to libjpeg.
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Fail(error, "not a JPEG file");
  jpeg_decompress_struct info;
  JpegError jerr;
  std::vector<JSAMPLE> row;  // before the jump point: a jump back must not skip its destructor
  info.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = JpegExit;
  jerr.mgr.output_message = JpegQuiet;
  // setjmp returns nonzero only when JpegExit jumps back from a libjpeg error raised by any later
  // call.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_decompress(&info);
    return Fail(error, "bad JPEG data");
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Even a flat picture takes a bit or so for each 8 x 8 block; one that
  // claims far more pixels than its bytes can hold is refused before any
  // allocation.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
      info.image_height > kMaxImageSide ||
      int64_t{info.image_width} * info.image_height > kMaxImagePixels ||
      int64_t{info.image_width} * info.image_height > static_cast<int64_t>(size) * 4096) {
    jpeg_destroy_decompress(&info);
    return Fail(error, "bad JPEG size");
  }
  // RGB output gives three samples a pixel, which matches the row buffer of width * 3.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  out->px.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0xFF000000u);
  row.resize(static_cast<size_t>(out->width) * 3);
  while (info.output_scanline < info.output_height) {
    const size_t y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    // A short read stops decoding; rows not reached stay opaque black, and the call still returns
    // true.
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    uint32_t* o = out->px.data() + y * static_cast<size_t>(out->width);
    for (int x = 0; x < out->width; ++x) {
      const JSAMPLE* p = row.data() + 3 * x;
      o[x] = 0xFF000000u | (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// stride counts uint32_t pixels between row starts, not bytes. Each pixel is written as 8-bit RGB
// and its top byte is dropped.
bool WritePng(const std::string& osPath, int width, int height, const uint32_t* px, int stride) {
  if (width <= 0 || height <= 0 || px == nullptr) return false;
  FILE* file = fopen(osPath.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Declared before setjmp, as in DecodeJpeg, so a jump back does not skip its destructor.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // Reached on first entry when either struct could not be made, and again when a libpng error
  // jumps back through PngError.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* s = px + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < width; ++x) {
      // Bits 16 to 23 become the first byte, 8 to 15 the second and 0 to 7 the third, the same
      // layout DecodeGif and DecodeJpeg produce.
      row[3 * static_cast<size_t>(x)] = static_cast<png_byte>(s[x] >> 16);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<png_byte>(s[x] >> 8);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<png_byte>(s[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Success depends on fclose as well, so a failure to flush the last data is reported.
  return fclose(file) == 0;
}

}  // namespace platform::ui
