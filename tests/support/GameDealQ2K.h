// A dealt 千变双扣 table (game 2006) in its window; see GameDealPoker4.h.
#pragma once

#include "gamesdk/windows/Q2KGameWnd.h"

namespace orvtest {

void DealQ2K(CQ2KGameWnd& wnd, WORD gameId);

}  // namespace orvtest
