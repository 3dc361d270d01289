// The 斗地主 computer player: decisions per second (a fresh split of the
// hand, then a lead, or an answer to a play led from another hand) and
// complete three-seat games per second with the player on every seat: a
// washed pack, 17 cards a seat, the landlord (the seat with the most big
// cards) takes the three put aside and leads; partners never answer each
// other; the game ends when a hand is empty. Beside them, the same games
// played with the hint functions on every seat.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/games/OrvPKData_Laird.h"
#include "tests/games/LairdSim.h"

namespace {

using lairdsim::Hand;
using lairdsim::Play;

struct Deal {
  std::vector<SLairdShouPai> hands = std::vector<SLairdShouPai>(3);
  int landlord = 0;
};

Deal DealGame() {
  SLairdPaiCheng deck;
  deck.WashPaiCheng();
  Deal deal;
  for (int i = 0; i < 17; ++i) {
    for (SLairdShouPai& hand : deal.hands) hand.AddShouPai(deck.QiPai());
  }
  int best = -1;
  for (int seat = 0; seat < 3; ++seat) {
    const int big = GetDaPaiNum_Laird(deal.hands[static_cast<size_t>(seat)]);
    if (big > best) {
      best = big;
      deal.landlord = seat;
    }
  }
  for (int i = 0; i < 3; ++i) deal.hands[static_cast<size_t>(deal.landlord)].AddShouPai(deck.QiPai());
  return deal;
}

// The computer player's decisions are the test suite's simulated seat.
using lairdsim::RobotSeat;

struct HintSeat {
  bool Lead(const Hand& hand, Play& out) {
    if (GetFaPai_Laird(hand, out, 2) != 1) return false;
    if (out.type == 0) GetChuPaiType_Laird(out);
    return true;
  }
  bool Answer(const Hand& hand, Play last, Play& out) { return GetChuPai_Laird(hand, last, out) == 1; }
};

void Remove(Hand& hand, const Play& play) {
  for (int i = 0; i < play.count; ++i) hand.DelShouPai(play.cards[i]);
}

// One game; the number of plays made (0 when a seat found no lead).
template <typename Seat>
int PlayGame(Seat& seat) {
  Deal deal = DealGame();
  std::vector<SLairdShouPai>& hands = deal.hands;
  const BYTE landlord = static_cast<BYTE>(deal.landlord);
  int leader = deal.landlord, plays = 0;
  for (int turns = 0; turns < 500; ++turns) {
    Play last;
    if (!seat.Lead(hands[static_cast<size_t>(leader)], last)) return 0;
    Remove(hands[static_cast<size_t>(leader)], last);
    ++plays;
    if (hands[static_cast<size_t>(leader)].count == 0) return plays;
    int lastSeat = leader, s = leader, passes = 0;
    while (passes < 2) {
      s = (s + 1) % 3;
      Play reply;
      Hand& hand = hands[static_cast<size_t>(s)];
      if (!IsATeam_Laird(static_cast<BYTE>(s), static_cast<BYTE>(lastSeat), landlord) &&
          seat.Answer(hand, last, reply)) {
        Remove(hand, reply);
        ++plays;
        if (hand.count == 0) return plays;
        last = reply;
        lastSeat = s;
        passes = 0;
      } else {
        ++passes;
      }
    }
    leader = lastSeat;
  }
  return plays;
}

template <typename Seat>
void RunGames(benchmark::State& state) {
  srand(1);
  Seat seat;
  long games = 0, plays = 0;
  for (auto _ : state) {
    const int n = PlayGame(seat);
    benchmark::DoNotOptimize(n);
    plays += n;
    ++games;
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
  state.counters["plays/game"] = games ? static_cast<double>(plays) / static_cast<double>(games) : 0;
}

// Decisions on fresh deals: a lead from one hand, then answers to it from
// the other two.
void BM_Robot_Decisions(benchmark::State& state) {
  srand(2);
  RobotSeat seat;
  std::vector<Deal> deals;
  for (int i = 0; i < 64; ++i) deals.push_back(DealGame());
  long decisions = 0;
  size_t at = 0;
  for (auto _ : state) {
    const Deal& deal = deals[at++ % deals.size()];
    Play lead, reply;
    bool ok = seat.Lead(deal.hands[0], lead);
    ok = seat.Answer(deal.hands[1], lead, reply) || ok;
    ok = seat.Answer(deal.hands[2], lead, reply) || ok;
    benchmark::DoNotOptimize(ok);
    decisions += 3;
  }
  state.counters["decisions/s"] = benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate);
}

void BM_Robot_Games(benchmark::State& state) { RunGames<RobotSeat>(state); }
void BM_Hints_Games(benchmark::State& state) { RunGames<HintSeat>(state); }

BENCHMARK(BM_Robot_Decisions);
BENCHMARK(BM_Robot_Games);
BENCHMARK(BM_Hints_Games);

}  // namespace

BENCHMARK_MAIN();
