// The room's table grid and its table pictures on the headless desktop,
// dressed by the default "Skin_Room.ini": layout for each seat count, the
// 50 controls re-bound while scrolling through 3,000 tables, who is drawn
// on which seat, the table's name clear of the seats and their names, hit
// testing, hover and click, and the start button.
//
// [SECTION] Fixture
// [SECTION] Layout
// [SECTION] Scrolling
// [SECTION] Seat pictures
// [SECTION] Table names
// [SECTION] Mouse
// [SECTION] Start button
#include "lobby/room/CtrlRoomTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/room/RoomData.h"
#include "lobby/room/SetBeiFanDlg.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// [SECTION] Fixture

constexpr UINT kGridID = 1064;
constexpr int kGridW = 760;
constexpr int kGridH = 576;

// The room's side: a CRoomData and what the grid asked of it.
class TestTableView : public IRoomTableView {
 public:
  const SSToCTableStateData* GetTable(int index) const override { return data.GetTable(index); }
  const SSToCUserStateData* FindSeatedUser(int table, int seat) const override {
    return data.FindSeatedUser(table, seat);
  }
  CString GetTableName(int index) const override { return data.GetTableName(index); }
  WORD GetRoomGameID() const override { return gameID; }
  BYTE GetScoreMode() const override { return 2; }
  void OnSeatClick(WORD table, WORD seat, BOOL fromServer) override {
    clicks.push_back({table, seat, fromServer});
  }
  void LaunchPendingGame() override { ++launches; }
  void OnHoverChanged(BOOL on) override { hovering = on; }

  // Named "玩家<id>" unless `name` is given.
  void Seat(DWORD id, int face, double score, BYTE state, WORD table, WORD seat, const char* name = nullptr) {
    SSToCUserStateData u;
    u.sUser.dwUserID = id;
    if (name != nullptr)
      std::snprintf(u.sUser.szNickName, sizeof u.sUser.szNickName, "%s", name);
    else
      std::snprintf(u.sUser.szNickName, sizeof u.sUser.szNickName, "玩家%u", id);
    u.sUser.nFaceID = face;
    u.sUser.sPointA.dScore = score;
    u.byUserState = state;
    u.wTable = table;
    u.wSeat = seat;
    const SSToCUserStateData* row = nullptr;
    data.ApplyUserState(0, u, &row);
  }

  struct Click {
    WORD table, seat;
    BOOL fromServer;
  };
  CRoomData data;
  WORD gameID = 1001;
  std::vector<Click> clicks;
  int launches = 0;
  BOOL hovering = FALSE;
};

const DLGITEM kGridItems[] = {{"Static", kGridID, WS_VISIBLE | SS_OWNERDRAW, 0, "", {0, 0, kGridW, kGridH}}};

class CtrlRoomTableTest : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    platform::ui::SetDesktopSize(1024, 768);
  }
  void TearDown() override {
    grid_.reset();
    if (dlg_ != nullptr && dlg_->m_hWnd != nullptr) dlg_->DestroyWindow();
    dlg_.reset();
    SkinDesktopTest::TearDown();
  }

  // A skinned host with the grid at w x h and `tables` of `seats`, dressed
  // from the skin folder `folder` (the default skin's when empty).
  void Make(int tables, int seats, int w = kGridW, int h = kGridH, const std::string& folder = "") {
    view_.data.Reset(static_cast<WORD>(tables));
    dlg_ = std::make_unique<skintest::CTestSkinDlg>(folder.empty() ? CSkinDialog::GetSkinFolder().str() : folder,
                                                   "Skin_Room.ini", kGridItems, 1, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(dlg_->Make());
    ASSERT_EQ(dlg_->loadResult, 1);
    dlg_->SetWindowPos(nullptr, 0, 0, w + 20, h + 20, SWP_NOZORDER);
    grid_ = std::make_unique<CCtrlRoomTable>();
    ASSERT_TRUE(grid_->SubclassDlgItem(kGridID, dlg_.get()));
    dlg_->ApplyStaticBitmaps(grid_.get(), "Stc_Table", SKIN_SIZE_KEEP);
    grid_->m_bTitle = FALSE;
    scroll_.DeleteObject();
    scroll_.Attach(static_cast<HBITMAP>(LoadImage(nullptr, CSkinDialog::GetSkinFolder() + "ScrollBar.bmp", IMAGE_BITMAP,
                                                  117, 39, LR_LOADFROMFILE)));
    ASSERT_NE(scroll_.m_hObject, nullptr);
    ASSERT_EQ(grid_->Init(dlg_.get(), &view_, static_cast<HBITMAP>(scroll_.m_hObject)), 1);
    grid_->SetWindowPos(nullptr, 10, 10, w, h, SWP_NOZORDER);
    grid_->SetTables(tables, seats);
    Pump();
  }

  // The centre of a seat of a shown table, in grid coordinates.
  CPoint SeatCentre(int table, int seat) const {
    CCtrlOneTable* t = grid_->FindShownTable(table);
    EXPECT_NE(t, nullptr);
    if (t == nullptr) return CPoint(-1, -1);
    return grid_->GetViewportRect().TopLeft() + t->m_ptCell + t->GetSeatRect(seat).CenterPoint();
  }

  void Save(const char* name) {
    grid_->Invalidate(FALSE);
    Pump();
    platform::ui::ComposeDesktop();
    EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath(std::string("lobby/") + name)));
  }

  TestTableView view_;
  std::unique_ptr<skintest::CTestSkinDlg> dlg_;
  std::unique_ptr<CCtrlRoomTable> grid_;
  CBitmap scroll_;
};

