// Seeded games between the computer players of every card game that has
// one, written down play by play, with every choosing operation of the
// player asked on the hand at each turn and what the hands do under a run of
// adds and removes. Nothing here is random beyond the seeds, so two builds
// that behave alike write the same trace byte for byte: set ORV_ROBOT_TRACE
// to a file name to keep it, run this test alone (the log's sequence numbers
// count what the process logged before), and compare the files of two
// builds.
//
// The test itself checks what every game must hold: each play is legal and
// every game ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"
#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "base/games/OrvPKData_Guan.h"
#include "base/games/OrvPKData_Laird.h"
#include "base/games/OrvPKData_NN.h"
#include "base/games/OrvPKData_Ngn.h"
#include "base/games/OrvPKData_Q2Kou.h"
#include "base/games/SHShouPai.h"
#include "tests/games/ClimbTestUtil.h"
#include "tests/support/CardGameSim.h"
#include "tests/support/LogCapture.h"

namespace robottrace {

// Games a variant: the full comparison when a trace is written, fewer in
// the ordinary runs (the sanitizer build fewer still), which check that
// every game ends with legal plays.
int GamesPerVariant() {
  // With a trace file named, every build plays 120 games a variant, so the traces of two builds
  // line up; without one, sanitizer builds play 10 and others 40.
  if (std::getenv("ORV_ROBOT_TRACE") != nullptr) return 120;
#if defined(__SANITIZE_ADDRESS__)
  return 10;
#else
  return 40;
#endif
}

// The trace text that is compared, plus the games and turns counted, which the final check uses to
// ask for more than ten turns a game.
struct Trace {
  std::ostringstream text;
  int games = 0;
  int plays = 0;
};

// A candidate as type:value:xiang:extra followed by its card ids; null prints "-", so an operation
// that finds nothing still leaves a line.
std::string Cand(const SPKChuData* cand) {
  if (cand == nullptr) return "-";
  std::ostringstream s;
  s << int(cand->type) << ':' << int(cand->value) << ':' << int(cand->xiang) << ':' << int(cand->extra) << '[';
  for (size_t i = 0; i < cand->cards.size(); ++i) s << (i ? " " : "") << int(cand->cards[i].id);
  s << ']';
  return s.str();
}

// The whole store in its own iteration order, each group as " t<key>{...}" with its candidates one
// after another.
std::string Store(const CPKRobotShouPai& robot) {
  std::string s;
  for (const auto& entry : robot.candidates) {
    s += " t" + std::to_string(entry.first) + "{";
    for (const SPKChuData& cand : entry.second) s += Cand(&cand);
    s += "}";
  }
  return s;
}

// A short digest of the store, for the lines after every operation.
std::string StoreDigest(const CPKRobotShouPai& robot) {
  // A 64-bit hash: each byte is xored in and the result multiplied by the prime, then printed as
  // 16 hex digits.
  unsigned long long h = 14695981039346656037ull;
  for (char c : Store(robot)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // 16 hex digits and the terminator fit in 20 bytes.
  char text[20];
  std::snprintf(text, sizeof(text), "%016llx", h);
  return text;
}

// What the player gives for a choosing operation, and a digest of its store
// afterwards (the operations that cut or complete change the store).
template <typename Robot, typename Hand, typename Op>
void Ask(std::ostream& out, const char* name, const Hand& hand, Op op) {
  // A fresh robot per operation, so a call that cuts or completes the store cannot change what the
  // next one sees.
  Robot robot;
  robot.hostCount = 6;
  robot.ParseShouPai(hand);
  out << "  " << name << ' ' << op(robot) << " |" << StoreDigest(robot) << '\n';
}

template <typename Play>
SPKChuData AsCand(const Play& play) {
  // Rebuilds a table play as a candidate from its cards, type and value; the other fields are left
  // as a newly built SPKChuData has them.
  SPKChuData cand;
  for (int i = 0; i < play.count; ++i) cand.AddAPk(play.cards[i]);
  cand.type = play.type;
  cand.value = play.value;
  return cand;
}

// The operations both players share.
template <typename Robot, typename Hand, typename Play>
void AskShared(std::ostream& out, const Hand& hand, const Play* last) {
  {
    // This robot lives only in its own scope; the parse result, the full store, the counts and the
    // one-play check come from one parse.
    Robot robot;
    const int parsed = robot.ParseShouPai(hand);
    out << "  parse " << parsed << " |" << Store(robot) << '\n';
    out << "  counts " << robot.GetPkNum() << ' ' << robot.GetPkNum_Chu() << ' ' << robot.GetPkNum_Zha() << ' '
        << robot.GetPkNum_Min(PK_6) << ' ' << robot.GetPkNum_Min(PK_Q);
    // The highest and lowest for kinds 1 to 3, written as max/min.
    for (BYTE t = 1; t <= 3; ++t) out << ' ' << int(robot.GetPkType_Max(t)) << '/' << int(robot.GetPkType_Min(t));
    SPKChuData one;
    out << " one " << robot.IsOneChuPai(&one) << ' ' << Cand(&one) << '\n';
  }
  Ask<Robot>(out, "lian", hand, [](Robot& r) { return Cand(r.GetPKChuData_Lian()); });
  Ask<Robot>(out, "zha", hand, [](Robot& r) { return Cand(r.GetPKChuData_Zha()); });
  Ask<Robot>(out, "good", hand, [](Robot& r) { return Cand(r.GetPKChuData_Good()); });
  Ask<Robot>(out, "front", hand, [](Robot& r) { return Cand(r.GetPKChuData_Front()); });
  Ask<Robot>(out, "no1", hand, [](Robot& r) { return Cand(r.GetPKChuData_No(1, 0, 0)); });
  Ask<Robot>(out, "no23", hand, [](Robot& r) { return Cand(r.GetPKChuData_No(2, 3, 0)); });
  Ask<Robot>(out, "usezha", hand, [](Robot& r) { return std::to_string(r.IsCanUseZha()); });
  // Every filed candidate as the play to avoid or to start from.
  Robot parsed;
  parsed.ParseShouPai(hand);
  std::vector<SPKChuData> givens;
  for (const auto& entry : parsed.candidates) givens.insert(givens.end(), entry.second.begin(), entry.second.end());
  // The play to answer is added, so "no" and "can" are also asked against the real play on the
  // table.
  if (last != nullptr) givens.push_back(AsCand(*last));
  for (const SPKChuData& given : givens) {
    for (int bomb = 0; bomb < 2; ++bomb) {
      Ask<Robot>(out, bomb ? "nob" : "no", hand, [&given, bomb](Robot& r) {
        // A copy, so the call gets a candidate it may change while given stays the same for the
        // next operation.
        SPKChuData g = given;
        return Cand(r.GetPKChuData_No(g, bomb));
      });
    }
    Ask<Robot>(out, "can", hand, [&given](Robot& r) {
      SPKChuData g = given;
      return Cand(r.GetPKChuData_Can(g));
    });
  }
  // The operations below need a play to answer, so a lead stops here.
  if (last == nullptr) return;
  Ask<Robot>(out, "zi", hand, [last](Robot& r) {
    Play l = *last;
    return Cand(r.GetPKChuData_Zi(l));
  });
  for (int force = 0; force < 2; ++force) {
    Ask<Robot>(out, force ? "taf" : "ta", hand, [last, force](Robot& r) {
      Play l = *last;
      return Cand(r.GetPKChuData_Ta(l, force));
    });
  }
  Ask<Robot>(out, "zhal", hand, [last](Robot& r) {
    Play l = *last;
    return Cand(r.GetPKChuData_Zha(l));
  });
}

// The one-pack players also complete candidates.
template <typename Robot, typename Hand, typename Play>
void AskClimb(std::ostream& out, const Hand& hand, const Play* last) {
  AskShared<Robot>(out, hand, last);
  Robot parsed;
  parsed.ParseShouPai(hand);
  // Each candidate is asked at three bounds; inside the fresh robot it is found again by group key
  // and index, which holds while parsing the same hand files the same candidates.
  for (const auto& entry : parsed.candidates) {
    for (size_t i = 0; i < entry.second.size(); ++i) {
      for (BYTE bound : {PK_8, PK_K, PK_DAWANG}) {
        Ask<Robot>(out, "may", hand, [&entry, i, bound](Robot& r) {
          SPKChuData* cand = &r.candidates[entry.first][i];
          const int done = r.AddPKBuData_May(*cand, bound);
          return std::to_string(done) + " " + Cand(cand);
        });
      }
    }
  }
}

// One variant: deal sizes, pack, the classify and compare the table judges plays with, the
// players' lead and answer, and ask, which writes the operation lines for a hand.
template <typename Hand, typename Play>
struct Game {
  const char* name;
  int seats;
  int perSeat;
  std::vector<BYTE> pack;
  std::function<BYTE(Play&)> classify;
  std::function<int(Play&, Play&)> compare;
  // Lead / answer decisions; null passes.
  std::function<bool(const Hand&, Play&)> lead;
  std::function<bool(const Hand&, const Play&, Play&)> answer;
  std::function<void(std::ostream&, const Hand&, const Play*)> ask;
};

template <typename Hand, typename Play>
void PlayGames(Trace& trace, const Game<Hand, Play>& game, unsigned seed) {
  // rng deals every game of the variant, so the deals depend only on the seed and the order of
  // games.
  std::mt19937 rng(seed);
  std::ostream& out = trace.text;
  orvtest::CardTable<Hand, Play> table;
  table.seats = game.seats;
  table.classify = game.classify;
  table.compare = game.compare;
  // A game ends as soon as any seat has finished.
  table.over = [](const std::vector<int>& finished) { return !finished.empty(); };
  // Each turn writes the hand, every operation asked of it, then the play; plays counts passes as
  // turns too.
  table.lead = [&](int seat, const Hand& hand, Play& play) {
    out << "lead s" << seat << " [" << orvtest::CardList(hand) << "]\n";
    game.ask(out, hand, nullptr);
    const bool ok = game.lead(hand, play);
    out << "> " << (ok ? orvtest::DescribePlay(play) : "none") << '\n';
    ++trace.plays;
    return ok;
  };
  table.answer = [&](int seat, const Hand& hand, const Play& last, int, Play& play) {
    out << "answer s" << seat << " [" << orvtest::CardList(hand) << "] to " << orvtest::DescribePlay(last) << '\n';
    game.ask(out, hand, &last);
    const bool ok = game.answer(hand, last, play);
    out << "> " << (ok ? orvtest::DescribePlay(play) : "pass") << '\n';
    ++trace.plays;
    return ok;
  };
  const int games = GamesPerVariant();
  for (int g = 0; g < games; ++g) {
    // srand gets a seed per game, so anything drawing on rand() starts each game from a fixed
    // state whatever earlier games drew.
    srand(seed + static_cast<unsigned>(g));
    std::vector<Hand> hands = climbtest::Deal<Hand>(rng, game.pack, game.seats, game.perSeat);
    out << "game " << game.name << ' ' << g << '\n';
    // The starting seat rotates with the game number: seat g % seats leads game g.
    const orvtest::GameOutcome result = table.Run(hands, g % game.seats);
    out << "end " << result.ended << ' ' << result.plays << ' ' << result.failure << '\n';
    EXPECT_TRUE(result.failure.empty()) << game.name << ' ' << g << ": " << result.failure;
    EXPECT_TRUE(result.ended) << game.name << ' ' << g;
    ++trace.games;
  }
}

template <typename Robot, typename Hand, typename Play>
Game<Hand, Play> ClimbGame(const char* name, int seats, int perSeat, std::vector<BYTE> pack,
                           BYTE (*classify)(Play&), int (*compare)(Play&, Play&),
                           void (*change)(SPKChuData&, Play&)) {
  // The lead, answer and ask callbacks start empty and are set below.
  Game<Hand, Play> game{name, seats, perSeat, std::move(pack), classify, compare, {}, {}, {}};
  game.lead = [change](const Hand& hand, Play& out) {
    Robot robot;
    robot.ParseShouPai(hand);
    SPKChuData one;
    // A hand that can go out in one play plays it; otherwise the best candidate is completed up to
    // PK_K first.
    if (robot.IsOneChuPai(&one)) {
      change(one, out);
      return true;
    }
    SPKChuData* cand = robot.GetPKChuData_Good();
    if (cand == nullptr) return false;
    // Whether or not the completion adds cards, the candidate is converted and played as it
    // stands.
    robot.AddPKBuData_May(*cand, PK_K);
    change(*cand, out);
    return true;
  };
  game.answer = [change](const Hand& hand, const Play& last, Play& out) {
    Robot robot;
    robot.ParseShouPai(hand);
    // Answers come from the same helper for every variant, so the games differ only in rules and
    // players.
    SPKChuData* cand = orvtest::RobotAnswer(robot, last);
    if (cand == nullptr) return false;
    change(*cand, out);
    return true;
  };
  game.ask = [](std::ostream& out, const Hand& hand, const Play* last) { AskClimb<Robot>(out, hand, last); };
  return game;
}

template <typename Robot, typename Hand>
Game<Hand, SPK_4R2P_ChuPai> KouGame(const char* name, const SKouRules& rules, int seats) {
  using Play = SPK_4R2P_ChuPai;
  // Two packs: ids 4 to 56 and 60, then the same ids plus 80 (84 to 136 and 140), 108 cards.
  std::vector<BYTE> pack;
  for (int p = 0; p < 2; ++p) {
    for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id + 80 * p));
    pack.push_back(static_cast<BYTE>(60 + 80 * p));
  }
  Game<Hand, Play> game{name, seats, 27, pack, {}, {}, {}, {}, {}};
  // rules is held by reference, so the SKouRules passed in must outlive the game; the test passes
  // globals.
  game.classify = [&rules](Play& p) { return kou::Classify(rules, p); };
  game.compare = [&rules](Play& a, Play& b) { return kou::ComparePlay(rules, a, b); };
  game.lead = [](const Hand& hand, Play& out) {
    Robot robot;
    robot.ParseShouPai(hand);
    SPKChuData* cand = robot.GetPKChuData_Good();
    if (cand == nullptr) return false;
    kou::ChangeChuPaiType(*cand, out);
    return true;
  };
  game.answer = [](const Hand& hand, const Play& last, Play& out) {
    Robot robot;
    robot.ParseShouPai(hand);
    SPKChuData* cand = orvtest::RobotAnswer(robot, last);
    if (cand == nullptr) return false;
    kou::ChangeChuPaiType(*cand, out);
    return true;
  };
  game.ask = [](std::ostream& out, const Hand& hand, const Play* last) { AskShared<Robot>(out, hand, last); };
  return game;
}

