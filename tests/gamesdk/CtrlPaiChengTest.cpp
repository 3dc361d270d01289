/*
 * Checks how CCtrlPaiCheng lays out a mahjong wall and drives it. The wall is built as four sides
 * of two-tile stacks and ordered into a deal ring from a start side and stack. Tiles are then
 * taken from the head, the tail or the middle of that ring, and the wall can be rebuilt from 136-
 * or 144-tile server records. The Wall helper builds one control at (100, 100), and several cases
 * share one Table. A start must be set, by SetStartPos or an update record, before head or tail
 * takes succeed. Entry reports ring positions in each side's own indexing, where sides 1 and 2
 * count from the far end.
 */
#include "gamesdk/CtrlPaiCheng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/gamesdk/MjFixtures.h"
#include "tests/support/LogCapture.h"

using mjtest::BuiltAndShown;
using mjtest::Table;

namespace {

// A wall of `tiles` built on a table at (100, 100): a table of its own, or
// one that the cases of a test share (a table is a whole scene, the
// costly part), each wall leaving it as it goes.
struct Wall {
  // own is declared before table so that it is initialised first, letting table bind to *own in
  // the one-argument constructor.
  std::unique_ptr<Table> own;
  Table& table;
  CCtrlPaiCheng wall;
  explicit Wall(BYTE tiles) : own(std::make_unique<Table>()), table(*own) { Build(tiles); }
  // own stays empty here, so the caller's Table must outlive this Wall.
  Wall(Table& on, BYTE tiles) : table(on) { Build(tiles); }
  void Build(BYTE tiles) {
    CPoint at(100, 100);
    // EXPECT rather than ASSERT, so a failed build is reported while construction still finishes.
    EXPECT_TRUE(wall.Build(9, tiles, at, &table.wnd, WND_LAYER_3));
  }
  // Entry k of the deal order as (side, side's own index).
  std::pair<int, int> Entry(int k) {
    const CCtrlPaiCheng::SDun d = wall.GetOrder(k);
    // A null side marks an entry past the end of the ring, or a ring not yet started, and is
    // reported as (-1, -1).
    if (d.pPaiQiang == nullptr) return {-1, -1};
    return {d.pPaiQiang->GetSide(), d.byDun};
  }
};

// A full record: every tile present.
SMsgPaiCheng_Pei Full136(int breakPos, int drawPos) {
  SMsgPaiCheng_Pei r;
  // Every byte is 0xFF, so every position is present; position k is bit k % 8 of byte k / 8, which
  // later tests clear to remove single tiles.
  std::memset(r.sPaiCheng.byPaiBit, 0xFF, sizeof r.sPaiCheng.byPaiBit);
  // The casts to WORD make negative test values wrap to large ones, e.g. -1 becomes 65535.
  r.sPaiCheng.wEndPos = static_cast<WORD>(breakPos);
  r.sPaiCheng.wZhuaPos = static_cast<WORD>(drawPos);
  r.wPeiZiPos = 0;
  return r;
}

SMsgPaiCheng144_Pei Full144(int breakPos, int drawPos) {
  SMsgPaiCheng144_Pei r;
  std::memset(r.sPaiCheng.byPaiBit, 0xFF, sizeof r.sPaiCheng.byPaiBit);
  r.sPaiCheng.wEndPos = static_cast<WORD>(breakPos);
  r.sPaiCheng.wZhuaPos = static_cast<WORD>(drawPos);
  return r;
}

TEST(CtrlPaiCheng, BuildGivesFourSidesOfStacks) {
  struct Case {
    BYTE tiles;
    int perSide, stacks;
  };
  Table table;
  // Stacks hold two tiles, so 136 gives 68 stacks, 17 per side, and 144 gives 72 stacks, 18 per
  // side.
  for (const Case& c : {Case{136, 17, 68}, Case{144, 18, 72}}) {
    Wall w(table, c.tiles);
    // Both sizes occupy the same rectangle.
    EXPECT_EQ(w.wall.GetRect(), CRect(100, 100, 550, 470));
    EXPECT_EQ(w.wall.GetDunCount(), c.stacks);
    for (BYTE s = 0; s < 4; ++s) EXPECT_EQ(w.wall.GetSide(s).GetMaxMjDunNum(), c.perSide) << int(s);
    EXPECT_EQ(w.wall.GetMjNum(), c.tiles) << "built full";
    EXPECT_EQ(w.wall.GetHead(), -1);
    EXPECT_FALSE(w.wall.RemoveMjFormHead()) << "no ring yet";
    EXPECT_FALSE(w.wall.RemoveMjFormTail());
  }
  // Where the sides and their tiles lie.
  Wall w(table, 136);
  EXPECT_EQ(w.wall.GetSide(0).GetRect(), CRect(420, 50, 445, 346));
  EXPECT_EQ(w.wall.GetSide(1).GetRect(), CRect(60, 330, 402, 366));
  EXPECT_EQ(w.wall.GetSide(1).GetUpper(3).GetRect(), CRect(57, 0, 76, 28));
  // Upper and lower tiles of one stack share x and differ by 8 in y.
  EXPECT_EQ(w.wall.GetSide(1).GetLower(3).GetRect(), CRect(57, 8, 76, 36));
  EXPECT_EQ(w.wall.GetSide(2).GetLower(16).GetRect().TopLeft(), CPoint(0, 260));
  EXPECT_EQ(w.wall.GetSide(0).GetUpper(0).GetPosType(), MJ_POS_RIGHT_WALL);
  EXPECT_EQ(w.wall.GetSide(3).GetUpper(0).GetWndLayer(), WND_LAYER_3);
  // On side 3 the lower tile is one layer above the wall's own layer.
  EXPECT_EQ(w.wall.GetSide(3).GetLower(0).GetWndLayer(), WND_LAYER_4);
}

TEST(CtrlPaiCheng, AWallOfNoTilesBuildsEmptyAndRefusesEverything) {
  orvtest::LogCapture capture;
  Wall w(0);
  EXPECT_TRUE(w.wall.IsBuild());
  EXPECT_EQ(w.wall.GetMjNum(), 0);
  for (BYTE s = 0; s < 4; ++s) EXPECT_FALSE(w.wall.SetStartPos(s, 0));
  SMsgPaiCheng_Pei r136 = Full136(0, 0);
  SMsgPaiCheng144_Pei r144 = Full144(0, 0);
  EXPECT_FALSE(w.wall.UpdatePaiCheng_Pei(r136, 0));
  EXPECT_FALSE(w.wall.UpdatePaiCheng144_Pei(r144, 0));
  BYTE side = 9, stack = 9;
  EXPECT_FALSE(w.wall.ChangeServerPaiChengPos(0, side, stack));
  EXPECT_FALSE(w.wall.RemoveMjFormMid(WORD{0}));
  EXPECT_FALSE(w.wall.RemoveMjFormHead());
  EXPECT_EQ(w.wall.GetLastPos(), CPoint(0, 0));
  const std::string log = capture.Finish();
  // The log text is only checked when the capture actually worked.
  if (capture.ok()) {
    EXPECT_NE(log.find("Build牌城中的牌墙出错<0><0><0><0>"), std::string::npos) << log;
  }

  // More tiles than the deal order has room for.
  Table t;
  CCtrlPaiCheng big;
  CPoint at(0, 0);
  // 200 still fits in a BYTE, so the refusal comes from the wall's own bound.
  EXPECT_FALSE(big.Build(1, 200, at, &t.wnd, WND_LAYER_3));
}

// The deal order from every start side, for both wall sizes: checked
// entries (deal position, side, side's own index). Sides 1 and 2 count their
// stacks from the far end.
TEST(CtrlPaiCheng, DealOrderFromEveryStartSide) {
  struct Check {
    int k, side, index;
  };
  struct Case {
    BYTE tiles, side, stack;
    std::vector<Check> checks;
  };
  // Worked case 136 from side 1, stack 5: side 1 is reversed, so stack 5 is index 17 - 1 - 5 = 11.
  // Entries 0 to 11 run down to index 0, then side 2 starts at index 16, side 3 and side 0 ascend
  // from 0, and entries 63 to 67 return to side 1 indices 16 down to 12.
  const std::vector<Case> cases = {
      {136, 0, 0, {{0, 0, 0}, {16, 0, 16}, {17, 1, 16}, {33, 1, 0}, {34, 2, 16}, {51, 3, 0}, {67, 3, 16}}},
      {136, 1, 5, {{0, 1, 11}, {11, 1, 0}, {12, 2, 16}, {29, 3, 0}, {46, 0, 0}, {62, 0, 16}, {63, 1, 16}, {67, 1, 12}}},
      {136, 2, 16, {{0, 2, 0}, {1, 3, 0}, {18, 0, 0}, {35, 1, 16}, {51, 1, 0}, {52, 2, 16}, {67, 2, 1}}},
      {136, 3, 16, {{0, 3, 16}, {1, 0, 0}, {17, 0, 16}, {18, 1, 16}, {35, 2, 16}, {51, 2, 0}, {52, 3, 0}, {67, 3, 15}}},
      {144, 0, 17, {{0, 0, 17}, {1, 1, 17}, {18, 1, 0}, {19, 2, 17}, {37, 3, 0}, {54, 3, 17}, {55, 0, 0}, {71, 0, 16}}},
      {144, 1, 0, {{0, 1, 17}, {17, 1, 0}, {18, 2, 17}, {36, 3, 0}, {54, 0, 0}, {71, 0, 17}}},
      {144, 2, 9, {{0, 2, 8}, {8, 2, 0}, {9, 3, 0}, {27, 0, 0}, {45, 1, 17}, {62, 1, 0}, {63, 2, 17}, {71, 2, 9}}},
      {144, 3, 4, {{0, 3, 4}, {13, 3, 17}, {14, 0, 0}, {32, 1, 17}, {50, 2, 17}, {67, 2, 0}, {68, 3, 0}, {71, 3, 3}}},
  };
  Table table;
  for (const Case& c : cases) {
    Wall w(table, c.tiles);
    const std::string what = std::to_string(c.tiles) + " from " + std::to_string(c.side) + "/" + std::to_string(c.stack);
    ASSERT_TRUE(w.wall.SetStartPos(c.side, c.stack)) << what;
    for (const Check& k : c.checks) EXPECT_EQ(w.Entry(k.k), std::make_pair(k.side, k.index)) << what << " entry " << k.k;
    // Every stack once.
    std::set<std::pair<int, int>> seen;
    for (int k = 0; k < w.wall.GetDunCount(); ++k) seen.insert(w.Entry(k));
    // A set as large as the ring, with no (-1, -1) in it, means each stack appears exactly once.
    EXPECT_EQ(seen.size(), size_t{w.wall.GetDunCount()}) << what;
    EXPECT_EQ(seen.count({-1, -1}), 0u) << what;
    EXPECT_EQ(w.Entry(w.wall.GetDunCount()), std::make_pair(-1, -1)) << what;
    // A successful start puts the head on entry 0 and the tail on the last entry.
    EXPECT_EQ(w.wall.GetHead(), 0);
    EXPECT_EQ(w.wall.GetTail(), w.wall.GetDunCount() - 1);
  }
  Wall w(table, 136);
  // On a 136 wall the stacks per side run 0 to 16 and the sides 0 to 3.
  EXPECT_FALSE(w.wall.SetStartPos(0, 17));
  EXPECT_FALSE(w.wall.SetStartPos(4, 0));
  EXPECT_EQ(w.wall.GetHead(), -1) << "a refused start changes nothing";
}

TEST(CtrlPaiCheng, HeadAndTailTakeStacksUpperTileFirst) {
  Wall w(136);
  ASSERT_TRUE(w.wall.SetStartPos(1, 5));
  CCtrlPaiQiang& bottom = w.wall.GetSide(1);
  // The first take removes only the upper tile of entry 0 (index 11), so the head stays on that
  // stack.
  ASSERT_TRUE(w.wall.RemoveMjFormHead());
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(11)));
  EXPECT_TRUE(BuiltAndShown(bottom.GetLower(11)));
  EXPECT_EQ(w.wall.GetLast(), 0);
  // While the lower tile is there, the stack's place is its upper tile's.
  EXPECT_EQ(w.wall.GetLastPos(), bottom.GetUpper(11).GetWorldRect().TopLeft());
  // The second take empties the stack, and only then does the head advance.
  ASSERT_TRUE(w.wall.RemoveMjFormHead());
  EXPECT_FALSE(BuiltAndShown(bottom.GetLower(11)));
  EXPECT_EQ(w.wall.GetHead(), 1);
  EXPECT_EQ(w.wall.GetLast(), 1);
  ASSERT_TRUE(w.wall.RemoveMjFormHead());
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(10)));
  EXPECT_EQ(w.wall.GetLast(), 1);

  // The tail starts at entry 67, which is index 12; two takes empty it, and the tail moves to
  // entry 66, index 13.
  ASSERT_TRUE(w.wall.RemoveMjFormTail());
  ASSERT_TRUE(w.wall.RemoveMjFormTail());
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(12)));
  EXPECT_FALSE(BuiltAndShown(bottom.GetLower(12)));
  EXPECT_EQ(w.wall.GetTail(), 66);
  EXPECT_EQ(w.wall.GetLast(), 66);
  ASSERT_TRUE(w.wall.RemoveMjFormTail());
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(13)));
  // Six tiles taken: 136 - 6 = 130.
  EXPECT_EQ(w.wall.GetMjNum(), 130);

  // Head and tail meet and never pass each other.
  EXPECT_EQ(w.wall.RemoveMjFormHead(WORD{200}), 130);
  EXPECT_EQ(w.wall.GetMjNum(), 0);
  EXPECT_FALSE(w.wall.RemoveMjFormHead());
  EXPECT_FALSE(w.wall.RemoveMjFormTail());
  EXPECT_LE(w.wall.GetHead(), w.wall.GetTail() + 1);
}

