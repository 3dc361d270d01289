// The game program's half of the lobby-to-game link, for the programs that
// stand in for game programs in tests (orv_game_standin, orv_game_double).
//
// The lobby starts a game with "-<link name>" as its argument. The game
// then holds the game mutex "GameMutexName_<link name>" for as long as it
// runs, reads the link block (named shared memory under the link name),
// makes its window findable as "<link name>_Lobby", and may ask the
// lobby's link window (titled with the link name) to show its find-seat
// panel again (code 2005).
// The lobby calls it forward with code 1001. The link ends when the
// lobby's link window is gone.
//
// Header only, so that a stand-in built on the platform's core alone can
// use it.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace orvtest {

constexpr ULONG_PTR kGameLinkShowPanel = 2005;    // game -> lobby: show the find-seat panel again
constexpr ULONG_PTR kGameLinkCallForward = 1001; // lobby -> game: come forward
// What the tests send a stand-in or double when it is to end now.
constexpr ULONG_PTR kGameLinkEndNow = 9;
// The bytes of the link block the lobby writes.
constexpr size_t kGameLinkBlockBytes = 147;

class GameLink {
 public:
  GameLink() = default;
  ~GameLink() {
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  GameLink(const GameLink&) = delete;
  GameLink& operator=(const GameLink&) = delete;

  // The link name from the program's first argument ("-<name>"); false
  // when there is none.
  bool SetNameFromArgument(int argc, char** argv) {
    if (argc < 2 || argv[1][0] != '-' || argv[1][1] == '\0') return false;
    name_ = argv[1] + 1;
    return true;
  }
  const std::string& Name() const { return name_; }
  std::string WindowTitle() const { return name_ + "_Lobby"; }

  // Takes the game mutex: false when another program holds it already.
  bool HoldMutex() {
    mutex_ = CreateMutex(nullptr, FALSE, ("GameMutexName_" + name_).c_str());
    return mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  }

  // The first kGameLinkBlockBytes of the link block; empty when it is
  // missing.
  std::vector<unsigned char> ReadBlock() const {
    std::vector<unsigned char> bytes;
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, name_.c_str());
    const void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view != nullptr) {
      const auto* begin = static_cast<const unsigned char*>(view);
      bytes.assign(begin, begin + kGameLinkBlockBytes);
      UnmapViewOfFile(view);
    }
    if (mapping != nullptr) CloseHandle(mapping);
    return bytes;
  }

  // Makes the game's window findable; each message goes to `receiver`.
  bool OpenWindow(platform::CopyDataMailbox::Receiver receiver) {
    return window_.Open(WindowTitle(), std::move(receiver));
  }
  // Asks the lobby's link window to show the find-seat panel again (an
  // automatic-seat room acts on it).
  bool SendShowPanel() const {
    const COPYDATASTRUCT hello{kGameLinkShowPanel, 0, nullptr};
    return platform::SendCopyData(name_, WindowTitle(), hello) != FALSE;
  }

  // Waits up to `ms` for messages and dispatches them; false when the
  // window is not open.
  bool Wait(int ms) {
    if (!window_.IsOpen()) return false;
    pollfd p{window_.Descriptor(), POLLIN, 0};
    if (poll(&p, 1, ms) > 0) window_.Dispatch();
    return true;
  }

  // Whether the lobby's link window is still there.
  bool LobbyAlive() const { return platform::FindCopyDataWindow(name_); }

 private:
  std::string name_;
  HANDLE mutex_ = nullptr;
  platform::CopyDataMailbox window_;
};

}  // namespace orvtest
