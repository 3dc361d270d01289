// The skinned scroll bar: its geometry and hit test over sizes and
// positions, what its parent hears when it is pressed, dragged and held
// (auto-repeat on the fake clock), and what it paints.
#include "lobby/skin/SkinScrollBar.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "tests/lobby/skin/ScrollTestSupport.h"

namespace {

using platform::ui::MouseButton;
using platform::ui::MouseMove;
using scrolltest::SScrollCommand;

// Builds a SCROLLINFO that sets every field with SIF_ALL; both nPos and nTrackPos are 0, so
// callers that need a position set nPos afterwards.
SCROLLINFO Info(int min, int max, UINT page) { return SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, min, max, page, 0, 0}; }

// ---------------------------------------------------------------------------
// Geometry as a table
// ---------------------------------------------------------------------------

struct SLayoutCase {
  // Shown by SCOPED_TRACE, so a failing row names itself.
  const char* name;
  // Bar length along, cell size (one arrow's length), and the scroll range's bounds, passed to
  // Layout as given.
  int length, cell, min, max;
  UINT page;
  int pos;
  // Passed to Layout as its last argument; the page-covering-range row shows the hit-test layout
  // keeping a thumb that the painting layout drops.
  bool hit;
  // Expected results: thumbStart is only compared for rows with a thumb or with hit set, so in
  // thumbless rows it is never checked.
  int arrow, thumbStart, thumbSize;
};

// Room is max - min + 1 - page, e.g. 100 - 10 = 90 in the first rows. Thumb sizes fit free * page
// / (max - min + 1), floored: 168 * 10 / 100 gives 16. With cell 13, free is 347 - 26 = 321; 321 *
// 18 / 50 gives 115; room 50 - 18 = 32; start 13 + 206 * 16 / 32 = 116. A 1-in-1000 page floors to
// 0 and is shown at 6. A free space of 5 (37 - 32) gets no thumb, but 6 (38 - 32) does.
const SLayoutCase kLayouts[] = {
    // F 168, T 16, room 90: 16 + 152 * 45 / 90.
    {"middle", 200, 16, 0, 99, 10, 45, false, 16, 92, 16},
    {"top", 200, 16, 0, 99, 10, 0, false, 16, 16, 16},
    {"bottom", 200, 16, 0, 99, 10, 90, false, 16, 168, 16},
    {"past the bottom is held at the end", 200, 16, 0, 99, 10, 99, false, 16, 168, 16},
    {"a small page keeps a six-pixel thumb", 200, 16, 0, 999, 1, 0, false, 16, 16, 6},
    {"a minimum other than 0 counts from it", 200, 16, 100, 199, 10, 145, false, 16, 92, 16},
    {"page covering the range: no thumb", 200, 16, 0, 99, 100, 0, false, 16, 100, 0},
    {"... but the hit test has one", 200, 16, 0, 99, 100, 0, true, 16, 16, 168},
    {"page beyond the range", 200, 16, 0, 9, 50, 0, false, 16, 100, 0},
    {"no free space: two half arrows", 30, 16, 0, 99, 10, 45, false, 15, 15, 0},
    {"free space of 5: no thumb", 37, 16, 0, 99, 10, 45, false, 16, 18, 0},
    {"free space of 6: a thumb", 38, 16, 0, 99, 10, 90, false, 16, 16, 6},
    {"cell of 13 (the skins' size)", 347, 13, 0, 49, 18, 16, false, 13, 13 + (321 - 115) * 16 / 32, 115},
    {"empty range", 200, 16, 5, 4, 0, 5, false, 16, 100, 0},
};

TEST(SkinScrollBarLayout, PartsAlongTheBar) {
  for (const SLayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    // Layout is called statically on numbers alone, with no window, so the geometry is checked
    // apart from painting and input.
    const SSkinBarLayout l = CSkinScrollBar::Layout(c.length, c.cell, Info(c.min, c.max, c.page), c.pos, c.hit);
    EXPECT_EQ(l.nArrow, c.arrow);
    EXPECT_EQ(l.nThumbSize, c.thumbSize);
    // Thumbless painting rows carry a thumbStart that is not compared; only rows with a thumb, or
    // the hit-test layout, have a start to check.
    if (c.thumbSize > 0 || c.hit) {
      EXPECT_EQ(l.nThumbStart, c.thumbStart);
    }
  }
}

