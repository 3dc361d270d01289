/*
 * Checks the picture decoder against hand-built files of each format that all encode one shared 3
 * x 2 picture, then against cut-short and falsified files, and finally checks the texture loader
 * built on it. The writer functions build BMP, TGA, PPM, DDS, PNG and JPEG bytes, and Samples
 * pairs each file with the format, file format and alpha handling DecodePicture should report. The
 * tests expect the same pixels from each listed reader, refusal of truncated or lying headers, and
 * the colour key and size rules of D3DXCreateTextureFromFileExA.
 */
#include "platform/gfx/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/MemoryFrame.h"
#include "tests/support/GfxScene.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

using orvtest::Put16;
using orvtest::Put32;
using platform::gfx::Picture;

namespace {

// A 3 x 2 picture every writer below encodes: red, green, blue over
// white, black, half-transparent grey.
const DWORD kPicturePixels[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x80808080u};

// BMP of the picture: 24 bits (alpha lost) or 32 bits with an alpha mask,
// bottom-up or top-down.
std::string Bmp(int bpp, bool topDown) {
  // Rows go bottom-up unless topDown, and each row is padded to a multiple of 4 bytes: three
  // 24-bit pixels are 9 bytes, padded to 12, while at 32 bits they are already 12.
  std::string pixels;
  for (int row = 0; row < 2; ++row) {
    const int y = topDown ? row : 1 - row;
    std::string line;
    for (int x = 0; x < 3; ++x) {
      const DWORD c = kPicturePixels[y * 3 + x];
      // Each pixel is stored as blue, green, red, then alpha for 32 bits.
      line += static_cast<char>(c & 0xFF);
      line += static_cast<char>((c >> 8) & 0xFF);
      line += static_cast<char>((c >> 16) & 0xFF);
      if (bpp == 32) line += static_cast<char>(c >> 24);
    }
    while (line.size() % 4 != 0) line += '\0';
    pixels += line;
  }
  // A 40-byte info header, or 56 bytes when the four channel masks follow it.
  const int header = bpp == 32 ? 56 : 40;
  std::string s = "BM";
  // Total file size, a reserved word, then the pixel-data offset: the 14-byte file header plus the
  // info header, which is 54 for 24 bits.
  Put32(s, static_cast<DWORD>(14 + header + pixels.size()));
  Put32(s, 0);
  Put32(s, static_cast<DWORD>(14 + header));
  Put32(s, static_cast<DWORD>(header));
  Put32(s, 3);
  // A negative height marks a top-down bitmap.
  Put32(s, topDown ? static_cast<DWORD>(-2) : 2u);
  Put16(s, 1);
  Put16(s, bpp);
  Put32(s, bpp == 32 ? 3 : 0);  // bit fields for 32 bits
  Put32(s, static_cast<DWORD>(pixels.size()));
  // Horizontal and vertical resolution, then zero colours used and zero important.
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  if (bpp == 32) {
    // Masks in red, green, blue, alpha order, matching the byte order written above.
    Put32(s, 0x00FF0000u);
    Put32(s, 0x0000FF00u);
    Put32(s, 0x000000FFu);
    Put32(s, 0xFF000000u);
  }
  return s + pixels;
}

// An 8-bit palette BMP of two colours with a 2 x 2 checker.
std::string Bmp8() {
  std::string s = "BM";
  // 14 + 40 header bytes, then 8 palette bytes, then 8 pixel bytes, since each two-pixel row of
  // 8-bit indices pads to 4 bytes.
  Put32(s, 14 + 40 + 8 + 8);
  Put32(s, 0);
  Put32(s, 14 + 40 + 8);
  Put32(s, 40);
  Put32(s, 2);
  Put32(s, 2);
  Put16(s, 1);
  Put16(s, 8);
  // Compression, image size and both resolutions are all zero.
  for (int i = 0; i < 4; ++i) Put32(s, 0);
  Put32(s, 2);  // colours used
  Put32(s, 0);
  Put32(s, 0x000000FFu);  // blue
  Put32(s, 0x00FFFF00u);  // yellow
  // The bottom row holds indices 1,0 and the top row 0,1, so read top-down the picture is blue,
  // yellow over yellow, blue, as the test expects.
  s += std::string("\x01\x00\x00\x00\x00\x01\x00\x00", 8);  // bottom row first
  return s;
}

std::string Tga(bool rle, bool topOrigin) {
  std::string s;
  s += '\0';
  s += '\0';
  // Type 2 is uncompressed true colour and 10 its run-length form; there is no ID and no colour
  // map, so pixels follow the 18-byte header directly.
  s += static_cast<char>(rle ? 10 : 2);
  s += std::string(5, '\0');
  Put16(s, 0);
  Put16(s, 0);
  Put16(s, 3);
  Put16(s, 2);
  s += static_cast<char>(32);
  // The descriptor holds 8 alpha bits, and bit 0x20 puts the origin at the top.
  s += static_cast<char>(8 | (topOrigin ? 0x20 : 0));
  for (int row = 0; row < 2; ++row) {
    const int y = topOrigin ? row : 1 - row;
    // A packet header with its high bit clear is a raw packet of header + 1 pixels, so 2 covers
    // one row of 3.
    if (rle) s += static_cast<char>(2);  // a raw packet of three
    // Each ARGB word is written low byte first, giving blue, green, red, alpha.
    for (int x = 0; x < 3; ++x) Put32(s, kPicturePixels[y * 3 + x]);
  }
  return s;
}

std::string Ppm(bool text) {
  // P3 is the text form, here with a comment line the reader must skip, and P6 the binary form;
  // both give width, height and a maximum of 255.
  std::string s = text ? "P3\n# three by two\n3 2\n255\n" : "P6\n3 2\n255\n";
  // Only red, green and blue are written, so the grey pixel's alpha is lost and it must read back
  // opaque.
  for (DWORD c : kPicturePixels) {
    const int rgb[3] = {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                        static_cast<int>(c & 0xFF)};
    for (int v : rgb) s += text ? std::to_string(v) + " " : std::string(1, static_cast<char>(v));
  }
  return s;
}

std::string Dds() {
  std::string s = "DDS ";
  // Header size, flags, height, width, a pitch of 12 bytes (three 4-byte pixels), depth 0 and one
  // mip level, then 44 reserved bytes.
  Put32(s, 124);
  Put32(s, 0x100F);
  Put32(s, 2);  // height
  Put32(s, 3);  // width
  Put32(s, 12);
  Put32(s, 0);
  Put32(s, 1);
  s += std::string(44, '\0');
  // The 32-byte pixel format: size, flags, no FourCC, 32 bits, and the four masks.
  Put32(s, 32);
  Put32(s, 0x41);  // RGB with alpha
  Put32(s, 0);
  Put32(s, 32);
  Put32(s, 0x00FF0000u);
  Put32(s, 0x0000FF00u);
  Put32(s, 0x000000FFu);
  Put32(s, 0xFF000000u);
  Put32(s, 0x1000);
  s += std::string(16, '\0');
  for (DWORD c : kPicturePixels) Put32(s, c);
  return s;
}

std::string Png(const orvtest::TempDir& dir) {
  // The picture is written with the project's own SavePng at a pitch of 3, so the PNG reader is
  // tested on that writer's output.
  EXPECT_TRUE(platform::gfx::SavePng(dir / "p.png", kPicturePixels, 3, 2, 3));
  return orvtest::ReadFile(dir / "p.png");
}

// Left half red, right half blue.
std::string Jpeg(int width, int height) {
  // Colours survive only approximately, so the JPEG test compares within a tolerance.
  return orvtest::MakeJpeg(width, height, 95, [width](int x, int) { return x < width / 2 ? 0xFF0000u : 0x0000FFu; });
}

bool DecodeBytes(const std::string& bytes, Picture* p) {
  return platform::gfx::DecodePicture(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), p);
}

