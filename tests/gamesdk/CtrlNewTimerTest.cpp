// The seconds counter and the turn clock on the game test host and its
// fake clock: counting up and down, late frames, the tick count wrapping,
// the clock moving to the acting seat, its zero event once per SetTime and
// never while hidden, and a clock under a father that is no game window.
#include "gamesdk/CtrlNewTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/HookRecorderWnd.h"
#include "tests/support/LogCapture.h"

using ctrltest::R;
using hooktest::Calls;
using hooktest::Shown;
using hooktest::ShownAnimation;
using orvtest::GameTestHost;

// Neither control can be copied or copy-assigned; these checks stop the build if either one gains
// a copy.
static_assert(!std::is_copy_constructible_v<CCtrlNewTimer> && !std::is_copy_assignable_v<CCtrlNewTimer>);
static_assert(!std::is_copy_constructible_v<CCtrlMjTimer> && !std::is_copy_assignable_v<CCtrlMjTimer>);

namespace {

// Game ids handed to GameTestHost; the clock stage uses kTimerCards unless it is given another
// game.
constexpr WORD kTimerMahjong = 1001;
constexpr WORD kTimerCards = 2002;

// The counter's values seen frame by frame, runs of one value written once.
std::vector<int> Seen(GameTestHost& host, CCtrlMjTimer& counter, int frames, DWORD frameMs) {
  std::vector<int> seen{counter.GetNowValue()};
  for (int i = 0; i < frames; ++i) {
    host.Frames(1, frameMs);
    if (counter.GetNowValue() != seen.back()) seen.push_back(counter.GetNowValue());
  }
  return seen;
}

// Members are built in declaration order, so the host exists before the window and counter that
// Build places in it, and it is destroyed after them.
struct CounterStage {
  GameTestHost host{kTimerMahjong, 400, 300};
  hooktest::HookRecorderWnd wnd;
  CCtrlMjTimer counter;

  CounterStage() {
    EXPECT_TRUE(host.Build(wnd));
    CPoint at(100, 100);
    EXPECT_TRUE(counter.Build(3, at, &wnd, WND_LAYER_2, 1));
  }
};

}  // namespace

TEST(CtrlMjTimer, CountsDownAndUpOneStepASecond) {
  CounterStage s;
  EXPECT_EQ(2, s.counter.GetCount());
  ASSERT_TRUE(s.counter.SetMjTimer(0, 3, CCtrlMjTimer::TIMER_DOWN));
  EXPECT_EQ(3u, s.counter.GetNumber());
  // 120 frames of 50 ms is 6 s, twice what three steps from 3 need, so the list also shows the
  // counter holds at 0.
  EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), Seen(s.host, s.counter, 120, 50));
  EXPECT_EQ(CCtrlMjTimer::TIMER_STOP, s.counter.GetMode()) << "stopped at the low end";
  EXPECT_EQ(0u, s.counter.GetNumber()) << "the last value stays shown";

  ASSERT_TRUE(s.counter.SetMjTimer(7, 9, CCtrlMjTimer::TIMER_UP));
  EXPECT_EQ((std::vector<int>{7, 8, 9}), Seen(s.host, s.counter, 80, 50));

  ASSERT_TRUE(s.counter.SetMjTimer(0, 15, CCtrlMjTimer::TIMER_DOWN));
  // 999 ms leaves the first step undue; the 2 ms frame after it crosses 1000 ms and steps to 14.
  s.host.Frames(1, 999);
  EXPECT_EQ(15, s.counter.GetNowValue()) << "a step is due after a whole second";
  s.host.Frames(1, 2);
  EXPECT_EQ(14, s.counter.GetNowValue());
  // FREEZE ignores the new range 0..99 and keeps 14; STOP with range 3..5 then reads 0 and shows a
  // blank.
  ASSERT_TRUE(s.counter.SetMjTimer(0, 99, CCtrlMjTimer::TIMER_FREEZE));
  s.host.Frames(5, 1000);
  EXPECT_EQ(14, s.counter.GetNowValue()) << "frozen";
  ASSERT_TRUE(s.counter.SetMjTimer(3, 5, CCtrlMjTimer::TIMER_STOP));
  EXPECT_EQ(0, s.counter.GetNowValue());
  EXPECT_EQ(CCtrlNumber::kBlank, s.counter.GetNumber()) << "blank";
}

TEST(CtrlMjTimer, RefusesBadRangesAndModes) {
  CounterStage s;
  ASSERT_TRUE(s.counter.SetMjTimer(0, 10, CCtrlMjTimer::TIMER_DOWN));
  // A reversed range, the unknown mode 4 and a negative top are each refused, and the running
  // count down from 10 keeps its mode and value.
  EXPECT_FALSE(s.counter.SetMjTimer(5, 3, CCtrlMjTimer::TIMER_UP));
  EXPECT_FALSE(s.counter.SetMjTimer(0, 0, 4));
  EXPECT_FALSE(s.counter.SetMjTimer(0, -1, CCtrlMjTimer::TIMER_DOWN));
  EXPECT_EQ(CCtrlMjTimer::TIMER_DOWN, s.counter.GetMode());
  EXPECT_EQ(10, s.counter.GetNowValue());
}

