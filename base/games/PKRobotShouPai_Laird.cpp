// The 斗地主 computer player's own operations: completing candidates with
// single cards and pairs, and the answers built from them. Splitting a hand,
// the look-ups, the leads, the bomb decision and the answers to singles,
// pairs, triples and runs are the one-pack player's.
//
// [SECTION] Completing candidates
// [SECTION] Answers
#include "base/games/OrvPKData_Laird.h"

using namespace climb;
using namespace laird;

// ---------------------------------------------------------------------------
// [SECTION] Completing candidates
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Laird::AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) {
  switch (kind) {
    case TYPE_SANDAI1:
    case TYPE_SANDAI2:
    case TYPE_SIDAI2:
    case TYPE_SIDAIDUI:
    case TYPE_FEIJI1:
    case TYPE_FEIJI2: break;
    default: return 1;
  }
  const int core = cand.GetCount();
  if (core < 3) return 0;
  const auto qualifies = [&](const SPKChuData& c) { return ComparePai_Type(c.value, boundType) <= 0; };
  const auto add = [&](BYTE id) { return AddCard(cand, core, id, boundType); };
  const auto rollback = [&]() { cand.cards.resize(static_cast<size_t>(core)); };

  switch (kind) {
    case TYPE_SANDAI1: return CompleteWithCard(cand, core, kind, boundType);
    case TYPE_SIDAIDUI: return CompleteWithPairs(cand, core, kind, boundType, 8);
    case TYPE_FEIJI2: return CompleteWithPairs(cand, core, kind, boundType, 5 * (core / 3));
    case TYPE_SANDAI2: {
      SPKChuData* pair = FirstOf(TYPE_DUI);
      if (pair != nullptr && qualifies(*pair) && AddPair(cand, core, *pair, 0, boundType) && Finish(cand, core, kind)) {
        return 1;
      }
      rollback();
      // Only the first pairs run that can spare its lowest pair.
      for (const SPKChuData& run : List(TYPE_SHUANG)) {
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
  const int target = kind == TYPE_SIDAI2 ? 6 : 4 * (core / 3);
  const auto full = [&]() { return cand.GetCount() >= target; };
  for (const SPKChuData& single : List(TYPE_DAN)) {
    if (full() || !qualifies(single)) break;
    add(single.cards[0].id);
  }
  for (const SPKChuData& run : List(TYPE_SHUN)) {
    for (int i = 0; !full() && run.GetCount() - i > 5 && BelowBound(run.cards[i].id, boundType); ++i) {
      if (!add(run.cards[i].id)) break;
    }
  }
  SPKChuData* pair = FirstOf(TYPE_DUI);
  if (pair != nullptr && qualifies(*pair)) {
    for (int i = 0; i < pair->GetCount() && !full(); ++i) add(pair->cards[i].id);
  }
  for (const SPKChuData& run : List(TYPE_SHUANG)) {
    if (!full() && run.GetCount() > 6) add(run.cards[0].id);
  }
  if (cand.GetCount() == target && Finish(cand, core, kind)) return 1;
  rollback();
  return 0;
}

int CPKRobotShouPai_Laird::AddPKBuData_May(SPKChuData& cand, BYTE boundType) {
  const auto either = [&](BYTE one, BYTE two) {
    return AddPKBuData_Must(cand, one, boundType) || AddPKBuData_Must(cand, two, boundType) ? 1 : 0;
  };
  switch (cand.type) {
    case TYPE_SAN: return either(TYPE_SANDAI1, TYPE_SANDAI2);
    case TYPE_ZHA: return either(TYPE_SIDAI2, TYPE_SIDAIDUI);
    case TYPE_SANSHUN: return either(TYPE_FEIJI1, TYPE_FEIJI2);
    case TYPE_SANDAI1:
    case TYPE_SANDAI2:
    case TYPE_SIDAI2:
    case TYPE_SIDAIDUI:
    case TYPE_FEIJI1:
    case TYPE_FEIJI2: return 0;
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

BYTE CPKRobotShouPai_Laird::SourceType(BYTE type) const {
  switch (type) {
    case TYPE_SANDAI1:
    case TYPE_SANDAI2: return TYPE_SAN;
    case TYPE_SIDAI2:
    case TYPE_SIDAIDUI: return TYPE_ZHA;
    case TYPE_FEIJI1:
    case TYPE_FEIJI2: return TYPE_SANSHUN;
    default: return type;
  }
}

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
    case TYPE_DAN:
    case TYPE_DUI:
    case TYPE_SAN:
    case TYPE_SANDAI1:
    case TYPE_SANDAI2:
    case TYPE_SIDAI2:
    case TYPE_SIDAIDUI: return CompleteAnswer(last, PK_8, 0, PK_Q);
    default: return nullptr;
  }
}

SPKChuData* CPKRobotShouPai_Laird::GetPKChuData_Ta(SPK_3R1P_ChuPai& last, int force) {
  switch (last.type) {
    case TYPE_DAN:
    case TYPE_DUI:
    case TYPE_SAN: return AnswerGroup(last, force);
    case TYPE_SANDAI1:
    case TYPE_SANDAI2:
    case TYPE_SIDAI2:
    case TYPE_SIDAIDUI: return CompleteAnswer(last, PK_K, 0, 0);
    case TYPE_SHUN: return AnswerRun(last, 1);
    case TYPE_SHUANG: return AnswerRun(last, 2);
    case TYPE_SANSHUN: return AnswerRun(last, 3);
    case TYPE_FEIJI1: return last.count >= 8 ? CompleteAnswer(last, PK_K, last.count / 4, 0) : nullptr;
    case TYPE_FEIJI2: return last.count >= 10 ? CompleteAnswer(last, PK_K, last.count / 5, 0) : nullptr;
    default: return nullptr;
  }
}
