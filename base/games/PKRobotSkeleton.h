// The skeleton both card engines' computer players are built on: filing
// classified candidates, cutting them down, splitting a hand into groups,
// straights and runs, and the look-ups, leads and bomb decision the two
// players make the same way. A player is the skeleton over its engine's
// traits, as the engines' rules are one set of functions over a table:
//
//   struct Traits {
//     using Rules = ...;   // the game's rules table (with `file`, `typeMax`)
//     using Hand = ...;    // the hand and play classes the player works on
//     using Play = ...;
//     using Count = ...;   // what the bomb and low-candidate counts return
//     static int CompareType(const Rules&, BYTE typeA, BYTE typeB);
//     static int CompareId(const Rules&, BYTE idA, BYTE idB);
//     static int OrderOf(const Rules&, BYTE id);   // 0: not in the pack
//     static BYTE TypeOfOrder(const Rules&, int order);
//     static BYTE Classify(const Rules&, Play&);
//     static void TakeClass(SPKChuData&, const Play&);  // type, value, ...
//     static bool Beats(const Rules&, const SPKChuData&, const Play& last);
//     static bool IsBomb(const Rules&, BYTE type);
//     static const BYTE* Bombs(const Rules&);  // in the order walked
//     static int BombCount(const Rules&);
//     static BYTE Straight(const Rules&);  // the pairs and triples runs follow
//     static int MinRunCards(const Rules&, int per);
//     static SRobotKinds LeadRuns(const Rules&);    // the order runs lead in
//     static SRobotKinds LeadGroups(const Rules&);  // singles, pairs, triples
//     static BYTE LeadLowBound(const Rules&);  // 0: none
//     static bool LeadTiesToLater(const Rules&);
//     static constexpr bool kRecheckTrims;  // see FileStraights
//   };
//
// Orders: cards are counted by their order in the game, 1-12 the cards that
// stand in runs (3 up to A), 13 the 2, 14 and 15 the jokers.
//
// [SECTION] Filing and cutting
// [SECTION] Splitting a hand
// [SECTION] Look-ups and leads
#pragma once

#include <initializer_list>
#include <vector>

#include "base/EmRandom.h"
#include "base/ErrorLogSystem.h"
#include "base/games/PKRobotShouPai.h"

// Three play types in the order a player walks them.
struct SRobotKinds {
  BYTE t[3];
};

// A run of orders lo..hi that the splitting set aside.
struct SRobotRow {
  int lo;
  int hi;
};

template <typename Traits>
class CPKRobotSkeleton : public CPKRobotShouPai {
 public:
  using Rules = typename Traits::Rules;
  using Hand = typename Traits::Hand;
  using Play = typename Traits::Play;
  using Count = typename Traits::Count;

  explicit CPKRobotSkeleton(const Rules& rules) : rules_(&rules) {}

  int ComparePai_Type(BYTE typeA, BYTE typeB) override { return Traits::CompareType(*rules_, typeA, typeB); }
  int ComparePai(BYTE idA, BYTE idB) override { return Traits::CompareId(*rules_, idA, idB); }
  using CPKRobotShouPai::ComparePai;

  // Files the cards that `counts` (indexed by order) describes as
  // candidates of `kind`: a run kind as one run, one of the game's joker
  // bombs as that bomb, any other kind as one group per order. The cards are taken out of
  // `hand`; a card the counts promise that the hand lacks, and a run short
  // of its minimum, are logged and nothing more is filed.
  void AddChuPai(Hand& hand, const BYTE counts[16], BYTE kind);

