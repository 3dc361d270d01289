// The list view control.
//
// [SECTION] State
// [SECTION] Measures and geometry
// [SECTION] Layout and scrolling
// [SECTION] Items: notifications, state, hit testing, texts, sorting
// [SECTION] Painting
// [SECTION] Mouse, keys and columns
// [SECTION] Messages: one handler each; ListViewProc dispatches them
//
// Limits: see ListCtrl.h.
// Depends on: ControlPrivate.h, the header control; platform/core (Gbk.h).
#include <algorithm>
#include <cstring>

#include "platform/core/Gbk.h"
#include "platform/controls/ControlPrivate.h"
#include "platform/controls/ListCtrl.h"

namespace platform::controls {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] State
// ---------------------------------------------------------------------------

struct LvItem {
  // Texts by column index. The vector may be shorter than the column count; painting reads a
  // missing entry as empty, and TextOf grows it on demand.
  std::vector<std::string> texts;  // by column
  // Index into the image list for the current view. Painting skips the image when this is
  // negative.
  int image = -1;
  // The caller's value. It travels in every notification about the item and is what the sort
  // comparison receives.
  LPARAM data = 0;
  // LVIS_ bits. SetState changes them and sends the changing and changed notifications around the
  // change.
  UINT state = 0;
};

// The column's width is not kept here: the header control holds it, and ColumnWidth asks the
// header for it each time.
struct LvColumn {
  std::string text;
  int fmt = LVCFMT_LEFT;
  // Taken from LVCF_SUBITEM when given, otherwise the position the column was inserted at.
  int subItem = 0;
};

// One per window. ListViewProc makes it at WM_NCCREATE and frees it at WM_NCDESTROY; every handler
// reaches it through StateOf.
struct ListState {
  std::vector<LvItem> items;
  std::vector<LvColumn> columns;
  // The header is created at WM_CREATE. Until then ListLayout does nothing, and
  // ListFollowViewStyle skips its check.
  HWND header = nullptr;
  // Set by WM_SETFONT and not owned here. Painting selects FontOr of it, and the header gets the
  // same font.
  HFONT font = nullptr;
  // The font's text height, measured once per font: every row's bounds
  // need it, and measuring makes a device context.
  mutable int fontHeight = 0;
  // Used by the icon views. This slot and the next are replaced by LVM_SETIMAGELIST without being
  // destroyed; the old handle is handed back to the caller.
  HIMAGELIST normal = nullptr;
  // Used by report rows. Its height also sets the minimum row height.
  HIMAGELIST small = nullptr;
  // The whole client area is filled with this before painting, unless it is CLR_NONE.
  COLORREF bk = 0;
  COLORREF text = 0;
  // The cell fill behind the text. CLR_NONE leaves the background showing through.
  COLORREF textBk = 0;
  // LVS_EX_ bits. Painting reads full-row select and gridlines from these.
  DWORD exStyle = 0;
  SIZE spacing{0, 0};  // icon view; 0: from the images and the font
  // In report view this is the index of the first item shown. In the icon views it is the first
  // row of icons. UpdateBars and ScrollRows keep it clamped.
  int top = 0;         // first row shown
  int scrollX = 0;     // report view: pixels hidden at the left
  // The window style at the last layout. Starting as all ones means the first comparison in
  // ListFollowViewStyle sees a difference for most styles.
  DWORD laidOutStyle = 0xFFFFFFFFu;
  // Guards ListLayout against re-entry, since setting scroll bars can resize the client area, send
  // WM_SIZE and lay out again.
  bool inLayout = false;
  // Selection is highlighted only while this is true, unless the window has LVS_SHOWSELALWAYS.
  bool focus = false;
};

// LVS_REPORT is one value inside LVS_TYPEMASK, not a bit of its own, so the whole field is
// compared.
bool Report(HWND h) { return (StyleOf(h) & LVS_TYPEMASK) == LVS_REPORT; }
int ListCount(const ListState* s) { return static_cast<int>(s->items.size()); }
bool ValidItem(const ListState* s, int i) { return i >= 0 && i < ListCount(s); }

// ---------------------------------------------------------------------------
// [SECTION] Measures and geometry
// ---------------------------------------------------------------------------

int FontHeight(const ListState* s) {
  // Zero means not yet measured. ListOnSetFont resets it to zero so the next call measures the new
  // font.
  if (s->fontHeight <= 0) s->fontHeight = TextHeight(s->font);
  return s->fontHeight;
}

// The answer of ImageList_GetIconSize is ignored. If the call leaves the outputs unwritten, for
// example for a null list, the size stays 0 by 0, and the geometry then reserves no room for
// images.
SIZE ListImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}

// Only report view without LVS_NOCOLUMNHEADER has a header. Its height is the font height plus 6,
// so a 13-pixel font gives a 19-pixel header.
int HeaderHeight(HWND h, const ListState* s) {
  if (!Report(h) || (StyleOf(h) & LVS_NOCOLUMNHEADER) != 0) return 0;
  return FontHeight(s) + 6;
}

// The row height is the larger of the font height plus 4 and the small image height plus 2. A
// 13-pixel font with 16-pixel images gives max(17, 18) = 18.
int ListRowHeight(const ListState* s) { return std::max(FontHeight(s) + 4, static_cast<int>(ListImageSize(s->small).cy) + 2); }

// An explicit spacing counts only when both sides are positive. Otherwise the width is at least
// 75, and the height fits the icon, two lines of text and margins. For 32-pixel icons and a
// 13-pixel font: width max(75, 48) = 75, height 32 + 26 + 10 = 68.
SIZE Spacing(const ListState* s) {
  if (s->spacing.cx > 0 && s->spacing.cy > 0) return s->spacing;
  const SIZE icon = ListImageSize(s->normal);
  return SIZE{std::max<LONG>(75, icon.cx + 16), icon.cy + 2 * FontHeight(s) + 10};
}

// One header round trip per call. An index the header refuses gives width 0.
int ColumnWidth(const ListState* s, int col) {
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  return SendMessage(s->header, HDM_GETITEM, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&hdi)) != 0 ? hdi.cxy : 0;
}

// The sum of all column widths, which is the width of a report row. It costs one header message
// per column.
int TotalWidth(const ListState* s) {
  int w = 0;
  for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) w += ColumnWidth(s, c);
  return w;
}

RECT ClientArea(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r;
}

// The number of items on each icon row: client width over cell width, never below 1, with the
// divisor guarded against 0. A 300-pixel client with 75-pixel cells holds 4.
int PerRow(HWND h, const ListState* s) {
  return std::max(1, static_cast<int>(ClientArea(h).right) / std::max<int>(1, Spacing(s).cx));
}

// Rows: report rows, or rows of icons.
int RowCount(HWND h, const ListState* s) {
  if (Report(h)) return ListCount(s);
  const int per = PerRow(h, s);
  // Rounds up, so a partly filled last row counts: 10 items at 4 per row make 3 rows.
  return (ListCount(s) + per - 1) / per;
}

// Vertical distance between rows: a report row, or a cell of icons.
int RowPitch(HWND h, const ListState* s) { return Report(h) ? ListRowHeight(s) : static_cast<int>(Spacing(s).cy); }

// Only whole rows below the header count, and never fewer than 1. A 200-pixel client with a
// 19-pixel header and 18-pixel rows gives 181 / 18 = 10.
int ListVisibleRows(HWND h, const ListState* s) {
  const RECT c = ClientArea(h);
  return std::max(1, static_cast<int>(c.bottom - HeaderHeight(h, s)) / RowPitch(h, s));
}

