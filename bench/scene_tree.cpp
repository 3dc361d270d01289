// Frame time of a full mahjong table as a scene tree: 1,500 nodes under a
// 1024 x 768 game window, of which some 330 show pictures (the table, four
// hands, walls and discard pools, portraits, props, dice), a few show
// names, borders and background colours, and most are hidden controls
// (buttons, digits, menus, result and chat windows) as a game keeps them.
//
// Beside it, measured in the same run: the same pictures and fills drawn
// straight to the device from a flat list (what the tree costs over its
// drawing; the tree also draws four borders and eight names); and
// apart, the tree walked on a lost device, where nothing is drawn (the
// tree's own work alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "gamesdk/BaseWnd.h"
#include "gamesdk/ControlBase.h"
#include "gamesdk/OrvPic.h"
#include "platform/gfx/DeviceControl.h"
#include "platform/gfx/MemoryFrame.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kNodes = 1500;

struct TexVertex {
  float x, y, z, rhw, u, v;
};
struct ColorVertex {
  float x, y, z, rhw;
  DWORD color;
};

// A picture of w x h with soft, partly transparent corners, like a tile.
IDirect3DTexture8* MakeTexture(IDirect3DDevice8* d, int w, int h, DWORD face) {
  IDirect3DTexture8* t = nullptr;
  d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < h; ++y) {
    DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
    for (int x = 0; x < w; ++x) {
      const int dx = std::max({0, 3 - x, x - (w - 4)}), dy = std::max({0, 3 - y, y - (h - 4)});
      const DWORD a = dx * dx + dy * dy > 9 ? 0 : (dx * dx + dy * dy > 4 ? 0x80 : 0xFF);
      row[x] = (a << 24) | ((face + static_cast<DWORD>(x * 3 + y)) & 0xFFFFFF);
    }
  }
  t->UnlockRect(0);
  return t;
}

// An animated picture showing `frames` textures in turn, as the resource
// manager makes them.
COrvPic* MakePic(const std::vector<IDirect3DTexture8*>& frames, int w, int h) {
  auto* pic = new COrvPic;
  SResFileGifData& g = pic->GetGifData();
  g.byPlayType = ORV_PLAY_LOOP;
  g.fFramePerTime = 3;
  WORD index = 0;
  for (IDirect3DTexture8* t : frames) {
    SResFileGif_PicData f;
    f.dwPicID = 100001;
    f.wIndex = index++;
    f.rcPic = RECT{0, 0, w, h};
    f.SetTexture(t, static_cast<DWORD>(w), static_cast<DWORD>(h));
    g.listPic.push_back(f);
  }
  g.wFrameNum = index;
  pic->Init();
  pic->Play();
  return pic;
}

// One draw of the flat reference: a textured quad, or a coloured one.
struct FlatDraw {
  IDirect3DTexture8* texture;
  IDirect3DVertexBuffer8* quad;
};

