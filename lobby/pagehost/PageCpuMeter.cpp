// The processor time a page process is charged for each request, while it
// has nothing to answer, and beyond one core.
#include "lobby/pagehost/PageCpuMeter.h"

#include <algorithm>

#include "lobby/webpage/PageChannel.h"

namespace {

// Readings made for the budgets alone are at least this much of the
// process's processor time apart: a process nearing a budget is not read
// ever more often as it spends its way up to it.
constexpr uint64_t kLeastReadNs = 100000000;

uint64_t Spent(uint64_t cpuNs, uint64_t markCpu) { return cpuNs > markCpu ? cpuNs - markCpu : 0; }
uint64_t WallNs(DWORD tick, DWORD markTick) {
  return static_cast<uint64_t>(std::max(0, TickDiff(tick, markTick))) * 1000000;
}

}  // namespace

std::string SecondsText(DWORD ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) text += "." + std::to_string(ms % 1000 / 100);
  return text + " s";
}

void CPageCpuMeter::Count(uint64_t cpuNs, DWORD tick) {
  if (!m_started) {
    m_started = true;
  } else {
    const uint64_t spent = Spent(cpuNs, m_markCpu);
    if (m_working) {
      m_chargedNs += spent;
    } else {
      const uint64_t allowed = WallNs(tick, m_markTick) / 100 * pagechannel::kIdleCpuPercent;
      m_idleNs = m_idleNs + spent > allowed ? m_idleNs + spent - allowed : 0;
    }
  }
  m_markCpu = std::max(m_markCpu, cpuNs);
  m_markTick = tick;
}

void CPageCpuMeter::CountCores(uint64_t cpuNs, DWORD tick) {
  if (m_coresStarted) {
    const uint64_t beyond = m_overCoreNs + Spent(cpuNs, m_coresCpu);
    const uint64_t wallNs = WallNs(tick, m_coresTick);
    m_overCoreNs = beyond > wallNs ? beyond - wallNs : 0;
  }
  m_coresStarted = true;
  m_coresCpu = std::max(m_coresCpu, cpuNs);
  m_coresTick = tick;
}

void CPageCpuMeter::Begin(bool working, uint64_t cpuNs, DWORD tick) {
  m_working = working;
  m_markCpu = std::max(m_markCpu, cpuNs);
  m_markTick = tick;
  m_chargedNs = 0;
  m_readNs = 0;
}

void CPageCpuMeter::Working(uint64_t cpuNs, DWORD tick) {
  CountCores(cpuNs, tick);
  // What the request answered before this one cost is done with.
  if (!m_working) Count(cpuNs, tick);
  Begin(true, cpuNs, tick);
}

void CPageCpuMeter::Idle(uint64_t cpuNs, DWORD tick) {
  CountCores(cpuNs, tick);
  if (!m_working) {
    Count(cpuNs, tick);
    return;
  }
  Begin(false, cpuNs, tick);
}

void CPageCpuMeter::Fetching(uint64_t cpuNs, DWORD tick) {
  CountCores(cpuNs, tick);
  if (!m_working) return;
  const uint64_t spent = Spent(cpuNs, m_markCpu);
  const uint64_t wallNs = WallNs(tick, m_markTick);
  m_chargedNs += spent - std::min(spent, wallNs);
  m_readNs = m_chargedNs;
  m_markCpu = std::max(m_markCpu, cpuNs);
  m_markTick = tick;
}

std::string CPageCpuMeter::Read(uint64_t cpuNs, DWORD tick) {
  CountCores(cpuNs, tick);
  if (m_working) {
    // Not marked: what the process spends until it next says it is
    // fetching may yet be left out.
    m_readNs = m_chargedNs + Spent(cpuNs, m_markCpu);
  } else {
    Count(cpuNs, tick);
  }
  const DWORD budgetMs = static_cast<DWORD>(m_budgetNs / 1000000);
  if (m_working && m_readNs > m_budgetNs) {
    return "the page process was over its processor time for one request (" + SecondsText(budgetMs) + ")";
  }
  if (m_idleNs > m_budgetNs) {
    return "the page process spent over " + SecondsText(budgetMs) + " of processor time with nothing to answer";
  }
  if (m_overCoreNs > m_budgetNs) {
    return "the page process spent over " + SecondsText(budgetMs) + " of processor time beyond one core's worth";
  }
  return std::string();
}

uint64_t CPageCpuMeter::NextReadCpu() const {
  // Each count at its quickest: all the process spends from the last
  // reading on is charged, and no time passes to allow for any of it.
  const uint64_t mine = m_markCpu + Left(m_working ? m_chargedNs : m_idleNs);
  const uint64_t cores = m_coresCpu + Left(m_overCoreNs);
  return std::max(std::min(mine, cores), m_coresCpu + kLeastReadNs);
}
