#include "tests/platform/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

thread_local size_t* g_largest = nullptr;

}  // namespace

namespace orvtest {

AllocationProbe::AllocationProbe() { g_largest = &largest_; }
AllocationProbe::~AllocationProbe() { g_largest = nullptr; }

}  // namespace orvtest

// Kept in a file of their own: where new and delete are seen together the
// compiler warns of a mismatch it cannot see through.
void* operator new(size_t n) {
  if (g_largest != nullptr && n > *g_largest) *g_largest = n;
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
