// The software device's objects, shared by the device, the D3DX operations
// and the test controls. Not for the system's code (it sees gfx.h only).
//
// Limits: see gfx.h.
// Depends on: gfx.h, Raster.h.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/gfx/Raster.h"
#include "platform/gfx/gfx.h"

namespace platform {
namespace gfx {

// What a device and the objects it made share; it outlives the device as
// long as one of its objects lives.
struct DeviceShared {
  std::atomic<int> defaultPoolObjects{0};
};

class SoftTexture;

// Pixels of one surface: 0xAARRGGBB, rows top to bottom, no padding.
class SoftSurface final : public IDirect3DSurface8 {
 public:
  SoftSurface(int width, int height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
              std::shared_ptr<DeviceShared> shared, SoftTexture* container);
  // Over pixels of its size that it takes as they are.
  SoftSurface(int width, int height, D3DFORMAT format, D3DPOOL pool, std::vector<DWORD>&& pixels,
              SoftTexture* container);
  ~SoftSurface() override;

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  D3DFORMAT Format() const { return format_; }
  bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
  // Mutable access: the pixels may change, so what was known of them goes.
  DWORD* Pixels() {
    Resolve();
    spansValid_ = false;
    return pixels_.data();
  }
  // The whole surface to one colour. The fill waits for the next use of
  // the pixels, which a draw that covers every pixel opaquely spares.
  void ClearAll(DWORD color) {
    pendingClear_ = true;
    clearColor_ = color;
    spansValid_ = false;
  }
  bool HasPendingClear() const { return pendingClear_; }
  void DropPendingClear() { pendingClear_ = false; }
  // The pixel vector itself, for a host that takes frames by exchange.
  std::vector<DWORD>& Storage() {
    Resolve();
    spansValid_ = false;
    return pixels_;
  }
  RasterTarget AsTarget() { return RasterTarget{Pixels(), width_, height_, width_}; }
  // For sampling; each row's longest opaque run is found once per change.
  RasterTexture AsTexture();

 private:
  int width_, height_;
  D3DFORMAT format_;
  DWORD usage_;
  D3DPOOL pool_;
  std::shared_ptr<DeviceShared> shared_;  // NULL for a texture's level
  SoftTexture* container_;
  std::atomic<ULONG> refs_{1};
  bool locked_ = false;
  std::vector<DWORD> pixels_;
  bool spansValid_ = false;
  std::vector<uint32_t> spans_;
  bool pendingClear_ = false;
  DWORD clearColor_ = 0;

  void Resolve();
};

class SoftTexture final : public IDirect3DTexture8 {
 public:
  SoftTexture(int width, int height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
              std::shared_ptr<DeviceShared> shared);
  SoftTexture(int width, int height, D3DFORMAT format, D3DPOOL pool, std::shared_ptr<DeviceShared> shared,
              std::vector<DWORD>&& pixels);
  ~SoftTexture() override;

  ULONG AddRef() override;
  ULONG Release() override;
  DWORD GetLevelCount() override { return 1; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  SoftSurface& Level() { return level_; }

 private:
  std::shared_ptr<DeviceShared> shared_;
  D3DPOOL pool_;
  std::atomic<ULONG> refs_{1};
  SoftSurface level_;
};

class SoftVertexBuffer final : public IDirect3DVertexBuffer8 {
 public:
  SoftVertexBuffer(UINT length, DWORD fvf, D3DPOOL pool, std::shared_ptr<DeviceShared> shared);
  ~SoftVertexBuffer() override;

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  HRESULT Unlock() override;

  const std::vector<BYTE>& Data() const { return data_; }

 private:
  std::shared_ptr<DeviceShared> shared_;
  D3DPOOL pool_;
  std::atomic<ULONG> refs_{1};
  bool locked_ = false;
  std::vector<BYTE> data_;
};

IDirect3D8* CreateDirect3D();
// Textures made by the D3DX loader and by CreateTexture alike.
SoftTexture* NewTexture(IDirect3DDevice8* device, int width, int height, D3DFORMAT format, DWORD usage,
                        D3DPOOL pool);
// A texture over `pixels` (width x height of them), taken as they are
// rather than copied: a picture just decoded is not held twice.
SoftTexture* NewTexture(IDirect3DDevice8* device, int width, int height, D3DFORMAT format, D3DPOOL pool,
                        std::vector<DWORD>&& pixels);
// The device's current render target (no reference added), or NULL.
SoftSurface* CurrentRenderTarget(IDirect3DDevice8* device);
// Whether the device is lost (drawing is then skipped).
bool IsDeviceLost(IDirect3DDevice8* device);

// Pictures are refused above this size on a side.
constexpr int kMaxTextureSize = 4096;

}  // namespace gfx
}  // namespace platform
