// What the toolkit's control tests share: the window tests' clean desktop, a host
// window that records the commands its children send, a web pane that
// records where it is sent, bounded waits that keep the UI running, clicks,
// and reading what a window shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/skin/HtmlCtrl.h"
#include "platform/afx/afx.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/HangBound.h"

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

// A web pane that keeps every address it is sent to (GBK, as
// OnBeforeNavigate2 gets it) and every "app:" link's text.
class CRecordingPane : public CHtmlCtrl {
 public:
  std::vector<std::string> appLinks;
  std::vector<std::string> navigations;

  void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR target, const std::vector<BYTE>& posted, LPCTSTR headers,
                         BOOL* cancel) override {
    navigations.push_back(url);
    CHtmlCtrl::OnBeforeNavigate2(url, flags, target, posted, headers, cancel);
  }
  void OnAppLink(LPCTSTR text) override { appLinks.push_back(text); }
};

// Clicks at a client point of `window`.
inline void ClickClient(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  platform::ui::Click(p.x, p.y);
  platform::ui::PumpMessages();
}

// Runs the UI until `done` holds, at least `ms` milliseconds of real time
// (a millisecond's sleep a round, longer on a busy machine); answers
// whether it came to hold.
inline bool PumpUntil(const std::function<bool()>& done, int ms = orvtest::kHangMs) {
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
