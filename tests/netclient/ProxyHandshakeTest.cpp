// The SOCKS5 handshake against a scripted proxy in the test, for what a
// real proxy does not produce: replies in pieces, replies glued to the
// server's data, refusals, and every request byte checked.
#include <arpa/inet.h>

#include <cstring>

#include <gtest/gtest.h>

#include "netclient/AceCCharacter.h"
#include "tests/support/HangBound.h"
#include "tests/support/LogWatch.h"
#include "tests/netclient/NetTestUtil.h"
#include "tests/netclient/PlayerTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

namespace {

using nettest::TestPlayer;
using orvtest::Bytes;
using orvtest::SocketPeer;

// The server the proxy is asked for: 10.0.0.1:8080.
const std::string kConnectRequest = Bytes({0x05, 0x01, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x01, 0x1F, 0x90});
// The client's opening when no credentials are set: SOCKS version 5 offering one method, no
// authentication; its three-byte length is what the refusal test reads.
const std::string kGreetingPlain = Bytes({0x05, 0x01, 0x00});
// The opening when credentials are set offers two methods, no authentication and
// username/password, so it is four bytes long.
const std::string kGreetingAuth = Bytes({0x05, 0x02, 0x00, 0x02});
// A successful connect reply with an IPv4 bound address; the tests send it whole, in pieces, or
// followed by server frames in the same send.
const std::string kConnected = Bytes({0x05, 0x00, 0x00, 0x01, 0x7F, 0x00, 0x00, 0x01, 0x04, 0x38});

// Each test starts from a fresh client build with the proxy switched on and pointed at the
// loopback proxy_, so every build goes through the scripted handshake.
class ProxyHandshake : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test before any proxy setting is made on a failed build.
    ASSERT_EQ(AceClientBuild(), 1);
    Mng()->m_bUseProxy = 1;
    Mng()->SetProxyPara(nettest::Loopback(), proxy_.port());
  }
  void TearDown() override {
    // The player is released before the client as a whole.
    player_.Release();
    AceClientRelease();
  }

  CNetClientMng* Mng() { return player_.GetMng(); }

  // Builds `type` through the proxy and takes the proxy's end.
  SocketPeer Open(WORD type) {
    // Clears the handshake state so each build starts again from the greeting; the reset test
    // shows that a connection already through survives this.
    Mng()->ResetProxyPara();
    // The address and port given here are the target written into kConnectRequest; the socket
    // itself goes to proxy_.
    EXPECT_EQ(Mng()->BuildByServerType(type, static_cast<int>(inet_addr("10.0.0.1")), 8080), 1);
    return proxy_.Accept();
  }

  // Builds `type` through the proxy, without credentials, and walks the
  // handshake until it is through.
  SocketPeer OpenThrough(WORD type) {
    SocketPeer peer = Open(type);
    EXPECT_EQ(Next(peer, kGreetingPlain.size()), kGreetingPlain);
    EXPECT_TRUE(peer.Send(Bytes({5, 0})));
    EXPECT_EQ(Next(peer, kConnectRequest.size()), kConnectRequest);
    EXPECT_TRUE(peer.Send(kConnected));
    // IsProxyOver holds on success and on failure alike, so success is checked separately
    // afterwards.
    EXPECT_TRUE(nettest::PumpUntil(player_, [&] { return Mng()->IsProxyOver(type) != FALSE; }));
    EXPECT_TRUE(Mng()->IsProxySucceed(type));
    return peer;
  }

  // Runs Logic until the client has written `count` bytes to `peer`, and
  // returns everything it wrote by then.
  std::string Next(SocketPeer& peer, size_t count) {
    std::string got;
    // The result of PumpUntil is not checked: on timeout the bytes read so far are returned, and
    // the caller's comparison fails on the short string instead of the test hanging.
    nettest::PumpUntil(player_, [&] {
      got += peer.ReadAvailable();
      // More than `count` bytes may be collected if the client has written more; callers compare
      // the whole string.
      return got.size() >= count;
    });
    return got;
  }

  // Sends `bytes` in pieces of `piece` bytes (0: at once), with a pause
  // between them so that they arrive apart.
  static void SendInPieces(SocketPeer& peer, const std::string& bytes, size_t piece) {
    // Example: 10 bytes in pieces of 3 go out as 3, 3, 3 and 1 bytes, with a pause after each of
    // the first three; substr trims the last piece.
    if (piece == 0) piece = bytes.size();
    for (size_t at = 0; at < bytes.size(); at += piece) {
      // An ASSERT inside this helper returns only from the helper, not from the calling test.
      ASSERT_TRUE(peer.Send(bytes.substr(at, piece)));
      if (at + piece < bytes.size()) std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }

  // Logic calls counted from the build.
  void CountedLogic() {
    ++calls_;
    player_.Logic();
  }
  void CountedLogicAfterArrival() {
    ++calls_;
    // LogicAfterArrival counts as one call: it waits for the packets, then runs Logic exactly
    // once.
    ASSERT_TRUE(nettest::LogicAfterArrival(player_));
  }

  orvtest::LoopbackServer proxy_;
  TestPlayer player_;
  // The refusal test sets this back to 0 right after its build, so the eleventh call is counted
  // from there.
  int calls_ = 0;
};

