// A 二人百变双扣 table in mid-game for C2B2KGameWnd, dealt by the game's
// own rules from a fixed seed: the player's 27 cards, the opponent's
// covered hand less the lead it just played, both panels, the remaining
// count, the player's clock, the play buttons and a chat line.
#pragma once

#include "gamesdk/windows/2B2KGameWnd.h"

namespace orvtest {

// Fills a window already built and placed (Build, then SetScreenRect).
void DealC2B2K(C2B2KGameWnd& wnd, WORD gameId);

// What every two-seat deal shows of the cards: the opponent's lead in his
// played row, his remaining cards covered in the top hand and counted on
// his panel, the player's hand face up.
void ShowTwoSeatCards(CTwoSeatPokerWnd& wnd, const BYTE* lead, int leadCount, int opponentLeft, const BYTE* own,
                      int ownCount);

}  // namespace orvtest
