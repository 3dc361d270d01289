// The engine of the one-pack climbing games: 关牌 (2005), game 2010 and
// 跑得快 (2001) on the 48-card pack, and the computer player that 斗地主
// (2002) shares with 关牌 and game 2010.
//
// [SECTION] Rules of one game
// [SECTION] Cards
// [SECTION] Classification and comparison of the 48-card games
// [SECTION] Hint plays of the 48-card games
// [SECTION] Helpers the hint plays of every one-pack game share
// [SECTION] Computer player
//
// Each game's source file holds its SClimbRules (with its own card order
// table) and exports its named free functions and classes as thin wrappers
// over this engine.
//
// Conventions (every one-pack game):
// - Cards are compared through a 32-byte order table: bytes 0-15 give the
//   strength of card types 0-15 (higher is stronger), bytes 16-31 the type
//   of strengths 0-15. Runs use strengths 1-12 (3 up to A).
// - Comparisons return a signed difference, positive when the first wins,
//   and -1 for plays that cannot be compared.
// - Hints take the hand and the previous play by value, write only their
//   output and return 1 for a play found, 0 for none. Every play a hint
//   hands out carries the type and value the game's own classification
//   gives its cards, and an answer beats the play it answers.
#pragma once

#include <vector>

#include "base/games/PKRobotSkeleton.h"

// ---------------------------------------------------------------------------
// [SECTION] Rules of one game
// ---------------------------------------------------------------------------

struct SClimbRules {
  const char* file;    // error-log source, ".\\OrvPKData_Guan"
  const BYTE* order;   // the 32-byte card order table
  BOOL (*validId)(BYTE id);  // the ids of the game's pack
  // The game's own classification and play comparison.
  BYTE (*classify)(SPK_3R1P_ChuPai& play);
  int (*compare)(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);

  // Rules of the 48-card games.
  bool threeAcesBomb;        // the three aces are a bomb (关牌, 2010)
  bool bombsOneClass;        // a bomb with a single ranks with the bombs (跑得快)
  bool straightsByStrength;  // straights run 3 to A only (跑得快)
  BYTE pairRunMin;           // pairs in the shortest pairs run: 2 or 3

  // The computer player.
  BYTE runsMax;       // pairs or triples runs one hand gives; 0: no limit
  BYTE bombTypes[2];  // bomb play types, in the order the player walks them
  bool rocket;        // both jokers together are a play of their own
  BYTE leadGroups[3];  // the order it leads singles, pairs and triples in
  // Its good lead falls back on the lowest group not above this card type,
  // the later group of equal value when leadTiesToLater.
  BYTE leadLowBound;
  bool leadTiesToLater;
  BYTE topType;  // the strongest card type
  BYTE typeMax;  // the highest play type
};

