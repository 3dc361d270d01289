#include "gamesdk/CtrlPokerGroup.h"

#include <algorithm>

#include "base/ErrorLogSystem.h"
#include "base/games/OrvGameType.h"

namespace {

const DWORD kErrorCode = 0xE0010000;
const char kSourceFile[] = ".\\CtrlPokerGroup";
const int kLineNoNumber = 115;

const DWORD kNumberId = 31;
const BYTE kNumberPlaces = 2;
const BYTE kNumberKind = 2;
// Where the count stands beside the last small card.
const int kNumberDx = 5;
const int kNumberDy = 15;

const int kStepRow = 15;
const int kStepColumn = 16;
const int kStepSmall = 2;
// Small backs fan out over this many steps, then pile up.
const int kSmallFanSlots = 6;

const DWORD kFlyMs = 300;
const BYTE kSecondPack = 80;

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
  for (int i = 0; i < kMaxCards; ++i) {
    CPoint at(0, 0);
    m_Poker[i].Build(static_cast<DWORD>(i + 1), PK_POS_NONE, 0, at, this, WND_LAYER_3);
  }
  CPoint at(0, 0);
  if (!m_Number.Build(kNumberId, at, this, WND_LAYER_2, kNumberPlaces, kNumberKind)) {
    OutputError(kErrorCode, kSourceFile, kLineNoNumber, "Timer Build失败");
  }
  m_Number.SetShowLeft0(FALSE);
  m_Number.SetShowWindowType(m_bySmall ? 0 : 1);
  return 1;
}

int CCtrlPokerGroup::GetPKSpaceX(int slot) const {
  if (m_bySmall) return slot < kSmallFanSlots ? kStepSmall : 0;
  return kStepRow;
}

int CCtrlPokerGroup::GetPKSpaceY(int slot) const {
  if (m_bySmall) return slot < kSmallFanSlots ? kStepSmall : 0;
  return kStepColumn;
}

void CCtrlPokerGroup::Refresh() {
  if (m_byPkNum == 0) {
    m_Number.SetShowWindowType(1);
    return;
  }
  if (m_byPkNum > kMaxCards) return;
  int x = 0, y = 0;
  if (m_byAlignment == 1) {
    const CRect& card = m_Poker[0].GetRect();
    if (m_byDirection == 0) {
      const int s = m_bySmall ? kStepSmall : kStepRow;
      x = (m_rect.Width() - (m_byPkNum - 1) * s - card.Width()) / 2;
    } else {
      const int s = m_bySmall ? kStepSmall : kStepColumn;
      y = (m_rect.Height() - (m_byPkNum - 1) * s - card.Height()) / 2;
    }
  }
  x += m_nOffsetX;
  y += m_nOffsetY;
  CPoint last(x, y);
  for (int i = 0; i < kMaxCards; ++i) {
    m_Poker[i].MoveToXY(CPoint(x, y));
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
  for (int i = m_byPkNum; i > from; --i) {
    m_Poker[i].ReBuild(m_Poker[i - 1].GetPosType(), m_Poker[i - 1].GetPkID());
    m_bySelect[i] = m_bySelect[i - 1];
  }
}

void CCtrlPokerGroup::ShiftDown(int at) {
  for (int i = at; i + 1 < m_byPkNum; ++i) {
    m_Poker[i].ReBuild(m_Poker[i + 1].GetPosType(), m_Poker[i + 1].GetPkID());
    m_bySelect[i] = m_bySelect[i + 1];
  }
  m_Poker[m_byPkNum - 1].ReBuild(PK_POS_NONE, 0);
  m_bySelect[m_byPkNum - 1] = 0;
}

BOOL CCtrlPokerGroup::AddAPoker(BYTE cardId, BYTE slot, BOOL refresh) {
  BYTE posType;
  if (cardId != 0) {
    if (!IsValidPKID_1(cardId % kSecondPack)) return 0;
    posType = PK_POS_FACE;
  } else {
    posType = m_bySmall ? PK_POS_BACK_SMALL : PK_POS_BACK_LARGE;
  }
  if (m_byPkNum >= kMaxCards) return 0;
  const int at = std::min<int>(slot, m_byPkNum);
  ShiftUp(at);
  m_Poker[at].ReBuild(posType, cardId);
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
  for (int i = 0; i < kMaxCards && count < room; ++i) {
    if (m_Poker[i].GetShowWindowType() == 0) ids[count++] = m_Poker[i].GetPkID();
  }
}

BOOL CCtrlPokerGroup::AddAPoker_Gif(BYTE cardId, BYTE slot, DWORD waitMs, CCtrlPoker* flyingCard) {
  if (!AddAPoker(cardId, slot, m_byPkNum == 0)) return 1;
  if (m_nLastAdd >= kMaxCards || flyingCard == nullptr) return 1;
  CCtrlPoker& card = m_Poker[m_nLastAdd];
  const CRect world = GetWorldRect();
  CRect target = card.GetRect();
  target.OffsetRect(world.TopLeft());
  card.SetShowWindowType(1);
  flyingCard->ReBuild(card.GetPosType(), card.GetPkID());
  flyingCard->MoveToXY(m_ptGifBegin);
  // The end names the slot the card went to, not the one asked for: an
  // asked slot beyond the row would leave the card hidden for good.
  flyingCard->GifMove(2, kFlyMs, target, 0, FALSE, waitMs, FALSE, FALSE, static_cast<DWORD>(m_nLastAdd));
  m_pFeiPoker = flyingCard;
  return 1;
}

void CCtrlPokerGroup::AfterChildMove(DWORD, DWORD value) {
  if (value >= kMaxCards) return;
  m_Poker[value].SetShowWindowType(0);
  Refresh();
}
