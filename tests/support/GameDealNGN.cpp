#include "tests/support/GameDealNGN.h"

#include "base/games/OrvPKData_Ngn.h"
#include "tests/support/GameDealC2B2K.h"

namespace orvtest {

void DealNGN(CNGNGameWnd& wnd, WORD gameId) {
  srand(gameId);  // the same deal on every run
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  SNgnPaiCheng::s_bFirstRand_Ngn = 1;
  SNgnPaiCheng deck;
  deck.WashPaiCheng();
  SNgnShouPai hand[2];
  for (int k = 0; k < 16; ++k) {
    for (SNgnShouPai& seat : hand) seat.AddShouPai(deck.QiPai());
  }

  // The opponent leads what the automatic play of the game would lead.
  SPK_3R1P_ChuPai lead;
  GetFaPai_Ngn(hand[0], lead, 0);
  for (int k = 0; k < lead.count; ++k) hand[0].DelShouPai(lead.cards[k]);
  ShowTwoSeatCards(wnd, lead.cards, lead.count, hand[0].count, hand[1].cards, hand[1].count);

  wnd.m_Player[0].SetText1("对家");
  wnd.m_Player[0].SetText2("积分: 300");
  wnd.m_Player[1].SetText1("我自己");
  wnd.m_Player[1].SetText2("积分: 250");

  // The opponent staked 200; the player is typing 300 within 100 to 500.
  wnd.m_XiaZhuNum[0].SetNgnZhu(200);
  wnd.m_XiaZhuNum[1].SetNgnZhu(100);
  wnd.ShowHisZhu(TRUE);
  SMsgSToCXiaZhu_Ngn limits;
  limits.dwMinZhu = 100;
  limits.dwMaxZhu = 500;
  wnd.m_XiaZhuAj.SetMaxAndMinZhu(limits);
  wnd.m_XiaZhuAj.ClearLast();
  for (DWORD key : {4u, 1u, 1u}) wnd.m_XiaZhuAj.OnMouseClick(key, MOUSE_LDOWN, 1, CPoint(0, 0));
  wnd.OpenXiaZhuAj(TRUE);

  wnd.SetMessageBox("请下注");
  wnd.m_Timer.SetTime(1, 20);
  wnd.SetFPS(25);
}

}  // namespace orvtest
