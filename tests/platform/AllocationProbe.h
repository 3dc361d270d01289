// The largest single allocation through operator new on the calling thread
// while a probe lives, for tests that a reader of a hostile file refuses
// it before allocating what the file claims. The test program's operator
// new (AllocationProbe.cpp) records it, except in sanitizer builds, where
// the probe counts nothing (Counts() is false).
#pragma once

#include <cstddef>

namespace orvtest {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;
  size_t largest() const { return largest_; }
  static bool Counts();

 private:
  size_t largest_ = 0;
};

}  // namespace orvtest