// [SECTION] Layout

TEST_F(CtrlRoomTableTest, LayoutForEachSeatCount) {
  struct Case {
    int seats, cellW, cellH;
  };
  for (const Case& c : {Case{2, 185, 172}, Case{3, 185, 142}, Case{4, 185, 190}}) {
    SCOPED_TRACE(c.seats);
    Make(3000, c.seats);
    ASSERT_NE(grid_->GetHolder(), nullptr);
    EXPECT_EQ(grid_->GetHolder()->GetCellSize(), CSize(c.cellW, c.cellH));
    const int s = GetSystemMetrics(SM_CXVSCROLL);
    const int columns = (kGridW - s) / c.cellW;
    EXPECT_EQ(grid_->GetColumns(), columns);
    EXPECT_EQ(grid_->GetRowHeight(), c.cellH);
    int minPos = -1, maxPos = -1, page = -1;
    grid_->GetScrollRange(&minPos, &maxPos, &page);
    EXPECT_EQ(minPos, 0);
    EXPECT_EQ(maxPos, 3000 / columns + 2);
    EXPECT_EQ(page, kGridH / c.cellH);
    // Every row that starts in the area, partly visible ones included.
    const int rows = (kGridH + c.cellH - 1) / c.cellH;
    EXPECT_EQ(grid_->GetVisibleCount(), columns * rows);
    // Columns centred in the area.
    const int x0 = ((kGridW - s) % c.cellW) / 2;
    EXPECT_EQ(grid_->GetTableControl(0)->m_ptCell, CPoint(x0, 0));
    EXPECT_EQ(grid_->GetTableControl(columns)->m_ptCell, CPoint(x0, c.cellH));
    CString title;
    grid_->GetTableControl(1)->GetWindowText(title);
    EXPECT_EQ(title, CString("- 2 -"));
    TearDown();
    SetUp();
  }
}

TEST_F(CtrlRoomTableTest, RefusedCountsAndSeatsLeaveTheGridAsItWas) {
  Make(30, 2);
  const int shown = grid_->GetVisibleCount();
  for (auto bad : {std::pair<int, int>{0, 2}, {3001, 2}, {10, 0}, {10, 11}}) {
    EXPECT_EQ(grid_->SetTables(bad.first, bad.second), 0);
    EXPECT_EQ(grid_->GetTableCount(), 30);
    EXPECT_EQ(grid_->GetVisibleCount(), shown);
  }
  // The middle of the first table's picture, on the screen.
  CPoint middle = grid_->GetViewportRect().TopLeft() + grid_->GetTableControl(0)->m_ptCell +
                  CPoint(grid_->GetHolder()->GetCellSize().cx / 2, grid_->GetHolder()->GetCellSize().cy / 2);
  grid_->ClientToScreen(&middle);
  Pump();
  const COLORREF withTables = wintest::PixelAt(middle.x, middle.y);
  // Accepted by the range check (ten seats too), but no pictures exist:
  // nothing is shown, and the last room's tables leave the screen.
  for (int seats : {1, 5, 9, 10}) {
    SCOPED_TRACE(seats);
    EXPECT_EQ(grid_->SetTables(10, seats), 0);
    EXPECT_EQ(grid_->GetTableCount(), 10);
    EXPECT_EQ(grid_->GetHolder(), nullptr);
    EXPECT_EQ(grid_->GetVisibleCount(), 0);
    Pump();
    EXPECT_NE(wintest::PixelAt(middle.x, middle.y), withTables);
  }
  EXPECT_EQ(grid_->SetTables(10, 2), 1);
  EXPECT_EQ(grid_->GetVisibleCount(), 10);
  Pump();
  EXPECT_EQ(wintest::PixelAt(middle.x, middle.y), withTables);
}

// [SECTION] Scrolling

