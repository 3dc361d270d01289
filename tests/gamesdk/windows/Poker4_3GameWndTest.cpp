// The four-seat 梭哈 window.
//
// [SECTION] Fixtures     host, layout files
// [SECTION] Build        ids, state after Build, failures
// [SECTION] Layout       anchors, placement table, idempotence, defaults
// [SECTION] Bar          the betting bar's show, enable and hide sets
// [SECTION] Table        flying cards, result points, hands, ClearForStart
// [SECTION] Input        clicks reaching the window and the hand's hook
// [SECTION] Deals        a dealt game (its pictures: GameWindowsTest)
#include "gamesdk/windows/Poker4GameWnd_3.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Path.h"
#include "tests/support/GameDealPoker4_3.h"
#include "tests/support/GameTableLayouts.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixtures

typedef CPoker4_3GameWnd Poker4_3Wnd;
using orvtest::Lines;

// Records the clicks and hooks that reach the window.
class HookedSuoHaWnd : public CPoker4_3GameWnd {
 public:
  // As in the 牛牛 suite: button-ups, left or right, are logged as "click <id>" before the base
  // handling, so a hook logged ahead of a click entry was called before the window's OnMouseClick
  // for that click.
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    if (type == MOUSE_LUP || type == MOUSE_RUP) calls.push_back("click " + std::to_string(id));
    CPoker4_3GameWnd::OnMouseClick(id, type, flags, point);
  }
  // Replaces the base hook: it is logged only, so the base behaviour never runs in these tests.
  void OnMouseRightChuPai() override { calls.push_back("OnMouseRightChuPai"); }
  // Every recorded event in arrival order; tests clear it before the action they inspect.
  std::vector<std::string> calls;
};

using orvtest::Shown;

// The class's anchors as compiled: the pot's anchor is the one whose
// compiled value is not its default.
const char kPoker4_3CompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nShCenter=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nShCenter=(50,300)\n";

// Hands GameWndLayoutTest this class's layout and its compiled text, which only moves the pot's
// anchor.
class Poker4_3GameWndTest : public orvtest::GameWndLayoutTest {
 protected:
  Poker4_3GameWndTest() : GameWndLayoutTest(Poker4_3Wnd::Layout(), kPoker4_3CompiledLayout) {}
};

// [SECTION] Build

TEST_F(Poker4_3GameWndTest, EveryMemberIsTheWindowsChildUnderItsId) {
  // 2009 is the game id used throughout this file; the checks below expect Build to store it in
  // g_wGameID.
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Ids do not follow member order: the result points of seats 0 to 3 are 1002, 1004, 1001 and
  // 1003, so a swapped index fails its row.
  const struct {
    DWORD id;
    CBaseWnd* member;
  } cases[] = {
      {1, &wnd.m_Timer},           {2, &wnd.m_StartBt},         {24, &wnd.m_SecondBt},       {3, &wnd.m_FpsText},
      {7, &wnd.m_Player[0]},       {6, &wnd.m_Player[1]},       {5, &wnd.m_Player[2]},       {4, &wnd.m_Player[3]},
      {48, &wnd.m_ReadyMark[0]},   {49, &wnd.m_ReadyMark[1]},   {50, &wnd.m_ReadyMark[2]},   {51, &wnd.m_ReadyMark[3]},
      {40, &wnd.m_ChatPic[0]},     {42, &wnd.m_ChatPic[1]},     {39, &wnd.m_ChatPic[2]},     {41, &wnd.m_ChatPic[3]},
      {44, &wnd.m_ChatText[0]},    {46, &wnd.m_ChatText[1]},    {43, &wnd.m_ChatText[2]},    {45, &wnd.m_ChatText[3]},
      {8, &wnd.m_ResultWnd},       {47, &wnd.m_PointPerGame},   {52, &wnd.m_PropWnd},        {94, &wnd.m_BuyNote},
      {93, &wnd.m_UseErrorNote},   {95, &wnd.m_GiveItemToAll},  {96, &wnd.m_ItemHint},       {16, &wnd.m_UpHand},
      {19, &wnd.m_RightHand},      {18, &wnd.m_MyPoker},        {17, &wnd.m_LeftHand},       {1002, &wnd.m_RltPoint[0]},
      {1004, &wnd.m_RltPoint[1]},  {1001, &wnd.m_RltPoint[2]},  {1003, &wnd.m_RltPoint[3]},  {1009, &wnd.m_ActionBt[0]},
      {1010, &wnd.m_ActionBt[1]},  {1011, &wnd.m_ActionBt[2]},  {1012, &wnd.m_ActionBt[3]},  {1022, &wnd.m_StakeBt[0]},
      {1023, &wnd.m_StakeBt[1]},   {1024, &wnd.m_StakeBt[2]},   {1025, &wnd.m_StakeBt[3]},   {1005, &wnd.m_GreyStakeBt[0]},
      {1006, &wnd.m_GreyStakeBt[1]}, {1007, &wnd.m_GreyStakeBt[2]}, {1008, &wnd.m_GreyStakeBt[3]},
      {1021, &wnd.m_BarBg},        {97, &wnd.m_MessageLine},    {29, &wnd.m_Pot},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.member, wnd.GetChildWnd(c.id)) << c.id;
    EXPECT_TRUE(c.member->IsBuild()) << c.id;
    EXPECT_EQ(&wnd, c.member->GetFatherWnd()) << c.id;
  }
  // kFlyCards flying cards take consecutive ids from 1013; each starts hidden with seat byte 0
  // until the game writes one.
  for (int k = 0; k < Poker4_3Wnd::kFlyCards; ++k) {
    EXPECT_EQ(&wnd.m_FlyPoker[k], wnd.GetChildWnd(1013 + k));
    EXPECT_FALSE(Shown(wnd.m_FlyPoker[k])) << "no card yet";
    EXPECT_EQ(0, wnd.m_byFlySeat[k]);
  }
  EXPECT_EQ(&wnd.m_RightHand, wnd.m_pHandPoker[0]);
  EXPECT_EQ(&wnd.m_MyPoker, wnd.m_pHandPoker[1]);
  EXPECT_EQ(&wnd.m_LeftHand, wnd.m_pHandPoker[2]);
  EXPECT_EQ(&wnd.m_UpHand, wnd.m_pHandPoker[3]);
  EXPECT_STREQ("扑克牌", wnd.GetName());
  EXPECT_EQ(2009, g_wGameID);

  // The bar hidden and disabled, the twins disabled, result points closed.
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(Shown(wnd.m_ActionBt[k])) << k;
    EXPECT_FALSE(wnd.m_ActionBt[k].IsEnable()) << k;
    EXPECT_FALSE(Shown(wnd.m_StakeBt[k])) << k;
    EXPECT_FALSE(wnd.m_StakeBt[k].IsEnable()) << k;
    EXPECT_FALSE(Shown(wnd.m_GreyStakeBt[k])) << k;
    EXPECT_FALSE(wnd.m_GreyStakeBt[k].IsEnable()) << k;
    EXPECT_FALSE(Shown(wnd.m_RltPoint[k])) << k;
    EXPECT_FALSE(Shown(wnd.m_ChatPic[k])) << k;
    EXPECT_EQ(-1, wnd.m_nSeatValue[k]);
  }
  EXPECT_FALSE(Shown(wnd.m_BarBg));
  EXPECT_FALSE(wnd.m_BarBg.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_TRUE(wnd.IsStartBtShow());
  EXPECT_FALSE(wnd.m_FpsText.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFF00FF00u, wnd.m_MessageLine.GetFontColor());
  EXPECT_EQ(0xFFFFFF50u, wnd.m_ChatText[3].GetFontColor());
  EXPECT_TRUE(wnd.IsActivate());
  EXPECT_EQ(0, wnd.GetMusicSwitch());
  EXPECT_EQ(0xFFFFFFFFu, wnd.GetBgSoundID());
}

