// CCtrlShRltPoint: one seat's result points in 梭哈: a plus sign with the
// points won, or a minus sign with the points lost. Built closed; the
// window opens it.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlNumber.h"

class CCtrlShRltPoint : public CControlBase {
 public:
  CCtrlShRltPoint();
  ~CCtrlShRltPoint() override;
  CCtrlShRltPoint(const CCtrlShRltPoint&) = delete;
  CCtrlShRltPoint& operator=(const CCtrlShRltPoint&) = delete;

  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Any int, the most negative too. Returns 1.
  BOOL SetNumber(int points);
  // Open shows the control as its parts were left; closed hides them all.
  void OpenRltPoint(BOOL open);

  CCtrlNumber& GetWinNumber() { return m_Win; }
  CCtrlNumber& GetLoseNumber() { return m_Lose; }
  CControlBase& GetPlus() { return m_Plus; }
  CControlBase& GetMinus() { return m_Minus; }

 private:
  CCtrlNumber m_Win;
  CCtrlNumber m_Lose;
  CControlBase m_Plus;
  CControlBase m_Minus;
};
