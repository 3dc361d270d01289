// The four-seat 双扣 windows. CPoker4GameWnd and CQ2KGameWnd run the same
// code, so every behaviour is checked on both (typed tests); what tells
// them apart (their own layout tables, their log entries) is in
// Q2KGameWndTest.
//
// [SECTION] Fixtures     window types, layout files, hooked window
// [SECTION] Build        ids, layers, state, failures
// [SECTION] Layout       anchors, placement table, idempotence
// [SECTION] Operations   show and hide sets, hand groups, ClearForStart
// [SECTION] Sound        effects and the bomb
// [SECTION] Input        clicks reaching the hooks
// [SECTION] Deals        the dealt hands (their pictures: GameWindowsTest)
#include "gamesdk/windows/Poker4GameWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/GameResTable.h"
#include "gamesdk/windows/Q2KGameWnd.h"
#include "platform/core/Path.h"
#include "tests/support/GameDealPoker4.h"
#include "tests/support/GameDealQ2K.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixtures

typedef CPoker4GameWndBase Poker4Base;
using orvtest::Lines;
using orvtest::NameSet;

using orvtest::Shown;

// What each window class is tested with: the game it serves.
template <class W>
struct Game;
// The plain four-seat window is tested as game 2003 and dealt with DealPoker4.
template <>
struct Game<CPoker4GameWnd> {
  static constexpr WORD kId = 2003;
  static void Deal(CPoker4GameWnd& wnd) { orvtest::DealPoker4(wnd, kId); }
};
// The Q2K window is tested as game 2006 and dealt with its own DealQ2K helper.
template <>
struct Game<CQ2KGameWnd> {
  static constexpr WORD kId = 2006;
  static void Deal(CQ2KGameWnd& wnd) { orvtest::DealQ2K(wnd, kId); }
};

// The class's anchors as compiled: a file naming only the two anchors
// whose compiled value is not their default, with the default limits.
const char kPoker4CompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n";

// The typed fixture compares each window's own static layout table with the compiled text. Any
// LoadLayout in a test therefore acts on the table of the window type that is being tested.
template <class W>
class Poker4Test : public orvtest::GameWndLayoutTest {
 protected:
  // TYPED_TEST bodies derive from Poker4Test<TypeParam>, a dependent base, so they must reach this
  // constant as this->kGame.
  static constexpr WORD kGame = Game<W>::kId;
  Poker4Test() : GameWndLayoutTest(W::Layout(), kPoker4CompiledLayout) {}
};

typedef ::testing::Types<CPoker4GameWnd, CQ2KGameWnd> Windows;
// Gives the typed instances readable suffixes, "Poker4" and "Q2K", instead of their index in
// Windows.
class WindowNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same<T, CQ2KGameWnd>::value ? "Q2K" : "Poker4";
  }
};
TYPED_TEST_SUITE(Poker4Test, Windows, WindowNames);

// [SECTION] Build

