// What the seating tests share: a table's 番 as the server sends it, and a
// launcher that only writes down what it is asked.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "lobby/GameLaunch.h"
#include "lobby/LobbyData.h"

namespace lobbytest {

// A table's 番 as the float the server sends in its bytes.
inline void SetRate(SSToCTableStateData& table, float rate) { memcpy(table.byFan, &rate, sizeof rate); }

class SpyLaunch : public CGameLaunch {
 public:
  explicit SpyLaunch(CLobbyData* data) : CGameLaunch(data) {}
  int IsGameRunning() const override { return running ? 1 : 0; }
  LRESULT SendToGame() const override {
    ++called;
    return 1;
  }
  int LaunchGame(WORD table, WORD seat, BYTE kind, const BYTE fan[4], BYTE loginMode) override {
    std::array<BYTE, 4> bytes;
    memcpy(bytes.data(), fan, 4);
    launches.push_back({table, seat, kind, bytes, loginMode});
    return 1;
  }

  struct Launch {
    WORD table;
    WORD seat;
    BYTE kind;
    std::array<BYTE, 4> fan;
    BYTE loginMode;
  };
  bool running = false;
  mutable int called = 0;
  std::vector<Launch> launches;
};

}  // namespace lobbytest
