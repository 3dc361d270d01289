// The game windows the game program double knows: for each game id, how
// to make its window and how to fill it with a dealt position.
//
// Adding a window is one line in the table of GameWindows.cpp (beside the
// include of its class and its deal):
//   Entry<C2B2KGameWnd, orvtest::DealC2B2K>(2007),
#pragma once

#include <memory>
#include <vector>

#include "gamesdk/GameWnd.h"

namespace gamedouble {

struct GameWindowKind {
  WORD gameId = 0;
  std::unique_ptr<CGameWnd> (*make)() = nullptr;
  // Fills a window made by `make`, built and placed, with a dealt position.
  void (*deal)(CGameWnd& wnd, WORD gameId) = nullptr;
};

// Every known window, by game id.
const std::vector<GameWindowKind>& GameWindows();
// The window of `gameId`; NULL when the double has none for it.
const GameWindowKind* FindGameWindow(WORD gameId);

// A table entry for window class W dealt by Deal.
template <class W, void (*Deal)(W&, WORD)>
GameWindowKind Entry(WORD gameId) {
  GameWindowKind kind;
  kind.gameId = gameId;
  kind.make = []() -> std::unique_ptr<CGameWnd> { return std::make_unique<W>(); };
  kind.deal = [](CGameWnd& wnd, WORD id) { Deal(static_cast<W&>(wnd), id); };
  return kind;
}

}  // namespace gamedouble
