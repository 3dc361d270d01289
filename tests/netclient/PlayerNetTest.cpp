// The player object against the test server, directly and through a real
// SOCKS5 proxy (microsocks, with and without a user and password): framing
// on the wire, sequence and id stamping, keep-alive answers, reconnection
// and its refusal.
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "netclient/AceCCharacter.h"
#include "netclient/AceClientHandler.h"
#include "tests/support/LogWatch.h"
#include "tests/netclient/PlayerTestUtil.h"
#include "tests/support/FrameServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MicroSocks.h"

namespace {

using nettest::PumpUntil;
using nettest::TestPlayer;
using orvtest::FrameServer;
using orvtest::ServerMessage;
using orvtest::WireMessage;

// The last route's proxy is first offered a port another program holds, as
// a neighbour may take a port found free before the proxy binds it.
enum class Route { Direct, Socks, SocksWithAuth, SocksPastATakenPort };

// Gives each route the suffix its tests are named with in the instantiation below; the default
// branch serves the last route, so a route added to the enum would be named after it unless a case
// is added here.
const char* RouteName(Route route) {
  switch (route) {
    case Route::Direct:
      return "Direct";
    case Route::Socks:
      return "Socks";
    case Route::SocksWithAuth:
      return "SocksWithAuth";
    default:
      return "SocksPastATakenPort";
  }
}

// The service, a test server, the player, and for the proxy routes a
// microsocks between them.
class PlayerNet : public ::testing::Test {
 protected:
  // Runs from each fixture's SetUp, so a failed assertion here stops the test before its body. The
  // direct route stops after the service is built; the three proxy routes start microsocks first
  // and then point the manager at it with the same user and password.
  void Start(Route route) {
    route_ = route;
    ASSERT_EQ(AceClientBuild(), 1);
    if (route == Route::Direct) return;
    // Only the plain Socks route goes without a login: the route past a taken port also uses the
    // user and password.
    const bool auth = route != Route::Socks;
    orvtest::MicroSocks::PortChooser choose;
    // Left as constructed for the other proxy routes; for the last one, the neighbour's listening
    // port is offered to the proxy first, so the proxy has to move past it.
    if (route == Route::SocksPastATakenPort) choose = orvtest::MicroSocks::OfferFirst(neighbour_.port());
    proxy_ = std::make_unique<orvtest::MicroSocks>(auth ? "player" : "", auth ? "s3cret" : "", choose);
    ASSERT_TRUE(proxy_->running()) << proxy_->why();
    if (route == Route::SocksPastATakenPort) {
      ASSERT_NE(proxy_->port(), neighbour_.port());
      // The neighbour must not have a connection waiting: the fixture checks for a taken port
      // without connecting to it.
      EXPECT_FALSE(neighbour_.Pending()) << "the fixture spoke to the neighbour";
    }
    Mng()->m_bUseProxy = 1;
    Mng()->SetProxyPara(nettest::Loopback(), proxy_->port());
    // Null user and password for the plain Socks route, so no credentials are set.
    ASSERT_EQ(Mng()->SetProxyAuth(auth ? "player" : nullptr, auth ? "s3cret" : nullptr), 1);
  }

  // The player is released before the service, the reverse of the order in Start, where the
  // service is built before any player connection.
  void TearDown() override {
    player_.Release();
    AceClientRelease();
  }

  CNetClientMng* Mng() { return player_.GetMng(); }
  bool Proxied() const { return route_ != Route::Direct; }

  // Builds the type's connection to the test server; through the proxy,
  // waits for the handshake, which fails as soon as it fails: a proxy that
  // closes the connection has it cut before the handshake is over.
  ::testing::AssertionResult Build(WORD type) {
    Mng()->ResetProxyPara();
    if (Mng()->BuildByServerType(type, nettest::Loopback(), server_.port()) != 1)
      return ::testing::AssertionFailure() << "the connection was not built";
    if (!Proxied()) return ::testing::AssertionSuccess();
    // Stops on either end of the handshake: it finishes (IsProxyOver) or the type is no longer
    // built because the proxy cut the connection. If neither happens before PumpUntil gives up,
    // `ended` is false.
    const bool ended = PumpUntil(
        player_, [&] { return Mng()->IsProxyOver(type) != FALSE || Mng()->IsBuildByServerType(type) == FALSE; });
    if (Mng()->IsProxySucceed(type)) return ::testing::AssertionSuccess();
    // Three endings: the pump timed out (never ended), the type is still built but the handshake
    // did not succeed (failed), or the type is no longer built (was cut).
    return ::testing::AssertionFailure() << "the handshake through the proxy on port " << proxy_->port()
                                         << (!ended                                   ? " never ended"
                                             : Mng()->IsBuildByServerType(type) != 0 ? " failed"
                                                                                      : " was cut");
  }

