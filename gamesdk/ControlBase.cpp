#include "gamesdk/ControlBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gamesdk/OrvPic.h"

namespace {

// A path may last up to a minute; shorter than this it is a jump.
constexpr DWORD kMaxPathMs = 60000;
constexpr DWORD kMinPathMs = 20;
// Keyframes are spaced by the average frame time, kept within these.
constexpr WORD kMinStep = 30;
constexpr WORD kMaxStep = 1000;

int32_t ClampToInt(DWORD value) {
  return static_cast<int32_t>(std::min<DWORD>(value, static_cast<DWORD>(std::numeric_limits<int32_t>::max())));
}

SGifMoveKey Marker(DWORD value, LONG kind, BOOL flag) {
  return SGifMoveKey{{static_cast<LONG>(value), kind, flag ? 1 : 0, 0}, GIF_MARKER_TIME};
}

bool IsMarker(const SGifMoveKey& key) { return key.nTime == GIF_MARKER_TIME; }

int64_t Round(double v) { return SaturateToLong(std::trunc(v + 0.5)); }

}  // namespace

CControlBase::CControlBase() = default;

CControlBase::~CControlBase() {
  if (m_byBuild) CBaseWnd::Release();
  m_listKey.clear();
}

BOOL CControlBase::Release() { return CBaseWnd::Release(); }

void CControlBase::Render(IDirect3DDevice8* device) { CBaseWnd::Render(device); }

BOOL CControlBase::Build(DWORD id, const char* name, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  return CBaseWnd::Build(id, name, rect, father, layer);
}

const SGifMoveKey* CControlBase::LastKey() const {
  for (auto it = m_listKey.rbegin(); it != m_listKey.rend(); ++it) {
    if (!IsMarker(*it)) return &*it;
  }
  return nullptr;
}

CRect CControlBase::GetGifEndPos() const {
  const SGifMoveKey* last = LastKey();
  return last != nullptr ? CRect(last->rect) : m_rect;
}

BOOL CControlBase::GifMove(BYTE moveType, DWORD totalMs, CRect& target, float accel, BOOL clearFirst,
                           DWORD firstWaitMs, BOOL hideAtEnd, BOOL showAtStart, DWORD notifyValue) {
  if (totalMs > kMaxPathMs || target.IsRectEmpty()) return FALSE;
  if (clearFirst) m_listKey.clear();
  if (totalMs < kMinPathMs) {
    m_rect = target;
    return TRUE;
  }
  m_wFrameStep = std::clamp(m_wFrameStep, kMinStep, kMaxStep);
  const double seconds = totalMs * 0.001;

  // A path continues from where the queued one ends.
  const CRect from = GetGifEndPos();
  switch (moveType) {
    case 2:
      target = SaturatedRect(target.left, target.top, RectWidth64(from), RectHeight64(from));
      break;
    case 3:
      target = SaturatedRect(from.left, from.top, RectWidth64(target), RectHeight64(target));
      break;
    case 4: {
      const int64_t cx = RectWidth64(target), cy = RectHeight64(target);
      target = SaturatedRect(from.left - (cx - RectWidth64(from)) / 2, from.top - (cy - RectHeight64(from)) / 2, cx, cy);
      break;
    }
    default:
      break;
  }
  const CRect to = target;
  // In 64 bits: rectangles may span the whole LONG range.
  const int64_t cx0 = (int64_t{from.left} + from.right) / 2, cy0 = (int64_t{from.top} + from.bottom) / 2;
  const int64_t cx1 = (int64_t{to.left} + to.right) / 2, cy1 = (int64_t{to.top} + to.bottom) / 2;
  const int64_t hw0 = cx0 - from.left, hh0 = cy0 - from.top;
  const int64_t hw1 = cx1 - to.left, hh1 = cy1 - to.top;
  const int64_t dcx = cx1 - cx0, dcy = cy1 - cy0, dhw = hw1 - hw0, dhh = hh1 - hh0;

  // Uniform acceleration over 100 per cent of the way; the bounds keep the
  // speed at both ends between 0 and 1000 per cent a second. A value that
  // is not a finite number is no acceleration.
  const double t2 = seconds * seconds;
  if (!std::isfinite(accel)) accel = 0;
  if (accel != 0) {
    const double low = std::max(2 * (100 - 1000 * seconds) / t2, -200 / t2);
    const double high = std::min(200 / t2, 2 * (1000 * seconds - 100) / t2);
    if (accel <= low) accel = static_cast<float>(low);
    if (accel > high) accel = static_cast<float>(high);
  }
  const double vStart = 100 / seconds - 0.5 * seconds * accel;

  const bool moveCentre = moveType != 3 && moveType != 4;
  const bool resize = moveType != 2;
  const int32_t wait = ClampToInt(firstWaitMs);
  bool first = true;
  for (DWORD t = m_wFrameStep; t < totalMs; t += m_wFrameStep) {
    const double tau = t * 0.001;
    const double p = tau * (vStart + 0.5 * accel * tau) * 0.01;
    int64_t cx = cx0, cy = cy0, hw = hw0, hh = hh0;
    if (moveCentre) {
      cx = cx0 + Round(p * static_cast<double>(dcx));
      cy = cy0 + Round(p * static_cast<double>(dcy));
    }
    if (resize) {
      hw = hw0 + Round(p * static_cast<double>(dhw));
      hh = hh0 + Round(p * static_cast<double>(dhh));
    }
    if (moveType == 3) {
      cx = from.left + hw;
      cy = from.top + hh;
    }
    if (first && showAtStart) m_listKey.push_back(Marker(0, GIF_MARKER_START, TRUE));
    const RECT step = {SaturateToLong(cx - hw), SaturateToLong(cy - hh), SaturateToLong(cx + hw),
                       SaturateToLong(cy + hh)};
    m_listKey.push_back(SGifMoveKey{step, first ? wait : 0});
    first = false;
  }
  m_listKey.push_back(Marker(notifyValue, GIF_MARKER_END, hideAtEnd));
  m_listKey.push_back(SGifMoveKey{to, first ? wait : 0});
  m_byMoving = 1;
  return TRUE;
}