TEST_F(CtrlRoomTableTest, ScrollingThroughThreeThousandTablesRebindsFiftyControls) {
  Make(3000, 2);
  int minPos = 0, maxPos = 0, page = 0;
  grid_->GetScrollRange(&minPos, &maxPos, &page);
  const int columns = grid_->GetColumns();
  const int last = maxPos - page + 1;
  ASSERT_GT(last, 700);
  // The controls show the tables of the rows from `expected` on.
  auto bound = [&](int expected) {
    ASSERT_EQ(grid_->GetScrollPos(), expected);
    ASSERT_LE(grid_->GetControlCount(), CCtrlRoomTable::kMaxControls);
    const int first = expected * columns;
    for (int slot = 0; slot < CCtrlRoomTable::kMaxControls; ++slot) {
      CCtrlOneTable* t = grid_->GetTableControl(slot);
      if (t == nullptr || !t->m_bVisible) continue;
      ASSERT_EQ(t->GetTableIndex(), first + slot) << "position " << expected;
      ASSERT_LT(t->GetTableIndex(), 3000);
    }
  };
  // Line by line over the first rows, then jumps of 23 rows (not a
  // multiple of the page, so they land at every offset within one), each
  // followed by a line down: a jump re-binds every control, a line moves
  // each to the table a row on. Some sixty positions rather than all 750,
  // each a repaint.
  for (int expected = 0; expected < 3; ++expected) {
    ASSERT_NO_FATAL_FAILURE(bound(expected));
    grid_->Scroll(SB_LINEDOWN, 0);
  }
  int shown = 3;
  for (int at = 3 + 13; at < last - 1; at += 23, shown += 2) {
    grid_->Scroll(SB_THUMBTRACK, at);
    ASSERT_NO_FATAL_FAILURE(bound(at));
    grid_->Scroll(SB_LINEDOWN, 0);
    ASSERT_NO_FATAL_FAILURE(bound(at + 1));
  }
  EXPECT_GE(shown, 60);
  grid_->Scroll(SB_THUMBTRACK, last - 1);
  ASSERT_NO_FATAL_FAILURE(bound(last - 1));
  grid_->Scroll(SB_LINEDOWN, 0);
  ASSERT_NO_FATAL_FAILURE(bound(last));
  // The last position stays.
  grid_->Scroll(SB_LINEDOWN, 0);
  EXPECT_EQ(grid_->GetScrollPos(), last);
  grid_->Scroll(SB_THUMBTRACK, last + 5);
  ASSERT_NO_FATAL_FAILURE(bound(last));
  // Pages, the thumb and codes that change nothing.
  grid_->Scroll(SB_PAGEUP, 0);
  EXPECT_EQ(grid_->GetScrollPos(), maxPos - 2 * page + 1);
  grid_->Scroll(SB_THUMBTRACK, 100);
  EXPECT_EQ(grid_->GetScrollPos(), 100);
  EXPECT_NE(grid_->FindShownTable(100 * columns), nullptr);
  grid_->Scroll(SB_ENDSCROLL, 5);
  grid_->Scroll(SB_THUMBPOSITION, 5);
  EXPECT_EQ(grid_->GetScrollPos(), 100);
  grid_->Scroll(SB_THUMBTRACK, -7);
  EXPECT_EQ(grid_->GetScrollPos(), 0);
  grid_->Scroll(SB_LINEUP, 0);
  EXPECT_EQ(grid_->GetScrollPos(), 0);
  EXPECT_EQ(grid_->GetControlCount(), grid_->GetVisibleCount());
}

TEST_F(CtrlRoomTableTest, TenTablesInFiveColumnsScrollToEmptyRows) {
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  Make(10, 2, 5 * 185 + s, 2 * 172);
  ASSERT_EQ(grid_->GetColumns(), 5);
  int minPos = 0, maxPos = 0, page = 0;
  grid_->GetScrollRange(&minPos, &maxPos, &page);
  EXPECT_EQ(maxPos, 4);
  EXPECT_EQ(page, 2);
  grid_->Scroll(SB_THUMBTRACK, 9);
  EXPECT_EQ(grid_->GetScrollPos(), 3);
  EXPECT_EQ(grid_->GetVisibleCount(), 0);
}

// [SECTION] Seat pictures

TEST_F(CtrlRoomTableTest, SeatKindsFollowFaceScoreAndGame) {
  struct Case {
    WORD game;
    int face;
    double score;
    BYTE state;
    int kind;
  };
  const Case cases[] = {
      {1001, 1, 10, 4, SEAT_KIND_MAN},      {1001, 2, 10, 4, SEAT_KIND_WOMAN},   {1001, 1, 0, 4, SEAT_KIND_MAN},
      {1001, 2, -1, 4, SEAT_KIND_WOMAN_NEG}, {1001, 1, -5, 6, 7},                {1001, 2, 3, 6, 4},
      {1004, 1, 10, 6, SEAT_KIND_MAN},      {1004, 2, -3, 6, SEAT_KIND_WOMAN_NEG}, {1001, 3, 1, 5, SEAT_KIND_MAN},
  };
  // One grid per run of cases of a game (the grid takes its game's
  // pictures as it is made): for each case the room's data starts afresh
  // and the grid shows it again, as it does for each update from the server.
  WORD made = 0;
  for (const Case& c : cases) {
    if (c.game != made) {
      if (made != 0) {
        TearDown();
        SetUp();
      }
      view_ = TestTableView();
      view_.gameID = c.game;
      Make(4, 4);
      made = c.game;
    }
    view_.data.Reset(4);
    view_.Seat(1, c.face, c.score, c.state, 0, 2);
    grid_->Populate();
    CCtrlOneTable* t = grid_->FindShownTable(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetSeatKindShown(2), c.kind) << c.game << " face " << c.face << " score " << c.score;
    EXPECT_EQ(t->GetSeatKindShown(0), SEAT_KIND_EMPTY);
    EXPECT_EQ(t->IsReady(2), c.state == 5);
    CString name;
    t->GetSeatButton(2)->GetWindowText(name);
    EXPECT_EQ(name, CString("玩家1"));
  }
}

