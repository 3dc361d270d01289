// Game 2003 双扣: four seats (0 and 2 against 1 and 3), two packs, no wild
// cards.
//
// Card order 3 < 4 < ... < K < A < 2 < small joker < big joker (the big
// jokers are ordinary cards). Play types: 1 single, 2 pair (a small and a big
// joker are no pair), 3 triple, 4-8 bombs of 4-8 cards, 9 straight, 10 pair
// straight, 11 triple straight, 12-16 linked bombs of 4-8 card bombs (type =
// bomb size + 8, every bomb exactly that size), 17 天王炸弹 (the four
// jokers).
#pragma once

#include "base/games/OrvPKData_Kou.h"

extern const SKouRules g_sKouRules_2Kou;

struct S2KouPaiCheng : public SPK_2P_PaiCheng {};

struct S2KouShouPai : public SPK_4R2P_ShouPai {
  int CompareShouPai(BYTE a, BYTE b) override;
};

int ComparePai_Type_2Kou(BYTE typeA, BYTE typeB);
// The card comparison of the family: also the order of SPokerData.
int ComparePai_2Kou(BYTE idA, BYTE idB);
int ComparePai_2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
int ComparePai_2Kou(SPKChuData& a, SPKChuData& b);
BYTE GetChuPaiType_2Kou(SPK_4R2P_ChuPai& play);
int SortChuPai_2Kou(SPK_4R2P_ChuPai& play);
int IsDaPai_2Kou(SPK_4R2P_ChuPai& play);
int IsCanShun_2Kou(BYTE type);
int IsAllZhaDan_2Kou(SPK_4R2P_ShouPai& hand);
int IsValidPai_2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
int IsATeam_2K(BYTE a, BYTE b);
BYTE GetTeammate_2K(BYTE seat);
const char* GetWinTypeNameByType_2K(BYTE kind);
void GetChuPaiTypeNum_2K(CString& out, signed char counts[18]);
void GetXiangShuNum_2K(CString& out, signed char counts[13]);

int GetLanPai_2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n);
int GetChuPai_DanDui_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out);
int GetFaPai_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType);
int GetChuPai_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out);

class CPKRobotShouPai_2K : public CPKRobotShouPai_Kou {
 public:
  CPKRobotShouPai_2K() : CPKRobotShouPai_Kou(g_sKouRules_2Kou) {}

 protected:
  using CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex;
  // Files every order held 6 times or more as a bomb.
  int AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand);
};

void ChangeChuPaiType_2K(SPKChuData& cand, SPK_4R2P_ChuPai& out);
