/*
 * Shows the mahjong wall as four CCtrlPaiQiang sides in a 450 x 370 node, and keeps the deal order
 * m_Order with one (stack, side) entry per stack. SetStartPos fills that order around the ring
 * from the break stack. Drawing then takes from m_nHead forward and replacement tiles from m_nTail
 * backward, and m_nLast marks the entry that GetLastPos reports. Update rebuilds the whole wall
 * from a server record. Head and tail stay -1, so takes from either end fail, until SetStartPos
 * runs after Build.
 */
#include "gamesdk/CtrlPaiCheng.h"

#include "base/ErrorLogSystem.h"

namespace {

const char kCtrlPaiChengFile[] = ".\\CtrlPaiCheng";
const int kLineSides = 92;
const int kLineRecord = 410;

// Where each side lies in the wall.
const CPoint kSidePlace[4] = {CPoint(420, 50), CPoint(60, 330), CPoint(0, 50), CPoint(60, 0)};

}  // namespace

// m_pPaiQiang is indexed by side; the members are declared 3, 0, 1, 2, the order Build builds them
// in.
CCtrlPaiCheng::CCtrlPaiCheng() {
  m_pPaiQiang[0] = &m_PaiQiang0;
  m_pPaiQiang[1] = &m_PaiQiang1;
  m_pPaiQiang[2] = &m_PaiQiang2;
  m_pPaiQiang[3] = &m_PaiQiang3;
}

CCtrlPaiCheng::~CCtrlPaiCheng() = default;

BOOL CCtrlPaiCheng::Build(DWORD id, BYTE tileCount, CPoint& pt, CBaseWnd* father, ENUM_WND_LAYER layer) {
  // The deal order has room for the largest wall only.
  if (tileCount > kMaxMj) return FALSE;
  CRect rect(pt.x, pt.y, pt.x + 450, pt.y + 370);
  if (!CControlBase::Build(id, "牌城", rect, father, layer)) return FALSE;
  m_byMjNum = tileCount;
  // Stacks hold two tiles and odd counts round up: 136 tiles give 68 stacks, 144 give 72.
  m_byDunNum = static_cast<BYTE>((tileCount + 1) / 2);
  ModifyAttr(0, WND_ATTR_MOUSE);
  // Each side gets a quarter: 136 tiles give 34 per side, 144 give 36.
  const BYTE perSide = static_cast<BYTE>(tileCount / 4);
  // Side 3 is built first with child id 1, then sides 0, 1 and 2 with ids 2 to 4.
  const BYTE order[4] = {3, 0, 1, 2};
  BOOL result[4] = {};
  for (int k = 0; k < 4; ++k) {
    const BYTE side = order[k];
    CPoint at = kSidePlace[side];
    result[k] = m_pPaiQiang[side]->Build(static_cast<DWORD>(k + 1), side, at, perSide, this, WND_LAYER_3);
  }
  if (!result[0] || !result[1] || !result[2] || !result[3]) {
    OutputError(kLogError, kCtrlPaiChengFile, kLineSides, "Build牌城中的牌墙出错<%d><%d><%d><%d>", result[0], result[1],
                result[2], result[3]);
  }
  return TRUE;
}

bool CCtrlPaiCheng::InRing(int k) const {
  // Before SetStartPos the order is empty and head, tail and last are -1, so no entry passes.
  return k >= 0 && k < m_byDunNum && k < kMaxOrder && m_Order[k].pPaiQiang != nullptr;
}

CCtrlPaiCheng::SDun CCtrlPaiCheng::GetOrder(int k) const { return InRing(k) ? m_Order[k] : SDun(); }

BOOL CCtrlPaiCheng::ToSideIndex(BYTE side, BYTE stack, BYTE& index) const {
  if (side > 3) return FALSE;
  const WORD count = m_pPaiQiang[side]->GetMaxMjDunNum();
  if (stack >= count) return FALSE;
  // Sides 1 and 2 run from the other end: with 17 stacks, stack 0 is index 16.
  index = (side == 1 || side == 2) ? static_cast<BYTE>(count - 1 - stack) : stack;
  return TRUE;
}

