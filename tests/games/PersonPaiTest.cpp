/*
 * Checks SPersonPai_13 and its variants, which hold one seat's tiles: a drawn tile, standing tiles
 * kept in ascending order with a per-type count array, discards, melds, flowers, and the XuZhou
 * and WenZhou joker rules. Hands are built only through the public add and delete calls, then read
 * back both as the id list (PersonHand) and as the type counts (PersonCounts), because both views
 * have to stay in step. Ids come from the shared Id(type, copy) helper, and rejected inputs are
 * checked to leave both views unchanged.
 */
#include "base/games/PersonPai.h"

#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvGameType.h"
#include "tests/games/GameTestCommon.h"

namespace {

using gametest::Id;

std::vector<int> PersonHand(SPersonPai_13& p) {
  // Copies the standing ids in their held order.
  return std::vector<int>(p.GetCurPersonHand(), p.GetCurPersonHand() + p.GetPersonHandNum());
}

using PersonCountList = std::vector<std::pair<int, int>>;

// The non-zero counts as (type, count) pairs.
PersonCountList PersonCounts(SPersonPai_13& p) {
  PersonCountList out;
  // Scans 50 type entries, the same width the meld count check uses.
  for (int t = 0; t < 50; ++t) {
    if (p.GetPersonHandPaiType()[t] != 0) out.push_back({t, p.GetPersonHandPaiType()[t]});
  }
  return out;
}

}  // namespace

TEST(PersonPai, DrawnTile) {
  SPersonPai_13 p;
  EXPECT_EQ(0, p.GetMoPai());
  EXPECT_TRUE(PersonCounts(p).empty());
  EXPECT_FALSE(p.SetMoPai(0));
  // Id 0 and ids past the last tile are rejected.
  EXPECT_FALSE(p.SetMoPai(153));  // no such tile
  EXPECT_TRUE(p.SetMoPai(Id(MJ_ZHONG, 2)));
  // Only one drawn tile can be held; a second SetMoPai fails.
  EXPECT_FALSE(p.SetMoPai(Id(MJ_FA)));  // one is already drawn
  EXPECT_EQ((PersonCountList{{MJ_ZHONG, 1}}), PersonCounts(p));
  // The drawn tile counts in the type counts and can be found by type.
  EXPECT_EQ(Id(MJ_ZHONG, 2), p.GetMjIDByType(MJ_ZHONG));
  EXPECT_TRUE(p.DelMoPai());
  EXPECT_TRUE(PersonCounts(p).empty());
  // DelMoPai reports success even when nothing was drawn.
  EXPECT_TRUE(p.DelMoPai());  // nothing drawn: still 1

  p.SetMoPai(Id(MJ_BING_3));
  // Moving the drawn tile into the standing tiles leaves its type count at 1 instead of adding it
  // a second time.
  p.ChangeMoPaiToShouPai();
  EXPECT_EQ(0, p.GetMoPai());
  EXPECT_EQ((std::vector<int>{Id(MJ_BING_3)}), PersonHand(p));
  EXPECT_EQ((PersonCountList{{MJ_BING_3, 1}}), PersonCounts(p));
}

