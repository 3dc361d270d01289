// Critical sections, events, waits and threads.
//
// Limits: see Sync.h.
// Depends on: the C++ thread library, gettid.
#include "platform/core/Sync.h"

#include <chrono>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

void InitializeCriticalSection(CRITICAL_SECTION*) {}
void DeleteCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.lock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return cs->mutex.try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->mutex.unlock(); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

namespace platform {

namespace {

// Every wait in progress, for NotifyLocked; guarded by the kernel lock and
// never destroyed, as waits may run while the process exits.
std::vector<std::condition_variable*>& AllWaits() {
  static auto* waits = new std::vector<std::condition_variable*>;
  return *waits;
}

void Unlist(std::vector<std::condition_variable*>* list, std::condition_variable* wait) {
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i] == wait) {
      (*list)[i] = list->back();
      list->pop_back();
      return;
    }
  }
}

class EventObject : public Waitable {
 public:
  EventObject(bool manual, bool initial) : manual_(manual), signaled_(initial) {}
  bool IsSignaledLocked() const override { return signaled_; }
  void AcquireLocked() override {
    if (!manual_) signaled_ = false;
  }
  void SetLocked(bool on) { signaled_ = on; }

 private:
  bool manual_;
  bool signaled_;
};

Waitable* AsWaitable(HANDLE h) { return dynamic_cast<Waitable*>(static_cast<KernelObject*>(h)); }
EventObject* AsEvent(HANDLE h) { return dynamic_cast<EventObject*>(static_cast<KernelObject*>(h)); }

}  // namespace

KernelObject::~KernelObject() = default;

std::mutex& Waitable::KernelLock() {
  static std::mutex lock;
  return lock;
}

// A wait's condition entered in the lists of the objects it waits on (and
// in the list of all waits) for as long as the wait lasts.
struct WaitRegistration {
  WaitRegistration(Waitable* const* objects, size_t count) : objects_(objects), count_(count) {
    for (size_t i = 0; i < count_; ++i) objects_[i]->waiters_.push_back(&condition);
    AllWaits().push_back(&condition);
  }
  ~WaitRegistration() {
    for (size_t i = 0; i < count_; ++i) Unlist(&objects_[i]->waiters_, &condition);
    Unlist(&AllWaits(), &condition);
  }
  WaitRegistration(const WaitRegistration&) = delete;
  WaitRegistration& operator=(const WaitRegistration&) = delete;

  std::condition_variable condition;

 private:
  Waitable* const* objects_;
  size_t count_;
};

void Waitable::NotifyWaitersLocked() {
  for (std::condition_variable* wait : waiters_) wait->notify_one();
}

void Waitable::NotifyLocked() {
  for (std::condition_variable* wait : AllWaits()) wait->notify_one();
}

bool Waitable::WaitLocked(std::unique_lock<std::mutex>& lock, Waitable* const* objects, size_t count,
                          DWORD milliseconds, const std::function<bool()>& ready) {
  if (ready()) return true;
  WaitRegistration registration(objects, count);
  if (milliseconds == INFINITE) {
    registration.condition.wait(lock, ready);
    return true;
  }
  return registration.condition.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

}  // namespace platform

using platform::Waitable;

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name != nullptr) return nullptr;
  return static_cast<platform::KernelObject*>(new platform::EventObject(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  auto* e = platform::AsEvent(event);
  if (e == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Waitable::KernelLock());
  e->SetLocked(true);
  e->NotifyWaitersLocked();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto* e = platform::AsEvent(event);
  if (e == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Waitable::KernelLock());
  e->SetLocked(false);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) return WAIT_FAILED;
  std::vector<Waitable*> objects(count);
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = platform::AsWaitable(handles[i]);
    if (objects[i] == nullptr) return WAIT_FAILED;
  }
  std::unique_lock<std::mutex> lock(Waitable::KernelLock());
  DWORD found = WAIT_TIMEOUT;
  auto ready = [&]() {
    if (waitAll) {
      for (auto* o : objects)
        if (!o->IsSignaledLocked()) return false;
      found = WAIT_OBJECT_0;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->IsSignaledLocked()) {
        found = WAIT_OBJECT_0 + i;
        return true;
      }
    }
    return false;
  };
  if (!Waitable::WaitLocked(lock, objects.data(), objects.size(), milliseconds, ready)) return WAIT_TIMEOUT;
  if (waitAll) {
    for (auto* o : objects) o->AcquireLocked();
  } else {
    objects[found - WAIT_OBJECT_0]->AcquireLocked();
  }
  return found;
}

BOOL CloseHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<platform::KernelObject*>(handle);
  return TRUE;
}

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
