/*
 * Keeps a stack of up to 120 member cards, lays them out with a step that grows after any card
 * with a nonzero id, and deals them out as timed moves. AddAPoker, AddPokerFast and DelAPoker
 * change the stack and then lay it out again through Refresh. SetWantPlayer and SetPaiEndPos must
 * come before BeginGif, which does nothing while no seat is wanted or the first seat is not among
 * the wanted ones. BeginGif walks the slots from the last one down, sends each shown card to the
 * current seat's end point, and then turns to the next wanted seat.
 */
#include "gamesdk/CtrlPokerGif.h"

#include <algorithm>

#include "base/EmRandom.h"

namespace {

const int kStep = 8;
const int kPokerGifStepSmall = 4;
// Extra room after a face-up card.
const int kFaceRoom = 10;
// AddPokerFast keeps one slot free.
const int kFastLimit = 119;
const DWORD kPokerGifFlyMs = 150;
const DWORD kNoNotify = 0xFFFFFFFF;

}  // namespace

CCtrlPokerGif::CCtrlPokerGif() = default;

CCtrlPokerGif::~CCtrlPokerGif() = default;

BOOL CCtrlPokerGif::Build(DWORD id, BYTE direction, BYTE alignment, CRect& rect, CBaseWnd* father,
                          ENUM_WND_LAYER layer, BYTE small) {
  if (!CControlBase::Build(id, "牌组Gif", rect, father, layer)) return 0;
  m_bySmall = small;
  m_byDirection = direction;
  m_byAlignment = alignment;
  ModifyAttr(0, WND_ATTR_MOUSE);
  m_byPkNum = 0;
  CCtrlPoker::BuildCards(m_Poker, kMaxCards, this);
  return 1;
}

BOOL CCtrlPokerGif::ReBuild() {
  for (CCtrlPoker& card : m_Poker) card.ReBuild(PK_POS_NONE, 0);
  m_byPkNum = 0;
  m_byFirstSeat = 0;
  m_byPlayerNum = 0;
  for (int s = 0; s < kSeats; ++s) {
    m_bySeat[s] = 0;
    m_ptEnd[s] = CPoint(0, 0);
  }
  return 1;
}

int CCtrlPokerGif::GetPKSpaceX(int) const { return m_bySmall ? kPokerGifStepSmall : kStep; }

void CCtrlPokerGif::Refresh() {
  // An empty stack is not laid out, so hidden cards keep their last places.
  if (m_byPkNum == 0 || m_byPkNum > kMaxCards) return;
  const int s = GetPKSpaceX();
  int x = 0, y = 0;
  if (m_byAlignment == 1) {
    const CRect& card = m_Poker[0].GetRect();
    if (m_byDirection == 0) {
      // Example: an area 200 wide holding 5 cards, with step 8 and cards 70 wide, starts at (200 -
      // 32 - 70) / 2 = 49.
      x = CCtrlPoker::CentredStart(m_rect.Width(), m_byPkNum, s, card.Width());
    } else {
      y = CCtrlPoker::CentredStart(m_rect.Height(), m_byPkNum, s, card.Height());
    }
  }
  x += m_nOffsetX;
  y += m_nOffsetY;
  // Every slot is placed, hidden ones too, so a card shown later already stands in its right
  // place.
  for (CCtrlPoker& card : m_Poker) {
    card.MoveToXY(CPoint(x, y));
    // A card with a nonzero id takes kFaceRoom more room than a back, whose id is 0.
    const int step = s + (card.GetPkID() != 0 ? kFaceRoom : 0);
    if (m_byDirection == 0) {
      x += step;
    } else {
      y += step;
    }
  }
}

BOOL CCtrlPokerGif::AddPokerFast(int n) {
  // A count of none or fewer is no deal: it would shrink the stack's count
  // below the cards it shows.
  if (n < 1 || n > kFastLimit - m_byPkNum) return 0;
  for (int i = m_byPkNum; i < m_byPkNum + n; ++i) m_Poker[i].ReBuild(PK_POS_BACK_LARGE, 0);
  m_byPkNum = static_cast<BYTE>(m_byPkNum + n);
  Refresh();
  return 1;
}