TEST(PersonPai, StandingTiles) {
  SPersonPai_13 p;
  for (BYTE id : {Id(MJ_WAN_1, 3), Id(MJ_BING_9), Id(MJ_WAN_1, 1), Id(MJ_FENG_DONG), Id(MJ_BING_2)}) {
    EXPECT_TRUE(p.AddPersonHandPai(id));
  }
  // The tiles come back in ascending id order whatever order they were added in, so copies of one
  // type sit side by side.
  EXPECT_EQ((std::vector<int>{Id(MJ_BING_2), Id(MJ_BING_9), Id(MJ_WAN_1, 1), Id(MJ_WAN_1, 3), Id(MJ_FENG_DONG)}),
            PersonHand(p));
  EXPECT_EQ((PersonCountList{{MJ_BING_2, 1}, {MJ_BING_9, 1}, {MJ_WAN_1, 2}, {MJ_FENG_DONG, 1}}), PersonCounts(p));
  // Id 0 and flowers cannot stand in the hand.
  EXPECT_FALSE(p.AddPersonHandPai(0));
  EXPECT_FALSE(p.AddPersonHandPai(Id(MJ_HUA_CHUN, 1)));
  EXPECT_EQ(Id(MJ_FENG_DONG), p.GetLastHandPai());
  // A type lookup returns the first held copy in hand order.
  EXPECT_EQ(Id(MJ_WAN_1, 1), p.GetMjIDByType(MJ_WAN_1));
  EXPECT_EQ(0, p.GetMjIDByType(MJ_WAN_2));

  // Deletion matches the exact id, not the type.
  EXPECT_FALSE(p.DelPersonHandPai(Id(MJ_WAN_1, 2)));  // that copy is not held
  EXPECT_TRUE(p.DelPersonHandPai(Id(MJ_BING_9)));
  EXPECT_EQ((std::vector<int>{Id(MJ_BING_2), Id(MJ_WAN_1, 1), Id(MJ_WAN_1, 3), Id(MJ_FENG_DONG)}), PersonHand(p));
  EXPECT_EQ(0, p.GetCurPersonHand()[4]);  // the freed place is cleared

  // Removes the given number of copies of the type and returns the last id removed, here copy 3
  // after copy 1.
  EXPECT_EQ(Id(MJ_WAN_1, 3), p.DelPersonHandPai_ByType(MJ_WAN_1, 2));
  EXPECT_EQ(0, p.GetMjIDByType(MJ_WAN_1));
  // Asking for two with one standing: 0, and the one is gone anyway.
  EXPECT_EQ(0, p.DelPersonHandPai_ByType(MJ_BING_2, 2));
  EXPECT_EQ((std::vector<int>{Id(MJ_FENG_DONG)}), PersonHand(p));
  // A count of 0, a count above what is held, or a type not held all return 0, and the 东风 survives
  // all three calls.
  EXPECT_EQ(0, p.DelPersonHandPai_ByType(MJ_FENG_DONG, 0));
  EXPECT_EQ(0, p.DelPersonHandPai_ByType(MJ_FENG_DONG, 5));
  EXPECT_EQ(0, p.DelPersonHandPai_ByType(38, 1));
  EXPECT_EQ(Id(MJ_FENG_DONG), p.DelPersonHandPai_ByType(MJ_FENG_DONG, 1));
  EXPECT_EQ(0, p.GetLastHandPai());

  // Seventeen standing: no more, and a drawn tile cannot join them.
  for (int k = 0; k < 17; ++k) ASSERT_TRUE(p.AddPersonHandPai(Id(1 + k / 4 % 9, k % 4)));
  EXPECT_FALSE(p.AddPersonHandPai(Id(MJ_FA)));
  EXPECT_TRUE(p.SetMoPai(Id(MJ_FA)));
  // With 17 already standing, the drawn tile is dropped: the draw slot clears and its type count
  // falls back to 0.
  p.ChangeMoPaiToShouPai();
  EXPECT_EQ(0, p.GetMoPai());
  EXPECT_EQ(0, p.GetPersonHandPaiType()[MJ_FA]);
  EXPECT_EQ(17, p.GetPersonHandNum());

  p.ClearAllPersonHandPai();
  EXPECT_EQ(0, p.GetPersonHandNum());
  EXPECT_TRUE(PersonCounts(p).empty());
  // A count change of a type beyond the array is ignored.
  p.AddPersonHandPaiType(200);
  p.DelPersonHandPaiType(50);
  EXPECT_TRUE(PersonCounts(p).empty());
}

TEST(PersonPai, Discards) {
  SPersonPai_13 p;
  // With no discards, deleting the last one fails and reading it gives 0.
  EXPECT_FALSE(p.DelLastPostPai());
  EXPECT_EQ(0, p.GetLastPostPai());
  // Forty discards are the limit; ids 4 to 43 are added.
  for (int k = 0; k < 40; ++k) ASSERT_TRUE(p.AddPostPai(static_cast<BYTE>(4 + k)));
  EXPECT_FALSE(p.AddPostPai(Id(MJ_FA)));
  EXPECT_EQ(40, p.GetPostPaiNum());
  EXPECT_EQ(43, p.GetLastPostPai());
  // Deleting the last discard zeroes its slot, and 42 becomes the last.
  EXPECT_TRUE(p.DelLastPostPai());
  EXPECT_EQ(42, p.GetLastPostPai());
  EXPECT_EQ(0, p.GetPostPai()[39]);
  p.ClearAllPostPai();
  EXPECT_EQ(0, p.GetPostPaiNum());
  EXPECT_EQ(0, p.GetPostPai()[0]);
}