// ---------------------------------------------------------------------------
// A live bar
// ---------------------------------------------------------------------------

constexpr int kCell = 16;
// The bar's rectangle inside the host; On() reads desktop points from these same numbers.
constexpr int kBarX = 20, kBarY = 10, kBarLength = 200;

class SkinScrollBarTest : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    bitmap_ = scrolltest::MakeBarBitmap(kCell);
    // The host records every scroll command and notification it receives, in arrival order, for
    // the tests to compare.
    ASSERT_TRUE(host.Make(0, 0, 400, 300));
  }
  void TearDown() override {
    // Destroying the host destroys its child bar first, so the bitmap is deleted only after
    // nothing still paints with it.
    host.DestroyWindow();
    DeleteObject(bitmap_);
    DesktopTest::TearDown();
  }
  // The defaults give the table's "middle" row: thumb at 92..107 on a 200-pixel bar. across sets
  // the thickness, so a bar wider than its cells can be tested.
  void MakeBar(bool vertical, int min = 0, int max = 99, UINT page = 10, int pos = 45, int across = kCell) {
    const CRect r = vertical ? CRect(kBarX, kBarY, kBarX + across, kBarY + kBarLength)
                             : CRect(kBarX, kBarY, kBarX + kBarLength, kBarY + across);
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), r, &host, 77));
    bar.SetSkinBitmap(bitmap_);
    SCROLLINFO si = Info(min, max, page);
    si.nPos = pos;
    // The bitmap is set before the scroll info, so the redraw asked for here, and the Pump after
    // it, paint with the skin's cells.
    ASSERT_TRUE(bar.SetScrollInfo(&si, TRUE));
    Pump();
  }
  // A desktop point at `along` on the vertical bar.
  static CPoint On(int along) { return CPoint(kBarX + kCell / 2, kBarY + along); }
  // Sets only the position, as a parent would on receiving a command; the range and page stay as
  // MakeBar left them.
  void SetPos(int pos) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    bar.SetScrollInfo(&si, TRUE);
  }
  // The form the host records a command in. Every bar in these tests is vertical, hence
  // WM_VSCROLL; pos is 0 except for thumb codes.
  SScrollCommand Cmd(UINT code, UINT pos = 0) const { return SScrollCommand{WM_VSCROLL, code, pos, bar.m_hWnd}; }

  HBITMAP bitmap_ = nullptr;
  scrolltest::CRecordingHost host;
  CSkinScrollBar bar;
};

