#include "tests/support/GameDealPoker2.h"

#include <string>

#include "base/games/OrvPKData_Guan.h"
#include "tests/support/GameDealC2B2K.h"

namespace orvtest {

void DealPoker2(CPoker2GameWnd& wnd, WORD gameId) {
  srand(gameId);  // the same deal on every run
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  SGuanPaiCheng::s_bFirstRand_Guan = 1;
  SGuanPaiCheng deck;
  deck.WashPaiCheng();
  SGuanShouPai hand[2];
  for (int k = 0; k < 16; ++k) {
    for (SGuanShouPai& seat : hand) seat.AddShouPai(deck.QiPai());
  }

  // The opponent leads what the automatic play of the game would lead.
  SPK_3R1P_ChuPai lead;
  GetFaPai_Guan(hand[0], lead, 0);
  for (int k = 0; k < lead.count; ++k) hand[0].DelShouPai(lead.cards[k]);
  ShowTwoSeatCards(wnd, lead.cards, lead.count, hand[0].count, hand[1].cards, hand[1].count);
  wnd.m_MyPoker.SetSelectPoker(0, TRUE);

  const char* names[2] = {"对家", "我自己"};
  for (int seat = 0; seat < 2; ++seat) {
    wnd.m_Player[seat].SetText1(names[seat]);
    wnd.m_Player[seat].SetText2("积分: 64");
    const std::string count = std::to_string(hand[seat].count);
    wnd.m_PlayerTable.SetTabName(seat + 1, 0, names[seat], 0xFFFFFFFF);
    wnd.m_PlayerTable.SetTabName(seat + 1, 1, count.c_str(), 0xFFFFFFFF);
  }
  wnd.ShowChuPaiBt(TRUE, TRUE, TRUE);
  wnd.OpenChatMsg(1, "看我的!");
  wnd.SetMessageBox("请出牌");
  wnd.m_Timer.SetTime(1, 15);
  wnd.SetFPS(25);
}

}  // namespace orvtest
