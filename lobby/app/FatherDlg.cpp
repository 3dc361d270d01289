#include "lobby/app/FatherDlg.h"

#include "lobby/app/OrvLobbyApp.h"
#include "lobby/core/CLyPlayer.h"
#include "lobby/core/LobbyData.h"
#include "lobby/link/GameLaunch.h"
#include "platform/ui/Desktop.h"

namespace {

// Never shown: two buttons and a text, as the dialog's resource has them.
const DLGITEM kFatherDlgItems[] = {
    {"Button", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, "确定", {20, 60, 90, 84}},
    {"Button", IDCANCEL, WS_TABSTOP, 0, "取消", {110, 60, 180, 84}},
    {"Static", 0xFFFF, 0, 0, "碧澜苑", {20, 20, 180, 40}},
};
const DLGTEMPLATE kFatherDlgTemplate = {WS_POPUP, 0, "碧澜苑", {0, 0, 200, 100}, kFatherDlgItems, sizeof kFatherDlgItems / sizeof kFatherDlgItems[0],
                               nullptr, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CFatherDlg, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(WM_LOBBY_QUIT, &CFatherDlg::OnQuitAsked)
END_MESSAGE_MAP()

CFatherDlg::CFatherDlg(COrvLobbyApp* app) : CDialog(IDD_FATHER), m_pApp(app) {
  platform::ui::RegisterDialogTemplate(IDD_FATHER, &kFatherDlgTemplate);
}


BOOL CFatherDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetTimer(kPumpTimerId, kPumpPeriodMs, nullptr);
  // The launcher names the link: its random part comes from the system,
  // so no other program can guess the block's name ahead of the lobby.
  BuildLinkNames(g_pLobbyData);
  if (m_pApp != nullptr) {
    // A quit asked for before now is answered before the loop.
    m_pApp->SetQuitWindow(m_hWnd);
    if (m_pApp->IsAskedToQuit()) OnQuitAsked(0, 0);
    for (;;) {
      const int state = m_pApp->GetLobbyState();
      if (state != LOBBY_STATE_LOGIN && state != LOBBY_STATE_GAME_SELECT) break;
      m_pApp->RunStateDialog(state);
    }
    m_pApp->SetQuitWindow(nullptr);
    m_pApp->m_pCurModalDlg = nullptr;
  }
  KillTimer(kPumpTimerId);
  KillTimer(kQuitTimerId);
  EndDialog(IDCANCEL);
  return TRUE;
}

void CFatherDlg::OnTimer(UINT_PTR id) {
  if (id == kPumpTimerId) g_LobbyPlayer.Logic();
  if (id == kQuitTimerId) {
    KillTimer(kQuitTimerId);
    EndLoops();
  }
  CDialog::OnTimer(id);
}

LRESULT CFatherDlg::OnQuitAsked(WPARAM, LPARAM) {
  if (m_pApp == nullptr || m_bQuitting) return 0;
  m_bQuitting = true;
  const UINT wait = m_pApp->BeginQuit();
  if (wait == 0)
    EndLoops();
  else
    SetTimer(kQuitTimerId, wait, nullptr);
  return 0;
}

void CFatherDlg::EndLoops() { ::PostQuitMessage(0); }
