// Game 2004 百变双扣: the four-seat form of 二人百变双扣 (seats 0 and 2
// against 1 and 3), with its card order, play types, classification,
// comparison, hints and computer player. Its computer player's cheap answer
// takes only singles, pairs and triples.
#pragma once

#include "base/games/OrvPKData_Kou.h"

// The rules record the computer player's constructor hands to its base, so base operations read
// this game's rules.
extern const SKouRules g_sKouRules_B2Kou;

struct SB2KouPaiCheng : public SPK_2P_PaiCheng {};

struct SB2KouShouPai : public SPK_4R2P_ShouPai {
  int CompareShouPai(BYTE a, BYTE b) override;
};

int ComparePai_Type_B2Kou(BYTE typeA, BYTE typeB);
int ComparePai_B2Kou(BYTE idA, BYTE idB);
int ComparePai_B2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
int ComparePai_B2Kou(SPKChuData& a, SPKChuData& b);
// Two overloads with the same name, one reading a play and one reading a whole hand.
BYTE GetChuPaiDaWangNum_B2Kou(SPK_4R2P_ChuPai& play);
BYTE GetChuPaiDaWangNum_B2Kou(SPK_4R2P_ShouPai& hand);
BYTE GetChuPaiType_B2Kou(SPK_4R2P_ChuPai& play);
int SortChuPai_B2Kou(SPK_4R2P_ChuPai& play);
// Unlike the 2Kou wrappers, the hand sort takes a direction flag.
int SortShouPai_B2Kou(SPK_4R2P_ShouPai& hand, int descending);
int IsDaPai_B2Kou(SPK_4R2P_ChuPai& play);
int IsCanShun_B2Kou(BYTE type);
int IsAllZhaDan_B2Kou(SPK_4R2P_ShouPai& hand);
int IsValidPai_B2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b);
int IsATeam_B2K(BYTE a, BYTE b);
BYTE GetTeammate_B2K(BYTE seat);
const char* GetWinTypeNameByType_B2K(BYTE kind);
// The array sizes in these parameters are not checked: an array parameter decays to a pointer, so
// the counts the caller passes must really hold 21 (and 13) entries.
void GetChuPaiTypeNum_B2K(CString& out, signed char counts[21]);
void GetXiangShuNum_B2K(CString& out, signed char counts[13]);

int GetLanPai_B2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n);
int GetChuPai_DanDui_B2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out);
// The lead and answer hints take a useWild flag, which the 2Kou hints do not expose.
int GetFaPai_B2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild);
int GetChuPai_B2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out, int useWild);

class CPKRobotShouPai_B2K : public CPKRobotShouPai_Kou {
 public:
  CPKRobotShouPai_B2K() : CPKRobotShouPai_Kou(g_sKouRules_B2Kou) {}

 protected:
  using CPKRobotShouPai_Kou::AddChuPai_DaWang;
  using CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex;
  // wild is a reference, so this overload can write it back to the caller; AddChuPai_DaWang below
  // takes it by value.
  int AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand, BYTE& wild);
  int AddChuPai_DaWang(SPK_4R2P_ShouPai& hand, BYTE wild);
};

void ChangeChuPaiType_B2K(SPKChuData& cand, SPK_4R2P_ChuPai& out);
