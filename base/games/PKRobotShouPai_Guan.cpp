// The 关牌 computer player's own operations: completing candidates and the
// choosing operations (game 2010's player is the same with its own order).
//
// [SECTION] Completing candidates
// [SECTION] Leads
// [SECTION] Answers
#include "base/games/OrvPKData_Guan.h"

using namespace climb;

// ---------------------------------------------------------------------------
// [SECTION] Completing candidates
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Guan::AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) {
  if (kind != TYPE_SANDAI2 && kind != TYPE_ZHADAI1 && kind != TYPE_SANSHUN2) return 1;
  const int core = cand.GetCount();
  const auto qualifies = [&](const SPKChuData& c) { return ComparePai_Type(c.value, boundType) <= 0; };
  const auto add = [&](BYTE id) {
    if (!BelowBound(id, boundType) || !Fits(cand, core, id)) return false;
    cand.AddAPk(id);
    return true;
  };
  const auto addPair = [&](const SPKChuData& src, int at) {
    const size_t before = cand.cards.size();
    if (at + 1 < src.GetCount() && add(src.cards[at].id) && add(src.cards[at + 1].id)) return true;
    cand.cards.resize(before);
    return false;
  };

  if (kind == TYPE_SANDAI2) {
    SPKChuData* pair = FirstOf(TYPE_DUI);
    if (pair != nullptr && qualifies(*pair) && addPair(*pair, 0) && Finish(cand, core, kind)) return 1;
    cand.cards.resize(static_cast<size_t>(core));
    for (const SPKChuData& run : List(TYPE_SHUANG)) {
      if (run.GetCount() > 4 && addPair(run, 0) && Finish(cand, core, kind)) return 1;
      cand.cards.resize(static_cast<size_t>(core));
    }
    return 0;
  }

  if (kind == TYPE_ZHADAI1) {
    // The first source that gives a fitting card: the lowest single, the
    // lowest card of a straight that can spare it, a card of the lowest
    // pair, the lowest card of a pairs run that can spare it.
    const auto tryCard = [&](BYTE id) { return add(id) && Finish(cand, core, kind); };
    SPKChuData* single = FirstOf(TYPE_DAN);
    if (single != nullptr && tryCard(single->cards[0].id)) return 1;
    for (const SPKChuData& run : List(TYPE_SHUN)) {
      if (run.GetCount() > 5 && BelowBound(run.cards[0].id, boundType)) {
        if (tryCard(run.cards[0].id)) return 1;
        break;
      }
    }
    SPKChuData* pair = FirstOf(TYPE_DUI);
    if (pair != nullptr && tryCard(pair->cards[0].id)) return 1;
    for (const SPKChuData& run : List(TYPE_SHUANG)) {
      if (run.GetCount() > 4 && BelowBound(run.cards[0].id, boundType)) {
        if (tryCard(run.cards[0].id)) return 1;
        break;
      }
    }
    return 0;
  }

  // A triples run takes as many pairs as it has triples: the lowest pair,
  // then pairs from the low ends of the pairs runs that keep two pairs.
  const int target = 5 * (core / 3);
  SPKChuData* pair = FirstOf(TYPE_DUI);
  if (pair != nullptr && qualifies(*pair) && cand.GetCount() < target) addPair(*pair, 0);
  for (const SPKChuData& run : List(TYPE_SHUANG)) {
    const int pairs = run.GetCount() / 2;
    int taken = 0;
    for (int p = 0; p < pairs && cand.GetCount() < target && pairs - taken > 2; ++p) {
      if (!BelowBound(run.cards[2 * p].id, boundType)) break;
      if (addPair(run, 2 * p)) ++taken;
    }
  }
  if (cand.GetCount() == target) return Finish(cand, core, kind);
  cand.cards.resize(static_cast<size_t>(core));
  return 0;
}

