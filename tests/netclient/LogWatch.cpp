#include "tests/netclient/LogWatch.h"

#include <gtest/gtest.h>

#include <atomic>

#include "base/ErrorLogSystem.h"
#include "tests/netclient/NetTestUtil.h"
#include "tests/support/TestSupport.h"

namespace nettest {

namespace {

class LogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = new orvtest::TempDir;
    InitErrorLogSystem((platform::ToSystemPath(dir_->path()) + "\\").c_str());
  }
  void TearDown() override {
    ReleaseErrorLogSystem();
    delete dir_;
    dir_ = nullptr;
  }

 private:
  orvtest::TempDir* dir_ = nullptr;
};

const bool registered = (::testing::AddGlobalTestEnvironment(new LogEnvironment), true);

std::string LogText() {
  const std::string name = GetErrorLogSystem()->GetCurrentLogFileName().GetString();
  return name.empty() ? std::string() : orvtest::ReadFile(platform::MapPath(name));
}

}  // namespace

LogWatch::LogWatch() : start_(0) {
  // What was logged before the watch may still be on its way to the file:
  // the watch starts once the writer has caught up.
  Since();
  start_ = LogText().size();
}

std::string LogWatch::Since() {
  // A mark of our own shows when the writer has caught up.
  static std::atomic<int> marks{0};
  const std::string mark = "LogWatch mark " + std::to_string(++marks);
  OutputInformation(0x60010000, mark.c_str(), nullptr, 0);
  std::string text;
  WaitUntil([&] {
    text = LogText();
    return text.find(mark, start_) != std::string::npos;
  });
  return text.size() > start_ ? text.substr(start_) : std::string();
}

int LogWatch::Count(const std::string& text) {
  const std::string logged = Since();
  int count = 0;
  for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + text.size())) ++count;
  return count;
}

}  // namespace nettest
