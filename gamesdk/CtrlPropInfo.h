// CCtrlPropInfo: the info panel of one item: its picture and price, and a
// close, a buy and a use button. Buy and use share a place: use shows for a
// held item of kind 1 or 2, buy otherwise. Each button hides the panel and
// reports to the father, the game window, through its prop hooks.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"
#include "gamesdk/PropItemIdentity.h"

class CCtrlPropInfo : public CControlBase {
 public:
  static constexpr DWORD kPicId = 1;
  static constexpr DWORD kPriceTextId = 2;
  static constexpr DWORD kCloseButtonId = 3;
  static constexpr DWORD kBuyButtonId = 4;
  static constexpr DWORD kUseButtonId = 5;
  // The item that cannot be used from the game: its use opens a note.
  static constexpr DWORD kNoUseItemId = 1007;

  CCtrlPropInfo();
  ~CCtrlPropInfo() override;
  CCtrlPropInfo(const CCtrlPropInfo&) = delete;
  CCtrlPropInfo& operator=(const CCtrlPropInfo&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  void InitItemInfo(DWORD itemId, int price, int held, CString name, BYTE kind);
  // 0 without InitItemInfo first, or when the panel cannot be built.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Chooses the button by the stored count; the argument is not used.
  void DisHold(int);
  void UpdateHold(int held);
  DWORD GetItemID() const { return m_Item.dwItemID; }
  int GetHold() const { return m_Item.nHold; }

  CCtrlButton& GetCloseButton() { return m_CloseBt; }
  CCtrlButton& GetBuyButton() { return m_BuyBt; }
  CCtrlButton& GetUseButton() { return m_UseBt; }
  CControlBase& GetPriceText() { return m_PriceText; }

 private:
  SPropItemIdentity m_Item;
  CControlBase m_Pic;
  CControlBase m_PriceText;
  CCtrlButton m_CloseBt;
  CCtrlButton m_BuyBt;
  CCtrlButton m_UseBt;
};
