// Room for a decoded picture's pixels. A large picture is given the
// system's large pages where it has them (transparent huge pages asked
// for by madvise), so that filling it costs a page fault each 2 MB rather
// than each 4 KB: on a virtual machine each fault is a trap to its host,
// and 64 MB of pixels took 0.3 s in small pages there, 20 ms in large ones.
//
// Limits: pages as large as the system gives; without them, small ones.
// Depends on: Image.h; madvise.
#include <sys/mman.h>

#include <cstdint>

#include "platform/image/Image.h"

namespace platform::image {

namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;

}  // namespace

void SizePixels(std::vector<uint32_t>* px, size_t count) {
  std::vector<uint32_t> room;
  room.reserve(count);
  // The large pages wholly within the room, asked for before any is
  // touched.
  const auto start = reinterpret_cast<uintptr_t>(room.data());
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (start + count * sizeof(uint32_t)) & ~(kLargePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  room.resize(count);
  *px = std::move(room);
}

}  // namespace platform::image
