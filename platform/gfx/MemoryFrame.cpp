#include "platform/gfx/MemoryFrame.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace gfx {

MemoryFrame::MemoryFrame(int clientWidth, int clientHeight) : client_{clientWidth, clientHeight} {
  AttachHostWindow(Handle(), this);
}

MemoryFrame::~MemoryFrame() { DetachHostWindow(Handle()); }

HWND MemoryFrame::Handle() const { return reinterpret_cast<HWND>(const_cast<MemoryFrame*>(this)); }

void MemoryFrame::SetClientSize(int width, int height) { client_ = SIZE{width, height}; }

SIZE MemoryFrame::ClientSize() const { return client_; }

void MemoryFrame::ShowFrame(std::vector<DWORD>& pixels, int width, int height, bool opaque, bool discard) {
  width_ = width;
  height_ = height;
  opaque_ = opaque;
  if (discard) {
    // The frame is taken whole; the device draws the next one into what
    // this frame held before.
    if (pixels_.size() != pixels.size()) pixels_.assign(pixels.size(), 0);
    pixels_.swap(pixels);
  } else {
    pixels_ = pixels;
  }
  ++frames_;
}

std::vector<DWORD> MemoryFrame::Pixels() const {
  std::vector<DWORD> out = pixels_;
  if (opaque_) {
    for (DWORD& p : out) p |= 0xFF000000u;
  }
  return out;
}

bool MemoryFrame::SavePng(const std::string& osPath) const {
  const std::vector<DWORD> shown = Pixels();
  return gfx::SavePng(osPath, shown.data(), width_, height_, width_);
}

bool SavePng(const std::string& osPath, const DWORD* pixels, int width, int height, int pitch) {
  if (width <= 0 || height <= 0) return false;
  FILE* file = std::fopen(osPath.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(width) * 4);
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const DWORD* src = pixels + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < width; ++x) {
        row[x * 4 + 0] = static_cast<png_byte>(src[x] >> 16);
        row[x * 4 + 1] = static_cast<png_byte>(src[x] >> 8);
        row[x * 4 + 2] = static_cast<png_byte>(src[x]);
        row[x * 4 + 3] = static_cast<png_byte>(src[x] >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

}  // namespace gfx
}  // namespace platform
