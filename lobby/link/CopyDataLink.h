// What the lobby's link window does, apart from being a window: the
// messages a game program sends it and its one-second timer. The window
// (CCopyDataDlg, CopyDataDlg.h) hands each WM_COPYDATA and each timer tick
// here; the lobby's own message to the game (code 1001) leaves through
// CGameLaunch::SendToGame.
//
// Messages a game sends to the window titled with the link name:
//   2005  show the find-seat panel again: acted on only in an automatic-
//         seat room whose window exists and is shown (the room puts its
//         waiting overlay and find-seat panel back)
//   any other code is ignored; no message carries data the lobby reads.
// Only the user's own processes can reach the window (CopyData.h).
//
// The timer brings the room back once a game the lobby started has ended:
// every launch marks the game as started, and the first tick that finds
// its program gone and its mutex free (CGameLaunch::HasGameEnded) shows
// the room and clears the mark. A game still starting up, before it takes
// its mutex, has not ended.
#pragma once

#include "lobby/core/LobbyData.h"
#include "lobby/link/GameLaunch.h"
#include "platform/core/core.h"

// The room as the link window sees it.
class IGameLinkRoom {
 public:
  virtual ~IGameLinkRoom() = default;
  // The room's window exists.
  virtual bool IsRoomWindowReady() const = 0;
  virtual bool IsRoomVisible() const = 0;
  // The waiting overlay and the find-seat panel (automatic-seat rooms).
  virtual void ShowWaitingPanel() = 0;
  // Restores and shows the room.
  virtual void ShowRoom() = 0;
};

// The link window's timer.
constexpr UINT_PTR kGameLinkTimerID = 1;
constexpr UINT kGameLinkTimerMs = 1000;

class CCopyDataLink {
 public:
  CCopyDataLink(CGameLaunch* launch, const CLobbyData* data);

  // The room; NULL: none (nothing is shown).
  void SetRoom(IGameLinkRoom* room) { m_pRoom = room; }

  // One message from a game: TRUE when it had an effect.
  BOOL OnGameMessage(ULONG_PTR code);
  // One tick of the timer: TRUE when it showed the room.
  BOOL OnTimer();

 private:
  CGameLaunch* m_pLaunch;
  const CLobbyData* m_pData;
  IGameLinkRoom* m_pRoom = nullptr;
};
