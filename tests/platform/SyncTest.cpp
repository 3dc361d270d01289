#include "platform/core/Sync.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/LastError.h"
#include "platform/core/NamedObjects.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ProcStat.h"

namespace {

// The slot of the handle table a token names: its low half.
uintptr_t SlotOf(HANDLE handle) { return reinterpret_cast<uintptr_t>(handle) & 0xFFFFFFFFu; }

// More than the handle table holds: a loop of makes and closes bounded by
// it ends whatever the table's queue of freed slots held before.
constexpr int kPastTheTable = (1 << 20) + 4096;

// Whether thread `tid` of this process sleeps (in a wait, here).
bool Asleep(DWORD tid) {
  return orvtest::ReadProcStat("/proc/self/task/" + std::to_string(tid) + "/stat").state == 'S';
}

// A thread that makes one wait and keeps its result and last error.
struct WaitingThread {
  template <class Wait>
  void Start(Wait wait) {
    thread.Start([this, wait] {
      tid = GetCurrentThreadId();
      result = wait();
      error = GetLastError();
    });
  }
  // True once the thread sleeps in its wait.
  bool Waiting() {
    return orvtest::WaitUntil([&] { return tid.load() != 0 && Asleep(tid.load()); }, orvtest::kHangMs);
  }

  platform::Thread thread;
  std::atomic<DWORD> tid{0};
  std::atomic<DWORD> result{WAIT_TIMEOUT + 1};
  std::atomic<DWORD> error{0};
};

}  // namespace

TEST(Sync, CriticalSectionIsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(Sync, AutoResetEventReleasesOneWait) {
  HANDLE e = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(e, 0));
  CloseHandle(e);
}

TEST(Sync, ManualResetEventStaysSignalledUntilReset) {
  HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(e, 10));
  SetEvent(e);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(e, 0));
  ResetEvent(e);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(e, 0));
  CloseHandle(e);
}

TEST(Sync, WaitForMultipleReportsTheFirstSignalledAndTimesOutOnTheRealClock) {
  platform::FakeClock frozen;  // waits must not depend on the fake clock
  HANDLE e[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, e, FALSE, 20));
  SetEvent(e[1]);
  EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(2, e, FALSE, 0));
  SetEvent(e[0]);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, e, TRUE, 0));
  SetEvent(e[1]);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, e, TRUE, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, e, FALSE, 0));  // both taken
  for (HANDLE h : e) CloseHandle(h);
}

TEST(Sync, BadHandlesAndNamedEventsFail) {
  EXPECT_EQ(nullptr, CreateEvent(nullptr, FALSE, FALSE, "named"));
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(nullptr, 0));
  EXPECT_EQ(FALSE, SetEvent(nullptr));
  EXPECT_EQ(FALSE, CloseHandle(nullptr));
}

TEST(Sync, EventWakesAWaiterInAnotherThread) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  platform::Thread t;
  std::atomic<DWORD> result{WAIT_FAILED};
  t.Start([&] { result = WaitForSingleObject(e, orvtest::kHangMs); });
  Sleep(10);
  SetEvent(e);
  EXPECT_TRUE(t.Join(orvtest::kHangMs));
  EXPECT_EQ(WAIT_OBJECT_0, result.load());
  CloseHandle(e);
}

TEST(Sync, ThreadStopsWhenAskedAndIsJoined) {
  platform::Thread t;
  std::atomic<int> rounds{0};
  ASSERT_TRUE(t.Start([&] {
    while (!t.StopRequested()) {
      ++rounds;
      Sleep(1);
    }
  }));
  EXPECT_FALSE(t.Start([] {}));  // one body at a time
  EXPECT_TRUE(t.Running());
  // Let the body run at least once, however busy the machine is.
  for (int i = 0; i < orvtest::kHangMs && rounds.load() == 0; ++i) Sleep(1);
  EXPECT_FALSE(t.Join(20));  // still running: the join times out, nothing is killed
  t.RequestStop();
  EXPECT_TRUE(t.Join(orvtest::kHangMs));
  EXPECT_FALSE(t.Running());
  EXPECT_GT(rounds.load(), 0);
  EXPECT_TRUE(t.Start([] {}));  // reusable once joined
  EXPECT_TRUE(t.Join());
}

TEST(Sync, DestructorStopsARunningThread) {
  std::atomic<bool> ended{false};
  {
    platform::Thread t;
    t.Start([&] {
      while (!t.StopRequested()) Sleep(1);
      ended = true;
    });
  }
  EXPECT_TRUE(ended.load());
}

