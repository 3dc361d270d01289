// The button and static controls: clicks and their notifications, check
// boxes, owner drawing through reflection, and statics that let the
// pointer through.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using platform::ui::MouseButton;
using platform::ui::MouseMove;
using wintest::CCommandHost;
using wintest::DesktopTest;

namespace {

// An owner-drawn button that keeps the states it was drawn in.
class COwnerButton : public CButton {
 public:
  // One entry for each DrawItem call, in order; the test reads the latest with back().
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    states.push_back(dis->itemState);
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) != 0 ? RGB(0, 0, 128) : RGB(0, 128, 0));
  }
};

class ButtonTest : public DesktopTest {};


TEST_F(ButtonTest, ClickNeedsPressAndReleaseOverTheButton) {
  CCommandHost host;
  ASSERT_TRUE(host.Make());
  CButton b;
  ASSERT_TRUE(b.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host, 100));
  struct Case {
    POINT press, release;
    bool enabled;
    size_t clicks;
  };
  // The button covers x 10 to 90 and y 10 to 40. A click needs both the press and the release
  // inside it, and a disabled button sends nothing.
  const Case cases[] = {
      {{50, 25}, {52, 27}, true, 1},    // a click
      {{50, 25}, {200, 200}, true, 0},  // released elsewhere
      {{200, 200}, {50, 25}, true, 0},  // pressed elsewhere
      {{50, 25}, {52, 27}, false, 0},   // disabled
  };
  for (const Case& c : cases) {
    host.commands.clear();
    b.EnableWindow(c.enabled);
    MouseMove(c.press.x, c.press.y);
    MouseButton(0, true);
    MouseMove(c.release.x, c.release.y);
    MouseButton(0, false);
    Pump();
    EXPECT_EQ(host.commands.size(), c.clicks);
    if (c.clicks == 1) {
      // Each command is a control id with its notification code.
      EXPECT_EQ(host.commands[0], std::make_pair(100, BN_CLICKED));
    }
  }
  // The space bar clicks the focused button.
  b.EnableWindow(TRUE);
  b.SetFocus();
  host.commands.clear();
  platform::ui::KeyDown(VK_SPACE);
  platform::ui::KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(host.commands.size(), 1u);
}

TEST_F(ButtonTest, CheckBoxesKeepTheirState) {
  CCommandHost host;
  ASSERT_TRUE(host.Make());
  CButton autoBox, plainBox;
  ASSERT_TRUE(autoBox.Create("auto", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 150, 30), &host, 1));
  ASSERT_TRUE(plainBox.Create("plain", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(10, 40, 150, 60), &host, 2));
  // (20, 20) falls in the auto box and (20, 50) in the plain one; both notify the host, which
  // gives the 2 commands, but only the auto box toggles.
  Click(20, 20);
  Click(20, 50);
  Pump();
  EXPECT_EQ(autoBox.GetCheck(), BST_CHECKED);
  EXPECT_EQ(plainBox.GetCheck(), BST_UNCHECKED) << "only the parent checks a plain check box";
  EXPECT_EQ(host.commands.size(), 2u);
  Click(20, 20);
  Pump();
  EXPECT_EQ(autoBox.GetCheck(), BST_UNCHECKED);
  plainBox.SetCheck(BST_CHECKED);
  EXPECT_EQ(plainBox.GetCheck(), BST_CHECKED);
  // The state set through the button is the one the parent sees by control id.
  EXPECT_EQ(::IsDlgButtonChecked(host.m_hWnd, 2), BST_CHECKED);
}

TEST_F(ButtonTest, OwnerDrawnButtonDrawsItselfPressedAndNormal) {
  CCommandHost host;
  ASSERT_TRUE(host.Make());
  COwnerButton b;
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &host, 7));
  platform::ui::ComposeDesktop();
  // Composing the desktop must have drawn the button at least once before any press.
  ASSERT_FALSE(b.states.empty());
  EXPECT_EQ(b.states.back() & ODS_SELECTED, 0u);
  MouseMove(50, 25);
  MouseButton(0, true);
  Pump();
  platform::ui::ComposeDesktop();
  EXPECT_NE(b.states.back() & ODS_SELECTED, 0u);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetPixel(dc, 50, 25), RGB(0, 0, 128));
  ReleaseDC(nullptr, dc);
  MouseButton(0, false);
  Pump();
  platform::ui::ComposeDesktop();
  EXPECT_EQ(b.states.back() & ODS_SELECTED, 0u);
  EXPECT_EQ(host.commands.size(), 1u);
  // The second press of a double click is a press too.
  host.commands.clear();
  // Two quick clicks at one point must give two BN_CLICKED, even when the second is a double
  // click.
  Click(50, 25);
  Click(50, 25);
  Pump();
  EXPECT_EQ(host.commands.size(), 2u);
}