// Adds and removes on a hand, with what each returns and the hand after.
template <typename Hand>
void HandRun(std::ostream& out, const char* name, unsigned seed, int lastId) {
  std::mt19937 rng(seed);
  Hand hand;
  out << "hand " << name << '\n';
  for (int step = 0; step < 4000; ++step) {
    // Ids run from 0 to lastId, so adds and removes also meet ids no hand should take.
    const BYTE id = static_cast<BYTE>(rng() % static_cast<unsigned>(lastId + 1));
    BYTE removed = 0;
    int r = 0;
    // Two steps in six add, one removes by id, one removes by id >> 2 as the kind, one asks both
    // have-checks, one compares.
    switch (rng() % 6) {
      case 0:
      case 1: r = hand.AddShouPai(id); break;
      case 2: r = hand.DelShouPai(id); break;
      case 3: r = hand.DelShouPaiByType(static_cast<BYTE>(id >> 2), removed); break;
      // Both answers in one number: the by-id check in the tens, the by-kind check in the units,
      // so 11 means both held.
      case 4: r = hand.IsHaveShouPai(id) * 10 + hand.IsHaveShouPaiByType(static_cast<BYTE>(id >> 2)); break;
      default:
        // One compare step in eight clears the hand first, so the runs also grow again from empty.
        if (rng() % 8 == 0) hand.ClearShouPai();
        r = hand.CompareShouPai(id, static_cast<BYTE>(rng() % 256));
    }
    out << int(id) << '=' << r << '/' << int(removed) << " [" << orvtest::CardList(hand) << "]\n";
  }
}

