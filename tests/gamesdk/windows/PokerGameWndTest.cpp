// The three-seat card window and the members every card window shares.
//
// [SECTION] Fixtures     host, layout files, sound log
// [SECTION] Build        ids, failures, popups, copies
// [SECTION] Layout       anchors, placement table, idempotence
// [SECTION] Operations   show and hide sets, texts
// [SECTION] Sound        sequences heard by the resource manager
// [SECTION] Input        clicks reaching the hooks
#include "gamesdk/windows/PokerGameWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/CtrlPropItem.h"
#include "gamesdk/ResMng.h"
#include "platform/core/Path.h"
#include "tests/support/GameDealPoker.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixtures

typedef CPokerGameWnd PokerWnd;

// Records every hook the window's controls call.
typedef orvtest::HookedCardWnd<CPokerGameWnd> HookedPokerWnd;

using orvtest::SoundLog;

using orvtest::Lines;

using orvtest::Shown;

// The class's anchors as compiled: a file naming only the two anchors
// whose compiled value is not their default, with the default limits.
const char kPokerCompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n";

class PokerGameWndTest : public orvtest::GameWndLayoutTest {
 protected:
  PokerGameWndTest() : GameWndLayoutTest(PokerWnd::Layout(), kPokerCompiledLayout) {}
};

// [SECTION] Build

TEST_F(PokerGameWndTest, EveryMemberIsTheWindowsChildUnderItsId) {
  // The host's game id 2002 is what Build stores in the global g_wGameID, which the test checks
  // after the member table.
  orvtest::GameTestHost host(2002);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Ids are not contiguous, and the seat arrays run backwards for some members: m_Player[0] is 7
  // and m_Player[2] is 5, while m_ReadyMark[0] is 48 and m_ReadyMark[2] is 50.
  const struct {
    DWORD id;
    CBaseWnd* member;
  } cases[] = {
      {1, &wnd.m_Timer},         {2, &wnd.m_StartBt},       {24, &wnd.m_SecondBt},     {3, &wnd.m_FpsText},
      {7, &wnd.m_Player[0]},     {6, &wnd.m_Player[1]},     {5, &wnd.m_Player[2]},     {48, &wnd.m_ReadyMark[0]},
      {49, &wnd.m_ReadyMark[1]}, {50, &wnd.m_ReadyMark[2]}, {40, &wnd.m_ChatPic[0]},   {42, &wnd.m_ChatPic[1]},
      {39, &wnd.m_ChatPic[2]},   {44, &wnd.m_ChatText[0]},  {46, &wnd.m_ChatText[1]},  {43, &wnd.m_ChatText[2]},
      {8, &wnd.m_ResultWnd},     {47, &wnd.m_PointPerGame}, {52, &wnd.m_PropWnd},      {94, &wnd.m_BuyNote},
      {93, &wnd.m_UseErrorNote}, {95, &wnd.m_GiveItemToAll}, {96, &wnd.m_ItemHint},    {15, &wnd.m_OutPoker[0]},
      {14, &wnd.m_OutPoker[1]},  {13, &wnd.m_OutPoker[2]},  {19, &wnd.m_RightHand},    {18, &wnd.m_MyPoker},
      {17, &wnd.m_LeftHand},     {29, &wnd.m_PokerGif},     {34, &wnd.m_Bomb},         {1006, &wnd.m_JiaoPaiBt[0]},
      {1007, &wnd.m_JiaoPaiBt[1]}, {1008, &wnd.m_JiaoPaiBt[2]}, {1009, &wnd.m_JiaoPaiBt[3]},
      {1010, &wnd.m_JiaoPaiPanel}, {9, &wnd.m_PlayBt[0]},  {10, &wnd.m_PlayBt[1]},    {11, &wnd.m_PlayBt[2]},
      {35, &wnd.m_AutoTiShi},    {36, &wnd.m_RightBt1},     {37, &wnd.m_AutoChuPaiPic}, {38, &wnd.m_RightBt2},
      {23, &wnd.m_InfoPic[0]},   {22, &wnd.m_InfoPic[1]},   {21, &wnd.m_InfoPic[2]},   {33, &wnd.m_FacePic[0]},
      {32, &wnd.m_FacePic[1]},   {31, &wnd.m_FacePic[2]},   {1003, &wnd.m_DiPai[0]},   {1004, &wnd.m_DiPai[1]},
      {1005, &wnd.m_DiPai[2]},   {1001, &wnd.m_DiZhuMark},  {1002, &wnd.m_ScoreLine},  {97, &wnd.m_MessageLine},
  };
  // For each member, the lookup by id must return that exact object, the object must be built, and
  // its father must be the window itself.
  for (const auto& c : cases) {
    EXPECT_EQ(c.member, wnd.GetChildWnd(c.id)) << c.id;
    EXPECT_TRUE(c.member->IsBuild()) << c.id;
    EXPECT_EQ(&wnd, c.member->GetFatherWnd()) << c.id;
  }
  // m_pHandPoker follows the seat order used throughout: 0 is the right seat, 1 is the own seat at
  // the bottom, 2 is the left seat. The layout rows below place m_Player[0] at A_PLAYER_RIGHT in
  // the same way.
  EXPECT_EQ(&wnd.m_RightHand, wnd.m_pHandPoker[0]);
  EXPECT_EQ(&wnd.m_MyPoker, wnd.m_pHandPoker[1]);
  EXPECT_EQ(&wnd.m_LeftHand, wnd.m_pHandPoker[2]);
  EXPECT_STREQ("扑克牌", wnd.GetName());
  EXPECT_EQ(2002, g_wGameID);

  // State after Build.
  EXPECT_EQ(PokerWnd::kNoLandlord, wnd.GetDiZhuPos());
  // After Build, before any game state arrives, there is no automatic play and no chosen automatic
  // value (-1).
  EXPECT_EQ(0, wnd.GetAutoChuPai());
  EXPECT_EQ(-1, wnd.GetAutoChuPaiValue());
  EXPECT_EQ(-1, wnd.m_nExtra1);
  EXPECT_EQ(0, wnd.m_nExtra2);
  EXPECT_EQ(-1, wnd.m_nSeatValue[1]);
  EXPECT_TRUE(wnd.IsActivate());
  // Music and effects both start switched off. The sound tests rely on this: effects stay silent
  // until SetMusic turns them on.
  EXPECT_EQ(0, wnd.GetMusicSwitch());
  EXPECT_EQ(0, wnd.GetEffectSwitch());
  EXPECT_EQ(0xFFFFFFFFu, wnd.GetBgSoundID());
  // Hidden after Build: buttons and pictures of later states.
  for (CBaseWnd* hidden : std::vector<CBaseWnd*>{
           &wnd.m_JiaoPaiBt[0], &wnd.m_JiaoPaiBt[3], &wnd.m_JiaoPaiPanel, &wnd.m_PlayBt[0], &wnd.m_PlayBt[2],
           &wnd.m_AutoTiShi, &wnd.m_RightBt1, &wnd.m_AutoChuPaiPic, &wnd.m_RightBt2, &wnd.m_DiZhuMark,
           &wnd.m_ChatPic[0], &wnd.m_ChatText[2], &wnd.m_BuyNote, &wnd.m_UseErrorNote, &wnd.m_ItemHint}) {
    // Only a sample of each array is checked, for example JiaoPaiBt 0 and 3, so a hidden middle
    // element would not be caught here.
    EXPECT_FALSE(Shown(*hidden)) << hidden->GetID();
  }
  // The bomb control is the one later-state control left shown after Build.
  EXPECT_TRUE(Shown(wnd.m_Bomb));
  EXPECT_TRUE(wnd.IsStartBtShow());
  // Without the mouse attribute, the FPS text cannot catch clicks meant for what lies under it.
  EXPECT_FALSE(wnd.m_FpsText.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFF00FF00u, wnd.m_MessageLine.GetFontColor());
  EXPECT_EQ(0xFFF0E696u, wnd.m_ScoreLine.GetFontColor());
}

