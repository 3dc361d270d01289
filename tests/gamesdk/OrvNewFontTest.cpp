/*
 * Checks COrvNewFont, a control that owns a texture the size of its rectangle, which a game
 * program draws into between BeginOwnerDraw and EndOwnerDraw, and a textured quad that shows that
 * texture where the control sits. OwnerText reaches the protected texture, OwnerDraw paints a
 * green rectangle into it and ShowQuad draws the control's quad onto the frame. The tests then
 * read pixels both from the texture and from the screen. The texture exists only between
 * RestoreDeviceObjects and InvalidateDeviceObjects or Release, and the tests check that drawing is
 * refused outside that span and that the device's own render target comes back.
 */
#include "gamesdk/OrvNewFont.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/support/GfxScene.h"

using ctrltest::R;

namespace {

// The game program's side: it reaches the texture as a subclass.
class OwnerText : public COrvNewFont {
 public:
  IDirect3DTexture8* Texture() const { return m_pTexture; }
  CSize TextureSize() const {
    D3DSURFACE_DESC d{};
    // An empty size stands for both no texture and a level that could not be described, so the
    // tests can compare it straight against the expected rectangle size.
    if (m_pTexture == nullptr || FAILED(m_pTexture->GetLevelDesc(0, &d))) return CSize();
    return CSize(static_cast<int>(d.Width), static_cast<int>(d.Height));
  }
};

// The target is fetched only so tests can compare pointers; GetRenderTarget adds a reference,
// which is dropped at once.
IDirect3DSurface8* Target(IDirect3DDevice8* device) {
  IDirect3DSurface8* s = nullptr;
  device->GetRenderTarget(&s);
  s->Release();  // the device keeps it alive
  return s;
}

// Draws into the control's texture as a game program would: a green
// rectangle where its text would go.
void OwnerDraw(orvtest::GfxScene& scene, OwnerText& text, CRect green) {
  IDirect3DDevice8* device = scene.device();
  device->BeginScene();
  // Until EndOwnerDraw the device draws into the control's texture, so the green quad's
  // coordinates are texels of that texture, not screen pixels.
  ASSERT_TRUE(text.BeginOwnerDraw(device));
  EXPECT_NE(Target(device), static_cast<IDirect3DSurface8*>(nullptr));
  scene.ColorQuad(static_cast<float>(green.left), static_cast<float>(green.top), static_cast<float>(green.right),
                  static_cast<float>(green.bottom), 0xFF00FF00u);
  text.EndOwnerDraw(device);
  device->EndScene();
}

// A frame with the control's quad drawn the way the control hands it out.
void ShowQuad(orvtest::GfxScene& scene, OwnerText& text) {
  IDirect3DDevice8* device = scene.device();
  scene.Begin();
  // Colour and alpha both come straight from the texture, so the tests expect black on screen
  // wherever the texture holds no green.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetVertexShader(text.GetOwnerDrawVertexFVF());
  device->SetStreamSource(0, text.GetOwnerDrawVertexBuffer(), text.GetOwnerDrawVertexStride());
  device->SetTexture(0, text.Texture());
  // Two triangles of a strip cover the quad's four corners.
  EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0);
  scene.End();
}

}  // namespace

