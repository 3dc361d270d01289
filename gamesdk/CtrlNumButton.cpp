#include "gamesdk/CtrlNumButton.h"

namespace {

const DWORD kNumberId = 1;
const BYTE kPlaces = 3;
const BYTE kRightAligned = 3;

}  // namespace

CCtrlNumButton::CCtrlNumButton() = default;

CCtrlNumButton::~CCtrlNumButton() = default;

BOOL CCtrlNumButton::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE buttonType,
                           BYTE numberKind, CPoint numberPoint) {
  if (!CCtrlButton::Build(id, point, father, layer, buttonType)) return 0;
  m_Number.Build(kNumberId, numberPoint, this, WND_LAYER_3, kPlaces, numberKind);
  return 1;
}

BOOL CCtrlNumButton::SetNumber(int value) {
  m_Number.SetShowWindowType(0);
  return m_Number.SetNumberInt(value, kRightAligned);
}

void CCtrlNumButton::ShowNumber(BOOL show) { m_Number.SetShowWindowType(show ? 0 : 1); }
