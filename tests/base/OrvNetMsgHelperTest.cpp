/*
 * Checks helpers that turn login and register result codes into user-facing text, map game ids to
 * names, update win and loss counters, read the adapter address, and build peer-to-peer packets.
 * Code tables are listed case by case, including codes that share a text and codes that fall back
 * to a default. The fan table tests write a tab-separated Table_Fan.txt and an empty Server.ini
 * under a TempDir. They load settings through SServerIniMng before calling GetSToCTableFan. The
 * last test checks that GetSToCTableFan returns 0 when no settings object is live.
 */
#include "base/OrvNetMsgHelper.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/OrvNetMsgStruct.h"
#include "base/ServerIni.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ResultTexts, EveryLoginCode) {
  const struct {
    SHORT code;
    const char* text;
  } cases[] = {
      {-9999, "VIP用户请冲值！"},
      {-3010, "该帐号被封停！"},
      {-3008, "该角色正在使用中！"},
      {-3007, "该角色正在使用中！"},
      {-3006, "该角色正在使用中！"},
      {-3004, "用户不存在！"},
      {-3003, "密码错误！"},
      {-3002, "密码错误！"},
      {-2307, "竞技模式不能旁观！"},
      {-2306, "玩家不允许旁观或玩家已经离开！"},
      {-2305, "您的分数太少了！不能在该房间进行游戏！"},
      {-2304, "您要坐的位置已经有人坐下！请另选位置！"},
      {-2134, "碧澜苑游戏正在运行中！"},
      {-2133, "碧澜苑游戏正在运行中！"},
      {-2104, "请到适合您当前功力的功夫区修炼。"},
      {-2004, "重复登录。"},
      {-1003, "重复登录。"},
      {-1111, "客户端版本不匹配。"},
      {-1004, "用户名超长,或者不合法。"},
      {-2303, "未定义错误。"},
      {0, "未定义错误。"},
      {-3009, "未定义错误。"},
  };
  for (const auto& c : cases) {
    // Several codes share one text, and unknown codes such as 0, -2303 and -3009 fall back to the
    // same default, so every row is checked alone and the code is printed on failure.
    EXPECT_STREQ(c.text, GetLoginReturnErrorCode(c.code)) << c.code;
  }
}

TEST(ResultTexts, MembershipTextLinksToThePaymentPage) {
  // Without a web host the payment link after the "||" separator is the bare relative path.
  EXPECT_STREQ("$该房间为会员专区，请您充值。||pay.do?para=1", GetLoginReturnErrorCode(-2155));
  SetWebHost("http://www.example.com/");
  EXPECT_STREQ("http://www.example.com/", GetWebHost());
  EXPECT_STREQ("$该房间为会员专区，请您充值。||http://www.example.com/pay.do?para=1", GetLoginReturnErrorCode(-2155));
  // An over-long host is cut, never overrun.
  SetWebHost(std::string(1000, 'h').c_str());
  // SetWebHost keeps at most 255 characters, and the link is then the cut host followed by
  // kPayPagePath.
  EXPECT_EQ(255u, strlen(GetWebHost()));
  EXPECT_EQ(std::string("$该房间为会员专区，请您充值。||") + std::string(255, 'h') + kPayPagePath,
            GetLoginReturnErrorCode(-2155));
  // Passing null clears the host and brings back the relative link.
  SetWebHost(nullptr);
  EXPECT_STREQ("$该房间为会员专区，请您充值。||pay.do?para=1", GetLoginReturnErrorCode(-2155));
}

TEST(ResultTexts, RegisterCodes) {
  EXPECT_STREQ("用户名已经存在", GetRegisterReturnErrorCode(-3001));
  EXPECT_STREQ("服务器忙请稍候再试", GetRegisterReturnErrorCode(-1004));
  EXPECT_STREQ("重复注册", GetRegisterReturnErrorCode(-1003));
  EXPECT_STREQ("重复注册", GetRegisterReturnErrorCode(-1002));
  // Unknown register codes give a default text, and -1003 and -1002 share one text.
  EXPECT_STREQ("未定义错误", GetRegisterReturnErrorCode(0));
}

