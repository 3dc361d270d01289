// The records the mahjong game server and game programs exchange inside the
// game messages, and the plain records of a saved table state and a
// settlement.
//
// Self-serialising records (SSerializeBase) write or read themselves through
// a COrvArchive by its direction; values are little-endian and unpadded,
// fields in the order listed. Serialize answers 1, or 0 when a count is out
// of range, a contained record failed, or a load ran out of input; what was
// already written or read stays. Plain records travel and are stored as
// their packed bytes.
//
// [SECTION] Wall state
// [SECTION] Hands and discards
// [SECTION] Actions
// [SECTION] Composite messages
// [SECTION] Plain records
#pragma once

#include "base/SerializeBaseMng.h"
#include "base/games/MjHuPai.h"

// ---------------------------------------------------------------------------
// [SECTION] Wall state
// ---------------------------------------------------------------------------

// 27 bytes: presence bitmap, the wall's six state bytes, end and draw
// positions.
struct SMsgPaiCheng : public SSerializeBase {
  BYTE byPaiBit[17];
  BYTE byState[6];
  WORD wEndPos;
  WORD wZhuaPos;

  // Everything 0 but the four middle state bytes (1).
  SMsgPaiCheng();
  // Bitmap 0, state 255 1 1 1 1 255, positions 0.
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// 33 bytes: the wall state, then the joker indicator's slot, the indicator
// tile id (shown face up), the joker type and two bytes.
struct SMsgPaiCheng_Pei : public SSerializeBase {
  SMsgPaiCheng sPaiCheng;
  WORD wPeiZiPos;
  BYTE byPeiZiPai;
  BYTE byPeiZi;
  BYTE byExtra[2];

  SMsgPaiCheng_Pei();
  // 0, 0, 0, 1, 1 (and the wall state cleared).
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// 28 bytes: the 144-tile wall's state.
struct SMsgPaiCheng144 : public SSerializeBase {
  BYTE byPaiBit[18];
  BYTE byState[6];
  WORD wEndPos;
  WORD wZhuaPos;

  SMsgPaiCheng144();
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// 32 bytes: the 144-tile wall's state and its four joker bytes.
struct SMsgPaiCheng144_Pei : public SSerializeBase {
  SMsgPaiCheng144 sPaiCheng;
  BYTE byPeiZi[4];

  SMsgPaiCheng144_Pei();
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// ---------------------------------------------------------------------------
// [SECTION] Hands and discards
// ---------------------------------------------------------------------------

#pragma pack(push, 1)
// A tile of a shown hand; the hand control groups consecutive parts with
// the same second byte.
struct SMsgShuPaiPart {
  BYTE byPai;
  BYTE byGroup;

  SMsgShuPaiPart() { Clear(); }
  void Clear() { byPai = byGroup = 0; }
};
#pragma pack(pop)
static_assert(sizeof(SMsgShuPaiPart) == 2, "a part travels as 2 bytes");

// Three bytes, the part count (at most 25), the parts, a signed flag, and
// when the flag is 1 or more 12 further bytes.
struct SMsgShuPai : public SSerializeBase {
  static constexpr int kPartMax = 25;

  BYTE byHead[3];
  BYTE byNum;
  SMsgShuPaiPart sPart[kPartMax];
  BYTE byExtra[12];
  signed char cFlag;

  SMsgShuPai() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// Each seat's discards: a u16 count (at most 40), then that many ids.
struct SMsgPaiChi : public SSerializeBase {
  static constexpr int kPaiMax = 40;

  BYTE byPai[4][kPaiMax];
  WORD wNum[4];

  SMsgPaiChi() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// ---------------------------------------------------------------------------
// [SECTION] Actions (codes of ENUM_MJ_ACTION_TYPE)
// ---------------------------------------------------------------------------

// What the server offers, one part per action offered.
struct SSToCCanActionPart_Eat : public SSerializeBase {
  BYTE byPai;  // travels first
  BYTE byChoice[9];
  BYTE byNum;  // travels second
  SSToCCanActionPart_Eat() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};
struct SSToCCanActionPart_Peng : public SSerializeBase {
  BYTE byPai;
  SSToCCanActionPart_Peng() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCCanActionPart_AnGang : public SSerializeBase {
  BYTE byNum;
  BYTE byPai[3];
  BYTE byKind[3];
  SSToCCanActionPart_AnGang() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};
struct SSToCCanActionPart_MingGang : public SSerializeBase {
  BYTE byPai;
  SSToCCanActionPart_MingGang() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCCanActionPart_ZiMo : public SSerializeBase {
  void Clear() {}
  int Serialize(COrvArchive&) override { return 1; }
};
struct SSToCCanActionPart_DianPao : public SSerializeBase {
  void Clear() {}
  int Serialize(COrvArchive&) override { return 1; }
};

// A u32 bit set of actions, then the part of each bit set, in the order
// 吃, 碰, 暗杠, 明杠 (自摸 and 点炮 carry nothing).
struct SMsgSToCCanAction : public SSerializeBase {
  DWORD dwAction;
  SSToCCanActionPart_Eat sEat;
  SSToCCanActionPart_Peng sPeng;
  SSToCCanActionPart_AnGang sAnGang;
  SSToCCanActionPart_MingGang sMingGang;
  SSToCCanActionPart_ZiMo sZiMo;
  SSToCCanActionPart_DianPao sDianPao;

