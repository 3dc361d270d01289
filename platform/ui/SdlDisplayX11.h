// What the display does on X itself, beside SDL (see SdlDisplayX11.cpp).
#pragma once

struct SDL_Window;

namespace platform::ui {

// The descriptor of the X connection that `window` lives on: readable when
// the X server has sent something. -1 when the window is not on X11.
int X11ConnectionOf(SDL_Window* window);

// Asks for `window` to be shown, raised, without waiting to see it shown:
// a window manager maps it when it gets to it, and brings an iconified
// one back. False when the window is not on X11 (SDL must show it).
bool X11AskToMap(SDL_Window* window);

// Gives `window` the keyboard focus, where no window manager runs to give
// it (one that does gives it itself).
void X11FocusWithoutManager(SDL_Window* window);

}  // namespace platform::ui
