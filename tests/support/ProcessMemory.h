// The process's own memory as /proc says it, the processor time it has
// taken and the bytes it has read, for benchmarks that print what a piece
// of work held at its peak and what it cost, and tests that check what it
// read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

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

// The bytes the process has read from files and pipes (rchar of
// /proc/self/io), or -1 where the system does not count them.
inline int64_t BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

}  // namespace orvtest
