// A 二人百变双扣 table in mid-game for C2B2KGameWnd, dealt by the game's
// own rules from a fixed seed: the player's 27 cards, the opponent's
// covered hand less the lead it just played, both panels, the remaining
// count, the player's clock, the play buttons and a chat line.
#pragma once

#include "gamesdk/windows/2B2KGameWnd.h"

namespace orvtest {

// Fills a window already built and placed (Build, then SetScreenRect).
void DealC2B2K(C2B2KGameWnd& wnd, WORD gameId);

}  // namespace orvtest
