/*
 * Checks tick arithmetic, the fake clock that holds GetTickCount and GetLocalTime until it is
 * advanced, and how AddMilliseconds and DayOfWeek carry across calendar boundaries.
 */
#include "platform/core/Time.h"

#include <gtest/gtest.h>

TEST(Time, TickDiffIsSignedAcrossTheWrap) {
  EXPECT_EQ(16, TickDiff(0x00000010u, 0x00000000u));
  // 0x10 minus 0xFFFFFFF0 is 0x20 modulo 2^32, so the difference is still 32 across the wrap.
  EXPECT_EQ(32, TickDiff(0x00000010u, 0xFFFFFFF0u));
  EXPECT_EQ(-32, TickDiff(0xFFFFFFF0u, 0x00000010u));
}

TEST(Time, RealTicksMoveForward) {
  const DWORD a = GetTickCount();
  Sleep(20);
  EXPECT_GE(TickDiff(GetTickCount(), a), 15);
}

TEST(Time, FakeClockHoldsTicksAndLocalTimeUntilMoved) {
  platform::FakeClock clock(0xFFFFFF00u);
  EXPECT_EQ(0xFFFFFF00u, GetTickCount());
  clock.SetLocalTime({2024, 2, 0, 28, 23, 59, 59, 900});
  clock.Advance(0x200);  // 512 ms: the tick count wraps, the day rolls over
  EXPECT_EQ(0x100u, GetTickCount());
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(2024, st.wYear);
  EXPECT_EQ(2, st.wMonth);
  EXPECT_EQ(29, st.wDay);  // leap year
  EXPECT_EQ(0, st.wHour);
  EXPECT_EQ(0, st.wMinute);
  EXPECT_EQ(0, st.wSecond);
  // 900 ms plus 512 ms is 1,412 ms, which carries one second and leaves 412.
  EXPECT_EQ(412, st.wMilliseconds);
  EXPECT_EQ(4, st.wDayOfWeek);  // Thursday
}

TEST(Time, CalendarCarries) {
  struct Case {
    SYSTEMTIME from;
    uint64_t ms;
    WORD y, m, d, h;
  } cases[] = {
      {{2023, 12, 0, 31, 23, 0, 0, 0}, 3600000, 2024, 1, 1, 0},
      {{2023, 2, 0, 28, 12, 0, 0, 0}, 86400000, 2023, 3, 1, 12},
      {{2100, 2, 0, 28, 0, 0, 0, 0}, 86400000, 2100, 3, 1, 0},
      {{2000, 1, 0, 1, 0, 0, 0, 0}, 366ull * 86400000, 2001, 1, 1, 0},
  };
  // 2100 is divisible by 100 but not by 400, so it has no 29 February; 2000 is a leap year, so 366
  // days reach 2001.
  for (const auto& c : cases) {
    const SYSTEMTIME r = platform::AddMilliseconds(c.from, c.ms);
    EXPECT_EQ(c.y, r.wYear);
    EXPECT_EQ(c.m, r.wMonth);
    EXPECT_EQ(c.d, r.wDay);
    EXPECT_EQ(c.h, r.wHour);
  }
  EXPECT_EQ(6, platform::DayOfWeek(2000, 1, 1));  // Saturday
}
