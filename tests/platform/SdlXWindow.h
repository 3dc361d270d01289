// The X window under the display's only OS window (the window layer's SDL
// window), for tests that act on it as other X clients do.
//
// Include it after the window layer's headers: SDL_syswm.h brings Xlib's
// names (Window, Bool, Status, None...), which those headers use.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

namespace wintest {

// None while the display has no window, or where SDL does not show it
// through X.
inline ::Window DisplayXWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w == nullptr) continue;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return None;
    return info.info.x11.window;
  }
  return None;
}

}  // namespace wintest
