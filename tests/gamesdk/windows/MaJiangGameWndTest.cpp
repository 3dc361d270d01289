// The mahjong window: its members, layout, table operations, the hooks the
// mahjong controls call, the discard flow and the voices.
//
// [SECTION] Fixtures     hook recorder, sound log, layout files
// [SECTION] Build        ids, state after Build, walls, a package without pictures
// [SECTION] Layout       anchors, placement at three sizes, idempotence
// [SECTION] Operations   show and hide sets, dealer marks, dice, joker, new hand
// [SECTION] Hooks        discards and flowers by seat, seats the table lacks
// [SECTION] Input        clicks through the host reaching each hook
// [SECTION] Sound        the drop, call and flower tables per voice
// [SECTION] Pictures     full tables from the game records
#include "gamesdk/windows/MaJiangGameWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "base/games/OrvGameType.h"
#include "gamesdk/ResMng.h"
#include "tests/gamesdk/MjFixtures.h"
#include "tests/support/GameDealMaJiang.h"
#include "tests/support/GameTableLayouts.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixtures

typedef CMaJiangGameWnd MjWnd;
using orvtest::Lines;

using mjtest::Pt;

// Records the hooks the controls call and the clicks that reach the
// window, then runs the window's own versions.
class HookedMjWnd : public CMaJiangGameWnd {
 public:
  // Only a left-button release is recorded, as "click <id>", so one press and release makes one
  // entry. The window's own handler still runs afterwards, so the whole click flow happens as it
  // would without the recorder.
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    if (type == MOUSE_LUP) calls.push_back("click " + std::to_string(id));
    CMaJiangGameWnd::OnMouseClick(id, type, flags, point);
  }
  // Records the seat, the tile id and the from point formatted by Pt, then passes the call on.
  // Tests match this line by prefix wherever the from point is not known beforehand.
  void OnDorpAMaJiang(BYTE seat, WORD tileId, CPoint from) override {
    calls.push_back("OnDorpAMaJiang " + std::to_string(seat) + " " + std::to_string(tileId) + " " + Pt(from));
    CMaJiangGameWnd::OnDorpAMaJiang(seat, tileId, from);
  }
  // Unlike the discard hook, the from point is left out of this record, so the expected line can
  // be matched exactly.
  void OnDorpAHua(BYTE seat, WORD tileId, CPoint from) override {
    calls.push_back("OnDorpAHua " + std::to_string(seat) + " " + std::to_string(tileId));
    CMaJiangGameWnd::OnDorpAHua(seat, tileId, from);
  }
  // The six action-bar hooks and the choice-window hook only record. They do not call the window's
  // versions, so clicking them changes nothing but the call list.
  void OnBnClickedChi() override { calls.push_back("Chi"); }
  void OnBnClickedPeng() override { calls.push_back("Peng"); }
  void OnBnClickedGang() override { calls.push_back("Gang"); }
  void OnBnClickedHu() override { calls.push_back("Hu"); }
  void OnBnClickedTing() override { calls.push_back("Ting"); }
  void OnBnClickedCancelChi() override { calls.push_back("CancelChi"); }
  void OnBnClickedSelectWnd(BYTE group) override { calls.push_back("SelectWnd " + std::to_string(group)); }
  // Recorded before the base runs, so its place in the list shows at what point the click flow
  // ends automatic play, relative to the other hooks.
  void CloseAutoChuPai() override {
    calls.push_back("CloseAutoChuPai");
    CMaJiangGameWnd::CloseAutoChuPai();
  }
  // Records the call even when the base then refuses it. The list therefore shows every discard
  // asked for, including those for seats the table lacks.
  BOOL DorpAMaJiang(BYTE seat, WORD tileId, BOOL flag) override {
    calls.push_back("DorpAMaJiang " + std::to_string(seat) + " " + std::to_string(tileId) + " " +
                    std::to_string(flag));
    return CMaJiangGameWnd::DorpAMaJiang(seat, tileId, flag);
  }
  // A click on an own tile asks this first; the record shows whether the hand consulted the window
  // before discarding.
  BOOL IsCanChuPai() override {
    calls.push_back("IsCanChuPai");
    return CMaJiangGameWnd::IsCanChuPai();
  }
  // Hands back everything recorded since the last Take and leaves the list empty, so each check
  // sees only the calls of its own step.
  Lines Take() {
    Lines taken;
    taken.swap(calls);
    return taken;
  }
  // Public, so helpers such as ExpectEachAloneClicks can read the list directly.
  Lines calls;
};

using orvtest::SoundLog;

using orvtest::Shown;

using mjtest::Id;
using mjtest::Record;

// Every keyed anchor at its default, the default limits.
const char kMjCompiledLayout[] = "[Min]\nWndSize=(700,500)\n[Max]\nWndSize=(1024,768)\n";

class MaJiangGameWndTest : public orvtest::GameWndLayoutTest {
 protected:
  // GetWndLayoutTest receives the class's shared layout together with kMjCompiledLayout, the text
  // matching the compiled defaults. Tests call its LoadLayout to swap in other layout files.
  MaJiangGameWndTest() : GameWndLayoutTest(MjWnd::Layout(), kMjCompiledLayout) {}
  // The base TearDown runs first, then both content types on CCtrlMajiang are set to 0. These
  // values belong to the class, not to a window, so they would otherwise outlive the test that set
  // them.
  void TearDown() override {
    GameWndLayoutTest::TearDown();
    CCtrlMajiang::SetPeiZiContentType1(0);
    CCtrlMajiang::SetPeiZiContentType2(0);
  }
};

// A mahjong host with the window built on it at 1024 x 768 and the tiles
// drawn in their shapes.
template <class Wnd = MjWnd>
struct MjWndTable {
  // The order matters. The host builds the window before its device takes the tile pictures, and
  // RebuildMjControls runs only after AddAll, so the mahjong controls draw the tiles in their
  // shapes.
  explicit MjWndTable(WORD game = 1001, int w = 1024, int h = 768) : host(game, w, h) {
    EXPECT_TRUE(host.Build(wnd, CRect(0, 0, w, h)));
    pictures = std::make_unique<mjtest::MjPictures>(host.Device());
    EXPECT_TRUE(pictures->AddAll());
    orvtest::RebuildMjControls(wnd, game, CRect(0, 0, w, h));
  }
  // Declared before wnd, so wnd is destroyed first, since members are destroyed in reverse order;
  // the window therefore goes before the host it was built on.
  orvtest::GameTestHost host;
  Wnd wnd;
  std::unique_ptr<mjtest::MjPictures> pictures;
};

// [SECTION] Build

