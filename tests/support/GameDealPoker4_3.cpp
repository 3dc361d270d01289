#include "tests/support/GameDealPoker4_3.h"

#include <cstdio>

#include "base/games/SHShouPai.h"
#include "platform/core/Crt.h"

namespace orvtest {

void DealPoker4_3(CPoker4_3GameWnd& wnd, WORD gameId) {
  typedef CPoker4_3GameWnd W;
  wnd.ClearForStart();

  srand(gameId);
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  SSHPaiCheng::s_bFirstRand_SH = 1;
  SSHPaiCheng deck;
  deck.WashPaiCheng();
  SSHShouPai hand[W::kSeats];
  const int dealt = 3;
  for (int round = 0; round < dealt; ++round) {
    for (SSHShouPai& seat : hand) seat.AddShouPai(deck.QiPai());
  }

  // The player's own hand keeps its hole card aside; the others show a
  // back in its place.
  for (CCtrlPokerGroup* group : wnd.m_pHandPoker) group->SetNowGame(CCtrlPokerGroup::kGameSuoHa);
  for (int k = 0; k < hand[1].count; ++k) wnd.m_MyPoker.AddAPoker(hand[1].cards[k], static_cast<BYTE>(k), FALSE);
  wnd.m_MyPoker.SetLookFirst(FALSE);
  wnd.m_MyPoker.Refresh();
  for (int seat : {0, 2, 3}) {
    CCtrlPokerGroup& group = *wnd.m_pHandPoker[seat];
    group.AddAPoker(0, 0, FALSE);
    for (int k = 1; k < hand[seat].count; ++k) group.AddAPoker(hand[seat].cards[k], static_cast<BYTE>(k), FALSE);
    group.Refresh();
  }

  // Two rounds of 10 each gathered; this round seat 2 opened with 20,
  // seats 3 and 0 called, the player here is to act.
  wnd.m_Pot.SetMinNumber(10);
  for (BYTE pos = 0; pos < W::kSeats; ++pos) wnd.m_Pot.SetAllMoneyNumber(pos, 20);
  for (BYTE pos : {0, 2, 3}) wnd.m_Pot.SetMoneyNumber(pos, 20);

  const char* const names[W::kSeats] = {"右家", "我自己", "左家", "对家"};
  const int scores[W::kSeats] = {1260, 980, 1500, 730};
  const int staked[W::kSeats] = {40, 20, 40, 40};
  for (int seat = 0; seat < W::kSeats; ++seat) {
    char text[64];
    wnd.m_Player[seat].SetText1(names[seat]);
    std::snprintf(text, sizeof(text), "积分: %d", scores[seat]);
    wnd.m_Player[seat].SetText2(text);
    std::snprintf(text, sizeof(text), "下注: %d", staked[seat]);
    wnd.m_Player[seat].SetText3(text);
  }

  // Stakes of 20 to 160; the table's limit leaves the two largest out.
  int amounts[W::kStakes] = {20, 40, 80, 160};
  BYTE enables[W::kStakes] = {1, 1, 0, 0};
  wnd.ShowSuoHaBts(1, 1, 1, 0, amounts, enables, 0);
  wnd.m_Timer.SetTime(1, 15);
  wnd.OpenChatMsg(3, "跟了,看你的!");
  wnd.SetMessageBox("请下注");
  wnd.SetFPS(25);
}

}  // namespace orvtest
