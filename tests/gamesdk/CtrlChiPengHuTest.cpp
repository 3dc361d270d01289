/*
 * Tests the mahjong action bar and the tile-group select window on the Table fixture, whose window
 * records the hooks called on it. The bar is built out of sight at x 1025, at the height it was
 * given. SetBtState enables the offered buttons and marks the bar in; host frames then slide it to
 * its place. A left click on a button calls that button's hook and CloseAutoChuPai, and the bar
 * slides back out. The select window shows up to three groups of tiles. A frame follows the
 * pointer's group, and a click reports the group and hides the window.
 */
#include "gamesdk/CtrlChiPengHu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamesdk/CtrlSelectWnd.h"
#include "tests/gamesdk/MjFixtures.h"
#include "tests/support/LogCapture.h"

using mjtest::B;
using mjtest::BuiltAndShown;
using mjtest::Calls;
using mjtest::Id;
using mjtest::Table;

namespace {

const CPoint kShown(700, 560);
// Top-left of buttons 1..6 inside the bar. Button(n) adds (19, 15) and kShown to reach a screen
// point on the button.
const CPoint kButtonAt[6] = {{14, 14}, {55, 14}, {96, 14}, {137, 14}, {178, 14}, {219, 13}};

struct Bar : Table {
  CCtrlChiPengHu bar;
  Bar() {
    CPoint at = kShown;
    // Asked for kShown, the bar is nevertheless placed out at x 1025, at kShown's height.
    EXPECT_TRUE(bar.Build(30, at, &wnd, WND_LAYER_2));
  }
  // The middle of button n on the screen, with the bar in.
  CPoint Button(int n) const { return CPoint(kShown.x + kButtonAt[n - 1].x + 19, kShown.y + kButtonAt[n - 1].y + 15); }
  void SlideIn() {
    // Offers every button; ten frames bring the bar fully in, as the slide test measures.
    bar.SetBtState(1, 1, 1, 1, 1);
    host.Frames(10);
  }
};

TEST(CtrlChiPengHu, BuiltOutWithSixButtons) {
  Bar b;
  // The bar is 268 x 56, and button n has button type n + 2.
  EXPECT_EQ(b.bar.GetRect(), CRect(1025, 560, 1025 + 268, 616));
  EXPECT_FALSE(b.bar.IsIn());
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(b.bar.GetButton(n).GetRect().TopLeft(), kButtonAt[n - 1]) << n;
    EXPECT_EQ(b.bar.GetButton(n).GetButtonType(), n + 2) << n;
  }
  b.bar.SetBtState(0, 0, 0, 0, 0);
  b.host.Frames(10);
  EXPECT_EQ(b.bar.GetRect().left, 1025) << "nothing offered: stays out";
  EXPECT_FALSE(b.bar.IsIn());
}

TEST(CtrlChiPengHu, SlidesInWithTheOfferedButtonsAndOutAfterAClick) {
  Bar b;
  // IsIn turns true at once, but the rectangle moves only as frames run: part way after 3 frames,
  // at kShown after 10. The five flags enable buttons 1..5, and button 6 is enabled whenever any
  // flag is set.
  b.bar.SetBtState(1, 0, 1, 0, 0);
  EXPECT_TRUE(b.bar.IsIn());
  EXPECT_EQ(b.bar.GetRect().left, 1025) << "starts out";
  for (int n : {2, 4, 5}) EXPECT_FALSE(b.bar.GetButton(n).IsEnable()) << n;
  for (int n : {1, 3, 6}) EXPECT_TRUE(b.bar.GetButton(n).IsEnable()) << n;
  b.host.Frames(3);
  EXPECT_GT(b.bar.GetRect().left, kShown.x) << "on its way";
  EXPECT_LT(b.bar.GetRect().left, 1025);
  b.host.Frames(7);
  EXPECT_EQ(b.bar.GetRect().TopLeft(), kShown);
  b.host.SavePng("mahjong/action_bar");

  // A disabled button takes no click: the bar hears it as its own.
  b.wnd.Take();
  // Button 2 was not offered, so the release goes to the bar itself. Only CloseAutoChuPai is
  // called, and the bar stays in.
  b.host.Click(b.Button(2).x, b.Button(2).y);
  EXPECT_EQ(b.wnd.Take(), Calls({"CloseAutoChuPai"}));
  EXPECT_TRUE(b.bar.IsIn());

  // The hook comes before CloseAutoChuPai. IsIn drops at once, and ten frames bring the bar back
  // out to x 1025.
  b.host.Click(b.Button(3).x, b.Button(3).y);
  EXPECT_EQ(b.wnd.Take(), Calls({"53 Gang", "CloseAutoChuPai"}));
  EXPECT_FALSE(b.bar.IsIn());
  b.host.Frames(10);
  EXPECT_EQ(b.bar.GetRect().TopLeft(), CPoint(1025, kShown.y));
}

