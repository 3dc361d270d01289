// The points table on the game test host: its rows and their texts, the
// two buttons of its strip, and the slide in and out stepped on the fake
// clock.
#include "gamesdk/CtrlPointPerGame.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"

using ctrltest::R;
using hooktest::Shown;
using orvtest::GameTestHost;

// Checked at compile time: the table must not be copyable or assignable.
static_assert(!std::is_copy_constructible_v<CCtrlPointPerGame> && !std::is_copy_assignable_v<CCtrlPointPerGame>);

namespace {

constexpr WORD kPointPerGameCards = 2003;
// As the game windows place it: open at (x, y), put away 212 to the right.
constexpr int kPanelX = 500, kPanelY = 40;
// Both rectangles are 238 x 95; the closed one lies 212 px to the right, from 712 to 950.
const CRect kOpen = R(kPanelX, kPanelY, kPanelX + 238, kPanelY + 95);
const CRect kClosed = R(kPanelX + 212, kPanelY, kPanelX + 450, kPanelY + 95);

// Builds the table at kClosed and gives it both ends of the slide, so each test starts with the
// table put away.
struct TableStage {
  GameTestHost host{kPointPerGameCards, 800, 600};
  hooktest::HookRecorderWnd wnd;
  CCtrlPointPerGame table;

  TableStage() {
    EXPECT_TRUE(host.Build(wnd));
    CRect at = kClosed;
    EXPECT_TRUE(table.Build(30, at, &wnd, WND_LAYER_2));
    table.SetOpenRect(kOpen);
    table.SetCloseRect(kClosed);
  }
  // Joins a row's three cells with '|' so a row can be compared as one string.
  std::string Row(int row) {
    std::string text;
    for (int c = 0; c < CCtrlPointPerGame::kCols; ++c) {
      text += (c != 0 ? "|" : "") + std::string(table.GetCell(row, c)->GetName());
    }
    return text;
  }
};

}  // namespace

TEST(CtrlPointPerGame, IsBuiltPutAwayWithItsRowsHidden) {
  TableStage s;
  EXPECT_FALSE(s.table.IsOpen());
  EXPECT_TRUE(Shown(s.table.GetOpenButton()));
  EXPECT_FALSE(Shown(s.table.GetCloseButton()));
  EXPECT_EQ(CPoint(0, 0), s.table.GetOpenButton().GetRect().TopLeft());
  EXPECT_EQ(15u, s.table.GetOpenButton().GetID());
  EXPECT_EQ(14u, s.table.GetCloseButton().GetID());
  // Cell rectangles of row 0; each following row is 18 px lower.
  const CRect cols[3] = {R(36, 24, 116, 39), R(130, 24, 187, 39), R(187, 24, 244, 39)};
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 3; ++c) {
      CControlBase* cell = s.table.GetCell(row, c);
      ASSERT_NE(nullptr, cell);
      CRect want = cols[c];
      want.OffsetRect(0, 18 * row);
      EXPECT_EQ(want, cell->GetRect());
      // Ids run down the columns: row r of column c is 1 + 4c + r, so row 2 of column 1 is 7.
      EXPECT_EQ(static_cast<DWORD>(1 + 4 * c + row), cell->GetID());
      EXPECT_FALSE(Shown(*cell));
      EXPECT_EQ(0xFF000000u, cell->GetFontColor());
    }
  }
  EXPECT_EQ(nullptr, s.table.GetCell(4, 0));
  EXPECT_EQ(nullptr, s.table.GetCell(-1, 0));
  EXPECT_EQ(nullptr, s.table.GetCell(0, 3));
}

