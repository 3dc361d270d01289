// The skin window: reading a skin file, frame geometry, painting the frame
// into a bitmap, the caption-button states, and window outlines from shape
// bitmaps and region cache files (written, read, corrupted, rebuilt).
#include "lobby/skin/SkinWindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/LogWatch.h"

namespace {

using skintest::FrameIni;
using skintest::IniText;
using skintest::SkinFolder;

// Writes the synthetic frame bitmap and the given skin file into f, then loads it; the caller owns
// the returned object, which is returned even when Load does not give 1.
CSkinWindow* Loaded(const SkinFolder& f, const IniText& ini) {
  skintest::WriteFrame(f);
  f.Ini("skin.ini", ini);
  auto* skin = new CSkinWindow;
  EXPECT_EQ(skin->Load(nullptr, f.folder().c_str(), "skin.ini"), 1);
  return skin;
}

TEST(SkinWindowLoad, ValuesAreClampedAsTheFormatSays) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    std::function<int(const CSkinWindow&)> get;
    int expected;
  };
  const auto fontSize = [](const CSkinWindow& s) { return s.GetCaptionFontSize(); };
  const auto align = [](const CSkinWindow& s) { return static_cast<int>(s.GetCaptionAlign()); };
  const auto type = [](const CSkinWindow& s) { return static_cast<int>(s.GetBitmapType()); };
  const auto alpha = [](const CSkinWindow& s) { return static_cast<int>(s.GetAlpha()); };
  const auto shape = [](const CSkinWindow& s) { return static_cast<int>(s.GetShapeType()); };
  const auto mode = [](const CSkinWindow& s) { return static_cast<int>(s.GetPart(SKIN_TOP).byMode); };
  // Font size clamps to 4..72 and reads as 12 when empty; Align and edge Mode clamp to their
  // nearest end (5 → 2, −1 → 0); BitmapType and Shape.Type out of range on either side both become
  // their top value (4 and 3); Alpha above 255 or negative reads as 255, while in-range values, 0
  // included, are kept.
  const Case cases[] = {
      {"Caption", "FontSize", "100", fontSize, 72}, {"Caption", "FontSize", "2", fontSize, 4},
      {"Caption", "FontSize", "", fontSize, 12},    {"Caption", "Align", "5", align, 2},
      {"Caption", "Align", "-1", align, 0},         {"Background", "BitmapType", "9", type, 4},
      {"Background", "BitmapType", "-1", type, 4},  {"Background", "BitmapType", "3", type, 3},
      {"Background", "Alpha", "300", alpha, 255},   {"Background", "Alpha", "-1", alpha, 255},
      {"Background", "Alpha", "255", alpha, 255},   {"Background", "Alpha", "128", alpha, 128},
      {"Background", "Alpha", "0", alpha, 0},       {"Shape", "Type", "7", shape, 3},
      {"Shape", "Type", "-1", shape, 3},            {"Shape", "Type", "2", shape, 2},
      {"Skin_Top", "Mode", "5", mode, 2},           {"Skin_Top", "Mode", "-3", mode, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.key + "=" + c.value);
    // A fresh folder for each case, so no file from an earlier case is read.
    SkinFolder f;
    std::unique_ptr<CSkinWindow> skin(Loaded(f, FrameIni().Set(c.section, c.key, c.value)));
    EXPECT_EQ(c.get(*skin), c.expected);
  }
}

