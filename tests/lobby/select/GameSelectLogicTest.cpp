// Game selection without a network: the tree reaching the dialog, clicks
// and double clicks, what keeps a player out of a room before anything is
// sent, the program check and its retry, and the game-logo table.
#include "lobby/select/GameSelectLogic.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/MessageBox.h"
#include "tests/lobby/GameSelectTestSupport.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/support/RoomTreeNode.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Games and rooms play 2002 with the program "Laird", version words 7 and 3.
SSToCRoomTreeData Node(WORD id, WORD parent, WORD depth, BYTE type, const char* name, DWORD players = 0,
                       DWORD capacity = 100) {
  const bool played = type == ROOM_NODE_GAME || type == ROOM_NODE_ROOM;
  SSToCRoomTreeData r = orvtest::TreeNode(id, parent, depth, type, name, players, capacity, played ? 2002 : 0xFFFF,
                                          played ? "Laird" : "");
  if (played) {
    r.sVersion.wMinor = 7;
    r.sVersion.wBuild = 3;
  }
  return r;
}

// 首页 (node 0) > 斗地主 (game) > 新手房 1/10, 满员房 10/10
std::vector<SSToCRoomTreeData> Tree() {
  return {Node(0, 0, 0, 0, "首页"), Node(10, 0, 1, ROOM_NODE_GAME, "斗地主"),
          Node(101, 10, 2, ROOM_NODE_ROOM, "新手房", 1, 10), Node(102, 10, 2, ROOM_NODE_ROOM, "满员房", 10, 10)};
}

// The base library carries a version note; it stands in for a game
// program.
std::string VersionedFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ORV_GetModuleVersion), &info) == 0 || info.dli_fname == nullptr) return "";
  return info.dli_fname;
}

class GameSelectLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.m_strProgramFolder = platform::ToSystemPath(dir_.path()) + "\\";
    g_pLobbyData = &data_;
    g_LobbySinks.pShell = &shell_;
    SetMessageBoxHooks(
        [this](HWND parent, const char* text, const char* caption, int type) {
          boxes_.push_back(text != nullptr ? text : "");
          EXPECT_EQ(parent, view_.window);
          EXPECT_STREQ(caption, "");
          EXPECT_EQ(type, LOBBY_MB_OK);
          return IDOK;
        },
        nullptr);
  }
  void TearDown() override {
    SetMessageBoxHooks(nullptr, nullptr);
    g_LobbySinks = SLobbySinks();
    g_pLobbyData = nullptr;
  }

  int Item(WORD id) const { return logic_.GetTree().FindItem(id); }

  orvtest::TempDir dir_;
  CLobbyData data_;
  lobbytest::Events events_;
  lobbytest::TestShell shell_{events_};
  lobbytest::TestSelectView view_;
  lobbytest::TestInstallCheck install_;
  CGameSelectLogic logic_{&view_, &install_};
  std::vector<std::string> boxes_;
};

TEST_F(GameSelectLogicTest, TreeListsAndUpdatesReachTheDialog) {
  EXPECT_TRUE(logic_.IsWindowReady());
  view_.ready = false;
  EXPECT_FALSE(logic_.IsWindowReady());
  view_.ready = true;

  logic_.OnRoomTreeList(Tree());
  EXPECT_EQ(view_.rebuilt, 1);
  // No "Laird\Laird.exe" in the program folder: the game offers its download.
  EXPECT_EQ(view_.texts, (std::vector<std::string>{"首页(11人)", "斗地主(11人)(请双击下载)", "新手房(1人)",
                                                   "满员房(10人)"}));
  logic_.OnRoomTreeUpdate({{101, 4}});
  EXPECT_EQ(view_.rebuilt, 1);
  EXPECT_EQ(+logic_.GetTree().FindRecord(101)->dwPlayers, 4u);
  EXPECT_EQ(+logic_.GetTree().FindRecord(0)->dwPlayers, 14u);
}

