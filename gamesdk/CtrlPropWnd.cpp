/*
 * Runs the prop bar panel. Build makes the background, the page buttons, one tab button and page
 * frame per kind, and the open/close pair; AddPropItem then fills fixed slot arrays per kind, and
 * ResetItemPos lays them out once all are added. OpenDisItem decides which slots show, hiding
 * every kind first, and records the current kind and page that the page buttons step from. Slots
 * call back through OpenDisInfo, OpenDisBuy and ShowItemDisText, which forward to the game window
 * when FatherGameWnd finds one.
 */
#include "gamesdk/CtrlPropWnd.h"

#include "gamesdk/CtrlGameHooks.h"
#include "gamesdk/CtrlPictureCtrl.h"
#include "gamesdk/CtrlSlide.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/GameResTable.h"

namespace {

const char kCtrlPropWndFile[] = ".\\CtrlPropWnd";
const int kLineSlotsFull = 180;

const BYTE kPropWndOpenButtonType = 52;
const BYTE kPropWndCloseButtonType = 53;
const BYTE kPageButtonType = 52;
const BYTE kFirstTabType = 56;

// The slot grid: four columns, two rows a page.
const int kGridLeft = 9;
// Slot k of a kind sits at (9 + 41 * column, 25 + 53 * row); see ResetItemPos.
const int kGridTop = 25;
const int kGridDx = 41;
const int kGridDy = 53;
const int kGridCols = 4;
const int kGridRows = 2;

}  // namespace

CCtrlPropWnd::CCtrlPropWnd() = default;

CCtrlPropWnd::~CCtrlPropWnd() = default;

// [SECTION] Building and sliding

BOOL CCtrlPropWnd::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CControlBase::Build(id, "PropWnd", rect, father, layer)) return 0;
  BuildPictureCtrl(m_Background, kBackgroundId, CRect(0, 0, 181, 147), this, WND_LAYER_2, GetPropWndPicID());

  CPoint pageAt(212, 0);
  // Both page buttons share one spot and start hidden; nothing in this file shows them again.
  m_NextPageBt.Build(kNextPageId, pageAt, this, WND_LAYER_1, kPageButtonType);
  m_PrevPageBt.Build(kPrevPageId, pageAt, this, WND_LAYER_1, kPageButtonType);
  m_NextPageBt.SetShowWindowType(1);
  m_PrevPageBt.SetShowWindowType(1);

  for (int i = 0; i < kKinds; ++i) {
    CPoint tabAt(17 + 50 * i, 5);
    // Each tab button sits 50 pixels right of the one before. Buttons get ids 8, 10 and 12, and
    // their frames 9, 11 and 13.
    m_TabBt[i].Build(kFirstTabId + 2 * i, tabAt, this, WND_LAYER_1, static_cast<BYTE>(kFirstTabType + i));
    BuildPictureCtrl(m_TabFrame[i], kFirstTabId + 2 * i + 1, CRect(3, 3, 184, 150), this, WND_LAYER_2,
                     GetPropTabPicID(static_cast<BYTE>(i)));
  }

  CPoint edge(182, 2);
  // The open and close buttons share one spot; at first only the open button shows, matching
  // m_bIsOpen = 0.
  m_OpenBt.Build(kOpenButtonId, edge, this, WND_LAYER_2, kPropWndOpenButtonType);
  m_CloseBt.Build(kCloseButtonId, edge, this, WND_LAYER_2, kPropWndCloseButtonType);
  m_OpenBt.SetShowWindowType(0);
  m_CloseBt.SetShowWindowType(1);
  m_bIsOpen = 0;
  return 1;
}

void CCtrlPropWnd::OpenAni(BOOL animate) {
  // Slides to the rectangle given by SetOpenRect, so that must be set first; IsOpen reports 1 from
  // here on.
  SlidePanelTo(*this, m_rcOpen, animate, m_CloseBt, m_OpenBt);
  m_bIsOpen = 1;
}

void CCtrlPropWnd::CloseAni(BOOL animate) {
  SlidePanelTo(*this, m_rcClose, animate, m_OpenBt, m_CloseBt);
  m_bIsOpen = 0;
}

void CCtrlPropWnd::HideAll() { SetShowWindowType(1); }

void CCtrlPropWnd::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  if (type == MOUSE_LUP) {
    switch (id) {
      case kOpenButtonId:
        OpenAni(TRUE);
        break;
      case kCloseButtonId:
        CloseAni(TRUE);
        break;
      case kNextPageId:
        OpenDisItem(static_cast<BYTE>(m_nCurKind), m_nCurPage + 1, TRUE);
        break;
      case kPrevPageId:
        OpenDisItem(static_cast<BYTE>(m_nCurKind), m_nCurPage - 1, TRUE);
        break;
      case kFirstTabId:
      case kFirstTabId + 2:
      case kFirstTabId + 4:
        // Tab button ids map back to kinds: id 10 gives (10 - 8) / 2 = 1, shown from page 0.
        OpenDisItem(static_cast<BYTE>((id - kFirstTabId) / 2), 0, TRUE);
        break;
      default:
        break;
    }
    // Any left release on the bar or its children also closes the game window's info panel, after
    // the action above.
    if (CGameWnd* game = FatherGameWnd(*this)) game->CloseDisInfo();
  } else if (type == MOUSE_LEAVE) {
    // The tree tells only the bar that the pointer left it, not the slot
    // it was over.
    if (id == WND_NO_ID) {
      for (int kind = 0; kind < kKinds; ++kind) {
        // Each filled slot of every kind goes back to its plain picture, hidden slots included.
        for (int k = 0; k < m_nItemNum[kind]; ++k) m_Item[kind][k].DropHover();
      }
    }
    if (CGameWnd* game = FatherGameWnd(*this)) game->ShowItemDisText(0, 0, FALSE);
  }
  CControlBase::OnMouseClick(id, type, flags, point);
}

