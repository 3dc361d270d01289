#include "tests/support/GameDealC2B2K.h"

#include "base/games/OrvPKData_2B_2Kou.h"

namespace orvtest {

void ShowTwoSeatCards(CTwoSeatPokerWnd& wnd, const BYTE* lead, int leadCount, int opponentLeft, const BYTE* own,
                      int ownCount) {
  for (int k = 0; k < leadCount; ++k) wnd.m_OutPoker[0].AddAPoker(lead[k], static_cast<BYTE>(k), FALSE);
  wnd.m_OutPoker[0].Refresh();
  for (int k = 0; k < opponentLeft; ++k) wnd.m_TopHand.AddAPoker(0, static_cast<BYTE>(k), FALSE);
  wnd.m_TopHand.Refresh();
  for (int k = 0; k < ownCount; ++k) wnd.m_MyPoker.AddAPoker(own[k], static_cast<BYTE>(k), FALSE);
  wnd.m_MyPoker.Refresh();
  wnd.SetRemainPaiNum(0, opponentLeft);
}

void DealC2B2K(C2B2KGameWnd& wnd, WORD gameId) {
  srand(gameId);  // the same deal on every run
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  SPK_2P_PaiCheng::s_bFirstRand = 1;
  S2B_2KouPaiCheng deck;
  deck.WashPaiCheng();
  S2B_2KouShouPai hand[2];
  for (int k = 0; k < 27; ++k) {
    for (S2B_2KouShouPai& seat : hand) seat.AddShouPai(deck.QiPai());
  }

  // The opponent leads what the automatic play of the game would lead.
  SPK_4R2P_ChuPai lead;
  GetFaPai_2B_2Kou(hand[0], lead, 0, 1);
  for (int k = 0; k < lead.count; ++k) hand[0].DelShouPai(lead.cards[k]);
  ShowTwoSeatCards(wnd, lead.cards, lead.count, hand[0].count, hand[1].cards, hand[1].count);
  wnd.m_MyPoker.SetSelectPoker(static_cast<BYTE>(hand[1].count - 1), TRUE);

  wnd.m_Player[0].SetText1("对家");
  wnd.m_Player[0].SetText2("积分: 86");
  wnd.m_Player[1].SetText1("我自己");
  wnd.m_Player[1].SetText2("积分: 120");
  wnd.ShowChuPaiBt(TRUE, TRUE, TRUE);
  wnd.ShowRightButton(TRUE);
  wnd.OpenChatMsg(0, "该你出牌了!");
  wnd.SetMessageBox("请出牌");
  wnd.m_Timer.SetTime(1, 15);
  wnd.SetFPS(25);
}

}  // namespace orvtest
