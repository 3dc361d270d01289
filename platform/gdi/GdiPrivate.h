// Inside the drawing layer: the objects behind the handles, and the hooks
// the window layer uses to bind a DC to a window's surface. Not part of the
// contract; the system's code never includes this header.
//
// Limits: internal to the drawing layer and the window layer that binds DCs.
// Depends on: pixman; Gdi.h.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace platform::gdi {

struct FontFace;  // Text.cpp

enum class Kind : uint8_t { Bitmap, Brush, Pen, Font, Region, DC };

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool stock = false;
};

struct DcObject;

// Pixels are 0x00RRGGBB, rows top-down, stride = width. A monochrome bitmap
// holds only 0 (black, bit 0) and 0xFFFFFF (white, bit 1).
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(Kind::Bitmap) {}
  int width = 0;
  int height = 0;
  bool mono = false;
  std::vector<uint32_t> px;
  DcObject* selectedIn = nullptr;
  uint32_t* Row(int y) { return px.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(Kind::Brush) {}
  bool hollow = false;
  COLORREF colour = 0;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(Kind::Font) {}
  LOGFONT lf{};
  int pixelHeight = 12;  // em height in pixels
  std::shared_ptr<FontFace> face;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(Kind::Region) { pixman_region32_init(&rgn); }
  ~RegionObject() override { pixman_region32_fini(&rgn); }
  pixman_region32_t rgn;
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(Kind::DC) {
    pixman_region32_init(&clip);
    pixman_region32_init(&vis);
  }
  ~DcObject() override {
    pixman_region32_fini(&clip);
    pixman_region32_fini(&vis);
  }
  bool memory = true;
  BitmapObject* bitmap = nullptr;  // selected (memory DC) or bound surface
  POINT origin{0, 0};              // DC (0,0) in surface pixels
  bool hasVis = false;             // bound DCs: visible part, surface pixels
  pixman_region32_t vis;
  bool hasClip = false;  // DC coordinates
  pixman_region32_t clip;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  BrushObject* brush = nullptr;
  PenObject* pen = nullptr;
  FontObject* font = nullptr;
  POINT pos{0, 0};
};

// Live-object table: handles that are not in it are refused.
GdiObject* Lookup(const void* handle);
template <class T>
T* LookupAs(const void* handle, Kind kind) {
  GdiObject* o = Lookup(handle);
  return (o != nullptr && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
inline BitmapObject* AsBitmap(const void* h) { return LookupAs<BitmapObject>(h, Kind::Bitmap); }
inline DcObject* AsDC(const void* h) { return LookupAs<DcObject>(h, Kind::DC); }
inline RegionObject* AsRegion(const void* h) { return LookupAs<RegionObject>(h, Kind::Region); }
inline BrushObject* AsBrush(const void* h) { return LookupAs<BrushObject>(h, Kind::Brush); }
inline PenObject* AsPen(const void* h) { return LookupAs<PenObject>(h, Kind::Pen); }
inline FontObject* AsFont(const void* h) { return LookupAs<FontObject>(h, Kind::Font); }
void Register(GdiObject* object);

// A new colour or monochrome bitmap, or nullptr past the size limit.
BitmapObject* NewBitmap(int width, int height, bool mono);
constexpr int kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

inline uint32_t ToPixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF ToColour(uint32_t p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}
// What a colour becomes on a monochrome bitmap: the nearer of black and
// white.
inline uint32_t MonoOf(uint32_t pixel) {
  const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
  return sum >= 384 ? 0xFFFFFFu : 0u;
}
inline uint32_t PixelFor(const BitmapObject* b, COLORREF c) { return b->mono ? MonoOf(ToPixel(c)) : ToPixel(c); }

// The boxes (surface pixels) a DC may draw into, within `area` (surface
// pixels). Returns false when nothing can be drawn.
bool ClipBoxes(DcObject* dc, const pixman_box32_t& area, std::vector<pixman_box32_t>* boxes);
// Fills surface-pixel boxes clipped by the DC.
void FillArea(DcObject* dc, int left, int top, int right, int bottom, uint32_t pixel);

// A DC drawing into `surface` with its (0,0) at `origin`, limited to
// `visible` (surface pixels; NULL: the whole surface). The window layer
// makes its window and client DCs this way and frees them with DeleteDC;
// the surface cannot be selected out of it.
HDC CreateSurfaceDC(HBITMAP surface, POINT origin, HRGN visible);
// Re-binds a surface DC when its window moves or is uncovered.
BOOL SetSurfaceDCBounds(HDC dc, POINT origin, HRGN visible);

}  // namespace platform::gdi