TEST_F(MaJiangGameWndTest, EveryMemberIsTheWindowsChildUnderItsId) {
  orvtest::GameTestHost host(1001);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  const struct {
    DWORD id;
    CBaseWnd* member;
  } cases[] = {
      {1, &wnd.m_PaiCheng},       {6, &wnd.m_PaiChi},         {5, &wnd.m_ShouPai[0]},     {4, &wnd.m_ShouPai[1]},
      {3, &wnd.m_ShouPai[2]},     {2, &wnd.m_ShouPai[3]},     {7, &wnd.m_Timer},          {8, &wnd.m_StartBt},
      {19, &wnd.m_SecondBt},      {9, &wnd.m_FpsText},        {10, &wnd.m_ShaiZi[0]},     {11, &wnd.m_ShaiZi[1]},
      {15, &wnd.m_Player[0]},     {14, &wnd.m_Player[1]},     {13, &wnd.m_Player[2]},     {12, &wnd.m_Player[3]},
      {35, &wnd.m_ReadyPic[0]},   {36, &wnd.m_ReadyPic[1]},   {37, &wnd.m_ReadyPic[2]},   {38, &wnd.m_ReadyPic[3]},
      {25, &wnd.m_ChatPic[0]},    {27, &wnd.m_ChatPic[1]},    {24, &wnd.m_ChatPic[2]},    {26, &wnd.m_ChatPic[3]},
      {29, &wnd.m_ChatText[0]},   {31, &wnd.m_ChatText[1]},   {28, &wnd.m_ChatText[2]},   {30, &wnd.m_ChatText[3]},
      {32, &wnd.m_RightBt},       {33, &wnd.m_AutoChuPaiPic}, {34, &wnd.m_PointPerGame},  {39, &wnd.m_PropWnd},
      {81, &wnd.m_BuyNote},       {80, &wnd.m_UseErrorNote},  {82, &wnd.m_GiveItemToAll}, {83, &wnd.m_ItemHint},
      {16, &wnd.m_ChiPengHu},     {17, &wnd.m_SelectWnd},     {18, &wnd.m_ResultWnd},     {1001, &wnd.m_PeiMj[0]},
      {1002, &wnd.m_PeiMj[1]},    {1003, &wnd.m_PeiLabel},
  };
  // Each member must be the child GetChildWnd finds under its id, must be built, and must have the
  // window as its father. The ids number the seats backwards: seat 0's hand is 5 and seat 3's hand
  // is 2.
  for (const auto& c : cases) {
    EXPECT_EQ(c.member, wnd.GetChildWnd(c.id)) << c.id;
    EXPECT_TRUE(c.member->IsBuild()) << c.id;
    EXPECT_EQ(&wnd, c.member->GetFatherWnd()) << c.id;
  }
  // Whatever its id, each hand and each player panel carries its own array index as its seat.
  for (BYTE seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(seat, wnd.m_ShouPai[seat].GetSeat());
    EXPECT_EQ(seat, wnd.m_Player[seat].GetSeat());
  }
  EXPECT_STREQ("麻将", wnd.GetName());
  // Build also sets the global game id to the game the host was made with.
  EXPECT_EQ(1001, g_wGameID);
  EXPECT_STREQ("财神", wnd.m_PeiLabel.GetName());
  EXPECT_EQ(MJ_POS_NONE, wnd.m_PeiMj[0].GetPosType());
  EXPECT_EQ(0, wnd.m_PeiMj[1].GetMjID());

  // State after Build.
  EXPECT_FALSE(wnd.IsCanChuPai());
  EXPECT_FALSE(wnd.GetLastDorpFlag());
  EXPECT_FALSE(wnd.IsHavePei());
  // The discard tests later set this byte to 7 and look for 255 again, the value it holds here
  // after Build.
  EXPECT_EQ(255, wnd.m_byAutoChuPaiState);
  EXPECT_EQ(-1, wnd.m_nSeatValue[3]);
  EXPECT_TRUE(wnd.IsActivate());
  // Both the music and effects switches start at 0. This is why the sound tests first call
  // SetMusic with 1 as its second argument.
  EXPECT_EQ(0, wnd.GetMusicSwitch());
  EXPECT_EQ(0, wnd.GetEffectSwitch());
  for (BYTE seat = 0; seat < 4; ++seat) EXPECT_EQ(0, wnd.GetPosWavType(seat));
  for (CBaseWnd* hidden : std::vector<CBaseWnd*>{&wnd.m_RightBt, &wnd.m_AutoChuPaiPic, &wnd.m_PeiLabel,
                                                 &wnd.m_ChatPic[0], &wnd.m_ChatText[3], &wnd.m_BuyNote,
                                                 &wnd.m_UseErrorNote, &wnd.m_ItemHint, &wnd.m_SelectWnd}) {
    EXPECT_FALSE(Shown(*hidden)) << hidden->GetID();
  }
  // Of the start controls only the start button shows, and the action bar starts out rather than
  // in.
  EXPECT_TRUE(wnd.IsStartBtShow());
  EXPECT_FALSE(wnd.m_ChiPengHu.IsIn());
  EXPECT_FALSE(wnd.m_FpsText.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_FALSE(wnd.m_PeiLabel.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_TRUE(wnd.m_UseErrorNote.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFFFFFF50u, wnd.m_ChatText[1].GetFontColor());
  // 255 is the group the choice window reports when its close button is used.
  EXPECT_EQ(CMaJiangHooks::kSelectClosed, 255);
  // The controls reach these hooks through FindMaJiangHooks on the window, which must return the
  // window itself seen as CMaJiangHooks.
  EXPECT_EQ(static_cast<CMaJiangHooks*>(&wnd), FindMaJiangHooks(&wnd)) << "the controls find their hooks";
}

TEST_F(MaJiangGameWndTest, TheWallHoldsTheTilesOfItsGame) {
  const struct {
    WORD game;
    int tiles;
  } cases[] = {{1001, 136}, {1002, 136}, {1004, 144}};
  // Games 1001 and 1002 build a wall of 136 tiles and 1004 one of 144, each on its own host.
  for (const auto& c : cases) {
    orvtest::GameTestHost host(c.game);
    MjWnd wnd;
    ASSERT_TRUE(host.Build(wnd));
    EXPECT_EQ(c.tiles, wnd.m_PaiCheng.GetMjCount()) << c.game;
  }
}

TEST_F(MaJiangGameWndTest, AGameWithoutMahjongPicturesBuildsAWindowThatLogsRunsAndTakesClicks) {
  orvtest::LogCapture log;
  MjWnd unbuilt;
  // An unbuilt window has no controls yet. Each of these calls, and the refused discard below,
  // must return without touching one.
  unbuilt.UpdateCtrlPos();  // before any control exists
  unbuilt.ClearForStart();
  unbuilt.CloseAutoChuPai();
  unbuilt.SetMjFx(1);
  unbuilt.GifMoveShaiZi();
  EXPECT_FALSE(unbuilt.DorpAMaJiang(1, Id(3), FALSE));

  // 1003 has no resources: every picture of the table is missing.
  orvtest::GameTestHost host(1003);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The wall control is still built, only empty, so later calls on it have a real control to act
  // on.
  EXPECT_EQ(0, wnd.m_PaiCheng.GetMjCount()) << "no wall for a game without one";
  EXPECT_TRUE(wnd.m_PaiCheng.IsBuild());
  EXPECT_GE(host.Frames(3), 1);
  // Clicks are sent over the whole host area; with every picture missing, none of them may fail.
  orvtest::ClickEverywhere(host);
  // Discarding is switched on, so the refusal below comes from the empty hand and not from the
  // switch.
  wnd.SetCanChuPai(TRUE);
  wnd.SetMusic(0, 1, 0, FALSE);
  EXPECT_FALSE(wnd.DorpAMaJiang(1, Id(3), FALSE)) << "an empty hand gives up nothing";
  EXPECT_FALSE(wnd.DorpAHua(0, Id(41)));
  wnd.GifMoveShaiZi();
  wnd.SetMajiang_Pei(static_cast<BYTE>(Id(5)), static_cast<BYTE>(Id(6)));
  wnd.ClearForStart();
  wnd.SetMjFx(2);
  wnd.ShowRightButton(TRUE);
  wnd.OpenChatMsg(1, "hi");
  // The item, chat and note calls also run, each drawing on pictures that are missing.
  wnd.AddItemForGame(1003, 10, 0, 1, 100, "道具");
  wnd.OpenDisInfo(1003, TRUE);
  CRect bigger(0, 0, 1024, 768);
  wnd.SetScreenRect(bigger);
  EXPECT_GE(host.Frames(2), 1);

  // Finish ends the capture and returns its text. The checks on it run only when the capture
  // worked.
  const std::string text = log.Finish();
  if (log.ok()) {
    EXPECT_NE(std::string::npos, text.find("MaJiangGameWnd")) << text;
    // The Build error line lists each failed place as a number followed by "<". The text must hold
    // places 1 and 2, place 18, and nothing from 19 on.
    EXPECT_NE(std::string::npos, text.find("Build主窗口中的控件出错1<1> 2<")) << text;
    EXPECT_NE(std::string::npos, text.find(" 10<")) << "a blank before each place";
    EXPECT_NE(std::string::npos, text.find(" 18<")) << text;
    EXPECT_EQ(std::string::npos, text.find(" 19<")) << "eighteen places";
  }
}

// [SECTION] Layout

TEST(MaJiangGameWndAnchors, CompiledValuesAndDefaults) {
  // A layout made fresh from the anchor table holds the compiled values, whatever file an earlier
  // test loaded into the class's shared layout.
  CWndPosLayout fresh(CMaJiangGameWnd::AnchorTable());
  // One entry for each anchor the class declares, keyed or not.
  ASSERT_EQ(MjWnd::A_COUNT, fresh.GetCount());
  const struct {
    int anchor;
    CPoint min, max;
  } cases[] = {
      {MjWnd::A_PAI_CHENG, CPoint(127, 60), CPoint(300, 170)},
      {MjWnd::A_PAI_CHI, CPoint(161, 106), CPoint(334, 216)},
      {MjWnd::A_SHOU_PAI_DOWN, CPoint(-35, 410), CPoint(145, 165)},
      {MjWnd::A_COMPASS, CPoint(400, 100), CPoint(400, 100)},
      {MjWnd::A_START_BT, CPoint(300, 390), CPoint(450, 600)},
      {MjWnd::A_SHAI_ZI2, CPoint(340, 235), CPoint(513, 345)},
      {MjWnd::A_PLAYER_UP, CPoint(230, -15), CPoint(395, 2)},
      {MjWnd::A_CHI_PENG_HU, CPoint(493, 338), CPoint(818, 555)},
      {MjWnd::A_SELECT_WND, CPoint(555, 308), CPoint(860, 540)},
      {MjWnd::A_RESULT_WND, CPoint(145, 37), CPoint(320, 140)},
      {MjWnd::A_INFO_LEFT, CPoint(167, 227), CPoint(235, 345)},
      {MjWnd::A_READY_UP, CPoint(300, 140), CPoint(480, 230)},
      {MjWnd::A_WATCH_RIGHT, CPoint(457, 227), CPoint(710, 345)},
      {MjWnd::A_RIGHT_BT, CPoint(600, 390), CPoint(850, 600)},
      {MjWnd::A_POINT_TABLE, CPoint(470, 20), CPoint(770, 20)},
      {MjWnd::A_PROP_WND, CPoint(0, 20), CPoint(0, 20)},
  };
  // Both the Min and the Max point are compared, so an anchor whose two points are swapped also
  // fails.
  for (const auto& c : cases) {
    EXPECT_EQ(c.min, fresh.GetMin(c.anchor)) << c.anchor;
    EXPECT_EQ(c.max, fresh.GetMax(c.anchor)) << c.anchor;
  }
}

// Keys in the order of the class's anchors.
const char* const kMjKeys[] = {"PaiCheng",      "PaiChi",      "ShouPai_Up",  "ShouPai_Left", "ShouPai_Down",
                               "ShouPai_Right", "Compass",     "StartBt",     "ShaiZi1",      "ShaiZi2",
                               "Player_Up",     "Player_Left", "Player_Down", "Player_Right", "ChiPengHu",
                               "SelectWnd",     "ResultWnd",   "Info_Up",     "Info_Left",    "Info_Down",
                               "Info_Right",    "Ready_Up",    "Ready_Left",  "Ready_Down",   "Ready_Right",
                               "Watch_Up",      "Watch_Left",  "Watch_Down",  "Watch_Right"};
constexpr int kMjKeyed = sizeof(kMjKeys) / sizeof(kMjKeys[0]);
// The keyed anchors are exactly those before A_RIGHT_BT. The anchors from A_RIGHT_BT on have no
// key and keep their built-in values whatever a file says.
static_assert(kMjKeyed == MjWnd::A_RIGHT_BT, "every keyed anchor");

// Distinct values for every key: some run backwards from Min to Max.
CPoint MinOf(int i) { return CPoint(13 + 19 * i, 11 + 11 * i); }
// For i = 1 the Min point is (32, 22) and the Max point is (66, 5), so y falls from Min to Max.
// Every i with i % 4 == 1 runs backwards in y this way, since 5i stays below 11 + 11i.
CPoint MaxOf(int i) { return CPoint(i % 3 == 0 ? 7 + 17 * i : 45 + 21 * i, i % 4 == 1 ? 5 * i : 29 + 16 * i); }
// Only valid for i from kMjKeyed to kMjKeyed + 2. The values equal the compiled Min points shown
// for A_RIGHT_BT, A_POINT_TABLE and A_PROP_WND, in that order.
CPoint MjBuiltInMin(int i) {
  static const CPoint v[] = {CPoint(600, 390), CPoint(470, 20), CPoint(0, 20)};
  return v[i - kMjKeyed];
}
// The Max points of the same three anchors: A_POINT_TABLE moves only in x, and A_PROP_WND does not
// move at all.
CPoint MjBuiltInMax(int i) {
  static const CPoint v[] = {CPoint(850, 600), CPoint(770, 20), CPoint(0, 20)};
  return v[i - kMjKeyed];
}

// Writes each keyed anchor with its MinOf and MaxOf point, so no two anchors share a value and a
// control placed from the wrong anchor stands out.
std::string MjFullLayout() { return orvtest::DistinctLayout(kMjKeys, kMjKeyed, MinOf, MaxOf); }

// The anchor for a window of w x h, computed from the values written.
CPoint MjExpected(int anchor, int w, int h) {
  // Keyed anchors take the values the file wrote. The unkeyed ones take their built-in values,
  // since a file cannot move them.
  const CPoint a = anchor < kMjKeyed ? MinOf(anchor) : MjBuiltInMin(anchor);
  const CPoint b = anchor < kMjKeyed ? MaxOf(anchor) : MjBuiltInMax(anchor);
  // LayoutPointAt turns the two points into the point for a window of w x h.
  return orvtest::LayoutPointAt(a, b, w, h);
}

CPoint Plus(CPoint p, int dx, int dy) { return CPoint(p.x + dx, p.y + dy); }

TEST_F(MaJiangGameWndTest, EveryControlStandsAtItsAnchorPlusItsOffsetAtEverySize) {
  LoadLayout(MjFullLayout());
  // The sizes below are chosen against these limits: 640 is the smallest width and 760 the largest
  // height. So 640 x 480 must put each anchor at its Min point, as checked after the loop.
  ASSERT_EQ(640, MIN_DX_WND_WIDTH);
  ASSERT_EQ(760, MAX_DX_WND_HEIGHT);
  orvtest::GameTestHost host(1002, 1000, 760);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));

  typedef orvtest::AnchorRow Row;
  // Each row ties a control to the anchor it is placed from and to the offset of its top-left
  // corner from that anchor. Several controls share one anchor, such as a seat's hand, chat bubble
  // and chat text.
  const Row rows[] = {
      {&wnd.m_PaiChi, MjWnd::A_PAI_CHI, -5, -20},
      {&wnd.m_ShouPai[3], MjWnd::A_SHOU_PAI_UP, -30, -20},
      {&wnd.m_ChatPic[3], MjWnd::A_SHOU_PAI_UP, 240, -30},
      {&wnd.m_ChatText[3], MjWnd::A_SHOU_PAI_UP, 250, -20},
      {&wnd.m_ShouPai[2], MjWnd::A_SHOU_PAI_LEFT, 50, 0},
      {&wnd.m_ChatPic[2], MjWnd::A_SHOU_PAI_LEFT, 50, 40},
      {&wnd.m_ChatText[2], MjWnd::A_SHOU_PAI_LEFT, 85, 50},
      {&wnd.m_ShouPai[1], MjWnd::A_SHOU_PAI_DOWN, 10, 10},
      {&wnd.m_ChatPic[1], MjWnd::A_SHOU_PAI_DOWN, -70, -150},
      {&wnd.m_ChatText[1], MjWnd::A_SHOU_PAI_DOWN, -60, -140},
      {&wnd.m_ShouPai[0], MjWnd::A_SHOU_PAI_RIGHT, -45, 75},
      {&wnd.m_ChatPic[0], MjWnd::A_SHOU_PAI_RIGHT, -185, 245},
      {&wnd.m_ChatText[0], MjWnd::A_SHOU_PAI_RIGHT, -175, 255},
      {&wnd.m_StartBt, MjWnd::A_START_BT, -150, 0},
      {&wnd.m_SecondBt, MjWnd::A_START_BT, -70, 0},
      {&wnd.m_RightBt, MjWnd::A_RIGHT_BT, 70, 110},
      {&wnd.m_AutoChuPaiPic, MjWnd::A_RIGHT_BT, 45, 120},
      {&wnd.m_PointPerGame, MjWnd::A_POINT_TABLE, 214, 170},
      {&wnd.m_ShaiZi[0], MjWnd::A_SHAI_ZI1, 0, 0},
      {&wnd.m_ShaiZi[1], MjWnd::A_SHAI_ZI2, 0, 0},
      {&wnd.m_Player[3], MjWnd::A_PLAYER_UP, 300, 0},
      {&wnd.m_Player[2], MjWnd::A_PLAYER_LEFT, 0, -100},
      {&wnd.m_Player[1], MjWnd::A_PLAYER_DOWN, -450, 0},
      {&wnd.m_Player[0], MjWnd::A_PLAYER_RIGHT, 0, 150},
      {&wnd.m_SelectWnd, MjWnd::A_SELECT_WND, 0, -110},
      {&wnd.m_ResultWnd, MjWnd::A_RESULT_WND, -30, 0},
      {&wnd.m_ReadyPic[3], MjWnd::A_READY_UP, -10, 0},
      {&wnd.m_ReadyPic[2], MjWnd::A_READY_LEFT, 140, 0},
      {&wnd.m_ReadyPic[1], MjWnd::A_READY_DOWN, -10, 0},
      {&wnd.m_ReadyPic[0], MjWnd::A_READY_RIGHT, -140, 0},
  };
  struct Size {
    int w, h;
  };
  // The smallest size, the largest and one between, each given to the same window in turn.
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    const std::string at = " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
    orvtest::ExpectAtAnchors(
        rows, [&](int anchor) { return MjExpected(anchor, size.w, size.h); }, size.w, size.h);
    // The panels' status pictures stand where the ready pictures do.
    for (int seat = 0; seat < 4; ++seat) {
      // The ready picture is compared by its own rectangle and the panel's status picture by its
      // world rectangle.
      EXPECT_EQ(wnd.m_ReadyPic[seat].GetRect().TopLeft(), wnd.m_Player[seat].GetInfoPic().GetWorldRect().TopLeft())
          << seat << at;
    }
    // The clock's seat places.
    EXPECT_EQ(Plus(MjExpected(MjWnd::A_WATCH_UP, size.w, size.h), 350, -15), wnd.m_Timer.GetSeatPos(3)) << at;
    EXPECT_EQ(Plus(MjExpected(MjWnd::A_WATCH_LEFT, size.w, size.h), -100, -20), wnd.m_Timer.GetSeatPos(2)) << at;
    EXPECT_EQ(Plus(MjExpected(MjWnd::A_WATCH_RIGHT, size.w, size.h), -15, 185), wnd.m_Timer.GetSeatPos(0)) << at;
    EXPECT_EQ(Plus(MjExpected(MjWnd::A_WATCH_DOWN, size.w, size.h), -510, 0), wnd.m_Timer.GetSeatPos(1)) << at;
    // The action bar waits just past the right edge.
    EXPECT_EQ(Plus(MjExpected(MjWnd::A_CHI_PENG_HU, size.w, size.h), -70, -110), wnd.m_ChiPengHu.GetShowPos()) << at;
    // The bar's hidden x is one past the window width, 641 at a width of 640. Until the bar slides
    // in, its rectangle stands there at the show y.
    EXPECT_EQ(size.w + 1, wnd.m_ChiPengHu.GetOutScreenPos());
    EXPECT_EQ(CPoint(size.w + 1, wnd.m_ChiPengHu.GetShowPos().y), wnd.m_ChiPengHu.GetRect().TopLeft()) << at;
    // The dice points follow the dice.
    EXPECT_EQ(MjExpected(MjWnd::A_SHAI_ZI1, size.w, size.h), MjWnd::GetShaiZiPoint(0));
    EXPECT_EQ(MjExpected(MjWnd::A_SHAI_ZI2, size.w, size.h), MjWnd::GetShaiZiPoint(1));
    // Fixed places; the prop bar by y alone.
    EXPECT_EQ(CPoint(MjWnd::kPaiChengX, MjWnd::kPaiChengY), wnd.m_PaiCheng.GetRect().TopLeft()) << at;
    EXPECT_EQ(CPoint(432, 220), wnd.m_BuyNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(387, 240), wnd.m_UseErrorNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(250, 200), wnd.m_GiveItemToAll.GetRect().TopLeft());
    // Closed, the prop bar stands at x -181, off the left edge; opened, it stands at x 0 with the
    // same y.
    EXPECT_EQ(CPoint(-181, 240), wnd.m_PropWnd.GetRect().TopLeft());
    EXPECT_EQ(CPoint(20, 10), wnd.m_FpsText.GetRect().TopLeft());
    EXPECT_EQ(CPoint(80, 20), wnd.m_PeiMj[0].GetRect().TopLeft());
    EXPECT_EQ(CPoint(99, 20), wnd.m_PeiMj[1].GetRect().TopLeft());
    EXPECT_EQ(CRect(10, 5, 40, 40), wnd.m_PeiLabel.GetRect());
  }
  // The Min size puts every anchor at its Min point.
  CRect smallest(0, 0, 640, 480);
  wnd.SetScreenRect(smallest);
  // At the Min size the expected points come straight from MinOf with the rows' offsets, with no
  // interpolation involved.
  EXPECT_EQ(Plus(MinOf(MjWnd::A_PAI_CHI), -5, -20), wnd.m_PaiChi.GetRect().TopLeft());
  EXPECT_EQ(MinOf(MjWnd::A_SHAI_ZI1), wnd.m_ShaiZi[0].GetRect().TopLeft());
}