// The whole item, in client coordinates.
RECT ItemBounds(HWND h, const ListState* s, int i) {
  // Rows above the top one get negative y values. The row spans every column, shifted left by the
  // horizontal scroll.
  if (Report(h)) {
    const int y = HeaderHeight(h, s) + (i - s->top) * ListRowHeight(s);
    return RECT{-s->scrollX, y, TotalWidth(s) - s->scrollX, y + ListRowHeight(s)};
  }
  const SIZE sp = Spacing(s);
  const int per = PerRow(h, s);
  // The cell's column is i % per and its row is i / per, taken relative to the top row. With 4 per
  // row, i = 9 and top = 1, that is column 1 and row 1, giving 75, 68 with default spacing.
  const int x = (i % per) * sp.cx, y = (i / per - s->top) * sp.cy;
  return RECT{x, y, x + sp.cx, y + sp.cy};
}

// Keeps the item's vertical span and replaces the horizontal span with the column's, found by
// summing the widths of the earlier columns.
RECT CellRect(HWND h, const ListState* s, int i, int col) {
  RECT r = ItemBounds(h, s, i);
  int x = -s->scrollX;
  for (int c = 0; c < col; ++c) x += ColumnWidth(s, c);
  r.left = x;
  r.right = x + ColumnWidth(s, col);
  return r;
}

// In report view the icon sits in column 0, 2 pixels from its left edge. It keeps the full row
// height; PaintReport centres the image vertically itself.
RECT IconRect(HWND h, const ListState* s, int i) {
  if (Report(h)) {
    RECT r = CellRect(h, s, i, 0);
    const SIZE im = ListImageSize(s->small);
    r.left += 2;
    r.right = r.left + im.cx;
    return r;
  }
  // In the icon views the normal image is centred across the cell, 2 pixels below the cell's top.
  const RECT b = ItemBounds(h, s, i);
  const SIZE im = ListImageSize(s->normal);
  const int x = (b.left + b.right - im.cx) / 2;
  return RECT{x, b.top + 2, x + im.cx, b.top + 2 + im.cy};
}

// The label is the rest of column 0 after the icon in report view, and the part of the cell from 2
// pixels below the icon in the icon views.
RECT ListLabelRect(HWND h, const ListState* s, int i) {
  if (Report(h)) {
    RECT r = CellRect(h, s, i, 0);
    r.left = IconRect(h, s, i).right;
    return r;
  }
  RECT b = ItemBounds(h, s, i);
  b.top = IconRect(h, s, i).bottom + 2;
  return b;
}

// ---------------------------------------------------------------------------
// [SECTION] Layout and scrolling
// ---------------------------------------------------------------------------

void UpdateBars(HWND h, ListState* s) {
  // Clamps top so that the last page stays full. With 25 rows and 10 visible, top can be at most
  // 15. The range runs from 0 to rows - 1, with a page of the visible rows.
  const int rows = RowCount(h, s);
  const int vis = ListVisibleRows(h, s);
  s->top = std::clamp(s->top, 0, std::max(0, rows - vis));
  SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, rows - 1), static_cast<UINT>(vis), s->top, 0};
  SetScrollInfo(h, SB_VERT, &v, TRUE);
  if (Report(h)) {
    // The horizontal bar works in pixels, and scrollX can hide at most the column width beyond the
    // client width.
    const int width = ClientArea(h).right;
    const int total = TotalWidth(s);
    s->scrollX = std::clamp(s->scrollX, 0, std::max(0, total - width));
    SCROLLINFO hs{sizeof hs, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, total - 1), static_cast<UINT>(std::max(0, width)),
                  s->scrollX, 0};
    SetScrollInfo(h, SB_HORZ, &hs, TRUE);
  } else {
    // The icon views never scroll sideways. A range of 0 to 0 with a page of 1 leaves nothing to
    // scroll.
    s->scrollX = 0;
    SCROLLINFO hs{sizeof hs, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 1, 0, 0};
    SetScrollInfo(h, SB_HORZ, &hs, TRUE);
  }
}

// Places the header and the scroll bars; run again whenever the size, the
// view, the columns or the items change. Showing a bar changes the client
// area, so a second pass settles it.
void ListLayout(HWND h, ListState* s) {
  // Returns while a layout is running, and before WM_CREATE has made the header.
  if (s->inLayout || s->header == nullptr) return;
  s->inLayout = true;
  for (int pass = 0; pass < 2; ++pass) {
    UpdateBars(h, s);
    // Setting a scroll bar can send messages that destroy the window; the code then stops without
    // touching anything more.
    if (!IsWindow(h)) return;
  }
  const int hh = HeaderHeight(h, s);
  const RECT c = ClientArea(h);
  if (hh > 0) {
    // The header moves left by the scroll and is wide enough for both the client area and all
    // columns, so its titles stay over their columns.
    MoveWindow(s->header, -s->scrollX, 0, std::max(static_cast<int>(c.right) + s->scrollX, TotalWidth(s)), hh, TRUE);
    ShowWindow(s->header, SW_SHOWNA);
  } else {
    ShowWindow(s->header, SW_HIDE);
  }
  // Recording the style lets ListFollowViewStyle notice a later change of view.
  s->laidOutStyle = StyleOf(h);
  s->inLayout = false;
  InvalidateRect(h, nullptr, TRUE);
}

// Clamps to the same range as UpdateBars. An unchanged top neither moves the bar nor repaints.
void ScrollRows(HWND h, ListState* s, int top) {
  const int maxTop = std::max(0, RowCount(h, s) - ListVisibleRows(h, s));
  top = std::clamp(top, 0, maxTop);
  if (top == s->top) return;
  s->top = top;
  SetScrollPos(h, SB_VERT, top, TRUE);
  InvalidateRect(h, nullptr, TRUE);
}

// Only report view scrolls sideways. After the change the list is laid out again so the header
// follows the new offset.
void ScrollX(HWND h, ListState* s, int x) {
  if (!Report(h)) return;
  x = std::clamp(x, 0, std::max(0, TotalWidth(s) - static_cast<int>(ClientArea(h).right)));
  if (x == s->scrollX) return;
  s->scrollX = x;
  SetScrollPos(h, SB_HORZ, x, TRUE);
  ListLayout(h, s);
}

// Scrolls the least needed: an item above the view becomes the top row, one below becomes the last
// visible row. With 10 visible rows, top 0 and the item on row 14, top becomes 5.
void EnsureVisible(HWND h, ListState* s, int i) {
  if (!ValidItem(s, i)) return;
  const int row = Report(h) ? i : i / PerRow(h, s);
  const int vis = ListVisibleRows(h, s);
  if (row < s->top) ScrollRows(h, s, row);
  else if (row >= s->top + vis) ScrollRows(h, s, row - vis + 1);
}

// ---------------------------------------------------------------------------
// [SECTION] Items: notifications, state, hit testing, texts, sorting
// ---------------------------------------------------------------------------

void InvalidateItem(HWND h, ListState* s, int i) {
  // Out-of-range indexes repaint nothing.
  if (!ValidItem(s, i)) return;
  const RECT client = ClientArea(h);
  if (Report(h)) {
    // A row wholly above or below the client area has nothing on screen;
    // its width, a walk over every column, is only worked out for rows
    // that may show, so filling a long list stays cheap.
    const int pitch = ListRowHeight(s);
    const int y = HeaderHeight(h, s) + (i - s->top) * pitch;
    if (y + pitch <= 0 || y >= client.bottom) return;
  }
  RECT r = ItemBounds(h, s, i);
  // Invalidates from the left edge to at least the client's right edge, so the row is repainted
  // even where it runs past the columns or is scrolled.
  r.left = 0;
  r.right = std::max<LONG>(r.right, client.right);
  InvalidateRect(h, &r, TRUE);
}

// Fills an NMLISTVIEW and returns the parent's answer. For LVN_ITEMCHANGING a nonzero answer is a
// refusal.
LRESULT NotifyList(HWND h, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM data) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = data;
  return NotifyParent(GetParent(h), h, code, &nm.hdr);
}

