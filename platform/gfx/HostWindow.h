// The seam between the software device and whatever shows its frames: a
// device is created on a window handle, and the host window attached to
// that handle gives the client size and receives every presented frame.
// Backends: MemoryFrame (memory, for tests and headless runs) and, on a
// display, a window of the platform's window layer.
#pragma once

#include "platform/core/core.h"

namespace platform {
namespace gfx {

class HostWindow {
 public:
  virtual ~HostWindow() = default;
  virtual SIZE ClientSize() const = 0;
  // A finished frame: rows of 0xAARRGGBB pixels, `pitch` pixels apart.
  // `opaque`: the alpha bytes carry nothing (an X8R8G8B8 back buffer).
  virtual void ShowFrame(const DWORD* pixels, int width, int height, int pitch, bool opaque) = 0;
};

// One host window per handle; attaching again replaces it. The host must
// stay alive while attached.
void AttachHostWindow(HWND window, HostWindow* host);
void DetachHostWindow(HWND window);
HostWindow* FindHostWindow(HWND window);

}  // namespace gfx
}  // namespace platform
