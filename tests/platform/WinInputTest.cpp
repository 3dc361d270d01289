// Input at desktop coordinates as a real pointer gives it: hit testing
// through the window tree and regions, capture, mouse leave, double
// clicks, activation and z-order, modal owners; and the non-client model:
// moving by the caption, sizing by the border, caption buttons, system
// commands, minimum and maximum sizes.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/ui/WinPrivate.h"
#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using platform::ui::MouseButton;
using platform::ui::MouseMove;
using wintest::DesktopTest;
using wintest::MakeRecorder;
using wintest::Recorder;

namespace {

class WinInputTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    Recorder::Current() = &rec;
  }
  void TearDown() override {
    rec.hook = nullptr;  // it may point into the finished test's frame
    DesktopTest::TearDown();
    Recorder::Current() = nullptr;
  }
  // Entries of the log that end in `suffix`.
  std::vector<std::string> Seen(const std::string& suffix) const {
    std::vector<std::string> out;
    for (const auto& e : rec.log) {
      if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) {
        out.push_back(e);
      }
    }
    return out;
  }
  Recorder rec;
};

TEST_F(WinInputTest, ClicksReachTheWindowUnderThePointer) {
  HWND back = MakeRecorder("back", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND top = MakeRecorder("top", WS_POPUP | WS_VISIBLE, 50, 50, 200, 200);
  HWND a = MakeRecorder("a", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1);
  HWND hidden = MakeRecorder("hidden", WS_CHILD, 100, 10, 50, 50, top, 2);
  HWND off = MakeRecorder("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 100, 50, 50, top, 3);
  HWND glass = MakeRecorder("glass", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, top, 4);
  (void)hidden;
  // The glass child lets the pointer through, as a static does.
  rec.hook = [glass](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h != glass || m != WM_NCHITTEST) return false;
    *r = HTTRANSPARENT;
    return true;
  };
  // The top window's corners are cut off.
  SetWindowRgn(top, CreateRoundRectRgn(0, 0, 200, 200, 60, 60), FALSE);
  Pump();
  struct Case {
    POINT at;
    HWND want;
  };
  const Case cases[] = {
      {{70, 70}, a},          // a child
      {{160, 70}, top},       // a hidden child's place belongs to the parent
      {{70, 160}, top},       // a disabled child gives its input to the parent
      {{160, 160}, top},      // through the transparent child
      {{52, 52}, back},       // outside the top window's region
      {{280, 20}, back},      // only the back window there
      {{400, 400}, nullptr},  // the bare desktop
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowFromPoint(c.at), c.want) << c.at.x << "," << c.at.y;
  }
  rec.log.clear();
  Click(70, 70);
  Click(70, 160);
  Pump();
  EXPECT_EQ(Seen(":LBUTTONDOWN"), (std::vector<std::string>{"a:LBUTTONDOWN", "top:LBUTTONDOWN"}));
  EXPECT_TRUE(Seen("off:LBUTTONDOWN").empty());
  (void)off;
}

TEST_F(WinInputTest, CaptureTakesEveryMoveUntilReleased) {
  HWND w = MakeRecorder("w", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
  MakeRecorder("other", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50);
  std::vector<POINT> moves;
  rec.hook = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (h == w && m == WM_LBUTTONDOWN) SetCapture(h);
    if (h == w && m == WM_LBUTTONUP) ReleaseCapture();
    if (h == w && m == WM_MOUSEMOVE) moves.push_back(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    return false;
  };
  MouseMove(110, 110);
  MouseButton(0, true);
  MouseMove(320, 320);  // over the other window
  Pump();
  EXPECT_EQ(GetCapture(), w);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().x, 220);  // client coordinates of the captured window
  EXPECT_EQ(moves.back().y, 220);
  EXPECT_TRUE(Seen("other:MOUSEMOVE").empty());
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(Seen("w:LBUTTONUP").empty());
  // Released: the window under the pointer learns it is there.
  EXPECT_FALSE(Seen("other:MOUSEMOVE").empty());
}

TEST_F(WinInputTest, MouseLeaveComesOnceWhenThePointerGoes) {
  HWND a = MakeRecorder("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  MakeRecorder("b", WS_POPUP | WS_VISIBLE, 100, 0, 100, 100);
  rec.hook = [a](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == a && m == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, HOVER_DEFAULT};
      TrackMouseEvent(&t);
    }
    return false;
  };
  MouseMove(50, 50);
  MouseMove(60, 50);
  Pump();
  EXPECT_TRUE(Seen(":MOUSELEAVE").empty());
  MouseMove(150, 50);
  MouseMove(160, 50);
  Pump();
  EXPECT_EQ(Seen(":MOUSELEAVE"), std::vector<std::string>{"a:MOUSELEAVE"});
  // Asking while the pointer is elsewhere answers at once.
  rec.log.clear();
  TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a, HOVER_DEFAULT};
  TrackMouseEvent(&t);
  Pump();
  EXPECT_EQ(Seen(":MOUSELEAVE"), std::vector<std::string>{"a:MOUSELEAVE"});
}

