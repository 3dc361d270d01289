// The skinned scroll bar: geometry and hit testing, painting from the skin
// bitmap, pressing, dragging, auto-repeat and hot tracking.
//
// [SECTION] Geometry
// [SECTION] Scroll information
// [SECTION] Painting
// [SECTION] Pointer and timers
// [SECTION] Dispatch
#include "lobby/skin/SkinScrollBar.h"

#include <algorithm>
#include <cstdint>

namespace {

// The cell size is the bitmap's width divided by this count, so a bitmap 144 pixels wide gives
// 16-pixel cells; a bitmap narrower than 9 pixels gives a cell size of 0, and then nothing is
// painted.
constexpr int kCellColumns = 9;
constexpr int kCap = 3;  // end caps of the thumb and track cells
// Because a thumb needs at least 6 free pixels (see below), the min with nFree in Layout never
// cuts a thumb below this length.
constexpr int kMinThumb = 6;
constexpr int kThumbNeedsFree = 5;  // free space a thumb needs beyond this

// Bitmap columns of a vertical bar's cells; a horizontal bar's are 4 on.
constexpr int kColArrowFirst = 0;
constexpr int kColArrowLast = 1;
constexpr int kColThumb = 2;
constexpr int kColTrack = 3;
// A horizontal bar adds this to every column index, so its thumb comes from column 6 and its track
// from column 7.
constexpr int kHorzColumns = 4;

// Rows are multiplied by the cell size to find a cell's top edge in the bitmap.
constexpr int kRowNormal = 0;
constexpr int kRowHot = 1;
constexpr int kRowPressed = 2;

// The product is formed in 64 bits, so page × free or room × delta cannot overflow int before the
// division; the quotient truncates toward zero. A zero divisor gives 0 instead of faulting.
int MulDiv64(int64_t a, int64_t b, int64_t c) { return c == 0 ? 0 : static_cast<int>(a * b / c); }

}  // namespace

// The default range is 0..100 with no page. A track position of -1 marks that no drag is running,
// and OnButtonUp sets it back to -1.
CSkinScrollBar::CSkinScrollBar()
    : m_hBmp(nullptr),
      m_nCell(0),
      m_nLength(0),
      m_si{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, -1},
      m_bDrag(FALSE),
      m_nDragPos(0),
      m_nClickPart(SKIN_SB_NONE),
      m_bAutoRepeat(FALSE),
      m_bPointerOff(FALSE),
      m_nHotPart(SKIN_SB_NONE),
      m_bTrackingLeave(FALSE) {}

void CSkinScrollBar::SetSkinBitmap(HBITMAP bitmap) {
  // If GetObject fails for a non-null bitmap, the cell size stays 0 and OnPaintBar draws nothing.
  m_hBmp = bitmap;
  // Without a bitmap the bar is plain, as wide as the system's.
  m_nCell = bitmap != nullptr ? 0 : GetSystemMetrics(SM_CXVSCROLL);
  BITMAP bm{};
  if (bitmap != nullptr && ::GetObject(bitmap, sizeof bm, &bm) != 0) m_nCell = bm.bmWidth / kCellColumns;
  // Before the window exists, the bitmap is only stored.
  if (m_hWnd != nullptr) Redraw();
}

// Without a window the bar counts as horizontal.
BOOL CSkinScrollBar::IsVertical() const { return m_hWnd != nullptr && (GetStyle() & SBS_VERT) != 0; }

// ---------------------------------------------------------------------------
// [SECTION] Geometry
// ---------------------------------------------------------------------------

