/*
 * Wires CTimerActor's hidden window so each WM_TIMER reaches OnTimer, which runs the test's tick.
 */
#include "tests/lobby/LobbyUiTestSupport.h"

namespace lobbyuitest {

// Without this entry, SetTimer's messages go to CWnd's default handler and the tick never runs.
BEGIN_MESSAGE_MAP(CTimerActor, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace lobbyuitest
