// The progress bar control.
//
// Limits: see ProgressCtrl.h.
// Depends on: ControlPrivate.h.
#include <algorithm>

#include "platform/controls/ControlPrivate.h"
#include "platform/controls/ProgressCtrl.h"

namespace platform::controls {

namespace {

// Holds one bar's settings: `pos` is kept within `low`..`high` by ProgressSetPos, `step` is what
// PBM_STEPIT adds, and a colour left at CLR_DEFAULT is replaced by a system colour only when
// painting.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
};

// Answers the old position.
int ProgressSetPos(HWND h, ProgressState* s, int pos) {
  const int old = s->pos;
  // The upper bound is never below `low`, since std::clamp needs lo <= hi; with a reversed range
  // such as 50..10 the position is pinned to 50. With range 0..100, a request for 150 gives 100.
  // Repainting happens only when the clamped value differs.
  s->pos = std::clamp(pos, s->low, std::max(s->low, s->high));
  if (s->pos != old) InvalidateRect(h, nullptr, FALSE);
  return old;
}

LRESULT SetRange(HWND h, ProgressState* s, int low, int high) {
  // The previous range comes back packed as two 16-bit words (low in LOWORD, high in HIWORD), so
  // values outside 16 bits are truncated in the answer even when PBM_SETRANGE32 set them.
  const LRESULT old = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->low), static_cast<WORD>(s->high)));
  s->low = low;
  s->high = high;
  // The position is clamped again to the new range: shrinking 0..100 to 0..50 with the position at
  // 80 moves it to 50.
  ProgressSetPos(h, s, s->pos);
  InvalidateRect(h, nullptr, FALSE);
  return old;
}

void ProgressPaint(HWND h, ProgressState* s, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
  const COLORREF back = s->back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s->back;
  const COLORREF bar = s->bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : s->bar;
  HBRUSH backBrush = CreateSolidBrush(back);
  FillRect(dc, &r, backBrush);
  DeleteObject(backBrush);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  // An inner rectangle with no area, or a range with high <= low, draws only the background and
  // edge; this also keeps the divisor below positive.
  if (RectEmpty(in) || s->high <= s->low) return;
  const bool vertical = (style & PBS_VERTICAL) != 0;
  const int length = vertical ? in.bottom - in.top : in.right - in.left;
  // The 64-bit product stays exact for large 32-bit ranges. Example: 200 pixels long, range
  // 0..100, position 25 gives 200 * 25 / 100 = 50 filled pixels.
  const int filled = static_cast<int>(static_cast<int64_t>(length) * (s->pos - s->low) / (s->high - s->low));
  HBRUSH barBrush = CreateSolidBrush(bar);
  if ((style & PBS_SMOOTH) != 0) {
    // A vertical bar fills from the bottom edge upward.
    RECT f = vertical ? RECT{in.left, in.bottom - filled, in.right, in.bottom}
                      : RECT{in.left, in.top, in.left + filled, in.bottom};
    FillRect(dc, &f, barBrush);
  } else {
    // Blocks two-thirds as long as the bar is thick, with a gap of two.
    const int thick = vertical ? in.right - in.left : in.bottom - in.top;
    // Example: a bar 18 pixels thick gives blocks of 12 starting at 0, 14, 28 and so on, the last
    // one cut short at `filled`.
    const int block = std::max(2, thick * 2 / 3);
    for (int at = 0; at < filled; at += block + 2) {
      const int end = std::min(filled, at + block);
      RECT b = vertical ? RECT{in.left, in.bottom - end, in.right, in.bottom - at}
                        : RECT{in.left + at, in.top, in.left + end, in.bottom};
      FillRect(dc, &b, barBrush);
    }
  }
  DeleteObject(barBrush);
}

LRESULT ProgressProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The state exists from WM_NCCREATE until WM_NCDESTROY; messages arriving outside that span go
  // straight to DefWindowProc.
  if (m == WM_NCCREATE) MakeState<ProgressState>(h);
  ProgressState* s = StateOf<ProgressState>(h);
  if (s == nullptr) return DefWindowProc(h, m, w, l);
  switch (m) {
    case WM_NCDESTROY:
      FreeState<ProgressState>(h);
      return DefWindowProc(h, m, w, l);
    case WM_ERASEBKGND:
      // Erasing is left to the paint handler, which fills the whole client area itself.
      return 1;
    case WM_PAINT:
      return PaintControl(h, [&](HDC dc) { ProgressPaint(h, s, dc); });
    case PBM_SETRANGE:
      // PBM_SETRANGE carries two signed 16-bit values in lParam, while PBM_SETRANGE32 passes full
      // ints in wParam and lParam.
      return SetRange(h, s, static_cast<SHORT>(LOWORD(static_cast<DWORD>(l))),
                      static_cast<SHORT>(HIWORD(static_cast<DWORD>(l))));
    case PBM_SETRANGE32:
      return SetRange(h, s, static_cast<int>(w), static_cast<int>(l));
    case PBM_GETRANGE:
      if (l != 0) {
        auto* r = reinterpret_cast<PPBRANGE>(l);
        r->iLow = s->low;
        r->iHigh = s->high;
      }
      // A nonzero wParam asks for the low end, zero for the high end; the PBRANGE is filled only
      // when lParam points to one.
      return w != 0 ? s->low : s->high;
    case PBM_SETPOS:
      return ProgressSetPos(h, s, static_cast<int>(w));
    case PBM_GETPOS:
      return s->pos;
    case PBM_DELTAPOS:
      return ProgressSetPos(h, s, s->pos + static_cast<int>(w));
    case PBM_SETSTEP: {
      const int old = s->step;
      s->step = static_cast<int>(w);
      return old;
    }
    case PBM_STEPIT: {
      int next = s->pos + s->step;
      // Overshoot wraps around: with range 0..100, position 95 and step 10, the sum 105 becomes 5;
      // a negative step from 5 by -10 becomes 95. Anything still outside the range is clamped by
      // ProgressSetPos.
      if (next > s->high) next = s->low + (next - s->high);  // starts over
      if (next < s->low) next = s->high - (s->low - next);
      return ProgressSetPos(h, s, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      // Both messages share one path, the reference choosing which field changes; CLR_DEFAULT
      // restores the system colour and the old value is returned.
      COLORREF& c = m == PBM_SETBARCOLOR ? s->bar : s->back;
      const COLORREF old = c;
      c = static_cast<COLORREF>(l);
      InvalidateRect(h, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    default:
      return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// Registered with the arrow cursor and class style 0, whereas the rich edit below passes
// CS_DBLCLKS in that place.
void RegisterProgressClass() { RegisterControlClass("msctls_progress32", ProgressProc, 0, IDC_ARROW); }

}  // namespace platform::controls
