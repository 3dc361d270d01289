// Complete four-seat games of the 双扣 family per second, with the computer
// player on every seat: a washed double pack, 27 cards a seat, the player
// splits its hand before every decision, leads its good lead, and answers
// opponents with a cheap answer, a split answer or a bomb. The games end
// when a team is out. Beside them, the same games played with the hint
// functions (lead and answer hints) on every seat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "base/games/OrvPKData_Q2Kou.h"
#include "tests/games/KouSim.h"

namespace {

using kousim::Hand;
using kousim::Play;

template <typename Deck>
std::vector<Hand> Deal() {
  Deck deck;
  deck.WashPaiCheng();
  std::vector<Hand> hands(4);
  for (int i = 0; i < 27; ++i) {
    for (Hand& hand : hands) hand.AddShouPai(deck.QiPai());
  }
  return hands;
}

bool TeamOut(const std::vector<Hand>& hands) {
  int out = 0;
  for (const Hand& h : hands) out += h.count == 0;
  return out >= 3 || (hands[0].count == 0 && hands[2].count == 0) || (hands[1].count == 0 && hands[3].count == 0);
}

void Remove(Hand& hand, const Play& play) {
  for (int i = 0; i < play.count; ++i) hand.DelShouPai(play.cards[i]);
}

// The hint functions' decisions (the computer player's are the test
// suite's simulated seat); false when the seat passes.
struct HintSeat {
  const SKouRules& rules;
  bool Lead(const Hand& hand, Play& out) { return kou::GetFaPai(rules, hand, out, 2, 1) == 1; }
  bool Answer(const Hand& hand, Play last, Play& out) { return kou::GetChuPai(rules, hand, last, out, 1) == 1; }
};

// One game; the number of plays made (0 when a seat found no lead).
template <typename Deck, typename Seat>
int PlayGame(Seat& seat) {
  std::vector<Hand> hands = Deal<Deck>();
  int leader = 0, plays = 0;
  while (!TeamOut(hands)) {
    Play last;
    if (!seat.Lead(hands[leader], last)) return 0;
    Remove(hands[leader], last);
    ++plays;
    int lastSeat = leader, s = leader, passes = 0;
    while (!TeamOut(hands)) {
      s = (s + 1) % 4;
      if (hands[s].count == 0) continue;
      if (s == lastSeat) break;
      int others = 0;
      for (int k = 0; k < 4; ++k) others += k != lastSeat && hands[k].count > 0;
      Play reply;
      if ((s + lastSeat) % 2 != 0 && seat.Answer(hands[s], last, reply)) {
        Remove(hands[s], reply);
        last = reply;
        lastSeat = s;
        passes = 0;
        ++plays;
      } else if (++passes >= others) {
        break;
      }
    }
    leader = lastSeat;
    if (hands[leader].count == 0) leader = (leader + 2) % 4;
    while (hands[leader].count == 0) leader = (leader + 1) % 4;
  }
  return plays;
}

template <typename Deck, typename Seat>
void RunGames(benchmark::State& state, Seat seat) {
  srand(1);
  long games = 0, plays = 0;
  for (auto _ : state) {
    const int n = PlayGame<Deck>(seat);
    benchmark::DoNotOptimize(n);
    plays += n;
    ++games;
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  state.counters["plays/game"] = games ? static_cast<double>(plays) / games : 0;
}

void BM_Robot_2Kou(benchmark::State& state) {
  RunGames<S2KouPaiCheng>(state, kousim::RobotSeat<CPKRobotShouPai_2K>{});
}
void BM_Robot_B2Kou(benchmark::State& state) {
  RunGames<SB2KouPaiCheng>(state, kousim::RobotSeat<CPKRobotShouPai_B2K>{});
}
void BM_Robot_Q2Kou(benchmark::State& state) {
  RunGames<SQ2KouPaiCheng>(state, kousim::RobotSeat<CPKRobotShouPai_Q2K>{});
}
void BM_Hints_2Kou(benchmark::State& state) { RunGames<S2KouPaiCheng>(state, HintSeat{g_sKouRules_2Kou}); }
void BM_Hints_B2Kou(benchmark::State& state) { RunGames<SB2KouPaiCheng>(state, HintSeat{g_sKouRules_B2Kou}); }
void BM_Hints_Q2Kou(benchmark::State& state) { RunGames<SQ2KouPaiCheng>(state, HintSeat{g_sKouRules_Q2Kou}); }

BENCHMARK(BM_Robot_2Kou);
BENCHMARK(BM_Robot_B2Kou);
BENCHMARK(BM_Robot_Q2Kou);
BENCHMARK(BM_Hints_2Kou);
BENCHMARK(BM_Hints_B2Kou);
BENCHMARK(BM_Hints_Q2Kou);

}  // namespace

BENCHMARK_MAIN();