TEST_F(PokerGameWndTest, APackageWithoutPicturesBuildsAWindowThatLogsRunsAndTakesClicks) {
  orvtest::LogCapture log;
  // 1003 has no pictures of its own: every picture control fails to build.
  orvtest::GameTestHost host(1003);
  // A window that was never built must take these calls without any control existing.
  // UpdateCtrlPos, ClearForStart and SetDiZhuPos all run here on empty members.
  PokerWnd unbuilt;
  unbuilt.UpdateCtrlPos();  // before any control exists
  unbuilt.ClearForStart();
  unbuilt.SetDiZhuPos(1);

  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The start button's pictures are missing under 1003, so it stays unbuilt, yet the window as a
  // whole still builds.
  EXPECT_FALSE(wnd.m_StartBt.IsBuild());
  // Frames returns how many frames the host drew; at least one shows the window keeps drawing with
  // unbuilt controls.
  EXPECT_GE(host.Frames(3), 1);
  orvtest::ClickEverywhere(host);
  // Every operation below runs against controls that failed to build; the test only requires that
  // the window survives them and keeps drawing.
  wnd.ClearForStart();
  wnd.ShowJiaoPaiBt(1, 1, 1, 1);
  wnd.ShowChuPaiBt(1, 1, 1);
  wnd.ShowAutoTiShi();
  wnd.ShowRightButton(TRUE);
  wnd.CloseAutoChuPai();
  wnd.ShowBomb(1);
  wnd.ShowFace(1, 1, 0);
  wnd.SetDiZhuPos(0);
  wnd.SetFenShu(1, 2);
  wnd.SetRemainPaiNum(0, 3);
  wnd.OpenChatMsg(2, "hi");
  wnd.AddItemForGame(1003, 10, 0, 1, 100, "道具");
  wnd.DisDefaultProp();
  wnd.ResetItemPos();
  wnd.OpenDisInfo(1003, TRUE);
  wnd.OpenDisBuy(1003, TRUE);
  wnd.UpdatePropHold(1003, 0, 2);
  wnd.UpdateBalance(5);
  // Resizing moves unbuilt controls too, so placement must also cope with them.
  CRect bigger(0, 0, 1024, 768);
  wnd.SetScreenRect(bigger);
  EXPECT_GE(host.Frames(2), 1);

  const std::string text = log.Finish();
  // The checks run only when the capture got the process log; otherwise the text is not trusted.
  if (log.ok()) {
    EXPECT_NE(std::string::npos, text.find("PokerGameWnd")) << text;
    // The clock and the start button have no pictures; the FPS text needs none.
    EXPECT_NE(std::string::npos, text.find(std::string("Build主窗口中的控件出错1<0> 2<0> 3<1> 4<1>"))) << text;
    // Ids 29 (m_PokerGif) and 30 are reported as built.
    EXPECT_NE(std::string::npos, text.find(std::string(" 29<1> 30<1>"))) << text;
  }
}

TEST_F(PokerGameWndTest, TwentyPopupsAtMostAndTheCountsStartAgainAfterRelease) {
  orvtest::LogCapture log;
  orvtest::GameTestHost host(2001);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Twenty-one items, ids 1000 to 1020, one more than the popup arrays can hold.
  for (DWORD item = 0; item < 21; ++item) wnd.AddItemForGame(1000 + item, 5, 0, 1, 50, "道具");
  EXPECT_EQ(20, wnd.GetPropInfoNum());
  EXPECT_EQ(20, wnd.GetPropBuyNum());
  EXPECT_EQ(&wnd.m_PropInfo[19], wnd.GetPropInfo(1019));
  // Buy popups take ids from 73, so m_PropBuy[19] is 92. Info popups start at 53 (see below),
  // giving 53–72 for info and 73–92 for buy.
  EXPECT_EQ(&wnd.m_PropBuy[19], wnd.GetChildWnd(73 + 19));
  // The 21st item gets neither an info popup nor a slot in the prop bar.
  EXPECT_EQ(nullptr, wnd.GetPropInfo(1020)) << "the 21st is refused";
  EXPECT_EQ(nullptr, wnd.GetPropWnd()->GetPropItem(1020));

  // Release resets both popup counts to zero, so a new Build starts filling from slot 0 again.
  wnd.Release();
  EXPECT_EQ(0, wnd.GetPropInfoNum());
  EXPECT_EQ(0, wnd.GetPropBuyNum());
  ASSERT_TRUE(host.Build(wnd));
  wnd.AddItemForGame(2000, 5, 0, 1, 50, "道具");
  // The first item after the rebuild lands in slot 0, under id 53, with its own item id.
  EXPECT_EQ(&wnd.m_PropInfo[0], wnd.GetChildWnd(53));
  EXPECT_EQ(2000u, wnd.m_PropInfo[0].GetItemID());
  EXPECT_EQ(1, wnd.GetPropInfoNum());

  const std::string text = log.Finish();
  if (log.ok()) {
    // The refused item's id appears in the log in angle brackets.
    EXPECT_NE(std::string::npos, text.find("<1020>")) << text;
  }
}

