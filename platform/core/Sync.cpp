// Critical sections, the handle table, events, waits and threads.
//
// [SECTION] Critical sections
// [SECTION] The handle table
// [SECTION] Waits
// [SECTION] Events and handles
// [SECTION] Threads
//
// Limits: see Sync.h.
// Depends on: the C++ thread library, gettid; LastError.h.
#include "platform/core/Sync.h"

#include <algorithm>
#include <chrono>

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/core/LastError.h"

// [SECTION] Critical sections

void InitializeCriticalSection(CRITICAL_SECTION*) {}
void DeleteCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.lock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return cs->mutex.try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.unlock(); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

namespace platform {

// [SECTION] The handle table

namespace {

static_assert(sizeof(HANDLE) == sizeof(uint64_t), "a handle holds a slot and its generation");

// Every open handle, as a slot holding the object. A handle is the token
// ((generation << 32) | (slot + 1) << 2): never 0 nor all ones, and a token
// whose slot was freed and used again names a later generation, so a stale
// or made-up value is refused rather than taken for another object.
//
// Looking a handle up takes no lock: one compare-and-swap on the slot's
// state word both checks the token and counts the call that holds the
// object, so calls on different objects never meet. The object goes when
// its handle is closed and the last call holding it lets go.
class HandleTable {
 public:
  static HandleTable& Instance() {
    // Never destroyed: threads may use handles while the process exits.
    static auto* table = new HandleTable;
    return *table;
  }

  HANDLE Add(std::shared_ptr<KernelObject> object);
  // The object of an open handle, counted as held until Release(*index).
  KernelObject* Acquire(HANDLE handle, uint32_t* index);
  void Release(uint32_t index);
  bool Close(HANDLE handle);

 private:
  // A slot's state word: bit 0 open, bits 1-31 the calls holding the
  // object, bits 32-61 the generation, which moves on when the slot is freed.
  static constexpr uint64_t kOpen = 1;
  static constexpr uint64_t kRef = 2;
  static constexpr uint64_t kRefs = 0xFFFFFFFEu;
  static constexpr uint64_t kGenerations = uint64_t{1} << 30;
  static constexpr uint32_t kChunkSlots = 1024;
  static constexpr uint32_t kChunks = 1024;

  struct Slot {
    std::atomic<uint64_t> state{0};
    std::shared_ptr<KernelObject> object;  // while open or held
  };

  static uint64_t Generation(uint64_t state) { return state >> 32; }
  static HANDLE Token(uint32_t index, uint64_t generation) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(generation << 32 | (uint64_t{index} + 1) << 2));
  }
  // The slot a token names, or null.
  Slot* Find(HANDLE handle, uint32_t* index, uint64_t* generation) const;
  Slot& At(uint32_t index) const {
    return chunks_[index / kChunkSlots].load(std::memory_order_acquire)[index % kChunkSlots];
  }
  // The slot's last holder has let go of a closed handle.
  void Free(uint32_t index, uint64_t state);

  std::atomic<Slot*> chunks_[kChunks] = {};  // allocated as the table grows, never freed
  std::mutex lock_;                          // guards what follows
  std::vector<uint32_t> free_;
  uint32_t used_ = 0;  // slots ever given out
};

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
  std::lock_guard<std::mutex> guard(lock_);
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (used_ == kChunks * kChunkSlots) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (used_ % kChunkSlots == 0) chunks_[used_ / kChunkSlots].store(new Slot[kChunkSlots], std::memory_order_release);
    index = used_++;
  }
  Slot& slot = At(index);
  slot.object = std::move(object);
  const uint64_t generation = Generation(slot.state.load(std::memory_order_relaxed));
  slot.state.store(generation << 32 | kOpen, std::memory_order_release);
  return Token(index, generation);
}

