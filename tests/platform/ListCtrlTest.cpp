// The list view with its header, and image lists: rows chosen by the
// pointer, header clicks and divider drags, sorting through a callback,
// custom-drawn cells, scrolling and the icon view.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/platform/WinTestSupport.h"

using platform::ui::Click;
using platform::ui::MouseButton;
using platform::ui::MouseMove;
using wintest::DesktopTest;
using wintest::PixelAt;

namespace {

// A parent that keeps the list's notifications and may answer custom draw.
class CListHost : public CWnd {
 public:
  struct Note {
    UINT code;
    int item;
    int sub;
  };
  std::vector<Note> notes;
  HWND list = nullptr;
  std::vector<DWORD> drawStages;
  bool paintCells = false;
  bool refuseTrack = false;

  BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0); }
  std::vector<UINT> Codes() const {
    std::vector<UINT> c;
    for (const Note& n : notes) c.push_back(n.code);
    return c;
  }

 protected:
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(l);
    if (hdr->code == NM_CUSTOMDRAW && hdr->hwndFrom == list) {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
      drawStages.push_back(cd->nmcd.dwDrawStage);
      if (!paintCells) return CWnd::OnNotify(w, l, result);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *result = CDRF_NOTIFYITEMDRAW;
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) *result = CDRF_NOTIFYSUBITEMDRAW;
      if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        // Column 1 of odd rows in red, drawn here; others by the list in green.
        if (cd->iSubItem == 1 && cd->nmcd.dwItemSpec % 2 == 1) {
          CDC::FromHandle(cd->nmcd.hdc)->FillSolidRect(&cd->nmcd.rc, RGB(255, 0, 0));
          *result = CDRF_SKIPDEFAULT;
        } else {
          cd->clrTextBk = RGB(0, 255, 0);
          *result = CDRF_DODEFAULT;
        }
      }
      return TRUE;
    }
    if (hdr->code == HDN_BEGINTRACK && refuseTrack) {
      *result = TRUE;
      return TRUE;
    }
    if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
      auto* a = reinterpret_cast<NMITEMACTIVATE*>(l);
      notes.push_back({hdr->code, a->iItem, a->iSubItem});
    } else if (hdr->hwndFrom != list) {
      // the header's own, passed on by the list
    } else if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_COLUMNCLICK || hdr->code == LVN_INSERTITEM ||
               hdr->code == LVN_DELETEITEM) {
      auto* v = reinterpret_cast<NMLISTVIEW*>(l);
      notes.push_back({hdr->code, v->iItem, v->iSubItem});
    }
    return CWnd::OnNotify(w, l, result);
  }
};

class ListCtrlTest : public DesktopTest {
 protected:
  // A report list at (10, 10) with three columns of 100 pixels and
  // `rows` rows ("name N", N, N * 10) whose data is N.
  void MakeList(int rows, DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS) {
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 330, 210), &host, 1012));
    host.list = list.m_hWnd;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "id", LVCFMT_LEFT, 100);
    list.InsertColumn(2, "score", LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) {
      const int at = list.InsertItem(i, ("name " + std::to_string(i)).c_str());
      list.SetItemText(at, 1, std::to_string(i).c_str());
      list.SetItemText(at, 2, std::to_string(i * 10).c_str());
      list.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    host.notes.clear();
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
    rowTop = 10 + r.top;
    rowHeight = r.bottom - r.top;
  }
  // Desktop point inside row `row` (as shown) and column `col`.
  POINT At(int row, int col) const { return POINT{10 + col * 100 + 50, rowTop + row * rowHeight + rowHeight / 2}; }

  CListHost host;
  CListCtrl list;
  int rowTop = 0;
  int rowHeight = 0;
};

TEST_F(ListCtrlTest, ClicksSelectRowsAndNotifyTheParent) {
  MakeList(5);
  EXPECT_EQ(list.GetItemText(3, 2), "30");
  EXPECT_EQ(list.GetItemData(4), 4u);
  const POINT p = At(2, 1);
  Click(p.x, p.y);
  Pump();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  ASSERT_FALSE(host.notes.empty());
  EXPECT_EQ(host.notes.back().code, NM_CLICK);
  EXPECT_EQ(host.notes.back().item, 2);
  EXPECT_EQ(host.notes.back().sub, 1);
  const std::vector<UINT> codes = host.Codes();
  EXPECT_NE(std::count(codes.begin(), codes.end(), LVN_ITEMCHANGED), 0);
  // Another row takes the selection; a double click says so too.
  host.notes.clear();
  const POINT q = At(4, 0);
  Click(q.x, q.y);
  Click(q.x, q.y);
  Pump();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
  EXPECT_EQ(list.GetNextItem(4, LVNI_SELECTED), -1);
  EXPECT_EQ(host.notes.back().code, NM_DBLCLK);
  // Below the last row: nothing is selected, the click names no item.
  Click(q.x, q.y + 3 * rowHeight);
  Pump();
  EXPECT_EQ(list.GetSelectedCount(), 0u);
  EXPECT_EQ(host.notes.back().item, -1);
  // The keyboard moves the selection.
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  platform::ui::KeyDown(VK_DOWN);
  platform::ui::KeyUp(VK_DOWN);
  Pump();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  // Deleting a row says which.
  host.notes.clear();
  ASSERT_TRUE(list.DeleteItem(0));
  ASSERT_FALSE(host.notes.empty());
  EXPECT_EQ(host.notes[0].code, LVN_DELETEITEM);
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_EQ(list.GetItemText(0, 0), "name 1");
}

