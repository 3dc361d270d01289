// The skinned message box on the desktop: texts and links as the box
// shows them, captions and buttons of the three kinds, the answer of every
// way to close a modal box, the link's look and click, asynchronous boxes
// as modeless windows (at most eight), and pictures for the gallery.
#include "lobby/popups/MessageBoxDlg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "tests/lobby/LobbyUiTestSupport.h"
#include "tests/platform/WinTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XdgOpenStub.h"

namespace {

using lobbyuitest::OpenBoxes;
using lobbyuitest::PumpUntil;

using lobbyuitest::ClientRectOf;
using lobbyuitest::TextOf;

class MessageBoxDlgTest : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    platform::ui::SetDesktopColour(RGB(52, 62, 78));
    InstallMessageBoxDlg();
  }
  void TearDown() override {
    RemoveMessageBoxDlg();
    platform::ui::SetDesktopColour(RGB(0, 128, 128));
    DesktopTest::TearDown();
  }

  // One asynchronous box, opened and painted.
  CMessageBoxDlg* Notice(const char* text, const char* caption = "") {
    const size_t before = GetMessageBoxHost()->GetOpenBoxes().size();
    ShowMessageBoxAsync(text, caption);
    EXPECT_TRUE(PumpUntil([&] { return GetMessageBoxHost()->GetOpenBoxes().size() > before; }));
    Pump();
    return GetMessageBoxHost()->GetOpenBoxes().empty() ? nullptr : GetMessageBoxHost()->GetOpenBoxes().back();
  }

  // Runs ShowMessageBox here, on the UI thread, as the lobby does; a timer
  // lets `act` close the box from inside its loop. The box's answer.
  int Modal(const char* text, int type, const std::function<void(CMessageBoxDlg*)>& act, HWND parent = nullptr) {
    lobbyuitest::CTimerActor actor;
    bool acted = false;
    const DWORD start = GetTickCount();
    actor.Start([&] {
      const auto boxes = OpenBoxes();
      if (boxes.empty()) return;
      if (!acted) {
        acted = true;
        act(boxes.front());
      } else if (static_cast<int32_t>(GetTickCount() - start) > 10000) {
        ADD_FAILURE() << "the box did not close";
        boxes.front()->EndDialog(-2);
      }
    });
    const int result = ShowMessageBox(parent, text, "", type);
    EXPECT_TRUE(acted);
    return result;
  }
};

