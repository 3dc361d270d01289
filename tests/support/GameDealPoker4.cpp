#include "tests/support/GameDealPoker4.h"

#include <vector>

#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "base/games/OrvPKData_Q2Kou.h"
#include "tests/support/GameWndTestSupport.h"

namespace orvtest {

namespace {

typedef std::vector<BYTE> Hand;

// Two packs, 27 cards to each seat, every hand in the game's own order.
template <class PaiCheng, class ShouPai>
void DealWith(WORD gameId, Hand (&hands)[4]) {
  srand(gameId);
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  SPK_2P_PaiCheng::s_bFirstRand = 1;
  PaiCheng deck;
  deck.WashPaiCheng();
  ShouPai hand[4];
  for (int k = 0; k < PK_2P_CARDS / 4; ++k) {
    for (ShouPai& seat : hand) seat.AddShouPai(deck.QiPai());
  }
  for (int seat = 0; seat < 4; ++seat) hands[seat].assign(hand[seat].cards, hand[seat].cards + hand[seat].count);
}

void FillHand(CCtrlPokerGroup& group, const Hand& cards) {
  FillPokerGroup(group, cards.data(), static_cast<int>(cards.size()));
}

}  // namespace

void DealPoker4Table(CPoker4GameWndBase& wnd, WORD gameId) {
  Hand hands[4];
  if (gameId == 2004) {
    DealWith<SB2KouPaiCheng, SB2KouShouPai>(gameId, hands);
  } else if (gameId == 2006) {
    DealWith<SQ2KouPaiCheng, SQ2KouShouPai>(gameId, hands);
  } else {
    DealWith<S2KouPaiCheng, S2KouShouPai>(gameId, hands);
  }

  // Left, top and right have each played their lowest card; the player
  // is next.
  for (int seat : {2, 3, 0}) {
    const BYTE played = hands[seat].back();
    hands[seat].pop_back();
    FillHand(wnd.m_OutPoker[seat], Hand{played});
  }
  FillHand(wnd.m_MyPoker, hands[1]);
  wnd.m_MyPoker.SetSelectPoker(0, TRUE);
  // The opponents at the sides show their covered backs with the count;
  // the partner at the top has laid his hand open.
  for (BYTE seat : {0, 2, 3}) FillHand(*wnd.HandGroup(seat, TRUE), Hand(hands[seat].size(), 0));
  FillHand(*wnd.HandGroup(3, FALSE), hands[3]);
  wnd.ChangePokerGroup(3, FALSE);

  const char* names[4] = {"右家", "我自己", "左家", "对家"};
  const char* scores[4] = {"积分: 120", "积分: 86", "积分: -40", "积分: 300"};
  for (int seat = 0; seat < 4; ++seat) {
    wnd.m_Player[seat].SetText1(names[seat]);
    wnd.m_Player[seat].SetText2(scores[seat]);
  }
  wnd.ShowChuPaiBt(TRUE, TRUE, TRUE);
  wnd.ShowRightButton(TRUE);
  wnd.OpenChatMsg(3, "快点出牌吧!");
  wnd.SetMessageBox("轮到你出牌了");
  wnd.m_Timer.SetTime(1, 15);
  wnd.SetFPS(25);
}

void DealPoker4(CPoker4GameWnd& wnd, WORD gameId) { DealPoker4Table(wnd, gameId); }

}  // namespace orvtest
