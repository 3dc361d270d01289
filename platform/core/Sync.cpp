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

// A slot's state word. A waitable object keeps its own state in its
// handle's slot, so one atomic step both checks a handle and changes or
// takes the object.
constexpr uint64_t kOpen = 1;          // the handle is open
constexpr uint64_t kSignaled = 1 << 1;
constexpr uint64_t kBusy = 1 << 2;  // waits sleep on it: its state changes under its lock only
constexpr uint64_t kWaitable = 1 << 3;
constexpr uint64_t kEvent = 1 << 4;
constexpr uint64_t kManual = 1 << 5;
constexpr uint64_t kRef = 1 << 6;  // bits 6-31 count the calls that hold the object
constexpr uint64_t kRefs = 0xFFFFFFC0u;
// Bits 32-61: the slot's generation, which moves on when the slot is freed.
constexpr uint64_t kGenerations = uint64_t{1} << 30;

uint64_t Generation(uint64_t word) { return word >> 32; }

// Whether `word` is that of an open handle of generation `generation` on an
// object with all of `kinds`.
bool Names(uint64_t word, uint64_t generation, uint64_t kinds) {
  return Generation(word) == generation && (word & kOpen) != 0 && (word & kinds) == kinds;
}

// Every open handle, as a slot holding the object. A handle is the token
// ((generation << 32) | (slot + 1) << 2): never 0 nor all ones, and a token
// whose slot was freed and used again names a later generation, so a stale
// or made-up value is refused rather than taken for another object.
//
// Looking a handle up takes no lock: one compare-and-swap on the slot's
// state word both checks the token and counts the call that holds the
// object, so calls on different objects never meet. The object goes when
// its handle is closed and the last call holding it lets go. Slots are
// never freed, so a word can be looked at whatever became of its handle.
//
// A freed slot waits in a queue, and the oldest is taken again only once
// kReuseAfter wait (fresh slots are given meanwhile): every reuse of a slot
// then comes after kReuseAfter closes, so a token's generation comes round
// to name a new object only after 2^30 times that many (2^40). Only a full
// table takes the oldest sooner.
class HandleTable {
 public:
  static HandleTable& Instance() {
    // Never destroyed: threads may use handles while the process exits.
    static auto* table = new HandleTable;
    return *table;
  }

  HANDLE Add(std::shared_ptr<KernelObject> object);
  // The state word of the slot a token names and the token's generation,
  // or null for a value that names no slot.
  std::atomic<uint64_t>* Word(HANDLE handle, uint64_t* generation) const {
    uint32_t index = 0;
    Slot* slot = Find(handle, &index, generation);
    return slot != nullptr ? &slot->state : nullptr;
  }
  // The object of an open handle, counted as held until Release(*index).
  KernelObject* Acquire(HANDLE handle, uint32_t* index);
  void Release(uint32_t index);
  bool Close(HANDLE handle);

 private:
  static constexpr uint32_t kChunkSlots = 1024;
  static constexpr uint32_t kChunks = 1024;
  static constexpr uint32_t kSlots = kChunkSlots * kChunks;
  // One chunk: a program that keeps few handles open cycles through two.
  static constexpr uint32_t kReuseAfter = kChunkSlots;

  // A cache line each: threads busy with their own objects do not slow
  // down one another's.
  struct alignas(64) Slot {
    std::atomic<uint64_t> state{0};
    std::shared_ptr<KernelObject> object;  // while open or held
    uint32_t next = 0;                     // lock_: the slot freed after it, while it waits
  };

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
  uint32_t oldest_ = 0, newest_ = 0;         // the queue of freed slots, through Slot::next
  uint32_t waiting_ = 0;                     // slots in it
  uint32_t used_ = 0;                        // slots ever given out
};

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
  std::lock_guard<std::mutex> guard(lock_);
  uint32_t index;
  if (waiting_ >= kReuseAfter || (used_ == kSlots && waiting_ > 0)) {
    index = oldest_;
    oldest_ = At(index).next;
    --waiting_;
  } else {
    if (used_ == kSlots) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (used_ % kChunkSlots == 0) chunks_[used_ / kChunkSlots].store(new Slot[kChunkSlots], std::memory_order_release);
    index = used_++;
  }
  Slot& slot = At(index);
  const uint64_t generation = Generation(slot.state.load(std::memory_order_relaxed));
  const uint64_t flags = object->Bind(&slot.state, generation);
  slot.object = std::move(object);
  slot.state.store(generation << 32 | kOpen | flags, std::memory_order_release);
  return Token(index, generation);
}

