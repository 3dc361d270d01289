/*
 * Drives a Direct3D 8 device on a memory frame the way the game scenes draw. The constructor
 * creates the device or throws; Begin sets the scene's render states, clears and begins a scene;
 * each draw goes through Draw, which fills a fresh managed vertex buffer for that one call; End
 * presents into the frame, whose pixels At reads. Target reads the render target itself, so it
 * sees drawing before End presents it.
 */
#include "tests/support/GfxScene.h"

#include <cstring>
#include <stdexcept>

namespace orvtest {

GfxScene::GfxScene(int width, int height) : frame_(width, height) {
  d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.hDeviceWindow = frame_.Handle();
  // Either the interface or the device failing throws, so a constructed scene always has both
  // pointers set.
  if (d3d_ == nullptr || FAILED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, frame_.Handle(),
                                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_))) {
    throw std::runtime_error("no device");
  }
}

GfxScene::~GfxScene() {
  if (device_ != nullptr) device_->Release();
  if (d3d_ != nullptr) d3d_->Release();
}

void GfxScene::Begin(DWORD clearColor) {
  // Standard alpha blending: result is source times its alpha plus destination times one minus it,
  // so 0x80FFFFFF over black gives roughly mid grey.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Point sampling and clamping keep texels exact and stop edge texels from wrapping around to the
  // other side.
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, clearColor, 1.0f, 0);
  device_->BeginScene();
}

void GfxScene::End() {
  device_->EndScene();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
}

HRESULT GfxScene::Draw(DWORD fvf, UINT stride, const void* data, UINT bytes, D3DPRIMITIVETYPE type, UINT count) {
  IDirect3DVertexBuffer8* vb = nullptr;
  // A new buffer per draw keeps calls independent; on failure nothing is drawn and the error is
  // returned.
  HRESULT hr = device_->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &vb);
  if (FAILED(hr)) return hr;
  BYTE* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, data, bytes);
  vb->Unlock();
  // In Direct3D 8, passing an FVF to SetVertexShader selects the fixed-function vertex format.
  device_->SetVertexShader(fvf);
  device_->SetStreamSource(0, vb, stride);
  hr = device_->DrawPrimitive(type, 0, count);
  // The stream is unbound before the buffer is released, so the device keeps no reference to it.
  device_->SetStreamSource(0, nullptr, 0);
  vb->Release();
  return hr;
}

HRESULT GfxScene::ColorQuad(float l, float t, float r, float b, DWORD color) {
  // With stage 0 disabled, the vertex diffuse colour and alpha reach the blender directly.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  // Strip order top-left, top-right, bottom-left, bottom-right makes two triangles covering the
  // rectangle; rhw 1 means the positions are already screen pixels.
  const ColorVertex v[4] = {{l, t, 0.5f, 1, color}, {r, t, 0.5f, 1, color}, {l, b, 0.5f, 1, color},
                            {r, b, 0.5f, 1, color}};
  return Draw(D3DFVF_XYZRHW | D3DFVF_DIFFUSE, sizeof(ColorVertex), v, sizeof(v), D3DPT_TRIANGLESTRIP, 2);
}

HRESULT GfxScene::TexQuad(IDirect3DTexture8* texture, float l, float t, float r, float b, float u0, float v0,
                          float u1, float v1) {
  return DrawTex(texture, {{l, t, 0.5f, 1, u0, v0}, {r, t, 0.5f, 1, u1, v0}, {l, b, 0.5f, 1, u0, v1},
                           {r, b, 0.5f, 1, u1, v1}});
}

HRESULT GfxScene::DrawTex(IDirect3DTexture8* texture, const std::vector<TexVertex>& strip) {
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device_->SetTexture(0, texture);
  const HRESULT hr = Draw(D3DFVF_XYZRHW | D3DFVF_TEX1, sizeof(TexVertex), strip.data(),
                          static_cast<UINT>(strip.size() * sizeof(TexVertex)), D3DPT_TRIANGLESTRIP,
                          static_cast<UINT>(strip.size() - 2));
  // Unbinding keeps the texture out of later colour draws.
  device_->SetTexture(0, nullptr);
  return hr;
}

HRESULT GfxScene::Lines(const std::vector<ColorVertex>& ends) {
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  return Draw(D3DFVF_XYZRHW | D3DFVF_DIFFUSE, sizeof(ColorVertex), ends.data(),
              static_cast<UINT>(ends.size() * sizeof(ColorVertex)), D3DPT_LINELIST,
              static_cast<UINT>(ends.size() / 2));
}

IDirect3DTexture8* GfxScene::MakeTexture(int width, int height, const std::vector<DWORD>& pixels) {
  IDirect3DTexture8* t = nullptr;
  // One level, managed pool; on failure nullptr is returned, otherwise the caller owns the
  // texture's reference.
  if (FAILED(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t))) return nullptr;
  D3DLOCKED_RECT lr{};
  t->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < height; ++y) {
    // Row by row because the locked pitch may exceed width*4; pixels must hold width*height
    // entries.
    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, pixels.data() + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * 4);
  }
  t->UnlockRect(0);
  return t;
}

std::vector<DWORD> GfxScene::Target() const {
  IDirect3DSurface8* s = nullptr;
  // GetRenderTarget adds a reference, released after reading; the size read alongside is not
  // returned.
  device_->GetRenderTarget(&s);
  int w = 0, h = 0;
  std::vector<DWORD> px;
  platform::gfx::ReadSurface(s, &w, &h, &px);
  s->Release();
  return px;
}

}  // namespace orvtest
