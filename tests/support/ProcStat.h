// What /proc tells of a process or a thread in its stat file: its name,
// its state and its parent.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace orvtest {

struct ProcStat {
  std::string name;  // the program's name, its first 15 characters
  char state = 0;    // R, S, D, Z, X...; 0 when the process or thread is gone
  pid_t parent = 0;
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
  return s;
}

}  // namespace orvtest
