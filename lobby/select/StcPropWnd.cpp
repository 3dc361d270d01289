/*
 * Fills up to 20 slots in arrival order, each with a prop's id, count and name, and gives each
 * slot two invisible child buttons whose skins come from the dialog. The bar paints every shown
 * slot's picture button into its own buffered picture, then paints the hovered slot's highlight
 * over it. Mouse moves set the hovered slot by hit-testing the slot rectangles. A button release
 * on a slot either asks the owner to confirm and start the prop, or shows a message when the count
 * is not above zero. Init must run on a created window before AddItem, so that the buttons exist
 * to take skins and counts.
 */
#include "lobby/select/StcPropWnd.h"

#include "base/ErrorLogSystem.h"
#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"

namespace {

const char kStcPropWndSource[] = ".\\StcPropWnd";

const char kNoPropText[] = "您目前没有该道具，请去道具商城购买";
const char kNoPropCaption[] = "错误";

// Where a button draws its count.
constexpr int kCountX = 25;
constexpr int kCountY = 27;

}  // namespace

BEGIN_MESSAGE_MAP(CStcPropWnd, CSkinStatic)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CStcPropWnd::CStcPropWnd()
    : m_pDialog(nullptr), m_pOwner(nullptr), m_nShown(0), m_nHover(-1), m_bTracking(false), m_bFilled(false) {}

CStcPropWnd::~CStcPropWnd() = default;

void CStcPropWnd::Init(CSkinDialog* dialog, IPropBarOwner* owner) {
  m_pDialog = dialog;
  m_pOwner = owner;
  // Without a window nothing is created, but the dialog and owner are still kept, so a later call
  // on the created window makes the buttons.
  if (m_hWnd == nullptr) return;
  // The bar takes the pointer itself.
  ModifyStyle(0, SS_NOTIFY);
  m_bTitle = FALSE;
  if (m_pDialog != nullptr) m_pDialog->ApplyStaticBitmaps(this, "Stc_Prop_Wnd", SKIN_SIZE_KEEP);
  for (SSlot& slot : m_Slots) {
    for (CSkinButton* button : {&slot.btPicture, &slot.btHighlight}) {
      // A button already made is skipped, so Init can be called again without making buttons
      // twice.
      if (button->m_hWnd != nullptr) continue;
      // Created without WS_VISIBLE at a placeholder size; Layout gives them their slot rectangles
      // and DrawItem paints them.
      button->Create("", WS_CHILD, CRect(0, 0, 100, 100), this, kButtonID);
      button->SetTitleAlign(SKIN_TITLE_TOP_LEFT);
      // The count text set by ShowCount is drawn from the button's top-left corner at this offset.
      button->SetTitleOffset(kCountX, kCountY);
    }
  }
}

void CStcPropWnd::AddItem(DWORD itemID, int count, const CString& name) {
  // The full check comes first: once 20 are shown, even an invalid id is dropped without a log
  // line.
  if (m_nShown >= kSlots) return;
  if (itemID == kNoItem) {
    OutputWarning(kLogWarning, kStcPropWndSource, __LINE__, "道具编号无效，不能放进道具栏");
    return;
  }
  // Slots fill strictly in order and m_nShown only grows, so slots past it keep their default id
  // and a count of -1.
  SSlot& slot = m_Slots[m_nShown++];
  slot.dwItemID = itemID;
  slot.nCount = count;
  slot.strName = name;
  // Without the dialog or the buttons the slot keeps its data but gets no skin; ShowCount still
  // reaches any button that exists.
  if (m_pDialog != nullptr && slot.btPicture.m_hWnd != nullptr) {
    CString section;
    // For id 7 the sections are Item_7 and Item_2_7.
    section.Format("Item_%u", static_cast<unsigned>(itemID));
    m_pDialog->ApplyButtonBitmaps(&slot.btPicture, section, 0);
    m_pDialog->ApplyButtonFont(&slot.btPicture, section, 0);
    section.Format("Item_2_%u", static_cast<unsigned>(itemID));
    m_pDialog->ApplyButtonBitmaps(&slot.btHighlight, section, 0);
    m_pDialog->ApplyButtonFont(&slot.btHighlight, section, 0);
  }
  ShowCount(slot);
}

void CStcPropWnd::ShowCount(SSlot& slot) {
  CString text;
  text.Format("%d", slot.nCount);
  if (slot.btPicture.m_hWnd != nullptr) slot.btPicture.SetWindowText(text);
  if (slot.btHighlight.m_hWnd != nullptr) slot.btHighlight.SetWindowText(text);
}

void CStcPropWnd::SetItemCount(DWORD itemID, int count) {
  for (int i = 0; i < m_nShown; ++i) {
    // Only the first slot holding the id is updated.
    if (m_Slots[i].dwItemID != itemID) continue;
    m_Slots[i].nCount = count;
    ShowCount(m_Slots[i]);
    Redraw();
    return;
  }
}

CRect CStcPropWnd::GetSlotRect(int slot) const {
  if (slot < 0 || slot >= m_nShown) return CRect();
  // Only eight places: slot 8 and later lie on slots 0 to 7 again and are
  // drawn over them. Kept as it is: rooms list at most eight props.
  const int x = kLeft + kStep * (slot % 4);
  const int y = kTop + kStep * ((slot / 4) % 2);
  return CRect(x, y, x + kSlotSize, y + kSlotSize);
}

