// The picture door: a file named several ways is one file (one charge,
// one decode), each bound refuses from the header with one line a file
// and bound, a collection's fair share and budget, a use drawn at a fixed
// size decoded at that size without the whole picture, a file that fails
// to decode read and logged once whatever names it, the device's own
// formats read for a use that reads them, a file replaced under its name
// or changed in place (its size and times put back) never decoded
// unweighed, a file whose metadata changed or that was swapped by rename
// weighed again and decoded, a refusal never read twice, a pipe, device or folder refused
// at once, an admission's file held only until it is read, an animation's
// images those its header's walk counted, and refusals still logged after
// a flood of them.
#include "platform/image/PictureDoor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/core/Path.h"
#include "platform/core/RegularFile.h"
#include "tests/lobby/skin/GifFiles.h"
#include "tests/platform/AllocationProbe.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/PipeWatchdog.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::image::Image;
using platform::image::PictureAdmission;
using platform::image::PictureCharge;
using platform::image::PictureHead;
using platform::image::PictureCollection;
using platform::image::PictureDoor;
using platform::image::PictureFit;
using platform::image::PictureUse;
using platform::image::PictureVerdict;

// A door of the test's own, its lines kept.
class DoorTest : public ::testing::Test {
 protected:
  DoorTest() {
    door_.SetLogSink([this](const std::string& line) { lines_.push_back(line); });
  }
  std::string Sys(const std::string& name) const { return platform::ToSystemPath(dir_ / name); }
  void Write(const std::string& name, const std::string& bytes) const { orvtest::WriteFile(dir_ / name, bytes); }
  static PictureUse Use(int maxSide, unsigned formats = platform::image::kAnyPictureFiles) {
    PictureUse use;
    use.name = "测试图片";
    use.formats = formats;
    use.maxSide = maxSide;
    return use;
  }
  static PictureUse Drawn(int maxSide, PictureFit fit, int width, int height) {
    PictureUse use = Use(maxSide, platform::image::kBmpFiles | platform::image::kJpegFiles |
                                      platform::image::kPngFiles);
    use.fit = fit;
    use.drawWidth = width;
    use.drawHeight = height;
    return use;
  }

  // The file-system calls `ask` makes.
  static int64_t Calls(const std::function<void()>& ask) {
    const int64_t before = platform::FileSystemCalls();
    ask();
    return platform::FileSystemCalls() - before;
  }
  // What finding a name's file costs, before the door opens it.
  static int64_t MapCalls(const std::string& systemPath) {
    return Calls([&] { platform::MapPath(systemPath); });
  }

  orvtest::TempDir dir_;
  PictureDoor door_;
  std::vector<std::string> lines_;
};

// A picture whose every pixel tells where it is: red the column's
// sixteenth, green the row's.
uint32_t Where(int x, int y, int width, int height) {
  return static_cast<uint32_t>((x * 16 / width) * 16) << 16 | static_cast<uint32_t>((y * 16 / height) * 16) << 8;
}

TEST_F(DoorTest, OneFileNamedFourWaysIsOneFileChargedOnceAndAFileWrittenAnewIsAnother) {
  Write("a.bmp", orvtest::MakeMonoBmp(30, 20));
  std::filesystem::create_directory(dir_ / "x");
  std::filesystem::create_symlink(dir_ / "a.bmp", dir_ / "link.bmp");
  PictureCollection pictures("测试集", 1000, 1000);
  std::vector<PictureAdmission> held;
  for (const char* name : {"a.bmp", "x\\..\\a.bmp", "link.bmp", "A.BMP"}) {
    SCOPED_TRACE(name);
    held.push_back(door_.Admit(Sys(name), Use(64), &pictures));
    ASSERT_TRUE(held.back().Admitted());
    EXPECT_EQ(held.back().file, held.front().file);
  }
  EXPECT_EQ(pictures.Spent(), 600);
  EXPECT_EQ(pictures.Charges(), 1);
  // Held while any holder keeps it.
  held.resize(1);
  EXPECT_EQ(pictures.Spent(), 600);
  held.clear();
  EXPECT_EQ(pictures.Spent(), 0);

  platform::image::FileIdentity before, after;
  ASSERT_TRUE(platform::image::IdentifyFile(dir_ / "a.bmp", &before));
  Write("a.bmp", orvtest::MakeMonoBmp(30, 21));
  ASSERT_TRUE(platform::image::IdentifyFile(dir_ / "a.bmp", &after));
  EXPECT_NE(before, after);
  EXPECT_FALSE(platform::image::IdentifyFile(dir_ / "x", &after)) << "a folder";
  EXPECT_EQ(door_.Admit(Sys("none.bmp"), Use(64), &pictures).verdict, PictureVerdict::kMissing);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(DoorTest, EachBoundRefusesFromTheHeaderWithOneLineAFileAndBound) {
  // Header-only files: a refusal never reads further.
  Write("side.bmp", orvtest::MakeMonoBmp(65, 10, true));
  Write("tall.bmp", orvtest::MakeMonoBmp(10, -65, true));
  Write("share.bmp", orvtest::MakeMonoBmp(50, 50, true));
  Write("png.bmp", [] {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 21);
    return png;
  }());
  Write("noise.bmp", std::string(100, 'x'));
  struct Case {
    const char* name;
    PictureVerdict verdict;
    PictureVerdict later;  // a file no reader takes is not weighed again
    const char* line;
  } cases[] = {
      {"side.bmp", PictureVerdict::kPastSide, PictureVerdict::kPastSide, "测试图片 65 x 10 的边长超过 64，不予显示："},
      {"tall.bmp", PictureVerdict::kPastSide, PictureVerdict::kPastSide, "测试图片 10 x 65 的边长超过 64，不予显示："},
      {"share.bmp", PictureVerdict::kPastShare, PictureVerdict::kPastShare,
       "测试图片 50 x 50 超过测试集每个文件 2000 像素的份额，不予显示："},
      {"png.bmp", PictureVerdict::kUnreadable, PictureVerdict::kUnreadable,
       "测试图片的文件不是可读取的格式，不予显示："},
      {"noise.bmp", PictureVerdict::kUnreadable, PictureVerdict::kUndecodable,
       "测试图片的文件头读不出图片大小，不予显示："},
  };
  PictureCollection pictures("测试集", 5000, 2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    for (int i = 0; i < 3; ++i) {
      const PictureAdmission a = door_.Admit(Sys(c.name), Use(64, platform::image::kBmpFiles), &pictures);
      EXPECT_EQ(a.verdict, i == 0 ? c.verdict : c.later);
      EXPECT_EQ(a.line.empty(), i > 0);
    }
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], c.line + Sys(c.name));
  }
  EXPECT_EQ(pictures.Spent(), 0);
  EXPECT_EQ(door_.Decodes(), 0);
}

