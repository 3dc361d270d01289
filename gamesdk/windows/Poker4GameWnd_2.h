// CPoker4_2GameWnd: the four-seat 牛牛 window (game 2008). Seats are screen
// places: 0 right, 1 bottom (the player here), 2 left, 3 top. Five cards
// to each seat; the players bid for the banker (叫庄), stake one of three
// offered amounts, turn their hidden first card up and show their hands
// (摊牌); the window shows each seat's stake plate, bull result and second
// ready mark.
//
// The game program builds it, calls SetScreenRect (only then do the
// controls stand at their layout places), drives its frames and pushes
// the game into the operations below and the public members; it hears of
// clicks (the buttons, the stake buttons 1003-1005) by overriding
// OnMouseClick. The own hand tells it through CloseCuoTiShi when the
// player has turned the hidden card up.
//
// [SECTION] Anchors      the layout keys and built-in anchors
// [SECTION] CPoker4_2GameWnd
#pragma once

#include <vector>

#include "gamesdk/CtrlMyPoker.h"
#include "gamesdk/CtrlNnNiu.h"
#include "gamesdk/CtrlNnNumber.h"
#include "gamesdk/CtrlPokerGroup.h"
#include "gamesdk/windows/Poker4GameWnd.h"
#include "gamesdk/windows/WndPosLayout.h"

// The four-seat table (CPoker4SeatWnd) is shared with the 双扣 windows.
class CPoker4_2GameWnd : public CPoker4SeatWnd {
 public:
  static constexpr DWORD kTanPaiBtId[2] = {1001, 1002};
  static constexpr DWORD kXiaZhuBtId[3] = {1003, 1004, 1005};
  static constexpr DWORD kJiaoZhuangBtId[2] = {1021, 1022};
  static constexpr DWORD kCuoTiShiId = 1023;

  // [SECTION] Anchors
  // Index of each anchor in the class's tables, in the order the layout
  // file's keys are read; a family runs Up, Left, Down, Right (SeatAnchor).
  enum EAnchor {
    A_FA_PAI_POKER = A_TABLE_COUNT,
    A_BOMB,
    A_CHU_PAI_BT,
    A_XIA_ZHU_BT,
    A_DI_PAI,
    A_INFO_UP,
    A_INFO_LEFT,
    A_INFO_DOWN,
    A_INFO_RIGHT,
    A_NIU_UP,
    A_NIU_LEFT,
    A_NIU_DOWN,
    A_NIU_RIGHT,
    A_READY2_UP,
    A_READY2_LEFT,
    A_READY2_DOWN,
    A_READY2_RIGHT,
    A_READY_UP,
    A_READY_LEFT,
    A_READY_DOWN,
    A_READY_RIGHT,
    A_FACE_UP,
    A_FACE_LEFT,
    A_FACE_DOWN,
    A_FACE_RIGHT,
    A_WATCH_UP,
    A_WATCH_LEFT,
    A_WATCH_DOWN,
    A_WATCH_RIGHT,
    A_POINT_TABLE,  // built in
    A_PROP_WND,     // built in, only its y is used
    A_COUNT
  };
  // The class's anchor tables, shared by every instance for the process,
  // and the anchors they are made from.
  static CWndPosLayout& Layout();
  static std::vector<SWndPosAnchor> AnchorTable();

  CPoker4_2GameWnd();
  ~CPoker4_2GameWnd() override;
  CPoker4_2GameWnd(const CPoker4_2GameWnd&) = delete;
  CPoker4_2GameWnd& operator=(const CPoker4_2GameWnd&) = delete;

  // FALSE when the root cannot be made; a control that fails to build is
  // logged and the window runs without it.
  BOOL Build(CRect& screen, HWND host, WORD gameId) override;
  BOOL LoadWndPosIni();
  void UpdateCtrlPos() override;
  // Empties the table for a new hand; the banker-bid and stake buttons,
  // the turn-up hint, the panels, ready pictures and bubbles stay.
  virtual void ClearForStart();

  // The three offered stakes: an amount above 0 shows its button with the
  // amount, 0 or less hides it.
  void ShowXiaZhuBt(int stake1, int stake2, int stake3);
  void HideXiaZhuBt();
  void ShowTanPaiBt(BOOL first, BOOL second);
  void HideTanPaiBt();
  void ShowJiaoZhuangBt();
  void HideJiaoZhuangBt();
  // Hides the row the seat's entry holds and shows the seat's own hand
  // row again (the game program may have pointed the entry at another
  // row); the player's entry stays what it is. The int is not used. A
  // seat above 3 does nothing.
  void ChangePokerGroup(BYTE seat, int unused);
  // The own hand: the hidden first card was turned up, the hint goes.
  void CloseCuoTiShi() override;
  // This table shows no remaining counts.
  void SetRemainPaiNum(BYTE /*seat*/, int /*count*/) {}

  // The row each seat's hand is shown in by default.
  CCtrlPokerGroup* DefaultHandRow(BYTE seat);

  // Members; arrays are indexed by seat.
  CCtrlPokerGroup m_UpHand;     // seat 3
  CCtrlPokerGroup m_RightHand;  // seat 0
  CCtrlMyPoker m_MyPoker;       // seat 1
  CCtrlPokerGroup m_LeftHand;   // seat 2
  CCtrlButton m_TanPaiBt[2];
  CCtrlButton m_JiaoZhuangBt[2];
  CControlBase m_CuoTiShi;
  CCtrlNnNumber m_NnNumber[kSeats];  // the seats' stake plates
  CCtrlNnNiu m_NnNiu[kSeats];        // the seats' bull results
  CControlBase m_Ready2[kSeats];
  CCtrlNnNumber m_XiaZhuBt[3];

 protected:
  // No bomb at this table; the line is never written.
  int BombLogLine() const override { return 0; }
};
