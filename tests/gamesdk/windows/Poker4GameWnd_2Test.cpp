// The four-seat 牛牛 window.
//
// [SECTION] Fixtures     layout files, hooked window
// [SECTION] Build        ids, layers, state, failures
// [SECTION] Layout       anchors, placement table, idempotence
// [SECTION] Operations   show and hide sets, hand rows, ClearForStart
// [SECTION] Input        clicks reaching the window and the hooks
// [SECTION] Deals        a dealt game (its pictures: GameWindowsTest)
#include "gamesdk/windows/Poker4GameWnd_2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Path.h"
#include "tests/support/GameDealPoker4_2.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixtures

typedef CPoker4_2GameWnd Poker4_2Wnd;
using orvtest::Lines;
using orvtest::NameSet;
// Game id every host in this file builds with; the build test checks that Build leaves this same
// value in g_wGameID.
const WORD kPoker4_2Game = 2008;

using orvtest::Shown;

// Records every hook the window's controls call.
class HookedNnWnd : public CPoker4_2GameWnd {
 public:
  // Only button-up events, left or right, are logged, as "click <id>", and the entry is written
  // before the base handling runs; a hook that shows up ahead of a click entry was therefore
  // called before the window's OnMouseClick for that click.
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    if (type == MOUSE_LUP || type == MOUSE_RUP) calls.push_back("click " + std::to_string(id));
    CPoker4_2GameWnd::OnMouseClick(id, type, flags, point);
  }
  // Replaces the base hook outright: the call is only recorded, so whatever the base version does
  // never happens in these tests.
  void OnMouseRightChuPai() override { calls.push_back("OnMouseRightChuPai"); }
  // Also recorded without calling the base, which lets the input test assert that picking cards
  // never reaches it.
  void CloseAutoChuPai() override { calls.push_back("CloseAutoChuPai"); }
  // Unlike the two hooks above, this one forwards after recording, because the input test checks
  // that the hint really disappears once a card is turned.
  void CloseCuoTiShi() override {
    calls.push_back("CloseCuoTiShi");
    CPoker4_2GameWnd::CloseCuoTiShi();
  }
  // Every recorded event in arrival order; tests clear it right before the action they inspect.
  std::vector<std::string> calls;
};

// The class's anchors as compiled: the anchors whose compiled value is not
// their default, with the default limits.
const char kPoker4_2CompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "Niu_Up=(300,140)\nNiu_Left=(167,227)\nNiu_Down=(300,300)\nNiu_Right=(457,227)\n"
    "Ready2_Up=(300,140)\nReady2_Left=(167,227)\nReady2_Down=(300,300)\nReady2_Right=(457,227)\n";

// Hands GameWndLayoutTest the window class's shared layout and the compiled-anchor text; tests
// swap layouts through LoadLayout, and loading the compiled text gives the anchors as they are
// before any file is read.
class Poker4_2GameWndTest : public orvtest::GameWndLayoutTest {
 protected:
  Poker4_2GameWndTest() : GameWndLayoutTest(Poker4_2Wnd::Layout(), kPoker4_2CompiledLayout) {}
};

// [SECTION] Build