TEST_F(MaJiangGameWndTest, ControlsKeepTheirBuildPlacesUntilTheFirstSize) {
  orvtest::GameTestHost host(1001);
  MjWnd wnd;
  CRect screen(0, 0, 800, 600);
  // The window alone, as the program builds it before SetScreenRect.
  ASSERT_TRUE(wnd.Build(screen, host.Handle(), 1001));
  EXPECT_EQ(CPoint(180, 100), wnd.m_PaiCheng.GetRect().TopLeft());
  EXPECT_EQ(CPoint(215, 145), wnd.m_PaiChi.GetRect().TopLeft());
  EXPECT_EQ(CPoint(655, 80), wnd.m_ShouPai[0].GetRect().TopLeft());
  EXPECT_EQ(CPoint(25, 465), wnd.m_ShouPai[1].GetRect().TopLeft());
  EXPECT_EQ(CPoint(400, 565), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(350, 8), wnd.m_Player[3].GetRect().TopLeft());
  EXPECT_EQ(CPoint(250, 125), wnd.m_ResultWnd.GetRect().TopLeft());
  EXPECT_EQ(CPoint(634, 369), wnd.m_SelectWnd.GetRect().TopLeft());
  // The dice stand at the points the layout run inside the root's Build
  // gave, and the bar waits at the edge that run knew.
  const CPoint die(WndPosInterpolate(317, 490, WndPosRatio(800, 700, 1024)),
                   WndPosInterpolate(212, 322, WndPosRatio(600, 500, 768)));
  EXPECT_EQ(die, wnd.m_ShaiZi[0].GetRect().TopLeft());
  EXPECT_EQ(wnd.m_ShaiZi[0].GetRect().Size(), MjWnd::GetShaiZiSize());
  EXPECT_EQ(CPoint(604, 369), wnd.m_ChiPengHu.GetShowPos());
  // 801 is one past the 800-wide screen Build was given, the edge the bar waits beyond.
  EXPECT_EQ(801, wnd.m_ChiPengHu.GetRect().left);
  CRect smallest(0, 0, 700, 500);
  wnd.SetScreenRect(smallest);
  // At the compiled Min size the discard pool stands at its compiled Min point (161, 106) plus the
  // row offset (-5, -20).
  EXPECT_EQ(CPoint(161 - 5, 106 - 20), wnd.m_PaiChi.GetRect().TopLeft());
  EXPECT_EQ(CPoint(MjWnd::kPaiChengX, MjWnd::kPaiChengY), wnd.m_PaiCheng.GetRect().TopLeft());
  wnd.Release();
}

