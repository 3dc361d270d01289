// Windows and messages: creation and destruction order, the queue's order,
// timers on the fake clock, subclassing, calls from other threads, message
// maps with reflection, and nested modal loops.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/WinTestSupport.h"

using wintest::DesktopTest;
using wintest::MakeRecorder;
using wintest::Recorder;

namespace {

// Recorder::Current is set before any test code runs and cleared only after the base teardown, so
// any messages that teardown produces still find a recorder to log into.
class WinMessageTest : public DesktopTest {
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
  Recorder rec;
};

TEST_F(WinMessageTest, CreationAndDestructionRunInTheirOrder) {
  HWND p = MakeRecorder("P", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 200, 100);
  HWND c = MakeRecorder("C", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, p, 7);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(c, nullptr);
  // P's creation messages, in order; C's creation entries follow them in the log, so only the
  // first six entries are compared, and the assertion below guarantees there are that many.
  const std::vector<std::string> created = {"P:NCCREATE", "P:NCCALCSIZE", "P:CREATE", "P:SIZE", "P:MOVE",
                                            "P:SHOWWINDOW"};
  ASSERT_GE(rec.log.size(), created.size());
  EXPECT_EQ(std::vector<std::string>(rec.log.begin(), rec.log.begin() + 6), created);
  EXPECT_EQ(GetParent(c), p);
  EXPECT_EQ(GetDlgCtrlID(c), 7);
  EXPECT_EQ(GetDlgItem(p, 7), c);
  // The log is cleared so it holds only destruction: WM_DESTROY reaches the parent before its
  // child, while WM_NCDESTROY reaches the child first and the parent last.
  rec.log.clear();
  EXPECT_TRUE(DestroyWindow(p));
  EXPECT_EQ(rec.log, (std::vector<std::string>{"P:DESTROY", "C:DESTROY", "C:NCDESTROY", "P:NCDESTROY"}));
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(c));
}

TEST_F(WinMessageTest, CreateFailsCleanlyForUnknownClassesAndRefusals) {
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // The hook applies to every recorder window, and answering WM_CREATE with -1 refuses creation.
  // An empty top of the z-order then shows that no half-made window was left behind.
  rec.hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  EXPECT_EQ(MakeRecorder("R", WS_POPUP, 0, 0, 10, 10), nullptr);
  EXPECT_EQ(GetTopWindow(nullptr), nullptr);
}

// The timer becomes due and the window is invalidated before anything is posted, yet posted
// messages come out first in posting order, then WM_PAINT, then WM_TIMER.
TEST_F(WinMessageTest, QueueAnswersPostedThenPaintThenTimers) {
  platform::FakeClock clock(1000);
  HWND w = MakeRecorder("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  SetTimer(w, 1, 100, nullptr);
  clock.Advance(100);
  InvalidateRect(w, nullptr, TRUE);
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_USER, 2, 0);
  std::vector<std::pair<UINT, WPARAM>> seen;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    seen.emplace_back(m.message, m.wParam);
    DispatchMessage(&m);
    // A guard so a queue that keeps returning messages (such as a paint that is never validated)
    // fails the test instead of hanging it.
    if (seen.size() > 10) break;
  }
  const std::vector<std::pair<UINT, WPARAM>> want = {{WM_USER, 1}, {WM_USER, 2}, {WM_PAINT, 0}, {WM_TIMER, 1}};
  EXPECT_EQ(seen, want);
}

TEST_F(WinMessageTest, TimersFireOnTheFakeClock) {
  platform::FakeClock clock(5000);
  HWND w = MakeRecorder("W", WS_POPUP, 0, 0, 10, 10);
  // Timer id 0 is a valid id for a window.
  EXPECT_NE(SetTimer(w, 0, 125, nullptr), 0u);
  struct Step {
    DWORD advance;
    size_t totalTicks;
  };
  // Advances add up to 0, 124, 125, 125, 250 and 1250 ms. The jump from 250 to 1250 spans eight
  // periods but yields one tick (total 3, not 10): a late timer does not catch up on missed
  // periods.
  const Step steps[] = {{0, 0}, {124, 0}, {1, 1}, {0, 1}, {125, 2}, {1000, 3}};
  for (const Step& s : steps) {
    clock.Advance(s.advance);
    Pump();
    size_t ticks = 0;
    // The log is never cleared inside the loop, so the count is cumulative, matching totalTicks.
    for (const auto& e : rec.log) ticks += e == "W:TIMER" ? 1 : 0;
    EXPECT_EQ(ticks, s.totalTicks) << "after advancing " << s.advance;
  }
  EXPECT_TRUE(KillTimer(w, 0));
  // The second kill fails because the timer is already gone. The quiet pump after another 1000 ms
  // shows that nothing still fires.
  EXPECT_FALSE(KillTimer(w, 0));
  clock.Advance(1000);
  rec.log.clear();
  Pump();
  EXPECT_TRUE(rec.log.empty());
}

