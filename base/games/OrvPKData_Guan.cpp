/*
 * Binds 关牌 to the shared climb engine. One constant rules record holds the order table, the id
 * check, the classifier and the card comparison next to the game's flags, and most wrappers here
 * just pass that record to the matching climb routine. Changing a flag or the table therefore
 * changes classification, comparison, sorting and the hints together. The deck and hand structs
 * narrow their base classes to the 48-card pack.
 */
#include "base/games/OrvPKData_Guan.h"

namespace {

// Strength by type (A 12, 2 13, 3 to K 1 to 11, jokers none), then the type
// of each strength.
constexpr BYTE kOrderGuan[32] = {0, 12, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0,
                             0, 3,  4,  5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 0, 0};

}  // namespace

// The order table's second half inverts its first: A has strength 12 at index 1, and index 16 + 12
// = 28 holds type 1 again.
const SClimbRules g_sClimbRules_Guan = {
    ".\\OrvPKData_Guan", kOrderGuan, IsValidPKID_Guan, GetChuPaiType_Guan, ComparePai_Guan,
    /*threeAcesBomb*/ true, /*bombsOneClass*/ false, /*straightsByStrength*/ false, /*pairRunMin*/ 2,
    /*runsMax*/ 0, {climb::TYPE_ZHA, climb::TYPE_ZHADAI1}, /*rocket*/ false,
    {climb::TYPE_DAN, climb::TYPE_SAN, climb::TYPE_DUI}, /*leadLowBound*/ PK_K, /*leadTiesToLater*/ true,
    /*topType*/ PK_2, /*typeMax*/ climb::TYPE_SANSHUN2};

BOOL IsValidPKID_Guan(BYTE id) { return climb::IsValidId48(id); }
BOOL IsValidPKType_Guan(BYTE type) { return type >= PK_A && type <= PK_K ? 1 : 0; }
// For example, id 55 gives 55 >> 2 = 13.
BYTE GetPKTypeByID_Ngn(BYTE id) { return IsValidPKID_Guan(id) ? static_cast<BYTE>(id >> 2) : 0; }

BYTE SGuanPaiCheng::s_ayPaiCheng_Guan[48];
int SGuanPaiCheng::s_bFirstRand_Guan = 1;

void SGuanPaiCheng::InitPaiCheng() { climb::Fill48(cards); }
// Every deck passes the same static buffer and first-wash flag, so all washes in the process share
// that state.
void SGuanPaiCheng::WashPaiCheng() { WashWithTemplate(s_ayPaiCheng_Guan, s_bFirstRand_Guan, 48); }

// The id check runs first, so the base hand never receives a card outside the 48-card pack.
int SGuanShouPai::AddShouPai(BYTE id) { return IsValidPKID_Guan(id) ? SPK_3R1P_ShouPai::AddShouPai(id) : 0; }
int SGuanShouPai::CompareShouPai(BYTE a, BYTE b) { return ComparePai_Guan(a, b); }

int ComparePai_Type_Guan(BYTE typeA, BYTE typeB) { return climb::CompareType(g_sClimbRules_Guan, typeA, typeB); }
int ComparePai_Guan(BYTE idA, BYTE idB) { return climb::CompareId(g_sClimbRules_Guan, idA, idB); }
int ComparePai_Guan(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return climb::ComparePlay(g_sClimbRules_Guan, a, b); }
int ComparePai_Guan(SPKChuData& a, SPKChuData& b) { return climb::ComparePlay(g_sClimbRules_Guan, a, b); }
BYTE GetChuPaiType_Guan(SPK_3R1P_ChuPai& play) { return climb::Classify(g_sClimbRules_Guan, play); }
int IsValidPai_Guan(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b) { return climb::IsValidPai(a, b); }
int IsDaPai_Guan(SPK_3R1P_ChuPai& play) { return climb::IsDaPai(play); }
int SortChuPai_Guan(SPK_3R1P_ChuPai& play) { return climb::SortChuPai(g_sClimbRules_Guan, play); }
int SortShouPai_Guan(SPK_3R1P_ShouPai& hand, int order) { return climb::SortShouPai(g_sClimbRules_Guan, hand, order); }

// The hand and the last play are taken by value, so only `out` carries a change back to the
// caller.
int GetChuPai_Guan(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  return climb::GetChuPai(g_sClimbRules_Guan, hand, last, out);
}
int GetChuPai_DanDui_Guan(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out) {
  return climb::GetChuPai_DanDui(g_sClimbRules_Guan, hand, last, out);
}
int GetFaPai_Guan(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode) {
  return climb::GetFaPai(g_sClimbRules_Guan, hand, out, mode);
}
BYTE GetFanSuoPai_Guan(BYTE cardsLeft) { return climb::GetFanSuoPai(cardsLeft); }
// Unlike the hint wrappers, this call does not pass the 关牌 rules record.
int GetLanPai_Guan(SPK_3R1P_ShouPai hand, BYTE* weak, BYTE* strong, int n) {
  return climb::GetLanPai(hand, weak, strong, n);
}

void ChangeChuPaiType_Guan(SPKChuData& cand, SPK_3R1P_ChuPai& out) { climb::ChangeChuPaiType(cand, out); }
