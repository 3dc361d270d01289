// Fixtures for the window-layer tests: a clean desktop per test, a window
// class that records its messages, and a thread that drives the UI from
// outside while a modal loop runs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/afx.h"
#include "tests/support/HangBound.h"

namespace wintest {

// Destroys every top-level window and empties the queue, before and after
// each test, and gives every test the same desktop.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    platform::ui::SetDesktopSize(800, 600);
  }
  void TearDown() override { Clean(); }
  static void Clean() {
    ReleaseCapture();
    for (;;) {
      HWND top = GetTopWindow(nullptr);
      if (top == nullptr) break;
      DestroyWindow(top);
    }
    platform::ui::PumpMessages();
    MSG m;
    while (PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    platform::ui::MouseMove(-100, -100);
    platform::ui::PumpMessages();
  }
  static void Pump() { platform::ui::PumpMessages(); }
  // Lets the UI thread wait and handle messages, as its loop does, until
  // `done` holds (bounded). A thread timer ends each wait: at rest the
  // loop sleeps until work comes.
  static bool RunUntil(const std::function<bool()>& done) {
    const UINT_PTR clock = SetTimer(nullptr, 0, 20, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      WaitMessage();
      Pump();
    }
    KillTimer(nullptr, clock);
    return done();
  }
};

// A window class whose procedure records the messages it gets (names of
// the few the tests look at) and lets a test answer some of them.
struct Recorder {
  std::vector<std::string> log;
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
  static Recorder*& Current() {
    static Recorder* r = nullptr;
    return r;
  }
};

inline const char* MessageName(UINT m) {
  switch (m) {
    case WM_NCCREATE: return "NCCREATE";
    case WM_NCCALCSIZE: return "NCCALCSIZE";
    case WM_CREATE: return "CREATE";
    case WM_SIZE: return "SIZE";
    case WM_MOVE: return "MOVE";
    case WM_SHOWWINDOW: return "SHOWWINDOW";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_PAINT: return "PAINT";
    case WM_ERASEBKGND: return "ERASEBKGND";
    case WM_NCPAINT: return "NCPAINT";
    case WM_TIMER: return "TIMER";
    case WM_MOUSEMOVE: return "MOUSEMOVE";
    case WM_LBUTTONDOWN: return "LBUTTONDOWN";
    case WM_LBUTTONUP: return "LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "LBUTTONDBLCLK";
    case WM_MOUSELEAVE: return "MOUSELEAVE";
    case WM_USER: return "USER";
    default: return nullptr;
  }
}

// The label of a recorder window is the creation parameter (a string).
inline LRESULT RecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
    SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  Recorder* r = Recorder::Current();
  if (r != nullptr) {
    if (const char* n = MessageName(m)) {
      const auto* label = reinterpret_cast<const char*>(GetWindowLongPtr(h, GWLP_USERDATA));
      r->log.push_back(std::string(label != nullptr ? label : "?") + ":" + n);
    }
    LRESULT result = 0;
    if (r->hook && r->hook(h, m, w, l, &result)) return result;
  }
  return DefWindowProc(h, m, w, l);
}

inline void RegisterRecorderClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, "Recorder", &wc)) return;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RecorderProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "Recorder";
  RegisterClass(&wc);
}

// A recorder window labelled `label`.
inline HWND MakeRecorder(const char* label, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
                         UINT id = 0, DWORD exStyle = 0) {
  RegisterRecorderClass();
  return CreateWindowEx(exStyle, "Recorder", label, style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, const_cast<char*>(label));
}

// A parent that keeps the commands of its controls.
class CCommandHost : public CWnd {
 public:
  std::vector<std::pair<int, int>> commands;  // id, code
  BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.emplace_back(LOWORD(static_cast<DWORD>(w)), HIWORD(static_cast<DWORD>(w)));
    return CWnd::OnCommand(w, l);
  }
};

