// The animated picture control: a GIF's images as its frames with their
// places, delays and disposal methods, as the picture door walks and
// charges them and read no further than they need, broken and oversized
// GIFs, still pictures, the animation stepped on a fake clock, the
// play-once end, stopping and unloading while the animation runs, and a
// picture shared by controls.
#include "lobby/skin/PictureEx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lobby/skin/FileBounds.h"
#include "lobby/skin/SkinBitmap.h"
#include "platform/image/Image.h"
#include "tests/lobby/skin/GifFiles.h"
#include "tests/lobby/skin/PaneTestSupport.h"
#include "tests/support/Gallery.h"
#include "tests/support/LogWatch.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/ProcessMemory.h"

using giftest::Frame;
using giftest::GlobalBytes;
using giftest::MakeGif;
using giftest::Solid;
using panetest::CHostWnd;
using panetest::PumpUntil;
using panetest::ShownAt;

namespace {

using panetest::kRed;
constexpr COLORREF kGreen = RGB(0, 255, 0);
using panetest::kBlue;
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBack = RGB(10, 20, 30);

// Opens the control's insides to the tests: the frames and single
// animation steps.
class CPictureProbe : public CPictureEx {
 public:
  using CPictureEx::FrameDelayMs;
  const std::vector<TFrame>& Frames() const { return m_arrFrames; }
  bool HasStill() const { return m_pPicture != nullptr; }
  SIZE Size() const { return SIZE{m_nWidth, m_nHeight}; }
  bool Animating() const { return m_thread.Running(); }
  BOOL Draw(size_t i) { return DrawFrame(i); }
  void Dispose(size_t i) { DisposeFrame(i); }
  COLORREF At(int x, int y) {
    platform::CsGuard lock(m_csBitmap);
    return GetPixel(m_hMemDC, x, y);
  }
};

class PictureExTest : public panetest::DesktopTest {
 public:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(host.Make(0, 0, 300, 200));
    ASSERT_TRUE(pic.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 20, 20), &host, 100));
  }
  BOOL Load(const std::string& bytes) {
    GlobalBytes memory(bytes);
    return pic.LoadMemory(memory.get(), memory.size());
  }
  COLORREF Shown(int x, int y) { return ShownAt(pic.m_hWnd, x, y); }
  // Runs the UI until the control shows `colour` at (x, y).
  bool ShowsSoon(int x, int y, COLORREF colour) { return PumpUntil([&] { return Shown(x, y) == colour; }); }

  CHostWnd host;
  CPictureProbe pic;
};

// Three frames: red for 30 ms, green for 500 ms, blue without a control
// extension.
std::string ThreeFrames() {
  Frame blue = Solid(0, 0, 8, 8, 3);
  blue.control = false;
  return MakeGif(8, 8, {Solid(0, 0, 8, 8, 1, 3), Solid(0, 0, 8, 8, 2, 50, 2), blue});
}

TEST_F(PictureExTest, AGifsImagesAreItsFramesWithTheirDelaysAndDisposal) {
  ASSERT_TRUE(Load(ThreeFrames()));
  const auto& frames = pic.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].m_nDelay, 3);
  EXPECT_EQ(frames[1].m_nDelay, 50);
  EXPECT_EQ(frames[2].m_nDelay, -1);
  EXPECT_EQ(frames[0].m_nDisposal, 0);
  EXPECT_EQ(frames[1].m_nDisposal, 2);
  EXPECT_EQ(frames[2].m_nDisposal, 0);
  // 30 ms is too quick to see and shows for 100 ms; a frame without a
  // control extension also waits 100 ms, never for ever.
  EXPECT_EQ(CPictureProbe::FrameDelayMs(3), 100u);
  EXPECT_EQ(CPictureProbe::FrameDelayMs(50), 500u);
  EXPECT_EQ(CPictureProbe::FrameDelayMs(-1), 100u);
  EXPECT_EQ(CPictureProbe::FrameDelayMs(5), 50u);
  // The control takes the picture's size.
  CRect r;
  pic.GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(8, 8));
}

