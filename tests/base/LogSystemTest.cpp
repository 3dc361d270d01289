/*
 * Tests CLogSystem writing entries into a dated file in an Err subfolder of the given folder. A
 * fake clock set by the fixture fixes the file names, banners and times. A log needs SetLogLevel
 * and a successful Init before WriteLog returns 1, and Clean stops it for good. Entries reach the
 * file through a writer, so each test calls Clean, lets the destructor run, or polls with WaitFor
 * before reading the file. Every file starts with a banner holding the time it was opened.
 */
#include "base/LogSystem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HangBound.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::At;
using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

const char* const kBanner29 =
    "\r\n**************************** 2007-12-29 10:00:00 新的一天，新的日志 *************************\r\n";

// A log below a temporary folder with a clock the test sets.
struct LogFixture {
  TempDir dir;
  platform::FakeClock clock;
  // Init takes the folder in system form ending in a backslash. The log then puts its files in the
  // Err subfolder, which LogPath reaches with the test's own separators.
  std::string folder = platform::ToSystemPath(dir.path()) + "\\";

  std::string LogPath(const char* name) const { return dir / (std::string("Err/") + name); }
};

// Polls `done` until it holds, for at most a hang's bound.
template <typename F>
bool WaitFor(F done) {
  // This makes kHangMs / 10 polls of 10 ms each, about a hang's bound. A last check follows, so a
  // condition met during the final sleep still counts.
  for (int i = 0; i < orvtest::kHangMs / 10; ++i) {
    if (done()) return true;
    Sleep(10);
  }
  return done();
}

}  // namespace

TEST(LogSystem, WritesBannerAndLinesInTheFileOfTheDay) {
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 29, 10, 0, 0));
  CLogSystem log("Test", nullptr);
  // The second argument picks the file name's prefix: 4 gives C_Lobby. The file-name test below
  // shows the other values.
  log.SetLogLevel(0, 4);
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  EXPECT_EQ(fx.folder + "Err\\C_Lobby_Dia_2007_12_29.Err", std::string(log.GetCurrentLogFileName()));
  // Each line holds the text, time, code, level and a running count, separated by two spaces. The
  // source and its line follow when a non-empty source is given. Only the low 16 bits of the code
  // show: 0xE0010005 is written as 0x5 and 0x60010000 as 0x0.
  EXPECT_EQ(1, log.WriteLog(0xE0010005, 4, "[错误]连接失败", ".\\NetClientMng", 120, 0, 0));
  // 61000 ms moves the clock from 10:00:00 to 10:01:01.
  fx.clock.Advance(61000);
  EXPECT_EQ(1, log.WriteLog(0x60010000, 2, "no source", nullptr, 7, 0, 0));
  EXPECT_EQ(1, log.WriteLog(0x50010000, 3, "line only", "", 0, 0, 0));
  // The entry carries the time passed last: 10:01:01 minus 3600 s is written as 09:01:01.
  EXPECT_EQ(1, log.WriteLog(0x1234, 1, "given time", "f", 1, 1, CLogSystem::CurrentTime() - 3600));
  log.Clean();
  EXPECT_EQ(std::string(kBanner29) +
                "[错误]连接失败  2007-12-29 10:00:00  0x5  4  1  .\\NetClientMng  120\r\n"
                "no source  2007-12-29 10:01:01  0x0  2  2\r\n"
                "line only  2007-12-29 10:01:01  0x0  3  3\r\n"
                "given time  2007-12-29 09:01:01  0x1234  1  4  f  1\r\n",
            ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_29.Err")));
}

