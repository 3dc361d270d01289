// The seat panel on the game test host: the layout
// of each seat, the texts (the bottom seat joins three on one line), the
// portrait loaded only when its index changes, the status picture placed in
// scene coordinates, and clicks reaching the father as the panel's. The
// status picture's own types are CCtrlPKPicInfo's tests.
#include "gamesdk/CtrlPlayer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/gfx/gfx.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"
#include "tests/support/LogCapture.h"

using ctrltest::R;
using hooktest::ShownAnimation;
using orvtest::GameTestHost;

// Checked at compile time: making the panel copyable or assignable stops the test build.
static_assert(!std::is_copy_constructible_v<CCtrlPlayer> && !std::is_copy_assignable_v<CCtrlPlayer>);

namespace {

// The host is built with this number; the card tests use the same value.
constexpr WORD kPlayerCards = 2002;

// Expected rectangles for one seat, relative to the panel; line[k - 1] holds line k.
struct SeatLayout {
  BYTE seat;
  CRect portrait;
  CRect line[4];
};

// The panel at (300, 200): its own rectangle is 100 x 50 there.
const SeatLayout kSeats[] = {
    {0, R(-40, 20, 88, 84), {R(5, 130, 120, 150), R(5, 150, 120, 170), R(5, 170, 120, 190), R(5, 190, 120, 210)}},
    {1, R(50, -80, 178, -16), {R(85, 20, 300, 45), R(165, 20, 265, 45), R(165, 20, 265, 45), R(85, 40, 300, 65)}},
    {2, R(-10, 20, 118, 84), {R(30, 130, 120, 150), R(30, 150, 120, 170), R(30, 170, 120, 190), R(30, 190, 120, 210)}},
    {3, R(50, 50, 178, 114), {R(165, 20, 360, 40), R(165, 40, 360, 60), R(165, 60, 360, 80), R(165, 80, 360, 100)}},
    // No layout: everything empty.
    {4, R(0, 0, 0, 0), {R(0, 0, 0, 0), R(0, 0, 0, 0), R(0, 0, 0, 0), R(0, 0, 0, 0)}},
    {255, R(0, 0, 0, 0), {R(0, 0, 0, 0), R(0, 0, 0, 0), R(0, 0, 0, 0), R(0, 0, 0, 0)}},
};

// A small portrait file; `name` is UTF-8, as the file system has it.
std::string PortraitFile(const orvtest::TempDir& dir, const char* name, DWORD color) {
  std::vector<DWORD> px = ctrltest::BoxPicture(48, 48, color, 0xFF000000u);
  const std::string path = dir.path() + "/" + name;
  platform::gfx::SavePng(path, px.data(), 48, 48, 48);
  // The UTF-8 path goes through ToSystemPath before it becomes the CString passed to
  // SetPortraitBmp.
  return platform::ToSystemPath(path);
}

}  // namespace