TYPED_TEST(Poker4Test, EveryMemberIsTheWindowsChildUnderItsIdAndLayer) {
  orvtest::GameTestHost host(this->kGame);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Each row holds a child id, the member it must resolve to, and the drawing layer Build gives
  // it.
  const struct {
    DWORD id;
    CBaseWnd* member;
    ENUM_WND_LAYER layer;
  } cases[] = {
      {1, &wnd.m_Timer, WND_LAYER_2},          {2, &wnd.m_StartBt, WND_LAYER_1},
      {24, &wnd.m_SecondBt, WND_LAYER_1},      {3, &wnd.m_FpsText, WND_LAYER_1},
      {7, &wnd.m_Player[0], WND_LAYER_4},      {6, &wnd.m_Player[1], WND_LAYER_4},
      {5, &wnd.m_Player[2], WND_LAYER_4},      {4, &wnd.m_Player[3], WND_LAYER_4},
      {48, &wnd.m_ReadyMark[0], WND_LAYER_4},  {49, &wnd.m_ReadyMark[1], WND_LAYER_4},
      {50, &wnd.m_ReadyMark[2], WND_LAYER_4},  {51, &wnd.m_ReadyMark[3], WND_LAYER_4},
      {40, &wnd.m_ChatPic[0], WND_LAYER_0},    {42, &wnd.m_ChatPic[1], WND_LAYER_0},
      {39, &wnd.m_ChatPic[2], WND_LAYER_0},    {41, &wnd.m_ChatPic[3], WND_LAYER_0},
      {44, &wnd.m_ChatText[0], WND_LAYER_0},   {46, &wnd.m_ChatText[1], WND_LAYER_0},
      {43, &wnd.m_ChatText[2], WND_LAYER_0},   {45, &wnd.m_ChatText[3], WND_LAYER_0},
      {8, &wnd.m_ResultWnd, WND_LAYER_0},      {47, &wnd.m_PointPerGame, WND_LAYER_1},
      {52, &wnd.m_PropWnd, WND_LAYER_1},       {94, &wnd.m_BuyNote, WND_LAYER_1},
      {93, &wnd.m_UseErrorNote, WND_LAYER_1},  {95, &wnd.m_GiveItemToAll, WND_LAYER_1},
      {96, &wnd.m_ItemHint, WND_LAYER_1},      {15, &wnd.m_OutPoker[0], WND_LAYER_2},
      {14, &wnd.m_OutPoker[1], WND_LAYER_2},   {13, &wnd.m_OutPoker[2], WND_LAYER_2},
      {12, &wnd.m_OutPoker[3], WND_LAYER_2},   {16, &wnd.m_UpHand, WND_LAYER_3},
      {25, &wnd.m_UpHandZheng, WND_LAYER_3},   {19, &wnd.m_RightHand, WND_LAYER_3},
      {28, &wnd.m_RightHandZheng, WND_LAYER_3}, {18, &wnd.m_MyPoker, WND_LAYER_2},
      {17, &wnd.m_LeftHand, WND_LAYER_3},      {26, &wnd.m_LeftHandZheng, WND_LAYER_3},
      {29, &wnd.m_PokerGif, WND_LAYER_3},      {34, &wnd.m_Bomb, WND_LAYER_1},
      {9, &wnd.m_PlayBt[0], WND_LAYER_1},      {10, &wnd.m_PlayBt[1], WND_LAYER_1},
      {11, &wnd.m_PlayBt[2], WND_LAYER_1},     {35, &wnd.m_AutoTiShi, WND_LAYER_1},
      {36, &wnd.m_RightBt1, WND_LAYER_1},      {37, &wnd.m_AutoChuPaiPic, WND_LAYER_1},
      {38, &wnd.m_RightBt2, WND_LAYER_1},      {23, &wnd.m_InfoPic[0], WND_LAYER_3},
      {22, &wnd.m_InfoPic[1], WND_LAYER_3},    {21, &wnd.m_InfoPic[2], WND_LAYER_3},
      {20, &wnd.m_InfoPic[3], WND_LAYER_3},    {33, &wnd.m_FacePic[0], WND_LAYER_2},
      {32, &wnd.m_FacePic[1], WND_LAYER_2},    {31, &wnd.m_FacePic[2], WND_LAYER_2},
      {30, &wnd.m_FacePic[3], WND_LAYER_2},    {97, &wnd.m_MessageLine, WND_LAYER_4},
  };
  // For each row: lookup by id finds exactly that member, the member is built, its father is this
  // window, and its layer matches. The id is streamed to name the failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(c.member, wnd.GetChildWnd(c.id)) << c.id;
    EXPECT_TRUE(c.member->IsBuild()) << c.id;
    EXPECT_EQ(&wnd, c.member->GetFatherWnd()) << c.id;
    EXPECT_EQ(c.layer, c.member->GetWndLayer()) << c.id;
  }
  // 27 is the only id from 1 to 52 that no member takes.
  EXPECT_EQ(nullptr, wnd.GetChildWnd(27)) << "27 is not used";
  // After Build the per-seat hand pointers start on the covered groups. The mapping is seat 0
  // right, seat 1 the own hand, seat 2 left and seat 3 up; the open groups are switched in by
  // ChangePokerGroup.
  EXPECT_EQ(&wnd.m_RightHand, wnd.m_pHandPoker[0]);
  EXPECT_EQ(&wnd.m_MyPoker, wnd.m_pHandPoker[1]);
  EXPECT_EQ(&wnd.m_LeftHand, wnd.m_pHandPoker[2]);
  EXPECT_EQ(&wnd.m_UpHand, wnd.m_pHandPoker[3]);
  EXPECT_STREQ("扑克牌", wnd.GetName());
  // Build also sets the global g_wGameID to the game it was given.
  EXPECT_EQ(this->kGame, g_wGameID);

  // State after Build.
  EXPECT_EQ(0, wnd.GetAutoChuPai());
  // -1 here, and in m_nAutoExtra1 and every m_nSeatValue entry, is the value left by Build before
  // any hand is played.
  EXPECT_EQ(-1, wnd.GetAutoChuPaiValue());
  EXPECT_EQ(-1, wnd.m_nAutoExtra1);
  EXPECT_EQ(0, wnd.m_nAutoExtra2);
  for (int value : wnd.m_nSeatValue) EXPECT_EQ(-1, value);
  EXPECT_TRUE(wnd.IsActivate());
  EXPECT_EQ(0, wnd.GetMusicSwitch());
  EXPECT_EQ(0, wnd.GetEffectSwitch());
  // Hidden after Build: buttons and pictures of later states.
  for (CBaseWnd* hidden : std::vector<CBaseWnd*>{
           &wnd.m_PlayBt[0], &wnd.m_PlayBt[1], &wnd.m_PlayBt[2], &wnd.m_AutoTiShi, &wnd.m_RightBt1,
           &wnd.m_AutoChuPaiPic, &wnd.m_RightBt2, &wnd.m_ChatPic[3], &wnd.m_ChatText[3], &wnd.m_BuyNote,
           &wnd.m_UseErrorNote, &wnd.m_ItemHint}) {
    // Build hides the controls that belong to later states. GetID is streamed so a failure names
    // the control.
    EXPECT_FALSE(Shown(*hidden)) << hidden->GetID();
  }
  // Every hand group is shown as built: the open ones hold no cards yet.
  for (CBaseWnd* shown : std::vector<CBaseWnd*>{&wnd.m_Bomb, &wnd.m_UpHand, &wnd.m_UpHandZheng, &wnd.m_RightHand,
                                                &wnd.m_RightHandZheng, &wnd.m_LeftHand, &wnd.m_LeftHandZheng,
                                                &wnd.m_MyPoker, &wnd.m_MessageLine}) {
    EXPECT_TRUE(Shown(*shown)) << shown->GetID();
  }
  EXPECT_TRUE(wnd.IsStartBtShow());
  // Neither the FPS text nor the bomb picture has WND_ATTR_MOUSE after Build.
  EXPECT_FALSE(wnd.m_FpsText.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_FALSE(wnd.m_Bomb.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFF00FF00u, wnd.m_MessageLine.GetFontColor());
  EXPECT_EQ(0xFFFFFF50u, wnd.m_ChatText[3].GetFontColor());
}

// Game 1003 supplies no pictures, so individual controls fail to build. The window itself must
// still build, draw frames, take clicks and every operation, and report the failures in one log
// line.
TYPED_TEST(Poker4Test, APackageWithoutPicturesBuildsAWindowThatLogsRunsAndTakesClicks) {
  orvtest::LogCapture log;
  // 1003 has no pictures of its own: every picture control fails to build.
  orvtest::GameTestHost host(1003);
  // A window that was never built receives UpdateCtrlPos, ClearForStart and ChangePokerGroup
  // before any child exists. The test can only go on if these calls return.
  TypeParam unbuilt;
  unbuilt.UpdateCtrlPos();  // before any control exists
  unbuilt.ClearForStart();
  unbuilt.ChangePokerGroup(0, FALSE);

  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The start button has no pictures under this game, so it stays unbuilt while the window as a
  // whole builds.
  EXPECT_FALSE(wnd.m_StartBt.IsBuild());
  // Frames(n) returns how many frames ran. At least one must run with the unbuilt controls in
  // place.
  EXPECT_GE(host.Frames(3), 1);
  orvtest::ClickEverywhere(host);
  wnd.ClearForStart();
  wnd.ChangePokerGroup(3, FALSE);
  wnd.ShowChuPaiBt(1, 1, 1);
  wnd.ShowAutoTiShi();
  wnd.ShowRightButton(TRUE);
  wnd.CloseAutoChuPai();
  wnd.ShowBomb(1);
  wnd.ShowFace(3, 1, 0);
  wnd.OpenChatMsg(3, "hi");
  wnd.AddItemForGame(1003, 10, 0, 1, 100, "道具");
  wnd.OpenDisInfo(1003, TRUE);
  CRect bigger(0, 0, 1024, 768);
  wnd.SetScreenRect(bigger);
  EXPECT_GE(host.Frames(2), 1);

  const std::string text = log.Finish();
  // The text checks run only if the capture worked; otherwise only the calls above are tested.
  if (log.ok()) {
    // The clock and the start button have no pictures; the FPS text needs
    // none. No blank before 11, 21 and 31.
    EXPECT_NE(std::string::npos, text.find("Build主窗口中的控件出错1<0> 2<0> 3<1> 4<1>")) << text;
    EXPECT_NE(std::string::npos, text.find(" 10<1>11<1> ")) << text;
    EXPECT_NE(std::string::npos, text.find(" 39<1> 40<1>")) << text;
  }
}

