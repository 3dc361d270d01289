// GetTickCount, GetLocalTime, Sleep and the clock tests control.
//
// Limits: see Time.h.
// Depends on: std::chrono, localtime_r.
#include "platform/core/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

// Answers GetTickCount and GetLocalTime from the real clocks unless a FakeClock has raised the
// fake flag, in which case a stored tick count and a stored calendar time are returned instead.
// FakeClock's constructor stores both before raising the flag, and its destructor only lowers the
// flag. Advance moves both together, carrying the calendar through AddMilliseconds, which uses
// DaysInMonth and DayOfWeek. The ticks and the flag are atomics, while the calendar copy is
// guarded by one mutex.
std::atomic<bool> g_fakeActive{false};
std::atomic<DWORD> g_fakeTicks{0};
std::mutex g_fakeTimeLock;
SYSTEMTIME g_fakeLocal{2000, 1, 6, 1, 0, 0, 0, 0};

SYSTEMTIME RealLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Whole seconds go to localtime_r; the remainder, ms % 1000, becomes wMilliseconds below.
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ms % 1000);
  return st;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : days[m - 1];
}

}  // namespace

DWORD GetTickCount() {
  if (g_fakeActive.load(std::memory_order_acquire)) return g_fakeTicks.load(std::memory_order_acquire);
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Truncating to 32 bits makes the count wrap, which is why callers compare ticks with TickDiff.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void GetLocalTime(SYSTEMTIME* st) {
  if (st == nullptr) return;
  if (g_fakeActive.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_fakeTimeLock);
    *st = g_fakeLocal;
    return;
  }
  *st = RealLocalTime();
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace platform {

int DayOfWeek(int year, int month, int day) {
  // Sakamoto's method.
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  // January and February count as months of the previous year, so the leap day falls at that
  // year's end. Example: 2000-01-01 gives 1999+499-19+4+0+1 = 2484, and 2484 % 7 = 6, a Saturday.
  return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

SYSTEMTIME AddMilliseconds(const SYSTEMTIME& st, uint64_t milliseconds) {
  // Each unit keeps its remainder and carries the quotient upward. For example, 999 ms plus 2 ms
  // gives 1001, which keeps 1 ms and carries 1 second.
  uint64_t total = st.wMilliseconds + milliseconds;
  SYSTEMTIME r = st;
  r.wMilliseconds = static_cast<WORD>(total % 1000);
  total = total / 1000 + st.wSecond;
  r.wSecond = static_cast<WORD>(total % 60);
  total = total / 60 + st.wMinute;
  r.wMinute = static_cast<WORD>(total % 60);
  total = total / 60 + st.wHour;
  r.wHour = static_cast<WORD>(total % 24);
  uint64_t days = total / 24;
  int y = r.wYear, m = r.wMonth, d = r.wDay;
  // Each step either lands inside the current month or jumps to day 1 of the next month, which
  // costs left + 1 days. Example: Jan 30 plus 2 days has left 1, so it moves to Feb 1 with 0 days
  // remaining.
  while (days > 0) {
    const int left = DaysInMonth(y, m) - d;
    if (days <= static_cast<uint64_t>(left)) {
      d += static_cast<int>(days);
      days = 0;
    } else {
      days -= static_cast<uint64_t>(left) + 1;
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  r.wYear = static_cast<WORD>(y);
  r.wMonth = static_cast<WORD>(m);
  r.wDay = static_cast<WORD>(d);
  r.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, m, d));
  return r;
}

FakeClock::FakeClock(DWORD ticks) {
  // Values are stored before the release store of the flag, so a reader whose acquire load sees
  // the flag also sees them.
  g_fakeTicks.store(ticks, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(g_fakeTimeLock);
    g_fakeLocal = RealLocalTime();
  }
  g_fakeActive.store(true, std::memory_order_release);
}

FakeClock::~FakeClock() { g_fakeActive.store(false, std::memory_order_release); }

bool FakeClockRunning() { return g_fakeActive.load(std::memory_order_acquire); }

void FakeClock::SetTicks(DWORD ticks) { g_fakeTicks.store(ticks, std::memory_order_release); }

void FakeClock::Advance(DWORD milliseconds) {
  g_fakeTicks.fetch_add(milliseconds, std::memory_order_acq_rel);
  std::lock_guard<std::mutex> lock(g_fakeTimeLock);
  g_fakeLocal = AddMilliseconds(g_fakeLocal, milliseconds);
}

void FakeClock::SetLocalTime(const SYSTEMTIME& st) {
  std::lock_guard<std::mutex> lock(g_fakeTimeLock);
  g_fakeLocal = st;
  // Any weekday in the caller's value is ignored and recomputed from the date.
  g_fakeLocal.wDayOfWeek = static_cast<WORD>(DayOfWeek(st.wYear, st.wMonth, st.wDay));
}

}  // namespace platform
