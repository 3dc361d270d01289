// Game 2006 千变双扣: four seats (0 and 2 against 1 and 3), two packs, every
// joker wild.
//
// Card order 3 < 4 < ... < K < A < 2 < small joker < big joker, but the two
// joker kinds compare equal card by card. Play types: 1 single, 2 pair, 3
// triple, 4-12 bombs of 4-12 cards, 13 straight, 14 pair straight, 15 triple
// straight (jokers may stand for a whole triple inside it), 16-21 linked
// bombs of bombs of at least 4-9 cards (type = bomb size + 12; the sizes may
// differ), 22 天王炸弹 (the four jokers), 23 三王炸弹 (three jokers).
// Linked bombs are recognised before runs. A pair of two jokers is worth the
// stronger of the two, whatever order its cards come in.
#pragma once

#include "base/games/OrvPKData_Kou.h"

extern const SKouRules g_sKouRules_Q2Kou;

struct SQ2KouPaiCheng : public SPK_2P_PaiCheng {};

struct SQ2KouShouPai : public SPK_4R2P_ShouPai {
  int CompareShouPai(BYTE a, BYTE b) override;
};

// 0 when both are jokers.
int ComparePai_Q2Kou(BYTE idA, BYTE idB);
int ComparePai_Type_Q2Kou(BYTE typeA, BYTE typeB);
int ComparePai_Q2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
int ComparePai_Q2Kou(SPKChuData& a, SPKChuData& b);
BYTE GetChuPaiWangNum_Q2Kou(SPK_4R2P_ChuPai& play);
BYTE GetChuPaiWangNum_Q2Kou(SPK_4R2P_ShouPai& hand);
BYTE GetChuPaiType_Q2Kou(SPK_4R2P_ChuPai& play);
int IsDaPai_Q2Kou(SPK_4R2P_ChuPai& play);
int SortChuPai_Q2Kou(SPK_4R2P_ChuPai& play);
int SortShouPai_Q2Kou(SPK_4R2P_ShouPai& hand, int descending);
int IsATeam_Q2K(BYTE a, BYTE b);
BYTE GetTeammate_Q2K(BYTE seat);
const char* GetWinTypeNameByType_Q2K(BYTE kind);
void GetChuPaiTypeNum_Q2K(CString& out, signed char counts[24]);
void GetXiangShuNum_Q2K(CString& out, signed char counts[13]);

int GetLanPai_Q2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n);
int GetChuPai_DanDui_Q2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out);
int GetFaPai_Q2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild);
int GetChuPai_Q2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out, int useWild);

// The computer player: big and small jokers are its wild cards (the
// engine's AddChuPai_DaWang_Ex and AddChuPai_DaWang take both counts).
class CPKRobotShouPai_Q2K : public CPKRobotShouPai_Kou {
 public:
  CPKRobotShouPai_Q2K() : CPKRobotShouPai_Kou(g_sKouRules_Q2Kou) {}
};

void ChangeChuPaiType_Q2K(SPKChuData& cand, SPK_4R2P_ChuPai& out);