TEST_F(Poker4_3GameWndTest, APackageWithoutPicturesBuildsAWindowThatLogsRunsAndTakesClicks) {
  orvtest::LogCapture log;
  // 1003 has no pictures of its own: every picture control fails to build.
  orvtest::GameTestHost host(1003);
  // A window that was never built must take these calls, including AfterChildMove with a flying
  // card's id, while none of its children exists.
  Poker4_3Wnd unbuilt;
  unbuilt.UpdateCtrlPos();  // before any control exists
  unbuilt.ClearForStart();
  unbuilt.HideSuoHaBts();
  unbuilt.AfterChildMove(1013, 0);

  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  EXPECT_FALSE(wnd.m_StartBt.IsBuild());
  EXPECT_GE(host.Frames(3), 1);
  orvtest::ClickEverywhere(host);
  // All four actions and stakes enabled, with a 100 ms delay for the delayed part of the bar.
  int amounts[4] = {1, 2, 3, 4};
  BYTE enables[4] = {1, 1, 1, 1};
  wnd.ShowSuoHaBts(1, 1, 1, 1, amounts, enables, 100);
  wnd.EnableSuoHaBts(0, 1);
  wnd.OpenRltPoint(2, TRUE);
  wnd.SetRltPoint(2, -5);
  // Seat byte 1 sends flying card 0 to the own hand; ChangePokerGroup, ClearForStart and a resize
  // follow while it may still be moving.
  wnd.m_byFlySeat[0] = 1;
  wnd.m_MyPoker.AddAPoker_Gif(4, 0, 0, &wnd.m_FlyPoker[0]);
  wnd.ChangePokerGroup(1, 0);
  wnd.OpenChatMsg(3, "hi");
  wnd.ClearForStart();
  CRect bigger(0, 0, 1024, 768);
  wnd.SetScreenRect(bigger);
  // Thirty frames give the delayed bar and the flight a chance to run on the partly built window.
  EXPECT_GE(host.Frames(30), 1);

  const std::string text = log.Finish();
  if (log.ok()) {
    EXPECT_NE(std::string::npos, text.find("Poker4GameWnd_3")) << text;
    // The clock and the start button have no pictures; the FPS text needs none.
    EXPECT_NE(std::string::npos, text.find("Build主窗口中的控件出错1<0> 2<0> 3<1> 4<1>")) << text;
    // No blank before 11, 21, 31; the message line (29) needs no picture.
    EXPECT_NE(std::string::npos, text.find(" 10<1>11<")) << text;
    EXPECT_NE(std::string::npos, text.find(" 29<1> 30<1>31<1>")) << text;
    EXPECT_NE(std::string::npos, text.find(" 39<1> 40<1>")) << text;
  }
}

// [SECTION] Layout

TEST(Poker4_3GameWndAnchors, CompiledValuesAndDefaults) {
  CWndPosLayout fresh(CPoker4_3GameWnd::AnchorTable());
  ASSERT_EQ(Poker4_3Wnd::A_COUNT, fresh.GetCount());
  EXPECT_EQ(CPoint(550, 466), fresh.GetMin(Poker4_3Wnd::A_START_BT));
  // A_PLAYER_UP's Max is (395,2).
  EXPECT_EQ(CPoint(395, 2), fresh.GetMax(Poker4_3Wnd::A_PLAYER_UP));
  EXPECT_EQ(CPoint(50, 300), fresh.GetMin(Poker4_3Wnd::A_SH_CENTER)) << "compiled, not the default";
  EXPECT_EQ(CPoint(50, 300), fresh.GetMax(Poker4_3Wnd::A_SH_CENTER));
  EXPECT_EQ(CPoint(470, 20), fresh.GetMin(Poker4_3Wnd::A_POINT_TABLE));
  EXPECT_EQ(CPoint(770, 20), fresh.GetMax(Poker4_3Wnd::A_POINT_TABLE));
  EXPECT_EQ(CPoint(0, 20), fresh.GetMax(Poker4_3Wnd::A_PROP_WND));
  EXPECT_EQ(CPoint(547, 5), fresh.GetMin(Poker4_3Wnd::A_HAND_POKER_ZHENG_RIGHT));

  orvtest::TempDir dir;
  // Compass is not among this class's keys; the load still succeeds, so a key the class does not
  // know is passed over.
  orvtest::WriteFile(dir / "l.ini", "[Min]\nXiaZhuBt=(1,2)\nCompass=(9,9)\n[Max]\n");
  const orvtest::SavedWndLimits limits;
  ASSERT_TRUE(fresh.LoadFile(platform::ToSystemPath(dir / "l.ini").c_str()));
  // Only XiaZhuBt's Min comes from the file; its Max stays (395,530).
  EXPECT_EQ(CPoint(1, 2), fresh.GetMin(Poker4_3Wnd::A_XIA_ZHU_BT));
  EXPECT_EQ(CPoint(395, 530), fresh.GetMax(Poker4_3Wnd::A_XIA_ZHU_BT));
  EXPECT_EQ(CPoint(0, 0), fresh.GetMin(Poker4_3Wnd::A_SH_CENTER)) << "a file without the key gives its default";
  EXPECT_EQ(CPoint(470, 20), fresh.GetMin(Poker4_3Wnd::A_POINT_TABLE)) << "built in: no key";
}

// Keys in the order of the class's anchors; nullptr for a built-in one.
const char* const kPoker4_3Keys[Poker4_3Wnd::A_COUNT] = {
    "StartBt",         "Player_Up",          "Player_Left",           "Player_Down",
    "Player_Right",    "ResultWnd",          nullptr,                 nullptr,
    "HandPoker_Up",    "HandPoker_Left",     "HandPoker_Down",        "HandPoker_Right",
    "HandPoker_Zheng_Up", "HandPoker_Zheng_Left", "HandPoker_Zheng_Down", "HandPoker_Zheng_Right",
    "ShCenter",        "XiaZhuBt",           "Ready_Up",              "Ready_Left",
    "Ready_Down",      "Ready_Right",        "Watch_Up",              "Watch_Left",
    "Watch_Down",      "Watch_Right"};