TEST_F(Poker4_2GameWndTest, EveryMemberIsTheWindowsChildUnderItsIdAndLayer) {
  // A game id with pictures, so every control builds; the failure test below uses one without.
  orvtest::GameTestHost host(kPoker4_2Game);
  Poker4_2Wnd wnd;
  // ASSERT rather than EXPECT, since every check below dereferences children that exist only after
  // a successful Build.
  ASSERT_TRUE(host.Build(wnd));
  // One row per child: the id it must be registered under, the member that must answer to it, and
  // its drawing layer. Ids do not follow member order (m_Player[0] is 7, m_Player[3] is 4), so a
  // swapped index fails its row.
  const struct {
    DWORD id;
    CBaseWnd* member;
    ENUM_WND_LAYER layer;
  } cases[] = {
      {1, &wnd.m_Timer, WND_LAYER_2},            {2, &wnd.m_StartBt, WND_LAYER_1},
      {24, &wnd.m_SecondBt, WND_LAYER_1},        {3, &wnd.m_FpsText, WND_LAYER_1},
      {7, &wnd.m_Player[0], WND_LAYER_4},        {6, &wnd.m_Player[1], WND_LAYER_4},
      {5, &wnd.m_Player[2], WND_LAYER_4},        {4, &wnd.m_Player[3], WND_LAYER_4},
      {48, &wnd.m_ReadyMark[0], WND_LAYER_4},    {49, &wnd.m_ReadyMark[1], WND_LAYER_4},
      {50, &wnd.m_ReadyMark[2], WND_LAYER_4},    {51, &wnd.m_ReadyMark[3], WND_LAYER_4},
      {40, &wnd.m_ChatPic[0], WND_LAYER_0},      {42, &wnd.m_ChatPic[1], WND_LAYER_0},
      {39, &wnd.m_ChatPic[2], WND_LAYER_0},      {41, &wnd.m_ChatPic[3], WND_LAYER_0},
      {44, &wnd.m_ChatText[0], WND_LAYER_0},     {46, &wnd.m_ChatText[1], WND_LAYER_0},
      {43, &wnd.m_ChatText[2], WND_LAYER_0},     {45, &wnd.m_ChatText[3], WND_LAYER_0},
      {8, &wnd.m_ResultWnd, WND_LAYER_0},        {47, &wnd.m_PointPerGame, WND_LAYER_1},
      {52, &wnd.m_PropWnd, WND_LAYER_1},         {94, &wnd.m_BuyNote, WND_LAYER_1},
      {93, &wnd.m_UseErrorNote, WND_LAYER_1},    {95, &wnd.m_GiveItemToAll, WND_LAYER_1},
      {96, &wnd.m_ItemHint, WND_LAYER_1},        {15, &wnd.m_OutPoker[0], WND_LAYER_3},
      {14, &wnd.m_OutPoker[1], WND_LAYER_3},     {13, &wnd.m_OutPoker[2], WND_LAYER_3},
      {12, &wnd.m_OutPoker[3], WND_LAYER_3},     {16, &wnd.m_UpHand, WND_LAYER_2},
      {19, &wnd.m_RightHand, WND_LAYER_2},       {18, &wnd.m_MyPoker, WND_LAYER_2},
      {17, &wnd.m_LeftHand, WND_LAYER_2},        {1001, &wnd.m_TanPaiBt[0], WND_LAYER_1},
      {1002, &wnd.m_TanPaiBt[1], WND_LAYER_1},   {1021, &wnd.m_JiaoZhuangBt[0], WND_LAYER_1},
      {1022, &wnd.m_JiaoZhuangBt[1], WND_LAYER_1}, {1023, &wnd.m_CuoTiShi, WND_LAYER_1},
      {1012, &wnd.m_NnNumber[0], WND_LAYER_2},   {1011, &wnd.m_NnNumber[1], WND_LAYER_2},
      {1010, &wnd.m_NnNumber[2], WND_LAYER_2},   {1009, &wnd.m_NnNumber[3], WND_LAYER_2},
      {1016, &wnd.m_NnNiu[0], WND_LAYER_2},      {1015, &wnd.m_NnNiu[1], WND_LAYER_2},
      {1014, &wnd.m_NnNiu[2], WND_LAYER_2},      {1013, &wnd.m_NnNiu[3], WND_LAYER_2},
      {1017, &wnd.m_Ready2[0], WND_LAYER_2},     {1018, &wnd.m_Ready2[1], WND_LAYER_2},
      {1019, &wnd.m_Ready2[2], WND_LAYER_2},     {1020, &wnd.m_Ready2[3], WND_LAYER_2},
      {97, &wnd.m_MessageLine, WND_LAYER_4},     {1003, &wnd.m_XiaZhuBt[0], WND_LAYER_1},
      {1004, &wnd.m_XiaZhuBt[1], WND_LAYER_1},   {1005, &wnd.m_XiaZhuBt[2], WND_LAYER_1},
  };
  // Four checks per row: lookup by id returns exactly that member, the member is built, its parent
  // is this window, and its layer matches.
  for (const auto& c : cases) {
    EXPECT_EQ(c.member, wnd.GetChildWnd(c.id)) << c.id;
    EXPECT_TRUE(c.member->IsBuild()) << c.id;
    EXPECT_EQ(&wnd, c.member->GetFatherWnd()) << c.id;
    EXPECT_EQ(c.layer, c.member->GetWndLayer()) << c.id;
  }
  // No bomb, play buttons or automatic-play pictures at this table.
  for (DWORD id : {9u, 10u, 11u, 34u, 35u, 36u, 37u, 38u, 25u, 26u, 28u, 29u}) {
    // A null lookup means Build registered no child under that id at all.
    EXPECT_EQ(nullptr, wnd.GetChildWnd(id)) << id;
  }
  // The hand table is indexed by seat: 0 right, 1 the player's own, 2 left, 3 up; ChangePokerGroup
  // and ClearForStart work through these entries.
  EXPECT_EQ(&wnd.m_RightHand, wnd.m_pHandPoker[0]);
  EXPECT_EQ(&wnd.m_MyPoker, wnd.m_pHandPoker[1]);
  EXPECT_EQ(&wnd.m_LeftHand, wnd.m_pHandPoker[2]);
  EXPECT_EQ(&wnd.m_UpHand, wnd.m_pHandPoker[3]);
  EXPECT_STREQ("扑克牌", wnd.GetName());
  EXPECT_EQ(kPoker4_2Game, g_wGameID);
  // Every seat value starts at -1 after Build.
  for (int value : wnd.m_nSeatValue) EXPECT_EQ(-1, value);
  EXPECT_TRUE(wnd.IsActivate());

  // None of these is on show after Build; each appears only when an operation or the game opens
  // it.
  for (CBaseWnd* hidden : std::vector<CBaseWnd*>{
           &wnd.m_TanPaiBt[0], &wnd.m_TanPaiBt[1], &wnd.m_JiaoZhuangBt[0], &wnd.m_JiaoZhuangBt[1], &wnd.m_CuoTiShi,
           &wnd.m_XiaZhuBt[0], &wnd.m_XiaZhuBt[2], &wnd.m_NnNumber[0], &wnd.m_NnNiu[3], &wnd.m_Ready2[0],
           &wnd.m_Ready2[3], &wnd.m_ChatPic[3], &wnd.m_ChatText[0], &wnd.m_BuyNote, &wnd.m_UseErrorNote,
           &wnd.m_ItemHint}) {
    EXPECT_FALSE(Shown(*hidden)) << hidden->GetID();
  }
  // The message line, by contrast, is on show from Build on.
  EXPECT_TRUE(Shown(wnd.m_MessageLine));
  EXPECT_TRUE(wnd.IsStartBtShow());
  // The hint and the Ready2 marks are built without WND_ATTR_MOUSE, and the hint's size is fixed
  // at 400 by 100 whatever the layout.
  EXPECT_FALSE(wnd.m_CuoTiShi.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFF00FF00u, wnd.m_CuoTiShi.GetFontColor());
  EXPECT_EQ("请在牌上点击鼠标左键或者右键翻开第一张牌", std::string(wnd.m_CuoTiShi.GetName()));
  EXPECT_EQ(CSize(400, 100), wnd.m_CuoTiShi.GetRect().Size());
  EXPECT_FALSE(wnd.m_Ready2[1].IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFF00FF00u, wnd.m_MessageLine.GetFontColor());
}

