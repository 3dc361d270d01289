// The one-pack computer player's own part over the player skeleton: the
// rocket, the pairs and triples runs, the completion steps and the answers
// every one-pack player gives the same way.
//
// [SECTION] Comparisons and filing
// [SECTION] Splitting a hand
// [SECTION] Leading
// [SECTION] Completing and answering
#include <vector>

#include "base/ErrorLogSystem.h"
#include "base/games/OrvPKData_Climb.h"

// Instantiates every member of the player skeleton for the one-pack traits in this unit.
template class CPKRobotSkeleton<SClimbRobotTraits>;

namespace {

// Strengths of the jokers.
constexpr int kClimbSmallJoker = 14;
constexpr int kClimbBigJoker = 15;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Comparisons and filing
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Climb::ComparePai(SPKChuData& a, SPKChuData& b) {
  // Count, type and value only, as the game compares two plays.
  SPK_3R1P_ChuPai pa, pb;
  pa.count = a.GetCount();
  pa.type = a.type;
  pa.value = a.value;
  pb.count = b.GetCount();
  pb.type = b.type;
  pb.value = b.value;
  return rules_->compare(pa, pb);
}

bool SClimbRobotTraits::Beats(const SClimbRules& r, const SPKChuData& cand, const SPK_3R1P_ChuPai& last) {
  SPK_3R1P_ChuPai play;
  climb::ChangeChuPaiType(cand, play);
  if (play.count < 1) return false;
  SPK_3R1P_ChuPai check = play;
  // Classifying a copy leaves play intact; a candidate that the rules read as another type or
  // value is refused before any comparison.
  if (r.classify(check) == 0 || check.type != play.type || check.value != play.value) return false;
  SPK_3R1P_ChuPai prev = last;
  return r.compare(play, prev) > 0;
}

bool CPKRobotShouPai_Climb::AddJokerBomb(SPK_3R1P_ShouPai& hand, const BYTE counts[16], BYTE kind) {
  // For kind 14 the answer is always true, whether a candidate was filed or not; false only means
  // another kind.
  if (kind != 14) return false;
  SPKChuData cand;
  for (int s = kClimbSmallJoker; s <= kClimbBigJoker; ++s) {
    if (counts[s] == 1 && !Take(hand, cand, s, 1)) return true;
  }
  // With one joker held, one card is taken and count 1 is logged; with neither held, nothing is
  // logged or filed.
  if (cand.GetCount() != 2) {
    if (!cand.cards.empty()) OutputError(kLogError, rules_->file, __LINE__, "双王炸弹有错误<%d>", cand.GetCount());
    return true;
  }
  FileCandidate(cand);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Splitting a hand
// ---------------------------------------------------------------------------

void CPKRobotShouPai_Climb::FileRuns(SPK_3R1P_ShouPai& hand, BYTE counts[16], int n) {
  const SClimbRules& r = *rules_;
  // runsMax 0 means no limit on the number of runs recorded.
  const int minLength = n == 2 ? r.pairRunMin : 2;
  std::vector<SRobotRow> runs;
  const auto room = [&]() { return r.runsMax == 0 || runs.size() < r.runsMax; };
  const auto record = [&](int lo, int hi) {
    runs.push_back(SRobotRow{lo, hi});
    // In the first loop each strength in the range was held exactly n times, so it drops to zero
    // and no later start reuses it.
    for (int s = lo; s <= hi; ++s) counts[s] = static_cast<BYTE>(counts[s] - n);
  };
  for (int lo = 1; lo <= 11 && room(); ++lo) {
    if (counts[lo] != n || counts[lo + 1] != n) continue;
    int hi = lo + 1, low = lo;
    while (hi < climb::STRENGTH_A && counts[hi + 1] == n) ++hi;
    while (low > 1 && counts[low - 1] == n) --low;
    // Example with n 2 and pairRunMin 3: strengths 3, 4 and 5 held twice record 3..5; held twice
    // only at 3 and 4, they stay in counts.
    if (hi - low + 1 >= minLength) record(low, hi);
  }
  // A strength held more often between two held exactly n times still
  // links them.
  for (int s = 1; s <= 10 && room(); ++s) {
    // Example with n 2: strengths 5, 6 and 7 held 2, 3 and 2 times record 5..7 and leave one card
    // at 6.
    if (counts[s] == n && counts[s + 2] == n && counts[s + 1] >= n) record(s, s + 2);
  }
  FileRows(hand, runs, n);
}

int CPKRobotShouPai_Climb::ParseShouPai(SPK_3R1P_ShouPai hand) {
  Clear();
  BYTE counts[16] = {};
  if (!CountHand(hand, counts)) return -1;
  if (rules_->rocket && counts[kClimbSmallJoker] == 1 && counts[kClimbBigJoker] == 1) {
    AddChuPai(hand, counts, 14);
    // Zeroing both joker counts keeps FileSplit from using the jokers again.
    counts[kClimbSmallJoker] = counts[kClimbBigJoker] = 0;
  }
  FileSplit(hand, counts);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Leading
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_No(SPKChuData& given, int bombFirst) {
  const SClimbRules& r = *rules_;
  if (IsBomb(given.type)) return nullptr;
  const BYTE kinds[6] = {climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG,
                         r.leadGroups[0],     r.leadGroups[1],  r.leadGroups[2]};
  const BYTE t0 = given.type;
  if (SPKChuData* cand = LowestBelow(kinds, 6, {PK_6, PK_9, PK_Q, r.topType}, t0, t0, t0)) return cand;
  // Unless a single was given, the lowest non-bomb type with a candidate decides: its first
  // candidate gives one card, cut from its start.
  if (given.type != climb::TYPE_DAN) {
    for (int t = climb::TYPE_DAN; t <= r.typeMax; ++t) {
      if (IsBomb(static_cast<BYTE>(t))) continue;
      if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return Cut(cand, 0, 1);
    }
  }
  if (SPKChuData* cand = FirstNotBelow(given.type, given.value)) return cand;
  const DWORD bombs = GetPkNum_Zha();
  // bombFirst 0 plays a bomb only when the bomb count reaches GetPkNum_Min(PK_Q); any other value
  // plays one whenever a bomb is held.
  if (bombFirst == 0) {
    if (bombs >= GetPkNum_Min(PK_Q)) return GetPKChuData_Zha();
  } else if (bombs > 0) {
    return GetPKChuData_Zha();
  }
  return LastOfKinds({climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG, climb::TYPE_DAN, climb::TYPE_SAN,
                      climb::TYPE_DUI});
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_Can(SPKChuData& given) {
  if (IsBomb(given.type)) return nullptr;
  SPKChuData* cand = FirstOf(SourceType(given.type));
  // Only the lowest source candidate, and only when it is ordered strictly below given's value, is
  // completed, in place.
  if (cand == nullptr || ComparePai_Type(cand->value, given.value) >= 0) return nullptr;
  return AddPKBuData_Must(*cand, given.type, rules_->topType) ? cand : nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Completing and answering
// ---------------------------------------------------------------------------

bool CPKRobotShouPai_Climb::BelowBound(BYTE id, BYTE boundType) const {
  // Inclusive: a card of the bound's own strength passes.
  return climb::StrengthOfId(*rules_, id) <= StrengthOf(boundType);
}

bool CPKRobotShouPai_Climb::Fits(const SPKChuData& cand, int core, BYTE id) const {
  const int s = climb::StrengthOfId(*rules_, id);
  int added = 0;
  // A card matching a core card is refused, and at most two added cards may share a strength: with
  // three 5s as core a 5 is refused, and so is a third 9.
  for (int i = 0; i < cand.GetCount(); ++i) {
    if (climb::StrengthOfId(*rules_, cand.cards[i].id) != s) continue;
    if (i < core) return false;
    ++added;
  }
  return added < 2;
}

int CPKRobotShouPai_Climb::Finish(SPKChuData& cand, int core, BYTE kind) {
  // On failure cand keeps its type and value; only the added cards are dropped.
  SPKChuData done = cand;
  if (Reclassify(done) && done.type == kind) {
    cand = done;
    return 1;
  }
  cand.cards.resize(static_cast<size_t>(core));
  return 0;
}

bool CPKRobotShouPai_Climb::AddCard(SPKChuData& cand, int core, BYTE id, BYTE boundType) {
  if (!BelowBound(id, boundType) || !Fits(cand, core, id)) return false;
  cand.AddAPk(id);
  return true;
}

bool CPKRobotShouPai_Climb::AddPair(SPKChuData& cand, int core, const SPKChuData& src, int at, BYTE boundType) {
  const size_t before = cand.cards.size();
  // Both cards go in or neither: the resize removes the first when the second is refused.
  if (at + 1 < src.GetCount() && AddCard(cand, core, src.cards[at].id, boundType) &&
      AddCard(cand, core, src.cards[at + 1].id, boundType)) {
    return true;
  }
  cand.cards.resize(before);
  return false;
}

int CPKRobotShouPai_Climb::CompleteWithCard(SPKChuData& cand, int core, BYTE kind, BYTE boundType) {
  // A failed Finish cuts cand back to core before the next source is tried.
  const auto tryCard = [&](BYTE id) { return AddCard(cand, core, id, boundType) && Finish(cand, core, kind); };
  // A straight keeps five cards, a pairs run its shortest length.
  const auto spare = [&](BYTE type, int keep) -> const SPKChuData* {
    for (const SPKChuData& run : List(type)) {
      if (run.GetCount() > keep && BelowBound(run.cards[0].id, boundType)) return &run;
    }
    return nullptr;
  };
  // Sources in order: lowest single, a spare straight, lowest pair, a spare pairs run; each gives
  // its first card.
  const SPKChuData* single = FirstOf(climb::TYPE_DAN);
  if (single != nullptr && tryCard(single->cards[0].id)) return 1;
  if (const SPKChuData* run = spare(climb::TYPE_SHUN, 5)) {
    if (tryCard(run->cards[0].id)) return 1;
  }
  const SPKChuData* pair = FirstOf(climb::TYPE_DUI);
  if (pair != nullptr && tryCard(pair->cards[0].id)) return 1;
  if (const SPKChuData* run = spare(climb::TYPE_SHUANG, 2 * rules_->pairRunMin)) {
    if (tryCard(run->cards[0].id)) return 1;
  }
  return 0;
}

int CPKRobotShouPai_Climb::CompleteWithPairs(SPKChuData& cand, int core, BYTE kind, BYTE boundType, int target) {
  const SPKChuData* pair = FirstOf(climb::TYPE_DUI);
  if (pair != nullptr && ComparePai_Type(pair->value, boundType) <= 0 && cand.GetCount() < target) {
    AddPair(cand, core, *pair, 0, boundType);
  }
  for (const SPKChuData& run : List(climb::TYPE_SHUANG)) {
    const int pairs = run.GetCount() / 2;
    int taken = 0;
    // Before each take the run must hold more than pairRunMin pairs: four pairs with pairRunMin 3
    // give one.
    for (int p = 0; p < pairs && cand.GetCount() < target && pairs - taken > rules_->pairRunMin; ++p) {
      if (!BelowBound(run.cards[2 * p].id, boundType)) break;
      if (AddPair(cand, core, run, 2 * p, boundType)) ++taken;
    }
  }
  // Pairs add two cards, so a target one card away is overshot and cand is cut back to core.
  if (cand.GetCount() == target) return Finish(cand, core, kind);
  cand.cards.resize(static_cast<size_t>(core));
  return 0;
}

SPKChuData* CPKRobotShouPai_Climb::AnswerGroup(SPK_3R1P_ChuPai& last, int force) {
  // Both helpers test null first, so a type with no candidates is passed over without reading its
  // value.
  const auto above = [&](const SPKChuData* cand) {
    return cand != nullptr && ComparePai_Type(cand->value, last.value) > 0;
  };
  const auto answered = [&](SPKChuData* cand) { return cand != nullptr && Answers(*cand, last) ? cand : nullptr; };
  switch (last.type) {
    case climb::TYPE_DAN: {
      for (SPKChuData& cand : List(climb::TYPE_DAN)) {
        if (above(&cand) && Answers(cand, last)) return &cand;
      }
      SPKChuData* pair = LastOf(climb::TYPE_DUI);
      // A pair is broken for a single only when it is the highest pair, above last and above PK_Q.
      if (above(pair) && ComparePai_Type(pair->value, PK_Q) > 0) return answered(Cut(pair, 0, 1));
      SPKChuData* triple = LastOf(climb::TYPE_SAN);
      if (above(triple)) return answered(Cut(triple, 0, 1));
      if (force) {
        SPKChuData* run = LastOf(climb::TYPE_SHUN);
        // Only the highest straight, and only with six or more cards, is broken, giving its last
        // card.
        if (above(run) && run->GetCount() >= 6) return answered(Cut(run, run->GetCount() - 1, 1));
      }
      return nullptr;
    }
    case climb::TYPE_DUI: {
      for (SPKChuData& cand : List(climb::TYPE_DUI)) {
        if (above(&cand) && Answers(cand, last)) return &cand;
      }
      // Without force only a filed pair answers a pair.
      if (!force) return nullptr;
      SPKChuData* triple = LastOf(climb::TYPE_SAN);
      if (above(triple)) return answered(Cut(triple, 0, 2));
      SPKChuData* run = LastOf(climb::TYPE_SHUANG);
      if (above(run)) return answered(Cut(run, run->GetCount() - 2, 2));
      return nullptr;
    }
    case climb::TYPE_SAN: {
      for (SPKChuData& cand : List(climb::TYPE_SAN)) {
        if (above(&cand) && Answers(cand, last)) return &cand;
      }
      if (!force) return nullptr;
      // With force, only the highest triples run answers, giving its last three cards.
      SPKChuData* run = LastOf(climb::TYPE_SANSHUN);
      if (above(run)) return answered(Cut(run, run->GetCount() - 3, 3));
      return nullptr;
    }
    default: return nullptr;
  }
}

SPKChuData* CPKRobotShouPai_Climb::AnswerRun(SPK_3R1P_ChuPai& last, int slack) {
  // Candidates of last's exact length come first, completed in place against PK_K; longer ones are
  // cut only when none of these answers.
  std::vector<SPKChuData>& list = List(last.type);
  for (SPKChuData& cand : list) {
    if (cand.GetCount() != last.count || ComparePai_Type(cand.value, last.value) <= 0) continue;
    if (AddPKBuData_Must(cand, last.type, PK_K) && Answers(cand, last)) return &cand;
  }
  for (SPKChuData& cand : list) {
    // Example: against a five-card straight with slack 2, a seven-card straight has extra 2 and is
    // cut at start 2 for 5 cards; an eight-card one is skipped.
    const int extra = cand.GetCount() - last.count;
    if (extra <= 0 || extra > slack || ComparePai_Type(cand.value, last.value) <= 0) continue;
    SPKChuData* cut = Cut(&cand, extra, last.count);
    if (cut != nullptr && AddPKBuData_Must(*cut, last.type, PK_K) && Answers(*cut, last)) return cut;
  }
  return nullptr;
}
