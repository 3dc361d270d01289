// The frame that gives a control skinned scroll bars: taking the control
// over, the control's replaced window procedure, and the frame's messages.
//
// [SECTION] The clipping window
// [SECTION] Taking over a control
// [SECTION] The control's window procedure
// [SECTION] Frame messages
#include "lobby/skin/SkinScrollWnd.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// [SECTION] The clipping window
// ---------------------------------------------------------------------------

LRESULT CSkinScrollLimit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The clipping window is the control's parent, so the control's notifications arrive here
  // instead of at the dialog.
  if (message == WM_NOTIFY || message == WM_COMMAND) {
    // The control was made to tell the dialog it lives in; it still does,
    // through here. A dialog with an object reflects the notification to
    // the control itself; without one, this window offers it first.
    const HWND frame = ::GetParent(m_hWnd);
    // The target is the frame's parent, the dialog the control used to live in.
    const HWND target = frame != nullptr ? ::GetParent(frame) : nullptr;
    if (target != nullptr && CWnd::FromHandlePermanent(target) != nullptr) {
      return ::SendMessage(target, message, wParam, lParam);
    }
    LRESULT result = 0;
    // The message map gets the message first; what it leaves unhandled goes on to the dialog
    // window.
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return target != nullptr ? ::SendMessage(target, message, wParam, lParam) : 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// [SECTION] Taking over a control
// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSkinScrollWnd, CWnd)
  ON_MESSAGE(WM_SKINSCROLL_LAYOUT, &CSkinScrollWnd::OnLayoutClip)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSkinScrollWnd::CSkinScrollWnd()
    : m_nScrollWid(16),
      m_hBmp(nullptr),
      m_bOp(FALSE),
      m_nAngleType(SKIN_CORNER_NONE),
      m_funOldProc(nullptr),
      m_hControl(nullptr),
      m_bAutoDelete(FALSE),
      m_bDestroying(FALSE) {}

CSkinScrollWnd::~CSkinScrollWnd() = default;

CSkinScrollWnd* AttachSkinScrollBars(CWnd* control, HBITMAP bitmap) {
  // On failure the object is deleted at once; on success PostNcDestroy deletes it.
  auto* frame = new CSkinScrollWnd;
  if (!frame->AttachTo(control, bitmap)) {
    if (frame->m_hWnd != nullptr) {
      frame->DestroyWindow();  // deletes nothing: not yet auto-deleting
    }
    delete frame;
    return nullptr;
  }
  // From here the frame lives as long as its window.
  frame->m_bAutoDelete = TRUE;
  return frame;
}

BOOL CSkinScrollWnd::AttachTo(CWnd* control, HBITMAP bitmap) {
  // The control's window must exist and have a parent, and this frame must not be created yet.
  if (control == nullptr || !::IsWindow(control->m_hWnd) || m_hWnd != nullptr) return FALSE;
  const HWND h = control->m_hWnd;
  const HWND parent = ::GetParent(h);
  if (parent == nullptr) return FALSE;
  m_hBmp = bitmap;
  BITMAP bm{};
  // The bar width is the bitmap's width divided by 9, as in CSkinScrollBar. Otherwise it stays 16.
  if (bitmap != nullptr && ::GetObject(bitmap, sizeof bm, &bm) != 0 && bm.bmWidth >= 9) m_nScrollWid = bm.bmWidth / 9;

  CRect rect;
  ::GetWindowRect(h, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
  const int id = ::GetDlgCtrlID(h);
  const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLong(h, GWL_EXSTYLE));

  // The border and the sunken edge go round the frame instead, outside
  // the bars.
  DWORD frameStyle = WS_CHILD | WS_CLIPCHILDREN | (style & WS_VISIBLE);
  // Tab goes on into the control, as it did before the frame was round it.
  DWORD frameExStyle = WS_EX_CONTROLPARENT;
  int inset = 0;
  // The inset is the width taken by the moved border and edge, on each side. With a 1-pixel border
  // and a 2-pixel edge, inset 3 turns a 100×80 control into 94×74 inside.
  if ((style & WS_BORDER) != 0) {
    frameStyle |= WS_BORDER;
    inset += ::GetSystemMetrics(SM_CXBORDER);
    ::SetWindowLong(h, GWL_STYLE, static_cast<LONG>(style & ~WS_BORDER));
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
    frameExStyle |= WS_EX_CLIENTEDGE;
    inset += ::GetSystemMetrics(SM_CXEDGE);
    ::SetWindowLong(h, GWL_EXSTYLE, static_cast<LONG>(exStyle & ~WS_EX_CLIENTEDGE));
  }
  const int innerW = std::max(0, rect.Width() - 2 * inset), innerH = std::max(0, rect.Height() - 2 * inset);

  // The frame takes the control's place and its dialog ID.
  if (!CreateEx(frameExStyle, nullptr, "SkinScrollBarFrame", frameStyle, rect, CWnd::FromHandle(parent),
                static_cast<UINT>(id))) {
    return FALSE;
  }
  // Just above the control in the dialog's order, where the control was.
  ::SetWindowPos(m_hWnd, h, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The bars are created without WS_VISIBLE. OnControlNcCalcSize shows whichever ones the
  // control's style asks for.
  if (!m_wndLimit.CreateEx(WS_EX_CONTROLPARENT, nullptr, "LIMIT", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                           CRect(0, 0, innerW, innerH), this, kSkinScrollLimitId) ||
      !m_sbHorz.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 0, 0), this, kSkinScrollHorzId) ||
      !m_sbVert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kSkinScrollVertId)) {
    // After a partial failure the caller destroys the frame, which takes any children created so
    // far.
    return FALSE;
  }
  m_sbHorz.SetSkinBitmap(bitmap);
  m_sbVert.SetSkinBitmap(bitmap);

  m_hControl = h;
  ::SetParent(h, m_wndLimit.m_hWnd);
  ::SetWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_funOldProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinScrollControlProc)));
  // Moved and measured anew: its client area and the bars follow.
  ::SetWindowPos(h, nullptr, 0, 0, innerW, innerH, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // A periodic check that catches scroll changes the control makes without erasing.
  SetTimer(kSkinScrollSyncTimer, 500, nullptr);
  return TRUE;
}

