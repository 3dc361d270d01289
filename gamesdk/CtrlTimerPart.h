// CCtrlTimerPart: a bar of ten point slots beside a background picture that
// fills up or runs down over a range of seconds, in ten steps. The fewer
// points are lit, the further down the five colour groups it goes: 9 or 10
// points show group 0, 7 or 8 group 1, ... 1 or 2 group 4.
//
// The game tables have no pictures for it; a game program that uses one
// names its pictures by overriding GetTimerPartPicID.
#pragma once

#include "gamesdk/ControlBase.h"

class CCtrlTimerPart : public CControlBase {
 public:
  static constexpr int kGroups = 5;
  static constexpr int kSlots = 10;
  // Modes of SetMjTimer.
  enum : BYTE { TIMER_STOP = 0, TIMER_UP = 1, TIMER_DOWN = 2, TIMER_FREEZE = 3 };

  CCtrlTimerPart();
  ~CCtrlTimerPart() override;
  CCtrlTimerPart(const CCtrlTimerPart&) = delete;
  CCtrlTimerPart& operator=(const CCtrlTimerPart&) = delete;

  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;

  // 0 when a picture is missing (logged) or the node cannot be built.
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Up (1) from start to end or down (2) from end to start over end - start
  // seconds; 0 stops and empties the bar, 3 freezes it. FALSE, changing
  // nothing, for end < start or an unknown mode; start == end stops.
  BOOL SetMjTimer(int start, int end, BYTE mode);
  int GetNowValue() const { return static_cast<int>(m_fNowValue + 0.5f); }
  float GetNowValue_F() const { return m_fNowValue; }
  int GetRate() const { return m_nRate; }
  BYTE GetMode() const { return m_byMode; }

  // Points in group g; the point of group g, slot i is the child g * 10 + i.
  static int PointsInGroup(int group) { return kSlots - 2 * group; }

 protected:
  // -1 the background, 0..4 the point groups.
  virtual int GetTimerPartPicID(int part) const;

  CControlBase m_Point[kGroups * kSlots];
  int m_nStart = 0;
  int m_nEnd = 0;
  float m_fNowValue = 0;
  BYTE m_byMode = TIMER_STOP;
  DWORD m_dwNextTick = 0;
  int m_nRate = 0;

 private:
  void ChangePointNum();
  void ReleasePoints();
  DWORD StepMs() const;
};
