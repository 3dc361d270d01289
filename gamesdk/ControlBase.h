// CControlBase: the base of every control of the game scene. Beside the
// node it gives two timed behaviours, both driven by FrameMove:
// - a move path (GifMove): the control slides and resizes towards a target
//   rectangle, optionally accelerating. The whole path is worked out when
//   it is asked for, as one keyframe per average frame time; each frame
//   applies the next one. The father's AfterChildMove hears of the end;
// - a delayed show or hide (SetShowWindowType_Delay), counted down in the
//   frames' elapsed milliseconds, also while the control is hidden.
#pragma once

#include <deque>

#include "gamesdk/BaseWnd.h"

// One step of a move path. A record whose time is GIF_MARKER_TIME is a
// marker: left the notification value, top the kind (1 end, 2 start),
// right a flag (1 or 0).
struct SGifMoveKey {
  RECT rect;
  int32_t nTime;  // milliseconds to wait before the step is applied
};

constexpr int32_t GIF_MARKER_TIME = -8888;
constexpr LONG GIF_MARKER_END = 1;
constexpr LONG GIF_MARKER_START = 2;

class CControlBase : public CBaseWnd {
 public:
  CControlBase();
  ~CControlBase() override;

  BOOL Release() override;
  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override;
  void Render(IDirect3DDevice8* device) override;

  BOOL Build(DWORD id, const char* name, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Move types: 1 rectangle to rectangle; 2 top-left to that of `target`,
  // keeping the size; 3 size to that of `target`, keeping the top-left;
  // 4 size to that of `target`, keeping the centre; others as 1. Types 2
  // to 4 write the rectangle aimed at back into `target`. FALSE for more
  // than a minute or an empty target. Below 20 ms the control jumps there
  // at once, without telling its father. An acceleration that is not a
  // finite number is none.
  BOOL GifMove(BYTE moveType, DWORD totalMs, CRect& target, float accel, BOOL clearFirst, DWORD firstWaitMs,
               BOOL hideAtEnd, BOOL showAtStart, DWORD notifyValue);
  // Where the queued path ends; the rectangle itself without one.
  CRect GetGifEndPos() const;
  // Show type 0 shows, 1 hides, once `delayMs` have gone by.
  void SetShowWindowType_Delay(BYTE showType, DWORD delayMs);

 protected:
  std::deque<SGifMoveKey> m_listKey;
  BYTE m_byHideAtEnd = 0;
  BYTE m_byShowAtStart = 0;
  BYTE m_byMoving = 0;
  WORD m_wFrameStep = 0;
  int32_t m_nDelay = -1;
  DWORD m_dwDelayShowType = 0;

 private:
  void StepPath(WORD elapsedMs);
  const SGifMoveKey* LastKey() const;
};