  // Sends an empty login record, the tree login for the tree type and the lobby login for any
  // other type, then pumps the player until the manager reports that type logged in. Returns false
  // if the message could not be queued or the login never arrived.
  bool Login(WORD type) {
    SCToSLoginData login;
    const ORV_NET_MESSAGE_ID command = type == ORV_SERVER_TREE ? CMD_TREE_LOGIN : CMD_LOBBY_LOGIN;
    if (!player_.SYS_Message(command, type, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login, sizeof login))
      return false;
    return PumpUntil(player_, [&] { return Mng()->IsLogin(type) != FALSE; });
  }

  // Drops the server's end of `connection`, which serves `type`, and
  // waits until the player's end has closed too (a check may rebuild it at
  // once).
  bool Drop(int connection, WORD type) {
    // The slot is taken before the drop, so the wait below watches this connection's handler go
    // null, not a rebuilt one. With no connection for the type, nothing is dropped.
    CAceCCharacter* slot = Mng()->GetConnection(type);
    if (slot == nullptr) return false;
    server_.Drop(connection);
    return PumpUntil(player_, [&] { return slot->GetHandler() == nullptr; });
  }

  // The server's messages on one connection, oldest first; a command of 0 keeps every command.
  std::vector<ServerMessage> MessagesOn(int connection, WORD command = 0) {
    std::vector<ServerMessage> out;
    for (const ServerMessage& m : server_.Messages())
      if (m.connection == connection && (command == 0 || m.header.wCommand == command)) out.push_back(m);
    return out;
  }

  Route route_ = Route::Direct;
  FrameServer server_;
  // Built for every test, whatever the route, but only the route past a taken port looks at it.
  orvtest::LoopbackServer neighbour_;  // holds the port the last route offers first
  std::unique_ptr<orvtest::MicroSocks> proxy_;
  TestPlayer player_;
};

// Every TEST_P below runs once per route, each in a fresh fixture.
class PlayerNetRoutes : public PlayerNet, public ::testing::WithParamInterface<Route> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Routes, PlayerNetRoutes,
                         ::testing::Values(Route::Direct, Route::Socks, Route::SocksWithAuth,
                                           Route::SocksPastATakenPort),
                         [](const ::testing::TestParamInfo<Route>& info) { return RouteName(info.param); });

// The header fields one frame on the wire is expected to carry, in the order the frames were sent.
struct FrameShape {
  WORD partFlag;
  WORD partIndex;
  int size;
};

