// The lobby program's start: the application object (COrvLobbyApp, the
// program's `theApp`) runs the program's whole life inside the framework's
// start-up.
#pragma once

// Runs the lobby program on its application object; its exit code.
int RunLobby(int argc, char* argv[]);
