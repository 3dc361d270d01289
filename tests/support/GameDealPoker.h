// A dealt position on the three-seat card window, for pictures of it and
// for the game program double: 跑得快 (2001) or 斗地主 (2002, and any other
// id) dealt by the game rules with a fixed seed, mid-game.
#pragma once

#include "gamesdk/windows/PokerGameWnd.h"

namespace orvtest {

// Fills a window already built and placed (after Build and SetScreenRect):
// the own hand, the other seats' backs and counts, cards on the table,
// names, scores, the clock, a chat line and the message line.
void DealPoker(CPokerGameWnd& wnd, WORD gameId);

}  // namespace orvtest
