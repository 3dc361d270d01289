/*
 * Builds a row of digit places and lays them out. Build makes them from the highest place at x = 0
 * to place 0 at the right. FillPlaces writes the digits and hides leading zeros, and
 * UpdateDisNumber moves the shown places by the stored display type after each SetNumber.
 */
#include "gamesdk/CtrlNumber.h"

#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlNumberFile[] = ".\\CtrlNumber";
const int kLinePlace = 62;

}  // namespace

CCtrlNumber::CCtrlNumber() = default;

CCtrlNumber::~CCtrlNumber() = default;

BOOL CCtrlNumber::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE count,
                        BYTE numberKind) {
  // A second Build on a built control fails.
  if (count == 0 || count > kMaxPlaces || IsBuild()) return 0;
  m_byCount = count;
  int x = 0;
  for (int i = count - 1; i >= 0; --i) {
    CPoint at(x, 0);
    if (!m_Part[i].Build(static_cast<DWORD>(i + 1), at, this, WND_LAYER_3, numberKind)) {
      OutputError(kLogError, kCtrlNumberFile, kLinePlace, "数字控件建立失败<%d><%d>", i, numberKind);
      // The places made so far go, with their pictures, so that a later
      // Build can start afresh.
      for (int j = i; j < count; ++j) m_Part[j].Release();
      m_byCount = 0;
      return 0;
    }
    // Each next place starts one pixel inside the last: three 10-wide places sit at 0, 9 and 18
    // and the control is 27 wide.
    x += m_Part[i].GetRect().Width() - 1;
  }
  CRect rect(point.x, point.y, point.x + x, point.y + m_Part[0].GetRect().Height());
  if (!CControlBase::Build(id, "数字", rect, father, layer)) {
    for (int i = 0; i < count; ++i) m_Part[i].Release();
    m_byCount = 0;
    return 0;
  }
  // Without the pointer attribute the number leaves the events over it to the button holding it.
  ModifyAttr(0, WND_ATTR_MOUSE);
  return 1;
}

int CCtrlNumber::FillPlaces(DWORD magnitude) {
  for (int i = 0; i < m_byCount; ++i) {
    m_Part[i].SetShowWindowType(0);
    m_Part[i].SetNumber(static_cast<BYTE>(magnitude % 10));
    magnitude /= 10;
  }
  int top = m_byCount - 1;
  if (!m_bShowLeft0) {
    // Place 0 always stays: the value 0 shows one zero.
    while (top > 0 && m_Part[top].GetNumber() == 0) m_Part[top--].SetShowWindowType(1);
  }
  return top;
}

BOOL CCtrlNumber::SetNumber(DWORD value, BYTE displayType) {
  m_dwNumber = value;
  m_byDisType = displayType;
  if (value == kBlank) {
    for (int i = 0; i < m_byCount; ++i) m_Part[i].SetNumber(CCtrlNumberPart::kNoDigit);
  } else {
    FillPlaces(value);
  }
  UpdateDisNumber();
  return 1;
}

BOOL CCtrlNumber::SetNumberInt(int value, BYTE displayType) {
  m_nNumber = value;
  m_byDisType = displayType;
  // In unsigned arithmetic, so that the most negative int has its digits.
  const DWORD magnitude = value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
  const int top = FillPlaces(magnitude);
  // A number that fills all its places has no room for the sign.
  if (value < 0 && top + 1 < m_byCount) {
    m_Part[top + 1].SetShowWindowType(0);
    m_Part[top + 1].SetNumber_Fu();
  }
  UpdateDisNumber();
  return 1;
}

int CCtrlNumber::HighestShown() const {
  for (int i = m_byCount - 1; i >= 0; --i) {
    if (m_Part[i].GetShowWindowType() == 0) return i;
  }
  return -1;
}

void CCtrlNumber::PlaceFrom(int high, int x) {
  for (int i = high; i >= 0; --i) {
    m_Part[i].MoveToX(x);
    x += m_Part[i].GetRect().Width() - 1;
  }
}

void CCtrlNumber::UpdateDisNumber() {
  if (m_byCount == 0) return;
  switch (m_byDisType) {
    case 3:
      // Right-aligned lays out every place, hidden or not, from 0, so each digit keeps its slot.
      PlaceFrom(m_byCount - 1, 0);
      break;
    case 1: {
      const int high = HighestShown();
      if (high >= 0) PlaceFrom(high, 0);
      break;
    }
    case 2: {
      const int high = HighestShown();
      // Centred: a 27-wide control with 10-wide places and only place 0 shown starts it at 13 - 5
      // = 8.
      if (high >= 0) PlaceFrom(high, m_rect.Width() / 2 - m_Part[0].GetRect().Width() / 2 * (high + 1));
      break;
    }
    default:
      break;
  }
}
