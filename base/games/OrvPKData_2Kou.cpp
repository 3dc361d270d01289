/*
 * Binds game 2003 to the shared kou engine through one constant rules record, g_sKouRules_2Kou,
 * built around the kOrder2Kou table. Every exported function and override here forwards to a kou::
 * routine and keeps no state of its own. Classification, comparison, sorting and the hint plays
 * pass the rules record, so the engine reads this game's order and limits from it. The team, name,
 * count-text, weak/strong and candidate-conversion helpers forward without it.
 */
#include "base/games/OrvPKData_2Kou.h"

namespace {

// The 32-byte order table, reached only through the second field of g_sKouRules_2Kou.
constexpr BYTE kOrder2Kou[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 14, 15};

}  // namespace

// The one rules record every rules-taking wrapper below hands to the kou engine.
const SKouRules g_sKouRules_2Kou = {
    ".\\OrvPKData_2Kou", kOrder2Kou, KOU_WILD_NONE,
    /*danShun*/ 9, /*bombMax*/ 8, /*linkBase*/ 8, /*linkMin*/ 4, /*linkMax*/ 8,
    /*tianWang*/ 17, /*sanWang*/ 0, /*typeMax*/ 17,
    {4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17}, 11,
    /*ziAnswersRuns*/ false};

// Sorting a hand uses the same card comparison as ComparePai_2Kou(BYTE, BYTE), so hands and plays
// agree on card order.
int S2KouShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_2Kou(a, b); }

int ComparePai_Type_2Kou(BYTE typeA, BYTE typeB) { return kou::CompareType(g_sKouRules_2Kou, typeA, typeB); }
int ComparePai_2Kou(BYTE idA, BYTE idB) { return kou::CompareId(g_sKouRules_2Kou, idA, idB); }
int ComparePai_2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b) { return kou::ComparePlay(g_sKouRules_2Kou, a, b); }
int ComparePai_2Kou(SPKChuData& a, SPKChuData& b) { return kou::ComparePlay(g_sKouRules_2Kou, a, b); }
BYTE GetChuPaiType_2Kou(SPK_4R2P_ChuPai& play) { return kou::Classify(g_sKouRules_2Kou, play); }
int SortChuPai_2Kou(SPK_4R2P_ChuPai& play) { return kou::SortChuPai(g_sKouRules_2Kou, play); }
int IsDaPai_2Kou(SPK_4R2P_ChuPai& play) { return kou::IsDaPai(g_sKouRules_2Kou, play); }
int IsCanShun_2Kou(BYTE type) { return kou::IsCanShun(type); }
int IsAllZhaDan_2Kou(SPK_4R2P_ShouPai& hand) { return kou::IsAllZhaDan(hand); }
int IsValidPai_2Kou(SPK_4R2P_ChuPai&, SPK_4R2P_ChuPai&) { return 0; }
int IsATeam_2K(BYTE a, BYTE b) { return kou::IsATeam(a, b); }
BYTE GetTeammate_2K(BYTE seat) { return kou::GetTeammate(seat); }
const char* GetWinTypeNameByType_2K(BYTE kind) { return kou::WinTypeName(kind); }
void GetChuPaiTypeNum_2K(CString& out, signed char counts[18]) { kou::ChuPaiTypeNum(g_sKouRules_2Kou, out, counts); }
void GetXiangShuNum_2K(CString& out, signed char counts[13]) { kou::XiangShuNum(out, counts); }

int GetLanPai_2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n) {
  return kou::GetLanPai(hand, weak, strong, n);
}
int GetChuPai_DanDui_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out) {
  return kou::GetChuPai_DanDui(g_sKouRules_2Kou, hand, last, out);
}
int GetFaPai_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType) {
  return kou::GetFaPai(g_sKouRules_2Kou, hand, out, avoidType, 0);
}
int GetChuPai_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out) {
  return kou::GetChuPai(g_sKouRules_2Kou, hand, last, out, 0);
}

// The two zero-initialised locals are passed to the base overload and are not read afterwards;
// only its return value comes back.
int CPKRobotShouPai_2K::AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand) {
  BYTE big = 0, small = 0;
  return CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex(counts, hand, big, small);
}

void ChangeChuPaiType_2K(SPKChuData& cand, SPK_4R2P_ChuPai& out) { kou::ChangeChuPaiType(cand, out); }
