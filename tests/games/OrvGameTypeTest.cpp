/*
 * Checks the tile and card helpers: which tile types and ids are valid, how flowers fold, the
 * names of tiles, actions, winning flags and cards, the seat winds, and the poker card ids. A tile
 * id carries its type above the low two bits (id >> 2). Most predicates are checked over the whole
 * byte or word range, so values between the listed ones are pinned too.
 */
#include "base/games/OrvGameType.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

TEST(MjType, ValidTypesAndIds) {
  int validTypes = 0;
  for (int t = 0; t < 256; ++t) {
    // Types 1 to 37 without multiples of ten, then 41 to 49: 27 suit, 7 honour and 9 others, 43 in
    // all.
    const bool valid = (t >= 1 && t <= 37 && t % 10 != 0) || (t >= 41 && t <= 49);
    EXPECT_EQ(valid, IsValidMjContentType(static_cast<BYTE>(t)) != 0) << t;
    validTypes += valid;
  }
  EXPECT_EQ(43, validTypes);

  int validIds = 0;
  for (int id = 0; id < 0x10000; ++id) {
    if (IsValidMjID(static_cast<WORD>(id))) {
      ++validIds;
      EXPECT_TRUE(IsValidMjContentType(static_cast<BYTE>(id >> 2))) << id;
    }
  }
  // 34 × 4 + 9 = 145 valid ids in the whole 16-bit range.
  EXPECT_EQ(34 * 4 + 9, validIds);  // four copies of each suit and honour tile, one of the others

  // Edges of the id ranges: 39 is type 9 copy 3 and valid, 40 is type 10; 164 is type 41 copy 0,
  // but 165 is refused.
  const struct {
    int id;
    bool valid;
  } ids[] = {{4, true},     {39, true},   {40, false}, {43, false}, {44, true},  {151, true},
             {152, false},  {163, false}, {164, true}, {165, false}, {167, false}, {196, true},
             {197, false},  {200, false}, {0, false},  {3, false},   {0x104, false}};
  for (const auto& c : ids) EXPECT_EQ(c.valid, IsValidMjID(static_cast<WORD>(c.id)) != 0) << c.id;
}

TEST(MjType, FlowersFoldIntoTwoKinds) {
  for (int t = 0; t < 256; ++t) {
    const BYTE type = static_cast<BYTE>(t);
    EXPECT_EQ(t >= 41 && t <= 48, IsMjType_Hua(type) != 0) << t;
    // 41 to 44 fold to 41 and 45 to 48 to 45; everything else, 49 included, comes back unchanged.
    const int folded = t >= 41 && t <= 44 ? 41 : t >= 45 && t <= 48 ? 45 : t;
    EXPECT_EQ(folded, ChangeMjHuaSameType(type)) << t;
  }
}

TEST(MjType, Names) {
  const struct {
    int type;
    const char* name;
  } names[] = {{1, "一饼"},  {9, "九饼"},  {11, "一条"}, {19, "九条"}, {21, "一万"}, {25, "五万"},
               {29, "九万"}, {31, "东风"}, {32, "南风"}, {33, "西风"}, {34, "北风"}, {35, "红中"},
               {36, "白板"}, {37, "发财"}, {41, "春"},   {44, "冬"},   {45, "梅"},   {48, "菊"},
               {49, "财神"}, {0, "错误"},  {10, "错误"}, {20, "错误"}, {30, "错误"}, {38, "错误"},
               {40, "错误"}, {50, "错误"}, {255, "错误"}};
  for (const auto& n : names) EXPECT_STREQ(n.name, GetMjNameByType(static_cast<BYTE>(n.type))) << n.type;

  // Names by id go through id >> 2: 45 is 一条, 151 is 发财, 164 is 春, while 165 gets 错误.
  EXPECT_STREQ("一条", GetMjNameByID(45));
  EXPECT_STREQ("发财", GetMjNameByID(151));
  EXPECT_STREQ("春", GetMjNameByID(164));
  EXPECT_STREQ("错误", GetMjNameByID(165));
  EXPECT_STREQ("错误", GetMjNameByID(0));

  const struct {
    int action;
    const char* name;
  } actions[] = {{1, "出牌"}, {2, "吃"},       {4, "碰"},       {8, "暗杠"},     {16, "明杠"},
                 {64, "自摸"}, {128, "点炮"}, {0, "无效操作"}, {3, "无效操作"}, {32, "无效操作"}};
  // Each action is one bit; 3 and 32 are not actions.
  for (const auto& a : actions) EXPECT_STREQ(a.name, GetMjActionNameByType(static_cast<BYTE>(a.action))) << a.action;
}

