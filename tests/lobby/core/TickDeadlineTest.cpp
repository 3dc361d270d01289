// Deadlines across the tick count's wrap after 49.7 days.
#include "lobby/core/TickDeadline.h"

#include <gtest/gtest.h>

namespace {

TEST(TickDeadline, PassesByDistanceNotByValue) {
  struct Case {
    DWORD start;
    DWORD ms;
    DWORD now;
    bool passed;
  };
  const Case cases[] = {
      {1000, 30000, 30999, false},
      {1000, 30000, 31000, true},
      // Set before the wrap, checked after it.
      {0xFFFFF000u, 30000, 0x00000100u, false},
      {0xFFFFF000u, 30000, 0x00006530u, true},
      // Set right after the wrap: the raw values of earlier ticks are larger.
      {0x00000010u, 1000, 0xFFFFFFF0u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    CTickDeadline deadline;
    EXPECT_FALSE(deadline.HasPassed(c.now));
    deadline.Start(c.ms, c.start);
    EXPECT_EQ(deadline.HasPassed(c.now), c.passed);
    EXPECT_EQ(CTickDeadline::Elapsed(c.start, c.ms, c.now), c.passed);
    deadline.Clear();
    EXPECT_FALSE(deadline.HasPassed(c.now));
  }
}

TEST(TickDeadline, FollowsTheClock) {
  platform::FakeClock clock(0xFFFFFF00u);
  CTickDeadline deadline;
  deadline.Start(1000);
  clock.Advance(999);
  EXPECT_FALSE(deadline.HasPassed());
  clock.Advance(1);
  EXPECT_TRUE(deadline.HasPassed());
}

}  // namespace