HandleTable::Slot* HandleTable::Find(HANDLE handle, uint32_t* index, uint64_t* generation) const {
  const uint64_t token = reinterpret_cast<uintptr_t>(handle);
  const uint64_t low = token & 0xFFFFFFFFu;
  if ((token & 3) != 0 || low == 0 || Generation(token) >= kGenerations) return nullptr;
  const uint64_t i = (low >> 2) - 1;
  if (i >= kSlots) return nullptr;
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
    if (!Names(state, generation, 0)) return nullptr;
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
    if (!Names(state, generation, 0)) return false;
  } while (!slot->state.compare_exchange_weak(state, (state & ~kOpen) + kRef, std::memory_order_acq_rel,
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
    if (waiting_ == 0) {
      oldest_ = index;
    } else {
      At(newest_).next = index;
    }
    newest_ = index;
    ++waiting_;
  }
  // `doomed` goes here, outside the table's lock: an object's end may take
  // a while (a lock file removed).
}

}  // namespace

KernelObject::~KernelObject() = default;

uint64_t KernelObject::Bind(std::atomic<uint64_t>*, uint64_t) { return 0; }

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
  // Sets of its objects so far (waits for all): changed under `lock`, read
  // without it under the objects' locks.
  std::atomic<uint32_t> changes{0};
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

// Sets and clears state bits of a handle's object in one step, unless the
// object is busy (false: the caller goes by the object's lock) or the word
// is not that of an open handle of generation `generation` with `kinds`
// (*named false).
bool QuickChange(std::atomic<uint64_t>* word, uint64_t generation, uint64_t kinds, uint64_t set, uint64_t clear,
                 bool* named) {
  uint64_t state = word->load(std::memory_order_relaxed);
  for (;;) {
    *named = Names(state, generation, kinds);
    if (!*named) return true;
    if ((state & kBusy) != 0) return false;
    if (word->compare_exchange_weak(state, (state | set) & ~clear, std::memory_order_acq_rel,
                                    std::memory_order_relaxed)) {
      return true;
    }
  }
}

}  // namespace

Waitable::Waitable(bool manualReset, bool initialState)
    : own_((manualReset ? kManual : 0) | (initialState ? kSignaled : 0)) {}

uint64_t Waitable::Bind(std::atomic<uint64_t>* word, uint64_t generation) {
  const uint64_t state = own_.load(std::memory_order_relaxed);
  word_ = word;
  generation_ = generation;
  return kWaitable | (IsEvent() ? kEvent : 0) | (state & (kManual | kSignaled));
}

template <class Change>
bool Waitable::Update(Change change) {
  uint64_t state = word_->load(std::memory_order_relaxed);
  do {
    if (Generation(state) != generation_) return false;
  } while (!word_->compare_exchange_weak(state, change(state), std::memory_order_acq_rel, std::memory_order_relaxed));
  return true;
}

bool Waitable::Take() {
  bool taken = false;
  Update([&](uint64_t state) {
    taken = (state & kSignaled) != 0;
    return taken && (state & kManual) == 0 ? state & ~kSignaled : state;
  });
  return taken;
}

bool Waitable::TryTake(bool* closed) {
  uint64_t state = word_->load(std::memory_order_acquire);
  while ((state & kBusy) == 0) {
    if ((state & kSignaled) == 0) {
      *closed = !Names(state, generation_, 0);
      return false;
    }
    if ((state & kManual) != 0) return true;
    if (word_->compare_exchange_weak(state, state & ~kSignaled, std::memory_order_acquire)) return true;
  }
  std::lock_guard<std::mutex> guard(lock_);
  if (Take()) return true;
  *closed = !IsOpen();
  return false;
}