class Table {
 public:
  Table() : frame_(kWidth, kHeight) {
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, frame_.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                       &d_);
    cloth_ = MakeTexture(d_, kWidth, kHeight, 0x206020);
    for (int k = 0; k < 8; ++k) tiles_.push_back(MakeTexture(d_, 36, 53, 0xE0E0C0 - 0x101010 * k));
    for (int k = 0; k < 8; ++k) small_.push_back(MakeTexture(d_, 26, 38, 0xD0D0B0 - 0x080808 * k));
    portrait_ = MakeTexture(d_, 60, 60, 0x8080F0);
    prop_ = MakeTexture(d_, 32, 32, 0xF08040);
    for (int k = 0; k < 2; ++k) dice_.push_back(MakeTexture(d_, 30, 30, 0xF0F0F0 - 0x202020 * k));
    Build();
  }

  ~Table() {
    nodes_.clear();  // children and fathers alike: the lists are left as they go
    root_.Release();
    for (FlatDraw& f : flat_) f.quad->Release();
    for (auto* t : tiles_) t->Release();
    for (auto* t : small_) t->Release();
    for (auto* t : dice_) t->Release();
    portrait_->Release();
    prop_->Release();
    cloth_->Release();
    d_->Release();
    d3d_->Release();
  }

  int NodeCount() const { return 1 + static_cast<int>(nodes_.size()); }
  int PictureCount() const { return pictures_; }

  // One frame as the game window runs it.
  void TreeFrame() {
    root_.FrameMove(d_, 30, 30);
    Begin();
    root_.Render(d_);
    End();
  }

  // The same draws from a flat list.
  void FlatFrame() {
    Begin();
    for (const FlatDraw& f : flat_) {
      if (f.texture != nullptr) {
        d_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
        d_->SetStreamSource(0, f.quad, sizeof(TexVertex));
        d_->SetTexture(0, f.texture);
      } else {
        d_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d_->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        d_->SetStreamSource(0, f.quad, sizeof(ColorVertex));
      }
      d_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    End();
  }

  void Lose() { platform::gfx::LoseDevice(d_); }

  DWORD Pixel(int x, int y) const { return frame_.Pixel(x, y); }

 private:
  void Begin() {
    d_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    d_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d_->BeginScene();
  }
  void End() {
    d_->EndScene();
    d_->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // A new node of the table; `world` is where it lands on the screen.
  CControlBase* Add(CBaseWnd* father, CRect rect, ENUM_WND_LAYER layer = WND_LAYER_7) {
    nodes_.push_back(std::make_unique<CControlBase>());
    CControlBase* n = nodes_.back().get();
    n->Build(static_cast<DWORD>(nodes_.size()), "", rect, father, layer);
    return n;
  }

  void Picture(CBaseWnd* node, const std::vector<IDirect3DTexture8*>& frames, int w, int h) {
    node->SetBgPic(MakePic(frames, w, h), TRUE);
    node->ModifyAttr(WND_ATTR_BGPIC, 0);
    ++pictures_;
    const CRect world = node->GetWorldRect();
    const CRect at(CPoint(world.left + (world.Width() - w) / 2, world.top + (world.Height() - h) / 2), CSize(w, h));
    flat_.push_back({frames.front(), Quad(at, w, h)});
  }

  IDirect3DVertexBuffer8* Quad(CRect r, int w, int h) {
    IDirect3DVertexBuffer8* vb = nullptr;
    d_->CreateVertexBuffer(96, 0, D3DFVF_XYZRHW | D3DFVF_TEX1, D3DPOOL_MANAGED, &vb);
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    const float u = w / (w - 1.0f), v = h / (h - 1.0f);
    const TexVertex q[4] = {{l, t, 0.5f, 1, 0, 0}, {rr, t, 0.5f, 1, u, 0}, {l, b, 0.5f, 1, 0, v}, {rr, b, 0.5f, 1, u, v}};
    BYTE* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, q, sizeof(q));
    vb->Unlock();
    return vb;
  }

  void Colour(CBaseWnd* node, DWORD colour) {
    node->SetBgColor(colour);
    node->ModifyAttr(WND_ATTR_BGCOLOR, 0);
    const CRect r = node->GetWorldRect();
    IDirect3DVertexBuffer8* vb = nullptr;
    d_->CreateVertexBuffer(80, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb);
    const float l = static_cast<float>(r.left), t = static_cast<float>(r.top);
    const float rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
    const ColorVertex q[4] = {{l, t, 0.5f, 1, colour}, {rr, t, 0.5f, 1, colour}, {l, b, 0.5f, 1, colour},
                              {rr, b, 0.5f, 1, colour}};
    BYTE* p = nullptr;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, q, sizeof(q));
    vb->Unlock();
    flat_.push_back({nullptr, vb});
  }

  // Hidden controls with `children` hidden parts each, as buttons with
  // their digits, menus and windows that wait for their turn.
  void Hidden(CBaseWnd* father, int count, int children) {
    for (int i = 0; i < count && NodeCount() < kNodes; ++i) {
      CControlBase* n = Add(father, CRect(CPoint(10 + i % 20 * 40, 10 + i / 20 * 30), CSize(36, 24)), WND_LAYER_3);
      n->SetShowWindowType(1);
      for (int c = 0; c < children && NodeCount() < kNodes; ++c) Add(n, CRect(CPoint(c * 10, 0), CSize(10, 20)));
    }
  }

  void Build() {
    CRect all(0, 0, kWidth, kHeight);
    root_.Build(1000000, "", all, nullptr, WND_LAYER_7);
    root_.SetBgPic(MakePic({cloth_}, kWidth, kHeight), TRUE);
    root_.SetBgPicMode(2);
    root_.ModifyAttr(WND_ATTR_BGPIC, 0);
    ++pictures_;
    flat_.push_back({cloth_, Quad(all, kWidth, kHeight)});

    // Four seats: 0 right, 1 bottom, 2 left, 3 top.
    for (int seat = 0; seat < 4; ++seat) {
      const bool across = seat % 2 == 1;
      const CRect area = seat == 0   ? CRect(800, 120, 1000, 650)
                         : seat == 1 ? CRect(120, 560, 900, 760)
                         : seat == 2 ? CRect(24, 120, 224, 650)
                                     : CRect(120, 8, 900, 208);
      CControlBase* panel = Add(&root_, area);
      // The standing hand: 14 tiles with a select mark and a hint each.
      for (int i = 0; i < 14; ++i) {
        const CPoint at = across ? CPoint(150 + i * 36, seat == 1 ? 140 : 0) : CPoint(seat == 0 ? 140 : 0, 10 + i * 36);
        CControlBase* tile = Add(panel, CRect(at, CSize(36, 53)), WND_LAYER_4);
        Picture(tile, {tiles_[static_cast<size_t>(i % 8)]}, 36, 53);
        for (int c = 0; c < 2; ++c) Add(tile, CRect(0, 0, 36, 8))->SetShowWindowType(1);
      }
      // Discards: 24 small tiles.
      for (int i = 0; i < 24; ++i) {
        const CPoint at = across ? CPoint(250 + i % 12 * 26, seat == 1 ? 10 + i / 12 * 38 : 80 + i / 12 * 38)
                                 : CPoint(seat == 0 ? 10 + i / 12 * 26 : 140 + i / 12 * 26, 40 + i % 12 * 38);
        CControlBase* tile = Add(panel, CRect(at, CSize(26, 38)), WND_LAYER_5);
        Picture(tile, {small_[static_cast<size_t>(i % 8)]}, 26, 38);
      }
      // The wall: 36 stacked tiles, each with a hidden mark.
      CControlBase* wall = Add(&root_, across ? CRect(250, seat == 1 ? 470 : 230, 730, 530) : CRect(seat == 0 ? 700 : 290, 200, seat == 0 ? 760 : 350, 560), WND_LAYER_6);
      for (int i = 0; i < 36; ++i) {
        const CPoint at = across ? CPoint(i / 2 * 26, i % 2 * 8) : CPoint(i % 2 * 8, i / 2 * 19);
        CControlBase* tile = Add(wall, CRect(at, CSize(26, 38)));
        Picture(tile, {small_[static_cast<size_t>(i % 8)]}, 26, 38);
        Add(tile, CRect(0, 0, 26, 6))->SetShowWindowType(1);
      }
      // The seat panel: portrait, name and points, a border.
      CControlBase* info = Add(&root_, CRect(CPoint(seat * 240 + 40, 360), CSize(180, 64)), WND_LAYER_2);
      Colour(info, 0xC0203040u);
      info->ModifyAttr(WND_ATTR_SIDELINE, 0);
      info->SetSideLineColor(0xFFFFFFFFu);
      CControlBase* face = Add(info, CRect(2, 2, 62, 62));
      Picture(face, {portrait_}, 60, 60);
      CControlBase* name = Add(info, CRect(66, 4, 176, 20));
      name->SetName("玩家名字", TRUE);
      CControlBase* points = Add(info, CRect(66, 24, 176, 40));
      points->SetName("12345.0", TRUE);
      // Action buttons and the turn clock, hidden until the seat's turn.
      Hidden(panel, 8, 3);
    }
    // The centre: dice and the prop bar.
    for (int i = 0; i < 2; ++i) Picture(Add(&root_, CRect(CPoint(480 + i * 36, 330), CSize(30, 30)), WND_LAYER_1), dice_, 30, 30);
    CControlBase* bar = Add(&root_, CRect(300, 720, 940, 760), WND_LAYER_1);
    for (int i = 0; i < 20; ++i) Picture(Add(bar, CRect(CPoint(i * 32, 4), CSize(32, 32))), {prop_}, 32, 32);
    // The rest: windows and controls that wait hidden.
    CControlBase* result = Add(&root_, CRect(200, 150, 824, 618), WND_LAYER_0);
    result->SetShowWindowType(1);
    Hidden(result, 50, 3);
    while (NodeCount() < kNodes) Hidden(&root_, 1, 4);
  }

  platform::gfx::MemoryFrame frame_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* d_ = nullptr;
  IDirect3DTexture8* cloth_ = nullptr;
  IDirect3DTexture8* portrait_ = nullptr;
  IDirect3DTexture8* prop_ = nullptr;
  std::vector<IDirect3DTexture8*> tiles_, small_, dice_;
  CControlBase root_;
  std::vector<std::unique_ptr<CControlBase>> nodes_;
  int pictures_ = 0;
  std::vector<FlatDraw> flat_;
};

