// The room's props: the checks before a prop is used, the counts the bar
// shows, what a used prop shows, the props list file; and the player
// information popup's texts, face and place.
#include "lobby/room/RoomProps.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <gtest/gtest.h>

#include "lobby/core/MessageBox.h"
#include "lobby/core/UserDataMng.h"
#include "lobby/room/PlayerInfo.h"
#include "tests/support/LogWatch.h"
#include "tests/support/TestSupport.h"

namespace {

class PropsUi : public IRoomPropsUi {
 public:
  void SetPropBarCount(DWORD itemID, int count) override {
    bar.push_back(std::to_string(itemID) + ":" + std::to_string(count));
  }
  void RunBroadcastInput() override { ++inputs; }
  void StartBroadcastPolling() override { ++polls; }
  HWND GetBoxOwner() const override { return nullptr; }

  std::vector<std::string> bar;
  int inputs = 0;
  int polls = 0;
};

class GameState : public CGameLaunch {
 public:
  explicit GameState(CLobbyData* data) : CGameLaunch(data) {}
  int IsGameRunning() const override { return running ? 1 : 0; }
  bool running = false;
};

class RoomPropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int type) {
          boxes_.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
          return answer_;
        },
        nullptr);
    if (g_pUserDataMng != nullptr) g_pUserDataMng->ClearItems();
  }
  void TearDown() override { SetMessageBoxHooks(nullptr, nullptr); }

  int ListItems(const std::string& ini) {
    orvtest::WriteFile(dir_ / "Skin_Item.ini", ini);
    return props_.LoadItemList(platform::ToSystemPath(dir_.path()) + "\\");
  }

  orvtest::TempDir dir_;
  CLobbyData data_;
  GameState game_{&data_};
  PropsUi ui_;
  CRoomProps props_{&game_, &ui_};
  std::vector<std::string> boxes_;
  int answer_ = IDYES;
};

TEST_F(RoomPropsTest, ChecksBeforeAPropIsUsed) {
  struct Case {
    const char* what;
    bool running;
    DWORD item;
    BYTE loginMode;
    double scoreA;  // the paid area's block, which login mode 2 reads
    double scoreB;
    int answer;
    int result;
    const char* box;  // "" none
  };
  const Case cases[] = {
      {"a game runs", true, 1005, 2, 0, 0, IDYES, 0, "请先退出游戏！||0"},
      {"回天符 with a score of 0", false, 1007, 2, 0, -9, IDYES, 0, "您的分数不需要清零|错误|0"},
      {"回天符 with a positive score", false, 1007, 2, 12.5, -9, IDYES, 0, "您的分数不需要清零|错误|0"},
      {"回天符 with a negative score, yes", false, 1007, 2, -0.5, 9, IDYES, 1,
       "回天符可以使您的收费区分数变零.你要使用回天符吗？|使用道具|4"},
      {"回天符 with a negative score, no", false, 1007, 2, -0.5, 9, IDNO, 0,
       "回天符可以使您的收费区分数变零.你要使用回天符吗？|使用道具|4"},
      {"回天符 in the free area", false, 1007, 1, -5, -5, IDYES, 0, "免费区的分数不可以清零|错误|0"},
      {"千里传音, yes", false, 1008, 2, 0, 0, IDYES, 1,
       "千里传音可以让房间内的玩家听到您的声音.你要使用千里传音吗？|使用道具|4"},
      {"千里传音, no", false, 1008, 2, 0, 0, IDNO, 0,
       "千里传音可以让房间内的玩家听到您的声音.你要使用千里传音吗？|使用道具|4"},
      {"any other prop", false, 1005, 2, 0, 0, IDNO, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    game_.running = c.running;
    answer_ = c.answer;
    SSToCUserData self;
    self.sPointA.dScore = c.scoreA;
    self.sPointB.dScore = c.scoreB;
    EXPECT_EQ(props_.ConfirmItemUse(c.item, c.loginMode, self), c.result);
    EXPECT_EQ(boxes_, c.box[0] != '\0' ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  }
}

TEST_F(RoomPropsTest, UsingAProp) {
  // The broadcast prop asks for its text first.
  props_.StartItemUse(ITEM_ID_QIANLI);
  EXPECT_EQ(ui_.inputs, 1);
  // A prop the player lacks is not asked for.
  props_.StartItemUse(1005);
  EXPECT_EQ(props_.UseRoomItem(1005), 0);
  EXPECT_TRUE(boxes_.empty());
  // Nothing is used while a game runs.
  game_.running = true;
  EXPECT_EQ(props_.UseRoomItem(ITEM_ID_QIANLI, "大家好"), 0);
  props_.StartItemUse(1005);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"请先退出游戏！||0", "请先退出游戏！||0"}));
  EXPECT_EQ(ui_.inputs, 1);
}

TEST_F(RoomPropsTest, CountsOfListedAndUnlistedProps) {
  ASSERT_EQ(ListItems("[Total]\r\nItemNum=3\r\n[Item0]\r\nItemID=1007\r\n[Item1]\r\nItemID=1008\r\n"), 3);
  ASSERT_EQ(props_.GetItems().size(), 3u);
  EXPECT_EQ(props_.GetItems()[2].dwItemID, 0u);  // an entry without an id

  SBaseItem item;
  item.dwItemID = 1008;
  item.dwCount = 3;
  item.byFlag = 1;
  item.dwValue3 = 77;
  strcpy(item.szName, "千里传音");
  EXPECT_TRUE(props_.UpdateRoomItem(item));
  item.dwItemID = 1009;
  EXPECT_FALSE(props_.UpdateRoomItem(item));
  const RoomItem& listed = props_.GetItems()[1];
  EXPECT_EQ(listed.nCount, 3);
  EXPECT_EQ(listed.byFlag, 1);
  EXPECT_EQ(listed.dwValue, 77u);
  EXPECT_EQ(listed.strName, "千里传音");

  EXPECT_EQ(props_.DecreaseItemCount(1008, 2), 1);
  EXPECT_EQ(props_.ItemReceived(1008), 2);
  EXPECT_EQ(props_.IncreaseItemCount(1008, 5), 7);
  EXPECT_EQ(props_.ItemGiven(1008), 6);
  EXPECT_EQ(props_.ItemGiven(1007), -1);  // from 0
  EXPECT_EQ(props_.IncreaseItemCount(1009, 1), -1);
  EXPECT_EQ(ui_.bar, (std::vector<std::string>{"1008:1", "1008:2", "1008:7", "1008:6", "1007:-1", "1009:-1"}));
}

