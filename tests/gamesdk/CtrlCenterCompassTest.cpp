// The compass, the direction mark and the die on the game test host. The
// game tables name no compass pictures, so the compass is tested through a
// subclass that names some, as a game program would.
#include "gamesdk/CtrlCenterCompass.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "gamesdk/CtrlMjFangXiang.h"
#include "gamesdk/CtrlShaiZi.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"
#include "tests/support/LogCapture.h"

using ctrltest::R;
using hooktest::Calls;
using hooktest::Shown;
using hooktest::ShownAnimation;
using orvtest::GameTestHost;

// Fixtures hold these controls by value; the asserts break the build if either becomes copyable.
static_assert(!std::is_copy_constructible_v<CCtrlCenterCompass> && !std::is_copy_assignable_v<CCtrlCenterCompass>);
static_assert(!std::is_copy_constructible_v<CCtrlShaiZi> && !std::is_copy_assignable_v<CCtrlShaiZi>);

namespace {

constexpr WORD kCompassMahjong = 1002;

// Directions 200600..200603, the compass itself 200610.
class NamedCompass : public CCtrlCenterCompass {
 protected:
  // Every part other than kBackgroundPart, even one out of range, maps to 200600 + part.
  int GetCompassPicID(int part) const override { return part == kBackgroundPart ? 200610 : 200600 + part; }
};

}  // namespace

// The plain compass names no picture for this game, so Build fails. Its counter child must not be
// left built. The log is checked only when capture works.
TEST(CtrlCenterCompass, TheShippedGamesHaveNoCompassPictures) {
  orvtest::LogCapture capture;
  GameTestHost host(kCompassMahjong);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlCenterCompass compass;
  CPoint at(300, 200);
  EXPECT_FALSE(compass.Build(12, at, &wnd, WND_LAYER_2));
  EXPECT_FALSE(compass.IsBuild());
  EXPECT_FALSE(compass.GetCounter().IsBuild()) << "nothing left half built";
  if (capture.ok()) {
    const std::string log = capture.Finish();
    EXPECT_NE(std::string::npos, log.find("图片ID没有找到<-1>")) << log;
  }
}

// Built hidden at (300, 200) with a 110 x 100 rectangle. The four directions are children with ids
// d + 2, placed at the right, bottom, left and top middles of the compass; the counter sits at
// (34, 34).
TEST(CtrlCenterCompass, LightsTheActingSeatAndCallsTheWindowOnceAtZero) {
  GameTestHost host(kCompassMahjong);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  NamedCompass compass;
  CPoint at(300, 200);
  ASSERT_TRUE(compass.Build(12, at, &wnd, WND_LAYER_2));
  EXPECT_FALSE(Shown(compass));
  EXPECT_EQ(R(300, 200, 410, 300), compass.GetRect());
  EXPECT_EQ(200610u, ShownAnimation(compass));
  const CPoint corner[4] = {CPoint(84, 39), CPoint(43, 74), CPoint(0, 39), CPoint(43, 0)};
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(corner[d], compass.GetDirection(d).GetRect().TopLeft());
    EXPECT_EQ(static_cast<DWORD>(d + 2), compass.GetDirection(d).GetID());
    EXPECT_EQ(static_cast<DWORD>(200600 + d), ShownAnimation(compass.GetDirection(d)));
  }
  EXPECT_EQ(CPoint(34, 34), compass.GetCounter().GetRect().TopLeft());

  // Seat 4 is refused and the compass stays hidden. Seat 2 shows the compass with only direction 2
  // lit.
  compass.SetTime(4, 10);
  EXPECT_FALSE(Shown(compass)) << "no seat 4";
  compass.SetTime(2, 10);
  EXPECT_TRUE(Shown(compass));
  EXPECT_EQ(2, compass.GetPosType());
  for (int d = 0; d < 4; ++d) EXPECT_EQ(d == 2, Shown(compass.GetDirection(d))) << d;
  host.Frames(1);
  host.SavePng("seatpanel/compass");
  // Running 240 frames of step 50 takes the count of 10 down to 0, and the window hears
  // OnCenterCompassZero once, not once per frame.
  host.Frames(240, 50);
  EXPECT_EQ(0, compass.GetTime());
  EXPECT_EQ((Calls{"OnCenterCompassZero"}), wnd.Take());

  compass.SetTime(0, 3);
  EXPECT_TRUE(Shown(compass.GetDirection(0)));
  EXPECT_FALSE(Shown(compass.GetDirection(2)));
  host.Frames(2, 500);
  // Stop(TRUE) zeroes the time but keeps the compass shown, and later frames make no call;
  // Stop(FALSE) hides it.
  compass.Stop(TRUE);
  EXPECT_TRUE(Shown(compass));
  EXPECT_EQ(0, compass.GetTime());
  host.Frames(40, 100);
  EXPECT_EQ((Calls{}), wnd.Take()) << "a stopped compass does not call";
  compass.Stop(FALSE);
  EXPECT_FALSE(Shown(compass));
}

