// The lobby program's start: the application object (COrvLobbyApp, the
// program's `theApp`) runs the program's whole life inside the framework's
// start-up.
#pragma once

class COrvLobbyApp;

// Gives the application's root loop the lobby's real dialogs: the login
// dialog (with the command line's automatic login on its first run only)
// and game selection.
void ConnectLobbyDialogs(COrvLobbyApp* app);

// Runs the lobby program on its application object; its exit code.
int RunLobby(int argc, char* argv[]);
