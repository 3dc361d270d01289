/*
 * Keeps a row or column of up to 30 member cards with a parallel array of selected flags and lays
 * them out again on each change. In small mode it also shows a count beside the last shown card.
 * AddAPoker and DelAPoker go through ShiftUp and ShiftDown, which move the cards and their flags
 * together, and then Refresh places them. AddAPoker_Gif hides the new card and sends a given
 * flying card to its place, passing the slot as the move's value; AfterChildMove receives that
 * value and shows the card.
 */
#include "gamesdk/CtrlPokerGroup.h"

#include "base/ErrorLogSystem.h"

#include <algorithm>

namespace {

const char kCtrlPokerGroupFile[] = ".\\CtrlPokerGroup";
const int kLineNoNumber = 115;

const DWORD kPokerGroupNumberId = 31;
const BYTE kNumberPlaces = 2;
const BYTE kPokerGroupNumberKind = 2;
// Where the count stands beside the last small card.
const int kNumberDx = 5;
const int kNumberDy = 15;

const int kStepRow = 15;
const int kStepColumn = 16;
const int kPokerGroupStepSmall = 2;
// Small backs fan out over this many steps, then pile up.
const int kSmallFanSlots = 6;

const DWORD kPokerGroupFlyMs = 300;

}  // namespace

CCtrlPokerGroup::CCtrlPokerGroup() = default;

CCtrlPokerGroup::~CCtrlPokerGroup() = default;

BOOL CCtrlPokerGroup::Build(DWORD id, BYTE direction, BYTE alignment, CRect& rect, CBaseWnd* father,
                            ENUM_WND_LAYER layer, BYTE small) {
  if (!CControlBase::Build(id, "牌组", rect, father, layer)) return 0;
  m_bySmall = small;
  m_byDirection = direction;
  m_byAlignment = alignment;
  ModifyAttr(0, WND_ATTR_MOUSE);
  m_byPkNum = 0;
  CCtrlPoker::BuildCards(m_Poker, kMaxCards, this);
  CPoint at(0, 0);
  if (!m_Number.Build(kPokerGroupNumberId, at, this, WND_LAYER_2, kNumberPlaces, kPokerGroupNumberKind)) {
    // A failed count build is only logged, and Build still returns 1.
    OutputError(kLogError, kCtrlPokerGroupFile, kLineNoNumber, "Timer Build失败");
  }
  m_Number.SetShowLeft0(FALSE);
  // The count shows only in small mode.
  m_Number.SetShowWindowType(m_bySmall ? 0 : 1);
  return 1;
}

int CCtrlPokerGroup::GetPKSpaceX(int slot) const {
  // In small mode slots 0..5 step by 2 and later steps are 0, so cards from slot 6 on pile at
  // offset 12.
  if (m_bySmall) return slot < kSmallFanSlots ? kPokerGroupStepSmall : 0;
  return kStepRow;
}

int CCtrlPokerGroup::GetPKSpaceY(int slot) const {
  if (m_bySmall) return slot < kSmallFanSlots ? kPokerGroupStepSmall : 0;
  return kStepColumn;
}

void CCtrlPokerGroup::Refresh() {
  // An empty row only hides its count.
  if (m_byPkNum == 0) {
    m_Number.SetShowWindowType(1);
    return;
  }
  if (m_byPkNum > kMaxCards) return;
  int x = 0, y = 0;
  if (m_byAlignment == 1) {
    const CRect& card = m_Poker[0].GetRect();
    if (m_byDirection == 0) {
      x = CCtrlPoker::CentredStart(m_rect.Width(), m_byPkNum, m_bySmall ? kPokerGroupStepSmall : kStepRow, card.Width());
    } else {
      y = CCtrlPoker::CentredStart(m_rect.Height(), m_byPkNum, m_bySmall ? kPokerGroupStepSmall : kStepColumn, card.Height());
    }
  }
  x += m_nOffsetX;
  y += m_nOffsetY;
  CPoint last(x, y);
  for (int i = 0; i < kMaxCards; ++i) {
    m_Poker[i].MoveToXY(CPoint(x, y));
    // last follows the last shown card. Example: last at (12, 0) puts the count at (17, 15).
    if (m_Poker[i].GetShowWindowType() == 0) last = CPoint(x, y);
    if (m_byDirection == 0) {
      x += GetPKSpaceX(i);
    } else {
      y += GetPKSpaceY(i);
    }
  }
  if (m_bySmall) {
    m_Number.MoveToXY(CPoint(last.x + kNumberDx, last.y + kNumberDy));
    m_Number.SetShowWindowType(0);
    m_Number.SetNumber(m_byPkNum, 3);
  }
}

