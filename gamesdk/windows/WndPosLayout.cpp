#include "gamesdk/windows/WndPosLayout.h"

#include <cstdint>
#include <utility>

#include "base/WinIniFile.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/GameWnd.h"
#include "gamesdk/ResMng.h"

namespace {

const CSize kMinWndSize(700, 500);
const CSize kMaxWndSize(1024, 768);

}  // namespace

CWndPosLayout::CWndPosLayout(std::vector<SWndPosAnchor> anchors) : m_anchors(std::move(anchors)) {
  m_min.reserve(m_anchors.size());
  m_max.reserve(m_anchors.size());
  for (const SWndPosAnchor& a : m_anchors) {
    m_min.push_back(a.ptMinInitial);
    m_max.push_back(a.ptMaxInitial);
  }
}

BOOL CWndPosLayout::LoadWndPosIni() {
  CString path;
  if (CResMng::m_pResMng != nullptr) path = CResMng::m_pResMng->GetResPathName();
  // A game without a layout file leaves the bare folder, which fails to
  // open like a missing file.
  path += GetWndPosIniName();
  return LoadFile(path);
}

BOOL CWndPosLayout::LoadFile(const char* path) {
  CWinIniFile ini;
  if (path == nullptr || FAILED(ini.Init(path, 1))) return FALSE;
  // Every value comes in bounded to what a screen holds: the windows add
  // offsets and sizes to the anchors, and a value near the int range would
  // carry those sums past it.
  const CSize minSize = ini.LoadScreenSize("Min", "WndSize", kMinWndSize);
  MIN_DX_WND_WIDTH = minSize.cx;
  MIN_DX_WND_HEIGHT = minSize.cy;
  for (size_t i = 0; i < m_anchors.size(); ++i) {
    if (m_anchors[i].pszKey != nullptr)
      m_min[i] = ini.LoadScreenPoint("Min", m_anchors[i].pszKey, m_anchors[i].ptMinDefault);
  }
  const CSize maxSize = ini.LoadScreenSize("Max", "WndSize", kMaxWndSize);
  MAX_DX_WND_WIDTH = maxSize.cx;
  MAX_DX_WND_HEIGHT = maxSize.cy;
  for (size_t i = 0; i < m_anchors.size(); ++i) {
    if (m_anchors[i].pszKey != nullptr)
      m_max[i] = ini.LoadScreenPoint("Max", m_anchors[i].pszKey, m_anchors[i].ptMaxDefault);
  }
  return TRUE;
}

CPoint CWndPosLayout::GetMin(int index) const {
  return index >= 0 && index < GetCount() ? m_min[index] : CPoint(0, 0);
}

CPoint CWndPosLayout::GetMax(int index) const {
  return index >= 0 && index < GetCount() ? m_max[index] : CPoint(0, 0);
}

const char* CWndPosLayout::GetKey(int index) const {
  return index >= 0 && index < GetCount() ? m_anchors[index].pszKey : nullptr;
}

CPoint CWndPosLayout::Place(int index, int width, int height) const {
  if (index < 0 || index >= GetCount()) return CPoint(0, 0);
  const float rx = WndPosRatio(width, MIN_DX_WND_WIDTH, MAX_DX_WND_WIDTH);
  const float ry = WndPosRatio(height, MIN_DX_WND_HEIGHT, MAX_DX_WND_HEIGHT);
  // A window far outside its limits stretches its anchors past any
  // screen; the windows' sums on the anchor must stay in range.
  return platform::ClampPoint(CPoint(WndPosInterpolate(m_min[index].x, m_max[index].x, rx),
                                     WndPosInterpolate(m_min[index].y, m_max[index].y, ry)));
}

void CWndPosLayout::PlaceRect(CRect& rect, int index, int width, int height, CPoint offset) const {
  const CPoint at = Place(index, width, height) + offset;
  rect.MoveToXY(at.x, at.y);
}

float WndPosRatio(int size, int minSize, int maxSize) {
  const int64_t range = static_cast<int64_t>(maxSize) - minSize;
  if (range == 0) return 0.0f;
  const float numerator = static_cast<float>(static_cast<int64_t>(size) - minSize);
  return numerator / static_cast<float>(range);
}

int WndPosInterpolate(int from, int to, float ratio) {
  const float difference = static_cast<float>(static_cast<int64_t>(to) - from);
  const float scaled = difference * ratio;
  const float rounded = scaled + 0.5f;
  // Truncation toward zero; a value beyond the int range (a window far
  // outside its limits) saturates rather than being undefined.
  int64_t step;
  if (!(rounded == rounded)) {
    step = 0;
  } else if (rounded >= 2147483648.0f) {
    step = INT32_MAX;
  } else if (rounded <= -2147483648.0f) {
    step = INT32_MIN;
  } else {
    step = static_cast<int32_t>(rounded);
  }
  const int64_t result = static_cast<int64_t>(from) + step;
  if (result > INT32_MAX) return INT32_MAX;
  if (result < INT32_MIN) return INT32_MIN;
  return static_cast<int>(result);
}