TEST_F(MaJiangGameWndTest, RepeatedSizesPlaceEveryChildTheSame) {
  LoadLayout(MjFullLayout());
  orvtest::GameTestHost host(1004, 1000, 760);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // The panels' status pictures are collected along with every child rectangle.
  auto places = [&]() {
    std::vector<CRect> all = orvtest::ChildRects(wnd);
    for (CCtrlPlayer& player : wnd.m_Player) all.push_back(player.GetInfoPic().GetRect());
    return all;
  };
  orvtest::ExpectRepeatedSizesPlaceTheSame(wnd, places);
  CRect mid(0, 0, 777, 611);
  CRect big(0, 0, 1000, 760);
  // The points table, the prop bar and the action bar keep their state
  // while they move.
  wnd.m_PointPerGame.CloseAni(FALSE);  // brings it out
  // Once opened, the prop bar must come back to x 0 after the resizes below.
  wnd.m_PropWnd.OpenAni(FALSE);
  // Any button state slides the action bar in. The ten frames let the three animations finish
  // before the resizes.
  wnd.m_ChiPengHu.SetBtState(1, 1, 1, 1, 1);
  host.Frames(10);
  wnd.SetScreenRect(big);
  wnd.SetScreenRect(mid);
  // Each keeps its open or in state across a resize to the largest size and back to 777 x 611.
  EXPECT_TRUE(wnd.m_PointPerGame.IsOpen());
  EXPECT_TRUE(wnd.m_PropWnd.IsOpen());
  EXPECT_TRUE(wnd.m_ChiPengHu.IsIn());
  const CPoint table = MjExpected(MjWnd::A_POINT_TABLE, 777, 611);
  // Opened, the points table stands 2 right and 170 below its anchor, where closed it stood 214
  // right. The anchor is interpolated from the built-in (470, 20) and (770, 20).
  EXPECT_EQ(CPoint(table.x + 2, table.y + 170), wnd.m_PointPerGame.GetRect().TopLeft());
  EXPECT_EQ(CPoint(0, 240), wnd.m_PropWnd.GetRect().TopLeft());
  // The bar that was in stands at its show place, not past the right edge.
  EXPECT_EQ(wnd.m_ChiPengHu.GetShowPos(), wnd.m_ChiPengHu.GetRect().TopLeft());
}

// [SECTION] Operations