BOOL CCtrlPokerGif::AddAPoker(BYTE cardId, BYTE slot) {
  // Small mode changes only the spacing: a back is always large.
  BYTE posType = PK_POS_NONE;
  if (!CCtrlPoker::PosTypeOfNew(cardId, PK_POS_BACK_LARGE, posType)) return 0;
  if (m_byPkNum >= kMaxCards) return 0;
  // A slot past the end appends: slot 200 with 7 cards inserts at 7.
  const int at = std::min<int>(slot, m_byPkNum);
  CCtrlPoker::ShiftUp(m_Poker, at, m_byPkNum);
  m_Poker[at].ReBuild(posType, cardId);
  ++m_byPkNum;
  Refresh();
  return 1;
}

BOOL CCtrlPokerGif::DelAPoker(BYTE cardId) {
  for (int i = 0; i < m_byPkNum; ++i) {
    // A cardId of 0 matches the first card in the stack.
    if (cardId != 0 && m_Poker[i].GetPkID() != cardId) continue;
    CCtrlPoker::ShiftDown(m_Poker, i, m_byPkNum);
    --m_byPkNum;
    Refresh();
    return 1;
  }
  return 0;
}

void CCtrlPokerGif::SetWantPlayer(BYTE firstSeat, BOOL seat3, BOOL seat2, BOOL seat1, BOOL seat0) {
  if (firstSeat >= kSeats) return;
  m_byFirstSeat = firstSeat;
  m_byPlayerNum = 0;
  // The flags are reordered so that the index equals the seat number.
  const BOOL flags[kSeats] = {seat0, seat1, seat2, seat3};
  for (int s = kSeats - 1; s >= 0; --s) {
    if (!flags[s]) continue;
    // The loop only sets flags. m_byPlayerNum counts only this call's flags, while seats set by an
    // earlier call stay set.
    m_bySeat[s] = 1;
    ++m_byPlayerNum;
  }
}

void CCtrlPokerGif::SetPaiEndPos(BYTE seat, CPoint screenPt) {
  if (seat < kSeats) m_ptEnd[seat] = screenPt;
}

void CCtrlPokerGif::SetFanPai(BYTE cardId, BYTE back) {
  if (m_byPkNum <= 4) return;
  // b is a random number of whole rounds of four cards. With 52 cards it is 0..12, so with first
  // seat 1, back 2 and b = 3 the slot is 1 + 52 - 12 - 2 = 39. The guard above keeps the range
  // non-empty.
  const int b = RandomInRange(0, m_byPkNum / 4 - 1);
  AddAPoker(cardId, static_cast<BYTE>((m_byFirstSeat + m_byPkNum - 4 * b - back) & 0xFF));
}

void CCtrlPokerGif::BeginGif(int seconds) {
  if (m_byPkNum == 0 || m_byPlayerNum == 0 || m_byFirstSeat >= kSeats || !m_bySeat[m_byFirstSeat]) return;
  // A negative time would turn into a wait of weeks between cards.
  const uint64_t totalMs = static_cast<uint64_t>(std::max(seconds, 0)) * 1000u;
  // Example: 10 seconds over 40 cards starts a new card every 250 ms.
  const uint64_t interval = totalMs / m_byPkNum;
  uint64_t wait = 0;
  int seat = m_byFirstSeat;
  const CRect world = GetWorldRect();
  // The last slot is the top of the stack, so it flies first.
  for (int i = kMaxCards - 1; i >= 0; --i) {
    CCtrlPoker& card = m_Poker[i];
    // Only shown cards fly; hidden slots neither use up wait time nor move the turn to another
    // seat.
    if (card.GetShowWindowType() != 0) continue;
    // The screen end point is turned into the area's own coordinates by subtracting its world
    // top-left, giving a 10 by 10 target.
    CRect target(m_ptEnd[seat].x - world.left, m_ptEnd[seat].y - world.top, m_ptEnd[seat].x - world.left + 10,
                 m_ptEnd[seat].y - world.top + 10);
    // The wait is held to the largest DWORD so that it cannot wrap.
    card.GifMove(2, kPokerGifFlyMs, target, 0, FALSE, static_cast<DWORD>(std::min<uint64_t>(wait, 0xFFFFFFFFu)), TRUE, FALSE,
                 kNoNotify);
    wait += interval;
    // At most four tries find the next wanted seat; when only one seat is wanted, the loop comes
    // back to it.
    for (int tries = 0; tries < kSeats; ++tries) {
      seat = (seat + 1) % kSeats;
      if (m_bySeat[seat]) break;
    }
  }
}
