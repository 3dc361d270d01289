// Locks, events and threads as the system's code uses them.
//
// - CRITICAL_SECTION is a recursive mutex (the original's critical sections
//   may be entered again by the thread that holds them).
// - Events are HANDLEs waited on with WaitForSingleObject or
//   WaitForMultipleObjects; an auto-reset event is taken by the one wait it
//   releases. Time-outs run on the real clock, never the fake one.
// - platform::Thread runs a body that polls StopRequested(): a thread is
//   asked to stop and joined, never killed.
//
// Limits: threads stop only when their body polls StopRequested.
// Depends on: the C++ thread library.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/WinTypes.h"

typedef void* HANDLE;
// What calls that open files or named objects return on failure.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

struct CRITICAL_SECTION {
  std::recursive_mutex mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

// Unnamed events only: a non-NULL name fails (returns NULL).
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT, WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + index of the first signalled handle (waitAll FALSE) or
// WAIT_OBJECT_0 when all are (waitAll TRUE); WAIT_TIMEOUT; WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

DWORD GetCurrentThreadId();

namespace platform {

// Base of every object a HANDLE stands for. CloseHandle deletes it.
class KernelObject {
 public:
  virtual ~KernelObject();
};

// An object a wait can be made on. All waitable state is guarded by one
// process-wide lock, so a wait on several objects is simple and exact. Each
// wait sleeps on a condition of its own, entered in the lists of the objects
// it waits on: setting an event wakes only the waits on that event, so idle
// threads that each watch their own event are not woken by one another's.
class Waitable : public KernelObject {
 public:
  Waitable() = default;
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;

  // Both are called with the kernel lock held.
  virtual bool IsSignaledLocked() const = 0;
  // A successful wait takes the object (an auto-reset event resets).
  virtual void AcquireLocked() {}

  static std::mutex& KernelLock();
  // Wakes the waits on this object; call after changing its signalled
  // state, lock held.
  void NotifyWaitersLocked();
  // Wakes every wait in the process: for a change that objects share (two
  // handles on one program), lock held.
  static void NotifyLocked();
  // Waits with the lock held (as `lock`) until `ready` answers true; woken
  // by a change of any of the `count` objects. False on time-out.
  static bool WaitLocked(std::unique_lock<std::mutex>& lock, Waitable* const* objects, size_t count,
                         DWORD milliseconds, const std::function<bool()>& ready);

 private:
  friend struct WaitRegistration;
  std::vector<std::condition_variable*> waiters_;  // kernel lock
};

// RAII guard for a CRITICAL_SECTION.
class CsGuard {
 public:
  explicit CsGuard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
  ~CsGuard() { LeaveCriticalSection(&cs_); }
  CsGuard(const CsGuard&) = delete;
  CsGuard& operator=(const CsGuard&) = delete;

 private:
  CRITICAL_SECTION& cs_;
};

// A worker thread that is asked to stop and joined.
class Thread {
 public:
  Thread();
  // Asks a running body to stop and joins it.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body`; false when a body is already running or unjoined.
  bool Start(std::function<void()> body);
  void RequestStop();
  bool StopRequested() const { return stop_.load(std::memory_order_acquire); }
  // Waits for the body to return, then joins. False on time-out: the thread
  // is left running and can be joined later.
  bool Join(DWORD milliseconds = INFINITE);
  bool Running() const;
  // Signalled once the body has returned (usable in WaitForSingleObject).
  HANDLE DoneHandle() const { return done_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  HANDLE done_;
};

}  // namespace platform
