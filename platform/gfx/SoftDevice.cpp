// The software Direct3D 8 device: surfaces, textures and vertex buffers in
// memory, the render and texture-stage states the scenes set, drawing
// through the rasteriser, Present to the host window of the device's
// window, and device loss as a display change brings it. A clear of the
// whole target waits until something reads or draws on it, and is dropped
// when a draw covers the target opaquely first, so a scene that paints its
// background picture pays for one fill, not two.
//
// [SECTION] Surfaces, textures and vertex buffers
// [SECTION] The device
// [SECTION] The Direct3D object
// [SECTION] Test controls
//
// Limits: windowed, one back buffer, no depth or stencil buffer; A8R8G8B8
//   and X8R8G8B8 textures of one level up to kMaxTextureSize a side;
//   default-pool surfaces cannot be locked; triangle strips and line lists
//   of pre-transformed vertices (colour and one pair of texture
//   coordinates at most); vertex buffers up to 64 MB.
// Depends on: SoftDevice.h, Raster.h, HostWindow.h, DeviceControl.h.
#include "platform/gfx/SoftDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/DeviceControl.h"
#include "platform/gfx/HostWindow.h"

namespace platform {
namespace gfx {

// [SECTION] Surfaces, textures and vertex buffers

SoftSurface::SoftSurface(int width, int height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                         std::shared_ptr<DeviceShared> shared, SoftTexture* container)
    : width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      pool_(pool),
      shared_(std::move(shared)),
      container_(container),
      pixels_(static_cast<size_t>(width) * height, 0) {
  // Only default-pool surfaces built with a shared block count toward it. A texture's level is
  // built with no shared block, so the texture counts once for the pair.
  if (shared_ && pool_ == D3DPOOL_DEFAULT) ++shared_->defaultPoolObjects;
}

// The pool is counted nowhere here. This surface never holds a shared block, and the texture that
// wraps it does the counting.
SoftSurface::SoftSurface(int width, int height, D3DFORMAT format, D3DPOOL pool, std::vector<DWORD>&& pixels,
                         SoftTexture* container)
    : width_(width),
      height_(height),
      format_(format),
      usage_(0),
      pool_(pool),
      container_(container),
      pixels_(std::move(pixels)) {
  // Given pixels short of width x height are padded with zero and extra ones are dropped, so the
  // row arithmetic in LockRect and AsTexture stays inside the vector.
  pixels_.resize(static_cast<size_t>(width) * height);
}

SoftSurface::~SoftSurface() {
  // Mirrors the constructor's count, so CountDefaultPoolObjects and Reset see the object gone as
  // soon as its last reference goes.
  if (shared_ && pool_ == D3DPOOL_DEFAULT) --shared_->defaultPoolObjects;
}

// A texture's level has no count of its own; it shares the texture's, so holding the level keeps
// the whole texture alive.
ULONG SoftSurface::AddRef() { return container_ != nullptr ? container_->AddRef() : ++refs_; }

ULONG SoftSurface::Release() {
  // Deletion is left to the texture, whose destructor ends the level as a member. Free-standing
  // surfaces such as the back buffer delete themselves at zero below.
  if (container_ != nullptr) return container_->Release();
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT SoftSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DSURFACE_DESC{format_, usage_, pool_, static_cast<UINT>(width_), static_cast<UINT>(height_)};
  return D3D_OK;
}

HRESULT SoftSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  // One lock at a time, and default-pool surfaces (render-target textures) are refused, so only
  // managed and system-memory pixels can be locked.
  if (locked == nullptr || locked_ || pool_ == D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  int x = 0, y = 0;
  if (rect != nullptr) {
    // The rectangle must lie inside the surface and be non-empty, with right and bottom exclusive.
    if (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
        rect->left >= rect->right || rect->top >= rect->bottom) {
      return D3DERR_INVALIDCALL;
    }
    x = rect->left;
    y = rect->top;
  }
  // Pitch is in bytes for four-byte pixels with no row padding. Example: a 16-wide surface locked
  // at {2, 3, 10, 8} gets Pitch 64 and pBits 3 * 16 + 2 = 50 pixels past the start.
  locked->Pitch = width_ * 4;
  // Pixels() first turns a pending clear into real pixels, so the caller sees what a draw would
  // see, and it marks the opaque spans stale.
  locked->pBits = Pixels() + static_cast<size_t>(y) * width_ + x;
  locked_ = true;
  return D3D_OK;
}

void SoftSurface::Resolve() {
  // Runs the fill that ClearAll deferred, once; later calls do nothing until the next ClearAll.
  if (!pendingClear_) return;
  pendingClear_ = false;
  FillRect(RasterTarget{pixels_.data(), width_, height_, width_}, RECT{0, 0, width_, height_}, clearColor_);
}

RasterTexture SoftSurface::AsTexture() {
  Resolve();
  // X8R8G8B8 pixels count as opaque whatever their top byte holds, so no spans are needed for
  // them.
  const bool opaque = format_ == D3DFMT_X8R8G8B8;
  // Spans are rebuilt only after Pixels, Storage or ClearAll marked them stale, each row scanned
  // once.
  if (!spansValid_ && !opaque) {
    spans_.assign(static_cast<size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
      const DWORD* row = pixels_.data() + static_cast<size_t>(y) * width_;
      int best = 0, bestStart = 0;
      for (int x = 0; x < width_;) {
        // Only alpha exactly 0xFF counts as opaque; a partly transparent pixel ends a run.
        if ((row[x] >> 24) != 0xFF) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < width_ && (row[x] >> 24) == 0xFF) ++x;
        // The strict comparison keeps the first of equally long runs.
        if (x - start > best) {
          best = x - start;
          bestStart = start;
        }
      }
      // Start goes in the low 16 bits, exclusive end in the high 16. Example: alphas FF FF 00 FF
      // FF FF 00 give runs [0,2) and [3,6); the longer wins, stored as 3 | 6 << 16. A row with no
      // opaque pixel stores 0, an empty run.
      spans_[y] = static_cast<uint32_t>(bestStart) | (static_cast<uint32_t>(bestStart + best) << 16);
    }
    spansValid_ = true;
  }
  // Opaque formats pass no span table.
  return RasterTexture{pixels_.data(), width_, height_, width_, opaque, opaque ? nullptr : spans_.data()};
}

HRESULT SoftSurface::UnlockRect() {
  // Nothing is copied back, because LockRect handed out the stored pixels themselves.
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

SoftTexture::SoftTexture(int width, int height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                         std::shared_ptr<DeviceShared> shared)
    : shared_(std::move(shared)), pool_(pool), level_(width, height, format, usage, pool, nullptr, this) {
  if (shared_ && pool_ == D3DPOOL_DEFAULT) ++shared_->defaultPoolObjects;
}

SoftTexture::SoftTexture(int width, int height, D3DFORMAT format, D3DPOOL pool,
                         std::shared_ptr<DeviceShared> shared, std::vector<DWORD>&& pixels)
    : shared_(std::move(shared)), pool_(pool), level_(width, height, format, pool, std::move(pixels), this) {
  if (shared_ && pool_ == D3DPOOL_DEFAULT) ++shared_->defaultPoolObjects;
}

SoftTexture::~SoftTexture() {
  if (shared_ && pool_ == D3DPOOL_DEFAULT) --shared_->defaultPoolObjects;
}

ULONG SoftTexture::AddRef() { return ++refs_; }

ULONG SoftTexture::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT SoftTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  // Each texture has the single level 0; any other index is refused.
  if (level != 0) return D3DERR_INVALIDCALL;
  return level_.GetDesc(desc);
}

HRESULT SoftTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
  if (level != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
  // The level's reference is the texture's, so the caller's later Release of the surface comes
  // back here through the container.
  AddRef();
  *surface = &level_;
  return D3D_OK;
}

HRESULT SoftTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return level_.LockRect(locked, rect, flags);
}

