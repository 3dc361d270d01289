/*
 * Builds an item info panel from the identity stored by InitItemInfo: a picture, a price text and
 * three buttons. Buy and use sit on the same spot, and DisHold shows exactly one of them.
 * Releasing any of the three hides the panel and tells the game window that the info panel is
 * closed. Buy opens the buy panel for the item; use opens the use error note for kNoUseItemId and
 * otherwise uses the item.
 */
#include "gamesdk/CtrlPropInfo.h"

#include "gamesdk/CtrlGameHooks.h"
#include "gamesdk/CtrlPictureCtrl.h"
#include "gamesdk/GameResTable.h"

namespace {

const BYTE kPropInfoCloseButtonType = 61;
const BYTE kPropInfoBuyButtonType = 60;
const BYTE kUseButtonType = 59;
const DWORD kPropInfoPriceColor = 0xFF00FF00;
// Items of this kind are never used from the info panel.
const BYTE kBuyOnlyKind = 0;

}  // namespace

CCtrlPropInfo::CCtrlPropInfo() = default;

CCtrlPropInfo::~CCtrlPropInfo() = default;

void CCtrlPropInfo::InitItemInfo(DWORD itemId, int price, int held, CString name, BYTE kind) {
  m_Item.Init(itemId, price, held, name, kind);
}

BOOL CCtrlPropInfo::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  // Without InitItemInfo first, no window is built.
  if (!m_Item.bInit) return 0;
  if (!CControlBase::Build(id, "PropInfo", rect, father, layer)) return 0;
  BuildPictureCtrl(m_Pic, kPicId, CRect(0, 0, 342, 110), this, WND_LAYER_1,
                   GetPropInfoItemPicID(static_cast<int>(m_Item.dwItemID)));
  CRect price(110, 88, 220, 188);
  m_PriceText.Build(kPriceTextId, "", price, this, WND_LAYER_1);
  m_PriceText.InitShowName(TRUE, kPropInfoPriceColor, 0);
  CString shown;
  // The price is written with the currency name after it, once, at build time.
  shown.Format("%d碧澜币", m_Item.nPrice);
  m_PriceText.SetName(shown.GetString(), TRUE);
  CPoint closeAt(283, 86), choiceAt(225, 86);
  m_CloseBt.Build(kCloseButtonId, closeAt, this, WND_LAYER_1, kPropInfoCloseButtonType);
  m_BuyBt.Build(kBuyButtonId, choiceAt, this, WND_LAYER_1, kPropInfoBuyButtonType);
  // Both choice buttons share choiceAt; DisHold then hides one of them.
  m_UseBt.Build(kUseButtonId, choiceAt, this, WND_LAYER_1, kUseButtonType);
  DisHold(m_Item.nHold);
  return 1;
}

void CCtrlPropInfo::DisHold(int) {
  // Example: 3 held of kind 1 shows use and hides buy; 0 held, or kind 0, shows buy.
  const bool usable = m_Item.nHold > 0 && m_Item.byKind != kBuyOnlyKind;
  m_UseBt.SetShowWindowType(usable ? 0 : 1);
  m_BuyBt.SetShowWindowType(usable ? 1 : 0);
}

void CCtrlPropInfo::UpdateHold(int held) {
  // The count is stored first because DisHold reads the stored count, not its argument.
  m_Item.nHold = held;
  DisHold(held);
}

void CCtrlPropInfo::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  // Every other id and mouse type only reaches the base class.
  if (type == MOUSE_LUP && (id == kCloseButtonId || id == kBuyButtonId || id == kUseButtonId)) {
    SetShowWindowType(1);
    if (CGameWnd* game = FatherGameWnd(*this)) {
      game->SetBOpenAInfo(FALSE);
      if (id == kBuyButtonId) {
        game->OpenDisBuy(m_Item.dwItemID, TRUE);
      } else if (id == kUseButtonId) {
        if (m_Item.dwItemID == kNoUseItemId) {
          game->OpenDisUseErrorNote(TRUE);
        } else {
          game->UseItem(m_Item.dwItemID, nullptr, 0);
        }
      }
    }
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}
