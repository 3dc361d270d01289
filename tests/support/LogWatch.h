// What the code under test wrote to the process-wide error log, watched
// from a point on, with a count of a text (the log runs once for the whole
// process; see LogCapture).
#pragma once

#include <string>

#include "tests/support/LogCapture.h"

namespace orvtest {

class LogWatch {
 public:
  // Everything logged since the watch began (waits for the log's writer).
  std::string Since() { return capture_.Text(); }
  // How often `text` was logged since the watch began.
  int Count(const std::string& text);

 private:
  LogCapture capture_;
};

}  // namespace orvtest