// Worked shapes, with a 24-byte header and 510-byte frames: 486 bytes fill one frame exactly (24 +
// 486 = 510); 487 bytes split as 486 + 1, the second part being 24 + 1 = 25; 1000 = 486 + 486 + 28
// ends with a 52-byte part. Two 100-byte messages (124 each) pack into 248 bytes. Three 200-byte
// messages (224 each) would need 672 bytes, so the third starts a single frame. A 10-byte message
// is not packed with a 600-byte one that must be split.
TEST_P(PlayerNetRoutes, MessagesArePackedSplitAndJoinedOnTheWire) {
  struct Case {
    const char* name;
    std::vector<int> payloads;
    std::vector<FrameShape> frames;
  };
  std::vector<FrameShape> hundred;
  // A payload of exactly ORV_MAX_PARTS full parts: every frame is full, and the part flag carries
  // the part count, as in the two- and three-part cases.
  for (int i = 1; i <= ORV_MAX_PARTS; ++i) hundred.push_back({ORV_MAX_PARTS, static_cast<WORD>(i), ORV_FRAME_SIZE});
  const Case cases[] = {
      {"486 bytes in one frame", {486}, {{ORV_PART_SINGLE, 510, 510}}},
      {"487 bytes in two parts", {487}, {{2, 1, 510}, {2, 2, 25}}},
      {"1000 bytes in three parts", {1000}, {{3, 1, 510}, {3, 2, 510}, {3, 3, 52}}},
      {"48600 bytes in 100 parts", {48600}, hundred},
      {"two 100-byte messages packed", {100, 100}, {{ORV_PART_PACKED, 124, 248}}},
      {"the third 200-byte message starts a frame", {200, 200, 200}, {{ORV_PART_PACKED, 224, 448}, {ORV_PART_SINGLE, 224, 224}}},
      {"an empty message", {0}, {{ORV_PART_SINGLE, 24, 24}}},
      {"a large one after a small one", {10, 600}, {{ORV_PART_SINGLE, 34, 34}, {2, 1, 510}, {2, 2, 138}}},
  };
  ASSERT_TRUE(Build(ORV_SERVER_TREE));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 1; }));
  // Each case gets its own command, so its messages and their echoes, which come back as the
  // command minus 3000, are not mixed up with an earlier case's.
  WORD command = 4500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++command;
    // Frames from earlier cases on the same connection are skipped by index.
    const size_t framesBefore = server_.Frames(0).size();
    for (size_t i = 0; i < c.payloads.size(); ++i) {
      // The payload depends on its index in the case, so two messages of the same size in one case
      // still differ and their order can be checked.
      const std::string payload = nettest::Pattern(c.payloads[i], static_cast<int>(i));
      ASSERT_EQ(player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(command), ORV_SERVER_TREE, 1, 2, 3,
                                    payload.data(), static_cast<WORD>(payload.size())),
                1);
    }
    const int count = static_cast<int>(c.payloads.size());
    // The server takes the messages apart and echoes them; the player joins
    // the echoes again.
    ASSERT_TRUE(PumpUntil(player_, [&] { return player_.Count(static_cast<WORD>(command - 3000)) == count; }));

    const auto frames = server_.Frames(0);
    ASSERT_EQ(frames.size() - framesBefore, c.frames.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const std::string& frame = frames[framesBefore + i];
      const ORV_PK_HEADER& h = *reinterpret_cast<const ORV_PK_HEADER*>(frame.data());
      EXPECT_EQ(h.wPartFlag, c.frames[i].partFlag) << "frame " << i;
      EXPECT_EQ(h.wPartIndex, c.frames[i].partIndex) << "frame " << i;
      EXPECT_EQ(h.wSize, c.frames[i].size) << "frame " << i;
      EXPECT_EQ(h.wServerType, ORV_SERVER_TREE);
      // Nothing but zero bytes may follow the header's size field within the 510-byte frame.
      EXPECT_EQ(frame.find_first_not_of('\0', h.wSize), std::string::npos) << "the filler is zero, frame " << i;
      // Only later parts of a split message are checked; single and packed frames carry their own
      // parameters.
      if (h.wPartFlag != ORV_PART_SINGLE && h.wPartFlag != ORV_PART_PACKED && h.wPartIndex > 1) {
        EXPECT_EQ(h.wParam1, ORV_PARAM_NONE) << "only part 1 carries the parameters";
        EXPECT_EQ(h.wParam2, ORV_PARAM_NONE);
        EXPECT_EQ(h.wParam3, ORV_PARAM_NONE);
      }
    }
    // The server joined the parts back into whole messages: one per payload, in the order sent,
    // with the parameters 1 and 3 given to SYS_Message.
    const auto sent = MessagesOn(0, command);
    ASSERT_EQ(sent.size(), c.payloads.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].payload, nettest::Pattern(c.payloads[i], static_cast<int>(i))) << "message " << i;
      EXPECT_EQ(sent[i].header.wParam1, 1);
      EXPECT_EQ(sent[i].header.wParam3, 3);
    }
    // Echoes are matched to payloads in order by counting only this case's echo command; each
    // reports its size with the 24-byte header included.
    size_t seen = 0;
    for (const auto& e : player_.explained) {
      if (e.command != command - 3000) continue;
      EXPECT_EQ(e.payload, nettest::Pattern(c.payloads[seen], static_cast<int>(seen))) << "echo " << seen;
      EXPECT_EQ(e.size, ORV_PK_HEADER_SIZE + c.payloads[seen]);
      EXPECT_EQ(e.param2, 2);
      ++seen;
    }
  }
  EXPECT_EQ(server_.Errors(), 0);
}

