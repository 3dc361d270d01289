// Default processing: DefWindowProc with the non-client model (frame and
// caption sizes, hit codes, frame painting, caption buttons), moving by
// the caption and sizing by the border, the system commands, and the
// minimum and maximum sizes.
//
// [SECTION] Frame and caption geometry, hit testing
// [SECTION] Frame painting
// [SECTION] Minimum and maximum sizes, moving and sizing
// [SECTION] Caption buttons, cursors and class brushes
// [SECTION] Default message handlers: what DefWindowProc does with each message
//
// Limits: caption buttons close, maximise and minimise; there is no system
//   menu.
// Depends on: WinPrivate.h; the drawing layer for frames.
#include <algorithm>
#include <cstring>

#include "platform/ui/WinPrivate.h"

namespace platform::ui {

// ---------------------------------------------------------------------------
// [SECTION] Frame and caption geometry, hit testing
// ---------------------------------------------------------------------------

RECT FrameInsets(DWORD style, DWORD exStyle, bool) {
  // Thick, dialog and thin borders are tried in that order, and only the first one present counts.
  // Client and static edges add to it. The third parameter is unused. Example with SM_CXFRAME 4,
  // SM_CXEDGE 2 and SM_CYCAPTION 18: a thick, captioned, client-edged window gets insets 6, 24, 6,
  // 6.
  int edge = 0;
  if ((style & WS_THICKFRAME) != 0) {
    edge = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  } else if ((style & WS_BORDER) != 0) {
    edge = GetSystemMetrics(SM_CXBORDER);
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) edge += GetSystemMetrics(SM_CXEDGE);
  if ((exStyle & WS_EX_STATICEDGE) != 0) edge += GetSystemMetrics(SM_CXBORDER);
  RECT r{edge, edge, edge, edge};
  // WS_CAPTION is two bits, and both must be set for a caption band.
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
  return r;
}

namespace {

bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// The widths of the outer frame alone (no caption, no client edge).
RECT OuterFrame(const Window* w) {
  // The edge styles are removed first and then the caption height, leaving only the border width
  // on each side.
  RECT in = FrameInsets(w->style, w->exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
  if (HasCaption(w)) in.top -= GetSystemMetrics(SM_CYCAPTION);
  return in;
}

// The caption band and its buttons, window coordinates.
RECT CaptionRect(const Window* w) {
  const RECT in = OuterFrame(w);
  const int width = w->rect.right - w->rect.left;
  // The caption spans the window width inside the side borders and sits directly below the top
  // border.
  return RECT{in.left, in.top, width - in.right, in.top + GetSystemMetrics(SM_CYCAPTION)};
}

// Caption button rectangles: 0 close, 1 maximise, 2 minimise (empty when
// the window has none).
RECT CaptionButton(const Window* w, int which) {
  // Buttons are squares 4 pixels shorter than the caption, inset 2 from its right. Close is
  // rightmost; maximise and minimise each sit one size further left, with a 2-pixel gap after
  // close only. With caption right 200 and size 14: close 184..198, maximise 168..182, minimise
  // 154..168.
  if (!HasCaption(w) || (w->style & WS_SYSMENU) == 0) return RECT{0, 0, 0, 0};
  const RECT c = CaptionRect(w);
  const int size = c.bottom - c.top - 4;
  const bool minMax = (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  // Without either box style only the close button exists. Either box style gives both other
  // buttons, and hit testing turns a missing one into caption.
  if (which > 0 && !minMax) return RECT{0, 0, 0, 0};
  int right = c.right - 2;
  for (int i = 0; i < which; ++i) right -= size + (i == 0 ? 2 : 0);
  return RECT{right - size, c.top + 2, right, c.top + 2 + size};
}

}  // namespace

LRESULT DefNcCalcSize(Window* w, NCCALCSIZE_PARAMS* p) {
  RECT& r = p->rgrc[0];
  // A minimised window has an empty client rectangle at its top-left.
  if ((w->style & WS_MINIMIZE) != 0) {
    r.right = r.left;
    r.bottom = r.top;
    return 0;
  }
  // rgrc[0] comes in as the window rectangle and goes out as the client rectangle.
  const RECT in = FrameInsets(w->style, w->exStyle, !w->IsTopLevel());
  r.left += in.left;
  r.top += in.top;
  r.right -= in.right;
  r.bottom -= in.bottom;
  // A scroll bar is taken out only when the area is at least as large as the bar. The final max
  // calls keep the client rectangle from inverting.
  if ((w->style & WS_VSCROLL) != 0 && r.right - r.left >= GetSystemMetrics(SM_CXVSCROLL)) {
    if ((w->exStyle & WS_EX_LEFTSCROLLBAR) != 0) r.left += GetSystemMetrics(SM_CXVSCROLL);
    else r.right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if ((w->style & WS_HSCROLL) != 0 && r.bottom - r.top >= GetSystemMetrics(SM_CYHSCROLL)) {
    r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  }
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return 0;
}

int DefNcHitTest(Window* w, POINT p) {
  const RECT r = ScreenRect(w);
  if (!InRect(r, p)) return HTNOWHERE;
  // The client area is tested first. Everything below uses window-local coordinates.
  if (InRect(ClientScreenRect(w), p)) return HTCLIENT;
  const POINT local{p.x - r.left, p.y - r.top};
  if (InRect(StdScrollRect(w, SB_VERT), local)) return HTVSCROLL;
  if (InRect(StdScrollRect(w, SB_HORZ), local)) return HTHSCROLL;
  // Sizing borders exist only on a thick frame that is neither maximised nor minimised. A border
  // point counts as a corner when it lies within one caption height of the adjacent edge. With f 4
  // and corner 18, local point (2, 10) is left and near the top, so the result is HTTOPLEFT.
  if ((w->style & WS_THICKFRAME) != 0 && (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const bool left = local.x < f, right = local.x >= width - f;
    const bool top = local.y < f, bottom = local.y >= height - f;
    if (left || right || top || bottom) {
      const bool nearLeft = local.x < corner, nearRight = local.x >= width - corner;
      const bool nearTop = local.y < corner, nearBottom = local.y >= height - corner;
      if ((left && nearTop) || (top && nearLeft)) return HTTOPLEFT;
      if ((right && nearTop) || (top && nearRight)) return HTTOPRIGHT;
      if ((left && nearBottom) || (bottom && nearLeft)) return HTBOTTOMLEFT;
      if ((right && nearBottom) || (bottom && nearRight)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  }
  // A button that is drawn but lacks its box style answers as caption, so a press there moves the
  // window.
  if (HasCaption(w) && InRect(CaptionRect(w), local)) {
    if (InRect(CaptionButton(w, 0), local)) return HTCLOSE;
    if (InRect(CaptionButton(w, 1), local)) return (w->style & WS_MAXIMIZEBOX) != 0 ? HTMAXBUTTON : HTCAPTION;
    if (InRect(CaptionButton(w, 2), local)) return (w->style & WS_MINIMIZEBOX) != 0 ? HTMINBUTTON : HTCAPTION;
    return HTCAPTION;
  }
  // Remaining frame pixels, including those of a non-sizing border, are plain border.
  return HTBORDER;
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Frame painting
// ---------------------------------------------------------------------------

void FillColour(HDC dc, const RECT& r, int sysColour) { FillRect(dc, &r, GetSysColorBrush(sysColour)); }

void DrawGlyph(HDC dc, const RECT& b, int which) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  // Glyphs are centred in the button with half-size d, a quarter of the button width: 0 is a
  // cross, 1 a square, 2 a bar along the bottom. The +1 on some LineTo ends reaches the pixel that
  // LineTo leaves undrawn.
  const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2, d = (b.right - b.left) / 4;
  if (which == 0) {
    MoveToEx(dc, cx - d, cy - d, nullptr);
    LineTo(dc, cx + d + 1, cy + d + 1);
    MoveToEx(dc, cx + d, cy - d, nullptr);
    LineTo(dc, cx - d - 1, cy + d + 1);
  } else if (which == 1) {
    MoveToEx(dc, cx - d, cy - d, nullptr);
    LineTo(dc, cx + d, cy - d);
    LineTo(dc, cx + d, cy + d);
    LineTo(dc, cx - d, cy + d);
    LineTo(dc, cx - d, cy - d);
  } else {
    MoveToEx(dc, cx - d, cy + d, nullptr);
    LineTo(dc, cx + d + 1, cy + d);
  }
  SelectObject(dc, old);
  // The old pen goes back into the DC before the new one is deleted.
  DeleteObject(pen);
}

}  // namespace

void DefNcPaint(Window* w) {
  if ((w->style & WS_MINIMIZE) != 0) return;
  const HWND h = w->handle;
  // The window DC covers the frame in window coordinates, and it is released at the end.
  HDC dc = GetWindowDC(h);
  if (dc == nullptr) return;
  const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  RECT whole{0, 0, width, height};
  const RECT in = OuterFrame(w);
  // Thick and dialog frames fill the four border strips with the face colour, then draw a raised
  // edge around the whole window. A plain border is a 1-pixel line.
  if ((w->style & (WS_THICKFRAME | WS_DLGFRAME)) != 0 || (w->exStyle & WS_EX_DLGMODALFRAME) != 0) {
    RECT r = whole;
    FillColour(dc, RECT{0, 0, width, in.top}, COLOR_BTNFACE);
    FillColour(dc, RECT{0, height - in.bottom, width, height}, COLOR_BTNFACE);
    FillColour(dc, RECT{0, 0, in.left, height}, COLOR_BTNFACE);
    FillColour(dc, RECT{width - in.right, 0, width, height}, COLOR_BTNFACE);
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  } else if ((w->style & WS_BORDER) != 0) {
    HBRUSH b = GetSysColorBrush(COLOR_WINDOWFRAME);
    RECT t{0, 0, width, 1}, bo{0, height - 1, width, height}, l{0, 0, 1, height}, ri{width - 1, 0, width, height};
    FillRect(dc, &t, b);
    FillRect(dc, &bo, b);
    FillRect(dc, &l, b);
    FillRect(dc, &ri, b);
  }
  if (HasCaption(w)) {
    const RECT c = CaptionRect(w);
    // The caption colour follows whether this window is the active one in the shared input state.
    const bool active = Input().active == h;
    FillColour(dc, c, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT t = c;
    t.left += 4;
    // The title ends at the minimise button. When that button is empty its left is 0, and the
    // title runs to the caption's right edge.
    t.right = CaptionButton(w, 2).left > 0 ? CaptionButton(w, 2).left : c.right;
    DrawText(dc, w->text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    for (int i = 0; i < 3; ++i) {
      RECT b = CaptionButton(w, i);
      if (RectEmpty(b)) continue;
      FillColour(dc, b, COLOR_BTNFACE);
      DrawEdge(dc, &b, EDGE_RAISED, BF_RECT);
      DrawGlyph(dc, b, i);
    }
  }
  if ((w->exStyle & WS_EX_CLIENTEDGE) != 0) {
    // The sunken edge lies 2 pixels outside the client rectangle and is widened over any scroll
    // bars, so they sit inside it.
    RECT e = w->client;
    e.left -= 2, e.top -= 2, e.right += 2, e.bottom += 2;
    if ((w->style & WS_VSCROLL) != 0) {
      if ((w->exStyle & WS_EX_LEFTSCROLLBAR) != 0) e.left -= GetSystemMetrics(SM_CXVSCROLL);
      else e.right += GetSystemMetrics(SM_CXVSCROLL);
    }
    if ((w->style & WS_HSCROLL) != 0) e.bottom += GetSystemMetrics(SM_CYHSCROLL);
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  }
  // The standard scroll bars are drawn last, over the frame fill.
  DrawStdScrollBars(w, dc);
  ReleaseDC(h, dc);
}

// ---------------------------------------------------------------------------
// [SECTION] Minimum and maximum sizes, moving and sizing
// ---------------------------------------------------------------------------

MINMAXINFO QueryMinMax(Window* w) {
  MINMAXINFO mm{};
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int fx = 0, fy = 0;
  // The maximised size and position reach one frame width past the work area, or past the parent's
  // client area for a child, which places the sizing border outside it.
  if ((w->style & WS_THICKFRAME) != 0) fx = fy = GetSystemMetrics(SM_CXFRAME);
  if (w->IsTopLevel()) {
    mm.ptMaxSize = POINT{work.right - work.left + 2 * fx, work.bottom - work.top + 2 * fy};
    mm.ptMaxPosition = POINT{work.left - fx, work.top - fy};
  } else {
    mm.ptMaxSize = POINT{w->parent->client.right - w->parent->client.left + 2 * fx,
                         w->parent->client.bottom - w->parent->client.top + 2 * fy};
    mm.ptMaxPosition = POINT{-fx, -fy};
  }
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXSCREEN) + 12, GetSystemMetrics(SM_CYSCREEN) + 12};
  // The window's handler may change any of these values before they are returned.
  Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

void MoveSizeLoop(Window* w, int hit, POINT start) {
  const HWND h = w->handle;
  // A loop is started only while the left button is still physically down.
  if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) return;  // the button is already up
  if ((w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) return;
  Send(w, WM_ENTERSIZEMOVE);
  // Send can run code that destroys the window, so the pointer is looked up again by handle after
  // each Send here.
  if ((w = Find(h)) == nullptr) return;
  const RECT origin = w->rect;  // parent coordinates
  // Moving uses no limits; only sizing clamps.
  const MINMAXINFO mm = hit == HTCAPTION ? MINMAXINFO{} : QueryMinMax(w);
  // Each placement is computed from the original rectangle and the total pointer travel, not from
  // summed deltas.
  auto place = [&](POINT p) {
    const int dx = p.x - start.x, dy = p.y - start.y;
    RECT r = origin;
    if (hit == HTCAPTION) {
      r = OffsetRectBy(r, dx, dy);
    } else {
      const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
      const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
      const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
      const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
      auto clampW = [&](int v) { return std::clamp(v, static_cast<int>(mm.ptMinTrackSize.x), static_cast<int>(mm.ptMaxTrackSize.x)); };
      auto clampH = [&](int v) { return std::clamp(v, static_cast<int>(mm.ptMinTrackSize.y), static_cast<int>(mm.ptMaxTrackSize.y)); };
      // On a left or top edge the opposite edge stays fixed. With origin width 300 and dx -50, the
      // width becomes 350 after clamping, and left = right - 350.
      if (left) r.left = r.right - clampW(origin.right - origin.left - dx);
      if (right) r.right = r.left + clampW(origin.right - origin.left + dx);
      if (top) r.top = r.bottom - clampH(origin.bottom - origin.top - dy);
      if (bottom) r.bottom = r.top + clampH(origin.bottom - origin.top + dy);
    }
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  TrackPointer(
      h,
      [&](const MSG& m) {
        // The filter returns false to stop on any of these: the window is gone, the button is
        // released (after a final placement), or Escape is pressed.
        if (Find(h) == nullptr) return false;
        switch (m.message) {
          case WM_MOUSEMOVE:
          case WM_NCMOUSEMOVE:
            place(m.pt);
            return true;
          case WM_LBUTTONUP:
          case WM_NCLBUTTONUP:
            place(m.pt);
            return false;
          case WM_KEYDOWN:
            if (m.wParam == VK_ESCAPE) {
              // Escape puts the window back at its original rectangle.
              SetWindowPos(h, nullptr, origin.left, origin.top, origin.right - origin.left, origin.bottom - origin.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
              return false;
            }
            return true;
          default:
            return true;
        }
      },
      [] {}, 0);
  // WM_EXITSIZEMOVE is sent only if the window still exists.
  if ((w = Find(h)) != nullptr) Send(w, WM_EXITSIZEMOVE);
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Caption buttons, cursors and class brushes
// ---------------------------------------------------------------------------

// A press on a caption button: it acts when released over the same button.
void TrackCaptionButton(Window* w, int hit) {
  const HWND h = w->handle;
  // over is re-tested on every move and on release, so the command fires only if the button is
  // released over the hit part that was pressed.
  bool over = true;
  TrackPointer(
      h,
      [&](const MSG& m) {
        Window* self = Find(h);
        if (self == nullptr) return false;
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
          over = DefNcHitTest(self, m.pt) == hit;
          return true;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
          over = DefNcHitTest(self, m.pt) == hit;
          return false;
        }
        return true;
      },
      [] {}, 0);
  if ((w = Find(h)) == nullptr || !over) return;
  UINT cmd = SC_CLOSE;
  if (hit == HTMINBUTTON) cmd = SC_MINIMIZE;
  // The maximise button toggles between maximise and restore. The command carries the current
  // cursor position.
  if (hit == HTMAXBUTTON) cmd = (w->style & WS_MAXIMIZE) != 0 ? SC_RESTORE : SC_MAXIMIZE;
  Send(w, WM_SYSCOMMAND, cmd, MAKELPARAM(Input().cursor.x, Input().cursor.y));
}

HCURSOR CursorForHit(Window* w, int hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: return StandardCursor(IDC_SIZEWE);
    case HTTOP: case HTBOTTOM: return StandardCursor(IDC_SIZENS);
    case HTTOPLEFT: case HTBOTTOMRIGHT: return StandardCursor(IDC_SIZENWSE);
    case HTTOPRIGHT: case HTBOTTOMLEFT: return StandardCursor(IDC_SIZENESW);
    case HTCLIENT:
      // The class cursor applies only in the client area; the sizing hits get resize arrows.
      if (w->cls != nullptr && w->cls->wc.hCursor != nullptr) return w->cls->wc.hCursor;
      return StandardCursor(IDC_ARROW);
    default: return StandardCursor(IDC_ARROW);
  }
}

HBRUSH ClassBrush(const Window* w) {
  if (w->cls == nullptr) return nullptr;
  HBRUSH b = w->cls->wc.hbrBackground;
  const uintptr_t v = reinterpret_cast<uintptr_t>(b);
  // Class brush values 1..32 are the COLOR_ index plus one, as in COLOR_WINDOW + 1. Any other
  // value is used as a brush handle.
  if (v > 0 && v <= 32) return GetSysColorBrush(static_cast<int>(v) - 1);
  return b;
}

// ---------------------------------------------------------------------------
// [SECTION] Default message handlers: what DefWindowProc does with each message
// ---------------------------------------------------------------------------

LRESULT OnNcCreate(Window* w, WPARAM, LPARAM lParam) {
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  // A name given as an integer resource is not stored as window text.
  if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) StoreWindowText(w, cs->lpszName);
  return TRUE;
}

LRESULT OnNcCalcSize(Window* w, WPARAM wParam, LPARAM lParam) {
  // A non-zero wParam passes a full NCCALCSIZE_PARAMS. With zero, lParam is a single RECT, which
  // is converted in place through the same routine.
  if (wParam != 0) return DefNcCalcSize(w, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
  if (lParam != 0) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = *reinterpret_cast<RECT*>(lParam);
    DefNcCalcSize(w, &p);
    *reinterpret_cast<RECT*>(lParam) = p.rgrc[0];
  }
  return 0;
}

LRESULT OnNcHitTest(Window* w, WPARAM, LPARAM lParam) {
  return DefNcHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT OnNcPaint(Window* w, WPARAM, LPARAM) {
  DefNcPaint(w);
  return 0;
}

LRESULT OnNcActivate(Window* w, WPARAM, LPARAM) {
  // Repaints the caption so it shows the new active state.
  if (HasCaption(w) && IsShown(w)) DefNcPaint(w);
  return TRUE;
}

// A press on the frame starts what the part it hit does.
LRESULT OnNcLButtonDown(Window* w, WPARAM wParam, LPARAM lParam) {
  const int hit = static_cast<int>(wParam);
  const LPARAM pt = lParam;
  // Frame presses become system commands, with the hit code carried in the low four bits, so a
  // window procedure can handle WM_SYSCOMMAND. HTLEFT..HTBOTTOMRIGHT map to 1..8, and OnSysCommand
  // maps them back with HTLEFT - 1 + (wParam & 0xF).
  if (hit == HTCAPTION) return Send(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, pt);
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    return Send(w, WM_SYSCOMMAND, SC_SIZE | static_cast<UINT>(hit - HTLEFT + 1), pt);
  }
  if (hit == HTVSCROLL) return Send(w, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, pt);
  if (hit == HTHSCROLL) return Send(w, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, pt);
  if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) TrackCaptionButton(w, hit);
  return 0;
}

LRESULT OnNcLButtonDblClk(Window* w, WPARAM wParam, LPARAM lParam) {
  // A double click on the caption of a window with a maximise box toggles between maximise and
  // restore.
  if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX) != 0) {
    return Send(w, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) != 0 ? SC_RESTORE : SC_MAXIMIZE, lParam);
  }
  // Elsewhere the second press of a double click is a press.
  return OnNcLButtonDown(w, wParam, lParam);
}

LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
  const HWND h = w->handle;
  // The low four bits carry extra data, so they are masked off before matching.
  const UINT cmd = static_cast<UINT>(wParam) & 0xFFF0u;
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (cmd) {
    case SC_MOVE: MoveSizeLoop(w, HTCAPTION, p); return 0;
    case SC_SIZE: MoveSizeLoop(w, HTLEFT - 1 + static_cast<int>(wParam & 0xF), p); return 0;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
    // Close goes through WM_CLOSE so a window procedure may handle it. Only the default handler
    // destroys the window.
    case SC_CLOSE: return Send(w, WM_CLOSE);
    case SC_VSCROLL: TrackStdScrollBar(w, SB_VERT, p); return 0;
    case SC_HSCROLL: TrackStdScrollBar(w, SB_HORZ, p); return 0;
    default: return 0;
  }
}

LRESULT OnClose(Window* w, WPARAM, LPARAM) {
  DestroyWindow(w->handle);
  return 0;
}

LRESULT OnSetText(Window* w, WPARAM, LPARAM lParam) {
  StoreWindowText(w, reinterpret_cast<LPCSTR>(lParam));
  if (HasCaption(w) && IsShown(w)) DefNcPaint(w);
  return TRUE;
}

LRESULT OnGetText(Window* w, WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<char*>(lParam);
  if (out == nullptr || wParam == 0) return 0;
  // wParam is the buffer size including the terminator. With wParam 5 and text "abcdef", 4
  // characters are copied and 4 is returned.
  const size_t n = std::min(static_cast<size_t>(wParam) - 1, w->text.size());
  memcpy(out, w->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnGetTextLength(Window* w, WPARAM, LPARAM) { return static_cast<LRESULT>(w->text.size()); }

// A child asks its parent first; the parent may have set the shape.
LRESULT OnSetCursor(Window* w, WPARAM wParam, LPARAM lParam) {
  const HWND h = w->handle;
  // The parent is asked first, and a non-zero answer means the parent set the cursor. The child is
  // looked up again because the parent's handler may have destroyed it.
  if (!w->IsTopLevel() && (w->style & WS_CHILD) != 0) {
    if (Send(w->parent, WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
    if ((w = Find(h)) == nullptr) return TRUE;
  }
  // The hit code is the signed low word of lParam.
  const int hit = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
  SetCursor(CursorForHit(w, hit));
  return TRUE;
}

LRESULT OnMouseActivate(Window* w, WPARAM wParam, LPARAM lParam) {
  if (!w->IsTopLevel() && (w->style & WS_CHILD) != 0) {
    const LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
    // A non-zero answer from the parent wins; otherwise the default is MA_ACTIVATE.
    if (r != 0) return r;
  }
  return MA_ACTIVATE;
}

// An activated top-level window takes the focus unless one of its own
// windows has it.
LRESULT OnActivate(Window* w, WPARAM wParam, LPARAM) {
  if (LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE && w->IsTopLevel() && (w->style & WS_MINIMIZE) == 0) {
    Window* f = Find(Input().focus);
    // The focus is left alone if it is already in a window under this top-level window.
    if (f == nullptr || TopLevelOf(f) != w) SetFocus(w->handle);
  }
  return 0;
}

LRESULT OnEraseBkgnd(Window* w, WPARAM wParam, LPARAM) {
  HBRUSH b = ClassBrush(w);
  // Without a class brush nothing is erased, and the return of 0 reports that the background was
  // not erased.
  if (b == nullptr) return 0;
  RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillRect(reinterpret_cast<HDC>(wParam), &r, b);
  return 1;
}

LRESULT OnPaint(Window* w, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint validate the update region, so WM_PAINT stops arriving for it.
  BeginPaint(w->handle, &ps);
  EndPaint(w->handle, &ps);
  return 0;
}

// A sizable window keeps within its minimum and maximum tracking sizes.
LRESULT OnWindowPosChanging(Window* w, WPARAM, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (pos != nullptr && (pos->flags & SWP_NOSIZE) == 0 && (w->style & WS_THICKFRAME) != 0 &&
      (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) {
    const MINMAXINFO mm = QueryMinMax(w);
    // The upper bound is raised to the minimum when a handler made the maximum smaller, so
    // std::clamp always gets lo <= hi.
    pos->cx = std::clamp(pos->cx, static_cast<int>(mm.ptMinTrackSize.x), std::max<int>(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
    pos->cy = std::clamp(pos->cy, static_cast<int>(mm.ptMinTrackSize.y), std::max<int>(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
  }
  return 0;
}

// The change becomes WM_MOVE and WM_SIZE.
LRESULT OnWindowPosChanged(Window* w, WPARAM, LPARAM lParam) {
  const HWND h = w->handle;
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (pos == nullptr) return 0;
  if ((pos->flags & SWP_NOMOVE) == 0) {
    // WM_MOVE carries the client origin in parent coordinates, which is the window position plus
    // the client offset.
    Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
    if ((w = Find(h)) == nullptr) return 0;
  }
  // SWP_FRAMECHANGED also sends WM_SIZE, because the client area can change while the window size
  // stays the same.
  if ((pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0) {
    const WPARAM type = (w->style & WS_MINIMIZE) != 0 ? SIZE_MINIMIZED
                        : (w->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
    Send(w, WM_SIZE, type, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
  return 0;
}

// WM_CTLCOLORxxx: the system colours, a window's for edit boxes and lists.
LRESULT OnCtlColor(UINT message, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  // Edit boxes and list boxes get window colours; every other control gets the button face colour.
  const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

// A child passes the wheel on to its parent.
LRESULT OnMouseWheel(Window* w, WPARAM wParam, LPARAM lParam) {
  // A top-level window, or a non-child, ignores the wheel and returns 0.
  if (!w->IsTopLevel() && (w->style & WS_CHILD) != 0) return Send(w->parent, WM_MOUSEWHEEL, wParam, lParam);
  return 0;
}

LRESULT OnCancelMode(Window* w, WPARAM, LPARAM) {
  // Capture is released only if this window holds it.
  if (Input().capture == w->handle) ReleaseCapture();
  return 0;
}

LRESULT OnSetRedraw(Window* w, WPARAM wParam, LPARAM) {
  // Stores the redraw flag given in wParam.
  w->redraw = wParam != 0;
  return 0;
}

LRESULT OnSetIcon(Window* w, WPARAM wParam, LPARAM lParam) {
  // Any value other than ICON_BIG selects the small slot. The previous handle is returned.
  const int which = wParam == ICON_BIG ? 1 : 0;
  HICON old = w->icons[which];
  w->icons[which] = reinterpret_cast<HICON>(lParam);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetIcon(Window* w, WPARAM wParam, LPARAM) {
  return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? 1 : 0]);
}

}  // namespace

// The desktop has no behaviour of its own and uses the default processing.
LRESULT DesktopProc(HWND h, UINT message, WPARAM wp, LPARAM lp) { return DefWindowProc(h, message, wp, lp); }

}  // namespace platform::ui

using namespace platform::ui;

LRESULT DefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  UI_CALL(DefWindowProc(h, message, wParam, lParam));
  Window* w = Find(h);
  // An unknown handle gives 0 for every message.
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: return OnNcCreate(w, wParam, lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(w, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(w, wParam, lParam);
    case WM_NCPAINT: return OnNcPaint(w, wParam, lParam);
    case WM_NCACTIVATE: return OnNcActivate(w, wParam, lParam);
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return OnNcLButtonDblClk(w, wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(w, wParam, lParam);
    case WM_CLOSE: return OnClose(w, wParam, lParam);
    case WM_SETTEXT: return OnSetText(w, wParam, lParam);
    case WM_GETTEXT: return OnGetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(w, wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE: return OnMouseActivate(w, wParam, lParam);
    case WM_ACTIVATE: return OnActivate(w, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBkgnd(w, wParam, lParam);
    case WM_PAINT: return OnPaint(w, wParam, lParam);
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(w, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(w, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return OnCtlColor(message, wParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(w, wParam, lParam);
    case WM_CANCELMODE: return OnCancelMode(w, wParam, lParam);
    case WM_SETREDRAW: return OnSetRedraw(w, wParam, lParam);
    case WM_SETICON: return OnSetIcon(w, wParam, lParam);
    case WM_GETICON: return OnGetIcon(w, wParam, lParam);
    // Messages not listed here return 0.
    default: return 0;
  }
}
