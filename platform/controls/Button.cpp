// The button control: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons.
//
// Limits: see Button.h.
// Depends on: ControlPrivate.h.
#include <algorithm>

#include "platform/controls/Button.h"
#include "platform/controls/ControlPrivate.h"

namespace platform::controls {

namespace {

// Made on WM_NCCREATE and freed on WM_NCDESTROY by ButtonProc, one per button window. `check`
// holds a BST_ value, `pushed` can be set by the mouse, the space bar or BM_SETSTATE, and `font`
// is what WM_GETFONT returns and what painting selects.
struct ButtonState {
  int check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the mouse is captured for a click
  bool spaceDown = false;
  bool focus = false;
  HFONT font = nullptr;
};

UINT TypeOf(HWND h) { return static_cast<UINT>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheck(UINT t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadio(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

void ButtonClick(HWND h, ButtonState* s) {
  const UINT t = TypeOf(h);
  if (t == BS_AUTOCHECKBOX) {
    // BM_SETCHECK goes through ButtonOnSetCheck, so the new check is normalised and repainted like
    // one set from outside.
    SendMessage(h, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (t == BS_AUTO3STATE) {
    // Cycles unchecked (0), checked (1), indeterminate (2), then back to 0.
    SendMessage(h, BM_SETCHECK, static_cast<WPARAM>((s->check + 1) % 3), 0);
  } else if (t == BS_AUTORADIOBUTTON) {
    // The group's other radio buttons go off.
    HWND parent = GetParent(h);
    // Walks the dialog group from this button until the walk returns to it or ends. Only automatic
    // radio buttons are cleared; plain radio buttons keep their check.
    for (HWND o = GetNextDlgGroupItem(parent, h, FALSE); o != nullptr && o != h;
         o = GetNextDlgGroupItem(parent, o, FALSE)) {
      if (TypeOf(o) == BS_AUTORADIOBUTTON) SendMessage(o, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
  }
  // Sent last, for every button type: the parent may destroy the button in answer, so nothing may
  // touch `s` after it.
  NotifyCommand(h, BN_CLICKED);
}

// A check box's or radio button's focus mark: round its text as drawn
// left and centred in `tr`, a pixel clear of it, within the button.
void DrawTextFocusMark(HDC dc, const char* text, const RECT& tr, const RECT& client) {
  // No text gets no mark, not an empty rectangle.
  if (text[0] == '\0') return;
  RECT t{0, 0, 0, 0};
  DrawText(dc, text, -1, &t, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
  // Centres the measured text height in `tr`. With `tr` 20 pixels high and text 14 high, the
  // text's top is tr.top + 3.
  const int top = tr.top + ((tr.bottom - tr.top) - (t.bottom - t.top)) / 2;
  const RECT mark{std::max<LONG>(client.left, tr.left - 1), std::max<LONG>(client.top, top - 1),
                  std::min<LONG>(client.right, tr.left + (t.right - t.left) + 1),
                  std::min<LONG>(client.bottom, top + (t.bottom - t.top) + 1)};
  DrawFocusRect(dc, &mark);
}

void ButtonPaint(HWND h, ButtonState* s, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  const UINT t = style & BS_TYPEMASK;
  const bool enabled = (style & WS_DISABLED) == 0;
  // An owner-drawn button draws nothing itself. The parent gets WM_DRAWITEM with the state mapped
  // to ODS_ flags, and the return comes before any font is selected.
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s->pushed ? ODS_SELECTED : 0u) | (s->focus ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    if (HWND parent = GetParent(h)) {
      SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
    return;
  }
  // Text longer than the buffer is cut to fit.
  char text[512] = {};
  GetWindowText(h, text, sizeof text);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  const COLORREF textColour = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON) {
    ControlColours(h, WM_CTLCOLORBTN, dc);
    // The face is always COLOR_BTNFACE, whatever ControlColours returns.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT e = r;
    if (t == BS_DEFPUSHBUTTON) {
      HBRUSH black = GetSysColorBrush(COLOR_WINDOWFRAME);
      RECT top{e.left, e.top, e.right, e.top + 1}, bottom{e.left, e.bottom - 1, e.right, e.bottom};
      RECT left{e.left, e.top, e.left + 1, e.bottom}, right{e.right - 1, e.top, e.right, e.bottom};
      FillRect(dc, &top, black);
      FillRect(dc, &bottom, black);
      FillRect(dc, &left, black);
      FillRect(dc, &right, black);
      // The default button's one-pixel frame takes the outer ring, so its edge is drawn one pixel
      // further in.
      e.left += 1, e.top += 1, e.right -= 1, e.bottom -= 1;
    }
    DrawEdge(dc, &e, s->pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT tr = r;
    // Pressed text moves one pixel right and down to match the sunken edge.
    if (s->pushed) tr = OffsetRectBy(tr, 1, 1);
    DrawTextIn(dc, text, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE, textColour);
    if (s->focus) {
      // Inside the edges, where the face begins.
      const RECT mark{e.left + 3, e.top + 3, e.right - 3, e.bottom - 3};
      DrawFocusRect(dc, &mark);
    }
  } else if (IsCheck(t) || IsRadio(t)) {
    // The background is filled only when ControlColours gives a brush.
    if (HBRUSH b = ControlColours(h, WM_CTLCOLORSTATIC, dc)) FillRect(dc, &r, b);
    const int box = 13;
    // `left` means the box sits on the left and the text to its right, which is the case without
    // BS_LEFTTEXT.
    const bool left = (style & BS_LEFTTEXT) == 0;
    const int bx = left ? r.left : r.right - box;
    // Centres the 13-pixel box vertically. In a client area 21 pixels high, by = top + 4.
    const int by = r.top + (r.bottom - r.top - box) / 2;
    RECT b{bx, by, bx + box, by + box};
    FillRect(dc, &b, GetSysColorBrush(s->pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    DrawEdge(dc, &b, EDGE_SUNKEN, BF_RECT);
    if (s->check != BST_UNCHECKED) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(s->check == BST_INDETERMINATE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, pen);
      // Three strokes, each one pixel lower, make the tick three pixels thick. Radio buttons get
      // the same square box and tick.
      for (int k = 0; k < 3; ++k) {
        MoveToEx(dc, bx + 3, by + 5 + k, nullptr);
        LineTo(dc, bx + 5, by + 7 + k);
        LineTo(dc, bx + 10, by + 2 + k);
      }
      SelectObject(dc, old);
      // The pen is created and deleted on every paint.
      DeleteObject(pen);
    }
    RECT tr = r;
    if (left) tr.left = bx + box + 4;
    else tr.right = bx - 4;
    // Enabled text keeps whatever colour the DC holds after ControlColours.
    const COLORREF c = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    DrawTextIn(dc, text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE, c);
    if (s->focus) DrawTextFocusMark(dc, text, tr, r);
  } else if (t == BS_GROUPBOX) {
    if (HBRUSH b = ControlColours(h, WM_CTLCOLORSTATIC, dc)) FillRect(dc, &r, b);
    RECT frame = r;
    // The frame starts 6 pixels down, so its top edge runs behind the label.
    frame.top += 6;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    SIZE sz{0, 0};
    GetTextExtentPoint32(dc, text, -1, &sz);
    if (sz.cx > 0) {
      // The label's gap runs from 8 to 12 + width pixels in, and the text starts 2 pixels into it.
      // With no text there is no gap.
      RECT label{r.left + 8, r.top, r.left + 12 + sz.cx, r.top + sz.cy};
      FillRect(dc, &label, GetSysColorBrush(COLOR_BTNFACE));
      label.left += 2;
      DrawTextIn(dc, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, textColour);
    }
  }
  SelectObject(dc, oldFont);
}

// One handler a message, as the window procedure dispatches them; each
// gets the control's state, which the procedure has checked. A handler
// that gives the focus away or notifies the parent must not trust the
// state afterwards: the parent may have destroyed the button.

bool ButtonNotifies(HWND h) { return (GetWindowLong(h, GWL_STYLE) & BS_NOTIFY) != 0; }

LRESULT ButtonOnGetDlgCode(UINT type) {
  // Group boxes report DLGC_STATIC. Push buttons say whether they are the default, which the
  // dialog code reads for Enter handling.
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (IsCheck(type)) return DLGC_BUTTON;
  return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// A press takes the focus and the mouse and shows the button down; the
// second press of a double click presses it again.
LRESULT ButtonOnButtonDown(HWND h, UINT type, bool doubleClick) {
  // The double-click notice goes out before the type check, so a BS_NOTIFY group box sends it too.
  if (doubleClick && ButtonNotifies(h)) NotifyCommand(h, BN_DOUBLECLICKED);
  if (type == BS_GROUPBOX) return 0;
  // The state is fetched only after SetFocus, because the focus change can notify the parent,
  // which may destroy the button.
  SetFocus(h);
  ButtonState* s = StateOf<ButtonState>(h);
  if (s == nullptr) return 0;
  SetCapture(h);
  s->tracking = true;
  s->pushed = true;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// While the mouse is held the button shows down only with the pointer on it.
LRESULT ButtonOnMouseMove(HWND h, ButtonState* s, LPARAM l) {
  // Coordinates are client-relative. The button repaints only when the pointer crosses its edge.
  if (!s->tracking) return 0;
  RECT r;
  GetClientRect(h, &r);
  const bool in = InRect(r, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
  if (in != s->pushed) {
    s->pushed = in;
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

// Released on the button, it clicks.
LRESULT ButtonOnButtonUp(HWND h, ButtonState* s) {
  if (!s->tracking) return 0;
  // The decision is read before the flags are cleared.
  const bool clicked = s->pushed;
  s->tracking = false;
  s->pushed = false;
  InvalidateRect(h, nullptr, TRUE);
  // Tracking is already off here, so the capture change this causes does not repaint a second
  // time.
  ReleaseCapture();
  // The click comes last, because ButtonClick's notice may destroy the button.
  if (clicked) ButtonClick(h, s);
  return 0;
}

LRESULT ButtonOnCaptureChanged(HWND h, LPARAM l) {
  ButtonState* s = StateOf<ButtonState>(h);
  // `l` is the window that takes the capture. If another window takes it mid-press, the press is
  // dropped without a click.
  if (s != nullptr && s->tracking && reinterpret_cast<HWND>(l) != h) {
    s->tracking = false;
    s->pushed = false;
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

// The space bar presses the focused button; its release clicks.
LRESULT ButtonOnKeyDown(HWND h, ButtonState* s, WPARAM key) {
  // Auto-repeated key-downs change nothing while the space bar is held.
  if (key == VK_SPACE && !s->spaceDown) {
    s->spaceDown = true;
    s->pushed = true;
    InvalidateRect(h, nullptr, TRUE);
  }
  return 0;
}

LRESULT ButtonOnKeyUp(HWND h, ButtonState* s, WPARAM key) {
  // A key-up without a matching key-down, such as after a focus loss, does not click.
  if (key == VK_SPACE && s->spaceDown) {
    s->spaceDown = false;
    s->pushed = false;
    InvalidateRect(h, nullptr, TRUE);
    ButtonClick(h, s);
  }
  return 0;
}

LRESULT ButtonOnSetFocus(HWND h, ButtonState* s) {
  s->focus = true;
  InvalidateRect(h, nullptr, TRUE);
  // Notifies only with BS_NOTIFY, and after the repaint is queued.
  if (ButtonNotifies(h)) NotifyCommand(h, BN_SETFOCUS);
  return 0;
}

// Losing the focus lets go of a space bar held down, without a click.
LRESULT ButtonOnKillFocus(HWND h, ButtonState* s) {
  s->focus = false;
  if (s->spaceDown) {
    s->spaceDown = false;
    s->pushed = false;
  }
  InvalidateRect(h, nullptr, TRUE);
  if (ButtonNotifies(h)) NotifyCommand(h, BN_KILLFOCUS);
  return 0;
}

// Only check boxes and radio buttons keep a check; the third state only
// for three-state boxes.
LRESULT ButtonOnSetCheck(HWND h, ButtonState* s, UINT type, WPARAM w) {
  if (!IsCheck(type) && !IsRadio(type)) return 0;
  const int c = static_cast<int>(w);
  const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
  // Anything but BST_CHECKED or a three-state box's BST_INDETERMINATE becomes unchecked. A value
  // of 2 on a plain check box leaves it unchecked.
  s->check = c == BST_CHECKED ? BST_CHECKED : (c == BST_INDETERMINATE && threeState ? BST_INDETERMINATE : BST_UNCHECKED);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT ButtonOnSetState(HWND h, ButtonState* s, WPARAM w) {
  // Any nonzero value shows the button pressed; no click follows.
  s->pushed = w != 0;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// The button type lives in the style's low word.
LRESULT ButtonOnSetStyle(HWND h, WPARAM w, LPARAM l) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  // Keeps the high word, which holds the WS_ bits. For example, BS_DEFPUSHBUTTON turns a push
  // button into the default one.
  SetWindowLong(h, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (static_cast<DWORD>(w) & 0xFFFFu)));
  // A nonzero `l` asks for a repaint.
  if (l != 0) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) MakeState<ButtonState>(h);
  ButtonState* s = StateOf<ButtonState>(h);
  // Messages before WM_NCCREATE, or after the state is freed, go straight to DefWindowProc.
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  const UINT type = TypeOf(h);
  switch (m) {
    case WM_NCDESTROY: FreeState<ButtonState>(h); return DefWindowProc(h, m, w, l);
    // Group boxes let hit tests pass through to whatever lies beneath them.
    case WM_NCHITTEST: return type == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProc(h, m, w, l);
    case WM_GETDLGCODE: return ButtonOnGetDlgCode(type);
    case WM_SETFONT: return KeepFont(h, s, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
    case WM_ENABLE: return RepaintAfterDefault(h, m, w, l);
    // Painting fills the background itself, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(h, [&](HDC dc) { ButtonPaint(h, s, dc); });
    case WM_LBUTTONDOWN: return ButtonOnButtonDown(h, type, false);
    case WM_LBUTTONDBLCLK: return ButtonOnButtonDown(h, type, true);
    case WM_MOUSEMOVE: return ButtonOnMouseMove(h, s, l);
    case WM_LBUTTONUP: return ButtonOnButtonUp(h, s);
    case WM_CAPTURECHANGED: return ButtonOnCaptureChanged(h, l);
    case WM_CANCELMODE:
      // Dropping the capture lets ButtonOnCaptureChanged clear the press.
      if (s->tracking) ReleaseCapture();
      return 0;
    case WM_KEYDOWN: return ButtonOnKeyDown(h, s, w);
    case WM_KEYUP: return ButtonOnKeyUp(h, s, w);
    case WM_SETFOCUS: return ButtonOnSetFocus(h, s);
    case WM_KILLFOCUS: return ButtonOnKillFocus(h, s);
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK: return ButtonOnSetCheck(h, s, type, w);
    // Combines the check with the BST_PUSHED and BST_FOCUS bits.
    case BM_GETSTATE: return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0);
    case BM_SETSTATE: return ButtonOnSetState(h, s, w);
    case BM_SETSTYLE: return ButtonOnSetStyle(h, w, l);
    case BM_CLICK:
      // A disabled button ignores BM_CLICK, and no press is shown.
      if (IsWindowEnabled(h)) ButtonClick(h, s);
      return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive. The redraw styles repaint on resize, since the layout
// is computed from the client size.
void RegisterButtonClass() { RegisterControlClass("Button", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW); }

}  // namespace platform::controls
