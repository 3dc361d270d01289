// CCtrlPropBuy: the buy panel of one item: picture, name, a quantity with
// plus and minus buttons, the total price, the player's coin balance, and
// a buy and a cancel button. Buying more than the balance covers opens the
// balance note instead of buying. The panel reports to the father, the
// game window, through its prop hooks. The balance changes only when the
// game program reports it (UpdateBalance).
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"

class CCtrlPropBuy : public CControlBase {
 public:
  static constexpr DWORD kItemPicId = 1;
  static constexpr DWORD kBackgroundId = 2;
  static constexpr DWORD kBuyButtonId = 3;
  static constexpr DWORD kCancelButtonId = 4;
  static constexpr DWORD kPlusButtonId = 5;
  static constexpr DWORD kMinusButtonId = 6;
  static constexpr DWORD kQuantityTextId = 7;
  static constexpr DWORD kTotalTextId = 8;
  static constexpr DWORD kBalanceTextId = 9;
  static constexpr DWORD kNameTextId = 10;
  static constexpr DWORD kExtraPicId = 11;

  CCtrlPropBuy();
  ~CCtrlPropBuy() override;
  CCtrlPropBuy(const CCtrlPropBuy&) = delete;
  CCtrlPropBuy& operator=(const CCtrlPropBuy&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // Keeps the quantity and the total of an earlier fill.
  void InitPropBuy(DWORD itemId, int price, int balance, CString name, BYTE kind);
  // 0 without InitPropBuy first, or when the panel cannot be built.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Each writes "%d" into its text and shows it, or hides the text.
  void DisNowBuyNum(int quantity, BOOL show);
  void DisNowBuyPrice(int total, BOOL show);
  void DisBalance(int balance, BOOL show);
  // The int is not used.
  void DisName(CString name, int);
  void UpdateBalance(int balance);
  DWORD GetItemID() const { return m_dwItemID; }
  int GetQuantity() const { return m_nQuantity; }
  int GetTotal() const { return m_nTotal; }
  int GetBalance() const { return m_nBalance; }

  CControlBase& GetQuantityText() { return m_QuantityText; }
  CControlBase& GetTotalText() { return m_TotalText; }
  CControlBase& GetBalanceText() { return m_BalanceText; }
  CControlBase& GetNameText() { return m_NameText; }

 private:
  void SetQuantity(int quantity);

  DWORD m_dwItemID = 0xFFFFFFFF;
  int m_nPrice = 0;
  int m_nBalance = 0;
  CString m_strName;
  BYTE m_byKind = 255;
  BOOL m_bInit = 0;
  int m_nQuantity = 0;
  int m_nTotal = 0;
  CControlBase m_ItemPic;
  CControlBase m_Background;
  CControlBase m_ExtraPic;
  CControlBase m_QuantityText;
  CControlBase m_TotalText;
  CControlBase m_BalanceText;
  CControlBase m_NameText;
  CCtrlButton m_CancelBt;
  CCtrlButton m_BuyBt;
  CCtrlButton m_PlusBt;
  CCtrlButton m_MinusBt;
};
