// The two-seat card table shared by C2B2KGameWnd, CNGNGameWnd and
// CPoker2GameWnd, tested on each of them; what only one window has is in
// that window's own test.
//
// [SECTION] Fixtures     the windows, layout files, a hooked window
// [SECTION] Build        ids, state after Build, failures
// [SECTION] Layout       anchors, placement table, idempotence, defaults
// [SECTION] Operations   show and hide sets, ClearForStart, texts, clock
// [SECTION] Sound        effects and music through the resource manager
// [SECTION] Input        clicks reaching the hooks
#include "gamesdk/windows/2B2KGameWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "gamesdk/GameResTable.h"
#include "platform/core/Path.h"
#include "gamesdk/windows/NGNGameWnd.h"
#include "gamesdk/windows/Poker2GameWnd.h"
#include "tests/support/GameDealC2B2K.h"
#include "tests/support/GameDealNGN.h"
#include "tests/support/GameDealPoker2.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixtures

typedef CTwoSeatPokerWnd T2;
using orvtest::Lines;

// Member pairs a child id with the control expected under it. The Build test checks each pair
// through GetChildWnd, IsBuild and GetFatherWnd, and rejects an id seen twice.
struct Member {
  DWORD id;
  CBaseWnd* ctrl;
};

// What the shared tests need to know of each window.
struct C2B2KTraits {
  // Each traits struct gives the shared typed tests the concrete window, its label, the game id
  // handed to GameTestHost, the source name and numbers searched in the failure log, the window's
  // extra members, and its dealer.
  typedef C2B2KGameWnd Wnd;
  // kName becomes the suffix of every typed test's name through WindowName below.
  static constexpr const char* kName = "C2B2KGameWnd";
  // kGameId goes to GameTestHost and must equal g_wGameID after Build. The failure test uses
  // package 1003 instead.
  static constexpr WORD kGameId = 2007;
  // kSource is searched alone in the captured log, and also with ".\\" before it and two blanks
  // after it as the tail of each log entry.
  static constexpr const char* kSource = "2B2KGameWnd";
  // kBuildLine and kBombLine are the numbers expected right after that tail, each followed by
  // "\r\n", in the Build failure entry and the bomb picture entry.
  static constexpr int kBuildLine = 509;
  static constexpr int kBombLine = 947;
  static constexpr const char* kGallery = "2b2kwnd";
  // This window adds no child beyond the shared two-seat set, so the Build test checks only the
  // common list for it.
  static std::vector<Member> OwnMembers(Wnd&) { return {}; }
  static void Deal(Wnd& wnd) { orvtest::DealC2B2K(wnd, kGameId); }
};

struct NGNTraits {
  typedef CNGNGameWnd Wnd;
  static constexpr const char* kName = "CNGNGameWnd";
  static constexpr WORD kGameId = 2010;
  static constexpr const char* kSource = "NGNGameWnd";
  static constexpr int kBuildLine = 528;
  static constexpr int kBombLine = 1081;
  static constexpr const char* kGallery = "ngnwnd";
  // Four extra children, ids 1001 to 1004, are appended to the shared list, so they also go
  // through the duplicate check and the parent checks.
  static std::vector<Member> OwnMembers(Wnd& wnd) {
    return {{1001, &wnd.m_XiaZhuNum[0]}, {1002, &wnd.m_XiaZhuNum[1]}, {1003, &wnd.m_XiaZhuAj},
            {1004, &wnd.m_XiaZhuBack}};
  }
  static void Deal(Wnd& wnd) { orvtest::DealNGN(wnd, kGameId); }
};

struct Poker2Traits {
  typedef CPoker2GameWnd Wnd;
  static constexpr const char* kName = "CPoker2GameWnd";
  static constexpr WORD kGameId = 2005;
  static constexpr const char* kSource = "Poker2GameWnd";
  static constexpr int kBuildLine = 517;
  static constexpr int kBombLine = 1022;
  static constexpr const char* kGallery = "poker2wnd";
  // One extra child under 1001. Sharing that id with NGN's first extra is harmless, because each
  // typed test builds only one window.
  static std::vector<Member> OwnMembers(Wnd& wnd) { return {{1001, &wnd.m_PlayerTable}}; }
  static void Deal(Wnd& wnd) { orvtest::DealPoker2(wnd, kGameId); }
};

using orvtest::Shown;

// The class's anchors as compiled: a file naming only the two anchors
// whose compiled value is not their default, with the default limits.
const char kC2B2KCompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n";

// Keys in the order of the two-seat anchors.
const char* const kC2B2KKeys[] = {"Compass",     "StartBt",       "Player_Up",    "Player_Down",    "ResultWnd",
                                  "OutPoker_Up", "OutPoker_Down", "HandPoker_Up", "HandPoker_Down", "ChuPaiBt",
                                  "Info_Up",     "Info_Down",     "Ready_Up",     "Ready_Down",     "FaPaiPoker",
                                  "Bomb",        "Face_Up",       "Face_Down",    "Watch_Up",       "Watch_Down"};
// Twenty keys. The static_assert ties the count to A_POINT_TABLE, so any anchor index at or past
// kC2B2KKeyed is a built-in one that no layout file names.
constexpr int kC2B2KKeyed = sizeof(kC2B2KKeys) / sizeof(kC2B2KKeys[0]);
static_assert(kC2B2KKeyed == T2::A_POINT_TABLE, "the keyed anchors come first");

// Distinct values for every key.
using orvtest::DistinctMax;
using orvtest::DistinctMin;

// Maps a built-in anchor to its compiled Min point. Only the indices kC2B2KKeyed to kC2B2KKeyed+2
// are valid. The checks in the layout tests show the order is the points table (470,20), the prop
// bar (0,20) and the right buttons (600,420).
CPoint C2B2KBuiltInMin(int i) {
  static const CPoint v[] = {CPoint(470, 20), CPoint(0, 20), CPoint(600, 420)};
  return v[i - kC2B2KKeyed];
}
// Max points in the same order. For example, A_POINT_TABLE gives (770,20), which matches the
// compiled GetMax checked in the first layout test.
CPoint C2B2KBuiltInMax(int i) {
  static const CPoint v[] = {CPoint(770, 20), CPoint(0, 20), CPoint(855, 640)};
  return v[i - kC2B2KKeyed];
}