// The pointer at rest over a control that shows its hover (as a skinned
// button does): its window going from under the pointer (minimised, hidden,
// moved away, covered) ends the hover, and coming back starts it again,
// each without the pointer moving, as the window under it is what changed.
TEST_F(WinInputTest, WindowsComingAndGoingUnderAPointerAtRestEndAndStartItsHover) {
  HWND top = MakeRecorder("top", WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, 100, 100, 200, 150);
  HWND button = MakeRecorder("button", WS_CHILD | WS_VISIBLE, 20, 20, 60, 30, top);
  bool hover = false;
  rec.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h != button) return false;
    if (m == WM_MOUSEMOVE && !hover) {
      hover = true;
      TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, HOVER_DEFAULT};
      TrackMouseEvent(&t);
    }
    if (m == WM_MOUSELEAVE) hover = false;
    return false;
  };
  HWND cover = nullptr;
  const auto place = [&](int x, int y) { SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); };
  struct Case {
    const char* what;
    std::function<void()> away, back;
  };
  const Case cases[] = {
      {"minimised and restored", [&] { ShowWindow(top, SW_MINIMIZE); }, [&] { ShowWindow(top, SW_RESTORE); }},
      {"hidden and shown", [&] { ShowWindow(top, SW_HIDE); }, [&] { ShowWindow(top, SW_SHOW); }},
      {"moved away and back", [&] { place(400, 300); }, [&] { place(100, 100); }},
      {"covered and uncovered", [&] { cover = MakeRecorder("cover", WS_POPUP | WS_VISIBLE, 120, 110, 100, 80); },
       [&] { DestroyWindow(cover); }},
  };
  MouseMove(150, 135);
  Pump();
  ASSERT_TRUE(hover);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.away();
    Pump();
    EXPECT_FALSE(hover);
    c.back();
    Pump();
    EXPECT_TRUE(hover);
  }
  // Where nothing under the pointer changed, the control hears nothing.
  rec.log.clear();
  place(101, 100);
  Pump();
  EXPECT_TRUE(Seen("button:MOUSEMOVE").empty());
  EXPECT_TRUE(Seen("button:MOUSELEAVE").empty());
}

TEST_F(WinInputTest, DoubleClicksNeedTheClassStyleAndQuickClicks) {
  platform::FakeClock clock(1000);
  MakeRecorder("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  struct Case {
    DWORD gap;
    bool doubled;
  };
  const Case cases[] = {{100, true}, {499, true}, {501, false}};
  for (const Case& c : cases) {
    rec.log.clear();
    Click(50, 50);
    Pump();
    clock.Advance(c.gap);
    Click(50, 50);
    Pump();
    EXPECT_EQ(Seen(":LBUTTONDBLCLK").size(), c.doubled ? 1u : 0u) << c.gap;
    clock.Advance(1000);
  }
}

TEST_F(WinInputTest, ClickActivatesAndRaisesUnderTheTopmostBand) {
  HWND a = MakeRecorder("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = MakeRecorder("b", WS_POPUP | WS_VISIBLE, 50, 0, 100, 100);
  HWND pin = MakeRecorder("pin", WS_POPUP | WS_VISIBLE, 0, 200, 50, 50, nullptr, 0, WS_EX_TOPMOST);
  Pump();
  EXPECT_EQ(GetActiveWindow(), pin);
  EXPECT_EQ(GetTopWindow(nullptr), pin);
  Click(20, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetWindow(pin, GW_HWNDNEXT), a) << "raised, but below the topmost window";
  EXPECT_EQ(WindowFromPoint(POINT{75, 50}), a);
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_EQ(GetActiveWindow(), a);
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), pin);
}