SSkinBarLayout CSkinScrollBar::Layout(int length, int cell, const SCROLLINFO& info, int pos, bool forHitTest) {
  // Worked case: length 100, cell 16, range 0..99, page 10, pos 45. Free = 68, span = 100, room =
  // 90, thumb = max(6, 10·68/100 = 6) = 6, arrows = 16, spare = 62, thumb start = 16 + 62·45/90 =
  // 47.
  SSkinBarLayout l;
  l.nLength = std::max(0, length);
  cell = std::max(0, cell);
  l.nFree = std::max(0, l.nLength - 2 * cell);
  // The span is computed in 64 bits because nMax − nMin + 1 can exceed int for a full-width range.
  const int64_t span = static_cast<int64_t>(info.nMax) - info.nMin + 1;
  const int64_t page = static_cast<int64_t>(info.nPage);
  // A page at or beyond the whole range leaves no room to move.
  l.nRoom = static_cast<int>(std::max<int64_t>(0, span - page));
  // When the page covers the whole range, room is 0, so painting gets no thumb while hit testing
  // still gets one, centred; a press there still starts a drag.
  const bool thumb = l.nFree > kThumbNeedsFree && span > 0 && (l.nRoom != 0 || forHitTest);
  if (thumb) l.nThumbSize = std::min(l.nFree, std::max(kMinThumb, MulDiv64(page, l.nFree, span)));
  // When the two cells do not fit (length 20 with cell 16), each arrow takes half the length and
  // the track vanishes.
  l.nArrow = l.nFree == 0 ? l.nLength / 2 : cell;
  const int spare = l.nFree - l.nThumbSize;
  // The position is taken relative to nMin and pinned to 0..room, so an out-of-range position
  // leaves the thumb at one end.
  const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(pos) - info.nMin, 0, l.nRoom);
  l.nThumbStart = l.nArrow + (l.nRoom != 0 ? MulDiv64(spare, at, l.nRoom) : spare / 2);
  return l;
}

SSkinBarLayout CSkinScrollBar::CurrentLayout(bool forHitTest) const {
  int length = m_nLength;
  // Uses the WM_SIZE length when there is one; otherwise it measures the client rectangle along
  // the bar.
  if (length == 0 && m_hWnd != nullptr) {  // before the first WM_SIZE
    CRect client;
    GetClientRect(&client);
    length = IsVertical() ? client.Height() : client.Width();
  }
  // During a drag the layout follows the track position rather than nPos, so the thumb moves under
  // the pointer before the parent answers.
  return Layout(length, m_nCell, m_si, CurrentPos(), forHitTest);
}

CRect CSkinScrollBar::GetPartRect(int part) const {
  const SSkinBarLayout l = CurrentLayout(false);
  int from = 0, to = 0;
  // Positions along the bar; across, every part spans one cell. Without a thumb, page-up takes the
  // whole track between the arrows and page-down is empty.
  switch (part) {
    case SKIN_SB_LINEUP: to = l.nArrow; break;
    case SKIN_SB_PAGEUP: from = l.nArrow, to = l.nThumbSize > 0 ? l.nThumbStart : l.nLength - l.nArrow; break;
    case SKIN_SB_THUMB:
      if (l.nThumbSize > 0) from = l.nThumbStart, to = l.nThumbStart + l.nThumbSize;
      break;
    case SKIN_SB_PAGEDOWN:
      if (l.nThumbSize > 0) from = l.nThumbStart + l.nThumbSize, to = l.nLength - l.nArrow;
      break;
    case SKIN_SB_LINEDOWN: from = l.nLength - l.nArrow, to = l.nLength; break;
    default: break;
  }
  // Arrows of length 0 and a missing thumb come back as empty rectangles, and the painting code
  // skips those.
  if (to <= from) return CRect();
  return IsVertical() ? CRect(0, from, m_nCell, to) : CRect(from, 0, to, m_nCell);
}

int CSkinScrollBar::HitTest(CPoint point) const {
  const int along = Along(point), across = IsVertical() ? point.x : point.y;
  // Only negative coordinates are rejected across the bar, so the strip beyond the cells hits the
  // part beside it.
  if (along < 0 || across < 0) return SKIN_SB_NONE;
  const SSkinBarLayout l = CurrentLayout(true);
  if (along >= l.nLength) return SKIN_SB_NONE;
  if (along < l.nArrow) return SKIN_SB_LINEUP;
  if (along >= l.nLength - l.nArrow) return SKIN_SB_LINEDOWN;
  // Without a thumb, nThumbStart still splits the track: at the scroll position when there is
  // room, at the middle otherwise.
  if (along < l.nThumbStart) return SKIN_SB_PAGEUP;
  if (along < l.nThumbStart + l.nThumbSize) return SKIN_SB_THUMB;
  return SKIN_SB_PAGEDOWN;
}

// ---------------------------------------------------------------------------
// [SECTION] Scroll information
// ---------------------------------------------------------------------------