// Bursts of the largest messages queued in one tick on every server type
// go out whole and in order, far past what a connection's queue holds: the
// owner keeps what does not fit yet. The server echoes each message, so a
// burst of the same size comes back on every connection.
TEST_P(PlayerNetRoutes, BurstsOfTheLargestMessagesGoOutAndComeBackWhole) {
  // Counts only what the client logs from here on.
  orvtest::LogWatch log;
  const WORD types[] = {ORV_SERVER_TREE, ORV_SERVER_LOBBY, ORV_SERVER_GAME};
  for (WORD type : types) ASSERT_TRUE(Build(type));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 3; }));
  // Each message's payload differs by server type, burst and index, so a message sent on the wrong
  // connection or out of order fails the payload check.
  auto payload = [](WORD type, int burst, int i) {
    return nettest::Pattern(ORV_MAX_MESSAGE_DATA, type * 1000 + burst * 50 + i);
  };
  WORD command = 4800;
  // Two burst sizes, each with its own command, so the second burst's echoes are counted apart
  // from the first's.
  for (int burst : {6, 20}) {
    SCOPED_TRACE("a burst of " + std::to_string(burst));
    ++command;
    const WORD echo = static_cast<WORD>(command - 3000);
    for (WORD type : types)
      for (int i = 0; i < burst; ++i) {
        const std::string bytes = payload(type, burst, i);
        ASSERT_EQ(player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(command), type, static_cast<WORD>(i), type, 0,
                                      bytes.data(), static_cast<WORD>(bytes.size())),
                  1);
      }
    // One call hands each connection what its queue takes; the rest waits
    // with the owner, not yet numbered.
    player_.Logic();
    // One largest message takes ORV_MAX_PARTS frames. Each of the three connections takes
    // ACE_QUEUE_WINDOW frames, so the rest of every type's burst stays in the owner's send list:
    // for a burst of 6 that is 3 × (6 × ORV_MAX_PARTS − ACE_QUEUE_WINDOW) frames.
    EXPECT_EQ(player_.SendList().size(), static_cast<size_t>(3 * (burst * ORV_MAX_PARTS - ACE_QUEUE_WINDOW)));
    // A longer wait than the default: up to 3 × 20 of the largest messages go out and come back.
    ASSERT_TRUE(PumpUntil(player_, [&] { return player_.Count(echo) == 3 * burst; }, 120000))
        << player_.Count(echo) << " of " << 3 * burst << " echoes";

    for (int connection = 0; connection < 3; ++connection) {
      const auto sent = MessagesOn(connection, command);
      ASSERT_EQ(sent.size(), static_cast<size_t>(burst)) << "connection " << connection;
      // Connections are numbered by the server in the order it accepted them, so the type is read
      // from the first message, not assumed from the index.
      const WORD type = sent[0].header.wServerType;
      for (int i = 0; i < burst; ++i) {
        const ServerMessage& m = sent[static_cast<size_t>(i)];
        EXPECT_EQ(m.header.wServerType, type);
        // SYS_Message was given the index as its first parameter, so it shows the order of
        // queueing.
        EXPECT_EQ(m.header.wParam1, i) << "type " << type << ": in the order queued";
        EXPECT_TRUE(m.payload == payload(type, burst, i)) << "type " << type << " message " << i;
      }
    }
    int seen[3] = {};
    for (const auto& e : player_.explained) {
      if (e.command != echo) continue;
      // The server type indexes `seen`; the assertion keeps it within the array's three slots.
      ASSERT_LT(e.serverType, 3);
      const int i = seen[e.serverType]++;
      EXPECT_EQ(e.param1, i) << "type " << e.serverType << ": echoes in order";
      EXPECT_EQ(e.param2, e.serverType);
      EXPECT_TRUE(e.payload == payload(e.serverType, burst, i)) << "type " << e.serverType << " echo " << i;
    }
  }
  // Three connections means none was closed and rebuilt during the bursts.
  EXPECT_EQ(server_.Connections(), 3) << "no connection was closed or rebuilt";
  EXPECT_TRUE(player_.cuts.empty());
  EXPECT_EQ(server_.Errors(), 0);
  EXPECT_EQ(log.Count("链表长了"), 0);
}

// The login answer carries the id with its top bit set; the player reports it without that bit,
// game frames carry it with the bit, and other types carry it without.
TEST_P(PlayerNetRoutes, FramesAreNumberedPerServerTypeAndCarryTheUsersID) {
  server_.SetLoginAnswer(1, 0x80000000u | 1234);
  ASSERT_TRUE(Build(ORV_SERVER_TREE));
  ASSERT_TRUE(Login(ORV_SERVER_TREE));
  EXPECT_EQ(player_.GetGlobalID(), 1234u);
  ASSERT_TRUE(Build(ORV_SERVER_GAME));
  for (int i = 0; i < 3; ++i) {
    // Large enough for a frame each.
    const std::string payload(400, static_cast<char>(i));
    player_.SYS_Message(CMD_ROOM_TREE_REQUEST, ORV_SERVER_TREE, 1, 1, 1, payload.data(), 400);
    player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(4600), ORV_SERVER_GAME, 1, 1, 1, payload.data(), 400);
  }
  // Both commands are counted by the server over the two connections together.
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(4600) == 3 && server_.Count(CMD_ROOM_TREE_REQUEST) == 3; }));
  for (int connection = 0; connection < 2; ++connection) {
    const auto frames = server_.Frames(connection);
    ASSERT_GE(frames.size(), 3u);
    const ORV_PK_HEADER& first = *reinterpret_cast<const ORV_PK_HEADER*>(frames[0].data());
    const WORD type = first.wServerType;
    // Through a proxy the handshake requests took the first numbers.
    if (!Proxied()) {
      EXPECT_EQ(DWORD{first.dwSequence}, 0u) << "type " << type;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
      const ORV_PK_HEADER& h = *reinterpret_cast<const ORV_PK_HEADER*>(frames[i].data());
      EXPECT_EQ(h.wServerType, type);
      // Each connection numbers its frames by one per frame from its first, separately for each
      // server type.
      EXPECT_EQ(DWORD{h.dwSequence}, DWORD{first.dwSequence} + i) << "type " << type << " frame " << i;
      if (h.wCommand == CMD_TREE_LOGIN) continue;  // sent before the id was known
      EXPECT_EQ(DWORD{h.dwGlobalID}, type == ORV_SERVER_GAME ? (1234u | 0x80000000u) : 1234u);
    }
  }
}