TEST_F(MaJiangGameWndTest, OperationsShowAndHideTheirSets) {
  orvtest::GameTestHost host(1001);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Tracked {
    const char* name;
    CBaseWnd* ctrl;
  };
  // Each control is named by its id or by its seat, so the expected sets below read as what is
  // shown after each step.
  const Tracked tracked[] = {
      {"32", &wnd.m_RightBt},        {"33", &wnd.m_AutoChuPaiPic},  {"1003", &wnd.m_PeiLabel},
      {"bubble2", &wnd.m_ChatPic[2]}, {"text2", &wnd.m_ChatText[2]}, {"bubble0", &wnd.m_ChatPic[0]},
      {"81", &wnd.m_BuyNote},        {"80", &wnd.m_UseErrorNote},   {"83", &wnd.m_ItemHint},
  };
  auto shown = [&]() {
    std::set<std::string> on;
    for (const Tracked& t : tracked) {
      if (Shown(*t.ctrl)) on.insert(t.name);
    }
    return on;
  };
  typedef std::set<std::string> S;
  // After Build none of the tracked controls is shown.
  ASSERT_EQ(S(), shown());
  // Each expected set is the whole shown set after its step, and the steps run in order. A blank
  // message shows a bubble and an empty one hides it; seat 4 changes nothing; ClearForStart hides
  // the joker label but keeps the chat.
  const struct {
    const char* what;
    std::function<void()> op;
    S expected;
  } steps[] = {
      {"ShowRightButton(1)", [&] { wnd.ShowRightButton(TRUE); }, {"32"}},
      {"automatic play shown", [&] { wnd.m_AutoChuPaiPic.SetShowWindowType(0); }, {"32", "33"}},
      {"ShowRightButton(0)", [&] { wnd.ShowRightButton(FALSE); }, {"33"}},
      {"CloseAutoChuPai", [&] { wnd.CloseAutoChuPai(); }, {}},
      {"SetMajiang_Pei", [&] { wnd.SetMajiang_Pei(static_cast<BYTE>(Id(5)), static_cast<BYTE>(Id(6, 2))); }, {"1003"}},
      {"OpenChatMsg(2, blank)", [&] { wnd.OpenChatMsg(2, " "); }, {"1003", "bubble2", "text2"}},
      {"OpenChatMsg(4, x)", [&] { wnd.OpenChatMsg(4, "x"); }, {"1003", "bubble2", "text2"}},
      {"ClearForStart", [&] { wnd.ClearForStart(); }, {"bubble2", "text2"}},
      {"OpenChatMsg(2, empty)", [&] { wnd.OpenChatMsg(2, ""); }, {}},
      {"OpenChatMsg(0, hi)", [&] { wnd.OpenChatMsg(0, "hi"); }, {"bubble0"}},
      {"notes", [&] { wnd.OpenDisBuyErrorNote(TRUE); wnd.OpenDisUseErrorNote(TRUE); }, {"bubble0", "81", "80"}},
      {"item hint", [&] { wnd.ShowItemDisText(5, 6, TRUE); }, {"bubble0", "81", "80", "83"}},
      {"hidden again", [&] { wnd.OpenDisBuyErrorNote(FALSE); wnd.OpenDisUseErrorNote(FALSE);
                             // The notes and the hint hide with their FALSE calls, and seat 0's
                             // bubble and text with an empty message.
                             wnd.ShowItemDisText(0, 0, FALSE); wnd.OpenChatMsg(0, ""); }, {}},
      {"HideMajiang_Pei", [&] { wnd.SetMajiang_Pei(4, 8); wnd.HideMajiang_Pei(); }, {}},
  };
  for (const auto& step : steps) {
    step.op();
    EXPECT_EQ(step.expected, shown()) << step.what;
  }
  // The empty message hid seat 0's text control but left its text "hi" in place.
  EXPECT_EQ("hi", std::string(wnd.m_ChatText[0].GetName()));
}

TEST_F(MaJiangGameWndTest, TheAutomaticPlayStateIsTheGameProgramsAndResetsOnClose) {
  orvtest::GameTestHost host(1001);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Each automatic-play field is set to a value the reset does not leave, so each check below
  // proves CloseAutoChuPai wrote it.
  wnd.m_nAutoChuPai = 3;
  for (int& v : wnd.m_nAutoChuPaiValue) v = 9;
  wnd.m_wAutoChuPaiMj = 44;
  wnd.m_nAutoChuPaiNext = 2;
  wnd.m_byAutoChuPaiState = 7;
  wnd.m_nAutoChuPaiLast = 5;
  wnd.CloseAutoChuPai();
  EXPECT_EQ(0, wnd.m_nAutoChuPai);
  for (int v : wnd.m_nAutoChuPaiValue) EXPECT_EQ(-1, v);
  EXPECT_EQ(0, wnd.m_wAutoChuPaiMj);
  EXPECT_EQ(-1, wnd.m_nAutoChuPaiNext);
  EXPECT_EQ(7, wnd.m_byAutoChuPaiState) << "the byte keeps its value";
  EXPECT_EQ(-1, wnd.m_nAutoChuPaiLast);
}

TEST_F(MaJiangGameWndTest, DealerMarksGoAroundInPlayOrder) {
  orvtest::GameTestHost host(1002);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  const struct {
    BYTE dealer;
    BYTE types[4];  // seats 0-3
  } cases[] = {{1, {2, 5, 4, 3}}, {0, {5, 4, 3, 2}}, {2, {3, 2, 5, 4}}, {3, {4, 3, 2, 5}}};
  for (const auto& c : cases) {
    // The dealer's part gets type 5 and the others count down in seat order. For dealer 1: seat 2
    // gets 4, seat 3 gets 3 and seat 0 gets 2.
    wnd.SetMjFx(c.dealer);
    for (BYTE seat = 0; seat < 4; ++seat) {
      EXPECT_EQ(c.types[seat], wnd.m_PaiChi.GetPart(seat).GetFXType()) << int(c.dealer) << "/" << int(seat);
    }
  }
  // A dealer of 4, past the last seat, must leave the marks as cases[3] has them; these are also
  // the marks the dealer 3 call just set.
  wnd.SetMjFx(4);
  for (BYTE seat = 0; seat < 4; ++seat) EXPECT_EQ(cases[3].types[seat], wnd.m_PaiChi.GetPart(seat).GetFXType());
}

TEST_F(MaJiangGameWndTest, TheDiceGrowFromASpeckOntoTheirPoints) {
  orvtest::GameTestHost host(1001, 1024, 768);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1024, 768)));
  // Build gives each die its full size; the move below shrinks it to a speck first.
  const CSize size = MjWnd::GetShaiZiSize();
  ASSERT_EQ(wnd.m_ShaiZi[0].GetRect().Size(), size);
  wnd.m_ShaiZi[0].SetNumber(3);
  wnd.m_ShaiZi[1].SetNumber(5);
  // The move first puts both dice as 3 x 3 specks near the top-left corner, the second two pixels
  // right of the first.
  wnd.GifMoveShaiZi();
  EXPECT_EQ(CRect(10, 10, 13, 13), wnd.m_ShaiZi[0].GetRect());
  EXPECT_EQ(CRect(12, 10, 15, 13), wnd.m_ShaiZi[1].GetRect());
  // After 30 frames each die has grown to full size on its point.
  host.Frames(30);
  for (int k = 0; k < 2; ++k) {
    const CPoint p = MjWnd::GetShaiZiPoint(k);
    EXPECT_EQ(CRect(p.x, p.y, p.x + size.cx, p.y + size.cy), wnd.m_ShaiZi[k].GetRect()) << k;
  }
  // The first die's Max anchor, (490, 322), at 1024 x 768.
  EXPECT_EQ(CPoint(490, 322), MjWnd::GetShaiZiPoint(0)) << "the Max anchor at the Max size";
  // The face set before the move survives it.
  EXPECT_EQ(3, wnd.m_ShaiZi[0].GetNumber());
}

TEST_F(MaJiangGameWndTest, TheJokerDisplayAndTheWallsJokerFlag) {
  orvtest::GameTestHost host(1001);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The ids are cast to BYTE as SetMajiang_Pei takes them. The first tile shows as a small tile of
  // the own seat's kind, and the label appears.
  EXPECT_TRUE(wnd.SetMajiang_Pei(static_cast<BYTE>(Id(5)), static_cast<BYTE>(Id(35, 1))));
  EXPECT_EQ(MJ_POS_ME_SMALL, wnd.m_PeiMj[0].GetPosType());
  EXPECT_EQ(Id(5), wnd.m_PeiMj[0].GetMjID());
  EXPECT_EQ(Id(35, 1), wnd.m_PeiMj[1].GetMjID());
  EXPECT_TRUE(Shown(wnd.m_PeiLabel));
  // Hiding returns both joker tiles to position type none and id 0.
  wnd.HideMajiang_Pei();
  EXPECT_EQ(MJ_POS_NONE, wnd.m_PeiMj[1].GetPosType());
  EXPECT_EQ(0, wnd.m_PeiMj[0].GetMjID());
  EXPECT_FALSE(Shown(wnd.m_PeiLabel));

  // The flag is passed on to the wall, both when set and when cleared.
  wnd.SetHavePei(TRUE);
  EXPECT_TRUE(wnd.IsHavePei());
  EXPECT_TRUE(wnd.m_PaiCheng.IsHavePei());
  wnd.SetHavePei(FALSE);
  EXPECT_FALSE(wnd.IsHavePei());
  EXPECT_FALSE(wnd.m_PaiCheng.IsHavePei());
}