int CALLBACK_ByData(LPARAM a, LPARAM b, LPARAM descending) {
  // Row 3 stays on top in both directions.
  if (a == 3) return -1;
  if (b == 3) return 1;
  return descending != 0 ? static_cast<int>(b - a) : static_cast<int>(a - b);
}
int CALLBACK_Contradicts(LPARAM, LPARAM, LPARAM) { return -1; }

TEST_F(ListCtrlTest, HeaderClicksAndSortingByACallback) {
  MakeList(6);
  // A click on the third title.
  Click(10 + 250, 10 + 5);
  Pump();
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].code, LVN_COLUMNCLICK);
  EXPECT_EQ(host.notes[0].sub, 2);
  ASSERT_TRUE(list.SortItems(CALLBACK_ByData, 1));
  std::vector<DWORD_PTR> order;
  for (int i = 0; i < list.GetItemCount(); ++i) order.push_back(list.GetItemData(i));
  EXPECT_EQ(order, (std::vector<DWORD_PTR>{3, 5, 4, 2, 1, 0}));
  EXPECT_EQ(list.GetItemText(1, 0), "name 5") << "the texts move with their rows";
  list.SortItems(CALLBACK_ByData, 0);
  EXPECT_EQ(list.GetItemData(0), 3u);
  EXPECT_EQ(list.GetItemData(1), 0u);
  // A comparison that contradicts itself still leaves every row.
  list.SortItems(CALLBACK_Contradicts, 0);
  order.clear();
  for (int i = 0; i < list.GetItemCount(); ++i) order.push_back(list.GetItemData(i));
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<DWORD_PTR>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ListCtrlTest, DividerDragResizesTheColumnUnlessTheParentRefuses) {
  MakeList(3);
  // The divider between columns 0 and 1 is at x 10 + 100.
  MouseMove(110, 15);
  MouseButton(0, true);
  MouseMove(140, 15);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(list.GetColumnWidth(0), 130);
  EXPECT_EQ(list.GetColumnWidth(1), 100);
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell));
  EXPECT_EQ(cell.left, 130) << "later columns move over";
  EXPECT_TRUE(host.notes.empty()) << "a drag is no click";
  host.refuseTrack = true;
  MouseMove(140, 15);
  MouseButton(0, true);
  MouseMove(200, 15);
  MouseButton(0, false);
  Pump();
  EXPECT_EQ(list.GetColumnWidth(0), 130);
  // The header as the class library sees it.
  CHeaderCtrl* header = list.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetItemCount(), 3);
  char title[16] = {};
  HDITEM hdi{};
  hdi.mask = HDI_TEXT | HDI_WIDTH;
  hdi.pszText = title;
  hdi.cchTextMax = sizeof title;
  ASSERT_TRUE(header->GetItem(2, &hdi));
  EXPECT_STREQ(title, "score");
  EXPECT_EQ(hdi.cxy, 100);
}

