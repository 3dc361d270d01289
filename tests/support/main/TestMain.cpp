// The test programs' main. CTest runs a whole suite in one process, so a
// skipped case cannot be told from the output alone: the exit status says
// it. 1 when a case failed, 77 (the programs' SKIP_RETURN_CODE) when none
// failed and at least one was skipped, 0 when all passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

std::vector<std::function<void()>>& EndActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

}  // namespace

void orvtest::AtTestsEnd(std::function<void()> done) { EndActions().push_back(std::move(done)); }

int main(int argc, char** argv) {
  // Named mutexes and findable windows live in the runtime folder: a test
  // program keeps its own, and the programs it starts share it, so that
  // neither a lobby the user has open nor a test program running beside
  // this one finds its windows or holds its mutexes.
  orvtest::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  for (auto it = EndActions().rbegin(); it != EndActions().rend(); ++it) (*it)();
  EndActions().clear();
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (result != 0 || unit.Failed()) return 1;
  return unit.skipped_test_count() > 0 ? 77 : 0;
}