// Each button reaches its own hook.
TEST(CtrlChiPengHu, EveryButtonReachesItsHook) {
  const char* const hooks[6] = {"51 Chi", "52 Peng", "53 Gang", "54 Hu", "55 Ting", "56 CancelChi"};
  Bar b;
  for (int n = 1; n <= 6; ++n) {
    b.SlideIn();
    b.wnd.Take();
    b.host.Click(b.Button(n).x, b.Button(n).y);
    EXPECT_EQ(b.wnd.Take(), Calls({hooks[n - 1], "CloseAutoChuPai"})) << n;
    b.host.Frames(10);  // out again before the next offer
  }
  // Outside every button: only the automatic play ends.
  b.SlideIn();
  b.wnd.Take();
  // Inside the 56-pixel-high bar but left of button 1, which starts at x 14.
  b.host.Click(kShown.x + 5, kShown.y + 50);
  EXPECT_EQ(b.wnd.Take(), Calls({"CloseAutoChuPai"}));
  EXPECT_TRUE(b.bar.IsIn());
  // Only left releases count.
  b.host.RightClick(b.Button(1).x, b.Button(1).y);
  EXPECT_TRUE(b.wnd.Take().empty());
}

TEST(CtrlChiPengHu, PlacesAndHide) {
  Bar b;
  CPoint top(600, 400);
  // UpdatePos takes the new height but keeps the bar out at x 1025. SetOutScreenPos then sets
  // where Hide sends it, here x 1100, with the width unchanged.
  b.bar.SetTopLeft(top);
  b.bar.UpdatePos();
  EXPECT_EQ(b.bar.GetRect().TopLeft(), CPoint(1025, 400)) << "out, at the new height";
  b.bar.SetOutScreenPos(1100);
  b.SlideIn();
  EXPECT_EQ(b.bar.GetRect().TopLeft(), top);
  b.bar.Hide();
  EXPECT_EQ(b.bar.GetRect().TopLeft(), CPoint(1100, 400));
  EXPECT_EQ(b.bar.GetRect().Width(), 268);
}

TEST(CtrlChiPengHu, WithoutItsPictureTheBarIsNotBuilt) {
  orvtest::LogCapture capture;
  Table t;
  // Removing the bar's background picture from the resource manager makes Build fail, and the log
  // names the missing id.
  CResMng::m_pResMng->DelGifRes(CCtrlChiPengHu::kBgPicId);
  CCtrlChiPengHu bar;
  CPoint at(0, 0);
  EXPECT_FALSE(bar.Build(1, at, &t.wnd, WND_LAYER_2));
  EXPECT_FALSE(bar.IsBuild());
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(log.find("图片ID没有找到<200342>"), std::string::npos) << log;
  }
}

// A bar whose father is no mahjong window calls nothing.
TEST(CtrlChiPengHu, AFatherWithoutHooksIsNeverCalled) {
  Table t;
  CControlBase plain;
  CRect all(0, 0, 1024, 768);
  ASSERT_TRUE(plain.Build(40, "", all, &t.wnd, WND_LAYER_2));
  CCtrlChiPengHu bar;
  CPoint at = kShown;
  ASSERT_TRUE(bar.Build(1, at, &plain, WND_LAYER_2));
  // The bar slides in and out as usual. The click lands on button 1, but the plain father has no
  // hooks, so the table window records nothing.
  bar.SetBtState(1, 1, 1, 1, 1);
  t.host.Frames(10);
  t.host.Click(kShown.x + 14 + 19, kShown.y + 14 + 15);
  EXPECT_TRUE(t.wnd.Take().empty());
  EXPECT_FALSE(bar.IsIn()) << "it still slides out";
}

