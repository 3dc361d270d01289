// SIGINT (Ctrl-C) and SIGTERM (kill) as a request to quit, answered by the
// program's own quit rather than by the signals' default ending, which
// leaves behind what the program holds (lock files, window sockets, a
// server session).
//
// A signal handler may do next to nothing safely, so the handler only
// writes the signal's number into a pipe; a thread of its own reads it and
// calls the program's answer there, which typically posts a message to the
// UI thread. The first signal is answered; a second one, while the program
// is still quitting, ends it at once as the signal's default would.
//
// A signal the program was started with ignored stays ignored: a shell
// script's background job ignores Ctrl-C, and the script answers for it
// (with a SIGTERM that this program then answers as the first signal,
// where taking the Ctrl-C too would make the script's SIGTERM the second).
//
// Limits: one watch per process; while it lasts it replaces whatever else
//   the program set for the two signals.
// Depends on: sigaction, a pipe, std::thread.
#pragma once

#include <functional>

namespace platform {

// From now on the first SIGINT or SIGTERM calls `onSignal` with its number
// on the watcher's thread; a later one ends the process at once. False
// when a watch is already on or cannot be set up (the signals keep their
// actions).
bool WatchQuitSignals(std::function<void(int signal)> onSignal);
// Gives the two signals back the actions they had before the watch and
// ends the watcher's thread; `onSignal` is not called after it returns.
void StopWatchingQuitSignals();

}  // namespace platform
