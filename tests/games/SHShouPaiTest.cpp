/*
 * Checks the 梭哈 short-pack card rules (ids, suits, order, dealing, the five-card hand,
 * classification, comparison, which straights and flushes a partial hand can still make, and the
 * message records) against a second copy of the rules written here apart from the code. RuleRank,
 * RuleSuit and RuleCard turn an id into rank, suit and full order, and Judge turns a set of cards
 * into a Verdict whose key, compared as a vector, is the rules' total order. The exhaustive tests
 * list every hand with AllHands, build the real hand with ToHand and compare each real result with
 * Judge's verdict.
 */
#include "base/games/SHShouPai.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/games/GameTestCommon.h"

namespace {

using gametest::kSanitized, gametest::H, gametest::D, gametest::C, gametest::S, gametest::Id;
using gametest::A, gametest::J, gametest::Q, gametest::K, gametest::Bytes, gametest::Cleared;

// Fails the current test if any id is refused, so the tests that use it can rely on every listed
// card being held, in the listed order.
SSHShouPai SHHand(std::initializer_list<BYTE> ids) {
  SSHShouPai hand;
  for (BYTE id : ids) EXPECT_EQ(hand.AddShouPai(id), 1);
  return hand;
}

// The 28 ids of the short pack, 4 to 7 and 32 to 55, seven ranks of four suits; RuleRank maps them
// to 7 and to 1 through 6.
std::vector<BYTE> SHPack() {
  std::vector<BYTE> ids;
  for (int id = 4; id <= 7; ++id) ids.push_back(static_cast<BYTE>(id));
  for (int id = 32; id <= 55; ++id) ids.push_back(static_cast<BYTE>(id));
  return ids;
}

// Reduces a comparison to -1, 0 or 1, since the tested functions may return any difference (a suit
// gap of 3, for example).
int Sign(int v) { return (v > 0) - (v < 0); }

// ---------------------------------------------------------------------------
// The rules of the game written out again, apart from the code: rank 1 (8)
// to 7 (A), suit strength spades 4 > hearts 3 > clubs 2 > diamonds 1.

int RuleRank(BYTE id) { return id / 4 == A ? 7 : id / 4 - 7; }
// Maps the suit index id % 4 to the strength order named above; only ids of the short pack are
// meant to reach it.
int RuleSuit(BYTE id) {
  static const int strength[4] = {3, 1, 2, 4};
  return strength[id % 4];
}
// Full card order, as one number.
int RuleCard(BYTE id) { return RuleRank(id) * 8 + RuleSuit(id); }

// category follows the classifier's numbering, 1 for high card up to 9 for a straight flush; value
// and value2 are the ids the classifier is expected to leave in byValue and byValue2, and key is
// what orders two verdicts.
struct Verdict {
  int category = 0;
  BYTE value = 0, value2 = 0;
  std::vector<int> key;  // category first; a larger key wins
};

// The highest card by RuleCard among those of the given rank, or among all cards when rank is 0;
// gives 0 when none matches, which is how the expected value stays 0 for cards of no rank.
BYTE Best(const std::vector<BYTE>& cards, int rank) {
  BYTE best = 0;
  for (BYTE c : cards) {
    if ((rank == 0 || RuleRank(c) == rank) && (best == 0 || RuleCard(c) > RuleCard(best))) best = c;
  }
  return best;
}

// `counted` decides the category and the value cards; `slots` (the same
// cards, or the cards with a stand-in for a hidden one) the kickers.
Verdict Judge(const std::vector<BYTE>& counted, std::vector<BYTE> slots) {
  // num counts cards per rank 1 to 7 and oneSuit stays true only while every counted card has the
  // first card's suit index.
  Verdict v;
  int num[8] = {};
  bool oneSuit = true;
  for (BYTE c : counted) {
    ++num[RuleRank(c)];
    oneSuit = oneSuit && c % 4 == counted[0] % 4;
  }
  std::vector<int> ranks;  // descending, one per card
  std::sort(slots.begin(), slots.end(), [](BYTE x, BYTE y) { return RuleCard(x) > RuleCard(y); });
  for (BYTE c : slots) ranks.push_back(RuleRank(c));

  std::vector<int> groups[5];  // ranks by multiplicity, descending
  // groups[k] lists the ranks held exactly k times, highest first, so groups[2][0] is the higher
  // pair and groups[1].front() the top single rank.
  for (int r = 7; r >= 1; --r) groups[num[r]].push_back(r);
  const bool five = counted.size() == 5;
  const bool distinct = groups[1].size() == counted.size();
  // A-8-9-10-J is ranks 7, 1, 2, 3, 4, whose spread is 6, so it needs its own test besides run,
  // which wants five distinct ranks spanning 4 (8 to Q is ranks 1 to 5).
  const bool wheel = five && distinct && num[7] && num[1] && num[2] && num[3] && num[4];
  const bool run = five && distinct && groups[1].front() - groups[1].back() == 4;
  const BYTE top = Best(counted, 0);

  if (wheel || run) {
    v.category = oneSuit ? 9 : 5;
    // The wheel's value card is its J (Best at rank 4), not the ace; any other straight takes its
    // top card, suit included.
    v.value = wheel ? Best(counted, 4) : top;  // the J of A-8-9-10-J
    v.key = {v.category, RuleCard(v.value)};
  } else if (!groups[4].empty()) {
    v.category = 8;
    // The value of four of a kind is the rank's card at suit index 0: four nines give Id(9, 0) =
    // 36, four aces Id(A, 0) = 4, matching the classification table. The key holds only the rank,
    // since one rank cannot fill two fours.
    v.value = Id(groups[4][0] == 7 ? A : groups[4][0] + 7, 0);
    v.key = {8, groups[4][0]};
  } else if (!groups[3].empty()) {
    // Three of a kind with a pair is a full house (7), otherwise three (4); the key is again the
    // rank alone.
    v.category = groups[2].empty() ? 4 : 7;
    v.value = Id(groups[3][0] == 7 ? A : groups[3][0] + 7, 0);
    v.key = {v.category, groups[3][0]};
  } else if (five && oneSuit) {
    v.category = 6;
    v.value = top;
  } else if (groups[2].size() == 2) {
    v.category = 3;
    v.value = Best(counted, groups[2][0]);
    v.value2 = Best(counted, groups[2][1]);
    v.key = {3, groups[2][0], groups[2][1]};
  } else if (groups[2].size() == 1) {
    v.category = 2;
    v.value = Best(counted, groups[2][0]);
    v.key = {2, groups[2][0]};
  } else {
    v.category = 1;
    v.value = top;
  }
  // High card and flush are ordered by every rank from the top down and then the suit of the
  // strongest slot; pairs and two pairs add all ranks and then the suit of the value card after
  // the pair ranks. Fours, threes and straights need no kickers.
  if (v.category == 1 || v.category == 6) {
    v.key = {v.category};
    v.key.insert(v.key.end(), ranks.begin(), ranks.end());
    v.key.push_back(RuleSuit(slots[0]));
  } else if (v.category == 2 || v.category == 3) {
    v.key.insert(v.key.end(), ranks.begin(), ranks.end());
    v.key.push_back(RuleSuit(v.value));
  }
  return v;
}

// Judge with no hidden card: the same cards decide the category and the kickers.
Verdict Judge(const std::vector<BYTE>& cards) { return Judge(cards, cards); }

// Lexicographic order of the keys, as -1, 0 or 1.
int CompareKeys(const std::vector<int>& a, const std::vector<int>& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Every n-card subset of the pack, each listed once with its cards in pack order; for n = 5 there
// are 28 choose 5 = 98280.
std::vector<std::vector<BYTE>> AllHands(int n) {
  const std::vector<BYTE> pack = SHPack();
  std::vector<std::vector<BYTE>> hands;
  std::vector<int> idx(n);
  // idx[depth] picks the next card strictly after the last one picked, so no card repeats and no
  // subset comes twice.
  std::function<void(int, int)> walk = [&](int depth, int from) {
    if (depth == n) {
      std::vector<BYTE> h;
      for (int i : idx) h.push_back(pack[i]);
      hands.push_back(h);
      return;
    }
    for (int i = from; i < static_cast<int>(pack.size()); ++i) {
      idx[depth] = i;
      walk(depth + 1, i + 1);
    }
  };
  walk(0, 0);
  return hands;
}

// Adds are not checked here because some callers pass cards outside the short pack on purpose.
SSHShouPai ToHand(const std::vector<BYTE>& ids) {
  SSHShouPai hand;
  for (BYTE id : ids) hand.AddShouPai(id);
  return hand;
}

// ---------------------------------------------------------------------------
// Cards

TEST(SHCards, PackAndTypes) {
  // Every byte is valid exactly when it is one of the 28 pack ids.
  const std::vector<BYTE> pack = SHPack();
  for (int id = 0; id < 256; ++id) {
    const bool in = std::find(pack.begin(), pack.end(), id) != pack.end();
    EXPECT_EQ(IsValidPKID_SH(static_cast<BYTE>(id)), in ? 1 : 0) << id;
  }
  for (int t = 0; t < 256; ++t) {
    // The valid hand types are 1 and 8 to 13, anything else gives 0.
    EXPECT_EQ(IsValidPKType_SH(static_cast<BYTE>(t)), t == 1 || (t >= 8 && t <= 13) ? 1 : 0) << t;
  }
  BYTE type = 9, suit = 9;
  EXPECT_EQ(GetPKTypeAndHua_SH(Id(Q, S), type, suit), 1);
  EXPECT_EQ(type, Q);
  EXPECT_EQ(suit, S);
  // A card of the full pack still splits into rank and suit even though it is no 梭哈 card.
  EXPECT_EQ(GetPKTypeAndHua_SH(Id(2, D), type, suit), 1);  // a card of the full pack
  EXPECT_EQ(type, 2);
  EXPECT_EQ(suit, D);
  // On failure the outputs are reset to type 0 and suit 0xFF, not left as they were.
  for (BYTE bad : {0, 3, 57, 61, 84, 255}) {
    EXPECT_EQ(GetPKTypeAndHua_SH(bad, type, suit), 0) << int(bad);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(suit, 0xFF);
  }
}

TEST(SHCards, OrderByRankThenSuit) {
  std::vector<BYTE> expected;  // lowest first
  for (int t : {8, 9, 10, J, Q, K, A}) {
    for (int s : {D, C, H, S}) expected.push_back(Id(t, s));
  }
  std::vector<BYTE> sorted = SHPack();
  // Sorting by ComparePai_SH must give rank first and suit inside a rank, from the 8 of diamonds
  // up to the ace of spades.
  std::sort(sorted.begin(), sorted.end(), [](BYTE x, BYTE y) { return ComparePai_SH(x, y) < 0; });
  EXPECT_EQ(sorted, expected);
  for (BYTE x : expected) {
    for (BYTE y : expected) {
      // The card comparison is antisymmetric, and the no-suit comparison is exactly the rank
      // difference.
      EXPECT_EQ(Sign(ComparePai_SH(x, y)), -Sign(ComparePai_SH(y, x)));
      EXPECT_EQ(ComparePai_SH_NoHua(x, y), RuleRank(x) - RuleRank(y));
    }
  }
  // The result is the gap in suit strength, not just its sign: K♠ against K♥ is 4 - 3 = 1, K♦
  // against K♠ is 1 - 4 = -3.
  EXPECT_EQ(ComparePai_SH(Id(K, S), Id(K, H)), 1);   // 4 - 3
  EXPECT_EQ(ComparePai_SH(Id(K, D), Id(K, S)), -3);  // 1 - 4
  EXPECT_EQ(ComparePai_SH(Id(8, S), Id(A, D)), -1);
  // A 0 id counts lower than any card and even lower than itself, so two zeros give -1.
  EXPECT_EQ(ComparePai_SH(0, 0), -1);
  EXPECT_EQ(ComparePai_SH(0, Id(8, D)), -1);
  EXPECT_EQ(ComparePai_SH(Id(8, D), 0), 1);
  // Cards outside the short pack compare as rank 0 without suits: A against 2 gives 7 - 0 = 7.
  EXPECT_EQ(ComparePai_SH_NoHua(Id(2, H), Id(7, S)), 0);  // no 梭哈 rank
  EXPECT_EQ(ComparePai_SH_NoHua(Id(A, H), Id(2, S)), 7);
}

// ---------------------------------------------------------------------------
// Deck and hand

TEST(SHDeck, WashDealsTheShortPackOnce) {
  SSHPaiCheng fresh;
  // An initialised deck holds the pack in order with a 0 after the 28th card, and cannot deal
  // before it is washed.
  fresh.InitPaiCheng();
  EXPECT_EQ(std::vector<BYTE>(fresh.cards, fresh.cards + 28), SHPack());
  EXPECT_EQ(fresh.cards[28], 0);
  EXPECT_EQ(fresh.QiPai(), 0);  // not washed yet

  srand(5);
  for (int round = 0; round < 3; ++round) {
    SSHPaiCheng deck;
    // After each wash 27 cards come from the top and the last from QiPai_Xia; then both sides
    // return 0, and the 28 dealt cards are exactly the pack.
    deck.WashPaiCheng();
    EXPECT_EQ(deck.GetPaiChengNum(), 28);
    std::vector<BYTE> dealt;
    for (int i = 0; i < 27; ++i) dealt.push_back(deck.QiPai());
    dealt.push_back(deck.QiPai_Xia());
    EXPECT_EQ(deck.QiPai(), 0);
    EXPECT_EQ(deck.QiPai_Xia(), 0);
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(dealt, SHPack());
  }
}

TEST(SHHand, KeepsDealingOrderUntilSorted) {
  // Cards stay in the order they were added until SortShouPai puts them highest first, and sorting
  // classifies nothing, so byType stays 0.
  SSHShouPai hand = SHHand({Id(K, H), Id(8, C), Id(A, D)});
  EXPECT_EQ(hand.cards[0], Id(K, H));
  EXPECT_EQ(hand.cards[1], Id(8, C));
  EXPECT_EQ(hand.cards[2], Id(A, D));
  hand.SortShouPai();
  EXPECT_EQ(hand.cards[0], Id(A, D));
  EXPECT_EQ(hand.cards[1], Id(K, H));
  EXPECT_EQ(hand.cards[2], Id(8, C));
  EXPECT_EQ(hand.byType, 0);

  // Refused cards and a full hand.
  EXPECT_EQ(hand.AddShouPai(0), 0);
  EXPECT_EQ(hand.AddShouPai(57), 0);
  // The hand accepts any card of the two full packs, not only short-pack cards; 0 and 57 are
  // refused.
  EXPECT_EQ(hand.AddShouPai(Id(2, H)), 1);  // any card of the two packs is held
  SSHShouPai full;
  // A hand holds at most 20 cards, and a 21st add fails without changing the count.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(full.AddShouPai(static_cast<BYTE>(32 + i)), 1);
  EXPECT_EQ(full.AddShouPai(Id(A, S)), 0);
  EXPECT_EQ(full.count, 20);
  // Sorting only touches hands of at most five cards, so a full hand keeps its adding order.
  full.SortShouPai();  // more than five cards: left alone
  EXPECT_EQ(full.cards[0], 32);
  SSHShouPai forged;
  // A negative count makes every add fail instead of writing before the slots.
  forged.count = -1;
  EXPECT_EQ(forged.AddShouPai(Id(A, S)), 0);
}

TEST(SHHand, IndexAndHighestCards) {
  SSHShouPai hand = SHHand({Id(9, D), Id(A, C), Id(K, S), Id(A, S), Id(9, S)});
  EXPECT_EQ(hand.GetShouPaiIDByIndex(1), Id(A, C));
  EXPECT_EQ(hand.GetShouPaiIDByIndex(5), 0);
  EXPECT_EQ(hand.GetShouPaiIDByIndex(255), 0);
  EXPECT_EQ(hand.GetMaxShouPaiID(0), Id(A, S));
  // With A as its argument the highest card is K♠, the best card below that rank, while 0 puts no
  // limit on it.
  EXPECT_EQ(hand.GetMaxShouPaiID(A), Id(K, S));
  EXPECT_EQ(hand.GetMaxShouPaiID_TheType(9), Id(9, S));
  EXPECT_EQ(hand.GetMaxShouPaiID_TheType(Q), 0);

  // Index 5 of a five-card hand is past the end; deleting shifts the later cards left and zeroes
  // the freed slot.
  EXPECT_EQ(hand.DelShouPaiByIndex(5), 0);
  EXPECT_EQ(hand.DelShouPaiByIndex(1), 1);
  EXPECT_EQ(hand.count, 4);
  EXPECT_EQ(hand.cards[1], Id(K, S));
  EXPECT_EQ(hand.cards[4], 0);
  EXPECT_EQ(hand.DelShouPaiByIndex(3), 1);
  EXPECT_EQ(hand.cards[2], Id(A, S));
  EXPECT_EQ(hand.cards[3], 0);

  SSHShouPai empty;
  EXPECT_EQ(empty.GetMaxShouPaiID(0), 0);
  SSHShouPai forged;
  // A count beyond the slots is read as the 20 slots the hand has: the maximum and slot 19 are
  // found, and deleting is refused.
  forged.count = 1000;  // set from outside: nothing past the slots is read
  memset(forged.cards, Id(J, H), sizeof(forged.cards));
  EXPECT_EQ(forged.GetMaxShouPaiID(0), Id(J, H));
  EXPECT_EQ(forged.DelShouPaiByIndex(3), 0);
  EXPECT_EQ(forged.GetShouPaiIDByIndex(19), Id(J, H));
}

// ---------------------------------------------------------------------------
// Classification

struct TypeCase {
  // cards are added in order, so the first is slot 0, the hole card; withHole says whether that
  // slot counts, and type, value and value2 are the classifier's expected result and fields.
  const char* name;
  std::vector<BYTE> cards;  // slot 0 first
  int withHole;
  int type;
  BYTE value, value2;
};

TEST(SHRank, Classification) {
  // The table shows the value rules: the wheel takes its J, other straights their top card with
  // its suit, fours and threes the rank's suit-0 card (36 for nines, 4 for aces, 48 for queens),
  // and pairs their strongest card.
  const TypeCase cases[] = {
      {"A-8-9-10-J", {Id(A, H), Id(8, D), Id(9, C), Id(10, S), Id(J, H)}, 1, 5, Id(J, H), 0},
      {"8 to Q", {Id(Q, D), Id(8, D), Id(9, C), Id(10, S), Id(J, H)}, 1, 5, Id(Q, D), 0},
      {"10 to A", {Id(K, H), Id(A, D), Id(Q, C), Id(10, S), Id(J, H)}, 1, 5, Id(A, D), 0},
      {"straight flush", {Id(K, S), Id(A, S), Id(Q, S), Id(10, S), Id(J, S)}, 1, 9, Id(A, S), 0},
      {"low straight flush", {Id(A, C), Id(8, C), Id(9, C), Id(10, C), Id(J, C)}, 1, 9, Id(J, C), 0},
      {"flush", {Id(8, S), Id(10, S), Id(J, S), Id(K, S), Id(A, S)}, 1, 6, Id(A, S), 0},
      {"four", {Id(9, H), Id(9, D), Id(K, S), Id(9, C), Id(9, S)}, 1, 8, 36, 0},
      {"four aces", {Id(A, H), Id(A, D), Id(8, S), Id(A, C), Id(A, S)}, 1, 8, 4, 0},
      {"full house", {Id(Q, H), Id(8, D), Id(Q, S), Id(8, C), Id(Q, C)}, 1, 7, 48, 0},
      {"three", {Id(10, H), Id(10, D), Id(K, S), Id(10, C), Id(8, S)}, 1, 4, 40, 0},
      {"two pairs", {Id(9, C), Id(K, H), Id(K, S), Id(9, D), Id(8, C)}, 1, 3, Id(K, S), Id(9, C)},
      {"one pair", {Id(9, C), Id(K, H), Id(K, S), Id(9, D), Id(8, C)}, 0, 2, Id(K, S), 0},
      {"high card", {Id(A, H), Id(K, H), Id(Q, H), Id(10, H), Id(8, D)}, 1, 1, Id(A, H), 0},
      // Without the hole card a straight or flush is not looked for, and the
      // value card is still looked for among all the cards.
      {"no straight from four", {Id(A, S), Id(K, D), Id(Q, C), Id(J, S), Id(10, H)}, 0, 1, Id(A, S), 0},
      {"no flush from four", {Id(8, D), Id(10, S), Id(J, S), Id(K, S), Id(A, S)}, 0, 1, Id(A, S), 0},
      {"two cards", {Id(8, D), Id(8, S)}, 1, 2, Id(8, S), 0},
      {"one card", {Id(Q, C)}, 1, 1, Id(Q, C), 0},
      {"four cards, three", {Id(Q, H), Id(Q, D), Id(Q, S), Id(8, C)}, 1, 4, 48, 0},
      {"a card of the full pack", {Id(A, H), Id(2, D), Id(9, C)}, 1, 0, 0, 0},
      {"a second-pack card", {Id(A, H), 84 + 40, Id(9, C)}, 1, 0, 0, 0},
      {"six cards", {Id(A, H), Id(8, D), Id(9, C), Id(10, S), Id(J, H), Id(Q, H)}, 1, 0, 0, 0},
      {"no cards", {}, 1, 0, 0, 0},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SSHShouPai hand;
    for (BYTE id : c.cards) ASSERT_EQ(hand.AddShouPai(id), 1);
    // The stale 77s show that classifying overwrites byType and byValue2, down to 0 when the hand
    // gives no second value.
    hand.byType = 77;  // stale
    hand.byValue2 = 77;
    EXPECT_EQ(GetShouPaiType_SH(hand, c.withHole), c.type);
    EXPECT_EQ(hand.byType, c.type);
    EXPECT_EQ(hand.byValue, c.value);
    EXPECT_EQ(hand.byValue2, c.value2);
  }
  SSHShouPai forged = SHHand({Id(A, H), Id(K, H)});
  // A count below 0 or above five cannot be classified, even with two valid cards held.
  for (int bad : {-1, 6, 21, INT_MAX}) {
    forged.count = bad;
    EXPECT_EQ(GetShouPaiType_SH(forged, 1), 0) << bad;
  }
}

// ---------------------------------------------------------------------------
// Comparison

struct CompareCase {
  // withHole counts slot 0 of both hands; onlyBHides leaves b's slot 0 hidden while a's counts,
  // and sign is the expected result reduced by Sign.
  const char* name;
  std::vector<BYTE> a, b;
  int withHole, onlyBHides;
  int sign;
};

TEST(SHCompare, Cases) {
  // Hands of different sizes and single cards compare as 0, and a hand with a card outside the
  // short pack loses to a valid one and ties with another invalid one.
  const CompareCase cases[] = {
      {"A-8-9-10-J loses to 8 to Q", {Id(A, S), Id(8, D), Id(9, C), Id(10, S), Id(J, H)},
       {Id(Q, D), Id(8, H), Id(9, D), Id(10, C), Id(J, D)}, 1, 0, -1},
      {"aces' suits decide equal high cards", {Id(A, S), Id(K, D), Id(Q, C), Id(10, D), Id(8, H)},
       {Id(A, H), Id(K, S), Id(Q, S), Id(10, S), Id(8, S)}, 1, 0, 1},
      {"straight by its value card's suit", {Id(Q, C), Id(8, D), Id(9, C), Id(10, S), Id(J, H)},
       {Id(Q, D), Id(8, H), Id(9, D), Id(10, C), Id(J, D)}, 1, 0, 1},
      {"three beats two pairs", {Id(8, C), Id(8, D), Id(8, S), Id(9, S), Id(J, H)},
       {Id(A, D), Id(A, H), Id(K, D), Id(K, C), Id(Q, D)}, 1, 0, 1},
      {"full house beats flush", {Id(8, C), Id(8, H), Id(8, S), Id(9, S), Id(9, H)},
       {Id(A, D), Id(Q, D), Id(J, D), Id(9, D), Id(8, D)}, 1, 0, 1},
      {"pair kickers", {Id(K, C), Id(K, D), Id(Q, S), Id(9, S), Id(8, H)},
       {Id(K, H), Id(K, S), Id(J, S), Id(10, S), Id(9, H)}, 1, 0, 1},
      {"pair suits last", {Id(K, C), Id(K, D), Id(Q, S), Id(9, S), Id(8, H)},
       {Id(K, H), Id(K, S), Id(Q, D), Id(9, D), Id(8, D)}, 1, 0, -1},
      {"two pairs, lower pair", {Id(K, C), Id(K, D), Id(9, S), Id(9, H), Id(8, H)},
       {Id(K, H), Id(K, S), Id(8, S), Id(8, D), Id(A, H)}, 1, 0, 1},
      {"two pairs, kicker", {Id(K, C), Id(K, D), Id(9, S), Id(9, H), Id(8, H)},
       {Id(K, H), Id(K, S), Id(9, C), Id(9, D), Id(10, H)}, 1, 0, -1},
      {"four by rank", {Id(9, H), Id(9, D), Id(9, C), Id(9, S), Id(10, H)},
       {Id(8, S), Id(8, D), Id(8, C), Id(J, S), Id(8, H)}, 1, 0, 1},
      // The hole cards (slot 0) left out: a's ace does not count.
      {"without hole cards", {Id(A, S), Id(K, D), Id(Q, C), Id(10, D), Id(8, D)},
       {Id(8, H), Id(K, S), Id(Q, S), Id(10, S), Id(9, S)}, 0, 0, -1},
      {"with hole cards", {Id(A, S), Id(K, D), Id(Q, C), Id(10, D), Id(8, D)},
       {Id(8, H), Id(K, S), Id(Q, S), Id(10, S), Id(9, S)}, 1, 0, 1},
      {"visible pair against a hidden one", {Id(A, S), Id(K, D), Id(Q, C), Id(10, D), Id(8, H)},
       {Id(Q, H), Id(K, S), Id(K, H), Id(10, S), Id(9, S)}, 1, 1, -1},
      // b's hidden card stands in as the eight of diamonds.
      {"b's hidden card at its weakest", {Id(K, S), Id(Q, C), Id(J, D), Id(10, H), Id(8, H)},
       {Id(A, D), Id(K, H), Id(Q, S), Id(J, S), Id(10, S)}, 1, 1, 1},
      {"the same hands seen whole", {Id(K, S), Id(Q, C), Id(J, D), Id(10, H), Id(8, H)},
       {Id(A, D), Id(K, H), Id(Q, S), Id(J, S), Id(10, S)}, 1, 0, -1},
      {"b's four visible cards against five", {Id(8, S), Id(K, D), Id(Q, C), Id(J, D), Id(9, H)},
       {Id(A, D), Id(A, S), Id(Q, S), Id(J, S), Id(10, S)}, 1, 1, -1},
      {"different sizes", {Id(A, S), Id(K, D), Id(Q, C)}, {Id(A, D), Id(K, S)}, 1, 0, 0},
      {"one card each", {Id(A, S)}, {Id(8, D)}, 1, 0, 0},
      {"two cards", {Id(A, S), Id(8, D)}, {Id(8, C), Id(K, S)}, 1, 0, 1},
      {"invalid against invalid", {Id(2, S), Id(8, D)}, {Id(2, C), Id(K, S)}, 1, 0, 0},
      {"invalid loses", {Id(2, S), Id(8, D)}, {Id(8, C), Id(K, S)}, 1, 0, -1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    SSHShouPai a, b;
    for (BYTE id : c.a) ASSERT_EQ(a.AddShouPai(id), 1);
    for (BYTE id : c.b) ASSERT_EQ(b.AddShouPai(id), 1);
    const std::vector<BYTE> before = Bytes(a);
    EXPECT_EQ(Sign(ComparePai_SH(a, b, c.withHole, c.onlyBHides)), c.sign);
    // The comparison works on its own copies, so the caller's hands keep their bytes, order
    // included.
    EXPECT_EQ(Bytes(a), before);  // the caller's hands stay as they were
  }
}

// Every hand of five cards from the pack, classified and ranked: the rank
// and value cards match the rules, and the comparison is the total order of
// the rules' keys (along the whole sorted chain and on random pairs, for
// every way of counting the hole cards).
TEST(SHCompare, EveryHandOfThePack) {
  const std::vector<std::vector<BYTE>> hands = AllHands(5);
  ASSERT_EQ(hands.size(), 98280u);  // 28 choose 5
  std::mt19937 rng(2009);

  std::vector<Verdict> verdicts;
  verdicts.reserve(hands.size());
  std::map<int, int> byCategory;
  int failures = 0;
  for (const std::vector<BYTE>& cards : hands) {
    std::vector<BYTE> dealt = cards;
    // The real hand gets the cards in a random slot order to show that classification does not
    // depend on the adding order.
    std::shuffle(dealt.begin(), dealt.end(), rng);
    SSHShouPai hand = ToHand(dealt);
    const Verdict v = Judge(cards);
    const int type = GetShouPaiType_SH(hand, 1);
    ++byCategory[type];
    // Only the first ten mismatches are printed, so a wrong classifier does not flood the log with
    // 98280 lines.
    if ((type != v.category || hand.byValue != v.value || hand.byValue2 != v.value2) && ++failures <= 10) {
      ADD_FAILURE() << "hand " << int(cards[0]) << " " << int(cards[1]) << " " << int(cards[2]) << " "
                    << int(cards[3]) << " " << int(cards[4]) << ": " << type << " against " << v.category;
    }
    verdicts.push_back(v);
  }
  EXPECT_EQ(failures, 0);
  // How the short pack deals, counted by hand.
  const std::map<int, int> expected = {{1, 17 * (1024 - 4)},
                                       {2, 7 * 6 * 20 * 64},
                                       {3, 21 * 36 * 20},
                                       {4, 7 * 4 * 15 * 16},
                                       {5, 4 * (1024 - 4)},
                                       {6, 4 * (21 - 4)},
                                       {7, 7 * 4 * 6 * 6},
                                       {8, 7 * 24},
                                       {9, 16}};
  int total = 0;
  for (const auto& entry : byCategory) total += entry.second;
  EXPECT_EQ(total, 98280);
  for (int cat = 1; cat <= 9; ++cat) EXPECT_EQ(byCategory[cat], expected.at(cat)) << cat;

  // The chain of all hands sorted by the rules' keys.
  std::vector<int> order(hands.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Sorting every hand by the rules' keys and comparing neighbours in both directions checks the
  // whole order in n steps; neighbours with equal keys must tie.
  std::sort(order.begin(), order.end(), [&](int x, int y) { return verdicts[x].key < verdicts[y].key; });
  // Sanitized builds compare every third neighbour pair, a coarser chain of the same order.
  const size_t step = kSanitized ? 3 : 1;
  failures = 0;
  for (size_t i = 0; i + step < order.size(); i += step) {
    const int lo = order[i], hi = order[i + step];
    const int want = CompareKeys(verdicts[hi].key, verdicts[lo].key);
    const int got = Sign(ComparePai_SH(ToHand(hands[hi]), ToHand(hands[lo]), 1, 0));
    const int back = Sign(ComparePai_SH(ToHand(hands[lo]), ToHand(hands[hi]), 1, 0));
    if ((got != want || back != -want) && ++failures <= 10) {
      ADD_FAILURE() << "chain at " << i << ": " << got << " against " << want;
    }
  }
  EXPECT_EQ(failures, 0);

  // Random pairs for each way of counting the hole cards.
  const int pairs = kSanitized ? 30000 : 200000;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(hands.size()) - 1);
  failures = 0;
  for (int i = 0; i < pairs; ++i) {
    std::vector<BYTE> x = hands[pick(rng)], y = hands[pick(rng)];
    std::shuffle(x.begin(), x.end(), rng);  // slot 0 is the hole card
    std::shuffle(y.begin(), y.end(), rng);
    const std::vector<BYTE> xVisible(x.begin() + 1, x.end()), yVisible(y.begin() + 1, y.end());
    std::vector<BYTE> yStandIn = yVisible;
    yStandIn.push_back(SH_LOWEST_ID);
    const int mode = i % 3;
    int want;
    if (mode == 0) {
      want = CompareKeys(Judge(x).key, Judge(y).key);
    } else if (mode == 1) {
      want = CompareKeys(Judge(xVisible).key, Judge(yVisible).key);
    } else {
      const Verdict vx = Judge(x), vy = Judge(yVisible, yStandIn);
      want = vx.category != vy.category ? Sign(vx.category - vy.category) : CompareKeys(vx.key, vy.key);
    }
    const int got = Sign(ComparePai_SH(ToHand(x), ToHand(y), mode != 1, mode == 2));
    if (got != want && ++failures <= 10) ADD_FAILURE() << "mode " << mode << ": " << got << " against " << want;
  }
  EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------
// Straight and flush still possible

TEST(SHCan, EveryPartialHand) {
  // The straights as sets of ranks; the ace is rank 7.
  const std::vector<std::vector<int>> straights = {{7, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5, 6, 7}};
  // For each hand size, how many of the checked hands can still become a straight.
  std::map<int, int> possible;  // by hand size, straights possible
  for (int n = 1; n <= 5; ++n) {
    const std::vector<std::vector<BYTE>> hands = AllHands(n);
    // Sanitized builds check every fifth hand of four and five cards.
    const size_t stride = kSanitized && n >= 4 ? 5 : 1;
    int failures = 0;
    for (size_t h = 0; h < hands.size(); h += stride) {
      const std::vector<BYTE>& cards = hands[h];
      // Each rank has four suits, so a hand can be completed into a straight
      // exactly when its ranks are distinct and lie in one straight's set.
      std::vector<int> ranks;
      bool oneSuit = true;
      for (BYTE c : cards) {
        ranks.push_back(RuleRank(c));
        oneSuit = oneSuit && c % 4 == cards[0] % 4;
      }
      std::vector<int> sorted = ranks;
      std::sort(sorted.begin(), sorted.end());
      const bool distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
      bool inOne = false;
      for (const std::vector<int>& s : straights) {
        inOne = inOne || std::all_of(ranks.begin(), ranks.end(),
                                     [&](int r) { return std::find(s.begin(), s.end(), r) != s.end(); });
      }
      // A hand can still become a straight exactly when its ranks are distinct and all in one
      // straight's rank set; a flush only needs every card in one suit.
      const int wantStraight = distinct && inOne ? 1 : 0;
      SSHShouPai hand = ToHand(cards);
      int straight = -1, flush = -1;
      IsShouPaiCan_SH(hand, straight, flush);
      possible[n] += straight;
      if ((straight != wantStraight || flush != (oneSuit ? 1 : 0)) && ++failures <= 10) {
        ADD_FAILURE() << n << " cards from " << int(cards[0]) << ": straight " << straight << " flush " << flush;
      }
      // For full hands, the can-flags must match the classifier: straight for categories 5 and 9,
      // flush for 6 and 9.
      if (n == 5) {
        const int type = GetShouPaiType_SH(hand, 1);
        EXPECT_EQ(straight, type == 5 || type == 9 ? 1 : 0);
        EXPECT_EQ(flush, type == 6 || type == 9 ? 1 : 0);
      }
    }
    EXPECT_EQ(failures, 0) << n;
  }
  if (!kSanitized) {
    // Every single card can start a straight, and 4 x 1024 five-card hands are straights, flushes
    // included.
    EXPECT_EQ(possible[1], 28);
    EXPECT_EQ(possible[5], 4 * 1024);
  }

  // A, 8 can still become A-8-9-10-J; A, Q, 8 cannot become any straight.
  int straight = 0, flush = 0;
  SSHShouPai wheel = SHHand({Id(A, S), Id(8, S)});
  IsShouPaiCan_SH(wheel, straight, flush);
  EXPECT_EQ(straight, 1);
  EXPECT_EQ(flush, 1);
  SSHShouPai gap = SHHand({Id(A, S), Id(Q, S), Id(8, S)});
  IsShouPaiCan_SH(gap, straight, flush);
  EXPECT_EQ(straight, 0);
  EXPECT_EQ(flush, 1);

  // Hands that are no 梭哈 hand of 1 to 5 cards report nothing.
  const std::vector<std::vector<BYTE>> bad = {{}, {Id(2, S)}, {Id(A, S), 84 + 4}, {32, 36, 40, 44, 48, 52}};
  for (const std::vector<BYTE>& cards : bad) {
    SSHShouPai hand = ToHand(cards);
    // Both flags are set to 1 first, so the test proves they are cleared and not just left alone.
    straight = flush = 1;
    IsShouPaiCan_SH(hand, straight, flush);
    EXPECT_EQ(straight, 0);
    EXPECT_EQ(flush, 0);
  }
  SSHShouPai forged = SHHand({Id(A, S)});
  // A count past the slots makes the straight flag 0, as with any other hand that is not one of 1
  // to 5 cards.
  forged.count = INT_MAX;
  IsShouPaiCan_SH(forged, straight, flush);
  EXPECT_EQ(straight, 0);
}

// ---------------------------------------------------------------------------
// Records

template <typename T>
void ExpectSHClearRestores() {
  // The record is filled with 0x5A, so Clear must reset every byte to the freshly built record's
  // bytes, padding included.
  T record;
  memset(static_cast<void*>(&record), 0x5A, sizeof(T));
  record.Clear();
  EXPECT_EQ(Bytes(record), Bytes(T()));
}

TEST(SHRecords, ConstructedAndClearedStates) {
  // Each record's built bytes are checked against its size and the offsets expected to be nonzero,
  // which shows both the layout and the default values it goes out with.
  EXPECT_EQ(Bytes(SMsgSToC_PK_SH_ShouPai()), Cleared(9, {}));
  EXPECT_EQ(Bytes(SPkTableState_SH()), Cleared(39, {{1, 255}, {2, 255}, {14, 1}}));
  EXPECT_EQ(Bytes(SMsgSToCKaiPai_SH()), Cleared(72, {}));
  EXPECT_EQ(Bytes(SMsgSToCQiPai_SH()), Cleared(37, {}));
  EXPECT_EQ(Bytes(SMsgSToCXiaZhu_SH()), Cleared(24, {}));
  EXPECT_EQ(Bytes(SMsgCToSXiaZhu_SH()), Cleared(8, {{0, 255}, {1, 255}, {2, 255}, {3, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCXiaZhuBroad_SH()), Cleared(9, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCFangQi_SH()), Cleared(1, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCKanPaiBroad_SH()), Cleared(1, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCJieSuan_SH()), Cleared(53, {{0, 255}}));
  EXPECT_EQ(Bytes(SMsgSToCPangGuan_SH()), Cleared(107, {{0, 255}}));

  ExpectSHClearRestores<SMsgSToC_PK_SH_ShouPai>();
  ExpectSHClearRestores<SPkTableState_SH>();
  ExpectSHClearRestores<SMsgSToCKaiPai_SH>();
  ExpectSHClearRestores<SMsgSToCQiPai_SH>();
  ExpectSHClearRestores<SMsgSToCXiaZhu_SH>();
  ExpectSHClearRestores<SMsgCToSXiaZhu_SH>();
  ExpectSHClearRestores<SMsgSToCXiaZhuBroad_SH>();
  ExpectSHClearRestores<SMsgSToCFangQi_SH>();
  ExpectSHClearRestores<SMsgSToCKanPaiBroad_SH>();
  ExpectSHClearRestores<SMsgSToCJieSuan_SH>();
  ExpectSHClearRestores<SMsgSToCPangGuan_SH>();

  SMsgSToCXiaZhu_SH ask;
  // Allowing every bet choice sets bytes 16 to 19 to 1 and changes nothing else.
  ask.SetAllXiaZhuCanSel(1);
  EXPECT_EQ(Bytes(ask), Cleared(24, {{16, 1}, {17, 1}, {18, 1}, {19, 1}}));
}

// A settlement with every seat's hand, as its bytes and back; the hands
// keep their slot order, so the hole card stays in slot 0.
TEST(SHRecords, HandsTravelAsTheirBytes) {
  SMsgSToCJieSuan_SH settlement;
  settlement.bySeat = 2;
  const std::vector<BYTE> seats[4] = {{Id(A, S), Id(8, D), Id(9, C), Id(10, S), Id(J, H)},
                                      {Id(K, H), Id(K, S), Id(9, D)},
                                      {},
                                      {Id(Q, C), Id(Q, D), Id(Q, S), Id(Q, H), Id(A, H)}};
  for (int s = 0; s < 4; ++s) {
    // Scores -1000, 0, 1000 and 2000 for seats 0 to 3.
    settlement.nScore[s] = (s - 1) * 1000;
    settlement.sShouPai[s].SetShouPai(ToHand(seats[s]));
  }
  const std::vector<BYTE> wire = Bytes(settlement);
  ASSERT_EQ(wire.size(), 53u);
  EXPECT_EQ(wire[0], 2);
  // The record is packed: bySeat at byte 0, then four 4-byte scores from byte 1, so -1000
  // (0xFFFFFC18) starts 0x18 at byte 1 and ends 0xFF at byte 4. Seat 0's hand follows at byte 17,
  // its 4-byte count before card slot 0 at byte 21; four 9-byte hands end at 53.
  EXPECT_EQ(wire[1], 0x18);  // -1000, little-endian
  EXPECT_EQ(wire[4], 0xFF);
  EXPECT_EQ(wire[17], 5);  // seat 0's count
  EXPECT_EQ(wire[21], Id(A, S));

  SMsgSToCJieSuan_SH back;
  memcpy(static_cast<void*>(&back), wire.data(), wire.size());
  for (int s = 0; s < 4; ++s) {
    SSHShouPai hand;
    ASSERT_EQ(back.sShouPai[s].GetShouPai(hand), 1);
    EXPECT_EQ(std::vector<BYTE>(hand.cards, hand.cards + hand.count), seats[s]) << s;
  }
  SSHShouPai h0, h3;
  back.sShouPai[0].GetShouPai(h0);
  back.sShouPai[3].GetShouPai(h3);
  // After the round trip seat 0's A-8-9-10-J still loses to seat 3's four queens.
  EXPECT_LT(ComparePai_SH(h0, h3, 1, 0), 0);

  struct Bad {
    int count;
    BYTE card;
  } bad[] = {{6, Id(A, S)}, {-1, Id(A, S)}, {INT_MIN, Id(A, S)}, {5, 0}, {5, Id(2, H)}, {5, 84 + 32}};
  for (const Bad& b : bad) {
    SMsgSToC_PK_SH_ShouPai image;
    image.count = b.count;
    memset(image.cards, Id(A, S), 5);
    image.cards[4] = b.card;
    SSHShouPai out = ToHand({Id(K, S)});
    EXPECT_EQ(image.GetShouPai(out), 0) << b.count << " " << int(b.card);
    // A failed read leaves the target empty, not holding the K♠ it held before.
    EXPECT_EQ(out.count, 0);
  }
}

}  // namespace
