/*
 * Tests loading and saving of the server and client settings managers. Each test builds a
 * temporary program folder with Server.ini and the data files (robot chat, voice texts, fan
 * table), points ProgramFolder at it, and calls Load. Load reads the ini, brings each value into
 * its range, converts units and loads the side tables. The robot-rate schedule is checked against
 * a FakeClock set through ClockAt, and chat draws are made repeatable by seeding rand. Captured
 * logs show which limits and missing files are reported and that the database password is never
 * written. Save is checked for round trips, file modes and errors; the static instance pointers
 * for which object holds them.
 */
#include "base/ServerIni.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/ErrorLogSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

SYSTEMTIME ClockAt(int hour, int minute) {
  // The date fields are fixed so that only the time of day varies between calls.
  SYSTEMTIME st{};
  st.wYear = 2008;
  st.wMonth = 3;
  st.wDay = 1;
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  return st;
}

// A program folder with the server's data files.
class ServerFolder {
 public:
  ServerFolder() {
    // Two folders differing only in case are made because the chat and fan tables are read from
    // data/ and the voice texts from Data/, which differ on a case-sensitive filesystem.
    std::filesystem::create_directory(dir_ / "data");
    std::filesystem::create_directory(dir_ / "Data");
  }
  // The folder path ends in a slash, and LoadServer stores it in ProgramFolder.
  std::string folder() const { return dir_.path() + "/"; }
  std::string ini() const { return dir_ / "Server.ini"; }
  void Settings(const std::string& text) { WriteFile(ini(), text); }
  void Chat(const std::string& rows) { WriteFile(dir_ / "data/RobotChat.txt", rows); }
  void Voices(const std::string& text) { WriteFile(dir_ / "Data/ChatData.ini", text); }
  void Fan(const std::string& rows) { WriteFile(dir_ / "data/Table_Fan.txt", rows); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

HRESULT LoadServer(SServerIniMng& s, const ServerFolder& f) {
  // ProgramFolder must be set before Load, which also reads the data files under it; snprintf cuts
  // the path to the field's size.
  snprintf(s.ProgramFolder, sizeof(s.ProgramFolder), "%s", f.folder().c_str());
  return s.Load(f.ini().c_str());
}

TEST(SServerIniMng, DefaultsOfAnEmptyFile) {
  // An empty file leaves every key at its default; times given in minutes are held in
  // milliseconds, e.g. 10 minutes as 600000.
  ServerFolder f;
  f.Settings("");
  SServerIniMng s;
  ASSERT_EQ(S_OK, LoadServer(s, f));
  EXPECT_STREQ("", s.ServerIP);
  EXPECT_EQ(0xFFFFFFFFu, s.ServerID);
  EXPECT_EQ(1, s.ShowKnowErr);
  EXPECT_EQ(8, s.OnceLoginMaxNum);
  EXPECT_EQ(4, s.OnceLoginMinNum);
  EXPECT_EQ(3000, s.MaxWaitTime);
  EXPECT_FLOAT_EQ(1.0f, s.RobotRate);
  EXPECT_EQ(2u, s.FillRobotType);
  EXPECT_EQ(120u, s.MaxRobotSeatTime);
  EXPECT_EQ(60u, s.MinRobotSeatTime);
  EXPECT_EQ(3u, s.CloseTime);
  EXPECT_EQ(0, s.MAddRobotNum);  // UseRobot defaults to 0
  EXPECT_EQ(10 * 60000, s.MaxRobotOlTime);
  EXPECT_EQ(5 * 60000, s.MinRobotOlTime);
  EXPECT_EQ(3, s.ThreadNum);
  EXPECT_EQ(23, s.RobSpecBeginHour);
  EXPECT_EQ(59, s.RobSpecBeginMinute);
  EXPECT_EQ(0, s.RobSpecEndHour);
  EXPECT_EQ(600, s.NetBar_Time);
  EXPECT_EQ(3 * 60000, s.SHWinRob_NeedTime);
  // With no schedule points the robot-count rate is 1.0 at any hour.
  EXPECT_EQ(0, s.GetRobChgPointCount());
  // The fake clock supplies the local time that GetNowRobNumRate reads.
  platform::FakeClock clock;
  clock.SetLocalTime(ClockAt(6, 0));
  EXPECT_FLOAT_EQ(1.0f, s.GetNowRobNumRate());
}

TEST(SServerIniMng, LimitsAndUnits) {
  // Each case writes its lines under [Game] into a fresh folder and checks what Load keeps.
  struct Case {
    const char* game;  // lines of [Game]
    std::function<void(const SServerIniMng&)> check;
  };
  const Case cases[] = {
      {"MinRobotOlTime=0\nMaxRobotOlTime=0\n",
       [](const SServerIniMng& s) {
         // A time of 0 rises to the 1-minute floor, held as 60000 ms.
         EXPECT_EQ(60000, s.MinRobotOlTime);
         EXPECT_EQ(60000, s.MaxRobotOlTime);
       }},
      {"MinRobotOlTime=-1\nMaxRobotOlTime=5000\n",  // unsigned: -1 is very large
       [](const SServerIniMng& s) {
         // -1 read unsigned is capped at 500 minutes for the minimum, and 5000 at 1000 minutes for
         // the maximum.
         EXPECT_EQ(500 * 60000, s.MinRobotOlTime);
         EXPECT_EQ(1000 * 60000, s.MaxRobotOlTime);
       }},
      {"MinRobotSeatTime=500\nMaxRobotSeatTime=120\n",
       [](const SServerIniMng& s) {
         // A minimum above the maximum is brought down to it.
         EXPECT_EQ(120u, s.MinRobotSeatTime);
         EXPECT_EQ(120u, s.MaxRobotSeatTime);
       }},
      {"MinRobotSeatTime=0\nMaxRobotSeatTime=1\nRobotSeatTimeAdd=-1\n",
       [](const SServerIniMng& s) {
         // Seat times of 0 and 1 come out as 2 and 3, and an addition of -1 read unsigned stops at
         // 3600000.
         EXPECT_EQ(3u, s.MaxRobotSeatTime);
         EXPECT_EQ(2u, s.MinRobotSeatTime);
         EXPECT_EQ(3600000u, s.RobotSeatTimeAdd);
       }},
      {"UseRobot=0\nMAddRobotNum=50\n", [](const SServerIniMng& s) { EXPECT_EQ(0, s.MAddRobotNum); }},
      {"UseRobot=1\nMAddRobotNum=-1\n", [](const SServerIniMng& s) { EXPECT_EQ(100, s.MAddRobotNum); }},
      {"UseRobot=1\nMAddRobotNum=0\n", [](const SServerIniMng& s) { EXPECT_EQ(1, s.MAddRobotNum); }},
      {"FillRobotType=0\nLanPaiType=-1\nNNLanPaiType=3\n",
       [](const SServerIniMng& s) {
         // A fill type of 0 becomes 1 and a LanPaiType of -1 becomes 4, while an NNLanPaiType of 3
         // is kept.
         EXPECT_EQ(1u, s.FillRobotType);
         EXPECT_EQ(4, s.LanPaiType);
         EXPECT_EQ(3, s.NNLanPaiType);
       }},
      {"LanPaiMaxTimes=10\nLanPaiMinTimes=50\nNNLanPaiMaxTimes=-1\nLanPaiNum=-2\n",
       [](const SServerIniMng& s) {
         // A maximum below its minimum is raised to it, and a LanPaiNum of -2 becomes 10.
         EXPECT_EQ(50, s.LanPaiMaxTimes);
         EXPECT_EQ(-1, s.NNLanPaiMaxTimes);  // very large already
         EXPECT_EQ(10, s.LanPaiNum);
       }},
      {"MaxWaitTime=1\nRobotRate=0.01\nAutoSeatRate=0\nCloseTime=0\nOnceLoginMaxNum=2\nOnceLoginMinNum=1\n",
       [](const SServerIniMng& s) {
         // A wait of 1 second ends as 3000 ms; the save test's 7 becomes 7000. A rate of 0.01
         // rises to the 0.1 floor, and login counts of 2 and 1 return to 8 and 4.
         EXPECT_EQ(3000, s.MaxWaitTime);
         EXPECT_FLOAT_EQ(0.1f, s.RobotRate);
         EXPECT_EQ(1u, s.AutoSeatRate);
         EXPECT_EQ(1u, s.CloseTime);
         EXPECT_EQ(8, s.OnceLoginMaxNum);
         EXPECT_EQ(4, s.OnceLoginMinNum);
       }},
      {"MaxWaitTime=99999999\nCloseTime=60000\n",
       [](const SServerIniMng& s) {
         EXPECT_EQ(INT32_MAX, s.MaxWaitTime);  // saturates instead of overflowing
         EXPECT_EQ(50000u, s.CloseTime);
       }},
      {"ThreadNum=0\nChatRobotRate=101\nChatMaxTime=0\nChatMinTime=7\nDBUpdatePlayerTime=4\nNetBar_Time=0\n",
       [](const SServerIniMng& s) {
         // Zero threads become 1, a chat rate of 101 is capped at 100, and a player update time of
         // 4 rises to 5.
         EXPECT_EQ(1, s.ThreadNum);
         EXPECT_EQ(100, s.ChatRobotRate);
         EXPECT_EQ(1, s.ChatMaxTime);
         EXPECT_EQ(1, s.ChatMinTime);
         EXPECT_EQ(5, s.DBUpdatePlayerTime);
         EXPECT_EQ(1, s.NetBar_Time);
       }},
      {"ThreadNum=99\nSHWinRob_NeedTime=0\n",
       [](const SServerIniMng& s) {
         // 99 threads are capped at 30, and a zero win-robot time rises to 1 minute.
         EXPECT_EQ(30, s.ThreadNum);
         EXPECT_EQ(60000, s.SHWinRob_NeedTime);
       }},
      {"RobSpecBeginTime=8.30\nRobSpecEndTime=1.15\n",
       [](const SServerIniMng& s) {
         // Times are written as hour.minute, so 8.30 is 8 hours 30 minutes.
         EXPECT_EQ(8, s.RobSpecBeginHour);
         EXPECT_EQ(30, s.RobSpecBeginMinute);
         EXPECT_EQ(1, s.RobSpecEndHour);
         EXPECT_EQ(15, s.RobSpecEndMinute);  // held as 1.1499999 in a float
       }},
      {"RobSpecBeginTime=nan\nRobSpecEndTime=1e30\nRobChg_Num=1\nRobChg_Time0=nan\nRobChg_RobNum0=nan\n",
       [](const SServerIniMng& s) {
         // A NaN begin time gives 0:00 and 1e30 gives 23:59; a count of 1 still builds two points
         // when its values are NaN.
         EXPECT_EQ(0, s.RobSpecBeginHour);
         EXPECT_EQ(0, s.RobSpecBeginMinute);
         EXPECT_EQ(23, s.RobSpecEndHour);
         EXPECT_EQ(59, s.RobSpecEndMinute);
         EXPECT_EQ(2, s.GetRobChgPointCount());
       }},
      {"RobSpecBeginTime=-3\nRobSpecEndTime=12.75\n",
       [](const SServerIniMng& s) {
         // A negative begin time becomes 0:00, and the 75 minutes of 12.75 are capped at 59.
         EXPECT_EQ(0, s.RobSpecBeginHour);
         EXPECT_EQ(0, s.RobSpecBeginMinute);
         EXPECT_EQ(12, s.RobSpecEndHour);
         EXPECT_EQ(59, s.RobSpecEndMinute);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    ServerFolder f;
    f.Settings(std::string("[Game]\n") + c.game);
    SServerIniMng s;
    ASSERT_EQ(S_OK, LoadServer(s, f));
    c.check(s);
  }
}

TEST(SServerIniMng, RobotRateSchedule) {
  // Point 0 sits at midnight and point 1 at 12:00 (720 minutes). A closing point at 1440 takes
  // point 0's rate, so the count is RobChg_Num + 1.
  ServerFolder f;
  f.Settings("[Game]\nRobChg_Num=2\nRobChg_Time0=9.00\nRobChg_RobNum0=1.0\nRobChg_Time1=12.00\nRobChg_RobNum1=3.0\n");
  SServerIniMng s;
  ASSERT_EQ(S_OK, LoadServer(s, f));
  ASSERT_EQ(3, s.GetRobChgPointCount());
  EXPECT_EQ(0u, s.GetRobChgPoint(0).dwTime);  // point 0 is always midnight
  EXPECT_EQ(720u, s.GetRobChgPoint(1).dwTime);
  EXPECT_EQ(1440u, s.GetRobChgPoint(2).dwTime);
  EXPECT_FLOAT_EQ(1.0f, s.GetRobChgPoint(2).fRate);
  platform::FakeClock clock;
  const struct {
    int h, m;
    float rate;
  } times[] = {{0, 0, 1.0f}, {6, 0, 2.0f}, {12, 0, 3.0f}, {18, 0, 2.0f}, {23, 59, 1.0f + 2.0f / 720}};
  for (const auto& t : times) {
    clock.SetLocalTime(ClockAt(t.h, t.m));
    EXPECT_NEAR(t.rate, s.GetNowRobNumRate(), 1e-5) << t.h << ":" << t.m;
  }

  // Limits: at most 10 points, times 0..24, rates 0.1..10.
  f.Settings("[Game]\nRobChg_Num=12\nRobChg_RobNum0=50\nRobChg_Time1=30\nRobChg_RobNum1=0\n"
             "RobChg_Time2=1.30\nRobChg_RobNum2=2\n");
  // A count of 12 is capped at 10 points plus the closing one. A rate of 50 falls to 10 and 0
  // rises to 0.1; time 30 is capped at 24 h (1440) and 1.30 becomes 90 minutes.
  ASSERT_EQ(S_OK, LoadServer(s, f));
  ASSERT_EQ(11, s.GetRobChgPointCount());
  EXPECT_FLOAT_EQ(10.0f, s.GetRobChgPoint(0).fRate);
  EXPECT_EQ(1440u, s.GetRobChgPoint(1).dwTime);
  EXPECT_FLOAT_EQ(0.1f, s.GetRobChgPoint(1).fRate);
  EXPECT_EQ(90u, s.GetRobChgPoint(2).dwTime);
  clock.SetLocalTime(ClockAt(12, 0));
  // 12:00 lies halfway between point 0 at 0 and point 1 at 1440, so the rate is halfway between 10
  // and 0.1.
  EXPECT_FLOAT_EQ(10.0f + (0.1f - 10.0f) / 2, s.GetNowRobNumRate());
}

TEST(SServerIniMng, TextsTablesAndVoices) {
  // CloseInfo of 600 characters is kept as 511, and BigVersion 70000 ends as its truncated WORD
  // value. The fan file's two \r-separated rows give two lines, and voice text 2 is past the count
  // of 2, so it reads as empty.
  ServerFolder f;
  f.Settings(
      "[Server]\r\nIP=10.1.2.3\r\nPort=7000\r\nID=12\r\n[MySql]\r\nHost=db\r\nPassWord=s3cret\r\n"
      "[Ver]\r\nBigVersion=70000\r\nBigPath=http://x/y.exe\r\n[Game]\r\nCloseInfo=" +
      std::string(600, 'c') + "\r\nEnterRoomMsg=欢迎光临\r\n");
  f.Fan("GameID\tName\r1001\tx\t1\t1.5\t2\r");
  f.Voices("[Wav]\r\nTextNumber=2\r\nText1=快点吧\r\nText2=再见\r\n");
  SServerIniMng s;
  ASSERT_EQ(S_OK, LoadServer(s, f));
  EXPECT_STREQ("10.1.2.3", s.ServerIP);
  EXPECT_EQ(7000, s.ServerPort);
  EXPECT_EQ(12u, s.ServerID);
  EXPECT_STREQ("s3cret", s.MySqlPassWord);
  EXPECT_EQ(static_cast<WORD>(70000), s.BigVersion);
  EXPECT_EQ(std::string(511, 'c'), s.CloseInfo);
  EXPECT_STREQ("欢迎光临", s.EnterRoomMsg);
  EXPECT_EQ(2, s.GetTableFan().GetNumLines());
  EXPECT_EQ(2, s.GetVoiceTextCount());
  EXPECT_STREQ("再见", s.GetVoiceText(1));
  EXPECT_STREQ("", s.GetVoiceText(2));

  // Out-of-range voice counts give none.
  f.Voices("[Wav]\r\nTextNumber=100\r\nText1=a\r\n");
  // Reloading the chat table rereads the voice texts too, and a count of 100 keeps none.
  s.Load_RobotChatTable();
  EXPECT_EQ(0, s.GetVoiceTextCount());
  // A missing file empties its table.
  std::filesystem::remove(f.dir() / "data/Table_Fan.txt");
  s.Load_Table_Fan();
  EXPECT_EQ(0, s.GetTableFan().GetNumLines());
}

// The two counts that run loops here: each past its bound gives the bound
// (schedule points) or none (voice texts), with one log line.
TEST(SServerIniMng, CountsPastTheirBoundsAreLoggedOnce) {
  struct Case {
    const char* value;
    int points;  // schedule points built from RobChg_Num
    int voices;  // voice texts kept from TextNumber
    bool voicesRefused;
  } cases[] = {
      {"0", 0, 0, false},           {"-1", 0, 0, true},    {"1", 2, 1, false},
      {"10", 11, 10, false},        {"11", 11, 11, false}, {"99", 11, 99, false},
      {"100", 11, 0, true},         {"2000000000", 11, 0, true},
      {"-2147483648", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    orvtest::LogCapture log;
    ServerFolder f;
    f.Settings(std::string("[Game]\nRobChg_Num=") + c.value + "\n");
    f.Voices(std::string("[Wav]\nTextNumber=") + c.value + "\nText1=快点吧\n");
    SServerIniMng s;
    ASSERT_EQ(S_OK, LoadServer(s, f));
    EXPECT_EQ(c.points, s.GetRobChgPointCount());
    EXPECT_EQ(c.voices, s.GetVoiceTextCount());
    if (c.voices > 0) {
      EXPECT_STREQ("快点吧", s.GetVoiceText(0));
    }
    // When the process-wide log has already run, nothing can be captured, so only the counts are
    // checked.
    if (!log.ok()) continue;
    const std::string text = log.Finish();
    // The schedule message is expected exactly when the value lies outside 0 to 10.
    const int robChgPast = std::atoi(c.value) < 0 || std::atoi(c.value) > 10 ? 1 : 0;
    const int voicesPast = c.voicesRefused ? 1 : 0;
    EXPECT_EQ(robChgPast, orvtest::Occurrences(text, "[Game]RobChg_Num的值" + std::string(c.value) + "不在0到10之内"))
        << text;
    EXPECT_EQ(voicesPast, orvtest::Occurrences(text, "[Wav]TextNumber的值" + std::string(c.value) + "不在0到99之内"))
        << text;
  }
}

TEST(SServerIniMng, RobotChat) {
  ServerFolder f;
  std::string rows;
  // Twelve rows alternate between a parenthesized row and a numbered line; the rows end with \r.
  for (int i = 0; i < 12; ++i) rows += (i % 2 == 0) ? "(笑)\r" : "台词" + std::to_string(i) + "\r";
  f.Chat(rows);
  f.Voices("[Wav]\r\nTextNumber=3\r\nText1=台词1\r\nText2=台词3\r\nText3=台词3\r\n");
  f.Settings("[Game]\nRobotChatSound=1\n");
  SServerIniMng s;
  ASSERT_EQ(S_OK, LoadServer(s, f));
  std::set<std::string> seen;
  // Each seed makes rand repeatable, and 200 seeds are enough to reach every row that can be
  // drawn. A drawn parenthesized row yields the line after it, and a line matching a voice text
  // gets that text's index.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    srand(seed);
    CString text("old");
    DWORD voice = 7;
    ASSERT_EQ(1, s.Get_RobotChat(text, voice));
    ASSERT_NE('(', text.GetAt(0)) << "a stage direction is never said";
    seen.insert(text.GetString());
    if (text == "台词1") EXPECT_EQ(0u, voice);
    else if (text == "台词3") EXPECT_EQ(2u, voice);  // the last equal text
    else EXPECT_EQ(0xFFFFFFFFu, voice);
  }
  // Rows 0 to 8 are drawn: their lines and the ones after them.
  EXPECT_EQ((std::set<std::string>{"台词1", "台词3", "台词5", "台词7", "台词9"}), seen);

  // With RobotChatSound off, no voice index is given.
  s.RobotChatSound = 0;
  CString text;
  DWORD voice = 7;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    srand(seed);
    ASSERT_EQ(1, s.Get_RobotChat(text, voice));
    EXPECT_EQ(0xFFFFFFFFu, voice);
  }
}

TEST(SServerIniMng, ShortOrMissingChatTableIsLogged) {
  // Nine rows are too few, so Get_RobotChat returns 0, empties the text and gives no voice index.
  orvtest::LogCapture log;
  ServerFolder f;
  f.Chat("1\r2\r3\r4\r5\r6\r7\r8\r9\r");
  f.Settings("[MySql]\nPassWord=TopSecretPassword\n");
  SServerIniMng s;
  ASSERT_EQ(S_OK, LoadServer(s, f));
  CString text("old");
  DWORD voice = 0;
  EXPECT_EQ(0, s.Get_RobotChat(text, voice));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(0xFFFFFFFFu, voice);
  // The fan table and the voice texts are missing.
  EXPECT_EQ(0, s.GetTableFan().GetNumLines());
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string written = log.Finish();
  // The log names the chat file, the fan table and the settings path, but not the password.
  EXPECT_NE(std::string::npos, written.find("找不到机器人聊天的配置文件data\\RobotChat.txt。或内容太少。"));
  EXPECT_NE(std::string::npos, written.find("Table_Fan.txt"));
  EXPECT_NE(std::string::npos, written.find(".\\ServerIni"));
  EXPECT_EQ(std::string::npos, written.find("TopSecretPassword"));
}

TEST(SServerIniMng, MissingSettingsFileChangesNothing) {
  // A missing settings file returns E_FAIL and leaves the fields as they were; a null path returns
  // E_INVALIDARG.
  ServerFolder f;
  SServerIniMng s;
  s.ThreadNum = 17;
  EXPECT_EQ(E_FAIL, LoadServer(s, f));
  EXPECT_EQ(17, s.ThreadNum);
  EXPECT_EQ(E_INVALIDARG, s.Load(nullptr));
}

TEST(SServerIniMng, ShowKnowErrSetsTheLogFlag) {
  // ShowKnowErr=0 clears the global flag; the test sets it back to 1 so later tests see the
  // default.
  ServerFolder f;
  f.Settings("[Log]\nShowKnowErr=0\nLevel=3\n");
  SServerIniMng s;
  ASSERT_EQ(S_OK, LoadServer(s, f));
  EXPECT_EQ(0u, g_dwShowKnowErr.load());
  EXPECT_EQ(3, s.LogLevel);
  g_dwShowKnowErr = 1;
}

TEST(SServerIniMng, SaveWritesEveryKeyForItsOwnerOnly) {
  // Values are saved in the units the file uses, such as SHWinRob_NeedTime as 4 minutes, and
  // reload to the same held values. The closing schedule point takes point 0's rate of 1.5. The
  // new file is created with mode 0600.
  ServerFolder f;
  f.Settings(
      "[Server]\nIP=10.1.2.3\nID=5\n[MySql]\nPassWord=pw\n[Game]\nMaxWaitTime=7\nMinRobotOlTime=2\n"
      "MaxRobotOlTime=9\nSHWinRob_NeedTime=4\nRobSpecBeginTime=8.30\nRobChg_Num=2\nRobChg_RobNum0=1.5\n"
      "RobChg_Time1=13.45\nRobChg_RobNum1=2.5\nUseRobot=1\nMAddRobotNum=9\nEnterTreeMsg=碧澜苑\n");
  SServerIniMng a;
  ASSERT_EQ(S_OK, LoadServer(a, f));
  const std::string saved = f.dir() / "saved/Server.ini";
  std::filesystem::create_directory(f.dir() / "saved");
  ASSERT_EQ(S_OK, a.Save(saved.c_str()));
  struct stat st;
  ASSERT_EQ(0, stat(saved.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);

  SServerIniMng b;
  ASSERT_EQ(S_OK, b.Load(saved.c_str()));
  EXPECT_STREQ("10.1.2.3", b.ServerIP);
  EXPECT_EQ(5u, b.ServerID);
  EXPECT_STREQ("pw", b.MySqlPassWord);
  EXPECT_EQ(7000, b.MaxWaitTime);
  EXPECT_EQ(2 * 60000, b.MinRobotOlTime);
  EXPECT_EQ(9 * 60000, b.MaxRobotOlTime);
  EXPECT_EQ(4 * 60000, b.SHWinRob_NeedTime);
  EXPECT_EQ(8, b.RobSpecBeginHour);
  EXPECT_EQ(30, b.RobSpecBeginMinute);
  EXPECT_EQ(9, b.MAddRobotNum);
  EXPECT_STREQ("碧澜苑", b.EnterTreeMsg);
  ASSERT_EQ(3, b.GetRobChgPointCount());
  EXPECT_EQ(13u * 60 + 45, b.GetRobChgPoint(1).dwTime);
  EXPECT_FLOAT_EQ(2.5f, b.GetRobChgPoint(1).fRate);
  EXPECT_FLOAT_EQ(1.5f, b.GetRobChgPoint(2).fRate);
  // Saving what was loaded changes nothing.
  const std::string first = ReadFile(saved);
  ASSERT_EQ(S_OK, b.Save(saved.c_str()));
  EXPECT_EQ(first, ReadFile(saved));
  EXPECT_NE(std::string::npos, first.find("SHWinRob_NeedTime=4\r\n"));

  // An existing file is limited to its owner too; failures are reported.
  const std::string open = f.dir() / "open.ini";
  WriteFile(open, "");
  chmod(open.c_str(), 0644);
  // Saving over an existing 0644 file leaves it at 0600. A missing folder, or a value containing a
  // line break, makes Save return E_FAIL.
  ASSERT_EQ(S_OK, a.Save(open.c_str()));
  ASSERT_EQ(0, stat(open.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ(E_FAIL, a.Save((f.dir() / "no/such/Server.ini").c_str()));
  strcpy(a.CloseInfo, "two\nlines");
  EXPECT_EQ(E_FAIL, a.Save(saved.c_str()));
}

TEST(SServerIniMng, OnlyTheInstanceClearsTheInstancePointer) {
  // Only the first live instance sets the static pointer. Copies and later instances neither take
  // it nor clear it, and destroying that instance resets it to null for the next one.
  ASSERT_EQ(nullptr, SServerIniMng::m_pServerIniMng);
  {
    SServerIniMng live;
    EXPECT_EQ(&live, SServerIniMng::m_pServerIniMng);
    live.ThreadNum = 9;
    {
      SServerIniMng copy(live);
      EXPECT_EQ(9, copy.ThreadNum);
      SServerIniMng other;
      EXPECT_EQ(&live, SServerIniMng::m_pServerIniMng);
    }
    EXPECT_EQ(&live, SServerIniMng::m_pServerIniMng);
  }
  EXPECT_EQ(nullptr, SServerIniMng::m_pServerIniMng);
  SServerIniMng next;
  EXPECT_EQ(&next, SServerIniMng::m_pServerIniMng);
}

TEST(SClientIniMng, LoadSaveAndInstance) {
  ASSERT_EQ(nullptr, SClientIniMng::m_pClientIniMng);
  TempDir dir;
  // Key names match regardless of case and spacing around the equals sign, so "roomip = " fills
  // RoomIP. A non-numeric DownPort reads as 0, and a failed load keeps the earlier values.
  WriteFile(dir / "client.ini", "[server]\r\nroomip = 10.0.0.1\r\nRoomPort=5010\r\nGameIP=g\r\nDownPort=x\r\n");
  SClientIniMng c;
  EXPECT_EQ(&c, SClientIniMng::m_pClientIniMng);
  ASSERT_EQ(S_OK, c.Load((dir / "client.ini").c_str()));
  EXPECT_STREQ("10.0.0.1", c.RoomIP);
  EXPECT_STREQ("g", c.GameIP);
  EXPECT_STREQ("", c.ChatIP);
  EXPECT_EQ(5010, c.RoomPort);
  EXPECT_EQ(0, c.DownPort);
  EXPECT_EQ(E_FAIL, c.Load((dir / "none.ini").c_str()));
  EXPECT_STREQ("10.0.0.1", c.RoomIP);
  {
    SClientIniMng copy(c);
    EXPECT_EQ(5010, copy.RoomPort);
  }
  EXPECT_EQ(&c, SClientIniMng::m_pClientIniMng);

  ASSERT_EQ(S_OK, c.Save((dir / "out.ini").c_str()));
  SClientIniMng d;
  ASSERT_EQ(S_OK, d.Load((dir / "out.ini").c_str()));
  EXPECT_STREQ("10.0.0.1", d.RoomIP);
  EXPECT_EQ(5010, d.RoomPort);
  EXPECT_EQ(E_FAIL, c.Save((dir / "no/such.ini").c_str()));
}

}  // namespace