TEST(CtrlMjTimer, ALateFrameTakesOneStepAndTheNextFramesCatchUp) {
  CounterStage s;
  ASSERT_TRUE(s.counter.SetMjTimer(0, 10, CCtrlMjTimer::TIMER_DOWN));
  // After 3500 ms three steps are owed, but this frame takes only one (10 to 9). Each later 10 ms
  // frame takes one more until the value reaches 7, which matches 3 whole seconds. The next step
  // then waits for 4 s: 3530 + 500 = 4030 ms gives 6.
  s.host.Frames(1, 3500);
  EXPECT_EQ(9, s.counter.GetNowValue());
  s.host.Frames(1, 10);
  EXPECT_EQ(8, s.counter.GetNowValue());
  s.host.Frames(1, 10);
  EXPECT_EQ(7, s.counter.GetNowValue());
  s.host.Frames(1, 10);
  EXPECT_EQ(7, s.counter.GetNowValue()) << "caught up: the next step is due at 4 s";
  s.host.Frames(1, 500);
  EXPECT_EQ(6, s.counter.GetNowValue());
}

TEST(CtrlMjTimer, CountsOnAcrossTheTickCountsWrap) {
  CounterStage s;
  // Starting 1500 ms before the 32-bit tick count wraps, the first step falls at 0xFFFFFFFF - 500
  // and the second at tick 499 after the wrap. So 1100 + 100 ms is not yet due, and 1100 + 100 +
  // 900 = 2100 ms is.
  const DWORD nearEnd = 0xFFFFFFFFu - 1500;
  s.host.Clock().SetTicks(nearEnd);
  ASSERT_TRUE(s.counter.SetMjTimer(0, 3, CCtrlMjTimer::TIMER_DOWN));
  s.host.Frames(1, 1100);
  EXPECT_EQ(2, s.counter.GetNowValue());
  // The next step is due after the wrap, at a smaller tick count.
  s.host.Frames(1, 100);
  EXPECT_EQ(2, s.counter.GetNowValue()) << "not yet due";
  s.host.Frames(1, 900);
  EXPECT_EQ(1, s.counter.GetNowValue());
  s.host.Frames(1, 1000);
  EXPECT_EQ(0, s.counter.GetNowValue());

  // Here the very first step lands past the wrap: from 0xFFFFFFFF - 500, 1000 ms later is tick
  // 499, which only the 1100 ms total reaches.
  s.host.Clock().SetTicks(0xFFFFFFFFu - 500);
  ASSERT_TRUE(s.counter.SetMjTimer(0, 3, CCtrlMjTimer::TIMER_DOWN));
  s.host.Frames(1, 200);
  EXPECT_EQ(3, s.counter.GetNowValue()) << "due after the wrap";
  s.host.Frames(1, 900);
  EXPECT_EQ(2, s.counter.GetNowValue());
}

namespace {

struct ClockStage {
  GameTestHost host;
  hooktest::HookRecorderWnd wnd;
  CCtrlNewTimer clock;
  // Screen points for seats 0 to 3.
  const CPoint seat[4] = {CPoint(600, 250), CPoint(350, 420), CPoint(60, 250), CPoint(350, 60)};

  // With no father given, the clock is built under the recording window, whose calls the tests
  // read with Take.
  explicit ClockStage(WORD game = kTimerCards, CBaseWnd* father = nullptr) : host(game, 800, 600) {
    EXPECT_TRUE(host.Build(wnd));
    CPoint at(0, 0);
    EXPECT_TRUE(clock.Build(7, at, father != nullptr ? father : &wnd, WND_LAYER_1));
    // SetPos takes the points as seat 3, 2, 0, 1, so seat 1 is its fourth argument, as the tests
    // read back through GetSeatPos and SetTime.
    clock.SetPos(seat[3], seat[2], seat[0], seat[1]);
  }
};

}  // namespace

TEST(CtrlNewTimer, IsBuiltHiddenWithItsCounterOnTheClock) {
  // Every one of the three games must give the same layout: a hidden 110 by 100 clock that ignores
  // the pointer, its counter at (44, 56), and the clock picture at (30, 10) sized as the package
  // gives it.
  const WORD games[] = {kTimerMahjong, kTimerCards, 2010};
  for (WORD game : games) {
    ClockStage s(game);
    EXPECT_FALSE(Shown(s.clock)) << game;
    EXPECT_EQ(CSize(110, 100), s.clock.GetRect().Size());
    EXPECT_EQ(CPoint(44, 56), s.clock.GetCounter().GetRect().TopLeft());
    EXPECT_EQ(static_cast<DWORD>(GetClockPicID()), ShownAnimation(s.clock.GetClock()));
    const CSize pic = s.host.Package().PictureSize(static_cast<DWORD>(GetClockPicID()));
    EXPECT_EQ(R(30, 10, 30 + pic.cx, 10 + pic.cy), s.clock.GetClock().GetRect());
    EXPECT_FALSE(s.clock.IsHaveAttr(WND_ATTR_MOUSE));
    EXPECT_EQ(&s.wnd, s.clock.GetFatherWnd());
    EXPECT_EQ(s.seat[1], s.clock.GetSeatPos(1));
  }
}

