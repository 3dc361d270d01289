// A player object that records what it is told, and a pump that runs its
// Logic as the owner's timer would.
#pragma once

#include <arpa/inet.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "netclient/AceGameClient.h"
#include "netclient/character.h"
#include "tests/support/HangBound.h"

namespace nettest {

// One message as ClientMsgExplain saw it.
struct Explained {
  WORD command;
  WORD serverType;
  WORD partFlag;
  WORD param1, param2, param3;
  int size;
  DWORD globalID;
  std::string payload;
};

class TestPlayer : public CClientCharacter {
 public:
  int ClientMsgExplain(ORV_PK_HEADER* pack) override {
    explained.push_back({pack->wCommand, pack->wServerType, pack->wPartFlag, pack->wParam1, pack->wParam2,
                         pack->wParam3, pack->wSize, pack->dwGlobalID,
                         std::string(reinterpret_cast<const char*>(pack->GetConstDataPtr()),
                                     static_cast<size_t>(pack->GetDataSize()))});
    if (onExplain) onExplain(pack);
    return CClientCharacter::ClientMsgExplain(pack);
  }
  void OnServerCut(WORD serverType) override { cuts.push_back(serverType); }

  size_t RecvCount() { return static_cast<size_t>(GetReceivedCount()); }
  const CPackList& SendList() const { return m_SendList; }
  int Count(WORD command) const {
    int count = 0;
    for (const Explained& e : explained) count += e.command == command ? 1 : 0;
    return count;
  }
  const Explained* Last(WORD command) const {
    for (auto it = explained.rbegin(); it != explained.rend(); ++it)
      if (it->command == command) return &*it;
    return nullptr;
  }

  std::vector<Explained> explained;
  std::vector<WORD> cuts;
  std::function<void(ORV_PK_HEADER*)> onExplain;
};

inline int Loopback() { return static_cast<int>(inet_addr("127.0.0.1")); }

// Runs Logic until `done` holds or the time is up: as soon as packets have
// arrived (the network thread's hand-over is done at once), and every
// `idleMs` otherwise, so that a proxy's countdown is not used up by a
// test that waits.
inline bool PumpUntil(TestPlayer& player, const std::function<bool()>& done, int timeoutMs = orvtest::kHangMs,
                      int idleMs = 100) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto last = Clock::now() - std::chrono::milliseconds(idleMs);
  for (;;) {
    GetAceGameClient().Logic();
    if (player.RecvCount() > 0 || Clock::now() - last >= std::chrono::milliseconds(idleMs)) {
      player.Logic();
      last = Clock::now();
    }
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Waits until packets have arrived for the player, then runs Logic once.
inline bool LogicAfterArrival(TestPlayer& player, int timeoutMs = orvtest::kHangMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (player.RecvCount() == 0) {
    GetAceGameClient().Logic();
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  player.Logic();
  return true;
}

// Runs Logic `count` times.
inline void LogicTimes(TestPlayer& player, int count) {
  for (int i = 0; i < count; ++i) player.Logic();
}

// A payload of `size` bytes that differs from one message to the next.
inline std::string Pattern(int size, int seed) {
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((i * 7 + seed * 13) & 0xFF);
  return bytes;
}

}  // namespace nettest