// The button with the focus shows a dotted mark: inside the edges of a
// push button, round the text of a check box or radio button. It goes with
// the focus.
TEST_F(ButtonTest, TheFocusedButtonShowsADottedMark) {
  CCommandHost host;
  ASSERT_TRUE(host.Make());
  CEdit other;
  // The edit is somewhere to move the focus, so each button can be seen both with the focus and
  // without it.
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 100, 220), &host, 2));
  struct Case {
    const char* what;
    DWORD style;
    // Expected in the button's coordinates; for check and radio buttons only bounds are checked.
    RECT ring;  // 0 right: round the text, right of the box
  };
  const Case cases[] = {
      {"push button", BS_PUSHBUTTON, {3, 3, 117, 27}},
      {"default push button", BS_DEFPUSHBUTTON, {4, 4, 116, 26}},
      {"check box", BS_AUTOCHECKBOX, {0, 0, 0, 0}},
      {"radio button", BS_AUTORADIOBUTTON, {0, 0, 0, 0}},
  };
  const CRect place(10, 10, 130, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CButton b;
    ASSERT_TRUE(b.Create("记住", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, place, &host, 100));
    other.SetFocus();
    // Captured while the edit has the focus, so the difference after SetFocus is the mark alone.
    const std::vector<COLORREF> plain = wintest::Grab(place);
    b.SetFocus();
    RECT ring{};
    ASSERT_TRUE(wintest::IsFocusMark(plain, wintest::Grab(place), place.Width(), &ring));
    if (c.ring.right != 0) {
      EXPECT_EQ(CRect(ring), CRect(c.ring));
    } else {
      EXPECT_GE(ring.left, 13 + 2) << "right of the box";
      EXPECT_GT(ring.right - ring.left, 20) << "round the text";
      EXPECT_GT(ring.top, 0);
      EXPECT_LT(ring.bottom, place.Height());
    }
    other.SetFocus();
    // Losing the focus must restore exactly the unfocused picture.
    EXPECT_EQ(wintest::Grab(place), plain);
    // Destroyed so that the next case can create a button with the same id in the same place.
    b.DestroyWindow();
  }
}

TEST_F(ButtonTest, StaticsLetThePointerThroughUnlessAskedToNotify) {
  CCommandHost host;
  ASSERT_TRUE(host.Make());
  CStatic label, notifying;
  ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &host, 10));
  ASSERT_TRUE(notifying.Create("link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 40, 100, 60), &host, 11));
  // A plain static is passed over by hit-testing, so the point finds the host; SS_NOTIFY makes the
  // static a target that sends STN_CLICKED.
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), host.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{20, 50}), notifying.m_hWnd);
  Click(20, 50);
  Pump();
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0], std::make_pair(11, STN_CLICKED));
}

// A static that paints nothing of its own: its parent's colour shows.
class CSeeThrough : public CStatic {
 protected:
  // Answers the reflected colour message: transparent text background, white text and the null
  // brush, so no background is painted.
  HBRUSH CtlColor(CDC* dc, UINT) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSeeThrough, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(ButtonTest, ReflectedColourLetsTheParentShowThrough) {
  static const DLGITEM items[] = {{"Static", 50, WS_VISIBLE, 0, "", {10, 10, 110, 40}}};
  static const DLGTEMPLATE t = {WS_POPUP | WS_VISIBLE, 0, "", {0, 0, 200, 100}, items, 1, nullptr, 0};
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&t));
  CSeeThrough s;
  // Attaches the class to the control the dialog table made, so the reflected colour message
  // reaches CtlColor.
  ASSERT_TRUE(s.SubclassDlgItem(50, &dlg));
  s.Invalidate();
  platform::ui::ComposeDesktop();
  HDC dc = GetDC(nullptr);
  // A point inside the static shows the dialog's face colour, since the static painted none.
  EXPECT_EQ(GetPixel(dc, 60, 25), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(nullptr, dc);
  dlg.DestroyWindow();
}

}  // namespace
