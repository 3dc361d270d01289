// Layout files and the placement rule of the game windows.
#include "gamesdk/windows/WndPosLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "gamesdk/GameWnd.h"
#include "gamesdk/ResMng.h"
#include "platform/core/Path.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// The four limits are process-wide: each test gets the compiled-in ones
// and leaves them so.
class WndPosLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLimits(700, 500, 1024, 768); }
  void TearDown() override { SetLimits(700, 500, 1024, 768); }
  static void SetLimits(int minW, int minH, int maxW, int maxH) {
    MIN_DX_WND_WIDTH = minW;
    MIN_DX_WND_HEIGHT = minH;
    MAX_DX_WND_WIDTH = maxW;
    MAX_DX_WND_HEIGHT = maxH;
  }
  std::string Write(const std::string& name, const std::string& text) {
    orvtest::WriteFile(dir_ / name, text);
    return platform::ToSystemPath(dir_ / name);
  }
  // Three anchors: two keyed, one built in.
  static CWndPosLayout Layout() {
    return CWndPosLayout({SWndPosAnchor::Keyed("StartBt", CPoint(550, 466), CPoint(780, 710)),
                          SWndPosAnchor::Keyed("Player_Down", CPoint(10, 20), CPoint(30, 40)),
                          SWndPosAnchor::BuiltIn(CPoint(5, 6), CPoint(7, 8))});
  }

  orvtest::TempDir dir_;
};

TEST_F(WndPosLayoutTest, InterpolatesInSinglePrecisionWithHalfAddedAndTruncated) {
  struct Case {
    int size, minSize, maxSize, from, to, expected;
  } cases[] = {
      {862, 700, 1024, 550, 780, 665},   // the two-seat window's start button
      {634, 500, 768, 466, 710, 588},
      {700, 700, 1024, 550, 780, 550},   // at the minimum: the Min point
      {1024, 700, 1024, 550, 780, 780},  // at the maximum: the Max point
      {1024, 700, 1024, 300, 290, 291},  // a smaller Max lands a pixel short
      {700, 700, 1024, 300, 290, 300},
      {800, 800, 800, 10, 90, 10},       // equal limits: ratio 0, never NaN
      {900, 700, 1024, -40, 40, -40 + 49},
      // Beyond the limits (Build sees the unclamped size) the ratio passes 1.
      {1348, 700, 1024, 0, 100, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, WndPosInterpolate(c.from, c.to, WndPosRatio(c.size, c.minSize, c.maxSize)))
        << c.size << " in " << c.minSize << ".." << c.maxSize << " from " << c.from << " to " << c.to;
  }
  EXPECT_EQ(0.0f, WndPosRatio(5, 9, 9));
  // Far outside every limit the result saturates instead of wrapping.
  EXPECT_EQ(INT_MAX, WndPosInterpolate(INT_MAX - 1, INT_MAX, 1e30f));
  EXPECT_EQ(INT_MIN, WndPosInterpolate(INT_MIN, INT_MAX, -1e30f));
}

TEST_F(WndPosLayoutTest, AFullFileSetsTheLimitsAndEveryKeyedAnchor) {
  CWndPosLayout layout = Layout();
  const std::string path = Write("full.ini",
                                 "; a layout\n"
                                 "[Min]\nWndSize=(640,480)\nstartbt = (100,200)\nPlayer_Down=(1,2)\n"
                                 "[ max ]\nWndSize=(1280,960)\nStartBt=(300,400)\nPlayer_Down=(3,4)\n");
  ASSERT_TRUE(layout.LoadFile(path.c_str()));
  EXPECT_EQ(640, MIN_DX_WND_WIDTH);
  EXPECT_EQ(480, MIN_DX_WND_HEIGHT);
  EXPECT_EQ(1280, MAX_DX_WND_WIDTH);
  EXPECT_EQ(960, MAX_DX_WND_HEIGHT);
  EXPECT_EQ(CPoint(100, 200), layout.GetMin(0));
  EXPECT_EQ(CPoint(300, 400), layout.GetMax(0));
  EXPECT_EQ(CPoint(1, 2), layout.GetMin(1));
  EXPECT_EQ(CPoint(3, 4), layout.GetMax(1));
  EXPECT_EQ(CPoint(5, 6), layout.GetMin(2)) << "built-in anchors keep their values";
  EXPECT_EQ(CPoint(7, 8), layout.GetMax(2));

  EXPECT_EQ(CPoint(100, 200), layout.Place(0, 640, 480));
  EXPECT_EQ(CPoint(300, 400), layout.Place(0, 1280, 960));
  EXPECT_EQ(CPoint(200, 300), layout.Place(0, 960, 720));
  CRect button(0, 0, 40, 20);
  layout.PlaceRect(button, 0, 960, 720, CPoint(-5, 3));
  EXPECT_EQ(CRect(195, 303, 235, 323), button) << "moved, size kept";
  EXPECT_EQ(CPoint(0, 0), layout.Place(3, 960, 720)) << "no such anchor";
}

