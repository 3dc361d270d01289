// CQ2KGameWnd: the four-seat 千变双扣 window (game 2006). It is the 双扣
// window (CPoker4GameWndBase) with its own pair of layout tables, so that
// loading the layout in one class leaves the other's anchors as they were,
// and with its own name and lines in the log.
#pragma once

#include "gamesdk/windows/Poker4GameWnd.h"

class CQ2KGameWnd : public CPoker4GameWndBase {
 public:
  // The class's anchor tables, shared by every instance for the process.
  static CWndPosLayout& Layout();

  CQ2KGameWnd();
  ~CQ2KGameWnd() override;
};
