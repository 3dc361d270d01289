// Time to sort a room's player list of 3,000 rows by a clicked column
// (CPlayerListCtrl::SortByColumn: the comparison of every pair the sort
// asks for, the rows moved, the face list rebuilt), by score, nickname and
// online time, and to fill the list with those rows. Beside it, for scale,
// the same records sorted with std::stable_sort by the same comparison
// (only for the columns whose keys are a strict ordering: the score's
// "less than 1 apart is equal" is not one, which the list's own sort
// tolerates and std::stable_sort need not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lobby/skin/PlayerListCtrl.h"

namespace {

constexpr int kRows = 3000;

std::vector<SPlayerListRow> Players() {
  std::vector<SPlayerListRow> rows(kRows);
  unsigned seed = 12345;  // fixed: the same room every run
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFFu;
  };
  for (int i = 0; i < kRows; ++i) {
    SPlayerListRow& r = rows[static_cast<size_t>(i)];
    r.sUser.Clear();
    r.sUser.dwUserID = 100000u + static_cast<DWORD>(i);
    std::snprintf(r.sUser.szNickName, sizeof r.sUser.szNickName, "玩家%06u", next() % 1000000u);
    r.sUser.nFaceID = static_cast<int>(next() % 40);
    r.sUser.dwOnlineTime = next() % 864000u;
    r.sUser.sPointA.dScore = static_cast<double>(next() % 200000u) / 10.0 - 5000.0;
    r.sUser.sPointA.nPlayCount = static_cast<int>(next() % 5000u);
    r.sUser.sPointA.nWinCount = r.sUser.sPointA.nPlayCount / 2;
    r.sUser.wNetSpeed = static_cast<WORD>(next() % 300u);
    r.byState = static_cast<BYTE>(4 + next() % 3);
    r.wTable = 0xFFFF;
    r.wSeat = 0xFFFF;
  }
  return rows;
}

struct Room {
  Room() {
    host.CreateEx(0, nullptr, "room", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 400), nullptr, 0);
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 780, 380), &host, 1012);
    list.InsertColumns();
    list.SetFaceCount(40);
  }
  ~Room() { host.DestroyWindow(); }
  CWnd host;
  CPlayerListCtrl list;
};

void BM_PlayerListFill(benchmark::State& state) {
  const std::vector<SPlayerListRow> rows = Players();
  for (auto _ : state) {
    Room room;
    for (const SPlayerListRow& r : rows) room.list.AddOrUpdatePlayer(r, r.sUser.dwUserID == 101500u);
    benchmark::DoNotOptimize(room.list.GetItemCount());
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_PlayerListFill)->Unit(benchmark::kMillisecond)->Iterations(1);

// Column 3 (score), 2 (nickname), 12 (online time): each sorted ascending
// then descending in one iteration.
void BM_PlayerListSort(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const std::vector<SPlayerListRow> rows = Players();
  Room room;
  for (const SPlayerListRow& r : rows) room.list.AddOrUpdatePlayer(r, r.sUser.dwUserID == 101500u);
  for (auto _ : state) {
    room.list.SortByColumn(column);  // the same column turns the direction
    room.list.SortByColumn(column);
    benchmark::DoNotOptimize(room.list.GetRowRecord(1));
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_PlayerListSort)->Arg(3)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_StableSortReference(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const std::vector<SPlayerListRow> rows = Players();
  for (auto _ : state) {
    std::vector<const SPlayerListRow*> order;
    for (const SPlayerListRow& r : rows) order.push_back(&r);
    for (BOOL ascending : {TRUE, FALSE}) {
      std::stable_sort(order.begin(), order.end(), [&](const SPlayerListRow* a, const SPlayerListRow* b) {
        return ComparePlayers(column, ascending, 101500u, a, b, 2) < 0;
      });
    }
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_StableSortReference)->Arg(2)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