TEST_F(WndPosLayoutTest, MissingKeysAndMalformedValuesTakeDefaultsOrWhatCouldBeRead) {
  constexpr int kLimit = platform::kCoordLimit;
  struct Case {
    const char* file;
    CSize minSize, maxSize;
    CPoint startMin, startMax;
    int logged;  // keys read past what a screen holds, a log line each
  } cases[] = {
      // [Max] only: the minimum and every Min anchor take their defaults.
      {"[Max]\nWndSize=(1200,900)\nStartBt=(9,9)\n", {700, 500}, {1200, 900}, {550, 466}, {9, 9}, 0},
      {"[Min]\nWndSize=( -5 , 600 )\nStartBt=( 12 , -34 )\n", {0, 600}, {1024, 768}, {12, -34}, {780, 710}, 0},
      {"[Min]\nStartBt=(12)\n[Max]\nStartBt=12,34\n", {700, 500}, {1024, 768}, {12, 0}, {0, 0}, 0},
      {"[Min]\nStartBt=\n[Max]\nStartBt=(1,2)tail\n", {700, 500}, {1024, 768}, {550, 466}, {1, 2}, 0},
      // Values near the int range come in bounded to what a screen holds
      // (2^20 either way, sizes from 0), so that the windows' sums on
      // anchors stay in range.
      {"[Min]\nWndSize=(2147483647,2147483647)\nStartBt=(-2147483648,2147483647)\n"
       "[Max]\nWndSize=(-2147483648,-1)\nStartBt=(2147483647,-2147483648)\n",
       {kLimit, kLimit}, {0, 0}, {-kLimit, kLimit}, {kLimit, -kLimit}, 3},
      // 2^31 / 8 either way.
      {"[Min]\nWndSize=(268435456,700)\nStartBt=(268435456,-268435456)\n"
       "[Max]\nWndSize=(1024,268435456)\nStartBt=(-268435456,268435456)\n",
       {kLimit, 700}, {1024, kLimit}, {kLimit, -kLimit}, {-kLimit, kLimit}, 4},
      // Beyond 32 bits: read as the nearest 32-bit value, then bounded.
      {"[Min]\nWndSize=(99999999999,5)\nStartBt=(-99999999999,99999999999)\n"
       "[Max]\nStartBt=(1048577,-1048577)\n",
       {kLimit, 5}, {1024, 768}, {-kLimit, kLimit}, {kLimit, -kLimit}, 3},
      // At the bound: kept.
      {"[Min]\nWndSize=(1048576,0)\nStartBt=(1048576,-1048576)\n", {kLimit, 0}, {1024, 768}, {kLimit, -kLimit},
       {780, 710}, 0},
      // Limits alike, for the flat layout below.
      {"[Min]\nWndSize=(800,600)\n[Max]\nWndSize=(800,600)\n", {800, 600}, {800, 600}, {550, 466}, {780, 710}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    orvtest::LogCapture log;
    SetLimits(1, 2, 3, 4);
    CWndPosLayout layout = Layout();
    ASSERT_TRUE(layout.LoadFile(Write("case" + std::to_string(n++) + ".ini", c.file).c_str()));
    EXPECT_EQ(c.minSize, CSize(MIN_DX_WND_WIDTH, MIN_DX_WND_HEIGHT));
    EXPECT_EQ(c.maxSize, CSize(MAX_DX_WND_WIDTH, MAX_DX_WND_HEIGHT));
    EXPECT_EQ(c.startMin, layout.GetMin(0));
    EXPECT_EQ(c.startMax, layout.GetMax(0));
    EXPECT_EQ(CPoint(10, 20), layout.GetMin(1));
    EXPECT_EQ(CPoint(30, 40), layout.GetMax(1));
    if (!log.ok()) continue;
    const std::string text = log.Finish();
    EXPECT_EQ(c.logged, orvtest::Occurrences(text, "超出屏幕范围")) << text;
  }
  // Max equal to Min: every anchor sits at its Min point.
  CWndPosLayout flat = Layout();
  EXPECT_EQ(CPoint(550, 466), flat.Place(0, 800, 600));
}

// However far the file's anchors and however far the window from its
// limits, an anchor is placed where a screen holds it.
TEST_F(WndPosLayoutTest, AnchorsArePlacedOnAScreenWhateverTheWindowSize) {
  constexpr int kLimit = platform::kCoordLimit;
  CWndPosLayout layout = Layout();
  ASSERT_TRUE(layout.LoadFile(Write("far.ini",
                                    "[Min]\nWndSize=(0,0)\nStartBt=(-2147483648,2147483647)\n"
                                    "[Max]\nWndSize=(1,1)\nStartBt=(2147483647,-2147483648)\n")
                                  .c_str()));
  for (const CSize window : {CSize(INT_MIN, INT_MIN), CSize(0, 0), CSize(800, 600), CSize(INT_MAX, INT_MAX)}) {
    SCOPED_TRACE(std::to_string(window.cx) + " x " + std::to_string(window.cy));
    for (int anchor = 0; anchor < layout.GetCount(); ++anchor) {
      const CPoint at = layout.Place(anchor, window.cx, window.cy);
      EXPECT_TRUE(at.x >= -kLimit && at.x <= kLimit && at.y >= -kLimit && at.y <= kLimit) << at.x << ", " << at.y;
    }
    CRect r(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    layout.PlaceRect(r, 0, window.cx, window.cy, CPoint(INT_MAX, INT_MIN));
    EXPECT_LE(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
  }
  // A window far outside narrow limits stretches a near anchor far too.
  EXPECT_EQ(CPoint(kLimit, kLimit), layout.Place(1, INT_MAX, INT_MAX));
  EXPECT_EQ(CPoint(-kLimit, -kLimit), layout.Place(1, INT_MIN, INT_MIN));
}

TEST_F(WndPosLayoutTest, TheGamesLayoutFileIsFoundBesideItsResourcesAndAMissingOneChangesNothing) {
  CResMng* res = CResMng::m_pResMng;
  ASSERT_NE(res, nullptr);
  const CString folder = res->GetResPathName(), resFile = res->GetResFileName(), header = res->GetDotHFileName();
  ASSERT_TRUE(res->SetResFileName((platform::ToSystemPath(dir_.path()) + "\\").c_str(), "game.res", "game.h"));
  Write("PK_2B_2K_WndPos.ini", "[Min]\nWndSize=(600,400)\nStartBt=(1,1)\n[Max]\nWndSize=(900,700)\n");
  const WORD savedGame = g_wGameID;

  CWndPosLayout layout = Layout();
  g_wGameID = 2009;  // its file is not there
  EXPECT_FALSE(layout.LoadWndPosIni());
  g_wGameID = 1003;  // no layout file at all
  EXPECT_FALSE(layout.LoadWndPosIni());
  EXPECT_EQ(700, MIN_DX_WND_WIDTH);
  EXPECT_EQ(CPoint(550, 466), layout.GetMin(0));

  g_wGameID = 2007;
  EXPECT_TRUE(layout.LoadWndPosIni());
  EXPECT_EQ(600, MIN_DX_WND_WIDTH);
  EXPECT_EQ(700, MAX_DX_WND_HEIGHT);
  EXPECT_EQ(CPoint(1, 1), layout.GetMin(0));
  EXPECT_EQ(CPoint(780, 710), layout.GetMax(0));

  g_wGameID = savedGame;
  if (!folder.IsEmpty()) res->SetResFileName(folder, resFile, header);
}

}  // namespace
