// What the tests of the lobby's own windows share: finding the message
// boxes on the desktop, pumping until something holds, and pictures for
// the gallery.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/MessageBoxDlg.h"
#include "platform/ui/Desktop.h"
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

// Pumps the UI thread's messages until `done` holds (at most `ms`).
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
  for (int i = 0; i < ms; ++i) {
    platform::ui::PumpMessages();
    if (done()) return true;
    Sleep(1);
  }
  platform::ui::PumpMessages();
  return done();
}

// The desktop as it is now, into the gallery as lobby/<name>.
inline void SaveGallery(const std::string& name) {
  platform::ui::PumpMessages();
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("lobby/" + name)));
}

// How many pixels of `window`'s client area, as the desktop shows it,
// differ from `background` inside `area` (client coordinates).
inline int InkIn(HWND window, const RECT& area, COLORREF background) {
  platform::ui::ComposeDesktop();
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC dc = GetDC(nullptr);
  int ink = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (GetPixel(dc, origin.x + x, origin.y + y) != background) ++ink;
    }
  }
  ReleaseDC(nullptr, dc);
  return ink;
}

// The number of pixels of one colour inside `area` of the window's client.
inline int ColourIn(HWND window, const RECT& area, COLORREF colour) {
  platform::ui::ComposeDesktop();
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC dc = GetDC(nullptr);
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (GetPixel(dc, origin.x + x, origin.y + y) == colour) ++count;
    }
  }
  ReleaseDC(nullptr, dc);
  return count;
}

}  // namespace lobbyuitest
