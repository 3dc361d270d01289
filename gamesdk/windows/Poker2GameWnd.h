// CPoker2GameWnd: the two-seat card table with a player table (关牌, game
// 2005). The two-seat table of C2B2KGameWnd (seat 0 the opponent at the
// top, seat 1 the player) and, in the top-left corner whatever the window
// size, a table of three rows and two columns whose header reads "昵称"
// and "张数"; the game program writes the two players' rows.
#pragma once

#include "gamesdk/CtrlTable_3x2.h"
#include "gamesdk/windows/2B2KGameWnd.h"

class CPoker2GameWnd : public CTwoSeatPokerWnd {
 public:
  static constexpr DWORD kPlayerTableId = 1001;
  static constexpr DWORD kTableColor = 0xFFFFFF50;

  // The class's anchor tables, shared by every instance for the process.
  static CWndPosLayout& Layout();

  CPoker2GameWnd();
  ~CPoker2GameWnd() override;
  CPoker2GameWnd(const CPoker2GameWnd&) = delete;
  CPoker2GameWnd& operator=(const CPoker2GameWnd&) = delete;

  // Rows 1 and 2 are the game program's (SetTabName).
  CCtrlTable_3x2 m_PlayerTable;

 protected:
  CWndPosLayout& WndLayout() const override { return Layout(); }
  void BuildAfterMessageLine(BOOL (&checked)[40]) override;
  void PlaceOwnControls(const CWndPosLayout& layout) override;
};
