// The 双扣 family's computer player: splitting a hand into candidates and
// the choosing operations.
//
// [SECTION] Comparisons and filing
// [SECTION] Building candidates
// [SECTION] Splitting a hand
// [SECTION] Looking candidates up
// [SECTION] Leads and answers
#include <algorithm>
#include <cstring>

#include "base/EmRandom.h"
#include "base/ErrorLogSystem.h"
#include "base/games/OrvPKData_Kou.h"

namespace {

constexpr DWORD kKouRobotError = 0xE0010000;

// The orders of the jokers and of the 2 (kept out of runs).
constexpr int ORDER_2 = 13;
constexpr int ORDER_XIAOWANG = 14;
constexpr int ORDER_DAWANG = 15;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Comparisons and filing
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Kou::ComparePai_Type(BYTE typeA, BYTE typeB) { return kou::CompareType(*rules_, typeA, typeB); }

int CPKRobotShouPai_Kou::ComparePai(SPKChuData& a, SPKChuData& b) { return kou::ComparePlay(*rules_, a, b); }

int CPKRobotShouPai_Kou::ComparePai(BYTE idA, BYTE idB) { return kou::CompareId(*rules_, idA, idB); }

bool CPKRobotShouPai_Kou::Reclassify(SPKChuData& cand) {
  SPK_4R2P_ChuPai play;
  if (cand.GetCount() < 1 || cand.GetCount() > PK_2P_HAND) return false;
  for (const SPokerData& card : cand.cards) play.cards[play.count++] = card.id;
  if (kou::Classify(*rules_, play) == 0) return false;
  cand.type = play.type;
  cand.value = play.value;
  cand.xiang = play.xiang;
  return true;
}

int CPKRobotShouPai_Kou::FileCandidate(SPKChuData& cand) {
  if (cand.cards.empty()) return 0;
  if (!Reclassify(cand)) {
    OutputError(kKouRobotError, rules_->file, __LINE__, "候选牌型无效<%d>", cand.GetCount());
    return 0;
  }
  return AddRobChuPai(cand);
}

void CPKRobotShouPai_Kou::LogMissing(int line, BYTE type) {
  OutputError(kKouRobotError, rules_->file, line, "怎么可能找不到<%d>", type);
}

int CPKRobotShouPai_Kou::ComparePlayCand(const SPKChuData& cand, const SPK_4R2P_ChuPai& play) {
  return kou::ComparePlay(*rules_, cand.type, cand.value, cand.xiang, cand.GetCount(), play.type, play.value,
                          play.xiang, play.count);
}

SPKChuData* CPKRobotShouPai_Kou::Cut(SPKChuData* cand, int from, int keep) {
  if (cand == nullptr || from < 0 || keep < 1 || from + keep > cand->GetCount()) return nullptr;
  std::vector<SPokerData> kept(cand->cards.begin() + from, cand->cards.begin() + from + keep);
  cand->cards.swap(kept);
  if (!Reclassify(*cand)) {
    OutputError(kKouRobotError, rules_->file, __LINE__, "候选牌型无效<%d>", cand->GetCount());
    return nullptr;
  }
  return cand;
}

// ---------------------------------------------------------------------------
// [SECTION] Building candidates
// ---------------------------------------------------------------------------

void CPKRobotShouPai_Kou::AddChuPai(SPK_4R2P_ShouPai& hand, BYTE counts[16], BYTE kind) {
  const SKouRules& r = *rules_;
  auto take = [&](SPKChuData& cand, int order, int n) {
    const BYTE type = kou::TypeOfOrder(r, order);
    for (int i = 0; i < n; ++i) {
      BYTE removed = 0;
      if (!hand.DelShouPaiByType(type, removed)) {
        LogMissing(__LINE__, type);
        return false;
      }
      cand.AddAPk(removed);
    }
    return true;
  };

  if (r.IsRun(kind)) {
    const int per = kind - r.danShun + 1;
    static const int kMin[3] = {5, 6, 9};
    SPKChuData cand;
    for (int o = 1; o <= 15; ++o) {
      if (counts[o] == per && !take(cand, o, per)) return;
    }
    if (cand.GetCount() < kMin[per - 1]) {
      if (!cand.cards.empty()) {
        const int n = cand.GetCount();
        if (per == 1) {
          OutputError(kKouRobotError, r.file, __LINE__, "单顺有错误<%d>", n);
        } else if (per == 2) {
          OutputError(kKouRobotError, r.file, __LINE__, "双顺有错误<%d>", n);
        } else {
          OutputError(kKouRobotError, r.file, __LINE__, "三顺有错误<%d>", n);
        }
      }
      return;
    }
    FileCandidate(cand);
    return;
  }
  if (kind == r.tianWang || (r.sanWang != 0 && kind == r.sanWang)) {
    const bool tian = kind == r.tianWang;
    SPKChuData cand;
    for (int o = ORDER_XIAOWANG; o <= ORDER_DAWANG; ++o) {
      const int n = tian ? (counts[o] == 2 ? 2 : 0) : counts[o];
      if (!take(cand, o, n)) return;
    }
    if (cand.GetCount() != (tian ? 4 : 3)) {
      if (tian) {
        OutputError(kKouRobotError, r.file, __LINE__, "天王炸弹有错误<%d>", cand.GetCount());
      } else {
        OutputError(kKouRobotError, r.file, __LINE__, "3王炸弹有错误<%d>", cand.GetCount());
      }
      return;
    }
    FileCandidate(cand);
    return;
  }
  // Every order held becomes a group of its own.
  for (int o = 1; o <= 15; ++o) {
    if (counts[o] == 0) continue;
    SPKChuData cand;
    if (!take(cand, o, counts[o])) return;
    FileCandidate(cand);
  }
}

int CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand, BYTE& bigWild,
                                             BYTE& smallWild) {
  const SKouRules& r = *rules_;
  if (r.wild != KOU_WILD_NONE) {
    if (bigWild > 2 || smallWild > 2) return 0;
    SPKChuData jokers;
    for (int i = 0; i < bigWild + smallWild; ++i) {
      const bool big = i < bigWild;
      BYTE removed = 0;
      if (!hand.DelShouPaiByType(big ? PK_DAWANG : PK_XIAOWANG, removed)) {
        OutputError(kKouRobotError, big ? "怎么可能找不到 大王" : "怎么可能找不到 小王", r.file, __LINE__);
        return 0;
      }
      jokers.AddAPk(removed);
    }
    if (!jokers.cards.empty()) {
      // The order held most often (the highest on equal counts) takes them.
      int most = 0;
      for (int c = 8; c >= 1 && most == 0; --c) {
        for (int o = 15; o >= 1; --o) {
          if (counts[o] == c) {
            most = o;
            break;
          }
        }
      }
      SPKChuData cand;
      if (most != 0) {
        const BYTE type = kou::TypeOfOrder(r, most);
        for (int i = 0; i < counts[most]; ++i) {
          BYTE removed = 0;
          if (!hand.DelShouPaiByType(type, removed)) {
            LogMissing(__LINE__, type);
            return 0;
          }
          cand.AddAPk(removed);
        }
        counts[most] = 0;
      }
      cand.cards.insert(cand.cards.end(), jokers.cards.begin(), jokers.cards.end());
      FileCandidate(cand);
    }
    bigWild = smallWild = 0;
  }
  for (int o = 15; o >= 1; --o) {
    if (counts[o] < 6) continue;
    BYTE one[16] = {};
    one[o] = counts[o];
    AddChuPai(hand, one, 0);
    counts[o] = 0;
  }
  return 1;
}

