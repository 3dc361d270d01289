/*
 * Checks the hint functions of the two-pack game: choosing a lead, an answer that beats a last
 * play, a high single or pair, and sets of weak and strong types. Hands are built from card types
 * through the shared test helpers, and a last play is built by typing its ids with
 * GetChuPaiType_2B_2Kou. The rule tests pin exact choices on small hands. The property test deals
 * random hands from a seeded shuffle of a double pack. It checks every hint against the shared
 * legality predicates, using the two-pack classifier and comparer.
 */
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvPKData_2B_2Kou.h"
#include "tests/games/GameTestCommon.h"
#include "tests/games/KouOracle.h"
#include "tests/games/KouSim.h"
#include "tests/games/KouTestUtil.h"
#include "tests/support/CardPlayProps.h"

namespace {

using gametest::A, gametest::K, gametest::Q, gametest::BW, gametest::SW;
using koutest::Hand2B, koutest::Classify2B, koutest::Compare2B;

std::vector<BYTE> HintIds(std::initializer_list<int> types) { return kouoracle::Cards(types); }

// GetChuPaiType_2B_2Kou fills in type and value, so the play can serve as a last play; type 0
// means the ids form no play.
SPK_4R2P_ChuPai HintPlay(const std::vector<BYTE>& ids) {
  SPK_4R2P_ChuPai play;
  for (BYTE id : ids) play.AddPai(id);
  GetChuPaiType_2B_2Kou(play);
  return play;
}

// Sorting the types makes comparisons independent of card order and of which pack a card came
// from.
std::vector<int> HintTypes(const SPK_4R2P_ChuPai& play) {
  std::vector<int> t;
  for (int i = 0; i < play.count; ++i) t.push_back(GetPKTypeByID_2(play.cards[i]));
  std::sort(t.begin(), t.end());
  return t;
}


// ---------------------------------------------------------------------------
// The rules' own examples

TEST(Hints2B, LeadsTheWholeHandWhenItIsOnePlay) {
  SPK_4R2P_ChuPai out;
  // The third argument is what to avoid and the fourth allows wild cards. Four 7s lead as type 4,
  // and 3 to 6 plus a big joker lead whole as type 11.
  ASSERT_EQ(GetFaPai_2B_2Kou(Hand2B(HintIds({7, 7, 7, 7})), out, 0, 1), 1);
  EXPECT_EQ(out.type, 4);
  EXPECT_EQ(out.count, 4);
  ASSERT_EQ(GetFaPai_2B_2Kou(Hand2B(HintIds({3, 4, 5, 6, BW})), out, 0, 1), 1);
  EXPECT_EQ(out.type, 11);
  S2B_2KouShouPai empty;
  // An empty hand gives no lead.
  EXPECT_EQ(GetFaPai_2B_2Kou(empty, out, 0, 1), 0);
}

TEST(Hints2B, LeadPrefersRunsThenLowGroups) {
  SPK_4R2P_ChuPai out;
  // A pair straight comes before the straight the same cards hold.
  ASSERT_EQ(GetFaPai_2B_2Kou(Hand2B(HintIds({3, 3, 4, 4, 5, 5, 6, 7, 9, K})), out, 0, 1), 1);
  EXPECT_EQ(out.type, 12);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{3, 3, 4, 4, 5, 5}));
  // No run: the lowest triple among 3..Q, unless triples are avoided.
  const S2B_2KouShouPai hand = Hand2B(HintIds({4, 9, 9, 9, 10, 10, K, K, K}));
  ASSERT_EQ(GetFaPai_2B_2Kou(hand, out, 0, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{9, 9, 9}));
  // Per this test's own comments, avoid 1 skips singles, 2 pairs and 3 triples; with triples
  // avoided the lowest single, 4, is led.
  ASSERT_EQ(GetFaPai_2B_2Kou(hand, out, 3, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{4}));
  ASSERT_EQ(GetFaPai_2B_2Kou(hand, out, 1, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{9, 9, 9}));
  // Singles avoided: K-K-K from the high band.
  ASSERT_EQ(GetFaPai_2B_2Kou(Hand2B(HintIds({4, 6, K, K, K, 2})), out, 1, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{K, K, K}));
  // Pairs avoided and only pairs held: a single as the last resort.
  ASSERT_EQ(GetFaPai_2B_2Kou(Hand2B(HintIds({5, 5, 9, 9})), out, 2, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{5}));
  // With only pairs held and singles avoided, a pair (type 2) is led.
  EXPECT_EQ(GetFaPai_2B_2Kou(Hand2B(HintIds({5, 5, 9, 9})), out, 1, 1), 1);
  EXPECT_EQ(out.type, 2);
}

