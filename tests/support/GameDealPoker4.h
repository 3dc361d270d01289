// A dealt four-seat 双扣 table for the windows of games 2003, 2004 and 2006:
// the hands the game's rules deal from a fixed seed, the three opponents'
// last plays, names and scores, the player's turn with its buttons and
// clock, a chat line. The window must be built and placed already.
#pragma once

#include "gamesdk/windows/Poker4GameWnd.h"

namespace orvtest {

void DealPoker4(CPoker4GameWnd& wnd, WORD gameId);
// Either four-seat 双扣 window; DealPoker4 and DealQ2K call it.
void DealPoker4Table(CPoker4GameWndBase& wnd, WORD gameId);

}  // namespace orvtest