struct Select : Table {
  CCtrlSelectWnd select;
  // Three groups of four tile bytes; the third group ends in 0.
  BYTE items[3][4] = {{B(1), B(2), B(3), B(4)}, {B(12), B(13), B(14), B(15)}, {B(35), B(35, 1), B(35, 2), 0}};
  Select() {
    CPoint at(400, 300);
    // Tile(g, j) steps 23 pixels per tile and 28 per group from (410, 310), then adds (11, 17) to
    // reach the tile's middle.
    EXPECT_TRUE(select.Build(31, at, &wnd, WND_LAYER_1));
  }
  // The middle of tile j of group g on the screen.
  CPoint Tile(int g, int j) const { return CPoint(400 + 10 + 23 * j + 11, 300 + 10 + 28 * g + 17); }
};

TEST(CtrlSelectWnd, ShowsTheGroupsAndFramesThem) {
  Select s;
  EXPECT_FALSE(BuiltAndShown(s.select)) << "built hidden";
  EXPECT_EQ(s.select.GetRect(), CRect(400, 300, 535, 415));
  // Two groups of three tiles: only those six tiles show. The frame starts on group 0, whose
  // rectangle is 73 wide. With four tiles the group widens by 23, to 96.
  ASSERT_TRUE(s.select.SetSelectItem(s.items, 2, 3));
  EXPECT_TRUE(BuiltAndShown(s.select));
  for (int g = 0; g < 3; ++g) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(BuiltAndShown(s.select.GetTile(g, j)), g < 2 && j < 3) << g << "/" << j;
  }
  EXPECT_EQ(s.select.GetTile(1, 2).GetMjID(), Id(14));
  EXPECT_EQ(s.select.GetTile(1, 2).GetRect().TopLeft(), CPoint(56, 38));
  EXPECT_EQ(s.select.GetGroupRect(0), CRect(8, 11, 81, 38));
  EXPECT_EQ(s.select.GetGroupRect(1), CRect(8, 39, 81, 79));
  EXPECT_EQ(s.select.GetHover().GetRect(), CRect(8, 11, 81, 38));
  EXPECT_EQ(s.select.GetSelectItem(), 0);

  ASSERT_TRUE(s.select.SetSelectItem(s.items, 3, 4));
  EXPECT_EQ(s.select.GetGroupRect(0), CRect(8, 11, 104, 38));
  s.host.Frames(2);
  s.host.SavePng("mahjong/select_wnd");

  const CRect before = s.select.GetGroupRect(0);
  // Group counts 0 and 4 and tile counts 0 and 5 are refused, and a refusal leaves the layout as
  // it was.
  EXPECT_FALSE(s.select.SetSelectItem(s.items, 4, 1));
  EXPECT_FALSE(s.select.SetSelectItem(s.items, 1, 0));
  EXPECT_FALSE(s.select.SetSelectItem(s.items, 0, 2));
  EXPECT_FALSE(s.select.SetSelectItem(s.items, 1, 5));
  EXPECT_EQ(s.select.GetGroupRect(0), before) << "refused counts change nothing";
}

TEST(CtrlSelectWnd, ThePointerChoosesAGroupAndAClickReportsIt) {
  Select s;
  ASSERT_TRUE(s.select.SetSelectItem(s.items, 3, 4));
  s.host.Frames(1);
  // A pointer over tile 2 of group 1 makes group 1 the selection and moves the frame onto its
  // rectangle.
  s.host.Move(s.Tile(1, 2).x, s.Tile(1, 2).y);
  EXPECT_EQ(s.select.GetSelectItem(), 1);
  EXPECT_EQ(s.select.GetHover().GetRect(), s.select.GetGroupRect(1));
  s.wnd.Take();
  s.host.Click(s.Tile(1, 2).x, s.Tile(1, 2).y);
  EXPECT_EQ(s.wnd.Take(), Calls({"SelectWnd 1", "CloseAutoChuPai"}));
  EXPECT_FALSE(BuiltAndShown(s.select)) << "a click on a child hides the window";

  ASSERT_TRUE(s.select.SetSelectItem(s.items, 3, 4));
  const CRect close = s.select.GetCloseBt().GetWorldRect();
  ASSERT_TRUE(s.select.GetCloseBt().IsBuild());
  s.host.Click(close.CenterPoint().x, close.CenterPoint().y);
  // The close button reports 255 as the choice, calls CloseAutoChuPai and hides the window.
  EXPECT_EQ(s.wnd.Take(), Calls({"SelectWnd 255", "CloseAutoChuPai"}));
  EXPECT_FALSE(BuiltAndShown(s.select));
}

}  // namespace