// Package 1003 has no pictures, so its picture controls fail to build; the window itself must
// still build, draw, take clicks, accept every operation and record in the log which controls
// failed.
TEST_F(Poker4_2GameWndTest, APackageWithoutPicturesBuildsAWindowThatLogsRunsAndTakesClicks) {
  orvtest::LogCapture log;
  orvtest::GameTestHost host(1003);  // no pictures of its own
  // A window that was never built must take these calls while none of its children exists.
  Poker4_2Wnd unbuilt;
  unbuilt.UpdateCtrlPos();  // before any control exists
  unbuilt.ClearForStart();
  unbuilt.ChangePokerGroup(0, 1);

  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The start button needs a picture, so here it stays unbuilt while the window builds.
  EXPECT_FALSE(wnd.m_StartBt.IsBuild());
  // At least one of three frames must draw despite the missing pictures.
  EXPECT_GE(host.Frames(3), 1);
  orvtest::ClickEverywhere(host);
  // Each of these reaches controls that may be unbuilt; the test passes only if none of them fails
  // on that.
  wnd.ShowXiaZhuBt(10, 20, 30);
  wnd.ShowTanPaiBt(TRUE, TRUE);
  wnd.ShowJiaoZhuangBt();
  wnd.CloseCuoTiShi();
  wnd.ClearForStart();
  wnd.OpenChatMsg(3, "hi");
  CRect bigger(0, 0, 1024, 768);
  // A resize reruns placement over the partly built set of children.
  wnd.SetScreenRect(bigger);
  EXPECT_GE(host.Frames(2), 1);

  // Finish ends the capture; the text is checked only when the capture itself worked, so a run
  // without log capture skips these checks instead of failing them.
  const std::string text = log.Finish();
  if (log.ok()) {
    // The log pairs each id with a build flag, 0 for failed and 1 for built: ids 1 and 2 fail, 3
    // and 4 build.
    EXPECT_NE(std::string::npos, text.find("Build主窗口中的控件出错1<0> 2<0> 3<1> 4<1>")) << text;
    // The show-hand buttons have no pictures either.
    EXPECT_NE(std::string::npos, text.find(" 20<1>21<0> 22<0> 23<1>")) << text;
    EXPECT_NE(std::string::npos, text.find("Poker4GameWnd_2  732")) << text;
  }
}

// [SECTION] Layout

TEST(Poker4_2GameWndAnchors, CompiledValuesAndDefaults) {
  // A layout made from the anchor table alone, with no file read, holds the compiled values.
  CWndPosLayout fresh(Poker4_2Wnd::AnchorTable());
  // Exactly A_COUNT anchors, the same count the key list below is checked against.
  ASSERT_EQ(Poker4_2Wnd::A_COUNT, fresh.GetCount());
  // Min and Max per sampled anchor; the Niu and Ready2 rows carry the compiled text's Max, equal
  // to their Min.
  const struct {
    int anchor;
    CPoint min, max;
  } compiled[] = {
      {Poker4_2Wnd::A_START_BT, CPoint(550, 466), CPoint(780, 710)},
      {Poker4_2Wnd::A_FA_PAI_POKER, CPoint(50, 300), CPoint(50, 300)},
      {Poker4_2Wnd::A_XIA_ZHU_BT, CPoint(225, 310), CPoint(395, 530)},
      {Poker4_2Wnd::A_INFO_RIGHT, CPoint(457, 227), CPoint(710, 345)},
      {Poker4_2Wnd::A_NIU_UP, CPoint(300, 140), CPoint(300, 140)},  // compiled Max: the Min place
      {Poker4_2Wnd::A_NIU_DOWN, CPoint(300, 300), CPoint(300, 300)},
      {Poker4_2Wnd::A_READY2_LEFT, CPoint(167, 227), CPoint(167, 227)},
      {Poker4_2Wnd::A_READY2_RIGHT, CPoint(457, 227), CPoint(457, 227)},
      {Poker4_2Wnd::A_READY_UP, CPoint(300, 140), CPoint(480, 230)},
      {Poker4_2Wnd::A_WATCH_DOWN, CPoint(300, 300), CPoint(480, 475)},
      {Poker4_2Wnd::A_POINT_TABLE, CPoint(470, 20), CPoint(770, 20)},
      {Poker4_2Wnd::A_PROP_WND, CPoint(0, 20), CPoint(0, 20)},
  };
  for (const auto& c : compiled) {
    EXPECT_EQ(c.min, fresh.GetMin(c.anchor)) << c.anchor;
    EXPECT_EQ(c.max, fresh.GetMax(c.anchor)) << c.anchor;
  }
  const orvtest::SavedWndLimits limits;
  orvtest::TempDir dir;
  // The file sets one Min key and leaves the Max section empty, so every other keyed anchor falls
  // back to its default, not to its compiled value.
  orvtest::WriteFile(dir / "l.ini", "[Min]\nXiaZhuBt=(1,2)\n[Max]\n");
  ASSERT_TRUE(fresh.LoadFile(platform::ToSystemPath(dir / "l.ini").c_str()));
  EXPECT_EQ(CPoint(1, 2), fresh.GetMin(Poker4_2Wnd::A_XIA_ZHU_BT));
  // XiaZhuBt's Max is not in the file, yet it stays (395,530), which is both its compiled value
  // and its default.
  EXPECT_EQ(CPoint(395, 530), fresh.GetMax(Poker4_2Wnd::A_XIA_ZHU_BT));
  // Niu_Up's compiled Max (300,140) gives way to the default (480,230) once a file is read.
  EXPECT_EQ(CPoint(480, 230), fresh.GetMax(Poker4_2Wnd::A_NIU_UP)) << "a file without the key gives its default";
  // The same for Ready2_Right: compiled Max (457,227), default Max (710,345).
  EXPECT_EQ(CPoint(710, 345), fresh.GetMax(Poker4_2Wnd::A_READY2_RIGHT));
  // Bomb was compiled at (50,300); after the load its Min is the default (0,0).
  EXPECT_EQ(CPoint(0, 0), fresh.GetMin(Poker4_2Wnd::A_BOMB));
  EXPECT_EQ(CPoint(470, 20), fresh.GetMin(Poker4_2Wnd::A_POINT_TABLE)) << "built in: no key";
}