TEST_F(WinInputTest, DisabledOwnerIgnoresThePointer) {
  HWND owner = MakeRecorder("owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND box = MakeRecorder("box", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner);
  EnableWindow(owner, FALSE);
  Pump();
  rec.log.clear();
  Click(250, 250);
  Pump();
  EXPECT_TRUE(Seen("owner:LBUTTONDOWN").empty());
  EXPECT_EQ(GetActiveWindow(), box);
  // Owned windows stay above their owner.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), box);
}

// ---------------------------------------------------------------------------
// The non-client model
// ---------------------------------------------------------------------------

RECT WinRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

TEST_F(WinInputTest, CaptionDragMovesTheWindowWithinWhatItAllows) {
  HWND w = MakeRecorder("w", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 100, 100, 200, 150);
  // The window keeps its left edge at or right of 40, as the skinned
  // dialogs keep it in the work area.
  rec.hook = [w](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (h == w && m == WM_WINDOWPOSCHANGING) {
      auto* pos = reinterpret_cast<WINDOWPOS*>(l);
      if ((pos->flags & SWP_NOMOVE) == 0 && pos->x < 40) pos->x = 40;
    }
    return false;
  };
  MouseMove(150, 110);  // on the caption
  MouseButton(0, true);
  MouseMove(180, 130);
  MouseMove(190, 140);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(WinRect(w).left, 140);
  EXPECT_EQ(WinRect(w).top, 130);
  EXPECT_EQ(GetCapture(), nullptr);
  MouseMove(190, 150);
  MouseButton(0, true);
  MouseMove(20, 150);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(WinRect(w).left, 40);
  EXPECT_EQ(WinRect(w).right - WinRect(w).left, 200);
}

TEST_F(WinInputTest, BodyMoveThroughAPostedCaptionPress) {
  HWND w = MakeRecorder("w", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
  // A press in the client area asks the system to drag by the caption.
  rec.hook = [w](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == w && m == WM_LBUTTONDOWN) {
      POINT p;
      GetCursorPos(&p);
      PostMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
      return true;
    }
    return false;
  };
  MouseMove(150, 150);
  MouseButton(0, true);
  MouseMove(160, 170);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(WinRect(w).left, 110);
  EXPECT_EQ(WinRect(w).top, 120);
  // A quick click (the button is up before the posted press is handled)
  // does not move it.
  Click(150, 150);
  MouseMove(300, 300);
  Pump();
  EXPECT_EQ(WinRect(w).left, 110);
}

TEST_F(WinInputTest, BorderSizingKeepsTheTrackingLimits) {
  HWND w = MakeRecorder("w", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 100, 100, 200, 150);
  rec.hook = [w](HWND h, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (h == w && m == WM_GETMINMAXINFO) {
      auto* mm = reinterpret_cast<MINMAXINFO*>(l);
      mm->ptMinTrackSize = POINT{150, 120};
      mm->ptMaxTrackSize = POINT{260, 400};
    }
    return false;
  };
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(298, 248)), HTBOTTOMRIGHT);
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(101, 180)), HTLEFT);
  // Drag the right edge far right: limited to 260 wide.
  MouseMove(298, 180);
  MouseButton(0, true);
  MouseMove(500, 180);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(WinRect(w).right - WinRect(w).left, 260);
  // And the bottom-right corner far up-left: limited to 150 x 120.
  MouseMove(358, 248);
  MouseButton(0, true);
  MouseMove(10, 10);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(WinRect(w).right - WinRect(w).left, 150);
  EXPECT_EQ(WinRect(w).bottom - WinRect(w).top, 120);
  EXPECT_EQ(WinRect(w).left, 100);
}

TEST_F(WinInputTest, CaptionCloseButtonActsOnlyWhenReleasedOverIt) {
  HWND w = MakeRecorder("w", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 100, 100, 200, 150);
  const RECT r = WinRect(w);
  const POINT close{r.right - 10, r.top + 12};
  ASSERT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
  MouseMove(close.x, close.y);
  MouseButton(0, true);
  MouseMove(close.x - 100, close.y);
  MouseButton(0, false);
  Pump();
  EXPECT_TRUE(IsWindow(w));
  Click(close.x, close.y);
  Pump();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinInputTest, SystemCommandsMinimiseMaximiseAndRestore) {
  RECT work{40, 0, 800, 560};
  platform::SetWorkArea(work);
  HWND w = MakeRecorder("w", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                        100, 100, 200, 150);
  std::vector<WPARAM> sizes;
  rec.hook = [&](HWND h, UINT m, WPARAM wp, LPARAM l, LRESULT*) {
    if (h == w && m == WM_SIZE) sizes.push_back(wp);
    if (h == w && m == WM_GETMINMAXINFO) {
      auto* mm = reinterpret_cast<MINMAXINFO*>(l);
      mm->ptMaxSize.x -= 3;
      mm->ptMaxSize.y -= 3;
    }
    return false;
  };
  SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_LT(WinRect(w).right, 0) << "a minimised window lies at negative coordinates";
  EXPECT_EQ(sizes.back(), static_cast<WPARAM>(SIZE_MINIMIZED));
  SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_EQ(WinRect(w).left, 100);
  SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(WinRect(w).left, 40);
  EXPECT_EQ(WinRect(w).right - WinRect(w).left, 760 - 3);
  EXPECT_EQ(sizes.back(), static_cast<WPARAM>(SIZE_MAXIMIZED));
  SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(WinRect(w).right - WinRect(w).left, 200);
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinInputTest, CopyDataReachesAFindableWindowOnTheUiThread) {
  const std::string title = "OrvUiTest_" + std::to_string(GetCurrentProcessId());
  HWND w = MakeRecorder("w", WS_POPUP, 0, 0, 10, 10);
  SetWindowText(w, title.c_str());
  std::string got;
  ULONG_PTR code = 0;
  rec.hook = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (h != w || m != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    code = cds->dwData;
    got.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    *r = TRUE;
    return true;
  };
  EXPECT_EQ(FindWindow(nullptr, title.c_str()), w);
  COPYDATASTRUCT cds{2005, 3, const_cast<char*>("abc")};
  ASSERT_TRUE(platform::SendCopyData(title, "", cds));
  EXPECT_TRUE(wintest::WaitFor([&] {
    Pump();
    return code == 2005;
  }));
  EXPECT_EQ(got, "abc");
  DestroyWindow(w);
  EXPECT_FALSE(platform::FindCopyDataWindow(title));
}

