// Painting and the desktop frame: painter's order inside a top-level
// window, see-through children, direct drawing, window frames, and the
// composition of top-level windows through regions and alpha.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/platform/Colours.h"
#include "tests/platform/WinTestSupport.h"

using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using wintest::DesktopTest;
using wintest::MakeRecorder;
using wintest::Recorder;

namespace {

// Each window paints its client area in the colour kept for it; a
// see-through window paints only its left half and leaves the rest to
// whatever lies beneath.
struct Painter {
  // Read through operator[], so a window given no colour gets a new entry of 0, which FillRect
  // draws as black, and a window never marked is not see-through.
  std::map<HWND, COLORREF> colour;
  std::map<HWND, bool> seeThrough;
  // How many times Hook has painted each window; the tests compare these counts to tell whether a
  // paint happened.
  std::map<HWND, int> paints;
  // Returns true when it has answered the message and put the result in *r; false hands the
  // message on to DefWindowProc in RecorderProc.
  bool Hook(HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    // Reporting the background as erased without drawing keeps the class brush from filling the
    // client area, so the unpainted half of a see-through window keeps what lies beneath.
    if (m == WM_ERASEBKGND) {
      *r = 1;
      return true;
    }
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    // For the 40-wide child of the first test, this fills client x 0 to 19 and leaves x 20 to 39
    // open.
    if (seeThrough[h]) c.right /= 2;
    HBRUSH b = CreateSolidBrush(colour[h]);
    FillRect(dc, &c, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    ++paints[h];
    *r = 0;
    return true;
  }
};

// Reads the desktop as it stands and does not compose it, unlike PixelAt, so each test calls
// ComposeDesktop before reading.
COLORREF DesktopPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

class WinPaintTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Must be set before any window is made: RecorderProc reads Current for every message,
    // creation included.
    Recorder::Current() = &rec;
    // The lambda captures this, which is why TearDown clears the hook before the fixture goes
    // away.
    rec.hook = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) { return painter.Hook(h, m, w, l, r); };
  }
  void TearDown() override {
    rec.hook = nullptr;  // it may point into the finished test's frame
    DesktopTest::TearDown();
    // Cleared only after Clean has run, so the windows it destroys still log into rec; the hook is
    // already null by then.
    Recorder::Current() = nullptr;
  }
  Recorder rec;
  Painter painter;
};

TEST_F(WinPaintTest, SeeThroughChildShowsWhatItsParentPaintsNow) {
  HWND p = MakeRecorder("P", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
  // The child covers screen x 30 to 69 and y 30 to 49: x 35 falls in its painted half, x 65 in its
  // open half.
  HWND c = MakeRecorder("C", WS_CHILD | WS_VISIBLE, 20, 20, 40, 20, p);
  painter.colour[p] = kRed;
  painter.colour[c] = kGreen;
  painter.seeThrough[c] = true;
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(10 + 25, 10 + 25), kGreen);
  EXPECT_EQ(DesktopPixel(10 + 55, 10 + 25), kRed);
  // Only the child is invalidated, but the part of the parent under it is
  // painted again first: the child's open half follows the parent.
  painter.colour[p] = kBlue;
  InvalidateRect(c, nullptr, TRUE);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(10 + 55, 10 + 25), kBlue);
  EXPECT_EQ(DesktopPixel(10 + 25, 10 + 25), kGreen);
  // Screen point (160, 60) lies in the parent but outside the child.
  EXPECT_EQ(DesktopPixel(10 + 150, 10 + 50), kRed) << "the rest of the parent was not repainted";
}

TEST_F(WinPaintTest, OverlappingSiblingsKeepTheirOrderWhateverRepaints) {
  HWND p = MakeRecorder("P", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND low = MakeRecorder("low", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, p);
  HWND high = MakeRecorder("high", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, p);
  // Children are created at the bottom: raise the second above the first.
  SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  painter.colour[p] = kRed;
  painter.colour[low] = kGreen;
  painter.colour[high] = kBlue;
  platform::ui::ComposeDesktop();
  // (70, 70) lies under both children (low spans 10 to 109, high 50 to 149); (20, 20) lies under
  // low alone.
  EXPECT_EQ(DesktopPixel(70, 70), kBlue);
  InvalidateRect(low, nullptr, TRUE);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(70, 70), kBlue);
  EXPECT_EQ(DesktopPixel(20, 20), kGreen);
  // A direct draw of the lower one leaves the upper one alone.
  HDC dc = GetDC(low);
  RECT all{0, 0, 100, 100};
  HBRUSH b = CreateSolidBrush(RGB(9, 9, 9));
  FillRect(dc, &all, b);
  DeleteObject(b);
  ReleaseDC(low, dc);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(70, 70), kBlue);
  EXPECT_EQ(DesktopPixel(20, 20), RGB(9, 9, 9));
}

