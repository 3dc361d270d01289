// The room's table grid.
//
// [SECTION] Setting up
// [SECTION] Layout and binding
// [SECTION] Scrolling and selection
// [SECTION] Mouse
// [SECTION] Drawing
#include "lobby/room/CtrlRoomTable.h"

#include <algorithm>

// Only two messages are mapped: the grid's own scroll bar sends WM_VSCROLL to its parent, and a
// resize lays the grid out again.
BEGIN_MESSAGE_MAP(CCtrlRoomTable, CSkinStatic)
  ON_WM_VSCROLL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

// [SECTION] Setting up

CCtrlRoomTable::CCtrlRoomTable()
    : m_pDialog(nullptr),
      m_pView(nullptr),
      m_nCount(0),
      m_nSeats(0),
      m_nColumns(0),
      m_nRowHeight(0),
      m_bStartVisible(FALSE),
      m_nSelected(-1),
      m_rcStart(-1000, -1000, -1000, -1000),
      m_pHovered(nullptr),
      m_ptPaintOrigin(0, 0) {}

CCtrlRoomTable::~CCtrlRoomTable() {
  // The tables share the holder's bitmaps: they go first.
  for (auto& table : m_Tables) table.reset();
  m_pHolder.reset();
}

// Layout and Populate both take this width from the client width, so they agree on the area the
// tables may fill.
int CCtrlRoomTable::ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// Each child is created only once, so a later Init only re-applies the skin bitmaps and clears the
// start button and the selection. Returns 0 when there is no dialog or the grid's own window does
// not exist yet.
int CCtrlRoomTable::Init(CSkinDialog* dialog, IRoomTableView* view, HBITMAP scrollBitmap) {
  if (dialog == nullptr || m_hWnd == nullptr) return 0;
  m_pDialog = dialog;
  m_pView = view;
  if (m_Scroll.m_hWnd == nullptr)
    m_Scroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(5, 5, 30, 200), this, IDC_SCROLL);
  m_Scroll.SetSkinBitmap(scrollBitmap);
  if (m_stcViewport.m_hWnd == nullptr)
    m_stcViewport.Create("", WS_CHILD, CRect(0, 0, 300, 300), this, IDC_VIEWPORT);
  if (m_btStart.m_hWnd == nullptr) m_btStart.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 40, 20), this, IDC_START);
  dialog->ApplyButtonBitmaps(&m_btStart, "Bt_Start", kSkinHandCursorId);
  m_bStartVisible = FALSE;
  m_nSelected = -1;
  return 1;
}

// Returns null for a seat count other than 2, 3 or 4, or when the window cannot be created. Slot 0
// gets ID 5000 and slot 49 gets 5049, one below IDC_HOLDER.
std::unique_ptr<CCtrlOneTable> CCtrlRoomTable::MakeTable(int slot) {
  std::unique_ptr<CCtrlOneTable> table;
  switch (m_nSeats) {
    case 2: table = std::make_unique<CCtrlOneTable_2>(); break;
    case 3: table = std::make_unique<CCtrlOneTable_3>(); break;
    case 4: table = std::make_unique<CCtrlOneTable_4>(); break;
    default: return nullptr;
  }
  if (!table->Create("", WS_CHILD | SS_OWNERDRAW, CRect(0, 0, 10, 10), &m_stcViewport,
                     static_cast<UINT>(IDC_TABLE_FIRST + slot)))
    return nullptr;
  table->m_byTitleAlign = SKIN_TITLE_BOTTOM;
  // The number's font before Build, which makes it readable on a plain
  // table.
  m_pDialog->ApplyStaticFont(table.get(), "Table_4_Table");
  table->m_bTitle = TRUE;
  // A holder without pictures gives tables without seats; they are shown
  // all the same.
  table->Build(m_pDialog, m_pHolder.get());
  return table;
}