TEST(CtrlPaiCheng, CountedTakesStopWhereTheWallEnds) {
  Wall w(136);
  ASSERT_TRUE(w.wall.SetStartPos(0, 0));
  // 66 head tiles empty entries 0 to 32. 67 tail tiles empty entries 67 to 35 plus the upper of
  // entry 34. That leaves entry 33 whole and entry 34's lower tile: 3 tiles in all.
  EXPECT_EQ(w.wall.RemoveMjFormHead(WORD{66}), 66);
  EXPECT_EQ(w.wall.RemoveMjFormTail(WORD{67}), 67);
  EXPECT_EQ(w.wall.GetMjNum(), 3);
  EXPECT_EQ(w.wall.RemoveMjFormHead(WORD{5}), 3);
  EXPECT_EQ(w.wall.RemoveMjFormTail(WORD{1}), 0);
}

TEST(CtrlPaiCheng, MiddleStacksAndTheIndicator) {
  Wall w(136);
  ASSERT_TRUE(w.wall.SetStartPos(0, 0));
  CCtrlPaiQiang& bottom = w.wall.GetSide(1);
  // Dealing-direction stack 2 of the bottom is its index 14.
  ASSERT_TRUE(w.wall.ShowMjFormMid(1, 2, 44));
  // ShowMjFormMid fills indicator slot 1 at the upper tile's place with the given tile id;
  // ShowMjFormMid2 uses slot 2.
  EXPECT_TRUE(BuiltAndShown(bottom.GetPei(1)));
  EXPECT_EQ(bottom.GetPeiDun(1), 14);
  EXPECT_EQ(bottom.GetPei(1).GetRect().TopLeft(), bottom.GetUpper(14).GetRect().TopLeft());
  EXPECT_EQ(bottom.GetPei(1).GetPosType(), MJ_POS_ME_SMALL);
  EXPECT_EQ(bottom.GetPei(1).GetMjID(), 44);
  // Dealing stack 3 on side 1 is index 13; the first middle take removes its upper tile, the
  // second its lower.
  ASSERT_TRUE(w.wall.RemoveMjFormMid(1, 3));
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(13)));
  EXPECT_FALSE(w.wall.ShowMjFormMid2(1, 3, 48)) << "upper tile gone";
  EXPECT_FALSE(BuiltAndShown(bottom.GetPei(2)));
  ASSERT_TRUE(w.wall.RemoveMjFormMid(1, 3));
  EXPECT_FALSE(w.wall.RemoveMjFormMid(1, 3)) << "empty";
  EXPECT_FALSE(w.wall.RemoveMjFormMid(4, 0));
  EXPECT_FALSE(w.wall.RemoveMjFormMid(0, 17));
  EXPECT_FALSE(w.wall.ShowMjFormMid(0, 17, 44));
  // Two tiles went from the middle: 136 - 2 = 134.
  EXPECT_EQ(w.wall.GetMjNum(), 134);
  // ReBuild clears the tiles, the indicator and the ring together.
  w.wall.ReBuild();
  EXPECT_EQ(w.wall.GetMjNum(), 0);
  EXPECT_FALSE(BuiltAndShown(bottom.GetPei(1)));
  EXPECT_FALSE(w.wall.RemoveMjFormHead()) << "no ring after ReBuild";
  EXPECT_FALSE(w.wall.RemoveMjFormTail());
}

