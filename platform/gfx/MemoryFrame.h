// The memory backend of the host window: keeps the last presented frame
// where tests read it and can write it as a PNG file.
//
// Limits: keeps the last frame only.
// Depends on: HostWindow.h; platform/image for PNG output.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/HostWindow.h"

namespace platform {
namespace gfx {

class MemoryFrame : public HostWindow {
 public:
  // Attached under its own handle while it lives.
  MemoryFrame(int clientWidth, int clientHeight);
  ~MemoryFrame() override;
  MemoryFrame(const MemoryFrame&) = delete;
  MemoryFrame& operator=(const MemoryFrame&) = delete;

  HWND Handle() const;
  void SetClientSize(int width, int height);

  SIZE ClientSize() const override;
  void ShowFrame(std::vector<DWORD>& pixels, int width, int height, bool opaque, bool discard) override;

  // The last frame (empty before the first); opaque frames read with alpha
  // 0xFF.
  int Width() const { return width_; }
  int Height() const { return height_; }
  DWORD Pixel(int x, int y) const {
    return pixels_[static_cast<size_t>(y) * width_ + x] | (opaque_ ? 0xFF000000u : 0);
  }
  std::vector<DWORD> Pixels() const;
  int FramesShown() const { return frames_; }
  bool SavePng(const std::string& osPath) const;

 private:
  SIZE client_;
  int width_ = 0;
  int height_ = 0;
  int frames_ = 0;
  bool opaque_ = false;  // alpha bytes read as 0xFF
  std::vector<DWORD> pixels_;
};

// Writes 0xAARRGGBB pixels as an 8-bit RGBA PNG file (an operating-system
// path); false when the file cannot be written.
bool SavePng(const std::string& osPath, const DWORD* pixels, int width, int height, int pitch);

}  // namespace gfx
}  // namespace platform
