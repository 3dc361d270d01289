// The scroll-bar control ("ScrollBar"): arrows, track and thumb, drawn by
// the layer; its commands go to the parent as WM_HSCROLL / WM_VSCROLL with
// the bar's window as the message's control. CScrollBar wraps it.
#pragma once

#include "platform/ui/Win.h"

// SBS_HORZ is zero, so a style without the SBS_VERT bit makes a horizontal bar.
#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u

#define SBM_SETPOS 0x00E0u
#define SBM_GETPOS 0x00E1u
#define SBM_SETRANGE 0x00E2u
#define SBM_GETRANGE 0x00E3u
#define SBM_ENABLE_ARROWS 0x00E4u
#define SBM_SETRANGEREDRAW 0x00E6u
#define SBM_SETSCROLLINFO 0x00E9u
#define SBM_GETSCROLLINFO 0x00EAu

#include "platform/ui/AfxWin.h"

class CScrollBar : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ScrollBar", nullptr, style, rect, parent, id);
  }
  int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw)); }
  void GetScrollRange(LPINT minPos, LPINT maxPos) const {
    // Both pointers travel in the message itself, as wParam and lParam, and the control writes the
    // range through them.
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
  }
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
    // With redraw set, the range goes out as SBM_SETRANGEREDRAW, otherwise as SBM_SETRANGE.
    SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  }
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
    // ::SetScrollInfo returns the new position, so a position of 0 would read as FALSE; any call
    // with a non-null info counts as success.
    return ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw) != 0 || info != nullptr;
  }
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) {
    if (info == nullptr) return FALSE;
    // cbSize and fMask are filled in here, so callers only pass the structure and the mask.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
  }
  int GetScrollLimit() {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_CTL, &si);
    // The highest position the thumb can reach: with nMax 99 and nPage 10 it is 99 - 9 = 90, and
    // with no page it is nMax itself.
    return si.nMax - (si.nPage > 0 ? static_cast<int>(si.nPage) - 1 : 0);
  }
  void ShowScrollBar(BOOL show = TRUE) { ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE); }
  BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};