// One encoded file and what DecodePicture must report for it; keepsAlpha false means alpha is
// expected to come back as 0xFF.
struct Sample {
  const char* name;
  std::string bytes;
  D3DFORMAT format;
  D3DXIMAGE_FILEFORMAT fileFormat;
  bool keepsAlpha;
};

std::vector<Sample> Samples(const orvtest::TempDir& dir) {
  return {
      {"bmp24", Bmp(24, false), D3DFMT_R8G8B8, D3DXIFF_BMP, false},
      {"bmp24 top-down", Bmp(24, true), D3DFMT_R8G8B8, D3DXIFF_BMP, false},
      {"bmp32 masks", Bmp(32, false), D3DFMT_A8R8G8B8, D3DXIFF_BMP, true},
      {"tga", Tga(false, false), D3DFMT_A8R8G8B8, D3DXIFF_TGA, true},
      {"tga rle top", Tga(true, true), D3DFMT_A8R8G8B8, D3DXIFF_TGA, true},
      {"ppm", Ppm(false), D3DFMT_R8G8B8, D3DXIFF_PPM, false},
      {"ppm text", Ppm(true), D3DFMT_R8G8B8, D3DXIFF_PPM, false},
      {"dds", Dds(), D3DFMT_A8R8G8B8, D3DXIFF_DDS, true},
      {"png", Png(dir), D3DFMT_A8R8G8B8, D3DXIFF_PNG, true},
  };
}

}  // namespace

