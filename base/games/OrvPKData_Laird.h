// Game 2002 斗地主: three seats, one full pack of 54 cards, the landlord
// against the two others.
//
// Card order 3 < 4 < ... < K < A < 2 < small joker < big joker. Play types:
// 1 single, 2 pair, 3 triple, 4 triple with one card, 5 triple with a pair,
// 6 bomb (four of a kind), 7 four with two cards, 8 four with two pairs,
// 9 straight (five or more, 3 to A), 10 pairs run (three or more pairs),
// 11 plane (two or more consecutive triples), 12 plane with one card per
// triple, 13 plane with one pair per triple, 14 rocket (both jokers). The
// rocket beats everything, a bomb everything but the rocket and a higher
// bomb; other plays beat plays of their own type and length.
//
// [SECTION] Deck and hand
// [SECTION] Cards and plays
// [SECTION] Hint plays
// [SECTION] Computer player
//
// The hints take the hand and the previous play by value and write only
// their output. Every answer they hand out is classified and beats the play
// it answers; every lead is made of cards that classify as one play.
#pragma once

#include "base/games/OrvPKData_Climb.h"

extern const SClimbRules g_sClimbRules_Laird;

// Play types of 斗地主 beyond the shared ones (the triple with a pair, 5,
// is climb::TYPE_SANDAI2).
namespace laird {
constexpr BYTE TYPE_SANDAI1 = 4;     // triple with one card
constexpr BYTE TYPE_SIDAI2 = 7;      // four with two cards
constexpr BYTE TYPE_SIDAIDUI = 8;    // four with two pairs
constexpr BYTE TYPE_FEIJI1 = 12;     // plane with one card per triple
constexpr BYTE TYPE_FEIJI2 = 13;     // plane with one pair per triple
constexpr BYTE TYPE_HUOJIAN = 14;    // rocket
}  // namespace laird

// ---------------------------------------------------------------------------
// [SECTION] Deck and hand
// ---------------------------------------------------------------------------

// The full pack; dealt and shuffled as every one-pack deck.
struct SLairdPaiCheng : public SPK_1P_PaiCheng {};

// A hand of up to 20 cards, strongest first by the 斗地主 order.
struct SLairdShouPai : public SPK_3R1P_ShouPai {
  int CompareShouPai(BYTE a, BYTE b) override;
};

// ---------------------------------------------------------------------------
// [SECTION] Cards and plays
// ---------------------------------------------------------------------------

// Strength differences (positive: the first is stronger); an id that is no
// card of the pack counts as type 0.
int ComparePai_Laird(BYTE idA, BYTE idB);
int ComparePai_Type_Laird(BYTE typeA, BYTE typeB);
// Positive when `a` beats `b`; -1 for plays that cannot be compared.
int ComparePai_Laird(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
// Two candidates by card count, type and value only.
int ComparePai_Laird(SPKChuData& a, SPKChuData& b);

// 1 when the card count fits the play type (type 0 or unknown: no cards).
int CheckPaiType_Laird(SPK_3R1P_ChuPai& play);
// 1 when the plays may be compared: a bomb or rocket on either side, or the
// same type and card count.
int IsValidPai_Laird(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
// Whether a play counts as big for the hints. By type number, not strength:
// singles to fours-with-pairs of K or a joker (an A or a 2 is not big),
// runs whose value is J, Q or K, every bomb and the rocket.
int IsDaPai_Laird(SPK_3R1P_ChuPai& play);
// Cards of A or above (A, 2, jokers).
int GetDaPaiNum_Laird(SPK_3R1P_ShouPai hand);
// Classifies the cards: writes type and value into the play and returns the
// type (0, with value 0, for cards that make no play).
BYTE GetChuPaiType_Laird(SPK_3R1P_ChuPai& play);
// Strongest first; 0 (nothing done) when the count is outside 0..20.
int SortChuPai_Laird(SPK_3R1P_ChuPai& play);
// order 1 strongest first, 0 weakest first, other orders unchanged.
int SortShouPai_Laird(SPK_3R1P_ShouPai& hand, int order);
// 1 when both seats play on the same side: the same seat, or neither is the
// landlord (every seat below 3).
int IsATeam_Laird(BYTE seatA, BYTE seatB, BYTE landlord);
// The card types that may stand in a straight: A and 3 to K.
int IsCanShun_Laird(BYTE type);

// ---------------------------------------------------------------------------
// [SECTION] Hint plays
// ---------------------------------------------------------------------------

// The cheapest play of `last`'s kind that beats it, else a bomb or the
// rocket; 1 found.
int GetChuPai_Laird(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
// A single or pair of Q or above that beats `last`, the highest strength
// held alone first.
int GetChuPai_DanDui_Laird(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
// A lead: the whole hand when it is one play (classified), else runs, the
// lowest triple with its kicker, single or pair, then a bomb; these carry
// type 0 for the caller to classify. avoid 1 keeps singles back, 2 pairs;
// 2 and 3 allow a last-resort single.
int GetFaPai_Laird(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE avoid);
// n weak and up to n strong card types of the hand (as 关牌).
int GetLanPai_Laird(SPK_3R1P_ShouPai hand, BYTE* weak, BYTE* strong, int n);

// A computer player's candidate as a play: reset, then its type, value and
// cards in list order when it holds at most 20 cards (not classified again).
void ChangeChuPaiType_Laird(SPKChuData& cand, SPK_3R1P_ChuPai& out);

// ---------------------------------------------------------------------------
// [SECTION] Computer player
// ---------------------------------------------------------------------------
//
// After a parse the store holds singles, pairs, triples, bombs, straights,
// pairs runs (three pairs or more), planes and the rocket; completion turns
// a triple into type 4 or 5, a bomb into type 7 or 8 and a plane into type
// 12 or 13, in the list it was filed under. Bombs are the types 6 and 14.
//
// The answers to types 4, 5, 7, 8, 12 and 13 are built from the triples,
// bombs and planes they start from, since a parse files no completed plays.
class CPKRobotShouPai_Laird : public CPKRobotShouPai_Climb {
 public:
  CPKRobotShouPai_Laird() : CPKRobotShouPai_Climb(g_sClimbRules_Laird) {}

  // Completes `cand` into `kind` with cards not above `boundType`; 1 done
  // (or nothing to do for the kind), 0 when it cannot be completed (it is
  // then left as it was).
  int AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) override;
  // Triple, bomb or plane: the one-card form, else the pair form. 0 for a
  // candidate that is already complete, 1 for one that has no completed form.
  int AddPKBuData_May(SPKChuData& cand, BYTE boundType);

  // A cheap answer (not above Q, completed with cards up to 8).
  SPKChuData* GetPKChuData_Zi(SPK_3R1P_ChuPai& last);
  // An answer to an opponent, breaking bigger candidates when `force` is
  // set (and a pair or triple for a single in any case).
  SPKChuData* GetPKChuData_Ta(SPK_3R1P_ChuPai& last, int force);

 protected:
  // Triples for 4 and 5, bombs for 7 and 8, planes for 12 and 13, else the
  // type itself.
  BYTE SourceType(BYTE type) const override;

 private:
  // Walks the sources of `last`'s kind from the lowest and completes the
  // first above `last` (with exactly `triples` triples when not 0) that
  // then answers it; the stored candidate changes only when it does.
  // `stopAbove`: give up at the first candidate above that card type.
  SPKChuData* CompleteAnswer(SPK_3R1P_ChuPai& last, BYTE boundType, int triples, BYTE stopAbove);
};
