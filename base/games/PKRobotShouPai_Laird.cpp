// The 斗地主 computer player's own operations: completing candidates with
// single cards and pairs, and the choosing operations. Splitting a hand,
// the look-ups, the bomb decision and the answers to singles, pairs,
// triples and runs are the one-pack player's.
//
// [SECTION] Completing candidates
// [SECTION] Leads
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
  const auto add = [&](BYTE id) {
    if (!BelowBound(id, boundType) || !Fits(cand, core, id)) return false;
    cand.AddAPk(id);
    return true;
  };
  const auto rollback = [&]() { cand.cards.resize(static_cast<size_t>(core)); };
  // Both cards of the pair at `at` of `src`, or neither.
  const auto addPair = [&](const SPKChuData& src, int at) {
    const size_t before = cand.cards.size();
    if (at + 1 < src.GetCount() && add(src.cards[at].id) && add(src.cards[at + 1].id)) return true;
    cand.cards.resize(before);
    return false;
  };

  if (kind == TYPE_SANDAI1) {
    // The first source that gives a fitting card: the lowest single, the
    // lowest card of a straight that can spare it, a card of the lowest
    // pair, the lowest card of a pairs run that can spare it.
    const auto tryCard = [&](BYTE id) {
      if (add(id) && Finish(cand, core, kind)) return true;
      rollback();
      return false;
    };
    SPKChuData* single = FirstOf(TYPE_DAN);
    if (single != nullptr && qualifies(*single) && tryCard(single->cards[0].id)) return 1;
    for (const SPKChuData& run : List(TYPE_SHUN)) {
      if (run.GetCount() > 5 && BelowBound(run.cards[0].id, boundType)) {
        if (tryCard(run.cards[0].id)) return 1;
        break;
      }
    }
    SPKChuData* pair = FirstOf(TYPE_DUI);
    if (pair != nullptr && qualifies(*pair) && tryCard(pair->cards[0].id)) return 1;
    for (const SPKChuData& run : List(TYPE_SHUANG)) {
      if (run.GetCount() > 6 && BelowBound(run.cards[0].id, boundType)) {
        if (tryCard(run.cards[0].id)) return 1;
        break;
      }
    }
    return 0;
  }

  if (kind == TYPE_SANDAI2) {
    SPKChuData* pair = FirstOf(TYPE_DUI);
    if (pair != nullptr && qualifies(*pair) && addPair(*pair, 0) && Finish(cand, core, kind)) return 1;
    rollback();
    for (const SPKChuData& run : List(TYPE_SHUANG)) {
      if (run.GetCount() > 6 && BelowBound(run.cards[1].id, boundType)) {
        if (addPair(run, 0) && Finish(cand, core, kind)) return 1;
        rollback();
        break;
      }
    }
    return 0;
  }

  if (kind == TYPE_SIDAI2 || kind == TYPE_FEIJI1) {
    // Single cards: the singles from the lowest up, the low ends of the
    // straights that keep five cards, the lowest pair, the lowest card of
    // each pairs run that can spare a pair.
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

  // Pairs: the lowest pair, then whole pairs from the low ends of the pairs
  // runs that keep three pairs.
  const int target = kind == TYPE_SIDAIDUI ? 8 : 5 * (core / 3);
  SPKChuData* pair = FirstOf(TYPE_DUI);
  if (pair != nullptr && qualifies(*pair) && cand.GetCount() < target) addPair(*pair, 0);
  for (const SPKChuData& run : List(TYPE_SHUANG)) {
    const int pairs = run.GetCount() / 2;
    int taken = 0;
    for (int p = 0; p < pairs && cand.GetCount() < target && pairs - taken > 3; ++p) {
      if (!BelowBound(run.cards[2 * p + 1].id, boundType)) break;
      if (addPair(run, 2 * p)) ++taken;
    }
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
// [SECTION] Leads
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Laird::GetPKChuData_Good() {
  if (SPKChuData* run = GetPKChuData_Lian()) return run;
  static const BYTE kGroups[3] = {TYPE_SAN, TYPE_DAN, TYPE_DUI};
  for (BYTE t : kGroups) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && ComparePai_Type(cand->value, PK_Q) <= 0) return cand;
  }
  SPKChuData* low = nullptr;
  for (BYTE t : kGroups) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && (low == nullptr || ComparePai_Type(cand->value, low->value) < 0)) low = cand;
  }
  if (low != nullptr) return low;
  for (int t = TYPE_DAN; t <= TYPE_HUOJIAN; ++t) {
    if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Laird::GetPKChuData_No(SPKChuData& given, int bombFirst) {
  if (IsBomb(given.type)) return nullptr;
  static const BYTE kTypes[6] = {TYPE_SANSHUN, TYPE_SHUN, TYPE_SHUANG, TYPE_SAN, TYPE_DAN, TYPE_DUI};
  for (BYTE bound : {PK_6, PK_9, PK_Q, PK_DAWANG}) {
    for (BYTE t : kTypes) {
      if (t == given.type) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, bound) <= 0) return cand;
    }
  }
  if (given.type != TYPE_DAN) {
    for (int t = TYPE_DAN; t <= TYPE_HUOJIAN; ++t) {
      if (IsBomb(static_cast<BYTE>(t))) continue;
      if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return Cut(cand, 0, 1);
    }
  }
  for (SPKChuData& cand : List(given.type)) {
    if (ComparePai_Type(cand.value, given.value) >= 0) return &cand;
  }
  const DWORD bombs = GetPkNum_Zha();
  if (bombFirst == 0) {
    if (bombs >= GetPkNum_Min(PK_Q)) return GetPKChuData_Zha();
  } else if (bombs > 0) {
    return GetPKChuData_Zha();
  }
  static const BYTE kLast[6] = {TYPE_SANSHUN, TYPE_SHUN, TYPE_SHUANG, TYPE_DAN, TYPE_SAN, TYPE_DUI};
  for (BYTE t : kLast) {
    if (SPKChuData* cand = LastOf(t)) return cand;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

BYTE CPKRobotShouPai_Laird::SourceType(BYTE type) {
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

SPKChuData* CPKRobotShouPai_Laird::GetPKChuData_Can(SPKChuData& given) {
  if (IsBomb(given.type)) return nullptr;
  SPKChuData* cand = FirstOf(SourceType(given.type));
  if (cand == nullptr || ComparePai_Type(cand->value, given.value) >= 0) return nullptr;
  return AddPKBuData_Must(*cand, given.type, PK_DAWANG) ? cand : nullptr;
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