LRESULT CSkinScrollBar::OnSetScrollInfo(BOOL redraw, const SCROLLINFO* info) {
  // Only range, page and position are taken, unclamped; a track position passed in is ignored. A
  // null pointer returns 0 and changes nothing.
  if (info == nullptr) return 0;
  if ((info->fMask & SIF_RANGE) != 0) m_si.nMin = info->nMin, m_si.nMax = info->nMax;
  if ((info->fMask & SIF_PAGE) != 0) m_si.nPage = info->nPage;
  if ((info->fMask & SIF_POS) != 0) m_si.nPos = info->nPos;
  if (redraw) Redraw();
  return 1;
}

LRESULT CSkinScrollBar::OnGetScrollInfo(SCROLLINFO* info) const {
  // A null pointer returns 0. Each field is filled only if its flag is set in the caller's mask.
  if (info == nullptr) return 0;
  if ((info->fMask & SIF_RANGE) != 0) info->nMin = m_si.nMin, info->nMax = m_si.nMax;
  if ((info->fMask & SIF_PAGE) != 0) info->nPage = m_si.nPage;
  if ((info->fMask & SIF_POS) != 0) info->nPos = m_si.nPos;
  // Outside a drag the thumb stands at the position.
  if ((info->fMask & SIF_TRACKPOS) != 0) info->nTrackPos = m_bDrag ? m_si.nTrackPos : m_si.nPos;
  return 1;
}

void CSkinScrollBar::SendCommand(int code, int pos) {
  // Each part's code is its scroll command; only the two thumb codes carry a position, and
  // MAKEWPARAM keeps only its low 16 bits.
  const HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  const bool withPos = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  ::SendMessage(parent, IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, withPos ? pos : 0),
                reinterpret_cast<LPARAM>(m_hWnd));
}

// ---------------------------------------------------------------------------
// [SECTION] Painting
// ---------------------------------------------------------------------------

