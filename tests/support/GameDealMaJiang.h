// A mahjong table in mid-game for the mahjong window, made by the game
// rules of OrvBase with a fixed seed: the wall shuffled and dealt (136
// tiles for 1001 and 1002, 144 with the flowers for 1004), a few rounds
// played (draws, discards, flowers laid out and replaced, chows, pungs
// and concealed kongs, until every seat holds a meld), and the result
// pushed into the window through the game records the server sends: the
// wall record, each seat's hand record, then the pool, the dealer marks,
// the dice, the joker display, the seat panels and the clock.
#pragma once

#include "gamesdk/windows/MaJiangGameWnd.h"

namespace orvtest {

// What a dealt table holds, for the tests to check.
struct SMaJiangDealt {
  int wallTiles = 0;      // 136 or 144
  int tilesLeft = 0;      // still in the wall
  int melds[4] = {};      // per seat
  int discards[4] = {};   // per seat, in the pool
  int flowers[4] = {};    // per seat, in the pool
  BYTE actingSeat = 1;    // the seat holding a drawn tile
  BYTE dealer = 1;
};

// Fills `wnd`, already built and placed, with the dealt position of
// `gameId` (1001, 1002 or 1004; other ids are dealt as 1002).
void DealMaJiang(CMaJiangGameWnd& wnd, WORD gameId);
// The same, telling what was dealt.
SMaJiangDealt DealMaJiangTable(CMaJiangGameWnd& wnd, WORD gameId);

}  // namespace orvtest
