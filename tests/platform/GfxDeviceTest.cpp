/*
 * Tests for the software Direct3D 8 device of the graphics layer, run mostly through the GfxScene
 * helper. GfxScene owns a device and a memory frame, and its Begin, draw and End calls make one
 * frame whose pixels At() reads back. The tests cover device creation on a host window and reset
 * to a new client size. They check the pixel coverage of quads and lines, culling, integer alpha
 * blending, point and bilinear sampling, and that the fast rectangle path matches the triangle
 * path. They also cover render-target textures, reset and device loss, reference counting, refused
 * calls, non-finite vertices and saving a frame as PNG. Every test makes its own scene, so none
 * depends on another.
 */
#include "platform/gfx/gfx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/gfx/Raster.h"
#include "tests/support/GfxScene.h"
#include "tests/support/TestSupport.h"

using orvtest::ColorVertex;
using orvtest::GfxScene;
using orvtest::TexVertex;

namespace {

// The tests treat opaque black as the colour of untouched pixels after Begin() with no clear
// colour.
constexpr DWORD kArgbBlack = 0xFF000000u;
constexpr DWORD kArgbRed = 0xFFFF0000u;

// The bounding rectangle of the pixels that differ from `background`
// (empty when none does).
RECT Covered(GfxScene& s, int w, int h, DWORD background) {
  // The box starts inverted, {w, h, 0, 0}, so the first differing pixel sets all four edges. The
  // right edge stays 0 only when no pixel differs, because a hit at x = 0 already sets it to 1.
  RECT r{w, h, 0, 0};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (s.At(x, y) == background) continue;
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
    }
  }
  // With no differing pixel, the all-zero rectangle is returned rather than the inverted start.
  return r.right == 0 ? RECT{0, 0, 0, 0} : r;
}

// Counts the pixels that differ from the background. Comparing this with the area of Covered shows
// whether the drawing is one solid rectangle.
int CountNot(GfxScene& s, int w, int h, DWORD background) {
  int n = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) n += s.At(x, y) != background;
  }
  return n;
}

}  // namespace

TEST(GfxDevice, MadeOnAHostWindowWithItsClientSize) {
  // A version other than D3D_SDK_VERSION is refused with a null interface.
  EXPECT_EQ(nullptr, Direct3DCreate8(D3D_SDK_VERSION + 1));
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(nullptr, d3d);
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
  EXPECT_EQ(D3DFMT_X8R8G8B8, mode.Format);

  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = mode.Format;
  IDirect3DDevice8* device = nullptr;
  // A window that is no host window has nowhere to show frames.
  int notAWindow = 0;
  // The handle is the address of a local int, which the device does not accept as a window.
  // Creation fails and the out pointer is left null.
  EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                  reinterpret_cast<HWND>(&notAWindow),
                                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
  EXPECT_EQ(nullptr, device);

  platform::gfx::MemoryFrame frame(40, 30);
  pp.hDeviceWindow = frame.Handle();
  ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, frame.Handle(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
  // The back buffer size comes from the window's client area and is never written into the
  // caller's parameters.
  EXPECT_EQ(0u, pp.BackBufferWidth);  // read, never written back
  ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456, 1.0f, 0));
  ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(40, frame.Width());
  EXPECT_EQ(30, frame.Height());
  // The clear colour has alpha 0, but the frame reads it back with alpha 0xFF because the back
  // buffer format is X8R8G8B8.
  EXPECT_EQ(0xFF123456u, frame.Pixel(39, 29));  // an X8 frame shows opaque

  // A reset after the window grew takes the new client size.
  frame.SetClientSize(50, 20);
  // Reset reads the client size again, and the next Present shows the frame at 50 pixels wide.
  ASSERT_EQ(D3D_OK, device->Reset(&pp));
  device->Present(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(50, frame.Width());
  // The device and the interface each reach a count of 0 here, so nothing else holds a reference.
  EXPECT_EQ(0u, device->Release());
  EXPECT_EQ(0u, d3d->Release());
}

