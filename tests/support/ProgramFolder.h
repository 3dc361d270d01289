// The folder of the running program, where the doubles that run as
// programs find the data installed beside them. Header only: the web pages
// double links nothing of ours.
#pragma once

#include <unistd.h>

#include <string>

namespace orvtest {

// "." when the program's path cannot be read.
inline std::string ProgramFolder() {
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string program(path, static_cast<size_t>(n));
  return program.substr(0, program.rfind('/'));
}

}  // namespace orvtest
