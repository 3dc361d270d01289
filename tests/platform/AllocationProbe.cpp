#include "tests/platform/AllocationProbe.h"

#include <cstdlib>
#include <new>

#include "platform/core/Sanitized.h"

// The sanitizers bring their own operator new, which must stay theirs: it
// pairs each allocation with its kind of release. There the probe counts
// nothing.
#define ORV_PROBE_COUNTS (!ORV_SANITIZED)

namespace {

thread_local size_t* g_largest = nullptr;

}  // namespace

namespace orvtest {

AllocationProbe::AllocationProbe() { g_largest = &largest_; }
AllocationProbe::~AllocationProbe() { g_largest = nullptr; }
bool AllocationProbe::Counts() { return ORV_PROBE_COUNTS != 0; }

}  // namespace orvtest

#if ORV_PROBE_COUNTS
// Kept in a file of their own: where new and delete are seen together the
// compiler warns of a mismatch it cannot see through. The other forms of
// new and delete of the library go through these.
void* operator new(size_t n) {
  if (g_largest != nullptr && n > *g_largest) *g_largest = n;
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#endif
