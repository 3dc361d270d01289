// Inside the controls: per-window state, notifications, colours and fonts
// shared by the control implementations. Not part of the contract.
//
// Limits: internal to the controls.
// Depends on: WinPrivate.h.
#pragma once

#include <string>

#include "platform/ui/WinPrivate.h"

namespace platform::controls {

// The controls are windows of the window layer and draw with its DCs.
using namespace ::platform::ui;

// Each control registers its class in its own file.
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterListViewClass();
void RegisterHeaderClass();
void RegisterTreeViewClass();
void RegisterRichEditClass();
void RegisterProgressClass();
void RegisterScrollBarClass();

// A control keeps its state object in its first window bytes; it is made
// at WM_NCCREATE and deleted at WM_NCDESTROY. Messages before WM_NCCREATE
// find none.
template <class T>
T* StateOf(HWND h) {
  return reinterpret_cast<T*>(GetWindowLongPtr(h, 0));
}
template <class T>
T* MakeState(HWND h) {
  auto* s = new T;
  SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(s));
  return s;
}
template <class T>
void FreeState(HWND h) {
  delete StateOf<T>(h);
  SetWindowLongPtr(h, 0, 0);
}

// WM_SETFONT for a control whose layout does not hang on its font: keep
// it, and repaint if asked.
template <class T>
LRESULT KeepFont(HWND h, T* s, WPARAM w, LPARAM l) {
  s->font = reinterpret_cast<HFONT>(w);
  if (l != 0) InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// WM_SETTEXT and WM_ENABLE for a control that shows its text or state:
// the window keeps them, the control repaints.
LRESULT RepaintAfterDefault(HWND h, UINT m, WPARAM w, LPARAM l);

// Registers a control class with room for its state pointer.
void RegisterControlClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor);

// WM_COMMAND with a notification code to the control's parent.
void NotifyCommand(HWND control, int code);
// WM_NOTIFY to `to` (a common control's parent at creation), with the
// header filled in; answers the parent's result.
LRESULT NotifyParent(HWND to, HWND control, UINT code, NMHDR* header);
// Custom draw: sends the stage and answers the parent's result.
LRESULT CustomDraw(HWND to, HWND control, NMCUSTOMDRAW* cd, DWORD stage);

// Asks the parent for the control's colours (WM_CTLCOLORxxx); the DC gets
// the text and background colours; answers the brush (nullptr: no fill).
HBRUSH ControlColours(HWND control, UINT message, HDC dc);
// The control's font, or the default GUI font.
HFONT FontOr(HFONT font);

// The window's style bits.
DWORD StyleOf(HWND h);

// Height of a line and width of `text` in `font` (FontOr'd), in pixels;
// the height is at least 1.
int TextHeight(HFONT font);
int TextWidth(HFONT font, const std::string& text);

// Byte length of the GBK character starting at `i` of `s` (1 or 2), and
// the start of the character that ends at `i`.
size_t CharLenAt(const std::string& s, size_t i);
size_t PrevCharStart(const std::string& s, size_t i);

// Draws text in one colour, clipped to the rectangle.
void DrawTextIn(HDC dc, const std::string& text, RECT r, UINT format, COLORREF colour);

// WM_PAINT of a control that draws itself whole: `paint(dc)` between
// BeginPaint and EndPaint.
template <typename F>
LRESULT PaintControl(HWND control, F paint) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  paint(dc);
  EndPaint(control, &ps);
  return 0;
}

// Where a scroll-bar request (WM_VSCROLL / WM_HSCROLL's wParam) moves a
// control's position on `bar`: by `line` or `page`, to the thumb's tracking
// position, to 0 or to `bottom`. False for requests that move nothing.
bool ScrollRequest(HWND control, int bar, WPARAM w, int pos, int line, int page, int bottom, int* to);

}  // namespace platform::controls
