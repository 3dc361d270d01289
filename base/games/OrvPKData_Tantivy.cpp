/*
 * Ties game 2001 跑得快 to the climbing engine, passing g_sClimbRules_Tantivy to each routine that
 * takes rules. The rules record holds IsValidPKID_Tantivy, GetChuPaiType_Tantivy and
 * ComparePai_Tantivy, so the engine reaches them through it. The pack shares a static template and
 * first-wash flag among all STantivyPaiCheng objects.
 */
#include "base/games/OrvPKData_Tantivy.h"

namespace {

// The 关牌 order, in a table of this game's own.
constexpr BYTE kOrderTantivy[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 0, 0};

}  // namespace

// These flags carry the differences from 关牌: threeAcesBomb false keeps three aces a plain triple,
// bombsOneClass true ranks a bomb and a bomb with a single together, straightsByStrength true, and
// pairRunMin 3 asks for three pairs; the zeros after the comment only fill slots.
const SClimbRules g_sClimbRules_Tantivy = {
    ".\\OrvPKData_Tantivy", kOrderTantivy, IsValidPKID_Tantivy, GetChuPaiType_Tantivy, ComparePai_Tantivy,
    /*threeAcesBomb*/ false, /*bombsOneClass*/ true, /*straightsByStrength*/ true, /*pairRunMin*/ 3,
    /*runsMax*/ 0, {climb::TYPE_ZHA, climb::TYPE_ZHADAI1}, /*rocket*/ false,
    // No computer player plays 跑得快.
    {0, 0, 0}, /*leadLowBound*/ 0, /*leadTiesToLater*/ false, /*topType*/ PK_2, /*typeMax*/ climb::TYPE_SANSHUN2};

BOOL IsValidPKID_Tantivy(BYTE id) { return climb::IsValidId48(id); }
// Accepts only types PK_A through PK_K inclusive and returns 1 or 0.
BOOL IsValidPKType_Tantivy(BYTE type) { return type >= PK_A && type <= PK_K ? 1 : 0; }

BYTE STantivyPaiCheng::s_ayPaiCheng_Tantivy[48];
int STantivyPaiCheng::s_bFirstRand_Tantivy = 1;

void STantivyPaiCheng::InitPaiCheng() { climb::Fill48(cards); }
void STantivyPaiCheng::WashPaiCheng() { WashWithTemplate(s_ayPaiCheng_Tantivy, s_bFirstRand_Tantivy, 48); }

// An id outside the 48-card pack returns 0 before the base hand sees it.
int STantivyShouPai::AddShouPai(BYTE id) { return IsValidPKID_Tantivy(id) ? SPK_3R1P_ShouPai::AddShouPai(id) : 0; }
// Makes the base hand sort by this game's order table.
int STantivyShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_Tantivy(a, b); }

int ComparePai_Tantivy(BYTE idA, BYTE idB) { return climb::CompareId(g_sClimbRules_Tantivy, idA, idB); }
int ComparePai_Tantivy(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) {
  return climb::ComparePlay(g_sClimbRules_Tantivy, a, b);
}
BYTE GetChuPaiType_Tantivy(SPK_3R1P_ChuPai& play) { return climb::Classify(g_sClimbRules_Tantivy, play); }
int IsValidPai_Tantivy(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return climb::IsValidPai(a, b); }
int IsDaPai_Tantivy(SPK_3R1P_ChuPai& play) { return climb::IsDaPai(play); }
int SortChuPai_Tantivy(SPK_3R1P_ChuPai& play) { return climb::SortChuPai(g_sClimbRules_Tantivy, play); }

int GetChuPai_Tantivy(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  return climb::GetChuPai(g_sClimbRules_Tantivy, hand, last, out);
}
int GetChuPai_DanDui_Tantivy(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  return climb::GetChuPai_DanDui(g_sClimbRules_Tantivy, hand, last, out);
}
int GetFaPai_Tantivy(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode) {
  return climb::GetFaPai(g_sClimbRules_Tantivy, hand, out, mode);
}
