// Hands that hold one card id twice, as a broken or hostile hand image can
// carry them: every card game's hints and computer player still play only
// cards the hand holds, and what they hand out stays a legal play. The
// inputs the fuzz targets found come first, then random deals with one id
// repeated, over the 双扣 family, the 48-card games and 斗地主.
#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"
#include "base/games/OrvPKData_2Kou.h"
#include "base/games/OrvPKData_B2Kou.h"
#include "base/games/OrvPKData_Guan.h"
#include "base/games/OrvPKData_Laird.h"
#include "base/games/OrvPKData_Ngn.h"
#include "base/games/OrvPKData_Q2Kou.h"
#include "base/games/OrvPKData_Tantivy.h"
#include "tests/games/KouSim.h"
#include "tests/support/CardPlayProps.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Fewer deals under AddressSanitizer, where each deal runs much slower.
constexpr int kDeals = 60;
#else
constexpr int kDeals = 400;
#endif

// `n` cards of a shuffled pack, then up to three ids written over other
// slots; half the hands are sorted again afterwards.
template <typename Hand, typename Sort>
Hand RepeatedIdHand(std::mt19937& rng, std::vector<BYTE> pack, int n, Sort sort) {
  // The pack arrives by value, so shuffling leaves the caller's pack as it was.
  std::shuffle(pack.begin(), pack.end(), rng);
  Hand hand;
  for (int i = 0; i < n; ++i) hand.AddShouPai(pack[static_cast<size_t>(i)]);
  // One to three repeats, each copying from a random slot over another random slot.
  const int repeats = 1 + static_cast<int>(rng() % 3);
  for (int k = 0; k < repeats; ++k) {
    const int from = static_cast<int>(rng() % static_cast<unsigned>(n));
    hand = orvtest::WithRepeatedId(hand, from, static_cast<int>(rng() % static_cast<unsigned>(n)));
  }
  // About half the hands are sorted by the game's own sort; the rest keep their raw order.
  if (rng() % 2) sort(hand);
  return hand;
}

// ---------------------------------------------------------------------------
// 双扣 family
// ---------------------------------------------------------------------------

using KouHand = SPK_4R2P_ShouPai;
using KouPlay = SPK_4R2P_ChuPai;

KouHand KouHandOf(const std::vector<BYTE>& ids) {
  // Image order, as a hand image is read.
  KouHand hand;
  // Ids are written directly in the given order, with no sort and no checks, so repeated ids stay
  // as given.
  for (BYTE id : ids) hand.cards[hand.count++] = id;
  return hand;
}

struct KouGame {
  const char* name;
  const SKouRules* rules;
};
// The order here matches the robot types paired with each game in the test below.
const KouGame kKouGames[] = {
    {"二人百变双扣", &g_sKouRules_2B_2Kou},
    {"双扣", &g_sKouRules_2Kou},
    {"百变双扣", &g_sKouRules_B2Kou},
    {"千变双扣", &g_sKouRules_Q2Kou},
};

