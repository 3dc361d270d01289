#include "gamesdk/ControlBase.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/gamesdk/SceneFixtures.h"

using ctrltest::R;
using scenetest::FrameDriver;
using scenetest::Journal;
using scenetest::RecordingWnd;

namespace {

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A father and one control under it, stepped by the fake clock.
struct Stage {
  Journal log;
  RecordingWnd root{"root", &log};
  RecordingWnd ctl{"ctl", &log};
  FrameDriver frames{root};

  explicit Stage(CRect start = R(0, 0, 80, 40)) {
    CRect all = R(0, 0, 1000, 1000);
    EXPECT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
    EXPECT_TRUE(ctl.Build(5, "", start, &root, WND_LAYER_7));
  }

  // The control's rectangle after each frame, until its father hears of
  // the end (that frame included) or `limit` frames.
  std::vector<CRect> Run(DWORD frameMs = 30, size_t limit = 200) {
    std::vector<CRect> seen;
    const size_t before = log.size();
    while (seen.size() < limit && log.size() == before) {
      frames.Step(frameMs);
      seen.push_back(ctl.GetRect());
    }
    return seen;
  }
};

}  // namespace

TEST(ControlBase, APathAppliesOneKeyframeAFrameAndReportsItsEnd) {
  for (BOOL hide : {FALSE, TRUE}) {
    Stage s;
    s.frames.Step(30);  // the average frame time is now known
    CRect target = R(100, 50, 180, 90);
    ASSERT_TRUE(s.ctl.GifMove(1, 250, target, 0, TRUE, 0, hide, FALSE, 77));
    EXPECT_EQ(R(100, 50, 180, 90), s.ctl.GetGifEndPos());
    EXPECT_EQ(R(0, 0, 80, 40), s.ctl.GetRect()) << "nothing moves before the next frame";

    // Keyframes at 30, 60, ... 240 ms of a uniform move, then the target.
    const std::vector<CRect> path = s.Run();
    std::vector<CRect> expected;
    for (int k = 1; k <= 8; ++k) expected.push_back(R(12 * k, 6 * k, 12 * k + 80, 6 * k + 40));
    expected.push_back(target);
    EXPECT_EQ(expected, path);
    EXPECT_EQ((Journal{"root: child 5 ended 77"}), s.log);
    EXPECT_EQ(0, s.ctl.GetShowWindowType()) << "still shown in the frame of the end";
    EXPECT_EQ(R(100, 50, 180, 90), s.ctl.GetGifEndPos());

    s.frames.Step(30);
    EXPECT_EQ(hide ? 1 : 0, s.ctl.GetShowWindowType()) << "hidden one frame later when asked";
    s.frames.Step(30, 3);
    EXPECT_EQ(target, s.ctl.GetRect());
    EXPECT_EQ(1u, s.log.size()) << "told once";
  }
}

TEST(ControlBase, KeyframesAreSpacedByTheAverageFrameTime) {
  struct Case {
    DWORD frameMs;  // before the move, and during it
    bool stepFirst; // whether a frame gave an average before the move
    DWORD totalMs;
    size_t frames;  // to the end, the final frame included
  };
  const Case cases[] = {
      {30, true, 250, 9},   {20, true, 250, 9},    // below 30 ms: 30
      {30, false, 250, 9},                          // no frame yet: 30
      {100, true, 250, 3},  {100, true, 300, 3},   // 100, 200; then the target
      {50, true, 20, 1},    {2000, true, 5000, 5}, // above a second: 1000
  };
  for (const Case& c : cases) {
    Stage s;
    if (c.stepFirst) s.frames.Step(c.frameMs);
    CRect target = R(300, 300, 380, 340);
    ASSERT_TRUE(s.ctl.GifMove(1, c.totalMs, target, 0, TRUE, 0, FALSE, FALSE, 1));
    const std::vector<CRect> path = s.Run(c.frameMs);
    EXPECT_EQ(c.frames, path.size()) << c.frameMs << " ms frames, " << c.totalMs << " ms path";
    EXPECT_EQ(target, path.back());
  }
}

