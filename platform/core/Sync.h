// Locks, events and threads as the system's code uses them.
//
// - CRITICAL_SECTION is a recursive mutex (the original's critical sections
//   may be entered again by the thread that holds them).
// - A HANDLE is a token in the process's handle table, never a pointer, so
//   any value can be checked: one that names no open handle, or an object
//   of the wrong kind, fails the call (WAIT_FAILED or FALSE) with
//   ERROR_INVALID_HANDLE, and closing a handle a second time fails the same
//   way. A closed handle's token stays refused while its slot in the table
//   serves later objects under new generations: freed slots are taken
//   again oldest first, and only once 1,024 wait, so each reuse of a slot
//   comes after 1,024 closes, and a token could name another object only
//   after 2^30 reuses of its slot (2^40 closes in the process). A full
//   table takes its freed slots sooner.
// - An object lives while its handle is open or a call is using it. Closing
//   a handle that waits are on ends those waits with WAIT_FAILED
//   (ERROR_INVALID_HANDLE), unless one of their objects released them first.
// - Events are waited on with WaitForSingleObject or WaitForMultipleObjects.
//   Setting an auto-reset event releases exactly one wait: the longest
//   standing one that can take it, else the next to come. A manual-reset
//   event releases every wait until it is reset. A wait for all of several
//   objects takes them together or not at all.
// - Each object has a lock of its own, and setting, taking or polling an
//   object that no wait sleeps on takes no lock at all: a wait or a poll on
//   one object never queues behind waits on others. Time-outs run on the
//   real clock, never the fake one.
// - platform::Thread runs a body that polls StopRequested(): a thread is
//   asked to stop and joined, never killed.
//
// Limits: threads stop only when their body polls StopRequested; a wait may
//   not name one handle twice; about a million handles open at once.
// Depends on: the C++ thread library; LastError.h.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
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
// FALSE with ERROR_INVALID_HANDLE for anything but an open event handle.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT, WAIT_FAILED for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + index of the first signalled handle (waitAll FALSE) or
// WAIT_OBJECT_0 when all are (waitAll TRUE); WAIT_TIMEOUT; WAIT_FAILED with
// ERROR_INVALID_HANDLE for a bad handle, ERROR_INVALID_PARAMETER for no
// handles, too many or one named twice.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// FALSE with ERROR_INVALID_HANDLE when `handle` is not open.
BOOL CloseHandle(HANDLE handle);

DWORD GetCurrentThreadId();

namespace platform {

class Waitable;
struct Waiter;

// Base of every object a HANDLE stands for.
class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject();

  // The object as something a wait can be made on; null when it is not.
  virtual Waitable* AsWaitable() { return nullptr; }
  // The handle table calls this once, as it makes the object's handle: the
  // object may keep its state in `word`, the slot's state word, for as long
  // as the slot's generation is `generation`. The flags it keeps there.
  virtual uint64_t Bind(std::atomic<uint64_t>* word, uint64_t generation);
  // Its handle was closed. Calls that took the object before still hold it.
  virtual void HandleClosed() {}
};

// A new handle for `object`, which the handle table holds until the handle
// is closed and no call uses it any more. An object gets one handle, made
// before another thread can reach the object. NULL with
// ERROR_NOT_ENOUGH_MEMORY when the table is full.
HANDLE MakeHandle(std::shared_ptr<KernelObject> object);

// The object of an open handle, held for as long as this lasts: closing the
// handle meanwhile does not destroy it.
class HandleRef {
 public:
  HandleRef() = default;
  explicit HandleRef(HANDLE handle) { Take(handle); }
  ~HandleRef() { Drop(); }
  HandleRef(const HandleRef&) = delete;
  HandleRef& operator=(const HandleRef&) = delete;

  // Holds the object of `handle` in place of what was held; false (and
  // nothing held) when the handle is not open.
  bool Take(HANDLE handle);
  void Drop();
  KernelObject* get() const { return object_; }

 private:
  KernelObject* object_ = nullptr;
  uint32_t slot_ = 0;
};

// An object a wait can be made on: signalled or not, reset by the wait it
// releases when it is not manual-reset.
//
// Its state lives in its handle's slot in the handle table, beside the
// handle's generation, so setting, taking or polling it is one atomic step
// that also checks the handle. While waits sleep on it the object is "busy":
// its state then changes under its own lock only, and a change hands itself
// to the waiters entered in its list. No lock is shared by two objects.
class Waitable : public KernelObject {
 public:
  Waitable(bool manualReset, bool initialState);

  Waitable* AsWaitable() override { return this; }
  // An event's state is changed through its handle; other objects change
  // their own (a process when it ends).
  virtual bool IsEvent() const { return false; }
  uint64_t Bind(std::atomic<uint64_t>* word, uint64_t generation) override;
  // Ends the waits on it with WAIT_FAILED.
  void HandleClosed() override;

  // Signals it: releases one wait (auto-reset) or every wait (manual).
  // Before it has a handle or once the handle is closed, no wait can see
  // it, and a set or reset changes nothing.
  void Set();
  void Reset();

  // The waits of WaitForMultipleObjects on distinct objects, held by the
  // caller; sets the last error when it fails.
  static DWORD Wait(Waitable* const* objects, DWORD count, bool waitAll, DWORD milliseconds);

 private:
  struct Entry {
    Waiter* waiter;
    DWORD index;  // of this object in the waiter's list
  };

  // Changes the state word by `change` unless the slot has moved on to
  // another generation (false).
  template <class Change>
  bool Update(Change change);
  // Takes the object when it is signalled; lock held, or not busy.
  bool Take();
  // Takes it without its lock unless it is busy. Sets *closed when its
  // handle is closed.
  bool TryTake(bool* closed);
  bool IsOpen() const;
  void BusyLocked();
  void UnlistLocked(Waiter* waiter);
  static DWORD Poll(Waitable* const* objects, DWORD count);
  static DWORD WaitAny(Waitable* const* objects, DWORD count, DWORD milliseconds);
  static DWORD WaitAll(Waitable* const* objects, DWORD count, DWORD milliseconds);

  std::mutex lock_;
  std::atomic<uint64_t> own_;            // the state until the object has a handle
  std::atomic<uint64_t>* word_ = &own_;  // the state: its handle's slot once it has one
  uint64_t generation_ = 0;              // the slot's while it holds the object
  std::vector<Entry> waits_;             // lock_; in the order the waits came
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

  // Starts `body`; false when a body is already running or unjoined, or
  // when the thread got no handle (the handle table was full as it was
  // made; ERROR_NOT_ENOUGH_MEMORY): such a thread never runs, and goes
  // quietly.
  bool Start(std::function<void()> body);
  void RequestStop();
  bool StopRequested() const { return stop_.load(std::memory_order_acquire); }
  // Waits for the body to return, then joins. False on time-out: the thread
  // is left running and can be joined later.
  bool Join(DWORD milliseconds = INFINITE);
  bool Running() const;
  // Signalled once the body has returned (usable in WaitForSingleObject);
  // NULL when the thread got no handle.
  HANDLE DoneHandle() const { return done_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  HANDLE done_;
};

}  // namespace platform
