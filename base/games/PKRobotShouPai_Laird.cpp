// The 斗地主 computer player's own operations: completing candidates with
// single cards and pairs, and the answers built from them. Splitting a hand,
// the look-ups, the leads, the bomb decision and the answers to singles,
// pairs, triples and runs are the one-pack player's.
//
// [SECTION] Completing candidates
// [SECTION] Answers
#include "base/games/OrvPKData_Laird.h"


// ---------------------------------------------------------------------------
// [SECTION] Completing candidates
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Laird::AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) {
  // Only the attached kinds need completing; every other kind is complete as it stands.
  switch (kind) {
    case laird::TYPE_SANDAI1:
    case climb::TYPE_SANDAI2:
    case laird::TYPE_SIDAI2:
    case laird::TYPE_SIDAIDUI:
    case laird::TYPE_FEIJI1:
    case laird::TYPE_FEIJI2: break;
    default: return 1;
  }
  const int core = cand.GetCount();
  // Fewer than three core cards cannot carry attachments.
  if (core < 3) return 0;
  const auto qualifies = [&](const SPKChuData& c) { return ComparePai_Type(c.value, boundType) <= 0; };
  const auto add = [&](BYTE id) { return AddCard(cand, core, id, boundType); };
  const auto rollback = [&]() { cand.cards.resize(static_cast<size_t>(core)); };

  switch (kind) {
    case laird::TYPE_SANDAI1: return CompleteWithCard(cand, core, kind, boundType);
    // Four with two pairs needs 8 cards; a plane with pairs needs five per triple, e.g. a six-card
    // core grows to 10.
    case laird::TYPE_SIDAIDUI: return CompleteWithPairs(cand, core, kind, boundType, 8);
    case laird::TYPE_FEIJI2: return CompleteWithPairs(cand, core, kind, boundType, 5 * (core / 3));
    case climb::TYPE_SANDAI2: {
      SPKChuData* pair = FirstOf(climb::TYPE_DUI);
      if (pair != nullptr && qualifies(*pair) && AddPair(cand, core, *pair, 0, boundType) && Finish(cand, core, kind)) {
        return 1;
      }
      rollback();
      // Only the first pairs run that can spare its lowest pair.
      for (const SPKChuData& run : List(climb::TYPE_SHUANG)) {
        // Checks the card at index 1 against the bound; once a long enough run is found, it is the
        // only one tried.
        if (run.GetCount() > 2 * rules().pairRunMin && BelowBound(run.cards[1].id, boundType)) {
          if (AddPair(cand, core, run, 0, boundType) && Finish(cand, core, kind)) return 1;
          rollback();
          break;
        }
      }
      return 0;
    }
    default: break;
  }

  // Single cards for a four with two or a plane with one per triple: the
  // singles from the lowest up, the low ends of the straights that keep five
  // cards, the lowest pair, the lowest card of each pairs run that can spare
  // a pair.
  const int target = kind == laird::TYPE_SIDAI2 ? 6 : 4 * (core / 3);
  const auto full = [&]() { return cand.GetCount() >= target; };
  for (const SPKChuData& single : List(climb::TYPE_DAN)) {
    // Stops at the first single above the bound or once the target is reached.
    if (full() || !qualifies(single)) break;
    add(single.cards[0].id);
  }
  for (const SPKChuData& run : List(climb::TYPE_SHUN)) {
    // Takes cards from the low end while more than five remain: a seven-card straight gives at
    // most two.
    for (int i = 0; !full() && run.GetCount() - i > 5 && BelowBound(run.cards[i].id, boundType); ++i) {
      if (!add(run.cards[i].id)) break;
    }
  }
  SPKChuData* pair = FirstOf(climb::TYPE_DUI);
  if (pair != nullptr && qualifies(*pair)) {
    // The lowest pair may give one card or both, depending on how many are still needed.
    for (int i = 0; i < pair->GetCount() && !full(); ++i) add(pair->cards[i].id);
  }
  for (const SPKChuData& run : List(climb::TYPE_SHUANG)) {
    // Pairs runs of more than six cards each give their card at index 0.
    if (!full() && run.GetCount() > 6) add(run.cards[0].id);
  }
  // Only an exact fill counts; otherwise every attached card is dropped again and 0 is returned.
  if (cand.GetCount() == target && Finish(cand, core, kind)) return 1;
  rollback();
  return 0;
}

