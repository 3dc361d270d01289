// The header control.
//
// Limits: see HeaderCtrl.h.
// Depends on: ControlPrivate.h.
#include <algorithm>
#include <cstring>

#include "platform/controls/ControlPrivate.h"
#include "platform/controls/HeaderCtrl.h"

namespace platform::controls {

namespace {

// A press within this many pixels of an item's right edge counts as a divider hit. For example,
// with a first item 100 wide, any x from 96 to 104 grabs its divider.
constexpr int kDividerSlop = 4;  // pixels either side of a divider that grab it

// One column title as stored. CopyIn keeps width at zero or more. The defaults apply to any field
// that an insert's mask leaves out.
struct HeaderItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
};

// Per-window state, made at WM_NCCREATE and freed at WM_NCDESTROY by HeaderProc. Both pressed and
// tracking are -1 when no press or drag is under way.
struct HeaderState {
  std::vector<HeaderItem> items;
  HFONT font = nullptr;
  int pressed = -1;  // a title held down
  // Whether the pointer is still over the pressed title. Only then is the title drawn sunken, and
  // only then does the release count as a click.
  bool pressedIn = false;
  int tracking = -1;  // a divider being dragged: the item it resizes
  int trackGrab = 0;  // pointer x minus the item's right edge at the press
};

// Finds the left edge by summing the widths of the earlier items, so with widths 80 and 50, item 2
// starts at x 130. The height is the full client height. The index is not checked, so callers must
// pass a valid one.
RECT ItemRect(HWND h, const HeaderState* s, int index) {
  RECT c;
  GetClientRect(h, &c);
  int x = 0;
  for (int i = 0; i < index; ++i) x += s->items[static_cast<size_t>(i)].width;
  return RECT{x, 0, x + s->items[static_cast<size_t>(index)].width, c.bottom};
}

// Which item is at `x`, and whether the pointer is on a divider (then the
// item is the one the divider resizes).
int HitItem(HWND h, const HeaderState* s, POINT p, UINT* flags) {
  RECT c;
  GetClientRect(h, &c);
  *flags = HHT_NOWHERE;
  // A point above or below the client area hits nothing, even when its x lies within an item.
  if (p.y < c.top || p.y >= c.bottom) return -1;
  int x = 0;
  for (size_t i = 0; i < s->items.size(); ++i) {
    const int right = x + s->items[i].width;
    // The last item whose right edge is near wins, so a column shrunk to
    // nothing can still be widened again.
    if (std::abs(p.x - right) <= kDividerSlop) {
      // With widths 50, 0 and 0 and the pointer at x 50, item 0's edge matches, then j steps over
      // both empty items to 2, so the drag widens item 2.
      size_t j = i;
      while (j + 1 < s->items.size() && s->items[j + 1].width == 0) ++j;
      *flags = HHT_ONDIVIDER;
      return static_cast<int>(j);
    }
    // This test runs only after the divider test has failed, so the band just inside a title's
    // right edge belongs to the divider.
    if (p.x >= x && p.x < right) {
      *flags = HHT_ONHEADER;
      return static_cast<int>(i);
    }
    x = right;
  }
  return -1;
}

// Returns the parent's answer to the notification, which HeaderOnButtonDown uses to let the parent
// refuse a drag. hdi stays null for clicks, double clicks and end of tracking.
LRESULT HeaderNotify(HWND h, UINT code, int item, HDITEM* hdi = nullptr) {
  NMHEADER nm{};
  nm.iItem = item;
  nm.pitem = hdi;
  return NotifyParent(GetParent(h), h, code, &nm.hdr);
}

// Only fields whose HDI bit is set are written. The text is cut to cchTextMax - 1 bytes and always
// ended with a zero, so "Name" into a buffer of 3 gives "Na".
void CopyOut(const HeaderItem& it, HDITEM* out) {
  if ((out->mask & HDI_WIDTH) != 0) out->cxy = it.width;
  if ((out->mask & HDI_FORMAT) != 0) out->fmt = it.fmt;
  if ((out->mask & HDI_LPARAM) != 0) out->lParam = it.data;
  if ((out->mask & HDI_TEXT) != 0 && out->pszText != nullptr && out->cchTextMax > 0) {
    const size_t n = std::min(it.text.size(), static_cast<size_t>(out->cchTextMax - 1));
    std::memcpy(out->pszText, it.text.data(), n);
    out->pszText[n] = '\0';
  }
}

// A negative width is stored as 0, and a null text as an empty string.
void CopyIn(const HDITEM* in, HeaderItem* it) {
  if ((in->mask & HDI_WIDTH) != 0) it->width = std::max(0, in->cxy);
  if ((in->mask & HDI_FORMAT) != 0) it->fmt = in->fmt;
  if ((in->mask & HDI_LPARAM) != 0) it->data = in->lParam;
  if ((in->mask & HDI_TEXT) != 0) it->text = in->pszText != nullptr ? in->pszText : "";
}

// Returns at once when the width is unchanged, so a drag that does not move the edge sends no
// HDN_ITEMCHANGED.
void SetWidth(HWND h, HeaderState* s, int index, int width) {
  HeaderItem& it = s->items[static_cast<size_t>(index)];
  if (it.width == width) return;
  it.width = width;
  InvalidateRect(h, nullptr, FALSE);
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = width;
  HeaderNotify(h, HDN_ITEMCHANGED, index, &hdi);
}

void HeaderPaint(HWND h, HeaderState* s, HDC dc) {
  RECT c;
  GetClientRect(h, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  NMCUSTOMDRAW cd{};
  cd.hdc = dc;
  cd.rc = c;
  HWND parent = GetParent(h);
  const LRESULT pre = CustomDraw(parent, h, &cd, CDDS_PREPAINT);
  // If prepaint answers CDRF_SKIPDEFAULT, all items are skipped, but postpaint is still sent when
  // asked for.
  if ((pre & CDRF_SKIPDEFAULT) == 0) {
    for (size_t i = 0; i < s->items.size(); ++i) {
      const HeaderItem& it = s->items[i];
      RECT r = ItemRect(h, s, static_cast<int>(i));
      // Items are laid out left to right, so once one starts at or past the right client edge,
      // none after it can show.
      if (r.left >= c.right) break;
      const bool down = static_cast<int>(i) == s->pressed && s->pressedIn;
      // Owner-drawn items get WM_DRAWITEM only; they receive no item-level custom draw
      // notifications at all.
      if ((it.fmt & HDF_OWNERDRAW) != 0) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_HEADER;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = down ? ODS_SELECTED : 0u;
        dis.hwndItem = h;
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = static_cast<ULONG_PTR>(it.data);
        if (parent != nullptr) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        continue;
      }
      // Without CDRF_NOTIFYITEMDRAW this stays CDRF_DODEFAULT, so the item is drawn normally and
      // gets no item postpaint.
      LRESULT itemResult = CDRF_DODEFAULT;
      if ((pre & CDRF_NOTIFYITEMDRAW) != 0) {
        cd.rc = r;
        cd.dwItemSpec = i;
        cd.uItemState = down ? CDIS_SELECTED : 0u;
        cd.lItemlParam = it.data;
        itemResult = CustomDraw(parent, h, &cd, CDDS_ITEMPREPAINT);
      }
      if ((itemResult & CDRF_SKIPDEFAULT) == 0) {
        DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        // The text is inset 6 pixels on each side. A pressed title shifts it by 1,1 so it looks
        // pushed in.
        RECT tr{r.left + 6, r.top, r.right - 6, r.bottom};
        if (down) tr = OffsetRectBy(tr, 1, 1);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) format |= DT_CENTER;
        else if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) format |= DT_RIGHT;
        // Passing the DC's current text colour keeps any colour that a custom draw handler set.
        DrawTextIn(dc, it.text, tr, format, GetTextColor(dc));
      }
      if ((itemResult & CDRF_NOTIFYPOSTPAINT) != 0) CustomDraw(parent, h, &cd, CDDS_ITEMPOSTPAINT);
    }
  }
  if ((pre & CDRF_NOTIFYPOSTPAINT) != 0) {
    // The item loop left the last item's rectangle in cd.rc, so the client rectangle is put back
    // first.
    cd.rc = c;
    CustomDraw(parent, h, &cd, CDDS_POSTPAINT);
  }
  SelectObject(dc, oldFont);
}

