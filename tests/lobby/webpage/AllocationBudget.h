// A budget of memory that operator new may hold for the calling thread
// while the budget lives: past it, new throws std::bad_alloc as it does in
// a process at its address-space limit, and what is released makes room
// again. It lets a test run out of memory at a chosen point deep inside a
// library, without taking the machine's memory. The test program's
// operator new (AllocationBudget.cpp) keeps it, except in sanitizer
// builds, whose operator new must stay theirs: there Holds() is false.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvtest {

class AllocationBudget {
 public:
  explicit AllocationBudget(size_t bytes);
  ~AllocationBudget();
  AllocationBudget(const AllocationBudget&) = delete;
  AllocationBudget& operator=(const AllocationBudget&) = delete;
  // Whether an allocation was refused while the budget lived.
  bool Refused() const { return refused_; }
  static bool Holds();

  // For the test program's operator new and delete: whether `bytes` more
  // fit (when not, the budget has refused), and what they take and give
  // back.
  bool Fits(size_t bytes);
  void Take(size_t bytes) { live_ += static_cast<int64_t>(bytes); }
  void Give(size_t bytes) { live_ -= static_cast<int64_t>(bytes); }

 private:
  int64_t limit_;
  int64_t live_ = 0;
  bool refused_ = false;
};

}  // namespace orvtest