// [SECTION] Layout

TEST(Poker4GameWndAnchors, CompiledValuesAndDefaults) {
  // A layout made straight from the class's anchor table, with no file read, shows the compiled
  // Min and Max values.
  CWndPosLayout fresh(Poker4Base::AnchorTable());
  // The table holds exactly one entry per anchor.
  ASSERT_EQ(Poker4Base::A_COUNT, fresh.GetCount());
  const struct {
    int anchor;
    CPoint min, max;
  } cases[] = {
      {Poker4Base::A_COMPASS, CPoint(290, 190), CPoint(463, 300)},
      {Poker4Base::A_START_BT, CPoint(550, 466), CPoint(780, 710)},
      {Poker4Base::A_PLAYER_UP, CPoint(230, -15), CPoint(395, 2)},
      {Poker4Base::A_PLAYER_RIGHT, CPoint(625, 145), CPoint(910, 260)},
      {Poker4Base::A_OUT_POKER_DOWN, CPoint(271, 263), CPoint(430, 450)},
      {Poker4Base::A_HAND_POKER_RIGHT, CPoint(547, 5), CPoint(824, 177)},
      {Poker4Base::A_HAND_ZHENG_LEFT, CPoint(86, 5), CPoint(125, 177)},
      {Poker4Base::A_FA_PAI_POKER, CPoint(50, 300), CPoint(50, 300)},  // compiled, not the default
      {Poker4Base::A_BOMB, CPoint(50, 300), CPoint(50, 300)},
      {Poker4Base::A_CHU_PAI_BT, CPoint(225, 310), CPoint(395, 530)},
      {Poker4Base::A_RIGHT_BT, CPoint(600, 420), CPoint(855, 640)},
      {Poker4Base::A_POINT_TABLE, CPoint(470, 20), CPoint(770, 20)},
      {Poker4Base::A_PROP_WND, CPoint(0, 20), CPoint(0, 20)},
      {Poker4Base::A_DI_PAI, CPoint(240, 6), CPoint(400, 15)},
      {Poker4Base::A_INFO_UP, CPoint(300, 140), CPoint(480, 230)},
      {Poker4Base::A_READY_LEFT, CPoint(167, 227), CPoint(235, 345)},
      {Poker4Base::A_FACE_DOWN, CPoint(300, 300), CPoint(480, 475)},
      {Poker4Base::A_WATCH_RIGHT, CPoint(457, 227), CPoint(710, 345)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.min, fresh.GetMin(c.anchor)) << c.anchor;
    EXPECT_EQ(c.max, fresh.GetMax(c.anchor)) << c.anchor;
  }

  // A file naming only StartBt and the covered-up Zheng anchor, with an empty [Max] section, shows
  // what a load does to the keys it names and to those it omits.
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "l.ini", "[Min]\nStartBt=(1,2)\nHandPoker_Zheng_Up=(3,4)\n[Max]\n");
  const orvtest::SavedWndLimits limits;
  // LoadFile takes a path in the system's own form, hence the conversion.
  ASSERT_TRUE(fresh.LoadFile(platform::ToSystemPath(dir / "l.ini").c_str()));
  EXPECT_EQ(CPoint(1, 2), fresh.GetMin(Poker4Base::A_START_BT));
  EXPECT_EQ(CPoint(3, 4), fresh.GetMin(Poker4Base::A_HAND_ZHENG_UP));
  EXPECT_EQ(CPoint(65, 40), fresh.GetMin(Poker4Base::A_HAND_POKER_UP)) << "the covered family keeps its default";
  EXPECT_EQ(CPoint(0, 0), fresh.GetMin(Poker4Base::A_FA_PAI_POKER)) << "a file without the key gives its default";
  EXPECT_EQ(CPoint(0, 0), fresh.GetMax(Poker4Base::A_BOMB));
  // A_RIGHT_BT has a nullptr key below, so no file can change it and the compiled (600,420)
  // survives the load.
  EXPECT_EQ(CPoint(600, 420), fresh.GetMin(Poker4Base::A_RIGHT_BT)) << "built in: no key";
}

// Keys in the order of the anchors; nullptr for the built-in ones.
const char* const kPoker4Keys[] = {
    "Compass",          "StartBt",          "Player_Up",             "Player_Left",          "Player_Down",
    "Player_Right",     "ResultWnd",        "OutPoker_Up",           "OutPoker_Left",        "OutPoker_Down",
    "OutPoker_Right",   "HandPoker_Up",     "HandPoker_Left",        "HandPoker_Down",       "HandPoker_Right",
    "HandPoker_Zheng_Up", "HandPoker_Zheng_Left", "HandPoker_Zheng_Down", "HandPoker_Zheng_Right", "FaPaiPoker",
    "Bomb",             "ChuPaiBt",         nullptr,                 nullptr,                nullptr,
    "DiPai",            "Info_Up",          "Info_Left",             "Info_Down",            "Info_Right",
    "Ready_Up",         "Ready_Left",       "Ready_Down",            "Ready_Right",          "Face_Up",
    "Face_Left",        "Face_Down",        "Face_Right",            "Watch_Up",             "Watch_Left",
    "Watch_Down",       "Watch_Right"};
// Ties the key list to the anchor enum: adding an anchor stops the build until a key, or nullptr
// for a built-in anchor, is added here in enum order.
static_assert(sizeof(kPoker4Keys) / sizeof(kPoker4Keys[0]) == Poker4Base::A_COUNT, "a key per anchor");

// Distinct values for every key.
using orvtest::DistinctMax;
using orvtest::DistinctMin;