TEST(SkinWindowLoad, ACaptionFontSizeBeyondItsRangeIsLoggedOnce) {
  struct Case {
    const char* value;
    int points;
    int logged;
  };
  // Values at the limits are kept and not logged; anything past them, out to both ends of the int
  // range, is clamped to 72 or 4 and logged exactly once.
  const Case cases[] = {{"72", 72, 0}, {"73", 72, 1}, {"2000000000", 72, 1}, {"2147483647", 72, 1},
                        {"4", 4, 0},   {"3", 4, 1},   {"-2147483648", 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SkinFolder f;
    // A watch per case, so each count covers a single load.
    orvtest::LogWatch log;
    std::unique_ptr<CSkinWindow> skin(Loaded(f, FrameIni().Set("Caption", "FontSize", c.value)));
    EXPECT_EQ(skin->GetCaptionFontSize(), c.points);
    EXPECT_EQ(log.Count("[Caption]FontSize的值"), c.logged);
  }
}

TEST(SkinWindowLoad, EveryValueOfTheFileIsRead) {
  SkinFolder f;
  f.Bmp("bg.bmp", 8, 8, RGB(1, 2, 3));
  IniText ini = FrameIni();
  // Caption Rect reads as x, y, width, height: (10,2,300,20) becomes CRect(10, 2, 310, 22).
  ini.Set("Caption", "Have", "1").Set("Caption", "Rect", "(10,2,300,20)").Set("Caption", "TextColor", "(9,8,7)");
  ini.Set("Background", "HaveMinSize", "1").Set("Background", "MinSize", "(200,150)");
  // Only the negative part of MaxSize reads as 0; the 800 is kept.
  ini.Set("Background", "HaveMaxSize", "1").Set("Background", "MaxSize", "(800,-5)");
  ini.Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", "bg.bmp").Set("Background", "BodyMove", "1");
  ini.Set("Shape", "Type", "3").Set("Shape", "RoundCorner", "(12,14)").Set("Shape", "BmpFileName", "shape.bmp");
  ini.Set("Shape", "DataFileName", "shape.dat");
  std::unique_ptr<CSkinWindow> skin(Loaded(f, ini));
  EXPECT_TRUE(skin->IsUsable());
  EXPECT_TRUE(skin->HasCaption());
  EXPECT_EQ(skin->GetCaptionRect(), CRect(10, 2, 310, 22));
  EXPECT_EQ(skin->GetCaptionColor(), RGB(9, 8, 7));
  EXPECT_TRUE(skin->HasMinSize());
  EXPECT_EQ(skin->GetMinSize(), CSize(200, 150));
  EXPECT_EQ(skin->GetMaxSize(), CSize(800, 0)) << "a negative part reads as 0";
  EXPECT_NE(skin->GetBackgroundBitmap(), nullptr);
  EXPECT_TRUE(skin->GetBodyMove());
  EXPECT_TRUE(skin->HasBackgroundColor());
  EXPECT_EQ(skin->GetBackgroundColor(), skintest::kBackground);
  EXPECT_EQ(skin->GetShapeType(), SKIN_SHAPE_BITMAP);
  EXPECT_EQ(skin->GetRoundCorner(), CSize(12, 14));
  EXPECT_EQ(skin->GetShapeBitmap(), "shape.bmp");
  EXPECT_EQ(skin->GetShapeData(), "shape.dat");
  EXPECT_EQ(skin->GetColorKey(), skintest::kKey);
  EXPECT_TRUE(skin->GetAnchor(SKIN_ANCHOR_CLOSE).bHave);
  // Index 0 reports no anchor.
  EXPECT_FALSE(skin->GetAnchor(0).bHave);
  EXPECT_FALSE(skin->GetPart(SKIN_LEFT_TOP).bHave) << "a part its file does not give";
  EXPECT_EQ(skin->GetPart(SKIN_TOP_RIGHT).rcPart, CRect(14, 0, 54, 30));
  // The reader stays bound to the file for the controls' own sections.
  EXPECT_EQ(skin->GetIni()->LoadProfileInt("Anchor_Min", "Have", 0), 1);
  // Without HaveColor there is no fill colour.
  SkinFolder g;
  // Color is still (240,240,250) here; HaveColor 0 alone turns the fill off.
  std::unique_ptr<CSkinWindow> plain(Loaded(g, FrameIni().Set("Background", "HaveColor", "0")));
  EXPECT_FALSE(plain->HasBackgroundColor());
}

// Rectangles and sizes near the int range (a broken or hostile skin file)
// come in bounded to what a screen holds: corners within 2^20 either way,
// widths and heights from 0 to 2^20. The frame then paints, and its
// geometry meets far window rectangles, without leaving the int range.
TEST(SkinWindowLoad, RectanglesAndSizesNearTheIntRangeAreBoundedToWhatAScreenHolds) {
  constexpr int kL = platform::kCoordLimit;
  using Get = std::function<CRect(const CSkinWindow&)>;
  const auto part = [](int p) -> Get { return [p](const CSkinWindow& s) { return s.GetPart(p).rcPart; }; };
  const Get caption = [](const CSkinWindow& s) { return s.GetCaptionRect(); };
  const Get close = [](const CSkinWindow& s) { return s.GetAnchor(SKIN_ANCHOR_CLOSE).rcAnchor; };
  const Get minSize = [](const CSkinWindow& s) { return CRect(CPoint(0, 0), s.GetMinSize()); };
  const Get maxSize = [](const CSkinWindow& s) { return CRect(CPoint(0, 0), s.GetMaxSize()); };
  const Get corner = [](const CSkinWindow& s) { return CRect(CPoint(0, 0), s.GetRoundCorner()); };
  // Each case sets one key near or past the int range. For (0,2147483647,4,1) the top clamps to kL
  // and height 1 gives bottom kL + 1; for Skin_Left's 2^28 values x becomes kL and the width kL,
  // so right is 2kL, while y is −kL and height kL ends at 0.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    Get get;
    CRect expected;
  } cases[] = {
      // y + h past the int range.
      {"Skin_Top_Left", "Rect", "(0,2147483647,4,1)", part(SKIN_TOP_LEFT), CRect(0, kL, 4, kL + 1)},
      {"Skin_Top", "Rect", "(2147483647,0,10,10)", part(SKIN_TOP), CRect(kL, 0, kL + 10, 10)},
      {"Skin_Bottom", "Rect", "(0,-2147483648,10,2147483647)", part(SKIN_BOTTOM), CRect(0, -kL, 10, 0)},
      {"Skin_Left", "Rect", "(268435456,-268435456,268435456,268435456)", part(SKIN_LEFT), CRect(kL, -kL, 2 * kL, 0)},
      {"Skin_Right", "Rect", "(-2147483648,0,2147483647,-5)", part(SKIN_RIGHT), CRect(-kL, 0, 0, 0)},
      {"Skin_Right", "Rect", "(1048576,-1048576,1048576,1048576)", part(SKIN_RIGHT), CRect(kL, -kL, 2 * kL, 0)},
      {"Caption", "Rect", "(-2147483648,2147483647,2147483647,2147483647)", caption, CRect(-kL, kL, 0, 2 * kL)},
      {"Anchor_Close", "Rect", "(-268435456,-268435456,99999999999,8)", close, CRect(-kL, -kL, 0, -kL + 8)},
      {"Background", "MinSize", "(2147483647,268435456)", minSize, CRect(0, 0, kL, kL)},
      {"Background", "MaxSize", "(-2147483648,99999999999)", maxSize, CRect(0, 0, 0, kL)},
      {"Shape", "RoundCorner", "(268435456,2147483647)", corner, CRect(0, 0, kL, kL)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "." + c.key + "=" + c.value);
    SkinFolder f;
    // Caption Have is forced on so the caption rectangle is read and drawn.
    std::unique_ptr<CSkinWindow> skin(Loaded(f, FrameIni().Set(c.section, c.key, c.value).Set("Caption", "Have", "1")));
    EXPECT_EQ(c.expected, c.get(*skin));
    // Whole-range and inverted window rectangles go through both frame adjustments and every
    // anchor lookup on the clamped values; their results are not checked.
    for (CRect window : {CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN),
                         CRect(0, 0, 200, 100)}) {
      skin->AdjustRectByFrame(window, SKIN_WINDOW_TO_CLIENT);
      skin->AdjustRectByFrame(window, SKIN_CLIENT_TO_WINDOW);
      for (int anchor : {SKIN_ANCHOR_MIN, SKIN_ANCHOR_MAX, SKIN_ANCHOR_CLOSE}) skin->GetAnchorRect(anchor, window);
    }
    uitest::Canvas canvas(200, 100, false, RGB(255, 255, 255));
    // Pressing close first makes the paint below also draw the pressed close image at the clamped
    // anchor.
    skin->OnNcLButtonDown(nullptr, HTCLOSE, CPoint());
    skin->DrawFrameTo(CDC::FromHandle(canvas.dc), 200, 100, "Skin", FALSE);
    skin->DrawFrameTo(CDC::FromHandle(canvas.dc), 200, 100, "Skin", TRUE);
  }
}