TEST_F(DoorTest, NoFileTakesMoreThanItsShareAndTheBudgetHoldsThemAllTogether) {
  // Budget 100, share 40: three files of 40 fit twice, the third is past
  // the budget until one goes; a file of 41 never fits.
  Write("a.bmp", orvtest::MakeMonoBmp(40, 1, true));
  Write("b.bmp", orvtest::MakeMonoBmp(1, 40, true));
  Write("c.bmp", orvtest::MakeMonoBmp(8, 5, true));
  Write("big.bmp", orvtest::MakeMonoBmp(41, 1, true));
  PictureCollection pictures("测试集", 100, 40);
  PictureAdmission a = door_.Admit(Sys("a.bmp"), Use(64), &pictures);
  PictureAdmission b = door_.Admit(Sys("b.bmp"), Use(64), &pictures);
  EXPECT_TRUE(a.Admitted() && b.Admitted());
  EXPECT_EQ(door_.Admit(Sys("c.bmp"), Use(64), &pictures).verdict, PictureVerdict::kPastBudget);
  EXPECT_EQ(door_.Admit(Sys("big.bmp"), Use(64), &pictures).verdict, PictureVerdict::kPastShare);
  // One file at a second size counts within its share.
  PictureUse half = Drawn(64, PictureFit::kScaled, 20, 1);
  EXPECT_EQ(door_.Admit(Sys("a.bmp"), half, &pictures).verdict, PictureVerdict::kPastShare);
  b.charge.Release();
  EXPECT_TRUE(door_.Admit(Sys("c.bmp"), Use(64), &pictures).Admitted());
  EXPECT_EQ(pictures.Spent(), 40);
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_NE(lines_[0].find("使测试集合计超过 100 像素"), std::string::npos) << lines_[0];
}

TEST_F(DoorTest, AUseDrawnAtAFixedSizeDecodesThatSizeWithoutTheWholePicture) {
  const int side = 2048;
  Write("big.bmp", orvtest::MakeBmp24(side, side, [&](int x, int y) { return Where(x, y, side, side); }));
  Write("big.jpg", orvtest::MakeJpeg(1024, 512, 90, [](int x, int y) { return Where(x, y, 1024, 512); }));
  struct Case {
    const char* name;
    PictureUse use;
    int width, height;
  } cases[] = {
      {"big.bmp", Drawn(side, PictureFit::kScaled, 117, 39), 117, 39},
      {"big.bmp", Drawn(side, PictureFit::kScaled, 16, 16), 16, 16},
      {"big.bmp", Drawn(side, PictureFit::kTopLeft, 300, 200), 300, 200},
      {"big.jpg", Drawn(side, PictureFit::kScaled, 100, 40), 100, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.width) + " x " + std::to_string(c.height));
    PictureAdmission a = door_.Admit(Sys(c.name), c.use, nullptr);
    ASSERT_TRUE(a.Admitted());
    EXPECT_EQ(a.width, c.width);
    EXPECT_EQ(a.height, c.height);
    Image picture;
    orvtest::AllocationProbe probe;
    ASSERT_TRUE(door_.Decode(&a, &picture));
    // The BMP's rows are read alone; libjpeg decodes at an eighth.
    if (orvtest::AllocationProbe::Counts()) {
      EXPECT_LT(probe.largest(), size_t{1} << 20);
    }
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    const bool jpeg = std::string(c.name) == "big.jpg";
    for (int y = 0; y < c.height; y += 7) {
      for (int x = 0; x < c.width; x += 5) {
        const int sx = c.use.fit == PictureFit::kScaled ? x * (jpeg ? 1024 : side) / c.width : x;
        const int sy = c.use.fit == PictureFit::kScaled ? y * (jpeg ? 512 : side) / c.height : y;
        const uint32_t want = Where(sx, sy, jpeg ? 1024 : side, jpeg ? 512 : side);
        const uint32_t got = picture.px[static_cast<size_t>(y) * c.width + x] & 0xFFFFFF;
        if (jpeg) {
          // Lossy and reduced: within a step of the sixteenths.
          EXPECT_NEAR(static_cast<int>(got >> 16), static_cast<int>(want >> 16), 24) << x << "," << y;
        } else {
          ASSERT_EQ(got, want) << x << "," << y;
        }
      }
    }
  }
  // A tile smaller than the place keeps its own size.
  Write("tile.bmp", orvtest::MakeBmp24(8, 6, [](int x, int y) { return Where(x, y, 8, 6); }));
  PictureAdmission tile = door_.Admit(Sys("tile.bmp"), Drawn(64, PictureFit::kTopLeft, 300, 200), nullptr);
  Image picture;
  ASSERT_TRUE(door_.Decode(&tile, &picture));
  EXPECT_EQ(picture.width, 8);
  EXPECT_EQ(picture.height, 6);
}

