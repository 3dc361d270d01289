// The skinned dialog on the desktop: sizing by its skin, hit codes at every
// border, corner and caption button, caption buttons and body moves driven
// by the pointer, placing controls, default fonts, the work-area and
// tracking limits, backgrounds and shapes, the plain fallback of a missing
// skin, translucency, and opening web addresses.
#include "lobby/skin/SkinDialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "lobby/skin/FileBounds.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/LogWatch.h"
#include "tests/support/XdgOpenStub.h"

namespace {

using platform::ui::MouseButton;
using platform::ui::MouseMove;
using skintest::CTestSkinDlg;
using skintest::FrameIni;
using skintest::IniText;
using skintest::SkinFolder;
using skintest::WindowRectOf;

// Fixture that builds one skinned dialog per call from a synthetic frame folder and checks it on
// the test desktop; it owns the dialog so TearDown can destroy whatever a test left open.
class SkinDialogTest : public skintest::SkinDesktopTest {
 protected:
  // A dialog wearing `ini` as "skin.ini" (the synthetic frame beside it).
  CTestSkinDlg& Make(const IniText& ini, const DLGITEM* items = nullptr, UINT count = 0,
                     DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE) {
    // The frame bitmaps are written again on every call, so a test can call Make repeatedly in one
    // folder.
    skintest::WriteFrame(f_);
    f_.Ini("skin.ini", ini);
    // Creating a new dialog here frees the previous CTestSkinDlg, so a caller that made one before
    // must already have destroyed its window.
    dlg_ = std::make_unique<CTestSkinDlg>(f_.folder(), "skin.ini", items, count, style);
    // The hook is copied onto the dialog before Make runs, so controls can be subclassed and
    // placed while the dialog is being set up.
    if (dress_) dlg_->dress = dress_;
    EXPECT_TRUE(dlg_->Make());
    Pump();
    return *dlg_;
  }
  // Screen position of client pixel (0,0), used to turn client coordinates from the skin into
  // desktop pixels for PixelAt.
  CPoint ClientOrigin() const {
    CPoint p(0, 0);
    dlg_->ClientToScreen(&p);
    return p;
  }
  // Sends the hit-test message straight to the dialog's handler with screen coordinates packed
  // into the LPARAM, so no real pointer movement is involved.
  LRESULT Hit(int x, int y) const { return dlg_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
  // Many tests destroy their window themselves, so the handle is checked first to avoid destroying
  // it twice.
  void TearDown() override {
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
    SkinDesktopTest::TearDown();
  }

  SkinFolder f_;
  std::unique_ptr<CTestSkinDlg> dlg_;
  // Optional hook copied onto each dialog Make creates; it stays empty unless a test sets it.
  std::function<void(CTestSkinDlg*)> dress_;
};

// The WS_CAPTION bit is expected to be removed, because the skin's frame takes the place of the
// platform caption. The window size is the client size plus the frame widths, and the client
// origin sits at the left and top frame offsets.
TEST_F(SkinDialogTest, TheWindowIsItsClientAreaWrappedInTheSkinsFrame) {
  CTestSkinDlg& d = Make(FrameIni());
  EXPECT_EQ(d.loadResult, 1);
  EXPECT_TRUE(d.IsSkinned());
  EXPECT_EQ(d.GetStyle() & WS_CAPTION, 0u);
  const CRect w = WindowRectOf(d);
  EXPECT_EQ(w.Width(), 300 + skintest::kLeftW + skintest::kRightW);
  EXPECT_EQ(w.Height(), 200 + skintest::kTop + skintest::kBottom);
  CRect c;
  d.GetClientRect(&c);
  EXPECT_EQ(c.Size(), CSize(300, 200));
  EXPECT_EQ(ClientOrigin(), CPoint(w.left + skintest::kLeftW, w.top + skintest::kTop));
  // The frame is on the desktop: corners, edges, the client background.
  EXPECT_EQ(skintest::PixelAt(w.left, w.top), skintest::kTopLeft);
  EXPECT_EQ(skintest::PixelAt(w.right - 1, w.top), skintest::kTopRight);
  EXPECT_EQ(skintest::PixelAt(w.left, w.top + 100), skintest::kLeft);
  EXPECT_EQ(skintest::PixelAt(w.right - 1, w.bottom - 1), skintest::kBottomRight);
  EXPECT_EQ(skintest::PixelAt(w.left + 150, w.top + 100), skintest::kBackground);
}

// A Shape Size is used only when both parts are in range. The cases show width 0 and width 10000
// rejected, and 9999 by 1 accepted. A rejected size falls back to 309 x 236, the size the frame
// itself gives.
TEST_F(SkinDialogTest, ShapeSizeIsTakenOnlyWithinItsRange) {
  struct Case {
    const char* size;
    CSize expected;
  };
  const Case cases[] = {{"(350,260)", {350, 260}}, {"(0,500)", {309, 236}}, {"(10000,500)", {309, 236}},
                        {"(9999,1)", {9999, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CTestSkinDlg& d = Make(FrameIni().Set("Shape", "Size", c.size));
    EXPECT_EQ(WindowRectOf(d).Size(), c.expected);
    // The window is destroyed before the next Make replaces dlg_.
    d.DestroyWindow();
  }
}

// With WS_THICKFRAME the outer band, whose width is the system frame metric, yields resize codes,
// and a grip square at the bottom-right yields HTBOTTOMRIGHT. The caption buttons are matched
// before the borders.
TEST_F(SkinDialogTest, HitCodesAtEveryBorderCornerAndCaptionButton) {
  Make(FrameIni(), nullptr, 0, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
  const CRect r = WindowRectOf(*dlg_);
  const int frame = GetSystemMetrics(SM_CXFRAME);
  const int grip = GetSystemMetrics(SM_CXSIZE);
  struct Case {
    const char* where;
    CPoint p;
    LRESULT code;
  };
  // The "client corner" point (4,30) is the first client pixel, which gives left and top frame
  // offsets of 4 and 30.
  const Case resizable[] = {
      {"close", {r.right - 25, r.top + 5}, HTCLOSE},
      {"close, last pixel", {r.right - 6, r.top + 14}, HTCLOSE},
      {"maximise", {r.right - 40, r.top + 10}, HTMAXBUTTON},
      {"minimise", {r.right - 75, r.top + 10}, HTMINBUTTON},
      {"top-left", {r.left, r.top}, HTTOPLEFT},
      {"top", {r.left + 100, r.top + frame - 1}, HTTOP},
      {"top-right", {r.right - 1, r.top}, HTTOPRIGHT},
      {"left", {r.left + frame - 1, r.top + 100}, HTLEFT},
      {"right", {r.right - frame, r.top + 100}, HTRIGHT},
      {"bottom-left", {r.left, r.bottom - 1}, HTBOTTOMLEFT},
      {"bottom", {r.left + 100, r.bottom - frame}, HTBOTTOM},
      {"bottom-right", {r.right - 1, r.bottom - 1}, HTBOTTOMRIGHT},
      {"grip", {r.right - grip, r.bottom - grip}, HTBOTTOMRIGHT},
      {"caption", {r.left + 100, r.top + 20}, HTCAPTION},
      {"client", {r.left + 100, r.top + 100}, HTCLIENT},
      {"client corner", {r.left + 4, r.top + 30}, HTCLIENT},
  };
  for (const Case& c : resizable) EXPECT_EQ(Hit(c.p.x, c.p.y), c.code) << c.where;
  dlg_->DestroyWindow();

  // Without WS_THICKFRAME the same skin gives no resize codes. The frame edges report HTBORDER and
  // the top-left corner counts as caption.
  Make(FrameIni());
  const CRect f = WindowRectOf(*dlg_);
  const Case fixed[] = {
      {"close", {f.right - 25, f.top + 5}, HTCLOSE},
      {"top-left", {f.left, f.top}, HTCAPTION},
      {"left edge", {f.left + 3, f.top + 100}, HTBORDER},
      {"right edge", {f.right - 5, f.top + 100}, HTBORDER},
      {"bottom edge", {f.left + 100, f.bottom - 1}, HTBORDER},
      {"caption", {f.left + 100, f.top + 29}, HTCAPTION},
      {"client", {f.left + 4, f.top + 30}, HTCLIENT},
      {"client, last pixel", {f.right - 6, f.bottom - 7}, HTCLIENT},
  };
  for (const Case& c : fixed) EXPECT_EQ(Hit(c.p.x, c.p.y), c.code) << c.where;
}

// A caption button fires its system command only when the press and the release both land on it.
// While it is held, leaving and re-entering it switches between the normal and pressed images.
TEST_F(SkinDialogTest, CaptionButtonsActWhenReleasedOverThemselves) {
  CTestSkinDlg& d = Make(FrameIni());
  const CRect r = WindowRectOf(d);
  const CPoint close(r.right - 15, r.top + 10), max(r.right - 40, r.top + 10), min(r.right - 65, r.top + 10);
  const CPoint caption(r.left + 100, r.top + 15);
  CSkinWindow* skin = d.GetSkinWindow();
  // Hover lights the button.
  MouseMove(close.x, close.y);
  Pump();
  EXPECT_EQ(skintest::PixelAt(close.x, close.y), skintest::kCloseHot);
  // Pressed: its pressed image; the pointer leaves with the button held:
  // drawn normal; back over it: pressed again; released there: closes.
  MouseButton(0, true);
  Pump();
  EXPECT_EQ(skintest::PixelAt(close.x, close.y), skintest::kCloseDown);
  MouseMove(caption.x, caption.y);
  Pump();
  EXPECT_EQ(skintest::PixelAt(close.x, close.y), skintest::kTopRight);
  // The press is remembered even though the button is drawn normal while the pointer is elsewhere.
  EXPECT_EQ(skin->GetPressedButton(), SKIN_ANCHOR_CLOSE);
  // While the close button is held, the minimise button does not light up.
  MouseMove(min.x, min.y);
  Pump();
  // While a press is held, no other button takes the hover look.
  EXPECT_NE(skintest::PixelAt(min.x, min.y), skintest::kMinHot);
  MouseMove(close.x, close.y);
  Pump();
  EXPECT_EQ(skintest::PixelAt(close.x, close.y), skintest::kCloseDown);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(d.sysCommands, std::vector<UINT>{SC_CLOSE});
  EXPECT_EQ(skin->GetPressedButton(), SKIN_ANCHOR_NONE);
  // Released elsewhere in the frame: nothing, and the press is forgotten.
  d.sysCommands.clear();
  MouseButton(0, true);
  MouseMove(caption.x, caption.y);
  MouseButton(0, false);
  Pump();
  EXPECT_TRUE(d.sysCommands.empty());
  EXPECT_EQ(skin->GetPressedButton(), SKIN_ANCHOR_NONE);
  EXPECT_EQ(skintest::PixelAt(close.x, close.y), skintest::kTopRight);
  // Maximise and minimise.
  platform::ui::Click(max.x, max.y);
  Pump();
  platform::ui::Click(min.x, min.y);
  Pump();
  EXPECT_EQ(d.sysCommands, (std::vector<UINT>{SC_MAXIMIZE, SC_MINIMIZE}));
  // Straight from a hot button into the client area: still drawn hot.
  MouseMove(close.x, close.y);
  Pump();
  MouseMove(r.left + 100, r.top + 100);
  Pump();
  EXPECT_EQ(skintest::PixelAt(close.x, close.y), skintest::kCloseHot);
}

// With BodyMove on, dragging in the client area moves the window by the pointer's total travel.
// From (100,100) to (140,125) that is 40 right and 25 down. With BodyMove off, the window stays
// put.
TEST_F(SkinDialogTest, BodyMoveDragsTheWindowByItsClientArea) {
  for (const char* on : {"1", "0"}) {
    SCOPED_TRACE(on);
    CTestSkinDlg& d = Make(FrameIni().Set("Background", "BodyMove", on));
    const CRect before = WindowRectOf(d);
    MouseMove(before.left + 100, before.top + 100);
    MouseButton(0, true);
    MouseMove(before.left + 130, before.top + 120);
    MouseMove(before.left + 140, before.top + 125);
    MouseButton(0, false);
    Pump();
    const CRect after = WindowRectOf(d);
    if (on[0] == '1') {
      EXPECT_EQ(after.TopLeft(), CPoint(before.left + 40, before.top + 25));
    } else {
      EXPECT_EQ(after.TopLeft(), before.TopLeft());
    }
    d.DestroyWindow();
  }
}

// The section Rect "(30,60,80,20)" is in window coordinates. Taking off the 4 and 30 frame offsets
// gives the client position (26,30). The width and height in the Rect are ignored: the control
// keeps its 80 x 30 from the table.
TEST_F(SkinDialogTest, ControlsArePlacedAtTheirSectionsRect) {
  static const DLGITEM items[] = {
      {"Button", 1001, WS_VISIBLE, 0, "A", {10, 10, 90, 40}},
      {"Static", 1002, WS_VISIBLE, 0, "B", {10, 50, 90, 70}},
  };
  Make(FrameIni().Set("Btn_A", "Rect", "(30,60,80,20)"), items, 2);
  CWnd* button = dlg_->GetDlgItem(1001);
  EXPECT_TRUE(dlg_->PlaceControl(button, "Btn_A"));
  CRect r;
  button->GetWindowRect(&r);
  dlg_->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(26, 30, 106, 60)) << "window to client, size kept";
  EXPECT_EQ(::GetTopWindow(*dlg_), button->m_hWnd) << "raised above its siblings";
  // An empty section name or a null control is refused and reported as false.
  EXPECT_FALSE(dlg_->PlaceControl(button, ""));
  EXPECT_FALSE(dlg_->PlaceControl(nullptr, "Btn_A"));
}

// Controls placed as a person reads them are tabbed in that order both
// ways, whatever order the table made them in; the label among them is
// passed over.
TEST_F(SkinDialogTest, ControlsPlacedInReadingOrderAreTabbedInIt) {
  // The table creates the controls as Cancel, edit, OK, label. That is not their reading order,
  // which is label, edit, OK, Cancel.
  static const DLGITEM items[] = {
      {"Button", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, "取消", {10, 10, 90, 40}},
      {"Edit", 1001, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, "", {10, 50, 90, 70}},
      {"Button", IDOK, WS_VISIBLE | WS_TABSTOP, 0, "确定", {10, 80, 90, 110}},
      {"Static", 1002, WS_VISIBLE, 0, "名字", {10, 120, 90, 140}},
  };
  IniText ini = FrameIni();
  ini.Set("Stc_Name", "Rect", "(20,40,0,0)").Set("Edit_Name", "Rect", "(80,40,0,0)");
  ini.Set("Bt_OK", "Rect", "(40,100,0,0)").Set("Bt_Cancel", "Rect", "(140,100,0,0)");
  // Set up in the dress hook so the reading order is applied while Make builds the dialog, before
  // any test step runs.
  dress_ = [](CTestSkinDlg* d) {
    const CSkinDialog::SSkinPlace places[] = {{d->GetDlgItem(1002), "Stc_Name"},
                                              {d->GetDlgItem(1001), "Edit_Name"},
                                              {d->GetDlgItem(IDOK), "Bt_OK"},
                                              {d->GetDlgItem(IDCANCEL), "Bt_Cancel"}};
    d->PlaceInReadingOrder(places);
  };
  CTestSkinDlg& d = Make(ini, items, 4);
  // The first control in reading order ends up on top of the z-order.
  EXPECT_EQ(::GetTopWindow(d), d.GetDlgItem(1002)->m_hWnd);
  d.GetDlgItem(1001)->SetFocus();
  // Three forward Tabs from the edit reach OK, then Cancel, then wrap back to the edit. The label
  // has no WS_TABSTOP, so it is skipped.
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, false, 3), (std::vector<int>{IDOK, IDCANCEL, 1001}));
  // Backward from the edit the same ring is walked the other way: Cancel, then OK, then the edit.
  EXPECT_EQ(wintest::TabWalk(d.m_hWnd, true, 3), (std::vector<int>{IDCANCEL, IDOK, 1001}));
}

// Button and static default fonts and colours come from the two default sections. Keys that are
// left out keep their defaults, such as a black up colour and an empty static font name.
TEST_F(SkinDialogTest, DefaultTextStylesAreReadWithTheSkin) {
  IniText ini = FrameIni();
  ini.Set("BT_Def_Font", "FontName", "黑体").Set("BT_Def_Font", "FontSize", "2").Set("BT_Def_Font", "Over", "(1,2,3)");
  ini.Set("Stc_Def_Font", "FontSize", "20").Set("Stc_Def_Font", "Color", "(4,5,6)");
  CTestSkinDlg& d = Make(ini);
  EXPECT_EQ(d.m_strBtFontName, "黑体");
  // FontSize 2 is below the smallest size allowed and is raised to 4.
  EXPECT_EQ(d.m_nBtFontSize, 4);
  EXPECT_EQ(d.m_crBtOver, RGB(1, 2, 3));
  EXPECT_EQ(d.m_crBtUp, RGB(0, 0, 0));
  EXPECT_EQ(d.m_nStcFontSize, 20);
  EXPECT_EQ(d.m_crStc, RGB(4, 5, 6));
  EXPECT_EQ(d.m_strStcFontName, "");
}

// A title font's pixel height, as CreatePointFont made it from its points.
LONG PixelHeight(const CFont& font) {
  // GetLogFont copies the font's LOGFONT; the test only compares lfHeight.
  LOGFONT lf{};
  font.GetLogFont(&lf);
  return lf.lfHeight;
}

// The pixel height CreatePointFont gives a font of `points`.
LONG HeightOfPoints(int points) { return -MulDiv(points * 10, 96, 720); }

// Every reader keeps FontSize between 4 and 300 points and logs one line for each value it
// changes. Four sections hold the same bad value, so four lines are logged. An empty value gives 4
// with nothing logged.
TEST_F(SkinDialogTest, FontSizesAreBoundedWhereTheSkinIsRead) {
  struct Case {
    const char* value;
    int points;
    int logged;  // lines for the four readers together
  };
  // 214748365 is the smallest value whose tenfold passes INT_MAX, so it exercises overflow when
  // points are scaled by ten.
  const Case cases[] = {
      {"9", 9, 0},           {"4", 4, 0},           {"3", 4, 4},
      {"0", 4, 4},           {"-1", 4, 4},          {"-2147483648", 4, 4},
      {"300", 300, 0},       {"301", 300, 4},       {"214748365", 300, 4},
      {"2000000000", 300, 4}, {"2147483647", 300, 4}, {"", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    orvtest::LogWatch log;
    IniText ini = FrameIni();
    for (const char* section : {"BT_Def_Font", "Stc_Def_Font", "Btn_A", "Stc_A"})
      ini.Set(section, "FontSize", c.value);
    CTestSkinDlg& d = Make(ini);
    EXPECT_EQ(d.m_nBtFontSize, c.points);
    EXPECT_EQ(d.m_nStcFontSize, c.points);
    CSkinButton button;
    CSkinStatic text;
    EXPECT_TRUE(d.ApplyButtonFont(&button, "Btn_A", 0));
    EXPECT_TRUE(d.ApplyStaticFont(&text, "Stc_A"));
    EXPECT_EQ(PixelHeight(button.GetTitleFont()), HeightOfPoints(c.points));
    EXPECT_EQ(PixelHeight(text.GetTitleFont()), HeightOfPoints(c.points));
    EXPECT_EQ(log.Count("]FontSize的值"), c.logged);
    d.DestroyWindow();
  }
  // Sizes handed over by code are kept to the same range.
  for (const int points : {INT_MAX, 214748365, INT_MIN, 0}) {
    // SetTextStyle clamps on its own: any positive size gives kMaxFontPoints, while zero or a
    // negative size gives 1 point.
    SCOPED_TRACE(points);
    CSkinButton button;
    CSkinStatic text;
    button.SetTextStyle(TRUE, "", points, 0, 0, 0, 0);
    text.SetTextStyle(TRUE, "", points, 0);
    // HeightOfPoints(300) is -MulDiv(3000,96,720) = -400; for 1 point it is -MulDiv(10,96,720) =
    // -1.
    const LONG expected = HeightOfPoints(points > 0 ? kMaxFontPoints : 1);
    EXPECT_EQ(PixelHeight(button.GetTitleFont()), expected);
    EXPECT_EQ(PixelHeight(text.GetTitleFont()), expected);
  }
}

// The work area starts at (40,30), away from the desktop origin, so a clamp that only used 0 would
// be caught.
TEST_F(SkinDialogTest, MovesStopAtAWorkAreaThatStartsInward) {
  CTestSkinDlg& d = Make(FrameIni());
  platform::SetWorkArea(RECT{40, 30, 800, 600});
  // Each pair gives the requested x (also used as y) and the expected left edge. A request of 10
  // or -30 snaps to 40, while 41, 100 and -50 are kept.
  const std::pair<int, int> moves[] = {{10, 40}, {-30, 40}, {41, 41}, {-50, -50}, {100, 100}};
  for (const auto& m : moves) {
    d.SetWindowPos(nullptr, m.first, m.first, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(WindowRectOf(d).left, m.second) << m.first;
  }
  // Only the top is corrected here: y 10 becomes 30, and x 100 is left alone.
  d.SetWindowPos(nullptr, 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(WindowRectOf(d).TopLeft(), CPoint(100, 30));
}

// The skin's limits are merged with the ones the system proposes. The minimum tracking size takes
// the larger value: x rises from 100 to 200, and y keeps 300 over the skin's 150. The maximum
// takes the smaller: x drops from 1000 to 500, and y keeps 300 under 400.
TEST_F(SkinDialogTest, TrackingLimitsComeFromTheSkin) {
  IniText ini = FrameIni();
  ini.Set("Background", "HaveMinSize", "1").Set("Background", "MinSize", "(200,150)");
  ini.Set("Background", "HaveMaxSize", "1").Set("Background", "MaxSize", "(500,400)");
  CTestSkinDlg& d = Make(ini);
  MINMAXINFO mm{};
  mm.ptMaxSize = POINT{800, 600};
  mm.ptMinTrackSize = POINT{100, 300};
  mm.ptMaxTrackSize = POINT{1000, 300};
  d.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  // The maximised size is 3 pixels smaller in each direction than proposed: 800 becomes 797 and
  // 600 becomes 597.
  EXPECT_EQ(mm.ptMaxSize.x, 797);
  EXPECT_EQ(mm.ptMaxSize.y, 597);
  EXPECT_EQ(mm.ptMinTrackSize.x, 200);
  EXPECT_EQ(mm.ptMinTrackSize.y, 300);
  EXPECT_EQ(mm.ptMaxTrackSize.x, 500);
  EXPECT_EQ(mm.ptMaxTrackSize.y, 300);
}

// With a 300 x 200 client and a 60 x 60 bitmap, the placements work out as follows. Type 1 centres
// it at ((300-60)/2, (200-60)/2) = (120,70). Type 4 puts it at the bottom-right (240,140). Type 2
// offsets it by the frame, (-4,-30). Type 3 stretches it 5 x 3.33, moving the mark to about
// (52,136).
TEST_F(SkinDialogTest, BackgroundBitmapTypesPlaceTheBitmap) {
  // A 60 x 60 bitmap with one marked pixel at (10, 40).
  constexpr COLORREF kMark = RGB(255, 0, 0), kFill = RGB(0, 0, 255);
  struct Case {
    const char* type;
    CPoint mark;  // client coordinates
    CPoint fill;
  };
  const Case cases[] = {
      {"0", {10, 40}, {11, 40}},
      {"0", {70, 100}, {30, 30}},  // tiled
      {"1", {120 + 10, 70 + 40}, {0, 0}},
      {"2", {10 - 4, 40 - 30}, {10, 10}},  // from the window's top-left corner
      {"3", {52, 136}, {60, 100}},          // stretched 5 x 3.33
      {"4", {240 + 10, 140 + 40}, {299, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The bitmap is written again on each pass because every case makes a new dialog in the same
    // folder.
    f_.Bmp("bg.bmp", 60, 60, [&](int x, int y) { return x == 10 && y == 40 ? kMark : kFill; });
    CTestSkinDlg& d = Make(FrameIni()
                               .Set("Background", "HaveBitmap", "1")
                               .Set("Background", "Bitmap", "bg.bmp")
                               .Set("Background", "BitmapType", c.type));
    const CPoint o = ClientOrigin();
    EXPECT_EQ(skintest::PixelAt(o.x + c.mark.x, o.y + c.mark.y), kMark);
    const COLORREF fill = skintest::PixelAt(o.x + c.fill.x, o.y + c.fill.y);
    // Pixels outside the bitmap may show the client background, so either colour passes.
    EXPECT_TRUE(fill == kFill || fill == skintest::kBackground) << std::hex << fill;
    d.DestroyWindow();
  }
}

// Setting new window text must redraw the caption. The width of the white ink in the top 30 rows
// grows with the longer title, and the window stays visible.
TEST_F(SkinDialogTest, NewWindowTextIsDrawnInTheCaption) {
  CTestSkinDlg& d = Make(FrameIni()
                             .Set("Caption", "Have", "1")
                             .Set("Caption", "Rect", "(10,2,200,26)")
                             .Set("Caption", "TextColor", "(255,255,255)"));
  const CRect w = WindowRectOf(d);
  const CRect band(w.left, w.top, w.right, w.top + 30);
  const CRect first = skintest::DesktopInk(band, RGB(255, 255, 255));
  EXPECT_FALSE(first.IsRectEmpty());
  d.SetWindowText("新的标题文字更长一些");
  Pump();
  const CRect second = skintest::DesktopInk(band, RGB(255, 255, 255));
  EXPECT_GT(second.Width(), first.Width());
  EXPECT_TRUE(d.IsWindowVisible());
  CString text;
  d.GetWindowText(text);
  EXPECT_EQ(text, "新的标题文字更长一些");
}

// An Alpha key in the skin makes the window layered with that opacity. SetWindowAlpha can also
// make an opaque window layered later.
TEST_F(SkinDialogTest, TranslucentSkinsMakeTheWindowLayered) {
  CTestSkinDlg& d = Make(FrameIni().Set("Background", "Alpha", "128"));
  EXPECT_NE(d.GetExStyle() & WS_EX_LAYERED, 0u);
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(d, nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 128);
  d.DestroyWindow();
  CTestSkinDlg& opaque = Make(FrameIni());
  EXPECT_EQ(opaque.GetExStyle() & WS_EX_LAYERED, 0u);
  EXPECT_TRUE(SetWindowAlpha(&opaque, 200));
  ASSERT_TRUE(GetLayeredWindowAttributes(opaque, nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
}

// Shape type 3 carries a second size, background and outline. Switching between them resizes the
// window but keeps its top-left corner. The key-coloured 50 x 50 corner of shape2.bmp is cut out
// of the window region, so WindowFromPoint there does not find the dialog.
TEST_F(SkinDialogTest, TheTwoShapesSwitchSizeOutlineAndBackground) {
  f_.Bmp("bg1.bmp", 10, 10, RGB(10, 200, 10));
  f_.Bmp("bg2.bmp", 10, 10, RGB(200, 10, 10));
  // The second shape cuts off its top-left 50 x 50.
  f_.Bmp("shape2.bmp", 400, 260, [](int x, int y) { return x < 50 && y < 50 ? skintest::kKey : RGB(1, 1, 1); });
  IniText ini = FrameIni();
  ini.Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "bg1.bmp").Set("Background", "Bitmap2", "bg2.bmp");
  ini.Set("Shape", "Type", "3").Set("Shape", "Size", "(320,240)").Set("Shape", "Size2", "(400,260)");
  ini.Set("Shape", "BmpFileName2", "shape2.bmp").Set("Shape", "DataFileName2", "shape2.dat");
  CTestSkinDlg& d = Make(ini);
  EXPECT_EQ(WindowRectOf(d).Size(), CSize(320, 240));
  d.GetSkinWindow()->ApplyAltShape(&d);
  Pump();
  const CRect alt = WindowRectOf(d);
  EXPECT_EQ(alt.Size(), CSize(400, 260));
  EXPECT_EQ(skintest::PixelAt(alt.left + 200, alt.top + 130), RGB(200, 10, 10));
  EXPECT_NE(::WindowFromPoint(POINT{alt.left + 10, alt.top + 10}), d.m_hWnd) << "outside the outline";
  EXPECT_EQ(::WindowFromPoint(POINT{alt.left + 60, alt.top + 10}), d.m_hWnd);
  // Applying the second shape writes its outline data file beside the skin.
  EXPECT_FALSE(orvtest::ReadFile(f_.Os("shape2.dat")).empty());
  d.GetSkinWindow()->ApplyMainShape(&d);
  Pump();
  const CRect main = WindowRectOf(d);
  EXPECT_EQ(main.Size(), CSize(320, 240));
  EXPECT_EQ(main.TopLeft(), alt.TopLeft()) << "resized, not moved";
  EXPECT_EQ(skintest::PixelAt(main.left + 160, main.top + 120), RGB(10, 200, 10));
}

// Without a usable skin the dialog keeps working with plain drawing.
TEST_F(SkinDialogTest, AMissingSkinLeavesAPlainWorkingDialog) {
  // The skin either cannot be found or has no frame bitmap. In both cases the dialog keeps the
  // platform caption, a 300 x 200 client area, a plain button that draws its text, and working
  // clicks. The reason is logged once.
  static const DLGITEM items[] = {{"Button", 1001, WS_VISIBLE | WS_TABSTOP, 0, "确定", {100, 150, 180, 176}}};
  CSkinButton button;
  dress_ = [&](CTestSkinDlg* d) {
    button.SubclassDlgItem(1001, d);
    d->ApplyButtonBitmaps(&button, "Btn_OK", 0);
    d->ApplyDefaultButtonFont(&button, 0);
    d->PlaceControl(&button, "Btn_OK");
  };
  // Character 3 tells the cases apart: 's' in "no skin file" and 'f' in "no frame bitmap".
  for (const char* broken : {"no skin file", "no frame bitmap"}) {
    SCOPED_TRACE(broken);
    orvtest::LogWatch log;
    IniText ini = FrameIni().Set("Btn_OK", "Rect", "(50,60,80,26)").Set("Btn_OK", "Bmp_Up", "none.bmp");
    if (broken[3] == 'f') ini.Set("Skin", "Bitmap", "missing.bmp");
    skintest::WriteFrame(f_);
    f_.Ini("skin.ini", ini);
    // Skin_Missing.ini is never written, so that case has no ini to read at all.
    const char* file = broken[3] == 's' ? "Skin_Missing.ini" : "skin.ini";
    dlg_ = std::make_unique<CTestSkinDlg>(f_.folder(), file, items, 1, WS_POPUP | WS_VISIBLE);
    dlg_->dress = dress_;
    ASSERT_TRUE(dlg_->Make());
    Pump();
    CTestSkinDlg& d = *dlg_;
    EXPECT_FALSE(d.IsSkinned());
    EXPECT_EQ(d.GetStyle() & WS_CAPTION, WS_CAPTION) << "the platform's caption, to move and close it by";
    CRect c;
    d.GetClientRect(&c);
    EXPECT_EQ(c.Size(), CSize(300, 200));
    const CRect w = WindowRectOf(d);
    const CPoint o = ClientOrigin();
    EXPECT_EQ(Hit(w.left + 60, o.y - 5), HTCAPTION);
    // When only the bitmap is missing, the ini is still read, so its background colour is used.
    // Without any ini, the system 3D face colour is used.
    EXPECT_EQ(skintest::PixelAt(o.x + 20, o.y + 20),
              broken[3] == 's' ? GetSysColor(COLOR_3DFACE) : skintest::kBackground);
    // The button stays where the table put it, drawn as a plain button.
    CRect b;
    button.GetWindowRect(&b);
    d.ScreenToClient(&b);
    // With the ini readable, Btn_OK's Rect (50,60) still places the button. After the 4 and 30
    // offsets it lands at (46,30). Without the ini, it stays at the table's (100,150).
    EXPECT_EQ(b.TopLeft(), broken[3] == 's' ? CPoint(100, 150) : CPoint(46, 30));
    EXPECT_TRUE(button.HasPlainLook());
    EXPECT_EQ(skintest::PixelAt(o.x + b.left + 3, o.y + b.top + 10), GetSysColor(COLOR_BTNFACE));
    const CRect text = skintest::DesktopInk(CRect(o.x + b.left, o.y + b.top, o.x + b.right, o.y + b.bottom),
                                            GetSysColor(COLOR_BTNTEXT));
    EXPECT_FALSE(text.IsRectEmpty()) << "its text is drawn";
    platform::ui::Click(o.x + b.left + 40, o.y + b.top + 13);
    Pump();
    // The plain button still sends BN_CLICKED with its ID to the dialog.
    EXPECT_EQ(d.commands.back(), std::make_pair(1001, static_cast<int>(BN_CLICKED)));
    EXPECT_EQ(log.Count("窗口皮肤不可用"), 1);
    d.DestroyWindow();
  }
}

// OpenUrl trims surrounding spaces and tabs, then hands only web addresses to the xdg-open stub.
// The stub ends each address it receives with '|'.
TEST_F(SkinDialogTest, WebAddressesOpenAndOtherTextsAreRefused) {
  orvtest::XdgOpenStub xdgOpen;
  orvtest::LogWatch log;
  OpenUrl("  http://pay.example/pay.do?para=1 \t");
  // The open happens asynchronously, so the test waits for the stub to record it.
  ASSERT_TRUE(wintest::WaitFor([&] { return !xdgOpen.Opened().empty(); }));
  EXPECT_EQ(xdgOpen.Opened(), "http://pay.example/pay.do?para=1|");
  // The refused texts include other schemes, a program name, a backslash path, blank text and a
  // leading dash.
  for (const char* text : {"file:///etc/passwd", "calc.exe", "javascript:alert(1)", "\\home\\x\\run.sh", "", "   ",
                           "-http://a"}) {
    OpenUrl(text);
  }
  OpenUrl(nullptr);
  // This pause gives any wrongly accepted open time to show up before the stub's record is checked
  // again.
  usleep(200 * 1000);
  EXPECT_EQ(xdgOpen.Opened(), "http://pay.example/pay.do?para=1|");
  // These eight refused calls, seven texts and a null, are expected to produce exactly five log
  // lines.
  EXPECT_EQ(log.Count("拒绝打开不是网页的地址"), 5);
}

}  // namespace
