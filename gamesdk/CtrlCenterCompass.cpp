/*
 * Builds and runs the centre compass: a countdown child, four direction children with their
 * pictures and, last, the compass node itself with its own background. If any step before the node
 * fails, the children made so far are released, so a failed Build leaves no child behind. SetTime
 * shows the compass, lights one seat and restarts the countdown. FrameMove watches the counter and
 * calls the game window once when it reaches zero. m_bRunning is shared by all three methods and
 * is what allows that single call.
 */
#include "gamesdk/CtrlCenterCompass.h"

#include "gamesdk/CtrlGameHooks.h"
#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlCenterCompassFile[] = ".\\CtrlCenterCompass";
const int kCenterCompassLineCounter = 73;
const int kCenterCompassLinePicture = 83;
const int kLineDirection = 94;
const int kCenterCompassLineBackground = 117;

const int kCenterCompassWidth = 110;
const int kCenterCompassHeight = 100;
const BYTE kCenterCompassNumberKind = 1;

// Top-left corner of each direction's picture: right, bottom, left, top.
const POINT kDirectionAt[CCtrlCenterCompass::kDirections] = {{84, 39}, {43, 74}, {0, 39}, {43, 0}};

}  // namespace

CCtrlCenterCompass::CCtrlCenterCompass() = default;

CCtrlCenterCompass::~CCtrlCenterCompass() = default;

int CCtrlCenterCompass::GetCompassPicID(int part) const { return GetTimerPicID(part); }

BOOL CCtrlCenterCompass::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CPoint counterAt(34, 34);
  if (!m_Counter.Build(kCounterId, counterAt, this, WND_LAYER_3, kCenterCompassNumberKind)) {
    OutputError(kLogError, kCtrlCenterCompassFile, kCenterCompassLineCounter, "CenterTimer Build失败");
    return FALSE;
  }
  // Releases the first `built` directions and then the counter; a failure at direction 2, for
  // example, releases directions 0 and 1.
  auto undo = [this](int built) {
    for (int k = 0; k < built; ++k) m_Direction[k].Release();
    m_Counter.Release();
  };
  for (int d = 0; d < kDirections; ++d) {
    const int picId = GetCompassPicID(d);
    COrvPic* pic = BuildCtrlPic(picId);
    if (pic == nullptr) {
      OutputError(kLogError, kCtrlCenterCompassFile, kCenterCompassLinePicture, "图片ID没有找到<%d>", picId);
      undo(d);
      return FALSE;
    }
    const CSize size = pic->GetNowSize();
    CRect at(kDirectionAt[d].x, kDirectionAt[d].y, kDirectionAt[d].x + size.cx, kDirectionAt[d].y + size.cy);
    if (!m_Direction[d].Build(kFirstDirectionId + static_cast<DWORD>(d), "", at, this, WND_LAYER_3)) {
      OutputError(kLogError, kCtrlCenterCompassFile, kLineDirection, "Compass Build失败");
      // The picture has not been handed to the direction yet, so it is released here.
      ReleaseCtrlPic(pic);
      undo(d);
      return FALSE;
    }
    m_Direction[d].SetBgPic(pic, TRUE);
    // The first argument adds attributes and the second removes them: the direction draws its
    // picture and takes no pointer.
    m_Direction[d].ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  }
  CRect own(pt.x, pt.y, pt.x + kCenterCompassWidth, pt.y + kCenterCompassHeight);
  if (!CControlBase::Build(id, "方向", own, father, layer)) {
    undo(kDirections);
    return FALSE;
  }
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(0);
  const int backId = GetCompassPicID(kBackgroundPart);
  COrvPic* back = BuildCtrlPic(backId);
  // A missing background only logs; SetBgPic then gets null and Build still succeeds.
  if (back == nullptr) OutputError(kLogError, kCtrlCenterCompassFile, kCenterCompassLineBackground, "图片ID没有找到<%d>", backId);
  SetBgPic(back, TRUE);
  // Built hidden; SetTime is what shows it.
  SetShowWindowType(1);
  return TRUE;
}

void CCtrlCenterCompass::SetTime(BYTE seat, int seconds) {
  if (seat >= kDirections) return;
  SetShowWindowType(0);
  m_bRunning = 1;
  m_bySeat = seat;
  // Show type 0 shows and 1 hides, so only the seat's direction is lit.
  for (int d = 0; d < kDirections; ++d) m_Direction[d].SetShowWindowType(d == seat ? 0 : 1);
  m_Counter.SetMjTimer(0, seconds, CCtrlMjTimer::TIMER_DOWN);
}

void CCtrlCenterCompass::Stop(BOOL keepShown) {
  m_bRunning = 0;
  // m_bRunning is cleared first, so the zeroed counter never reaches OnCenterCompassZero.
  m_Counter.SetMjTimer(0, 0, CCtrlMjTimer::TIMER_DOWN);
  if (!keepShown) SetShowWindowType(1);
}

void CCtrlCenterCompass::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  CControlBase::FrameMove(device, elapsedMs, averageMs);
  // The flag is cleared before the call, so the game window hears of zero once per SetTime; the
  // check runs after the base frame step.
  if (m_bRunning && m_Counter.GetNowValue() <= 0) {
    m_bRunning = 0;
    // Without a game window among the fathers nothing is told, but the flag stays cleared.
    if (CGameWnd* game = FatherGameWnd(*this)) game->OnCenterCompassZero();
  }
}
