// CCtrlMjTimer: a two-digit number that counts seconds by itself, up from
// low to high or down from high to low, one step a second on the tick
// count. A late frame takes one step only; the following frames catch up a
// step each, since each step is due exactly a second after the one before.
#pragma once

#include "gamesdk/CtrlNumber.h"

class CCtrlMjTimer : public CCtrlNumber {
 public:
  enum : BYTE { TIMER_STOP = 0, TIMER_UP = 1, TIMER_DOWN = 2, TIMER_FREEZE = 3 };
  static constexpr DWORD kStepMs = 1000;

  CCtrlMjTimer();
  ~CCtrlMjTimer() override;
  CCtrlMjTimer(const CCtrlMjTimer&) = delete;
  CCtrlMjTimer& operator=(const CCtrlMjTimer&) = delete;

  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;

  // Two places of `numberKind`.
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE numberKind);

  // FALSE, changing nothing, for low > high or a mode above 3. Mode 0
  // blanks the number, 3 freezes the value shown, 1 and 2 count.
  BOOL SetMjTimer(int low, int high, BYTE mode);
  int GetNowValue() const { return m_nValue; }
  BYTE GetMode() const { return m_byMode; }

 private:
  void ShowValue();

  int m_nLow = 0;
  int m_nHigh = 0;
  int m_nValue = 0;
  BYTE m_byMode = TIMER_STOP;
  DWORD m_dwNextStep = 0;
};