// A frame is its image's rectangle, with what the graphic control
// extension before it said, whatever lies between them.
TEST_F(PictureExTest, AFrameKeepsItsPlaceWhateverLiesBetweenItsExtensionAndItsImage) {
  Frame second = Solid(2, 3, 4, 5, 2, 20, 1);
  second.commentAfterControl = "made by a test";
  ASSERT_TRUE(Load(MakeGif(10, 10, {Solid(0, 0, 10, 10, 1), second})));
  const auto& frames = pic.Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].m_nLeft, 2);
  EXPECT_EQ(frames[1].m_nTop, 3);
  EXPECT_EQ(frames[1].m_nWidth, 4);
  EXPECT_EQ(frames[1].m_nHeight, 5);
  EXPECT_EQ(frames[1].m_nDelay, 20);
  EXPECT_EQ(frames[1].m_nDisposal, 1);
  ASSERT_TRUE(pic.Draw(0));
  ASSERT_TRUE(pic.Draw(1));
  EXPECT_EQ(pic.At(2, 3), kGreen);
  EXPECT_EQ(pic.At(5, 7), kGreen);
  EXPECT_EQ(pic.At(6, 3), kRed);
  EXPECT_EQ(pic.At(2, 8), kRed);
}

TEST_F(PictureExTest, AOneImageGifIsAStillPicture) {
  ASSERT_TRUE(Load(MakeGif(6, 4, {Solid(0, 0, 6, 4, 3)})));
  EXPECT_TRUE(pic.Frames().empty());
  EXPECT_TRUE(pic.HasStill());
  EXPECT_TRUE(pic.Show());
  EXPECT_FALSE(pic.Animating());
  EXPECT_EQ(Shown(3, 2), kBlue);
}

TEST_F(PictureExTest, StillPicturesAreSizedByTheirExtentsAtTheScreensResolution) {
  const auto rgb = [](int x, int) -> uint32_t { return x < 10 ? 0xFF0000u : 0x00FF00u; };
  std::vector<uint32_t> px(20 * 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) px[static_cast<size_t>(y * 20 + x)] = 0xFF000000u | rgb(x, y);
  }
  const std::string folder = ::testing::TempDir();
  const std::string pngPath = folder + "/still.png";
  ASSERT_TRUE(platform::image::WritePng(pngPath, px.data(), 20, 12, 20, false));
  std::ifstream in(pngPath, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 24-bit bottom-up BMP of the same picture.
  std::string bmp(54 + 20 * 3 * 12, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 20);
  put32(22, 12);
  bmp[26] = 1, bmp[28] = 24;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      const size_t at = 54 + static_cast<size_t>((11 - y) * 60 + x * 3);
      const uint32_t c = rgb(x, y);
      bmp[at] = static_cast<char>(c), bmp[at + 1] = static_cast<char>(c >> 8), bmp[at + 2] = static_cast<char>(c >> 16);
    }
  }
  const std::string jpeg = orvtest::MakeJpeg(20, 12, 95, rgb);
  for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"png", png}, {"bmp", bmp}, {"jpeg", jpeg}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(pic.Size().cx, 20);
    EXPECT_EQ(pic.Size().cy, 12);
    CRect r;
    pic.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(20, 12));
    EXPECT_TRUE(pic.Show());
    const COLORREF left = Shown(2, 6), right = Shown(17, 6);
    EXPECT_GT(GetRValue(left), 200);
    EXPECT_LT(GetGValue(left), 60);
    EXPECT_GT(GetGValue(right), 200);
    EXPECT_LT(GetRValue(right), 60);
  }
}

