// The C runtime's random generator as the original platform has it.
//
// `rand` and `srand` are defined by the platform in place of the C
// library's: every `rand()` in the process draws from the original runtime's
// generator (state = state * 214013 + 2531011, result = (state >> 16) &
// 0x7FFF), so a seeded deal is the deal the original would make. As in the
// original's multithreaded runtime, each thread has its own state, seeded 1
// until the thread calls `srand`.
//
// Limits: the generator only; the rest of the C runtime is the C library's.
// Depends on: the C library.
#pragma once

#include <cstdlib>

#undef RAND_MAX
#define RAND_MAX 0x7FFF

extern "C" {
int rand(void) noexcept;
void srand(unsigned int seed) noexcept;
}