TEST_F(DoorTest, AFileThatFailsToDecodeIsReadAndLoggedOnceWhateverNamesIt) {
  // Its header holds, its pixels are missing.
  Write("cut.bmp", orvtest::MakeMonoBmp(40, 40, true));
  std::filesystem::create_symlink(dir_ / "cut.bmp", dir_ / "again.bmp");
  std::filesystem::create_directory(dir_ / "x");
  PictureCollection pictures("测试集", 10000, 10000);
  PictureAdmission a = door_.Admit(Sys("cut.bmp"), Use(64), &pictures);
  ASSERT_TRUE(a.Admitted());
  EXPECT_EQ(pictures.Spent(), 1600);
  Image picture;
  std::string why;
  EXPECT_FALSE(door_.Decode(&a, &picture, &why));
  EXPECT_EQ(why, "truncated pixels");
  EXPECT_EQ(a.verdict, PictureVerdict::kUndecodable);
  EXPECT_EQ(pictures.Spent(), 0) << "its charge given back";
  for (const char* name : {"cut.bmp", "again.bmp", "x\\..\\cut.bmp"}) {
    const PictureAdmission b = door_.Admit(Sys(name), Use(64), &pictures);
    EXPECT_EQ(b.verdict, PictureVerdict::kUndecodable) << name;
    EXPECT_TRUE(b.line.empty());
  }
  EXPECT_EQ(door_.Decodes(), 1);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "测试图片无法解码（truncated pixels），不予显示：" + Sys("cut.bmp"));
  // Written anew, it is another file.
  Write("cut.bmp", orvtest::MakeMonoBmp(40, 40));
  PictureAdmission mended = door_.Admit(Sys("cut.bmp"), Use(64), &pictures);
  EXPECT_TRUE(door_.Decode(&mended, &picture));
}

TEST_F(DoorTest, BytesAreWeighedByTheirNameAndAGifCountsItsImages) {
  const std::string gif = orvtest::MakeGifHeader(30, 20);
  const auto* data = reinterpret_cast<const uint8_t*>(gif.data());
  PictureCollection page("网页图片", 2000, 2000);
  PictureUse use = Use(64);
  use.countFrames = true;
  PictureAdmission a = door_.AdmitBytes(data, gif.size(), "http://a/x.gif", use, &page);
  PictureAdmission again = door_.AdmitBytes(data, gif.size(), "http://a/x.gif", use, &page);
  ASSERT_TRUE(a.Admitted());
  EXPECT_EQ(a.head.frames, 1);
  EXPECT_EQ(page.Spent(), 1200) << "the screen and its image, once";
  EXPECT_EQ(door_.AdmitBytes(data, gif.size(), "http://a/y.gif", use, &page).verdict, PictureVerdict::kPastBudget);
  // A PNG decoded from bytes at its size.
  orvtest::TempDir png;
  std::vector<uint32_t> px(12 * 7, 0xFF336699u);
  ASSERT_TRUE(platform::image::WritePng(png / "p.png", px.data(), 12, 7, 12, true));
  const std::string bytes = orvtest::ReadFile(png / "p.png");
  const auto* pngData = reinterpret_cast<const uint8_t*>(bytes.data());
  PictureAdmission p = door_.AdmitBytes(pngData, bytes.size(), "http://a/p.png", Use(64), nullptr);
  Image picture;
  ASSERT_TRUE(door_.DecodeBytes(pngData, bytes.size(), &p, &picture));
  EXPECT_EQ(picture.width, 12);
  EXPECT_EQ(picture.px[0], 0xFF336699u);
  // Bytes that are no picture: one line by their name.
  EXPECT_EQ(door_.AdmitBytes(pngData, 5, "http://a/cut.png", Use(64), nullptr).verdict,
            PictureVerdict::kUnreadable);
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_NE(lines_[1].find("http://a/cut.png"), std::string::npos);
}