// Keys in the order of the anchors; nullptr for the built-in ones.
const char* const kPoker4_2Keys[] = {
    "Compass",        "StartBt",         "Player_Up",        "Player_Left",        "Player_Down",
    "Player_Right",   "ResultWnd",       "OutPoker_Up",      "OutPoker_Left",      "OutPoker_Down",
    "OutPoker_Right", "HandPoker_Up",    "HandPoker_Left",   "HandPoker_Down",     "HandPoker_Right",
    "HandPoker_Zheng_Up", "HandPoker_Zheng_Left", "HandPoker_Zheng_Down", "HandPoker_Zheng_Right", "FaPaiPoker",
    "Bomb",           "ChuPaiBt",        "XiaZhuBt",         "DiPai",              "Info_Up",
    "Info_Left",      "Info_Down",       "Info_Right",       "Niu_Up",             "Niu_Left",
    "Niu_Down",       "Niu_Right",       "Ready2_Up",        "Ready2_Left",        "Ready2_Down",
    "Ready2_Right",   "Ready_Up",        "Ready_Left",       "Ready_Down",         "Ready_Right",
    "Face_Up",        "Face_Left",       "Face_Down",        "Face_Right",         "Watch_Up",
    "Watch_Left",     "Watch_Down",      "Watch_Right",      nullptr,              nullptr};
// Ties the key list's length to the anchor count at compile time, so an anchor added to the class
// without a key here stops the build; entries must follow the anchor order, because the index is
// the anchor.
static_assert(sizeof(kPoker4_2Keys) / sizeof(kPoker4_2Keys[0]) == Poker4_2Wnd::A_COUNT, "a key per anchor");

// Distinct values for every key.
using orvtest::DistinctMax;
using orvtest::DistinctMin;

// Layout text giving every non-null key its own DistinctMin and DistinctMax value, the values
// Poker4_2Expected assumes, so a control read from the wrong anchor lands somewhere detectable.
std::string Poker4_2FullLayout() { return orvtest::DistinctLayout(kPoker4_2Keys, Poker4_2Wnd::A_COUNT); }

// Expected anchor point for a w by h window: keyed anchors take the distinct values the full
// layout wrote, built-in ones their compiled values from a fresh CWndPosLayout, and LayoutPointAt
// turns the Min and Max pair into the point for that size.
CPoint Poker4_2Expected(int anchor, int w, int h) {
  CWndPosLayout compiled(Poker4_2Wnd::AnchorTable());
  const bool keyed = kPoker4_2Keys[anchor] != nullptr;
  const CPoint a = keyed ? DistinctMin(anchor) : compiled.GetMin(anchor);
  const CPoint b = keyed ? DistinctMax(anchor) : compiled.GetMax(anchor);
  return orvtest::LayoutPointAt(a, b, w, h);
}