TEST_F(WinMessageTest, TimerProcRunsAndWindowTimersDieWithTheWindow) {
  platform::FakeClock clock(0);
  // A captureless lambda is needed to convert to a timer procedure pointer, so the counter is
  // static. It is reset on each run.
  static int procCalls;
  procCalls = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  EXPECT_NE(id, 0u);
  HWND w = MakeRecorder("W", WS_POPUP, 0, 0, 10, 10);
  // Timer 9 is destroyed with its window. After 60 ms only the thread timer's 50 ms period has
  // passed, so exactly one procedure call is expected.
  SetTimer(w, 9, 50, nullptr);
  DestroyWindow(w);
  clock.Advance(60);
  Pump();
  EXPECT_EQ(procCalls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

// Holds the procedure that SetWindowLongPtr replaced. SubclassProc answers WM_USER + 5 itself with
// 55 and hands every other message to it.
LRESULT g_oldProc = 0;
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 5) return 55;
  return CallWindowProc(reinterpret_cast<WNDPROC>(g_oldProc), h, m, w, l);
}

TEST_F(WinMessageTest, SubclassingChainsToTheOldProcedure) {
  HWND w = MakeRecorder("W", WS_POPUP, 0, 0, 10, 10);
  g_oldProc = SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc));
  // SetWindowLongPtr returns the previous value, which must be the recorder's own procedure for
  // the chaining to reach the log.
  EXPECT_EQ(g_oldProc, reinterpret_cast<LONG_PTR>(wintest::RecorderProc));
  EXPECT_EQ(SendMessage(w, WM_USER + 5, 0, 0), 55);
  rec.log.clear();
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(rec.log, std::vector<std::string>{"W:USER"});
  static const char kLabel[] = "X";
  // Only the stored value is compared back. The static array keeps the pointer valid for the whole
  // test.
  SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(kLabel));
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(kLabel));
}

TEST_F(WinMessageTest, CallsFromOtherThreadsRunOnTheUiThread) {
  const std::thread::id ui = std::this_thread::get_id();
  HWND w = MakeRecorder("W", WS_POPUP, 0, 0, 10, 10);
  std::atomic<bool> sameThread{false};
  // The worker's SendMessage runs this on whichever thread handles it. The hook records whether
  // that is the UI thread and answers twice the wParam, so 21 gives 42.
  rec.hook = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_USER + 1) return false;
    sameThread = std::this_thread::get_id() == ui;
    *r = static_cast<LRESULT>(wp) * 2;
    return true;
  };
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::atomic<BOOL> shown{FALSE};
  {
    wintest::Driver worker([&] {
      answer = SendMessage(w, WM_USER + 1, 21, 0);
      ShowWindow(w, SW_SHOWNA);
      shown = IsWindowVisible(w);
      InvalidateRect(w, nullptr, TRUE);  // queued, never waits
      done = true;
    });
    // The UI thread must keep pumping here, because the worker's SendMessage is answered only as
    // the UI thread handles its messages.
    EXPECT_TRUE(wintest::WaitFor([&] {
      Pump();
      return done.load();
    }));
  }
  EXPECT_EQ(answer.load(), 42);
  EXPECT_TRUE(sameThread.load());
  EXPECT_TRUE(shown.load());
}

// Windows destroyed on the UI thread while another thread asks after them
// (as a thread waiting for a box to close does): that thread sees each one
// until it goes and never after, and the asking and the going are ordered
// (the ThreadSanitizer build checks it).
TEST_F(WinMessageTest, AWindowDestroyedOnTheUiThreadIsGoneForOtherThreads) {
  // Fifty rounds give the asker many chances to overlap a destruction. In each round the window is
  // destroyed only after the asker has seen it at least once, so the destruction lands while the
  // asker's loop is running.
  constexpr int kWindows = 50;
  for (int i = 0; i < kWindows; ++i) {
    HWND w = MakeRecorder("W", WS_POPUP, 0, 0, 10, 10);
    std::atomic<int> seen{0};
    std::atomic<bool> gone{false};
    {
      wintest::Driver asker([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
        while (IsWindow(w) && std::chrono::steady_clock::now() < deadline) ++seen;
        // The loop can also end at the deadline. gone is true only if it ended because the window
        // went.
        gone = !IsWindow(w);
      });
      ASSERT_TRUE(wintest::WaitFor([&] { return seen.load() > 0; }));
      DestroyWindow(w);
    }
    EXPECT_TRUE(gone.load()) << i;
  }
}

