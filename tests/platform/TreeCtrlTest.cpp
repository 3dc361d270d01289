// The tree view: a room tree built level by level, opened by its buttons
// and by double clicks, items chosen by the pointer and the keys, the
// parent's say over selection, and handles of deleted items refused.
#include "platform/afx/afx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/platform/WinTestSupport.h"
#include "tests/support/Gallery.h"

using platform::ui::Click;
using wintest::DesktopTest;

namespace {

class CTreeHost : public CWnd {
 public:
  std::vector<UINT> codes;
  bool refuseSelection = false;
  bool takeDoubleClicks = false;
  BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0); }
  size_t Count(UINT code) const { return static_cast<size_t>(std::count(codes.begin(), codes.end(), code)); }

 protected:
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(l);
    if (hdr->idFrom == 1084) {
      codes.push_back(hdr->code);
      if (hdr->code == TVN_SELCHANGING && refuseSelection) *result = TRUE;
      if (hdr->code == NM_DBLCLK && takeDoubleClicks) *result = TRUE;
      return TRUE;
    }
    return CWnd::OnNotify(w, l, result);
  }
};

// Depth-first search for the item whose data is `id`.
HTREEITEM FindByData(CTreeCtrl& tree, HTREEITEM from, DWORD_PTR id) {
  for (HTREEITEM i = from; i != nullptr; i = tree.GetNextSiblingItem(i)) {
    if (tree.GetItemData(i) == id) return i;
    if (HTREEITEM found = FindByData(tree, tree.GetChildItem(i), id)) return found;
  }
  return nullptr;
}

class TreeCtrlTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            CRect(10, 10, 210, 210), &host, 1084));
    // Records (id, parent, name) arrive children first; the tree is built
    // depth by depth, each child found under its parent by its data.
    struct Rec {
      DWORD_PTR id, parent;
      int depth;
      const char* name;
    };
    const Rec recs[] = {{11, 1, 1, "room 11"}, {12, 1, 1, "room 12"}, {21, 2, 1, "room 21"},
                        {1, 0, 0, "game 1"},   {2, 0, 0, "game 2"},   {99, 7, 1, "orphan"}};
    for (int depth = 0; depth <= 1; ++depth) {
      for (const Rec& r : recs) {
        if (r.depth != depth) continue;
        HTREEITEM parent = TVI_ROOT;
        if (depth > 0 && (parent = FindByData(tree, tree.GetRootItem(), r.parent)) == nullptr) continue;
        HTREEITEM item = tree.InsertItem(r.name, parent);
        tree.SetItemData(item, r.id);
      }
    }
    host.codes.clear();
    rowHeight = tree.GetItemHeight();
  }
  // Desktop point on the label of visible row `row`.
  POINT Row(int row, int x = 60) const { return POINT{10 + x, 10 + row * rowHeight + rowHeight / 2}; }

  CTreeHost host;
  CTreeCtrl tree;
  int rowHeight = 0;
};

TEST_F(TreeCtrlTest, ButtonsOpenItemsAndClicksSelectThem) {
  EXPECT_EQ(tree.GetCount(), 5u) << "the orphan has no place";
  HTREEITEM game1 = tree.GetRootItem();
  EXPECT_EQ(tree.GetItemText(game1), "game 1");
  EXPECT_EQ(tree.GetNextVisibleItem(game1), tree.GetNextSiblingItem(game1)) << "closed at first";
  // The button left of "game 1" opens it: its rooms follow it.
  const POINT button = Row(0, 9);
  UINT flags = 0;
  POINT client = button;
  tree.ScreenToClient(&client);
  EXPECT_EQ(tree.HitTest(client, &flags), game1);
  EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
  Click(button.x, button.y);
  Pump();
  EXPECT_NE(tree.GetItemState(game1, TVIS_EXPANDED), 0u);
  EXPECT_EQ(host.Count(TVN_ITEMEXPANDING), 1u);
  EXPECT_EQ(host.Count(TVN_ITEMEXPANDED), 1u);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr) << "the button does not select";
  // A click on the second room's label selects it.
  const POINT p = Row(2);
  Click(p.x, p.y);
  Pump();
  HTREEITEM room12 = tree.GetSelectedItem();
  ASSERT_NE(room12, nullptr);
  EXPECT_EQ(tree.GetItemData(room12), 12u);
  EXPECT_EQ(tree.GetParentItem(room12), game1);
  EXPECT_EQ(host.Count(TVN_SELCHANGED), 1u);
  EXPECT_EQ(host.codes.back(), NM_CLICK);
  // The keys move through the shown items.
  platform::ui::KeyDown(VK_DOWN);
  Pump();
  EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 2u);
  platform::ui::KeyDown(VK_RIGHT);
  platform::ui::KeyDown(VK_RIGHT);
  Pump();
  EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 21u);
  // The parent can refuse a selection.
  host.refuseSelection = true;
  const POINT top = Row(0);
  Click(top.x, top.y);
  Pump();
  EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 21u);
}

