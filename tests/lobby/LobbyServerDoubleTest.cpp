// The local test doubles of the platform's servers and web site: the demo
// data set, the errors a broken data set gives, the programs a person runs
// (with the login answer chosen) and the demo pages they serve.
#include "tests/support/LobbyTestServer.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include "lobby/room/CtrlRoomTable.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::LobbyDemoData;
using orvtest::LobbyServerDouble;

// The data set is read from the source tree, so these tests check the file as it is kept there and
// not a copy the build placed elsewhere.
const std::string kDemoFile = std::string(ORV_SOURCE_DIR) + "/tests/support/LobbyServerDouble/lobby_double_demo.ini";

TEST(LobbyServerDouble, ShippedDemoDataSetLoads) {
  LobbyDemoData data;
  std::string error;
  ASSERT_TRUE(LobbyServerDouble::LoadDemo(kDemoFile, &data, &error)) << error;
  // These counts, names and values are those of the shipped demo file: editing that file means
  // editing the expectations here.
  ASSERT_EQ(data.tree.size(), 16u);
  EXPECT_STREQ(data.tree[0].szName, "碧澜苑");
  EXPECT_EQ(data.rooms.size(), 7u);
  // Rooms of two, three and four seats; one with automatic seats.
  EXPECT_EQ(data.rooms[201].tables[0].bySeatCount, 2);
  // Rooms are keyed by the tree node's ID, and a room's seat count is read from its tables, not
  // from the tree.
  EXPECT_EQ(data.rooms[101].tables[0].bySeatCount, 3);
  EXPECT_EQ(data.rooms[301].tables[0].bySeatCount, 4);
  bool automatic = false;
  // Automatic seating is a flag on the tree nodes, so the check ORs it over every node rather than
  // looking at one room.
  for (const SSToCRoomTreeData& node : data.tree) automatic |= node.byAutoSeat != 0;
  EXPECT_TRUE(automatic);
  // The room's player list counts everyone in the room; byPlayerCount counts only those seated at
  // table 0.
  EXPECT_EQ(data.rooms[101].players.size(), 3u);
  EXPECT_EQ(data.rooms[101].tables[0].byPlayerCount, 2);
  EXPECT_EQ(data.rooms[201].tables[1].byHasPsw, 1);
  EXPECT_STREQ(data.rooms[201].tables[1].szPsw, "abc");
  EXPECT_EQ(data.downPath, "http://127.0.0.1:16980/download/");
  EXPECT_EQ(data.updateFile, "OrvLobbyUpdate.exe");
  EXPECT_EQ(data.rooms[101].fan.byCount, 3);
  // The unary plus passes the value itself, so the macro takes no reference to the struct's field.
  EXPECT_FLOAT_EQ(+data.rooms[101].fan.fRate[2], 3.0f);
  ASSERT_EQ(data.items.size(), 2u);
  EXPECT_STREQ(data.items[1].szName, "千里传音");
}

// Every room size the lobby's table grid lays out is one the double serves.
static_assert(LobbyServerDouble::kMaxRoomSeats == CCtrlRoomTable::kMaxSeats, "the double's rooms are the grid's");

TEST(LobbyServerDouble, RoomsTakeEverySeatCountTheGridTakes) {
  orvtest::TempDir dir;
  // 1 and 10 are the two ends of the range the loader accepts (see "Seats 1-10" below); 8 and 9
  // lie just inside the top.
  for (int seats : {1, 8, 9, 10}) {
    SCOPED_TRACE(seats);
    // One room node with two tables; Seated1=1,0,a seats one player at table 1, which is why table
    // 1 below counts one player.
    orvtest::WriteFile(dir / "demo.ini", "[Tree]\nCount=1\n[Node1]\nID=5\nType=2\nTables=2\nSeats=" +
                                             std::to_string(seats) + "\nSeated1=1,0,a\n");
    LobbyDemoData data;
    std::string error;
    ASSERT_TRUE(LobbyServerDouble::LoadDemo(dir / "demo.ini", &data, &error)) << error;
    ASSERT_EQ(data.rooms[5].tables.size(), 2u);
    EXPECT_EQ(data.rooms[5].tables[1].bySeatCount, seats);
    // The tree node also carries the room's seat count, in byValue2, so the lobby learns it before
    // any table arrives.
    EXPECT_EQ(data.tree[0].byValue2, seats);
    EXPECT_EQ(data.rooms[5].tables[1].byPlayerCount, 1);
  }
}

