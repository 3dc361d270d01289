// Reads the frames of a GIF file from untrusted bytes, and loads it as a
// picture the way the animated picture control does.
#include <cstdint>
#include <cstring>

#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::gdi::GifPicture gif;
  if (platform::image::DecodeGif(data, size, &gif, nullptr, 64)) {
    for (const auto& f : gif.frames) {
      if (f.image.px.size() != static_cast<size_t>(f.image.width) * static_cast<size_t>(f.image.height)) __builtin_trap();
    }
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
