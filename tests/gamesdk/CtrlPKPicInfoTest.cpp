// Status and face pictures: which picture each type shows in the card and
// mahjong families, the types refused, and where the picture stands.
#include "gamesdk/CtrlPKPicInfo.h"

#include <gtest/gtest.h>

#include "gamesdk/CtrlPKFaceInfo.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/OrvPic.h"
#include "tests/gamesdk/CardFixtures.h"

using cardtest::PicOf;
using orvtest::GameTestHost;

TEST(CtrlPKPicInfo, ShowsTheStatusPictureOfEachType) {
  GameTestHost host(2003);
  cardtest::CardWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlPKPicInfo info;
  CPoint at(200, 150);
  ASSERT_TRUE(info.Build(3, at, &wnd, WND_LAYER_3));
  EXPECT_EQ(info.GetRect(), CRect(200, 150, 210, 160)) << "the node keeps its small square";
  EXPECT_FALSE(info.IsHaveAttr(WND_ATTR_MOUSE));
  EXPECT_EQ(info.GetInfoType(), PK_INFO_NONE);
  for (BYTE type = 1; type <= 6; ++type) {
    EXPECT_EQ(info.SetInfoType(type), 1);
    EXPECT_EQ(info.GetInfoType(), type);
    EXPECT_EQ(PicOf(info), GetPKPicInfoPicID(type)) << static_cast<int>(type);
  }
  host.Frames(1);
  EXPECT_EQ(host.Pixel(202, 152), host.Package().PictureFill(static_cast<DWORD>(GetPKPicInfoPicID(6))));
  EXPECT_EQ(info.SetInfoType(7), 0);
  EXPECT_EQ(info.GetInfoType(), 6) << "a refused type changes nothing";
  EXPECT_EQ(PicOf(info), GetPKPicInfoPicID(6));
  EXPECT_EQ(info.SetInfoType(0), 1);
  EXPECT_EQ(PicOf(info), -1);
  EXPECT_EQ(CCtrlPKPicInfo::GetOrvPicByInfoType(7), nullptr);
}

TEST(CtrlPKPicInfo, MahjongHasOnlyTheReadyMark) {
  GameTestHost host(1001);
  orvtest::SceneRootWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlPKPicInfo info;
  CPoint at(0, 0);
  ASSERT_TRUE(info.Build(3, at, &wnd, WND_LAYER_3));
  EXPECT_EQ(info.SetInfoType(3), 1);
  EXPECT_EQ(PicOf(info), -1);
  EXPECT_EQ(info.SetInfoType(6), 1);
  EXPECT_EQ(PicOf(info), GetPKPicInfoPicID(6));
  EXPECT_NE(PicOf(info), -1);
}

TEST(CtrlPKFaceInfo, ShowsTheFaceOfEitherVariant) {
  GameTestHost host(2005);
  orvtest::SceneRootWnd wnd;
  ASSERT_TRUE(host.Build(wnd));
  CCtrlPKFaceInfo face;
  CPoint at(40, 40);
  ASSERT_TRUE(face.Build(8, at, &wnd, WND_LAYER_3));
  for (BYTE side : {BYTE{0}, BYTE{1}}) {
    for (BYTE type = 1; type <= 8; ++type) {
      EXPECT_EQ(face.SetInfoType(side, type), 1);
      EXPECT_EQ(PicOf(face), GetPKFaceInfoPicID(side, type));
    }
  }
  EXPECT_EQ(face.SetInfoType(2, 3), 1);
  EXPECT_EQ(PicOf(face), GetPKFaceInfoPicID(1, 3)) << "any side but 0 is the second variant";
  EXPECT_EQ(face.SetInfoType(1, 9), 0);
  EXPECT_EQ(face.GetInfoType(), 3);
  EXPECT_EQ(PicOf(face), GetPKFaceInfoPicID(1, 3)) << "the previous picture stays";
  host.Frames(1);
  EXPECT_EQ(host.Pixel(42, 42), host.Package().PictureFill(static_cast<DWORD>(GetPKFaceInfoPicID(1, 3))));
  EXPECT_EQ(face.SetInfoType(0, 0), 1);
  EXPECT_EQ(PicOf(face), -1);
}