// Pixel centres sit on integer coordinates. A pixel is covered when its centre is inside the quad,
// with the left and top edges included and the right and bottom excluded.
TEST(GfxDevice, QuadsCoverPixelCentresWithTheTopLeftRule) {
  struct Case {
    float l, t, r, b;
    RECT covered;
  };
  // For example, the edges 10.5..20.5 take centres 11 through 20, so the covered box is 11..21.
  // The edges 10.25..11 hold no integer centre and cover nothing.
  const Case cases[] = {
      {10, 10, 20, 15, {10, 10, 20, 15}},          // integer edges: right and bottom left out
      {10.5f, 10.5f, 20.5f, 15.5f, {11, 11, 21, 16}},  // centres past the half
      {10.25f, 10, 11, 11, {0, 0, 0, 0}},          // no centre inside: nothing
      {-5, -5, 3, 2, {0, 0, 3, 2}},                // clipped at the target
      {30, 25, 45, 40, {30, 25, 32, 28}},
  };
  for (const Case& c : cases) {
    GfxScene s(32, 28);
    s.Begin();
    ASSERT_EQ(D3D_OK, s.ColorQuad(c.l, c.t, c.r, c.b, kArgbRed));
    s.End();
    const RECT got = Covered(s, 32, 28, kArgbBlack);
    EXPECT_EQ(c.covered.left, got.left) << c.l;
    EXPECT_EQ(c.covered.top, got.top) << c.t;
    EXPECT_EQ(c.covered.right, got.right) << c.r;
    EXPECT_EQ(c.covered.bottom, got.bottom) << c.b;
    const int area = (got.right - got.left) * (got.bottom - got.top);
    // The number of differing pixels must equal the bounding box's area, so the coverage has no
    // holes or strays.
    EXPECT_EQ(area, CountNot(s, 32, 28, kArgbBlack)) << "one solid rectangle";
  }
}

// Swapping one axis of a quad reverses its winding and gets it culled under D3DCULL_CCW. Swapping
// both keeps the winding, so it is drawn. A drawn 6 by 6 quad covers 36 pixels.
TEST(GfxDevice, InvertedQuadsAreCulled) {
  struct Case {
    float l, t, r, b;
    DWORD cull;
    bool drawn;
  };
  const Case cases[] = {
      {2, 2, 8, 8, D3DCULL_CCW, true},  {8, 2, 2, 8, D3DCULL_CCW, false}, {2, 8, 8, 2, D3DCULL_CCW, false},
      {8, 8, 2, 2, D3DCULL_CCW, true},  {8, 2, 2, 8, D3DCULL_NONE, true}, {2, 2, 8, 8, D3DCULL_CW, false},
  };
  for (const Case& c : cases) {
    GfxScene s(10, 10);
    s.Begin();
    s.device()->SetRenderState(D3DRS_CULLMODE, c.cull);
    s.ColorQuad(c.l, c.t, c.r, c.b, kArgbRed);
    s.End();
    EXPECT_EQ(c.drawn ? 36 : 0, CountNot(s, 10, 10, kArgbBlack)) << c.l << "," << c.t << " cull " << c.cull;
  }
}

