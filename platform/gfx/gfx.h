// The graphics platform: Direct3D 8 and the two operations of its utility
// library that the game scenes call, under the names they use. The device
// runs in software; Present hands each frame to the host window the device
// was created on (platform/gfx/HostWindow.h). The system's code includes
// this header only.
//
// What the device does, as the original's hardware devices do it:
// - Vertices are pre-transformed screen pixels (D3DFVF_XYZRHW), optionally
//   with a diffuse colour and one pair of texture coordinates. Pixel centres
//   lie on integer coordinates; a triangle covers a pixel whose centre is
//   inside it, or on a top or left edge. Triangles wound counter-clockwise
//   on the screen are culled (D3DCULL_CCW, the default), so a quad whose
//   corners are given mirrored in one direction draws nothing.
// - A line covers the pixels from its first end up to, but without, its
//   last end.
// - Texels are sampled with their centres at (i + 0.5) / size, by point or
//   bilinear filtering, clamped or wrapped at the edges.
// - Colours are 0xAARRGGBB. Blending computes every channel, alpha too, in
//   integers: dst = (src * f + dst * g) / 255 rounded to nearest.
// - Objects count references (AddRef, Release); the device holds a
//   reference to what is bound to it (textures, stream source, render
//   target). Default-pool objects must all be released before Reset.
//
// [SECTION] Constants   results, formats, states
// [SECTION] Records     display mode, present parameters, descriptions
// [SECTION] Objects     Direct3D object, device, textures, surfaces, buffers
// [SECTION] D3DX        picture files into textures, fonts
//
// Limits: pre-transformed vertices only; the states and formats listed
//   above, in software.
// Depends on: platform/core, image, font and gdi (fonts are made from the
//   drawing layer's fonts); never the window layer.
#pragma once

#include "platform/core/core.h"

// [SECTION] Constants

typedef DWORD D3DCOLOR;

constexpr UINT D3D_SDK_VERSION = 220;

constexpr HRESULT D3D_OK = S_OK;
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x88760001u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x88760002u);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x88760003u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760004u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760005u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760006u);
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760007u);

enum D3DFORMAT : DWORD {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8,
  D3DFMT_A8R8G8B8,
  D3DFMT_X8R8G8B8,
  D3DFMT_R5G6B5,
  D3DFMT_X1R5G5B5,
  D3DFMT_A1R5G5B5,
  D3DFMT_A4R4G4B4,
  D3DFMT_X4R4G4B4,
  D3DFMT_P8,
  D3DFMT_L8,
  D3DFMT_A8L8,
};

enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;

enum D3DSWAPEFFECT : DWORD { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };

// Vertex formats: position already in screen pixels with 1/w, a diffuse
// colour, one pair of texture coordinates.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_TEX1 = 0x100;

enum D3DPRIMITIVETYPE : DWORD { D3DPT_LINELIST = 2, D3DPT_TRIANGLESTRIP = 5 };

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

enum D3DRENDERSTATETYPE : DWORD {
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
};
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DBLEND : DWORD { D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6 };

enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
};
enum D3DTEXTUREOP : DWORD { D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4 };
// Texture-stage arguments.
constexpr DWORD D3DTA_DIFFUSE = 0x0;
constexpr DWORD D3DTA_CURRENT = 0x1;
constexpr DWORD D3DTA_TEXTURE = 0x2;
enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_CLAMP = 3 };
enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

// [SECTION] Records

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

// Read by CreateDevice and Reset, never written back: a back buffer width
// or height of 0 takes the host window's client size at each call.
struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT FullScreen_PresentationInterval;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Width;
  UINT Height;
};

struct D3DLOCKED_RECT {
  INT Pitch;  // bytes from one row to the next
  void* pBits;
};

struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

// Passed through by the original's callers as NULL.
struct RGNDATA;
struct PALETTEENTRY;
struct HFONT__;
typedef HFONT__* HFONT;

