// The skinned static, drawn on the desktop inside a skinned dialog: the
// nine bitmaps at several sizes, edge and background modes, size modes,
// see-through over the parent's background, titles, and new text that
// leaves nothing of the old behind.
#include "lobby/skin/SkinStatic.h"

#include <gtest/gtest.h>

#include "tests/lobby/skin/SkinTestSupport.h"

namespace {

using skintest::CTestSkinDlg;
using skintest::PixelAt;
using skintest::FrameIni;
using skintest::IniText;
using skintest::SkinFolder;

// The plain background's colour; tests expect it at the control's centre and wherever the
// background bitmap is the only thing drawn.
constexpr COLORREF kBg = RGB(230, 230, 120);
constexpr COLORREF kEdgeA = RGB(20, 60, 160);  // an edge's first column or row
constexpr COLORREF kEdgeB = RGB(40, 90, 200);
constexpr COLORREF kCorner = RGB(160, 20, 20);
using skintest::kWhite;
// The parent's background bitmap: a chequer of two colours.
constexpr COLORREF kCheckA = RGB(90, 90, 90);
constexpr COLORREF kCheckB = RGB(140, 140, 140);

class SkinStaticTest : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    // The 8 × 8 plain background fills whatever the edges and corners leave uncovered.
    f_.Bmp("bg.bmp", 8, 8, kBg);
    // Every edge bitmap is 8 pixels long and differs only in its first column (top, bottom) or
    // first row (left, right), so a pixel's colour tells which tile offset landed there.
    f_.Bmp("top.bmp", 8, 3, [](int x, int) { return x == 0 ? kEdgeA : kEdgeB; });
    f_.Bmp("bottom.bmp", 8, 3, [](int x, int) { return x == 0 ? kEdgeA : kEdgeB; });
    f_.Bmp("left.bmp", 3, 8, [](int, int y) { return y == 0 ? kEdgeA : kEdgeB; });
    f_.Bmp("right.bmp", 3, 8, [](int, int y) { return y == 0 ? kEdgeA : kEdgeB; });
    // Corners 5 x 5 whose outermost pixel is transparent.
    f_.Bmp("tl.bmp", 5, 5, [](int x, int y) { return x == 0 && y == 0 ? skintest::kKey : kCorner; });
    f_.Bmp("tr.bmp", 5, 5, [](int x, int y) { return x == 4 && y == 0 ? skintest::kKey : kCorner; });
    f_.Bmp("bl.bmp", 5, 5, [](int x, int y) { return x == 0 && y == 4 ? skintest::kKey : kCorner; });
    f_.Bmp("br.bmp", 5, 5, [](int x, int y) { return x == 4 && y == 4 ? skintest::kKey : kCorner; });
    // A 2 × 2 chequer with kCheckA where x + y is even; as the dialog's background it lets
    // IsParent tell parent pixels from anything the static paints, and its two-pixel period lets a
    // test predict a pixel from its client coordinates.
    f_.Bmp("check.bmp", 2, 2, [](int x, int y) { return (x + y) % 2 == 0 ? kCheckA : kCheckB; });
  }
  // Starts from the shared frame skin, gives the dialog the chequer as its background bitmap, and
  // names all nine Stc_Panel bitmaps with a 10-point white font; tests that need less override a
  // key with Set, which replaces the value in place.
  static IniText PanelIni() {
    IniText ini = FrameIni();
    ini.Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "check.bmp");
    const std::pair<const char*, const char*> keys[] = {
        {"Bmp_Bg", "bg.bmp"},       {"Bmp_Top", "top.bmp"},       {"Bmp_Bottom", "bottom.bmp"},
        {"Bmp_Left", "left.bmp"},   {"Bmp_Right", "right.bmp"},   {"Bmp_Top_Left", "tl.bmp"},
        {"Bmp_Top_Right", "tr.bmp"}, {"Bmp_Bottom_Left", "bl.bmp"}, {"Bmp_Bottom_Right", "br.bmp"}};
    for (const auto& k : keys) ini.Set("Stc_Panel", k.first, k.second);
    ini.Set("Stc_Panel", "FontSize", "10").Set("Stc_Panel", "Color", "(255,255,255)");
    return ini;
  }
  // The dialog with static 1001 of the given client rectangle dressed from
  // Stc_Panel; `more` runs after.
  CTestSkinDlg& Make(const IniText& ini, RECT rect, const char* text = "",
                     std::function<void(CTestSkinDlg*)> more = nullptr, BYTE sizeMode = SKIN_SIZE_KEEP) {
    // The frame bitmap and skin file are rewritten on every call, so a test may change its ini
    // between calls in the same folder.
    skintest::WriteFrame(f_);
    f_.Ini("skin.ini", ini);
    // item_ is a member because the template built by CTestSkinDlg holds a pointer to it, so it
    // must live as long as the dialog.
    item_ = DLGITEM{"Static", 1001, WS_VISIBLE, 0, text, rect};
    dlg_ = std::make_unique<CTestSkinDlg>(f_.folder(), "skin.ini", &item_, 1);
    // dress runs from the dialog's OnInitDialog after LoadSkin, so the static is subclassed before
    // its bitmaps are applied and `more` sees a dressed control; sizeMode and more are captured by
    // value because the lambda outlives this call.
    dlg_->dress = [this, more, sizeMode](CTestSkinDlg* d) {
      panel_.SubclassDlgItem(1001, d);
      d->ApplyStaticBitmaps(&panel_, "Stc_Panel", sizeMode);
      if (more) more(d);
    };
    // Make returns a reference, so a failed creation is recorded with EXPECT rather than ASSERT
    // and the test carries on.
    EXPECT_TRUE(dlg_->Make());
    // Pumping lets the dialog and static finish painting before any pixel is read from the
    // desktop.
    Pump();
    return *dlg_;
  }
  // The static's rectangle in screen coordinates, the space PixelAt reads in.
  CRect Screen() const {
    CRect r;
    panel_.GetWindowRect(&r);
    return r;
  }
  // What the parent shows at a screen point: its chequered background.
  bool IsParent(int x, int y) const {
    const COLORREF c = PixelAt(x, y);
    return c == kCheckA || c == kCheckB;
  }
  void TearDown() override {
    // Many tests destroy their dialog at the end of each pass, so only a dialog that still has a
    // window is destroyed here.
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    SkinDesktopTest::TearDown();
  }

  SkinFolder f_;
  DLGITEM item_{};
  // One control reused by every Make in a test; each dress subclasses it again to the new dialog's
  // item 1001.
  CSkinStatic panel_;
  std::unique_ptr<CTestSkinDlg> dlg_;
};