// The server's two kinds of probe get their own replies, first one at a time, then both in one
// packed frame.
TEST_P(PlayerNetRoutes, KeepAliveProbesAreAnsweredOnTheirServerType) {
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 1; }));
  ASSERT_TRUE(server_.Send(0, {CMD_ECHO_REQUEST_A}));
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(CMD_ECHO_REPLY_A) == 1; }));
  ASSERT_TRUE(server_.Send(0, {CMD_ECHO_REQUEST_B}));
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(CMD_ECHO_REPLY_B) == 1; }));
  // Both probes in one frame: both answers in one frame.
  ASSERT_TRUE(server_.SendPacked(0, {{CMD_ECHO_REQUEST_A}, {CMD_ECHO_REQUEST_B}}));
  // B's reply count reaching 2 means the packed frame's answers have arrived.
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(CMD_ECHO_REPLY_B) == 2; }));
  const auto answers = MessagesOn(0);
  // Four answers and nothing else: the player sends nothing of its own on this connection.
  ASSERT_EQ(answers.size(), 4u);
  for (const auto& m : answers) {
    EXPECT_EQ(m.header.wServerType, ORV_SERVER_LOBBY);
    EXPECT_EQ(m.header.wParam1, ORV_PARAM_NONE);
    EXPECT_TRUE(m.payload.empty());
  }
  // The last two answers went out together in one packed frame.
  EXPECT_EQ(answers[2].form, ORV_PART_PACKED);
  EXPECT_EQ(answers[3].form, ORV_PART_PACKED);
}

// The server answers the login with id 555, which the reconnect request must carry on the new
// connection.
TEST_P(PlayerNetRoutes, ADroppedSessionIsResumedOnANewConnection) {
  orvtest::LogWatch log;
  server_.SetLoginAnswer(1, 555);
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Login(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Drop(0, ORV_SERVER_LOBBY));
  // Queued while the connection is down: it follows the reconnect message.
  const std::string payload = "after the drop";
  player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(4500), ORV_SERVER_LOBBY, 1, 2, 3, payload.data(),
                      static_cast<WORD>(payload.size()));
  // Waits both for the queued message and for the rebuild to end, so the checks below see the
  // finished state.
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(4500) == 1 && !Mng()->IsReBuilding(ORV_SERVER_LOBBY); }));

  EXPECT_EQ(server_.Connections(), 2);
  // Connection 1 is the new one; it carries only the reconnect request and the queued message, in
  // that order.
  const auto resumed = MessagesOn(1);
  ASSERT_EQ(resumed.size(), 2u);
  EXPECT_EQ(resumed[0].header.wCommand, CMD_RECONNECT);
  // The reconnect request goes out without a sequence number, unlike ordinary frames.
  EXPECT_EQ(DWORD{resumed[0].header.dwSequence}, ORV_SEQUENCE_NONE);
  SCToSCutReConnect request;
  ASSERT_EQ(resumed[0].payload.size(), sizeof request);
  std::memcpy(&request, resumed[0].payload.data(), sizeof request);
  EXPECT_EQ(WORD{request.wServerType}, ORV_SERVER_LOBBY);
  EXPECT_EQ(DWORD{request.dwGlobalID}, 555u);
  EXPECT_EQ(DWORD{request.dwReserved}, 0xFFFFFFFFu);
  EXPECT_EQ(resumed[1].header.wCommand, 4500);
  EXPECT_EQ(resumed[1].payload, payload);

  // A resumed session is not reported to the owner as a cut.
  EXPECT_TRUE(player_.cuts.empty());
  EXPECT_TRUE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
  EXPECT_EQ(log.Count("<大厅服务器>自动重连<成功>"), 1);
  // The new connection carries the session on.
  ASSERT_TRUE(server_.Send(1, {1600, "still here"}));
  ASSERT_TRUE(PumpUntil(player_, [&] { return player_.Count(1600) == 1; }));
}