// A layout whose keyed anchors all differ, so a control placed on the wrong anchor lands on a
// point no other anchor produces.
std::string C2B2KFullLayout() { return orvtest::DistinctLayout(kC2B2KKeys, kC2B2KKeyed); }

// The anchor for a window of w x h, computed from the values written.
CPoint C2B2KExpected(int anchor, int w, int h) {
  // Keyed anchors take the distinct values the full layout wrote. Built-in ones keep their
  // compiled points, because the file cannot change them. LayoutPointAt then places the point
  // between Min and Max for the given size.
  const CPoint a = anchor < kC2B2KKeyed ? DistinctMin(anchor) : C2B2KBuiltInMin(anchor);
  const CPoint b = anchor < kC2B2KKeyed ? DistinctMax(anchor) : C2B2KBuiltInMax(anchor);
  return orvtest::LayoutPointAt(a, b, w, h);
}

template <typename Traits>
class TwoSeatWndTest : public orvtest::GameWndLayoutTest {
 protected:
  typedef typename Traits::Wnd W;

  // All three windows share the two-seat anchors, so each fixture is seeded with the same compiled
  // C2B2K layout text next to the window's own Layout().
  TwoSeatWndTest() : GameWndLayoutTest(W::Layout(), kC2B2KCompiledLayout) {}
};

}  // namespace

// The windows the shared tests run on, named after their classes.
typedef ::testing::Types<C2B2KTraits, NGNTraits, Poker2Traits> TwoSeatWindows;
// Gives gtest a readable type name, so a failure reads as TwoSeatWndTest/CNGNGameWnd instead of a
// type index.
struct WindowName {
  template <typename Traits>
  static std::string GetName(int) {
    return Traits::kName;
  }
};
TYPED_TEST_SUITE(TwoSeatWndTest, TwoSeatWindows, WindowName);

namespace {

// [SECTION] Build

TYPED_TEST(TwoSeatWndTest, EveryMemberIsTheWindowsChildUnderItsId) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The children every two-seat window builds, each under its id. The ids are not contiguous and
  // are not in member order, so each pair is listed explicitly.
  std::vector<Member> members = {
      {1, &wnd.m_Timer},          {2, &wnd.m_StartBt},        {24, &wnd.m_SecondBt},       {3, &wnd.m_FpsText},
      {4, &wnd.m_Player[0]},      {6, &wnd.m_Player[1]},      {51, &wnd.m_ReadyMark[0]},   {49, &wnd.m_ReadyMark[1]},
      {41, &wnd.m_ChatPic[0]},    {42, &wnd.m_ChatPic[1]},    {45, &wnd.m_ChatText[0]},    {46, &wnd.m_ChatText[1]},
      {8, &wnd.m_ResultWnd},      {47, &wnd.m_PointPerGame},  {52, &wnd.m_PropWnd},        {94, &wnd.m_BuyNote},
      {93, &wnd.m_UseErrorNote},  {95, &wnd.m_GiveItemToAll}, {96, &wnd.m_ItemHint},       {12, &wnd.m_OutPoker[0]},
      {14, &wnd.m_OutPoker[1]},   {16, &wnd.m_TopHand},       {18, &wnd.m_MyPoker},        {29, &wnd.m_PokerGif},
      {34, &wnd.m_Bomb},          {9, &wnd.m_PlayBt[0]},      {10, &wnd.m_PlayBt[1]},      {11, &wnd.m_PlayBt[2]},
      {35, &wnd.m_AutoTiShi},     {36, &wnd.m_RightBt1},      {37, &wnd.m_AutoChuPaiPic},  {38, &wnd.m_RightBt2},
      {20, &wnd.m_InfoPic[0]},    {22, &wnd.m_InfoPic[1]},    {30, &wnd.m_FacePic[0]},     {32, &wnd.m_FacePic[1]},
      {97, &wnd.m_MessageLine},
  };
  // Window-specific members are appended before the loop, so their ids must not collide with the
  // shared ones.
  for (const Member& own : TypeParam::OwnMembers(wnd)) members.push_back(own);
  std::set<DWORD> ids;
  for (const Member& m : members) {
    // set::insert returns false in .second when the id was already inserted, which flags a
    // duplicate.
    EXPECT_TRUE(ids.insert(m.id).second) << "id " << m.id << " twice";
    EXPECT_EQ(m.ctrl, wnd.GetChildWnd(m.id)) << m.id;
    EXPECT_TRUE(m.ctrl->IsBuild()) << m.id;
    EXPECT_EQ(&wnd, m.ctrl->GetFatherWnd()) << m.id;
  }
  // m_pHandPoker is indexed by side: 0 is the opponent's hand at the top, 1 is the own hand.
  EXPECT_EQ(&wnd.m_TopHand, wnd.m_pHandPoker[0]);
  EXPECT_EQ(&wnd.m_MyPoker, wnd.m_pHandPoker[1]);
  // Panel 0 is seat 3 and panel 1 is seat 1. The clock test relies on the same mapping: seat 3
  // counts at the top, seat 1 at the bottom.
  EXPECT_EQ(3, wnd.m_Player[0].GetSeat()) << "the opponent's panel sits at the top place";
  EXPECT_EQ(1, wnd.m_Player[1].GetSeat());
  EXPECT_STREQ("2人扑克牌", wnd.GetName());
  EXPECT_EQ(TypeParam::kGameId, g_wGameID);