  // For type 1 the strongest of the highest single, pair and triple.
  BYTE GetPkType_Max(BYTE type);
  Count GetPkNum_Zha();
  // Runs, singles, pairs and triples whose value is not above `boundType`.
  Count GetPkNum_Min(BYTE boundType);
  SPKChuData* GetPKChuData_Zha();
  // The lowest bomb that beats `last`.
  SPKChuData* GetPKChuData_Zha(Play& last);
  SPKChuData* GetPKChuData_Lian();
  // A lead: runs first, then the lowest single, pair or triple not above Q
  // (in the game's group order), then the lowest of them (up to the game's
  // bound), then the first candidate of any type.
  SPKChuData* GetPKChuData_Good();
  // A lead avoiding up to three play types.
  SPKChuData* GetPKChuData_No(BYTE a, BYTE b, BYTE c);
  int IsCanUseZha();

  const Rules& rules() const { return *rules_; }

 protected:
  bool IsBomb(BYTE type) const { return Traits::IsBomb(*rules_, type); }
  BYTE RunKind(int per) const { return static_cast<BYTE>(Traits::Straight(*rules_) + per - 1); }
  bool IsRunKind(BYTE kind) const { return kind >= RunKind(1) && kind <= RunKind(3); }
  // The lowest candidate of the type whose value is above `value`.
  SPKChuData* FirstAbove(BYTE type, BYTE value);
  // The lowest candidate of the type whose value is not below `value`.
  SPKChuData* FirstNotBelow(BYTE type, BYTE value);
  // The first candidate, bound by bound, of the kinds (in their order) that
  // is none of a, b, c and not above the bound.
  SPKChuData* LowestBelow(const BYTE* kinds, int n, std::initializer_list<BYTE> bounds, BYTE a, BYTE b, BYTE c);
  // The highest candidate of the first of the kinds that has one.
  SPKChuData* LastOfKinds(std::initializer_list<BYTE> kinds);

  // Gives the candidate the class of its cards.
  bool Reclassify(SPKChuData& cand);
  // Classifies and files; drops (and logs) a candidate that makes no play.
  int FileCandidate(SPKChuData& cand);
  // Keeps `keep` cards of the candidate starting at `from`, reclassified;
  // null (and the candidate unchanged) when they make no play.
  SPKChuData* Cut(SPKChuData* cand, int from, int keep);
  void LogMissing(int line, BYTE type);
  // Moves `n` cards of the order from the hand into the candidate; false
  // (logged) when one is missing.
  bool Take(Hand& hand, SPKChuData& cand, int order, int n);

  // The splitting steps: counts the hand by order (false for a count out of
  // range or a card not in the pack), and files what the counts hold: the
  // 2s and jokers as groups, then straights, pairs runs, triples runs and
  // the rest as groups.
  bool CountHand(const Hand& hand, BYTE counts[16]);
  void FileSplit(Hand& hand, BYTE counts[16]);
  // Straights of five cards and more. Long rows are trimmed toward what is
  // left outside them and a row is dissolved when at least half of its
  // orders are held again outside it; with kRecheckTrims a pass that trimmed
  // is walked again.
  void FileStraights(Hand& hand, BYTE counts[16]);
  // Files each row as a run of `per` cards an order.
  void FileRows(Hand& hand, const std::vector<SRobotRow>& rows, int per);

  // The game's own steps: runs of pairs (per 2) and triples (per 3), and the
  // joker bombs it files apart (true when `kind` is one).
  virtual void FileRuns(Hand& hand, BYTE counts[16], int per) = 0;
  virtual bool AddJokerBomb(Hand& hand, const BYTE counts[16], BYTE kind) = 0;


  const Rules* rules_;
};

// ---------------------------------------------------------------------------
// [SECTION] Filing and cutting
// ---------------------------------------------------------------------------

template <typename Traits>
void CPKRobotSkeleton<Traits>::LogMissing(int line, BYTE type) {
  OutputError(kLogError, rules_->file, line, "怎么可能找不到<%d>", type);
}

template <typename Traits>
bool CPKRobotSkeleton<Traits>::Reclassify(SPKChuData& cand) {
  Play play;
  if (cand.GetCount() < 1 || cand.GetCount() > static_cast<int>(sizeof(play.cards))) return false;
  for (const SPokerData& card : cand.cards) play.cards[play.count++] = card.id;
  if (Traits::Classify(*rules_, play) == 0) return false;
  Traits::TakeClass(cand, play);
  return true;
}

