#include "platform/core/Sync.h"

#include <atomic>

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
