// What the network client and the lobby wrote to the process-wide error
// log, watched from a point on (the log runs once for the whole process;
// see orvtest::LogCapture).
#pragma once

#include <string>

#include "tests/support/LogCapture.h"

namespace nettest {

class LogWatch {
 public:
  // Everything logged since the watch began (waits for the log's writer).
  std::string Since() { return capture_.Text(); }
  // How often `text` was logged since the watch began.
  int Count(const std::string& text);

 private:
  orvtest::LogCapture capture_;
};

}  // namespace nettest