TEST_F(PictureExTest, DisposalMethodsClearOrRestoreWhatAFrameCovered) {
  // A red screen; a blue square cleared to the background afterwards; a
  // green square whose area comes back afterwards.
  ASSERT_TRUE(Load(MakeGif(10, 10, {Solid(0, 0, 10, 10, 1), Solid(1, 1, 3, 3, 3, 10, 2), Solid(5, 5, 3, 3, 2, 10, 3)})));
  ASSERT_TRUE(pic.SetBackColor(kBack));
  ASSERT_EQ(pic.Frames().size(), 3u);
  EXPECT_EQ(pic.At(0, 0), kBack);
  ASSERT_TRUE(pic.Draw(0));
  pic.Dispose(0);
  EXPECT_EQ(pic.At(2, 2), kRed);
  ASSERT_TRUE(pic.Draw(1));
  EXPECT_EQ(pic.At(2, 2), kBlue);
  pic.Dispose(1);
  EXPECT_EQ(pic.At(2, 2), kBack);
  EXPECT_EQ(pic.At(0, 0), kRed);
  ASSERT_TRUE(pic.Draw(2));
  EXPECT_EQ(pic.At(6, 6), kGreen);
  pic.Dispose(2);
  EXPECT_EQ(pic.At(6, 6), kRed);
  EXPECT_EQ(pic.At(2, 2), kBack);
}

TEST_F(PictureExTest, FramesReachingPastTheScreenAreClipped) {
  // The second frame starts inside the 8 x 8 screen and reaches 20 pixels
  // past it; it saves and restores only what lies on the screen.
  ASSERT_TRUE(Load(MakeGif(8, 8, {Solid(0, 0, 8, 8, 1), Solid(4, 4, 24, 24, 3, 10, 3), Solid(60, 60, 4, 4, 2, 10, 3)})));
  ASSERT_EQ(pic.Frames().size(), 3u);
  ASSERT_TRUE(pic.Draw(0));
  ASSERT_TRUE(pic.Draw(1));
  EXPECT_EQ(pic.At(7, 7), kBlue);
  EXPECT_EQ(pic.At(3, 3), kRed);
  pic.Dispose(1);
  EXPECT_EQ(pic.At(7, 7), kRed);
  // Wholly off the screen: nothing to save, nothing drawn.
  pic.Draw(2);
  pic.Dispose(2);
  EXPECT_EQ(pic.At(7, 7), kRed);
}

// The GIFs a file or a server could hand over broken. Each must load or
// fail cleanly, and what loads must draw and dispose within its bitmap.
TEST_F(PictureExTest, BrokenGifsFailCleanly) {
  const std::string good = ThreeFrames();
  struct Case {
    const char* name;
    std::string bytes;
    int loads;  // 1, 0, or -1 either
  };
  std::string tableTooLong = good.substr(0, 30);  // the global table needs 24 bytes after 13
  std::string localTable = MakeGif(8, 8, {Solid(0, 0, 8, 8, 1), Solid(0, 0, 8, 8, 2)});
  {
    // The second image claims a local colour table of 256 entries.
    const size_t image = localTable.rfind('\x2C');
    localTable[image + 9] = static_cast<char>(0x87);
  }
  std::string runPastEnd = good;
  runPastEnd[runPastEnd.size() - 3] = static_cast<char>(0xF0);  // a sub-block longer than what is left
  std::string unknownBlock = good;
  unknownBlock[13 + 24] = '\x55';
  std::string noScreen = MakeGif(8, 8, {Solid(0, 0, 8, 8, 1), Solid(0, 0, 8, 8, 2)});
  noScreen[6] = noScreen[7] = noScreen[8] = noScreen[9] = 0;
  std::string hugeImage = MakeGif(8, 8, {Solid(0, 0, 8, 8, 1), Solid(0, 0, 8, 8, 2)});
  {
    const size_t image = hugeImage.rfind('\x2C');
    hugeImage[image + 5] = hugeImage[image + 6] = hugeImage[image + 7] = hugeImage[image + 8] = '\xFF';
  }
  const Case cases[] = {
      {"empty", "", 0},
      {"signature only", "GIF89a", 0},
      {"global table past the end", tableTooLong, 0},
      {"local table past the end", localTable, 1},  // the first frame stands alone
      {"sub-block past the end", runPastEnd, -1},
      {"unknown block", unknownBlock, 0},
      {"zero-sized screen", noScreen, 0},
      {"image larger than its data", hugeImage, 1},  // the frames that load play
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BOOL loaded = Load(c.bytes);
    if (c.loads >= 0) {
      EXPECT_EQ(loaded, c.loads);
    }
    if (loaded) pic.Show();
    pic.StopAnimation();
    for (size_t i = 0; i < pic.Frames().size(); ++i) {
      pic.Draw(i);
      pic.Dispose(i);
    }
  }
  // Every truncation of a good file.
  for (size_t n = 0; n < good.size(); ++n) {
    Load(good.substr(0, n));
    for (size_t i = 0; i < pic.Frames().size(); ++i) {
      pic.Draw(i);
      pic.Dispose(i);
    }
  }
}