// The desktop's pixel at x, y once the desktop is composed.
inline COLORREF PixelAt(int x, int y) {
  platform::ui::ComposeDesktop();
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

// The desktop's pixels in `r`, row by row, once the desktop is composed.
inline std::vector<COLORREF> Grab(const RECT& r) {
  platform::ui::ComposeDesktop();
  HDC dc = GetDC(nullptr);
  std::vector<COLORREF> px;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) px.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(nullptr, dc);
  return px;
}

// Whether the change from `before` to `after` (w pixels a row) is a focus
// mark: each changed pixel inverted, together every other pixel of one
// rectangle's border and nothing else; `ring` gets the rectangle.
inline ::testing::AssertionResult IsFocusMark(const std::vector<COLORREF>& before,
                                              const std::vector<COLORREF>& after, int w, RECT* ring) {
  RECT box{w, 1 << 20, -1, -1};
  std::vector<POINT> changed;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const POINT p{static_cast<LONG>(i % static_cast<size_t>(w)), static_cast<LONG>(i / static_cast<size_t>(w))};
    if (after[i] != (before[i] ^ 0xFFFFFFu)) {
      return ::testing::AssertionFailure() << "pixel " << p.x << "," << p.y << " changed but is not inverted";
    }
    changed.push_back(p);
    box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
               std::max(box.bottom, p.y + 1)};
  }
  if (changed.empty()) return ::testing::AssertionFailure() << "no mark";
  for (const POINT& p : changed) {
    if (p.x != box.left && p.x != box.right - 1 && p.y != box.top && p.y != box.bottom - 1) {
      return ::testing::AssertionFailure() << "pixel " << p.x << "," << p.y << " inside the ring";
    }
  }
  const size_t width = static_cast<size_t>(box.right - box.left);
  const size_t height = static_cast<size_t>(box.bottom - box.top);
  const size_t border = width < 2 || height < 2 ? width * height : 2 * (width + height) - 4;
  // Every other pixel: dotted, not solid.
  if (changed.size() * 2 < border - 4 || changed.size() * 2 > border + 4) {
    return ::testing::AssertionFailure() << changed.size() << " of " << border << " border pixels changed";
  }
  *ring = box;
  return ::testing::AssertionSuccess();
}

// Runs `body` on a thread of its own while the test's UI thread runs a
// loop; joined by the destructor.
class Driver {
 public:
  explicit Driver(std::function<void()> body) : thread_(std::move(body)) {}
  ~Driver() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// Waits (bounded) until `cond` holds, pumping the UI when called on the UI
// thread.
inline bool WaitFor(const std::function<bool()>& cond, int ms = orvtest::kHangMs) {
  for (int i = 0; i < ms; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return cond();
}

// The control of the dialog that has the focus (a combo box for the edit
// inside it; a control of a page or frame that Tab goes into, itself), or
// nullptr.
inline HWND FocusedItem(HWND dialog) {
  HWND f = GetFocus();
  if (f == nullptr || !IsChild(dialog, f)) return nullptr;
  for (HWND p = GetParent(f); p != dialog && (GetWindowLong(p, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) == 0;
       p = GetParent(f)) {
    f = p;
  }
  return f;
}

// Tab, or Shift+Tab with `back`, pressed `presses` times through the input
// queue as a person presses it, on the UI thread: the id of the dialog's
// control that has the focus after each press (0 for none).
inline std::vector<int> TabWalk(HWND dialog, bool back, int presses) {
  std::vector<int> ids;
  for (int i = 0; i < presses; ++i) {
    if (back) platform::ui::KeyDown(VK_SHIFT);
    platform::ui::KeyDown(VK_TAB);
    platform::ui::KeyUp(VK_TAB);
    if (back) platform::ui::KeyUp(VK_SHIFT);
    platform::ui::PumpMessages();
    HWND f = FocusedItem(dialog);
    ids.push_back(f != nullptr ? GetDlgCtrlID(f) : 0);
  }
  return ids;
}

}  // namespace wintest