// One handler a message, as the window procedure dispatches them; each
// gets the control's state, which the procedure has checked. A handler
// that notifies the parent must not trust the state afterwards: the parent
// may have destroyed the control.
LRESULT HeaderOnSetCursor(HWND h, HeaderState* s, WPARAM w, LPARAM l) {
  // Takes the pointer position from Input() and converts it to client coordinates, instead of
  // reading it from the message.
  POINT p = Input().cursor;
  ScreenToClient(h, &p);
  UINT flags = 0;
  HitItem(h, s, p, &flags);
  if (flags == HHT_ONDIVIDER) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return DefWindowProc(h, WM_SETCURSOR, w, l);
}

// A press on a divider starts resizing its item (unless the parent keeps
// the width); a press on a title holds it down until the release.
LRESULT HeaderOnButtonDown(HWND h, HeaderState* s, bool doubleClick, LPARAM l) {
  UINT flags = 0;
  const int i = HitItem(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &flags);
  // A press on no item does nothing and does not capture the mouse.
  if (i < 0) return 0;
  if (flags == HHT_ONDIVIDER) {
    // A double click on a divider only notifies the parent; no drag starts.
    if (doubleClick) {
      HeaderNotify(h, HDN_DIVIDERDBLCLICK, i);
      return 0;
    }
    HDITEM hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = s->items[static_cast<size_t>(i)].width;
    if (HeaderNotify(h, HDN_BEGINTRACK, i, &hdi) != 0) return 0;  // the parent keeps the width
    // Reads the state again because the parent, while answering HDN_BEGINTRACK, may have destroyed
    // the control or deleted items.
    if ((s = StateOf<HeaderState>(h)) == nullptr || i >= static_cast<int>(s->items.size())) return 0;
    s->tracking = i;
    // Keeps the pointer's offset from the edge. A press at x 98 on an edge at 100 gives -2; moving
    // to x 150 with the item's left at 0 then sets width 152.
    s->trackGrab = GET_X_LPARAM(l) - ItemRect(h, s, i).right;
  } else {
    s->pressed = i;
    s->pressedIn = true;
    InvalidateRect(h, nullptr, FALSE);
  }
  // Capture makes moves and the release arrive even when the pointer leaves the control.
  SetCapture(h);
  return 0;
}

