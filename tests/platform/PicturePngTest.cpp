// PNG files through the OLE picture: opaque pixels replace the target,
// transparent ones leave it, partly transparent ones blend with it; and a
// file whose first chunk is not its header, refused by the header's reader
// and the decoder alike.
#include "platform/gdi/Picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/gdi/gdi.h"
#include "platform/image/Image.h"
#include "platform/image/PictureDoor.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/support/PictureFiles.h"

namespace {

IPicture* LoadBytes(const std::string& bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(memory, TRUE, &stream);
  IPicture* picture = nullptr;
  OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture));
  stream->Release();
  return picture;
}

TEST(PicturePng, OpaqueTransparentAndHalfTransparentPixels) {
  // Red opaque, blue at half, nothing; on a white target.
  const uint32_t px[3] = {0xFFFF0000u, 0x800000FFu, 0x0000FF00u};
  const std::string path = ::testing::TempDir() + "picture_png.png";
  ASSERT_TRUE(platform::image::WritePng(path, px, 3, 1, 3, true));
  std::ifstream in(path, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  IPicture* picture = LoadBytes(png);
  ASSERT_NE(picture, nullptr);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  EXPECT_EQ(MulDiv(w, 96, 2540), 3);
  EXPECT_EQ(MulDiv(h, 96, 2540), 1);
  uitest::Canvas canvas(3, 1);
  picture->Render(canvas.dc, 0, 0, 3, 1, 0, h, w, -h, nullptr);
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(1, 0), RGB(127, 127, 255));
  EXPECT_EQ(canvas.At(2, 0), RGB(255, 255, 255));
  picture->Release();
  // A PNG cut short is no picture.
  EXPECT_EQ(LoadBytes(png.substr(0, png.size() / 2)), nullptr);
}

// A PNG's first chunk is its header. One with another chunk before it,
// ancillary (which libpng would pass over) or critical, gives no size to
// the header's reader and no picture to the decoder, from memory or from a
// file; the door refuses it from its header.
TEST(PicturePng, AFileWhoseFirstChunkIsNotItsHeaderIsRefusedByBothReaders) {
  // Three opaque pixels of 8-bit RGBA, a filter byte before them.
  std::string rows(1, '\0');
  for (int i = 0; i < 3; ++i) rows += std::string("\x10\x20\x30\xFF", 4);
  std::vector<Bytef> packed(compressBound(static_cast<uLong>(rows.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                     static_cast<uLong>(rows.size())),
            Z_OK);
  const std::string head = orvtest::PngHead(3, 1);
  const std::string signature = head.substr(0, 8), header = head.substr(8);
  const std::string rest = orvtest::PngChunk("IDAT", std::string(reinterpret_cast<char*>(packed.data()), packedSize)) +
                           orvtest::PngChunk("IEND", "");
  struct Case {
    const char* what;
    std::string before;  // a chunk before the header
  } cases[] = {
      {"the header first", ""},
      {"a text chunk first", orvtest::PngChunk("tEXt", std::string("a\0b", 3))},
      {"an unknown ancillary chunk first", orvtest::PngChunk("abCd", "")},
      {"the palette first", orvtest::PngChunk("PLTE", std::string(3, '\0'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string png = signature + c.before + header + rest;
    const auto* data = reinterpret_cast<const uint8_t*>(png.data());
    const bool lawful = c.before.empty();
    int64_t width = 0, height = 0;
    EXPECT_EQ(platform::image::PngSides(data, png.size(), &width, &height),
              lawful ? platform::image::HeaderRead::kSides : platform::image::HeaderRead::kNone);
    platform::image::Image picture, streamed;
    std::string why, streamedWhy;
    EXPECT_EQ(platform::image::DecodePng(data, png.size(), 64, &picture, &why), lawful) << why;
    EXPECT_EQ(platform::image::DecodePng(platform::image::MemoryBytes(data, png.size()), png.size(), 64, &streamed,
                                         &streamedWhy),
              lawful);
    EXPECT_EQ(why, streamedWhy);
    if (lawful) {
      EXPECT_EQ(picture.width, 3);
      EXPECT_EQ(picture.px[2], 0xFF102030u);
    } else {
      EXPECT_EQ(why, "PNG without its header first");
      EXPECT_TRUE(picture.px.empty());
    }
    platform::image::PictureDoor door;
    platform::image::PictureUse use;
    const platform::image::PictureAdmission a = door.AdmitBytes(data, png.size(), c.what, use, nullptr);
    using platform::image::PictureVerdict;
    EXPECT_EQ(a.verdict, lawful ? PictureVerdict::kAdmitted : PictureVerdict::kUnreadable);
  }
}

}  // namespace
