// Game 2010: the two-seat stake game played by the 关牌 rules
// (OrvPKData_Guan.h), with its own card order table and its own deck
// template, so washes of the two games never share one. The stake records
// and the match record are in OrvPKMsgStruct_Guan.h.
#pragma once

#include "base/games/OrvPKData_Guan.h"

extern const SClimbRules g_sClimbRules_Ngn;

BOOL IsValidPKID_Ngn(BYTE id);
BOOL IsValidPKType_Ngn(BYTE type);

struct SNgnPaiCheng : public SPK_1P_PaiCheng {
  static BYTE s_ayPaiCheng_Ngn[48];
  static int s_bFirstRand_Ngn;

  void InitPaiCheng() override;
  void WashPaiCheng() override;
};

struct SNgnShouPai : public SPK_3R1P_ShouPai {
  int AddShouPai(BYTE id) override;
  int CompareShouPai(BYTE a, BYTE b) override;
};

int ComparePai_Type_Ngn(BYTE typeA, BYTE typeB);
int ComparePai_Ngn(BYTE idA, BYTE idB);
int ComparePai_Ngn(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
int ComparePai_Ngn(SPKChuData& a, SPKChuData& b);
BYTE GetChuPaiType_Ngn(SPK_3R1P_ChuPai& play);
int IsValidPai_Ngn(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
int IsDaPai_Ngn(SPK_3R1P_ChuPai& play);
int SortChuPai_Ngn(SPK_3R1P_ChuPai& play);
int SortShouPai_Ngn(SPK_3R1P_ShouPai& hand, int order);

int GetChuPai_Ngn(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
int GetChuPai_DanDui_Ngn(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
int GetFaPai_Ngn(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode);
BYTE GetFanSuoPai_Ngn(BYTE cardsLeft);
int GetLanPai_Ngn(SPK_3R1P_ShouPai hand, BYTE* weak, BYTE* strong, int n);

class CPKRobotShouPai_Ngn : public CPKRobotShouPai_Guan {
 public:
  CPKRobotShouPai_Ngn() : CPKRobotShouPai_Guan(g_sClimbRules_Ngn) {}
};

void ChangeChuPaiType_Ngn(SPKChuData& cand, SPK_3R1P_ChuPai& out);
