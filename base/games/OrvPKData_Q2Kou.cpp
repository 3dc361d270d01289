/*
 * Ties game 2006 to the shared 双扣 engine in kou::, passing g_sKouRules_Q2Kou to each routine that
 * takes rules. The team, teammate, win-type name, strength count, 拦牌 and type-change helpers take
 * no record, so nothing set here changes them.
 */
#include "base/games/OrvPKData_Q2Kou.h"

namespace {

constexpr BYTE kOrderQ2Kou[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 14, 15};

}  // namespace

// Type numbers follow the header: straight 13, linked bomb type = bomb size + linkBase, so a link
// of 6-card bombs is 6 + 12 = 18, within linkMin 4 to linkMax 9; the list holds 17 types (bombs
// 4-12, linked bombs 16-21, then 23 before 22), and the value after it equals that count.
const SKouRules g_sKouRules_Q2Kou = {
    ".\\OrvPKData_Q2Kou", kOrderQ2Kou, KOU_WILD_ALL,
    /*danShun*/ 13, /*bombMax*/ 12, /*linkBase*/ 12, /*linkMin*/ 4, /*linkMax*/ 9,
    /*tianWang*/ 22, /*sanWang*/ 23, /*typeMax*/ 23,
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20, 21, 23, 22}, 17,
    /*ziAnswersRuns*/ false};

int SQ2KouShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_Q2Kou(a, b); }

int ComparePai_Q2Kou(BYTE idA, BYTE idB) { return kou::CompareId(g_sKouRules_Q2Kou, idA, idB); }
int ComparePai_Type_Q2Kou(BYTE typeA, BYTE typeB) { return kou::CompareType(g_sKouRules_Q2Kou, typeA, typeB); }
int ComparePai_Q2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b) { return kou::ComparePlay(g_sKouRules_Q2Kou, a, b); }
int ComparePai_Q2Kou(SPKChuData& a, SPKChuData& b) { return kou::ComparePlay(g_sKouRules_Q2Kou, a, b); }
// Counts the wild cards under KOU_WILD_ALL, where every joker is wild; the second overload counts
// them in a hand.
BYTE GetChuPaiWangNum_Q2Kou(SPK_4R2P_ChuPai& play) { return kou::WildNum(g_sKouRules_Q2Kou, play); }
BYTE GetChuPaiWangNum_Q2Kou(SPK_4R2P_ShouPai& hand) { return kou::WildNum(g_sKouRules_Q2Kou, hand); }
BYTE GetChuPaiType_Q2Kou(SPK_4R2P_ChuPai& play) { return kou::Classify(g_sKouRules_Q2Kou, play); }
int IsDaPai_Q2Kou(SPK_4R2P_ChuPai& play) { return kou::IsDaPai(g_sKouRules_Q2Kou, play); }
int SortChuPai_Q2Kou(SPK_4R2P_ChuPai& play) { return kou::SortChuPai(g_sKouRules_Q2Kou, play); }
int SortShouPai_Q2Kou(SPK_4R2P_ShouPai& hand, int descending) {
  return kou::SortShouPai(g_sKouRules_Q2Kou, hand, descending);
}
int IsATeam_Q2K(BYTE a, BYTE b) { return kou::IsATeam(a, b); }
BYTE GetTeammate_Q2K(BYTE seat) { return kou::GetTeammate(seat); }
const char* GetWinTypeNameByType_Q2K(BYTE kind) { return kou::WinTypeName(kind); }
// Takes 24 counts, one per play type 0 to typeMax 23, the same width as the 2006 settlement
// record.
void GetChuPaiTypeNum_Q2K(CString& out, signed char counts[24]) {
  kou::ChuPaiTypeNum(g_sKouRules_Q2Kou, out, counts);
}
// Takes 13 counts by strength, the width of a settlement's byXiangNum row.
void GetXiangShuNum_Q2K(CString& out, signed char counts[13]) { kou::XiangShuNum(out, counts); }

int GetLanPai_Q2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n) {
  return kou::GetLanPai(hand, weak, strong, n);
}
int GetChuPai_DanDui_Q2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out) {
  return kou::GetChuPai_DanDui(g_sKouRules_Q2Kou, hand, last, out);
}
// useWild reaches only GetFaPai and GetChuPai; the single-and-pair search takes no such flag.
int GetFaPai_Q2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild) {
  return kou::GetFaPai(g_sKouRules_Q2Kou, hand, out, avoidType, useWild);
}
int GetChuPai_Q2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out, int useWild) {
  return kou::GetChuPai(g_sKouRules_Q2Kou, hand, last, out, useWild);
}

void ChangeChuPaiType_Q2K(SPKChuData& cand, SPK_4R2P_ChuPai& out) { kou::ChangeChuPaiType(cand, out); }
