#include "lobby/app/LobbyStart.h"

#include <sys/prctl.h>

#include <cstdio>
#include <memory>

#include "lobby/app/LobbyWiring.h"
#include "lobby/app/OrvLobbyApp.h"
#include "lobby/core/LobbyData.h"
#include "lobby/login/LoginDlg.h"
#include "lobby/select/GameSelectDlg.h"

void ConnectLobbyDialogs(COrvLobbyApp* app) {
  app->m_fnMakeLoginDlg = [app]() -> std::unique_ptr<CDialog> {
    auto dlg = std::make_unique<CLoginDlg>();
    // The command line logs in once; after a logout the player types.
    if (app->m_nCmdLoginMode != 0) {
      SAutoLogin login;
      login.nMode = app->m_nCmdLoginMode;
      login.strUserName = app->m_strCmdUserName;
      login.strPassword = app->m_strCmdPassword;
      dlg->SetAutoLogin(login);
      app->m_nCmdLoginMode = 0;
    }
    return dlg;
  };
  // Game selection comes with the room, the pop-ups and the game launch.
  app->m_fnMakeGameSelectDlg = []() -> std::unique_ptr<CDialog> {
    return std::make_unique<CLobbyGameSelectDlg>(g_pLobbyData);
  };
}

int RunLobby(int argc, char* argv[]) {
  COrvLobbyApp* app = GetLobbyApp();
  if (app == nullptr) {
    std::fprintf(stderr, "OrvLobby: no application object\n");
    return 1;
  }
  app->m_bRunsProgram = true;
  // The lobby holds the player's password and session. A process of the
  // same user may read another's memory and starting environment through
  // /proc unless the other is not dumpable; the web panes' page processes
  // run hostile pages as this user, so none of them, nor anything else the
  // user runs, is to read the lobby's.
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) std::perror("OrvLobby: prctl(PR_SET_DUMPABLE)");
  const bool watching = platform::WatchQuitSignals([app](int) { app->AskToQuit(); });
  const int code = AfxWinMain(argc, argv);
  if (watching) platform::StopWatchingQuitSignals();
  return code;
}
