// CCtrlPropItem: one slot of the prop bar: the item's picture (another one
// while the pointer is over it), the number held and the price. A left
// click on the picture asks the bar for the item's info panel, a right
// click for its buy panel; the pointer entering and leaving the picture
// asks the bar to show and hide the item's text. The slot passes nothing
// further up, and talks only to a prop bar father.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/PropItemIdentity.h"

class CCtrlPropWnd;

class CCtrlPropItem : public CControlBase {
 public:
  static constexpr DWORD kPicId = 1;
  static constexpr DWORD kHoverPicId = 2;
  static constexpr DWORD kHeldTextId = 3;
  static constexpr DWORD kPriceTextId = 4;

  CCtrlPropItem();
  ~CCtrlPropItem() override;
  CCtrlPropItem(const CCtrlPropItem&) = delete;
  CCtrlPropItem& operator=(const CCtrlPropItem&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  void InitPropItem(DWORD itemId, int price, int held, CString name, BYTE kind);
  // 0 without InitPropItem first, or when the slot cannot be built.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Shows `held` without storing it.
  void DisHold(int held);
  void UpdateHold(int held);
  DWORD GetItemID() const { return m_Item.dwItemID; }
  int GetPrice() const { return m_Item.nPrice; }
  void SetPrice(int price) { m_Item.nPrice = price; }
  int GetHold() const { return m_Item.nHold; }
  BYTE GetKind() const { return m_Item.byKind; }
  const CString& GetItemName() const { return m_Item.strName; }
  BOOL IsHover() const { return m_bHover; }
  // The bar was left: the plain picture again, without telling anyone
  // (the bar tells its father itself).
  void DropHover();

  CControlBase& GetPic() { return m_Pic; }
  CControlBase& GetHoverPic() { return m_HoverPic; }
  CControlBase& GetHeldText() { return m_HeldText; }
  CControlBase& GetPriceText() { return m_PriceText; }

 private:
  CCtrlPropWnd* GetBar() const;
  void SetHover(BOOL hover);
  void ShowHoverPic(BOOL hover);

  SPropItemIdentity m_Item;
  BOOL m_bHover = 0;
  CControlBase m_Pic;
  CControlBase m_HoverPic;
  CControlBase m_HeldText;
  CControlBase m_PriceText;
};
