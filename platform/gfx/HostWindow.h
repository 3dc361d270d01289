// The seam between the software device and whatever shows its frames: a
// device is created on a window handle, and the host window attached to
// that handle gives the client size and receives every presented frame.
// The host is also the game program's window: messages the scene sends it
// (SendHostMessage) reach HandleMessage before the call returns.
// Backends: MemoryFrame (memory, for tests and headless runs) and SdlHost
// (an OS window through SDL2, on a display).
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
  // A message sent to the window, handled before SendHostMessage returns;
  // what it answers is returned. A host that knows no messages answers 0.
  virtual LONG_PTR HandleMessage(UINT message, UINT_PTR wParam, LONG_PTR lParam);
};

// One host window per handle; attaching again replaces it. The host must
// stay alive while attached.
void AttachHostWindow(HWND window, HostWindow* host);
void DetachHostWindow(HWND window);
HostWindow* FindHostWindow(HWND window);
// The host's answer to the message; 0 when no host is attached to `window`.
LONG_PTR SendHostMessage(HWND window, UINT message, UINT_PTR wParam, LONG_PTR lParam);

}  // namespace gfx
}  // namespace platform
