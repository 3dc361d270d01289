// Helpers shared by the controls.
//
// Limits: none beyond ControlPrivate.h.
// Depends on: ControlPrivate.h; platform/core (Gbk.h).
#include <algorithm>
#include <string>

#include "platform/core/Gbk.h"
#include "platform/controls/ControlPrivate.h"

namespace platform::controls {

namespace {

// Registers each control class of this module. Install hands it to the window layer's registrar
// list, so nothing else in this file calls it.
void RegisterClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterComboBoxClass();
  RegisterListViewClass();
  RegisterHeaderClass();
  RegisterTreeViewClass();
  RegisterRichEditClass();
  RegisterProgressClass();
  RegisterScrollBarClass();
}

}  // namespace

// Only queues RegisterClasses with AddClassRegistrar and answers true. No control class exists
// until the window layer runs its registrars.
bool Install() {
  AddClassRegistrar(&RegisterClasses);
  return true;
}

void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  // One pointer's worth of window bytes holds the state object that StateOf, MakeState and
  // FreeState read and write at offset 0.
  wc.cbWndExtra = static_cast<int>(sizeof(void*));
  // A null cursor name falls back to the arrow.
  wc.hCursor = LoadCursor(nullptr, cursor != nullptr ? cursor : IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassInternal(&wc);
}

void NotifyCommand(HWND control, int code) {
  HWND parent = GetParent(control);
  // A control without a parent has no one to tell, so the notification is dropped.
  if (parent == nullptr) return;
  // The low word carries the control ID and the high word the code, so the parent can tell which
  // control sent which notification.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT RepaintAfterDefault(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The default handler runs first so the window already holds the new text or state when the
  // repaint reads it.
  const LRESULT r = DefWindowProc(h, m, w, l);
  InvalidateRect(h, nullptr, TRUE);
  return r;
}

LRESULT NotifyParent(HWND to, HWND control, UINT code, NMHDR* header) {
  // With no live target nothing is sent and the answer is 0, which custom-draw callers take as
  // default drawing.
  if (to == nullptr || !IsWindow(to)) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  // The ID also goes in wParam, as WM_NOTIFY expects.
  return SendMessage(to, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT CustomDraw(HWND to, HWND control, NMCUSTOMDRAW* cd, DWORD stage) {
  // The stage is set before sending so the parent sees which point of the drawing it is asked
  // about.
  cd->dwDrawStage = stage;
  return NotifyParent(to, control, NM_CUSTOMDRAW, &cd->hdr);
}

HBRUSH ControlColours(HWND control, UINT message, HDC dc) {
  HWND parent = GetParent(control);
  // Without a parent, the control's own default handler supplies the brush.
  if (parent == nullptr) return reinterpret_cast<HBRUSH>(DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc),
                                                                      reinterpret_cast<LPARAM>(control)));
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  // A parent that does not handle the message answers null; the parent's default handler then
  // picks the brush.
  if (brush == nullptr) {
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProc(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  }
  // A hollow brush asks for the background to be left as it is. Text then goes on transparently,
  // and callers get nullptr so they fill nothing.
  if (brush == GetStockObject(NULL_BRUSH)) {
    SetBkMode(dc, TRANSPARENT);
    return nullptr;
  }
  return brush;
}

HFONT FontOr(HFONT font) { return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

int TextHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Kept at least 1 so callers that divide a height by it never divide by zero.
  return std::max<int>(1, tm.tmHeight);
}

int TextWidth(HFONT font, const std::string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  SIZE sz{0, 0};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

size_t CharLenAt(const std::string& s, size_t i) {
  // Past the end the length is 0, which stops loops that step by it.
  if (i >= s.size()) return 0;
  // A lead byte in the last position has no trail byte and counts as one byte.
  return (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

size_t PrevCharStart(const std::string& s, size_t i) {
  // Walks from the start because a trail byte can have a lead byte's value, so stepping back from
  // i cannot tell where a character begins. For "aXYb" with X a lead byte and i = 3, the steps are
  // 0, 1, 3 and the answer is 1.
  size_t at = 0, prev = 0;
  while (at < i && at < s.size()) {
    prev = at;
    at += CharLenAt(s, at);
  }
  return prev;
}

void DrawTextIn(HDC dc, const std::string& text, RECT r, UINT format, COLORREF colour) {
  // Colour and mode are put back afterwards so the caller's DC settings survive.
  const COLORREF old = SetTextColor(dc, colour);
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  SetBkMode(dc, mode);
  SetTextColor(dc, old);
}

// The result is not clamped; callers keep it within their own range.
bool ScrollRequest(HWND control, int bar, WPARAM w, int pos, int line, int page, int bottom, int* to) {
  switch (LOWORD(static_cast<DWORD>(w))) {
    case SB_LINEUP: *to = pos - line; return true;
    case SB_LINEDOWN: *to = pos + line; return true;
    case SB_PAGEUP: *to = pos - page; return true;
    case SB_PAGEDOWN: *to = pos + page; return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // While the control's own bar is dragged, the place is its track
      // position (not cut to 16 bits); a thumb command from anything else
      // (a bar standing in for the control's own) carries it in its high
      // word.
      const Window* win = Find(control);
      const ScrollState* s = win == nullptr ? nullptr : (bar == SB_VERT ? &win->vbar : &win->hbar);
      *to = s != nullptr && s->tracking ? s->trackPos : static_cast<int>(HIWORD(static_cast<DWORD>(w)));
      return true;
    }
    // SB_TOP and SB_BOTTOM jump to the ends, with the bottom supplied by the caller.
    case SB_TOP: *to = 0; return true;
    case SB_BOTTOM: *to = bottom; return true;
    default: return false;
  }
}

}  // namespace platform::controls
