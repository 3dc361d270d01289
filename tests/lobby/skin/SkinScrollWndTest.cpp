// Skinned bars taking over a list's system bars: the frame and its
// windows, what the taken-over list receives when the skinned bars are
// used, notifications still reaching the dialog, the bars following the
// list, and giving the list back.
#include "lobby/skin/SkinScrollWnd.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "tests/lobby/skin/ScrollTestSupport.h"
#include "tests/support/Gallery.h"

namespace {

// The cell size of the synthetic bitmap, and so of every skinned bar in these tests: the frame
// cuts off 13-pixel strips.
constexpr int kListCell = 13;
using scrolltest::kListId;
constexpr int kListX = 20, kListY = 20, kListW = 240, kListH = 180;

// A list that keeps the scroll commands it receives.
class CRecordingList : public CListCtrl {
 public:
  // Each WM_VSCROLL and WM_HSCROLL, with its low-word code, is recorded before the list handles
  // it.
  std::vector<std::pair<UINT, UINT>> scrolls;  // message, code
  int destroyed = 0;

 protected:
  // Everything still passes on to the list, so recording does not stop it scrolling or being
  // destroyed.
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL) scrolls.emplace_back(message, LOWORD(static_cast<DWORD>(w)));
    if (message == WM_DESTROY) ++destroyed;
    return CListCtrl::WindowProc(message, w, l);
  }
};

class SkinScrollWndTest : public wintest::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    bitmap_ = scrolltest::MakeBarBitmap(kListCell);
    ASSERT_TRUE(host.Make(0, 0, 400, 300));
  }
  void TearDown() override {
    // Some tests destroy the host themselves, so teardown checks the handle first. The Pump lets
    // the destruction messages run before the bitmap is deleted.
    if (host.m_hWnd != nullptr) host.DestroyWindow();
    Pump();
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    DesktopTest::TearDown();
  }
  // Report view with columns 120 + 100 = 220 wide, so a list narrower than that needs a horizontal
  // bar. Fifty rows overflow the 180-pixel height; three do not.
  void MakeList(int rows, DWORD exStyle = 0, int width = kListW) {
    ASSERT_TRUE(list.CreateEx(exStyle, "SysListView32", nullptr,
                              WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                              CRect(kListX, kListY, kListX + width, kListY + kListH), &host, kListId));
    list.InsertColumn(0, "名字", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "分数", LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) {
      CString text;
      text.Format("玩家%02d", i);
      list.InsertItem(i, text);
      list.SetItemText(i, 1, "100");
    }
    Pump();
  }
  CSkinScrollWnd* Attach() {
    // Pump lets the frame lay out its bars before the test measures anything.
    CSkinScrollWnd* frame = AttachSkinScrollBars(&list, bitmap_);
    Pump();
    return frame;
  }
  static CRect ParentRect(HWND h) {
    CRect r;
    GetWindowRect(h, &r);
    // Maps the two corners into the parent's client coordinates, so rectangles compare with the
    // numbers given at creation.
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
  }
  // Desktop point of the vertical skin bar at `along` pixels down it.
  static CPoint OnBar(CSkinScrollWnd* f, int along) {
    CRect r;
    f->m_sbVert.GetWindowRect(&r);
    // Half the 13-pixel cell across the vertical skinned bar.
    return CPoint(r.left + kListCell / 2, r.top + along);
  }

  HBITMAP bitmap_ = nullptr;
  scrolltest::CRecordingHost host;
  CRecordingList list;
};

