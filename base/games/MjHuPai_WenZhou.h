// 温州台炮麻将 winning rules: a 144-tile game with two joker types (财神)
// and flowers. 白板 and the eight flowers are laid out, never played, and a
// flower joker type stands for its whole half of the flowers (春夏秋冬 or
// 梅兰竹菊), so joker types are compared after ChangeMjHuaSameType.
//
// The test answers with a hu flag word: 0x1 (won on a discard) or 0x2
// (self-drawn) and the scoring features of the hand: 0x8 four jokers (an
// instant win), 0x100 one suit, 0x200 one suit and honours, 0x400 a
// concealed hand, 0x800 a single wait, 0x1000 four wind triplets, 0x2000
// 财神会 (three jokers playing as their own tiles), 0x4000 no joker used,
// 0x8000 all pungs. 0 when the hand does not win.
//
// The caller's arrays are never changed; the groups of the winning
// decomposition are left in this thread's `g_sHuGroup`.
#pragma once

#include "platform/core/core.h"

// counts: the hand's 50 tile counts, jokers excluded, a drawn tile
// included; meldCounts: the tile counts of the player's melds (null for
// none); jokers1, jokers2: jokers of each type held (0-3), not counting the
// tile in question; type1, type2: the joker types; tileType: the tile in
// question; source: MJ_HU_FROM_DISCARD for another player's discard (not in
// counts), anything else when drawn. noMenQing denies 门清; noDuiDui skips
// the all-pungs test.
DWORD IsCanHuPai_WenZhou(const BYTE* counts, const BYTE* meldCounts, int jokers1, int jokers2, BYTE type1,
                         BYTE type2, BYTE tileType, int source, BYTE noMenQing, BYTE noDuiDui);

// Whether one more tile (of any kind, a joker included) would complete a
// standard hand, holding `jokers` jokers.
BOOL IsCanTingPai_WenZhou(const BYTE* counts, int jokers);
