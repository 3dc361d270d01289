#include "tests/support/GameProgramDouble/GameWindows.h"

#include "gamesdk/windows/PokerGameWnd.h"
#include "tests/support/GameDealPoker.h"

namespace gamedouble {

const std::vector<GameWindowKind>& GameWindows() {
  static const std::vector<GameWindowKind> table = {
      Entry<CPokerGameWnd, orvtest::DealPoker>(2001),
      Entry<CPokerGameWnd, orvtest::DealPoker>(2002),
  };
  return table;
}

const GameWindowKind* FindGameWindow(WORD gameId) {
  for (const GameWindowKind& kind : GameWindows()) {
    if (kind.gameId == gameId) return &kind;
  }
  return nullptr;
}

}  // namespace gamedouble
