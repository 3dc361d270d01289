/*
 * Builds and runs one prop slot. Build makes two pictures and two number texts as children, with
 * the hover picture starting hidden, from the item data that InitPropItem stored. Mouse events
 * from those children reach OnMouseClick, which swaps the pictures through SetHover and
 * ShowHoverPic and keeps m_bHover matching the picture that shows. It forwards clicks and the
 * hover text to the father bar that GetBar finds; with no prop bar father the pictures still swap
 * and nothing is reported.
 */
#include "gamesdk/CtrlPropItem.h"

#include "gamesdk/CtrlPic.h"
#include "gamesdk/CtrlPropWnd.h"
#include "gamesdk/GameResTable.h"

namespace {

const DWORD kHeldColor = 0xFFFFFF50;
const DWORD kPropItemPriceColor = 0xFFFFFFFF;
// The item's text shows this far below the slot's top.
const int kTextBelow = 40;

void BuildPicture(CControlBase& pic, DWORD id, CBaseWnd* father, int picId) {
  CRect rect(0, 0, 100, 100);
  pic.Build(id, "", rect, father, WND_LAYER_2);
  pic.ModifyAttr(WND_ATTR_BGPIC | WND_ATTR_MOUSE, 0);
  pic.SetBgPicMode(1);
  pic.SetBgPic(BuildCtrlPic(picId), TRUE);
}

void BuildItemText(CControlBase& text, DWORD id, CRect rect, CBaseWnd* father, DWORD color, int value) {
  text.Build(id, "", rect, father, WND_LAYER_1);
  text.InitShowName(TRUE, color, 0);
  CString shown;
  shown.Format("%d", value);
  text.SetName(shown.GetString(), TRUE);
}

}  // namespace

CCtrlPropItem::CCtrlPropItem() = default;

CCtrlPropItem::~CCtrlPropItem() = default;

void CCtrlPropItem::InitPropItem(DWORD itemId, int price, int held, CString name, BYTE kind) {
  m_Item.Init(itemId, price, held, name, kind);
}

BOOL CCtrlPropItem::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!m_Item.bInit) return 0;
  if (!CControlBase::Build(id, "PropItem", rect, father, layer)) return 0;
  const int itemId = static_cast<int>(m_Item.dwItemID);
  // Picture variant 0 is the plain picture and variant 1 the hover one; the hover control is then
  // hidden, which matches m_bHover = 0 below.
  BuildPicture(m_Pic, kPicId, this, GetPropItemPicID(itemId, 0));
  BuildPicture(m_HoverPic, kHoverPicId, this, GetPropItemPicID(itemId, 1));
  m_HoverPic.SetShowWindowType(1);
  // Both texts start as the held count and price from InitPropItem. Only DisHold and UpdateHold
  // change the held text later, and SetPrice does not touch the price text.
  BuildItemText(m_HeldText, kHeldTextId, CRect(26, 26, 126, 126), this, kHeldColor, m_Item.nHold);
  BuildItemText(m_PriceText, kPriceTextId, CRect(10, 39, 110, 139), this, kPropItemPriceColor, m_Item.nPrice);
  m_bHover = 0;
  return 1;
}

void CCtrlPropItem::DisHold(int held) {
  CString shown;
  shown.Format("%d", held);
  m_HeldText.SetName(shown.GetString(), TRUE);
}

void CCtrlPropItem::UpdateHold(int held) {
  m_Item.nHold = held;
  DisHold(held);
}

// Null when the father is not a prop bar, which is why every caller checks it.
CCtrlPropWnd* CCtrlPropItem::GetBar() const { return dynamic_cast<CCtrlPropWnd*>(GetFatherWnd()); }

void CCtrlPropItem::ShowHoverPic(BOOL hover) {
  m_bHover = hover;
  m_HoverPic.SetShowWindowType(hover ? 0 : 1);
  m_Pic.SetShowWindowType(hover ? 1 : 0);
}

void CCtrlPropItem::DropHover() {
  if (m_bHover) ShowHoverPic(FALSE);
}

void CCtrlPropItem::SetHover(BOOL hover) {
  // Repeated enters or leaves with no change return here, so the bar is asked only once per
  // change.
  if (hover == m_bHover) return;
  ShowHoverPic(hover);
  CCtrlPropWnd* bar = GetBar();
  if (bar == nullptr) return;
  if (hover) {
    const CRect world = GetWorldRect();
    // A slot at world (100, 200) puts the item text at (100, 240).
    bar->ShowItemDisText(world.left, world.top + kTextBelow, TRUE);
  } else {
    bar->ShowItemDisText(0, 0, FALSE);
  }
}

void CCtrlPropItem::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT, CPoint) {
  // Swapping the pictures hides the one under the pointer and the tree
  // then reports leaving it: that is no leave. Leaving the hover picture or
  // the slot itself is one, and so is coming onto a text, which lies in
  // front of the pictures.
  if (type == MOUSE_LEAVE) {
    if (id != kPicId) SetHover(FALSE);
    return;
  }
  if (type == MOUSE_ENTER && (id == kHeldTextId || id == kPriceTextId)) {
    SetHover(FALSE);
    return;
  }
  // Events on the texts end here, so only the two pictures open panels.
  if (id != kPicId && id != kHoverPicId) return;
  switch (type) {
    case MOUSE_ENTER:
      SetHover(TRUE);
      break;
    case MOUSE_LUP:
      if (CCtrlPropWnd* bar = GetBar()) bar->OpenDisInfo(m_Item.dwItemID, TRUE);
      break;
    case MOUSE_RUP:
      if (CCtrlPropWnd* bar = GetBar()) bar->OpenDisBuy(m_Item.dwItemID, TRUE);
      break;
    default:
      break;
  }
}
