// What /proc tells of a process or a thread in its stat file: its name,
// its state, its parent and the processor time it has used; and the
// running children of this process that run a given program.
#pragma once

#include <sys/types.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace orvtest {

struct ProcStat {
  std::string name;  // the program's name, its first 15 characters
  char state = 0;    // R, S, D, Z, X...; 0 when the process or thread is gone
  pid_t parent = 0;
  double cpuMs = 0;  // in user and system mode, to the kernel's clock tick
  double systemMs = 0;  // of cpuMs, in system mode
};

// `path` is /proc/<pid>/stat, or /proc/self/task/<tid>/stat for a thread;
// a process or thread that ended before or while it was read is gone.
inline ProcStat ReadProcStat(const std::string& path) {
  const std::string stat = ReadIfThere(path).value_or(std::string());
  ProcStat s;
  // The name, in parentheses, may hold any character, ')' too: the fields
  // after it are counted from the last ')'.
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return s;
  if (open != std::string::npos && open < close) s.name = stat.substr(open + 1, close - open - 1);
  if (close + 2 < stat.size()) s.state = stat[close + 2];
  if (close + 4 <= stat.size()) s.parent = static_cast<pid_t>(atoi(stat.c_str() + close + 4));
  // The state is the third field, the times in user and system mode the
  // fourteenth and fifteenth.
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int n = 3; n < 14 && fields >> field; ++n) {
  }
  unsigned long long user = 0, system = 0;
  if (fields >> user >> system) {
    s.cpuMs = static_cast<double>(user + system) * 1000.0 / sysconf(_SC_CLK_TCK);
    s.systemMs = static_cast<double>(system) * 1000.0 / sysconf(_SC_CLK_TCK);
  }
  return s;
}

// This process's children running `program` (as /proc names it: its first
// 15 characters), those that have ended left out.
inline std::vector<pid_t> ChildrenNamed(const std::string& program) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    if (pid <= 0) continue;
    const ProcStat stat = ReadProcStat("/proc/" + std::to_string(pid) + "/stat");
    if (stat.parent == getpid() && stat.name == program.substr(0, 15) && stat.state != 'Z') found.push_back(pid);
  }
  closedir(proc);
  return found;
}

}  // namespace orvtest
