// 徐州麻将 winning rules: a 136-tile game with one joker type (配子), the
// type after an indicator tile (GetPeiZiBySelectPai_XuZhou). The four tiles
// of that type are jokers, and a 白板 plays as the joker type's own face.
//
// A hand wins only on a middle tile: apart from 打乱 (fourteen different
// tiles in knitted suits) and four jokers, the winning tile must be a suit
// tile of value 4-8 sitting in the middle of a run, or a joker. The test
// answers with a hu flag word: 0x1 (won on a discard) or 0x2 (drawn), 0x4
// 跑配 (a drawn tile completed by two jokers, or seven pairs with a joker),
// 0x8 four jokers, 0x20 seven pairs, 0x40 打乱; 0 when the hand does not
// win.
//
// The caller's counts are never changed; the groups found are left in this
// thread's `g_sHuGroup`.
#pragma once

#include "platform/core/core.h"

// counts: the hand's 50 tile counts without the jokers (a drawn tile
// included, a 白板 counted under the joker type); jokers: jokers held (0-4),
// not counting the tile in question; source: MJ_HU_FROM_DISCARD for another
// player's discard (not in counts), MJ_HU_FROM_DRAW when drawn (any other
// value counts as drawn but never gives 跑配).
DWORD IsCanHuPai_XuZhou(const BYTE* counts, int jokers, BYTE jokerType, BYTE tileType, int source);

// Whether the hand waits on a middle tile: some run with a missing middle
// (or a joker) completes a standard hand.
BOOL IsCanTingPai_XuZhou(const BYTE* counts, int jokers);