// Builds a header for `payload.size()` bytes with nettest::Frame, then copies the payload in
// directly after the header.
std::string Frame(WORD command, const std::string& payload) {
  nettest::FrameSpec layout;
  layout.command = command;
  layout.payload = static_cast<int>(payload.size());
  std::string frame = nettest::Frame(layout);
  std::memcpy(&frame[ORV_PK_HEADER_SIZE], payload.data(), payload.size());
  return frame;
}

TEST_F(ProxyHandshake, RequestsFollowTheProxysChoicesAndMessagesWaitUntilThrough) {
  // 255 is the most a one-byte length field holds; the credentials test shows 256 being refused.
  const std::string longUser(255, 'u');
  const std::string longPassword(255, 'p');
  // One exchange: the reply the proxy sends, and the bytes the client must answer with.
  struct Step {
    std::string reply;
    std::string request;  // what the client must send next
  };
  struct Case {
    // In "credentials offered, none chosen" the proxy picks no authentication, so no
    // username/password request may follow the offer.
    const char* name;
    const char* user;
    const char* password;
    std::string greeting;
    std::vector<Step> steps;
  } cases[] = {
      {"no credentials", nullptr, nullptr, kGreetingPlain, {{Bytes({5, 0}), kConnectRequest}}},
      {"user and password chosen",
       "ab",
       "xyz",
       kGreetingAuth,
       {{Bytes({5, 2}), Bytes({1, 2, 'a', 'b', 3, 'x', 'y', 'z'})}, {Bytes({1, 0}), kConnectRequest}}},
      {"credentials offered, none chosen", "ab", "xyz", kGreetingAuth, {{Bytes({5, 0}), kConnectRequest}}},
      {"the longest credentials",
       longUser.c_str(),
       longPassword.c_str(),
       kGreetingAuth,
       {{Bytes({5, 2}), Bytes({1, 255}) + longUser + Bytes({255}) + longPassword}, {Bytes({1, 0}), kConnectRequest}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LogWatch log;
    // Passing two nulls clears the credentials and still returns 1.
    ASSERT_EQ(Mng()->SetProxyAuth(c.user, c.password), 1);
    SocketPeer peer = Open(ORV_SERVER_TREE);
    ASSERT_TRUE(peer.valid());
    // Queued at once, sent only when the proxy has connected.
    SCToSLoginData login;
    // The login is queued before the proxy has answered anything; the test expects it to reach the
    // peer only after kConnected.
    player_.SYS_Message(CMD_TREE_LOGIN, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &login,
                        sizeof login);
    EXPECT_EQ(Next(peer, c.greeting.size()), c.greeting);
    for (const Step& step : c.steps) {
      ASSERT_TRUE(peer.Send(step.reply));
      EXPECT_EQ(Next(peer, step.request.size()), step.request);
      // Success must not be reported while any step is still pending.
      EXPECT_FALSE(Mng()->IsProxySucceed(ORV_SERVER_TREE));
    }
    ASSERT_TRUE(peer.Send(kConnected));
    // The login frame is the first thing the client writes once the connect reply is in.
    const std::string frame = Next(peer, ORV_FRAME_SIZE);
    ASSERT_EQ(frame.size(), static_cast<size_t>(ORV_FRAME_SIZE));
    EXPECT_EQ(nettest::HeaderOf(frame).wCommand, CMD_TREE_LOGIN);
    EXPECT_TRUE(Mng()->IsProxySucceed(ORV_SERVER_TREE));
    ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return Mng()->IsProxyOver(ORV_SERVER_TREE) != FALSE; }));
    EXPECT_EQ(log.Count("目的服务器连接成功"), 1);
    EXPECT_EQ(log.Count("代理服务器配置成功"), 1);
    // No server was cut, so the handshake ended without a failure.
    EXPECT_TRUE(player_.cuts.empty());
    // Releasing the tree connection lets the next case build the same server type again.
    Mng()->ReleaseByServerType(ORV_SERVER_TREE);
  }
}

