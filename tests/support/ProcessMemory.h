// The process's own memory as /proc says it, and the processor time it
// has taken, for benchmarks that print what a piece of work held at its
// peak and what it cost.
#pragma once

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvtest {

// A field of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" at the peak
// since the last ResetPeakMemory); 0 when it cannot be read.
inline long ProcessMemoryKb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n + 1);
  }
  std::fclose(f);
  return kb;
}

// Starts the peak ("VmHWM:") again from what the process holds now.
inline void ResetPeakMemory() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// The processor time the process has taken, in milliseconds.
inline double ProcessorMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace orvtest
