// The lobby program.
#include "lobby/LobbyStart.h"

int main(int argc, char* argv[]) { return RunLobby(argc, argv); }
