// The processor time a page process is charged, as its pane counts it.
//
// Depends on: the channel's budgets (PageChannel.h); platform/core (the
//   tick count).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/core.h"

// A time as the log says it: "15 s", "0.2 s".
std::string SecondsText(DWORD ms);

// A page process's processor time as the pane counts it: what the oldest
// unanswered request has cost, what the process spends with nothing to
// answer, and what it spends beyond one core. Bookkeeping only, over
// readings of the process's clock (nanoseconds) and the tick count the
// caller makes, so that tests can feed it hours of a page in use.
//
// A request may cost `budgetMs`. Time the process spends while it
// honestly says it is fetching is left out, up to one core's worth of the
// time between two such words (the page's deadline bounds it; more cores
// than one are no fetch). With nothing to answer, the process may use
// kIdleCpuPercent of a core, and `budgetMs` more than that. Each answer
// starts the request's count afresh, so on its own that count would let a
// process that answers quickly keep every core it has threads for: what
// it spends beyond one core's worth of the time that passes, working or
// not, is counted across requests too, and may come to `budgetMs`. That
// count drains as the process uses less than a core, so nothing is
// counted over the process's whole life: a page being read, at one core
// or less, is never ended.
class CPageCpuMeter {
 public:
  explicit CPageCpuMeter(DWORD budgetMs) : m_budgetNs(uint64_t{budgetMs} * 1000000) {}
  // A request is now the oldest unanswered one: the one before it was
  // answered, or none was waiting.
  void Working(uint64_t cpuNs, DWORD tick);
  // No request is waiting for its answer.
  void Idle(uint64_t cpuNs, DWORD tick);
  // The process says, honestly, that it is fetching for the request.
  void Fetching(uint64_t cpuNs, DWORD tick);
  // "" while the process is within its budgets, else why it is not.
  std::string Read(uint64_t cpuNs, DWORD tick);
  // What the oldest unanswered request has been charged so far, as of
  // the last reading.
  DWORD ChargedMs() const { return static_cast<DWORD>(m_readNs / 1000000); }
  // The reading of the process's clock before which, nothing else
  // happening, the process cannot be over a budget, however little time
  // passes: a caller that reads the clock at every request, answer and
  // word of the process need read it otherwise only once the process has
  // spent that much. A process that spends nothing costs no reading.
  uint64_t NextReadCpu() const;

 private:
  // Counts what was spent since the mark, and marks the reading.
  void Count(uint64_t cpuNs, DWORD tick);
  // Working or idle from the reading on, with nothing charged yet.
  void Begin(bool working, uint64_t cpuNs, DWORD tick);
  // Counts what was spent beyond one core since the last reading.
  void CountCores(uint64_t cpuNs, DWORD tick);
  // What an account at `spentNs` may still spend, and a nanosecond more.
  uint64_t Left(uint64_t spentNs) const { return (spentNs < m_budgetNs ? m_budgetNs - spentNs : 0) + 1; }

  const uint64_t m_budgetNs;
  bool m_working = false;
  bool m_started = false;
  uint64_t m_markCpu = 0;
  DWORD m_markTick = 0;
  uint64_t m_chargedNs = 0;  // of the request, up to the mark
  uint64_t m_readNs = 0;     // of the request, at the last reading
  uint64_t m_idleNs = 0;     // with nothing to answer, over the allowance
  // Beyond one core, as of the last reading of any kind.
  bool m_coresStarted = false;
  uint64_t m_coresCpu = 0;
  DWORD m_coresTick = 0;
  uint64_t m_overCoreNs = 0;
};