// Two jokers of one id and one of each other kind: the answer hint gave the
// four jokers of a full deal, one of which the hand does not hold.
TEST(RepeatedIdHands, KouHintsFoundByTheFuzzer) {
  struct Case {
    const char* what;
    std::vector<BYTE> hand;
  };
  // Raw hand images exactly as the fuzz targets found them.
  const Case cases[] = {
      {"big joker twice, one small joker of each pack", {0x31, 0x24, 0x38, 0x3c, 0x3c, 0x88}},
      {"second big joker twice", {0x38, 0x8c, 0x88, 0x8c, 0x10}},
      {"small joker twice beside both big jokers", {0x3c, 0x38, 0x8c, 0x38, 0x05, 0x06}},
  };
  for (const KouGame& game : kKouGames) {
    const SKouRules& r = *game.rules;
    auto classify = [&r](KouPlay& p) { return kou::Classify(r, p); };
    auto compare = [&r](KouPlay& a, KouPlay& b) { return kou::ComparePlay(r, a, b); };
    for (const Case& c : cases) {
      const KouHand hand = KouHandOf(c.hand);
      // An empty previous play: GetChuPai answers nothing, and GetFaPai leads.
      const KouPlay nothing;
      // Runs each call with the last flag both off and on.
      for (int wild = 0; wild <= 1; ++wild) {
        KouPlay out;
        // Returning no play is allowed; only a returned play has to be legal.
        if (kou::GetChuPai(r, hand, nothing, out, wild)) {
          EXPECT_TRUE(orvtest::IsLegalAnswer(hand, out, nothing, classify, compare)) << game.name << ": " << c.what;
        }
        if (kou::GetFaPai(r, hand, out, 0, wild)) {
          EXPECT_TRUE(orvtest::IsLegalLead(hand, out, classify)) << game.name << ": " << c.what;
        }
      }
    }
  }
}

template <typename Robot>
void KouRepeatedIdHands(const KouGame& game, unsigned seed) {
  const SKouRules& r = *game.rules;
  auto classify = [&r](KouPlay& p) { return kou::Classify(r, p); };
  auto compare = [&r](KouPlay& a, KouPlay& b) { return kou::ComparePlay(r, a, b); };
  auto sort = [&r](KouHand& h) { kou::SortShouPai(r, h, 1); };
  std::mt19937 rng(seed);
  const std::vector<BYTE> pack = kousim::DoublePack();
  std::vector<KouPlay> lasts;
  int answers = 0;
  for (int deal = 0; deal < kDeals; ++deal) {
    // Hands of 2 to 27 cards from the double pack.
    const int n = 2 + static_cast<int>(rng() % 26);
    const KouHand hand = RepeatedIdHand<KouHand>(rng, pack, n, sort);
    const std::string where = std::string(game.name) + " [" + orvtest::CardList(hand) + "]";
    KouPlay out;
    // Every lead found becomes a play for later hands to answer, so answers face plays made from
    // other deals too.
    for (int avoid = 0; avoid <= 3; ++avoid) {
      for (int wild = 0; wild <= 1; ++wild) {
        if (!kou::GetFaPai(r, hand, out, static_cast<BYTE>(avoid), wild)) continue;
        ASSERT_TRUE(orvtest::IsLegalLead(hand, out, classify)) << where;
        lasts.push_back(out);
      }
    }
    Robot lead;
    if (lead.ParseShouPai(hand) == 1) {
      if (SPKChuData* cand = lead.GetPKChuData_Good()) {
        ASSERT_TRUE(orvtest::CandidateFromHand(hand, *cand)) << where;
      }
    }
    for (int k = 0; k < 8 && !lasts.empty(); ++k) {
      KouPlay last = lasts[rng() % lasts.size()];
      for (int wild = 0; wild <= 1; ++wild) {
        if (!kou::GetChuPai(r, hand, last, out, wild)) continue;
        ++answers;
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare)) << where;
      }
      if (kou::GetChuPai_DanDui(r, hand, last, out)) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare)) << where;
      }
      for (int way = 0; way < 3; ++way) {
        // A fresh robot for each way, so one way's parse cannot affect the next.
        Robot robot;
        if (robot.ParseShouPai(hand) != 1) break;
        robot.hostCount = 6;
        // Way 0, 1 and 2 ask the robot for GetPKChuData_Zi, _Ta and _Zha in turn.
        SPKChuData* cand = way == 0 ? robot.GetPKChuData_Zi(last)
                                    : (way == 1 ? robot.GetPKChuData_Ta(last, 1) : robot.GetPKChuData_Zha(last));
        if (cand != nullptr) {
          ASSERT_TRUE(orvtest::CandidateFromHand(hand, *cand)) << where << " way " << way;
        }
      }
    }
    // Caps the pool: once it passes 400 plays, the oldest 200 are dropped.
    if (lasts.size() > 400) lasts.erase(lasts.begin(), lasts.begin() + 200);
  }
  // More answers than deals shows that the legality checks actually ran and did not all skip.
  EXPECT_GT(answers, kDeals) << game.name;
}

