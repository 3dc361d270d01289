// The combo box control and its dropped list.
//
// [SECTION] State
// [SECTION] Entries and the box
// [SECTION] The dropped list
// [SECTION] Layout and adding entries
// [SECTION] Messages: one handler each; ComboProc dispatches them
//
// Limits: see ComboBox.h.
// Depends on: ControlPrivate.h, Edit.h; platform/core (Gbk.h).
#include <algorithm>
#include <cstring>

#include "platform/core/Gbk.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ControlPrivate.h"
#include "platform/controls/Edit.h"

namespace platform::controls {

namespace {

// Class name of the dropped list's popup window. RegisterComboBoxClass registers it with
// ComboListProc, and DropDown creates a window of it each time the list opens.
constexpr LPCSTR kListClass = "ComboLBox";

// ---------------------------------------------------------------------------
// [SECTION] State
// ---------------------------------------------------------------------------

struct Entry {
  std::string text;
  // Value set by CB_SETITEMDATA and read by CB_GETITEMDATA. It is also passed as itemData to the
  // parent when the box is owner-drawn. Each added entry starts at 0.
  DWORD_PTR data = 0;
};

// Per-window state, made by MakeState on WM_NCCREATE and freed on WM_NCDESTROY. After any call
// that can send messages out, handlers fetch it again with StateOf, because the box may have been
// destroyed in between.
struct ComboState {
  std::vector<Entry> entries;
  // Index of the selected entry, or -1 for none. SetCur keeps it in range, and AddAt and
  // OnDeleteString shift it when entries move.
  int cur = -1;
  HWND edit = nullptr;   // CBS_DROPDOWN
  // A non-null value is the control's only "dropped" flag. ComboListProc also acts only while this
  // equals its own window.
  HWND list = nullptr;   // the dropped list, while it is down
  // Moved by the mouse, the keys and typed letters while the list is open; CloseUp chooses this
  // entry.
  int hot = -1;          // the entry under the pointer in the list
  int first = 0;         // the list's first entry shown
  bool ignoreUp = false; // the release of the press that dropped the list
  bool focus = false;
  bool pressed = false;  // the button drawn pressed
  int dropHeight = 0;    // box and list, as created
  // CB_SETITEMHEIGHT sets this to a value from 1 to 255.
  int itemHeight = 0;    // 0: from the font
  HFONT font = nullptr;
};

// Compares only the style's type bits. Every type other than CBS_DROPDOWNLIST gets an edit child
// in ComboOnCreate.
bool HasEdit(HWND h) { return (StyleOf(h) & 0x3u) != CBS_DROPDOWNLIST; }
bool OwnerDrawn(HWND h) { return (StyleOf(h) & CBS_OWNERDRAWFIXED) != 0; }
int ComboCount(const ComboState* s) { return static_cast<int>(s->entries.size()); }
// Guards every index into entries. The -1 that means no selection is never valid.
bool ComboValid(const ComboState* s, int i) { return i >= 0 && i < ComboCount(s); }

// ---------------------------------------------------------------------------
// [SECTION] Entries and the box
// ---------------------------------------------------------------------------

int ItemHeight(const ComboState* s) {
  // A fixed height from CB_SETITEMHEIGHT wins. Otherwise the font is measured on a memory DC; for
  // example, tmHeight 16 gives 18.
  if (s->itemHeight > 0) return s->itemHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(s->font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // At least 1 pixel of text, plus 2 pixels of padding.
  return std::max<int>(1, tm.tmHeight) + 2;
}
// The 6 covers the 3-pixel inset on each side that PaintBox and Relayout use. With items 18 high,
// the box is 24 high.
int BoxHeight(const ComboState* s) { return ItemHeight(s) + 6; }
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

void ComboNotify(HWND h, int code) { NotifyCommand(h, code); }

// Case-insensitive prefix or whole match from after `start`, wrapping.
int ComboFind(const ComboState* s, int start, LPCSTR text, bool exact) {
  // A null text or an empty list answers CB_ERR.
  if (text == nullptr || ComboCount(s) == 0) return CB_ERR;
  const size_t n = std::strlen(text);
  // The search starts just after `start`, so that entry is checked last. With 5 entries and start
  // 3, the order is 4, 0, 1, 2, 3. A start of -1 or an out-of-range start begins at 0.
  const int from = (start < -1 || start >= ComboCount(s)) ? 0 : start + 1;
  for (int k = 0; k < ComboCount(s); ++k) {
    const int i = (from + k) % ComboCount(s);
    const std::string& t = s->entries[static_cast<size_t>(i)].text;
    // An exact match compares the whole entry. A prefix match compares only the entry's first n
    // bytes, and entries shorter than the text never match.
    if (exact ? GbkCompareNoCase(t.c_str(), text) == 0
              : (t.size() >= n && GbkCompareNoCase(t.substr(0, n).c_str(), text) == 0)) {
      return i;
    }
  }
  return CB_ERR;
}

void ShowCurrentInEdit(HWND h, ComboState* s) {
  if (s->edit == nullptr) return;
  // Puts the current entry's text in the edit, or clears it when there is no selection. It then
  // selects all of it so that typing replaces it.
  SetWindowText(s->edit, ComboValid(s, s->cur) ? s->entries[static_cast<size_t>(s->cur)].text.c_str() : "");
  SendMessage(s->edit, EM_SETSEL, 0, -1);
  (void)h;
}

void SetCur(HWND h, ComboState* s, int i) {
  // An out-of-range index clears the selection to -1 instead of failing. No notification is sent;
  // callers send CBN_SELCHANGE themselves.
  s->cur = ComboValid(s, i) ? i : -1;
  ShowCurrentInEdit(h, s);
  InvalidateRect(h, nullptr, FALSE);
  if (s->list != nullptr) InvalidateRect(s->list, nullptr, FALSE);
}

// One entry in `r`: by the parent when owner-drawn, else text on the
// selection colour or the field's.
void DrawEntry(HWND h, ComboState* s, HDC dc, RECT r, int i, bool selected, bool inBox) {
  const bool enabled = IsWindowEnabled(h) != FALSE;
  if (OwnerDrawn(h)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    // ODS_COMBOBOXEDIT tells the parent it is drawing the box's field rather than a list row.
    dis.itemState = (selected ? ODS_SELECTED : 0u) | (inBox ? ODS_COMBOBOXEDIT : 0u) | (enabled ? 0u : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    // The index can be -1 when the box has no selection; itemData is then 0.
    dis.itemData = ComboValid(s, i) ? static_cast<ULONG_PTR>(s->entries[static_cast<size_t>(i)].data) : 0;
    if (HWND parent = GetParent(h)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Without owner drawing, the row is filled first. An invalid index paints only this background.
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (!ComboValid(s, i)) return;
  RECT tr{r.left + 2, r.top, r.right - 2, r.bottom};
  // When the box is disabled, gray text overrides the selection colours.
  const COLORREF c = !enabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  DrawTextIn(dc, s->entries[static_cast<size_t>(i)].text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, c);
}

RECT ButtonRect(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  // The button sits inside the 2-pixel border at the right, as wide as a vertical scroll bar.
  return RECT{c.right - 2 - ButtonWidth(), c.top + 2, c.right - 2, c.bottom - 2};
}

void PaintBox(HWND h, ComboState* s, HDC dc) {
  RECT c;
  GetClientRect(h, &c);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  FillRect(dc, &c, GetSysColorBrush(IsWindowEnabled(h) ? COLOR_WINDOW : COLOR_BTNFACE));
  RECT edge = c;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  const RECT b = ButtonRect(h);
  RECT button = b;
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  // The button looks sunken while `pressed` is set, from a pointer press that dropped the list
  // until its release or the close.
  DrawEdge(dc, &button, s->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The arrow: a small triangle pointing down.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Four rows, each 2 pixels shorter than the one above: widths 7, 5, 3 and 1, because LineTo
  // stops before its end point.
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2 - 1;
  for (int k = 0; k < 4; ++k) {
    MoveToEx(dc, cx - 3 + k, cy + k, nullptr);
    LineTo(dc, cx + 4 - k, cy + k);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // Only a CBS_DROPDOWNLIST box draws the entry itself. The entry is shown selected only while the
  // box has the focus and the list is closed.
  if (!HasEdit(h)) {
    RECT field{c.left + 3, c.top + 3, b.left - 1, c.bottom - 3};
    DrawEntry(h, s, dc, field, s->cur, s->focus && s->list == nullptr, true);
  }
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------
// [SECTION] The dropped list
// ---------------------------------------------------------------------------

int VisibleInList(const ComboState* s, HWND list) {
  RECT c;
  GetClientRect(list, &c);
  // Whole rows that fit the list's client height, at least 1. For example, 100 pixels with items
  // 18 high gives 5.
  return std::max(1, static_cast<int>(c.bottom) / ItemHeight(s));
}

void ScrollListTo(ComboState* s, int first) {
  if (s->list == nullptr) return;
  // Keeps the last page full: with 20 entries and 5 visible, first is at most 15.
  const int maxFirst = std::max(0, ComboCount(s) - VisibleInList(s, s->list));
  s->first = std::clamp(first, 0, maxFirst);
  InvalidateRect(s->list, nullptr, FALSE);
}

void EnsureListShows(ComboState* s, int i) {
  if (s->list == nullptr || !ComboValid(s, i)) return;
  const int vis = VisibleInList(s, s->list);
  // Scrolls as little as needed. An entry above the view becomes the top row, and one below it
  // becomes the bottom row. With first 0, 5 visible and i 7, first becomes 3.
  if (i < s->first) ScrollListTo(s, i);
  else if (i >= s->first + vis) ScrollListTo(s, i - vis + 1);
}

void CloseUp(HWND h, bool choose) {
  ComboState* s = StateOf<ComboState>(h);
  if (s == nullptr || s->list == nullptr) return;
  HWND list = s->list;
  // The list is cleared before the capture is released and the window destroyed. The
  // WM_CAPTURECHANGED that follows then reaches ComboListProc's default branch and does not call
  // CloseUp again.
  s->list = nullptr;
  s->pressed = false;
  const int old = s->cur;
  // Read before DestroyWindow, which may send messages.
  const int chosen = s->hot;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  if ((s = StateOf<ComboState>(h)) == nullptr) return;
  InvalidateRect(h, nullptr, FALSE);
  // A choice sends CBN_SELENDOK, then CBN_SELCHANGE only if the entry changed. A cancel sends
  // CBN_SELENDCANCEL. CBN_CLOSEUP always comes last if the box still exists.
  if (choose && ComboValid(s, chosen)) {
    SetCur(h, s, chosen);
    ComboNotify(h, CBN_SELENDOK);
    if (chosen != old && IsWindow(h)) ComboNotify(h, CBN_SELCHANGE);
  } else {
    ComboNotify(h, CBN_SELENDCANCEL);
  }
  if (IsWindow(h)) ComboNotify(h, CBN_CLOSEUP);
}

void DropDown(HWND h, bool byPointer) {
  ComboState* s = StateOf<ComboState>(h);
  if (s == nullptr || s->list != nullptr) return;
  // CBN_DROPDOWN goes out before the list is sized, so entries the parent adds here count toward
  // its height.
  ComboNotify(h, CBN_DROPDOWN);
  if ((s = StateOf<ComboState>(h)) == nullptr) return;
  RECT box;
  GetWindowRect(h, &box);
  const int ih = ItemHeight(s);
  // The list gets the created height minus the box, at least one row, and no more rows than there
  // are entries. Example: dropHeight 150, box 24, rows 18 and 3 entries give room 126 and height
  // 54 + 2 = 56.
  const int room = std::max(ih, s->dropHeight - BoxHeight(s));
  const int height = std::min(room, std::max(1, ComboCount(s)) * ih) + 2;
  s->hot = s->cur;
  s->first = 0;
  // For a pointer press, the button stays down and the press's own release chooses nothing.
  s->ignoreUp = byPointer;
  s->pressed = byPointer;
  // The popup is owned by the top-level window and placed right under the box at its width.
  // WS_EX_NOACTIVATE keeps the focus in the box. lpParam hands the box's handle to ComboListProc.
  HWND list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kListClass, nullptr, WS_POPUP | WS_BORDER, box.left,
                             box.bottom, box.right - box.left, height, GetAncestor(h, GA_ROOT), nullptr, nullptr, h);
  // s->list is set only after creation, so messages sent during creation take the list proc's
  // default branch.
  if (list == nullptr || (s = StateOf<ComboState>(h)) == nullptr) return;
  s->list = list;
  EnsureListShows(s, s->cur);
  SetWindowPos(list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, presses outside the list still reach ComboListOnButtonDown, which closes it.
  SetCapture(list);
  InvalidateRect(h, nullptr, FALSE);
}

// Moves the choice with the keyboard: in the open list the highlight, in
// the closed box the selection itself.
void Step(HWND h, ComboState* s, int to) {
  if (ComboCount(s) == 0) return;
  // Clamped to the ends: with 10 entries, Page Down from 8 asks for 16 and stops at 9.
  to = std::clamp(to, 0, ComboCount(s) - 1);
  if (s->list != nullptr) {
    s->hot = to;
    EnsureListShows(s, to);
    InvalidateRect(s->list, nullptr, FALSE);
    return;
  }
  // In the closed box, landing on the same entry sends nothing.
  if (to == s->cur) return;
  SetCur(h, s, to);
  ComboNotify(h, CBN_SELCHANGE);
}

// Keys the box and its edit share; answers whether it took the key.
bool ComboKey(HWND h, WPARAM vk) {
  ComboState* s = StateOf<ComboState>(h);
  if (s == nullptr) return false;
  // Keys move from the highlighted row while the list is open, else from the selection.
  const int at = s->list != nullptr ? s->hot : s->cur;
  switch (vk) {
    case VK_F4:
      if (s->list != nullptr) CloseUp(h, true);
      else DropDown(h, false);
      return true;
    case VK_UP: Step(h, s, at - 1); return true;
    // With no selection, Down goes to entry 0. Up from -1 clamps to 0 as well.
    case VK_DOWN: Step(h, s, at < 0 ? 0 : at + 1); return true;
    // Page Up and Page Down move 8 entries at a time.
    case VK_PRIOR: Step(h, s, at - 8); return true;
    case VK_NEXT: Step(h, s, at + 8); return true;
    case VK_RETURN:
      // Enter and Escape are taken only while the list is open. Otherwise false lets the edit or
      // the dialog handle them.
      if (s->list == nullptr) return false;
      CloseUp(h, true);
      return true;
    case VK_ESCAPE:
      if (s->list == nullptr) return false;
      CloseUp(h, false);
      return true;
    default:
      return false;
  }
}

// The drop-down list of a box: a window of its own that never takes the
// focus; the box keeps the entries and the capture while it is open.

// Which entry is under `p`: -2 outside the list, -1 below its last entry.
int ComboListEntryAt(HWND h, const ComboState* s, POINT p) {
  RECT c;
  GetClientRect(h, &c);
  if (!InRect(c, p)) return -2;
  // Row from the y offset plus the first entry shown. With first 4, rows 18 high and y 40, this is
  // entry 6.
  const int i = s->first + p.y / ItemHeight(s);
  return ComboValid(s, i) ? i : -1;
}

LRESULT ComboListOnPaint(HWND h, HWND combo, ComboState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT c;
  GetClientRect(h, &c);
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  const int ih = ItemHeight(s);
  // Paints rows from the first entry shown until the rows pass the bottom of the client area.
  for (int i = s->first; i < ComboCount(s) && (i - s->first) * ih < c.bottom; ++i) {
    const RECT r{0, (i - s->first) * ih, c.right, (i - s->first + 1) * ih};
    DrawEntry(combo, s, dc, r, i, i == s->hot, false);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
  return 0;
}

// The entry under the pointer is lit.
LRESULT ComboListOnMouseMove(HWND h, ComboState* s, LPARAM l) {
  const int i = ComboListEntryAt(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
  // Only real entries light up. The empty area below the last entry keeps the previous highlight.
  if (i >= 0 && i != s->hot) {
    s->hot = i;
    InvalidateRect(h, nullptr, FALSE);
  }
  return 0;
}

// A press anywhere else closes the list without a choice; the press itself
// goes nowhere.
LRESULT ComboListOnButtonDown(HWND h, HWND combo, ComboState* s, LPARAM l) {
  // Any press ends ignoreUp, so the next release on an entry chooses it.
  s->ignoreUp = false;
  // Presses inside the list, even below its last entry, do nothing. Only presses outside close it.
  if (ComboListEntryAt(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}) == -2) CloseUp(combo, false);
  return 0;
}

// A release on an entry chooses it. The release of the press that opened
// the list chooses nothing; it only lets the box's button up.
LRESULT ComboListOnButtonUp(HWND h, HWND combo, ComboState* s, LPARAM l) {
  const int i = ComboListEntryAt(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
  if (i >= 0) {
    s->hot = i;
    CloseUp(combo, true);
    return 0;
  }
  // The first release after a pointer drop lets the box's button up without closing the list.
  if (s->ignoreUp) {
    s->ignoreUp = false;
    s->pressed = false;
    InvalidateRect(combo, nullptr, FALSE);
  }
  return 0;
}

LRESULT ComboListProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    // Stores the box handle that DropDown passed as the creation parameter.
    SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCT*>(l)->lpCreateParams));
  }
  HWND combo = reinterpret_cast<HWND>(GetWindowLongPtr(h, GWLP_USERDATA));
  ComboState* s = combo != nullptr && IsWindow(combo) ? StateOf<ComboState>(combo) : nullptr;
  // The branch covers messages before DropDown records the list and after CloseUp or OnDestroy
  // clears it. Validating stops WM_PAINT from repeating.
  if (s == nullptr || s->list != h) {
    if (m == WM_PAINT) ValidateRect(h, nullptr);
    return DefWindowProc(h, m, w, l);
  }
  switch (m) {
    // Clicks never activate the popup, so the focus stays in the box or its edit.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ComboListOnPaint(h, combo, s);
    case WM_MOUSEMOVE: return ComboListOnMouseMove(h, s, l);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ComboListOnButtonDown(h, combo, s, l);
    case WM_LBUTTONUP: return ComboListOnButtonUp(h, combo, s, l);
    case WM_MOUSEWHEEL:
      // Three entries per wheel notch: a delta of +120 moves first up by 3, and -240 moves it down
      // by 6.
      ScrollListTo(s, s->first - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window taking the capture. Losing it to any other window closes the list
      // without a choice.
      if (reinterpret_cast<HWND>(l) != h) CloseUp(combo, false);
      return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

// The edit of a CBS_DROPDOWN box: the box's keys first.
LRESULT EditInBoxProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Fetched once from the "Edit" class. Every message the box does not take is forwarded through
  // it.
  static WNDPROC editProc = [] {
    WNDCLASS wc{};
    GetClassInfo(nullptr, "Edit", &wc);
    return wc.lpfnWndProc;
  }();
  // Arrows, F4, Page keys, and Enter or Escape while open go to the box first. Keys it takes never
  // reach the edit.
  if (m == WM_KEYDOWN && ComboKey(GetParent(h), w)) return 0;
  if (m == WM_CHAR && (w == '\r' || w == 27)) {
    ComboState* s = StateOf<ComboState>(GetParent(h));
    // Enter and Escape characters reach the edit only when no list is open; otherwise they are
    // dropped.
    if (s != nullptr && s->list == nullptr) return CallWindowProc(editProc, h, m, w, l);
    return 0;  // the key already closed the list
  }
  // The wheel over the edit goes to the box, which steps the selection or scrolls the open list.
  if (m == WM_MOUSEWHEEL) return SendMessage(GetParent(h), m, w, l);
  return CallWindowProc(editProc, h, m, w, l);
}

// ---------------------------------------------------------------------------
// [SECTION] Layout and adding entries
// ---------------------------------------------------------------------------

void Relayout(HWND h, ComboState* s) {
  if (s->edit == nullptr) return;
  RECT c;
  GetClientRect(h, &c);
  // The edit fills the field inside the 3-pixel inset and ends 1 pixel before the button.
  MoveWindow(s->edit, c.left + 3, c.top + 3, std::max(0, static_cast<int>(ButtonRect(h).left - 4)),
             std::max(0, static_cast<int>(c.bottom - 6)), TRUE);
}

int AddAt(HWND h, ComboState* s, int at, LPCSTR text) {
  if (text == nullptr) text = "";
  // Null text becomes empty text, and an out-of-range position appends. Returns the index the
  // entry took.
  at = (at < 0 || at > ComboCount(s)) ? ComboCount(s) : at;
  s->entries.insert(s->entries.begin() + at, Entry{text, 0});
  // The selection follows its entry when the new one goes in at or before it.
  if (s->cur >= at) ++s->cur;
  InvalidateRect(h, nullptr, FALSE);
  if (s->list != nullptr) InvalidateRect(s->list, nullptr, FALSE);
  return at;
}

// ---------------------------------------------------------------------------
// [SECTION] Messages: one handler each; ComboProc dispatches them
// ---------------------------------------------------------------------------

LRESULT ComboOnCreate(HWND h, ComboState* s, WPARAM, LPARAM l) {
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
  // The created height is kept for the list, because the box itself is shrunk to one line below.
  s->dropHeight = cs->cy;
  if (HasEdit(h)) {
    // The edit scrolls sideways: the box is one line.
    s->edit = CreateWindowEx(0, "Edit", nullptr, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, h,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_COMBOEDIT)), nullptr, nullptr);
    // Returning -1 fails the box's creation.
    if (s->edit == nullptr) return -1;
    // Subclasses the edit so the box sees its keys first.
    SetWindowLongPtr(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditInBoxProc));
  }
  // The box shows one line; the height it was made with is for the list.
  SetWindowPos(h, nullptr, 0, 0, cs->cx, BoxHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends messages, so the state is fetched again before laying out the edit.
  if ((s = StateOf<ComboState>(h)) != nullptr) Relayout(h, s);
  return 0;
}

LRESULT OnWindowPosChanging(HWND, ComboState* s, WPARAM, LPARAM l) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(l);
  // Every resize is forced to the box height. A taller request is remembered as the list height; a
  // shorter one is not.
  if ((pos->flags & SWP_NOSIZE) == 0 && pos->cy != BoxHeight(s)) {
    if (pos->cy > BoxHeight(s)) s->dropHeight = pos->cy;
    pos->cy = BoxHeight(s);
  }
  return 0;
}

LRESULT OnDestroy(HWND, ComboState* s, WPARAM, LPARAM) {
  if (s->list != nullptr) {
    HWND list = s->list;
    s->list = nullptr;
    // The list is cleared before destroying it, so no close notifications are sent during
    // destruction.
    DestroyWindow(list);
  }
  return 0;
}

LRESULT ComboOnSetFont(HWND h, ComboState* s, WPARAM w, LPARAM l) {
  // The handle is only stored and passed to the edit. The box height is derived again, since
  // ItemHeight measures this font unless fixed. A nonzero lParam repaints.
  s->font = reinterpret_cast<HFONT>(w);
  if (s->edit != nullptr) SendMessage(s->edit, WM_SETFONT, w, l);
  {
    RECT r;
    GetWindowRect(h, &r);
    SetWindowPos(h, nullptr, 0, 0, r.right - r.left, BoxHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (l != 0) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT ComboOnPaint(HWND h, ComboState* s, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  PaintBox(h, s, dc);
  EndPaint(h, &ps);
  return 0;
}

LRESULT OnEnable(HWND h, ComboState* s, WPARAM w, LPARAM) {
  // The edit is enabled and disabled along with the box.
  if (s->edit != nullptr) EnableWindow(s->edit, w != 0);
  InvalidateRect(h, nullptr, FALSE);
  return 0;
}

LRESULT ComboOnSetFocus(HWND h, ComboState* s, WPARAM, LPARAM) {
  // Boxes with an edit pass the focus on. Their CBN_SETFOCUS comes from EN_SETFOCUS in OnCommand.
  if (s->edit != nullptr) {
    // The edit takes the focus with its whole text chosen, so that what
    // is typed next replaces it.
    const HWND edit = s->edit;
    SetFocus(edit);
    // SetFocus sends messages, so this checks that the edit still exists and really has the focus.
    if (IsWindow(edit) && GetFocus() == edit) SendMessage(edit, EM_SETSEL, 0, -1);
    return 0;
  }
  s->focus = true;
  InvalidateRect(h, nullptr, FALSE);
  ComboNotify(h, CBN_SETFOCUS);
  return 0;
}

LRESULT ComboOnKillFocus(HWND h, ComboState* s, WPARAM, LPARAM) {
  // Losing the focus closes the list without a choice. For edit boxes, EN_KILLFOCUS sends the
  // notification instead.
  if (s->list != nullptr) CloseUp(h, false);
  if ((s = StateOf<ComboState>(h)) == nullptr || s->edit != nullptr) return 0;
  s->focus = false;
  InvalidateRect(h, nullptr, FALSE);
  ComboNotify(h, CBN_KILLFOCUS);
  return 0;
}

LRESULT OnCommand(HWND h, ComboState* s, WPARAM w, LPARAM l) {
  // From the edit: its focus and its typing, as the box's own.
  if (reinterpret_cast<HWND>(l) == s->edit && s->edit != nullptr) {
    // Maps the edit's focus and change notifications to the matching CBN_ codes. Other commands
    // are ignored.
    switch (HIWORD(static_cast<DWORD>(w))) {
      case EN_SETFOCUS: s->focus = true; ComboNotify(h, CBN_SETFOCUS); break;
      case EN_KILLFOCUS:
        if (s->list != nullptr) CloseUp(h, false);
        if ((s = StateOf<ComboState>(h)) != nullptr) s->focus = false;
        ComboNotify(h, CBN_KILLFOCUS);
        break;
      case EN_UPDATE: ComboNotify(h, CBN_EDITUPDATE); break;
      case EN_CHANGE: ComboNotify(h, CBN_EDITCHANGE); break;
      default: break;
    }
  }
  return 0;
}

LRESULT ComboOnLButtonDown(HWND h, ComboState* s, WPARAM, LPARAM l) {
  const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  // A press on the box while open closes the list without a choice.
  if (s->list != nullptr) {
    CloseUp(h, false);
    return 0;
  }
  // Focus goes to the box or to its edit before the list drops.
  if (s->edit == nullptr) SetFocus(h);
  else if (GetFocus() != s->edit) SetFocus(s->edit);
  if ((s = StateOf<ComboState>(h)) == nullptr) return 0;
  // A CBS_DROPDOWNLIST box drops on a press anywhere; a box with an edit drops only on the button.
  if (s->edit == nullptr || InRect(ButtonRect(h), p)) DropDown(h, true);
  return 0;
}

LRESULT ComboOnChar(HWND h, ComboState* s, WPARAM w, LPARAM) {
  // A typed letter picks the next entry that begins with it.
  if (s->edit == nullptr && w >= 0x20 && w < 0x80) {
    const char text[2] = {static_cast<char>(w), '\0'};
    const int i = ComboFind(s, s->list != nullptr ? s->hot : s->cur, text, false);
    if (i >= 0) Step(h, s, i);
  }
  return 0;
}

LRESULT ComboOnMouseWheel(HWND h, UINT m, ComboState* s, WPARAM w, LPARAM l) {
  if (s->list != nullptr) {
    SendMessage(s->list, m, w, l);
  } else {
    const int d = GET_WHEEL_DELTA_WPARAM(w);
    // When closed, each wheel message moves one entry whatever its size, up to the previous one.
    // With no selection the step counts from entry 0.
    Step(h, s, (s->cur < 0 ? 0 : s->cur) + (d > 0 ? -1 : (d < 0 ? 1 : 0)));
  }
  return 0;
}

LRESULT ComboOnSetText(HWND h, UINT m, ComboState* s, WPARAM w, LPARAM l) {
  // With an edit the text goes to it. Otherwise the box selects the exactly matching entry, or
  // answers CB_ERR when none matches.
  if (s->edit != nullptr) return SendMessage(s->edit, m, w, l);
  {
    const int i = ComboFind(s, -1, reinterpret_cast<LPCSTR>(l), true);
    if (i < 0) return CB_ERR;
    SetCur(h, s, i);
    return TRUE;
  }
}

LRESULT ComboOnGetText(HWND, UINT m, ComboState* s, WPARAM w, LPARAM l) {
  if (s->edit != nullptr) return SendMessage(s->edit, m, w, l);
  const std::string text = ComboValid(s, s->cur) ? s->entries[static_cast<size_t>(s->cur)].text : std::string();
  if (m == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
  auto* out = reinterpret_cast<LPSTR>(l);
  if (out == nullptr || w == 0) return 0;
  size_t n = 0;
  while (n < text.size() && n + CharLenAt(text, n) <= w - 1) n += CharLenAt(text, n);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnAddString(HWND h, ComboState* s, WPARAM, LPARAM l) {
  int at = ComboCount(s);
  // CBS_SORT inserts after the last entry that compares less than or equal, so equal texts keep
  // their order of adding. "b" into a, b, c goes at 2.
  if ((StyleOf(h) & CBS_SORT) != 0 && l != 0) {
    const auto* text = reinterpret_cast<LPCSTR>(l);
    at = 0;
    while (at < ComboCount(s) && GbkCompareNoCase(s->entries[static_cast<size_t>(at)].text.c_str(), text) <= 0) ++at;
  }
  return AddAt(h, s, at, reinterpret_cast<LPCSTR>(l));
}

LRESULT OnDeleteString(HWND h, ComboState* s, WPARAM w, LPARAM) {
  const int i = static_cast<int>(w);
  if (!ComboValid(s, i)) return CB_ERR;
  s->entries.erase(s->entries.begin() + i);
  // A deleted selection leaves none. A later one moves down, and the highlight is pulled back into
  // range.
  if (s->cur == i) s->cur = -1;
  else if (s->cur > i) --s->cur;
  if (s->hot >= ComboCount(s)) s->hot = ComboCount(s) - 1;
  InvalidateRect(h, nullptr, FALSE);
  // Answers the number of entries left.
  return ComboCount(s);
}

LRESULT OnResetContent(HWND h, ComboState* s, WPARAM, LPARAM) {
  s->entries.clear();
  // An open list stays open, now empty.
  s->cur = -1;
  s->hot = -1;
  InvalidateRect(h, nullptr, FALSE);
  return CB_OKAY;
}

LRESULT OnSetCurSel(HWND h, ComboState* s, WPARAM w, LPARAM) {
  const int i = static_cast<int>(w);
  SetCur(h, s, i);
  // An invalid index clears the selection and answers CB_ERR.
  return ComboValid(s, i) ? i : CB_ERR;
}

LRESULT OnGetLBText(HWND, ComboState* s, WPARAM w, LPARAM l) {
  if (!ComboValid(s, static_cast<int>(w)) || l == 0) return CB_ERR;
  const std::string& t = s->entries[w].text;
  // Copies the text with its terminator and answers its length without it.
  std::memcpy(reinterpret_cast<LPSTR>(l), t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

LRESULT OnSelectString(HWND h, ComboState* s, WPARAM w, LPARAM l) {
  // A prefix search after index w; a match also becomes the selection.
  const int i = ComboFind(s, static_cast<int>(w), reinterpret_cast<LPCSTR>(l), false);
  if (i >= 0) SetCur(h, s, i);
  return i;
}

LRESULT OnSetItemData(HWND, ComboState* s, WPARAM w, LPARAM l) {
  if (!ComboValid(s, static_cast<int>(w))) return CB_ERR;
  s->entries[w].data = static_cast<DWORD_PTR>(l);
  return TRUE;
}

LRESULT OnShowDropDown(HWND h, ComboState*, WPARAM w, LPARAM) {
  // A nonzero wParam drops the list as if from the keyboard. Zero closes it without a choice.
  if (w != 0) DropDown(h, false);
  else CloseUp(h, false);
  return TRUE;
}

LRESULT OnGetDroppedControlRect(HWND h, ComboState* s, WPARAM, LPARAM l) {
  auto* r = reinterpret_cast<RECT*>(l);
  if (r == nullptr) return CB_ERR;
  GetWindowRect(h, r);
  // The box's screen rect extended down to the remembered drop height, never shorter than the box.
  r->bottom = r->top + std::max(s->dropHeight, BoxHeight(s));
  return TRUE;
}

LRESULT ComboOnSetItemHeight(HWND h, ComboState* s, WPARAM, LPARAM l) {
  // Accepts 1 to 255 pixels. The box is resized because its height derives from the item height.
  if (static_cast<int>(l) <= 0 || static_cast<int>(l) > 255) return CB_ERR;
  s->itemHeight = static_cast<int>(l);
  {
    RECT r;
    GetWindowRect(h, &r);
    SetWindowPos(h, nullptr, 0, 0, r.right - r.left, BoxHeight(s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT ComboOnLimitText(HWND, ComboState* s, WPARAM w, LPARAM) {
  if (s->edit == nullptr) return CB_ERR;
  SendMessage(s->edit, EM_LIMITTEXT, w, 0);
  return TRUE;
}

LRESULT OnSetEditSel(HWND, ComboState* s, WPARAM, LPARAM l) {
  if (s->edit == nullptr) return CB_ERR;
  // Both words are sign-extended so that -1 reaches EM_SETSEL unchanged.
  SendMessage(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(l)))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD>(l))));
  return TRUE;
}

LRESULT ComboProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // State exists from WM_NCCREATE until WM_NCDESTROY frees it. Messages outside that span go to
  // DefWindowProc.
  if (m == WM_NCCREATE) MakeState<ComboState>(h);
  ComboState* s = StateOf<ComboState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_CREATE: return ComboOnCreate(h, s, w, l);
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(h, s, w, l);
    case WM_SIZE:
      Relayout(h, s);
      return 0;
    case WM_DESTROY: return OnDestroy(h, s, w, l);
    case WM_NCDESTROY:
      FreeState<ComboState>(h);
      return DefWindowProc(h, m, w, l);
    case WM_SETFONT: return ComboOnSetFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ComboOnPaint(h, s, w, l);
    case WM_ENABLE: return OnEnable(h, s, w, l);
    // In a dialog the box keeps arrow keys and characters instead of letting them move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: return ComboOnSetFocus(h, s, w, l);
    case WM_KILLFOCUS: return ComboOnKillFocus(h, s, w, l);
    case WM_COMMAND: return OnCommand(h, s, w, l);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ComboOnLButtonDown(h, s, w, l);
    case WM_KEYDOWN:
      ComboKey(h, w);
      return 0;
    case WM_CHAR: return ComboOnChar(h, s, w, l);
    case WM_MOUSEWHEEL: return ComboOnMouseWheel(h, m, s, w, l);
    case WM_SETTEXT: return ComboOnSetText(h, m, s, w, l);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return ComboOnGetText(h, m, s, w, l);
    case CB_ADDSTRING: return OnAddString(h, s, w, l);
    case CB_INSERTSTRING:
      // Above the count is an error; a negative index appends through AddAt.
      if (static_cast<int>(w) > ComboCount(s)) return CB_ERR;
      return AddAt(h, s, static_cast<int>(w), reinterpret_cast<LPCSTR>(l));
    case CB_DELETESTRING: return OnDeleteString(h, s, w, l);
    case CB_RESETCONTENT: return OnResetContent(h, s, w, l);
    case CB_GETCOUNT: return ComboCount(s);
    case CB_GETCURSEL: return s->cur;
    case CB_SETCURSEL: return OnSetCurSel(h, s, w, l);
    case CB_GETLBTEXT: return OnGetLBText(h, s, w, l);
    case CB_GETLBTEXTLEN:
      return ComboValid(s, static_cast<int>(w)) ? static_cast<LRESULT>(s->entries[w].text.size()) : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return ComboFind(s, static_cast<int>(w), reinterpret_cast<LPCSTR>(l), m == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: return OnSelectString(h, s, w, l);
    case CB_GETITEMDATA: return ComboValid(s, static_cast<int>(w)) ? static_cast<LRESULT>(s->entries[w].data) : CB_ERR;
    case CB_SETITEMDATA: return OnSetItemData(h, s, w, l);
    case CB_SHOWDROPDOWN: return OnShowDropDown(h, s, w, l);
    case CB_GETDROPPEDSTATE: return s->list != nullptr;
    case CB_GETDROPPEDCONTROLRECT: return OnGetDroppedControlRect(h, s, w, l);
    case CB_SETITEMHEIGHT: return ComboOnSetItemHeight(h, s, w, l);
    // A wParam of -1 asks for the field height, BoxHeight minus its 6 pixels of inset.
    case CB_GETITEMHEIGHT: return static_cast<int>(w) == -1 ? BoxHeight(s) - 6 : ItemHeight(s);
    case CB_LIMITTEXT: return ComboOnLimitText(h, s, w, l);
    case CB_GETEDITSEL:
      if (s->edit == nullptr) return CB_ERR;
      // Forwarded to the edit with the caller's output pointers.
      return SendMessage(s->edit, EM_GETSEL, w, l);
    case CB_SETEDITSEL: return OnSetEditSel(h, s, w, l);
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void RegisterComboBoxClass() {
  // CS_DBLCLKS lets double clicks arrive; both windows handle them as presses.
  RegisterControlClass("ComboBox", ComboProc, CS_DBLCLKS, IDC_ARROW);
  RegisterControlClass(kListClass, ComboListProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::controls
