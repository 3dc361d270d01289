/*
 * Ties game 2010 to the shared climbing engine. Most functions forward to a climb:: routine,
 * passing g_sClimbRules_Ngn wherever that routine takes rules, so one change to the record changes
 * classifying, comparing, sorting and play search together. The rules record in turn holds
 * IsValidPKID_Ngn, GetChuPaiType_Ngn and ComparePai_Ngn, so the engine reaches this game's
 * validity check, classifier and comparer through it. The pack keeps a static template and a
 * first-wash flag that every SNgnPaiCheng object shares.
 */
#include "base/games/OrvPKData_Ngn.h"

namespace {

// The 关牌 order, in a table of this game's own.
constexpr BYTE kOrderNgn[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 0, 0};

}  // namespace

// ComparePai_Ngn is overloaded, so the pointer type of the record's comparer field decides which
// overload is stored.
const SClimbRules g_sClimbRules_Ngn = {
    ".\\OrvPKData_Ngn", kOrderNgn, IsValidPKID_Ngn, GetChuPaiType_Ngn, ComparePai_Ngn,
    /*threeAcesBomb*/ true, /*bombsOneClass*/ false, /*straightsByStrength*/ false, /*pairRunMin*/ 2,
    /*runsMax*/ 0, {climb::TYPE_ZHA, climb::TYPE_ZHADAI1}, /*rocket*/ false,
    {climb::TYPE_DAN, climb::TYPE_SAN, climb::TYPE_DUI}, /*leadLowBound*/ PK_K, /*leadTiesToLater*/ true,
    /*topType*/ PK_2, /*typeMax*/ climb::TYPE_SANSHUN2};

BOOL IsValidPKID_Ngn(BYTE id) { return climb::IsValidId48(id); }
// Accepts only types PK_A through PK_K inclusive and returns 1 or 0.
BOOL IsValidPKType_Ngn(BYTE type) { return type >= PK_A && type <= PK_K ? 1 : 0; }

// One template per process, sized for the 48 cards that InitPaiCheng fills.
BYTE SNgnPaiCheng::s_ayPaiCheng_Ngn[48];
int SNgnPaiCheng::s_bFirstRand_Ngn = 1;

void SNgnPaiCheng::InitPaiCheng() { climb::Fill48(cards); }
void SNgnPaiCheng::WashPaiCheng() { WashWithTemplate(s_ayPaiCheng_Ngn, s_bFirstRand_Ngn, 48); }

// An id outside the 48-card pack returns 0 before the base hand sees it, so the hand never holds a
// card this pack lacks.
int SNgnShouPai::AddShouPai(BYTE id) { return IsValidPKID_Ngn(id) ? SPK_3R1P_ShouPai::AddShouPai(id) : 0; }
// Sorting the base hand goes through this, so the hand follows this game's order table.
int SNgnShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_Ngn(a, b); }

int ComparePai_Type_Ngn(BYTE typeA, BYTE typeB) { return climb::CompareType(g_sClimbRules_Ngn, typeA, typeB); }
int ComparePai_Ngn(BYTE idA, BYTE idB) { return climb::CompareId(g_sClimbRules_Ngn, idA, idB); }
// Both play overloads use the same ComparePlay rules, one for a play record and one for a
// candidate.
int ComparePai_Ngn(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return climb::ComparePlay(g_sClimbRules_Ngn, a, b); }
int ComparePai_Ngn(SPKChuData& a, SPKChuData& b) { return climb::ComparePlay(g_sClimbRules_Ngn, a, b); }
BYTE GetChuPaiType_Ngn(SPK_3R1P_ChuPai& play) { return climb::Classify(g_sClimbRules_Ngn, play); }
int IsValidPai_Ngn(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return climb::IsValidPai(a, b); }
int IsDaPai_Ngn(SPK_3R1P_ChuPai& play) { return climb::IsDaPai(play); }
int SortChuPai_Ngn(SPK_3R1P_ChuPai& play) { return climb::SortChuPai(g_sClimbRules_Ngn, play); }
int SortShouPai_Ngn(SPK_3R1P_ShouPai& hand, int order) { return climb::SortShouPai(g_sClimbRules_Ngn, hand, order); }

int GetChuPai_Ngn(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  return climb::GetChuPai(g_sClimbRules_Ngn, hand, last, out);
}
int GetChuPai_DanDui_Ngn(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  return climb::GetChuPai_DanDui(g_sClimbRules_Ngn, hand, last, out);
}
int GetFaPai_Ngn(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode) {
  return climb::GetFaPai(g_sClimbRules_Ngn, hand, out, mode);
}
// Depends only on the cards left; no rules record is passed.
BYTE GetFanSuoPai_Ngn(BYTE cardsLeft) { return climb::GetFanSuoPai(cardsLeft); }
// Takes no rules record, so nothing set in g_sClimbRules_Ngn affects it.
int GetLanPai_Ngn(SPK_3R1P_ShouPai hand, BYTE* weak, BYTE* strong, int n) {
  return climb::GetLanPai(hand, weak, strong, n);
}

// Also independent of this game's rules record.
void ChangeChuPaiType_Ngn(SPKChuData& cand, SPK_3R1P_ChuPai& out) { climb::ChangeChuPaiType(cand, out); }