// TGA, PPM and DDS files are weighed by their headers and decoded, at their
// own size or the size drawn, for a use that reads the device's formats;
// one past the side is refused from its header. A use of the window
// layer's formats is told what they are, and lets none in.
TEST_F(DoorTest, TheDevicesFormatsAreReadForAUseThatReadsThem) {
  Write("a.tga", orvtest::MakeTga(40, 20, 0xFF102030u));
  Write("a.ppm", orvtest::MakePpm(40, 20, 0x405060u));
  Write("a.dds", orvtest::MakeDds(40, 20, 0x80708090u));
  Write("wide.tga", orvtest::MakeTga(65, 1, 0xFF102030u));
  struct Case {
    const char* name;
    platform::image::PictureFormat format;
    uint32_t pixel;
  } cases[] = {{"a.tga", platform::image::PictureFormat::kTga, 0xFF102030u},
               {"a.ppm", platform::image::PictureFormat::kPpm, 0xFF405060u},
               {"a.dds", platform::image::PictureFormat::kDds, 0x80708090u}};
  PictureUse scaled = Use(64, platform::image::kDeviceFiles);
  scaled.fit = PictureFit::kScaled;
  scaled.drawWidth = 10;
  scaled.drawHeight = 5;
  PictureCollection pictures("测试集", 5000, 5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const PictureUse& use : {Use(64, platform::image::kDeviceFiles), scaled}) {
      PictureAdmission a = door_.Admit(Sys(c.name), use, &pictures);
      ASSERT_TRUE(a.Admitted());
      EXPECT_EQ(a.head.format, c.format);
      EXPECT_EQ(a.head.width, 40);
      Image picture;
      ASSERT_TRUE(door_.Decode(&a, &picture));
      EXPECT_EQ(picture.width, use.fit == PictureFit::kScaled ? 10 : 40);
      EXPECT_EQ(picture.height, use.fit == PictureFit::kScaled ? 5 : 20);
      EXPECT_EQ(picture.px[picture.px.size() - 1], c.pixel);
    }
    const PictureAdmission window = door_.Admit(Sys(c.name), Use(64), &pictures);
    EXPECT_EQ(window.verdict, PictureVerdict::kUnreadable);
    EXPECT_EQ(window.line, "测试图片的文件不是可读取的格式，不予显示：" + Sys(c.name));
  }
  EXPECT_EQ(pictures.Spent(), 0);
  EXPECT_EQ(door_.Admit(Sys("wide.tga"), Use(64, platform::image::kDeviceFiles), &pictures).verdict,
            PictureVerdict::kPastSide);
  EXPECT_EQ(door_.Decodes(), 6);
  EXPECT_EQ(lines_.size(), 4u);
}

// Between Admit and Decode the name gets another file: put in its place
// (renamed over it) or written over the file itself. What is decoded is
// the picture weighed, from the file the door read it in, or nothing: a
// file rewritten in place past what the door held is weighed again and,
// now too wide, not read, and nothing is held against it; one that
// another was renamed over is still the picture weighed (its unlinking
// changed only its change time), weighed again and read. The name asked
// for again is weighed anew.
TEST_F(DoorTest, AFileReplacedBetweenAdmitAndDecodeIsNeverDecodedUnweighed) {
  const std::string weighed = orvtest::MakeBmp24(16, 16, [](int x, int y) { return Where(x, y, 16, 16); });
  // Past the bytes a header read takes, the picture is read from the file.
  const std::string large = weighed + std::string(platform::image::kHeadBytes, '\0');
  const std::string other = orvtest::MakeBmp24(256, 256, [](int, int) { return 0x123456u; });
  struct Case {
    const char* what;
    bool large;
    bool inPlace;
    bool decoded;
  } cases[] = {
      {"renamed over", false, false, true},
      {"renamed over a large one", true, false, true},
      {"written over: the door holds its bytes", false, true, true},
      {"written over a large one", true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines_.clear();
    const std::string name = "r" + std::to_string(n++) + ".bmp";
    Write(name, c.large ? large : weighed);
    PictureAdmission a = door_.Admit(Sys(name), Use(64), nullptr);
    ASSERT_TRUE(a.Admitted());
    if (c.inPlace) {
      Write(name, other);
    } else {
      Write(name + ".new", other);
      std::filesystem::rename(dir_ / (name + ".new"), dir_ / name);
    }
    const int decodes = door_.Decodes();
    Image picture;
    std::string why;
    EXPECT_EQ(door_.Decode(&a, &picture, &why), c.decoded) << why;
    if (c.decoded) {
      ASSERT_EQ(picture.width, 16);
      ASSERT_EQ(picture.height, 16);
      for (int i = 0; i < 256; ++i) ASSERT_EQ(picture.px[i] & 0xFFFFFF, Where(i % 16, i / 16, 16, 16)) << i;
    } else {
      EXPECT_EQ(why, "the file changed");
      EXPECT_EQ(door_.Decodes(), decodes) << "nothing of the other file was decoded";
      EXPECT_TRUE(picture.px.empty());
      EXPECT_EQ(a.verdict, PictureVerdict::kMissing);
    }
    // The name's file now is too wide for the use: weighed as itself.
    EXPECT_EQ(door_.Admit(Sys(name), Use(64), nullptr).verdict, PictureVerdict::kPastSide);
    ASSERT_EQ(lines_.size(), 1u) << "its side alone";
    EXPECT_NE(lines_[0].find("256 x 256"), std::string::npos) << lines_[0];
  }
}

// A GIF of 30 x 20 whose blocks run past the first bytes a header read
// takes: its images are counted from the whole file.
std::string LongGif() {
  const std::string gif = orvtest::MakeGifHeader(30, 20);
  std::string comment = "\x21\xFE";
  for (int i = 0; i < 300; ++i) comment += '\xFF' + std::string(255, 'c');
  comment += '\0';
  return gif.substr(0, 19) + comment + gif.substr(19);
}

// What a file's header said is remembered by the file: refused for any
// reason (its format, its header, its side, its decoding), it is read for
// that once; asked for again under another name, for another use or only
// for its header, it costs finding its name (where a system path names
// it), its opening and its fstat, never a read, and its refusal is logged
// once.
TEST_F(DoorTest, ARefusedFileAskedForAgainIsNeverReadAgain) {
  Write("gif.bmp", LongGif());
  Write("noise.bmp", std::string(100, 'x'));
  Write("wide.bmp", orvtest::MakeMonoBmp(65, 10, true));
  Write("cut.bmp", orvtest::MakeMonoBmp(40, 40, true));
  struct Case {
    const char* name;
    PictureVerdict first;
    PictureVerdict again;  // the same use asks again
    PictureVerdict other;  // a use that takes any picture up to 128
  } cases[] = {
      {"gif.bmp", PictureVerdict::kUnreadable, PictureVerdict::kUnreadable, PictureVerdict::kAdmitted},
      {"noise.bmp", PictureVerdict::kUnreadable, PictureVerdict::kUndecodable, PictureVerdict::kUndecodable},
      {"wide.bmp", PictureVerdict::kPastSide, PictureVerdict::kPastSide, PictureVerdict::kAdmitted},
      {"cut.bmp", PictureVerdict::kUndecodable, PictureVerdict::kUndecodable, PictureVerdict::kUndecodable},
  };
  const PictureUse bitmaps = Use(64, platform::image::kBmpFiles);
  const PictureUse other = Use(128, platform::image::kEveryPictureFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    const std::string link = std::string("link-") + c.name;
    std::filesystem::create_symlink(dir_ / c.name, dir_ / link);
    PictureAdmission first;
    const int64_t firstCalls = Calls([&] {
      first = door_.Admit(Sys(c.name), bitmaps, nullptr);
      Image picture;
      if (first.Admitted()) door_.Decode(&first, &picture);
    });
    EXPECT_EQ(first.verdict, c.first);
    EXPECT_GT(firstCalls, MapCalls(Sys(c.name)) + 2) << "read once";
    for (const std::string& name : {std::string(c.name), link}) {
      SCOPED_TRACE(name);
      const int64_t opening = MapCalls(Sys(name)) + 2;
      PictureAdmission again;
      EXPECT_EQ(Calls([&] { again = door_.Admit(Sys(name), bitmaps, nullptr); }), opening);
      EXPECT_EQ(again.verdict, c.again);
      EXPECT_EQ(Calls([&] { again = door_.Admit(Sys(name), other, nullptr); }), opening);
      EXPECT_EQ(again.verdict, c.other);
      PictureHead head;
      EXPECT_EQ(Calls([&] { door_.ReadHead(dir_ / name, &head); }), 2);
    }
    EXPECT_EQ(lines_.size(), 1u);
  }
}

// A pipe, a device or a folder named as a picture is refused at once (a
// pipe without a writer never holds the door up), with one line however
// often and for whatever use it is asked for.
TEST_F(DoorTest, APipeADeviceOrAFolderNamedAsAPictureIsRefusedAtOnceWithOneLine) {
  ASSERT_EQ(0, ::mkfifo((dir_ / "pipe.bmp").c_str(), 0600));
  std::filesystem::create_directory(dir_ / "folder.bmp");
  const orvtest::PipeWatchdog watchdog(dir_ / "pipe.bmp");
  for (const std::string& name : {Sys("pipe.bmp"), Sys("folder.bmp"), platform::ToSystemPath("/dev/zero")}) {
    SCOPED_TRACE(name);
    lines_.clear();
    for (const PictureUse& use : {Use(64), Use(128, platform::image::kDeviceFiles), Use(64)}) {
      EXPECT_EQ(door_.Admit(name, use, nullptr).verdict, PictureVerdict::kNotRegular);
    }
    PictureHead head;
    bool opened = true;
    EXPECT_FALSE(door_.ReadHead(platform::MapPath(name), &head, &opened));
    EXPECT_FALSE(opened);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "测试图片的文件不是普通文件，不予显示：" + name);
  }
  EXPECT_FALSE(watchdog.Fired()) << "the door waited for the pipe's writer";
}