TEST(GfxDevice, BlendsAllFourChannelsInIntegers) {
  struct Case {
    DWORD dst, src, expected;
  };
  // dst = round((src * a + dst * (255 - a)) / 255), alpha channel too.
  const Case cases[] = {
      {0xFF0000FFu, 0x80FF0000u, 0xBF80007Fu}, {0x00000000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {0x12345678u, 0x00FFFFFFu, 0x12345678u}, {0xFFFFFFFFu, 0x01000000u, 0xFEFEFEFEu},
      {0x00000000u, 0x80FFFFFFu, 0x40808080u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, platform::gfx::BlendSrcAlpha(c.src, c.dst)) << std::hex << c.src << " over " << c.dst;
    // The same through the device: a render-target texture keeps alpha.
    GfxScene s(4, 4);
    IDirect3DTexture8* rt = nullptr;
    // Drawing into an A8R8G8B8 render-target texture keeps the blended alpha, which an X8 back
    // buffer would show as 0xFF.
    ASSERT_EQ(D3D_OK, s.device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                                &rt));
    IDirect3DSurface8* level = nullptr;
    rt->GetSurfaceLevel(0, &level);
    s.device()->SetRenderTarget(level, nullptr);
    s.Begin(c.dst);
    s.ColorQuad(0, 0, 4, 4, c.src);
    s.device()->EndScene();
    // Element 5 of the render target's pixels is read after EndScene, without End(), because the
    // check is on the texture and not on a shown frame.
    EXPECT_EQ(c.expected, s.Target()[5]) << std::hex << c.src << " over " << c.dst;
    level->Release();
    rt->Release();
  }
  // The vector path and the scalar rule agree on every alpha and channel.
  for (int a = 0; a < 256; a += 3) {
    std::vector<DWORD> tex(8), expected(8);
    for (int i = 0; i < 8; ++i) {
      tex[i] = (static_cast<DWORD>(a) << 24) | static_cast<DWORD>(i * 0x1F2F3F + a * 0x010203);
      expected[i] = platform::gfx::BlendSrcAlpha(tex[i], 0xFF4080C0u);
    }
    GfxScene s(8, 1);
    IDirect3DTexture8* t = s.MakeTexture(8, 1, tex);
    s.Begin(0xFF4080C0u);
    // The u range 0..8/7 gives pixel i the coordinate i/7, which under the scene's texel mapping
    // picks texel i.
    s.TexQuad(t, 0, 0, 8, 1, 0, 0, 8.0f / 7, 1);
    s.End();
    // The frame is X8, so it reads back with full alpha whatever the blended alpha was.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i] | 0xFF000000u, s.At(i, 0)) << "alpha " << a << " x " << i;
    t->Release();
  }
}

// A line covers every pixel from its start up to, but not including, its end point.
TEST(GfxDevice, LinesLeaveOutTheirLastPixel) {
  GfxScene s(12, 12);
  s.Begin();
  // The border of a node from (1,1) to (9,9) exclusive, as the scene draws
  // it: four lines to the last row and column inside.
  s.Lines({{1, 1, 0.5f, 1, kArgbRed}, {8, 1, 0.5f, 1, kArgbRed},
           {1, 8, 0.5f, 1, kArgbRed}, {8, 8, 0.5f, 1, kArgbRed},
           {1, 1, 0.5f, 1, kArgbRed}, {1, 8, 0.5f, 1, kArgbRed},
           {8, 1, 0.5f, 1, kArgbRed}, {8, 8, 0.5f, 1, kArgbRed}});
  s.End();
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(kArgbRed, s.At(i, 1)) << i;
    EXPECT_EQ(kArgbRed, s.At(i, 8)) << i;
    EXPECT_EQ(kArgbRed, s.At(1, i)) << i;
    EXPECT_EQ(kArgbRed, s.At(8, i)) << i;
  }
  EXPECT_EQ(kArgbBlack, s.At(8, 8)) << "no line reaches the far corner";
  // Each line covers 7 pixels, which makes 28. The top and left lines share (1,1), giving 27. The
  // corners (8,1) and (1,8) are end points on one line and start points on another, so each is
  // counted once.
  EXPECT_EQ(27, CountNot(s, 12, 12, kArgbBlack));

  GfxScene d(12, 12);
  d.Begin();
  // The line from (0,0) to (6,3) is wider than it is tall, so it takes one pixel in each of the
  // columns 0 through 5 and leaves out (6,3). A line whose ends coincide draws nothing.
  d.Lines({{0, 0, 0.5f, 1, kArgbRed}, {6, 3, 0.5f, 1, kArgbRed}, {5, 5, 0.5f, 1, kArgbRed}, {5, 5, 0.5f, 1, kArgbRed}});
  d.End();
  EXPECT_EQ(6, CountNot(d, 12, 12, kArgbBlack)) << "one pixel per column, none for a point";
  EXPECT_EQ(kArgbRed, d.At(0, 0));
  EXPECT_EQ(kArgbBlack, d.At(6, 3));
}