TEST(Hints2B, AnswerTakesTheLowestSingleBeforeBreakingAPair) {
  SPK_4R2P_ChuPai out;
  const SPK_4R2P_ChuPai lastK = HintPlay(HintIds({K}));
  // 2 ranks above A, so the lone 2 beats K without breaking the A pair; the 3 is too low.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({A, A, 2, 3})), lastK, out, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{2}));
  // With no unpaired card above K, the pair of aces is broken.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({A, A, 3})), lastK, out, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{A}));
  // Only a wild card is above: it answers as itself.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({3, BW})), lastK, out, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{BW}));
  EXPECT_EQ(out.value, BW);
}

TEST(Hints2B, PairAnswers) {
  SPK_4R2P_ChuPai out;
  const SPK_4R2P_ChuPai pair5 = HintPlay(HintIds({5, 5}));
  // The 8 pair beats 5 without breaking the 6 triple.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({6, 6, 6, 8, 8, 9})), pair5, out, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{8, 8}));
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({6, 6, 6, 9})), pair5, out, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{6, 6}));
  // A single plus a big joker only without a pair or triple above, and only
  // with wild cards allowed.
  const S2B_2KouShouPai single = Hand2B(HintIds({3, 3, 9, BW}));
  // With no pair or triple above 5, 9 plus the big joker answers as a pair valued 9.
  ASSERT_EQ(GetChuPai_2B_2Kou(single, pair5, out, 1), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{9, BW}));
  EXPECT_EQ(out.value, 9);
  EXPECT_EQ(GetChuPai_2B_2Kou(single, pair5, out, 0), 0);
}

TEST(Hints2B, FewerCardsThanTheLastPlayGoStraightToBombs) {
  SPK_4R2P_ChuPai out;
  const SPK_4R2P_ChuPai run = HintPlay(HintIds({3, 4, 5, 6, 7}));
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({9, 9, 9, 9})), run, out, 1), 1);
  EXPECT_EQ(out.type, 4);
  // A single card cannot answer a pair, and no bomb is possible.
  EXPECT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({K})), HintPlay(HintIds({5, 5})), out, 1), 0);
  // Even without wild cards allowed, a short hand's big joker completes a bomb.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({9, 9, 9, BW})), run, out, 0), 1);
  EXPECT_EQ(out.type, 4);
}

TEST(Hints2B, StraightAnswers) {
  SPK_4R2P_ChuPai out;
  const SPK_4R2P_ChuPai run = HintPlay(HintIds({3, 4, 5, 6, 7}));
  // The hand holds 5 to 8 and 10, and the big joker can stand in for the missing 9, giving a
  // five-card straight (type 11).
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({5, 6, 7, 8, 10, BW, K})), run, out, 1), 1);
  EXPECT_EQ(out.type, 11);
  EXPECT_EQ(out.count, 5);
  // A straight valued below its length cannot be answered at all.
  SPK_4R2P_ChuPai odd = run;
  odd.value = PK_5;
  // The value of PK_5 is set by hand, below the straight's five cards, so nothing is offered, not
  // even five 9s.
  EXPECT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({9, 9, 9, 9, 9})), odd, out, 1), 0);
}

TEST(Hints2B, JokerBombAnswers) {
  SPK_4R2P_ChuPai out;
  const SPK_4R2P_ChuPai bomb6 = HintPlay(HintIds({5, 5, 5, 5, 5, 5}));
  // Two small and two big jokers answer a six-card bomb as type 19; three jokers answer a
  // five-card bomb as type 20.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({SW, SW, BW, BW, 3})), bomb6, out, 0), 1);
  EXPECT_EQ(out.type, 19);
  const SPK_4R2P_ChuPai bomb5 = HintPlay(HintIds({5, 5, 5, 5, 5}));
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({SW, SW, BW, 3})), bomb5, out, 0), 1);
  EXPECT_EQ(out.type, 20);
  // Three four-card sets, Q, K and A, answer as type 14 valued A.
  ASSERT_EQ(GetChuPai_2B_2Kou(Hand2B(HintIds({Q, Q, Q, Q, K, K, K, K, A, A, A, A, 3})), bomb6, out, 0), 1);
  EXPECT_EQ(out.type, 14);
  EXPECT_EQ(out.value, A);
}

TEST(Hints2B, HighSingleOrPair) {
  SPK_4R2P_ChuPai out;
  const S2B_2KouShouPai hand = Hand2B(HintIds({4, 9, Q, A, A, 2}));
  // Against a single 3 the hint is the highest single, 2; against a pair it is the aces.
  ASSERT_EQ(GetChuPai_DanDui_2B_2Kou(hand, HintPlay(HintIds({3})), out), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{2}));
  ASSERT_EQ(GetChuPai_DanDui_2B_2Kou(hand, HintPlay(HintIds({3, 3})), out), 1);
  EXPECT_EQ(HintTypes(out), (std::vector<int>{A, A}));
  // No held single or pair counts as high here, and a straight gets no single-or-pair answer.
  EXPECT_EQ(GetChuPai_DanDui_2B_2Kou(Hand2B(HintIds({4, 9, PK_J})), HintPlay(HintIds({3})), out), 0);
  EXPECT_EQ(GetChuPai_DanDui_2B_2Kou(hand, HintPlay(HintIds({3, 4, 5, 6, 7})), out), 0);
}

