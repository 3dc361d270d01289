#include "platform/core/Sync.h"

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Time.h"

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
  t.Start([&] { result = WaitForSingleObject(e, 5000); });
  Sleep(10);
  SetEvent(e);
  EXPECT_TRUE(t.Join(5000));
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
  for (int i = 0; i < 5000 && rounds.load() == 0; ++i) Sleep(1);
  EXPECT_FALSE(t.Join(20));  // still running: the join times out, nothing is killed
  t.RequestStop();
  EXPECT_TRUE(t.Join(5000));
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
    waiter.Start([&] { result = WaitForMultipleObjects(2, e, c.waitAll, 10000); });
    watcher.Start([&] { bystander = WaitForSingleObject(other, 10000); });
    for (int index : c.set) {
      Sleep(5);
      SetEvent(e[index]);
    }
    EXPECT_TRUE(waiter.Join(10000));
    EXPECT_EQ(c.expected, result.load());
    EXPECT_EQ(WAIT_FAILED, bystander.load());  // still waiting
    SetEvent(other);
    EXPECT_TRUE(watcher.Join(10000));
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
  a.Start([&] { woken += WaitForSingleObject(manual, 10000) == WAIT_OBJECT_0; });
  b.Start([&] { woken += WaitForSingleObject(manual, 10000) == WAIT_OBJECT_0; });
  Sleep(5);
  SetEvent(manual);
  EXPECT_TRUE(a.Join(10000));
  EXPECT_TRUE(b.Join(10000));
  EXPECT_EQ(2, woken.load());

  HANDLE single = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  woken = 0;
  a.Start([&] { woken += WaitForSingleObject(single, 10000) == WAIT_OBJECT_0; });
  b.Start([&] { woken += WaitForSingleObject(single, 10000) == WAIT_OBJECT_0; });
  Sleep(5);
  SetEvent(single);
  for (int i = 0; i < 10000 && woken.load() == 0; ++i) Sleep(1);
  EXPECT_EQ(1, woken.load());
  SetEvent(single);  // the other wait
  EXPECT_TRUE(a.Join(10000));
  EXPECT_TRUE(b.Join(10000));
  EXPECT_EQ(2, woken.load());
  CloseHandle(manual);
  CloseHandle(single);
}