TEST_F(PokerGameWndTest, PopupsOpenCloseAndFindTheFirstOfAnId) {
  orvtest::GameTestHost host(2001);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  wnd.AddItemForGame(7, 5, 0, 1, 50, "甲");
  wnd.AddItemForGame(8, 5, 1, 2, 50, "乙");
  // A duplicate id takes the next free slot (slot 2). Every lookup by id stops at the first match,
  // slot 0, so slot 2 can never be opened or updated by id.
  wnd.AddItemForGame(7, 9, 2, 3, 50, "丙");  // a second item with the same id

  wnd.OpenDisInfo(8, TRUE);
  EXPECT_TRUE(Shown(wnd.m_PropInfo[1]));
  EXPECT_TRUE(wnd.IsOpenAInfo());
  // Only one info popup is open at a time: opening id 7 closes the popup for id 8.
  wnd.OpenDisInfo(7, TRUE);
  EXPECT_TRUE(Shown(wnd.m_PropInfo[0]));
  EXPECT_FALSE(Shown(wnd.m_PropInfo[1]));
  EXPECT_FALSE(Shown(wnd.m_PropInfo[2])) << "only the first of an id";
  wnd.OpenDisInfo(7, FALSE);
  EXPECT_FALSE(Shown(wnd.m_PropInfo[0]));
  EXPECT_FALSE(wnd.IsOpenAInfo());
  wnd.OpenDisInfo(8, TRUE);
  // An id without a popup still closes whatever was open, so OpenDisInfo with an unknown id works
  // as a close-all.
  wnd.OpenDisInfo(99, TRUE);  // no such popup: all close
  EXPECT_FALSE(Shown(wnd.m_PropInfo[1]));
  EXPECT_FALSE(wnd.IsOpenAInfo());

  wnd.OpenDisBuy(8, TRUE);
  EXPECT_TRUE(Shown(wnd.m_PropBuy[1]));
  EXPECT_TRUE(wnd.IsOpenABuy());
  wnd.CloseDisBuy();
  EXPECT_FALSE(Shown(wnd.m_PropBuy[1]));
  EXPECT_FALSE(wnd.IsOpenABuy());

  // Only slot 0, the first popup for id 7, takes the new hold of 9. Slot 2 keeps the 3 it was
  // given when it was added, as the fourth argument of AddItemForGame.
  wnd.UpdatePropHold(7, 0, 9);
  EXPECT_EQ(9, wnd.m_PropInfo[0].GetHold());
  EXPECT_EQ(3, wnd.m_PropInfo[2].GetHold());
  wnd.UpdateBalance(77);
  EXPECT_EQ(77, wnd.m_PropBuy[0].GetBalance());
  // The balance goes to all 20 buy popups, including the 17 never used here.
  EXPECT_EQ(77, wnd.m_PropBuy[19].GetBalance()) << "unbuilt popups keep it for later";
  EXPECT_EQ(nullptr, wnd.GetPropBuy(99));
  EXPECT_EQ(&wnd.m_PropBuy[0], wnd.GetPropBuy(7));

  // ResetItemPos puts the buy popups at the fixed point (357,256), which is also where
  // m_JiaoPaiPanel stands.
  wnd.ResetItemPos();
  EXPECT_EQ(CPoint(357, 256), wnd.m_PropBuy[2].GetRect().TopLeft());
  CCtrlPropItem* slot = wnd.GetPropWnd()->GetPropItem(8);
  if (slot != nullptr) {
    const CRect world = slot->GetWorldRect();
    // An info popup stands 222 to the right of its item's slot in the prop bar, measured in world
    // terms. The check is skipped if the bar has no slot for id 8.
    EXPECT_EQ(CPoint(world.left + 222, world.top), wnd.m_PropInfo[1].GetRect().TopLeft());
  }
  wnd.ShowItemDisText(33, 44, TRUE);
  EXPECT_TRUE(Shown(wnd.m_ItemHint));
  // The hint is 105 wide and 15 high, from its top-left at (33,44) to (138,59).
  EXPECT_EQ(CRect(33, 44, 138, 59), wnd.m_ItemHint.GetRect());
  wnd.ShowItemDisText(0, 0, FALSE);
  EXPECT_FALSE(Shown(wnd.m_ItemHint));
  // Hiding the hint leaves it where it was last shown.
  EXPECT_EQ(CPoint(33, 44), wnd.m_ItemHint.GetRect().TopLeft());
}

// [SECTION] Layout

TEST(PokerGameWndAnchors, CompiledValuesAndDefaults) {
  // A layout made straight from AnchorTable holds the compiled values, before any file is read.
  CWndPosLayout fresh(CPokerGameWnd::AnchorTable());
  ASSERT_EQ(PokerWnd::A_COUNT, fresh.GetCount());
  EXPECT_EQ(CPoint(550, 466), fresh.GetMin(PokerWnd::A_START_BT));
  EXPECT_EQ(CPoint(780, 710), fresh.GetMax(PokerWnd::A_START_BT));
  // FaPaiPoker and Bomb are the two anchors whose compiled value (50,300) differs from the
  // per-anchor default; kPokerCompiledLayout names only these two.
  EXPECT_EQ(CPoint(50, 300), fresh.GetMin(PokerWnd::A_FA_PAI_POKER)) << "compiled, not the default";
  EXPECT_EQ(CPoint(50, 300), fresh.GetMax(PokerWnd::A_BOMB));
  // RightBt and the points table are built-in anchors with no key in kPokerKeys, so no file can
  // set them.
  EXPECT_EQ(CPoint(600, 420), fresh.GetMin(PokerWnd::A_RIGHT_BT));
  EXPECT_EQ(CPoint(770, 25), fresh.GetMax(PokerWnd::A_POINT_TABLE));

  orvtest::TempDir dir;
  // This file names StartBt, which is keyed, and RightBt, which is not keyed, and has an empty
  // [Max] section.
  orvtest::WriteFile(dir / "l.ini", "[Min]\nStartBt=(1,2)\nRightBt=(9,9)\n[Max]\n");
  const orvtest::SavedWndLimits limits;
  ASSERT_TRUE(fresh.LoadFile(platform::ToSystemPath(dir / "l.ini").c_str()));
  EXPECT_EQ(CPoint(1, 2), fresh.GetMin(PokerWnd::A_START_BT));
  // Once a file is loaded, a keyed anchor the file leaves out gets its default, not its compiled
  // value. For FaPaiPoker that default is (0,0).
  EXPECT_EQ(CPoint(0, 0), fresh.GetMin(PokerWnd::A_FA_PAI_POKER)) << "a file without the key gives its default";
  EXPECT_EQ(CPoint(0, 0), fresh.GetMax(PokerWnd::A_BOMB));
  // The file's RightBt line is ignored, and the built-in (600,420) stays.
  EXPECT_EQ(CPoint(600, 420), fresh.GetMin(PokerWnd::A_RIGHT_BT)) << "built in: no key";
  // Defaults are per anchor: Player_Left falls back to (-10,145), not (0,0).
  EXPECT_EQ(CPoint(-10, 145), fresh.GetMin(PokerWnd::A_PLAYER_LEFT));
}