TEST_F(ProxyHandshake, RepliesAreReadByTheirExactLengthsHoweverTheyArrive) {
  const std::string first = Frame(1501, "first");
  // The second frame is sent as 100 bytes and then the rest, so it is incomplete when the
  // handshake ends.
  const std::string second = Frame(1502, std::string(300, 's'));
  struct Case {
    const char* name;
    size_t methodPiece;      // the method reply in pieces of this size (0: whole)
    std::string connected;   // the connect reply
    size_t connectedPiece;
    // For glued cases the proxy's connect reply, the whole first frame and the first 100 bytes of
    // the second go in one send; the client must take exactly the reply's length and treat the
    // rest as frame data.
    bool glued;              // the server's first frame and part of the second follow in the same send
  } cases[] = {
      {"whole replies, frames glued on", 0, kConnected, 0, true},
      {"replies byte by byte", 1, kConnected, 1, false},
      {"a name address in pieces, frames glued on", 1,
       Bytes({5, 0, 0, 3, 13}) + "proxy.example" + Bytes({0x04, 0x38}), 3, true},
      {"an IPv6 address, frames glued on", 0,
       Bytes({5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x04, 0x38}), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Count and Last look at every explained message, so each case starts with an empty record.
    player_.explained.clear();
    SocketPeer peer = Open(ORV_SERVER_TREE);
    ASSERT_TRUE(peer.valid());
    EXPECT_EQ(Next(peer, kGreetingPlain.size()), kGreetingPlain);
    SendInPieces(peer, Bytes({5, 0}), c.methodPiece);
    EXPECT_EQ(Next(peer, kConnectRequest.size()), kConnectRequest);
    if (c.glued) {
      ASSERT_TRUE(peer.Send(c.connected + first + second.substr(0, 100)));
    } else {
      SendInPieces(peer, c.connected, c.connectedPiece);
      ASSERT_TRUE(peer.Send(first + second.substr(0, 100)));
    }
    // The first frame must be explained even though the second is still incomplete.
    ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return player_.Count(1501) == 1; }));
    ASSERT_TRUE(peer.Send(second.substr(100)));
    ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return player_.Count(1502) == 1; }));
    EXPECT_EQ(player_.Last(1501)->payload, "first");
    EXPECT_EQ(player_.Last(1502)->payload, std::string(300, 's'));
    // One CMD_PROXY_REPLY for the method reply and one for the connect reply, however many pieces
    // they came in.
    EXPECT_EQ(player_.Count(CMD_PROXY_REPLY), 2) << "one packet per reply";
    EXPECT_TRUE(Mng()->IsProxySucceed(ORV_SERVER_TREE));
    Mng()->ReleaseByServerType(ORV_SERVER_TREE);
  }
}

