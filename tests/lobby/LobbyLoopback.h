// The lobby's one player logged in to the local test double of the
// platform's servers over loopback, for the window tests of game selection
// and the props: the connection, the tree login, a pump that also runs the
// desktop's messages, and the release that leaves nothing for the next
// test.
#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/ERString.h"
#include "lobby/core/CLyPlayer.h"
#include "netclient/AceGameClient.h"
#include "netclient/NetClientMng.h"
#include "platform/core/Path.h"
#include "platform/ui/ui.h"
#include "tests/lobby/LobbyTestSinks.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/LobbyTestServer.h"
#include "tests/support/TestSupport.h"

namespace lobbytest {

// The program folder as the lobby's own in `folder`: links to everything
// the build put beside the tests (skin, data, faces), and the double's
// game installed where its rooms look for it, the stand-in at the version
// it was built with.
inline void MakeDemoProgramFolder(const orvtest::TempDir& folder) {
  namespace fs = std::filesystem;
  std::string program = platform::GetProgramFolder();
  std::replace(program.begin(), program.end(), '\\', '/');
  for (const fs::directory_entry& e : fs::directory_iterator(program))
    fs::create_symlink(e.path(), fs::path(folder.path()) / e.path().filename());
  fs::create_directories(folder / "Laird");
  fs::copy_file(orvtest::BuiltProgram("orv_game_standin"), folder / "Laird/Laird.exe");
}

// Runs the lobby's pump and the desktop's messages until `done` holds.
inline bool PumpLobby(const std::function<bool()>& done, int timeoutMs = orvtest::kHangMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    g_LobbyPlayer.Logic();
    platform::ui::PumpMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Starts the network client and the double, and logs `name` in to its
// tree server through `login` (which takes the answer).
inline void LoginToDouble(std::unique_ptr<orvtest::LobbyServerDouble>& server, orvtest::LobbyDemoData demo,
                          const char* name, TestLogin& login) {
  ASSERT_EQ(AceClientBuild(), 1);
  server = std::make_unique<orvtest::LobbyServerDouble>(std::move(demo));
  ASSERT_EQ(GetLobbyNetMng()->BuildByServerType(ORV_SERVER_TREE, static_cast<int>(inet_addr("127.0.0.1")),
                                                 server->port()),
            1);
  SCToSLoginData request;
  ORV_SafeStrCpy(request.szUserName, sizeof request.szUserName, name);
  login.awaiting = true;
  ASSERT_NE(SendToServer(CMD_TREE_LOGIN, ORV_SERVER_TREE, ORV_PARAM_NONE, ORV_PARAM_NONE, ORV_PARAM_NONE, &request,
                         sizeof request),
            0);
  ASSERT_TRUE(PumpLobby([&] { return !login.results.empty(); }));
}

// Closes both lobby connections, lets the player see it, stops the double
// and the network client.
inline void ReleaseDouble(std::unique_ptr<orvtest::LobbyServerDouble>& server) {
  if (server == nullptr) return;
  CNetClientMng* mng = GetLobbyNetMng();
  mng->ReleaseByServerType(ORV_SERVER_TREE);
  mng->ReleaseByServerType(ORV_SERVER_LOBBY);
  for (int i = 0; i < 16; ++i) g_LobbyPlayer.Logic();
  server.reset();
  AceClientRelease();
}

}  // namespace lobbytest