// Distinct values for every key.
using orvtest::DistinctMax;
using orvtest::DistinctMin;

// The two built-in anchors return the compiled values checked in the anchor test; every other
// anchor takes its DistinctMin, so the expected points are right only for anchors that
// Poker4_3FullLayout wrote a key for.
CPoint AnchorMin(int i) {
  if (i == Poker4_3Wnd::A_POINT_TABLE) return CPoint(470, 20);
  if (i == Poker4_3Wnd::A_PROP_WND) return CPoint(0, 20);
  return DistinctMin(i);
}
// Max counterpart of AnchorMin, with the same two built-in exceptions.
CPoint AnchorMax(int i) {
  if (i == Poker4_3Wnd::A_POINT_TABLE) return CPoint(770, 20);
  if (i == Poker4_3Wnd::A_PROP_WND) return CPoint(0, 20);
  return DistinctMax(i);
}

// The key array is sized by A_COUNT, so a list with too many entries fails to compile, while
// missing trailing entries become nullptr and are skipped as built-in.
std::string Poker4_3FullLayout() { return orvtest::DistinctLayout(kPoker4_3Keys, Poker4_3Wnd::A_COUNT); }

// The anchor for a window of w x h, computed from the values written.
CPoint Poker4_3Expected(int anchor, int w, int h) {
  const CPoint a = AnchorMin(anchor);
  const CPoint b = AnchorMax(anchor);
  return orvtest::LayoutPointAt(a, b, w, h);
}

TEST_F(Poker4_3GameWndTest, EveryControlStandsAtItsAnchorPlusItsOffsetAtEverySize) {
  LoadLayout(Poker4_3FullLayout());
  // Pins the two limits the sizes below line up with: 640 wide and 760 high.
  ASSERT_EQ(640, MIN_DX_WND_WIDTH);
  ASSERT_EQ(760, MAX_DX_WND_HEIGHT);
  orvtest::GameTestHost host(2009, 1000, 760);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));

  typedef orvtest::AnchorRow Row;
  // The bar hangs off A_XIA_ZHU_BT: the background at -225, then eight buttons 38 apart from -209
  // to 57, all 4 up; each grey twin takes its stake's offset. The pot sits at (50,-18) from
  // A_SH_CENTER.
  const Row rows[] = {
      {&wnd.m_StartBt, Poker4_3Wnd::A_START_BT, 0, 0},
      {&wnd.m_SecondBt, Poker4_3Wnd::A_START_BT, 80, 0},
      {&wnd.m_Player[3], Poker4_3Wnd::A_PLAYER_UP, 0, 0},
      {&wnd.m_RltPoint[3], Poker4_3Wnd::A_PLAYER_UP, -60, 10},
      {&wnd.m_ChatPic[3], Poker4_3Wnd::A_PLAYER_UP, -200, 30},
      {&wnd.m_ChatText[3], Poker4_3Wnd::A_PLAYER_UP, -190, 40},
      {&wnd.m_Player[2], Poker4_3Wnd::A_PLAYER_LEFT, 0, 0},
      {&wnd.m_RltPoint[2], Poker4_3Wnd::A_PLAYER_LEFT, 0, -45},
      {&wnd.m_ChatPic[2], Poker4_3Wnd::A_PLAYER_LEFT, 150, 0},
      {&wnd.m_ChatText[2], Poker4_3Wnd::A_PLAYER_LEFT, 185, 10},
      {&wnd.m_Player[1], Poker4_3Wnd::A_PLAYER_DOWN, 0, 0},
      {&wnd.m_RltPoint[1], Poker4_3Wnd::A_PLAYER_DOWN, 40, -120},
      {&wnd.m_ChatPic[1], Poker4_3Wnd::A_PLAYER_DOWN, 50, -230},
      {&wnd.m_ChatText[1], Poker4_3Wnd::A_PLAYER_DOWN, 60, -220},
      {&wnd.m_Player[0], Poker4_3Wnd::A_PLAYER_RIGHT, 0, 0},
      {&wnd.m_RltPoint[0], Poker4_3Wnd::A_PLAYER_RIGHT, -5, 175},
      {&wnd.m_ChatPic[0], Poker4_3Wnd::A_PLAYER_RIGHT, -250, 0},
      {&wnd.m_ChatText[0], Poker4_3Wnd::A_PLAYER_RIGHT, -240, 10},
      {&wnd.m_ResultWnd, Poker4_3Wnd::A_RESULT_WND, 0, 0},
      {&wnd.m_UpHand, Poker4_3Wnd::A_HAND_POKER_UP, -10, -50},
      {&wnd.m_LeftHand, Poker4_3Wnd::A_HAND_POKER_LEFT, -100, 70},
      {&wnd.m_MyPoker, Poker4_3Wnd::A_HAND_POKER_DOWN, -100, -20},
      {&wnd.m_RightHand, Poker4_3Wnd::A_HAND_POKER_RIGHT, 160, -85},
      {&wnd.m_BarBg, Poker4_3Wnd::A_XIA_ZHU_BT, -225, 0},
      {&wnd.m_ActionBt[2], Poker4_3Wnd::A_XIA_ZHU_BT, -209, -4},
      {&wnd.m_ActionBt[1], Poker4_3Wnd::A_XIA_ZHU_BT, -171, -4},
      {&wnd.m_StakeBt[0], Poker4_3Wnd::A_XIA_ZHU_BT, -133, -4},
      {&wnd.m_GreyStakeBt[0], Poker4_3Wnd::A_XIA_ZHU_BT, -133, -4},
      {&wnd.m_StakeBt[1], Poker4_3Wnd::A_XIA_ZHU_BT, -95, -4},
      {&wnd.m_GreyStakeBt[1], Poker4_3Wnd::A_XIA_ZHU_BT, -95, -4},
      {&wnd.m_StakeBt[2], Poker4_3Wnd::A_XIA_ZHU_BT, -57, -4},
      {&wnd.m_GreyStakeBt[2], Poker4_3Wnd::A_XIA_ZHU_BT, -57, -4},
      {&wnd.m_StakeBt[3], Poker4_3Wnd::A_XIA_ZHU_BT, -19, -4},
      {&wnd.m_GreyStakeBt[3], Poker4_3Wnd::A_XIA_ZHU_BT, -19, -4},
      {&wnd.m_ActionBt[0], Poker4_3Wnd::A_XIA_ZHU_BT, 19, -4},
      {&wnd.m_ActionBt[3], Poker4_3Wnd::A_XIA_ZHU_BT, 57, -4},
      {&wnd.m_ReadyMark[3], Poker4_3Wnd::A_READY_UP, -20, 65},
      {&wnd.m_ReadyMark[2], Poker4_3Wnd::A_READY_LEFT, 0, 0},
      {&wnd.m_ReadyMark[1], Poker4_3Wnd::A_READY_DOWN, 0, 0},
      {&wnd.m_ReadyMark[0], Poker4_3Wnd::A_READY_RIGHT, 0, 40},
      {&wnd.m_Pot, Poker4_3Wnd::A_SH_CENTER, 50, -18},
      {&wnd.m_PointPerGame, Poker4_3Wnd::A_POINT_TABLE, 214, 0},
  };
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    orvtest::ExpectAtAnchors(
        rows, [&](int anchor) { return Poker4_3Expected(anchor, size.w, size.h); }, size.w, size.h);
    // The home rectangles follow their buttons.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(wnd.m_ActionBt[k].GetRect(), wnd.m_rcActionBt[k]) << k;
      EXPECT_EQ(wnd.m_StakeBt[k].GetRect(), wnd.m_rcStakeBt[k]) << k;
    }
    // Fixed places.
    EXPECT_EQ(CPoint(150, 175), wnd.m_MessageLine.GetRect().TopLeft());
    EXPECT_EQ(CPoint(432, 220), wnd.m_BuyNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(387, 240), wnd.m_UseErrorNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(250, 200), wnd.m_GiveItemToAll.GetRect().TopLeft());
    EXPECT_EQ(CPoint(-181, 265), wnd.m_PropWnd.GetRect().TopLeft());
    // The clock's seat places.
    const CPoint up = Poker4_3Expected(Poker4_3Wnd::A_WATCH_UP, size.w, size.h);
    const CPoint left = Poker4_3Expected(Poker4_3Wnd::A_WATCH_LEFT, size.w, size.h);
    const CPoint right = Poker4_3Expected(Poker4_3Wnd::A_WATCH_RIGHT, size.w, size.h);
    const CPoint down = Poker4_3Expected(Poker4_3Wnd::A_WATCH_DOWN, size.w, size.h);
    // Seat 0 adds (40,0), seat 1 (-150,-105), seat 2 (10,42), seat 3 nothing. The default-layout
    // test expects (150,195) for seat 1 at 700 by 500, which these offsets put at a Watch_Down of
    // (300,300).
    EXPECT_EQ(CPoint(right.x + 40, right.y), wnd.m_Timer.GetSeatPos(0));
    EXPECT_EQ(CPoint(down.x - 150, down.y - 105), wnd.m_Timer.GetSeatPos(1));
    EXPECT_EQ(CPoint(left.x + 10, left.y + 42), wnd.m_Timer.GetSeatPos(2));
    EXPECT_EQ(up, wnd.m_Timer.GetSeatPos(3));
    // The panels' own status pictures at the Ready places, in window terms.
    const CPoint readyAt[4] = {Poker4_3Expected(Poker4_3Wnd::A_READY_RIGHT, size.w, size.h) + CPoint(0, 40),
                               Poker4_3Expected(Poker4_3Wnd::A_READY_DOWN, size.w, size.h),
                               Poker4_3Expected(Poker4_3Wnd::A_READY_LEFT, size.w, size.h),
                               Poker4_3Expected(Poker4_3Wnd::A_READY_UP, size.w, size.h) + CPoint(-20, 65)};
    for (int seat = 0; seat < 4; ++seat) {
      EXPECT_EQ(readyAt[seat], wnd.m_Player[seat].GetInfoPic().GetWorldRect().TopLeft()) << seat;
    }
  }
}

