// The rich edit as the chat box uses it: coloured lines appended at the
// end with the newest kept in view, addresses found and offered to the
// parent as link notifications, and the text limit.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using wintest::DesktopTest;

namespace {

// What the chat box does to append a line in a colour.
void Append(CRichEditCtrl& box, const char* text, COLORREF colour) {
  const int linesBefore = box.GetLineCount();
  const long length = box.GetTextLength();
  box.SetSel(length, length);
  box.ReplaceSel(text);
  box.SetSel(length, box.GetTextLength());
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
  cf.crTextColor = colour;
  box.SetSelectionCharFormat(cf);
  box.HideSelection(TRUE, FALSE);
  box.LineScroll(box.GetLineCount() - linesBefore);
}

COLORREF ColourAt(CRichEditCtrl& box, long pos) {
  box.SetSel(pos, pos + 1);
  CHARFORMAT cf{};
  box.GetSelectionCharFormat(cf);
  return (cf.dwEffects & CFE_AUTOCOLOR) != 0 ? CLR_NONE : cf.crTextColor;
}

class CChatHost : public CWnd {
 public:
  std::vector<std::pair<UINT, CHARRANGE>> links;  // pointer message, range
  CString clicked;
  CRichEditCtrl* box = nullptr;
  BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }

 protected:
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(l);
    if (hdr->code == EN_LINK) {
      auto* e = reinterpret_cast<ENLINK*>(l);
      links.emplace_back(e->msg, e->chrg);
      if (e->msg == WM_LBUTTONDOWN) {
        // Read the link through the selection and put the selection back.
        CHARRANGE old{0, 0};
        box->GetSel(old);
        box->SetSel(e->chrg);
        clicked = box->GetSelText();
        box->SetSel(old);
        *result = 1;
      }
      return TRUE;
    }
    return CWnd::OnNotify(w, l, result);
  }
};

class RichEditTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(10, 10, 310, 110), &host, 1023));
    host.box = &box;
  }
  CChatHost host;
  CRichEditCtrl box;
};

TEST_F(RichEditTest, AppendedLinesKeepTheirColoursAndTheNewestStaysInView) {
  box.SetBackgroundColor(FALSE, RGB(255, 255, 255));
  Append(box, "[system]\r\n", RGB(255, 0, 0));
  Append(box, "\xD6\xD0\xCE\xC4 text\r\n", RGB(0, 0, 255));  // two double-byte characters first
  EXPECT_EQ(box.GetLineCount(), 3);
  EXPECT_EQ(box.GetTextLength(), 10 + 11);
  EXPECT_EQ(ColourAt(box, 0), RGB(255, 0, 0));
  EXPECT_EQ(ColourAt(box, 10), RGB(0, 0, 255)) << "the length read back is a position";
  EXPECT_EQ(ColourAt(box, 19), RGB(0, 0, 255));
  // Text appended later starts in the default colour before it is coloured.
  box.SetSel(21, 21);
  box.ReplaceSel("x");
  EXPECT_EQ(ColourAt(box, 21), CLR_NONE);
  box.SetSel(0, -1);
  box.ReplaceSel("");
  // Many lines: the last ones are shown.
  for (int i = 0; i < 40; ++i) Append(box, ("line " + std::to_string(i) + "\r\n").c_str(), RGB(0, 128, 0));
  const int lines = box.GetLineCount();
  EXPECT_EQ(lines, 41);
  const int first = box.GetFirstVisibleLine();
  EXPECT_GT(first, 30);
  EXPECT_EQ(box.GetStyle() & WS_VSCROLL, static_cast<DWORD>(WS_VSCROLL));
  box.LineScroll(-5);
  EXPECT_EQ(box.GetFirstVisibleLine(), first - 5);
  box.LineScroll(100);
  EXPECT_EQ(box.GetFirstVisibleLine(), first) << "the last line stops at the bottom";
  // The background is the one asked for.
  box.SetSel(0, 0);
  box.SetWindowText("");
  platform::ui::ComposeDesktop();
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetPixel(dc, 200, 90), RGB(255, 255, 255));
  ReleaseDC(nullptr, dc);
}

