// The edit control: typing within a byte limit that never splits a
// double-byte character, digits-only and password boxes, selections and
// replacement, change notifications, multi-line wrapping and scrolling.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/platform/WinTestSupport.h"

using wintest::DesktopTest;

namespace {

class CEditHost : public CWnd {
 public:
  std::vector<int> codes;
  BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    codes.push_back(HIWORD(static_cast<DWORD>(w)));
    return CWnd::OnCommand(w, l);
  }
};

class EditTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make());
  }
  void TearDown() override {
    host.DestroyWindow();
    DesktopTest::TearDown();
  }
  CString Text(CEdit& e) {
    CString s;
    e.GetWindowText(s);
    return s;
  }
  void Type(CEdit& e, const std::string& text) {
    e.SetFocus();
    platform::ui::TypeText(text);
    Pump();
  }
  size_t Count(int code) const { return static_cast<size_t>(std::count(host.codes.begin(), host.codes.end(), code)); }
  CEditHost host;
};

TEST_F(EditTest, TypingKeepsTheByteLimitWithoutSplittingCharacters) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 30), &host, 1));
  e.LimitText(5);
  Type(e, "ab中文x");
  EXPECT_EQ(Text(e), "ab中x") << "the double-byte character that does not fit is refused whole";
  EXPECT_GE(Count(EN_MAXTEXT), 1u);
  // Backspace takes a whole character.
  platform::ui::TypeText("\b\b");
  Pump();
  EXPECT_EQ(Text(e), "ab");
}

TEST_F(EditTest, DigitsOnlyAndPasswordBoxes) {
  CEdit digits, pw;
  ASSERT_TRUE(digits.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(10, 10, 200, 30), &host, 1));
  ASSERT_TRUE(pw.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(10, 40, 200, 60), &host, 2));
  Type(digits, "12a3-4");
  EXPECT_EQ(Text(digits), "1234");
  Type(pw, "秘密");
  EXPECT_EQ(Text(pw), "秘密") << "the text stays as typed";
  EXPECT_EQ(pw.GetPasswordChar(), '*');
}

TEST_F(EditTest, SelectionReplacementAndNotifications) {
  CEdit single, multi;
  ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &host, 1));
  ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 40, 200, 100), &host, 2));
  host.codes.clear();
  single.SetWindowText("hello");
  multi.SetWindowText("hello");
  // A single-line box says it changed when its text is set; a multi-line
  // box does not.
  EXPECT_EQ(Count(EN_CHANGE), 1u);
  single.SetSel(1, 3);
  int a = 0, b = 0;
  single.GetSel(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  single.ReplaceSel("EL");
  EXPECT_EQ(Text(single), "hELlo");
  single.SetSel(0, -1);
  Type(single, "新");
  EXPECT_EQ(Text(single), "新");
  // A selection never ends inside a character.
  single.SetWindowText("中文");
  single.SetSel(1, 3);
  single.GetSel(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 2);
}

TEST_F(EditTest, ClicksPlaceTheCaret) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 30), &host, 1));
  e.SetWindowText("abcdef");
  platform::ui::Click(295, 20);  // right of the text
  Pump();
  platform::ui::TypeText("!");
  Pump();
  EXPECT_EQ(Text(e), "abcdef!");
  platform::ui::Click(11, 20);  // before the first letter
  Pump();
  platform::ui::TypeText("^");
  Pump();
  EXPECT_EQ(Text(e), "^abcdef!");
}

// The focused edit shows its caret, a line of the text's colour where the
// next character goes, in a box of its own and in a combo box's; without
// the focus there is none. A combo box hands the focus to its edit with
// the text chosen.
TEST_F(EditTest, TheFocusedEditShowsItsCaret) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 30), &host, 1));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 50, 200, 150), &host, 2));
  CButton other;
  ASSERT_TRUE(other.Create("x", WS_CHILD | WS_VISIBLE, CRect(10, 200, 60, 220), &host, 3));
  CEdit comboEdit;
  comboEdit.Attach(::GetDlgItem(combo.m_hWnd, IDC_COMBOEDIT));
  for (CWnd* box : {static_cast<CWnd*>(&e), static_cast<CWnd*>(&combo)}) {
    SCOPED_TRACE(box == &e ? "edit" : "combo box");
    box->SetWindowText("ab");
    CRect r;
    box->GetWindowRect(&r);
    other.SetFocus();
    const std::vector<COLORREF> plain = wintest::Grab(r);
    if (box == &combo) {
      combo.SetFocus();
      EXPECT_EQ(GetFocus(), comboEdit.m_hWnd);
      EXPECT_EQ(comboEdit.GetSel(), MAKELONG(0, 2)) << "the text chosen";
      comboEdit.SetSel(2, 2);
    } else {
      e.SetFocus();
      e.SetSel(2, 2);
    }
    const std::vector<COLORREF> focused = wintest::Grab(r);
    // The caret: one column, text-coloured, a line high.
    std::set<int> columns;
    int caret = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == focused[i]) continue;
      columns.insert(static_cast<int>(i % static_cast<size_t>(r.Width())));
      if (focused[i] == GetSysColor(COLOR_WINDOWTEXT)) ++caret;
    }
    EXPECT_EQ(columns.size(), 1u);
    EXPECT_GE(caret, 10);
    other.SetFocus();
    EXPECT_EQ(wintest::Grab(r), plain);
  }
  comboEdit.Detach();
}

TEST_F(EditTest, MultiLineWrapsAndScrolls) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, CRect(10, 10, 120, 60),
                       &host, 1));
  e.SetWindowText("one\r\ntwo\r\nthree four five six seven eight nine ten eleven twelve");
  const int lines = e.GetLineCount();
  EXPECT_GT(lines, 3) << "the long paragraph wraps";
  EXPECT_EQ(e.LineIndex(1), 5);
  EXPECT_EQ(e.LineLength(5), 3);
  EXPECT_EQ(e.GetFirstVisibleLine(), 0);
  e.LineScroll(2);
  EXPECT_EQ(e.GetFirstVisibleLine(), 2);
  e.LineScroll(100);
  EXPECT_LE(e.GetFirstVisibleLine(), lines - 1);
  e.SetSel(-1, -1);
  e.SetSel(0, 0);
  e.SetFocus();
  platform::ui::KeyDown(VK_RETURN);
  Pump();
  EXPECT_EQ(Text(e).Left(2), "\r\n");
}

}  // namespace
