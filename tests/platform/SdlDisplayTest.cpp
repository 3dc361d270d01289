// The SDL2 display under a virtual X server: the window shows the desktop
// frame, and the OS pointer, wheel, keys and typed text reach the windows
// under the pointer and in focus. Skipped where no X server can be started
// or SDL finds no video driver.
#include <SDL.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/afx/afx.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/VirtualX.h"

using wintest::CCommandHost;

namespace {

class SdlDisplayTest : public wintest::DesktopTest {
 protected:
  struct FrameClock {
    FrameClock() : id(SetTimer(nullptr, 0, 20, nullptr)) {}
    ~FrameClock() { KillTimer(nullptr, id); }
    UINT_PTR id;
  };

  void SetUp() override {
    DesktopTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
    // SDL unloads the X libraries it loaded when it quits; what they keep
    // once per process is then reported as leaks no suppression can name.
    GTEST_SKIP() << "the display is not run under the leak checker";
#endif
    std::string why;
    if (!x_.Start(&why)) GTEST_SKIP() << "no virtual X server: " << why;
    orvtest::ShowSdlOn(x_.display, &env_);
    platform::ui::SetDesktopColour(RGB(10, 20, 30));
    ASSERT_TRUE(host_.Make());
    if (!platform::ui::StartDisplay("display test", &why)) GTEST_SKIP() << "SDL cannot show a window: " << why;
    started_ = true;
  }

  void TearDown() override {
    if (started_) platform::ui::StopDisplay();
    EXPECT_FALSE(platform::ui::DisplayRunning());
    if (host_.m_hWnd != nullptr) host_.DestroyWindow();
    DesktopTest::TearDown();
    x_.Stop();
  }

  // `n` waits of the UI thread's loop, each ended by a thread timer at the
  // latest.
  static void RunFrames(int n) {
    FrameClock clock;
    for (int i = 0; i < n; ++i) {
      WaitMessage();
      Pump();
    }
  }

  // The display's only OS window.
  static SDL_Window* OsWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
  }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void PushButton(SDL_Window* w, int x, int y, bool down, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void PushClick(SDL_Window* w, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w);
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
    PushButton(w, x, y, true);
    PushButton(w, x, y, false);
  }

  orvtest::VirtualX x_;
  std::deque<orvtest::ScopedEnv> env_;  // never moved: each puts its variable back once
  CCommandHost host_;
  bool started_ = false;
};

TEST_F(SdlDisplayTest, ShowsTheDesktopAndClicksReachTheButtonUnderThePointer) {
  CButton b;
  ASSERT_TRUE(b.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host_, 100));
  EXPECT_TRUE(platform::ui::DisplayRunning());
  RunFrames(5);

  SDL_Window* w = OsWindow();
  ASSERT_NE(w, nullptr);
  int width = 0, height = 0;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE, 0u);

  // What the window shows is the composed desktop: the dialog and the bare
  // desktop around it.
  HDC screen = GetDC(nullptr);
  platform::ui::ComposeDesktop();
  for (const POINT p : {POINT{200, 150}, POINT{700, 500}, POINT{50, 25}}) {
    SDL_Rect r{p.x, p.y, 1, 1};
    Uint32 shown = 0;
    ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(w), &r, SDL_PIXELFORMAT_RGB888, &shown, 4), 0) << SDL_GetError();
    const COLORREF c = GetPixel(screen, p.x, p.y);
    EXPECT_EQ(shown & 0xFFFFFFu, (GetRValue(c) << 16u) | (GetGValue(c) << 8u) | GetBValue(c)) << p.x << "," << p.y;
  }
  EXPECT_EQ(GetPixel(screen, 700, 500), RGB(10, 20, 30));
  ReleaseDC(nullptr, screen);

  PushClick(w, 300, 200);  // on the dialog, beside the button
  PushClick(w, 50, 25);
  ASSERT_TRUE(RunUntil([&] { return !host_.commands.empty(); }));
  RunFrames(3);
  ASSERT_EQ(host_.commands.size(), 1u);
  EXPECT_EQ(host_.commands[0], std::make_pair(100, static_cast<int>(BN_CLICKED)));

  // Headless again, the layer's own input still works.
  platform::ui::StopDisplay();
  started_ = false;
  EXPECT_FALSE(platform::ui::DisplayRunning());
  platform::ui::Click(50, 25);
  Pump();
  EXPECT_EQ(host_.commands.size(), 2u);
}

