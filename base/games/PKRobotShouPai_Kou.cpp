// The 双扣 family's computer player over the player skeleton: the joker
// bombs, the wild jokers, the pairs and triples straights, merging equal
// straights, and the answers and leads of its own.
//
// [SECTION] Comparisons and filing
// [SECTION] Building candidates
// [SECTION] Splitting a hand
// [SECTION] Leads and answers
#include <algorithm>
#include <vector>

#include "base/ErrorLogSystem.h"
#include "base/games/OrvPKData_Kou.h"

// Explicit instantiation, so the skeleton's member definitions for these traits are emitted in
// this file.
template class CPKRobotSkeleton<SKouRobotTraits>;

namespace {

// The orders of the jokers.
constexpr int ORDER_XIAOWANG = 14;
// Matches the skeleton's order scheme, where 14 and 15 are the jokers and index the 16-entry
// counts.
constexpr int ORDER_DAWANG = 15;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Comparisons and filing
// ---------------------------------------------------------------------------

int CPKRobotShouPai_Kou::ComparePai(SPKChuData& a, SPKChuData& b) { return kou::ComparePlay(*rules_, a, b); }

// ---------------------------------------------------------------------------
// [SECTION] Building candidates
// ---------------------------------------------------------------------------

bool CPKRobotShouPai_Kou::AddJokerBomb(SPK_4R2P_ShouPai& hand, const BYTE counts[16], BYTE kind) {
  const SKouRules& r = *rules_;
  // Only the tianWang kind, or the sanWang kind when that rule is on, is handled here; false lets
  // AddChuPai file the counts as one group per order.
  if (kind != r.tianWang && (r.sanWang == 0 || kind != r.sanWang)) return false;
  const bool tian = kind == r.tianWang;
  SPKChuData cand;
  for (int o = ORDER_XIAOWANG; o <= ORDER_DAWANG; ++o) {
    // The four-joker bomb takes an order only when both copies are held; the three-joker bomb
    // takes all held, e.g. one small and two big give three cards.
    const int n = tian ? (counts[o] == 2 ? 2 : 0) : counts[o];
    // A failed Take was already logged; returning true keeps AddChuPai from filing anything else,
    // and the partial candidate is dropped.
    if (!Take(hand, cand, o, n)) return true;
  }
  // Any other size means the counts did not describe the bomb; it is logged and not filed.
  if (cand.GetCount() != (tian ? 4 : 3)) {
    if (tian) {
      OutputError(kLogError, r.file, __LINE__, "天王炸弹有错误<%d>", cand.GetCount());
    } else {
      OutputError(kLogError, r.file, __LINE__, "3王炸弹有错误<%d>", cand.GetCount());
    }
    return true;
  }
  FileCandidate(cand);
  return true;
}

// Big jokers are removed before small ones; on a missing card it returns false with the jokers
// taken so far already out of the hand and in `out`.
bool CPKRobotShouPai_Kou::TakeJokers(SPK_4R2P_ShouPai& hand, BYTE bigs, BYTE smalls, SPKChuData& out) {
  for (int i = 0; i < bigs + smalls; ++i) {
    const bool isBig = i < bigs;
    BYTE removed = 0;
    if (!hand.DelShouPaiByType(isBig ? PK_DAWANG : PK_XIAOWANG, removed)) {
      OutputError(kLogError, isBig ? "怎么可能找不到 大王" : "怎么可能找不到 小王", rules_->file, __LINE__);
      return false;
    }
    out.AddAPk(removed);
  }
  return true;
}

// In wild games the wild jokers join the group of the most-held order; then every order with six
// or more cards is filed as one group before the split, so the split never breaks it up.
int CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand, BYTE& bigWild,
                                             BYTE& smallWild) {
  const SKouRules& r = *rules_;
  if (r.wild != KOU_WILD_NONE) {
    // More than two of a joker kind returns 0 with nothing taken from the hand.
    if (bigWild > 2 || smallWild > 2) return 0;
    SPKChuData jokers;
    if (!TakeJokers(hand, bigWild, smallWild, jokers)) return 0;
    if (!jokers.cards.empty()) {
      // The order held most often (the highest on equal counts) takes them.
      int most = 0;
      // Counts are searched from 8 down and orders from 15 down, so the first match is the highest
      // order with the largest count; e.g. counts[9]=3, counts[5]=3, counts[2]=2 picks order 9.
      for (int c = 8; c >= 1 && most == 0; --c) {
        for (int o = 15; o >= 1; --o) {
          if (counts[o] == c) {
            most = o;
            break;
          }
        }
      }
      SPKChuData cand;
      // With no order held at all, the jokers are filed alone.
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
        // Zeroed so the later split does not take these cards again.
        counts[most] = 0;
      }
      cand.cards.insert(cand.cards.end(), jokers.cards.begin(), jokers.cards.end());
      FileCandidate(cand);
    }
    // Cleared so that AddChuPai_DaWang, called later with these values, returns at once.
    bigWild = smallWild = 0;
  }
  for (int o = 15; o >= 1; --o) {
    if (counts[o] < 6) continue;
    BYTE one[16] = {};
    // Only this order is set, so AddChuPai with kind 0 files exactly one group, e.g. six 7s as one
    // candidate.
    one[o] = counts[o];
    AddChuPai(hand, one, 0);
    counts[o] = 0;
  }
  return 1;
}