TEST_F(MaJiangGameWndTest, ANewHandEmptiesTheTableAndKeepsTheSeats) {
  orvtest::GameTestHost host(1001, 1024, 768);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1024, 768)));
  // DealMaJiang fills the table; the checks that follow prove there is something for ClearForStart
  // to empty.
  orvtest::DealMaJiang(wnd, 1001);
  wnd.SetCanChuPai(TRUE);
  wnd.m_ChiPengHu.SetBtState(1, 0, 0, 0, 0);
  wnd.m_ResultWnd.SetShowWindowType(0);
  ASSERT_GT(wnd.m_PaiCheng.GetMjNum(), 0);
  ASSERT_GT(wnd.m_ShouPai[1].GetNumber(), 0u);
  ASSERT_TRUE(wnd.m_PaiChi.GetPart(1).IsHaveMaJiang() || wnd.m_PaiChi.GetPart(0).IsHaveMaJiang());
  ASSERT_TRUE(Shown(wnd.m_PeiLabel));
  const std::string name(wnd.m_Player[2].GetText(1));

  wnd.ClearForStart();
  EXPECT_EQ(0, wnd.m_PaiCheng.GetMjNum());
  for (BYTE seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(0u, wnd.m_ShouPai[seat].GetNumber()) << int(seat);
    EXPECT_EQ(0, wnd.m_PaiChi.GetPart(seat).GetMjNum()) << int(seat);
    EXPECT_EQ(0, wnd.m_PaiChi.GetPart(seat).GetHuaNum()) << int(seat);
  }
  // Both dice lose their faces.
  EXPECT_EQ(CCtrlShaiZi::kNoFace, wnd.m_ShaiZi[0].GetNumber());
  EXPECT_EQ(CCtrlShaiZi::kNoFace, wnd.m_ShaiZi[1].GetNumber());
  EXPECT_FALSE(wnd.IsCanChuPai());
  EXPECT_EQ(0, wnd.m_PeiMj[0].GetMjID());
  EXPECT_FALSE(Shown(wnd.m_PeiLabel));
  // What the game program resets itself stays.
  EXPECT_EQ(name, std::string(wnd.m_Player[2].GetText(1)));
  EXPECT_TRUE(Shown(wnd.m_ChatPic[3]));
  EXPECT_TRUE(Shown(wnd.m_ResultWnd));
  EXPECT_TRUE(wnd.m_ChiPengHu.IsIn());
  // The clock keeps running across a new hand.
  EXPECT_TRUE(wnd.m_Timer.IsRunning());
}

// [SECTION] Hooks

TEST_F(MaJiangGameWndTest, DiscardsAndFlowersOfEverySeatFlyIntoThePool) {
  MjWndTable<HookedMjWnd> t;
  HookedMjWnd& wnd = t.wnd;
  // Seats 0, 2 and 3 get five tiles each from one record. Seat 1 stays empty for the refused
  // discard at the end.
  std::vector<std::pair<WORD, BYTE>> backs(5, {0, 41});
  for (BYTE seat : {0, 2, 3}) {
    SMsgShuPai r = Record(backs, 0);
    ASSERT_TRUE(wnd.m_ShouPai[seat].TakeAllMaJiang(r));
  }
  // Drops the calls the setup made, so the list holds only the discards.
  wnd.Take();
  EXPECT_TRUE(wnd.DorpAMaJiang(0, Id(27), TRUE));
  EXPECT_TRUE(wnd.GetLastDorpFlag());
  EXPECT_TRUE(wnd.DorpAHua(2, Id(43)));
  EXPECT_TRUE(wnd.DorpAMaJiang(3, Id(31, 2), FALSE));
  EXPECT_FALSE(wnd.GetLastDorpFlag());
  const Lines calls = wnd.Take();
  ASSERT_EQ(5u, calls.size());
  // The expected lines show Id(27) as 108, Id(43) as 172 and Id(31, 2) as 126; the last number is
  // the flag as passed.
  EXPECT_EQ("DorpAMaJiang 0 108 1", calls[0]);
  // Matched by prefix, since the from point depends on where the tile stood.
  EXPECT_EQ(0u, calls[1].find("OnDorpAMaJiang 0 108 "));
  // DorpAHua itself is not recorded, so a flower leaves only its OnDorpAHua line.
  EXPECT_EQ("OnDorpAHua 2 172", calls[2]);
  EXPECT_EQ("DorpAMaJiang 3 126 0", calls[3]);
  EXPECT_EQ(0u, calls[4].find("OnDorpAMaJiang 3 126 "));
  // Each discarding seat gives up one of its five tiles.
  EXPECT_EQ(4u, wnd.m_ShouPai[0].GetNumber());
  EXPECT_EQ(4u, wnd.m_ShouPai[2].GetNumber());

  // Fifteen frames let the tiles fly before their places are checked.
  t.host.Frames(15);
  const struct {
    BYTE seat;
    int tiles, flowers;
    WORD id;
  } pool[] = {{0, 1, 0, Id(27)}, {1, 0, 0, 0}, {2, 0, 1, Id(43)}, {3, 1, 0, Id(31, 2)}};
  for (const auto& p : pool) {
    CCtrlPaiChiPart& part = wnd.m_PaiChi.GetPart(p.seat);
    EXPECT_EQ(p.tiles, part.GetMjNum()) << int(p.seat);
    EXPECT_EQ(p.flowers, part.GetHuaNum()) << int(p.seat);
    // A flower is read from the flower row and a tile from the tile row; seat 1, with neither,
    // skips the check.
    CCtrlMajiang& landed = p.flowers > 0 ? part.GetHua(0) : part.GetMj(0);
    if (p.tiles + p.flowers > 0) {
      EXPECT_EQ(p.id, landed.GetMjID()) << int(p.seat);
      // The landed place is the first slot of the seat's row, as the static HuaPlace or MjPlace
      // gives it.
      const CPoint place = p.flowers > 0 ? CCtrlPaiChiPart::HuaPlace(p.seat, 0) : CCtrlPaiChiPart::MjPlace(p.seat, 0);
      EXPECT_EQ(place, landed.GetRect().TopLeft()) << "landed in its place, seat " << int(p.seat);
    }
  }

  // A hand with nothing to give up: FALSE, nothing flies, the flag and the
  // automatic-play byte are set all the same.
  wnd.m_byAutoChuPaiState = 7;
  // Seat 1's hand is empty. The refusal comes back as FALSE with only the DorpAMaJiang line and no
  // OnDorpAMaJiang; Id(9) shows as 36.
  EXPECT_FALSE(wnd.DorpAMaJiang(1, Id(9), TRUE));
  EXPECT_TRUE(wnd.GetLastDorpFlag());
  EXPECT_EQ(255, wnd.m_byAutoChuPaiState);
  EXPECT_EQ(Lines{"DorpAMaJiang 1 36 1"}, wnd.Take());
}

TEST_F(MaJiangGameWndTest, ASeatTheTableLacksGivesUpNothingAndChangesNothing) {
  MjWndTable<HookedMjWnd> t;
  HookedMjWnd& wnd = t.wnd;
  // All four seats get five tiles here, so a change to any real seat would show.
  std::vector<std::pair<WORD, BYTE>> backs(5, {0, 41});
  for (BYTE seat = 0; seat < 4; ++seat) {
    SMsgShuPai r = Record(backs, 0);
    ASSERT_TRUE(wnd.m_ShouPai[seat].TakeAllMaJiang(r));
  }
  // A value no discard leaves, to prove the calls below never reach the byte.
  wnd.m_byAutoChuPaiState = 7;
  SoundLog log;
  // Effects are switched on, so a sound from a refused call would be logged.
  wnd.SetMusic(0, 1, 0, FALSE);
  wnd.Take();
  // Seats past 3, up to the largest BYTE, are each refused without touching a hand, a pool, the
  // flag or the byte.
  for (BYTE seat : {4, 5, 200, 255}) {
    EXPECT_FALSE(wnd.DorpAMaJiang(seat, Id(5), TRUE)) << int(seat);
    EXPECT_FALSE(wnd.DorpAHua(seat, Id(41))) << int(seat);
  }
  EXPECT_FALSE(wnd.GetLastDorpFlag()) << "not recorded";
  EXPECT_EQ(7, wnd.m_byAutoChuPaiState) << "not touched";
  for (BYTE seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(5u, wnd.m_ShouPai[seat].GetNumber());
    EXPECT_EQ(0, wnd.m_PaiChi.GetPart(seat).GetMjNum());
    EXPECT_EQ(0, wnd.m_PaiChi.GetPart(seat).GetHuaNum());
  }
  // Each refused discard is still recorded, with Id(5) as 20, but no OnDorpAMaJiang follows. The
  // flower calls leave no line because DorpAHua is not recorded.
  EXPECT_EQ(Lines({"DorpAMaJiang 4 20 1", "DorpAMaJiang 5 20 1", "DorpAMaJiang 200 20 1", "DorpAMaJiang 255 20 1"}),
            wnd.Take())
      << "no tile reported, none flown";
  // The sound log only works in a process with a resource manager; elsewhere its checks are
  // skipped.
  if (log.ok()) {
    EXPECT_EQ(Lines{}, log.Take());
  }
}

// [SECTION] Input

