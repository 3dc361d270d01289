// COrvNewFont: a target for the game program's own text. It owns a
// render-target texture exactly the size of its rectangle and a textured
// quad over that rectangle; the program draws into the texture between
// BeginOwnerDraw and EndOwnerDraw (with its own font, say) and draws the
// quad itself with the buffer, format and stride handed out here. The
// control draws nothing on its own.
//
// Use: Build; RestoreDeviceObjects once (it makes the texture); whenever
// the text changes BeginOwnerDraw, draw, EndOwnerDraw. The tree calls
// InvalidateDeviceObjects and RestoreDeviceObjects around a device reset,
// after which the texture is empty and must be drawn again.
#pragma once

#include "gamesdk/ControlBase.h"

class COrvNewFont : public CControlBase {
 public:
  COrvNewFont();
  ~COrvNewFont() override;

  BOOL Release() override;
  // Draws nothing: the game program draws the quad.
  void Render(IDirect3DDevice8* device) override;
  // Both return 0 and do not pass on to children.
  BOOL InvalidateDeviceObjects() override;
  BOOL RestoreDeviceObjects(IDirect3DDevice8* device) override;

  // 1 on success, 0 when the node cannot be built, -1 without a quad. An
  // earlier build is released first.
  int Build(IDirect3DDevice8* device, DWORD id, CRect& rect, CBaseWnd* father, ENUM_WND_LAYER layer);
  // The texture becomes the device's render target, cleared to
  // transparent black; FALSE until the texture exists.
  BOOL BeginOwnerDraw(IDirect3DDevice8* device);
  void EndOwnerDraw(IDirect3DDevice8* device);
  // Places the quad; the texture keeps its size, so another size stretches
  // it.
  void SetDrawPos(IDirect3DDevice8* device, RECT& rect);

  IDirect3DVertexBuffer8* GetOwnerDrawVertexBuffer() const { return m_pQuad; }
  DWORD GetOwnerDrawVertexFVF() const { return D3DFVF_XYZRHW | D3DFVF_TEX1; }
  UINT GetOwnerDrawVertexStride() const { return 24; }

 protected:
  IDirect3DDevice8* m_pDevice = nullptr;
  IDirect3DTexture8* m_pTexture = nullptr;
  IDirect3DVertexBuffer8* m_pQuad = nullptr;
  RECT m_rcDraw = {0, 0, 0, 0};
  IDirect3DSurface8* m_pKeptTarget = nullptr;  // the device's target while drawing
};