// A thread made while the handle table is full gets no handle: it does not
// start, says why as the table does, and goes without a fault. A suite of
// its own, as it fills the table of its process.
TEST(SyncFullTable, AThreadWithoutAHandleDoesNotStartAndGoesQuietly) {
  std::vector<HANDLE> filling;
  for (int i = 0; i < kPastTheTable; ++i) {
    HANDLE h = platform::MakeHandle(std::make_shared<platform::KernelObject>());
    if (h == nullptr) break;
    filling.push_back(h);
  }
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
  std::atomic<bool> ran{false};
  {
    platform::Thread t;
    EXPECT_EQ(nullptr, t.DoneHandle());
    SetLastError(0);
    EXPECT_FALSE(t.Start([&] { ran = true; }));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
    EXPECT_FALSE(t.Running());
    EXPECT_TRUE(t.Join(0));
    SetLastError(0);
  }
  EXPECT_EQ(0u, GetLastError()) << "the end of a thread without a handle touches nothing";
  EXPECT_FALSE(ran.load());
  for (HANDLE h : filling) EXPECT_TRUE(CloseHandle(h));
  platform::Thread again;
  EXPECT_TRUE(again.Start([&] { ran = true; }));
  EXPECT_TRUE(again.Join(orvtest::kHangMs));
  EXPECT_TRUE(ran.load());
}

// Closed handles' slots come back oldest first, and each only after more
// than a thousand other handles were closed since: a stale token could
// name a new object only after 2^30 reuses of its slot.
TEST(Sync, FreedSlotsComeBackOldestFirstAndOnlyAfterAThousandOtherCloses) {
  HANDLE h[3];
  for (HANDLE& e : h) e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const uintptr_t slots[3] = {SlotOf(h[2]), SlotOf(h[0]), SlotOf(h[1])};  // in the order they are closed
  for (HANDLE e : {h[2], h[0], h[1]}) CloseHandle(e);
  // One made and closed at a time, so the queue keeps its length.
  std::vector<uintptr_t> taken;
  for (int i = 0; i < kPastTheTable && std::find(taken.begin(), taken.end(), slots[2]) == taken.end(); ++i) {
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, e);
    taken.push_back(SlotOf(e));
    CloseHandle(e);
  }
  size_t at[3];
  for (int k = 0; k < 3; ++k) {
    at[k] = static_cast<size_t>(std::find(taken.begin(), taken.end(), slots[k]) - taken.begin());
    ASSERT_LT(at[k], taken.size()) << "slot " << k << " never came back";
  }
  EXPECT_EQ(at[0] + 1, at[1]);
  EXPECT_EQ(at[1] + 1, at[2]);
  // Ahead of the first came back, at least 1,024 closes: its own, the
  // other two, and 1,021 of the loop's.
  EXPECT_GE(at[0], 1021u);
}

