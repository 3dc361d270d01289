// orv_game_standin: a tiny stand-in for a game program, for the lobby's
// launch tests. It plays nothing. Started as a game is, with "-<link name>"
// as its argument, it does what the lobby expects of a game and records
// each step, one line at a time, in the file named by
// ORV_GAME_STANDIN_RECORD:
//   fd=<each descriptor open at start>   cwd=<its folder>
//   arg=<each argument, argv[0] first>
//   mutex=held | mutex=taken            the game mutex "GameMutexName_<name>"
//   block=<hex of the link block's first 147 bytes> | block=missing
//   window=<its title> | window=failed  findable as "<name>_Lobby"
//   sent=2005 | sent=failed              its message to the link window
//   got=<code> from=<sender's title>     each message it receives
//   end                                  before it exits
// It ends when it receives code 9 ("end now", from the test itself) or
// after 60 s, and exits 0.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "tests/support/GameProgramDouble/GameLink.h"
#include "tests/support/OpenDescriptors.h"

namespace {

// Appends one line; a reader sees whole lines.
void Record(const std::string& line) {
  const char* path = getenv("ORV_GAME_STANDIN_RECORD");
  if (path == nullptr || path[0] == '\0') return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::perror("record");
  close(fd);
}

std::string Hex(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> fds = orvtest::OpenDescriptors();
  std::printf("orv_game_standin: a stand-in for a game program; it plays nothing\n");
  std::fflush(stdout);
  for (int fd : fds) Record("fd=" + std::to_string(fd));
  char cwd[4096] = {};
  Record(std::string("cwd=") + (getcwd(cwd, sizeof cwd) != nullptr ? cwd : ""));
  for (int i = 0; i < argc; ++i) Record(std::string("arg=") + argv[i]);
  orvtest::GameLink link;
  if (!link.SetNameFromArgument(argc, argv)) {
    Record("end");
    return 2;
  }
  Record(link.HoldMutex() ? "mutex=held" : "mutex=taken");

  const std::vector<unsigned char> block = link.ReadBlock();
  Record(!block.empty() ? "block=" + Hex(block.data(), block.size()) : "block=missing");

  bool ending = false;
  const bool findable = link.OpenWindow([&](const platform::CopyDataMessage& m) {
    Record("got=" + std::to_string(m.code) + " from=" + m.senderTitle);
    if (m.code == orvtest::kGameLinkEndNow) ending = true;
  });
  Record(findable ? "window=" + link.WindowTitle() : "window=failed");
  Record(link.SendShowPanel() ? "sent=2005" : "sent=failed");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (findable && !ending && std::chrono::steady_clock::now() < deadline) link.Wait(100);
  Record("end");
  return 0;
}
