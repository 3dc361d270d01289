// The processor time a page process is charged for each request and
// while it has nothing to answer.
#include "lobby/pagehost/PageCpuMeter.h"

#include <algorithm>

#include "lobby/webpage/PageChannel.h"

std::string SecondsText(DWORD ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) text += "." + std::to_string(ms % 1000 / 100);
  return text + " s";
}


void CPageCpuMeter::Count(uint64_t cpuNs, DWORD tick) {
  if (!m_started) {
    m_started = true;
  } else {
    const uint64_t spent = cpuNs > m_markCpu ? cpuNs - m_markCpu : 0;
    if (m_working) {
      m_chargedNs += spent;
    } else {
      const uint64_t wallNs = static_cast<uint64_t>(std::max(0, TickDiff(tick, m_markTick))) * 1000000;
      const uint64_t allowed = wallNs / 100 * pagechannel::kIdleCpuPercent;
      m_idleNs = m_idleNs + spent > allowed ? m_idleNs + spent - allowed : 0;
    }
  }
  m_markCpu = std::max(m_markCpu, cpuNs);
  m_markTick = tick;
}

void CPageCpuMeter::Begin(bool working, uint64_t cpuNs, DWORD tick) {
  m_working = working;
  m_markCpu = std::max(m_markCpu, cpuNs);
  m_markTick = tick;
  m_chargedNs = 0;
  m_readNs = 0;
}

void CPageCpuMeter::Working(uint64_t cpuNs, DWORD tick) {
  // What the request answered before this one cost is done with.
  if (!m_working) Count(cpuNs, tick);
  Begin(true, cpuNs, tick);
}

void CPageCpuMeter::Idle(uint64_t cpuNs, DWORD tick) {
  if (!m_working) {
    Count(cpuNs, tick);
    return;
  }
  Begin(false, cpuNs, tick);
}

void CPageCpuMeter::Fetching(uint64_t cpuNs, DWORD tick) {
  if (!m_working) return;
  const uint64_t spent = cpuNs > m_markCpu ? cpuNs - m_markCpu : 0;
  const uint64_t wallNs = static_cast<uint64_t>(std::max(0, TickDiff(tick, m_markTick))) * 1000000;
  m_chargedNs += spent - std::min(spent, wallNs);
  m_readNs = m_chargedNs;
  m_markCpu = std::max(m_markCpu, cpuNs);
  m_markTick = tick;
}

std::string CPageCpuMeter::Read(uint64_t cpuNs, DWORD tick) {
  if (m_working) {
    // Not marked: what the process spends until it next says it is
    // fetching may yet be left out.
    m_readNs = m_chargedNs + (cpuNs > m_markCpu ? cpuNs - m_markCpu : 0);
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
  return std::string();
}
