// Fixtures of the control tests: the current game set for one test,
// pictures drawn with a small block font so that the gallery shows what
// each control shows, pixels read back from the frame, and reference
// counts of the textures behind the pictures (a picture that is never
// given back keeps its texture's count up).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamesdk/BaseWnd.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/ResMng.h"
#include "tests/gamesdk/SceneFixtures.h"
#include "tests/support/Gallery.h"
#include "tests/support/GameMjPictures.h"
#include "tests/support/GfxScene.h"

namespace ctrltest {

constexpr DWORD kBlack = 0xFF000000u;

inline CRect R(int l, int t, int r, int b) { return CRect(l, t, r, b); }

// g_wGameID for one scope.
class GameScope {
 public:
  explicit GameScope(WORD game) : saved_(g_wGameID) { g_wGameID = game; }
  ~GameScope() { g_wGameID = saved_; }
  GameScope(const GameScope&) = delete;
  GameScope& operator=(const GameScope&) = delete;

 private:
  WORD saved_;
};

// Pictures drawn in the block font, and framed boxes.
using orvtest::BoxPicture;
using orvtest::TextPicture;

// One frame as the game window draws it: the frame step, then the tree over
// black.
inline void Frame(CBaseWnd& root, orvtest::GfxScene& scene, DWORD clear = kBlack) {
  root.FrameMove(scene.device(), 30, 30);
  scene.Begin(clear);
  root.Render(scene.device());
  scene.End();
}

// Pixels of the last frame in `area` of the given colour.
inline int Count(orvtest::GfxScene& scene, CRect area, DWORD color) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) n += scene.At(x, y) == color ? 1 : 0;
  }
  return n;
}

inline void SaveGallery(orvtest::GfxScene& scene, const std::string& name) {
  EXPECT_TRUE(scene.frame().SavePng(orvtest::GalleryPath("gamesdk/" + name))) << name;
}

// References held on the texture of package picture `picId` (loaded by
// this call when it was not yet), the manager's own included.
inline ULONG TextureRefs(DWORD picId) {
  IDirect3DTexture8* texture = CResMng::m_pResMng->GetPicTextureByID(picId);
  if (texture == nullptr) return 0;
  texture->AddRef();
  return texture->Release();
}

// The picture id PictureStore gives animation `gifId`.
inline DWORD PicOf(DWORD gifId) { return 100000 + gifId % 100000; }

// Digit pictures whose first row tells which digit they are.

// Digit places are 12 x 18; neighbours overlap by one pixel, so the slots
// of a number are 11 pixels apart.
constexpr int kDigitW = 12;
constexpr int kDigitH = 18;
constexpr int kSlot = kDigitW - 1;

// The colour of row 0 of digit d (10 the minus sign), but for the first and
// last pixel, so that neighbouring places read apart.
inline DWORD Code(int d) { return 0xFF000000u | static_cast<DWORD>(0x20 + 0x10 * d) << 16 | 0xA000u | 0x30u; }

// The digit pictures of `kind` in the current game (and its minus sign when
// the table has one).
inline void AddDigits(scenetest::PictureStore& store, BYTE kind) {
  for (int d = 0; d <= 10; ++d) {
    const int id = GetNumberPicID(d == 10 ? 255 : static_cast<BYTE>(d), kind);
    if (id == -1) continue;
    const std::string text(1, d == 10 ? '-' : static_cast<char>('0' + d));
    std::vector<DWORD> px = ctrltest::TextPicture(kDigitW, kDigitH, text, 0xFF203040u, 0xFFFFFFFFu, 2, Code(d));
    px[0] = px[kDigitW - 1] = 0xFF203040u;
    store.Add(static_cast<DWORD>(id), kDigitW, kDigitH, px);
  }
}

// What the last frame shows on row y from x0 on: each picture's code row
// read as "<x>:<char>" in order, x where the picture begins.
inline std::string Read(orvtest::GfxScene& scene, int y, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = scene.frame().Width();
  std::string shown;
  int d = -1;
  for (int x = x0; x < x1; ++x) {
    int now = -1;
    for (int k = 0; k <= 10; ++k) {
      if (scene.At(x, y) == Code(k)) now = k;
    }
    if (now != -1 && now != d) {
      if (!shown.empty()) shown += " ";
      shown += std::to_string(x - 1 - x0) + ":" + (now == 10 ? '-' : static_cast<char>('0' + now));
    }
    d = now;
  }
  return shown;
}

}  // namespace ctrltest