TEST_F(PictureExTest, APictureCostsNoMoreThanItsBoundsWhateverItsFileSays) {
  std::string hugeScreen = ThreeFrames();
  hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = '\xFF';  // 65535 x 65535
  std::string justTooLarge = ThreeFrames();
  justTooLarge[6] = justTooLarge[8] = '\x01';  // 4097 x 4097
  justTooLarge[7] = justTooLarge[9] = '\x10';
  // A screen of half the pixels and frames of a quarter each: two fit.
  const std::vector<Frame> quarters(3, Solid(0, 0, 4096, 1024, 2));
  struct Case {
    const char* name;
    std::string bytes;
    BOOL loads;
    size_t frames;
    int loggedScreen;
    int loggedFrames;
  };
  const Case cases[] = {
      {"a screen of 65535 x 65535", hugeScreen, FALSE, 0, 1, 0},
      {"a screen one pixel too wide and tall", justTooLarge, FALSE, 0, 1, 0},
      {"as many frames as may be", MakeGif(8, 8, std::vector<Frame>(CPictureEx::kMaxFrames, Solid(0, 0, 1, 1, 1))),
       TRUE, CPictureEx::kMaxFrames, 0, 0},
      {"one frame more", MakeGif(8, 8, std::vector<Frame>(CPictureEx::kMaxFrames + 1, Solid(0, 0, 1, 1, 1))), TRUE,
       CPictureEx::kMaxFrames, 0, 1},
      {"frames beyond the pixels", MakeGif(4096, 2048, quarters), TRUE, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orvtest::LogWatch log;
    EXPECT_EQ(Load(c.bytes), c.loads);
    EXPECT_EQ(pic.Frames().size(), c.frames);
    EXPECT_EQ(log.Count("图片尺寸"), c.loggedScreen);
    EXPECT_EQ(log.Count("动画的帧数或像素过多"), c.loggedFrames);
    pic.Unload();
  }
}

TEST_F(PictureExTest, TheAnimationStepsWithTheClock) {
  platform::FakeClock clock(1000);
  pic.m_bPlayOnce = FALSE;
  ASSERT_TRUE(Load(ThreeFrames()));
  ASSERT_TRUE(pic.SetBackColor(kYellow));
  EXPECT_FALSE(pic.Show());  // animated: the thread shows it
  EXPECT_TRUE(pic.Animating());
  ASSERT_TRUE(ShowsSoon(4, 4, kRed));
  clock.Advance(100);
  ASSERT_TRUE(ShowsSoon(4, 4, kGreen));
  clock.Advance(500);
  ASSERT_TRUE(ShowsSoon(4, 4, kBlue));  // green's area was cleared, then blue drawn
  clock.Advance(100);                   // blue has no control extension: 100 ms
  ASSERT_TRUE(ShowsSoon(4, 4, kRed));   // looped
  EXPECT_TRUE(pic.IsWindowVisible());
  EXPECT_TRUE(host.commands.empty());
  pic.StopAnimation();
  EXPECT_FALSE(pic.Animating());
}

// A second control shows the animation the first loaded without decoding
// it: the same frames, its own bitmap and steps; it plays on once the
// first has let the picture go. A control without a picture shares none.
TEST_F(PictureExTest, AControlShowsWhatAnotherLoadedWithoutDecodingItAgain) {
  platform::FakeClock clock(1000);
  pic.m_bPlayOnce = FALSE;
  ASSERT_TRUE(Load(ThreeFrames()));
  CPictureProbe second;
  ASSERT_TRUE(second.Create("", WS_CHILD | WS_VISIBLE, CRect(40, 10, 41, 11), &host, 101));
  second.m_bPlayOnce = FALSE;
  const int decodes = CPictureEx::Decodes();
  ASSERT_TRUE(second.LoadShared(pic));
  EXPECT_EQ(decodes, CPictureEx::Decodes());
  EXPECT_EQ(second.Size().cx, 8);
  CRect placed;
  second.GetClientRect(&placed);
  EXPECT_EQ(placed.Size(), CSize(8, 8)) << "sized to the picture";
  ASSERT_EQ(second.Frames().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(second.Frames()[i].m_pPicture, pic.Frames()[i].m_pPicture) << i;
  pic.Show();
  second.Show();
  ASSERT_TRUE(ShowsSoon(4, 4, kRed));
  ASSERT_TRUE(PumpUntil([&] { return ShownAt(second.m_hWnd, 4, 4) == kRed; }));
  pic.Unload();
  clock.Advance(100);
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(second.m_hWnd, 4, 4) == kGreen; }));
  second.Unload();
  EXPECT_FALSE(second.LoadShared(pic)) << "nothing loaded there";
  EXPECT_FALSE(second.SetBackColor(kBack));
}

