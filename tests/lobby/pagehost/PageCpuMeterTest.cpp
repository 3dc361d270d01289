#include "lobby/pagehost/PageCpuMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/webpage/PageChannel.h"

// The pane's count of processor time, fed readings of a process's clock
// and the tick count as a process would make them, hours of them.
TEST(PageCpuMeter, CountsEachRequestAndTimeWithNothingToAnswerNeverTheProcesssLife) {
  enum Kind { kWork, kFetch, kIdle };
  struct Step {
    Kind kind;
    DWORD ms;
    double cores;  // used meanwhile
    bool sameRequest = false;  // a request's work after its fetch
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int repeat;
    const char* over;  // in why it is over its budget; "" within
  };
  constexpr DWORD kBudget = pagechannel::kRequestCpuMs;
  const Case cases[] = {
      {"30 minutes of hovering and scrolling", {{kWork, 30, 1}, {kIdle, 70, 0.01}}, 18000, ""},
      {"a page fetched at a core, laid out at a third of the budget, then read for 30 minutes",
       {{kFetch, 15000, 1}, {kWork, kBudget / 3, 1, true}, {kIdle, 30 * 60000, 0.001}},
       1,
       ""},
      {"a new band each second for 30 minutes, each a fifth of the budget", {{kWork, kBudget / 5, 1}, {kIdle, 800, 0}},
       1800, ""},
      {"a name looked up for an hour after its page was shown", {{kWork, 100, 1}, {kIdle, 3600000, 0.02}}, 1, ""},
      {"one request over its budget", {{kWork, kBudget + 300, 1}}, 1, "for one request"},
      {"a request at a quarter of a core over its budget", {{kWork, 4 * kBudget + 1200, 0.25}}, 1, "for one request"},
      {"a fetch on two cores", {{kFetch, 15000, 2}}, 1, "for one request"},
      {"a fetch at a core, then a layout over the budget",
       {{kFetch, 15000, 1}, {kWork, kBudget + 300, 1, true}},
       1,
       "for one request"},
      {"spinning with nothing to answer", {{kWork, 10, 1}, {kIdle, 2 * kBudget, 1}}, 1, "with nothing to answer"},
      {"answering at once and spinning between", {{kWork, 2, 1}, {kIdle, 14, 1}}, 2000, "with nothing to answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPageCpuMeter meter(kBudget);
    double cpuNs = 1e9;  // what the process spent as it started
    DWORD tick = 0xFFFF0000;  // the tick count wraps on the way
    std::string why;
    for (int round = 0; round < c.repeat && why.empty(); ++round) {
      for (const Step& step : c.steps) {
        if (step.kind == kIdle) {
          meter.Idle(static_cast<uint64_t>(cpuNs), tick);
        } else if (!step.sameRequest) {
          meter.Working(static_cast<uint64_t>(cpuNs), tick);
        }
        for (DWORD ms = 0; ms < step.ms && why.empty(); ms += 10) {
          tick += 10;
          cpuNs += step.cores * 10e6;
          if (step.kind == kFetch && ms % pagechannel::kBusyIntervalMs == 0) {
            meter.Fetching(static_cast<uint64_t>(cpuNs), tick);
          }
          if (ms % 100 == 0) why = meter.Read(static_cast<uint64_t>(cpuNs), tick);
        }
        if (why.empty()) why = meter.Read(static_cast<uint64_t>(cpuNs), tick);
      }
    }
    if (std::string(c.over).empty()) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.over), std::string::npos) << why;
    }
  }
}
