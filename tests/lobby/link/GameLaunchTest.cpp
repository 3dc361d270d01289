// Starting a game program and the link to it, with a stand-in game
// (orv_game_standin) that records what it was handed: its arguments and
// descriptors, the link block it read by the name on its command line,
// the game mutex, and the messages of the link in both directions. Also
// the version check with its download offers, a second launch while a
// game runs, the end of a game, names and blocks that must not be used,
// and which of a game's messages the link window acts on.
#include "lobby/link/GameLaunch.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "lobby/core/MessageBox.h"
#include "lobby/download/DownloadMonitor.h"
#include "lobby/link/CopyDataDlg.h"
#include "lobby/link/CopyDataLink.h"
#include "lobby/select/GameSelectLogic.h"
#include "tests/lobby/DownloadTestSupport.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/RoomTreeNode.h"
#include "tests/support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using orvtest::ReadFile;
using orvtest::WriteFile;

constexpr ULONG_PTR kStandInEndNow = 9;
const char kGame[] = "斗地主";

// The room as the link window sees it.
class LinkRoom : public IGameLinkRoom {
 public:
  bool IsRoomWindowReady() const override { return ready; }
  bool IsRoomVisible() const override { return visible; }
  void ShowWaitingPanel() override { ++panels; }
  void ShowRoom() override { ++shown; }

  bool ready = true;
  bool visible = true;
  int panels = 0;
  int shown = 0;
};

class GameLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.m_strProgramFolder = folder_.folder();
    BuildLinkNames(&data_);
    data_.m_dwUserID = 10001;
    data_.m_strUserName = "玩家甲";
    memcpy(data_.m_szPswMD5, "0123456789abcdef0123456789ABCDEF\0\0\0\0", 36);
    data_.m_byIntroType = 3;
    data_.m_nIntroID = 77;
    data_.m_strDownURL = "http://down.example/games/";
    SSToCRoomTreeData& room = data_.m_CurRoom;
    room.wNodeID = 103;
    room.wGameID = 2002;
    room.dwServerIP = inet_addr("127.0.0.1");
    room.wServerPort = 4321;
    room.byLaunchValue = 0xAB;
    room.byAutoSeat = 1;
    SetGameName(kGame);
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text != nullptr ? text : "") + "|" + (caption != nullptr ? caption : ""));
          return answer_;
        },
        nullptr);
  }

  void TearDown() override {
    EndGame();
    SetMessageBoxHooks(nullptr, nullptr);
  }

  void SetGameName(const char* name) {
    memset(data_.m_CurRoom.szGameName, 0, sizeof data_.m_CurRoom.szGameName);
    memcpy(data_.m_CurRoom.szGameName, name, strlen(name));
  }

  // The stand-in as "<name>\<name>.exe" below the program folder.
  void InstallGame(const std::string& gbkName = kGame) {
    const std::string name = platform::GbkToUtf8(gbkName);
    fs::create_directories(folder_.Os(name));
    const std::string program = folder_.Os(name + "/" + name + ".exe");
    fs::copy_file(orvtest::BuiltProgram("orv_game_standin"), program, fs::copy_options::overwrite_existing);
  }

  std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    if (!fs::exists(record_)) return lines;
    std::istringstream in(ReadFile(record_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The first recorded line that starts with `prefix`, waiting for it.
  std::string WaitForLine(const std::string& prefix, int count = 1) {
    std::string found;
    orvtest::WaitUntil(
        [&] {
          int seen = 0;
          for (const std::string& line : Record()) {
            if (line.rfind(prefix, 0) == 0 && ++seen == count) {
              found = line;
              return true;
            }
          }
          return false;
        },
        orvtest::kHangMs);
    return found;
  }
  int CountLines(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : Record()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  // Launches for table 5, seat 2 with a 番 of 2.0 and waits until the
  // stand-in is findable.
  void LaunchAndWait() {
    const int launches = CountLines("window=");
    const float fan = 2.0f;
    BYTE bytes[4];
    memcpy(bytes, &fan, 4);
    ASSERT_EQ(launch_.LaunchGame(5, 2, 1, bytes, 2), 1);
    ASSERT_EQ(WaitForLine("window=", launches + 1), "window=" + data_.m_strGameWndName.str());
  }

  // Tells a running stand-in to end and waits until the lobby sees it gone.
  void EndGame() {
    if (!launch_.IsGameStarted() || launch_.HasGameEnded()) return;
    const COPYDATASTRUCT end{kStandInEndNow, 0, nullptr};
    EXPECT_TRUE(orvtest::WaitUntil(
        [&] { return platform::SendCopyData(data_.m_strGameWndName.str(), "", end) != FALSE; }, orvtest::kHangMs));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return launch_.HasGameEnded() != FALSE; }, orvtest::kHangMs));
  }

  // The shared-memory object behind the link block.
  std::string BlockObject() const {
    return "/dev/shm/orv." + std::to_string(geteuid()) + "." + data_.m_strLinkName.str();
  }

  orvtest::ProgramFolder folder_;
  orvtest::TempDir records_;
  const std::string record_ = records_ / "game.txt";
  orvtest::ScopedEnv env_{"ORV_GAME_STANDIN_RECORD", record_};
  CLobbyData data_;
  CGameLaunch launch_{&data_};
  std::vector<std::string> boxes_;
  int answer_ = IDOK;
};

