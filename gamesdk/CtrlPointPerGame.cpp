/*
 * Shows a points table of four rows of three text cells over a background, with two buttons that
 * move the table between two rectangles the window supplies. Build makes the cells once and hides
 * them, and it starts the table put away. A click on a button calls CloseAni or OpenAni, each of
 * which slides the table and records which state it is in. The row methods go through GetCell, so
 * a bad row or column, or a call before Build, changes nothing.
 */
#include "gamesdk/CtrlPointPerGame.h"

#include <cstdio>

#include "gamesdk/CtrlPictureCtrl.h"
#include "gamesdk/CtrlSlide.h"
#include "gamesdk/GameResTable.h"

namespace {

const BYTE kPointPerGameCloseButtonType = 50;
const BYTE kPointPerGameOpenButtonType = 51;
const DWORD kBlack = 0xFF000000;

// Columns of a row (left, right) and the row's top.
const int kColLeft[CCtrlPointPerGame::kCols] = {36, 130, 187};
const int kColRight[CCtrlPointPerGame::kCols] = {116, 187, 244};
const int kRowTop = 24;
const int kRowStep = 18;
const int kRowHeight = 15;
// Child ids: names 1..4, last points 5..8, totals 9..12.
const DWORD kColFirstId[CCtrlPointPerGame::kCols] = {1, 5, 9};

bool RowOk(int row) { return row >= 0 && row < CCtrlPointPerGame::kRows; }

}  // namespace

CCtrlPointPerGame::CCtrlPointPerGame() = default;

CCtrlPointPerGame::~CCtrlPointPerGame() = default;

BOOL CCtrlPointPerGame::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "PointPerGame", rect, father, layer)) return 0;
  for (int i = 0; i < kRows; ++i) {
    const int y = kRowTop + kRowStep * i;
    for (int c = 0; c < kCols; ++c) {
      // Cells are created only once, so a second Build reuses them.
      if (!m_pCell[i][c]) m_pCell[i][c] = std::make_unique<CControlBase>();
      CControlBase& cell = *m_pCell[i][c];
      CRect at(kColLeft[c], y, kColRight[c], y + kRowHeight);
      cell.Build(kColFirstId[c] + static_cast<DWORD>(i), "", at, this, WND_LAYER_1);
      cell.ModifyAttr(0, WND_ATTR_MOUSE);
      cell.InitShowName(TRUE, kBlack, 0);
      cell.SetShowWindowType(1);
    }
  }
  BuildPictureCtrl(m_Background, kBackgroundId, CRect(26, 0, 238, 96), this, WND_LAYER_2, GetPointPerGamePicID());
  CPoint strip(0, 0);
  // Both buttons share one place; only one is shown at a time.
  m_CloseBt.Build(kCloseButtonId, strip, this, WND_LAYER_1, kPointPerGameCloseButtonType);
  m_OpenBt.Build(kOpenButtonId, strip, this, WND_LAYER_1, kPointPerGameOpenButtonType);
  m_bIsOpen = 0;
  m_CloseBt.SetShowWindowType(1);
  m_OpenBt.SetShowWindowType(0);
  return 1;
}

void CCtrlPointPerGame::CloseAni(BOOL animate) {
  SlidePanelTo(*this, m_rcOpen, animate, m_CloseBt, m_OpenBt);
  m_bIsOpen = 1;
}

void CCtrlPointPerGame::OpenAni(BOOL animate) {
  SlidePanelTo(*this, m_rcClose, animate, m_OpenBt, m_CloseBt);
  m_bIsOpen = 0;
}

void CCtrlPointPerGame::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // Only a button release acts here, and every click still goes on to the base class.
  if (type == MOUSE_LUP) {
    if (id == kOpenButtonId) {
      CloseAni(TRUE);
    } else if (id == kCloseButtonId) {
      OpenAni(TRUE);
    }
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}

CControlBase* CCtrlPointPerGame::GetCell(int row, int col) const {
  if (!RowOk(row) || col < 0 || col >= kCols) return nullptr;
  return m_pCell[row][col].get();
}

void CCtrlPointPerGame::ShowPerson(int row, BOOL show) {
  if (!RowOk(row)) return;
  for (auto& cell : m_pCell[row]) {
    // If any cell of the row is missing, the row is left untouched.
    if (!cell) return;
  }
  for (auto& cell : m_pCell[row]) cell->SetShowWindowType(show ? 0 : 1);
}

void CCtrlPointPerGame::HideAllPerson() {
  for (int i = 0; i < kRows; ++i) ShowPerson(i, FALSE);
}

void CCtrlPointPerGame::HideAll() {
  HideAllPerson();
  SetShowWindowType(1);
}

void CCtrlPointPerGame::SetCellText(int row, int col, const char* text) {
  CControlBase* cell = GetCell(row, col);
  if (cell != nullptr) cell->SetName(text, TRUE);
}

void CCtrlPointPerGame::SetPersonName(int row, const char* name) { SetCellText(row, COL_NAME, name); }

void CCtrlPointPerGame::SetLastPoint(int row, float points) {
  char text[64];
  // Example: 7 gives "7.0" and -3.5 gives "-3.5"; the longest float text is about 42 characters,
  // which fits in 64.
  std::snprintf(text, sizeof text, "%.1f", points);
  SetCellText(row, COL_LAST, text);
}

void CCtrlPointPerGame::SetTotalPoint(int row, float points) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", points);
  SetCellText(row, COL_TOTAL, text);
}

void CCtrlPointPerGame::ClearOrig() {
  for (int i = 0; i < kRows; ++i) {
    // Before Build, GetCell returns NULL, so this does nothing.
    for (int c = 0; c < kCols; ++c) SetCellText(i, c, "");
  }
}