TEST(ControlBase, MoveTypesChooseWhatFollowsThePath) {
  struct Case {
    BYTE type;
    CRect given;
    CRect aimed;  // written back and reached
    bool keepsSize, keepsTopLeft, keepsCentre;
  };
  // The control starts at (10, 10, 90, 50): 80 x 40, centre (50, 30).
  const Case cases[] = {
      {1, R(200, 100, 240, 200), R(200, 100, 240, 200), false, false, false},
      {2, R(100, 50, 140, 60), R(100, 50, 180, 90), true, false, false},
      {3, R(500, 500, 520, 530), R(10, 10, 30, 40), false, true, false},
      {4, R(0, 0, 40, 20), R(30, 20, 70, 40), false, false, true},
      {4, R(0, 0, 120, 60), R(-10, 0, 110, 60), false, false, true},
      {9, R(200, 100, 240, 200), R(200, 100, 240, 200), false, false, false},
  };
  for (const Case& c : cases) {
    Stage s(R(10, 10, 90, 50));
    s.frames.Step(30);
    CRect target = c.given;
    ASSERT_TRUE(s.ctl.GifMove(c.type, 400, target, 0, TRUE, 0, FALSE, FALSE, 0));
    EXPECT_EQ(c.aimed, target) << "type " << int(c.type);
    const std::vector<CRect> path = s.Run();
    ASSERT_EQ(14u, path.size()) << "type " << int(c.type);
    EXPECT_EQ(c.aimed, path.back());
    for (const CRect& r : path) {
      if (c.keepsSize) {
        EXPECT_EQ(CSize(80, 40), r.Size()) << "type " << int(c.type);
      }
      if (c.keepsTopLeft) {
        EXPECT_EQ(CPoint(10, 10), r.TopLeft()) << "type " << int(c.type);
      }
      if (c.keepsCentre) {
        EXPECT_EQ(CPoint(50, 30), r.CenterPoint()) << "type " << int(c.type);
      }
    }
  }
}

TEST(ControlBase, ShortLongAndEmptyMoves) {
  Stage s;
  CRect target = R(5, 6, 7, 8);
  EXPECT_TRUE(s.ctl.GifMove(2, 19, target, 0, TRUE, 0, TRUE, FALSE, 3));
  EXPECT_EQ(R(5, 6, 7, 8), s.ctl.GetRect()) << "under 20 ms: there at once, as given";
  EXPECT_EQ(R(5, 6, 7, 8), target);
  s.frames.Step(30, 5);
  EXPECT_TRUE(s.log.empty()) << "and nobody is told";
  EXPECT_EQ(0, s.ctl.GetShowWindowType());

  CRect far = R(100, 100, 200, 200);
  EXPECT_FALSE(s.ctl.GifMove(1, 60001, far, 0, TRUE, 0, FALSE, FALSE, 0));
  CRect empty = R(100, 100, 100, 200), inverted = R(100, 100, 90, 200);
  EXPECT_FALSE(s.ctl.GifMove(1, 500, empty, 0, TRUE, 0, FALSE, FALSE, 0));
  EXPECT_FALSE(s.ctl.GifMove(1, 500, inverted, 0, TRUE, 0, FALSE, FALSE, 0));
  EXPECT_EQ(R(5, 6, 7, 8), s.ctl.GetGifEndPos()) << "nothing queued";
  s.frames.Step(30, 3);
  EXPECT_EQ(R(5, 6, 7, 8), s.ctl.GetRect());

  EXPECT_TRUE(s.ctl.GifMove(1, 60000, far, 0, TRUE, 0, FALSE, FALSE, 9));
  EXPECT_EQ(far, s.ctl.GetGifEndPos());
}

TEST(ControlBase, AccelerationIsKeptWithinItsBounds) {
  auto path = [](DWORD totalMs, float accel) {
    Stage s(R(0, 0, 10, 10));
    s.frames.Step(30);
    CRect target = R(1000, 0, 1010, 10);
    EXPECT_TRUE(s.ctl.GifMove(1, totalMs, target, accel, TRUE, 0, FALSE, FALSE, 0));
    std::vector<LONG> lefts;
    for (const CRect& r : s.Run()) lefts.push_back(r.left);
    return lefts;
  };
  // Over 500 ms the largest acceleration starts from rest: 800 per cent a
  // second squared.
  const std::vector<LONG> fastest = path(500, 800);
  EXPECT_EQ(fastest, path(500, 10000));
  EXPECT_EQ(fastest, path(500, 1e30f));
  EXPECT_EQ(4, fastest[0]) << "0.36 per cent of the way after 30 ms";
  EXPECT_EQ(1000, fastest.back());
  const std::vector<LONG> slowest = path(500, -800);
  EXPECT_EQ(slowest, path(500, -10000));
  EXPECT_EQ(116, slowest[0]) << "near full speed at the start";
  // Within the bounds the path is the asked one.
  const std::vector<LONG> uniform = path(500, 0);
  EXPECT_EQ(60, uniform[0]);
  EXPECT_NE(uniform, path(500, 100));
  // Over 100 ms no acceleration fits: the path is uniform.
  EXPECT_EQ(path(100, 0), path(100, -10000));
  EXPECT_EQ(path(100, 0), path(100, 10000));
  EXPECT_EQ((std::vector<LONG>{300, 600, 900, 1000}), path(100, 0));
}

