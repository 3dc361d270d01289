#include "base/ErrorLogSystem.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/TestSupport.h"

using orvtest::At;

namespace {

const char* const kBanner =
    "\r\n**************************** 2007-12-29 08:30:00 新的一天，新的日志 *************************\r\n";

}  // namespace

TEST(ErrorLogSystem, LevelOfACodeIsItsTopTwoBitsPlusOne) {
  EXPECT_EQ(1u, GetErrorLevel(0x10000000));
  EXPECT_EQ(2u, GetErrorLevel(0x50010000));
  EXPECT_EQ(3u, GetErrorLevel(0xA0000000));
  EXPECT_EQ(4u, GetErrorLevel(0xE0010000));
}

TEST(ErrorLogSystem, WriteErrorTakesTheLevelFromTheCode) {
  orvtest::TempDir dir;
  platform::FakeClock clock;
  clock.SetLocalTime(At(2007, 12, 29, 8, 30, 0));
  CErrorLogSystem log("Own", nullptr);
  log.SetLogLevel(0, 3);
  ASSERT_EQ(1, log.Init((platform::ToSystemPath(dir.path()) + "\\").c_str(), nullptr));
  EXPECT_EQ(1, log.WriteError(0x60010000, ".\\GameWnd", 12, "%s=%d", "x", 5));
  EXPECT_EQ(1, log.WriteError(0xE0010001, nullptr, 0, nullptr));
  log.Clean();
  EXPECT_EQ(std::string(kBanner) + "x=5  2007-12-29 08:30:00  0x0  2  1  .\\GameWnd  12\r\n" +
                "  2007-12-29 08:30:00  0x1  4  2\r\n",
            orvtest::ReadFile(dir / "Err/C_Game_Dia_2007_12_29.Err"));
}

// The process-wide log starts once per process, so its whole life is one
// test.
TEST(ErrorLogSystem, ProcessWideLogAndFreeWriters) {
  orvtest::TempDir dir;
  platform::FakeClock clock;
  clock.SetLocalTime(At(2007, 12, 29, 8, 30, 0));
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";

  EXPECT_EQ(-1, OutputError(0xE0010000, ".\\Test", 1, "before start"));
  EXPECT_EQ(-1, OutputInformation(0x60010000, "plain", ".\\Test", 1));
  EXPECT_EQ(0, InitErrorLogSystem(std::string(261, 'a').c_str()));
  EXPECT_EQ(0, InitErrorLogSystem(""));
  EXPECT_EQ(0, InitErrorLogSystem(nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir / "Err"));

  SetLogLevel(3, 4);
  ASSERT_EQ(1, InitErrorLogSystem(folder.c_str()));
  EXPECT_EQ(0, OutputInformation(0x60010000, ".\\Test", 2, "below the level"));
  EXPECT_EQ(1, OutputWarning(0x50010000, ".\\Test", 3, "warning %d", 3));
  EXPECT_EQ(1, OutputError(0xE0010005, ".\\NetClientMng", 4, "错误 <%s>", "代码"));
  // Outside text is never read as a format.
  EXPECT_EQ(1, OutputBadlyError(0xE0010000, "100%s %n", ".\\Test", 5));
  EXPECT_EQ(1, OutputError(0xE0010002, "known", nullptr, 0));
  g_dwShowKnowErr = 0;
  EXPECT_EQ(0, OutputError(0xE0010002, ".\\Test", 6, "known, hidden"));
  EXPECT_EQ(0, OutputWarning(0x50010002, "known, hidden", ".\\Test", 6));
  EXPECT_EQ(1, OutputError(0xE0010000, ".\\Test", 7, "still shown"));
  g_dwShowKnowErr = 1;
  EXPECT_EQ(1, OutputError(0xE0010000, ".\\Test", 8, nullptr));
  const std::string longText(600, 'x');
  EXPECT_EQ(1, OutputWarning(0x50010000, ".\\Test", 9, "%s", longText.c_str()));
  EXPECT_EQ(std::string(folder + "Err\\C_Lobby_Dia_2007_12_29.Err"),
            std::string(GetErrorLogSystem()->GetCurrentLogFileName()));
  EXPECT_EQ(1, ReleaseErrorLogSystem());
  EXPECT_EQ(-1, OutputError(0xE0010000, ".\\Test", 10, "after release"));
  EXPECT_EQ(0, InitErrorLogSystem(folder.c_str()));

  const std::string t = "  2007-12-29 08:30:00  ";
  EXPECT_EQ(std::string(kBanner) + "[警告]warning 3" + t + "0x0  3  1  .\\Test  3\r\n" +
                "[错误]错误 <代码>" + t + "0x5  4  2  .\\NetClientMng  4\r\n" +
                "[严重错误]100%s %n" + t + "0x0  4  3  .\\Test  5\r\n" +
                "[错误]known" + t + "0x2  4  4\r\n" +
                "[错误]still shown" + t + "0x0  4  5  .\\Test  7\r\n" +
                "" + t + "0x0  4  6  .\\Test  8\r\n" +
                "[警告]" + std::string(505, 'x') + t + "0x0  3  7  .\\Test  9\r\n",
            orvtest::ReadFile(dir / "Err/C_Lobby_Dia_2007_12_29.Err"));
}

// A program that returns from main while the log's writer waits for
// entries exits, and what it queued last is written. Run a few times: how
// the writer and the exit meet varies from run to run.
TEST(ErrorLogSystem, AProgramThatReturnsWithTheLogRunningExits) {
  for (int run = 0; run < 10; ++run) {
    orvtest::TempDir dir;
    orvtest::ChildProcess program;
    ASSERT_TRUE(program.Start({orvtest::BuiltProgram("orv_log_at_exit"), dir.path()}));
    ASSERT_EQ(0, program.Wait(orvtest::kHangMs)) << "run " << run << " did not end by itself";
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Err")) log += orvtest::ReadFile(entry.path());
    EXPECT_NE(std::string::npos, log.find("written before main returns")) << log;
    EXPECT_NE(std::string::npos, log.find("written as main returns")) << log;
  }
}
