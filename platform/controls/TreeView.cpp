// The tree view control.
//
// [SECTION] State and measures
// [SECTION] Rows and scrolling
// [SECTION] Items: notifications, selection, expansion, insertion
// [SECTION] Hit testing and painting
// [SECTION] Keys and navigation
// [SECTION] Messages: one handler each; TreeProc dispatches them
//
// Limits: see TreeCtrl.h.
// Depends on: ControlPrivate.h; platform/core (Gbk.h).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/core/Gbk.h"
#include "platform/controls/ControlPrivate.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/TreeCtrl.h"

namespace platform::controls {

namespace {

using Id = uintptr_t;  // an item's handle value; 0 none

// ---------------------------------------------------------------------------
// [SECTION] State and measures
// ---------------------------------------------------------------------------

struct Node {
  // 0 marks a top-level item, which is listed in TreeState::roots rather than in any Node's
  // children.
  Id parent = 0;
  std::vector<Id> children;
  std::string text;
  int image = 0;
  int selectedImage = 0;
  // The caller's lParam, handed back in TVITEM structures and in every notification through
  // ItemOf.
  LPARAM data = 0;
  // TVIS_* bits. Insert and TVM_SETITEM take only TVIS_EXPANDED and TVIS_BOLD from the caller, and
  // TVIS_SELECTED is set and cleared only by Select.
  UINT state = 0;
};

// Per-window state, made on WM_NCCREATE and freed on WM_NCDESTROY. nodes owns every item keyed by
// its id; roots and each Node::children give the order of siblings; rows is a flattened view
// derived from those two and rebuilt by TreeLayout.
struct TreeState {
  std::unordered_map<Id, Node> nodes;
  std::vector<Id> roots;
  // Ids start at 1 and only grow, so 0 stays free for "no item" and a deleted handle is never
  // found again by TreeFind.
  Id nextId = 1;
  Id selected = 0;
  // Any change to expansion or to the set of items must be followed by TreeLayout, because RowOf,
  // hit testing, painting and the keys all index this vector.
  std::vector<Id> rows;  // the items shown, top to bottom, when opened
  int top = 0;           // first row shown
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  COLORREF bk = CLR_NONE;    // CLR_NONE here: the system colour
  COLORREF text = CLR_NONE;
  int itemHeight = 0;  // 0: from the font and the images
  // Pixels per level of depth; it is also the width of the button cell that sits just left of an
  // item's image.
  int indent = 19;
  bool focus = false;
  // Guards TreeLayout against re-entry, because SetScrollInfo can resize the client area and so
  // send WM_SIZE back into it.
  bool inLayout = false;
};

// The handle is the id itself cast to a pointer type, so converting it needs no table lookup.
HTREEITEM Handle(Id id) { return reinterpret_cast<HTREEITEM>(id); }

// The live item behind a handle, or nullptr.
Node* TreeFind(TreeState* s, HTREEITEM item, Id* id = nullptr) {
  // Any value that was never issued or has been erased, including 0, gives nullptr; *id is written
  // only on success.
  const auto key = reinterpret_cast<Id>(item);
  auto it = s->nodes.find(key);
  if (it == s->nodes.end()) return nullptr;
  if (id != nullptr) *id = key;
  return &it->second;
}

// Returns the vector that holds parent's children, or roots when parent is 0, by reference so
// callers can insert and erase in place.
std::vector<Id>& Siblings(TreeState* s, Id parent) { return parent == 0 ? s->roots : s->nodes[parent].children; }

SIZE TreeImageSize(const TreeState* s) {
  // cx and cy start at 0 and are used as they are if the call leaves them unset.
  int cx = 0, cy = 0;
  ImageList_GetIconSize(s->images, &cx, &cy);
  return SIZE{cx, cy};
}

int TreeRowHeight(const TreeState* s) {
  // A fixed height set through TVM_SETITEMHEIGHT wins. Otherwise the row is the larger of font
  // height + 2 and image height + 1; a 13-pixel font with 16-pixel images gives max(15, 17) = 17.
  if (s->itemHeight > 0) return s->itemHeight;
  return std::max(TextHeight(s->font) + 2, static_cast<int>(TreeImageSize(s).cy) + 1);
}

// ---------------------------------------------------------------------------
// [SECTION] Rows and scrolling
// ---------------------------------------------------------------------------

int Depth(TreeState* s, Id id) {
  // Counts the ancestors: a top-level item has depth 0 and its children have depth 1.
  int d = 0;
  for (Id p = s->nodes[id].parent; p != 0; p = s->nodes[p].parent) ++d;
  return d;
}

// With TVS_LINESATROOT, top-level items also get a button cell, which shifts every row right by
// one indent.
bool RootButtons(HWND h) { return (StyleOf(h) & TVS_LINESATROOT) != 0; }

// Left edge of the item's button cell, image and label, in client x.
int IndentOf(HWND h, TreeState* s, Id id) { return (Depth(s, id) + (RootButtons(h) ? 1 : 0)) * s->indent; }

// Depth-first, each item before its children. The children are added only when the item has
// TVIS_EXPANDED, so everything under a closed item is skipped, whatever its own state.
void CollectRows(TreeState* s, const std::vector<Id>& level) {
  for (Id id : level) {
    s->rows.push_back(id);
    const Node& n = s->nodes[id];
    if ((n.state & TVIS_EXPANDED) != 0) CollectRows(s, n.children);
  }
}

// Linear search; -1 means the item is hidden under a closed ancestor or is not in the tree.
int RowOf(const TreeState* s, Id id) {
  auto it = std::find(s->rows.begin(), s->rows.end(), id);
  return it == s->rows.end() ? -1 : static_cast<int>(it - s->rows.begin());
}

// Counts only whole rows, and gives at least 1 even for a zero-height window; a 100-pixel client
// with 17-pixel rows gives 5.
int TreeVisibleRows(HWND h, const TreeState* s) {
  RECT c;
  GetClientRect(h, &c);
  return std::max(1, static_cast<int>(c.bottom) / TreeRowHeight(s));
}

// Rebuilds rows from the tree, clamps top so the last page stays full, updates the scroll bar and
// repaints.
void TreeLayout(HWND h, TreeState* s) {
  if (s->inLayout) return;
  s->inLayout = true;
  s->rows.clear();
  CollectRows(s, s->roots);
  // Runs two passes because setting the scroll info can show or hide the bar. That changes the
  // client area, so the second pass recomputes the visible rows and the clamp with the new size.
  for (int pass = 0; pass < 2; ++pass) {
    const int rows = static_cast<int>(s->rows.size());
    // With 30 rows and 10 visible, top stays within 0..20.
    s->top = std::clamp(s->top, 0, std::max(0, rows - TreeVisibleRows(h, s)));
    // Range 0..rows-1 with a page of the visible rows gives a largest thumb position of rows -
    // page, which matches the clamp on top.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), static_cast<UINT>(TreeVisibleRows(h, s)), s->top, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    // Stops if the window was destroyed during the call, since its state may then be gone.
    if (!IsWindow(h)) return;
  }
  s->inLayout = false;
  InvalidateRect(h, nullptr, TRUE);
}

// Uses the same clamp as TreeLayout and does nothing when top does not change. It expects rows to
// be current.
void TreeScrollTo(HWND h, TreeState* s, int top) {
  top = std::clamp(top, 0, std::max(0, static_cast<int>(s->rows.size()) - TreeVisibleRows(h, s)));
  if (top == s->top) return;
  s->top = top;
  SetScrollPos(h, SB_VERT, top, TRUE);
  InvalidateRect(h, nullptr, TRUE);
}

// Opens every closed ancestor directly, without TVN_ITEMEXPANDING, and lays out once if any
// changed. It then scrolls as little as needed: an item above the view becomes the top row, and
// one below becomes the bottom row. With top 0, 10 visible rows and the item at row 14, top
// becomes 5.
void EnsureShown(HWND h, TreeState* s, Id id) {
  bool opened = false;
  for (Id p = s->nodes[id].parent; p != 0; p = s->nodes[p].parent) {
    if ((s->nodes[p].state & TVIS_EXPANDED) == 0) {
      s->nodes[p].state |= TVIS_EXPANDED;
      opened = true;
    }
  }
  if (opened) TreeLayout(h, s);
  const int row = RowOf(s, id);
  if (row < 0) return;
  if (row < s->top) TreeScrollTo(h, s, row);
  else if (row >= s->top + TreeVisibleRows(h, s)) TreeScrollTo(h, s, row - TreeVisibleRows(h, s) + 1);
}

// ---------------------------------------------------------------------------
// [SECTION] Items: notifications, selection, expansion, insertion
// ---------------------------------------------------------------------------

TVITEM ItemOf(TreeState* s, Id id) {
  // A snapshot for notifications without the text, since TVIF_TEXT is not in the mask; id 0 gives
  // a zeroed TVITEM with mask 0.
  TVITEM it{};
  if (id == 0) return it;
  const Node& n = s->nodes[id];
  it.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = Handle(id);
  it.state = n.state;
  it.lParam = n.data;
  it.iImage = n.image;
  it.iSelectedImage = n.selectedImage;
  return it;
}

// Fills NMTREEVIEW with the action and both item snapshots, sends it to the parent with the given
// code and returns the parent's answer.
LRESULT NotifyTree(HWND h, UINT code, UINT action, TreeState* s, Id oldId, Id newId) {
  NMTREEVIEW nm{};
  nm.action = action;
  nm.itemOld = ItemOf(s, oldId);
  nm.itemNew = ItemOf(s, newId);
  return NotifyParent(GetParent(h), h, code, &nm.hdr);
}

// Selects an item (0: none) with its notifications; the parent may refuse.
bool Select(HWND h, Id id, UINT action) {
  TreeState* s = StateOf<TreeState>(h);
  // Asking for the current selection succeeds without any notification; a window without state
  // fails.
  if (s == nullptr || s->selected == id) return s != nullptr;
  const Id old = s->selected;
  // A nonzero answer to TVN_SELCHANGING vetoes the change.
  if (NotifyTree(h, TVN_SELCHANGING, action, s, old, id) != 0) return false;
  // Fetches the state again because the parent's handler may have destroyed the window.
  if ((s = StateOf<TreeState>(h)) == nullptr) return false;
  if (id != 0 && s->nodes.count(id) == 0) return false;  // deleted by the parent meanwhile
  // The old item may have been deleted during the notification, so its flag is cleared only if it
  // still exists.
  if (s->nodes.count(old) != 0) s->nodes[old].state &= ~TVIS_SELECTED;
  s->selected = id;
  if (id != 0) {
    s->nodes[id].state |= TVIS_SELECTED;
    // The new selection is revealed: closed ancestors are opened and the view is scrolled to it.
    EnsureShown(h, s, id);
  }
  InvalidateRect(h, nullptr, TRUE);
  // The old item is reported as 0 if it no longer exists.
  NotifyTree(h, TVN_SELCHANGED, action, s, s->nodes.count(old) != 0 ? old : 0, id);
  return true;
}

// Opens or closes an item; with notify, as the user does it (the parent
// may refuse the TVN_ITEMEXPANDING).
bool Expand(HWND h, Id id, UINT code, bool notify) {
  TreeState* s = StateOf<TreeState>(h);
  if (s == nullptr || s->nodes.count(id) == 0) return false;
  const bool open = (s->nodes[id].state & TVIS_EXPANDED) != 0;
  // The low two bits hold TVE_COLLAPSE, TVE_EXPAND or TVE_TOGGLE; other flags in code are ignored.
  const UINT what = code & 0x3u;
  const bool wantOpen = what == TVE_TOGGLE ? !open : what == TVE_EXPAND;
  // Fails without notifying when the item is already in the wanted state, such as TVE_EXPAND on an
  // open item.
  if (what == 0 || wantOpen == open) return false;
  const UINT action = wantOpen ? TVE_EXPAND : TVE_COLLAPSE;
  if (notify) {
    // itemNew carries the item's state from before the change.
    if (NotifyTree(h, TVN_ITEMEXPANDING, action, s, 0, id) != 0) return false;
    if ((s = StateOf<TreeState>(h)) == nullptr || s->nodes.count(id) == 0) return false;
  }
  Node& n = s->nodes[id];
  n.state = wantOpen ? (n.state | TVIS_EXPANDED) : (n.state & ~TVIS_EXPANDED);
  // Closing over the selection moves it to the closed item.
  if (!wantOpen && s->selected != 0) {
    // Walks up from the selection; only a closed item that is a true ancestor of the selection
    // takes it over.
    for (Id p = s->nodes[s->selected].parent; p != 0; p = s->nodes[p].parent) {
      if (p == id) {
        // Lays out first, so that Select's EnsureShown and RowOf work on rows that no longer hold
        // the hidden items.
        TreeLayout(h, s);
        Select(h, id, TVC_UNKNOWN);
        break;
      }
    }
  }
  // Select sends notifications whose handlers may destroy the window.
  if ((s = StateOf<TreeState>(h)) == nullptr) return false;
  TreeLayout(h, s);
  // TVN_ITEMEXPANDED comes after the layout, so the parent sees the new rows.
  if (notify) NotifyTree(h, TVN_ITEMEXPANDED, action, s, 0, id);
  return true;
}

// Deletes the children first, each with its own TVN_DELETEITEM, then the item itself. It does not
// remove id from its parent's list, which is the caller's job. Clearing the selection here sends
// no TVN_SELCHANGED.
void DeleteNode(HWND h, TreeState* s, Id id) {
  if (s->nodes.count(id) == 0) return;  // the parent deleted it while told of another
  // Iterates over a copy, since the recursion erases nodes.
  const std::vector<Id> children = s->nodes[id].children;
  for (Id c : children) DeleteNode(h, s, c);
  NMTREEVIEW nm{};
  // Takes the snapshot before the erase, so the notification still carries lParam.
  nm.itemOld = ItemOf(s, id);
  if (s->selected == id) s->selected = 0;
  s->nodes.erase(id);
  // Sent after the erase, so the handle is already unknown to the control during the handler.
  NotifyParent(GetParent(h), h, TVN_DELETEITEM, &nm.hdr);
}

HTREEITEM Insert(HWND h, TreeState* s, const TVINSERTSTRUCT* in) {
  Id parent = 0;
  // A null or TVI_ROOT parent means top level; an unknown parent fails with nullptr.
  if (in->hParent != nullptr && in->hParent != TVI_ROOT && TreeFind(s, in->hParent, &parent) == nullptr) return nullptr;
  Node n;
  n.parent = parent;
  const TVITEM& it = in->item;
  if ((it.mask & TVIF_TEXT) != 0 && it.pszText != nullptr) n.text = it.pszText;
  if ((it.mask & TVIF_IMAGE) != 0) n.image = it.iImage;
  if ((it.mask & TVIF_SELECTEDIMAGE) != 0) n.selectedImage = it.iSelectedImage;
  if ((it.mask & TVIF_PARAM) != 0) n.data = it.lParam;
  // Only TVIS_EXPANDED and TVIS_BOLD are accepted here; selection has to go through Select.
  if ((it.mask & TVIF_STATE) != 0) n.state = it.state & it.stateMask & (TVIS_EXPANDED | TVIS_BOLD);
  std::vector<Id>& level = Siblings(s, parent);
  // Appends by default, which covers TVI_LAST, nullptr and an hInsertAfter that is not among the
  // siblings.
  size_t at = level.size();
  if (in->hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (in->hInsertAfter == TVI_SORT) {
    // Inserts after the last sibling whose text compares less than or equal, ignoring case, so
    // equal texts keep their insertion order. With siblings "a", "c" and new text "b", at becomes
    // 1. The scan assumes the siblings are already in order.
    at = 0;
    while (at < level.size() && GbkCompareNoCase(s->nodes[level[at]].text.c_str(), n.text.c_str()) <= 0) ++at;
  } else if (in->hInsertAfter != TVI_LAST && in->hInsertAfter != nullptr) {
    auto pos = std::find(level.begin(), level.end(), reinterpret_cast<Id>(in->hInsertAfter));
    if (pos != level.end()) at = static_cast<size_t>(pos - level.begin()) + 1;
  }
  const Id id = s->nextId++;
  s->nodes.emplace(id, std::move(n));
  Siblings(s, parent).insert(Siblings(s, parent).begin() + static_cast<std::ptrdiff_t>(at), id);
  // Every insertion rebuilds rows and the scroll bar.
  TreeLayout(h, s);
  return Handle(id);
}

// ---------------------------------------------------------------------------
// [SECTION] Hit testing and painting
// ---------------------------------------------------------------------------

struct Hit {
  Id id = 0;
  // Stays id 0 with TVHT_NOWHERE for points outside the client area or below the last row.
  UINT flags = TVHT_NOWHERE;
};

RECT TreeLabelRect(HWND h, TreeState* s, Id id, int row) {
  // y is relative to the top row and is negative for rows scrolled above it.
  const int y = (row - s->top) * TreeRowHeight(s);
  int x = IndentOf(h, s, id);
  // The label starts after the indent, plus the image width and a 2-pixel gap when images are set.
  // Its width is the text plus 4, and the text is drawn 2 pixels in.
  if (s->images != nullptr) x += TreeImageSize(s).cx + 2;
  return RECT{x, y, x + TextWidth(s->font, s->nodes[id].text) + 4, y + TreeRowHeight(s)};
}

Hit TreeHitTest(HWND h, TreeState* s, POINT p) {
  Hit hit;
  RECT c;
  GetClientRect(h, &c);
  if (!InRect(c, p)) return hit;
  // With top 5, y 40 and 17-pixel rows, this gives row 5 + 40 / 17 = 7.
  const int row = s->top + p.y / TreeRowHeight(s);
  if (row < 0 || row >= static_cast<int>(s->rows.size())) return hit;
  hit.id = s->rows[static_cast<size_t>(row)];
  const int x0 = IndentOf(h, s, hit.id);
  const RECT label = TreeLabelRect(h, s, hit.id, row);
  // Same rule as painting: only items with children have a button, and top-level items have one
  // only with TVS_LINESATROOT.
  const bool hasButton = (StyleOf(h) & TVS_HASBUTTONS) != 0 && !s->nodes[hit.id].children.empty() &&
                         (RootButtons(h) || s->nodes[hit.id].parent != 0);
  // The button cell is the single indent just left of x0; the rest of the space to its left is
  // indent.
  if (p.x < x0) hit.flags = (hasButton && p.x >= x0 - s->indent) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  else if (p.x < label.left) hit.flags = TVHT_ONITEMICON;
  else if (p.x < label.right) hit.flags = TVHT_ONITEMLABEL;
  else hit.flags = TVHT_ONITEMRIGHT;
  return hit;
}

// Fills the background, then for each visible row draws the button box, the image, the label with
// any highlight, and the focus frame.
void TreePaint(HWND h, TreeState* s, HDC dc) {
  RECT c;
  GetClientRect(h, &c);
  const COLORREF bk = s->bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : s->bk;
  const COLORREF fg = s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
  HBRUSH b = CreateSolidBrush(bk);
  FillRect(dc, &c, b);
  DeleteObject(b);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  const int rh = TreeRowHeight(s);
  // As desktop tree views draw it: the selected row in the highlight with
  // the focus, in a quiet grey without it (where the tree shows its
  // selection always), and the row the keys move from marked by a dotted
  // frame while the tree has the focus: the selected one, else the first.
  const bool keepSel = (StyleOf(h) & TVS_SHOWSELALWAYS) != 0;
  const Id caret = s->selected != 0 ? s->selected : (s->rows.empty() ? 0 : s->rows.front());
  // A grey pen used for the button boxes.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Stops at the last row or at the first row that starts below the client area; a partly visible
  // bottom row is still drawn.
  for (int row = s->top; row < static_cast<int>(s->rows.size()) && (row - s->top) * rh < c.bottom; ++row) {
    const Id id = s->rows[static_cast<size_t>(row)];
    const Node& n = s->nodes[id];
    const int y = (row - s->top) * rh;
    const int x0 = IndentOf(h, s, id);
    if ((StyleOf(h) & TVS_HASBUTTONS) != 0 && !n.children.empty() && (RootButtons(h) || n.parent != 0)) {
      // A small box with a minus when open, a plus when closed.
      const int bx = x0 - s->indent + (s->indent - 9) / 2, by = y + (rh - 9) / 2;
      RECT box{bx, by, bx + 9, by + 9};
      FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
      MoveToEx(dc, bx, by, nullptr);
      // LineTo leaves out its end pixel, so returning to (bx, by) completes a 9 x 9 outline.
      LineTo(dc, bx + 8, by);
      LineTo(dc, bx + 8, by + 8);
      LineTo(dc, bx, by + 8);
      LineTo(dc, bx, by);
      // A horizontal bar through the middle is the minus; a closed item also gets the vertical bar
      // that makes a plus.
      MoveToEx(dc, bx + 2, by + 4, nullptr);
      LineTo(dc, bx + 7, by + 4);
      if ((n.state & TVIS_EXPANDED) == 0) {
        MoveToEx(dc, bx + 4, by + 2, nullptr);
        LineTo(dc, bx + 4, by + 7);
      }
    }
    if (s->images != nullptr) {
      const SIZE im = TreeImageSize(s);
      const int image = (id == s->selected) ? n.selectedImage : n.image;
      ImageList_Draw(s->images, image, dc, x0, y + (rh - im.cy) / 2, ILD_TRANSPARENT);
    }
    const RECT label = TreeLabelRect(h, s, id, row);
    COLORREF colour = fg;
    if (id == s->selected && (s->focus || keepSel)) {
      // Uses the highlight colour with the focus; without the focus, with TVS_SHOWSELALWAYS, it
      // uses the button-face grey and keeps the normal text colour.
      FillRect(dc, &label, GetSysColorBrush(s->focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      if (s->focus) colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    RECT tr{label.left + 2, label.top, label.right, label.bottom};
    DrawTextIn(dc, n.text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
    if (s->focus && id == caret) DrawFocusRect(dc, &label);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------
// [SECTION] Keys and navigation
// ---------------------------------------------------------------------------

void TreeKey(HWND h, TreeState* s, WPARAM vk) {
  if (s->rows.empty()) return;
  // -1 when nothing is selected.
  const int row = s->selected != 0 ? RowOf(s, s->selected) : -1;
  const int last = static_cast<int>(s->rows.size()) - 1;
  // Clamps the target row to the list, so moving past either end stays on the end row.
  auto selectRow = [&](int r) { Select(h, s->rows[static_cast<size_t>(std::clamp(r, 0, last))], TVC_BYKEYBOARD); };
  switch (vk) {
    // With no selection, Up and Down both select row 0 (Down: -1 + 1).
    case VK_UP: selectRow(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: selectRow(row + 1); break;
    case VK_HOME: selectRow(0); break;
    case VK_END: selectRow(last); break;
    // Pages by one row less than the view, so a row stays in view across the jump; with 10 visible
    // rows, PgUp from row 20 selects row 11.
    case VK_PRIOR: selectRow(row - TreeVisibleRows(h, s) + 1); break;
    case VK_NEXT: selectRow(row + TreeVisibleRows(h, s) - 1); break;
    case VK_LEFT:
      if (s->selected == 0) break;
      // Left closes an open item, with notifications; on a closed item it moves to the parent.
      if ((s->nodes[s->selected].state & TVIS_EXPANDED) != 0) Expand(h, s->selected, TVE_COLLAPSE, true);
      else if (s->nodes[s->selected].parent != 0) Select(h, s->nodes[s->selected].parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      // Right does nothing on a leaf. It opens a closed item, or moves to the first child of an
      // open one.
      if (s->selected == 0 || s->nodes[s->selected].children.empty()) break;
      if ((s->nodes[s->selected].state & TVIS_EXPANDED) == 0) Expand(h, s->selected, TVE_EXPAND, true);
      else Select(h, s->nodes[s->selected].children.front(), TVC_BYKEYBOARD);
      break;
    case VK_RETURN: {
      NMHDR nm{};
      NotifyParent(GetParent(h), h, NM_RETURN, &nm);
      break;
    }
    default: break;
  }
}

// ROOT, CARET and FIRSTVISIBLE ignore from. The other codes need a live from, and unknown codes
// give 0.
Id NextItem(TreeState* s, Id from, UINT code) {
  switch (code) {
    case TVGN_ROOT: return s->roots.empty() ? 0 : s->roots.front();
    case TVGN_CARET: return s->selected;
    case TVGN_FIRSTVISIBLE: return s->top < static_cast<int>(s->rows.size()) ? s->rows[static_cast<size_t>(s->top)] : 0;
    default: break;
  }
  if (from == 0 || s->nodes.count(from) == 0) return 0;
  const Node& n = s->nodes[from];
  switch (code) {
    case TVGN_PARENT: return n.parent;
    case TVGN_CHILD: return n.children.empty() ? 0 : n.children.front();
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      const std::vector<Id>& level = Siblings(s, n.parent);
      auto pos = std::find(level.begin(), level.end(), from);
      if (code == TVGN_NEXT) return (pos == level.end() || pos + 1 == level.end()) ? 0 : *(pos + 1);
      return (pos == level.begin() || pos == level.end()) ? 0 : *(pos - 1);
    }
    // Uses rows, so items under a closed ancestor have no visible neighbours.
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const int row = RowOf(s, from);
      if (row < 0) return 0;
      const int to = code == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
      return (to < 0 || to >= static_cast<int>(s->rows.size())) ? 0 : s->rows[static_cast<size_t>(to)];
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Messages: one handler each; TreeProc dispatches them
// ---------------------------------------------------------------------------

LRESULT TreeOnSetFont(HWND h, TreeState* s, WPARAM w, LPARAM) {
  // Stores the handle without copying it; this code never deletes it. The redraw flag in lParam is
  // ignored, since the layout repaints anyway.
  s->font = reinterpret_cast<HFONT>(w);
  TreeLayout(h, s);
  return 0;
}

LRESULT TreeOnPaint(HWND h, TreeState* s, WPARAM, LPARAM) {
  return PaintControl(h, [&](HDC dc) { TreePaint(h, s, dc); });
}

// The focus flag decides the highlight colour and the focus frame in TreePaint.
LRESULT TreeOnFocusChange(HWND h, UINT m, TreeState* s, WPARAM, LPARAM) {
  s->focus = m == WM_SETFOCUS;
  InvalidateRect(h, nullptr, TRUE);
  NMHDR nm{};
  NotifyParent(GetParent(h), h, m == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
  return 0;
}

LRESULT OnButtonDown(HWND h, UINT m, TreeState* s, WPARAM, LPARAM l) {
  // Takes the focus first. The WM_SETFOCUS handling notifies the parent, which may destroy the
  // window, so the state is fetched again.
  SetFocus(h);
  if ((s = StateOf<TreeState>(h)) == nullptr) return 0;
  const Hit hit = TreeHitTest(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
  // A left press or double click on a button toggles the item with notifications and sends no
  // click notification. A right press there falls through to NM_RCLICK.
  if (hit.flags == TVHT_ONITEMBUTTON && m != WM_RBUTTONDOWN) {
    Expand(h, hit.id, TVE_TOGGLE, true);
    return 0;
  }
  // Only a left press selects, and only on the icon or the label; clicks in the indent or right of
  // the label change nothing.
  if (m == WM_LBUTTONDOWN && (hit.flags & TVHT_ONITEM) != 0) Select(h, hit.id, TVC_BYMOUSE);
  NMHDR nm{};
  const UINT code = m == WM_LBUTTONDBLCLK ? NM_DBLCLK : (m == WM_RBUTTONDOWN ? NM_RCLICK : NM_CLICK);
  const LRESULT answer = NotifyParent(GetParent(h), h, code, &nm);
  // A double click on an item opens or closes it unless the parent
  // has dealt with it.
  if (m == WM_LBUTTONDBLCLK && answer == 0 && (hit.flags & TVHT_ONITEM) != 0) Expand(h, hit.id, TVE_TOGGLE, true);
  return 0;
}

LRESULT TreeOnVScroll(HWND h, TreeState* s, WPARAM w, LPARAM) {
  int to = 0;
  // Steps one row per line and one row less than the view per page; the target is applied through
  // TreeScrollTo, which clamps it.
  if (ScrollRequest(h, SB_VERT, w, s->top,
                    1, std::max(1, TreeVisibleRows(h, s) - 1), static_cast<int>(s->rows.size()), &to)) {
    TreeScrollTo(h, s, to);
  }
  return 0;
}

LRESULT TreeOnInsertItem(HWND h, TreeState* s, WPARAM, LPARAM l) {
  const auto* in = reinterpret_cast<const TVINSERTSTRUCT*>(l);
  // Returns the new handle, or 0 when the parent is unknown or no structure was given.
  return in == nullptr ? 0 : reinterpret_cast<LRESULT>(Insert(h, s, in));
}

LRESULT TreeOnDeleteItem(HWND h, TreeState* s, WPARAM, LPARAM l) {
  auto item = reinterpret_cast<HTREEITEM>(l);
  if (item == TVI_ROOT || item == nullptr) {
    // TVI_ROOT or null deletes everything, each top-level item with its whole subtree.
    const std::vector<Id> roots = s->roots;
    s->roots.clear();
    for (Id id : roots) DeleteNode(h, s, id);
  } else {
    Id id = 0;
    if (TreeFind(s, item, &id) == nullptr) return FALSE;
    // Unlinks the item from its siblings first, because DeleteNode does not.
    std::vector<Id>& level = Siblings(s, s->nodes[id].parent);
    level.erase(std::find(level.begin(), level.end(), id));
    DeleteNode(h, s, id);
  }
  // The TVN_DELETEITEM handlers may have destroyed the window.
  if ((s = StateOf<TreeState>(h)) != nullptr) TreeLayout(h, s);
  return TRUE;
}

LRESULT OnExpand(HWND h, TreeState* s, WPARAM w, LPARAM l) {
  Id id = 0;
  // Unlike the mouse and the keys, TVM_EXPAND sends no notifications; it returns nonzero only when
  // the state changed.
  return TreeFind(s, reinterpret_cast<HTREEITEM>(l), &id) != nullptr && Expand(h, id, static_cast<UINT>(w), false);
}

LRESULT TreeOnGetItemRect(HWND h, TreeState* s, WPARAM w, LPARAM l) {
  auto* r = reinterpret_cast<RECT*>(l);
  if (r == nullptr) return FALSE;
  HTREEITEM item = nullptr;
  // On input, the first bytes of the RECT carry the HTREEITEM.
  std::memcpy(&item, r, sizeof item);  // the item comes in the rectangle's place
  Id id = 0;
  if (TreeFind(s, item, &id) == nullptr) return FALSE;
  const int row = RowOf(s, id);
  // Items hidden under a closed ancestor have no rectangle. Rows above the top give a negative y.
  if (row < 0) return FALSE;
  // A nonzero w asks for the label only; zero asks for the whole row across the client width.
  if (w != 0) {
    *r = TreeLabelRect(h, s, id, row);
  } else {
    RECT c;
    GetClientRect(h, &c);
    *r = RECT{0, (row - s->top) * TreeRowHeight(s), c.right, (row - s->top + 1) * TreeRowHeight(s)};
  }
  return TRUE;
}

LRESULT OnSetIndent(HWND h, TreeState* s, WPARAM w, LPARAM) {
  // A value that is negative as an int becomes 0.
  s->indent = std::max(0, static_cast<int>(w));
  TreeLayout(h, s);
  return 0;
}

LRESULT TreeOnSetImageList(HWND h, TreeState* s, WPARAM w, LPARAM l) {
  // Only the normal list is kept; other list kinds are ignored and give 0.
  if (w != TVSIL_NORMAL) return 0;
  HIMAGELIST old = s->images;
  s->images = reinterpret_cast<HIMAGELIST>(l);
  TreeLayout(h, s);
  // Returns the previous list, which is not destroyed here.
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnSelectItem(HWND h, TreeState* s, WPARAM w, LPARAM l) {
  Id id = 0;
  // l of 0 passes, so TVGN_CARET with no item clears the selection; an unknown handle fails.
  if (l != 0 && TreeFind(s, reinterpret_cast<HTREEITEM>(l), &id) == nullptr) return FALSE;
  if (w == TVGN_CARET) return Select(h, id, TVC_UNKNOWN);
  if (w == TVGN_FIRSTVISIBLE && id != 0) {
    // Opens the ancestors, then asks for the item as the top row. TreeScrollTo's clamp keeps the
    // last page full, so an item near the end may sit lower.
    EnsureShown(h, s, id);
    TreeScrollTo(h, s, RowOf(s, id));
    return TRUE;
  }
  return FALSE;
}

LRESULT TreeOnGetItem(HWND, TreeState* s, WPARAM, LPARAM l) {
  auto* it = reinterpret_cast<TVITEM*>(l);
  Node* n = it != nullptr ? TreeFind(s, it->hItem) : nullptr;
  if (n == nullptr) return FALSE;
  if ((it->mask & TVIF_TEXT) != 0 && it->pszText != nullptr && it->cchTextMax > 0) {
    // One byte is kept for the terminator, and only whole characters are copied. With cchTextMax 4
    // and a text of two 2-byte characters, room is 3, so only the first character (2 bytes) is
    // copied.
    const size_t room = static_cast<size_t>(it->cchTextMax - 1);
    size_t k = 0;
    while (k < n->text.size() && k + CharLenAt(n->text, k) <= room) k += CharLenAt(n->text, k);
    std::memcpy(it->pszText, n->text.data(), k);
    it->pszText[k] = '\0';
  }
  if ((it->mask & TVIF_IMAGE) != 0) it->iImage = n->image;
  if ((it->mask & TVIF_SELECTEDIMAGE) != 0) it->iSelectedImage = n->selectedImage;
  if ((it->mask & TVIF_PARAM) != 0) it->lParam = n->data;
  // Only the bits asked for in stateMask are reported.
  if ((it->mask & TVIF_STATE) != 0) it->state = n->state & it->stateMask;
  // Reports 1 for any number of children, never the count itself.
  if ((it->mask & TVIF_CHILDREN) != 0) it->cChildren = n->children.empty() ? 0 : 1;
  return TRUE;
}

LRESULT TreeOnSetItem(HWND h, TreeState* s, WPARAM, LPARAM l) {
  const auto* it = reinterpret_cast<const TVITEM*>(l);
  Id id = 0;
  Node* n = it != nullptr ? TreeFind(s, it->hItem, &id) : nullptr;
  if (n == nullptr) return FALSE;
  // A null pszText with TVIF_TEXT clears the text.
  if ((it->mask & TVIF_TEXT) != 0) n->text = it->pszText != nullptr ? it->pszText : "";
  if ((it->mask & TVIF_IMAGE) != 0) n->image = it->iImage;
  if ((it->mask & TVIF_SELECTEDIMAGE) != 0) n->selectedImage = it->iSelectedImage;
  if ((it->mask & TVIF_PARAM) != 0) n->data = it->lParam;
  if ((it->mask & TVIF_STATE) != 0) {
    // Expansion and bold change directly, without notifications; a change of selection goes
    // through Select and so sends them.
    const UINT mask = it->stateMask & (TVIS_EXPANDED | TVIS_BOLD);
    n->state = (n->state & ~mask) | (it->state & mask);
    if ((it->stateMask & TVIS_SELECTED) != 0) {
      if ((it->state & TVIS_SELECTED) != 0) Select(h, id, TVC_UNKNOWN);
      else if (s->selected == id) Select(h, 0, TVC_UNKNOWN);
    }
  }
  // Lays out afterwards, since expansion may have changed; Select's notifications may have
  // destroyed the window.
  if ((s = StateOf<TreeState>(h)) != nullptr) TreeLayout(h, s);
  return TRUE;
}

LRESULT TreeOnHitTest(HWND h, TreeState* s, WPARAM, LPARAM l) {
  auto* info = reinterpret_cast<TVHITTESTINFO*>(l);
  if (info == nullptr) return 0;
  const Hit hit = TreeHitTest(h, s, info->pt);
  info->flags = hit.flags;
  info->hItem = Handle(hit.id);
  // The handle is both stored in the structure and returned; it is 0 when nothing was hit.
  return reinterpret_cast<LRESULT>(info->hItem);
}

LRESULT OnEnsureVisible(HWND h, TreeState* s, WPARAM, LPARAM l) {
  Id id = 0;
  if (TreeFind(s, reinterpret_cast<HTREEITEM>(l), &id) == nullptr) return FALSE;
  EnsureShown(h, s, id);
  return TRUE;
}

LRESULT TreeOnSetItemHeight(HWND h, TreeState* s, WPARAM w, LPARAM) {
  const int old = TreeRowHeight(s);
  // A zero or negative value returns to the height from the font and images; the result is the old
  // height in effect, computed or fixed.
  s->itemHeight = static_cast<int>(w) > 0 ? static_cast<int>(w) : 0;
  TreeLayout(h, s);
  return old;
}

LRESULT OnSetColour(HWND h, UINT m, TreeState* s, WPARAM, LPARAM l) {
  // CLR_NONE returns to the system colour. The previous value, which may itself be CLR_NONE, is
  // returned.
  COLORREF& c = m == TVM_SETBKCOLOR ? s->bk : s->text;
  const COLORREF old = c;
  c = static_cast<COLORREF>(l);
  InvalidateRect(h, nullptr, TRUE);
  return static_cast<LRESULT>(old);
}

LRESULT TreeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The state exists from WM_NCCREATE on; messages that come before it, or after WM_NCDESTROY
  // frees it, go to DefWindowProc.
  if (m == WM_NCCREATE) MakeState<TreeState>(h);
  TreeState* s = StateOf<TreeState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_CREATE:
      TreeLayout(h, s);
      return 0;
    case WM_NCDESTROY:
      FreeState<TreeState>(h);
      return DefWindowProc(h, m, w, l);
    case WM_SIZE:
      TreeLayout(h, s);
      return 0;
    case WM_SETFONT: return TreeOnSetFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Claims the erase because TreePaint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return TreeOnPaint(h, s, w, l);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return TreeOnFocusChange(h, m, s, w, l);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(h, m, s, w, l);
    case WM_KEYDOWN:
      TreeKey(h, s, w);
      return 0;
    case WM_MOUSEWHEEL:
      // Three rows per wheel notch, with a positive delta moving toward the top; a delta of 120
      // gives top - 3 and -240 gives top + 6.
      TreeScrollTo(h, s, s->top - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: return TreeOnVScroll(h, s, w, l);
    case TVM_INSERTITEM: return TreeOnInsertItem(h, s, w, l);
    case TVM_DELETEITEM: return TreeOnDeleteItem(h, s, w, l);
    case TVM_EXPAND: return OnExpand(h, s, w, l);
    case TVM_GETITEMRECT: return TreeOnGetItemRect(h, s, w, l);
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->nodes.size());
    case TVM_GETINDENT: return s->indent;
    case TVM_SETINDENT: return OnSetIndent(h, s, w, l);
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(w == TVSIL_NORMAL ? s->images : nullptr);
    case TVM_SETIMAGELIST: return TreeOnSetImageList(h, s, w, l);
    case TVM_GETNEXTITEM:
      // lParam is taken directly as the item's id.
      return reinterpret_cast<LRESULT>(Handle(NextItem(s, static_cast<Id>(l), static_cast<UINT>(w))));
    case TVM_SELECTITEM: return OnSelectItem(h, s, w, l);
    case TVM_GETITEM: return TreeOnGetItem(h, s, w, l);
    case TVM_SETITEM: return TreeOnSetItem(h, s, w, l);
    case TVM_GETVISIBLECOUNT: return TreeVisibleRows(h, s);
    case TVM_HITTEST: return TreeOnHitTest(h, s, w, l);
    case TVM_ENSUREVISIBLE: return OnEnsureVisible(h, s, w, l);
    case TVM_SETITEMHEIGHT: return TreeOnSetItemHeight(h, s, w, l);
    case TVM_GETITEMHEIGHT: return TreeRowHeight(s);
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: return OnSetColour(h, m, s, w, l);
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to reach OnButtonDown.
void RegisterTreeViewClass() { RegisterControlClass("SysTreeView32", TreeProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
