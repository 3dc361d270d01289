// The skinned button, drawn on the desktop inside a skinned dialog: masks,
// the four state bitmaps with their transparent colour, hover, pressed,
// disabled and greyed, check boxes, double clicks, titles by alignment and
// state, shared skins, the hover cursor and the default-button flag.
#include "lobby/skin/SkinButton.h"

#include <gtest/gtest.h>

#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/Gallery.h"

namespace {

using platform::ui::MouseButton;
using platform::ui::MouseMove;
using skintest::CTestSkinDlg;
using skintest::PixelAt;
using skintest::FrameIni;
using skintest::IniText;
using skintest::SkinFolder;

// Four distinct colours, one per state bitmap, so that a single desktop pixel tells which bitmap
// is being shown.
constexpr COLORREF kUp = RGB(10, 100, 10);
constexpr COLORREF kOver = RGB(10, 150, 10);
constexpr COLORREF kDown = RGB(10, 200, 10);
constexpr COLORREF kDis = RGB(100, 100, 110);
using skintest::kWhite;

// CreateBitmapMask is expected to turn the key-coloured pixels of the image black and to return a
// mask that is white exactly there. DrawMaskedBitmap then leaves the target's own pixels showing
// through those spots.
TEST(SkinBitmapMask, TheTransparentColourBecomesWhiteInTheMaskAndBlackInTheBitmap) {
  uitest::Canvas image(4, 1);
  const COLORREF row[] = {skintest::kKey, RGB(200, 10, 10), skintest::kKey, RGB(10, 10, 200)};
  for (int x = 0; x < 4; ++x) SetPixel(image.dc, x, 0, row[x]);
  SelectObject(image.dc, image.old);  // a bitmap selected elsewhere cannot be masked
  HBITMAP mask = CreateBitmapMask(image.bitmap, 4, 1, skintest::kKey);
  ASSERT_NE(mask, nullptr);
  // The image is reselected only so its pixels can be read back with At. It is taken out again
  // before every call that needs it unselected.
  image.old = SelectObject(image.dc, image.bitmap);
  EXPECT_EQ(image.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(image.At(1, 0), RGB(200, 10, 10));
  EXPECT_EQ(image.At(2, 0), RGB(0, 0, 0));
  EXPECT_EQ(image.At(3, 0), RGB(10, 10, 200));
  {
    // The mask is selected into a spare canvas just long enough to read it. It is deselected again
    // before being used for drawing.
    uitest::Canvas m(4, 1, true);
    HGDIOBJ old = SelectObject(m.dc, mask);
    EXPECT_EQ(GetPixel(m.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 2, 0), kWhite);
    EXPECT_EQ(GetPixel(m.dc, 3, 0), RGB(0, 0, 0));
    SelectObject(m.dc, old);
  }
  // Drawn through the mask, whatever colours the target DC was left with.
  uitest::Canvas target(4, 1, false, RGB(0, 90, 0));
  // Odd background and text colours are set on the target. The drawn pixels must not depend on
  // them, and the background colour must come back unchanged (checked below).
  SetBkColor(target.dc, RGB(1, 2, 3));
  SetTextColor(target.dc, RGB(4, 5, 6));
  SelectObject(image.dc, image.old);
  DrawMaskedBitmap(CDC::FromHandle(target.dc), 0, 0, 4, 1, image.bitmap, mask);
  image.old = SelectObject(image.dc, image.bitmap);
  EXPECT_EQ(target.At(0, 0), RGB(0, 90, 0));
  EXPECT_EQ(target.At(1, 0), RGB(200, 10, 10));
  EXPECT_EQ(target.At(2, 0), RGB(0, 90, 0));
  EXPECT_EQ(target.At(3, 0), RGB(10, 10, 200));
  EXPECT_EQ(GetBkColor(target.dc), RGB(1, 2, 3));
  DeleteObject(mask);
  // A null bitmap gives no mask.
  EXPECT_EQ(CreateBitmapMask(nullptr, 4, 1, 0), nullptr);
  // The image is selected into image.dc again at this point, so the call must fail whatever key is
  // passed.
  EXPECT_EQ(CreateBitmapMask(image.bitmap, 4, 1, 0), nullptr) << "selected into a DC";
}

// Each test builds a skin folder and a two-button dialog around button_. Button 1002 is a second
// tab stop and a push button used for contrast. Make may be called repeatedly within one test:
// each call replaces dlg_, and button_ is subclassed onto the new dialog's item.
class SkinButtonTest : public skintest::SkinDesktopTest {
 protected:
  // A state bitmap: its colour with the transparent colour in the top-left
  // 3 x 3 corner.
  void StateBmp(const char* name, COLORREF c, int w = 40, int h = 20) {
    // The generator gives each pixel's colour. The key in the 3 x 3 corner means a probe at (left
    // + 1, top + 1) must show whatever lies behind the button.
    f_.Bmp(name, w, h, [c](int x, int y) { return x < 3 && y < 3 ? skintest::kKey : c; });
  }
  // Writes the four state bitmaps and a Btn_A section. The Up, Over, Down and Dis entries are
  // title colours (white, yellow, cyan and near-black), which the title tests look for on the
  // desktop. Callers chain Set on the returned text to override single keys.
  IniText ButtonIni() {
    StateBmp("up.bmp", kUp);
    StateBmp("over.bmp", kOver);
    StateBmp("down.bmp", kDown);
    StateBmp("dis.bmp", kDis);
    IniText ini = FrameIni();
    ini.Set("Btn_A", "Rect", "(54,80,0,0)").Set("Btn_A", "Bmp_Up", "up.bmp").Set("Btn_A", "Bmp_Over", "over.bmp");
    ini.Set("Btn_A", "Bmp_Down", "down.bmp").Set("Btn_A", "Bmp_Dis", "dis.bmp");
    ini.Set("Btn_A", "FontSize", "9").Set("Btn_A", "Up", "(255,255,255)").Set("Btn_A", "Over", "(255,255,0)");
    ini.Set("Btn_A", "Down", "(0,255,255)").Set("Btn_A", "Dis", "(1,1,1)");
    return ini;
  }
  // The dialog with button 1001 (style `style`) dressed from Btn_A.
  CTestSkinDlg& Make(const IniText& ini, DWORD style = 0, const char* text = "",
                     std::function<void(CTestSkinDlg*)> more = nullptr) {
    skintest::WriteFrame(f_);
    f_.Ini("skin.ini", ini);
    // The template gives button 1001 a 140 x 60 rectangle. Tests can tell whether the bitmaps
    // resized it, because the bitmaps are 40 x 20 or 120 x 60.
    items_[0] = DLGITEM{"Button", 1001, WS_VISIBLE | WS_TABSTOP | style, 0, text, {10, 10, 150, 70}};
    items_[1] = DLGITEM{"Button", 1002, WS_VISIBLE | WS_TABSTOP, 0, "", {200, 150, 260, 180}};
    dlg_ = std::make_unique<CTestSkinDlg>(f_.folder(), "skin.ini", items_, 2);
    // The order matters. The button is subclassed first, then before_ runs so layout choices such
    // as the image-left layout are in place before ApplyButtonBitmaps sizes the button. Placement
    // and any extra dressing come last.
    dlg_->dress = [this, more](CTestSkinDlg* d) {
      button_.SubclassDlgItem(1001, d);
      if (before_) before_();
      d->ApplyButtonBitmaps(&button_, "Btn_A", -1);
      d->PlaceControl(&button_, "Btn_A");
      if (more) more(d);
    };
    EXPECT_TRUE(dlg_->Make());
    // Pumping lets the dialog paint before any desktop pixel is read.
    Pump();
    return *dlg_;
  }
  // The button's rectangle on the screen.
  CRect Screen() const {
    CRect r;
    button_.GetWindowRect(&r);
    return r;
  }
  // Reads the painted desktop rather than the button's state, so what it checks is what the user
  // would see.
  COLORREF Centre() const { return PixelAt(Screen().CenterPoint().x, Screen().CenterPoint().y); }
  void TearDown() override {
    // Loops destroy their dialogs themselves, hence the check for a live window.
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    SkinDesktopTest::TearDown();
  }

  SkinFolder f_;
  DLGITEM items_[2]{};
  std::function<void()> before_;  // runs before the button takes its bitmaps
  CSkinButton button_;
  CSkinButton other_;
  std::unique_ptr<CTestSkinDlg> dlg_;
};

// Walks one button through its states: the pointer over it, then pressed, then released (which
// must send BN_CLICKED to the dialog), then the pointer away, then disabled. The transparent
// corner is rechecked on the way.
TEST_F(SkinButtonTest, EachStateShowsItsBitmapThroughTheTransparentColour) {
  Make(ButtonIni());
  const CRect r = Screen();
  // The template's 140 x 60 is replaced by the 40 x 20 normal bitmap.
  EXPECT_EQ(r.Size(), CSize(40, 20)) << "resized to the normal bitmap";
  CPoint o(0, 0);
  dlg_->ClientToScreen(&o);
  EXPECT_EQ(r.TopLeft(), CPoint(o.x + 50, o.y + 50));
  EXPECT_EQ(Centre(), kUp);
  EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), skintest::kBackground) << "transparent corner";
  MouseMove(r.left + 20, r.top + 10);
  Pump();
  EXPECT_EQ(Centre(), kOver);
  MouseButton(0, true);
  Pump();
  EXPECT_EQ(Centre(), kDown);
  EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), skintest::kBackground);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(Centre(), kOver);
  ASSERT_FALSE(dlg_->commands.empty());
  EXPECT_EQ(dlg_->commands.back(), std::make_pair(1001, static_cast<int>(BN_CLICKED)));
  // The pointer leaves: normal again.
  MouseMove(r.left - 30, r.top + 10);
  Pump();
  EXPECT_EQ(Centre(), kUp);
  button_.EnableWindow(FALSE);
  Pump();
  EXPECT_EQ(Centre(), kDis);
  EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), skintest::kBackground);
}