int CPKRobotShouPai_Kou::AddChuPai_DaWang(SPK_4R2P_ShouPai& hand, BYTE bigWild, BYTE smallWild) {
  const SKouRules& r = *rules_;
  if (bigWild == 0 && smallWild == 0) return 1;
  if (bigWild > 2 || smallWild > 2) return 0;
  std::vector<SPokerData> jokers;
  for (int i = 0; i < bigWild + smallWild; ++i) {
    const bool big = i < bigWild;
    BYTE removed = 0;
    if (!hand.DelShouPaiByType(big ? PK_DAWANG : PK_XIAOWANG, removed)) {
      OutputError(kKouRobotError, big ? "怎么可能找不到 大王" : "怎么可能找不到 小王", r.file, __LINE__);
      return 0;
    }
    jokers.emplace_back(removed);
  }
  // The biggest group gets them (pairs too where every joker is wild).
  const BYTE lowest = r.wild == KOU_WILD_ALL ? 2 : 3;
  for (BYTE type = 8; type >= lowest; --type) {
    std::vector<SPKChuData>& list = List(type);
    if (list.empty()) continue;
    SPKChuData cand = list.back();
    list.pop_back();
    cand.cards.insert(cand.cards.end(), jokers.begin(), jokers.end());
    FileCandidate(cand);
    return 1;
  }
  SPKChuData cand;
  cand.cards = jokers;
  FileCandidate(cand);
  return 1;
}