TEST(LogSystem, FileNamesBySaveModeAndType) {
  struct Case {
    BYTE type;
    ENUM_LOGSAVEMODE mode;
    const char* file;
    bool keepsOld;
  } cases[] = {
      {1, LOGSAVEMODE_APPEND, "S_Game_Dia_2008_01_02.Err", true},
      {2, LOGSAVEMODE_DAILY, "S_Lobby_Dia_2008_01_02.Err", true},
      {3, LOGSAVEMODE_CREATE, "C_Game_Dia_2008_01_02.Err", false},
      {9, LOGSAVEMODE_CREATE, "Unknown_Dia_2008_01_02.Err", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LogFixture fx;
    fx.clock.SetLocalTime(At(2008, 1, 2, 3, 4, 5));
    std::filesystem::create_directory(fx.dir / "err");  // found whatever its case
    // The old line shows whether the mode kept the existing file or replaced it.
    WriteFile(fx.dir / (std::string("err/") + c.file), "old\r\n");
    CLogSystem log("Test", "unused");
    // Types 1, 2 and 3 give S_Game, S_Lobby and C_Game; a type outside the known ones gives
    // Unknown.
    log.SetLogLevel(0, c.type);
    ASSERT_EQ(1, log.Init(fx.folder.c_str(), c.mode, LOGFILETYPE_TEXT, nullptr));
    log.Clean();
    const std::string banner =
        "\r\n**************************** 2008-01-02 03:04:05 新的一天，新的日志 *************************\r\n";
    // Append and daily modes keep the old line before the new banner; create mode starts the file
    // empty.
    EXPECT_EQ((c.keepsOld ? "old\r\n" : "") + banner, ReadFile(fx.dir / (std::string("err/") + c.file)));
  }
}

TEST(LogSystem, RollsOverAtMidnightInDailyModeOnly) {
  for (ENUM_LOGSAVEMODE mode : {LOGSAVEMODE_DAILY, LOGSAVEMODE_APPEND}) {
    SCOPED_TRACE(mode);
    LogFixture fx;
    fx.clock.SetLocalTime(At(2007, 12, 31, 23, 59, 59));
    CLogSystem log("Test", nullptr);
    log.SetLogLevel(0, 4);
    ASSERT_EQ(1, log.Init(fx.folder.c_str(), mode, LOGFILETYPE_TEXT, nullptr));
    EXPECT_EQ(1, log.WriteLog(1, 4, "before", nullptr, 0, 0, 0));
    fx.clock.Advance(1000);
    EXPECT_EQ(1, log.WriteLog(2, 4, "after", nullptr, 0, 0, 0));
    EXPECT_EQ(1, log.WriteLog(3, 4, "later", nullptr, 0, 0, 0));
    log.Clean();
    const std::string oldBanner =
        "\r\n**************************** 2007-12-31 23:59:59 新的一天，新的日志 *************************\r\n";
    const std::string newBanner =
        "\r\n**************************** 2008-01-01 00:00:00 新的一天，新的日志 *************************\r\n";
    const std::string before = "before  2007-12-31 23:59:59  0x1  4  1\r\n";
    const std::string after = "after  2008-01-01 00:00:00  0x2  4  2\r\nlater  2008-01-01 00:00:00  0x3  4  3\r\n";
    // Daily mode opens a new file with its own banner at the new day's first entry, and the count
    // carries on at 2 and 3. Append mode keeps writing into the first file.
    if (mode == LOGSAVEMODE_DAILY) {
      EXPECT_EQ(oldBanner + before, ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_31.Err")));
      EXPECT_EQ(newBanner + after, ReadFile(fx.LogPath("C_Lobby_Dia_2008_01_01.Err")));
      EXPECT_EQ(fx.folder + "Err\\C_Lobby_Dia_2008_01_01.Err", std::string(log.GetCurrentLogFileName()));
    } else {
      EXPECT_EQ(oldBanner + before + after, ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_31.Err")));
      EXPECT_FALSE(std::filesystem::exists(fx.LogPath("C_Lobby_Dia_2008_01_01.Err")));
    }
  }
}

TEST(LogSystem, FirstEntryOfTheNextDayStartsANewFile) {
  // The log opened its file on the 29th; the first entry comes on the 30th.
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 29, 23, 0, 0));
  CLogSystem log("Test", nullptr);
  log.SetLogLevel(0, 4);
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  // Nothing is written across midnight; the new day is noticed at the first entry, which goes into
  // the 30th's file.
  fx.clock.SetLocalTime(At(2007, 12, 30, 1, 0, 0));
  EXPECT_EQ(1, log.WriteLog(1, 4, "next day", nullptr, 0, 0, 0));
  log.Clean();
  EXPECT_EQ(std::string::npos, ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_29.Err")).find("next day"));
  EXPECT_NE(std::string::npos, ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_30.Err")).find("next day"));
}

TEST(LogSystem, LevelsAndConditions) {
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 29, 10, 0, 0));
  CLogSystem log("Test", nullptr);
  // Before Init an entry is refused with -1, unlike the 0 returned for an entry below the level.
  EXPECT_EQ(-1, log.WriteLog(1, 4, "not started", nullptr, 0, 0, 0));
  // The first argument is the lowest level kept: level 2 is refused with 0 and level 3 is written.
  log.SetLogLevel(3, 4);
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  EXPECT_EQ(0, log.WriteLog(1, 2, "too low", nullptr, 0, 0, 0));
  EXPECT_EQ(1, log.WriteLog(1, 3, "kept", nullptr, 0, 0, 0));
  EXPECT_EQ(0, log.CheckOutLogCondition(0, 2));
  EXPECT_EQ(1, log.CheckOutLogCondition(0, 3));
  log.SetOutLogCondition("4");
  EXPECT_EQ(0, log.WriteLog(1, 3, "now too low", nullptr, 0, 0, 0));
  // A break condition text is taken with 1; an empty one is refused with 0.
  EXPECT_EQ(1, log.SetBreakCondition("a>3"));
  EXPECT_EQ(0, log.SetBreakCondition(""));
  log.EnableOutDebug(0);
  EXPECT_EQ(1, log.WriteLog(1, 4, "quiet", nullptr, 0, 0, 0));
  log.Clean();
  // The counter counts only entries that passed the level.
  EXPECT_EQ(std::string(kBanner29) + "kept  2007-12-29 10:00:00  0x1  3  1\r\n" +
                "quiet  2007-12-29 10:00:00  0x1  4  2\r\n",
            ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_29.Err")));
}

TEST(LogSystem, InitFailuresLeaveTheLogIdle) {
  LogFixture fx;
  CLogSystem log("Test", nullptr);
  // A null folder, an empty folder and a file standing where Err must go all fail. In each case
  // the log stays idle: WriteLog returns -1 and no file name is set.
  EXPECT_EQ(0, log.Init(nullptr, LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  EXPECT_EQ(0, log.Init("", LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  WriteFile(fx.dir / "Err", "a file where the folder should be");
  EXPECT_EQ(0, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  EXPECT_EQ(-1, log.WriteLog(1, 4, "x", nullptr, 0, 0, 0));
  EXPECT_STREQ("", log.GetCurrentLogFileName());

  std::filesystem::remove(fx.dir / "Err");
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  EXPECT_EQ(0, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));  // runs already
  EXPECT_EQ(1, log.Clean());
  EXPECT_EQ(-1, log.WriteLog(1, 4, "after clean", nullptr, 0, 0, 0));
  // After Clean the same object cannot start again, and Init keeps returning 0.
  EXPECT_EQ(0, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
}

TEST(LogSystem, TextsAndFileNamesAreCut) {
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 29, 10, 0, 0));
  CLogSystem log("Test", nullptr);
  log.SetLogLevel(0, 4);
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  const std::string longText(600, 't');
  const std::string longFile(600, 'f');
  // 510 bytes, then a double-byte character that would end past byte 511.
  const std::string wide = std::string(510, 'w') + "字" + "tail";
  EXPECT_EQ(1, log.WriteLog(1, 4, longText.c_str(), longFile.c_str(), 9, 0, 0));
  // The double-byte character would take bytes 511 and 512, so it is dropped whole along with the
  // tail, leaving the 510 w's.
  EXPECT_EQ(1, log.WriteLog(2, 4, wide.c_str(), nullptr, 0, 0, 0));
  log.Clean();
  EXPECT_EQ(std::string(kBanner29) + std::string(511, 't') + "  2007-12-29 10:00:00  0x1  4  1  " +
                std::string(519, 'f') + "  9\r\n" + std::string(510, 'w') + "  2007-12-29 10:00:00  0x2  4  2\r\n",
            ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_29.Err")));
}

// A text with line breaks cannot forge entries: every entry is one line,
// its breaks written as the two characters "\r" and "\n", and double-byte
// characters around them kept whole.
TEST(LogSystem, LineBreaksInsideEntriesAreEscaped) {
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 29, 10, 0, 0));
  CLogSystem log("Test", nullptr);
  log.SetLogLevel(0, 4);
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  struct Case {
    const char* text;
    const char* file;
    const char* line;  // as written, without the time and numbers
  };
  // The first case is a break followed by what looks like a whole entry; once escaped it stays
  // inside one line, and its count 9 is just text. A lone lead byte 0x81 must not swallow the
  // break after it. A backslash and n already in the text pass through unchanged.
  const Case cases[] = {
      {"用户\r\n[错误]伪造  2007-12-29 10:00:00  0x5  4  9", "", "用户\\r\\n[错误]伪造  2007-12-29 10:00:00  0x5  4  9"},
      {"a\rb\nc", nullptr, "a\\rb\\nc"},
      {"\n", "", "\\n"},
      {"lead byte\x81\nalone", nullptr, "lead byte\x81\\nalone"},
      {"碧澜苑\\n", nullptr, "碧澜苑\\n"},
      {"text", ".\\Net\r\nClient", "text  2007-12-29 10:00:00  0x0  4  6  .\\Net\\r\\nClient"},
  };
  for (const Case& c : cases) EXPECT_EQ(1, log.WriteLog(0, 4, c.text, c.file, c.file != nullptr ? 3 : 0, 0, 0));
  log.Clean();
  const std::string written = ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_29.Err"));
  ASSERT_EQ(0u, written.find(kBanner29));
  std::vector<std::string> lines;
  // The rest of the file is split on CRLF after the banner. Each entry must end in CRLF, and the
  // pieces must match the cases in number, so no text produced an extra line.
  for (size_t at = strlen(kBanner29); at < written.size();) {
    const size_t end = written.find("\r\n", at);
    ASSERT_NE(std::string::npos, end);
    lines.push_back(written.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(std::size(cases), lines.size()) << written;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(0u, lines[i].find(cases[i].line)) << lines[i];
    EXPECT_EQ(std::string::npos, lines[i].find_first_of("\r\n")) << lines[i];
  }
}

TEST(LogSystem, EntriesPendingAtShutdownAreWritten) {
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 29, 10, 0, 0));
  const std::string path = fx.LogPath("C_Lobby_Dia_2007_12_29.Err");
  {
    CLogSystem log("Test", nullptr);
    log.SetLogLevel(0, 4);
    ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(1, log.WriteLog(1, 4, "entry", nullptr, 0, 0, 0));
    log.Clean();
  }
  {
    // No Clean: the destructor stops the writer, which writes first.
    CLogSystem log("Test", nullptr);
    log.SetLogLevel(0, 4);
    ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
    // The second log appends to the same day's file and numbers its entries from 1 again, so its
    // last entry is 500.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(1, log.WriteLog(1, 4, "second", nullptr, 0, 0, 0));
  }
  const std::string text = ReadFile(path);
  size_t entries = 0, seconds = 0;
  for (size_t p = text.find("entry  "); p != std::string::npos; p = text.find("entry  ", p + 1)) ++entries;
  for (size_t p = text.find("second  "); p != std::string::npos; p = text.find("second  ", p + 1)) ++seconds;
  EXPECT_EQ(1000u, entries);
  EXPECT_EQ(500u, seconds);
  EXPECT_NE(std::string::npos, text.find("second  2007-12-29 10:00:00  0x1  4  500\r\n"));
}

TEST(LogSystem, FailedRolloverKeepsEntriesRetriesAndCapsThePendingList) {
  LogFixture fx;
  fx.clock.SetLocalTime(At(2007, 12, 31, 23, 59, 59));
  CLogSystem log("Test", nullptr);
  log.SetLogLevel(0, 4);
  ASSERT_EQ(1, log.Init(fx.folder.c_str(), LOGSAVEMODE_DAILY, LOGFILETYPE_TEXT, nullptr));
  ASSERT_EQ(1, log.WriteLog(1, 4, "old day", nullptr, 0, 0, 0));
  // Waits until the old day's entry is in its file, so the rename below cannot catch it still
  // queued.
  ASSERT_TRUE(WaitFor([&] { return ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_31.Err")).find("old day") != std::string::npos; }));

  // The next day's file cannot be opened: a file stands where the folder was.
  std::filesystem::rename(fx.dir / "Err", fx.dir / "Err.away");
  WriteFile(fx.dir / "Err", "blocking");
  fx.clock.Advance(1000);
  std::vector<int> results;
  // 3000 entries are queued at once, while every attempt to open the new day's file fails.
  for (int i = 0; i < 3000; ++i) results.push_back(log.WriteLog(2, 4, "new day", nullptr, 0, 0, 0));
  // Entries are accepted until the queue holds 1025 and one more that
  // carries the overflow note; later ones are dropped until the writer takes
  // the queue. How many it takes before it first fails depends on when its
  // thread runs, so a busy machine may see more than one such run.
  const size_t accepted = static_cast<size_t>(std::count(results.begin(), results.end(), 1));
  size_t droppedRuns = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_TRUE(results[i] == 0 || results[i] == 1) << i;
    // A run starts at each 0 that opens the list or follows a 1; each run must leave one overflow
    // note in the file.
    if (results[i] == 0 && (i == 0 || results[i - 1] != 0)) ++droppedRuns;
  }
  // The total is at least the 1025 queued entries plus the one carrying the note, and fewer than
  // all 3000.
  EXPECT_GE(accepted, 1026u);
  EXPECT_LT(accepted, results.size());
  ASSERT_GE(droppedRuns, 1u);

  // Once the folder is back the writer gets there by itself.
  std::filesystem::remove(fx.dir / "Err");
  std::filesystem::rename(fx.dir / "Err.away", fx.dir / "Err");
  const std::string newFile = fx.LogPath("C_Lobby_Dia_2008_01_01.Err");
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(newFile); }));
  log.Clean();
  const std::string text = ReadFile(newFile);
  size_t lines = 0;
  // Counting the code-2 entries by their code and level shows that every accepted entry is
  // written. None is lost to the failed attempts, and no refused one appears.
  for (size_t p = text.find("  0x2  4  "); p != std::string::npos; p = text.find("  0x2  4  ", p + 1)) ++lines;
  EXPECT_EQ(accepted, lines);
  const std::string overflow = "日志系统的缓冲列表超出了最大值：1024个，可能是同一时间输出的日志太多了";
  // One note for each run of dropped entries; when the last entries were
  // dropped, the last note is the last line.
  size_t notes = 0, last = std::string::npos;
  for (size_t p = text.find(overflow); p != std::string::npos; p = text.find(overflow, p + 1)) ++notes, last = p;
  EXPECT_EQ(droppedRuns, notes);
  ASSERT_NE(std::string::npos, last);
  if (results.back() == 0) {
    // When the drops run to the end, the line holding the last note must be the file's final line:
    // no CRLF follows the one that ends it.
    EXPECT_EQ(std::string::npos, text.find("\r\n", text.find("\r\n", last) + 2));
  }
  EXPECT_EQ(std::string::npos, ReadFile(fx.LogPath("C_Lobby_Dia_2007_12_31.Err")).find("new day"));
}
