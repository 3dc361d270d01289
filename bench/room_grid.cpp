// A full room: 3,000 tables of four seats and 3,000 players.
//   BM_RoomFullUpdate       the room window takes every table state and
//                           every player (user list, seat index, player
//                           list) and redraws its grid; goal under 100 ms
//   BM_RoomDataFullUpdate   the same records into the room's data alone
//   BM_LinearRoomReference  the reference beside it: the same records kept
//                           in a plain list searched from its start for each
//                           user id and each seat, as a room without indexes
//                           would
//   BM_RoomGridRepaint      the grid re-binds its controls to the tables in
//                           view and paints them into its memory bitmap;
//                           goal under 5 ms
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "lobby/core/LobbyData.h"
#include "lobby/room/RoomDlg.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kTables = 3000;
constexpr int kSeats = 4;
constexpr int kPlayers = 3000;

std::vector<SSToCTableStateData> Tables() {
  std::vector<SSToCTableStateData> tables(kTables);
  for (int i = 0; i < kTables; ++i) {
    SSToCTableStateData& t = tables[static_cast<size_t>(i)];
    t.wTableID = static_cast<WORD>(i);
    t.bySeatCount = kSeats;
    const float rate = static_cast<float>(1 + i % 5);
    std::memcpy(t.byFan, &rate, sizeof rate);
    t.byHasPsw = i % 9 == 0 ? 1 : 0;
  }
  return tables;
}

// Players seated from table 0 on, four a table, so the first 750 tables
// are full and the rest empty.
std::vector<SSToCUserStateData> Players() {
  std::vector<SSToCUserStateData> users(kPlayers);
  for (int i = 0; i < kPlayers; ++i) {
    SSToCUserStateData& u = users[static_cast<size_t>(i)];
    u.byChangeType = 0;
    u.sUser.dwUserID = 200000u + static_cast<DWORD>(i);
    std::snprintf(u.sUser.szNickName, sizeof u.sUser.szNickName, "玩家%05d", i);
    u.sUser.nFaceID = i % 40;
    u.sUser.sPointA.dScore = (i % 7 == 0) ? -10.0 : 100.0 + i;
    u.byUserState = static_cast<BYTE>(4 + i % 3);
    u.wTable = static_cast<WORD>(i / kSeats);
    u.wSeat = static_cast<WORD>(i % kSeats);
    u.byValue = 1;
  }
  return users;
}

struct Lobby {
  Lobby() {
    platform::ui::SetDesktopSize(1024, 768);
    data.m_strProgramFolder = platform::GetProgramFolder();
    data.m_CurRoom.wValue = kTables;
    data.m_CurRoom.byValue2 = kSeats;
    data.m_CurRoom.wGameID = 1001;
    data.m_CurRoom.byLoginMode = 2;
    g_pLobbyData = &data;
  }
  ~Lobby() { g_pLobbyData = nullptr; }
  CLobbyData data;
};

bool OpenRoom(CRoomDlg& room, benchmark::State& state) {
  if (room.Create() && room.IsOpened()) return true;
  state.SkipWithError("the room window did not open (is the skin beside the program?)");
  return false;
}

void BM_RoomFullUpdate(benchmark::State& state) {
  Lobby lobby;
  const std::vector<SSToCTableStateData> tables = Tables();
  const std::vector<SSToCUserStateData> users = Players();
  CRoomDlg room;
  if (!OpenRoom(room, state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    room.ResetForRoom();
    state.ResumeTiming();
    room.ClearTableStates();
    for (const SSToCTableStateData& t : tables) room.SetTableState(t.wTableID, t);
    for (const SSToCUserStateData& u : users) room.OnUserState(u.byChangeType, u);
    room.RefreshTableGrid();
    benchmark::DoNotOptimize(room.FindSeatedUser(kTables / 4 - 1, kSeats - 1));
  }
  state.SetLabel("goal: under 100 ms");
  room.DestroyWindow();
}
BENCHMARK(BM_RoomFullUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RoomDataFullUpdate(benchmark::State& state) {
  const std::vector<SSToCTableStateData> tables = Tables();
  const std::vector<SSToCUserStateData> users = Players();
  CRoomData data;
  for (auto _ : state) {
    data.Reset(kTables);
    for (const SSToCTableStateData& t : tables) data.SetTableState(t.wTableID, t);
    const SSToCUserStateData* row = nullptr;
    for (const SSToCUserStateData& u : users) data.ApplyUserState(u.byChangeType, u, &row);
    // Every seat of every table, as the grid asks when it binds.
    int seated = 0;
    for (int t = 0; t < kTables; ++t)
      for (int s = 0; s < kSeats; ++s) seated += data.FindSeatedUser(t, s) != nullptr;
    benchmark::DoNotOptimize(seated);
  }
}
BENCHMARK(BM_RoomDataFullUpdate)->Unit(benchmark::kMillisecond);

void BM_LinearRoomReference(benchmark::State& state) {
  const std::vector<SSToCTableStateData> tables = Tables();
  const std::vector<SSToCUserStateData> users = Players();
  for (auto _ : state) {
    std::vector<SSToCTableStateData> array(kTables);
    std::vector<SSToCUserStateData> list;
    for (const SSToCTableStateData& t : tables) array[t.wTableID] = t;
    for (const SSToCUserStateData& u : users) {
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i].sUser.dwUserID == u.sUser.dwUserID) {
          list.erase(list.begin() + static_cast<long>(i));
          break;
        }
      list.push_back(u);
    }
    int seated = 0;
    for (int t = 0; t < kTables; ++t)
      for (int s = 0; s < kSeats; ++s)
        for (const SSToCUserStateData& u : list)
          if (u.wTable == t && u.wSeat == s && u.byUserState >= 3 && u.byUserState <= 6) {
            ++seated;
            break;
          }
    benchmark::DoNotOptimize(seated);
  }
}
BENCHMARK(BM_LinearRoomReference)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RoomGridRepaint(benchmark::State& state) {
  Lobby lobby;
  const std::vector<SSToCTableStateData> tables = Tables();
  const std::vector<SSToCUserStateData> users = Players();
  CRoomDlg room;
  if (!OpenRoom(room, state)) return;
  room.ResetForRoom();
  for (const SSToCTableStateData& t : tables) room.SetTableState(t.wTableID, t);
  for (const SSToCUserStateData& u : users) room.OnUserState(u.byChangeType, u);
  CCtrlRoomTable& grid = room.GetGrid();
  CRect client;
  grid.GetClientRect(&client);
  CClientDC screen(&grid);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
  CBitmap* old = mem.SelectObject(&bitmap);
  int position = 0;
  for (auto _ : state) {
    // A new row in view each time: every control is bound again.
    grid.Scroll(SB_THUMBTRACK, position);
    position = (position + 3) % 700;
    grid.Paint(&mem, client);
    benchmark::DoNotOptimize(mem.GetPixel(10, 10));
  }
  mem.SelectObject(old);
  state.SetLabel("goal: under 5 ms");
  room.DestroyWindow();
}
BENCHMARK(BM_RoomGridRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
