// The SOCKS fixture the route tests stand on: a port it found free may be
// taken by a neighbour before microsocks binds it, and then the fixture
// must end up with a proxy of its own on another port, never with the
// neighbour, and say why when it cannot.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MicroSocks.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::MicroSocks;
using orvtest::PortHolder;
using orvtest::SocketPeer;

// A socket of this process at a port the system chooses: bound to
// 127.0.0.1 or to every IPv6 address (which takes IPv4 too), listening or
// not.
class HeldPort {
 public:
  HeldPort(int family, bool listening) {
    fd_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t size;
    if (family == AF_INET6) {
      auto* six = reinterpret_cast<sockaddr_in6*>(&address);
      six->sin6_family = AF_INET6;
      six->sin6_addr = in6addr_any;
      size = sizeof *six;
    } else {
      auto* four = reinterpret_cast<sockaddr_in*>(&address);
      *four = orvtest::Loopback(0);
      size = sizeof *four;
    }
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        (listening && listen(fd_, 8) != 0) || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  }
  ~HeldPort() {
    if (fd_ >= 0) close(fd_);
  }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  int port() const { return port_; }
  // Whether a connection waits to be accepted.
  bool Called() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Asks the proxy at `port` for a connection to `target` (with the user and
// password when given) and sends `bytes` through it.
bool ThroughProxy(int port, const std::string& user, const std::string& password, int target,
                  const std::string& bytes) {
  SocketPeer peer = orvtest::ConnectLoopback(port);
  if (!peer.valid() || !orvtest::SocksGreeting(peer, user, password)) return false;
  std::string reply;
  const std::string request = orvtest::Bytes({0x05, 0x01, 0x00, 0x01, 0x7F, 0x00, 0x00, 0x01,
                                              target >> 8, target & 0xFF});
  return peer.Send(request) && peer.ReadExact(10, reply) && reply[1] == 0 && peer.Send(bytes);
}

// What holds the port the fixture is offered first.
struct Neighbour {
  std::unique_ptr<HeldPort> socket;
  std::unique_ptr<MicroSocks> proxy;
  int port() const { return socket ? socket->port() : proxy->port(); }
};

TEST(MicroSocksFixture, AProxyOfItsOwnIsStartedPastAPortANeighbourTook) {
  const struct {
    const char* name;
    std::function<void(Neighbour*)> take;
  } kinds[] = {
      {"a listener on 127.0.0.1", [](Neighbour* n) { n->socket = std::make_unique<HeldPort>(AF_INET, true); }},
      {"a listener on every IPv6 and IPv4 address",
       [](Neighbour* n) { n->socket = std::make_unique<HeldPort>(AF_INET6, true); }},
      {"a socket bound there, not listening",
       [](Neighbour* n) { n->socket = std::make_unique<HeldPort>(AF_INET, false); }},
      // What a parallel test's proxy is: it answers a greeting too.
      {"another microsocks", [](Neighbour* n) { n->proxy = std::make_unique<MicroSocks>(); }},
  };
  const std::pair<std::string, std::string> logins[] = {{"", ""}, {"player", "s3cret"}};
  for (const auto& kind : kinds) {
    for (const auto& login : logins) {
      SCOPED_TRACE(std::string(kind.name) + (login.first.empty() ? ", no authentication" : ", with a password"));
      Neighbour neighbour;
      kind.take(&neighbour);
      ASSERT_NE(neighbour.port(), 0) << (neighbour.proxy ? neighbour.proxy->why() : "");

      MicroSocks proxy(login.first, login.second, MicroSocks::OfferFirst(neighbour.port()));
      ASSERT_TRUE(proxy.running()) << proxy.why();
      ASSERT_NE(proxy.port(), neighbour.port());
      ASSERT_EQ(orvtest::WhoListens(proxy.pid(), proxy.port()), PortHolder::kChild);
      if (neighbour.socket) {
        EXPECT_FALSE(neighbour.socket->Called()) << "the fixture spoke to the neighbour";
      }

      orvtest::LoopbackServer target;
      ASSERT_TRUE(ThroughProxy(proxy.port(), login.first, login.second, target.port(), "through"));
      SocketPeer arrived = target.Accept();
      std::string bytes;
      ASSERT_TRUE(arrived.ReadExact(7, bytes));
      EXPECT_EQ(bytes, "through");
    }
  }
}

TEST(MicroSocksFixture, PortsThatAreAllTakenAreNamedAndNothingIsLeftRunning) {
  HeldPort held(AF_INET, true);
  int offers = 0;
  MicroSocks proxy("", "", [&] {
    ++offers;
    return held.port();
  });
  EXPECT_FALSE(proxy.running());
  EXPECT_EQ(proxy.port(), 0);
  EXPECT_EQ(proxy.pid(), -1);
  EXPECT_EQ(offers, MicroSocks::kTries);
  EXPECT_NE(proxy.why().find("taken: " + std::to_string(held.port())), std::string::npos) << proxy.why();
  EXPECT_FALSE(held.Called());
}

TEST(MicroSocksFixture, WhoListensTellsAProgramsOwnListenersFromOthers) {
  MicroSocks proxy;
  ASSERT_TRUE(proxy.running()) << proxy.why();
  HeldPort four(AF_INET, true);
  HeldPort six(AF_INET6, true);
  HeldPort bound(AF_INET, false);
  struct Case {
    const char* name;
    pid_t pid;
    int port;
    PortHolder holder;
  } cases[] = {
      {"our listener, asked of us", getpid(), four.port(), PortHolder::kChild},
      {"our IPv6 listener, asked of us", getpid(), six.port(), PortHolder::kChild},
      {"our listener, asked of the proxy", proxy.pid(), four.port(), PortHolder::kOther},
      {"the proxy's listener, asked of the proxy", proxy.pid(), proxy.port(), PortHolder::kChild},
      {"the proxy's listener, asked of us", getpid(), proxy.port(), PortHolder::kOther},
      {"our socket bound there, not listening", getpid(), bound.port(), PortHolder::kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(orvtest::WhoListens(c.pid, c.port), c.holder);
  }
}

}  // namespace