TEST(GfxDevice, PointSamplingIsPixelExactAtTheScenesTexelMapping) {
  // The scene maps a picture of W texels with u = x / (W - 1): with pixel
  // centres on integers every pixel takes its own texel.
  const int w = 7, h = 5;
  std::vector<DWORD> tex(w * h);
  for (int i = 0; i < w * h; ++i) tex[i] = 0xFF000000u | static_cast<DWORD>(i * 0x050301 + 0x10);
  GfxScene s(20, 20);
  IDirect3DTexture8* t = s.MakeTexture(w, h, tex);
  s.Begin();
  // Setting the right edge to u = w/(w-1) makes pixel x take u = x/(w-1). With w = 7, the last
  // pixel 6 gets u = 1.
  s.TexQuad(t, 3, 4, 3 + w, 4 + h, 0, 0, w / (w - 1.0f), h / (h - 1.0f));
  s.End();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) EXPECT_EQ(tex[y * w + x], s.At(3 + x, 4 + y)) << x << "," << y;
  }

  // Magnified twice with clamping: each texel twice, the edge repeated.
  GfxScene m(20, 4);
  m.Begin();
  // With 16 pixels spanning u 0..8/7, pixel x takes u = x/14. So texel x/2 is chosen, and x = 14
  // and 15 clamp to the last texel, 6.
  m.TexQuad(t, 0, 0, 16, 2, 0, 0, 8.0f / 7, 0.2f);
  m.End();
  for (int x = 0; x < 16; ++x) EXPECT_EQ(tex[std::min(x / 2, w - 1)], m.At(x, 0)) << x;
  t->Release();
}

TEST(GfxDevice, BilinearSamplingBlendsNeighboursAndClamps) {
  GfxScene s(4, 1);
  IDirect3DTexture8* t = s.MakeTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
  s.Begin();
  s.device()->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  s.device()->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  s.TexQuad(t, 0, 0, 4, 1);
  s.End();
  // Pixel i samples u = i / 4: texel positions -0.5, 0, 0.5 and 1.
  EXPECT_EQ(0xFF000000u, s.At(0, 0));
  EXPECT_EQ(0xFF000000u, s.At(1, 0));
  EXPECT_EQ(0xFF808080u, s.At(2, 0));
  EXPECT_EQ(0xFFFFFFFFu, s.At(3, 0));
  t->Release();
}

TEST(GfxDevice, FastRectanglesMatchTheGeneralTriangles) {
  // A quad drawn alone takes the rectangle path; the same corners with a
  // degenerate fifth vertex go through the triangle rasteriser.
  std::srand(7);
  // The fixed seed makes every run draw the same 60 random quads, so a failure can be reproduced
  // from its message.
  auto rnd = [](int n) { return std::rand() % n; };
  for (int round = 0; round < 60; ++round) {
    const int tw = 1 + rnd(9), th = 1 + rnd(9);
    std::vector<DWORD> tex(tw * th);
    for (DWORD& p : tex) p = static_cast<DWORD>(rnd(256)) << 24 | static_cast<DWORD>(rnd(0x1000000));
    // Positions are in eighths of a pixel and start up to 2 pixels off the target, which exercises
    // fractional edges and clipping. The u range may start at -0.25, which exercises clamping.
    const float l = rnd(80) / 8.0f - 2, t = rnd(80) / 8.0f - 2;
    const float r = l + 1 + rnd(100) / 8.0f, b = t + 1 + rnd(100) / 8.0f;
    const float u0 = rnd(5) / 4.0f - 0.25f, u1 = u0 + rnd(9) / 4.0f + 0.25f, v0 = rnd(3) / 4.0f, v1 = v0 + 1;
    const bool linear = rnd(2) == 1;
    const std::vector<TexVertex> quad = {{l, t, 0.5f, 1, u0, v0}, {r, t, 0.5f, 1, u1, v0},
                                         {l, b, 0.5f, 1, u0, v1}, {r, b, 0.5f, 1, u1, v1}};
    std::vector<TexVertex> strip = quad;
    // Repeating the last corner adds a degenerate triangle that covers nothing. The picture must
    // stay the same, but the draw can no longer take the rectangle path.
    strip.push_back(quad[3]);
    std::vector<DWORD> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      GfxScene s(24, 24);
      IDirect3DTexture8* tx = s.MakeTexture(tw, th, tex);
      s.Begin(0xFF336699u);
      if (linear) {
        s.device()->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        s.device()->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
      }
      ASSERT_EQ(D3D_OK, s.DrawTex(tx, pass == 0 ? quad : strip));
      s.End();
      pictures[pass] = s.frame().Pixels();
      tx->Release();
    }
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      // ASSERT stops the test at the first differing pixel, and the message carries everything
      // needed to rebuild that round.
      ASSERT_EQ(pictures[0][i], pictures[1][i]) << "round " << round << " pixel " << i % 24 << "," << i / 24
                                                << " quad " << l << "," << t << "," << r << "," << b << " u " << u0
                                                << ".." << u1 << " v " << v0 << " tex " << tw << "x" << th
                                                << " linear " << linear;
    }
  }
}

