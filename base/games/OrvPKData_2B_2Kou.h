// Game 2007 二人百变双扣: two seats, two packs, the big jokers wild.
//
// Card order 3 < 4 < ... < K < A < 2 < small joker < big joker. Play types:
// 1 single, 2 pair, 3 triple, 4-10 bombs of 4-10 cards, 11 straight (5-12
// cards), 12 pair straight, 13 triple straight, 14-18 linked bombs of 4-8
// card bombs (type = bomb size + 10), 19 天王炸弹 (the four jokers), 20
// 三王炸弹 (three jokers). The big jokers stand in for missing cards in
// pairs, triples, bombs and runs; 2s and jokers never stand in a run.
// Bombs beat everything else and compare by strength (xiang), then card
// count, then value.
#pragma once

#include "base/games/OrvPKData_Kou.h"

extern const SKouRules g_sKouRules_2B_2Kou;

struct S2B_2KouPaiCheng : public SPK_2P_PaiCheng {};

// Kept strongest card first.
struct S2B_2KouShouPai : public SPK_4R2P_ShouPai {
  int CompareShouPai(BYTE a, BYTE b) override;
};

int ComparePai_Type_2B_2Kou(BYTE typeA, BYTE typeB);
int ComparePai_2B_2Kou(BYTE idA, BYTE idB);
int ComparePai_2B_2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
int ComparePai_2B_2Kou(SPKChuData& a, SPKChuData& b);
BYTE GetChuPaiDaWangNum_2B_2Kou(SPK_4R2P_ChuPai& play);
BYTE GetChuPaiDaWangNum_2B_2Kou(SPK_4R2P_ShouPai& hand);
BYTE GetChuPaiType_2B_2Kou(SPK_4R2P_ChuPai& play);
int SortChuPai_2B_2Kou(SPK_4R2P_ChuPai& play);
int SortShouPai_2B_2Kou(SPK_4R2P_ShouPai& hand, int descending);
int IsDaPai_2B_2Kou(SPK_4R2P_ChuPai& play);
int IsCanShun_2B_2Kou(BYTE type);
int IsAllZhaDan_2B_2Kou(SPK_4R2P_ShouPai& hand);
// Always 0.
int IsValidPai_2B_2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
const char* GetWinTypeNameByType_2B_2K(BYTE kind);
void GetChuPaiTypeNum_2B_2K(CString& out, signed char counts[21]);
void GetXiangShuNum_2B_2K(CString& out, signed char counts[13]);

int GetLanPai_2B_2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n);
int GetChuPai_DanDui_2B_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out);
int GetFaPai_2B_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild);
int GetChuPai_2B_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out, int useWild);

// The computer player.
class CPKRobotShouPai_2B_2K : public CPKRobotShouPai_Kou {
 public:
  CPKRobotShouPai_2B_2K() : CPKRobotShouPai_Kou(g_sKouRules_2B_2Kou) {}

 protected:
  using CPKRobotShouPai_Kou::AddChuPai_DaWang;
  using CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex;
  int AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand, BYTE& wild);
  int AddChuPai_DaWang(SPK_4R2P_ShouPai& hand, BYTE wild);
};

void ChangeChuPaiType_2B_2K(SPKChuData& cand, SPK_4R2P_ChuPai& out);
