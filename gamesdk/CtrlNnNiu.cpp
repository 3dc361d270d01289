/*
 * Shows a bull result as one of four background pictures, adding the digit on a one-place number
 * only for bulls 1 to 9.
 */
#include "gamesdk/CtrlNnNiu.h"

#include "gamesdk/CtrlPic.h"

namespace {

const int kNoBullPic = 200166;
const int kBullPic = 200164;
const int kBullBullPic = 200165;
const int kFurtherPic = 200206;
const int kBullBull = 10;
const int kFurther = 11;

}  // namespace

CCtrlNnNiu::CCtrlNnNiu() = default;

CCtrlNnNiu::~CCtrlNnNiu() = default;

BOOL CCtrlNnNiu::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 10, pt.y + 10);
  if (!CControlBase::Build(id, "", rect, father, layer)) return 0;
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  CPoint at(52, 13);
  m_Number.Build(1, at, this, WND_LAYER_3, 1, 3);
  SetShowWindowType(1);
  return 1;
}

BOOL CCtrlNnNiu::SetNnNumber(int bull) {
  if (bull < 0 || bull > kFurther) return 0;
  int picId = kBullPic;
  if (bull == 0) picId = kNoBullPic;
  if (bull == kBullBull) picId = kBullBullPic;
  if (bull == kFurther) picId = kFurtherPic;
  SetBgPic(BuildCtrlPic(picId), TRUE);
  // Only the plain bull picture gets a digit; 0, 10 and 11 hide it. The digit is right-aligned
  // (display type 3).
  if (picId == kBullPic) {
    m_Number.SetShowWindowType(0);
    m_Number.SetNumber(static_cast<DWORD>(bull), 3);
  } else {
    m_Number.SetShowWindowType(1);
  }
  return 1;
}
