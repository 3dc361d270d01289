// Random numbers: the uniform draw on the runtime's generator that the
// computer players and the lobby use, and a buffered shift-register
// generator.
#pragma once

#include "platform/core/core.h"

// A value in the closed range between a and b (in either order), drawn from
// the runtime's `rand()`, which the library never seeds.
int RandomInRange(int a, int b);

// A 32-bit shift register run in batches of 8192 16-bit words.
class EmRandom {
 public:
  // Seeded from the processor's time-stamp counter; the first draw makes a
  // batch.
  EmRandom();
  ~EmRandom();
  EmRandom(const EmRandom&) = delete;
  EmRandom& operator=(const EmRandom&) = delete;

  void Seed(DWORD value);
  // Seeds from the time-stamp counter and returns the state it set.
  DWORD Seed();
  DWORD GetSeed() const;
  WORD GetWord();
  DWORD GetDWord();

  static constexpr DWORD kBatchWords = 8192;

 private:
  void MakeBatch();

  WORD* buffer_;
  DWORD state_;
  DWORD index_;
};