// An admission holds its file open only until the picture is read from it:
// admissions kept after their decoding, refused ones and those dropped
// with their charge kept hold no descriptor.
TEST_F(DoorTest, AnAdmissionHoldsItsFileOnlyUntilThePictureIsRead) {
  const std::string large =
      orvtest::MakeBmp24(8, 8, [](int, int) { return 0x808080u; }) + std::string(platform::image::kHeadBytes, '\0');
  for (const char* name : {"a.bmp", "c.bmp", "d.bmp"}) Write(name, large);
  Write("b.gif", giftest::MakeGif(8, 8, {giftest::Solid(0, 0, 8, 8, 1), giftest::Solid(0, 0, 8, 8, 2)}) +
                     std::string(platform::image::kHeadBytes, '\0'));
  const size_t before = orvtest::OpenDescriptors().size();
  PictureCollection pictures("测试集", 1000, 1000);
  std::vector<PictureAdmission> kept;
  std::vector<PictureCharge> charges;
  Image picture;
  kept.push_back(door_.Admit(Sys("a.bmp"), Use(64), &pictures));
  EXPECT_EQ(orvtest::OpenDescriptors().size(), before + 1) << "held from Admit to Decode";
  EXPECT_TRUE(door_.Decode(&kept.back(), &picture));
  kept.push_back(door_.Admit(Sys("b.gif"), Use(64), &pictures));
  platform::image::GifPicture frames;
  EXPECT_TRUE(door_.DecodeFrames(&kept.back(), &frames, 16, 1000));
  EXPECT_EQ(frames.frames.size(), 2u);
  kept.push_back(door_.Admit(Sys("c.bmp"), Use(4), &pictures));
  EXPECT_EQ(kept.back().verdict, PictureVerdict::kPastSide);
  charges.push_back(door_.Admit(Sys("d.bmp"), Use(64), &pictures).charge);
  EXPECT_EQ(orvtest::OpenDescriptors().size(), before);
  EXPECT_EQ(pictures.Spent(), 64 + 2 * 64 + 64) << "a.bmp, b.gif's two images, d.bmp";
}

// The change time of the inode at `osPath`.
timespec ChangeTime(const std::string& osPath) {
  struct stat st{};
  EXPECT_EQ(0, ::stat(osPath.c_str(), &st));
  return st.st_ctim;
}

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// Lets the kernel's clock pass the change time of the file at `osPath`, so
// that a change stamps a later one also where the kernel stamps changes by
// its coarse clock.
void LetTheClockPass(const std::string& osPath) {
  const timespec changed = ChangeTime(osPath);
  for (int i = 0; i < 1000; ++i) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (Later(now, changed)) break;
    usleep(1000);
  }
}

