// Input is handled in the order a person gave it, whatever looks and
// filtered takes a loop makes before handling it, and whatever the windows
// do with the capture on the way: a person who clicks and types faster
// than the UI thread answers must not see a click land where the pointer
// was before, or keys and clicks handled the wrong way round.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using platform::ui::KeyDown;
using platform::ui::MouseButton;
using platform::ui::MouseMove;
using wintest::DesktopTest;
using wintest::MakeRecorder;
using wintest::Recorder;

namespace {

// Where the two windows are and where the tests point.
constexpr POINT kBoxAt{50, 50};
constexpr POINT kFieldAt{250, 50};

class WinInputOrderTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Recorder::Current() = &rec;
    // The box holds the pointer from press to release, as a button does;
    // the field takes the focus on a press, as an edit does.
    box = MakeRecorder("box", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    field = MakeRecorder("field", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    rec.hook = [this](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
      Note(h, m, w);
      if (h == box && m == WM_LBUTTONDOWN) SetCapture(h);
      if (h == field && m == WM_LBUTTONDOWN) SetFocus(h);
      if (h == box && m == WM_LBUTTONUP) {
        ReleaseCapture();
        if (onBoxRelease) onBoxRelease();
      }
      return false;
    };
    SetFocus(field);
    Pump();
    handled.clear();
  }
  void TearDown() override {
    rec.hook = nullptr;
    onBoxRelease = nullptr;
    DesktopTest::TearDown();
    Recorder::Current() = nullptr;
  }

  // The input a window handled, in order: clicks, keys and characters.
  void Note(HWND h, UINT m, WPARAM w) {
    const std::string who = h == box ? "box" : "field";
    switch (m) {
      case WM_LBUTTONDOWN: handled.push_back(who + ":down"); break;
      case WM_LBUTTONUP: handled.push_back(who + ":up"); break;
      case WM_KEYDOWN: handled.push_back(who + ":key " + std::to_string(w)); break;
      case WM_CHAR: handled.push_back(who + ":char " + std::to_string(w)); break;
      default: break;
    }
  }

  HWND box = nullptr;
  HWND field = nullptr;
  Recorder rec;
  std::vector<std::string> handled;
  std::function<void()> onBoxRelease;
};

// A look that leaves the message where it is.
void Look(UINT first, UINT last) {
  MSG m;
  PeekMessage(&m, nullptr, first, last, PM_NOREMOVE);
}

// A take that handles what it took at once, as a loop does.
void Take(UINT first, UINT last) {
  MSG m;
  if (!PeekMessage(&m, nullptr, first, last, PM_REMOVE)) return;
  TranslateMessage(&m);
  DispatchMessage(&m);
}

TEST_F(WinInputOrderTest, LooksAndFilteredTakesKeepTheRestInOrder) {
  struct Case {
    const char* what;
    std::function<void()> queueAndInterleave;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a look for keys past two clicks",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         Click(kFieldAt.x, kFieldAt.y);
         KeyDown('K');
         Look(WM_KEYFIRST, WM_KEYLAST);
       },
       {"box:down", "box:up", "field:down", "field:up", "field:key 75"}},
      {"a look for a release before its press",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         Look(WM_LBUTTONUP, WM_LBUTTONUP);
       },
       {"box:down", "box:up"}},
      {"a look for a release past a key",
       [] {
         KeyDown('K');
         Click(kBoxAt.x, kBoxAt.y);
         Look(WM_LBUTTONUP, WM_LBUTTONUP);
       },
       {"field:key 75", "box:down", "box:up"}},
      {"a key taken past a click",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         KeyDown('K');
         Take(WM_KEYDOWN, WM_KEYDOWN);
       },
       {"field:key 75", "box:down", "box:up"}},
      {"a take of a release waits for its press",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         Take(WM_LBUTTONUP, WM_LBUTTONUP);
       },
       {"box:down", "box:up"}},
      {"looks of every kind, one after another",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         KeyDown('K');
         Click(kFieldAt.x, kFieldAt.y);
         Look(WM_KEYFIRST, WM_KEYLAST);
         Look(WM_LBUTTONUP, WM_LBUTTONUP);
         Look(0, 0);
         Look(WM_MOUSEFIRST, WM_MOUSELAST);
       },
       {"box:down", "box:up", "field:key 75", "field:down", "field:up"}},
      {"two keys taken and translated before their characters",
       [] {
         KeyDown(VK_RETURN);
         KeyDown(VK_BACK);
         Take(WM_KEYDOWN, WM_KEYDOWN);
         Take(WM_KEYDOWN, WM_KEYDOWN);
       },
       {"field:key 13", "field:key 8", "field:char 13", "field:char 8"}},
  };
  for (const Case& c : cases) {
    handled.clear();
    c.queueAndInterleave();
    Pump();
    EXPECT_EQ(handled, c.want) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    ReleaseCapture();
    for (UINT vk : {UINT{'K'}, UINT{VK_RETURN}, UINT{VK_BACK}}) platform::ui::KeyUp(vk);
    // A click elsewhere, so that the next case's first click is no double.
    Click(kFieldAt.x, kFieldAt.y);
    Pump();
  }
}

// The box lets the pointer go while the person has already moved on: the
// move that tells the window under the pointer where it is must not put
// the pointer back on the box under the next click.
TEST_F(WinInputOrderTest, ClicksQueuedWhileTheCaptureIsReleasedLandWhereTheyWereMade) {
  struct Case {
    const char* what;
    std::function<void()> queue;
    std::function<void()> duringRelease;
  };
  const Case cases[] = {
      {"the next click comes while the box lets go",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         MouseMove(kFieldAt.x, kFieldAt.y);
       },
       [] {
         MouseButton(0, true);
         MouseButton(0, false);
       }},
      {"the next click was queued before",
       [] {
         Click(kBoxAt.x, kBoxAt.y);
         Click(kFieldAt.x, kFieldAt.y);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    handled.clear();
    bool once = true;
    onBoxRelease = [&] {
      if (once && c.duringRelease) c.duringRelease();
      once = false;
    };
    c.queue();
    Pump();
    const std::vector<std::string> want{"box:down", "box:up", "field:down", "field:up"};
    EXPECT_EQ(handled, want) << c.what;
    EXPECT_EQ(GetFocus(), field) << c.what;
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p.x, kFieldAt.x) << c.what;
    EXPECT_EQ(p.y, kFieldAt.y) << c.what;
    EXPECT_EQ(WindowFromPoint(p), field) << c.what;
  }
}

}  // namespace
