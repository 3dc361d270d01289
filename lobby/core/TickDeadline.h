// A deadline on the 32-bit millisecond tick count, for the lobby's timers
// (the login's time-out, the delayed quit and log-out, the seat requests'
// rate limit). Ticks wrap after 49.7 days, so every comparison is by
// signed difference: a deadline set just before the wrap still passes
// just after it, and one set just after is not taken as long past.
#pragma once

#include "platform/core/core.h"

class CTickDeadline {
 public:
  CTickDeadline() = default;

  // Passes `ms` milliseconds after `now`.
  void Start(DWORD ms, DWORD now = GetTickCount()) {
    m_dwDeadline = now + ms;
    m_bSet = true;
  }
  void Clear() { m_bSet = false; }
  bool IsSet() const { return m_bSet; }
  // Set, and `now` is at or after the deadline.
  bool HasPassed(DWORD now = GetTickCount()) const { return m_bSet && TickDiff(now, m_dwDeadline) >= 0; }

  // Whether at least `ms` milliseconds lie between `since` and `now`.
  static bool Elapsed(DWORD since, DWORD ms, DWORD now = GetTickCount()) {
    return TickDiff(now, since) >= static_cast<int32_t>(ms);
  }

 private:
  DWORD m_dwDeadline = 0;
  bool m_bSet = false;
};