bool Waitable::IsOpen() const { return Names(word_->load(std::memory_order_acquire), generation_, 0); }

void Waitable::BusyLocked() {
  Update([](uint64_t state) { return state | kBusy; });
}

void Waitable::UnlistLocked(Waiter* waiter) {
  waits_.erase(std::find_if(waits_.begin(), waits_.end(), [&](const Entry& e) { return e.waiter == waiter; }));
  if (waits_.empty()) Update([](uint64_t state) { return state & ~kBusy; });
}

void Waitable::Set() {
  bool named = false;
  if (QuickChange(word_, generation_, 0, kSignaled, 0, &named)) return;
  std::lock_guard<std::mutex> guard(lock_);
  const uint64_t state = word_->load(std::memory_order_relaxed);
  if (Generation(state) != generation_) return;
  // Waits for any one object are handed the signal in the order they came;
  // an auto-reset event is spent on the first that takes it. The waiter is
  // woken under the object's lock, so it is still there.
  if ((state & kSignaled) == 0) {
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
      if ((state & kManual) == 0) return;
    }
  }
  // Waits for all look again: only they know whether their others are set.
  Update([](uint64_t s) { return s | kSignaled; });
  for (const Entry& e : waits_) {
    Waiter* w = e.waiter;
    if (!w->all) continue;
    {
      std::lock_guard<std::mutex> theirs(w->lock);
      w->changes.fetch_add(1, std::memory_order_relaxed);
    }
    w->wake.notify_one();
  }
}

void Waitable::Reset() {
  bool named = false;
  if (QuickChange(word_, generation_, 0, 0, kSignaled, &named)) return;
  std::lock_guard<std::mutex> guard(lock_);
  Update([](uint64_t state) { return state & ~kSignaled; });
}

void Waitable::HandleClosed() {
  std::lock_guard<std::mutex> guard(lock_);
  for (const Entry& e : waits_) {
    {
      std::lock_guard<std::mutex> theirs(e.waiter->lock);
      e.waiter->closed = true;
    }
    e.waiter->wake.notify_one();
  }
}

DWORD Waitable::Wait(Waitable* const* objects, DWORD count, bool waitAll, DWORD milliseconds) {
  const DWORD result = waitAll ? WaitAll(objects, count, milliseconds) : WaitAny(objects, count, milliseconds);
  if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
  return result;
}

DWORD Waitable::Poll(Waitable* const* objects, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    bool closed = false;
    if (objects[i]->TryTake(&closed)) return WAIT_OBJECT_0 + i;
    if (closed) return WAIT_FAILED;
  }
  return WAIT_TIMEOUT;
}