TEST_F(GameSelectLogicTest, ClicksAndDoubleClicks) {
  logic_.OnRoomTreeList(Tree());
  struct Click {
    int item;
    ENUM_APP_COMMAND command;
    WORD value;
  } clicks[] = {
      {Item(0), APP_CMD_START_PAGE, 0},
      {Item(10), APP_CMD_GAME_INTRO, 2002},
      {Item(101), APP_CMD_NONE, 0},
      {-1, APP_CMD_NONE, 0},
      {99, APP_CMD_NONE, 0},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.item);
    const SAppCommand command = logic_.OnTreeClick(c.item);
    EXPECT_EQ(command.eCommand, c.command);
    EXPECT_EQ(command.wValue, c.value);
  }

  // A game node: the launcher checks its program; one not ready is retried.
  install_.answer = 0;
  logic_.OnTreeDoubleClick(Item(10));
  EXPECT_EQ(install_.calls, std::vector<std::string>{"Laird 7.3"});
  EXPECT_EQ(logic_.GetRetryGameID(), CGameSelectLogic::kNoRetry);
  install_.answer = 1;
  logic_.OnNodeDoubleClick(10);
  EXPECT_EQ(logic_.GetRetryGameID(), 2002);
  // Nodes that are neither, and no node, do nothing.
  logic_.OnTreeDoubleClick(Item(0));
  logic_.OnNodeDoubleClick(555);
  EXPECT_EQ(install_.calls.size(), 2u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(GameSelectLogicTest, WhatKeepsAPlayerOutBeforeAnythingIsSent) {
  logic_.OnRoomTreeList(Tree());

  // Not a room, or no such node: nothing at all.
  EXPECT_EQ(logic_.EnterRoom(10), 0);
  EXPECT_EQ(logic_.EnterRoom(555), 0);
  EXPECT_TRUE(install_.calls.empty());

  // The program is not ready: its game waits for the retry timer.
  install_.answer = 1;
  EXPECT_EQ(logic_.EnterRoom(101), 0);
  EXPECT_EQ(logic_.GetRetryGameID(), 2002);
  EXPECT_TRUE(boxes_.empty());

  // Full, with the counts of the last update.
  install_.answer = 0;
  EXPECT_EQ(logic_.EnterRoom(102), 0);
  logic_.OnRoomTreeUpdate({{101, 10}});
  EXPECT_EQ(logic_.EnterRoom(101), 0);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"该区人数已满！请选择其他区进入！", "该区人数已满！请选择其他区进入！"}));

  // While the check downloads, the pump runs on: the room fills up, and
  // the player's clicks are turned away.
  boxes_.clear();
  logic_.OnRoomTreeUpdate({{101, 2}});
  install_.during = [&] {
    EXPECT_TRUE(logic_.IsDownloading());
    logic_.OnTreeDoubleClick(Item(102));
    EXPECT_EQ(logic_.EnterRoom(101), 0);
    logic_.OnRoomTreeUpdate({{101, 10}});
  };
  EXPECT_EQ(logic_.EnterRoom(101), 0);
  EXPECT_FALSE(logic_.IsDownloading());
  EXPECT_EQ(boxes_, (std::vector<std::string>{"正在下载游戏，不能进入房间！", "正在下载游戏，不能进入房间！",
                                              "该区人数已满！请选择其他区进入！"}));

  // A tree that no longer holds the room.
  boxes_.clear();
  install_.during = [&] { logic_.OnRoomTreeList({Node(0, 0, 0, 0, "首页")}); };
  EXPECT_EQ(logic_.EnterRoom(101), 0);
  EXPECT_TRUE(boxes_.empty());

  // A game name the server made into a path is never looked up.
  std::vector<SSToCRoomTreeData> bad = Tree();
  ORV_SafeStrCpy(bad[2].szGameName, sizeof bad[2].szGameName, "..\\..\\bin\\sh");
  install_.during = nullptr;
  install_.calls.clear();
  logic_.OnRoomTreeList(bad);
  EXPECT_EQ(logic_.EnterRoom(101), 0);
  EXPECT_TRUE(install_.calls.empty());
  EXPECT_FALSE(logic_.IsEnterPending());
}