TEST_F(SkinStaticTest, NineSlicesAtSeveralSizes) {
  // Sizes run from roomy down to less than two 5-pixel corners plus one 8-pixel tile; at 10 × 10
  // the four corners meet and no edge span is left between them.
  const CSize sizes[] = {{40, 30}, {100, 60}, {17, 13}, {10, 10}};
  for (const CSize& s : sizes) {
    SCOPED_TRACE(std::to_string(s.cx) + "x" + std::to_string(s.cy));
    Make(PanelIni(), RECT{20, 20, 20 + s.cx, 20 + s.cy});
    const CRect r = Screen();
    ASSERT_EQ(r.Size(), s);
    // Corners, their transparent outer pixel showing the edges under them.
    EXPECT_EQ(PixelAt(r.left + 1, r.top + 1), kCorner);
    EXPECT_EQ(PixelAt(r.right - 2, r.top + 1), kCorner);
    EXPECT_EQ(PixelAt(r.left + 1, r.bottom - 2), kCorner);
    EXPECT_EQ(PixelAt(r.right - 2, r.bottom - 2), kCorner);
    // The top-left corner's keyed pixel at (0, 0) shows the edge under it; the top and left edges
    // both begin with their kEdgeA line there.
    EXPECT_EQ(PixelAt(r.left, r.top), kEdgeA);
    EXPECT_EQ(PixelAt(r.right - 1, r.top), kEdgeA) << "the right edge's first row";
    EXPECT_EQ(PixelAt(r.left, r.bottom - 1), kEdgeA) << "the bottom edge's first column";
    // The bottom-right corner's keyed pixel only has to show something other than the corner
    // colour.
    EXPECT_NE(PixelAt(r.right - 1, r.bottom - 1), kCorner);
    // At 17 wide the right corner starts at x 12, so x 8 and 9 still lie between the corners.
    // Tiles count from the control's left, not from the corner's end: with an 8-pixel tile, column
    // 0 comes back at x 8 (kEdgeA) and x 9 is column 1 (kEdgeB).
    if (s.cx >= 17) {
      // Edges tiled from the span's start between the corners.
      EXPECT_EQ(PixelAt(r.left + 8, r.top + 1), kEdgeA);
      EXPECT_EQ(PixelAt(r.left + 9, r.top + 1), kEdgeB);
      EXPECT_EQ(PixelAt(r.left + 8, r.bottom - 1), kEdgeA);
      // The background inside.
      EXPECT_EQ(PixelAt(r.CenterPoint().x, r.CenterPoint().y), kBg);
    }
    // Same check down the sides: rows 8 and 9 are rows 0 and 1 of the side bitmaps' second tile.
    if (s.cy >= 20) {
      EXPECT_EQ(PixelAt(r.left + 1, r.top + 8), kEdgeA);
      EXPECT_EQ(PixelAt(r.right - 1, r.top + 9), kEdgeB);
    }
    // Destroyed on each pass so the next Make creates a fresh dialog.
    dlg_->DestroyWindow();
  }
}

