// CCtrlPointPerGame: the points table. Up to four rows (name, points of the
// last game, total points) over a background, with a strip of two buttons
// on its left: one brings the table out from the edge of the scene, the
// other puts it away. The game window gives the two places with
// SetOpenRect and SetCloseRect.
//
// Note the names: CloseAni brings the table out (to the open rectangle) and
// OpenAni puts it away; the game windows rely on it.
#pragma once

#include <memory>

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"

class CCtrlPointPerGame : public CControlBase {
 public:
  static constexpr int kRows = 4;
  enum : int { COL_NAME = 0, COL_LAST = 1, COL_TOTAL = 2, kCols = 3 };
  static constexpr DWORD kBackgroundId = 13;
  static constexpr DWORD kCloseButtonId = 14;
  static constexpr DWORD kOpenButtonId = 15;

  CCtrlPointPerGame();
  ~CCtrlPointPerGame() override;
  CCtrlPointPerGame(const CCtrlPointPerGame&) = delete;
  CCtrlPointPerGame& operator=(const CCtrlPointPerGame&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // 1; 0 only when the table itself cannot be built. Built put away: the
  // open button shown, the rows hidden.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Rectangles in the father's coordinates.
  void SetOpenRect(CRect rect) { m_rcOpen = rect; }
  void SetCloseRect(CRect rect) { m_rcClose = rect; }
  BOOL IsOpen() const { return m_bIsOpen; }
  // To the closed rectangle (put away).
  void OpenAni(BOOL animate);
  // To the open rectangle (brought out).
  void CloseAni(BOOL animate);

  // Rows 0..3; every row operation ignores any other row.
  void ShowPerson(int row, BOOL show);
  void HideAllPerson();
  void HideAll();
  void SetPersonName(int row, const char* name);
  // "%.1f".
  void SetLastPoint(int row, float points);
  void SetTotalPoint(int row, float points);
  // Empties every row's texts.
  void ClearOrig();

  // The cell of `row` and `col`; NULL outside the table or before Build.
  CControlBase* GetCell(int row, int col) const;
  CCtrlButton& GetCloseButton() { return m_CloseBt; }
  CCtrlButton& GetOpenButton() { return m_OpenBt; }

 private:
  void SetCellText(int row, int col, const char* text);

  CControlBase m_Background;
  std::unique_ptr<CControlBase> m_pCell[kRows][kCols];
  CCtrlButton m_CloseBt;
  CCtrlButton m_OpenBt;
  CRect m_rcClose;
  CRect m_rcOpen;
  BOOL m_bIsOpen = 0;
};
