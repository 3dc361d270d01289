// Winning-hand and ready-hand checks per second, the table-driven search
// beside the plain recursive reference, on the same hands.
//
// Hand sets: 14 random tiles of the 136 without jokers; 10 random tiles and
// 4 jokers; half winning hands with 0 and with 4 jokers; ready checks on 13
// items with 1-3 jokers. Before the runs it prints the tables' build time and
// the memory they took (resident size before and after the first check).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/games/MjHuPai.h"
#include "base/games/OrvGameType.h"
#include "tests/support/MjHuBrute.h"

namespace {

using orvtest::MjHuBrute;

struct Hand {
  BYTE c[MJ_TYPE_COUNT];
  int jokers;
};

constexpr int kHands = 1 << 16;

// The 34 tile types of the 136-tile set.
std::vector<int> Types() {
  std::vector<int> types;
  for (int t = 1; t <= MJ_FA; ++t) {
    if (IsValidMjContentType(static_cast<BYTE>(t))) types.push_back(t);
  }
  return types;
}

Hand RandomHand(std::mt19937& rng, int tiles, int jokers) {
  static const std::vector<int> types = Types();
  Hand h{};
  h.jokers = jokers;
  std::vector<int> wall;
  for (int t : types) wall.insert(wall.end(), 4, t);
  for (int i = 0; i < tiles; ++i) {
    const int j = i + static_cast<int>(rng() % (wall.size() - i));
    std::swap(wall[i], wall[j]);
    ++h.c[wall[i]];
  }
  return h;
}

// A winning hand of `tiles` tiles and `jokers` jokers, built from groups.
Hand WinningHand(std::mt19937& rng, int tiles, int jokers) {
  static const std::vector<int> types = Types();
  for (;;) {
    Hand h{};
    h.jokers = jokers;
    auto pick = [&] { return types[rng() % types.size()]; };
    const int eye = pick();
    h.c[eye] += 2;
    int n = 2;
    while (n < tiles + jokers) {
      const int t = pick();
      if (t < 30 && t % 10 <= 7 && rng() % 2) {
        ++h.c[t], ++h.c[t + 1], ++h.c[t + 2];
      } else {
        h.c[t] += 3;
      }
      n += 3;
    }
    // Jokers take the place of random tiles.
    for (int k = 0; k < jokers;) {
      const int t = pick();
      if (h.c[t] > 0) --h.c[t], ++k;
    }
    bool real = true;
    for (int t : types) real = real && h.c[t] <= 4;
    if (real) return h;
  }
}

std::vector<Hand> MakeSet(int which) {
  std::mt19937 rng(12345u + which);
  std::vector<Hand> set;
  set.reserve(kHands);
  while (set.size() < kHands) {
    switch (which) {
      case 0: set.push_back(RandomHand(rng, 14, 0)); break;
      case 1: set.push_back(RandomHand(rng, 10, 4)); break;
      case 2:
      case 3: {
        // Half winning: a built winner, then a random hand that loses.
        const int jokers = which == 2 ? 0 : 4;
        set.push_back(WinningHand(rng, 14 - jokers, jokers));
        for (;;) {
          const Hand h = RandomHand(rng, 14 - jokers, jokers);
          if (!MjHuBrute::Wins(h.c, h.jokers)) {
            set.push_back(h);
            break;
          }
        }
        break;
      }
      default: set.push_back(RandomHand(rng, 13 - (1 + set.size() % 3), 1 + set.size() % 3)); break;
    }
  }
  std::shuffle(set.begin(), set.end(), rng);
  return set;
}

const std::vector<Hand>& Set(int which) {
  static std::vector<Hand> sets[5];
  if (sets[which].empty()) sets[which] = MakeSet(which);
  return sets[which];
}

const char* const kSetNames[] = {"14 tiles, 0 jokers", "10 tiles, 4 jokers", "half winning, 0 jokers",
                                 "half winning, 4 jokers"};

void BM_IsCanHuPai(benchmark::State& state) {
  const auto& set = Set(static_cast<int>(state.range(0)));
  size_t i = 0;
  int wins = 0;
  for (auto _ : state) {
    const Hand& h = set[i++ & (kHands - 1)];
    // Only a win leaves groups to clear.
    if (IsCanHuPai(h.c, h.jokers, 0)) {
      ClearHuGroup();
      ++wins;
    }
  }
  benchmark::DoNotOptimize(wins);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kSetNames[state.range(0)]);
  state.counters["win%"] = 100.0 * wins / static_cast<double>(state.iterations());
}

void BM_Reference(benchmark::State& state) {
  const auto& set = Set(static_cast<int>(state.range(0)));
  size_t i = 0;
  int wins = 0;
  for (auto _ : state) {
    const Hand& h = set[i++ & (kHands - 1)];
    wins += MjHuBrute::Wins(h.c, h.jokers);
  }
  benchmark::DoNotOptimize(wins);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kSetNames[state.range(0)]);
  state.counters["win%"] = 100.0 * wins / static_cast<double>(state.iterations());
}

void BM_IsCanTingPai(benchmark::State& state) {
  const auto& set = Set(4);
  size_t i = 0;
  int ready = 0;
  for (auto _ : state) {
    const Hand& h = set[i++ & (kHands - 1)];
    ready += IsCanTingPai(h.c, h.jokers);
  }
  benchmark::DoNotOptimize(ready);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("13 items, 1-3 jokers");
  state.counters["ready%"] = 100.0 * ready / static_cast<double>(state.iterations());
}

// The reference answers a ready check by trying every tile still to be had.
void BM_ReferenceTing(benchmark::State& state) {
  const auto& set = Set(4);
  size_t i = 0;
  int ready = 0;
  for (auto _ : state) {
    Hand h = set[i++ & (kHands - 1)];
    bool any = false;
    for (int t = 1; t <= MJ_FA && !any; ++t) {
      if (t % 10 == 0 || h.c[t] >= 4) continue;
      ++h.c[t];
      any = MjHuBrute::Wins(h.c, h.jokers);
      --h.c[t];
    }
    ready += any;
  }
  benchmark::DoNotOptimize(ready);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("13 items, 1-3 jokers");
  state.counters["ready%"] = 100.0 * ready / static_cast<double>(state.iterations());
}

BENCHMARK(BM_IsCanHuPai)->DenseRange(0, 3);
BENCHMARK(BM_Reference)->DenseRange(0, 3);
BENCHMARK(BM_IsCanTingPai);
BENCHMARK(BM_ReferenceTing);

long ResidentKiB() {
  FILE* f = fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  long pages = 0, resident = 0;
  const int got = fscanf(f, "%ld %ld", &pages, &resident);
  fclose(f);
  return got == 2 ? resident * 4 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // The first check builds the tables.
  const long before = ResidentKiB();
  const auto start = std::chrono::steady_clock::now();
  BYTE c[MJ_TYPE_COUNT] = {};
  c[MJ_BING_1] = 2;
  IsCanHuPai(c, 0, 0);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const long after = ResidentKiB();
  printf("tables: built in %.1f ms, resident size grew by %ld KiB\n", ms, after - before);
  for (int i = 0; i < 5; ++i) Set(i);  // made before timing starts

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