// Changes the state bits of one item with its notifications; the item may
// be gone when the parent has had its say.
void SetState(HWND h, int i, UINT state, UINT mask) {
  ListState* s = StateOf<ListState>(h);
  if (s == nullptr || !ValidItem(s, i)) return;
  const UINT old = s->items[static_cast<size_t>(i)].state;
  // Only the bits in mask are taken from state. With an old state of selected and focused, mask
  // FOCUSED and state 0, the new state is just selected.
  const UINT now = (old & ~mask) | (state & mask);
  // A change that alters no bit sends no notification.
  if (now == old) return;
  const LPARAM data = s->items[static_cast<size_t>(i)].data;
  // A nonzero answer from the parent vetoes the change.
  if (NotifyList(h, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE, data) != 0) return;
  // The parent may have destroyed the window or removed items while it answered, so the state and
  // the index are checked again.
  if ((s = StateOf<ListState>(h)) == nullptr || !ValidItem(s, i)) return;
  s->items[static_cast<size_t>(i)].state = now;
  InvalidateItem(h, s, i);
  // LVN_ITEMCHANGED is sent after the new state is stored, so a parent reading the item then sees
  // it.
  NotifyList(h, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE, data);
}

// Selects and focuses one item (-1: none), as a click does.
void SelectOnly(HWND h, int i) {
  ListState* s = StateOf<ListState>(h);
  if (s == nullptr) return;
  // The count is read again on each pass, and the state fetched again, because every SetState can
  // run the parent's code.
  for (int k = 0; k < ListCount(s); ++k) {
    if (k != i) SetState(h, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if ((s = StateOf<ListState>(h)) == nullptr) return;
  }
  if (i >= 0) SetState(h, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Answers the item under p, or -1. The flags and the subitem are set first so that every early
// return leaves them valid.
int ListHitTest(HWND h, ListState* s, POINT p, UINT* flags, int* sub) {
  *flags = LVHT_NOWHERE;
  *sub = 0;
  const RECT c = ClientArea(h);
  // Points outside the client area or over the header hit nothing.
  if (!InRect(c, p) || p.y < HeaderHeight(h, s)) return -1;
  int i = -1;
  if (Report(h)) {
    // In report view the row comes from y. A point right of the last column misses even when a row
    // is there.
    i = s->top + (p.y - HeaderHeight(h, s)) / ListRowHeight(s);
    if (p.x + s->scrollX >= TotalWidth(s)) return -1;
  } else {
    const SIZE sp = Spacing(s);
    // In the icon views the column comes from x, and a point past the last full column misses. The
    // index is row * per + column.
    const int col = p.x / std::max<int>(1, sp.cx);
    if (col >= PerRow(h, s)) return -1;
    i = (s->top + p.y / std::max<int>(1, sp.cy)) * PerRow(h, s) + col;
  }
  if (!ValidItem(s, i)) return -1;
  *flags = InRect(IconRect(h, s, i), p) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  if (Report(h)) {
    // The subitem is the last column whose cell holds the point, and stays 0 when none does.
    for (int col = 0; col < static_cast<int>(s->columns.size()); ++col) {
      if (InRect(CellRect(h, s, i, col), p)) *sub = col;
    }
  }
  return i;
}

// size counts the terminator, so at most size - 1 bytes are copied. With size 4 and "ab" followed
// by a two-byte character, room is 3, the loop stops after "ab", and the output is "ab".
void CopyText(const std::string& text, LPSTR out, int size) {
  if (out == nullptr || size <= 0) return;
  const size_t room = std::min(text.size(), static_cast<size_t>(size - 1));
  // Never end on half of a double-byte character.
  size_t n = 0;
  while (n < room && n + CharLenAt(text, n) <= room) n += CharLenAt(text, n);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Grows the item's texts so that col exists, which makes the returned reference always valid.
// Reading a text through this function adds empty entries.
std::string& TextOf(ListState* s, int i, int col) {
  auto& texts = s->items[static_cast<size_t>(i)].texts;
  if (texts.size() <= static_cast<size_t>(col)) texts.resize(static_cast<size_t>(col) + 1);
  return texts[static_cast<size_t>(col)];
}

// Stable merge sort by the caller's comparison. Only the outcome's sign
// is used, and each merge step takes from one side, so any answers give
// a permutation of the rows.
void SortRows(std::vector<LvItem>& rows, PFNLVCOMPARE compare, LPARAM data) {
  // Each pass merges runs of the current width from rows into tmp and then swaps the two, so rows
  // always holds the latest pass. Five rows take three passes, with widths 1, 2 and 4.
  std::vector<LvItem> tmp(rows.size());
  for (size_t width = 1; width < rows.size(); width *= 2) {
    for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
      const size_t mid = std::min(lo + width, rows.size()), hi = std::min(lo + 2 * width, rows.size());
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) {
        // On a tie the left run is taken, which keeps equal rows in their old order.
        if (compare(rows[a].data, rows[b].data, data) <= 0) tmp[out++] = std::move(rows[a++]);
        else tmp[out++] = std::move(rows[b++]);
      }
      while (a < mid) tmp[out++] = std::move(rows[a++]);
      while (b < hi) tmp[out++] = std::move(rows[b++]);
    }
    // After the swap, tmp holds the moved-from rows of the previous pass; the next pass overwrites
    // them.
    rows.swap(tmp);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

void DrawCell(HDC dc, ListState* s, const std::string& text, RECT r, int fmt, COLORREF fg, COLORREF bg) {
  // CLR_NONE skips the fill. The text gets 4 pixels of padding on each side, and right alignment
  // wins over centred.
  if (bg != CLR_NONE) {
    HBRUSH b = CreateSolidBrush(bg);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  (void)s;
  r.left += 4;
  r.right -= 4;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  if ((fmt & LVCFMT_RIGHT) != 0) format |= DT_RIGHT;
  else if ((fmt & LVCFMT_CENTER) != 0) format |= DT_CENTER;
  DrawTextIn(dc, text, r, format, fg);
}

// Draws the rows from top onward, plus one more for a row that shows only in part. pre is the
// parent's answer to the prepaint stage.
void PaintReport(HWND h, ListState* s, HDC dc, NMLVCUSTOMDRAW& cd, LRESULT pre) {
  HWND parent = GetParent(h);
  const RECT c = ClientArea(h);
  const int vis = ListVisibleRows(h, s) + 1;
  // The selection shows only while the control has focus or has LVS_SHOWSELALWAYS.
  const bool showSel = s->focus || (StyleOf(h) & LVS_SHOWSELALWAYS) != 0;
  for (int i = s->top; i < ListCount(s) && i < s->top + vis; ++i) {
    const LvItem& item = s->items[static_cast<size_t>(i)];
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
    // Report rows pass both selection and focus to custom draw; the icon views pass only
    // selection.
    cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0u) | ((item.state & LVIS_FOCUSED) != 0 ? CDIS_FOCUS : 0u);
    cd.nmcd.lItemlParam = item.data;
    cd.nmcd.rc = ItemBounds(h, s, i);
    cd.clrText = s->text;
    cd.clrTextBk = s->textBk;
    cd.iSubItem = 0;
    LRESULT itemResult = CDRF_DODEFAULT;
    if ((pre & CDRF_NOTIFYITEMDRAW) != 0) {
      itemResult = CustomDraw(parent, h, &cd.nmcd, CDDS_ITEMPREPAINT);
      // The parent's custom draw may destroy the window or remove rows, so painting stops then.
      if ((s = StateOf<ListState>(h)) == nullptr || !ValidItem(s, i)) return;
    }
    if ((itemResult & CDRF_SKIPDEFAULT) == 0) {
      // The item-level colours are kept so that each subitem's custom draw starts from them, not
      // from changes made for the previous cell.
      const COLORREF itemText = cd.clrText, itemBk = cd.clrTextBk;
      for (int col = 0; col < static_cast<int>(s->columns.size()); ++col) {
        RECT cell = CellRect(h, s, i, col);
        // Columns run rightward, so the first cell past the client area ends the row. Cells wholly
        // scrolled off the left are skipped.
        if (cell.left >= c.right) break;
        if (cell.right <= 0) continue;
        cd.clrText = itemText;
        cd.clrTextBk = itemBk;
        if ((itemResult & CDRF_NOTIFYSUBITEMDRAW) != 0) {
          cd.iSubItem = col;
          cd.nmcd.rc = cell;
          const LRESULT sub = CustomDraw(parent, h, &cd.nmcd, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
          if ((s = StateOf<ListState>(h)) == nullptr || !ValidItem(s, i)) return;
          if ((sub & CDRF_SKIPDEFAULT) != 0) continue;
        }
        // Without full-row select, only column 0 is highlighted.
        const bool highlight = selected && showSel && (col == 0 || (s->exStyle & LVS_EX_FULLROWSELECT) != 0);
        const COLORREF fg = highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : cd.clrText;
        const COLORREF bg = highlight ? GetSysColor(COLOR_HIGHLIGHT) : cd.clrTextBk;
        RECT textRect = cell;
        if (col == 0 && s->small != nullptr) {
          const RECT icon = IconRect(h, s, i);
          // The image is centred vertically in the cell. An 18-pixel cell starting at 19 with a
          // 16-pixel image draws at y = 20.
          if (item.image >= 0) ImageList_Draw(s->small, item.image, dc, icon.left, (cell.top + cell.bottom - (icon.bottom - icon.top)) / 2, ILD_TRANSPARENT);
          textRect.left = icon.right;
        }
        // A column the item has no text for is drawn as empty.
        const std::string& text = col < static_cast<int>(item.texts.size()) ? item.texts[static_cast<size_t>(col)] : std::string();
        DrawCell(dc, s, text, textRect, s->columns[static_cast<size_t>(col)].fmt, fg, bg);
      }
      // A 1-pixel line in the button face colour along the bottom of the row.
      if ((s->exStyle & LVS_EX_GRIDLINES) != 0) {
        const RECT row = ItemBounds(h, s, i);
        RECT line{row.left, row.bottom - 1, row.right, row.bottom};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
      }
    }
    // Asked for per item by the item prepaint answer, even when default drawing was skipped.
    if ((itemResult & CDRF_NOTIFYPOSTPAINT) != 0) {
      cd.nmcd.rc = ItemBounds(h, s, i);
      CustomDraw(parent, h, &cd.nmcd, CDDS_ITEMPOSTPAINT);
      if ((s = StateOf<ListState>(h)) == nullptr) return;
    }
  }
}

// Draws from the first item of the top row through one row past the visible ones.
void PaintIcons(HWND h, ListState* s, HDC dc, NMLVCUSTOMDRAW& cd, LRESULT pre) {
  HWND parent = GetParent(h);
  const int per = PerRow(h, s);
  const int first = s->top * per, last = (s->top + ListVisibleRows(h, s) + 1) * per;
  const bool showSel = s->focus || (StyleOf(h) & LVS_SHOWSELALWAYS) != 0;
  for (int i = first; i < ListCount(s) && i < last; ++i) {
    const LvItem& item = s->items[static_cast<size_t>(i)];
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
    cd.nmcd.uItemState = selected ? CDIS_SELECTED : 0u;
    cd.nmcd.lItemlParam = item.data;
    cd.nmcd.rc = ItemBounds(h, s, i);
    cd.clrText = s->text;
    cd.clrTextBk = s->textBk;
    cd.iSubItem = 0;
    if ((pre & CDRF_NOTIFYITEMDRAW) != 0) {
      const LRESULT r = CustomDraw(parent, h, &cd.nmcd, CDDS_ITEMPREPAINT);
      if ((s = StateOf<ListState>(h)) == nullptr || !ValidItem(s, i)) return;
      if ((r & CDRF_SKIPDEFAULT) != 0) continue;
    }
    const RECT icon = IconRect(h, s, i);
    if (s->normal != nullptr && item.image >= 0) ImageList_Draw(s->normal, item.image, dc, icon.left, icon.top, ILD_TRANSPARENT);
    // The icon views label each item with its column 0 text.
    const std::string text = item.texts.empty() ? std::string() : item.texts[0];
    RECT label = ListLabelRect(h, s, i);
    const bool highlight = selected && showSel;
    if (highlight) {
      // The highlight band is one line tall, font height plus 2, inset 2 pixels on each side.
      RECT band{label.left + 2, label.top, label.right - 2, label.top + FontHeight(s) + 2};
      FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else if (cd.clrTextBk != CLR_NONE) {
      HBRUSH b = CreateSolidBrush(cd.clrTextBk);
      FillRect(dc, &label, b);
      DeleteObject(b);
    }
    // The label wraps and is centred under the icon, with an ellipsis where it runs out of room.
    DrawTextIn(dc, text, label, DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS,
               highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : cd.clrText);
  }
}

// Fills the background, selects the font, and runs the custom draw stages in order: prepaint, then
// items, then postpaint. It restores the old font at the end.
void ListPaint(HWND h, ListState* s, HDC dc) {
  const RECT c = ClientArea(h);
  if (s->bk != CLR_NONE) {
    HBRUSH b = CreateSolidBrush(s->bk);
    FillRect(dc, &c, b);
    DeleteObject(b);
  }
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = c;
  HWND parent = GetParent(h);
  // The parent's prepaint answer decides whether item notifications follow and whether default
  // drawing is skipped.
  const LRESULT pre = CustomDraw(parent, h, &cd.nmcd, CDDS_PREPAINT);
  if ((s = StateOf<ListState>(h)) == nullptr) return;
  if ((pre & CDRF_SKIPDEFAULT) == 0) {
    if (Report(h)) PaintReport(h, s, dc, cd, pre);
    else PaintIcons(h, s, dc, cd, pre);
  }
  // The postpaint stage is sent only if the window still exists after the item stages.
  if ((pre & CDRF_NOTIFYPOSTPAINT) != 0 && IsWindow(h)) {
    cd.nmcd.rc = c;
    CustomDraw(parent, h, &cd.nmcd, CDDS_POSTPAINT);
  }
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------
// [SECTION] Mouse, keys and columns
// ---------------------------------------------------------------------------

void ListClick(HWND h, UINT m, LPARAM l) {
  // Focus comes first, which sends NM_SETFOCUS to the parent. The state is then fetched again.
  SetFocus(h);
  ListState* s = StateOf<ListState>(h);
  if (s == nullptr) return;
  const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  UINT flags = 0;
  int sub = 0;
  const int i = ListHitTest(h, s, p, &flags, &sub);
  // A right click on empty space keeps the selection; any other click on empty space clears it.
  if (i >= 0 || m != WM_RBUTTONDOWN) SelectOnly(h, i);
  if ((s = StateOf<ListState>(h)) == nullptr) return;
  NMITEMACTIVATE nm{};
  nm.iItem = i;
  nm.iSubItem = sub;
  nm.ptAction = p;
  nm.lParam = ValidItem(s, i) ? s->items[static_cast<size_t>(i)].data : 0;
  // A double click maps to NM_DBLCLK, a right press to NM_RCLICK and anything else to NM_CLICK.
  const UINT code = m == WM_LBUTTONDBLCLK ? NM_DBLCLK : (m == WM_RBUTTONDOWN ? NM_RCLICK : NM_CLICK);
  NotifyParent(GetParent(h), h, code, &nm.hdr);
}

void ListKey(HWND h, ListState* s, WPARAM vk) {
  if (ListCount(s) == 0) return;
  int focus = -1;
  // If several items carry the focus bit, the last one wins.
  for (int i = 0; i < ListCount(s); ++i) {
    if ((s->items[static_cast<size_t>(i)].state & LVIS_FOCUSED) != 0) focus = i;
  }
  // A step is one row: one item in report view, a full row of icons otherwise.
  const int step = Report(h) ? 1 : PerRow(h, s);
  // A page is the visible rows minus one, times the step. Ten visible report rows page by 9 items.
  const int page = std::max(1, ListVisibleRows(h, s) - 1) * step;
  int to = focus;
  switch (vk) {
    // With nothing focused, up and down go to the first item. Paging from -1 is clamped to 0
    // further down.
    case VK_UP: to = focus < 0 ? 0 : focus - step; break;
    case VK_DOWN: to = focus < 0 ? 0 : focus + step; break;
    // Left and right move only in the icon views. In report view the target stays the focus, so
    // the key does nothing.
    case VK_LEFT: if (!Report(h)) to = focus - 1; break;
    case VK_RIGHT: if (!Report(h)) to = focus + 1; break;
    case VK_PRIOR: to = focus - page; break;
    case VK_NEXT: to = focus + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = ListCount(s) - 1; break;
    default: return;
  }
  // The target is clamped into the list, and reaching the item already focused changes nothing.
  to = std::clamp(to, 0, ListCount(s) - 1);
  if (to == focus) return;
  SelectOnly(h, to);
  if ((s = StateOf<ListState>(h)) != nullptr) EnsureVisible(h, s, to);
}

// The vertical bar works in rows, with a line of 1 and a page of the visible rows minus one. The
// horizontal bar works in pixels, with a line of 10 and a page of the client width. When
// ScrollRequest answers false, nothing moves.
void OnScroll(HWND h, ListState* s, UINT m, WPARAM w) {
  const bool vertical = m == WM_VSCROLL;
  const int bar = vertical ? SB_VERT : SB_HORZ;
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(h, bar, &si);
  const int line = vertical ? 1 : 10;
  const int page = vertical ? std::max(1, ListVisibleRows(h, s) - 1) : std::max<int>(1, ClientArea(h).right);
  int pos = vertical ? s->top : s->scrollX;
  if (!ScrollRequest(h, bar, w, pos, line, page, si.nMax, &pos)) return;
  if (vertical) ScrollRows(h, s, pos);
  else ScrollX(h, s, pos);
}

// at is clamped into 0..count, so a large index appends. Without LVCF_WIDTH, the width is the
// title's text width plus 12.
int InsertColumn(HWND h, ListState* s, int at, const LVCOLUMN* col) {
  if (col == nullptr) return -1;
  at = std::clamp(at, 0, static_cast<int>(s->columns.size()));
  LvColumn c;
  if ((col->mask & LVCF_TEXT) != 0 && col->pszText != nullptr) c.text = col->pszText;
  if ((col->mask & LVCF_FMT) != 0) c.fmt = col->fmt;
  c.subItem = (col->mask & LVCF_SUBITEM) != 0 ? col->iSubItem : at;
  const int width = (col->mask & LVCF_WIDTH) != 0 ? std::max(0, col->cx) : TextWidth(s->font, c.text) + 12;
  // The header item is given the stored copy of the title text.
  const LvColumn& added = *s->columns.insert(s->columns.begin() + at, std::move(c));
  HDITEM hdi{};
  hdi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  hdi.pszText = const_cast<LPSTR>(added.text.c_str());
  hdi.cxy = width;
  // Only the justification bits of the list format are passed to the header.
  hdi.fmt = HDF_STRING | (added.fmt & HDF_JUSTIFYMASK);
  // The texts of later columns move along with them.
  for (LvItem& item : s->items) {
    // Only items with a text at or past the new position get an empty entry, which keeps their
    // later texts under the right columns. Shorter items already read as empty there.
    if (item.texts.size() > static_cast<size_t>(at)) item.texts.insert(item.texts.begin() + at, std::string());
  }
  SendMessage(s->header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hdi));
  ListLayout(h, s);
  return at;
}

// ---------------------------------------------------------------------------
// [SECTION] Messages: one handler each; ListViewProc dispatches them
// ---------------------------------------------------------------------------

LRESULT ListOnCreate(HWND h, ListState* s, WPARAM, LPARAM) {
  // The header starts hidden, without WS_VISIBLE; ListLayout shows it in report view. Answering -1
  // makes window creation fail.
  s->header = CreateWindowEx(0, "SysHeader32", nullptr, WS_CHILD | HDS_BUTTONS, 0, 0, 0, 0, h, nullptr, nullptr, nullptr);
  if (s->header == nullptr) return -1;
  ListLayout(h, s);
  return 0;
}

LRESULT ListOnSetFont(HWND h, ListState* s, WPARAM w, LPARAM l) {
  // The font is not owned here. The measured height is reset, and the header gets the same font
  // and redraw flag.
  s->font = reinterpret_cast<HFONT>(w);
  s->fontHeight = 0;
  SendMessage(s->header, WM_SETFONT, w, l);
  ListLayout(h, s);
  return 0;
}

LRESULT ListOnPaint(HWND h, ListState* s, WPARAM, LPARAM) {
  return PaintControl(h, [&](HDC dc) { ListPaint(h, s, dc); });
}

LRESULT ListOnFocusChange(HWND h, UINT m, ListState* s, WPARAM, LPARAM) {
  // The focus flag changes the selection colours, so the whole list repaints.
  s->focus = m == WM_SETFOCUS;
  InvalidateRect(h, nullptr, TRUE);
  NMHDR nm{};
  NotifyParent(GetParent(h), h, m == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
  return 0;
}

LRESULT OnNotify(HWND h, ListState* s, WPARAM w, LPARAM l) {
  auto* nm = reinterpret_cast<NMHDR*>(l);
  // Only the header's notifications are handled; other WM_NOTIFY messages answer 0.
  if (nm == nullptr || nm->hwndFrom != s->header) return 0;
  // The header's notifications go on to the list's parent, which may
  // answer them (refusing a drag, drawing the titles).
  HWND parent = GetParent(h);
  // The same WPARAM and LPARAM go to the parent, and its answer is what the list returns.
  const LRESULT answer = parent != nullptr ? SendMessage(parent, WM_NOTIFY, w, l) : 0;
  if ((s = StateOf<ListState>(h)) == nullptr) return answer;
  // A changed header item can mean a new width, so the list is laid out again. A title click
  // becomes LVN_COLUMNCLICK, with the column index in iSubItem, unless LVS_NOSORTHEADER is set.
  if (nm->code == HDN_ITEMCHANGED) {
    ListLayout(h, s);
  } else if (nm->code == HDN_ITEMCLICK && (StyleOf(h) & LVS_NOSORTHEADER) == 0) {
    NotifyList(h, LVN_COLUMNCLICK, -1, reinterpret_cast<const NMHEADER*>(l)->iItem, 0, 0, 0, 0);
  }
  return answer;
}

// This and the next two colour handlers store the colour, repaint everything and answer TRUE.
LRESULT OnSetBkColor(HWND h, ListState* s, WPARAM, LPARAM l) {
  s->bk = static_cast<COLORREF>(l);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnSetTextColor(HWND h, ListState* s, WPARAM, LPARAM l) {
  s->text = static_cast<COLORREF>(l);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnSetTextBkColor(HWND h, ListState* s, WPARAM, LPARAM l) {
  s->textBk = static_cast<COLORREF>(l);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// Only the normal and small slots exist. The old list is returned to the caller, not destroyed.
LRESULT ListOnSetImageList(HWND h, ListState* s, WPARAM w, LPARAM l) {
  if (w != LVSIL_NORMAL && w != LVSIL_SMALL) return 0;
  HIMAGELIST& slot = w == LVSIL_NORMAL ? s->normal : s->small;
  HIMAGELIST old = slot;
  slot = reinterpret_cast<HIMAGELIST>(l);
  ListLayout(h, s);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT ListOnGetItem(HWND, ListState* s, WPARAM, LPARAM l) {
  auto* it = reinterpret_cast<LVITEM*>(l);
  if (it == nullptr || !ValidItem(s, it->iItem)) return FALSE;
  const LvItem& item = s->items[static_cast<size_t>(it->iItem)];
  // A negative subitem reads column 0. Going through TextOf may grow the item's texts.
  if ((it->mask & LVIF_TEXT) != 0) CopyText(TextOf(s, it->iItem, std::max(0, it->iSubItem)), it->pszText, it->cchTextMax);
  if ((it->mask & LVIF_IMAGE) != 0) it->iImage = item.image;
  if ((it->mask & LVIF_PARAM) != 0) it->lParam = item.data;
  // Only the state bits named in stateMask are reported.
  if ((it->mask & LVIF_STATE) != 0) it->state = item.state & it->stateMask;
  return TRUE;
}

// Image and data belong to the item, so only subitem 0 sets them. The state goes last, through
// SetState, so its notifications come after the other changes are stored.
LRESULT ListOnSetItem(HWND h, ListState* s, WPARAM, LPARAM l) {
  const auto* it = reinterpret_cast<const LVITEM*>(l);
  if (it == nullptr || !ValidItem(s, it->iItem) || it->iSubItem < 0) return FALSE;
  LvItem& item = s->items[static_cast<size_t>(it->iItem)];
  if ((it->mask & LVIF_TEXT) != 0) TextOf(s, it->iItem, it->iSubItem) = it->pszText != nullptr ? it->pszText : "";
  if ((it->mask & LVIF_IMAGE) != 0 && it->iSubItem == 0) item.image = it->iImage;
  if ((it->mask & LVIF_PARAM) != 0 && it->iSubItem == 0) item.data = it->lParam;
  InvalidateItem(h, s, it->iItem);
  if ((it->mask & LVIF_STATE) != 0) SetState(h, it->iItem, it->state, it->stateMask);
  return TRUE;
}

// Subitems cannot be inserted. iItem is clamped, so with 3 items an iItem of 10 appends at 3.
LRESULT ListOnInsertItem(HWND h, ListState* s, WPARAM, LPARAM l) {
  const auto* it = reinterpret_cast<const LVITEM*>(l);
  if (it == nullptr || it->iSubItem != 0) return -1;
  LvItem item;
  if ((it->mask & LVIF_TEXT) != 0 && it->pszText != nullptr) item.texts.emplace_back(it->pszText);
  if ((it->mask & LVIF_IMAGE) != 0) item.image = it->iImage;
  if ((it->mask & LVIF_PARAM) != 0) item.data = it->lParam;
  if ((it->mask & LVIF_STATE) != 0) item.state = it->state & it->stateMask;
  const int at = std::clamp(it->iItem, 0, ListCount(s));
  // The data is saved before the item is moved into the list, for the notification sent after
  // layout.
  const LPARAM data = item.data;
  s->items.insert(s->items.begin() + at, std::move(item));
  ListLayout(h, s);
  NotifyList(h, LVN_INSERTITEM, at, 0, 0, 0, 0, data);
  return at;
}

LRESULT ListOnDeleteItem(HWND h, ListState* s, WPARAM w, LPARAM) {
  const int i = static_cast<int>(w);
  if (!ValidItem(s, i)) return FALSE;
  // The parent is told before the erase, while it can still read the item.
  NotifyList(h, LVN_DELETEITEM, i, 0, 0, 0, 0, s->items[static_cast<size_t>(i)].data);
  if ((s = StateOf<ListState>(h)) == nullptr || !ValidItem(s, i)) return FALSE;
  s->items.erase(s->items.begin() + i);
  ListLayout(h, s);
  return TRUE;
}

LRESULT OnDeleteAllItems(HWND h, ListState* s, WPARAM, LPARAM) {
  // An answer of FALSE asks for every item's own notification.
  if (NotifyList(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) == 0) {
    // State and count are read again each pass, since the parent's code runs for every item.
    for (int i = 0; (s = StateOf<ListState>(h)) != nullptr && i < ListCount(s); ++i) {
      NotifyList(h, LVN_DELETEITEM, i, 0, 0, 0, 0, s->items[static_cast<size_t>(i)].data);
    }
  }
  if ((s = StateOf<ListState>(h)) == nullptr) return FALSE;
  s->items.clear();
  // An empty list scrolls back to the first row.
  s->top = 0;
  ListLayout(h, s);
  return TRUE;
}

// The search starts after w, so -1 starts at item 0. Only the selected and focused flags are
// honoured, and with neither set the first item after w matches.
LRESULT OnGetNextItem(HWND, ListState* s, WPARAM w, LPARAM l) {
  const UINT flags = static_cast<UINT>(l) & (LVNI_SELECTED | LVNI_FOCUSED);
  for (int i = std::max(0, static_cast<int>(w) + 1); i < ListCount(s); ++i) {
    if ((s->items[static_cast<size_t>(i)].state & flags) == flags) return i;
  }
  return -1;
}

LRESULT OnFindItem(HWND, ListState* s, WPARAM w, LPARAM l) {
  const auto* f = reinterpret_cast<const LVFINDINFO*>(l);
  if (f == nullptr) return -1;
  for (int i = std::max(0, static_cast<int>(w) + 1); i < ListCount(s); ++i) {
    const LvItem& item = s->items[static_cast<size_t>(i)];
    // LVFI_PARAM wins over string matching. A whole-string match compares the full column 0 text,
    // ignoring case. LVFI_PARTIAL compares only the first strlen(psz) bytes, so "ab" finds "Abc".
    if ((f->flags & LVFI_PARAM) != 0) {
      if (item.data == f->lParam) return i;
    } else if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) != 0 && f->psz != nullptr) {
      const std::string text = item.texts.empty() ? std::string() : item.texts[0];
      const size_t n = (f->flags & LVFI_PARTIAL) != 0 ? std::strlen(f->psz) : std::string::npos;
      if (n == std::string::npos ? GbkCompareNoCase(text.c_str(), f->psz) == 0
                                 : (text.size() >= n && GbkCompareNoCase(text.substr(0, n).c_str(), f->psz) == 0)) {
        return i;
      }
    }
  }
  return -1;
}

LRESULT ListOnGetItemRect(HWND h, ListState* s, WPARAM w, LPARAM l) {
  auto* r = reinterpret_cast<RECT*>(l);
  if (r == nullptr || !ValidItem(s, static_cast<int>(w))) return FALSE;
  const int i = static_cast<int>(w);
  // The rectangle's left field carries the part wanted. Any code other than icon or label gives
  // the whole item.
  const int code = r->left;
  *r = code == LVIR_ICON ? IconRect(h, s, i) : (code == LVIR_LABEL ? ListLabelRect(h, s, i) : ItemBounds(h, s, i));
  return TRUE;
}

LRESULT OnGetSubItemRect(HWND h, ListState* s, WPARAM w, LPARAM l) {
  auto* r = reinterpret_cast<RECT*>(l);
  const int i = static_cast<int>(w);
  // Only report view answers. The subitem comes in the top field and the part in the left field.
  if (r == nullptr || !ValidItem(s, i) || !Report(h) || r->top < 0 || r->top >= static_cast<int>(s->columns.size())) {
    return FALSE;
  }
  const int sub = r->top, code = r->left;
  // Subitem 0 maps to the whole-item rectangles; any other subitem gets its cell, whatever part
  // was asked.
  if (sub == 0 && code == LVIR_BOUNDS) *r = ItemBounds(h, s, i);
  else if (sub == 0 && code == LVIR_ICON) *r = IconRect(h, s, i);
  else if (sub == 0 && code == LVIR_LABEL) *r = ListLabelRect(h, s, i);
  else *r = CellRect(h, s, i, sub);
  return TRUE;
}

LRESULT ListOnHitTest(HWND h, UINT m, ListState* s, WPARAM, LPARAM l) {
  auto* info = reinterpret_cast<LVHITTESTINFO*>(l);
  if (info == nullptr) return -1;
  int sub = 0;
  info->iItem = ListHitTest(h, s, info->pt, &info->flags, &sub);
  // Only LVM_SUBITEMHITTEST reports a subitem, and -1 on a miss.
  if (m == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? sub : -1;
  return info->iItem;
}

LRESULT OnScrollBy(HWND h, ListState* s, WPARAM w, LPARAM l) {
  // dx is in pixels. dy is in pixels too and is turned into rows by the row pitch, truncating: 17
  // pixels with 18-pixel rows scrolls nothing.
  const int dx = static_cast<int>(w), dy = static_cast<int>(l);
  if (dx != 0) ScrollX(h, s, s->scrollX + dx);
  if (dy != 0 && (s = StateOf<ListState>(h)) != nullptr) ScrollRows(h, s, s->top + dy / RowPitch(h, s));
  return TRUE;
}

LRESULT OnGetColumn(HWND, ListState* s, WPARAM w, LPARAM l) {
  auto* col = reinterpret_cast<LVCOLUMN*>(l);
  const int c = static_cast<int>(w);
  if (col == nullptr || c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
  if ((col->mask & LVCF_FMT) != 0) col->fmt = s->columns[static_cast<size_t>(c)].fmt;
  // The width is read from the header.
  if ((col->mask & LVCF_WIDTH) != 0) col->cx = ColumnWidth(s, c);
  if ((col->mask & LVCF_SUBITEM) != 0) col->iSubItem = s->columns[static_cast<size_t>(c)].subItem;
  if ((col->mask & LVCF_TEXT) != 0) CopyText(s->columns[static_cast<size_t>(c)].text, col->pszText, col->cchTextMax);
  return TRUE;
}

LRESULT OnSetColumn(HWND h, ListState* s, WPARAM w, LPARAM l) {
  const auto* col = reinterpret_cast<const LVCOLUMN*>(l);
  const int c = static_cast<int>(w);
  if (col == nullptr || c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
  LvColumn& column = s->columns[static_cast<size_t>(c)];
  HDITEM hdi{};
  // hdi.mask collects only the fields being changed, so the header keeps the rest.
  if ((col->mask & LVCF_FMT) != 0) {
    column.fmt = col->fmt;
    hdi.mask |= HDI_FORMAT;
    hdi.fmt = HDF_STRING | (col->fmt & HDF_JUSTIFYMASK);
  }
  if ((col->mask & LVCF_TEXT) != 0) {
    column.text = col->pszText != nullptr ? col->pszText : "";
    hdi.mask |= HDI_TEXT;
    // The header gets a pointer into the column's stored text.
    hdi.pszText = const_cast<LPSTR>(column.text.c_str());
  }
  if ((col->mask & LVCF_WIDTH) != 0) {
    hdi.mask |= HDI_WIDTH;
    hdi.cxy = std::max(0, col->cx);
  }
  if ((col->mask & LVCF_SUBITEM) != 0) column.subItem = col->iSubItem;
  SendMessage(s->header, HDM_SETITEM, w, reinterpret_cast<LPARAM>(&hdi));
  if ((s = StateOf<ListState>(h)) != nullptr) InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnDeleteColumn(HWND h, ListState* s, WPARAM w, LPARAM) {
  const int c = static_cast<int>(w);
  if (c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
  // The texts at that index are removed too, so later columns keep their texts.
  s->columns.erase(s->columns.begin() + c);
  for (LvItem& item : s->items) {
    if (item.texts.size() > static_cast<size_t>(c)) item.texts.erase(item.texts.begin() + c);
  }
  SendMessage(s->header, HDM_DELETEITEM, w, 0);
  if ((s = StateOf<ListState>(h)) != nullptr) ListLayout(h, s);
  return TRUE;
}

LRESULT OnSetColumnWidth(HWND, ListState* s, WPARAM w, LPARAM l) {
  const int c = static_cast<int>(w);
  if (c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
  int width = static_cast<int>(l);
  // For a negative width the column fits the widest text among its title and its items, plus 12.
  // The answer is the header's.
  if (width < 0) {  // fit the widest text (and the title)
    width = TextWidth(s->font, s->columns[static_cast<size_t>(c)].text);
    for (const LvItem& item : s->items) {
      if (item.texts.size() > static_cast<size_t>(c)) width = std::max(width, TextWidth(s->font, item.texts[static_cast<size_t>(c)]));
    }
    width += 12;
  }
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = width;
  return SendMessage(s->header, HDM_SETITEM, w, reinterpret_cast<LPARAM>(&hdi));
}

LRESULT OnSetItemState(HWND h, ListState* s, WPARAM w, LPARAM l) {
  const auto* it = reinterpret_cast<const LVITEM*>(l);
  if (it == nullptr) return FALSE;
  const int i = static_cast<int>(w);
  // An index of -1 applies the change to every item, one by one with notifications.
  if (i == -1) {
    for (int k = 0; (s = StateOf<ListState>(h)) != nullptr && k < ListCount(s); ++k) SetState(h, k, it->state, it->stateMask);
    return TRUE;
  }
  if (!ValidItem(s, i)) return FALSE;
  // One item has the focus, and a single-selection list one selection.
  if ((it->state & it->stateMask & LVIS_FOCUSED) != 0) {
    for (int k = 0; (s = StateOf<ListState>(h)) != nullptr && k < ListCount(s); ++k) {
      if (k != i) SetState(h, k, 0, LVIS_FOCUSED);
    }
  }
  // With LVS_SINGLESEL, selecting one item clears the selection from all others.
  if ((it->state & it->stateMask & LVIS_SELECTED) != 0 && (StyleOf(h) & LVS_SINGLESEL) != 0) {
    for (int k = 0; (s = StateOf<ListState>(h)) != nullptr && k < ListCount(s); ++k) {
      if (k != i) SetState(h, k, 0, LVIS_SELECTED);
    }
  }
  SetState(h, i, it->state, it->stateMask);
  return TRUE;
}

LRESULT OnGetItemText(HWND, ListState* s, WPARAM w, LPARAM l) {
  auto* it = reinterpret_cast<LVITEM*>(l);
  if (it == nullptr || !ValidItem(s, static_cast<int>(w)) || it->iSubItem < 0 || it->pszText == nullptr || it->cchTextMax <= 0) {
    return 0;
  }
  CopyText(TextOf(s, static_cast<int>(w), it->iSubItem), it->pszText, it->cchTextMax);
  // Answers the number of bytes copied, which can be fewer than the text's length.
  return static_cast<LRESULT>(std::strlen(it->pszText));
}

LRESULT OnSetItemText(HWND h, ListState* s, WPARAM w, LPARAM l) {
  const auto* it = reinterpret_cast<const LVITEM*>(l);
  if (it == nullptr || !ValidItem(s, static_cast<int>(w)) || it->iSubItem < 0) return FALSE;
  // A null text stores an empty string. The text vector grows as needed.
  TextOf(s, static_cast<int>(w), it->iSubItem) = it->pszText != nullptr ? it->pszText : "";
  InvalidateItem(h, s, static_cast<int>(w));
  return TRUE;
}

LRESULT OnSortItems(HWND h, ListState* s, WPARAM w, LPARAM l) {
  auto compare = reinterpret_cast<PFNLVCOMPARE>(l);
  if (compare == nullptr) return FALSE;
  // The comparison runs the caller's code; the rows are sorted apart
  // from the control so nothing it does to the list can break the sort.
  std::vector<LvItem> rows = s->items;
  SortRows(rows, compare, static_cast<LPARAM>(w));
  if ((s = StateOf<ListState>(h)) == nullptr) return FALSE;
  // If the parent changed the item count during the sort, the sorted copy is dropped and the list
  // repaints unchanged.
  if (rows.size() == s->items.size()) s->items.swap(rows);
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetSelectedCount(HWND, ListState* s, WPARAM, LPARAM) {
  return std::count_if(s->items.begin(), s->items.end(), [](const LvItem& i) { return (i.state & LVIS_SELECTED) != 0; });
}

LRESULT OnSetIconSpacing(HWND h, ListState* s, WPARAM, LPARAM l) {
  // The old spacing is the one in effect, automatic or explicit, so the return value is meaningful
  // either way.
  const SIZE old = Spacing(s);
  // Both halves are read as signed. A value of zero or less becomes 0, which means automatic. For
  // l = 0x00500064 the spacing is 100 by 80.
  const int cx = static_cast<SHORT>(LOWORD(static_cast<DWORD>(l))), cy = static_cast<SHORT>(HIWORD(static_cast<DWORD>(l)));
  s->spacing = SIZE{cx > 0 ? cx : 0, cy > 0 ? cy : 0};
  ListLayout(h, s);
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy)));
}

LRESULT OnSetExtendedListViewStyle(HWND h, ListState* s, WPARAM w, LPARAM l) {
  const DWORD old = s->exStyle;
  // A mask of 0 means every bit.
  const DWORD mask = w != 0 ? static_cast<DWORD>(w) : 0xFFFFFFFFu;
  s->exStyle = (old & ~mask) | (static_cast<DWORD>(l) & mask);
  InvalidateRect(h, nullptr, TRUE);
  return static_cast<LRESULT>(old);
}

// A change of view (no message tells of it) lays the list out again.
void ListFollowViewStyle(HWND h, ListState* s) {
  // Only the view type and the header's presence change the layout.
  constexpr DWORD kLayoutStyles = LVS_TYPEMASK | LVS_NOCOLUMNHEADER;
  if (s->header != nullptr && (StyleOf(h) & kLayoutStyles) != (s->laidOutStyle & kLayoutStyles)) ListLayout(h, s);
}

LRESULT ListOnEnsureVisible(HWND h, ListState* s, WPARAM w) {
  EnsureVisible(h, s, static_cast<int>(w));
  // Answers whether the index named an item.
  return ValidItem(s, static_cast<int>(w));
}

LRESULT ListOnRedrawItems(HWND h, ListState* s, WPARAM w, LPARAM l) {
  // Repaints items w through l inclusive, clipped to the list.
  for (int i = std::max(0, static_cast<int>(w)); i <= static_cast<int>(l) && i < ListCount(s); ++i) InvalidateItem(h, s, i);
  return TRUE;
}

LRESULT ListOnUpdate(HWND h, ListState* s, WPARAM w) {
  InvalidateItem(h, s, static_cast<int>(w));
  return ValidItem(s, static_cast<int>(w));
}

LRESULT ListOnGetItemState(ListState* s, WPARAM w, LPARAM l) {
  // Only the state bits asked for in l are returned.
  return ValidItem(s, static_cast<int>(w)) ? static_cast<LRESULT>(s->items[w].state & static_cast<UINT>(l)) : 0;
}

// The list's messages, each to its handler; the view's metrics answer the
// report view in rows and the icon views in items.
LRESULT ListViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    // The state is made at WM_NCCREATE with the system window colours, before any other message is
    // handled.
    ListState* n = MakeState<ListState>(h);
    n->bk = GetSysColor(COLOR_WINDOW);
    n->text = GetSysColor(COLOR_WINDOWTEXT);
    n->textBk = GetSysColor(COLOR_WINDOW);
  }
  ListState* s = StateOf<ListState>(h);
  // Messages arriving before the state exists, or after it is freed, go to DefWindowProc.
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  // Every message except the destroy messages first checks for a change of view.
  if (m != WM_NCDESTROY && m != WM_DESTROY) ListFollowViewStyle(h, s);
  switch (m) {
    case WM_CREATE: return ListOnCreate(h, s, w, l);
    // WM_NCDESTROY is the last message, so the state is freed there.
    case WM_NCDESTROY: FreeState<ListState>(h); return DefWindowProc(h, m, w, l);
    case WM_SIZE: ListLayout(h, s); return 0;
    case WM_SETFONT: return ListOnSetFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Background erasing is skipped; ListPaint fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ListOnPaint(h, s, w, l);
    // Asks a dialog to pass the arrow keys through as WM_KEYDOWN.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return ListOnFocusChange(h, m, s, w, l);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      ListClick(h, m, l);
      return 0;
    case WM_KEYDOWN: ListKey(h, s, w); return 0;
    case WM_MOUSEWHEEL:
      // Three rows per notch. A delta of 120 moves top up by 3, and by rows of icons in the icon
      // views.
      ScrollRows(h, s, s->top - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(h, s, m, w);
      return 0;
    case WM_NOTIFY: return OnNotify(h, s, w, l);
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(s->bk);
    case LVM_SETBKCOLOR: return OnSetBkColor(h, s, w, l);
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(s->text);
    case LVM_SETTEXTCOLOR: return OnSetTextColor(h, s, w, l);
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(s->textBk);
    case LVM_SETTEXTBKCOLOR: return OnSetTextBkColor(h, s, w, l);
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(w == LVSIL_NORMAL ? s->normal : (w == LVSIL_SMALL ? s->small : nullptr));
    case LVM_SETIMAGELIST: return ListOnSetImageList(h, s, w, l);
    case LVM_GETITEMCOUNT: return ListCount(s);
    case LVM_GETITEM: return ListOnGetItem(h, s, w, l);
    case LVM_SETITEM: return ListOnSetItem(h, s, w, l);
    case LVM_INSERTITEM: return ListOnInsertItem(h, s, w, l);
    case LVM_DELETEITEM: return ListOnDeleteItem(h, s, w, l);
    case LVM_DELETEALLITEMS: return OnDeleteAllItems(h, s, w, l);
    case LVM_GETNEXTITEM: return OnGetNextItem(h, s, w, l);
    case LVM_FINDITEM: return OnFindItem(h, s, w, l);
    case LVM_GETITEMRECT: return ListOnGetItemRect(h, s, w, l);
    case LVM_GETSUBITEMRECT: return OnGetSubItemRect(h, s, w, l);
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return ListOnHitTest(h, m, s, w, l);
    case LVM_ENSUREVISIBLE: return ListOnEnsureVisible(h, s, w);
    case LVM_SCROLL: return OnScrollBy(h, s, w, l);
    case LVM_REDRAWITEMS: return ListOnRedrawItems(h, s, w, l);
    case LVM_UPDATE: return ListOnUpdate(h, s, w);
    case LVM_GETCOLUMN: return OnGetColumn(h, s, w, l);
    case LVM_SETCOLUMN: return OnSetColumn(h, s, w, l);
    case LVM_INSERTCOLUMN: return InsertColumn(h, s, static_cast<int>(w), reinterpret_cast<const LVCOLUMN*>(l));
    case LVM_DELETECOLUMN: return OnDeleteColumn(h, s, w, l);
    case LVM_GETCOLUMNWIDTH: return ColumnWidth(s, static_cast<int>(w));
    case LVM_SETCOLUMNWIDTH: return OnSetColumnWidth(h, s, w, l);
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    // In the icon views this is the first item of the top row.
    case LVM_GETTOPINDEX: return Report(h) ? s->top : s->top * PerRow(h, s);
    case LVM_GETCOUNTPERPAGE: return Report(h) ? ListVisibleRows(h, s) : ListVisibleRows(h, s) * PerRow(h, s);
    case LVM_SETITEMSTATE: return OnSetItemState(h, s, w, l);
    case LVM_GETITEMSTATE: return ListOnGetItemState(s, w, l);
    case LVM_GETITEMTEXT: return OnGetItemText(h, s, w, l);
    case LVM_SETITEMTEXT: return OnSetItemText(h, s, w, l);
    case LVM_SORTITEMS: return OnSortItems(h, s, w, l);
    case LVM_GETSELECTEDCOUNT: return OnGetSelectedCount(h, s, w, l);
    case LVM_SETICONSPACING: return OnSetIconSpacing(h, s, w, l);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return OnSetExtendedListViewStyle(h, s, w, l);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(s->exStyle);
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, and with it NM_DBLCLK.
void RegisterListViewClass() { RegisterControlClass("SysListView32", ListViewProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
