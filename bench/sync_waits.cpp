// Events and waits beside the C++ library, measured in the same run:
//  - SetEvent and a wait for the event on one thread, beside a flag set and
//    waited for under a std::mutex and a std::condition_variable (goal:
//    within 3 times);
//  - the same across two threads that hand the turn to each other, beside
//    the same with condition variables (for information);
//  - a 0-ms poll of an event of one's own while eight other threads keep
//    waiting for and setting events of their own: its longest time and its
//    high percentiles, beside a std::mutex of one's own taken and left in
//    the same loop (goal: a poll never queues behind waits on other
//    objects, so its worst case is the mutex's: what the scheduler costs);
//  - an event made and its handle closed, over and over: what taking a
//    slot of the handle table and giving it back costs (for information).
// The summary after the table puts each figure beside its reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/core/Sync.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 5;
constexpr int kPolls = 200000;
constexpr int kLoadPairs = 4;

// The reference's event: a flag under a mutex and a condition variable.
struct Flag {
  std::mutex mutex;
  std::condition_variable changed;
  bool set = false;

  void Set() {
    std::lock_guard<std::mutex> lock(mutex);
    set = true;
    changed.notify_one();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return set; });
    set = false;  // taken, as an auto-reset event is
  }
};

void BM_SetEventThenWait(benchmark::State& state) {
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  for (auto _ : state) {
    SetEvent(e);
    benchmark::DoNotOptimize(WaitForSingleObject(e, INFINITE));
  }
  CloseHandle(e);
}
BENCHMARK(BM_SetEventThenWait)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_ConditionVariableReference(benchmark::State& state) {
  Flag flag;
  for (auto _ : state) {
    flag.Set();
    flag.Wait();
  }
}
BENCHMARK(BM_ConditionVariableReference)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Two threads handing the turn to each other; one iteration is one turn
// there and back.
void BM_EventPingPong(benchmark::State& state) {
  HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<bool> stop{false};
  std::thread partner([&] {
    while (WaitForSingleObject(ping, INFINITE) == WAIT_OBJECT_0 && !stop.load()) SetEvent(pong);
  });
  for (auto _ : state) {
    SetEvent(ping);
    WaitForSingleObject(pong, INFINITE);
  }
  stop = true;
  SetEvent(ping);
  partner.join();
  CloseHandle(ping);
  CloseHandle(pong);
}
BENCHMARK(BM_EventPingPong)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

void BM_ConditionVariablePingPongReference(benchmark::State& state) {
  Flag ping, pong;
  std::atomic<bool> stop{false};
  std::thread partner([&] {
    for (;;) {
      ping.Wait();
      if (stop.load()) return;
      pong.Set();
    }
  });
  for (auto _ : state) {
    ping.Set();
    pong.Wait();
  }
  stop = true;
  ping.Set();
  partner.join();
}
BENCHMARK(BM_ConditionVariablePingPongReference)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