TEST_F(SdlDisplayTest, TypedTextArrivesAsGbkAndKeysAsVirtualKeys) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 30), &host_, 1));
  e.SetFocus();
  RunFrames(2);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  snprintf(text.text.text, sizeof text.text.text, "%s", "\xE4\xB8\xAD\xE6\x96\x87" "ab");  // UTF-8
  Push(text);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.sym = SDLK_BACKSPACE;
  Push(key);
  key.type = SDL_KEYUP;
  key.key.state = SDL_RELEASED;
  Push(key);
  CString s;
  ASSERT_TRUE(RunUntil([&] {
    e.GetWindowText(s);
    return s == "中文a";
  })) << s.GetString();
}

TEST_F(SdlDisplayTest, DoubleClicksAndTheWheelReachTheWindowUnderThePointer) {
  host_.DestroyWindow();
  wintest::Recorder rec;
  wintest::Recorder::Current() = &rec;
  struct Unhook {
    ~Unhook() { wintest::Recorder::Current() = nullptr; }
  } unhook;
  std::vector<int> wheel;
  rec.hook = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_MOUSEWHEEL) wheel.push_back(static_cast<SHORT>(HIWORD(static_cast<DWORD>(wp))));
    return false;
  };
  HWND r = wintest::MakeRecorder("r", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  ASSERT_NE(r, nullptr);
  RunFrames(2);
  SDL_Window* w = OsWindow();
  ASSERT_NE(w, nullptr);

  PushClick(w, 150, 150);
  PushButton(w, 150, 150, true, 2);
  PushButton(w, 150, 150, false, 2);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(w);
  e.wheel.y = -2;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(e);
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(e);
  ASSERT_TRUE(RunUntil([&] { return wheel.size() == 2; }));
  EXPECT_EQ(wheel, (std::vector<int>{-2 * WHEEL_DELTA, -WHEEL_DELTA}));
  EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "r:LBUTTONDBLCLK"), 1);
  EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "r:LBUTTONDOWN"), 1);
  DestroyWindow(r);
}

// The program's own minimise leaves nothing of it shown: the windows the
// minimised one owns go with it, and the OS window is iconified. Without a
// window manager to iconify it, the bare desktop stays up: a click on it
// brings the windows back (and does nothing else). When the OS window
// comes back (here the event a window manager's restore gives), the
// windows come back as they were, the minimised one active.
TEST_F(SdlDisplayTest, MinimisedWithItsOwnedWindowsAndBroughtBack) {
  CButton b;
  ASSERT_TRUE(b.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host_, 100));
  HWND owned = CreateWindowEx(0, "Static", "owned", WS_POPUP | WS_VISIBLE, 500, 400, 100, 50, host_.m_hWnd, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  SDL_Window* w = OsWindow();
  ASSERT_NE(w, nullptr);
  RunFrames(2);

  enum class Back { kClickOnTheBareDesktop, kRestoredByTheManager };
  for (const Back back : {Back::kClickOnTheBareDesktop, Back::kRestoredByTheManager}) {
    SCOPED_TRACE(back == Back::kClickOnTheBareDesktop ? "click" : "restored");
    host_.SetActiveWindow();
    host_.PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(RunUntil([&] { return host_.IsIconic() != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(owned));
    EXPECT_EQ(wintest::PixelAt(50, 25), RGB(10, 20, 30));

    host_.commands.clear();
    if (back == Back::kClickOnTheBareDesktop) {
      PushClick(w, 50, 25);
    } else {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(w);
      e.window.event = SDL_WINDOWEVENT_RESTORED;
      Push(e);
    }
    ASSERT_TRUE(RunUntil([&] { return host_.IsIconic() == FALSE; }));
    RunFrames(3);
    EXPECT_TRUE(IsWindowVisible(owned));
    EXPECT_EQ(GetActiveWindow(), host_.m_hWnd);
    EXPECT_NE(wintest::PixelAt(50, 25), RGB(10, 20, 30));
    EXPECT_TRUE(host_.commands.empty()) << "the click that brought the windows back reached the button";
  }
  PushClick(w, 50, 25);
  ASSERT_TRUE(RunUntil([&] { return !host_.commands.empty(); }));
  DestroyWindow(owned);
}

}  // namespace
