// The lobby program itself (OrvLobby) in processes of its own, without a
// display, against the local test double of the platform's servers in
// this process. Unseen, it says so on its standard error, where its
// message boxes then go, answered as closing them would be: a second lobby
// ends at once with its notice (a login only the player could give ends it
// too, as the lobby application's tests show). The lobbies here log in by
// themselves. SIGINT and SIGTERM end it as its own quit does: the servers
// hear it log off, it exits with the quit's status, and neither its
// mutex's lock file nor its windows' sockets stay behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/OrvPkHeader.h"
#include "lobby/app/OrvLobbyApp.h"
#include "platform/core/core.h"
#include "tests/road/LobbyRoad.h"
#include "tests/road/RoadSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::LobbyServerDouble;

// Start-up and a login take a while under the sanitizers.
constexpr int kLobbyRunMs = 60000;
const char kLobbyMutexFile[] = "mutex.Orv-GameLobby%40OrvComp";

// A lobby's world: a runtime folder, the server double, and a program
// folder laid out as the build lays it out, the program itself copied in
// so that the folder is its own; its server list names the double on both
// lines (an automatic login takes the second). Nothing of the display
// reaches the lobby.
class LobbyWorld {
 public:
  LobbyWorld()
      : runtime_("XDG_RUNTIME_DIR", runtimeDir_.path()),
        locale_("LC_ALL", "C.UTF-8"),
        display_("DISPLAY"),
        wayland_("WAYLAND_DISPLAY"),
        headless_("ORV_HEADLESS"),
        login_(kAutoLoginVariable),
        server_(LobbyServerDouble::DefaultDemo()) {
    roadtest::LayOutLobbyProgram(folder_.path(), server_.port(), LobbyServerDouble::DefaultDemo());
  }

  // The lobby with its standard output and error read together.
  bool Start(orvtest::ChildProcess& lobby) { return lobby.Start({folder_ / "OrvLobby"}, true, true); }
  // The lock files and sockets of named objects in the runtime folder.
  std::vector<std::string> Leftovers() const { return roadtest::NamedObjectFiles(runtimeDir_.path()); }
  bool Holds(const std::string& name) const {
    const std::vector<std::string> files = Leftovers();
    return std::find(files.begin(), files.end(), name) != files.end();
  }
  LobbyServerDouble& Server() { return server_; }

 private:
  orvtest::TempDir runtimeDir_;
  orvtest::TempDir folder_;
  orvtest::ScopedEnv runtime_;
  orvtest::ScopedEnv locale_;
  orvtest::ScopedEnv display_;
  orvtest::ScopedEnv wayland_;
  orvtest::ScopedEnv headless_;
  orvtest::ScopedEnv login_;
  LobbyServerDouble server_;
};

TEST(OrvLobbyProgram, UnseenItSaysSoAndASecondLobbyEndsAtOnceWithItsNotice) {
  LobbyWorld world;
  orvtest::ScopedEnv login(kAutoLoginVariable, "*&1&demo&demo");
  orvtest::ChildProcess first;
  ASSERT_TRUE(world.Start(first));
  std::string out;
  ASSERT_TRUE(roadtest::ReadUntil(first, "no display", &out, kLobbyRunMs)) << out;
  EXPECT_NE(out.find("DISPLAY is unset"), std::string::npos) << out;
  ASSERT_TRUE(world.Server().WaitForCount(CMD_ROOM_TREE_REQUEST, 1, kLobbyRunMs));
  ASSERT_TRUE(orvtest::WaitUntil([&] { return world.Holds(kLobbyMutexFile); }, kLobbyRunMs));

  // The notice no one could close is written and closed: the second lobby
  // ends, refused, instead of waiting for ever.
  orvtest::ChildProcess second;
  ASSERT_TRUE(world.Start(second));
  std::string said;
  std::string line;
  while (second.ReadLine(&line, kLobbyRunMs)) said += line + "\n";
  EXPECT_EQ(second.Wait(kLobbyRunMs), 1) << said;
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  EXPECT_NE(said.find(u8"[碧澜苑] 碧澜苑游戏正在运行中！"), std::string::npos) << said;

  // The first goes on until it is told to end (a pid of -1 would signal
  // every process of the user).
  ASSERT_EQ(first.Wait(0), -1);
  ASSERT_TRUE(first.Signal(SIGTERM));
  EXPECT_EQ(first.Wait(kLobbyRunMs), 0);
}

TEST(OrvLobbyProgram, QuitSignalsEndItAsItsQuitDoesAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    int signal;
    bool loggedIn;  // in game selection, else at the login dialog, its automatic login unanswered
  };
  const Case cases[] = {
      {"SIGTERM at the login dialog", SIGTERM, false},
      {"SIGTERM in game selection", SIGTERM, true},
      {"SIGINT in game selection", SIGINT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LobbyWorld world;
    orvtest::ScopedEnv login(kAutoLoginVariable, "*&1&demo&demo");
    if (!c.loggedIn) {
      world.Server().SetHandler(
          [](LobbyServerDouble&, const orvtest::DoubleMessage& m) { return m.header.wCommand == CMD_TREE_LOGIN; });
    }
    orvtest::ChildProcess lobby;
    ASSERT_TRUE(world.Start(lobby));
    if (c.loggedIn && !world.Server().WaitForCount(CMD_ROOM_TREE_REQUEST, 1, kLobbyRunMs)) {
      std::string said, line;
      while (lobby.ReadLine(&line, 100)) said += line + "\n";
      FAIL() << "the lobby did not reach game selection:\n" << said;
    }
    // Its windows have opened when the login dialog's has.
    ASSERT_TRUE(orvtest::WaitUntil(
        [&] {
          const std::vector<std::string> files = world.Leftovers();
          return world.Holds(kLobbyMutexFile) && files.size() > 2;
        },
        kLobbyRunMs))
        << testing::PrintToString(world.Leftovers());

    ASSERT_EQ(lobby.Wait(0), -1) << "it runs until the signal";
    ASSERT_TRUE(lobby.Signal(c.signal));
    EXPECT_EQ(lobby.Wait(kLobbyRunMs), 0);
    EXPECT_EQ(world.Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(world.Server().Count(CMD_TREE_LOGIN), 1);
    EXPECT_TRUE(world.Server().WaitForCount(CMD_TREE_LOGOFF, 1, kLobbyRunMs));
    EXPECT_EQ(world.Server().Count(CMD_TREE_LOGOFF), 1);
  }
}

}  // namespace
