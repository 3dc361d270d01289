// CCtrlPropWnd: the prop bar. A panel that slides out from the edge of the
// table and back, with three tabs, one per item kind (0, 1, 2), each a page
// of up to six item slots laid out four to a row. The slots report to the
// bar and the bar to its father, the game window, through the window's
// prop hooks; under another father the bar works and reports to no one.
//
// [SECTION] Building and sliding
// [SECTION] Items and pages
// [SECTION] Hooks the slots call
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlButton.h"
#include "gamesdk/CtrlPropItem.h"

class CCtrlPropWnd : public CControlBase {
 public:
  static constexpr int kKinds = 3;
  static constexpr int kSlotsPerKind = 6;
  static constexpr int kSlotsPerPage = 8;
  static constexpr DWORD kBackgroundId = 1;
  static constexpr DWORD kOpenButtonId = 2;
  static constexpr DWORD kCloseButtonId = 3;
  static constexpr DWORD kNextPageId = 4;
  static constexpr DWORD kPrevPageId = 5;
  // Tab of kind k: button 8 + 2k, page frame 9 + 2k.
  static constexpr DWORD kFirstTabId = 8;
  // Slot n of kind k: 14 + 6k + n.
  static constexpr DWORD kFirstSlotId = 14;

  CCtrlPropWnd();
  ~CCtrlPropWnd() override;
  CCtrlPropWnd(const CCtrlPropWnd&) = delete;
  CCtrlPropWnd& operator=(const CCtrlPropWnd&) = delete;

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override;

  // [SECTION] Building and sliding

  // Built closed, every tab's page frame shown until a page is chosen.
  BOOL Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);
  void SetOpenRect(CRect rect) { m_rcOpen = rect; }
  void SetCloseRect(CRect rect) { m_rcClose = rect; }
  void OpenAni(BOOL animate);
  void CloseAni(BOOL animate);
  BOOL IsOpen() const { return m_bIsOpen; }
  void HideAll();

  // [SECTION] Items and pages

  // Fills the kind's next slot, hidden; the balance is not used. A kind
  // above 2, or a kind whose six slots are taken (logged), adds nothing.
  void AddPropItem(DWORD itemId, int price, BYTE kind, int held, int balance, CString name);
  // Lays each kind's slots out and disables the tabs of empty kinds.
  void ResetItemPos();
  // Shows `page` of `kind` (eight slots a page); nothing for an empty page
  // or an unknown kind.
  void OpenDisItem(BYTE kind, int page, BOOL show);
  void CloseItemByType(BYTE kind);
  void CloseTypeKuang();
  void DisTypeKuang(BYTE kind);
  CCtrlPropItem* GetPropItem(DWORD itemId, BYTE kind);
  CCtrlPropItem* GetPropItem(DWORD itemId);
  void UpdatePropHold(DWORD itemId, BYTE kind, int held);
  // The slots show no balance.
  void UpdateBalance(int) {}

  int GetItemCount(BYTE kind) const { return kind < kKinds ? m_nItemNum[kind] : 0; }
  int GetPageCount(BYTE kind) const { return kind < kKinds ? m_nPageNum[kind] : 0; }
  int GetCurPage() const { return m_nCurPage; }
  int GetCurKind() const { return m_nCurKind; }
  // Slot n of kind; NULL outside the filled slots.
  CCtrlPropItem* GetSlot(BYTE kind, int n);
  CCtrlButton& GetTabButton(BYTE kind) { return m_TabBt[kind % kKinds]; }
  CControlBase& GetTabFrame(BYTE kind) { return m_TabFrame[kind % kKinds]; }
  CCtrlButton& GetOpenButton() { return m_OpenBt; }
  CCtrlButton& GetCloseButton() { return m_CloseBt; }

  // [SECTION] Hooks the slots call: passed to the father's of the same name.
  void OpenDisInfo(DWORD itemId, BOOL open);
  void OpenDisBuy(DWORD itemId, BOOL open);
  void ShowItemDisText(int x, int y, BOOL show);

 private:
  void HideSlots(BYTE kind);

  CControlBase m_Background;
  CCtrlButton m_OpenBt;
  CCtrlButton m_CloseBt;
  CRect m_rcClose;
  CRect m_rcOpen;
  BOOL m_bIsOpen = 0;
  CCtrlPropItem m_Item[kKinds][kSlotsPerKind];
  int m_nItemNum[kKinds] = {};
  int m_nPageNum[kKinds] = {};
  CCtrlButton m_NextPageBt;
  CCtrlButton m_PrevPageBt;
  int m_nCurPage = -1;
  CCtrlButton m_TabBt[kKinds];
  CControlBase m_TabFrame[kKinds];
  int m_nCurKind = -1;
};