// [SECTION] Objects

class IDirect3DDevice8;

class IDirect3DResource8 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirect3DResource8() = default;
};

class IDirect3DSurface8 : public IDirect3DResource8 {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  // Default-pool surfaces (render targets) cannot be locked.
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture8 : public IDirect3DResource8 {
 public:
  virtual DWORD GetLevelCount() = 0;
};

// One level, the picture's own size (no rounding to powers of two).
class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  // The level's surface shares the texture's reference count.
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) = 0;
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DVertexBuffer8 : public IDirect3DResource8 {
 public:
  // A size of 0 locks from the offset to the end.
  virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
};

class IDirect3DDevice8 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  // D3D_OK, D3DERR_DEVICELOST, or D3DERR_DEVICENOTRESET when the device
  // may be reset.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
  // Source and destination rectangles and the dirty region must be NULL.
  virtual HRESULT Present(const RECT* source, const RECT* dest, HWND destWindowOverride,
                          const RGNDATA* dirtyRegion) = 0;

  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture8** texture) = 0;
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer8** buffer) = 0;

  // The viewport follows the render target: it covers the whole target.
  virtual HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) = 0;
  virtual HRESULT GetRenderTarget(IDirect3DSurface8** target) = 0;

  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) = 0;

  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
  // The vertex format (an FVF code) of the following draws.
  virtual HRESULT SetVertexShader(DWORD fvf) = 0;
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) = 0;
  // Triangle strips and line lists; the states in force must be ones this
  // device implements, else D3DERR_INVALIDCALL and nothing is drawn.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;

 protected:
  virtual ~IDirect3DDevice8() = default;
};

class IDirect3D8 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
  // A windowed device on `window`, which must be a host window
  // (platform/gfx/HostWindow.h); no depth buffer.
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) = 0;

 protected:
  virtual ~IDirect3D8() = default;
};

// NULL for any other SDK version.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

// [SECTION] D3DX

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
// Resampling filters; never used, since textures keep the picture's size.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR = 0x70000;

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
};

struct D3DXIMAGE_INFO {
  UINT Width;  // of the picture in the file
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;  // the file's own pixel format
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Reads a BMP/DIB, PNG, JPEG, TGA, PPM or DDS file (a system path) into a
// texture of the picture's own size, one level, A8R8G8B8 (D3DFMT_UNKNOWN)
// or X8R8G8B8. Width and height must be D3DX_DEFAULT, 0 or the picture's.
// A non-zero colour key (0xAARRGGBB, formats without alpha read as
// opaque) turns the pixels of that colour into transparent black.
// D3DERR_NOTFOUND for a file that does not open, D3DXERR_INVALIDDATA for
// one that does not decode.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, LPCSTR file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                     IDirect3DTexture8** texture);

namespace platform {
namespace image {
struct Image;
}
namespace gfx {
// The texture the loader above makes of a file, made of a picture already
// decoded (through the picture door), its colour key already applied by
// the caller: A8R8G8B8, one level. It takes the picture's pixels as they
// are, leaving the picture empty, rather than copying them.
HRESULT CreateTextureFromPicture(IDirect3DDevice8* device, image::Image* picture, D3DPOOL pool,
                                 IDirect3DTexture8** texture);
}  // namespace gfx
}  // namespace platform

// Text drawn with a GDI font of the window layer (its face, height,
// weight); "宋体" and other faces that are not installed map to the
// installed CJK font.
class ID3DXFont {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Draws GBK text (count -1: up to its terminator) into the device's
  // render target, clipped to `rect`, blended in `color`. Format 0 only:
  // left and top aligned, new lines only at line breaks. Returns the
  // height of the text drawn, 0 on failure.
  virtual INT DrawTextA(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color) = 0;

 protected:
  virtual ~ID3DXFont() = default;
};

HRESULT D3DXCreateFont(IDirect3DDevice8* device, HFONT font, ID3DXFont** result);
