// The descriptors a test double was started with, for the tests that check
// what a started program inherits. Header-only: the doubles link nothing
// of the test support library.
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <vector>

namespace orvtest {

// Descriptors open now, without the one that lists them; call it first
// thing, before the program opens any of its own.
inline std::vector<int> OpenDescriptors() {
  std::vector<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  const int own = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = atoi(entry->d_name);
    if (fd != own) fds.push_back(fd);
  }
  closedir(dir);
  return fds;
}

}  // namespace orvtest
