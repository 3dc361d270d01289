// The UI thread at rest, headless and on an X display: with no timer it
// sleeps without limit, and what other processes, other threads and the
// display send must still end that sleep. Each case sends once the thread
// sleeps, and a watchdog ends a sleep nobody ended by another way, so a
// lost wake-up fails the case instead of hanging it. The display cases are skipped where no X
// server can be had, and under AddressSanitizer as the other display tests.
//
// Built apart from the unity batches: Xlib's header (for the window
// manager's side) defines names the window layer uses.
#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/core.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include "tests/platform/SdlXWindow.h"
#include "tests/support/XClient.h"

namespace {

enum class Source {
  kMailFromAnotherProcess,   // WM_COPYDATA through the window's mailbox
  kPostFromAnotherThread,    // PostMessage
  kCloseFromWindowManager,   // another X client asks the OS window to close
};

struct Row {
  const char* name;
  bool display;
  Source source;
};

const Row kRows[] = {
    {"HeadlessMail", false, Source::kMailFromAnotherProcess},
    {"HeadlessPost", false, Source::kPostFromAnotherThread},
    {"DisplayMail", true, Source::kMailFromAnotherProcess},
    {"DisplayPost", true, Source::kPostFromAnotherThread},
    {"DisplayClose", true, Source::kCloseFromWindowManager},
};

// What the watchdog mails when nothing else ended the sleep.
constexpr ULONG_PTR kWatchdogCode = 99;

// True while thread `tid` of this process sleeps where the UI thread waits
// for work: in a poll on more than one descriptor (its wake-up descriptor
// and what else brings work), not in the X library's wait for a reply,
// which polls the connection alone.
bool SleepsForWork(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  std::string fds, count;
  if (!(in >> number >> fds >> count)) return false;
  bool poll = number == SYS_ppoll;
#if defined(SYS_poll)
  poll = poll || number == SYS_poll;
#endif
  return poll && std::stoul(count, nullptr, 16) >= 2;
}

class WakeDisplayTest : public wintest::DesktopTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (!GetParam().display) return;
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the display is not run under the leak checker";
#endif
    std::string why;
    if (!display_.Open(&why)) GTEST_SKIP() << "no X server: " << why;
    if (!platform::ui::StartDisplay("wake test", &why)) GTEST_SKIP() << "SDL cannot show a window: " << why;
    started_ = true;
  }
  void TearDown() override {
    if (started_) platform::ui::StopDisplay();
    DesktopTest::TearDown();
  }

  orvtest::TempDir runtime_;
  orvtest::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path()};
  orvtest::TestDisplay display_;
  bool started_ = false;
};

TEST_P(WakeDisplayTest, WhatArrivesEndsASleepWithoutTimers) {
  const Row& row = GetParam();
  const std::string title = "OrvWake_" + std::to_string(getpid()) + "_" + row.name;
  HWND w = wintest::MakeRecorder("w", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
  ASSERT_NE(w, nullptr);
  SetWindowText(w, title.c_str());
  Pump();
  ::Window osWindow = None;
  if (row.source == Source::kCloseFromWindowManager) {
    osWindow = wintest::DisplayXWindow();
    if (osWindow == None) GTEST_SKIP() << "the display's window is not an X window";
  }

  wintest::Recorder rec;
  wintest::Recorder::Current() = &rec;
  struct Unhook {
    ~Unhook() { wintest::Recorder::Current() = nullptr; }
  } unhook;
  std::string mail;
  rec.hook = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (h != w) return false;
    if (m == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
      if (cds->dwData == kWatchdogCode) {
        PostQuitMessage(1);
        *r = TRUE;
        return true;
      }
      mail.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    }
    const bool expected = (m == WM_COPYDATA && row.source == Source::kMailFromAnotherProcess) ||
                          (m == WM_USER && row.source == Source::kPostFromAnotherThread) ||
                          (m == WM_CLOSE && row.source == Source::kCloseFromWindowManager);
    if (!expected) return false;
    PostQuitMessage(7);
    *r = TRUE;
    return true;
  };

  const pid_t ui = static_cast<pid_t>(syscall(SYS_gettid));
  std::mutex lock;
  std::condition_variable cv;
  bool ended = false;
  bool watchdogFired = false;
  orvtest::ChildProcess helper;
  std::thread sender([&] {
    // Sends once the UI thread sleeps, so that only a wake-up can end it.
    orvtest::WaitUntil([&] { return SleepsForWork(ui); }, orvtest::kHangMs);
    switch (row.source) {
      case Source::kMailFromAnotherProcess:
        helper.Start({orvtest::BuiltProgram("orv_proc_helper"), "copydata", title + "_Game", title,
                      runtime_ / "helper.out"});
        break;
      case Source::kPostFromAnotherThread:
        PostMessage(w, WM_USER, 0, 0);
        break;
      case Source::kCloseFromWindowManager: {
        // What a window manager sends when its close box is pressed, from
        // an X connection of its own.
        orvtest::XClient manager;
        if (manager.Open("")) manager.AskToClose(osWindow);
        break;
      }
    }
    std::unique_lock<std::mutex> g(lock);
    if (!cv.wait_for(g, std::chrono::milliseconds(orvtest::kHangMs), [&] { return ended; })) {
      // The watchdog ends the sleep by another way than the case's own,
      // which may be the one that is lost.
      watchdogFired = true;
      if (row.source == Source::kPostFromAnotherThread) {
        platform::SendCopyData(title, "", COPYDATASTRUCT{kWatchdogCode, 0, nullptr});
      } else {
        PostQuitMessage(1);
      }
    }
  });

  MSG m{};
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  {
    std::lock_guard<std::mutex> g(lock);
    ended = true;
  }
  cv.notify_all();
  sender.join();
  EXPECT_FALSE(watchdogFired) << "nothing ended the sleep";
  EXPECT_EQ(m.wParam, 7u);
  if (row.source == Source::kMailFromAnotherProcess) {
    EXPECT_EQ(mail, "from helper");
  }
  DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(Sources, WakeDisplayTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
