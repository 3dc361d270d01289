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
// unanswered request has cost, and what the process spends with nothing
// to answer. Bookkeeping only, over readings of the process's clock
// (nanoseconds) and the tick count the caller makes, so that tests can
// feed it hours of a page in use.
//
// A request may cost `budgetMs`. Time the process spends while it
// honestly says it is fetching is left out, up to one core's worth of the
// time between two such words (the page's deadline bounds it; more cores
// than one are no fetch). With nothing to answer, the process may use
// kIdleCpuPercent of a core, and `budgetMs` more than that. Nothing is
// counted over the process's whole life: each answer starts afresh.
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

 private:
  // Counts what was spent since the mark, and marks the reading.
  void Count(uint64_t cpuNs, DWORD tick);
  // Working or idle from the reading on, with nothing charged yet.
  void Begin(bool working, uint64_t cpuNs, DWORD tick);

  const uint64_t m_budgetNs;
  bool m_working = false;
  bool m_started = false;
  uint64_t m_markCpu = 0;
  DWORD m_markTick = 0;
  uint64_t m_chargedNs = 0;  // of the request, up to the mark
  uint64_t m_readNs = 0;     // of the request, at the last reading
  uint64_t m_idleNs = 0;     // with nothing to answer, over the allowance
};