TEST_F(SkinScrollWndTest, TheFrameTakesTheListsPlaceAndBarsStandWhereTheSystemBarsWere) {
  MakeList(50);
  // The list must have its own vertical bar before attaching, for the frame to have a bar to stand
  // in for.
  ASSERT_TRUE(list.GetStyle() & WS_VSCROLL);
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  char title[64] = {};
  ::GetWindowText(frame->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "SkinScrollBarFrame");
  // The frame takes the list's control id and rectangle, so the dialog finds it where the list
  // was.
  EXPECT_EQ(::GetDlgCtrlID(frame->m_hWnd), static_cast<int>(kListId));
  EXPECT_EQ(ParentRect(frame->m_hWnd), CRect(kListX, kListY, kListX + kListW, kListY + kListH));
  // The border went to the frame; inside it the list fills the client area.
  EXPECT_TRUE(frame->GetStyle() & WS_BORDER);
  EXPECT_FALSE(list.GetStyle() & WS_BORDER);
  EXPECT_EQ(frame->GetBarWidth(), kListCell);
  // The list now lives inside the frame's limit window (id 200), and its user data points back to
  // the frame.
  EXPECT_EQ(::GetParent(list.m_hWnd), frame->m_wndLimit.m_hWnd);
  EXPECT_EQ(::GetDlgCtrlID(frame->m_wndLimit.m_hWnd), 200);
  EXPECT_EQ(reinterpret_cast<CSkinScrollWnd*>(GetWindowLongPtr(list.m_hWnd, GWLP_USERDATA)), frame);
  CRect client;
  frame->GetClientRect(&client);
  // The list still fills the frame's client area; only the limit window, narrower by a cell,
  // decides what of it shows.
  EXPECT_EQ(ParentRect(list.m_hWnd), CRect(0, 0, client.Width(), client.Height()));
  // "LIMIT" cuts off the bar's strip, where the skinned bar stands.
  EXPECT_EQ(ParentRect(frame->m_wndLimit.m_hWnd), CRect(0, 0, client.Width() - kListCell, client.Height()));
  EXPECT_TRUE(frame->m_sbVert.IsWindowVisible());
  EXPECT_FALSE(frame->m_sbHorz.IsWindowVisible());
  EXPECT_EQ(::GetDlgCtrlID(frame->m_sbVert.m_hWnd), 101);
  // The skinned vertical bar, id 101, stands in the strip the limit window cuts off, where the
  // list's own bar lies.
  EXPECT_EQ(ParentRect(frame->m_sbVert.m_hWnd), CRect(client.Width() - kListCell, 0, client.Width(), client.Height()));
  // The list's client area reaches the bar.
  CRect listClient;
  list.GetClientRect(&listClient);
  EXPECT_EQ(listClient.right, client.Width() - kListCell);
  // With only the vertical bar shown, there is no corner between bars.
  EXPECT_EQ(frame->GetCornerMode(), SKIN_CORNER_NONE);
}

TEST_F(SkinScrollWndTest, TheBarsCommandsReachTheListAndTheBarFollowsIt) {
  // The fake clock lets the end of the test move time forward for the bar to catch up with the
  // list.
  platform::FakeClock clock(1000);
  MakeList(50);
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  frame->m_sbVert.GetScrollInfo(&si);
  SCROLLINFO own{sizeof own, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(list.m_hWnd, SB_VERT, &own);
  // The skinned bar copies the list's own range and page.
  EXPECT_EQ(si.nMax, own.nMax);
  EXPECT_EQ(si.nPage, own.nPage);
  EXPECT_TRUE(frame->m_sbVert.IsWindowEnabled());

  // Three pixels above the bar's bottom lies in the down arrow: one line moves the top row to 1.
  const CPoint down = OnBar(frame, ParentRect(frame->m_sbVert.m_hWnd).Height() - 3);
  scrolltest::ClickAt(down.x, down.y);
  EXPECT_EQ(list.GetTopIndex(), 1);
  EXPECT_EQ(frame->m_sbVert.GetScrollPos(), 1);
  // Twenty pixels above the bottom lies in the track below the thumb, so it pages, moving the top
  // row by more than one.
  const CPoint track = OnBar(frame, ParentRect(frame->m_sbVert.m_hWnd).Height() - 20);
  scrolltest::ClickAt(track.x, track.y);
  EXPECT_GT(list.GetTopIndex(), 1);
  EXPECT_EQ(frame->m_sbVert.GetScrollPos(), list.GetTopIndex());
  const std::vector<std::pair<UINT, UINT>> expected = {{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_PAGEDOWN}};
  EXPECT_EQ(list.scrolls, expected);

  // Dragging the thumb to the top moves the list with it.
  const CRect thumb = frame->m_sbVert.GetPartRect(SKIN_SB_THUMB);
  const CPoint grab = OnBar(frame, thumb.top + 2);
  // Presses two pixels into the thumb and drags 300 pixels up, past the start. The list is checked
  // before the release, so SB_THUMBTRACK alone moved it.
  scrolltest::PressAndMove(grab, CPoint(grab.x, grab.y - 300));
  EXPECT_EQ(list.GetTopIndex(), 0);
  platform::ui::MouseButton(0, false);
  Pump();
  EXPECT_EQ(list.scrolls.back(), std::make_pair(WM_VSCROLL, static_cast<UINT>(SB_THUMBPOSITION)));
  EXPECT_EQ(frame->m_sbVert.GetScrollPos(), 0);

  // The list scrolled by itself (the keyboard): the bar catches up.
  list.EnsureVisible(40, FALSE);
  clock.Advance(500);
  Pump();
  EXPECT_EQ(frame->m_sbVert.GetScrollPos(), list.GetTopIndex());
}

TEST_F(SkinScrollWndTest, TheListsNotificationsStillReachTheDialog) {
  MakeList(5);
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  CRect row;
  list.GetItemRect(1, &row, LVIR_BOUNDS);
  list.ClientToScreen(&row);
  // Drops notifications from creation and attaching, so only the click's remain.
  host.notifies.clear();
  scrolltest::ClickAt(row.left + 10, row.top + 3);
  bool clicked = false;
  // NM_CLICK still arrives with the list's id, though the list now sits inside the limit window
  // inside the frame.
  for (const auto& n : host.notifies) clicked = clicked || (n.first == kListId && n.second == NM_CLICK);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
}

TEST_F(SkinScrollWndTest, AListThatFitsHasNoSkinnedBar) {
  MakeList(3);
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->m_sbVert.IsWindowVisible());
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(ParentRect(frame->m_wndLimit.m_hWnd).Width(), client.Width());
  // Rows arrive: the bar appears.
  for (int i = 3; i < 40; ++i) list.InsertItem(i, "新来的");
  Pump();
  EXPECT_TRUE(frame->m_sbVert.IsWindowVisible());
  EXPECT_EQ(ParentRect(frame->m_wndLimit.m_hWnd).Width(), client.Width() - kListCell);
}