  // State after Build.
  EXPECT_EQ(0, wnd.GetAutoChuPai());
  // Automatic play starts off, with its value at -1. The operations test checks that showing and
  // hiding controls leaves both unchanged.
  EXPECT_EQ(-1, wnd.GetAutoChuPaiValue());
  EXPECT_EQ(-1, wnd.m_nExtra1);
  EXPECT_EQ(0, wnd.m_nExtra2);
  EXPECT_EQ(-1, wnd.m_nSeatValue[0]);
  EXPECT_EQ(-1, wnd.m_nSeatValue[1]);
  EXPECT_TRUE(wnd.IsActivate());
  // Both sound switches are off after Build. The sound test relies on this when it expects an
  // empty log before SetMusic.
  EXPECT_EQ(0, wnd.GetMusicSwitch());
  EXPECT_EQ(0, wnd.GetEffectSwitch());
  EXPECT_EQ(2, wnd.GetSeatNum());
  // Controls that Build leaves hidden until an operation shows them.
  for (CBaseWnd* hidden : std::vector<CBaseWnd*>{&wnd.m_PlayBt[0], &wnd.m_PlayBt[1], &wnd.m_PlayBt[2], &wnd.m_AutoTiShi,
                                                 &wnd.m_RightBt1, &wnd.m_AutoChuPaiPic, &wnd.m_RightBt2,
                                                 &wnd.m_ChatPic[0], &wnd.m_ChatPic[1], &wnd.m_ChatText[0],
                                                 &wnd.m_ChatText[1], &wnd.m_BuyNote, &wnd.m_UseErrorNote,
                                                 &wnd.m_ItemHint, &wnd.m_Timer}) {
    EXPECT_FALSE(Shown(*hidden)) << hidden->GetID();
  }
  // The bomb is the exception: it is shown but has no background picture, so nothing is drawn
  // until ShowBomb gives it one.
  EXPECT_TRUE(Shown(wnd.m_Bomb)) << "shown, with no picture until ShowBomb";
  EXPECT_EQ(nullptr, wnd.m_Bomb.GetBgPic());
  EXPECT_TRUE(wnd.IsStartBtShow());
  // The FPS text and the bomb lack WND_ATTR_MOUSE, so clicks pass through them to what lies below.
  EXPECT_FALSE(wnd.m_FpsText.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_FALSE(wnd.m_Bomb.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(0xFF00FF00u, wnd.m_MessageLine.GetFontColor());
  // The top hand is built small: its backs fan out over six steps of 2.
  EXPECT_EQ(2, wnd.m_TopHand.GetPKSpaceX(0));
  EXPECT_EQ(0, wnd.m_TopHand.GetPKSpaceX(6));
  // Played rows use a step of 15. After ClearForStart the top hand uses the same 15 for every
  // card.
  EXPECT_EQ(15, wnd.m_OutPoker[0].GetPKSpaceX(0));
}

TYPED_TEST(TwoSeatWndTest, APackageWithoutPicturesBuildsAWindowThatLogsRunsAndTakesClicks) {
  typedef typename TypeParam::Wnd W;
  orvtest::LogCapture log;
  // 1003 has no pictures of its own: every picture control fails to build.
  orvtest::GameTestHost host(1003);
  W unbuilt;
  // These calls run on a window that was never built. They must return without touching the
  // missing controls, and the test passes by not crashing.
  unbuilt.UpdateCtrlPos();  // before any control exists
  unbuilt.ClearForStart();
  unbuilt.SetRemainPaiNum(0, 3);

  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  // The start button fails to build without its pictures, yet Build still returns true. The window
  // then runs frames, takes clicks and operations with that control unbuilt.
  EXPECT_FALSE(wnd.m_StartBt.IsBuild());
  EXPECT_GE(host.Frames(3), 1);
  // Clicks across the whole host area reach whatever controls did build. Every operation after it
  // must also cope with the unbuilt ones.
  orvtest::ClickEverywhere(host);
  wnd.ClearForStart();
  wnd.ShowChuPaiBt(1, 1, 1);
  wnd.ShowAutoTiShi();
  wnd.ShowRightButton(TRUE);
  wnd.CloseAutoChuPai();
  wnd.ShowBomb(1);
  wnd.ShowFace(1, 1, 0);
  wnd.SetRemainPaiNum(0, 3);
  wnd.OpenChatMsg(1, "hi");
  wnd.m_Timer.SetTime(3, 5);
  CRect bigger(0, 0, 1024, 768);
  // Resizing to 1024x768 moves every control, built or not.
  wnd.SetScreenRect(bigger);
  EXPECT_GE(host.Frames(2), 1);

  const std::string text = log.Finish();
  // When the log capture is unavailable, the content checks are skipped and only the absence of a
  // crash is tested.
  if (log.ok()) {
    EXPECT_NE(std::string::npos, text.find(TypeParam::kSource)) << text;
    // The clock and the start button have no pictures; the FPS text needs
    // none. Forty places, no blank before 11, 21 and 31.
    EXPECT_NE(std::string::npos, text.find("Build主窗口中的控件出错1<0> 2<0> 3<1> 4<1>")) << text;
    EXPECT_NE(std::string::npos, text.find(" 10<1>11<1> ")) << text;
    EXPECT_NE(std::string::npos, text.find(" 39<1> 40<1>")) << text;
    EXPECT_NE(std::string::npos, text.find("炸弹图片没有找到,<1>")) << text;
    // Entries end with the window's source file and the line.
    const std::string file = std::string(".\\") + TypeParam::kSource + "  ";
    // The place list ends at 40, and two blanks then lead into the file and number tail.
    EXPECT_NE(std::string::npos, text.find("40<1>  ")) << text;
    EXPECT_NE(std::string::npos, text.find(file + std::to_string(TypeParam::kBuildLine) + "\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find(file + std::to_string(TypeParam::kBombLine) + "\r\n")) << text;
  }
}

// [SECTION] Layout

TYPED_TEST(TwoSeatWndTest, CompiledAnchorsAndTheDefaultsOfAFileWithoutTheKeys) {
  // A fresh CWndPosLayout holds the compiled anchors, so these values apply before any file is
  // read.
  CWndPosLayout fresh(T2::AnchorTable());
  ASSERT_EQ(T2::A_COUNT, fresh.GetCount());
  EXPECT_EQ(CPoint(550, 466), fresh.GetMin(T2::A_START_BT));
  EXPECT_EQ(CPoint(780, 710), fresh.GetMax(T2::A_START_BT));
  EXPECT_EQ(CPoint(230, -15), fresh.GetMin(T2::A_PLAYER_UP));
  // FaPaiPoker and Bomb are the two anchors whose compiled value differs from the value a missing
  // key gives.
  EXPECT_EQ(CPoint(50, 300), fresh.GetMin(T2::A_FA_PAI_POKER)) << "compiled, not the default";
  EXPECT_EQ(CPoint(50, 300), fresh.GetMax(T2::A_BOMB));
  EXPECT_EQ(CPoint(600, 420), fresh.GetMin(T2::A_RIGHT_BT));
  EXPECT_EQ(CPoint(770, 20), fresh.GetMax(T2::A_POINT_TABLE));

  orvtest::TempDir dir;
  // The file names only StartBt's Min. Loading it replaces every keyed anchor: missing keys take
  // their per-key default, and built-in anchors keep their compiled points.
  orvtest::WriteFile(dir / "l.ini", "[Min]\nStartBt=(1,2)\n[Max]\n");
  const orvtest::SavedWndLimits limits;
  ASSERT_TRUE(fresh.LoadFile(platform::ToSystemPath(dir / "l.ini").c_str()));
  EXPECT_EQ(CPoint(1, 2), fresh.GetMin(T2::A_START_BT));
  // Defaults differ by key: (0,0) for FaPaiPoker and Bomb, but (480,475) for the Max of
  // Watch_Down, as the next checks show.
  EXPECT_EQ(CPoint(0, 0), fresh.GetMin(T2::A_FA_PAI_POKER)) << "a file without the key gives its default";
  EXPECT_EQ(CPoint(0, 0), fresh.GetMax(T2::A_BOMB));
  EXPECT_EQ(CPoint(480, 475), fresh.GetMax(T2::A_WATCH_DOWN));
  EXPECT_EQ(CPoint(0, 20), fresh.GetMin(T2::A_PROP_WND)) << "built in: no key";
}

TYPED_TEST(TwoSeatWndTest, EveryControlStandsAtItsAnchorPlusItsOffsetAtEverySize) {
  typedef typename TypeParam::Wnd W;
  this->LoadLayout(C2B2KFullLayout());
  // The sizes below rely on these global limits: 640 as the narrowest width and 760 as the tallest
  // height.
  ASSERT_EQ(640, MIN_DX_WND_WIDTH);
  ASSERT_EQ(760, MAX_DX_WND_HEIGHT);
  orvtest::GameTestHost host(TypeParam::kGameId, 1000, 760);
  W wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));

  typedef orvtest::AnchorRow Row;
  // Each row names a control, its anchor and its offset from it. For example, SecondBt sits at the
  // StartBt anchor plus (80,0), so at the smallest size it stands at DistinctMin(A_START_BT)
  // shifted 80 to the right.
  const Row rows[] = {
      {&wnd.m_StartBt, T2::A_START_BT, 0, 0},          {&wnd.m_SecondBt, T2::A_START_BT, 80, 0},
      {&wnd.m_Player[0], T2::A_PLAYER_UP, 0, 0},       {&wnd.m_ChatPic[0], T2::A_PLAYER_UP, -120, 30},
      {&wnd.m_ChatText[0], T2::A_PLAYER_UP, -110, 40}, {&wnd.m_Player[1], T2::A_PLAYER_DOWN, 0, 0},
      {&wnd.m_ChatPic[1], T2::A_PLAYER_DOWN, 50, -230}, {&wnd.m_ChatText[1], T2::A_PLAYER_DOWN, 60, -220},
      {&wnd.m_ResultWnd, T2::A_RESULT_WND, 0, 0},      {&wnd.m_TopHand, T2::A_HAND_POKER_UP, 0, 0},
      {&wnd.m_MyPoker, T2::A_HAND_POKER_DOWN, 0, 0},   {&wnd.m_PokerGif, T2::A_FA_PAI_POKER, 0, 0},
      {&wnd.m_Bomb, T2::A_BOMB, 0, 0},                 {&wnd.m_FacePic[0], T2::A_FACE_UP, 400, 0},
      {&wnd.m_FacePic[1], T2::A_FACE_DOWN, 0, 0},      {&wnd.m_PointPerGame, T2::A_POINT_TABLE, 214, 250},
      {&wnd.m_OutPoker[0], T2::A_OUT_POKER_UP, 0, 0},  {&wnd.m_OutPoker[1], T2::A_OUT_POKER_DOWN, 0, 0},
      {&wnd.m_PlayBt[0], T2::A_CHU_PAI_BT, 0, 0},      {&wnd.m_PlayBt[1], T2::A_CHU_PAI_BT, 90, 0},
      {&wnd.m_PlayBt[2], T2::A_CHU_PAI_BT, 180, 0},    {&wnd.m_AutoTiShi, T2::A_CHU_PAI_BT, -40, -100},
      {&wnd.m_MessageLine, T2::A_CHU_PAI_BT, 50, -25}, {&wnd.m_RightBt1, T2::A_RIGHT_BT, 70, 0},
      {&wnd.m_AutoChuPaiPic, T2::A_RIGHT_BT, 45, 10},  {&wnd.m_RightBt2, T2::A_RIGHT_BT, 70, 45},
      {&wnd.m_InfoPic[0], T2::A_INFO_UP, 0, 0},        {&wnd.m_InfoPic[1], T2::A_INFO_DOWN, 0, 0},
      {&wnd.m_ReadyMark[0], T2::A_READY_UP, 0, 0},     {&wnd.m_ReadyMark[1], T2::A_READY_DOWN, 0, 0},
  };
  struct Size {
    int w, h;
  };
  // The smallest size, the largest, and one in between. A control fixed to the wrong anchor or
  // offset would fail at least one of them.
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    orvtest::ExpectAtAnchors(
        rows, [&](int anchor) { return C2B2KExpected(anchor, size.w, size.h); }, size.w, size.h);
    // Fixed places, and the prop bar by its anchor's y only.
    EXPECT_EQ(CPoint(432, 220), wnd.m_BuyNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(387, 240), wnd.m_UseErrorNote.GetRect().TopLeft());
    EXPECT_EQ(CPoint(250, 200), wnd.m_GiveItemToAll.GetRect().TopLeft());
    // While closed, the prop bar sits at x -181. Once opened it moves to x 0, as the
    // repeated-sizes test shows.
    EXPECT_EQ(CPoint(-181, 270), wnd.m_PropWnd.GetRect().TopLeft());
    EXPECT_EQ(CPoint(20, 10), wnd.m_FpsText.GetRect().TopLeft()) << "never moved";
    // The clock's places: seat 3 the top, seat 1 the bottom, 0 and 2 none.
    EXPECT_EQ(C2B2KExpected(T2::A_WATCH_UP, size.w, size.h), wnd.m_Timer.GetSeatPos(3));
    EXPECT_EQ(C2B2KExpected(T2::A_WATCH_DOWN, size.w, size.h), wnd.m_Timer.GetSeatPos(1));
    EXPECT_EQ(CPoint(0, 0), wnd.m_Timer.GetSeatPos(0));
    EXPECT_EQ(CPoint(0, 0), wnd.m_Timer.GetSeatPos(2));
    // The panels' own status pictures at the Ready places.
    EXPECT_EQ(C2B2KExpected(T2::A_READY_UP, size.w, size.h), wnd.m_Player[0].GetInfoPic().GetWorldRect().TopLeft());
    EXPECT_EQ(C2B2KExpected(T2::A_READY_DOWN, size.w, size.h), wnd.m_Player[1].GetInfoPic().GetWorldRect().TopLeft());
  }
  // The Min size puts every anchor at its Min point.
  CRect smallest(0, 0, 640, 480);
  wnd.SetScreenRect(smallest);
  // At 640x480, LayoutPointAt returns the Min point with no offset left over.
  EXPECT_EQ(DistinctMin(T2::A_START_BT), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(DistinctMin(T2::A_OUT_POKER_DOWN), wnd.m_OutPoker[1].GetRect().TopLeft());
}

TYPED_TEST(TwoSeatWndTest, RepeatedSizesPlaceEveryChildTheSame) {
  typedef typename TypeParam::Wnd W;
  this->LoadLayout(C2B2KFullLayout());
  orvtest::GameTestHost host(TypeParam::kGameId, 1000, 760);
  W wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // Collects the rect of every child, plus those the panels place themselves, so the helper can
  // compare whole sets after each resize.
  auto places = [&]() {
    std::vector<CRect> all = orvtest::ChildRects(wnd, true);
    // Children of the panels, placed by the panels themselves.
    for (CCtrlPlayer& panel : wnd.m_Player) {
      all.push_back(panel.GetInfoPic().GetWorldRect());
      for (int line = 1; line <= CCtrlPlayer::kLines; ++line) all.push_back(panel.GetLine(line)->GetWorldRect());
    }
    return all;
  };
  orvtest::ExpectRepeatedSizesPlaceTheSame(wnd, places);
  CRect mid(0, 0, 777, 611);
  CRect big(0, 0, 1000, 760);
  // The points table and prop bar keep their state while they move.
  wnd.m_PointPerGame.CloseAni(FALSE);  // brings it out
  wnd.m_PropWnd.OpenAni(FALSE);
  // Going to the big size and back to mid must not reset the open state of the points table or the
  // prop bar.
  wnd.SetScreenRect(big);
  wnd.SetScreenRect(mid);
  EXPECT_TRUE(wnd.m_PointPerGame.IsOpen());
  EXPECT_TRUE(wnd.m_PropWnd.IsOpen());
  const CPoint table = C2B2KExpected(T2::A_POINT_TABLE, 777, 611);
  // Once open, the points table sits at its anchor plus (2,250). While closed, the row table above
  // placed it at plus (214,250).
  EXPECT_EQ(CPoint(table.x + 2, table.y + 250), wnd.m_PointPerGame.GetRect().TopLeft());
  EXPECT_EQ(CPoint(0, 270), wnd.m_PropWnd.GetRect().TopLeft());
}

TYPED_TEST(TwoSeatWndTest, TheDefaultLayoutAtTheSmallestSize) {
  typedef typename TypeParam::Wnd W;
  // Only the window limits are given, so every keyed anchor takes its per-key default. The anchors
  // on missing keys land at (0,0).
  this->LoadLayout("[Min]\nWndSize=(700,500)\n[Max]\nWndSize=(1024,768)\n");  // every key its default
  orvtest::GameTestHost host(TypeParam::kGameId, 700, 500);
  W wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  // The defaults here match the compiled Min for StartBt. SecondBt is 80 further right, at 630.
  EXPECT_EQ(CPoint(550, 466), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(630, 466), wnd.m_SecondBt.GetRect().TopLeft());
  // Player_Up's Min (230,-15) plus the bubble's offset (-120,30) gives (110,15).
  EXPECT_EQ(CPoint(110, 15), wnd.m_ChatPic[0].GetRect().TopLeft());
  // The message line sits at the ChuPaiBt anchor plus (50,-25), which puts that anchor's default
  // Min at (225,310).
  EXPECT_EQ(CPoint(275, 285), wnd.m_MessageLine.GetRect().TopLeft());
  EXPECT_EQ(CPoint(0, 0), wnd.m_PokerGif.GetRect().TopLeft()) << "a file without the key";
  EXPECT_EQ(CPoint(0, 0), wnd.m_Bomb.GetRect().TopLeft());
  EXPECT_EQ(270, wnd.m_PointPerGame.GetRect().top);
  EXPECT_EQ(270, wnd.m_PropWnd.GetRect().top);
  EXPECT_EQ(CPoint(700, 140), wnd.m_FacePic[0].GetRect().TopLeft());
  // The Max size: a Max value below its Min lands one short of it.
  CRect largest(0, 0, 1024, 768);
  wnd.SetScreenRect(largest);
  EXPECT_EQ(CPoint(780, 710), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(395, 2), wnd.m_Player[0].GetRect().TopLeft());
}

TYPED_TEST(TwoSeatWndTest, ControlsKeepTheirBuildPlacesUntilTheFirstSizeAndThenWithoutAFile) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  CRect screen(0, 0, 800, 600);
  // The window alone, as the program builds it before SetScreenRect.
  ASSERT_TRUE(wnd.Build(screen, host.Handle(), TypeParam::kGameId));
  EXPECT_EQ(CPoint(380, 565), wnd.m_StartBt.GetRect().TopLeft());
  EXPECT_EQ(CPoint(155, 45), wnd.m_Player[0].GetRect().TopLeft());
  EXPECT_EQ(CPoint(373, 546), wnd.m_Player[1].GetRect().TopLeft());
  EXPECT_EQ(CPoint(345, 225), wnd.m_Timer.GetRect().TopLeft());
  EXPECT_EQ(CPoint(200, 75), wnd.m_ResultWnd.GetRect().TopLeft());
  EXPECT_EQ(CPoint(400, 500), wnd.m_MessageLine.GetRect().TopLeft());
  CRect smallest(0, 0, 700, 500);
  wnd.SetScreenRect(smallest);
  // No layout file was loaded here, so the compiled (50,300) applies rather than the (0,0) of a
  // file without the key.
  EXPECT_EQ(CPoint(50, 300), wnd.m_PokerGif.GetRect().TopLeft()) << "compiled, no file read";
  EXPECT_EQ(CPoint(50, 300), wnd.m_Bomb.GetRect().TopLeft());
  EXPECT_EQ(CPoint(550, 466), wnd.m_StartBt.GetRect().TopLeft());
  // The window was built outside host.Build, so it is released explicitly.
  wnd.Release();
}

// [SECTION] Operations

TYPED_TEST(TwoSeatWndTest, OperationsShowAndHideTheirSets) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  struct Tracked {
    const char* name;
    CBaseWnd* ctrl;
  };
  const Tracked tracked[] = {
      {"9", &wnd.m_PlayBt[0]},        {"10", &wnd.m_PlayBt[1]},        {"11", &wnd.m_PlayBt[2]},
      {"35", &wnd.m_AutoTiShi},       {"36", &wnd.m_RightBt1},         {"37", &wnd.m_AutoChuPaiPic},
      {"38", &wnd.m_RightBt2},        {"8", &wnd.m_ResultWnd},         {"bubble0", &wnd.m_ChatPic[0]},
      {"text0", &wnd.m_ChatText[0]},  {"bubble1", &wnd.m_ChatPic[1]},  {"text1", &wnd.m_ChatText[1]},
      {"94", &wnd.m_BuyNote},         {"93", &wnd.m_UseErrorNote},     {"clock", &wnd.m_Timer},
      {"bomb", &wnd.m_Bomb},          {"start", &wnd.m_StartBt},
  };
  auto shown = [&]() {
    std::set<std::string> on;
    for (const Tracked& t : tracked) {
      if (Shown(*t.ctrl)) on.insert(t.name);
    }
    return on;
  };
  typedef std::set<std::string> S;
  // SetShowWindowType(1) hides a control and 0 shows it. Hiding the result window first leaves
  // only the bomb and the start button shown.
  wnd.m_ResultWnd.SetShowWindowType(1);
  ASSERT_EQ(S({"bomb", "start"}), shown());