// The holder is rebuilt only when the seat count changes. Every table control is then discarded,
// since each was built on the old holder's pictures. The hover is cleared first, because the
// hovered window may be one returned by a table that is about to be destroyed.
int CCtrlRoomTable::SetTables(int count, int seats) {
  if (m_pDialog == nullptr || count <= 0 || count > kMaxTables || seats <= 0 || seats > kMaxSeats) return 0;
  m_nCount = count;
  m_nSeats = seats;
  // With no columns, any Populate before Layout binds no table.
  m_nColumns = 0;
  m_bStartVisible = FALSE;
  if (m_pHolder == nullptr || m_pHolder->GetSeats() != seats) {
    SetHovered(nullptr);
    for (auto& table : m_Tables) table.reset();
    m_pHolder.reset();
    switch (seats) {
      case 2: m_pHolder = std::make_unique<CCtrlOneTable_2_Res>(); break;
      case 3: m_pHolder = std::make_unique<CCtrlOneTable_3_Res>(); break;
      case 4: m_pHolder = std::make_unique<CCtrlOneTable_4_Res>(); break;
      default: break;
    }
    if (m_pHolder == nullptr) {
      // No pictures for this seat count: the grid shows no tables, and the
      // last room's must not stay on the screen.
      if (m_Scroll.m_hWnd != nullptr) m_Scroll.EnableWindow(FALSE);
      Invalidate(FALSE);
      UpdateWindow();
      return 0;
    }
    // The holder is another hidden child of the viewport; the table controls take their pictures
    // and cell size from it.
    m_pHolder->Create("", WS_CHILD | SS_OWNERDRAW, CRect(0, 0, 10, 10), &m_stcViewport, IDC_HOLDER);
    m_pHolder->Init(m_pDialog, m_pView);
  } else {
    // The same pictures; the room's game may differ.
    if (m_pView != nullptr) m_pHolder->SetGameCode(CCtrlBaseTable::ClassifyGame(m_pView->GetRoomGameID()));
    for (auto& table : m_Tables)
      if (table != nullptr) table->Build(m_pDialog, m_pHolder.get());
  }
  // Layout sets the columns and the scroll range, then binds the tables and repaints.
  Layout();
  return 1;
}

// [SECTION] Layout and binding

bool CCtrlRoomTable::IsReady() const {
  return m_pHolder != nullptr && m_pDialog != nullptr && m_nCount >= 1 && m_nCount <= kMaxTables && m_nSeats >= 1 &&
         m_nSeats <= kMaxSeats && m_hWnd != nullptr;
}

// The viewport is inset 2 pixels, and the scroll bar sits inside a 1-pixel border. For example, a
// 500×400 client with a 17-pixel bar gives the viewport (2,2)–(481,398) and a bar at x 482, y 1,
// 17 wide and 398 high.
void CCtrlRoomTable::Layout() {
  if (!IsReady()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height(), s = ScrollBarWidth();
  m_rcViewport = CRect(2, 2, 2 + std::max(0, w - s - 4), 2 + std::max(0, h - 4));
  m_stcViewport.MoveWindow(m_rcViewport, FALSE);
  m_Scroll.MoveWindow(w - s - 1, 1, s, std::max(0, h - 2), FALSE);
  const CSize cell = m_pHolder->GetCellSize();
  if (cell.cx <= 0 || cell.cy <= 0 || w - s <= 0 || h <= 0) return;
  // A table larger than the grid still shows, one a row, cut at its edge.
  m_nColumns = std::max(1, (w - s) / cell.cx);
  const int rows = std::max(1, h / cell.cy);
  if (m_nColumns > 0 && rows > 0) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // 100 tables in 3 columns give nMax 100/3+2 = 35 and a page of 3 rows. nPos is 0, so every
    // Layout scrolls back to the first row.
    si.nMax = m_nCount / m_nColumns + 2;
    si.nPage = static_cast<UINT>(rows);
    si.nPos = 0;
    m_Scroll.SetScrollInfo(&si, TRUE);
    // The bar is enabled only when the range holds more rows than a page, here 36 against 3.
    m_Scroll.EnableWindow(si.nMax - si.nMin + 1 > rows);
    m_nRowHeight = cell.cy;
  }
  Populate();
}

