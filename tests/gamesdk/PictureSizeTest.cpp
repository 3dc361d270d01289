#include "gamesdk/PictureSize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/GfxScene.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using orvtest::Put16;
using orvtest::Put32;

// A bitmap file of 24-bit pixels with the given info header length and a
// negative height for rows from the top; the rows are there.
std::string Bmp(int infoSize, int width, int height) {
  const int rows = height < 0 ? -height : height;
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  std::string s = "BM";
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 14 + static_cast<uint32_t>(infoSize));
  Put32(s, static_cast<uint32_t>(infoSize));
  if (infoSize == 12) {
    Put16(s, static_cast<uint32_t>(width));
    Put16(s, static_cast<uint32_t>(height));
    Put16(s, 1);
    Put16(s, 24);
  } else {
    Put32(s, static_cast<uint32_t>(width));
    Put32(s, static_cast<uint32_t>(height));
    Put16(s, 1);
    Put16(s, 24);
    s.append(static_cast<size_t>(infoSize) - 16, '\0');
  }
  s.append(static_cast<size_t>(stride) * static_cast<size_t>(rows), '\x40');
  return s;
}

std::string Png(int width, int height) {
  const std::vector<DWORD> pixels(static_cast<size_t>(width) * height, 0xFF336699u);
  orvtest::TempDir dir;
  EXPECT_TRUE(platform::gfx::SavePng(dir / "p.png", pixels.data(), width, height, width));
  return orvtest::ReadFile(dir / "p.png");
}

// The device's own reading of a picture file: its size, or 0 x 0 when it
// refuses the file.
std::pair<UINT, UINT> DeviceSize(const std::string& bytes) {
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "pic", bytes);
  orvtest::GfxScene scene(4, 4);
  D3DXIMAGE_INFO info{};
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromFileExA(scene.device(), (dir / "pic").c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                          D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, &info, nullptr,
                                          &texture))) {
    return {0, 0};
  }
  texture->Release();
  return {info.Width, info.Height};
}

