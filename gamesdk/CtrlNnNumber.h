// CCtrlNnNumber: a stake plate: a plate picture with a number on it, a
// button that may be drawn over it (plate type 2, once allowed) and a
// banker mark. Built hidden; the window shows it. The plate takes the
// pointer and reports its own id like any control.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"
#include "gamesdk/CtrlNumber.h"

class CCtrlNnNumber : public CControlBase {
 public:
  CCtrlNnNumber();
  ~CCtrlNnNumber() override;
  CCtrlNnNumber(const CCtrlNnNumber&) = delete;
  CCtrlNnNumber& operator=(const CCtrlNnNumber&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // 0 when the plate picture is missing (logged). The last argument is
  // not read.
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE unused);
  // A plate of `plateType` (0, 1, others) showing `value`. Returns 1.
  BOOL SetNnNumber(BYTE plateType, int value);
  // The banker's plate: the mark, no number. Returns 1.
  BOOL SetZhuangJia(BYTE plateType);
  // The stake plate of game 2010. Returns 1.
  BOOL SetNgnZhu(int amount);
  // Lets plate type 2 show the button.
  void SetButton(BOOL allowed) { m_bButton = allowed ? 1 : 0; }

  CCtrlNumber& GetNumber() { return m_Number; }
  CCtrlButton& GetButton() { return m_Button; }
  CControlBase& GetZhuangMark() { return m_Zhuang; }

 private:
  // The plate picture of a type, and the button where it belongs.
  void ShowPlate(BYTE plateType);

  CCtrlNumber m_Number;
  CCtrlButton m_Button;
  BOOL m_bButton = 0;
  CControlBase m_Zhuang;
};