TEST(CtrlPlayer, EachSeatHasItsLayout) {
  GameTestHost host(kPlayerCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  for (const SeatLayout& s : kSeats) {
    SCOPED_TRACE("seat " + std::to_string(s.seat));
    CCtrlPlayer panel;
    CPoint at(300, 200);
    ASSERT_TRUE(panel.Build(40, s.seat, at, &wnd, WND_LAYER_3, 0));
    // Seats 0 to 3 have a layout; 4 and 255 do not, so the panel's own rectangle collapses to the
    // build point.
    const bool laidOut = s.seat < 4;
    EXPECT_EQ(laidOut ? R(300, 200, 400, 250) : R(300, 200, 300, 200), panel.GetRect());
    EXPECT_EQ(s.seat, panel.GetSeat());
    EXPECT_EQ(s.portrait, panel.GetPortrait().GetRect());
    EXPECT_EQ(5u, panel.GetPortrait().GetID());
    EXPECT_TRUE(panel.GetPortrait().IsHaveAttr(WND_ATTR_MOUSE));
    for (int k = 1; k <= 4; ++k) {
      ASSERT_NE(nullptr, panel.GetLine(k));
      EXPECT_EQ(s.line[k - 1], panel.GetLine(k)->GetRect()) << "line " << k;
      EXPECT_EQ(static_cast<DWORD>(k), panel.GetLine(k)->GetID());
      EXPECT_FALSE(panel.GetLine(k)->IsHaveAttr(WND_ATTR_MOUSE));
      EXPECT_EQ(0xFFFFFFFFu, panel.GetLine(k)->GetFontColor());
    }
    // GetLine counts from 1: indexes 0 and 5 give null.
    EXPECT_EQ(nullptr, panel.GetLine(0));
    EXPECT_EQ(nullptr, panel.GetLine(5));
    // The status picture starts at the panel's corner, 10 x 10, for every seat in the table.
    EXPECT_EQ(R(0, 0, 10, 10), panel.GetInfoPic().GetRect());
    EXPECT_EQ(6u, panel.GetInfoPic().GetID());
    EXPECT_EQ(nullptr, panel.GetBgPic()) << "no game has seat backgrounds";
  }
}

TEST(CtrlPlayer, BottomSeatJoinsItsFirstThreeTexts) {
  GameTestHost host(kPlayerCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Case {
    BYTE seat;
    const char* line[4];
  };
  const Case cases[] = {
      {1, {"A  B  C", "", "", "D"}},
      {0, {"A", "B", "C", "D"}},
      {2, {"A", "B", "C", "D"}},
      {3, {"A", "B", "C", "D"}},
      {7, {"", "", "", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seat " + std::to_string(c.seat));
    CCtrlPlayer panel;
    CPoint at(10, 10);
    ASSERT_TRUE(panel.Build(40, c.seat, at, &wnd, WND_LAYER_3, 0));
    panel.SetText1("A");
    panel.SetText2("B");
    panel.SetText3("C");
    panel.SetText4("D");
    for (int k = 1; k <= 4; ++k) EXPECT_STREQ(c.line[k - 1], panel.GetLine(k)->GetName()) << "line " << k;
    // GetText keeps each text as it was set, whichever line shows it.
    EXPECT_STREQ("B", panel.GetText(2).GetString());
  }

  CCtrlPlayer bottom;
  CPoint at(10, 10);
  ASSERT_TRUE(bottom.Build(41, 1, at, &wnd, WND_LAYER_3, 0));
  bottom.SetText2("只有第二");
  // Unset parts are empty strings but keep their separators: empty, two spaces, text 2, two
  // spaces, empty.
  EXPECT_STREQ("  只有第二  ", bottom.GetLine(1)->GetName()) << "whichever parts were set";
  bottom.SetText1("张三");
  bottom.SetText4("积分 100");
  bottom.Clear();
  EXPECT_STREQ("    ", bottom.GetLine(1)->GetName()) << "the separators only";
  EXPECT_STREQ("", bottom.GetLine(4)->GetName());
  EXPECT_STREQ("", bottom.GetText(1).GetString());
}

TEST(CtrlPlayer, PortraitLoadsOnlyWhenItsIndexChanges) {
  GameTestHost host(kPlayerCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  orvtest::TempDir dir;
  CString red = PortraitFile(dir, u8"头像红.png", 0xFFC03030u).c_str();
  CString blue = PortraitFile(dir, u8"头像蓝.png", 0xFF3030C0u).c_str();
  CCtrlPlayer panel;
  CPoint at(100, 100);
  ASSERT_TRUE(panel.Build(40, 3, at, &wnd, WND_LAYER_3, 0));
  CControlBase& portrait = panel.GetPortrait();
  // -1 means no portrait index yet.
  EXPECT_EQ(-1, panel.GetPortraitIndex());

  EXPECT_EQ(1, panel.SetPortraitBmp(3, red));
  COrvPic* first = portrait.GetBgPic();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(CSize(48, 48), first->GetNowSize());
  // The same index with another file still returns 1 but keeps the first picture.
  EXPECT_EQ(1, panel.SetPortraitBmp(3, blue));
  EXPECT_EQ(first, portrait.GetBgPic()) << "the same index: the file is not looked at";

  // Seat 3's portrait is at (50, 50) in a panel at (100, 100). It therefore spans (150, 150) to
  // (278, 214), and its centre (214, 182) shows the red file.
  host.Frames(1);
  // Centred in the 128 x 64 portrait at (150, 150).
  EXPECT_EQ(0xFFC03030u, host.Pixel(150 + 64, 150 + 32));

  // Index -1 drops the picture and resets the index, whatever file is passed.
  EXPECT_EQ(1, panel.SetPortraitBmp(-1, blue));
  EXPECT_EQ(nullptr, portrait.GetBgPic());
  EXPECT_EQ(-1, panel.GetPortraitIndex());
  CString none;
  // An empty path still records index 4 but loads no picture.
  EXPECT_EQ(1, panel.SetPortraitBmp(4, none));
  EXPECT_EQ(nullptr, portrait.GetBgPic());
  EXPECT_EQ(4, panel.GetPortraitIndex());
  // A new index loads the file again.
  EXPECT_EQ(1, panel.SetPortraitBmp(5, blue));
  EXPECT_NE(nullptr, portrait.GetBgPic());
  panel.Clear();
  EXPECT_EQ(nullptr, portrait.GetBgPic());
  EXPECT_EQ(-1, panel.GetPortraitIndex());
}

namespace {

// A panel at (200, 100) in a frame at (20, 30): its world top-left is
// (220, 130).
struct PanelInFrame {
  // The && chain stops at the first build that fails, so a failed host build leaves the frame and
  // panel unbuilt.
  bool Build() {
    CRect frameRect(20, 30, 700, 500);
    CPoint at(200, 100);
    return host.Build(wnd) && frame.Build(9, "", frameRect, &wnd, WND_LAYER_5) &&
           panel.Build(40, 0, at, &frame, WND_LAYER_3, 0);
  }
  // The host is declared first, so it is constructed before the windows and destroyed after them.
  GameTestHost host{kPlayerCards};
  hooktest::HookRecorderWnd wnd;
  CControlBase frame;
  CCtrlPlayer panel;
};

}  // namespace

TEST(CtrlPlayer, StatusPictureIsPlacedInSceneCoordinatesAndClearedWithThePanel) {
  PanelInFrame scene;
  ASSERT_TRUE(scene.Build());
  CCtrlPlayer& panel = scene.panel;
  // The scene point (150, 90) minus the panel's world corner (220, 130) gives (-70, -40) in the
  // panel.
  panel.SetZhunBeiPos(CPoint(150, 90));
  EXPECT_EQ(R(150 - 220, 90 - 130, 150 - 220 + 10, 90 - 130 + 10), panel.GetInfoPic().GetRect())
      << "outside the panel, where the scene point is";
  ASSERT_TRUE(panel.GetInfoPic().SetInfoType(1));
  EXPECT_EQ(static_cast<DWORD>(GetPKPicInfoPicID(1)), ShownAnimation(panel.GetInfoPic()));
  // Clear sets the type back to PK_INFO_NONE and drops the picture.
  panel.Clear();
  EXPECT_EQ(PK_INFO_NONE, panel.GetInfoPic().GetInfoType());
  EXPECT_EQ(nullptr, panel.GetInfoPic().GetBgPic());
}

// Points from a layout file at the ends of int: the picture keeps its size
// and goes as near as int allows, in the panel and on the screen, and the
// window draws it. Each row moves the picture on from the one before.
TEST(CtrlPlayer, StatusPictureAtTheEndsOfIntStaysWithinInt) {
  PanelInFrame scene;
  ASSERT_TRUE(scene.Build());
  CCtrlPlayer& panel = scene.panel;
  ASSERT_TRUE(panel.GetInfoPic().SetInfoType(1));
  // The picture is 10 x 10.
  struct Row {
    CPoint screen;
    CPoint inPanel;
  };
  // Each screen point is held so the picture's far edge, 10 past it, fits in int, and then (220,
  // 130) is taken off, never going below INT_MIN. So INT_MAX becomes INT_MAX - 10 - 220 in the
  // panel, and INT_MIN + 100 - 220 would pass INT_MIN, so it stays INT_MIN.
  const Row rows[] = {
      {CPoint(INT_MAX, INT_MAX), CPoint(INT_MAX - 10 - 220, INT_MAX - 10 - 130)},
      {CPoint(INT_MIN, INT_MIN), CPoint(INT_MIN, INT_MIN)},
      {CPoint(INT_MAX, INT_MIN), CPoint(INT_MAX - 10 - 220, INT_MIN)},
      {CPoint(INT_MIN + 100, INT_MAX - 10), CPoint(INT_MIN, INT_MAX - 10 - 130)},
      {CPoint(150, 90), CPoint(150 - 220, 90 - 130)},
  };
  for (const Row& row : rows) {
    panel.SetZhunBeiPos(row.screen);
    EXPECT_EQ(R(row.inPanel.x, row.inPanel.y, row.inPanel.x + 10, row.inPanel.y + 10), panel.GetInfoPic().GetRect())
        << row.screen.x << "," << row.screen.y;
    // A frame is drawn at each place so the window's drawing of such points runs too.
    scene.host.Frames(1);
  }
}

TEST(CtrlPlayer, AClickOnThePortraitReachesTheFatherAsThePanels) {
  GameTestHost host(kPlayerCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  scenetest::Journal log;
  scenetest::RecordingWnd father("father", &log);
  CRect all(0, 0, 800, 600);
  ASSERT_TRUE(father.Build(9, "", all, &wnd, WND_LAYER_5));
  CCtrlPlayer panel;
  CPoint at(300, 200);
  ASSERT_TRUE(panel.Build(40, 0, at, &father, WND_LAYER_3, 0));
  // Only the part of the portrait over the panel takes the pointer.
  host.Click(300 + 60, 200 + 30);  // on the portrait
  // x = 395 is past the portrait's right edge at 388, so this click hits the panel alone.
  host.Click(300 + 95, 200 + 10);  // on the panel itself
  std::vector<std::string> clicks;
  for (const std::string& line : log) {
    // Only button-up lines are compared.
    if (line.find("lup") != std::string::npos) clicks.push_back(line);
  }
  // Both clicks reach the father with the panel's id 40, not the portrait's 5, and at world
  // coordinates.
  EXPECT_EQ((std::vector<std::string>{"father: lup from 40 at 360,230", "father: lup from 40 at 395,210"}), clicks);
}

TEST(CtrlPlayer, Gallery) {
  GameTestHost host(kPlayerCards, 800, 600);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  orvtest::TempDir dir;
  const CPoint places[4] = {CPoint(640, 200), CPoint(250, 480), CPoint(40, 200), CPoint(250, 40)};
  const DWORD colors[4] = {0xFFC03030u, 0xFF30A040u, 0xFF3050C0u, 0xFFC0A030u};
  CCtrlPlayer panel[4];
  for (BYTE s = 0; s < 4; ++s) {
    CPoint at = places[s];
    ASSERT_TRUE(panel[s].Build(40 + s, s, at, &wnd, WND_LAYER_3, 0));
    CString file = PortraitFile(dir, ("p" + std::to_string(s) + ".png").c_str(), colors[s]).c_str();
    panel[s].SetPortraitBmp(s, file);
    panel[s].SetText1(("玩家" + std::to_string(s)).c_str());
    panel[s].SetText2("等级 3");
    panel[s].SetText3("积分 120");
    panel[s].SetText4("金币 8800");
    panel[s].SetName(("座位" + std::to_string(s)).c_str(), TRUE);
    // Status pictures sit 20 px right of and 60 px below each panel's point, in scene coordinates.
    panel[s].SetZhunBeiPos(CPoint(places[s].x + 20, places[s].y + 60));
    panel[s].GetInfoPic().SetInfoType(static_cast<BYTE>(s + 1));
  }
  host.Frames(2);
  // The bottom seat's joined line is drawn in white somewhere on it.
  int white = 0;
  for (int x = 250 + 85; x < 250 + 300; ++x) {
    for (int y = 480 + 20; y < 480 + 45; ++y) white += host.Pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
  }
  // White is the lines' font colour; more than 20 white pixels shows the text was drawn without
  // fixing the glyphs' exact shape.
  EXPECT_GT(white, 20);
  host.SavePng("seatpanel/players");
}
