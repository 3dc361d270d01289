/*
 * Checks COrvPic's playback of a frame list and the quads it makes to draw a frame. MakeFrames
 * fills the picture's gif data by hand with textureless 4 x 4 frames, and FramesShown advances it
 * one FrameMove at a time, writing the shown frame index or '-' when hidden, so each play mode
 * becomes a short string. As the tests show, fFramePerTime counts FrameMove calls per frame: 1.0
 * steps once a call, 0.5 twice and 0.1 ten times. The last test builds real textures to check
 * vertex positions, texture coordinates, the size mode, device resets and texture reference
 * counts.
 */
#include "gamesdk/OrvPic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/GfxScene.h"

namespace {

// A picture of frames with the given indices, each a 4 x 4 part of no
// texture.
void MakeFrames(COrvPic& pic, std::vector<WORD> indices, BYTE mode, float ticks, BYTE keep, DWORD total = 0) {
  SResFileGifData& g = pic.GetGifData();
  g.byPlayType = mode;
  g.fFramePerTime = ticks;
  g.byKeepShow = keep;
  g.dwTotalTime = total;
  for (WORD i : indices) {
    SResFileGif_PicData f;
    f.wIndex = i;
    f.rcPic = RECT{0, 0, 4, 4};
    g.listPic.push_back(f);
  }
  // wFrameNum is kept equal to the list's length.
  g.wFrameNum = static_cast<WORD>(indices.size());
}

// The frame index shown after each FrameMove call, -1 when hidden.
std::string FramesShown(COrvPic& pic, int calls) {
  std::string shown;
  for (int i = 0; i < calls; ++i) {
    // Every call passes the same 16, 16, so only fFramePerTime changes how far a call steps.
    pic.FrameMove(nullptr, 16, 16);
    const SResFileGif_PicData* f = pic.GetNowGif_PicData();
    // Indices are written as bare digits, so the strings read right only for indices below 10, as
    // in every test here.
    shown += !pic.IsVisible() || f == nullptr ? std::string("-") : std::to_string(f->wIndex);
  }
  return shown;
}

}  // namespace

TEST(OrvPic, PlayModesStepFrameByFrame) {
  struct Case {
    const char* what;
    BYTE mode;
    BYTE keep;
    bool reverse;
    const char* shown;  // after each call, from the first frame
    bool playingAfter;
  };
  // Three frames at 1.0 step once per call; keep chooses between staying on the end frame
  // ("1222222") and hiding ("1------") once a one-way mode finishes, and mode 29 stays on frame 0
  // while still counted as playing.
  const Case cases[] = {
      {"once", 21, 0, false, "1------", false},
      {"once, kept", 21, 1, false, "1222222", false},
      {"once backward", 22, 0, false, "21-----", false},
      {"once backward, kept", 22, 1, false, "2100000", false},
      {"there and back", 23, 0, false, "121----", false},
      {"there and back, kept", 23, 1, false, "1210000", false},
      {"back and there", 24, 1, false, "2101222", false},
      {"loop", 25, 0, false, "1201201", true},
      {"loop backward", 26, 0, false, "2102102", true},
      {"ping-pong", 27, 0, false, "1210121", true},
      {"reverse ping-pong", 28, 0, false, "2101210", true},
      {"loop played in reverse", 25, 0, true, "2102102", true},
      {"once played in reverse", 21, 1, true, "2100000", false},
      {"unknown mode", 29, 0, false, "0000000", true},
  };
  for (const Case& c : cases) {
    COrvPic pic;
    MakeFrames(pic, {0, 1, 2}, c.mode, 1.0f, c.keep);
    pic.Init();
    if (c.reverse) {
      // RevePlay on loop mode 25 gives the same order as loop backward, mode 26.
      pic.RevePlay();
    } else {
      pic.Play();
    }
    // Before any FrameMove every mode, backward ones included, shows frame 0.
    EXPECT_EQ(0, pic.GetNowGif_PicData()->wIndex) << c.what;
    EXPECT_EQ(c.shown, FramesShown(pic, 7)) << c.what;
    EXPECT_EQ(c.playingAfter, pic.IsPlaying() != 0) << c.what;
  }
}