template <typename Hand>
void HandRunNoCase(std::ostream& out, const char* name, unsigned seed) {
  std::mt19937 rng(seed);
  Hand hand;
  out << "hand nocase " << name << '\n';
  for (int step = 0; step < 2000; ++step) {
    // Ids 0 to 140, the range of the two-pack hands this is run on.
    const BYTE id = static_cast<BYTE>(rng() % 141);
    BYTE removed = 0;
    int r = 0;
    // Half the steps add, a quarter remove with DelShouPaiNoCase and a quarter ask
    // IsHaveShouPaiNoCase.
    if (rng() % 2) {
      r = hand.AddShouPai(id);
    } else if (rng() % 2) {
      r = hand.DelShouPaiNoCase(id, removed);
    } else {
      r = hand.IsHaveShouPaiNoCase(id);
    }
    out << int(id) << '=' << r << '/' << int(removed) << " [" << orvtest::CardList(hand) << "]\n";
  }
}

// The Kou player's filing steps, which the games never drive into their
// impossible states.
struct KouFiling : CPKRobotShouPai_Kou {
  // The using lines make the Kou player's filing steps callable from this test.
  explicit KouFiling(const SKouRules& rules) : CPKRobotShouPai_Kou(rules) {}
  using CPKRobotShouPai_Kou::AddChuPai;
  using CPKRobotShouPai_Kou::AddChuPai_DaWang;
  using CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex;
  using CPKRobotShouPai_Kou::FileCandidate;
};