TEST(RepeatedIdHands, KouHintsAndComputerPlayersPlayHeldCards) {
  // Fixed seeds make any failing hand come back on every run.
  KouRepeatedIdHands<CPKRobotShouPai_2B_2K>(kKouGames[0], 2007);
  KouRepeatedIdHands<CPKRobotShouPai_2K>(kKouGames[1], 2003);
  KouRepeatedIdHands<CPKRobotShouPai_B2K>(kKouGames[2], 2004);
  KouRepeatedIdHands<CPKRobotShouPai_Q2K>(kKouGames[3], 2006);
}

// ---------------------------------------------------------------------------
// One-pack climbing games
// ---------------------------------------------------------------------------

using ClimbHand = SPK_3R1P_ShouPai;
using ClimbPlay = SPK_3R1P_ChuPai;

// The 48-card games' hints, and their computer player where they have one.
template <typename Robot>
void ClimbRepeatedIdHands(const char* name, const SClimbRules& r, unsigned seed) {
  auto classify = [&r](ClimbPlay& p) { return r.classify(p); };
  auto compare = [&r](ClimbPlay& a, ClimbPlay& b) { return r.compare(a, b); };
  auto sort = [&r](ClimbHand& h) { climb::SortShouPai(r, h, 1); };
  std::mt19937 rng(seed);
  std::vector<BYTE> pack(48);
  climb::Fill48(pack.data());
  std::vector<ClimbPlay> lasts;
  int answers = 0;
  for (int deal = 0; deal < kDeals; ++deal) {
    // Hands of 2 to 20 cards from the 48-card pack.
    const int n = 2 + static_cast<int>(rng() % 19);
    const ClimbHand hand = RepeatedIdHand<ClimbHand>(rng, pack, n, sort);
    const std::string where = std::string(name) + " [" + orvtest::CardList(hand) + "]";
    ClimbPlay out;
    for (int mode = 0; mode <= 3; ++mode) {
      if (!climb::GetFaPai(r, hand, out, static_cast<BYTE>(mode))) continue;
      ASSERT_TRUE(orvtest::IsLegalLead(hand, out, classify)) << where;
      lasts.push_back(out);
    }
    for (int k = 0; k < 8 && !lasts.empty(); ++k) {
      ClimbPlay last = lasts[rng() % lasts.size()];
      if (climb::GetChuPai(r, hand, last, out)) {
        ++answers;
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare)) << where;
      }
      if (climb::GetChuPai_DanDui(r, hand, last, out)) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare)) << where;
      }
      // A void Robot marks a game with no computer player, and if constexpr drops all robot code
      // for it.
      if constexpr (!std::is_void_v<Robot>) {
        for (int way = 0; way < 3; ++way) {
          Robot robot;
          if (robot.ParseShouPai(hand) != 1) break;
          SPKChuData* cand = way == 0 ? robot.GetPKChuData_Zi(last)
                                      : (way == 1 ? robot.GetPKChuData_Ta(last, 1) : robot.GetPKChuData_Zha(last));
          if (cand != nullptr) {
            ASSERT_TRUE(orvtest::CandidateFromHand(hand, *cand)) << where << " way " << way;
          }
        }
      }
    }
    if constexpr (!std::is_void_v<Robot>) {
      Robot robot;
      if (robot.ParseShouPai(hand) == 1) {
        if (SPKChuData* cand = robot.GetPKChuData_Good()) {
          // The candidate is checked after AddPKBuData_May has changed it, so that change must
          // also keep to held cards.
          robot.AddPKBuData_May(*cand, PK_2);
          ASSERT_TRUE(orvtest::CandidateFromHand(hand, *cand)) << where;
        }
      }
    }
    if (lasts.size() > 400) lasts.erase(lasts.begin(), lasts.begin() + 200);
  }
  EXPECT_GT(answers, kDeals) << name;
}

