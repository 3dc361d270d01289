// The 3x2 text table on the game test host: its cells and grid lines, and
// which cells SetTabName takes.
#include "gamesdk/CtrlTable_3x2.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"

using ctrltest::R;
using hooktest::Shown;
using orvtest::GameTestHost;

// Copying the table is ruled out at compile time, so a change that makes it copyable fails the
// build here.
static_assert(!std::is_copy_constructible_v<CCtrlTable_3x2> && !std::is_copy_assignable_v<CCtrlTable_3x2>);

// The 160 by 60 rectangle splits into three rows 20 high and two columns 80 wide: the lines sit at
// y 20 and 40 and at x 80, and each cell is inset 10 from its column's left and 3 from its row's
// top and stops one short of the next line, as cell (2, 1) at 90..159 by 43..59 shows.
TEST(CtrlTable3x2, CellsAndGridLinesFollowTheRectangle) {
  GameTestHost host(2005);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlTable_3x2 table;
  CRect at = R(0, 0, 160, 60);
  // TRUE asks for the grid lines, drawn in the colour passed here; the table starts hidden and
  // takes no mouse input.
  ASSERT_TRUE(table.Build(20, at, TRUE, 0xFF80C0FFu, &wnd, WND_LAYER_2));
  EXPECT_FALSE(Shown(table));
  EXPECT_FALSE(table.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_TRUE(table.IsHaveAttr(WND_ATTR_SIDELINE));
  EXPECT_EQ(R(10, 3, 79, 19), table.GetCell(0, 0)->GetRect());
  EXPECT_EQ(R(90, 43, 159, 59), table.GetCell(2, 1)->GetRect());
  EXPECT_EQ(4u, table.GetCell(1, 1)->GetID());
  ASSERT_EQ(3u, table.GetLines().size());
  const SWndSideLine& first = table.GetLines()[0];
  const SWndSideLine& second = table.GetLines()[1];
  const SWndSideLine& col = table.GetLines()[2];
  EXPECT_EQ(20, first.y1);
  EXPECT_EQ(20, first.y2);
  EXPECT_EQ(40, second.y1);
  EXPECT_EQ(80, col.x1);
  EXPECT_EQ(80, col.x2);
  EXPECT_EQ(0xFF80C0FFu, first.dwColor);

  CCtrlTable_3x2 plain;
  CRect at2 = R(0, 100, 160, 160);
  ASSERT_TRUE(plain.Build(21, at2, FALSE, 0xFF80C0FFu, &wnd, WND_LAYER_2));
  EXPECT_TRUE(plain.GetLines().empty());
  EXPECT_FALSE(plain.IsHaveAttr(WND_ATTR_SIDELINE));
}

TEST(CtrlTable3x2, SetTabNameTakesOnlyCellsOfTheTable) {
  GameTestHost host(2005);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlTable_3x2 table;
  CRect at = R(200, 150, 440, 240);
  ASSERT_TRUE(table.Build(20, at, TRUE, 0xFFFFD040u, &wnd, WND_LAYER_2));
  struct Case {
    int row, column;
    const char* text;
  };
  const Case refused[] = {{3, 0, "a"},  {0, 2, "a"},  {1, 1, nullptr},
                          {-1, 0, "a"}, {0, -1, "a"}, {-2147483647 - 1, 0, "a"}};
  for (const Case& c : refused) {
    EXPECT_EQ(0, table.SetTabName(c.row, c.column, c.text, 0xFFFF0000u)) << c.row << "," << c.column;
  }
  EXPECT_FALSE(Shown(table)) << "a refused cell changes nothing";
  EXPECT_EQ(1, table.SetTabName(0, 0, "玩家", 0xFFFFFFFFu));
  EXPECT_EQ(1, table.SetTabName(0, 1, "剩余牌数", 0xFFFFFFFFu));
  EXPECT_EQ(1, table.SetTabName(1, 0, "张三", 0xFFFFFF00u));
  EXPECT_EQ(1, table.SetTabName(1, 1, "13", 0xFFFFFF00u));
  EXPECT_EQ(1, table.SetTabName(2, 0, "李四", 0xFF60FF60u));
  EXPECT_EQ(1, table.SetTabName(2, 1, "8", 0xFF60FF60u));
  EXPECT_TRUE(Shown(table));
  EXPECT_STREQ("13", table.GetCell(1, 1)->GetName());
  EXPECT_EQ(0xFFFFFF00u, table.GetCell(1, 1)->GetFontColor());
  host.Frames(1);
  // The 90-pixel height splits into three rows of 30, so the line below row 0 lies at y 150 + 30
  // and takes the colour given to Build.
  EXPECT_EQ(0xFFFFD040u, host.Pixel(200 + 60, 150 + 30)) << "the line between rows 0 and 1";
  host.SavePng("seatpanel/table_3x2");
}
