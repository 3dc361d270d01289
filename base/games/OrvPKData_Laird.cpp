// The 斗地主 rules: card order, classification, comparison, hint plays.
//
// [SECTION] Card order
// [SECTION] Classification
// [SECTION] Comparison, sorting and small tests
// [SECTION] Answer hints
// [SECTION] Lead hint
#include "base/games/OrvPKData_Laird.h"

#include <algorithm>
#include <cstring>
#include <vector>


// ---------------------------------------------------------------------------
// [SECTION] Card order
// ---------------------------------------------------------------------------

namespace {

// Strength by type (3 to K 1 to 11, A 12, 2 13, the jokers 14 and 15), then
// the type of each strength.
constexpr BYTE kOrderLaird[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 14, 15};

// Indices into strength-indexed counts such as HandCounts::cnt, not card types: the jokers'
// strengths under kOrderLaird.
constexpr int kSmallJoker = 14;
constexpr int kBigJoker = 15;

// Every shared climb helper here is given this table, so strength and type conversions follow the
// 斗地主 order.
const SClimbRules& R() { return g_sClimbRules_Laird; }

}  // namespace

// Bundles the order table, id check, classifier and id comparison with rule flags, and hands them
// to the shared climb helpers through R().
const SClimbRules g_sClimbRules_Laird = {
    ".\\OrvPKData_Laird", kOrderLaird, IsValidPKID_1, GetChuPaiType_Laird, ComparePai_Laird,
    /*threeAcesBomb*/ false, /*bombsOneClass*/ false, /*straightsByStrength*/ true, /*pairRunMin*/ 3,
    /*runsMax*/ 3, {climb::TYPE_ZHA, laird::TYPE_HUOJIAN}, /*rocket*/ true,
    {climb::TYPE_SAN, climb::TYPE_DAN, climb::TYPE_DUI}, /*leadLowBound*/ PK_DAWANG, /*leadTiesToLater*/ false,
    /*topType*/ PK_DAWANG, /*typeMax*/ laird::TYPE_HUOJIAN};

// Hands sort by strength, not by type number, so an A or a 2 sorts above a K.
int SLairdShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_Laird(a, b); }

// Example: A (strength 12) against K (11) gives a positive result.
int ComparePai_Laird(BYTE idA, BYTE idB) { return climb::CompareId(R(), idA, idB); }
int ComparePai_Type_Laird(BYTE typeA, BYTE typeB) { return climb::CompareType(R(), typeA, typeB); }

// ---------------------------------------------------------------------------
// [SECTION] Classification
// ---------------------------------------------------------------------------

