// The bounded reader of the lobby's files: values within the range as
// written, a value beyond either end as that end with one log line, a
// missing key or one equal to the default as the default.
#include "lobby/skin/FileBounds.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogWatch.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads [Face] Count of a file holding `line` within 0..1000.
int ReadCount(const std::string& line, int def, int* logged) {
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "counts.ini", "[Face]\r\n" + line + "\r\n");
  CWinIniFile ini;
  EXPECT_EQ(ini.Init(platform::ToSystemPath(dir / "counts.ini").c_str(), 1), S_OK);
  orvtest::LogWatch log;
  const int value = LoadBoundedInt(ini, "Face", "Count", def, 0, kMaxFileEntries);
  *logged = log.Count("[Face] Count=");
  return value;
}

TEST(FileBounds, ValuesBeyondTheRangeGiveItsEndsWithOneLogLine) {
  struct Case {
    const char* line;
    int def;
    int expected;
    int logged;
  };
  const Case cases[] = {
      {"Count=0", 7, 0, 0},
      {"Count=1000", 7, 1000, 0},
      {"Count=1001", 7, 1000, 1},
      {"Count=2000000000", 7, 1000, 1},
      {"Count=99999999999", 7, 1000, 1},  // read as the largest int
      {"Count=-1", 7, 0, 1},
      {"Count=-2147483648", 7, 0, 1},
      {"Count=", 7, 7, 0},
      {"Other=5", 7, 7, 0},
      {"Count=lots", 7, 0, 0},  // no digits read as 0
      // A default outside the range tells a missing key apart, and a value
      // equal to it is taken as it.
      {"Other=5", -1, -1, 0},
      {"Count=-1", -1, -1, 0},
      {"Count=-2", -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " default " + std::to_string(c.def));
    int logged = -1;
    EXPECT_EQ(ReadCount(c.line, c.def, &logged), c.expected);
    EXPECT_EQ(logged, c.logged);
  }
}

}  // namespace