// Server position p with break position E lies in deal-order entry
// ((p - E) mod N) / 2, whatever the seat offset: the mapping and the update
// agree for both sizes and every offset.
TEST(CtrlPaiCheng, ServerPositionsMapOntoTheRing) {
  // Worked mapping for 136, E = 10: p = 11 gives (11 - 10 + 136) % 136 / 2 = 0, and p = 9 gives
  // 135 / 2 = 67, the last entry. Adding n keeps the operand of % positive.
  struct Case {
    BYTE tiles;
    int breakPos;
    BYTE offset;
  };
  // Break positions are even: the server breaks the wall between stacks.
  const Case cases[] = {{136, 0, 0}, {136, 10, 1}, {136, 100, 2}, {136, 134, 3},
                        {144, 0, 0}, {144, 36, 1}, {144, 72, 2},  {144, 142, 3}};
  Table table;
  for (const Case& c : cases) {
    Wall w(table, c.tiles);
    const std::string what = std::to_string(c.tiles) + " E" + std::to_string(c.breakPos) + " o" + std::to_string(c.offset);
    if (c.tiles == 136) {
      SMsgPaiCheng_Pei r = Full136(c.breakPos, c.breakPos);
      ASSERT_TRUE(w.wall.UpdatePaiCheng_Pei(r, c.offset)) << what;
    } else {
      SMsgPaiCheng144_Pei r = Full144(c.breakPos, c.breakPos);
      ASSERT_TRUE(w.wall.UpdatePaiCheng144_Pei(r, c.offset)) << what;
    }
    EXPECT_EQ(w.wall.GetSeatOffset(), c.offset);
    const int n = c.tiles;
    for (int p = 0; p < n; ++p) {
      BYTE side = 9, stack = 99;
      ASSERT_TRUE(w.wall.ChangeServerPaiChengPos(static_cast<WORD>(p), side, stack)) << what << " p" << p;
      const int count = w.wall.GetSide(side).GetMaxMjDunNum();
      // ChangeServerPaiChengPos gives the stack in dealing direction, so sides 1 and 2 are flipped
      // back to their own index before comparing with Entry.
      const int index = (side == 1 || side == 2) ? count - 1 - stack : stack;
      EXPECT_EQ(w.Entry(((p - c.breakPos + n) % n) / 2), std::make_pair(int{side}, index)) << what << " p" << p;
    }
    BYTE side = 0, stack = 0;
    // Position n is one past the last server position and must be refused.
    EXPECT_FALSE(w.wall.ChangeServerPaiChengPos(static_cast<WORD>(n), side, stack)) << what;
    EXPECT_FALSE(w.wall.RemoveMjFormMid(static_cast<WORD>(n))) << what;
  }
  // Two worked points.
  Wall w(table, 136);
  SMsgPaiCheng_Pei r = Full136(0, 0);
  ASSERT_TRUE(w.wall.UpdatePaiCheng_Pei(r, 1));
  BYTE side = 0, stack = 0;
  w.wall.ChangeServerPaiChengPos(10, side, stack);
  // With E = 0 and offset 1, p = 10 lies in entry 5, which is dealing stack 5 of side 1. So the
  // ring starts at side 1, stack 0, and entry 67 (p = 135) ends on side 0, stack 16.
  EXPECT_EQ(std::make_pair(int{side}, int{stack}), std::make_pair(1, 5));
  w.wall.ChangeServerPaiChengPos(135, side, stack);
  EXPECT_EQ(std::make_pair(int{side}, int{stack}), std::make_pair(0, 16));
  ASSERT_TRUE(w.wall.RemoveMjFormMid(WORD{10}));
  // Dealing stack 5 of side 1 is index 17 - 1 - 5 = 11.
  EXPECT_FALSE(BuiltAndShown(w.wall.GetSide(1).GetUpper(11)));
}

