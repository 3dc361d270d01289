// The X connection under the display's SDL window, for the UI thread's
// sleep to watch (see SdlDisplayX11.cpp).
#pragma once

struct SDL_Window;

namespace platform::ui {

// The descriptor of the X connection that `window` lives on: readable when
// the X server has sent something. -1 when the window is not on X11.
int X11ConnectionOf(SDL_Window* window);

}  // namespace platform::ui