  const struct {
    const char* what;
    std::function<void()> op;
    S expected;
  } steps[] = {
      {"ShowChuPaiBt(1,0,1)", [&] { wnd.ShowChuPaiBt(1, 0, 1); }, {"9", "11"}},
      {"ShowAutoTiShi", [&] { wnd.ShowAutoTiShi(); }, {"9", "11", "35"}},
      {"HideChuPaiBt", [&] { wnd.HideChuPaiBt(); }, {}},
      {"ShowChuPaiBt(0,1,0)", [&] { wnd.ShowChuPaiBt(0, 1, 0); }, {"10"}},
      {"ShowChuPaiBt(0,0,0)", [&] { wnd.ShowChuPaiBt(0, 0, 0); }, {}},
      {"ShowRightButton(1)", [&] { wnd.ShowRightButton(TRUE); }, {"36", "38"}},
      {"automatic play shown", [&] { wnd.m_AutoChuPaiPic.SetShowWindowType(0); }, {"36", "37", "38"}},
      {"CloseAutoChuPai", [&] { wnd.CloseAutoChuPai(); }, {"36", "38"}},
      {"OpenChatMsg(0, blank)", [&] { wnd.OpenChatMsg(0, " "); }, {"36", "38", "bubble0", "text0"}},
      {"OpenChatMsg(1, x)", [&] { wnd.OpenChatMsg(1, "x"); },
       {"36", "38", "bubble0", "text0", "bubble1", "text1"}},
      {"OpenChatMsg(2, x): no such seat", [&] { wnd.OpenChatMsg(2, "x"); },
       {"36", "38", "bubble0", "text0", "bubble1", "text1"}},
      {"OpenChatMsg(1, empty)", [&] { wnd.OpenChatMsg(1, ""); }, {"36", "38", "bubble0", "text0"}},
      {"the opponent's turn", [&] { wnd.m_Timer.SetTime(3, 20); }, {"36", "38", "bubble0", "text0", "clock"}},
      {"game over", [&] { wnd.m_ResultWnd.SetShowWindowType(0); wnd.ShowChuPaiBt(1, 1, 1); wnd.ShowAutoTiShi(); },
       {"36", "38", "bubble0", "text0", "clock", "8", "9", "10", "11", "35"}},
      {"ClearForStart", [&] { wnd.ClearForStart(); }, {"36", "38", "bubble0", "text0"}},
      {"notes", [&] { wnd.OpenDisBuyErrorNote(TRUE); wnd.OpenDisUseErrorNote(TRUE); },
       {"36", "38", "bubble0", "text0", "94", "93"}},
      {"notes hidden", [&] { wnd.OpenDisBuyErrorNote(FALSE); wnd.OpenDisUseErrorNote(FALSE); wnd.ShowRightButton(0); },
       {"bubble0", "text0"}},
  };
  // The bomb and the start button are the host's to hide.
  for (const auto& step : steps) {
    // Each step starts from the state the previous step left, so the expected sets follow one
    // another and the order cannot change.
    step.op();
    S expected = step.expected;
    expected.insert({"bomb", "start"});
    EXPECT_EQ(expected, shown()) << step.what;
  }
  // None of the steps, not even CloseAutoChuPai, changed automatic play or its value.
  EXPECT_EQ(0, wnd.GetAutoChuPai());
  EXPECT_EQ(-1, wnd.GetAutoChuPaiValue());
}