void CPKRobotShouPai_Kou::ChangeDanShunTo23() {
  std::vector<SPKChuData>& list = List(rules_->danShun);
  std::vector<SPKChuData> kept, merged;
  std::vector<bool> used(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i) {
    if (used[i]) continue;
    std::vector<size_t> group{i};
    for (size_t k = i + 1; k < list.size(); ++k) {
      if (!used[k] && list[k].value == list[i].value && list[k].GetCount() == list[i].GetCount()) group.push_back(k);
    }
    if (group.size() < 2) {
      kept.push_back(list[i]);
      continue;
    }
    SPKChuData cand;
    for (size_t k : group) {
      used[k] = true;
      cand.cards.insert(cand.cards.end(), list[k].cards.begin(), list[k].cards.end());
    }
    std::stable_sort(cand.cards.begin(), cand.cards.end());
    merged.push_back(cand);
  }
  list.swap(kept);
  // Merged straights take what their cards make: two a pair straight, three
  // a triple straight, four or more a linked bomb.
  for (SPKChuData& cand : merged) FileCandidate(cand);
}

// ---------------------------------------------------------------------------
// [SECTION] Splitting a hand
// ---------------------------------------------------------------------------

namespace {

struct KouRow {
  int lo;
  int hi;
};

}  // namespace

void CPKRobotShouPai_Kou::FileRuns(SPK_4R2P_ShouPai& hand, BYTE counts[16]) {
  std::vector<KouRow> rows;
  while (rows.size() < 7) {
    int start = 0;
    for (int s = 1; s <= 8 && start == 0; ++s) {
      bool all = true;
      for (int o = s; o < s + 5; ++o) all = all && counts[o] > 0;
      if (all) start = s;
    }
    if (start == 0) break;
    KouRow row{start, start + 4};
    for (int o = row.lo; o <= row.hi; ++o) --counts[o];
    // Grow upward, but leave a lone card above while the order just taken
    // still holds one.
    while (row.hi < 12 && counts[row.hi + 1] > 0 && !(counts[row.hi + 1] == 1 && counts[row.hi] > 0)) {
      --counts[++row.hi];
    }
    rows.push_back(row);
  }
  if (!rows.empty()) {
    for (int o = 6; o <= 12; ++o) {
      if (counts[o] == 0) continue;
      for (KouRow& row : rows) {
        if (row.hi == o - 1) {
          --counts[o];
          row.hi = o;
          break;
        }
      }
    }
    // Trim long rows toward what is left outside them, and dissolve a row
    // when most of its orders are held again outside it.
    for (size_t i = 0; i < rows.size();) {
      KouRow& row = rows[i];
      if (row.lo >= 12) {
        ++i;
        continue;
      }
      while (row.hi >= row.lo + 5) {
        if (counts[row.lo] > counts[row.hi]) {
          ++counts[row.lo++];
        } else if (counts[row.hi] == 0) {
          break;
        } else {
          ++counts[row.hi--];
        }
      }
      int outside = 0;
      for (int o = row.lo; o <= row.hi; ++o) outside += counts[o] > 0 ? 1 : 0;
      if (2 * outside >= row.hi - row.lo + 1) {
        for (int o = row.lo; o <= row.hi; ++o) ++counts[o];
        rows.erase(rows.begin() + static_cast<long>(i));
        i = 0;
        continue;
      }
      ++i;
    }
  }
  for (const KouRow& row : rows) {
    BYTE one[16] = {};
    for (int o = row.lo; o <= row.hi; ++o) one[o] = 1;
    AddChuPai(hand, one, rules_->danShun);
  }
}