  SMsgSToCCanAction() : dwAction(0) {}
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// What the client chose: one code, then that code's part.
struct SCToSActionPart_ChuPai : public SSerializeBase {
  BYTE byPai;
  SCToSActionPart_ChuPai() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SCToSActionPart_Eat : public SSerializeBase {
  BYTE byPai[3];
  SCToSActionPart_Eat() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};
struct SCToSActionPart_Peng : public SSerializeBase {
  BYTE byPai;
  SCToSActionPart_Peng() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SCToSActionPart_AnGang : public SSerializeBase {
  BYTE byPai[2];
  SCToSActionPart_AnGang() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};
struct SCToSActionPart_MingGang : public SSerializeBase {
  BYTE byPai;
  SCToSActionPart_MingGang() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SCToSActionPart_ZiMo : public SSerializeBase {
  void Clear() {}
  int Serialize(COrvArchive&) override { return 1; }
};
struct SCToSActionPart_DianPao : public SSerializeBase {
  void Clear() {}
  int Serialize(COrvArchive&) override { return 1; }
};

struct SMsgCToSAction : public SSerializeBase {
  DWORD dwAction;
  SCToSActionPart_ChuPai sChuPai;
  SCToSActionPart_Eat sEat;
  SCToSActionPart_Peng sPeng;
  SCToSActionPart_AnGang sAnGang;
  SCToSActionPart_MingGang sMingGang;
  SCToSActionPart_ZiMo sZiMo;
  SCToSActionPart_DianPao sDianPao;

