// The scroll-bar control: the same bar as a window's own, as a child
// window of its own, sending its commands to its parent.
//
// Limits: see ScrollBar.h.
// Depends on: ControlPrivate.h (the window layer's bar drawing and tracking).
#include <algorithm>

#include "platform/controls/ControlPrivate.h"
#include "platform/controls/ScrollBar.h"

namespace platform::controls {

namespace {

// Per-window state, created at WM_NCCREATE and freed at WM_NCDESTROY; bar holds range, page,
// position and drag state, and pressed is the part last reported held during tracking (-1 until
// then), which painting passes to DrawBar.
struct BarState {
  ScrollState bar;
  int pressed = -1;
};

bool Vertical(HWND h) { return (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & SBS_VERT) != 0; }

// Clamps into [min, MaxScrollPos(bar)] and returns the previous position, which is what SBM_SETPOS
// answers; for example, with min 0 and a maximum position of 90, asking for 120 stores 90 and
// asking for -5 stores 0.
int ScrollBarSetPos(HWND h, BarState* s, int pos, bool redraw) {
  const int old = s->bar.pos;
  s->bar.pos = std::clamp(pos, s->bar.min, MaxScrollPos(s->bar));
  if (redraw) InvalidateRect(h, nullptr, FALSE);
  return old;
}

// Each callback looks the state up again through IsWindow, so if the bar is destroyed while
// TrackBar runs (say by the parent handling a scroll command) they yield null, an empty rectangle
// or nothing, instead of touching freed state.
void Track(HWND h, LPARAM l) {
  POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  ClientToScreen(h, &p);
  TrackBar(
      h, Vertical(h), p, GetParent(h), h,
      [h]() -> ScrollState* {
        BarState* s = IsWindow(h) ? StateOf<BarState>(h) : nullptr;
        return s == nullptr ? nullptr : &s->bar;
      },
      [h]() -> RECT {
        RECT r{0, 0, 0, 0};
        if (!IsWindow(h)) return r;
        GetClientRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        return OffsetRectBy(r, o.x, o.y);
      },
      [h](int part) {
        BarState* s = IsWindow(h) ? StateOf<BarState>(h) : nullptr;
        if (s == nullptr) return;
        s->pressed = part;
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
      });
}

LRESULT ScrollBarOnPaint(HWND h, BarState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  DrawBar(dc, r, Vertical(h), s->bar, s->pressed, IsWindowEnabled(h) != FALSE);
  EndPaint(h, &ps);
  return 0;
}

// A new range keeps the position inside it; the old position is the answer.
LRESULT ScrollBarOnSetRange(HWND h, BarState* s, int min, int max, bool redraw) {
  const int old = s->bar.pos;
  s->bar.min = min;
  // A maximum below the minimum is raised to it, e.g. SBM_SETRANGE(10, 5) stores 10..10, and the
  // position is then clamped again.
  s->bar.max = std::max(min, max);
  ScrollBarSetPos(h, s, s->bar.pos, redraw);
  return old;
}

LRESULT ScrollBarOnGetRange(const BarState* s, WPARAM w, LPARAM l) {
  // Either pointer may be zero, and is then skipped.
  if (w != 0) *reinterpret_cast<LPINT>(w) = s->bar.min;
  if (l != 0) *reinterpret_cast<LPINT>(l) = s->bar.max;
  return 0;
}

// The page never exceeds the range; the answer is the position it ends on.
LRESULT ScrollBarOnSetScrollInfo(HWND h, BarState* s, bool redraw, const SCROLLINFO* si) {
  if (si == nullptr) return s->bar.pos;
  if ((si->fMask & SIF_RANGE) != 0) {
    s->bar.min = si->nMin;
    s->bar.max = std::max(si->nMin, si->nMax);
  }
  if ((si->fMask & SIF_PAGE) != 0) {
    // Measured against the range after any SIF_RANGE change above: min 0, max 99 gives 100, so
    // nPage 150 is stored as 100.
    s->bar.page = static_cast<int>(std::min<UINT>(si->nPage, static_cast<UINT>(s->bar.max - s->bar.min + 1)));
  }
  // The position is clamped even without SIF_POS, because a new range or page can move the largest
  // allowed position.
  ScrollBarSetPos(h, s, (si->fMask & SIF_POS) != 0 ? si->nPos : s->bar.pos, redraw);
  return s->bar.pos;
}

// While the thumb is dragged, the track position is where it is held.
LRESULT ScrollBarOnGetScrollInfo(const BarState* s, SCROLLINFO* si) {
  if (si == nullptr) return FALSE;
  if ((si->fMask & SIF_RANGE) != 0) si->nMin = s->bar.min, si->nMax = s->bar.max;
  if ((si->fMask & SIF_PAGE) != 0) si->nPage = static_cast<UINT>(s->bar.page);
  if ((si->fMask & SIF_POS) != 0) si->nPos = s->bar.pos;
  if ((si->fMask & SIF_TRACKPOS) != 0) si->nTrackPos = s->bar.tracking ? s->bar.trackPos : s->bar.pos;
  return TRUE;
}

LRESULT ScrollBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Until the state exists, or once it is freed, every message goes to DefWindowProc.
  if (m == WM_NCCREATE) MakeState<BarState>(h);
  BarState* s = StateOf<BarState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_NCDESTROY: FreeState<BarState>(h); return DefWindowProc(h, m, w, l);
    // Nothing is erased; painting draws the whole client rectangle.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ScrollBarOnPaint(h, s);
    case WM_ENABLE: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second press arrives as WM_LBUTTONDBLCLK, so it must track too or
    // that press would be lost.
    case WM_LBUTTONDBLCLK: Track(h, l); return 0;
    case SBM_SETPOS: return ScrollBarSetPos(h, s, static_cast<int>(w), l != 0);
    case SBM_GETPOS: return s->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      return ScrollBarOnSetRange(h, s, static_cast<int>(w), static_cast<int>(l), m == SBM_SETRANGEREDRAW);
    case SBM_GETRANGE: return ScrollBarOnGetRange(s, w, l);
    case SBM_ENABLE_ARROWS:
      // Only ESB_DISABLE_BOTH marks the bar disabled; any other value clears the flag.
      s->bar.disabled = w == ESB_DISABLE_BOTH;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case SBM_SETSCROLLINFO: return ScrollBarOnSetScrollInfo(h, s, w != 0, reinterpret_cast<LPCSCROLLINFO>(l));
    case SBM_GETSCROLLINFO: return ScrollBarOnGetScrollInfo(s, reinterpret_cast<LPSCROLLINFO>(l));
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass("ScrollBar", ScrollBarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
