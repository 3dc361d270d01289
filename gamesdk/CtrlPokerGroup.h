// CCtrlPokerGroup: a row (direction 0) or column of up to 30 cards with a
// fixed step between neighbours, started at the top-left corner or
// centred (alignment 1). In small mode the cards are small backs that fan
// out over six steps and then pile up, with the card count written beside
// the last one. A card added through AddAPoker_Gif arrives on a separate
// flying card, a window member, whose path ends at the new card's slot;
// the card shows when the group hears of that end (AfterChildMove).
//
// Every card is a member laid out again on each change: no node is ever
// made or freed after Build. The own hands (CCtrlHandPoker) derive from
// it and use the per-slot selected flags, which move with the cards.
#pragma once

#include "gamesdk/ControlBase.h"
#include "gamesdk/CtrlNumber.h"
#include "gamesdk/CtrlPoker.h"

class CCtrlPokerGroup : public CControlBase {
 public:
  static constexpr int kMaxCards = 30;
  // Game modes of SetNowGame that switch on a hand's hidden first card.
  static constexpr BYTE kGameNiuNiu = 1;
  static constexpr BYTE kGameSuoHa = 2;

  CCtrlPokerGroup();
  ~CCtrlPokerGroup() override;
  CCtrlPokerGroup(const CCtrlPokerGroup&) = delete;
  CCtrlPokerGroup& operator=(const CCtrlPokerGroup&) = delete;

  // The end of a flying card's path: `value` is the slot it flew to.
  void AfterChildMove(DWORD id, DWORD value) override;
  // Empties the row. Returns 1.
  virtual BOOL ReBuild();
  // Lays the row out again.
  virtual void Refresh();
  // Inserts a card (0 a face-down card) before `slot`, or at the end when
  // slot is past it. 0 for an id that is no card or a full row.
  virtual BOOL AddAPoker(BYTE cardId, BYTE slot, BOOL refresh);
  // Removes the first card with this id (0: the first card). 0 when none.
  virtual BOOL DelAPoker(BYTE cardId);
  // One step of a hand's peek slide; nothing in a plain row.
  virtual void CuoPaiTimePass() {}

  BOOL Build(DWORD id, BYTE direction, BYTE alignment, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer,
             BYTE small);
  // AddAPoker, then `flyingCard` flies from the fly start point to the new
  // card's place after `waitMs`; the card shows when it arrives. Without a
  // flying card the card shows at once. Returns 1.
  BOOL AddAPoker_Gif(BYTE cardId, BYTE slot, DWORD waitMs, CCtrlPoker* flyingCard);
  // `count`: in, the room in `ids`; out, the ids of the shown cards.
  void GetPoker(BYTE* ids, int& count);

  BYTE GetPkNum() const { return m_byPkNum; }
  void ChangePaiSize(BYTE small) { m_bySmall = small; }
  void SetNowGame(BYTE mode) { m_byNowGame = mode; }
  BYTE GetNowGame() const { return m_byNowGame; }
  void SetGifBeginPos(CPoint& pt) { m_ptGifBegin = pt; }
  // Kept for the host; nothing here reads it.
  void SetKanGifCenterPos(CPoint& pt) { m_ptKanGifCenter = pt; }
  CPoint GetKanGifCenterPos() const { return m_ptKanGifCenter; }
  CCtrlPoker* GetFeiPoker() const { return m_pFeiPoker; }
  // The step from card `slot` to card slot + 1.
  int GetPKSpaceX(int slot) const;
  int GetPKSpaceY(int slot) const;
  CCtrlPoker& GetCard(int slot) { return m_Poker[slot]; }
  CCtrlNumber& GetCountNumber() { return m_Number; }

 protected:
  // Moves slots [from, count) one up, with their selected flags.
  void ShiftUp(int from);
  // Moves slots (at, count) one down over `at` and hides the last one.
  void ShiftDown(int at);

  CCtrlPoker m_Poker[kMaxCards];
  BYTE m_bySelect[kMaxCards] = {};
  BYTE m_byDirection = 0;
  BYTE m_byAlignment = 0;
  BYTE m_byPkNum = 0;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  BYTE m_bySmall = 0;
  CCtrlNumber m_Number;
  CPoint m_ptGifBegin;
  CPoint m_ptKanGifCenter;
  int m_nLastAdd = 0;
  CCtrlPoker* m_pFeiPoker = nullptr;
  BYTE m_byNowGame = 255;
};
