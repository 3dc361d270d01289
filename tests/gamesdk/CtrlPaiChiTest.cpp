/*
 * Tests the discard pool: one part per seat lays out that seat's discards and flowers by index,
 * and one marker for the whole pool follows the latest discard. The Pool fixture builds the pool
 * at (300, 200) on the fixture window. Each test drives it through the pool's add, take-back and
 * rebuild calls and then reads the parts' tiles and the marker back. Seats run from 0 to 3, and
 * seats 4, 200 and 255 are refused by each entry point tried, leaving the marker as it was.
 */
#include "gamesdk/CtrlPaiChi.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/gamesdk/MjFixtures.h"
#include "tests/support/LogCapture.h"

using mjtest::BuiltAndShown;
using mjtest::Id;
using mjtest::Table;

namespace {

// Fixture: the Table's window and host with a pool built on it; EXPECT_TRUE records a failed build
// without stopping the constructor.
struct Pool : Table {
  CCtrlPaiChi pool;
  Pool() {
    CPoint at(300, 200);
    EXPECT_TRUE(pool.Build(6, at, &wnd, WND_LAYER_3));
  }
  // The marker's place in the pool.
  CPoint Marker() { return pool.GetMarker().GetRect().TopLeft(); }
};

TEST(CtrlPaiChi, DiscardsFillRowsThatNarrowTowardsTheCentre) {
  Pool p;
  // The pool covers 375 x 275 from its build point (300, 200).
  EXPECT_EQ(p.pool.GetRect(), CRect(300, 200, 675, 475));
  struct Case {
    BYTE seat;
    int index;
    CPoint at;
  };
  // Seat 1's indexes 0 and 9 lie 171 px apart on one row, 19 px per tile. New rows start at
  // indexes 10, 18, 24 and 28, each 28 px higher. Each of the first four rows starts 19 px right
  // of the one before, so they hold 10, 8, 6 and 4 tiles, and the fifth starts at the fourth's x.
  const Case cases[] = {
      {1, 0, {0, 95}},    {1, 9, {171, 95}},   {1, 10, {19, 67}},   {1, 18, {38, 39}},  {1, 24, {57, 11}},
      {1, 28, {57, -17}}, {1, 35, {114, -45}}, {0, 0, {124, 183}},  {0, 10, {91, 167}}, {2, 12, {33, 48}},
      {3, 0, {202, 0}},   {3, 28, {145, 112}},
  };
  for (const Case& c : cases) {
    // MjPlace is static and gives a place inside the seat's part; the seat is cast to int so a
    // failure prints a number, not a BYTE character.
    EXPECT_EQ(CCtrlPaiChiPart::MjPlace(c.seat, c.index), c.at) << int(c.seat) << "/" << c.index;
  }
  // Seat 1's part sits at (80, 148) inside the pool, 225 x 130.
  CCtrlPaiChiPart& bottom = p.pool.GetPart(1);
  EXPECT_EQ(bottom.GetRect(), CRect(80, 148, 305, 278));
  // Ids cycle from 1 to 9, so the pool also takes repeated ids.
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(p.pool.AddAMaJiang(1, Id(1 + i % 9)));
  // The eleventh tile lands where MjPlace(1, 10) said, 23 x 35 in size.
  EXPECT_EQ(bottom.GetMj(10).GetRect(), CRect(19, 67, 42, 102));
  EXPECT_EQ(bottom.GetMj(10).GetPosType(), MJ_POS_ME_SMALL);
  EXPECT_TRUE(BuiltAndShown(bottom.GetMj(10)));
  // Slots past the last discard stay hidden.
  EXPECT_FALSE(BuiltAndShown(bottom.GetMj(11)));
  EXPECT_EQ(p.pool.GetPart(0).GetMj(0).GetWndLayer(), WND_LAYER_3);
  // Flowers can lie outside their part: seat 2's fourth flower is at x = -70.
  EXPECT_EQ(CCtrlPaiChiPart::HuaPlace(2, 3), CPoint(-70, 48));
  EXPECT_EQ(p.pool.GetPart(3).GetFX().GetRect().TopLeft(), CPoint(237, -77));

  // The seat's direction mark: shown with its type, hidden at 0 and for a
  // type it does not know.
  CCtrlPaiChiPart& top = p.pool.GetPart(3);
  EXPECT_FALSE(BuiltAndShown(top.GetFX()));
  top.SetFXType(CCtrlMjFangXiang::MARK_SOUTH);
  EXPECT_EQ(top.GetFXType(), CCtrlMjFangXiang::MARK_SOUTH);
  EXPECT_EQ(top.GetFX().GetInfoType(), CCtrlMjFangXiang::MARK_SOUTH);
  EXPECT_TRUE(BuiltAndShown(top.GetFX()));
  top.SetFXType(9);
  // The unknown type is not kept; it reads back as 0.
  EXPECT_EQ(top.GetFXType(), 0);
  EXPECT_FALSE(BuiltAndShown(top.GetFX()));
}

TEST(CtrlPaiChi, FullRowsAreRefusedWithTheirMessage) {
  orvtest::LogCapture capture;
  Pool p;
  // Seat 2 takes 36 discards, all with one id; the 37th is refused.
  for (int i = 0; i < 36; ++i) ASSERT_TRUE(p.pool.AddAMaJiang(2, Id(11))) << i;
  EXPECT_FALSE(p.pool.AddAMaJiang(2, Id(11)));
  // Flowers have their own limit of 12, apart from the 36 discards.
  for (int j = 0; j < 12; ++j) ASSERT_TRUE(p.pool.AddAHua(2, Id(41))) << j;
  EXPECT_FALSE(p.pool.AddAHua(2, Id(42)));
  EXPECT_EQ(p.pool.GetPart(2).GetMjNum(), 36);
  EXPECT_EQ(p.pool.GetPart(2).GetHuaNum(), 12);
  const std::string log = capture.Finish();
  // When the log could not be captured here, the text checks are skipped rather than failed.
  if (capture.ok()) {
    EXPECT_NE(log.find("AddAMaJiang你怎么能出那么多张牌呢？！"), std::string::npos) << log;
    EXPECT_NE(log.find("AddAHua你怎么能出那么多张牌呢？！"), std::string::npos) << log;
  }
}

TEST(CtrlPaiChi, TheMarkerPointsAtTheLastDiscard) {
  Pool p;
  EXPECT_FALSE(BuiltAndShown(p.pool.GetMarker()));
  ASSERT_TRUE(p.pool.AddAMaJiang(1, Id(3)));
  ASSERT_TRUE(p.pool.AddAMaJiang(1, Id(4)));
  // Seat 1's part lies at (80,148); its discard 1 at (19,95); offset (-4,-30).
  EXPECT_TRUE(BuiltAndShown(p.pool.GetMarker()));
  EXPECT_EQ(p.Marker(), CPoint(80 + 19 - 4, 148 + 95 - 30));
  ASSERT_TRUE(p.pool.AddAMaJiang(0, Id(5)));
  // Seat 0's part lies at (223, 32) and its discard 0 at (124, 183); its marker offset is (-1,
  // -25), not seat 1's (-4, -30).
  EXPECT_EQ(p.Marker(), CPoint(223 + 124 - 1, 32 + 183 - 25));
  // A flower leaves the marker where it was.
  ASSERT_TRUE(p.pool.AddAHua(1, Id(41)));
  EXPECT_EQ(p.Marker(), CPoint(223 + 124 - 1, 32 + 183 - 25));

  // Taking back seat 0's discard marks seat 1's; seat 3's marks seat 0's,
  // which has none left: hidden.
  ASSERT_TRUE(p.pool.RemoveEndMaJiang(0));
  EXPECT_EQ(p.Marker(), CPoint(80 + 19 - 4, 148 + 95 - 30));
  // Seat 3 has nothing to take back, so the call returns false, yet the marker still moves to seat
  // 0, which is empty, and hides.
  EXPECT_FALSE(p.pool.RemoveEndMaJiang(3));
  EXPECT_FALSE(BuiltAndShown(p.pool.GetMarker()));

  // A taken-back id leaves a gap; the next discard goes after it.
  ASSERT_TRUE(p.pool.AddAMaJiang(1, Id(6)));
  // Seat 1 now holds ids 3, 4 and 6 in slots 0 to 2; removing id 4 hides slot 1 without moving
  // slot 2.
  ASSERT_TRUE(p.pool.RemoveAMaJiang(1, Id(4)));
  EXPECT_FALSE(BuiltAndShown(p.pool.GetPart(1).GetMj(1)));
  ASSERT_TRUE(p.pool.AddAMaJiang(1, Id(7)));
  // Id 7 goes to slot 3, at x = 3 x 19 = 57, and the marker follows it there.
  EXPECT_EQ(p.pool.GetPart(1).GetMj(3).GetMjID(), Id(7));
  EXPECT_EQ(p.Marker(), CPoint(80 + 57 - 4, 148 + 95 - 30));

  p.pool.ReBuild();
  EXPECT_FALSE(BuiltAndShown(p.pool.GetMarker()));
  EXPECT_FALSE(BuiltAndShown(p.pool.GetPart(1).GetMj(0)));
  EXPECT_FALSE(p.pool.GetPart(1).IsHaveMaJiang());
}

TEST(CtrlPaiChi, AFlyingDiscardIsMarkedWhereItLands) {
  Pool p;
  // From the screen point (500, 700) to seat 1's discard 0.
  ASSERT_TRUE(p.pool.AddAMaJiangWithGif(CPoint(500, 700), 1, Id(8)));
  // Slot 0 holds the flying tile itself; its world rectangle starts at the given point while the
  // marker already uses the slot's place.
  CCtrlMajiang& tile = p.pool.GetPart(1).GetMj(0);
  EXPECT_EQ(tile.GetWorldRect().TopLeft(), CPoint(500, 700)) << "starts at the hand";
  EXPECT_EQ(p.Marker(), CPoint(80 + 0 - 4, 148 + 95 - 30)) << "marked where it will land";
  p.host.Frames(10);
  EXPECT_EQ(tile.GetRect().TopLeft(), CPoint(0, 95));
  ASSERT_TRUE(p.pool.AddAHuaWithGif(CPoint(10, 10), 3, Id(45)));
  p.host.Frames(10);
  // Seat 3's first flower rests 80 px above its first discard at (202, 0).
  EXPECT_EQ(p.pool.GetPart(3).GetHua(0).GetRect().TopLeft(), CPoint(202, -80));
}

TEST(CtrlPaiChi, SeatsAboveThreeAreRefusedAndLeaveTheMarker) {
  Pool p;
  ASSERT_TRUE(p.pool.AddAMaJiang(2, Id(9)));
  const CPoint marker = p.Marker();
  for (BYTE seat : {BYTE{4}, BYTE{200}, BYTE{255}}) {
    EXPECT_FALSE(p.pool.AddAMaJiang(seat, Id(1))) << int(seat);
    EXPECT_FALSE(p.pool.AddAMaJiangWithGif(CPoint(0, 0), seat, Id(1))) << int(seat);
    EXPECT_FALSE(p.pool.AddAHua(seat, Id(41))) << int(seat);
    EXPECT_FALSE(p.pool.AddAHuaWithGif(CPoint(0, 0), seat, Id(41))) << int(seat);
    EXPECT_FALSE(p.pool.RemoveAMaJiang(seat, Id(9))) << int(seat);
    EXPECT_FALSE(p.pool.RemoveEndMaJiang(seat)) << int(seat);
    EXPECT_FALSE(p.pool.SetLastPointPos(seat)) << int(seat);
    // SetMjFX returns nothing; its refusal shows in the direction types checked after the loop.
    p.pool.SetMjFX(seat, 3);
    EXPECT_TRUE(BuiltAndShown(p.pool.GetMarker())) << int(seat);
    EXPECT_EQ(p.Marker(), marker) << int(seat);
  }
  for (BYTE seat = 0; seat < 4; ++seat) EXPECT_EQ(p.pool.GetPart(seat).GetFXType(), 0);
  p.pool.SetMjFX(2, 3);
  EXPECT_EQ(p.pool.GetPart(2).GetFXType(), 3);
  p.pool.ClearFX();
  EXPECT_EQ(p.pool.GetPart(2).GetFXType(), 0);
}

TEST(CtrlPaiChi, WithoutItsPictureTheMarkerIsEmpty) {
  orvtest::LogCapture capture;
  Table t;
  CResMng::m_pResMng->DelGifRes(CCtrlPaiChi::kMarkerPicId);
  CCtrlPaiChi pool;
  CPoint at(0, 0);
  // The pool is built at (0, 0), yet the marker lands at the same pool-relative place as with the
  // pool at (300, 200): the marker's rectangle is in the pool's own coordinates.
  ASSERT_TRUE(pool.Build(1, at, &t.wnd, WND_LAYER_3));
  EXPECT_EQ(pool.GetMarker().GetBgPic(), nullptr);
  EXPECT_EQ(pool.GetMarker().GetRect().Width(), 0);
  ASSERT_TRUE(pool.AddAMaJiang(1, Id(2)));
  EXPECT_EQ(pool.GetMarker().GetRect().TopLeft(), CPoint(80 - 4, 148 + 95 - 30));
  // Frames are drawn with the picture missing, and the log then names the missing picture id.
  t.host.Frames(2);
  const std::string log = capture.Finish();
  if (capture.ok()) {
    EXPECT_NE(log.find("图片ID没有找到<200257>"), std::string::npos) << log;
  }
}

}  // namespace