TEST_F(Poker4_2GameWndTest, EveryControlStandsAtItsAnchorPlusItsOffsetAtEverySize) {
  // Every key gets its own value, so a control wired to the wrong anchor is placed visibly wrong.
  LoadLayout(Poker4_2FullLayout());
  orvtest::GameTestHost host(kPoker4_2Game, 1000, 760);
  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  typedef orvtest::AnchorRow Row;
  // Each row is a control, its anchor and the fixed offset added to the anchor point. The TanPai
  // and JiaoZhuang buttons share A_CHU_PAI_BT with equal offsets, and among the bull results only
  // seat 1's has an offset, (0,-35).
  const Row rows[] = {
      {&wnd.m_StartBt, Poker4_2Wnd::A_START_BT, 0, -15},
      {&wnd.m_SecondBt, Poker4_2Wnd::A_START_BT, 80, -15},
      {&wnd.m_Player[3], Poker4_2Wnd::A_PLAYER_UP, 0, 0},
      {&wnd.m_Player[2], Poker4_2Wnd::A_PLAYER_LEFT, 0, 0},
      {&wnd.m_Player[1], Poker4_2Wnd::A_PLAYER_DOWN, 0, 0},
      {&wnd.m_Player[0], Poker4_2Wnd::A_PLAYER_RIGHT, 0, 0},
      {&wnd.m_ChatPic[3], Poker4_2Wnd::A_PLAYER_UP, -200, 30},
      {&wnd.m_ChatPic[2], Poker4_2Wnd::A_PLAYER_LEFT, 150, 0},
      {&wnd.m_ChatPic[1], Poker4_2Wnd::A_PLAYER_DOWN, 50, -230},
      {&wnd.m_ChatPic[0], Poker4_2Wnd::A_PLAYER_RIGHT, -250, 0},
      {&wnd.m_ChatText[3], Poker4_2Wnd::A_PLAYER_UP, -190, 40},
      {&wnd.m_ChatText[2], Poker4_2Wnd::A_PLAYER_LEFT, 185, 10},
      {&wnd.m_ChatText[1], Poker4_2Wnd::A_PLAYER_DOWN, 60, -220},
      {&wnd.m_ChatText[0], Poker4_2Wnd::A_PLAYER_RIGHT, -240, 10},
      {&wnd.m_ResultWnd, Poker4_2Wnd::A_RESULT_WND, 0, 0},
      {&wnd.m_OutPoker[3], Poker4_2Wnd::A_OUT_POKER_UP, -15, -30},
      {&wnd.m_OutPoker[2], Poker4_2Wnd::A_OUT_POKER_LEFT, 50, 0},
      {&wnd.m_OutPoker[1], Poker4_2Wnd::A_OUT_POKER_DOWN, 0, -35},
      {&wnd.m_OutPoker[0], Poker4_2Wnd::A_OUT_POKER_RIGHT, 35, 0},
      {&wnd.m_UpHand, Poker4_2Wnd::A_HAND_POKER_UP, -15, -30},
      {&wnd.m_LeftHand, Poker4_2Wnd::A_HAND_POKER_LEFT, 50, 0},
      {&wnd.m_MyPoker, Poker4_2Wnd::A_HAND_POKER_DOWN, 0, -35},
      {&wnd.m_RightHand, Poker4_2Wnd::A_HAND_POKER_RIGHT, 35, 0},
      {&wnd.m_TanPaiBt[0], Poker4_2Wnd::A_CHU_PAI_BT, 0, -15},
      {&wnd.m_TanPaiBt[1], Poker4_2Wnd::A_CHU_PAI_BT, 90, -15},
      {&wnd.m_JiaoZhuangBt[0], Poker4_2Wnd::A_CHU_PAI_BT, 0, -15},
      {&wnd.m_JiaoZhuangBt[1], Poker4_2Wnd::A_CHU_PAI_BT, 90, -15},
      {&wnd.m_CuoTiShi, Poker4_2Wnd::A_CHU_PAI_BT, 2, -20},
      {&wnd.m_MessageLine, Poker4_2Wnd::A_CHU_PAI_BT, 50, -40},
      {&wnd.m_XiaZhuBt[0], Poker4_2Wnd::A_XIA_ZHU_BT, 70, 0},
      {&wnd.m_XiaZhuBt[1], Poker4_2Wnd::A_XIA_ZHU_BT, 160, 0},
      {&wnd.m_XiaZhuBt[2], Poker4_2Wnd::A_XIA_ZHU_BT, 250, 0},
      {&wnd.m_NnNumber[3], Poker4_2Wnd::A_INFO_UP, 0, 0},
      {&wnd.m_NnNumber[2], Poker4_2Wnd::A_INFO_LEFT, 0, 0},
      {&wnd.m_NnNumber[1], Poker4_2Wnd::A_INFO_DOWN, 0, 0},
      {&wnd.m_NnNumber[0], Poker4_2Wnd::A_INFO_RIGHT, 0, 0},
      {&wnd.m_NnNiu[3], Poker4_2Wnd::A_NIU_UP, 0, 0},
      {&wnd.m_NnNiu[2], Poker4_2Wnd::A_NIU_LEFT, 0, 0},
      {&wnd.m_NnNiu[1], Poker4_2Wnd::A_NIU_DOWN, 0, -35},
      {&wnd.m_NnNiu[0], Poker4_2Wnd::A_NIU_RIGHT, 0, 0},
      {&wnd.m_Ready2[3], Poker4_2Wnd::A_READY2_UP, 0, 0},
      {&wnd.m_Ready2[2], Poker4_2Wnd::A_READY2_LEFT, 0, 0},
      {&wnd.m_Ready2[1], Poker4_2Wnd::A_READY2_DOWN, 0, 0},
      {&wnd.m_Ready2[0], Poker4_2Wnd::A_READY2_RIGHT, 0, 0},
      {&wnd.m_ReadyMark[3], Poker4_2Wnd::A_READY_UP, 0, 0},
      {&wnd.m_ReadyMark[2], Poker4_2Wnd::A_READY_LEFT, 0, 0},
      {&wnd.m_ReadyMark[1], Poker4_2Wnd::A_READY_DOWN, 0, 0},
      {&wnd.m_ReadyMark[0], Poker4_2Wnd::A_READY_RIGHT, 0, 0},
      {&wnd.m_PointPerGame, Poker4_2Wnd::A_POINT_TABLE, 214, 0},  // closed, as built
  };
  struct Size {
    int w, h;
  };
  // Three sizes, the build size among them, applied in turn to one window, so each placement must
  // depend on the current size only and not on the size before it.
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    orvtest::ExpectAtAnchors(
        rows, [&](int anchor) { return Poker4_2Expected(anchor, size.w, size.h); }, size.w, size.h);
    // These four stand at fixed places at every size.
    EXPECT_EQ(CPoint(432, 220), wnd.m_BuyNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(387, 240), wnd.m_UseErrorNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(250, 200), wnd.m_GiveItemToAll.GetRect().TopLeft());
    // Closed as built: the 200-wide bar spans x -181 to 19, so only its last 19 pixels are inside
    // the window.
    EXPECT_EQ(CRect(-181, 265, 19, 415), wnd.m_PropWnd.GetRect());
    EXPECT_EQ(CRect(20, 10, 100, 30), wnd.m_FpsText.GetRect()) << "not moved";
    for (BYTE seat = 0; seat < 4; ++seat) {
      // The clock's seat points sit on the Watch anchors with no offset, and each panel's info
      // picture, in world coordinates, on the Ready anchors; SeatAnchor picks seat s's anchor from
      // the Up one.
      EXPECT_EQ(Poker4_2Expected(Poker4_2Wnd::SeatAnchor(Poker4_2Wnd::A_WATCH_UP, seat), size.w, size.h),
                wnd.m_Timer.GetSeatPos(seat))
          << +seat;
      EXPECT_EQ(Poker4_2Expected(Poker4_2Wnd::SeatAnchor(Poker4_2Wnd::A_READY_UP, seat), size.w, size.h),
                wnd.m_Player[seat].GetInfoPic().GetWorldRect().TopLeft())
          << +seat;
    }
  }
}