TEST_F(MessageBoxDlgTest, TextsAndLinksShowAsTheirPartsSay) {
  struct Case {
    const char* text;
    const char* message;
    const char* linkText;  // NULL: no link shown
    const char* address;
  };
  const Case cases[] = {
      {"房间已满，请换一个房间。", "房间已满，请换一个房间。", nullptr, ""},
      {"您的余额不足，$点击这里充值||http://pay.example/pay.do?id=7", "您的余额不足，", "点击这里充值",
       "http://pay.example/pay.do?id=7"},
      {"$账号已过期，请续费||https://pay.example/renew", "", "账号已过期，请续费", "https://pay.example/renew"},
      {"$没有链接的说明", "没有链接的说明", nullptr, ""},
      {"前半句$后半句被丢掉", "前半句", nullptr, ""},
      {"请看$本地文件||file:///etc/passwd", "请看本地文件", nullptr, ""},
      {"运行$程序||calc.exe", "运行程序", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CMessageBoxDlg* box = Notice(c.text);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(TextOf(box->GetTextStatic()), c.message);
    CHyperLink& link = box->GetLinkControl();
    EXPECT_EQ(link.IsWindowVisible() != FALSE, c.linkText != nullptr);
    if (c.linkText != nullptr) {
      EXPECT_STREQ(TextOf(link), c.linkText);
      EXPECT_STREQ(link.GetAddress(), c.address);
      // Without a message the link takes the message's place.
      const bool inPlace = ClientRectOf(link).TopLeft() == ClientRectOf(box->GetTextStatic()).TopLeft();
      EXPECT_EQ(inPlace, c.message[0] == '\0');
    }
    box->DestroyWindow();
    Pump();
  }
  EXPECT_TRUE(GetMessageBoxHost()->GetOpenBoxes().empty());
}

TEST_F(MessageBoxDlgTest, CaptionsAndButtonsOfTheThreeKinds) {
  struct Case {
    int type;
    const char* first;
    const char* second;  // NULL: hidden
  };
  const Case cases[] = {{LOBBY_MB_OK, "确定", nullptr},
                        {LOBBY_MB_OKCANCEL, "确定", "取消"},
                        {LOBBY_MB_YESNO, "是", "否"},
                        {9, "确定", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto* box = new CMessageBoxDlg("内容", "标题", c.type);
    ASSERT_TRUE(box->CreateModeless());
    Pump();
    EXPECT_STREQ(TextOf(*box), "标题");
    EXPECT_TRUE(box->GetButton(1).IsWindowVisible());
    EXPECT_STREQ(TextOf(box->GetButton(1)), c.first);
    EXPECT_EQ(box->GetButton(2).IsWindowVisible() != FALSE, c.second != nullptr);
    if (c.second != nullptr) {
      EXPECT_STREQ(TextOf(box->GetButton(2)), c.second);
    }
    EXPECT_NE(box->GetExStyle() & WS_EX_TOPMOST, 0u);
    box->DestroyWindow();  // the box deletes itself
    Pump();
  }
  // An empty caption becomes the lobby's name; NULL keeps the box's own.
  for (const char* caption : {"", static_cast<const char*>(nullptr)}) {
    auto* box = new CMessageBoxDlg("内容", caption, LOBBY_MB_OK);
    ASSERT_TRUE(box->CreateModeless());
    EXPECT_STREQ(TextOf(*box), "碧澜苑");
    box->DestroyWindow();
    Pump();
  }
}

// A box opens on its first button; Tab and Shift+Tab go between its two
// buttons as they are read, and stay on the one button of a box that has
// one.
TEST_F(MessageBoxDlgTest, TabGoesBetweenTheButtonsAsTheyAreRead) {
  struct Case {
    int type;
    std::vector<int> forward;
    std::vector<int> back;
  };
  const Case cases[] = {{LOBBY_MB_OK, {IDOK, IDOK}, {IDOK}},
                        {LOBBY_MB_OKCANCEL, {IDCANCEL, IDOK}, {IDCANCEL, IDOK}},
                        {LOBBY_MB_YESNO, {IDCANCEL, IDOK}, {IDCANCEL, IDOK}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto* box = new CMessageBoxDlg("内容", "标题", c.type);
    ASSERT_TRUE(box->CreateModeless());
    Pump();
    EXPECT_EQ(GetFocus(), box->GetButton(1).m_hWnd);
    EXPECT_EQ(::GetNextDlgTabItem(box->m_hWnd, nullptr, FALSE), box->GetButton(1).m_hWnd) << "the first tab stop";
    EXPECT_EQ(wintest::TabWalk(box->m_hWnd, false, static_cast<int>(c.forward.size())), c.forward);
    EXPECT_EQ(wintest::TabWalk(box->m_hWnd, true, static_cast<int>(c.back.size())), c.back);
    box->DestroyWindow();
    Pump();
  }
}

TEST_F(MessageBoxDlgTest, EveryWayOfClosingAModalBoxGivesItsAnswer) {
  enum Action { kFirst, kSecond, kClose, kEscape };
  struct Case {
    int type;
    Action action;
    int expected;
  };
  const Case cases[] = {
      {LOBBY_MB_OK, kFirst, IDOK},           {LOBBY_MB_OK, kClose, IDOK},
      {LOBBY_MB_OK, kEscape, IDOK},          {LOBBY_MB_OKCANCEL, kFirst, IDOK},
      {LOBBY_MB_OKCANCEL, kSecond, IDCANCEL}, {LOBBY_MB_OKCANCEL, kClose, IDCANCEL},
      {LOBBY_MB_YESNO, kFirst, IDYES},       {LOBBY_MB_YESNO, kSecond, IDNO},
      {LOBBY_MB_YESNO, kClose, IDNO},        {LOBBY_MB_YESNO, kEscape, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.action));
    const int result = Modal("确定要离开房间吗？", c.type, [&](CMessageBoxDlg* box) {
      switch (c.action) {
        case kFirst:
        case kSecond: {
          // A click on the button as a player makes it.
          CRect r;
          box->GetButton(c.action == kFirst ? 1 : 2).GetWindowRect(&r);
          platform::ui::Click(r.CenterPoint().x, r.CenterPoint().y);
          break;
        }
        case kClose:
          box->PostMessage(WM_CLOSE);
          break;
        case kEscape:
          platform::ui::KeyDown(VK_ESCAPE);
          platform::ui::KeyUp(VK_ESCAPE);
          break;
      }
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_TRUE(OpenBoxes().empty());
  }
}

// A modal box belongs to the dialog it is shown over and is modal to it:
// while it is up, that dialog and the windows the dialog owns take no
// input; a window of another dialog still does. Given no window, the box
// goes over the dialog in use, never over a notice (which the player may
// close at any time); where a dialog is modal over the one given, over
// that dialog.
TEST_F(MessageBoxDlgTest, AModalBoxBelongsToItsDialogAndHoldsTheWindowsItOwns) {
  const auto make = [](CWnd& window, const CRect& place, CWnd* owner, DWORD shown = WS_VISIBLE) {
    ASSERT_TRUE(window.CreateEx(0, "Static", "", WS_POPUP | shown, place, owner, 0));
  };
  CWnd dialog, panel, other, over;
  make(dialog, CRect(10, 10, 300, 200), nullptr);
  make(panel, CRect(20, 150, 120, 190), &dialog);  // a room's panel
  make(other, CRect(400, 10, 600, 200), nullptr);  // another dialog
  make(over, CRect(50, 50, 250, 120), &dialog, 0);
  CButton control;
  ASSERT_TRUE(control.Create("x", WS_CHILD | WS_VISIBLE, CRect(5, 5, 60, 30), &dialog, 100));
  CMessageBoxDlg* notice = Notice("系统公告");
  ASSERT_NE(notice, nullptr);

  struct Case {
    const char* what;
    std::function<void()> before;
    HWND parent;
    HWND owner;
    std::vector<HWND> held;  // besides the owner
  };
  const Case cases[] = {
      {"a control of the dialog", [&] { other.SetActiveWindow(); }, control.m_hWnd, dialog.m_hWnd, {panel.m_hWnd}},
      {"none, the dialog in use", [&] { dialog.SetActiveWindow(); }, nullptr, dialog.m_hWnd, {panel.m_hWnd}},
      {"none, a notice in use", [&] { notice->SetActiveWindow(); }, nullptr, nullptr, {}},
      {"a dialog modal over the one given",
       [&] {
         over.ShowWindow(SW_SHOW);
         dialog.EnableWindow(FALSE);
         over.SetActiveWindow();
       },
       dialog.m_hWnd, over.m_hWnd, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    Pump();
    const std::vector<HWND> free = {other.m_hWnd, notice->m_hWnd};
    HWND owner = reinterpret_cast<HWND>(uintptr_t{1});
    std::vector<HWND> heldWhileUp, freeWhileUp;
    Modal(
        "内容", LOBBY_MB_OK,
        [&](CMessageBoxDlg* box) {
          // The box, not a notice.
          for (CMessageBoxDlg* b : OpenBoxes())
            if (b != notice) box = b;
          owner = ::GetWindow(box->m_hWnd, GW_OWNER);
          for (HWND w : c.held) {
            if (!::IsWindowEnabled(w)) heldWhileUp.push_back(w);
          }
          if (c.owner != nullptr && !::IsWindowEnabled(c.owner)) heldWhileUp.push_back(c.owner);
          for (HWND w : free) {
            if (::IsWindowEnabled(w)) freeWhileUp.push_back(w);
          }
          box->EndDialog(IDOK);
        },
        c.parent);
    EXPECT_EQ(owner, c.owner);
    std::vector<HWND> held = c.held;
    if (c.owner != nullptr) held.push_back(c.owner);
    EXPECT_EQ(heldWhileUp, held);
    EXPECT_EQ(freeWhileUp, free);
    // All take input again once the box has gone.
    for (HWND w : held) EXPECT_TRUE(::IsWindowEnabled(w));
  }
  over.DestroyWindow();
  dialog.EnableWindow(TRUE);
  for (CWnd* w : {&panel, &dialog, &other}) w->DestroyWindow();
}

TEST_F(MessageBoxDlgTest, TheLinkIsUnderlinedTurnsYellowUnderThePointerAndOpensItsAddress) {
  orvtest::XdgOpenStub xdgOpen;

  CMessageBoxDlg* box = Notice("$点击这里领取新手礼包||http://gift.example/new.do");
  ASSERT_NE(box, nullptr);
  CHyperLink& link = box->GetLinkControl();
  const CRect area = ClientRectOf(link);
  const RECT inside{area.left, area.top, area.right, area.bottom};
  EXPECT_GT(lobbyuitest::ColourIn(box->m_hWnd, inside, RGB(255, 255, 255)), 40) << "white text and underline";
  EXPECT_EQ(lobbyuitest::ColourIn(box->m_hWnd, inside, RGB(255, 255, 0)), 0);

  CRect screen;
  link.GetWindowRect(&screen);
  platform::ui::MouseMove(screen.left + 20, screen.top + 6);
  ASSERT_TRUE(PumpUntil([&] { return link.IsHover() != FALSE; }));
  Pump();
  EXPECT_GT(lobbyuitest::ColourIn(box->m_hWnd, inside, RGB(255, 255, 0)), 40) << "yellow under the pointer";
  lobbyuitest::SaveGallery("msgbox_link_hover.png");

  platform::ui::Click(screen.left + 20, screen.top + 6);
  ASSERT_TRUE(PumpUntil([&] { return !xdgOpen.Opened().empty(); }));
  EXPECT_EQ(xdgOpen.Opened(), "http://gift.example/new.do|");
  EXPECT_TRUE(link.IsVisited());
}

TEST_F(MessageBoxDlgTest, NoticesAreModelessBoxesAndAtMostEightStayOpen) {
  // Queued from another thread, as a server notice may be; opened here.
  std::thread notices([] {
    for (int i = 1; i <= 10; ++i) ShowMessageBoxAsync(("系统公告" + std::to_string(i)).c_str(), "公告");
  });
  notices.join();
  EXPECT_TRUE(GetMessageBoxHost()->GetOpenBoxes().empty()) << "nothing opens off the UI thread";
  ASSERT_TRUE(PumpUntil([] { return GetMessageBoxHost()->GetOpenBoxes().size() == kMaxAsyncBoxes; }));
  Pump();
  const auto& open = GetMessageBoxHost()->GetOpenBoxes();
  ASSERT_EQ(open.size(), kMaxAsyncBoxes);
  for (size_t i = 0; i < open.size(); ++i) {
    EXPECT_STREQ(open[i]->GetMessage(), ("系统公告" + std::to_string(i + 3)).c_str());
    EXPECT_TRUE(open[i]->IsWindowVisible());
  }
  EXPECT_EQ(OpenBoxes().size(), kMaxAsyncBoxes);
  // This thread is not held by them: closing one leaves the others.
  CMessageBoxDlg* last = open.back();
  CRect r;
  last->GetButton(1).GetWindowRect(&r);
  platform::ui::Click(r.CenterPoint().x, r.CenterPoint().y);
  ASSERT_TRUE(PumpUntil([] { return GetMessageBoxHost()->GetOpenBoxes().size() == kMaxAsyncBoxes - 1; }));
  EXPECT_STREQ(GetMessageBoxHost()->GetOpenBoxes().back()->GetMessage(), "系统公告9");
}

TEST_F(MessageBoxDlgTest, Gallery) {
  platform::ui::SetDesktopSize(400, 230);
  struct Picture {
    const char* text;
    int type;
    const char* file;
  };
  const Picture pictures[] = {
      {"您的账号已在别处登录，本次连接已断开。如果这不是您本人的操作，请尽快修改密码。", LOBBY_MB_OK, "msgbox.png"},
      {"您的游戏币不足，不能进入该房间。$点击这里立即充值||http://pay.example/pay.do", LOBBY_MB_OK,
       "msgbox_link.png"},
      {"$您的会员已过期，点击这里续费||http://pay.example/renew.do", LOBBY_MB_OK, "msgbox_link_only.png"},
      {"游戏正在进行中，确定要退出吗？", LOBBY_MB_YESNO, "msgbox_yesno.png"},
      {"确定要卖出这件道具吗？", LOBBY_MB_OKCANCEL, "msgbox_okcancel.png"},
  };
  for (const Picture& p : pictures) {
    auto* box = new CMessageBoxDlg(p.text, "", p.type);
    ASSERT_TRUE(box->CreateModeless());
    Pump();
    EXPECT_GT(lobbyuitest::InkIn(box->m_hWnd, RECT{20, 16, 320, 40}, RGB(0, 0, 0)), 0);
    lobbyuitest::SaveGallery(p.file);
    box->DestroyWindow();
    Pump();
  }
}

}  // namespace
