/*
 * Tests the picture layer: GIF decoding into frames with their delay, disposal, transparency and
 * interlace order; LZW streams that fill and clear the code table; loading through OleLoadPicture
 * from an HGLOBAL stream and rendering onto a canvas; BMP and JPEG stretching; refused bytes;
 * global-memory streams; and PNG snapshots read back with libpng. GIFs are built in memory with
 * giflib through a write callback that appends to a string. Loaded pictures are measured in
 * HIMETRIC and drawn with the flipped source rectangle that OLE rendering expects.
 */
#include "platform/gdi/Picture.h"

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "platform/gdi/Codecs.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/Colours.h"
#include "tests/platform/UiTestSupport.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

using uitest::Canvas;
using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::kWhite;

namespace {

// Maps canvas colours to letters so Canvas::Row can compare a whole row as a string such as
// "brgbwb".
const std::vector<std::pair<COLORREF, char>> kPictureLegend = {{kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kWhite, 'w'}};

// GIF files written with giflib: colours 0 red, 1 green, 2 white, 3 black.
struct GifFrameSpec {
  int left, top, width, height;
  std::vector<int> indexes;  // rows top-down
  // Disposal and transparent are written only inside the graphic control extension, so with delay
  // -1 they never reach the file.
  int delay = -1;            // -1: no graphic control extension
  int disposal = 0;
  int transparent = -1;
  bool interlaced = false;
};

// giflib output callback: UserData is the std::string handed to EGifOpen, and returning n reports
// every byte as written.
int WriteToString(GifFileType* gif, const GifByteType* bytes, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return n;
}

std::string MakeGif(int width, int height, const std::vector<GifFrameSpec>& frames) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &err);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Selects GIF89, which graphic control extensions need.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 2, 0, map);
  for (const GifFrameSpec& f : frames) {
    if (f.delay >= 0) {
      // Fields in giflib's order: disposal mode, user-input flag, delay, transparent index.
      GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    // A null colour map makes the frame use the global four-colour map.
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
    std::vector<int> order;
    // EGifPutLine takes rows in file order, so interlaced frames are fed by pass: starts 0, 4, 2,
    // 1 with steps 8, 8, 4, 2; for height 10 that is rows 0,8,4,2,6,1,3,5,7,9, while indexes stay
    // top-down.
    if (f.interlaced) {
      for (int start : {0, 4, 2, 1}) {
        const int step = start == 0 || start == 4 ? 8 : start == 2 ? 4 : 2;
        for (int y = start; y < f.height; y += step) order.push_back(y);
      }
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> row(static_cast<size_t>(f.width));
      // indexes must hold width*height entries, row-major.
      for (int x = 0; x < f.width; ++x) row[static_cast<size_t>(x)] = static_cast<GifPixelType>(f.indexes[static_cast<size_t>(y * f.width + x)]);
      EGifPutLine(gif, row.data(), f.width);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

// Packs the colour as 0xRRGGBB, e.g. (200,40,10) gives 0xC8280A, and returns it for every pixel.
std::string MakeJpeg(int w, int h, BYTE r, BYTE g, BYTE b) {
  const uint32_t rgb = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
  return orvtest::MakeJpeg(w, h, 100, [rgb](int, int) { return rgb; });
}

// A picture loaded the way the animated picture control does it.
IPicture* Load(const std::string& bytes, HRESULT* result = nullptr) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  memcpy(GlobalLock(mem), bytes.data(), bytes.size());
  GlobalUnlock(mem);
  IStream* stream = nullptr;
  EXPECT_EQ(S_OK, CreateStreamOnHGlobal(mem, TRUE, &stream));
  IPicture* pic = nullptr;
  const HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                    reinterpret_cast<LPVOID*>(&pic));
  if (result != nullptr) *result = hr;
  stream->Release();
  EXPECT_EQ(0u, GlobalSize(mem));  // freed with the stream
  return pic;
}

void RenderWhole(IPicture* pic, HDC dc, int x, int y, int w, int h) {
  OLE_XSIZE_HIMETRIC hw = 0;
  OLE_YSIZE_HIMETRIC hh = 0;
  pic->get_Width(&hw);
  pic->get_Height(&hh);
  // The source starts at y = hh with height -hh because HIMETRIC y runs upward; this draws the
  // whole picture upright into (x, y, w, h).
  EXPECT_EQ(S_OK, pic->Render(dc, x, y, w, h, 0, hh, hw, -hh, nullptr));
}

// Row 0 is red, green, black, white; row 1 is white, black, green, red.
const std::vector<int> kFrame0 = {0, 1, 3, 2, 2, 3, 1, 0};  // 4 x 2

}  // namespace