TEST(LobbyServerDouble, BrokenDataSetsSayWhy) {
  orvtest::TempDir dir;
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  // Each reason is only a piece of the error text; Seats=0 and Seats=11 fall just outside 1-10,
  // and Seated2 repeats the place 0,0 that Seated1 already holds.
  const Case cases[] = {
      {"no tree", "[Tree]\nCount=0\n", "no [Tree] nodes"},
      {"node without id", "[Tree]\nCount=1\n[Node1]\nName=x\n", "[Node1] needs an ID"},
      {"room of no seats", "[Tree]\nCount=1\n[Node1]\nID=5\nType=2\nSeats=0\n", "Seats 1-10"},
      {"room of eleven seats", "[Tree]\nCount=1\n[Node1]\nID=5\nType=2\nSeats=11\n", "Seats 1-10"},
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
  // A file that does not exist fails too; its error text is not checked.
  std::string error;
  LobbyDemoData data;
  EXPECT_FALSE(LobbyServerDouble::LoadDemo(dir / "missing.ini", &data, &error));
}

TEST(LobbyServerDouble, ProgramSaysWhatItIsAndListens) {
  orvtest::ChildProcess program;
  ASSERT_TRUE(program.Start({orvtest::BuiltProgram("orv_lobby_server_double"), "--quiet"}, true));
  std::string banner;
  std::string listening;
  ASSERT_TRUE(program.ReadLine(&banner, orvtest::kHangMs));
  EXPECT_NE(banner.find("local test double of the platform's servers"), std::string::npos) << banner;
  ASSERT_TRUE(program.ReadLine(&listening, orvtest::kHangMs));
  const size_t colon = listening.find("127.0.0.1:");
  ASSERT_NE(colon, std::string::npos) << listening;
  const int port = std::atoi(listening.c_str() + colon + 10);
  ASSERT_GT(port, 0);
  EXPECT_NE(listening.find("lobby_double_demo.ini"), std::string::npos) << listening;
  // A connection that succeeds shows the port printed is the one actually listening.
  orvtest::SocketPeer peer = orvtest::ConnectLoopback(port);
  EXPECT_TRUE(peer.valid());
  ASSERT_TRUE(program.Signal(SIGTERM));
  // SIGTERM ends the program as a normal stop, with exit status 0.
  EXPECT_EQ(program.Wait(orvtest::kHangMs), 0);
}

// The line of a program's output that holds `text`; "" when none comes.
std::string LineWith(orvtest::ChildProcess& program, const std::string& text) {
  std::string line;
  // Lines before the match are used up; each read waits at most kHangMs, so a silent program ends
  // the search with "" rather than hanging.
  while (program.ReadLine(&line, orvtest::kHangMs)) {
    if (line.find(text) != std::string::npos) return line;
  }
  return "";
}

TEST(LobbyServerDouble, ProgramAnswersLoginsAsToldByNameOrCode) {
  struct Case {
    const char* argument;
    const char* said;
  };
  // A login answer may be named or given as a number; a number with no name is still taken and
  // reported as a bare code.
  const Case cases[] = {
      {"ok", "logins: logged in (0)"},
      {"wrong-password", "logins: wrong password (-3003)"},
      {"banned", "logins: account banned (-3010)"},
      {"update", "logins: lobby update required (-1111)"},
      {"-3004", "logins: no such user (-3004)"},
      {"-1", "logins: answered with this code (-1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    orvtest::ChildProcess program;
    ASSERT_TRUE(program.Start({orvtest::BuiltProgram("orv_lobby_server_double"), "--quiet", "--login", c.argument}, true));
    EXPECT_EQ(LineWith(program, "logins:"), c.said);
    ASSERT_TRUE(program.Signal(SIGTERM));
    EXPECT_EQ(program.Wait(orvtest::kHangMs), 0);
  }
  // Arguments that are not a known name or a plain number, 40000 (too large for the short that
  // carries a login code to the lobby's sink) among them, make the program exit with status 2
  // instead of starting.
  for (const char* wrong : {"nonsense", "40000", "-3003x", ""}) {
    SCOPED_TRACE(wrong);
    orvtest::ChildProcess program;
    ASSERT_TRUE(program.Start({orvtest::BuiltProgram("orv_lobby_server_double"), "--login", wrong}, true));
    EXPECT_EQ(program.Wait(orvtest::kHangMs), 2);
  }
}

// [SECTION] The demo web pages double

struct Fetched {
  // A status of 0 means no well-formed answer arrived.
  int status = 0;
  std::string contentType;
  std::string body;
};

// One plain HTTP/1.0 GET, the path sent as it stands: the answer is
// whole when the server closes.
Fetched Fetch(int port, const std::string& path) {
  Fetched got;
  orvtest::SocketPeer peer = orvtest::ConnectLoopback(port);
  // Sending HTTP/1.0 lets the server close after its answer, which is how the loop below knows the
  // answer is complete.
  if (!peer.valid() || !peer.Send("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")) return got;
  std::string answer;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
  // Polls in 100 ms slices until the deadline; recv returning 0 (closed) or an error ends the
  // read, and past the deadline whatever has arrived is parsed.
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{peer.fd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = recv(peer.fd(), buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  const size_t blank = answer.find("\r\n\r\n");
  // The server answers as HTTP/1.1 to the 1.0 request; any other start, or no blank line ending
  // the header, leaves status 0.
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || blank == std::string::npos) return got;
  // "HTTP/1.1 404 Not Found" gives 404: atoi reads the digits after the 9-character prefix.
  got.status = std::atoi(answer.c_str() + 9);
  const size_t type = answer.find("Content-Type: ");
  // find gives npos when the header is absent, which is never below `blank`, so a match inside the
  // body is ignored too; 14 is the length of "Content-Type: ".
  if (type < blank) got.contentType = answer.substr(type + 14, answer.find("\r\n", type) - type - 14);
  got.body = answer.substr(blank + 4);
  return got;
}

class WebPagesDouble : public ::testing::Test {
 protected:
  // Each test gets its own server process; a failed ASSERT here skips the test body.
  void SetUp() override {
    ASSERT_TRUE(program_.Start({orvtest::BuiltProgram("orv_web_pages_double")}, true));
    std::string banner;
    ASSERT_TRUE(program_.ReadLine(&banner, orvtest::kHangMs));
    EXPECT_NE(banner.find("a test double"), std::string::npos) << banner;
    // Lines between the banner and the serving line are skipped; the port is parsed as in
    // ProgramSaysWhatItIsAndListens.
    const std::string serving = LineWith(program_, "http://127.0.0.1:");
    ASSERT_NE(serving.find("web_double_pages"), std::string::npos) << serving;
    port_ = std::atoi(serving.c_str() + serving.find("127.0.0.1:") + 10);
    ASSERT_GT(port_, 0);
  }
  void TearDown() override {
    ASSERT_TRUE(program_.Signal(SIGTERM));
    EXPECT_EQ(program_.Wait(orvtest::kHangMs), 0);
  }

  orvtest::ChildProcess program_;
  int port_ = 0;
};

// The addresses the lobby's game selection reads with its demo settings.
TEST_F(WebPagesDouble, ServesTheDemoPagesTheLobbyAsksFor) {
  // inerui.do is served as HTML even though its name does not end in .htm.
  const Fetched start = Fetch(port_, "/inerui.do");
  EXPECT_EQ(start.status, 200);
  EXPECT_EQ(start.contentType, "text/html; charset=utf-8");
  EXPECT_NE(start.body.find(u8"公告"), std::string::npos);  // the pages are UTF-8
  EXPECT_NE(start.body.find("href=\"app:"), std::string::npos);
  EXPECT_NE(start.body.find("<img"), std::string::npos);
  EXPECT_EQ(Fetch(port_, "/Ad/Sel_Title_Ad.htm").status, 200);
  EXPECT_EQ(Fetch(port_, "/demo.css").contentType, "text/css; charset=utf-8");
  // The query string is not part of the file name looked up, or these would not answer 200.
  for (const char* game : {"2001", "2002", "2003", "2005", "1002"}) {
    EXPECT_EQ(Fetch(port_, std::string("/lobbyIntro/gid") + game + ".htm?from=lobby").status, 200) << game;
  }
  const Fetched picture = Fetch(port_, "/pic/table.png");
  EXPECT_EQ(picture.contentType, "image/png");
  EXPECT_EQ(picture.body.compare(0, 4, "\x89PNG"), 0);
}

TEST_F(WebPagesDouble, NothingOutsideItsFolderAndNoHiddenNames) {
  const struct {
    const char* path;
    int status;
  } cases[] = {
      {"/../CMakeCache.txt", 403}, {"/%2e%2e/orv_web_pages_double", 403}, {"/Ad/../../x", 403},
      {"/.hidden", 403},           {"/%zz", 403},                          {"/no/such/page.htm", 404},
  };
  for (const auto& c : cases) EXPECT_EQ(Fetch(port_, c.path).status, c.status) << c.path;
  // It still serves after the refusals.
  EXPECT_EQ(Fetch(port_, "/inerui.do").status, 200);
}

}  // namespace
