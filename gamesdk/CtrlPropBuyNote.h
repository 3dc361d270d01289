// CCtrlPropBuyNote: the note shown when the balance does not cover a
// purchase: a recharge button, which asks the game window to recharge,
// and a close button. Either hides the note.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"

class CCtrlPropBuyNote : public CControlBase {
 public:
  static constexpr DWORD kBackgroundId = 1;
  static constexpr DWORD kChargeButtonId = 2;
  static constexpr DWORD kCloseButtonId = 3;

  CCtrlPropBuyNote();
  ~CCtrlPropBuyNote() override;
  CCtrlPropBuyNote(const CCtrlPropBuyNote&) = delete;
  CCtrlPropBuyNote& operator=(const CCtrlPropBuyNote&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  CCtrlButton& GetChargeButton() { return m_ChargeBt; }
  CCtrlButton& GetCloseButton() { return m_CloseBt; }

 private:
  CControlBase m_Background;
  CCtrlButton m_ChargeBt;
  CCtrlButton m_CloseBt;
};