TEST(ResultTexts, EveryGameName) {
  const struct {
    WORD id;
    const char* name;
    int valid;
  } cases[] = {
      {1001, "徐州麻将", 1},   {1002, "大众麻将", 1}, {1003, "竞技麻将", 1},     {1004, "温州台炮麻将", 1},
      {2001, "跑得快", 1},     {2002, "斗地主", 1},   {2003, "双扣", 1},         {2004, "百变双扣", 1},
      {2005, "关牌", 1},       {2006, "千变双扣", 1}, {2007, "二人百变双扣", 1}, {2008, "牛牛", 1},
      {2009, "梭哈", 1},       {2010, "跑得快", 1},   {1000, "未命名游戏", 0},   {1005, "未命名游戏", 0},
      {2000, "未命名游戏", 0}, {2011, "未命名游戏", 0}, {0, "未命名游戏", 0},   {65535, "未命名游戏", 0},
  };
  for (const auto& c : cases) {
    // Valid ids are 1001 to 1004 and 2001 to 2010; the neighbours on each side and the extremes 0
    // and 65535 give the default name with IsGameIDValid 0.
    EXPECT_STREQ(c.name, GetGameNameByID(c.id)) << c.id;
    EXPECT_EQ(c.valid, IsGameIDValid(c.id)) << c.id;
  }
}

