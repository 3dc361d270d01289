/*
 * Names and validity checks for mahjong tile types and ids, and for poker cards of one or two
 * packs. A mahjong id holds its type in the bits above the low two and its copy number in those
 * two. A poker id holds its rank the same way, and its low two bits pick the suit within a rank's
 * four names. Each name lookup runs the matching validity test first and answers the shared
 * invalid name for anything that test rejects.
 */
#include "base/games/OrvGameType.h"

namespace {

const char kInvalid[] = "错误";

// Indexed by tile type: slot 0 and every multiple of ten are holes that name nothing, along with
// 38-40. This leaves suits at 1-9, 11-19 and 21-29, honours at 31-37, flowers at 41-48 and the
// joker at 49.
const char* const kMjNames[MJ_TYPE_COUNT] = {
    kInvalid, "一饼", "二饼", "三饼", "四饼", "五饼", "六饼", "七饼", "八饼", "九饼",
    kInvalid, "一条", "二条", "三条", "四条", "五条", "六条", "七条", "八条", "九条",
    kInvalid, "一万", "二万", "三万", "四万", "五万", "六万", "七万", "八万", "九万",
    kInvalid, "东风", "南风", "西风", "北风", "红中", "白板", "发财", kInvalid, kInvalid,
    kInvalid, "春", "夏", "秋", "冬", "梅", "兰", "竹", "菊", "财神",
};

const char* const kPokerTypeNames[16] = {
    kInvalid, "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "小王", "大王",
};

// Card names of one pack in the order of the ids 4-55, then the small and
// the big joker (ids 56 and 60).
constexpr int kPackNames = 54;

// Four ids per rank, 红桃, 方片, 梅花, 黑桃 by id & 3; for example, id 9 is index 5, "方片2".
const char* const kPack1Names[kPackNames] = {
    "红桃A", "方片A", "梅花A", "黑桃A",
    "红桃2", "方片2", "梅花2", "黑桃2",
    "红桃3", "方片3", "梅花3", "黑桃3",
    "红桃4", "方片4", "梅花4", "黑桃4",
    "红桃5", "方片5", "梅花5", "黑桃5",
    "红桃6", "方片6", "梅花6", "黑桃6",
    "红桃7", "方片7", "梅花7", "黑桃7",
    "红桃8", "方片8", "梅花8", "黑桃8",
    "红桃9", "方片9", "梅花9", "黑桃9",
    "红桃10", "方片10", "梅花10", "黑桃10",
    "红桃J", "方片J", "梅花J", "黑桃J",
    "红桃Q", "方片Q", "梅花Q", "黑桃Q",
    "红桃K", "方片K", "梅花K", "黑桃K",
    "小王", "大王",
};

const char* const kPack2Names[2][kPackNames] = {{
    "1红桃A", "1方片A", "1梅花A", "1黑桃A",
    "1红桃2", "1方片2", "1梅花2", "1黑桃2",
    "1红桃3", "1方片3", "1梅花3", "1黑桃3",
    "1红桃4", "1方片4", "1梅花4", "1黑桃4",
    "1红桃5", "1方片5", "1梅花5", "1黑桃5",
    "1红桃6", "1方片6", "1梅花6", "1黑桃6",
    "1红桃7", "1方片7", "1梅花7", "1黑桃7",
    "1红桃8", "1方片8", "1梅花8", "1黑桃8",
    "1红桃9", "1方片9", "1梅花9", "1黑桃9",
    "1红桃10", "1方片10", "1梅花10", "1黑桃10",
    "1红桃J", "1方片J", "1梅花J", "1黑桃J",
    "1红桃Q", "1方片Q", "1梅花Q", "1黑桃Q",
    "1红桃K", "1方片K", "1梅花K", "1黑桃K",
    "1小王", "1大王",
}, {
    "2红桃A", "2方片A", "2梅花A", "2黑桃A",
    "2红桃2", "2方片2", "2梅花2", "2黑桃2",
    "2红桃3", "2方片3", "2梅花3", "2黑桃3",
    "2红桃4", "2方片4", "2梅花4", "2黑桃4",
    "2红桃5", "2方片5", "2梅花5", "2黑桃5",
    "2红桃6", "2方片6", "2梅花6", "2黑桃6",
    "2红桃7", "2方片7", "2梅花7", "2黑桃7",
    "2红桃8", "2方片8", "2梅花8", "2黑桃8",
    "2红桃9", "2方片9", "2梅花9", "2黑桃9",
    "2红桃10", "2方片10", "2梅花10", "2黑桃10",
    "2红桃J", "2方片J", "2梅花J", "2黑桃J",
    "2红桃Q", "2方片Q", "2梅花Q", "2黑桃Q",
    "2红桃K", "2方片K", "2梅花K", "2黑桃K",
    "2小王", "2大王",
}};

// Index into the pack name tables of a first-pack id, -1 when it names no
// card.
int PackNameIndex(int id) {
  // Ids 57-59 are not cards, so the big joker's id 60 takes the last index, 53.
  if (id >= 4 && id <= 55) return id - 4;
  if (id == 56) return 52;
  if (id == 60) return 53;
  return -1;
}

}  // namespace

BOOL IsValidMjContentType(BYTE type) {
  // Skips multiples of ten: 20 is rejected and 21 (一万) accepted.
  if (type >= 1 && type <= 37) return type % 10 != 0;
  return type >= 41 && type <= 49;
}

BOOL IsValidMjID(WORD id) {
  if (id > 0xFF) return 0;
  // For example, id 45 is type 11 (一条), copy 1, and is valid; id 165 is type 41, copy 1, and is
  // rejected because a flower has only copy 0.
  const BYTE type = static_cast<BYTE>(id >> 2);
  if (!IsValidMjContentType(type)) return 0;
  // Flowers and the joker tile exist once: copy 0 only.
  return type < 41 || (id & 3) == 0;
}

