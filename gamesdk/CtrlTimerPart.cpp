/*
 * Draws a ten-step bar of points beside a background picture: a bar that fills up or runs down
 * over time. Build makes the fifty point children hidden, five groups over the same ten slots, so
 * slot i of every group sits in the same place. SetMjTimer sets the range and mode, FrameMove
 * moves the value one tenth of the range each time a step is due, and ChangePointNum turns the
 * value into a count of lit points shown from one group.
 */
#include "gamesdk/CtrlTimerPart.h"

#include <cmath>
#include <cstdint>

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlTimerPartFile[] = ".\\CtrlTimerPart";
const int kTimerPartLineBackground = 49;
const int kLinePointPic = 66;
const int kLinePointBuild = 80;

const int kBackground = -1;

}  // namespace

CCtrlTimerPart::CCtrlTimerPart() = default;

CCtrlTimerPart::~CCtrlTimerPart() = default;

int CCtrlTimerPart::GetTimerPartPicID(int part) const { return GetTimerPicID(part); }

void CCtrlTimerPart::ReleasePoints() {
  // Also unbuilt points: each gives back the picture it owns.
  for (CControlBase& point : m_Point) point.Release();
}

BOOL CCtrlTimerPart::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (IsBuild()) return 0;
  const int bgId = GetTimerPartPicID(kBackground);
  COrvPic* background = BuildCtrlPic(bgId);
  if (background == nullptr) {
    OutputError(kLogError, kCtrlTimerPartFile, kTimerPartLineBackground, "Timer图片没有找到<%d>", bgId);
    return 0;
  }
  const CSize bg = background->GetNowSize();
  // Every point keeps the size of the first point picture.
  CSize pointSize;
  bool sized = false;
  // The first picture built fixes the point size, so every slot of every group has the same
  // rectangle whatever the size of its own picture.
  for (int g = 0; g < kGroups; ++g) {
    const int picId = GetTimerPartPicID(g);
    for (int i = 0; i < PointsInGroup(g); ++i) {
      COrvPic* pic = BuildCtrlPic(picId);
      if (pic == nullptr) {
        OutputError(kLogError, kCtrlTimerPartFile, kLinePointPic, "Timer点图片没有找到<%d><%d><%d>", g, i, picId);
        // Points that have not yet been built are released as well; ReleasePoints covers all
        // fifty.
        ReleaseCtrlPic(background);
        ReleasePoints();
        return 0;
      }
      if (!sized) {
        pointSize = pic->GetNowSize();
        sized = true;
      }
      CControlBase& p = m_Point[g * kSlots + i];
      // Owned from here on, whether or not the point builds.
      p.SetBgPic(pic, TRUE);
      // Points are centred vertically on the background; a background 20 high with points 12 high
      // gives top 4.
      const int top = (bg.cy - pointSize.cy) / 2;
      CRect rect(bg.cx + i * pointSize.cx, top, bg.cx + (i + 1) * pointSize.cx, top + pointSize.cy);
      if (!p.Build(static_cast<DWORD>(g * kSlots + i), "", rect, this, WND_LAYER_3)) {
        OutputError(kLogError, kCtrlTimerPartFile, kLinePointBuild, "Point Build失败<%d><%d>", g, i);
        ReleaseCtrlPic(background);
        ReleasePoints();
        return 0;
      }
      p.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
      p.SetShowWindowType(1);
    }
  }
  // The node is the background's width plus ten point widths: a 40x20 background with 12-wide
  // points makes it 160x20.
  CRect rect(point.x, point.y, point.x + bg.cx + kSlots * pointSize.cx, point.y + bg.cy);
  if (!CControlBase::Build(id, "子窗口", rect, father, layer)) {
    ReleaseCtrlPic(background);
    ReleasePoints();
    return 0;
  }
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  SetBgPic(background, TRUE);
  return 1;
}

DWORD CCtrlTimerPart::StepMs() const {
  // Milliseconds per step of the ten steps: a range of 15 seconds gives 1500. The difference is
  // taken in 64 bits so wide ranges do not overflow.
  return static_cast<DWORD>(static_cast<int64_t>(m_nEnd - int64_t{m_nStart}) * 1000 / kSlots);
}

BOOL CCtrlTimerPart::SetMjTimer(int start, int end, BYTE mode) {
  // Both checks come before anything changes, so a FALSE return leaves the mode and value as they
  // were.
  if (end < start || mode > TIMER_FREEZE) return 0;
  if (start == end) mode = TIMER_STOP;
  m_byMode = mode;
  switch (mode) {
    case TIMER_STOP:
      m_nStart = m_nEnd = 0;
      m_fNowValue = 0;
      break;
    // Start, end, value and next tick are all kept, and FrameMove only steps the two running
    // modes, so the bar holds still until SetMjTimer is called again.
    case TIMER_FREEZE:
      break;
    default:
      m_nStart = start;
      m_nEnd = end;
      m_fNowValue = static_cast<float>(mode == TIMER_UP ? start : end);
      m_dwNextTick = GetTickCount() + StepMs();
      break;
  }
  ChangePointNum();
  return 1;
}

void CCtrlTimerPart::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  if (m_byMode == TIMER_UP || m_byMode == TIMER_DOWN) {
    // Ticks compared by their difference: the count wraps after 49 days.
    if (static_cast<int32_t>(GetTickCount() - m_dwNextTick) > 0) {
      // The next deadline is counted from the previous one rather than from now, so a late frame
      // does not lengthen the run.
      m_dwNextTick += StepMs();
      const float step = 0.1f * static_cast<float>(static_cast<int64_t>(m_nEnd) - m_nStart);
      // Once the value has reached the end (or the start when counting down), the next due step
      // stops the timer instead of moving it.
      if (m_byMode == TIMER_UP && m_fNowValue < static_cast<float>(m_nEnd)) {
        m_fNowValue += step;
        ChangePointNum();
      } else if (m_byMode == TIMER_DOWN && m_fNowValue > static_cast<float>(m_nStart)) {
        m_fNowValue -= step;
        ChangePointNum();
      } else {
        m_byMode = TIMER_STOP;
      }
    }
  }
  CControlBase::FrameMove(device, elapsedMs, averageMs);
}

void CCtrlTimerPart::ChangePointNum() {
  int rate = 0;
  if (m_nEnd != m_nStart) {
    const double span = static_cast<double>(m_nEnd) - m_nStart;
    // The value's position in the range is rounded to 0..10 lit points; start 0, end 15 and value
    // 6 give 4.
    rate = static_cast<int>(std::trunc((m_fNowValue - m_nStart) / span * kSlots + 0.5));
    if (rate < 0) rate = 0;
    if (rate > kSlots) rate = kSlots;
  }
  m_nRate = rate;
  // Every point is hidden first, so a rate of 0 leaves the bar empty.
  for (CControlBase& point : m_Point) point.SetShowWindowType(1);
  if (rate < 1) return;
  int group = kGroups - 1;
  while (group > 0 && PointsInGroup(group) < rate) --group;
  for (int i = 0; i < rate; ++i) m_Point[group * kSlots + i].SetShowWindowType(0);
}