TEST_F(RichEditTest, AddressesBecomeLinksOfferedToTheParent) {
  box.SendMessage(EM_AUTOURLDETECT, TRUE);
  box.SetEventMask(box.GetEventMask() | ENM_LINK);
  Append(box, "go http://example.com/a?b=1, now\r\n", RGB(0, 0, 0));
  Append(box, "\xD6\xD0www.example.cn\r\n", RGB(0, 0, 0));
  Append(box, "mailx http:// nohttp://x.y\r\n", RGB(0, 0, 0));
  // The pointer over the first address: its range, without the comma.
  RECT r;
  box.GetWindowRect(&r);
  CHARRANGE before{0, 0};
  box.GetSel(before);
  const POINT onLink{r.left + 2 + 60, r.top + 2 + 5};
  Click(onLink.x, onLink.y);
  Pump();
  ASSERT_FALSE(host.links.empty());
  bool sawDown = false;
  for (const auto& l : host.links) {
    EXPECT_EQ(l.second.cpMin, 3);
    EXPECT_EQ(l.second.cpMax, 27);
    sawDown = sawDown || l.first == WM_LBUTTONDOWN;
  }
  EXPECT_TRUE(sawDown);
  EXPECT_EQ(host.clicked, "http://example.com/a?b=1");
  CHARRANGE sel{0, 0};
  box.GetSel(sel);
  EXPECT_EQ(sel.cpMin, before.cpMin) << "the selection is back as it was";
  EXPECT_EQ(sel.cpMax, before.cpMax);
  // Off the address: nothing; the address after double-byte text is one
  // too, while a bare "http://" and one inside a word are not.
  host.links.clear();
  Click(r.left + 2 + 3, r.top + 2 + 5);
  Pump();
  EXPECT_TRUE(host.links.empty());
  const long second = box.LineIndex(1);
  const long third = box.LineIndex(2);
  struct Probe {
    long pos;
    bool link;
  };
  for (const Probe& p : {Probe{second + 2, true}, Probe{second + 15, true}, Probe{second, false},
                         Probe{third + 6, false}, Probe{third + 16, false}}) {
    box.SetSel(p.pos, p.pos + 1);
    CHARFORMAT cf{};
    box.GetSelectionCharFormat(cf);
    EXPECT_EQ((cf.dwEffects & CFE_LINK) != 0, p.link) << "at " << p.pos;
  }
  // Without the event mask no notification is sent.
  box.SetEventMask(0);
  Click(onLink.x, onLink.y);
  Pump();
  EXPECT_TRUE(host.links.empty());
}

TEST_F(RichEditTest, TheLimitKeepsWholeCharacters) {
  box.LimitText(12);
  box.SetSel(0, 0);
  box.ReplaceSel("abcdefghij\xD6\xD0\xCE\xC4");  // 10 bytes, then two 2-byte characters
  EXPECT_EQ(box.GetTextLength(), 12);
  box.ReplaceSel("more");
  EXPECT_EQ(box.GetTextLength(), 12) << "a full box takes nothing";
  box.SetSel(0, 11);  // ends inside a double-byte character
  CHARRANGE r{0, 0};
  box.GetSel(r);
  EXPECT_EQ(r.cpMax, 10);
  CString text;
  EXPECT_EQ(box.GetTextRange(8, 12, text), 4);
  EXPECT_EQ(text, "ij\xD6\xD0");
}

// Edits lay out only the paragraph they touch and what follows; the lines
// must be those of the whole text laid out at once, whatever the edit.
TEST_F(RichEditTest, EditedTextWrapsAsTheWholeTextWould) {
  CRichEditCtrl whole;
  ASSERT_TRUE(whole.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(10, 120, 310, 220),
                           &host, 1024));
  box.SetWindowPos(nullptr, 10, 10, 300, 100, SWP_NOZORDER);
  auto lines = [](CRichEditCtrl& b) {
    std::vector<int> starts;
    for (int k = 0; k < b.GetLineCount(); ++k) starts.push_back(b.LineIndex(k));
    return starts;
  };
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    CString text;
    box.GetWindowText(text);
    whole.SetWindowText(text);
    EXPECT_EQ(lines(box), lines(whole));
  };
  for (int i = 0; i < 12; ++i) {
    CString line;
    line.Format("张三: 第%d行 a long line that wraps over the edge of the box 再来一局吧 %d\r\n", i, i * 7);
    Append(box, line, RGB(0, 0, 255));
  }
  same("appended");
  box.SetSel(5, 5);  // inside the first paragraph
  box.ReplaceSel("插入的文字 inserted words that make it wrap again ");
  same("inserted in the middle");
  box.SetSel(0, box.LineIndex(3));  // whole lines off the top
  box.ReplaceSel("");
  same("cut at the top");
  const int end = box.GetTextLength();
  box.SetSel(end - 2, end - 1);  // between CR and LF
  box.ReplaceSel("x");
  same("between a CR and its LF");
  box.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  whole.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  same("narrower");
}

}  // namespace