// Every format the device reads gives its size from its header, the size
// the device decodes it to; what has none in its header gives none.
TEST(PictureSize, TheHeaderGivesTheSizeTheDeviceDecodes) {
  std::string jpegWithExif = orvtest::MakeJpeg(33, 17, 80, [](int x, int y) { return (x * 7 + y * 3) * 0x010101u; });
  // A big application segment before the frame, as cameras write.
  std::string app1 = "\xFF\xE1";
  app1 += static_cast<char>(0xFF);
  app1 += static_cast<char>(0xF0);
  app1.append(0xFFF0 - 2, 'e');
  jpegWithExif.insert(2, app1);
  std::string jpegFill = orvtest::MakeJpeg(9, 31, 80, [](int, int) { return 0x808080u; });
  jpegFill.insert(2, "\xFF\xFF\xFF");
  struct Case {
    const char* what;
    std::string bytes;
    DWORD width, height;  // 0: none read
  } cases[] = {
      {"BMP, old header", Bmp(12, 7, 5), 7, 5},
      {"BMP, info header", Bmp(40, 300, 2), 300, 2},
      {"BMP, rows from the top", Bmp(40, 3, -9), 3, 9},
      {"BMP, longest header", Bmp(124, 2, 2), 2, 2},
      {"PNG", Png(37, 4097), 37, 4097},
      {"JPEG", orvtest::MakeJpeg(21, 13, 90, [](int x, int) { return x * 0x0A0B0Cu; }), 21, 13},
      {"JPEG, a long segment first", jpegWithExif, 33, 17},
      {"JPEG, fill bytes", jpegFill, 9, 31},
      {"DDS", orvtest::MakeDds(5, 3, 0x7F7F7F7Fu), 5, 3},
      {"PPM, binary with a comment", "P6\n# made here\n2 3\n255\n" + std::string(18, '\x10'), 2, 3},
      {"PPM, text", "P3 1 2 255 1 2 3 4 5 6", 1, 2},
      {"TGA", orvtest::MakeTga(6, 4, 0xFF202020u, false), 6, 4},
      {"TGA, run-length", orvtest::MakeTga(300, 5, 0xFF202020u), 300, 5},
      {"PPM, comments past the first 4 KB", "P6\n#" + std::string(5000, 'c') + "\n2 1\n255\n" + std::string(6, 'p'), 2, 1},
      {"BMP, header length unknown", Bmp(41, 2, 2).replace(14, 4, std::string("\x29\0\0\x01", 4)), 0, 0},
      {"BMP, width 0", Bmp(40, 0, 2), 0, 0},
      {"BMP, cut in its header", Bmp(40, 2, 2).substr(0, 20), 0, 0},
      {"PNG without IHDR first", Png(2, 2).replace(12, 4, "IDAT"), 0, 0},
      {"JPEG, scan before frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), 0, 0},
      {"JPEG, end before frame", std::string("\xFF\xD8\xFF\xD9", 4), 0, 0},
      {"JPEG, no marker where one belongs", std::string("\xFF\xD8\xFF\xE0\x00\x04xx\x00", 9), 0, 0},
      {"JPEG, frame of height 0", std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x00\x00\x10", 11), 0, 0},
      {"DDS, header length wrong", orvtest::MakeDds(2, 2, 0).replace(4, 1, "\x7D"), 0, 0},
      {"PPM, a side past a million", "P6 1000001 1 255 ", 0, 0},
      {"PPM, no height", "P6 4", 0, 0},
      {"TGA, cut", orvtest::MakeTga(2, 2, 0).substr(0, 17), 0, 0},
      {"TGA, an image type the device does not read", orvtest::MakeTga(2, 2, 0).replace(2, 1, "\x04"), 0, 0},
      {"PPM, no largest sample", "P6 2 1 \n", 0, 0},
      {"GIF, which the device does not read", orvtest::MakeGifHeader(4, 4), 0, 0},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD w = 1, h = 1;
    const PictureSizeResult r =
        ReadPictureSize(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size(), &w, &h);
    EXPECT_EQ(r, c.width != 0 ? PictureSizeResult::kOk : PictureSizeResult::kUnreadable);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    if (c.width == 0) continue;
    // The device reads the same size, save where it takes no side beyond
    // its own bound.
    const std::pair<UINT, UINT> device = DeviceSize(c.bytes);
    if (c.height <= 4096) {
      EXPECT_EQ(device, std::make_pair(UINT{c.width}, UINT{c.height}));
    }
  }
}

// The fuzzers' seeds of the device's formats and of both header readers
// (JPEG segments of length 0, stuffed zeros before the frame, more
// segments than a walk would want to take): wherever the device decodes
// one, its header gives the same size.
TEST(PictureSize, EverySeedTheDeviceDecodesMeasuresAlike) {
  int decoded = 0;
  for (const char* what :
       {"bmp", "png", "jpeg", "picture_dds", "picture_ppm", "picture_tga", "pictureinfo", "picturesize"}) {
    const std::filesystem::path seeds = std::filesystem::path(ORV_SOURCE_DIR) / "tests/fuzz/corpus" / what;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = orvtest::ReadFile(entry.path().string());
      const std::pair<UINT, UINT> device = DeviceSize(bytes);
      if (device.first == 0) continue;
      ++decoded;
      DWORD w = 0, h = 0;
      EXPECT_EQ(PictureSizeResult::kOk, ReadPictureFileSize(entry.path().c_str(), &w, &h));
      EXPECT_EQ(device, std::make_pair(UINT{w}, UINT{h}));
    }
  }
  EXPECT_GE(decoded, 20);
}

TEST(PictureSize, FilesThatDoNotOpenAreMissing) {
  orvtest::TempDir dir;
  DWORD w = 1, h = 1;
  EXPECT_EQ(PictureSizeResult::kMissing, ReadPictureFileSize((dir / "none.png").c_str(), &w, &h));
  EXPECT_EQ(PictureSizeResult::kMissing, ReadPictureFileSize(dir.path().c_str(), &w, &h));
  EXPECT_EQ(PictureSizeResult::kMissing, ReadPictureFileSize(nullptr, &w, &h));
  EXPECT_EQ(0u, w + h);
  // A system path, with its separators and case, as the package names it.
  std::filesystem::create_directory(dir / "pic");
  orvtest::WriteFile(dir / "pic/Big.bmp", Bmp(40, 9, 8));
  const std::string path = platform::ToSystemPath(dir.path()) + "\\PIC\\big.BMP";
  EXPECT_EQ(PictureSizeResult::kOk, ReadPictureFileSize(path.c_str(), &w, &h));
  EXPECT_EQ(9u, w);
  EXPECT_EQ(8u, h);
}

}  // namespace