// Binding starts at the table in the first column of the top scrolled row, for example position 4
// with 3 columns gives table 12. Cells are filled row by row while y is inside the area, so a row
// cut at the bottom also gets controls. Controls are made on first use, and slot i always holds
// the i-th cell in view.
int CCtrlRoomTable::Populate() {
  if (!IsReady()) return 0;
  CRect client;
  GetClientRect(&client);
  const int areaW = client.Width() - ScrollBarWidth(), areaH = client.Height();
  const CSize cell = m_pHolder->GetCellSize();
  // Kept off the grid so that start hit tests fail unless the selected table is in view.
  m_rcStart = CRect(-1000, -1000, -1000, -1000);
  int used = 0;
  int result = 1;
  if (cell.cx > 0 && cell.cy > 0 && areaW > 0 && areaH > 0 && m_nColumns > 0) {
    int index = GetScrollPos() * m_nColumns;
    // This centres the columns: an area 483 wide with 3×160 cells gives x0 = 1.
    const int x0 = std::max(0, areaW - m_nColumns * cell.cx) / 2;
    bool full = false;
    for (int y = 0; y < areaH && !full; y += cell.cy) {
      for (int column = 0, x = x0; column < m_nColumns; ++column, x += cell.cx) {
        if (index >= m_nCount || used >= kMaxControls) {
          full = true;
          break;
        }
        auto& table = m_Tables[used];
        if (table == nullptr) table = MakeTable(used);
        // Binding stops here and returns 0; the loop below hides the slots that were not bound.
        if (table == nullptr) {
          result = 0;
          full = true;
          break;
        }
        table->m_bVisible = TRUE;
        table->SetTable(index);
        table->m_ptCell = CPoint(x, y);
        // The button is 40×20 without a bitmap. In a 160×130 cell at (0,0), its left edge is at
        // 80+40 = 120 and its top at 130−20−1 = 109.
        if (index == m_nSelected) {
          const SSkinBitmap& b = m_btStart.GetStateBitmap(SKIN_BTN_NORMAL);
          const CSize size(b.hBitmap != nullptr ? b.nWidth : 40, b.hBitmap != nullptr ? b.nHeight : 20);
          // Within the cell, its bottom a pixel above the next row.
          m_rcStart = CRect(CPoint(x + cell.cx / 2 + kStartFromCentre, y + cell.cy - size.cy - 1), size);
        }
        CString title;
        // Titles are 1-based: index 7 reads "- 8 -".
        title.Format("- %d -", index + 1);
        table->SetWindowText(title);
        ++index;
        ++used;
      }
    }
  }
  // Controls past those in use are hidden, not destroyed, so that later scrolling can reuse them.
  for (int i = used; i < kMaxControls; ++i)
    if (m_Tables[i] != nullptr) m_Tables[i]->m_bVisible = FALSE;
  Invalidate(FALSE);
  UpdateWindow();
  return result;
}

CCtrlOneTable* CCtrlRoomTable::GetTableControl(int slot) const {
  return slot >= 0 && slot < kMaxControls ? m_Tables[slot].get() : nullptr;
}

int CCtrlRoomTable::GetControlCount() const {
  return static_cast<int>(std::count_if(std::begin(m_Tables), std::end(m_Tables), [](const auto& t) { return t != nullptr; }));
}

int CCtrlRoomTable::GetVisibleCount() const {
  return static_cast<int>(
      std::count_if(std::begin(m_Tables), std::end(m_Tables), [](const auto& t) { return t != nullptr && t->m_bVisible; }));
}