TEST(RepeatedIdHands, ClimbHintsAndComputerPlayersPlayHeldCards) {
  ClimbRepeatedIdHands<CPKRobotShouPai_Guan>("关牌", g_sClimbRules_Guan, 2005);
  ClimbRepeatedIdHands<CPKRobotShouPai_Ngn>("2010", g_sClimbRules_Ngn, 2010);
  ClimbRepeatedIdHands<void>("跑得快", g_sClimbRules_Tantivy, 2001);
}

TEST(RepeatedIdHands, LairdHintsAndComputerPlayerPlayHeldCards) {
  auto classify = [](ClimbPlay& p) { return GetChuPaiType_Laird(p); };
  auto compare = [](ClimbPlay& a, ClimbPlay& b) { return ComparePai_Laird(a, b); };
  auto sort = [](ClimbHand& h) { SortShouPai_Laird(h, 1); };
  std::mt19937 rng(2002);
  std::vector<BYTE> pack;
  // Ids 4-56 plus 60 make this game's pack.
  for (int id = 4; id <= 56; ++id) pack.push_back(static_cast<BYTE>(id));
  pack.push_back(60);
  std::vector<ClimbPlay> lasts;
  int answers = 0;
  for (int deal = 0; deal < kDeals; ++deal) {
    const int n = 2 + static_cast<int>(rng() % 19);
    const ClimbHand hand = RepeatedIdHand<ClimbHand>(rng, pack, n, sort);
    const std::string where = "[" + orvtest::CardList(hand) + "]";
    ClimbPlay out;
    for (int avoid = 0; avoid <= 3; ++avoid) {
      if (!GetFaPai_Laird(hand, out, static_cast<BYTE>(avoid))) continue;
      // Leads here are checked only for coming from the hand, and only those the game classifies
      // as a play type enter the pool.
      ASSERT_TRUE(orvtest::PlayFromHand(hand, out)) << where;
      if (GetChuPaiType_Laird(out) != 0) lasts.push_back(out);
    }
    for (int k = 0; k < 8 && !lasts.empty(); ++k) {
      ClimbPlay last = lasts[rng() % lasts.size()];
      if (GetChuPai_Laird(hand, last, out)) {
        ++answers;
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare)) << where;
      }
      if (GetChuPai_DanDui_Laird(hand, last, out)) {
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, classify, compare)) << where;
      }
      for (int way = 0; way < 3; ++way) {
        CPKRobotShouPai_Laird robot;
        if (robot.ParseShouPai(hand) != 1) break;
        SPKChuData* cand = way == 0 ? robot.GetPKChuData_Zi(last)
                                    : (way == 1 ? robot.GetPKChuData_Ta(last, 1) : robot.GetPKChuData_Zha(last));
        if (cand != nullptr) {
          ASSERT_TRUE(orvtest::CandidateFromHand(hand, *cand)) << where << " way " << way;
        }
      }
    }
    CPKRobotShouPai_Laird robot;
    if (robot.ParseShouPai(hand) == 1) {
      if (SPKChuData* cand = robot.GetPKChuData_Good()) {
        // As with the 48-card games, the candidate is checked after AddPKBuData_May, here called
        // with PK_K.
        robot.AddPKBuData_May(*cand, PK_K);
        ASSERT_TRUE(orvtest::CandidateFromHand(hand, *cand)) << where;
      }
    }
    if (lasts.size() > 400) lasts.erase(lasts.begin(), lasts.begin() + 200);
  }
  // More answers than deals shows the answer checks ran.
  EXPECT_GT(answers, kDeals);
}

}  // namespace