// Pairs of threads that wait for and set events of their own without a
// pause, so some wait is always going to sleep or waking up.
class WaitLoad {
 public:
  WaitLoad() {
    for (int p = 0; p < kLoadPairs; ++p) {
      HANDLE a = CreateEvent(nullptr, FALSE, FALSE, nullptr);
      HANDLE b = CreateEvent(nullptr, FALSE, FALSE, nullptr);
      events_.push_back(a);
      events_.push_back(b);
      threads_.emplace_back([this, a, b] {
        while (!stop_.load(std::memory_order_relaxed)) {
          SetEvent(b);
          WaitForSingleObject(a, 100);
        }
      });
      threads_.emplace_back([this, a, b] {
        while (!stop_.load(std::memory_order_relaxed)) {
          WaitForSingleObject(b, 100);
          SetEvent(a);
        }
      });
    }
  }
  ~WaitLoad() {
    stop_ = true;
    for (auto& t : threads_) t.join();
    for (HANDLE h : events_) CloseHandle(h);
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<HANDLE> events_;
  std::vector<std::thread> threads_;
};

// The longest of `took` and its 99.99th and 99.9th percentiles, in
// microseconds, as counters named after `what`.
void ReportTimes(benchmark::State& state, const char* what, std::vector<int64_t>* took) {
  std::sort(took->begin(), took->end());
  auto micro = [&](size_t perTenThousand) {
    return static_cast<double>((*took)[std::min(took->size() - 1, took->size() * perTenThousand / 10000)]) / 1000.0;
  };
  state.counters[std::string(what) + "_max_us"] = micro(10000);
  state.counters[std::string(what) + "_p9999_us"] = micro(9999);
  state.counters[std::string(what) + "_p999_us"] = micro(9990);
}

// Each iteration polls an event of its own and takes and leaves a mutex of
// its own, timing each apart, so both meet the same moments of the load.
void BM_PollBesideOthersWaits(benchmark::State& state) {
  HANDLE own = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::mutex mutex;
  bool flag = false;
  std::vector<int64_t> polls, mutexes;
  polls.reserve(static_cast<size_t>(state.max_iterations));
  mutexes.reserve(static_cast<size_t>(state.max_iterations));
  auto nanoseconds = [](Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - since).count();
  };
  WaitLoad load;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(WaitForSingleObject(own, 0));
    polls.push_back(nanoseconds(start));
    start = Clock::now();
    {
      std::lock_guard<std::mutex> lock(mutex);
      benchmark::DoNotOptimize(flag);
    }
    mutexes.push_back(nanoseconds(start));
  }
  ReportTimes(state, "poll", &polls);
  ReportTimes(state, "mutex", &mutexes);
  CloseHandle(own);
}
BENCHMARK(BM_PollBesideOthersWaits)->Iterations(kPolls)->UseRealTime();

// One handle made and closed per iteration: the table takes a slot and gets
// it back each time.
void BM_CreateAndCloseEvent(benchmark::State& state) {
  for (auto _ : state) {
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    benchmark::DoNotOptimize(e);
    CloseHandle(e);
  }
}
BENCHMARK(BM_CreateAndCloseEvent)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Keeps every run's figures for the summary.
class Collector : public benchmark::ConsoleReporter {
 public:
  explicit Collector(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      runs_[run.run_name.function_name + (run.aggregate_name.empty() ? "" : "_" + run.aggregate_name)] = run;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const Run* Find(const std::string& name) const {
    const auto it = runs_.find(name);
    return it == runs_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Run> runs_;
};

void PrintRatio(const Collector& c, const char* what, const std::string& ours, const std::string& reference,
                const char* goal) {
  const auto* a = c.Find(ours + "_median");
  const auto* b = c.Find(reference + "_median");
  if (a == nullptr || b == nullptr) return;
  const double x = a->GetAdjustedRealTime(), y = b->GetAdjustedRealTime();
  std::printf("%s: %.1f ns, reference %.1f ns: %.2f times%s\n", what, x, y, x / y, goal);
}

void PrintTime(const Collector& c, const char* what, const std::string& name) {
  const auto* run = c.Find(name + "_median");
  if (run != nullptr) std::printf("%s: %.1f ns\n", what, run->GetAdjustedRealTime());
}

void PrintPolls(const Collector& c) {
  const auto* run = c.Find("BM_PollBesideOthersWaits");
  if (run == nullptr) return;
  for (const char* what : {"poll", "mutex"}) {
    const std::string name = what;
    std::printf("%s beside %d threads' waits: longest %.1f us, 99.99%% %.2f us, 99.9%% %.2f us\n",
                name == "poll" ? "0-ms poll of an event" : "reference, a std::mutex taken and left", 2 * kLoadPairs,
                run->counters.at(name + "_max_us").value, run->counters.at(name + "_p9999_us").value,
                run->counters.at(name + "_p999_us").value);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                              : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n");
  PrintRatio(collector, "SetEvent + wait, one thread", "BM_SetEventThenWait", "BM_ConditionVariableReference",
             " (goal: at most 3)");
  PrintRatio(collector, "set and wait there and back, two threads", "BM_EventPingPong",
             "BM_ConditionVariablePingPongReference", "");
  PrintPolls(collector);
  PrintTime(collector, "CreateEvent + CloseHandle", "BM_CreateAndCloseEvent");
  benchmark::Shutdown();
  return 0;
}