// Keys in the order of the class's anchors.
const char* const kPokerKeys[] = {
    "Compass",       "StartBt",       "Player_Left",    "Player_Down",    "Player_Right",   "ResultWnd",
    "OutPoker_Left", "OutPoker_Down", "OutPoker_Right", "HandPoker_Left", "HandPoker_Down", "HandPoker_Right",
    "JiaoPaiBt",     "ChuPaiBt",      "DiPai",          "Info_Left",      "Info_Down",      "Info_Right",
    "Ready_Left",    "Ready_Down",    "Ready_Right",    "FaPaiPoker",     "Bomb",           "Face_Left",
    "Face_Down",     "Face_Right",    "Watch_Left",     "Watch_Down",     "Watch_Right"};
// There are 29 keys, so anchors 0–28 are keyed, and the built-in anchors follow from index 29.
constexpr int kPokerKeyed = sizeof(kPokerKeys) / sizeof(kPokerKeys[0]);

// Distinct values for every key.
using orvtest::DistinctMax;
using orvtest::DistinctMin;
// Valid only for the three built-in anchors, kPokerKeyed to kPokerKeyed+2. Index 29 is RightBt's
// (600,420), and 30 is the points table, whose Max is (770,25).
CPoint PokerBuiltInMin(int i) {
  static const CPoint v[] = {CPoint(600, 420), CPoint(470, 25), CPoint(0, 20)};
  return v[i - kPokerKeyed];
}
CPoint PokerBuiltInMax(int i) {
  static const CPoint v[] = {CPoint(855, 640), CPoint(770, 25), CPoint(0, 20)};
  return v[i - kPokerKeyed];
}

// Each keyed anchor gets its own Min and Max, so a control placed from the wrong anchor lands at a
// visibly different point.
std::string PokerFullLayout() { return orvtest::DistinctLayout(kPokerKeys, kPokerKeyed); }

// The anchor for a window of w x h, computed from the values written.
CPoint PokerExpected(int anchor, int w, int h) {
  // Keyed anchors take the distinct values the full layout wrote; built-in ones take their fixed
  // values, since no file reaches them.
  const CPoint a = anchor < kPokerKeyed ? DistinctMin(anchor) : PokerBuiltInMin(anchor);
  const CPoint b = anchor < kPokerKeyed ? DistinctMax(anchor) : PokerBuiltInMax(anchor);
  return orvtest::LayoutPointAt(a, b, w, h);
}