// ---------------------------------------------------------------------------
// Names

TEST_F(GameLaunchTest, LinkNamesTakeTheProcessIdAndASystemRandomPart) {
  EXPECT_EQ(MakeLinkName(1234, 5678), "OrvGame_1234_5678");
  const std::string prefix = "OrvGame_" + std::to_string(GetCurrentProcessId()) + "_";
  ASSERT_EQ(data_.m_strLinkName.str().rfind(prefix, 0), 0u) << data_.m_strLinkName.str();
  const std::string random = data_.m_strLinkName.str().substr(prefix.size());
  ASSERT_FALSE(random.empty());
  EXPECT_EQ(random.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(data_.m_strGameWndName, data_.m_strLinkName + "_Lobby");
  EXPECT_EQ(data_.m_strGameMutexName, CString("GameMutexName_") + data_.m_strLinkName);
  // The run-time library's generator does not decide the name: the same
  // seed gives different names (a repeat has odds of one in 2^31).
  srand(1);
  const int first = LinkNameRandom();
  srand(1);
  const int second = LinkNameRandom();
  EXPECT_NE(first, second);
  EXPECT_GE(first, 0);
  EXPECT_GE(second, 0);
}

// ---------------------------------------------------------------------------
// The launch

TEST_F(GameLaunchTest, TheGameGetsItsPathTheLinkNameAndTheBlock) {
  InstallGame();
  LaunchAndWait();
  const std::vector<std::string> record = Record();
  std::vector<std::string> args;
  for (const std::string& line : record) {
    if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
    if (line.rfind("fd=", 0) == 0) {
      EXPECT_LT(atoi(line.c_str() + 3), 3) << line << " was inherited";
    }
  }
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], folder_.Os(platform::GbkToUtf8("斗地主/斗地主.exe")));
  EXPECT_EQ(args[1], "-" + data_.m_strLinkName.str());
  EXPECT_EQ(WaitForLine("cwd="), "cwd=" + fs::current_path().string());
  EXPECT_EQ(WaitForLine("mutex="), "mutex=held");
  EXPECT_EQ(launch_.IsGameRunning(), 1);

  // The block, read by the game through its name, byte by byte.
  const std::string hex = WaitForLine("block=").substr(6);
  ASSERT_EQ(hex.size(), 2u * 147) << hex;
  std::string block;
  for (size_t i = 0; i < hex.size(); i += 2) block += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<BYTE>(block[at]) | static_cast<BYTE>(block[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(u32(0), static_cast<unsigned>(inet_addr("127.0.0.1")));
  EXPECT_EQ(u16(4), 4321u);
  EXPECT_EQ(u16(6), 0xABu);
  const size_t login = 8;
  EXPECT_EQ(u32(login + 0), 10001u);
  EXPECT_STREQ(block.c_str() + login + 4, "玩家甲");
  EXPECT_EQ(block.substr(login + 54, 36), std::string("0123456789abcdef0123456789ABCDEF\0\0\0\0", 36));
  EXPECT_EQ(u16(login + 90), 103u);
  EXPECT_EQ(u16(login + 92), 2002u);
  EXPECT_EQ(u16(login + 94), 5u);
  EXPECT_EQ(u16(login + 96), 2u);
  EXPECT_EQ(static_cast<BYTE>(block[login + 98]), 1);
  EXPECT_EQ(static_cast<BYTE>(block[login + 108]), 2);
  EXPECT_EQ(static_cast<BYTE>(block[login + 117]), 3);
  EXPECT_EQ(u32(login + 118), 77u);
  const float fan = 2.0f;
  EXPECT_EQ(block.substr(login + 135, 4), std::string(reinterpret_cast<const char*>(&fan), 4));

  // The block is the user's alone, and stays until the next launch.
  struct stat st {};
  ASSERT_EQ(stat(BlockObject().c_str(), &st), 0) << BlockObject();
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 1024);
  launch_.Release();
  EXPECT_NE(stat(BlockObject().c_str(), &st), 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(GameLaunchTest, MessagesGoBothWaysOverTheLink) {
  LinkRoom room;
  CCopyDataLink link(&launch_, &data_);
  link.SetRoom(&room);
  CCopyDataDlg window(&link);
  ASSERT_TRUE(window.CreateLinkWindow(data_.m_strLinkName, &launch_));
  EXPECT_FALSE(IsWindowVisible(window.GetSafeHwnd()));
  InstallGame();
  LaunchAndWait();

  // The game's 2005 reaches the room through the link window.
  ASSERT_EQ(WaitForLine("sent="), "sent=2005");
  EXPECT_TRUE(orvtest::WaitUntil(
      [&] {
        platform::ui::PumpMessages();
        return room.panels == 1;
      },
      orvtest::kHangMs));

  // The lobby's 1001 reaches the game, from the link window.
  EXPECT_NE(launch_.SendToGame(), 0);
  EXPECT_EQ(WaitForLine("got=1001"), "got=1001 from=" + data_.m_strLinkName.str());

  // Once the game has ended, the window's own timer brings the room back.
  EndGame();
  EXPECT_TRUE(orvtest::WaitUntil(
      [&] {
        platform::ui::PumpMessages();
        return room.shown == 1;
      },
      orvtest::kHangMs));
  // Without a game window there is nobody to call.
  EXPECT_EQ(launch_.SendToGame(), 0);
  window.DestroyWindow();
}

TEST_F(GameLaunchTest, ASecondLaunchWhileTheGameRunsCallsItForward) {
  InstallGame();
  LaunchAndWait();
  const DWORD first = launch_.GetGameProcessId();
  const BYTE fan[4] = {0, 0, 0, 0};
  EXPECT_EQ(launch_.LaunchGame(6, 0, 1, fan, 2), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{std::string(kGameRunningText) + "|"});
  EXPECT_EQ(WaitForLine("got=1001"), "got=1001 from=");
  EXPECT_EQ(launch_.GetGameProcessId(), first);
  EXPECT_EQ(CountLines("arg=-"), 1);
}

TEST_F(GameLaunchTest, TheLobbyNoticesTheGameEndingAndTheProgramIsReaped) {
  LinkRoom room;
  CCopyDataLink link(&launch_, &data_);
  link.SetRoom(&room);
  InstallGame();
  LaunchAndWait();
  EXPECT_FALSE(link.OnTimer());  // still running
  EXPECT_EQ(room.shown, 0);

  const DWORD pid = launch_.GetGameProcessId();
  const COPYDATASTRUCT end{kStandInEndNow, 0, nullptr};
  ASSERT_TRUE(platform::SendCopyData(data_.m_strGameWndName.str(), "", end));
  EXPECT_TRUE(orvtest::WaitUntil([&] { return link.OnTimer() != FALSE; }, orvtest::kHangMs));
  EXPECT_EQ(room.shown, 1);
  EXPECT_EQ(launch_.IsGameRunning(), 0);
  EXPECT_FALSE(launch_.IsGameStarted());
  // Once only.
  EXPECT_FALSE(link.OnTimer());
  EXPECT_EQ(room.shown, 1);
  // No zombie is left behind.
  const std::string proc = "/proc/" + std::to_string(pid);
  EXPECT_TRUE(orvtest::WaitUntil([&] { return !fs::exists(proc); }, orvtest::kHangMs)) << proc;

  // The game may run again.
  LaunchAndWait();
  EXPECT_EQ(CountLines("arg=-"), 2);
}

TEST_F(GameLaunchTest, AnExistingBlockIsNeverReused) {
  InstallGame();
  HANDLE squatter = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, data_.m_strLinkName);
  ASSERT_NE(squatter, nullptr);
  const BYTE fan[4] = {0, 0, 0, 0};
  EXPECT_EQ(launch_.LaunchGame(5, 2, 1, fan, 2), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{std::string(kMappingExistsText) + "|"});
  EXPECT_FALSE(launch_.IsGameStarted());
  CloseHandle(squatter);
  // Nothing was started, and the name is free again.
  EXPECT_FALSE(fs::exists(record_));
  struct stat st {};
  EXPECT_NE(stat(BlockObject().c_str(), &st), 0);
}

TEST_F(GameLaunchTest, NoSeatKindOrNoSafeGameNameStartsNothing) {
  InstallGame();
  const BYTE fan[4] = {0, 0, 0, 0};
  for (BYTE kind : {0, 5, 255}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(launch_.LaunchGame(5, 2, kind, fan, 2), 0);
  }
  // A game "..\斗地主" would be the program folder's parent's game.
  for (const char* name : {"..", "../斗地主", "..\\斗地主", "a/b", "C:x", "x\ty", ""}) {
    SCOPED_TRACE(name);
    SetGameName(name);
    EXPECT_EQ(launch_.LaunchGame(5, 2, 1, fan, 2), 0);
    EXPECT_TRUE(GetGameProgramPath(folder_.folder(), name, 20).IsEmpty());
  }
  // A name that fills its field without an end.
  memset(data_.m_CurRoom.szGameName, 'a', sizeof data_.m_CurRoom.szGameName);
  EXPECT_EQ(launch_.LaunchGame(5, 2, 1, fan, 2), 0);
  EXPECT_FALSE(fs::exists(record_));
  struct stat st {};
  EXPECT_NE(stat(BlockObject().c_str(), &st), 0);
  EXPECT_TRUE(boxes_.empty());
  // A GBK name whose second byte is '\' is one character, not a folder.
  EXPECT_EQ(GetGameProgramPath("C:\\Game\\", "乗", 20), "C:\\Game\\乗\\乗.exe");
}

TEST_F(GameLaunchTest, TheMutexTestLeavesNoMutexBehind) {
  EXPECT_EQ(launch_.IsGameRunning(), 0);
  EXPECT_EQ(launch_.IsGameRunning(), 0);
  HANDLE mutex = CreateMutex(nullptr, FALSE, data_.m_strGameMutexName);
  ASSERT_NE(mutex, nullptr);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // While someone holds it, a game runs.
  EXPECT_EQ(launch_.IsGameRunning(), 1);
  CloseHandle(mutex);
  EXPECT_EQ(launch_.IsGameRunning(), 0);
}

// ---------------------------------------------------------------------------
// The link window's logic alone

TEST(CopyDataLink, TheFindSeatPanelComesBackOnlyInAShownAutomaticSeatRoom) {
  struct Case {
    const char* what;
    ULONG_PTR code;
    BYTE autoSeat;
    bool ready;
    bool visible;
    bool acts;
  };
  const Case cases[] = {
      {"automatic seats, room shown", 2005, 1, true, true, true},
      {"seats chosen by the player", 2005, 0, true, true, false},
      {"room hidden", 2005, 1, true, false, false},
      {"no room window", 2005, 1, false, true, false},
      {"the lobby's own code", 1001, 1, true, true, false},
      {"an unknown code", 0, 1, true, true, false},
      {"a code whose low half is 2005", 0x100000000ull + 2005, 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLobbyData data;
    data.m_CurRoom.byAutoSeat = c.autoSeat;
    CGameLaunch launch(&data);
    CCopyDataLink link(&launch, &data);
    LinkRoom room;
    room.ready = c.ready;
    room.visible = c.visible;
    EXPECT_FALSE(link.OnGameMessage(c.code)) << "no room yet";
    link.SetRoom(&room);
    EXPECT_EQ(link.OnGameMessage(c.code) != FALSE, c.acts);
    EXPECT_EQ(room.panels, c.acts ? 1 : 0);
    EXPECT_EQ(room.shown, 0);
  }
}

TEST(CopyDataLink, TheTimerShowsNothingBeforeAGameWasStarted) {
  CLobbyData data;
  data.m_strGameMutexName = "GameMutexName_OrvGame_link_test";
  CGameLaunch launch(&data);
  CCopyDataLink link(&launch, &data);
  LinkRoom room;
  link.SetRoom(&room);
  EXPECT_FALSE(link.OnTimer());
  EXPECT_EQ(room.shown, 0);
}

// ---------------------------------------------------------------------------
// Versions and downloads

TEST_F(GameLaunchTest, VersionCheckOffersTheRightDownload) {
  // The stand-in's version is 3.5.7.9: words 1 and 2 are 5 and 7.
  std::vector<SDownloadRequest> asked;
  launch_.SetDownloadDialog([&](const SDownloadRequest& request) {
    asked.push_back(request);
    return IDCANCEL;
  });
  struct Case {
    const char* what;
    bool installed;
    WORD word1;
    WORD word2;
    const char* question;  // nullptr: current
    const char* file;
  };
  const Case cases[] = {
      {"current (words 0 and 3 differ)", true, 5, 7, nullptr, nullptr},
      {"an older build", true, 5, 8, kGameUpdateAskText, "Update_斗地主.exe"},
      {"another version", true, 6, 7, kGameDownloadAskText, "Setup_斗地主.exe"},
      {"missing", false, 5, 7, kGameDownloadAskText, "Setup_斗地主.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.installed) {
      InstallGame();
    } else {
      fs::remove_all(folder_.Os(platform::GbkToUtf8(kGame)));
    }
    for (int answer : {IDNO, IDYES}) {
      boxes_.clear();
      asked.clear();
      answer_ = answer;
      int downloading = -1;
      const int result = launch_.CheckGameVersion(kGame, strlen(kGame) + 1, c.word1, c.word2, &downloading);
      if (c.question == nullptr) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(downloading, -1);
        continue;
      }
      EXPECT_EQ(result, 1);
      EXPECT_EQ(boxes_, std::vector<std::string>{std::string(c.question) + "|"});
      if (answer == IDNO) {
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(downloading, -1);
        continue;
      }
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].strFileName, c.file);
      EXPECT_EQ(asked[0].strUrl, CString("http://down.example/games/") + c.file);
      EXPECT_EQ(asked[0].strLocalPath, folder_.folder() + "download\\" + c.file);
      EXPECT_EQ(downloading, 0);
    }
  }
}

