/*
 * Turns pointer events over the hand into card marks, picks and play requests. OnMouseClick maps
 * the id to a card slot, negative off the cards, and calls one handler per event. Presses and
 * drags mark cards, and the left release turns the marks into picks. The peek begun by a right
 * press is slid back by CuoPaiTimePass, one step a call.
 */
#include "gamesdk/CtrlMyPoker.h"

namespace {

// The flags bit for the first button being held during a move.
const UINT kLeftHeld = 0x0001;

}  // namespace

CCtrlMyPoker::CCtrlMyPoker() = default;

CCtrlMyPoker::~CCtrlMyPoker() = default;

void CCtrlMyPoker::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  const int slot = SlotOfId(id);
  switch (type) {
    case MOUSE_LDOWN:
      if (slot >= 0) OnLeftDown(slot);
      break;
    case MOUSE_MOVE:
      OnMove(slot, flags);
      break;
    case MOUSE_LUP:
      OnLeftUp();
      break;
    case MOUSE_LDBLCLK:
      if (slot >= 0) OnDoubleClick(slot);
      break;
    case MOUSE_RUP:
      OnRightUp(slot);
      break;
    case MOUSE_RDOWN:
      if (slot >= 0) OnRightDown(slot);
      break;
    default:
      break;
  }
  CBaseWnd::OnMouseClick(id, type, flags, point);
}

void CCtrlMyPoker::OnLeftDown(int slot) {
  if (m_byNowGame == kGameNiuNiu) {
    // The first press in 牛牛 only turns the hidden first card up; it marks nothing.
    if (!m_bLookFirst) {
      SetLookFirst(TRUE);
      CloseCuoTiShi();
    } else {
      m_Poker[slot].SetShowMeng(TRUE);
    }
    return;
  }
  m_Poker[slot].SetShowMeng(TRUE);
  CloseAutoChuPai();
}

void CCtrlMyPoker::OnMove(int slot, UINT flags) {
  if (flags & kLeftHeld) {
    if (slot >= 0) m_Poker[slot].SetShowMeng(TRUE);
    return;
  }
  // A move without the button held ends any drag, clearing every mark.
  for (CCtrlPoker& card : m_Poker) card.SetShowMeng(FALSE);
}

void CCtrlMyPoker::OnLeftUp() {
  // Picks when any marked, shown card is still down; when every one is already up, they all go
  // down.
  bool anyDown = false;
  for (int i = 0; i < kMaxCards; ++i) {
    if (m_Poker[i].GetShowWindowType() == 0 && m_Poker[i].IsShowMeng() && !m_bySelect[i]) anyDown = true;
  }
  for (int i = 0; i < kMaxCards; ++i) {
    if (m_Poker[i].GetShowWindowType() != 0 || !m_Poker[i].IsShowMeng()) continue;
    SetSelectPoker(static_cast<BYTE>(i), anyDown ? TRUE : FALSE);
    m_Poker[i].SetShowMeng(FALSE);
  }
}

void CCtrlMyPoker::OnDoubleClick(int slot) {
  const BYTE rank = PokerRankOfID(m_Poker[slot].GetPkID());
  for (int i = 0; i < kMaxCards; ++i) {
    if (m_Poker[i].GetShowWindowType() != 0) continue;
    // Rank 0 picks nothing, but the marks are still cleared.
    if (rank != 0 && PokerRankOfID(m_Poker[i].GetPkID()) == rank) SetSelectPoker(static_cast<BYTE>(i), TRUE);
    m_Poker[i].SetShowMeng(FALSE);
  }
}

void CCtrlMyPoker::OnRightUp(int slot) {
  if (slot >= 0) {
    OnMouseRightChuPai();
  } else {
    SetSelectAllPoker(FALSE);
  }
}

void CCtrlMyPoker::OnRightDown(int) {
  // The peek starts only once, before the first card is looked at, in 牛牛, with cards in hand.
  if (m_bCuoPai || m_bLookFirst || m_byNowGame != kGameNiuNiu || m_byPkNum == 0) return;
  m_rcCuoHome = m_Poker[0].GetRect();
  m_bCuoPai = 1;
  SetLookFirst(TRUE);
  m_Poker[0].MoveToX(m_Poker[1].GetRect().left);
  CloseCuoTiShi();
}

void CCtrlMyPoker::CuoPaiTimePass() {
  if (!m_bCuoPai) return;
  CCtrlPoker& first = m_Poker[0];
  // Slides back toward the left edge saved by OnRightDown and ends the peek when one more step
  // would reach it.
  if (first.GetRect().left - 1 > m_rcCuoHome.left) {
    first.MoveToX(first.GetRect().left - 1);
  } else {
    m_bCuoPai = 0;
  }
}