// A 1600 x 1200 button far larger than the dialog. The painting buffers must cover at most the
// visible client area once, or twice when disabled, since the greyed picture is built in a second
// buffer. After painting, no buffer pixels may remain held.
TEST_F(SkinButtonTest, AButtonLargerThanItsDialogDrawsWhatShowsThroughBuffersOfThatAlone) {
  // Two halves of 800 columns, the transparent corner as the others have.
  f_.Bmp("big.bmp", 1600, 1200, [](int x, int y) { return x < 3 && y < 3 ? skintest::kKey : x < 800 ? kUp : kOver; });
  // With no hover or disabled bitmap, the disabled state falls back to the greyed normal bitmap,
  // whose centre shows COLOR_3DSHADOW.
  Make(ButtonIni().Set("Btn_A", "Bmp_Up", "big.bmp").Set("Btn_A", "Bmp_Over", "").Set("Btn_A", "Bmp_Dis", ""));
  ASSERT_EQ(Screen().Size(), CSize(1600, 1200)) << "sized by its picture";
  CRect client;
  dlg_->GetClientRect(&client);
  const int64_t shows = int64_t{client.Width()} * client.Height();
  struct Case {
    CPoint at;     // the button's place in the dialog
    CPoint probe;  // a point of the dialog
    COLORREF colour, disabled;
  };
  const COLORREF grey = GetSysColor(COLOR_3DSHADOW);
  // At x = -795 the button's column 800, where kUp gives way to kOver, lands on dialog x 5. Probe
  // x = 2 is column 797, which is kUp; probe x = 8 is column 803, which is kOver.
  const Case cases[] = {
      {{50, 50}, {60, 60}, kUp, grey},
      {{50, 50}, {51, 51}, skintest::kBackground, skintest::kBackground},  // the transparent corner
      // Its middle at the dialog's left edge: the halves where they belong.
      {{-795, -10}, {2, 5}, kUp, grey},
      {{-795, -10}, {8, 5}, kOver, grey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe.x);
    CPoint probe = c.probe;
    dlg_->ClientToScreen(&probe);
    for (const BOOL enabled : {TRUE, FALSE}) {
      button_.EnableWindow(enabled);
      // The move is made without repainting. The peak is then reset and the button invalidated, so
      // the statistics cover this one paint only.
      button_.MoveWindow(c.at.x, c.at.y, 1600, 1200, FALSE);
      ResetSkinBufferPeak();
      button_.Invalidate();
      Pump();
      EXPECT_EQ(PixelAt(probe.x, probe.y), enabled ? c.colour : c.disabled);
      // The drawing's and, greyed, the grey picture's.
      const SSkinBufferStats buffers = GetSkinBufferStats();
      EXPECT_GT(buffers.nPeakPixels, 0);
      EXPECT_LE(buffers.nPeakPixels, (enabled ? 1 : 2) * shows);
      EXPECT_EQ(buffers.nPixels, 0);
    }
  }
}