TEST(OrvNewFont, ATextureOfTheRectanglesSizeToDrawInto) {
  orvtest::GfxScene scene(320, 64);
  IDirect3DDevice8* device = scene.device();
  CBaseWnd root;
  CRect all = R(0, 0, 320, 64);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  OwnerText text;
  CRect rect = R(20, 10, 170, 30);
  ASSERT_EQ(1, text.Build(device, 3, rect, &root, WND_LAYER_3));
  EXPECT_EQ(&text, root.GetChildWnd(3));
  EXPECT_NE(nullptr, text.GetOwnerDrawVertexBuffer());
  EXPECT_EQ(0x104u, text.GetOwnerDrawVertexFVF());
  EXPECT_EQ(24u, text.GetOwnerDrawVertexStride());
  EXPECT_FALSE(text.BeginOwnerDraw(device)) << "no texture before RestoreDeviceObjects";

  EXPECT_EQ(0, text.RestoreDeviceObjects(device));
  // 150 x 20 is the rectangle (20,10)-(170,30).
  EXPECT_EQ(CSize(150, 20), text.TextureSize()) << "exactly the rectangle, not a power of two";
  IDirect3DSurface8* screen = Target(device);
  OwnerDraw(scene, text, R(10, 5, 30, 15));
  EXPECT_EQ(screen, Target(device)) << "the device's target is back";
  int w = 0, h = 0;
  std::vector<DWORD> px;
  ASSERT_TRUE(platform::gfx::ReadTexture(text.Texture(), &w, &h, &px));
  // Row 7, column 12 of the 150-texel-wide texture lies inside the green part (10,5)-(30,15).
  EXPECT_EQ(0xFF00FF00u, px[7 * 150 + 12]);
  EXPECT_EQ(0x00000000u, px[2 * 150 + 2]) << "cleared to transparent black";

  ShowQuad(scene, text);
  // The point is the control's origin (20,10) plus texel (20,10), inside the green part; offsets 5
  // and 40 fall to its left and right.
  EXPECT_EQ(0xFF00FF00u, scene.At(20 + 20, 10 + 10));
  EXPECT_EQ(0xFF000000u, scene.At(20 + 5, 10 + 10));
  EXPECT_EQ(0xFF000000u, scene.At(20 + 40, 10 + 10));

  // Another rectangle stretches the same texture over it.
  RECT wide = {0, 0, 300, 40};
  text.SetDrawPos(device, wide);
  EXPECT_EQ(CSize(150, 20), text.TextureSize());
  ShowQuad(scene, text);
  // The 300 x 40 rectangle doubles the 150 x 20 texture, so green texels 10..30 by 5..15 cover
  // screen 20..60 by 10..30: (40,20) and (55,25) inside, (65,20) outside.
  EXPECT_EQ(0xFF00FF00u, scene.At(40, 20));
  EXPECT_EQ(0xFF00FF00u, scene.At(55, 25));
  EXPECT_EQ(0xFF000000u, scene.At(65, 20));

  // A new draw starts from a clear texture.
  text.SetDrawPos(device, rect);
  OwnerDraw(scene, text, R(100, 0, 110, 20));
  ShowQuad(scene, text);
  // (40,20) was green before; black now shows the earlier green was cleared, while the new texels
  // 100..110 land at screen 120..130.
  EXPECT_EQ(0xFF000000u, scene.At(40, 20));
  EXPECT_EQ(0xFF00FF00u, scene.At(125, 20));
}

TEST(OrvNewFont, TheControlDrawsNothingAndSurvivesAReset) {
  orvtest::GfxScene scene(64, 64);
  IDirect3DDevice8* device = scene.device();
  CBaseWnd root;
  CRect all = R(0, 0, 64, 64);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  OwnerText text;
  CRect rect = R(0, 0, 40, 20);
  ASSERT_EQ(1, text.Build(device, 3, rect, &root, WND_LAYER_7));
  // Background and side line are set to white, yet the all-black check below, on the first frame
  // and the next, shows the control's Render paints nothing of its own.
  text.ModifyAttr(WND_ATTR_BGCOLOR | WND_ATTR_SIDELINE, 0);
  text.SetBgColor(0xFFFFFFFFu);
  text.SetSideLineColor(0xFFFFFFFFu);
  root.RestoreDeviceObjects(device);
  ASSERT_NE(nullptr, text.Texture());
  for (int i = 0; i < 2; ++i) {
    root.FrameMove(device, 30, 30);
    scene.Begin();
    root.Render(device);
    scene.End();
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) ASSERT_EQ(0xFF000000u, scene.At(x, y)) << x << "," << y;
    }
  }

  // Around a reset the tree lets go of the texture, and of what the frame
  // step made for the node, and gets the texture back.
  EXPECT_EQ(1, root.InvalidateDeviceObjects());
  // With the texture gone, BeginOwnerDraw refuses to redirect the device.
  EXPECT_EQ(nullptr, text.Texture());
  EXPECT_FALSE(text.BeginOwnerDraw(device));
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  // A texture used as a render target lives in the default pool, and Reset succeeds only once such
  // objects are released, which InvalidateDeviceObjects did above.
  ASSERT_EQ(D3D_OK, device->Reset(&pp));
  root.RestoreDeviceObjects(device);
  // The restore makes the texture again at the rectangle's 40 x 20.
  EXPECT_EQ(CSize(40, 20), text.TextureSize());
  OwnerDraw(scene, text, R(0, 0, 40, 20));
  ShowQuad(scene, text);
  EXPECT_EQ(0xFF00FF00u, scene.At(20, 10));
}

