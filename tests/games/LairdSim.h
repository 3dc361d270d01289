// Simulated 斗地主 games for the tests: a shuffled pack dealt 17 cards a
// seat with three put aside, a bid by the count of big cards, the landlord
// takes the three, and the computer player (or the hint functions) plays on
// every seat. The table (tests/support/CardGameSim.h) checks every lead and
// answer; the game ends when a hand is empty.
//
// Scores as the table settles them: the stake is the winning bid doubled
// for every bomb and rocket played; the landlord wins or loses twice the
// stake, each of the others the stake.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "base/games/OrvPKData_Laird.h"
#include "base/games/OrvPKMsgStruct_Laird.h"
#include "tests/support/CardGameSim.h"

namespace lairdsim {

using Hand = SPK_3R1P_ShouPai;
using Play = SPK_3R1P_ChuPai;

struct Deal {
  std::vector<SLairdShouPai> hands = std::vector<SLairdShouPai>(3);
  BYTE diPai[3] = {};
};

inline Deal DealPack(std::mt19937& rng) {
  std::vector<BYTE> pack;
  for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id));
  pack.push_back(60);
  std::shuffle(pack.begin(), pack.end(), rng);
  Deal deal;
  for (int i = 0; i < 51; ++i) deal.hands[static_cast<size_t>(i % 3)].AddShouPai(pack[static_cast<size_t>(i)]);
  for (int i = 0; i < 3; ++i) deal.diPai[i] = pack[static_cast<size_t>(51 + i)];
  return deal;
}

// Bids 0 to 3 by the big cards held; the highest bid (the first seat of
// equal bids) takes the landlord's seat, a bid of 1 when nobody bids.
inline int Bid(const std::vector<SLairdShouPai>& hands, int& bid) {
  int landlord = 0;
  bid = 0;
  for (int seat = 0; seat < 3; ++seat) {
    const int mine = std::min(3, GetDaPaiNum_Laird(hands[static_cast<size_t>(seat)]) / 2);
    if (mine > bid) {
      bid = mine;
      landlord = seat;
    }
  }
  bid = std::max(bid, 1);
  return landlord;
}

struct Game {
  orvtest::GameOutcome outcome;
  int landlord = 0;
  int bid = 1;
  int bombs = 0;  // bombs and rockets played
  SMsgSToCJieSuan_Laird settlement;
};

inline bool IsBomb(const Play& play) { return play.type == climb::TYPE_ZHA || play.type == laird::TYPE_HUOJIAN; }

// Checks the store after every parse; the tests put their property checks
// here.
struct ParseCheck {
  virtual ~ParseCheck() = default;
  virtual bool Check(CPKRobotShouPai_Laird& robot, const Hand& hand) = 0;
};

// The computer player's decisions. A lead: the last play of the hand when
// one candidate is left, else the good lead completed with cards up to K.
// An answer: the cheap answer, the split answer, or a bomb when the player
// decides to bomb; partners are never answered.
struct RobotSeat {
  ParseCheck* check = nullptr;
  bool failed = false;

  void Parse(CPKRobotShouPai_Laird& robot, const Hand& hand) {
    robot.ParseShouPai(hand);
    if (check != nullptr && !check->Check(robot, hand)) failed = true;
  }
  bool Lead(const Hand& hand, Play& out) {
    CPKRobotShouPai_Laird robot;
    Parse(robot, hand);
    SPKChuData one;
    if (robot.IsOneChuPai(&one)) {
      ChangeChuPaiType_Laird(one, out);
      return true;
    }
    SPKChuData* cand = robot.GetPKChuData_Good();
    if (cand == nullptr) return false;
    robot.AddPKBuData_May(*cand, PK_K);
    ChangeChuPaiType_Laird(*cand, out);
    return true;
  }
  bool Answer(const Hand& hand, const Play& last, Play& out) {
    CPKRobotShouPai_Laird robot;
    Parse(robot, hand);
    SPKChuData* cand = orvtest::RobotAnswer(robot, last);
    if (cand == nullptr) return false;
    ChangeChuPaiType_Laird(*cand, out);
    return true;
  }
};

// Plays one deal to its end. With `robots` null the hint functions play
// (lead hints with a last-resort single, answer hints).
inline Game Play3(const Deal& deal, RobotSeat* robots) {
  Game game;
  std::vector<SLairdShouPai> seats = deal.hands;
  game.landlord = Bid(seats, game.bid);
  for (BYTE id : deal.diPai) seats[static_cast<size_t>(game.landlord)].AddShouPai(id);

  orvtest::CardTable<Hand, Play> table;
  table.seats = 3;
  table.maxTurns = 2000;
  table.classify = [](Play& p) { return GetChuPaiType_Laird(p); };
  table.compare = [](Play& a, Play& b) { return ComparePai_Laird(a, b); };
  table.over = [](const std::vector<int>& out) { return !out.empty(); };
  const int landlord = game.landlord;
  int& bombs = game.bombs;
  std::vector<Hand> left(seats.begin(), seats.end());
  const auto played = [&left, &bombs](int seat, const Play& play) {
    bombs += IsBomb(play) ? 1 : 0;
    for (int i = 0; i < play.count; ++i) left[static_cast<size_t>(seat)].DelShouPai(play.cards[i]);
  };
  table.lead = [robots, played](int seat, const Hand& hand, Play& out) {
    bool ok = false;
    if (robots != nullptr) {
      ok = robots->Lead(hand, out);
    } else {
      ok = GetFaPai_Laird(hand, out, 2) == 1;
      if (ok && out.type == 0) GetChuPaiType_Laird(out);
    }
    if (ok) played(seat, out);
    return ok;
  };
  table.answer = [robots, landlord, played](int seat, const Hand& hand, const Play& last, int lastSeat, Play& out) {
    if (IsATeam_Laird(static_cast<BYTE>(seat), static_cast<BYTE>(lastSeat), static_cast<BYTE>(landlord))) {
      return false;
    }
    const bool ok = robots != nullptr ? robots->Answer(hand, last, out) : GetChuPai_Laird(hand, last, out) == 1;
    if (ok) played(seat, out);
    return ok;
  };

  std::vector<Hand> hands(seats.begin(), seats.end());
  game.outcome = table.Run(hands, game.landlord);

  // The settlement: what is left in every hand and the scores.
  game.settlement.Clear();
  for (int seat = 0; seat < 3; ++seat) game.settlement.sShouPai[seat].SetShouPai(left[static_cast<size_t>(seat)]);
  if (!game.outcome.finishOrder.empty()) {
    const int winner = game.outcome.finishOrder.front();
    const bool landlordWins = winner == game.landlord;
    const int stake = game.bid << std::min(game.bombs, 20);
    game.settlement.byWinner = static_cast<BYTE>(winner);
    for (int seat = 0; seat < 3; ++seat) {
      const int sign = (seat == game.landlord) == landlordWins ? 1 : -1;
      game.settlement.nScore[seat] = sign * stake * (seat == game.landlord ? 2 : 1);
    }
  }
  return game;
}

}  // namespace lairdsim
