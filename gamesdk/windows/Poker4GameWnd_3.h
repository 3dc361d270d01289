// CPoker4_3GameWnd: the four-seat 梭哈 window (game 2009). Seats are screen
// places: 0 right, 1 bottom (the player here), 2 left, 3 top. Beside the
// card table it shows one hand per seat, the centre pot with its chip
// stacks, each seat's signed result points, the betting bar (four action
// buttons and four stake buttons, each stake button with a greyed twin
// that only shows its amount) and eight flying cards that carry dealt
// cards into the hands.
//
// The game program builds it, calls SetScreenRect (only then do the
// controls stand at their layout places), drives its frames and pushes
// the game into the operations below and the public members; it hears of
// clicks by overriding OnMouseClick. Which bet each bar button stands for
// is the program's business: the window shows, enables, places and
// reports them.
//
// Dealing a card: the program writes the seat into the seat byte of a
// free flying card and hands that card to the seat's AddAPoker_Gif; when
// the flight ends the window shows the card in that seat's hand and hides
// the flying card.
//
// [SECTION] Anchors      the layout keys and built-in anchors
// [SECTION] CPoker4_3GameWnd
#pragma once

#include <vector>

#include "gamesdk/CtrlNumButton.h"
#include "gamesdk/CtrlPKPicInfo.h"
#include "gamesdk/CtrlPlayer.h"
#include "gamesdk/CtrlPoker.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/CtrlShCenter.h"
#include "gamesdk/CtrlShMyPoker.h"
#include "gamesdk/CtrlShRltPoint.h"
#include "gamesdk/windows/PokerInterface.h"
#include "gamesdk/windows/WndPosLayout.h"

class CPoker4_3GameWnd : public CPokerInterface {
 public:
  static constexpr int kSeats = 4;
  static constexpr int kStakes = 4;
  static constexpr int kActions = 4;
  static constexpr int kFlyCards = 8;
  // Child ids of the table's own controls.
  static constexpr DWORD kFirstActionBtId = 1009;  // 1009 to 1012
  static constexpr DWORD kFirstStakeBtId = 1022;   // 1022 to 1025
  static constexpr DWORD kFirstGreyBtId = 1005;    // 1005 to 1008
  static constexpr DWORD kBarBgId = 1021;
  static constexpr DWORD kFirstFlyCardId = 1013;  // 1013 to 1020
  static constexpr DWORD kPotId = 29;

  // [SECTION] Anchors
  // Index of each anchor in the class's tables, in the order the layout
  // file's keys are read; the two built-in ones have no key.
  enum EAnchor {
    A_START_BT,
    A_PLAYER_UP,
    A_PLAYER_LEFT,
    A_PLAYER_DOWN,
    A_PLAYER_RIGHT,
    A_RESULT_WND,
    A_POINT_TABLE,
    A_PROP_WND,
    A_HAND_POKER_UP,
    A_HAND_POKER_LEFT,
    A_HAND_POKER_DOWN,
    A_HAND_POKER_RIGHT,
    A_HAND_POKER_ZHENG_UP,
    A_HAND_POKER_ZHENG_LEFT,
    A_HAND_POKER_ZHENG_DOWN,
    A_HAND_POKER_ZHENG_RIGHT,
    A_SH_CENTER,
    A_XIA_ZHU_BT,
    A_READY_UP,
    A_READY_LEFT,
    A_READY_DOWN,
    A_READY_RIGHT,
    A_WATCH_UP,
    A_WATCH_LEFT,
    A_WATCH_DOWN,
    A_WATCH_RIGHT,
    A_COUNT
  };
  // The class's anchor tables, shared by every instance for the process,
  // and the anchors they are made from.
  static CWndPosLayout& Layout();
  static std::vector<SWndPosAnchor> AnchorTable();

