// The combo box: its dropped list driven by the pointer and the keys, the
// edit of a drop-down box, sorting and the notifications.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using platform::ui::MouseButton;
using platform::ui::MouseMove;
using wintest::DesktopTest;

namespace {

// A host window that records the combo box's notifications, id 1008, in arrival order and counts
// commands from id 9.
class CComboHost : public CWnd {
 public:
  std::vector<int> codes;  // notifications of the combo box, in order
  int buttonClicks = 0;
  BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
  bool Saw(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (LOWORD(static_cast<DWORD>(w)) == 1008) codes.push_back(HIWORD(static_cast<DWORD>(w)));
    if (LOWORD(static_cast<DWORD>(w)) == 9) ++buttonClicks;
    // Passes every command on to the base handling.
    return CWnd::OnCommand(w, l);
  }
};

class ComboBoxTest : public DesktopTest {
 protected:
  // Creates the host and a sorted combo box whose create rect is 150 pixels high, adds four
  // entries, and records the box's screen rect. It then clears the codes so that notifications
  // from setting up are not counted.
  void Make(DWORD type) {
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | type | CBS_SORT, CRect(10, 10, 160, 160), &host, 1008));
    for (const char* t : {"beta", "Alpha", "gamma", "delta"}) combo.AddString(t);
    combo.GetWindowRect(&box);
    host.codes.clear();
  }
  // Desktop point of entry `i` of the dropped list.
  POINT Entry(int i) const {
    const int ih = combo.GetItemHeight(0);
    // The dropped list begins 1 pixel below the box; entry i is aimed at its middle. With an item
    // height of 16, entry 3 lies at bottom + 1 + 48 + 8.
    return POINT{box.left + 20, box.bottom + 1 + i * ih + ih / 2};
  }
  CString Text() const {
    CString t;
    combo.GetWindowText(t);
    return t;
  }

  CComboHost host;
  CComboBox combo;
  CRect box;
};

TEST_F(ComboBoxTest, DropDownListChoosesByPointer) {
  Make(CBS_DROPDOWNLIST);
  // Sorted without regard to letter case; the box is one line high.
  CString first;
  combo.GetLBText(0, first);
  // Sorting ignores letter case: Alpha, beta, delta, gamma. So "DELTA" matches index 2 exactly.
  EXPECT_EQ(first, "Alpha");
  EXPECT_EQ(combo.FindStringExact(-1, "DELTA"), 2);
  EXPECT_LT(box.Height(), 40);
  CRect dropped;
  combo.GetDroppedControlRect(&dropped);
  // The dropped rect takes the full height of the create rect, 160 - 10.
  EXPECT_EQ(dropped.Height(), 150);

  Click(box.left + 20, box.top + 5);
  Pump();
  ASSERT_TRUE(combo.GetDroppedState());
  EXPECT_TRUE(host.Saw(CBN_DROPDOWN));
  // Entry 3 in sorted order is "gamma".
  const POINT p = Entry(3);
  HWND list = WindowFromPoint(p);
  EXPECT_NE(list, host.m_hWnd) << "the list lies over the host";
  Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 3);
  EXPECT_EQ(Text(), "gamma");
  EXPECT_TRUE(host.Saw(CBN_SELCHANGE));
  EXPECT_TRUE(host.Saw(CBN_SELENDOK));
  EXPECT_EQ(host.codes.back(), CBN_CLOSEUP);

  // Pressing on the box and letting go over an entry chooses it too.
  host.codes.clear();
  // Pressing on the box drops the list; moving while held and releasing over an entry chooses it.
  MouseMove(box.left + 20, box.top + 5);
  MouseButton(0, true);
  const POINT q = Entry(1);
  MouseMove(q.x, q.y);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_FALSE(combo.GetDroppedState());
}

TEST_F(ComboBoxTest, APressElsewhereClosesTheListWithoutAChoice) {
  Make(CBS_DROPDOWNLIST);
  CButton other;
  ASSERT_TRUE(other.Create("other", WS_CHILD | WS_VISIBLE, CRect(250, 10, 350, 40), &host, 9));
  combo.SetCurSel(0);
  combo.ShowDropDown(TRUE);
  Pump();
  ASSERT_TRUE(combo.GetDroppedState());
  // (300, 25) is on the button, outside the list.
  Click(300, 25);
  Pump();
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_TRUE(host.Saw(CBN_SELENDCANCEL));
  EXPECT_FALSE(host.Saw(CBN_SELCHANGE));
  // The press that closes the list is taken by the closing, so the button under it gets no click.
  EXPECT_EQ(host.buttonClicks, 0) << "the closing press goes nowhere";
  Click(300, 25);
  Pump();
  EXPECT_EQ(host.buttonClicks, 1);
}

