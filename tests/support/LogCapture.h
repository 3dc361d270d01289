// Starts the process-wide error log in a temporary folder for one test and
// hands back what it wrote.
//
// The process-wide log starts once per process. CTest runs every test in a
// process of its own; when a whole test program runs in one process, only
// the first capture works and the others report !ok(), so a test checks
// log lines only when ok().
#pragma once

#include <filesystem>
#include <string>

#include "base/ErrorLogSystem.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

class LogCapture {
 public:
  LogCapture() {
    SetLogLevel(0, 1);
    ok_ = InitErrorLogSystem((platform::ToSystemPath(dir_.path()) + "\\").c_str()) == 1;
  }
  ~LogCapture() { Finish(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool ok() const { return ok_; }

  // Stops the log and returns everything it wrote (GBK), "" when !ok().
  std::string Finish() {
    if (!ok_ || finished_) return text_;
    finished_ = true;
    ReleaseErrorLogSystem();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "Err", ec)) {
      text_ += ReadFile(entry.path().string());
    }
    return text_;
  }

 private:
  TempDir dir_;
  bool ok_ = false;
  bool finished_ = false;
  std::string text_;
};

}  // namespace orvtest
