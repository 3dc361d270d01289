// The room's table grid scrolled as a player without a wheel scrolls it:
// through the pointer on the grid's own scroll bar, which lies in a static
// that lets the pointer through. An arrow's click, the trough's, an arrow
// held (it looks pressed and repeats) and the thumb dragged each move the
// tables in view.
#include "lobby/room/RoomDlg.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/room/CtrlOneTable.h"
#include "platform/core/Time.h"
#include "tests/lobby/LobbyWindowTest.h"
#include "tests/platform/WinTestSupport.h"

namespace {

using platform::ui::MouseButton;
using platform::ui::MouseMove;

// The skin's bar bitmap: 9 cells a row, rows normal, under the pointer,
// pressed; the down arrow is column 1.
constexpr int kDownArrowColumn = 1;
constexpr int kPressedRow = 2;

class RoomGridScrollTest : public lobbytest::LobbyWindowTest {
 protected:
  void CloseWindows() override { room_.reset(); }

  // A room of `tables` three-seat tables, shown.
  void Open(WORD tables) {
    data_.m_CurRoom.wValue = tables;
    data_.m_CurRoom.byValue2 = 3;
    room_ = std::make_unique<CRoomDlg>();
    ASSERT_TRUE(room_->Create());
    room_->ResetForRoom();
    room_->ShowRoom();
    Pump();
    ASSERT_EQ(Grid().GetTableCount(), tables);
    ASSERT_GT(Grid().GetColumns(), 0);
    ASSERT_TRUE(Bar().IsWindowEnabled());
  }

  CCtrlRoomTable& Grid() { return room_->GetGrid(); }
  CSkinScrollBar& Bar() { return Grid().GetScrollBar(); }
  // A part of the bar on the screen.
  CRect Part(int part) {
    CRect r = Bar().GetPartRect(part);
    Bar().ClientToScreen(&r);
    return r;
  }
  int Pos() { return Grid().GetScrollPos(); }
  int Page() {
    int minPos = 0, maxPos = 0, page = 0;
    Grid().GetScrollRange(&minPos, &maxPos, &page);
    return page;
  }
  int Last() {
    int minPos = 0, maxPos = 0, page = 0;
    Grid().GetScrollRange(&minPos, &maxPos, &page);
    return maxPos - page + 1;
  }
  // The grid shows the rows from the bar's position on.
  void ExpectTablesFrom(int pos) {
    EXPECT_EQ(Pos(), pos);
    CCtrlOneTable* first = Grid().GetTableControl(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_bVisible);
    EXPECT_EQ(first->GetTableIndex(), pos * Grid().GetColumns());
  }

  static void MoveTo(CPoint p) {
    MouseMove(p.x, p.y);
    Pump();
  }
  static void Press(CPoint p) {
    MoveTo(p);
    MouseButton(0, true);
    Pump();
  }
  static void Release() {
    MouseButton(0, false);
    Pump();
  }
  // A click of its own: a second after the last, so never the second
  // half of a double click (which the bar swallows).
  void ClickAt(CPoint p) {
    clock_.Advance(1000);
    Press(p);
    Release();
  }

  // The bitmap's cell (column, row) and the desktop's pixels in `r`.
  std::vector<COLORREF> Cell(int column, int row) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImage(nullptr, CSkinDialog::GetSkinFolder() + "ScrollBar.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    std::vector<COLORREF> px;
    EXPECT_NE(bitmap, nullptr);
    if (bitmap == nullptr) return px;
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    const int s = bm.bmWidth / 9;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) px.push_back(GetPixel(dc, column * s + x, row * s + y));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return px;
  }

  // The bar's timers and the double clicks go by it.
  platform::FakeClock clock_{GetTickCount()};
  std::unique_ptr<CRoomDlg> room_;
};

TEST_F(RoomGridScrollTest, TheBarsArrowsTroughHeldArrowAndThumbMoveTheTables) {
  Open(2600);
  ExpectTablesFrom(0);

  // The arrows: a row a click.
  ClickAt(Part(SKIN_SB_LINEDOWN).CenterPoint());
  ExpectTablesFrom(1);
  ClickAt(Part(SKIN_SB_LINEDOWN).CenterPoint());
  ExpectTablesFrom(2);
  ClickAt(Part(SKIN_SB_LINEUP).CenterPoint());
  ExpectTablesFrom(1);

  // The trough below and above the thumb: a page a click.
  const int page = Page();
  ASSERT_GT(page, 1);
  const CRect below = Part(SKIN_SB_PAGEDOWN);
  ClickAt(CPoint(below.CenterPoint().x, below.bottom - 3));
  ExpectTablesFrom(1 + page);
  const CRect above = Part(SKIN_SB_PAGEUP);
  ClickAt(CPoint(above.CenterPoint().x, above.top + 1));
  ExpectTablesFrom(1);

  // The down arrow held: it looks pressed, gives a row at once and, held
  // on, a row each repeat.
  const CRect arrow = Part(SKIN_SB_LINEDOWN);
  clock_.Advance(1000);
  Press(arrow.CenterPoint());
  EXPECT_EQ(Bar().GetPressedPart(), SKIN_SB_LINEDOWN);
  ExpectTablesFrom(2);
  lobbytest::LobbyWindowTest::SaveDesktop("room_grid_arrow_held.png");
  const std::vector<COLORREF> pressed = Cell(kDownArrowColumn, kPressedRow);
  ASSERT_EQ(static_cast<size_t>(arrow.Width() * arrow.Height()), pressed.size());
  EXPECT_EQ(wintest::Grab(arrow), pressed);
  clock_.Advance(500);
  Pump();
  EXPECT_TRUE(Bar().IsAutoRepeating());
  for (int row = 3; row <= 6; ++row) {
    clock_.Advance(100);
    Pump();
    ExpectTablesFrom(row);
  }
  EXPECT_EQ(wintest::Grab(arrow), pressed);
  Release();
  EXPECT_EQ(Bar().GetPressedPart(), SKIN_SB_NONE);
  EXPECT_FALSE(Bar().IsAutoRepeating());
  EXPECT_NE(wintest::Grab(arrow), pressed);
  clock_.Advance(1000);
  Pump();
  const int held = 6;
  ExpectTablesFrom(held);

  // The thumb dragged: the tables follow it down, to the last page at the
  // bottom, and back to the first at the top.
  const CRect thumb = Part(SKIN_SB_THUMB);
  ASSERT_FALSE(thumb.IsRectEmpty());
  clock_.Advance(1000);
  Press(thumb.CenterPoint());
  EXPECT_TRUE(Bar().IsDragging());
  MoveTo(thumb.CenterPoint() + CPoint(0, 40));
  EXPECT_GT(Pos(), held);
  ExpectTablesFrom(Pos());
  EXPECT_NEAR(Part(SKIN_SB_THUMB).top, thumb.top + 40, 1) << "the thumb stays under the pointer";
  CRect bar;
  Bar().GetWindowRect(&bar);
  MoveTo(CPoint(thumb.CenterPoint().x, bar.bottom + 200));
  ExpectTablesFrom(Last());
  Release();
  EXPECT_FALSE(Bar().IsDragging());
  ExpectTablesFrom(Last());
  clock_.Advance(1000);
  Press(Part(SKIN_SB_THUMB).CenterPoint());
  MoveTo(CPoint(thumb.CenterPoint().x, bar.top - 200));
  Release();
  ExpectTablesFrom(0);
}

}  // namespace
