// The face pictures of CFaceImageLib from BMP files: faces at the face
// size with their masks, small faces, half faces loaded on first use and
// kept, missing files as empty pictures, freeing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr COLORREF kFaceKey = RGB(0, 128, 128);

class FaceImages : public ::testing::Test {
 protected:
  FaceImages() : folder_(platform::ToSystemPath(dir_.path()) + "\\") {
    data_.m_nFaceWidth = data_.m_nFaceHeight = 32;
    data_.m_nSmallFaceWidth = data_.m_nSmallFaceHeight = 16;
    data_.m_nHalfFaceWidth = 60;
    data_.m_nHalfFaceHeight = 80;
    data_.m_strFacePath = (folder_ + "f").c_str();
    data_.m_strSmallFacePath = (folder_ + "s").c_str();
    data_.m_strHalfFacePath = (folder_ + "h").c_str();
  }
  // A w x h picture of one colour whose top-left quarter is the key colour.
  void Picture(const std::string& name, int w, int h, COLORREF colour) {
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(x < w / 2 && y < h / 2 ? kFaceKey : colour);
    orvtest::WriteFile(dir_ / name, uitest::MakeBmp(w, h, 24, px));
  }
  static BITMAP Info(HBITMAP b) {
    BITMAP info{};
    GetObject(b, sizeof info, &info);
    return info;
  }
  static COLORREF PixelOf(HBITMAP b, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }

  orvtest::TempDir dir_;
  std::string folder_;
  CLobbyData data_;
};

TEST_F(FaceImages, LoadsFacesMasksAndSmallFacesAndHalfFacesOnFirstUse) {
  data_.m_nFaceNum = 3;
  Picture("f1.bmp", 32, 32, RGB(200, 0, 0));
  Picture("f3.bmp", 32, 32, RGB(0, 0, 200));  // face 2 has no file
  Picture("s1.bmp", 16, 16, RGB(0, 200, 0));
  Picture("s2.bmp", 16, 16, RGB(0, 200, 0));
  Picture("h3.bmp", 60, 80, RGB(250, 200, 0));
  CFaceImageLib faces;
  EXPECT_EQ(faces.LoadFaceImages(data_), 0);
  EXPECT_EQ(faces.GetFaceCount(), 3);

  ASSERT_NE(faces.GetFace(0), nullptr);
  EXPECT_EQ(Info(faces.GetFace(0)).bmWidth, 32);
  EXPECT_EQ(PixelOf(faces.GetFace(0), 30, 30), RGB(200, 0, 0));
  // The mask is white where the face has the transparent colour.
  ASSERT_NE(faces.GetFaceMask(0), nullptr);
  EXPECT_EQ(PixelOf(faces.GetFaceMask(0), 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(faces.GetFaceMask(0), 30, 30), RGB(0, 0, 0));
  EXPECT_EQ(faces.GetFace(1), nullptr) << "a missing file leaves an empty picture";
  EXPECT_EQ(faces.GetFaceMask(1), nullptr);
  EXPECT_NE(faces.GetFace(2), nullptr);
  EXPECT_EQ(faces.GetFace(3), nullptr);
  EXPECT_EQ(faces.GetFace(-1), nullptr);
  EXPECT_EQ(Info(faces.GetSmallFace(1)).bmWidth, 16);
  EXPECT_EQ(faces.GetSmallFace(2), nullptr);

  // Index 5 of 3 faces is face 3 (file h3.bmp), loaded now and kept.
  HBITMAP half = faces.GetHalfFace(5);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(Info(half).bmHeight, 80);
  std::remove((dir_ / "h3.bmp").c_str());
  EXPECT_EQ(faces.GetHalfFace(2), half);
  EXPECT_EQ(faces.GetHalfFace(0), nullptr);
  EXPECT_EQ(faces.GetHalfFace(-1), nullptr);

  faces.FreeFaceImages();
  EXPECT_EQ(faces.GetFaceCount(), 0);
  EXPECT_EQ(faces.GetFace(0), nullptr);
  EXPECT_EQ(faces.GetHalfFace(2), nullptr);
}

TEST_F(FaceImages, NoFacesMeansNoPictures) {
  data_.m_nFaceNum = 0;
  CFaceImageLib faces;
  EXPECT_EQ(faces.LoadFaceImages(data_), 0);
  EXPECT_EQ(faces.GetFace(0), nullptr);
  EXPECT_EQ(faces.GetHalfFace(0), nullptr);
  EXPECT_EQ(faces.GetHalfFace(3), nullptr);
}

TEST_F(FaceImages, CountsAndSizesHandedOverAreKeptWithinTheLibrarysBounds) {
  // A count the file reader would have bounded, handed over unbounded: the
  // loops stop at the bound, and the pictures are made at the largest side.
  data_.m_nFaceNum = 2000000000;
  data_.m_nFaceWidth = 32767;
  data_.m_nFaceHeight = 2048;
  data_.m_nSmallFaceWidth = INT_MIN;
  data_.m_nHalfFaceWidth = INT_MAX;
  Picture("f1.bmp", 32, 32, RGB(200, 0, 0));
  Picture("s1.bmp", 16, 16, RGB(0, 200, 0));
  Picture("h1.bmp", 60, 80, RGB(250, 200, 0));
  CFaceImageLib faces;
  EXPECT_EQ(faces.LoadFaceImages(data_), 0);
  EXPECT_EQ(faces.GetFaceCount(), CFaceImageLib::kMaxFaces);
  ASSERT_NE(faces.GetFace(0), nullptr);
  EXPECT_EQ(Info(faces.GetFace(0)).bmWidth, CFaceImageLib::kMaxFaceSide);
  EXPECT_EQ(Info(faces.GetFace(0)).bmHeight, CFaceImageLib::kMaxFaceSide);
  EXPECT_EQ(Info(faces.GetFaceMask(0)).bmWidth, CFaceImageLib::kMaxFaceSide);
  EXPECT_EQ(faces.GetFace(CFaceImageLib::kMaxFaces), nullptr);
  // A side of 0 loads the picture at its own size.
  EXPECT_EQ(Info(faces.GetSmallFace(0)).bmWidth, 16);
  EXPECT_EQ(Info(faces.GetHalfFace(CFaceImageLib::kMaxFaces)).bmWidth, CFaceImageLib::kMaxFaceSide);

  data_.m_nFaceNum = INT_MIN;
  EXPECT_EQ(faces.LoadFaceImages(data_), 0);
  EXPECT_EQ(faces.GetFaceCount(), 0);
}

}  // namespace
