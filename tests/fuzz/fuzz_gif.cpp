// Reads the frames of a GIF file from untrusted bytes, from memory and
// through a byte source, and loads it as a picture the way the animated
// picture control does: the frames decoded are those the header's walk
// counted at the most, the same either way.
#include <cstdint>
#include <cstring>

#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"
#include "platform/image/PictureHeader.h"

namespace image = platform::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::gdi::GifPicture gif;
  const bool decoded = image::DecodeGif(data, size, &gif, nullptr, 64);
  if (decoded) {
    image::PictureHead head;
    if (!image::ReadWholePictureHead(data, size, &head) || head.width != gif.width || head.height != gif.height ||
        static_cast<int>(gif.frames.size()) > head.frames) {
      __builtin_trap();
    }
    int64_t pixels = 0;
    for (const auto& f : gif.frames) {
      if (f.image.px.size() != static_cast<size_t>(f.image.width) * static_cast<size_t>(f.image.height)) __builtin_trap();
      pixels += int64_t{f.image.width} * f.image.height;
    }
    if (pixels > head.framePixels) __builtin_trap();
  }
  platform::gdi::GifPicture streamed;
  if (image::DecodeGif(image::MemoryBytes(data, size), size, &streamed, nullptr, 64) != decoded ||
      streamed.frames.size() != gif.frames.size()) {
    __builtin_trap();
  }
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    if (streamed.frames[i].image.px != gif.frames[i].image.px) __builtin_trap();
  }
  if (size == 0 || size > (1u << 20)) return 0;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  memcpy(GlobalLock(mem), data, size);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(mem, TRUE, &stream);
  IPicture* pic = nullptr;
  if (SUCCEEDED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&pic)))) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    pic->get_Width(&w);
    pic->get_Height(&h);
    pic->Render(dc, -3, 2, 20, 9, 0, h, w, -h, nullptr);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    pic->Release();
  }
  stream->Release();
  return 0;
}
