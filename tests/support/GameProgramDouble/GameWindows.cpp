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
// The four-seat card windows put their right-hand buttons 85 and 130 units
// below an anchor of their own: below 720 units of height the second one
// leaves the window.
const CSize kFourSeatSize(1024, 768);

// 关牌's window also lists the players in its table, the bottom seat on
// its second row.
GameWindowKind GuanPaiEntry() {
  GameWindowKind kind = Entry<CPoker2GameWnd, orvtest::DealPoker2>(2005, orvtest::CardTableLayout);
  kind.nameOwnSeat = [](CGameWnd& wnd, const char* name) {
    CPoker2GameWnd& table = static_cast<CPoker2GameWnd&>(wnd);
    table.m_Player[1].SetText1(name);
    table.m_PlayerTable.SetTabName(2, 0, name, 0xFFFFFFFF);
  };
  return kind;
}

}  // namespace

const std::vector<GameWindowKind>& GameWindows() {
  static const std::vector<GameWindowKind> table = {
      Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1001, orvtest::MaJiangTableLayout, DressMaJiang, kMaJiangSize),
      Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1002, orvtest::MaJiangTableLayout, DressMaJiang, kMaJiangSize),
      Entry<CMaJiangGameWnd, orvtest::DealMaJiang>(1004, orvtest::MaJiangTableLayout, DressMaJiang, kMaJiangSize),
      Entry<CPokerGameWnd, orvtest::DealPoker>(2001, orvtest::ThreeSeatTableLayout),
      Entry<CPokerGameWnd, orvtest::DealPoker>(2002, orvtest::ThreeSeatTableLayout),
      Entry<CPoker4GameWnd, orvtest::DealPoker4>(2003, orvtest::CardTableLayout, nullptr, kFourSeatSize),
      Entry<CPoker4GameWnd, orvtest::DealPoker4>(2004, orvtest::CardTableLayout, nullptr, kFourSeatSize),
      GuanPaiEntry(),
      Entry<CQ2KGameWnd, orvtest::DealQ2K>(2006, orvtest::CardTableLayout, nullptr, kFourSeatSize),
      Entry<C2B2KGameWnd, orvtest::DealC2B2K>(2007, orvtest::CardTableLayout),
      Entry<CPoker4_2GameWnd, orvtest::DealPoker4_2>(2008, orvtest::NiuNiuTableLayout),
      Entry<CPoker4_3GameWnd, orvtest::DealPoker4_3>(2009, orvtest::SuoHaDoubleLayout),
      Entry<CNGNGameWnd, orvtest::DealNGN>(2010, orvtest::StakeTableLayout),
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