TEST(CtrlPointPerGame, RowsShowNamesAndPointsWithOneDecimal) {
  TableStage s;
  s.table.SetPersonName(0, "张三");
  s.table.SetLastPoint(0, 10);
  s.table.SetTotalPoint(0, -2.5f);
  s.table.SetLastPoint(3, 0.25f);
  // Points print with one decimal; cells never set stay empty.
  EXPECT_EQ("张三|10.0|-2.5", s.Row(0));
  EXPECT_EQ("|0.2|", s.Row(3)) << "rounded as printf does: 0.25 is 0.2 in binary";
  // Rows outside 0..3 are ignored.
  s.table.SetLastPoint(4, 1);
  s.table.SetPersonName(-1, "x");
  s.table.ShowPerson(4, TRUE);
  // ShowPerson shows a whole row; the out-of-range row 4 is ignored.
  s.table.ShowPerson(0, TRUE);
  s.table.ShowPerson(2, TRUE);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(Shown(*s.table.GetCell(0, c)));
  EXPECT_FALSE(Shown(*s.table.GetCell(1, 0)));
  s.table.ShowPerson(2, FALSE);
  EXPECT_FALSE(Shown(*s.table.GetCell(2, 1)));
  s.table.ClearOrig();
  EXPECT_EQ("||", s.Row(0));
  // HideAllPerson hides the rows but leaves the table shown; only HideAll hides the table itself.
  s.table.HideAllPerson();
  EXPECT_FALSE(Shown(*s.table.GetCell(0, 2)));
  EXPECT_TRUE(Shown(s.table));
  s.table.HideAll();
  EXPECT_FALSE(Shown(s.table));
}

TEST(CtrlPointPerGame, ButtonsSlideTheTableOutAndBackInAQuarterSecond) {
  TableStage s;
  s.host.Frames(1);
  // The open button lies on the strip at the table's left.
  s.host.Click(kClosed.left + 5, kClosed.top + 5);
  // The state and the buttons change at the click; the rectangle only moves on later frames.
  EXPECT_TRUE(s.table.IsOpen());
  EXPECT_TRUE(Shown(s.table.GetCloseButton()));
  EXPECT_FALSE(Shown(s.table.GetOpenButton()));
  EXPECT_EQ(kClosed, s.table.GetRect()) << "the slide has not begun";
  // Three frames of 40 ms, 120 ms in all, stop part way: left lies between the two ends while top
  // and width are unchanged.
  s.host.Frames(3, 40);
  const CRect midway = s.table.GetRect();
  EXPECT_LT(midway.left, kClosed.left);
  EXPECT_GT(midway.left, kOpen.left);
  EXPECT_EQ(kPanelY, midway.top);
  EXPECT_EQ(kOpen.Width(), midway.Width());
  // Five more frames reach 320 ms, past the quarter second, and the table rests open.
  s.host.Frames(5, 40);
  EXPECT_EQ(kOpen, s.table.GetRect());
  s.host.SavePng("seatpanel/points_open");

  // The close button takes the same corner, so the same point now puts the table away.
  s.host.Click(kOpen.left + 5, kOpen.top + 5);  // now the close button
  EXPECT_FALSE(s.table.IsOpen());
  s.host.Frames(8, 40);
  EXPECT_EQ(kClosed, s.table.GetRect());
  EXPECT_TRUE(Shown(s.table.GetOpenButton()));
}

TEST(CtrlPointPerGame, CloseAniBringsTheTableOutAndOpenAniPutsItAway) {
  TableStage s;
  s.host.Frames(2);  // the slide is cut into steps of the frames' average time
  // CloseAni brings the table out and OpenAni puts it away; FALSE moves the table at once, while
  // TRUE only starts the slide.
  s.table.CloseAni(FALSE);
  EXPECT_EQ(kOpen, s.table.GetRect()) << "at once";
  EXPECT_TRUE(s.table.IsOpen());
  s.table.OpenAni(FALSE);
  EXPECT_EQ(kClosed, s.table.GetRect());
  EXPECT_FALSE(s.table.IsOpen());
  s.table.CloseAni(TRUE);
  EXPECT_EQ(kClosed, s.table.GetRect());
  s.host.Frames(8, 40);
  EXPECT_EQ(kOpen, s.table.GetRect());
}

TEST(CtrlPointPerGame, Gallery) {
  TableStage s;
  const char* names[4] = {"张三", "李四", "王五", "赵六"};
  const float last[4] = {12.5f, -4, 0, -8.5f};
  for (int row = 0; row < 4; ++row) {
    s.table.SetPersonName(row, names[row]);
    s.table.SetLastPoint(row, last[row]);
    // Totals are three times the last points, giving positive, negative and zero values.
    s.table.SetTotalPoint(row, last[row] * 3);
    s.table.ShowPerson(row, TRUE);
  }
  s.table.CloseAni(FALSE);
  s.host.Frames(2);
  s.host.SavePng("seatpanel/points_table");
}