TEST_F(Poker4_3GameWndTest, RepeatedSizesPlaceEveryChildTheSameThePanelLinesToo) {
  LoadLayout(Poker4_3FullLayout());
  orvtest::GameTestHost host(2009, 1000, 760);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // Adds each panel's four text lines and info picture, reached through the panel, and the clock's
  // seat points as empty rectangles, so the repeated-size comparison covers them too.
  auto places = [&]() {
    std::vector<CRect> all = orvtest::ChildRects(wnd);
    for (CCtrlPlayer& panel : wnd.m_Player) {
      for (int line = 1; line <= 4; ++line) all.push_back(panel.GetLine(line)->GetRect());
      all.push_back(panel.GetInfoPic().GetRect());
    }
    for (BYTE seat = 0; seat < 4; ++seat) all.push_back(CRect(wnd.m_Timer.GetSeatPos(seat), CSize(0, 0)));
    return all;
  };
  orvtest::ExpectRepeatedSizesPlaceTheSame(wnd, places);
  CRect mid(0, 0, 777, 611);
  CRect big(0, 0, 1000, 760);

  // In the right panel the second line stands 15 left of where the panel
  // put it, the third 80 right of the second; in the left panel the third
  // beside the second.
  EXPECT_EQ(CRect(-10, 150, 105, 170), wnd.m_Player[0].GetLine(2)->GetRect());
  EXPECT_EQ(CRect(70, 150, 185, 170), wnd.m_Player[0].GetLine(3)->GetRect());
  EXPECT_EQ(CRect(30, 150, 120, 170), wnd.m_Player[2].GetLine(2)->GetRect());
  EXPECT_EQ(CRect(110, 150, 200, 170), wnd.m_Player[2].GetLine(3)->GetRect());

  // The points table and prop bar keep their state while they move.
  wnd.m_PointPerGame.CloseAni(FALSE);
  wnd.m_PropWnd.OpenAni(FALSE);
  wnd.SetScreenRect(big);
  wnd.SetScreenRect(mid);
  EXPECT_TRUE(wnd.m_PointPerGame.IsOpen());
  EXPECT_TRUE(wnd.m_PropWnd.IsOpen());
  EXPECT_EQ(CPoint(0, 265), wnd.m_PropWnd.GetRect().TopLeft());
}

TEST_F(Poker4_3GameWndTest, TheDefaultLayoutAtTheSmallestSize) {
  LoadLayout("[Min]\nWndSize=(700,500)\n[Max]\nWndSize=(1024,768)\n");  // every key its default
  orvtest::GameTestHost host(2009, 700, 500);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  // The default XiaZhuBt (225,310) minus 225.
  EXPECT_EQ(CPoint(0, 310), wnd.m_BarBg.GetRect().TopLeft());
  // Left to right, 38 apart, all at y 306.
  CBaseWnd* bar[] = {&wnd.m_ActionBt[2], &wnd.m_ActionBt[1], &wnd.m_StakeBt[0], &wnd.m_StakeBt[1],
                           &wnd.m_StakeBt[2],  &wnd.m_StakeBt[3],  &wnd.m_ActionBt[0], &wnd.m_ActionBt[3]};
  // 225 - 209 = 16 and 310 - 4 = 306; each next button's offset adds 38.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(CPoint(16 + 38 * k, 306), bar[k]->GetRect().TopLeft()) << k;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wnd.m_StakeBt[i].GetRect().TopLeft(), wnd.m_GreyStakeBt[i].GetRect().TopLeft());
  // Player_Down plus (40,-120), so Player_Down stands at (230,466) at this size.
  EXPECT_EQ(CPoint(270, 346), wnd.m_RltPoint[1].GetRect().TopLeft());
  EXPECT_EQ(CPoint(150, 195), wnd.m_Timer.GetSeatPos(1));
  // ShCenter's default (0,0) plus the pot's offset (50,-18).
  EXPECT_EQ(CPoint(50, -18), wnd.m_Pot.GetRect().TopLeft()) << "a file without the key";
}

