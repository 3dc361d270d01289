// A 梭哈 table in the middle of a game, for pictures and the game program
// double: three cards dealt to each of the four seats (the hole card face
// down), the second betting round under way with three stakes on the
// table and two rounds gathered in the pot, the bar offered to the player
// here, the clock running at his seat.
#pragma once

#include "gamesdk/windows/Poker4GameWnd_3.h"

namespace orvtest {

// Fills `wnd`, already built and placed, with a deal made by the 梭哈 rules
// from a fixed seed (the game id).
void DealPoker4_3(CPoker4_3GameWnd& wnd, WORD gameId);

}  // namespace orvtest
