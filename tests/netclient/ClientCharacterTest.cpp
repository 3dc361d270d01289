// The player object's message layer without a connection: what it refuses
// to queue, how it takes received frames apart, and the system commands.
#include "netclient/character.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/LogWatch.h"
#include "tests/netclient/PlayerTestUtil.h"

namespace {

using nettest::TestPlayer;

// One message for Single or Packed to frame. A size of -1 derives the size field as
// ORV_PK_HEADER_SIZE plus the payload; any other value is written as given, so a case can claim
// more or fewer bytes than it carries.
struct Msg {
  WORD command = CMD_CHAT_BROADCAST;
  std::string payload;
  WORD param1 = ORV_PARAM_NONE;
  WORD param2 = ORV_PARAM_NONE;
  int size = -1;  // the size field; -1: 24 + payload
};

// Lays out a raw header exactly as the struct sits in memory. The size is narrowed to WORD, so
// 0xFFFF still fits. The sequence is always ORV_SEQUENCE_NONE, and the server type and global id
// default to the lobby and 0.
std::string Header(WORD partFlag, WORD partIndex, int size, WORD command, WORD param1 = ORV_PARAM_NONE,
                   WORD param2 = ORV_PARAM_NONE, WORD serverType = ORV_SERVER_LOBBY, DWORD globalID = 0) {
  ORV_PK_HEADER h;
  h.wPartFlag = partFlag;
  h.wPartIndex = partIndex;
  h.wSize = static_cast<WORD>(size);
  h.dwSequence = ORV_SEQUENCE_NONE;
  h.wServerType = serverType;
  h.dwGlobalID = globalID;
  h.wCommand = command;
  h.wParam1 = param1;
  h.wParam2 = param2;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

// A received packet holding `bytes` (a frame as the slot hands it over).
ORV_PK_HEADER* Packet(const std::string& bytes) {
  // Copies at most ORV_PACKET_BUFFER_SIZE bytes, so a longer frame is cut short. The pack comes
  // from CreatePack, and Process frees it again with DestroyPack.
  ORV_PK_HEADER* pack = CreatePack();
  std::memcpy(static_cast<void*>(pack), bytes.data(), std::min<size_t>(bytes.size(), ORV_PACKET_BUFFER_SIZE));
  return pack;
}

// Runs one frame through the parser and frees the pack afterwards, returning the parser's result
// code unchanged.
int Process(TestPlayer& player, const std::string& bytes) {
  ORV_PK_HEADER* pack = Packet(bytes);
  const int result = player.ClientRecvPackProcess(pack);
  DestroyPack(pack);
  return result;
}

std::string Single(const Msg& m) {
  // For example, payload "abc" gives a size of 24 + 3 = 27.
  const int size = m.size >= 0 ? m.size : ORV_PK_HEADER_SIZE + static_cast<int>(m.payload.size());
  // A single frame carries its size twice: in the part index and in the size field.
  return Header(ORV_PART_SINGLE, static_cast<WORD>(size), size, m.command, m.param1, m.param2) + m.payload;
}

// A packed frame: the first message's size in the index, the total in the
// size field (or `total` when given).
std::string Packed(const std::vector<Msg>& messages, int total = -1) {
  // Each message first gets its own header with part flag 0. Afterwards the first header is
  // rewritten in place, so for {1501,"abc"},{1502,""} the index holds 27 and the size field holds
  // 27 + 24 = 51.
  std::string frame;
  WORD first = 0;
  for (const Msg& m : messages) {
    const int size = m.size >= 0 ? m.size : ORV_PK_HEADER_SIZE + static_cast<int>(m.payload.size());
    // The frame is empty only before the first append, so `first` keeps the first message's size.
    if (frame.empty()) first = static_cast<WORD>(size);
    frame += Header(0, 0, size, m.command) + m.payload;
  }
  ORV_PK_HEADER h;
  std::memcpy(&h, frame.data(), sizeof h);
  h.wPartFlag = ORV_PART_PACKED;
  h.wPartIndex = first;
  h.wSize = static_cast<WORD>(total >= 0 ? total : static_cast<int>(frame.size()));
  h.dwGlobalID = 4321;
  std::memcpy(&frame[0], &h, sizeof h);
  return frame;
}

// One slice of a split message. `parts` goes into the part flag as the count, `index` is 1-based,
// and `slice` is the number of payload bytes.
struct Part {
  WORD parts;
  WORD index;
  int slice;
};

std::string SplitPart(const Part& p, WORD command = 1500) {
  return Header(p.parts, p.index, ORV_PK_HEADER_SIZE + p.slice, command, p.index == 1 ? 7 : ORV_PARAM_NONE) +
         nettest::Pattern(p.slice, p.index);
}

// Types 0 to 2 have names of their own; 3 and 0xFFFF both fall back to the same string.
TEST(ClientCharacterTest, ServerNames) {
  EXPECT_STREQ(GetServerName(0), "树服务器");
  EXPECT_STREQ(GetServerName(1), "大厅服务器");
  EXPECT_STREQ(GetServerName(2), "游戏服务器");
  EXPECT_STREQ(GetServerName(3), "无效值");
  EXPECT_STREQ(GetServerName(0xFFFF), "无效值");
}

// The bounds are exclusive: ids 4000 and 6999 are refused while 4001 and 6998 pass.
// CMD_SERVER_ALERT is refused too. ORV_MAX_MESSAGE_DATA bytes pass but one byte more does not, and
// server type 3 is refused.
TEST(ClientCharacterTest, MessagesThatCannotBeSentAreRefused) {
  struct Case {
    int id;
    WORD type;
    int size;
    int result;
    const char* logged;
  } cases[] = {
      {4000, 0, 0, 0, "消息ID有误，发送失败！CmdID<4000>"},
      {6999, 0, 0, 0, "消息ID有误，发送失败！CmdID<6999>"},
      {CMD_SERVER_ALERT, 0, 0, 0, "消息ID有误，发送失败！CmdID<1005>"},
      {4001, 0, 0, 1, nullptr},
      {6998, 2, 0, 1, nullptr},
      {4500, 0, ORV_MAX_MESSAGE_DATA, 1, nullptr},
      {4500, 0, ORV_MAX_MESSAGE_DATA + 1, 0, "发的数据包太大，超过拆包的范围，发送失败！size<48601>"},
      {4500, 3, 10, 0, "服务器类型有误，发送失败！ServerType<3>"},
  };
  // One buffer of the largest size plus one byte serves every case; each case passes only its own
  // size.
  const std::string data(ORV_MAX_MESSAGE_DATA + 1, 'x');
  for (const Case& c : cases) {
    orvtest::LogWatch log;
    TestPlayer player;
    EXPECT_EQ(player.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(c.id), c.type, 1, 2, 3, data.data(),
                                 static_cast<WORD>(c.size)),
              c.result)
        << c.id << " " << c.size;
    // With no connection nothing leaves, so SendList shows exactly how many parts were queued.
    player.SendLogic();  // no connection: everything queued stays
    size_t expected = 0;
    // An accepted message queues ORV_PartCount(size) parts, but never fewer than one, so a size-0
    // message still queues one.
    if (c.result == 1) expected = static_cast<size_t>(std::max(1, ORV_PartCount(c.size)));
    EXPECT_EQ(player.SendList().size(), expected) << c.id << " " << c.size;
    if (c.logged != nullptr) {
      EXPECT_EQ(log.Count(c.logged), 1) << c.logged;
    }
  }
}

// A null pack is refused, as are sizes below a header (0, 23), 511 and 0xFFFF. A 24 + 486 =
// 510-byte frame is accepted, and server type 3 is refused.
TEST(ClientCharacterTest, FramesOfABadSizeOrServerTypeAreInvalid) {
  TestPlayer player;
  EXPECT_EQ(player.ClientRecvPackProcess(nullptr), NET_RECV_INVALID);
  for (int size : {0, 23, 511, 0xFFFF}) {
    EXPECT_EQ(Process(player, Header(ORV_PART_SINGLE, static_cast<WORD>(size), size, 1500)), NET_RECV_INVALID)
        << size;
  }
  EXPECT_EQ(Process(player, Header(ORV_PART_SINGLE, 24, 24, 1500, ORV_PARAM_NONE, ORV_PARAM_NONE, 3)),
            NET_RECV_INVALID);
  // None of the refused frames reached the handler.
  EXPECT_TRUE(player.explained.empty());
  EXPECT_EQ(Process(player, Single({1500, std::string(486, 'a')})), 1);
  ASSERT_EQ(player.explained.size(), 1u);
  EXPECT_EQ(player.explained[0].payload, std::string(486, 'a'));
}

// In the second case the first message uses 24 + 76 = 100 of the 200 bytes, and the second then
// claims 300. In the third, 37 - 27 leaves 10 bytes, less than a header. Messages before the fault
// are still handled.
TEST(ClientCharacterTest, PackedFramesAreWalkedWithinTheirBounds) {
  struct Case {
    const char* name;
    std::string frame;
    int result;
    std::vector<WORD> explained;
  } cases[] = {
      {"three messages", Packed({{1501, "abc"}, {1502, ""}, {1503, std::string(100, 'z')}}), 1, {1501, 1502, 1503}},
      {"the second claims 300 bytes, 100 are left",
       Packed({{1501, std::string(76, 'a')}, {1502, std::string(76, 'b'), ORV_PARAM_NONE, ORV_PARAM_NONE, 300}}, 200),
       NET_RECV_PACKED_SHORT,
       {1501}},
      {"10 bytes left after the first: no room for a header", Packed({{1501, "abc"}}, 27 + 10),
       NET_RECV_PACKED_SHORT,
       {1501}},
      {"a contained size below a header", Packed({{1501, "a"}, {1502, "", ORV_PARAM_NONE, ORV_PARAM_NONE, 20}}, 49),
       NET_RECV_PACKED_SIZE,
       {1501}},
      {"a first size of 0", Packed({{1501, "abc", ORV_PARAM_NONE, ORV_PARAM_NONE, 0}}, 27), NET_RECV_PACKED_SIZE, {}},
  };
  for (const Case& c : cases) {
    TestPlayer player;
    EXPECT_EQ(Process(player, c.frame), c.result) << c.name;
    std::vector<WORD> got;
    for (const auto& e : player.explained) {
      got.push_back(e.command);
      EXPECT_EQ(e.serverType, ORV_SERVER_LOBBY) << c.name;
      EXPECT_EQ(e.globalID, 4321u) << c.name << ": every message carries the frame's global id";
    }
    EXPECT_EQ(got, c.explained) << c.name;
  }
  TestPlayer player;
  ASSERT_EQ(Process(player, Packed({{1501, "abc"}, {1502, std::string(100, 'q')}})), 1);
  // The first message's 27 is read from the part index, not from its own header.
  EXPECT_EQ(player.explained[0].size, 27) << "the first message's size comes from the index";
  EXPECT_EQ(player.explained[0].payload, "abc");
  EXPECT_EQ(player.explained[1].payload, std::string(100, 'q'));
}

// An order error throws away the partial message, so part 2 after a refused part 3 is refused too.
// A new part 1 logs the unfinished message and restarts with the new count. Part 3 of a completed
// two-part message is refused.
TEST(ClientCharacterTest, SplitPartsAreJoinedInOrderOnly) {
  struct Case {
    const char* name;
    std::vector<Part> parts;
    std::vector<int> results;
    int joined;  // messages explained
    const char* logged;
  } cases[] = {
      {"three parts", {{3, 1, 486}, {3, 2, 486}, {3, 3, 28}}, {1, 1, 1}, 1, nullptr},
      {"1 then 3: refused, and 2 after it too",
       {{3, 1, 486}, {3, 3, 28}, {3, 2, 486}},
       {1, NET_RECV_PART_ORDER, NET_RECV_PART_ORDER},
       0,
       "收到的拆分包数据不正确！BigType1<3>,BigType2<1>,NowType1<3>,NowType2<3>,CMDID<1500>"},
      {"a part 1 while one is unfinished starts afresh",
       {{3, 1, 486}, {3, 2, 486}, {2, 1, 486}, {2, 2, 1}},
       {1, 1, 1, 1},
       1,
       "收到的拆分包数据不全，共有<3>包，收到<2>包。该包被丢弃！CMDID<1500>"},
      {"a part of another count", {{3, 1, 486}, {4, 2, 486}}, {1, NET_RECV_PART_ORDER}, 0, nullptr},
      {"an index beyond the count", {{2, 1, 486}, {2, 2, 486}, {2, 3, 10}}, {1, 1, NET_RECV_PART_ORDER}, 1, nullptr},
      {"a part without its first", {{3, 2, 486}}, {NET_RECV_PART_ORDER}, 0, nullptr},
  };
  for (const Case& c : cases) {
    orvtest::LogWatch log;
    TestPlayer player;
    std::vector<int> results;
    for (const Part& p : c.parts) results.push_back(Process(player, SplitPart(p)));
    EXPECT_EQ(results, c.results) << c.name;
    EXPECT_EQ(static_cast<int>(player.explained.size()), c.joined) << c.name;
    if (c.logged != nullptr) {
      EXPECT_EQ(log.Count(c.logged), 1) << c.name;
    }
  }

  // A joined message: part 1's header and parameters, the whole size.
  TestPlayer player;
  // The joined payload is 486 + 486 + 28 = 1000 bytes, so its size is 24 + 1000. It keeps part 1's
  // part flag, 3.
  for (const Part& p : std::vector<Part>{{3, 1, 486}, {3, 2, 486}, {3, 3, 28}}) Process(player, SplitPart(p));
  ASSERT_EQ(player.explained.size(), 1u);
  const auto& joined = player.explained[0];
  EXPECT_EQ(joined.size, ORV_PK_HEADER_SIZE + 1000);
  EXPECT_EQ(joined.partFlag, 3);
  EXPECT_EQ(joined.param1, 7);
  EXPECT_EQ(joined.payload, nettest::Pattern(486, 1) + nettest::Pattern(486, 2) + nettest::Pattern(28, 3));
}

TEST(ClientCharacterTest, ASplitMessageLargerThanAnySentIsDropped) {
  // 101 full parts would exceed the largest message; the one that does is
  // refused and the next message starts afresh.
  TestPlayer player;
  const WORD parts = 200;
  int last = 1;
  WORD index = 1;
  // The loop ends on the first result other than 1. ++index still runs after that call, so index -
  // 1 counts every part sent, including the refused one.
  for (; index <= parts && last == 1; ++index) last = Process(player, SplitPart({parts, index, 486}));
  EXPECT_EQ(last, NET_RECV_PART_OVERFLOW);
  EXPECT_EQ(index - 1, ORV_MAX_PARTS + 1);
  EXPECT_TRUE(player.explained.empty());
  // After the overflow, a fresh two-part message joins normally.
  EXPECT_EQ(Process(player, SplitPart({2, 1, 486})), 1);
  EXPECT_EQ(Process(player, SplitPart({2, 2, 5})), 1);
  EXPECT_EQ(player.explained.size(), 1u);
}

// Parts of types 0 and 2 are interleaved and each type joins on its own. 'a' + 0 gives the 'a' run
// and 'a' + 2 the 'c' run, each 2 × 10 bytes.
TEST(ClientCharacterTest, SplitMessagesAreJoinedPerServerType) {
  TestPlayer player;
  auto part = [](WORD type, WORD index) {
    return Header(2, index, ORV_PK_HEADER_SIZE + 10, 1500, ORV_PARAM_NONE, ORV_PARAM_NONE, type) +
           std::string(10, static_cast<char>('a' + type));
  };
  EXPECT_EQ(Process(player, part(0, 1)), 1);
  EXPECT_EQ(Process(player, part(2, 1)), 1);
  EXPECT_EQ(Process(player, part(0, 2)), 1);
  EXPECT_EQ(Process(player, part(2, 2)), 1);
  ASSERT_EQ(player.explained.size(), 2u);
  EXPECT_EQ(player.explained[0].payload, std::string(20, 'a'));
  EXPECT_EQ(player.explained[1].payload, std::string(20, 'c'));
}

// A 42-byte record in host byte order: the id at 0, up to 30 title bytes at 4, the score at 34,
// and zero bytes from 38 to 41.
std::string LevelRecord(DWORD id, const std::string& title, int score) {
  std::string bytes(42, '\0');
  std::memcpy(&bytes[0], &id, 4);
  std::memcpy(&bytes[4], title.data(), std::min<size_t>(title.size(), 30));
  std::memcpy(&bytes[34], &score, 4);
  return bytes;
}

// param2 carries the record count; three records are 3 × 42 = 126 bytes.
TEST(ClientCharacterTest, TheLevelTableIsTakenOnlyWhenItsCountFitsItsPayload) {
  const std::string table = LevelRecord(1, "新手", 0) + LevelRecord(2, "高手", 100) + LevelRecord(3, "大师", 1000);
  auto title = [](TestPlayer& player, double score) {
    CString name;
    double out = 0;
    // Every call returns 1 and echoes the score into `out`. The name falls back to the given
    // default when no record applies.
    EXPECT_EQ(player.GetGongFuName(score, name, out, CString("无")), 1);
    EXPECT_EQ(out, score);
    return std::string(name.GetString());
  };
  TestPlayer player;
  EXPECT_EQ(title(player, 50), "无") << "no table yet";
  ASSERT_EQ(Process(player, Single({CMD_LEVEL_TABLE, table, ORV_PARAM_NONE, 3})), 1);
  struct {
    double score;
    const char* title;
  } titles[] = {{-5, "无"}, {0, "无"}, {0.5, "新手"}, {100, "新手"}, {100.5, "高手"}, {5000, "大师"}};
  for (const auto& t : titles) EXPECT_EQ(title(player, t.score), t.title) << t.score;

  // A count the payload cannot hold is refused; the table stays.
  orvtest::LogWatch log;
  // Counts too large for 126 bytes are logged and dropped, but Process still returns 1; only count
  // 4's log line is checked.
  for (WORD count : {WORD{4}, WORD{0xFFFF}})
    EXPECT_EQ(Process(player, Single({CMD_LEVEL_TABLE, table, ORV_PARAM_NONE, count})), 1);
  EXPECT_EQ(log.Count("等级表数据长度不对，该包被丢弃！Count<4>Size<126>"), 1);
  EXPECT_EQ(title(player, 5000), "大师");
  // A shorter count takes the first records; 0 empties the table.
  Process(player, Single({CMD_LEVEL_TABLE, table, ORV_PARAM_NONE, 1}));
  EXPECT_EQ(title(player, 5000), "新手");
  Process(player, Single({CMD_LEVEL_TABLE, "", ORV_PARAM_NONE, 0}));
  EXPECT_EQ(title(player, 5000), "无");
}

// param1 carries the success flag and the header the global id. The id starts at 0xFFFFFFFF, and
// its top bit is dropped, so 0x80000123 becomes 0x123.
TEST(ClientCharacterTest, LoginAnswersSetTheGlobalIDAndLoggedInState) {
  struct Case {
    WORD command;
    WORD type;
    WORD success;
    DWORD headerID;
  } cases[] = {
      {CMD_TREE_LOGIN_ANSWER, 0, 1, 0x80000123},
      {CMD_LOBBY_LOGIN_ANSWER, 1, 5, 77},
      {CMD_GAME_LOGIN_ANSWER, 2, 0, 99},
  };
  for (const Case& c : cases) {
    TestPlayer player;
    EXPECT_EQ(player.GetGlobalID(), 0xFFFFFFFFu);
    Process(player, Header(ORV_PART_SINGLE, 24, 24, c.command, c.success, 0, c.type, c.headerID));
    EXPECT_EQ(player.GetGlobalID(), c.headerID & 0x7FFFFFFFu);
    EXPECT_EQ(player.GetMng()->IsLogin(c.type), c.success != 0 ? TRUE : FALSE);
  }
}

TEST(ClientCharacterTest, AReconnectAnswerMustNameItsOwnConnectionsType) {
  auto answer = [](WORD type, WORD accepted, const std::string& payload) {
    return Header(ORV_PART_SINGLE, 0, ORV_PK_HEADER_SIZE + static_cast<int>(payload.size()), CMD_RECONNECT_ANSWER,
                  accepted, ORV_PARAM_NONE, type) +
           payload;
  };
  // The reconnect body is a 4-byte server type followed by 2 zero bytes, 6 bytes in all.
  auto body = [](DWORD type) { return std::string(reinterpret_cast<const char*>(&type), 4) + std::string(2, '\0'); };
  struct Case {
    const char* name;
    std::string frame;
    BOOL rebuilding;
    BOOL refused;
    const char* logged;
  } cases[] = {
      {"accepted", answer(1, 1, body(1)), FALSE, FALSE, nullptr},
      {"refused", answer(1, 0, body(1)), FALSE, TRUE, nullptr},
      {"another type", answer(1, 1, body(0)), TRUE, FALSE, "重连应答的服务器类型不对，该包被丢弃！<0><1>"},
      {"a type out of range", answer(1, 0, body(7)), TRUE, FALSE, "重连应答的服务器类型不对，该包被丢弃！<7><1>"},
      {"too short", answer(1, 0, std::string(2, '\1')), TRUE, FALSE, "重连应答数据长度不对，该包被丢弃！Size<2>"},
  };
  for (const Case& c : cases) {
    orvtest::LogWatch log;
    TestPlayer player;
    // Lobby is marked as rebuilding, so each case shows whether its answer cleared that mark.
    // Acceptance clears it; refusal clears it and marks the rebuild failed; a wrong type or short
    // body leaves it and logs.
    player.GetMng()->SetIsReBuilding(1, 1);
    EXPECT_EQ(Process(player, c.frame), 1) << c.name;
    EXPECT_EQ(player.GetMng()->IsReBuilding(1), c.rebuilding) << c.name;
    EXPECT_EQ(player.GetMng()->IsReBuildFailed(1), c.refused) << c.name;
    if (c.logged != nullptr) {
      EXPECT_EQ(log.Count(c.logged), 1) << c.name;
    }
  }
}

// Alerts as the message box hook sees them, and what the pump had done by
// then.
struct AlertWatch {
  // The text of each box, and how many messages had been handled when each box opened.
  std::vector<std::string> texts;
  std::vector<size_t> explainedBefore;
};

TEST(ClientCharacterTest, ServerAlertsAreShownAfterLogicReturns) {
  TestPlayer player;
  AlertWatch watch;
  // The hook calls Logic from inside itself, which shows that boxes open only after the pump has
  // returned.
  SetServerAlertHook([&](const char* text) {
    watch.texts.push_back(text);
    watch.explainedBefore.push_back(player.explained.size());
    // A message box pumps messages: the timer runs Logic from inside it.
    player.Logic();
  });
  std::string full(300, 'x');
  // Text starts after a leading NUL and ends at the next NUL or after 300 characters. A lone NUL
  // or an empty payload shows an empty text.
  const std::string texts[] = {std::string(1, '\0') + "系统维护" + std::string(1, '\0') + "tail",
                               std::string(1, '\0') + full + "beyond", std::string(1, '\0'), ""};
  for (const std::string& payload : texts) player.PushRecvPack(Packet(Single({CMD_SERVER_ALERT, payload})));
  player.PushRecvPack(Packet(Single({1500, "after"})));
  player.Logic();
  // The hook is cleared so that the next alert goes to the log.
  SetServerAlertHook(nullptr);
  ASSERT_EQ(watch.texts.size(), 4u);
  EXPECT_EQ(watch.texts[0], "系统维护");
  EXPECT_EQ(watch.texts[1], full) << "300 characters at most";
  EXPECT_EQ(watch.texts[2], "");
  EXPECT_EQ(watch.texts[3], "");
  // Five counts the four alerts and "after": the alerts themselves are recorded as handled before
  // any box opens.
  EXPECT_EQ(watch.explainedBefore[0], 5u) << "every message was handled before the first box";

  // Without a hook the alert goes to the log.
  orvtest::LogWatch log;
  player.PushRecvPack(Packet(Single({CMD_SERVER_ALERT, std::string(1, '\0') + "请重新登录"})));
  player.Logic();
  EXPECT_EQ(log.Count("请重新登录"), 1);
}

TEST(ClientCharacterTest, LogicCalledFromInsideLogicReturnsAtOnce) {
  TestPlayer player;
  int nested = 0;
  // Only 1501 pushes 1509 and calls Logic again from inside the handler.
  player.onExplain = [&](ORV_PK_HEADER* pack) {
    if (pack->wCommand != 1501) return;
    player.PushRecvPack(Packet(Single({1509, ""})));
    ++nested;
    player.Logic();
  };
  player.PushRecvPack(Packet(Single({1501, ""})));
  player.PushRecvPack(Packet(Single({1502, ""})));
  player.Logic();
  EXPECT_EQ(nested, 1);
  // The outer call does not reach the 1509 pushed during it either; 1509 waits for the next Logic.
  ASSERT_EQ(player.explained.size(), 2u) << "the nested call handled nothing";
  EXPECT_EQ(player.explained[1].command, 1502);
  player.Logic();
  ASSERT_EQ(player.explained.size(), 3u);
  EXPECT_EQ(player.explained[2].command, 1509);
}

TEST(ClientCharacterTest, AfterReleaseNothingIsHandled) {
  TestPlayer player;
  player.onExplain = [&](ORV_PK_HEADER* pack) {
    // Release inside the handler stops the pump: the 1500 already queued behind the kick is not
    // handled, and nor is anything pushed later.
    if (pack->wCommand == CMD_KICK) player.Release();
  };
  player.PushRecvPack(Packet(Single({CMD_KICK, ""})));
  player.PushRecvPack(Packet(Single({1500, ""})));
  player.Logic();
  ASSERT_EQ(player.explained.size(), 1u);
  player.PushRecvPack(Packet(Single({1500, ""})));
  player.Logic();
  EXPECT_EQ(player.explained.size(), 1u);
}

}  // namespace