TEST(OrvPic, LegacyModesAndFrameTimes) {
  COrvPic legacy;
  // Mode 5 with a total time of 990 over ten frames is turned by Init into loop mode 25 at 3.0
  // calls a frame.
  MakeFrames(legacy, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, 0, 0, 990);
  legacy.Init();
  EXPECT_EQ(25, legacy.GetGifData().byPlayType);
  EXPECT_FLOAT_EQ(3.0f, legacy.GetGifData().fFramePerTime);
  legacy.Init();
  EXPECT_EQ(25, legacy.GetGifData().byPlayType) << "converted once";
  legacy.Play();
  // Frame 0 shows for the first two calls, then frames 1 and 2 hold three calls each and the ninth
  // call reaches frame 3.
  EXPECT_EQ("001112223", FramesShown(legacy, 9)) << "a frame lasts three calls";

  COrvPic fast;
  // Mode 1 with no total time becomes play-once mode 21 at 0.1, ten frames a call.
  MakeFrames(fast, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 0, 0);
  fast.Init();
  EXPECT_EQ(21, fast.GetGifData().byPlayType);
  EXPECT_FLOAT_EQ(0.1f, fast.GetGifData().fFramePerTime);

  COrvPic half;
  MakeFrames(half, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 25, 0.5f, 0);
  // Init is not called here, so mode 25 and 0.5 are used as given.
  half.Play();
  EXPECT_EQ("357", FramesShown(half, 3)) << "three steps on the first call, then two";

  // A play-once picture that passes several frames a call ends on its last
  // frame instead of starting over.
  COrvPic once;
  // 0.1 asks for ten frames a call but only three exist; with keep set the picture stays on frame
  // 2.
  MakeFrames(once, {0, 1, 2}, 21, 0.1f, 1);
  once.Play();
  EXPECT_EQ("22", FramesShown(once, 2));
  EXPECT_FALSE(once.IsPlaying());

  // A frame time that is not a number would never let the counter reach 1.
  COrvPic nan;
  MakeFrames(nan, {0, 1}, 25, std::nanf(""), 0);
  nan.Play();
  // Play has already replaced the NaN frame time with 0.1, before any frame step.
  EXPECT_FLOAT_EQ(0.1f, nan.GetGifData().fFramePerTime);
  EXPECT_NE("-", FramesShown(nan, 1)) << "steps and returns";
}

TEST(OrvPic, PlayStopPauseAndJumps) {
  COrvPic single;
  MakeFrames(single, {4}, 25, 1, 0);
  single.Play();
  EXPECT_FALSE(single.IsPlaying()) << "one frame never plays";
  EXPECT_EQ(4, single.GetNowGif_PicData()->wIndex);

  COrvPic pic;
  MakeFrames(pic, {0, 2, 5}, 25, 1, 0);
  pic.Play();
  // Two steps from index 0 pass 2 and reach 5, the third frame.
  FramesShown(pic, 2);
  EXPECT_EQ(5, pic.GetNowGif_PicData()->wIndex);
  pic.Pause();
  FramesShown(pic, 3);
  EXPECT_EQ(5, pic.GetNowGif_PicData()->wIndex) << "a pause keeps the frame";
  pic.Stop();
  EXPECT_EQ(0, pic.GetNowGif_PicData()->wIndex) << "a stop goes back to the first";
  // 7 is past the three frames and the first frame stays shown; 3 picks the third frame, index 5,
  // so GoPoint counts positions from 1.
  pic.GoPoint(7);
  EXPECT_EQ(0, pic.GetNowGif_PicData()->wIndex);
  pic.GoPoint(3);
  EXPECT_EQ(5, pic.GetNowGif_PicData()->wIndex);
  pic.GoFirst();
  EXPECT_EQ(0, pic.GetNowGif_PicData()->wIndex);
  // GoEnd jumps to the last frame without starting playback.
  pic.GoEnd();
  EXPECT_EQ(5, pic.GetNowGif_PicData()->wIndex);
  EXPECT_FALSE(pic.IsPlaying());
  // GoNext on the last frame wraps to the first, and GoPre on the first wraps to the last.
  pic.GoNext();
  EXPECT_EQ(0, pic.GetNowGif_PicData()->wIndex);
  pic.GoPre();
  EXPECT_EQ(5, pic.GetNowGif_PicData()->wIndex);

  // After Release the frame list is empty; Play, GoNext and GoPre then find no frame and nothing
  // shows.
  pic.Release();
  EXPECT_EQ(nullptr, pic.GetNowGif_PicData());
  EXPECT_EQ(nullptr, pic.GetNowTexture());
  EXPECT_EQ(0u, pic.GetPicNumber());
  pic.Play();
  pic.GoNext();
  pic.GoPre();
  EXPECT_EQ("-", FramesShown(pic, 1));
  EXPECT_FALSE(pic.IsPlaying());
}

