#include "gamesdk/CtrlButton.h"

#include "gamesdk/CtrlPic.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlButtonFile[] = ".\\CtrlButton";
const int kButtonLineNoPicture = 56;

}  // namespace

CCtrlButton::CCtrlButton() = default;

// Also after a Build that failed: the pictures made are ours.
CCtrlButton::~CCtrlButton() { ReleasePics(); }

void CCtrlButton::ReleasePics() {
  SetBgPic(static_cast<COrvPic*>(nullptr), FALSE);
  ReleaseCtrlPics(m_pPic);
}

BOOL CCtrlButton::Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE buttonType) {
  // A built button shows one of its pictures: they stay as they are.
  if (IsBuild()) return 0;
  ReleasePics();
  for (BYTE s = 0; s < kStates; ++s) m_pPic[s] = BuildCtrlPic(GetButtonPicID(s, buttonType));
  if (m_pPic[STATE_NORMAL] == nullptr) {
    OutputError(kLogError, kCtrlButtonFile, kButtonLineNoPicture, "图片没有找到<%d>", 0);
    return 0;
  }
  CRect rect = m_pPic[STATE_NORMAL]->GetNowRect();
  rect.MoveToXY(point.x, point.y);
  if (!CControlBase::Build(id, "按钮", rect, father, layer)) return 0;
  m_byButtonType = buttonType;
  ModifyAttr(WND_ATTR_BGPIC, 0);
  SetBgPicMode(1);
  // Also when the state was normal already: a button built again after its
  // Release has no background left to show.
  m_byState = STATE_NORMAL;
  SetBgPic(m_pPic[STATE_NORMAL], FALSE);
  return 1;
}

void CCtrlButton::SetEnable(BOOL enable) {
  m_byEnable = enable ? 1 : 0;
  if (enable) {
    ModifyAttr(WND_ATTR_MOUSE, 0);
    SetState(STATE_NORMAL);
  } else {
    ModifyAttr(0, WND_ATTR_MOUSE);
    SetState(STATE_DISABLED);
  }
}

BOOL CCtrlButton::SetState(BYTE state) {
  if (state == m_byState) return 1;
  if (state >= kStates) return 0;
  m_byState = state;
  SetBgPic(m_pPic[state], FALSE);
  return 1;
}

void CCtrlButton::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  if (m_byEnable) {
    switch (type) {
      case MOUSE_LDOWN:
      case MOUSE_LDBLCLK:
        SetState(STATE_PRESSED);
        break;
      case MOUSE_LUP:
      case MOUSE_ENTER:
        SetState(STATE_HOVER);
        break;
      case MOUSE_LEAVE:
        SetState(STATE_NORMAL);
        break;
      default:
        break;
    }
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}

BOOL CCtrlButton::Release() {
  ReleasePics();
  return CControlBase::Release();
}

BOOL CCtrlButton::InvalidateDeviceObjects() {
  InvalidateCtrlPics(m_pPic);
  return CControlBase::InvalidateDeviceObjects();
}