void CControlBase::SetShowWindowType_Delay(BYTE showType, DWORD delayMs) {
  if (delayMs == 0) {
    SetShowWindowType(showType);
    return;
  }
  m_nDelay = ClampToInt(delayMs);
  // The countdown must also run while the control is hidden.
  m_byAlwaysFrameMove = 1;
  if (showType == 0 || showType == 1) m_dwDelayShowType = showType;
}

void CControlBase::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  m_wFrameStep = averageMs;
  if (m_nDelay == 0) {
    if (m_dwDelayShowType <= 1) m_byShowType = static_cast<BYTE>(m_dwDelayShowType);
    m_nDelay = -1;
  } else if (m_nDelay > 0) {
    m_nDelay = std::max<int32_t>(0, m_nDelay - elapsedMs);
  }
  if (m_byMoving) StepPath(elapsedMs);
  CBaseWnd::FrameMove(device, elapsedMs, averageMs);
}

// One step of the path: markers at the front are taken as they come, then
// the front keyframe is applied or counted down.
void CControlBase::StepPath(WORD elapsedMs) {
  if (m_listKey.empty()) {
    if (m_byHideAtEnd) {
      m_byShowType = 1;
      m_byHideAtEnd = 0;
    }
    m_byMoving = 0;
    return;
  }
  // The father, told of the end, may queue or clear paths of this control:
  // the queue is read afresh after each marker.
  while (!m_listKey.empty() && IsMarker(m_listKey.front())) {
    const SGifMoveKey marker = m_listKey.front();
    m_listKey.pop_front();
    if (marker.rect.top == GIF_MARKER_END) {
      if (m_pFather != nullptr) m_pFather->AfterChildMove(m_dwID, static_cast<DWORD>(marker.rect.left));
      m_byHideAtEnd = marker.rect.right == 1 ? 1 : 0;
    } else if (marker.rect.top == GIF_MARKER_START) {
      m_byShowAtStart = marker.rect.right == 1 ? 1 : 0;
      if (m_byShowAtStart) m_byShowType = 1;
    }
  }
  if (m_listKey.empty()) return;
  SGifMoveKey& key = m_listKey.front();
  if (key.nTime <= 0) {
    if (m_byShowAtStart) {
      m_byShowType = 0;
      m_byShowAtStart = 0;
    }
    m_rect = key.rect;
    m_listKey.pop_front();
  } else {
    key.nTime -= elapsedMs;
  }
}