template <typename Hand>
Hand RandomHand(std::mt19937& rng, int n, int lastId) {
  Hand hand;
  // Ids from 4 to lastId inclusive, repeats allowed: with lastId 55 they run 4 to 55.
  for (int i = 0; i < n; ++i) hand.AddShouPai(static_cast<BYTE>(4 + rng() % static_cast<unsigned>(lastId - 3)));
  return hand;
}

// Filings the counts promise cards for that the hand may lack, runs short
// of their minimum, joker bombs with the wrong jokers and candidates that
// make no play: each is logged and dropped.
void ImpossibleFilings(std::ostream& out) {
  std::mt19937 rng(99);
  for (int round = 0; round < 400; ++round) {
    // Counts for kinds lo to hi only, 1 to 15 with at most six kinds in a row; slot 0 stays 0.
    BYTE counts[16] = {};
    const int lo = static_cast<int>(1 + rng() % 15);
    const int hi = std::min(15, lo + static_cast<int>(rng() % 6));
    for (int s = lo; s <= hi; ++s) counts[s] = static_cast<BYTE>(rng() % 4);
    const BYTE kind = static_cast<BYTE>(rng() % 24);
    const int held = static_cast<int>(4 + rng() % 17);
    CPKRobotShouPai_Guan guan;
    SGuanShouPai guanHand = RandomHand<SGuanShouPai>(rng, held, 55);
    guan.AddChuPai(guanHand, counts, kind);
    CPKRobotShouPai_Laird laird;
    SLairdShouPai lairdHand = RandomHand<SLairdShouPai>(rng, held, 60);
    laird.AddChuPai(lairdHand, counts, kind);
    // The rules alternate by round, and the Kou hand gets 15 cards more than the other two.
    KouFiling kou(round % 2 ? g_sKouRules_Q2Kou : g_sKouRules_2B_2Kou);
    S2B_2KouShouPai kouHand = RandomHand<S2B_2KouShouPai>(rng, held + 15, 140);
    kou.AddChuPai(kouHand, counts, kind);
    SPKChuData odd;
    // Three random cards with no type or value set, a candidate that makes no play.
    for (int i = 0; i < 3; ++i) odd.AddAPk(static_cast<BYTE>(4 + rng() % 52));
    const int filed = kou.FileCandidate(odd);
    // Joker counts of 0 to 3 and 0 to 2, so some ask for more jokers than the hand holds.
    BYTE bigWild = static_cast<BYTE>(rng() % 4), smallWild = static_cast<BYTE>(rng() % 3);
    const int wild = kou.AddChuPai_DaWang(kouHand, bigWild, smallWild);
    const int wildEx = kou.AddChuPai_DaWang_Ex(counts, kouHand, bigWild, smallWild);
    out << "filing " << round << ' ' << filed << ' ' << wild << ' ' << wildEx << ' ' << int(bigWild) << ' '
        << int(smallWild) << " |" << Store(guan) << " |" << Store(laird) << " |" << Store(kou) << '\n';
  }
  // A rocket promised with one joker too few.
  CPKRobotShouPai_Laird laird;
  SLairdShouPai hand;
  hand.AddShouPai(56);
  // The counts ask for two cards of kind 15 and one of 14, while the hand holds only id 56.
  const BYTE counts[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
  laird.AddChuPai(hand, counts, 14);
  out << "rocket |" << Store(laird) << " [" << orvtest::CardList(hand) << "]\n";
}

TEST(RobotPlayTrace, SeededGamesPlayLegallyToTheEnd) {
  // Collects everything logged while the test runs, so the dropped filings show up in the trace.
  orvtest::LogCapture log;
  Trace trace;
  // Each variant has its own seed, so adding or moving one variant leaves the others' games alone.
  PlayGames(trace,
            ClimbGame<CPKRobotShouPai_Guan, SGuanShouPai, SPK_3R1P_ChuPai>(
                "guan", 2, 16, climbtest::Pack48(), GetChuPaiType_Guan, ComparePai_Guan, ChangeChuPaiType_Guan),
            2005);
  PlayGames(trace,
            ClimbGame<CPKRobotShouPai_Ngn, SNgnShouPai, SPK_3R1P_ChuPai>(
                "ngn", 2, 16, climbtest::Pack48(), GetChuPaiType_Ngn, ComparePai_Ngn, ChangeChuPaiType_Ngn),
            2010);
  PlayGames(trace,
            ClimbGame<CPKRobotShouPai_Laird, SLairdShouPai, SPK_3R1P_ChuPai>(
                "laird", 3, 17, climbtest::Pack54(), GetChuPaiType_Laird, ComparePai_Laird, ChangeChuPaiType_Laird),
            2002);
  PlayGames(trace, KouGame<CPKRobotShouPai_2B_2K, S2B_2KouShouPai>("2b2k", g_sKouRules_2B_2Kou, 2), 2007);
  PlayGames(trace, KouGame<CPKRobotShouPai_2K, S2KouShouPai>("2k", g_sKouRules_2Kou, 4), 2003);
  PlayGames(trace, KouGame<CPKRobotShouPai_B2K, SB2KouShouPai>("b2k", g_sKouRules_B2Kou, 4), 2004);
  PlayGames(trace, KouGame<CPKRobotShouPai_Q2K, SQ2KouShouPai>("q2k", g_sKouRules_Q2Kou, 4), 2006);

  // Each hand kind runs with its own seed and the highest id of its packs.
  HandRun<SPK_3R1P_ShouPai>(trace.text, "3r1p", 1, 60);
  HandRun<SPK_4R1P_ShouPai>(trace.text, "4r1p", 2, 140);
  HandRun<SPK_4R2P_ShouPai>(trace.text, "4r2p", 3, 140);
  HandRun<SGuanShouPai>(trace.text, "guan", 4, 60);
  HandRun<SNNShouPai>(trace.text, "nn", 5, 140);
  HandRun<SSHShouPai>(trace.text, "sh", 6, 140);
  HandRun<S2B_2KouShouPai>(trace.text, "2b2k", 7, 140);
  HandRunNoCase<SPK_4R1P_ShouPai>(trace.text, "4r1p", 8);
  HandRunNoCase<SPK_4R2P_ShouPai>(trace.text, "4r2p", 9);

  ImpossibleFilings(trace.text);

  // The log without its times and the source lines a refactor moves: an
  // entry's fields stand two spaces apart, the time second, the line last.
  std::istringstream logged(log.Finish());
  trace.text << "log " << log.ok() << '\n';
  for (std::string entry; std::getline(logged, entry);) {
    while (!entry.empty() && (entry.back() == '\r' || entry.back() == ' ')) entry.pop_back();
    const size_t time = entry.find("  ");
    const size_t timeEnd = time == std::string::npos ? time : entry.find("  ", time + 2);
    const size_t line = entry.rfind("  ");
    // Only with at least three separators: "A  T  msg  L" becomes "A  #  msg  #". With two
    // separators line equals timeEnd and the entry stays as it is.
    if (timeEnd != std::string::npos && line > timeEnd) {
      entry = entry.substr(0, time + 2) + "#" + entry.substr(timeEnd, line + 2 - timeEnd) + "#";
    }
    trace.text << entry << '\n';
  }

  const std::string text = trace.text.str();
  // The summary goes to stdout whether or not a trace file is written.
  std::printf("robot trace: %d games, %d turns, %zu bytes\n", trace.games, trace.plays, text.size());
  if (const char* path = std::getenv("ORV_ROBOT_TRACE")) {
    // Binary mode keeps the bytes as they are, so traces from two platforms compare byte for byte.
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // More than ten turns a game on average shows the players really played and did not pass the
  // games away.
  EXPECT_GT(trace.plays, trace.games * 10);
}

}  // namespace robottrace