// A refused reply is logged when it is processed, but the server is cut only on the eleventh Logic
// call since the build.
TEST_F(ProxyHandshake, ARefusedHandshakeFailsAtTheEleventhLogicCallAndIsReported) {
  struct Case {
    const char* name;
    const char* user;
    std::vector<std::string> replies;  // the last one fails
    const char* logged;
  } cases[] = {
      {"method refused", nullptr, {Bytes({5, 0xFF})}, "代理服务器请求失败"},
      {"a method that was not offered", nullptr, {Bytes({5, 2})}, "代理服务器请求失败"},
      {"not SOCKS5", nullptr, {Bytes({4, 0})}, "代理服务器请求失败"},
      {"credentials refused", "ab", {Bytes({5, 2}), Bytes({1, 1})}, "代理服务器验证失败"},
      {"connect refused", nullptr, {Bytes({5, 0}), Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}, "目的服务器连接失败"},
      {"an unknown address type", nullptr, {Bytes({5, 0}), Bytes({5, 0, 0, 9})}, "目的服务器连接失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LogWatch log;
    player_.cuts.clear();
    // A password is given only when a user is, so a user case sends the four-byte opening.
    ASSERT_EQ(Mng()->SetProxyAuth(c.user, c.user != nullptr ? "xyz" : nullptr), 1);
    SocketPeer peer = Open(ORV_SERVER_LOBBY);
    ASSERT_TRUE(peer.valid());
    calls_ = 0;
    CountedLogic();  // sends the greeting
    std::string request;
    // Reads exactly the opening: 4 bytes with credentials, 3 without.
    ASSERT_TRUE(peer.ReadExact(c.user != nullptr ? 4 : 3, request));
    for (const std::string& reply : c.replies) {
      ASSERT_TRUE(peer.Send(reply));
      CountedLogicAfterArrival();
      // Whatever the client wrote in answer is discarded; only the log and the cut are checked.
      peer.ReadAvailable();
    }
    EXPECT_EQ(log.Count(c.logged), 1);
    while (calls_ < 10) CountedLogic();
    // Ten calls in, the countdown has not yet run out.
    EXPECT_TRUE(player_.cuts.empty()) << "still counting down after 10 calls";
    EXPECT_EQ(log.Count("代理服务器配置失败"), 0);
    // The eleventh call cuts the lobby, logs the failure once, drops the build and closes the
    // socket to the proxy.
    CountedLogic();
    EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
    EXPECT_EQ(log.Count("代理服务器配置失败"), 1);
    EXPECT_FALSE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
    EXPECT_FALSE(Mng()->IsProxySucceed(ORV_SERVER_LOBBY));
    EXPECT_TRUE(peer.WaitClosed()) << "the connection to the proxy is given up";
  }
}

TEST_F(ProxyHandshake, CredentialsAreCopiedCheckedAndNeverLogged) {
  // 256 bytes is one more than a length byte can hold, so SetProxyAuth returns 0 and the client
  // falls back to the plain opening.
  const std::string tooLong(256, 'L');
  struct Case {
    std::string user;
    std::string password;
    int result;
    std::string greeting;
  } cases[] = {
      {"ab", "pw-Secret-77", 1, kGreetingAuth},
      {"", "", 1, kGreetingPlain},
      {"ab", "", 1, kGreetingPlain},
      {tooLong, "pw-Secret-77", 0, kGreetingPlain},
      {"ab", tooLong, 0, kGreetingPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.substr(0, 8) + "/" + c.password.substr(0, 8));
    orvtest::LogWatch log;
    // The caller's texts change after the call: the copies count.
    std::vector<char> user(c.user.begin(), c.user.end());
    std::vector<char> password(c.password.begin(), c.password.end());
    // SetProxyAuth takes C strings, hence the terminators.
    user.push_back('\0');
    password.push_back('\0');
    ASSERT_EQ(Mng()->SetProxyAuth(user.data(), password.data()), c.result);
    // Everything but the terminator is overwritten after the call; the bytes later sent must still
    // be the originals, which shows SetProxyAuth kept its own copies.
    std::fill(user.begin(), user.end() - 1, 'Z');
    std::fill(password.begin(), password.end() - 1, 'Z');
    SocketPeer peer = Open(ORV_SERVER_TREE);
    ASSERT_TRUE(peer.valid());
    EXPECT_EQ(Next(peer, c.greeting.size()), c.greeting);
    if (c.greeting == kGreetingAuth) {
      ASSERT_TRUE(peer.Send(Bytes({5, 2})));
      // The username/password request: version 1, then each text preceded by its one-byte length.
      const std::string expected =
          Bytes({1, static_cast<int>(c.user.size())}) + c.user + Bytes({static_cast<int>(c.password.size())}) + c.password;
      EXPECT_EQ(Next(peer, expected.size()), expected);
      ASSERT_TRUE(peer.Send(Bytes({1, 0})));
    } else {
      ASSERT_TRUE(peer.Send(Bytes({5, 0})));
    }
    EXPECT_EQ(Next(peer, kConnectRequest.size()), kConnectRequest);
    ASSERT_TRUE(peer.Send(kConnected));
    ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return Mng()->IsProxyOver(ORV_SERVER_TREE) != FALSE; }));
    // Everything logged since the watch started must contain neither the password nor a run of the
    // too-long text.
    const std::string logged = log.Since();
    EXPECT_EQ(logged.find("pw-Secret-77"), std::string::npos);
    EXPECT_EQ(logged.find("LLLLLLLL"), std::string::npos);
    // The warning appears once exactly in the cases SetProxyAuth refused.
    EXPECT_EQ(log.Count("代理服务器的用户名或密码超过255字节，不使用验证！"), c.result == 0 ? 1 : 0);
    Mng()->ReleaseByServerType(ORV_SERVER_TREE);
  }
}

