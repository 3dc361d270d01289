// Message texts with links, the hooks through which boxes are shown, and
// the boxes of a lobby no one sees.
#include "lobby/core/MessageBox.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"

namespace {

TEST(MessageBoxText, Split) {
  struct Case {
    const char* text;
    const char* message;
    const char* linkText;
    const char* address;
  };
  const Case cases[] = {
      {"plain text", "plain text", "", ""},
      {"请充值$点这里||http://pay.example/pay.do", "请充值", "点这里", "http://pay.example/pay.do"},
      {"before$after no bars", "before", "", ""},
      {"$会员专区||https://pay.example/pay.do?para=1", "", "会员专区", "https://pay.example/pay.do?para=1"},
      {"$rest of it", "rest of it", "", ""},
      {"", "", "", ""},
      // Only web addresses become links; the link's text stays readable.
      {"看$这里||file:///etc/passwd", "看这里", "", ""},
      {"$打开||calc.exe", "打开", "", ""},
      {"x$y||http://bad host/", "xy", "", ""},
      {"x$y||http://", "xy", "", ""},
      {"x$y||HTTPS://Example.com/", "x", "y", "HTTPS://Example.com/"},
      // A "|" that ends a double-byte character (0x95 0x7C) is no
      // separator.
      {"a$b\x95||c||http://h/", "a", "b\x95||c", "http://h/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SMessageBoxText parts = SplitMessageBoxText(c.text);
    EXPECT_EQ(parts.strMessage, c.message);
    EXPECT_EQ(parts.strLinkText, c.linkText);
    EXPECT_EQ(parts.strLinkAddress, c.address);
  }
  EXPECT_EQ(SplitMessageBoxText(nullptr).strMessage, "");
}

TEST(MessageBoxText, Hooks) {
  // Without a window system: answered IDOK.
  SetMessageBoxHooks(nullptr, nullptr);
  EXPECT_EQ(ShowMessageBox(nullptr, "text", "", LOBBY_MB_YESNO), IDOK);
  EXPECT_EQ(ShowMessageBoxAsync("notice", ""), 1);

  int seenType = -1;
  std::string async;
  SetMessageBoxHooks(
      [&](HWND, const char*, const char*, int type) {
        seenType = type;
        return IDNO;
      },
      [&](const CString& text, const CString&) { async = text.str(); });
  EXPECT_EQ(ShowMessageBox(nullptr, "text", nullptr, LOBBY_MB_YESNO), IDNO);
  EXPECT_EQ(seenType, LOBBY_MB_YESNO);
  // Other types are OK boxes.
  ShowMessageBox(nullptr, "text", nullptr, 3);
  EXPECT_EQ(seenType, LOBBY_MB_OK);
  ShowMessageBoxAsync("公告", "");
  EXPECT_EQ(async, "公告");
  SetMessageBoxHooks(nullptr, nullptr);
}

// Unseen, a box is written to the standard error in the terminal's
// character set and answered as its close button would answer it.
TEST(MessageBoxText, ConsoleBoxesAreWrittenAndAnsweredAsClosing) {
  orvtest::ScopedEnv locale("LC_ALL", "C.UTF-8");
  struct Case {
    const char* text;
    const char* caption;
    int type;
    int answer;
    const char* written;  // UTF-8
  };
  const Case cases[] = {
      {"碧澜苑游戏正在运行中！", "", LOBBY_MB_OK, IDOK, u8"[碧澜苑] 碧澜苑游戏正在运行中！\n"},
      {"确定要退出吗？", nullptr, LOBBY_MB_YESNO, IDNO, u8"[碧澜苑] 确定要退出吗？（无人可答，按关闭作答：否）\n"},
      {"使用道具？", "道具", LOBBY_MB_OKCANCEL, IDCANCEL, u8"[道具] 使用道具？（无人可答，按关闭作答：取消）\n"},
      {"请充值$点这里||http://pay.example/pay.do", "", 3, IDOK,
       u8"[碧澜苑] 请充值 点这里 <http://pay.example/pay.do>\n"},
  };
  InstallConsoleMessageBoxes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(nullptr, c.text, c.caption, c.type), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBoxAsync("欢迎来到碧澜苑", "公告"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), u8"[公告] 欢迎来到碧澜苑\n");
  SetMessageBoxHooks(nullptr, nullptr);
}

}  // namespace
