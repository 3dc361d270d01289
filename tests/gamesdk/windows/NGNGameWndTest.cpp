// What the stake window adds to the two-seat card table: the stake plates,
// the keypad and its backdrop. The shared table is tested on this window
// in 2B2KGameWndTest.cpp.
#include "gamesdk/windows/NGNGameWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamesdk/windows/2B2KGameWnd.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

typedef CNGNGameWnd NgnWnd;
using orvtest::Lines;

using orvtest::Shown;

// Records the keypad's calls on its window.
class HookedNgnWnd : public CNGNGameWnd {
 public:
  // std::to_string prints a float with six decimals, hence the expected "100.000000".
  void XiaZhu(float amount) override { calls.push_back("XiaZhu " + std::to_string(amount)); }
  void OpenXiaZhuAj(BOOL open) override {
    calls.push_back("OpenXiaZhuAj " + std::to_string(open));
    // Forwarding to the base keeps the real show and hide, which the tests check through Shown.
    CNGNGameWnd::OpenXiaZhuAj(open);
  }
  // Records caption then text instead of showing a dialog, so refusals can be compared as strings.
  void OrvMessageBox(CWnd*, const char* text, const char* caption, UINT) override {
    calls.push_back(std::string("OrvMessageBox ") + caption + " " + text);
  }
  Lines calls;
};

const char kNgnCompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n";

class NGNGameWndTest : public orvtest::GameWndLayoutTest {
 protected:
  NGNGameWndTest() : GameWndLayoutTest(NgnWnd::Layout(), kNgnCompiledLayout) {}
  void TearDown() override {
    GameWndLayoutTest::TearDown();
    LoadCompiled(C2B2KGameWnd::Layout());
  }
};