TEST_F(ProxyHandshake, ResettingForANewConnectionKeepsOneThatIsThrough) {
  orvtest::LogWatch log;
  SocketPeer tree = OpenThrough(ORV_SERVER_TREE);
  ASSERT_TRUE(tree.valid());

  // The lobby resets the proxy state right before each new build.
  SocketPeer lobby = Open(ORV_SERVER_LOBBY);
  ASSERT_TRUE(lobby.valid());
  EXPECT_TRUE(Mng()->IsProxySucceed(ORV_SERVER_TREE));
  // The tree connection's message goes out even while the lobby's handshake is under way.
  player_.SYS_Message(CMD_ROOM_TREE_REQUEST, ORV_SERVER_TREE, 1, 1, 1, nullptr, 0);
  const std::string frame = Next(tree, ORV_FRAME_SIZE);
  ASSERT_EQ(frame.size(), static_cast<size_t>(ORV_FRAME_SIZE)) << "the tree server's messages still go out";
  EXPECT_EQ(nettest::HeaderOf(frame).wCommand, CMD_ROOM_TREE_REQUEST);
  std::string greeting;
  ASSERT_TRUE(lobby.ReadExact(kGreetingPlain.size(), greeting));
  EXPECT_EQ(greeting, kGreetingPlain);

  // The lobby's handshake never finishes: only it fails.
  ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return !player_.cuts.empty(); }, orvtest::kHangMs, 20));
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
  // Only the lobby's failure is reported; the tree build stays.
  EXPECT_TRUE(Mng()->IsBuildByServerType(ORV_SERVER_TREE));
  EXPECT_EQ(log.Count("代理服务器配置失败"), 1);
}

TEST_F(ProxyHandshake, ARebuildThatCannotReachTheProxyKeepsTheOldConnectionUntilTheDeadline) {
  // Time is driven by the fake clock, so the reconnect deadline passes only when Advance is
  // called.
  platform::FakeClock clock(3000000);
  SocketPeer peer = OpenThrough(ORV_SERVER_LOBBY);
  ASSERT_TRUE(peer.valid());
  Mng()->SetLogin(ORV_SERVER_LOBBY, 1);
  // Kept to check that the same connection object is still in place after the failed reconnects.
  CAceCCharacter* slot = Mng()->GetConnection(ORV_SERVER_LOBBY);
  // The proxy is gone when the connection drops.
  Mng()->SetProxyPara(nettest::Loopback(), orvtest::ClosedPort());
  orvtest::LogWatch log;
  peer.Close();
  // The handler is detached once the client has seen the close.
  ASSERT_TRUE(nettest::PumpUntil(player_, [&] { return slot->GetHandler() == nullptr; }));
  // Sixteen calls are enough for at least two failed reconnects while the fake clock stands still.
  nettest::LogicTimes(player_, 16);
  EXPECT_GE(log.Count("<大厅服务器>自动重连<失败>"), 2);
  EXPECT_EQ(Mng()->GetConnection(ORV_SERVER_LOBBY), slot) << "the old connection is kept for the next try";
  EXPECT_TRUE(player_.cuts.empty());
  // Moving the clock past ACE_RECONNECT_DELAY ends the retries: within eight calls the lobby is
  // cut and its build dropped.
  clock.Advance(ACE_RECONNECT_DELAY + 1);
  nettest::LogicTimes(player_, 8);
  EXPECT_EQ(player_.cuts, std::vector<WORD>{ORV_SERVER_LOBBY});
  EXPECT_FALSE(Mng()->IsBuildByServerType(ORV_SERVER_LOBBY));
}

// Thirty Logic calls before and after a reset, with no build, must neither log a failure nor cut a
// server.
TEST_F(ProxyHandshake, NothingCountsDownWithoutAHandshakeUnderWay) {
  orvtest::LogWatch log;
  nettest::LogicTimes(player_, 30);
  Mng()->ResetProxyPara();
  nettest::LogicTimes(player_, 30);
  EXPECT_EQ(log.Count("代理服务器配置失败"), 0);
  EXPECT_TRUE(player_.cuts.empty());
  // -1 is the countdown for server types 0 to 2 when no handshake is running.
  for (WORD type = 0; type < 3; ++type) EXPECT_EQ(Mng()->GetProxyCountdown(type), -1);
}

}  // namespace