// Plays a red and a green frame of 100 ms once, up to the end of the
// green one.
void PlayRedAndGreenToTheEnd(PictureExTest* t, platform::FakeClock* clock) {
  ASSERT_TRUE(t->Load(MakeGif(8, 8, {Solid(0, 0, 8, 8, 1, 10), Solid(0, 0, 8, 8, 2, 10)})));
  t->pic.Show();
  ASSERT_TRUE(t->ShowsSoon(4, 4, kRed));
  clock->Advance(100);
  ASSERT_TRUE(t->ShowsSoon(4, 4, kGreen));
  EXPECT_TRUE(t->pic.IsWindowVisible());
  clock->Advance(100);
}

TEST_F(PictureExTest, PlayOnceHidesTheControlAndTellsTheParent) {
  platform::FakeClock clock(1000);
  ASSERT_NO_FATAL_FAILURE(PlayRedAndGreenToTheEnd(this, &clock));
  ASSERT_TRUE(PumpUntil([&] { return !host.commands.empty(); }));
  EXPECT_EQ(host.commands, std::vector<UINT>{ID_PICTUREEX_PLAYED});
  EXPECT_FALSE(pic.IsWindowVisible());
  EXPECT_FALSE(pic.Animating());
  // Shown again, it plays again.
  pic.ShowWindow(SW_SHOW);
  pic.Show();
  ASSERT_TRUE(ShowsSoon(4, 4, kRed));
  pic.StopAnimation();
}

TEST_F(PictureExTest, AnEndPostedBeforeAStopIsIgnored) {
  platform::FakeClock clock(1000);
  ASSERT_NO_FATAL_FAILURE(PlayRedAndGreenToTheEnd(this, &clock));
  // The thread ends on its own and posts its end; before the UI handles
  // it, the control is stopped: the end belongs to a run that is over.
  for (int i = 0; i < 10000 && pic.Animating(); ++i) Sleep(1);
  ASSERT_FALSE(pic.Animating());
  pic.StopAnimation();
  platform::ui::PumpMessages();
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(pic.IsWindowVisible());
}

TEST_F(PictureExTest, AnAnimationNobodySeesRestsUntilShown) {
  // The control lies in a hidden window, as the chat face picker's faces
  // do until the picker opens: it draws its first frame and goes no further
  // however far the clock runs, then carries on once it is seen.
  platform::FakeClock clock(1000);
  pic.m_bPlayOnce = FALSE;
  host.ShowWindow(SW_HIDE);
  ASSERT_TRUE(Load(MakeGif(8, 8, {Solid(0, 0, 8, 8, 1, 10), Solid(0, 0, 8, 8, 2, 10)})));
  pic.Show();
  ASSERT_TRUE(PumpUntil([&] { return pic.At(4, 4) == kRed; }));
  clock.Advance(1000);
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(pic.At(4, 4), kRed);
  EXPECT_TRUE(pic.Animating());
  host.ShowWindow(SW_SHOW);
  EXPECT_TRUE(ShowsSoon(4, 4, kGreen));
  pic.StopAnimation();
  EXPECT_FALSE(pic.Animating());
}

