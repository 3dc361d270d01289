// The display's window on X, where SDL would wait or watch too little: the
// X connection under the window, whose descriptor turns readable when the
// X server sends input, so the UI thread can sleep on it beside its own
// descriptors; and the map of the window, asked for without waiting.
// SDL's own show waits for the map without limit, and a window manager
// that is still starting may take its time or never answer (openbox,
// started beside the lobby, can drop the request): the window would never
// show and the UI thread never run. Built apart from the rest of the
// layer (no unity batch): Xlib's header defines names (Window, Bool,
// Status, None...) that the window layer uses otherwise.
//
// Limits: X11 only; Wayland and the other drivers answer -1 and false.
// Depends on: SDL2 (SDL_syswm.h) and Xlib.
#include "platform/ui/SdlDisplayX11.h"

#include <SDL_syswm.h>

namespace platform::ui {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool X11Of(SDL_Window* window, ::Display** display, ::Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return false;
  }
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// The window that a window manager following the desktop conventions
// names on the root window; None without one.
::Window ManagerCheckWindow(::Display* display, ::Window of) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
    named = *reinterpret_cast<::Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return named;
}

bool ManagerRuns(::Display* display) {
  const ::Window named = ManagerCheckWindow(display, DefaultRootWindow(display));
  return named != None;
}
#endif

}  // namespace

int X11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return -1;
  return ConnectionNumber(display);
#else
  (void)window;
  return -1;
#endif
}

bool X11AskToMap(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xwindow = None;
  if (!X11Of(window, &display, &xwindow)) return false;
  XMapRaised(display, xwindow);
  XFlush(display);
  return true;
#else
  (void)window;
  return false;
#endif
}

void X11FocusWithoutManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xwindow = None;
  if (!X11Of(window, &display, &xwindow) || ManagerRuns(display)) return;
  XSetInputFocus(display, xwindow, RevertToNone, CurrentTime);
  XFlush(display);
#else
  (void)window;
#endif
}

}  // namespace platform::ui
