/*
 * Acts on the link window's events: only code 2005 in a visible automatic-seat room shows the
 * waiting panel, and a tick after the launched game has ended clears the started mark and restores
 * the room, so it does so once per launch.
 */
#include "lobby/link/CopyDataLink.h"

CCopyDataLink::CCopyDataLink(CGameLaunch* launch, const CLobbyData* data) : m_pLaunch(launch), m_pData(data) {}

BOOL CCopyDataLink::OnGameMessage(ULONG_PTR code) {
  if (code != GAME_LINK_SHOW_PANEL || m_pRoom == nullptr || m_pData == nullptr) return FALSE;
  if (m_pData->m_CurRoom.byAutoSeat == 0 || !m_pRoom->IsRoomWindowReady() || !m_pRoom->IsRoomVisible()) {
    return FALSE;
  }
  m_pRoom->ShowWaitingPanel();
  return TRUE;
}

BOOL CCopyDataLink::OnTimer() {
  if (m_pLaunch == nullptr || !m_pLaunch->IsGameStarted() || !m_pLaunch->HasGameEnded()) return FALSE;
  if (m_pRoom == nullptr || !m_pRoom->IsRoomWindowReady()) return FALSE;
  m_pLaunch->ClearGameStarted();
  m_pRoom->ShowRoom();
  return TRUE;
}
