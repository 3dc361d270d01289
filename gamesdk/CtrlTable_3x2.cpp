/*
 * Builds a three-row, two-column grid of six text cells as children of one picture-backed node
 * that ignores the mouse, with optional grid lines. The grid stays hidden until SetTabName writes
 * a cell's text and shows it; GetCell maps (row, column) to the cell array.
 */
#include "gamesdk/CtrlTable_3x2.h"

CCtrlTable_3x2::CCtrlTable_3x2() = default;

CCtrlTable_3x2::~CCtrlTable_3x2() = default;

BOOL CCtrlTable_3x2::Build(DWORD id, CRect& rect, BOOL lines, DWORD lineColour, CBaseWnd* father,
                           ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "表格", rect, father, layer)) return 0;
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  const int width = rect.Width(), height = rect.Height();
  // Integer division, so any remainder is left over at the right and bottom edges; a 200x90 rect
  // gives h 30 and w 100.
  const int h = height / kRows, w = width / kCols;
  if (lines) {
    ModifyAttr(WND_ATTR_SIDELINE, 0);
    SetSideLineColor(lineColour);
    DrawLine(CPoint(0, h), width, 0xFFFFFFFF);
    DrawLine(CPoint(0, 2 * h), width, 0xFFFFFFFF);
    DrawCol(CPoint(w, 0), height, 0xFFFFFFFF);
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      // Each cell is inset 10 left, 3 top, 1 right and 1 bottom from its grid square; row 1,
      // column 1 of that 200x90 grid is (110, 33, 199, 59).
      const int left = 10 + c * w, top = 3 + r * h;
      CRect cell(left, top, left + w - 11, top + h - 4);
      CControlBase& ctrl = m_Cell[r * kCols + c];
      ctrl.Build(static_cast<DWORD>(r * kCols + c + 1), "", cell, this, WND_LAYER_3);
      ctrl.InitShowName(TRUE, 0xFFFFFFFF, 0);
    }
  }
  SetShowWindowType(1);
  return 1;
}

CControlBase* CCtrlTable_3x2::GetCell(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kCols) return nullptr;
  return &m_Cell[row * kCols + column];
}

BOOL CCtrlTable_3x2::SetTabName(int row, int column, const char* text, DWORD colour) {
  CControlBase* cell = GetCell(row, column);
  if (cell == nullptr || text == nullptr) return 0;
  SetShowWindowType(0);
  cell->SetFontColor(colour);
  cell->SetName(text, TRUE);
  return 1;
}
