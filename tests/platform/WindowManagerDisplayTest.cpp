// The SDL2 display beside a window manager, on an X server of the test's
// own: minimised by the program's own minimise (the skinned "_") or by the
// window manager, and brought back by an activation (a taskbar, Alt+Tab,
// xdotool windowactivate) or a map request, the window shows what was up,
// drawn, and a click through X reaches its button; the window manager's
// close while minimised reaches the window and brings it back to ask; and a
// window manager that is still starting, and loses the first map request,
// holds neither the program nor the window for ever. With a manager or
// without one, the OS window is not seen before the desktop's first frame
// with a window in it is drawn in it.
//
// The manager is openbox; cases that need it are skipped where it is not
// installed, the others where no X server can be started. Pointer input
// goes through the XTEST extension, as a person's would through the server.
// Built apart from the unity batches: Xlib's header defines names the
// window layer uses.
#include <SDL.h>
#include <poll.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/WinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/VirtualX.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include "tests/platform/SdlXWindow.h"
#include "tests/support/XClient.h"

namespace {

constexpr UINT kButtonId = 7;
// The host's place on the desktop and its button's, in the host.
constexpr int kHostX = 100, kHostY = 80, kHostW = 300, kHostH = 200;
constexpr int kButtonX = 40, kButtonY = 50, kButtonW = 120, kButtonH = 40;

// A window manager that is still starting: it holds the map requests of
// new windows (it has taken the root's redirection) and answers none, then
// starts with the requests made meanwhile lost, and from then on maps what
// it is asked to.
class StartingManager {
 public:
  ~StartingManager() { Stop(); }

