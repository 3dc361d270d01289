/*
 * Loads bitmap files through LoadImage from a folder whose name is not ASCII, at each bit count
 * and in both row orders, and checks the pixels read back through a memory DC against those
 * written. It also checks that a size asked for stretches the picture and that a missing file
 * gives null. Truncated or contradictory headers must make DecodeBmp fail with an error text.
 */
#include "platform/gdi/Codecs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/gdi/gdi.h"
#include "tests/platform/Colours.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/support/TestSupport.h"

using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::kWhite;
using uitest::MakeBmp;

namespace {

// 3 x 2: red green blue / white blue red.
const std::vector<COLORREF> kBmpPixels = {kRed, kGreen, kBlue, kWhite, kBlue, kRed};
// The colour table for files of 8 bits a pixel or fewer; the 1-bit case replaces it with two
// colours.
const std::vector<COLORREF> kPalette = {kRed, kGreen, kBlue, kWhite};

// Reads every pixel, row by row from the top and left to right in each row, through a memory DC.
// The old object is selected back before the DC is deleted, so the bitmap is not left selected in
// it.
std::vector<COLORREF> Pixels(HBITMAP bm) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  BITMAP info{};
  GetObject(bm, sizeof info, &info);
  std::vector<COLORREF> out;
  for (int y = 0; y < info.bmHeight; ++y) {
    for (int x = 0; x < info.bmWidth; ++x) out.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

}  // namespace

TEST(BmpFile, EveryBitCountBothRowOrdersThroughAGbkPath) {
  orvtest::TempDir dir;
  const std::string system = platform::ToSystemPath(dir.path()) + "\\皮肤";
  // The folder is made through MapPath, the on-disk form of the system path; it must be new, which
  // the fresh temporary folder ensures.
  ASSERT_EQ(0, ::mkdir(platform::MapPath(system).c_str(), 0700));
  struct Case {
    int bpp;
    bool topDown;
  };
  const Case cases[] = {{1, false}, {4, false}, {8, true}, {16, false}, {24, false}, {24, true}, {32, false}};
  for (const Case& c : cases) {
    // One bit a pixel holds two colours only.
    std::vector<COLORREF> px = kBmpPixels, pal = kPalette;
    if (c.bpp == 1) {
      pal = {kRed, kBlue};
      // Red and green become red, and blue and white become blue, so the expected pixels match the
      // two-colour table.
      for (auto& p : px) p = (p == kRed || p == kGreen) ? kRed : kBlue;
    }
    const std::string name = "按钮" + std::to_string(c.bpp) + (c.topDown ? "t" : "b") + ".bmp";
    // Only files of 8 bits a pixel or fewer get a colour table; 16, 24 and 32 bits get an empty
    // one.
    orvtest::WriteFile(platform::MapPath(system + "\\" + name),
                       MakeBmp(3, 2, c.bpp, px, c.topDown, c.bpp <= 8 ? pal : std::vector<COLORREF>{}));
    // The name is written in another case: the lookup ignores it.
    std::string asked = system + "\\" + name;
    // Swaps the final ".bmp" for ".BMP".
    asked.replace(asked.size() - 4, 4, ".BMP");
    auto bm = static_cast<HBITMAP>(LoadImage(nullptr, asked.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, bm) << c.bpp;
    EXPECT_EQ(px, Pixels(bm)) << c.bpp << (c.topDown ? " top-down" : "");
    DeleteObject(bm);
  }
  // A size asked for stretches the picture to it.
  orvtest::WriteFile(platform::MapPath(system + "\\s.bmp"), MakeBmp(3, 2, 24, kBmpPixels));
  // 3 x 2 stretched to 6 x 4 makes each source pixel a 2 x 2 block. p[0] and p[1] come from source
  // (0,0), red, and p[2] from (1,0), green. Index 6 * 3 + 5 is row 3, column 5, which comes from
  // source (2,1), red.
  auto big = static_cast<HBITMAP>(LoadImage(nullptr, (system + "\\s.bmp").c_str(), IMAGE_BITMAP, 6, 4, LR_LOADFROMFILE));
  ASSERT_NE(nullptr, big);
  const std::vector<COLORREF> p = Pixels(big);
  EXPECT_EQ(kRed, p[0]);
  EXPECT_EQ(kRed, p[1]);
  EXPECT_EQ(kGreen, p[2]);
  EXPECT_EQ(kRed, p[6 * 3 + 5]);
  DeleteObject(big);
  EXPECT_EQ(nullptr, LoadImage(nullptr, (system + "\\none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

TEST(BmpFile, TruncatedOrLyingFilesFailCleanly) {
  // A valid 3 x 2 file at 8 bits a pixel with a four-colour table; each case below spoils one part
  // of it.
  const std::string good = MakeBmp(3, 2, 8, kBmpPixels, false, kPalette);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Copies the good file and overwrites one little-endian field at byte offset `at`, 32 bits wide
  // by default or 16 bits when width is 2.
  auto with = [&](size_t at, uint32_t v, int width = 4) {
    std::string s = good;
    if (width == 4) uitest::Put32(s, at, v);
    else uitest::Put16(s, at, static_cast<uint16_t>(v));
    return s;
  };
  // The offsets are those of the standard BMP headers: 10 pixel offset, 14 info header size, 18
  // width, 22 height, 28 bit count, 30 compression, 46 colours used.
  const Case cases[] = {
      {"empty", ""},
      {"not BM", "XX" + good.substr(2)},
      {"header cut", good.substr(0, 20)},
      {"pixels cut", good.substr(0, good.size() - 5)},
      {"pixel offset past the end", with(10, 100000)},
      {"info header larger than the file", with(14, 4000)},
      {"palette past the end", with(46, 256)},
      {"zero width", with(18, 0)},
      {"huge height", with(22, 0x7FFFFFFF)},
      {"most negative height", with(22, 0x80000000u)},
      {"two bits a pixel", with(28, 2, 2)},
      {"run-length compressed", with(30, 1)},
      {"bit fields with 8 bits", with(30, 3)},
  };
  for (const Case& c : cases) {
    platform::gdi::Image image;
    std::string error;
    EXPECT_FALSE(platform::gdi::DecodeBmp(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &image, &error))
        << c.what;
    // A failure must also explain itself through the error text.
    EXPECT_FALSE(error.empty()) << c.what;
  }
  platform::gdi::Image image;
  // The error pointer may be null.
  ASSERT_TRUE(platform::gdi::DecodeBmp(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &image, nullptr));
  // The last row may lack its padding; nothing more.
  const std::string unpadded = good.substr(0, good.size() - 1);
  EXPECT_TRUE(platform::gdi::DecodeBmp(reinterpret_cast<const uint8_t*>(unpadded.data()), unpadded.size(), &image, nullptr));
}