BYTE GetChuPaiType_Laird(SPK_3R1P_ChuPai& play) {
  // Cleared first, so each early return of 0 also leaves value 0.
  play.type = play.value = 0;
  const int n = play.count;
  if (n < 1 || n > PK_1P_HAND) return 0;
  // byType is indexed by card type and byStr by strength, both 1..15; pairs and triples test
  // types, while runs and fours-with-pairs test strengths.
  int byType[16] = {}, byStr[16] = {};
  for (int i = 0; i < n; ++i) {
    const BYTE t = GetPKTypeByID_1(play.cards[i]);
    // One id that is no card rejects the whole play.
    if (t == 0) return 0;
    ++byType[t];
    ++byStr[climb::Strength(R(), t)];
  }
  // Writes both fields and returns the type, so each case can return through it.
  const auto set = [&play](BYTE type, BYTE value) {
    play.type = type;
    play.value = value;
    return type;
  };
  // A pair or triple must be all of the first card's type, so byType[first] == n is the whole
  // test.
  const BYTE first = GetPKTypeByID_1(play.cards[0]);

  switch (n) {
    case 1: return set(climb::TYPE_DAN, first);
    case 2:
      // Both jokers make the rocket whatever their order; two cards of different types are no
      // play.
      if (byType[PK_XIAOWANG] == 1 && byType[PK_DAWANG] == 1) return set(laird::TYPE_HUOJIAN, PK_DAWANG);
      if (byType[first] == 2) return set(climb::TYPE_DUI, first);
      break;
    case 3:
      if (byType[first] == 3) return set(climb::TYPE_SAN, first);
      break;
    case 4:
      // Scans types upward. Four of one type is a bomb, and three of one type with any fourth card
      // is a triple with one. Example: 7 7 7 9 gives byType[7] = 3, so type 4 with value 7.
      for (int t = 1; t <= 15; ++t) {
        if (byType[t] == 4) return set(climb::TYPE_ZHA, static_cast<BYTE>(t));
        if (byType[t] == 3) return set(laird::TYPE_SANDAI1, static_cast<BYTE>(t));
      }
      break;
    case 5: {
      BYTE triple = 0;
      bool pair = false;
      for (int t = 1; t <= 15; ++t) {
        // With five cards, a triple plus any type held twice uses all five.
        if (byType[t] == 3) triple = static_cast<BYTE>(t);
        if (byType[t] == 2) pair = true;
      }
      if (triple != 0 && pair) return set(climb::TYPE_SANDAI2, triple);
      break;
    }
    case 6:
      // Any two other cards go with the four, even the two jokers; the value is the four's type.
      for (int t = 1; t <= 15; ++t) {
        if (byType[t] == 4) return set(laird::TYPE_SIDAI2, static_cast<BYTE>(t));
      }
      break;
    case 8: {
      int fours = 0, pairs = 0, top = 0;
      bool odd = false;
      for (int s = 1; s <= 15; ++s) {
        const int c = byStr[s];
        // Any strength held once or three times spoils the eight-card form.
        odd = odd || c == 1 || c == 3;
        if (c == 4) {
          ++fours;
          // Strengths ascend, so with two fours top ends on the higher one. Example: 5555 9999 has
          // value 9.
          top = s;
        }
        if (c == 2) ++pairs;
      }
      if (!odd && (fours == 2 || (fours == 1 && pairs == 2))) return set(laird::TYPE_SIDAIDUI, climb::TypeOfStrength(R(), top));
      break;
    }
    default: break;
  }

  BYTE value = 0;
  // A straight is tried before planes and pair runs; RunOfStrengths writes the run's value.
  if (n >= 5 && climb::RunOfStrengths(R(), byStr, n, 1, value)) return set(climb::TYPE_SHUN, value);
  // Below six cards no pair run or plane is possible.
  if (n < 6) return set(0, 0);
  if (n % 2 == 0 && climb::RunOfStrengths(R(), byStr, n, 2, value)) return set(climb::TYPE_SHUANG, value);

  // Planes: the longest run of strengths held three times or more among A
  // and 3 to K (the 2 and the jokers neither extend nor break it; the later
  // of two equal runs wins).
  int run = 0, best = 0, top = 0, pairCards = 0;
  // single marks any strength held once; pairCards counts a four as two pairs.
  bool single = false;
  for (int s = 1; s <= 15; ++s) {
    const int c = byStr[s];
    single = single || c == 1;
    pairCards += c == 2 ? 2 : (c == 4 ? 4 : 0);
    const BYTE t = climb::TypeOfStrength(R(), s);
    // The 2 and the jokers are skipped without resetting run, so they neither extend nor break a
    // run.
    if (t == PK_2 || t == PK_XIAOWANG || t == PK_DAWANG) continue;
    if (c >= 3) {
      // The >= lets a later run of equal length replace an earlier one; top is the highest
      // strength of the chosen run.
      if (++run >= best) {
        best = run;
        top = s;
      }
    } else {
      run = 0;
    }
  }
  // One triple alone makes no plane.
  if (best < 2) return set(0, 0);
  const BYTE topType = climb::TypeOfStrength(R(), top);
  // Example: 333 444 gives best 2 and n 6, a plane of value 4.
  if (n == 3 * best) return set(climb::TYPE_SANSHUN, topType);
  // Any n extra cards are accepted as the kickers without being checked. Example: 333 444 5 6 has
  // n = 8 = 4 x 2.
  if (n == 4 * best) return set(laird::TYPE_FEIJI1, topType);
  if (n == 5 * best && pairCards == 2 * best && !single) {
    // A four inside the run counts four cards in pairCards but gives only one spare card, so the
    // play is rejected.
    for (int s = top - best + 1; s <= top; ++s) {
      if (byStr[s] == 4) return set(0, 0);
    }
    return set(laird::TYPE_FEIJI2, topType);
  }
  return set(0, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] Comparison, sorting and small tests
// ---------------------------------------------------------------------------

namespace {

// A rocket on side A wins even against a rocket. Bombs beat every other type. Plays of the same
// type but different counts give -1, as do plays of different types that are not bombs.
int LairdComparePlay(BYTE typeA, BYTE valueA, int countA, BYTE typeB, BYTE valueB, int countB) {
  if (typeA == laird::TYPE_HUOJIAN) return 1;
  if (typeB == laird::TYPE_HUOJIAN) return -1;
  const int diff = climb::Strength(R(), valueA) - climb::Strength(R(), valueB);
  if (typeA != typeB) return typeA == climb::TYPE_ZHA ? 1 : -1;
  if (typeA == climb::TYPE_ZHA) return diff;
  // Example: straight 3 to 7 (value 7) against 4 to 8 (value 8) gives a negative result.
  return countA == countB ? diff : -1;
}

bool IsBombType(BYTE t) { return t == climb::TYPE_ZHA || t == laird::TYPE_HUOJIAN; }

}  // namespace

int ComparePai_Laird(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) {
  return LairdComparePlay(a.type, a.value, a.count, b.type, b.value, b.count);
}

int ComparePai_Laird(SPKChuData& a, SPKChuData& b) {
  return LairdComparePlay(a.type, a.value, a.GetCount(), b.type, b.value, b.GetCount());
}

int CheckPaiType_Laird(SPK_3R1P_ChuPai& play) {
  const int n = play.count;
  // Only the count is checked against the type; the cards themselves are not looked at.
  if (n < 0 || n > PK_1P_HAND) return 0;
  bool fits = false;
  switch (play.type) {
    case climb::TYPE_DAN: fits = n == 1; break;
    case climb::TYPE_DUI:
    case laird::TYPE_HUOJIAN: fits = n == 2; break;
    case climb::TYPE_SAN: fits = n == 3; break;
    case laird::TYPE_SANDAI1:
    case climb::TYPE_ZHA: fits = n == 4; break;
    case climb::TYPE_SANDAI2: fits = n == 5; break;
    case laird::TYPE_SIDAI2: fits = n == 6; break;
    case laird::TYPE_SIDAIDUI: fits = n == 8; break;
    case climb::TYPE_SHUN: fits = n >= 5; break;
    case climb::TYPE_SHUANG: fits = n >= 6 && n % 2 == 0; break;
    case climb::TYPE_SANSHUN: fits = n >= 6 && n % 3 == 0; break;
    case laird::TYPE_FEIJI1: fits = n >= 8 && n % 4 == 0; break;
    case laird::TYPE_FEIJI2: fits = n >= 10 && n % 5 == 0; break;
    default: fits = n == 0; break;
  }
  return fits ? 1 : 0;
}

int IsValidPai_Laird(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) {
  // A bomb or rocket on either side makes the plays comparable, whatever the types and counts.
  if (IsBombType(a.type) || IsBombType(b.type)) return 1;
  return a.type == b.type && a.count == b.count ? 1 : 0;
}

int IsDaPai_Laird(SPK_3R1P_ChuPai& play) {
  switch (play.type) {
    case climb::TYPE_DAN:
    case climb::TYPE_DUI:
    case climb::TYPE_SAN:
    case laird::TYPE_SANDAI1:
    case climb::TYPE_SANDAI2:
    case laird::TYPE_SIDAI2:
    case laird::TYPE_SIDAIDUI: return play.value >= PK_K ? 1 : 0;
    case climb::TYPE_ZHA:
    case laird::TYPE_HUOJIAN: return 1;
    case climb::TYPE_SHUN:
    case climb::TYPE_SHUANG:
    case climb::TYPE_SANSHUN:
    case laird::TYPE_FEIJI1:
    case laird::TYPE_FEIJI2: return play.value >= PK_J ? 1 : 0;
    default: return 0;
  }
}

int GetDaPaiNum_Laird(SPK_3R1P_ShouPai hand) {
  int n = 0;
  // Loops only over the cards counted by the copy, capped at PK_1P_HAND.
  for (int i = 0; i < hand.count && i < PK_1P_HAND; ++i) n += climb::StrengthOfId(R(), hand.cards[i]) >= climb::STRENGTH_A ? 1 : 0;
  return n;
}

int SortChuPai_Laird(SPK_3R1P_ChuPai& play) { return climb::SortChuPai(R(), play); }
int SortShouPai_Laird(SPK_3R1P_ShouPai& hand, int order) { return climb::SortShouPai(R(), hand, order); }

int IsATeam_Laird(BYTE seatA, BYTE seatB, BYTE landlord) {
  // Any seat number of 3 or above makes the answer 0, even when both seats are the same.
  if (seatA >= 3 || seatB >= 3 || landlord >= 3) return 0;
  return seatA == seatB || (seatA != landlord && seatB != landlord) ? 1 : 0;
}

int IsCanShun_Laird(BYTE type) { return type == PK_A || (type >= PK_3 && type <= PK_K) ? 1 : 0; }

int GetLanPai_Laird(SPK_3R1P_ShouPai hand, BYTE* weak, BYTE* strong, int n) {
  return climb::GetLanPai(hand, weak, strong, n);
}

void ChangeChuPaiType_Laird(SPKChuData& cand, SPK_3R1P_ChuPai& out) { climb::ChangeChuPaiType(cand, out); }

// ---------------------------------------------------------------------------
// [SECTION] Answer hints
// ---------------------------------------------------------------------------

namespace {

// The rocket, when both jokers are held, as an answer to `last`.
bool OfferRocket(const SPK_3R1P_ShouPai& hand, const climb::HandCounts& h, const SPK_3R1P_ChuPai& last,
                 SPK_3R1P_ChuPai& out) {
  // Both jokers must be held once each; climb::Offer then builds the rocket and decides whether it
  // answers `last`.
  return h.cnt[kSmallJoker] == 1 && h.cnt[kBigJoker] == 1 &&
         climb::Offer(R(), hand, {{kSmallJoker, 1}, {kBigJoker, 1}}, &last, out);
}

// The lowest strength above `L` held exactly `held` times; 0 when none.
int LowestAbove(const climb::HandCounts& h, int L, int held) {
  // The start is clamped to 1, so an L of 0 or below scans from strength 1. The test is for
  // exactly `held`, so a four is not found when three are sought.
  for (int s = std::max(L + 1, 1); s <= 15; ++s) {
    if (h.cnt[s] == held) return s;
  }
  return 0;
}

// Runs of `n` strengths held `per` times or more whose top is above `L`,
// lowest first; `build` turns one into a play (lo, hi) and says whether it
// answers.
template <typename Build>
bool EachRun(const climb::HandCounts& h, int L, int n, int per, Build build) {
  int run = 0;
  // Starts n - 1 below the first top that beats L, so the counter can reach n there. Example: L 7
  // and n 5 start at 4, so the first window is 4..8. Stopping at STRENGTH_A keeps the 2 and the
  // jokers out of runs.
  for (int s = std::max(L - n + 2, 1); s <= climb::STRENGTH_A; ++s) {
    run = h.cnt[s] >= per ? run + 1 : 0;
    // Every window of a longer run is tried in turn, and a failed build moves on to the next top.
    if (run >= n && build(s - n + 1, s)) return true;
  }
  return false;
}

std::vector<climb::Pick> RunPicks(int lo, int hi, int per) {
  std::vector<climb::Pick> picks;
  for (int s = lo; s <= hi; ++s) picks.push_back({s, per});
  return picks;
}

// The search of `last`'s own kind: 1 found, 0 nothing (a bomb may still
// answer), kRefuse for a run whose value cannot top a run of its length.
constexpr int kRefuse = -1;

int AnswerOfKind(const SPK_3R1P_ShouPai& hand, const climb::HandCounts& h, const SPK_3R1P_ChuPai& last,
                  SPK_3R1P_ChuPai& out) {
  // Compared in strength, so `last`'s value type is first turned into a strength.
  const int L = climb::Strength(R(), last.value);
  const auto offer = [&](const std::vector<climb::Pick>& picks) { return climb::Offer(R(), hand, picks, &last, out); };
  switch (last.type) {
    case climb::TYPE_DAN:
    case climb::TYPE_DUI: {
      const int take = last.type == climb::TYPE_DAN ? 1 : 2;
      // Lone cards first, then cards of pairs, then of triples; a four is
      // never broken.
      for (int held = take; held <= 3; ++held) {
        const int s = LowestAbove(h, L, held);
        // The first hold count that has a match wins, so a lone card may be offered above a lower
        // card taken from a pair.
        if (s != 0) return offer({{s, take}});
      }
      return false;
    }
    case climb::TYPE_SAN: {
      const int s = LowestAbove(h, L, 3);
      return s != 0 && offer({{s, 3}});
    }
    case laird::TYPE_SANDAI1: {
      const int s = LowestAbove(h, L, 3);
      if (s == 0) return false;
      out.Reset();
      SPK_3R1P_ShouPai copy = hand;
      // A const hand cannot be drawn from, so Take and TakeWeakest work on a copy; SettleAnswer
      // decides whether the result beats `last`.
      return climb::Take(R(), copy, s, 3, out) && climb::TakeWeakest(R(), copy, 3, out) && climb::SettleAnswer(R(), out, last);
    }
    case climb::TYPE_SANDAI2: {
      const int s = LowestAbove(h, L, 3);
      if (s == 0) return false;
      // A pair comes from a strength held twice first, then from a triple, never from a four or
      // from the triple's own strength. Example: triple 9 with pair 5 answers triple 8 with pair.
      for (int held = 2; held <= 3; ++held) {
        for (int p = 1; p <= 15; ++p) {
          if (p != s && h.cnt[p] == held) return offer({{p, 2}, {s, 3}});
        }
      }
      return false;
    }
    case climb::TYPE_ZHA: {
      const int s = LowestAbove(h, L, 4);
      if (s != 0) return offer({{s, 4}});
      // No higher four: only the rocket can answer a bomb.
      return OfferRocket(hand, h, last, out);
    }
    case laird::TYPE_SIDAI2: {
      const int s = LowestAbove(h, L, 4);
      if (s == 0) return false;
      out.Reset();
      SPK_3R1P_ShouPai copy = hand;
      return climb::Take(R(), copy, s, 4, out) && climb::TakeWeakest(R(), copy, 4, out) && climb::TakeWeakest(R(), copy, 4, out) &&
             climb::SettleAnswer(R(), out, last);
    }
    case laird::TYPE_SIDAIDUI: {
      const int s = LowestAbove(h, L, 4);
      if (s == 0) return false;
      // A second four gives both pairs: two fours are a play of this kind.
      std::vector<int> pairs;
      // A four pushes twice when no pair has been found yet. Example: s 9 with 5555 gives 5555
      // 9999.
      for (int p = 1; p <= 15 && pairs.size() < 2; ++p) {
        if (p == s) continue;
        if (h.cnt[p] == 4) pairs.push_back(p);
        if (h.cnt[p] >= 2 && pairs.size() < 2) pairs.push_back(p);
      }
      if (pairs.size() < 2) return false;
      return offer({{pairs[0], 2}, {pairs[1], 2}, {s, 4}});
    }
    case climb::TYPE_SHUN:
    case climb::TYPE_SHUANG:
    case climb::TYPE_SANSHUN: {
      // Relies on the straight, pair-run and triple-run types being consecutive: 1, 2 or 3 cards
      // per strength.
      const int per = last.type - climb::TYPE_SHUN + 1;
      const int n = last.count / per;
      // Example: a five-card straight needs a top strength of at least 5, such as 3 to 7.
      if (n < 1 || L < n) return kRefuse;
      return EachRun(h, L, n, per, [&](int lo, int hi) { return offer(RunPicks(lo, hi, per)); });
    }
    case laird::TYPE_FEIJI1: {
      const int n = last.count / 4;
      if (n < 2 || L < n) return kRefuse;
      // A run whose single cards would spoil the plane gives way to the next.
      return EachRun(h, L, n, 3, [&](int lo, int hi) {
        out.Reset();
        SPK_3R1P_ShouPai copy = hand;
        for (int s = lo; s <= hi; ++s) {
          // A failed triple leaves `out` partly filled, but the next window resets it first.
          if (!climb::Take(R(), copy, s, 3, out)) return false;
        }
        for (int k = 0; k < n; ++k) {
          // A third card of a strength outside the run would lengthen the
          // plane or stand as a triple of its own, and the cards would no
          // longer answer as a plane with single cards.
          if (!climb::TakeWeakest(R(), copy, 2, out, lo, hi)) {
            out.Reset();
            return false;
          }
        }
        return climb::SettleAnswer(R(), out, last);
      });
    }
    case laird::TYPE_FEIJI2: {
      const int n = last.count / 5;
      if (n < 2 || L < n) return kRefuse;
      std::vector<int> pairs;
      return EachRun(h, L, n, 3, [&](int lo, int hi) {
        // A four next to the run gives one pair only: its other two cards
        // would lengthen the run.
        climb::PairSources(h, lo, hi, n, pairs);
        // Too few pair sources beside this run: move to the next window.
        if (static_cast<int>(pairs.size()) < n) return false;
        std::vector<climb::Pick> picks;
        for (int p : pairs) picks.push_back({p, 2});
        for (int s = lo; s <= hi; ++s) picks.push_back({s, 3});
        return offer(picks);
      });
    }
    default: return false;
  }
}

}  // namespace

int GetChuPai_Laird(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  out.Reset();
  climb::HandCounts h;
  // A hand whose ids cannot be counted, or an empty hand, gets no answer.
  if (!climb::CountHand(R(), hand, h) || h.n == 0) return 0;
  const BYTE t = last.type;
  // The rocket and out-of-range types cannot be answered.
  if (t < climb::TYPE_DAN || t > laird::TYPE_HUOJIAN || t == laird::TYPE_HUOJIAN) return 0;
  // A bomb is answered by a higher bomb or the rocket, which a hand shorter
  // than the bomb may still hold.
  if (h.n >= last.count || t == climb::TYPE_ZHA) {
    const int found = AnswerOfKind(hand, h, last, out);
    if (found == 1) return 1;
    out.Reset();
    // A malformed run gets no bomb either.
    if (found == kRefuse) return 0;
  }
  out.Reset();
  // For a bomb the kind search already tried higher fours and the rocket.
  if (IsBombType(t)) return 0;
  for (int s = 1; s <= 15; ++s) {
    // Only the lowest four is offered; if it fails, the loop stops instead of trying a higher one.
    if (h.cnt[s] == 4) {
      if (climb::Offer(R(), hand, {{s, 4}}, &last, out)) return 1;
      break;
    }
  }
  if (OfferRocket(hand, h, last, out)) return 1;
  out.Reset();
  return 0;
}

int GetChuPai_DanDui_Laird(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  out.Reset();
  if (last.type != climb::TYPE_DAN && last.type != climb::TYPE_DUI) return 0;
  climb::HandCounts h;
  if (!climb::CountHand(R(), hand, h) || h.n == 0 || h.n < last.count) return 0;
  const int take = last.type == climb::TYPE_DAN ? 1 : 2;
  // Starts at the higher of one above `last` and Q. Example: against a single 10, a lone 2 and a
  // lone K make the 2 the pick.
  const int start = std::max(climb::Strength(R(), last.value) + 1, climb::Strength(R(), PK_Q));
  for (int held = take; held <= 3; ++held) {
    for (int s = 15; s >= start; --s) {
      // Returns at the first match whether or not the offer succeeds; a higher hold count is not
      // tried then.
      if (h.cnt[s] == held) return climb::Offer(R(), hand, {{s, take}}, &last, out) ? 1 : 0;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Lead hint
// ---------------------------------------------------------------------------

namespace {

// A lead of the picked cards when they make one play; the type and value
// stay 0 for the caller to classify.
bool Lead(const SPK_3R1P_ShouPai& hand, const std::vector<climb::Pick>& picks, SPK_3R1P_ChuPai& out) {
  // A null `last` makes this a lead, not an answer.
  if (!climb::Offer(R(), hand, picks, nullptr, out)) return false;
  out.type = out.value = 0;
  return true;
}

}  // namespace

int GetFaPai_Laird(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE avoid) {
  out.Reset();
  if (hand.count <= 0) return 0;
  // When the whole hand classifies as one play, that classified play is returned.
  if (hand.count <= PK_1P_HAND) {
    out.count = hand.count;
    memcpy(out.cards, hand.cards, static_cast<size_t>(hand.count));
    climb::SortChuPai(R(), out);
    if (GetChuPaiType_Laird(out) != 0) return 1;
  }
  out.Reset();
  climb::HandCounts h;
  if (!climb::CountHand(R(), hand, h)) return 0;

  int length = 0;
  // Pair runs are tried first, then straights, then planes, each from the run LowestRun reports
  // and its length.
  int lo = climb::LowestRun(h, 1, 2, 3, length);
  if (lo != 0 && Lead(hand, RunPicks(lo, lo + length - 1, 2), out)) return 1;
  lo = climb::LowestRun(h, 1, 1, 5, length);
  if (lo != 0 && Lead(hand, RunPicks(lo, lo + length - 1, 1), out)) return 1;
  lo = climb::LowestRun(h, 1, 3, 2, length);
  if (lo != 0) {
    const int hi = lo + length - 1;
    std::vector<climb::Pick> plane = RunPicks(lo, hi, 3);
    std::vector<int> singles, pairs;
    // Kickers come only from strengths up to A held once or twice, so they never take a 2, a joker
    // or a card of the plane.
    for (int s = 1; s <= climb::STRENGTH_A; ++s) {
      if (h.cnt[s] == 1) singles.push_back(s);
      if (h.cnt[s] == 2) pairs.push_back(s);
    }
    std::vector<climb::Pick> picks = plane;
    if (static_cast<int>(singles.size()) >= length) {
      for (int i = 0; i < length; ++i) picks.push_back({singles[static_cast<size_t>(i)], 1});
    } else if (static_cast<int>(pairs.size()) >= length) {
      for (int i = 0; i < length; ++i) picks.push_back({pairs[static_cast<size_t>(i)], 2});
    } else if (static_cast<int>(singles.size() + 2 * pairs.size()) >= length) {
      // Mixed kickers are taken lowest first, and a pair is cut when only one card is needed.
      // Example: length 2, single 5 and pair 8 give 5 and one 8.
      int attached = 0;
      for (int s = 1; s <= climb::STRENGTH_A && attached < length; ++s) {
        if (h.cnt[s] != 1 && h.cnt[s] != 2) continue;
        const int n = std::min(h.cnt[s], length - attached);
        picks.push_back({s, n});
        attached += n;
      }
    }
    // Falls back to the bare plane when the kicked version does not make one play.
    if (Lead(hand, picks, out) || Lead(hand, plane, out)) return 1;
  }

  // Triples with their kicker, singles and pairs: first among 3 to Q, then
  // among K to the big joker.
  static const int kFrom[2] = {1, 11};
  // Strengths 1..10 are 3 to Q, and 11..15 are K to the big joker.
  static const int kTo[2] = {10, 15};
  for (int band = 0; band < 2; ++band) {
    // The kicker is the lowest single of the same band, else its lowest pair; `avoid` does not
    // apply to it.
    const int triple = climb::LowestHeld(h, kFrom[band], kTo[band], 3);
    if (triple != 0) {
      const int single = climb::LowestHeld(h, kFrom[band], kTo[band], 1);
      const int pair = climb::LowestHeld(h, kFrom[band], kTo[band], 2);
      std::vector<climb::Pick> picks = {{triple, 3}};
      if (single != 0) {
        picks.push_back({single, 1});
      } else if (pair != 0) {
        picks.push_back({pair, 2});
      }
      if (Lead(hand, picks, out)) return 1;
    }
    const int single = climb::LowestHeld(h, kFrom[band], kTo[band], 1);
    // avoid 1 holds back singles and avoid 2 pairs; avoid 3 holds back neither.
    if (avoid != 1 && single != 0 && Lead(hand, {{single, 1}}, out)) return 1;
    const int pair = climb::LowestHeld(h, kFrom[band], kTo[band], 2);
    if (avoid != 2 && pair != 0 && Lead(hand, {{pair, 2}}, out)) return 1;
  }
  // The lowest four anywhere, before the last-resort single.
  const int four = climb::LowestHeld(h, 1, 15, 4);
  if (four != 0 && Lead(hand, {{four, 4}}, out)) return 1;
  if (avoid == 2 || avoid == 3) {
    for (int s = 1; s <= 15; ++s) {
      // The lowest card held at all, even a card taken from a pair or a four.
      if (h.cnt[s] > 0) return Lead(hand, {{s, 1}}, out) ? 1 : 0;
    }
  }
  out.Reset();
  return 0;
}