template <typename Traits>
int CPKRobotSkeleton<Traits>::FileCandidate(SPKChuData& cand) {
  if (cand.cards.empty()) return 0;
  if (!Reclassify(cand)) {
    OutputError(kLogError, rules_->file, __LINE__, "候选牌型无效<%d>", cand.GetCount());
    return 0;
  }
  return AddRobChuPai(cand);
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::Cut(SPKChuData* cand, int from, int keep) {
  if (cand == nullptr || from < 0 || keep < 1 || from + keep > cand->GetCount()) return nullptr;
  SPKChuData cut = *cand;
  cut.cards.assign(cand->cards.begin() + from, cand->cards.begin() + from + keep);
  if (!Reclassify(cut)) {
    OutputError(kLogError, rules_->file, __LINE__, "候选牌型无效<%d>", cut.GetCount());
    return nullptr;
  }
  *cand = cut;
  return cand;
}

template <typename Traits>
bool CPKRobotSkeleton<Traits>::Take(Hand& hand, SPKChuData& cand, int order, int n) {
  const BYTE type = Traits::TypeOfOrder(*rules_, order);
  for (int i = 0; i < n; ++i) {
    BYTE removed = 0;
    if (!hand.DelShouPaiByType(type, removed)) {
      LogMissing(__LINE__, type);
      return false;
    }
    cand.AddAPk(removed);
  }
  return true;
}

template <typename Traits>
void CPKRobotSkeleton<Traits>::AddChuPai(Hand& hand, const BYTE counts[16], BYTE kind) {
  if (IsRunKind(kind)) {
    const int per = kind - RunKind(1) + 1;
    SPKChuData cand;
    for (int o = 1; o <= 15; ++o) {
      if (counts[o] == per && !Take(hand, cand, o, per)) return;
    }
    if (cand.GetCount() < Traits::MinRunCards(*rules_, per)) {
      if (!cand.cards.empty()) {
        const int n = cand.GetCount();
        if (per == 1) {
          OutputError(kLogError, rules_->file, __LINE__, "单顺有错误<%d>", n);
        } else if (per == 2) {
          OutputError(kLogError, rules_->file, __LINE__, "双顺有错误<%d>", n);
        } else {
          OutputError(kLogError, rules_->file, __LINE__, "三顺有错误<%d>", n);
        }
      }
      return;
    }
    FileCandidate(cand);
    return;
  }
  if (AddJokerBomb(hand, counts, kind)) return;
  // Every order held becomes a group of its own.
  for (int o = 1; o <= 15; ++o) {
    if (counts[o] == 0) continue;
    SPKChuData cand;
    if (!Take(hand, cand, o, counts[o])) return;
    FileCandidate(cand);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Splitting a hand
// ---------------------------------------------------------------------------

template <typename Traits>
bool CPKRobotSkeleton<Traits>::CountHand(const Hand& hand, BYTE counts[16]) {
  if (hand.count < 0 || hand.count > static_cast<int>(sizeof(hand.cards))) return false;
  for (int i = 0; i < hand.count; ++i) {
    const int o = Traits::OrderOf(*rules_, hand.cards[i]);
    if (o == 0) return false;
    ++counts[o];
  }
  return true;
}

template <typename Traits>
void CPKRobotSkeleton<Traits>::FileSplit(Hand& hand, BYTE counts[16]) {
  // 2s and jokers never stand in a run.
  BYTE high[16] = {};
  for (int o = 13; o <= 15; ++o) {
    high[o] = counts[o];
    counts[o] = 0;
  }
  AddChuPai(hand, high, 0);
  FileStraights(hand, counts);
  FileRuns(hand, counts, 2);
  FileRuns(hand, counts, 3);
  AddChuPai(hand, counts, 0);
}

template <typename Traits>
void CPKRobotSkeleton<Traits>::FileStraights(Hand& hand, BYTE counts[16]) {
  std::vector<SRobotRow> rows;
  // Seven rows take 35 cards, more than any hand holds.
  while (rows.size() < 7) {
    int start = 0;
    for (int s = 1; s <= 8 && start == 0; ++s) {
      bool all = true;
      for (int o = s; o < s + 5; ++o) all = all && counts[o] > 0;
      if (all) start = s;
    }
    if (start == 0) break;
    SRobotRow row{start, start + 4};
    for (int o = row.lo; o <= row.hi; ++o) --counts[o];
    // Grow upward, but leave a lone card above while the order just taken
    // still holds one: it may make a pair there.
    while (row.hi < 12 && counts[row.hi + 1] > 0 && !(counts[row.hi + 1] == 1 && counts[row.hi] > 0)) {
      --counts[++row.hi];
    }
    rows.push_back(row);
  }
  if (rows.empty()) return;
  for (int o = 6; o <= 12; ++o) {
    if (counts[o] == 0) continue;
    for (SRobotRow& row : rows) {
      if (row.hi == o - 1) {
        --counts[o];
        row.hi = o;
        break;
      }
    }
  }
  // After a dissolution the pass starts over.
  bool again = true;
  while (again) {
    again = false;
    for (size_t i = 0; i < rows.size(); ++i) {
      SRobotRow& row = rows[i];
      while (row.hi >= row.lo + 5) {
        if (counts[row.lo] > counts[row.hi]) {
          ++counts[row.lo++];
        } else if (counts[row.hi] == 0) {
          break;
        } else {
          ++counts[row.hi--];
        }
        again = again || Traits::kRecheckTrims;
      }
      int outside = 0;
      for (int o = row.lo; o <= row.hi; ++o) outside += counts[o] > 0 ? 1 : 0;
      if (2 * outside >= row.hi - row.lo + 1) {
        for (int o = row.lo; o <= row.hi; ++o) ++counts[o];
        rows.erase(rows.begin() + static_cast<long>(i));
        again = true;
        break;
      }
    }
  }
  FileRows(hand, rows, 1);
}

template <typename Traits>
void CPKRobotSkeleton<Traits>::FileRows(Hand& hand, const std::vector<SRobotRow>& rows, int per) {
  for (const SRobotRow& row : rows) {
    BYTE one[16] = {};
    for (int o = row.lo; o <= row.hi; ++o) one[o] = static_cast<BYTE>(per);
    AddChuPai(hand, one, RunKind(per));
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Look-ups and leads
// ---------------------------------------------------------------------------

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::FirstAbove(BYTE type, BYTE value) {
  for (SPKChuData& cand : List(type)) {
    if (ComparePai_Type(cand.value, value) > 0) return &cand;
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::FirstNotBelow(BYTE type, BYTE value) {
  for (SPKChuData& cand : List(type)) {
    if (ComparePai_Type(cand.value, value) >= 0) return &cand;
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::LowestBelow(const BYTE* kinds, int n, std::initializer_list<BYTE> bounds, BYTE a,
                                                  BYTE b, BYTE c) {
  for (BYTE bound : bounds) {
    for (int i = 0; i < n; ++i) {
      const BYTE t = kinds[i];
      if (t == a || t == b || t == c) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, bound) <= 0) return cand;
    }
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::LastOfKinds(std::initializer_list<BYTE> kinds) {
  for (BYTE t : kinds) {
    if (SPKChuData* cand = LastOf(t)) return cand;
  }
  return nullptr;
}

template <typename Traits>
BYTE CPKRobotSkeleton<Traits>::GetPkType_Max(BYTE type) {
  if (type != 1) return GetPkType_Max_P(type);
  BYTE best = GetPkType_Max_P(1);
  for (BYTE t = 2; t <= 3; ++t) {
    const BYTE v = GetPkType_Max_P(t);
    if (ComparePai_Type(v, best) > 0) best = v;
  }
  return best;
}

template <typename Traits>
typename Traits::Count CPKRobotSkeleton<Traits>::GetPkNum_Zha() {
  Count n = 0;
  const BYTE* bombs = Traits::Bombs(*rules_);
  for (int i = 0; i < Traits::BombCount(*rules_); ++i) n += static_cast<Count>(List(bombs[i]).size());
  return n;
}

template <typename Traits>
typename Traits::Count CPKRobotSkeleton<Traits>::GetPkNum_Min(BYTE boundType) {
  Count n = 0;
  for (BYTE t : {RunKind(1), RunKind(2), RunKind(3), BYTE{1}, BYTE{2}, BYTE{3}}) {
    for (const SPKChuData& cand : List(t)) n += ComparePai_Type(cand.value, boundType) <= 0 ? 1 : 0;
  }
  return n;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::GetPKChuData_Zha() {
  const BYTE* bombs = Traits::Bombs(*rules_);
  for (int i = 0; i < Traits::BombCount(*rules_); ++i) {
    if (SPKChuData* cand = FirstOf(bombs[i])) return cand;
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::GetPKChuData_Zha(Play& last) {
  const BYTE* bombs = Traits::Bombs(*rules_);
  for (int i = 0; i < Traits::BombCount(*rules_); ++i) {
    for (SPKChuData& cand : List(bombs[i])) {
      if (Traits::Beats(*rules_, cand, last)) return &cand;
    }
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::GetPKChuData_Lian() {
  for (BYTE t : Traits::LeadRuns(*rules_).t) {
    if (SPKChuData* cand = FirstOf(t)) return cand;
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::GetPKChuData_Good() {
  if (SPKChuData* run = GetPKChuData_Lian()) return run;
  const SRobotKinds groups = Traits::LeadGroups(*rules_);
  for (BYTE t : groups.t) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && ComparePai_Type(cand->value, PK_Q) <= 0) return cand;
  }
  const BYTE bound = Traits::LeadLowBound(*rules_);
  SPKChuData* low = nullptr;
  for (BYTE t : groups.t) {
    SPKChuData* cand = FirstOf(t);
    if (cand == nullptr || (bound != 0 && ComparePai_Type(cand->value, bound) > 0)) continue;
    const int d = low == nullptr ? -1 : ComparePai_Type(cand->value, low->value);
    if (d < 0 || (d == 0 && Traits::LeadTiesToLater(*rules_))) low = cand;
  }
  if (low != nullptr) return low;
  for (int t = 1; t <= rules_->typeMax; ++t) {
    if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return cand;
  }
  return nullptr;
}

template <typename Traits>
SPKChuData* CPKRobotSkeleton<Traits>::GetPKChuData_No(BYTE a, BYTE b, BYTE c) {
  if (a == 0 && b == 0 && c == 0) return nullptr;
  const BYTE kinds[6] = {RunKind(1), RunKind(2), RunKind(3), 1, 2, 3};
  return LowestBelow(kinds, 6, {PK_6, PK_9, PK_K}, a, b, c);
}

template <typename Traits>
int CPKRobotSkeleton<Traits>::IsCanUseZha() {
  const Count bombs = GetPkNum_Zha();
  const Count low = GetPkNum_Min(PK_Q);
  const DWORD cards = GetPkNum();
  const int h = static_cast<int>(hostCount > 0x7FFFFFFFu ? 0x7FFFFFFFu : hostCount);
  if (bombs >= low) return 1;
  if (bombs == 1 && cards >= 16) return h > 5 && RandomInRange(h, 10) == 10 ? 1 : 0;
  if (bombs >= 2 && cards >= 15) return h > 3 && RandomInRange(h, 10) == 10 ? 1 : 0;
  // Fewer than 15 cards from here on.
  if (bombs == 2 || bombs == 3) return h > 1 && RandomInRange(h, 6) == 6 ? 1 : 0;
  if (bombs >= 4) return RandomInRange(h, 4) == 4 ? 1 : 0;
  return 0;
}
