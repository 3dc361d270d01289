// The seam between the software device and whatever shows its frames: a
// device is created on a window handle, and the host window attached to
// that handle gives the client size and receives every presented frame.
// Backends: MemoryFrame (memory, for tests and headless runs) and, on a
// display, a window of the platform's window layer.
//
// Limits: one host per window handle.
// Depends on: gfx.h.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace platform {
namespace gfx {

class HostWindow {
 public:
  virtual ~HostWindow() = default;
  virtual SIZE ClientSize() const = 0;
  // A finished frame: width x height pixels 0xAARRGGBB, rows top to
  // bottom. `opaque`: the alpha bytes carry nothing (an X8R8G8B8 back
  // buffer). With `discard` the back buffer need not keep its contents
  // (a discarding swap): the host may exchange the vector for one of its
  // own of the same size instead of copying it.
  virtual void ShowFrame(std::vector<DWORD>& pixels, int width, int height, bool opaque, bool discard) = 0;
};

// One host window per handle; attaching again replaces it. The host must
// stay alive while attached.
void AttachHostWindow(HWND window, HostWindow* host);
void DetachHostWindow(HWND window);
HostWindow* FindHostWindow(HWND window);

}  // namespace gfx
}  // namespace platform
