/*
 * A 20 x 20 chip stack with its amount written to its left. SetMoneyNumber chooses a size class
 * through GetTypeByNumber, builds that class's picture, hides the stack for amounts of 0 or less
 * and writes the number.
 */
#include "gamesdk/CtrlShMoney.h"

#include "gamesdk/CtrlPic.h"

namespace {

const int kStackPics[7] = {200505, 200504, 200506, 200507, 200508, 200509, 200512};

}  // namespace

CCtrlShMoney::CCtrlShMoney() = default;

CCtrlShMoney::~CCtrlShMoney() = default;

BOOL CCtrlShMoney::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  CRect rect(pt.x, pt.y, pt.x + 20, pt.y + 20);
  if (!CControlBase::Build(id, "钱堆", rect, father, layer)) return 0;
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  CPoint at(-20, 10);
  m_Number.Build(1, at, this, WND_LAYER_3, 4, 6);
  return 1;
}

int CCtrlShMoney::PicIDOfType(BYTE type) { return kStackPics[type < 7 ? type : 6]; }

// With a unit of 100: 150 gives class 0, 400 class 3, 600 class 4, 1000 class 5 and 1100 class 6.
// A unit of 0 or less always gives 0.
BYTE CCtrlShMoney::GetTypeByNumber(int amount) const {
  if (m_nMinNumber <= 0) return 0;
  const int q = amount / m_nMinNumber;
  if (q <= 1) return 0;
  if (q <= 4) return static_cast<BYTE>(q - 1);
  if (q <= 6) return 4;
  if (q <= 10) return 5;
  return 6;
}

BOOL CCtrlShMoney::SetMoneyNumber(int amount) {
  SetBgPic(BuildCtrlPic(PicIDOfType(GetTypeByNumber(amount))), TRUE);
  SetShowWindowType(amount <= 0 ? 1 : 0);
  m_Number.SetNumberInt(amount, 3);
  return 1;
}