// Writes `bytes` over the file at `osPath` where it stands (the same inode
// and size) and puts its access and modification times back, as `touch -r`
// does: only the inode's change time tells.
void RewriteInPlaceTimesPutBack(const std::string& osPath, const std::string& bytes) {
  struct stat before{};
  ASSERT_EQ(0, ::stat(osPath.c_str(), &before));
  ASSERT_EQ(static_cast<size_t>(before.st_size), bytes.size());
  LetTheClockPass(osPath);
  const int fd = ::open(osPath.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, osPath.c_str(), times, 0));
  struct stat after{};
  ASSERT_EQ(0, ::stat(osPath.c_str(), &after));
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  ASSERT_TRUE(Later(ChangeTime(osPath), before.st_ctim));
}

// Between its weighing and its decoding, a file is written over in place
// with its size and times put back: the 16 x 16 picture weighed is now one
// of 4,096 x 4,096 (a run-length TGA) of the same size. The door tells it
// by the inode's change time and weighs it again: nothing of it is
// decoded, nothing is held against it (no line), and asked for again it
// is weighed as the picture it now is, whether its header was read for
// that admission or remembered from an earlier one.
TEST_F(DoorTest, AFileChangedInPlaceWithItsSizeAndTimesPutBackIsWeighedAgainNeverDecodedUnweighed) {
  const std::string large = orvtest::MakeTga(4096, 4096, 0xFF204060u);
  const std::string weighed = orvtest::MakeBmp24(16, 16, [](int x, int y) { return Where(x, y, 16, 16); });
  ASSERT_GT(large.size(), platform::image::kHeadBytes) << "read from the file, not held";
  const std::string small = weighed + std::string(large.size() - weighed.size(), '\0');
  const PictureUse use = Use(4096, platform::image::kEveryPictureFile);
  for (const bool remembered : {false, true}) {
    SCOPED_TRACE(remembered ? "its header remembered" : "its header read for the admission");
    lines_.clear();
    const std::string name = remembered ? "known.bmp" : "fresh.bmp";
    Write(name, small);
    PictureCollection pictures("测试集", 1000, 1000);
    if (remembered) {
      PictureAdmission before = door_.Admit(Sys(name), use, &pictures);
      Image picture;
      ASSERT_TRUE(door_.Decode(&before, &picture));
      ASSERT_EQ(picture.width, 16);
    }
    PictureAdmission a = door_.Admit(Sys(name), use, &pictures);
    ASSERT_TRUE(a.Admitted());
    EXPECT_EQ(pictures.Spent(), 256);
    ASSERT_NO_FATAL_FAILURE(RewriteInPlaceTimesPutBack(dir_ / name, large));
    const int decodes = door_.Decodes();
    Image picture;
    std::string why;
    EXPECT_FALSE(door_.Decode(&a, &picture, &why));
    EXPECT_EQ(why, "the file changed");
    EXPECT_EQ(door_.Decodes(), decodes) << "nothing of the new picture was decoded";
    EXPECT_TRUE(picture.px.empty());
    EXPECT_EQ(a.verdict, PictureVerdict::kMissing);
    EXPECT_EQ(pictures.Spent(), 0);
    EXPECT_TRUE(lines_.empty()) << "not blamed";
    // Weighed again as what it is now: past the collection's share.
    const PictureAdmission again = door_.Admit(Sys(name), use, &pictures);
    EXPECT_EQ(again.verdict, PictureVerdict::kPastShare);
    EXPECT_EQ(again.head.width, 4096);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("4096 x 4096"), std::string::npos) << lines_[0];
  }
}

// A picture of `side` x `side` whose every pixel tells where it is, in
// `colour`, past the bytes a header read takes: read from its file.
std::string LargeFile(int side, uint32_t colour) {
  return orvtest::MakeBmp24(side, side, [&](int x, int y) { return Where(x, y, side, side) | colour; }) +
         std::string(platform::image::kHeadBytes, '\0');
}

// Whether `picture` is the `side` x `side` picture of LargeFile.
bool IsPicture(const Image& picture, int side, uint32_t colour) {
  if (picture.width != side || picture.height != side) return false;
  for (int i = 0; i < side * side; ++i) {
    if ((picture.px[static_cast<size_t>(i)] & 0xFFFFFF) != (Where(i % side, i / side, side, side) | colour)) {
      return false;
    }
  }
  return true;
}