TEST_F(CtrlRoomTableTest, MahjongGameMarkFollowsTheLastOccupiedSeat) {
  view_.gameID = 1004;
  Make(4, 4);
  view_.Seat(1, 1, 1, 6, 0, 0);
  view_.Seat(2, 2, 1, 6, 0, 1);
  view_.Seat(3, 1, 1, 6, 0, 2);
  view_.Seat(4, 2, 1, 6, 1, 0);
  view_.Seat(5, 2, 1, 4, 1, 3);  // seat 3 sits but does not play
  SSToCTableStateData locked;
  locked.byHasPsw = 1;
  float rate = 3.0f;
  std::memcpy(locked.byFan, &rate, sizeof rate);
  view_.data.SetTableState(1, locked);
  grid_->Populate();
  EXPECT_TRUE(grid_->FindShownTable(0)->IsMJGameShown());
  EXPECT_FALSE(grid_->FindShownTable(1)->IsMJGameShown());
  EXPECT_TRUE(grid_->FindShownTable(1)->IsLockShown());
  EXPECT_FALSE(grid_->FindShownTable(0)->IsLockShown());
  EXPECT_EQ(grid_->FindShownTable(1)->GetFanText(), CString("3番桌"));
  Save("room_grid_4.png");
}

// [SECTION] Table names

// What `draw` draws in a table's cell of `cell` on a ground of `ground`,
// the pixels row by row.
std::vector<COLORREF> DrawInCell(CSize cell, COLORREF ground, const std::function<void(CDC*)>& draw) {
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(cell.cx, cell.cy, 1, 32, nullptr);
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.FillSolidRect(0, 0, cell.cx, cell.cy, ground);
  draw(&mem);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < cell.cy; ++y)
    for (int x = 0; x < cell.cx; ++x) pixels.push_back(mem.GetPixel(x, y));
  mem.SelectObject(old);
  return pixels;
}

// A table control drawn alone on a grey ground, its pixels row by row.
std::vector<COLORREF> DrawTable(CCtrlOneTable* t) {
  return DrawInCell(t->GetCellSize(), RGB(128, 128, 128), [t](CDC* dc) { t->DrawTo(dc, CPoint(0, 0)); });
}

// The smallest rectangle around the pixels where two pictures of a table
// differ: what one of them drew that the other did not. Empty for none.
CRect Difference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width) {
  CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    r = CRect(std::min<int>(r.left, x), std::min<int>(r.top, y), std::max<int>(r.right, x + 1),
              std::max<int>(r.bottom, y + 1));
  }
  return r.left == INT_MAX ? CRect() : r;
}

bool Meets(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const CRect& r) {
  return std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + " at " + std::to_string(r.left) + "," +
         std::to_string(r.top);
}

// The pixels between two rectangles, across or along: 0 where they meet.
int Gap(const CRect& a, const CRect& b) {
  const int dx = std::max({0, static_cast<int>(a.left - b.right), static_cast<int>(b.left - a.right)});
  const int dy = std::max({0, static_cast<int>(a.top - b.bottom), static_cast<int>(b.top - a.bottom)});
  return std::max(dx, dy);
}

// The ink of a seat's figure: its picture drawn alone at its place in a
// cell, where it differs from the ground.
CRect FigureInk(CCtrlOneTable_Res* holder, const CCtrlOneTable* t, int seat) {
  CSkinButton* picture = holder->GetSeatPicture(seat, t->GetSeatKindShown(seat));
  if (picture == nullptr) return CRect();
  const CSize cell = t->GetCellSize();
  const COLORREF ground = RGB(1, 2, 3);
  const std::vector<COLORREF> drawn =
      DrawInCell(cell, ground, [&](CDC* dc) { picture->DrawContent(dc, t->GetSeatRect(seat)); });
  return Difference(drawn, std::vector<COLORREF>(drawn.size(), ground), cell.cx);
}

// Whether every pixel of a table picture within `area` (cut to the cell)
// has one colour: nothing is drawn there but the ground.
bool PlainGround(const std::vector<COLORREF>& pixels, int width, CRect area) {
  const int height = static_cast<int>(pixels.size()) / width;
  area.IntersectRect(CRect(area), CRect(0, 0, width, height));
  if (area.IsRectEmpty()) return true;
  const COLORREF ground = pixels[static_cast<size_t>(area.top * width + area.left)];
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (pixels[static_cast<size_t>(y * width + x)] != ground) return false;
  return true;
}