  CPoker4_3GameWnd();
  ~CPoker4_3GameWnd() override;
  CPoker4_3GameWnd(const CPoker4_3GameWnd&) = delete;
  CPoker4_3GameWnd& operator=(const CPoker4_3GameWnd&) = delete;

  // FALSE when the root cannot be made; a control that fails to build is
  // logged and the window runs without it.
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
  BOOL LoadWndPosIni();
  void UpdateCtrlPos() override;
  virtual void ClearForStart();
  // The end of a flying card's path (ids 1013 to 1020); `value` is the
  // slot of the hand it flew to.
  void AfterChildMove(DWORD id, DWORD value) override;

  // The betting bar. a, b, c, d enable the action buttons 1009 to 1012;
  // amounts[i] is stake i's amount and enables[i] whether stake button i
  // may be clicked. A null array leaves what it would set as it was.
  void ShowSuoHaBts(int a, int b, int c, int d, int* amounts, BYTE* enables, DWORD delayMs);
  // Shows the bar as it stands: the action buttons and the background
  // after `delayMs` (at once for 0); each stake shows its button when that
  // is enabled, else its greyed twin, at once.
  void ShowSuoHaBts(DWORD delayMs);
  // enable 0: every button disabled, the stake buttons hidden, and with
  // showGreyed the twins shown. Non-zero enable changes nothing.
  void EnableSuoHaBts(int enable, int showGreyed);
  // Everything of the bar hidden, the buttons disabled; a delayed show
  // still pending is called off.
  void HideSuoHaBts();

  // Seats 0 to 3; others are ignored.
  void OpenRltPoint(BYTE seat, int open);
  void SetRltPoint(BYTE seat, int points);
  // Hides and shows again the seat's hand (seats 0 to 3); the second
  // argument is not used.
  void ChangePokerGroup(BYTE seat, int unused);
  // There is no card count on this table.
  void SetRemainPaiNum(BYTE seat, int count);

  // Members; arrays are indexed by seat unless said otherwise.
  CCtrlPlayer m_Player[kSeats];
  CCtrlPKPicInfo m_ReadyMark[kSeats];
  int m_nSeatValue[kSeats] = {-1, -1, -1, -1};  // for the game program
  // Seat 0 right hand, 1 own hand, 2 left hand, 3 top hand; fixed.
  CCtrlPokerGroup* m_pHandPoker[kSeats];
  CCtrlPokerGroup m_UpHand;
  CCtrlPokerGroup m_RightHand;
  CCtrlShMyPoker m_MyPoker;
  CCtrlPokerGroup m_LeftHand;
  CCtrlShRltPoint m_RltPoint[kSeats];
  // By id: 1009, 1010, 1011, 1012, each with its placed rectangle, which
  // the window keeps for the game program and never reads.
  CCtrlButton m_ActionBt[kActions];
  CRect m_rcActionBt[kActions];
  // By stake index: buttons 1022 + i, their greyed twins 1005 + i, and the
  // stake buttons' placed rectangles (for the game program).
  CCtrlNumButton m_StakeBt[kStakes];
  CCtrlNumButton m_GreyStakeBt[kStakes];
  CRect m_rcStakeBt[kStakes];
  CControlBase m_BarBg;
  CCtrlShCenter m_Pot;
  CCtrlPoker m_FlyPoker[kFlyCards];
  // The seat each flying card is flying to; the game program sets it.
  BYTE m_byFlySeat[kFlyCards] = {};

 protected:
  // This table has no bomb; the base's ShowBomb has nothing to show it on.
  int BombLogLine() const override { return 0; }

 private:
  // The bar parts that show after a delay: the action buttons and the
  // background. Shown or hidden now, calling off an order still pending.
  void ShowDelayedPart(CControlBase& part, BOOL show);

  // Where the seat-0 panel's second text line stood when built: it is
  // placed from there, not from where the last layout left it.
  CPoint m_ptRightLine2Home;
  // A delayed show of the bar may still be counting down.
  BOOL m_bBarShowPending = 0;
};