TEST_F(Poker4_3GameWndTest, ControlsKeepTheirBuildPlacesUntilTheFirstSizeAndThenWithoutAFile) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  CRect screen(0, 0, 800, 600);
  // The window alone, as the program builds it before SetScreenRect.
  ASSERT_TRUE(wnd.Build(screen, host.Handle(), 2009));
  EXPECT_EQ(CPoint(380, 565), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(155, 45), wnd.m_Player[3].GetRect().TopLeft());
  EXPECT_EQ(CRect(1, 1, 10, 10), wnd.m_BarBg.GetRect());
  EXPECT_EQ(CRect(400, 500, 600, 520), wnd.m_MessageLine.GetRect());
  CRect smallest(0, 0, 700, 500);
  wnd.SetScreenRect(smallest);
  // No file read: the compiled ShCenter (50,300) plus (50,-18) gives (100,282), and the start
  // button sits at its compiled Min with a zero offset.
  EXPECT_EQ(CPoint(100, 282), wnd.m_Pot.GetRect().TopLeft()) << "compiled, no file read";
  EXPECT_EQ(CPoint(550, 466), wnd.m_StartBt.GetRect().TopLeft());
  wnd.Release();
}

// [SECTION] Bar

using orvtest::NameSet;

// The bar's parts by id, and which of them are shown.
struct BarParts {
  // Thirteen parts: for each stake index its action, stake and grey twin, then the background.
  explicit BarParts(Poker4_3Wnd& wnd) {
    for (int k = 0; k < 4; ++k) {
      parts.push_back(&wnd.m_ActionBt[k]);
      parts.push_back(&wnd.m_StakeBt[k]);
      parts.push_back(&wnd.m_GreyStakeBt[k]);
    }
    parts.push_back(&wnd.m_BarBg);
  }
  // ::Shown reaches the helper brought in with using; inside this struct the unqualified name
  // would find this member function instead.
  NameSet Shown() const {
    NameSet on;
    for (CBaseWnd* p : parts) {
      if (::Shown(*p)) on.insert(std::to_string(p->GetID()));
    }
    return on;
  }
  // Only the twelve buttons are checked; the background is left out.
  NameSet Enabled(Poker4_3Wnd& wnd) const {
    NameSet on;
    for (int k = 0; k < 4; ++k) {
      if (wnd.m_ActionBt[k].IsEnable()) on.insert(std::to_string(wnd.m_ActionBt[k].GetID()));
      if (wnd.m_StakeBt[k].IsEnable()) on.insert(std::to_string(wnd.m_StakeBt[k].GetID()));
      if (wnd.m_GreyStakeBt[k].IsEnable()) on.insert(std::to_string(wnd.m_GreyStakeBt[k].GetID()));
    }
    return on;
  }
  std::vector<CBaseWnd*> parts;
};

TEST_F(Poker4_3GameWndTest, TheBarShowsEnablesAndHidesItsSets) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  BarParts bar(wnd);
  int amounts[4] = {10, 20, 50, 100};
  BYTE enables[4] = {1, 0, 1, 0};

  // Offered with enables {1,0,1,0}: all four actions and the background, stakes 0 and 2 as buttons
  // (1022, 1024), stakes 1 and 3 as their grey twins (1006, 1008).
  const NameSet offered = {"1009", "1010", "1011", "1012", "1022", "1024", "1006", "1008", "1021"};
  // ShowSuoHaBts takes the actions' enables for 1009 to 1012 first, then amounts, stake enables
  // and a delay; (0,0,0,1,...) therefore enables only 1012.
  const struct {
    const char* what;
    std::function<void()> op;
    NameSet shown;
    NameSet enabled;
  } steps[] = {
      {"ShowSuoHaBts now", [&] { wnd.ShowSuoHaBts(1, 0, 1, 0, amounts, enables, 0); }, offered,
       {"1009", "1011", "1022", "1024"}},
      {"EnableSuoHaBts(1, 0)", [&] { wnd.EnableSuoHaBts(1, 0); }, offered, {"1009", "1011", "1022", "1024"}},
      {"EnableSuoHaBts(0, 0)", [&] { wnd.EnableSuoHaBts(0, 0); },
       {"1009", "1010", "1011", "1012", "1006", "1008", "1021"}, {}},
      {"EnableSuoHaBts(0, 1)", [&] { wnd.EnableSuoHaBts(0, 1); },
       {"1009", "1010", "1011", "1012", "1005", "1006", "1007", "1008", "1021"}, {}},
      {"HideSuoHaBts", [&] { wnd.HideSuoHaBts(); }, {}, {}},
      {"all stakes", [&] { enables[1] = enables[3] = 1; wnd.ShowSuoHaBts(0, 0, 0, 1, amounts, enables, 0); },
       {"1009", "1010", "1011", "1012", "1022", "1023", "1024", "1025", "1021"},
       {"1012", "1022", "1023", "1024", "1025"}},
      // Null arrays leave the stakes' enables as they were; the actions
      // take their flags.
      {"null arrays", [&] { wnd.ShowSuoHaBts(1, 1, 0, 0, nullptr, nullptr, 0); },
       {"1009", "1010", "1011", "1012", "1022", "1023", "1024", "1025", "1021"},
       {"1009", "1010", "1022", "1023", "1024", "1025"}},
      {"HideSuoHaBts again", [&] { wnd.HideSuoHaBts(); }, {}, {}},
      // As the stakes stand now (all disabled): every twin.
      {"ShowSuoHaBts(0)", [&] { wnd.ShowSuoHaBts(0); },
       {"1009", "1010", "1011", "1012", "1005", "1006", "1007", "1008", "1021"}, {}},
  };
  // Steps share one window: EnableSuoHaBts(0,0) hides the enabled stakes without replacing them,
  // (0,1) shows all four twins, HideSuoHaBts clears both sets, and ShowSuoHaBts(0) offers the
  // stakes as they stand, all disabled by then, so every twin.
  for (const auto& step : steps) {
    step.op();
    EXPECT_EQ(step.shown, bar.Shown()) << step.what;
    EXPECT_EQ(step.enabled, bar.Enabled(wnd)) << step.what;
  }
}