HRESULT SoftTexture::UnlockRect(UINT level) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return level_.UnlockRect();
}

SoftVertexBuffer::SoftVertexBuffer(UINT length, DWORD, D3DPOOL pool, std::shared_ptr<DeviceShared> shared)
    : shared_(std::move(shared)), pool_(pool), data_(length, 0) {
  // The pool given to CreateVertexBuffer decides whether this buffer must be gone before Reset
  // succeeds.
  if (pool_ == D3DPOOL_DEFAULT) ++shared_->defaultPoolObjects;
}

SoftVertexBuffer::~SoftVertexBuffer() {
  if (pool_ == D3DPOOL_DEFAULT) --shared_->defaultPoolObjects;
}

ULONG SoftVertexBuffer::AddRef() { return ++refs_; }

ULONG SoftVertexBuffer::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT SoftVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD) {
  // One lock at a time; an offset equal to the size is accepted.
  if (data == nullptr || locked_ || offset > data_.size()) return D3DERR_INVALIDCALL;
  // Size 0 means everything from offset on; the subtraction cannot wrap because offset was checked
  // first. Example: a 100-byte buffer accepts offset 60 with size 40 and refuses size 41.
  if (size != 0 && size > data_.size() - offset) return D3DERR_INVALIDCALL;
  *data = data_.data() + offset;
  locked_ = true;
  return D3D_OK;
}

