// rand and srand with the original runtime's generator, one state per thread.
//
// Limits: none beyond Crt.h.
// Depends on: Crt.h.
#include "platform/core/Crt.h"

#include <cstdint>

namespace {
thread_local uint32_t t_holdRand = 1;
}

extern "C" int rand(void) noexcept {
  t_holdRand = t_holdRand * 214013u + 2531011u;
  return static_cast<int>((t_holdRand >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned int seed) noexcept { t_holdRand = seed; }
