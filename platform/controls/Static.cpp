// The static control: labels, simple frames and owner-drawn panels.
//
// Limits: see Static.h.
// Depends on: ControlPrivate.h.
#include "platform/controls/ControlPrivate.h"
#include "platform/controls/Static.h"

namespace platform::controls {

namespace {

// The font is null until WM_SETFONT stores one; painting passes it through FontOr.
struct StaticState {
  HFONT font = nullptr;
};

void StaticPaint(HWND h, StaticState* s, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  const UINT type = style & SS_TYPEMASK;
  const bool enabled = (style & WS_DISABLED) == 0;
  // The parent draws the whole client rectangle under the control's ID; with no parent nothing is
  // painted.
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = enabled ? 0u : ODS_DISABLED;
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = r;
    if (HWND parent = GetParent(h)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Filled rectangles and the etched line ignore the text and font.
  if (type == SS_BLACKRECT || type == SS_WHITERECT) {
    FillRect(dc, &r, GetSysColorBrush(type == SS_BLACKRECT ? COLOR_WINDOWFRAME : COLOR_WINDOW));
    return;
  }
  if (type == SS_ETCHEDHORZ) {
    // Only a strip two pixels high at the top is edged, whatever the control's height.
    RECT line{r.left, r.top, r.right, r.top + 2};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, OPAQUE);
  // The default colours are set first so that whatever ControlColours sets on the DC wins; without
  // a brush the background is not filled.
  if (HBRUSH b = ControlColours(h, WM_CTLCOLORSTATIC, dc)) FillRect(dc, &r, b);
  if ((style & SS_SUNKEN) != 0) {
    RECT e = r;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  // Text longer than 2047 bytes is cut off for drawing.
  char text[2048] = {};
  GetWindowText(h, text, sizeof text);
  UINT format = DT_LEFT | DT_WORDBREAK;
  if (type == SS_CENTER) format = DT_CENTER | DT_WORDBREAK;
  if (type == SS_RIGHT) format = DT_RIGHT | DT_WORDBREAK;
  if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) format = DT_LEFT | DT_SINGLELINE;
  // Centring vertically forces a single line: SS_CENTER with SS_CENTERIMAGE gives DT_CENTER,
  // DT_SINGLELINE and DT_VCENTER, with no word break.
  if ((style & SS_CENTERIMAGE) != 0) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  if ((style & SS_ENDELLIPSIS) != 0) format |= DT_END_ELLIPSIS;
  // The text colour is read back from the DC after ControlColours, so one chosen there is used; a
  // disabled label is always grey.
  const COLORREF colour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  char name[32];
  // The label "static" plus the control ID names this control in the fit check.
  snprintf(name, sizeof name, "static %d", GetDlgCtrlID(h));
  platform::CheckTextFits(dc, name, text, r, format, r);
  DrawTextIn(dc, text, r, format, colour);
  SelectObject(dc, oldFont);
}

LRESULT StaticProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) MakeState<StaticState>(h);
  StaticState* s = StateOf<StaticState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  // Read on every message, so a style change takes effect at once.
  const bool notify = (GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) != 0;
  switch (m) {
    case WM_NCDESTROY:
      FreeState<StaticState>(h);
      return DefWindowProc(h, m, w, l);
    case WM_NCHITTEST:
      // A static without SS_NOTIFY lets the pointer through.
      return notify ? DefWindowProc(h, m, w, l) : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETFONT:
      return KeepFont(h, s, w, l);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
    case WM_ENABLE:
      // Both change what is drawn, so the default handling is followed by a repaint.
      return RepaintAfterDefault(h, m, w, l);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(h, [&](HDC dc) { StaticPaint(h, s, dc); });
    case WM_LBUTTONDOWN:
      // Clicks are reported only with SS_NOTIFY.
      if (notify) NotifyCommand(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (notify) NotifyCommand(h, STN_DBLCLK);
      return 0;
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// CS_DBLCLKS lets a double click arrive as WM_LBUTTONDBLCLK, which STN_DBLCLK needs.
void RegisterStaticClass() { RegisterControlClass("Static", StaticProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