TEST(CtrlPaiCheng, UpdateFromThe136Record) {
  Wall w(136);
  w.wall.SetHavePei(TRUE);
  SMsgPaiCheng_Pei r = Full136(10, 14);
  r.wPeiZiPos = 20;
  r.byPeiZiPai = 44;
  // Positions 8 to 13 are cleared. Positions 8 and 9 fall in entry (8 - 10 + 136) % 136 / 2 = 67,
  // index 12; positions 10 to 13 fall in entries 0 and 1, indices 11 and 10.
  for (int k = 8; k <= 13; ++k) r.sPaiCheng.byPaiBit[k / 8] &= static_cast<BYTE>(~(1u << (k % 8)));
  ASSERT_TRUE(w.wall.UpdatePaiCheng_Pei(r, 1));
  CCtrlPaiQiang& bottom = w.wall.GetSide(1);
  EXPECT_EQ(w.Entry(0), std::make_pair(1, 11)) << "the ring starts at the break point";
  EXPECT_TRUE(BuiltAndShown(bottom.GetPei(1)));
  // Indicator position 20 lies in entry (20 - 10) / 2 = 5, dealing stack 10 of side 1, index 17 -
  // 1 - 10 = 6.
  EXPECT_EQ(bottom.GetPeiDun(1), 6);
  EXPECT_EQ(bottom.GetPei(1).GetMjID(), 44);
  for (int index : {10, 11, 12}) {
    EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(static_cast<BYTE>(index)))) << index;
    EXPECT_FALSE(BuiltAndShown(bottom.GetLower(static_cast<BYTE>(index)))) << index;
  }
  // Draw position 14 is 4 tiles past the break at 10: two stacks taken, so the head sits on entry
  // 2.
  EXPECT_EQ(w.wall.GetHead(), 2);
  EXPECT_EQ(w.wall.GetLast(), 2);
  // Six cleared bits: 136 - 6 = 130.
  EXPECT_EQ(w.wall.GetMjNum(), 130);
  EXPECT_TRUE(w.wall.IsHavePei()) << "the flag outlives the update's ReBuild";
  // The tail skips the stack already emptied at the end of the ring.
  ASSERT_TRUE(w.wall.RemoveMjFormTail());
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(13)));
}