TEST_F(Poker4_3GameWndTest, AmountsGoToBothButtonsOfAStakeAndNullArraysKeepThem) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  int amounts[4] = {10, 20, 50, 100};
  BYTE enables[4] = {1, 1, 0, 0};
  // Each amount goes to both a stake and its grey twin.
  wnd.ShowSuoHaBts(1, 1, 1, 1, amounts, enables, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(amounts[i], wnd.m_StakeBt[i].GetNumberCtrl().GetNumberInt()) << i;
    EXPECT_EQ(amounts[i], wnd.m_GreyStakeBt[i].GetNumberCtrl().GetNumberInt()) << i;
  }
  BYTE others[4] = {0, 0, 1, 1};
  // Null amounts keep 100 on stake 3, while the enables {0,0,1,1} turn stake 3 on and stake 0 off.
  wnd.ShowSuoHaBts(1, 1, 1, 1, nullptr, others, 0);
  EXPECT_EQ(100, wnd.m_StakeBt[3].GetNumberCtrl().GetNumberInt()) << "null amounts";
  EXPECT_TRUE(wnd.m_StakeBt[3].IsEnable());
  EXPECT_FALSE(wnd.m_StakeBt[0].IsEnable());
  int more[4] = {1, 2, 3, 4};
  // Null enables keep the previous ones, while the new amounts reach the twins too.
  wnd.ShowSuoHaBts(1, 1, 1, 1, more, nullptr, 0);
  EXPECT_EQ(4, wnd.m_GreyStakeBt[3].GetNumberCtrl().GetNumberInt());
  EXPECT_TRUE(wnd.m_StakeBt[3].IsEnable()) << "null enables";
  EXPECT_FALSE(wnd.m_StakeBt[0].IsEnable());
  EXPECT_FALSE(wnd.m_GreyStakeBt[2].IsEnable()) << "the twins stay disabled";
}

TEST_F(Poker4_3GameWndTest, ADelayedBarAppearsAfterItsDelayUnlessTakenBack) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  BarParts bar(wnd);
  int amounts[4] = {10, 20, 50, 100};
  BYTE enables[4] = {1, 0, 1, 0};
  const NameSet stakes = {"1022", "1024", "1006", "1008"};
  const NameSet offered = {"1009", "1010", "1011", "1012", "1022", "1024", "1006", "1008", "1021"};

  // The stakes at once, the actions and the background after 500 ms.
  wnd.ShowSuoHaBts(1, 1, 1, 1, amounts, enables, 500);
  EXPECT_EQ(stakes, bar.Shown());
  // Ten frames of 40 ms: 400 ms, short of the 500 ms delay.
  host.Frames(10, 40);
  EXPECT_EQ(stakes, bar.Shown()) << "400 ms";
  // Five more: 600 ms, past the delay, so the actions and background join.
  host.Frames(5, 40);
  EXPECT_EQ(offered, bar.Shown()) << "600 ms";

  // Taken back before the delay ran out: it does not pop up later.
  wnd.HideSuoHaBts();
  // Offered again and taken back after 80 ms; 800 more ms pass without the pending part appearing.
  wnd.ShowSuoHaBts(1, 1, 1, 1, amounts, enables, 500);
  host.Frames(2, 40);
  wnd.HideSuoHaBts();
  host.Frames(20, 40);
  EXPECT_EQ(NameSet(), bar.Shown());

  // Offered again at once while a delayed offer was pending: it stays.
  wnd.ShowSuoHaBts(1, 1, 1, 1, amounts, enables, 500);
  host.Frames(2, 40);
  // The immediate offer puts the full set up at once, and it is still the same after 800 ms.
  wnd.ShowSuoHaBts(0);
  EXPECT_EQ(offered, bar.Shown());
  host.Frames(20, 40);
  EXPECT_EQ(offered, bar.Shown());
}

// [SECTION] Table

TEST_F(Poker4_3GameWndTest, AFlyingCardLandsInTheHandOfItsSeatByte) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Case {
    int k;       // flying card
    BYTE seat;   // its seat byte
    int target;  // the hand it flies into
    bool lands;
  };
  const Case cases[] = {
      {0, 0, 0, true}, {1, 1, 1, true}, {2, 2, 2, true}, {3, 3, 3, true},
      // A seat byte beyond the table: the flying card goes, the card it
      // carried stays held back and no hand is touched.
      {4, 4, 2, false}, {5, 255, 3, false},
      // The byte names another seat than the hand that sent the card: that
      // seat's hand hears of slot 0.
      {6, 0, 1, false},
  };
  for (const Case& c : cases) {
    // Every hand is emptied first, so each case sends its card into slot 0 of an empty target.
    for (CCtrlPokerGroup* hand : wnd.m_pHandPoker) hand->ReBuild();
    CCtrlPokerGroup& target = *wnd.m_pHandPoker[c.target];
    CPoint from(400, 250);
    target.SetGifBeginPos(from);
    wnd.m_byFlySeat[c.k] = c.seat;
    CCtrlPoker& fly = wnd.m_FlyPoker[c.k];
    // Card 8 goes to the target through flying card k: the hand counts it at once but keeps it
    // hidden until the flight ends.
    ASSERT_TRUE(target.AddAPoker_Gif(8, 0, 0, &fly));
    ASSERT_EQ(1, target.GetPkNum());
    EXPECT_TRUE(Shown(fly)) << c.k;
    EXPECT_FALSE(Shown(target.GetCard(0))) << "held back while it flies";
    // Sixty frames of 40 ms, 2.4 s, for the flight to finish.
    host.Frames(60, 40);
    EXPECT_FALSE(Shown(fly)) << "card " << c.k << " seat " << int(c.seat);
    // The card lands only when the seat byte names the hand it was sent into; in case 6 the byte
    // names seat 0 while the card sits in seat 1's hand, so seat 0's empty hand is told of slot 0
    // and the sent card stays hidden.
    EXPECT_EQ(c.lands, Shown(target.GetCard(0))) << "card " << c.k << " seat " << int(c.seat);
  }
}

