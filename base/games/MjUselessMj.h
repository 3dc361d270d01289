// The tile a computer-played mahjong seat discards: the one that helps least
// towards a winning hand. The answer is a tile type, 0 for an empty hand.
//
// In order: the lowest honour held once; the lowest suit tile held once with
// no other tile of its suit within two values; otherwise groups are stripped
// greedily (runs, triplets, pairs, then two-tile partial runs inside a suit)
// and the lowest type left over is the answer, or, when nothing is left, the
// lowest type of the group stripped last. The variants differ only in which
// partial they strip first: 大众麻将 the adjacent one (t, t+1), 温州台炮麻将
// and 徐州麻将 the one with a gap (t, t+2).
//
// counts is the seat's 50 tile counts (jokers are kept out of them, so a
// joker is never chosen) and is worked on in place: the stripped groups
// are gone when the call returns. Callers pass a copy.
#pragma once

#include "platform/core/core.h"

BYTE GetAUselessMj_DaZhong(BYTE* counts);
// The second argument is accepted and not used.
BYTE GetAUselessMj_WenZhou(BYTE* counts, int unused);
BYTE GetAUselessMj_XuZhou(BYTE* counts, int unused);