TEST_F(Poker4_2GameWndTest, TheDefaultLayoutAndTheCompiledOne) {
  LoadLayout("[Min]\nWndSize=(700,500)\n[Max]\nWndSize=(1024,768)\n");  // every key its default
  orvtest::GameTestHost host(kPoker4_2Game, 700, 500);
  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  // Default XiaZhuBt Min (225,310) plus the offsets 70, 160 and 250 gives x 295, 385 and 475 at
  // the Min size.
  EXPECT_EQ(CPoint(295, 310), wnd.m_XiaZhuBt[0].GetRect().TopLeft());
  EXPECT_EQ(CPoint(385, 310), wnd.m_XiaZhuBt[1].GetRect().TopLeft());
  EXPECT_EQ(CPoint(475, 310), wnd.m_XiaZhuBt[2].GetRect().TopLeft());
  // The compiled Min (550,466) plus the row offset (0,-15).
  EXPECT_EQ(CPoint(550, 451), wnd.m_StartBt.GetRect().TopLeft());
  // Built-in (470,20) plus 214 gives x 684; the table is 238 by 95.
  EXPECT_EQ(CRect(684, 20, 922, 115), wnd.m_PointPerGame.GetRect());
  // At the largest size the bull results follow their Max defaults.
  CRect largest(0, 0, 1024, 768);
  wnd.SetScreenRect(largest);
  // At 1024 by 768 the anchors reach their default Max: (480,230) for Niu_Up, (710,345) for
  // Ready2_Right.
  EXPECT_EQ(CPoint(480, 230), wnd.m_NnNiu[3].GetRect().TopLeft());
  EXPECT_EQ(CPoint(710, 345), wnd.m_Ready2[0].GetRect().TopLeft());
  // Without a file read, they stay at their Min places there.
  LoadLayout(kPoker4_2CompiledLayout);
  wnd.SetScreenRect(largest);
  // Seat order is 0 right, 1 down, 2 left, 3 up; seat 1's bull result adds the (0,-35) of its row,
  // so (300,300) becomes (300,265).
  const CPoint minPlace[4] = {CPoint(457, 227), CPoint(300, 300), CPoint(167, 227), CPoint(300, 140)};
  for (BYTE seat = 0; seat < 4; ++seat) {
    const int dy = seat == 1 ? -35 : 0;
    EXPECT_EQ(CPoint(minPlace[seat].x, minPlace[seat].y + dy), wnd.m_NnNiu[seat].GetRect().TopLeft()) << +seat;
    EXPECT_EQ(minPlace[seat], wnd.m_Ready2[seat].GetRect().TopLeft()) << +seat;
  }
  // The Watch keys are not in the compiled text, so the clock keeps its default Max, (480,475) for
  // seat 1.
  EXPECT_EQ(CPoint(480, 475), wnd.m_Timer.GetSeatPos(1)) << "the clock's places are keyed as ever";
}

TEST_F(Poker4_2GameWndTest, RepeatedSizesPlaceEveryChildTheSame) {
  LoadLayout(Poker4_2FullLayout());
  orvtest::GameTestHost host(kPoker4_2Game, 1000, 760);
  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // Besides the window's children, gathers each panel's info picture and the clock's four seat
  // points as empty rectangles, so the repeated-size comparison covers them too.
  auto places = [&]() {
    std::vector<CRect> all = orvtest::ChildRects(wnd);
    for (BYTE seat = 0; seat < 4; ++seat) {
      all.push_back(wnd.m_Player[seat].GetInfoPic().GetRect());
      all.push_back(CRect(wnd.m_Timer.GetSeatPos(seat), CSize(0, 0)));
    }
    return all;
  };
  orvtest::ExpectRepeatedSizesPlaceTheSame(wnd, places);
}

// [SECTION] Operations

TEST_F(Poker4_2GameWndTest, OperationsShowAndHideTheirSets) {
  orvtest::GameTestHost host(kPoker4_2Game);
  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Tracked {
    const char* name;
    CBaseWnd* ctrl;
  };
  const Tracked tracked[] = {
      {"1001", &wnd.m_TanPaiBt[0]},      {"1002", &wnd.m_TanPaiBt[1]},      {"1021", &wnd.m_JiaoZhuangBt[0]},
      {"1022", &wnd.m_JiaoZhuangBt[1]},  {"1023", &wnd.m_CuoTiShi},         {"1003", &wnd.m_XiaZhuBt[0]},
      {"1004", &wnd.m_XiaZhuBt[1]},      {"1005", &wnd.m_XiaZhuBt[2]},      {"plate0", &wnd.m_NnNumber[0]},
      {"plate3", &wnd.m_NnNumber[3]},    {"niu2", &wnd.m_NnNiu[2]},         {"ready2_1", &wnd.m_Ready2[1]},
      {"8", &wnd.m_ResultWnd},           {"clock", &wnd.m_Timer},           {"bubble3", &wnd.m_ChatPic[3]},
      {"text3", &wnd.m_ChatText[3]},
  };
  // Names of the tracked controls now on show; each step compares whole sets, so a control that
  // appears by accident fails as well.
  auto shown = [&]() {
    NameSet on;
    for (const Tracked& t : tracked) {
      if (Shown(*t.ctrl)) on.insert(t.name);
    }
    return on;
  };
  // Show type 1 hides and 0 shows; the result window is hidden here so the run starts from an
  // empty set.
  wnd.m_ResultWnd.SetShowWindowType(1);
  ASSERT_EQ(NameSet(), shown());
  // ShowXiaZhuBt opens a button only for a positive amount: (10,0,-5) shows just 1003. OpenChatMsg
  // with seat 4 leaves seat 3's bubble as the previous step set it.
  const struct {
    const char* what;
    std::function<void()> op;
    NameSet expected;
  } steps[] = {
      {"ShowXiaZhuBt(10,0,-5)", [&] { wnd.ShowXiaZhuBt(10, 0, -5); }, {"1003"}},
      {"ShowXiaZhuBt(1,2,3)", [&] { wnd.ShowXiaZhuBt(1, 2, 3); }, {"1003", "1004", "1005"}},
      {"HideXiaZhuBt", [&] { wnd.HideXiaZhuBt(); }, {}},
      {"ShowTanPaiBt(1,0)", [&] { wnd.ShowTanPaiBt(TRUE, FALSE); }, {"1001"}},
      {"ShowTanPaiBt(0,1)", [&] { wnd.ShowTanPaiBt(FALSE, TRUE); }, {"1002"}},
      {"HideTanPaiBt", [&] { wnd.HideTanPaiBt(); }, {}},
      {"ShowJiaoZhuangBt", [&] { wnd.ShowJiaoZhuangBt(); }, {"1021", "1022"}},
      {"HideJiaoZhuangBt", [&] { wnd.HideJiaoZhuangBt(); }, {}},
      {"the hint", [&] { wnd.m_CuoTiShi.SetShowWindowType(0); }, {"1023"}},
      {"CloseCuoTiShi", [&] { wnd.CloseCuoTiShi(); }, {}},
      {"OpenChatMsg(3, x)", [&] { wnd.OpenChatMsg(3, "x"); }, {"bubble3", "text3"}},
      {"OpenChatMsg(4, x)", [&] { wnd.OpenChatMsg(4, "x"); }, {"bubble3", "text3"}},
      {"a hand played out",
       [&] {
         // Puts everything up at once; ShowXiaZhuBt(5,10,0) offers only the first two stakes, so
         // 1005 stays out of this step's set.
         wnd.ShowJiaoZhuangBt();
         wnd.ShowXiaZhuBt(5, 10, 0);
         wnd.ShowTanPaiBt(TRUE, TRUE);
         wnd.m_CuoTiShi.SetShowWindowType(0);
         for (CBaseWnd* c : std::vector<CBaseWnd*>{&wnd.m_NnNumber[0], &wnd.m_NnNumber[3], &wnd.m_NnNiu[2],
                                                   &wnd.m_Ready2[1], &wnd.m_ResultWnd}) {
           c->SetShowWindowType(0);
         }
         // SetTime puts the clock on show, which is how "clock" joins the set.
         wnd.m_Timer.SetTime(1, 9);
       },
       {"1001", "1002", "1021", "1022", "1023", "1003", "1004", "plate0", "plate3", "niu2", "ready2_1", "8", "clock",
        "bubble3", "text3"}},
      {"ClearForStart", [&] { wnd.ClearForStart(); }, {"1021", "1022", "1023", "1003", "1004", "bubble3", "text3"}},
  };
  // The steps run in order on one window, each starting from the state the last one left. From the
  // full state ClearForStart hides the TanPai buttons, bull plates and marks, the result window
  // and the clock, but leaves the JiaoZhuang buttons, hint, offered stakes and seat 3's chat up.
  for (const auto& step : steps) {
    step.op();
    EXPECT_EQ(step.expected, shown()) << step.what;
  }
  // A stake button carries its amount and its button.
  wnd.ShowXiaZhuBt(35, 0, 0);
  // The first stake shows 35, and its inner button is on show with it.
  EXPECT_EQ(35, wnd.m_XiaZhuBt[0].GetNumber().GetNumberInt());
  EXPECT_TRUE(Shown(wnd.m_XiaZhuBt[0].GetButton()));
}

