// The lobby program's start: the application object (COrvLobbyApp, the
// program's `theApp`) runs the program's whole life inside the framework's
// start-up.
#pragma once

class COrvLobbyApp;

// Gives the application's root loop the lobby's real dialogs: the login
// dialog (with the command line's automatic login on its first run only)
// and game selection.
void ConnectLobbyDialogs(COrvLobbyApp* app);

// Runs the lobby program on its application object; its exit code. While
// it runs, SIGINT and SIGTERM quit it as its own quit does, and without a
// display it writes its message boxes to the standard error.
int RunLobby(int argc, char* argv[]);
