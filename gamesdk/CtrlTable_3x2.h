// CCtrlTable_3x2: three rows of two text cells, with grid lines when asked
// for. Built hidden; the first text set shows it.
#pragma once

#include "gamesdk/ControlBase.h"

class CCtrlTable_3x2 : public CControlBase {
 public:
  static constexpr int kRows = 3;
  static constexpr int kCols = 2;

  CCtrlTable_3x2();
  ~CCtrlTable_3x2() override;
  CCtrlTable_3x2(const CCtrlTable_3x2&) = delete;
  CCtrlTable_3x2& operator=(const CCtrlTable_3x2&) = delete;

  BOOL Build(DWORD id, CRect& rect, BOOL lines, DWORD lineColour, CBaseWnd* father, ENUM_WND_LAYER layer);

  // 0 and nothing changed for a cell outside the table or no text.
  BOOL SetTabName(int row, int column, const char* text, DWORD colour);

  // Cell (row, column) is the child row * 2 + column + 1; NULL outside.
  CControlBase* GetCell(int row, int column);
  const std::vector<SWndSideLine>& GetLines() const { return m_listLine; }

 private:
  CControlBase m_Cell[kRows * kCols];
};