int CPKRobotShouPai_Guan::AddPKBuData_May(SPKChuData& cand, BYTE boundType) {
  switch (cand.type) {
    case TYPE_SAN: return AddPKBuData_Must(cand, TYPE_SANDAI2, boundType);
    case TYPE_ZHA: return AddPKBuData_Must(cand, TYPE_ZHADAI1, boundType);
    case TYPE_SANSHUN: return AddPKBuData_Must(cand, TYPE_SANSHUN2, boundType);
    case TYPE_SANDAI2:
    case TYPE_ZHADAI1:
    case TYPE_SANSHUN2: return 0;
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Leads
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_Good() {
  if (SPKChuData* run = GetPKChuData_Lian()) return run;
  static const BYTE kGroups[3] = {TYPE_DAN, TYPE_SAN, TYPE_DUI};
  for (BYTE t : kGroups) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && ComparePai_Type(cand->value, PK_Q) <= 0) return cand;
  }
  SPKChuData* low = nullptr;
  for (BYTE t : kGroups) {
    SPKChuData* cand = FirstOf(t);
    if (cand == nullptr || ComparePai_Type(cand->value, PK_K) > 0) continue;
    if (low == nullptr || ComparePai_Type(cand->value, low->value) <= 0) low = cand;
  }
  if (low != nullptr) return low;
  for (int t = 1; t <= TYPE_SANSHUN2; ++t) {
    if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_No(SPKChuData& given, int bombFirst) {
  if (IsBomb(given.type)) return nullptr;
  static const BYTE kTypes[6] = {TYPE_SANSHUN, TYPE_SHUN, TYPE_SHUANG, TYPE_DAN, TYPE_SAN, TYPE_DUI};
  for (BYTE bound : {PK_6, PK_9, PK_Q, PK_2}) {
    for (BYTE t : kTypes) {
      if (t == given.type) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, bound) <= 0) return cand;
    }
  }
  if (given.type != TYPE_DAN) {
    for (int t = 1; t <= TYPE_SANSHUN2; ++t) {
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
  for (BYTE t : kTypes) {
    if (SPKChuData* cand = LastOf(t)) return cand;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Answers
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_Can(SPKChuData& given) {
  if (IsBomb(given.type)) return nullptr;
  SPKChuData* cand = FirstOf(given.type);
  if (cand == nullptr || ComparePai_Type(cand->value, given.value) >= 0) return nullptr;
  return AddPKBuData_Must(*cand, given.type, PK_2) ? cand : nullptr;
}

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_Zi(SPK_3R1P_ChuPai& last) {
  switch (last.type) {
    case TYPE_DAN:
    case TYPE_DUI:
    case TYPE_SAN:
    case TYPE_SANSHUN2:
      for (SPKChuData& cand : List(last.type)) {
        if (ComparePai_Type(cand.value, PK_Q) > 0) return nullptr;
        if (ComparePai_Type(cand.value, last.value) <= 0) continue;
        if (AddPKBuData_Must(cand, last.type, PK_8) && Answers(cand, last)) return &cand;
      }
      return nullptr;
    case TYPE_SANDAI2:
    case TYPE_SHUN:
    case TYPE_SHUANG:
    case TYPE_SANSHUN:
      for (SPKChuData& cand : List(last.type)) {
        if (cand.GetCount() != last.count || ComparePai_Type(cand.value, last.value) <= 0) continue;
        if (AddPKBuData_Must(cand, last.type, PK_8) && Answers(cand, last)) return &cand;
      }
      return nullptr;
    default: return nullptr;
  }
}

SPKChuData* CPKRobotShouPai_Guan::GetPKChuData_Ta(SPK_3R1P_ChuPai& last, int force) {
  switch (last.type) {
    case TYPE_DAN:
    case TYPE_DUI:
    case TYPE_SAN: return AnswerGroup(last, force);
    case TYPE_SHUN: return AnswerRun(last, 1);
    case TYPE_SHUANG: return AnswerRun(last, 2);
    case TYPE_SANSHUN: return AnswerRun(last, 3);
    case TYPE_SANSHUN2: return AnswerRun(last, 0);
    case TYPE_SANDAI2:
      for (SPKChuData& cand : List(TYPE_SANDAI2)) {
        if (ComparePai_Type(cand.value, last.value) <= 0) continue;
        if (AddPKBuData_Must(cand, TYPE_SANDAI2, PK_K) && Answers(cand, last)) return &cand;
      }
      return nullptr;
    default: return nullptr;
  }
}