// With Bmp_Over and Bmp_Dis empty, hovering still shows kUp, and disabling greys the normal
// bitmap.
TEST_F(SkinButtonTest, MissingHoverAndDisabledBitmapsFallBackToTheNormalOne) {
  IniText ini = ButtonIni().Set("Btn_A", "Bmp_Over", "").Set("Btn_A", "Bmp_Dis", "");
  Make(ini);
  const CRect r = Screen();
  MouseMove(r.left + 20, r.top + 10);
  Pump();
  EXPECT_EQ(Centre(), kUp);
  // Disabled without its bitmap: the normal bitmap greyed (embossed in the
  // 3D colours), its transparent corner still transparent.
  button_.EnableWindow(FALSE);
  Pump();
  EXPECT_EQ(Centre(), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), skintest::kBackground);
}

TEST_F(SkinButtonTest, ACheckBoxShowsItsPressedBitmapWhileChecked) {
  IniText ini = ButtonIni();
  ini.Set("Btn_A", "Bmp_Over", "");
  // The image-left layout is set before the bitmaps are taken, so the button keeps its 140 x 60
  // template size.
  before_ = [this] { button_.SetImageLeftLayout(); };
  CTestSkinDlg& d =
      Make(ini, BS_AUTOCHECKBOX, "记住密码", [this](CTestSkinDlg* dlg) { dlg->ApplyButtonFont(&button_, "Btn_A", 0); });
  EXPECT_TRUE(button_.IsCheckBox());
  // The button is turned owner-drawn, yet it still remembers it is a check box.
  EXPECT_EQ(button_.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  const CRect r = Screen();
  EXPECT_EQ(r.Size(), CSize(140, 60)) << "no resizing in the image-left layout";
  // The image at the left edge, vertically centred; the title beside it.
  const int imageY = r.top + (60 - 20) / 2;
  EXPECT_EQ(PixelAt(r.left + 10, imageY + 10), kUp);
  const CRect title = skintest::DesktopInk(r, kWhite);
  // The title ink must start right of the 40-pixel-wide image.
  EXPECT_GE(title.left, r.left + 40);
  platform::ui::Click(r.left + 10, imageY + 10);
  Pump();
  EXPECT_TRUE(button_.GetCheck());
  EXPECT_EQ(button_.SendMessage(BM_GETCHECK), BST_CHECKED);
  // The pointer is moved away so that the checked look (kDown) is seen without hover or press.
  // There is no hover bitmap anyway.
  MouseMove(r.left - 5, r.top - 5);
  Pump();
  EXPECT_EQ(PixelAt(r.left + 10, imageY + 10), kDown) << "checked, not pressed";
  EXPECT_EQ(d.commands.back(), std::make_pair(1001, static_cast<int>(BN_CLICKED))) << "the parent gets the click";
  button_.SendMessage(BM_SETCHECK, BST_UNCHECKED);
  Pump();
  EXPECT_FALSE(button_.GetCheck());
  EXPECT_EQ(PixelAt(r.left + 10, imageY + 10), kUp);
  button_.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
  // An indeterminate state counts as checked.
  EXPECT_TRUE(button_.GetCheck());
  button_.SetCheck(FALSE, TRUE);
  EXPECT_FALSE(button_.GetCheck());
  // A push button is no check box.
  other_.SubclassDlgItem(1002, &d);
  other_.SetCheck(TRUE, TRUE);
  // SetCheck is ignored by a button that is not a check box.
  EXPECT_FALSE(other_.GetCheck());
}

TEST_F(SkinButtonTest, AQuickSecondClickIsASecondPress) {
  CTestSkinDlg& d = Make(ButtonIni());
  const CPoint c = Screen().CenterPoint();
  d.commands.clear();
  // Two clicks at the same spot in quick succession must each produce a command, not be taken as
  // one double click.
  platform::ui::Click(c.x, c.y);
  platform::ui::Click(c.x, c.y);
  Pump();
  EXPECT_EQ(d.commands.size(), 2u);
}

TEST_F(SkinButtonTest, TitlesAreAlignedAndColouredByState) {
  // A 120 x 60 button: the title's ink by alignment.
  StateBmp("big.bmp", kUp, 120, 60);
  // Every state shows the same bitmap, so only the title colour changes with state: white when up,
  // cyan when pressed, yellow when hovered.
  IniText ini = ButtonIni().Set("Btn_A", "Bmp_Up", "big.bmp").Set("Btn_A", "Bmp_Over", "").Set("Btn_A", "Bmp_Down", "");
  struct Case {
    BYTE align;
    std::function<void(const CRect& r, const CRect& ink)> check;
  };
  const Case cases[] = {
      {SKIN_TITLE_CENTRE,
       [](const CRect& r, const CRect& ink) {
         // A tolerance of a few pixels allows for glyph shapes inside the text box.
         EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 2);
         EXPECT_NEAR(ink.CenterPoint().y, r.CenterPoint().y, 3);
       }},
      {SKIN_TITLE_BOTTOM,
       [](const CRect& r, const CRect& ink) {
         EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 2);
         EXPECT_GE(ink.bottom, r.bottom - 4);
       }},
      {SKIN_TITLE_TOP,
       [](const CRect& r, const CRect& ink) {
         EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 2);
         EXPECT_LE(ink.top, r.top + 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    Make(ini, 0, "确定", [&](CTestSkinDlg* d) {
      d->ApplyButtonFont(&button_, "Btn_A", 0);
      button_.SetTitleAlign(c.align);
    });
    const CRect r = Screen();
    ASSERT_EQ(r.Size(), CSize(120, 60));
    const CRect ink = skintest::DesktopInk(r, kWhite);
    ASSERT_FALSE(ink.IsRectEmpty());
    c.check(r, ink);
    // Pressed: the pressed colour.
    MouseMove(r.left + 60, r.top + 30);
    MouseButton(0, true);
    Pump();
    EXPECT_TRUE(skintest::DesktopInk(r, kWhite).IsRectEmpty());
    EXPECT_FALSE(skintest::DesktopInk(r, RGB(0, 255, 255)).IsRectEmpty());
    MouseButton(0, false);
    Pump();
    EXPECT_FALSE(skintest::DesktopInk(r, RGB(255, 255, 0)).IsRectEmpty()) << "hover colour";
    // The pointer is moved off the button before the dialog is destroyed, so the next case starts
    // without hover.
    MouseMove(0, 0);
    Pump();
    dlg_->DestroyWindow();
  }
  // From the top-left corner, shifted by the offset, wrapping at the right
  // edge.
  Make(ini, 0, "甲乙丙丁戊己庚辛壬癸", [&](CTestSkinDlg* d) {
    d->ApplyButtonFont(&button_, "Btn_A", 0);
    button_.SetTitleAlign(SKIN_TITLE_TOP_LEFT);
    button_.SetTitleOffset(25, 27);
  });
  const CRect r = Screen();
  const CRect ink = skintest::DesktopInk(r, kWhite);
  // The ink starts at the 25-pixel x offset, allowing two pixels for the glyphs' side bearing. It
  // starts no higher than the 27-pixel y offset.
  EXPECT_GE(ink.left, r.left + 25);
  EXPECT_LE(ink.left, r.left + 27);
  EXPECT_GE(ink.top, r.top + 27);
  EXPECT_LE(ink.right, r.right);
  // Ten wide glyphs cannot fit on one line in 120 - 25 pixels, so a single line's height is
  // exceeded.
  EXPECT_GT(ink.Height(), 14) << "wrapped onto a second line";
}

// Without SetTitleAlign the title is off. The text is not drawn, and no black pixels appear in the
// button.
TEST_F(SkinButtonTest, WithoutATitleStyleNoTextIsDrawn) {
  StateBmp("big.bmp", kUp, 120, 60);
  Make(ButtonIni().Set("Btn_A", "Bmp_Up", "big.bmp"), 0, "确定");
  EXPECT_FALSE(button_.GetTitleOn());
  EXPECT_EQ(Centre(), kUp);
  EXPECT_EQ(skintest::DesktopInk(Screen(), RGB(0, 0, 0)), CRect());
}

// A copy takes the same bitmap handles and cursor and resizes itself to the 40 x 20 normal bitmap.
// Destroying the copy at the end of the block must not delete the source's bitmaps, which
// GetObject then confirms.
TEST_F(SkinButtonTest, ACopiedSkinIsSharedAndOutlivesTheCopy) {
  CTestSkinDlg& d = Make(ButtonIni());
  {
    CSkinButton copy;
    ASSERT_TRUE(copy.Create("", WS_CHILD | WS_VISIBLE, CRect(200, 100, 210, 110), &d, 1003));
    copy.CopySkinFrom(&button_);
    EXPECT_EQ(copy.GetStateBitmap(SKIN_BTN_NORMAL).hBitmap, button_.GetStateBitmap(SKIN_BTN_NORMAL).hBitmap);
    EXPECT_EQ(copy.GetHoverCursor(), button_.GetHoverCursor());
    CRect c;
    copy.GetWindowRect(&c);
    EXPECT_EQ(c.Size(), CSize(40, 20));
    Pump();
    EXPECT_EQ(PixelAt(c.left + 20, c.top + 10), kUp);
  }
  // The copy is gone; the source still has its bitmaps.
  button_.Invalidate();
  Pump();
  EXPECT_EQ(Centre(), kUp);
  BITMAP bm{};
  EXPECT_NE(GetObject(button_.GetStateBitmap(SKIN_BTN_NORMAL).hBitmap, sizeof bm, &bm), 0);
}

TEST_F(SkinButtonTest, BitmapsThatCannotBeTakenLeaveAPlainButton) {
  Make(ButtonIni());
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  // A monochrome bitmap is refused: the call returns 1, the normal slot stays empty, and the
  // button is painted as a plain COLOR_BTNFACE button.
  EXPECT_EQ(button_.SetStateBitmaps(mono, 0, nullptr, 0, nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(button_.GetStateBitmap(SKIN_BTN_NORMAL).hBitmap, nullptr);
  EXPECT_TRUE(button_.HasPlainLook());
  Pump();
  EXPECT_EQ(Centre(), GetSysColor(COLOR_BTNFACE));
  // Without a normal bitmap the others are not taken (and not leaked).
  HBITMAP hover = CreateBitmap(8, 8, 1, 32, nullptr);
  EXPECT_EQ(button_.SetStateBitmaps(nullptr, 0, hover, 0, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(button_.GetStateBitmap(SKIN_BTN_HOVER).hBitmap, nullptr);
  // One bitmap in two slots keeps its transparent colour in both.
  HBITMAP both = CreateBitmap(8, 8, 1, 32, nullptr);
  // One handle passed for two slots must still give the hover slot a mask of its own.
  EXPECT_EQ(button_.SetStateBitmaps(both, 0, both, 0, nullptr, 0, nullptr, 0), 0);
  EXPECT_NE(button_.GetStateBitmap(SKIN_BTN_HOVER).hMask, nullptr);
  EXPECT_FALSE(button_.HasPlainLook());
}

// The focused skinned button shows the platform's dotted mark: inside a
// push button, bitmap or plain, round the title of a check box. A button
// disabled while it has the focus hands it to the next tab stop; one
// disabled without it leaves the focus where it is.
TEST_F(SkinButtonTest, TheFocusedButtonShowsADottedMark) {
  // Each case gives a picture path for a gallery screenshot, or null for none. A missing normal
  // bitmap makes the plain push-button case.
  struct Case {
    const char* what;
    DWORD style;
    bool plain;
    const char* picture;
  };
  const Case cases[] = {
      {"bitmap push button", 0, false, "skin/button_focus.png"},
      {"plain push button", 0, true, nullptr},
      {"check box", BS_AUTOCHECKBOX, false, "skin/check_focus.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool check = c.style == BS_AUTOCHECKBOX;
    IniText ini = ButtonIni();
    if (c.plain) ini.Set("Btn_A", "Bmp_Up", "missing.bmp");
    // Beside its image a check box's title stands on the dialog's light
    // background.
    if (check) ini.Set("Btn_A", "Up", "(20,40,90)");
    before_ = [this, check] {
      if (check) button_.SetImageLeftLayout();
    };
    CTestSkinDlg& d = Make(ini, c.style, check ? "记住密码" : "登录",
                           [this](CTestSkinDlg* dlg) { dlg->ApplyButtonFont(&button_, "Btn_A", 0); });
    CWnd* other = d.GetDlgItem(1002);
    EXPECT_EQ(button_.HasPlainLook() != FALSE, c.plain);
    const CRect r = Screen();
    other->SetFocus();
    // Grabs of the button taken unfocused and then focused. IsFocusMark compares the two and
    // returns the mark's rectangle relative to the button.
    const std::vector<COLORREF> plain = wintest::Grab(r);
    button_.SetFocus();
    const std::vector<COLORREF> focused = wintest::Grab(r);
    RECT ring{};
    ASSERT_TRUE(wintest::IsFocusMark(plain, focused, r.Width(), &ring));
    if (check) {
      EXPECT_GE(ring.left, 20) << "right of the image";
      EXPECT_GT(ring.right - ring.left, 30) << "round the title";
    } else {
      // For push buttons the mark is inset 3 pixels from every edge.
      EXPECT_EQ(CRect(ring), CRect(3, 3, r.Width() - 3, r.Height() - 3));
    }
    if (c.picture != nullptr) {
      platform::ui::ComposeDesktop();
      EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(c.picture)));
    }
    other->SetFocus();
    // Taking the focus away must restore the button's pixels exactly.
    EXPECT_EQ(wintest::Grab(r), plain);
    // Disabled without the focus: the focus stays; with it: it moves on.
    button_.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), other->m_hWnd);
    button_.EnableWindow(TRUE);
    button_.SetFocus();
    // Button 1002 is the dialog's only other tab stop, so it is where the focus must go.
    button_.EnableWindow(FALSE);
    EXPECT_EQ(GetFocus(), other->m_hWnd);
    dlg_->DestroyWindow();
  }
}

// The default hover cursor is the hand, and it is shown while the pointer is over the button.
// SetHoverCursor returns 0 when given 0, which clears the cursor, and 1 for an id that does not
// load.
TEST_F(SkinButtonTest, TheHoverCursorAndTheDefaultButton) {
  CTestSkinDlg& d = Make(ButtonIni(), BS_DEFPUSHBUTTON);
  EXPECT_EQ(button_.GetHoverCursor(), LoadCursor(nullptr, IDC_HAND));
  const CPoint c = Screen().CenterPoint();
  MouseMove(c.x, c.y);
  Pump();
  EXPECT_EQ(platform::ui::CurrentCursor(), LoadCursor(nullptr, IDC_HAND));
  EXPECT_EQ(button_.SetHoverCursor(0, FALSE), 0);
  EXPECT_EQ(button_.GetHoverCursor(), nullptr);
  EXPECT_EQ(button_.SetHoverCursor(4242, FALSE), 1) << "a cursor that does not load";
  EXPECT_TRUE(button_.IsDefaultButton());
  // The BS_DEFPUSHBUTTON style given at creation is remembered despite the owner-draw style, and
  // WM_GETDLGCODE reports it. BM_SETSTYLE to BS_PUSHBUTTON then clears the flag without undoing
  // owner-draw.
  EXPECT_NE(button_.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
  EXPECT_EQ(button_.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0);
  button_.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_FALSE(button_.IsDefaultButton());
  EXPECT_NE(button_.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0);
  EXPECT_EQ(button_.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW)) << "still drawn by itself";
  (void)d;
}

}  // namespace
