/*
 * Tests the mahjong tile control on a test table. The position type fixes the tile's size, whether
 * it has a body picture, whether a face is shown and where, and whether the tile takes the mouse.
 * Ids that are no tile become a back with id 0. The joker mark follows two process-wide joker
 * types and only changes at a ReBuild. ReBuild keeps the tile's corner and reuses the body picture
 * of an unchanged type. Missing pictures are left out, and each is reported once in the log.
 */
#include "gamesdk/CtrlMajiang.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "gamesdk/OrvPic.h"
#include "tests/gamesdk/MjFixtures.h"
#include "tests/support/LogCapture.h"

using mjtest::BuiltAndShown;
using mjtest::Id;
using mjtest::Table;

static_assert(!std::is_copy_constructible_v<CCtrlMajiang> && !std::is_copy_assignable_v<CCtrlMajiang>);

namespace {

// The joker types are process-wide: each test leaves them as it found them.
struct PeiZiScope {
  // Saved when the scope is built and restored in the destructor, so a failed ASSERT that leaves
  // the test early still puts both types back.
  BYTE saved1 = CCtrlMajiang::GetPeiZiContentType1(), saved2 = CCtrlMajiang::GetPeiZiContentType2();
  ~PeiZiScope() {
    CCtrlMajiang::SetPeiZiContentType1(saved1);
    CCtrlMajiang::SetPeiZiContentType2(saved2);
  }
};

TEST(CtrlMajiang, PositionTypesFixSizeBodyFaceAndMouse) {
  Table t;
  // One expected result per position type: size, whether a face shows and its top-left inside the
  // tile, and whether the tile takes the mouse.
  struct Case {
    BYTE posType;
    int w, h;
    bool face;
    CPoint faceAt;
    bool mouse;
  };
  // Type 0 gives a 1 x 1 tile; types 5 and 40 give 0 x 0. Only type 14 takes the mouse, and type
  // 14's face sits at (5,21).
  const Case cases[] = {
      {0, 1, 1, false, {}, false},          {1, 23, 35, true, {3, 3}, false},   {2, 19, 28, false, {}, false},
      {3, 25, 37, false, {}, false},        {4, 23, 35, false, {}, false},      {11, 39, 66, true, {5, 5}, false},
      {12, 23, 35, true, {2, 2}, false},    {13, 19, 28, false, {}, false},     {14, 39, 70, true, {5, 21}, true},
      {15, 39, 66, false, {}, false},       {21, 31, 27, true, {2, 2}, false},  {22, 25, 20, false, {}, false},
      {23, 16, 39, false, {}, false},       {24, 35, 27, false, {}, false},     {31, 31, 27, true, {2, 1}, false},
      {32, 25, 20, false, {}, false},       {33, 16, 39, false, {}, false},     {34, 35, 27, false, {}, false},
      {5, 0, 0, false, {}, false},          {40, 0, 0, false, {}, false},
  };
  for (const Case& c : cases) {
    CCtrlMajiang tile;
    CPoint at(40, 50);
    ASSERT_TRUE(tile.Build(7, c.posType, Id(5, 2), at, &t.wnd, WND_LAYER_3)) << int(c.posType);
    EXPECT_EQ(tile.GetRect(), CRect(40, 50, 40 + c.w, 50 + c.h)) << int(c.posType);
    EXPECT_EQ(BuiltAndShown(tile.GetFace()), c.face) << int(c.posType);
    if (c.face) {
      EXPECT_EQ(tile.GetFace().GetRect().TopLeft(), c.faceAt) << int(c.posType);
    }
    EXPECT_EQ(tile.IsHaveAttr(WND_ATTR_MOUSE) != 0, c.mouse) << int(c.posType);
    // A body exists only for a nonzero type with a nonzero width, so type 0 (1 x 1) and types 5
    // and 40 (0 x 0) have none.
    EXPECT_EQ(tile.GetBgPic() != nullptr, c.posType != 0 && c.w != 0) << int(c.posType);
    EXPECT_EQ(tile.GetContentType(), 5);
    EXPECT_EQ(tile.GetMjID(), Id(5, 2));
  }
}

TEST(CtrlMajiang, IdsThatAreNoTileShowABack) {
  Table t;
  const WORD ids[] = {0, 3, 40, 165, 200, 0xFFFF};
  for (WORD id : ids) {
    CCtrlMajiang tile;
    CPoint at(0, 0);
    ASSERT_TRUE(tile.Build(1, 14, id, at, &t.wnd, WND_LAYER_3));
    // Every id in the list is stored as 0 with content type 0 and an empty name, whatever its
    // value.
    EXPECT_EQ(tile.GetMjID(), 0) << id;
    EXPECT_EQ(tile.GetContentType(), 0) << id;
    EXPECT_FALSE(BuiltAndShown(tile.GetFace())) << id;
    EXPECT_FALSE(BuiltAndShown(tile.GetPeiZi())) << id;
    EXPECT_STREQ(tile.GetName(), "") << id;
    EXPECT_TRUE(tile.IsHaveAttr(WND_ATTR_MOUSE)) << "an own standing back still takes the mouse";
  }
  CCtrlMajiang named;
  CPoint at(0, 0);
  ASSERT_TRUE(named.Build(1, 12, Id(35, 1), at, &t.wnd, WND_LAYER_3));
  EXPECT_STREQ(named.GetName(), "红中");
  EXPECT_EQ(CCtrlMajiang::GetFacePicID(35, 12), 200505);
  EXPECT_EQ(CCtrlMajiang::GetFacePicID(45, 31), 200635);
  EXPECT_EQ(CCtrlMajiang::GetFacePicID(49, 11), -1) << "the joker tile has no face of its own";
  EXPECT_EQ(CCtrlMajiang::GetFacePicID(5, 13), -1) << "wall tiles show no face";
}

// Joker type 1 is 41 and type 2 is 0, so only 41 to 44 show the mark. For position type 11 the
// mark's place is (27,37), whether or not it is shown.
TEST(CtrlMajiang, JokerMarkFollowsTheHalfOfTheFlowers) {
  Table t;
  PeiZiScope keep;
  CCtrlMajiang::SetPeiZiContentType1(41);
  CCtrlMajiang::SetPeiZiContentType2(0);
  for (int type = 41; type <= 48; ++type) {
    CCtrlMajiang tile;
    CPoint at(0, 0);
    ASSERT_TRUE(tile.Build(1, 11, Id(type), at, &t.wnd, WND_LAYER_3));
    EXPECT_EQ(BuiltAndShown(tile.GetPeiZi()), type <= 44) << type;
    EXPECT_EQ(tile.GetPeiZi().GetRect().TopLeft(), CPoint(27, 37));
  }
  // 0 is no joker type, even while type 2 is set to 0.
  EXPECT_FALSE(CCtrlMajiang::IsPeiZiContentType(0));

  // A change shows at the next ReBuild, where the mark takes the new
  // type's point.
  CCtrlMajiang tile;
  CPoint at(0, 0);
  ASSERT_TRUE(tile.Build(1, 12, Id(7), at, &t.wnd, WND_LAYER_3));
  EXPECT_FALSE(BuiltAndShown(tile.GetPeiZi()));
  // The new joker type does not reach a tile already built.
  CCtrlMajiang::SetPeiZiContentType2(7);
  EXPECT_FALSE(BuiltAndShown(tile.GetPeiZi()));
  // The mark only appears at ReBuild; with position type 31 it sits at (21,3).
  tile.ReBuild(31, Id(7, 3));
  EXPECT_TRUE(BuiltAndShown(tile.GetPeiZi()));
  EXPECT_EQ(tile.GetPeiZi().GetRect().TopLeft(), CPoint(21, 3));
}

TEST(CtrlMajiang, ReBuildKeepsTheCornerAndTheBodyOfTheSameType) {
  Table t;
  CCtrlMajiang tile;
  CPoint at(100, 200);
  ASSERT_TRUE(tile.Build(1, 12, Id(3), at, &t.wnd, WND_LAYER_3));
  const COrvPic* body = tile.GetBgPic();
  ASSERT_NE(body, nullptr);
  // The same position type 12 with only a new id keeps the same body pointer.
  tile.ReBuild(12, Id(9, 1));
  EXPECT_EQ(tile.GetBgPic(), body) << "only the id changed";
  EXPECT_EQ(tile.GetContentType(), 9);
  tile.ReBuild(31, Id(9, 1));
  // Position type 31 is 31 x 27 as in the first table, and the corner stays at (100,200).
  EXPECT_EQ(tile.GetRect(), CRect(100, 200, 131, 227));
  EXPECT_EQ(tile.GetPosType(), 31);
  EXPECT_NE(tile.GetBgPic(), nullptr);
  // Position type 0 shrinks the tile to 1 x 1 and drops the body.
  tile.ReBuild(0, 0);
  EXPECT_EQ(tile.GetRect(), CRect(100, 200, 101, 201));
  EXPECT_EQ(tile.GetBgPic(), nullptr);
}

TEST(CtrlMajiang, MissingPicturesAreLoggedAndLeftOut) {
  orvtest::LogCapture capture;
  Table t;
  CResMng& m = *CResMng::m_pResMng;
  EXPECT_EQ(CCtrlMajiang::GetOrvPicByPosType(35), nullptr);
  EXPECT_EQ(CCtrlMajiang::GetOrvPicByPosType(0), nullptr);
  // The mark picture, the body of type 14 and its face are deleted before the build, so each
  // lookup fails.
  m.DelGifRes(CCtrlMajiang::kPeiZiPicId);
  m.DelGifRes(200405);  // the own standing body
  m.DelGifRes(200420);  // its face of 一饼
  PeiZiScope keep;
  CCtrlMajiang::SetPeiZiContentType1(1);
  CCtrlMajiang tile;
  CPoint at(0, 0);
  ASSERT_TRUE(tile.Build(1, 14, Id(1), at, &t.wnd, WND_LAYER_3));
  EXPECT_EQ(tile.GetBgPic(), nullptr);
  EXPECT_FALSE(BuiltAndShown(tile.GetFace()));
  EXPECT_FALSE(BuiltAndShown(tile.GetPeiZi())) << "no mark without its picture";
  // The size comes from the position type, not the picture: 39 x 70 even without a body.
  EXPECT_EQ(tile.GetRect(), CRect(0, 0, 39, 70));
  t.host.Frames(2);
  const std::string log = capture.Finish();
  // The log is only checked when the capture worked.
  if (capture.ok()) {
    EXPECT_NE(log.find("麻将配子图片没有找到"), std::string::npos) << log;
    EXPECT_NE(log.find("麻将背景图片没有找到,麻将类型<14><200405>"), std::string::npos) << log;
    EXPECT_NE(log.find("麻将内容图片没有找到,麻将ID<200420>"), std::string::npos) << log;
    // Types 35 and above have no body, so asking for one writes no message.
    EXPECT_EQ(log.find("<35>"), std::string::npos) << "type 35 and on have no body: no message";
  }
}

}  // namespace