TYPED_TEST(TwoSeatWndTest, ClearForStartEmptiesRowsAndHandsAndResetsThePictures) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Ten cards in each hand and one in each played row, plus set pictures, give ClearForStart
  // something to empty in every group.
  for (BYTE k = 0; k < 10; ++k) {
    wnd.m_TopHand.AddAPoker(0, k, FALSE);
    wnd.m_MyPoker.AddAPoker(static_cast<BYTE>(4 + k), k, FALSE);
  }
  wnd.m_OutPoker[0].AddAPoker(20, 0, TRUE);
  wnd.m_OutPoker[1].AddAPoker(24, 0, TRUE);
  for (int seat = 0; seat < 2; ++seat) {
    wnd.m_InfoPic[seat].SetInfoType(2);
    wnd.m_FacePic[seat].SetInfoType(1, 3);
    wnd.m_ReadyMark[seat].SetInfoType(1);
  }
  wnd.m_Player[0].GetInfoPic().SetInfoType(1);
  wnd.SetRemainPaiNum(0, 10);
  wnd.SetMessageBox("请出牌");
  wnd.m_Timer.SetTime(1, 9);
  wnd.OpenChatMsg(1, "好");

  // The clock stops and hides, all four groups empty, the top hand switches to spacing 15, the
  // message clears, and the status and face pictures return to 0. Ready marks, panel texts and
  // chat stay.
  wnd.ClearForStart();
  EXPECT_FALSE(wnd.m_Timer.IsRunning());
  EXPECT_FALSE(Shown(wnd.m_Timer));
  for (CCtrlPokerGroup* group : {&wnd.m_OutPoker[0], &wnd.m_OutPoker[1], wnd.m_pHandPoker[0], wnd.m_pHandPoker[1]}) {
    EXPECT_EQ(0, group->GetPkNum()) << group->GetID();
  }
  EXPECT_EQ(15, wnd.m_TopHand.GetPKSpaceX(0)) << "normal spacing from now on";
  EXPECT_EQ(15, wnd.m_TopHand.GetPKSpaceX(8));
  EXPECT_EQ("", std::string(wnd.m_MessageLine.GetName()));
  for (int seat = 0; seat < 2; ++seat) {
    EXPECT_EQ(0, wnd.m_InfoPic[seat].GetInfoType()) << seat;
    EXPECT_EQ(0, wnd.m_FacePic[seat].GetInfoType()) << seat;
    EXPECT_EQ(1, wnd.m_ReadyMark[seat].GetInfoType()) << "ready marks stay";
  }
  // The panels are the host's: texts and status stay.
  EXPECT_EQ(std::string("剩[10]张"), std::string(wnd.m_Player[0].GetText(4)));
  EXPECT_EQ(1, wnd.m_Player[0].GetInfoPic().GetInfoType());
  EXPECT_TRUE(Shown(wnd.m_ChatText[1]));
}

