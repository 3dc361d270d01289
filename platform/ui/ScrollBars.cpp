// Scroll bars: the geometry, drawing and pointer tracking shared by the
// standard bars of a window (WS_VSCROLL, WS_HSCROLL, in its non-client
// area) and the scroll-bar control, and the SetScrollInfo family.
//
// Limits: no themed parts.
// Depends on: WinPrivate.h.
#include <algorithm>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

// A full page must fit below max, so pos stops page - 1 short of it and never goes below min: min
// 0, max 99, page 10 gives 90; page 0 gives 99; page 200 gives 0.
int MaxScrollPos(const ScrollState& s) { return std::max(s.min, s.max - std::max(s.page - 1, 0)); }

// Splits the bar's length into two arrows, the track between them and a thumb inside the track;
// thumbSize stays 0 when there is no thumb to draw.
BarLayout LayoutBar(int length, int thickness, const ScrollState& s) {
  BarLayout l;
  l.length = std::max(0, length);
  // Each arrow is as long as the bar is thick, but at most half the length, so a bar 30 long and
  // 17 thick is two 15-pixel arrows with no track.
  l.arrow = std::min(thickness, l.length / 2);
  const int free = l.length - 2 * l.arrow;
  const int range = s.max - s.min + 1;
  // No thumb when the bar is disabled, the range is empty, the track is under 8 pixels, or one
  // page covers the whole range.
  if (s.disabled || range <= 0 || free < 8 || (s.page > 0 && s.page >= range)) return l;
  // The thumb's share of the track is page / range, but at least 8 pixels; the product is taken in
  // 64 bits so large ranges cannot overflow. Free 200, page 10 and range 100 give 20. Without a
  // page the thumb is as long as the bar is thick.
  l.thumbSize = s.page > 0 ? std::max(8, static_cast<int>(static_cast<int64_t>(free) * s.page / range))
                           : std::min(thickness, free);
  l.thumbSize = std::min(l.thumbSize, free);
  const int maxPos = MaxScrollPos(s);
  // During a drag the thumb is drawn at trackPos, not at the committed pos.
  const int pos = std::clamp(s.tracking ? s.trackPos : s.pos, s.min, maxPos);
  l.thumbStart = l.arrow;
  if (maxPos > s.min) {
    // Free 200, thumb 20, min 0, maxPos 90 and pos 45 put the thumb 180 * 45 / 90 = 90 pixels past
    // the first arrow; when maxPos equals min it stays at the top.
    l.thumbStart += static_cast<int>(static_cast<int64_t>(free - l.thumbSize) * (pos - s.min) / (maxPos - s.min));
  }
  return l;
}

// Returns a part code: 0 first arrow, 1 track before the thumb, 2 thumb, 3 track after it, 4 last
// arrow, -1 outside the bar. TrackBar indexes kCommand with these codes, and DrawBar takes them as
// its pressed argument.
int BarPartAt(const BarLayout& l, int along) {
  if (along < 0 || along >= l.length) return -1;
  if (along < l.arrow) return 0;
  if (along >= l.length - l.arrow) return 4;
  if (l.thumbSize > 0) {
    if (along < l.thumbStart) return 1;
    if (along < l.thumbStart + l.thumbSize) return 2;
    return 3;
  }
  // With no thumb, the track's halves page up and down.
  return along < l.length / 2 ? 1 : 3;
}

namespace {

// from and to are offsets along the bar; the other axis spans the whole rect.
RECT PartRect(const RECT& r, bool vertical, int from, int to) {
  return vertical ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
}

void Arrow(HDC dc, RECT b, bool vertical, bool first, bool pressed, bool enabled) {
  const UINT kind = vertical ? (first ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) : (first ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT);
  DrawFrameControl(dc, &b, DFC_SCROLL, kind | (pressed ? DFCS_PUSHED : 0u) | (enabled ? 0u : DFCS_INACTIVE));
}

}  // namespace

