// Winning-hand and ready-hand checks per second, the table-driven search
// beside the plain recursive reference, on the same hands.
//
// Hand sets: 14 random tiles of the 136 without jokers; 10 random tiles and
// 4 jokers; half winning hands with 0 and with 4 jokers; ready checks on 13
// items with 1-3 jokers. A win records its groups, as in a game. Before the
// runs it prints the tables' build time and the memory they took (resident
// size before and after the first check); after them, one line per hand set
// with our checks, the reference's and the goal where there is one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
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

constexpr int kSets = 5;
constexpr int kReadySet = 4;

const std::vector<Hand>& Set(int which) {
  static std::vector<Hand> sets[kSets];
  if (sets[which].empty()) sets[which] = MakeSet(which);
  return sets[which];
}

struct SetInfo {
  const char* name;
  double goal;  // checks per second, 0 for none
};

// Half winning hands are where recording the groups costs: the goals hold
// there, at or above the best public table checker measured on this machine
// (21-27 M/s without jokers, 10-13 M/s with four).
const SetInfo kSetInfo[kSets] = {
  {"14 tiles, 0 jokers", 0},
  {"10 tiles, 4 jokers", 0},
  {"half winning, 0 jokers", 30e6},
  {"half winning, 4 jokers", 15e6},
  {"ready, 13 items, 1-3 jokers", 0},
};

void BM_Ours(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const auto& set = Set(which);
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Hand& h = set[i++ & (kHands - 1)];
    if (which == kReadySet) {
      hits += IsCanTingPai(h.c, h.jokers);
    } else if (IsCanHuPai(h.c, h.jokers, 0)) {
      // Only a win leaves groups to clear.
      ClearHuGroup();
      ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kSetInfo[which].name);
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

// The reference answers a ready check by a win with one joker more, as the
// search does.
void BM_Reference(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const auto& set = Set(which);
  const int more = which == kReadySet ? 1 : 0;
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Hand& h = set[i++ & (kHands - 1)];
    hits += MjHuBrute::Wins(h.c, h.jokers + more);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kSetInfo[which].name);
  state.counters["hit%"] = 100.0 * hits / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Ours)->DenseRange(0, kSets - 1);
BENCHMARK(BM_Reference)->DenseRange(0, kSets - 1);

// Prints as usual and keeps each run's checks per second (the median when
// runs are repeated) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;

  SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("items_per_second");
      if (rate == run.counters.end()) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate || rates.count(name) == 0) rates[name] = rate->second.value;
    }
  }

  void PrintSummary() const {
    printf("\n%-30s %14s %14s %14s\n", "hand set", "ours", "reference", "goal");
    for (int k = 0; k < kSets; ++k) {
      const double ours = Rate("BM_Ours", k), reference = Rate("BM_Reference", k);
      if (ours == 0 && reference == 0) continue;  // filtered out
      const double goal = kSetInfo[k].goal;
      printf("%-30s %12.2fM/s %12.3fM/s ", kSetInfo[k].name, ours / 1e6, reference / 1e6);
      if (goal > 0) {
        printf("%12.1fM/s %s\n", goal / 1e6, ours >= goal ? "met" : "NOT MET");
      } else {
        printf("%14s\n", "-");
      }
    }
  }

 private:
  double Rate(const char* bench, int set) const {
    const auto it = rates.find(std::string(bench) + "/" + std::to_string(set));
    return it == rates.end() ? 0 : it->second;
  }
};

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
  for (int i = 0; i < kSets; ++i) Set(i);  // made before timing starts

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