// The table's name (its first 番 label) is drawn after the seats, so
// wherever it met a seat it would cover a player's figure or his name. For
// each table shape and each kind of name: the name's ink meets no seat,
// raised hand, lock or game mark, and no player's name, and lies on one
// plain ground (the felt), where it can be read.
TEST_F(CtrlRoomTableTest, TheTableNameKeepsClearOfSeatsAndPlayers) {
  struct Label {
    float rate;
    BYTE negative;
    const char* name;
  };
  const Label labels[] = {{1.0f, 0, "无番桌"}, {0.0f, 1, "负分桌"}, {64.0f, 0, "64番桌"}};
  // A name of 12 bytes, the widest the cells leave room for.
  const char* const longName = "碧澜苑老玩家";
  for (int seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(seats);
    Make(4, seats);
    const auto seatAll = [&](int unnamed) {
      for (int seat = 0; seat < seats; ++seat)
        view_.Seat(static_cast<DWORD>(seat + 1), seat + 1, 10, 5, 0, static_cast<WORD>(seat),
                   seat == unnamed ? "" : longName);
    };
    const auto setName = [&](const Label* label) {
      SSToCTableStateData state;
      state.byHasPsw = 1;
      if (label != nullptr) {
        std::memcpy(state.byFan, &label->rate, sizeof label->rate);
        state.byNegative = label->negative;
      }
      view_.data.SetTableState(0, state);
    };
    CCtrlOneTable* t = grid_->FindShownTable(0);
    ASSERT_NE(t, nullptr);
    const CCtrlOneTable_Res* holder = grid_->GetHolder();
    const int width = t->GetCellSize().cx;
    for (const Label& label : labels) {
      SCOPED_TRACE(label.name);
      seatAll(-1);
      setName(&label);
      grid_->Populate();
      ASSERT_EQ(t->GetFanText(), CString(label.name));
      const std::vector<COLORREF> named = DrawTable(t);
      setName(nullptr);
      grid_->Populate();
      const std::vector<COLORREF> bare = DrawTable(t);
      const CRect ink = Difference(named, bare, width);
      ASSERT_FALSE(ink.IsRectEmpty()) << "the name is drawn";

      std::vector<CRect> clear = {holder->GetLockRect()};
      if (seats == 4) clear.push_back(holder->GetMJRect());
      for (int seat = 0; seat < seats; ++seat) {
        clear.push_back(t->GetSeatRect(seat));
        clear.push_back(holder->GetHandRect(seat));
      }
      for (const CRect& r : clear)
        EXPECT_FALSE(Meets(ink, r)) << "the name, " << Describe(ink) << ", meets " << Describe(r);
      // Each player's name, as the difference his name makes.
      setName(&label);
      for (int seat = 0; seat < seats; ++seat) {
        seatAll(seat);
        grid_->Populate();
        const CRect player = Difference(named, DrawTable(t), width);
        EXPECT_FALSE(player.IsRectEmpty()) << "seat " << seat << "'s name is drawn";
        EXPECT_FALSE(Meets(ink, player)) << "seat " << seat << "'s player's name, " << Describe(player);
      }
      const COLORREF ground = bare[static_cast<size_t>(ink.top * width + ink.left)];
      int other = 0;
      for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) other += bare[static_cast<size_t>(y * width + x)] != ground;
      EXPECT_EQ(other, 0) << "pixels of another colour than the ground under the name";
    }
    // For people to look at: the three kinds of name at full tables.
    for (int table = 0; table < 3; ++table) {
      for (int seat = 0; seat < seats; ++seat) {
        const DWORD id = static_cast<DWORD>(10 * table + seat + 1);
        view_.Seat(id, seat + 1, 10, seat == 0 ? 5 : 4, static_cast<WORD>(table), static_cast<WORD>(seat), longName);
      }
      SSToCTableStateData state;
      std::memcpy(state.byFan, &labels[table].rate, sizeof labels[table].rate);
      state.byNegative = labels[table].negative;
      view_.data.SetTableState(table, state);
    }
    grid_->Populate();
    Save((std::string("room_grid_names_") + std::to_string(seats) + ".png").c_str());
    TearDown();
    SetUp();
  }
}