TEST_F(PictureExTest, StoppingAndUnloadingWhilePlayingIsSafe) {
  // Real time and short frames: the thread is caught at every point of its
  // loop across the rounds.
  const std::string gif = MakeGif(16, 16, {Solid(0, 0, 16, 16, 1, 0), Solid(2, 2, 8, 8, 2, 1, 3), Solid(4, 4, 8, 8, 3, 2, 2)});
  for (int round = 0; round < 30; ++round) {
    pic.m_bPlayOnce = round % 2 == 0;
    ASSERT_TRUE(Load(gif));
    pic.Show();
    for (int i = 0; i < round % 7; ++i) {
      platform::ui::PumpMessages();
      Sleep(static_cast<DWORD>(round % 3));
    }
    if (round % 3 == 0) pic.SetBackColor(RGB(round, 0, 0));
    if (round % 5 == 0) pic.StopAnimation();
    pic.Unload();
    EXPECT_FALSE(pic.Animating());
  }
  // A window destroyed while its animation runs stops it first.
  ASSERT_TRUE(Load(gif));
  pic.Show();
  pic.DestroyWindow();
  EXPECT_FALSE(pic.Animating());
}

TEST_F(PictureExTest, BackgroundAndFiles) {
  EXPECT_FALSE(pic.SetBackColor(kBack));  // nothing loaded
  EXPECT_FALSE(pic.Show());
  EXPECT_FALSE(pic.LoadFile("no such folder\\face.gif"));
  // A face file under a Chinese name, as the lobby's face folders hold.
  const std::string folder = ::testing::TempDir() + "pictureex";
  std::filesystem::create_directories(folder);
  const std::string systemPath = platform::ToSystemPath(folder) + "\\笑脸.gif";
  {
    std::ofstream out(platform::MapPath(systemPath), std::ios::binary);
    out << MakeGif(5, 5, {Solid(0, 0, 5, 5, 2)});
  }
  ASSERT_TRUE(pic.LoadFile(systemPath.c_str()));
  EXPECT_TRUE(pic.SetBackColor(kBack));
  EXPECT_EQ(pic.At(1, 1), kBack);
  EXPECT_TRUE(pic.Show());
  EXPECT_EQ(Shown(1, 1), kGreen);
  pic.Unload();
  EXPECT_FALSE(pic.SetBackColor(kBack));
}

// What an emoticon costs is what the picture door's walk through its blocks
// counted and charged to the page: a file whose first 16 x 16 image's data
// runs past what its pixels can need, with 64 images of 256 x 256 behind
// it, is that one image (a still picture of 512 pixels charged), never 4
// million pixels of frames; behind a lawful first image the same frames
// are counted and the file refused past its share. A lawful animation's
// frames are charged with its screen, and held while it shows.
TEST_F(PictureExTest, AnEmoticonCostsWhatTheDoorsWalkCharged) {
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "hostile.gif", giftest::SmallThenLarge(true, 64, 256));
  orvtest::WriteFile(dir / "lawful.gif", giftest::SmallThenLarge(false, 64, 256));
  orvtest::WriteFile(dir / "face.gif", ThreeFrames());
  platform::image::PictureCollection page("表情页", kMaxChatFacePagePixels, kMaxChatFaceShare);
  platform::image::PictureUse use;
  use.name = "表情";
  use.maxSide = kMaxChatFaceSide;
  use.countFrames = true;
  auto admit = [&](const char* name) {
    return LobbyPictureDoor().Admit(platform::ToSystemPath(dir / name), use, &page, true);
  };
  platform::image::PictureAdmission hostile = admit("hostile.gif");
  ASSERT_TRUE(hostile.Admitted());
  EXPECT_EQ(page.Spent(), 512);
  ASSERT_TRUE(pic.LoadAdmitted(&hostile));
  EXPECT_TRUE(pic.HasStill());
  EXPECT_TRUE(pic.Frames().empty());
  EXPECT_EQ(pic.Size().cx, 16);
  EXPECT_TRUE(pic.Show());
  EXPECT_EQ(Shown(8, 8), kRed);
  EXPECT_EQ(admit("lawful.gif").verdict, platform::image::PictureVerdict::kPastShare);
  EXPECT_EQ(page.Spent(), 512);

  CPictureProbe face;
  ASSERT_TRUE(face.Create("", WS_CHILD | WS_VISIBLE, CRect(40, 10, 41, 11), &host, 101));
  platform::image::PictureAdmission animation = admit("face.gif");
  ASSERT_TRUE(face.LoadAdmitted(&animation));
  EXPECT_EQ(face.Frames().size(), 3u);
  EXPECT_EQ(page.Spent(), 512 + 4 * 64) << "its screen and three frames";
  animation.charge.Release();
  hostile.charge.Release();
  EXPECT_EQ(page.Spent(), 0);
}