void CPKRobotShouPai_Kou::FileMultiRuns(SPK_4R2P_ShouPai& hand, BYTE counts[16], int level) {
  const int L = level;
  std::vector<KouRow> rows;
  auto take = [&](int lo, int hi) {
    rows.push_back(KouRow{lo, hi});
    for (int o = lo; o <= hi; ++o) counts[o] = static_cast<BYTE>(counts[o] - L);
  };
  for (int o = 1; o <= 11 && rows.size() < 5; ++o) {
    if (counts[o] != L || counts[o + 1] != L) continue;
    int s = o, e = o + 1;
    while (e < 13) {
      if (e < 12 && counts[e + 1] == L) {
        ++e;
      } else if (s >= 2 && counts[s - 1] == L) {
        --s;
      } else if (e - s + 1 >= 3) {
        break;
      } else if (s < 2 || counts[s - 1] < L) {
        if (e < 12 && counts[e + 1] >= L) ++e;
        break;
      } else {
        // The order below holds more than a row needs.
        if (e >= 12 || counts[e + 1] < L) {
          --s;
          break;
        }
        if (counts[e + 1] < counts[s - 1]) {
          ++e;
        } else {
          --s;
        }
        if (s < 1) break;
      }
    }
    if (e - s + 1 >= 3) take(s, e);
  }
  for (int o = 1; o <= 10 && rows.size() < 5; ++o) {
    if (counts[o] == L && counts[o + 2] == L && counts[o + 1] >= L && counts[o + 1] < 5) take(o, o + 2);
  }
  for (const KouRow& row : rows) {
    BYTE one[16] = {};
    for (int o = row.lo; o <= row.hi; ++o) one[o] = static_cast<BYTE>(L);
    AddChuPai(hand, one, static_cast<BYTE>(rules_->danShun + L - 1));
  }
}

