#include "tests/lobby/webpage/AllocationBudget.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "platform/core/Sanitized.h"

// The sanitizers bring their own operator new, which must stay theirs: it
// pairs each allocation with its kind of release. There no budget holds.
#define ORV_BUDGET_HOLDS (!ORV_SANITIZED)

namespace {

thread_local orvtest::AllocationBudget* g_budget = nullptr;

}  // namespace

namespace orvtest {

AllocationBudget::AllocationBudget(size_t bytes) : limit_(static_cast<int64_t>(bytes)) { g_budget = this; }
AllocationBudget::~AllocationBudget() { g_budget = nullptr; }
bool AllocationBudget::Holds() { return ORV_BUDGET_HOLDS != 0; }

bool AllocationBudget::Fits(size_t bytes) {
  if (live_ + static_cast<int64_t>(bytes) <= limit_) return true;
  refused_ = true;
  return false;
}

}  // namespace orvtest

#if ORV_BUDGET_HOLDS
// Kept in a file of their own: where new and delete are seen together the
// compiler warns of a mismatch it cannot see through. The other forms of
// new and delete of the library go through these. Memory taken before the
// budget and released under it only makes more room.
void* operator new(size_t n) {
  orvtest::AllocationBudget* budget = g_budget;
  if (budget != nullptr && !budget->Fits(n)) throw std::bad_alloc();
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  if (budget != nullptr) budget->Take(malloc_usable_size(p));
  return p;
}

void operator delete(void* p) noexcept {
  if (g_budget != nullptr && p != nullptr) g_budget->Give(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
#endif
