// The room's chat box: lines appended in a colour, the newest kept in view,
// GBK text kept byte for byte, and the oldest lines giving way when the box
// is full.
#include "lobby/skin/ChatRichEdit.h"

#include <gtest/gtest.h>

#include "tests/lobby/skin/PaneTestSupport.h"
#include "tests/support/Gallery.h"

namespace {

using panetest::kBlue;
using panetest::kRed;

class ChatRichEditTest : public panetest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make(0, 0, 400, 300));
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(10, 10, 310, 100),
                           &host, 1200));
    // Room for exactly three lines of the box's font.
    HDC dc = GetDC(box.m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(box.m_hWnd, dc);
    CRect client;
    box.GetClientRect(&client);
    box.SetWindowPos(nullptr, 0, 0, 300, 3 * tm.tmHeight + 2 + (90 - client.Height()), SWP_NOMOVE | SWP_NOZORDER);
    box.SetBackgroundColor(FALSE, RGB(255, 255, 255));
  }
  // The colour of the text at a byte, or CLR_NONE for the automatic one.
  COLORREF ColourAt(long pos) {
    box.SetSel(pos, pos + 1);
    CHARFORMAT cf{};
    box.GetSelectionCharFormat(cf);
    return (cf.dwEffects & CFE_AUTOCOLOR) != 0 ? CLR_NONE : cf.crTextColor;
  }
  CString Text() {
    CString text;
    box.GetWindowText(text);
    return text;
  }

  panetest::CHostWnd host;
  CChatRichEdit box;
};

TEST_F(ChatRichEditTest, TwoRedLinesAfterThreeMakeFiveScrolledToTheEnd) {
  box.SetWindowText("第一行\r\n第二行\r\n第三行");
  ASSERT_EQ(box.GetLineCount(), 3);
  ASSERT_EQ(box.GetFirstVisibleLine(), 0);
  box.AppendText("\r\n红色第四行\r\n红色第五行", kRed);
  EXPECT_EQ(box.GetLineCount(), 5);
  EXPECT_EQ(box.GetFirstVisibleLine(), 2);  // lines 3 to 5 in view
  for (int line = 0; line < 5; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(ColourAt(box.LineIndex(line)), line < 3 ? CLR_NONE : kRed);
  }
  // Not bold, not underlined.
  box.SetSel(box.LineIndex(4), box.LineIndex(4) + 2);
  CHARFORMAT cf{};
  box.GetSelectionCharFormat(cf);
  EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_UNDERLINE), 0u);
  EXPECT_STREQ(Text(), "第一行\r\n第二行\r\n第三行\r\n红色第四行\r\n红色第五行");
}

TEST_F(ChatRichEditTest, LinesKeepTheirColoursAndGbkTextStaysWhole) {
  // Characters whose second byte is '\' or '|' must not split.
  box.AppendText(CString("[系统] 淺纜\\|\n"), kBlue);
  box.AppendText("张三: 你好！\n", kRed);
  box.AppendText("李四: 大家好\n", RGB(0, 128, 0));
  EXPECT_STREQ(Text(), "[系统] 淺纜\\|\n张三: 你好！\n李四: 大家好\n");
  EXPECT_EQ(box.GetLineCount(), 4);  // three lines and the empty one after them
  EXPECT_EQ(ColourAt(0), kBlue);
  EXPECT_EQ(ColourAt(box.LineIndex(1)), kRed);
  EXPECT_EQ(ColourAt(box.LineIndex(2)), RGB(0, 128, 0));
  EXPECT_EQ(box.GetFirstVisibleLine(), 1);  // the last of the four in view
  UpdateWindow(host.m_hWnd);
  HDC dc = GetDC(host.m_hWnd);
  EXPECT_TRUE(platform::SaveDCPng(dc, orvtest::GalleryPath("skin/chat_box.png")));
  ReleaseDC(host.m_hWnd, dc);
}

TEST_F(ChatRichEditTest, AFullBoxDropsItsOldestLines) {
  box.LimitText(200);
  for (int i = 0; i < 40; ++i) {
    char line[64];
    snprintf(line, sizeof line, "第%02d行：消息内容\n", i);
    box.AppendText(line, i % 2 == 0 ? kRed : kBlue);
  }
  const CString text = Text();
  EXPECT_LE(text.GetLength(), 200);
  // The newest line is whole and last, the first left is a whole line,
  // and the colours stayed with their lines.
  const std::string s = static_cast<const char*>(text);
  EXPECT_EQ(s.substr(s.size() - std::string("第39行：消息内容\n").size()), "第39行：消息内容\n");
  EXPECT_EQ(s.rfind("第", 0), 0u);
  EXPECT_EQ(ColourAt(box.LineIndex(box.GetLineCount() - 2)), kBlue);  // line 39
  EXPECT_EQ(box.GetFirstVisibleLine(), box.GetLineCount() - 3);
  // Text longer than the whole box keeps what fits.
  box.AppendText(std::string(300, 'x').c_str(), kRed);
  EXPECT_EQ(Text().GetLength(), 200);
}

}  // namespace
