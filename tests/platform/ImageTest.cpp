#include "platform/image/Image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/gfx/Picture.h"
#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A one-row bitmap of 32-bit pixels through bit masks (a 56-byte header
// that holds them, alpha mask included), or of 24-bit pixels.
std::string Bmp32(const std::vector<uint32_t>& px, const uint32_t (&masks)[4]) {
  std::string s = "BM";
  Put32(s, static_cast<uint32_t>(14 + 56 + 4 * px.size()));
  Put32(s, 0);
  Put32(s, 14 + 56);
  Put32(s, 56);
  Put32(s, static_cast<uint32_t>(px.size()));
  Put32(s, 1);
  Put16(s, 1);
  Put16(s, 32);
  Put32(s, 3);  // bit fields
  for (int i = 0; i < 5; ++i) Put32(s, 0);
  for (uint32_t m : masks) Put32(s, m);
  for (uint32_t p : px) Put32(s, p);
  return s;
}

std::string Bmp24(int width, int height) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  std::string s = "BM";
  Put32(s, 14 + 40 + stride * static_cast<uint32_t>(height));
  Put32(s, 0);
  Put32(s, 14 + 40);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, 24);
  for (int i = 0; i < 6; ++i) Put32(s, 0);
  return s + std::string(stride * static_cast<uint32_t>(height), '\x40');
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

bool UiBmp(const std::string& s, platform::gdi::Image* image, std::string* error = nullptr) {
  return platform::gdi::DecodeBmp(Bytes(s), s.size(), image, error);
}
bool GfxBmp(const std::string& s, platform::gfx::Picture* picture) {
  return platform::gfx::DecodeBmp(Bytes(s), s.size(), picture);
}

}  // namespace