// ---------------------------------------------------------------------------
// [SECTION] The control's window procedure
// ---------------------------------------------------------------------------

LRESULT SkinScrollControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtr(h, GWLP_USERDATA));
  // The frame is gone or the procedure was restored, so default handling is all that is left.
  if (frame == nullptr || frame->m_funOldProc == nullptr) return ::DefWindowProc(h, message, wParam, lParam);
  // The old procedure is saved first because OnControlDestroy may delete the frame.
  const WNDPROC old = frame->m_funOldProc;
  if (message == WM_DESTROY) {
    frame->OnControlDestroy();  // may delete the frame
    return ::CallWindowProc(old, h, message, wParam, lParam);
  }
  RECT window{};
  auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
  // The window rectangle is saved because the old procedure overwrites rgrc[0] with the client
  // rectangle.
  if (message == WM_NCCALCSIZE && wParam != 0 && params != nullptr) window = params->rgrc[0];
  const LRESULT result = ::CallWindowProc(old, h, message, wParam, lParam);
  // The old procedure may have taken the control back.
  frame = reinterpret_cast<CSkinScrollWnd*>(::GetWindowLongPtr(h, GWLP_USERDATA));
  // While m_bOp is set, the frame itself is moving or scrolling the control, so syncing and
  // relayout are skipped, avoiding recursion.
  if (frame == nullptr || frame->m_bOp) return result;
  if (message == WM_ERASEBKGND) {
    const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
    // Each erase pulls the control's scroll state into the bars that its style shows.
    if ((style & WS_VSCROLL) != 0) frame->SyncBar(SB_VERT, false);
    if ((style & WS_HSCROLL) != 0) frame->SyncBar(SB_HORZ, false);
  } else if (message == WM_NCCALCSIZE && wParam != 0 && params != nullptr) {
    frame->OnControlNcCalcSize(params, window);
  }
  return result;
}

