/*
 * Builds the picking and hidden-first-card behaviour of the own hand on top of CCtrlPokerGroup.
 * m_bySelect holds one flag per slot, and every change of a flag also moves its card: picked cards
 * sit at y 0 and unpicked ones at kRaise. Build therefore starts all cards unpicked with
 * m_nOffsetY at kRaise, and Refresh moves the picked ones back to 0 after the group's own Refresh.
 * SetLookFirst and ShowFirst swap the first card between its face and a back, keeping its id in
 * m_bySaveFirst.
 */
#include "gamesdk/CtrlHandPoker.h"

#include "base/games/OrvGameType.h"

namespace {

const BYTE kHandPokerSecondPack = 80;

}  // namespace

CCtrlHandPoker::CCtrlHandPoker() = default;

CCtrlHandPoker::~CCtrlHandPoker() = default;

BOOL CCtrlHandPoker::Build(DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  if (!CCtrlPokerGroup::Build(id, 0, 1, rect, father, layer, 0)) return 0;
  ModifyAttr(WND_ATTR_MOUSE, 0);
  for (BYTE& flag : m_bySelect) flag = 0;
  m_nOffsetY = kRaise;
  m_pHooks = FindPokerWndHooks(father);
  return 1;
}

BOOL CCtrlHandPoker::ReBuild() {
  ModifyAttr(WND_ATTR_MOUSE, 0);
  return CCtrlPokerGroup::ReBuild();
}

void CCtrlHandPoker::Refresh() {
  CCtrlPokerGroup::Refresh();
  for (int i = 0; i < kMaxCards; ++i) {
    if (m_bySelect[i]) m_Poker[i].MoveToY(0);
  }
}

void CCtrlHandPoker::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  CuoPaiTimePass();
  CControlBase::FrameMove(device, elapsedMs, averageMs);
}

BOOL CCtrlHandPoker::SetSelectPoker(BYTE slot, BOOL select) {
  if (slot >= m_byPkNum) return 0;
  m_bySelect[slot] = select ? 1 : 0;
  m_Poker[slot].MoveToY(select ? 0 : kRaise);
  return 1;
}

BOOL CCtrlHandPoker::SetSelectPokerByID(BYTE cardId, BOOL select) {
  for (int i = 0; i < m_byPkNum; ++i) {
    // Only the first match is picked; with two packs, an equal id later in the row is left as it
    // was.
    if (m_Poker[i].GetPkID() == cardId) return SetSelectPoker(static_cast<BYTE>(i), select);
  }
  return 0;
}

BOOL CCtrlHandPoker::SetSelectAllPoker(BOOL select) {
  // Runs over all kMaxCards slots, not just m_byPkNum. When clearing, only picked slots move, so
  // unpicked cards are not moved again.
  for (int i = 0; i < kMaxCards; ++i) {
    if (select) {
      m_bySelect[i] = 1;
      m_Poker[i].MoveToY(0);
    } else if (m_bySelect[i]) {
      m_bySelect[i] = 0;
      m_Poker[i].MoveToY(kRaise);
    }
  }
  return 1;
}

void CCtrlHandPoker::GetSelectPoker(BYTE* ids, int& count) {
  // A null buffer or a room below 1 returns with `count` unchanged.
  if (ids == nullptr || count < 1) return;
  const int room = count;
  count = 0;
  // Stops once the room is filled, so further picked cards are left out without notice: room 3
  // with five picked gives the first three in slot order.
  for (int i = 0; i < kMaxCards && count < room; ++i) {
    if (m_bySelect[i]) ids[count++] = m_Poker[i].GetPkID();
  }
}

void CCtrlHandPoker::GetNoSelectPoker(BYTE* ids, int& count) {
  if (ids == nullptr || count < 1) return;
  const int room = count;
  count = 0;
  for (int i = 0; i < kMaxCards && count < room; ++i) {
    if (!m_bySelect[i] && m_Poker[i].GetShowWindowType() == 0) ids[count++] = m_Poker[i].GetPkID();
  }
}

void CCtrlHandPoker::ShowFirst(BYTE cardId) {
  CCtrlPoker& first = m_Poker[0];
  // The show type is read before ReBuild and set back after it, so a hidden first card stays
  // hidden.
  const BYTE show = first.GetShowWindowType();
  first.ReBuild(cardId != 0 ? PK_POS_FACE : PK_POS_BACK_LARGE, cardId);
  first.SetShowWindowType(show);
}

void CCtrlHandPoker::SetLookFirst(BOOL look) {
  const BOOL was = m_bLookFirst;
  m_bLookFirst = look ? 1 : 0;
  // The flag changes even with no cards; a card is only turned when there is one.
  if (m_byPkNum == 0) return;
  if (look) {
    // Turning up a card that already shows its face would put a back on it.
    if (!was) ShowFirst(m_bySaveFirst);
    return;
  }
  // A second call finds the back (id 0) on the first card: the id kept
  // aside is still the card's.
  if (was || m_Poker[0].GetPkID() != 0) m_bySaveFirst = m_Poker[0].GetPkID();
  ShowFirst(0);
}

BYTE CCtrlHandPoker::PokerRankOfID(BYTE id) {
  // Ids of both packs fold onto one card type by the modulo, four ids to a type: id 9 gives 9/4 =
  // 2, and id 89 gives (89 % 80)/4 = 2 as well.
  if (!IsValidPKID_2(id)) return 0;
  return static_cast<BYTE>((id % kHandPokerSecondPack) / 4);
}

int CCtrlHandPoker::SlotOfId(DWORD id) {
  // Child ids 1..kMaxCards map to slots 0..kMaxCards-1, so id 1 is slot 0 and id 0 is -1.
  if (id >= 1 && id <= static_cast<DWORD>(kMaxCards)) return static_cast<int>(id) - 1;
  return -1;
}
