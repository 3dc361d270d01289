// The 关牌 computer player's own operations: completing candidates and the
// cheap and split answers (game 2010's player is the same with its own
// order). Its leads are the one-pack player's, by the traits in its rules.
//
// [SECTION] Completing candidates
// [SECTION] Answers
#include "base/games/OrvPKData_Guan.h"


// ---------------------------------------------------------------------------
// [SECTION] Completing candidates
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Guan::AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) {
  // Card count before completion; each failed attempt resizes back to this count, so the core is
  // left as it was.
  const int core = cand.GetCount();
  switch (kind) {
    case climb::TYPE_SANDAI2: {
      // The first pair is tried first, and only if its value is not above the bound; if it is
      // missing, too high or does not finish the candidate, the pairs runs are tried.
      SPKChuData* pair = FirstOf(climb::TYPE_DUI);
      if (pair != nullptr && ComparePai_Type(pair->value, boundType) <= 0 && AddPair(cand, core, *pair, 0, boundType) &&
          Finish(cand, core, kind)) {
        return 1;
      }
      cand.cards.resize(static_cast<size_t>(core));
      for (const SPKChuData& run : List(climb::TYPE_SHUANG)) {
        // A pairs run gives up its pair at index 0 only when it is longer than its minimum: with
        // pairRunMin 3, a run of eight cards qualifies and one of six does not.
        if (run.GetCount() > 2 * rules().pairRunMin && AddPair(cand, core, run, 0, boundType) && Finish(cand, core, kind)) return 1;
        cand.cards.resize(static_cast<size_t>(core));
      }
      return 0;
    }
    case climb::TYPE_ZHADAI1: return CompleteWithCard(cand, core, kind, boundType);
    // A triples run takes as many pairs as it has triples.
    case climb::TYPE_SANSHUN2: return CompleteWithPairs(cand, core, kind, boundType, 5 * (core / 3));
    // Kinds that take no attached cards are already complete.
    default: return 1;
  }
}

int CPKRobotShouPai_Guan::AddPKBuData_May(SPKChuData& cand, BYTE boundType) {
  // Triples, bombs and triples runs are completed into their attached kinds; an already completed
  // kind yields 0 and any other kind 1.
  switch (cand.type) {
    case climb::TYPE_SAN: return AddPKBuData_Must(cand, climb::TYPE_SANDAI2, boundType);
    case climb::TYPE_ZHA: return AddPKBuData_Must(cand, climb::TYPE_ZHADAI1, boundType);
    case climb::TYPE_SANSHUN: return AddPKBuData_Must(cand, climb::TYPE_SANSHUN2, boundType);
    case climb::TYPE_SANDAI2:
    case climb::TYPE_ZHADAI1:
    case climb::TYPE_SANSHUN2: return 0;
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_Zi(SPK_3R1P_ChuPai& last) {
  switch (last.type) {
    case climb::TYPE_DAN:
    case climb::TYPE_DUI:
    case climb::TYPE_SAN:
    case climb::TYPE_SANSHUN2:
      for (SPKChuData& cand : List(last.type)) {
        // The walk ends at the first candidate above Q instead of skipping it, so no later
        // candidate of the type is offered.
        if (ComparePai_Type(cand.value, PK_Q) > 0) return nullptr;
        if (ComparePai_Type(cand.value, last.value) <= 0) continue;
        // Completion works in place on the filed candidate, with PK_8 as the highest value an
        // attached card may have.
        if (AddPKBuData_Must(cand, last.type, PK_8) && Answers(cand, last)) return &cand;
      }
      return nullptr;
    case climb::TYPE_SANDAI2:
    case climb::TYPE_SHUN:
    case climb::TYPE_SHUANG:
    case climb::TYPE_SANSHUN:
      for (SPKChuData& cand : List(last.type)) {
        // Runs and completed triples must match the last play's card count before their values are
        // compared.
        if (cand.GetCount() != last.count || ComparePai_Type(cand.value, last.value) <= 0) continue;
        if (AddPKBuData_Must(cand, last.type, PK_8) && Answers(cand, last)) return &cand;
      }
      return nullptr;
    default: return nullptr;
  }
}

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_Ta(SPK_3R1P_ChuPai& last, int force) {
  // Groups go to AnswerGroup with the force flag; runs go to AnswerRun with their cards per order,
  // 0 standing for a triples run with pairs.
  switch (last.type) {
    case climb::TYPE_DAN:
    case climb::TYPE_DUI:
    case climb::TYPE_SAN: return AnswerGroup(last, force);
    case climb::TYPE_SHUN: return AnswerRun(last, 1);
    case climb::TYPE_SHUANG: return AnswerRun(last, 2);
    case climb::TYPE_SANSHUN: return AnswerRun(last, 3);
    case climb::TYPE_SANSHUN2: return AnswerRun(last, 0);
    case climb::TYPE_SANDAI2:
      for (SPKChuData& cand : List(climb::TYPE_SANDAI2)) {
        if (ComparePai_Type(cand.value, last.value) <= 0) continue;
        // The completion bound here is PK_K, looser than the PK_8 used in GetPKChuData_Zi.
        if (AddPKBuData_Must(cand, climb::TYPE_SANDAI2, PK_K) && Answers(cand, last)) return &cand;
      }
      return nullptr;
    default: return nullptr;
  }
}