TEST_F(PokerGameWndTest, EveryControlStandsAtItsAnchorPlusItsOffsetAtEverySize) {
  LoadLayout(PokerFullLayout());
  // The sizes used below span these limits: 640 is the smallest width and 760 the largest height.
  ASSERT_EQ(640, MIN_DX_WND_WIDTH);
  ASSERT_EQ(760, MAX_DX_WND_HEIGHT);
  orvtest::GameTestHost host(2002, 1000, 760);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // A landlord at seat 0 shows the mark, so its place can be checked against the right panel.
  wnd.SetDiZhuPos(0);

  typedef orvtest::AnchorRow Row;
  // Each row gives a control, its anchor and its offset from that anchor. Several controls share
  // one anchor; for example, the four JiaoPai buttons are 80 apart.
  const Row rows[] = {
      {&wnd.m_StartBt, PokerWnd::A_START_BT, 0, 0},
      {&wnd.m_SecondBt, PokerWnd::A_START_BT, 80, 0},
      {&wnd.m_Player[2], PokerWnd::A_PLAYER_LEFT, 0, 0},
      {&wnd.m_ChatPic[2], PokerWnd::A_PLAYER_LEFT, 200, -24},
      {&wnd.m_ChatText[2], PokerWnd::A_PLAYER_LEFT, 235, -14},
      {&wnd.m_Player[1], PokerWnd::A_PLAYER_DOWN, 0, 0},
      {&wnd.m_ChatPic[1], PokerWnd::A_PLAYER_DOWN, 50, -210},
      {&wnd.m_ChatText[1], PokerWnd::A_PLAYER_DOWN, 60, -200},
      {&wnd.m_Player[0], PokerWnd::A_PLAYER_RIGHT, 0, 0},
      {&wnd.m_ChatPic[0], PokerWnd::A_PLAYER_RIGHT, -300, -24},
      {&wnd.m_ChatText[0], PokerWnd::A_PLAYER_RIGHT, -290, -14},
      {&wnd.m_ResultWnd, PokerWnd::A_RESULT_WND, 0, 0},
      {&wnd.m_LeftHand, PokerWnd::A_HAND_POKER_LEFT, 40, 0},
      {&wnd.m_MyPoker, PokerWnd::A_HAND_POKER_DOWN, 0, 0},
      {&wnd.m_RightHand, PokerWnd::A_HAND_POKER_RIGHT, -25, 0},
      {&wnd.m_PokerGif, PokerWnd::A_FA_PAI_POKER, 0, 0},
      {&wnd.m_Bomb, PokerWnd::A_BOMB, 0, 0},
      {&wnd.m_OutPoker[2], PokerWnd::A_OUT_POKER_LEFT, 0, 0},
      {&wnd.m_OutPoker[1], PokerWnd::A_OUT_POKER_DOWN, 0, 0},
      {&wnd.m_OutPoker[0], PokerWnd::A_OUT_POKER_RIGHT, 0, 0},
      {&wnd.m_JiaoPaiBt[0], PokerWnd::A_JIAO_PAI_BT, 30, 0},
      {&wnd.m_JiaoPaiBt[1], PokerWnd::A_JIAO_PAI_BT, 110, 0},
      {&wnd.m_JiaoPaiBt[2], PokerWnd::A_JIAO_PAI_BT, 190, 0},
      {&wnd.m_JiaoPaiBt[3], PokerWnd::A_JIAO_PAI_BT, 270, 0},
      {&wnd.m_MessageLine, PokerWnd::A_JIAO_PAI_BT, 130, -20},
      {&wnd.m_PlayBt[0], PokerWnd::A_CHU_PAI_BT, 0, 0},
      {&wnd.m_PlayBt[1], PokerWnd::A_CHU_PAI_BT, 90, 0},
      {&wnd.m_PlayBt[2], PokerWnd::A_CHU_PAI_BT, 180, 0},
      {&wnd.m_AutoTiShi, PokerWnd::A_CHU_PAI_BT, -40, -100},
      {&wnd.m_RightBt1, PokerWnd::A_RIGHT_BT, 70, 0},
      {&wnd.m_AutoChuPaiPic, PokerWnd::A_RIGHT_BT, 45, 10},
      {&wnd.m_RightBt2, PokerWnd::A_RIGHT_BT, 70, 45},
      {&wnd.m_PointPerGame, PokerWnd::A_POINT_TABLE, 214, 0},
      {&wnd.m_InfoPic[2], PokerWnd::A_INFO_LEFT, 0, 0},
      {&wnd.m_InfoPic[1], PokerWnd::A_INFO_DOWN, 0, 0},
      {&wnd.m_InfoPic[0], PokerWnd::A_INFO_RIGHT, 0, 0},
      {&wnd.m_ReadyMark[2], PokerWnd::A_READY_LEFT, -150, 170},
      {&wnd.m_ReadyMark[1], PokerWnd::A_READY_DOWN, 0, -50},
      {&wnd.m_ReadyMark[0], PokerWnd::A_READY_RIGHT, 150, 120},
      {&wnd.m_FacePic[2], PokerWnd::A_FACE_LEFT, -30, 0},
      {&wnd.m_FacePic[1], PokerWnd::A_FACE_DOWN, 25, -15},
      {&wnd.m_FacePic[0], PokerWnd::A_FACE_RIGHT, 30, 0},
      {&wnd.m_DiPai[0], PokerWnd::A_DI_PAI, 30, 0},
      {&wnd.m_DiPai[1], PokerWnd::A_DI_PAI, 103, 0},
      {&wnd.m_DiPai[2], PokerWnd::A_DI_PAI, 176, 0},
  };
  struct Size {
    int w, h;
  };
  // The smallest size, the largest size and one size between them.
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    orvtest::ExpectAtAnchors(
        rows, [&](int anchor) { return PokerExpected(anchor, size.w, size.h); }, size.w, size.h);
    // Fixed places, the score line by the right edge, the prop bar by y.
    EXPECT_EQ(CPoint(357, 256), wnd.m_JiaoPaiPanel.GetRect().TopLeft());
    EXPECT_EQ(CPoint(432, 220), wnd.m_BuyNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(387, 240), wnd.m_UseErrorNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(250, 200), wnd.m_GiveItemToAll.GetRect().TopLeft());
    // The score line runs from 200 to 50 before the right edge: at width 1000 that is 800 to 950,
    // 150 wide.
    EXPECT_EQ(CRect(size.w - 200, 10, size.w - 50, 25), wnd.m_ScoreLine.GetRect());
    // Before OpenAni, the prop bar stands at x -181. Once opened, it stands at 0, as the
    // repeated-sizes test shows.
    EXPECT_EQ(CPoint(-181, 0), wnd.m_PropWnd.GetRect().TopLeft());
    // The clock's seat places: 0 right, 1 bottom, 2 left, 3 none.
    EXPECT_EQ(PokerExpected(PokerWnd::A_WATCH_RIGHT, size.w, size.h), wnd.m_Timer.GetSeatPos(0));
    EXPECT_EQ(PokerExpected(PokerWnd::A_WATCH_DOWN, size.w, size.h), wnd.m_Timer.GetSeatPos(1));
    EXPECT_EQ(PokerExpected(PokerWnd::A_WATCH_LEFT, size.w, size.h), wnd.m_Timer.GetSeatPos(2));
    // Seat 3 has no clock place and gives (0,0).
    EXPECT_EQ(CPoint(0, 0), wnd.m_Timer.GetSeatPos(3));
    // The panels' own status pictures at the Ready places, in window terms.
    for (int seat = 0; seat < 3; ++seat) {
      // The Ready keys run Left, Down, Right, so subtracting the seat from A_READY_RIGHT maps seat
      // 0 to Right, 1 to Down and 2 to Left.
      const int anchor = PokerWnd::A_READY_RIGHT - seat;
      // Each panel's own status picture sits exactly on its Ready anchor, without the offsets the
      // m_ReadyMark rows add.
      EXPECT_EQ(PokerExpected(anchor, size.w, size.h), wnd.m_Player[seat].GetInfoPic().GetWorldRect().TopLeft())
          << seat;
    }
    // The landlord mark follows the landlord's panel.
    const CPoint panel = PokerExpected(PokerWnd::A_PLAYER_RIGHT, size.w, size.h);
    // For seat 0, the mark stands 5 right of and 95 above the panel's anchor.
    EXPECT_EQ(CPoint(panel.x + 5, panel.y - 95), wnd.m_DiZhuMark.GetRect().TopLeft());
  }
  // The Min size puts every anchor at its Min point.
  CRect smallest(0, 0, 640, 480);
  wnd.SetScreenRect(smallest);
  EXPECT_EQ(DistinctMin(PokerWnd::A_START_BT), wnd.m_StartBt.GetRect().TopLeft());
}

