// The X connection under an SDL window. Its descriptor turns readable when
// the X server sends input, so the UI thread can sleep on it beside its
// own descriptors, where SDL's own wait would watch it alone. Built apart
// from the rest of the layer (no unity batch): Xlib's header defines names
// (Window, Bool, Status, None...) that the window layer uses otherwise.
//
// Limits: X11 only; Wayland and the other drivers answer -1.
// Depends on: SDL2 (SDL_syswm.h) and Xlib's header; nothing of libX11 is
//   called (the connection's descriptor is a field of the display).
#include "platform/ui/SdlDisplayX11.h"

#include <SDL_syswm.h>

namespace platform::ui {

int X11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return -1;
  }
  return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
  return -1;
#endif
}

}  // namespace platform::ui
