// What the tests of the lobby's own windows share: finding the message
// boxes on the desktop, pumping until something holds, and pictures for
// the gallery.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/popups/MessageBoxDlg.h"
#include "platform/ui/Desktop.h"
#include "tests/lobby/skin/PaneTestSupport.h"
#include "tests/support/Gallery.h"

namespace lobbyuitest {

// The visible message boxes, top of the desktop first.
inline std::vector<CMessageBoxDlg*> OpenBoxes() {
  std::vector<CMessageBoxDlg*> boxes;
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h) || GetDlgItem(h, IDC_MSGBOX_TEXT) == nullptr) continue;
    if (auto* box = dynamic_cast<CMessageBoxDlg*>(CWnd::FromHandle(h))) boxes.push_back(box);
  }
  return boxes;
}

// A hidden dialog's template, for stand-ins of the lobby's dialogs.
inline const DLGTEMPLATE kHiddenDialog = {WS_POPUP, 0, "stand-in", {0, 0, 100, 60}, nullptr, 0, nullptr, 0};

// A hidden window whose timer calls `tick` every 20 ms: how a test acts
// from inside a modal loop it started.
class CTimerActor : public CWnd {
 public:
  ~CTimerActor() override {
    if (m_hWnd != nullptr) DestroyWindow();
  }
  void Start(std::function<void()> tick, UINT ms = 20) {
    tick_ = std::move(tick);
    CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    SetTimer(1, ms, nullptr);
  }

 protected:
  afx_msg void OnTimer(UINT_PTR) {
    // A tick may open a modal loop of its own: no tick inside a tick.
    if (busy_) return;
    busy_ = true;
    if (tick_) tick_();
    busy_ = false;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::function<void()> tick_;
  bool busy_ = false;
};

using panetest::PumpUntil;

// The desktop as it is now, into the gallery as lobby/<name>.
inline void SaveGallery(const std::string& name) {
  platform::ui::PumpMessages();
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("lobby/" + name)));
}
// The same without running the messages first: the desktop exactly as the
// test left it.
inline void SaveDesktopAsIs(const char* name) {
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(std::string("lobby/") + name)));
}

// The middle of a window, in screen coordinates.
inline CPoint Centre(CWnd* wnd) {
  CRect r;
  wnd->GetWindowRect(&r);
  return r.CenterPoint();
}

// How many pixels inside `area` of `window`'s client area, as the desktop
// shows it, `match` takes.
inline int CountPixels(HWND window, const RECT& area, const std::function<bool(COLORREF)>& match) {
  platform::ui::ComposeDesktop();
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC dc = GetDC(nullptr);
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (match(GetPixel(dc, origin.x + x, origin.y + y))) ++count;
    }
  }
  ReleaseDC(nullptr, dc);
  return count;
}
// Pixels that differ from the background; pixels of one colour.
inline int InkIn(HWND window, const RECT& area, COLORREF background) {
  return CountPixels(window, area, [background](COLORREF c) { return c != background; });
}
inline int ColourIn(HWND window, const RECT& area, COLORREF colour) {
  return CountPixels(window, area, [colour](COLORREF c) { return c == colour; });
}

// A window's text; a child's place in its parent's client area.
inline CString TextOf(CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text;
}
inline CRect ClientRectOf(CWnd& control) {
  CRect r;
  control.GetWindowRect(&r);
  control.GetParent()->ScreenToClient(&r);
  return r;
}

}  // namespace lobbyuitest
