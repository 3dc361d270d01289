// CCtrlNnNiu: one seat's bull result in 牛牛: no bull (0), bull 1..9 with
// its digit, bull-bull (10) or the game's further result (11). Built
// hidden; the window shows it.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlNumber.h"

class CCtrlNnNiu : public CControlBase {
 public:
  CCtrlNnNiu();
  ~CCtrlNnNiu() override;
  CCtrlNnNiu(const CCtrlNnNiu&) = delete;
  CCtrlNnNiu& operator=(const CCtrlNnNiu&) = delete;

  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // 0 for a value outside 0..11, changing nothing.
  BOOL SetNnNumber(int bull);

  CCtrlNumber& GetNumber() { return m_Number; }

 private:
  CCtrlNumber m_Number;
};