// A layout file that gives every keyed anchor its own Min and Max, so a control that reads the
// wrong anchor lands somewhere visibly different.
std::string Poker4FullLayout() { return orvtest::DistinctLayout(kPoker4Keys, Poker4Base::A_COUNT); }

// The anchor for a window of w x h, computed from the values written (the
// built-in anchors from the class's own table).
CPoint Poker4Expected(int anchor, int w, int h) {
  // The compiled table supplies the nullptr-keyed anchors, A_RIGHT_BT among them. The distinct
  // file does not name these, so their values come from here.
  CWndPosLayout compiled(Poker4Base::AnchorTable());
  const bool keyed = kPoker4Keys[anchor] != nullptr;
  const CPoint a = keyed ? DistinctMin(anchor) : compiled.GetMin(anchor);
  const CPoint b = keyed ? DistinctMax(anchor) : compiled.GetMax(anchor);
  // Places the anchor between its Min and Max points for a window of w by h. At 640x480 this gives
  // the Min point, as the end of the next test checks.
  return orvtest::LayoutPointAt(a, b, w, h);
}

TYPED_TEST(Poker4Test, EveryControlStandsAtItsAnchorPlusItsOffsetAtEverySize) {
  this->LoadLayout(Poker4FullLayout());
  // The three sizes below assume these limits: 640 wide is the smallest and 760 high the largest,
  // so the sizes hit both ends and a point between them.
  ASSERT_EQ(640, MIN_DX_WND_WIDTH);
  ASSERT_EQ(760, MAX_DX_WND_HEIGHT);
  // The host window is 1000x760, the largest size, so Build itself runs at the Max end.
  orvtest::GameTestHost host(this->kGame, 1000, 760);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));

  typedef orvtest::AnchorRow Row;
  // Each row is a control, the anchor it hangs on, and the x and y offset added to the anchor
  // point to give its top-left.
  const Row rows[] = {
      {&wnd.m_StartBt, Poker4Base::A_START_BT, 0, 0},
      {&wnd.m_SecondBt, Poker4Base::A_START_BT, 80, 0},
      {&wnd.m_Player[3], Poker4Base::A_PLAYER_UP, 0, 0},
      {&wnd.m_ChatPic[3], Poker4Base::A_PLAYER_UP, -200, 30},
      {&wnd.m_ChatText[3], Poker4Base::A_PLAYER_UP, -190, 40},
      {&wnd.m_Player[2], Poker4Base::A_PLAYER_LEFT, 0, 0},
      {&wnd.m_ChatPic[2], Poker4Base::A_PLAYER_LEFT, 200, 0},
      {&wnd.m_ChatText[2], Poker4Base::A_PLAYER_LEFT, 235, 10},
      {&wnd.m_Player[1], Poker4Base::A_PLAYER_DOWN, 0, 0},
      {&wnd.m_ChatPic[1], Poker4Base::A_PLAYER_DOWN, 50, -230},
      {&wnd.m_ChatText[1], Poker4Base::A_PLAYER_DOWN, 60, -220},
      {&wnd.m_Player[0], Poker4Base::A_PLAYER_RIGHT, 0, 0},
      {&wnd.m_ChatPic[0], Poker4Base::A_PLAYER_RIGHT, -300, 0},
      {&wnd.m_ChatText[0], Poker4Base::A_PLAYER_RIGHT, -290, 10},
      {&wnd.m_ResultWnd, Poker4Base::A_RESULT_WND, 0, 0},
      {&wnd.m_UpHand, Poker4Base::A_HAND_POKER_UP, -254, -60},
      {&wnd.m_LeftHand, Poker4Base::A_HAND_POKER_LEFT, 4, 0},
      {&wnd.m_MyPoker, Poker4Base::A_HAND_POKER_DOWN, 0, 0},
      {&wnd.m_RightHand, Poker4Base::A_HAND_POKER_RIGHT, -27, 0},
      {&wnd.m_UpHandZheng, Poker4Base::A_HAND_ZHENG_UP, 0, 0},
      {&wnd.m_LeftHandZheng, Poker4Base::A_HAND_ZHENG_LEFT, 0, 0},
      {&wnd.m_RightHandZheng, Poker4Base::A_HAND_ZHENG_RIGHT, 0, 0},
      {&wnd.m_PokerGif, Poker4Base::A_FA_PAI_POKER, 0, 0},
      {&wnd.m_Bomb, Poker4Base::A_BOMB, 0, 0},
      {&wnd.m_OutPoker[3], Poker4Base::A_OUT_POKER_UP, 0, 0},
      {&wnd.m_OutPoker[2], Poker4Base::A_OUT_POKER_LEFT, 0, 0},
      {&wnd.m_OutPoker[1], Poker4Base::A_OUT_POKER_DOWN, 0, 0},
      {&wnd.m_OutPoker[0], Poker4Base::A_OUT_POKER_RIGHT, 0, 0},
      {&wnd.m_PlayBt[0], Poker4Base::A_CHU_PAI_BT, 0, 0},
      {&wnd.m_PlayBt[1], Poker4Base::A_CHU_PAI_BT, 90, 0},
      {&wnd.m_PlayBt[2], Poker4Base::A_CHU_PAI_BT, 180, 0},
      {&wnd.m_AutoTiShi, Poker4Base::A_CHU_PAI_BT, -40, -100},
      {&wnd.m_MessageLine, Poker4Base::A_CHU_PAI_BT, 50, -25},
      {&wnd.m_RightBt1, Poker4Base::A_RIGHT_BT, 70, 40},
      {&wnd.m_AutoChuPaiPic, Poker4Base::A_RIGHT_BT, 45, 50},
      {&wnd.m_RightBt2, Poker4Base::A_RIGHT_BT, 70, 85},
      {&wnd.m_PointPerGame, Poker4Base::A_POINT_TABLE, 214, 0},  // closed, as built
      {&wnd.m_InfoPic[3], Poker4Base::A_INFO_UP, 0, 0},
      {&wnd.m_InfoPic[2], Poker4Base::A_INFO_LEFT, 0, 0},
      {&wnd.m_InfoPic[1], Poker4Base::A_INFO_DOWN, 0, 0},
      {&wnd.m_InfoPic[0], Poker4Base::A_INFO_RIGHT, 0, 0},
      {&wnd.m_ReadyMark[3], Poker4Base::A_READY_UP, -15, 0},
      {&wnd.m_ReadyMark[2], Poker4Base::A_READY_LEFT, 0, 0},
      {&wnd.m_ReadyMark[1], Poker4Base::A_READY_DOWN, -65, 0},
      {&wnd.m_ReadyMark[0], Poker4Base::A_READY_RIGHT, 15, 0},
      {&wnd.m_FacePic[3], Poker4Base::A_FACE_UP, -20, 0},
      {&wnd.m_FacePic[2], Poker4Base::A_FACE_LEFT, -80, 0},
      {&wnd.m_FacePic[1], Poker4Base::A_FACE_DOWN, 0, 0},
      {&wnd.m_FacePic[0], Poker4Base::A_FACE_RIGHT, 35, 0},
  };
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    // Checks every row's top-left against Poker4Expected for the row's anchor plus the row's
    // offset, at this size.
    orvtest::ExpectAtAnchors(
        rows, [&](int anchor) { return Poker4Expected(anchor, size.w, size.h); }, size.w, size.h);
    // Fixed places; the prop bar by the y of its anchor only.
    EXPECT_EQ(CPoint(432, 220), wnd.m_BuyNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(387, 240), wnd.m_UseErrorNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(250, 200), wnd.m_GiveItemToAll.GetRect().TopLeft());
    // The prop bar is built closed. Its x stays at -181, which is 181 left of the open x 0 in the
    // next test, at every size.
    EXPECT_EQ(CRect(-181, 265, 19, 415), wnd.m_PropWnd.GetRect());
    // The clock's seat places: 0 right, 1 bottom, 2 left, 3 top.
    for (BYTE seat = 0; seat < 4; ++seat) {
      // SeatAnchor picks the member of the family that begins at the given Up anchor for this
      // seat. The clock's point for each seat must equal that anchor at the current size.
      EXPECT_EQ(Poker4Expected(Poker4Base::SeatAnchor(Poker4Base::A_WATCH_UP, seat), size.w, size.h),
                wnd.m_Timer.GetSeatPos(seat))
          << +seat;
      // The panels' own status pictures at the Ready places, in window terms.
      EXPECT_EQ(Poker4Expected(Poker4Base::SeatAnchor(Poker4Base::A_READY_UP, seat), size.w, size.h),
                wnd.m_Player[seat].GetInfoPic().GetWorldRect().TopLeft())
          << +seat;
    }
  }
  // The Min size puts every anchor at its Min point.
  CRect smallest(0, 0, 640, 480);
  wnd.SetScreenRect(smallest);
  // At 640x480 the anchors reduce to exactly the Min values written, with no interpolation left.
  EXPECT_EQ(DistinctMin(Poker4Base::A_START_BT), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(DistinctMin(Poker4Base::A_HAND_ZHENG_RIGHT), wnd.m_RightHandZheng.GetRect().TopLeft());
}

