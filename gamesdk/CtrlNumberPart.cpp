/*
 * Shows one digit place of a number. Build makes the ten digit pictures and the minus-sign picture
 * of a number kind, and sizes the node to the digit 0 picture at the given corner. SetNumber or
 * SetNumber_Fu then lends one of those pictures to the node as its background. ReleasePics clears
 * that background before freeing the pictures, and it runs from the destructor, from Release and
 * at the start of each Build.
 */
#include "gamesdk/CtrlNumberPart.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlNumberPartFile[] = ".\\CtrlNumberPart";
const int kLineNoDigit = 53;

// The digit table's row for the minus sign.
const BYTE kNumberPartMinusDigit = 255;

}  // namespace

CCtrlNumberPart::CCtrlNumberPart() = default;

// Also after a Build that failed half-way: the pictures made are ours.
CCtrlNumberPart::~CCtrlNumberPart() { ReleasePics(); }

void CCtrlNumberPart::ReleasePics() {
  // Cleared first, so the background never refers to a picture freed just below.
  SetBgPic(static_cast<COrvPic*>(nullptr), FALSE);
  ReleaseCtrlPics(m_pNumPic);
  ReleaseCtrlPic(m_pFuPic);
}

BOOL CCtrlNumberPart::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE numberKind) {
  // A built place shows one of its pictures: they stay as they are.
  if (IsBuild()) return 0;
  ReleasePics();
  for (BYTE d = 0; d < 10; ++d) {
    m_pNumPic[d] = BuildCtrlPic(GetNumberPicID(d, numberKind));
    if (m_pNumPic[d] == nullptr) {
      OutputError(kLogError, kCtrlNumberPartFile, kLineNoDigit, "数字图片没有找到<%d>", d);
      return 0;
    }
  }
  // Not checked: a kind without a minus picture leaves this null, and SetNumber_Fu then shows
  // nothing.
  m_pFuPic = BuildCtrlPic(GetNumberPicID(kNumberPartMinusDigit, numberKind));
  CRect rect = m_pNumPic[0]->GetNowRect();
  rect.MoveToXY(point.x, point.y);
  if (!CControlBase::Build(id, "数字部件", rect, father, layer)) return 0;
  m_byNumberKind = numberKind;
  ModifyAttr(WND_ATTR_BGPIC, WND_ATTR_MOUSE);
  SetBgPicMode(1);
  return 1;
}

BOOL CCtrlNumberPart::SetNumber(BYTE digit) {
  // The value is stored even when nothing is shown: SetNumber(12) clears the background and
  // GetNumber then gives 12.
  SetBgPic(digit < 10 ? m_pNumPic[digit] : nullptr, FALSE);
  m_byNumber = digit;
  return 1;
}

BOOL CCtrlNumberPart::SetNumber_Fu() {
  SetBgPic(m_pFuPic, FALSE);
  m_byNumber = kNoDigit;
  return 1;
}

BOOL CCtrlNumberPart::Release() {
  ReleasePics();
  return CControlBase::Release();
}

BOOL CCtrlNumberPart::InvalidateDeviceObjects() {
  InvalidateCtrlPics(m_pNumPic);
  if (m_pFuPic != nullptr) m_pFuPic->InvalidateDeviceObjects();
  return CControlBase::InvalidateDeviceObjects();
}