TEST(CtrlNewTimer, AGameWithoutAClockPictureBuildsNone) {
  orvtest::LogCapture capture;
  // Game 1003 has no clock picture, so Build fails and leaves the clock unbuilt; the log line is
  // checked only when the capture works.
  GameTestHost host(1003);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlNewTimer clock;
  CPoint at(0, 0);
  EXPECT_FALSE(clock.Build(7, at, &wnd, WND_LAYER_1));
  EXPECT_FALSE(clock.IsBuild());
  if (capture.ok()) {
    const std::string log = capture.Finish();
    EXPECT_NE(std::string::npos, log.find("CenterTimer Build失败")) << "1003 has no digits either: " << log;
  }
}

TEST(CtrlNewTimer, CountsAtTheSeatAndCallsTheWindowOnceAtZero) {
  ClockStage s;
  // With these flags seat 1 is shown and seat 0 is not, as the steps below bear out.
  s.clock.SetShow(0, 0, 0, 1);
  s.clock.SetTime(1, 3);
  EXPECT_TRUE(Shown(s.clock));
  EXPECT_EQ(s.seat[1], s.clock.GetRect().TopLeft()) << "the fourth point given";
  EXPECT_EQ(1, s.clock.GetPosType());
  s.host.Frames(1);
  s.host.SavePng("seatpanel/turn_clock");
  // 100 frames of 40 ms cover 4 s, enough for the three steps from 3 to 0.
  EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), Seen(s.host, s.clock.GetCounter(), 100, 40));
  // Thirty more frames at zero must not repeat the call; Take returns the calls made since the
  // last Take, here exactly one.
  s.host.Frames(30, 100);
  EXPECT_EQ((Calls{"OnCenterCompassZero"}), s.wnd.Take()) << "once";
  EXPECT_FALSE(s.clock.IsRunning());

  // Seat 0 is not shown: a hidden clock neither counts nor calls.
  s.clock.SetTime(0, 2);
  EXPECT_FALSE(Shown(s.clock));
  EXPECT_EQ(s.seat[0], s.clock.GetRect().TopLeft());
  s.host.Frames(50, 100);
  EXPECT_EQ(2, s.clock.GetTime());
  EXPECT_EQ((Calls{}), s.wnd.Take());

  // A time of 0 raises no call inside SetTime itself; the call comes on the next frame.
  s.clock.SetTime(1, 0);
  EXPECT_EQ((Calls{}), s.wnd.Take());
  s.host.Frames(1);
  EXPECT_EQ((Calls{"OnCenterCompassZero"}), s.wnd.Take()) << "on the next frame";

  // Seat 4 is ignored: the clock keeps seat 1's type and is not armed.
  s.clock.SetTime(4, 15);
  EXPECT_EQ(1, s.clock.GetPosType()) << "no seat 4";
  EXPECT_FALSE(s.clock.IsRunning());
}

TEST(CtrlNewTimer, StopDisarmsAndHidesUnlessKeptShown) {
  ClockStage s;
  s.clock.SetTime(2, 5);
  // 1.8 s into a 5 s count, Stop(TRUE) keeps the clock shown, sets its time to 0 and disarms it,
  // so no zero call follows; Stop(FALSE) then hides it.
  s.host.Frames(3, 600);
  s.clock.Stop(TRUE);
  EXPECT_TRUE(Shown(s.clock));
  EXPECT_EQ(0, s.clock.GetTime());
  s.host.Frames(30, 100);
  EXPECT_EQ((Calls{}), s.wnd.Take());
  s.clock.Stop(FALSE);
  EXPECT_FALSE(Shown(s.clock));
}

TEST(CtrlNewTimer, UnderAFatherThatIsNoGameWindowItCountsAndCallsNoOne) {
  GameTestHost host(kTimerCards);
  hooktest::HookRecorderWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CControlBase frame;
  CRect all = R(0, 0, 800, 600);
  // A plain control covering the whole window becomes the clock's father, so the clock finds no
  // game window and GetFatherWnd is null.
  ASSERT_TRUE(frame.Build(9, "", all, &wnd, WND_LAYER_5));
  CCtrlNewTimer clock;
  CPoint at(100, 100);
  ASSERT_TRUE(clock.Build(7, at, &frame, WND_LAYER_1));
  EXPECT_EQ(nullptr, clock.GetFatherWnd());
  clock.SetTime(3, 2);
  // It still counts 2 down to 0 and disarms at zero, but no call reaches the recording window.
  EXPECT_EQ((std::vector<int>{2, 1, 0}), Seen(host, clock.GetCounter(), 80, 40));
  host.Frames(5);
  EXPECT_FALSE(clock.IsRunning()) << "disarmed at zero all the same";
  EXPECT_EQ((Calls{}), wnd.Take());
}