TEST(OrvNewFont, BuildingAgainAndFailing) {
  orvtest::GfxScene scene(64, 64);
  IDirect3DDevice8* device = scene.device();
  CBaseWnd root, other;
  CRect all = R(0, 0, 64, 64);
  ASSERT_TRUE(root.Build(100, "", all, nullptr, WND_LAYER_7));
  ASSERT_TRUE(other.Build(101, "", all, nullptr, WND_LAYER_7));
  OwnerText text;
  CRect first = R(0, 0, 40, 20), second = R(5, 5, 25, 15);
  ASSERT_EQ(1, text.Build(device, 3, first, &root, WND_LAYER_7));
  text.RestoreDeviceObjects(device);
  ASSERT_EQ(1, text.Build(device, 4, second, &other, WND_LAYER_7)) << "an earlier build is released first";
  EXPECT_EQ(nullptr, root.GetChildWnd(3));
  EXPECT_EQ(&text, other.GetChildWnd(4));
  EXPECT_EQ(nullptr, text.Texture()) << "made again by RestoreDeviceObjects";
  text.RestoreDeviceObjects(device);
  // 20 x 10 is the second rectangle (5,5)-(25,15).
  EXPECT_EQ(CSize(20, 10), text.TextureSize());

  // Released while drawing: the device gets its own target back.
  IDirect3DSurface8* screen = Target(device);
  ASSERT_TRUE(text.BeginOwnerDraw(device));
  EXPECT_TRUE(text.BeginOwnerDraw(device)) << "a second begin keeps the first one's target";
  // Release in the middle of an owner draw puts the saved target back, unbuilds the control, takes
  // it from its parent and drops its quad.
  EXPECT_TRUE(text.Release());
  EXPECT_EQ(screen, Target(device));
  EXPECT_FALSE(text.IsBuild());
  EXPECT_EQ(nullptr, other.GetChildWnd(4));
  EXPECT_EQ(nullptr, text.GetOwnerDrawVertexBuffer());
  // EndOwnerDraw with nothing begun leaves the device's target as it is.
  text.EndOwnerDraw(device);
  EXPECT_EQ(screen, Target(device));

  CRect bad = R(0, 0, 10, 10), empty = R(5, 5, 5, 5);
  EXPECT_EQ(0, text.Build(device, WND_NO_ID, bad, &root, WND_LAYER_7));
  EXPECT_EQ(-1, text.Build(nullptr, 6, bad, &root, WND_LAYER_7)) << "no device, no quad";
  // The -1 build still leaves the control built; only the quad is missing, and restoring with no
  // device gives no texture either.
  EXPECT_TRUE(text.IsBuild());
  text.RestoreDeviceObjects(nullptr);
  EXPECT_FALSE(text.BeginOwnerDraw(device));
  // A 0 x 0 rectangle still builds, but RestoreDeviceObjects makes no texture for it, so drawing
  // stays refused.
  ASSERT_EQ(1, text.Build(device, 7, empty, &root, WND_LAYER_7));
  text.RestoreDeviceObjects(device);
  EXPECT_EQ(nullptr, text.Texture()) << "no texture of no pixels";
  EXPECT_FALSE(text.BeginOwnerDraw(device));
}
