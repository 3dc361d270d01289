// What the network client wrote to the process-wide error log. The log is
// started once for the whole test program, in a temporary folder.
#pragma once

#include <string>

namespace nettest {

class LogWatch {
 public:
  // Watches from the current end of the log.
  LogWatch();
  // Everything logged since the watch began (waits for the log's writer).
  std::string Since();
  // How often `text` was logged since the watch began.
  int Count(const std::string& text);

 private:
  size_t start_;
};

}  // namespace nettest
