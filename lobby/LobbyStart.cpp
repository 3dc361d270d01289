/*
 * Refuses to start without an application object; otherwise it hands control to the framework's
 * start-up.
 */
#include "lobby/LobbyStart.h"

#include <cstdio>

#include "lobby/OrvLobbyApp.h"

int RunLobby(int argc, char* argv[]) {
  if (GetLobbyApp() == nullptr) {
    std::fprintf(stderr, "OrvLobby: no application object\n");
    return 1;
  }
  return AfxWinMain(argc, argv);
}