// The tree and the flat list in turn, so that a busy machine slows both
// alike.
void TableFrame(benchmark::State& state) {
  Table table;
  if (table.NodeCount() != kNodes) state.SkipWithError("the table has the wrong number of nodes");
  table.TreeFrame();  // device objects and name textures made once
  double tree = 0, flat = 0;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    table.TreeFrame();
    const auto b = std::chrono::steady_clock::now();
    table.FlatFrame();
    const auto c = std::chrono::steady_clock::now();
    tree += std::chrono::duration<double>(b - a).count();
    flat += std::chrono::duration<double>(c - b).count();
    benchmark::DoNotOptimize(table.Pixel(kWidth / 2, kHeight / 2));
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["nodes"] = table.NodeCount();
  state.counters["pictures"] = table.PictureCount();
  state.counters["tree_frame_ms"] = tree / frames * 1000;
  state.counters["flat_draws_ms"] = flat / frames * 1000;
  state.counters["tree_over_flat"] = tree / flat;
}

// The tree's own work: frames on a lost device, where no pixel is drawn.
void TableWalk(benchmark::State& state) {
  Table table;
  table.TreeFrame();
  table.Lose();
  for (auto _ : state) table.TreeFrame();
  state.counters["nodes"] = table.NodeCount();
}

}  // namespace

BENCHMARK(TableFrame)->Name("mahjong_table_1500_nodes/tree_and_flat_draws")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(TableWalk)->Name("mahjong_table_1500_nodes/tree_walk_on_lost_device")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