TEST_F(Poker4_3GameWndTest, OnlyFlyingCardIdsEndAFlight) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Each hand holds one hidden card and every flying card is shown; the string lists the four
  // hands in seat order, then the eight flying cards, ids 1013 to 1020.
  for (CCtrlPokerGroup* hand : wnd.m_pHandPoker) {
    hand->AddAPoker(8, 0, TRUE);
    hand->GetCard(0).SetShowWindowType(1);
  }
  for (CCtrlPoker& fly : wnd.m_FlyPoker) fly.SetShowWindowType(0);
  auto landed = [&]() {
    std::string s;
    for (CCtrlPokerGroup* hand : wnd.m_pHandPoker) s += Shown(hand->GetCard(0)) ? '1' : '0';
    for (CCtrlPoker& fly : wnd.m_FlyPoker) s += Shown(fly) ? 'f' : '-';
    return s;
  };
  // 1012 and 1021 are the ids just below and above the flying range and 29 is the pot; none of
  // them ends a flight.
  wnd.AfterChildMove(1012, 0);
  wnd.AfterChildMove(1021, 0);
  wnd.AfterChildMove(29, 0);
  EXPECT_EQ("0000ffffffff", landed());
  wnd.m_byFlySeat[2] = 2;
  // Flying card 2 (id 1015) with seat byte 2: hand 2's card shows, the flying card hides.
  wnd.AfterChildMove(1015, 0);
  EXPECT_EQ("0010ff-fffff", landed());
  wnd.m_byFlySeat[7] = 3;
  // The last flying id, 1020, with seat byte 3.
  wnd.AfterChildMove(1020, 0);
  EXPECT_EQ("0011ff-ffff-", landed());
  wnd.m_byFlySeat[0] = 9;
  // Seat byte 9 is past the table: the flying card hides and no hand changes.
  wnd.AfterChildMove(1013, 0);
  EXPECT_EQ("0011-f-ffff-", landed());
  wnd.m_byFlySeat[1] = 1;
  // Slot 40 is past the hand: the flying card hides, and hand 1's card stays hidden.
  wnd.AfterChildMove(1014, 40);  // a slot past the hand
  EXPECT_EQ("0011---ffff-", landed());
}

TEST_F(Poker4_3GameWndTest, ResultPointsOfTheFourSeatsOnly) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  const int points[4] = {120, -40, 0, -80};
  for (BYTE seat = 0; seat < 4; ++seat) {
    wnd.SetRltPoint(seat, points[seat]);
    wnd.OpenRltPoint(seat, TRUE);
  }
  for (int seat = 0; seat < 4; ++seat) {
    CCtrlShRltPoint& r = wnd.m_RltPoint[seat];
    EXPECT_TRUE(Shown(r)) << seat;
    const bool lost = points[seat] < 0;
    // Zero counts as a win: seat 2 shows the plus sign.
    EXPECT_EQ(lost, Shown(r.GetMinus())) << seat;
    EXPECT_EQ(!lost, Shown(r.GetPlus())) << seat;
    const DWORD shown = lost ? r.GetLoseNumber().GetNumber() : r.GetWinNumber().GetNumber();
    // The number shown is the absolute value: -40 shows 40.
    EXPECT_EQ(static_cast<DWORD>(lost ? -points[seat] : points[seat]), shown) << seat;
  }
  // Seats beyond the table change nothing and touch nothing else.
  for (BYTE seat : {4, 7, 255}) {
    wnd.SetRltPoint(seat, 999);
    wnd.OpenRltPoint(seat, FALSE);
  }
  for (int seat = 0; seat < 4; ++seat) EXPECT_TRUE(Shown(wnd.m_RltPoint[seat])) << seat;
  EXPECT_EQ(120u, wnd.m_RltPoint[0].GetWinNumber().GetNumber());
  wnd.OpenRltPoint(2, FALSE);
  EXPECT_FALSE(Shown(wnd.m_RltPoint[2]));
}

TEST_F(Poker4_3GameWndTest, ClearForStartEmptiesTheTableAndKeepsTheLastResult) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  orvtest::DealPoker4_3(wnd, 2009);
  // Extra state on top of the deal, some of which the clear must remove and some keep.
  wnd.SetRltPoint(0, 50);
  wnd.OpenRltPoint(0, TRUE);
  wnd.m_ReadyMark[2].SetInfoType(1);
  wnd.m_FlyPoker[3].ReBuild(PK_POS_FACE, 8);
  wnd.m_ResultWnd.SetShowWindowType(0);
  // Preconditions the deal provides: three cards in the own hand, 140 in the pot and the clock
  // running.
  ASSERT_EQ(3, wnd.m_MyPoker.GetPkNum());
  ASSERT_EQ(140u, wnd.m_Pot.GetTotal().GetNumber());
  ASSERT_TRUE(wnd.m_Timer.IsRunning());

  wnd.ClearForStart();
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(0, wnd.m_pHandPoker[seat]->GetPkNum()) << seat;
    EXPECT_TRUE(Shown(*wnd.m_pHandPoker[seat])) << seat;
    EXPECT_EQ(0, wnd.m_Pot.GetBet(seat).GetNumber()) << seat;
    EXPECT_EQ(0, wnd.m_Pot.GetAll(seat).GetNumber()) << seat;
  }
  // The pot's total goes to kBlank, not to 0, while each seat's bet and total go to 0.
  EXPECT_EQ(CCtrlNumber::kBlank, wnd.m_Pot.GetTotal().GetNumber());
  EXPECT_EQ(NameSet(), BarParts(wnd).Shown());
  EXPECT_FALSE(wnd.m_Timer.IsRunning());
  EXPECT_FALSE(Shown(wnd.m_Timer));
  EXPECT_FALSE(Shown(wnd.m_ResultWnd));
  EXPECT_EQ("", std::string(wnd.m_MessageLine.GetName()));
  // What stays: result points, ready marks, bubbles, flying cards.
  EXPECT_TRUE(Shown(wnd.m_RltPoint[0]));
  EXPECT_EQ(1, wnd.m_ReadyMark[2].GetInfoType());
  EXPECT_TRUE(Shown(wnd.m_ChatPic[3]));
  EXPECT_TRUE(Shown(wnd.m_FlyPoker[3]));
}

TEST_F(Poker4_3GameWndTest, SeatOperationsTakeFourSeats) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // ChangePokerGroup leaves each seat on its one hand, whatever the flag.
  for (BYTE seat = 0; seat < 6; ++seat) {
    for (int flag : {0, 1, 7}) wnd.ChangePokerGroup(seat, flag);
  }
  for (CCtrlPokerGroup* hand : wnd.m_pHandPoker) EXPECT_TRUE(Shown(*hand));
  wnd.m_UpHand.SetShowWindowType(1);
  // A hidden hand is shown again.
  wnd.ChangePokerGroup(3, 0);
  EXPECT_TRUE(Shown(wnd.m_UpHand));

  wnd.OpenChatMsg(3, "好");
  EXPECT_TRUE(Shown(wnd.m_ChatPic[3]));
  EXPECT_EQ(std::string("好"), std::string(wnd.m_ChatText[3].GetName()));
  // Seat 4 has no bubble; an empty text closes seat 3's bubble and its text.
  wnd.OpenChatMsg(4, "x");
  wnd.OpenChatMsg(3, "");
  EXPECT_FALSE(Shown(wnd.m_ChatPic[3]));
  EXPECT_FALSE(Shown(wnd.m_ChatText[3]));
  wnd.SetPosWavType(3, 1);
  wnd.SetPosWavType(4, 1);
  EXPECT_EQ(1, wnd.GetPosWavType(3));
  EXPECT_EQ(0, wnd.GetPosWavType(4));

  for (CCtrlPlayer& panel : wnd.m_Player) panel.SetText4("x");
  wnd.SetRemainPaiNum(0, 3);
  wnd.SetRemainPaiNum(1, 0);
  for (CCtrlPlayer& panel : wnd.m_Player) EXPECT_EQ(std::string("x"), std::string(panel.GetText(4)));

  wnd.SetMessageBox("请下注");
  EXPECT_EQ(std::string("请下注"), std::string(wnd.m_MessageLine.GetName()));
  wnd.SetFPS(31);
  EXPECT_EQ(std::string("FPS: 31"), std::string(wnd.m_FpsText.GetName()));
}