// Between its weighing and its decoding, a file's metadata changes and
// not its pixels: a chmod to the mode it has, a hard link made and
// removed, a rename and back, a rewrite in place of the same bytes with
// its times put back. Each changes the inode's change time, and the door
// weighs the file again: the picture weighed is decoded, on its charge.
// Rewritten with other pixels at the size weighed, it is decoded as it
// now is; at a size past its admission, it is left out for that ask,
// unread and unblamed. Whether the header was read for the admission or
// remembered from an earlier one.
TEST_F(DoorTest, AFileWhoseMetadataChangesBetweenAdmitAndDecodeIsWeighedAgainAndDecoded) {
  const std::string weighed = LargeFile(16, 0);
  const struct {
    const char* what;
    std::function<void(const std::string& osPath)> change;
    uint32_t colour;  // of the picture decoded
    bool decoded;
  } cases[] = {
      {"a chmod to the mode it has", [](const std::string& osPath) { ASSERT_EQ(0, ::chmod(osPath.c_str(), 0644)); },
       0, true},
      {"a hard link made and removed",
       [](const std::string& osPath) {
         ASSERT_EQ(0, ::link(osPath.c_str(), (osPath + ".link").c_str()));
         ASSERT_EQ(0, ::unlink((osPath + ".link").c_str()));
       },
       0, true},
      {"a rename and back",
       [](const std::string& osPath) {
         ASSERT_EQ(0, ::rename(osPath.c_str(), (osPath + ".away").c_str()));
         ASSERT_EQ(0, ::rename((osPath + ".away").c_str(), osPath.c_str()));
       },
       0, true},
      {"a rewrite of the same bytes, its times put back",
       [&](const std::string& osPath) { RewriteInPlaceTimesPutBack(osPath, weighed); }, 0, true},
      {"a rewrite of other pixels at the size weighed, its times put back",
       [](const std::string& osPath) { RewriteInPlaceTimesPutBack(osPath, LargeFile(16, 0x000008u)); }, 0x000008u,
       true},
      {"a rewrite of a picture past the size weighed, its times put back",
       [&](const std::string& osPath) {
         const std::string wider = LargeFile(32, 0);
         RewriteInPlaceTimesPutBack(osPath, wider.substr(0, weighed.size()));
       },
       0, false},
  };
  const PictureUse use = Use(64, platform::image::kBmpFiles);
  int n = 0;
  for (const bool remembered : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (remembered ? ", its header remembered" : ""));
      lines_.clear();
      const std::string name = "m" + std::to_string(n++) + ".bmp";
      Write(name, weighed);
      ASSERT_EQ(0, ::chmod((dir_ / name).c_str(), 0644));
      PictureCollection pictures("测试集", 4096, 4096);
      Image picture;
      if (remembered) {
        PictureAdmission before = door_.Admit(Sys(name), use, &pictures);
        ASSERT_TRUE(door_.Decode(&before, &picture));
      }
      PictureAdmission a = door_.Admit(Sys(name), use, &pictures);
      ASSERT_TRUE(a.Admitted());
      const timespec changed = ChangeTime(dir_ / name);
      LetTheClockPass(dir_ / name);
      ASSERT_NO_FATAL_FAILURE(c.change(dir_ / name));
      ASSERT_TRUE(Later(ChangeTime(dir_ / name), changed)) << "the change time tells";
      const int decodes = door_.Decodes();
      std::string why;
      EXPECT_EQ(door_.Decode(&a, &picture, &why), c.decoded) << why;
      if (c.decoded) {
        EXPECT_TRUE(IsPicture(picture, 16, c.colour));
        EXPECT_EQ(door_.Decodes(), decodes + 1);
        EXPECT_EQ(pictures.Spent(), 256) << "on its charge";
      } else {
        EXPECT_EQ(why, "the file changed");
        EXPECT_EQ(door_.Decodes(), decodes) << "nothing of the new picture was decoded";
        EXPECT_TRUE(picture.px.empty());
        EXPECT_EQ(pictures.Spent(), 0);
        // Asked for again, it is weighed as the picture it now is.
        PictureAdmission again = door_.Admit(Sys(name), use, &pictures);
        ASSERT_TRUE(again.Admitted());
        EXPECT_EQ(again.width, 32);
      }
      EXPECT_TRUE(lines_.empty()) << "not blamed";
    }
  }
}

// A small and a large picture swapped under their two names by rename
// while the door admits and decodes them: the door decodes the file it
// admitted, whatever name it has now. Swapped between the admission and
// the decoding, once, twice (back) or on every ask, and then by a thread
// swapping all the while a thousand names are asked for: every picture
// asked for is decoded, at the size it was admitted at.
TEST_F(DoorTest, TwoPicturesSwappedByRenameWhileTheDoorAdmitsAndDecodesLoseNoPicture) {
  Write("a.bmp", LargeFile(16, 0));
  Write("b.bmp", LargeFile(32, 0));
  const std::string a = dir_ / "a.bmp", b = dir_ / "b.bmp";
  auto swap = [&] { return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0; };
  const PictureUse use = Use(64, platform::image::kBmpFiles);
  // One ask of `name`: true when its picture is decoded as admitted.
  auto ask = [&](const std::string& name, const std::function<void()>& between) {
    PictureAdmission admitted = door_.Admit(Sys(name), use, nullptr);
    if (!admitted.Admitted()) return false;
    between();
    Image picture;
    return door_.Decode(&admitted, &picture) && IsPicture(picture, admitted.width, 0);
  };
  for (int swaps : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(swaps) + " swaps between admission and decoding");
    for (int i = 0; i < 20; ++i) {
      const timespec changed = ChangeTime(a);
      LetTheClockPass(a);
      EXPECT_TRUE(ask(i % 2 == 0 ? "a.bmp" : "b.bmp", [&] {
        for (int k = 0; k < swaps; ++k) ASSERT_TRUE(swap());
      })) << "ask " << i;
      ASSERT_TRUE(Later(ChangeTime(dir_ / (swaps % 2 == 0 ? "a.bmp" : "b.bmp")), changed));
    }
  }
  std::atomic<bool> asking{true};
  std::atomic<int> swapped{0};
  std::thread swapper([&] {
    while (asking && swap()) ++swapped;
  });
  int lost = 0;
  for (int i = 0; i < 1000; ++i) lost += ask(i % 2 == 0 ? "a.bmp" : "b.bmp", [] {}) ? 0 : 1;
  asking = false;
  swapper.join();
  EXPECT_EQ(lost, 0) << "of 1,000 asks, with " << swapped << " swaps";
  EXPECT_TRUE(lines_.empty());
}

