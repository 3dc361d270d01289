#include "base/ErrorLogSystem.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/WinIniFile.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/TestSupport.h"
#include "tests/support/main/OwnProcess.h"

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
// test in a process of its own. What is written before it starts (a
// settings file read first, as the lobby reads its faces) waits for it.
TEST(ErrorLogSystem, ProcessWideLogAndFreeWriters) {
  if (orvtest::RanInAProcessOfItsOwn()) return;
  orvtest::TempDir dir;
  platform::FakeClock clock;
  clock.SetLocalTime(At(2007, 12, 29, 8, 29, 59));
  const std::string folder = platform::ToSystemPath(dir.path()) + "\\";

  EXPECT_EQ(-1, OutputError(0xE0010000, ".\\Test", 1, "before start"));
  EXPECT_EQ(-1, OutputInformation(0x60010000, "plain", ".\\Test", 1));
  orvtest::WriteFile(dir / "Face.ini", "[Face]\r\nFaceNum=1001\r\n");
  for (int control = 0; control < 3; ++control) {
    CWinIniFile face;
    ASSERT_EQ(S_OK, face.Init((dir / "Face.ini").c_str(), 1));
    EXPECT_EQ(1000, face.LoadBoundedInt("Face", "FaceNum", 0, 0, 1000));
  }
  EXPECT_EQ(0, InitErrorLogSystem(std::string(261, 'a').c_str()));
  EXPECT_EQ(0, InitErrorLogSystem(""));
  EXPECT_EQ(0, InitErrorLogSystem(nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir / "Err"));

  clock.SetLocalTime(At(2007, 12, 29, 8, 30, 0));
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

  std::string text = orvtest::ReadFile(dir / "Err/C_Lobby_Dia_2007_12_29.Err");
  // The face count's line, once for the three readers, with the time it
  // was read; its source line is the reader's own.
  const std::string face = "[警告]INI文件" + (dir / "Face.ini") +
                           "中[Face]FaceNum的值1001不在0到1000之内，取1000  2007-12-29 08:29:59  0x0  3  2  .\\WinIniFile  ";
  const size_t at = text.find(face);
  ASSERT_NE(std::string::npos, at) << text;
  text.erase(at, text.find("\r\n", at) + 2 - at);
  const std::string t = "  2007-12-29 08:30:00  ";
  EXPECT_EQ(std::string(kBanner) + "[错误]before start  2007-12-29 08:29:59  0x0  4  1  .\\Test  1\r\n" +
                "[警告]warning 3" + t + "0x0  3  3  .\\Test  3\r\n" +
                "[错误]错误 <代码>" + t + "0x5  4  4  .\\NetClientMng  4\r\n" +
                "[严重错误]100%s %n" + t + "0x0  4  5  .\\Test  5\r\n" +
                "[错误]known" + t + "0x2  4  6\r\n" +
                "[错误]still shown" + t + "0x0  4  7  .\\Test  7\r\n" +
                "" + t + "0x0  4  8  .\\Test  8\r\n" +
                "[警告]" + std::string(505, 'x') + t + "0x0  3  9  .\\Test  9\r\n",
            text);
}

// Lines before the start are kept up to a bound, with their own times;
// past it they are counted and one line says how many went. Writers racing
// with the start lose none and write none twice.
TEST(ErrorLogSystem, LinesBeforeTheStartWaitForIt) {
  orvtest::TempDir dir;
  platform::FakeClock clock;
  clock.SetLocalTime(At(2007, 12, 29, 8, 29, 0));
  CErrorLogSystem log("Own", nullptr);
  log.SetLogLevel(0, 3);
  const int kept = static_cast<int>(CErrorLogSystem::kMaxEarlyLines);
  for (int i = 1; i <= kept + 2; ++i) EXPECT_EQ(-1, log.WriteError(0x50010000, ".\\Early", i, "early %d.", i));
  clock.SetLocalTime(At(2007, 12, 29, 8, 30, 0));
  ASSERT_EQ(1, log.Init((platform::ToSystemPath(dir.path()) + "\\").c_str(), nullptr));
  EXPECT_EQ(1, log.WriteError(0x50010000, ".\\Late", 1, "late"));
  log.Clean();
  const std::string text = orvtest::ReadFile(dir / "Err/C_Game_Dia_2007_12_29.Err");
  EXPECT_NE(std::string::npos, text.find("early 1.  2007-12-29 08:29:00  0x0  2  1  .\\Early  1\r\n"));
  EXPECT_NE(std::string::npos, text.find("early 128.  2007-12-29 08:29:00  0x0  2  128  .\\Early  128\r\n"));
  EXPECT_EQ(std::string::npos, text.find("early 129."));
  EXPECT_NE(std::string::npos, text.find("[警告]日志系统启动前的日志超过128条，其后的2条没有记录  2007-12-29 08:30:00  "
                                         "0x0  3  129  .\\ErrorLogSystem"));
  EXPECT_NE(std::string::npos, text.find("late  2007-12-29 08:30:00  0x0  2  130  .\\Late  1\r\n"));

  // A log cleaned before it started keeps nothing.
  CErrorLogSystem ended("Ended", nullptr);
  EXPECT_EQ(-1, ended.WriteError(0x50010000, ".\\Early", 1, "never"));
  ended.Clean();
  EXPECT_EQ(-1, ended.WriteError(0x50010000, ".\\Early", 2, "never"));
  EXPECT_EQ(0, ended.Init((platform::ToSystemPath(dir.path()) + "\\").c_str(), nullptr));

  // Four writers, the log starting while they write.
  orvtest::TempDir raced;
  CErrorLogSystem racing("Raced", nullptr);
  racing.SetLogLevel(0, 1);
  constexpr int kWriters = 4, kEach = 30;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&racing, w] {
      for (int i = 0; i < kEach; ++i) racing.WriteError(0x50010000, nullptr, 0, "w%d-%d.", w, i);
    });
  }
  ASSERT_EQ(1, racing.Init((platform::ToSystemPath(raced.path()) + "\\").c_str(), nullptr));
  for (std::thread& t : writers) t.join();
  racing.Clean();
  const std::string all = orvtest::ReadFile(raced / "Err/S_Game_Dia_2007_12_29.Err");
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kEach; ++i) {
      const std::string line = "w" + std::to_string(w) + "-" + std::to_string(i) + ".  ";
      EXPECT_EQ(1, orvtest::Occurrences(all, line)) << line;
    }
  }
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
