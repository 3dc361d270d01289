/*
 * Checks the wall code: RandBelow's uniform draws, ShuffleBytes' permutations, RandPaiCheng_136
 * reshuffling a wall from its current order, and the SPaiCheng wall types' draws, replacement
 * draws, live-wall bounds, draw-game and joker-indicator rules. Each statistical test seeds rand()
 * with srand so every run sees one fixed sequence, and compares a chi-square statistic with the p
 * = 0.001 critical value for its degrees of freedom. Most wall tests first call InitPaiCheng,
 * which lays the wall out in ascending id order, so LaidSlot can predict where any tile sits.
 * Positions outside the wall, large or negative, are checked to wrap by the wall's length.
 */
#include "base/games/PaiCheng.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/games/OrvGameType.h"
#include "base/games/OrvShuffle.h"
#include "tests/games/GameTestCommon.h"

namespace {

// Pearson's statistic of observed counts against one expected count.
double ChiSquare(const std::vector<int>& observed, double expected) {
  // Each term is (o - e)^2 / e; for example observed {12, 8} against 10 gives 0.4 + 0.4 = 0.8.
  double sum = 0;
  for (int o : observed) sum += (o - expected) * (o - expected) / expected;
  return sum;
}

// Copies the slots into a vector so walls compare with EXPECT_EQ and print their contents on
// failure.
std::vector<BYTE> WallTiles(const BYTE* tiles, int n) { return std::vector<BYTE>(tiles, tiles + n); }

// Takes the vector by value, so the caller's order is left as it was.
std::vector<BYTE> Sorted(std::vector<BYTE> v) {
  std::sort(v.begin(), v.end());
  return v;
}

using gametest::Id;

// Where a laid-out (id order) wall keeps a tile of the 34 kinds.
int LaidSlot(int type, int copy) {
  // Suited types below 30 are read as suit * 10 + face with faces 1-9, giving ranks 0-26; types
  // from 31 give ranks 27 on. For example type 15, copy 2: rank 1 * 9 + 5 - 1 = 13, slot 13 * 4 +
  // 2 = 54; type 31, copy 0: rank 27, slot 108.
  const int rank = type < 30 ? type / 10 * 9 + type % 10 - 1 : 27 + type - 31;
  return rank * 4 + copy;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shuffles

TEST(Shuffle, DrawsAreUniformEvenWhereAPlainRemainderIsNot) {
  // rand() gives 0-32767: for n = 20000 a plain remainder makes 0-12767
  // twice as likely as the rest.
  srand(5);
  // Each bucket covers n / buckets = 1000 values, so 200000 draws expect 10000 per bucket.
  const int n = 20000, buckets = 20, draws = 200000;
  std::vector<int> seen(buckets);
  for (int i = 0; i < draws; ++i) {
    const int v = RandBelow(n);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, n);
    ++seen[v / (n / buckets)];
  }
  EXPECT_LT(ChiSquare(seen, draws / buckets), 43.8);  // 19 degrees of freedom, p = 0.001
  // A bound of 0, a bound above rand()'s 32768 values, and a bound of 1 must all give 0.
  EXPECT_EQ(0, RandBelow(0));
  EXPECT_EQ(0, RandBelow(32769));
  EXPECT_EQ(0, RandBelow(1));
  // 32768 is exactly the size of rand()'s range, so every draw has to stay below it.
  srand(5);
  for (int i = 0; i < 1000; ++i) ASSERT_LT(RandBelow(32768), 32768);
}

TEST(Shuffle, EveryOrderOfFourIsEquallyLikely) {
  srand(11);
  // Each order is read as a base-4 number, giving 256 possible codes of which only the 24
  // permutations of 0-3 should ever appear.
  std::vector<int> seen(256);
  const int rounds = 48000;
  for (int i = 0; i < rounds; ++i) {
    BYTE items[4] = {0, 1, 2, 3};
    ShuffleBytes(items, 4);
    ++seen[items[0] * 64 + items[1] * 16 + items[2] * 4 + items[3]];
  }
  std::vector<int> orders;
  for (int code = 0; code < 256; ++code) {
    if (seen[code] > 0) orders.push_back(seen[code]);
  }
  // A lost or repeated value would produce a code outside the 24 permutations and raise this
  // count.
  ASSERT_EQ(24u, orders.size());
  // 48000 rounds over 24 orders expects 2000 of each.
  EXPECT_LT(ChiSquare(orders, rounds / 24.0), 49.7);  // 23 degrees of freedom, p = 0.001
  ShuffleBytes(nullptr, 4);                          // ignored
}

// From one starting order, a tile ends anywhere alike. (Swapping each place
// with any place instead puts the last tile at some places 1.4 times as
// often as at others: a statistic near 900 here.)
TEST(Shuffle, FromOneOrderEachItemEndsAnywhereAlike) {
  srand(17);
  const int rounds = 136 * 200;
  // 67 starts mid-array and 135 at the very end; 200 rounds per place expects 200 landings in
  // each.
  for (int item : {67, 135}) {
    std::vector<int> where(136);
    for (int i = 0; i < rounds; ++i) {
      BYTE items[136];
      for (int k = 0; k < 136; ++k) items[k] = static_cast<BYTE>(k);
      ShuffleBytes(items, 136);
      ++where[std::find(items, items + 136, item) - items];
    }
    EXPECT_LT(ChiSquare(where, rounds / 136.0), 190.0) << item;  // 135 degrees of freedom, p = 0.001
  }
}

TEST(Shuffle, EachTileLandsAnywhereInTheWallAlike) {
  srand(3);
  SPaiCheng_17 wall;
  const int deals = 136 * 200;
  std::vector<int> where(136);
  // The same wall is reused, so each shuffle starts from the order the previous one left.
  for (int i = 0; i < deals; ++i) {
    RandPaiCheng_136(&wall);
    const BYTE* at = std::find(wall.m_byPai, wall.m_byPai + 136, Id(MJ_BING_1));
    ASSERT_NE(wall.m_byPai + 136, at);
    ++where[at - wall.m_byPai];
  }
  EXPECT_LT(ChiSquare(where, deals / 136.0), 190.0);  // 135 degrees of freedom, p = 0.001
}

TEST(Shuffle, AGivenRandSequenceGivesAGivenDealFromTheLastOrder) {
  SPaiCheng_17 first;
  srand(7);
  RandPaiCheng_136(&first);
  // The next shuffle continues from the order just dealt.
  std::vector<BYTE> expected = WallTiles(first.m_byPai, 136);
  srand(9);
  // Rebuilds the expected deal by hand: from slot 135 down to 1, slot i swaps with RandBelow(i +
  // 1), starting from the first deal's order.
  for (int i = 135; i > 0; --i) std::swap(expected[i], expected[RandBelow(i + 1)]);
  SPaiCheng_17 second;
  // Non-tile fields get values here so that the next checks can show the shuffle leaves them
  // alone.
  second.m_nEndPos = 77;
  second.m_byHuPos = 2;
  srand(9);
  RandPaiCheng_136(&second);
  EXPECT_EQ(expected, WallTiles(second.m_byPai, 136));
  EXPECT_EQ(77, second.m_nEndPos);  // nothing else of the wall changes
  EXPECT_EQ(2, second.m_byHuPos);
  // Proves the second shuffle actually moved tiles rather than repeating the first order.
  EXPECT_NE(WallTiles(first.m_byPai, 136), WallTiles(second.m_byPai, 136));

  // A wall never laid out still receives every tile.
  SPaiCheng_17 laid;
  laid.InitPaiCheng();
  // The laid-out wall is sorted, so matching it against the sorted shuffle shows the shuffled wall
  // holds each of the 136 ids exactly once.
  EXPECT_EQ(WallTiles(laid.m_byPai, 136), Sorted(WallTiles(second.m_byPai, 136)));
  // The 144-slot wall adds 8 flowers; WashPaiCheng on a wall never laid out must still produce the
  // full set.
  SPaiCheng_18 big, bigLaid;
  bigLaid.InitPaiCheng();
  big.WashPaiCheng();
  EXPECT_EQ(WallTiles(bigLaid.m_byPai, 144), Sorted(WallTiles(big.m_byPai, 144)));
}

// ---------------------------------------------------------------------------
// Walls

TEST(PaiCheng, ConstructionResetAndLayout) {
  SPaiCheng_17 wall;
  EXPECT_EQ(0, memcmp(kPaiChengStateDefault, wall.m_byState, 6));
  EXPECT_EQ(MJ_NO_SEAT, wall.m_byHuPos);
  EXPECT_FALSE(wall.IsHu());
  wall.InitPaiCheng();
  std::vector<BYTE> ids = WallTiles(wall.m_byPai, 136);
  // The laid wall starts at id 4 and ends at 151, so no slot holds id 0 to 3.
  EXPECT_EQ(4, ids.front());
  EXPECT_EQ(151, ids.back());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // No id in the 136-slot wall has a type above MJ_FA, so no flowers get in.
  for (BYTE id : ids) EXPECT_TRUE(IsValidMjID(id) && (id >> 2) <= MJ_FA) << int(id);

  SPaiCheng_18 big;
  big.InitPaiCheng();
  // The eight flower ids fill slots 136-143, after the 136 ordinary tiles.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Id(MJ_HUA_CHUN + k), big.m_byPai[136 + k]);
  // 144 slots make 72 stacks of two.
  EXPECT_EQ(72, big.GetPaiDunNum());
  // Slot 0 emptied leaves stack 0 with one tile; slots 2 and 3 emptied leave stack 1 with none.
  // Full stacks drop to 70, and counting the single as well gives 71.
  big.m_byPai[0] = 0;
  big.m_byPai[3] = 0;
  big.m_byPai[2] = 0;
  EXPECT_EQ(70, big.GetPaiDunNum());
  EXPECT_EQ(71, big.GetPaiDunNum_WithDan());

  wall.m_nEndPos = 5;
  wall.m_nZhuaPos = 9;
  wall.m_byState[0] = 7;
  wall.SetHu(3);
  EXPECT_TRUE(wall.IsHu());
  // The copy must carry the tiles, the draw position and the winner's seat.
  SPaiCheng_17 copy(wall);
  EXPECT_EQ(0, memcmp(copy.m_byPai, wall.m_byPai, 136));
  EXPECT_EQ(9, copy.m_nZhuaPos);
  EXPECT_EQ(3, copy.GetHuPlayerPos());
  // Reset empties tiles and both positions, restores the default state bytes and clears the
  // winner's seat.
  wall.Reset();
  EXPECT_EQ(0, wall.m_byPai[10]);
  EXPECT_EQ(0, wall.m_nEndPos);
  EXPECT_EQ(0, wall.m_nZhuaPos);
  EXPECT_EQ(0, memcmp(kPaiChengStateDefault, wall.m_byState, 6));
  EXPECT_EQ(MJ_NO_SEAT, wall.GetHuPlayerPos());

  SPaiCheng_XuZhou xu;
  // Both extra bytes of the XuZhou wall start at 1, and Reset brings them back to 1 while clearing
  // the joker.
  EXPECT_EQ(1, xu.m_byExtra[0]);
  EXPECT_EQ(1, xu.m_byExtra[1]);
  xu.m_byPeiZi = 9;
  xu.m_byExtra[0] = 0;
  xu.Reset();
  EXPECT_EQ(0, xu.m_byPeiZi);
  EXPECT_EQ(1, xu.m_byExtra[0]);
}

TEST(PaiCheng, OrdinaryDraws) {
  SPaiCheng_17 wall;
  wall.InitPaiCheng();
  // Slot 10 is emptied so the draw must step over it to slot 11, empty that slot, and leave the
  // position at 12.
  wall.m_nZhuaPos = 10;
  wall.m_byPai[10] = 0;
  const BYTE next = wall.m_byPai[11];
  EXPECT_EQ(next, wall.GetMoPai());  // an empty slot is skipped
  EXPECT_EQ(0, wall.m_byPai[11]);
  EXPECT_EQ(12, wall.m_nZhuaPos);

  // Drawing the last slot wraps the draw position back to 0.
  wall.m_nZhuaPos = 135;
  const BYTE last = wall.m_byPai[135];
  EXPECT_EQ(last, wall.GetMoPai());
  EXPECT_EQ(0, wall.m_nZhuaPos);

  // An all-empty wall returns 0 and leaves the draw position where it was.
  SPaiCheng_17 empty;
  empty.m_nZhuaPos = 50;
  EXPECT_EQ(0, empty.GetMoPai());
  EXPECT_EQ(50, empty.m_nZhuaPos);

  // A draw position from a server beyond the wall still draws inside it.
  wall.InitPaiCheng();
  wall.m_nZhuaPos = 1000;  // slot 1000 % 136 = 48
  EXPECT_EQ(wall.m_byPai[48], wall.GetMaJiang(1000));
  const BYTE at48 = wall.m_byPai[48];
  EXPECT_EQ(at48, wall.GetMoPai());
  // After the draw the position is stored wrapped as 49, not 1001.
  EXPECT_EQ(49, wall.m_nZhuaPos);
  wall.m_nZhuaPos = -3;  // slot 133
  const BYTE at133 = wall.m_byPai[133];
  EXPECT_EQ(at133, wall.GetMoPai());
  EXPECT_EQ(134, wall.m_nZhuaPos);
}

TEST(PaiCheng, ReplacementDrawsFromTheBack) {
  SPaiCheng_17 wall;
  wall.InitPaiCheng();
  short slot = -1;
  // With the end at 0, the back of the wall is the slot before it, wrapping to 135.
  wall.m_nEndPos = 0;
  const BYTE back = wall.m_byPai[135];
  EXPECT_EQ(back, wall.GetBuPai(1, slot));
  EXPECT_EQ(135, slot);
  EXPECT_EQ(0, wall.m_byPai[135]);
  EXPECT_EQ(0, wall.m_nEndPos);  // the end does not move
  // The second tile from the back skips the slot just emptied.
  const BYTE third = wall.m_byPai[133];
  EXPECT_EQ(third, wall.GetBuPai(2, slot));
  EXPECT_EQ(133, slot);
  slot = 99;
  // A count of 0 returns 0 and leaves the slot argument untouched.
  EXPECT_EQ(0, wall.GetBuPai(0, slot));
  EXPECT_EQ(99, slot);

  SPaiCheng_17 few;
  few.m_byPai[3] = Id(MJ_ZHONG);
  few.m_nEndPos = 10;
  // Only one tile is left, so asking for the second from the back fails and the tile stays in
  // place.
  EXPECT_EQ(0, few.GetBuPai(2, slot));
  EXPECT_EQ(Id(MJ_ZHONG), few.m_byPai[3]);
  few.m_nEndPos = -300;  // from a server: slot 108
  // Counting back from slot 108, slots 107 to 4 are empty, so the first tile found is at slot 3.
  EXPECT_EQ(Id(MJ_ZHONG), few.GetBuPai(1, slot));
  EXPECT_EQ(3, slot);

  SPaiCheng_18 big;
  big.InitPaiCheng();
  big.m_nEndPos = 0;
  // The 144-slot wall wraps by its own length, so the back slot is 143, which holds the last
  // flower.
  EXPECT_EQ(Id(MJ_HUA_JU), big.GetBuPai(1, slot));
  EXPECT_EQ(143, slot);
}

TEST(PaiCheng, LiveWallAndArranging) {
  SPaiCheng_17 wall;
  wall.m_nEndPos = 100;
  wall.m_nZhuaPos = 120;
  // When the end lies behind the draw position, End adds 136 so that End is never below Begin: 100
  // < 120 gives 236.
  EXPECT_EQ(120, wall.Begin());
  EXPECT_EQ(236, wall.End());
  wall.m_nZhuaPos = 20;
  EXPECT_EQ(100, wall.End());

  wall.InitPaiCheng();
  wall.m_nZhuaPos = 20;
  wall.m_nEndPos = 100;
  const BYTE drawn = wall.m_byPai[20];
  // With draws from 20 and the end at 100, the live wall is slots 20-99; the laid slot of this
  // copy must fall in that range.
  const int at = LaidSlot(MJ_WAN_5, 2);  // in the live wall
  ASSERT_EQ(Id(MJ_WAN_5, 2), wall.m_byPai[at]);
  wall.m_byPai[at - 2] = wall.m_byPai[at - 1] = 0;  // the earlier copies are gone
  // ChangeNext swaps a live copy of the type into the draw slot 20, and the tile that was there
  // goes to the copy's old slot.
  EXPECT_TRUE(wall.ChangeNext(MJ_WAN_5));
  EXPECT_EQ(Id(MJ_WAN_5, 2), wall.m_byPai[20]);
  EXPECT_EQ(drawn, wall.m_byPai[at]);

  // Only taken slots and tiles behind the end hold 发财: nothing changes.
  SPaiCheng_17 before = wall;
  for (int copy = 0; copy < 4; ++copy) ASSERT_EQ(Id(MJ_FA, copy), wall.m_byPai[LaidSlot(MJ_FA, copy)]);
  EXPECT_FALSE(wall.ChangeNext(MJ_FA));
  EXPECT_EQ(0, memcmp(before.m_byPai, wall.m_byPai, 136));

  // Slot 137 wraps to 1, so slots 0 and 1 are swapped.
  wall.ChangeMaJiang(0, 136 + 1);  // positions wrap
  EXPECT_EQ(before.m_byPai[1], wall.m_byPai[0]);
  // 136 * 3 wraps to slot 0.
  wall.SetMaJiang(136 * 3, 0);
  EXPECT_EQ(0, wall.GetMaJiang(0));

  SPaiCheng_17 bits;
  bits.m_byPai[0] = bits.m_byPai[9] = bits.m_byPai[135] = 8;
  // The stale byte checks that the whole bitmap gets rewritten.
  bits.m_byPaiBit[5] = 0xFF;
  bits.FlushPaiChengToBit();
  // A filled slot k sets bit k % 8 of byte k / 8: slot 9 gives byte 1 bit 1 (0x02), and slot 135
  // gives byte 16 bit 7 (0x80).
  BYTE expected[17] = {};
  expected[0] = 0x01;
  expected[1] = 0x02;
  expected[16] = 0x80;
  EXPECT_EQ(0, memcmp(expected, bits.m_byPaiBit, 17));
}

TEST(PaiCheng, DrawGameWhenFewerThanSixFullStacksRemain) {
  SPaiCheng_DaZhong wall;
  wall.InitPaiCheng();
  // A full wall is not a draw game.
  wall.m_nEndPos = 40;
  EXPECT_FALSE(wall.IsHuangPai());
  // Keep six full stacks (one of them split in two halves elsewhere).
  for (int s = 0; s < 136; ++s) wall.m_byPai[s] = 0;
  // Stacks 3, 10, 20, 30, 40 and 60 (slots 2k and 2k + 1) are full; slot 101 is a lone half stack.
  for (int k : {3, 10, 20, 30, 40, 60}) wall.m_byPai[2 * k] = wall.m_byPai[2 * k + 1] = 8;
  wall.m_byPai[101] = 8;
  EXPECT_FALSE(wall.IsHuangPai());
  // This breaks stack 60, leaving five full stacks plus lone tiles at 101 and 120; lone tiles in
  // different stacks are not added together.
  wall.m_byPai[121] = 0;
  EXPECT_TRUE(wall.IsHuangPai());
  wall.m_nEndPos = -7;  // from a server: still counts inside the wall
  EXPECT_TRUE(wall.IsHuangPai());

  SPaiCheng_XuZhou xu;
  // An empty XuZhou wall is a draw at once, while the plain and WenZhou walls report no draw even
  // when empty.
  EXPECT_TRUE(xu.IsHuangPai());
  SPaiCheng_17 plain;
  EXPECT_FALSE(plain.IsHuangPai());
  SPaiCheng_WenZhou wen;
  EXPECT_FALSE(wen.IsHuangPai());
}

TEST(PaiCheng, JokerIndicator) {
  SPaiCheng_XuZhou wall;
  wall.m_nEndPos = 4;
  wall.m_byPai[134] = Id(MJ_TIAO_9, 1);
  // The indicator slot is the end minus two per stack, wrapped: 4 - 6 = -2, so slot 134. A 九条
  // there makes 一条 the joker.
  EXPECT_EQ(MJ_TIAO_1, wall.CalcPeiZi(3));
  EXPECT_EQ(134, wall.m_byPeiZiPos);
  EXPECT_EQ(MJ_TIAO_1, wall.m_byPeiZi);

  // An empty indicator slot returns 0 and leaves the joker and its position from before.
  wall.m_byPai[134] = 0;  // an empty slot changes nothing
  EXPECT_EQ(0, wall.CalcPeiZi(3));
  EXPECT_EQ(134, wall.m_byPeiZiPos);
  EXPECT_EQ(MJ_TIAO_1, wall.m_byPeiZi);

  wall.m_byPai[10] = Id(MJ_BAI);
  wall.m_nEndPos = 16;
  // End 16 minus 6 is slot 10, which holds 白板, giving 红中.
  EXPECT_EQ(MJ_ZHONG, wall.CalcPeiZi(3));
  // Counts and positions from a server stay inside the wall.
  wall.m_nEndPos = 30000;
  wall.CalcPeiZi(-70000);
  wall.m_nEndPos = -30000;
  wall.CalcPeiZi(1000000);

  const struct {
    int type, joker;
  } next[] = {{1, 2},   {8, 9},   {9, 1},   {11, 12}, {19, 11}, {29, 21}, {31, 32}, {34, 31}, {35, 37},
              {37, 36}, {36, 35}, {0, 0},   {10, 0},  {20, 0},  {30, 0},  {38, 0},  {41, 0},  {49, 0}};
  for (const auto& n : next) EXPECT_EQ(n.joker, GetPeiZiBySelectPai_XuZhou(static_cast<BYTE>(n.type))) << n.type;
}

TEST(PaiCheng, FirstDrawSide) {
  const struct {
    int dealer, dice, seat;
  } cases[] = {{0, 2, 3}, {0, 5, 0}, {0, 0, 0}, {0, 1, 0}, {1, 3, 3}, {2, 4, 3}, {3, 6, 2},
               {0, -6, 0}, {5, 2, 4}, {5, 0, 5}, {9, 4, 4}};
  // All three variants must agree. For dealers 0-3 and dice 2-6 the seat counts back dice - 1
  // places from the dealer modulo 4, e.g. dealer 3 with dice 6 gives 3 - 5 = -2, seat 2. The other
  // rows pin results for inputs outside those ranges.
  for (const auto& c : cases) {
    EXPECT_EQ(c.seat, GetBeginPaiPerson_XuZhou(static_cast<BYTE>(c.dealer), c.dice)) << c.dealer << " " << c.dice;
    EXPECT_EQ(c.seat, GetBeginPaiPerson_DaZhong(static_cast<BYTE>(c.dealer), c.dice));
    EXPECT_EQ(c.seat, GetBeginPaiPerson_WenZhou(static_cast<BYTE>(c.dealer), c.dice));
  }
}

TEST(PaiCheng, WenZhouJokers) {
  SPaiCheng_WenZhou wall;
  wall.m_byPeiZi1 = MJ_HUA_CHUN;
  wall.m_byPeiZi2 = MJ_HUA_XIA;
  // When both jokers are flowers it counts as one joker, and then any flower matches, even one
  // that was not set.
  EXPECT_TRUE(wall.IsOnePei());
  EXPECT_TRUE(wall.IsPeiZi(MJ_HUA_DONG));
  EXPECT_FALSE(wall.IsPeiZi(MJ_HUA_MEI));
  // With one joker that is not a flower, only exact types match.
  wall.m_byPeiZi2 = MJ_BING_5;
  EXPECT_FALSE(wall.IsOnePei());
  EXPECT_TRUE(wall.IsPeiZi(MJ_BING_5));
  EXPECT_FALSE(wall.IsPeiZi(MJ_BING_6));
  wall.m_byExtra[1] = 4;
  // Unlike the XuZhou wall, Reset here sets the extra bytes to 0.
  wall.Reset();
  EXPECT_EQ(0, wall.m_byPeiZi1);
  EXPECT_EQ(0, wall.m_byExtra[1]);
}