TYPED_TEST(Poker4Test, TheDefaultLayoutAtTheSmallestSize) {
  // Every anchor key is omitted, so the compiled values apply. At the Min size of 700x500 each
  // control sits at its anchor's compiled Min plus its offset.
  this->LoadLayout("[Min]\nWndSize=(700,500)\n[Max]\nWndSize=(1024,768)\n");  // every key its default
  orvtest::GameTestHost host(this->kGame, 700, 500);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  const struct {
    CBaseWnd* ctrl;
    // Worked values: the second button is StartBt (550,466) plus 80 in x, giving (630,466).
    // ChatPic[3] is Player_Up (230,-15) plus (-200,30), giving (30,15). RightBt1 is (600,420) plus
    // (70,40), giving (670,460). The message line is ChuPaiBt (225,310) plus (50,-25), giving
    // (275,285).
    CPoint at;
  } cases[] = {
      {&wnd.m_StartBt, CPoint(550, 466)},  {&wnd.m_SecondBt, CPoint(630, 466)},
      {&wnd.m_ChatPic[3], CPoint(30, 15)}, {&wnd.m_ChatText[3], CPoint(40, 25)},
      {&wnd.m_RightBt1, CPoint(670, 460)}, {&wnd.m_AutoChuPaiPic, CPoint(645, 470)},
      {&wnd.m_RightBt2, CPoint(670, 505)}, {&wnd.m_MessageLine, CPoint(275, 285)},
      {&wnd.m_PokerGif, CPoint(0, 0)},     {&wnd.m_Bomb, CPoint(0, 0)},  // a file without those keys
  };
  for (const auto& c : cases) EXPECT_EQ(c.at, c.ctrl->GetRect().TopLeft()) << c.ctrl->GetID();
  // The points table shows its closed place, the prop bar too; brought
  // out, they stand at their open places at the next placing.
  EXPECT_EQ(CRect(684, 20, 922, 115), wnd.m_PointPerGame.GetRect());
  EXPECT_EQ(CRect(-181, 265, 19, 415), wnd.m_PropWnd.GetRect());
  // These calls change where the next placing puts the two panels. Nothing moves until
  // SetScreenRect runs again, even at an unchanged size.
  wnd.m_PointPerGame.CloseAni(FALSE);
  wnd.m_PropWnd.OpenAni(FALSE);
  CRect same(0, 0, 700, 500);
  wnd.SetScreenRect(same);
  // At the same 700x500, the points table now stands at x 472 and the prop bar at x 0.
  EXPECT_EQ(CRect(472, 20, 710, 115), wnd.m_PointPerGame.GetRect());
  EXPECT_EQ(CRect(0, 265, 200, 415), wnd.m_PropWnd.GetRect());
  CRect largest(0, 0, 1024, 768);
  wnd.SetScreenRect(largest);
  EXPECT_EQ(CRect(0, 265, 200, 415), wnd.m_PropWnd.GetRect()) << "the same at every size";
}