TEST_F(ComboBoxTest, KeysMoveTheSelection) {
  Make(CBS_DROPDOWNLIST);
  combo.SetFocus();
  // From no selection the first Down picks 0 and the second picks 1, each with a CBN_SELCHANGE.
  platform::ui::KeyDown(VK_DOWN);
  platform::ui::KeyDown(VK_DOWN);
  Pump();
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), CBN_SELCHANGE), 2);
  // Typing a letter chooses the entry that begins with it, "gamma" at 3.
  platform::ui::TypeText("g");
  Pump();
  EXPECT_EQ(Text(), "gamma");
  // In the open list the keys move the highlight; Enter chooses it.
  platform::ui::KeyDown(VK_F4);
  platform::ui::KeyDown(VK_UP);
  Pump();
  // With the list open, Up moves only the highlight, to 2; the selection stays 3 until Enter
  // commits the highlighted entry.
  EXPECT_EQ(combo.GetCurSel(), 3);
  platform::ui::KeyDown(VK_RETURN);
  Pump();
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(combo.GetCurSel(), 2);
}

TEST_F(ComboBoxTest, DropDownWithEditTakesTypingAndChoices) {
  Make(CBS_DROPDOWN);
  // Typing stops at 12 characters, so "player_name_too_long" keeps "player_name_".
  combo.LimitText(12);
  // A click on the text part edits; only the button drops the list.
  Click(box.left + 20, box.top + 5);
  Pump();
  EXPECT_FALSE(combo.GetDroppedState());
  platform::ui::TypeText("player_name_too_long");
  Pump();
  EXPECT_EQ(Text(), "player_name_");
  EXPECT_TRUE(host.Saw(CBN_EDITCHANGE));
  EXPECT_TRUE(host.Saw(CBN_SETFOCUS));
  EXPECT_EQ(combo.GetCurSel(), -1);
  // box.right - 6 falls on the drop button at the box's right end.
  Click(box.right - 6, box.top + 5);
  Pump();
  ASSERT_TRUE(combo.GetDroppedState());
  const POINT p = Entry(0);
  Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Text(), "Alpha");
  EXPECT_EQ(combo.GetCurSel(), 0);
  // Typing into the edit does not move the selection.
  combo.SetWindowText("somebody");
  EXPECT_EQ(Text(), "somebody");
  EXPECT_EQ(combo.GetCurSel(), 0);
  // DeleteString returns the entries left, 3.
  EXPECT_EQ(combo.DeleteString(0), 3);
  EXPECT_EQ(combo.GetCurSel(), -1) << "the chosen entry is gone";
}

TEST_F(ComboBoxTest, FromADialogTable) {
  static const DLGITEM items[] = {
      {"ComboBox", 1008, WS_VISIBLE | CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, 0, "", {10, 10, 150, 110}},
  };
  static const DLGTEMPLATE t = {WS_POPUP | WS_VISIBLE, 0, "", {0, 0, 200, 150}, items, 1, nullptr, 0};
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&t));
  HWND c = ::GetDlgItem(dlg.m_hWnd, 1008);
  ASSERT_NE(c, nullptr);
  ::SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("zhang"));
  ::SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("li"));
  ::SendMessage(c, CB_SETITEMDATA, 1, 77);
  // Sorted, "li" is index 0 and "zhang" index 1; only index 1 got data, and index 0 reads 0.
  EXPECT_EQ(::SendMessage(c, CB_GETITEMDATA, 0, 0), 0);
  EXPECT_EQ(::SendMessage(c, CB_GETITEMDATA, 1, 0), 77);
  RECT r;
  ::GetWindowRect(c, &r);
  EXPECT_LT(r.bottom - r.top, 40);
  // A drop-down combo made from a dialog table has an edit child under IDC_COMBOEDIT.
  EXPECT_NE(::GetDlgItem(c, IDC_COMBOEDIT), nullptr);
  dlg.DestroyWindow();
}

}  // namespace