TEST_F(NGNGameWndTest, StakeControlsAreBuiltHiddenAndPlacedFromTheStatusAnchors) {
  // Distinct Info anchors; every other key takes its default.
  LoadLayout(
      "[Min]\nWndSize=(640,480)\nInfo_Up=(310,150)\nInfo_Down=(320,330)\n"
      "[Max]\nWndSize=(1000,760)\nInfo_Up=(500,220)\nInfo_Down=(470,520)\n");
  orvtest::GameTestHost host(2010, 1000, 760);
  NgnWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  // All four stake controls start hidden after the build, whatever the layout: they appear only
  // through OpenXiaZhuAj and ShowHisZhu.
  for (CBaseWnd* ctrl : std::vector<CBaseWnd*>{&wnd.m_XiaZhuNum[0], &wnd.m_XiaZhuNum[1], &wnd.m_XiaZhuAj,
                                              &wnd.m_XiaZhuBack}) {
    EXPECT_FALSE(Shown(*ctrl)) << ctrl->GetID();
  }
  EXPECT_EQ(CSize(137, 175), wnd.m_XiaZhuAj.GetRect().Size());
  EXPECT_EQ(CSize(100, 100), wnd.m_XiaZhuBack.GetRect().Size());
  EXPECT_TRUE(wnd.m_XiaZhuBack.IsHaveAttr(WND_ATTR_BGPIC));
  // The backdrop carries a background picture but no mouse attribute, so it draws behind the
  // keypad without taking its clicks.
  EXPECT_FALSE(wnd.m_XiaZhuBack.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_NE(nullptr, wnd.m_XiaZhuBack.GetBgPic());

  struct Size {
    int w, h;
  };
  // The third size falls between the two layout sizes, so its anchors come from interpolation
  // rather than from either table directly.
  for (const Size size : {Size{640, 480}, Size{1000, 760}, Size{820, 550}}) {
    CRect screen(0, 0, size.w, size.h);
    wnd.SetScreenRect(screen);
    const float rx = WndPosRatio(size.w, 640, 1000);
    const float ry = WndPosRatio(size.h, 480, 760);
    const CPoint up(WndPosInterpolate(310, 500, rx), WndPosInterpolate(150, 220, ry));
    const CPoint down(WndPosInterpolate(320, 470, rx), WndPosInterpolate(330, 520, ry));
    // Plates sit at fixed offsets from the up anchor, e.g. at 640x480 the up anchor (310,150) puts
    // plate 0 at (530,190) and plate 1 at (30,300).
    EXPECT_EQ(CPoint(up.x + 220, up.y + 40), wnd.m_XiaZhuNum[0].GetRect().TopLeft()) << size.w;
    EXPECT_EQ(CPoint(up.x - 280, up.y + 150), wnd.m_XiaZhuNum[1].GetRect().TopLeft()) << size.w;
    EXPECT_EQ(CPoint(down.x - 15, down.y - 100), wnd.m_XiaZhuAj.GetRect().TopLeft()) << size.w;
    EXPECT_EQ(CPoint(down.x - 15, down.y - 220), wnd.m_XiaZhuBack.GetRect().TopLeft()) << size.w;
    // The first status picture lies exactly on the up anchor, the point all the stake offsets are
    // measured from.
    EXPECT_EQ(up, wnd.m_InfoPic[0].GetRect().TopLeft());
    // Moving the window shifts the keypad but never resizes it.
    EXPECT_EQ(CSize(137, 175), wnd.m_XiaZhuAj.GetRect().Size());
  }
}

TEST_F(NGNGameWndTest, TheDefaultAnchorsAtTheSmallestSize) {
  orvtest::GameTestHost host(2010, 700, 500);
  NgnWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  // With no Info keys loaded, these offsets imply the default up anchor (300,140) and down anchor
  // (300,300): 300+220=520, 140+40=180 for plate 0.
  EXPECT_EQ(CPoint(520, 180), wnd.m_XiaZhuNum[0].GetRect().TopLeft());
  EXPECT_EQ(CPoint(20, 290), wnd.m_XiaZhuNum[1].GetRect().TopLeft());
  EXPECT_EQ(CPoint(285, 200), wnd.m_XiaZhuAj.GetRect().TopLeft());
  EXPECT_EQ(CPoint(285, 80), wnd.m_XiaZhuBack.GetRect().TopLeft());
}

TEST_F(NGNGameWndTest, EachTwoSeatWindowKeepsItsOwnAnchorTables) {
  // Only StartBt is loaded, and only into this window's table.
  LoadLayout("[Min]\nStartBt=(11,12)\n[Max]\nStartBt=(13,14)\n");
  EXPECT_EQ(CPoint(11, 12), NgnWnd::Layout().GetMin(CTwoSeatPokerWnd::A_START_BT));
  // The card table's start button keeps its compiled point (550,466), so loading this window's
  // layout did not touch it.
  EXPECT_EQ(CPoint(550, 466), C2B2KGameWnd::Layout().GetMin(CTwoSeatPokerWnd::A_START_BT));
  EXPECT_NE(&NgnWnd::Layout(), &C2B2KGameWnd::Layout());
}

TEST_F(NGNGameWndTest, KeypadAndPlatesShowAndHideAsPairs) {
  orvtest::GameTestHost host(2010);
  NgnWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  auto pad = [&] { return std::make_pair(Shown(wnd.m_XiaZhuAj), Shown(wnd.m_XiaZhuBack)); };
  auto plates = [&] { return std::make_pair(Shown(wnd.m_XiaZhuNum[0]), Shown(wnd.m_XiaZhuNum[1])); };
  const auto both = std::make_pair(true, true);
  const auto none = std::make_pair(false, false);

  // Opening twice in a row leaves the pair shown rather than toggling it.
  wnd.OpenXiaZhuAj(TRUE);
  wnd.OpenXiaZhuAj(TRUE);
  EXPECT_EQ(both, pad());
  wnd.m_XiaZhuBack.SetShowWindowType(1);  // only one of them shown
  // Closing hides both controls even from a mixed state.
  wnd.OpenXiaZhuAj(FALSE);
  EXPECT_EQ(none, pad());
  // Any nonzero BOOL opens the keypad, not just TRUE.
  wnd.OpenXiaZhuAj(7);
  EXPECT_EQ(both, pad());
  // Opening the keypad shows no plates; the two pairs are independent.
  EXPECT_EQ(none, plates());

  wnd.ShowHisZhu(TRUE);
  EXPECT_EQ(both, plates());
  // A new hand hides the plates and leaves the open keypad open.
  wnd.ClearForStart();
  EXPECT_EQ(none, plates());
  EXPECT_EQ(both, pad());
  wnd.ShowHisZhu(TRUE);
  wnd.ShowHisZhu(FALSE);
  EXPECT_EQ(none, plates());
}

TEST_F(NGNGameWndTest, TheKeypadSendsAStakeWithinItsLimitsAndReportsOthers) {
  orvtest::GameTestHost host(2010, 700, 500);
  HookedNgnWnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 700, 500)));
  SMsgSToCXiaZhu_Ngn limits;
  limits.dwMinZhu = 100;
  limits.dwMaxZhu = 500;
  wnd.m_XiaZhuAj.SetMaxAndMinZhu(limits);
  // Near the key's top-left corner: a key's picture may reach under its
  // right and lower neighbours, which lie in front of it.
  auto press = [&](DWORD key) {
    // World coordinates are needed because the host clicks in screen space, not in keypad-local
    // space.
    const CPoint c = wnd.m_XiaZhuAj.GetKey(static_cast<int>(key)).GetWorldRect().TopLeft();
    host.Click(c.x + 3, c.y + 3);
  };
  // Keys 1 to 10 type the digits 0 to 9; 11 confirms.
  auto enter = [&](std::initializer_list<DWORD> keys) {
    // Clearing the last entry and reopening gives each case an empty amount and a visible keypad,
    // whatever the previous case left.
    wnd.m_XiaZhuAj.ClearLast();
    wnd.OpenXiaZhuAj(TRUE);
    host.Frames(1);
    // The record is emptied after opening, so only calls caused by the key presses are compared.
    wnd.calls.clear();
    for (DWORD key : keys) press(key);
    press(CCtrlNgnXiaZhu::kKeyOk);
  };
  // The refusal message quotes the current limits, 100 and 500.
  const std::string refused = "OrvMessageBox 输入错误 您输入的数值大小超越了范围(最小100分,最大500分)";
  // With keys 1 to 10 for digits 0 to 9, {2,1,1} types 100 and {10,10} types 99. An accepted
  // amount is sent and then closes the keypad; a refused one only shows the message and leaves
  // keypad and backdrop open.
  const struct {
    const char* what;
    std::initializer_list<DWORD> keys;
    Lines calls;
    bool stillOpen;
  } cases[] = {
      {"100, the lowest", {2, 1, 1}, {"XiaZhu 100.000000", "OpenXiaZhuAj 0"}, false},
      {"500, the highest", {6, 1, 1}, {"XiaZhu 500.000000", "OpenXiaZhuAj 0"}, false},
      {"350", {4, 6, 1}, {"XiaZhu 350.000000", "OpenXiaZhuAj 0"}, false},
      {"99, below", {10, 10}, {refused}, true},
      {"501, above", {6, 1, 2}, {refused}, true},
      {"nothing typed", {}, {refused}, true},
  };
  for (const auto& c : cases) {
    enter(c.keys);
    EXPECT_EQ(c.calls, wnd.calls) << c.what;
    EXPECT_EQ(c.stillOpen, Shown(wnd.m_XiaZhuAj)) << c.what;
    EXPECT_EQ(c.stillOpen, Shown(wnd.m_XiaZhuBack)) << c.what;
  }

  // A refused amount stays for correcting: one key deleted, one typed.
  enter({6, 1, 2});
  // After 501 is refused, delete removes the last digit (key 2, the 1), and key 1 types 0, giving
  // 500.
  wnd.calls.clear();
  press(CCtrlNgnXiaZhu::kKeyDelete);
  press(1);
  press(CCtrlNgnXiaZhu::kKeyOk);
  EXPECT_EQ(Lines({"XiaZhu 500.000000", "OpenXiaZhuAj 0"}), wnd.calls);

  // One stake only allowed: the message names it.
  limits.dwMinZhu = limits.dwMaxZhu = 200;
  // With equal minimum and maximum, the message names the single allowed stake instead of a range.
  wnd.m_XiaZhuAj.SetMaxAndMinZhu(limits);
  enter({2, 1, 1});
  EXPECT_EQ(Lines{"OrvMessageBox 输入错误 您输入的数值大小超越了范围(只能为200分)"}, wnd.calls);
}

TEST_F(NGNGameWndTest, TheStakeHooksAreTheCardWindowHooks) {
  orvtest::GameTestHost host(2010);
  HookedNgnWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CPokerWndHooks* hooks = FindPokerWndHooks(&wnd);
  // The hooks found for the window are the window object itself, so calls through them reach the
  // overrides.
  ASSERT_EQ(static_cast<CPokerWndHooks*>(&wnd), hooks);
  wnd.calls.clear();
  hooks->OpenXiaZhuAj(TRUE);
  EXPECT_TRUE(Shown(wnd.m_XiaZhuAj));
  EXPECT_TRUE(Shown(wnd.m_XiaZhuBack));
  hooks->XiaZhu(2.5f);
  // CloseCuoTiShi leaves no entry, since the expected record holds only the open and the stake.
  hooks->CloseCuoTiShi();  // the stake window has no turn-up hint
  EXPECT_EQ(Lines({"OpenXiaZhuAj 1", "XiaZhu 2.500000"}), wnd.calls);
  // The library's own window sends nothing.
  NgnWnd plain;
  // Called on a window the host never built.
  plain.XiaZhu(100.0f);
}

}  // namespace