LRESULT HeaderOnMouseMove(HWND h, HeaderState* s, LPARAM l) {
  const auto count = static_cast<int>(s->items.size());
  const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  // Bounds are checked because items may have been deleted during the press.
  if (s->tracking >= 0 && s->tracking < count) {
    const RECT r = ItemRect(h, s, s->tracking);
    // Dragging left past the item's left edge gives width 0, collapsing the column.
    SetWidth(h, s, s->tracking, std::max(0, static_cast<int>(p.x - s->trackGrab - r.left)));
  } else if (s->pressed >= 0 && s->pressed < count) {
    RECT r = ItemRect(h, s, s->pressed);
    const bool in = InRect(r, p);
    // Repaints only when the pointer crosses the pressed title's boundary.
    if (in != s->pressedIn) {
      s->pressedIn = in;
      InvalidateRect(h, nullptr, FALSE);
    }
  }
  return 0;
}

// The release ends a resize, or clicks the title held down if the pointer
// is still on it.
LRESULT HeaderOnButtonUp(HWND h, HeaderState* s) {
  const auto count = static_cast<int>(s->items.size());
  if (s->tracking >= 0) {
    const int i = s->tracking;
    // Cleared before ReleaseCapture so that the WM_CAPTURECHANGED it triggers finds nothing left
    // to cancel.
    s->tracking = -1;
    ReleaseCapture();
    // The item may have been deleted during the drag. The notification comes last because the
    // parent may destroy the control.
    if (i < count) HeaderNotify(h, HDN_ENDTRACK, i);
  } else if (s->pressed >= 0) {
    const int i = s->pressed;
    const bool click = s->pressedIn;
    s->pressed = -1;
    s->pressedIn = false;
    InvalidateRect(h, nullptr, FALSE);
    ReleaseCapture();
    if (click && i < count) HeaderNotify(h, HDN_ITEMCLICK, i);
  }
  return 0;
}

LRESULT HeaderOnCaptureChanged(HWND h, HeaderState* s, LPARAM l) {
  // Losing capture to another window ends a drag or press quietly: no HDN_ENDTRACK or
  // HDN_ITEMCLICK is sent, and the title is redrawn raised.
  if (reinterpret_cast<HWND>(l) != h && (s->tracking >= 0 || s->pressed >= 0)) {
    s->tracking = -1;
    s->pressed = -1;
    s->pressedIn = false;
    InvalidateRect(h, nullptr, FALSE);
  }
  return 0;
}

bool HeaderIsItem(const HeaderState* s, WPARAM w) {
  return static_cast<int>(w) >= 0 && static_cast<int>(w) < static_cast<int>(s->items.size());
}