TEST(RecordHelpers, ExperienceAndCounts) {
  // GetShowExp divides by 300 and truncates toward zero: 299 gives 0, 300 gives 1, -301 gives -1
  // and -299 gives 0.
  EXPECT_EQ(0, GetShowExp(299));
  EXPECT_EQ(1, GetShowExp(300));
  EXPECT_EQ(-1, GetShowExp(-301));
  EXPECT_EQ(0, GetShowExp(-299));

  const struct {
    BYTE result;
    int games, wins, losses, draws, breaks;
  } cases[] = {
      {0, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {2, 1, 0, 1, 0, 0}, {3, 1, 0, 0, 1, 0},
      {4, 1, 0, 0, 0, 1}, {5, 2, 1, 0, 0, 0}, {9, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Distinct starting values make a bump to the wrong counter visible.
    int games = 10, wins = 20, losses = 30, draws = 40, breaks = 50;
    // Each result adds one game and bumps one counter (1 win, 2 loss, 3 draw, 4 break); 5 adds two
    // games and a win, and 0 or 9 add only the game.
    ChangePointByType(c.result, games, wins, losses, draws, breaks);
    EXPECT_EQ(10 + c.games, games) << int{c.result};
    EXPECT_EQ(20 + c.wins, wins) << int{c.result};
    EXPECT_EQ(30 + c.losses, losses) << int{c.result};
    EXPECT_EQ(40 + c.draws, draws) << int{c.result};
    EXPECT_EQ(50 + c.breaks, breaks) << int{c.result};
  }
}

TEST(RecordHelpers, HardwareAddressIsTheAdaptersBytesLittleEndian) {
  BYTE address[6];
  // Where no adapter address can be read, GetMyMacAddress returns 0 and the test stops there.
  if (!platform::GetAdapterAddress(address)) {
    EXPECT_EQ(0, GetMyMacAddress());
    return;
  }
  const LONGLONG mac = GetMyMacAddress();
  EXPECT_EQ(0, mac >> 48);  // the two bytes after the address are zero
  // Byte i of the address sits at bits 8*i of the result; for example address[1] is bits 8 to 15.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(address[i], static_cast<BYTE>(mac >> (8 * i))) << i;
}

TEST(PeerToPeer, RecordsAndPackets) {
  P2P_PK_HEADER h;
  const BYTE expected[20] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  // A fresh header holds two zero bytes, fourteen 0xFF bytes and four zero bytes, and Clear after
  // setting wKind and dwValue3 restores that pattern.
  EXPECT_EQ(0, memcmp(expected, &h, sizeof(h)));
  h.wKind = 5;
  h.dwValue3 = 7;
  h.Clear();
  EXPECT_EQ(0, memcmp(expected, &h, sizeof(h)));

  char* packet = CreateP2PPack();
  ASSERT_NE(nullptr, packet);
  EXPECT_EQ(0, memcmp(expected, packet, sizeof(expected)));
  packet[kP2PPackSize - 1] = 1;  // the whole packet is ours to write
  // DestroyP2PPack nulls the caller's pointer, and a second call on the null pointer still returns
  // true.
  EXPECT_TRUE(DestroyP2PPack(packet));
  EXPECT_EQ(nullptr, packet);
  EXPECT_TRUE(DestroyP2PPack(packet));

  SP2P_Candidate c;
  const std::string zero(sizeof(c), '\0');
  // A default candidate is all zero bytes.
  EXPECT_EQ(zero, std::string(reinterpret_cast<const char*>(&c), sizeof(c)));
  memset(static_cast<void*>(&c), 'x', sizeof(c));
  // SafeStr writes a terminator at seven fixed offsets and touches no other byte, as the count of
  // exactly seven zeros shows.
  c.SafeStr();
  const char* bytes = reinterpret_cast<const char*>(&c);
  for (int end : {9, 19, 39, 69, 89, 99, 109}) EXPECT_EQ('\0', bytes[end]) << end;
  EXPECT_EQ('x', bytes[40]);
  EXPECT_EQ('x', bytes[113]);
  EXPECT_EQ(7, std::count(bytes, bytes + sizeof(c), '\0'));
}

}  // namespace

namespace {

// A fan table row: the game id, then cells by column.
std::string FanRow(int gameId, std::initializer_list<std::pair<int, const char*>> cells) {
  // A row has 47 tab-separated cells; cell 0 is the game id, cell 1 a name, and unlisted cells
  // stay empty.
  std::vector<std::string> row(47);
  row[0] = std::to_string(gameId);
  row[1] = "名称";
  for (const auto& c : cells) row[static_cast<size_t>(c.first)] = c.second;
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) line += (i > 0 ? "\t" : "") + row[i];
  // Each row ends with a bare carriage return.
  return line + "\r";
}

class TableFanTest : public ::testing::Test {
 protected:
  void Load(const std::string& rows) {
    std::filesystem::create_directory(dir_ / "data");
    orvtest::WriteFile(dir_ / "data/Table_Fan.txt", rows);
    orvtest::WriteFile(dir_ / "Server.ini", "");
    // ProgramFolder is the temp folder with a trailing slash, so the table written under data/
    // sits below it.
    snprintf(settings_.ProgramFolder, sizeof(settings_.ProgramFolder), "%s/", dir_.path().c_str());
    // An ASSERT failing here returns only from Load, so the calling test keeps running.
    ASSERT_EQ(S_OK, settings_.Load((dir_ / "Server.ini").c_str()));
  }
  orvtest::TempDir dir_;
  SServerIniMng settings_;
};

const std::string kHeader = "GameID\tName\tSpecial\r";

TEST_F(TableFanTest, KindTwoTakesTheSpecialEntryAndTheFirstSeven) {
  Load(kHeader + FanRow(2002, {{2, "-100"}, {3, "2.5"}, {4, "7"}, {26, "1"}, {27, "9"}}) +
       FanRow(1001, {{2, "-50"}, {3, "1.5"}, {4, "3"},
                     {5, "100"}, {6, "1.5"}, {7, "11"},
                     {8, "200"}, {9, "100.0"}, {10, "12"},
                     {11, "300"}, {12, "0"}, {13, "13"},  // rate 0 ends the list
                     {14, "400"}, {15, "2"}, {16, "14"}}));
  SSToCTableFan fan;
  // Kind 2 reads the special entry from cells 2 to 4 and up to seven id, rate, value triples from
  // cell 5; for 1001 the third triple has rate 0, so the count stops at 2 and the id 400 triple is
  // never reached.
  ASSERT_EQ(1, GetSToCTableFan(1001, 2, fan));
  EXPECT_EQ(2, fan.byCount);
  EXPECT_EQ(100u, DWORD{fan.dwID[0]});
  EXPECT_FLOAT_EQ(1.5f, float{fan.fRate[0]});
  EXPECT_EQ(11u, DWORD{fan.dwValue[0]});
  EXPECT_FLOAT_EQ(100.0f, float{fan.fRate[1]});
  // Slots past the count are zeroed.
  EXPECT_EQ(0u, DWORD{fan.dwID[2]});
  EXPECT_EQ(1, fan.byHasSpecial);
  // The special id is kept as a DWORD, so -50 comes back through a signed cast.
  EXPECT_EQ(-50, static_cast<int32_t>(DWORD{fan.dwSpecialID}));
  EXPECT_FLOAT_EQ(1.5f, float{fan.fSpecialRate});
  EXPECT_EQ(3u, DWORD{fan.dwSpecialValue});

  // Other kinds read from column 26 and have no special entry.
  ASSERT_EQ(1, GetSToCTableFan(2002, 1, fan));
  EXPECT_EQ(0, fan.byHasSpecial);
  EXPECT_EQ(1, fan.byCount);
  // For 2002, kind 1 reads the triple at cells 26 to 28: id 1, rate 9 and an empty value cell.
  EXPECT_EQ(1u, DWORD{fan.dwID[0]});
  EXPECT_FLOAT_EQ(9.0f, float{fan.fRate[0]});
  EXPECT_EQ(0xFFFFFFFFu, DWORD{fan.dwValue[0]});  // an empty value cell reads as -1

  EXPECT_EQ(0, GetSToCTableFan(2003, 2, fan));
  // A game id with no row returns 0 and resets the count to zero.
  EXPECT_EQ(0, fan.byCount);
}

TEST_F(TableFanTest, SpecialEntryNeedsAUsableRateAndEveryEntryIsTaken) {
  std::initializer_list<std::pair<int, const char*>> cells = {
      {3, "100.5"}, {5, "1"}, {6, "1"}, {8, "2"}, {9, "2"}, {11, "3"}, {12, "3"}, {14, "4"}, {15, "4"},
      {17, "5"},    {18, "5"}, {20, "6"}, {21, "6"}, {23, "7"}, {24, "7"}, {26, "8"}, {27, "8"}};
  // The extra carriage return adds an empty row after the data; the special rate 100.5 is not
  // taken, while all seven triples from cell 5 to cell 27 fill the list.
  Load(kHeader + FanRow(2005, cells) + "\r");
  SSToCTableFan fan;
  ASSERT_EQ(1, GetSToCTableFan(2005, 2, fan));
  EXPECT_EQ(0, fan.byHasSpecial);
  EXPECT_EQ(7, fan.byCount);
  EXPECT_EQ(7u, DWORD{fan.dwID[6]});
  EXPECT_FLOAT_EQ(7.0f, float{fan.fRate[6]});
}

TEST_F(TableFanTest, ShortTablesAndEmptyRowsAreLogged) {
  orvtest::LogCapture log;
  Load(kHeader + FanRow(2001, {}));
  SSToCTableFan fan;
  EXPECT_EQ(1, GetSToCTableFan(2001, 0, fan));  // two rows: logged, still searched
  EXPECT_EQ(0, fan.byCount);
  Load(kHeader);
  // With only the header row the call returns 0.
  EXPECT_EQ(0, GetSToCTableFan(2001, 0, fan));
  // LogCapture works only if the process-wide log has not started yet; otherwise the text checks
  // are skipped.
  if (!log.ok()) GTEST_SKIP() << "the process-wide log already ran in this process";
  const std::string text = log.Finish();
  EXPECT_NE(std::string::npos, text.find("GetSToCTableFan 数据表有问题，行数太少！"));
  EXPECT_NE(std::string::npos, text.find("GetSToCTableFan 数据表有问题，列数太少！"));
  // The log lines also carry a Windows-style source path, checked by its fragment.
  EXPECT_NE(std::string::npos, text.find(".\\OrvNetMsgStruct"));
}

TEST(TableFan, NeedsServerSettings) {
  ASSERT_EQ(nullptr, SServerIniMng::m_pServerIniMng);
  SSToCTableFan fan;
  fan.byCount = 3;
  // With no SServerIniMng live, GetSToCTableFan returns 0 without touching fan, so byCount stays
  // 3.
  EXPECT_EQ(0, GetSToCTableFan(1001, 2, fan));
  EXPECT_EQ(3, fan.byCount);
}

}  // namespace