  bool Take(const std::string& display) {
    if (!x_.Open(display)) return false;
    XSelectInput(x_.get(), x_.Root(), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(x_.get(), False);
    return true;
  }
  // Serves from now on, having forgotten what was asked so far or not.
  void Start(bool losePending) {
    XSync(x_.get(), losePending ? True : False);
    thread_ = std::thread([this] { Serve(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Serve() {
    ::Display* d = x_.get();
    while (!stop_) {
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapRequest) XMapWindow(d, e.xmaprequest.window);
        if (e.type == ConfigureRequest) {
          const XConfigureRequestEvent& q = e.xconfigurerequest;
          XWindowChanges c{q.x, q.y, q.width, q.height, q.border_width, q.above, q.detail};
          XConfigureWindow(d, q.window, static_cast<unsigned>(q.value_mask), &c);
        }
      }
      XFlush(d);
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 20);
    }
  }

  orvtest::XClient x_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

class WindowManagerDisplayTest : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the display is not run under the leak checker";
#endif
    std::string why;
    if (!x_.Start(&why)) GTEST_SKIP() << "no virtual X server: " << why;
    orvtest::ShowSdlOn(x_.display, &env_);
    ASSERT_TRUE(client_.Open(x_.display));
    platform::ui::SetDesktopColour(RGB(10, 20, 30));
  }

  void TearDown() override {
    wintest::Recorder::Current() = nullptr;
    if (started_) platform::ui::StopDisplay();
    DesktopTest::TearDown();
    manager_.Kill();
  }

  bool StartManager(std::string* why) { return orvtest::StartOpenbox(manager_, client_, why); }

  bool StartDisplay(std::string* why) {
    started_ = platform::ui::StartDisplay("window manager test", why);
    return started_;
  }

  // A window of the program with a button; its commands and close requests
  // are kept, and a close only asks (the window stays).
  void MakeHost() {
    wintest::Recorder::Current() = &rec_;
    rec_.hook = [this](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
      if (h != host_) return false;
      if (m == WM_COMMAND) commands_.push_back(LOWORD(static_cast<DWORD>(w)));
      if (m != WM_CLOSE) return false;
      ++closes_;
      *r = 0;
      return true;
    };
    host_ = wintest::MakeRecorder("host", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, kHostX, kHostY, kHostW,
                                  kHostH);
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(CreateWindow("Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kButtonX, kButtonY, kButtonW,
                           kButtonH, host_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr,
                           nullptr),
              nullptr);
  }

  // The screen shows the desktop the layer composed where the program's
  // window lies: the host, its button and the bare desktop beside them.
  bool ScreenShowsTheDesktop(::Window os) {
    for (const POINT p : {POINT{kHostX + 10, kHostY + kHostH - 10}, POINT{kHostX + kButtonX + kButtonW / 2,
                                                                           kHostY + kButtonY + kButtonH / 2},
                          POINT{kHostX + kHostW + 50, kHostY + 10}}) {
      if (client_.Shown(os, p.x, p.y) != wintest::PixelAt(p.x, p.y)) return false;
    }
    return true;
  }

  // The host's button, clicked through X, reaches the host.
  bool ButtonTakesAClick(::Window os) {
    commands_.clear();
    client_.Click(os, kHostX + kButtonX + kButtonW / 2, kHostY + kButtonY + kButtonH / 2);
    return RunUntil([&] { return !commands_.empty(); }) && commands_.front() == static_cast<int>(kButtonId);
  }

  orvtest::VirtualX x_;
  std::deque<orvtest::ScopedEnv> env_;  // never moved: each puts its variable back once
  orvtest::XClient client_;
  orvtest::ChildProcess manager_;
  bool started_ = false;
  wintest::Recorder rec_;
  HWND host_ = nullptr;
  std::vector<int> commands_;
  int closes_ = 0;
};

enum class Minimise { kOwnButton, kWindowManager };
enum class Restore { kActivation, kMapRequest };

struct RestoreRow {
  const char* name;
  Minimise minimise;
  Restore restore;
  bool besideANotice;  // a window of the program that no one owns is shown too
};

TEST_F(WindowManagerDisplayTest, MinimisedAndBroughtBackTheWindowIsDrawnAndTakesClicks) {
  std::string why;
  if (!StartManager(&why)) GTEST_SKIP() << why;
  if (!StartDisplay(&why)) GTEST_SKIP() << "SDL cannot show a window: " << why;
  MakeHost();
  const ::Window os = wintest::DisplayXWindow();
  ASSERT_NE(os, static_cast<::Window>(None));
  ASSERT_TRUE(RunUntil([&] { return client_.Viewable(os) && ScreenShowsTheDesktop(os); }));

  const RestoreRow rows[] = {
      {"window_manager_then_activation", Minimise::kWindowManager, Restore::kActivation, false},
      {"own_button_then_activation", Minimise::kOwnButton, Restore::kActivation, false},
      {"own_button_then_map_request", Minimise::kOwnButton, Restore::kMapRequest, false},
      {"own_button_beside_a_notice", Minimise::kOwnButton, Restore::kActivation, true},
  };
  for (const RestoreRow& row : rows) {
    SCOPED_TRACE(row.name);
    HWND notice = nullptr;
    if (row.besideANotice) {
      notice = CreateWindowEx(0, "Static", "notice", WS_POPUP | WS_VISIBLE | WS_BORDER, 450, 300, 200, 100, nullptr,
                              nullptr, nullptr, nullptr);
      ASSERT_NE(notice, nullptr);
      SetActiveWindow(host_);
    }
    if (row.minimise == Minimise::kOwnButton) {
      // What the skinned "_" does.
      PostMessage(host_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else {
      client_.Iconify(os);
    }
    ASSERT_TRUE(RunUntil([&] { return !client_.Viewable(os); })) << "the OS window was not iconified";
    EXPECT_EQ(IsIconic(host_) != FALSE, row.minimise == Minimise::kOwnButton);

    if (row.restore == Restore::kActivation) {
      client_.Activate(os);
    } else {
      client_.AskToMap(os);
    }
    ASSERT_TRUE(RunUntil([&] { return client_.Viewable(os) && !IsIconic(host_) && IsWindowVisible(host_); }));
    EXPECT_EQ(GetActiveWindow(), host_);
    EXPECT_TRUE(RunUntil([&] { return ScreenShowsTheDesktop(os); })) << "the screen does not show the window";
    EXPECT_TRUE(client_.SaveScreen(orvtest::GalleryPath(std::string("platform/restored_") + row.name + ".png")));
    EXPECT_TRUE(ButtonTakesAClick(os));
    if (notice != nullptr) {
      EXPECT_TRUE(IsWindowVisible(notice));
      EXPECT_EQ(client_.Shown(os, 550, 350), wintest::PixelAt(550, 350));
      DestroyWindow(notice);
    }
  }
}

TEST_F(WindowManagerDisplayTest, TheManagersCloseWhileMinimisedBringsTheWindowBackToAsk) {
  std::string why;
  if (!StartManager(&why)) GTEST_SKIP() << why;
  if (!StartDisplay(&why)) GTEST_SKIP() << "SDL cannot show a window: " << why;
  MakeHost();
  const ::Window os = wintest::DisplayXWindow();
  ASSERT_NE(os, static_cast<::Window>(None));
  ASSERT_TRUE(RunUntil([&] { return client_.Viewable(os); }));
  PostMessage(host_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(RunUntil([&] { return !client_.Viewable(os); }));

  client_.AskToClose(os);
  ASSERT_TRUE(RunUntil([&] { return closes_ > 0; })) << "the close reached no window";
  EXPECT_EQ(closes_, 1);
  // The window asks (here it stays): it is up again where it can be answered.
  EXPECT_FALSE(IsIconic(host_));
  EXPECT_TRUE(RunUntil([&] { return client_.Viewable(os) && ScreenShowsTheDesktop(os); }));
  EXPECT_TRUE(ButtonTakesAClick(os));
}

// The OS window comes with the first frame that has a window in it, drawn:
// not while the program starts and shows nothing, nor for the bare
// desktop, and never empty (a black window, until the program first
// draws).
TEST_F(WindowManagerDisplayTest, TheWindowIsFirstSeenWithItsFirstFrameDrawn) {
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "openbox" : "no window manager");
    std::string why;
    if (manager && !StartManager(&why)) GTEST_SKIP() << why;
    if (!StartDisplay(&why)) GTEST_SKIP() << "SDL cannot show a window: " << why;
    const ::Window os = wintest::DisplayXWindow();
    ASSERT_NE(os, static_cast<::Window>(None));
    EXPECT_FALSE(client_.Viewable(os)) << "shown before anything was drawn";
    // The program at work on its first window: the loop turns, the bare
    // desktop is composed, no window is up yet.
    int turns = 0;
    RunUntil([&] { return ++turns > 10; });
    EXPECT_FALSE(client_.Viewable(os)) << "shown with nothing in it";
    MakeHost();
    ASSERT_TRUE(RunUntil([&] { return client_.Viewable(os) && ScreenShowsTheDesktop(os); }));
    EXPECT_TRUE(client_.SaveScreen(
        orvtest::GalleryPath(std::string("platform/first_frame_") + (manager ? "openbox" : "no_manager") + ".png")));
    platform::ui::StopDisplay();
    started_ = false;
    wintest::Recorder::Current() = nullptr;
    DestroyWindow(host_);
    host_ = nullptr;
  }
}

// The manager takes the screen before the program's window exists and
// answers nothing while the program opens its display and shows its
// window; then it starts, having lost that request, as openbox started
// beside the program can.
TEST_F(WindowManagerDisplayTest, AManagerStillStartingHoldsNeitherTheProgramNorItsWindow) {
  StartingManager manager;
  ASSERT_TRUE(manager.Take(x_.display));
  // Should the display wait for the map without limit, the manager starts
  // after the hang bound so that the case fails rather than hangs.
  std::mutex lock;
  std::condition_variable cv;
  bool opened = false;
  bool rescued = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> g(lock);
    if (!cv.wait_for(g, std::chrono::milliseconds(orvtest::kHangMs), [&] { return opened; })) {
      rescued = true;
      manager.Start(false);
    }
  });
  std::string why;
  const bool shown = StartDisplay(&why);
  {
    std::lock_guard<std::mutex> g(lock);
    opened = true;
  }
  cv.notify_all();
  watchdog.join();
  ASSERT_FALSE(rescued) << "opening the display waited for the window manager";
  if (!shown) GTEST_SKIP() << "SDL cannot show a window: " << why;

  MakeHost();
  const ::Window os = wintest::DisplayXWindow();
  ASSERT_NE(os, static_cast<::Window>(None));
  // The program goes on: its windows work while the manager holds the map.
  PostMessage(host_, WM_COMMAND, kButtonId, 0);
  ASSERT_TRUE(RunUntil([&] { return !commands_.empty(); }));
  EXPECT_FALSE(client_.Viewable(os));

  manager.Start(true);
  ASSERT_TRUE(RunUntil([&] { return client_.Viewable(os); })) << "the window never showed";
  EXPECT_TRUE(RunUntil([&] { return ScreenShowsTheDesktop(os); })) << "the screen does not show the window";
  EXPECT_TRUE(client_.SaveScreen(orvtest::GalleryPath("platform/shown_after_manager_started.png")));
  EXPECT_TRUE(ButtonTakesAClick(os));
  manager.Stop();
}

}  // namespace
