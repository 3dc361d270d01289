// What ThreadSanitizer is told to leave alone in the test programs, and
// why: only races inside system libraries that are not built for it, whose
// threads hand memory and locks to each other through their own futex
// waits, which it cannot see. Each entry leaves out only reports with the
// library's own code in them; our code's accesses are still checked. The
// runtime reads the list from the program itself, so the program gives
// the same answer run whole, under CTest or in CI, whatever TSAN_OPTIONS
// holds. (The other builds never ask for the list.)
//
// libgomp.so.1   GCC's OpenMP runtime, under the MIDI synthesiser that the
//                sound mixer loads: a block one of its workers allocates
//                and another frees (the MIDI cases of AudioMedia).
// swrast_dri.so  Mesa's software OpenGL driver, which SDL2 presents through
//                on a virtual X server: a fence's lock taken by one of its
//                rendering threads and destroyed by the thread presenting
//                (now and then in the display tests). It is loaded and
//                unloaded with each display, so it is named by race and
//                not by called_from_lib, which cannot outlive an unload.
extern "C" const char* __tsan_default_suppressions() { return "race:libgomp.so.1\nrace:swrast_dri.so\n"; }
