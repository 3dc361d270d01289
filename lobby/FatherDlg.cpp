/*
 * The lobby's invisible root dialog registers its own in-memory template and names the
 * lobby-to-game link. From its initialisation it shows the login and game-selection dialogs in
 * turn, while its timer keeps the network pump ticking. Once the state leaves those two, it stops
 * the timer and ends itself as cancelled.
 */
#include "lobby/FatherDlg.h"

#include "lobby/CLyPlayer.h"
#include "lobby/LobbyData.h"
#include "lobby/OrvLobbyApp.h"
#include "platform/ui/Desktop.h"

namespace {

// Never shown: two buttons and a text, as the dialog's resource has them.
const DLGITEM kItems[] = {
    {"Button", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {20, 60, 90, 84}},
    {"Button", IDCANCEL, WS_TABSTOP, 0, "取消", {110, 60, 180, 84}},
    {"Static", 0xFFFF, 0, 0, "碧澜苑", {20, 20, 180, 40}},
};
const DLGTEMPLATE kTemplate = {WS_POPUP, 0, "碧澜苑", {0, 0, 200, 100}, kItems, sizeof kItems / sizeof kItems[0],
                               nullptr, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CFatherDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CFatherDlg::CFatherDlg(COrvLobbyApp* app) : CDialog(IDD_FATHER), m_pApp(app) {
  platform::ui::RegisterDialogTemplate(IDD_FATHER, &kTemplate);
}

void CFatherDlg::BuildLinkNames() {
  CLobbyData* data = g_pLobbyData;
  if (data == nullptr) return;
  DWORD processId = 0;
  ::GetWindowThreadProcessId(m_hWnd, &processId);
  // Falls back to this process's own id if the window yields none.
  if (processId == 0) processId = GetCurrentProcessId();
  // The process id and a random number form the link name, and the window and mutex names derive
  // from it. For example, OrvGame_1234_567 gives OrvGame_1234_567_Lobby and
  // GameMutexName_OrvGame_1234_567.
  data->m_strLinkName.Format("OrvGame_%d_%d", static_cast<int>(processId), rand());
  data->m_strGameWndName = data->m_strLinkName + "_Lobby";
  data->m_strGameMutexName = "GameMutexName_" + data->m_strLinkName;
}

BOOL CFatherDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetTimer(kPumpTimerId, kPumpPeriodMs, nullptr);
  BuildLinkNames();
  if (m_pApp != nullptr) {
    for (;;) {
      const int state = m_pApp->GetLobbyState();
      // Each pass shows the current state's dialog; any state other than login or game selection
      // ends the loop.
      if (state != LOBBY_STATE_LOGIN && state != LOBBY_STATE_GAME_SELECT) break;
      m_pApp->RunStateDialog(state);
    }
    m_pApp->m_pCurModalDlg = nullptr;
  }
  KillTimer(kPumpTimerId);
  EndDialog(IDCANCEL);
  return TRUE;
}

void CFatherDlg::OnTimer(UINT_PTR id) {
  if (id == kPumpTimerId) g_LobbyPlayer.Logic();
  CDialog::OnTimer(id);
}