TEST_F(MaJiangGameWndTest, AClickOnAnOwnTileDiscardsOnlyWhileDiscardingIsOn) {
  MjWndTable<HookedMjWnd> t;
  HookedMjWnd& wnd = t.wnd;
  SoundLog log;
  wnd.SetMusic(0, 1, 0, FALSE);
  // Seat 1 speaks with voice 1, whose names start at 300186.
  wnd.SetPosWavType(1, 1);
  // Five tiles for seat 1. Index 1 of the shown list is Id(11), which appears as 44 in the calls.
  SMsgShuPai own = Record({{Id(2), 41}, {Id(11), 41}, {Id(11, 1), 41}, {Id(25), 41}, {Id(36), 61}}, 0);
  ASSERT_TRUE(wnd.m_ShouPai[1].TakeAllMaJiang(own));
  t.host.Frames(1);
  // Clicks go to the world centre of a shown tile.
  auto centre = [&](int i) { return wnd.m_ShouPai[1].GetShowList()[i].pMj->GetWorldRect().CenterPoint(); };

  // Off, as built: the hand asks, nothing is given up, automatic play ends.
  wnd.Take();
  log.Take();
  CPoint at = centre(1);
  t.host.Click(at.x, at.y);
  // The hand asks IsCanChuPai, gets FALSE and ends automatic play. The click then reaches the
  // window as a release on id 4, seat 1's hand.
  EXPECT_EQ(Lines({"IsCanChuPai", "CloseAutoChuPai", "click 4"}), wnd.Take());
  t.host.Frames(10);
  // After ten frames nothing has left the hand or reached the pool.
  EXPECT_EQ(5u, wnd.m_ShouPai[1].GetNumber());
  EXPECT_EQ(0, wnd.m_PaiChi.GetPart(1).GetMjNum());
  if (log.ok()) {
    EXPECT_EQ(Lines{}, log.Take());
  }

  // On: the tile leaves the hand, flies into seat 1's pool and is named in
  // the seat's voice (voice 1, 一条).
  wnd.SetCanChuPai(TRUE);
  wnd.m_byAutoChuPaiState = 7;
  // Taken before the click, since the tile then leaves the hand.
  const CPoint from = wnd.m_ShouPai[1].GetShowList()[1].pMj->GetWorldRect().TopLeft();
  at = centre(1);
  t.host.Click(at.x, at.y);
  // The order: the hand asks, then discards, then the window hears the flight from the tile's old
  // place; then automatic play ends and the click arrives.
  EXPECT_EQ(Lines({"IsCanChuPai", "DorpAMaJiang 1 44 0", "OnDorpAMaJiang 1 44 " + Pt(from), "CloseAutoChuPai",
                   "click 4"}),
            wnd.Take());
  // The discard writes 255 back into the byte set to 7 just before.
  EXPECT_EQ(255, wnd.m_byAutoChuPaiState);
  EXPECT_EQ(4u, wnd.m_ShouPai[1].GetNumber());
  t.host.Frames(10);
  CCtrlPaiChiPart& part = wnd.m_PaiChi.GetPart(1);
  ASSERT_EQ(1, part.GetMjNum());
  EXPECT_EQ(Id(11), part.GetMj(0).GetMjID());
  EXPECT_EQ(CCtrlPaiChiPart::MjPlace(1, 0), part.GetMj(0).GetRect().TopLeft());
  if (log.ok()) {
    // 300186 is voice 1's first name, and 20 is the offset kNamedTiles gives type 11.
    EXPECT_EQ(Lines{"play " + std::to_string(300186 + 20)}, log.Take());
  }

  // Between the tiles: no tile, only the automatic play ends.
  const CRect left = wnd.m_ShouPai[1].GetShowList()[0].pMj->GetWorldRect();
  // Three pixels left of the first tile hits no tile.
  t.host.Click(left.left - 3, left.CenterPoint().y);
  const Lines between = wnd.Take();
  ASSERT_FALSE(between.empty());
  // Only the first entry is checked, together with the hand keeping its four tiles.
  EXPECT_EQ("CloseAutoChuPai", between[0]);
  EXPECT_EQ(4u, wnd.m_ShouPai[1].GetNumber());
}

TEST_F(MaJiangGameWndTest, TheActionBarTheChoiceWindowAndTheButtonsReachTheirHooks) {
  MjWndTable<HookedMjWnd> t;
  HookedMjWnd& wnd = t.wnd;
  const char* const hooks[6] = {"Chi", "Peng", "Gang", "Hu", "Ting", "CancelChi"};
  for (int n = 1; n <= 6; ++n) {
    // Set again each round, since a choice slides the bar out.
    wnd.m_ChiPengHu.SetBtState(1, 1, 1, 1, 1);
    t.host.Frames(10);
    ASSERT_TRUE(wnd.m_ChiPengHu.IsIn());
    wnd.Take();
    // Buttons 1 to 6 map in order to the six hooks named above.
    const CPoint c = wnd.m_ChiPengHu.GetButton(n).GetWorldRect().CenterPoint();
    t.host.Click(c.x, c.y);
    EXPECT_EQ(Lines({hooks[n - 1], "CloseAutoChuPai"}), wnd.Take()) << n;
    EXPECT_FALSE(wnd.m_ChiPengHu.IsIn()) << "slides out after a choice";
  }
  // On the bar, off its buttons: only the automatic play ends.
  wnd.m_ChiPengHu.SetBtState(1, 0, 0, 0, 0);
  t.host.Frames(10);
  const CRect bar = wnd.m_ChiPengHu.GetWorldRect();
  wnd.Take();
  // Three pixels inside the bar's corner lies on none of its buttons.
  t.host.Click(bar.left + 3, bar.top + 3);
  EXPECT_EQ(Lines{"CloseAutoChuPai"}, wnd.Take());

  // The choice window: a group, then the close button.
  BYTE items[3][4] = {{8, 12, 16, 0}, {12, 16, 20, 0}, {16, 20, 24, 0}};
  ASSERT_TRUE(wnd.m_SelectWnd.SetSelectItem(items, 3, 3));
  t.host.Frames(1);
  // A tile of group 1, so the hook receives 1.
  CPoint c = wnd.m_SelectWnd.GetTile(1, 1).GetWorldRect().CenterPoint();
  t.host.Move(c.x, c.y);
  wnd.Take();
  t.host.Click(c.x, c.y);
  EXPECT_EQ(Lines({"SelectWnd 1", "CloseAutoChuPai"}), wnd.Take());
  ASSERT_TRUE(wnd.m_SelectWnd.SetSelectItem(items, 3, 3));
  t.host.Frames(1);
  // The close button reports kSelectClosed, which is 255.
  c = wnd.m_SelectWnd.GetCloseBt().GetWorldRect().CenterPoint();
  t.host.Click(c.x, c.y);
  EXPECT_EQ(Lines({"SelectWnd 255", "CloseAutoChuPai"}), wnd.Take());

  // The buttons reach the window's OnMouseClick with their ids.
  wnd.ShowRightButton(TRUE);
  const std::vector<CBaseWnd*> buttons = {&wnd.m_StartBt, &wnd.m_SecondBt, &wnd.m_RightBt};
  // Each button is clicked alone and the recorded list is read; the window's OnMouseClick records
  // each by its id.
  orvtest::ExpectEachAloneClicks(t.host, wnd.calls, buttons, buttons);
  wnd.Take();

  // A release on the use-error note hides it, and the program hears it.
  wnd.OpenDisUseErrorNote(TRUE);
  t.host.Frames(1);
  c = wnd.m_UseErrorNote.GetWorldRect().CenterPoint();
  wnd.Take();
  t.host.Click(c.x, c.y);
  EXPECT_FALSE(Shown(wnd.m_UseErrorNote));
  // 80 is the use-error note's id, so the release reaches the window as well as hiding the note.
  EXPECT_EQ(Lines{"click 80"}, wnd.Take());
}

// [SECTION] Sound

// The tile types that have a name, with their place in a voice's block.
const struct {
  BYTE type;
  int offset;
} kNamedTiles[] = {
    {36, 0},  {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},
    {37, 11}, {34, 12}, {31, 13}, {32, 14}, {33, 15}, {11, 20}, {12, 21}, {13, 22}, {14, 23}, {15, 24},
    {16, 25}, {17, 26}, {18, 27}, {19, 28}, {21, 29}, {22, 30}, {23, 31}, {24, 32}, {25, 33}, {26, 34},
    {27, 35}, {28, 36}, {29, 37}, {35, 38},
};

TEST_F(MaJiangGameWndTest, EveryTileTypeIsNamedInEachVoiceAndNothingElseIs) {
  orvtest::GameTestHost host(1004);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  SoundLog log;
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  wnd.SetMusic(0, 1, 0, FALSE);
  // The first name of each voice: voice 0 starts at 300147 and voice 1 at 300186. Voice 2 has
  // none.
  const DWORD block[2] = {300147, 300186};
  for (BYTE voice = 0; voice < 3; ++voice) {
    wnd.SetPosWavType(2, voice);
    std::set<std::string> named;
    // Every BYTE value is tried. Only the 34 types in kNamedTiles are named, each at its voice's
    // first name plus its offset.
    for (int type = 0; type < 256; ++type) {
      wnd.PlayDropMjWav(2, static_cast<BYTE>(type));
      Lines heard = log.Take();
      int offset = -1;
      for (const auto& t : kNamedTiles) {
        if (t.type == type) offset = t.offset;
      }
      if (offset < 0 || voice > 1) {
        EXPECT_EQ(Lines{}, heard) << "voice " << int(voice) << " type " << type;
        continue;
      }
      EXPECT_EQ(Lines{"play " + std::to_string(block[voice] + offset)}, heard) << "voice " << int(voice) << " type "
                                                                               << type;
      // Each named type must give a different line; 34 entries with distinct offsets make 34
      // names.
      named.insert(heard.empty() ? "" : heard[0]);
    }
    // Voice 2 names nothing, so its set stays empty.
    EXPECT_EQ(voice > 1 ? 0u : 34u, named.size()) << "distinct names, voice " << int(voice);
  }
  // The cases worth naming: 一筒 in each voice.
  wnd.SetPosWavType(0, 0);
  wnd.PlayDropMjWav(0, 1);
  wnd.SetPosWavType(0, 1);
  wnd.PlayDropMjWav(0, 1);
  // Type 1 has offset 1, giving 300147 + 1 and 300186 + 1.
  EXPECT_EQ(Lines({"play 300148", "play 300187"}), log.Take());
}