// Waits in other threads on one or several events: each is woken by a change
// of any object it waits on, and only a wait that is satisfied returns.
TEST(Sync, WaitsInOtherThreadsWakeOnAnyOfTheirObjects) {
  struct Case {
    const char* name;
    BOOL waitAll;
    std::vector<int> set;  // events set one after another, by index
    DWORD expected;
  };
  const Case cases[] = {
      {"the first of two", FALSE, {0}, WAIT_OBJECT_0},
      {"the second of two", FALSE, {1}, WAIT_OBJECT_0 + 1},
      {"all of two, one by one", TRUE, {1, 0}, WAIT_OBJECT_0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE e[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    HANDLE other = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> result{WAIT_FAILED};
    std::atomic<DWORD> bystander{WAIT_FAILED};
    platform::Thread waiter;
    platform::Thread watcher;  // waits on an event nobody sets until the end
    waiter.Start([&] { result = WaitForMultipleObjects(2, e, c.waitAll, orvtest::kHangMs); });
    watcher.Start([&] { bystander = WaitForSingleObject(other, orvtest::kHangMs); });
    for (int index : c.set) {
      Sleep(5);
      SetEvent(e[index]);
    }
    EXPECT_TRUE(waiter.Join(orvtest::kHangMs));
    EXPECT_EQ(c.expected, result.load());
    EXPECT_EQ(WAIT_FAILED, bystander.load());  // still waiting
    SetEvent(other);
    EXPECT_TRUE(watcher.Join(orvtest::kHangMs));
    EXPECT_EQ(WAIT_OBJECT_0, bystander.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, e, FALSE, 0));  // the wait took what woke it
    for (HANDLE h : e) CloseHandle(h);
    CloseHandle(other);
  }
}

// Two threads on one manual-reset event both wake when it is set; an
// auto-reset event set once releases exactly one of two waits.
TEST(Sync, OneEventWakesAllItsWaitersOrOneForAutoReset) {
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> woken{0};
  platform::Thread a, b;
  a.Start([&] { woken += WaitForSingleObject(manual, orvtest::kHangMs) == WAIT_OBJECT_0; });
  b.Start([&] { woken += WaitForSingleObject(manual, orvtest::kHangMs) == WAIT_OBJECT_0; });
  Sleep(5);
  SetEvent(manual);
  EXPECT_TRUE(a.Join(orvtest::kHangMs));
  EXPECT_TRUE(b.Join(orvtest::kHangMs));
  EXPECT_EQ(2, woken.load());

  HANDLE single = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  woken = 0;
  a.Start([&] { woken += WaitForSingleObject(single, orvtest::kHangMs) == WAIT_OBJECT_0; });
  b.Start([&] { woken += WaitForSingleObject(single, orvtest::kHangMs) == WAIT_OBJECT_0; });
  Sleep(5);
  SetEvent(single);
  for (int i = 0; i < orvtest::kHangMs && woken.load() == 0; ++i) Sleep(1);
  EXPECT_EQ(1, woken.load());
  SetEvent(single);  // the other wait
  EXPECT_TRUE(a.Join(orvtest::kHangMs));
  EXPECT_TRUE(b.Join(orvtest::kHangMs));
  EXPECT_EQ(2, woken.load());
  CloseHandle(manual);
  CloseHandle(single);
}

// Every call that takes a handle refuses one that names no open object of
// its kind, whatever its value, and touches nothing else: not the event that
// took the closed handle's place, not the good handle waited on beside it.
class SyncBadHandles : public ::testing::Test {
 protected:
  SyncBadHandles() {
    closed_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(closed_);
    // Events made and closed until one takes the closed one's slot.
    for (int i = 0; i < kPastTheTable; ++i) {
      successor_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
      if (SlotOf(successor_) == SlotOf(closed_)) break;
      CloseHandle(successor_);
    }
    mapping_ = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                 ("sync-test-" + std::to_string(GetCurrentProcessId())).c_str());
    good_ = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  }
  ~SyncBadHandles() override {
    CloseHandle(successor_);
    CloseHandle(mapping_);
    CloseHandle(good_);
  }

  struct Case {
    const char* name;
    HANDLE handle;
    bool closable;  // an open handle of another kind
  };
  std::vector<Case> Cases() {
    int local = 0;
    return {
        {"NULL", nullptr, false},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, false},
        {"closed", closed_, false},
        {"closed, one bit on", reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(closed_) | 1), false},
        {"another generation", reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(successor_) + (uintptr_t{1} << 32)),
         false},
        {"a heap address", heap_.get(), false},
        {"a stack address", &local, false},
        {"a mapping", mapping_, true},
    };
  }

  HANDLE closed_, successor_, mapping_, good_;
  std::unique_ptr<int> heap_ = std::make_unique<int>(0);
};

TEST_F(SyncBadHandles, FailWithInvalidHandleAndTouchNothingElse) {
  ASSERT_NE(nullptr, mapping_);
  ASSERT_EQ(SlotOf(closed_), SlotOf(successor_));
  ASSERT_NE(closed_, successor_);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    auto expectRefused = [](bool refused) {
      EXPECT_TRUE(refused);
      EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
      SetLastError(0);
    };
    expectRefused(WaitForSingleObject(c.handle, 0) == WAIT_FAILED);
    expectRefused(WaitForSingleObject(c.handle, 50) == WAIT_FAILED);
    const HANDLE pair[2] = {good_, c.handle};
    expectRefused(WaitForMultipleObjects(2, pair, FALSE, 0) == WAIT_FAILED);
    expectRefused(WaitForMultipleObjects(2, pair, TRUE, 0) == WAIT_FAILED);
    expectRefused(SetEvent(c.handle) == FALSE);
    expectRefused(ResetEvent(c.handle) == FALSE);
    if (!c.closable) expectRefused(CloseHandle(c.handle) == FALSE);
  }
  EXPECT_EQ(nullptr, MapViewOfFile(good_, FILE_MAP_READ, 0, 0, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(good_, 0));  // no failed wait took it
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(successor_, 0));
  EXPECT_TRUE(SetEvent(successor_));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(successor_, 0));
  EXPECT_TRUE(CloseHandle(mapping_));
  EXPECT_FALSE(CloseHandle(mapping_));
  mapping_ = nullptr;
}