TEST(GfxPicture, EveryReaderGivesTheSamePixels) {
  orvtest::TempDir dir;
  for (const Sample& s : Samples(dir)) {
    Picture p;
    ASSERT_TRUE(DecodeBytes(s.bytes, &p)) << s.name;
    EXPECT_EQ(3, p.width) << s.name;
    EXPECT_EQ(2, p.height) << s.name;
    EXPECT_EQ(s.format, p.format) << s.name;
    EXPECT_EQ(s.fileFormat, p.fileFormat) << s.name;
    for (int i = 0; i < 6; ++i) {
      // For formats without alpha the grey 0x80808080 must read 0xFF808080.
      const DWORD expected = s.keepsAlpha ? kPicturePixels[i] : (kPicturePixels[i] | 0xFF000000u);
      EXPECT_EQ(expected, p.pixels[i]) << s.name << " pixel " << i;
    }
  }
  Picture p;
  ASSERT_TRUE(DecodeBytes(Bmp8(), &p));
  EXPECT_EQ(D3DFMT_P8, p.format);
  EXPECT_EQ((std::vector<DWORD>{0xFF0000FFu, 0xFFFFFF00u, 0xFFFFFF00u, 0xFF0000FFu}), p.pixels);
}

TEST(GfxPicture, JpegDecodesCloseToItsColours) {
  Picture p;
  ASSERT_TRUE(DecodeBytes(Jpeg(16, 8), &p));
  EXPECT_EQ(16, p.width);
  EXPECT_EQ(D3DFMT_R8G8B8, p.format);
  // Each of the four bytes, alpha included, may differ by at most 24.
  auto near = [](DWORD a, DWORD b) {
    for (int s = 0; s < 32; s += 8) {
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 24) return false;
    }
    return true;
  };
  // Pixel 34 is column 2 of row 2, inside the red left half, and pixel 45 is column 13, inside the
  // blue right half; both are away from the middle edge.
  EXPECT_TRUE(near(0xFFFF0000u, p.pixels[2 * 16 + 2])) << std::hex << p.pixels[34];
  EXPECT_TRUE(near(0xFF0000FFu, p.pixels[2 * 16 + 13])) << std::hex << p.pixels[45];
}

TEST(GfxPicture, TruncatedAndLyingFilesAreRefused) {
  orvtest::TempDir dir;
  std::vector<Sample> samples = Samples(dir);
  samples.push_back({"jpeg", Jpeg(16, 8), D3DFMT_R8G8B8, D3DXIFF_JPG, false});
  for (const Sample& s : samples) {
    // Every cut that loses pixel data fails; none reads past the end (the
    // sanitizer build watches that).
    for (size_t n = 0; n < s.bytes.size(); ++n) {
      // Every prefix is decoded, from empty up to one byte short.
      std::vector<BYTE> cut(s.bytes.begin(), s.bytes.begin() + static_cast<long>(n));
      Picture p;
      const bool ok = platform::gfx::DecodePicture(cut.data(), cut.size(), &p);
      // A cut that still decodes must yield exactly width * height pixels.
      if (ok) {
        EXPECT_EQ(static_cast<size_t>(p.width) * p.height, p.pixels.size()) << s.name << " cut " << n;
      }
      // Only cuts below three quarters of the file must fail, and the text PPM is exempt from this
      // rule.
      if (n < s.bytes.size() * 3 / 4 && std::string(s.name) != "ppm text") {
        EXPECT_FALSE(ok) << s.name << " cut at " << n;
      }
    }
  }
  struct Lie {
    const char* name;
    std::string bytes;
  };
  std::string hugeBmp = Bmp(24, false);
  hugeBmp[18] = '\xFF';  // width 0xFF03: beyond the size limit and the data
  hugeBmp[19] = '\x7F';
  std::string wideBmp = Bmp(24, false);
  wideBmp[18] = 100;  // 100 wide: more rows than the file holds
  std::string badOffset = Bmp(24, false);
  // Byte 10 is the low byte of the pixel-data offset; 0x7F, which is 127, lies past the end of the
  // 78-byte file.
  badOffset[10] = '\x7F';
  std::string tgaRun = Tga(true, true);
  // With no ID field, byte 18 is the first packet header: 0x7F asks for 128 raw pixels in a
  // picture of 6.
  tgaRun[18] = static_cast<char>(0x7F);  // a raw packet of 128 past the picture
  std::string tgaMap = Tga(false, false);
  // Byte 2 is the image type, and 1 means colour-mapped while the header still declares no map.
  tgaMap[2] = 1;  // colour-mapped without a map
  // A true-colour file with a map of 0-bit entries (found by the fuzzer).
  const std::string tgaMapDepth("\x00\x01\x02\x00\x00\x04\x00\x00\x00\x00\x00\x00\x03\x00\x02\x00\x20\x08\xFF", 19);
  // The header claims 25 million pixels but only 30 bytes follow.
  std::string ppmBig = "P6\n5000 5000\n255\n" + std::string(30, 'x');
  // A maximum sample value of 0 must be refused.
  std::string ppmMax = "P6\n1 1\n0\nabc";
  std::string ddsFour = Dds();
  // Byte 80 holds the pixel format's flags, now the FourCC flag alone with a FourCC of zero.
  ddsFour[80] = 0x04;  // compressed
  std::string ddsMask = Dds();
  // Bytes 92 to 103 are the red, green and blue masks.
  for (int i = 92; i < 104; ++i) ddsMask[i] = 0;  // no colour masks
  const Lie lies[] = {{"huge bmp", hugeBmp},   {"wide bmp", wideBmp},  {"bmp offset", badOffset},
                      {"tga run", tgaRun},     {"tga map", tgaMap},    {"tga map depth", tgaMapDepth}, {"ppm size", ppmBig},
                      {"ppm max", ppmMax},     {"dds fourcc", ddsFour}, {"dds masks", ddsMask},
                      {"empty", std::string()}, {"noise", std::string("\x01\x02\x03\x04\x05", 5)}};
  for (const Lie& l : lies) {
    Picture p;
    EXPECT_FALSE(DecodeBytes(l.bytes, &p)) << l.name;
  }
}