HandleTable::Slot* HandleTable::Find(HANDLE handle, uint32_t* index, uint64_t* generation) const {
  const uint64_t token = reinterpret_cast<uintptr_t>(handle);
  const uint64_t low = token & 0xFFFFFFFFu;
  if ((token & 3) != 0 || low == 0 || Generation(token) >= kGenerations) return nullptr;
  const uint64_t i = (low >> 2) - 1;
  if (i >= uint64_t{kChunks} * kChunkSlots) return nullptr;
  Slot* chunk = chunks_[i / kChunkSlots].load(std::memory_order_acquire);
  if (chunk == nullptr) return nullptr;
  *index = static_cast<uint32_t>(i);
  *generation = Generation(token);
  return &chunk[i % kChunkSlots];
}

KernelObject* HandleTable::Acquire(HANDLE handle, uint32_t* index) {
  uint64_t generation = 0;
  Slot* slot = Find(handle, index, &generation);
  if (slot == nullptr) return nullptr;
  uint64_t state = slot->state.load(std::memory_order_acquire);
  do {
    if (Generation(state) != generation || (state & kOpen) == 0) return nullptr;
  } while (!slot->state.compare_exchange_weak(state, state + kRef, std::memory_order_acquire));
  return slot->object.get();
}

void HandleTable::Release(uint32_t index) {
  const uint64_t before = At(index).state.fetch_sub(kRef, std::memory_order_acq_rel);
  if ((before & kRefs) == kRef && (before & kOpen) == 0) Free(index, before - kRef);
}

bool HandleTable::Close(HANDLE handle) {
  uint32_t index = 0;
  uint64_t generation = 0;
  Slot* slot = Find(handle, &index, &generation);
  if (slot == nullptr) return false;
  uint64_t state = slot->state.load(std::memory_order_acquire);
  // Closed and held in one step: the object outlives its notice even when
  // the calls that hold it let go meanwhile.
  do {
    if (Generation(state) != generation || (state & kOpen) == 0) return false;
  } while (!slot->state.compare_exchange_weak(state, state - kOpen + kRef, std::memory_order_acq_rel,
                                              std::memory_order_acquire));
  slot->object->HandleClosed();
  Release(index);
  return true;
}

void HandleTable::Free(uint32_t index, uint64_t state) {
  Slot& slot = At(index);
  std::shared_ptr<KernelObject> doomed = std::move(slot.object);
  slot.state.store(((Generation(state) + 1) % kGenerations) << 32, std::memory_order_release);
  {
    std::lock_guard<std::mutex> guard(lock_);
    free_.push_back(index);
  }
  // `doomed` goes here, outside the table's lock: an object's end may take
  // a while (a lock file removed).
}

}  // namespace

KernelObject::~KernelObject() = default;

HANDLE MakeHandle(std::shared_ptr<KernelObject> object) { return HandleTable::Instance().Add(std::move(object)); }

bool HandleRef::Take(HANDLE handle) {
  Drop();
  object_ = HandleTable::Instance().Acquire(handle, &slot_);
  return object_ != nullptr;
}

void HandleRef::Drop() {
  if (object_ == nullptr) return;
  HandleTable::Instance().Release(slot_);
  object_ = nullptr;
}

// [SECTION] Waits

// A wait in progress, on the waiting thread's stack. Its objects change it
// under their own lock and then this one's, and it takes itself off their
// lists under their locks before it ends, so no object touches it after.
struct Waiter {
  explicit Waiter(bool forAll) : all(forAll) {}

  std::mutex lock;
  std::condition_variable wake;
  const bool all;        // waits for all its objects: told of changes, handed nothing
  bool done = false;     // lock: handed the signal of its object at `index`
  DWORD index = 0;       // lock
  bool changed = false;  // lock: one of its objects was set (waits for all)
  bool closed = false;   // lock: the handle of one of its objects was closed
};

namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point Deadline(DWORD milliseconds) {
  return milliseconds == INFINITE ? SteadyClock::time_point::max()
                                  : SteadyClock::now() + std::chrono::milliseconds(milliseconds);
}

// Sleeps until `over` holds or the deadline passes; false on time-out.
template <class Over>
bool SleepUntil(Waiter& w, std::unique_lock<std::mutex>& mine, DWORD milliseconds, SteadyClock::time_point deadline,
           Over over) {
  if (milliseconds == INFINITE) {
    w.wake.wait(mine, over);
    return true;
  }
  return w.wake.wait_until(mine, deadline, over);
}

}  // namespace

