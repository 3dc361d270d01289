/*
 * Shows a seat's result as one of two number and sign pairs placed at the same spot. SetNumber
 * shows one pair and hides the other. OpenRltPoint(TRUE) shows only the control itself, leaving
 * the parts as SetNumber set them, while closing hides every part. Build ends closed.
 */
#include "gamesdk/CtrlShRltPoint.h"

#include "gamesdk/CtrlPic.h"

namespace {

const int kPlusPic = 200547;
const int kMinusPic = 200548;

// Builds a 10 x 10 sign at the origin; if the build fails, no picture is set.
void BuildSign(CControlBase& sign, DWORD id, CBaseWnd* father, int picId) {
  CRect rect(0, 0, 10, 10);
  if (!sign.Build(id, "", rect, father, WND_LAYER_0)) return;
  sign.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  sign.SetBgPicMode(1);
  sign.SetBgPic(BuildCtrlPic(picId), TRUE);
}

}  // namespace

CCtrlShRltPoint::CCtrlShRltPoint() = default;

CCtrlShRltPoint::~CCtrlShRltPoint() = default;

BOOL CCtrlShRltPoint::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "结算分数", rect, father, layer)) return 0;
  ModifyAttr(0, WND_ATTR_MOUSE);
  CPoint at(17, 0);
  m_Win.Build(1, at, this, WND_LAYER_3, 4, 6);
  m_Lose.Build(2, at, this, WND_LAYER_3, 4, 8);
  BuildSign(m_Plus, 3, this, kPlusPic);
  BuildSign(m_Minus, 4, this, kMinusPic);
  OpenRltPoint(FALSE);
  return 1;
}

BOOL CCtrlShRltPoint::SetNumber(int points) {
  if (points < 0) {
    // In unsigned arithmetic: the most negative int has no positive twin.
    m_Lose.SetNumber(0u - static_cast<DWORD>(points), 1);
    m_Lose.SetShowWindowType(0);
    m_Minus.SetShowWindowType(0);
    m_Win.SetNumber(0, 3);
    m_Win.SetShowWindowType(1);
    m_Plus.SetShowWindowType(1);
  } else {
    m_Win.SetNumber(static_cast<DWORD>(points), 1);
    m_Win.SetShowWindowType(0);
    m_Plus.SetShowWindowType(0);
    m_Lose.SetNumber(0, 3);
    m_Lose.SetShowWindowType(1);
    m_Minus.SetShowWindowType(1);
  }
  return 1;
}

void CCtrlShRltPoint::OpenRltPoint(BOOL open) {
  if (open) {
    SetShowWindowType(0);
    return;
  }
  SetShowWindowType(1);
  m_Plus.SetShowWindowType(1);
  m_Minus.SetShowWindowType(1);
  m_Win.SetShowWindowType(1);
  m_Lose.SetShowWindowType(1);
}