TEST_F(WinPaintTest, HiddenAndRedrawOffWindowsDoNotPaint) {
  HWND p = MakeRecorder("P", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND c = MakeRecorder("C", WS_CHILD, 0, 0, 50, 50, p);
  painter.colour[p] = kRed;
  painter.colour[c] = kGreen;
  platform::ui::ComposeDesktop();
  // The child lacks WS_VISIBLE, so it has not been painted and the parent shows at (10, 10).
  EXPECT_EQ(painter.paints[c], 0);
  EXPECT_EQ(DesktopPixel(10, 10), kRed);
  ShowWindow(c, SW_SHOW);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(10, 10), kGreen);
  const int before = painter.paints[p];
  SendMessage(p, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(p, nullptr, TRUE);
  platform::ui::ComposeDesktop();
  // With redraw off, the invalidation brings no paint; once it is back on, the next invalidation
  // brings exactly one.
  EXPECT_EQ(painter.paints[p], before);
  SendMessage(p, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(p, nullptr, TRUE);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(painter.paints[p], before + 1);
}

TEST_F(WinPaintTest, FrameStylesSetTheClientArea) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    // Distances from each edge of the window to the same edge of its client area.
    RECT insets;  // left, top, right, bottom
  };
  const Case cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_POPUP | WS_CAPTION, 0, {3, 22, 3, 3}},
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, {4, 23, 4, 4}},
      {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {WS_POPUP | WS_VSCROLL, 0, {0, 0, 16, 0}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, WS_EX_LEFTSCROLLBAR, {16, 0, 0, 16}},
  };
  for (const Case& k : cases) {
    // Each window is 200 by 150 at (100, 100), so with the caption insets the client origin is
    // (103, 122) and the client area 194 by 125.
    HWND w = MakeRecorder("F", k.style, 100, 100, 200, 150, nullptr, 0, k.exStyle);
    RECT c;
    GetClientRect(w, &c);
    POINT o{0, 0};
    ClientToScreen(w, &o);
    // The style is printed in hex to tell the failing case apart.
    EXPECT_EQ(o.x - 100, k.insets.left) << std::hex << k.style;
    EXPECT_EQ(o.y - 100, k.insets.top) << std::hex << k.style;
    EXPECT_EQ(c.right, 200 - k.insets.left - k.insets.right) << std::hex << k.style;
    EXPECT_EQ(c.bottom, 150 - k.insets.top - k.insets.bottom) << std::hex << k.style;
    // Destroyed before the next case so its windows do not pile up on the desktop.
    DestroyWindow(w);
  }
}

TEST_F(WinPaintTest, DesktopComposesThroughRegionsAndAlpha) {
  // A black desktop makes the last check tell the bare desktop from either window.
  platform::ui::SetDesktopColour(RGB(0, 0, 0));
  HWND low = MakeRecorder("low", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Made second, high lies above low, so the centre shows blue.
  HWND high = MakeRecorder("high", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  painter.colour[low] = kRed;
  painter.colour[high] = kBlue;
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(50, 50), kBlue);
  // The upper window becomes an ellipse: its corners show the window below.
  SetWindowRgn(high, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(50, 50), kBlue);
  // (2, 2) lies outside the ellipse, so both the pixel and WindowFromPoint go to the window below.
  EXPECT_EQ(DesktopPixel(2, 2), kRed);
  EXPECT_EQ(WindowFromPoint(POINT{2, 2}), low);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), high);
  // Half transparent over red.
  SetWindowLong(high, GWL_EXSTYLE, GetWindowLong(high, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
  // Alpha 128 of 255 over red gives blue about 255 * 128 / 255 = 128 and red about 255 * 127 / 255
  // = 127, hence the tolerance of 2.
  EXPECT_TRUE(SetLayeredWindowAttributes(high, 0, 128, LWA_ALPHA));
  platform::ui::ComposeDesktop();
  const COLORREF mixed = DesktopPixel(50, 50);
  EXPECT_NEAR(GetRValue(mixed), 127, 2);
  EXPECT_NEAR(GetBValue(mixed), 128, 2);
  // Hidden and minimised windows are not on the frame.
  ShowWindow(high, SW_HIDE);
  platform::ui::ComposeDesktop();
  EXPECT_EQ(DesktopPixel(50, 50), kRed);
  ShowWindow(low, SW_MINIMIZE);
  platform::ui::ComposeDesktop();
  // With high hidden and low minimised, nothing is left above the black desktop.
  EXPECT_EQ(DesktopPixel(50, 50), RGB(0, 0, 0));
}

TEST_F(WinPaintTest, LayeredEntryPointIsFoundByName) {
  HMODULE user = LoadLibrary("User32.dll");
  ASSERT_NE(user, nullptr);
  auto fn = reinterpret_cast<BOOL (*)(HWND, COLORREF, BYTE, DWORD)>(GetProcAddress(user, "SetLayeredWindowAttributes"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(GetProcAddress(user, "NoSuchEntry"), nullptr);
  EXPECT_EQ(LoadLibrary("gdi32.dll"), nullptr);
  HWND w = MakeRecorder("W", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // The call is expected to fail while the window lacks WS_EX_LAYERED.
  EXPECT_FALSE(fn(w, 0, 100, LWA_ALPHA)) << "not layered yet";
  // Sets the extended style to WS_EX_LAYERED alone, replacing whatever was there.
  SetWindowLong(w, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED));
  EXPECT_TRUE(fn(w, 0, 100, LWA_ALPHA));
  // Balances the LoadLibrary of User32.dll above.
  FreeLibrary(user);
}

TEST_F(WinPaintTest, DesktopSavesAsPng) {
  HWND w = MakeRecorder("W", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 20, 20, 200, 120);
  painter.colour[w] = kGreen;
  const std::string path = ::testing::TempDir() + "desktop.png";
  ASSERT_TRUE(platform::ui::SaveDesktopPng(path));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Zeroed so that a short read leaves no stale bytes to compare.
  unsigned char sig[8] = {};
  EXPECT_EQ(fread(sig, 1, 8, f), 8u);
  fclose(f);
  // A PNG file's signature has 'P' as its second byte.
  EXPECT_EQ(sig[1], 'P');
  // Removed so that later runs do not read a stale file.
  remove(path.c_str());
}

}  // namespace
