/*
 * Draws one side of the mahjong wall as stacks of an upper tile over a lower one, plus two
 * indicator tiles, and tracks which tiles are still shown. Build lays out the stacks from the
 * per-side table. The removal methods then hide tiles upper before lower, and ShowPei lays an
 * indicator over a stack and records that stack. A tile counts only while it is built and its show
 * type is 0.
 */
#include "gamesdk/CtrlPaiQiang.h"

#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlPaiQiangFile[] = ".\\CtrlPaiQiang";
const int kPaiQiangLineTile = 225;
const int kLinePei = 237;

struct SSideInfo {
  CSize size;
  BYTE wallType;
  BYTE peiType;
  bool vertical;
};

// Sides 0 and 2 stack downwards and sides 1 and 3 stack across; each side has its own wall and
// indicator position types.
const SSideInfo kSides[4] = {
    {CSize(25, 296), MJ_POS_RIGHT_WALL, MJ_POS_RIGHT_OPEN, true},
    {CSize(342, 36), MJ_POS_ME_WALL, MJ_POS_ME_SMALL, false},
    {CSize(25, 296), MJ_POS_LEFT_WALL, MJ_POS_LEFT_OPEN, true},
    {CSize(342, 36), MJ_POS_UP_WALL, MJ_POS_UP_OPEN, false},
};

bool WallShown(const CBaseWnd& w) { return w.IsBuild() && w.GetShowWindowType() == 0; }

}  // namespace

CCtrlPaiQiang::CCtrlPaiQiang() = default;
CCtrlPaiQiang::~CCtrlPaiQiang() = default;

// Stacks step 16 pixels down on vertical sides and 19 across on horizontal ones, so side 1, stack
// 3 gives (57, 0).
CPoint CCtrlPaiQiang::UpperPoint(BYTE side, BYTE stack) {
  if (stack >= kMaxDun || side > 3) return CPoint(0, 0);
  return kSides[side].vertical ? CPoint(0, 16 * stack) : CPoint(19 * stack, 0);
}

// The lower tile sits 4 pixels below its upper on vertical sides and 8 on horizontal ones, so side
// 1, stack 3 gives (57, 8).
CPoint CCtrlPaiQiang::LowerPoint(BYTE side, BYTE stack) {
  if (stack >= kMaxDun || side > 3) return CPoint(0, 0);
  return kSides[side].vertical ? CPoint(0, 16 * stack + 4) : CPoint(19 * stack, 8);
}

BOOL CCtrlPaiQiang::Build(DWORD id, BYTE side, CPoint& pt, BYTE tileCount, CBaseWnd* father,
                          ENUM_WND_LAYER layer) {
  if (tileCount == 0 || tileCount > kMaxMj || side > 3) return FALSE;
  const SSideInfo& info = kSides[side];
  CRect rect(pt.x, pt.y, pt.x + info.size.cx, pt.y + info.size.cy);
  if (!CControlBase::Build(id, "牌墙", rect, father, layer)) return FALSE;
  m_bySide = side;
  m_byMjNum = tileCount;
  // Two tiles per stack, rounded up: 34 tiles make 17 stacks, and 35 make 18.
  m_byDunNum = static_cast<BYTE>((tileCount + 1) / 2);
  ModifyAttr(0, WND_ATTR_MOUSE);
  for (BYTE i = 0; i < m_byDunNum; ++i) {
    CPoint up = UpperPoint(side, i), low = LowerPoint(side, i);
    // Upper tiles take ids 1..18 on layer 3 and lower tiles take ids 19..36 on layer 4; a failed
    // tile is only logged.
    const BOOL r1 = m_Mj[i].Build(i + 1, info.wallType, 0, up, this, WND_LAYER_3);
    const BOOL r2 = m_Mj[kMaxDun + i].Build(i + 19, info.wallType, 0, low, this, WND_LAYER_4);
    if (!r1 || !r2) OutputError(kLogError, kCtrlPaiQiangFile, kPaiQiangLineTile, "Build牌墙中的麻将出错<%d><%d><%d>", i, r1, r2);
  }
  CPoint first = UpperPoint(side, 0);
  const BOOL p1 = m_Pei1.Build(kPei1Id, info.peiType, 0, first, this, WND_LAYER_2);
  const BOOL p2 = m_Pei2.Build(kPei2Id, info.peiType, 0, first, this, WND_LAYER_2);
  if (!p1 || !p2) OutputError(kLogError, kCtrlPaiQiangFile, kLinePei, "Build牌墙中的配子麻将出错<%d><%d>", p1, p2);
  return TRUE;
}

