// GIF files read into their images (giflib), each with what its graphic
// control extension said, for the window layer's pictures and animations.
//
// Limits: GIFs of up to 4096 images unless the caller asks for fewer; an
//   image up to kMaxGifSide a side, all of them together up to kMaxPixels.
// Depends on: giflib.
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

// ---------------------------------------------------------------------------
// GIF
// ---------------------------------------------------------------------------

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  if (wanted <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(wanted), r->size - r->pos);
  memcpy(buffer, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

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
  if (ext == nullptr || ext[0] < 4) return;
  pending->disposal = (ext[1] >> 2) & 7;
  pending->delay = ext[2] | (ext[3] << 8);
  pending->transparent = (ext[1] & 1) != 0 ? ext[4] : -1;
}

// An LZW code is at least 3 bits and stands for at most 4096 pixels, so an
// image larger than that many pixels a byte of what is left lies about its
// size; refusing it first spares allocating for it.
constexpr int64_t kMaxGifPixelsPerByte = 8 * 4096 / 3 + 1;

bool ReadImage(GifFileType* gif, GifFrame* frame, size_t bytesLeft, std::string* error) {
  const GifImageDesc& d = gif->Image;
  if (d.Width <= 0 || d.Height <= 0 || d.Width > kMaxGifSide || d.Height > kMaxGifSide ||
      int64_t{d.Width} * d.Height > kMaxPixels ||
      int64_t{d.Width} * d.Height > static_cast<int64_t>(bytesLeft) * kMaxGifPixelsPerByte) {
    return Refuse(error, "bad GIF image size");
  }
  const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
  if (map == nullptr) return Refuse(error, "GIF image without colour table");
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
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return Refuse(error, "truncated GIF image");
      uint32_t* o = frame->image.px.data() + static_cast<size_t>(y) * static_cast<size_t>(d.Width);
      for (int x = 0; x < d.Width; ++x) {
        const int index = line[static_cast<size_t>(x)];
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

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, GifPicture* out, std::string* error, int maxFrames) {
  MemoryReader reader{data, size, 0};
  int err = 0;
  GifCloser closer{DGifOpen(&reader, ReadGifBytes, &err)};
  GifFileType* gif = closer.gif;
  if (gif == nullptr) return Refuse(error, "not a GIF file");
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
      GifFrame frame = pending;
      pending = GifFrame();
      pixels += int64_t{gif->Image.Width} * gif->Image.Height;
      if (pixels > kMaxPixels) break;
      if (!ReadImage(gif, &frame, reader.size - reader.pos, error)) break;
      out->frames.push_back(std::move(frame));
      if (static_cast<int>(out->frames.size()) >= maxFrames) break;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) break;
      if (code == GRAPHICS_EXT_FUNC_CODE) ReadControl(ext, &pending);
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
  if (error != nullptr && error->empty()) *error = "GIF without images";
  return false;
}

}  // namespace platform::image