// pressed is a BarPartAt code, or -1 for none; enabled false draws the bar disabled without
// changing the caller's state.
void DrawBar(HDC dc, const RECT& r, bool vertical, const ScrollState& s, int pressed, bool enabled) {
  if (RectEmpty(r)) return;
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
  ScrollState shown = s;
  shown.disabled = s.disabled || !enabled;
  const BarLayout l = LayoutBar(length, thickness, shown);
  Arrow(dc, PartRect(r, vertical, 0, l.arrow), vertical, true, pressed == 0, !shown.disabled);
  Arrow(dc, PartRect(r, vertical, length - l.arrow, length), vertical, false, pressed == 4, !shown.disabled);
  RECT track = PartRect(r, vertical, l.arrow, length - l.arrow);
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  if (l.thumbSize == 0) return;
  // The pressed half of the track is darkened, from the arrow to the thumb or from the thumb to
  // the other arrow.
  if (pressed == 1 || pressed == 3) {
    RECT p = pressed == 1 ? PartRect(r, vertical, l.arrow, l.thumbStart)
                          : PartRect(r, vertical, l.thumbStart + l.thumbSize, length - l.arrow);
    FillRect(dc, &p, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  RECT thumb = PartRect(r, vertical, l.thumbStart, l.thumbStart + l.thumbSize);
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

// Runs a modal pointer loop from a button press at start until release. The callbacks fetch the
// state and the rect again at each step, because the WM_HSCROLL or WM_VSCROLL messages sent to
// notify may move or destroy the window.
void TrackBar(HWND owner, bool vertical, POINT start, HWND notify, HWND control,
              const std::function<ScrollState*()>& state, const std::function<RECT()>& bar,
              const std::function<void(int)>& paint) {
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  auto along = [&](POINT p) {
    const RECT b = bar();
    return vertical ? p.y - b.top : p.x - b.left;
  };
  auto layout = [&]() {
    const RECT b = bar();
    ScrollState* s = state();
    return s == nullptr ? BarLayout{} : LayoutBar(vertical ? b.bottom - b.top : b.right - b.left,
                                                   vertical ? b.right - b.left : b.bottom - b.top, *s);
  };
  auto send = [&](int code, int pos) {
    // The notify window is looked up at each send, so nothing is sent once it is gone.
    if (Window* n = Find(notify)) {
      Send(n, msg, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(control));
    }
  };
  ScrollState* s = state();
  if (s == nullptr || s->disabled) return;
  const int part = BarPartAt(layout(), along(start));
  if (part < 0) return;
  if (part == 2) {
    // grab keeps the pointer's offset inside the thumb, so the thumb does not jump under the
    // pointer.
    const int grab = along(start) - layout().thumbStart;
    s->tracking = true;
    // pos itself is left alone while dragging; the notified window hears SB_THUMBTRACK and
    // SB_THUMBPOSITION and sets pos itself.
    s->trackPos = s->pos;
    paint(2);
    TrackPointer(
        owner,
        [&](const MSG& m) {
          ScrollState* st = state();
          if (st == nullptr) return false;
          const bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
          if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || up) {
            const BarLayout l = layout();
            const int free = l.length - 2 * l.arrow - l.thumbSize;
            const int maxPos = MaxScrollPos(*st);
            int pos = st->min;
            if (free > 0) {
              // Arrow 17, free 180, grab 5, min 0, maxPos 90, pointer at 112: (112 - 5 - 17) * 90
              // / 180 = 45.
              pos = st->min + static_cast<int>(static_cast<int64_t>(along(m.pt) - grab - l.arrow) * (maxPos - st->min) / free);
            }
            pos = std::clamp(pos, st->min, maxPos);
            // SB_THUMBTRACK is sent only when the position actually changes.
            if (pos != st->trackPos) {
              st->trackPos = pos;
              paint(2);
              send(SB_THUMBTRACK, pos);
            }
          }
          // The button-up is also taken as a last move, and then ends the loop.
          return !up;
        },
        [] {}, 0);
    // State is fetched again after each send, since a handler may destroy the window; tracking
    // stays set through SB_THUMBPOSITION, so SIF_TRACKPOS still reads the dragged position.
    if ((s = state()) != nullptr) {
      const int pos = s->trackPos;
      send(SB_THUMBPOSITION, pos);
      if ((s = state()) != nullptr) s->tracking = false;
    }
    send(SB_ENDSCROLL, 0);
    paint(-1);
    return;
  }
  // Indexed by part; the thumb's -1 entry is never used, because part 2 returns above.
  static const int kCommand[5] = {SB_LINEUP, SB_PAGEUP, -1, SB_PAGEDOWN, SB_LINEDOWN};
  const int cmd = kCommand[part];
  send(cmd, 0);
  paint(part);
  bool over = true;
  DWORD next = GetTickCount() + 400;  // the first repeat waits longer
  TrackPointer(
      owner,
      [&](const MSG& m) {
        if (state() == nullptr) return false;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
          // Moving off the pressed part removes its pressed look and pauses the repeats until the
          // pointer comes back.
          const bool now = BarPartAt(layout(), along(m.pt)) == part;
          if (now != over) paint(now ? part : -1);
          over = now;
          return true;
        }
        return !(m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP);
      },
      [&] {
        // Repeats only while the pointer is over the part and the next repeat is due.
        if (!over || TickDiff(GetTickCount(), next) < 0 || state() == nullptr) return;
        // After the first repeat, repeats follow every 100 ms.
        next = GetTickCount() + 100;
        if (BarPartAt(layout(), along(Input().cursor)) != part) return;  // the thumb reached the pointer
        send(cmd, 0);
        paint(part);
      },
      20);
  // Both paths end with SB_ENDSCROLL and unpressed drawing.
  send(SB_ENDSCROLL, 0);
  paint(-1);
}

// ---------------------------------------------------------------------------
// The standard bars
// ---------------------------------------------------------------------------

RECT StdScrollRect(Window* w, int bar) {
  // A minimised window shows no bars.
  if ((w->style & WS_MINIMIZE) != 0) return RECT{0, 0, 0, 0};
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const RECT c = w->client;
  if (bar == SB_VERT) {
    if ((w->style & WS_VSCROLL) == 0) return RECT{0, 0, 0, 0};
    // The bars lie just outside the client rect, in the non-client area; WS_EX_LEFTSCROLLBAR moves
    // the vertical bar to the left side.
    if ((w->exStyle & WS_EX_LEFTSCROLLBAR) != 0) return RECT{c.left - cx, c.top, c.left, c.bottom};
    return RECT{c.right, c.top, c.right + cx, c.bottom};
  }
  if ((w->style & WS_HSCROLL) == 0) return RECT{0, 0, 0, 0};
  // The horizontal bar spans only the client's width; DrawStdScrollBars fills the corner where the
  // two bars meet.
  return RECT{c.left, c.bottom, c.right, c.bottom + cy};
}

namespace {

// A bar is useful when it has something to scroll: min 0 and max 99 with page 100 are not, while
// page 99 is.
bool BarUseful(const ScrollState& s) { return s.max > s.min && (s.page == 0 || s.page <= s.max - s.min); }

}  // namespace

void DrawStdScrollBars(Window* w, HDC dc) {
  const RECT v = StdScrollRect(w, SB_VERT), h = StdScrollRect(w, SB_HORZ);
  if (!RectEmpty(v)) DrawBar(dc, v, true, w->vbar, -1, BarUseful(w->vbar));
  if (!RectEmpty(h)) DrawBar(dc, h, false, w->hbar, -1, BarUseful(w->hbar));
  if (!RectEmpty(v) && !RectEmpty(h)) {
    RECT corner{v.left, h.top, v.right, h.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// The window itself is notified, with a null control, as for a standard bar. The callbacks hold
// the handle rather than the Window, so a destroyed window ends the tracking. Hit tests use screen
// coordinates, and painting uses window coordinates through the window DC.
void TrackStdScrollBar(Window* w, int bar, POINT screen) {
  const HWND h = w->handle;
  const bool vertical = bar == SB_VERT;
  TrackBar(
      h, vertical, screen, h, nullptr,
      [h, vertical]() -> ScrollState* {
        Window* x = Find(h);
        return x == nullptr ? nullptr : (vertical ? &x->vbar : &x->hbar);
      },
      [h, bar]() -> RECT {
        Window* x = Find(h);
        if (x == nullptr) return RECT{0, 0, 0, 0};
        const POINT o = ScreenOrigin(x);
        return OffsetRectBy(StdScrollRect(x, bar), o.x, o.y);
      },
      [h, bar, vertical](int part) {
        Window* x = Find(h);
        if (x == nullptr) return;
        HDC dc = GetWindowDC(h);
        DrawBar(dc, StdScrollRect(x, bar), vertical, vertical ? x->vbar : x->hbar, part,
                BarUseful(vertical ? x->vbar : x->hbar));
        ReleaseDC(h, dc);
      });
}

}  // namespace platform::ui

using namespace platform::ui;

namespace {

// Hidden windows are skipped; otherwise the non-client area is marked for redrawing at the next
// desktop frame.
void RedrawBars(Window* w) {
  if (!IsShown(w)) return;
  w->ncDirty = true;
  MarkDesktopDirty();
}

}  // namespace

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw) {
  // For SB_CTL, h is the control, which handles the call as a message.
  if (bar == SB_CTL) return static_cast<int>(SendMessage(h, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  UI_CALL(SetScrollInfo(h, bar, si, redraw));
  Window* w = Find(h);
  if (w == nullptr || si == nullptr || (bar != SB_VERT && bar != SB_HORZ)) return 0;
  ScrollState& s = bar == SB_VERT ? w->vbar : w->hbar;
  if ((si->fMask & SIF_RANGE) != 0) {
    s.min = si->nMin;
    // A max below min is raised to min, so the range always has at least one position.
    s.max = std::max(si->nMin, si->nMax);
  }
  // The page is capped at the range's size: min 0, max 9 and nPage 50 give a page of 10.
  if ((si->fMask & SIF_PAGE) != 0) s.page = static_cast<int>(std::min<UINT>(si->nPage, static_cast<UINT>(s.max - s.min + 1)));
  if ((si->fMask & SIF_POS) != 0) s.pos = si->nPos;
  // pos is clamped on every call, even when only the range or page changed: pos 95 with a new max
  // of 49 and page 10 becomes 40.
  s.pos = std::clamp(s.pos, s.min, MaxScrollPos(s));
  if ((si->fMask & (SIF_RANGE | SIF_PAGE)) != 0) {
    const bool useful = BarUseful(s);
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // With SIF_DISABLENOSCROLL a bar with nothing to scroll stays shown but disabled; without it,
    // the bar is shown or hidden by its usefulness.
    if ((si->fMask & SIF_DISABLENOSCROLL) != 0) {
      s.disabled = !useful;
      if ((w->style & flag) == 0) {
        w->style |= flag;
        // SWP_FRAMECHANGED lays the frame out again, so the client area makes or gives back room
        // for the bar.
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    } else {
      s.disabled = false;
      if (useful != ((w->style & flag) != 0)) {
        w->style = useful ? (w->style | flag) : (w->style & ~flag);
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    // SetWindowPos may send messages that destroy the window, so w is looked up again.
    if ((w = Find(h)) == nullptr) return 0;
  }
  if (redraw) RedrawBars(w);
  return (bar == SB_VERT ? w->vbar : w->hbar).pos;
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(h, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  UI_CALL(GetScrollInfo(h, bar, si));
  Window* w = Find(h);
  if (w == nullptr || si == nullptr || (bar != SB_VERT && bar != SB_HORZ)) return FALSE;
  const ScrollState& s = bar == SB_VERT ? w->vbar : w->hbar;
  if ((si->fMask & SIF_RANGE) != 0) si->nMin = s.min, si->nMax = s.max;
  if ((si->fMask & SIF_PAGE) != 0) si->nPage = static_cast<UINT>(s.page);
  if ((si->fMask & SIF_POS) != 0) si->nPos = s.pos;
  // While dragging, nTrackPos reports the thumb's position; otherwise it equals pos.
  if ((si->fMask & SIF_TRACKPOS) != 0) si->nTrackPos = s.tracking ? s.trackPos : s.pos;
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  // The old position is read first, because this call returns the old position and SetScrollInfo
  // returns the new one.
  const int old = GetScrollPos(h, bar);
  si.nPos = pos;
  SetScrollInfo(h, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND h, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  // A failed query also returns 0, the same as position 0.
  return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(h, bar, &si)) return FALSE;
  if (minPos != nullptr) *minPos = si.nMin;
  if (maxPos != nullptr) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  if (bar == SB_CTL) return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
  UI_CALL(ShowScrollBar(h, bar, show));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  DWORD flags = 0;
  if (bar == SB_VERT || bar == SB_BOTH) flags |= WS_VSCROLL;
  if (bar == SB_HORZ || bar == SB_BOTH) flags |= WS_HSCROLL;
  // SB_BOTH sets both flags; the frame is laid out again only when the style actually changes.
  const DWORD style = show ? (w->style | flags) : (w->style & ~flags);
  if (style != w->style) {
    w->style = style;
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  // Only ESB_DISABLE_BOTH disables; values that name one arrow leave the control enabled.
  if (bar == SB_CTL) return EnableWindow(h, arrows != ESB_DISABLE_BOTH), TRUE;
  UI_CALL(EnableScrollBar(h, bar, arrows));
  Window* w = Find(h);
  if (w == nullptr) return FALSE;
  // For standard bars too, the state holds one disabled flag, set only for ESB_DISABLE_BOTH.
  const bool disabled = arrows == ESB_DISABLE_BOTH;
  if (bar == SB_VERT || bar == SB_BOTH) w->vbar.disabled = disabled;
  if (bar == SB_HORZ || bar == SB_BOTH) w->hbar.disabled = disabled;
  RedrawBars(w);
  return TRUE;
}