TEST_F(Poker4_2GameWndTest, HandRowsGoBackToTheirSeatsButThePlayersEntryIsTheGameProgramsOwn) {
  orvtest::GameTestHost host(kPoker4_2Game);
  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Five cards each into seat 0's hand row and its played row, so the clear below has something to
  // empty.
  for (BYTE k = 0; k < 5; ++k) {
    wnd.m_RightHand.AddAPoker(static_cast<BYTE>(4 + k), k, FALSE);
    wnd.m_OutPoker[0].AddAPoker(static_cast<BYTE>(12 + k), k, FALSE);
  }
  // The game program shows seat 0's hand in its played row for a while.
  wnd.m_pHandPoker[0] = &wnd.m_OutPoker[0];
  // For seat 0 the flag makes no difference: the played row the entry pointed to is hidden, and
  // the entry goes back to m_RightHand, which is shown.
  wnd.ChangePokerGroup(0, 12345);
  EXPECT_FALSE(Shown(wnd.m_OutPoker[0]));
  EXPECT_EQ(&wnd.m_RightHand, wnd.m_pHandPoker[0]);
  EXPECT_TRUE(Shown(wnd.m_RightHand));
  // Puts the played row back on show for the checks that follow.
  wnd.m_OutPoker[0].SetShowWindowType(0);

  // Seat 1 keeps whatever its entry holds: hidden and shown again.
  wnd.m_pHandPoker[1] = &wnd.m_OutPoker[1];
  // Hidden first, so the check below proves that ChangePokerGroup shows it again for seat 1 while
  // leaving the entry pointing at it.
  wnd.m_OutPoker[1].SetShowWindowType(1);
  wnd.ChangePokerGroup(1, 0);
  EXPECT_EQ(&wnd.m_OutPoker[1], wnd.m_pHandPoker[1]);
  EXPECT_TRUE(Shown(wnd.m_OutPoker[1]));
  wnd.m_pHandPoker[1] = &wnd.m_MyPoker;

  // Seats past the table change nothing.
  CCtrlPokerGroup* before[4];
  // Snapshot of the entries; seats 4 and 200 must change neither them nor the visibility of seat
  // 3's hidden row.
  std::copy(wnd.m_pHandPoker, wnd.m_pHandPoker + 4, before);
  wnd.m_pHandPoker[3]->SetShowWindowType(1);
  wnd.ChangePokerGroup(4, 0);
  wnd.ChangePokerGroup(200, 1);
  EXPECT_TRUE(std::equal(before, before + 4, wnd.m_pHandPoker));
  EXPECT_FALSE(Shown(wnd.m_UpHand));

  // A new hand: every seat's rows emptied, the own rows on show.
  wnd.m_pHandPoker[2] = &wnd.m_OutPoker[2];
  wnd.m_LeftHand.AddAPoker(4, 0, TRUE);
  wnd.m_MyPoker.AddAPoker(8, 0, TRUE);
  wnd.SetMessageBox("庄家: 右家");
  // ClearForStart resets each entry to DefaultHandRow, shows it and empties the played rows;
  // OutPoker[2], the row seat 2 pointed at, is emptied and hidden, while m_LeftHand keeps its
  // card, and the message line is emptied.
  wnd.ClearForStart();
  for (BYTE seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(wnd.DefaultHandRow(seat), wnd.m_pHandPoker[seat]) << +seat;
    EXPECT_TRUE(Shown(*wnd.m_pHandPoker[seat])) << +seat;
    EXPECT_EQ(0, wnd.m_OutPoker[seat].GetPkNum()) << +seat;
  }
  EXPECT_EQ(0, wnd.m_RightHand.GetPkNum());
  EXPECT_EQ(0, wnd.m_MyPoker.GetPkNum());
  EXPECT_FALSE(Shown(wnd.m_OutPoker[2])) << "the row seat 2 was pointed at is hidden";
  EXPECT_EQ(1, wnd.m_LeftHand.GetPkNum()) << "only the row in the table is emptied";
  EXPECT_EQ("", std::string(wnd.m_MessageLine.GetName()));

  // A game program that cleared an entry does not bring the window down.
  wnd.m_pHandPoker[1] = nullptr;
  wnd.ChangePokerGroup(1, 0);
  wnd.ClearForStart();
  EXPECT_EQ(nullptr, wnd.m_pHandPoker[1]);
  wnd.m_pHandPoker[1] = &wnd.m_MyPoker;

  // Voices and counts for the four seats only; no remaining counts here.
  wnd.SetPosWavType(3, 1);
  wnd.SetPosWavType(4, 1);
  EXPECT_EQ(1, wnd.GetPosWavType(3));
  EXPECT_EQ(0, wnd.GetPosWavType(4));
  for (BYTE seat = 0; seat < 5; ++seat) wnd.SetRemainPaiNum(seat, 3);
  for (CCtrlPlayer& player : wnd.m_Player) EXPECT_EQ("", std::string(player.GetText(4)));
}

