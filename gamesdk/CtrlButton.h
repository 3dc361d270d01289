// CCtrlButton: the push button of the game scenes. Its look is one of four
// pictures, one per state (0 normal, 1 hover, 2 pressed, 3 disabled), from
// the game's button table by button type; it owns all four and shows the
// current one as a background it does not own.
//
// The button changes its picture as the pointer enters, presses, releases
// and leaves it, and passes every event up to its father with its own id:
// the father decides what a click is (MOUSE_LUP with the button's id). A
// disabled button does not take the pointer at all.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvPic;

class CCtrlButton : public CControlBase {
 public:
  static constexpr int kStates = 4;
  enum : BYTE { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3, STATE_UNBUILT = 255 };

  CCtrlButton();
  ~CCtrlButton() override;
  CCtrlButton(const CCtrlButton&) = delete;
  CCtrlButton& operator=(const CCtrlButton&) = delete;

  BOOL Release() override;
  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;
  BOOL InvalidateDeviceObjects() override;

  // `point` is the top-left corner in the father's coordinates; the size
  // is that of the normal picture. 0 when the type has no normal picture
  // in the current game (logged) or the node cannot be built. A built
  // button shows its normal picture.
  BOOL Build(DWORD id, CPoint& point, CBaseWnd* father, ENUM_WND_LAYER layer, BYTE buttonType);

  // Enabling shows the normal picture; disabling shows the disabled one
  // (none for many types) and stops all events.
  void SetEnable(BOOL enable);
  BOOL IsEnable() const { return m_byEnable; }
  BYTE GetState() const { return m_byState; }
  BYTE GetButtonType() const { return m_byButtonType; }

 private:
  BOOL SetState(BYTE state);
  void ReleasePics();

  COrvPic* m_pPic[kStates] = {};
  BYTE m_byEnable = 1;
  BYTE m_byState = STATE_UNBUILT;
  BYTE m_byButtonType = 1;
};