int CPKRobotShouPai_Kou::AddChuPai_DaWang(SPK_4R2P_ShouPai& hand, BYTE bigWild, BYTE smallWild) {
  const SKouRules& r = *rules_;
  // No wild jokers: nothing to do, and 1 for success.
  if (bigWild == 0 && smallWild == 0) return 1;
  if (bigWild > 2 || smallWild > 2) return 0;
  SPKChuData taken;
  if (!TakeJokers(hand, bigWild, smallWild, taken)) return 0;
  const std::vector<SPokerData>& jokers = taken.cards;
  // The biggest group gets them (pairs too where every joker is wild).
  const BYTE lowest = r.wild == KOU_WILD_ALL ? 2 : 3;
  // Type numbers are walked from 8 down to 3 (to 2 when every joker is wild); the last candidate
  // of the first non-empty list is refiled with the jokers added.
  for (BYTE type = 8; type >= lowest; --type) {
    std::vector<SPKChuData>& list = List(type);
    if (list.empty()) continue;
    // Copied before pop_back, which would otherwise destroy the candidate.
    SPKChuData cand = list.back();
    list.pop_back();
    cand.cards.insert(cand.cards.end(), jokers.begin(), jokers.end());
    FileCandidate(cand);
    return 1;
  }
  // No candidate of those types: the jokers are filed alone.
  SPKChuData cand;
  cand.cards = jokers;
  FileCandidate(cand);
  return 1;
}

// Straights with the same value and the same card count are merged into one candidate; e.g. two
// five-card straights of equal value give ten cards, which FileCandidate reclassifies.
void CPKRobotShouPai_Kou::ChangeDanShunTo23() {
  std::vector<SPKChuData>& list = List(rules_->danShun);
  std::vector<SPKChuData> kept, merged;
  std::vector<bool> used(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i) {
    // The used flags keep a straight from joining more than one group.
    if (used[i]) continue;
    std::vector<size_t> group{i};
    for (size_t k = i + 1; k < list.size(); ++k) {
      if (!used[k] && list[k].value == list[i].value && list[k].GetCount() == list[i].GetCount()) group.push_back(k);
    }
    // A straight with no twin stays in the list unchanged.
    if (group.size() < 2) {
      kept.push_back(list[i]);
      continue;
    }
    SPKChuData cand;
    for (size_t k : group) {
      used[k] = true;
      cand.cards.insert(cand.cards.end(), list[k].cards.begin(), list[k].cards.end());
    }
    // The merged cards are put in the order SPokerData's operator< gives before they are
    // classified.
    std::stable_sort(cand.cards.begin(), cand.cards.end());
    merged.push_back(cand);
  }
  // The list keeps only the unmerged straights; the merged ones are refiled under their new class.
  list.swap(kept);
  // Merged straights take what their cards make: two a pair straight, three
  // a triple straight, four or more a linked bomb.
  for (SPKChuData& cand : merged) FileCandidate(cand);
}

// ---------------------------------------------------------------------------
// [SECTION] Splitting a hand
// ---------------------------------------------------------------------------

