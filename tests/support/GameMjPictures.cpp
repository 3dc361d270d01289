/*
 * Draws pictures in memory and puts them into the loaded resource package, so that the mahjong
 * controls show tile-shaped art. TextPicture and BoxPicture build 32-bit pixel buffers: a
 * block-font label or a framed box. FaceOf turns a tile type into the text and colour of its face.
 * GameMjPictures::Add saves a buffer as a PNG in its temporary directory, loads it as a Direct3D
 * texture and hangs it on frame 0 of the animation; AddAll runs Add over every body, face, mark
 * and button picture. RebuildMjControls belongs after AddAll, because built controls keep the
 * pictures they were built with.
 */
#include "tests/support/GameMjPictures.h"

#include "gamesdk/CtrlMajiang.h"
#include "gamesdk/GameResTable.h"
#include "gamesdk/ResMng.h"
#include "platform/gfx/MemoryFrame.h"
#include "tests/support/GameTestHost.h"

namespace orvtest {

// [SECTION] Block-font pictures

namespace {

// 5 x 7 glyphs of the block font, rows top to bottom, '#' set.
const char* const* Glyph(char c) {
  // Each glyph is seven row strings of five columns; TextPicture reads only the '#' cells, so '.'
  // is padding.
  static const char* const kDigits[10][7] = {
      {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
      {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
      {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
      {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},
      {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
      {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
      {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."},
      {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
      {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
      {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."},
  };
  static const char* const kMinus[7] = {".....", ".....", ".....", "#####", ".....", ".....", "....."};
  static const char* const kN[7] = {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"};
  static const char* const kH[7] = {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
  static const char* const kP[7] = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
  static const char* const kD[7] = {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."};
  static const char* const kX[7] = {"#...#", ".#.#.", "..#..", "..#..", "..#..", ".#.#.", "#...#"};
  static const char* const kBlank[7] = {".....", ".....", ".....", ".....", ".....", ".....", "....."};
  // Digits index the table by c - '0'. Any character not in the switch gets the blank glyph, which
  // still takes a full cell.
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  switch (c) {
    case '-': return kMinus;
    case 'N': return kN;
    case 'H': return kH;
    case 'P': return kP;
    case 'D': return kD;
    case 'X': return kX;
    default: return kBlank;
  }
}

// What a tile shows: its rank (or name) and suit, and their colour.
struct TileFace {
  // An empty rank marks a type with no face; AddAll skips those types.
  std::string rank;
  std::string suit;
  DWORD ink;
};

// Tile types: 1-9 筒, 11-19 条, 21-29 万, 31-34 the winds, 35 红中, 36 白板,
// 37 发财, 41-48 the flowers.
TileFace FaceOf(int type) {
  static const char* const kRanks[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  static const char* const kHonours[8] = {"", "东", "南", "西", "北", "中", "白", "发"};
  static const char* const kFlowers[9] = {"", "春", "夏", "秋", "冬", "梅", "兰", "竹", "菊"};
  // For type 23, rank is 3 and the suit index is 23 / 10 = 2, which gives 三 over 万.
  const int rank = type % 10;
  // Types 10 and 20 have rank 0 and fall through, as do 30 and 38-40, to the empty face at the
  // end.
  if (type < 30 && rank >= 1) {
    const char* const suits[3] = {"筒", "条", "万"};
    const DWORD inks[3] = {0xFF2A4FC0u, 0xFF1E8C3Au, 0xFFC0302Au};
    return {kRanks[rank], suits[type / 10], inks[type / 10]};
  }
  if (type >= 31 && type <= 37) {
    const DWORD ink = type == 35 ? 0xFFC0302Au : type == 36 ? 0xFF2A4FC0u : type == 37 ? 0xFF1E8C3Au : 0xFF202020u;
    // kHonours is indexed by type - 30, so 31 gives 东 and 37 gives 发; honours carry no suit text.
    return {kHonours[type - 30], "", ink};
  }
  // Flowers index kFlowers by type - 40 and share a single colour.
  if (type >= 41 && type <= 48) return {kFlowers[type - 40], "", 0xFF9030A0u};
  return {"", "", 0};
}

}  // namespace

std::vector<DWORD> TextPicture(int width, int height, const std::string& text, DWORD fill, DWORD ink, int scale,
                               DWORD code) {
  std::vector<DWORD> px(static_cast<size_t>(width) * height, fill);
  // Each character takes a 6-column cell, 5 glyph columns plus a gap, and the trailing gap is
  // dropped. For "X" at scale 2 in a 16 x 22 picture: tw = 10, th = 14, x0 = 3, y0 = (22 - 14 + 1)
  // / 2 = 4.
  const int tw = static_cast<int>(text.size()) * 6 * scale - scale, th = 7 * scale;
  const int x0 = (width - tw) / 2, y0 = (height - th + 1) / 2;
  for (size_t k = 0; k < text.size(); ++k) {
    const char* const* g = Glyph(text[k]);
    for (int gy = 0; gy < 7; ++gy) {
      for (int gx = 0; gx < 5; ++gx) {
        if (g[gy][gx] != '#') continue;
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            const int x = x0 + (static_cast<int>(k) * 6 + gx) * scale + sx, y = y0 + gy * scale + sy;
            // Pixels that fall outside the picture are skipped, so text wider than the picture is
            // clipped instead of written out of range.
            if (x >= 0 && x < width && y >= 0 && y < height) px[static_cast<size_t>(y) * width + x] = ink;
          }
        }
      }
    }
  }
  // The code row is drawn after the text, so it overwrites any ink in row 0.
  if (code != 0) {
    for (int x = 0; x < width; ++x) px[x] = code;
  }
  return px;
}

std::vector<DWORD> BoxPicture(int width, int height, DWORD fill, DWORD edge) {
  std::vector<DWORD> px(static_cast<size_t>(width) * height, fill);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Every pixel in the first or last row or column takes the edge colour; a picture one pixel
      // wide or tall is all edge.
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) px[static_cast<size_t>(y) * width + x] = edge;
    }
  }
  return px;
}

// [SECTION] The mahjong pictures

bool GameMjPictures::Add(DWORD gifId, int w, int h, const std::vector<DWORD>& px) {
  CResMng* m = CResMng::m_pResMng;
  // Only frame 0 of the animation is replaced. A missing manager, device, frame or picture returns
  // false before anything has changed.
  if (m == nullptr || device_ == nullptr) return false;
  SResFileGif_PicData* frame = m->GetGif_PicRes(gifId, 0);
  if (frame == nullptr) return false;
  SResFilePicData* pic = m->GetPicRes(frame->dwPicID);
  if (pic == nullptr) return false;
  // The file is named p<gifId>.png in this object's temporary directory, so a later Add with the
  // same id overwrites it.
  const std::string file = dir_ / ("p" + std::to_string(gifId) + ".png");
  if (!platform::gfx::SavePng(file, px.data(), w, h, w)) return false;
  IDirect3DTexture8* texture = nullptr;
  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXCreateTextureFromFileExA(device_, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                          D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0x70003, 0x70004, 0, &info, nullptr,
                                          &texture))) {
    return false;
  }
  // The old texture is released only after the new one exists, so a failed load leaves the
  // package's picture in place.
  pic->ReleaseTexture();
  pic->pTexture = texture;
  pic->dwWidth = info.Width;
  pic->dwHeight = info.Height;
  // The frame's source rectangle now spans the whole new picture, with no offset.
  frame->rcPic = RECT{0, 0, w, h};
  frame->nOffsetX = frame->nOffsetY = 0;
  return true;
}

bool GameMjPictures::AddAll() {
  bool all = true;
  // Add is called before the &&, so every picture is still tried after a failure; `all` only
  // records that one failed.
  auto add = [&](DWORD id, int w, int h, const std::vector<DWORD>& px) { all = Add(id, w, h, px) && all; };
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
    // Bodies marked face get ivory with the edge colour; the others get the back colour framed in
    // backEdge.
    add(b.id, b.w, b.h, BoxPicture(b.w, b.h, b.face ? ivory : back, b.face ? edge : backEdge));
  }
  // Faces: a suit's rank over its suit (万, 条, 筒), an honour or a flower
  // by its name, in its suit's colour; stacked on the upright tiles, in
  // one line on the ones lying sideways.
  const CSize faceSize[5] = {CSize(17, 27), CSize(29, 42), CSize(19, 30), CSize(27, 22), CSize(27, 22)};
  const BYTE column[5] = {MJ_POS_UP_OPEN, MJ_POS_ME_OPEN, MJ_POS_ME_SMALL, MJ_POS_LEFT_OPEN, MJ_POS_RIGHT_OPEN};
  for (int type = 1; type <= 48; ++type) {
    const TileFace face = FaceOf(type);
    if (face.rank.empty()) continue;
    for (int c = 0; c < 5; ++c) {
      const int id = CCtrlMajiang::GetFacePicID(static_cast<BYTE>(type), column[c]);
      // A negative id means the control has no face picture for this type in this position.
      if (id < 0) continue;
      const CSize z = faceSize[c];
      // Only the first three sizes are taller than wide. The two 27 x 22 sizes put rank and suit
      // on one line, 三万 instead of 三 over 万, and pass 12 instead of 20 to LabelPicture.
      const bool upright = z.cy > z.cx;
      const std::string text = face.suit.empty() ? face.rank : face.rank + (upright ? "\n" : "") + face.suit;
      add(static_cast<DWORD>(id), z.cx, z.cy, LabelPicture(z, text, ivory, face.ink, ivory, upright ? 20 : 12));
    }
  }
  add(CCtrlMajiang::kPeiZiPicId, 10, 10, BoxPicture(10, 10, 0xFFFFC000u, 0xFFA06000u));
  add(200257, 16, 22, TextPicture(16, 22, "X", 0xFFE03020u, 0xFFFFFFFFu, 2));
  add(200342, 268, 56, BoxPicture(268, 56, 0xFF3A2A1Au, 0xFFC09040u));
  // Action buttons 1-6 (types 3-8, the window's 吃, 碰, 杠, 和, 听 and
  // 过 in that order): normal, hover, pressed, disabled.
  const DWORD state[4] = {0xFF8C2A1Au, 0xFFC04A2Au, 0xFF5A1A10u, 0xFF606060u};
  const char* const actions[6] = {"吃", "碰", "杠", "和", "听", "过"};
  for (int n = 1; n <= 6; ++n) {
    for (int s = 0; s < 4; ++s) {
      // The button type is n + 2, so 吃 is type 3 and 过 is type 8; s picks the state and its
      // colour.
      const int id = GetButtonPicID(static_cast<BYTE>(s), static_cast<BYTE>(n + 2));
      // A state that shares the normal picture keeps the normal look.
      if (id < 0 || (s > 0 && id == GetButtonPicID(0, static_cast<BYTE>(n + 2)))) continue;
      add(static_cast<DWORD>(id), 38, 30, LabelPicture(CSize(38, 30), actions[n - 1], state[s], 0xFFFFFFFFu, state[s], 20));
    }
  }
  // The framed window's close button (type 9).
  for (int s = 0; s < 4; ++s) {
    const int id = GetButtonPicID(static_cast<BYTE>(s), 9);
    // "X" at scale 1 in 18 x 18 lands at x0 = (18 - 5) / 2 = 6 and y0 = (18 - 7 + 1) / 2 = 6.
    if (id >= 0) add(static_cast<DWORD>(id), 18, 18, TextPicture(18, 18, "X", state[s], 0xFFFFFFFFu));
  }
  return all;
}

void RebuildMjControls(CMaJiangGameWnd& wnd, WORD gameId, CRect screen) {
  CPoint at(180, 100);
  // Each control is released before it is built again at a fixed start point; the SetScreenRect at
  // the end moves them all to their places for `screen`.
  wnd.m_PaiCheng.Release();
  // Game 1004 builds the wall with 144 tiles, every other game with 136.
  wnd.m_PaiCheng.Build(1, gameId == 1004 ? 144 : 136, at, &wnd, WND_LAYER_4);
  at = CPoint(215, 145);
  wnd.m_PaiChi.Release();
  wnd.m_PaiChi.Build(6, at, &wnd, WND_LAYER_4);
  for (BYTE seat = 0; seat < 4; ++seat) {
    at = CPoint(0, 0);
    wnd.m_ShouPai[seat].Release();
    // Each seat's hand is built with 5 - seat as its first argument, so seats 0 to 3 get 5, 4, 3
    // and 2.
    wnd.m_ShouPai[seat].Build(5 - seat, seat, at, &wnd, WND_LAYER_3);
  }
  at = CPoint(604, 369);
  wnd.m_ChiPengHu.Release();
  wnd.m_ChiPengHu.Build(16, at, &wnd, WND_LAYER_1);
  at = CPoint(634, 369);
  wnd.m_SelectWnd.Release();
  wnd.m_SelectWnd.Build(17, at, &wnd, WND_LAYER_1);
  for (int k = 0; k < 2; ++k) {
    at = CPoint(80 + 19 * k, 20);
    wnd.m_PeiMj[k].Release();
    wnd.m_PeiMj[k].Build(1001 + k, MJ_POS_NONE, 0, at, &wnd, WND_LAYER_3);
  }
  wnd.SetScreenRect(screen);
}

}  // namespace orvtest
