// Time as the system's code sees it: the 32-bit millisecond tick count and
// the local calendar time, both replaceable by a clock a test controls.
//
// Ticks wrap after 49.7 days; compare them by signed difference
// (`TickDiff`), never with < on the raw values.
//
// Limits: millisecond resolution; the fake clock moves only when a test moves
//   it.
// Depends on: the C++ clocks, localtime_r.
#pragma once

#include "platform/core/WinTypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Milliseconds since an arbitrary start, on a monotonic clock.
DWORD GetTickCount();
// The local calendar time.
void GetLocalTime(SYSTEMTIME* st);
// Suspends the calling thread (never affected by the fake clock).
void Sleep(DWORD milliseconds);

// Signed distance from `earlier` to `later`, correct across the wrap.
constexpr int32_t TickDiff(DWORD later, DWORD earlier) {
  return static_cast<int32_t>(later - earlier);
}

namespace platform {

// While a FakeClock lives, GetTickCount and GetLocalTime answer its values
// in every thread; they move only when the test moves them. One at a time.
class FakeClock {
 public:
  explicit FakeClock(DWORD ticks = 0);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void SetTicks(DWORD ticks);
  // Moves the tick count and the local time forward together.
  void Advance(DWORD milliseconds);
  void SetLocalTime(const SYSTEMTIME& st);
};

// Whether a FakeClock lives now. Its moves wake no one, so a thread that
// sleeps until the next tick it expects looks again now and then instead.
bool FakeClockRunning();

// Calendar helpers shared by the fake clock and its users.
// Day of week (0 Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);
// `st` moved forward by `milliseconds`, calendar carried.
SYSTEMTIME AddMilliseconds(const SYSTEMTIME& st, uint64_t milliseconds);

}  // namespace platform
