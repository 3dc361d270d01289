// PNG files through the OLE picture: opaque pixels replace the target,
// transparent ones leave it, partly transparent ones blend with it.
#include "platform/gdi/Picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/gdi/gdi.h"
#include "platform/image/Image.h"
#include "tests/platform/UiTestSupport.h"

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

}  // namespace