void CStcPropWnd::Layout() {
  for (int i = 0; i < m_nShown; ++i) {
    const CRect r = GetSlotRect(i);
    for (CSkinButton* button : {&m_Slots[i].btPicture, &m_Slots[i].btHighlight})
      if (button->m_hWnd != nullptr)
        button->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CStcPropWnd::Redraw() {
  if (m_hWnd == nullptr) return;
  Invalidate(FALSE);
  UpdateWindow();
}

void CStcPropWnd::Refresh() {
  Layout();
  Redraw();
  m_bFilled = true;
}

int CStcPropWnd::FillFromInventory(const CUserDataMng& inventory, const std::function<bool(DWORD)>& listed) {
  // Refresh below sets m_bFilled even when no prop was added, so a second call returns 0; an empty
  // `listed` lets every prop through.
  if (m_bFilled || inventory.GetItems().empty()) return 0;
  int added = 0;
  for (const SBaseItem& item : inventory.GetItems()) {
    const DWORD id = item.dwItemID;
    if (listed && !listed(id)) continue;
    const int before = m_nShown;
    AddItem(id, static_cast<int>(item.dwCount), ORV_FieldText(item.szName));
    // Counts only the slots actually taken: with 22 listed props, 20 are added and the return is
    // 20.
    added += m_nShown - before;
  }
  Refresh();
  return added;
}

DWORD CStcPropWnd::GetSlotItem(int slot) const {
  // Checked against kSlots rather than the shown count: a slot not yet filled gives kNoItem, -1 or
  // an empty name.
  return slot >= 0 && slot < kSlots ? m_Slots[slot].dwItemID : kNoItem;
}

int CStcPropWnd::GetSlotCount(int slot) const { return slot >= 0 && slot < kSlots ? m_Slots[slot].nCount : -1; }

CString CStcPropWnd::GetSlotName(int slot) const {
  return slot >= 0 && slot < kSlots ? m_Slots[slot].strName : CString();
}

int CStcPropWnd::SlotAt(CPoint point) const {
  for (int i = 0; i < m_nShown; ++i)
    if (GetSlotRect(i).PtInRect(point)) return i;
  return -1;
}

void CStcPropWnd::DrawItem(LPDRAWITEMSTRUCT dis) {
  DrawItemBuffered(dis, [this](CDC* mem, const CRect& local) {
    if (m_bSeeThrough)
      CopyParentBackground(mem, local.TopLeft());
    else
      OnDrawBackground(mem, local);
    DrawContent(mem, local);
    for (int i = 0; i < m_nShown; ++i) {
      CSkinButton& picture = m_Slots[i].btPicture;
      // The state flags are cleared so every picture draws in its plain state, whatever the
      // invisible button last held.
      picture.m_bHover = picture.m_bPressed = picture.m_bFocused = picture.m_bDisabled = FALSE;
      CRect slot = GetSlotRect(i);
      // Slot rectangles are in bar coordinates, and the buffer's rectangle may not start at 0,0.
      slot.OffsetRect(local.TopLeft());
      picture.DrawContent(mem, slot);
    }
    // The highlight is drawn after all the pictures, so it lies over the hovered slot's picture.
    if (m_nHover >= 0 && m_nHover < m_nShown) {
      CSkinButton& highlight = m_Slots[m_nHover].btHighlight;
      highlight.m_bHover = TRUE;
      highlight.m_bPressed = highlight.m_bFocused = highlight.m_bDisabled = FALSE;
      CRect slot = GetSlotRect(m_nHover);
      slot.OffsetRect(local.TopLeft());
      highlight.DrawContent(mem, slot);
    }
  });
}

void CStcPropWnd::SetHover(int slot) {
  // Repaints only when the hovered slot changes, not on every mouse move.
  if (slot == m_nHover) return;
  m_nHover = slot;
  Redraw();
}

void CStcPropWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking) {
    // Asks for one WM_MOUSELEAVE; OnMouseLeave clears m_bTracking so that the next move asks
    // again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    m_bTracking = TrackMouseEvent(&track) != FALSE;
  }
  CRect client;
  GetClientRect(&client);
  SetHover(client.PtInRect(point) ? SlotAt(point) : -1);
}

void CStcPropWnd::OnMouseLeave() {
  m_bTracking = false;
  SetHover(-1);
}

void CStcPropWnd::OnLButtonUp(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return;
  const int slot = SlotAt(point);
  if (slot < 0) return;
  const DWORD id = m_Slots[slot].dwItemID;
  // A count of zero or below shows the message instead; with a count above zero but no owner, the
  // click does nothing.
  if (m_Slots[slot].nCount > 0) {
    // StartItemUse runs only when the owner's answer is exactly 1.
    if (m_pOwner != nullptr && m_pOwner->ConfirmItemUse(id) == 1) m_pOwner->StartItemUse(id);
    return;
  }
  ShowMessageBox(GetParent() != nullptr ? GetParent()->m_hWnd : nullptr, kNoPropText, kNoPropCaption, LOBBY_MB_OK);
}