// Any process may name any sender title in its messages, and each sender
// gets a window handle: a flood of made-up senders must not grow the table
// of other processes' windows without end, and must not cost a live
// sender its handle or its replies.
TEST_F(WinInputTest, MadeUpCopyDataSendersStayBoundedWhileALiveSenderGetsItsReply) {
  const std::string pid = std::to_string(GetCurrentProcessId());
  const std::string title = "OrvUiFlood_" + pid;
  const std::string liveTitle = "OrvUiLive_" + pid;
  HWND w = MakeRecorder("w", WS_POPUP, 0, 0, 10, 10);
  SetWindowText(w, title.c_str());
  std::vector<HWND> liveSenders;
  int flooded = 0;
  BOOL replied = FALSE;
  rec.hook = [&](HWND h, UINT m, WPARAM wp, LPARAM l, LRESULT* r) {
    if (h != w || m != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l);
    if (cds->dwData == 1) {
      ++flooded;
    } else {
      const HWND sender = reinterpret_cast<HWND>(wp);
      liveSenders.push_back(sender);
      COPYDATASTRUCT answer{3, 2, const_cast<char*>("ok")};
      replied = static_cast<BOOL>(SendMessage(sender, WM_COPYDATA, reinterpret_cast<WPARAM>(w),
                                              reinterpret_cast<LPARAM>(&answer)));
    }
    *r = TRUE;
    return true;
  };
  std::vector<std::string> replies;
  platform::CopyDataMailbox live;
  ASSERT_TRUE(live.Open(liveTitle, [&](const platform::CopyDataMessage& m) {
    if (m.senderTitle == title) replies.push_back(m.data);
  }));
  const COPYDATASTRUCT hello{2, 2, const_cast<char*>("hi")};
  const auto askLive = [&](size_t answers) {
    ASSERT_TRUE(platform::SendCopyData(title, liveTitle, hello));
    ASSERT_TRUE(wintest::WaitFor([&] {
      Pump();
      live.Dispatch();
      return replies.size() == answers;
    }));
    EXPECT_TRUE(replied);
  };
  askLive(1);

  constexpr int kFlood = 3000;
  const COPYDATASTRUCT junk{1, 1, const_cast<char*>("x")};
  for (int i = 0; i < kFlood; ++i) {
    // The window's mailbox holds a limited number of messages: let it
    // drain whenever it is full.
    bool sent = false;
    for (int tries = 0; !sent && tries < 5000; ++tries) {
      sent = platform::SendCopyData(title, "OrvUiNobody_" + pid + "_" + std::to_string(i), junk) != FALSE;
      if (!sent) Pump();
    }
    ASSERT_TRUE(sent) << i;
  }
  ASSERT_TRUE(wintest::WaitFor([&] {
    Pump();
    return flooded == kFlood;
  }));
  EXPECT_LE(platform::ui::RemoteWindowCount(), platform::ui::kMaxRemoteWindows);

  askLive(2);
  ASSERT_EQ(liveSenders.size(), 2u);
  EXPECT_EQ(liveSenders[0], liveSenders[1]) << "the live sender kept its handle through the flood";
  EXPECT_TRUE(IsWindow(liveSenders[1]));
  EXPECT_EQ(replies, (std::vector<std::string>{"ok", "ok"}));
  DestroyWindow(w);
}

}  // namespace