TEST_F(GameSelectLogicTest, CompareGameVersionAsATable) {
  const std::string versioned = VersionedFile();
  ASSERT_FALSE(versioned.empty());
  SFileVersion v;
  ASSERT_EQ(ORV_GetModuleVersion(&v, platform::ToSystemPath(versioned).c_str()), S_OK);
  fs::create_directories(dir_ / "Laird");
  fs::copy_file(versioned, dir_ / "Laird/Laird.exe");
  fs::create_directories(dir_ / "Text");
  orvtest::WriteFile(dir_ / "Text/Text.exe", "no version here");
  fs::create_directories(dir_ / "Empty");

  const auto with = [&](int w0, int w1, int w2, int w3) {
    SFileVersion r;
    r.wMajor = static_cast<WORD>(w0);
    r.wMinor = static_cast<WORD>(w1);
    r.wBuild = static_cast<WORD>(w2);
    r.wRevision = static_cast<WORD>(w3);
    return r;
  };
  struct Case {
    const char* name;
    SFileVersion required;
    int result;
  } cases[] = {
      {"Laird", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 0},
      {"Laird", with(v.wMajor + 1, v.wMinor, v.wBuild, v.wRevision + 5), 0},  // words 0 and 3 do not count
      {"laird", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 0},          // paths ignore letter case
      {"Laird", with(v.wMajor, v.wMinor + 1, v.wBuild, v.wRevision), 1},
      {"Laird", with(v.wMajor, v.wMinor, v.wBuild + 1, v.wRevision), 1},
      {"Text", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
      {"Empty", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
      {"Missing", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
      {"", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
      {"..", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
      {"Laird\\..\\Laird", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
      {"x/../Laird", with(v.wMajor, v.wMinor, v.wBuild, v.wRevision), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareGameVersion(c.name, c.required), c.result);
  }
  EXPECT_EQ(CompareGameVersion(nullptr, v), 1);
  // A name filling its record field to the last byte ends nowhere in it:
  // what follows the field is never read as more of the name, even where
  // a game of the longer name is installed.
  SSToCRoomTreeData room;
  std::memset(room.szGameName, 'L', sizeof room.szGameName);
  ORV_SafeStrCpy(room.szText, sizeof room.szText, "aird");
  const std::string longer = std::string(sizeof room.szGameName, 'L') + "aird";
  fs::create_directories(dir_ / longer);
  fs::copy_file(versioned, dir_ / (longer + "/" + longer + ".exe"));
  EXPECT_EQ(CompareGameVersion(room.szGameName, v), 1);
  EXPECT_EQ(CompareGameVersion("Laird", v, CString("\\nowhere\\")), 1);
}

TEST_F(GameSelectLogicTest, RetryTimerRebuildsOnceTheProgramIsCurrent) {
  const std::string versioned = VersionedFile();
  ASSERT_FALSE(versioned.empty());
  SFileVersion v;
  ASSERT_EQ(ORV_GetModuleVersion(&v, platform::ToSystemPath(versioned).c_str()), S_OK);
  std::vector<SSToCRoomTreeData> tree = Tree();
  for (SSToCRoomTreeData& r : tree) r.sVersion = v;
  logic_.OnRoomTreeList(tree);
  ASSERT_EQ(view_.texts[1], "斗地主(11人)(请双击下载)");
  EXPECT_EQ(logic_.GetTree().GetItems()[Item(10)].nImage, 0);

  // Without an awaited game the timer stops at once.
  EXPECT_TRUE(logic_.OnRetryTimer());
  install_.answer = 1;
  logic_.OnTreeDoubleClick(Item(10));
  ASSERT_EQ(logic_.GetRetryGameID(), 2002);
  EXPECT_FALSE(logic_.OnRetryTimer());
  EXPECT_EQ(view_.rebuilt, 1);

  // The installer ran.
  fs::create_directories(dir_ / "Laird");
  fs::copy_file(versioned, dir_ / "Laird/Laird.exe");
  EXPECT_TRUE(logic_.OnRetryTimer());
  EXPECT_EQ(view_.rebuilt, 2);
  EXPECT_EQ(view_.texts[1], "斗地主(11人)");
  EXPECT_EQ(logic_.GetRetryGameID(), CGameSelectLogic::kNoRetry);
}

TEST_F(GameSelectLogicTest, GameLogoTable) {
  // Without the file: an empty table, every game image 0.
  EXPECT_EQ(LoadGameLogoTable(data_.m_strProgramFolder), 0);
  EXPECT_EQ(GetGameLogoImage(2002), 0);

  fs::create_directories(dir_ / "GameLogo");
  orvtest::WriteFile(dir_ / "GameLogo/game_logo.txt",
                     "GameID\tBitmap\tName\r1001\txz.bmp\t徐州麻将\r2002\tddz.bmp\t斗地主\r2003\tsk.bmp\t双扣\r");
  ASSERT_EQ(LoadGameLogoTable(data_.m_strProgramFolder), 1);
  EXPECT_EQ(g_GameLogoTable.GetNumLines(), 4);
  EXPECT_EQ(GetGameLogoImage(1001), 0);
  EXPECT_EQ(GetGameLogoImage(2002), 1);
  EXPECT_EQ(GetGameLogoImage(2003), 2);
  EXPECT_EQ(GetGameLogoImage(2009), 0);

  // The tree's rooms show their game's logo.
  logic_.OnRoomTreeList(Tree());
  EXPECT_EQ(logic_.GetTree().GetItems()[Item(101)].nImage, 1);
  EXPECT_EQ(logic_.GetTree().GetItems()[Item(0)].nImage, CRoomTree::kTopLevelImage);

  // At most 200 rows are read.
  std::string rows = "GameID\tBitmap\r";
  for (int i = 1; i < 300; ++i) rows += std::to_string(3000 + i) + "\tx.bmp\r";
  orvtest::WriteFile(dir_ / "GameLogo/game_logo.txt", rows);
  ASSERT_EQ(LoadGameLogoTable(data_.m_strProgramFolder), 1);
  EXPECT_EQ(g_GameLogoTable.GetNumLines(), 200);
  EXPECT_EQ(GetGameLogoImage(3199), 198);
  EXPECT_EQ(GetGameLogoImage(3200), 0);
  g_GameLogoTable.Reset();
}

}  // namespace