// [SECTION] Input

TEST_F(Poker4_2GameWndTest, ClicksReachTheWindowAndTheHandsHooks) {
  orvtest::GameTestHost host(kPoker4_2Game);
  HookedNnWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Opens the three stake buttons so they can be clicked among the targets.
  wnd.ShowXiaZhuBt(10, 20, 30);
  const std::vector<CBaseWnd*> targets = {
      &wnd.m_StartBt,     &wnd.m_SecondBt,    &wnd.m_TanPaiBt[0], &wnd.m_TanPaiBt[1], &wnd.m_JiaoZhuangBt[0],
      &wnd.m_JiaoZhuangBt[1], &wnd.m_XiaZhuBt[0], &wnd.m_XiaZhuBt[1], &wnd.m_XiaZhuBt[2], &wnd.m_Player[0],
      &wnd.m_Player[1],   &wnd.m_Player[2],   &wnd.m_Player[3]};
  // others is the targets plus the four hands, the points table and the prop window; those six are
  // never clicked as targets.
  std::vector<CBaseWnd*> others = targets;
  for (CBaseWnd* c : std::vector<CBaseWnd*>{&wnd.m_MyPoker, &wnd.m_UpHand, &wnd.m_LeftHand, &wnd.m_RightHand,
                                            &wnd.m_PointPerGame, &wnd.m_PropWnd}) {
    others.push_back(c);
  }
  orvtest::ExpectEachAloneClicks(host, wnd.calls, targets, others);
  // Afterwards every other control is on show and every target hidden, so no button stands in the
  // way of the card click below.
  for (CBaseWnd* other : others) other->SetShowWindowType(0);
  for (CBaseWnd* target : targets) target->SetShowWindowType(1);

  // 牛牛 mode with the first card face down: a press on a card turns it up
  // and takes the hint away through the hook.
  for (BYTE k = 0; k < 5; ++k) wnd.m_MyPoker.AddAPoker(static_cast<BYTE>(4 + 4 * k), k, FALSE);
  wnd.m_MyPoker.Refresh();
  wnd.m_MyPoker.SetNowGame(CCtrlPokerGroup::kGameNiuNiu);
  wnd.m_MyPoker.SetLookFirst(FALSE);
  wnd.m_CuoTiShi.SetShowWindowType(0);
  // One frame runs before the card's world rectangle is read.
  host.Frames(1);
  wnd.calls.clear();
  CCtrlPoker& card = wnd.m_MyPoker.GetCard(2);
  // A point inside card 2, 3 in from its left edge and 10 up from its bottom.
  const CPoint at(card.GetWorldRect().left + 3, card.GetWorldRect().bottom - 10);
  host.Click(at.x, at.y);
  ASSERT_FALSE(wnd.calls.empty());
  // The hint's hook is the first event logged for this press.
  EXPECT_EQ("CloseCuoTiShi", wnd.calls[0]);
  EXPECT_FALSE(Shown(wnd.m_CuoTiShi));
  // After the press the hand counts its first card as looked at.
  EXPECT_TRUE(wnd.m_MyPoker.IsLookFirst());
  // Picking cards in 牛牛 mode never stops automatic play.
  EXPECT_EQ(wnd.calls.end(), std::find(wnd.calls.begin(), wnd.calls.end(), "CloseAutoChuPai"));

  // A second-button click on the empty table reaches the hand first, then
  // the window as a click on nothing.
  wnd.calls.clear();
  // A right-button press at (690,560), where no control stands.
  host.RightClick(690, 560);
  // 4294967295 is the largest DWORD, the id the window receives for a click on no child.
  EXPECT_NE(wnd.calls.end(), std::find(wnd.calls.begin(), wnd.calls.end(), "click 4294967295"));
}

// [SECTION] Deals

TEST_F(Poker4_2GameWndTest, ADealtHandHoldsFiveCardsAndAsksToTurnTheFirst) {
  orvtest::GameTestHost host(kPoker4_2Game);
  Poker4_2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // After the deal the own hand holds five cards with the first not yet looked at, and the hint
  // asking to turn it is on show.
  orvtest::DealPoker4_2(wnd, kPoker4_2Game);
  EXPECT_EQ(5, wnd.m_MyPoker.GetPkNum());
  EXPECT_FALSE(wnd.m_MyPoker.IsLookFirst());
  EXPECT_TRUE(Shown(wnd.m_CuoTiShi));
}

}  // namespace
