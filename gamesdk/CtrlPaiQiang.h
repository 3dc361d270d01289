// CCtrlPaiQiang: one side of the wall, up to 18 stacks of an upper and a
// lower tile, plus two loose tiles that show the joker indicator face up
// on a stack. Stack indices here are the side's own (left to right, top to
// bottom); the whole wall (CCtrlPaiCheng) counts them in dealing order.
// Taking from a stack takes its upper tile first.
#pragma once

#include "gamesdk/CtrlMajiang.h"

class CCtrlPaiQiang : public CControlBase {
 public:
  static constexpr BYTE kMaxDun = 18;
  static constexpr BYTE kMaxMj = 36;
  static constexpr DWORD kPei1Id = 41;
  static constexpr DWORD kPei2Id = 42;
  static constexpr BYTE kNoDun = 255;

  CCtrlPaiQiang();
  ~CCtrlPaiQiang() override;
  CCtrlPaiQiang(const CCtrlPaiQiang&) = delete;
  CCtrlPaiQiang& operator=(const CCtrlPaiQiang&) = delete;

  // FALSE for 0 or more than 36 tiles or a side above 3. The side starts
  // full, its indicator tiles shown.
  BOOL Build(DWORD id, BYTE side, CPoint& pt, BYTE tileCount, CBaseWnd* father, ENUM_WND_LAYER layer);

  // One tile off a stack: 1 the upper, 2 the lower (the stack is now
  // empty), 0 nothing (empty or no such stack).
  BYTE AutoRemoveMjFormPaiQiang(BYTE stack);
  BOOL RemoveMjFormPaiQiang(BYTE stack, BOOL lower);
  BOOL RemoveMjFormPaiQiang(BYTE) { return 0; }
  // The indicator tile face up on a stack whose upper tile is there.
  BOOL ShowMjFormPaiQiang(BYTE stack, WORD mjId);
  BOOL ShowMjFormPaiQiang2(BYTE stack, WORD mjId);

  // Empties the side / fills it (indicator tiles hidden either way).
  void ReBuild();
  void ReBuildForStart();

  WORD GetMjNum() const;
  WORD GetMaxMjNum() const { return m_byMjNum; }
  WORD GetMaxMjDunNum() const { return m_byDunNum; }
  BYTE GetSide() const { return m_bySide; }
  // World top-left of the stack's top tile; (0,0) for no such stack.
  CPoint GetMjPos(BYTE stack);

  CCtrlMajiang& GetUpper(BYTE stack) { return m_Mj[stack % kMaxDun]; }
  CCtrlMajiang& GetLower(BYTE stack) { return m_Mj[kMaxDun + stack % kMaxDun]; }
  CCtrlMajiang& GetPei(int which) { return which == 2 ? m_Pei2 : m_Pei1; }
  BYTE GetPeiDun(int which) const { return which == 2 ? m_byPei2Dun : m_byPei1Dun; }

  // Where the tiles of stack i lie inside a side; (0,0) from stack 18 on.
  static CPoint UpperPoint(BYTE side, BYTE stack);
  static CPoint LowerPoint(BYTE side, BYTE stack);

 private:
  BOOL ShowPei(CCtrlMajiang& pei, BYTE& peiDun, BYTE stack, WORD mjId);
  // Every stack shown (0) or hidden (1); the indicators hidden.
  void SetAll(BYTE showType);

  CCtrlMajiang m_Mj[kMaxMj];
  BYTE m_byDunNum = 0;
  BYTE m_byMjNum = 0;
  BYTE m_bySide = 3;
  CCtrlMajiang m_Pei1;
  CCtrlMajiang m_Pei2;
  BYTE m_byPei1Dun = kNoDun;
  BYTE m_byPei2Dun = kNoDun;
};