void CSkinScrollBar::Redraw() {
  // Invalidates without erasing; WM_ERASEBKGND is answered with 1 anyway.
  if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinScrollBar::DrawArrow(CDC* dc, CDC* cells, const CRect& part, int column, int row) const {
  if (part.IsRectEmpty()) return;
  const int s = m_nCell;
  // An arrow exactly one cell square is copied as is. A squeezed arrow (half the length on a short
  // bar) is stretched from the whole cell.
  if (part.Width() == s && part.Height() == s) {
    dc->BitBlt(part.left, part.top, s, s, cells, column * s, row * s, SRCCOPY);
  } else {
    dc->StretchBlt(part.left, part.top, part.Width(), part.Height(), cells, column * s, row * s, s, s, SRCCOPY);
  }
}

void CSkinScrollBar::DrawThumb(CDC* dc, CDC* cells, const CRect& part, int column, int row) const {
  if (part.IsRectEmpty()) return;
  const int s = m_nCell;
  const int sx = column * s, sy = row * s;
  // With 16-pixel cells, cap = 3 and middle = 10. A 40-pixel vertical thumb gets a 3-pixel top,
  // middle tiles of 10, 10, 10 and 4, and a 3-pixel bottom.
  const int cap = std::min(kCap, s / 2);
  const int middle = s - 2 * cap;
  if (IsVertical()) {
    const int len = part.Height();
    // For a very short part the caps shrink to half its length, so top and bottom never overlap.
    const int c = std::min(cap, len / 2);
    dc->BitBlt(part.left, part.top, s, c, cells, sx, sy, SRCCOPY);
    // With cells of 6 pixels or fewer the middle is empty, and only the caps are drawn.
    for (int y = part.top + c; middle > 0 && y < part.bottom - c; y += middle) {
      dc->BitBlt(part.left, y, s, std::min(middle, part.bottom - c - y), cells, sx, sy + cap, SRCCOPY);
    }
    // The end cap comes from the cell's last c pixels, so a shrunken cap still shows the cell's
    // true edge.
    dc->BitBlt(part.left, part.bottom - c, s, c, cells, sx, sy + s - c, SRCCOPY);
  } else {
    const int len = part.Width();
    const int c = std::min(cap, len / 2);
    dc->BitBlt(part.left, part.top, c, s, cells, sx, sy, SRCCOPY);
    for (int x = part.left + c; middle > 0 && x < part.right - c; x += middle) {
      dc->BitBlt(x, part.top, std::min(middle, part.right - c - x), s, cells, sx + cap, sy, SRCCOPY);
    }
    dc->BitBlt(part.right - c, part.top, c, s, cells, sx + s - c, sy, SRCCOPY);
  }
}

void CSkinScrollBar::DrawTrack(CDC* dc, CDC* cells, const CRect& part, int column) const {
  if (part.IsRectEmpty()) return;
  // Tracks use row 0 only; page areas have no hot or pressed look in the skin.
  const int s = m_nCell;
  // Tiled both ways, the last copies cut at the part's edges.
  for (int y = part.top; y < part.bottom; y += s) {
    for (int x = part.left; x < part.right; x += s) {
      dc->BitBlt(x, y, std::min(s, static_cast<int>(part.right) - x), std::min(s, static_cast<int>(part.bottom) - y),
                 cells, column * s, 0, SRCCOPY);
    }
  }
}

void CSkinScrollBar::DrawPlain(CDC* dc) const {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int part : {SKIN_SB_PAGEUP, SKIN_SB_PAGEDOWN}) {
    const CRect r = GetPartRect(part);
    // A pressed page area keeps its dark fill even while the pointer is off it; only the arrows
    // drop their pushed look then.
    if (!r.IsRectEmpty()) dc->FillSolidRect(&r, GetSysColor(m_nClickPart == part ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
  }
  for (int part : {SKIN_SB_LINEUP, SKIN_SB_LINEDOWN, SKIN_SB_THUMB}) {
    CRect r = GetPartRect(part);
    if (r.IsRectEmpty()) continue;
    if (part == SKIN_SB_THUMB) {
      dc->FillSolidRect(&r, face);
      DrawEdge(dc->m_hDC, &r, EDGE_RAISED, BF_RECT);
      continue;
    }
    const bool first = part == SKIN_SB_LINEUP;
    // The frame-control glyph is chosen by orientation and end: up/down for vertical, left/right
    // for horizontal.
    const UINT kind = IsVertical() ? (first ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) : (first ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT);
    const bool pressed = m_nClickPart == part && !m_bPointerOff;
    DrawFrameControl(dc->m_hDC, &r, DFC_SCROLL, kind | (pressed ? DFCS_PUSHED : 0u));
  }
}

void CSkinScrollBar::OnPaintBar() {
  // The paint DC is created before the early returns so the update region is validated even when
  // nothing is drawn.
  CPaintDC paint(this);
  if (m_nCell <= 0) return;
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  // With no bitmap the system track colour fills the client first, and the plain parts are drawn
  // over it.
  if (m_hBmp == nullptr) {
    // A bitmap missing or left out costs the bar its skin, not its use.
    paint.FillSolidRect(&client, GetSysColor(COLOR_SCROLLBAR));
    DrawPlain(&paint);
    return;
  }
  // One copy to the screen, so a moving thumb never shows the track
  // half-drawn over it.
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
  CBitmap* oldBuffer = mem.SelectObject(&buffer);
  CDC cells;
  cells.CreateCompatibleDC(&paint);
  // The skin bitmap is selected into its own DC here. Both bars share one bitmap, and a bitmap can
  // be in only one DC at a time, so it is deselected again at the end.
  const HGDIOBJ oldCells = cells.SelectObject(static_cast<HGDIOBJ>(m_hBmp));

  // Every column lookup below adds this base, so horizontal bars read columns 4..7.
  const int base = IsVertical() ? 0 : kHorzColumns;
  const SSkinBarLayout l = CurrentLayout(false);
  // Every part is one cell across; a bar made wider than its skin's cells
  // (the room's grid takes the system's width) shows the track in the
  // strip beyond them, not the buffer's unpainted black.
  const CRect strip = IsVertical() ? CRect(m_nCell, 0, client.right, client.bottom)
                                   : CRect(0, m_nCell, client.right, client.bottom);
  if (!strip.IsRectEmpty()) DrawTrack(&mem, &cells, strip, base + kColTrack);
  // Track pieces are drawn first so the arrows and thumb land on top of them in the buffer.
  DrawTrack(&mem, &cells, GetPartRect(SKIN_SB_PAGEUP), base + kColTrack);
  DrawTrack(&mem, &cells, GetPartRect(SKIN_SB_PAGEDOWN), base + kColTrack);
  const auto arrowRow = [this](int part) {
    // A pressed arrow shows the pressed row only while the pointer is on it; otherwise it shows
    // the normal row, not the hot one.
    if (m_nClickPart == part) return m_bPointerOff ? kRowNormal : kRowPressed;
    return m_nHotPart == part ? kRowHot : kRowNormal;
  };
  DrawArrow(&mem, &cells, GetPartRect(SKIN_SB_LINEUP), base + kColArrowFirst, arrowRow(SKIN_SB_LINEUP));
  DrawArrow(&mem, &cells, GetPartRect(SKIN_SB_LINEDOWN), base + kColArrowLast, arrowRow(SKIN_SB_LINEDOWN));
  if (l.nThumbSize > 0) {
    // The thumb looks pressed for the whole drag, wherever the pointer is.
    const int row = m_bDrag ? kRowPressed : (m_nHotPart == SKIN_SB_THUMB ? kRowHot : kRowNormal);
    DrawThumb(&mem, &cells, GetPartRect(SKIN_SB_THUMB), base + kColThumb, row);
  }
  paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  // Restoring the old objects before the DCs go frees the shared skin bitmap and the buffer.
  cells.SelectObject(oldCells);
  mem.SelectObject(oldBuffer);
}

// ---------------------------------------------------------------------------
// [SECTION] Pointer and timers
// ---------------------------------------------------------------------------

void CSkinScrollBar::OnButtonDown(CPoint point) {
  // Capture keeps moves and the release coming here when the pointer leaves the bar.
  SetCapture();
  const int part = HitTest(point);
  if (part == SKIN_SB_THUMB) {
    m_bDrag = TRUE;
    m_ptDrag = point;
    // The drag starts at the current position, so the thumb does not jump on press.
    m_nDragPos = m_si.nTrackPos = m_si.nPos;
    Redraw();
  } else if (part != SKIN_SB_NONE) {
    m_nClickPart = part;
    m_bPointerOff = FALSE;
    // The press acts once at once; repeats begin only after the 500 ms delay timer.
    SendCommand(part, 0);
    SetTimer(kSkinSbDelayTimer, 500, nullptr);
    Redraw();
  }
}

void CSkinScrollBar::OnPointerMove(CPoint point) {
  if (!m_bTrackingLeave) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
    // Leave tracking is armed once per stay and re-armed after WM_MOUSELEAVE clears the flag.
    m_bTrackingLeave = ::TrackMouseEvent(&tme);
  }
  if (m_bDrag) {
    const SSkinBarLayout l = CurrentLayout(false);
    // The offset from the press point is scaled by room over the thumb's travel. With room 90,
    // free 68 and thumb 6, the travel is 62, so 31 pixels move 45 positions.
    const int delta = Along(point) - Along(m_ptDrag);
    const int span = l.nFree - l.nThumbSize;
    int pos = m_nDragPos + (span != 0 ? MulDiv64(l.nRoom, delta, span) : 0);
    // The result is held to nMin..nMin+room, the positions the thumb can stand at.
    const int last = m_si.nMin + l.nRoom;
    if (pos < m_si.nMin) pos = m_si.nMin;
    if (pos > last) pos = last;
    // The parent hears only real changes, not every pixel of movement.
    if (pos != m_si.nTrackPos) {
      m_si.nTrackPos = pos;
      Redraw();
      SendCommand(SB_THUMBTRACK, pos);
    }
  } else if (m_nClickPart != SKIN_SB_NONE) {
    // While a part is held, moves only track whether the pointer is still on it; this both pauses
    // the repeat and changes the drawing.
    const BOOL off = !GetPartRect(m_nClickPart).PtInRect(point);
    if (off != m_bPointerOff) {
      m_bPointerOff = off;
      Redraw();
    }
  } else {
    const int part = HitTest(point);
    if (part != m_nHotPart) {
      m_nHotPart = part;
      Redraw();
    }
  }
}

void CSkinScrollBar::OnPointerLeave() {
  // The tracking has ended, so the next move re-arms it.
  m_bTrackingLeave = FALSE;
  // A press or drag keeps its look, and the hot part is left as it is.
  if (m_bDrag || m_nClickPart != SKIN_SB_NONE) return;
  if (m_nHotPart != SKIN_SB_NONE) {
    m_nHotPart = SKIN_SB_NONE;
    Redraw();
  }
}

void CSkinScrollBar::OnButtonUp(CPoint point) {
  // Capture is released only if this bar still holds it.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_bDrag) {
    m_bDrag = FALSE;
    // The final track position is sent, but nPos is not set here; it changes only when an
    // SBM_SETPOS or SBM_SETSCROLLINFO arrives, as the frame's SyncBar sends.
    const int track = m_si.nTrackPos;
    m_si.nTrackPos = -1;
    // Hot tracking resumes from where the button came up.
    m_nHotPart = HitTest(point) == SKIN_SB_THUMB ? SKIN_SB_THUMB : SKIN_SB_NONE;
    SendCommand(SB_THUMBPOSITION, track);
    Redraw();
  } else if (m_nClickPart != SKIN_SB_NONE) {
    // Only one of the two timers runs at a time, and the auto-repeat flag says which.
    KillTimer(m_bAutoRepeat ? kSkinSbRepeatTimer : kSkinSbDelayTimer);
    m_bAutoRepeat = FALSE;
    m_nClickPart = SKIN_SB_NONE;
    m_bPointerOff = FALSE;
    Redraw();
  }
}

