// CCtrlNewTimer: the turn clock. An animated clock picture with a two-digit
// seconds counter on it, placed at the acting seat's position, that calls
// the game window's OnCenterCompassZero once when the counter reaches zero.
// Each seat has its own position and a flag saying whether the clock shows
// while it counts for that seat; a hidden clock gets no frames, so it
// neither counts nor calls.
//
// The father is meant to be the game window; under any other father the
// clock counts as usual and calls no one.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlMjTimer.h"

class CGameWnd;

class CCtrlNewTimer : public CControlBase {
 public:
  static constexpr BYTE kSeats = 4;
  static constexpr DWORD kCounterId = 1;
  static constexpr DWORD kClockId = 2;

  CCtrlNewTimer();
  ~CCtrlNewTimer() override;
  CCtrlNewTimer(const CCtrlNewTimer&) = delete;
  CCtrlNewTimer& operator=(const CCtrlNewTimer&) = delete;

  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;

  // 0, logged, when the counter, the clock picture or its control cannot
  // be made. Built hidden.
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Positions (top-left, father's coordinates) and show flags, in the
  // order seat 3, seat 2, seat 0, seat 1.
  void SetPos(CPoint a, CPoint b, CPoint c, CPoint d);
  void SetShow(BOOL a, BOOL b, BOOL c, BOOL d);

  // Counts `seconds` down for `seat` (nothing for a seat above 3).
  void SetTime(BYTE seat, int seconds);
  // Disarms the zero event and shows 0; hides the clock unless asked not to.
  void Stop(BOOL keepShown);

  int GetTime() const { return m_Counter.GetNowValue(); }
  BYTE GetPosType() const { return m_bySeat; }
  BOOL IsRunning() const { return m_bRunning; }
  CPoint GetSeatPos(BYTE seat) const { return seat < kSeats ? m_ptSeat[seat] : CPoint(0, 0); }
  // The father when it is a game window, else NULL.
  CGameWnd* GetFatherWnd() const;
  CCtrlMjTimer& GetCounter() { return m_Counter; }
  CControlBase& GetClock() { return m_Clock; }

 private:
  void MoveToSeat();

  CCtrlMjTimer m_Counter;
  CControlBase m_Clock;
  BOOL m_bRunning = 0;
  BYTE m_bySeat = 0;
  CPoint m_ptSeat[kSeats];
  BOOL m_bSeatShown[kSeats] = {1, 1, 1, 1};
};