TEST(Image, OneBmpReaderServesBothLayersWithTheirOwnLimitsAndAlpha) {
  const uint32_t argb[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
  const std::string alpha = Bmp32({0x80102030u, 0x00FFFFFFu}, argb);
  platform::gdi::Image image;
  ASSERT_TRUE(UiBmp(alpha, &image));
  EXPECT_EQ((std::vector<uint32_t>{0xFF102030u, 0xFFFFFFFFu}), image.px) << "GDI bitmaps read opaque";
  platform::gfx::Picture picture;
  ASSERT_TRUE(GfxBmp(alpha, &picture));
  EXPECT_EQ((std::vector<DWORD>{0x80102030u, 0x00FFFFFFu}), picture.pixels) << "textures keep the alpha mask";
  EXPECT_EQ(D3DFMT_A8R8G8B8, picture.format);
  EXPECT_EQ(D3DXIFF_BMP, picture.fileFormat);

  // Wider than a texture may be, not than a GDI bitmap.
  const std::string wide = Bmp24(5000, 1);
  EXPECT_TRUE(UiBmp(wide, &image));
  EXPECT_EQ(5000, image.width);
  EXPECT_FALSE(GfxBmp(wide, &picture));
  // Sides the window layer allows, more pixels than any reader takes.
  std::string many = Bmp24(1, 1);
  many[18] = many[22] = static_cast<char>(9000 & 0xFF);
  many[19] = many[23] = static_cast<char>(9000 >> 8);
  std::string error;
  EXPECT_FALSE(UiBmp(many, &image, &error));
  EXPECT_EQ("bad bitmap size", error);
}

TEST(Image, BmpGuardsAreTheStricterOfBothFormerReaders) {
  const std::string good = Bmp24(3, 2);
  struct Case {
    const char* what;
    std::string bytes;
  };
  auto with = [&](size_t at, uint32_t v, int width) {
    std::string s = good;
    for (int i = 0; i < width; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const uint32_t noGreen[4] = {0x00FF0000u, 0, 0x000000FFu, 0};
  const Case refused[] = {
      {"no planes", with(26, 0, 2)},
      {"two planes", with(26, 2, 2)},
      {"pixels inside the info header", with(10, 30, 4)},
      {"info header longer than any known", with(14, 125, 4)},
      {"a colour mask that is empty", Bmp32({0x00FFFFFFu}, noGreen)},
      {"the last row short of its pixels", good.substr(0, good.size() - 4)},
  };
  for (const Case& c : refused) {
    platform::gdi::Image image;
    std::string error;
    EXPECT_FALSE(UiBmp(c.bytes, &image, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    platform::gfx::Picture picture;
    EXPECT_FALSE(GfxBmp(c.bytes, &picture)) << c.what;
  }
  // A last row without its padding is whole: both read it.
  const std::string unpadded = good.substr(0, good.size() - 3);
  platform::gdi::Image image;
  EXPECT_TRUE(UiBmp(unpadded, &image));
  platform::gfx::Picture picture;
  EXPECT_TRUE(GfxBmp(unpadded, &picture));
}

TEST(Image, MaskedChannelsScaleWithinTheirByte) {
  using platform::image::MaskChannel;
  EXPECT_EQ(0, MaskChannel(0xFFFFFFFFu, 0));
  EXPECT_EQ(255, MaskChannel(0x3FF, 0x3FF));
  EXPECT_EQ(128, MaskChannel(0x201, 0x3FF)) << "ten bits round to eight";
  EXPECT_EQ(255, MaskChannel(0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_EQ(255, MaskChannel(0x5, 0x5)) << "a mask with a gap stays within the byte";
  // A red mask with a gap in it neither spills into green nor wraps.
  const uint32_t gapped[4] = {0x00050000u, 0x0000FF00u, 0x000000FFu, 0};
  platform::gdi::Image image;
  ASSERT_TRUE(UiBmp(Bmp32({0x0005FF00u, 0x00040000u}, gapped), &image));
  EXPECT_EQ(0xFFFFFF00u, image.px[0]);
  EXPECT_EQ(0xFFCC0000u, image.px[1]);
}

TEST(Image, JpegGuardsAreTheStricterOfBothFormerReaders) {
  const std::string jpeg = orvtest::MakeJpeg(64, 64, 90, [](int x, int y) { return (x * 4u << 16) | (y * 4u); });
  platform::gdi::Image image;
  std::string error;
  ASSERT_TRUE(platform::gdi::DecodeJpeg(Bytes(jpeg), jpeg.size(), &image, &error));
  EXPECT_EQ(platform::image::PixelFormat::kRgb24, image.format);
  for (uint32_t p : image.px) ASSERT_EQ(0xFFu, p >> 24);

  // Cut in its pixel data: libjpeg would pad the rest with grey; the
  // window layer refuses it now as the device did.
  const std::string cut = jpeg.substr(0, jpeg.size() * 2 / 3);
  EXPECT_FALSE(platform::gdi::DecodeJpeg(Bytes(cut), cut.size(), &image, &error));
  EXPECT_FALSE(error.empty());
  platform::gfx::Picture picture;
  EXPECT_FALSE(platform::gfx::DecodeJpeg(Bytes(cut), cut.size(), &picture));

  // A header that claims 4000 x 4000 pixels from a few hundred bytes is
  // refused before anything is allocated, by the device as well.
  std::string lying = jpeg;
  const size_t sof = lying.find("\xFF\xC0");
  ASSERT_NE(std::string::npos, sof);
  for (size_t at : {sof + 5, sof + 7}) {
    lying[at] = static_cast<char>(4000 >> 8);
    lying[at + 1] = static_cast<char>(4000 & 0xFF);
  }
  EXPECT_FALSE(platform::gdi::DecodeJpeg(Bytes(lying), lying.size(), &image, &error));
  EXPECT_EQ("bad JPEG size", error);
  EXPECT_FALSE(platform::gfx::DecodeJpeg(Bytes(lying), lying.size(), &picture));
}

TEST(Image, PngFilesWrittenWithOrWithoutAlphaReadBack) {
  orvtest::TempDir dir;
  const uint32_t px[4] = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu};  // 2 x 2, pitch 2
  for (const bool alpha : {true, false}) {
    const std::string path = dir / (alpha ? "rgba.png" : "rgb.png");
    ASSERT_TRUE(platform::image::WritePng(path, px, 2, 2, 2, alpha));
    const std::string bytes = orvtest::ReadFile(path);
    platform::image::Image image;
    ASSERT_TRUE(platform::image::DecodePng(Bytes(bytes), bytes.size(), 16, &image, nullptr));
    EXPECT_EQ(alpha ? platform::image::PixelFormat::kArgb32 : platform::image::PixelFormat::kRgb24, image.format);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(alpha ? px[i] : (px[i] | 0xFF000000u), image.px[static_cast<size_t>(i)]) << alpha << " " << i;
    }
    platform::image::Image small;
    std::string error;
    EXPECT_FALSE(platform::image::DecodePng(Bytes(bytes), bytes.size(), 1, &small, &error)) << "beyond the side limit";
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(platform::image::WritePng(dir / "none/x.png", px, 2, 2, 2, true));
  EXPECT_FALSE(platform::image::WritePng(dir / "x.png", px, 0, 2, 2, true));
  EXPECT_FALSE(platform::image::WritePng(dir / "x.png", nullptr, 2, 2, 2, false));
}

TEST(Image, PictureFilesAboveTheLimitAreRefusedUnread) {
  orvtest::TempDir dir;
  const std::string path = dir / "huge.bmp";
  orvtest::WriteFile(path, Bmp24(3, 2));
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(platform::image::ReadPictureFile(path, &bytes, &error));
  EXPECT_EQ(Bmp24(3, 2).size(), bytes.size());
  // Sparse: no disk is spent on it.
  ASSERT_EQ(0, ::truncate(path.c_str(), static_cast<off_t>(platform::image::kMaxFileBytes) + 1));
  bytes.clear();
  EXPECT_FALSE(platform::image::ReadPictureFile(path, &bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(nullptr, LoadImage(nullptr, platform::ToSystemPath(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_FALSE(platform::image::ReadPictureFile(dir / "missing.bmp", &bytes, &error));
  EXPECT_EQ("cannot open the file", error);
}