TEST(Picture, GifFramesCarryTheirDelaysDisposalAndTransparency) {
  // Frame with delay 3, disposal 2 and transparent index 3; the second frame has no extension, so
  // its delay reads back as -1.
  GifFrameSpec first{0, 0, 4, 2, kFrame0, 3, 2, 3};
  GifFrameSpec second{1, 1, 2, 1, {1, 1}};
  const std::string gif = MakeGif(4, 2, {first, second});
  platform::gdi::GifPicture pic;
  ASSERT_TRUE(platform::image::DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), gif.size(), &pic, nullptr));
  EXPECT_EQ(4, pic.width);
  ASSERT_EQ(2u, pic.frames.size());
  EXPECT_EQ(3, pic.frames[0].delay);
  EXPECT_EQ(2, pic.frames[0].disposal);
  EXPECT_EQ(3, pic.frames[0].transparent);
  EXPECT_EQ(0xFFFF0000u, pic.frames[0].image.px[0]);
  EXPECT_EQ(0u, pic.frames[0].image.px[2]);  // the transparent index
  EXPECT_EQ(-1, pic.frames[1].delay);
  EXPECT_EQ(1, pic.frames[1].left);
  EXPECT_EQ(1, pic.frames[1].top);
  EXPECT_EQ(2, pic.frames[1].image.width);

  // Interlaced rows come back in picture order.
  std::vector<int> rows(10);
  // Rows cycle red, green, white, so any row put back out of order changes the colour seen at that
  // y.
  for (int y = 0; y < 10; ++y) rows[static_cast<size_t>(y)] = y % 3;
  GifFrameSpec tall{0, 0, 1, 10, rows};
  tall.interlaced = true;
  const std::string inter = MakeGif(1, 10, {tall});
  ASSERT_TRUE(platform::image::DecodeGif(reinterpret_cast<const uint8_t*>(inter.data()), inter.size(), &pic, nullptr));
  const uint32_t expect[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(expect[y % 3], pic.frames[0].image.px[static_cast<size_t>(y)]) << y;

  // Cut anywhere, the file gives what it holds or a clean failure.
  for (size_t cut = 0; cut < gif.size(); ++cut) {
    platform::gdi::GifPicture part;
    std::string error;
    if (platform::image::DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), cut, &part, &error)) {
      EXPECT_GE(part.frames.size(), 1u);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// A picture of many codes: runs of one colour (codes for strings still
// being defined) and a busy part that fills the encoder's table to its
// 4,096 codes and clears it, again and again; in rows or interlaced.
TEST(Picture, GifsOfFullCodeTablesDecodeAsWritten) {
  // The top 40 rows are all white, giving long runs; below, the hash gives busy data, e.g. x=1,
  // y=40: 7^520^5 = 522, &3 = 2.
  const int w = 300, h = 200;
  std::vector<int> indexes(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      indexes[static_cast<size_t>(y * w + x)] = y < 40 ? 2 : (((x * 7) ^ (y * 13) ^ (x * y >> 3)) & 3);
    }
  }
  const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu, 0xFF000000u};
  for (const bool interlaced : {false, true}) {
    GifFrameSpec frame{0, 0, w, h, indexes};
    frame.interlaced = interlaced;
    const std::string gif = MakeGif(w, h, {frame});
    platform::gdi::GifPicture pic;
    std::string error;
    ASSERT_TRUE(platform::image::DecodeGif(reinterpret_cast<const uint8_t*>(gif.data()), gif.size(), &pic, &error))
        << error;
    ASSERT_EQ(1u, pic.frames.size());
    int wrong = 0;
    // Mismatches are counted so a bad decode reports once rather than once per pixel.
    for (size_t i = 0; i < indexes.size(); ++i) wrong += pic.frames[0].image.px[i] != colours[indexes[i]] ? 1 : 0;
    EXPECT_EQ(0, wrong) << (interlaced ? "interlaced" : "in rows");
  }
}

TEST(Picture, GifPicturesRenderWithTransparency) {
  GifFrameSpec first{0, 0, 4, 2, kFrame0, 10, 0, 3};
  IPicture* pic = Load(MakeGif(4, 2, {first}));
  ASSERT_NE(nullptr, pic);
  OLE_XSIZE_HIMETRIC hw = 0;
  pic->get_Width(&hw);
  // 4 px at 96 dpi is MulDiv(4,2540,96) = 106 HIMETRIC, and 106*96/2540 rounds back to 4.
  EXPECT_EQ(MulDiv(4, 2540, 96), hw);
  EXPECT_EQ(4, MulDiv(hw, 96, 2540));  // back to pixels as the control does
  Canvas c(6, 3, false, kBlue);
  // Drawn at (1,1) on blue, leaving a blue border; transparent pixels also show blue.
  RenderWhole(pic, c.dc, 1, 1, 4, 2);
  EXPECT_EQ("bbbbbb", c.Row(0, kPictureLegend));
  EXPECT_EQ("brgbwb", c.Row(1, kPictureLegend));  // black index 3 is transparent
  EXPECT_EQ("bwbgrb", c.Row(2, kPictureLegend));
  pic->Release();
}

