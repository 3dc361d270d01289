// Cases whose subject lives once a process: the process-wide error log
// starts once and cannot start again, and the lobby is one application a
// process (its log, its mutex, what its end leaves in the UI thread's
// queue). Such a case runs in a process of its own wherever its program
// runs other cases besides: the program starts itself again for that case
// alone (its output is this program's output) and the case's result here
// is that process's.
//
//   TEST(ErrorLogSystem, ProcessWideLogAndFreeWriters) {
//     if (orvtest::RanInAProcessOfItsOwn()) return;
//     ... the body, in a process where nothing ran before it
//   }
#pragma once

namespace orvtest {

// True when the running case was run by a process of its own, whose
// failure or skip has been made this case's; false where the body is to
// run here: this is that process, or the program runs this case alone.
bool RanInAProcessOfItsOwn();

}  // namespace orvtest