TEST(GfxDevice, RenderTargetTexturesAreDrawnThenShown) {
  GfxScene s(16, 16);
  IDirect3DTexture8* rt = nullptr;
  // The texture is 8 by 4, and the red quad fills its left 4 columns. The right half keeps the
  // transparent clear colour 0x00000000.
  ASSERT_EQ(D3D_OK,
            s.device()->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt));
  IDirect3DSurface8* back = nullptr;
  IDirect3DSurface8* level = nullptr;
  s.device()->GetRenderTarget(&back);
  rt->GetSurfaceLevel(0, &level);
  ASSERT_EQ(D3D_OK, s.device()->SetRenderTarget(level, nullptr));
  // The level is released while it is still bound, and drawing into it continues. So the binding
  // itself must keep it alive, and the back buffer is restored afterwards.
  level->Release();
  s.Begin(0x00000000u);
  s.ColorQuad(0, 0, 4, 4, kArgbRed);  // left half red, right half transparent
  s.device()->EndScene();
  ASSERT_EQ(D3D_OK, s.device()->SetRenderTarget(back, nullptr));
  back->Release();
  // Locking a default-pool texture is refused; the test control reads it.
  D3DLOCKED_RECT lr{};
  // A default-pool texture cannot be locked, so its contents are checked only by drawing it.
  EXPECT_EQ(D3DERR_INVALIDCALL, rt->LockRect(0, &lr, nullptr, 0));
  s.device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
  s.device()->BeginScene();
  // The 8 by 4 texture is drawn one texel per pixel at x 2..9. The red texels cover x 2..5, while
  // the transparent ones leave the blue clear at x 6..9.
  s.TexQuad(rt, 2, 2, 10, 6);
  s.End();
  EXPECT_EQ(kArgbRed, s.At(2, 2));
  EXPECT_EQ(kArgbRed, s.At(5, 5));
  EXPECT_EQ(0xFF0000FFu, s.At(6, 2)) << "transparent texels leave the target";
  EXPECT_EQ(0xFF0000FFu, s.At(1, 2));
  rt->Release();
}