// The server refuses the reconnect, so the session is reported as cut and the type is released.
TEST_P(PlayerNetRoutes, ARefusedResumptionIsReleasedAndReported) {
  server_.SetReconnectAnswer(0);
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Login(ORV_SERVER_LOBBY));
  server_.Drop(0);
  ASSERT_TRUE(PumpUntil(player_, [&] { return !player_.cuts.empty(); }));
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
  EXPECT_EQ(server_.Count(CMD_RECONNECT), 1);
  EXPECT_FALSE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
  EXPECT_EQ(Mng()->GetConnection(ORV_SERVER_LOBBY), nullptr);
  // Connection 1 is the one the refused reconnect opened.
  EXPECT_TRUE(FrameServer::WaitFor([&] { return !server_.IsOpen(1); })) << "the new connection is closed";

  // A later connection of the type starts without the refusal.
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Login(ORV_SERVER_LOBBY));
  // Sixteen calls span two of the checks that run every eighth call; no second cut may be
  // reported.
  nettest::LogicTimes(player_, 16);
  EXPECT_EQ(player_.cuts.size(), 1u);
  EXPECT_TRUE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
}

// Without a login there is no session to resume: the drop is reported at once and no second
// connection is opened.
TEST_P(PlayerNetRoutes, ADropBeforeLoginIsReportedWithoutReconnecting) {
  ASSERT_TRUE(Build(ORV_SERVER_TREE));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 1; }));
  server_.Drop(0);
  ASSERT_TRUE(PumpUntil(player_, [&] { return !player_.cuts.empty(); }));
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_TREE});
  EXPECT_EQ(server_.Connections(), 1);
  EXPECT_EQ(server_.Count(CMD_RECONNECT), 0);
}

class PlayerNetDirect : public PlayerNet {
 protected:
  void SetUp() override { Start(Route::Direct); }
};

TEST_F(PlayerNetDirect, ReconnectionIsRetriedUntilItsDeadlineThenReported) {
  // A fixed clock, so the reconnect deadline moves only with Advance below.
  platform::FakeClock clock(1000000);
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Login(ORV_SERVER_LOBBY));
  // Started after the login, so only this test's reconnect results are counted.
  orvtest::LogWatch log;
  // Reconnects now fail, since nothing accepts them.
  server_.StopListening();
  ASSERT_TRUE(Drop(0, ORV_SERVER_LOBBY));
  // A check every eighth call: each one tries again and fails.
  const int failed = log.Count("<大厅服务器>自动重连<失败>");
  nettest::LogicTimes(player_, 3 * 8);
  EXPECT_TRUE(player_.cuts.empty());
  EXPECT_EQ(log.Count("<大厅服务器>自动重连<失败>"), failed + 3);
  // Exactly at the deadline; one more tick passes it.
  clock.Advance(ACE_RECONNECT_DELAY);
  nettest::LogicTimes(player_, 8);
  EXPECT_TRUE(player_.cuts.empty()) << "the deadline itself is still within";
  clock.Advance(1);
  nettest::LogicTimes(player_, 8);
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
  EXPECT_FALSE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
}

// After a log-off the type's connection is left closing: a drop is not reconnected or reported
// until the type is released and built again.
TEST_F(PlayerNetDirect, ALoggedOffTypeIsNotWatchedUntilItIsBuiltAgain) {
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Login(ORV_SERVER_LOBBY));
  player_.SendLogOffMsg(ORV_SERVER_LOBBY);
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(CMD_LOBBY_LOGOFF) == 1; }));
  EXPECT_TRUE(Mng()->IsCloseing(ORV_SERVER_LOBBY));
  EXPECT_FALSE(Mng()->IsLogin(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Drop(0, ORV_SERVER_LOBBY));
  nettest::LogicTimes(player_, 16);
  EXPECT_TRUE(player_.cuts.empty());
  EXPECT_EQ(server_.Connections(), 1);

  // Building a type that is still built returns 0 and opens nothing.
  EXPECT_EQ(Mng()->BuildByServerType(ORV_SERVER_LOBBY, nettest::Loopback(), server_.port()), 0)
      << "still built until the owner releases it";
  Mng()->ReleaseByServerType(ORV_SERVER_LOBBY);
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 2; }));
  server_.Drop(1);
  // The new connection is watched again: its drop is reported as a cut.
  ASSERT_TRUE(PumpUntil(player_, [&] { return !player_.cuts.empty(); }));
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
}