TEST(CtrlPaiCheng, UpdateFromThe144RecordLeavesLoneLowerTiles) {
  Wall w(144);
  w.wall.SetHavePei(TRUE);
  // Three bits are cleared, so 144 - 3 = 141 tiles remain.
  SMsgPaiCheng144_Pei r = Full144(140, 3);
  // Positions 140 and 141 (entry 0) gone, 142 (upper of entry 1) gone.
  for (int k : {140, 141, 142}) r.sPaiCheng.byPaiBit[k / 8] &= static_cast<BYTE>(~(1u << (k % 8)));
  ASSERT_TRUE(w.wall.UpdatePaiCheng144_Pei(r, 2));
  // start = 140 + 72 - 144 = 68: side 1, dealing stack 16, index 1.
  EXPECT_EQ(w.Entry(0), std::make_pair(1, 1));
  CCtrlPaiQiang& bottom = w.wall.GetSide(1);
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(1)));
  EXPECT_FALSE(BuiltAndShown(bottom.GetLower(1)));
  EXPECT_FALSE(BuiltAndShown(bottom.GetUpper(0)));
  EXPECT_TRUE(BuiltAndShown(bottom.GetLower(0))) << "one tile left shows the lower";
  EXPECT_EQ(w.wall.GetHead(), 3) << "7 drawn: three stacks on";
  EXPECT_EQ(w.wall.GetMjNum(), 141);
  for (BYTE s = 0; s < 4; ++s) EXPECT_FALSE(BuiltAndShown(w.wall.GetSide(s).GetPei(1))) << "no indicator in 144";
}