TEST_F(PokerGameWndTest, TheDefaultLayoutAtTheSmallestSize) {
  // No anchor key at all, so every keyed anchor takes its default, and 700x500 is the Min size.
  LoadLayout("[Min]\nWndSize=(700,500)\n[Max]\nWndSize=(1024,768)\n");  // every key its default
  orvtest::GameTestHost host(2002, 700, 500);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  // The buttons' offsets are 30, 110, 190 and 270, so the JiaoPaiBt anchor is (185,310). The
  // message line at offset (130,-20) then lands at (315,290).
  EXPECT_EQ(CPoint(215, 310), wnd.m_JiaoPaiBt[0].GetRect().TopLeft());
  EXPECT_EQ(CPoint(295, 310), wnd.m_JiaoPaiBt[1].GetRect().TopLeft());
  EXPECT_EQ(CPoint(375, 310), wnd.m_JiaoPaiBt[2].GetRect().TopLeft());
  EXPECT_EQ(CPoint(455, 310), wnd.m_JiaoPaiBt[3].GetRect().TopLeft());
  EXPECT_EQ(CPoint(315, 290), wnd.m_MessageLine.GetRect().TopLeft());
  // Its compiled point is (50,300), but the file lacks the key, so the default (0,0) wins.
  EXPECT_EQ(CPoint(0, 0), wnd.m_PokerGif.GetRect().TopLeft()) << "a file without the key";
  EXPECT_EQ(CPoint(0, 0), wnd.m_Bomb.GetRect().TopLeft());
  wnd.SetDiZhuPos(1);
  EXPECT_EQ(CPoint(230, 466), wnd.m_Player[1].GetRect().TopLeft());
  // The mark's offset depends on the seat: for seat 1 it is 20 right and 40 above the panel, not
  // the (5,-95) used for seat 0.
  EXPECT_EQ(CPoint(250, 426), wnd.m_DiZhuMark.GetRect().TopLeft());
  CRect wide(0, 0, 900, 500);
  wnd.SetScreenRect(wide);
  // The width 900 gives 900 - 200 = 700.
  EXPECT_EQ(700, wnd.m_ScoreLine.GetRect().left);
}

TEST_F(PokerGameWndTest, ControlsKeepTheirBuildPlacesUntilTheFirstSizeAndThenWithoutAFile) {
  orvtest::GameTestHost host(2002);
  PokerWnd wnd;
  CRect screen(0, 0, 800, 600);
  // The window alone, as the program builds it before SetScreenRect.
  ASSERT_TRUE(wnd.Build(screen, host.Handle(), 2002));
  EXPECT_EQ(CPoint(380, 565), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(715, 230), wnd.m_Player[0].GetRect().TopLeft());
  // At build time the score line stands 300 from the right edge; only sizing applies the rule of
  // 200 from the edge.
  EXPECT_EQ(CRect(500, 10, 650, 25), wnd.m_ScoreLine.GetRect());
  CRect smallest(0, 0, 700, 500);
  // The first sizing uses the layout as it stands. The fixture leaves the compiled values, so
  // 700x500 is the Min size.
  wnd.SetScreenRect(smallest);
  EXPECT_EQ(CPoint(50, 300), wnd.m_PokerGif.GetRect().TopLeft()) << "compiled, no file read";
  // At the Min size, StartBt stands at its Min point (550,466).
  EXPECT_EQ(CPoint(550, 466), wnd.m_StartBt.GetRect().TopLeft());
  wnd.Release();
}

TEST_F(PokerGameWndTest, RepeatedSizesPlaceEveryChildTheSame) {
  LoadLayout(PokerFullLayout());
  orvtest::GameTestHost host(2001, 1000, 760);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // The panel's status picture is added separately, since it belongs to the panel rather than the
  // window.
  auto places = [&]() {
    std::vector<CRect> all = orvtest::ChildRects(wnd);
    all.push_back(wnd.m_Player[1].GetInfoPic().GetRect());
    return all;
  };
  orvtest::ExpectRepeatedSizesPlaceTheSame(wnd, places);
  CRect mid(0, 0, 777, 611);
  CRect big(0, 0, 1000, 760);
  // The points table and prop bar keep their state while they move.
  wnd.m_PointPerGame.CloseAni(FALSE);  // brings it out
  wnd.m_PropWnd.OpenAni(FALSE);
  wnd.SetScreenRect(big);
  wnd.SetScreenRect(mid);
  // Two resizes must not close either panel.
  EXPECT_TRUE(wnd.m_PointPerGame.IsOpen());
  EXPECT_TRUE(wnd.m_PropWnd.IsOpen());
  const CPoint table = PokerExpected(PokerWnd::A_POINT_TABLE, 777, 611);
  // Brought out, the table stands 2 right of its anchor, instead of the +214 it keeps while not
  // out.
  EXPECT_EQ(CPoint(table.x + 2, table.y), wnd.m_PointPerGame.GetRect().TopLeft());
  // Opened, the prop bar stands at (0,0), instead of the -181 it has before it opens.
  EXPECT_EQ(CPoint(0, 0), wnd.m_PropWnd.GetRect().TopLeft());
}

// [SECTION] Operations