TEST(PersonPai, Melds) {
  SPersonPai_13 p;
  const struct {
    int seat, kind;
    bool ok;
  } adds[] = {{4, MJ_ACTION_PENG, false}, {1, 0, false},  {1, MJ_ACTION_CHU, false}, {1, 64, false},
              {1, MJ_ACTION_CHI, true},   {2, MJ_ACTION_PENG, true}, {3, MJ_ACTION_ANGANG, true}};
  for (const auto& a : adds) {
    // The chow gets three consecutive 饼, the pung the same id three times, and the concealed kong
    // four 红中 with a fourth id only for that kind.
    const BYTE first = a.kind == MJ_ACTION_CHI ? Id(MJ_BING_4) : a.kind == MJ_ACTION_PENG ? Id(MJ_BING_4, 1) : Id(MJ_ZHONG);
    const BYTE second = a.kind == MJ_ACTION_CHI ? Id(MJ_BING_5) : first;
    const BYTE third = a.kind == MJ_ACTION_CHI ? Id(MJ_BING_6) : first;
    EXPECT_EQ(a.ok, p.AddPersonEat(static_cast<BYTE>(a.seat), a.kind, first, second, third,
                                   a.kind == MJ_ACTION_ANGANG ? first : 0) != 0)
        << a.seat << " " << a.kind;
  }
  EXPECT_EQ(3, p.GetEatTimes());
  EXPECT_TRUE(p.IsHaveChi());
  EXPECT_EQ(MJ_ACTION_PENG, p.GetEatTypes(1));
  EXPECT_EQ(2, p.GetEatPlayerPos(1));

  BYTE counts[50];
  // The 0x77 fill shows the call overwrites all 50 entries, zeros included.
  memset(counts, 0x77, sizeof(counts));
  EXPECT_TRUE(p.GetHandPaiType_Chi(counts));
  BYTE expected[50] = {};
  // The chow and the pung both hold 四饼, so their counts add up to 4; the concealed kong counts all
  // four 红中.
  expected[MJ_BING_4] = 1 + 3;
  expected[MJ_BING_5] = 1;
  expected[MJ_BING_6] = 1;
  expected[MJ_ZHONG] = 4;
  EXPECT_EQ(0, memcmp(expected, counts, 50));
  EXPECT_FALSE(p.GetHandPaiType_Chi(nullptr));

  // The chow also starts with a 四饼, but only the pung becomes a kong.
  EXPECT_TRUE(p.ChangePengToGang(Id(MJ_BING_4, 3)));
  EXPECT_EQ(MJ_ACTION_MINGGANG, p.GetEatTypes(1));
  EXPECT_EQ(Id(MJ_BING_4, 3), p.GetEat(1)[3]);
  EXPECT_EQ(MJ_ACTION_CHI, p.GetEatTypes(0));
  // No pung of that type is left, so a second upgrade fails.
  EXPECT_FALSE(p.ChangePengToGang(Id(MJ_BING_4, 2)));

  // An index past the melds reads as no meld.
  for (int bad : {-1, 3, 5, 1000}) {
    // Index 3 is past the three melds even though it fits the capacity; all of these read as kind
    // 0, seat 255 and four zero bytes.
    EXPECT_EQ(0, p.GetEatTypes(bad));
    EXPECT_EQ(255, p.GetEatPlayerPos(bad));
    const BYTE* none = p.GetEat(bad);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none[0] | none[1] | none[2] | none[3]);
  }

  // Two more pungs bring the count to five.
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(p.AddPersonEat(0, MJ_ACTION_PENG, 8, 9, 10, 0));
  EXPECT_FALSE(p.AddPersonEat(0, MJ_ACTION_PENG, 8, 9, 10, 0));  // five is the most
  p.m_byEatType[4] = 3;                                          // a kind no meld has
  // A meld of an unrecognised kind makes the count call fail.
  EXPECT_FALSE(p.GetHandPaiType_Chi(counts));
  p.ClearAllEat();
  EXPECT_EQ(0, p.GetEatTimes());
  EXPECT_FALSE(p.IsHaveChi());
  // After clearing the melds, the count call succeeds again.
  EXPECT_TRUE(p.GetHandPaiType_Chi(counts));

  // 0x101 reads back as 1.
  p.SetMeTing(0x101);
  p.SetMeHu(1);
  EXPECT_EQ(1, p.IsMeTing());
  // The copy carries the hu flag, and a Reset of the copy leaves the original's ting flag alone.
  SPersonPai_13 copy(p);
  EXPECT_EQ(1, copy.IsMeHu());
  copy.Reset();
  EXPECT_EQ(0, copy.IsMeTing());
  EXPECT_EQ(1, p.IsMeTing());
}