TEST(SkinWindowLoad, AMissingFileLeavesTheDefaultsAndIsLogged) {
  SkinFolder f;
  orvtest::LogWatch log;
  CSkinWindow skin;
  // A file that does not exist: Load returns 0, every thickness is 0, alpha is 255, the shape is a
  // plain rectangle, and one line is logged.
  EXPECT_EQ(skin.Load(nullptr, f.folder().c_str(), "Skin_None.ini"), 0);
  EXPECT_FALSE(skin.IsUsable());
  EXPECT_FALSE(skin.HasCaption());
  EXPECT_EQ(skin.GetTopHeight() + skin.GetLeftWidth() + skin.GetRightWidth() + skin.GetBottomHeight(), 0);
  EXPECT_EQ(skin.GetAlpha(), 255);
  EXPECT_FALSE(skin.GetBodyMove());
  EXPECT_FALSE(skin.HasBackgroundColor());
  EXPECT_EQ(skin.GetShapeType(), SKIN_SHAPE_RECT);
  EXPECT_EQ(log.Count("皮肤文件读取失败"), 1);
}

TEST(SkinWindowLoad, FramePartsWithoutTheirBitmapMakeTheSkinUnusable) {
  orvtest::LogWatch log;
  SkinFolder f;
  // Frame parts are named but their bitmap is absent: Load still returns 1, yet the skin is not
  // usable.
  f.Ini("skin.ini", FrameIni().Set("Skin", "Bitmap", "gone.bmp"));
  CSkinWindow missing;
  EXPECT_EQ(missing.Load(nullptr, f.folder().c_str(), "skin.ini"), 1);
  EXPECT_FALSE(missing.IsUsable());
  // A bitmap that is no picture is as good as missing.
  orvtest::WriteFile(f.Os("gone.bmp"), "BM not a picture");
  CSkinWindow broken;
  broken.Load(nullptr, f.folder().c_str(), "skin.ini");
  EXPECT_FALSE(broken.IsUsable());
  // HaveBitmap 0 while the frame parts remain also leaves the skin unusable.
  f.Ini("skin2.ini", FrameIni().Set("Skin", "HaveBitmap", "0"));
  CSkinWindow none;
  none.Load(nullptr, f.folder().c_str(), "skin2.ini");
  EXPECT_FALSE(none.IsUsable());
  // The missing file is the skin's to tell; the broken one the picture
  // door's, once.
  EXPECT_EQ(log.Count("皮肤位图读取失败"), 1);
  EXPECT_EQ(log.Count("皮肤位图的文件头读不出图片大小"), 1);
  EXPECT_EQ(log.Count("没有边框位图"), 1);
  // A skin without frame parts needs no frame bitmap.
  f.Ini("skin3.ini", IniText().Set("Background", "HaveColor", "1"));
  CSkinWindow bare;
  bare.Load(nullptr, f.folder().c_str(), "skin3.ini");
  EXPECT_TRUE(bare.IsUsable());
}

TEST(SkinWindowLoad, ABitmapThatIsNoFileIsLoggedOnceARunHoweverManySkinsNameIt) {
  SkinFolder f;
  // The names cover a missing file, a directory, a POSIX named pipe and a missing name containing
  // a space; none is a regular file.
  std::filesystem::create_directory(f.Os("folder.bmp"));
  ASSERT_EQ(mkfifo(f.Os("fifo.bmp").c_str(), 0600), 0);
  orvtest::LogWatch log;
  const char* const names[] = {"gone.bmp", "folder.bmp", "fifo.bmp", "gone too.bmp"};
  for (const char* name : names) {
    f.Ini("skin.ini", IniText().Set("Background", "HaveBitmap", "1").Set("Background", "Bitmap", name));
    // As the five skins of a start that share a background.
    for (int i = 0; i < 5; ++i) {
      CSkinWindow skin;
      EXPECT_EQ(skin.Load(nullptr, f.folder().c_str(), "skin.ini"), 1);
    }
  }
  // Twenty loads, five per name, yet each name appears in exactly one log line.
  for (const char* name : names) EXPECT_EQ(log.Count(name), 1) << name;
}

