// What every game window does alike, run over the game program double's
// table of windows (one case a game id, every window class and every game
// it serves): no window can be copied; a window that was never built takes
// placement and a new hand; built on a package without its pictures it
// still runs and takes clicks anywhere; dealt by the game rules it draws at
// the smallest and the largest size (gallery games/<window>/); the same
// sizes again place every child the same; after ClearForStart the same
// deal fills the table the same way every time; and a layout file of
// values near the int range places and draws (under the sanitizers: with
// no sum on an anchor leaving the int range).
//
// What each window does of its own stays in its own test file.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/windows/GameWndCommon.h"
#include "gamesdk/windows/MaJiangGameWnd.h"
#include "gamesdk/windows/PokerGameWnd.h"
#include "tests/support/GameProgramDouble/GameWindows.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"

namespace {

using gamedouble::GameWindowKind;

// The gallery folder of each window class, and the game whose pictures are
// its dealt_min and dealt_max; the window's other games are dealt_<id>_min
// and _max beside them.
struct GalleryName {
  WORD gameId;
  const char* folder;
  bool primary;
};
const GalleryName kGalleryNames[] = {
    {1001, "mahjongwnd", false}, {1002, "mahjongwnd", false}, {1004, "mahjongwnd", false},
    {2001, "pokerwnd", false},   {2002, "pokerwnd", true},    {2003, "poker4wnd", true},
    {2004, "poker4wnd", false},  {2005, "poker2wnd", true},   {2006, "q2kwnd", true},
    {2007, "2b2kwnd", true},     {2008, "poker4_2wnd", true}, {2009, "suohawnd", true},
    {2010, "ngnwnd", true},
};

std::string GalleryPicture(WORD gameId, const char* size) {
  for (const GalleryName& n : kGalleryNames) {
    if (n.gameId != gameId) continue;
    return std::string(n.folder) + (n.primary ? "/dealt_" : "/dealt_" + std::to_string(gameId) + "_") + size;
  }
  return "unnamed/dealt_" + std::to_string(gameId) + "_" + size;
}

std::string KindName(const ::testing::TestParamInfo<const GameWindowKind*>& info) {
  return "Game" + std::to_string(info.param->gameId);
}

std::vector<const GameWindowKind*> AllKinds() {
  std::vector<const GameWindowKind*> kinds;
  for (const GameWindowKind& kind : gamedouble::GameWindows()) kinds.push_back(&kind);
  return kinds;
}

// A window of the kind built by a host of its game at w x h. The window
// goes before the host: declare the host first.
class EveryGameWindow : public ::testing::TestWithParam<const GameWindowKind*> {
 protected:
  const GameWindowKind& kind() const { return *GetParam(); }
  std::unique_ptr<CGameWnd> BuiltOn(orvtest::GameTestHost& host, int w, int h) {
    std::unique_ptr<CGameWnd> wnd = kind().make();
    EXPECT_TRUE(host.Build(*wnd, CRect(0, 0, w, h))) << kind().gameId;
    return wnd;
  }
  static std::vector<DWORD> Pixels(const orvtest::GameTestHost& host, int w, int h) {
    std::vector<DWORD> all;
    all.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) all.push_back(host.Pixel(x, y));
    }
    return all;
  }
};

// A copy's controls and seat hand pointers would point into the original;
// the bases the windows share are not copied either.
TEST_P(EveryGameWindow, CannotBeCopied) { EXPECT_FALSE(kind().copyable); }
static_assert(!std::is_copy_constructible<CGameWndCommon>::value, "no copy");
static_assert(!std::is_copy_constructible<CPokerInterface>::value, "no copy");
static_assert(!std::is_copy_constructible<CMaJiangInterface>::value, "no copy");

TEST_P(EveryGameWindow, NeverBuiltTakesPlacementAndANewHand) {
  std::unique_ptr<CGameWnd> wnd = kind().make();
  wnd->UpdateCtrlPos();
  kind().clearForStart(*wnd);
  CRect screen(0, 0, 1024, 768);
  wnd->SetScreenRect(screen);
}

// Game 1003 has no pictures in the test packages: whatever fails to build,
// the window draws, takes clicks anywhere, a new hand and a new size.
TEST_P(EveryGameWindow, WithoutItsPicturesStillRunsAndTakesClicksAnywhere) {
  orvtest::GameTestHost host(1003);
  std::unique_ptr<CGameWnd> wnd = BuiltOn(host, 800, 600);
  EXPECT_GE(host.Frames(3), 1);
  orvtest::ClickEverywhere(host);
  kind().clearForStart(*wnd);
  CRect bigger(0, 0, 1024, 768);
  wnd->SetScreenRect(bigger);
  EXPECT_GE(host.Frames(2), 1);
}

