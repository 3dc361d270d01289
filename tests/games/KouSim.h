// Simulated games of the 双扣 family for the tests and the benchmark: the
// computer player (or the hint functions) on every seat of a shuffled deal.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "base/games/OrvPKData_Kou.h"
#include "tests/support/CardGameSim.h"

namespace kousim {

using Hand = SPK_4R2P_ShouPai;
using Play = SPK_4R2P_ChuPai;

// The 108 ids of the double pack.
inline std::vector<BYTE> DoublePack() {
  std::vector<BYTE> ids;
  for (int pack = 0; pack < 2; ++pack) {
    for (int id = 4; id <= 56; ++id) ids.push_back(static_cast<BYTE>(id + 80 * pack));
    ids.push_back(static_cast<BYTE>(60 + 80 * pack));
  }
  return ids;
}

// One shuffled double pack dealt `perSeat` cards a seat.
inline std::vector<Hand> Deal(std::mt19937& rng, int seats, int perSeat) {
  std::vector<BYTE> deck = DoublePack();
  std::shuffle(deck.begin(), deck.end(), rng);
  std::vector<Hand> hands(seats);
  for (int s = 0; s < seats; ++s) {
    for (int i = 0; i < perSeat; ++i) hands[s].AddShouPai(deck[s * perSeat + i]);
  }
  return hands;
}

// The end of a game: the first seat out of two, or a whole team (or three
// seats) out of four.
inline bool Over(int seats, const std::vector<int>& out) {
  if (seats == 2) return !out.empty();
  if (out.size() >= 3) return true;
  for (size_t i = 0; i < out.size(); ++i) {
    for (size_t k = i + 1; k < out.size(); ++k) {
      if ((out[i] + out[k]) % 2 == 0) return true;
    }
  }
  return false;
}

// Extra checks run on every parse (the tests put their property checks
// here; the benchmark leaves it empty).
struct ParseCheck {
  virtual ~ParseCheck() = default;
  virtual bool Check(const CPKRobotShouPai_Kou& robot, const Hand& hand) = 0;
};

// The computer player's decisions: its good lead; an answer: the cheap
// answer, the split answer, or a bomb when the player decides to bomb. Each
// decision splits the hand afresh and runs the parse check, when there is
// one, on the split.
template <typename Robot>
struct RobotSeat {
  ParseCheck* check = nullptr;
  bool* failed = nullptr;  // set when a parse check fails

  void Parse(Robot& robot, const Hand& hand) const {
    robot.ParseShouPai(hand);
    if (check != nullptr && !check->Check(robot, hand) && failed != nullptr) *failed = true;
  }
  bool Lead(const Hand& hand, Play& out) const {
    Robot robot;
    Parse(robot, hand);
    SPKChuData* cand = robot.GetPKChuData_Good();
    if (cand == nullptr) return false;
    kou::ChangeChuPaiType(*cand, out);
    return true;
  }
  bool Answer(const Hand& hand, const Play& last, Play& out) const {
    Robot robot;
    Parse(robot, hand);
    SPKChuData* cand = orvtest::RobotAnswer(robot, last);
    if (cand == nullptr) return false;
    kou::ChangeChuPaiType(*cand, out);
    return true;
  }
};

// The table with the computer player on every seat; partners are never
// answered.
template <typename Robot>
orvtest::CardTable<Hand, Play> RobotTable(const SKouRules& rules, int seats, ParseCheck* check, bool* failed) {
  orvtest::CardTable<Hand, Play> table;
  table.seats = seats;
  table.classify = [&rules](Play& p) { return kou::Classify(rules, p); };
  table.compare = [&rules](Play& a, Play& b) { return kou::ComparePlay(rules, a, b); };
  table.over = [seats](const std::vector<int>& out) { return Over(seats, out); };
  const RobotSeat<Robot> robot{check, failed};
  table.lead = [robot](int, const Hand& hand, Play& out) { return robot.Lead(hand, out); };
  table.answer = [robot, seats](int seat, const Hand& hand, const Play& last, int lastSeat, Play& out) {
    if (seats == 4 && (seat + lastSeat) % 2 == 0) return false;
    return robot.Answer(hand, last, out);
  };
  table.nextLeader = [seats](int winner, const std::vector<Hand>& hands) {
    const int partner = (winner + 2) % seats;
    if (seats == 4 && hands[partner].count > 0) return partner;
    for (int k = 1; k <= seats; ++k) {
      if (hands[(winner + k) % seats].count > 0) return (winner + k) % seats;
    }
    return -1;
  };
  return table;
}

// The same table played with the hint functions: lead hints (singles
// allowed as the last resort) and answer hints with wild cards.
inline orvtest::CardTable<Hand, Play> HintTable(const SKouRules& rules, int seats) {
  orvtest::CardTable<Hand, Play> table;
  table.seats = seats;
  table.classify = [&rules](Play& p) { return kou::Classify(rules, p); };
  table.compare = [&rules](Play& a, Play& b) { return kou::ComparePlay(rules, a, b); };
  table.over = [seats](const std::vector<int>& out) { return Over(seats, out); };
  table.lead = [&rules](int, const Hand& hand, Play& out) { return kou::GetFaPai(rules, hand, out, 2, 1) == 1; };
  table.answer = [&rules, seats](int seat, const Hand& hand, const Play& last, int lastSeat, Play& out) {
    if (seats == 4 && (seat + lastSeat) % 2 == 0) return false;
    return kou::GetChuPai(rules, hand, last, out, 1) == 1;
  };
  return table;
}

}  // namespace kousim