TYPED_TEST(Poker4Test, ControlsKeepTheirBuildPlacesUntilTheFirstSizeAndThenWithoutAFile) {
  orvtest::GameTestHost host(this->kGame);
  TypeParam wnd;
  CRect screen(0, 0, 800, 600);
  // The window alone, as the program builds it before SetScreenRect.
  ASSERT_TRUE(wnd.Build(screen, host.Handle(), this->kGame));
  EXPECT_EQ(CPoint(380, 565), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(155, 45), wnd.m_Player[3].GetRect().TopLeft());
  EXPECT_EQ(CRect(0, 0, 75, 355), wnd.m_RightHandZheng.GetRect());
  EXPECT_EQ(CRect(400, 500, 600, 520), wnd.m_MessageLine.GetRect());
  CRect smallest(0, 0, 700, 500);
  // The first sizing switches to anchors. With no LoadLayout in this test, the fixture's compiled
  // text applies: PokerGif at FaPaiPoker (50,300) and StartBt at its compiled Min.
  wnd.SetScreenRect(smallest);
  EXPECT_EQ(CPoint(50, 300), wnd.m_PokerGif.GetRect().TopLeft()) << "compiled, no file read";
  EXPECT_EQ(CPoint(550, 466), wnd.m_StartBt.GetRect().TopLeft());
  // The window was built outside the host, so this test releases it itself.
  wnd.Release();
}

TYPED_TEST(Poker4Test, RepeatedSizesPlaceEveryChildTheSame) {
  this->LoadLayout(Poker4FullLayout());
  orvtest::GameTestHost host(this->kGame, 1000, 760);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // Collects the rects of the window's children. It adds each panel's status picture and the
  // clock's seat points as zero-sized rects, because those are not direct children but must also
  // stay put.
  auto places = [&]() {
    std::vector<CRect> all = orvtest::ChildRects(wnd, false, 100);
    for (BYTE seat = 0; seat < 4; ++seat) {
      all.push_back(wnd.m_Player[seat].GetInfoPic().GetRect());
      all.push_back(CRect(wnd.m_Timer.GetSeatPos(seat), CSize(0, 0)));
    }
    return all;
  };
  // Sizes the window repeatedly and expects the same collected places each time the same size
  // returns.
  orvtest::ExpectRepeatedSizesPlaceTheSame(wnd, places);
}

// [SECTION] Operations

TYPED_TEST(Poker4Test, OperationsShowAndHideTheirSets) {
  orvtest::GameTestHost host(this->kGame);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Tracked {
    const char* name;
    CBaseWnd* ctrl;
  };
  // Each tracked control has a short label, its id or bubble/text plus seat. The expected sets
  // below are written in those labels.
  const Tracked tracked[] = {
      {"9", &wnd.m_PlayBt[0]},       {"10", &wnd.m_PlayBt[1]},        {"11", &wnd.m_PlayBt[2]},
      {"35", &wnd.m_AutoTiShi},      {"36", &wnd.m_RightBt1},         {"37", &wnd.m_AutoChuPaiPic},
      {"38", &wnd.m_RightBt2},       {"8", &wnd.m_ResultWnd},         {"bubble2", &wnd.m_ChatPic[2]},
      {"text2", &wnd.m_ChatText[2]}, {"bubble3", &wnd.m_ChatPic[3]},  {"text3", &wnd.m_ChatText[3]},
      {"94", &wnd.m_BuyNote},        {"93", &wnd.m_UseErrorNote},     {"clock", &wnd.m_Timer},
  };
  // Returns the labels of the tracked controls that are shown right now. Each step below compares
  // this exact set, so a control shown or hidden by mistake fails the step.
  auto shown = [&]() {
    NameSet on;
    for (const Tracked& t : tracked) {
      if (Shown(*t.ctrl)) on.insert(t.name);
    }
    return on;
  };
  // SetShowWindowType(1) hides and 0 shows, as the steps below rely on. The result window is
  // hidden first so the starting set is empty.
  wnd.m_ResultWnd.SetShowWindowType(1);
  ASSERT_EQ(NameSet(), shown());

  const struct {
    const char* what;
    std::function<void()> op;
    NameSet expected;
  } steps[] = {
      {"ShowChuPaiBt(1,0,1)", [&] { wnd.ShowChuPaiBt(TRUE, FALSE, TRUE); }, {"9", "11"}},
      {"ShowAutoTiShi", [&] { wnd.ShowAutoTiShi(); }, {"9", "11", "35"}},
      {"ShowChuPaiBt(0,1,0)", [&] { wnd.ShowChuPaiBt(FALSE, TRUE, FALSE); }, {"10", "35"}},
      {"HideChuPaiBt", [&] { wnd.HideChuPaiBt(); }, {}},
      {"ShowRightButton(1)", [&] { wnd.ShowRightButton(TRUE); }, {"36", "38"}},
      {"automatic play shown", [&] { wnd.m_AutoChuPaiPic.SetShowWindowType(0); }, {"36", "37", "38"}},
      {"CloseAutoChuPai", [&] { wnd.CloseAutoChuPai(); }, {"36", "38"}},
      {"OpenChatMsg(3, blank)", [&] { wnd.OpenChatMsg(3, " "); }, {"36", "38", "bubble3", "text3"}},
      {"OpenChatMsg(2, x)", [&] { wnd.OpenChatMsg(2, "x"); }, {"36", "38", "bubble2", "text2", "bubble3", "text3"}},
      {"OpenChatMsg(4, x)", [&] { wnd.OpenChatMsg(4, "x"); }, {"36", "38", "bubble2", "text2", "bubble3", "text3"}},
      {"OpenChatMsg(2, empty)", [&] { wnd.OpenChatMsg(2, ""); }, {"36", "38", "bubble3", "text3"}},
      {"the player's turn",
       [&] {
         wnd.m_Timer.SetTime(1, 20);
         wnd.ShowChuPaiBt(TRUE, TRUE, TRUE);
         wnd.ShowAutoTiShi();
         wnd.m_AutoChuPaiPic.SetShowWindowType(0);
         wnd.m_ResultWnd.SetShowWindowType(0);
       },
       {"clock", "9", "10", "11", "35", "36", "37", "38", "8", "bubble3", "text3"}},
      // The right-hand buttons, the automatic-play picture and the bubbles
      // belong to the player and the room, not to the hand.
      {"ClearForStart", [&] { wnd.ClearForStart(); }, {"36", "37", "38", "bubble3", "text3"}},
      {"notes", [&] { wnd.OpenDisBuyErrorNote(TRUE); wnd.OpenDisUseErrorNote(TRUE); },
       {"36", "37", "38", "bubble3", "text3", "94", "93"}},
  };
  for (const auto& step : steps) {
    // Steps are cumulative: each one starts from what the previous steps left shown.
    step.op();
    EXPECT_EQ(step.expected, shown()) << step.what;
  }
  // The empty-text call only hid seat 2's bubble; the earlier "x" is still its text.
  EXPECT_EQ("x", std::string(wnd.m_ChatText[2].GetName())) << "hiding keeps the text";
}