TEST_P(EveryGameWindow, ADealtGameAtTheSmallestAndTheLargestSize) {
  struct Size {
    int w, h;
    const char* name;
  };
  for (const Size size : {Size{700, 500, "min"}, Size{1024, 768, "max"}}) {
    orvtest::GameTestHost host(kind().gameId, size.w, size.h);
    std::unique_ptr<CGameWnd> wnd = BuiltOn(host, size.w, size.h);
    kind().deal(*wnd, kind().gameId);
    EXPECT_GE(host.Frames(3), 1);
    EXPECT_FALSE(host.SavePng(GalleryPicture(kind().gameId, size.name)).empty());
  }
}

TEST_P(EveryGameWindow, RepeatedSizesPlaceEveryChildOfADealtTableTheSame) {
  orvtest::GameTestHost host(kind().gameId, 1000, 760);
  std::unique_ptr<CGameWnd> wnd = BuiltOn(host, 1000, 760);
  kind().deal(*wnd, kind().gameId);
  CGameWnd& built = *wnd;
  orvtest::ExpectRepeatedSizesPlaceTheSame(built, [&] { return orvtest::ChildRects(built, true); });
}

// A new hand leaves nothing of the last: after one, every later new hand
// dealt the same draws the very same table. (Not the first deal's table:
// a new hand of the two-seat windows lays the opponent's hand out at
// normal spacing, and only the game program makes it small again.)
TEST_P(EveryGameWindow, EveryNewHandDealtAlikeDrawsTheSameTable) {
  orvtest::GameTestHost host(kind().gameId);
  std::unique_ptr<CGameWnd> wnd = BuiltOn(host, 800, 600);
  std::vector<DWORD> tables[3];
  for (std::vector<DWORD>& table : tables) {
    kind().clearForStart(*wnd);
    host.Frames(1);
    kind().deal(*wnd, kind().gameId);
    host.Frames(3);
    table = Pixels(host, 800, 600);
  }
  EXPECT_TRUE(tables[1] == tables[0]) << "the second new hand's table differs from the first";
  EXPECT_TRUE(tables[2] == tables[0]) << "the third new hand's table differs from the first";
}

// A layout file for `layout`'s keys: the limits, then each keyed anchor i
// at minAt(i) and maxAt(i).
std::string LayoutText(const CWndPosLayout& layout, CSize minSize, CSize maxSize,
                       const std::function<CPoint(int)>& minAt, const std::function<CPoint(int)>& maxAt) {
  auto section = [&](const char* name, CSize size, const std::function<CPoint(int)>& at) {
    std::string text = std::string("[") + name + "]\nWndSize=(" + std::to_string(size.cx) + "," +
                       std::to_string(size.cy) + ")\n";
    for (int i = 0; i < layout.GetCount(); ++i) {
      if (layout.GetKey(i) == nullptr) continue;
      const CPoint p = at(i);
      text += std::string(layout.GetKey(i)) + "=(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")\n";
    }
    return text;
  };
  return section("Min", minSize, minAt) + section("Max", maxSize, maxAt);
}

// A broken or hostile layout file: anchors at the ends of the int range and
// at 2^31 / 8, limits ordinary, crossed or a pixel apart. The window is
// built, given far screen rectangles, dealt, drawn and clicked; the class's
// layout and the limits are put back as they were.
TEST_P(EveryGameWindow, ALayoutOfValuesNearTheIntRangePlacesAndDraws) {
  struct Case {
    CSize minSize, maxSize;
    CPoint min, max;
  } cases[] = {
      {{700, 500}, {1024, 768}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}},
      {{268435456, 268435456}, {0, 0}, {268435456, -268435456}, {-268435456, 268435456}},
      {{0, 0}, {1, 1}, {-268435456, 268435456}, {268435456, -268435456}},
  };
  CWndPosLayout& layout = kind().classLayout();
  const orvtest::SavedWndLimits limits;
  const std::string present =
      LayoutText(layout, CSize(MIN_DX_WND_WIDTH, MIN_DX_WND_HEIGHT), CSize(MAX_DX_WND_WIDTH, MAX_DX_WND_HEIGHT),
                 [&](int i) { return layout.GetMin(i); }, [&](int i) { return layout.GetMax(i); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min.x);
    ASSERT_TRUE(kind().loadLayout(
        LayoutText(layout, c.minSize, c.maxSize, [&](int) { return c.min; }, [&](int) { return c.max; })));
    orvtest::GameTestHost host(kind().gameId);
    std::unique_ptr<CGameWnd> wnd = kind().make();
    CRect screen(0, 0, 800, 600);
    // Build reads the package's layout file, which the test package lacks:
    // the far values stay.
    EXPECT_TRUE(host.Build(*wnd, screen));
    for (CRect far : {CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN),
                      CRect(-268435456, 268435456, 268435456, -268435456)}) {
      wnd->SetScreenRect(far);
    }
    kind().deal(*wnd, kind().gameId);
    host.Frames(2);
    orvtest::ClickEverywhere(host);
    kind().clearForStart(*wnd);
  }
  ASSERT_TRUE(kind().loadLayout(present));
}

INSTANTIATE_TEST_SUITE_P(Table, EveryGameWindow, ::testing::ValuesIn(AllKinds()), KindName);

}  // namespace