TEST_F(RoomPropsTest, PropsListFiles) {
  // A count outside 0 to 1,000 refuses the file, logged once, before any
  // entry is read.
  struct Case {
    const char* total;
    int listed;
    int logged;
  };
  const Case cases[] = {
      {"ItemNum=0", 0, 0},          {"ItemNum=1000", 1000, 0},      {"ItemNum=1001", -1, 1},
      {"ItemNum=2000000000", -1, 1}, {"ItemNum=2147483647", -1, 1}, {"", -1, 1},
      {"ItemNum=-3", -1, 1},         {"ItemNum=-2147483648", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    orvtest::LogWatch log;
    EXPECT_EQ(ListItems(std::string("[Total]\r\n") + c.total + "\r\n[Item999]\r\nItemID=1008\r\n"), c.listed);
    EXPECT_EQ(props_.GetItems().size(), static_cast<size_t>(std::max(c.listed, 0)));
    if (c.listed == 1000) {
      EXPECT_EQ(props_.GetItems()[999].dwItemID, 1008u);
    }
    EXPECT_EQ(log.Count("ItemNum"), c.logged);
    // A refused list says so; it never claims a count was taken.
    EXPECT_EQ(log.Count("不予采用"), c.logged);
    EXPECT_EQ(log.Count("之内，取"), 0);
  }
  EXPECT_EQ(props_.LoadItemList(platform::ToSystemPath(dir_ / "none") + "\\"), -1);
}

TEST_F(RoomPropsTest, WhatAUsedPropShows) {
  props_.OnPropMessage(ITEM_ID_HUITIAN, "");
  EXPECT_EQ(boxes_, std::vector<std::string>{"清零成功|成功|0"});
  props_.OnPropMessage(ITEM_ID_QIANLI, "张三: 大家好");
  props_.OnPropMessage(ITEM_ID_QIANLI, "李四: 你好");
  props_.OnPropMessage(1005, "x");
  EXPECT_EQ(props_.GetBroadcastQueue(), (std::deque<CString>{"张三: 大家好", "李四: 你好"}));
  EXPECT_EQ(ui_.polls, 2);
  EXPECT_EQ(boxes_.size(), 1u);
}

// ---------------------------------------------------------------------------
// Player information

TEST(PlayerInfo, TextsFaceAndPlace) {
  SSToCUserData user;
  strcpy(user.szNickName, "张三");
  user.nFaceID = 3;
  user.nExp = 42;
  user.sPointA.dScore = 1234.56;
  user.sPointA.nWinCount = 5;
  user.sPointA.nLoseCount = 3;
  user.sPointA.nDrawCount = 1;
  user.sPointB.dScore = -7;
  user.sPointB.nWinCount = 9;
  SPlayerInfoView view = BuildPlayerInfo(user, 4, 2, GetPlayerLevelName(1234.56), "正在游戏", 5);
  EXPECT_EQ(view.nFaceIndex, 3);
  EXPECT_EQ(view.strText[0], "张三\n\n(学徒)");
  EXPECT_EQ(view.strText[1], "功力：1234.6");
  EXPECT_EQ(view.strText[2], "赢：5 输：3 和：1");
  EXPECT_EQ(view.strText[3], "江湖阅历：42");
  EXPECT_EQ(view.strText[4], "状态：5号桌 正在游戏");
  // The free area's block, and a player not seated.
  view = BuildPlayerInfo(user, 0xFFFF, 1, "学徒", "", 5);
  EXPECT_EQ(view.strText[1], "功力：-7.0");
  EXPECT_EQ(view.strText[2], "赢：9 输：0 和：0");
  EXPECT_EQ(view.strText[4], "状态：没有坐下");
  // A face id past the face library's count wraps round to a face it
  // holds; a negative id shows none.
  const std::pair<int, int> faces[] = {{-1, -1}, {INT_MIN, -1}, {4, 4}, {5, 0}, {6, 1}, {INT_MAX, INT_MAX % 5}};
  for (const auto& [face, shown] : faces) {
    user.nFaceID = face;
    EXPECT_EQ(BuildPlayerInfo(user, 0, 2, "", "", 5).nFaceIndex, shown) << face;
  }
  user.nFaceID = 0;
  EXPECT_EQ(BuildPlayerInfo(user, 0, 2, "", "", 0).nFaceIndex, -1);

  const CRect list(784, 118, 1012, 465);
  EXPECT_EQ(PlacePlayerInfo(list, 200), CRect(444, 200, 784, 380));
  // A row near the bottom: the popup ends at the list's bottom.
  EXPECT_EQ(PlacePlayerInfo(list, 400), CRect(444, 285, 784, 465));
  // A border of 4 pixels round the client area widens the window by 8.
  EXPECT_EQ(PlacePlayerInfo(list, 200, CSize(8, 8)), CRect(436, 200, 784, 388));
  EXPECT_EQ(PlacePlayerInfo(list, 400, CSize(8, 8)), CRect(436, 277, 784, 465));
}

}  // namespace