TEST(Picture, BitmapAndJpegPicturesStretchUpright) {
  const std::vector<COLORREF> px = {kRed, kGreen, kBlue, kWhite};
  IPicture* bmp = Load(uitest::MakeBmp(2, 2, 24, px));
  ASSERT_NE(nullptr, bmp);
  Canvas c(4, 4, false, RGB(0, 0, 0));
  // Each source pixel becomes a 2x2 block; red and green on row 0 show the first row ends up on
  // top.
  RenderWhole(bmp, c.dc, 0, 0, 4, 4);
  EXPECT_EQ("rrgg", c.Row(0, kPictureLegend));
  EXPECT_EQ("bbww", c.Row(3, kPictureLegend));
  bmp->Release();

  IPicture* jpeg = Load(MakeJpeg(8, 8, 200, 40, 10));
  ASSERT_NE(nullptr, jpeg);
  Canvas j(8, 8);
  RenderWhole(jpeg, j.dc, 0, 0, 8, 8);
  const COLORREF p = j.At(4, 4);
  // JPEG is lossy, so each channel may drift by up to 6.
  EXPECT_NEAR(200, GetRValue(p), 6);
  EXPECT_NEAR(40, GetGValue(p), 6);
  EXPECT_NEAR(10, GetBValue(p), 6);
  jpeg->Release();

  HRESULT hr = S_OK;
  // Both non-picture bytes and a JPEG cut to 40 bytes must fail with CTL_E_INVALIDPICTURE.
  EXPECT_EQ(nullptr, Load("not a picture at all", &hr));
  EXPECT_EQ(CTL_E_INVALIDPICTURE, hr);
  const std::string cut = MakeJpeg(8, 8, 1, 2, 3).substr(0, 40);
  EXPECT_EQ(nullptr, Load(cut, &hr));
  EXPECT_EQ(CTL_E_INVALIDPICTURE, hr);
}

TEST(Picture, GlobalMemoryAndStreams) {
  HGLOBAL mem = GlobalAlloc(GHND, 5);
  ASSERT_NE(nullptr, mem);
  EXPECT_EQ(5u, GlobalSize(mem));
  memcpy(GlobalLock(mem), "abcde", 5);
  IStream* s = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(mem, FALSE, &s));
  char buf[8] = {};
  ULONG read = 0;
  EXPECT_EQ(S_FALSE, s->Read(buf, 8, &read));  // short read at the end
  EXPECT_EQ(5u, read);
  // Seeking -2 from the end of 5 bytes lands on 3, so the next two bytes read are "de".
  LARGE_INTEGER back{-2};
  ULARGE_INTEGER pos{};
  EXPECT_EQ(S_OK, s->Seek(back, STREAM_SEEK_END, &pos));
  EXPECT_EQ(3u, pos.QuadPart);
  EXPECT_EQ(S_OK, s->Read(buf, 2, &read));
  EXPECT_EQ(0, memcmp(buf, "de", 2));
  s->Release();
  EXPECT_EQ(5u, GlobalSize(mem));  // not owned by the stream
  // GlobalFree returns null when it succeeds.
  EXPECT_EQ(nullptr, GlobalFree(mem));
  EXPECT_EQ(mem, GlobalFree(mem));  // a second free is refused
}

TEST(Picture, SnapshotsAreReadableFiles) {
  Canvas c(3, 2, false, kGreen);
  SetPixel(c.dc, 2, 1, kRed);
  orvtest::TempDir dir;
  const std::string path = dir / "shot.png";
  ASSERT_TRUE(platform::SaveDCPng(c.dc, path));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
  EXPECT_EQ(3u, image.width);
  // RGB rows of 3 pixels: (2,1) starts at byte (1*3+2)*3 = 15.
  EXPECT_EQ(255, px[3 * 5]);  // (2,1) is red
  EXPECT_EQ(0, px[3 * 5 + 1]);
  EXPECT_EQ(255, px[1]);  // (0,0) is green
  // A null bitmap cannot be saved.
  EXPECT_FALSE(platform::SaveBitmapPng(nullptr, path));
}
