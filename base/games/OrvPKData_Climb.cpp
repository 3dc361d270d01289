// The one-pack climbing engine: cards, classification, comparison, sorting
// and hint plays of the 48-card games, and the hint helpers 斗地主 shares.
// The computer player is in PKRobotShouPai_Climb.cpp.
//
// [SECTION] Cards
// [SECTION] Classification
// [SECTION] Comparison and sorting
// [SECTION] Hint helpers
// [SECTION] Answer hint
// [SECTION] Lead hint
// [SECTION] Penalty, picker, candidates
#include "base/games/OrvPKData_Climb.h"

#include <algorithm>
#include <cstring>

namespace climb {

// ---------------------------------------------------------------------------
// [SECTION] Cards
// ---------------------------------------------------------------------------

int CompareType(const SClimbRules& r, BYTE typeA, BYTE typeB) { return Strength(r, typeA) - Strength(r, typeB); }

// An id outside the game's pack goes through TypeOfId as card type 0 and so takes the strength the
// table gives type 0.
int CompareId(const SClimbRules& r, BYTE idA, BYTE idB) { return StrengthOfId(r, idA) - StrengthOfId(r, idB); }

// With TypeOfId as id >> 2, ids 4-6 are three cards of type 1 and 11 is the single card of type 2,
// while 12-55 are types 3-13 with four ids each: 3 + 1 + 44 = 48.
BOOL IsValidId48(BYTE id) {
  // The three aces without the ace of spades, the 2 of spades, then 3 to K.
  return (id >= 4 && id <= 6) || (id >= 11 && id <= 55) ? 1 : 0;
}

// The caller's buffer must have room for 48 bytes, since k ends at 48.
void Fill48(BYTE* out) {
  int k = 0;
  for (int id = 4; id <= 55; ++id) {
    if (IsValidId48(static_cast<BYTE>(id))) out[k++] = static_cast<BYTE>(id);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Classification
// ---------------------------------------------------------------------------

bool RunOfStrengths(const SClimbRules& r, const int* byStr, int n, int per, BYTE& value) {
  // `ended` becomes true at the first empty strength after counted cards, and any held strength
  // after that fails the run. value keeps the type of the last, highest strength seen. Example:
  // per 2 with two cards each at strengths 3, 4 and 5 counts 6, so n = 6 passes and value is the
  // type of strength 5. Cards at strengths 13-15 lie outside the loop, so counted stays below n
  // and the check fails.
  int counted = 0;
  bool ended = false;
  for (int s = 1; s <= STRENGTH_A; ++s) {
    const int c = byStr[s];
    if (c == 0) {
      ended = ended || counted > 0;
      continue;
    }
    if (ended || c != per) return false;
    counted += c;
    value = TypeOfStrength(r, s);
  }
  return counted == n;
}

namespace {

// The straights of 关牌 run by type number, A-2-3-4-5 the lowest; an ace
// after the K ends the highest, 10-J-Q-K-A.
bool StraightByType(const int* byType, int n, BYTE& value) {
  // best is the longest run of types held exactly once. top is the highest such type anywhere, but
  // when best == n every card lies in that run, so top is then its top card.
  int run = 0, best = 0;
  BYTE top = 0;
  for (int t = PK_A; t <= PK_K; ++t) {
    if (byType[t] == 1) {
      ++run;
      top = static_cast<BYTE>(t);
      best = std::max(best, run);
    } else {
      run = 0;
    }
  }
  // An ace held once extends a run that ends at K. For 10-J-Q-K-A the loop finds a run of 4 ending
  // at K, and this step makes it 5 with top A. With all 13 types held once, run + 1 = 14 is capped
  // at 13.
  if (top == PK_K && byType[PK_A] == 1) {
    top = PK_A;
    best = std::max(best, std::min(run + 1, 13));
  }
  value = top;
  return best == n;
}

}  // namespace

BYTE Classify(const SClimbRules& r, SPK_3R1P_ChuPai& play) {
  // Type and value are cleared first, so every failing path leaves them 0.
  play.type = play.value = 0;
  const int n = play.count;
  if (n < 1 || n > PK_1P_HAND) return 0;
  int byType[16] = {}, byStr[16] = {};
  for (int i = 0; i < n; ++i) {
    const BYTE t = TypeOfId(r, play.cards[i]);
    // One card outside the pack makes the whole play invalid.
    if (t == 0) return 0;
    ++byType[t];
    ++byStr[Strength(r, t)];
  }
  const auto set = [&play](BYTE type, BYTE value) {
    play.type = type;
    play.value = value;
    return type;
  };
  // Simple groups take their value from the first card, which is correct because every card in
  // them shares its strength.
  const BYTE first = TypeOfId(r, play.cards[0]);

  // This is checked before the triple test, so three aces with threeAcesBomb set are never a
  // TYPE_SAN. Three aces plus any one card makes a bomb with a single.
  if (r.threeAcesBomb && byType[PK_A] == 3) {
    if (n == 3) return set(TYPE_ZHA, PK_A);
    if (n == 4) return set(TYPE_ZHADAI1, PK_A);
  }
  if (n == 1) return set(TYPE_DAN, first);
  if (n == 2 && byStr[Strength(r, first)] == 2) return set(TYPE_DUI, first);
  if (n == 3 && byStr[Strength(r, first)] == 3) return set(TYPE_SAN, first);
  if (n == 4 && byType[first] == 4) return set(TYPE_ZHA, first);
  // Five cards: four of a type plus one is a bomb with a single, and a triple with a pair is a
  // full house.
  if (n == 5) {
    BYTE triple = 0;
    bool pair = false;
    for (int t = 1; t <= 15; ++t) {
      if (byType[t] == 4) return set(TYPE_ZHADAI1, static_cast<BYTE>(t));
      if (byType[t] == 3) triple = static_cast<BYTE>(t);
      if (byType[t] == 2) pair = true;
    }
    if (triple != 0 && pair) return set(TYPE_SANDAI2, triple);
  }

  BYTE value = 0;
  if (r.straightsByStrength) {
    if (n >= 5 && RunOfStrengths(r, byStr, n, 1, value)) return set(TYPE_SHUN, value);
  } else if (n >= 5 && n <= 13 && StraightByType(byType, n, value)) {
    return set(TYPE_SHUN, value);
  }
  // Pairs runs need an even count and at least pairRunMin pairs, each strength held exactly twice.
  if (n % 2 == 0 && n >= 2 * r.pairRunMin && RunOfStrengths(r, byStr, n, 2, value)) return set(TYPE_SHUANG, value);

  // n == 3 * best already forces exactly three cards per run strength and nothing else, since
  // every run strength holds three or more.
  if (n >= 6) {
    // The longest run of strengths holding three or more (the later of two
    // equal runs), the 2 left out.
    int run = 0, best = 0, top = 0;
    for (int s = 1; s <= 15; ++s) {
      const BYTE t = TypeOfStrength(r, s);
      if (t == 0 || t == PK_2) continue;
      if (byStr[s] >= 3) {
        if (++run >= best) {
          best = run;
          top = s;
        }
      } else {
        run = 0;
      }
    }
    int pairs = 0;
    bool single = false;
    for (int s = 0; s <= 15; ++s) {
      if (byStr[s] == 2) ++pairs;
      // A four outside the run counts as two pairs. Example: 333 444 55 55 has best 2, n 10 and
      // pairs 2, so it is a triples run with pairs.
      if (byStr[s] == 4) pairs += 2;
      if (byStr[s] == 1) single = true;
    }
    if (best >= 2) {
      if (n == 3 * best) return set(TYPE_SANSHUN, TypeOfStrength(r, top));
      if (n == 5 * best && pairs == best && !single) {
        bool four = false;
        // A four inside the run strengths would put four cards where the run needs three, so such
        // a hand is rejected.
        for (int s = top - best + 1; s <= top; ++s) four = four || byStr[s] == 4;
        if (!four) return set(TYPE_SANSHUN2, TypeOfStrength(r, top));
      }
    }
  }
  return set(0, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] Comparison and sorting
// ---------------------------------------------------------------------------

int ComparePlay(const SClimbRules& r, BYTE typeA, BYTE valueA, int countA, BYTE typeB, BYTE valueB, int countB) {
  // diff compares the plays' values by strength; bombs skip the type and count checks below.
  const int diff = Strength(r, valueA) - Strength(r, valueB);
  if (r.bombsOneClass) {
    const bool bombA = typeA == TYPE_ZHA || typeA == TYPE_ZHADAI1;
    const bool bombB = typeB == TYPE_ZHA || typeB == TYPE_ZHADAI1;
    if (bombA) return bombB ? diff : 1;
    if (bombB) return -1;
  } else {
    // A plain bomb over a bomb with a single over everything else.
    if (typeA == TYPE_ZHA) return typeB == TYPE_ZHA ? diff : 1;
    if (typeB == TYPE_ZHA) return -1;
    if (typeA == TYPE_ZHADAI1) return typeB == TYPE_ZHADAI1 ? diff : 1;
    if (typeB == TYPE_ZHADAI1) return -1;
  }
  // Plays that are not bombs compare only with the same type and card count. A 5-card straight
  // against a 6-card straight gives -1.
  return typeA == typeB && countA == countB ? diff : -1;
}

int ComparePlay(const SClimbRules& r, const SPK_3R1P_ChuPai& a, const SPK_3R1P_ChuPai& b) {
  return ComparePlay(r, a.type, a.value, a.count, b.type, b.value, b.count);
}

int ComparePlay(const SClimbRules& r, const SPKChuData& a, const SPKChuData& b) {
  return ComparePlay(r, a.type, a.value, a.GetCount(), b.type, b.value, b.GetCount());
}

int IsValidPai(const SPK_3R1P_ChuPai& a, const SPK_3R1P_ChuPai& b) {
  const auto bomb = [](BYTE t) { return t == TYPE_ZHA || t == TYPE_ZHADAI1; };
  if (bomb(a.type) || bomb(b.type)) return 1;
  return a.type == b.type && a.count == b.count ? 1 : 0;
}

int IsDaPai(const SPK_3R1P_ChuPai& play) {
  switch (play.type) {
    case TYPE_DAN:
    case TYPE_DUI:
    case TYPE_SAN:
    case TYPE_SANDAI2: return play.value >= PK_K ? 1 : 0;
    case TYPE_ZHA:
    case TYPE_ZHADAI1: return 1;
    case TYPE_SHUN:
    case TYPE_SHUANG:
    case TYPE_SANSHUN:
    case TYPE_SANSHUN2: return play.value >= PK_J ? 1 : 0;
    default: return 0;
  }
}

namespace {

void ClimbSortCards(const SClimbRules& r, BYTE* cards, int n, bool strongestFirst) {
  // Ties in strength fall back to the id, so the order is strict. strongestFirst reverses both
  // keys, giving descending ids among equals.
  std::sort(cards, cards + n, [&r, strongestFirst](BYTE a, BYTE b) {
    int d = CompareId(r, a, b);
    if (d == 0) d = a - b;
    return strongestFirst ? d > 0 : d < 0;
  });
}

}  // namespace

int SortChuPai(const SClimbRules& r, SPK_3R1P_ChuPai& play) {
  if (play.count < 0 || play.count > PK_1P_HAND) return 0;
  ClimbSortCards(r, play.cards, play.count, true);
  return 1;
}

int SortShouPai(const SClimbRules& r, SPK_3R1P_ShouPai& hand, int order) {
  if (hand.count < 0 || hand.count > PK_1P_HAND) return 0;
  if (order == 0 || order == 1) ClimbSortCards(r, hand.cards, hand.count, order == 1);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Hint helpers
// ---------------------------------------------------------------------------

bool CountHand(const SClimbRules& r, const SPK_3R1P_ShouPai& hand, HandCounts& h) {
  // h is reset first, so a false return leaves empty counts.
  h = HandCounts();
  if (hand.count < 0 || hand.count > PK_1P_HAND) return false;
  for (int i = 0; i < hand.count; ++i) {
    const int s = StrengthOfId(r, hand.cards[i]);
    if (s == 0) return false;
    ++h.cnt[s];
  }
  h.n = hand.count;
  return true;
}

// Cards already moved stay moved when a later one fails. Offer works on a copy and resets the
// play, so callers see no partial result.
bool Take(const SClimbRules& r, SPK_3R1P_ShouPai& hand, int strength, int n, SPK_3R1P_ChuPai& out) {
  const BYTE type = TypeOfStrength(r, strength);
  for (int i = 0; i < n; ++i) {
    BYTE removed = 0;
    if (out.count < 0 || out.count >= PK_1P_HAND || !hand.DelShouPaiByType(type, removed)) return false;
    out.cards[out.count++] = removed;
  }
  return true;
}

int CountInPlay(const SClimbRules& r, const SPK_3R1P_ChuPai& play, int strength) {
  int n = 0;
  for (int i = 0; i < play.count && i < PK_1P_HAND; ++i) n += StrengthOfId(r, play.cards[i]) == strength ? 1 : 0;
  return n;
}

// With the default keepLo 1 and keepHi 0 the keep range is empty, so every strength is subject to
// maxSame.
bool TakeWeakest(const SClimbRules& r, SPK_3R1P_ShouPai& hand, int maxSame, SPK_3R1P_ChuPai& out, int keepLo,
                 int keepHi) {
  if (out.count < 0 || out.count >= PK_1P_HAND) return false;
  int at = -1, weakest = 0;
  for (int i = 0; i < hand.count && i < PK_1P_HAND; ++i) {
    const int s = StrengthOfId(r, hand.cards[i]);
    if ((s < keepLo || s > keepHi) && CountInPlay(r, out, s) >= maxSame) continue;
    // Using <= lets a later card of equal strength replace the earlier one.
    if (at < 0 || s <= weakest) {
      at = i;
      weakest = s;
    }
  }
  if (at < 0) return false;
  const BYTE id = hand.cards[at];
  if (!hand.DelShouPai(id)) return false;
  out.cards[out.count++] = id;
  return true;
}

bool Settle(const SClimbRules& r, SPK_3R1P_ChuPai& out) {
  // This uses the game's own classify, not climb::Classify, so each game's rules decide.
  if (r.classify(out) != 0) return true;
  out.Reset();
  return false;
}

bool SettleAnswer(const SClimbRules& r, SPK_3R1P_ChuPai& out, const SPK_3R1P_ChuPai& last) {
  if (!Settle(r, out)) return false;
  // The copy is needed because r.compare takes non-const references and last is const.
  SPK_3R1P_ChuPai prev = last;
  if (r.compare(out, prev) > 0) return true;
  out.Reset();
  return false;
}

bool Offer(const SClimbRules& r, const SPK_3R1P_ShouPai& hand, const std::vector<Pick>& picks,
           const SPK_3R1P_ChuPai* last, SPK_3R1P_ChuPai& out) {
  out.Reset();
  // The hint builds from a copy, so the caller's hand is never changed.
  SPK_3R1P_ShouPai copy = hand;
  for (const Pick& pick : picks) {
    if (!Take(r, copy, pick.strength, pick.n, out)) {
      out.Reset();
      return false;
    }
  }
  return last != nullptr ? SettleAnswer(r, out, *last) : Settle(r, out);
}

// The match is exact: asking for 3 never finds a strength held 4 times.
int LowestHeld(const HandCounts& h, int from, int to, int held) {
  for (int s = from; s <= to; ++s) {
    if (h.cnt[s] == held) return s;
  }
  return 0;
}

// The loop runs one step past STRENGTH_A, so a run reaching the ace is closed and reported there.
// Example: two cards each at strengths 3-5 with per 2 and minRun 2 ends at s = 6 with run 3,
// giving length 3 and lowest strength 3.
int LowestRun(const HandCounts& h, int from, int per, int minRun, int& length) {
  int run = 0;
  for (int s = std::max(from, 1); s <= STRENGTH_A + 1; ++s) {
    if (s <= STRENGTH_A && h.cnt[s] >= per) {
      ++run;
      continue;
    }
    if (run >= minRun) {
      length = run;
      return s - run;
    }
    run = 0;
  }
  return 0;
}

void PairSources(const HandCounts& h, int lo, int hi, int want, std::vector<int>& pairs) {
  pairs.clear();
  // Walking upward means the lowest pairs are chosen first, stopping once `want` are found.
  for (int s = 1; s <= 15 && static_cast<int>(pairs.size()) < want; ++s) {
    if (s >= lo && s <= hi) continue;
    const int c = h.cnt[s];
    if (c == 4) {
      pairs.push_back(s);
      const bool nextToRun = s == lo - 1 || s == hi + 1;
      if (!nextToRun && static_cast<int>(pairs.size()) < want) pairs.push_back(s);
    } else if (c == 2 || c == 3) {
      pairs.push_back(s);
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Answer hint
// ---------------------------------------------------------------------------

namespace {

bool IsPlayType48(BYTE t) {
  switch (t) {
    case TYPE_DAN:
    case TYPE_DUI:
    case TYPE_SAN:
    case TYPE_SANDAI2:
    case TYPE_ZHA:
    case TYPE_ZHADAI1:
    case TYPE_SHUN:
    case TYPE_SHUANG:
    case TYPE_SANSHUN:
    case TYPE_SANSHUN2: return true;
    default: return false;
  }
}

// The run of `g` consecutive strengths, each holding `per` cards or more,
// whose top lies above `L`, lowest first; for runs with pairs the pairs are
// collected outside each candidate run in turn.
bool ClimbAnswerRun(const SClimbRules& r, const SPK_3R1P_ShouPai& hand, const HandCounts& h,
               const SPK_3R1P_ChuPai& last, int L, int g, int per, bool withPairs, SPK_3R1P_ChuPai& out) {
  int run = 0;
  std::vector<int> pairs;
  // The start is L - g + 2, so the first full window, lo = s - g + 1, has its top at L + 1. run
  // keeps growing past g, so each later strength slides the window up by one.
  for (int s = std::max(L - g + 2, 1); s <= STRENGTH_A; ++s) {
    run = h.cnt[s] >= per ? run + 1 : 0;
    if (run < g) continue;
    const int lo = s - g + 1;
    std::vector<Pick> picks;
    if (withPairs) {
      PairSources(h, lo, s, g, pairs);
      // A window without enough pairs outside it is skipped, and the next one is tried.
      if (static_cast<int>(pairs.size()) < g) continue;
      for (int p : pairs) picks.push_back({p, 2});
    }
    for (int k = lo; k <= s; ++k) picks.push_back({k, per});
    if (Offer(r, hand, picks, &last, out)) return true;
  }
  return false;
}

}  // namespace

int GetChuPai(const SClimbRules& r, SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  out.Reset();
  HandCounts h;
  // An empty hand, or one holding a card outside the pack, gets no hint.
  if (!CountHand(r, hand, h) || h.n == 0) return 0;
  const BYTE t = last.type;
  if (!IsPlayType48(t)) return 0;
  const int L = Strength(r, last.value);
  const int c = last.count;
  const auto offer = [&](std::vector<Pick> picks) { return Offer(r, hand, picks, &last, out); };
  const auto threeAces = [&]() { return r.threeAcesBomb && h.cnt[STRENGTH_A] == 3 && offer({{STRENGTH_A, 3}}); };

  // Bombs answer bombs whatever the lengths: a hand shorter than the bomb
  // it answers may still hold a bigger one.
  if (t == TYPE_ZHA || t == TYPE_ZHADAI1) {
    // A plain bomb, or any bomb when bombs rank as one class, needs a higher four. The three aces
    // are only tried against a plain bomb.
    if (t == TYPE_ZHA || r.bombsOneClass) {
      for (int s = L + 1; s <= 15; ++s) {
        if (h.cnt[s] == 4 && offer({{s, 4}})) return 1;
      }
      if (t == TYPE_ZHA && threeAces()) return 1;
    } else {
      // A bomb with a single ranks below every plain bomb, so any four answers it.
      for (int s = 1; s <= 15; ++s) {
        if (h.cnt[s] == 4 && offer({{s, 4}})) return 1;
      }
      if (threeAces()) return 1;
    }
    out.Reset();
    return 0;
  }

  // A hand with fewer cards than the last play can only answer with a bomb below.
  if (h.n >= c) {
    switch (t) {
      case TYPE_DAN:
      case TYPE_DUI: {
        const int take = t == TYPE_DAN ? 1 : 2;
        // Lone cards first, then cards of pairs, then of triples; a four is
        // never broken.
        for (int held = take; held <= 3; ++held) {
          for (int s = L + 1; s <= 15; ++s) {
            if (h.cnt[s] == held && offer({{s, take}})) return 1;
          }
        }
        break;
      }
      case TYPE_SAN:
        for (int s = L + 1; s <= 15; ++s) {
          if (h.cnt[s] == 3 && offer({{s, 3}})) return 1;
        }
        break;
      case TYPE_SANDAI2: {
        int triple = 0;
        // Only the lowest triple above L is tried. Its pair comes from a pair first and then from
        // a triple, and a four is never broken.
        for (int s = L + 1; s <= 15 && triple == 0; ++s) triple = h.cnt[s] == 3 ? s : 0;
        if (triple == 0) break;
        for (int held = 2; held <= 3; ++held) {
          for (int s = 1; s <= 15; ++s) {
            if (s != triple && h.cnt[s] == held && offer({{triple, 3}, {s, 2}})) return 1;
          }
        }
        break;
      }
      case TYPE_SHUN: {
        if (r.straightsByStrength && L < c) return 0;
        int run = 0;
        for (int s = std::max(L - c + 2, 1); s <= STRENGTH_A; ++s) {
          run = h.cnt[s] > 0 ? run + 1 : 0;
          if (run < c) continue;
          std::vector<Pick> picks;
          for (int k = s - c + 1; k <= s; ++k) picks.push_back({k, 1});
          if (offer(picks)) return 1;
        }
        break;
      }
      default: {  // the runs
        const int per = t == TYPE_SHUANG ? 2 : 3;
        // g is the number of groups. A triples run with pairs uses five cards per group, so 10
        // cards gives g = 2.
        const int g = t == TYPE_SHUANG ? c / 2 : (t == TYPE_SANSHUN ? c / 3 : c / 5);
        if (g < 1 || L < g) return 0;
        if (ClimbAnswerRun(r, hand, h, last, L, g, per, t == TYPE_SANSHUN2, out)) return 1;
        break;
      }
    }
  }

  // Any bomb over a play that is no bomb; the three aces are kept back.
  for (int s = 1; s <= 15; ++s) {
    if (h.cnt[s] == 4) return offer({{s, 4}}) ? 1 : 0;
  }
  out.Reset();
  return 0;
}

int GetChuPai_DanDui(const SClimbRules& r, SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  out.Reset();
  HandCounts h;
  // A hand shorter than the last play gets no answer here.
  if (!CountHand(r, hand, h) || h.n == 0 || h.n < last.count) return 0;
  if (last.type != TYPE_DAN && last.type != TYPE_DUI) return 0;
  const int take = last.type == TYPE_DAN ? 1 : 2;
  // Example: last a single 9 gives lowest = strength of Q when Q is stronger than the 10; a last K
  // raises it to the strength after K.
  const int lowest = std::max(Strength(r, last.value) + 1, Strength(r, PK_Q));
  for (int held = take; held <= 3; ++held) {
    for (int s = 15; s >= lowest; --s) {
      if (h.cnt[s] == held && Offer(r, hand, {{s, take}}, &last, out)) return 1;
    }
  }
  out.Reset();
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Lead hint
// ---------------------------------------------------------------------------

int GetFaPai(const SClimbRules& r, SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode) {
  out.Reset();
  if (hand.count <= 0) return 0;
  // If the whole hand sorts and classifies as one play under the game's rules, it is led entire.
  if (hand.count <= PK_1P_HAND) {
    out.count = hand.count;
    memcpy(out.cards, hand.cards, static_cast<size_t>(hand.count));
    SortChuPai(r, out);
    if (r.classify(out) != 0) return 1;
  }
  out.Reset();
  HandCounts h;
  if (!CountHand(r, hand, h)) return 0;
  const auto lead = [&](const std::vector<Pick>& picks) { return Offer(r, hand, picks, nullptr, out); };
  const auto runPicks = [](int lo, int length, int per) {
    std::vector<Pick> picks;
    for (int s = lo; s < lo + length; ++s) picks.push_back({s, per});
    return picks;
  };

  int length = 0;
  // The leads are tried in order: the lowest pairs run, then the lowest straight of five or more,
  // then the lowest triples run.
  int lo = LowestRun(h, 1, 2, r.pairRunMin, length);
  if (lo != 0 && lead(runPicks(lo, length, 2))) return 1;
  lo = LowestRun(h, 1, 1, 5, length);
  if (lo != 0 && lead(runPicks(lo, length, 1))) return 1;
  lo = LowestRun(h, 1, 3, 2, length);
  if (lo != 0) {
    std::vector<Pick> picks = runPicks(lo, length, 3);
    std::vector<int> pairs;
    for (int s = 1; s <= STRENGTH_A; ++s) {
      if (h.cnt[s] == 2) pairs.push_back(s);
    }
    // Pairs for a triples run come only from strengths 1-12 held exactly twice. With too few, the
    // triples run is led without them.
    if (static_cast<int>(pairs.size()) >= length) {
      for (int i = 0; i < length; ++i) picks.push_back({pairs[i], 2});
    }
    if (lead(picks)) return 1;
  }

  // Triples (with the lowest pair of their band), singles and pairs: first
  // among 3 to Q, then among K, A and 2.
  static const int kFrom[2] = {1, 11};
  static const int kTo[2] = {10, 15};
  for (int band = 0; band < 2; ++band) {
    const int triple = LowestHeld(h, kFrom[band], kTo[band], 3);
    if (triple != 0) {
      std::vector<Pick> picks = {{triple, 3}};
      const int pair = LowestHeld(h, kFrom[band], kTo[band], 2);
      if (pair != 0) picks.push_back({pair, 2});
      if (lead(picks)) return 1;
    }
    const int single = LowestHeld(h, kFrom[band], kTo[band], 1);
    // mode 1 skips the single and mode 2 skips the pair in each band.
    if (mode != 1 && single != 0 && lead({{single, 1}})) return 1;
    const int pair = LowestHeld(h, kFrom[band], kTo[band], 2);
    if (mode != 2 && pair != 0 && lead({{pair, 2}})) return 1;
  }
  const int four = LowestHeld(h, 1, 15, 4);
  if (four != 0 && lead({{four, 4}})) return 1;
  // The last-resort single comes from the lowest held strength, whatever its count, so it may
  // break a group.
  if (mode == 2 || mode == 3) {
    for (int s = 1; s <= 15; ++s) {
      if (h.cnt[s] > 0) return lead({{s, 1}}) ? 1 : 0;
    }
  }
  out.Reset();
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Penalty, picker, candidates
// ---------------------------------------------------------------------------

BYTE GetFanSuoPai(BYTE cardsLeft) {
  // Below 13 cards left the penalty equals the count; 13 to 16 map through the table, for example
  // 14 gives 30; anything above 16 gives 0.
  if (cardsLeft < 13) return cardsLeft;
  switch (cardsLeft) {
    case 13: return 26;
    case 14: return 30;
    case 15: return 40;
    case 16: return 50;
    default: return 0;
  }
}

int GetLanPai(const SPK_3R1P_ShouPai& hand, BYTE* weak, BYTE* strong, int n) {
  if (n < 1 || n > 10 || weak == nullptr || strong == nullptr) return 0;
  if (hand.count < 0 || hand.count > PK_1P_HAND) return 0;
  int cnt[16] = {};
  for (int i = 0; i < hand.count; ++i) {
    // Cards are counted by GetPKTypeByID_1, not by the game's pack check.
    const BYTE t = GetPKTypeByID_1(hand.cards[i]);
    if (t == 0) return 0;
    ++cnt[t];
  }
  int strongN = 0;
  // A lone card in the middle of five held types is worth keeping: it goes
  // to the strong list and is never offered as weak.
  int marked = 0;
  // At most one type is marked: the first of 5 to 9 held once with both types on either side held.
  // Holding 3, 4, 6 and 7 with a single 5 marks 5.
  for (int t = PK_5; t <= PK_9 && marked == 0; ++t) {
    if (cnt[t] == 1 && cnt[t - 2] > 0 && cnt[t - 1] > 0 && cnt[t + 1] > 0 && cnt[t + 2] > 0) {
      strong[strongN++] = static_cast<BYTE>(t);
      marked = t;
    }
  }
  static const BYTE kStrong[5] = {PK_DAWANG, PK_XIAOWANG, PK_2, PK_A, PK_K};
  // Each successful draw uses up one held card, so no type is listed more often than it is held.
  // Up to 50 draws are made.
  for (int i = 0; i < 50 && strongN < n; ++i) {
    const BYTE t = kStrong[rand() % 5];
    if (cnt[t] > 0) {
      strong[strongN++] = t;
      --cnt[t];
    }
  }
  // A downward sweep from PK_DAWANG to PK_A fills what the draws left, one card per type.
  for (int t = PK_DAWANG; t >= PK_A && strongN < n; --t) {
    if (cnt[t] > 0) {
      strong[strongN++] = static_cast<BYTE>(t);
      --cnt[t];
    }
  }

  int weakN = 0;
  // This is scratch state for the weak pass: A and 2 read as never held and Q and K as always held
  // wherever inRun looks at them.
  cnt[PK_A] = cnt[PK_2] = 0;
  cnt[PK_Q] = cnt[PK_K] = 4;
  const auto inRun = [&cnt](int t) {
    return (cnt[t - 1] > 0 && cnt[t - 2] > 0) || (cnt[t + 1] > 0 && cnt[t + 2] > 0);
  };
  // Unheld types come first, then types held once, each outside a run. A pick sets the count to
  // level + 1, so a type chosen at level 0 reads 1 and can be chosen again at level 1.
  for (int level = 0; level <= 1; ++level) {
    for (int t = PK_3; t <= PK_J && weakN < n; ++t) {
      if (t != marked && cnt[t] == level && !inRun(t)) {
        weak[weakN++] = static_cast<BYTE>(t);
        cnt[t] = level + 1;
      }
    }
  }
  // Random fill over nine types starting at PK_3, each taken while its running count is below 3.
  for (int i = 0; i < 50 && weakN < n; ++i) {
    const int t = rand() % 9 + PK_3;
    if (t != marked && cnt[t] < 3) {
      weak[weakN++] = static_cast<BYTE>(t);
      ++cnt[t];
    }
  }
  // A final deterministic pass takes the least-counted types first, raising each count as it goes.
  for (int level = 0; level <= 3; ++level) {
    for (int t = PK_3; t <= PK_J && weakN < n; ++t) {
      if (t != marked && cnt[t] <= level) {
        weak[weakN++] = static_cast<BYTE>(t);
        ++cnt[t];
      }
    }
  }
  return 1;
}

void ChangeChuPaiType(const SPKChuData& cand, SPK_3R1P_ChuPai& out) {
  out.Reset();
  if (cand.GetCount() > PK_1P_HAND) return;
  out.type = cand.type;
  out.value = cand.value;
  // Cards are copied in the candidate's list order, with no sort and no reclassification; type and
  // value come from the candidate as they are.
  for (const SPokerData& card : cand.cards) out.cards[out.count++] = card.id;
}

}  // namespace climb
