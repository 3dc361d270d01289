// Picture sizes read from the files' headers, without decoding: each format
// with what its decoder then makes, files that declare far more than they
// hold, headers cut short, and files whose answer lies past the first
// bytes read.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <fstream>
#include <iterator>

#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"
#include "platform/image/PictureHeader.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// giflib's output callback: appends the n bytes to the std::string held as UserData and returns n,
// reporting the whole block as written.
int AppendGif(GifFileType* gif, const GifByteType* bytes, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return n;
}

// A GIF of solid frames (width x height each) on a width x height screen,
// with a comment of `comment` bytes before the first.
std::string Gif(int width, int height, const std::vector<std::pair<int, int>>& frames, size_t comment = 0) {
  std::string out;
  int err = 0;
  // Every write giflib makes lands in `out`, which must outlive `gif` until EGifCloseFile.
  GifFileType* gif = EGifOpen(&out, AppendGif, &err);
  GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  // Selects the GIF89 version, which the comment extension written below belongs to.
  EGifSetGifVersion(gif, true);
  // A two-colour global map serves every frame, since no frame carries a map of its own.
  EGifPutScreenDesc(gif, width, height, 1, 0, map);
  if (comment > 0) EGifPutComment(gif, std::string(comment, 'c').c_str());
  for (const auto& [w, h] : frames) {
    // Frames are placed at 0,0 and may be smaller than the screen, so a 2 x 3 frame on a 6 x 5
    // screen stays 6 pixels.
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    // Every pixel takes index 1 of the two-colour map, and one such row is written per line of the
    // frame.
    std::vector<GifPixelType> row(static_cast<size_t>(w), 1);
    for (int y = 0; y < h; ++y) EGifPutLine(gif, row.data(), w);
  }
  // Closing writes the trailer into `out`; the map is freed only after it.
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

std::string Png(int width, int height) {
  const std::string path = ::testing::TempDir() + "picture_info.png";
  // The pixel count is taken in size_t, so width times height is not computed in int.
  std::vector<uint32_t> px(static_cast<size_t>(width) * height, 0xFF102030u);
  // Every call writes the same temporary path and reads the whole file back as bytes.
  EXPECT_TRUE(platform::image::WritePng(path, px.data(), width, height, width, false));
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A JPEG whose frame header stands behind an application segment of
// `padding` bytes (in segments of at most 65,533).
std::string JpegBehind(int width, int height, size_t padding) {
  // substr(0, 2) is the SOI marker; the segments go straight after it, so the frame header moves
  // back by their size plus 4 bytes per segment.
  std::string jpeg = orvtest::MakeJpeg(width, height, 90, [](int, int) { return 0x808080u; });
  std::string segments;
  while (padding > 0) {
    // The length field counts its own 2 bytes, so 65,533 keeps n + 2 within 16 bits; padding
    // 200000 gives three full segments and one of 3,401.
    const size_t n = std::min<size_t>(padding, 65533);
    // An APP5 marker, an application segment that holds no picture data.
    segments += "\xFF\xE5";
    segments += static_cast<char>((n + 2) >> 8);
    segments += static_cast<char>((n + 2) & 0xFF);
    segments += std::string(n, 'p');
    padding -= n;
  }
  return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

TEST(PictureInfo, SizesComeFromTheHeadersAsTheDecodersThenMakeThem) {
  struct Case {
    const char* what;
    std::string bytes;
    int width, height, frames;
    int64_t framePixels;
  };
  // framePixels sums the frames' own areas, not the screen's: 30 + 6 + 30 = 66.
  const std::vector<std::pair<int, int>> three = {{6, 5}, {2, 3}, {6, 5}};
  std::string unversioned = Gif(4, 3, {{4, 3}});
  // Overwrites the version bytes "89a" at offsets 3 to 5.
  unversioned.replace(3, 3, "zz9");  // the decoder reads "GIF" alone
  // framePixels is each frame's width times height, summed: 13 x 9 gives 117, and the commented
  // GIF's 3 x 3 plus 1 x 1 gives 10.
  const Case cases[] = {
      {"bottom-up BMP", uitest::MakeBmp(7, 3, 24, std::vector<COLORREF>(21)), 7, 3, 1, 21},
      {"top-down BMP", uitest::MakeBmp(5, 4, 32, std::vector<COLORREF>(20), true), 5, 4, 1, 20},
      {"1-bit BMP", uitest::MakeBmp(9, 2, 1, std::vector<COLORREF>(18), false, {0, 0xFFFFFF}), 9, 2, 1, 18},
      {"1-bit BMP of one colour", orvtest::MakeMonoBmp(40, 3), 40, 3, 1, 120},
      {"PNG", Png(11, 6), 11, 6, 1, 66},
      {"JPEG", orvtest::MakeJpeg(13, 9, 90, [](int, int) { return 0x102030u; }), 13, 9, 1, 117},
      {"JPEG behind metadata", JpegBehind(3, 2, 1000), 3, 2, 1, 6},
      {"one-image GIF", Gif(4, 4, {{4, 4}}), 4, 4, 1, 16},
      {"animated GIF", Gif(6, 5, three), 6, 5, 3, 30 + 6 + 30},
      {"GIF with a comment", Gif(3, 3, {{3, 3}, {1, 1}}, 600), 3, 3, 2, 10},
      {"GIF of an unknown version", unversioned, 4, 3, 1, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PictureInfo info;
    ASSERT_TRUE(platform::ReadPictureInfo(c.bytes.data(), c.bytes.size(), &info));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.frames, c.frames);
    EXPECT_EQ(info.framePixels, c.framePixels);
    // What the decoder makes of the same bytes.
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // Chooses the decoder by signature: 'G' for GIF, 'B' for BMP, 'P' as the second byte for PNG
    // (after 0x89), otherwise JPEG.
    if (c.bytes[0] == 'G') {
      platform::gdi::GifPicture gif;
      // For a GIF only the width and the number of frames are compared with the header.
      ASSERT_TRUE(platform::image::DecodeGif(data, c.bytes.size(), &gif, nullptr));
      EXPECT_EQ(gif.width, info.width);
      EXPECT_EQ(static_cast<int>(gif.frames.size()), info.frames);
    } else {
      platform::gdi::Image image;
      const bool decoded = c.bytes[0] == 'B'    ? platform::gdi::DecodeBmp(data, c.bytes.size(), &image, nullptr)
                           : c.bytes[1] == 'P' ? platform::gdi::DecodePng(data, c.bytes.size(), &image, nullptr)
                                               : platform::gdi::DecodeJpeg(data, c.bytes.size(), &image, nullptr);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(image.width, info.width);
      EXPECT_EQ(image.height, info.height);
    }
  }
}

TEST(PictureInfo, WhatAFileDeclaresIsReadWhateverItHolds) {
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
    int width, height, frames;
  };
  // Three 64 x 64 frames; the header walk is still expected to count all three after the cut.
  std::string cutAnimation = Gif(64, 64, {{64, 64}, {64, 64}, {64, 64}});
  cutAnimation.resize(cutAnimation.size() - 10);  // into the last image's data
  // For rows expected to fail, the sizes are never compared. Cutting the GIF at 20 bytes leaves 6
  // of header, 7 of screen, 6 of colour map and a single byte of what follows. The PNG's 16 bytes
  // end with IHDR's length and type, before its width.
  const Case cases[] = {
      {"an 8192 x 8192 1-bit BMP's headers", orvtest::MakeMonoBmp(8192, 8192, true), true, 8192, 8192, 1},
      {"a top-down height", orvtest::MakeMonoBmp(30, -40, true), true, 30, 40, 1},
      {"a 4096 x 4096 GIF with no pixels", orvtest::MakeGifHeader(4096, 4096), true, 4096, 4096, 1},
      {"a GIF cut in its last image", cutAnimation, true, 64, 64, 3},
      {"a GIF cut before any image", Gif(8, 8, {{8, 8}}).substr(0, 20), false, 0, 0, 0},
      {"a BMP cut in its headers", orvtest::MakeMonoBmp(10, 10, true).substr(0, 20), false, 0, 0, 0},
      {"a width of 0", orvtest::MakeMonoBmp(0, 10, true), false, 0, 0, 0},
      {"a PNG without its IHDR", Png(2, 2).substr(0, 16), false, 0, 0, 0},
      {"a JPEG whose scan comes first", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + std::string(10, '\0'), false,
       0, 0, 0},
      {"no picture", std::string("hello, not a picture"), false, 0, 0, 0},
      {"nothing", std::string(), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PictureInfo info;
    // Only the result is compared for every case; the sizes are compared only when a read is
    // expected.
    EXPECT_EQ(platform::ReadPictureInfo(c.bytes.data(), c.bytes.size(), &info), c.read);
    if (!c.read) continue;
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.frames, c.frames);
  }
}

TEST(PictureInfo, FilesAreReadAsFarAsTheirAnswer) {
  orvtest::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    int width, height, frames;
  };
  // Both answers lie past the first 64 KB read.
  const Case cases[] = {
      {"big.bmp", orvtest::MakeMonoBmp(8192, 8192), 8192, 8192, 1},
      {"late.jpg", JpegBehind(5, 7, 200000), 5, 7, 1},
      {"long.gif", Gif(3, 3, {{3, 3}}, 70000), 3, 3, 1},
      {"many.gif", Gif(2, 2, std::vector<std::pair<int, int>>(20000, {2, 2})), 2, 2, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each file is written first, then read by path, so the file reader has to go past its first
    // 64 KB to get the answer.
    orvtest::WriteFile(dir / c.name, c.bytes);
    platform::PictureInfo info;
    // The folder and the name are joined with a backslash onto the system form of the path.
    ASSERT_TRUE(platform::ReadPictureFileInfo((platform::ToSystemPath(dir.path()) + "\\" + c.name).c_str(), &info));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.frames, c.frames);
  }
  platform::PictureInfo info;
  // Neither a file that does not exist nor a folder yields a size.
  EXPECT_FALSE(platform::ReadPictureFileInfo((platform::ToSystemPath(dir.path()) + "\\missing.bmp").c_str(), &info));
  EXPECT_FALSE(platform::ReadPictureFileInfo(platform::ToSystemPath(dir.path()).c_str(), &info)) << "a folder";
}

// Read through a byte source, a header is read only as far as its answer,
// and a GIF's walk no further than its decoder reads: its extensions up to
// their room, an image's data up to what its pixels can need. Where the
// walk stops, the decoder stops too.
TEST(PictureInfo, HeadersThroughAByteSourceAreReadOnlyAsFarAsTheirDecoders) {
  // The bounds below are given in multiples of the reader's buffer.
  constexpr uint64_t kBuffer = platform::image::SourceReader::kBufferBytes;
  struct Case {
    const char* what;
    std::string bytes;
    int frames;
    uint64_t most;  // bytes read at the most
    int decoded;    // a GIF's images its decoder reads
  };
  // The 900 KB comment is walked past within two buffers of its end. The 2 MB one stops the walk
  // near 1 MiB with no frames, and the decoder then yields no image and returns false. The
  // clear-code GIF counts one frame within a single buffer, though its decoder reads none.
  const Case cases[] = {
      {"a GIF behind a comment of 900 KB", Gif(3, 3, {{3, 3}}, 900000), 1, 900000 + 2 * kBuffer, 1},
      {"a GIF behind a comment of 2 MB", Gif(3, 3, {{3, 3}}, 2000000), 0, (uint64_t{1} << 20) + 2 * kBuffer, 0},
      {"a 16 x 16 GIF of 1 MB of clear codes", orvtest::MakeClearCodeGif(16, 1000000), 1, kBuffer, 0},
      {"a JPEG behind 5 MB of metadata", JpegBehind(5, 7, 5000000), 1, 8 * kBuffer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t read = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const platform::image::ByteSource bytes = platform::image::MemoryBytes(data, c.bytes.size());
    // Counts the bytes each read asks for, whatever the source then delivers.
    const platform::image::ByteSource counted = [&](uint64_t at, size_t n, uint8_t* to) {
      read += n;
      return bytes(at, n, to);
    };
    platform::image::PictureHead head;
    ASSERT_TRUE(platform::image::ReadPictureHeadFrom(counted, c.bytes.size(), &head));
    EXPECT_EQ(head.frames, c.frames);
    EXPECT_LE(read, c.most) << "of " << c.bytes.size();
    // Only GIFs are compared with their decoder; a JPEG is checked just for how far it was read.
    if (c.bytes[0] != 'G') continue;
    platform::gdi::GifPicture gif;
    // The decoder is expected to succeed exactly when it yields at least one image.
    EXPECT_EQ(platform::image::DecodeGif(data, c.bytes.size(), &gif, nullptr), c.decoded > 0);
    EXPECT_EQ(static_cast<int>(gif.frames.size()), c.decoded);
  }
}

}  // namespace