TEST(PersonPai, Flowers) {
  SPersonPai_13_Hua p;
  // Id 0 is refused, while a 白板 is taken as a flower.
  EXPECT_FALSE(p.AddHua(0));
  for (BYTE id : {Id(MJ_HUA_MEI), Id(MJ_BAI, 2), Id(MJ_HUA_CHUN), Id(MJ_HUA_JU), Id(MJ_HUA_DONG)}) {
    EXPECT_TRUE(p.AddHua(id));
  }
  EXPECT_EQ(5, p.GetHuaNum());
  // Flowers are kept in ascending id order: 白板 first and 菊 last of these five.
  EXPECT_EQ(Id(MJ_BAI, 2), p.m_byHua[0]);
  EXPECT_EQ(Id(MJ_HUA_JU), p.m_byHua[4]);
  // The five flowers split 1, 2, 2 over the three colour counters.
  EXPECT_EQ(1, p.GetHuaNum_Bai());
  EXPECT_EQ(2, p.GetHuaNum_Hong());
  EXPECT_EQ(2, p.GetHuaNum_Hei());
  EXPECT_TRUE(PersonCounts(p).empty());  // flowers are not counted
  // With five held, seven more fill the list and the next one is refused.
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(p.AddHua(Id(MJ_BAI)));
  EXPECT_FALSE(p.AddHua(Id(MJ_BAI)));
  p.Reset();
  EXPECT_EQ(0, p.GetHuaNum());
  EXPECT_EQ(0, p.m_byHua[0]);
}

TEST(PersonPai, XuZhouJokerAndWhiteDragon) {
  SPersonPai_XuZhou p;
  p.SetPeiZiType(MJ_BING_5);
  for (BYTE id : {Id(MJ_BING_6), Id(MJ_BAI, 1), Id(MJ_BING_5, 2), Id(MJ_BING_4, 3), Id(MJ_BING_5, 0)}) {
    EXPECT_TRUE(p.AddPersonHandPai(id));
  }
  // Jokers first; the 白板 sorts as 五饼 copy 1 (id 21), between 四饼 and 六饼.
  EXPECT_EQ((std::vector<int>{Id(MJ_BING_5, 0), Id(MJ_BING_5, 2), Id(MJ_BING_4, 3), Id(MJ_BAI, 1), Id(MJ_BING_6)}),
            PersonHand(p));
  // Only the real 五饼 are jokers; the 白板 stands in their type's count.
  EXPECT_EQ(2, p.GetPeiZiNum());
  EXPECT_EQ((PersonCountList{{MJ_BING_4, 1}, {MJ_BING_5, 1}, {MJ_BING_6, 1}}), PersonCounts(p));
  // Looking up 五饼 finds the 白板, since the real ones are jokers.
  EXPECT_EQ(Id(MJ_BAI, 1), p.GetMjIDByType(MJ_BING_5));
  EXPECT_EQ(Id(MJ_BING_5, 0), p.GetPeiZiID());

  EXPECT_TRUE(p.SetMoPai(Id(MJ_BING_5, 3)));
  // A drawn joker counts only in the WithMoPai total, never in the type counts.
  EXPECT_EQ(3, p.GetPeiZiNum_WithMoPai());
  EXPECT_EQ((PersonCountList{{MJ_BING_4, 1}, {MJ_BING_5, 1}, {MJ_BING_6, 1}}), PersonCounts(p));
  p.DelMoPai();

  // Deleting one joker lowers the joker count; deleting the 白板 removes its 五饼 count.
  EXPECT_TRUE(p.DelPersonHandPai(Id(MJ_BING_5, 2)));
  EXPECT_EQ(1, p.GetPeiZiNum());
  EXPECT_TRUE(p.DelPersonHandPai(Id(MJ_BAI, 1)));
  EXPECT_EQ((PersonCountList{{MJ_BING_4, 1}, {MJ_BING_6, 1}}), PersonCounts(p));

  // Conversion keeps the copy number and swaps only between 白板 and the joker type; other ids pass
  // through unchanged.
  EXPECT_EQ(Id(MJ_BING_5, 2), p.Change_Baiban_To_Pei(Id(MJ_BAI, 2)));
  EXPECT_EQ(Id(MJ_BING_6), p.Change_Baiban_To_Pei(Id(MJ_BING_6)));
  EXPECT_EQ(Id(MJ_BAI, 3), p.Change_Pei_To_Baiban(Id(MJ_BING_5, 3)));
  EXPECT_EQ(Id(MJ_BING_4), p.Change_Pei_To_Baiban(Id(MJ_BING_4)));
  EXPECT_EQ(MJ_BING_5, p.Change_Baiban_To_Pei_Type(MJ_BAI));
  EXPECT_EQ(MJ_BAI, p.Change_Pei_To_Baiban_Type(MJ_BING_5));
  EXPECT_EQ(MJ_ZHONG, p.Change_Pei_To_Baiban_Type(MJ_ZHONG));

  // Clearing the hand also clears the joker type and the joker id.
  p.ClearAllPersonHandPai();
  EXPECT_EQ(0, p.GetPeiZiType());
  EXPECT_EQ(0, p.GetPeiZiNum());
  EXPECT_EQ(0, p.GetPeiZiID());
  // Without a joker type the 白板 keeps its own place and slot 0 stays empty.
  EXPECT_EQ(2, p.Change_Baiban_To_Pei(Id(MJ_BAI, 2)));
  EXPECT_TRUE(p.AddPersonHandPai(Id(MJ_BAI)));
  EXPECT_EQ((PersonCountList{{MJ_BAI, 1}}), PersonCounts(p));
}

