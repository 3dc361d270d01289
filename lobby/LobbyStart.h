// The lobby program's start: what runs before the windows open and after
// they close. The windows themselves are not part of this build yet.
#pragma once

// Runs the lobby program; its exit code.
int RunLobby(int argc, char* argv[]);
