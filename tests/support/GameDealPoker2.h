// A 关牌 table in mid-game for CPoker2GameWnd, dealt by the game's own rules
// from a fixed seed: both hands less the opponent's lead, both panels, the
// player table's rows, the remaining count, the player's clock, the play
// buttons and a chat line.
#pragma once

#include "gamesdk/windows/Poker2GameWnd.h"

namespace orvtest {

// Fills a window already built and placed (Build, then SetScreenRect).
void DealPoker2(CPoker2GameWnd& wnd, WORD gameId);

}  // namespace orvtest