int CPKRobotShouPai_Kou::ParseShouPai(SPK_4R2P_ShouPai hand) {
  const SKouRules& r = *rules_;
  Clear();
  if (hand.count < 0 || hand.count > PK_2P_HAND) return -1;
  BYTE counts[16] = {};
  for (int i = 0; i < hand.count; ++i) {
    const BYTE t = GetPKTypeByID_2(hand.cards[i]);
    if (t == 0) return -1;
    ++counts[kou::Order(r, t)];
  }

  // The joker bombs; otherwise the wild jokers wait apart.
  BYTE bigWild = 0, smallWild = 0;
  const int small = counts[ORDER_XIAOWANG], big = counts[ORDER_DAWANG];
  if (small == 2 && big == 2) {
    AddChuPai(hand, counts, r.tianWang);
    counts[ORDER_XIAOWANG] = counts[ORDER_DAWANG] = 0;
  } else if (r.sanWang != 0 && small + big == 3) {
    AddChuPai(hand, counts, r.sanWang);
    counts[ORDER_XIAOWANG] = counts[ORDER_DAWANG] = 0;
  } else if (r.wild != KOU_WILD_NONE) {
    bigWild = static_cast<BYTE>(big);
    counts[ORDER_DAWANG] = 0;
    if (r.wild == KOU_WILD_ALL) {
      smallWild = static_cast<BYTE>(small);
      counts[ORDER_XIAOWANG] = 0;
    }
  }
  AddChuPai_DaWang_Ex(counts, hand, bigWild, smallWild);

  // 2s and jokers never stand in a run.
  BYTE high[16] = {};
  for (int o = ORDER_2; o <= ORDER_DAWANG; ++o) {
    high[o] = counts[o];
    counts[o] = 0;
  }
  AddChuPai(hand, high, 0);

  FileRuns(hand, counts);
  FileMultiRuns(hand, counts, 2);
  FileMultiRuns(hand, counts, 3);
  AddChuPai(hand, counts, 0);
  ChangeDanShunTo23();
  AddChuPai_DaWang(hand, bigWild, smallWild);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Looking candidates up
// ---------------------------------------------------------------------------

BYTE CPKRobotShouPai_Kou::GetPkType_Max(BYTE type) {
  if (type != kou::TYPE_DAN) return GetPkType_Max_P(type);
  BYTE best = 0;
  for (BYTE t = kou::TYPE_DAN; t <= kou::TYPE_SAN; ++t) {
    const BYTE v = GetPkType_Max_P(t);
    if (ComparePai_Type(v, best) > 0) best = v;
  }
  return best;
}

int CPKRobotShouPai_Kou::GetPkNum_Zha() {
  int n = 0;
  for (int i = 0; i < rules_->zhaCount; ++i) n += static_cast<int>(List(rules_->zhaOrder[i]).size());
  return n;
}

int CPKRobotShouPai_Kou::GetPkNum_Min(BYTE type) {
  const SKouRules& r = *rules_;
  const BYTE types[6] = {r.danShun, r.shuangShun(), r.sanShun(), kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN};
  int n = 0;
  for (BYTE t : types) {
    for (const SPKChuData& cand : List(t)) n += ComparePai_Type(cand.value, type) <= 0 ? 1 : 0;
  }
  return n;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Lian() {
  for (int i = 0; i < 3; ++i) {
    if (SPKChuData* cand = FirstOf(static_cast<BYTE>(rules_->danShun + i))) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Zha() {
  for (int i = 0; i < rules_->zhaCount; ++i) {
    if (SPKChuData* cand = FirstOf(rules_->zhaOrder[i])) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Zha(SPK_4R2P_ChuPai& last) {
  for (int i = 0; i < rules_->zhaCount; ++i) {
    for (SPKChuData& cand : List(rules_->zhaOrder[i])) {
      if (ComparePlayCand(cand, last) > 0) return &cand;
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Can(SPKChuData& ref) {
  if (rules_->IsBomb(ref.type)) return nullptr;
  SPKChuData* cand = FirstOf(ref.type);
  return cand != nullptr && ComparePai_Type(cand->value, ref.value) < 0 ? cand : nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Zi(SPK_4R2P_ChuPai& last) {
  const SKouRules& r = *rules_;
  if (last.type >= kou::TYPE_DAN && last.type <= kou::TYPE_SAN) {
    for (SPKChuData& cand : List(last.type)) {
      if (ComparePai_Type(cand.value, PK_Q) > 0) return nullptr;
      if (ComparePai_Type(cand.value, last.value) > 0) return &cand;
    }
    return nullptr;
  }
  if (r.ziAnswersRuns && r.IsRun(last.type)) {
    for (SPKChuData& cand : List(last.type)) {
      if (cand.GetCount() == last.count && ComparePai_Type(cand.value, last.value) > 0) return &cand;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Leads and answers
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Ta(SPK_4R2P_ChuPai& last, int allowSplit) {
  const SKouRules& r = *rules_;
  const auto above = [&](const SPKChuData* cand) {
    return cand != nullptr && ComparePai_Type(cand->value, last.value) > 0;
  };
  const auto firstAbove = [&](BYTE type) -> SPKChuData* {
    for (SPKChuData& cand : List(type)) {
      if (ComparePai_Type(cand.value, last.value) > 0) return &cand;
    }
    return nullptr;
  };
  switch (last.type) {
    case kou::TYPE_DAN: {
      if (SPKChuData* cand = firstAbove(kou::TYPE_DAN)) return cand;
      SPKChuData* pair = LastOf(kou::TYPE_DUI);
      if (above(pair) && ComparePai_Type(pair->value, PK_Q) > 0) return Cut(pair, 0, 1);
      SPKChuData* triple = LastOf(kou::TYPE_SAN);
      if (above(triple)) return Cut(triple, 0, 1);
      if (allowSplit) {
        SPKChuData* run = LastOf(r.danShun);
        if (above(run) && run->GetCount() >= 6) return Cut(run, run->GetCount() - 1, 1);
      }
      return nullptr;
    }
    case kou::TYPE_DUI: {
      if (SPKChuData* cand = firstAbove(kou::TYPE_DUI)) return cand;
      if (!allowSplit) return nullptr;
      SPKChuData* triple = LastOf(kou::TYPE_SAN);
      if (above(triple)) return Cut(triple, 0, 2);
      SPKChuData* run = LastOf(r.shuangShun());
      if (above(run)) return Cut(run, run->GetCount() - 2, 2);
      return nullptr;
    }
    case kou::TYPE_SAN: {
      if (SPKChuData* cand = firstAbove(kou::TYPE_SAN)) return cand;
      if (!allowSplit) return nullptr;
      SPKChuData* run = LastOf(r.sanShun());
      if (above(run)) return Cut(run, run->GetCount() - 3, 3);
      return nullptr;
    }
    default: break;
  }
  if (!r.IsRun(last.type)) return nullptr;
  const int per = last.type - r.danShun + 1;
  static const int kSlack[3] = {1, 2, 3};
  std::vector<SPKChuData>& list = List(last.type);
  for (SPKChuData& cand : list) {
    if (cand.GetCount() == last.count && ComparePai_Type(cand.value, last.value) > 0) return &cand;
  }
  for (SPKChuData& cand : list) {
    const int extra = cand.GetCount() - last.count;
    if (extra >= 0 && extra <= kSlack[per - 1] && ComparePai_Type(cand.value, last.value) > 0) {
      return Cut(&cand, extra, last.count);
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Good() {
  if (SPKChuData* run = GetPKChuData_Lian()) return run;
  for (BYTE t = kou::TYPE_DAN; t <= kou::TYPE_SAN; ++t) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && ComparePai_Type(cand->value, PK_Q) <= 0) return cand;
  }
  SPKChuData* low = nullptr;
  for (BYTE t = kou::TYPE_DAN; t <= kou::TYPE_SAN; ++t) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && (low == nullptr || ComparePai_Type(cand->value, low->value) < 0)) low = cand;
  }
  if (low != nullptr) return low;
  for (int t = 1; t <= rules_->typeMax; ++t) {
    if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_No(BYTE a, BYTE b, BYTE c) {
  if (a == 0 && b == 0 && c == 0) return nullptr;
  const SKouRules& r = *rules_;
  const BYTE types[6] = {r.danShun, r.shuangShun(), r.sanShun(), kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN};
  for (BYTE limit : {PK_6, PK_9, PK_K}) {
    for (BYTE t : types) {
      if (t == a || t == b || t == c) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, limit) <= 0) return cand;
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_No(SPKChuData& ref, int forceBomb) {
  const SKouRules& r = *rules_;
  if (r.IsBomb(ref.type)) return nullptr;
  if (SPKChuData* good = GetPKChuData_Good()) {
    if (kou::ComparePlay(r, ref, *good) <= 0) return good;
  }
  const BYTE types[6] = {r.danShun, r.shuangShun(), r.sanShun(), kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN};
  for (BYTE limit : {PK_6, PK_9, PK_Q, PK_DAWANG}) {
    for (BYTE t : types) {
      if (t == ref.type) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, limit) <= 0) return cand;
    }
  }
  if (ref.type != kou::TYPE_DAN) {
    const BYTE cutFrom[6] = {kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN, r.danShun, r.shuangShun(), r.sanShun()};
    for (BYTE t : cutFrom) {
      if (SPKChuData* cand = FirstOf(t)) return Cut(cand, 0, 1);
    }
  }
  for (SPKChuData& cand : List(ref.type)) {
    if (ComparePai_Type(cand.value, ref.value) >= 0) return &cand;
  }
  const int bombs = GetPkNum_Zha();
  if (forceBomb ? bombs > 0 : bombs >= GetPkNum_Min(PK_Q)) {
    if (SPKChuData* bomb = GetPKChuData_Zha()) return bomb;
  }
  for (BYTE t : types) {
    if (SPKChuData* cand = LastOf(t)) return cand;
  }
  return nullptr;
}

int CPKRobotShouPai_Kou::IsCanUseZha() {
  const int bombs = GetPkNum_Zha();
  const int low = GetPkNum_Min(PK_Q);
  const DWORD cards = GetPkNum();
  const int h = static_cast<int>(hostCount > 0x7FFFFFFFu ? 0x7FFFFFFFu : hostCount);
  if (bombs >= low) return 1;
  if (bombs == 1 && cards >= 16) return h > 5 && RandomInRange(h, 10) == 10 ? 1 : 0;
  if (bombs >= 2 && cards >= 15) return h > 3 && RandomInRange(h, 10) == 10 ? 1 : 0;
  if (bombs == 2 || bombs == 3) return h > 1 && RandomInRange(h, 6) == 6 ? 1 : 0;
  if (bombs >= 4) return RandomInRange(h, 4) == 4 ? 1 : 0;
  return 0;
}