TEST_F(PokerGameWndTest, OperationsShowAndHideTheirSets) {
  orvtest::GameTestHost host(2002);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Tracked {
    const char* name;
    CBaseWnd* ctrl;
  };
  const Tracked tracked[] = {
      {"1006", &wnd.m_JiaoPaiBt[0]}, {"1007", &wnd.m_JiaoPaiBt[1]}, {"1008", &wnd.m_JiaoPaiBt[2]},
      {"1009", &wnd.m_JiaoPaiBt[3]}, {"1010", &wnd.m_JiaoPaiPanel},  {"9", &wnd.m_PlayBt[0]},
      {"10", &wnd.m_PlayBt[1]},      {"11", &wnd.m_PlayBt[2]},       {"35", &wnd.m_AutoTiShi},
      {"36", &wnd.m_RightBt1},       {"37", &wnd.m_AutoChuPaiPic},   {"38", &wnd.m_RightBt2},
      {"1001", &wnd.m_DiZhuMark},    {"8", &wnd.m_ResultWnd},        {"bubble2", &wnd.m_ChatPic[2]},
      {"text2", &wnd.m_ChatText[2]}, {"94", &wnd.m_BuyNote},         {"93", &wnd.m_UseErrorNote},
  };
  auto shown = [&]() {
    std::set<std::string> on;
    for (const Tracked& t : tracked) {
      if (Shown(*t.ctrl)) on.insert(t.name);
    }
    return on;
  };
  typedef std::set<std::string> S;
  // Type 1 hides a control and type 0 shows it. The result window is hidden first so that the
  // tracked set starts empty.
  wnd.m_ResultWnd.SetShowWindowType(1);
  ASSERT_EQ(S(), shown());

  const struct {
    const char* what;
    std::function<void()> op;
    S expected;
  } steps[] = {
      {"ShowJiaoPaiBt(1,0,0,0)", [&] { wnd.ShowJiaoPaiBt(1, 0, 0, 0); }, {"1009"}},
      {"ShowJiaoPaiBt(0,1,1,1)", [&] { wnd.ShowJiaoPaiBt(0, 1, 1, 1); }, {"1006", "1007", "1008"}},
      {"HideJiaoPaiBt", [&] { wnd.HideJiaoPaiBt(); }, {}},
      {"ShowChuPaiBt(1,0,1)", [&] { wnd.ShowChuPaiBt(1, 0, 1); }, {"9", "11"}},
      {"ShowAutoTiShi", [&] { wnd.ShowAutoTiShi(); }, {"9", "11", "35"}},
      {"HideChuPaiBt", [&] { wnd.HideChuPaiBt(); }, {}},
      {"ShowRightButton(1)", [&] { wnd.ShowRightButton(TRUE); }, {"36", "38"}},
      {"automatic play shown", [&] { wnd.m_AutoChuPaiPic.SetShowWindowType(0); }, {"36", "37", "38"}},
      {"CloseAutoChuPai", [&] { wnd.CloseAutoChuPai(); }, {"36", "38"}},
      {"SetDiZhuPos(2)", [&] { wnd.SetDiZhuPos(2); }, {"36", "38", "1001"}},
      {"SetDiZhuPos(7)", [&] { wnd.SetDiZhuPos(7); }, {"36", "38"}},
      {"OpenChatMsg(2, blank)", [&] { wnd.OpenChatMsg(2, " "); }, {"36", "38", "bubble2", "text2"}},
      {"OpenChatMsg(3, x)", [&] { wnd.OpenChatMsg(3, "x"); }, {"36", "38", "bubble2", "text2"}},
      {"game over", [&] { wnd.m_ResultWnd.SetShowWindowType(0); wnd.ShowJiaoPaiBt(1, 1, 1, 1); },
       {"36", "38", "bubble2", "text2", "8", "1006", "1007", "1008", "1009"}},
      {"ClearForStart", [&] { wnd.ClearForStart(); }, {"36", "38", "bubble2", "text2"}},
      {"OpenChatMsg(2, empty)", [&] { wnd.OpenChatMsg(2, ""); }, {"36", "38"}},
      {"notes", [&] { wnd.OpenDisBuyErrorNote(TRUE); wnd.OpenDisUseErrorNote(TRUE); }, {"36", "38", "94", "93"}},
      {"notes hidden", [&] { wnd.OpenDisBuyErrorNote(FALSE); wnd.OpenDisUseErrorNote(FALSE); wnd.ShowRightButton(0); },
       {}},
  };
  // Steps run in order on one window, so each expected set is the full state after every earlier
  // step.
  for (const auto& step : steps) {
    step.op();
    EXPECT_EQ(step.expected, shown()) << step.what;
  }
  // ClearForStart reset the landlord. The SetDiZhuPos(7) step only hid the mark; it did not keep
  // the value from being stored, as the next call shows.
  EXPECT_EQ(PokerWnd::kNoLandlord, wnd.GetDiZhuPos());
  wnd.SetDiZhuPos(7);
  EXPECT_EQ(7, wnd.GetDiZhuPos());
  EXPECT_EQ(0, wnd.GetAutoChuPai());
  EXPECT_EQ(-1, wnd.GetAutoChuPaiValue());
}

TEST_F(PokerGameWndTest, TextsOfTheScoreCountsChatAndMessageLines) {
  orvtest::GameTestHost host(2002);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  const std::vector<orvtest::TextCase> cases = {
      {[&] { wnd.SetFenShu(2, 3); }, &wnd.m_ScoreLine, "底分: 2    倍数: 3 "},
      {[&] { wnd.SetFenShu(-1, 5); }, &wnd.m_ScoreLine, ""},
      {[&] { wnd.SetFenShu(0, 0); }, &wnd.m_ScoreLine, "底分: 0    倍数: 0 "},
      {[&] { wnd.SetFPS(42); }, &wnd.m_FpsText, "FPS: 42"},
      {[&] { wnd.SetMessageBox("轮到你了"); }, &wnd.m_MessageLine, "轮到你了"},
      {[&] { wnd.SetMessageBox(nullptr); }, &wnd.m_MessageLine, ""},
      {[&] { wnd.OpenChatMsg(0, "你好"); }, &wnd.m_ChatText[0], "你好"},
  };
  orvtest::ExpectTexts(cases);
  wnd.SetRemainPaiNum(0, 17);
  // Text slot 4 of a player panel holds the remaining card count.
  EXPECT_EQ(std::string("剩[17]张"), std::string(wnd.m_Player[0].GetText(4)));
  wnd.SetRemainPaiNum(2, 0);
  // Zero and below both give the same finished text rather than a count.
  EXPECT_EQ(std::string("结束"), std::string(wnd.m_Player[2].GetText(4)));
  wnd.SetRemainPaiNum(2, -3);
  EXPECT_EQ(std::string("结束"), std::string(wnd.m_Player[2].GetText(4)));
  wnd.SetRemainPaiNum(1, 5);
  // The own seat, seat 1, shows no count.
  EXPECT_EQ("", std::string(wnd.m_Player[1].GetText(4)));

  wnd.SetPosWavType(2, 1);
  // Seat 3 is out of range: the call is ignored, and reading it gives 0.
  wnd.SetPosWavType(3, 1);
  EXPECT_EQ(1, wnd.GetPosWavType(2));
  EXPECT_EQ(0, wnd.GetPosWavType(3));

  // ShowFace empties the seat's played row and clears its status picture.
  wnd.m_OutPoker[0].AddAPoker(4, 0, TRUE);
  wnd.m_InfoPic[0].SetInfoType(2);
  // ShowFace also empties the seat's played row and resets its status picture to type 0.
  wnd.ShowFace(0, 1, 1);
  EXPECT_EQ(0, wnd.m_OutPoker[0].GetPkNum());
  EXPECT_EQ(0, wnd.m_InfoPic[0].GetInfoType());
  wnd.ShowFace(3, 1, 1);  // no such seat
}

// [SECTION] Sound

