// The memory host window: the last presented frame, its size, and PNG
// snapshots.
//
// Limits: keeps the last frame only.
// Depends on: MemoryFrame.h; platform/image.
#include "platform/gfx/MemoryFrame.h"

#include <vector>

#include "platform/image/Image.h"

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
  return image::WritePng(osPath, pixels, width, height, pitch, true);
}

}  // namespace gfx
}  // namespace platform
