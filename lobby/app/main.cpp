// The lobby program.
#include "lobby/app/LobbyStart.h"
#include "lobby/app/OrvLobbyApp.h"

// The one application object.
COrvLobbyApp theApp;

int main(int argc, char* argv[]) {
  ConnectLobbyDialogs(&theApp);
  return RunLobby(argc, argv);
}