TEST(CtrlMjFangXiang, MarksAndTheirPictures) {
  GameTestHost host(kCompassMahjong);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Index is the info type; type 0 expects the value that ShownAnimation gives for no picture.
  // Types 2 and 3 are not in id order.
  const DWORD pics[6] = {0xFFFFFFFFu, 200370, 200372, 200371, 200373, 200374};
  CCtrlMjFangXiang mark[6];
  for (BYTE t = 0; t < 6; ++t) {
    CPoint at(40 + 90 * t, 60);
    ASSERT_TRUE(mark[t].Build(30 + t, at, &wnd, WND_LAYER_2));
    EXPECT_EQ(R(at.x, at.y, at.x + 10, at.y + 10), mark[t].GetRect());
    EXPECT_FALSE(mark[t].IsHaveAttr(WND_ATTR_MOUSE));
    EXPECT_TRUE(mark[t].SetInfoType(t));
    EXPECT_EQ(pics[t], ShownAnimation(mark[t])) << int{t};
    EXPECT_EQ(t, mark[t].GetInfoType());
  }
  host.Frames(1);
  host.SavePng("seatpanel/direction_marks");
  // Type 6 is refused, and the mark keeps both its type and its picture.
  EXPECT_FALSE(mark[1].SetInfoType(6));
  EXPECT_EQ(1, mark[1].GetInfoType());
  EXPECT_EQ(200370u, ShownAnimation(mark[1])) << "kept";
  EXPECT_TRUE(mark[1].SetInfoType(0));
  EXPECT_EQ(nullptr, mark[1].GetBgPic());
  EXPECT_EQ(nullptr, CCtrlMjFangXiang::GetOrvPicByInfoType(0));
  EXPECT_EQ(nullptr, CCtrlMjFangXiang::GetOrvPicByInfoType(6));
}

TEST(CtrlShaiZi, FacesAndTheirPictures) {
  GameTestHost host(kCompassMahjong);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlShaiZi die[6];
  // Faces 1..6 show pictures 200283..200288 (200282 + face), and SetNumber returns 1 for each.
  for (BYTE f = 1; f <= 6; ++f) {
    CPoint at(40 + 60 * f, 200);
    ASSERT_TRUE(die[f - 1].Build(40 + f, at, &wnd, WND_LAYER_2));
    EXPECT_STREQ("色子", die[f - 1].GetName());
    EXPECT_EQ(CCtrlShaiZi::kNoFace, die[f - 1].GetNumber());
    EXPECT_EQ(1, die[f - 1].SetNumber(f));
    EXPECT_EQ(static_cast<DWORD>(200282 + f), ShownAnimation(die[f - 1]));
  }
  host.Frames(1);
  host.SavePng("seatpanel/dice");
  EXPECT_EQ(200285u, ShownAnimation(die[2]));
  // Numbers 0 and 7 are stored and still return 1, but they leave the die with no picture. Release
  // likewise drops the picture.
  EXPECT_EQ(1, die[2].SetNumber(0));
  EXPECT_EQ(0, die[2].GetNumber());
  EXPECT_EQ(nullptr, die[2].GetBgPic());
  EXPECT_EQ(1, die[3].SetNumber(7));
  EXPECT_EQ(7, die[3].GetNumber());
  EXPECT_EQ(nullptr, die[3].GetBgPic());
  EXPECT_TRUE(die[4].Release());
  EXPECT_FALSE(die[4].IsBuild());
  EXPECT_EQ(nullptr, die[4].GetBgPic());
}

TEST(CtrlShaiZi, AMissingFacePictureIsLoggedAndLeavesNoFace) {
  orvtest::LogCapture capture;
  CCtrlShaiZi die;  // no resource manager device: no picture can be made
  // With no device the face picture cannot be made. SetNumber still returns 1, but the number
  // falls back to kNoFace, and the log names face 4 with id 200286 (200282 + 4).
  EXPECT_EQ(1, die.SetNumber(4));
  EXPECT_EQ(CCtrlShaiZi::kNoFace, die.GetNumber());
  if (capture.ok()) {
    const std::string log = capture.Finish();
    EXPECT_NE(std::string::npos, log.find("数字图片没有找到<4><200286>")) << log;
  }
}
