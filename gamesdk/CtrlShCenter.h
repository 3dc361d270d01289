// CCtrlShCenter: the centre pot of 梭哈. For each of the four positions
// around the table: a stack of the bets of this round, a stack of what
// was gathered before, and an arrival stack that keeps the old bet
// visible while new chips fly in. The total counts bets and gathered
// chips. Flights:
// - SetMoneyNumber_Gif: new chips fly in from a position to its bet;
// - SetAllMoneyNumber_Gif: gathered chips fly in from a position;
// - MoneyToAll_Gif: each bet slides onto its gathered stack;
// - AllMoneyToOne_Gif: the whole pot slides to the winner and vanishes.
// The amounts change when each flight ends (AfterChildMove).
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlNumber.h"
#include "gamesdk/CtrlShMoney.h"

class CCtrlShCenter : public CControlBase {
 public:
  static constexpr int kPositions = 4;
  // Ends of the flights, as the stacks report them.
  static constexpr DWORD kEndToOne = 777;
  static constexpr DWORD kEndToAll = 888;
  static constexpr DWORD kEndArrive = 999;

  CCtrlShCenter();
  ~CCtrlShCenter() override;
  CCtrlShCenter(const CCtrlShCenter&) = delete;
  CCtrlShCenter& operator=(const CCtrlShCenter&) = delete;

  void AfterChildMove(DWORD childId, DWORD value) override;

  // 0 when the pot picture is missing (logged).
  BOOL Build(DWORD id, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);
  // Each is 0 for a position above 3.
  BOOL SetMoneyNumber(BYTE pos, int amount);
  BOOL SetMoneyNumber_Gif(BYTE pos, int amount);
  BOOL SetAllMoneyNumber(BYTE pos, int amount);
  BOOL SetAllMoneyNumber_Gif(BYTE pos, int amount);
  // Every bet goes onto its gathered stack at once.
  void MoneyToAll();
  void MoneyToAll_Gif();
  // Nothing for a position above 3.
  void AllMoneyToOne_Gif(BYTE pos);
  // Every stack 0, the total blank.
  void Reset();
  void SetMinNumber(int unit);

  CCtrlShMoney& GetBet(int pos) { return m_Money[pos]; }
  CCtrlShMoney& GetArrival(int pos) { return m_MoneyGif[pos]; }
  CCtrlShMoney& GetAll(int pos) { return m_AllMoney[pos]; }
  CCtrlNumber& GetTotal() { return m_Total; }

  static CPoint BetPoint(int pos);
  static CPoint AllPoint(int pos);
  static CPoint FarPoint(int pos);

 private:
  void UpdateTotal();

  CCtrlNumber m_Total;
  CCtrlShMoney m_Money[kPositions];
  CCtrlShMoney m_MoneyGif[kPositions];
  CCtrlShMoney m_AllMoney[kPositions];
};