void CCtrlPokerGroup::ShiftUp(int from) {
  CCtrlPoker::ShiftUp(m_Poker, from, m_byPkNum);
  // Flags are copied from the top down so that none is overwritten before it moves; slot count
  // takes the flag of count - 1.
  for (int i = m_byPkNum; i > from; --i) m_bySelect[i] = m_bySelect[i - 1];
}

void CCtrlPokerGroup::ShiftDown(int at) {
  CCtrlPoker::ShiftDown(m_Poker, at, m_byPkNum);
  for (int i = at; i + 1 < m_byPkNum; ++i) m_bySelect[i] = m_bySelect[i + 1];
  // The freed last slot loses its flag.
  m_bySelect[m_byPkNum - 1] = 0;
}

BOOL CCtrlPokerGroup::AddAPoker(BYTE cardId, BYTE slot, BOOL refresh) {
  BYTE posType = PK_POS_NONE;
  if (!CCtrlPoker::PosTypeOfNew(cardId, m_bySmall ? PK_POS_BACK_SMALL : PK_POS_BACK_LARGE, posType)) return 0;
  if (m_byPkNum >= kMaxCards) return 0;
  const int at = std::min<int>(slot, m_byPkNum);
  ShiftUp(at);
  m_Poker[at].ReBuild(posType, cardId);
  // A new card starts unselected, and its real slot is kept in m_nLastAdd for AddAPoker_Gif.
  m_bySelect[at] = 0;
  m_nLastAdd = at;
  ++m_byPkNum;
  if (refresh) Refresh();
  return 1;
}

BOOL CCtrlPokerGroup::DelAPoker(BYTE cardId) {
  for (int i = 0; i < m_byPkNum; ++i) {
    if (cardId != 0 && m_Poker[i].GetPkID() != cardId) continue;
    ShiftDown(i);
    --m_byPkNum;
    Refresh();
    return 1;
  }
  return 0;
}

BOOL CCtrlPokerGroup::ReBuild() {
  for (int i = 0; i < kMaxCards; ++i) {
    m_Poker[i].ReBuild(PK_POS_NONE, 0);
    m_bySelect[i] = 0;
  }
  m_byPkNum = 0;
  m_Number.SetShowWindowType(1);
  return 1;
}

void CCtrlPokerGroup::GetPoker(BYTE* ids, int& count) {
  if (ids == nullptr || count < 1) return;
  const int room = count;
  count = 0;
  // Ids are collected in slot order from shown cards only, stopping when the room given in count
  // is full.
  for (int i = 0; i < kMaxCards && count < room; ++i) {
    if (m_Poker[i].GetShowWindowType() == 0) ids[count++] = m_Poker[i].GetPkID();
  }
}

BOOL CCtrlPokerGroup::AddAPoker_Gif(BYTE cardId, BYTE slot, DWORD waitMs, CCtrlPoker* flyingCard) {
  // The flag is read before the add: only a card added to an empty row is laid out at once. Later
  // ones wait for their flight's end. A failed add still returns 1.
  if (!AddAPoker(cardId, slot, m_byPkNum == 0)) return 1;
  if (m_nLastAdd >= kMaxCards || flyingCard == nullptr) return 1;
  CCtrlPoker& card = m_Poker[m_nLastAdd];
  const CRect world = GetWorldRect();
  CRect target = card.GetRect();
  // The card's own rect is moved into world coordinates by the group's world top-left.
  target.OffsetRect(world.TopLeft());
  // The card stays hidden while the flying card, given the same picture, travels.
  card.SetShowWindowType(1);
  flyingCard->ReBuild(card.GetPosType(), card.GetPkID());
  flyingCard->MoveToXY(m_ptGifBegin);
  // The end names the slot the card went to, not the one asked for: an
  // asked slot beyond the row would leave the card hidden for good.
  flyingCard->GifMove(2, kPokerGroupFlyMs, target, 0, FALSE, waitMs, FALSE, FALSE, static_cast<DWORD>(m_nLastAdd));
  m_pFeiPoker = flyingCard;
  return 1;
}

void CCtrlPokerGroup::AfterChildMove(DWORD, DWORD value) {
  // Values outside the row are ignored, so a move with any other value shows nothing.
  if (value >= kMaxCards) return;
  m_Poker[value].SetShowWindowType(0);
  Refresh();
}
