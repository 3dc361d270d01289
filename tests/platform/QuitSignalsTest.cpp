// SIGINT and SIGTERM answered on a thread of their own: the first signal
// once, a second one as the signal's default, an ignored signal left
// ignored, and the actions given back when the watch ends.
#include "platform/core/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"

namespace {

// What the watcher's thread answered.
class Answers {
 public:
  std::function<void(int)> Hook() {
    return [this](int sig) {
      std::lock_guard<std::mutex> guard(lock_);
      signals_.push_back(sig);
      cv_.notify_all();
    };
  }
  // The signals answered once `count` were (or 10 s passed).
  std::vector<int> WaitFor(size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    cv_.wait_for(guard, std::chrono::milliseconds(orvtest::kHangMs), [&] { return signals_.size() >= count; });
    return signals_;
  }

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  std::vector<int> signals_;
};

sighandler_t HandlerOf(int sig) {
  struct sigaction now;
  sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

TEST(QuitSignals, TheFirstSignalIsAnsweredOnTheWatchersThread) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    // Whatever this program was started with, the signal ends it here.
    const sighandler_t started = signal(sig, SIG_DFL);
    Answers answers;
    ASSERT_TRUE(platform::WatchQuitSignals(answers.Hook()));
    EXPECT_FALSE(platform::WatchQuitSignals(answers.Hook())) << "one watch at a time";
    EXPECT_NE(HandlerOf(sig), SIG_DFL);
    raise(sig);
    EXPECT_EQ(answers.WaitFor(1), std::vector<int>{sig});
    platform::StopWatchingQuitSignals();
    EXPECT_EQ(HandlerOf(sig), SIG_DFL) << "the action before the watch is back";
    EXPECT_EQ(answers.WaitFor(1).size(), 1u);
    signal(sig, started);
  }
  // Stopping twice does nothing.
  platform::StopWatchingQuitSignals();
}

TEST(QuitSignals, ASignalStartedIgnoredStaysIgnored) {
  const sighandler_t before = signal(SIGINT, SIG_IGN);
  Answers answers;
  ASSERT_TRUE(platform::WatchQuitSignals(answers.Hook()));
  EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
  raise(SIGINT);
  // The other one still answers, and as the first.
  raise(SIGTERM);
  EXPECT_EQ(answers.WaitFor(1), std::vector<int>{SIGTERM});
  platform::StopWatchingQuitSignals();
  EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);
  signal(SIGINT, before);
}

TEST(QuitSignals, ASecondSignalEndsTheProgramAsItsDefaultWould) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    orvtest::ChildProcess helper;
    ASSERT_TRUE(helper.Start({orvtest::BuiltProgram("orv_proc_helper"), "quit-signals", std::to_string(sig)}));
    EXPECT_EQ(helper.Wait(orvtest::kHangMs), 128 + sig);
  }
}

}  // namespace
