#include "platform/image/Image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>

#include "platform/gfx/Picture.h"
#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/AllocationProbe.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

using orvtest::DeflateWithSurplus;
using orvtest::PlainRows;
using orvtest::PngChunk;
using orvtest::PngHead;
using orvtest::Put16;
using orvtest::Put32;
using orvtest::PutBe32;

namespace {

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

// A 24-bit bitmap of grey 0x40.
std::string Bmp24(int width, int height) {
  return orvtest::MakeBmp24(width, height, [](int, int) { return 0x404040u; });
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

// Each scan of a progressive file costs each block over its band of
// coefficients: a file whose last scan is repeated past what any encoder
// writes is refused before a scan is decoded, and an encoder's own scans
// are read, the deepest of them (a first scan and three refinements of
// every coefficient) among them.
TEST(Image, AJpegOfMoreScansThanAnEncoderMakesIsRefused) {
  const auto rgb = [](int x, int) { return x < 32 ? 0xFF0000u : 0x00FF00u; };
  const std::string progressive = orvtest::MakeJpeg(64, 64, 90, rgb, true);
  const size_t lastScan = progressive.rfind("\xFF\xDA");
  ASSERT_NE(lastScan, std::string::npos);
  const std::string scan = progressive.substr(lastScan, progressive.size() - 2 - lastScan);
  const auto repeated = [&](int times) {
    std::string s = progressive.substr(0, progressive.size() - 2);
    for (int i = 0; i < times; ++i) s += scan;
    return s + "\xFF\xD9";
  };
  // Components, their count, then the band and the successive
  // approximation's high and low bits.
  const std::vector<jpeg_scan_info> deepest = {
      {3, {0, 1, 2, 0}, 0, 0, 0, 1}, {3, {0, 1, 2, 0}, 0, 0, 1, 0}, {1, {0}, 1, 63, 0, 3}, {1, {0}, 1, 63, 3, 2},
      {1, {0}, 1, 63, 2, 1},         {1, {0}, 1, 63, 1, 0},         {1, {1}, 1, 63, 0, 2}, {1, {1}, 1, 63, 2, 1},
      {1, {1}, 1, 63, 1, 0},         {1, {2}, 1, 63, 0, 2},         {1, {2}, 1, 63, 2, 1}, {1, {2}, 1, 63, 1, 0}};
  struct Case {
    const char* name;
    std::string file;
    bool read;
  };
  const Case cases[] = {{"libjpeg's scans", progressive, true},
                        {"the deepest scans encoders write", orvtest::MakeJpeg(64, 64, 90, rgb, true, &deepest), true},
                        {"the last scan 3 times more", repeated(3), true},
                        {"the last scan 4 times more", repeated(4), false},
                        {"the last scan 1,000 times more", repeated(1000), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::image::Image image;
    std::string error;
    EXPECT_EQ(platform::image::DecodeJpeg(Bytes(c.file), c.file.size(), 4096, &image, &error), c.read) << error;
    if (!c.read) {
      EXPECT_EQ(error, "too many JPEG scans");
    }
  }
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
  // A pipe without a writer, a device and a folder are refused at once.
  ASSERT_EQ(0, ::mkfifo((dir / "pipe.bmp").c_str(), 0600));
  for (const std::string& path : {dir / "pipe.bmp", std::string("/dev/zero"), dir.path()}) {
    EXPECT_FALSE(platform::image::ReadPictureFile(path, &bytes, &error)) << path;
    EXPECT_EQ("not a regular file", error) << path;
  }
}

// Hostile picture files: each is refused, and none makes its reader
// allocate more than a small multiple of the file.
TEST(Image, HostileFilesAreRefusedBeforeTheirPicturesAreAllocated) {
  if (orvtest::AllocationProbe::Counts()) {
    orvtest::AllocationProbe probe;
    const std::vector<char> big(size_t{1} << 20);
    ASSERT_EQ(big.size(), probe.largest()) << "the probe sees allocations";
  }
  // A text chunk that claims 1.6 GB in a file of 84 bytes.
  std::string text = PngHead(1, 1);
  PutBe32(text, 0x60000000u);
  text += "tEXt";
  text += "Comment";
  text.resize(84, 'x');
  ASSERT_EQ(84u, text.size());
  // 4096 x 4096 pixels from 16 bytes of image data: more than deflate can
  // expand them to.
  const std::string tooDense = PngHead(4096, 4096) + PngChunk("IDAT", std::string(16, '\0')) + PngChunk("IEND", "");
  const std::string idatBeyond = PngHead(1, 1) + PngChunk("IDAT", "abc", 0xFFFFFFF0u) + PngChunk("IEND", "");
  const std::string cutHeader = PngHead(1, 1) + std::string("\0\0\0", 3);
  struct PngCase {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const PngCase pngs[] = {
      {"a chunk longer than the file", text, "PNG chunk longer than the file"},
      {"image data beyond the file", idatBeyond, "PNG chunk longer than the file"},
      {"a chunk header cut short", cutHeader, "PNG chunk longer than the file"},
      {"more pixels than the data can hold", tooDense, "bad PNG size"},
  };
  for (const PngCase& c : pngs) {
    platform::image::Image image;
    std::string error;
    orvtest::AllocationProbe probe;
    EXPECT_FALSE(platform::image::DecodePng(Bytes(c.bytes), c.bytes.size(), 4096, &image, &error)) << c.what;
    EXPECT_EQ(c.error, error) << c.what;
    EXPECT_LT(probe.largest(), size_t{1} << 16) << c.what;
  }

  std::string tgaHead(18, '\0');
  tgaHead[2] = 2;  // true colour
  tgaHead[12] = tgaHead[14] = 0;
  tgaHead[13] = tgaHead[15] = 0x10;  // 4096 x 4096
  tgaHead[16] = 32;
  std::string tgaRle = tgaHead;
  tgaRle[2] = 10;
  for (int i = 0; i < 100; ++i) tgaRle += std::string("\xFF\x01\x02\x03\x04", 5);  // 12800 of 16 M pixels
  // A colour-mapped 1 x 1 picture whose map starts at entry 65535.
  std::string tgaMapFar(18, '\0');
  tgaMapFar[1] = 1;
  tgaMapFar[2] = 1;
  tgaMapFar[3] = tgaMapFar[4] = '\xFF';
  tgaMapFar[7] = 24;
  tgaMapFar[12] = tgaMapFar[14] = 1;
  tgaMapFar[16] = 8;
  tgaMapFar += '\x05';
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case others[] = {
      {"binary PPM without its samples", "P6\n4096 4096\n255\n" + std::string(1000, 'x')},
      {"text PPM without its samples", "P3\n4096 4096\n255\n" + std::string(1000, '7')},
      {"16-bit PPM with half its samples", "P6\n64 64\n65535\n" + std::string(64 * 64 * 3, 'x')},
      {"plain TGA without its pixels", tgaHead + std::string(1000, 'x')},
      {"run-length TGA that cannot expand that far", tgaRle},
  };
  for (const Case& c : others) {
    platform::gfx::Picture picture;
    orvtest::AllocationProbe probe;
    EXPECT_FALSE(platform::gfx::DecodePicture(Bytes(c.bytes), c.bytes.size(), &picture)) << c.what;
    EXPECT_LT(probe.largest(), size_t{1} << 16) << c.what;
  }
  // Read (an index before the map's first entry is black) without a map
  // of 64 K entries.
  platform::gfx::Picture picture;
  orvtest::AllocationProbe probe;
  ASSERT_TRUE(platform::gfx::DecodePicture(Bytes(tgaMapFar), tgaMapFar.size(), &picture));
  EXPECT_EQ(0xFF000000u, picture.pixels[0]);
  EXPECT_LT(probe.largest(), size_t{1} << 16);
}

// What the bounds must let through: files that expand as far as their
// format allows.
TEST(Image, FilesThatExpandLegitimatelyAreRead) {
  // A run-length TGA of 1024 x 1024 pixels from 41 KB: 128 pixels a packet.
  std::string tga(18, '\0');
  tga[2] = 10;
  tga[13] = tga[15] = 4;  // 1024 x 1024
  tga[16] = 32;
  tga[17] = 8;
  for (int i = 0; i < 1024 * 1024 / 128; ++i) tga += std::string("\xFF\x10\x20\x30\xFF", 5);
  platform::gfx::Picture picture;
  ASSERT_TRUE(platform::gfx::DecodePicture(Bytes(tga), tga.size(), &picture));
  EXPECT_EQ(1024, picture.width);
  EXPECT_EQ(0xFF302010u, picture.pixels.back());

  // A flat PNG compresses about as far as deflate goes.
  orvtest::TempDir dir;
  const std::vector<uint32_t> flat(size_t{2048} * 2048, 0xFF000000u);
  ASSERT_TRUE(platform::image::WritePng(dir / "flat.png", flat.data(), 2048, 2048, 2048, true));
  const std::string png = orvtest::ReadFile(dir / "flat.png");
  platform::image::Image image;
  std::string error;
  ASSERT_TRUE(platform::image::DecodePng(Bytes(png), png.size(), 4096, &image, &error)) << error << " " << png.size();
  EXPECT_EQ(flat, image.px);
}

// Compressed data past the last row costs nothing: a picture of 64 x 64
// whose image data inflates to a GiB more than its rows reads at once,
// and what follows its rows is never read, not even the checksums of the
// chunks that hold it. A picture whose rows are not all there is still
// refused.
TEST(Image, PngImageDataPastTheLastRowIsNotRead) {
  enum Stream { kWhole, kRowsOnly, kRowsCut };
  struct Case {
    const char* what;
    bool interlaced;
    Stream stream;
    bool oneChunk;      // else the rows' data in a chunk of its own, the rest in chunks after it
    bool spoilSurplus;  // the surplus chunks' checksums wrong
    bool ok;
  } cases[] = {
      {"a GiB of zeros after the rows, in one chunk", false, kWhole, true, false, true},
      {"a GiB after the rows, in chunks never read", false, kWhole, false, true, true},
      {"interlaced, in chunks never read", true, kWhole, false, true, true},
      {"the stream cut after the rows, without its end", false, kRowsOnly, false, false, true},
      {"the rows cut short", false, kRowsCut, false, false, false},
  };
  for (const Case& c : cases) {
    size_t rowsEnd = 0;
    std::string stream = DeflateWithSurplus(PlainRows(0x3366CCFFu, c.interlaced), 1024, &rowsEnd);
    if (c.stream != kWhole) stream.resize(c.stream == kRowsOnly ? rowsEnd : rowsEnd - 40);
    const size_t first = c.oneChunk ? stream.size() : std::min(rowsEnd, stream.size());
    std::string png = PngHead(64, 64, c.interlaced) + PngChunk("IDAT", stream.substr(0, first));
    for (size_t at = first; at < stream.size(); at += 65536) {
      std::string chunk = PngChunk("IDAT", stream.substr(at, 65536));
      if (c.spoilSurplus) chunk.back() = static_cast<char>(chunk.back() ^ 0x55);
      png += chunk;
    }
    png += PngChunk("IEND", "");
    EXPECT_LT(png.size(), size_t{2} << 20) << c.what;
    platform::image::Image image;
    std::string error;
    const bool read = platform::image::DecodePng(Bytes(png), png.size(), 4096, &image, &error);
    EXPECT_EQ(c.ok, read) << c.what << ": " << error;
    if (!read) continue;
    int right = 0;
    for (uint32_t p : image.px) right += p == 0xFF3366CCu ? 1 : 0;
    EXPECT_EQ(64 * 64, right) << c.what;
  }
}

// Each reader stops at its picture's last pixel and reads no more than
// those pixels can need, whatever follows them: a stream of GIF clear
// codes or of empty deflate blocks before the pixels is refused once it
// passes that, and what follows a picture is not read (beyond the
// reader's one buffer). What a lawful encoder writes at its most is read.
TEST(Image, EveryReaderReadsNoMoreThanItsPicturesPixelsCanNeed) {
  using platform::image::ByteSource;
  constexpr uint64_t kBuffer = platform::image::SourceReader::kBufferBytes;
  const std::string junk(size_t{1} << 20, 'x');
  const std::string jpeg = orvtest::MakeJpeg(64, 64, 90, [](int x, int y) { return (x * 4u << 16) | (y * 4u); });
  std::string ppmComment = "P6\n#" + std::string(70000, 'c') + "\n16 16\n255\n";
  ppmComment += std::string(16 * 16 * 3, '\x7F');
  struct Case {
    const char* what;
    std::string file;
    char format;  // g GIF, p PNG, t TGA, j JPEG, m PPM
    bool read;
    const char* error;
    uint64_t most;  // bytes read at the most
  };
  const Case cases[] = {
      {"a 16 x 16 GIF after 300 KB of clear codes", orvtest::MakeClearCodeGif(16, 300000), 'g', false,
       "GIF image data beyond what its pixels can need", 8192},
      {"a GIF of a clear code before every pixel", orvtest::MakeClearCodeGif(16, 0), 'g', true, "", 8192},
      {"a GIF followed by 1 MB", orvtest::MakeClearCodeGif(16, 0) + junk, 'g', true, "", 8192},
      {"a 16 x 16 PNG after 300 KB of empty deflate blocks", orvtest::MakeStoredPng(16, 16, 0x336699FFu, 60000, false, false),
       'p', false, "PNG image data beyond what its pixels can need", 32768 + kBuffer},
      {"a 1 x 4096 PNG that flushes every row into a chunk of its own",
       orvtest::MakeStoredPng(1, 4096, 0x336699FFu, 0, true, true), 'p', true, "", 4096 * 76 + kBuffer},
      {"a TGA followed by 1 MB", orvtest::MakeTga(64, 64, 0xFF102030u) + junk, 't', true, "", 8192},
      {"a JPEG with 1 MB between its scan and its end", jpeg.substr(0, jpeg.size() - 2) + junk + "\xFF\xD9", 'j', true,
       "", 16384},
      {"a PPM whose header runs on in comments", ppmComment, 'm', false, "not a PPM header this reader reads", kBuffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t read = 0;
    const ByteSource bytes = platform::image::MemoryBytes(Bytes(c.file), c.file.size());
    const ByteSource counted = [&](uint64_t at, size_t n, uint8_t* to) {
      read += n;
      return bytes(at, n, to);
    };
    std::string error;
    int width = 0;
    bool decoded = false;
    if (c.format == 'g') {
      platform::image::GifPicture gif;
      decoded = platform::image::DecodeGif(counted, c.file.size(), &gif, &error);
      if (decoded) {
        ASSERT_EQ(1u, gif.frames.size());
        EXPECT_EQ(0xFFFF0000u, gif.frames[0].image.px[1]) << "pixel 1 is red";
        EXPECT_EQ(0xFF00FF00u, gif.frames[0].image.px.back()) << "pixel 15 + 15 is green";
        width = gif.frames[0].image.width;
      }
    } else {
      using Decoder = bool (*)(const ByteSource&, uint64_t, int, platform::image::Image*, std::string*);
      Decoder decode = platform::image::DecodePpm;
      if (c.format == 'p') decode = platform::image::DecodePng;
      if (c.format == 't') decode = platform::image::DecodeTga;
      if (c.format == 'j') decode = platform::image::DecodeJpeg;
      platform::image::Image image;
      decoded = decode(counted, c.file.size(), 4096, &image, &error);
      width = image.px.empty() ? 0 : image.width;
    }
    EXPECT_EQ(c.read, decoded) << error;
    EXPECT_EQ(c.read, width > 0);
    EXPECT_EQ(c.error, error);
    EXPECT_LE(read, c.most) << "of " << c.file.size();
  }
}