// Leaving a room whose connection had dropped: the log-off cannot leave,
// and the next room's connection must start with that room's login, not
// with the old room's log-off. Other types keep their queues.
TEST_F(PlayerNetDirect, ReleasingATypeDropsWhatWasQueuedForIt) {
  // Dropped before login, so it is reported as a cut and the slot is emptied, with nothing for the
  // log-off to go out on.
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 1; }));
  server_.Drop(0);
  ASSERT_TRUE(PumpUntil(player_, [&] { return !player_.cuts.empty(); }));
  ASSERT_EQ(Mng()->GetConnection(ORV_SERVER_LOBBY), nullptr);

  const std::string payload = "for the game";
  player_.SendLogOffMsg(ORV_SERVER_LOBBY);
  player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(4700), ORV_SERVER_GAME, 1, 2, 3, payload.data(),
                      static_cast<WORD>(payload.size()));
  nettest::LogicTimes(player_, 3);
  // Neither type has a connection, so both messages stay in the owner's send list.
  ASSERT_EQ(player_.SendList().size(), 2u) << "the log-off and the game's message wait";
  // Still in the pending frame when the type is released.
  player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(4500), ORV_SERVER_LOBBY, 0, 0, 0, nullptr, 0);

  Mng()->ReleaseByServerType(ORV_SERVER_LOBBY);
  // The list loses the log-off; the lobby message still in the pending frame is dropped too, as
  // the count of 4500 below shows.
  ASSERT_EQ(player_.SendList().size(), 1u);
  EXPECT_EQ(player_.SendList().front()->wServerType, ORV_SERVER_GAME);

  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(Login(ORV_SERVER_LOBBY));
  const auto next = MessagesOn(1);
  ASSERT_FALSE(next.empty());
  // The new lobby connection starts with the new login, not with the old log-off.
  EXPECT_EQ(next[0].header.wCommand, CMD_LOBBY_LOGIN);
  EXPECT_EQ(server_.Count(CMD_LOBBY_LOGOFF), 0);
  EXPECT_EQ(server_.Count(4500), 0);

  // The game's message was kept through the release and goes out once its type is built.
  ASSERT_TRUE(Build(ORV_SERVER_GAME));
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(4700) == 1; }));
}

// A message queued before any connection of its type exists waits in the send list and goes out
// once the type is built.
TEST_F(PlayerNetDirect, MessagesWaitForAConnectionOfTheirType) {
  const std::string payload = "queued early";
  player_.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(4700), ORV_SERVER_GAME, 1, 2, 3, payload.data(),
                      static_cast<WORD>(payload.size()));
  nettest::LogicTimes(player_, 3);
  EXPECT_EQ(player_.SendList().size(), 1u);
  ASSERT_TRUE(Build(ORV_SERVER_GAME));
  ASSERT_TRUE(PumpUntil(player_, [&] { return server_.Count(4700) == 1; }));
  EXPECT_TRUE(player_.SendList().empty());
  // Building a type that is already built returns 0 and opens no second connection.
  EXPECT_EQ(Mng()->BuildByServerType(ORV_SERVER_GAME, nettest::Loopback(), server_.port()), 0);
  EXPECT_EQ(server_.Connections(), 1) << "a built type is left alone";
  // Both builds are refused: type 3, and a tree connection to a port nothing listens on.
  EXPECT_EQ(Mng()->BuildByServerType(3, nettest::Loopback(), server_.port()), 0);
  EXPECT_EQ(Mng()->BuildByServerType(ORV_SERVER_TREE, nettest::Loopback(), orvtest::ClosedPort()), 0);
  EXPECT_FALSE(Mng()->IsBuildByServerType(ORV_SERVER_TREE));
}

// A server's burst of the largest messages that arrives before the owner's
// next Logic call is kept whole: the connection stops reading while its
// queue is full and reads on as its received packets are handed over.
TEST_F(PlayerNetDirect, ABurstReceivedBeforeLogicRunsIsKeptWhole) {
  orvtest::LogWatch log;
  ASSERT_TRUE(Build(ORV_SERVER_LOBBY));
  ASSERT_TRUE(FrameServer::WaitFor([&] { return server_.Connections() == 1; }));
  CAceCCharacter* slot = Mng()->GetConnection(ORV_SERVER_LOBBY);
  constexpr int kBurst = 20;
  constexpr WORD kCommand = 1700;
  // While the owner's receive lock is held, the network thread cannot hand
  // anything over: the burst meets a full queue.
  player_.EnterCriticalSection_Recv();
  bool sent = true;
  // `sent` ends true only if every send succeeded; each send is tried even after a failure.
  std::thread sender([&] {
    for (int i = 0; i < kBurst; ++i)
      sent = server_.Send(0, {kCommand, nettest::Pattern(ORV_MAX_MESSAGE_DATA, i), static_cast<WORD>(i)}) && sent;
  });
  // The connection stops reading once its queue is full. The network
  // thread may have taken what the queue held as it filled (and now waits
  // for the lock), so the queue itself need not be full any more.
  const bool filled = FrameServer::WaitFor(
      [&] {
        CAceClientHandler* handler = slot->GetHandler();
        return handler != nullptr && handler->IsReadingPaused();
      },
      30000);
  // A short window in which the connection must not read past its window or close while the lock
  // is still held.
  const bool overran = FrameServer::WaitFor(
      [&] { return slot->GetRecvCount() > ACE_QUEUE_WINDOW || slot->GetHandler() == nullptr; }, 300);
  player_.LeaveCriticalSection_Recv();
  const size_t frames = static_cast<size_t>(kBurst * ORV_MAX_PARTS);
  const bool arrived = FrameServer::WaitFor([&] { return player_.RecvCount() >= frames; }, 60000);
  // Joined before any assertion, since a fatal failure would return with the thread still
  // joinable, and destroying a joinable std::thread calls std::terminate.
  sender.join();
  ASSERT_TRUE(filled);
  EXPECT_FALSE(overran) << "read on while the queue was full";
  ASSERT_TRUE(sent);
  ASSERT_TRUE(arrived) << player_.RecvCount() << " of " << frames << " frames";
  // Exactly the burst's frames: nothing was lost or received twice.
  EXPECT_EQ(player_.RecvCount(), frames);

  // One Logic call joins all the parts of the burst into whole messages.
  player_.Logic();
  ASSERT_EQ(player_.Count(kCommand), kBurst);
  int i = 0;
  for (const auto& e : player_.explained) {
    if (e.command != kCommand) continue;
    // The server sent each message with its index as the first parameter.
    EXPECT_EQ(e.param1, i) << "in the order sent";
    EXPECT_EQ(e.serverType, ORV_SERVER_LOBBY);
    EXPECT_TRUE(e.payload == nettest::Pattern(ORV_MAX_MESSAGE_DATA, i)) << "message " << i;
    ++i;
  }
  // Pausing the reads did not close the connection.
  EXPECT_NE(Mng()->GetConnection(ORV_SERVER_LOBBY)->GetHandler(), nullptr) << "the connection stays";
  EXPECT_EQ(log.Count("链表长了"), 0);
  EXPECT_EQ(log.Count("CClientCharacter::ReceiveLogic"), 0);
}