TEST(OrvPic, QuadsMapTexelsAndFollowTheDrawRectangle) {
  orvtest::GfxScene scene(16, 16);
  auto quad = [](COrvPic& pic) {
    std::vector<float> v(24);
    BYTE* p = nullptr;
    EXPECT_EQ(D3D_OK, pic.GetNowVertexBuffer()->Lock(0, 0, &p, 0));
    // 96 bytes are four corners of six floats each.
    std::memcpy(v.data(), p, 96);
    pic.GetNowVertexBuffer()->Unlock();
    return v;
  };
  IDirect3DTexture8* t = scene.MakeTexture(5, 3, std::vector<DWORD>(15, 0xFFFFFFFFu));
  COrvPic pic;
  MakeFrames(pic, {0}, 25, 1, 0);
  // The frame takes texels 1..5 by 0..3 of the 5 x 3 texture and is drawn at (2,3)-(6,6).
  pic.GetGifData().listPic.front().rcPic = RECT{1, 0, 5, 3};
  pic.GetGifData().listPic.front().SetTexture(t, 5, 3);
  pic.Play();
  CRect r(2, 3, 6, 6);
  pic.SetDrawPos(scene.device(), r);
  ASSERT_NE(nullptr, pic.GetNowVertexBuffer());
  // The positions are the draw rectangle's corners with z 0.5 and rhw 1; u runs 0.25 to 1.25 and v
  // 0 to 1.5.
  std::vector<float> v = quad(pic);
  // Corners top-left, top-right, bottom-left, bottom-right: x, y, z, rhw, u, v.
  EXPECT_EQ((std::vector<float>{2, 3, 0.5f, 1, 0.25f, 0, 6, 3, 0.5f, 1, 1.25f, 0, 2, 6, 0.5f, 1, 0.25f, 1.5f, 6, 6,
                                0.5f, 1, 1.25f, 1.5f}),
            v);

  // Size mode 1: the stored size wins until a rectangle of another size
  // comes; a first rectangle of 0 x 0 keeps the size given.
  COrvPic sized;
  MakeFrames(sized, {0}, 25, 1, 0);
  sized.GetGifData().listPic.front().SetTexture(t, 5, 3);
  // Size mode 1 with 8 x 2: the empty rectangle at (4,4) gives a top-right x of 4 + 8 = 12 (v[6])
  // and a bottom-left y of 4 + 2 = 6 (v[13]).
  sized.SetSizeMode(1, CSize(8, 2));
  sized.Play();
  CRect empty(4, 4, 4, 4);
  sized.SetDrawPos(scene.device(), empty);
  v = quad(sized);
  EXPECT_EQ(12.0f, v[6]);
  EXPECT_EQ(6.0f, v[13]);
  CRect moved(1, 1, 4, 5);
  // (1,1)-(4,5) is 3 x 4, so the right edge is 4 and the bottom 5.
  sized.SetDrawPos(scene.device(), moved);
  v = quad(sized);
  EXPECT_EQ(4.0f, v[6]) << "the new size replaces the stored one";
  EXPECT_EQ(5.0f, v[13]);

  // A picture one texel wide gives finite coordinates.
  IDirect3DTexture8* thin = scene.MakeTexture(1, 1, {0xFFFFFFFFu});
  COrvPic one;
  MakeFrames(one, {0}, 25, 1, 0);
  one.GetGifData().listPic.front().rcPic = RECT{0, 0, 1, 1};
  one.GetGifData().listPic.front().SetTexture(thin, 1, 1);
  one.Play();
  CRect at(0, 0, 1, 1);
  // A 1 x 1 frame on a 1 x 1 texture checks that no coordinate becomes infinite or NaN.
  one.SetDrawPos(scene.device(), at);
  v = quad(one);
  for (float f : v) EXPECT_TRUE(std::isfinite(f));

  // A reset drops the quads (they are default-pool objects) and the next
  // SetDrawPos makes them again.
  pic.InvalidateDeviceObjects();
  sized.InvalidateDeviceObjects();
  one.InvalidateDeviceObjects();
  EXPECT_EQ(nullptr, pic.GetNowVertexBuffer());
  // No default-pool object is left on the device after the three invalidations.
  EXPECT_EQ(0, platform::gfx::CountDefaultPoolObjects(scene.device()));
  pic.SetDrawPos(scene.device(), r);
  EXPECT_NE(nullptr, pic.GetNowVertexBuffer());

  // Frames hold their texture: copies add a reference, release gives it.
  EXPECT_EQ(4u, t->AddRef()) << "two pictures and this test";
  t->Release();
  pic.Release();
  sized.Release();
  one.Release();
  // After the three pictures' releases only the test's creation reference is left, so this call
  // frees the texture; thin was held only by one.
  EXPECT_EQ(0u, t->Release());
  EXPECT_EQ(0u, thin->Release());
}