TYPED_TEST(TwoSeatWndTest, SeatsOutsideTheTableAreIgnored) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  const struct {
    std::function<void()> op;
    int seat;
    const char* text;
  } remain[] = {
      {[&] { wnd.SetRemainPaiNum(0, 5); }, 0, "剩[5]张"},
      {[&] { wnd.SetRemainPaiNum(0, 0); }, 0, "结束"},
      {[&] { wnd.SetRemainPaiNum(0, 1); }, 0, "剩[1]张"},
      {[&] { wnd.SetRemainPaiNum(0, -3); }, 0, "结束"},
      {[&] { wnd.SetRemainPaiNum(1, 5); }, 1, ""},
      {[&] { wnd.SetRemainPaiNum(3, 5); }, 0, "结束"},
  };
  for (const auto& c : remain) {
    c.op();
    EXPECT_EQ(std::string(c.text), std::string(wnd.m_Player[c.seat].GetText(4)));
  }

  // ShowFace takes the side first, and neither empties the played row nor
  // resets the status picture.
  wnd.m_OutPoker[1].AddAPoker(4, 0, TRUE);
  wnd.m_InfoPic[1].SetInfoType(2);
  // ShowFace(1,4,1) sets the face on side 1 to 4. The played card and status 2 stay as they were.
  wnd.ShowFace(1, 4, 1);
  EXPECT_EQ(4, wnd.m_FacePic[1].GetInfoType());
  EXPECT_EQ(1, wnd.m_OutPoker[1].GetPkNum());
  EXPECT_EQ(2, wnd.m_InfoPic[1].GetInfoType());
  // Sides 2 and 255 are ignored, so both faces keep 0 and 4.
  wnd.ShowFace(2, 5, 0);
  wnd.ShowFace(255, 5, 0);
  EXPECT_EQ(0, wnd.m_FacePic[0].GetInfoType());
  EXPECT_EQ(4, wnd.m_FacePic[1].GetInfoType());

  // Only seats 0 and 1 store a sound type. Seat 2 reads back 0.
  wnd.SetPosWavType(1, 1);
  wnd.SetPosWavType(2, 1);
  EXPECT_EQ(1, wnd.GetPosWavType(1));
  EXPECT_EQ(0, wnd.GetPosWavType(2));
  EXPECT_EQ(0, wnd.GetPosWavType(0));
  wnd.OpenChatMsg(3, "x");
  EXPECT_FALSE(Shown(wnd.m_ChatPic[0]));
}