BOOL CCtrlPaiCheng::SetStartPos(BYTE side, BYTE stack) {
  BYTE start = 0;
  if (!ToSideIndex(side, stack, start)) return FALSE;
  // Walking one side in its dealing direction from dealing-order stack
  // `from` up to (not including) `to`.
  int k = 0;
  // Every walk appends to m_Order through the shared k and stops at kMaxOrder entries.
  auto walk = [this, &k](BYTE s, int from, int to) {
    CCtrlPaiQiang* p = m_pPaiQiang[s];
    const int count = p->GetMaxMjDunNum();
    for (int d = from; d < to && k < kMaxOrder; ++d, ++k) {
      m_Order[k].byDun = static_cast<BYTE>((s == 1 || s == 2) ? count - 1 - d : d);
      m_Order[k].pPaiQiang = p;
    }
  };
  // From the start stack to the end of its side, then the next three sides whole, then the start
  // side's stacks before the start. With 17 stacks a side, starting at side 2, stack 5: entries 0
  // to 11 are side 2, 12 to 62 are sides 3, 0 and 1, and 63 to 67 are side 2's stacks 0 to 4.
  walk(side, stack, m_pPaiQiang[side]->GetMaxMjDunNum());
  for (int n = 1; n < 4; ++n) {
    const BYTE s = static_cast<BYTE>((side + n) % 4);
    walk(s, 0, m_pPaiQiang[s]->GetMaxMjDunNum());
  }
  walk(side, 0, stack);
  // Entries past the ring are emptied so InRing rejects them.
  for (int rest = k; rest < kMaxOrder; ++rest) m_Order[rest] = SDun();
  for (CCtrlPaiQiang* p : m_pPaiQiang) p->ReBuildForStart();
  m_nHead = 0;
  // The head starts at the break stack and the tail at the ring's last stack.
  m_nTail = static_cast<int16_t>(m_byDunNum - 1);
  m_nLast = 0;
  m_wStartDun = start;
  m_byStartSide = side;
  return TRUE;
}

BOOL CCtrlPaiCheng::RemoveMjFormHead() {
  // A wall without a ring (head and tail -1) has nothing to draw.
  if (m_nHead < 0 || m_nTail < 0) return FALSE;
  while (m_nHead <= m_nTail) {
    if (InRing(m_nHead)) {
      // A result of 1 leaves the head on this stack for the next draw. A result of 2 moves the
      // head on, and m_nLast then names the next entry. Any other result takes nothing, and the
      // loop tries the next entry.
      const BYTE taken = m_Order[m_nHead].pPaiQiang->AutoRemoveMjFormPaiQiang(m_Order[m_nHead].byDun);
      if (taken == 1) {
        m_nLast = m_nHead;
        return TRUE;
      }
      if (taken == 2) {
        ++m_nHead;
        m_nLast = m_nHead;
        return TRUE;
      }
    }
    ++m_nHead;
  }
  return FALSE;
}

BOOL CCtrlPaiCheng::RemoveMjFormTail() {
  if (m_nHead < 0 || m_nTail < 0) return FALSE;
  while (m_nTail >= m_nHead) {
    if (InRing(m_nTail)) {
      const BYTE taken = m_Order[m_nTail].pPaiQiang->AutoRemoveMjFormPaiQiang(m_Order[m_nTail].byDun);
      if (taken == 1) {
        m_nLast = m_nTail;
        return TRUE;
      }
      if (taken == 2) {
        --m_nTail;
        m_nLast = m_nTail;
        return TRUE;
      }
    }
    --m_nTail;
  }
  return FALSE;
}

WORD CCtrlPaiCheng::RemoveMjFormHead(WORD n) {
  WORD taken = 0;
  while (taken < n && RemoveMjFormHead()) ++taken;
  return taken;
}

WORD CCtrlPaiCheng::RemoveMjFormTail(WORD n) {
  WORD taken = 0;
  while (taken < n && RemoveMjFormTail()) ++taken;
  return taken;
}

BOOL CCtrlPaiCheng::RemoveMjFormMid(BYTE side, BYTE stack) {
  BYTE index = 0;
  if (!ToSideIndex(side, stack, index)) return FALSE;
  return m_pPaiQiang[side]->AutoRemoveMjFormPaiQiang(index) != 0;
}

BOOL CCtrlPaiCheng::RemoveMjFormMid(WORD serverPos) {
  BYTE side = 0, stack = 0;
  if (!ChangeServerPaiChengPos(serverPos, side, stack)) return FALSE;
  return RemoveMjFormMid(side, stack);
}

BOOL CCtrlPaiCheng::ShowMjFormMid(BYTE side, BYTE stack, WORD mjId) {
  BYTE index = 0;
  if (!ToSideIndex(side, stack, index)) return FALSE;
  return m_pPaiQiang[side]->ShowMjFormPaiQiang(index, mjId);
}

BOOL CCtrlPaiCheng::ShowMjFormMid2(BYTE side, BYTE stack, WORD mjId) {
  BYTE index = 0;
  if (!ToSideIndex(side, stack, index)) return FALSE;
  return m_pPaiQiang[side]->ShowMjFormPaiQiang2(index, mjId);
}

BOOL CCtrlPaiCheng::ChangeServerPaiChengPos(WORD serverPos, BYTE& side, BYTE& stack) {
  const int n = m_byMjNum, perSide = n / 4;
  if (perSide == 0 || serverPos >= n || m_bySeatOffset > 3) return 0;
  // The seat offset turns the server's sides. With 136 tiles, offset 1 and position 120, q is 154
  // - 136 = 18, which gives side 0 and stack 9 in the dealing direction.
  int q = serverPos + m_bySeatOffset * perSide;
  if (q >= n) q -= n;
  side = static_cast<BYTE>(q / perSide);
  stack = static_cast<BYTE>((q % perSide) / 2);
  return 1;
}

