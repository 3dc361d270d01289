#include "lobby/pagehost/PageCpuMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/webpage/PageChannel.h"

// The pane's count of processor time, fed readings of a process's clock
// and the tick count as a process would make them, hours of them. Read
// two ways, with the same verdict: every 100 ms, and only as the channel
// thread reads it, at each request, answer and word of the process and
// when the process's clock comes to the meter's next reading, so that a
// page at rest costs no reading at all.
TEST(PageCpuMeter, CountsEachRequestTimeWithNothingToAnswerAndBeyondOneCoreNeverTheProcesssLife) {
  enum Kind { kWork, kFetch, kIdle };
  struct Step {
    Kind kind;
    DWORD ms;
    double cores;  // used meanwhile
    bool sameRequest = false;  // a request's work after its fetch
    int times = 1;             // one after another
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int repeat;
    const char* over;  // in why it is over its budget; "" within
    // The most readings the process's clock asks for while nothing is
    // asked; -1 not counted.
    int restReads = -1;
  };
  constexpr DWORD kBudget = pagechannel::kRequestCpuMs;
  constexpr DWORD kHourMs = 3600000;
  const Case cases[] = {
      {"30 minutes of hovering and scrolling", {{kWork, 30, 1}, {kIdle, 70, 0.01}}, 18000, "", 0},
      {"a page fetched at a core, laid out at a third of the budget, then read for 30 minutes",
       {{kFetch, 15000, 1}, {kWork, kBudget / 3, 1, true}, {kIdle, 30 * 60000, 0.001}},
       1,
       "",
       0},
      {"a page fetched and laid out on 1.3 cores, then read for 30 minutes",
       {{kFetch, 10000, 1.3}, {kWork, 1000, 1.3, true}, {kIdle, 30 * 60000, 0.001}},
       1,
       "",
       0},
      {"a new band each second for 30 minutes, each a fifth of the budget", {{kWork, kBudget / 5, 1}, {kIdle, 800, 0}},
       1800, "", 0},
      {"the pointer moving for an hour over a page that costs a full core", {{kWork, 20, 1}}, kHourMs / 20, ""},
      {"a name looked up for an hour after its page was shown", {{kWork, 100, 1}, {kIdle, kHourMs, 0.02}}, 1, ""},
      {"a page shown, then left alone for a day", {{kWork, 100, 1}, {kIdle, 24 * kHourMs, 0}}, 1, "", 0},
      {"one request over its budget", {{kWork, kBudget + 300, 1}}, 1, "for one request"},
      {"a request at a quarter of a core over its budget", {{kWork, 4 * kBudget + 1200, 0.25}}, 1, "for one request"},
      {"a fetch on two cores", {{kFetch, 15000, 2}}, 1, "for one request"},
      {"a fetch on eight cores", {{kFetch, 15000, 8}}, 1, "for one request"},
      {"a fetch at a core, then a layout over the budget",
       {{kFetch, 15000, 1}, {kWork, kBudget + 300, 1, true}},
       1,
       "for one request"},
      {"spinning with nothing to answer", {{kWork, 10, 1}, {kIdle, 2 * kBudget, 1}}, 1, "with nothing to answer"},
      {"answering at once and spinning between", {{kWork, 2, 1}, {kIdle, 14, 1}}, 2000, "with nothing to answer"},
      {"six threads spinning while each pointer move is answered in 20 ms", {{kWork, 20, 6}}, kHourMs / 20,
       "beyond one core's worth"},
      {"two threads spinning while each pointer move is answered in 20 ms", {{kWork, 20, 2}}, kHourMs / 20,
       "beyond one core's worth"},
      {"eight threads during a fetch kept short of its budget, then while each move is answered in 20 ms",
       {{kFetch, kBudget / 10, 8}, {kWork, 20, 8, true}, {kWork, 20, 8, false, 1000}},
       1,
       "beyond one core's worth"},
  };
  enum Reading { kEvery100Ms, kByItsClock };
  for (const Case& c : cases) {
    for (const Reading how : {kEvery100Ms, kByItsClock}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(how == kEvery100Ms ? "read every 100 ms" : "read by its clock");
      CPageCpuMeter meter(kBudget);
      double cpuNs = 1e9;  // what the process spent as it started
      DWORD tick = 0xFFFF0000;  // the tick count wraps on the way
      std::string why;
      int restReads = 0;
      const auto read = [&] { why = meter.Read(static_cast<uint64_t>(cpuNs), tick); };
      for (int round = 0; round < c.repeat && why.empty(); ++round) {
        for (const Step& step : c.steps) {
          for (int time = 0; time < step.times && why.empty(); ++time) {
            if (step.kind == kIdle) {
              meter.Idle(static_cast<uint64_t>(cpuNs), tick);
            } else if (!step.sameRequest) {
              meter.Working(static_cast<uint64_t>(cpuNs), tick);
            }
            read();
            for (DWORD ms = 0; ms < step.ms && why.empty(); ms += 10) {
              tick += 10;
              cpuNs += step.cores * 10e6;
              if (step.kind == kFetch && ms % pagechannel::kBusyIntervalMs == 0) {
                meter.Fetching(static_cast<uint64_t>(cpuNs), tick);
                if (how == kByItsClock) read();
              }
              if (how == kEvery100Ms ? ms % 100 == 0 : static_cast<uint64_t>(cpuNs) >= meter.NextReadCpu()) {
                if (how == kByItsClock && step.kind == kIdle) ++restReads;
                read();
              }
            }
            if (why.empty()) read();
          }
        }
      }
      if (std::string(c.over).empty()) {
        EXPECT_EQ(why, "");
      } else {
        EXPECT_NE(why.find(c.over), std::string::npos) << why;
      }
      if (how == kByItsClock && c.restReads >= 0) {
        EXPECT_LE(restReads, c.restReads);
      }
    }
  }
}
