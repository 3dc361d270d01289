/*
 * Implements the pointer array over one heap block of slots with four counters: capacity, the
 * first built size, a used mark below which every held pointer lies, and the number held.
 * Insertions go through Insert, which either appends at the used mark or, for stable slots, reuses
 * an emptied slot that FindFreeSlot takes from the free list, the cursor or a scan. Put is the one
 * place that records a filled slot. Removal either closes the gap (packed) or queues the slot and
 * may call Shrink, which compacts and renumbers. Build must run first, or every insertion fails.
 */
#include "base/PointerArray.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kDefaultStep = 128;   // grow and shrink steps of a new array
constexpr DWORD kReleasedStep = 100;  // ... and of a released one

// A grow step of 0 would never make room.
DWORD Step(DWORD step) { return step == 0 ? 1 : step; }

// a + b, or kNoIndex when the sum does not fit.
DWORD AddCapacity(DWORD a, DWORD b) { return a > CPointerArray::kNoIndex - b ? CPointerArray::kNoIndex : a + b; }

}  // namespace

// A default array is not built: until Build runs, every insertion returns kNoIndex and every
// lookup NULL.
CPointerArray::CPointerArray()
    : m_ppSlots(nullptr),
      m_nCapacity(0),
      m_nInitial(0),
      m_nUsed(0),
      m_nCount(0),
      m_nGrowStep(kDefaultStep),
      m_nShrinkStep(kDefaultStep),
      m_bPacked(0),
      m_bAutoShrink(0),
      m_nCursor(0) {}

// Only the slot block is freed; the objects pointed to remain the callers' to free.
CPointerArray::~CPointerArray() { Release(); }

// The new block is allocated and zeroed before the old one is freed, so a failed Build leaves the
// previous array as it was. A successful one drops every held pointer, the free list and the
// cursor, and records the size as the first size that NeedsShrink compares against.
HRESULT CPointerArray::Build(DWORD slots, int packed, DWORD growStep, DWORD shrinkStep, int autoShrink) {
  if (slots == 0) return E_INVALIDARG;
  void** fresh = new (std::nothrow) void*[slots];
  if (fresh == nullptr) return E_OUTOFMEMORY;
  memset(fresh, 0, sizeof(void*) * slots);
  delete[] m_ppSlots;
  m_ppSlots = fresh;
  m_nCapacity = slots;
  m_nInitial = slots;
  m_nUsed = 0;
  m_nCount = 0;
  m_nGrowStep = growStep;
  m_nShrinkStep = shrinkStep;
  m_bPacked = packed;
  m_bAutoShrink = autoShrink;
  m_FreeList.clear();
  m_nCursor = 0;
  return S_OK;
}

// Besides freeing the block, the steps become 100 rather than the constructor's 128; the array
// counts as unbuilt until the next Build, which sets the steps again.
void CPointerArray::Release() {
  delete[] m_ppSlots;
  m_ppSlots = nullptr;
  m_nCapacity = 0;
  m_nInitial = 0;
  m_nUsed = 0;
  m_nCount = 0;
  m_nGrowStep = kReleasedStep;
  m_nShrinkStep = kReleasedStep;
  m_bPacked = 0;
  m_FreeList.clear();
  m_nCursor = 0;
}

// The packing mode, steps and first size are kept, so the array can be refilled without a new
// Build.
void CPointerArray::RemoveAllPointer() {
  if (m_ppSlots != nullptr) memset(m_ppSlots, 0, sizeof(void*) * m_nCapacity);
  m_nUsed = 0;
  m_nCount = 0;
  m_nCursor = 0;
  m_FreeList.clear();
}

// Reads at or beyond the used mark give NULL rather than reaching the zeroed slots above it.
const void* CPointerArray::GetPointer(DWORD index) const {
  return (m_ppSlots != nullptr && index < m_nUsed) ? m_ppSlots[index] : nullptr;
}

void* CPointerArray::GetPointer(DWORD index) {
  return (m_ppSlots != nullptr && index < m_nUsed) ? m_ppSlots[index] : nullptr;
}

int CPointerArray::IsInArray(const void* p) const { return GetIndexOfPointer(p) != kNoIndex; }

// Scans only the used slots; empty slots never match, because NULL is rejected first.
DWORD CPointerArray::GetIndexOfPointer(const void* p) const {
  if (m_ppSlots == nullptr || p == nullptr) return kNoIndex;
  for (DWORD i = 0; i < m_nUsed; ++i) {
    if (m_ppSlots[i] == p) return i;
  }
  return kNoIndex;
}