  SMsgCToSAction() : dwAction(0) {}
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// What the server announces: the code, the seat (255), that code's part.
// In the two-byte parts the second byte defaults to 255.
struct SSToCActBroadPart_ChuPai : public SSerializeBase {
  BYTE byPai;
  SSToCActBroadPart_ChuPai() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCActBroadPart_Eat : public SSerializeBase {
  BYTE byPai;
  BYTE bySeat;
  SSToCActBroadPart_Eat() { Clear(); }
  void Clear() { byPai = 0, bySeat = 255; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCActBroadPart_Peng : public SSerializeBase {
  BYTE byPai;
  BYTE bySeat;
  SSToCActBroadPart_Peng() { Clear(); }
  void Clear() { byPai = 0, bySeat = 255; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCActBroadPart_AnGang : public SSerializeBase {
  BYTE byPai;
  SSToCActBroadPart_AnGang() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCActBroadPart_MingGang : public SSerializeBase {
  BYTE byPai;
  BYTE bySeat;
  SSToCActBroadPart_MingGang() { Clear(); }
  void Clear() { byPai = 0, bySeat = 255; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCActBroadPart_ZiMo : public SSerializeBase {
  BYTE byPai;
  SSToCActBroadPart_ZiMo() { Clear(); }
  void Clear() { byPai = 0; }
  int Serialize(COrvArchive& ar) override;
};
struct SSToCActBroadPart_DianPao : public SSerializeBase {
  BYTE byPai;
  BYTE bySeat;
  SSToCActBroadPart_DianPao() { Clear(); }
  void Clear() { byPai = 0, bySeat = 255; }
  int Serialize(COrvArchive& ar) override;
};

struct SMsgSToCActionBroad : public SSerializeBase {
  DWORD dwAction;
  BYTE bySeat;
  SSToCActBroadPart_ChuPai sChuPai;
  SSToCActBroadPart_Eat sEat;
  SSToCActBroadPart_Peng sPeng;
  SSToCActBroadPart_AnGang sAnGang;
  SSToCActBroadPart_MingGang sMingGang;
  SSToCActBroadPart_ZiMo sZiMo;
  SSToCActBroadPart_DianPao sDianPao;

  SMsgSToCActionBroad() : dwAction(0), bySeat(255) {}
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// ---------------------------------------------------------------------------
// [SECTION] Composite messages
// ---------------------------------------------------------------------------

struct SMsgSToCTidy : public SSerializeBase {
  BYTE bySeat;
  SMsgShuPai sShuPai;

  SMsgSToCTidy() : bySeat(255) {}
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// The deal: the wall state and the four seats' hands.
struct SMsgSToCKaiPai_Pei : public SSerializeBase {
  SMsgPaiCheng_Pei sPaiCheng;
  SMsgShuPai sShuPai[4];
  DWORD dwValue;

  SMsgSToCKaiPai_Pei() : dwValue(0) {}
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

struct SMsgSToCKaiPai144_Pei : public SSerializeBase {
  SMsgPaiCheng144_Pei sPaiCheng;
  SMsgShuPai sShuPai[4];
  DWORD dwValue;

  SMsgSToCKaiPai144_Pei() : dwValue(0) {}
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// A spectator's view: the wall, the discards, the four hands (the hands
// lie before the discards in memory, after them on the wire).
struct SMsgSToCPangGuan : public SSerializeBase {
  SMsgPaiCheng_Pei sPaiCheng;
  SMsgShuPai sShuPai[4];
  SMsgPaiChi sPaiChi;

  void Clear();
  int Serialize(COrvArchive& ar) override;
};

struct SMsgSToCPangGuan144 : public SSerializeBase {
  SMsgPaiCheng144_Pei sPaiCheng;
  SMsgShuPai sShuPai[4];
  SMsgPaiChi sPaiChi;

  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// One seat's kongs at settlement: a count (at most 4), then per kong its
// kind (1 exposed, 2 concealed) and two bytes.
struct SMsgSToCJieSuan_Gang : public SSerializeBase {
  static constexpr int kGangMax = 4;

  BYTE byNum;
  BYTE byKind[kGangMax];
  BYTE byValue1[kGangMax];
  BYTE byValue2[kGangMax];

  SMsgSToCJieSuan_Gang() { Clear(); }
  void Clear();
  int GetMingGangNum() const;
  int GetAnGangNum() const;
  int Serialize(COrvArchive& ar) override;
};

#pragma pack(push, 1)
// Four signed results, then four bytes.
struct SSJieSuanResult {
  LONG nValue[4];
  BYTE byValue[4];

  SSJieSuanResult() { Clear(); }
  void Clear();
};
#pragma pack(pop)
static_assert(sizeof(SSJieSuanResult) == 20, "the settlement's result block");

// The settlement.
struct SMsgSToCJieSuan : public SSerializeBase {
  BYTE byValue1;
  BYTE byValue2;
  DWORD dwValue;
  SSJieSuanResult sResult;
  BYTE byBlock1[12];
  BYTE byBlock2[8];
  SMsgShuPai sShuPai[4];
  SMsgSToCJieSuan_Gang sGang[4];

  SMsgSToCJieSuan() { Clear(); }
  void Clear();
  int Serialize(COrvArchive& ar) override;
};

// ---------------------------------------------------------------------------
// [SECTION] Plain records
// ---------------------------------------------------------------------------

#pragma pack(push, 1)
struct SMsgSToCTimeLimit {
  BYTE bySeat;
  WORD wTime;
  SMsgSToCTimeLimit() { Clear(); }
  void Clear() { bySeat = 255, wTime = 0; }
};

struct SMsgSToCBuHua {
  BYTE bySeat;
  BYTE byNum;
  SMsgSToCBuHua() { Clear(); }
  void Clear() { bySeat = 255, byNum = 0; }
};

struct SMsgSToCQiPai {
  BYTE byValue1;
  BYTE bySeat;
  BYTE byValue2;
  WORD wValue;
  SMsgSToCQiPai() { Clear(); }
  void Clear() { byValue1 = 0, bySeat = 255, byValue2 = 0, wValue = 0; }
};

struct SMsgSToCGameEnd {
  BYTE byValue;
  BYTE bySeat;
  DWORD dwValue;
  SMsgSToCGameEnd() { Clear(); }
  void Clear() { byValue = 0, bySeat = 255, dwValue = 0; }
};

struct SMjStatePart_Save {
  BYTE byData[16];
  WORD wValue;
  BYTE byValue;
  DWORD dwValue;
  SMjStatePart_Save() { Clear(); }
  void Clear();
};

// A win kept for the table's record: the hu flags and the groups found.
struct SMjTableHuSave {
  DWORD dwHuFlags;
  SHuGroupMjType sHuGroup;
  SMjTableHuSave() { Clear(); }
  void Clear();
  // Thirteen orphans, 打乱 and four-joker wins are shown without groups.
  BOOL IsNeedGroup() const;
};

struct SMjTableState {
  BYTE byValue1;
  BYTE bySeat;
  DWORD dwValue1;
  BYTE byValue2;
  BYTE byValue3;
  BYTE byData[16];
  WORD wValue;
  BYTE byValue4;
  DWORD dwValue2;
  WORD wValue2;
  SMjTableState() { Clear(); }
  void Clear();
};
#pragma pack(pop)
static_assert(sizeof(SMsgSToCTimeLimit) == 3, "record size");
static_assert(sizeof(SMsgSToCBuHua) == 2, "record size");
static_assert(sizeof(SMsgSToCQiPai) == 5, "record size");
static_assert(sizeof(SMsgSToCGameEnd) == 6, "record size");
static_assert(sizeof(SMjStatePart_Save) == 23, "record size");
static_assert(sizeof(SMjTableHuSave) == 45, "record size");
static_assert(offsetof(SMjTableHuSave, sHuGroup) == 4, "groups follow the flags");
static_assert(sizeof(SMjTableState) == 33, "record size");
static_assert(offsetof(SMjTableState, byData) == 8, "record layout");

// Settlement parameters: not a wire image, since its kong records carry a
// virtual table; copies go field by field.
struct SSJieSuanPara {
  BYTE byValue[3];
  DWORD dwValue;
  float fRate;
  SMsgSToCJieSuan_Gang sGang[4];
  DWORD dwExtra[3];

  SSJieSuanPara() { Clear(); }
  void Clear();
};
