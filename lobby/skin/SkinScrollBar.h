// A scroll bar drawn from one skin bitmap, keeping its own scroll
// information and sending the usual WM_VSCROLL / WM_HSCROLL commands to its
// parent (the bar's window as the message's control).
//
// The bitmap holds 9 square cells a row and 3 rows (normal, under the
// pointer, pressed); the cell size S is the bitmap's width / 9. Columns:
// 0..3 up arrow, down arrow, thumb, track of a vertical bar; 4..7 the same
// of a horizontal bar; 8 the corner box between two bars (row 0 for bars
// on the right, row 1 for bars on the left). Thumb and track cells have
// 3-pixel end caps and a tiled middle.
//
// The bitmap stays the caller's; a bar without one is drawn plain, as the
// system draws its bars, at the system's width.
#pragma once

#include "platform/afx/afx.h"

// The bar's parts; each part's code is the command it sends.
enum ENUM_SKIN_SB_PART {
  SKIN_SB_NONE = -1,
  SKIN_SB_LINEUP = SB_LINEUP,      // up or left arrow
  SKIN_SB_LINEDOWN = SB_LINEDOWN,  // down or right arrow
  SKIN_SB_PAGEUP = SB_PAGEUP,      // track before the thumb
  SKIN_SB_PAGEDOWN = SB_PAGEDOWN,  // track after the thumb
  SKIN_SB_THUMB = SB_THUMBTRACK,
};

// Timers of a pressed part: the first repeat waits 500 ms, then one every
// 100 ms.
constexpr UINT_PTR kSkinSbDelayTimer = 200;
constexpr UINT_PTR kSkinSbRepeatTimer = 100;

// Where the parts lie along a bar: the arrows' length, the thumb's start
// and size (0: no thumb), the free space between the arrows and the
// positions the thumb can take beyond the first (room).
struct SSkinBarLayout {
  int nLength = 0;
  int nArrow = 0;
  int nFree = 0;
  int nRoom = 0;
  int nThumbStart = 0;
  int nThumbSize = 0;
};

class CSkinScrollBar : public CScrollBar {
 public:
  CSkinScrollBar();

  // S = the bitmap's width / 9.
  void SetSkinBitmap(HBITMAP bitmap);
  HBITMAP GetSkinBitmap() const { return m_hBmp; }
  int GetCellSize() const { return m_nCell; }
  BOOL IsVertical() const;

  // The layout along a bar of `length` with cell size `cell` at scroll
  // position `pos`. For hit testing the thumb's size is had whenever there
  // is room for it, also when the page covers the whole range.
  static SSkinBarLayout Layout(int length, int cell, const SCROLLINFO& info, int pos, bool forHitTest);
  // A part's rectangle in the bar's client area (empty for a part that is
  // not there).
  CRect GetPartRect(int part) const;
  // The part under a client point, or -1.
  int HitTest(CPoint point) const;

  BOOL IsDragging() const { return m_bDrag; }
  int GetPressedPart() const { return m_nClickPart; }
  int GetHotPart() const { return m_nHotPart; }
  BOOL IsAutoRepeating() const { return m_bAutoRepeat; }
  BOOL IsPointerOffPressedPart() const { return m_bPointerOff; }
  int GetTrackPos() const { return m_si.nTrackPos; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Message handlers.
  LRESULT OnSetScrollInfo(BOOL redraw, const SCROLLINFO* info);
  LRESULT OnGetScrollInfo(SCROLLINFO* info) const;
  void OnPaintBar();
  void OnButtonDown(CPoint point);
  void OnPointerMove(CPoint point);
  void OnButtonUp(CPoint point);
  void OnBarTimer(UINT_PTR id);
  void OnPointerLeave();

  int Along(CPoint point) const { return IsVertical() ? point.y : point.x; }
  SSkinBarLayout CurrentLayout(bool forHitTest) const;
  int CurrentPos() const { return m_bDrag ? m_si.nTrackPos : m_si.nPos; }
  void SendCommand(int code, int pos);
  void Redraw();
  // Draws cell (column, row) of the bitmap into `part`, with the cell's end
  // caps kept and its middle tiled (thumb) or the cell tiled whole (track),
  // or stretched (arrows).
  void DrawArrow(CDC* dc, CDC* cells, const CRect& part, int column, int row) const;
  void DrawThumb(CDC* dc, CDC* cells, const CRect& part, int column, int row) const;
  void DrawTrack(CDC* dc, CDC* cells, const CRect& part, int column) const;
  // The parts without a bitmap: raised arrows and thumb on the system's
  // track colour.
  void DrawPlain(CDC* dc) const;

  HBITMAP m_hBmp;
  int m_nCell;
  int m_nLength;
  SCROLLINFO m_si;
  BOOL m_bDrag;
  CPoint m_ptDrag;
  int m_nDragPos;
  int m_nClickPart;
  BOOL m_bAutoRepeat;
  BOOL m_bPointerOff;
  int m_nHotPart;
  BOOL m_bTrackingLeave;
};
