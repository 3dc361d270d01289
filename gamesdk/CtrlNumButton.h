// CCtrlNumButton: a button with a small three-place number drawn on it
// (the 梭哈 stake amounts). The number is the button's child 1 and never
// takes the pointer, so the button gets every event over it.
#pragma once

#include "gamesdk/CtrlButton.h"
#include "gamesdk/CtrlNumber.h"

class CCtrlNumButton : public CCtrlButton {
 public:
  CCtrlNumButton();
  ~CCtrlNumButton() override;
  CCtrlNumButton(const CCtrlNumButton&) = delete;
  CCtrlNumButton& operator=(const CCtrlNumButton&) = delete;

  // `numberPoint` is the number's top-left corner relative to the button.
  // Fails only when the button fails: a number of a kind without digit
  // pictures is left out.
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE buttonType, BYTE numberKind,
             CPoint numberPoint);

  // Shows the number right-aligned; returns 1.
  BOOL SetNumber(int value);
  void ShowNumber(BOOL show);
  CCtrlNumber& GetNumberCtrl() { return m_Number; }

 private:
  CCtrlNumber m_Number;
};
