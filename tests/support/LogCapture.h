// What the process-wide error log wrote during one test.
//
// The process-wide log starts once per process: a cleaned-up log cannot be
// started again. A test program runs a whole suite in one process, so the
// first capture starts the log in a temporary folder and leaves it running
// until the program ends; each capture takes what was written between its
// start and Finish(), waiting for the log's writer thread by writing a mark
// line of its own and reading until the mark is there. ok() is false only
// when something else in the process started and stopped the log first.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "base/ErrorLogSystem.h"
#include "base/LogSystem.h"
#include "platform/core/Path.h"
#include "tests/support/HangBound.h"
#include "tests/support/TestSupport.h"

namespace orvtest {

class LogCapture {
 public:
  LogCapture() : ok_(ProcessLog::Get().running()) {
    SetLogLevel(0, 1);
    if (ok_) CaughtUp(&start_);
  }
  ~LogCapture() { Finish(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool ok() const { return ok_; }

  // Everything logged since the capture began so far (GBK), "" when !ok().
  std::string Text() {
    if (!ok_ || finished_) return text_;
    const std::string all = CaughtUp(nullptr);
    text_ = all.size() > start_ ? all.substr(start_) : std::string();
    return text_;
  }

  // Text(), after which the capture takes no more.
  std::string Finish() {
    Text();
    finished_ = true;
    return text_;
  }

 private:
  // The log, started on first use and stopped when the program ends.
  class ProcessLog {
   public:
    static ProcessLog& Get() {
      static ProcessLog log;
      return log;
    }
    bool running() const { return running_; }

   private:
    ProcessLog() {
      running_ = InitErrorLogSystem((platform::ToSystemPath(dir_.path()) + "\\").c_str()) == 1;
      // Stopped when the tests are done: at the statics' end its writer
      // would still wait on a platform static that goes first.
      if (running_) AtTestsEnd([this] { Stop(); });
    }
    ~ProcessLog() { Stop(); }
    void Stop() {
      if (running_) ReleaseErrorLogSystem();
      running_ = false;
    }
    TempDir dir_;
    bool running_ = false;
  };

  static std::string FileText() {
    const std::string name = GetErrorLogSystem()->GetCurrentLogFileName().GetString();
    return name.empty() ? std::string() : ReadFile(platform::MapPath(name));
  }

  // The log's text up to (not including) the line of a new mark, once the
  // writer has written the mark: everything logged before it is in.
  // `after` receives where the mark's line ends.
  static std::string CaughtUp(size_t* after) {
    static std::atomic<int> marks{0};
    const std::string mark = "LogCapture mark " + std::to_string(++marks);
    OutputInformation(0x60010000, mark.c_str(), nullptr, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    for (;;) {
      std::string text = FileText();
      const size_t at = text.find(mark);
      if (at != std::string::npos) {
        if (after != nullptr) {
          const size_t end = text.find('\n', at);
          *after = end == std::string::npos ? text.size() : end + 1;
        }
        const size_t line = text.rfind('\n', at);
        text.resize(line == std::string::npos ? 0 : line + 1);
        return text;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        if (after != nullptr) *after = text.size();
        return text;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  bool ok_;
  bool finished_ = false;
  size_t start_ = 0;
  std::string text_;
};

}  // namespace orvtest