HRESULT SoftVertexBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

// [SECTION] The device

namespace {

// The state tables are indexed directly by the Direct3D enum values; setters and getters refuse
// values at or above these bounds.
constexpr int kStages = 8;
constexpr int kStageStates = 32;
constexpr int kRenderStates = 32;

// Holds one reference to whatever it points at.
template <typename T>
void Rebind(T*& slot, T* object) {
  // AddRef comes before Release so that rebinding the object already in the slot never drops its
  // count to zero in between.
  if (object != nullptr) object->AddRef();
  if (slot != nullptr) slot->Release();
  slot = object;
}

// kLost comes from LoseDevice, kNotReset from EndDeviceLoss or a failed Reset; only a successful
// Reset returns to kNone.
enum class Loss { kNone, kLost, kNotReset };

class SoftDevice final : public IDirect3DDevice8 {
 public:
  // No back buffer is made here: CreateDevice calls MakeBackBuffer next and releases the device if
  // it fails.
  SoftDevice(HWND window, const D3DPRESENT_PARAMETERS& parameters)
      : shared_(std::make_shared<DeviceShared>()), window_(window), parameters_(parameters) {}

  ~SoftDevice() override {
    // The render-target slot holds its own reference to the back buffer, so bindings go before the
    // device's own reference.
    DropBindings();
    if (backBuffer_ != nullptr) backBuffer_->Release();
  }

  // Sizes the back buffer by the parameters and the host window.
  HRESULT MakeBackBuffer(const D3DPRESENT_PARAMETERS& p) {
    HostWindow* host = FindHostWindow(window_);
    if (host == nullptr) return D3DERR_INVALIDCALL;
    // An unknown format means X8R8G8B8.
    const D3DFORMAT format = p.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : p.BackBufferFormat;
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    // Windowed and without a depth buffer only; a BackBufferCount of 0 or 1 both give the one
    // buffer.
    if (p.EnableAutoDepthStencil || p.BackBufferCount > 1 || !p.Windowed) return D3DERR_INVALIDCALL;
    const SIZE client = host->ClientSize();
    // A zero width or height takes the host's client size, at least 1, so an empty client area
    // still gives a 1x1 buffer.
    const int w = p.BackBufferWidth != 0 ? static_cast<int>(p.BackBufferWidth) : std::max<LONG>(1, client.cx);
    const int h = p.BackBufferHeight != 0 ? static_cast<int>(p.BackBufferHeight) : std::max<LONG>(1, client.cy);
    // A back buffer may be twice the texture limit, 8192 a side.
    if (w > kMaxTextureSize * 2 || h > kMaxTextureSize * 2) return D3DERR_INVALIDCALL;
    // Bindings go before the old back buffer is released, since the render-target slot may still
    // reference it.
    DropBindings();
    if (backBuffer_ != nullptr) backBuffer_->Release();
    // Managed pool: the back buffer can be locked, is not counted among default-pool objects and
    // so never holds up Reset.
    backBuffer_ = new SoftSurface(w, h, format, D3DUSAGE_RENDERTARGET, D3DPOOL_MANAGED, nullptr, nullptr);
    // The device now holds one reference through backBuffer_ and a second through renderTarget_.
    Rebind<IDirect3DSurface8>(renderTarget_, backBuffer_);
    // States return to their defaults at creation and on every successful Reset.
    ResetStates();
    return D3D_OK;
  }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT TestCooperativeLevel() override {
    switch (loss_) {
      case Loss::kLost:
        return D3DERR_DEVICELOST;
      case Loss::kNotReset:
        return D3DERR_DEVICENOTRESET;
      default:
        return D3D_OK;
    }
  }

  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override {
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    // While still lost, a reset is refused; EndDeviceLoss must come first.
    if (loss_ == Loss::kLost) return D3DERR_DEVICELOST;
    // A reset returns every state to its default, which lets go of what is
    // bound; every other default-pool object must be gone already, else the
    // device stays to be reset.
    DropBindings();
    // The back buffer is rebound at once so a draw or GetRenderTarget still finds a target when
    // the reset below fails.
    Rebind<IDirect3DSurface8>(renderTarget_, backBuffer_);
    // Bindings were just dropped, so what remains counted is held by the program; it must release
    // those objects and call Reset again.
    if (shared_->defaultPoolObjects.load() != 0) {
      loss_ = Loss::kNotReset;
      return D3DERR_INVALIDCALL;
    }
    const HRESULT hr = MakeBackBuffer(*parameters);
    if (FAILED(hr)) {
      loss_ = Loss::kNotReset;
      return hr;
    }
    parameters_ = *parameters;
    loss_ = Loss::kNone;
    // A scene left open before the loss is closed by the reset.
    inScene_ = false;
    return D3D_OK;
  }

