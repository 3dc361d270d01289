/*
 * Builds a button with a three-place number child and shows values on it right-aligned; the
 * number's own build result is ignored.
 */
#include "gamesdk/CtrlNumButton.h"

namespace {

const DWORD kNumButtonNumberId = 1;
const BYTE kNumButtonPlaces = 3;
const BYTE kNumButtonRightAligned = 3;

}  // namespace

CCtrlNumButton::CCtrlNumButton() = default;

CCtrlNumButton::~CCtrlNumButton() = default;

BOOL CCtrlNumButton::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE buttonType,
                           BYTE numberKind, CPoint numberPoint) {
  if (!CCtrlButton::Build(id, point, father, layer, buttonType)) return 0;
  m_Number.Build(kNumButtonNumberId, numberPoint, this, WND_LAYER_3, kNumButtonPlaces, numberKind);
  return 1;
}

BOOL CCtrlNumButton::SetNumber(int value) {
  // Shown first, so a number hidden by ShowNumber(FALSE) reappears with the new value.
  m_Number.SetShowWindowType(0);
  return m_Number.SetNumberInt(value, kNumButtonRightAligned);
}

void CCtrlNumButton::ShowNumber(BOOL show) { m_Number.SetShowWindowType(show ? 0 : 1); }
