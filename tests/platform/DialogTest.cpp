// Dialogs made from tables, driven by the pointer and the keyboard: focus
// and tab order, the default and cancel buttons, data exchange, the plain
// message box, and what a modal dialog holds while it runs.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/WinTestSupport.h"

using wintest::DesktopTest;

namespace {

enum { kLabel = 1001, kName = 1002, kPassword = 1003, kRemember = 1004, kPort = 1005 };

const DLGITEM kLoginItems[] = {
    {"Static", kLabel, WS_VISIBLE, 0, "用户名", {10, 10, 80, 28}},
    {"Edit", kName, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, "", {90, 10, 250, 30}},
    {"Edit", kPassword, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_PASSWORD, 0, "", {90, 40, 250, 60}},
    {"Edit", kPort, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 0, "1080", {90, 70, 250, 90}},
    {"Button", kRemember, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "记住密码", {90, 100, 250, 120}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {60, 140, 140, 165}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {160, 140, 240, 165}},
};
const DLGTEMPLATE kLogin = {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, "登陆", {100, 100, 360, 280},
                            kLoginItems, sizeof kLoginItems / sizeof kLoginItems[0], nullptr, 0};

class CLoginTestDlg : public CDialog {
 public:
  CLoginTestDlg() { m_lpDialogTemplate = &kLogin; }
  CString name;
  CString password;
  UINT port = 0;
  int remember = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kName, name);
    DDV_MaxChars(dx, name, 12);
    DDX_Text(dx, kPassword, password);
    DDX_Text(dx, kPort, port);
    DDX_Check(dx, kRemember, remember);
  }
};

