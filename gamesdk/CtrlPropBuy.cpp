/*
 * Builds a buy panel from the values stored by InitPropBuy: three pictures, four texts and four
 * buttons. It keeps the quantity and the total in step. Plus and minus change the quantity by one
 * through SetQuantity, which works the total out again and rewrites both texts. Releasing the buy
 * button compares the total with the stored balance and either asks the game window for the error
 * note or buys. Buy and cancel both hide the panel and tell the game window that no buy panel is
 * open, and every click is also passed on to the base class.
 */
#include "gamesdk/CtrlPropBuy.h"

#include <climits>
#include <cstdint>

#include "gamesdk/CtrlGameHooks.h"
#include "gamesdk/CtrlPictureCtrl.h"
#include "gamesdk/GameResTable.h"

namespace {

const BYTE kPropBuyBuyButtonType = 62;
const BYTE kCancelButtonType = 63;
const BYTE kPlusButtonType = 64;
const BYTE kMinusButtonType = 65;
const DWORD kPropBuyTextColor = 0xFF00FF00;

// The text starts with an empty name and is drawn in kPropBuyTextColor.
void BuildBuyText(CControlBase& text, DWORD id, CRect rect, CBaseWnd* father) {
  text.Build(id, "", rect, father, WND_LAYER_1);
  text.InitShowName(TRUE, kPropBuyTextColor, 0);
}

// Example: n = 25 writes "25" and shows the text; show FALSE only hides it.
void ShowNumber(CControlBase& text, int n, BOOL show) {
  if (!show) {
    text.SetShowWindowType(1);
    return;
  }
  CString shown;
  shown.Format("%d", n);
  text.SetName(shown.GetString(), TRUE);
  text.SetShowWindowType(0);
}

}  // namespace

CCtrlPropBuy::CCtrlPropBuy() = default;

CCtrlPropBuy::~CCtrlPropBuy() = default;

void CCtrlPropBuy::InitPropBuy(DWORD itemId, int price, int balance, CString name, BYTE kind) {
  m_dwItemID = itemId;
  m_nPrice = price;
  m_nBalance = balance;
  m_strName = name;
  m_byKind = kind;
  m_bInit = 1;
}

BOOL CCtrlPropBuy::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  // Without InitPropBuy first, no window is built at all.
  if (!m_bInit) return 0;
  if (!CControlBase::Build(id, "PropBuy", rect, father, layer)) return 0;
  const int itemId = static_cast<int>(m_dwItemID);
  // The item and extra pictures are looked up by the stored item id.
  BuildPictureCtrl(m_ItemPic, kItemPicId, CRect(16, 8, 116, 108), this, WND_LAYER_1, GetPropBuyItemPicID(itemId));
  BuildPictureCtrl(m_Background, kBackgroundId, CRect(0, 0, 310, 164), this, WND_LAYER_2, GetPropBuyPicID());
  BuildPictureCtrl(m_ExtraPic, kExtraPicId, CRect(17, 115, 117, 215), this, WND_LAYER_1, GetPropBuyExtraPicID(itemId));
  BuildBuyText(m_NameText, kNameTextId, CRect(200, 13, 300, 113), this);
  DisName(m_strName, 0);
  BuildBuyText(m_QuantityText, kQuantityTextId, CRect(213, 42, 313, 142), this);
  // The texts show the quantity and total left from an earlier fill, 0 on a fresh panel.
  DisNowBuyNum(m_nQuantity, TRUE);
  BuildBuyText(m_TotalText, kTotalTextId, CRect(200, 71, 300, 171), this);
  DisNowBuyPrice(m_nTotal, TRUE);
  BuildBuyText(m_BalanceText, kBalanceTextId, CRect(124, 143, 224, 243), this);
  DisBalance(m_nBalance, TRUE);
  CPoint buyAt(208, 96), cancelAt(208, 128), plusAt(261, 43), minusAt(201, 43);
  m_BuyBt.Build(kBuyButtonId, buyAt, this, WND_LAYER_1, kPropBuyBuyButtonType);
  m_CancelBt.Build(kCancelButtonId, cancelAt, this, WND_LAYER_1, kCancelButtonType);
  m_PlusBt.Build(kPlusButtonId, plusAt, this, WND_LAYER_1, kPlusButtonType);
  m_MinusBt.Build(kMinusButtonId, minusAt, this, WND_LAYER_1, kMinusButtonType);
  return 1;
}

void CCtrlPropBuy::DisNowBuyNum(int quantity, BOOL show) { ShowNumber(m_QuantityText, quantity, show); }

void CCtrlPropBuy::DisNowBuyPrice(int total, BOOL show) { ShowNumber(m_TotalText, total, show); }

void CCtrlPropBuy::DisBalance(int balance, BOOL show) { ShowNumber(m_BalanceText, balance, show); }

void CCtrlPropBuy::DisName(CString name, int) { m_NameText.SetName(name.GetString(), TRUE); }

void CCtrlPropBuy::UpdateBalance(int balance) {
  m_nBalance = balance;
  DisBalance(balance, TRUE);
}

// The total is worked out wide and held at the largest int, so that a
// large quantity or price can never wrap round to a total the balance
// seems to cover.
void CCtrlPropBuy::SetQuantity(int quantity) {
  m_nQuantity = quantity;
  const int64_t total = static_cast<int64_t>(quantity) * m_nPrice;
  // Example: quantity 100000 at price 50000 is 5,000,000,000, which is held at INT_MAX. No int
  // balance covers that, so buying opens the error note.
  m_nTotal = total > INT_MAX ? INT_MAX : (total < INT_MIN ? INT_MIN : static_cast<int>(total));
  DisNowBuyNum(m_nQuantity, TRUE);
  DisNowBuyPrice(m_nTotal, TRUE);
}

void CCtrlPropBuy::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  if (type == MOUSE_LUP) {
    CGameWnd* game = FatherGameWnd(*this);
    switch (id) {
      case kPlusButtonId:
        // The guard keeps the quantity from passing INT_MAX; minus never takes it below 0.
        if (m_nQuantity < INT_MAX) SetQuantity(m_nQuantity + 1);
        break;
      case kMinusButtonId:
        if (m_nQuantity > 0) SetQuantity(m_nQuantity - 1);
        break;
      case kBuyButtonId:
        // A total equal to the balance still buys.
        if (m_nTotal > m_nBalance) {
          if (game != nullptr) game->OpenDisBuyErrorNote(TRUE);
          // The error path also hides the panel.
          SetShowWindowType(1);
          if (game != nullptr) game->SetBOpenABuy(FALSE);
        } else {
          SetShowWindowType(1);
          if (game != nullptr) {
            game->SetBOpenABuy(FALSE);
            game->BuyItem(m_dwItemID, m_nQuantity);
          }
        }
        break;
      case kCancelButtonId:
        SetShowWindowType(1);
        if (game != nullptr) game->SetBOpenABuy(FALSE);
        break;
      default:
        break;
    }
  }
  // The base class also receives the clicks handled above.
  CControlBase::OnMouseClick(id, type, flags, point);
}