// A hidden control keeps its last index, which is why only visible controls are matched.
CCtrlOneTable* CCtrlRoomTable::FindShownTable(int index) const {
  for (const auto& table : m_Tables)
    if (table != nullptr && table->m_bVisible && table->GetTableIndex() == index) return table.get();
  return nullptr;
}

// [SECTION] Scrolling and selection

int CCtrlRoomTable::GetScrollPos() const {
  // CWnd's getters are not const, which is the reason for the const_cast; the position is 0 before
  // the bar exists.
  return m_Scroll.m_hWnd != nullptr ? const_cast<CSkinScrollBar&>(m_Scroll).GetScrollPos() : 0;
}

void CCtrlRoomTable::GetScrollRange(int* minPos, int* maxPos, int* page) const {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  // Without a bar, si stays zeroed, so min, max and page are all 0.
  if (m_Scroll.m_hWnd != nullptr) const_cast<CSkinScrollBar&>(m_Scroll).GetScrollInfo(&si, SIF_ALL);
  *minPos = si.nMin;
  *maxPos = si.nMax;
  *page = static_cast<int>(si.nPage);
}

// Other codes, such as SB_THUMBPOSITION and SB_ENDSCROLL, change nothing, so the drag position
// stays. The result is clamped to max−page+1: with max 35 and page 3, a page down from 32 stops at
// 33. A page of 0 counts as 1.
void CCtrlRoomTable::Scroll(int code, int position) {
  int minPos = 0, maxPos = 0, page = 0;
  GetScrollRange(&minPos, &maxPos, &page);
  int pos = GetScrollPos();
  switch (code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK: pos = position; break;
    default: return;
  }
  pos = std::max(minPos, std::min(pos, maxPos - std::max(page, 1) + 1));
  m_Scroll.SetScrollPos(pos, TRUE);
  Populate();
}

// Flags other than 0 to 3 still select the table but leave the start button as it was. Scrolling
// puts the table's row at the top: table 10 with 3 columns goes to position 3.
int CCtrlRoomTable::SelectTable(int table, BOOL fromServer, int flags) {
  if (table < 0 || table >= m_nCount) return 0;
  if (flags == 0 || flags == 1) m_bStartVisible = TRUE;
  if (flags == 2 || flags == 3) m_bStartVisible = FALSE;
  m_nSelected = table;
  if ((flags == 1 || flags == 3 || fromServer) && m_nColumns > 0) m_Scroll.SetScrollPos(table / m_nColumns, TRUE);
  Populate();
  return 1;
}

CRect CCtrlRoomTable::GetTableOnScreen(int table) const {
  const CCtrlOneTable* shown = FindShownTable(table);
  if (shown == nullptr || m_pHolder == nullptr || m_hWnd == nullptr) return CRect();
  // The cell is held relative to the viewport, so the viewport's offset turns it into grid client
  // coordinates before ClientToScreen.
  CRect r(shown->m_ptCell + m_rcViewport.TopLeft(), m_pHolder->GetCellSize());
  ClientToScreen(&r);
  return r;
}

CRect CCtrlRoomTable::GetViewportOnScreen() const {
  CRect r = m_rcViewport;
  if (m_hWnd != nullptr) ClientToScreen(&r);
  return r;
}

void CCtrlRoomTable::OnVScroll(UINT code, UINT pos, CScrollBar*) { Scroll(static_cast<int>(code), static_cast<int>(pos)); }

void CCtrlRoomTable::OnSize(UINT, int, int) {
  // Before any SetTables the count is 0, and there is nothing to lay out.
  if (m_nCount != 0) Layout();
}

// [SECTION] Mouse

