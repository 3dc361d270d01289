// Fixtures of the mahjong control tests: a scene root that is also a
// mahjong window and writes down every hook call, on the game test host of
// a mahjong game.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gamesdk/CtrlShouPai.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/MaJiangHooks.h"
#include "gamesdk/ResMng.h"
#include "platform/gfx/MemoryFrame.h"
#include "tests/gamesdk/CtrlFixtures.h"
#include "tests/support/GameTestHost.h"
#include "tests/support/TestSupport.h"

namespace mjtest {

constexpr WORD kGame = 1001;

inline std::string Pt(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Every hook call as "name args". When `dorpInto` is set, the window's
// DorpAMaJiang hook discards from that hand as the mahjong window does.
class HookWnd : public orvtest::SceneRootWnd, public CMaJiangHooks {
 public:
  std::vector<std::string> calls;
  BOOL canChuPai = TRUE;
  CCtrlShouPai* dorpInto = nullptr;

  void OnDorpAMaJiang(BYTE seat, WORD tileId, CPoint from) override {
    calls.push_back("OnDorpAMaJiang " + std::to_string(seat) + " " + std::to_string(tileId) + " " + Pt(from));
  }
  void OnDorpAHua(BYTE seat, WORD tileId, CPoint from) override {
    calls.push_back("OnDorpAHua " + std::to_string(seat) + " " + std::to_string(tileId) + " " + Pt(from));
  }
  void OnBnClickedChi() override { calls.push_back("51 Chi"); }
  void OnBnClickedPeng() override { calls.push_back("52 Peng"); }
  void OnBnClickedGang() override { calls.push_back("53 Gang"); }
  void OnBnClickedHu() override { calls.push_back("54 Hu"); }
  void OnBnClickedTing() override { calls.push_back("55 Ting"); }
  void OnBnClickedCancelChi() override { calls.push_back("56 CancelChi"); }
  void OnBnClickedSelectWnd(BYTE group) override { calls.push_back("SelectWnd " + std::to_string(group)); }
  void CloseAutoChuPai() override { calls.push_back("CloseAutoChuPai"); }
  BOOL DorpAMaJiang(BYTE seat, WORD tileId, BOOL flag) override {
    calls.push_back("DorpAMaJiang " + std::to_string(seat) + " " + std::to_string(tileId) + " " +
                    std::to_string(flag));
    if (dorpInto != nullptr) dorpInto->DorpAMaJiang(tileId, TRUE, 1);
    return TRUE;
  }
  BOOL IsCanChuPai() override {
    calls.push_back("IsCanChuPai");
    return canChuPai;
  }
  // The calls so far, emptied.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }
};

// The test package draws every picture as a 64 x 24 label. The mahjong
// controls' pictures are given their own shapes here, on the host's
// manager, so that tiles look like tiles and the action bar holds its
// buttons: each picture's texture is made from a file of ours before the
// manager loads its own, and the frame shows the whole of it.
class MjPictures {
 public:
  explicit MjPictures(IDirect3DDevice8* device) : device_(device) {}

  void Add(DWORD gifId, int w, int h, const std::vector<DWORD>& px) {
    CResMng& m = *CResMng::m_pResMng;
    SResFileGif_PicData* frame = m.GetGif_PicRes(gifId, 0);
    ASSERT_NE(frame, nullptr) << gifId;
    SResFilePicData* pic = m.GetPicRes(frame->dwPicID);
    ASSERT_NE(pic, nullptr) << gifId;
    const std::string file = dir_.path() + "/p" + std::to_string(gifId) + ".png";
    ASSERT_TRUE(platform::gfx::SavePng(file, px.data(), w, h, w));
    IDirect3DTexture8* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_TRUE(SUCCEEDED(D3DXCreateTextureFromFileExA(device_, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                       0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0x70003, 0x70004, 0, &info,
                                                       nullptr, &texture)));
    pic->ReleaseTexture();
    pic->pTexture = texture;
    pic->dwWidth = info.Width;
    pic->dwHeight = info.Height;
    frame->rcPic = RECT{0, 0, w, h};
    frame->nOffsetX = frame->nOffsetY = 0;
  }

  // Every picture the mahjong controls show.
  void AddAll() {
    const DWORD ivory = 0xFFF4EEDCu, edge = 0xFF8A7A5Au, back = 0xFF2E7D4Fu, backEdge = 0xFF1B4D30u;
    struct Body {
      DWORD id;
      int w, h;
      bool face;
    };
    const Body bodies[] = {{200405, 39, 70, true},  {200406, 39, 66, true},  {200407, 39, 66, false},
                           {200408, 16, 39, false}, {200409, 16, 39, false}, {200410, 31, 27, true},
                           {200411, 25, 20, false}, {200412, 35, 27, false}, {200413, 25, 37, false},
                           {200414, 23, 35, false}, {200415, 19, 28, false}, {200416, 23, 35, true}};
    for (const Body& b : bodies) {
      Add(b.id, b.w, b.h, ctrltest::BoxPicture(b.w, b.h, b.face ? ivory : back, b.face ? edge : backEdge));
    }
    // Faces: the tile's number (suits) or type (honours, flowers) in the
    // colour of its suit, one size per face column.
    const CSize faceSize[5] = {CSize(17, 27), CSize(29, 42), CSize(19, 30), CSize(27, 22), CSize(27, 22)};
    const BYTE column[5] = {MJ_POS_UP_OPEN, MJ_POS_ME_OPEN, MJ_POS_ME_SMALL, MJ_POS_LEFT_OPEN, MJ_POS_RIGHT_OPEN};
    for (int type = 1; type <= 48; ++type) {
      const DWORD ink = type < 10 ? 0xFFC0302Au : type < 20 ? 0xFF1E8C3Au : type < 30 ? 0xFF2A4FC0u
                                                 : type < 40 ? 0xFF303030u : 0xFF9030A0u;
      const std::string text = type < 30 ? std::to_string(type % 10) : std::to_string(type);
      for (int c = 0; c < 5; ++c) {
        const int id = CCtrlMajiang::GetFacePicID(static_cast<BYTE>(type), column[c]);
        if (id < 0) continue;
        const CSize z = faceSize[c];
        const int scale = z.cx >= 24 && z.cy >= 30 && text.size() == 1 ? 3 : 1;
        Add(static_cast<DWORD>(id), z.cx, z.cy, ctrltest::TextPicture(z.cx, z.cy, text, ivory, ink, scale));
      }
    }
    Add(CCtrlMajiang::kPeiZiPicId, 10, 10, ctrltest::BoxPicture(10, 10, 0xFFFFC000u, 0xFFA06000u));
    Add(200257, 16, 22, ctrltest::TextPicture(16, 22, "X", 0xFFE03020u, 0xFFFFFFFFu, 2));
    Add(200342, 268, 56, ctrltest::BoxPicture(268, 56, 0xFF3A2A1Au, 0xFFC09040u));
    // Action buttons 1-6 (types 3-8): normal, hover, pressed, disabled.
    const DWORD state[4] = {0xFF8C2A1Au, 0xFFC04A2Au, 0xFF5A1A10u, 0xFF606060u};
    for (int n = 1; n <= 6; ++n) {
      for (int s = 0; s < 4; ++s) {
        const int id = GetButtonPicID(static_cast<BYTE>(s), static_cast<BYTE>(n + 2));
        // A state that shares the normal picture keeps the normal look.
        if (id < 0 || (s > 0 && id == GetButtonPicID(0, static_cast<BYTE>(n + 2)))) continue;
        Add(static_cast<DWORD>(id), 38, 30,
            ctrltest::TextPicture(38, 30, std::to_string(n), state[s], 0xFFFFFFFFu, 2));
      }
    }
    // The framed window's close button (type 9).
    for (int s = 0; s < 4; ++s) {
      const int id = GetButtonPicID(static_cast<BYTE>(s), 9);
      if (id >= 0) Add(static_cast<DWORD>(id), 18, 18, ctrltest::TextPicture(18, 18, "X", state[s], 0xFFFFFFFFu));
    }
  }

 private:
  IDirect3DDevice8* device_;
  orvtest::TempDir dir_;
};

// A host of game 1001 with the hook window built on it; `shaped` gives the
// mahjong pictures their shapes.
struct Table {
  orvtest::GameTestHost host{kGame, 1024, 768};
  HookWnd wnd;
  std::unique_ptr<MjPictures> pictures;
  explicit Table(bool shaped = true) {
    EXPECT_TRUE(host.Build(wnd, CRect(0, 0, 1024, 768)));
    pictures = std::make_unique<MjPictures>(host.Device());
    if (shaped) pictures->AddAll();
  }
};

// A tile id of type `type`, copy `copy`.
inline WORD Id(int type, int copy = 0) { return static_cast<WORD>(type * 4 + copy); }
// The same as the byte the choice window and the records carry.
inline BYTE B(int type, int copy = 0) { return static_cast<BYTE>(type * 4 + copy); }

inline std::string Rect(const CRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom));
  return text;
}

inline bool Shown(const CBaseWnd& w) { return w.IsBuild() && w.GetShowWindowType() == 0; }

}  // namespace mjtest
