/*
 * Builds and drives the turn clock. Build makes the seconds counter, the animated clock picture
 * and then the frame itself, undoing earlier parts on each failure. SetPos and SetShow fill
 * per-seat tables through a fixed argument-to-seat map, and SetTime arms a countdown for one seat
 * and moves there. FrameMove fires the zero event once per armed countdown.
 */
#include "gamesdk/CtrlNewTimer.h"

#include "gamesdk/CtrlGameHooks.h"
#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlNewTimerFile[] = ".\\CtrlNewTimer";
const int kNewTimerLineCounter = 82;
const int kNewTimerLinePicture = 99;
const int kLineClock = 111;

const int kNewTimerWidth = 110;
const int kNewTimerHeight = 100;
const BYTE kNewTimerNumberKind = 1;

// The games whose clock picture has room for the counter at its face.
bool CounterOnFace(WORD game) { return game == 1001 || game == 1002 || game == 1004 || (game >= 2001 && game <= 2010); }

// Seats in the order SetPos and SetShow take them.
const BYTE kArgSeat[CCtrlNewTimer::kSeats] = {3, 2, 0, 1};

}  // namespace

CCtrlNewTimer::CCtrlNewTimer() = default;

CCtrlNewTimer::~CCtrlNewTimer() = default;

BOOL CCtrlNewTimer::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer) {
  // Games without room on the face get the counter at the frame's corner.
  CPoint counterAt = CounterOnFace(g_wGameID) ? CPoint(44, 56) : CPoint(0, 0);
  if (!m_Counter.Build(kCounterId, counterAt, this, WND_LAYER_2, kNewTimerNumberKind)) {
    OutputError(kLogError, kCtrlNewTimerFile, kNewTimerLineCounter, "CenterTimer Build失败");
    return 0;
  }
  const int picId = GetClockPicID();
  COrvPic* pic = BuildCtrlPic(picId);
  if (pic == nullptr) {
    OutputError(kLogError, kCtrlNewTimerFile, kNewTimerLinePicture, "图片ID没有找到<%d>", picId);
    m_Counter.Release();
    return 0;
  }
  pic->Play();
  const CSize size = pic->GetNowSize();
  CRect clock(30, 10, 30 + size.cx, 10 + size.cy);
  if (!m_Clock.Build(kClockId, "", clock, this, WND_LAYER_3)) {
    OutputError(kLogError, kCtrlNewTimerFile, kLineClock, "Clock Build失败");
    ReleaseCtrlPic(pic);
    m_Counter.Release();
    return 0;
  }
  m_Clock.SetBgPic(pic, TRUE);
  m_Clock.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  CRect own(point.x, point.y, point.x + kNewTimerWidth, point.y + kNewTimerHeight);
  if (!CControlBase::Build(id, "方向", own, father, layer)) {
    m_Clock.Release();
    m_Counter.Release();
    return 0;
  }
  ModifyAttr(0, WND_ATTR_BGPIC | WND_ATTR_MOUSE);
  SetShowWindowType(1);
  return 1;
}

CGameWnd* CCtrlNewTimer::GetFatherWnd() const { return FatherGameWnd(*this); }

void CCtrlNewTimer::MoveToSeat() { MoveToXY(m_ptSeat[m_bySeat]); }

void CCtrlNewTimer::SetPos(CPoint a, CPoint b, CPoint c, CPoint d) {
  const CPoint given[kSeats] = {a, b, c, d};
  // Argument k goes to seat kArgSeat[k]: a to seat 3, b to 2, c to 0, d to 1.
  for (int k = 0; k < kSeats; ++k) m_ptSeat[kArgSeat[k]] = given[k];
  // The clock moves at once to the new position of the current seat.
  MoveToSeat();
}

void CCtrlNewTimer::SetShow(BOOL a, BOOL b, BOOL c, BOOL d) {
  const BOOL given[kSeats] = {a, b, c, d};
  for (int k = 0; k < kSeats; ++k) m_bSeatShown[kArgSeat[k]] = given[k];
}

void CCtrlNewTimer::SetTime(BYTE seat, int seconds) {
  if (seat >= kSeats) return;
  m_bySeat = seat;
  // The show flag is read only here, so a SetShow after SetTime takes effect on the next SetTime.
  SetShowWindowType(m_bSeatShown[seat] ? 0 : 1);
  m_bRunning = 1;
  // Counts from `seconds` down to 0; a hidden clock keeps showing the start value since it gets no
  // frames.
  m_Counter.SetMjTimer(0, seconds, CCtrlMjTimer::TIMER_DOWN);
  MoveToSeat();
}

void CCtrlNewTimer::Stop(BOOL keepShown) {
  m_bRunning = 0;
  // Shows 0; with m_bRunning already 0, FrameMove will not report that zero.
  m_Counter.SetMjTimer(0, 0, CCtrlMjTimer::TIMER_DOWN);
  if (!keepShown) SetShowWindowType(1);
}

void CCtrlNewTimer::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  CControlBase::FrameMove(device, elapsedMs, averageMs);
  // Cleared before the call, so the event fires once per SetTime even while the counter stays at
  // 0.
  if (m_bRunning && m_Counter.GetNowValue() <= 0) {
    m_bRunning = 0;
    if (CGameWnd* game = GetFatherWnd()) game->OnCenterCompassZero();
  }
}