// An animation's images are those the door's walk through its blocks
// counted, and its collection was charged for, decoded from the file
// weighed: a GIF whose first image's data runs past what its pixels can
// need, with 64 images of 256 x 256 behind it, is one 16 x 16 image to
// the walk, charged 512 pixels, and decodes as that one image; behind a
// lawful first image the same images are counted and refused past the
// share. Nothing after a GIF's trailer is read, and the file is never held
// whole.
TEST_F(DoorTest, AnAnimationsImagesAreThoseItsWalkCountedAndCharged) {
  PictureUse faces = Use(256, platform::image::kAnyPictureFiles);
  faces.countFrames = true;
  PictureCollection page("表情页", int64_t{1} << 21, int64_t{1} << 18);
  Write("hostile.gif", giftest::SmallThenLarge(true, 64, 256));
  Write("lawful.gif", giftest::SmallThenLarge(false, 64, 256));
  PictureAdmission hostile = door_.Admit(Sys("hostile.gif"), faces, &page);
  ASSERT_TRUE(hostile.Admitted());
  EXPECT_EQ(hostile.head.frames, 1);
  EXPECT_EQ(page.Spent(), 512);
  platform::image::GifPicture gif;
  ASSERT_TRUE(door_.DecodeFrames(&hostile, &gif, 1000, int64_t{1} << 24));
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].image.width, 16);
  EXPECT_EQ(gif.frames[0].image.px[0], 0xFFFF0000u);
  EXPECT_EQ(page.Spent(), 512) << "held as charged";
  const PictureAdmission lawful = door_.Admit(Sys("lawful.gif"), faces, &page);
  EXPECT_EQ(lawful.verdict, PictureVerdict::kPastShare);
  EXPECT_EQ(lawful.head.frames, 65);

  // Two images of 20 x 20 and 4 MB after the trailer.
  const std::string two =
      giftest::MakeGif(20, 20, {giftest::Solid(0, 0, 20, 20, 1, 7), giftest::Solid(0, 0, 20, 20, 3, 40, 2)});
  Write("tail.gif", two + std::string(size_t{4} << 20, '\x3B'));
  PictureAdmission tail = door_.Admit(Sys("tail.gif"), faces, &page);
  ASSERT_TRUE(tail.Admitted());
  EXPECT_EQ(page.Spent(), 512 + 3 * 400);
  const int64_t before = orvtest::BytesReadByProcess();
  orvtest::AllocationProbe probe;
  ASSERT_TRUE(door_.DecodeFrames(&tail, &gif, 1000, int64_t{1} << 24));
  if (orvtest::AllocationProbe::Counts()) {
    EXPECT_LT(probe.largest(), size_t{1} << 20) << "the file was held whole";
  }
  if (before >= 0) {
    EXPECT_LT(orvtest::BytesReadByProcess() - before, int64_t{1} << 20) << "read past its trailer";
  }
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay, 7);
  EXPECT_EQ(gif.frames[1].delay, 40);
  EXPECT_EQ(gif.frames[1].disposal, 2);
  EXPECT_EQ(gif.frames[1].image.px[0], 0xFF0000FFu);
  // A still picture is no animation: left to Decode, not blamed.
  Write("still.bmp", orvtest::MakeMonoBmp(8, 8));
  PictureAdmission still = door_.Admit(Sys("still.bmp"), faces, &page);
  EXPECT_FALSE(door_.DecodeFrames(&still, &gif, 1000, int64_t{1} << 24));
  EXPECT_TRUE(gif.frames.empty());
  Image picture;
  EXPECT_TRUE(door_.Decode(&still, &picture));
  EXPECT_EQ(lines_.size(), 1u) << "the lawful file's share alone";
}

// Refusals are logged once a file and bound and once a name and bound.
// Past kMaxLoggedRefusals remembered the oldest is forgotten: after a
// flood of refusals a new file's first refusal is still logged, and a name
// whose file is written anew again and again is logged once.
TEST_F(DoorTest, AFloodOfRefusalsNeverSilencesTheNextOne) {
  const std::string wide = orvtest::MakeMonoBmp(65, 1, true);
  const auto* data = reinterpret_cast<const uint8_t*>(wide.data());
  const size_t flood = PictureDoor::kMaxLoggedRefusals + 100;
  auto flooded = [&](size_t i) {
    return door_.AdmitBytes(data, wide.size(), "http://flood/" + std::to_string(i), Use(64), nullptr);
  };
  for (size_t i = 0; i < flood; ++i) flooded(i);
  EXPECT_EQ(lines_.size(), flood);
  Write("wide.bmp", wide);
  const PictureAdmission after = door_.Admit(Sys("wide.bmp"), Use(64), nullptr);
  EXPECT_EQ(after.verdict, PictureVerdict::kPastSide);
  ASSERT_EQ(lines_.size(), flood + 1);
  EXPECT_EQ(lines_.back(), "测试图片 65 x 1 的边长超过 64，不予显示：" + Sys("wide.bmp"));
  EXPECT_TRUE(flooded(flood - 1).line.empty()) << "the latest are remembered";
  EXPECT_FALSE(flooded(0).line.empty()) << "the oldest forgotten";
  lines_.clear();
  for (int i = 0; i < 50; ++i) {
    Write("again.bmp", orvtest::MakeMonoBmp(65 + i, 1, true));
    EXPECT_EQ(door_.Admit(Sys("again.bmp"), Use(64), nullptr).verdict, PictureVerdict::kPastSide);
  }
  EXPECT_EQ(lines_.size(), 1u);
}

}  // namespace