void CSkinScrollBar::OnBarTimer(UINT_PTR id) {
  if (id == kSkinSbDelayTimer) {
    // After the delay the 100 ms repeat timer takes over, so the first repeat comes 100 ms later.
    m_bAutoRepeat = TRUE;
    KillTimer(kSkinSbDelayTimer);
    SetTimer(kSkinSbRepeatTimer, 100, nullptr);
    return;
  }
  // While the pointer is off the pressed part, ticks are ignored but the timer keeps running, so
  // repeats resume on return.
  if (id != kSkinSbRepeatTimer || m_nClickPart == SKIN_SB_NONE || m_bDrag || m_bPointerOff) return;
  switch (m_nClickPart) {
    case SKIN_SB_LINEUP:
      // Arrow repeats stop for good at the range's ends, until the next press.
      if (m_si.nPos == m_si.nMin) KillTimer(kSkinSbRepeatTimer);
      else SendCommand(SB_LINEUP, 0);
      break;
    case SKIN_SB_LINEDOWN:
      if (m_si.nPos == m_si.nMax) KillTimer(kSkinSbRepeatTimer);
      else SendCommand(SB_LINEDOWN, 0);
      break;
    case SKIN_SB_PAGEUP:
    case SKIN_SB_PAGEDOWN: {
      CPoint p;
      ::GetCursorPos(&p);
      ScreenToClient(&p);
      if (HitTest(p) == SKIN_SB_THUMB) KillTimer(kSkinSbRepeatTimer);
      else SendCommand(m_nClickPart, 0);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Dispatch
// ---------------------------------------------------------------------------

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Decoded for every message, but used only by the mouse cases.
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (message) {
    case SBM_SETSCROLLINFO: return OnSetScrollInfo(static_cast<BOOL>(wParam), reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO: return OnGetScrollInfo(reinterpret_cast<SCROLLINFO*>(lParam));
    // Returns the old position; a nonzero lParam asks for a redraw.
    case SBM_SETPOS: {
      const int old = m_si.nPos;
      m_si.nPos = static_cast<int>(wParam);
      if (lParam != 0) Redraw();
      return old;
    }
    case SBM_GETPOS: return m_si.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      m_si.nMin = static_cast<int>(wParam);
      m_si.nMax = static_cast<int>(lParam);
      if (message == SBM_SETRANGEREDRAW) Redraw();
      // Both range messages return the current position.
      return m_si.nPos;
    case SBM_GETRANGE:
      // Null out-pointers are skipped.
      if (wParam != 0) *reinterpret_cast<LPINT>(wParam) = m_si.nMin;
      if (lParam != 0) *reinterpret_cast<LPINT>(lParam) = m_si.nMax;
      return 0;
    case WM_SIZE:
      // Saves the length along the bar (height if vertical, width if horizontal) for Layout, then
      // lets the base class size the window.
      m_nLength = IsVertical() ? HIWORD(static_cast<DWORD>(lParam)) : LOWORD(static_cast<DWORD>(lParam));
      return CScrollBar::WindowProc(message, wParam, lParam);
    // Erasing is suppressed; painting covers the client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      OnPaintBar();
      return 0;
    // Swallowed, so a double click's second press starts no action.
    case WM_LBUTTONDBLCLK: return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(point);
      return 0;
    case WM_MOUSEMOVE:
      OnPointerMove(point);
      return 0;
    case WM_MOUSELEAVE:
      OnPointerLeave();
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(point);
      return 0;
    case WM_TIMER:
      OnBarTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    default:
      return CScrollBar::WindowProc(message, wParam, lParam);
  }
}
