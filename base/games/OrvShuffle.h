// Unbiased shuffles for walls and decks, drawn from the runtime's `rand()`
// (which the library never seeds), so a seeded `rand` gives a known deal.
#pragma once

#include "platform/core/core.h"

// A value in 0 .. n - 1, every value equally likely: draws that would
// favour the low values are refused and drawn again. n is 1 to 32768; 0 for
// any other n.
int RandBelow(int n);

// Fisher-Yates: every order of the n items equally likely.
void ShuffleBytes(BYTE* items, int n);