bool Waitable::TakeLocked() {
  if (!signaled_) return false;
  if (!manual_) signaled_ = false;
  return true;
}

void Waitable::Set() {
  std::lock_guard<std::mutex> guard(lock_);
  if (signaled_) return;
  // Waits for any one object are handed the signal in the order they came;
  // an auto-reset event is spent on the first that takes it. The waiter is
  // woken under the object's lock, so it is still there.
  for (const Entry& e : waits_) {
    Waiter* w = e.waiter;
    if (w->all) continue;
    {
      std::lock_guard<std::mutex> theirs(w->lock);
      if (w->done) continue;  // released by another of its objects
      w->done = true;
      w->index = e.index;
    }
    w->wake.notify_one();
    if (!manual_) return;
  }
  // Waits for all look again: only they know whether their others are set.
  signaled_ = true;
  for (const Entry& e : waits_) {
    Waiter* w = e.waiter;
    if (!w->all) continue;
    {
      std::lock_guard<std::mutex> theirs(w->lock);
      w->changed = true;
    }
    w->wake.notify_one();
  }
}

void Waitable::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  signaled_ = false;
}

void Waitable::HandleClosed() {
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
  for (const Entry& e : waits_) {
    {
      std::lock_guard<std::mutex> theirs(e.waiter->lock);
      e.waiter->closed = true;
    }
    e.waiter->wake.notify_one();
  }
}

void Waitable::UnlistLocked(Waiter* waiter) {
  waits_.erase(std::find_if(waits_.begin(), waits_.end(), [&](const Entry& e) { return e.waiter == waiter; }));
}

DWORD Waitable::Wait(Waitable* const* objects, DWORD count, bool waitAll, DWORD milliseconds) {
  const DWORD result = waitAll ? WaitAll(objects, count, milliseconds) : WaitAny(objects, count, milliseconds);
  if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
  return result;
}

DWORD Waitable::Poll(Waitable* const* objects, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    std::lock_guard<std::mutex> guard(objects[i]->lock_);
    if (objects[i]->TakeLocked()) return WAIT_OBJECT_0 + i;
    if (objects[i]->closed_) return WAIT_FAILED;
  }
  return WAIT_TIMEOUT;
}

// Enters a waiter in each object's list, taking an object that is signalled
// meanwhile, then sleeps until an object hands it its signal. A signal
// handed to it is its own whatever else happens: it is the result even when
// the time ran out or a handle was closed as it came.
DWORD Waitable::WaitAny(Waitable* const* objects, DWORD count, DWORD milliseconds) {
  const SteadyClock::time_point deadline = Deadline(milliseconds);
  const DWORD polled = Poll(objects, count);
  if (polled != WAIT_TIMEOUT || milliseconds == 0) return polled;

  Waiter w(false);
  DWORD listed = 0;
  bool failed = false;
  for (; listed < count; ++listed) {
    Waitable* o = objects[listed];
    std::lock_guard<std::mutex> guard(o->lock_);
    std::lock_guard<std::mutex> mine(w.lock);
    if (w.done) break;
    if (o->TakeLocked()) {
      w.done = true;
      w.index = listed;
      break;
    }
    if (o->closed_) {
      failed = true;
      break;
    }
    o->waits_.push_back(Entry{&w, listed});
  }
  if (listed == count) {
    std::unique_lock<std::mutex> mine(w.lock);
    SleepUntil(w, mine, milliseconds, deadline, [&] { return w.done || w.closed; });
  }
  for (DWORD i = 0; i < listed; ++i) {
    std::lock_guard<std::mutex> guard(objects[i]->lock_);
    objects[i]->UnlistLocked(&w);
  }
  std::lock_guard<std::mutex> mine(w.lock);
  if (w.done) return WAIT_OBJECT_0 + w.index;
  return failed || w.closed ? WAIT_FAILED : WAIT_TIMEOUT;
}

