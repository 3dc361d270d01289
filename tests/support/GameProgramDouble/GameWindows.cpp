#include "tests/support/GameProgramDouble/GameWindows.h"

#include "gamesdk/windows/2B2KGameWnd.h"
#include "gamesdk/windows/MaJiangGameWnd.h"
#include "gamesdk/windows/NGNGameWnd.h"
#include "gamesdk/windows/Poker2GameWnd.h"
#include "gamesdk/windows/Poker4GameWnd.h"
#include "gamesdk/windows/Poker4GameWnd_2.h"
#include "gamesdk/windows/Poker4GameWnd_3.h"
#include "gamesdk/windows/PokerGameWnd.h"
#include "gamesdk/windows/Q2KGameWnd.h"
#include "tests/support/GameDealC2B2K.h"
#include "tests/support/GameDealMaJiang.h"
#include "tests/support/GameDealNGN.h"
#include "tests/support/GameDealPoker.h"
#include "tests/support/GameDealPoker2.h"
#include "tests/support/GameDealPoker4.h"
#include "tests/support/GameDealPoker4_2.h"
#include "tests/support/GameDealPoker4_3.h"
#include "tests/support/GameDealQ2K.h"
#include "tests/support/GameMjPictures.h"
#include "tests/support/GameTableLayouts.h"

namespace gamedouble {

namespace {

// The package shows tiles as numbered labels: tiles in their shapes.
void DressMaJiang(CGameWnd& wnd, WORD gameId, CRect screen) {
  orvtest::GameMjPictures pictures(wnd.GetDevice());
  pictures.AddAll();
  orvtest::RebuildMjControls(static_cast<CMaJiangGameWnd&>(wnd), gameId, screen);
}

// The mahjong table's layout is drawn for the largest window: four hands
// of full-size tiles round the wall take all of it.
const CSize kMaJiangSize(1024, 768);

}  // namespace

const std::vector<GameWindowKind>& GameWindows() {
  static const std::vector<GameWindowKind> table = {
      Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1001, orvtest::MaJiangTableLayout, DressMaJiang, kMaJiangSize),
      Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1002, orvtest::MaJiangTableLayout, DressMaJiang, kMaJiangSize),
      Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1004, orvtest::MaJiangTableLayout, DressMaJiang, kMaJiangSize),
      Entry<CPokerGameWnd, orvtest::DealPoker>(2001),
      Entry<CPokerGameWnd, orvtest::DealPoker>(2002),
      Entry<CPoker4GameWnd, orvtest::DealPoker4>(2003),
      Entry<CPoker4GameWnd, orvtest::DealPoker4>(2004),
      Entry<CPoker2GameWnd, orvtest::DealPoker2>(2005),
      Entry<CQ2KGameWnd, orvtest::DealQ2K>(2006),
      Entry<C2B2KGameWnd, orvtest::DealC2B2K>(2007),
      Entry<CPoker4_2GameWnd, orvtest::DealPoker4_2>(2008),
      Entry<CPoker4_3GameWnd, orvtest::DealPoker4_3>(2009, orvtest::SuoHaTableLayout),
      Entry<CNGNGameWnd, orvtest::DealNGN>(2010),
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