// Copying the smaller of the new and old capacities keeps every used slot, since a capacity below
// the used mark is refused. kNoIndex is refused too, so a saturated AddCapacity fails instead of
// wrapping. On failure the old block stays.
bool CPointerArray::Resize(DWORD capacity) {
  if (capacity < m_nUsed || capacity == kNoIndex) return false;
  void** fresh = new (std::nothrow) void*[capacity];
  if (fresh == nullptr) return false;
  memset(fresh, 0, sizeof(void*) * capacity);
  if (m_ppSlots != nullptr) memcpy(fresh, m_ppSlots, sizeof(void*) * (capacity < m_nCapacity ? capacity : m_nCapacity));
  delete[] m_ppSlots;
  m_ppSlots = fresh;
  m_nCapacity = capacity;
  return true;
}

// Callers must pass an empty slot below capacity; otherwise the count would run ahead of the
// pointers actually held.
void CPointerArray::Put(DWORD index, void* p) {
  m_ppSlots[index] = p;
  ++m_nCount;
  if (index >= m_nUsed) m_nUsed = index + 1;
}

// Free-list entries can be stale, filled meanwhile by a unique or positioned insertion, so each is
// rechecked and dropped if taken. The cursor is tried next, then a scan of the used slots;
// kNoIndex sends Insert on to append.
DWORD CPointerArray::FindFreeSlot() {
  while (!m_FreeList.empty()) {
    const DWORD i = m_FreeList.front();
    m_FreeList.pop_front();
    if (i < m_nCapacity && m_ppSlots[i] == nullptr) return i;
  }
  if (m_nCursor < m_nCapacity && m_ppSlots[m_nCursor] == nullptr) return m_nCursor++;
  for (DWORD i = 0; i < m_nUsed; ++i) {
    if (m_ppSlots[i] == nullptr) return i;
  }
  return kNoIndex;
}

// Packed arrays never reuse a slot; they only append at the used mark, so they stay gapless.
// Stable arrays look for an empty slot first and append only when none is found.
DWORD CPointerArray::Insert(void* p, int unique, bool grow) {
  if (m_ppSlots == nullptr || p == nullptr) return kNoIndex;
  if (m_bPacked) {
    if (unique) {
      const DWORD at = GetIndexOfPointer(p);
      if (at != kNoIndex) return at;
    }
  } else if (unique) {
    // A pointer held anywhere keeps its slot, even behind an empty one;
    // otherwise the first empty slot takes it.
    DWORD empty = kNoIndex;
    for (DWORD i = 0; i < m_nUsed; ++i) {
      if (m_ppSlots[i] == p) return i;
      if (m_ppSlots[i] == nullptr && empty == kNoIndex) empty = i;
    }
    if (empty != kNoIndex) {
      Put(empty, p);
      return empty;
    }
  } else {
    const DWORD at = FindFreeSlot();
    if (at != kNoIndex) {
      Put(at, p);
      return at;
    }
  }
  // Example: capacity 128, used 128, grow step 128 gives a Resize to 256, and p lands in slot 128.
  // Without grow, or when the sum saturates at kNoIndex, the insertion fails.
  if (m_nUsed >= m_nCapacity) {
    if (!grow || !Resize(AddCapacity(m_nCapacity, Step(m_nGrowStep)))) return kNoIndex;
  }
  const DWORD at = m_nUsed;
  Put(at, p);
  return at;
}

DWORD CPointerArray::InsertPointer(void* p, int unique) { return Insert(p, unique, false); }

DWORD CPointerArray::InsertPointerGrow(void* p, int unique) { return Insert(p, unique, true); }

// An index past the used mark raises the mark to index + 1, leaving the slots in between empty,
// where FindFreeSlot's scan can reuse them. Growing goes to index plus the grow step, so index 300
// with step 128 gives 428 slots.
HRESULT CPointerArray::InsertPointerAt(void* p, DWORD index, int replace, int grow) {
  if (m_ppSlots == nullptr) return E_FAIL;
  if (p == nullptr) return E_INVALIDARG;
  if (index >= m_nUsed) {
    if (!grow) return E_FAIL;
    if (index >= m_nCapacity && !Resize(AddCapacity(index, Step(m_nGrowStep)))) return E_OUTOFMEMORY;
    m_nUsed = index + 1;
  }
  void*& slot = m_ppSlots[index];
  if (slot == nullptr) {
    slot = p;
    ++m_nCount;
    return 0;
  }
  // Replacing one pointer by another, or re-putting the same one, leaves the count unchanged.
  if (slot == p) return 1;
  if (!replace) return E_FAIL;
  slot = p;
  return 1;
}