// Looks at every object under all their locks, taken in address order so
// that waits for all never hold each other up; sleeps, entered in every
// list, until one of them is set or closed, and looks again.
DWORD Waitable::WaitAll(Waitable* const* objects, DWORD count, DWORD milliseconds) {
  const SteadyClock::time_point deadline = Deadline(milliseconds);
  Waitable* order[MAXIMUM_WAIT_OBJECTS];
  std::copy(objects, objects + count, order);
  std::sort(order, order + count, std::less<Waitable*>());

  Waiter w(true);
  bool listed = false;
  bool last = milliseconds == 0;
  for (;;) {
    for (DWORD i = 0; i < count; ++i) order[i]->lock_.lock();
    DWORD result = WAIT_TIMEOUT;
    bool finished = true;
    if (std::all_of(order, order + count, [](const Waitable* o) { return o->signaled_; })) {
      for (DWORD i = 0; i < count; ++i) order[i]->TakeLocked();
      result = WAIT_OBJECT_0;
    } else if (std::any_of(order, order + count, [](const Waitable* o) { return o->closed_; })) {
      result = WAIT_FAILED;
    } else if (!last) {
      finished = false;
      if (!listed) {
        for (DWORD i = 0; i < count; ++i) objects[i]->waits_.push_back(Entry{&w, i});
        listed = true;
      }
      std::lock_guard<std::mutex> mine(w.lock);
      w.changed = false;
    }
    if (finished && listed) {
      for (DWORD i = 0; i < count; ++i) order[i]->UnlistLocked(&w);
    }
    for (DWORD i = count; i-- > 0;) order[i]->lock_.unlock();
    if (finished) return result;

    std::unique_lock<std::mutex> mine(w.lock);
    // At the deadline, one last look under the locks decides.
    if (!SleepUntil(w, mine, milliseconds, deadline, [&] { return w.changed || w.closed; })) last = true;
  }
}

// [SECTION] Events and handles

namespace {

class EventObject final : public Waitable {
 public:
  using Waitable::Waitable;
  bool IsEvent() const override { return true; }
};

Waitable* AsWaitable(const HandleRef& held) { return held.get() != nullptr ? held.get()->AsWaitable() : nullptr; }

Waitable* AsEvent(const HandleRef& held) {
  Waitable* w = AsWaitable(held);
  return w != nullptr && w->IsEvent() ? w : nullptr;
}

}  // namespace

}  // namespace platform

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name != nullptr) return nullptr;
  return platform::MakeHandle(std::make_shared<platform::EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  const platform::HandleRef held(event);
  platform::Waitable* e = platform::AsEvent(held);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  const platform::HandleRef held(event);
  platform::Waitable* e = platform::AsEvent(held);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->Reset();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const platform::HandleRef held(handle);
  platform::Waitable* w = platform::AsWaitable(held);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return platform::Waitable::Wait(&w, 1, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  platform::HandleRef held[MAXIMUM_WAIT_OBJECTS];
  platform::Waitable* objects[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    held[i].Take(handles[i]);
    objects[i] = platform::AsWaitable(held[i]);
    if (objects[i] == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (std::find(objects, objects + i, objects[i]) != objects + i) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
  }
  return platform::Waitable::Wait(objects, count, waitAll != FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE handle) {
  if (!platform::HandleTable::Instance().Close(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// [SECTION] Threads

namespace platform {

Thread::Thread() : done_(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

Thread::~Thread() {
  RequestStop();
  Join();
  CloseHandle(done_);
}

bool Thread::Start(std::function<void()> body) {
  if (thread_.joinable()) return false;
  stop_.store(false, std::memory_order_release);
  ResetEvent(done_);
  thread_ = std::thread([this, body = std::move(body)]() {
    body();
    SetEvent(done_);
  });
  return true;
}

void Thread::RequestStop() { stop_.store(true, std::memory_order_release); }

bool Thread::Join(DWORD milliseconds) {
  if (!thread_.joinable()) return true;
  if (WaitForSingleObject(done_, milliseconds) != WAIT_OBJECT_0) return false;
  thread_.join();
  return true;
}

bool Thread::Running() const { return thread_.joinable() && WaitForSingleObject(done_, 0) != WAIT_OBJECT_0; }

}  // namespace platform
