// The one-pack computer player's shared part: splitting a hand into
// candidates, filing, looking candidates up, the leads (by the traits in the
// game's rules), the bomb decision, the completion steps and the answers
// every one-pack player gives the same way.
//
// [SECTION] Comparisons and filing
// [SECTION] Splitting a hand
// [SECTION] Looking candidates up and leading
// [SECTION] Completing and answering
#include <algorithm>

#include "base/EmRandom.h"
#include "base/ErrorLogSystem.h"
#include "base/games/OrvPKData_Climb.h"

namespace {

constexpr DWORD kClimbRobotError = 0xE0010000;

// Strengths of the 2 and the jokers: never in a straight or a run.
constexpr int kHighFrom = 13;
constexpr int kClimbSmallJoker = 14;
constexpr int kClimbBigJoker = 15;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Comparisons and filing
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Climb::ComparePai_Type(BYTE typeA, BYTE typeB) { return climb::CompareType(*rules_, typeA, typeB); }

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

int CPKRobotShouPai_Climb::ComparePai(BYTE idA, BYTE idB) { return climb::CompareId(*rules_, idA, idB); }

void CPKRobotShouPai_Climb::LogMissing(int line, BYTE type) {
  OutputError(kClimbRobotError, rules_->file, line, "怎么可能找不到<%d>", type);
}

bool CPKRobotShouPai_Climb::Reclassify(SPKChuData& cand) {
  if (cand.GetCount() < 1 || cand.GetCount() > PK_1P_HAND) return false;
  SPK_3R1P_ChuPai play;
  for (const SPokerData& card : cand.cards) play.cards[play.count++] = card.id;
  if (rules_->classify(play) == 0) return false;
  cand.type = play.type;
  cand.value = play.value;
  return true;
}

int CPKRobotShouPai_Climb::FileCandidate(SPKChuData& cand) {
  if (cand.cards.empty()) return 0;
  if (!Reclassify(cand)) {
    OutputError(kClimbRobotError, rules_->file, __LINE__, "候选牌型无效<%d>", cand.GetCount());
    return 0;
  }
  return AddRobChuPai(cand);
}

SPKChuData* CPKRobotShouPai_Climb::FirstAbove(BYTE type, BYTE value) {
  for (SPKChuData& cand : List(type)) {
    if (ComparePai_Type(cand.value, value) > 0) return &cand;
  }
  return nullptr;
}

bool CPKRobotShouPai_Climb::Answers(const SPKChuData& cand, const SPK_3R1P_ChuPai& last) {
  SPK_3R1P_ChuPai play;
  climb::ChangeChuPaiType(cand, play);
  if (play.count < 1) return false;
  SPK_3R1P_ChuPai check = play;
  if (rules_->classify(check) == 0 || check.type != play.type || check.value != play.value) return false;
  SPK_3R1P_ChuPai prev = last;
  return rules_->compare(play, prev) > 0;
}

SPKChuData* CPKRobotShouPai_Climb::Cut(SPKChuData* cand, int from, int keep) {
  if (cand == nullptr || from < 0 || keep < 1 || from + keep > cand->GetCount()) return nullptr;
  SPKChuData cut = *cand;
  cut.cards.assign(cand->cards.begin() + from, cand->cards.begin() + from + keep);
  if (!Reclassify(cut)) {
    OutputError(kClimbRobotError, rules_->file, __LINE__, "候选牌型无效<%d>", cut.GetCount());
    return nullptr;
  }
  *cand = cut;
  return cand;
}

void CPKRobotShouPai_Climb::AddChuPai(SPK_3R1P_ShouPai& hand, const BYTE counts[16], BYTE kind) {
  const SClimbRules& r = *rules_;
  // Takes `n` cards of the strength into the candidate; its value follows
  // the cards taken, so it ends as the strongest.
  auto take = [&](SPKChuData& cand, int s, int n) {
    const BYTE type = climb::TypeOfStrength(r, s);
    for (int i = 0; i < n; ++i) {
      BYTE removed = 0;
      if (!hand.DelShouPaiByType(type, removed)) {
        LogMissing(__LINE__, type);
        return false;
      }
      cand.AddAPk(removed);
      cand.value = type;
    }
    return true;
  };

  if (kind == climb::TYPE_SHUN || kind == climb::TYPE_SHUANG || kind == climb::TYPE_SANSHUN) {
    const int per = kind - climb::TYPE_SHUN + 1;
    const int minimum = per == 1 ? 5 : (per == 2 ? 2 * r.pairRunMin : 6);
    SPKChuData cand;
    for (int s = 1; s <= 15; ++s) {
      if (counts[s] == per && !take(cand, s, per)) return;
    }
    if (cand.GetCount() < minimum) {
      if (!cand.cards.empty()) {
        const int n = cand.GetCount();
        if (per == 1) {
          OutputError(kClimbRobotError, r.file, __LINE__, "单顺有错误<%d>", n);
        } else if (per == 2) {
          OutputError(kClimbRobotError, r.file, __LINE__, "双顺有错误<%d>", n);
        } else {
          OutputError(kClimbRobotError, r.file, __LINE__, "三顺有错误<%d>", n);
        }
      }
      return;
    }
    cand.type = kind;
    FileCandidate(cand);
    return;
  }
  if (kind == 14) {
    SPKChuData cand;
    for (int s = kClimbSmallJoker; s <= kClimbBigJoker; ++s) {
      if (counts[s] == 1 && !take(cand, s, 1)) return;
    }
    if (cand.GetCount() != 2) {
      if (!cand.cards.empty()) OutputError(kClimbRobotError, r.file, __LINE__, "双王炸弹有错误<%d>", cand.GetCount());
      return;
    }
    cand.type = 14;
    cand.value = PK_DAWANG;
    FileCandidate(cand);
    return;
  }
  // One group per strength, typed by its size.
  for (int s = 1; s <= 15; ++s) {
    if (counts[s] == 0) continue;
    SPKChuData cand;
    if (!take(cand, s, counts[s])) return;
    static const BYTE kBySize[5] = {0, climb::TYPE_DAN, climb::TYPE_DUI, climb::TYPE_SAN, climb::TYPE_ZHA};
    cand.type = counts[s] <= 4 ? kBySize[counts[s]] : 0;
    FileCandidate(cand);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Splitting a hand
// ---------------------------------------------------------------------------

namespace {

struct ClimbRow {
  int lo;
  int hi;
};

}  // namespace

void CPKRobotShouPai_Climb::FileStraights(SPK_3R1P_ShouPai& hand, BYTE counts[16]) {
  std::vector<ClimbRow> rows;
  for (;;) {
    int start = 0;
    for (int s = 1; s <= 8 && start == 0; ++s) {
      bool all = true;
      for (int o = s; o < s + 5; ++o) all = all && counts[o] > 0;
      if (all) start = s;
    }
    if (start == 0) break;
    ClimbRow row{start, start + 4};
    for (int o = row.lo; o <= row.hi; ++o) --counts[o];
    // Grow upward, but leave a lone card above while the strength just taken
    // still holds one: it may make a pair there.
    while (row.hi < climb::STRENGTH_A && counts[row.hi + 1] > 0 &&
           !(counts[row.hi + 1] == 1 && counts[row.hi] > 0)) {
      --counts[++row.hi];
    }
    rows.push_back(row);
  }
  if (rows.empty()) return;
  for (int s = 6; s <= climb::STRENGTH_A; ++s) {
    if (counts[s] == 0) continue;
    for (ClimbRow& row : rows) {
      if (row.hi == s - 1) {
        --counts[s];
        row.hi = s;
        break;
      }
    }
  }
  // Trim long rows toward what is left outside them, and dissolve a row when
  // at least half of its strengths are held again outside it; after a
  // dissolution the pass starts over.
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
      ClimbRow& row = rows[i];
      while (row.hi >= row.lo + 5) {
        if (counts[row.lo] > counts[row.hi]) {
          ++counts[row.lo++];
        } else if (counts[row.hi] == 0) {
          break;
        } else {
          ++counts[row.hi--];
        }
        changed = true;
      }
      int outside = 0;
      for (int o = row.lo; o <= row.hi; ++o) outside += counts[o] > 0 ? 1 : 0;
      if (2 * outside >= row.hi - row.lo + 1) {
        for (int o = row.lo; o <= row.hi; ++o) ++counts[o];
        rows.erase(rows.begin() + static_cast<long>(i));
        changed = true;
        break;
      }
    }
  }
  for (const ClimbRow& row : rows) {
    BYTE one[16] = {};
    for (int o = row.lo; o <= row.hi; ++o) one[o] = 1;
    AddChuPai(hand, one, climb::TYPE_SHUN);
  }
}

void CPKRobotShouPai_Climb::FileRuns(SPK_3R1P_ShouPai& hand, BYTE counts[16], int n) {
  const SClimbRules& r = *rules_;
  const int minLength = n == 2 ? r.pairRunMin : 2;
  std::vector<ClimbRow> runs;
  const auto room = [&]() { return r.runsMax == 0 || runs.size() < r.runsMax; };
  const auto record = [&](int lo, int hi) {
    runs.push_back(ClimbRow{lo, hi});
    for (int s = lo; s <= hi; ++s) counts[s] = static_cast<BYTE>(counts[s] - n);
  };
  for (int lo = 1; lo <= 11 && room(); ++lo) {
    if (counts[lo] != n || counts[lo + 1] != n) continue;
    int hi = lo + 1, low = lo;
    while (hi < climb::STRENGTH_A && counts[hi + 1] == n) ++hi;
    while (low > 1 && counts[low - 1] == n) --low;
    if (hi - low + 1 >= minLength) record(low, hi);
  }
  // A strength held more often between two held exactly n times still
  // links them.
  for (int s = 1; s <= 10 && room(); ++s) {
    if (counts[s] == n && counts[s + 2] == n && counts[s + 1] >= n) record(s, s + 2);
  }
  for (const ClimbRow& run : runs) {
    BYTE one[16] = {};
    for (int s = run.lo; s <= run.hi; ++s) one[s] = static_cast<BYTE>(n);
    AddChuPai(hand, one, n == 2 ? climb::TYPE_SHUANG : climb::TYPE_SANSHUN);
  }
}

int CPKRobotShouPai_Climb::ParseShouPai(SPK_3R1P_ShouPai hand) {
  const SClimbRules& r = *rules_;
  Clear();
  if (hand.count < 0 || hand.count > PK_1P_HAND) return -1;
  BYTE counts[16] = {};
  for (int i = 0; i < hand.count; ++i) {
    const int s = climb::StrengthOfId(r, hand.cards[i]);
    if (s == 0) return -1;
    ++counts[s];
  }
  if (r.rocket && counts[kClimbSmallJoker] == 1 && counts[kClimbBigJoker] == 1) {
    AddChuPai(hand, counts, 14);
    counts[kClimbSmallJoker] = counts[kClimbBigJoker] = 0;
  }
  BYTE high[16] = {};
  for (int s = kHighFrom; s <= kClimbBigJoker; ++s) {
    high[s] = counts[s];
    counts[s] = 0;
  }
  AddChuPai(hand, high, 0);
  FileStraights(hand, counts);
  FileRuns(hand, counts, 2);
  FileRuns(hand, counts, 3);
  AddChuPai(hand, counts, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Looking candidates up and leading
// ---------------------------------------------------------------------------

BYTE CPKRobotShouPai_Climb::GetPkType_Max(BYTE type) {
  if (type != climb::TYPE_DAN) return GetPkType_Max_P(type);
  BYTE best = GetPkType_Max_P(climb::TYPE_DAN);
  for (BYTE t : {climb::TYPE_DUI, climb::TYPE_SAN}) {
    const BYTE v = GetPkType_Max_P(t);
    if (ComparePai_Type(v, best) > 0) best = v;
  }
  return best;
}

DWORD CPKRobotShouPai_Climb::GetPkNum_Zha() {
  DWORD n = 0;
  for (BYTE t : rules_->bombTypes) n += static_cast<DWORD>(List(t).size());
  return n;
}

DWORD CPKRobotShouPai_Climb::GetPkNum_Min(BYTE boundType) {
  DWORD n = 0;
  for (BYTE t : {climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG, climb::TYPE_DAN, climb::TYPE_SAN,
                 climb::TYPE_DUI}) {
    for (const SPKChuData& cand : List(t)) n += ComparePai_Type(cand.value, boundType) <= 0 ? 1 : 0;
  }
  return n;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_Zha() {
  for (BYTE t : rules_->bombTypes) {
    if (SPKChuData* cand = FirstOf(t)) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_Zha(SPK_3R1P_ChuPai& last) {
  for (BYTE t : rules_->bombTypes) {
    for (SPKChuData& cand : List(t)) {
      if (Answers(cand, last)) return &cand;
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_Lian() {
  for (BYTE t : {climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG}) {
    if (SPKChuData* cand = FirstOf(t)) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_No(BYTE a, BYTE b, BYTE c) {
  if (a == 0 && b == 0 && c == 0) return nullptr;
  for (BYTE bound : {PK_6, PK_9, PK_K}) {
    for (BYTE t : {climb::TYPE_SHUN, climb::TYPE_SHUANG, climb::TYPE_SANSHUN, climb::TYPE_DAN, climb::TYPE_DUI,
                   climb::TYPE_SAN}) {
      if (t == a || t == b || t == c) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, bound) <= 0) return cand;
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_Good() {
  const SClimbRules& r = *rules_;
  if (SPKChuData* run = GetPKChuData_Lian()) return run;
  for (BYTE t : r.leadGroups) {
    SPKChuData* cand = FirstOf(t);
    if (cand != nullptr && ComparePai_Type(cand->value, PK_Q) <= 0) return cand;
  }
  SPKChuData* low = nullptr;
  for (BYTE t : r.leadGroups) {
    SPKChuData* cand = FirstOf(t);
    if (cand == nullptr || ComparePai_Type(cand->value, r.leadLowBound) > 0) continue;
    const int d = low == nullptr ? -1 : ComparePai_Type(cand->value, low->value);
    if (d < 0 || (d == 0 && r.leadTiesToLater)) low = cand;
  }
  if (low != nullptr) return low;
  for (int t = climb::TYPE_DAN; t <= r.typeMax; ++t) {
    if (SPKChuData* cand = FirstOf(static_cast<BYTE>(t))) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_No(SPKChuData& given, int bombFirst) {
  const SClimbRules& r = *rules_;
  if (IsBomb(given.type)) return nullptr;
  const BYTE kinds[6] = {climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG,
                         r.leadGroups[0],     r.leadGroups[1],  r.leadGroups[2]};
  const BYTE bounds[4] = {PK_6, PK_9, PK_Q, r.topType};
  for (BYTE bound : bounds) {
    for (BYTE t : kinds) {
      if (t == given.type) continue;
      SPKChuData* cand = FirstOf(t);
      if (cand != nullptr && ComparePai_Type(cand->value, bound) <= 0) return cand;
    }
  }
  if (given.type != climb::TYPE_DAN) {
    for (int t = climb::TYPE_DAN; t <= r.typeMax; ++t) {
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
  for (BYTE t : {climb::TYPE_SANSHUN, climb::TYPE_SHUN, climb::TYPE_SHUANG, climb::TYPE_DAN, climb::TYPE_SAN,
                 climb::TYPE_DUI}) {
    if (SPKChuData* cand = LastOf(t)) return cand;
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Climb::GetPKChuData_Can(SPKChuData& given) {
  if (IsBomb(given.type)) return nullptr;
  SPKChuData* cand = FirstOf(SourceType(given.type));
  if (cand == nullptr || ComparePai_Type(cand->value, given.value) >= 0) return nullptr;
  return AddPKBuData_Must(*cand, given.type, rules_->topType) ? cand : nullptr;
}

int CPKRobotShouPai_Climb::IsCanUseZha() {
  const DWORD bombs = GetPkNum_Zha();
  const DWORD low = GetPkNum_Min(PK_Q);
  const DWORD cards = GetPkNum();
  const int h = static_cast<int>(hostCount > 0x7FFFFFFFu ? 0x7FFFFFFFu : hostCount);
  if (bombs >= low) return 1;
  if (bombs == 1 && cards >= 16) return h > 5 && RandomInRange(h, 10) == 10 ? 1 : 0;
  if (bombs >= 2 && cards >= 15) return h > 3 && RandomInRange(h, 10) == 10 ? 1 : 0;
  if ((bombs == 2 || bombs == 3) && cards < 15) return h > 1 && RandomInRange(h, 6) == 6 ? 1 : 0;
  if (bombs >= 4 && cards < 15) return RandomInRange(h, 4) == 4 ? 1 : 0;
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Completing and answering
// ---------------------------------------------------------------------------

bool CPKRobotShouPai_Climb::BelowBound(BYTE id, BYTE boundType) const {
  return climb::StrengthOfId(*rules_, id) <= StrengthOf(boundType);
}

bool CPKRobotShouPai_Climb::Fits(const SPKChuData& cand, int core, BYTE id) const {
  const int s = climb::StrengthOfId(*rules_, id);
  int added = 0;
  for (int i = 0; i < cand.GetCount(); ++i) {
    if (climb::StrengthOfId(*rules_, cand.cards[i].id) != s) continue;
    if (i < core) return false;
    ++added;
  }
  return added < 2;
}

int CPKRobotShouPai_Climb::Finish(SPKChuData& cand, int core, BYTE kind) {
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
  if (at + 1 < src.GetCount() && AddCard(cand, core, src.cards[at].id, boundType) &&
      AddCard(cand, core, src.cards[at + 1].id, boundType)) {
    return true;
  }
  cand.cards.resize(before);
  return false;
}

int CPKRobotShouPai_Climb::CompleteWithCard(SPKChuData& cand, int core, BYTE kind, BYTE boundType) {
  const auto tryCard = [&](BYTE id) { return AddCard(cand, core, id, boundType) && Finish(cand, core, kind); };
  // A straight keeps five cards, a pairs run its shortest length.
  const auto spare = [&](BYTE type, int keep) -> const SPKChuData* {
    for (const SPKChuData& run : List(type)) {
      if (run.GetCount() > keep && BelowBound(run.cards[0].id, boundType)) return &run;
    }
    return nullptr;
  };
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
    for (int p = 0; p < pairs && cand.GetCount() < target && pairs - taken > rules_->pairRunMin; ++p) {
      if (!BelowBound(run.cards[2 * p].id, boundType)) break;
      if (AddPair(cand, core, run, 2 * p, boundType)) ++taken;
    }
  }
  if (cand.GetCount() == target) return Finish(cand, core, kind);
  cand.cards.resize(static_cast<size_t>(core));
  return 0;
}

SPKChuData* CPKRobotShouPai_Climb::AnswerGroup(SPK_3R1P_ChuPai& last, int force) {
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
      if (above(pair) && ComparePai_Type(pair->value, PK_Q) > 0) return answered(Cut(pair, 0, 1));
      SPKChuData* triple = LastOf(climb::TYPE_SAN);
      if (above(triple)) return answered(Cut(triple, 0, 1));
      if (force) {
        SPKChuData* run = LastOf(climb::TYPE_SHUN);
        if (above(run) && run->GetCount() >= 6) return answered(Cut(run, run->GetCount() - 1, 1));
      }
      return nullptr;
    }
    case climb::TYPE_DUI: {
      for (SPKChuData& cand : List(climb::TYPE_DUI)) {
        if (above(&cand) && Answers(cand, last)) return &cand;
      }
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
      SPKChuData* run = LastOf(climb::TYPE_SANSHUN);
      if (above(run)) return answered(Cut(run, run->GetCount() - 3, 3));
      return nullptr;
    }
    default: return nullptr;
  }
}

SPKChuData* CPKRobotShouPai_Climb::AnswerRun(SPK_3R1P_ChuPai& last, int slack) {
  std::vector<SPKChuData>& list = List(last.type);
  for (SPKChuData& cand : list) {
    if (cand.GetCount() != last.count || ComparePai_Type(cand.value, last.value) <= 0) continue;
    if (AddPKBuData_Must(cand, last.type, PK_K) && Answers(cand, last)) return &cand;
  }
  for (SPKChuData& cand : list) {
    const int extra = cand.GetCount() - last.count;
    if (extra <= 0 || extra > slack || ComparePai_Type(cand.value, last.value) <= 0) continue;
    SPKChuData* cut = Cut(&cand, extra, last.count);
    if (cut != nullptr && AddPKBuData_Must(*cut, last.type, PK_K) && Answers(*cut, last)) return cut;
  }
  return nullptr;
}