TEST(Sync, WaitsOnNoHandlesTooManyOrOneTwiceAreRefused) {
  HANDLE e[MAXIMUM_WAIT_OBJECTS + 1];
  for (HANDLE& h : e) h = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  const HANDLE twice[2] = {e[0], e[0]};
  struct Case {
    const char* name;
    DWORD count;
    const HANDLE* handles;
  } cases[] = {
      {"none", 0, e},
      {"too many", MAXIMUM_WAIT_OBJECTS + 1, e},
      {"no array", 1, nullptr},
      {"one twice", 2, twice},
  };
  for (const Case& c : cases) {
    for (BOOL all : {FALSE, TRUE}) {
      SCOPED_TRACE(std::string(c.name) + (all ? ", all" : ", any"));
      SetLastError(0);
      EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(c.count, c.handles, all, 0));
      EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, e, TRUE, 0));
  for (HANDLE h : e) CloseHandle(h);
}

// An object outlives its handle while a call holds it, and goes with the
// last holder; a closed handle is refused even while its object lives on.
TEST(Sync, ObjectLivesWhileHeldAndGoesWithItsLastHolder) {
  struct Probe : platform::Waitable {
    explicit Probe(bool* gone) : Waitable(true, false), gone_(gone) {}
    ~Probe() override { *gone_ = true; }
    bool* gone_;
  };
  bool gone = false;
  HANDLE h = platform::MakeHandle(std::make_shared<Probe>(&gone));
  {
    platform::HandleRef held(h);
    ASSERT_NE(nullptr, held.get());
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(gone);
    EXPECT_EQ(nullptr, platform::HandleRef(h).get());
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(h, 0));
  }
  EXPECT_TRUE(gone);

  gone = false;
  h = platform::MakeHandle(std::make_shared<Probe>(&gone));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(gone);
}

// Closing a handle that a thread waits on ends the wait with WAIT_FAILED and
// ERROR_INVALID_HANDLE, and the wait takes nothing from its other objects.
TEST(Sync, ClosingAHandleEndsTheWaitsOnIt) {
  struct Case {
    const char* name;
    BOOL all;
    DWORD count;
    DWORD milliseconds;
  } cases[] = {
      {"one, for ever", FALSE, 1, INFINITE},
      {"one, for a while", FALSE, 1, orvtest::kHangMs},
      {"any of two", FALSE, 2, INFINITE},
      {"all of two", TRUE, 2, INFINITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE e[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    if (c.all) SetEvent(e[0]);  // all but the closed one are set
    WaitingThread waiter;
    waiter.Start([&] { return WaitForMultipleObjects(c.count, e, c.all, c.milliseconds); });
    ASSERT_TRUE(waiter.Waiting());
    EXPECT_TRUE(CloseHandle(e[c.count - 1]));
    ASSERT_TRUE(waiter.thread.Join(orvtest::kHangMs));
    EXPECT_EQ(WAIT_FAILED, waiter.result.load());
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), waiter.error.load());
    if (c.count == 2) {
      // The wait took nothing from the other.
      EXPECT_EQ(c.all ? WAIT_OBJECT_0 : WAIT_TIMEOUT, WaitForSingleObject(e[0], 0));
      CloseHandle(e[0]);
    }
  }
}

// Each SetEvent of an auto-reset event releases one waiting thread, even
// when the second comes before the first released thread has run.
TEST(Sync, EverySetOfAnAutoResetEventReleasesOneWaitingThread) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  WaitingThread a, b;
  a.Start([&] { return WaitForSingleObject(e, orvtest::kHangMs); });
  ASSERT_TRUE(a.Waiting());
  b.Start([&] { return WaitForSingleObject(e, orvtest::kHangMs); });
  ASSERT_TRUE(b.Waiting());
  SetEvent(e);
  SetEvent(e);
  ASSERT_TRUE(a.thread.Join(orvtest::kHangMs));
  ASSERT_TRUE(b.thread.Join(orvtest::kHangMs));
  EXPECT_EQ(WAIT_OBJECT_0, a.result.load());
  EXPECT_EQ(WAIT_OBJECT_0, b.result.load());
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(e, 0));  // both sets spent
  CloseHandle(e);
}

// A started program's handle is waited on, never set or reset by a caller.
TEST(Sync, ProgramHandlesAreWaitedOnButNeverSet) {
  const std::string line = platform::JoinCommandLine({orvtest::BuiltProgram("orv_proc_helper"), "end", "now"});
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  SetLastError(0);
  EXPECT_FALSE(SetEvent(pi.hProcess));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_FALSE(ResetEvent(pi.hProcess));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, orvtest::kHangMs));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 0));  // and stays so
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_FALSE(CloseHandle(pi.hProcess));
}