TEST(SkinWindowGeometry, ThicknessesComeFromThePartsPresent) {
  struct Case {
    const char* name;
    std::function<void(IniText&)> edit;
    int top, left, right, bottom;
  };
  // Top is the tallest of the three top parts, bottom the tallest bottom part, each side its
  // part's width; a missing part or a negative size counts as 0.
  const Case cases[] = {
      {"synthetic", [](IniText&) {}, 30, 4, 5, 6},
      {"only a 30-high top and 4-wide sides",
       [](IniText& i) {
         for (const char* s : {"Skin_Top_Left", "Skin_Top_Right", "Skin_Bottom_Left", "Skin_Bottom", "Skin_Bottom_Right"}) {
           i.Set(s, "Have", "0");
         }
         i.Set("Skin_Right", "Rect", "(58,0,4,10)");
       },
       30, 4, 4, 0},
      {"the tallest top part counts", [](IniText& i) { i.Set("Skin_Top_Right", "Rect", "(14,0,40,34)"); }, 34, 4, 5, 6},
      {"a negative height counts as 0",
       [](IniText& i) {
         for (const char* s : {"Skin_Top_Left", "Skin_Top", "Skin_Top_Right"}) i.Set(s, "Rect", "(0,0,10,-30)");
       },
       0, 4, 5, 6},
      {"absent edges", [](IniText& i) { i.Set("Skin_Left", "Have", "0").Set("Skin_Right", "Have", "0"); }, 30, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder f;
    IniText ini = FrameIni();
    c.edit(ini);
    std::unique_ptr<CSkinWindow> skin(Loaded(f, ini));
    EXPECT_EQ(skin->GetTopHeight(), c.top);
    EXPECT_EQ(skin->GetLeftWidth(), c.left);
    EXPECT_EQ(skin->GetRightWidth(), c.right);
    EXPECT_EQ(skin->GetBottomHeight(), c.bottom);
    // With the synthetic skin (100, 50, 500, 350) becomes (104, 80, 495, 344) as a client
    // rectangle; CalcClientRect on the same proposal must agree, and the reverse adjustment must
    // give the window back exactly.
    CRect r(100, 50, 500, 350);
    skin->AdjustRectByFrame(r, SKIN_WINDOW_TO_CLIENT);
    EXPECT_EQ(r, CRect(100 + c.left, 50 + c.top, 500 - c.right, 350 - c.bottom));
    RECT proposed{100, 50, 500, 350};
    skin->CalcClientRect(nullptr, &proposed);
    EXPECT_EQ(CRect(proposed), r);
    skin->AdjustRectByFrame(r, SKIN_CLIENT_TO_WINDOW);
    EXPECT_EQ(r, CRect(100, 50, 500, 350));
  }
}

TEST(SkinWindowGeometry, AnchorsCountFromTheRightAndBottomWhenNegative) {
  SkinFolder f;
  std::unique_ptr<CSkinWindow> skin(Loaded(
      f, FrameIni().Set("Anchor_Close", "Rect", "(-30,2,26,18)").Set("Anchor_Min", "Rect", "(10,-20,16,16)")));
  // A negative x counts from the right: 400 − 30 = 370, width 26 gives 396; y 2 with height 18
  // gives 20.
  const CRect close = skin->GetAnchorRect(SKIN_ANCHOR_CLOSE, CRect(0, 0, 400, 300));
  EXPECT_EQ(close.left, 370);
  EXPECT_EQ(close.right, 396);
  EXPECT_EQ(close.top, 2);
  EXPECT_EQ(close.bottom, 20);
  // Results are offset by the window rectangle's corner: 500 − 30 = 470 and 50 + 2 = 52.
  EXPECT_EQ(skin->GetAnchorRect(SKIN_ANCHOR_CLOSE, CRect(100, 50, 500, 350)), CRect(470, 52, 496, 70));
  // A negative y counts from the bottom: 350 − 20 = 330, and x is 100 + 10 = 110.
  EXPECT_EQ(skin->GetAnchorRect(SKIN_ANCHOR_MIN, CRect(100, 50, 500, 350)), CRect(110, 330, 126, 346));
}

// The frame painted into a bitmap.
class SkinFramePaint : public ::testing::Test {
 protected:
  // Loads the skin, makes a fresh w × h canvas of the fill colour and draws the frame into it;
  // captionOnly draws just the top band.
  void Paint(const IniText& ini, int w = 200, int h = 100, BOOL captionOnly = FALSE, const char* text = "",
             COLORREF fill = RGB(255, 255, 255)) {
    skin_.reset(Loaded(f_, ini));
    canvas_ = std::make_unique<uitest::Canvas>(w, h, false, fill);
    skin_->DrawFrameTo(CDC::FromHandle(canvas_->dc), w, h, text, captionOnly);
  }
  COLORREF At(int x, int y) const { return canvas_->At(x, y); }
  // One letter a pixel of row y from x0 to x1 (exclusive).
  std::string Row(int y, int x0, int x1) const {
    // Upper case for the top edge's two colours, lower case for the bottom's, and '.' for the
    // white fill.
    const std::vector<std::pair<COLORREF, char>> legend = {
        {skintest::kTopA, 'A'}, {skintest::kTopB, 'B'}, {skintest::kBottomA, 'a'},
        {skintest::kBottomB, 'b'}, {RGB(255, 255, 255), '.'}};
    return canvas_->Row(y, legend).substr(static_cast<size_t>(x0), static_cast<size_t>(x1 - x0));
  }

  SkinFolder f_;
  std::unique_ptr<CSkinWindow> skin_;
  std::unique_ptr<uitest::Canvas> canvas_;
};

TEST_F(SkinFramePaint, CornersEdgesAndSpansLandWhereTheyBelong) {
  Paint(FrameIni());
  using namespace skintest;
  EXPECT_EQ(At(0, 0), kTopLeft);
  EXPECT_EQ(At(9, 29), kTopLeft);
  EXPECT_EQ(At(160, 0), kTopRight);
  EXPECT_EQ(At(199, 29), kTopRight);
  // The top edge tiles from the top-left corner, the last copy cut.
  EXPECT_EQ(Row(0, 10, 22), "ABBBABBBABBB");
  // The top span runs from x 10 to 159, between the 10-wide and 40-wide corners; x 154 is 10 + 36
  // × 4, column 0 again, and the last copy stops after two columns at x 159.
  EXPECT_EQ(Row(15, 154, 160), "ABBBAB");
  // Sides start below the top corners and end above the bottom ones.
  EXPECT_EQ(At(0, 30), kLeft);
  // Sides run from y 30 to 93, below the 30-high top corners and above the 6-high bottom ones that
  // start at y 94.
  EXPECT_EQ(At(3, 93), kLeft);
  EXPECT_EQ(At(4, 50), RGB(255, 255, 255)) << "the client area is not painted";
  // The right side is 5 wide, x 195 to 199.
  EXPECT_EQ(At(195, 30), kRight);
  EXPECT_EQ(At(199, 93), kRight);
  EXPECT_EQ(At(194, 50), RGB(255, 255, 255));
  EXPECT_EQ(At(0, 94), kBottomLeft);
  EXPECT_EQ(At(5, 99), kBottomLeft);
  EXPECT_EQ(At(194, 94), kBottomRight);
  EXPECT_EQ(At(199, 99), kBottomRight);
  // The bottom span between the 6-wide corners is x 6 to 193: 188 pixels, exactly 47 four-pixel
  // copies.
  EXPECT_EQ(Row(97, 6, 16), "abbbabbbab");
  // x 188 is column (188 − 6) mod 4 = 2; the last two places fall on the bottom-right corner,
  // whose colour is not in the legend.
  EXPECT_EQ(Row(97, 188, 196), "bbabbb??") << "the bottom span ends at the bottom-right corner";
}

TEST_F(SkinFramePaint, EdgeModesStretchTileOrCentre) {
  // Stretched: one wide run of each source column, no repeat.
  Paint(FrameIni().Set("Skin_Top", "Mode", "1"));
  // 150 pixels over 4 source columns is 37.5 each; column 0 takes 38 and columns 1 to 3, all
  // kTopB, the other 112.
  EXPECT_EQ(Row(5, 10, 160), std::string(38, 'A') + std::string(112, 'B'));
  // Centred: one copy in the middle of the window.
  Paint(FrameIni().Set("Skin_Top", "Mode", "2"));
  // One 4-pixel copy centred on the 200-wide window's x 100 starts at 98.
  EXPECT_EQ(Row(5, 98, 102), "ABBB");
  // The bottom edge follows its own Mode, whatever the top's.
  Paint(FrameIni().Set("Skin_Top", "Mode", "2").Set("Skin_Bottom", "Mode", "1"));
  // The bottom span's 188 pixels stretch to 47 per column.
  EXPECT_EQ(Row(96, 6, 194), std::string(47, 'a') + std::string(141, 'b'));
  Paint(FrameIni().Set("Skin_Top", "Mode", "1").Set("Skin_Bottom", "Mode", "0"));
  EXPECT_EQ(Row(96, 6, 14), "abbbabbb");
  // Sides stretch too.
  Paint(FrameIni().Set("Skin_Left", "Mode", "1"));
  EXPECT_EQ(At(0, 30), skintest::kLeft);
  EXPECT_EQ(At(0, 93), skintest::kLeft);
}

TEST_F(SkinFramePaint, EdgeEndsSitBetweenCornersAndEdges) {
  IniText ini = FrameIni();
  const std::pair<const char*, const char*> ends[] = {{"Skin_Left_Top", "(79,0,4,5)"},
                                                      {"Skin_Left_Bottom", "(83,0,4,5)"},
                                                      {"Skin_Right_Top", "(87,0,5,5)"},
                                                      {"Skin_Right_Bottom", "(92,0,5,5)"}};
  for (const auto& e : ends) ini.Set(e.first, "Have", "1").Set(e.first, "Rect", e.second);
  Paint(ini);
  using namespace skintest;
  // Edge ends take the 5 rows below the top corners (30..34) and the 5 above the bottom corners
  // (89..93); the side between them now runs 35..88.
  EXPECT_EQ(At(0, 30), kLeftTop);
  EXPECT_EQ(At(3, 34), kLeftTop);
  EXPECT_EQ(At(0, 35), kLeft);
  EXPECT_EQ(At(0, 88), kLeft);
  EXPECT_EQ(At(0, 89), kLeftBottom);
  EXPECT_EQ(At(0, 93), kLeftBottom);
  EXPECT_EQ(At(195, 30), kRightTop);
  EXPECT_EQ(At(195, 35), kRight);
  EXPECT_EQ(At(199, 89), kRightBottom);
}

TEST_F(SkinFramePaint, TheCaptionBandAloneLeavesTheRestAlone) {
  Paint(FrameIni(), 200, 100, TRUE);
  EXPECT_EQ(At(0, 0), skintest::kTopLeft);
  EXPECT_EQ(At(199, 0), skintest::kTopRight);
  EXPECT_EQ(At(0, 50), RGB(255, 255, 255));
  EXPECT_EQ(At(0, 99), RGB(255, 255, 255));
  EXPECT_EQ(At(100, 99), RGB(255, 255, 255));
}

TEST_F(SkinFramePaint, HotAndPressedCaptionButtonsShowTheirImages) {
  Paint(FrameIni());
  // No button is hot: the frame shows through at the close anchor.
  EXPECT_EQ(At(180, 10), skintest::kTopRight);
  // Pressing the close button makes it both hot and pressed; the close anchor (−25, 5, 20, 10) on
  // a 200-wide frame lands at x 175 to 194, y 5 to 14.
  ASSERT_TRUE(skin_->OnNcLButtonDown(nullptr, HTCLOSE, CPoint()));
  EXPECT_EQ(skin_->GetHotButton(), SKIN_ANCHOR_CLOSE);
  EXPECT_EQ(skin_->GetPressedButton(), SKIN_ANCHOR_CLOSE);
  skin_->DrawFrameTo(CDC::FromHandle(canvas_->dc), 200, 100, "", FALSE);
  EXPECT_EQ(CRect(canvas_->InkBox(skintest::kCloseDown)), CRect(175, 5, 195, 15));
  // The pointer goes elsewhere with the button up: nothing hot or pressed.
  skin_->OnNcMouseMove(nullptr, HTCAPTION);
  EXPECT_EQ(skin_->GetHotButton(), SKIN_ANCHOR_NONE);
  EXPECT_EQ(skin_->GetPressedButton(), SKIN_ANCHOR_NONE);
  // The minimise anchor, 75 from the right, lands at x 125 to 144; only its hot image shows, and
  // the close area is plain frame again.
  skin_->OnNcMouseMove(nullptr, HTMINBUTTON);
  EXPECT_EQ(skin_->GetHotButton(), SKIN_ANCHOR_MIN);
  skin_->DrawFrameTo(CDC::FromHandle(canvas_->dc), 200, 100, "", FALSE);
  EXPECT_EQ(CRect(canvas_->InkBox(skintest::kMinHot)), CRect(125, 5, 145, 15));
  EXPECT_EQ(At(180, 10), skintest::kTopRight);
  // Releasing with nothing pressed does nothing.
  EXPECT_FALSE(skin_->OnNcLButtonUp(nullptr));
  EXPECT_EQ(skin_->GetHotButton(), SKIN_ANCHOR_MIN);
  EXPECT_FALSE(skin_->OnNcLButtonDown(nullptr, HTCAPTION, CPoint())) << "the frame itself is left to the system";
}

TEST_F(SkinFramePaint, CaptionTextSitsInItsAreaByAlignment) {
  IniText ini = FrameIni();
  ini.Set("Caption", "Have", "1").Set("Caption", "Rect", "(10,2,300,20)").Set("Caption", "TextColor", "(255,255,255)");
  const char* text = "Skin 皮肤";
  // The area is x 10..300, y 2..22; only the text is white.
  auto ink = [&](const char* align, const char* shown) {
    // Black fill and caption-only drawing leave white only where text is. Set edits ini in place,
    // so the Align and Rect changes made here carry into later calls.
    Paint(ini.Set("Caption", "Align", align), 400, 100, TRUE, shown, RGB(0, 0, 0));
    return CRect(canvas_->InkBox(RGB(255, 255, 255)));
  };
  const CRect left = ink("0", text);
  EXPECT_GE(left.left, 11);
  EXPECT_LE(left.left, 13);
  EXPECT_GE(left.top, 2);
  EXPECT_LE(left.bottom, 22);
  EXPECT_GT(left.Width(), 30);
  const CRect centred = ink("1", text);
  // Centring keeps the left alignment's width and top and moves the text only along x.
  EXPECT_NEAR((centred.left + centred.right) / 2, 155, 3);
  EXPECT_EQ(centred.Width(), left.Width());
  EXPECT_EQ(centred.top, left.top);
  const CRect right = ink("2", text);
  EXPECT_LE(right.right, 299);
  EXPECT_GE(right.right, 294);
  // A long text is cut at the area's right edge; no text, nothing drawn.
  ini.Set("Caption", "Rect", "(10,2,60,20)");
  EXPECT_LE(ink("0", "一段很长很长的标题文字").right, 60);
  EXPECT_TRUE(ink("0", "").IsRectEmpty());
  // Without Have the text is not drawn.
  ini.Set("Caption", "Have", "0");
  EXPECT_TRUE(ink("0", text).IsRectEmpty());
}

TEST_F(SkinFramePaint, ZeroSizedPartsDrawNothingAndEndNoLoop) {
  IniText ini = FrameIni();
  // A zero-width top edge, a zero-height side and a zero-size stretched bottom: the paint must
  // finish, still drawing the corners and leaving the left side unpainted.
  ini.Set("Skin_Top", "Rect", "(10,0,0,30)").Set("Skin_Left", "Rect", "(54,0,4,0)").Set("Skin_Bottom", "Mode", "1");
  ini.Set("Skin_Bottom", "Rect", "(69,0,0,0)");
  Paint(ini);
  EXPECT_EQ(At(0, 0), skintest::kTopLeft);
  EXPECT_EQ(At(0, 50), RGB(255, 255, 255));
}

// Outlines: shape bitmaps and their region cache files.
class SkinRegion : public skintest::SkinDesktopTest {
 protected:
  // The shape: 20 x 10; row 0 all transparent, row 1 all opaque, row 2
  // opaque at x 3..5 and 8..9, the rest opaque but the right column.
  static COLORREF Shape(int x, int y) {
    // Row 0 is keyed, row 1 opaque end to end, row 2 opaque at 3 to 5 and from 8 on, rows 3 to 9
    // opaque but for column 19.
    if (y == 0) return skintest::kKey;
    if (y == 1) return RGB(1, 1, 1);
    if (y == 2) return (x >= 3 && x <= 5) || x >= 8 ? RGB(9, 9, 9) : skintest::kKey;
    return x == 19 ? skintest::kKey : RGB(200, 100, 50);
  }
  static IniText ShapeIni() {
    return FrameIni().Set("Shape", "Type", "3").Set("Shape", "BmpFileName", "shape.bmp").Set("Shape", "DataFileName",
                                                                                             "shape.dat");
  }
  void SetUp() override {
    SkinDesktopTest::SetUp();
    f_.Bmp("shape.bmp", 20, 10, Shape);
    skin_.reset(Loaded(f_, ShapeIni()));
  }
  std::string CachePath() const { return f_.Os("shape.dat"); }
  // The rectangles of a region, as the platform exports them.
  static std::vector<RECT> Rects(HRGN r) {
    // The first call sizes the buffer and the second fills it; the header's nCount RECTs follow it
    // directly.
    std::vector<char> data(GetRegionData(r, 0, nullptr));
    GetRegionData(r, static_cast<DWORD>(data.size()), reinterpret_cast<LPRGNDATA>(data.data()));
    RGNDATAHEADER head;
    memcpy(&head, data.data(), sizeof head);
    std::vector<RECT> rects(head.nCount);
    memcpy(rects.data(), data.data() + sizeof head, sizeof(RECT) * head.nCount);
    return rects;
  }
  SkinFolder f_;
  std::unique_ptr<CSkinWindow> skin_;
};

TEST_F(SkinRegion, ABitmapGivesItsOpaqueRunsAndIsCached) {
  HRGN r = skin_->RegionFromBitmap();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(PtInRegion(r, 5, 0)) << "a transparent row adds nothing";
  EXPECT_TRUE(PtInRegion(r, 0, 1));
  EXPECT_TRUE(PtInRegion(r, 19, 1)) << "an opaque row is one run of the full width";
  EXPECT_FALSE(PtInRegion(r, 2, 2));
  EXPECT_TRUE(PtInRegion(r, 3, 2));
  EXPECT_TRUE(PtInRegion(r, 5, 2));
  // Row 2's first run ends at 5 and its next begins at 8.
  EXPECT_FALSE(PtInRegion(r, 6, 2));
  EXPECT_TRUE(PtInRegion(r, 9, 2));
  // Column 19 is keyed from row 3 down; y 10 is past the 10-row bitmap.
  EXPECT_FALSE(PtInRegion(r, 19, 5));
  EXPECT_FALSE(PtInRegion(r, 0, 10));
  // The cache file holds its length, then the region data.
  const std::string cache = orvtest::ReadFile(CachePath());
  // At least a 4-byte length and a 32-byte header.
  ASSERT_GE(cache.size(), 36u);
  uint32_t n = 0, header = 0, type = 0, count = 0;
  memcpy(&n, cache.data(), 4);
  memcpy(&header, cache.data() + 4, 4);
  memcpy(&type, cache.data() + 8, 4);
  memcpy(&count, cache.data() + 12, 4);
  EXPECT_EQ(n, cache.size() - 4);
  EXPECT_EQ(header, 32u);
  EXPECT_EQ(type, 1u);
  // The region data is a 32-byte header plus 16 bytes per RECT, and the leading length counts
  // exactly that.
  EXPECT_EQ(n, 32 + 16 * count);
  const std::string path = f_.folder() + "shape.dat";
  // Reading the file directly and loading it through the skin both give a region equal to the one
  // built from the bitmap.
  HRGN back = ReadSkinRegionFile(path.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(EqualRgn(back, r));
  HRGN loaded = skin_->LoadRegionFile();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(EqualRgn(loaded, r));
  DeleteObject(r);
  DeleteObject(back);
  DeleteObject(loaded);
}

TEST_F(SkinRegion, MalformedCacheFilesAreRefused) {
  HRGN good = skin_->RegionFromBitmap();
  ASSERT_NE(good, nullptr);
  DeleteObject(good);
  const std::string valid = orvtest::ReadFile(CachePath());
  // Returns a copy of s with a 32-bit value written at byte offset at.
  auto put = [](std::string s, size_t at, uint32_t v) {
    memcpy(s.data() + at, &v, 4);
    return s;
  };
  uint32_t count = 0;
  memcpy(&count, valid.data() + 12, 4);
  // The first RECT follows the 4-byte length and the 32-byte header; its left, top, right and
  // bottom sit at +0, +4, +8 and +12.
  const size_t firstRect = 36;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each case breaks one rule: the length against the file or header, the header's size or type,
  // the count against the length, or a rectangle that is empty, inverted or too far out; "length
  // not whole rectangles" leaves two bytes past the last RECT.
  const Case cases[] = {
      {"empty", ""},
      {"only a length", valid.substr(0, 4)},
      {"length beyond the file", put(valid, 0, static_cast<uint32_t>(valid.size()))},
      {"huge length", put(valid, 0, 0xFFFFFFF0u)},
      {"length shorter than a header", put(valid, 0, 20)},
      {"cut short", valid.substr(0, valid.size() - 8)},
      {"header size", put(valid, 4, 31)},
      {"region type", put(valid, 8, 2)},
      {"one rectangle more than the length", put(valid, 12, count + 1)},
      {"one rectangle fewer than the length", put(valid, 12, count - 1)},
      {"no rectangles", put(put(valid.substr(0, 36), 0, 32), 12, 0)},
      {"length not whole rectangles", put(valid + "xx", 0, static_cast<uint32_t>(valid.size() - 2))},
      {"an empty rectangle", put(valid, firstRect + 8, 0)},
      {"an inverted rectangle", put(put(valid, firstRect + 4, 5), firstRect + 12, 2)},
      {"a coordinate out of range", put(valid, firstRect + 8, 40000)},
      {"a negative coordinate out of range", put(valid, firstRect, static_cast<uint32_t>(-40000))},
  };
  const std::string path = f_.folder() + "shape.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::WriteFile(CachePath(), c.bytes);
    EXPECT_EQ(ReadSkinRegionFile(path.c_str()), nullptr);
  }
  // Bytes after the declared length are left alone.
  orvtest::WriteFile(CachePath(), valid + "trailing");
  // Bytes past the declared length do not spoil an otherwise valid file.
  HRGN r = ReadSkinRegionFile(path.c_str());
  EXPECT_NE(r, nullptr);
  DeleteObject(r);
  EXPECT_EQ(ReadSkinRegionFile((f_.folder() + "none.dat").c_str()), nullptr);
  EXPECT_EQ(ReadSkinRegionFile(""), nullptr);
  // A folder in place of the file.
  std::filesystem::create_directory(f_.Os("dir.dat"));
  EXPECT_EQ(ReadSkinRegionFile((f_.folder() + "dir.dat").c_str()), nullptr);
}

TEST_F(SkinRegion, AWindowGetsItsOutlineAndABadOrStaleCacheIsRebuilt) {
  HWND h = wintest::MakeRecorder("shape", WS_POPUP | WS_VISIBLE, 10, 10, 20, 10);
  CWnd* w = CWnd::FromHandle(h);
  orvtest::LogWatch log;
  // First use builds the outline from the bitmap, applies it to the 20 × 10 window and writes the
  // cache.
  skin_->UpdateRegion(w);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(h, got), ERROR);
  EXPECT_FALSE(PtInRegion(got, 5, 0));
  EXPECT_TRUE(PtInRegion(got, 5, 1));
  const std::string written = orvtest::ReadFile(CachePath());
  ASSERT_FALSE(written.empty()) << "the cache is written on first use";
  // A corrupt cache: rebuilt from the bitmap and written anew.
  orvtest::WriteFile(CachePath(), written.substr(0, 20));
  // The window's region is cleared so the next check sees only what UpdateRegion sets.
  SetWindowRgn(h, nullptr, FALSE);
  skin_->UpdateRegion(w);
  ASSERT_NE(GetWindowRgn(h, got), ERROR);
  EXPECT_FALSE(PtInRegion(got, 2, 2));
  EXPECT_TRUE(PtInRegion(got, 3, 2));
  // The rebuilt cache matches the first byte for byte, and the bad file is logged once.
  EXPECT_EQ(orvtest::ReadFile(CachePath()), written);
  EXPECT_EQ(log.Count("区域缓存文件无效"), 1);
  // A valid cache of another shape, older than the shape bitmap: stale.
  HRGN other = CreateRectRgn(0, 0, 3, 3);
  ASSERT_TRUE(WriteSkinRegionFile((f_.folder() + "shape.dat").c_str(), other));
  DeleteObject(other);
  const auto now = std::filesystem::last_write_time(CachePath());
  // Backdating the 3 × 3 cache by an hour puts it before the shape bitmap written in SetUp.
  std::filesystem::last_write_time(CachePath(), now - std::chrono::hours(1));
  skin_->UpdateRegion(w);
  ASSERT_NE(GetWindowRgn(h, got), ERROR);
  EXPECT_TRUE(PtInRegion(got, 9, 2)) << "built from the bitmap, not the stale cache";
  EXPECT_EQ(orvtest::ReadFile(CachePath()), written);
  // A newer cache is believed (it is what the shape gives).
  HRGN square = CreateRectRgn(0, 0, 3, 3);
  // Written now, this cache is newer than the bitmap and is used as it stands: (9, 2), inside the
  // bitmap's outline, falls outside the 3 × 3 square.
  ASSERT_TRUE(WriteSkinRegionFile((f_.folder() + "shape.dat").c_str(), square));
  DeleteObject(square);
  skin_->UpdateRegion(w);
  ASSERT_NE(GetWindowRgn(h, got), ERROR);
  EXPECT_FALSE(PtInRegion(got, 9, 2));
  DeleteObject(got);
}