BOOL IsMjType_Hua(BYTE type) { return type >= 41 && type <= 48; }

// Each flower folds onto the first of its half of four, so 43 compares equal to 41. The joker type
// 49 and all other types pass through unchanged.
BYTE ChangeMjHuaSameType(BYTE type) {
  if (type >= 41 && type <= 44) return 41;
  if (type >= 45 && type <= 48) return 45;
  return type;
}

const char* GetMjNameByType(BYTE type) { return type < MJ_TYPE_COUNT ? kMjNames[type] : kInvalid; }

const char* GetMjNameByID(BYTE id) { return IsValidMjID(id) ? GetMjNameByType(static_cast<BYTE>(id >> 2)) : kInvalid; }

const char* GetMjActionNameByType(BYTE action) {
  switch (action) {
    case MJ_ACTION_CHU: return "出牌";
    case MJ_ACTION_CHI: return "吃";
    case MJ_ACTION_PENG: return "碰";
    case MJ_ACTION_ANGANG: return "暗杠";
    case MJ_ACTION_MINGGANG: return "明杠";
    case MJ_ACTION_ZIMO: return "自摸";
    case MJ_ACTION_DIANPAO: return "点炮";
    default: return "无效操作";
  }
}

// Bits not listed below add nothing, so a nonzero word with none of them leaves the text empty. A
// word with 0x40 shows both [打乱] and [十三幺].
void GetMjHuNameByType(DWORD flags, CString& text) {
  if (flags == 0) {
    text = "[不能胡]";
    return;
  }
  // The order the names are shown in; 0x8 and 0x40 appear twice because the
  // variants give each of them a special hand of their own.
  static const struct {
    DWORD bit;
    const char* name;
  } kNames[] = {
      {MJ_HU_DIANPAO, "[点炮]"},    {MJ_HU_ZIMO, "[自摸]"},       {MJ_HU_PAOPEI, "[跑配]"},
      {MJ_HU_4PEI, "[4配胡]"},      {MJ_HU_QING7DUI, "[清七对]"}, {MJ_HU_DALUAN, "[打乱]"},
      {MJ_HU_HUANGPAI, "[荒牌]"},   {MJ_HU_DALUAN, "[十三幺]"},   {MJ_HU_QINGYISE, "[清一色]"},
      {MJ_HU_HUNYISE, "[混一色]"},  {MJ_HU_MENQING, "[门清]"},    {MJ_HU_DANDIAO, "[1张单调]"},
      {MJ_HU_4FENG, "[4风色]"},     {MJ_HU_CAISHENHUI, "[财神会]"}, {MJ_HU_YINGPAI, "[硬牌]"},
      {MJ_HU_DUIDUI, "[对对胡]"},   {MJ_HU_4PEI, "[4财神]"},
  };
  text.Empty();
  for (const auto& n : kNames) {
    if (flags & n.bit) text += n.name;
  }
}

// Seats go round from the dealer: with dealer 1, seat 1 is 东风, seat 2 北风, seat 3 西风 and seat 0 南风.
// A seat outside 0-3 gives 0.
BYTE GetMyFeng(BYTE seat, BYTE dealer) {
  if (seat >= 4) return 0;
  if (dealer >= 4) return MJ_FENG_XI;  // no dealer seated: no seat matches
  if (seat == dealer) return MJ_FENG_DONG;
  if (seat == (dealer + 3) % 4) return MJ_FENG_NAN;
  if (seat == (dealer + 1) % 4) return MJ_FENG_BEI;
  return MJ_FENG_XI;
}

BOOL IsValidPKType(BYTE type) { return type >= 1 && type <= 15; }

// Rank is id >> 2: ids 4-7 are A, 52-55 are K, 56 is the small joker (14) and 60 the big one (15).
BOOL IsValidPKID_1(BYTE id) { return (id >= 4 && id <= 56) || id == 60; }

BOOL IsValidPKID_2(BYTE id) {
  // A second-pack id is its first-pack id plus PK_SECOND_PACK; the unsigned subtraction runs only
  // once the id is at least that large.
  return IsValidPKID_1(id) || (id >= PK_SECOND_PACK && IsValidPKID_1(static_cast<BYTE>(id - PK_SECOND_PACK)));
}

BOOL IsPKID_1_Wang(BYTE id) { return id == 56 || id == 60; }

BOOL IsPKID_2_Wang(BYTE id) { return id == 56 || id == 60 || id == 136 || id == 140; }

BOOL IsPKType_Wang(BYTE type) { return type == PK_XIAOWANG || type == PK_DAWANG; }

BOOL IsPKID_2_DaWang(BYTE id) { return id == 60 || id == 140; }

const char* GetPokerNameByType(BYTE type) { return IsValidPKType(type) ? kPokerTypeNames[type] : kInvalid; }

const char* GetPokerNameByID_1(BYTE id) {
  const int index = PackNameIndex(id);
  return index < 0 ? kInvalid : kPack1Names[index];
}

const char* GetPokerNameByID_2(BYTE id) {
  if (!IsValidPKID_2(id)) return kInvalid;
  // The first index picks the pack and the second the card within it. For example, a first-pack id
  // 60 yields "1大王".
  return kPack2Names[id >= PK_SECOND_PACK][PackNameIndex(id % PK_SECOND_PACK)];
}

// Both packs share ranks: id 13 gives type 3, and an invalid id gives 0.
BYTE GetPKTypeByID_2(BYTE id) { return IsValidPKID_2(id) ? static_cast<BYTE>((id % PK_SECOND_PACK) >> 2) : 0; }