void CCtrlRoomTable::SetHovered(CWnd* control) {
  // Returning early on the same control keeps mouse moves inside one control from rebinding and
  // repainting every time. Only buttons carry a hover flag; Populate repaints so that the change
  // shows.
  if (control == m_pHovered) return;
  if (auto* old = dynamic_cast<CSkinButton*>(m_pHovered)) old->m_bHover = FALSE;
  if (auto* now = dynamic_cast<CSkinButton*>(control)) now->m_bHover = TRUE;
  m_pHovered = control;
  Populate();
  if (m_pView != nullptr) m_pView->OnHoverChanged(control != nullptr);
}

void CCtrlRoomTable::ClearHover() { SetHovered(nullptr); }

// Grid coordinates become viewport coordinates. The start button overlaps a cell, so it is tested
// first; otherwise the cell under the point gets cell-relative coordinates and returns what it
// hovers, which may be null.
void CCtrlRoomTable::OnGridMouseMove(UINT flags, int x, int y) {
  const CPoint pt(x - m_rcViewport.left, y - m_rcViewport.top);
  CWnd* candidate = nullptr;
  if (m_bStartVisible && m_rcStart.PtInRect(pt)) {
    candidate = &m_btStart;
  } else if (m_pHolder != nullptr) {
    const CSize cell = m_pHolder->GetCellSize();
    for (const auto& table : m_Tables) {
      if (table == nullptr || !table->m_bVisible) continue;
      if (!CRect(table->m_ptCell, cell).PtInRect(pt)) continue;
      candidate = table->OnGridMouseMove(flags, pt.x - table->m_ptCell.x, pt.y - table->m_ptCell.y);
      break;
    }
  }
  SetHovered(candidate);
}

void CCtrlRoomTable::OnGridLButtonUp(UINT flags, int x, int y) {
  const CPoint pt(x - m_rcViewport.left, y - m_rcViewport.top);
  // The start button takes the click before the table beneath it, as it does for hover.
  if (m_bStartVisible && m_rcStart.PtInRect(pt)) {
    if (m_pView != nullptr) m_pView->LaunchPendingGame();
    return;
  }
  if (m_pHolder == nullptr) return;
  const CSize cell = m_pHolder->GetCellSize();
  for (const auto& table : m_Tables) {
    if (table == nullptr || !table->m_bVisible) continue;
    if (!CRect(table->m_ptCell, cell).PtInRect(pt)) continue;
    table->OnGridClick(flags, pt.x - table->m_ptCell.x, pt.y - table->m_ptCell.y);
    return;
  }
}

// [SECTION] Drawing

void CCtrlRoomTable::DrawTables(CDC* dc) {
  // The paint origin is non-zero only while Paint runs, so a direct call draws relative to the
  // grid's own (0,0).
  const CPoint origin = m_ptPaintOrigin + m_rcViewport.TopLeft();
  for (const auto& table : m_Tables)
    if (table != nullptr && table->m_bVisible) table->DrawTo(dc, origin + table->m_ptCell);
  if (m_bStartVisible) {
    CRect r = m_rcStart;
    r.OffsetRect(origin);
    m_btStart.DrawContent(dc, r);
  }
}

// The clip keeps tables cut at the viewport edge. The origin is restored after drawing, and
// SelectClipRgn(nullptr) then removes every clip region from the DC, not only this one.
void CCtrlRoomTable::Paint(CDC* dc, const CRect& client) {
  if (m_bSeeThrough)
    CopyParentBackground(dc, client.TopLeft());
  else
    OnDrawBackground(dc, client);
  DrawContent(dc, client);
  CRect viewport = m_rcViewport;
  viewport.OffsetRect(client.TopLeft());
  dc->IntersectClipRect(&viewport);
  m_ptPaintOrigin = client.TopLeft();
  DrawTables(dc);
  m_ptPaintOrigin = CPoint(0, 0);
  dc->SelectClipRgn(nullptr);
}

void CCtrlRoomTable::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Drawing goes through a memory DC, and Paint draws the whole grid into it at the rectangle the
  // buffer gives.
  DrawItemBuffered(dis, [this](CDC* mem, const CRect& local) { Paint(mem, local); });
}