int CPKRobotShouPai_Laird::AddPKBuData_May(SPKChuData& cand, BYTE boundType) {
  const auto either = [&](BYTE one, BYTE two) {
    // The single-card form is tried before the pair form; an already completed kind yields 0 and
    // any other kind 1.
    return AddPKBuData_Must(cand, one, boundType) || AddPKBuData_Must(cand, two, boundType) ? 1 : 0;
  };
  switch (cand.type) {
    case climb::TYPE_SAN: return either(laird::TYPE_SANDAI1, climb::TYPE_SANDAI2);
    case climb::TYPE_ZHA: return either(laird::TYPE_SIDAI2, laird::TYPE_SIDAIDUI);
    case climb::TYPE_SANSHUN: return either(laird::TYPE_FEIJI1, laird::TYPE_FEIJI2);
    case laird::TYPE_SANDAI1:
    case climb::TYPE_SANDAI2:
    case laird::TYPE_SIDAI2:
    case laird::TYPE_SIDAIDUI:
    case laird::TYPE_FEIJI1:
    case laird::TYPE_FEIJI2: return 0;
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

BYTE CPKRobotShouPai_Laird::SourceType(BYTE type) const {
  // Maps a completed kind to the type whose list holds its core, so answers are searched among
  // bare triples, bombs and triples runs.
  switch (type) {
    case laird::TYPE_SANDAI1:
    case climb::TYPE_SANDAI2: return climb::TYPE_SAN;
    case laird::TYPE_SIDAI2:
    case laird::TYPE_SIDAIDUI: return climb::TYPE_ZHA;
    case laird::TYPE_FEIJI1:
    case laird::TYPE_FEIJI2: return climb::TYPE_SANSHUN;
    default: return type;
  }
}

// Each candidate is completed on a copy, so a failed try leaves the filed one untouched; on
// success the filed candidate is replaced by its completed form. A stopAbove of 0 means no stop,
// and a triples of 0 means any core size.
SPKChuData* CPKRobotShouPai_Laird::CompleteAnswer(SPK_3R1P_ChuPai& last, BYTE boundType, int triples,
                                                  BYTE stopAbove) {
  for (SPKChuData& cand : List(SourceType(last.type))) {
    if (stopAbove != 0 && ComparePai_Type(cand.value, stopAbove) > 0) return nullptr;
    if (ComparePai_Type(cand.value, last.value) <= 0) continue;
    if (triples != 0 && cand.GetCount() != 3 * triples) continue;
    SPKChuData done = cand;
    if (AddPKBuData_Must(done, last.type, boundType) && Answers(done, last)) {
      cand = done;
      return &cand;
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Laird::GetPKChuData_Zi(SPK_3R1P_ChuPai& last) {
  switch (last.type) {
    case climb::TYPE_DAN:
    case climb::TYPE_DUI:
    case climb::TYPE_SAN:
    case laird::TYPE_SANDAI1:
    case climb::TYPE_SANDAI2:
    case laird::TYPE_SIDAI2:
    // Attached cards here may be at most PK_8, and the search ends at the first candidate above Q.
    case laird::TYPE_SIDAIDUI: return CompleteAnswer(last, PK_8, 0, PK_Q);
    default: return nullptr;
  }
}

SPKChuData* CPKRobotShouPai_Laird::GetPKChuData_Ta(SPK_3R1P_ChuPai& last, int force) {
  switch (last.type) {
    case climb::TYPE_DAN:
    case climb::TYPE_DUI:
    case climb::TYPE_SAN: return AnswerGroup(last, force);
    case laird::TYPE_SANDAI1:
    case climb::TYPE_SANDAI2:
    case laird::TYPE_SIDAI2:
    // The bound loosens to PK_K and no candidate ends the walk early.
    case laird::TYPE_SIDAIDUI: return CompleteAnswer(last, PK_K, 0, 0);
    case climb::TYPE_SHUN: return AnswerRun(last, 1);
    case climb::TYPE_SHUANG: return AnswerRun(last, 2);
    case climb::TYPE_SANSHUN: return AnswerRun(last, 3);
    // A plane with one card per triple has four cards per triple, e.g. 8 cards need a six-card
    // core; planes with pairs have five per triple, and shorter plays get no answer.
    case laird::TYPE_FEIJI1: return last.count >= 8 ? CompleteAnswer(last, PK_K, last.count / 4, 0) : nullptr;
    case laird::TYPE_FEIJI2: return last.count >= 10 ? CompleteAnswer(last, PK_K, last.count / 5, 0) : nullptr;
    default: return nullptr;
  }
}