TEST(MjType, HuNames) {
  const struct {
    DWORD flags;
    const char* text;
  } cases[] = {
      {0, "[不能胡]"},
      {0x20, ""},
      {0x22, "[自摸]"},
      {0x42, "[自摸][打乱][十三幺]"},
      {0x09, "[点炮][4配胡][4财神]"},
      {0x10, "[清七对]"},
      {0x80, "[荒牌]"},
      {0xF00, "[清一色][混一色][门清][1张单调]"},
      {0xF000, "[4风色][财神会][硬牌][对对胡]"},
      {0x10000, ""},
      {0xFFFFFFFF,
       "[点炮][自摸][跑配][4配胡][清七对][打乱][荒牌][十三幺][清一色][混一色][门清][1张单调][4风色][财神会][硬牌]"
       "[对对胡][4财神]"},
  };
  for (const auto& c : cases) {
    // The text starts filled, so rows expecting "" show the function replaces it rather than
    // appending.
    CString text = "old text";
    GetMjHuNameByType(c.flags, text);
    EXPECT_STREQ(c.text, text) << std::hex << c.flags;
  }
}

TEST(MjType, SeatWinds) {
  const struct {
    int seat, dealer, wind;
  } cases[] = {{0, 0, 31}, {1, 0, 34}, {2, 0, 33}, {3, 0, 32}, {2, 2, 31}, {3, 2, 34},
               {0, 2, 33}, {1, 2, 32}, {4, 0, 0},  {200, 1, 0}, {0, 4, 33}, {3, 9, 33}};
  // The seat equal to the dealer gets 东风, then 北风, 西风 and 南风 for the next three seats; seat 4 and
  // seat 200 give 0.
  for (const auto& c : cases) {
    EXPECT_EQ(c.wind, GetMyFeng(static_cast<BYTE>(c.seat), static_cast<BYTE>(c.dealer)))
        << c.seat << " " << c.dealer;
  }
}

TEST(PkType, IdChecks) {
  for (int id = 0; id < 256; ++id) {
    const BYTE b = static_cast<BYTE>(id);
    // One pack is ids 4 to 56 plus 60; two packs add the same ids plus 80, so type is (id % 80) >>
    // 2, e.g. 95 gives 15 >> 2 = 3.
    const bool one = (id >= 4 && id <= 56) || id == 60;
    const bool two = one || (id >= 84 && id <= 136) || id == 140;
    EXPECT_EQ(one, IsValidPKID_1(b) != 0) << id;
    EXPECT_EQ(two, IsValidPKID_2(b) != 0) << id;
    EXPECT_EQ(id == 56 || id == 60, IsPKID_1_Wang(b) != 0) << id;
    EXPECT_EQ(id == 56 || id == 60 || id == 136 || id == 140, IsPKID_2_Wang(b) != 0) << id;
    EXPECT_EQ(id == 60 || id == 140, IsPKID_2_DaWang(b) != 0) << id;
    EXPECT_EQ(two ? (id % 80) >> 2 : 0, GetPKTypeByID_2(b)) << id;
    EXPECT_EQ(id >= 1 && id <= 15, IsValidPKType(b) != 0) << id;
    EXPECT_EQ(id == 14 || id == 15, IsPKType_Wang(b) != 0) << id;
  }
  EXPECT_EQ(3, GetPKTypeByID_2(95));
}

TEST(PkType, Names) {
  // Indexed by type: 0 is invalid, 14 and 15 are the two jokers.
  const char* const types[] = {"错误", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "小王", "大王"};
  for (int t = 0; t < 16; ++t) EXPECT_STREQ(types[t], GetPokerNameByType(static_cast<BYTE>(t))) << t;
  EXPECT_STREQ("错误", GetPokerNameByType(16));

  const struct {
    int id;
    const char* one;
    const char* two;
  } cases[] = {
      {4, "红桃A", "1红桃A"},     {5, "方片A", "1方片A"},   {6, "梅花A", "1梅花A"},  {7, "黑桃A", "1黑桃A"},
      {8, "红桃2", "1红桃2"},     {43, "黑桃10", "1黑桃10"}, {55, "黑桃K", "1黑桃K"}, {56, "小王", "1小王"},
      {60, "大王", "1大王"},      {84, "错误", "2红桃A"},    {135, "错误", "2黑桃K"}, {136, "错误", "2小王"},
      {140, "错误", "2大王"},     {0, "错误", "错误"},      {3, "错误", "错误"},    {57, "错误", "错误"},
      {59, "错误", "错误"},       {61, "错误", "错误"},     {80, "错误", "错误"},   {83, "错误", "错误"},
      {137, "错误", "错误"},      {141, "错误", "错误"},    {255, "错误", "错误"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.one, GetPokerNameByID_1(static_cast<BYTE>(c.id))) << c.id;
    EXPECT_STREQ(c.two, GetPokerNameByID_2(static_cast<BYTE>(c.id))) << c.id;
  }

  // Every valid card of two packs has its own name.
  std::set<std::string> seen;
  for (int id = 0; id < 256; ++id) {
    if (IsValidPKID_2(static_cast<BYTE>(id))) {
      EXPECT_TRUE(seen.insert(GetPokerNameByID_2(static_cast<BYTE>(id))).second) << id;
    }
  }
  // Two packs of 54 cards each, all with different names, give 108.
  EXPECT_EQ(108u, seen.size());
}