TEST_F(GameLaunchTest, ADownloadedInstallerStartsAndTheCheckIsRetried) {
  orvtest::TestSigner signer;
  folder_.SetPublicKey(signer.PublicKeyBase64());
  const std::string installerRecord = records_ / "installer.txt";
  orvtest::ScopedEnv env("ORV_UPDATER_DOUBLE_RECORD", installerRecord);
  int retries = 0;
  int downloadingDuringDialog = -1;
  int downloading = -1;
  launch_.SetRetryTimer([&] { ++retries; });
  launch_.SetDownloadDialog([&](const SDownloadRequest& request) {
    downloadingDuringDialog = downloading;
    const std::string body = ReadFile(orvtest::BuiltProgram("orv_updater_double"));
    const std::string path = platform::MapPath(request.strLocalPath.str());
    WriteFile(path, body);
    WriteFile(path + ".sig", signer.Sign(request.strFileName.str(), body));
    return IDOK;
  });
  answer_ = IDYES;
  EXPECT_EQ(launch_.CheckGameVersion(kGame, strlen(kGame) + 1, 5, 7, &downloading), 1);
  EXPECT_EQ(downloadingDuringDialog, 1);
  EXPECT_EQ(downloading, 0);
  EXPECT_EQ(retries, 1);
  ASSERT_TRUE(orvtest::WaitUntil([&] { return fs::exists(installerRecord); }, orvtest::kHangMs));
  EXPECT_NE(ReadFile(installerRecord).find("arg=" + folder_.Os(platform::GbkToUtf8("download/Setup_斗地主.exe"))),
            std::string::npos);

  // A cancelled download starts nothing and is not retried.
  fs::remove(installerRecord);
  launch_.SetDownloadDialog([](const SDownloadRequest&) { return IDCANCEL; });
  EXPECT_EQ(launch_.CheckGameVersion(kGame, strlen(kGame) + 1, 5, 7, &downloading), 1);
  EXPECT_EQ(retries, 1);
  EXPECT_FALSE(fs::exists(installerRecord));
}

