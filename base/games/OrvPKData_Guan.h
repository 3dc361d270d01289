// Game 2005 关牌: two seats, one reduced pack of 48 cards (no jokers, no ace
// of spades, the 2 of spades the only 2).
//
// Card order 3 < 4 < ... < K < A < 2. Play types: 1 single, 2 pair, 3
// triple, 5 full house (three and two), 6 bomb (four of a kind, or the three
// aces alone), 7 bomb with a single (four and one, or the three aces and
// one), 9 straight (5 to 13 cards by type number: A-2-3-4-5 the lowest,
// 10-J-Q-K-A the highest), 10 pairs run (two or more pairs, 3 to A), 11
// triples run (two or more triples, 3 to A), 13 triples run with as many
// pairs. A plain bomb beats a bomb with a single, and both beat every other
// play; other plays beat plays of their own type and length.
//
// Game 2010 (OrvPKData_Ngn.h) plays by these rules under its own names, and
// 跑得快 (OrvPKData_Tantivy.h) shares the pack.
#pragma once

#include "base/games/OrvPKData_Climb.h"

extern const SClimbRules g_sClimbRules_Guan;

BOOL IsValidPKID_Guan(BYTE id);
BOOL IsValidPKType_Guan(BYTE type);
// id >> 2 for an id of the 48-card pack, else 0.
BYTE GetPKTypeByID_Ngn(BYTE id);

// The 48-card deck. Empty until its first wash; a wash deals all 48.
// Washes of every 关牌 deck share one process-wide template.
struct SGuanPaiCheng : public SPK_1P_PaiCheng {
  static BYTE s_ayPaiCheng_Guan[48];
  static int s_bFirstRand_Guan;

  // Ids 4, 5, 6, 11, 12, ..., 55.
  void InitPaiCheng() override;
  void WashPaiCheng() override;
};

// A hand of the 48-card pack, strongest first.
struct SGuanShouPai : public SPK_3R1P_ShouPai {
  // 0 for an id outside the 48-card pack.
  int AddShouPai(BYTE id) override;
  int CompareShouPai(BYTE a, BYTE b) override;
};

int ComparePai_Type_Guan(BYTE typeA, BYTE typeB);
int ComparePai_Guan(BYTE idA, BYTE idB);
int ComparePai_Guan(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
int ComparePai_Guan(SPKChuData& a, SPKChuData& b);
BYTE GetChuPaiType_Guan(SPK_3R1P_ChuPai& play);
int IsValidPai_Guan(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
int IsDaPai_Guan(SPK_3R1P_ChuPai& play);
int SortChuPai_Guan(SPK_3R1P_ChuPai& play);
int SortShouPai_Guan(SPK_3R1P_ShouPai& hand, int order);

int GetChuPai_Guan(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
int GetChuPai_DanDui_Guan(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
int GetFaPai_Guan(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode);
BYTE GetFanSuoPai_Guan(BYTE cardsLeft);
int GetLanPai_Guan(SPK_3R1P_ShouPai hand, BYTE* weak, BYTE* strong, int n);

// The 关牌 computer player (game 2010 uses it as CPKRobotShouPai_Ngn).
// After a parse the store holds singles, pairs, triples, bombs (the three
// aces among them), straights, pairs runs and triples runs; completion
// turns a triple into a full house (kind 5), a bomb into a bomb with a
// single (7) and a triples run into a triples run with pairs (13).
class CPKRobotShouPai_Guan : public CPKRobotShouPai_Climb {
 public:
  CPKRobotShouPai_Guan() : CPKRobotShouPai_Climb(g_sClimbRules_Guan) {}

  int AddPKBuData_Must(SPKChuData& cand, BYTE kind, BYTE boundType) override;
  // Completes a triple, a bomb or a triples run; 0 for a candidate that is
  // already complete, 1 for one that has no completed form.
  int AddPKBuData_May(SPKChuData& cand, BYTE boundType);

  // A cheap answer (not above Q, completed with cards up to 8).
  SPKChuData* GetPKChuData_Zi(SPK_3R1P_ChuPai& last);
  // An answer to the opponent, breaking bigger candidates when `force` is
  // set (and a pair or triple for a single in any case).
  SPKChuData* GetPKChuData_Ta(SPK_3R1P_ChuPai& last, int force);

 protected:
  explicit CPKRobotShouPai_Guan(const SClimbRules& rules) : CPKRobotShouPai_Climb(rules) {}
};

void ChangeChuPaiType_Guan(SPKChuData& cand, SPK_3R1P_ChuPai& out);