  HRESULT Present(const RECT* source, const RECT* dest, HWND override, const RGNDATA* dirty) override {
    // Only the whole back buffer to the whole window is supported.
    if (source != nullptr || dest != nullptr || dirty != nullptr) return D3DERR_INVALIDCALL;
    if (loss_ != Loss::kNone) return D3DERR_DEVICELOST;
    // A window passed to Present overrides the device window for this frame.
    HostWindow* host = FindHostWindow(override != nullptr ? override : window_);
    if (host == nullptr) return D3DERR_INVALIDCALL;
    // The back buffer is shown, not the current render target; Storage runs any pending clear
    // first. The opaque flag tells the host the alpha byte means nothing, and the swap effect is
    // passed on as a discard flag.
    host->ShowFrame(backBuffer_->Storage(), backBuffer_->Width(), backBuffer_->Height(),
                    backBuffer_->Format() == D3DFMT_X8R8G8B8, parameters_.SwapEffect == D3DSWAPEFFECT_DISCARD);
    return D3D_OK;
  }

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture8** texture) override {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A levels value of 0 or 1 both give the single level.
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || levels > 1) {
      return D3DERR_INVALIDCALL;
    }
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    // RENDERTARGET is the only usage flag accepted.
    if ((usage & ~D3DUSAGE_RENDERTARGET) != 0) return D3DERR_INVALIDCALL;
    // Render targets live in video memory only.
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    *texture = new SoftTexture(static_cast<int>(width), static_cast<int>(height), format, usage, pool, shared_);
    return D3D_OK;
  }

  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer) override {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // 64u << 20 is 67,108,864 bytes; any usage flag is refused.
    if (length == 0 || length > (64u << 20) || usage != 0) return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    *buffer = new SoftVertexBuffer(length, fvf, pool, shared_);
    return D3D_OK;
  }

  HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) override {
    if (depthStencil != nullptr) return D3DERR_INVALIDCALL;
    // A NULL target leaves the binding alone rather than unbinding it.
    if (target == nullptr) return D3D_OK;  // keeps the current target
    auto* soft = dynamic_cast<SoftSurface*>(target);
    // Only render-target surfaces qualify: the back buffer and the levels of render-target
    // textures.
    if (soft == nullptr || !soft->IsRenderTarget()) return D3DERR_INVALIDCALL;
    // The binding takes its own reference, released when rebound or dropped.
    Rebind(renderTarget_, target);
    return D3D_OK;
  }

  HRESULT GetRenderTarget(IDirect3DSurface8** target) override {
    if (target == nullptr) return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and must release it.
    renderTarget_->AddRef();
    *target = renderTarget_;
    return D3D_OK;
  }

  HRESULT BeginScene() override {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
  }

  HRESULT EndScene() override {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
  }

  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) override {
    // There is never a depth or stencil buffer to clear.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) return D3DERR_INVALIDCALL;
    // Rectangles and their count come together: count 0 needs NULL and a nonzero count needs an
    // array.
    if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
    // Once the call is valid, a lost device or a clear without TARGET does nothing but still
    // succeeds.
    if (loss_ != Loss::kNone || (flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    if (count == 0) {
      // A full clear is only recorded; the fill happens at the next read or draw, or never if an
      // opaque strip covers the target first.
      Target()->ClearAll(color);
    } else {
      // AsTarget runs any pending full clear first, so the rectangles land on top of it.
      const RasterTarget target = Target()->AsTarget();
      for (DWORD i = 0; i < count; ++i) FillRect(target, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}, color);
    }
    return D3D_OK;
  }

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    // Render states are only stored; State() reads the few the rasteriser uses at draw time.
    if (state >= kRenderStates) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    return D3D_OK;
  }

  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
    if (state >= kRenderStates || value == nullptr) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
  }

  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
    if (stage >= kStages || type >= kStageStates) return D3DERR_INVALIDCALL;
    stageStates_[stage][type] = value;
    return D3D_OK;
  }

  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override {
    if (stage >= kStages || type >= kStageStates || value == nullptr) return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return D3D_OK;
  }

  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override {
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    // Every texture is one of this device's kind: there is no other.
    Rebind(textures_[stage], texture);
    return D3D_OK;
  }

  HRESULT SetVertexShader(DWORD fvf) override {
    fvf_ = fvf;
    return D3D_OK;
  }

  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override {
    // Only stream 0 exists.
    if (stream != 0) return D3DERR_INVALIDCALL;
    // Every vertex buffer is one of this device's kind: there is no other.
    Rebind(stream_, buffer);
    stride_ = stride;
    return D3D_OK;
  }

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override {
    // Drawing needs BeginScene and a bound stream.
    if (!inScene_ || stream_ == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DPT_TRIANGLESTRIP && type != D3DPT_LINELIST) return D3DERR_INVALIDCALL;
    // Pre-transformed vertices only, with at most a colour and one pair of
    // texture coordinates.
    if ((fvf_ & ~(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)) != 0 || (fvf_ & D3DFVF_XYZRHW) == 0) {
      return D3DERR_INVALIDCALL;
    }
    const bool hasColor = (fvf_ & D3DFVF_DIFFUSE) != 0, hasTex = (fvf_ & D3DFVF_TEX1) != 0;
    // Four floats of position (x, y, z, rhw), then an optional colour DWORD, then two floats.
    // Example: XYZRHW | DIFFUSE | TEX1 gives 16 + 4 + 8 = 28 bytes.
    const UINT size = 16 + (hasColor ? 4 : 0) + (hasTex ? 8 : 0);
    if (stride_ < size || primitiveCount == 0 || primitiveCount > (1u << 20)) return D3DERR_INVALIDCALL;
    // A strip of n triangles uses n + 2 vertices and a list of n lines uses 2n; n is at most 1 <<
    // 20.
    const uint64_t count = type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2ull : primitiveCount * 2ull;
    const std::vector<BYTE>& data = static_cast<SoftVertexBuffer*>(stream_)->Data();
    // The last vertex needs only its own size, not a whole stride. Example: start 10, four
    // vertices, stride 28, size 28: the last ends at 13 * 28 + 28 = 392 bytes, which the buffer
    // must hold.
    if ((startVertex + count - 1) * stride_ + size > data.size()) return D3DERR_INVALIDCALL;

    // Only stage 0's texture is sampled; its view runs that texture's own pending clear and finds
    // its spans.
    PipelineState st = State();
    RasterTexture texture{};
    if (textures_[0] != nullptr) {
      texture = static_cast<SoftTexture*>(textures_[0])->Level().AsTexture();
      st.texture = &texture;
    }
    // Unsupported state combinations fail even on a lost device, because the loss check comes
    // after.
    if (!IsSupportedState(st)) return D3DERR_INVALIDCALL;
    // A lost device checks the call and reports success without drawing.
    if (loss_ != Loss::kNone) return D3D_OK;

    // vertices_ is reused across draws, so its storage only grows.
    vertices_.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
      const BYTE* p = data.data() + (startVertex + i) * stride_;
      RasterVertex& v = vertices_[i];
      // Only x and y are read; z and rhw at bytes 8 to 15 are skipped.
      std::memcpy(&v.x, p, 4);
      std::memcpy(&v.y, p + 4, 4);
      p += 16;
      // Without a colour a vertex is opaque white; without coordinates it samples at (0, 0).
      v.color = 0xFFFFFFFFu;
      if (hasColor) {
        std::memcpy(&v.color, p, 4);
        p += 4;
      }
      v.u = v.v = 0;
      if (hasTex) {
        std::memcpy(&v.u, p, 4);
        std::memcpy(&v.v, p + 4, 4);
      }
    }
    SoftSurface* surface = Target();
    // The pending clear is dropped before AsTarget, which would otherwise run it; line lists never
    // qualify.
    if (surface->HasPendingClear() && type == D3DPT_TRIANGLESTRIP &&
        CoversTargetOpaquely(surface->Width(), surface->Height(), st, vertices_.data(), static_cast<int>(count))) {
      surface->DropPendingClear();
    }
    const RasterTarget target = surface->AsTarget();
    if (type == D3DPT_TRIANGLESTRIP) {
      DrawTriangleStrip(target, st, vertices_.data(), static_cast<int>(count));
    } else {
      DrawLineList(target, st, vertices_.data(), static_cast<int>(count));
    }
    return D3D_OK;
  }

  // Every bound target passed SetRenderTarget's check or is the back buffer, so the cast holds.
  SoftSurface* Target() { return static_cast<SoftSurface*>(renderTarget_); }
  const std::shared_ptr<DeviceShared>& Shared() const { return shared_; }
  void Lose() { loss_ = Loss::kLost; }
  // Only a lost device moves on, to needing a reset; on a working device this does nothing.
  void EndLoss() {
    if (loss_ == Loss::kLost) loss_ = Loss::kNotReset;
  }
  bool Lost() const { return loss_ != Loss::kNone; }

 private:
  void DropBindings() {
    // Releases every stage's texture, the stream and the render target, leaving each slot NULL.
    for (auto*& t : textures_) Rebind<IDirect3DBaseTexture8>(t, nullptr);
    Rebind<IDirect3DVertexBuffer8>(stream_, nullptr);
    Rebind<IDirect3DSurface8>(renderTarget_, nullptr);
  }

  // The states of a new or reset device.
  void ResetStates() {
    // Every render and stage state starts at zero; then the ones the pipeline reads get their
    // defaults: counter-clockwise culling, blending off with ONE and ZERO, stage 0 modulating
    // texture by current colour, later stages disabled, wrap addressing and point filtering.
    std::fill(&renderStates_[0], &renderStates_[0] + kRenderStates, 0u);
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_ALPHABLENDENABLE] = FALSE;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    for (int s = 0; s < kStages; ++s) {
      DWORD* t = stageStates_[s];
      std::fill(t, t + kStageStates, 0u);
      t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
      t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
      t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
      t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
      t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
      t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
      t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
      t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
      t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
      t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
      t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    }
    fvf_ = 0;
    stride_ = 0;
  }

  // Gathers what the rasteriser reads: stage 0's operations, addressing and filters, stage 1's
  // colour op, blending and culling. DrawPrimitive fills in the texture.
  PipelineState State() const {
    const DWORD* t = stageStates_[0];
    PipelineState st{};
    st.colorOp = t[D3DTSS_COLOROP];
    st.colorArg1 = t[D3DTSS_COLORARG1];
    st.colorArg2 = t[D3DTSS_COLORARG2];
    st.alphaOp = t[D3DTSS_ALPHAOP];
    st.alphaArg1 = t[D3DTSS_ALPHAARG1];
    st.alphaArg2 = t[D3DTSS_ALPHAARG2];
    st.addressU = t[D3DTSS_ADDRESSU];
    st.addressV = t[D3DTSS_ADDRESSV];
    st.magFilter = t[D3DTSS_MAGFILTER];
    st.minFilter = t[D3DTSS_MINFILTER];
    st.stage1ColorOp = stageStates_[1][D3DTSS_COLOROP];
    st.blendEnable = renderStates_[D3DRS_ALPHABLENDENABLE];
    st.srcBlend = renderStates_[D3DRS_SRCBLEND];
    st.destBlend = renderStates_[D3DRS_DESTBLEND];
    st.cullMode = renderStates_[D3DRS_CULLMODE];
    st.texture = nullptr;
    return st;
  }

  // Shared with every texture and vertex buffer this device makes, so the default-pool count
  // outlives the device while they live.
  std::shared_ptr<DeviceShared> shared_;
  HWND window_;
  D3DPRESENT_PARAMETERS parameters_;
  std::atomic<ULONG> refs_{1};
  Loss loss_ = Loss::kNone;
  bool inScene_ = false;
  // The device's own reference to the back buffer, apart from the render-target binding.
  SoftSurface* backBuffer_ = nullptr;
  IDirect3DSurface8* renderTarget_ = nullptr;
  IDirect3DBaseTexture8* textures_[kStages] = {};
  IDirect3DVertexBuffer8* stream_ = nullptr;
  UINT stride_ = 0;
  DWORD fvf_ = 0;
  DWORD renderStates_[kRenderStates] = {};
  DWORD stageStates_[kStages][kStageStates] = {};
  std::vector<RasterVertex> vertices_;
};

