// The lobby program.
#include "lobby/LobbyStart.h"
#include "lobby/OrvLobbyApp.h"

// The one application object.
COrvLobbyApp theApp;

int main(int argc, char* argv[]) {
  ConnectLobbyDialogs(&theApp);
  return RunLobby(argc, argv);
}