// The centre of a dialog control on the screen, asked from any thread.
POINT CentreOf(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND WaitForWindow(const char* title) {
  HWND h = nullptr;
  wintest::WaitFor([&] {
    h = FindWindow(nullptr, title);
    return h != nullptr && IsWindowVisible(h);
  });
  return h;
}

void Press(UINT vk) {
  platform::ui::KeyDown(vk);
  platform::ui::KeyUp(vk);
}

// The two ways to run a modal box over `over`: a dialog's DoModal and a
// message box; `answer` is the button that ends each, which it expects
// back (Escape gives the same).
struct ModalWay {
  const char* how;
  const char* title;
  int answer;
  std::function<void()> run;
};
std::vector<ModalWay> ModalWaysOver(HWND over) {
  return {
      {"DoModal", "登陆", IDCANCEL,
       [over] {
         CDialog dlg;
         dlg.InitModalIndirect(&kLogin, CWnd::FromHandle(over));
         EXPECT_EQ(dlg.DoModal(), IDCANCEL);
       }},
      {"MessageBox", "信息", IDOK, [over] { EXPECT_EQ(MessageBox(over, "检测成功", "信息", MB_OK), IDOK); }},
  };
}

class DialogTest : public DesktopTest {};

TEST_F(DialogTest, KeyboardAndPointerFillAModalDialog) {
  CLoginTestDlg dlg;
  wintest::Driver driver([] {
    HWND d = WaitForWindow("登陆");
    ASSERT_NE(d, nullptr);
    // The first tab stop has the focus; type, tab on, type.
    wintest::WaitFor([&] { return GetFocus() == GetDlgItem(d, kName); });
    platform::ui::TypeText("张三abc");
    Press(VK_TAB);
    wintest::WaitFor([&] { return GetFocus() == GetDlgItem(d, kPassword); });
    platform::ui::TypeText("pw");
    const POINT check = CentreOf(d, kRemember);
    platform::ui::Click(check.x, check.y);
    // Enter in an edit presses the default button.
    const POINT port = CentreOf(d, kPort);
    platform::ui::Click(port.x, port.y);
    platform::ui::KeyDown(VK_SHIFT);
    Press(VK_HOME);
    platform::ui::KeyUp(VK_SHIFT);
    platform::ui::TypeText("x8080");  // the letter is refused
    Press(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "张三abc");
  EXPECT_EQ(dlg.password, "pw");
  EXPECT_EQ(dlg.port, 8080u);
  EXPECT_EQ(dlg.remember, 1);
}

TEST_F(DialogTest, EscapeCloseBoxAndTabOrderCancel) {
  struct Case {
    const char* how;
  };
  for (const char* how : {"escape", "close", "cancel"}) {
    CLoginTestDlg dlg;
    std::string mode = how;
    wintest::Driver driver([mode] {
      HWND d = WaitForWindow("登陆");
      ASSERT_NE(d, nullptr);
      if (mode == "escape") {
        Press(VK_ESCAPE);
      } else if (mode == "close") {
        RECT r;
        GetWindowRect(d, &r);
        platform::ui::Click(r.right - 10, r.top + 12);
      } else {
        // Shift+Tab from the first control wraps to the last tab stop.
        platform::ui::KeyDown(VK_SHIFT);
        Press(VK_TAB);
        platform::ui::KeyUp(VK_SHIFT);
        wintest::WaitFor([&] { return GetFocus() == GetDlgItem(d, IDCANCEL); });
        Press(VK_SPACE);
      }
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << how;
  }
}

enum { kCity = 1010, kHidden = 1011, kDisabled = 1012, kNoStop = 1013, kPageEdit = 1020, kPageSend = 1021 };

const DLGITEM kFormItems[] = {
    {"Static", kLabel, WS_VISIBLE, 0, "用户名", {10, 10, 80, 28}},
    {"Edit", kName, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, "", {90, 10, 250, 30}},
    {"ComboBox", kCity, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 0, "", {90, 40, 250, 140}},
    {"Button", kHidden, WS_TABSTOP, 0, "隐藏", {10, 70, 80, 90}},
    {"Button", kDisabled, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, "不可用", {90, 70, 170, 90}},
    {"Button", kNoStop, WS_VISIBLE, 0, "不停", {180, 70, 250, 90}},
    {"Button", kRemember, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "记住密码", {90, 100, 250, 120}},
    {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {60, 140, 140, 165}},
    {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {160, 140, 240, 165}},
};
const DLGTEMPLATE kForm = {WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, "表单", {100, 100, 360, 300},
                           kFormItems, sizeof kFormItems / sizeof kFormItems[0], nullptr, 0};

// A dialog that raises one control above the others as it opens, as a
// skinned dialog does with the controls it places.
class CRaisingDlg : public CDialog {
 public:
  explicit CRaisingDlg(int raise) : raise_(raise) { m_lpDialogTemplate = &kForm; }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (raise_ != 0) GetDlgItem(raise_)->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
  }

 private:
  int raise_;
};

// Tab and Shift+Tab walk the controls from the top of the z-order down,
// passing over what cannot take the focus: statics, hidden and disabled
// controls and those without WS_TABSTOP. A combo box counts by its edit.
TEST_F(DialogTest, TabWalksTheTabStopsInZOrder) {
  struct Case {
    const char* what;
    int raise;      // raised as the dialog opens (0: none)
    int start;      // focused first
    bool back;
    std::vector<int> visits;
  };
  const Case cases[] = {
      {"forward", 0, kName, false, {kCity, kRemember, IDOK, IDCANCEL, kName}},
      {"back", 0, kName, true, {IDCANCEL, IDOK, kRemember, kCity, kName}},
      {"from the combo box's edit", 0, kCity, false, {kRemember, IDOK}},
      {"back from the combo box's edit", 0, kCity, true, {kName, IDCANCEL}},
      {"from a control that is no tab stop", 0, kNoStop, false, {kRemember, IDOK}},
      {"back from a control that is no tab stop", 0, kNoStop, true, {kCity, kName}},
      {"a raised control comes first", kRemember, kName, false, {kCity, IDOK, IDCANCEL, kRemember, kName}},
      {"back with a raised control", kRemember, kName, true, {kRemember, IDCANCEL, IDOK, kCity, kName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRaisingDlg dlg(c.raise);
    ASSERT_TRUE(dlg.CreateIndirect(&kForm));
    if (c.start == kNoStop) {
      // Clicked: it takes the focus without being a tab stop.
      const POINT p = CentreOf(dlg.m_hWnd, kNoStop);
      platform::ui::Click(p.x, p.y);
      Pump();
    } else {
      dlg.GetDlgItem(c.start)->SetFocus();
    }
    ASSERT_EQ(wintest::FocusedItem(dlg.m_hWnd), dlg.GetDlgItem(c.start)->m_hWnd);
    EXPECT_EQ(wintest::TabWalk(dlg.m_hWnd, c.back, static_cast<int>(c.visits.size())), c.visits);
    dlg.DestroyWindow();
  }
}

// A dialog that opens with the focus on its first tab stop finds it after
// its own set-up has raised its controls; what is typed after Tab replaces
// the text of the field Tab lands in, a combo box's edit included.
TEST_F(DialogTest, TheFirstFocusAndTypingFollowTheTabOrder) {
  CRaisingDlg dlg(kCity);
  ASSERT_TRUE(dlg.CreateIndirect(&kForm));
  EXPECT_EQ(wintest::FocusedItem(dlg.m_hWnd), dlg.GetDlgItem(kCity)->m_hWnd);
  dlg.SetDlgItemText(kName, "old");
  dlg.SetDlgItemText(kCity, "北京");
  EXPECT_EQ(wintest::TabWalk(dlg.m_hWnd, false, 1), std::vector<int>{kName});
  platform::ui::TypeText("张三");
  EXPECT_EQ(wintest::TabWalk(dlg.m_hWnd, true, 1), std::vector<int>{kCity});
  platform::ui::TypeText("上海");
  Pump();
  CString name, city;
  dlg.GetDlgItemText(kName, name);
  dlg.GetDlgItemText(kCity, city);
  EXPECT_EQ(name, "张三");
  EXPECT_EQ(city, "上海");
  dlg.DestroyWindow();
}

// A page (a child dialog Tab may enter) takes its place in the tab order
// of the dialog it sits in, both ways; Enter in it still presses its own
// default button.
class CPageDlg : public CDialog {
 public:
  std::vector<int> commands;  // buttons clicked

 protected:
  BOOL OnCommand(WPARAM w, LPARAM) override {
    if (HIWORD(static_cast<DWORD>(w)) == BN_CLICKED) commands.push_back(LOWORD(static_cast<DWORD>(w)));
    return TRUE;
  }
};

TEST_F(DialogTest, TabGoesThroughAPageAndOnAsIfItsControlsWereTheDialogs) {
  static const DLGITEM outerItems[] = {
      {"Edit", kName, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, "", {10, 10, 150, 30}},
      {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {10, 140, 90, 165}},
  };
  static const DLGTEMPLATE outer = {WS_POPUP | WS_VISIBLE, 0, "外", {100, 100, 400, 280}, outerItems, 2, nullptr, 0};
  static const DLGITEM pageItems[] = {
      {"Edit", kPageEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, "", {0, 0, 120, 20}},
      {"Button", kPageSend, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "发送", {130, 0, 190, 22}},
  };
  static const DLGTEMPLATE page = {WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT, "", {10, 50, 210, 80},
                                   pageItems, 2, nullptr, 0};
  CPageDlg pageDlg;
  CPageDlg outerDlg;
  ASSERT_TRUE(outerDlg.CreateIndirect(&outer));
  ASSERT_TRUE(pageDlg.CreateIndirect(&page, &outerDlg));
  const HWND d = outerDlg.m_hWnd;
  struct Case {
    int start;
    bool back;
    std::vector<int> visits;
  };
  const Case cases[] = {
      {kName, false, {IDOK, kPageEdit, kPageSend, kName}},
      {kPageSend, false, {kName, IDOK, kPageEdit}},
      {kPageEdit, true, {IDOK, kName, kPageSend, kPageEdit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ::SetFocus(::GetDlgItem(c.start == kName || c.start == IDOK ? d : pageDlg.m_hWnd, c.start));
    EXPECT_EQ(wintest::TabWalk(d, c.back, static_cast<int>(c.visits.size())), c.visits);
  }
  pageDlg.GetDlgItem(kPageEdit)->SetFocus();
  outerDlg.commands.clear();
  Press(VK_RETURN);
  Pump();
  EXPECT_EQ(pageDlg.commands, std::vector<int>{kPageSend});
  EXPECT_TRUE(outerDlg.commands.empty());
  pageDlg.DestroyWindow();
  outerDlg.DestroyWindow();
}

TEST_F(DialogTest, DataExchangeRefusesBadNumbersAndLimitsText) {
  CLoginTestDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&kLogin));
  dlg.SetDlgItemText(kName, "0123456789ABCDEF");
  CString got;
  dlg.GetDlgItemText(kName, got);
  EXPECT_EQ(got, "0123456789ABCDEF") << "setting the text is not limited";
  EXPECT_EQ(::SendDlgItemMessage(dlg.m_hWnd, kName, EM_GETLIMITTEXT, 0, 0), 12);
  dlg.SetDlgItemText(kPort, "");
  EXPECT_FALSE(dlg.UpdateData(TRUE));
  EXPECT_EQ(GetFocus(), dlg.GetDlgItem(kPort)->m_hWnd) << "the failing control gets the focus";
  dlg.SetDlgItemText(kPort, "65535");
  dlg.SetDlgItemText(kName, "short");
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.port, 65535u);
  dlg.DestroyWindow();
}

TEST_F(DialogTest, MessageBoxAnswersByItsButtons) {
  struct Case {
    UINT type;
    int button;  // control id pressed, or 0 for the close box
    int want;
  };
  const Case cases[] = {
      {MB_OK, IDOK, IDOK},       {MB_OK, 0, IDOK},           {MB_OKCANCEL, IDCANCEL, IDCANCEL},
      {MB_YESNO, IDYES, IDYES},  {MB_YESNO, 0, IDNO},
  };
  for (const Case& c : cases) {
    wintest::Driver driver([c] {
      HWND box = WaitForWindow("信息");
      ASSERT_NE(box, nullptr);
      if (c.button == 0) {
        PostMessage(box, WM_CLOSE, 0, 0);
      } else {
        const POINT p = CentreOf(box, c.button);
        platform::ui::Click(p.x, p.y);
      }
    });
    EXPECT_EQ(MessageBox(nullptr, "检测成功", "信息", c.type), c.want) << c.type << " " << c.button;
  }
}

// A dialog run modally over a window, by DoModal or as a message box,
// holds that window's top-level window and the windows it owns (directly
// or through another) while it runs, and gives back only what it took: a
// window disabled before stays disabled, another dialog takes input.
TEST_F(DialogTest, AModalDialogHoldsItsOwnerAndTheWindowsItOwnsAndGivesBackWhatItTook) {
  HWND owner = wintest::MakeRecorder("owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200);
  HWND control = wintest::MakeRecorder("control", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, owner);
  HWND panel = wintest::MakeRecorder("panel", WS_POPUP | WS_VISIBLE, 20, 150, 100, 40, owner);
  HWND panelsPopup = wintest::MakeRecorder("panel's pop-up", WS_POPUP, 40, 100, 80, 40, panel);
  HWND offBefore = wintest::MakeRecorder("off before", WS_POPUP | WS_VISIBLE, 200, 150, 80, 40, owner);
  HWND other = wintest::MakeRecorder("other", WS_POPUP | WS_VISIBLE, 400, 10, 200, 200);
  EnableWindow(offBefore, FALSE);
  const std::vector<HWND> held = {owner, panel, panelsPopup};
  for (const ModalWay& c : ModalWaysOver(control)) {
    SCOPED_TRACE(c.how);
    std::vector<HWND> heldWhileUp;
    bool othersFree = false;
    {
      const std::string title = c.title;
      wintest::Driver driver([&, title] {
        HWND d = WaitForWindow(title.c_str());
        ASSERT_NE(d, nullptr);
        for (HWND w : held)
          if (!IsWindowEnabled(w)) heldWhileUp.push_back(w);
        othersFree = IsWindowEnabled(other) && IsWindowEnabled(d);
        PostMessage(d, WM_COMMAND, c.answer, 0);
      });
      c.run();
    }
    EXPECT_EQ(heldWhileUp, held);
    EXPECT_TRUE(othersFree) << "another dialog and the dialog itself";
    for (HWND w : held) EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_FALSE(IsWindowEnabled(offBefore));
    EXPECT_EQ(GetActiveWindow(), owner);
  }
}

// A modal box has the keys while it is up, whatever the window it holds
// does meanwhile: a timer of that window that puts the focus on one of its
// controls (shown, or still hidden as it opens) moves nothing, and Return,
// Escape and Space answer the box.
TEST_F(DialogTest, TheKeysAnswerAModalBoxWhileItsOwnerTriesToTakeTheFocus) {
  struct Case {
    const char* what;
    bool ownerShown;
    UINT key;
    int want;
  };
  const Case cases[] = {
      {"Return", true, VK_RETURN, IDOK},      {"Escape", true, VK_ESCAPE, IDCANCEL},
      {"Space", true, VK_SPACE, IDOK},        {"Return, owner hidden", false, VK_RETURN, IDOK},
      {"Escape, owner hidden", false, VK_ESCAPE, IDCANCEL}, {"Space, owner hidden", false, VK_SPACE, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DLGTEMPLATE ownerTemplate = kLogin;
    if (!c.ownerShown) ownerTemplate.style &= ~WS_VISIBLE;
    const HWND owner = CreateDialogIndirectParam(nullptr, &ownerTemplate, nullptr, nullptr, 0);
    ASSERT_NE(owner, nullptr);
    const HWND password = GetDlgItem(owner, kPassword);
    HWND activeInBox = nullptr, box = nullptr;
    bool focusInBox = false, answered = false;
    int result = 0;
    {
      wintest::Driver driver([&] {
        box = WaitForWindow("信息");
        ASSERT_NE(box, nullptr);
        // As the owner's focus timer would, from inside the box's loop.
        SetFocus(password);
        focusInBox = IsChild(box, GetFocus()) != FALSE;
        activeInBox = GetActiveWindow();
        Press(c.key);
        answered = wintest::WaitFor([&] { return !IsWindow(box); }, 2000);
        if (!answered) PostMessage(box, WM_COMMAND, IDCANCEL, 0);
      });
      result = MessageBox(owner, "连接服务器失败！", "信息", MB_OKCANCEL);
    }
    EXPECT_TRUE(answered) << "the key answered the box";
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(activeInBox, box);
    EXPECT_TRUE(focusInBox) << "the focus stayed in the box";
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
  }
}

// A key the program hands to a dialog that does not hold the focus (a box
// above the window that has it) is for the control the message names, as
// if that had the focus: Return presses it, Tab round a box of one button
// moves nothing. The window below keeps the focus and stays active.
std::vector<int> g_boxCommands;
INT_PTR RecordCommands(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) g_boxCommands.push_back(LOWORD(static_cast<DWORD>(wParam)));
  return message == WM_INITDIALOG;
}

TEST_F(DialogTest, AKeyHandedToADialogWithoutTheFocusIsTheNamedControls) {
  const DLGITEM boxItems[] = {
      {"Button", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {10, 10, 90, 35}}};
  const DLGTEMPLATE boxTemplate = {WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_EX_TOPMOST, "通知", {420, 100, 540, 160},
                                   boxItems, 1, nullptr, 0};
  struct Case {
    const char* what;
    UINT key;
    std::vector<int> commands;
  };
  const Case cases[] = {{"Return", VK_RETURN, {IDOK}}, {"Tab", VK_TAB, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxCommands.clear();
    const HWND box = CreateDialogIndirectParam(nullptr, &boxTemplate, nullptr, RecordCommands, 0);
    const HWND below = CreateDialogIndirectParam(nullptr, &kLogin, nullptr, nullptr, 0);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(below, nullptr);
    // The window below is in use, its Cancel button focused.
    SetActiveWindow(below);
    SetFocus(GetDlgItem(below, IDCANCEL));
    Pump();
    ASSERT_EQ(GetFocus(), GetDlgItem(below, IDCANCEL));
    MSG key{GetDlgItem(box, IDOK), WM_KEYDOWN, c.key, 1, 0, {}};
    EXPECT_TRUE(IsDialogMessage(box, &key));
    Pump();
    EXPECT_EQ(g_boxCommands, c.commands);
    EXPECT_EQ(GetFocus(), GetDlgItem(below, IDCANCEL));
    EXPECT_EQ(GetActiveWindow(), below);
    DestroyWindow(below);
    DestroyWindow(box);
  }
}

// When a modal dialog ends, the window it held is given back before the
// dialog goes, so the activation goes back to it: no other window, of
// this program or shown above it, is activated on the way, even for a
// moment.
TEST_F(DialogTest, ADialogThatEndsActivatesItsOwnerAndNoOtherWindow) {
  HWND owner = wintest::MakeRecorder("owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200);
  HWND other = wintest::MakeRecorder("other", WS_POPUP | WS_VISIBLE, 400, 10, 200, 200);
  HWND topmost = wintest::MakeRecorder("topmost", WS_POPUP | WS_VISIBLE, 100, 300, 200, 100, nullptr, 0,
                                       WS_EX_TOPMOST);
  wintest::Recorder rec;
  wintest::Recorder::Current() = &rec;
  std::vector<std::string> activated;
  rec.hook = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_ACTIVATE && LOWORD(static_cast<DWORD>(w)) != WA_INACTIVE)
      activated.push_back(h == owner ? "owner" : h == other ? "other" : h == topmost ? "topmost" : "?");
    return false;
  };
  for (const ModalWay& c : ModalWaysOver(owner)) {
    SCOPED_TRACE(c.how);
    SetActiveWindow(other);
    SetActiveWindow(owner);
    Pump();
    activated.clear();
    {
      const std::string title = c.title;
      wintest::Driver driver([&, title] {
        ASSERT_NE(WaitForWindow(title.c_str()), nullptr);
        Press(VK_ESCAPE);
      });
      c.run();
    }
    Pump();
    EXPECT_EQ(activated, std::vector<std::string>{"owner"});
    EXPECT_EQ(GetActiveWindow(), owner);
  }
  rec.hook = nullptr;
  wintest::Recorder::Current() = nullptr;
}

TEST_F(DialogTest, MessageBoxFromAWorkerKeepsTheUiThreadServing) {
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  platform::FakeClock clock(0);
  HWND pump = wintest::MakeRecorder("pump", WS_POPUP, 0, 0, 10, 10);
  int ticks = 0;
  wintest::Recorder rec;
  wintest::Recorder::Current() = &rec;
  rec.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == pump && m == WM_TIMER) ++ticks;
    return false;
  };
  SetTimer(pump, 0, 125, nullptr);
  {
    wintest::Driver worker([&] {
      answer = MessageBox(nullptr, "服务器通知", "通知", MB_OK);
      done = true;
    });
    HWND box = nullptr;
    ASSERT_TRUE(wintest::WaitFor([&] {
      Pump();
      box = FindWindow(nullptr, "通知");
      return box != nullptr;
    }));
    for (int i = 0; i < 3; ++i) {
      clock.Advance(125);
      Pump();
    }
    EXPECT_EQ(ticks, 3) << "the pump runs while the box is open";
    PostMessage(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(wintest::WaitFor([&] {
      Pump();
      return done.load();
    }));
  }
  rec.hook = nullptr;
  wintest::Recorder::Current() = nullptr;
  EXPECT_EQ(answer.load(), IDOK);
}

}  // namespace