// Example: [A, empty, B] with used 3 becomes [p, A, empty, B] with used 4. Free-list entries and
// the cursor shift with their slots, so they still name the same empty slots.
DWORD CPointerArray::push_front(void* p) {
  if (m_ppSlots == nullptr || p == nullptr) return kNoIndex;
  // Every used slot moves up by one, empty ones included, so nothing held
  // is overwritten whatever slot a plain insertion would have chosen.
  if (m_nUsed >= m_nCapacity && !Resize(AddCapacity(m_nCapacity, Step(m_nGrowStep)))) return kNoIndex;
  memmove(m_ppSlots + 1, m_ppSlots, sizeof(void*) * m_nUsed);
  m_ppSlots[0] = nullptr;
  ++m_nUsed;
  for (DWORD& i : m_FreeList) ++i;
  if (m_nCursor < m_nCapacity) ++m_nCursor;
  Put(0, p);
  return 0;
}

// Example: first size 128, used 300, held 100, shrink step 128; the 200 empty slots exceed 128, so
// it shrinks. The subtraction never wraps, because every held pointer lies below the used mark.
bool CPointerArray::NeedsShrink() const { return m_nUsed > m_nInitial && m_nUsed - m_nCount > m_nShrinkStep; }

int CPointerArray::RemovePointer(const void* p) {
  const DWORD at = GetIndexOfPointer(p);
  return at == kNoIndex ? 0 : RemovePointer(at);
}

// Packed removal moves the tail down one slot, so later indices drop by one. Stable removal only
// empties the slot and queues it; with auto-shrink on, compaction may then renumber every held
// pointer. An empty or out-of-range slot gives 0 and changes nothing.
int CPointerArray::RemovePointer(DWORD index) {
  if (m_ppSlots == nullptr || index >= m_nUsed || m_ppSlots[index] == nullptr) return 0;
  --m_nCount;
  if (m_bPacked) {
    memmove(m_ppSlots + index, m_ppSlots + index + 1, sizeof(void*) * (m_nUsed - index - 1));
    m_ppSlots[--m_nUsed] = nullptr;
    return 1;
  }
  m_ppSlots[index] = nullptr;
  m_FreeList.push_back(index);
  if (m_bAutoShrink && NeedsShrink()) Shrink();
  return 1;
}

// In a stable-slot array an empty slot 0 makes this do nothing.
void CPointerArray::pop_front() {
  if (m_nCount != 0) RemovePointer(DWORD{0});
}

// In a packed array, slot m_nCount - 1 holds the last pointer.
void CPointerArray::pop_back() {
  if (m_nCount != 0) RemovePointer(DWORD{m_nCount - 1});
}

void* CPointerArray::front() { return m_nCount == 0 ? nullptr : GetPointer(DWORD{0}); }

void* CPointerArray::back() { return m_nCount == 0 ? nullptr : GetPointer(DWORD{m_nCount - 1}); }

// The new block holds exactly the held pointers in their old order, so capacity, used mark and
// cursor all become the count, and the next insertion must grow. An array holding none is left
// untouched. Indices handed out earlier no longer hold.
int CPointerArray::Shrink() {
  if (m_bPacked) return 1;
  if (m_nCount == 0 || m_ppSlots == nullptr) return 0;
  void** fresh = new (std::nothrow) void*[m_nCount];
  if (fresh == nullptr) return 0;
  DWORD n = 0;
  for (DWORD i = 0; i < m_nUsed && n < m_nCount; ++i) {
    if (m_ppSlots[i] != nullptr) fresh[n++] = m_ppSlots[i];
  }
  delete[] m_ppSlots;
  m_ppSlots = fresh;
  m_nCapacity = m_nUsed = m_nCursor = m_nCount;
  m_FreeList.clear();
  return 1;
}

// Gives 1 when no shrink is needed, so 0 comes only from an attempted compaction that failed or
// found nothing to keep.
int CPointerArray::TestShrink() { return NeedsShrink() ? Shrink() : 1; }