// Every player's name stands beside his own figure (at most a few pixels
// off, nearer to it than to any other figure), whole inside the cell, on
// plain ground: off every figure, hand, lock, the felt and the other
// names. Full tables of ready players with 12-byte names, the longest,
// with scores above zero and below (whose figures carry a mark).
TEST_F(CtrlRoomTableTest, EachNameStandsByItsOwnSeat) {
  constexpr int kBeside = 5;
  const char* const longName = "碧澜苑老玩家";
  for (int run = 0; run < 6; ++run) {
    const int seats = 2 + run / 2;
    const double score = run % 2 == 0 ? 10 : -10;
    SCOPED_TRACE(std::to_string(seats) + " seats, score " + std::to_string(score));
    Make(4, seats);
    const auto seatAll = [&](int unnamed) {
      for (int seat = 0; seat < seats; ++seat)
        view_.Seat(static_cast<DWORD>(seat + 1), seat + 1, score, 5, 0, static_cast<WORD>(seat),
                   seat == unnamed ? "" : longName);
    };
    SSToCTableStateData state;
    state.byHasPsw = 1;
    const float rate = 64.0f;
    std::memcpy(state.byFan, &rate, sizeof rate);
    view_.data.SetTableState(0, state);
    seatAll(-1);
    grid_->Populate();
    CCtrlOneTable* t = grid_->FindShownTable(0);
    ASSERT_NE(t, nullptr);
    const CSize cell = t->GetCellSize();
    std::vector<CRect> figures;
    for (int seat = 0; seat < seats; ++seat) {
      ASSERT_TRUE(t->IsReady(seat));
      figures.push_back(FigureInk(grid_->GetHolder(), t, seat));
      ASSERT_FALSE(figures.back().IsRectEmpty()) << "seat " << seat << "'s figure";
    }
    const std::vector<COLORREF> named = DrawTable(t);
    for (int seat = 0; seat < seats; ++seat) {
      SCOPED_TRACE("seat " + std::to_string(seat) + " (" + GetSeatPosName(seats, seat) + ")");
      seatAll(seat);
      grid_->Populate();
      const std::vector<COLORREF> unnamed = DrawTable(t);
      const CRect name = Difference(named, unnamed, cell.cx);
      ASSERT_FALSE(name.IsRectEmpty());
      EXPECT_LE(Gap(name, figures[seat]), kBeside) << "the name, " << Describe(name) << ", and the figure, "
                                                   << Describe(figures[seat]);
      for (int other = 0; other < seats; ++other) {
        if (other == seat) continue;
        EXPECT_LT(Gap(name, figures[seat]), Gap(name, figures[other]))
            << "the name, " << Describe(name) << ", is as near seat " << other << "'s figure, "
            << Describe(figures[other]);
      }
      EXPECT_TRUE(CRect(2, 2, cell.cx - 2, cell.cy - 2).PtInRect(name.TopLeft()) &&
                  CRect(2, 2, cell.cx - 1, cell.cy - 1).PtInRect(name.BottomRight()))
          << "the name, " << Describe(name) << ", in a cell of " << cell.cx << "x" << cell.cy;
      CRect around = name;
      around.InflateRect(1, 1);
      EXPECT_TRUE(PlainGround(unnamed, cell.cx, around)) << "something under the name, " << Describe(name);
    }
    TearDown();
    SetUp();
  }
}

// [SECTION] Mouse

TEST_F(CtrlRoomTableTest, SeatsAreHitAndClickedWhereTheyAreDrawn) {
  for (int seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(seats);
    Make(40, seats);
    for (int table : {0, 5}) {
      for (int seat = 0; seat < seats; ++seat) {
        const CPoint at = SeatCentre(table, seat);
        grid_->OnGridMouseMove(0, at.x, at.y);
        EXPECT_EQ(grid_->GetHovered(), grid_->FindShownTable(table)->GetSeatButton(seat));
        EXPECT_TRUE(view_.hovering);
        EXPECT_TRUE(grid_->FindShownTable(table)->GetSeatButton(seat)->m_bHover);
        grid_->OnGridLButtonUp(0, at.x, at.y);
        ASSERT_FALSE(view_.clicks.empty());
        EXPECT_EQ(view_.clicks.back().table, table);
        EXPECT_EQ(view_.clicks.back().seat, seat);
        EXPECT_FALSE(view_.clicks.back().fromServer);
      }
    }
    // The middle of a table is no seat.
    const CCtrlOneTable* t = grid_->FindShownTable(0);
    const CPoint felt = seats == 2 ? CPoint(92, 76) : seats == 3 ? CPoint(86, 30) : CPoint(98, 93);
    const CPoint middle = grid_->GetViewportRect().TopLeft() + t->m_ptCell + felt;
    const size_t clicks = view_.clicks.size();
    grid_->OnGridMouseMove(0, middle.x, middle.y);
    EXPECT_EQ(grid_->GetHovered(), nullptr);
    EXPECT_FALSE(view_.hovering);
    grid_->OnGridLButtonUp(0, middle.x, middle.y);
    EXPECT_EQ(view_.clicks.size(), clicks);
    TearDown();
    SetUp();
  }
}

TEST_F(CtrlRoomTableTest, OverlappingSeatsGoToTheOneDrawnLast) {
  Make(4, 3);
  CCtrlOneTable* t = grid_->FindShownTable(0);
  // Seats of a three-seat table are drawn 2, 0, 1: a point in all three
  // belongs to seat 1, in 2 and 0 to seat 0.
  EXPECT_EQ(GetSeatDrawOrder(3)[2], 1);
  const int order[] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    const CRect r = t->GetSeatRect(order[i]);
    EXPECT_EQ(t->SeatAt(r.left + 1, r.top + 1), order[i]);
  }
  EXPECT_EQ(t->SeatAt(-5, -5), -1);
}