void CPKRobotShouPai_Kou::FileRuns(SPK_4R2P_ShouPai& hand, BYTE counts[16], int level) {
  // Finds rows of at least three consecutive orders holding `level` cards each (2 for pairs, 3 for
  // triples), at most five rows, and files each as a run.
  const int L = level;
  std::vector<SRobotRow> rows;
  auto take = [&](int lo, int hi) {
    rows.push_back(SRobotRow{lo, hi});
    // Taking a row lowers every order in it by L; orders that held more keep their surplus for
    // later steps.
    for (int o = lo; o <= hi; ++o) counts[o] = static_cast<BYTE>(counts[o] - L);
  };
  // A row starts from two neighbouring orders holding exactly L; `o` stops at 11 so o + 1 is at
  // most 12 and the 2s never join.
  for (int o = 1; o <= 11 && rows.size() < 5; ++o) {
    if (counts[o] != L || counts[o + 1] != L) continue;
    int s = o, e = o + 1;
    while (e < 13) {
      // Exact matches are added upward first, then downward; neither side may pass 12 or drop
      // below 1.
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
        // When both neighbours hold more than L, the side with fewer cards is taken, leaving the
        // fuller order whole.
        if (counts[e + 1] < counts[s - 1]) {
          ++e;
        } else {
          --s;
        }
        if (s < 1) break;
      }
    }
    // Rows shorter than three orders are left in the counts.
    if (e - s + 1 >= 3) take(s, e);
  }
  for (int o = 1; o <= 10 && rows.size() < 5; ++o) {
    // Two ends holding exactly L around a middle holding L to 4 cards make a row of three; e.g.
    // L=2 with counts 2, 3, 2 leaves one card in the middle order.
    if (counts[o] == L && counts[o + 2] == L && counts[o + 1] >= L && counts[o + 1] < 5) take(o, o + 2);
  }
  FileRows(hand, rows, L);
}