TEST(GfxDevice, ResetNeedsDefaultPoolObjectsReleasedAndSurvivesLoss) {
  GfxScene s(8, 8);
  IDirect3DDevice8* d = s.device();
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DTexture8* managed = nullptr;
  ASSERT_EQ(D3D_OK, d->CreateVertexBuffer(80, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &vb));
  ASSERT_EQ(D3D_OK, d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed));
  // Only the default-pool vertex buffer is counted, not the managed texture, and it alone blocks
  // Reset.
  EXPECT_EQ(1, platform::gfx::CountDefaultPoolObjects(d));
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&pp));
  // A refused Reset leaves the device waiting for a reset until one succeeds.
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  vb->Release();
  EXPECT_EQ(D3D_OK, d->Reset(&pp));
  EXPECT_EQ(D3D_OK, d->TestCooperativeLevel());

  // LoseDevice and EndDeviceLoss drive the loss from outside. While the device is lost, Present
  // and Reset both report D3DERR_DEVICELOST, and after the loss ends a Reset is still needed.
  platform::gfx::LoseDevice(d);
  EXPECT_EQ(D3DERR_DEVICELOST, d->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_DEVICELOST, d->Present(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(D3DERR_DEVICELOST, d->Reset(&pp));
  platform::gfx::EndDeviceLoss(d);
  EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
  EXPECT_EQ(D3D_OK, d->Reset(&pp));
  EXPECT_EQ(D3D_OK, d->TestCooperativeLevel());
  // Managed textures live through it all.
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(D3D_OK, managed->GetLevelDesc(0, &desc));
  // The managed texture outlives both resets and still answers queries. Its count is then 0, so
  // nothing kept an extra reference.
  EXPECT_EQ(0u, managed->Release());
}

TEST(GfxDevice, ObjectsCountReferencesAndTheDeviceHoldsWhatIsBound) {
  GfxScene s(8, 8);
  IDirect3DTexture8* t = s.MakeTexture(2, 2, {1, 2, 3, 4});
  // A new texture from MakeTexture holds a count of 1.
  EXPECT_EQ(2u, t->AddRef());
  EXPECT_EQ(1u, t->Release());
  IDirect3DSurface8* level = nullptr;
  t->GetSurfaceLevel(0, &level);
  // GetSurfaceLevel adds a reference to the shared count, so it is 2 before this AddRef. Both of
  // the level's references must be released to return the texture to 1.
  EXPECT_EQ(3u, level->AddRef()) << "a level shares its texture's count";
  level->Release();
  level->Release();
  s.device()->SetTexture(0, t);
  EXPECT_EQ(1u, t->Release()) << "the device keeps the bound texture";
  s.device()->SetTexture(0, nullptr);  // and lets it go here
}

TEST(GfxDevice, RefusesCallsItCannotCarryOut) {
  GfxScene s(8, 8);
  IDirect3DDevice8* d = s.device();
  IDirect3DVertexBuffer8* vb = nullptr;
  // An 80-byte buffer with a 20-byte stride, 16 bytes of XYZRHW plus 4 of diffuse, holds 4
  // vertices.
  d->CreateVertexBuffer(80, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb);
  d->SetStreamSource(0, vb, 20);
  d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)) << "outside a scene";
  d->BeginScene();
  EXPECT_EQ(D3D_OK, d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  // Starting at vertex 1, a two-triangle strip needs vertices 1..4, and 3 line-list lines need 6.
  // Both go past the 4 vertices held.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2)) << "past the buffer";
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_LINELIST, 0, 3)) << "past the buffer";
  d->SetVertexShader(D3DFVF_DIFFUSE);
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)) << "not pre-transformed";
  d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  // Adding TEX1 makes a vertex 28 bytes, more than the 20-byte stride set for the stream.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 1)) << "stride below the format";
  d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  d->SetRenderState(D3DRS_SRCBLEND, 9);
  EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)) << "a blend it lacks";
  EXPECT_EQ(D3DERR_INVALIDCALL, d->BeginScene()) << "nested scene";
  d->EndScene();
  // The scene ended just before, so a second EndScene has no scene to close.
  EXPECT_EQ(D3DERR_INVALIDCALL, d->EndScene());
  EXPECT_EQ(D3DERR_INVALIDCALL, d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0))
      << "there is no depth buffer";
  IDirect3DTexture8* t = nullptr;
  EXPECT_EQ(D3DERR_INVALIDCALL, d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_MANAGED, &t));
  EXPECT_EQ(D3DERR_INVALIDCALL, d->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
  BYTE* p = nullptr;
  // Offset 40 plus 48 bytes reaches 88, past the 80-byte buffer.
  EXPECT_EQ(D3DERR_INVALIDCALL, vb->Lock(40, 48, &p, 0));
  IDirect3DSurface8* plain = nullptr;
  t = s.MakeTexture(2, 2, {0, 0, 0, 0});
  t->GetSurfaceLevel(0, &plain);
  EXPECT_EQ(D3DERR_INVALIDCALL, d->SetRenderTarget(plain, nullptr)) << "not a render target";
  plain->Release();
  t->Release();
  // The stream source is unbound before the buffer is released.
  d->SetStreamSource(0, nullptr, 0);
  vb->Release();
}

