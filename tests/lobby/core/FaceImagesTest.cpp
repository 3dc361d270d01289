// The face pictures of CFaceImageLib from BMP files: faces at the face
// size with their masks, small faces, half faces loaded on first use and
// kept, missing files as empty pictures, freeing; sides of 0, files past
// their side and faces past the library's sum left out.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "lobby/core/FaceImageLib.h"
#include "lobby/core/LobbyData.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"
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
  // A side of 0 is the kind's default size.
  EXPECT_EQ(Info(faces.GetSmallFace(0)).bmWidth, CFaceImageLib::kDefaultWidth[CFaceImageLib::FACE_SMALL]);
  EXPECT_EQ(Info(faces.GetHalfFace(CFaceImageLib::kMaxFaces)).bmWidth, CFaceImageLib::kMaxFaceSide);

  data_.m_nFaceNum = INT_MIN;
  EXPECT_EQ(faces.LoadFaceImages(data_), 0);
  EXPECT_EQ(faces.GetFaceCount(), 0);
}

TEST_F(FaceImages, FilesPastTheirSideAndFacesPastTheLibrarysSumAreLeftOutWithOneLine) {
  // Faces at 256 x 256 cost their file's pixels and the face's: the sum
  // holds 32 of them to the pixel.
  const int side = CFaceImageLib::kMaxFaceSide;
  const int64_t face = 2 * int64_t{side} * side;
  const int fit = static_cast<int>(CFaceImageLib::kMaxFacePixels / face);
  ASSERT_EQ(fit * face, CFaceImageLib::kMaxFacePixels);
  struct Case {
    const char* what;
    int count;         // faces
    int width, height;  // Face.ini's sides for faces
    std::string file;  // every face's file
    int shown;         // the first faces shown; the others are left out
    CSize size;        // the faces' size
    const char* line;  // the log line of those left out
  };
  const Case cases[] = {
      {"files at the side, sides of 0", 3, 0, 0, orvtest::MakeMonoBmp(side, side), 3, CSize(32, 32), nullptr},
      {"a file past the side", 3, 40, 0, orvtest::MakeMonoBmp(side + 1, 4), 0, CSize(40, 32), "的边长超过"},
      {"8192 x 8192 headers alone", 3, 0, 0, orvtest::MakeMonoBmp(8192, 8192, true), 0, CSize(32, 32), "的边长超过"},
      {"faces at the sum", fit, side, side, orvtest::MakeMonoBmp(side, side), fit, CSize(side, side), nullptr},
      {"faces past the sum", fit + 2, side, side, orvtest::MakeMonoBmp(side, side), fit, CSize(side, side),
       "头像合计超过"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::TempDir dir;
    const std::string folder = platform::ToSystemPath(dir.path()) + "\\";
    for (int n = 1; n <= c.count; ++n) orvtest::WriteFile(dir / ("f" + std::to_string(n) + ".bmp"), c.file);
    data_.m_nFaceNum = c.count;
    data_.m_nFaceWidth = c.width;
    data_.m_nFaceHeight = c.height;
    data_.m_strFacePath = (folder + "f").c_str();
    data_.m_strSmallFacePath = (folder + "s").c_str();  // none
    orvtest::LogWatch log;
    CFaceImageLib faces;
    faces.LoadFaceImages(data_);
    EXPECT_EQ(faces.GetFaceCount(), c.count);
    for (int i = 0; i < c.count; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(faces.GetFace(i) != nullptr, i < c.shown);
      EXPECT_EQ(faces.GetFaceMask(i) != nullptr, i < c.shown);
      if (i < c.shown) {
        EXPECT_EQ(CSize(Info(faces.GetFace(i)).bmWidth, Info(faces.GetFace(i)).bmHeight), c.size);
      }
    }
    EXPECT_LE(faces.GetPixels(), CFaceImageLib::kMaxFacePixels);
    // One line for all a load leaves out.
    EXPECT_EQ(log.Count("不予显示"), c.line != nullptr ? 1 : 0);
    if (c.line != nullptr) {
      EXPECT_EQ(log.Count(c.line), 1);
    }
  }
}

TEST_F(FaceImages, AHalfFacePastTheSumIsLeftOutWithItsOwnLine) {
  // Faces that fill the sum, then half faces loaded one at a time.
  const int side = CFaceImageLib::kMaxFaceSide;
  const int fit = static_cast<int>(CFaceImageLib::kMaxFacePixels / (2 * int64_t{side} * side));
  for (int n = 1; n <= fit; ++n) {
    orvtest::WriteFile(dir_ / ("f" + std::to_string(n) + ".bmp"), orvtest::MakeMonoBmp(side, side));
  }
  Picture("h1.bmp", 60, 80, RGB(250, 200, 0));
  Picture("h2.bmp", 60, 80, RGB(250, 200, 0));
  data_.m_nFaceNum = fit;
  data_.m_nFaceWidth = data_.m_nFaceHeight = side;
  CFaceImageLib faces;
  faces.LoadFaceImages(data_);
  ASSERT_EQ(faces.GetPixels(), CFaceImageLib::kMaxFacePixels);
  orvtest::LogWatch log;
  EXPECT_EQ(faces.GetHalfFace(0), nullptr);
  EXPECT_EQ(faces.GetHalfFace(1), nullptr);
  EXPECT_EQ(faces.GetHalfFace(fit), nullptr) << "tried once";
  EXPECT_EQ(log.Count("头像合计超过"), 2);
  EXPECT_NE(faces.GetFace(fit - 1), nullptr);
}

TEST_F(FaceImages, ACopyOfAFaceIsMadeAtTheFaceSizeFromAFileWithinTheSide) {
  // Game selection's own face: the caller's picture, outside the sum.
  const struct {
    std::string file;
    bool made;
  } cases[] = {{orvtest::MakeMonoBmp(CFaceImageLib::kMaxFaceSide, CFaceImageLib::kMaxFaceSide), true},
               {orvtest::MakeMonoBmp(2048, 2048), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    orvtest::WriteFile(dir_ / "f1.bmp", c.file);
    data_.m_nFaceNum = 1;
    data_.m_nFaceWidth = data_.m_nFaceHeight = 0;
    CFaceImageLib faces;
    faces.SetFaces(data_);
    orvtest::LogWatch log;
    HBITMAP copy = faces.LoadFaceCopy(CFaceImageLib::FACE_NORMAL, 1);
    EXPECT_EQ(copy != nullptr, c.made);
    EXPECT_EQ(log.Count("的边长超过"), c.made ? 0 : 1);
    EXPECT_EQ(faces.GetPixels(), 0);
    if (copy == nullptr) continue;
    EXPECT_EQ(Info(copy).bmWidth, 32);
    EXPECT_EQ(Info(copy).bmHeight, 32);
    DeleteObject(copy);
  }
}

}  // namespace