TEST_F(ListCtrlTest, CustomDrawReachesEveryCell) {
  MakeList(3);
  host.paintCells = true;
  list.Invalidate();
  const POINT odd = At(1, 1), even = At(0, 1);
  EXPECT_EQ(PixelAt(odd.x + 40, odd.y), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(even.x + 40, even.y), RGB(0, 255, 0));
  const auto& st = host.drawStages;
  EXPECT_EQ(st.front(), CDDS_PREPAINT);
  EXPECT_EQ(std::count(st.begin(), st.end(), CDDS_ITEMPREPAINT), 3);
  EXPECT_EQ(std::count(st.begin(), st.end(), CDDS_ITEMPREPAINT | CDDS_SUBITEM), 9);
  // Selected rows are drawn in the highlight colour by the list itself.
  host.paintCells = false;
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  const POINT sel = At(2, 2);
  EXPECT_EQ(PixelAt(sel.x + 40, sel.y), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListCtrlTest, ScrollsByRowsWithTheWheelTheBarAndLvmScroll) {
  MakeList(50);
  const int perPage = list.GetCountPerPage();
  ASSERT_GT(perPage, 2);
  ASSERT_LT(perPage, 50);
  EXPECT_NE(list.GetStyle() & WS_VSCROLL, 0u) << "too many rows for the box";
  const POINT p = At(1, 0);
  MouseMove(p.x, p.y);
  platform::ui::MouseWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(list.GetTopIndex(), 3);
  list.Scroll(CSize(0, 2 * rowHeight));
  EXPECT_EQ(list.GetTopIndex(), 5);
  list.Scroll(CSize(0, -100 * rowHeight));
  EXPECT_EQ(list.GetTopIndex(), 0);
  list.EnsureVisible(49, FALSE);
  EXPECT_EQ(list.GetTopIndex(), 50 - perPage);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 50 - perPage);
  // The row under the pointer is the shown one.
  Click(p.x, p.y);
  Pump();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 50 - perPage + 1);
  // The vertical bar's lower arrow scrolls one row.
  list.EnsureVisible(0, FALSE);
  CRect box;
  list.GetWindowRect(&box);
  ASSERT_EQ(list.GetStyle() & WS_HSCROLL, 0u) << "the columns fit beside the bar";
  Click(box.right - 3, box.bottom - 3);
  Pump();
  EXPECT_EQ(list.GetTopIndex(), 1);
}

TEST_F(ListCtrlTest, IconViewLaysItemsOnTheSpacingGrid) {
  ASSERT_TRUE(host.Make());
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(10, 10, 310, 310), &host, 1021));
  list.SetIconSpacing(100, 50);
  list.SetBkColor(RGB(0x80, 0x80, 0xFE));
  list.SetTextBkColor(CLR_NONE);
  for (int i = 0; i < 7; ++i) list.InsertItem(i, ("phrase " + std::to_string(i)).c_str());
  // Three to a row: item 4 is the second of the second row.
  UINT flags = 0;
  EXPECT_EQ(list.HitTest(CPoint(150, 75), &flags), 4);
  EXPECT_NE(flags & LVHT_ONITEM, 0u);
  EXPECT_EQ(list.HitTest(CPoint(150, 175), &flags), -1) << "past the last item";
  Click(10 + 50, 10 + 110);
  Pump();
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 6);
  EXPECT_EQ(PixelAt(10 + 150, 10 + 190), RGB(0x80, 0x80, 0xFE)) << "the list's own background";
}

TEST(ImageList, KeepsPicturesWithTheirTransparencyAndRefusesStrangers) {
  // Two 4 x 4 images side by side: the first red with a magenta corner,
  // the second blue.
  HBITMAP strip = CreateBitmap(8, 4, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  }
  SetPixel(dc, 0, 0, RGB(255, 0, 255));
  SelectObject(dc, old);
  CBitmap bm;
  bm.Attach(strip);
  CImageList images;
  ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
  EXPECT_EQ(images.Add(&bm, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  // Drawn over white: the magenta corner lets the white through.
  HBITMAP target = CreateBitmap(10, 10, 1, 32, nullptr);
  old = SelectObject(dc, target);
  RECT all{0, 0, 10, 10};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(ImageList_Draw(images, 0, dc, 2, 2, ILD_TRANSPARENT));
  ASSERT_TRUE(ImageList_Draw(images, 1, dc, 6, 6, ILD_NORMAL));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_FALSE(ImageList_Draw(images, 2, dc, 0, 0, ILD_NORMAL)) << "no such image";
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  // A handle that is not (or no longer) a list is refused.
  HIMAGELIST gone = images.Detach();
  ASSERT_TRUE(ImageList_Destroy(gone));
  EXPECT_FALSE(ImageList_Destroy(gone));
  EXPECT_EQ(ImageList_GetImageCount(gone), 0);
  EXPECT_EQ(ImageList_Add(gone, strip, nullptr), -1);
  EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
}

// A program that exits with its windows still up (the lobby, when its
// display goes away) destroys them from a static object's destructor, and
// their lists are asked about then: the lists outlive every static object.
// Run in a fresh process, so that the holder comes before any list.
TEST(ImageListDeathTest, ListsStillAnswerAsTheProgramExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr int kAnswered = 3;
  EXPECT_EXIT(
      {
        static struct Holder {
          HIMAGELIST list = nullptr;
          ~Holder() {
            int cx = 0;
            int cy = 0;
            _exit(ImageList_GetIconSize(list, &cx, &cy) && cx == 16 && cy == 12 ? kAnswered : 4);
          }
        } holder;
        holder.list = ImageList_Create(16, 12, ILC_COLOR24, 1, 1);
        exit(1);
      },
      ::testing::ExitedWithCode(kAnswered), "");
}

}  // namespace