TEST(GfxDevice, FarAndBrokenVerticesDrawNothingHarmful) {
  GfxScene s(8, 8);
  IDirect3DTexture8* t = s.MakeTexture(2, 2, {kArgbRed, kArgbRed, kArgbRed, kArgbRed});
  s.Begin();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Non-finite and huge coordinates still report D3D_OK. Huge texture coordinates are clamped, so
  // the texture's red still reaches (3,3).
  EXPECT_EQ(D3D_OK, s.TexQuad(t, 0, 0, 8, 8, 0, 0, 1e30f, nan));
  EXPECT_EQ(D3D_OK, s.TexQuad(t, nan, 0, inf, 8));
  EXPECT_EQ(D3D_OK, s.TexQuad(t, -1e9f, -1e9f, 1e9f, 1e9f));
  EXPECT_EQ(D3D_OK, s.ColorQuad(-1e7f, 2, 1e7f, 3, kArgbRed));
  s.End();
  EXPECT_EQ(kArgbRed, s.At(3, 3)) << "far texture coordinates clamp";
  t->Release();
}

TEST(GfxDevice, MemoryFrameSavesAsPng) {
  orvtest::TempDir dir;
  GfxScene s(6, 4);
  s.Begin(0xFF102030u);
  s.ColorQuad(0, 0, 3, 4, 0xFFFFFFFFu);
  s.End();
  EXPECT_TRUE(s.frame().SavePng(dir / "frame.png"));
  const std::string png = orvtest::ReadFile(dir / "frame.png");
  ASSERT_GT(png.size(), 8u);
  // A written file starts with the first four bytes of the PNG signature.
  EXPECT_EQ(std::string("\x89PNG", 4), png.substr(0, 4));
  // Saving into a directory that does not exist reports failure.
  EXPECT_FALSE(s.frame().SavePng(dir / "missing/frame.png"));
}

TEST(GfxDevice, AClearShowsUnderEverythingThatDoesNotCoverIt) {
  // Full-screen quads of a texture with one transparent texel, of an
  // opaque texture, and of a half-covering one: the clear colour shows
  // exactly where nothing opaque was drawn, frame after frame.
  struct Case {
    DWORD hole;  // the texel at (1, 1)
    float right;
    DWORD blend;
  };
  const Case cases[] = {{0x00000000u, 4, TRUE}, {0xFF00FF00u, 4, TRUE}, {0xFF00FF00u, 2, TRUE},
                        {0x00000000u, 4, FALSE}};
  for (const Case& c : cases) {
    GfxScene s(4, 4);
    std::vector<DWORD> tex(16, kArgbRed);
    tex[5] = c.hole;
    IDirect3DTexture8* t = s.MakeTexture(4, 4, tex);
    for (DWORD clear : {0xFF0000FFu, 0xFF00FFFFu}) {
      s.Begin(clear);
      s.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
      // The u scale right/3 maps each pixel to its own texel, as in the point-sampling test, so
      // pixel (1,1) takes the hole texel.
      s.TexQuad(t, 0, 0, c.right, 4, 0, 0, c.right / 3.0f, 4.0f / 3);
      s.End();
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          // Pixels under the quad show their texel as opaque, and the rest show the clear colour.
          // With blending on, a zero-alpha texel lets the clear colour through. With blending off,
          // it is written as opaque.
          DWORD expected = x < c.right ? tex[y * 4 + x] | 0xFF000000u : clear;
          if (x < c.right && c.blend && (tex[y * 4 + x] >> 24) == 0) expected = clear;
          EXPECT_EQ(expected, s.At(x, y)) << x << "," << y << " hole " << std::hex << c.hole << " right "
                                          << c.right << " blend " << c.blend;
        }
      }
    }
    t->Release();
  }
}
