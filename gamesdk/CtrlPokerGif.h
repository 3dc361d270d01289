// CCtrlPokerGif: the dealing area. A stack of up to 120 cards, laid out
// with a small step (face-up cards take more room), that BeginGif sends
// one by one from the top to the end points of the seats that receive
// cards, in turn, spread evenly over a number of seconds. Each card hides
// when it arrives; ReBuild clears the area for the next deal.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlPoker.h"

class CCtrlPokerGif : public CControlBase {
 public:
  static constexpr int kMaxCards = 120;
  static constexpr int kSeats = 4;

  CCtrlPokerGif();
  ~CCtrlPokerGif() override;
  CCtrlPokerGif(const CCtrlPokerGif&) = delete;
  CCtrlPokerGif& operator=(const CCtrlPokerGif&) = delete;

  virtual void Refresh();

  BOOL Build(DWORD id, BYTE direction, BYTE alignment, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer,
             BYTE small);
  BOOL ReBuild();
  // Inserts a card (0 a back) before `slot`, or at the end.
  BOOL AddAPoker(BYTE cardId, BYTE slot);
  // `n` backs on top of the stack; 0 for n below 1 or more than 119 cards
  // in all.
  BOOL AddPokerFast(int n);
  BOOL DelAPoker(BYTE cardId);

  // The seat that gets the first card and which seats get cards at all;
  // a first seat above 3 changes nothing. Flags once set stay set.
  void SetWantPlayer(BYTE firstSeat, BOOL seat3, BOOL seat2, BOOL seat1, BOOL seat0);
  // Where a seat's cards go, in screen coordinates.
  void SetPaiEndPos(BYTE seat, CPoint screenPt);
  // Puts a card into the stack at a random place among the first seat's
  // turns, `back` turns before it.
  void SetFanPai(BYTE cardId, BYTE back);
  // Deals the whole stack over `seconds` (below 0 counts as 0).
  void BeginGif(int seconds);

  BYTE GetPkNum() const { return m_byPkNum; }
  void ChangePaiSize(BYTE small) { m_bySmall = small; }
  int GetPKSpaceX(int slot = 0) const;
  int GetPKSpaceY(int slot = 0) const { return GetPKSpaceX(slot); }
  CCtrlPoker& GetCard(int slot) { return m_Poker[slot]; }
  CPoint GetPaiEndPos(BYTE seat) const { return seat < kSeats ? m_ptEnd[seat] : CPoint(); }
  BYTE GetWantPlayerNum() const { return m_byPlayerNum; }

 private:
  CCtrlPoker m_Poker[kMaxCards];
  BYTE m_byDirection = 0;
  BYTE m_byAlignment = 0;
  BYTE m_byPkNum = 0;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  BYTE m_bySmall = 0;
  BYTE m_byFirstSeat = 0;
  BYTE m_bySeat[kSeats] = {};
  BYTE m_byPlayerNum = 0;
  CPoint m_ptEnd[kSeats];
};