TEST(Hints2B, LanPaiPicksHeldStrongTypesAndLowWeakOnes) {
  BYTE weak[10] = {}, strong[10] = {};
  const S2B_2KouShouPai hand = Hand2B(HintIds({BW, SW, 2, 2, A, K, 3, 3, 3, 7, 8, 9, 10}));
  // A count of 0 or 11 is refused, as is a null weak array, and both arrays stay untouched.
  EXPECT_EQ(GetLanPai_2B_2Kou(hand, weak, strong, 0), 0);
  EXPECT_EQ(GetLanPai_2B_2Kou(hand, weak, strong, 11), 0);
  EXPECT_EQ(GetLanPai_2B_2Kou(hand, nullptr, strong, 2), 0);
  EXPECT_EQ(strong[0] | weak[0], 0);
  srand(3);
  ASSERT_EQ(GetLanPai_2B_2Kou(hand, weak, strong, 4), 1);
  int held[16] = {};
  for (int i = 0; i < hand.count; ++i) ++held[GetPKTypeByID_2(hand.cards[i])];
  // Each strong type is one held in the hand, each held copy is used at most once, and every weak
  // type lies from 3 to J.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(strong[i] == BW || strong[i] == SW || strong[i] == 2 || strong[i] == A || strong[i] == K);
    EXPECT_GT(held[strong[i]]--, 0) << int(strong[i]);
    EXPECT_GE(weak[i], 3);
    EXPECT_LE(weak[i], PK_J);
  }
  // 4 is the lowest type not held and outside the runs the hand holds.
  EXPECT_EQ(weak[0], 4);
}

// ---------------------------------------------------------------------------
// Properties on random hands

std::vector<SPK_4R2P_ChuPai> SomePlays() {
  std::vector<SPK_4R2P_ChuPai> plays;
  const std::vector<std::vector<std::pair<int, int>>> windows = {
      {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {BW, 1}},
      {{9, 3}, {10, 3}, {PK_J, 3}, {Q, 2}, {BW, 1}},
      {{K, 8}, {A, 8}, {2, 4}},
      {{2, 3}, {SW, 2}, {BW, 2}, {A, 2}},
  };
  for (const auto& w : windows) {
    kouoracle::ForEachWindowPlay(w, [&](const std::vector<BYTE>& ids) {
      SPK_4R2P_ChuPai p = HintPlay(ids);
      if (p.type != 0) plays.push_back(p);
    });
  }
  return plays;
}

TEST(Hints2B, EveryHintIsALegalPlayThatBeatsWhatItAnswers) {
  // A fixed seed keeps the dealt hands, and so the test, the same on every run.
  std::mt19937 rng(2007);
  const std::vector<BYTE> deck = kousim::DoublePack();
  const std::vector<SPK_4R2P_ChuPai> lasts = SomePlays();
  ASSERT_GT(lasts.size(), 100u);
  int leads = 0, answers = 0, high = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<BYTE> cards = deck;
    std::shuffle(cards.begin(), cards.end(), rng);
    // Hand sizes run from 1 to 27 cards.
    const int n = 1 + static_cast<int>(rng() % 27);
    const S2B_2KouShouPai hand = Hand2B(std::vector<BYTE>(cards.begin(), cards.begin() + n));
    for (int avoid = 0; avoid <= 3; ++avoid) {
      for (int wild = 0; wild <= 1; ++wild) {
        SPK_4R2P_ChuPai out;
        // Every lead found, for each avoid setting and each wild setting, must be a legal play
        // from the hand.
        if (GetFaPai_2B_2Kou(hand, out, static_cast<BYTE>(avoid), wild)) {
          ++leads;
          ASSERT_TRUE(orvtest::IsLegalLead(hand, out, Classify2B));
        }
      }
    }
    // With no singles avoided some lead is always found.
    SPK_4R2P_ChuPai lead;
    EXPECT_EQ(GetFaPai_2B_2Kou(hand, lead, 2, 1), 1) << orvtest::CardList(hand);
    for (int i = 0; i < 40; ++i) {
      const SPK_4R2P_ChuPai& last = lasts[rng() % lasts.size()];
      for (int wild = 0; wild <= 1; ++wild) {
        SPK_4R2P_ChuPai out;
        if (GetChuPai_2B_2Kou(hand, last, out, wild)) {
          ++answers;
          ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, Classify2B, Compare2B));
        }
      }
      SPK_4R2P_ChuPai out;
      if (GetChuPai_DanDui_2B_2Kou(hand, last, out)) {
        ++high;
        ASSERT_TRUE(orvtest::IsLegalAnswer(hand, out, last, Classify2B, Compare2B));
      }
    }
  }
  // The counters require each hint kind to be exercised often, so the property checks are not met
  // trivially.
  EXPECT_GT(leads, 1000);
  EXPECT_GT(answers, 1000);
  EXPECT_GT(high, 100);
}

}  // namespace