// [SECTION] Input

TEST_F(Poker4_3GameWndTest, ClicksReachTheWindowAndTheHandsHook) {
  orvtest::GameTestHost host(2009);
  HookedSuoHaWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  int amounts[4] = {10, 20, 50, 100};
  BYTE enables[4] = {1, 1, 1, 1};
  // The bar offered with every button enabled and no delay, so all eight take clicks.
  wnd.ShowSuoHaBts(1, 1, 1, 1, amounts, enables, 0);
  auto centre = [](CBaseWnd& node) { return node.GetWorldRect().CenterPoint(); };
  std::vector<CBaseWnd*> clickable = {&wnd.m_StartBt, &wnd.m_SecondBt};
  for (int k = 0; k < 4; ++k) clickable.push_back(&wnd.m_ActionBt[k]);
  for (int k = 0; k < 4; ++k) clickable.push_back(&wnd.m_StakeBt[k]);
  for (int k = 0; k < 4; ++k) clickable.push_back(&wnd.m_Player[k]);
  // Panels 0 and 2 are clicked 3 in from their top-left corner, every other target at its centre;
  // the same list serves as targets and others here.
  orvtest::ExpectEachAloneClicks(host, wnd.calls, clickable, clickable, [&](CBaseWnd& target) {
    const CRect r = target.GetWorldRect();
    return &target == &wnd.m_Player[0] || &target == &wnd.m_Player[2] ? CPoint(r.left + 3, r.top + 3) : centre(target);
  });

  // A disabled stake shows its twin, which takes no click.
  for (CBaseWnd* c : clickable) c->SetShowWindowType(1);
  enables[1] = 0;
  wnd.ShowSuoHaBts(0, 0, 0, 0, nullptr, enables, 0);
  for (CCtrlButton& bt : wnd.m_ActionBt) bt.SetShowWindowType(1);
  host.Frames(1);
  wnd.calls.clear();
  const CPoint twin = centre(wnd.m_GreyStakeBt[1]);
  // Neither the twin nor the stake at the same place reports a click.
  host.Click(twin.x, twin.y);
  for (const std::string& call : wnd.calls) {
    EXPECT_NE("click 1023", call);
    EXPECT_NE("click 1006", call);
  }
  wnd.HideSuoHaBts();

  // The own hand: a click on the hole card turns it up and calls the hook.
  wnd.m_MyPoker.SetNowGame(CCtrlPokerGroup::kGameSuoHa);
  for (BYTE k = 0; k < 3; ++k) wnd.m_MyPoker.AddAPoker(static_cast<BYTE>(32 + 4 * k), k, FALSE);
  wnd.m_MyPoker.SetLookFirst(FALSE);
  wnd.m_MyPoker.Refresh();
  host.Frames(1);
  const CRect hole = wnd.m_MyPoker.GetCard(0).GetWorldRect();
  wnd.calls.clear();
  host.Click(hole.left + 3, hole.top + 10);
  // The hook is logged before the window hears of a click on the own hand (18), so the hand called
  // it before the window's OnMouseClick.
  EXPECT_EQ(Lines({"OnMouseRightChuPai", "click 18"}), wnd.calls);
  // The hole card shows its id 32 right after the click.
  EXPECT_EQ(32, wnd.m_MyPoker.GetCard(0).GetPkID()) << "shown for a moment";

  // A click on the empty table reaches the window as a click on nothing
  // and the hand, which passes it on as its own.
  wnd.calls.clear();
  // (790,590) hits no control: the window first gets the largest DWORD as id, then the hand
  // reports the click as its own.
  host.Click(790, 590);
  EXPECT_EQ(Lines({"click 4294967295", "click 18"}), wnd.calls);
}

// [SECTION] Deals

TEST_F(Poker4_3GameWndTest, ADealtGameShowsHandsWithTheHoleCardDownAndThePot) {
  orvtest::GameTestHost host(2009);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  orvtest::DealPoker4_3(wnd, 2009);
  EXPECT_EQ(3, wnd.m_MyPoker.GetPkNum());
  // Id 0 marks a card lying face down.
  EXPECT_EQ(0, wnd.m_MyPoker.GetCard(0).GetPkID()) << "the hole card lies face down";
  for (int seat : {0, 2, 3}) {
    EXPECT_EQ(3, wnd.m_pHandPoker[seat]->GetPkNum()) << seat;
    EXPECT_EQ(0, wnd.m_pHandPoker[seat]->GetCard(0).GetPkID()) << seat;
  }
  EXPECT_EQ(140u, wnd.m_Pot.GetTotal().GetNumber());
  // The deal leaves stake 0 offered as a button and stake 3 as its grey twin.
  EXPECT_TRUE(Shown(wnd.m_StakeBt[0]));
  EXPECT_TRUE(Shown(wnd.m_GreyStakeBt[3]));
}

// The built-in defaults put the right seat's hand past the window's right
// edge; a layout file brings it in. The last game's result points stay
// up while the next is dealt.
TEST_F(Poker4_3GameWndTest, ADealtGameFromALayoutFileWithTheLastResults) {
  // A table layout file, applied before Build, so the hands start at the file's places.
  LoadLayout(orvtest::SuoHaTableLayout());
  orvtest::GameTestHost host(2009, 800, 600);
  Poker4_3Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 800, 600)));
  const int points[4] = {60, -20, 0, -40};
  for (BYTE seat = 0; seat < 4; ++seat) {
    wnd.SetRltPoint(seat, points[seat]);
    wnd.OpenRltPoint(seat, TRUE);
  }
  orvtest::DealPoker4_3(wnd, 2009);
  // The right hand's third card must end inside the 800-wide window.
  const CRect right = wnd.m_RightHand.GetCard(2).GetWorldRect();
  EXPECT_LT(right.right, 800) << "the right hand on the table";
  EXPECT_TRUE(Shown(wnd.m_RltPoint[0]));
  host.Frames(3);
  // Saves a picture of the dealt table; only a non-empty returned path is checked.
  EXPECT_FALSE(host.SavePng("suohawnd/dealt_layout").empty());
}

}  // namespace