TEST_F(MaJiangGameWndTest, CallsAreHeardByActionAndSeatsTheTableLacksSpeakWithVoiceZero) {
  orvtest::GameTestHost host(1001);
  MjWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  SoundLog log;
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  wnd.SetMusic(0, 1, 0, FALSE);
  // Every seat speaks with voice 1. Seat 4 is not a seat, so it is heard from voice 0's names.
  for (BYTE seat = 0; seat < 4; ++seat) wnd.SetPosWavType(seat, 1);
  const struct {
    DWORD action;
    int offset;  // -1 silent
  } cases[] = {{0, -1},  {1, -1},  {2, 10},  {3, -1},  {4, 19},   {6, -1},   {8, 16},           {16, 16},
               {24, -1}, {32, -1}, {64, 17}, {128, 17}, {192, -1}, {256, -1}, {0xFFFFFFFFu, -1}};
  for (const auto& c : cases) {
    for (BYTE seat : {3, 4}) {
      wnd.PlayActionMjWav(seat, c.action);
      const DWORD block = seat == 3 ? 300186 : 300147;
      const Lines expected = c.offset < 0 ? Lines{} : Lines{"play " + std::to_string(block + c.offset)};
      EXPECT_EQ(expected, log.Take()) << "action " << c.action << " seat " << int(seat);
    }
  }
  wnd.SetPosWavType(1, 0);
  for (DWORD action : {2u, 4u, 8u, 16u, 64u, 128u}) wnd.PlayActionMjWav(1, action);
  // Seat 1 is now on voice 0, giving 300147 plus the offsets 10, 19, 16, 16, 17 and 17.
  EXPECT_EQ(Lines({"play 300157", "play 300166", "play 300163", "play 300163", "play 300164", "play 300164"}),
            log.Take());
  wnd.PlayBuHuaMjWav(1);
  wnd.PlayBuHuaMjWav(2);
  wnd.PlayBuHuaMjWav(9);
  // The flower call has offset 18. That gives 300165 for seat 1 on voice 0, 300204 for seat 2
  // still on voice 1, and 300165 for seat 9, which is off the table and so uses voice 0.
  EXPECT_EQ(Lines({"play 300165", "play 300204", "play 300165"}), log.Take());
  // On voice 2 no call, flower or tile is named.
  wnd.SetPosWavType(2, 2);
  wnd.PlayBuHuaMjWav(2);
  wnd.PlayActionMjWav(2, 4);
  wnd.PlayDropMjWav(2, 5);
  EXPECT_EQ(Lines{}, log.Take()) << "voice 2 is silent";
}

TEST_F(MaJiangGameWndTest, EveryMahjongSoundNeedsTheEffectsSwitchTheFlowersToo) {
  MjWndTable<MjWnd> t;
  MjWnd& wnd = t.wnd;
  SoundLog log;
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  // Four tiles for seat 0, so its flower discard has a hand to come from.
  std::vector<std::pair<WORD, BYTE>> backs(4, {0, 41});
  SMsgShuPai r = Record(backs, 0);
  ASSERT_TRUE(wnd.m_ShouPai[0].TakeAllMaJiang(r));

  // Effects off, as built: nothing is heard, yet the tiles still fly.
  auto everything = [&] {
    wnd.PlayDropMjWav(1, 5);
    wnd.PlayActionMjWav(1, 4);
    wnd.PlayBuHuaMjWav(1);
    // Called directly, as a control would call it, with the tile flying from (300, 600).
    wnd.OnDorpAMaJiang(1, Id(5), CPoint(300, 600));
    EXPECT_TRUE(wnd.DorpAHua(0, Id(44)));
  };
  // Effects are still off, as Build left them.
  everything();
  EXPECT_EQ(Lines{}, log.Take());
  // Seat 1's pool got the tile and seat 0's the flower, with no sound.
  EXPECT_EQ(1, wnd.m_PaiChi.GetPart(1).GetMjNum());
  EXPECT_EQ(1, wnd.m_PaiChi.GetPart(0).GetHuaNum());

  // The resource manager's own switch holds them back as well.
  wnd.SetMusic(0, 1, 0, FALSE);
  CResMng::m_pResMng->OpenEffect(FALSE);
  everything();
  // Turned back on before the run below, which must be heard.
  CResMng::m_pResMng->OpenEffect(TRUE);
  EXPECT_EQ(Lines{}, log.Take());

  everything();
  // Both seats are on voice 0. Tile type 5 is 300147 + 5, action 4 is + 19 and the flower call +
  // 18; OnDorpAMaJiang names Id(5) as type 5 again, and DorpAHua plays seat 0's flower call.
  EXPECT_EQ(Lines({"play 300152", "play 300166", "play 300165", "play 300152", "play 300165"}), log.Take());
  // A tile id that is no tile still lands, unnamed.
  wnd.OnDorpAMaJiang(2, 3, CPoint(300, 300));
  wnd.OnDorpAMaJiang(2, 200, CPoint(300, 300));
  EXPECT_EQ(Lines{}, log.Take());
  // A 0 second argument turns effects off again, silencing the flower call.
  wnd.SetMusic(0, 0, 0, FALSE);
  wnd.PlayBuHuaMjWav(0);
  EXPECT_EQ(Lines{}, log.Take());
}

// [SECTION] Pictures

void MjDealAndSave(WORD game, int w, int h, const std::string& name) {
  MjWndTable<MjWnd> t(game, w, h);
  MjWnd& wnd = t.wnd;
  // DealMaJiangTable fills the table from the game records and returns what it dealt; the checks
  // compare that with the controls.
  const orvtest::SMaJiangDealt dealt = orvtest::DealMaJiangTable(wnd, game);
  EXPECT_EQ(game == 1004 ? 144 : 136, dealt.wallTiles);
  EXPECT_EQ(dealt.wallTiles, wnd.m_PaiCheng.GetMjCount());
  EXPECT_EQ(dealt.tilesLeft, wnd.m_PaiCheng.GetMjNum()) << "the wall from its record";
  for (BYTE seat = 0; seat < 4; ++seat) {
    EXPECT_GE(dealt.melds[seat], 1) << "seat " << int(seat) << " holds a meld";
    CCtrlPaiChiPart& part = wnd.m_PaiChi.GetPart(seat);
    EXPECT_EQ(dealt.discards[seat], part.GetMjNum()) << int(seat);
    EXPECT_EQ(dealt.flowers[seat], part.GetHuaNum()) << int(seat);
    // Three tiles a meld and one over, two over for the seat to act (a
    // concealed kong shows its fourth tile too).
    const int shown = static_cast<int>(wnd.m_ShouPai[seat].GetNumber());
    // The acting seat shows at least 14 tiles and every other seat at least 13.
    EXPECT_GE(shown, 13 + (seat == dealt.actingSeat ? 1 : 0)) << int(seat);
  }
  if (game == 1004) {
    int flowers = 0;
    for (int f : dealt.flowers) flowers += f;
    EXPECT_GT(flowers, 0) << "the 144-tile wall deals flowers";
  }
  // The joker label shows for every game here except 1002.
  EXPECT_EQ(game != 1002, Shown(wnd.m_PeiLabel));
  // The dealer's pool part carries type 5, as in the dealer test.
  EXPECT_EQ(5, wnd.m_PaiChi.GetPart(dealt.dealer).GetFXType());
  // The action bar is slid in with its first button, so it appears in the picture.
  wnd.m_ChiPengHu.SetBtState(1, 1, 0, 0, 0);
  t.host.Frames(12);
  EXPECT_FALSE(t.host.SavePng(name).empty());
}

TEST_F(MaJiangGameWndTest, AFullTableOf136TilesWithAJoker) {
  // The table layout file replaces the class's layout for this test.
  LoadLayout(orvtest::MaJiangTableLayout());
  MjDealAndSave(1001, 1024, 768, "mahjongwnd/xuzhou_1001");
}

TEST_F(MaJiangGameWndTest, AFullTableOf144TilesWithFlowers) {
  LoadLayout(orvtest::MaJiangTableLayout());
  MjDealAndSave(1004, 1024, 768, "mahjongwnd/wenzhou_1004");
}

TEST_F(MaJiangGameWndTest, AFullTableBetweenTheSizes) {
  LoadLayout(orvtest::MaJiangTableLayout());
  // 900 x 700 lies between the compiled limits, so each anchor is interpolated.
  MjDealAndSave(1002, 900, 700, "mahjongwnd/dazhong_1002_900x700");
}

TEST_F(MaJiangGameWndTest, AFullTableByTheCompiledLayoutAtTheSmallestSize) {
  // No LoadLayout here, so the compiled layout is drawn at its Min size of 700 x 500.
  MjDealAndSave(1002, 700, 500, "mahjongwnd/dazhong_1002_compiled_min");
}

}  // namespace
