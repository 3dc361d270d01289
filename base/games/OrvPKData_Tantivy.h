// Game 2001 跑得快: three seats, the 48-card pack of 关牌 (OrvPKData_Guan.h),
// its own card order table and deck template. No computer player.
//
// Where it differs from 关牌: the three aces are a plain triple (and the
// three aces with one more card no play); straights are five or more cards
// of consecutive strengths 3 to A (the 2 never stands in one, so A-2-3-4-5 is
// no straight); pairs runs need three or more pairs; a bomb and a bomb with a
// single rank together, by their value alone.
#pragma once

#include "base/games/OrvPKData_Climb.h"

extern const SClimbRules g_sClimbRules_Tantivy;

BOOL IsValidPKID_Tantivy(BYTE id);
BOOL IsValidPKType_Tantivy(BYTE type);

struct STantivyPaiCheng : public SPK_1P_PaiCheng {
  static BYTE s_ayPaiCheng_Tantivy[48];
  static int s_bFirstRand_Tantivy;

  void InitPaiCheng() override;
  void WashPaiCheng() override;
};

struct STantivyShouPai : public SPK_3R1P_ShouPai {
  int AddShouPai(BYTE id) override;
  int CompareShouPai(BYTE a, BYTE b) override;
};

int ComparePai_Tantivy(BYTE idA, BYTE idB);
int ComparePai_Tantivy(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
BYTE GetChuPaiType_Tantivy(SPK_3R1P_ChuPai& play);
int IsValidPai_Tantivy(SPK_3R1P_ChuPai& a, SPK_3R1P_ChuPai& b);
int IsDaPai_Tantivy(SPK_3R1P_ChuPai& play);
int SortChuPai_Tantivy(SPK_3R1P_ChuPai& play);

int GetChuPai_Tantivy(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
int GetChuPai_DanDui_Tantivy(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai last, SPK_3R1P_ChuPai& out);
int GetFaPai_Tantivy(SPK_3R1P_ShouPai hand, SPK_3R1P_ChuPai& out, BYTE mode);
