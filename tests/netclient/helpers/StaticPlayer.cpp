// A program whose player object has static storage and is never released:
// the owner that forgets its shutdown. It connects to the test server on
// 127.0.0.1 at the port it is given, has one message echoed, queues one of
// the largest messages, writes "connected" and leaves main while that
// message is still on its way. The test checks that it then exits
// cleanly; under the sanitizers any use of a destroyed object ends it with
// a report and a failure status instead.
//
//   orv_static_player PORT keep               releases nothing
//   orv_static_player PORT release-transport  stops the transport only
#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "netclient/AceGameClient.h"
#include "netclient/character.h"
#include "tests/support/HangBound.h"

namespace {

constexpr WORD kCommand = 4500;
// The test server echoes a client command c as c - 3000.
constexpr WORD kEcho = kCommand - 3000;

class EchoPlayer : public CClientCharacter {
 public:
  int ClientMsgExplain(ORV_PK_HEADER* pack) override {
    if (pack->wCommand == kEcho) ++echoes;
    return CClientCharacter::ClientMsgExplain(pack);
  }
  int echoes = 0;
};

EchoPlayer g_player;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int port = std::atoi(argv[1]);
  const std::string mode = argv[2];
  if (mode != "keep" && mode != "release-transport") return 2;
  if (AceClientBuild() != 1) return 3;
  if (g_player.GetMng()->BuildByServerType(ORV_SERVER_TREE, static_cast<int>(inet_addr("127.0.0.1")), port) != 1)
    return 4;
  const char hello[] = "hello";
  g_player.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(kCommand), ORV_SERVER_TREE, 1, 2, 3, hello, sizeof hello);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(orvtest::kHangMs);
  while (g_player.echoes == 0 && std::chrono::steady_clock::now() < deadline) {
    g_player.Logic();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (g_player.echoes == 0) return 5;
  static char large[ORV_MAX_MESSAGE_DATA];
  std::memset(large, 'x', sizeof large);
  g_player.SYS_Message(static_cast<ORV_NET_MESSAGE_ID>(kCommand), ORV_SERVER_TREE, 1, 2, 3, large, sizeof large);
  g_player.Logic();
  if (mode == "release-transport") AceClientRelease();
  std::printf("connected\n");
  std::fflush(stdout);
  return 0;
}
