// A game-2010 table in mid-game for CNGNGameWnd, dealt by the game's own
// rules from a fixed seed: both hands less the opponent's lead, both
// panels, the stake plates, the keypad open with its limits and an amount
// typed in, and the player's clock.
#pragma once

#include "gamesdk/windows/NGNGameWnd.h"

namespace orvtest {

// Fills a window already built and placed (Build, then SetScreenRect).
void DealNGN(CNGNGameWnd& wnd, WORD gameId);

}  // namespace orvtest
