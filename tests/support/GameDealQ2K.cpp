/*
 * Deals a 千变双扣 window through the shared four-seat 双扣 table deal.
 */
#include "tests/support/GameDealQ2K.h"

#include "tests/support/GameDealPoker4.h"

namespace orvtest {

void DealQ2K(CQ2KGameWnd& wnd, WORD gameId) { DealPoker4Table(wnd, gameId); }

}  // namespace orvtest
