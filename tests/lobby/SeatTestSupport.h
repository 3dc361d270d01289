// What the seating tests share: a table's 番 as the server sends it, a
// room's tables, and a launcher that only writes down what it is asked.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "lobby/core/LobbyData.h"
#include "lobby/link/GameLaunch.h"
#include "lobby/room/SeatRules.h"
#include "tests/lobby/LobbyDemoSet.h"

namespace lobbytest {

// A table's 番 as the float the server sends in its bytes.
inline void SetRate(SSToCTableStateData& table, float rate) { memcpy(table.byFan, &rate, sizeof rate); }

// A room's tables as seating reads them, and the calls the room was
// asked for; what else a room does is each test's own.
class TablesRoom : public ISeatRoom {
 public:
  explicit TablesRoom(int seatsPerTable) : seats(seatsPerTable) {}
  const SSToCTableStateData* GetTable(int index) const override {
    return index >= 0 && index < static_cast<int>(tables.size()) ? &tables[static_cast<size_t>(index)] : nullptr;
  }
  int GetTableCount() const override { return static_cast<int>(tables.size()); }
  int GetSeatsPerTable() const override { return seats; }
  bool IsSeatTaken(WORD table, WORD seat) const override {
    const SSToCTableStateData* t = GetTable(table);
    return t != nullptr && t->dwUserID[seat] != kEmptySeat;
  }
  const SSToCTableFan& GetTableFan() const override { return fan; }
  HWND GetBoxOwner() const override { return owner; }

  std::vector<SSToCTableStateData> tables;
  int seats;
  SSToCTableFan fan;
  HWND owner = nullptr;  // the room's window
  std::vector<std::string> calls;
};

// A launcher that only writes down what it is asked.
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
