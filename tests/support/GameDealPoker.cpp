#include "tests/support/GameDealPoker.h"

#include <vector>

#include "base/games/OrvPKData_Laird.h"
#include "base/games/OrvPKData_Tantivy.h"

namespace orvtest {

namespace {

// Three hands dealt from `deck`, `perSeat` cards each.
template <class Deck, class Hand>
void DealHands(Deck& deck, Hand (&hand)[3], int perSeat) {
  deck.WashPaiCheng();
  for (int k = 0; k < perSeat; ++k) {
    for (Hand& seat : hand) seat.AddShouPai(deck.QiPai());
  }
}

}  // namespace

void DealPoker(CPokerGameWnd& wnd, WORD gameId) {
  srand(gameId);
  // The wash shuffles a template kept from earlier washes; starting it
  // from the fixed order again lets the seed alone decide the deal.
  STantivyPaiCheng::s_bFirstRand_Tantivy = 1;
  SPK_1P_PaiCheng::s_bFirstRand = 1;
  std::vector<BYTE> mine, left, right;
  int othersLeft = 0;
  if (gameId == 2001) {
    // 跑得快: the 48-card pack, sixteen each, no bottom cards.
    STantivyPaiCheng deck;
    STantivyShouPai hand[3];
    DealHands(deck, hand, 16);
    mine.assign(hand[1].cards, hand[1].cards + hand[1].count);
    right.assign(hand[0].cards, hand[0].cards + hand[0].count);
    left.assign(hand[2].cards, hand[2].cards + hand[2].count);
    othersLeft = 14;
  } else {
    // 斗地主: seventeen each and three bottom cards; the bottom seat is the
    // landlord and takes them.
    SLairdPaiCheng deck;
    SLairdShouPai hand[3];
    DealHands(deck, hand, 17);
    for (int k = 0; k < 3; ++k) {
      const BYTE b = deck.QiPai();
      hand[1].AddShouPai(b);
      wnd.m_DiPai[k].ReBuild(PK_POS_FACE, b);
    }
    wnd.SetDiZhuPos(1);
    mine.assign(hand[1].cards, hand[1].cards + hand[1].count);
    right.assign(hand[0].cards, hand[0].cards + hand[0].count);
    left.assign(hand[2].cards, hand[2].cards + hand[2].count);
    othersLeft = 15;
  }

  for (size_t k = 0; k < mine.size(); ++k) wnd.m_MyPoker.AddAPoker(mine[k], static_cast<BYTE>(k), FALSE);
  wnd.m_MyPoker.Refresh();
  for (int k = 0; k < othersLeft; ++k) {
    wnd.m_RightHand.AddAPoker(0, static_cast<BYTE>(k), FALSE);
    wnd.m_LeftHand.AddAPoker(0, static_cast<BYTE>(k), FALSE);
  }
  wnd.m_RightHand.Refresh();
  wnd.m_LeftHand.Refresh();
  // The right seat played a pair of its lowest, the left seat a single.
  wnd.m_OutPoker[0].AddAPoker(right.back(), 0, FALSE);
  wnd.m_OutPoker[0].AddAPoker(right[right.size() - 2], 1, TRUE);
  wnd.m_OutPoker[2].AddAPoker(left.back(), 0, TRUE);
  wnd.m_MyPoker.SetSelectPoker(static_cast<BYTE>(mine.size() - 1), TRUE);

  const char* names[3] = {"右家", "我自己", "左家"};
  for (int seat = 0; seat < 3; ++seat) {
    wnd.m_Player[seat].SetText1(names[seat]);
    wnd.m_Player[seat].SetText2("积分: 120");
  }
  wnd.SetRemainPaiNum(0, othersLeft);
  wnd.SetRemainPaiNum(2, othersLeft);
  wnd.SetFenShu(3, 2);
  wnd.ShowChuPaiBt(1, 1, 1);
  wnd.ShowRightButton(TRUE);
  wnd.OpenChatMsg(2, "快点出牌吧!");
  wnd.SetMessageBox("轮到你出牌了");
  wnd.m_Timer.SetTime(1, 15);
  wnd.SetFPS(25);
}

}  // namespace orvtest