TEST_F(TreeCtrlTest, DoubleClicksOpenUnlessTheParentTakesThem) {
  HTREEITEM game2 = tree.GetNextSiblingItem(tree.GetRootItem());
  const POINT p = Row(1);
  Click(p.x, p.y);
  Click(p.x, p.y);
  Pump();
  EXPECT_EQ(host.Count(NM_DBLCLK), 1u);
  EXPECT_NE(tree.GetItemState(game2, TVIS_EXPANDED), 0u);
  host.takeDoubleClicks = true;
  Click(p.x, p.y);
  Click(p.x, p.y);
  Pump();
  EXPECT_NE(tree.GetItemState(game2, TVIS_EXPANDED), 0u);
  // Opening from the program sends nothing.
  host.codes.clear();
  EXPECT_TRUE(tree.Expand(game2, TVE_COLLAPSE));
  EXPECT_FALSE(tree.Expand(game2, TVE_COLLAPSE)) << "already closed";
  EXPECT_EQ(host.Count(TVN_ITEMEXPANDING), 0u);
}

TEST_F(TreeCtrlTest, ScrollsToShowAnItemAndRefusesDeletedHandles) {
  HTREEITEM game2 = tree.GetNextSiblingItem(tree.GetRootItem());
  HTREEITEM last = nullptr;
  for (int i = 0; i < 30; ++i) last = tree.InsertItem(("extra " + std::to_string(i)).c_str(), game2, TVI_SORT);
  EXPECT_EQ(tree.GetItemText(tree.GetChildItem(game2)), "extra 0") << "sorted in";
  ASSERT_TRUE(tree.EnsureVisible(last));
  EXPECT_NE(tree.GetItemState(game2, TVIS_EXPANDED), 0u);
  EXPECT_NE(tree.GetFirstVisibleItem(), tree.GetRootItem()) << "scrolled down";
  EXPECT_NE(tree.GetScrollPos(SB_VERT), 0);
  RECT r;
  ASSERT_TRUE(tree.GetItemRect(last, &r, TRUE));
  CRect client;
  tree.GetClientRect(&client);
  EXPECT_LE(r.bottom, client.bottom);
  EXPECT_GE(r.top, 0);
  host.codes.clear();
  HTREEITEM gone = tree.GetRootItem();
  ASSERT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_EQ(host.Count(TVN_DELETEITEM), 35u);
  EXPECT_FALSE(tree.SetItemText(gone, "x"));
  EXPECT_EQ(tree.GetItemData(gone), 0u);
  EXPECT_EQ(tree.GetChildItem(gone), nullptr);
  EXPECT_EQ(tree.InsertItem("child", gone), nullptr);
  EXPECT_NE(tree.InsertItem("new"), gone) << "handles are not reused";
}

// The selected row says whether the tree has the focus, as desktop tree
// views draw it: in the highlight with a dotted frame while it has it, in
// a quiet grey without it (a tree that shows its selection always), or
// plain (one that does not); with the focus and nothing selected, the
// frame marks the first row, where the keys start.
TEST_F(TreeCtrlTest, TheSelectedRowShowsWhetherTheTreeHasTheFocus) {
  CButton other;
  ASSERT_TRUE(other.Create("other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(220, 10, 300, 40), &host, 7));
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF grey = GetSysColor(COLOR_BTNFACE);
  struct Case {
    const char* what;
    bool keepSelection;  // TVS_SHOWSELALWAYS
    bool select;
    bool focus;
    int row;
    COLORREF fill;  // inside the row's label
    bool frame;     // the dotted frame round it
  };
  const Case cases[] = {
      {"focused", true, true, true, 1, highlight, true},
      {"not focused", true, true, false, 1, grey, false},
      {"not focused, selection not kept", false, true, false, 1, window, false},
      {"focused, nothing selected", true, false, true, 0, window, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.ModifyStyle(c.keepSelection ? 0 : TVS_SHOWSELALWAYS, c.keepSelection ? TVS_SHOWSELALWAYS : 0);
    HTREEITEM game2 = tree.GetNextSiblingItem(tree.GetRootItem());
    ASSERT_TRUE(tree.SelectItem(c.select ? game2 : nullptr));
    ::SetFocus(c.focus ? tree.m_hWnd : other.m_hWnd);
    tree.Invalidate();
    Pump();
    HTREEITEM item = c.row == 1 ? game2 : tree.GetRootItem();
    RECT label;
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    UpdateWindow(tree.m_hWnd);
    HDC dc = GetDC(tree.m_hWnd);
    const int middle = (label.top + label.bottom) / 2;
    EXPECT_EQ(GetPixel(dc, label.left + 1, middle), c.fill);
    int dots = 0;
    for (int x = label.left; x < label.right; ++x) dots += GetPixel(dc, x, label.top) != c.fill ? 1 : 0;
    EXPECT_EQ(dots > 0, c.frame) << dots;
    if (c.select && c.keepSelection) {
      const std::string name = std::string("platform/tree_selection_") + (c.focus ? "focused" : "unfocused") + ".png";
      EXPECT_TRUE(platform::SaveDCPng(dc, orvtest::GalleryPath(name)));
    }
    ReleaseDC(tree.m_hWnd, dc);
  }
}

}  // namespace
