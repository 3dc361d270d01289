// A dealt 牛牛 table (game 2008) in its window, mid-game: five cards to each
// seat from the game's rules and a fixed seed, the banker at the top, the
// stakes on the plates, two seats have shown their hands with their bull
// results, the player's first card still hidden with the hint to turn it
// up, the show-hand buttons and the clock. The window must be built and
// placed already.
#pragma once

#include "gamesdk/windows/Poker4GameWnd_2.h"

namespace orvtest {

void DealPoker4_2(CPoker4_2GameWnd& wnd, WORD gameId);

}  // namespace orvtest