TEST_F(SkinScrollWndTest, BothBarsMeetAtACorner) {
  // 160 pixels is narrower than the 220 of the columns, so both system bars exist.
  MakeList(50, 0, 160);  // narrower than its columns
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->m_sbHorz.IsWindowVisible());
  ASSERT_TRUE(frame->m_sbVert.IsWindowVisible());
  EXPECT_EQ(frame->GetCornerMode(), SKIN_CORNER_RIGHT);
  CRect client;
  frame->GetClientRect(&client);
  // The horizontal bar stops a cell short of the right, leaving a square corner; the limit window
  // loses both strips.
  EXPECT_EQ(ParentRect(frame->m_sbHorz.m_hWnd),
            CRect(0, client.Height() - kListCell, client.Width() - kListCell, client.Height()));
  EXPECT_EQ(ParentRect(frame->m_wndLimit.m_hWnd), CRect(0, 0, client.Width() - kListCell, client.Height() - kListCell));
  HDC dc = GetDC(frame->m_hWnd);
  UpdateWindow(frame->m_hWnd);
  // The corner square is painted from cell 8.
  EXPECT_EQ(GetPixel(dc, client.right - 3, client.bottom - 3), scrolltest::CellColour(8, 0));
  ReleaseDC(frame->m_hWnd, dc);
  // The horizontal bar moves the list sideways.
  CRect h;
  frame->m_sbHorz.GetWindowRect(&h);
  // Three pixels from the right end lies in the horizontal bar's right arrow, which reaches the
  // list as WM_HSCROLL with SB_LINEDOWN.
  scrolltest::ClickAt(h.right - 3, h.top + 5);
  EXPECT_EQ(list.scrolls.back(), std::make_pair(WM_HSCROLL, static_cast<UINT>(SB_LINEDOWN)));
  EXPECT_GT(list.GetScrollPos(SB_HORZ), 0);
}

TEST_F(SkinScrollWndTest, BarsOnTheLeft) {
  MakeList(50, WS_EX_LEFTSCROLLBAR);
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(ParentRect(frame->m_sbVert.m_hWnd), CRect(0, 0, kListCell, client.Height()));
  EXPECT_EQ(ParentRect(frame->m_wndLimit.m_hWnd), CRect(kListCell, 0, client.Width(), client.Height()));
  // With bars on the left, the list sits a cell left of the limit window, so its own left bar
  // falls outside it.
  EXPECT_EQ(ParentRect(list.m_hWnd).left, -kListCell);
}