// A GIF file is read as far as its images need and held once, as their
// frames: what follows its trailer (4 MB here) is never read, and the
// frames animate with their delays.
TEST_F(PictureExTest, AnAnimationIsReadFromItsFileAsFarAsItsImages) {
  platform::FakeClock clock(1000);
  pic.m_bPlayOnce = FALSE;
  orvtest::TempDir dir;
  orvtest::WriteFile(dir / "tail.gif", ThreeFrames() + std::string(size_t{4} << 20, ';'));
  const std::string path = platform::ToSystemPath(dir / "tail.gif");
  const int64_t before = orvtest::BytesReadByProcess();
  ASSERT_TRUE(pic.LoadFile(path.c_str()));
  if (before >= 0) {
    // Its first 64 KB for the header, then what the images need.
    EXPECT_LT(orvtest::BytesReadByProcess() - before, int64_t{1} << 20);
  }
  const auto& frames = pic.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].m_nDelay, 3);
  EXPECT_EQ(frames[1].m_nDelay, 50);
  EXPECT_EQ(frames[2].m_nDelay, -1);
  EXPECT_FALSE(pic.Show());
  ASSERT_TRUE(ShowsSoon(4, 4, kRed));
  clock.Advance(100);
  ASSERT_TRUE(ShowsSoon(4, 4, kGreen));
  clock.Advance(500);
  ASSERT_TRUE(ShowsSoon(4, 4, kBlue));
  pic.StopAnimation();
}

TEST_F(PictureExTest, GalleryOfAFacePicker) {
  // A row of faces as the chat face picker shows them: each its own
  // control on the picker's background.
  std::vector<std::unique_ptr<CPictureProbe>> faces;
  for (int i = 0; i < 6; ++i) {
    Frame face = Solid(0, 0, 24, 24, 5);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const int dx = x - 12, dy = y - 12;
        const bool eye = (y == 8 || y == 9) && (x == 8 || x == 9 || x == 15 || x == 16);
        const bool mouth = y == 16 + (i % 2) && x >= 8 && x <= 16;
        face.pixels.push_back(dx * dx + dy * dy > 121 ? 0 : (eye || mouth) ? 4 : 5);
      }
    }
    face.transparent = 0;
    auto p = std::make_unique<CPictureProbe>();
    ASSERT_TRUE(p->Create("", WS_CHILD | WS_VISIBLE, CRect(20 + i * 34, 40, 30 + i * 34, 50), &host, 200 + i));
    GlobalBytes memory(MakeGif(24, 24, {face}));
    ASSERT_TRUE(p->LoadMemory(memory.get(), memory.size()));
    p->SetBackColor(RGB(0xE8, 0xF0, 0xFF));
    p->Show();
    faces.push_back(std::move(p));
  }
  UpdateWindow(host.m_hWnd);
  for (auto& f : faces) UpdateWindow(f->m_hWnd);
  EXPECT_EQ(ShownAt(faces[0]->m_hWnd, 0, 0), RGB(0xE8, 0xF0, 0xFF));
  EXPECT_EQ(ShownAt(faces[0]->m_hWnd, 12, 4), kYellow);
  HDC dc = GetDC(host.m_hWnd);
  EXPECT_TRUE(platform::SaveDCPng(dc, orvtest::GalleryPath("skin/picture_faces.png")));
  ReleaseDC(host.m_hWnd, dc);
}

}  // namespace