TEST_F(PokerGameWndTest, MusicFollowsItsSwitchAndRestartsFromTheBeginning) {
  orvtest::GameTestHost host(2002);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The log records each stop and play the resource manager is asked for; Take returns the lines
  // since the last call.
  SoundLog log;
  // The library's manager lives for the process; a test of the manager
  // itself may have ended it when the whole program runs in one process.
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  const std::string bg0 = std::to_string(GetBgMusicIDByIndex(0));
  const std::string bg1 = std::to_string(GetBgMusicIDByIndex(1));
  // The two indexes must name different tracks, or the stop lines below could not tell them apart.
  ASSERT_NE(bg0, bg1);

  wnd.SetMusic(1, 1, 0, FALSE);
  // Music is switched on, but the last argument was FALSE, so no track has been chosen and
  // PlayBgMidi does nothing.
  wnd.PlayBgMidi();  // no music chosen yet
  EXPECT_EQ(Lines{}, log.Take());
  wnd.SetMusic(1, 1, 0, TRUE);
  // Choosing a track stops it first and then plays it.
  EXPECT_EQ(Lines({"stop " + bg0, "play " + bg0}), log.Take());
  wnd.SetMusic(0, 1, 1, TRUE);
  // Music off stops the current track and plays nothing.
  EXPECT_EQ(Lines({"stop " + bg0}), log.Take());
  wnd.PlayBgMidi();
  EXPECT_EQ(Lines{}, log.Take()) << "music off";
  wnd.SetMusic(1, 1, 1, TRUE);
  // Changing to index 1 stops both the old track and the new one before playing the new one.
  EXPECT_EQ(Lines({"stop " + bg0, "stop " + bg1, "play " + bg1}), log.Take());
  wnd.OnActivate(TRUE);
  // Activation, even with FALSE, restarts the current track from its beginning.
  EXPECT_EQ(Lines({"stop " + bg1, "play " + bg1}), log.Take());
  wnd.OnActivate(FALSE);
  EXPECT_TRUE(wnd.IsActivate()) << "activation only ever sets the flag";
  EXPECT_EQ(Lines({"stop " + bg1, "play " + bg1}), log.Take());
  wnd.StopBgMidi();
  EXPECT_EQ(Lines({"stop " + bg1}), log.Take());
}

TEST_F(PokerGameWndTest, EffectsNeedTheEffectsSwitchTheBombToo) {
  orvtest::GameTestHost host(2002);
  PokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  SoundLog log;
  // The library's manager lives for the process; a test of the manager
  // itself may have ended it when the whole program runs in one process.
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  const std::string bomb = std::to_string(GetBombWavID(1));

  // Effects off (as built): nothing is heard.
  wnd.PlaySysWav(0);
  // With effects off, neither system sounds, calling sounds nor the bomb make any sound.
  wnd.PlayJiaoPaiWav(0, 3);
  wnd.ShowBomb(1);
  EXPECT_EQ(Lines{}, log.Take());

  // Only the effects switch is turned on; music stays off, and nothing plays now because the last
  // argument is FALSE.
  wnd.SetMusic(0, 1, 0, FALSE);
  const struct {
    std::function<void()> op;
    Lines heard;
  } cases[] = {
      {[&] { wnd.PlaySysWav(0); }, {"play 300010"}},
      {[&] { wnd.PlaySysWav(1); }, {"play 300011"}},
      {[&] { wnd.PlaySysWav(2); }, {"play 300012"}},
      {[&] { wnd.PlaySysWav(4); }, {"play 300014"}},
      {[&] { wnd.PlaySysWav(5); }, {"play 300015"}},
      {[&] { wnd.PlaySysWav(6); }, {}},
      {[&] { wnd.PlayJiaoPaiWav(0, 3); }, {"play 300008"}},
      {[&] { wnd.PlayJiaoPaiWav(1, 3); }, {"play 300007"}},
      {[&] { wnd.PlayJiaoPaiWav(1, 0); }, {"play 300001"}},
      {[&] { wnd.PlayJiaoPaiWav(0, 1); }, {"play 300004"}},
      {[&] { wnd.PlayJiaoPaiWav(1, 4); }, {}},
      {[&] { wnd.ShowBomb(1); }, {"play " + bomb}},
  };
  for (const auto& c : cases) {
    c.op();
    EXPECT_EQ(c.heard, log.Take());
  }
  // System sound 3 picks one id from 300192 to 300199, so only the range is checked.
  wnd.PlaySysWav(3);
  const Lines random = log.Take();
  ASSERT_EQ(1u, random.size());
  // The substring skips the leading "play " (5 characters) to reach the id.
  const int id = std::stoi(random[0].substr(5));
  EXPECT_GE(id, 300192);
  EXPECT_LE(id, 300199);

  // The resource manager's own effects switch holds back the effects.
  CResMng::m_pResMng->OpenEffect(FALSE);
  wnd.ShowBomb(1);
  wnd.PlaySysWav(0);
  CResMng::m_pResMng->OpenEffect(TRUE);
  EXPECT_EQ(Lines{}, log.Take());
  // The bomb picture is still set while its sound is held back.
  EXPECT_NE(nullptr, wnd.m_Bomb.GetBgPic());
}

// [SECTION] Input

TEST_F(PokerGameWndTest, ClicksReachTheWindowAndTheHandsHooks) {
  orvtest::GameTestHost host(2002);
  // The hooked window records each hook call in calls, which the click helpers compare against.
  HookedPokerWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Five cards of values 4, 8, 12, 16 and 20, then laid out by Refresh, so a click can land on a
  // card.
  for (BYTE k = 0; k < 5; ++k) wnd.m_MyPoker.AddAPoker(static_cast<BYTE>(4 + 4 * k), k, FALSE);
  wnd.m_MyPoker.Refresh();
  // Buttons, each shown alone: their ids reach the window's OnMouseClick.
  const std::vector<CBaseWnd*> buttons = {&wnd.m_StartBt,      &wnd.m_SecondBt,     &wnd.m_PlayBt[0],
                                          &wnd.m_PlayBt[1],    &wnd.m_PlayBt[2],    &wnd.m_JiaoPaiBt[0],
                                          &wnd.m_JiaoPaiBt[1], &wnd.m_JiaoPaiBt[2], &wnd.m_JiaoPaiBt[3],
                                          &wnd.m_RightBt1,     &wnd.m_RightBt2};
  // Each button is shown alone and clicked; its id must reach the window's OnMouseClick.
  orvtest::ExpectEachAloneClicks(host, wnd.calls, buttons, buttons);

  // The own hand: a press on a card stops automatic play, a second-button
  // release on a card asks to play.
  for (CBaseWnd* bt : buttons) bt->SetShowWindowType(1);
  // The own hand: a press on a card stops automatic play, a second-button
  // release on a card asks to play, a second-button click on the empty
  // table drops the selection and reaches the window as a click on nothing.
  orvtest::ExpectOwnHandClicks(host, wnd, CPoint(780, 300));

  // The hook nobody in the library calls stays empty.
  wnd.AutoCloseTimePass();
}

}  // namespace