// [SECTION] Items and pages

void CCtrlPropWnd::AddPropItem(DWORD itemId, int price, BYTE kind, int held, int, CString name) {
  if (kind >= kKinds) return;
  const int n = m_nItemNum[kind];
  if (n >= kSlotsPerKind) {
    OutputWarning(kLogWarning, kCtrlPropWndFile, kLineSlotsFull, "道具栏已满,道具<%u>类型<%d>", itemId, kind);
    return;
  }
  CCtrlPropItem& slot = m_Item[kind][n];
  slot.InitPropItem(itemId, price, held, name, kind);
  CRect rect(0, 0, 40, 52);
  // Slot ids run 14 + 6k + n, so kind 2, slot 3 gets 14 + 12 + 3 = 29. The count grows whatever
  // Build returns.
  slot.Build(kFirstSlotId + static_cast<DWORD>(kind * kSlotsPerKind + n), rect, this, WND_LAYER_1);
  slot.SetShowWindowType(1);
  m_nItemNum[kind] = n + 1;
}

void CCtrlPropWnd::ResetItemPos() {
  for (int kind = 0; kind < kKinds; ++kind) {
    for (int k = 0; k < m_nItemNum[kind]; ++k) {
      // Slot 5 gives column 5 % 4 = 1 and row 1, so it moves to (9 + 41, 25 + 53) = (50, 78).
      const int col = k % kGridCols, row = (k / kGridCols) % kGridRows;
      m_Item[kind][k].MoveToXY(CPoint(kGridLeft + kGridDx * col, kGridTop + kGridDy * row));
    }
    if (m_nItemNum[kind] > 0) {
      // Any filled kind counts as one page; an empty kind keeps 0 pages and its tab is disabled.
      m_nPageNum[kind] = 1;
    } else {
      m_TabBt[kind].SetEnable(FALSE);
    }
  }
}

CCtrlPropItem* CCtrlPropWnd::GetSlot(BYTE kind, int n) {
  if (kind >= kKinds || n < 0 || n >= m_nItemNum[kind]) return nullptr;
  return &m_Item[kind][n];
}

void CCtrlPropWnd::HideSlots(BYTE kind) {
  for (int k = 0; k < m_nItemNum[kind]; ++k) m_Item[kind][k].SetShowWindowType(1);
}

void CCtrlPropWnd::OpenDisItem(BYTE kind, int page, BOOL show) {
  // Every kind's slots and every frame are hidden, and the current kind and page are reset to -1,
  // before anything else; an out-of-range request therefore leaves no slots showing.
  for (BYTE k = 0; k < kKinds; ++k) CloseItemByType(k);
  if (kind >= kKinds || page < 0) return;
  const int first = page * kSlotsPerPage;
  // With at most six slots a kind, only page 0 has slots. Page 1 starts at 8 and returns here, and
  // so does a show of FALSE. The current kind then stays -1, which a later page button casts to
  // 255 and rejects.
  if (first >= m_nItemNum[kind] || !show) return;
  // Shows slots first to first + 7, stopping at the filled count.
  for (int k = first; k < m_nItemNum[kind] && k < first + kSlotsPerPage; ++k) m_Item[kind][k].SetShowWindowType(0);
  m_nCurKind = kind;
  m_nCurPage = page;
  DisTypeKuang(kind);
}

void CCtrlPropWnd::CloseItemByType(BYTE kind) {
  if (kind < kKinds) HideSlots(kind);
  m_nCurPage = -1;
  m_nCurKind = -1;
  CloseTypeKuang();
}

void CCtrlPropWnd::CloseTypeKuang() {
  for (CControlBase& frame : m_TabFrame) frame.SetShowWindowType(1);
}

void CCtrlPropWnd::DisTypeKuang(BYTE kind) {
  if (kind < kKinds) m_TabFrame[kind].SetShowWindowType(0);
}

CCtrlPropItem* CCtrlPropWnd::GetPropItem(DWORD itemId, BYTE kind) {
  if (kind >= kKinds) return nullptr;
  for (int k = 0; k < m_nItemNum[kind]; ++k) {
    if (m_Item[kind][k].GetItemID() == itemId) return &m_Item[kind][k];
  }
  return nullptr;
}

CCtrlPropItem* CCtrlPropWnd::GetPropItem(DWORD itemId) {
  // Kinds are searched in the order 0, 1, 2, and the first slot with the id wins.
  for (BYTE kind = 0; kind < kKinds; ++kind) {
    if (CCtrlPropItem* item = GetPropItem(itemId, kind)) return item;
  }
  return nullptr;
}

void CCtrlPropWnd::UpdatePropHold(DWORD itemId, BYTE kind, int held) {
  if (CCtrlPropItem* item = GetPropItem(itemId, kind)) item->UpdateHold(held);
}

// [SECTION] Hooks the slots call

void CCtrlPropWnd::OpenDisInfo(DWORD itemId, BOOL open) {
  if (CGameWnd* game = FatherGameWnd(*this)) game->OpenDisInfo(itemId, open);
}

void CCtrlPropWnd::OpenDisBuy(DWORD itemId, BOOL open) {
  if (CGameWnd* game = FatherGameWnd(*this)) game->OpenDisBuy(itemId, open);
}

void CCtrlPropWnd::ShowItemDisText(int x, int y, BOOL show) {
  if (CGameWnd* game = FatherGameWnd(*this)) game->ShowItemDisText(x, y, show);
}