void CSkinScrollWnd::SyncBar(int bar, bool always) {
  // Does nothing once the control's window is gone.
  if (!::IsWindow(m_hControl)) return;
  CSkinScrollBar& sb = bar == SB_VERT ? m_sbVert : m_sbHorz;
  if (sb.m_hWnd == nullptr) return;
  SCROLLINFO control{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(m_hControl, bar, &control);
  SCROLLINFO skin{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  sb.GetScrollInfo(&skin);
  // The values are copied only when something differs, or when the caller forces it after
  // forwarding a command.
  const bool differs = control.nMin != skin.nMin || control.nMax != skin.nMax || control.nPage != skin.nPage ||
                       control.nPos != skin.nPos;
  if (always || differs) {
    control.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    sb.SetScrollInfo(&control, TRUE);
    // Only passive syncs change the enabled state. Range 0..99 with page 100 disables the bar;
    // page 50 enables it.
    if (!always) sb.EnableWindow(control.nMax >= static_cast<int>(control.nPage));
  }
}

void CSkinScrollWnd::OnControlNcCalcSize(NCCALCSIZE_PARAMS* params, const RECT& window) {
  RECT& client = params->rgrc[0];
  const DWORD style = static_cast<DWORD>(::GetWindowLong(m_hControl, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLong(m_hControl, GWL_EXSTYLE));
  const bool vert = (style & WS_VSCROLL) != 0, horz = (style & WS_HSCROLL) != 0;
  const bool left = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
  const int s = m_nScrollWid;
  if (vert) {
    // The control reserved bars of system width. Widening the client by the difference leaves an
    // s-pixel strip: with a system width of 17 and s 16, the client gains 1 pixel.
    const int extra = ::GetSystemMetrics(SM_CXVSCROLL) - s;
    if (left) client.left -= extra;
    else client.right += extra;
  }
  if (horz) client.bottom += ::GetSystemMetrics(SM_CYHSCROLL) - s;
  // After the layout the control's window starts at the frame's client
  // origin, so its client area relative to its window is where it shows
  // in the frame.
  const CRect c(client.left - window.left, client.top - window.top, client.right - window.left,
                client.bottom - window.top);
  if (vert) {
    // A left bar goes just before the client area, a right bar just after it, over the control's
    // own bar strip.
    const int x = left ? c.left - s : c.right;
    m_sbVert.SetWindowPos(nullptr, x, c.top, s, c.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    m_sbVert.ShowWindow(SW_HIDE);
  }
  if (horz) {
    m_sbHorz.SetWindowPos(nullptr, c.left, c.bottom, c.Width(), s, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    m_sbHorz.ShowWindow(SW_HIDE);
  }
  m_nAngleType = vert && horz ? (left ? SKIN_CORNER_LEFT : SKIN_CORNER_RIGHT) : SKIN_CORNER_NONE;
  // Posted, so the clipping window is resized after this WM_NCCALCSIZE finishes, not inside it.
  PostMessage(WM_SKINSCROLL_LAYOUT, vert ? 1 : 0, left ? 1 : 0);
}

void CSkinScrollWnd::OnControlDestroy() {
  const HWND h = m_hControl;
  m_hControl = nullptr;
  if (h == nullptr) return;
  ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_funOldProc));
  ::SetWindowLongPtr(h, GWLP_USERDATA, 0);
  if (m_bDestroying || m_hWnd == nullptr) return;  // the frame goes with its dialog
  // The control alone goes: it leaves where the frame stood, and the
  // frame goes with it.
  const HWND parent = ::GetParent(m_hWnd);
  CRect rect;
  GetWindowRect(&rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
  ::SetParent(h, parent);
  ::MoveWindow(h, rect.left, rect.top, rect.Width(), rect.Height(), FALSE);
  // With auto-delete set, destroying the frame also deletes this object; the caller has already
  // saved what it needs.
  DestroyWindow();
}

// ---------------------------------------------------------------------------
// [SECTION] Frame messages
// ---------------------------------------------------------------------------

LRESULT CSkinScrollWnd::OnLayoutClip(WPARAM wParam, LPARAM lParam) {
  if (!::IsWindow(m_hControl)) return 0;
  // wParam says a vertical bar exists and lParam says it is on the left, as posted by
  // OnControlNcCalcSize.
  const bool vert = wParam != 0, left = lParam != 0;
  const int s = m_nScrollWid;
  // Keeps SkinScrollControlProc from relaying out while the control moves.
  m_bOp = TRUE;
  CRect limit;
  GetClientRect(&limit);
  // The clipping window is cut back by each bar's width, which hides the control's own bar strips
  // behind the skinned bars.
  if (m_sbHorz.IsWindowVisible()) limit.bottom -= s;
  int x = 0;
  if (vert) {
    if (left) {
      limit.left += s;
      // Moving the control s pixels left inside a window that starts s pixels in puts it at the
      // frame's left edge, with its own left strip clipped away.
      x = -s;
    } else {
      limit.right -= s;
    }
  }
  m_wndLimit.SetWindowPos(nullptr, limit.left, limit.top, std::max(0, limit.Width()), std::max(0, limit.Height()),
                          SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(m_hControl, nullptr, x, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_bOp = FALSE;
  // The corner box may have appeared or moved.
  Invalidate(FALSE);
  return 0;
}

void CSkinScrollWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The control fills the frame's client area. Its WM_NCCALCSIZE then replaces the bars, and the
  // posted message re-clips it.
  if (cx > 0 && cy > 0 && ::IsWindow(m_hControl)) {
    ::SetWindowPos(m_hControl, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CSkinScrollWnd::Forward(UINT message, UINT code, UINT pos, CScrollBar* bar) {
  const bool vert = message == WM_VSCROLL;
  CSkinScrollBar& own = vert ? m_sbVert : m_sbHorz;
  // Acts only on commands from this frame's own bar of the matching direction.
  if (bar == nullptr || bar->m_hWnd != own.m_hWnd || !::IsWindow(m_hControl)) return;
  m_bOp = TRUE;
  ::SendMessage(m_hControl, message, MAKEWPARAM(code, pos), 0);
  m_bOp = FALSE;
  // After anything but live tracking, the bar takes the control's resulting values. During
  // tracking the bar keeps its own track position.
  if (code != SB_THUMBTRACK) SyncBar(vert ? SB_VERT : SB_HORZ, true);
}

void CSkinScrollWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { Forward(WM_VSCROLL, code, pos, bar); }
void CSkinScrollWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { Forward(WM_HSCROLL, code, pos, bar); }

void CSkinScrollWnd::OnTimer(UINT_PTR id) {
  if (id != kSkinScrollSyncTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // Only visible bars are synced; bars being dragged are skipped.
  if (m_sbVert.IsWindowVisible() && !m_sbVert.IsDragging()) SyncBar(SB_VERT, false);
  if (m_sbHorz.IsWindowVisible() && !m_sbHorz.IsDragging()) SyncBar(SB_HORZ, false);
}

void CSkinScrollWnd::OnPaint() {
  CPaintDC dc(this);
  // Only the corner box is painted here; the children cover the rest.
  if (m_nAngleType == SKIN_CORNER_NONE || m_hBmp == nullptr) return;
  CRect client;
  GetClientRect(&client);
  const int s = m_nScrollWid;
  CDC cells;
  cells.CreateCompatibleDC(&dc);
  const HGDIOBJ old = cells.SelectObject(static_cast<HGDIOBJ>(m_hBmp));
  const int x = m_nAngleType == SKIN_CORNER_LEFT ? 0 : client.right - s;
  const int row = m_nAngleType == SKIN_CORNER_LEFT ? 1 : 0;
  // The corner cell is column 8: row 1 when the vertical bar is on the left, row 0 when it is on
  // the right.
  dc.BitBlt(x, client.bottom - s, s, s, &cells, 8 * s, row * s, SRCCOPY);
  cells.SelectObject(old);
}

BOOL CSkinScrollWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinScrollWnd::OnDestroy() {
  // Set before the children go, so OnControlDestroy leaves the control in place and does not
  // destroy the frame a second time.
  m_bDestroying = TRUE;
  KillTimer(kSkinScrollSyncTimer);
  CWnd::OnDestroy();
}

void CSkinScrollWnd::PostNcDestroy() {
  // Only frames made by AttachSkinScrollBars set auto-delete.
  if (m_bAutoDelete) delete this;
}