TEST_F(SkinScrollBarTest, HitTestOverTheBar) {
  MakeBar(true);
  ASSERT_EQ(bar.GetCellSize(), kCell);
  // Points are in the bar's client coordinates, probing both edges of each part of the middle
  // layout. Up arrow 0..15, page up 16..91, thumb 92..107, page down 108..183, down arrow
  // 184..199. Anything outside the bar, before or beside it, is none.
  const struct {
    CPoint p;
    int part;
  } cases[] = {
      {{5, 0}, SKIN_SB_LINEUP},    {{5, 15}, SKIN_SB_LINEUP},   {{5, 16}, SKIN_SB_PAGEUP},
      {{5, 91}, SKIN_SB_PAGEUP},   {{5, 92}, SKIN_SB_THUMB},    {{5, 107}, SKIN_SB_THUMB},
      {{5, 108}, SKIN_SB_PAGEDOWN}, {{5, 183}, SKIN_SB_PAGEDOWN}, {{5, 184}, SKIN_SB_LINEDOWN},
      {{5, 199}, SKIN_SB_LINEDOWN}, {{5, 200}, SKIN_SB_NONE},    {{5, -1}, SKIN_SB_NONE},
      {{-1, 50}, SKIN_SB_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(bar.HitTest(c.p), c.part);
  }
  EXPECT_EQ(bar.GetPartRect(SKIN_SB_THUMB), CRect(0, 92, 16, 108));
  EXPECT_EQ(bar.GetPartRect(SKIN_SB_PAGEDOWN), CRect(0, 108, 16, 184));
}

TEST_F(SkinScrollBarTest, HorizontalBarMeasuresAcross) {
  MakeBar(false);
  // The horizontal bar measures along x: x 100 lies in the thumb's 92..107, and x 195 in the down
  // arrow's 184..199.
  EXPECT_EQ(bar.HitTest(CPoint(100, 5)), SKIN_SB_THUMB);
  EXPECT_EQ(bar.HitTest(CPoint(195, 5)), SKIN_SB_LINEDOWN);
  EXPECT_EQ(bar.GetPartRect(SKIN_SB_LINEUP), CRect(0, 0, 16, 16));
  // The arrows and thumb are the horizontal cells.
  HDC dc = GetDC(bar.m_hWnd);
  UpdateWindow(bar.m_hWnd);
  // Horizontal parts use cells 4 to 7: up arrow, down arrow, thumb, track. The vertical test below
  // uses cells 0 to 3.
  EXPECT_EQ(GetPixel(dc, 3, 8), scrolltest::CellColour(4, 0));
  EXPECT_EQ(GetPixel(dc, 195, 8), scrolltest::CellColour(5, 0));
  EXPECT_EQ(GetPixel(dc, 100, 8), scrolltest::CellColour(6, 0));
  EXPECT_EQ(GetPixel(dc, 50, 8), scrolltest::CellColour(7, 0));
  ReleaseDC(bar.m_hWnd, dc);
}

TEST_F(SkinScrollBarTest, ScrollInformationIsTheBarsOwn) {
  MakeBar(true);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(bar.GetScrollInfo(&si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nPos, 45);
  // Outside a drag, the track position reads the same as the position.
  EXPECT_EQ(si.nTrackPos, 45);
  EXPECT_EQ(SendMessage(bar.m_hWnd, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 1);
  // SetScrollPos answers with the old position, 45, and moves the thumb. At 60 its top is 16 + 152
  // * 60 / 90 = 117.
  EXPECT_EQ(bar.SetScrollPos(60), 45);
  EXPECT_EQ(bar.GetScrollPos(), 60);
  EXPECT_EQ(bar.GetPartRect(SKIN_SB_THUMB).top, 16 + 152 * 60 / 90);
}

TEST_F(SkinScrollBarTest, PaintsEachPartFromItsCell) {
  MakeBar(true);
  HDC dc = GetDC(bar.m_hWnd);
  UpdateWindow(bar.m_hWnd);
  // Up arrow, down arrow, thumb, then the track on both sides of the thumb: both track pieces come
  // from cell 3.
  EXPECT_EQ(GetPixel(dc, 8, 5), scrolltest::CellColour(0, 0));
  EXPECT_EQ(GetPixel(dc, 8, 195), scrolltest::CellColour(1, 0));
  EXPECT_EQ(GetPixel(dc, 8, 100), scrolltest::CellColour(2, 0));
  EXPECT_EQ(GetPixel(dc, 8, 50), scrolltest::CellColour(3, 0));
  EXPECT_EQ(GetPixel(dc, 8, 150), scrolltest::CellColour(3, 0));
  ReleaseDC(bar.m_hWnd, dc);
  // The whole range in one page: the track fills the bar.
  SCROLLINFO si = Info(0, 99, 100);
  bar.SetScrollInfo(&si, TRUE);
  dc = GetDC(bar.m_hWnd);
  UpdateWindow(bar.m_hWnd);
  EXPECT_EQ(GetPixel(dc, 8, 100), scrolltest::CellColour(3, 0));
  ReleaseDC(bar.m_hWnd, dc);
}

// The room's grid makes its bar the system's width, wider than the skins'
// cells: the parts stay a cell across, and the strip beyond them shows the
// track wherever it lies along the bar, for both directions.
TEST_F(SkinScrollBarTest, ABarWiderThanItsCellsShowsTheTrackBesideThem) {
  // Eleven pixels wider than a cell, so columns 16..26 across lie beyond every part.
  constexpr int kAcross = kCell + 11;
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    MakeBar(vertical, 0, 99, 10, 45, kAcross);
    HDC dc = GetDC(bar.m_hWnd);
    UpdateWindow(bar.m_hWnd);
    const COLORREF track = scrolltest::CellColour(vertical ? 3 : 7, 0);
    // Along points inside the up arrow, the track, the thumb and the down arrow: the strip shows
    // track even beside the arrows and the thumb.
    for (int along : {2, 50, 100, 195}) {
      for (int across = kCell; across < kAcross; ++across) {
        const int x = vertical ? across : along, y = vertical ? along : across;
        ASSERT_EQ(GetPixel(dc, x, y), track) << "at " << along << " along, " << across << " across";
      }
    }
    // The parts themselves are as they were.
    EXPECT_EQ(GetPixel(dc, vertical ? 8 : 100, vertical ? 100 : 8), scrolltest::CellColour(vertical ? 2 : 6, 0));
    ReleaseDC(bar.m_hWnd, dc);
    // Destroying the bar lets the next direction's MakeBar create the same member again.
    bar.DestroyWindow();
  }
}

TEST_F(SkinScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  MakeBar(true);
  // y 100 lies inside the thumb (92..107), so the press starts a drag rather than a page.
  MouseMove(On(100).x, On(100).y);
  Pump();
  MouseButton(0, true);
  Pump();
  EXPECT_TRUE(bar.IsDragging());
  // 38 pixels of the 152 the thumb can travel are a quarter of the room.
  MouseMove(On(138).x, On(138).y);
  Pump();
  // Gives 45 + 22 = 67. Every later track position is measured from the grab point and held within
  // 0..90, the room.
  EXPECT_EQ(bar.GetTrackPos(), 45 + 90 * 38 / 152);
  MouseMove(On(400).x, On(400).y);  // far past the end: held at the last place
  Pump();
  MouseMove(On(-300).x, On(-300).y);  // far before the start
  Pump();
  MouseMove(On(100).x, On(100).y);
  Pump();
  MouseButton(0, false);
  Pump();
  EXPECT_FALSE(bar.IsDragging());
  // A track position of -1 marks that no drag is in progress.
  EXPECT_EQ(bar.GetTrackPos(), -1);
  // One SB_THUMBTRACK for each move, clamped to 90 and to 0 at the far points and 45 when back
  // where grabbed, then SB_THUMBPOSITION carrying the last tracked value on release.
  const std::vector<SScrollCommand> expected = {Cmd(SB_THUMBTRACK, 67), Cmd(SB_THUMBTRACK, 90), Cmd(SB_THUMBTRACK, 0),
                                                Cmd(SB_THUMBTRACK, 45), Cmd(SB_THUMBPOSITION, 45)};
  EXPECT_EQ(host.scrolls, expected);
  // The position is the parent's to set.
  EXPECT_EQ(bar.GetScrollPos(), 45);
}

TEST_F(SkinScrollBarTest, HoldingTheDownArrowRepeatsAfterADelayUntilTheEnd) {
  // The fake clock starts at 1000 ms, and each Advance moves it; the bar's delay and repeats are
  // timed from it.
  platform::FakeClock clock(1000);
  MakeBar(true, 0, 99, 10, 95);
  // y 190 lies in the down arrow (184..199).
  MouseMove(On(190).x, On(190).y);
  Pump();
  MouseButton(0, true);
  Pump();
  // The press itself sends one line at once, before any delay.
  EXPECT_EQ(host.scrolls, std::vector<SScrollCommand>{Cmd(SB_LINEDOWN)});
  clock.Advance(499);
  Pump();
  EXPECT_EQ(host.scrolls.size(), 1u);
  clock.Advance(1);  // the delay ends: repeats every 100 ms from here
  Pump();
  EXPECT_TRUE(bar.IsAutoRepeating());
  EXPECT_EQ(host.scrolls.size(), 1u);
  // Three steps of 100 ms give three more lines, four in all.
  for (int i = 0; i < 3; ++i) {
    clock.Advance(100);
    Pump();
  }
  EXPECT_EQ(host.scrolls.size(), 4u);
  SetPos(99);  // the parent moved it to the maximum: the repeats stop
  clock.Advance(100);
  Pump();
  // Moving the position back does not restart the repeats: after 300 ms more, still four commands.
  SetPos(95);
  clock.Advance(300);
  Pump();
  EXPECT_EQ(host.scrolls.size(), 4u);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(bar.GetPressedPart(), SKIN_SB_NONE);
}

TEST_F(SkinScrollBarTest, HoldingTheTrackPausesOffThePartAndStopsAtTheThumb) {
  platform::FakeClock clock(1000);
  MakeBar(true);
  // y 150 lies in page down (108..183), below the thumb at 92..107.
  MouseMove(On(150).x, On(150).y);  // below the thumb
  Pump();
  MouseButton(0, true);
  Pump();
  clock.Advance(500);
  Pump();
  clock.Advance(100);
  Pump();
  // One page on the press and one 100 ms after the 500 ms delay; the delay's end itself sends
  // none, as with the arrow.
  ASSERT_EQ(host.Codes(), (std::vector<UINT>{SB_PAGEDOWN, SB_PAGEDOWN}));
  MouseMove(On(150).x + 100, On(150).y);  // off the pressed part
  Pump();
  EXPECT_TRUE(bar.IsPointerOffPressedPart());
  // While the pointer is off the pressed part, the bar sends nothing, yet the press holds.
  clock.Advance(300);
  Pump();
  EXPECT_EQ(host.scrolls.size(), 2u);
  MouseMove(On(150).x, On(150).y);  // back: the repeats go on
  Pump();
  clock.Advance(100);
  Pump();
  EXPECT_EQ(host.scrolls.size(), 3u);
  // The thumb came under the pointer: no more pages.
  SetPos(75);  // the thumb at 142..158
  ASSERT_EQ(bar.HitTest(CPoint(5, 150)), SKIN_SB_THUMB);
  clock.Advance(300);
  Pump();
  EXPECT_EQ(host.scrolls.size(), 3u);
  MouseButton(0, false);
  Pump();
}

TEST_F(SkinScrollBarTest, DoubleClicksAndADisabledBarSendNothing) {
  MakeBar(true);
  // The double click is sent straight to the bar at the up arrow (client 8,5), yet no command
  // results.
  SendMessage(bar.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, 5));
  EXPECT_TRUE(host.scrolls.empty());
  bar.EnableWindow(FALSE);
  // A disabled bar ignores the click; once enabled, the same click sends a single SB_LINEUP.
  scrolltest::ClickAt(On(5).x, On(5).y);
  EXPECT_TRUE(host.scrolls.empty());
  bar.EnableWindow(TRUE);
  scrolltest::ClickAt(On(5).x, On(5).y);
  EXPECT_EQ(host.scrolls, std::vector<SScrollCommand>{Cmd(SB_LINEUP)});
}

TEST_F(SkinScrollBarTest, HotPartFollowsThePointerAndLeaves) {
  MakeBar(true);
  MouseMove(On(100).x, On(100).y);
  Pump();
  EXPECT_EQ(bar.GetHotPart(), SKIN_SB_THUMB);
  HDC dc = GetDC(bar.m_hWnd);
  UpdateWindow(bar.m_hWnd);
  // The hot thumb is drawn from cell 2's second row, where the cold thumb used row 0.
  EXPECT_EQ(GetPixel(dc, 8, 100), scrolltest::CellColour(2, 1));
  ReleaseDC(bar.m_hWnd, dc);
  MouseMove(On(5).x, On(5).y);
  Pump();
  EXPECT_EQ(bar.GetHotPart(), SKIN_SB_LINEUP);
  // A point outside the bar clears the hot part.
  MouseMove(300, 250);
  Pump();
  EXPECT_EQ(bar.GetHotPart(), SKIN_SB_NONE);
}

TEST_F(SkinScrollBarTest, WithoutABitmapTheBarIsPlainAndStillScrolls) {
  MakeBar(true);
  bar.SetSkinBitmap(nullptr);
  // Without a bitmap the cell falls back to the system's vertical scroll bar width, so the part
  // rects below are read from the bar, not taken from kCell.
  EXPECT_EQ(bar.GetCellSize(), GetSystemMetrics(SM_CXVSCROLL));
  bar.Invalidate();
  Pump();
  HDC dc = GetDC(bar.m_hWnd);
  UpdateWindow(bar.m_hWnd);
  // A raised arrow at the top, the track's colour below the thumb.
  EXPECT_EQ(GetPixel(dc, 4, 2), GetSysColor(COLOR_BTNFACE));
  const CRect below = bar.GetPartRect(SKIN_SB_PAGEDOWN);
  ASSERT_FALSE(below.IsRectEmpty());
  EXPECT_EQ(GetPixel(dc, below.CenterPoint().x, below.CenterPoint().y), GetSysColor(COLOR_SCROLLBAR));
  ReleaseDC(bar.m_hWnd, dc);
  const CRect down = bar.GetPartRect(SKIN_SB_LINEDOWN);
  // GetPartRect is in the bar's client coordinates, and On() turns its centre's y into a desktop
  // point on the down arrow.
  MouseMove(On(down.CenterPoint().y).x, On(down.CenterPoint().y).y);
  Pump();
  MouseButton(0, true);
  Pump();
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(host.scrolls, std::vector<SScrollCommand>{Cmd(SB_LINEDOWN)});
}

}  // namespace