// The hand is taken by value; its cards are moved out into the candidates as they are filed.
int CPKRobotShouPai_Kou::ParseShouPai(SPK_4R2P_ShouPai hand) {
  const SKouRules& r = *rules_;
  Clear();
  BYTE counts[16] = {};
  // -1 when a count is out of range or a card is not in the pack; the candidate lists were already
  // cleared.
  if (!CountHand(hand, counts)) return -1;

  // The joker bombs; otherwise the wild jokers wait apart.
  BYTE bigWild = 0, smallWild = 0;
  const int small = counts[ORDER_XIAOWANG], big = counts[ORDER_DAWANG];
  // Two of each joker make the four-joker bomb; with sanWang on, any three jokers make that bomb.
  // Zeroing their counts keeps the split from taking them again.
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
  // The order matters: the six-plus groups leave the counts before the split, straights are merged
  // only after they are filed, and the wild jokers join groups that already exist.
  AddChuPai_DaWang_Ex(counts, hand, bigWild, smallWild);
  FileSplit(hand, counts);
  ChangeDanShunTo23();
  AddChuPai_DaWang(hand, bigWild, smallWild);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Leads and answers
// ---------------------------------------------------------------------------

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Can(SPKChuData& ref) {
  // Bombs are never returned here; otherwise the first candidate of the reference's type, if its
  // value is below the reference's.
  if (rules_->IsBomb(ref.type)) return nullptr;
  SPKChuData* cand = FirstOf(ref.type);
  return cand != nullptr && ComparePai_Type(cand->value, ref.value) < 0 ? cand : nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Zi(SPK_4R2P_ChuPai& last) {
  const SKouRules& r = *rules_;
  // Relies on singles, pairs and triples having consecutive type numbers; the walk stops at the
  // first candidate above Q.
  if (last.type >= kou::TYPE_DAN && last.type <= kou::TYPE_SAN) {
    for (SPKChuData& cand : List(last.type)) {
      if (ComparePai_Type(cand.value, PK_Q) > 0) return nullptr;
      if (ComparePai_Type(cand.value, last.value) > 0) return &cand;
    }
    return nullptr;
  }
  // Runs are answered only when the rules allow it, with the same card count and a higher value.
  if (r.ziAnswersRuns && r.IsRun(last.type)) {
    for (SPKChuData& cand : List(last.type)) {
      if (cand.GetCount() == last.count && ComparePai_Type(cand.value, last.value) > 0) return &cand;
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_Ta(SPK_4R2P_ChuPai& last, int allowSplit) {
  const SKouRules& r = *rules_;
  const auto above = [&](const SPKChuData* cand) {
    return cand != nullptr && ComparePai_Type(cand->value, last.value) > 0;
  };
  switch (last.type) {
    case kou::TYPE_DAN: {
      if (SPKChuData* cand = FirstAbove(kou::TYPE_DAN, last.value)) return cand;
      SPKChuData* pair = LastOf(kou::TYPE_DUI);
      // A pair is broken for a single only when it is above Q; Cut keeps its first card and the
      // filed pair shrinks to that one card.
      if (above(pair) && ComparePai_Type(pair->value, PK_Q) > 0) return Cut(pair, 0, 1);
      SPKChuData* triple = LastOf(kou::TYPE_SAN);
      if (above(triple)) return Cut(triple, 0, 1);
      if (allowSplit) {
        SPKChuData* run = LastOf(r.danShun);
        // Only straights of six cards and more give up a card; the card at the highest index is
        // kept.
        if (above(run) && run->GetCount() >= 6) return Cut(run, run->GetCount() - 1, 1);
      }
      return nullptr;
    }
    case kou::TYPE_DUI: {
      if (SPKChuData* cand = FirstAbove(kou::TYPE_DUI, last.value)) return cand;
      if (!allowSplit) return nullptr;
      SPKChuData* triple = LastOf(kou::TYPE_SAN);
      if (above(triple)) return Cut(triple, 0, 2);
      SPKChuData* run = LastOf(r.shuangShun());
      // The pair at the top end of the pairs run is kept.
      if (above(run)) return Cut(run, run->GetCount() - 2, 2);
      return nullptr;
    }
    case kou::TYPE_SAN: {
      if (SPKChuData* cand = FirstAbove(kou::TYPE_SAN, last.value)) return cand;
      if (!allowSplit) return nullptr;
      SPKChuData* run = LastOf(r.sanShun());
      if (above(run)) return Cut(run, run->GetCount() - 3, 3);
      return nullptr;
    }
    default: break;
  }
  if (!r.IsRun(last.type)) return nullptr;
  // Cards per order, 1 to 3, from the run type's offset past the straight type.
  const int per = last.type - r.danShun + 1;
  // A longer run may answer when it exceeds the last play by at most one order: e.g. a six-card
  // straight cut to its top five answers a five-card straight.
  static const int kSlack[3] = {1, 2, 3};
  std::vector<SPKChuData>& list = List(last.type);
  // An exact-length run is preferred to cutting a longer one.
  for (SPKChuData& cand : list) {
    if (cand.GetCount() == last.count && ComparePai_Type(cand.value, last.value) > 0) return &cand;
  }
  for (SPKChuData& cand : list) {
    const int extra = cand.GetCount() - last.count;
    if (extra >= 0 && extra <= kSlack[per - 1] && ComparePai_Type(cand.value, last.value) > 0) {
      // The value compared is the uncut candidate's; the kept cards are its top last.count cards.
      return Cut(&cand, extra, last.count);
    }
  }
  return nullptr;
}

SPKChuData* CPKRobotShouPai_Kou::GetPKChuData_No(SPKChuData& ref, int forceBomb) {
  const SKouRules& r = *rules_;
  if (r.IsBomb(ref.type)) return nullptr;
  if (SPKChuData* good = GetPKChuData_Good()) {
    // The usual lead is used when it does not outrank the reference play.
    if (kou::ComparePlay(r, ref, *good) <= 0) return good;
  }
  const BYTE types[6] = {r.danShun, r.shuangShun(), r.sanShun(), kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN};
  const BYTE t0 = ref.type;
  // Only the reference's type is excluded; the bounds widen from PK_6 to PK_DAWANG, so lower
  // candidates win first.
  if (SPKChuData* cand = LowestBelow(types, 6, {PK_6, PK_9, PK_Q, PK_DAWANG}, t0, t0, t0)) return cand;
  if (ref.type != kou::TYPE_DAN) {
    const BYTE cutFrom[6] = {kou::TYPE_DAN, kou::TYPE_DUI, kou::TYPE_SAN, r.danShun, r.shuangShun(), r.sanShun()};
    for (BYTE t : cutFrom) {
      // For any reference but a single, the first candidate of the first non-empty kind is cut
      // down to its first card.
      if (SPKChuData* cand = FirstOf(t)) return Cut(cand, 0, 1);
    }
  }
  if (SPKChuData* cand = FirstNotBelow(ref.type, ref.value)) return cand;
  const int bombs = GetPkNum_Zha();
  // With forceBomb any bomb is led; otherwise only when the bombs are at least as many as the
  // candidates not above Q.
  if (forceBomb ? bombs > 0 : bombs >= GetPkNum_Min(PK_Q)) {
    if (SPKChuData* bomb = GetPKChuData_Zha()) return bomb;
  }
  // Last resort: the highest candidate of the first kind that has one.
  return LastOfKinds({types[0], types[1], types[2], types[3], types[4], types[5]});
}