// ---------------------------------------------------------------------------
// Message maps
// ---------------------------------------------------------------------------

class CChildWnd : public CWnd {
 public:
  int reflectedClicks = 0;
  int reflectedNotes = 0;
  BOOL passClickOn = FALSE;

 protected:
  BOOL OnReflectedClick() {
    ++reflectedClicks;
    return passClickOn;  // FALSE: the parent sees the click too
  }
  // The value set in *result becomes the return of the parent's WM_NOTIFY SendMessage, checked as
  // 77 below.
  void OnReflectedNote(NMHDR*, LRESULT* result) {
    ++reflectedNotes;
    *result = 77;
  }
  DECLARE_MESSAGE_MAP()
};

// Notification code 0 is BN_CLICKED, the code sent in the test's WM_COMMAND.
BEGIN_MESSAGE_MAP(CChildWnd, CWnd)
  ON_CONTROL_REFLECT_EX(0, &CChildWnd::OnReflectedClick)
  ON_NOTIFY_REFLECT(NM_CLICK, &CChildWnd::OnReflectedNote)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
 public:
  int clicks = 0;
  int sized = 0;
  int timers = 0;
  // Answers wParam + 1, so sending 41 returns 42.
  LRESULT OnPing(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) + 1; }

 protected:
  void OnChildClick() { ++clicks; }
  // The base handler runs first. The size is packed as cx * 1000 + cy, so a 320 by 240 client
  // gives 320240.
  afx_msg void OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    sized = cx * 1000 + cy;
  }
  afx_msg void OnTimer(UINT_PTR) { ++timers; }
  DECLARE_MESSAGE_MAP()
};

// ON_BN_CLICKED uses id 100, the id the child is created with.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_USER + 9, &CParentWnd::OnPing)
  ON_BN_CLICKED(100, &CParentWnd::OnChildClick)
END_MESSAGE_MAP()

TEST_F(WinMessageTest, MessageMapsDispatchReflectAndFallBack) {
  CParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  CChildWnd child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 100));
  EXPECT_EQ(CWnd::FromHandlePermanent(child.m_hWnd), &child);
  EXPECT_EQ(parent.SendMessage(WM_USER + 9, 41), 42);

  // A WS_POPUP without a caption or border has a client area equal to its window, so WM_SIZE
  // carries exactly 320 and 240.
  parent.MoveWindow(0, 0, 320, 240);
  EXPECT_EQ(parent.sized, 320 * 1000 + 240);

  // A click the child passes on reaches the parent's map too.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.reflectedClicks, 1);
  EXPECT_EQ(parent.clicks, 1);
  child.passClickOn = TRUE;
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.reflectedClicks, 2);
  EXPECT_EQ(parent.clicks, 1);

  // The header names the child as sender with id 100 and code NM_CLICK, matching the child's
  // ON_NOTIFY_REFLECT entry.
  NMHDR n{child.m_hWnd, 100, NM_CLICK};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&n)), 77);
  EXPECT_EQ(child.reflectedNotes, 1);

  // Messages no entry takes get the default processing.
  parent.SetWindowText("renamed");
  CString text;
  parent.GetWindowText(text);
  EXPECT_EQ(text, "renamed");

  // A temporary wrapper for a window without an object.
  HWND plain = MakeRecorder("plain", WS_POPUP, 0, 0, 5, 5);
  // FromHandle wraps a window that has no object, while FromHandlePermanent finds only attached
  // objects and so returns null.
  CWnd* temp = CWnd::FromHandle(plain);
  EXPECT_EQ(temp->m_hWnd, plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);

  // Destroying the parent also destroys the child, and both objects lose their handles.
  parent.DestroyWindow();
  EXPECT_EQ(parent.m_hWnd, nullptr);
  EXPECT_EQ(child.m_hWnd, nullptr);
}

// ---------------------------------------------------------------------------
// Modal loops
// ---------------------------------------------------------------------------

const DLGTEMPLATE kPlainDialog = {WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, "plain", {50, 50, 250, 150}, nullptr, 0,
                                  nullptr, 0};