TEST_F(SkinRegion, WithoutCacheOrBitmapTheWindowKeepsItsOutline) {
  SkinFolder g;
  std::unique_ptr<CSkinWindow> skin(Loaded(g, ShapeIni()));  // no shape.bmp in this folder
  HWND h = wintest::MakeRecorder("keep", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40);
  // The window starts with a 10 × 10 region; with neither cache nor bitmap UpdateRegion leaves it,
  // so (20, 20) stays outside.
  SetWindowRgn(h, CreateRectRgn(0, 0, 10, 10), FALSE);
  skin->UpdateRegion(CWnd::FromHandle(h));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(h, got), ERROR);
  EXPECT_FALSE(PtInRegion(got, 20, 20));
  // A shape bitmap of nothing but the colour key gives no outline either.
  g.Bmp("shape.bmp", 20, 10, skintest::kKey);
  EXPECT_EQ(skin->RegionFromBitmap(), nullptr);
  DeleteObject(got);
}

TEST_F(SkinRegion, TheOtherOutlinesFollowTheWindowSize) {
  struct Case {
    const char* type;
    POINT in, out;
  };
  // Type 0 takes in (100, 60), one past the 100 × 60 window's last pixel, but not (101, 61); type
  // 1 with 20-pixel corners leaves out (2, 2); type 2 holds (50, 1) but not (0, 0).
  const Case cases[] = {
      {"0", {100, 60}, {101, 61}},
      {"1", {50, 30}, {2, 2}},
      {"2", {50, 1}, {0, 0}},
  };
  HWND h = wintest::MakeRecorder("outline", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SkinFolder g;
    std::unique_ptr<CSkinWindow> skin(Loaded(g, FrameIni().Set("Shape", "Type", c.type).Set("Shape", "RoundCorner", "(20,20)")));
    skin->OnSize(CWnd::FromHandle(h));
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(h, got), ERROR);
    EXPECT_TRUE(PtInRegion(got, c.in.x, c.in.y));
    EXPECT_FALSE(PtInRegion(got, c.out.x, c.out.y));
    DeleteObject(got);
  }
  // A maximised window has no outline of its own.
  SkinFolder g;
  std::unique_ptr<CSkinWindow> skin(Loaded(g, FrameIni().Set("Shape", "Type", "1")));
  // Once the window is maximised, OnSize leaves it no region, so GetWindowRgn reports ERROR.
  ShowWindow(h, SW_MAXIMIZE);
  skin->OnSize(CWnd::FromHandle(h));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(h, got), ERROR);
  DeleteObject(got);
}