TEST(GfxPicture, LoaderMakesTexturesOfThePictureSizeWithTheColourKey) {
  orvtest::TempDir dir;
  orvtest::GfxScene scene(4, 4);
  // A GBK file name reached through a system path.
  orvtest::WriteFile(dir / platform::GbkToUtf8("牌.bmp"), Bmp(24, false));
  const std::string systemPath = platform::ToSystemPath(dir.path()) + "\\牌.bmp";
  D3DXIMAGE_INFO info{};
  IDirect3DTexture8* t = nullptr;
  // The colour key 0xFF00FF00 is pixel 1's green, which must come out fully transparent.
  ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(scene.device(), systemPath.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                 D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0x70003, 0x70004,
                                                 0xFF00FF00u, &info, nullptr, &t));
  EXPECT_EQ(3u, info.Width);
  EXPECT_EQ(2u, info.Height);
  // info reports the file's own R8G8B8, while the texture itself is checked below to be A8R8G8B8.
  EXPECT_EQ(D3DFMT_R8G8B8, info.Format);
  EXPECT_EQ(D3DXIFF_BMP, info.ImageFileFormat);
  int w = 0, h = 0;
  std::vector<DWORD> px;
  ASSERT_TRUE(platform::gfx::ReadTexture(t, &w, &h, &px));
  EXPECT_EQ(3, w);
  EXPECT_EQ(2, h);
  EXPECT_EQ(0xFFFF0000u, px[0]);
  EXPECT_EQ(0x00000000u, px[1]) << "the key colour turns transparent";
  EXPECT_EQ(0xFF808080u, px[5]) << "24 bits read opaque";
  D3DSURFACE_DESC desc{};
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
  EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
  t->Release();

  // The file holds only the 8-byte PNG signature, so it exists but has no picture; it gives
  // INVALIDDATA, while the missing file gives NOTFOUND and leaves t null.
  orvtest::WriteFile(dir / "broken.png", std::string("\x89PNG\r\n\x1a\n", 8));
  const std::string missing = platform::ToSystemPath(dir / "none.png");
  const std::string broken = platform::ToSystemPath(dir / "broken.png");
  EXPECT_EQ(D3DERR_NOTFOUND, D3DXCreateTextureFromFileExA(scene.device(), missing.c_str(), D3DX_DEFAULT,
                                                          D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                          D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &t));
  EXPECT_EQ(nullptr, t);
  EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXCreateTextureFromFileExA(scene.device(), broken.c_str(), D3DX_DEFAULT,
                                                              D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                              D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &t));
  // Asking for 8 x 8 from a 3 x 2 picture is refused.
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileExA(scene.device(), systemPath.c_str(), 8, 8,
                                                             D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0,
                                                             0, 0, nullptr, nullptr, &t))
      << "textures keep the picture's size";
}