// Enters a waiter in each object's list, making the object busy and taking
// it if it is signalled meanwhile, then sleeps until an object hands it its
// signal. A signal handed to it is its own whatever else happens: it is the
// result even when the time ran out or a handle was closed as it came.
DWORD Waitable::WaitAny(Waitable* const* objects, DWORD count, DWORD milliseconds) {
  const DWORD polled = Poll(objects, count);
  if (polled != WAIT_TIMEOUT || milliseconds == 0) return polled;
  const SteadyClock::time_point deadline = Deadline(milliseconds);

  Waiter w(false);
  DWORD listed = 0;
  bool failed = false;
  for (; listed < count; ++listed) {
    Waitable* o = objects[listed];
    std::lock_guard<std::mutex> guard(o->lock_);
    std::lock_guard<std::mutex> mine(w.lock);
    if (w.done) break;
    // Busy before it is looked at: a set from now on comes by the lock.
    o->BusyLocked();
    o->waits_.push_back(Entry{&w, listed});
    if (o->Take()) {
      w.done = true;
      w.index = listed;
    } else if (!o->IsOpen()) {
      failed = true;
    } else {
      continue;
    }
    o->UnlistLocked(&w);
    break;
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
// that waits for all never hold each other up, with the objects busy and
// the waiter in their lists; sleeps until one of them is set or closed, and
// looks again.
DWORD Waitable::WaitAll(Waitable* const* objects, DWORD count, DWORD milliseconds) {
  const SteadyClock::time_point deadline = Deadline(milliseconds);
  Waitable* order[MAXIMUM_WAIT_OBJECTS];
  std::copy(objects, objects + count, order);
  std::sort(order, order + count, std::less<Waitable*>());

  Waiter w(true);
  bool last = milliseconds == 0;
  for (bool first = true;; first = false) {
    for (DWORD i = 0; i < count; ++i) order[i]->lock_.lock();
    if (first) {
      for (DWORD i = 0; i < count; ++i) {
        objects[i]->BusyLocked();
        objects[i]->waits_.push_back(Entry{&w, i});
      }
    }
    // Sets from here on come after this look.
    const uint32_t seen = w.changes.load(std::memory_order_relaxed);
    DWORD result = WAIT_TIMEOUT;
    bool finished = true;
    auto signaled = [](const Waitable* o) { return (o->word_->load(std::memory_order_acquire) & kSignaled) != 0; };
    if (std::all_of(order, order + count, signaled)) {
      for (DWORD i = 0; i < count; ++i) order[i]->Take();
      result = WAIT_OBJECT_0;
    } else if (!std::all_of(order, order + count, [](const Waitable* o) { return o->IsOpen(); })) {
      result = WAIT_FAILED;
    } else {
      finished = last;
    }
    if (finished) {
      for (DWORD i = 0; i < count; ++i) order[i]->UnlistLocked(&w);
    }
    for (DWORD i = count; i-- > 0;) order[i]->lock_.unlock();
    if (finished) return result;

    std::unique_lock<std::mutex> mine(w.lock);
    // At the deadline, one last look under the locks decides.
    auto over = [&] { return w.changes.load(std::memory_order_relaxed) != seen || w.closed; };
    if (!SleepUntil(w, mine, milliseconds, deadline, over)) last = true;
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

// Sets or resets an event by its handle: in one step while no wait sleeps
// on it, else by the object's lock.
BOOL ChangeEvent(HANDLE event, bool set) {
  uint64_t generation = 0;
  std::atomic<uint64_t>* word = HandleTable::Instance().Word(event, &generation);
  bool named = false;
  if (word != nullptr && QuickChange(word, generation, kEvent, set ? kSignaled : 0, set ? 0 : kSignaled, &named) &&
      named) {
    return TRUE;
  }
  const HandleRef held(event);
  Waitable* e = AsEvent(held);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (set) {
    e->Set();
  } else {
    e->Reset();
  }
  return TRUE;
}

// A wait on one object settled in one step: taken or polled while no wait
// sleeps on it. False when the wait must go the long way.
bool QuickWait(HANDLE handle, DWORD milliseconds, DWORD* result) {
  uint64_t generation = 0;
  std::atomic<uint64_t>* word = HandleTable::Instance().Word(handle, &generation);
  if (word == nullptr) return false;
  uint64_t state = word->load(std::memory_order_acquire);
  for (;;) {
    if (!Names(state, generation, kWaitable) || (state & kBusy) != 0) return false;
    if ((state & kSignaled) == 0) {
      *result = WAIT_TIMEOUT;
      return milliseconds == 0;
    }
    *result = WAIT_OBJECT_0;
    if ((state & kManual) != 0) return true;
    if (word->compare_exchange_weak(state, state & ~kSignaled, std::memory_order_acquire)) return true;
  }
}

}  // namespace

}  // namespace platform

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name != nullptr) return nullptr;
  return platform::MakeHandle(std::make_shared<platform::EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) { return platform::ChangeEvent(event, true); }

BOOL ResetEvent(HANDLE event) { return platform::ChangeEvent(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  DWORD result = WAIT_FAILED;
  if (platform::QuickWait(handle, milliseconds, &result)) return result;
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
  if (done_ != nullptr) CloseHandle(done_);
}

bool Thread::Start(std::function<void()> body) {
  if (done_ == nullptr) {
    // Made while the handle table was full: nothing could tell when the
    // body returns, so it could never be joined.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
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
