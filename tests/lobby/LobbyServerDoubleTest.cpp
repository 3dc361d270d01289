// The local test double of the platform's servers: its demo data set, the
// errors a broken data set gives, and the program a person runs.
#include "tests/support/LobbyTestServer.h"

#include <signal.h>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::LobbyDemoData;
using orvtest::LobbyServerDouble;

const std::string kDemoFile = std::string(ORV_SOURCE_DIR) + "/tests/support/LobbyServerDouble/lobby_double_demo.ini";

TEST(LobbyServerDouble, ShippedDemoDataSetLoads) {
  LobbyDemoData data;
  std::string error;
  ASSERT_TRUE(LobbyServerDouble::LoadDemo(kDemoFile, &data, &error)) << error;
  ASSERT_EQ(data.tree.size(), 16u);
  EXPECT_STREQ(data.tree[0].szName, "碧澜苑");
  EXPECT_EQ(data.rooms.size(), 7u);
  // Rooms of two, three and four seats; one with automatic seats.
  EXPECT_EQ(data.rooms[201].tables[0].bySeatCount, 2);
  EXPECT_EQ(data.rooms[101].tables[0].bySeatCount, 3);
  EXPECT_EQ(data.rooms[301].tables[0].bySeatCount, 4);
  bool automatic = false;
  for (const SSToCRoomTreeData& node : data.tree) automatic |= node.byAutoSeat != 0;
  EXPECT_TRUE(automatic);
  EXPECT_EQ(data.rooms[101].players.size(), 3u);
  EXPECT_EQ(data.rooms[101].tables[0].byPlayerCount, 2);
  EXPECT_EQ(data.rooms[201].tables[1].byHasPsw, 1);
  EXPECT_STREQ(data.rooms[201].tables[1].szPsw, "abc");
  EXPECT_EQ(data.rooms[101].fan.byCount, 3);
  EXPECT_FLOAT_EQ(+data.rooms[101].fan.fRate[2], 3.0f);
  ASSERT_EQ(data.items.size(), 2u);
  EXPECT_STREQ(data.items[1].szName, "千里传音");
}

TEST(LobbyServerDouble, BrokenDataSetsSayWhy) {
  orvtest::TempDir dir;
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"no tree", "[Tree]\nCount=0\n", "no [Tree] nodes"},
      {"node without id", "[Tree]\nCount=1\n[Node1]\nName=x\n", "[Node1] needs an ID"},
      {"room of nine seats", "[Tree]\nCount=1\n[Node1]\nID=5\nType=2\nSeats=9\n", "Seats 1-8"},
      {"seat taken twice", "[Tree]\nCount=1\n[Node1]\nID=5\nType=2\nSeats=2\nSeated1=0,0,a\nSeated2=0,0,b\n",
       "Seated2 names a place"},
      {"item without count", "[Tree]\nCount=1\n[Node1]\nID=1\n[Items]\nCount=1\nItem1=1007,x\n", "Item1 needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::WriteFile(dir / "demo.ini", c.text);
    LobbyDemoData data;
    std::string error;
    EXPECT_FALSE(LobbyServerDouble::LoadDemo(dir / "demo.ini", &data, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  LobbyDemoData data;
  EXPECT_FALSE(LobbyServerDouble::LoadDemo(dir / "missing.ini", &data, &error));
}

TEST(LobbyServerDouble, ProgramSaysWhatItIsAndListens) {
  orvtest::ChildProcess program;
  ASSERT_TRUE(program.Start({orvtest::BuiltProgram("orv_lobby_server_double"), "--quiet"}, true));
  std::string banner;
  std::string listening;
  ASSERT_TRUE(program.ReadLine(&banner, 5000));
  EXPECT_NE(banner.find("local test double of the platform's servers"), std::string::npos) << banner;
  ASSERT_TRUE(program.ReadLine(&listening, 5000));
  const size_t colon = listening.find("127.0.0.1:");
  ASSERT_NE(colon, std::string::npos) << listening;
  const int port = std::atoi(listening.c_str() + colon + 10);
  ASSERT_GT(port, 0);
  EXPECT_NE(listening.find("lobby_double_demo.ini"), std::string::npos) << listening;
  orvtest::SocketPeer peer = orvtest::ConnectLoopback(port);
  EXPECT_TRUE(peer.valid());
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.Wait(5000), 0);
}

}  // namespace
