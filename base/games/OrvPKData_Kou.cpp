// The 双扣 family engine: cards, classification, comparison, sorting, hint
// plays and settlement texts. The computer player is in PKRobotShouPai_Kou.cpp.
//
// [SECTION] Cards
// [SECTION] Classification
// [SECTION] Comparison and sorting
// [SECTION] Hand counts and the wild list
// [SECTION] Lead hint
// [SECTION] Answer hint
// [SECTION] Picker, high single or pair, texts
#include "base/games/OrvPKData_Kou.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE DAWANG_1 = 60;
constexpr BYTE DAWANG_2 = 140;
constexpr BYTE XIAOWANG_1 = 56;
constexpr BYTE XIAOWANG_2 = 136;

int HeldCount(int count) { return count < 0 ? 0 : (count > PK_2P_HAND ? PK_2P_HAND : count); }

}  // namespace

bool SKouRules::IsBomb(BYTE type) const {
  if (type >= 4 && type <= bombMax) return true;
  if (type >= linkBase + linkMin && type <= linkBase + linkMax) return true;
  return type != 0 && (type == tianWang || type == sanWang);
}

namespace kou {

// ---------------------------------------------------------------------------
// [SECTION] Cards
// ---------------------------------------------------------------------------

bool IsWild(const SKouRules& r, BYTE id) {
  switch (r.wild) {
    case KOU_WILD_DAWANG: return IsPKID_2_DaWang(id) != 0;
    case KOU_WILD_ALL: return IsPKID_2_Wang(id) != 0;
    default: return false;
  }
}

int CompareType(const SKouRules& r, BYTE typeA, BYTE typeB) {
  if (r.wild == KOU_WILD_ALL && IsPKType_Wang(typeA) && IsPKType_Wang(typeB)) return 0;
  return Order(r, typeA) - Order(r, typeB);
}

int CompareId(const SKouRules& r, BYTE idA, BYTE idB) {
  return CompareType(r, GetPKTypeByID_2(idA), GetPKTypeByID_2(idB));
}

// ---------------------------------------------------------------------------
// [SECTION] Classification
// ---------------------------------------------------------------------------

namespace {

struct PlayCounts {
  int n = 0;
  int jokers = 0;     // wild cards
  int rest = 0;       // the other cards
  BYTE restIds[PK_2P_HAND] = {};
  int cnt[16] = {};   // by type, wild cards left out
  int cntO[16] = {};  // by order
};

// The continuation of a linked bomb round the corner of the sequence
// A, 2, ..., K, A, 2, 3, 4, 5: the types after `value`.
int CornerTypes(BYTE value, BYTE out[5]) {
  static const BYTE kAfterK[5] = {PK_A, PK_2, PK_3, PK_4, PK_5};
  int from;
  switch (value) {
    case PK_K: from = 0; break;
    case PK_A: from = 1; break;
    case PK_2: from = 2; break;
    case PK_3: from = 3; break;
    case PK_4: from = 4; break;
    default: return 0;
  }
  int k = 0;
  for (int i = from; i < 5; ++i) out[k++] = kAfterK[i];
  return k;
}

// Linked bombs of exactly s cards a bomb, jokers completing them (the games
// with at most two wild cards). `value` carries what the earlier tests left
// in it, as the continuation reads it.
bool LinkedExact(const SKouRules& r, const PlayCounts& k, BYTE& value, SPK_4R2P_ChuPai& play) {
  const int n = k.n;
  for (int s = r.linkMin; s <= r.linkMax; ++s) {
    if (n < 3 * s || n % s != 0) continue;
    int j = k.jokers, run = 0, best = 0, back = 0;
    BYTE bestValue = 0;
    auto extend = [&](BYTE t, int c) {
      run += s;
      value = t;
      j -= s - c;
      if (run > best) {
        best = run;
        bestValue = t;
      }
    };
    for (BYTE t = PK_A; t <= PK_K; ++t) {
      const int c = k.cnt[t];
      if (c > s) break;
      if (c == s || j + c >= s) {
        if (t <= PK_5) back += s - c;
        extend(t, c);
      } else {
        run = 0;
      }
    }
    j += back;
    BYTE corner[5];
    const int m = CornerTypes(value, corner);
    for (int i = 0; i < m; ++i) {
      const int c = k.cnt[corner[i]];
      // A type held more often than the bomb size cannot join the run; the
      // next size may still take the play.
      if (c > s) break;
      if (c == s || j + c >= s) {
        extend(corner[i], c);
      } else {
        break;
      }
    }
    if (best == n) {
      play.type = static_cast<BYTE>(s + r.linkBase);
      play.value = bestValue;
      play.xiang = static_cast<BYTE>(n / s + s);
      return true;
    }
  }
  return false;
}

// Linked bombs of at least s cards a bomb (all jokers wild): largest size
// first, jokers completing a bomb or, inside a run, standing for a whole one.
bool LinkedMixed(const SKouRules& r, const PlayCounts& k, BYTE& value, SPK_4R2P_ChuPai& play) {
  const int n = k.n;
  for (int s = r.linkMax; s >= r.linkMin; --s) {
    if (n < 3 * s) continue;
    int j = k.jokers, run = 0, best = 0, bombs = 0, back = 0;
    // The bombs of the run under way: an ace counted in the first pass and
    // again round the corner makes one bomb, not two.
    int runBombs = 0;
    BYTE bestValue = 0;
    auto extend = [&](BYTE t, int add) {
      run += add;
      value = t;
      ++runBombs;
      if (run > best) {
        best = run;
        bestValue = t;
        bombs = runBombs;
      }
    };
    for (BYTE t = PK_A; t <= PK_K; ++t) {
      const int c = k.cnt[t];
      if (c >= s) {
        extend(t, c);
      } else if (c > 0 || run > 0) {
        if (j + c >= s) {
          j -= s - c;
          if (t <= PK_5) back += s - c;
          extend(t, s);
        } else {
          run = 0;
          runBombs = 0;
        }
      }
    }
    j += back;
    BYTE corner[5];
    const int m = CornerTypes(value, corner);
    for (int i = 0; i < m; ++i) {
      const int c = k.cnt[corner[i]];
      if (c >= s) {
        extend(corner[i], c);
      } else if (j + c >= s) {
        j -= s - c;
        extend(corner[i], s);
      } else {
        break;
      }
    }
    if (best == n && bombs >= 3) {
      play.type = static_cast<BYTE>(s + r.linkBase);
      // The last bomb of the run that holds every card, not of a later run
      // made of returned jokers alone.
      play.value = bestValue;
      play.xiang = static_cast<BYTE>(s + bombs);
      return true;
    }
  }
  return false;
}

// The three kinds of run: consecutive orders 1-12 (3 up to A), `per` cards
// an order, wild cards completing the orders held. They differ in what the
// wild cards may do besides.
struct RunRule {
  int per;
  // Wild cards alone may stand for a whole order inside the run.
  bool wildWholeOrder;
  // Whole orders that spare wild cards may add below a run ending at A.
  int spareOrdersBelowA;
};

constexpr int kAnyOrders = PK_2P_HAND;

// Whether the play is a run of the rule's kind; `value` takes the type of
// its top order.
bool Run(const SKouRules& r, const PlayCounts& k, const RunRule& rule, BYTE& value) {
  const int per = rule.per;
  int m = 0, j = k.jokers;
  bool gap = false;
  for (int o = 1; o <= 12; ++o) {
    const int c = k.cntO[o];
    if (c == 0) {
      if (m == 0) continue;
      if (rule.wildWholeOrder && j >= per) {
        j -= per;
        value = TypeOfOrder(r, o);
        m += per;
      } else {
        gap = true;
      }
      continue;
    }
    if (gap || c > per || j < per - c) return false;
    j -= per - c;
    value = TypeOfOrder(r, o);
    m += per;
  }
  if (value == PK_A) m += std::min(j / per, rule.spareOrdersBelowA) * per;
  return m == k.n;
}

}  // namespace

BYTE Classify(const SKouRules& r, SPK_4R2P_ChuPai& play) {
  play.type = play.value = play.xiang = 0;
  PlayCounts k;
  k.n = play.count;
  if (k.n < 1 || k.n > PK_2P_HAND) return 0;
  bool allJokers = true;
  for (int i = 0; i < k.n; ++i) {
    const BYTE id = play.cards[i];
    const BYTE t = GetPKTypeByID_2(id);
    if (t == 0) return 0;
    if (!IsPKID_2_Wang(id)) allJokers = false;
    if (IsWild(r, id)) {
      ++k.jokers;
    } else {
      k.restIds[k.rest++] = id;
      ++k.cnt[t];
      ++k.cntO[Order(r, t)];
    }
  }
  const auto set = [&](BYTE type, BYTE value, BYTE xiang) {
    play.type = type;
    play.value = value;
    play.xiang = xiang;
    return type;
  };
  const BYTE first = GetPKTypeByID_2(play.cards[0]);
  const BYTE restFirst = k.rest > 0 ? GetPKTypeByID_2(k.restIds[0]) : 0;

  if (k.n == 1) return set(TYPE_DAN, first, 0);
  if (k.n == 2) {
    if (CompareId(r, play.cards[0], play.cards[1]) == 0) {
      // Two jokers of different kinds compare equal where all jokers are
      // wild: the pair is worth the stronger kind whatever the card order.
      const BYTE second = GetPKTypeByID_2(play.cards[1]);
      return set(TYPE_DUI, Order(r, second) > Order(r, first) ? second : first, 0);
    }
    if (k.jokers >= 1) return set(TYPE_DUI, restFirst, 0);
  }
  if (k.n == 3) {
    if (r.sanWang != 0 && allJokers) return set(r.sanWang, PK_DAWANG, 6);
    if (CompareId(r, play.cards[0], play.cards[1]) == 0 && CompareId(r, play.cards[1], play.cards[2]) == 0) {
      return set(TYPE_SAN, first, 0);
    }
    if (k.jokers == 2) return set(TYPE_SAN, restFirst, 0);
    if (k.jokers == 1 && CompareId(r, k.restIds[0], k.restIds[1]) == 0) return set(TYPE_SAN, restFirst, 0);
  }
  if (k.n == 4 && allJokers) return set(r.tianWang, PK_DAWANG, 7);
  if (k.n >= 4 && k.n <= r.bombMax && k.rest > 0) {
    for (BYTE t = PK_A; t <= PK_DAWANG; ++t) {
      if (k.cnt[t] == k.rest) return set(static_cast<BYTE>(k.n), t, static_cast<BYTE>(k.n));
    }
  }

  // The value byte carries through the remaining tests as they leave it.
  BYTE value = 0;
  const bool mixed = r.wild == KOU_WILD_ALL;
  if (mixed && LinkedMixed(r, k, value, play)) return play.type;
  const int straightMax = r.wild == KOU_WILD_NONE ? PK_2P_HAND : 12;
  const int pairMax = r.wild == KOU_WILD_NONE ? PK_2P_HAND : 24;
  // Straight, pair straight, triple straight. Only where every joker is
  // wild may jokers stand for a whole triple.
  const RunRule kStraight = {1, true, kAnyOrders};
  const RunRule kPairs = {2, true, 1};
  const RunRule kTriples = {3, mixed, 0};
  if (k.n >= 5 && k.n <= straightMax && Run(r, k, kStraight, value)) return set(r.danShun, value, 0);
  if (k.n >= 6 && k.n <= pairMax && k.n % 2 == 0 && Run(r, k, kPairs, value)) {
    return set(r.shuangShun(), value, 0);
  }
  if (k.n >= 9 && k.n % 3 == 0 && Run(r, k, kTriples, value)) return set(r.sanShun(), value, 0);
  if (!mixed && LinkedExact(r, k, value, play)) return play.type;
  return set(0, 0, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] Comparison and sorting
// ---------------------------------------------------------------------------

int ComparePlay(const SKouRules& r, BYTE typeA, BYTE valueA, BYTE xiangA, int countA, BYTE typeB,
                BYTE valueB, BYTE xiangB, int countB) {
  const bool bombA = r.IsBomb(typeA);
  const bool bombB = r.IsBomb(typeB);
  if (bombA) {
    if (!bombB) return 1;
    if (xiangA != xiangB) return xiangA - xiangB;
    if (countA != countB) return countA - countB;
    return Order(r, valueA) - Order(r, valueB);
  }
  if (bombB) return -1;
  if (typeA != typeB || countA != countB) return -1;
  return Order(r, valueA) - Order(r, valueB);
}

int ComparePlay(const SKouRules& r, const SPK_4R2P_ChuPai& a, const SPK_4R2P_ChuPai& b) {
  return ComparePlay(r, a.type, a.value, a.xiang, a.count, b.type, b.value, b.xiang, b.count);
}

int ComparePlay(const SKouRules& r, const SPKChuData& a, const SPKChuData& b) {
  return ComparePlay(r, a.type, a.value, a.xiang, a.GetCount(), b.type, b.value, b.xiang, b.GetCount());
}

BYTE WildNum(const SKouRules& r, const SPK_4R2P_ChuPai& play) {
  BYTE n = 0;
  for (int i = 0; i < HeldCount(play.count); ++i) n += IsWild(r, play.cards[i]) ? 1 : 0;
  return n;
}

BYTE WildNum(const SKouRules& r, const SPK_4R2P_ShouPai& hand) {
  BYTE n = 0;
  for (int i = 0; i < HeldCount(hand.count); ++i) n += IsWild(r, hand.cards[i]) ? 1 : 0;
  return n;
}

namespace {

void KouSortCards(const SKouRules& r, BYTE* cards, int n, bool strongestFirst) {
  std::sort(cards, cards + n, [&r, strongestFirst](BYTE a, BYTE b) {
    int d = CompareId(r, a, b);
    if (d == 0) d = a - b;
    return strongestFirst ? d > 0 : d < 0;
  });
}

}  // namespace

int SortChuPai(const SKouRules& r, SPK_4R2P_ChuPai& play) {
  if (play.count < 0 || play.count > PK_2P_HAND) return 0;
  KouSortCards(r, play.cards, play.count, true);
  return 1;
}

int SortShouPai(const SKouRules& r, SPK_4R2P_ShouPai& hand, int descending) {
  if (hand.count < 0 || hand.count > PK_2P_HAND) return 0;
  if (descending != 0 && descending != 1) return 1;
  KouSortCards(r, hand.cards, hand.count, descending == 1);
  return 1;
}

int IsDaPai(const SKouRules& r, const SPK_4R2P_ChuPai& play) {
  if (play.type >= TYPE_DAN && play.type <= TYPE_SAN) return play.value >= PK_K ? 1 : 0;
  if (r.IsBomb(play.type)) return 1;
  if (r.IsRun(play.type)) return play.value >= PK_J ? 1 : 0;
  return 0;
}

int IsCanShun(BYTE type) { return type == PK_A || (type >= PK_3 && type <= PK_K) ? 1 : 0; }

int IsAllZhaDan(const SPK_4R2P_ShouPai& hand) {
  if (hand.count < 0 || hand.count > PK_2P_HAND) return 0;
  int cnt[16] = {};
  for (int i = 0; i < hand.count; ++i) {
    const BYTE t = GetPKTypeByID_2(hand.cards[i]);
    if (t == 0) return 0;
    ++cnt[t];
  }
  for (int t = 1; t <= 15; ++t) {
    if (cnt[t] >= 1 && cnt[t] <= 3) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Hand counts and the wild list
// ---------------------------------------------------------------------------

namespace {

struct HandInfo {
  int cnt[16] = {};   // by type, wild cards left out
  int cntO[16] = {};  // by order
  BYTE wild[4] = {};  // the wild cards held, in the order they are used
  int W = 0;
};

// The wild kinds a game counts apart: 2007 and 2004 the big jokers, 2006
// every joker; 2003 none (its big jokers count at order 15).
bool CountedApart(const SKouRules& r, BYTE id) { return IsWild(r, id); }

bool CountHand(const SKouRules& r, SPK_4R2P_ShouPai& hand, HandInfo& h) {
  if (hand.count < 0 || hand.count > PK_2P_HAND) return false;
  for (int i = 0; i < hand.count; ++i) {
    const BYTE id = hand.cards[i];
    const BYTE t = GetPKTypeByID_2(id);
    if (t == 0) return false;
    if (CountedApart(r, id)) continue;
    ++h.cnt[t];
    ++h.cntO[Order(r, t)];
  }
  static const BYTE kBig[] = {DAWANG_1, DAWANG_2};
  static const BYTE kAll[] = {DAWANG_1, DAWANG_2, XIAOWANG_1, XIAOWANG_2};
  const BYTE* list = r.wild == KOU_WILD_ALL ? kAll : kBig;
  const int size = r.wild == KOU_WILD_ALL ? 4 : (r.wild == KOU_WILD_DAWANG ? 2 : 0);
  for (int i = 0; i < size; ++i) {
    if (hand.IsHaveShouPai(list[i])) h.wild[h.W++] = list[i];
  }
  return true;
}

// Moves `n` cards of a type from the hand into the play; false when one is
// missing.
bool TakeType(SPK_4R2P_ShouPai& hand, BYTE type, int n, SPK_4R2P_ChuPai& out) {
  for (int i = 0; i < n; ++i) {
    BYTE removed = 0;
    if (!hand.DelShouPaiByType(type, removed) || !out.AddPai(removed)) return false;
  }
  return true;
}

// Takes up to `n` cards of the type, then completes them from the wild list.
bool TakeWithWild(SPK_4R2P_ShouPai& hand, BYTE type, int n, const HandInfo& h, int& wildUsed,
                  SPK_4R2P_ChuPai& out) {
  for (int i = 0; i < n; ++i) {
    BYTE removed = 0;
    if (hand.DelShouPaiByType(type, removed)) {
      if (!out.AddPai(removed)) return false;
      continue;
    }
    if (wildUsed >= h.W || !out.AddPai(h.wild[wildUsed])) return false;
    hand.DelShouPai(h.wild[wildUsed++]);
  }
  return true;
}

// A hint's play takes the type, value and xiang its cards classify as.
bool Settle(const SKouRules& r, SPK_4R2P_ChuPai& out) {
  if (Classify(r, out) == 0) {
    out.Reset();
    return false;
  }
  return true;
}

bool SettleAnswer(const SKouRules& r, SPK_4R2P_ChuPai& out, const SPK_4R2P_ChuPai& last) {
  if (!Settle(r, out)) return false;
  if (ComparePlay(r, out, last) > 0) return true;
  out.Reset();
  return false;
}

// A run of `run` orders ending at `top`, `per` cards an order, completed
// from the wild list.
bool BuildRun(const SKouRules& r, SPK_4R2P_ShouPai hand, const HandInfo& h, int top, int run, int per,
              SPK_4R2P_ChuPai& out) {
  out.Reset();
  int wildUsed = 0;
  for (int o = top - run + 1; o <= top; ++o) {
    if (!TakeWithWild(hand, TypeOfOrder(r, o), per, h, wildUsed, out)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Lead hint
// ---------------------------------------------------------------------------

namespace {

// The lowest run of at least `minRun` orders holding `per` cards each, the
// wild cards completing orders, as the lead hint walks it: the order that
// breaks a short run starts nothing. 0 when there is none, else its top.
int FindLeadRun(const HandInfo& h, int per, int minRun, int W, int& length) {
  int r = 0, j = W;
  for (int o = 1; o <= 12; ++o) {
    const int c = h.cntO[o];
    if (c >= per) {
      ++r;
    } else if (c + j >= per) {
      j -= per - c;
      ++r;
    } else if (r >= minRun) {
      length = r;
      return o - 1;
    } else {
      r = 0;
      j = W;
    }
  }
  if (r >= minRun) {
    length = r;
    return 12;
  }
  return 0;
}

bool LeadCards(const SKouRules& r, SPK_4R2P_ShouPai hand, BYTE type, int n, SPK_4R2P_ChuPai& out) {
  out.Reset();
  return TakeType(hand, type, n, out) && Settle(r, out);
}

}  // namespace

int GetFaPai(const SKouRules& r, SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild) {
  out.Reset();
  if (hand.count <= 0 || hand.count > PK_2P_HAND) return 0;
  out.count = hand.count;
  memcpy(out.cards, hand.cards, static_cast<size_t>(hand.count));
  SortChuPai(r, out);
  if (Classify(r, out) != 0) return 1;
  out.Reset();

  HandInfo h;
  if (!CountHand(r, hand, h)) return 0;
  const int W = useWild ? h.W : 0;

  // Pair straight, straight, triple straight.
  static const int kPer[3] = {2, 1, 3};
  static const int kMinRun[3] = {3, 5, 3};
  for (int i = 0; i < 3; ++i) {
    int length = 0;
    const int top = FindLeadRun(h, kPer[i], kMinRun[i], W, length);
    if (top == 0) continue;
    if (BuildRun(r, hand, h, top, length, kPer[i], out) && Settle(r, out)) return 1;
    out.Reset();
  }

  // The lowest triple, single or pair, first among 3..Q, then K and up.
  static const int kFrom[2] = {1, 11};
  static const int kTo[2] = {10, 15};
  for (int band = 0; band < 2; ++band) {
    static const int kHeld[3] = {3, 1, 2};
    static const BYTE kAvoid[3] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) {
      if (avoidType == kAvoid[i]) continue;
      for (int o = kFrom[band]; o <= kTo[band]; ++o) {
        if (h.cntO[o] == kHeld[i]) {
          if (LeadCards(r, hand, TypeOfOrder(r, o), kHeld[i], out)) return 1;
          break;
        }
      }
    }
  }
  for (int size = 4; size <= 8; ++size) {
    for (int o = 1; o <= 15; ++o) {
      if (h.cntO[o] == size) {
        if (LeadCards(r, hand, TypeOfOrder(r, o), size, out)) return 1;
        break;
      }
    }
  }
  if (avoidType == 2 || avoidType == 3) {
    for (int o = 1; o <= 15; ++o) {
      if (h.cntO[o] >= 1) return LeadCards(r, hand, TypeOfOrder(r, o), 1, out) ? 1 : 0;
    }
  }
  out.Reset();
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Answer hint
// ---------------------------------------------------------------------------

namespace {

// Whether the game offers a wild single or pair against a play of `value`.
bool WildMayAnswer(const SKouRules& r, BYTE value) {
  return r.wild == KOU_WILD_ALL ? !IsPKType_Wang(value) : value != PK_DAWANG;
}

// Singles, pairs and triples: `held` cards of the lowest order above `last`
// held exactly `exact` times, plus `wilds` wild cards.
bool AnswerGroup(const SKouRules& r, const SPK_4R2P_ShouPai& hand, const HandInfo& h, const SPK_4R2P_ChuPai& last,
                 int exact, int held, int wilds, SPK_4R2P_ChuPai& out) {
  for (int o = Order(r, last.value) + 1; o <= 15; ++o) {
    if (h.cntO[o] != exact) continue;
    SPK_4R2P_ShouPai copy = hand;
    out.Reset();
    if (!TakeType(copy, TypeOfOrder(r, o), held, out)) return false;
    for (int i = 0; i < wilds; ++i) out.AddPai(h.wild[i]);
    return SettleAnswer(r, out, last);
  }
  return false;
}

bool AnswerWildOnly(const SKouRules& r, const HandInfo& h, const SPK_4R2P_ChuPai& last, int n,
                    SPK_4R2P_ChuPai& out) {
  out.Reset();
  for (int i = 0; i < n; ++i) out.AddPai(h.wild[i]);
  return SettleAnswer(r, out, last);
}

// Runs of `run` orders with `per` cards each above `last`.
bool KouAnswerRun(const SKouRules& r, const SPK_4R2P_ShouPai& hand, const HandInfo& h, const SPK_4R2P_ChuPai& last,
               int per, int W, SPK_4R2P_ChuPai& out, bool& stop) {
  const int run = last.count / per;
  const int lastOrder = Order(r, last.value);
  if (lastOrder < run) {
    stop = true;  // no run can end there: no answer at all
    return false;
  }
  int length = 0, j = W;
  for (int o = lastOrder - run + 2; o <= 12; ++o) {
    const int c = h.cntO[o];
    if (c >= per) {
      ++length;
    } else if (c + j >= per) {
      j -= per - c;
      ++length;
    } else {
      length = 0;
      j = W;
    }
    if (length == run) {
      return BuildRun(r, hand, h, o, run, per, out) && SettleAnswer(r, out, last);
    }
  }
  return false;
}

bool AnswerBombs(const SKouRules& r, const SPK_4R2P_ShouPai& hand, const HandInfo& h, int W,
                 const SPK_4R2P_ChuPai& last, SPK_4R2P_ChuPai& out) {
  // The order held most often (the highest on equal counts) takes the wild
  // cards.
  int most = -1;
  for (int o = 15; o >= 1; --o) {
    if (h.cntO[o] > 0 && (most < 0 || h.cntO[o] > h.cntO[most])) most = o;
  }
  for (int c = 1; c <= 8; ++c) {
    for (int o = 1; o <= 15; ++o) {
      const int wilds = o == most ? W : 0;
      if (c + wilds < 4 || h.cntO[o] != c) continue;
      SPK_4R2P_ShouPai copy = hand;
      out.Reset();
      if (!TakeType(copy, TypeOfOrder(r, o), c, out)) continue;
      for (int i = 0; i < wilds; ++i) out.AddPai(h.wild[i]);
      if (SettleAnswer(r, out, last)) return true;
    }
  }
  int small = 0, big = 0;
  for (int i = 0; i < hand.count; ++i) {
    if (IsPKID_2_DaWang(hand.cards[i])) {
      ++big;
    } else if (IsPKID_2_Wang(hand.cards[i])) {
      ++small;
    }
  }
  if (r.sanWang != 0 && small + big == 3) {
    out.Reset();
    for (int i = 0; i < hand.count; ++i) {
      if (IsPKID_2_Wang(hand.cards[i])) out.AddPai(hand.cards[i]);
    }
    if (SettleAnswer(r, out, last)) return true;
  }
  if (small == 2 && big == 2) {
    // The jokers the hand holds, never the four ids a full deal would give
    // it: a broken hand image may repeat one joker and lack another.
    out.Reset();
    for (int i = 0; i < hand.count; ++i) {
      if (IsPKID_2_Wang(hand.cards[i])) out.AddPai(hand.cards[i]);
    }
    std::sort(out.cards, out.cards + out.count);
    if (SettleAnswer(r, out, last)) return true;
  }

  // Linked bombs, largest bombs first.
  for (int s = r.linkMax; s >= r.linkMin; --s) {
    if (hand.count < 3 * s) continue;
    SPK_4R2P_ShouPai copy = hand;
    int j = W, wildUsed = 0, bombs = 0;
    BYTE lastBomb = 0;
    out.Reset();
    auto restart = [&]() {
      copy = hand;
      j = W;
      wildUsed = 0;
      bombs = 0;
      lastBomb = 0;
      out.Reset();
    };
    auto tryType = [&](BYTE t) {
      int c = 0;
      for (int i = 0; i < copy.count; ++i) {
        if (GetPKTypeByID_2(copy.cards[i]) == t && !CountedApart(r, copy.cards[i])) ++c;
      }
      int take;
      if (c >= s) {
        take = r.wild == KOU_WILD_ALL ? c : s;  // 千变 plays the whole type
      } else if (c + j >= s) {
        take = c;
      } else {
        return false;
      }
      if (!TakeType(copy, t, take, out)) return false;
      for (int k = take; k < s; ++k) {
        if (wildUsed >= h.W || !out.AddPai(h.wild[wildUsed])) return false;
        copy.DelShouPai(h.wild[wildUsed++]);
        --j;
      }
      ++bombs;
      lastBomb = t;
      return true;
    };
    auto offer = [&]() {
      if (bombs < 3) return false;
      SPK_4R2P_ChuPai play = out;
      if (!SettleAnswer(r, play, last)) return false;
      out = play;
      return true;
    };
    for (BYTE t = PK_A; t <= PK_K; ++t) {
      if (tryType(t)) continue;
      if (offer()) return true;
      if (bombs > 0) restart();
    }
    if (lastBomb == PK_K && tryType(PK_A) && lastBomb == PK_A) tryType(PK_2);
    if (offer()) return true;
  }
  out.Reset();
  return false;
}

}  // namespace

int GetChuPai(const SKouRules& r, SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out,
              int useWild) {
  out.Reset();
  if (hand.count <= 0 || hand.count > PK_2P_HAND) return 0;
  HandInfo h;
  if (!CountHand(r, hand, h)) return 0;
  int W = h.W;
  if (hand.count >= last.count) {
    if (!useWild) W = 0;
    const BYTE t = last.type;
    if (t == TYPE_DAN) {
      for (int exact = 1; exact <= 3; ++exact) {
        if (AnswerGroup(r, hand, h, last, exact, 1, 0, out)) return 1;
      }
      if (W > 0 && WildMayAnswer(r, last.value) && AnswerWildOnly(r, h, last, 1, out)) return 1;
    } else if (t == TYPE_DUI) {
      if (AnswerGroup(r, hand, h, last, 2, 2, 0, out)) return 1;
      if (AnswerGroup(r, hand, h, last, 3, 2, 0, out)) return 1;
      if (W >= 1 && AnswerGroup(r, hand, h, last, 1, 1, 1, out)) return 1;
      if (W >= 2 && WildMayAnswer(r, last.value) && AnswerWildOnly(r, h, last, 2, out)) return 1;
    } else if (t == TYPE_SAN) {
      if (AnswerGroup(r, hand, h, last, 3, 3, 0, out)) return 1;
      if (W >= 1 && AnswerGroup(r, hand, h, last, 2, 2, 1, out)) return 1;
      if (W >= 2 && AnswerGroup(r, hand, h, last, 1, 1, 2, out)) return 1;
    } else if (r.IsRun(t)) {
      bool stop = false;
      if (KouAnswerRun(r, hand, h, last, t - r.danShun + 1, W, out, stop)) return 1;
      if (stop) {
        out.Reset();
        return 0;
      }
    }
  }
  return AnswerBombs(r, hand, h, W, last, out) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Picker, high single or pair, texts
// ---------------------------------------------------------------------------

int GetLanPai(const SPK_4R2P_ShouPai& hand, BYTE* weak, BYTE* strong, int n) {
  if (n < 1 || n > 10 || weak == nullptr || strong == nullptr) return 0;
  if (hand.count < 0 || hand.count > PK_2P_HAND) return 0;
  int cnt[16] = {};
  for (int i = 0; i < hand.count; ++i) {
    const BYTE t = GetPKTypeByID_2(hand.cards[i]);
    if (t == 0) return 0;
    ++cnt[t];
  }
  static const BYTE kStrong[5] = {PK_DAWANG, PK_XIAOWANG, PK_2, PK_A, PK_K};
  int written = 0;
  for (int i = 0; i < 50 && written < n; ++i) {
    const BYTE t = kStrong[rand() % 5];
    if (cnt[t] > 0) {
      strong[written++] = t;
      --cnt[t];
    }
  }
  for (int t = PK_DAWANG; t >= PK_A && written < n; --t) {
    if (cnt[t] > 0) {
      strong[written++] = static_cast<BYTE>(t);
      --cnt[t];
    }
  }

  written = 0;
  cnt[PK_A] = cnt[PK_2] = 0;
  cnt[PK_Q] = cnt[PK_K] = 4;
  const auto inRun = [&cnt](int t) {
    return (cnt[t - 2] > 0 && cnt[t - 1] > 0) || (cnt[t + 1] > 0 && cnt[t + 2] > 0);
  };
  for (int level = 0; level <= 1; ++level) {
    for (int t = PK_3; t <= PK_J && written < n; ++t) {
      if (cnt[t] == level && !inRun(t)) {
        weak[written++] = static_cast<BYTE>(t);
        ++cnt[t];
      }
    }
  }
  for (int i = 0; i < 50 && written < n; ++i) {
    const int t = PK_3 + rand() % 9;
    if (cnt[t] < 3) {
      weak[written++] = static_cast<BYTE>(t);
      ++cnt[t];
    }
  }
  for (int level = 0; level <= 4; ++level) {
    for (int t = PK_3; t <= PK_J && written < n; ++t) {
      if (cnt[t] <= level) {
        weak[written++] = static_cast<BYTE>(t);
        ++cnt[t];
      }
    }
  }
  return 1;
}

int GetChuPai_DanDui(const SKouRules& r, SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out) {
  out.Reset();
  if (hand.count <= 0 || hand.count > PK_2P_HAND || hand.count < last.count) return 0;
  int cntO[16] = {};
  for (int i = 0; i < hand.count; ++i) {
    const BYTE t = GetPKTypeByID_2(hand.cards[i]);
    if (t == 0) return 0;
    ++cntO[Order(r, t)];
  }
  int need;
  static const int kSingle[3] = {1, 2, 3};
  static const int kPair[2] = {2, 3};
  const int* tries;
  int tryCount;
  if (last.type == TYPE_DAN) {
    need = 1;
    tries = kSingle;
    tryCount = 3;
  } else if (last.type == TYPE_DUI) {
    need = 2;
    tries = kPair;
    tryCount = 2;
  } else {
    return 0;
  }
  const int lowest = std::max(Order(r, last.value) + 1, static_cast<int>(Order(r, PK_Q)));
  for (int i = 0; i < tryCount; ++i) {
    for (int o = 15; o >= lowest; --o) {
      if (cntO[o] != tries[i]) continue;
      out.Reset();
      SPK_4R2P_ShouPai copy = hand;
      if (TakeType(copy, TypeOfOrder(r, o), need, out) && SettleAnswer(r, out, last)) return 1;
    }
  }
  out.Reset();
  return 0;
}

const char* WinTypeName(BYTE kind) {
  switch (kind) {
    case 0: return "平扣";
    case 1: return "单扣";
    case 2: return "双扣";
    default: return "错误";
  }
}

void ChuPaiTypeNum(const SKouRules& r, CString& out, const signed char* counts) {
  out.Empty();
  if (counts == nullptr) return;
  for (int t = 4; t <= r.bombMax; ++t) {
    if (counts[t] >= 1) out.AppendFormat("%d相炸弹%d个  ", t, counts[t]);
  }
  if (r.sanWang != 0 && counts[r.sanWang] >= 1) out += "三王炸弹1个  ";
  if (counts[r.tianWang] >= 1) out += "天王炸弹1个  ";
  for (int s = r.linkMin; s <= r.linkMax; ++s) {
    const int t = s + r.linkBase;
    if (counts[t] >= 1) out.AppendFormat("%d张连环炸弹%d个  ", s, counts[t]);
  }
}

void XiangShuNum(CString& out, const signed char* counts) {
  out.Empty();
  if (counts == nullptr) return;
  for (int k = 5; k <= 12; ++k) {
    if (counts[k] > 0) out.AppendFormat("%d相%d个 ", k, counts[k]);
  }
}

int IsATeam(BYTE a, BYTE b) { return a < 4 && b < 4 && (a + b) % 2 == 0 ? 1 : 0; }

BYTE GetTeammate(BYTE seat) { return seat < 4 ? static_cast<BYTE>((seat + 2) % 4) : 255; }

void ChangeChuPaiType(const SPKChuData& cand, SPK_4R2P_ChuPai& out) {
  out.Reset();
  if (cand.GetCount() > PK_2P_HAND) return;
  out.type = cand.type;
  out.value = cand.value;
  out.xiang = cand.xiang;
  out.extra = cand.extra;
  for (const SPokerData& card : cand.cards) out.cards[out.count++] = card.id;
}

}  // namespace kou