TEST_F(SkinScrollWndTest, DestroyingTheListGivesItBackAndTakesTheFrame) {
  MakeList(50);
  CSkinScrollWnd* frame = Attach();
  ASSERT_NE(frame, nullptr);
  const HWND frameWnd = frame->m_hWnd;
  list.DestroyWindow();
  Pump();
  // The list sees WM_DESTROY once, the frame goes with it, and no child of the host keeps the
  // list's id.
  EXPECT_EQ(list.destroyed, 1);
  EXPECT_FALSE(IsWindow(frameWnd));
  EXPECT_EQ(GetDlgItem(host.m_hWnd, kListId), nullptr);
}

TEST_F(SkinScrollWndTest, DestroyingTheDialogTakesFrameAndListTogether) {
  MakeList(50);
  ASSERT_NE(Attach(), nullptr);
  host.DestroyWindow();
  Pump();
  EXPECT_EQ(list.destroyed, 1);
  // The list's handle is cleared after its destruction along with the frame.
  EXPECT_EQ(list.m_hWnd, nullptr);
}

// Trees and rich edits scroll by the skinned thumb as lists do.
TEST_F(SkinScrollWndTest, ATreeAndARichEditFollowTheThumb) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, CRect(20, 20, 160, 160), &host, 300));
  for (int i = 0; i < 40; ++i) tree.InsertItem("房间");
  CRichEditCtrl edit;
  // A multi-line, read-only rich edit with forty lines, so it overflows like the tree.
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(180, 20, 380, 160), &host,
                          301));
  CString text;
  for (int i = 0; i < 40; ++i) text.AppendFormat("第%d行\r\n", i);
  edit.SetWindowText(text);
  Pump();
  for (CWnd* control : {static_cast<CWnd*>(&tree), static_cast<CWnd*>(&edit)}) {
    SCOPED_TRACE(control == &tree ? "tree" : "rich edit");
    CSkinScrollWnd* frame = AttachSkinScrollBars(control, bitmap_);
    ASSERT_NE(frame, nullptr);
    Pump();
    ASSERT_TRUE(frame->m_sbVert.IsWindowVisible());
    const CRect thumb = frame->m_sbVert.GetPartRect(SKIN_SB_THUMB);
    const CPoint grab = OnBar(frame, thumb.top + 2);
    // Drags the thumb 40 pixels down without releasing. The control's own scroll position must
    // already match the track position.
    scrolltest::PressAndMove(grab, CPoint(grab.x, grab.y + 40));
    const int tracked = frame->m_sbVert.GetTrackPos();
    EXPECT_GT(tracked, 0);
    EXPECT_EQ(control->GetScrollPos(SB_VERT), tracked);
    platform::ui::MouseButton(0, false);
    Pump();
    // After the release, the bar's position is the one tracked.
    EXPECT_EQ(frame->m_sbVert.GetScrollPos(), tracked);
  }
}

TEST_F(SkinScrollWndTest, GalleryListWithSkinnedBars) {
  HBITMAP painted = static_cast<HBITMAP>(LoadImage(nullptr, platform::ToSystemPath(scrolltest::DefaultSkinFile("ScrollBar.bmp")).c_str(),
                                                   IMAGE_BITMAP, 117, 39, LR_LOADFROMFILE));
  ASSERT_NE(painted, nullptr) << "the default skin's ScrollBar.bmp";
  platform::ui::SetDesktopSize(300, 240);
  MakeList(60, WS_EX_CLIENTEDGE, 200);
  // Columns of 140 + 120 are wider than the 200-pixel list, so the picture shows both bars and
  // their corner.
  list.SetColumnWidth(0, 140);
  list.SetColumnWidth(1, 120);
  ASSERT_NE(AttachSkinScrollBars(&list, painted), nullptr);
  Pump();
  // Scrolls to row 20 first, so the saved picture shows the thumb away from the top.
  list.EnsureVisible(20, FALSE);
  Pump();
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("skin/list_skinned_bars.png")));
  // The host and its frame go before the loaded bitmap is deleted.
  host.DestroyWindow();
  Pump();
  DeleteObject(painted);
}

}  // namespace
