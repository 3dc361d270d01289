#include "tests/support/GameDealPoker4_2.h"

#include "base/games/OrvPKData_NN.h"
#include "tests/support/GameWndTestSupport.h"

namespace orvtest {

void DealPoker4_2(CPoker4_2GameWnd& wnd, WORD gameId) {
  srand(gameId);
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  SPK_1P_PaiCheng::s_bFirstRand = 1;
  SNNPaiCheng deck;
  deck.WashPaiCheng();
  SNNShouPai hand[4];
  for (int k = 0; k < NN_HAND_CARDS; ++k) {
    for (SNNShouPai& seat : hand) seat.AddShouPai(deck.QiPai());
  }

  // The player's hand with its first card still face down.
  FillPokerGroup(wnd.m_MyPoker, hand[1].cards, hand[1].count);
  wnd.m_MyPoker.SetNowGame(CCtrlPokerGroup::kGameNiuNiu);
  wnd.m_MyPoker.SetLookFirst(FALSE);
  wnd.m_CuoTiShi.SetShowWindowType(0);
  wnd.ShowTanPaiBt(TRUE, TRUE);

  // Seats 0 and 3 have shown their hands, the bull group first; seat 2
  // still holds five covered cards.
  const BYTE backs[NN_HAND_CARDS] = {0, 0, 0, 0, 0};
  FillPokerGroup(*wnd.m_pHandPoker[2], backs, NN_HAND_CARDS);
  for (BYTE seat : {0, 3}) {
    SNNTanPai shown;
    GetTanPaiFromShouPai(hand[seat], shown);
    BYTE cards[NN_HAND_CARDS];
    int count = 0;
    for (int k = 0; k < shown.nCount1 && k < NN_HAND_CARDS; ++k) cards[count++] = shown.byPai1[k];
    for (int k = 0; k < shown.nCount2 && count < NN_HAND_CARDS; ++k) cards[count++] = shown.byPai2[k];
    FillPokerGroup(wnd.m_OutPoker[seat], cards, count);
    wnd.m_pHandPoker[seat]->ReBuild();
    wnd.m_NnNiu[seat].SetNnNumber(shown.GetNiuNumber());
    wnd.m_NnNiu[seat].SetShowWindowType(0);
  }

  // The banker sits at the top; the others staked.
  const int stakes[4] = {20, 10, 5, 0};
  for (BYTE seat = 0; seat < 4; ++seat) {
    if (seat == 3) {
      wnd.m_NnNumber[seat].SetZhuangJia(0);
    } else {
      wnd.m_NnNumber[seat].SetNnNumber(0, stakes[seat]);
    }
    wnd.m_NnNumber[seat].SetShowWindowType(0);
  }

  const char* names[4] = {"右家", "我自己", "左家", "庄家"};
  const char* scores[4] = {"积分: 120", "积分: 86", "积分: -40", "积分: 300"};
  for (int seat = 0; seat < 4; ++seat) {
    wnd.m_Player[seat].SetText1(names[seat]);
    wnd.m_Player[seat].SetText2(scores[seat]);
  }
  wnd.OpenChatMsg(0, "牛牛!");
  wnd.SetMessageBox("请摊牌");
  wnd.m_Timer.SetTime(1, 10);
  wnd.SetFPS(25);
}

}  // namespace orvtest
