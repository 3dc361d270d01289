// A software device on a memory frame, and quads and lines drawn the way
// the game scenes draw them (vertex buffers of pre-transformed vertices).
#pragma once

#include <vector>

#include "platform/gfx/DeviceControl.h"
#include "platform/gfx/MemoryFrame.h"
#include "platform/gfx/gfx.h"

namespace orvtest {

struct ColorVertex {
  float x, y, z, rhw;
  DWORD color;
};
struct TexVertex {
  float x, y, z, rhw;
  float u, v;
};

class GfxScene {
 public:
  GfxScene(int width, int height);
  ~GfxScene();
  GfxScene(const GfxScene&) = delete;
  GfxScene& operator=(const GfxScene&) = delete;

  IDirect3DDevice8* device() const { return device_; }
  platform::gfx::MemoryFrame& frame() { return frame_; }

  // The states the game window sets (alpha blending, point sampling,
  // clamping) and a scene begun.
  void Begin(DWORD clearColor = 0xFF000000u);
  void End();  // ends the scene and presents

  // Quad corners in the scene's order: top-left, top-right, bottom-left,
  // bottom-right.
  HRESULT ColorQuad(float l, float t, float r, float b, DWORD color);
  HRESULT TexQuad(IDirect3DTexture8* texture, float l, float t, float r, float b, float u0 = 0, float v0 = 0,
                  float u1 = 1, float v1 = 1);
  HRESULT DrawTex(IDirect3DTexture8* texture, const std::vector<TexVertex>& strip);
  HRESULT Lines(const std::vector<ColorVertex>& ends);

  // A managed A8R8G8B8 texture filled with `pixels` (rows top to bottom).
  IDirect3DTexture8* MakeTexture(int width, int height, const std::vector<DWORD>& pixels);

  // Pixels of the last presented frame / of the current render target.
  DWORD At(int x, int y) const { return frame_.Pixel(x, y); }
  std::vector<DWORD> Target() const;

 private:
  HRESULT Draw(DWORD fvf, UINT stride, const void* data, UINT bytes, D3DPRIMITIVETYPE type, UINT count);

  platform::gfx::MemoryFrame frame_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
};

}  // namespace orvtest
