/*
 * Builds a small note made of a background picture and two buttons. Releasing either button hides
 * the note, and the charge button also asks the father game window to charge coin when one is
 * found. Every click then goes on to the base class.
 */
#include "gamesdk/CtrlPropBuyNote.h"

#include "gamesdk/CtrlGameHooks.h"
#include "gamesdk/CtrlPictureCtrl.h"
#include "gamesdk/GameResTable.h"

namespace {

const BYTE kChargeButtonType = 66;
const BYTE kPropBuyNoteCloseButtonType = 67;

}  // namespace

CCtrlPropBuyNote::CCtrlPropBuyNote() = default;

CCtrlPropBuyNote::~CCtrlPropBuyNote() = default;

BOOL CCtrlPropBuyNote::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "PropBuy", rect, father, layer)) return 0;
  BuildPictureCtrl(m_Background, kBackgroundId, CRect(0, 0, 176, 90), this, WND_LAYER_1, GetPropBuyNotePicID());
  CPoint chargeAt(13, 62), closeAt(92, 62);
  m_ChargeBt.Build(kChargeButtonId, chargeAt, this, WND_LAYER_1, kChargeButtonType);
  m_CloseBt.Build(kCloseButtonId, closeAt, this, WND_LAYER_1, kPropBuyNoteCloseButtonType);
  return 1;
}

void CCtrlPropBuyNote::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  if (type == MOUSE_LUP) {
    if (id == kChargeButtonId) {
      SetShowWindowType(1);
      // Without a game window above it, the note only hides.
      if (CGameWnd* game = FatherGameWnd(*this)) game->ChargeCoin();
    } else if (id == kCloseButtonId) {
      SetShowWindowType(1);
    }
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}
