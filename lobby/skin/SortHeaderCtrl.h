// The player list's header: painted from four skin bitmaps (a title's
// start, its stretched middle and end, and a pressed piece that is loaded
// but not drawn) on a light background, with white titles in a 12-pixel
// "宋体" and a sort arrow on the sort column. Its column widths can be kept
// in an archive.
#pragma once

#include "base/OrvArchive.h"
#include "platform/afx/afx.h"

constexpr COLORREF kSortHeaderBack = RGB(248, 234, 188);

class CSortHeaderCtrl : public CHeaderCtrl {
 public:
  CSortHeaderCtrl();
  ~CSortHeaderCtrl() override;

  // The bitmap files (system paths) of [PlayerListHeader] BmpStart,
  // BmpSpan, BmpEnd and BmpDown; one that does not load draws nothing.
  void SetBitmapFiles(LPCSTR start, LPCSTR span, LPCSTR end, LPCSTR down);
  // The sort column (-1 none) and its direction; repaints.
  void SetSortArrow(int column, BOOL ascending);
  int GetSortColumn() const { return m_nSortCol; }
  // The title held down, if any.
  BOOL IsPressed() const { return m_bPressed; }
  const CRect& GetPressedRect() const { return m_rcPressed; }
  BOOL IsAscending() const { return m_bSortAsc; }
  // Storing: u32 column count, then one u32 width per column. Loading takes
  // the widths only when the stored count is the current one.
  void Serialize(COrvArchive& ar);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnCustomDraw(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void FreeBitmaps();
  void DrawSortArrow(CDC* dc, const CRect& item) const;

  int m_nSortCol;
  BOOL m_bSortAsc;
  BOOL m_bPressed;
  CRect m_rcPressed;
  HBITMAP m_hStart;
  HBITMAP m_hSpan;
  HBITMAP m_hEnd;
  HBITMAP m_hDown;
  CFont m_font;
};
