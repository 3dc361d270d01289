// CCtrlCenterCompass: the centre compass of the mahjong table: four
// direction pictures around a two-digit countdown, the acting seat's
// direction lit, and a call to the game window's OnCenterCompassZero once
// when the countdown reaches zero. 110 x 100, its own picture centred.
//
// The game tables name no compass pictures, so in the shipped games the
// compass cannot be built (logged); a game program that wants one names
// its pictures by overriding GetCompassPicID.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlMjTimer.h"

class CCtrlCenterCompass : public CControlBase {
 public:
  static constexpr int kDirections = 4;
  static constexpr DWORD kCounterId = 1;
  // Direction d is the child d + 2.
  static constexpr DWORD kFirstDirectionId = 2;
  // The part GetCompassPicID is asked for the compass's own picture.
  static constexpr int kBackgroundPart = -1;

  CCtrlCenterCompass();
  ~CCtrlCenterCompass() override;
  CCtrlCenterCompass(const CCtrlCenterCompass&) = delete;
  CCtrlCenterCompass& operator=(const CCtrlCenterCompass&) = delete;

  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;

  // FALSE, logged, when the counter or a direction cannot be made; a
  // missing own picture is logged and left out. Built hidden.
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Shows the compass, lights the seat's direction only and counts down
  // from `seconds`; nothing for a seat above 3.
  void SetTime(BYTE seat, int seconds);
  void Stop(BOOL keepShown);
  int GetTime() const { return m_Counter.GetNowValue(); }
  BYTE GetPosType() const { return m_bySeat; }
  BOOL IsRunning() const { return m_bRunning; }
  CControlBase& GetDirection(int d) { return m_Direction[d % kDirections]; }
  CCtrlMjTimer& GetCounter() { return m_Counter; }

 protected:
  // The picture of `part`: 0..3 a direction, kBackgroundPart the compass itself.
  virtual int GetCompassPicID(int part) const;

 private:
  CCtrlMjTimer m_Counter;
  CControlBase m_Direction[kDirections];
  BOOL m_bRunning = 0;
  BYTE m_bySeat = 0;
};
