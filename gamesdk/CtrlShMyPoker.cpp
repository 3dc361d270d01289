/*
 * Keeps the hole card face down by saving its id in m_bySaveFirst and calling ShowFirst(0). The
 * real id is restored around the group's add and delete so that those calls see the actual card. A
 * left release on the card shows it and starts m_nShowTime, which FrameMove counts down before
 * turning the card back. A right press starts a peek, which CuoPaiTimePass slides one pixel per
 * call: out, then held, then back after TurnOffCuo.
 */
#include "gamesdk/CtrlShMyPoker.h"

#include <algorithm>

namespace {

// The hole card slides out this far left of its home.
const int kPeekOut = 10;

}  // namespace

CCtrlShMyPoker::CCtrlShMyPoker() = default;

CCtrlShMyPoker::~CCtrlShMyPoker() = default;

void CCtrlShMyPoker::FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) {
  // The timer counts only while positive and is clamped at 0. It fires once at 0 and is then
  // parked at -1. Example: at 16 ms per frame, 700 ms ends on the 44th frame.
  if (m_nShowTime > 0) m_nShowTime = std::max(0, m_nShowTime - static_cast<int>(elapsedMs));
  if (m_nShowTime == 0) {
    if (m_byPkNum > 0 && !m_bLookFirst) ShowFirst(0);
    m_nShowTime = -1;
  }
  CCtrlHandPoker::FrameMove(device, elapsedMs, averageMs);
}

void CCtrlShMyPoker::OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) {
  const int slot = SlotOfId(id);
  switch (type) {
    case MOUSE_LDOWN:
      if (slot >= 0) m_Poker[slot].SetShowMeng(TRUE);
      break;
    case MOUSE_LUP:
      if (slot == 0 && m_byPkNum > 0 && !m_bLookFirst) {
        m_nShowTime = kShowMs;
        ShowFirst(m_bySaveFirst);
        OnMouseRightChuPai();
      }
      for (CCtrlPoker& card : m_Poker) {
        if (card.GetShowWindowType() == 0) card.SetShowMeng(FALSE);
      }
      break;
    case MOUSE_RDOWN:
      // A peek starts from any card slot, but it always moves the first card, and only when no
      // peek or look is already running.
      if (slot >= 0 && !m_bCuoPai && !m_bLookFirst && m_byNowGame == kGameSuoHa && m_byPkNum > 0) {
        m_rcCuoHome = m_Poker[0].GetRect();
        m_nCuoStep = CUO_OUT;
        m_bCuoPai = 1;
        SetLookFirst(TRUE);
        m_Poker[0].MoveToX(m_Poker[1].GetRect().left);
      }
      break;
    case MOUSE_RUP:
      if (slot >= 0) TurnOffCuo();
      break;
    default:
      break;
  }
  CBaseWnd::OnMouseClick(id, type, flags, point);
}

void CCtrlShMyPoker::CuoPaiTimePass() {
  CCtrlPoker& first = m_Poker[0];
  const LONG left = first.GetRect().left;
  switch (m_nCuoStep) {
    case CUO_OUT:
      // With a home left of 100, the card steps down to 91 and then holds.
      if (left - 1 > m_rcCuoHome.left - kPeekOut) {
        first.MoveToX(left - 1);
      } else {
        m_nCuoStep = CUO_HOLD;
      }
      break;
    case CUO_BACK: {
      const LONG second = m_Poker[1].GetRect().left;
      if (left + 1 <= second) {
        first.MoveToX(left + 1);
      } else {
        // Once the card reaches the second card, it snaps one card gap to its left. Example: with
        // the second card at 120 and a gap of 20, it lands at 100.
        first.MoveToX(second - m_nCuoSpace);
        m_nCuoStep = CUO_IDLE;
      }
      break;
    }
    default:
      break;
  }
}

void CCtrlShMyPoker::TurnOffCuo() {
  if (!m_bCuoPai) return;
  m_nCuoStep = CUO_BACK;
  m_bCuoPai = 0;
  m_bLookFirst = 0;
  if (m_byPkNum > 0) {
    m_bySaveFirst = m_Poker[0].GetPkID();
    ShowFirst(0);
  }
  // The gap between the second and third cards becomes the spacing the first card lands at.
  m_nCuoSpace = m_Poker[2].GetRect().left - m_Poker[1].GetRect().left;
}

void CCtrlShMyPoker::BeforeChange() {
  if (m_byPkNum > 0 && !m_bLookFirst) ShowFirst(m_bySaveFirst);
}

void CCtrlShMyPoker::AfterChange() {
  if (m_byPkNum > 0 && !m_bLookFirst) {
    m_bySaveFirst = m_Poker[0].GetPkID();
    ShowFirst(0);
  }
}

BOOL CCtrlShMyPoker::AddAPoker(BYTE cardId, BYTE slot, BOOL refresh) {
  BeforeChange();
  const BOOL done = CCtrlPokerGroup::AddAPoker(cardId, slot, refresh);
  AfterChange();
  return done;
}

BOOL CCtrlShMyPoker::DelAPoker(BYTE cardId) {
  BeforeChange();
  const BOOL done = CCtrlPokerGroup::DelAPoker(cardId);
  AfterChange();
  return done;
}
