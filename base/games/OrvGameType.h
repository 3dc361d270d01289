// One-byte codes of mahjong tiles and playing cards, and the pure helpers
// that check, fold and name them. Every rule, wall, hand, record and
// computer player uses these codes; the game scenes use the id checks to
// validate what they draw.
//
// [SECTION] Mahjong tile types, ids, actions and hu flags
// [SECTION] Playing cards
//
// Predicates return 1 or 0. Names are constant GBK texts; anything that is
// not a valid code is named "错误".
#pragma once

#include "platform/core/core.h"

// ---------------------------------------------------------------------------
// [SECTION] Mahjong tile types, ids, actions and hu flags
// ---------------------------------------------------------------------------

// Tile type: dots 1-9, bamboo 11-19, characters 21-29 (suit type / 10,
// value type % 10), winds 31-34, dragons 35-37, flowers 41-48, the joker tile
// 49. The empty slots 0, 10, 20 and 30 keep any three consecutive suit types
// inside one suit; 38-40 are never valid either.
enum ENUM_MJ_CONTENT_TYPE : BYTE {
  MJ_TYPE_NONE = 0,
  MJ_BING_1 = 1, MJ_BING_2, MJ_BING_3, MJ_BING_4, MJ_BING_5, MJ_BING_6, MJ_BING_7, MJ_BING_8, MJ_BING_9,
  MJ_TIAO_1 = 11, MJ_TIAO_2, MJ_TIAO_3, MJ_TIAO_4, MJ_TIAO_5, MJ_TIAO_6, MJ_TIAO_7, MJ_TIAO_8, MJ_TIAO_9,
  MJ_WAN_1 = 21, MJ_WAN_2, MJ_WAN_3, MJ_WAN_4, MJ_WAN_5, MJ_WAN_6, MJ_WAN_7, MJ_WAN_8, MJ_WAN_9,
  MJ_FENG_DONG = 31, MJ_FENG_NAN, MJ_FENG_XI, MJ_FENG_BEI,
  MJ_ZHONG = 35, MJ_BAI, MJ_FA,
  MJ_HUA_CHUN = 41, MJ_HUA_XIA, MJ_HUA_QIU, MJ_HUA_DONG, MJ_HUA_MEI, MJ_HUA_LAN, MJ_HUA_ZHU, MJ_HUA_JU,
  MJ_CAISHEN = 49,
};

// A tile-count array: the number of tiles held of each type, indexed by
// type; slot 0 and the invalid types stay 0.
constexpr int MJ_TYPE_COUNT = 50;

// Action codes, also used as bits.
enum ENUM_MJ_ACTION_TYPE : BYTE {
  MJ_ACTION_CHU = 1,       // discard
  MJ_ACTION_CHI = 2,       // chow
  MJ_ACTION_PENG = 4,      // pung
  MJ_ACTION_ANGANG = 8,    // concealed kong
  MJ_ACTION_MINGGANG = 16, // exposed kong
  MJ_ACTION_ZIMO = 64,     // self-drawn win
  MJ_ACTION_DIANPAO = 128, // win on a discard
};

// Bits of the hu flag word the winning tests answer with. 0x8 and 0x40 each
// mean a different special hand in different variants.
enum : DWORD {
  MJ_HU_DIANPAO = 0x1,
  MJ_HU_ZIMO = 0x2,
  MJ_HU_PAOPEI = 0x4,
  MJ_HU_4PEI = 0x8,
  MJ_HU_QING7DUI = 0x10,
  MJ_HU_7DUI = 0x20,
  MJ_HU_DALUAN = 0x40,
  MJ_HU_HUANGPAI = 0x80,
  MJ_HU_QINGYISE = 0x100,
  MJ_HU_HUNYISE = 0x200,
  MJ_HU_MENQING = 0x400,
  MJ_HU_DANDIAO = 0x800,
  MJ_HU_4FENG = 0x1000,
  MJ_HU_CAISHENHUI = 0x2000,
  MJ_HU_YINGPAI = 0x4000,
  MJ_HU_DUIDUI = 0x8000,
};

// The 43 valid tile types.
BOOL IsValidMjContentType(BYTE type);
// Tile id = type * 4 + copy: copies 0-3 for types 1-37, copy 0 only for the
// flowers and the joker tile.
BOOL IsValidMjID(WORD id);
// The flowers 41-48 (not the joker tile).
BOOL IsMjType_Hua(BYTE type);
// 春夏秋冬 fold to 41 and 梅兰竹菊 to 45; anything else is returned as it is.
BYTE ChangeMjHuaSameType(BYTE type);

const char* GetMjNameByType(BYTE type);
const char* GetMjNameByID(BYTE id);
const char* GetMjActionNameByType(BYTE action);
// The bracketed names of the flags set, in a fixed order; "[不能胡]" for 0.
void GetMjHuNameByType(DWORD flags, CString& text);
// The wind of `seat` at a table whose dealer sits at `dealer`; 0 for a seat
// above 3.
BYTE GetMyFeng(BYTE seat, BYTE dealer);

// ---------------------------------------------------------------------------
// [SECTION] Playing cards
// ---------------------------------------------------------------------------

// Card type: 1-13 are A, 2-10, J, Q, K; 14 the small and 15 the big joker.
enum ENUM_PK_CONTENT_TYPE : BYTE {
  PK_TYPE_NONE = 0,
  PK_A = 1, PK_2, PK_3, PK_4, PK_5, PK_6, PK_7, PK_8, PK_9, PK_10, PK_J, PK_Q, PK_K,
  PK_XIAOWANG = 14,
  PK_DAWANG = 15,
};

// Suits: hearts, diamonds, clubs, spades.
enum ENUM_PK_SUIT : BYTE {
  PK_SUIT_HONGTAO = 0,
  PK_SUIT_FANGPIAN = 1,
  PK_SUIT_MEIHUA = 2,
  PK_SUIT_HEITAO = 3,
};

// Card id of one pack = type * 4 + suit (4-55; the jokers 56 and 60 exist
// in suit 0 only). A second pack adds 80, so id % 80 is the first-pack id.
constexpr BYTE PK_SECOND_PACK = 80;

BOOL IsValidPKType(BYTE type);
BOOL IsValidPKID_1(BYTE id);
BOOL IsValidPKID_2(BYTE id);
BOOL IsPKID_1_Wang(BYTE id);
BOOL IsPKID_2_Wang(BYTE id);
BOOL IsPKType_Wang(BYTE type);
BOOL IsPKID_2_DaWang(BYTE id);

const char* GetPokerNameByType(BYTE type);
// Suit name then value name ("红桃A"); the jokers by their own names.
const char* GetPokerNameByID_1(BYTE id);
// As above with the pack digit in front ("1红桃A", "2大王").
const char* GetPokerNameByID_2(BYTE id);
// The card type of either pack's id, 0 for an invalid id.
BYTE GetPKTypeByID_2(BYTE id);