void CCtrlPaiCheng::ReBuild() {
  for (CCtrlPaiQiang* p : m_pPaiQiang) p->ReBuild();
  m_wStartDun = 0xFFFF;
  m_byStartSide = 0;
  m_nHead = m_nTail = m_nLast = -1;
  m_bySeatOffset = 0;
}

WORD CCtrlPaiCheng::GetMjNum() const {
  WORD n = 0;
  for (const CCtrlPaiQiang* p : m_pPaiQiang) n += p->GetMjNum();
  return n;
}

CPoint CCtrlPaiCheng::GetLastPos() {
  if (!InRing(m_nLast)) return CPoint(0, 0);
  return m_Order[m_nLast].pPaiQiang->GetMjPos(m_Order[m_nLast].byDun);
}

BOOL CCtrlPaiCheng::Update(const BYTE* bits, size_t bitBytes, WORD recordSize, int16_t breakPos, int16_t drawPos,
                           const int16_t* peiPos, WORD peiMj, BYTE seatOffset) {
  const int n = m_byMjNum;
  const bool badPos = breakPos < 0 || breakPos >= n || drawPos < 0 || drawPos >= n ||
                      (peiPos != nullptr && m_byHavePei && (*peiPos < 0 || *peiPos >= n));
  // Sizes must agree, or the presence bits would be read past their end
  // and positions would fall outside the ring.
  if (n != recordSize || static_cast<size_t>(n) > bitBytes * 8 || seatOffset > 3 || badPos) {
    OutputError(kLogError, kCtrlPaiChengFile, kLineRecord, "牌城记录有误:牌城<%d>张,记录<%d>张,偏移<%d>,位置<%d><%d>", n,
                recordSize, seatOffset, breakPos, drawPos);
    return 0;
  }
  const int perSide = n / 4;
  // Tiles drawn since the break, wrapping round: with break 100 and draw 20 in 136 tiles, drawn is
  // 56.
  int drawn = drawPos - breakPos;
  if (drawn < 0) drawn += n;
  // Break 100 with seat offset 2 in 136 tiles gives 168 - 136 = 32, that is side 0, stack 16.
  int start = breakPos + seatOffset * perSide;
  if (start >= n) start -= n;

  // ReBuild also zeroes m_bySeatOffset, which is set again at the end.
  ReBuild();
  if (!SetStartPos(static_cast<BYTE>(start / perSide), static_cast<BYTE>((start % perSide) / 2))) return 0;
  if (peiPos != nullptr && m_byHavePei) {
    // The shown tile's distance from the break, laid out from the start in the same way as the
    // break itself.
    int ind = *peiPos - breakPos;
    if (ind < 0) ind += n;
    int indPos = ind + start;
    if (indPos >= n) indPos -= n;
    ShowMjFormMid(static_cast<BYTE>(indPos / perSide), static_cast<BYTE>((indPos % perSide) / 2), peiMj);
  }
  for (int k = 0; k < n; ++k) {
    if (bits[k / 8] & (1u << (k % 8))) continue;
    // The deal-order entry of server position k, counted from the break. In 136 tiles with break
    // 100, k = 5 gives (36 + 5) % 136 / 2 = 20. Each clear bit takes one tile, so a stack with
    // both bits clear is emptied.
    const int entry = ((n - breakPos + k) % n) / 2;
    if (InRing(entry)) m_Order[entry].pPaiQiang->AutoRemoveMjFormPaiQiang(m_Order[entry].byDun);
  }
  // Two drawn tiles per stack: 56 drawn moves the head 28 entries.
  m_nHead = static_cast<int16_t>(m_nHead + drawn / 2);
  m_nLast = m_nHead;
  m_bySeatOffset = seatOffset;
  return 1;
}

BOOL CCtrlPaiCheng::UpdatePaiCheng_Pei(SMsgPaiCheng_Pei& record, BYTE seatOffset) {
  const int16_t peiPos = static_cast<int16_t>(record.wPeiZiPos);
  // The 136-tile record; the 144-tile one below passes no shown tile.
  return Update(record.sPaiCheng.byPaiBit, sizeof(record.sPaiCheng.byPaiBit), 136,
                static_cast<int16_t>(record.sPaiCheng.wEndPos), static_cast<int16_t>(record.sPaiCheng.wZhuaPos), &peiPos,
                record.byPeiZiPai, seatOffset);
}

BOOL CCtrlPaiCheng::UpdatePaiCheng144_Pei(SMsgPaiCheng144_Pei& record, BYTE seatOffset) {
  return Update(record.sPaiCheng.byPaiBit, sizeof(record.sPaiCheng.byPaiBit), 144,
                static_cast<int16_t>(record.sPaiCheng.wEndPos), static_cast<int16_t>(record.sPaiCheng.wZhuaPos), nullptr,
                0, seatOffset);
}
