/*
 * Binds the shared 双扣 rule helpers in namespace kou to this game's rule table. Each free function
 * forwards to its kou counterpart, most of them passing g_sKouRules_2B_2Kou, and the hand class
 * orders itself by the same card comparison. The computer player is CPKRobotShouPai_Kou built on
 * this table, plus two narrower overloads that fill in the base's extra argument.
 */
#include "base/games/OrvPKData_2B_2Kou.h"

namespace {

// Order of types 0-15, then the type of orders 0-15.
constexpr BYTE kOrder2B2Kou[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 14, 15};

}  // namespace

// The labelled numbers match the header's play types. Straights are type 11 and single bombs go up
// to type 10. Linked bombs are linkBase 10 plus a bomb size from 4 to 8. Types 19 and 20 are the
// joker bombs, and 20 is also typeMax.
const SKouRules g_sKouRules_2B_2Kou = {
    ".\\OrvPKData_2B_2Kou", kOrder2B2Kou, KOU_WILD_DAWANG,
    /*danShun*/ 11, /*bombMax*/ 10, /*linkBase*/ 10, /*linkMin*/ 4, /*linkMax*/ 8,
    /*tianWang*/ 19, /*sanWang*/ 20, /*typeMax*/ 20,
    {4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 20, 19}, 14,
    /*ziAnswersRuns*/ true};

// Replaces the default modulo-80 order, so AddShouPai inserts by this game's card comparison.
int S2B_2KouShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_2B_2Kou(a, b); }

int ComparePai_Type_2B_2Kou(BYTE typeA, BYTE typeB) { return kou::CompareType(g_sKouRules_2B_2Kou, typeA, typeB); }
int ComparePai_2B_2Kou(BYTE idA, BYTE idB) { return kou::CompareId(g_sKouRules_2B_2Kou, idA, idB); }
int ComparePai_2B_2Kou(SPK_4R2P_ChuPai& a, SPK_4R2P_ChuPai& b) { return kou::ComparePlay(g_sKouRules_2B_2Kou, a, b); }
int ComparePai_2B_2Kou(SPKChuData& a, SPKChuData& b) { return kou::ComparePlay(g_sKouRules_2B_2Kou, a, b); }
BYTE GetChuPaiDaWangNum_2B_2Kou(SPK_4R2P_ChuPai& play) { return kou::WildNum(g_sKouRules_2B_2Kou, play); }
BYTE GetChuPaiDaWangNum_2B_2Kou(SPK_4R2P_ShouPai& hand) { return kou::WildNum(g_sKouRules_2B_2Kou, hand); }
BYTE GetChuPaiType_2B_2Kou(SPK_4R2P_ChuPai& play) { return kou::Classify(g_sKouRules_2B_2Kou, play); }
int SortChuPai_2B_2Kou(SPK_4R2P_ChuPai& play) { return kou::SortChuPai(g_sKouRules_2B_2Kou, play); }
int SortShouPai_2B_2Kou(SPK_4R2P_ShouPai& hand, int descending) {
  return kou::SortShouPai(g_sKouRules_2B_2Kou, hand, descending);
}
int IsDaPai_2B_2Kou(SPK_4R2P_ChuPai& play) { return kou::IsDaPai(g_sKouRules_2B_2Kou, play); }
// These helpers take no rule table; their result depends only on the type or the hand.
int IsCanShun_2B_2Kou(BYTE type) { return kou::IsCanShun(type); }
int IsAllZhaDan_2B_2Kou(SPK_4R2P_ShouPai& hand) { return kou::IsAllZhaDan(hand); }
int IsValidPai_2B_2Kou(SPK_4R2P_ChuPai&, SPK_4R2P_ChuPai&) { return 0; }
const char* GetWinTypeNameByType_2B_2K(BYTE kind) { return kou::WinTypeName(kind); }
void GetChuPaiTypeNum_2B_2K(CString& out, signed char counts[21]) {
  kou::ChuPaiTypeNum(g_sKouRules_2B_2Kou, out, counts);
}
void GetXiangShuNum_2B_2K(CString& out, signed char counts[13]) { kou::XiangShuNum(out, counts); }

// Hands and last plays are taken by value, so callees work on copies and only the output
// parameters reach the caller.
int GetLanPai_2B_2Kou(SPK_4R2P_ShouPai hand, BYTE* weak, BYTE* strong, int n) {
  return kou::GetLanPai(hand, weak, strong, n);
}
int GetChuPai_DanDui_2B_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out) {
  return kou::GetChuPai_DanDui(g_sKouRules_2B_2Kou, hand, last, out);
}
int GetFaPai_2B_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai& out, BYTE avoidType, int useWild) {
  return kou::GetFaPai(g_sKouRules_2B_2Kou, hand, out, avoidType, useWild);
}
int GetChuPai_2B_2Kou(SPK_4R2P_ShouPai hand, SPK_4R2P_ChuPai last, SPK_4R2P_ChuPai& out, int useWild) {
  return kou::GetChuPai(g_sKouRules_2B_2Kou, hand, last, out, useWild);
}

int CPKRobotShouPai_2B_2K::AddChuPai_DaWang_Ex(BYTE counts[16], SPK_4R2P_ShouPai& hand, BYTE& wild) {
  BYTE small = 0;
  // `small` takes the base's extra output and is dropped, which gives the narrower signature.
  return CPKRobotShouPai_Kou::AddChuPai_DaWang_Ex(counts, hand, wild, small);
}

int CPKRobotShouPai_2B_2K::AddChuPai_DaWang(SPK_4R2P_ShouPai& hand, BYTE wild) {
  // Passes 0 as the base's third argument.
  return CPKRobotShouPai_Kou::AddChuPai_DaWang(hand, wild, 0);
}

void ChangeChuPaiType_2B_2K(SPKChuData& cand, SPK_4R2P_ChuPai& out) { kou::ChangeChuPaiType(cand, out); }
