// The room's props bar: up to 20 props as picture buttons with their
// counts, drawn by the bar itself. Each slot has a picture button (skin
// section "Item_<id>") and a highlight button ("Item_2_<id>") drawn over
// it while the pointer is on the slot; the buttons are invisible children
// that the bar paints into its own picture. A click on a slot's highlight
// asks the room to confirm the prop's use and to start it; a prop the
// player has none of shows "您目前没有该道具，请去道具商城购买".
//
// The room builds the bar once with its window (Init), fills it from the
// first props list (AddItem for every prop it lists, then Refresh) and
// afterwards changes counts only (SetItemCount). A props list that came
// before the room's window existed was kept by the inventory
// (UserDataMng.h); FillFromInventory shows it when the bar is built.
//
// Server-given ids and counts index nothing: an id is a key and part of a
// section name, a count is shown as a number; the id 0xFFFFFFFF (an empty
// slot's) is never added.
#pragma once

#include <functional>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "lobby/skin/SkinDialog.h"

class CUserDataMng;

// The room's side of a click on a prop.
class IPropBarOwner {
 public:
  virtual ~IPropBarOwner() = default;
  // 1 to go on with the prop's use, 0 to stop.
  virtual int ConfirmItemUse(DWORD itemID) = 0;
  virtual void StartItemUse(DWORD itemID) = 0;
};

class CStcPropWnd : public CSkinStatic {
 public:
  static constexpr int kSlots = 20;
  static constexpr UINT kButtonID = 8000;
  static constexpr DWORD kNoItem = 0xFFFFFFFFu;
  // Slot places: four columns and two rows of 40 x 40.
  static constexpr int kSlotSize = 40;
  static constexpr int kLeft = 53;
  static constexpr int kTop = 11;
  static constexpr int kStep = 41;

  CStcPropWnd();
  ~CStcPropWnd() override;

  // Takes the bar's bitmaps from the dialog's skin section Stc_Prop_Wnd
  // and makes the 40 buttons. `owner` (the room) decides on clicks.
  void Init(CSkinDialog* dialog, IPropBarOwner* owner);
  // The next slot shows the prop; nothing when all 20 are shown.
  void AddItem(DWORD itemID, int count, const CString& name);
  // The slot of the prop shows `count`; nothing for a prop not shown.
  void SetItemCount(DWORD itemID, int count);
  // Places the buttons of the shown slots.
  void Layout();
  // Repaints the bar at once.
  void Redraw();
  // After the first props list: Layout, Redraw, and the bar counts as
  // filled.
  void Refresh();
  bool IsFilled() const { return m_bFilled; }
  // A bar not yet filled takes the props the inventory holds and the room
  // lists (`listed`), in the inventory's order, and is refreshed: the
  // number of props added. Nothing when the inventory is empty (the first
  // list is still to come) or the bar was filled.
  int FillFromInventory(const CUserDataMng& inventory, const std::function<bool(DWORD itemID)>& listed);

  int GetShownCount() const { return m_nShown; }
  DWORD GetSlotItem(int slot) const;
  int GetSlotCount(int slot) const;
  CString GetSlotName(int slot) const;
  int GetHoverSlot() const { return m_nHover; }
  // The slot's place in the bar (empty for a slot not shown).
  CRect GetSlotRect(int slot) const;
  // The slot whose picture button holds the bar point; -1 for none.
  int SlotAt(CPoint point) const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  struct SSlot {
    DWORD dwItemID = kNoItem;
    int nCount = -1;
    CString strName;
    CSkinButton btPicture;
    CSkinButton btHighlight;
  };
  void ShowCount(SSlot& slot);
  void SetHover(int slot);

  CSkinDialog* m_pDialog;
  IPropBarOwner* m_pOwner;
  SSlot m_Slots[kSlots];
  int m_nShown;
  int m_nHover;
  bool m_bTracking;
  bool m_bFilled;
};
