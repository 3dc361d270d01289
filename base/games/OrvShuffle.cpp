#include "base/games/OrvShuffle.h"

#include <utility>

int RandBelow(int n) {
  constexpr int kValues = RAND_MAX + 1;  // rand() gives 15 bits
  if (n < 1 || n > kValues) return 0;
  const int limit = kValues - kValues % n;  // a whole number of rounds of n
  int r;
  do {
    r = rand();
  } while (r >= limit);
  return r % n;
}

void ShuffleBytes(BYTE* items, int n) {
  if (items == nullptr) return;
  for (int i = n - 1; i > 0; --i) std::swap(items[i], items[RandBelow(i + 1)]);
}
