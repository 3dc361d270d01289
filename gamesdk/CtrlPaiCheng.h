// CCtrlPaiCheng: the wall of 136 or 144 tiles, four sides of two-tile
// stacks around the pool. It keeps the deal order, the ring of stacks from
// the break point (down the right side, leftward along the bottom, up the
// left side, rightward along the top), takes tiles from its head (drawing)
// and its tail (replacement tiles), takes or shows single stacks anywhere,
// and can be set in one step from the server's wall record.
//
// Stack arguments of the wall count in the side's dealing direction: for
// sides 0 and 3 that is the side's own index, for sides 1 and 2 it runs
// from the other end.
//
// Server positions: the server numbers the wall's tiles 0 to N - 1 around
// the ring, two a stack; a seat offset turns its sides onto the screen's.
#pragma once

#include "base/games/OrvMjMsgStruct.h"
#include "gamesdk/CtrlPaiQiang.h"

class CCtrlPaiCheng : public CControlBase {
 public:
  static constexpr int kMaxOrder = 81;
  static constexpr BYTE kMaxMj = 144;

  struct SDun {
    BYTE byDun = 0;
    CCtrlPaiQiang* pPaiQiang = nullptr;
  };

  CCtrlPaiCheng();
  ~CCtrlPaiCheng() override;
  CCtrlPaiCheng(const CCtrlPaiCheng&) = delete;
  CCtrlPaiCheng& operator=(const CCtrlPaiCheng&) = delete;

  // Sides that fail are logged and left out; 0 tiles gives a wall without
  // tiles. FALSE only for more tiles than a wall has, or a failed node.
  BOOL Build(DWORD id, BYTE tileCount, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer);

  // Fills the wall and starts the ring at that stack; FALSE, changing
  // nothing, for a side above 3 or a stack the side lacks.
  BOOL SetStartPos(BYTE side, BYTE stack);

  BOOL RemoveMjFormHead();
  BOOL RemoveMjFormTail();
  // Up to n tiles; how many were taken.
  WORD RemoveMjFormHead(WORD n);
  WORD RemoveMjFormTail(WORD n);
  BOOL RemoveMjFormMid(BYTE side, BYTE stack);
  BOOL RemoveMjFormMid(WORD serverPos);
  BOOL ShowMjFormMid(BYTE side, BYTE stack, WORD mjId);
  BOOL ShowMjFormMid2(BYTE side, BYTE stack, WORD mjId);
  BOOL ShowMjFormMid_WenZhou(BYTE, BYTE, WORD, WORD) { return 1; }

  // 0 for a position the wall does not have (or a wall without tiles).
  BOOL ChangeServerPaiChengPos(WORD serverPos, BYTE& side, BYTE& stack);
  // The whole wall from the server's record. 0, changing nothing, for a
  // record of the other wall size, a seat offset above 3 or a position
  // outside the wall.
  BOOL UpdatePaiCheng_Pei(SMsgPaiCheng_Pei& record, BYTE seatOffset);
  BOOL UpdatePaiCheng144_Pei(SMsgPaiCheng144_Pei& record, BYTE seatOffset);

  // Empties the wall and forgets the ring.
  void ReBuild();
  WORD GetMjNum() const;
  CPoint GetLastPos();
  BOOL IsHavePei() const { return m_byHavePei; }
  void SetHavePei(BOOL have) { m_byHavePei = have ? 1 : 0; }

  BYTE GetMjCount() const { return m_byMjNum; }
  BYTE GetDunCount() const { return m_byDunNum; }
  int16_t GetHead() const { return m_nHead; }
  int16_t GetTail() const { return m_nTail; }
  int16_t GetLast() const { return m_nLast; }
  BYTE GetSeatOffset() const { return m_bySeatOffset; }
  // Deal-order entry k; an empty entry for k outside the ring.
  SDun GetOrder(int k) const;
  CCtrlPaiQiang& GetSide(BYTE side) { return *m_pPaiQiang[side & 3]; }

 private:
  // The side's own index of a stack counted in its dealing direction;
  // FALSE when the side lacks it.
  BOOL ToSideIndex(BYTE side, BYTE stack, BYTE& index) const;
  bool InRing(int k) const;
  // The common part of both updates; presence bit k tells whether server
  // position k is still in the wall.
  BOOL Update(const BYTE* bits, size_t bitBytes, WORD recordSize, int16_t breakPos, int16_t drawPos,
              const int16_t* peiPos, WORD peiMj, BYTE seatOffset);

  CCtrlPaiQiang m_PaiQiang3;
  CCtrlPaiQiang m_PaiQiang0;
  CCtrlPaiQiang m_PaiQiang1;
  CCtrlPaiQiang m_PaiQiang2;
  CCtrlPaiQiang* m_pPaiQiang[4];
  BYTE m_byMjNum = 136;
  BYTE m_byDunNum = 68;
  SDun m_Order[kMaxOrder];
  WORD m_wStartDun = 0xFFFF;
  BYTE m_byStartSide = 0;
  int16_t m_nHead = -1;
  int16_t m_nTail = -1;
  int16_t m_nLast = -1;
  BYTE m_bySeatOffset = 0;
  BYTE m_byHavePei = 0;
};
