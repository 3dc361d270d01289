/*
 * Runs a two-place number as a timer: SetMjTimer sets a range and a mode, and FrameMove steps the
 * value once every kStepMs. Counting up runs from low to high, and counting down runs from high to
 * low. Once the end is reached the mode falls back to TIMER_STOP, and the last value stays shown.
 * m_dwNextStep holds the tick at which the next step is due.
 */
#include "gamesdk/CtrlMjTimer.h"

#include <cstdint>

namespace {

const BYTE kMjTimerPlaces = 2;
const BYTE kMjTimerRightAligned = 3;

// Tick counts wrap after 49.7 days: they are compared by their signed
// difference.
bool TickPassed(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) > 0; }

}  // namespace

CCtrlMjTimer::CCtrlMjTimer() = default;

CCtrlMjTimer::~CCtrlMjTimer() = default;

BOOL CCtrlMjTimer::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE numberKind) {
  return CCtrlNumber::Build(id, pt, father, layer, kMjTimerPlaces, numberKind);
}

void CCtrlMjTimer::ShowValue() {
  // Negative values go through SetNumberInt, because SetNumber takes an unsigned number.
  if (m_nValue >= 0) {
    SetNumber(static_cast<DWORD>(m_nValue), kMjTimerRightAligned);
  } else {
    SetNumberInt(m_nValue, kMjTimerRightAligned);
  }
}

BOOL CCtrlMjTimer::SetMjTimer(int low, int high, BYTE mode) {
  // A refused call changes nothing, not even the mode.
  if (low > high || mode > TIMER_FREEZE) return FALSE;
  m_byMode = mode;
  switch (mode) {
    case TIMER_STOP:
      m_nLow = m_nHigh = m_nValue = 0;
      SetNumber(kBlank, kMjTimerRightAligned);
      return TRUE;
    case TIMER_FREEZE:
      // Freezing keeps the value and the range, and FrameMove no longer steps, so the count holds
      // where it is.
      return TRUE;
    default:
      break;
  }
  m_nLow = low;
  m_nHigh = high;
  m_nValue = mode == TIMER_UP ? low : high;
  m_dwNextStep = GetTickCount() + kStepMs;
  ShowValue();
  return TRUE;
}

void CCtrlMjTimer::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  if ((m_byMode == TIMER_UP || m_byMode == TIMER_DOWN) && TickPassed(GetTickCount(), m_dwNextStep)) {
    // The next due tick moves on from the last due tick, not from now. After a stall, the missed
    // steps therefore follow one per frame.
    m_dwNextStep += kStepMs;
    if (m_byMode == TIMER_UP && m_nValue < m_nHigh) {
      ++m_nValue;
      ShowValue();
    } else if (m_byMode == TIMER_DOWN && m_nValue > m_nLow) {
      --m_nValue;
      ShowValue();
    } else {
      m_byMode = TIMER_STOP;
    }
  }
  CCtrlNumber::FrameMove(device, elapsedMs, averageMs);
}