TYPED_TEST(TwoSeatWndTest, TheClockCountsAtTheTopForSeat3AndAtTheBottomForSeat1Only) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId, 700, 500);
  // HookedCardWnd records each hook it receives in calls, which is cleared before each case.
  orvtest::HookedCardWnd<W> wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  // The default Watch places at the smallest size.
  wnd.m_Timer.SetTime(3, 1);
  EXPECT_TRUE(Shown(wnd.m_Timer));
  // The default Watch_Up place at 700x500. The Watch_Down place follows at (300,300).
  EXPECT_EQ(CPoint(300, 140), wnd.m_Timer.GetRect().TopLeft());
  host.Frames(40);
  EXPECT_EQ(Lines{"OnCenterCompassZero"}, wnd.calls);
  wnd.calls.clear();
  wnd.m_Timer.SetTime(1, 1);
  EXPECT_TRUE(Shown(wnd.m_Timer));
  EXPECT_EQ(CPoint(300, 300), wnd.m_Timer.GetRect().TopLeft());
  host.Frames(40);
  EXPECT_EQ(Lines{"OnCenterCompassZero"}, wnd.calls);
  // Seats 0 and 2 are none of this table's: no clock in the corner.
  for (BYTE seat : {0, 2}) {
    wnd.calls.clear();
    // For seats 0 and 2 the clock stays hidden, and zero is never reported.
    wnd.m_Timer.SetTime(seat, 1);
    EXPECT_FALSE(Shown(wnd.m_Timer)) << int(seat);
    host.Frames(40);
    EXPECT_EQ(Lines{}, wnd.calls) << int(seat);
  }
}