// Records that do not fit the wall are refused and change nothing.
TEST(CtrlPaiCheng, HostileRecordsAreRefused) {
  orvtest::LogCapture capture;
  struct Case {
    const char* what;
    BYTE wallTiles;
    bool big;  // the 144 record
    int breakPos, drawPos, peiPos;
    BYTE offset;
  };
  const Case cases[] = {
      {"136 record on a 144 wall", 144, false, 0, 0, 0, 0},
      {"144 record on a 136 wall", 136, true, 0, 0, 0, 0},
      {"136 record on an odd wall", 100, false, 0, 0, 0, 0},
      {"negative break", 136, false, -1, 0, 0, 0},
      {"break past the end", 136, false, 136, 0, 0, 0},
      {"draw past the end", 136, false, 0, 300, 0, 0},
      {"negative draw", 144, true, 0, -5, 0, 0},
      {"indicator past the end", 136, false, 0, 0, 500, 0},
      {"negative indicator", 136, false, 0, 0, -2, 0},
      {"seat offset 4", 136, false, 0, 0, 0, 4},
      {"seat offset 255", 144, true, 0, 0, 0, 255},
      {"largest positions", 144, true, 32767, 32767, 0, 0},
  };
  Table table;
  for (const Case& c : cases) {
    Wall w(table, c.wallTiles);
    w.wall.SetHavePei(TRUE);
    // A started ring with three tiles taken gives a tile count and head that a refused update must
    // leave unchanged.
    ASSERT_TRUE(w.wall.SetStartPos(0, 0)) << c.what;
    w.wall.RemoveMjFormHead(WORD{3});
    const WORD tiles = w.wall.GetMjNum();
    const int16_t head = w.wall.GetHead();
    BOOL ok = TRUE;
    if (c.big) {
      SMsgPaiCheng144_Pei r = Full144(c.breakPos, c.drawPos);
      ok = w.wall.UpdatePaiCheng144_Pei(r, c.offset);
    } else {
      SMsgPaiCheng_Pei r = Full136(c.breakPos, c.drawPos);
      // Negative positions in the table reach the record as large WORDs through this cast and the
      // one in Full136.
      r.wPeiZiPos = static_cast<WORD>(c.peiPos);
      ok = w.wall.UpdatePaiCheng_Pei(r, c.offset);
    }
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(w.wall.GetMjNum(), tiles) << c.what;
    EXPECT_EQ(w.wall.GetHead(), head) << c.what;
  }
  // A wall whose sides have no stacks (never built) cannot start its ring:
  // the update fails instead of walking an empty deal order.
  CCtrlPaiCheng unbuilt;
  SMsgPaiCheng_Pei r = Full136(10, 20);
  // An unbuilt control also refuses a well-formed record, leaving its head at -1.
  EXPECT_FALSE(unbuilt.UpdatePaiCheng_Pei(r, 1));
  EXPECT_EQ(unbuilt.GetHead(), -1);
  EXPECT_FALSE(unbuilt.RemoveMjFormHead());
  EXPECT_FALSE(unbuilt.RemoveMjFormTail());
  EXPECT_EQ(unbuilt.GetLastPos(), CPoint(0, 0));

  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(log.find("牌城记录有误"), std::string::npos) << log;
  }
}

}  // namespace