LRESULT HeaderOnInsertItem(HWND h, HeaderState* s, WPARAM w, LPARAM l) {
  const auto* in = reinterpret_cast<const HDITEM*>(l);
  // A null item pointer gives -1.
  if (in == nullptr) return -1;
  HeaderItem it;
  CopyIn(in, &it);
  // Out-of-range positions are clamped, and the index actually used is returned. For example, w 10
  // with 3 items inserts at 3.
  const int at = std::clamp(static_cast<int>(w), 0, static_cast<int>(s->items.size()));
  s->items.insert(s->items.begin() + at, std::move(it));
  InvalidateRect(h, nullptr, FALSE);
  return at;
}

LRESULT HeaderOnDeleteItem(HWND h, HeaderState* s, WPARAM w) {
  if (!HeaderIsItem(s, w)) return FALSE;
  // pressed and tracking are left as they are; the mouse handlers check them against the item
  // count.
  s->items.erase(s->items.begin() + static_cast<int>(w));
  InvalidateRect(h, nullptr, FALSE);
  return TRUE;
}

LRESULT HeaderOnGetItem(HeaderState* s, WPARAM w, LPARAM l) {
  if (!HeaderIsItem(s, w) || l == 0) return FALSE;
  CopyOut(s->items[w], reinterpret_cast<HDITEM*>(l));
  return TRUE;
}

// A changed width is told to the parent, as a drag would.
LRESULT HeaderOnSetItem(HWND h, HeaderState* s, WPARAM w, LPARAM l) {
  if (!HeaderIsItem(s, w) || l == 0) return FALSE;
  const auto* in = reinterpret_cast<const HDITEM*>(l);
  HeaderItem& it = s->items[w];
  const int oldWidth = it.width;
  CopyIn(in, &it);
  InvalidateRect(h, nullptr, FALSE);
  // Compared after clamping, so setting -5 on an item already 0 wide sends nothing.
  if (it.width != oldWidth) {
    HDITEM hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = it.width;
    HeaderNotify(h, HDN_ITEMCHANGED, static_cast<int>(w), &hdi);
  }
  return TRUE;
}

LRESULT HeaderOnGetItemRect(HWND h, HeaderState* s, WPARAM w, LPARAM l) {
  if (!HeaderIsItem(s, w) || l == 0) return FALSE;
  *reinterpret_cast<RECT*>(l) = ItemRect(h, s, static_cast<int>(w));
  return TRUE;
}

LRESULT HeaderOnHitTest(HWND h, HeaderState* s, LPARAM l) {
  auto* info = reinterpret_cast<LPHDHITTESTINFO>(l);
  if (info == nullptr) return -1;
  // Fills in both flags and item; when nothing is hit, that is HHT_NOWHERE with -1.
  info->iItem = HitItem(h, s, info->pt, &info->flags);
  return info->iItem;
}

LRESULT HeaderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Messages before state exists, or after it is freed, fall through to DefWindowProc.
  if (m == WM_NCCREATE) MakeState<HeaderState>(h);
  HeaderState* s = StateOf<HeaderState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_NCDESTROY: FreeState<HeaderState>(h); return DefWindowProc(h, m, w, l);
    case WM_SETFONT: return KeepFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Answers 1 and leaves the background alone, because painting fills the whole client area
    // itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(h, [&](HDC dc) { HeaderPaint(h, s, dc); });
    case WM_SETCURSOR: return HeaderOnSetCursor(h, s, w, l);
    case WM_LBUTTONDOWN: return HeaderOnButtonDown(h, s, false, l);
    case WM_LBUTTONDBLCLK: return HeaderOnButtonDown(h, s, true, l);
    case WM_MOUSEMOVE: return HeaderOnMouseMove(h, s, l);
    case WM_LBUTTONUP: return HeaderOnButtonUp(h, s);
    case WM_CAPTURECHANGED: return HeaderOnCaptureChanged(h, s, l);
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(s->items.size());
    case HDM_INSERTITEM: return HeaderOnInsertItem(h, s, w, l);
    case HDM_DELETEITEM: return HeaderOnDeleteItem(h, s, w);
    case HDM_GETITEM: return HeaderOnGetItem(s, w, l);
    case HDM_SETITEM: return HeaderOnSetItem(h, s, w, l);
    case HDM_GETITEMRECT: return HeaderOnGetItemRect(h, s, w, l);
    case HDM_HITTEST: return HeaderOnHitTest(h, s, l);
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS makes WM_LBUTTONDBLCLK arrive for divider double clicks. On a title, the second press
// of a double click acts like any other press.
void RegisterHeaderClass() { RegisterControlClass("SysHeader32", HeaderProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
