// The test programs' main. CTest runs a whole suite in one process, so a
// skipped case cannot be told from the output alone: the exit status says
// it. 1 when a case failed, 77 (the programs' SKIP_RETURN_CODE) when none
// failed and at least one was skipped, 0 when all passed. A program run
// whole under CTest ("<program>.whole", ORV_TEST_WHOLE set) ends with 0
// when none failed: its suites' own tests report what was skipped.
//
// Under CTest a display suite (one whose name holds "Display") gets the
// virtual X server as its DISPLAY and the others run without one
// (cmake/OrvGTestSuites.cmake). A program run whole gets the server as
// ORV_TEST_DISPLAY and does the same here, suite by suite.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"
#include "tests/support/main/OwnProcess.h"

extern char** environ;

namespace {

std::vector<std::function<void()>>& EndActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

// Names the case a process was started for (RanInAProcessOfItsOwn); taken
// out of the environment at the start, so that the programs a test starts
// do not see it.
const char kOwnCaseVariable[] = "ORV_TEST_OWN_CASE";
std::string& OwnCase() {
  static std::string name;
  return name;
}

// Runs this program for the case `name` alone, its output this one's; its
// exit status, 128 + the signal that ended it, or -1 when it did not start.
int RunCaseAlone(const std::string& name) {
  const std::string filter = "--gtest_filter=" + name;
  const std::string variable = std::string(kOwnCaseVariable) + "=" + name;
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, const_cast<char*>(filter.c_str()), nullptr};
  fflush(stdout);
  fflush(stderr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // It ends with this process, whatever ends this one (a time-out's
    // kill included).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    execve(program, argv, env.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class DisplayForDisplaySuites : public testing::EmptyTestEventListener {
 public:
  void OnTestSuiteStart(const testing::TestSuite& suite) override {
    const char* display = getenv("ORV_TEST_DISPLAY");
    if (display != nullptr && *display != '\0' && strstr(suite.name(), "Display") != nullptr) {
      given_.emplace("DISPLAY", display);
    }
  }
  void OnTestSuiteEnd(const testing::TestSuite&) override { given_.reset(); }

 private:
  std::optional<orvtest::ScopedEnv> given_;
};

}  // namespace

void orvtest::AtTestsEnd(std::function<void()> done) { EndActions().push_back(std::move(done)); }

bool orvtest::RanInAProcessOfItsOwn() {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  const testing::TestInfo* info = unit.current_test_info();
  if (info == nullptr) return false;
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  if (name == OwnCase()) return false;
  if (unit.test_to_run_count() == 1 && GTEST_FLAG_GET(repeat) == 1) return false;
  const int status = RunCaseAlone(name);
  if (status == 77) {
    GTEST_MESSAGE_("its own process skipped it (its reason above)", testing::TestPartResult::kSkip);
  } else if (status != 0) {
    ADD_FAILURE() << "its own process failed (above): status " << status;
  }
  return true;
}

int main(int argc, char** argv) {
  // Named mutexes and findable windows live in the runtime folder: a test
  // program keeps its own, and the programs it starts share it, so that
  // neither a lobby the user has open nor a test program running beside
  // this one finds its windows or holds its mutexes.
  orvtest::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  if (const char* own = getenv(kOwnCaseVariable)) {
    OwnCase() = own;
    unsetenv(kOwnCaseVariable);
  }
  const bool whole = getenv("ORV_TEST_WHOLE") != nullptr;
  unsetenv("ORV_TEST_WHOLE");
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new DisplayForDisplaySuites);
  const int result = RUN_ALL_TESTS();
  for (auto it = EndActions().rbegin(); it != EndActions().rend(); ++it) (*it)();
  EndActions().clear();
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (result != 0 || unit.Failed()) return 1;
  if (!OwnCase().empty() && unit.test_to_run_count() != 1) {
    // A name the filter did not find would pass the case unrun.
    fprintf(stderr, "%s: the case %s was not run alone here\n", argv[0], OwnCase().c_str());
    return 1;
  }
  if (whole) return 0;
  return unit.skipped_test_count() > 0 ? 77 : 0;
}