TEST_F(CtrlRoomTableTest, TablesWithoutTheirPictureOrLargerThanTheGridShowAndSeatPlayers) {
  // The default skin with its three-seat pictures left out or too large.
  const std::string os = platform::MapPath(CSkinDialog::GetSkinFolder().str());
  struct Case {
    const char* name;
    std::vector<std::string> leftOut;  // files whose names begin so
    bool largeTable;                   // the table picture larger than the grid
    int visible;                       // tables shown
  };
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  // Plain cells: the seats and labels with as much room right as left,
  // the names and number below.
  const int plainW = 145 + 36, plainH = 106 + CCtrlOneTable_Res::kPlainBelow;
  const int plain = (kGridW - s) / plainW * ((kGridH + plainH - 1) / plainH);
  const Case cases[] = {
      {"table picture missing", {"Room_Table_3.bmp"}, false, plain},
      {"every picture missing", {"Room_Table_3.bmp", "Room_Seat_"}, false, plain},
      {"table larger than the grid", {}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::TempDir folder;
    std::vector<std::string> leftOut = c.leftOut;
    if (c.largeTable) leftOut.push_back("Room_Table_3.bmp");
    orvtest::LinkEntriesLeavingOut(os, folder.path(), leftOut);
    if (c.largeTable) {
      orvtest::WriteFile(folder / "Room_Table_3.bmp", orvtest::MakeBmp24(1000, 900, [](int, int) { return 0x3C6E28u; }));
    }
    Make(40, 3, kGridW, kGridH, platform::ToSystemPath(folder.path()) + "\\");
    ASSERT_NE(grid_->GetHolder(), nullptr);
    EXPECT_EQ(grid_->GetHolder()->IsPlain(), !c.largeTable);
    if (!c.largeTable) {
      EXPECT_EQ(grid_->GetHolder()->GetCellSize(), CSize(plainW, plainH));
    }
    EXPECT_EQ(grid_->GetVisibleCount(), c.visible);
    // A player sees who sits where, and sits down where he clicks.
    view_.Seat(7, 1, 10, 4, 0, 1, "张三");
    grid_->Populate();
    ASSERT_NE(grid_->FindShownTable(0), nullptr);
    CString name;
    grid_->FindShownTable(0)->GetSeatButton(1)->GetWindowText(name);
    EXPECT_EQ(name, CString("张三"));
    for (int seat = 0; seat < 3; ++seat) {
      const CPoint at = SeatCentre(0, seat);
      grid_->OnGridLButtonUp(0, at.x, at.y);
      ASSERT_FALSE(view_.clicks.empty());
      EXPECT_EQ(view_.clicks.back().table, 0);
      EXPECT_EQ(view_.clicks.back().seat, seat);
    }
    if (std::string(c.name) == "every picture missing") Save("room_grid_plain.png");
    TearDown();
    SetUp();
  }
}

// [SECTION] Start button

TEST_F(CtrlRoomTableTest, StartButtonStates) {
  Make(3000, 2);
  const int columns = grid_->GetColumns();
  // Joining a table in view: the button at the table, no scrolling.
  EXPECT_EQ(grid_->SelectTable(5, FALSE, 0), 1);
  EXPECT_TRUE(grid_->IsStartVisible());
  EXPECT_EQ(grid_->GetScrollPos(), 0);
  CCtrlOneTable* t = grid_->FindShownTable(5);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(grid_->GetStartRect().TopLeft(),
            t->m_ptCell + CPoint(185 / 2 + CCtrlRoomTable::kStartFromCentre, 172 - grid_->GetStartRect().Height() - 1));
  const CPoint start = grid_->GetViewportRect().TopLeft() + grid_->GetStartRect().CenterPoint();
  grid_->OnGridMouseMove(0, start.x, start.y);
  EXPECT_EQ(grid_->GetHovered(), &grid_->GetStartButton());
  grid_->OnGridLButtonUp(0, start.x, start.y);
  EXPECT_EQ(view_.launches, 1);
  EXPECT_TRUE(view_.clicks.empty());
  Save("room_grid_start.png");

  // Opening a table: no button, no scrolling.
  EXPECT_EQ(grid_->SelectTable(900, FALSE, 2), 1);
  EXPECT_FALSE(grid_->IsStartVisible());
  EXPECT_EQ(grid_->GetScrollPos(), 0);
  grid_->OnGridLButtonUp(0, start.x, start.y);
  EXPECT_EQ(view_.launches, 1);
  // From a search: scrolled so the table's row comes first.
  EXPECT_EQ(grid_->SelectTable(900, FALSE, 3), 1);
  EXPECT_EQ(grid_->GetScrollPos(), 900 / columns);
  EXPECT_FALSE(grid_->IsStartVisible());
  // The server's choice scrolls too, and a joined table shows the button.
  EXPECT_EQ(grid_->SelectTable(1500, TRUE, 0), 1);
  EXPECT_EQ(grid_->GetScrollPos(), 1500 / columns);
  EXPECT_TRUE(grid_->IsStartVisible());
  EXPECT_NE(grid_->GetStartRect().left, -1000);
  // Scrolled away, the button is out of sight.
  grid_->Scroll(SB_THUMBTRACK, 0);
  EXPECT_EQ(grid_->GetStartRect().TopLeft(), CPoint(-1000, -1000));
  // No such table.
  EXPECT_EQ(grid_->SelectTable(3000, TRUE, 0), 0);
  EXPECT_EQ(grid_->GetSelectedTable(), 1500);
}

// The start button stands beside the table's number, on its line, and
// over nothing else the table draws (seats, names, hands), inside its
// cell: for each seat count, at a full table of long names.
TEST_F(CtrlRoomTableTest, TheStartButtonLeavesTheTableNumberInSight) {
  for (int seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(seats);
    Make(40, seats);
    for (int seat = 0; seat < seats; ++seat)
      view_.Seat(static_cast<DWORD>(seat + 1), seat + 1, 10, 5, 5, static_cast<WORD>(seat), "碧澜苑老玩家");
    ASSERT_EQ(grid_->SelectTable(5, FALSE, 0), 1);
    ASSERT_TRUE(grid_->IsStartVisible());
    CCtrlOneTable* t = grid_->FindShownTable(5);
    ASSERT_NE(t, nullptr);
    const CSize cell = t->GetCellSize();
    CRect start = grid_->GetStartRect();
    start.OffsetRect(-t->m_ptCell.x, -t->m_ptCell.y);
    EXPECT_TRUE(CRect(1, 1, cell.cx - 1, cell.cy - 1).PtInRect(start.TopLeft()) &&
                CRect(1, 1, cell.cx, cell.cy).PtInRect(start.BottomRight()))
        << "the button, " << Describe(start) << ", in a cell of " << cell.cx << "x" << cell.cy;
    const std::vector<COLORREF> drawn = DrawTable(t);
    CRect around = start;
    around.InflateRect(1, 1);
    EXPECT_TRUE(PlainGround(drawn, cell.cx, around)) << "something under the button, " << Describe(start);
    CString number;
    t->GetWindowText(number);
    t->SetWindowText("");
    const CRect numberInk = Difference(drawn, DrawTable(t), cell.cx);
    t->SetWindowText(number);
    ASSERT_FALSE(numberInk.IsRectEmpty());
    EXPECT_GE(Gap(numberInk, start), 2) << "the number, " << Describe(numberInk) << ", and the button, "
                                        << Describe(start);
    // On the number's line.
    EXPECT_LT(start.top, numberInk.bottom);
    EXPECT_GT(start.bottom, numberInk.top);
    if (seats == 4) Save("room_grid_start_4.png");
    TearDown();
    SetUp();
  }
}

// The 番 chooser at any table in view: under the table's cell, or over it
// at the grid's bottom, never over the cell's part in view, and inside
// the grid. The picture shows it at the right-hand table of the first row.
TEST_F(CtrlRoomTableTest, TheFanChooserStaysInsideTheGridAtEveryTable) {
  for (int seats = 2; seats <= 4; ++seats) {
    SCOPED_TRACE(seats);
    Make(40, seats);
    const CRect grid = grid_->GetViewportOnScreen();
    int placed = 0;
    for (int table = 0; table < 40; ++table) {
      const CRect cell = grid_->GetTableOnScreen(table);
      if (grid_->FindShownTable(table) == nullptr) {
        EXPECT_TRUE(cell.IsRectEmpty()) << table;
        continue;
      }
      const CRect place = PlaceFanChooser(cell, grid);
      EXPECT_EQ(place.Size(), CSize(kFanChooserWidth, kFanChooserHeight));
      CRect inView;
      inView.IntersectRect(cell, grid);
      CRect inside;
      inside.IntersectRect(place, grid);
      EXPECT_EQ(inside, place) << "table " << table << ": " << Describe(place) << " in " << Describe(grid);
      EXPECT_FALSE(Meets(place, inView)) << "table " << table << ": " << Describe(place) << " over "
                                         << Describe(inView);
      ++placed;
    }
    EXPECT_EQ(placed, grid_->GetVisibleCount());
    if (seats == 4) {
      CSetBeiFanDlg chooser(nullptr);
      ASSERT_TRUE(chooser.Create());
      SSToCTableFan fan;
      fan.byCount = 3;
      const float rates[] = {1.0f, 2.0f, 4.0f};
      for (int i = 0; i < 3; ++i) fan.fRate[i] = rates[i];
      fan.byHasSpecial = 1;
      fan.dwSpecialID = static_cast<DWORD>(-10);
      chooser.Prepare(BuildFanChooser(fan, 1000));
      const int right = grid_->GetColumns() - 1;
      const CRect cell = grid_->GetTableOnScreen(right);
      chooser.ShowAt(cell, grid);
      CRect shown;
      chooser.GetWindowRect(&shown);
      EXPECT_EQ(shown, PlaceFanChooser(cell, grid));
      Save("room_grid_fan_right.png");
      chooser.DestroyWindow();
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
