// The room's table grid: every table of the room as a scrolling grid of
// table pictures (CtrlOneTable.h), drawn double-buffered into this one
// owner-drawn static, which takes the place of the room's "Stc_Table".
//
// A room has up to 3,000 tables; the grid keeps at most 50 table controls
// and re-binds them (SetTable) to the tables in view as it scrolls. It also
// owns the start button with which a player who joined a table starts the
// game. The room forwards mouse moves, button releases and the wheel; the
// grid's own scroll bar sends its commands here.
//
// [SECTION] CCtrlRoomTable
#pragma once

#include <memory>

#include "lobby/room/CtrlOneTable.h"
#include "lobby/skin/SkinScrollBar.h"

class CCtrlRoomTable : public CSkinStatic {
 public:
  enum {
    IDC_SCROLL = 100,
    IDC_TABLE_FIRST = 5000,
    IDC_HOLDER = 5050,
    IDC_VIEWPORT = 5051,
    IDC_START = 5052,
  };
  static constexpr int kMaxControls = 50;
  static constexpr int kMaxTables = 3000;
  // The range a room may name; only 2, 3 and 4 seats have pictures.
  static constexpr int kMaxSeats = 10;
  // The start button's place in a cell: on the line of the table's number
  // (the cell's bottom), its left edge this far right of the centre, clear
  // of the number and of the bottom player's name above it.
  static constexpr int kStartFromCentre = 40;

  CCtrlRoomTable();
  ~CCtrlRoomTable() override;

  // 0 without a dialog: the scroll bar (with `scrollBitmap`, the caller's),
  // the viewport and the start button ("Bt_Start").
  int Init(CSkinDialog* dialog, IRoomTableView* view, HBITMAP scrollBitmap);
  // A new room: 0 without a dialog, for a count of 0 or above 3000, for 0
  // or 10 and more seats, and for a seat count that has no pictures (the
  // grid then shows no table).
  int SetTables(int count, int seats);
  void Layout();
  // Re-binds the controls to the tables in view and redraws: 0 when a
  // control cannot be made.
  int Populate();
  // 0 up, 1 down, 2 page up, 3 page down, 5 to `position`.
  void Scroll(int code, int position);
  // 0 for a table at or above the count. Flags 0 and 1 show the start
  // button at it, 2 and 3 hide it; 1 and 3 (or fromServer) scroll it to
  // the first row.
  int SelectTable(int table, BOOL fromServer, int flags);
  // A shown table's cell on the screen; empty when it is not in view.
  CRect GetTableOnScreen(int table) const;
  // The area the tables are drawn in, on the screen.
  CRect GetViewportOnScreen() const;
  void SetStartVisible(BOOL visible) { m_bStartVisible = visible; }
  BOOL IsStartVisible() const { return m_bStartVisible; }
  // Leaving the room window: nothing is hovered any more.
  void ClearHover();

  // Points relative to the grid.
  virtual void OnGridMouseMove(UINT flags, int x, int y);
  virtual void OnGridLButtonUp(UINT flags, int x, int y);
  virtual void DrawTables(CDC* dc);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The whole grid into a DC, its client at `client` there (a buffer of
  // what shows puts it above or left of (0, 0) where the grid reaches past
  // its parent).
  void Paint(CDC* dc, const CRect& client);

  int GetTableCount() const { return m_nCount; }
  int GetSeats() const { return m_nSeats; }
  int GetColumns() const { return m_nColumns; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetSelectedTable() const { return m_nSelected; }
  int GetScrollPos() const;
  void GetScrollRange(int* minPos, int* maxPos, int* page) const;
  CCtrlOneTable_Res* GetHolder() const { return m_pHolder.get(); }
  CCtrlOneTable* GetTableControl(int slot) const;
  // Slots made so far and those showing a table.
  int GetControlCount() const;
  int GetVisibleCount() const;
  // The visible control showing a table index; NULL when it is not in view.
  CCtrlOneTable* FindShownTable(int index) const;
  CSkinButton& GetStartButton() { return m_btStart; }
  CSkinScrollBar& GetScrollBar() { return m_Scroll; }
  CRect GetStartRect() const { return m_rcStart; }
  CRect GetViewportRect() const { return m_rcViewport; }
  CWnd* GetHovered() const { return m_pHovered; }

 protected:
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  bool IsReady() const;
  std::unique_ptr<CCtrlOneTable> MakeTable(int slot);
  void SetHovered(CWnd* control);
  static int ScrollBarWidth();

  CSkinDialog* m_pDialog;
  IRoomTableView* m_pView;
  CSkinScrollBar m_Scroll;
  CStatic m_stcViewport;
  CSkinButton m_btStart;
  std::unique_ptr<CCtrlOneTable_Res> m_pHolder;
  std::unique_ptr<CCtrlOneTable> m_Tables[kMaxControls];
  int m_nCount;
  int m_nSeats;
  int m_nColumns;
  int m_nRowHeight;
  BOOL m_bStartVisible;
  int m_nSelected;
  CRect m_rcViewport;  // in the grid
  CRect m_rcStart;     // in the viewport
  CWnd* m_pHovered;
  // Where Paint puts the grid's client (0, 0), for DrawTables.
  CPoint m_ptPaintOrigin;
};