// NULL for any device not made in this file; each helper below handles that case itself.
SoftDevice* AsSoft(IDirect3DDevice8* device) { return dynamic_cast<SoftDevice*>(device); }

// [SECTION] The Direct3D object

class SoftDirect3D final : public IDirect3D8 {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    // The headless desktop.
    *mode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND window, DWORD, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice8** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr) return D3DERR_INVALIDCALL;
    // A device window in the parameters wins over the window argument.
    if (parameters->hDeviceWindow != nullptr) window = parameters->hDeviceWindow;
    auto* soft = new SoftDevice(window, *parameters);
    const HRESULT hr = soft->MakeBackBuffer(*parameters);
    if (FAILED(hr)) {
      // Dropping the failed device's only reference deletes it.
      soft->Release();
      return hr;
    }
    *device = soft;
    return D3D_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace

IDirect3D8* CreateDirect3D() { return new SoftDirect3D; }

SoftTexture* NewTexture(IDirect3DDevice8* device, int width, int height, D3DFORMAT format, DWORD usage,
                        D3DPOOL pool) {
  SoftDevice* soft = AsSoft(device);
  // The texture takes the device's shared block, so a default-pool texture holds up that device's
  // Reset.
  if (soft == nullptr) return nullptr;
  return new SoftTexture(width, height, format, usage, pool, soft->Shared());
}

