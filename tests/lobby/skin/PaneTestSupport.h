// What the toolkit's control tests share: the window tests' clean desktop, a host
// window that records the commands its children send, bounded waits that
// keep the UI running, and reading what a window shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "tests/platform/WinTestSupport.h"

namespace panetest {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A clean desktop of the same size for every test.
using DesktopTest = wintest::DesktopTest;

// A top-level window at (x, y) that keeps the WM_COMMAND ids it gets.
class CHostWnd : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL Make(int x, int y, int width, int height) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(x, y, x + width, y + height), nullptr, 0);
  }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.push_back(LOWORD(static_cast<DWORD>(w)));
    return CWnd::OnCommand(w, l);
  }
};

// Runs the UI until `done` holds, at most about `ms` milliseconds of real
// time; answers whether it came to hold.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
  for (int i = 0; i < ms; ++i) {
    platform::ui::PumpMessages();
    if (done()) return true;
    Sleep(1);
  }
  platform::ui::PumpMessages();
  return done();
}

// What the window shows at a client point, once it has painted.
inline COLORREF ShownAt(HWND window, int x, int y) {
  UpdateWindow(window);
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

// How many pixels of a client rectangle are not `background`.
inline int InkIn(HWND window, const RECT& r, COLORREF background) {
  UpdateWindow(window);
  HDC dc = GetDC(window);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) != background ? 1 : 0;
  }
  ReleaseDC(window, dc);
  return n;
}

}  // namespace panetest
