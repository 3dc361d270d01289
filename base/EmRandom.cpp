/*
 * Supplies random numbers in two ways: RandomInRange scales the C library rand() into an inclusive
 * range, and EmRandom runs a 32-bit linear feedback shift register started from a time stamp.
 * EmRandom fills a batch of 16-bit words at a time and hands them out through an index, refilling
 * when the batch runs out. The seed callers see is the register state XORed with kSeedMask.
 */
#include "base/EmRandom.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

// Taps of a maximal-length 32-bit register (x^32 + x^22 + x^2 + x + 1) and
// the constant that hides the state in the seed.
constexpr DWORD kTapMask = 0x80200003u;
constexpr DWORD kSeedMask = 0x2F6B9E1Du;

DWORD TimeStampLow() {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<DWORD>(__rdtsc());
#else
  return static_cast<DWORD>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
#endif
}

}  // namespace

int RandomInRange(int a, int b) {
  const int64_t lo = a < b ? a : b;
  const int64_t hi = a < b ? b : a;
  const int64_t span = hi - lo;
  const int64_t r = rand();
  // Small spans use a remainder, so a = 3 and b = 1 give 1 + rand() % 3, a value from 1 to 3.
  if (span < 8191) return static_cast<int>(lo + r % (span + 1));
  const int64_t v = lo + r * span / 32767;
  return static_cast<int>(v > hi ? lo : v);
}

// index_ starts at kBatchWords, so the first Get call fills a batch.
EmRandom::EmRandom() : buffer_(new WORD[kBatchWords]), state_(TimeStampLow()), index_(kBatchWords) {}

EmRandom::~EmRandom() { delete[] buffer_; }

void EmRandom::MakeBatch() {
  DWORD s = state_;
  for (DWORD pass = 0; pass < kBatchWords / 2; ++pass) {
    // Each step shifts in the parity of the tapped bits, and 32 steps renew every bit before the
    // state is split into two words.
    for (int step = 0; step < 32; ++step) s = (s << 1) | static_cast<DWORD>(__builtin_parity(s & kTapMask));
    buffer_[pass * 2] = static_cast<WORD>(s & 0xFFFF);
    buffer_[pass * 2 + 1] = static_cast<WORD>(s >> 16);
  }
  state_ = s;
}

void EmRandom::Seed(DWORD value) {
  state_ = value ^ kSeedMask;
  MakeBatch();
}

DWORD EmRandom::Seed() {
  state_ = TimeStampLow() ^ kSeedMask;
  const DWORD set = state_;
  MakeBatch();
  return set;
}

DWORD EmRandom::GetSeed() const { return state_ ^ kSeedMask; }

WORD EmRandom::GetWord() {
  if (index_ >= kBatchWords) {
    MakeBatch();
    index_ = 0;
  }
  return buffer_[index_++];
}

DWORD EmRandom::GetDWord() {
  // Needs two unread words, so a single word left at the end of a batch is skipped.
  if (index_ >= kBatchWords - 1) {
    MakeBatch();
    index_ = 0;
  }
  const DWORD v = static_cast<DWORD>(buffer_[index_]) | (static_cast<DWORD>(buffer_[index_ + 1]) << 16);
  index_ += 2;
  return v;
}