// Without WS_VISIBLE the root dialog stays invisible throughout.
const DLGTEMPLATE kHiddenDialog = {WS_POPUP, 0, "root", {0, 0, 100, 100}, nullptr, 0, nullptr, 0};

// The lobby's shape: an invisible root dialog whose 125 ms timer must keep
// firing while a dialog runs modally inside its initialisation.
class CInnerDlg : public CDialog {
 public:
  // rootTicks_ points at the root's counter and must outlive this dialog, as CRootDlg's member
  // does.
  explicit CInnerDlg(std::atomic<int>* rootTicks) : rootTicks_(rootTicks) { m_lpDialogTemplate = &kPlainDialog; }
  int ticksSeenInside = 0;

 protected:
  // The inner dialog ends only after the root has ticked three times, so the test can finish only
  // if the root's timer fires while this modal loop runs.
  afx_msg void OnTimer(UINT_PTR) {
    ticksSeenInside = rootTicks_->load();
    if (ticksSeenInside >= 3) EndDialog(IDOK);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(1, 10, nullptr);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::atomic<int>* rootTicks_;
};

BEGIN_MESSAGE_MAP(CInnerDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class CRootDlg : public CDialog {
 public:
  std::atomic<int> ticks{0};
  INT_PTR innerResult = 0;
  int innerSaw = 0;
  bool ownerDisabledInside = false;

 protected:
  // The inner DoModal runs before OnInitDialog returns, nesting its loop inside the root's
  // creation. After it returns, EndDialog(IDCANCEL) gives the root's DoModal its result.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(0, 125, nullptr);
    CInnerDlg inner(&ticks);
    inner.m_pParentWnd = this;
    innerResult = inner.DoModal();
    innerSaw = inner.ticksSeenInside;
    EndDialog(IDCANCEL);
    return TRUE;
  }
  afx_msg void OnTimer(UINT_PTR id) {
    if (id == 0) ++ticks;
    // The first root tick always comes while the inner dialog runs, since the inner one waits for
    // three. At that moment the root, as its parent, should be disabled.
    if (id == 0 && ticks == 1) ownerDisabledInside = !IsWindowEnabled();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRootDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(WinMessageTest, TimerFiresInsideANestedModalLoop) {
  platform::FakeClock clock(0);
  std::atomic<bool> stop{false};
  // Fake time advances 25 ms about every 2 ms of real time, so the root's 125 ms timer is due
  // every fifth advance.
  wintest::Driver tick([&] {
    // Time moves on while the UI thread sits in the modal loops.
    while (!stop) {
      clock.Advance(25);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  CRootDlg root;
  root.m_lpDialogTemplate = &kHiddenDialog;
  const INT_PTR r = root.DoModal();
  stop = true;
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(root.innerResult, IDOK);
  EXPECT_GE(root.innerSaw, 3);
  EXPECT_TRUE(root.ownerDisabledInside);
  EXPECT_EQ(root.m_hWnd, nullptr);
}

// WM_QUIT is posted before the dialog starts. The modal loop ends with IDCANCEL on seeing it and
// posts it again with the same code 3, which the filtered peek then finds.
TEST_F(WinMessageTest, QuitEndsModalLoopsAndIsPostedAgain) {
  CDialog dlg;
  dlg.m_lpDialogTemplate = &kPlainDialog;
  PostQuitMessage(3);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WinMessageTest, ModalDialogFromAnotherThreadLeavesTheUiRunning) {
  std::atomic<INT_PTR> result{0};
  std::atomic<bool> done{false};
  HWND shown = nullptr;
  {
    wintest::Driver worker([&] {
      CDialog dlg;
      dlg.m_lpDialogTemplate = &kPlainDialog;
      result = dlg.DoModal();
      done = true;
    });
    // The dialog is created on the worker thread, yet it appears only while the UI thread pumps.
    // The window is located by its template caption.
    ASSERT_TRUE(wintest::WaitFor([&] {
      Pump();
      shown = FindWindow(nullptr, "plain");
      return shown != nullptr && IsWindowVisible(shown);
    }));
    // A WM_COMMAND carrying IDOK gets the dialog's default handling, ending it with IDOK and
    // destroying the window.
    PostMessage(shown, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(wintest::WaitFor([&] {
      Pump();
      return done.load();
    }));
  }
  EXPECT_EQ(result.load(), IDOK);
  EXPECT_FALSE(IsWindow(shown));
}

}  // namespace