// An acceleration that is not a finite number is no acceleration: the
// path is the uniform one, never a path of undefined keyframes.
TEST(ControlBase, ANonFiniteAccelerationIsNone) {
  auto path = [](float accel) {
    Stage s(R(0, 0, 10, 10));
    s.frames.Step(30);
    CRect target = R(1000, 0, 1010, 10);
    EXPECT_TRUE(s.ctl.GifMove(1, 500, target, accel, TRUE, 0, FALSE, FALSE, 0));
    std::vector<LONG> lefts;
    for (const CRect& r : s.Run()) lefts.push_back(r.left);
    return lefts;
  };
  const std::vector<LONG> uniform = path(0);
  for (float accel : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(uniform, path(accel)) << accel;
  }
}

// Rectangles across the whole LONG range move without overflowing: the
// path is worked out in 64 bits, each edge kept within the range.
TEST(ControlBase, PathsAcrossTheWholeRangeStayWithinIt) {
  const LONG lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
  struct Case {
    BYTE moveType;
    CRect from, target;
    CRect end;
  };
  const Case cases[] = {
      {1, R(0, 0, 10, 10), R(lo, lo, hi, hi), R(lo, lo, hi, hi)},
      {1, R(lo, lo, hi, hi), R(0, 0, 10, 10), R(0, 0, 10, 10)},
      {2, R(lo, lo, hi, hi), R(hi - 5, hi - 5, hi, hi), R(hi - 5, hi - 5, hi, hi)},
      {3, R(hi - 5, 0, hi, 10), R(lo, lo, hi, hi), R(hi - 5, 0, hi, hi)},
      {4, R(0, 0, 10, 10), R(lo, lo, hi, hi), R(lo + 6, lo + 6, hi, hi)},  // the centre as near as fits
  };
  for (const Case& c : cases) {
    Stage s(c.from);
    s.frames.Step(30);
    CRect target = c.target;
    EXPECT_TRUE(s.ctl.GifMove(c.moveType, 300, target, 500, TRUE, 0, FALSE, FALSE, 0)) << +c.moveType;
    const std::vector<CRect> seen = s.Run();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(Text(c.end), Text(seen.back())) << +c.moveType;
    EXPECT_EQ(Text(c.end), Text(target)) << +c.moveType;
  }
}

TEST(ControlBase, AFirstWaitAndAShowAtTheStart) {
  for (BOOL showAtStart : {FALSE, TRUE}) {
    Stage s;
    // A control hidden at the start of its path is stepped only when it
    // asks to be.
    s.ctl.SetAlwaysFrameMove(TRUE);
    s.frames.Step(30);
    CRect target = R(300, 0, 380, 40);
    ASSERT_TRUE(s.ctl.GifMove(2, 250, target, 0, TRUE, 1000, FALSE, showAtStart, 4));
    s.frames.Step(30);
    EXPECT_EQ(showAtStart ? 1 : 0, s.ctl.GetShowWindowType());
    s.frames.Step(30, 33);  // 1020 ms counted from the path's first frame
    EXPECT_EQ(R(0, 0, 80, 40), s.ctl.GetRect()) << "still waiting";
    EXPECT_EQ(showAtStart ? 1 : 0, s.ctl.GetShowWindowType());
    s.frames.Step(30);
    EXPECT_EQ(R(36, 0, 116, 40), s.ctl.GetRect()) << "the first keyframe";
    EXPECT_EQ(0, s.ctl.GetShowWindowType());
    EXPECT_EQ(8u, s.Run().size());
    EXPECT_EQ(target, s.ctl.GetRect());
  }

  // A path shorter than one step waits before it jumps, and is never
  // hidden.
  Stage s;
  s.frames.Step(30);
  CRect target = R(300, 0, 380, 40);
  ASSERT_TRUE(s.ctl.GifMove(1, 25, target, 0, TRUE, 100, FALSE, TRUE, 4));
  s.frames.Step(30, 4);
  EXPECT_EQ(R(0, 0, 80, 40), s.ctl.GetRect());
  EXPECT_EQ(0, s.ctl.GetShowWindowType());
  s.frames.Step(30);
  EXPECT_EQ(target, s.ctl.GetRect());
  EXPECT_EQ(0, s.ctl.GetShowWindowType());
}