TYPED_TEST(Poker4Test, HandGroupsSwitchPerSeatAndClearForStartBringsTheCoveredHandsBack) {
  orvtest::GameTestHost host(this->kGame);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Seat 0 holds 5 covered cards; its hand is then laid open.
  for (BYTE k = 0; k < 5; ++k) {
    // The covered right hand gets five cards and the open right hand five different ones, 4 to 8.
    // This lets the later counts tell which group was emptied.
    wnd.m_RightHand.AddAPoker(0, k, FALSE);
    wnd.m_RightHandZheng.AddAPoker(static_cast<BYTE>(4 + k), k, FALSE);
  }
  wnd.m_UpHand.AddAPoker(0, 0, TRUE);
  // ChangePokerGroup with FALSE points the seat at its open group, showing it and hiding the
  // covered one. TRUE switches back.
  wnd.ChangePokerGroup(0, FALSE);
  EXPECT_EQ(&wnd.m_RightHandZheng, wnd.m_pHandPoker[0]);
  EXPECT_FALSE(Shown(wnd.m_RightHand));
  EXPECT_TRUE(Shown(wnd.m_RightHandZheng));
  wnd.ChangePokerGroup(0, TRUE);
  EXPECT_EQ(&wnd.m_RightHand, wnd.m_pHandPoker[0]);
  EXPECT_TRUE(Shown(wnd.m_RightHand));
  EXPECT_FALSE(Shown(wnd.m_RightHandZheng));

  // Seat 1 keeps the own hand whatever the flag: hidden, then shown again.
  wnd.m_MyPoker.SetShowWindowType(1);
  // Seat 1 always keeps m_MyPoker. The call also shows it again after the hide just above.
  wnd.ChangePokerGroup(1, FALSE);
  EXPECT_EQ(&wnd.m_MyPoker, wnd.m_pHandPoker[1]);
  EXPECT_TRUE(Shown(wnd.m_MyPoker));

  // Seats past the table are ignored.
  CCtrlPokerGroup* before[4];
  // Copies the four hand pointers so the out-of-range calls can be checked to change nothing.
  std::copy(wnd.m_pHandPoker, wnd.m_pHandPoker + 4, before);
  wnd.ChangePokerGroup(4, FALSE);
  wnd.ChangePokerGroup(255, TRUE);
  EXPECT_TRUE(std::equal(before, before + 4, wnd.m_pHandPoker));
  // HandGroup also rejects seat 4, returning nullptr instead of a group.
  EXPECT_EQ(nullptr, wnd.HandGroup(4, TRUE));

  // The open hands of seats 0, 2 and 3, cards played, faces and statuses;
  // then a new game.
  wnd.ChangePokerGroup(0, FALSE);
  wnd.ChangePokerGroup(2, FALSE);
  wnd.ChangePokerGroup(3, FALSE);
  for (BYTE seat = 0; seat < 4; ++seat) {
    wnd.m_OutPoker[seat].AddAPoker(static_cast<BYTE>(8 + seat), 0, TRUE);
    wnd.m_InfoPic[seat].SetInfoType(1);
    wnd.m_FacePic[seat].SetInfoType(0, 2);
    wnd.m_ReadyMark[seat].SetInfoType(1);
  }
  wnd.m_MyPoker.AddAPoker(20, 0, TRUE);
  wnd.SetMessageBox("你赢了");
  // ClearForStart switches every seat back to its covered group and shows it. It also empties
  // played rows, status and face pictures and the message line, but keeps ready marks.
  wnd.ClearForStart();
  for (BYTE seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(wnd.HandGroup(seat, TRUE), wnd.m_pHandPoker[seat]) << +seat;
    EXPECT_TRUE(Shown(*wnd.m_pHandPoker[seat])) << +seat;
    EXPECT_EQ(0, wnd.m_OutPoker[seat].GetPkNum()) << +seat;
    EXPECT_EQ(0, wnd.m_InfoPic[seat].GetInfoType()) << +seat;
    EXPECT_EQ(0, wnd.m_FacePic[seat].GetInfoType()) << +seat;
    EXPECT_EQ(1, wnd.m_ReadyMark[seat].GetInfoType()) << "ready marks stay, seat " << +seat;
  }
  for (BYTE seat : {0, 2, 3}) EXPECT_FALSE(Shown(*wnd.HandGroup(seat, FALSE))) << +seat;
  EXPECT_EQ(0, wnd.m_RightHandZheng.GetPkNum()) << "the open hand on show is emptied";
  EXPECT_EQ(0, wnd.m_MyPoker.GetPkNum());
  // The covered hands were not on show, so they come back with their cards.
  EXPECT_EQ(5, wnd.m_RightHand.GetPkNum());
  EXPECT_EQ(1, wnd.m_UpHand.GetPkNum());
  EXPECT_EQ("", std::string(wnd.m_MessageLine.GetName()));

  // A second new game empties the covered hands, now on show.
  wnd.ClearForStart();
  EXPECT_EQ(0, wnd.m_RightHand.GetPkNum());
  EXPECT_EQ(0, wnd.m_UpHand.GetPkNum());
}

// Covers ShowFace, per-seat sound types and remaining counts, including the out-of-range seat 4
// for each.
TYPED_TEST(Poker4Test, FacesTextsAndSeatsOutsideTheTable) {
  orvtest::GameTestHost host(this->kGame);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  // ShowFace empties the seat's played row, clears its status and shows
  // the face of the side and type.
  wnd.m_OutPoker[3].AddAPoker(4, 0, TRUE);
  wnd.m_InfoPic[3].SetInfoType(2);
  wnd.ShowFace(3, 5, 1);
  EXPECT_EQ(0, wnd.m_OutPoker[3].GetPkNum());
  EXPECT_EQ(0, wnd.m_InfoPic[3].GetInfoType());
  EXPECT_EQ(5, wnd.m_FacePic[3].GetInfoType());
  wnd.m_OutPoker[0].AddAPoker(4, 0, TRUE);
  // Seat 4 does not exist, so nothing is emptied: seat 0's played card is still there.
  wnd.ShowFace(4, 5, 1);  // no such seat
  EXPECT_EQ(1, wnd.m_OutPoker[0].GetPkNum());

  wnd.SetPosWavType(3, 1);
  // Seat 4 is ignored by the setter, and the getter answers 0 for it.
  wnd.SetPosWavType(4, 1);
  EXPECT_EQ(1, wnd.GetPosWavType(3));
  EXPECT_EQ(0, wnd.GetPosWavType(4));

  // No remaining counts at this table.
  for (BYTE seat = 0; seat < 5; ++seat) wnd.SetRemainPaiNum(seat, 7);
  for (CCtrlPlayer& player : wnd.m_Player) EXPECT_EQ("", std::string(player.GetText(4)));

  // Each case runs an operation and then compares the named control's text with the expected
  // string. A null message gives empty text.
  const std::vector<orvtest::TextCase> cases = {
      {[&] { wnd.SetFPS(42); }, &wnd.m_FpsText, "FPS: 42"},
      {[&] { wnd.SetMessageBox("轮到你了"); }, &wnd.m_MessageLine, "轮到你了"},
      {[&] { wnd.SetMessageBox(nullptr); }, &wnd.m_MessageLine, ""},
      {[&] { wnd.OpenChatMsg(3, "你好"); }, &wnd.m_ChatText[3], "你好"},
  };
  orvtest::ExpectTexts(cases);
}