TEST(PersonPai, WenZhouTwoJokerTypes) {
  SPersonPai_WenZhou p;
  p.SetPeiZiType1(MJ_HUA_CHUN);
  p.SetPeiZiType2(MJ_BING_5);
  // Id 1 has type 0 and is refused.
  EXPECT_FALSE(p.AddPersonHandPai(1));
  for (BYTE id : {Id(MJ_WAN_2), Id(MJ_BING_5, 1), Id(MJ_HUA_XIA), Id(MJ_BING_1), Id(MJ_HUA_CHUN), Id(MJ_BING_5, 3)}) {
    EXPECT_TRUE(p.AddPersonHandPai(id));
  }
  // 夏 folds with 春: both are jokers of type 1, in front.
  EXPECT_EQ((std::vector<int>{Id(MJ_HUA_CHUN), Id(MJ_HUA_XIA), Id(MJ_BING_5, 3), Id(MJ_BING_5, 1), Id(MJ_BING_1),
                              Id(MJ_WAN_2)}),
            PersonHand(p));
  EXPECT_EQ(2, p.GetPeiZiNum1());
  EXPECT_EQ(2, p.GetPeiZiNum2());
  EXPECT_EQ(4, p.GetPeiZiNum());
  // Jokers of both types stay out of the type counts.
  EXPECT_EQ((PersonCountList{{MJ_BING_1, 1}, {MJ_WAN_2, 1}}), PersonCounts(p));
  // Type 1 is a flower, so any other flower counts as a joker too, except 梅.
  EXPECT_TRUE(p.IsPeiZi(MJ_HUA_DONG));
  EXPECT_FALSE(p.IsPeiZi(MJ_HUA_MEI));

  EXPECT_TRUE(p.SetMoPai(Id(MJ_BING_5, 0)));
  // The drawn 五饼 raises only the type-2 and total WithMoPai counts.
  EXPECT_EQ(5, p.GetPeiZiNum_WithMoPai());
  EXPECT_EQ(2, p.GetPeiZiNum1_WithMoPai());
  EXPECT_EQ(3, p.GetPeiZiNum2_WithMoPai());
  p.DelMoPai();

  EXPECT_TRUE(p.DelPersonHandPai(Id(MJ_HUA_XIA)));
  EXPECT_TRUE(p.DelPersonHandPai(Id(MJ_BING_5, 1)));
  EXPECT_EQ(1, p.GetPeiZiNum1());
  EXPECT_EQ(1, p.GetPeiZiNum2());
  // The remaining type-1 joker is reported first.
  EXPECT_EQ(Id(MJ_HUA_CHUN), p.GetPeiZiID());
  EXPECT_TRUE(p.DelPersonHandPai(Id(MJ_BING_1)));
  EXPECT_EQ((PersonCountList{{MJ_WAN_2, 1}}), PersonCounts(p));

  p.ClearAllPersonHandPai();
  EXPECT_EQ(0, p.GetPeiZiType1());
  EXPECT_EQ(0, p.GetPeiZiNum());

  for (int t = 0; t < 50; ++t) {
    // Across types 0-49, only 白板 and types 41-48 are flowers here.
    EXPECT_EQ(t == MJ_BAI || (t >= 41 && t <= 48), IsHua_WenZhou(static_cast<BYTE>(t)) != 0) << t;
  }
}