namespace climb {

// Play types the one-pack games share.
constexpr BYTE TYPE_DAN = 1;      // single
constexpr BYTE TYPE_DUI = 2;      // pair
constexpr BYTE TYPE_SAN = 3;      // triple
constexpr BYTE TYPE_ZHA = 6;      // bomb
constexpr BYTE TYPE_SHUN = 9;     // straight
constexpr BYTE TYPE_SHUANG = 10;  // pairs run
constexpr BYTE TYPE_SANSHUN = 11; // triples run

// Play types of the 48-card games.
constexpr BYTE TYPE_SANDAI2 = 5;    // full house
constexpr BYTE TYPE_ZHADAI1 = 7;    // bomb with a single
constexpr BYTE TYPE_SANSHUN2 = 13;  // triples run with pairs

// The strength of the ace (the top of every run) and of the 2.
constexpr int STRENGTH_A = 12;
constexpr int STRENGTH_2 = 13;

// ---------------------------------------------------------------------------
// [SECTION] Cards
// ---------------------------------------------------------------------------

inline int Strength(const SClimbRules& r, BYTE type) { return type < 16 ? r.order[type] : 0; }
inline BYTE TypeOfStrength(const SClimbRules& r, int strength) {
  return strength >= 0 && strength < 16 ? r.order[16 + strength] : 0;
}
// The card type of an id of the game's pack, 0 for any other id.
inline BYTE TypeOfId(const SClimbRules& r, BYTE id) { return r.validId(id) ? static_cast<BYTE>(id >> 2) : 0; }
inline int StrengthOfId(const SClimbRules& r, BYTE id) { return Strength(r, TypeOfId(r, id)); }

int CompareType(const SClimbRules& r, BYTE typeA, BYTE typeB);
int CompareId(const SClimbRules& r, BYTE idA, BYTE idB);

// The 48 ids of the reduced pack (no jokers, no ace of spades, only the 2 of
// spades): 4, 5, 6, 11, 12 .. 55.
BOOL IsValidId48(BYTE id);
// Fills `out` with the 48 ids in ascending order.
void Fill48(BYTE* out);

// ---------------------------------------------------------------------------
// [SECTION] Classification and comparison of the 48-card games
// ---------------------------------------------------------------------------

// Writes type and value into the play and returns the type; 0 for cards
// that make no play.
BYTE Classify(const SClimbRules& r, SPK_3R1P_ChuPai& play);
// Whether the cards counted by strength (`byStr`, `n` in all) make one
// unbroken block of strengths 1-12 held exactly `per` times each, every
// card in it; `value` gets the type of its top.
bool RunOfStrengths(const SClimbRules& r, const int* byStr, int n, int per, BYTE& value);
// Plays and candidates by type, value and card count.
int ComparePlay(const SClimbRules& r, BYTE typeA, BYTE valueA, int countA, BYTE typeB, BYTE valueB, int countB);
int ComparePlay(const SClimbRules& r, const SPK_3R1P_ChuPai& a, const SPK_3R1P_ChuPai& b);
int ComparePlay(const SClimbRules& r, const SPKChuData& a, const SPKChuData& b);
// Shape only: bombs go on anything, other plays on their own type and length.
int IsValidPai(const SPK_3R1P_ChuPai& a, const SPK_3R1P_ChuPai& b);
// Singles, pairs, triples and full houses of K (by type number, so an ace or
// a 2 is not big), runs whose value is J, Q or K, and bombs.
int IsDaPai(const SPK_3R1P_ChuPai& play);

// Strongest first; 0 (nothing done) when the count is outside 0..20. Cards
// of equal strength end up by descending id, so a sort is reproducible.
int SortChuPai(const SClimbRules& r, SPK_3R1P_ChuPai& play);
// order 1: strongest first, 0: weakest first, other: unchanged (1).
int SortShouPai(const SClimbRules& r, SPK_3R1P_ShouPai& hand, int order);

// ---------------------------------------------------------------------------
// [SECTION] Hint plays of the 48-card games
// ---------------------------------------------------------------------------

// The cheapest play of `last`'s kind that beats it, else a bomb.
int GetChuPai(const SClimbRules& r, SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
// A single or pair of Q or above that beats `last`, the highest strength
// held alone first.
int GetChuPai_DanDui(const SClimbRules& r, SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
// A lead: the whole hand when it is one play, else runs, then the lowest
// triple, single or pair (mode 1 avoids singles, 2 pairs; 2 and 3 allow a
// last-resort single), then a bomb.
int GetFaPai(const SClimbRules& r, SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode);
// The penalty for the cards left in a hand.
BYTE GetFanSuoPai(BYTE cardsLeft);
// n weak card types (3 to J held rarely and outside runs) and up to n strong
// ones (drawn at random among the jokers, 2, A and K the hand holds).
int GetLanPai(const SPK_3R1P_ShouPai& hand, BYTE* weak, BYTE* strong, int n);

// Turns a chosen candidate into a play: reset, then type, value and the
// cards in list order when it has at most 20 cards.
void ChangeChuPaiType(const SPKChuData& cand, SPK_3R1P_ChuPai& out);

// ---------------------------------------------------------------------------
// [SECTION] Helpers the hint plays of every one-pack game share
// ---------------------------------------------------------------------------

// A hand counted by strength.
struct HandCounts {
  int n = 0;
  int cnt[16] = {};
};

// Counts a hand of the game's pack; false for a count outside 0..20 or a
// card that is not in the pack.
bool CountHand(const SClimbRules& r, const SPK_3R1P_ShouPai& hand, HandCounts& h);

// Moves `n` cards of the strength from the hand into the play; false when
// one is missing or the play is full.
bool Take(const SClimbRules& r, SPK_3R1P_ShouPai& hand, int strength, int n, SPK_3R1P_ChuPai& out);
// Moves the weakest card left in the hand (by strength; the later one among
// equals) into the play, skipping cards whose strength the play already
// holds `maxSame` times or more, except strengths keepLo..keepHi, which are
// never skipped; false when there is none.
bool TakeWeakest(const SClimbRules& r, SPK_3R1P_ShouPai& hand, int maxSame, SPK_3R1P_ChuPai& out, int keepLo = 1,
                 int keepHi = 0);
// Cards of one strength in the play.
int CountInPlay(const SClimbRules& r, const SPK_3R1P_ChuPai& play, int strength);

// A play the game classifies (type and value set); reset and false when it
// makes no play.
bool Settle(const SClimbRules& r, SPK_3R1P_ChuPai& out);
// As Settle, and the play must beat `last`.
bool SettleAnswer(const SClimbRules& r, SPK_3R1P_ChuPai& out, const SPK_3R1P_ChuPai& last);

// One group of cards of a hint: `n` cards of a strength.
struct Pick {
  int strength;
  int n;
};
// Builds a play from a copy of the hand, group by group, and settles it as
// an answer to `last` (or as a lead when `last` is null).
bool Offer(const SClimbRules& r, const SPK_3R1P_ShouPai& hand, const std::vector<Pick>& picks,
           const SPK_3R1P_ChuPai* last, SPK_3R1P_ChuPai& out);

// The lowest strength in from..to held exactly `held` times; 0 when none.
int LowestHeld(const HandCounts& h, int from, int to, int held);

// The lowest run of at least `minRun` consecutive strengths from `from` up
// to 12 that each hold `per` cards or more, at its full length; 0 when none,
// else its lowest strength (and its length).
int LowestRun(const HandCounts& h, int from, int per, int minRun, int& length);

// The pair sources of a run answer: walking strengths 1-15 outside the run
// lo..hi, a strength of four gives two pairs, one of two or three one pair.
// A four next to the run gives one pair only: its other two cards would
// make it part of the run. Fills `pairs` with up to `want` strengths (a
// strength twice for two pairs).
void PairSources(const HandCounts& h, int lo, int hi, int want, std::vector<int>& pairs);

}  // namespace climb

// ---------------------------------------------------------------------------
// [SECTION] Computer player
// ---------------------------------------------------------------------------
//
// ParseShouPai splits a hand into candidates (straights, then pairs and
// triples runs, then what is left) and files them by play type; the
// choosing operations then pick a lead, an answer or a bomb, and
// ChangeChuPaiType turns the choice into a play. Every candidate is filed
// with the type and value the game's classification gives its cards; a
// candidate that is cut down or completed takes those of the cards it then
// holds (a completed candidate stays in the list it was filed in). The
// operations that cut or complete change the stored candidate itself, so
// the host parses the hand again before its next decision.
//
// Impossible states (a card the counts promised is missing, a run shorter
// than its minimum) are logged with code kLogError and the candidate
// concerned is dropped.
// What the one-pack games give the player skeleton.
struct SClimbRobotTraits {
  using Rules = SClimbRules;
  using Hand = SPK_3R1P_ShouPai;
  using Play = SPK_3R1P_ChuPai;
  using Count = DWORD;
  static constexpr bool kRecheckTrims = true;

  static int CompareType(const Rules& r, BYTE a, BYTE b) { return climb::CompareType(r, a, b); }
  static int CompareId(const Rules& r, BYTE a, BYTE b) { return climb::CompareId(r, a, b); }
  static int OrderOf(const Rules& r, BYTE id) { return climb::StrengthOfId(r, id); }
  static BYTE TypeOfOrder(const Rules& r, int order) { return climb::TypeOfStrength(r, order); }
  static BYTE Classify(const Rules& r, Play& play) { return r.classify(play); }
  static void TakeClass(SPKChuData& cand, const Play& play) {
    cand.type = play.type;
    cand.value = play.value;
  }
  // The candidate as a play the game classifies as the candidate says and
  // that beats `last`.
  static bool Beats(const Rules& r, const SPKChuData& cand, const Play& last);
  static bool IsBomb(const Rules& r, BYTE type) {
    return type != 0 && (type == r.bombTypes[0] || type == r.bombTypes[1]);
  }
  static const BYTE* Bombs(const Rules& r) { return r.bombTypes; }
  static int BombCount(const Rules&) { return 2; }
  static BYTE Straight(const Rules&) { return climb::TYPE_SHUN; }
  static int MinRunCards(const Rules& r, int per) { return per == 1 ? 5 : (per == 2 ? 2 * r.pairRunMin : 6); }
  static SRobotKinds LeadRuns(const Rules&) { return {{climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG}}; }
  static SRobotKinds LeadGroups(const Rules& r) { return {{r.leadGroups[0], r.leadGroups[1], r.leadGroups[2]}}; }
  static BYTE LeadLowBound(const Rules& r) { return r.leadLowBound; }
  static bool LeadTiesToLater(const Rules& r) { return r.leadTiesToLater; }
};

extern template class CPKRobotSkeleton<SClimbRobotTraits>;

class CPKRobotShouPai_Climb : public CPKRobotSkeleton<SClimbRobotTraits> {
 public:
  explicit CPKRobotShouPai_Climb(const SClimbRules& rules) : CPKRobotSkeleton(rules) {}

  using CPKRobotSkeleton::ComparePai;
  int ComparePai(SPKChuData& a, SPKChuData& b) override;

  // Refills the store from the hand: 1, or -1 (and an empty store) for a
  // card that is not in the game's pack.
  int ParseShouPai(SPK_3R1P_ShouPai hand);

  // A lead that avoids the type of `given`, bombs when they are worth it.
  using CPKRobotSkeleton::GetPKChuData_No;
  SPKChuData* GetPKChuData_No(SPKChuData& given, int bombFirst);
  // The lowest candidate that starts `given`'s kind when it is below
  // `given`, completed with any cards.
  SPKChuData* GetPKChuData_Can(SPKChuData& given);

  // Completes `cand` into `kind` with cards not above `boundType`; 1 done
  // (or nothing to do), 0 when it cannot be completed (it is then left as
  // it was).
  virtual int AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) = 0;

 protected:
  // The candidates a play of `type` is built from: the type itself where a
  // parse files the completed kinds of their own.
  virtual BYTE SourceType(BYTE type) const { return type; }
  int StrengthOf(BYTE type) const { return climb::Strength(*rules_, type); }
  // The candidate as a play the game classifies as the candidate says and
  // that beats `last`.
  bool Answers(const SPKChuData& cand, const SPK_3R1P_ChuPai& last) {
    return SClimbRobotTraits::Beats(*rules_, cand, last);
  }

  // Completion helpers: whether a card may join `cand`, whose first `core`
  // cards are its own: not above boundType, not of a strength of its own,
  // and not the third card of a strength among the added ones.
  bool BelowBound(BYTE id, BYTE boundType) const;
  bool Fits(const SPKChuData& cand, int core, BYTE id) const;
  // Keeps the completion when the cards classify as `kind` (type and value
  // set), else takes the added cards off again.
  int Finish(SPKChuData& cand, int core, BYTE kind);
  // Adds one card, or the pair at `at` of `src` (both cards or neither),
  // when it may join `cand` under the bound.
  bool AddCard(SPKChuData& cand, int core, BYTE id, BYTE boundType);
  bool AddPair(SPKChuData& cand, int core, const SPKChuData& src, int at, BYTE boundType);
  // Completes `cand` into `kind` with one card: the first source that gives
  // a fitting one among the lowest single, the lowest card of a straight
  // that can spare it, a card of the lowest pair, the lowest card of a pairs
  // run that can spare it.
  int CompleteWithCard(SPKChuData& cand, int core, BYTE kind, BYTE boundType);
  // Completes `cand` into `kind` with pairs up to `target` cards: the lowest
  // pair, then whole pairs from the low ends of the pairs runs that keep
  // their shortest length.
  int CompleteWithPairs(SPKChuData& cand, int core, BYTE kind, BYTE boundType, int target);

  // The answers to singles, pairs and triples (own candidates first, then
  // cut from bigger ones) and to runs (of exactly last's length, then cut
  // from up to `slack` cards longer).
  SPKChuData* AnswerGroup(SPK_3R1P_ChuPai& last, int force);
  SPKChuData* AnswerRun(SPK_3R1P_ChuPai& last, int slack);

  // Pairs and triples runs: the longest block of orders held exactly `per`
  // times, up to the game's number of runs.
  void FileRuns(SPK_3R1P_ShouPai& hand, BYTE counts[16], int per) override;
  // The rocket (kind 14): both jokers.
  bool AddJokerBomb(SPK_3R1P_ShouPai& hand, const BYTE counts[16], BYTE kind) override;
};
