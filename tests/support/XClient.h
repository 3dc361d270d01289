// A client of a test's X server besides the program under test: what a
// window manager, a taskbar or xdotool sends (activation, map, iconify,
// close), pointer clicks through the XTEST extension as a person's, what
// the screen shows, and openbox started as the window manager.
//
// Include it last: Xlib's header defines names (Window, Bool, Status,
// None...) that the window layer's headers use. Link X11 and Xtst.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"

namespace orvtest {

class XClient {
 public:
  XClient() = default;
  ~XClient() {
    if (x_ != nullptr) XCloseDisplay(x_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // `display` as Xlib takes it; empty for the one $DISPLAY names.
  bool Open(const std::string& display) {
    x_ = XOpenDisplay(display.c_str());
    return x_ != nullptr;
  }
  ::Display* get() const { return x_; }
  ::Window Root() const { return DefaultRootWindow(x_); }

  bool Viewable(::Window w) const {
    if (w == None) return false;
    XWindowAttributes a{};
    return Quietly([&] { return XGetWindowAttributes(x_, w, &a) != 0; }) && a.map_state == IsViewable;
  }
  // A window manager that follows the desktop conventions has said it
  // manages the screen.
  bool ManagerRuns() const {
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(x_, Root(), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                          &left, &data) == Success &&
                       count == 1;
    if (data != nullptr) XFree(data);
    return named;
  }
  // The first window below the root, at any depth, whose class is
  // `resName` (a window manager puts it in a frame of its own); None.
  ::Window FindByClass(const std::string& resName) const { return FindBelow(Root(), resName); }

  // As a taskbar or `xdotool windowactivate` asks the window manager.
  void Activate(::Window w) {
    // 2: from a pager or taskbar.
    Send(w, "_NET_ACTIVE_WINDOW", 2, Root(), SubstructureRedirectMask | SubstructureNotifyMask);
  }
  // As `xdotool windowmap` asks: an iconified window goes back to normal.
  void AskToMap(::Window w) {
    XMapWindow(x_, w);
    XFlush(x_);
  }
  // As the window manager's own minimise button.
  void Iconify(::Window w) {
    XIconifyWindow(x_, w, DefaultScreen(x_));
    XFlush(x_);
  }
  // As the window manager's close button.
  void AskToClose(::Window w) {
    Send(w, "WM_PROTOCOLS", static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False)), w, NoEventMask);
  }
  // A click of the left button at `x`, `y` of window `w`, through the
  // server, as a person's.
  void Click(::Window w, int x, int y) {
    int rx = 0, ry = 0;
    ::Window child = None;
    XTranslateCoordinates(x_, w, Root(), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(x_, DefaultScreen(x_), rx, ry, CurrentTime);
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XFlush(x_);
  }
  // What the screen shows at `x`, `y` of window `w` as 0x00BBGGRR, or
  // 0xFFFFFFFF off the screen.
  uint32_t Shown(::Window w, int x, int y) {
    int rx = 0, ry = 0;
    ::Window child = None;
    XTranslateCoordinates(x_, w, Root(), x, y, &rx, &ry, &child);
    XImage* image = nullptr;
    Quietly([&] {
      image = XGetImage(x_, Root(), rx, ry, 1, 1, AllPlanes, ZPixmap);
      return image != nullptr;
    });
    if (image == nullptr) return 0xFFFFFFFFu;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<uint32_t>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
  }
  // The whole screen as a PNG picture.
  bool SaveScreen(const std::string& path) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x_, Root(), &a) == 0) return false;
    XImage* image = XGetImage(x_, Root(), 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    std::vector<uint32_t> px(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x)
        px[static_cast<size_t>(y) * a.width + x] = 0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return platform::image::WritePng(path, px.data(), a.width, a.height, a.width, false);
  }

 private:
  // A client message `type` about window `w` whose data start with
  // `first` and the time, sent to `to` for those who select `mask` there.
  void Send(::Window w, const char* type, long first, ::Window to, long mask) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x_, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, to, False, mask, &e);
    XFlush(x_);
  }

  // Runs `call` with the server's refusals (a window gone, a picture
  // outside the screen) taken as a failure, where Xlib's default answer
  // ends the process.
  template <typename Call>
  bool Quietly(Call call) const {
    XSync(x_, False);
    int (*old)(::Display*, XErrorEvent*) = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    const bool ok = call();
    XSync(x_, False);
    XSetErrorHandler(old);
    return ok;
  }

  ::Window FindBelow(::Window parent, const std::string& resName) const {
    ::Window root = None, up = None;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!Quietly([&] { return XQueryTree(x_, parent, &root, &up, &children, &count) != 0; })) return None;
    ::Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
      XClassHint hint{};
      if (Quietly([&] { return XGetClassHint(x_, children[i], &hint) != 0; })) {
        if (hint.res_name != nullptr && resName == hint.res_name) found = children[i];
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
      }
      if (found == None) found = FindBelow(children[i], resName);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  ::Display* x_ = nullptr;
};

// Starts openbox on the display `x` is a client of, and waits until it
// says it manages the screen (it may still be starting: see the display's
// bounded wait for its window). False, with the reason, when it cannot.
// Its output is taken (and left unread: a line or two) rather than the
// test's, which a manager outliving a test that died would hold open.
inline bool StartOpenbox(ChildProcess& openbox, const XClient& x, std::string* why) {
  if (!openbox.Start({"openbox", "--sm-disable"}, true, true)) {
    *why = "openbox cannot be started";
    return false;
  }
  if (!WaitUntil([&] { return x.ManagerRuns() || openbox.Wait(0) != -1; }, kHangMs) || !x.ManagerRuns()) {
    *why = "openbox did not start";
    return false;
  }
  return true;
}

}  // namespace orvtest