TEST_F(SkinStaticTest, ModesForEdgesAndBackground) {
  // Stretched edges: one run of the first column, no repeat.
  Make(PanelIni(), RECT{20, 20, 120, 80}, "", [this](CTestSkinDlg*) {
    // The edge mode is set after ApplyStaticBitmaps, so the static needs an Invalidate to repaint
    // with it.
    panel_.m_byEdgeMode = 1;
    panel_.Invalidate();
  });
  CRect r = Screen();
  // Stretched across the 100-pixel width, each of the top bitmap's 8 columns takes 12.5 pixels:
  // column 0 covers x 0 to 12, so x 8 is kEdgeA and x 13 kEdgeB; tiled, x 16 would be kEdgeA
  // again.
  EXPECT_EQ(PixelAt(r.left + 8, r.top + 1), kEdgeA);
  EXPECT_EQ(PixelAt(r.left + 13, r.top + 1), kEdgeB);
  EXPECT_EQ(PixelAt(r.left + 16, r.top + 1), kEdgeB) << "not tiled";
  dlg_->DestroyWindow();
  // Background modes: a 10 x 10 background with a marked pixel at (0, 0)
  // on a 40 x 30 static without borders.
  f_.Bmp("mark.bmp", 10, 10, [](int x, int y) { return x == 0 && y == 0 ? RGB(255, 0, 0) : kBg; });
  // A skin without the edge and corner keys, so the 10 × 10 background is the only thing the
  // static draws.
  IniText ini = FrameIni().Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "check.bmp");
  ini.Set("Stc_Panel", "Bmp_Bg", "mark.bmp");
  struct Case {
    BYTE mode;
    CPoint mark;
    CPoint parent;  // a point outside the background
  };
  // On the 40 × 30 static, tiled repeats the mark every 10 pixels, so (10, 20) holds one; centred
  // puts it at ((40 − 10) / 2, (30 − 10) / 2) = (15, 10) with (2, 2) outside the bitmap; top-left
  // puts it at (0, 0) with (20, 20) beyond; top-centre at (15, 0) with (2, 20) beside and below
  // it.
  const Case cases[] = {
      {SKIN_BG_TILE, {10, 20}, {-1, -1}},
      {SKIN_BG_CENTRE, {15, 10}, {2, 2}},
      {SKIN_BG_TOP_LEFT, {0, 0}, {20, 20}},
      {SKIN_BG_TOP_CENTRE, {15, 0}, {2, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Make(ini, RECT{20, 20, 60, 50}, "", [&](CTestSkinDlg*) {
      panel_.m_byBgMode = c.mode;
      panel_.Invalidate();
    });
    r = Screen();
    EXPECT_EQ(PixelAt(r.left + c.mark.x, r.top + c.mark.y), RGB(255, 0, 0));
    // A negative point skips the parent check, since a tiled background leaves no part of the
    // static uncovered.
    if (c.parent.x >= 0) {
      EXPECT_TRUE(IsParent(r.left + c.parent.x, r.top + c.parent.y));
    }
    dlg_->DestroyWindow();
  }
  // Stretched: a plain copy over the whole control.
  Make(ini, RECT{20, 20, 60, 50}, "", [&](CTestSkinDlg*) {
    panel_.m_byBgMode = SKIN_BG_STRETCH;
    panel_.Invalidate();
  });
  r = Screen();
  // Stretching 10 × 10 over 40 × 30 scales by 4 across and 3 down, so the marked pixel covers x 0
  // to 3 and y 0 to 2; (3, 2) is its last pixel.
  EXPECT_EQ(PixelAt(r.left + 3, r.top + 2), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(r.right - 1, r.bottom - 1), kBg);
}

TEST_F(SkinStaticTest, WithoutABackgroundBitmapNoneOfItsBitmapsIsDrawn) {
  // An empty Bmp_Bg: the edges and corners are still loaded into their slots, yet none is painted
  // and the parent's chequer shows at a corner, an edge and the centre.
  Make(PanelIni().Set("Stc_Panel", "Bmp_Bg", ""), RECT{20, 20, 80, 60});
  const CRect r = Screen();
  EXPECT_TRUE(IsParent(r.left + 1, r.top + 1));
  EXPECT_TRUE(IsParent(r.left + 8, r.top + 1));
  EXPECT_TRUE(IsParent(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_NE(panel_.GetSlot(SKIN_STC_TOP).hBitmap, nullptr);
  EXPECT_EQ(panel_.GetBgBitmap(), nullptr);
}

TEST_F(SkinStaticTest, SizeModesTakeTheBackgroundsSize) {
  f_.Bmp("wide.bmp", 200, 40, kBg);
  struct Case {
    BYTE mode;
    CSize size;
  };
  // A 200 × 40 background on a 100 × 30 static: WIDTH takes only its width, HEIGHT only its
  // height, BOTH both and KEEP neither.
  const Case cases[] = {{SKIN_SIZE_KEEP, {100, 30}},
                        {SKIN_SIZE_WIDTH, {200, 30}},
                        {SKIN_SIZE_HEIGHT, {100, 40}},
                        {SKIN_SIZE_BOTH, {200, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Make(PanelIni().Set("Stc_Panel", "Bmp_Bg", "wide.bmp"), RECT{20, 20, 120, 50}, "", nullptr, c.mode);
    const CRect r = Screen();
    EXPECT_EQ(r.Size(), c.size);
    // The resize keeps the static's top-left at (20, 20) in the dialog's client area.
    CRect at = r;
    dlg_->ScreenToClient(&at);
    EXPECT_EQ(at.TopLeft(), CPoint(20, 20)) << "resized, not moved";
    dlg_->DestroyWindow();
  }
}

TEST_F(SkinStaticTest, SeeThroughShowsTheParentOtherwiseItsOwnColour) {
  // A background that is all transparent but a frame of one pixel.
  f_.Bmp("hole.bmp", 30, 20, [](int x, int y) { return x == 0 || y == 0 || x == 29 || y == 19 ? kBg : skintest::kKey; });
  IniText ini = FrameIni().Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "check.bmp");
  ini.Set("Stc_Panel", "Bmp_Bg", "hole.bmp");
  // The static's 30 × 20 rectangle matches the bitmap, and the keyed interior inside the one-pixel
  // frame must show the parent's chequer.
  Make(ini, RECT{21, 21, 51, 41}, "", nullptr, SKIN_SIZE_BOTH);
  CRect r = Screen();
  EXPECT_EQ(PixelAt(r.left, r.top), kBg);
  // Each point lies inside the frame; a pixel that equals the one two to its right and is a
  // chequer colour comes from the parent's 2 × 2 tile.
  for (const CPoint p : {CPoint(5, 5), CPoint(6, 5), CPoint(15, 10)}) {
    EXPECT_EQ(PixelAt(r.left + p.x, r.top + p.y),
              PixelAt(r.left + p.x + 2, r.top + p.y))  // the chequer repeats every two pixels
        << p.x << "," << p.y;
    EXPECT_TRUE(IsParent(r.left + p.x, r.top + p.y));
  }
  dlg_->DestroyWindow();
  // The same skin drawn opaque: with see-through off, keyed pixels take m_crBackground while the
  // frame pixels stay kBg.
  Make(ini, RECT{21, 21, 51, 41}, "", [this](CTestSkinDlg*) {
    panel_.m_bSeeThrough = FALSE;
    panel_.m_crBackground = RGB(0, 80, 0);
    panel_.Invalidate();
  });
  r = Screen();
  EXPECT_EQ(PixelAt(r.left + 15, r.top + 10), RGB(0, 80, 0));
  EXPECT_EQ(PixelAt(r.left, r.top), kBg);
}

TEST_F(SkinStaticTest, AStaticReachingPastItsDialogShowsTheParentWhereItIsThroughABufferOfWhatShows) {
  IniText ini = FrameIni().Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "check.bmp");
  ini.Set("Stc_Panel", "FontSize", "10");
  CRect client;
  // The static is created tiny and then moved past every side of the client: 7 to the left, 5 up,
  // and 16 larger each way, so it ends 9 past the right and 11 past the bottom.
  Make(ini, RECT{0, 0, 10, 10}, "", [this, &client](CTestSkinDlg* d) {
    d->GetClientRect(&client);
    // Past every side, by odd amounts at the left and top.
    panel_.MoveWindow(-7, -5, client.Width() + 16, client.Height() + 16);
  });
  // The peak is reset after creation so only the repaint below counts.
  ResetSkinBufferPeak();
  panel_.Invalidate();
  Pump();
  // The parent's chequer, tiled from its client corner, in its own phase.
  for (const CPoint p : {CPoint(0, 0), CPoint(1, 0), CPoint(4, 7), CPoint(client.right - 1, client.bottom - 2)}) {
    CPoint at = p;
    dlg_->ClientToScreen(&at);
    // The expected colour depends on the client point alone, following check.bmp's rule (x + y
    // even gives kCheckA) tiled from the dialog's client origin.
    EXPECT_EQ(PixelAt(at.x, at.y), (p.x + p.y) % 2 == 0 ? kCheckA : kCheckB) << p.x << "," << p.y;
  }
  const SSkinBufferStats buffers = GetSkinBufferStats();
  EXPECT_GT(buffers.nPeakPixels, 0);
  // The static covers (W + 16) × (H + 16) pixels, so a peak no larger than the client's W × H
  // shows that only the visible part was buffered.
  EXPECT_LE(buffers.nPeakPixels, int64_t{client.Width()} * client.Height()) << "what shows, not the static's size";
  EXPECT_EQ(buffers.nPixels, 0) << "nothing kept after the paint";
}

TEST_F(SkinStaticTest, TitlesAreAlignedAsABlock) {
  // Two spaces split the title into three runs; the static is 100 × 100 with no background bitmap,
  // so white pixels over the chequer are only ink.
  const char* three = "第一行文字 第二行文字 第三行文字";
  struct Case {
    BYTE align;
    std::function<void(const CRect& r, const CRect& ink)> check;
  };
  const Case cases[] = {
      {SKIN_TITLE_CENTRE,
       [](const CRect& r, const CRect& ink) {
         // Only the bounding box of the white ink is measured, so each check allows a few pixels
         // of slack.
         EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 3);
         EXPECT_NEAR(ink.CenterPoint().y, r.CenterPoint().y, 3);
         EXPECT_GT(ink.Height(), 30) << "three lines";
       }},
      {SKIN_TITLE_TOP_LEFT,
       [](const CRect& r, const CRect& ink) {
         EXPECT_LE(ink.left, r.left + 2);
         EXPECT_LE(ink.top, r.top + 3);
       }},
      {SKIN_TITLE_BOTTOM,
       [](const CRect& r, const CRect& ink) {
         EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 3);
         EXPECT_GE(ink.bottom, r.bottom - 4);
       }},
      {SKIN_TITLE_TOP,
       [](const CRect& r, const CRect& ink) {
         EXPECT_NEAR(ink.CenterPoint().x, r.CenterPoint().x, 3);
         EXPECT_LE(ink.top, r.top + 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    Make(PanelIni().Set("Stc_Panel", "Bmp_Bg", ""), RECT{20, 20, 120, 120}, three, [&](CTestSkinDlg* d) {
      // This runs in OnInitDialog, before the dialog is shown, so no Invalidate is needed for the
      // font or alignment.
      d->ApplyStaticFont(&panel_, "Stc_Panel");
      panel_.m_byTitleAlign = c.align;
    });
    const CRect r = Screen();
    // DesktopInk composes the desktop and boxes the white pixels inside the static.
    const CRect ink = skintest::DesktopInk(r, kWhite);
    ASSERT_FALSE(ink.IsRectEmpty());
    c.check(r, ink);
    dlg_->DestroyWindow();
  }
}

TEST_F(SkinStaticTest, NewTextLeavesNothingOfTheOld) {
  // A long old title in a 200 × 30 static, aligned top-left so the old and new ink start at the
  // same place.
  Make(PanelIni().Set("Stc_Panel", "Bmp_Bg", ""), RECT{20, 20, 220, 50}, "一段比较长的旧文字内容",
       [this](CTestSkinDlg* d) {
         d->ApplyStaticFont(&panel_, "Stc_Panel");
         panel_.m_byTitleAlign = SKIN_TITLE_TOP_LEFT;
       });
  const CRect r = Screen();
  const CRect before = skintest::DesktopInk(r, kWhite);
  // With the old title cleared and only one character drawn, the ink box must shrink to under a
  // quarter of its old width.
  panel_.SetTextAndRedraw("新");
  Pump();
  const CRect after = skintest::DesktopInk(r, kWhite);
  ASSERT_FALSE(after.IsRectEmpty());
  EXPECT_LT(after.Width(), before.Width() / 4) << "the old text is gone";
  CString text;
  panel_.GetWindowText(text);
  EXPECT_EQ(text, "新");
}

TEST_F(SkinStaticTest, ACopiedSkinIsSharedAndSizedByItsMode) {
  f_.Bmp("wide.bmp", 60, 24, kBg);
  // A 60 × 24 background with SKIN_SIZE_BOTH, so the source static and any copy of it are sized to
  // the bitmap.
  CTestSkinDlg& d = Make(PanelIni().Set("Stc_Panel", "Bmp_Bg", "wide.bmp"), RECT{20, 20, 40, 40}, "", nullptr,
                         SKIN_SIZE_BOTH);
  {
    // The copy lives only in this block, so it is destroyed before the source repaints below.
    CSkinStatic copy;
    ASSERT_TRUE(copy.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 100, 110, 110), &d, 1002));
    // The 10 × 10 copy is resized by the source's size mode and gets the very same background
    // bitmap handle.
    copy.CopySkinFrom(&panel_);
    CRect c;
    copy.GetWindowRect(&c);
    EXPECT_EQ(c.Size(), CSize(60, 24));
    EXPECT_EQ(copy.GetBgBitmap(), panel_.GetBgBitmap());
    Pump();
    EXPECT_EQ(PixelAt(c.CenterPoint().x, c.CenterPoint().y), kBg);
  }
  // After the copy is gone the source still paints its background, so the shared bitmap outlived
  // the copy.
  panel_.Invalidate();
  Pump();
  EXPECT_EQ(PixelAt(Screen().CenterPoint().x, Screen().CenterPoint().y), kBg);
  // Bitmaps that cannot be taken leave none.
  HBITMAP mono = CreateBitmap(4, 4, 1, 1, nullptr);
  EXPECT_EQ(panel_.SetBitmaps(0, SKIN_SIZE_KEEP, mono, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr),
            1);
  EXPECT_EQ(panel_.GetBgBitmap(), nullptr);
}

}  // namespace
