/*
 * A control node that owns a managed vertex quad and a default-pool render-target texture the size
 * of its rectangle. Build makes the quad. RestoreDeviceObjects makes the texture and writes the
 * quad; InvalidateDeviceObjects drops the texture before a reset. BeginOwnerDraw swaps the
 * device's render target for the texture and keeps the old target in m_pKeptTarget, which
 * EndOwnerDraw (or Release) sets back.
 */
#include "gamesdk/OrvNewFont.h"

#include <cstring>

#include "gamesdk/OrvPic.h"
#include "gamesdk/SceneDevice.h"

COrvNewFont::COrvNewFont() = default;

COrvNewFont::~COrvNewFont() { COrvNewFont::Release(); }

int COrvNewFont::Build(IDirect3DDevice8* device, DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer) {
  Release();
  m_pDevice = device;
  m_rcDraw = rect;
  if (!CControlBase::Build(id, "", rect, father, layer)) return 0;
  if (device == nullptr ||
      FAILED(device->CreateVertexBuffer(4 * sizeof(TexVertex), 0, GetOwnerDrawVertexFVF(), D3DPOOL_MANAGED, &m_pQuad))) {
    m_pQuad = nullptr;
    return -1;
  }
  return 1;
}

BOOL COrvNewFont::Release() {
  // Released while drawing: the device gets its own target back rather
  // than go on drawing into a texture that is gone.
  EndOwnerDraw(m_pDevice);
  SafeRelease(m_pKeptTarget);
  SafeRelease(m_pTexture);
  SafeRelease(m_pQuad);
  return CControlBase::Release();
}

void COrvNewFont::Render(IDirect3DDevice8*) {}

BOOL COrvNewFont::InvalidateDeviceObjects() {
  SafeRelease(m_pTexture);
  // What the node itself made in the default pool (a background colour
  // or picture, a border) would keep the device from being reset.
  ReleaseFont();
  ReleaseSideLine();
  ReleaseWndBg();
  if (m_pBgPic != nullptr) m_pBgPic->InvalidateDeviceObjects();
  return 0;
}

BOOL COrvNewFont::RestoreDeviceObjects(IDirect3DDevice8* device) {
  // Drops what an earlier restore made, so a second restore never holds two textures.
  InvalidateDeviceObjects();
  const CRect draw(m_rcDraw);
  if (device == nullptr || draw.Width() <= 0 || draw.Height() <= 0) return 0;
  if (FAILED(device->CreateTexture(static_cast<UINT>(draw.Width()), static_cast<UINT>(draw.Height()), 1,
                                   D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_pTexture))) {
    m_pTexture = nullptr;
    return 0;
  }
  // Rewrites the quad over m_rcDraw. With UV running 0 to 1 and the texture at the rectangle's
  // size, each texel covers one pixel.
  SetDrawPos(device, m_rcDraw);
  return 0;
}

BOOL COrvNewFont::BeginOwnerDraw(IDirect3DDevice8* device) {
  if (device == nullptr || m_pTexture == nullptr || m_pQuad == nullptr) return FALSE;
  // A second begin keeps the target kept by the first.
  if (m_pKeptTarget == nullptr && FAILED(device->GetRenderTarget(&m_pKeptTarget))) {
    m_pKeptTarget = nullptr;
    return FALSE;
  }
  IDirect3DSurface8* level = nullptr;
  HRESULT hr = m_pTexture->GetSurfaceLevel(0, &level);
  if (SUCCEEDED(hr)) {
    hr = device->SetRenderTarget(level, nullptr);
    // Only the local reference from GetSurfaceLevel is dropped here.
    level->Release();
  }
  if (FAILED(hr)) {
    SafeRelease(m_pKeptTarget);
    return FALSE;
  }
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  return TRUE;
}

void COrvNewFont::EndOwnerDraw(IDirect3DDevice8* device) {
  if (device == nullptr || m_pKeptTarget == nullptr) return;
  device->SetRenderTarget(m_pKeptTarget, nullptr);
  SafeRelease(m_pKeptTarget);
}

void COrvNewFont::SetDrawPos(IDirect3DDevice8*, RECT& rect) {
  m_rcDraw = rect;
  if (m_pQuad == nullptr) return;
  const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
  const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
  // Corners in the order top left, top right, bottom left, bottom right, as a triangle strip takes
  // them.
  const TexVertex quad[4] = {{l, t, 0.5f, 1.0f, 0, 0}, {r, t, 0.5f, 1.0f, 1, 0}, {l, b, 0.5f, 1.0f, 0, 1},
                             {r, b, 0.5f, 1.0f, 1, 1}};
  BYTE* data = nullptr;
  if (FAILED(m_pQuad->Lock(0, sizeof(quad), &data, 0))) return;
  std::memcpy(data, quad, sizeof(quad));
  m_pQuad->Unlock();
}
