// 大众麻将 winning rules: a game without jokers or flowers. Besides the
// standard form, a hand of fourteen tiles wins as thirteen orphans or as
// seven pairs. The tests answer with a hu flag word: 0x1 (won on a discard)
// or 0x2 (self-drawn), plus 0x40 for thirteen orphans or 0x20 for seven
// pairs; 0 when the hand does not win.
//
// The caller's counts are never changed; the decomposition found (the pairs
// of seven pairs, the groups of a standard hand; nothing for thirteen
// orphans) is left in this thread's `g_sHuGroup`.
#pragma once

#include "platform/core/core.h"

// counts: the player's 50 tile counts; tileType: the tile in question;
// source: MJ_HU_FROM_DISCARD when it is another player's discard (not yet in
// counts), anything else when it was drawn (already counted). A null array
// or an invalid tileType gives 0.
DWORD IsCanHuPai_DaZhong(const BYTE* counts, BYTE tileType, int source);

// Whether one more tile would complete a standard hand (special hands are
// not considered): a tile of which the hand holds fewer than four, since
// the game has no jokers to stand in for a fifth copy.
BOOL IsCanTingPai_DaZhong(const BYTE* counts);