// Every caption button that an installed skin draws works: wherever a
// skin's frame shows the picture of a minimise, maximise or close button
// (as the skins that have that button draw it, at rest), the skin has the
// button there. A "_" that does nothing is drawn by a skin whose frame
// piece holds it but which names no [Anchor_Min].
TEST(InstalledSkins, EveryCaptionButtonTheyDrawWorks) {
  namespace fs = std::filesystem;
  constexpr int kWidth = 400, kHeight = 200;
  const CRect window(0, 0, kWidth, kHeight);
  const std::string folder = platform::GetProgramFolder() + "Skin\\";
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(platform::MapPath(folder)))
    if (e.path().extension() == ".ini") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  // The folder must hold at least 20 skins; names are sorted so failures come in a stable order.
  ASSERT_GE(files.size(), 20u);

  struct Drawn {
    std::string file;
    std::unique_ptr<CSkinWindow> skin;
    std::vector<COLORREF> px;  // the frame drawn, row by row
  };
  std::vector<Drawn> framed;
  for (const std::string& file : files) {
    auto skin = std::make_unique<CSkinWindow>();
    ASSERT_EQ(skin->Load(nullptr, folder.c_str(), file.c_str()), 1) << file;
    if (!skin->IsUsable() || skin->GetTopHeight() == 0) continue;  // no frame of its own
    // Each frame is drawn on a key-coloured 400 × 200 canvas and kept pixel by pixel for the
    // matching below.
    uitest::Canvas canvas(kWidth, kHeight, false, RGB(255, 0, 255));
    skin->DrawFrameTo(CDC::FromHandle(canvas.dc), kWidth, kHeight, "", FALSE);
    framed.push_back({file, std::move(skin), canvas.Pixels()});
  }
  ASSERT_FALSE(framed.empty());

  // Each button's pictures, from the skins that have it.
  const auto patch = [](const std::vector<COLORREF>& frame, const CRect& r) {
    std::vector<COLORREF> px;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) px.push_back(frame[static_cast<size_t>(y) * kWidth + x]);
    return px;
  };
  struct Picture {
    int anchor;
    CSize size;
    std::vector<COLORREF> px;
  };
  std::vector<Picture> pictures;
  for (const Drawn& d : framed) {
    for (int anchor : {SKIN_ANCHOR_MIN, SKIN_ANCHOR_MAX, SKIN_ANCHOR_CLOSE}) {
      if (!d.skin->GetAnchor(anchor).bHave) continue;
      const CRect r = d.skin->GetAnchorRect(anchor, window);
      // Only anchors lying wholly inside the 400 × 200 frame yield a picture.
      if (r.IsRectEmpty() || r.left < 0 || r.top < 0 || r.right > kWidth || r.bottom > kHeight) continue;
      Picture p{anchor, r.Size(), patch(d.px, r)};
      // A picture is kept once per anchor, size and pixels, however many skins draw it.
      const bool known = std::any_of(pictures.begin(), pictures.end(), [&](const Picture& q) {
        return q.anchor == p.anchor && q.size == p.size && q.px == p.px;
      });
      if (!known) pictures.push_back(std::move(p));
    }
  }
  ASSERT_FALSE(pictures.empty());

  // Indexed by the anchor constant.
  const char* const kNames[] = {"", "", "minimise", "maximise", "close"};
  for (const Drawn& d : framed) {
    // The search covers only the top band, clipped to the canvas height.
    const int band = std::min(d.skin->GetTopHeight(), kHeight);
    for (const Picture& p : pictures) {
      // Every position in the band is tried; wherever a button picture matches exactly, the skin
      // must have that anchor at exactly that rectangle, so a frame that draws a button with no
      // anchor under it fails here.
      for (int y = 0; y + p.size.cy <= band; ++y) {
        for (int x = 0; x + p.size.cx <= kWidth; ++x) {
          const CRect at(CPoint(x, y), p.size);
          if (patch(d.px, at) != p.px) continue;
          const bool works = d.skin->GetAnchor(p.anchor).bHave && d.skin->GetAnchorRect(p.anchor, window) == at;
          EXPECT_TRUE(works) << d.file << " draws a " << kNames[p.anchor] << " button at " << x << "," << y
                             << " that does nothing";
        }
      }
    }
  }
}

}  // namespace
