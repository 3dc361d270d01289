/*
 * Builds and switches the stake plate. Build sizes the control to the default plate picture and
 * makes the number, the hidden button and the hidden banker mark. SetNnNumber, SetZhuangJia and
 * SetNgnZhu each hide the parts they do not use, then set the plate picture and show their own
 * part.
 */
#include "gamesdk/CtrlNnNumber.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlNnNumberFile[] = ".\\CtrlNnNumber";
const int kLineNoPlate = 45;

const int kPlate0Pic = 200163;
const int kPlate1Pic = 200161;
const int kPlatePic = 200162;
const int kNgnPlatePic = 200388;
const int kZhuangPic = 200204;
const BYTE kButtonType = 19;
// The game whose stakes need six places.
const WORD kNgnGame = 2010;
// Where the 2010 stake's number starts.
const LONG kNgnNumberLeft = 8;

}  // namespace

CCtrlNnNumber::CCtrlNnNumber() = default;

CCtrlNnNumber::~CCtrlNnNumber() = default;

BOOL CCtrlNnNumber::Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE) {
  COrvPic* plate = BuildCtrlPic(kPlatePic);
  if (plate == nullptr) {
    OutputError(kLogError, kCtrlNnNumberFile, kLineNoPlate, "图片没有找到<%d>", kPlatePic);
    return 0;
  }
  const CSize size = plate->GetNowSize();
  CRect rect(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
  if (!CControlBase::Build(id, "", rect, father, layer)) {
    ReleaseCtrlPic(plate);
    return 0;
  }
  ModifyAttr(WND_ATTR_BGPIC | WND_ATTR_MOUSE, 0);
  SetBgPicMode(1);
  SetBgPic(plate, TRUE);
  CPoint numberAt(3, 13);
  // Game 2010 needs six places, other games four; the digits are of kind 4.
  m_Number.Build(1, numberAt, this, WND_LAYER_3, g_wGameID == kNgnGame ? 6 : 4, 4);
  CPoint buttonAt(0, 0);
  m_Button.Build(2, buttonAt, this, WND_LAYER_4, kButtonType);
  m_Button.SetShowWindowType(1);
  CRect markRect(13, 10, 100, 100);
  if (m_Zhuang.Build(3, "", markRect, this, WND_LAYER_2)) {
    m_Zhuang.ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
    m_Zhuang.SetBgPicMode(1);
    m_Zhuang.SetShowWindowType(1);
  }
  SetShowWindowType(1);
  return 1;
}

void CCtrlNnNumber::ShowPlate(BYTE plateType) {
  int picId = kPlatePic;
  // Types 0 and 1 have their own pictures; any other type gets the default plate.
  if (plateType == 0) picId = kPlate0Pic;
  if (plateType == 1) picId = kPlate1Pic;
  SetBgPic(BuildCtrlPic(picId), TRUE);
  // Callers hide the button before this, so it ends up shown only for type 2 with the button
  // allowed.
  if (plateType == 2 && m_bButton) m_Button.SetShowWindowType(0);
}

BOOL CCtrlNnNumber::SetNnNumber(BYTE plateType, int value) {
  m_Zhuang.SetShowWindowType(1);
  m_Button.SetShowWindowType(1);
  ShowPlate(plateType);
  m_Number.SetShowWindowType(0);
  // Right-aligned; a negative value gets its sign when the places leave room.
  m_Number.SetNumberInt(value, 3);
  return 1;
}

BOOL CCtrlNnNumber::SetZhuangJia(BYTE plateType) {
  m_Button.SetShowWindowType(1);
  ShowPlate(plateType);
  m_Zhuang.SetBgPic(BuildCtrlPic(kZhuangPic), TRUE);
  m_Zhuang.SetShowWindowType(0);
  m_Number.SetShowWindowType(1);
  return 1;
}

BOOL CCtrlNnNumber::SetNgnZhu(int amount) {
  m_Zhuang.SetShowWindowType(1);
  m_Button.SetShowWindowType(1);
  // The 2010 plate picture is set directly, so the button stays hidden whatever SetButton allows.
  SetBgPic(BuildCtrlPic(kNgnPlatePic), TRUE);
  m_Number.SetShowWindowType(0);
  m_Number.SetNumberInt(amount, 3);
  // The left edge moves, the right edge stays where Build put it.
  m_Number.GetRect().left = kNgnNumberLeft;
  return 1;
}

void CCtrlNnNumber::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // A leave with no id is also passed to the button before the usual handling.
  if (id == WND_NO_ID && type == MOUSE_LEAVE) m_Button.OnMouseClick(WND_NO_ID, MOUSE_LEAVE, flags, point);
  CControlBase::OnMouseClick(id, type, flags, point);
}