SoftTexture* NewTexture(IDirect3DDevice8* device, int width, int height, D3DFORMAT format, D3DPOOL pool,
                        std::vector<DWORD>&& pixels) {
  SoftDevice* soft = AsSoft(device);
  if (soft == nullptr) return nullptr;
  return new SoftTexture(width, height, format, pool, soft->Shared(), std::move(pixels));
}

SoftSurface* CurrentRenderTarget(IDirect3DDevice8* device) {
  SoftDevice* soft = AsSoft(device);
  return soft != nullptr ? soft->Target() : nullptr;
}

bool IsDeviceLost(IDirect3DDevice8* device) {
  SoftDevice* soft = AsSoft(device);
  // Any other device counts as lost, so callers skip drawing on it.
  return soft == nullptr || soft->Lost();
}

// [SECTION] Test controls

void LoseDevice(IDirect3DDevice8* device) {
  // From here Present fails and draws are skipped until EndDeviceLoss and a successful Reset.
  if (SoftDevice* soft = AsSoft(device)) soft->Lose();
}

void EndDeviceLoss(IDirect3DDevice8* device) {
  if (SoftDevice* soft = AsSoft(device)) soft->EndLoss();
}

int CountDefaultPoolObjects(IDirect3DDevice8* device) {
  SoftDevice* soft = AsSoft(device);
  // Returns 0 for any device not made in this file.
  return soft != nullptr ? soft->Shared()->defaultPoolObjects.load() : 0;
}

bool ReadSurface(IDirect3DSurface8* surface, int* width, int* height, std::vector<DWORD>* pixels) {
  auto* soft = dynamic_cast<SoftSurface*>(surface);
  if (soft == nullptr) return false;
  *width = soft->Width();
  *height = soft->Height();
  // AsTexture runs any pending clear, so the copy shows it.
  const RasterTexture t = soft->AsTexture();
  pixels->resize(static_cast<size_t>(t.width) * t.height);
  // X8R8G8B8 pixels read with alpha 0xFF whatever the stored top byte: 0x00112233 reads
  // 0xFF112233.
  for (size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = t.pixels[i] | (t.opaque ? 0xFF000000u : 0);
  return true;
}

bool ReadTexture(IDirect3DTexture8* texture, int* width, int* height, std::vector<DWORD>* pixels) {
  auto* soft = dynamic_cast<SoftTexture*>(texture);
  if (soft == nullptr) return false;
  return ReadSurface(&soft->Level(), width, height, pixels);
}

}  // namespace gfx
}  // namespace platform

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
  // Only the matching SDK version gets an object; any other gets NULL.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return platform::gfx::CreateDirect3D();
}