TEST_F(PlayerNetDirect, TheClientsOwnKeepAliveClosesASilentConnection) {
  // A fixed clock, so the ping carries a known tick count and the timeout is crossed only by
  // Advance.
  platform::FakeClock clock(2000000);
  // The server does not echo the ping, so only its answer comes back.
  server_.SetEcho(false);
  ASSERT_TRUE(Build(ORV_SERVER_TREE));
  Mng()->PingLogic();
  ASSERT_TRUE(PumpUntil(player_, [&] { return player_.Count(CMD_PING_ANSWER) == 1; }));
  const auto pings = MessagesOn(0, CMD_PING);
  ASSERT_EQ(pings.size(), 1u);
  // The tick count 2000000 is 0x1E8480, sent as four little-endian bytes: 80 84 1E 00.
  EXPECT_EQ(pings[0].payload, std::string("\x80\x84\x1e\x00", 4)) << "the tick count it was sent at";
  EXPECT_EQ(Mng()->GetPingReturnTime(ORV_SERVER_TREE), 2000000u);

  orvtest::LogWatch log;
  // One tick past the timeout with no newer answer: the next check closes the connection and sends
  // no new ping.
  clock.Advance(NET_PING_TIMEOUT + 1);
  Mng()->PingLogic();
  EXPECT_EQ(Mng()->GetConnection(ORV_SERVER_TREE)->GetHandler(), nullptr);
  EXPECT_EQ(log.Count("服务器没有响应，设置断开<0>"), 1);
  EXPECT_EQ(server_.Count(CMD_PING), 1);
}

// The proxy wants a user and password, but the player was given none: the build itself returns 1
// and the failure comes later, in the handshake.
TEST(PlayerNetProxy, AProxyThatWantsCredentialsWeDoNotHaveFailsTheBuild) {
  ASSERT_EQ(AceClientBuild(), 1);
  FrameServer server;
  orvtest::MicroSocks proxy("player", "s3cret");
  ASSERT_TRUE(proxy.running());
  orvtest::LogWatch log;
  {
    TestPlayer player;
    player.GetMng()->m_bUseProxy = 1;
    player.GetMng()->SetProxyPara(nettest::Loopback(), proxy.port());
    ASSERT_EQ(player.GetMng()->BuildByServerType(ORV_SERVER_TREE, nettest::Loopback(), server.port()), 1);
    ASSERT_TRUE(PumpUntil(player, [&] { return !player.cuts.empty(); }));
    EXPECT_EQ(player.cuts, std::vector<WORD>{ORV_SERVER_TREE});
    EXPECT_FALSE(player.GetMng()->IsProxySucceed(ORV_SERVER_TREE));
    EXPECT_FALSE(player.GetMng()->IsBuildByServerType(ORV_SERVER_TREE));
  }
  EXPECT_EQ(log.Count("代理服务器请求失败"), 1);
  // The server was never reached: the proxy refused before connecting onward.
  EXPECT_EQ(server.Connections(), 0);
  AceClientRelease();
}

}  // namespace