// [SECTION] Sound

using orvtest::SoundLog;

TYPED_TEST(Poker4Test, EffectsAndTheBombNeedTheEffectsSwitch) {
  orvtest::GameTestHost host(this->kGame);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  SoundLog log;
  // Without a resource manager no sound can be logged, so the test is skipped rather than failed.
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  // The expected line for the bomb uses the id GetBombWavID gives for bomb type 2.
  const std::string bomb = std::to_string(GetBombWavID(2));

  wnd.PlaySysWav(0);
  wnd.ShowBomb(2);
  // With effects off, as built, neither the system sound nor the bomb plays. The bomb picture is
  // still loaded and shown.
  EXPECT_EQ(Lines{}, log.Take()) << "effects off as built";
  EXPECT_NE(nullptr, wnd.m_Bomb.GetBgPic());
  EXPECT_TRUE(Shown(wnd.m_Bomb));

  // After this call the effects switch is on, so the same calls now play.
  wnd.SetMusic(0, 1, 0, FALSE);
  const struct {
    std::function<void()> op;
    Lines heard;
  } cases[] = {
      {[&] { wnd.PlaySysWav(1); }, {"play 300011"}},
      {[&] { wnd.PlaySysWav(5); }, {"play 300015"}},
      {[&] { wnd.PlaySysWav(6); }, {}},
      {[&] { wnd.ShowBomb(2); }, {"play " + bomb}},
  };
  for (const auto& c : cases) {
    c.op();
    EXPECT_EQ(c.heard, log.Take());
  }
}

// [SECTION] Input

TYPED_TEST(Poker4Test, ClicksReachTheWindowAndTheHandsHooks) {
  orvtest::GameTestHost host(this->kGame);
  // The hooked window records the calls that reach its overridable handlers in wnd.calls.
  orvtest::HookedCardWnd<TypeParam> wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Five covered cards, 4, 8, 12, 16 and 20, at positions 0 to 4. Refresh lays them out so clicks
  // can land on them.
  for (BYTE k = 0; k < 5; ++k) wnd.m_MyPoker.AddAPoker(static_cast<BYTE>(4 + 4 * k), k, FALSE);
  wnd.m_MyPoker.Refresh();
  // Buttons and seat panels, each shown alone: their ids reach the
  // window's OnMouseClick.
  const std::vector<CBaseWnd*> targets = {&wnd.m_StartBt,   &wnd.m_SecondBt,  &wnd.m_PlayBt[0], &wnd.m_PlayBt[1],
                                          &wnd.m_PlayBt[2], &wnd.m_RightBt1,  &wnd.m_RightBt2,  &wnd.m_Player[0],
                                          &wnd.m_Player[1], &wnd.m_Player[2], &wnd.m_Player[3]};
  std::vector<CBaseWnd*> others = targets;
  // The hand groups and the two sliding panels are added to the controls hidden during each
  // target's turn, so no click lands on them instead.
  for (CBaseWnd* hand : std::vector<CBaseWnd*>{&wnd.m_MyPoker, &wnd.m_UpHand, &wnd.m_UpHandZheng, &wnd.m_LeftHand,
                                               &wnd.m_LeftHandZheng, &wnd.m_RightHand, &wnd.m_RightHandZheng,
                                               &wnd.m_PointPerGame, &wnd.m_PropWnd}) {
    others.push_back(hand);
  }
  orvtest::ExpectEachAloneClicks(host, wnd.calls, targets, others);
  // The hand clicks below need the buttons and panels out of the way, so the roles are swapped:
  // everything else shown, the targets hidden. One frame then applies this before clicking.
  for (CBaseWnd* other : others) other->SetShowWindowType(0);
  for (CBaseWnd* target : targets) target->SetShowWindowType(1);
  host.Frames(1);

  // The own hand: a press on a card stops automatic play, a second-button
  // release on a card asks to play, a second-button click on the empty
  // table drops the selection and reaches the window as a click on nothing.
  orvtest::ExpectOwnHandClicks(host, wnd, CPoint(700, 560));
  wnd.AutoCloseTimePass();  // nobody in the library calls it: stays empty
}

// [SECTION] Deals

TYPED_TEST(Poker4Test, ADealtGameFillsTheHandsAndShowsTheCoveredTopHand) {
  orvtest::GameTestHost host(Game<TypeParam>::kId);
  TypeParam wnd;
  ASSERT_TRUE(host.Build(wnd));
  Game<TypeParam>::Deal(wnd);
  // After the deal the own hand holds 27 cards, the right seat 26, and seat 3 is switched to its
  // open group.
  EXPECT_EQ(27, wnd.m_MyPoker.GetPkNum());
  EXPECT_EQ(26, wnd.m_RightHand.GetPkNum());
  EXPECT_EQ(&wnd.m_UpHandZheng, wnd.m_pHandPoker[3]);
}

// Game 2004 also goes through CPoker4GameWnd and the four-seat deal helper, and fills the own hand
// the same way.
TEST(Poker4GameWndDeal, Game2004DealsToo) {
  orvtest::GameTestHost host(2004);
  CPoker4GameWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  orvtest::DealPoker4(wnd, 2004);
  EXPECT_EQ(27, wnd.m_MyPoker.GetPkNum());
}

}  // namespace
