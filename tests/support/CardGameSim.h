// A climbing-game table for simulated games between computer players: the
// leader leads, the others in turn answer or pass, the last to play leads
// the next round, seats that have emptied their hands sit out, and the game
// ends by the game's own rule. Every lead and answer is checked with the
// shared play properties (from the hand, classified as itself, beating what
// it answers) and the turns are bounded.
//
//   orvtest::CardTable<SPK_4R2P_ShouPai, SPK_4R2P_ChuPai> table;
//   table.seats = 4; table.classify = ...; table.compare = ...;
//   table.lead = [&](int seat, const Hand& h, Play& out) { ... };
//   table.answer = [&](int seat, const Hand& h, const Play& last, int lastSeat, Play& out) { ... };
//   table.over = [&](const std::vector<int>& finishOrder) { ... };
//   orvtest::GameOutcome result = table.Run(hands);
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/CardPlayProps.h"

namespace orvtest {

// A computer player's answer as the game programs choose it: the cheap
// answer, else the split answer, else a bomb when the player decides to
// bomb (with the host count a game program gives it). Null to pass.
template <typename Robot, typename Play>
SPKChuData* RobotAnswer(Robot& robot, const Play& last) {
  robot.hostCount = 6;
  Play prev = last;
  SPKChuData* cand = robot.GetPKChuData_Zi(prev);
  if (cand == nullptr) cand = robot.GetPKChuData_Ta(prev, 1);
  if (cand == nullptr && robot.IsCanUseZha()) cand = robot.GetPKChuData_Zha(prev);
  return cand;
}

struct GameOutcome {
  bool ended = false;           // the end rule was met
  int plays = 0;                // leads and answers made
  std::vector<int> finishOrder;  // seats in the order their hands emptied
  std::string failure;          // first broken property, empty when none
};

template <typename Hand, typename Play>
struct CardTable {
  int seats = 4;
  int maxTurns = 4000;  // leads, answers and passes together
  std::function<BYTE(Play&)> classify;
  std::function<int(Play&, Play&)> compare;
  // A lead from a non-empty hand; false when the player finds none (a fault).
  std::function<bool(int seat, const Hand& hand, Play& out)> lead;
  // An answer to `last` played by `lastSeat`; false passes.
  std::function<bool(int seat, const Hand& hand, const Play& last, int lastSeat, Play& out)> answer;
  // Whether the game is over, given the seats out so far.
  std::function<bool(const std::vector<int>& finishOrder)> over;
  // Who leads when the round's winner has no cards left (default: the next
  // seat that still has cards).
  std::function<int(int winner, const std::vector<Hand>& hands)> nextLeader;

  GameOutcome Run(std::vector<Hand> hands, int firstLeader = 0) const {
    GameOutcome result;
    auto active = [&hands](int s) { return hands[s].count > 0; };
    auto nextActive = [&](int s) {
      for (int k = 1; k <= seats; ++k) {
        const int t = (s + k) % seats;
        if (active(t)) return t;
      }
      return -1;
    };
    auto remove = [&](int seat, const Play& play) {
      for (int i = 0; i < play.count; ++i) hands[seat].DelShouPai(play.cards[i]);
      if (hands[seat].count == 0) result.finishOrder.push_back(seat);
    };
    int leader = active(firstLeader) ? firstLeader : nextActive(firstLeader);
    int turns = 0;
    while (leader >= 0 && turns < maxTurns) {
      if (over(result.finishOrder)) {
        result.ended = true;
        return result;
      }
      Play last;
      if (!lead(leader, hands[leader], last)) {
        result.failure = "seat " + std::to_string(leader) + " found no lead for [" + CardList(hands[leader]) + "]";
        return result;
      }
      ++turns;
      ++result.plays;
      ::testing::AssertionResult legal = IsLegalLead(hands[leader], last, classify);
      if (!legal) {
        result.failure = std::string("lead: ") + legal.message();
        return result;
      }
      remove(leader, last);
      int lastSeat = leader;
      int seat = leader;
      // The round goes on until every other seat with cards has passed.
      int passes = 0;
      while (turns < maxTurns && !over(result.finishOrder)) {
        seat = nextActive(seat);
        if (seat < 0 || seat == lastSeat) break;
        int others = 0;
        for (int s = 0; s < seats; ++s) others += (s != lastSeat && active(s)) ? 1 : 0;
        Play reply;
        ++turns;
        if (answer(seat, hands[seat], last, lastSeat, reply)) {
          ++result.plays;
          ::testing::AssertionResult ok = IsLegalAnswer(hands[seat], reply, last, classify, compare);
          if (!ok) {
            result.failure = std::string("answer: ") + ok.message();
            return result;
          }
          remove(seat, reply);
          last = reply;
          lastSeat = seat;
          passes = 0;
        } else if (++passes >= others) {
          break;
        }
      }
      if (over(result.finishOrder)) {
        result.ended = true;
        return result;
      }
      if (active(lastSeat)) {
        leader = lastSeat;
      } else if (nextLeader) {
        leader = nextLeader(lastSeat, hands);
      } else {
        leader = nextActive(lastSeat);
      }
    }
    result.ended = over(result.finishOrder);
    return result;
  }
};

}  // namespace orvtest