TEST_F(GameLaunchTest, AnUnsafeGameNameIsNeitherReadNorDownloaded) {
  InstallGame();
  int dialogs = 0;
  launch_.SetDownloadDialog([&](const SDownloadRequest&) { return ++dialogs, IDOK; });
  answer_ = IDYES;
  // The real game lies one folder up from where the name points.
  const char name[] = "../斗地主/斗地主";
  EXPECT_EQ(launch_.CheckGameVersion(name, sizeof name, 5, 7, nullptr), 1);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(boxes_, (std::vector<std::string>{std::string(kGameDownloadAskText) + "|",
                                              std::string(kDownloadFailedText) + "|" + kDownloadErrorCaption}));
}

TEST_F(GameLaunchTest, GameSelectionChecksARoomsProgramThroughTheLauncher) {
  // 首页 > 斗地主 (game 2002, program version words 5 and 7) > 新手房
  std::vector<SSToCRoomTreeData> tree = {
      orvtest::TreeNode(0, 0, 0, 0, "首页"),
      orvtest::TreeNode(10, 0, 1, ROOM_NODE_GAME, "斗地主", 0, 100, 2002, kGame),
      orvtest::TreeNode(101, 10, 2, ROOM_NODE_ROOM, "新手房", 1, 10, 2002, kGame)};
  for (SSToCRoomTreeData& r : tree) {
    r.sVersion.wMinor = 5;
    r.sVersion.wBuild = 7;
  }
  std::vector<SDownloadRequest> asked;
  BOOL downloadingSeen = FALSE;
  lobbytest::TestSelectView view;
  CGameSelectLogic logic(&view, &launch_);
  launch_.SetDownloadDialog([&](const SDownloadRequest& request) {
    asked.push_back(request);
    downloadingSeen = logic.IsDownloading() ? TRUE : FALSE;
    return IDCANCEL;
  });
  logic.OnRoomTreeList(tree);

  // Installed and current: no question, nothing to retry.
  InstallGame();
  logic.OnNodeDoubleClick(10);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(logic.GetRetryGameID(), CGameSelectLogic::kNoRetry);

  // Missing: the full download is offered; declined, the game waits for
  // the retry timer.
  fs::remove_all(folder_.Os(platform::GbkToUtf8(kGame)));
  answer_ = IDNO;
  logic.OnNodeDoubleClick(10);
  EXPECT_EQ(boxes_, std::vector<std::string>{std::string(kGameDownloadAskText) + "|"});
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(logic.GetRetryGameID(), 2002);

  // Accepted: game selection knows it is downloading while the dialog runs.
  boxes_.clear();
  answer_ = IDYES;
  logic.OnNodeDoubleClick(10);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].strFileName, "Setup_斗地主.exe");
  EXPECT_TRUE(downloadingSeen);
  EXPECT_FALSE(logic.IsDownloading());
}

}  // namespace
