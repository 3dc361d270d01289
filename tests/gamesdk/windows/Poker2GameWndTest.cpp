// What the two-seat window with the player table adds to the two-seat card
// table: the table itself. The shared table is tested on this window in
// 2B2KGameWndTest.cpp.
#include "gamesdk/windows/Poker2GameWnd.h"

#include <gtest/gtest.h>

#include <string>

#include "gamesdk/windows/2B2KGameWnd.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/GameWndTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Short alias for the window under test, used by the fixture and by every test below.
typedef CPoker2GameWnd Poker2Wnd;

using orvtest::Shown;

// Layout text handed to the fixture together with the class's own layout table. Only FaPaiPoker
// and Bomb are named, both at (50,300) for Min and Max, beside the two window size limits. The
// text matches the four-seat test's kPoker4CompiledLayout.
const char kPoker2CompiledLayout[] =
    "[Min]\nWndSize=(700,500)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n"
    "[Max]\nWndSize=(1024,768)\nFaPaiPoker=(50,300)\nBomb=(50,300)\n";

class Poker2GameWndTest : public orvtest::GameWndLayoutTest {
 protected:
  // The fixture is bound to Poker2Wnd::Layout(), so LoadLayout in these tests changes this class's
  // anchor table and not C2B2KGameWnd's. The last test checks this.
  Poker2GameWndTest() : GameWndLayoutTest(Poker2Wnd::Layout(), kPoker2CompiledLayout) {}
};

TEST_F(Poker2GameWndTest, ThePlayerTableShowsItsHeaderAfterBuild) {
  orvtest::GameTestHost host(2005);
  Poker2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  // A reference to the member, so every check reads the table the window built and not a lookup
  // result.
  CCtrlTable_3x2& table = wnd.m_PlayerTable;
  EXPECT_EQ(&table, wnd.GetChildWnd(1001));
  EXPECT_TRUE(Shown(table));
  EXPECT_EQ(CRect(40, 20, 200, 80), table.GetRect());
  EXPECT_EQ(WND_LAYER_5, table.GetWndLayer());
  EXPECT_STREQ("昵称", table.GetCell(0, 0)->GetName());
  EXPECT_STREQ("张数", table.GetCell(0, 1)->GetName());
  EXPECT_EQ(0xFFFFFF50u, table.GetCell(0, 0)->GetFontColor());
  EXPECT_EQ(0xFFFFFF50u, table.GetCell(0, 1)->GetFontColor());
  // The second row starts blank. Only SetTabName fills it, as the next test does.
  EXPECT_STREQ("", table.GetCell(1, 0)->GetName());
  // Grid lines between the rows at 20 and 40 and between the columns at 80.
  ASSERT_EQ(3u, table.GetLines().size());
  EXPECT_EQ(20, table.GetLines()[0].y1);
  EXPECT_EQ(40, table.GetLines()[1].y1);
  EXPECT_EQ(80, table.GetLines()[2].x1);
  EXPECT_EQ(0xFFFFFF50u, table.GetLines()[0].dwColor);
}

TEST_F(Poker2GameWndTest, ThePlayerTableStaysInTheCornerAtEverySizeAndAcrossANewHand) {
  // Player_Up runs from (10,10) at the smallest size to (500,30) at the largest, so the seat panel
  // moves a long way while the table must not move at all.
  LoadLayout("[Min]\nWndSize=(640,480)\nPlayer_Up=(10,10)\n[Max]\nWndSize=(1000,760)\nPlayer_Up=(500,30)\n");
  orvtest::GameTestHost host(2005, 1000, 760);
  Poker2Wnd wnd;
  ASSERT_TRUE(host.Build(wnd, CRect(0, 0, 1000, 760)));
  wnd.m_PlayerTable.SetTabName(1, 0, "对家", 0xFFFFFFFF);
  wnd.m_PlayerTable.SetTabName(1, 1, "12", 0xFFFFFFFF);
  // 820x550 is listed twice, so placing at an unchanged size is also checked. The streamed width
  // labels which size failed.
  for (CRect size : {CRect(0, 0, 640, 480), CRect(0, 0, 1000, 760), CRect(0, 0, 820, 550), CRect(0, 0, 820, 550)}) {
    wnd.SetScreenRect(size);
    EXPECT_EQ(CRect(40, 20, 200, 80), wnd.m_PlayerTable.GetRect()) << size.right;
  }
  // ... while the panels move with the size.
  const CPoint panel(WndPosInterpolate(10, 500, WndPosRatio(820, 640, 1000)),
                     WndPosInterpolate(10, 30, WndPosRatio(550, 480, 760)));
  // The seat panel does follow its anchor. The expected point is computed with the same
  // interpolation helpers the layout uses, at 820x550.
  EXPECT_EQ(panel, wnd.m_Player[0].GetRect().TopLeft());
  // A new hand keeps the table shown and leaves both rows as they were: the second row set above
  // and the header.
  wnd.ClearForStart();
  EXPECT_TRUE(Shown(wnd.m_PlayerTable));
  EXPECT_STREQ("对家", wnd.m_PlayerTable.GetCell(1, 0)->GetName());
  EXPECT_STREQ("12", wnd.m_PlayerTable.GetCell(1, 1)->GetName());
  EXPECT_STREQ("张数", wnd.m_PlayerTable.GetCell(0, 1)->GetName());
}

// Each two-seat window class owns a separate anchor table. Loading a StartBt of (21,22) into the
// Poker2 table leaves C2B2KGameWnd at its compiled (550,466), and the two Layout() objects differ.
TEST_F(Poker2GameWndTest, EachTwoSeatWindowKeepsItsOwnAnchorTables) {
  LoadLayout("[Min]\nStartBt=(21,22)\n[Max]\nStartBt=(23,24)\n");
  EXPECT_EQ(CPoint(21, 22), Poker2Wnd::Layout().GetMin(CTwoSeatPokerWnd::A_START_BT));
  EXPECT_EQ(CPoint(550, 466), C2B2KGameWnd::Layout().GetMin(CTwoSeatPokerWnd::A_START_BT));
  EXPECT_NE(&Poker2Wnd::Layout(), &C2B2KGameWnd::Layout());
}

}  // namespace