TEST(ControlBase, PathsQueueUpOrReplaceEachOther) {
  Stage s;
  s.frames.Step(30);
  CRect first = R(300, 0, 380, 40), second = R(300, 300, 380, 340);
  ASSERT_TRUE(s.ctl.GifMove(1, 250, first, 0, TRUE, 0, FALSE, FALSE, 1));
  s.frames.Step(30, 3);
  ASSERT_TRUE(s.ctl.GifMove(2, 250, second, 0, FALSE, 0, FALSE, FALSE, 2));
  EXPECT_EQ(second, s.ctl.GetGifEndPos());
  // The second begins where the first ends.
  const std::vector<CRect> rest = s.Run();
  EXPECT_EQ(first, rest.back());
  EXPECT_EQ(6u, rest.size());
  const std::vector<CRect> next = s.Run();
  EXPECT_EQ(R(300, 36, 380, 76), next.front());
  EXPECT_EQ(second, next.back());
  EXPECT_EQ((Journal{"root: child 5 ended 1", "root: child 5 ended 2"}), s.log);

  // Cleared first: the new path starts where the control is, and the old
  // end is never reported.
  s.log.clear();
  CRect back = R(0, 0, 80, 40), aside = R(0, 300, 80, 340);
  ASSERT_TRUE(s.ctl.GifMove(1, 250, back, 0, TRUE, 0, FALSE, FALSE, 3));
  s.frames.Step(30, 4);
  const CRect midway = s.ctl.GetRect();
  ASSERT_TRUE(s.ctl.GifMove(1, 250, aside, 0, TRUE, 0, FALSE, FALSE, 4));
  const std::vector<CRect> turned = s.Run();
  EXPECT_LT(turned.front().left, midway.left);
  EXPECT_GT(turned.front().top, midway.top);
  EXPECT_LT(turned.front().top, midway.top + 30) << "a step from where it was";
  EXPECT_EQ(aside, turned.back());
  EXPECT_EQ((Journal{"root: child 5 ended 4"}), s.log);
}

TEST(ControlBase, AFatherMaySendTheControlOnWhenItArrives) {
  Stage s;
  s.frames.Step(30);
  int legs = 0;
  s.root.onChildMove = [&](DWORD, DWORD value) {
    if (++legs > 2) return;
    CRect home = value == 1 ? R(0, 0, 80, 40) : R(500, 0, 580, 40);
    s.ctl.GifMove(1, 100, home, 0, FALSE, 0, FALSE, FALSE, value == 1 ? 2 : 1);
  };
  CRect there = R(500, 0, 580, 40);
  ASSERT_TRUE(s.ctl.GifMove(1, 100, there, 0, TRUE, 0, FALSE, FALSE, 1));
  s.frames.Step(30, 20);
  EXPECT_EQ((Journal{"root: child 5 ended 1", "root: child 5 ended 2", "root: child 5 ended 1"}), s.log);
  EXPECT_EQ(there, s.ctl.GetRect());

  // A father that takes the control down when it arrives.
  Stage t;
  t.frames.Step(30);
  t.root.onChildMove = [&](DWORD, DWORD) { t.ctl.Release(); };
  ASSERT_TRUE(t.ctl.GifMove(1, 100, there, 0, TRUE, 0, TRUE, FALSE, 1));
  t.frames.Step(30, 6);
  EXPECT_FALSE(t.ctl.IsBuild());
  EXPECT_EQ(nullptr, t.root.GetChildWnd(5));
}

TEST(ControlBase, DelayedShowAndHideCountFrameTimes) {
  Stage s;
  s.ctl.SetShowWindowType_Delay(1, 500);
  s.frames.Step(30, 17);  // 510 ms
  EXPECT_EQ(0, s.ctl.GetShowWindowType()) << "shown while counting";
  s.frames.Step(30);
  EXPECT_EQ(1, s.ctl.GetShowWindowType()) << "hidden in the first frame after the count";

  // Shown again after a delay, although hidden meanwhile: the countdown
  // keeps the control stepped. Uneven frames count as they come.
  s.ctl.SetShowWindowType_Delay(0, 100);
  for (DWORD ms : {16, 50, 34}) {
    s.frames.Step(ms);
    EXPECT_EQ(1, s.ctl.GetShowWindowType()) << ms;
  }
  s.frames.Step(1);
  EXPECT_EQ(0, s.ctl.GetShowWindowType());

  // No delay: at once. Another show type keeps the delayed one.
  s.ctl.SetShowWindowType_Delay(2, 0);
  EXPECT_EQ(2, s.ctl.GetShowWindowType());
  s.ctl.SetShowWindowType_Delay(0, 0);
  EXPECT_EQ(0, s.ctl.GetShowWindowType());
  s.ctl.SetShowWindowType_Delay(1, 60);
  s.ctl.SetShowWindowType_Delay(7, 60);
  s.frames.Step(30, 3);
  EXPECT_EQ(1, s.ctl.GetShowWindowType());

  // A delay and a path run side by side.
  s.ctl.SetShowWindowType(0);
  s.ctl.SetShowWindowType_Delay(1, 100);
  CRect target = R(300, 0, 380, 40);
  s.ctl.GifMove(1, 250, target, 0, TRUE, 0, FALSE, FALSE, 6);
  s.frames.Step(30, 5);
  EXPECT_EQ(1, s.ctl.GetShowWindowType());
  s.frames.Step(30, 5);
  EXPECT_EQ(target, s.ctl.GetRect());
}