TYPED_TEST(TwoSeatWndTest, TextsOfTheMessageLineFpsAndBubbles) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Each case runs its operation and then compares the control's name with the text. SetFPS
  // formats the number after "FPS: ", and a null message clears the line.
  const std::vector<orvtest::TextCase> cases = {
      {[&] { wnd.SetFPS(42); }, &wnd.m_FpsText, "FPS: 42"},
      {[&] { wnd.SetMessageBox("轮到你了"); }, &wnd.m_MessageLine, "轮到你了"},
      {[&] { wnd.SetMessageBox(nullptr); }, &wnd.m_MessageLine, ""},
      {[&] { wnd.OpenChatMsg(0, "你好"); }, &wnd.m_ChatText[0], "你好"},
      {[&] { wnd.OpenChatMsg(1, "再见"); }, &wnd.m_ChatText[1], "再见"},
  };
  orvtest::ExpectTexts(cases);
}

// [SECTION] Sound

using orvtest::SoundLog;

TYPED_TEST(TwoSeatWndTest, EffectsAndMusicFollowTheWindowsSwitches) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  W wnd;
  ASSERT_TRUE(host.Build(wnd));
  SoundLog log;
  // The library's manager lives for the process; a test of the manager
  // itself may have ended it when the whole program runs in one process.
  if (!log.ok()) GTEST_SKIP() << "no resource manager in this process";
  // The expected ids come from the library's own lookups, compared as decimal strings in the sound
  // log.
  const std::string bomb = std::to_string(GetBombWavID(2));
  const std::string bg = std::to_string(GetBgMusicIDByIndex(1));

  wnd.PlaySysWav(1);
  wnd.ShowBomb(2);
  EXPECT_EQ(Lines{}, log.Take()) << "effects are off after Build";
  // After SetMusic turns effects on, PlaySysWav(1) and ShowBomb(2) log one play each.
  // PlaySysWav(6) logs nothing.
  wnd.SetMusic(0, 1, 0, FALSE);
  wnd.PlaySysWav(1);
  wnd.ShowBomb(2);
  wnd.PlaySysWav(6);
  EXPECT_EQ(Lines({"play 300011", "play " + bomb}), log.Take());
  // Turning music on stops and then restarts background music index 1.
  wnd.SetMusic(1, 1, 1, TRUE);
  EXPECT_EQ(Lines({"stop " + bg, "play " + bg}), log.Take());
  // OnActivate(FALSE) leaves IsActivate true and restarts the same music, as a stop followed by a
  // play.
  wnd.OnActivate(FALSE);
  EXPECT_TRUE(wnd.IsActivate());
  EXPECT_EQ(Lines({"stop " + bg, "play " + bg}), log.Take());
}

// [SECTION] Input

TYPED_TEST(TwoSeatWndTest, ClicksReachTheWindowAndTheHandsHooks) {
  typedef typename TypeParam::Wnd W;
  orvtest::GameTestHost host(TypeParam::kGameId);
  orvtest::HookedCardWnd<W> wnd;
  ASSERT_TRUE(host.Build(wnd));
  // Five cards with values 4 to 20 in steps of 4. Refresh lays them out, so each has a world rect
  // to click.
  for (BYTE k = 0; k < 5; ++k) wnd.m_MyPoker.AddAPoker(static_cast<BYTE>(4 + 4 * k), k, FALSE);
  wnd.m_MyPoker.Refresh();
  auto centre = [](CBaseWnd& node) { return node.GetWorldRect().CenterPoint(); };
  // Buttons, each shown alone: their ids reach the window's OnMouseClick.
  const std::vector<CBaseWnd*> buttons = {&wnd.m_StartBt,   &wnd.m_SecondBt, &wnd.m_PlayBt[0], &wnd.m_PlayBt[1],
                                          &wnd.m_PlayBt[2], &wnd.m_RightBt1, &wnd.m_RightBt2};
  // Each button is shown alone and clicked at its centre, and its id must reach OnMouseClick.
  // Hiding them all afterwards keeps them from catching the clicks that follow.
  orvtest::ExpectEachAloneClicks(host, wnd.calls, buttons, buttons);
  for (CBaseWnd* bt : buttons) bt->SetShowWindowType(1);

  // A seat panel reports its own id.
  wnd.calls.clear();
  // A click at the centre of the opponent's panel reaches the window under the panel's own id, 4.
  const CPoint panel = centre(wnd.m_Player[0]);
  host.Click(panel.x, panel.y);
  EXPECT_EQ(Lines{"click 4"}, wnd.calls);

  // The own hand: a press on a card stops automatic play, a second-button
  // release on a card asks to play, a second-button click on the empty
  // table drops the selection and reaches the window as a click on nothing.
  orvtest::ExpectOwnHandClicks(host, wnd, CPoint(790, 250));
  // Called once, with nothing checked after it. It must only run without failing.
  wnd.AutoCloseTimePass();  // the hook nobody in the library calls
}

}  // namespace
