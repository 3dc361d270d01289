// The progress bar and the scroll-bar control: positions kept in range,
// the step starting over, and the bar's commands reaching the parent
// through the pointer.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include "tests/platform/WinTestSupport.h"

using platform::ui::MouseButton;
using platform::ui::MouseMove;
using wintest::DesktopTest;
using wintest::PixelAt;

namespace {

class BarTest : public DesktopTest {};

TEST_F(BarTest, ProgressKeepsItsPositionInRangeAndStartsOverWhenStepping) {
  HWND host = wintest::MakeRecorder("host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
  CProgressCtrl bar;
  // The bar spans x 10 to 112; the inner 100 pixels run from x 11, per the comment below.
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 112, 30), CWnd::FromHandle(host), 1017));
  int low = -1, high = -1;
  bar.GetRange(low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);
  struct Step {
    const char* what;
    int (*op)(CProgressCtrl&);
    int pos;
  };
  // Traced with the default range 0..100 and step 10. SetPos(250) is held at 100. OffsetPos(-300)
  // from 100 is held at 0. StepIt from 0 gives 10. Stepping from 95 to 105 passes the top, and the
  // bar starts over at 5.
  const Step steps[] = {
      {"set past the top", [](CProgressCtrl& b) { return b.SetPos(250); }, 100},
      {"offset below the bottom", [](CProgressCtrl& b) { return b.OffsetPos(-300); }, 0},
      {"step", [](CProgressCtrl& b) { return b.StepIt(); }, 10},
      {"set", [](CProgressCtrl& b) { return b.SetPos(95); }, 95},
      {"step past the top", [](CProgressCtrl& b) { return b.StepIt(); }, 5},
  };
  for (const Step& s : steps) {
    s.op(bar);
    EXPECT_EQ(bar.GetPos(), s.pos) << s.what;
  }
  // SetPos returns the position it replaces, here the 5 left by the last step.
  EXPECT_EQ(bar.SetPos(50), 5) << "answers the old position";
  // Half the bar is filled: the inner 100 pixels start at x 11.
  bar.SetBarColor(RGB(0, 0, 255));
  bar.SetBkColor(RGB(255, 255, 255));
  // Position 50 of 100 fills the inner pixels from x 11 to about x 61, so x 30 shows the bar
  // colour and x 90 the background.
  EXPECT_EQ(PixelAt(30, 20), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(90, 20), RGB(255, 255, 255));
  // A narrower range keeps the position inside it.
  bar.SetRange32(0, 20);
  EXPECT_EQ(bar.GetPos(), 20);
  EXPECT_EQ(PixelAt(90, 20), RGB(0, 0, 255));
}

TEST_F(BarTest, ScrollBarControlSendsItsCommandsToTheParent) {
  wintest::Recorder rec;
  wintest::Recorder::Current() = &rec;
  std::vector<std::pair<int, int>> commands;  // code, position
  HWND bar = nullptr;
  rec.hook = [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (m == WM_VSCROLL && reinterpret_cast<HWND>(l) == bar) {
      const int code = LOWORD(static_cast<DWORD>(w));
      if (code != SB_ENDSCROLL) commands.emplace_back(code, static_cast<SHORT>(HIWORD(static_cast<DWORD>(w))));
      if (code == SB_THUMBPOSITION) SetScrollPos(bar, SB_CTL, static_cast<SHORT>(HIWORD(static_cast<DWORD>(w))), TRUE);
    }
    return false;
  };
  HWND host = wintest::MakeRecorder("host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  CScrollBar sb;
  ASSERT_TRUE(sb.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(100, 0, 116, 216), CWnd::FromHandle(host), 5));
  bar = sb.m_hWnd;
  // Range 0..99 with a page of 10; the asked position 500 is pulled back to 99 - 10 + 1 = 90.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  sb.SetScrollInfo(&si);
  EXPECT_EQ(sb.GetScrollPos(), 90) << "the position stops where the last page begins";
  EXPECT_EQ(sb.GetScrollLimit(), 90);
  sb.SetScrollPos(0);
  // The lower arrow: one line down.
  MouseMove(108, 210);
  MouseButton(0, true);
  MouseButton(0, false);
  Pump();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], std::make_pair(static_cast<int>(SB_LINEDOWN), 0));
  // The thumb dragged to the bottom: tracking positions, then the last one.
  commands.clear();
  // After SetScrollPos(0) the thumb sits just below the upper arrow; the drag goes past the bar's
  // bottom at 216 to y 400.
  MouseMove(108, 20);
  MouseButton(0, true);
  MouseMove(108, 120);
  MouseMove(108, 400);
  MouseButton(0, false);
  Pump();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands.front().first, SB_THUMBTRACK);
  EXPECT_EQ(commands.back(), std::make_pair(static_cast<int>(SB_THUMBPOSITION), 90));
  EXPECT_EQ(sb.GetScrollPos(), 90);
  // Unregisters the recorder, a local of this test, before it goes out of scope.
  wintest::Recorder::Current() = nullptr;
}

}  // namespace