BYTE CCtrlPaiQiang::AutoRemoveMjFormPaiQiang(BYTE stack) {
  if (stack >= m_byDunNum) return 0;
  // Upper first: a full stack reports 1 and the next call reports 2.
  if (WallShown(GetUpper(stack))) {
    GetUpper(stack).SetShowWindowType(1);
    return 1;
  }
  if (WallShown(GetLower(stack))) {
    GetLower(stack).SetShowWindowType(1);
    return 2;
  }
  return 0;
}

BOOL CCtrlPaiQiang::RemoveMjFormPaiQiang(BYTE stack, BOOL lower) {
  if (stack >= m_byDunNum) return FALSE;
  (lower ? GetLower(stack) : GetUpper(stack)).SetShowWindowType(1);
  return TRUE;
}

BOOL CCtrlPaiQiang::ShowPei(CCtrlMajiang& pei, BYTE& peiDun, BYTE stack, WORD mjId) {
  // An indicator goes only on a stack whose upper tile is still shown; it takes that tile's
  // top-left in this side's coordinates.
  if (stack >= m_byDunNum || !WallShown(GetUpper(stack))) return FALSE;
  pei.ReBuild(kSides[m_bySide].peiType, mjId);
  pei.SetShowWindowType(0);
  pei.MoveToXY(GetUpper(stack).GetRect().TopLeft());
  peiDun = stack;
  return TRUE;
}

BOOL CCtrlPaiQiang::ShowMjFormPaiQiang(BYTE stack, WORD mjId) { return ShowPei(m_Pei1, m_byPei1Dun, stack, mjId); }

BOOL CCtrlPaiQiang::ShowMjFormPaiQiang2(BYTE stack, WORD mjId) { return ShowPei(m_Pei2, m_byPei2Dun, stack, mjId); }

void CCtrlPaiQiang::ReBuild() { SetAll(1); }

void CCtrlPaiQiang::ReBuildForStart() { SetAll(0); }

void CCtrlPaiQiang::SetAll(BYTE showType) {
  for (BYTE i = 0; i < m_byDunNum; ++i) {
    GetUpper(i).SetShowWindowType(showType);
    GetLower(i).SetShowWindowType(showType);
  }
  m_Pei1.SetShowWindowType(1);
  m_Pei2.SetShowWindowType(1);
  // kNoDun (255) means the indicator lies on no stack.
  m_byPei1Dun = m_byPei2Dun = kNoDun;
}

WORD CCtrlPaiQiang::GetMjNum() const {
  WORD n = 0;
  for (BYTE i = 0; i < m_byDunNum; ++i) {
    n += WallShown(m_Mj[i]) ? 1 : 0;
    n += WallShown(m_Mj[kMaxDun + i]) ? 1 : 0;
  }
  return n;
}

CPoint CCtrlPaiQiang::GetMjPos(BYTE stack) {
  if (stack >= m_byDunNum) return CPoint(0, 0);
  // While the lower tile is shown, the upper place is reported; otherwise the lower place, in
  // world coordinates.
  CCtrlMajiang& top = WallShown(GetLower(stack)) ? GetUpper(stack) : GetLower(stack);
  return top.GetWorldRect().TopLeft();
}
